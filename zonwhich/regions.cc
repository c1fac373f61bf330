// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Which polygon holds each point or cell. Why every answer is in_polygon's:
//
// Each polygon's answer for a point is in_polygon's on that polygon alone:
// for cells those of zonmask's one scanline over every polygon's edges
// (scanline.cc (5)), for points those of its bins (edge_bands below,
// its test and expression in_polygon's own, on the edges that can count) or,
// where bins cannot pay, in_polygon_bands's (cells.cc, bands.cc and
// scanline.cc say why theirs are in_polygon's bits); idx takes the first
// polygon whose answer is 1, and the members every such polygon. What this
// file adds is where it does not ask: a point outside a polygon's box
// (box_of) is not given to its kernel and counts as outside, and in a bin an
// edge short of the point (its reach, reach_of, below the point's x) is not
// tested. Those are in_polygon's answers:
//
// in_polygon counts the edges j -> v that straddle y (one end at or below y,
// the other above; none with a NaN height) and whose crossing
// xi = (dx * (y - y_v)) / dy + x_v has x < xi. Call a vertex broken where its
// x or its y is NaN; an edge between two unbroken vertices is whole.
// (a) A point with y below every vertex height, or at or above all of them,
//     straddles no edge: y_lo and y_hi are the least and the greatest height
//     that is not NaN, and a NaN y straddles nothing either.
// (b) Only whole edges can count: an edge at a vertex of NaN x has xi NaN,
//     and x < NaN is false; one at a vertex of NaN y never straddles.
// (c) Where every coordinate of an unbroken vertex is at most 2^500 in
//     magnitude, a whole straddling edge's xi lies within
//     [min(x_v, x_j) - e, max(x_v, x_j) + e], e = 2^-50 (|x_v| + |x_j|) +
//     2^-1072 / |dy| + 2^-1074. With u = 2^-53: dx = fl(x_j - x_v) is within
//     u |x_j - x_v| of the difference; as y lies between y_v and y_j,
//     |fl(y - y_v)| <= |fl(y_j - y_v)| = |dy| (rounding never reverses an
//     order), with the same sign or 0, so the quotient q has dx's sign (or is
//     0) and |q| <= |dx| (1 + u)^2 plus what underflow loses, at most 2^-1075
//     in the product (then divided by |dy|) and 2^-1075 in the quotient; no
//     value passes 2^1003, so nothing overflows. x_v + q then lies between
//     x_v and x_j but for 3u |x_j - x_v| + 2^-1074 / |dy| + 2^-1075, and the
//     last rounding adds at most u times its magnitude. box_of widens the
//     least and the greatest unbroken x by 2^-40 (|x_min| + |x_max|) +
//     2^-1040 / dy_min + 2^-1040 (dy_min the least |dy| of a whole edge that
//     is not level), past every edge's e, its own rounding included. So:
// (d) x > x_hi: every whole straddling edge has xi <= x_hi < x, none counts:
//     outside, as a NaN x is (every comparison false). Likewise an edge whose
//     reach, its larger x widened as the box is for the edge's own |x| and
//     |dy|, lies below x: its xi does too, and it never counts.
// (e) x < x_lo: every whole straddling edge counts. Their number is even at
//     every y where each run of unbroken vertices between broken ones begins
//     and ends at the same height (a ring closed on its first vertex, as
//     zonhit's holes are), and always where no vertex is broken: a run's
//     edges change the side of y (at or below, above) once per straddling
//     edge, and a run that begins and ends at the same height ends on the
//     side it began on; with no broken vertex the whole ring is one closed
//     run. So the parity is 0: outside.
// A polygon with a vertex beyond 2^500 or infinite, or a run whose ends'
// heights differ, has no box (`all`): every point goes to its kernel. Each
// path only chooses which points a kernel sees; the answers are the kernels'.
//
// Points go a block at a time: the block's points in cells of a grid over
// their span (a counting sort), and each polygon asked of the points of the
// cells its box meets that lie in the box.
#include "regions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../zonhit/in_polygon.h"
#include "../zonmask/bands.h"
#include "../zonmask/binning.h"
#include "../zonmask/block.h"
#include "../zonmask/doubles.h"
#include "../zonmask/scanline.h"

