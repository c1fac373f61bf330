// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Points against one polygon through a grid of cells over its box. Why every
// answer is in_polygon's:
//
// in_polygon flips its flag for each edge j -> v that straddles the point's
// height y (y in [lo, hi), lo and hi the edge's lower and upper end; no
// straddle where either is NaN or they are equal) and whose crossing
// xi(y) = ((x_j - x_v) * (y - y_v)) / (y_j - y_v) + x_v has x < xi(y); the
// answer is the parity of the flips, taken in any order.
//
// Outside. A point of NaN x or y, or y below y_min or at or above y_max (the
// least and the greatest height that is not NaN), straddles no edge, or
// crosses none: it is outside.
//
// The grid. Bands are bins of y over [y_min, y_max] and columns bins of x
// over the finite x (binning.h); both binnings are monotonic, so a point in
// band c and an edge end in a band below c have end < y, and for columns
// of(x) < of(w) means x < w and of(x) > of(w) means x > w. Band c holds the
// y with Y_c <= y < Y_c+1, Y_c the least double the binning puts in band c
// or above (Y_0 = y_min, Y_B = y_max).
//
// (1) Bands. An edge whose two ends lie in bands above c has both above
// every y of band c and cannot straddle it; one whose two ends lie below c
// has both below, and cannot either. So band c keeps the edges with
// of(lo) <= c <= of(hi), and those with a NaN end (every band).
//
// (2) The edge's reach in a band. Where no coordinate passes 2^510 in
// magnitude, x_j - x_v, y - y_v and y_j - y_v are finite, and so are their
// product and quotient (|y - y_v| <= |y_j - y_v|), and each step of xi(y) is
// monotonic in y (a difference, a product and a quotient by fixed numbers, a
// sum, each rounded monotonically). So for every y of band c that the edge
// straddles, which lies in [ya, yb] = [max(lo, Y_c), min(hi, Y_c+1)], xi(y)
// lies between xi(ya) and xi(yb), computed by that same expression: in
// [xl, xh].
// (A level edge, which straddles nothing, takes its two ends' x.) Its
// columns in band c run from a = of(xl) to b = of(xh). For a point of
// column k > b, x > xh >= xi: the edge never counts (left, L). For k < a,
// x < xl <= xi: it counts exactly where it straddles (right, R). For
// a <= k <= b it is tested, in_polygon's test and expression on its own
// coordinates (T). An edge with a NaN coordinate is T in every column.
//
// (3) What the edges to a cell's right add. For a point of band c, an R edge
// counts [y >= lo] xor [y >= hi] (for a level edge the same comparison
// twice: 0, as it never straddles). [y >= lo] is 1 where of(lo) < c; where
// of(lo) = c it is the point's own comparison; of(hi) > c makes [y >= hi]
// 0, and of(hi) = c its comparison (an edge kept in band c has
// of(lo) <= c <= of(hi)). So the R edges of cell (c, k) add the parity of
// those with of(lo) < c (the cell's `odd`), and one comparison [y >= y_v]
// for every end v in band c of an R edge. Such an end is a vertex whose two
// edges are both kept in band c: where both are R its two comparisons
// cancel, and it is left exactly in the columns where one of its edges is R
// and the other is not, the columns [min(a_in, a_out), max(a_in, a_out)) of
// its edges in and out (R for k < a).
//
// So a point's answer is its cell's `odd`, xor its comparisons [y >= y_v],
// xor in_polygon's own test of each of its cell's T edges. Every cell's T
// edges come in runs of consecutive edges, tested as in_polygon tests them
// (two at a time in vectors whose lanes make its operations); an infinite x
// falls in the first or the last column, where the same holds. The points go
// in any order (a block's tile by tile): each answer is its own.
#include "cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "binning.h"
#include "block.h"
#include "doubles.h"

