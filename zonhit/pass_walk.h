// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The crossing test of in_polygon for a batch of points at once, written once
// over a vector level V and included by each level's source file under that
// level's target options: passes of up to 64 points walk the polygon's
// vertices once, comparing each vertex's height with all the pass's points
// (height_keys.h), queue the edges some point straddles and work off their
// crossings (crossings.h); the driver runs the passes over all the points,
// prefetching ahead. Why every path gives in_polygon's bits is argued here
// and only here.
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
//
// Height keys (height_keys.h). Each height y, of a point or of a vertex, is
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
// them (see above), so its key may be anything.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "bits.h"
#include "crossings.h"
#include "height_keys.h"
#include "in_polygon.h"

namespace zonhit {
namespace {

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
// DRAM (bench/points_bench: each level against its copy built without, "no
// prefetch", at K = 5e6). A prefetch is a hint, never a read, and stays within
// the arrays anyway. (ZONHIT_NO_PREFETCH: that copy of the benchmark's.)
constexpr int prefetch_ahead = 256;
// Always inlined: out of line, GCC finds the function free of effects (a
// prefetch is none) and drops the call.
template <int Wide>
__attribute__((always_inline)) inline void prefetch_pass(int i, int k, const double* px, const double* py) {
#if ZONHIT_NO_PREFETCH
    return;
#endif
    if (k - i < prefetch_ahead + Wide) return;
    #pragma GCC unroll 8
    for (int l = 0; l < Wide; l += 8) {  // a cache line holds 8 doubles
        __builtin_prefetch(px + i + prefetch_ahead + l);
        __builtin_prefetch(py + i + prefetch_ahead + l);
    }
}

// All k points: wide passes, then single vectors, then the last few points
// through the definition itself. Every bound is a count of the points left
// (k - i, which cannot overflow for 0 <= i <= k), never i plus a stride: k may
// be as large as INT_MAX, where i + wide would overflow.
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
                for (; k - i >= wide; i += wide) {
                    prefetch_pass<wide>(i, k, px, py);
                    crossing_pass<V, V::pass>(count, vx, vy, px + i, py + i, out + i,
                                              by_keys<V>(py + i, scale, keys));
                }
            std::free(keys);
        }
        for (; k - i >= wide; i += wide) {
            prefetch_pass<wide>(i, k, px, py);
            crossing_pass<V, V::pass>(count, vx, vy, px + i, py + i, out + i, by_doubles<V, V::pass>(py + i));
        }
        for (; k - i >= V::lanes; i += V::lanes)
            crossing_pass<V, 1>(count, vx, vy, px + i, py + i, out + i, by_doubles<V, 1>(py + i));
    }
    for (; i < k; ++i) out[i] = static_cast<unsigned char>(in_polygon(count, vertices, px[i], py[i]));
}

}  // namespace
}  // namespace zonhit