namespace zonwhich {

using zonmask::binning;
using zonmask::block;
using zonmask::load2;
using zonmask::two;
using zonmask::two_masks;

namespace {

// What the box adds either side of its x (the bound (c) above, with room for
// its own rounding): for x magnitudes |x_min| + |x_max| and the least |dy|.
double widening(double x_magnitudes, double dy) {
    return 0x1p-40 * x_magnitudes + (dy < HUGE_VAL ? 0x1p-1040 / dy : 0.0) + 0x1p-1040;
}

}  // namespace

box box_of(int count, const double* vertices) {
    constexpr box all{true, 0, 0, 0, 0};
    constexpr double most = 0x1p500;
    const double* vx = vertices;
    const double* vy = vertices + count;
    auto broken = [&](int v) { return std::isnan(vx[v]) || std::isnan(vy[v]); };
    double x_min = HUGE_VAL, x_max = -HUGE_VAL, y_min = HUGE_VAL, y_max = -HUGE_VAL, dy_min = HUGE_VAL;
    int a_break = -1;
    for (int v = 0; v < count; ++v) {
        if (!std::isnan(vy[v])) y_min = std::min(y_min, vy[v]), y_max = std::max(y_max, vy[v]);
        if (broken(v)) {
            a_break = v;
            continue;
        }
        if (!(std::fabs(vx[v]) <= most && std::fabs(vy[v]) <= most)) return all;
        x_min = std::min(x_min, vx[v]), x_max = std::max(x_max, vx[v]);
    }
    for (int v = 0, j = count - 1; v < count; j = v++)
        if (!broken(v) && !broken(j) && vy[v] != vy[j]) dy_min = std::min(dy_min, std::fabs(vy[j] - vy[v]));
    if (a_break >= 0) {
        // Each run of unbroken vertices must end at its first one's height.
        int first = -1;
        for (int s = 1; s <= count; ++s) {
            const int v = (a_break + s) % count;
            if (broken(v)) {
                const int last = (v + count - 1) % count;
                if (first >= 0 && vy[first] != vy[last]) return all;
                first = -1;
            } else if (first < 0) {
                first = v;
            }
        }
    }
    if (x_min > x_max) return {false, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};  // holds no point
    const double by = widening(std::fabs(x_min) + std::fabs(x_max), dy_min);
    return {false, x_min - by, x_max + by, y_min, y_max};
}

double reach_of(double x_v, double x_j, double dy) {
    return std::max(x_v, x_j) + widening(std::fabs(x_v) + std::fabs(x_j), std::fabs(dy));
}

namespace {

// Points a block at a time: this many at most.
constexpr int block_points = 1 << 19;

// Each polygon's box, once a call.
bool boxes_of(const polygons& set, block<box>& boxes) {
    if (!boxes.take(static_cast<std::size_t>(set.n))) return false;
    for (int p = 0; p < set.n; ++p) boxes[static_cast<std::size_t>(p)] = box_of(set.counts[p], set.vertices[p]);
    return true;
}

// Every point through in_polygon: where no working memory can be had.
bool points_by_definition(const polygons& set, int k, const double* px, const double* py, double* idx,
                          members* held) {
    for (int i = 0; i < k; ++i) {
        idx[i] = 0;
        for (int p = 0; p < set.n; ++p) {
            if (in_polygon(set.counts[p], set.vertices[p], px[i], py[i]) == 0) continue;
            if (idx[i] == 0) idx[i] = p + 1;
            if (held == nullptr) break;
            held->add(static_cast<std::uint64_t>(i), p);
        }
    }
    return held == nullptr || !held->failed;
}

// A polygon's edges by height, made once for all its points: its heights in
// bins (monotone, so an edge with lo <= y < hi lies in the bins from lo's to
// hi's, and so in y's), each bin the edges that reach it. A point is tested
// against its bin's edges, by in_polygon's own test and expression: the
// edges left out cannot straddle it, a NaN or level edge never does.
//
// Four edges at a time, in two vectors of two (SSE2's, NEON's: what every
// target has), each lane the scalar operations rounded alike: every edge's
// crossing is computed and counted only where the edge straddles. A bin is
// padded to four with edges that straddle nothing (lo = +Inf, hi = -Inf).

// The bins of every polygon's edges: polygon p's bins start at first[p] in
// `starts`, which gives each bin's edges (a multiple of four) in the arrays
// below; those of a polygon whose bins would hold too many edges each (a
// comb) are not made, and its points go to zonmask's kernel.
struct edge_bands {
    block<binning> of;
    block<std::size_t> first;
    block<std::size_t> starts;
    block<double> lo, hi, dx, dy, xv, yv;  // an edge straddles lo <= y < hi; dx = x_j - x_v, dy = y_j - y_v
    block<double> reach;  // no crossing of the edge lies past it: each bin's edges in falling order of it
    block<unsigned char> made;

