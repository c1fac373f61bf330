// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The crossing test of in_polygon for a batch of points at once, written once
// over a vector level V and included by each level's source file under that
// level's target options.
//
// V gives `reg` (a vector of V::lanes doubles), V::pass (vectors in a wide
// pass, pass * lanes <= 64), load and set1, the crossing policy (see cross):
// V::crossing (the vector level whose `crosses` computes the crossings of
// slanted edges: V itself, or a narrower one) and V::keyed_one_by_one_below,
// and:
//   load_heights<U>(py, y)   the U vectors of a pass's y, in whatever lane order
//                            at_or_above<U> needs for its bits to come out in
//                            point order;
//   at_or_above<U>(y, c)     bit p: point p's y >= c (ordered: false for NaN);
//   less(x, c)               lane bits of x < c;
//   crosses(x, y, dx, dy, xv, yv)  lane bits of x < (dx * (y - yv)) / dy + xv,
//                            each lane making exactly those IEEE operations in
//                            that order, nothing fused;
// and, on levels that compare height keys (see by_keys), `keys` (a wide pass's
// keys), keys_from (the fewest vertices that take them), and:
//   height_keys(py, s, k)    the keys of a wide pass's y;
//   key_of(c, s)             the key of one height, by the same instructions;
//   keys_at_or_above(k, key, bits)  false where some key equals key; otherwise
//                            true, with bit p of bits: point p's key > key.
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
#include <cstdlib>
#include <type_traits>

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
// of V::lanes points at a time: every vector that holds a straddling point is
// computed on all its lanes, and only the straddling lanes are kept. The other
// lanes may divide by zero or compute with infinities; the hosts run with
// floating-point exceptions masked, so that only makes values nobody reads.
// Out of line: at large M, where it is rare, inlining it slows the walk over
// the vertices.
template <class V>
__attribute__((noinline)) std::uint64_t crossings_by_vector(std::uint64_t points, double dx, double dy,
                                                            double xv, double yv, const double* px,
                                                            const double* py) {
    using reg = typename V::reg;
    std::uint64_t groups = nonempty_groups<V::lanes>(points);
    std::uint64_t flips = 0;
    const reg vdx = V::set1(dx), vdy = V::set1(dy), vxv = V::set1(xv), vyv = V::set1(yv);
    do {
        const int b = __builtin_ctzll(groups);
        groups &= groups - 1;
        flips |= static_cast<std::uint64_t>(V::crosses(V::load(px + b), V::load(py + b), vdx, vdy, vxv, vyv)) << b;
    } while (groups != 0);
    return flips & points;
}

// The same for a vertical edge, whose crossings need no division: x < x_v
// decides (see the top of this file).
template <class V>
__attribute__((noinline)) std::uint64_t crossings_of_vertical(std::uint64_t points, double xv,
                                                              const double* px) {
    std::uint64_t groups = nonempty_groups<V::lanes>(points);
    std::uint64_t flips = 0;
    const typename V::reg c = V::set1(xv);
    do {
        const int b = __builtin_ctzll(groups);
        groups &= groups - 1;
        flips |= static_cast<std::uint64_t>(V::less(V::load(px + b), c)) << b;
    } while (groups != 0);
    return flips & points;
}

// Flips the flag of every straddling point whose ray crosses its edge. Vertical
// edges go by whole vectors of V, without a division. Slanted edges go by
// whole vectors of V::crossing, however few points of a vector straddle: a
// division of a vector costs about what a scalar one does, but a wider one
// costs more where the CPU divides the same lanes per cycle at every width, so
// a level may take a narrower level's crossings (V::crossing). On the height
// key path (Keyed: polygons of many vertices, whose edges each meet few points
// of a pass), an edge that fewer than V::keyed_one_by_one_below points
// straddle goes point by point.
template <class V, bool Keyed>
inline std::uint64_t cross(const straddle* pending, int n, int count, const double* vx,
                           const double* vy, const double* px, const double* py,
                           std::uint64_t inside) {
    for (int e = 0; e < n; ++e) {
        const int v = pending[e].v;
        const int j = v == 0 ? count - 1 : v - 1;
        const double dx = vx[j] - vx[v];
        const double dy = vy[j] - vy[v];
        const std::uint64_t points = pending[e].points;
        if (dx == 0 && std::isfinite(dy))
            inside ^= crossings_of_vertical<V>(points, vx[v], px);
        else if (Keyed && V::keyed_one_by_one_below > 0 &&
                 __builtin_popcountll(points) < V::keyed_one_by_one_below)
            inside ^= crossings_one_by_one(points, dx, dy, vx[v], vy[v], px, py);
        else
            inside ^= crossings_by_vector<typename V::crossing>(points, dx, dy, vx[v], vy[v], px, py);
    }
    return inside;
}

