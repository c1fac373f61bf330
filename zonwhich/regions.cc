// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Which polygon holds each point or cell. Why every answer is in_polygon's:
//
// Each polygon's answer for a point is in_polygon's on that polygon alone,
// from zonmask's kernels (in_polygon_bands for points, zonmask::grid for
// cells, each with in_polygon's bits: bands.cc and scanline.cc say why) or
// in_polygon itself; idx takes the first polygon whose answer is 1, and the
// members every such polygon. What this file adds is where it does not ask:
// a point outside a polygon's box (box_of) is not given to its kernel and
// counts as outside. That is in_polygon's answer there:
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
//     outside, as a NaN x is (every comparison false).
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
// their span (a counting sort), and each polygon's kernel given the points of
// the cells its box meets that lie in the box. Cells go polygon by polygon:
// the columns and rows in its box (after sorting them where they are not in
// order), a run of rows at a time.
#include "regions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../zonhit/in_polygon.h"
#include "../zonmask/bands.h"
#include "../zonmask/block.h"
#include "../zonmask/scanline.h"

namespace zonwhich {

using zonmask::block;

void members::add(std::uint64_t item, int polygon) {
    if (failed) return;
    if (count == room) {
        const std::size_t more = room < 1024 ? 1024 : room * 2;
        void* p = more > PTRDIFF_MAX / sizeof(member) ? nullptr : std::realloc(list, more * sizeof(member));
        if (p == nullptr) {
            failed = true;
            return;
        }
        list = static_cast<member*>(p), room = more;
    }
    list[count++] = {item, polygon};
}

void members::sort_from(std::size_t first) {
    if (failed) return;
    std::sort(list + first, list + count, [](const member& a, const member& b) {
        return a.item < b.item || (a.item == b.item && a.polygon < b.polygon);
    });
}

void members::clear() {
    std::free(list);
    list = nullptr, count = room = 0, failed = false;
}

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
    const double widen = 0x1p-40 * (std::fabs(x_min) + std::fabs(x_max)) +
                         (dy_min < HUGE_VAL ? 0x1p-1040 / dy_min : 0.0) + 0x1p-1040;
    return {false, x_min - widen, x_max + widen, y_min, y_max};
}