    // The most edges the bins of a polygon of m vertices hold in all, and the
    // most a bin holds on average, where bins pay.
    static std::size_t most_held(int m) { return 4 * static_cast<std::size_t>(m) + 1024; }
    static constexpr std::size_t most_per_bin = 48;

    // Edges that never count: level or of a NaN height (they never straddle),
    // or of a NaN x (their crossing is NaN).
    static bool never_counts(const double* vx, const double* vy, int v, int j) {
        return std::isnan(vy[v]) || std::isnan(vy[j]) || vy[v] == vy[j] || std::isnan(vx[v]) || std::isnan(vx[j]);
    }
    static std::size_t padded(std::size_t n) { return (n + 3) / 4 * 4; }

    // The bins of the polygons of `set`, whose boxes are `boxes`.
    bool make(const polygons& set, const box* boxes) {
        const auto n = static_cast<std::size_t>(set.n);
        if (!of.take(n) || !first.take(n + 1) || !made.take(n)) return false;
        std::size_t n_starts = 0, n_edges = 0;
        for (int p = 0; p < set.n; ++p) {
            const int m = set.counts[p];
            const double* vx = set.vertices[p];
            const double* vy = vx + m;
            double y0 = HUGE_VAL, y1 = -HUGE_VAL;
            for (int v = 0; v < m; ++v)
                if (std::isfinite(vy[v])) y0 = std::min(y0, vy[v]), y1 = std::max(y1, vy[v]);
            binning& b = of[static_cast<std::size_t>(p)];
            std::size_t held = 0;
            for (int parts = std::max(1, std::min(m / 8, 1 << 16));; parts = std::max(1, parts / 4)) {
                b = binning::over(y0, y1, parts);
                held = 0;
                for (int v = 0, j = m - 1; v < m; j = v++)
                    if (!never_counts(vx, vy, v, j))
                        held += static_cast<std::size_t>(b.of(std::max(vy[v], vy[j])) - b.of(std::min(vy[v], vy[j])) + 1);
                if (held <= most_held(m) || parts == 1) break;
            }
            const bool pays = m >= 8 && held <= most_per_bin * static_cast<std::size_t>(b.count);
            made[static_cast<std::size_t>(p)] = pays;
            first[static_cast<std::size_t>(p)] = n_starts;
            if (pays) n_starts += static_cast<std::size_t>(b.count) + 1, n_edges += held + 3 * static_cast<std::size_t>(b.count);
        }
        first[n] = n_starts;
        if (!starts.take(n_starts) || !lo.take(n_edges) || !hi.take(n_edges) || !dx.take(n_edges) ||
            !dy.take(n_edges) || !xv.take(n_edges) || !yv.take(n_edges) || !reach.take(n_edges))
            return false;
        std::size_t at = 0;
        struct by_reach {
            double reach;
            int v;
        };
        block<by_reach> order;  // a polygon's edges in falling order of reach
        for (int p = 0; p < set.n; ++p) {
            if (!made[static_cast<std::size_t>(p)]) continue;
            const int m = set.counts[p];
            const double* vx = set.vertices[p];
            const double* vy = vx + m;
            const binning& b = of[static_cast<std::size_t>(p)];
            std::size_t* start = &starts[first[static_cast<std::size_t>(p)]];
            const auto nb = static_cast<std::size_t>(b.count);
            const bool boxed = !boxes[p].all;  // where it has no box, every edge reaches every x
            for (std::size_t c = 0; c <= nb; ++c) start[c] = 0;
            for (int v = 0, j = m - 1; v < m; j = v++) {
                if (never_counts(vx, vy, v, j)) continue;
                const int b0 = b.of(std::min(vy[v], vy[j])), b1 = b.of(std::max(vy[v], vy[j]));
                for (int c = b0; c <= b1; ++c) ++start[static_cast<std::size_t>(c) + 1];
            }
            // Each bin's edges, padded to four; `start` then gives where each
            // bin's next edge goes.
            std::size_t sum = at;
            for (std::size_t c = 0; c < nb; ++c) {
                const std::size_t here = start[c + 1];
                start[c] = sum;
                sum += padded(here);
            }
            start[nb] = sum;
            // The edges into their bins in falling order of reach, so that
            // each bin's come out in that order.
            if (order.size() < static_cast<std::size_t>(m) && !order.take(static_cast<std::size_t>(m))) return false;
            int n_order = 0;
            for (int v = 0, j = m - 1; v < m; j = v++)
                if (!never_counts(vx, vy, v, j))
                    order[static_cast<std::size_t>(n_order++)] = {
                        boxed ? reach_of(vx[v], vx[j], vy[j] - vy[v]) : HUGE_VAL, v};
            std::sort(order.data(), order.data() + n_order,
                      [](const by_reach& a, const by_reach& z) { return a.reach > z.reach; });
            for (int k = 0; k < n_order; ++k) {
                const int v = order[static_cast<std::size_t>(k)].v, j = v == 0 ? m - 1 : v - 1;
                const double e0 = std::min(vy[v], vy[j]), e1 = std::max(vy[v], vy[j]);
                const double r = order[static_cast<std::size_t>(k)].reach;
                for (int c = b.of(e0); c <= b.of(e1); ++c) {
                    const std::size_t e = start[static_cast<std::size_t>(c)]++;
                    lo[e] = e0, hi[e] = e1, dx[e] = vx[j] - vx[v], dy[e] = vy[j] - vy[v], xv[e] = vx[v], yv[e] = vy[v];
                    reach[e] = r;
                }
            }
            // Each bin padded to four edges, and its start again: start[c] is
            // now one past its last edge.
            std::size_t begin = at;
            for (std::size_t c = 0; c < nb; ++c) {
                const std::size_t stop = begin + padded(start[c] - begin);
                for (std::size_t e = start[c]; e < stop; ++e)
                    lo[e] = HUGE_VAL, hi[e] = -HUGE_VAL, dx[e] = 0, dy[e] = 1, xv[e] = 0, yv[e] = 0, reach[e] = -HUGE_VAL;
                start[c] = begin;
                begin = stop;
            }
            const std::size_t cursor = begin;
            start[nb] = cursor;
            at = cursor;
        }
        order.take(0);
        return true;
    }
    // in_polygon for polygon p (whose bins are made) at (x, y): its bin's
    // edges that reach x, four at a time (those past them cannot count).
    int inside(int p, double x, double y) const {
        const auto q = static_cast<std::size_t>(p);
        const std::size_t* start = &starts[first[q]];
        const auto c = static_cast<std::size_t>(of[q].of(y));
        const two x2 = {x, x}, y2 = {y, y};
        two_masks count = {0, 0}, more = {0, 0};
        auto step = [&](std::size_t e) {
            const two l = load2(&lo[e]), h = load2(&hi[e]), a = load2(&dx[e]), d = load2(&dy[e]);
            const two u = load2(&xv[e]), w = load2(&yv[e]);
            const two xi = (a * (y2 - w)) / d + u;  // in_polygon's own operations, lane by lane
            return (l <= y2) & (y2 < h) & (x2 < xi);
        };
        for (std::size_t e = start[c]; e < start[c + 1] && reach[e] >= x; e += 4) count -= step(e), more -= step(e + 2);
        count += more;
        return static_cast<int>((count[0] + count[1]) & 1);
    }
    void clear() {
        of.take(0), first.take(0), starts.take(0), made.take(0);
        lo.take(0), hi.take(0), dx.take(0), dy.take(0), xv.take(0), yv.take(0), reach.take(0);
    }
};

// A block's points in cells, and what a polygon's kernel is given.
struct point_work {
    edge_bands bands;
    block<box> boxes;
    block<int> cell_start;
    // The block's points by cell, then those of no cell (a coordinate not
    // finite): each one's index in the block, coordinates and label.
    block<int> in_cell;
    block<double> cell_x, cell_y, label;
    block<double> cx, cy;  // a polygon's points
    block<int> at;         // their places among the block's, by cell
    block<unsigned char> flags;
    bool make(const polygons& set, int most) {
        const auto m = static_cast<std::size_t>(most);
        if (!boxes_of(set, boxes) || !bands.make(set, boxes.data()) || !in_cell.take(m) || !cell_x.take(m) ||
            !cell_y.take(m) || !label.take(m))
            return false;
        // Room to gather a polygon's points for zonmask's kernel, where some
        // polygon's bins are not made.
        bool all_made = true;
        for (int p = 0; p < set.n; ++p) all_made = all_made && bands.made[static_cast<std::size_t>(p)] != 0;
        return all_made || (cx.take(m) && cy.take(m) && at.take(m) && flags.take(m));
    }
    void clear() {
        bands.clear();
        boxes.take(0), cell_start.take(0), in_cell.take(0), cell_x.take(0), cell_y.take(0), label.take(0);
        cx.take(0), cy.take(0), at.take(0), flags.take(0);
    }
};

bool points_in_blocks(point_work& w, const polygons& set, int k, const double* px, const double* py, double* idx,
                      members* held) {
    const int most = std::min(k, block_points);
    if (!w.make(set, most)) return false;
    for (int b0 = 0; b0 < k; b0 += most) {
        const int nb = std::min(most, k - b0);
        const double* bx = px + b0;
        const double* by = py + b0;
        // The block's cells: about eight points each, square in the points' span.
        double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
        int finite = 0;
        for (int i = 0; i < nb; ++i)
            if (std::isfinite(bx[i]) && std::isfinite(by[i])) {
                ++finite;
                x0 = std::min(x0, bx[i]), x1 = std::max(x1, bx[i]), y0 = std::min(y0, by[i]), y1 = std::max(y1, by[i]);
            }
        const int side = std::max(1, static_cast<int>(std::sqrt(finite / 8.0)));
        const binning gx = binning::over(x0, x1, side), gy = binning::over(y0, y1, side);
        const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
        if (!w.cell_start.take(cells + 1)) return false;
        int* start = w.cell_start.data();
        std::memset(start, 0, (cells + 1) * sizeof(int));
        auto cell_of = [&](int i) {
            return static_cast<std::size_t>(gy.of(by[i])) * static_cast<std::size_t>(side) +
                   static_cast<std::size_t>(gx.of(bx[i]));
        };
        for (int i = 0; i < nb; ++i)
            if (std::isfinite(bx[i]) && std::isfinite(by[i])) ++start[cell_of(i) + 1];
        for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
        auto stray = static_cast<std::size_t>(finite);
        for (int i = 0; i < nb; ++i) {
            const auto s = std::isfinite(bx[i]) && std::isfinite(by[i]) ? static_cast<std::size_t>(start[cell_of(i)]++)
                                                                         : stray++;
            w.in_cell[s] = i, w.cell_x[s] = bx[i], w.cell_y[s] = by[i], w.label[s] = 0;
        }
        for (std::size_t c = cells; c > 0; --c) start[c] = start[c - 1];
        start[0] = 0;
        const std::size_t first_pair = held == nullptr ? 0 : held->count;
        for (int p = 0; p < set.n; ++p) {
            const box& b = w.boxes[static_cast<std::size_t>(p)];
            const bool banded = w.bands.made[static_cast<std::size_t>(p)] != 0;
            const double label = p + 1;
            // Where only the first polygon is asked for, a point an earlier
            // one holds is not asked again.
            const bool first_only = held == nullptr;
            auto hit = [&](std::size_t s) {
                if (w.label[s] == 0) w.label[s] = label;
                if (held != nullptr) held->add(static_cast<std::uint64_t>(b0 + w.in_cell[s]), p);
            };
            // The points from `from` to `to` that the box may hold: tested at
            // once against the polygon's bins, or gathered for zonmask's kernel.
            int nc = 0;
            auto take = [&](std::size_t from, std::size_t to) {
                for (std::size_t s = from; s < to; ++s) {
                    const double x = w.cell_x[s], y = w.cell_y[s];
                    if (!b.may_hold(x, y) || (first_only && w.label[s] != 0)) continue;
                    if (banded) {
                        if (w.bands.inside(p, x, y)) hit(s);
                        continue;
                    }
                    const auto t = static_cast<std::size_t>(nc++);
                    w.cx[t] = x, w.cy[t] = y, w.at[t] = static_cast<int>(s);
                }
            };
            if (b.all) {
                take(0, static_cast<std::size_t>(nb));
            } else {
                if (finite > 0 && b.x_lo <= x1 && b.x_hi >= x0 && b.y_lo <= y1 && b.y_hi >= y0) {
                    const int c0 = gx.of(std::max(b.x_lo, x0)), c1 = gx.of(std::min(b.x_hi, x1));
                    const int r0 = gy.of(std::max(b.y_lo, y0)), r1 = gy.of(std::min(b.y_hi, y1));
                    for (int r = r0; r <= r1; ++r) {
                        const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(side);
                        take(static_cast<std::size_t>(start[row + static_cast<std::size_t>(c0)]),
                             static_cast<std::size_t>(start[row + static_cast<std::size_t>(c1) + 1]));
                    }
                }
                take(static_cast<std::size_t>(finite), static_cast<std::size_t>(nb));
            }
            if (nc == 0) continue;
            in_polygon_bands(set.counts[p], set.vertices[p], nc, w.cx.data(), w.cy.data(), w.flags.data());
            for (int t = 0; t < nc; ++t)
                if (w.flags[static_cast<std::size_t>(t)] != 0) hit(static_cast<std::size_t>(w.at[static_cast<std::size_t>(t)]));
        }
        double* bidx = idx + b0;
        for (std::size_t s = 0; s < static_cast<std::size_t>(nb); ++s) bidx[w.in_cell[s]] = w.label[s];
        if (held != nullptr) held->sort_from(first_pair);
    }
    return true;
}

bool grid_by_definition(const polygons& set, int nx, const double* xs, int ny, const double* ys, double* idx,
                        members* held) {
    const auto height = static_cast<std::size_t>(ny);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const std::size_t cell = static_cast<std::size_t>(i) * height + static_cast<std::size_t>(j);
            idx[cell] = 0;
            for (int p = 0; p < set.n; ++p) {
                if (in_polygon(set.counts[p], set.vertices[p], xs[i], ys[j]) == 0) continue;
                if (idx[cell] == 0) idx[cell] = p + 1;
                if (held == nullptr) break;
                held->add(cell, p);
            }
        }
    return held == nullptr || !held->failed;
}

}  // namespace

bool points(const polygons& set, int k, const double* px, const double* py, double* idx, members* held) {
    if (k <= 0) return true;
    point_work w;
    const std::size_t first_pair = held == nullptr ? 0 : held->count;
    const bool done = points_in_blocks(w, set, k, px, py, idx, held);
    w.clear();
    if (done) return held == nullptr || !held->failed;
    if (held != nullptr) held->count = first_pair;
    return points_by_definition(set, k, px, py, idx, held);
}

bool grid(const polygons& set, int nx, const double* xs, int ny, const double* ys, double* idx, members* held) {
    if (nx <= 0 || ny <= 0) return true;
    if (zonmask::label_grid(set, nx, xs, ny, ys, idx, held)) return held == nullptr || !held->failed;
    if (held != nullptr) held->count = 0;
    return grid_by_definition(set, nx, xs, ny, ys, idx, held);
}

}  // namespace zonwhich

ZON_KERNEL void which_region(int n, const int* counts, const double* const* vertices, int k, const double* px,
                             const double* py, double* idx) {
    zonwhich::points({n, counts, vertices}, k, px, py, idx, nullptr);
}
