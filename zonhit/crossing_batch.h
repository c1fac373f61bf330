// The crossing test of in_polygon for a batch of points at once, written once
// over a vector level V and included by each level's source file under that
// level's target options.
//
// V gives `reg` (a vector of V::lanes doubles), load, set1, and
// at_or_above<U>(y, c): for the U vectors y, the bits of the ordered comparison
// y >= c (lane l of vector u at bit u * lanes + l), false for NaN.
//
// Why this equals in_polygon bit for bit. For the edge j -> v, in_polygon's
// straddle test (y >= y_v && y_j > y) || (y >= y_j && y_v > y) is, when y_v and
// y_j are not NaN, exactly (y >= y_v) != (y >= y_j): for a number y, y_j > y is
// !(y >= y_j), and for a NaN y every comparison is false on both sides. So each
// vertex costs one comparison per point, reused for the next edge, and the
// edge's straddling points are the XOR of two bit masks. For each of them the
// edge's x at the point's height is computed by in_polygon's own steps
// ((x_j - x_v) * (y - y_v)) / (y_j - y_v) + x_v, then x < that: the same
// operations in the same order. Where y_v or y_j is NaN, in_polygon sees no
// straddle and flips nothing; here some points may be taken as straddling, but
// y - y_v or y_j - y_v is then NaN, so is the computed x, x < NaN is false, and
// nothing flips either.
// The flag is the parity of the crossings, so flips may be applied in any order:
// straddling edges are noted without a branch and worked off in groups.
#pragma once

#include <cstdint>
#include <cstring>

#include "in_polygon.h"

namespace zonhit {
namespace {

// Spreads the low 8 bits of b into 8 bytes of 0 or 1, bit l into byte l.
inline std::uint64_t spread8(std::uint64_t b) {
    const std::uint64_t y = ((b & 0xffu) * 0x0101010101010101ull) & 0x8040201008040201ull;
    return ((y + 0x7f7f7f7f7f7f7f7full) >> 7) & 0x0101010101010101ull;
}

// Writes n flags, bit l of bits to out[l], eight at a time.
inline void store_flags(std::uint64_t bits, int n, unsigned char* out) {
    for (; n >= 8; n -= 8, out += 8, bits >>= 8) {
        const std::uint64_t bytes = spread8(bits);
        std::memcpy(out, &bytes, 8);
    }
    if (n > 0) {
        const std::uint64_t bytes = spread8(bits);
        std::memcpy(out, &bytes, static_cast<size_t>(n));
    }
}

// at_or_above<U> from one vector's bits, for levels whose masks are plain ints.
template <int U, class Reg, class Bits>
inline std::uint64_t gather_bits(const Reg* y, Reg c, Bits bits_of, int lanes) {
    std::uint64_t bits = 0;
#pragma GCC unroll 16
    for (int u = 0; u < U; ++u) bits |= static_cast<std::uint64_t>(bits_of(y[u], c)) << (u * lanes);
    return bits;
}

// Edges that some point of a pass straddles, waiting for their crossings.
struct straddle {
    int v;                   // the edge from the vertex before v to v
    std::uint64_t points;    // bit p: point p of the pass straddles it
};
constexpr int pending_capacity = 64;

// The crossings of one edge by the straddling points of a pass, as a mask of
// flags to flip, exactly as in_polygon decides each of them.
inline std::uint64_t crossings(std::uint64_t points, double dx, double dy, double xv, double yv,
                               const double* px, const double* py) {
    std::uint64_t flips = 0;
    do {
        const int p = __builtin_ctzll(points);
        points &= points - 1;
        const double xi = (dx * (py[p] - yv)) / dy + xv;
        flips |= static_cast<std::uint64_t>(px[p] < xi) << p;  // no branch to mispredict
    } while (points != 0);
    return flips;
}

// Flips the flag of every straddling point whose ray crosses its edge. A level
// that can pack the straddling points of an edge densely into vectors does so
// when there are enough of them to fill its vectors.
template <class V>
inline std::uint64_t cross(const straddle* pending, int n, int count, const double* vx,
                           const double* vy, const double* px, const double* py,
                           std::uint64_t inside) {
    for (int e = 0; e < n; ++e) {
        const int v = pending[e].v;
        const int j = v == 0 ? count - 1 : v - 1;
        const double dx = vx[j] - vx[v];
        const double dy = vy[j] - vy[v];
        const std::uint64_t points = pending[e].points;
        if constexpr (V::dense_crossings) {
            if (__builtin_popcountll(points) >= V::lanes) {
                inside ^= V::crossings(points, dx, dy, vx[v], vy[v], px, py);
                continue;
            }
        }
        inside ^= crossings(points, dx, dy, vx[v], vy[v], px, py);
    }
    return inside;
}

// U vectors of points, U * V::lanes <= 64 of them, against all edges.
template <class V, int U>
inline void crossing_pass(int count, const double* vx, const double* vy, const double* px,
                          const double* py, unsigned char* out) {
    using reg = typename V::reg;
    static_assert(U * V::lanes <= 64, "one bit per point of the pass");
    reg y[U];
#pragma GCC unroll 16
    for (int u = 0; u < U; ++u) y[u] = V::load(py + u * V::lanes);

    // Bits of y >= c for every point of the pass.
    auto at_or_above = [&](double c) { return V::template at_or_above<U>(y, V::set1(c)); };

    straddle pending[pending_capacity];
    int n = 0;
    std::uint64_t inside = 0;
    // The last vertex's comparisons start the walk and close it.
    const std::uint64_t above_last = at_or_above(vy[count - 1]);
    std::uint64_t above_j = above_last;
    for (int v = 0; v < count; ++v) {
        // A vertex at the height of the one before it (a horizontal edge, as in
        // every box) compares exactly as that one did.
        const std::uint64_t above_v = v == count - 1       ? above_last
                                      : v > 0 && vy[v] == vy[v - 1] ? above_j
                                                                    : at_or_above(vy[v]);
        const std::uint64_t points = above_v ^ above_j;
        pending[n] = {v, points};
        n += points != 0;
        if (n == pending_capacity) {
            inside = cross<V>(pending, n, count, vx, vy, px, py, inside);
            n = 0;
        }
        above_j = above_v;
    }
    inside = cross<V>(pending, n, count, vx, vy, px, py, inside);
    store_flags(inside, U * V::lanes, out);
}

// All k points: wide passes, then single vectors, then the last few points
// through the definition itself.
template <class V, int U>
inline void crossing_points(int count, const double* vertices, int k, const double* px,
                            const double* py, unsigned char* out) {
    const double* vx = vertices;
    const double* vy = vertices + count;
    int i = 0;
    if (count >= 1) {
        for (; i + U * V::lanes <= k; i += U * V::lanes)
            crossing_pass<V, U>(count, vx, vy, px + i, py + i, out + i);
        for (; i + V::lanes <= k; i += V::lanes)
            crossing_pass<V, 1>(count, vx, vy, px + i, py + i, out + i);
    }
    for (; i < k; ++i) out[i] = static_cast<unsigned char>(in_polygon(count, vertices, px[i], py[i]));
}

}  // namespace
}  // namespace zonhit