// A pass's heights against one vertex's at a time: bit p of at_or_above(v, c)
// is point p's y >= c, c the height of vertex v. By the doubles themselves:
template <class V, int U>
struct by_doubles {
    static constexpr bool share_heights = true;
    static constexpr bool keyed = false;
    typename V::reg y[U];
    explicit by_doubles(const double* py) { V::template load_heights<U>(py, y); }
    std::uint64_t at_or_above(int, double c) const { return V::template at_or_above<U>(y, V::set1(c)); }
};

// Or by height keys, on levels that have them (V::keys), for polygons of
// V::keys_from vertices or more. Each height y, of a point or of a vertex, is
// mapped by the level's vector instructions to a 16-bit key
//   g(y) = trunc(min(max((y - origin) * scale, -key_limit), key_limit)),
// max and min as those instructions make them: the second operand where either
// is NaN, so a NaN height's key is -key_limit. Each step is monotonic (rounding
// is), so for heights that are not NaN, y <= c implies g(y) <= g(c); turned
// around, g(y) > g(c) means y > c, so y >= c, and g(y) < g(c) means y < c.
// So where a point's key and the vertex's differ, comparing the keys decides
// y >= c exactly, sixteen-bit lanes eight or sixteen to a vector. Where some
// point's key equals the vertex's (rare: the vertices span some 65000 keys),
// that vertex is compared with the pass's doubles instead. A NaN height's key
// is below every vertex's, or equal to it, and y >= c is false for it, as it
// should be. A vertex whose height is NaN straddles nothing in in_polygon,
// and its edges' crossings come out NaN whatever points are taken to straddle
// them (see the top of this file), so its key may be anything. The keys need
// the vertices' heights to span a finite, non-zero height that scales to
// finite keys; otherwise (all NaN, one height, a span that overflows or is
// too small to scale) the walk compares doubles throughout. (Keys would still
// be exact then, monotonic, but mostly alike, so nearly every vertex would
// fall back to the doubles.)
struct height_scale {
    double origin, scale;
};
constexpr double key_limit = 32767;

inline bool height_scale_of(int count, const double* vy, height_scale& s) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;  // all NaN: a span of -inf
    for (int v = 0; v < count; ++v) {  // NaN heights are passed over, as every comparison is false
        lo = vy[v] < lo ? vy[v] : lo;
        hi = vy[v] > hi ? vy[v] : hi;
    }
    const double span = hi - lo;
    s.origin = lo + span / 2;
    s.scale = 65000 / span;  // the vertices' keys within about +-32500
    return std::isfinite(span) && span > 0 && std::isfinite(s.scale);
}

template <class V>
struct by_keys {
    static constexpr bool share_heights = false;
    static constexpr bool keyed = true;
    typename V::keys k;
    const double* py;
    const std::int16_t* vertex_keys;
    by_keys(const double* pass_py, const height_scale& s, const std::int16_t* vk)
        : py(pass_py), vertex_keys(vk) {
        V::height_keys(py, s, k);
    }
    std::uint64_t at_or_above(int v, double c) const {
        std::uint64_t bits;
        if (__builtin_expect(V::keys_at_or_above(k, vertex_keys[v], bits), 1)) return bits;
        return by_doubles<V, V::pass>(py).at_or_above(v, c);
    }
};

template <class V, class = void>
struct has_keys : std::false_type {};
template <class V>
struct has_keys<V, std::void_t<typename V::keys>> : std::true_type {};

