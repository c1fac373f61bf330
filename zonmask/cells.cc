// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Points against many polygons through one index of cells over them. Why
// every answer is in_polygon's:
//
// in_polygon flips its flag for each edge j -> v that straddles the point's
// height y (y in [lo, hi), lo and hi the edge's lower and upper end; no
// straddle where either is NaN or they are equal) and whose crossing
// xi(y) = ((x_j - x_v) * (y - y_v)) / (y_j - y_v) + x_v has x < xi(y); the
// answer is the parity of the flips, taken in any order, and each polygon's
// is its own: the index answers for every polygon apart, and takes the first
// (or every) polygon whose answer is 1.
//
// Edges that never count. A level edge or one with a NaN height never
// straddles; one with a NaN x has xi NaN, and x < NaN is false. Such an
// edge is never kept. (Its ends are still vertices of the edges beside
// them: see (3).)
//
// Outside. A point of NaN x or y, or y below y_min or at or above y_max (the
// least and the greatest height that is not NaN, over every polygon
// indexed), straddles no edge or crosses none: it is outside every polygon.
// So is one whose x lies past x_right, the greatest x of a vertex widened by
// the bound (4) (where no coordinate passes 2^500): every crossing lies at or
// below it. And where each run of whole vertices between broken ones (a
// vertex is broken where its x or y is NaN) begins and ends at the same
// height, in every polygon, a point left of x_left (the least x, widened
// alike) is crossed by every whole straddling edge, and their number is even
// at every y: a run's edges change the side of y (at or below, above) once
// per straddling edge, and a run that begins and ends at the same height
// ends on the side it began on (with no broken vertex the whole ring is one
// closed run). So the parity is 0: outside.
//
// A grid. Its bands are bins of y and its columns bins of x (binning.h),
// over a region: y_lo <= y < y_hi and x_lo <= x < x_hi, the whole box at the
// top (y_lo = y_min, y_hi = y_max, x unbounded), a cell of the grid above
// it below. band(y) is -1 below the region, `bands` at or above it, and the
// bin of y inside; column(x) likewise. The bins may span less than the
// region (what the points or the cell's edges span): a value beyond falls
// in the first or the last bin. Both are monotonic, so band(a) < band(b)
// means a < b, and column(x) < column(w) means x < w, column(x) > column(w)
// means x > w; nothing below asks more of them. Band c holds the y with
// Y_c <= y < Y_c+1, Y_c the least double of band c or above (Y_0 = y_lo,
// Y_bands = y_hi).
//
// A grid is given parts: for each polygon p, the edges of p that may count
// for its points (the whole polygon at the top; below, the edges its cell
// tests), a parity `odd` and heights h, each a comparison [y >= h], that
// the cell above adds for p (none at the top). p's answer for a point of the
// grid is odd, xor its comparisons, xor the parity of its edges that count.
//
// (1) Bands. An edge whose two ends lie in bands above c has both above
// every y of band c and cannot straddle it; one whose two ends lie below c
// has both below, and cannot either. So band c keeps the edges with
// band(lo) <= c <= band(hi).
//
// (2) The edge's reach in a band. Where no coordinate passes 2^510 in
// magnitude, x_j - x_v, y - y_v and y_j - y_v are finite, and so are their
// product and quotient (|y - y_v| <= |y_j - y_v|), and each step of xi(y) is
// monotonic in y (a difference, a product and a quotient by fixed numbers, a
// sum, each rounded monotonically). So for every y of band c that the edge
// straddles, which lies in [ya, yb] = [max(lo, Y_c), min(hi, Y_c+1)], xi(y)
// lies between xi(ya) and xi(yb), computed by that same expression: in
// [xl, xh]. (At y = y_v the expression is x_v itself: (x_j - x_v) * 0 is
// 0, over y_j - y_v 0, plus x_v x_v, a zero's sign aside; and two bands
// share the crossing at their limit.) With a = column(xl) and b = column(xh):
// for a point of column
// k > b, x > xh >= xi: the edge never counts (left, L). For k < a,
// x < xl <= xi: it counts exactly where it straddles (right, R). For
// a <= k <= b it is tested, in_polygon's test and expression on its own
// coordinates (T). r = min(max(a, 0), columns) columns see it R.
//
// (3) What the edges to a cell's right add. For a point of band c, an R edge
// counts [y >= lo] xor [y >= hi]. [y >= lo] is 1 where band(lo) < c; where
// band(lo) = c it is the point's own comparison; band(hi) > c makes
// [y >= hi] 0, and band(hi) = c its comparison (an edge kept in band c has
// band(lo) <= c <= band(hi)). So the R edges of p in cell (c, k) add the
// parity of those with band(lo) < c (a flip at column r: it counts for the
// columns k < r), and one comparison [y >= y_v] for every end v in band c of
// an R edge. A vertex v in band c ends the edge into it and the edge out of
// it; with r_in and r_out their r in band c (0 for an edge that is not p's
// part here: it is never R in this grid), its comparison is made r_in times
// plus r_out times in column k, that is once in the columns
// [min(r_in, r_out), max(r_in, r_out)), cancelling where both edges are R.
// Two such ranges of one height are one: [0, a) and [0, b) make
// [min(a, b), max(a, b)), as a ring's first and last vertex about its NaN
// row do. A level edge never counts, so any r will do for it: it takes the
// r of the edge before it, and its ends' comparisons cancel. An inherited
// height h adds, in the bands above band(h), 1; in band(h), its comparison
// in every column; below, nothing.
//
// So a point's answer for p is its cell's parity for p, xor its comparisons,
// xor in_polygon's own test of each of the cell's T edges of p. Those three
// are what the cell keeps of p: together they are a part of p's for a grid
// in the cell, whose answers are then, by the same argument, the cell's.
// Every cell's T edges come in runs of consecutive edges, tested as
// in_polygon tests them (two at a time in vectors whose lanes make its
// operations); an infinite x falls in the first or the last column, where
// the same holds. The points go in any order (a block's tile by tile): each
// answer is its own.
//
// (4) How far a crossing rounds past its edge's ends. Where every coordinate
// of the edge's ends is at most 2^500 in magnitude, a crossing xi(y) at any y
// between y_v and y_j lies within [min(x_v, x_j) - e, max(x_v, x_j) + e],
// e = 2^-50 (|x_v| + |x_j|) + 2^-1072 / |dy| + 2^-1074. With u = 2^-53:
// dx = fl(x_j - x_v) is within u |x_j - x_v| of the difference; as y lies
// between y_v and y_j, |fl(y - y_v)| <= |fl(y_j - y_v)| = |dy| (rounding
// never reverses an order), with the same sign or 0, so the quotient q has
// dx's sign (or is 0) and |q| <= |dx| (1 + u)^2 plus what underflow loses,
// at most 2^-1075 in the product (then divided by |dy|) and 2^-1075 in the
// quotient; no value passes 2^1003, so nothing overflows. x_v + q then lies
// between x_v and x_j but for 3u |x_j - x_v| + 2^-1074 / |dy| + 2^-1075, and
// the last rounding adds at most u times its magnitude. widening() is
// 2^-40 (|x_v| + |x_j|) + 2^-1040 / |dy| + 2^-1040, past e, its own
// rounding included; for |dy| >= 2^-500 it is at most 2^-40 (|x_v| + |x_j|)
// + 2^-539. The box widens its least and greatest x by widening() of those
// two and the least |dy| of an edge kept. And an edge within one band whose
// columns of min(x_v, x_j) - e' and max(x_v, x_j) + e' (e' that last bound)
// are one column has every crossing in that column: its reach's columns
// there, by monotonicity, without computing one.
#include "cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "doubles.h"

