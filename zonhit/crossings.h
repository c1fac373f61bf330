// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The crossings of the edges that points of a pass straddle: the edges are
// queued as the walk over the vertices finds them (pass_walk.h) and worked
// off here, each by whole vectors of points or point by point, as the level's
// crossing policy says; each lane makes in_polygon's own operations for its
// point (why that gives in_polygon's bits: pass_walk.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "bits.h"

namespace zonhit {
namespace {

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
// decides (why: pass_walk.h).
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

}  // namespace
}  // namespace zonhit