namespace zonmask {
namespace {

constexpr double most_magnitude = 0x1p510;
constexpr std::uint32_t odd_bit = 0x80000000u;
constexpr std::size_t most_items = 0x7fffffff;
constexpr int block_points = 1 << 16;

// A cell's items: a header (its heights and its runs), its heights, its runs.
inline std::uint64_t pair_of(std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint64_t>(low) | static_cast<std::uint64_t>(high) << 32;
}
inline std::uint32_t low_of(std::uint64_t item) { return static_cast<std::uint32_t>(item); }
inline std::uint32_t high_of(std::uint64_t item) { return static_cast<std::uint32_t>(item >> 32); }
inline std::uint64_t bits_of(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}
inline double double_of(std::uint64_t u) {
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// The least double in [lo, hi] that `bin` puts in bin c or above, where
// bin.of(lo) < c <= bin.of(hi).
double least_in(const binning& bin, double lo, double hi, int c) {
    std::uint64_t below = order_key(lo), at = order_key(hi);
    while (at - below > 1) {
        const std::uint64_t mid = below + (at - below) / 2;
        if (bin.of(of_order_key(mid)) >= c)
            at = mid;
        else
            below = mid;
    }
    return of_order_key(at);
}

inline double crossing(double xj, double yj, double xv, double yv, double y) {
    return ((xj - xv) * (y - yv)) / (yj - yv) + xv;  // in_polygon's own operations
}

// The least and the greatest x and y that are not NaN.
struct extent {
    double x_min = HUGE_VAL, x_max = -HUGE_VAL, y_min = HUGE_VAL, y_max = -HUGE_VAL;
};

struct grid_of_cells {
    int m = 0;
    int bands = 0, columns = 0;
    binning by, bx;
    double y_min = 0, y_max = 0;
    block<double> band_lo;        // Y_c, bands + 1 of them
    block<std::uint32_t> start;   // cell i's items from start[i] to start[i + 1] (odd_bit aside)
    block<std::uint64_t> items;
    std::size_t edges = 0;        // the T edges of all cells
    std::size_t cell(int c, int k) const {
        return static_cast<std::size_t>(c) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(k);
    }
    void clear() {
        band_lo.take(0), start.take(0), items.take(0);
        bands = columns = 0;
    }
};

// Walks every edge in every band that keeps it, in ring order, with its
// columns (a, b) there: visit(edge, band, a, b, finite). An edge's index is
// that of its end v (edge 0 closes the ring from the last vertex).
template <class Visit>
void each_edge_in_bands(const grid_of_cells& g, const double* vx, const double* vy, Visit&& visit) {
    const int m = g.m;
    for (int v = 0, j = m - 1; v < m; j = v++) {
        const double xj = vx[j], yj = vy[j], xv = vx[v], yv = vy[v];
        const bool finite = !std::isnan(xj) && !std::isnan(yj) && !std::isnan(xv) && !std::isnan(yv);
        int c0 = 0, c1 = g.bands - 1;
        if (!std::isnan(yj) && !std::isnan(yv)) c0 = g.by.of(std::min(yj, yv)), c1 = g.by.of(std::max(yj, yv));
        for (int c = c0; c <= c1; ++c) {
            int a = 0, b = g.columns - 1;
            if (finite) {
                double xl, xh;
                if (yj == yv) {
                    xl = std::min(xj, xv), xh = std::max(xj, xv);
                } else {
                    const double ya = std::max(std::min(yj, yv), g.band_lo[static_cast<std::size_t>(c)]);
                    const double yb = std::min(std::max(yj, yv), g.band_lo[static_cast<std::size_t>(c) + 1]);
                    const double xa = crossing(xj, yj, xv, yv, ya), xb = crossing(xj, yj, xv, yv, yb);
                    xl = std::min(xa, xb), xh = std::max(xa, xb);
                }
                a = g.bx.of(xl), b = g.bx.of(xh);
            }
            visit(v, c, a, b, finite);
        }
    }
}

// Each vertex's comparison in the columns where one of its edges is R and
// the other is not (from a_in and a_out, its edges' first columns in its
// band): visit(cell, height).
template <class Visit>
void each_vertex_height(const grid_of_cells& g, const double* vx, const double* vy, const block<int>& a_in,
                        const block<int>& a_out, Visit&& visit) {
    for (int v = 0; v < g.m; ++v) {
        if (std::isnan(vy[v]) || std::isnan(vx[v])) continue;
        const int c = g.by.of(vy[v]);
        const auto u = static_cast<std::size_t>(v);
        for (int k = std::min(a_in[u], a_out[u]); k < std::max(a_in[u], a_out[u]); ++k) visit(g.cell(c, k), vy[v]);
    }
}

// What making a grid needs for a while: each cell's last edge, count of
// heights, flips and next item, and each vertex's columns a in and out.
struct making {
    block<int> last, a_in, a_out;
    block<std::uint32_t> heights, next;
    block<unsigned char> flips;
    void clear() { last.take(0), a_in.take(0), a_out.take(0), heights.take(0), next.take(0), flips.take(0); }
};

// The grid of `bands` by `columns` cells: false where its items would pass
// `budget` or memory failed.
bool make_grid_with(int m, const double* vertices, const extent& box, int bands, int columns, std::size_t budget,
                    grid_of_cells& g, making& w) {
    const double* vx = vertices;
    const double* vy = vertices + m;
    g.clear();
    g.m = m, g.bands = bands, g.columns = columns;
    g.y_min = box.y_min, g.y_max = box.y_max;
    g.by = binning::over(g.y_min, g.y_max, bands);
    g.bx = binning::over(box.x_min, box.x_max, columns);
    const auto nb = static_cast<std::size_t>(bands);
    const std::size_t cells = nb * static_cast<std::size_t>(columns);
    if (!g.band_lo.take(nb + 1) || !g.start.take(cells + 1)) return false;
    g.band_lo[0] = g.y_min, g.band_lo[nb] = g.y_max;
    for (int c = 1; c < bands; ++c) g.band_lo[static_cast<std::size_t>(c)] = least_in(g.by, g.y_min, g.y_max, c);

    // Count: each cell's runs (in `start`, from its second entry on), with
    // the last edge each cell took; each vertex's columns a in and out.
    block<int>& last = w.last;
    block<int>& a_in = w.a_in;
    block<int>& a_out = w.a_out;
    block<std::uint32_t>& heights = w.heights;
    block<unsigned char>& flips = w.flips;
    if (!last.take(cells) || !a_in.take(static_cast<std::size_t>(m)) || !a_out.take(static_cast<std::size_t>(m)) ||
        !heights.take(cells) || !flips.take(cells))
        return false;
    last.fill(-2), heights.fill(0), flips.fill(0);
    std::uint32_t* runs = g.start.data();
    std::memset(runs, 0, (cells + 1) * sizeof *runs);
    a_in.fill(0), a_out.fill(0);
    std::size_t edges = 0;
    bool too_many = false;
    each_edge_in_bands(g, vx, vy, [&](int v, int c, int a, int b, bool finite) {
        const int j = v == 0 ? m - 1 : v - 1;
        if (finite) {
            if (c == g.by.of(vy[v])) a_in[static_cast<std::size_t>(v)] = a;
            if (c == g.by.of(vy[j])) a_out[static_cast<std::size_t>(j)] = a;
            if (g.by.of(std::min(vy[v], vy[j])) < c) flips[g.cell(c, a)] ^= 1;
        }
        edges += static_cast<std::size_t>(b - a + 1);
        for (int k = a; k <= b; ++k) {
            const std::size_t i = g.cell(c, k);
            if (last[i] != v - 1) too_many |= ++runs[i] == 0xffffffffu;
            last[i] = v;
        }
    });
    each_vertex_height(g, vx, vy, a_in, a_out,
                       [&](std::size_t i, double) { too_many |= ++heights[i] == 0xffffffffu; });
    // Where each cell's items start, its `odd` in the top bit.
    std::size_t total = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t n = runs[i] + heights[i];
        runs[i] = static_cast<std::uint32_t>(total);
        total += n == 0 ? 0 : n + 1;
        too_many |= total > std::min(budget, most_items);
    }
    if (too_many) return false;
    runs[cells] = static_cast<std::uint32_t>(total);
    if (!g.items.take(total)) return false;
    g.edges = edges;

    // Fill: the headers, then the heights, then the runs, each cell's in ring order.
    block<std::uint32_t>& next = w.next;
    if (!next.take(cells)) return false;
    for (std::size_t i = 0; i < cells; ++i) {
        const std::uint32_t at = g.start[i], n = g.start[i + 1] - at;
        if (n == 0) {
            next[i] = at;
            continue;
        }
        g.items[at] = pair_of(heights[i], n - 1 - heights[i]);
        next[i] = at + 1;
    }
    each_vertex_height(g, vx, vy, a_in, a_out, [&](std::size_t i, double y) { g.items[next[i]++] = bits_of(y); });
    last.fill(-2);
    each_edge_in_bands(g, vx, vy, [&](int v, int c, int a, int b, bool) {
        for (int k = a; k <= b; ++k) {
            const std::size_t i = g.cell(c, k);
            if (last[i] == v - 1)
                g.items[next[i] - 1] += std::uint64_t{1} << 32;
            else
                g.items[next[i]++] = pair_of(static_cast<std::uint32_t>(v), 1);
            last[i] = v;
        }
    });
    // Each cell's `odd`: the parity of the flips at its right, in its band.
    for (int c = 0; c < bands; ++c) {
        unsigned char odd = 0;
        for (int k = columns - 1; k >= 0; --k) {
            const std::size_t i = g.cell(c, k);
            if (odd) g.start[i] |= odd_bit;
            odd ^= flips[i];
        }
    }
    return true;
}

bool make_grid(int m, const double* vertices, const extent& box, int bands, int columns, std::size_t budget,
               grid_of_cells& g) {
    making w;
    const bool made = make_grid_with(m, vertices, box, bands, columns, budget, g, w);
    w.clear();
    return made;
}

// in_polygon's test and expression for the edge j -> v, without a branch:
// the crossing is computed whether or not the edge straddles (a level edge's
// is then no number: the hosts run with exceptions masked), and counts only where
// it does.
inline int crosses(const double* vx, const double* vy, int j, int v, double x, double y) {
    const bool straddles = (y >= vy[v] && vy[j] > y) || (y >= vy[j] && vy[v] > y);
    return straddles & (x < crossing(vx[j], vy[j], vx[v], vy[v], y));
}

// A point of cell i against its items.
inline int inside_cell(const grid_of_cells& g, const double* vx, const double* vy, std::size_t i, double x,
                       double y) {
    const std::uint32_t s = g.start[i];
    int inside = (s & odd_bit) != 0;
    const std::uint32_t at = s & ~odd_bit, end = g.start[i + 1] & ~odd_bit;
    if (at == end) return inside;
    const std::uint64_t* item = &g.items[at];
    const std::uint32_t n_heights = low_of(item[0]), n_runs = high_of(item[0]);
    ++item;
    for (std::uint32_t h = 0; h < n_heights; ++h) inside ^= y >= double_of(item[h]);
    item += n_heights;
    const int m = g.m;
    const two x2 = {x, x}, y2 = {y, y};
    two_masks count = {0, 0};
    for (std::uint32_t r = 0; r < n_runs; ++r) {
        int v = static_cast<int>(low_of(item[r]));
        const int stop = v + static_cast<int>(high_of(item[r]));
        if (v == 0) inside ^= crosses(vx, vy, m - 1, 0, x, y), ++v;  // the edge that closes the ring
        for (; v + 1 < stop; v += 2) {  // the edges v - 1 -> v and v -> v + 1
            const two xj = load2(vx + v - 1), xv = load2(vx + v), yj = load2(vy + v - 1), yv = load2(vy + v);
            const two_masks straddles = ((y2 >= yv) & (yj > y2)) | ((y2 >= yj) & (yv > y2));
            const two xi = ((xj - xv) * (y2 - yv)) / (yj - yv) + xv;
            count -= straddles & (x2 < xi);
        }
        if (v < stop) inside ^= crosses(vx, vy, v - 1, v, x, y);
    }
    return inside ^ static_cast<int>((count[0] + count[1]) & 1);
}

// The grid chosen for m vertices and k points: about cells_per_vertex cells a
// vertex (and no more than the points, but 1024), square in the box; fewer,
// by fours, where its items would pass the budget (items_per_vertex a vertex
// and items_slack more, items_at_most in all). At most most_cells: past them
// the cells' starts (4 bytes a cell) leave the cache, and a point's look-up
// costs more than the edges fewer cells would add (a coast of 1e6 vertices:
// 18 to 22 ns a point at 2^20 cells, 30 at 4e6).
constexpr int cells_per_vertex = 4;
constexpr int most_cells = 1 << 20;
constexpr std::size_t items_per_vertex = 64;
constexpr std::size_t items_slack = std::size_t{1} << 20;
constexpr std::size_t items_at_most = std::size_t{1} << 25;

bool plan(int m, const double* vertices, int k, int bands, int columns, grid_of_cells& g) {
    const double* vx = vertices;
    const double* vy = vertices + m;
    extent box;
    for (int v = 0; v < m; ++v) {
        const double x = vx[v], y = vy[v];
        if (std::fabs(x) > most_magnitude || std::fabs(y) > most_magnitude) return false;  // also infinities
        if (!std::isnan(x)) box.x_min = std::min(box.x_min, x), box.x_max = std::max(box.x_max, x);
        if (!std::isnan(y)) box.y_min = std::min(box.y_min, y), box.y_max = std::max(box.y_max, y);
    }
    if (!(box.y_min < box.y_max) || !(box.x_min <= box.x_max)) return false;
    if (bands > 0 && columns > 0) return make_grid(m, vertices, box, bands, columns, most_items, g);
    const double cells = std::min({double(cells_per_vertex) * m, std::max(double(k), 1024.0), double(most_cells)});
    // Square cells: columns / bands as the box's width to its height (both
    // halved, so that neither overflows).
    const double w = box.x_max * 0.5 - box.x_min * 0.5, h = box.y_max * 0.5 - box.y_min * 0.5;
    const double aspect = w > 0 ? std::min(std::max(w / h, 1.0 / 4096), 4096.0) : 1.0 / 4096;
    const std::size_t budget = std::min(items_per_vertex * static_cast<std::size_t>(m) + items_slack, items_at_most);
    for (double n = cells; n >= 1; n /= 4) {
        const int nb = std::max(1, static_cast<int>(std::min(std::sqrt(n / aspect), n)));
        const int nc = std::max(1, static_cast<int>(n / nb));
        if (make_grid(m, vertices, box, nb, nc, budget, g)) return true;
        if (g.band_lo.size() == 0) break;  // its first memory failed, not the budget
    }
    g.clear();
    return false;
}

}  // namespace

bool points_by_cells(int count, const double* vertices, int k, const double* px, const double* py,
                     unsigned char* out, int bands, int columns) {
    grid_of_cells g;
    if (count < 3 || !plan(count, vertices, k, bands, columns, g)) return false;
    const double* vx = vertices;
    const double* vy = vertices + count;
    // The points a block at a time, each block's in tiles of T by T cells,
    // tile after tile, so that a tile's items and the vertices they name
    // serve all the block's points in it while they are in the cache (read
    // at random otherwise). The block's cells and its order are all the
    // memory the points take. T: about a quarter as many tiles as points.
    const int most = std::min(k, block_points);
    const double cells = double(g.bands) * g.columns;
    const int t = std::max(1, static_cast<int>(std::ceil(std::sqrt(cells / std::max(1.0, most / 4.0)))));
    const int tiles_across = (g.columns + t - 1) / t;
    const auto tiles = static_cast<std::size_t>((g.bands + t - 1) / t) * static_cast<std::size_t>(tiles_across);
    block<std::uint32_t> cell_of(static_cast<std::size_t>(most)), order(static_cast<std::size_t>(most));
    block<std::uint32_t> tile_of(static_cast<std::size_t>(most));
    block<int> at(tiles + 1);
    if (!cell_of.ok() || !order.ok() || !at.ok() || !tile_of.ok()) {
        cell_of.take(0), order.take(0), at.take(0), tile_of.take(0);
        g.clear();
        return false;
    }
    constexpr std::uint32_t outside = 0xffffffffu;
    for (int b0 = 0; b0 < k; b0 += most) {
        const int n = std::min(most, k - b0);
        const double* bx = px + b0;
        const double* by = py + b0;
        for (std::size_t c = 0; c <= tiles; ++c) at[c] = 0;
        for (int i = 0; i < n; ++i) {
            const double x = bx[i], y = by[i];
            std::uint32_t cell = outside, tile = 0;
            if (y >= g.y_min && y < g.y_max && !std::isnan(x)) {
                const int c = g.by.of(y), col = g.bx.of(x);
                cell = static_cast<std::uint32_t>(g.cell(c, col));
                tile = static_cast<std::uint32_t>((c / t) * tiles_across + col / t);
                ++at[tile + 1];
            }
            cell_of[static_cast<std::size_t>(i)] = cell;
            tile_of[static_cast<std::size_t>(i)] = tile;
        }
        for (std::size_t c = 0; c < tiles; ++c) at[c + 1] += at[c];
        const int placed = at[tiles];
        for (int i = 0; i < n; ++i) {
            if (cell_of[static_cast<std::size_t>(i)] == outside) {
                out[b0 + i] = 0;
                continue;
            }
            order[static_cast<std::size_t>(at[tile_of[static_cast<std::size_t>(i)]]++)] = static_cast<std::uint32_t>(i);
        }
        for (int s = 0; s < placed; ++s) {
            // Ahead of the point tested: the cell of a later one, and the
            // items of a nearer one, so that their loads overlap.
            if (s + 16 < placed) __builtin_prefetch(&g.start[cell_of[order[static_cast<std::size_t>(s) + 16]]]);
            if (s + 8 < placed) {
                const std::uint32_t c = cell_of[order[static_cast<std::size_t>(s) + 8]];
                const std::uint32_t a = g.start[c] & ~odd_bit;
                if (a != (g.start[c + 1] & ~odd_bit)) {
                    __builtin_prefetch(&g.items[a]);
                    __builtin_prefetch(&g.items[a] + 8);
                }
            }
            if (s + 4 < placed) {
                const std::uint32_t c = cell_of[order[static_cast<std::size_t>(s) + 4]];
                const std::uint32_t a = g.start[c] & ~odd_bit, e = g.start[c + 1] & ~odd_bit;
                if (a != e) {
                    const std::uint64_t* item = &g.items[a];
                    const std::uint32_t skip = low_of(item[0]) + 1;
                    for (std::uint32_t r = skip; r < std::min(e - a, skip + 12); ++r) {
                        const std::uint32_t v = low_of(item[r]);
                        __builtin_prefetch(vx + v);
                        __builtin_prefetch(vy + v);
                    }
                }
            }
            const std::uint32_t i = order[static_cast<std::size_t>(s)];
            out[b0 + static_cast<int>(i)] =
                static_cast<unsigned char>(inside_cell(g, vx, vy, cell_of[i], bx[i], by[i]));
        }
    }
    tile_of.take(0);
    cell_of.take(0), order.take(0), at.take(0);
    g.clear();
    return true;
}

cells_report describe_cells(int count, const double* vertices, int k) {
    grid_of_cells g;
    if (count < 3 || !plan(count, vertices, k, 0, 0, g)) return {0, 0, 0, 0, 0};
    const cells_report r{g.bands, g.columns, g.items.size(), g.edges,
                         8 * g.items.size() + 4 * g.start.size() + 8 * g.band_lo.size()};
    g.clear();
    return r;
}

}  // namespace zonmask