namespace {

// Points a block at a time: this many at most.
constexpr int block_points = 1 << 18;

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

// Monotone bins of [lo, hi] (finite) in n parts: v <= w gives of(v) <= of(w).
struct bins {
    double lo = 0, scale = 0;
    int n = 1;
    void make(double a, double b, int parts) {
        n = parts, lo = a, scale = a < b ? parts / (b * 0.5 - a * 0.5) : 0;
    }
    int of(double v) const {
        const double t = (v * 0.5 - lo * 0.5) * scale;
        if (!(t > 0)) return 0;
        return t >= n - 1 ? n - 1 : static_cast<int>(t);
    }
};

// A block's points in cells, and what a polygon's kernel is given.
struct point_work {
    block<box> boxes;
    block<int> cell_start, in_cell, stray;  // the points by cell; those of no cell (a coordinate not finite)
    block<double> cx, cy;                   // a polygon's points
    block<int> at;                          // their index in the block
    block<unsigned char> flags;
    bool make(int n, int most) {
        const auto m = static_cast<std::size_t>(most);
        return boxes.take(static_cast<std::size_t>(n)) && in_cell.take(m) && stray.take(m) && cx.take(m) &&
               cy.take(m) && at.take(m) && flags.take(m);
    }
    void clear() {
        boxes.take(0), cell_start.take(0), in_cell.take(0), stray.take(0), cx.take(0), cy.take(0), at.take(0);
        flags.take(0);
    }
};

bool points_in_blocks(point_work& w, const polygons& set, int k, const double* px, const double* py, double* idx,
                      members* held) {
    const int most = std::min(k, block_points);
    if (!w.make(set.n, most)) return false;
    for (int p = 0; p < set.n; ++p) w.boxes[static_cast<std::size_t>(p)] = box_of(set.counts[p], set.vertices[p]);
    for (int b0 = 0; b0 < k; b0 += most) {
        const int nb = std::min(most, k - b0);
        const double* bx = px + b0;
        const double* by = py + b0;
        double* bidx = idx + b0;
        // The block's cells: about eight points each, square in the points' span.
        double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
        int n_stray = 0;
        for (int i = 0; i < nb; ++i) {
            if (std::isfinite(bx[i]) && std::isfinite(by[i]))
                x0 = std::min(x0, bx[i]), x1 = std::max(x1, bx[i]), y0 = std::min(y0, by[i]), y1 = std::max(y1, by[i]);
            else
                w.stray[static_cast<std::size_t>(n_stray++)] = i;
        }
        const int side = std::max(1, static_cast<int>(std::sqrt(nb / 8.0)));
        bins gx, gy;
        gx.make(x0, x1, side), gy.make(y0, y1, side);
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
        for (int i = 0; i < nb; ++i)
            if (std::isfinite(bx[i]) && std::isfinite(by[i])) w.in_cell[static_cast<std::size_t>(start[cell_of(i)]++)] = i;
        for (std::size_t c = cells; c > 0; --c) start[c] = start[c - 1];
        start[0] = 0;
        for (int i = 0; i < nb; ++i) bidx[i] = 0;
        const std::size_t first_pair = held == nullptr ? 0 : held->count;
        for (int p = 0; p < set.n; ++p) {
            const box& b = w.boxes[static_cast<std::size_t>(p)];
            int nc = 0;
            auto take = [&](int i) {
                if (!b.may_hold(bx[i], by[i])) return;
                const auto t = static_cast<std::size_t>(nc++);
                w.cx[t] = bx[i], w.cy[t] = by[i], w.at[t] = i;
            };
            if (b.all) {
                for (int i = 0; i < nb; ++i) take(i);
            } else if (x0 <= x1 && b.x_lo <= x1 && b.x_hi >= x0 && b.y_lo <= y1 && b.y_hi >= y0) {
                const int c0 = gx.of(std::max(b.x_lo, x0)), c1 = gx.of(std::min(b.x_hi, x1));
                const int r0 = gy.of(std::max(b.y_lo, y0)), r1 = gy.of(std::min(b.y_hi, y1));
                for (int r = r0; r <= r1; ++r) {
                    const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(side);
                    for (int s = start[row + static_cast<std::size_t>(c0)];
                         s < start[row + static_cast<std::size_t>(c1) + 1]; ++s)
                        take(w.in_cell[static_cast<std::size_t>(s)]);
                }
                for (int s = 0; s < n_stray; ++s) take(w.stray[static_cast<std::size_t>(s)]);
            } else {
                for (int s = 0; s < n_stray; ++s) take(w.stray[static_cast<std::size_t>(s)]);
            }
            if (nc == 0) continue;
            in_polygon_bands(set.counts[p], set.vertices[p], nc, w.cx.data(), w.cy.data(), w.flags.data());
            for (int t = 0; t < nc; ++t) {
                if (w.flags[static_cast<std::size_t>(t)] == 0) continue;
                const int i = w.at[static_cast<std::size_t>(t)];
                if (bidx[i] == 0) bidx[i] = p + 1;
                if (held != nullptr) held->add(static_cast<std::uint64_t>(b0 + i), p);
            }
        }
        if (held != nullptr) held->sort_from(first_pair);
    }
    return true;
}

// Values in nondecreasing order, NaN ones left out: the values themselves
// where they are so already, or a sorted copy and each one's own index.
struct sorted_axis {
    const double* v = nullptr;
    int n = 0;             // values not NaN
    block<double> own;
    block<int> index;      // index[s]: where the s-th sorted value is in the input, where it was not in order
    bool make(int count, const double* values) {
        bool ordered = true;
        for (int i = 0; i < count && ordered; ++i)
            ordered = !std::isnan(values[i]) && (i == 0 || values[i - 1] <= values[i]);
        if (ordered) {
            v = values, n = count;
            return true;
        }
        const auto size = static_cast<std::size_t>(count);
        if (!index.take(size) || !own.take(size)) return false;
        n = 0;
        for (int i = 0; i < count; ++i)
            if (!std::isnan(values[i])) index[static_cast<std::size_t>(n++)] = i;
        std::sort(index.data(), index.data() + n, [values](int a, int b) { return values[a] < values[b]; });
        for (std::size_t s = 0; s < static_cast<std::size_t>(n); ++s) own[s] = values[index[s]];
        v = own.data();
        return true;
    }
    std::size_t input(int s) const {
        return static_cast<std::size_t>(index.size() == 0 ? s : index[static_cast<std::size_t>(s)]);
    }
    void clear() { own.take(0), index.take(0); }
};

// A run of a polygon's box's rows at a time: at most this many cells (at
// least one row).
constexpr std::size_t run_cells = std::size_t{1} << 24;

struct grid_work {
    sorted_axis cols, rows;
    block<unsigned char> flags;
    void clear() { cols.clear(), rows.clear(), flags.take(0); }
};

bool grid_by_boxes(grid_work& w, const polygons& set, int nx, const double* xs, int ny, const double* ys,
                   double* idx, members* held) {
    if (!w.cols.make(nx, xs) || !w.rows.make(ny, ys)) return false;
    const auto height = static_cast<std::size_t>(ny);
    for (int p = 0; p < set.n; ++p) {
        const box b = box_of(set.counts[p], set.vertices[p]);
        const double* sx = w.cols.v;
        const double* sy = w.rows.v;
        int c0 = 0, c1 = w.cols.n, r0 = 0, r1 = w.rows.n;
        if (!b.all) {
            c0 = static_cast<int>(std::lower_bound(sx, sx + w.cols.n, b.x_lo) - sx);
            c1 = static_cast<int>(std::upper_bound(sx, sx + w.cols.n, b.x_hi) - sx);
            r0 = static_cast<int>(std::lower_bound(sy, sy + w.rows.n, b.y_lo) - sy);
            r1 = static_cast<int>(std::lower_bound(sy, sy + w.rows.n, b.y_hi) - sy);
        }
        if (c0 >= c1 || r0 >= r1) continue;
        const int width = c1 - c0;
        const int run = static_cast<int>(std::max<std::size_t>(1, run_cells / static_cast<std::size_t>(width)));
        for (int j0 = r0; j0 < r1; j0 += run) {
            const int g = std::min(run, r1 - j0);
            if (!w.flags.take(static_cast<std::size_t>(g) * static_cast<std::size_t>(width))) return false;
            zonmask::grid(set.counts[p], set.vertices[p], width, sx + c0, g, sy + j0, w.flags.data());
            const unsigned char* f = w.flags.data();
            for (int q = 0; q < width; ++q) {
                const std::size_t column = w.cols.input(c0 + q) * height;
                for (int s = 0; s < g; ++s, ++f) {
                    if (*f == 0) continue;
                    const std::size_t cell = column + w.rows.input(j0 + s);
                    if (idx[cell] == 0) idx[cell] = p + 1;
                    if (held != nullptr) held->add(cell, p);
                }
            }
        }
    }
    if (held != nullptr) held->sort_from(0);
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
    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    for (std::size_t c = 0; c < cells; ++c) idx[c] = 0;
    grid_work w;
    const bool done = grid_by_boxes(w, set, nx, xs, ny, ys, idx, held);
    w.clear();
    if (done) return held == nullptr || !held->failed;
    if (held != nullptr) held->count = 0;
    return grid_by_definition(set, nx, xs, ny, ys, idx, held);
}

}  // namespace zonwhich

ZON_KERNEL void which_region(int n, const int* counts, const double* const* vertices, int k, const double* px,
                             const double* py, double* idx) {
    zonwhich::points({n, counts, vertices}, k, px, py, idx, nullptr);
}