// The vertices' keys, or null where the polygon takes no keys on level V (or
// there is no memory for them: the walk then compares doubles). The caller
// frees them. (Plain malloc and free: with no destructor to run on the way
// out, a level's object needs no unwinding, and defines nothing but its entry.)
template <class V>
std::int16_t* vertex_keys(int count, const double* vy, height_scale& scale) {
    if constexpr (has_keys<V>::value) {
        if (count < V::keys_from || !height_scale_of(count, vy, scale)) return nullptr;
        auto* keys = static_cast<std::int16_t*>(std::malloc(sizeof(std::int16_t) * static_cast<size_t>(count)));
        if (keys != nullptr)
            for (int v = 0; v < count; ++v) keys[v] = V::key_of(vy[v], scale);
        return keys;
    } else {
        return nullptr;
    }
}

// U vectors of points, U * V::lanes <= 64 of them, against all edges, their
// heights compared with the vertices' by Heights.
template <class V, int U, class Heights>
__attribute__((always_inline)) inline void crossing_pass(int count, const double* vx, const double* vy, const double* px,
                          const double* py, unsigned char* out, const Heights& heights) {
    static_assert(U * V::lanes <= 64, "one bit per point of the pass");

    straddle pending[pending_capacity];
    int n = 0;
    std::uint64_t inside = 0;
    // The last vertex's comparisons start the walk and close it.
    const std::uint64_t above_last = heights.at_or_above(count - 1, vy[count - 1]);
    std::uint64_t above_j = above_last;
    auto edge_to = [&](int v, std::uint64_t above_v) {
        const std::uint64_t points = above_v ^ above_j;
        pending[n] = {v, points};
        n += points != 0;
        if (n == pending_capacity) {
            inside = cross<V, Heights::keyed>(pending, n, count, vx, vy, px, py, inside);
            n = 0;
        }
        above_j = above_v;
    };
    for (int v = 0; v < count - 1; ++v) {
        // A vertex at the height of the one before it (a horizontal edge, as in
        // every box) compares exactly as that one did: where the doubles are
        // compared, that saves their comparisons.
        const bool shared = Heights::share_heights && v > 0 && vy[v] == vy[v - 1];
        edge_to(v, shared ? above_j : heights.at_or_above(v, vy[v]));
    }
    edge_to(count - 1, above_last);
    inside = cross<V, Heights::keyed>(pending, n, count, vx, vy, px, py, inside);
    store_flags(inside, U * V::lanes, out);
}

// Asks the CPU to bring the points of the wide pass that starts prefetch_ahead
// points after point i into the cache, where that pass exists: at small M a
// pass takes too little time for the hardware's own prefetching to keep up from
// DRAM (bench/points_bench: M = 10 at K = 5e6 against K = 1e5).
// A prefetch is a hint, never a read, and stays within the arrays anyway.
constexpr int prefetch_ahead = 256;
// Always inlined: out of line, GCC finds the function free of effects (a
// prefetch is none) and drops the call.
template <int Wide>
__attribute__((always_inline)) inline void prefetch_pass(int i, int k, const double* px, const double* py) {
    if (i + prefetch_ahead + Wide > k) return;
    #pragma GCC unroll 8
    for (int l = 0; l < Wide; l += 8) {  // a cache line holds 8 doubles
        __builtin_prefetch(px + i + prefetch_ahead + l);
        __builtin_prefetch(py + i + prefetch_ahead + l);
    }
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
        height_scale scale{};
        if (std::int16_t* keys = vertex_keys<V>(count, vy, scale)) {
            if constexpr (has_keys<V>::value)
                for (; i + wide <= k; i += wide) {
                    prefetch_pass<wide>(i, k, px, py);
                    crossing_pass<V, V::pass>(count, vx, vy, px + i, py + i, out + i,
                                              by_keys<V>(py + i, scale, keys));
                }
            std::free(keys);
        }
        for (; i + wide <= k; i += wide) {
            prefetch_pass<wide>(i, k, px, py);
            crossing_pass<V, V::pass>(count, vx, vy, px + i, py + i, out + i, by_doubles<V, V::pass>(py + i));
        }
        for (; i + V::lanes <= k; i += V::lanes)
            crossing_pass<V, 1>(count, vx, vy, px + i, py + i, out + i, by_doubles<V, 1>(py + i));
    }
    for (; i < k; ++i) out[i] = static_cast<unsigned char>(in_polygon(count, vertices, px[i], py[i]));
}

}  // namespace
}  // namespace zonhit
