// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The crossing test of in_polygon for a batch of points at once, written once
// over a vector level V and included by each level's source file under that
// level's target options.
//
// V gives `reg` (a vector of V::lanes doubles), V::pass (vectors in a wide
// pass, pass * lanes <= 64), V::divides_by_vector (see cross), load and set1,
// and:
//   load_heights<U>(py, y)   the U vectors of a pass's y, in whatever lane order
//                            at_or_above<U> needs for its bits to come out in
//                            point order;
//   at_or_above<U>(y, c)     bit p: point p's y >= c (ordered: false for NaN);
//   less(x, c)               lane bits of x < c;
//   crosses(x, y, dx, dy, xv, yv)  lane bits of x < (dx * (y - yv)) / dy + xv,
//                            each lane making exactly those IEEE operations in
//                            that order, nothing fused;
//   crossings_packed(...)    where divides_by_vector is false: the crossings of
//                            one edge by 8 or more straddling points.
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
//
// A vertical edge (x_j - x_v == 0, y_j - y_v finite) needs no division: for a
// point that straddles it, y lies between y_v and y_j, so |y - y_v| <= |dy| and,
// rounding being monotonic, y - y_v is finite; 0 times it is a zero, a zero
// over the finite non-zero dy is a zero, and a zero plus x_v is x_v (or a zero
// when x_v is one, NaN when it is NaN, x_v when infinite). So x < computed x is
// exactly x < x_v, for every x.
//
// The flag is the parity of the crossings, so flips may be applied in any order:
// straddling edges are noted without a branch and worked off in groups.
#pragma once

#include <cmath>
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
#pragma GCC unroll 8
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

// The lowest bit of every group of L bits (one vector's lanes) that has a bit set.
template <int L>
inline std::uint64_t nonempty_groups(std::uint64_t m) {
#pragma GCC unroll 3
    for (int s = 1; s < L; s <<= 1) m |= m >> s;
    constexpr std::uint64_t lowest = L == 2 ? 0x5555555555555555ull
                                     : L == 4 ? 0x1111111111111111ull
                                              : 0x0101010101010101ull;
    return m & lowest;
}

// Edges that some point of a pass straddles, waiting for their crossings.
struct straddle {
    int v;                   // the edge from the vertex before v to v
    std::uint64_t points;    // bit p: point p of the pass straddles it
};
constexpr int pending_capacity = 64;

// The crossings of one edge by a few straddling points, one at a time, exactly
// as in_polygon decides each of them.
inline std::uint64_t crossings_one_by_one(std::uint64_t points, double dx, double dy, double xv,
                                          double yv, const double* px, const double* py) {
    std::uint64_t flips = 0;
    do {
        const int p = __builtin_ctzll(points);
        points &= points - 1;
        const double xi = (dx * (py[p] - yv)) / dy + xv;
        flips |= static_cast<std::uint64_t>(px[p] < xi) << p;  // no branch to mispredict
    } while (points != 0);
    return flips;
}

// The crossings of one edge by the straddling points of a pass, a whole vector
// of points at a time: every vector that holds a straddling point is computed
// on all its lanes, and only the straddling lanes are kept. The other lanes may
// divide by zero or compute with infinities; the hosts run with floating-point
// exceptions masked, so that only makes values nobody reads. Out of line: at
// large M, where it is rare, inlining it slows the walk over the vertices.
template <class V>
__attribute__((noinline)) std::uint64_t crossings_by_vector(std::uint64_t points, double dx, double dy,
                                                            double xv, double yv, const double* px,
                                                            const double* py) {
    using reg = typename V::reg;
    std::uint64_t groups = nonempty_groups<V::lanes>(points);
    std::uint64_t flips = 0;
    if (dx == 0 && std::isfinite(dy)) {  // vertical: x < x_v decides (see the top of this file)
        const reg c = V::set1(xv);
        do {
            const int b = __builtin_ctzll(groups);
            groups &= groups - 1;
            flips |= static_cast<std::uint64_t>(V::less(V::load(px + b), c)) << b;
        } while (groups != 0);
    } else {
        const reg vdx = V::set1(dx), vdy = V::set1(dy), vxv = V::set1(xv), vyv = V::set1(yv);
        do {
            const int b = __builtin_ctzll(groups);
            groups &= groups - 1;
            flips |= static_cast<std::uint64_t>(V::crosses(V::load(px + b), V::load(py + b), vdx, vdy, vxv, vyv))
                     << b;
        } while (groups != 0);
    }
    return flips & points;
}

// Flips the flag of every straddling point whose ray crosses its edge. Vertical
// edges always go by whole vectors, without a division. Other edges: on levels
// whose vector division costs about what a scalar one does (V::divides_by_vector),
// by whole vectors too, however few points straddle; otherwise many straddling
// points are packed densely (V::crossings_packed) and a few go one by one.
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
        if constexpr (V::divides_by_vector) {
            inside ^= crossings_by_vector<V>(points, dx, dy, vx[v], vy[v], px, py);
        } else {
            if (dx == 0)
                inside ^= crossings_by_vector<V>(points, dx, dy, vx[v], vy[v], px, py);
            else if (__builtin_popcountll(points) >= V::lanes)
                inside ^= V::crossings_packed(points, dx, dy, vx[v], vy[v], px, py);
            else
                inside ^= crossings_one_by_one(points, dx, dy, vx[v], vy[v], px, py);
        }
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
    V::template load_heights<U>(py, y);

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
template <class V>
inline void crossing_points(int count, const double* vertices, int k, const double* px,
                            const double* py, unsigned char* out) {
    constexpr int wide = V::pass * V::lanes;
    const double* vx = vertices;
    const double* vy = vertices + count;
    int i = 0;
    if (count >= 1) {
        for (; i + wide <= k; i += wide) crossing_pass<V, V::pass>(count, vx, vy, px + i, py + i, out + i);
        for (; i + V::lanes <= k; i += V::lanes)
            crossing_pass<V, 1>(count, vx, vy, px + i, py + i, out + i);
    }
    for (; i < k; ++i) out[i] = static_cast<unsigned char>(in_polygon(count, vertices, px[i], py[i]));
}

}  // namespace
}  // namespace zonhit