namespace zonmask {

namespace {

constexpr double most_magnitude = 0x1p510;
constexpr double most_boxed = 0x1p500;

// A cell's word: whole_bit and a polygon where that polygon holds every
// point of the cell and no other polygon any (empty_word: none holds any);
// otherwise where its items start. Its items: an entry per polygon, in order
// of polygon (a header, its heights, its runs), or a grid's header.
constexpr std::uint32_t whole_bit = 0x80000000u;
constexpr std::uint32_t nobody = 0x7fffffffu;
constexpr std::uint32_t empty_word = whole_bit | nobody;
constexpr std::size_t most_items = 0x7fffffff;

// An entry's header: the polygon (31 bits), its odd (1), its heights (15)
// and runs (16), the last entry of the cell (1); where the heights or runs
// do not fit, the next item holds both counts in full. A grid's header has
// the polygon field `nobody`, and the grid's first word above; then its
// two binnings and their counts.
constexpr std::uint32_t most_short_heights = 0x7fff, most_short_runs = 0xffff;
constexpr int grid_items = 10;

inline std::uint64_t pair_of(std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint64_t>(low) | static_cast<std::uint64_t>(high) << 32;
}
inline std::uint32_t low_of(std::uint64_t item) { return static_cast<std::uint32_t>(item); }
inline std::uint32_t high_of(std::uint64_t item) { return static_cast<std::uint32_t>(item >> 32); }

// An entry's header at `item` and its counts of heights and runs (in the
// item after it where either is too many for the header), `item` moved
// past them to the entry's first height.
struct entry_head {
    std::uint64_t header;
    std::uint32_t nh, nr;
};
inline entry_head read_head(const std::uint64_t*& item) {
    const std::uint64_t header = *item++;
    std::uint32_t nh = static_cast<std::uint32_t>(header >> 32) & most_short_heights;
    std::uint32_t nr = static_cast<std::uint32_t>(header >> 47) & most_short_runs;
    if (nh == most_short_heights || nr == most_short_runs) nh = low_of(*item), nr = high_of(*item), ++item;
    return {header, nh, nr};
}

// The edges and heights a point of the leaf whose entries start at `item`
// tests.
inline std::size_t leaf_cost_at(const std::uint64_t* item) {
    std::size_t cost = 0;
    for (;;) {
        const entry_head h = read_head(item);
        cost += h.nh;
        item += h.nh;
        for (std::uint32_t r = 0; r < h.nr; ++r) cost += high_of(item[r]);
        item += h.nr;
        if (h.header >> 63) return cost;
    }
}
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

// The least double in [lo, hi] that `of` puts at c or above, where of(lo) < c
// <= of(hi), of monotonic: found from `guess` (any double; one near it is
// found in a few steps) by doubling steps, then halving them.
template <class Of>
double least_in(Of&& of, double lo, double hi, int c, double guess) {
    std::uint64_t below = order_key(lo), at = order_key(hi);
    if (guess > lo && guess < hi) {  // false for a NaN guess
        const std::uint64_t g = order_key(guess);
        std::uint64_t step = 1;
        if (of(guess) >= c) {
            at = g;
            while (at - below > step) {
                if (of(of_order_key(at - step)) < c) {
                    below = at - step;
                    break;
                }
                at -= step, step *= 2;
            }
        } else {
            below = g;
            while (at - below > step) {
                if (of(of_order_key(below + step)) >= c) {
                    at = below + step;
                    break;
                }
                below += step, step *= 2;
            }
        }
    }
    while (at - below > 1) {
        const std::uint64_t mid = below + (at - below) / 2;
        if (of(of_order_key(mid)) >= c)
            at = mid;
        else
            below = mid;
    }
    return of_order_key(at);
}

// Where a binning of `count` bins over [lo, hi] would begin bin c, about.
inline double about(double lo, double hi, int c, int count) {
    return lo + (hi * 0.5 - lo * 0.5) * (2.0 * c / count);
}

inline two abs2(two v) {
    const two_masks magnitude = {0x7fffffffffffffff, 0x7fffffffffffffff};
    two_masks bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= magnitude;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
inline two min2(two a, two b) { return b < a ? b : a; }  // std::min's lane by lane
inline two max2(two a, two b) { return a < b ? b : a; }  // std::max's

inline double crossing(double xj, double yj, double xv, double yv, double y) {
    return ((xj - xv) * (y - yv)) / (yj - yv) + xv;  // in_polygon's own operations
}

inline bool never_counts(const double* vx, const double* vy, int j, int v) {
    // Without a branch: level edges are common in real maps, and come in no
    // order a branch could foresee.
    const bool apart = (vy[v] < vy[j]) | (vy[v] > vy[j]);  // false where equal or either is NaN
    const bool xs = (vx[v] == vx[v]) & (vx[j] == vx[j]);   // false where either is NaN
    return !(apart & xs);
}

// Heights are comparisons [y >= h], taken by their parity: two equal ones
// cancel. The n heights at h sorted, those left first; their count.
std::size_t cancel_pairs(double* h, std::size_t n) {
    std::sort(h, h + n);
    std::size_t left = 0;
    for (std::size_t i = 0; i < n;) {
        if (i + 1 < n && h[i] == h[i + 1]) {
            i += 2;
            continue;
        }
        h[left++] = h[i++];
    }
    return left;
}

// Edges v .. v + n - 1 of a polygon: edge v goes from vertex v - 1 (the last
// one for v = 0) to vertex v.
struct run {
    std::uint32_t v, n;
};

// A polygon's part for a grid (the argument above): its parity, its heights
// and its edges.
struct part {
    int p;
    bool odd;
    const double* heights;
    std::size_t nh;
    const run* runs;
    std::size_t nr;
};

struct geometry {
    binning by, bx;
    int bands = 1, columns = 1;
    double y_lo = 0, y_hi = 0, x_lo = -HUGE_VAL, x_hi = HUGE_VAL;
    int band(double y) const { return y < y_lo ? -1 : y >= y_hi ? bands : by.of(y); }
    int column(double x) const { return x < x_lo ? -1 : x >= x_hi ? columns : bx.of(x); }
    // Two at a time, each lane band()'s or column()'s own operations.
    void band2(two y, int* out) const { of2(by, y, y_lo, y_hi, bands, out); }
    void column2(two x, int* out) const { of2(bx, x, x_lo, x_hi, columns, out); }
    static void of2(const binning& b, two v, double lo, double hi, int n, int* out) {
        const two t = (v * 0.5 - two{b.lo, b.lo} * 0.5) * b.pre * b.pre2 * b.scale;
        for (int u = 0; u < 2; ++u) {
            const double tu = t[u];
            const int bin = !(tu > 0) ? 0 : tu >= b.count ? b.count - 1 : static_cast<int>(tu);
            out[u] = v[u] < lo ? -1 : v[u] >= hi ? n : bin;
        }
    }
    std::size_t cell(int c, int k) const {
        return static_cast<std::size_t>(c) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(k);
    }
    std::size_t cells() const { return static_cast<std::size_t>(bands) * static_cast<std::size_t>(columns); }
};

// What a grid's parts say of its cells: a run of T edges, a height or an
// odd parity of a polygon in a cell (the kind in the cell's top two bits).
constexpr std::uint32_t edges_kind = 0, height_kind = 1u << 30, odd_kind = 2u << 30, kind_bits = 3u << 30;
struct event {
    std::uint32_t cell;
    std::uint32_t p;
    std::uint64_t what;  // a run (v, n) or a height's bits
};

// The binnings of a grid's header.
void put_binning(std::uint64_t* at, const binning& b) {
    at[0] = bits_of(b.lo), at[1] = bits_of(b.scale), at[2] = bits_of(b.pre), at[3] = bits_of(b.pre2);
}
binning binning_at(const std::uint64_t* at, int count) {
    binning b;
    b.lo = double_of(at[0]), b.scale = double_of(at[1]), b.pre = double_of(at[2]), b.pre2 = double_of(at[3]);
    b.count = count;
    return b;
}

// Cells made into grids of their own: at most this deep, of at least
// `fewest` cells and at most `most_child` (about `child_per_cost` a unit of
// cost, square), where a point of the cell would test more than `dense`
// edges and heights, and the points expected in it pay for the making:
// `paying` times the cost in points-times-cost saved. The counts only steer
// the speed, never an answer.
constexpr int most_depth = 6;
constexpr double points_per_tile = 1024, cell_by_cell = 1 << 16;
constexpr double small_index_bytes = 256 * 1024, large_index_bytes = 32 << 20;
constexpr int small_block = 1 << 16;
constexpr double few_tests = 2;
constexpr std::uint32_t chunk_edges = 1024;
constexpr double fewest_child = 4, most_child = 1 << 20, child_per_cost = 1.0;
constexpr std::size_t dense = 12;
constexpr double paying = 8000;

// The last run of T edges made in a cell: its event, and the edge that would
// go on with it.
struct recent_run {
    std::uint32_t cell, next, p;
    std::size_t at;
};

// How a grid's events go: kept as made, counted by cell, or put in place.
enum { collect, count, place };
// Events kept as made at most this many an edge or height of the parts (and
// 2^16 more); past them they are made twice instead.
constexpr std::size_t events_kept_per_edge = 8;

// A point of the sample that shows where a call's points lie, and its cell.
struct sampled {
    std::uint32_t cell;
    double x, y;
};
// A grid's sample is thin below this many points: its cells expect as many
// points each.
constexpr std::size_t fewest_samples = 64;

// A grid's working memory, one a depth, used again by the grids at its depth.
struct grid_work {
    block<double> band_lo;
    pile<event> events;
    block<event> sorted;
    block<std::uint32_t> start;
    block<unsigned char> flip_at;  // each band's toggles at r = 1 .. columns
    block<int> flip_lo, flip_hi;   // each band's least and greatest r toggled (lo past columns: none)
    pile<int> flipped;             // the bands a part toggles
    block<unsigned char> toggles;
    block<int> band_at, low_at, high_at, shown_at;  // a chunk of a run's vertices and edges
    block<unsigned char> kind_at;
    pile<part> parts;          // the parts of a cell's grid
    pile<double> heights;
    pile<run> runs;
    recent_run recent[256];  // the last edge event of a cell (cell & 255)
    double content[4];  // the x and y span of a leaf's parts, made a grid's (parts_of)
    pile<sampled> samples;  // the sample's points in a grid made at this depth
    int mode = collect;
    std::size_t made = 0;       // the events counted or placed
    std::size_t most_kept = 0;  // the most events kept as made
    void clear() {
        band_lo.take(0), events.clear(), sorted.take(0), start.take(0), toggles.take(0);
        flip_at.take(0), flip_lo.take(0), flip_hi.take(0), flipped.clear(), samples.clear();
        band_at.take(0), low_at.take(0), high_at.take(0), shown_at.take(0), kind_at.take(0);
        parts.clear(), heights.clear(), runs.clear();
    }
};

struct builder {
    const polygons& set;
    pile<std::uint32_t>& words;
    pile<std::uint64_t>& items;
    std::size_t budget;        // items at most
    std::size_t refine_until;  // no more grids are made once this many items are taken
    int refine;
    double box_x_lo, box_x_hi;  // the box's x, for the regions of the outer columns
    bool boxed;                 // no coordinate passes 2^500
    grid_work work[most_depth + 1];
    std::size_t grids = 0, edges = 0, most_cost = 0;
    int depth = 0;
    bool over_budget = false;  // false: a failure was memory's

    void clear() {
        for (grid_work& w : work) w.clear();
    }

    // ----- a part's events -----
    struct part_walk {
        const geometry& g;
        const double* Y;
        grid_work& w;
        int p;
        const double* vx;
        const double* vy;
        bool failed = false;
        // A T edge v of the cell: the run of the cell's last edge event goes
        // on where that was v - 1 of this part.
        void edge_in(std::size_t cell, std::uint32_t v) {
            recent_run& r = w.recent[cell & 255];
            if (r.cell == cell && r.next == v && r.p == static_cast<std::uint32_t>(p)) {
                if (w.mode == collect)
                    w.events[r.at].what += std::uint64_t{1} << 32;
                else if (w.mode == place)
                    w.sorted[r.at].what += std::uint64_t{1} << 32;
                ++r.next;
                return;
            }
            r = {static_cast<std::uint32_t>(cell), v + 1, static_cast<std::uint32_t>(p),
                 emit(static_cast<std::uint32_t>(cell), pair_of(v, 1))};
        }
        // An event of the cell (its kind in its top bits): kept, counted or
        // put in its place; where it went.
        std::size_t emit(std::uint32_t cell_kind, std::uint64_t what) {
            const std::uint32_t cell = cell_kind & ~kind_bits;
            switch (w.mode) {
                case collect:
                    failed |= !w.events.push({cell_kind, static_cast<std::uint32_t>(p), what});
                    return w.events.size() - 1;
                case count:
                    ++w.start[cell + 1], ++w.made;
                    return 0;
                default: {
                    const std::size_t at = w.start[cell]++;
                    w.sorted[at] = {cell_kind, static_cast<std::uint32_t>(p), what};
                    ++w.made;
                    return at;
                }
            }
        }
        // An R edge, its lower end below band c, counts in the columns k < r:
        // toggled at (c, r), each band's toggles between its least and
        // greatest r.
        void flip(int c, int r) {
            const auto b = static_cast<std::size_t>(c);
            w.flip_at[b * static_cast<std::size_t>(g.columns + 1) + static_cast<std::size_t>(r)] ^= 1;
            int& lo = w.flip_lo[b];
            if (lo > g.columns) w.flipped.push(c);  // the band's first flip of the part
            lo = std::min(lo, r), w.flip_hi[b] = std::max(w.flip_hi[b], r);
        }
        void height_in(std::size_t cell, double h) { emit(static_cast<std::uint32_t>(cell) | height_kind, bits_of(h)); }
        // Vertex v (of band c) its comparison in the columns between its
        // edges' r.
        void vertex(int v, int c, int r_in, int r_out) { range(vy[v], c, r_in, r_out); }
        void range(double h, int c, int a, int b) {
            if (a == b || c < 0 || c >= g.bands) return;
            for (int k = std::min(a, b); k < std::max(a, b); ++k) height_in(g.cell(c, k), h);
        }
        // Half a vertex's: its comparison in the columns [0, r), kept until
        // another half at its height makes one range of both.
        bool pending = false;
        double pending_h = 0;
        int pending_c = 0, pending_r = 0;
        void half(int v, int c, int r) {
            const double h = vy[v];
            if (pending && pending_h == h) {
                pending = false;
                range(h, c, pending_r, r);
                return;
            }
            flush();
            pending = true, pending_h = h, pending_c = c, pending_r = r;
        }
        void flush() {
            if (pending) range(pending_h, pending_c, 0, pending_r);
            pending = false;
        }
        // Edge j -> v, of ends in bands bj and bv: its T columns, its flips,
        // and its r in the bands of its ends (0 where an end lies in no band
        // of the grid). Its crossing at y_v is x_v itself, and at a band's
        // upper limit the next band's at its lower one.
        void edge(int j, int v, int bj, int bv, int& r_j, int& r_v) {
            r_j = r_v = 0;
            const double xj = vx[j], yj = vy[j], xv = vx[v], yv = vy[v];
            const bool v_low = yv < yj;
            const int bl = std::min(bj, bv), bh = std::max(bj, bv);
            const int c0 = std::max(bl, 0), c1 = std::min(bh, g.bands - 1);
            const double x_at_j = crossing(xj, yj, xv, yv, yj);
            double x_low = bl >= 0 ? (v_low ? xv : x_at_j) : crossing(xj, yj, xv, yv, Y[0]);
            for (int c = c0; c <= c1; ++c) {
                const double x_high = c == bh ? (v_low ? x_at_j : xv) : crossing(xj, yj, xv, yv, Y[c + 1]);
                const int a = g.column(std::min(x_low, x_high)), b = g.column(std::max(x_low, x_high));
                const int r = std::min(std::max(a, 0), g.columns);
                const int k1 = std::min(b, g.columns - 1);
                for (int k = std::max(a, 0); k <= k1; ++k) edge_in(g.cell(c, k), static_cast<std::uint32_t>(v));
                if (bl < c && r > 0) flip(c, r);
                if (c == bj) r_j = r;
                if (c == bv) r_v = r;
                x_low = x_high;
            }
        }
    };

    // The part's events: its T edges and heights, then its odd cells.
    bool part_events(const geometry& g, const double* Y, grid_work& w, const part& in) {
        const int m = set.counts[in.p];
        part_walk walk{g, Y, w, in.p, set.vertices[in.p], set.vertices[in.p] + m};
        const bool based = in.odd || in.nh > 0;
        bool all = in.odd;
        unsigned char* toggles = w.toggles.data();
        if (based) {
            std::memset(toggles, 0, static_cast<std::size_t>(g.bands) + 1);
            for (std::size_t i = 0; i < in.nh; ++i) {
                const double h = in.heights[i];
                const int s = g.band(h);
                if (s < 0) {
                    all = !all;
                } else if (s < g.bands) {
                    toggles[s + 1] ^= 1;
                    walk.range(h, s, 0, g.columns);
                }
            }
        }
        // Each vertex's comparison between its two edges' r. Where one of
        // them is not of the part (a NaN end, or past the run), the vertex
        // has half its columns, [0, r): two such halves at one height, as a
        // ring's first and last vertex about its NaN row, make one range. A
        // level edge never counts, and takes the r of the edge before it,
        // so that its two ends' comparisons, at one height, cancel.
        // A run's edges go a chunk at a time: first, without a branch, each
        // vertex's band and column, each edge's kind and the column of its
        // crossing at its first end's height (at its other end it is x_v
        // itself); then the walk, where an edge within one band takes its
        // columns from those.
        const double* vx = walk.vx;
        const double* vy = walk.vy;
        int* band_at = w.band_at.data();
        int* low_at = w.low_at.data();
        int* high_at = w.high_at.data();
        unsigned char* kind_at = w.kind_at.data();
        int* shown_at = w.shown_at.data();
        for (std::size_t i = 0; i < in.nr; ++i) {
            const run r = in.runs[i];
            int r_in = 0;        // the r of the present vertex's edge in, in its band
            bool half = true;    // that edge is not of the part
            for (std::uint32_t e0 = r.v; e0 < r.v + r.n; e0 += chunk_edges) {
                const auto n = static_cast<int>(std::min<std::uint32_t>(chunk_edges, r.v + r.n - e0));
                band_at[0] = g.band(vy[e0 == 0 ? m - 1 : static_cast<int>(e0) - 1]);
                auto one = [&](int q) {
                    const int v = static_cast<int>(e0) + q, j = v == 0 ? m - 1 : v - 1;
                    const double xj = vx[j], yj = vy[j], xv = vx[v], yv = vy[v];
                    band_at[q + 1] = g.band(yv);
                    const bool apart = (yv < yj) | (yv > yj);
                    const bool whole = (xj == xj) & (yj == yj) & (xv == xv) & (yv == yv);
                    // 0: it may count, 1: level, 2: broken (arithmetic, not a branch)
                    kind_at[q] = static_cast<unsigned char>(2 * !whole + (whole & !apart));
                    // The columns every crossing of the edge lies in, by the
                    // bound (4) (squeezed: where they are one, it is the one).
                    const double e = 0x1p-40 * (std::fabs(xj) + std::fabs(xv)) + 0x1p-539;
                    const int bounded = boxed & (std::fabs(yj - yv) >= 0x1p-500);  // (-2 where not: no column)
                    const int low = g.column(std::min(xj, xv) - e);
                    low_at[q] = low * bounded - 2 * (1 - bounded);
                    high_at[q] = g.column(std::max(xj, xv) + e);
                };
                int q = 0;
                if (e0 == 0) one(q++);  // the edge from the last vertex
                // Two edges at a time, each lane the scalar operations (the
                // same binnings, so the same bands and columns).
                for (; q + 1 < n; q += 2) {
                    const int v = static_cast<int>(e0) + q;
                    const two xj = load2(vx + v - 1), xv = load2(vx + v), yj = load2(vy + v - 1), yv = load2(vy + v);
                    g.band2(yv, band_at + q + 1);
                    const two_masks apart = (yv < yj) | (yv > yj);
                    const two_masks whole = (xj == xj) & (yj == yj) & (xv == xv) & (yv == yv);
                    const two ax = abs2(xj), av = abs2(xv);
                    const two e = two{0x1p-40, 0x1p-40} * (ax + av) + two{0x1p-539, 0x1p-539};
                    const two lo = min2(xj, xv) - e, hi = max2(xj, xv) + e;
                    const two_masks bounded = abs2(yj - yv) >= two{0x1p-500, 0x1p-500};
                    int low[2], high[2];
                    g.column2(lo, low), g.column2(hi, high);
                    for (int u = 0; u < 2; ++u) {
                        const bool wh = whole[u] != 0, ap = apart[u] != 0;
                        const int bd = boxed & (bounded[u] != 0);
                        kind_at[q + u] = static_cast<unsigned char>(2 * !wh + (wh & !ap));
                        low_at[q + u] = low[u] * bd - 2 * (1 - bd);
                        high_at[q + u] = high[u];
                    }
                }
                if (q < n) one(q);
                if (w.events.size() > w.most_kept || w.made > budget) return over_budget = true, false;
                // The edges that are not level, in order (a level edge never
                // counts: r_in and half go on to its end).
                int shown = 0;
                for (int q = 0; q < n; ++q) shown_at[shown] = q, shown += kind_at[q] != 1;
                for (int t = 0; t < shown; ++t) {
                    const int q = shown_at[t];
                    const int v = static_cast<int>(e0) + q, j = v == 0 ? m - 1 : v - 1;
                    const int bj = band_at[q], bv = band_at[q + 1];
                    if (kind_at[q] == 0) {
                        int r_j = 0, r_v = 0;
                        if (bj != bv) {
                            walk.edge(j, v, bj, bv, r_j, r_v);
                        } else if (bj >= 0 && bj < g.bands) {
                            int a = low_at[q], b = high_at[q];
                            if (a != b) {
                                // Its crossings at its ends: x_v, and the one at y_j.
                                const double xj = crossing(vx[j], vy[j], vx[v], vy[v], vy[j]);
                                a = g.column(std::min(xj, vx[v])), b = g.column(std::max(xj, vx[v]));
                            }
                            r_j = r_v = std::min(std::max(a, 0), g.columns);
                            const int k1 = std::min(b, g.columns - 1);
                            for (int k = std::max(a, 0); k <= k1; ++k)
                                walk.edge_in(g.cell(bj, k), static_cast<std::uint32_t>(v));
                        }
                        if (half)
                            walk.half(j, bj, r_j);
                        else
                            walk.vertex(j, bj, r_in, r_j);
                        r_in = r_v, half = false;
                    } else {  // broken
                        if (!half) walk.half(j, bj, r_in);
                        r_in = 0, half = true;
                    }
                }
            }
            if (!half) walk.half(static_cast<int>(r.v + r.n - 1), g.band(vy[r.v + r.n - 1]), r_in);
        }
        walk.flush();
        if (walk.failed) return false;
        // The odd cells: band by band, from the right, the parity of the
        // flips past each column, on the base the cell above gave (in every
        // band where there is one, else in the bands flipped).
        const auto stride = static_cast<std::size_t>(g.columns + 1);
        auto odd_in = [&](int c, int k0, int k1) {
            for (int k = k0; k < k1; ++k) walk.emit(static_cast<std::uint32_t>(g.cell(c, k)) | odd_kind, 0);
        };
        auto band_odd = [&](int c, unsigned char odd) {
            const auto b = static_cast<std::size_t>(c);
            int to = g.columns;
            if (w.flip_lo[b] <= g.columns) {
                unsigned char* at = &w.flip_at[b * stride];
                for (int r = w.flip_hi[b]; r >= w.flip_lo[b]; --r) {
                    if (!at[r]) continue;
                    at[r] = 0;
                    if (odd) odd_in(c, r, to);
                    odd ^= 1, to = r;
                }
                w.flip_lo[b] = g.columns + 1, w.flip_hi[b] = -1;
            }
            if (odd) odd_in(c, 0, to);
        };
        if (based) {
            unsigned char below = all;
            for (int c = 0; c < g.bands; ++c) below ^= toggles[c], band_odd(c, below);
        } else {
            for (std::size_t i = 0; i < w.flipped.size(); ++i) band_odd(w.flipped[i], 0);
        }
        w.flipped.resize_down(0);
        return !walk.failed;
    }

    // ----- a grid -----
    // The grid g over `parts`: its cells' words at words[first_word], each a
    // leaf, whole or empty. False where memory failed or the items passed the
    // budget.
    bool grid(const part* parts, std::size_t n_parts, const geometry& g, std::size_t first_word, int level) {
        grid_work& w = work[level];
        depth = std::max(depth, level);
        ++grids;
        const auto nb = static_cast<std::size_t>(g.bands);
        const std::size_t cells = g.cells();
        const std::size_t flip_cells = nb * (static_cast<std::size_t>(g.columns) + 1);
        if (!w.flip_at.fit(flip_cells) || !w.flip_lo.fit(nb) || !w.flip_hi.fit(nb)) return false;
        if (!w.band_lo.fit(nb + 1) || !w.toggles.fit(nb + 2) || !w.band_at.fit(chunk_edges + 1) ||
            !w.low_at.fit(chunk_edges) || !w.high_at.fit(chunk_edges) || !w.shown_at.fit(chunk_edges) ||
            !w.kind_at.fit(chunk_edges))
            return false;
        double* Y = w.band_lo.data();
        Y[0] = g.y_lo, Y[nb] = g.y_hi;
        for (int c = 1; c < g.bands; ++c)
            Y[c] = least_in([&](double y) { return g.band(y); }, g.y_lo, g.y_hi, c, about(g.y_lo, g.y_hi, c, g.bands));
        // The parts' events by cell, each cell's in the order made: by part,
        // so by polygon. Kept as they are made and sorted by a count; or,
        // where they would take many times the parts' own memory (long
        // edges over many cells), made twice, counted by cell, then each put
        // in its place, so that they are held once.
        if (!w.start.fit(cells + 1)) return false;
        std::uint32_t* start = w.start.data();
        std::size_t of_parts = 0;
        for (std::size_t i = 0; i < n_parts; ++i) {
            of_parts += parts[i].nh;
            for (std::size_t r = 0; r < parts[i].nr; ++r) of_parts += parts[i].runs[r].n;
        }
        auto make_events = [&](int mode) {
            w.mode = mode, w.made = 0;
            w.events.resize_down(0);
            for (recent_run& r : w.recent) r = {0xffffffffu, 0, 0, 0};
            // (a pass given up part way leaves a part's flips behind)
            std::memset(w.flip_at.data(), 0, flip_cells);
            for (std::size_t c = 0; c < nb; ++c) w.flip_lo[c] = g.columns + 1, w.flip_hi[c] = -1;
            w.flipped.resize_down(0);
            for (std::size_t i = 0; i < n_parts; ++i)
                if (!part_events(g, Y, w, parts[i])) return false;
            return true;
        };
        w.most_kept = events_kept_per_edge * of_parts + (std::size_t{1} << 16);
        const bool kept = make_events(collect);
        if (!kept && !over_budget) return false;
        over_budget = false;
        if (kept) {
            const std::size_t n_events = w.events.size();
            if (n_events > std::min<std::size_t>(budget, 0xfffffffeu)) return over_budget = true, false;
            if (!w.sorted.fit(n_events)) return false;
            std::memset(start, 0, (cells + 1) * sizeof *start);
            const event* ev = w.events.data();
            for (std::size_t i = 0; i < n_events; ++i) ++start[(ev[i].cell & ~kind_bits) + 1];
            for (std::size_t i = 0; i < cells; ++i) start[i + 1] += start[i];
            for (std::size_t i = 0; i < n_events; ++i) w.sorted[start[ev[i].cell & ~kind_bits]++] = ev[i];
            w.events.resize_down(0);
        } else {
            w.events.clear();
            w.most_kept = SIZE_MAX;
            std::memset(start, 0, (cells + 1) * sizeof *start);
            if (!make_events(count)) return false;
            if (w.made > std::min<std::size_t>(budget, 0xfffffffeu)) return over_budget = true, false;
            for (std::size_t i = 0; i < cells; ++i) start[i + 1] += start[i];
            if (!w.sorted.fit(w.made) || !make_events(place)) return false;
        }
        for (std::size_t i = cells; i > 0; --i) start[i] = start[i - 1];
        start[0] = 0;
        for (std::size_t i = 0; i < cells; ++i) {
            std::uint32_t word = 0;
            if (!cell(w, w.start[i], w.start[i + 1], word)) return false;
            words[first_word + i] = word;
        }
        return true;
    }

    // The cells of grid g (their words at words[first_word], g's band limits
    // in work[level]) that a point would find dense, each made a grid of its
    // own, and that grid's likewise.
    // The points a cell expects: `points_per_cell`, or where `counts` is
    // given (the top grid), its count of the sample times `scale`.
    // A cell of a grid made in a cell of `parent_cost` is made a grid only
    // where that cut its cost by a quarter at least. The points a cell
    // expects: as many as the sample's in it (those at `samples`, sorted by
    // cell), times `scale`; at the top, the tile's share (`counts`, times
    // `tile_scale`); where a grid's sample is thin, `points_per_cell`.
    bool refine_grid(const geometry& g, std::size_t first_word, int level, double points_per_cell,
                     const sampled* samples, std::size_t n_samples, double scale, const std::uint32_t* counts,
                     double tile_scale, std::size_t parent_cost) {
        if (refine == 0 || level >= most_depth) return true;
        grid_work& w = work[level];
        const std::size_t cells = g.cells();
        const bool thin = n_samples < fewest_samples;
        std::size_t at = 0;
        for (std::size_t i = 0; i < cells && items.size() < refine_until; ++i) {
            const std::size_t from = at;
            while (at < n_samples && samples[at].cell == i) ++at;
            const std::uint32_t word = words[first_word + i];
            if (word & whole_bit) continue;
            if (counts != nullptr)
                points_per_cell = counts[i] * tile_scale;
            else if (!thin)
                points_per_cell = static_cast<double>(at - from) * scale;
            const std::size_t cost = leaf_cost(word);
            if (!worth_a_grid(cost, level, points_per_cell)) continue;
            if (parent_cost > 0 && 4 * cost > 3 * parent_cost) continue;  // no nearer to few edges
            geometry sub;
            const int c = static_cast<int>(i / static_cast<std::size_t>(g.columns));
            const int k = static_cast<int>(i % static_cast<std::size_t>(g.columns));
            limits_of(g, w, c, k, sub);
            if (!(sub.y_lo < sub.y_hi)) continue;
            if (!parts_of(w, word, sub)) return refine_until = 0, true;
            if (!bins_of(w, cost, sub)) continue;
            // Where the grid cannot be had (memory, or the budget), the cell
            // stays a leaf, and no more grids are made.
            const std::size_t head = items.size(), first = words.size();
            const double per = points_per_cell / static_cast<double>(sub.cells());
            if (head > most_items - grid_items || first > 0xffffffffu - sub.cells() ||
                !items.extend(grid_items) || !words.extend(sub.cells()) ||
                !grid(w.parts.data(), w.parts.size(), sub, first, level + 1)) {
                items.resize_down(head), words.resize_down(first);
                refine_until = 0;
                return true;
            }
            // A grid that leaves its points about as many edges and heights
            // as the leaf did (the comb's teeth span every cell) is not kept.
            double left = 0;
            for (std::size_t t = 0; t < sub.cells(); ++t) {
                const std::uint32_t child = words[first + t];
                left += (child & whole_bit) ? 0.0 : static_cast<double>(leaf_cost(child));
            }
            if (4 * left > 3 * static_cast<double>(cost) * static_cast<double>(sub.cells())) {
                items.resize_down(head), words.resize_down(first);
                continue;
            }
            std::uint64_t* item = &items[head];
            item[0] = pair_of(nobody, static_cast<std::uint32_t>(first));
            put_binning(item + 1, sub.by), put_binning(item + 5, sub.bx);
            item[9] = pair_of(static_cast<std::uint32_t>(sub.bands), static_cast<std::uint32_t>(sub.columns));
            words[first_word + i] = static_cast<std::uint32_t>(head);
            // The cell's sample, by the cells of its grid.
            pile<sampled>& below = work[level + 1].samples;
            below.resize_down(0);
            for (std::size_t t = from; t < at; ++t)
                below.push({static_cast<std::uint32_t>(sub.cell(sub.by.of(samples[t].y), sub.bx.of(samples[t].x))),
                            samples[t].x, samples[t].y});
            std::sort(below.data(), below.data() + below.size(),
                      [](const sampled& a, const sampled& b) { return a.cell < b.cell; });
            if (!refine_grid(sub, first, level + 1, per, below.data(), below.failed() ? 0 : below.size(), scale,
                             nullptr, 0, cost))
                return false;
        }
        return true;
    }

    // The edges and heights a point of the leaf at `word` tests.
    std::size_t leaf_cost(std::uint32_t word) const { return leaf_cost_at(&items[word]); }

    bool cell(grid_work& w, std::uint32_t s, std::uint32_t t, std::uint32_t& word) {
        const event* e = w.sorted.data() + s;
        const std::size_t n = t - s;
        if (n == 0) {
            word = empty_word;
            return true;
        }
        bool one_polygon = true, only_odd = true;
        for (std::size_t i = 0; i < n; ++i)
            one_polygon = one_polygon && e[i].p == e[0].p, only_odd = only_odd && (e[i].cell & kind_bits) == odd_kind;
        if (one_polygon && only_odd) {
            word = n % 2 == 1 ? whole_bit | e[0].p : empty_word;
            return true;
        }
        return leaf(w, e, n, word);
    }

    bool worth_a_grid(std::size_t cost, int level, double points_per_cell) const {
        if (level >= most_depth || refine == 0) return false;
        if (refine > 0) return cost > static_cast<std::size_t>(refine);
        return cost > dense && points_per_cell * static_cast<double>(cost - dense) > paying;
    }

    // The grid of cell (c, k) of g: its region, cells about as many as its
    // cost, square. False where the cell holds too few doubles to split.
    // The region of cell (c, k) of g: its exact limits.
    void limits_of(const geometry& g, const grid_work& w, int c, int k, geometry& sub) const {
        const double* Y = w.band_lo.data();
        sub.y_lo = Y[c], sub.y_hi = Y[c + 1];
        auto col = [&](double x) { return g.column(x); };
        const double x0 = std::max(g.x_lo, box_x_lo), x1 = std::min(g.x_hi, box_x_hi);
        sub.x_lo = k == 0 ? g.x_lo : least_in(col, g.x_lo, g.x_hi, k, about(x0, x1, k, g.columns));
        sub.x_hi = k == g.columns - 1 ? g.x_hi : least_in(col, g.x_lo, g.x_hi, k + 1, about(x0, x1, k + 1, g.columns));
    }

    // A grid's bins over the cell's region, cells about as many as its cost,
    // square; over what the cell holds where that is less (w.content: a
    // point beyond it falls in the first or last bin, where the argument
    // holds as anywhere). False where the cell holds too few doubles to split.
    bool bins_of(const grid_work& w, std::size_t cost, geometry& sub) const {
        double xa = std::max(sub.x_lo, box_x_lo), xb = std::min(sub.x_hi, box_x_hi);
        double ya = sub.y_lo, yb = sub.y_hi;
        if (std::max(xa, w.content[0]) < std::min(xb, w.content[1]))
            xa = std::max(xa, w.content[0]), xb = std::min(xb, w.content[1]);
        if (std::max(ya, w.content[2]) < std::min(yb, w.content[3]))
            ya = std::max(ya, w.content[2]), yb = std::min(yb, w.content[3]);
        if (!(xa < xb) || !(ya < yb)) return false;
        const double n = std::min(std::max(child_per_cost * static_cast<double>(cost), fewest_child), most_child);
        const double wd = xb * 0.5 - xa * 0.5, ht = yb * 0.5 - ya * 0.5;
        const double aspect = std::min(std::max(wd / ht, 1.0 / n), n);
        sub.bands = std::max(1, static_cast<int>(std::min(std::sqrt(n / aspect), n)));
        sub.columns = std::max(1, static_cast<int>(n / sub.bands));
        if (sub.bands * sub.columns < 2) return false;
        sub.by = binning::over(ya, yb, sub.bands);
        sub.bx = binning::over(xa, xb, sub.columns);
        return true;
    }

    // A leaf's entries as the parts of a grid, in w (copies: the items move
    // as the grid is made).
    // The span of the part of segment (xa, ya) - (xb, yb) in the cell's
    // region, added to w.content (by plain interpolation: the span only
    // steers the bins).
    void clip(grid_work& w, double xa, double ya, double xb, double yb, const geometry& sub) const {
        const double x0 = std::max(sub.x_lo, box_x_lo), x1 = std::min(sub.x_hi, box_x_hi);
        double t0 = 0, t1 = 1;
        const double dx = xb - xa, dy = yb - ya;
        auto cut = [&](double d, double from, double lo, double hi) {  // keep lo <= from + t d <= hi
            if (d == 0) return from >= lo && from <= hi;
            double ta = (lo - from) / d, tb = (hi - from) / d;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta), t1 = std::min(t1, tb);
            return t0 <= t1;
        };
        if (!cut(dx, xa, x0, x1) || !cut(dy, ya, sub.y_lo, sub.y_hi)) return;
        for (const double t : {t0, t1}) {
            const double x = std::min(std::max(xa + t * dx, x0), x1), y = std::min(std::max(ya + t * dy, sub.y_lo), sub.y_hi);
            w.content[0] = std::min(w.content[0], x), w.content[1] = std::max(w.content[1], x);
            w.content[2] = std::min(w.content[2], y), w.content[3] = std::max(w.content[3], y);
        }
    }

    bool parts_of(grid_work& w, std::uint32_t word, const geometry& sub) {
        w.parts.resize_down(0), w.heights.resize_down(0), w.runs.resize_down(0);
        w.content[0] = w.content[2] = HUGE_VAL, w.content[1] = w.content[3] = -HUGE_VAL;
        // Counts first, so that the parts' arrays move no more.
        std::size_t nh_all = 0, nr_all = 0, np = 0;
        for (const std::uint64_t* item = &items[word];;) {
            const entry_head h = read_head(item);
            nh_all += h.nh, nr_all += h.nr, ++np;
            item += h.nh + h.nr;
            if (h.header >> 63) break;
        }
        if (!w.heights.reserve(nh_all) || !w.runs.reserve(nr_all) || !w.parts.reserve(np)) return false;
        for (const std::uint64_t* item = &items[word];;) {
            const auto [header, nh, nr] = read_head(item);
            part q{static_cast<int>(header & nobody), ((header >> 31) & 1) != 0, w.heights.data() + w.heights.size(),
                   nh, w.runs.data() + w.runs.size(), nr};
            for (std::uint32_t h = 0; h < nh; ++h) {
                const double y = double_of(*item++);
                w.heights.push(y);
                w.content[2] = std::min(w.content[2], y), w.content[3] = std::max(w.content[3], y);
            }
            const int m = set.counts[q.p];
            const double* vx = set.vertices[q.p];
            for (std::uint32_t r = 0; r < nr; ++r, ++item) {
                const run ru{low_of(*item), high_of(*item)};
                w.runs.push(ru);
                for (std::uint32_t e = ru.v; e < ru.v + ru.n; ++e) {
                    const int v = static_cast<int>(e), j = v == 0 ? m - 1 : v - 1;
                    clip(w, vx[j], vx[m + j], vx[v], vx[m + v], sub);
                }
            }
            w.parts.push(q);
            if (header >> 63) return true;
        }
    }

    // A cell's entries: for each polygon, its header, heights and runs.
    bool leaf(grid_work& w, const event* e, std::size_t n, std::uint32_t& word) {
        const std::size_t head = items.size();
        if (head > most_items) return false;
        std::size_t cost = 0;
        for (std::size_t i = 0; i < n;) {
            const std::uint32_t p = e[i].p;
            std::size_t j = i, nr = 0;
            unsigned char odd = 0;
            std::uint32_t next = 0xffffffffu;  // where a run would go on
            w.heights.resize_down(0);
            for (; j < n && e[j].p == p; ++j) {
                const std::uint32_t kind = e[j].cell & kind_bits;
                if (kind == odd_kind) {
                    odd ^= 1;
                } else if (kind == height_kind) {
                    if (!w.heights.push(double_of(e[j].what))) return false;
                } else {
                    if (low_of(e[j].what) != next) ++nr;
                    next = low_of(e[j].what) + high_of(e[j].what);
                    edges += high_of(e[j].what), cost += high_of(e[j].what);
                }
            }
            const std::size_t nh = cancel_pairs(w.heights.data(), w.heights.size());
            cost += nh;
            const bool wide = nh >= most_short_heights || nr >= most_short_runs;
            const std::size_t size = 1 + (wide ? 1 : 0) + nh + nr;
            std::uint64_t* at = items.extend(size);
            if (at == nullptr) return false;
            std::uint64_t header = p | static_cast<std::uint64_t>(odd) << 31;
            if (wide) {
                header |= static_cast<std::uint64_t>(most_short_heights) << 32 |
                          static_cast<std::uint64_t>(most_short_runs) << 47;
                at[1] = pair_of(static_cast<std::uint32_t>(nh), static_cast<std::uint32_t>(nr));
            } else {
                header |= static_cast<std::uint64_t>(nh) << 32 | static_cast<std::uint64_t>(nr) << 47;
            }
            if (j == n) header |= std::uint64_t{1} << 63;
            at[0] = header;
            std::uint64_t* h = at + (wide ? 2 : 1);
            for (std::size_t q = 0; q < nh; ++q) h[q] = bits_of(w.heights[q]);
            std::uint64_t* r = h + nh;
            next = 0xffffffffu;
            for (; i < j; ++i) {
                if ((e[i].cell & kind_bits) != edges_kind) continue;
                if (low_of(e[i].what) == next)
                    r[-1] += static_cast<std::uint64_t>(high_of(e[i].what)) << 32;
                else
                    *r++ = e[i].what;
                next = low_of(e[i].what) + high_of(e[i].what);
            }
        }
        most_cost = std::max(most_cost, cost);
        if (items.size() > budget) return over_budget = true, false;
        word = static_cast<std::uint32_t>(head);
        return true;
    }
};

// in_polygon's test and expression for the edge j -> v, without a branch:
// the crossing is computed whether or not the edge straddles (a level edge's
// is then no number: the hosts run with exceptions masked), and counts only
// where it does.
inline int crosses(const double* vx, const double* vy, int j, int v, double x, double y) {
    const bool straddles = (y >= vy[v] && vy[j] > y) || (y >= vy[j] && vy[v] > y);
    return straddles & (x < crossing(vx[j], vy[j], vx[v], vy[v], y));
}

// An entry's runs: the parity of their edges that count for (x, y).
inline int runs_parity(const std::uint64_t* item, std::uint32_t n_runs, int m, const double* vx, const double* vy,
                       double x, double y) {
    int inside = 0;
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

// The index's top grid for a call: about cells_per_edge cells an edge kept
// (and no more than the points, but 1024), square in the box; fewer, by
// fours, where its items would pass the budget (items_per_edge an edge and
// items_slack more). At most most_cells: past them the cells' words (4 bytes
// a cell) leave the cache, and a point's look-up costs more than the edges
// fewer cells would add; dense cells get grids of their own instead.
constexpr double cells_per_edge = 4;
constexpr double most_cells = 1 << 21;
constexpr std::size_t items_per_edge = 64;
constexpr std::size_t items_slack = std::size_t{1} << 20;

// What (4) widens a box by, either side of its x: for x magnitudes
// |x_min| + |x_max| and the least |dy| of an edge.
double widen(double x_magnitudes, double dy) {
    return 0x1p-40 * x_magnitudes + (dy < HUGE_VAL ? 0x1p-1040 / dy : 0.0) + 0x1p-1040;
}

}  // namespace

bool cell_index::make(const polygons& set, const unsigned char* left_out, double k, cell_plan plan,
                      points_sample sample) {
    clear();
    // The box: the least and greatest x and y that are not NaN; whether x
    // past it can be turned away (every coordinate within 2^500), and x
    // before it (every run of whole vertices closed on its first one's
    // height: "Outside" above).
    double x_min = HUGE_VAL, x_max = -HUGE_VAL, y_min = HUGE_VAL, y_max = -HUGE_VAL, dy_min = HUGE_VAL;
    bool boxed = true, closed = true;
    std::size_t kept = 0, indexed = 0;
    for (int p = 0; p < set.n; ++p) {
        if (left_out != nullptr && left_out[p]) continue;
        const int m = set.counts[p];
        if (m < 1) continue;
        ++indexed;
        const double* vx = set.vertices[p];
        const double* vy = vx + m;
        // The box, the edges kept and their least height (NaN left out of
        // each: a comparison with NaN is false), without a branch: level
        // edges are common in real maps, in no order a branch could foresee.
        int broken = 0;
        for (int v = 0, j = m - 1; v < m; j = v++) {
            const double x = vx[v], y = vy[v];
            broken += !((x == x) & (y == y));
            x_min = x < x_min ? x : x_min, x_max = x > x_max ? x : x_max;
            y_min = y < y_min ? y : y_min, y_max = y > y_max ? y : y_max;
            kept += !never_counts(vx, vy, j, v);
            const double d = std::fabs(vy[j] - y);
            const double dy = d > 0 ? d : HUGE_VAL;  // a level edge's 0 left out, as NaN is
            dy_min = dy < dy_min ? dy : dy_min;
        }
        const double big_x = x_min <= x_max ? std::max(std::fabs(x_min), std::fabs(x_max)) : 0;
        const double big_y = y_min <= y_max ? std::max(std::fabs(y_min), std::fabs(y_max)) : 0;
        if (!(big_x <= most_magnitude) || !(big_y <= most_magnitude)) return false;  // also infinities
        boxed = boxed && big_x <= most_boxed && big_y <= most_boxed;
        // Whether each run of whole vertices between broken ones ends at its
        // first one's height (a run at the end goes on into the one at the
        // start).
        if (broken == 0 || broken == m || !closed) continue;
        bool head = true, head_whole = false, in_run = false;
        double head_first = 0, head_last = 0, run_first = 0, run_last = 0;
        for (int v = 0; v < m; ++v) {
            const double y = vy[v];
            if (std::isnan(vx[v]) || std::isnan(y)) {
                if (!head && in_run && run_first != run_last) closed = false;
                head = false, in_run = false;
                continue;
            }
            if (head) {
                if (v == 0) head_whole = true, head_first = y;
                head_last = y;
            } else {
                if (!in_run) run_first = y, in_run = true;
                run_last = y;
            }
        }
        if (in_run)
            closed = closed && run_first == (head_whole ? head_last : run_last);
        else if (head_whole)
            closed = closed && head_first == head_last;
    }
    y_min_ = y_min, y_max_ = y_max;
    set_ = set;
    if (indexed == 0 || kept == 0 || !(y_min_ < y_max_) || !(x_min <= x_max)) {
        // Nothing can hold a point: every point is turned away.
        y_min_ = 1, y_max_ = 0;
        bands_ = columns_ = 1;
        return words_.push(empty_word) && block_memory(k);
    }
    const double by = widen(std::fabs(x_min) + std::fabs(x_max), dy_min);
    x_right_ = boxed ? x_max + by : HUGE_VAL;
    x_left_ = boxed && closed ? x_min - by : -HUGE_VAL;

    builder b{set, words_, items_, 0, 0, plan.refine, x_min, x_max, boxed, {}};
    // Every polygon's part at the top: its whole ring.
    pile<part> parts;
    pile<run> whole;
    if (!parts.reserve(indexed) || !whole.reserve(indexed)) return parts.clear(), whole.clear(), false;
    for (int p = 0; p < set.n; ++p) {
        if ((left_out != nullptr && left_out[p]) || set.counts[p] < 1) continue;
        whole.push({0, static_cast<std::uint32_t>(set.counts[p])});
        parts.push({p, false, nullptr, 0, &whole[whole.size() - 1], 1});
    }
    const std::size_t budget = std::min(items_per_edge * kept + items_slack, most_items);
    const bool forced = plan.bands > 0 && plan.columns > 0;
    double cells = std::min({cells_per_edge * static_cast<double>(kept), std::max(k, 1024.0), most_cells});
    // The top grid's bins span the box, or where the sample's points span
    // less of it, what they span (a point beyond falls in the first or last
    // bin, where the argument holds as anywhere); its cells square in it
    // (columns / bands as its width to its height, both halved, so that
    // neither overflows).
    double sx0 = HUGE_VAL, sx1 = -HUGE_VAL, sy0 = HUGE_VAL, sy1 = -HUGE_VAL;
    for (int i = 0; i < sample.n; ++i) {
        const double x = sample.x[std::size_t(i) * sample.stride], y = sample.y[std::size_t(i) * sample.stride];
        if (!(y >= y_min_ && y < y_max_ && x <= x_right_ && x >= x_left_)) continue;
        sx0 = std::min(sx0, x), sx1 = std::max(sx1, x), sy0 = std::min(sy0, y), sy1 = std::max(sy1, y);
    }
    double bx0 = x_min, bx1 = x_max, by0 = y_min_, by1 = y_max_;
    if (std::max(bx0, sx0) < std::min(bx1, sx1)) bx0 = std::max(bx0, sx0), bx1 = std::min(bx1, sx1);
    if (std::max(by0, sy0) < std::min(by1, sy1)) by0 = std::max(by0, sy0), by1 = std::min(by1, sy1);
    const double w = bx1 * 0.5 - bx0 * 0.5, h = by1 * 0.5 - by0 * 0.5;
    const double aspect = w > 0 ? std::min(std::max(w / h, 1.0 / 4096), 4096.0) : 1.0 / 4096;
    bool made = false;
    for (; cells >= 1 && !made; cells /= 4) {
        geometry g;
        g.bands = forced ? plan.bands : std::max(1, static_cast<int>(std::min(std::sqrt(cells / aspect), cells)));
        g.columns = forced ? plan.columns : std::max(1, static_cast<int>(cells / g.bands));
        g.y_lo = y_min_, g.y_hi = y_max_;
        g.by = binning::over(by0, by1, g.bands);
        g.bx = binning::over(bx0, bx1, g.columns);
        words_.clear(), items_.clear();
        b.grids = b.edges = b.most_cost = 0, b.depth = 0, b.over_budget = false;
        b.budget = forced ? most_items : budget;
        b.refine_until = b.budget;
        if (g.cells() >= (std::size_t{1} << 30) || !words_.extend(g.cells())) break;
        made = b.grid(parts.data(), parts.size(), g, 0, 0);
        if (made) {
            // The top grid's events go before any cell's grid is made.
            b.work[0].events.clear(), b.work[0].sorted.take(0), b.work[0].start.take(0);
            // The points each top cell expects: the sample's in its tile of
            // cells (tiles of about 64 of them), scaled to the call's and
            // shared among the tile's cells (without a sample, as many in
            // every cell); the sample, by top cell, for the cells' grids.
            const std::uint32_t* counts = nullptr;
            block<std::uint32_t> in_cell, in_tile;
            const double side = std::sqrt(static_cast<double>(g.cells()) / std::max(1.0, sample.n / 64.0));
            int shift = 0;
            while (shift < 30 && double(1 << shift) < side) ++shift;
            const int across = ((g.columns - 1) >> shift) + 1, down = ((g.bands - 1) >> shift) + 1;
            const auto n_tiles = static_cast<std::size_t>(across) * static_cast<std::size_t>(down);
            pile<sampled>& top = b.work[0].samples;
            top.resize_down(0);
            if (sample.n > 0 && in_cell.take(g.cells()) && in_tile.take(n_tiles)) {
                in_tile.fill(0);
                for (int i = 0; i < sample.n; ++i) {
                    const double x = sample.x[std::size_t(i) * sample.stride];
                    const double y = sample.y[std::size_t(i) * sample.stride];
                    if (!(y >= y_min_ && y < y_max_ && x <= x_right_ && x >= x_left_)) continue;
                    const int c = g.by.of(y), col = g.bx.of(x);
                    ++in_tile[static_cast<std::size_t>((c >> shift) * across + (col >> shift))];
                    top.push({static_cast<std::uint32_t>(g.cell(c, col)), x, y});
                }
                for (int c = 0; c < g.bands; ++c)
                    for (int col = 0; col < g.columns; ++col)
                        in_cell[g.cell(c, col)] = in_tile[static_cast<std::size_t>((c >> shift) * across + (col >> shift))];
                counts = in_cell.data();
                std::sort(top.data(), top.data() + top.size(),
                          [](const sampled& a, const sampled& c) { return a.cell < c.cell; });
            }
            const double per_sample = k / std::max(1, sample.n);
            const double per_count = per_sample / double(std::size_t{1} << (2 * shift));
            made = b.refine_grid(g, 0, 0, k / static_cast<double>(g.cells()), top.data(),
                                 top.failed() ? 0 : top.size(), per_sample, counts, per_count, 0);
            in_tile.take(0);
            in_cell.take(0);
        }
        if (made) {
            by_ = g.by, bx_ = g.bx, bands_ = g.bands, columns_ = g.columns;
        } else if (forced || !b.over_budget) {
            break;  // memory, not the budget
        }
        for (grid_work& w : b.work) w.clear();
    }
    b.clear(), parts.clear(), whole.clear();
    if (!made) return clear(), false;
    grids_ = b.grids, edges_ = b.edges, most_cost_ = b.most_cost, depth_ = b.depth;
    set_ = set;
    if (!block_memory(k)) return clear(), false;
    return true;
}

bool cell_index::block_memory(double k) {
    // An index whose words, items and vertices stay in the cache, and whose
    // points test few edges (so that the order of their cells does not
    // steer the branches of long runs), takes its points in their order.
    double vertex_bytes = 0;
    for (int p = 0; p < set_.n; ++p) vertex_bytes += 16.0 * std::max(set_.counts[p], 0);
    small_ = 4.0 * static_cast<double>(words_.size()) + 8.0 * static_cast<double>(items_.size()) + vertex_bytes <=
                 small_index_bytes &&
             describe().mean_cost < few_tests;
    // Each point's cell and tile, and the block's points in tile order:
    // tiles of T by T cells, about points_per_tile points each, so that a
    // tile's words, items and vertices serve many points while they are in
    // the cache.
    // Blocks of 2^20 points where the index is large (its tiles' items and
    // vertices then serve more points while in the cache), of 2^16 where it
    // stays in the cache anyway (a block's own arrays then do too).
    const double index_bytes =
        4.0 * static_cast<double>(words_.size()) + 8.0 * static_cast<double>(items_.size()) + vertex_bytes;
    block_ = index_bytes <= large_index_bytes ? small_block : block_points;
    const int most = static_cast<int>(std::min(k, double(block_)));
    const double top = double(bands_) * columns_;
    // (A top grid of few cells goes cell by cell: a cell's points one after
    // another take the same runs, and their branches go alike.)
    const double side = top <= cell_by_cell ? 1 : std::sqrt(top / std::max(1.0, most / points_per_tile));
    tile_shift_ = 0;
    while (tile_shift_ < 30 && double(1 << tile_shift_) < side) ++tile_shift_;
    const int t = 1 << tile_shift_;
    tiles_across_ = (columns_ + t - 1) / t;
    tiles_ = static_cast<std::size_t>((bands_ + t - 1) / t) * static_cast<std::size_t>(tiles_across_);
    const auto room = static_cast<std::size_t>(std::max(most, 1));
    return cell_of_.take(room) && tile_of_.take(room) && at_.take(tiles_ + 1) && placed_.take(room);
}

template <class Take>
void cell_index::query(int n, const double* px, const double* py, Take&& take) {
    constexpr std::uint32_t outside = 0xffffffffu;
    const std::uint32_t* words = words_.data();
    const std::uint64_t* items = items_.data();
    if (small_) {
        // All the index holds stays in the cache: the points in their order.
        for (int i = 0; i < n; ++i) {
            const double x = px[i], y = py[i];
            if (y >= y_min_ && y < y_max_ && x <= x_right_ && x >= x_left_)  // false for a NaN x or y
                answer(i, x, y, words[static_cast<std::size_t>(by_.of(y)) * static_cast<std::size_t>(columns_) +
                                      static_cast<std::size_t>(bx_.of(x))],
                       take);
            else
                take.none(i);
        }
        return;
    }
    int* at = at_.data();
    for (std::size_t c = 0; c <= tiles_; ++c) at[c] = 0;
    for (int i = 0; i < n; ++i) {
        const double x = px[i], y = py[i];
        std::uint32_t cell = outside, tile = 0;
        if (y >= y_min_ && y < y_max_ && x <= x_right_ && x >= x_left_) {  // false for a NaN x or y
            const int c = by_.of(y), col = bx_.of(x);
            cell = static_cast<std::uint32_t>(c) * static_cast<std::uint32_t>(columns_) + static_cast<std::uint32_t>(col);
            tile = static_cast<std::uint32_t>((c >> tile_shift_) * tiles_across_ + (col >> tile_shift_));
            ++at[tile + 1];
        }
        cell_of_[static_cast<std::size_t>(i)] = cell;
        tile_of_[static_cast<std::size_t>(i)] = tile;
    }
    for (std::size_t c = 0; c < tiles_; ++c) at[c + 1] += at[c];
    const int placed = at[tiles_];
    // The points in tile order, with their coordinates and cells (one
    // record a point: a stream a tile).
    placed_point* pts = placed_.data();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t cell = cell_of_[static_cast<std::size_t>(i)];
        if (cell == outside) {
            take.none(i);
            continue;
        }
        pts[at[tile_of_[static_cast<std::size_t>(i)]]++] = {px[i], py[i], static_cast<std::uint32_t>(i), cell};
    }
    for (int s = 0; s < placed; ++s) {
        // Ahead of the point tested: the word of a later one, and the items
        // of a nearer one, so that their loads overlap.
        if (s + 16 < placed) __builtin_prefetch(&words[pts[s + 16].cell]);
        if (s + 8 < placed) {
            const std::uint32_t word = words[pts[s + 8].cell];
            if (!(word & whole_bit)) {
                __builtin_prefetch(&items[word]);
                __builtin_prefetch(&items[word] + 8);
            }
        }
        if (s + 4 < placed) prefetch_vertices(words[pts[s + 4].cell]);
        answer(static_cast<int>(pts[s].i), pts[s].x, pts[s].y, words[pts[s].cell], take);
    }
}

// The vertices of the runs of the leaf at `word` (its first few entries', a
// few runs each), ahead of their tests.
inline void cell_index::prefetch_vertices(std::uint32_t word) const {
    if (word & whole_bit) return;
    const std::uint64_t* item = items_.data() + word;
    for (int entry = 0; entry < 4; ++entry) {
        const auto p = static_cast<std::uint32_t>(*item & nobody);
        if (p == nobody) return;  // a grid of its own
        const auto [header, nh, nr] = read_head(item);
        item += nh;
        const double* vx = set_.vertices[p];
        const double* vy = vx + set_.counts[p];
        for (std::uint32_t r = 0; r < std::min(nr, 4u); ++r) {
            const std::uint32_t v = low_of(item[r]);
            __builtin_prefetch(vx + v), __builtin_prefetch(vy + v);
        }
        item += nr;
        if (header >> 63) return;
    }
}

// Point i at (x, y), of a cell whose word is `word`: its holders to `take`.
template <class Take>
inline void cell_index::answer(int i, double x, double y, std::uint32_t word, Take& take) const {
    const std::uint32_t* words = words_.data();
    const std::uint64_t* items = items_.data();
    const polygons& set = set_;
    for (;;) {
        if (word & whole_bit) {
            if (word == empty_word)
                take.none(i);
            else
                take.whole(i, static_cast<int>(word & nobody));
            return;
        }
        const std::uint64_t* item = items + word;
        if (low_of(item[0]) == nobody) {  // a grid of the cell's own
            const std::uint32_t first = high_of(item[0]);
            const int bands = static_cast<int>(low_of(item[9])), columns = static_cast<int>(high_of(item[9]));
            const binning by = binning_at(item + 1, bands), bx = binning_at(item + 5, columns);
            word = words[first + static_cast<std::uint32_t>(by.of(y)) * static_cast<std::uint32_t>(columns) +
                         static_cast<std::uint32_t>(bx.of(x))];
            continue;
        }
        take.begin(i);
        for (;;) {
            const auto [header, nh, nr] = read_head(item);
            const auto p = static_cast<int>(header & nobody);
            int inside = static_cast<int>(header >> 31) & 1;
            for (std::uint32_t h = 0; h < nh; ++h) inside ^= y >= double_of(item[h]);
            item += nh;
            if (nr > 0) {
                const int m = set.counts[p];
                const double* vx = set.vertices[p];
                inside ^= runs_parity(item, nr, m, vx, vx + m, x, y);
                item += nr;
            }
            if (inside && !take.holds(i, p)) break;
            if (header >> 63) break;
        }
        take.end(i);
        return;
    }
}

namespace {

struct take_flags {
    unsigned char* out;
    void none(int i) { out[i] = 0; }
    void whole(int i, int) { out[i] = 1; }
    void begin(int i) { out[i] = 0; }
    bool holds(int i, int) { return out[i] = 1, false; }
    void end(int) {}
};

struct take_first {
    int* first;
    void none(int i) { first[i] = -1; }
    void whole(int i, int p) { first[i] = p; }
    void begin(int i) { first[i] = -1; }
    bool holds(int i, int p) { return first[i] = p, false; }
    void end(int) {}
};

struct take_all {
    std::uint64_t base;
    members& held;
    void none(int) {}
    void whole(int i, int p) { held.add(base + static_cast<std::uint64_t>(i), p); }
    void begin(int) {}
    bool holds(int i, int p) { return held.add(base + static_cast<std::uint64_t>(i), p), true; }
    void end(int) {}
};

}  // namespace

void cell_index::flags(int n, const double* px, const double* py, unsigned char* out) {
    query(n, px, py, take_flags{out});
}

void cell_index::first(int n, const double* px, const double* py, int* first) {
    query(n, px, py, take_first{first});
}

void cell_index::all(int n, const double* px, const double* py, std::uint64_t base, members& held) {
    const std::size_t from = held.count;
    query(n, px, py, take_all{base, held});
    held.sort_from(from);
}

// The mean cost of a point in the cell of `word`.
double cell_index::cost_of(std::uint32_t word) const {
    if (word & whole_bit) return 0;
    const std::uint64_t* item = &items_[word];
    if (low_of(item[0]) == nobody) {
        const std::uint32_t first = high_of(item[0]);
        const std::size_t n = std::size_t{low_of(item[9])} * high_of(item[9]);
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += cost_of(words_[first + i]);
        return sum / static_cast<double>(n);
    }
    return static_cast<double>(leaf_cost_at(item));
}

cells_report cell_index::describe() const {
    double sum = 0;
    const std::size_t top = static_cast<std::size_t>(bands_) * static_cast<std::size_t>(columns_);
    for (std::size_t i = 0; i < top && i < words_.size(); ++i) sum += cost_of(words_[i]);
    return {bands_, columns_, grids_, depth_, items_.size(), words_.size(), edges_, most_cost_,
            8 * items_.size() + 4 * words_.size(), top > 0 ? sum / static_cast<double>(top) : 0};
}

void cell_index::clear() {
    words_.clear(), items_.clear();
    cell_of_.take(0), tile_of_.take(0), at_.take(0), placed_.take(0);
    set_ = {0, nullptr, nullptr};
    bands_ = columns_ = 0, grids_ = edges_ = most_cost_ = 0, depth_ = 0;
}

double widening(double v, double w, double dy) { return widen(std::fabs(v) + std::fabs(w), std::fabs(dy)); }

bool indexable(int count, const double* vertices) {
    double big = 0;
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(std::max(count, 0)); ++i) {
        const double a = std::fabs(vertices[i]);
        big = a > big ? a : big;  // NaN left out
    }
    return big <= most_magnitude;
}

bool points_by_cells(int count, const double* vertices, int k, const double* px, const double* py,
                     unsigned char* out, cell_plan plan) {
    if (count < 3) return false;
    const int counts[1] = {count};
    const double* const rings[1] = {vertices};
    const polygons one{1, counts, rings};
    cell_index index;
    if (!index.make(one, nullptr, k, plan, sample_of(k, px, py))) return false;
    for (int b0 = 0; b0 < k; b0 += index.block_size()) {
        const int n = std::min(index.block_size(), k - b0);
        index.flags(n, px + b0, py + b0, out + b0);
    }
    index.clear();
    return true;
}

cells_report describe_cells(int count, const double* vertices, int k, cell_plan plan) {
    const int counts[1] = {count};
    const double* const rings[1] = {vertices};
    const polygons one{1, counts, rings};
    cell_index index;
    if (count < 3 || !index.make(one, nullptr, k, plan)) return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const cells_report r = index.describe();
    index.clear();
    return r;
}

}  // namespace zonmask
