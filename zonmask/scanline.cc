// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The mask of a grid, row by row. Why every cell gets in_polygon's answer:
//
// Cell (i, j) is in_polygon(count, vertices, x, y) with x = xs[i], y = ys[j]:
// the parity of the edges that straddle y and whose crossing xi, computed
// from y, has x < xi.
//
// (1) Straddling. in_polygon's edge j -> v straddles y when
// (y >= y_v && y_j > y) || (y >= y_j && y_v > y). With a NaN end every
// comparison is false, for every y; with y_v == y_j neither side can hold
// (it would need y >= y_v and y_v > y). Otherwise, with lo and hi the lower
// and the upper end's height, it straddles exactly when lo <= y < hi (for
// y_v < y_j the first side says y_v <= y < y_j and the second cannot hold;
// the other way round likewise). A row of NaN height straddles nothing: it is
// all outside. The rows are ranked by height: rank r is the row at place r
// of the heights but the NaN ones in nondecreasing order, as (3) places the
// columns, and lo <= y_r exactly when place(lo) <= r (the rows below lo
// all come before r), y_r < hi exactly when r < place(hi). So the edge
// straddles the rows of ranks place(lo) <= r < place(hi); where the two are
// equal it straddles none of the call's rows and is left out. The rows of a
// sweep are visited by rising rank; an edge joins the active list at rank
// place(lo) (the edges in order of it) and leaves at place(hi), never to
// return. So at every row the list holds exactly the edges that straddle it.
//
// (2) Crossings. Each active edge's xi is (dx * (y - y_v)) / dy + x_v with
// dx = x_j - x_v and dy = y_j - y_v: in_polygon's operations in its order,
// each rounded once (no contraction), so the same bits. A NaN xi never counts
// (x < NaN is false) and is set aside.
//
// (3) Columns. Let sx be the columns' x but the NaN ones (outside: x < xi is
// false) in nondecreasing order, and place(xi) the number of sx below xi.
// sx[p] < xi holds for every p below place(xi) and for none from it on, so
// the column at place p has x < xi exactly when p < place(xi), and its flag
// is the parity of the crossings with place(xi) > p. Ties in sx and -0 against
// +0 never matter: values that compare equal compare alike against every xi.
// place() is found by comparisons of sx with xi alone: a bucket function that
// never decreases in x (each of its roundings never does) sends xi to bucket
// b; every sx of an earlier bucket is below xi and none of a later one is
// (a value at or above xi has a bucket at or above xi's), so place(xi) lies
// between the first places of buckets b and b + 1, and a search of that span
// by sx[p] < xi finds it. The bucket function steers only the speed.
//
// (4) A row's flags, place by place: with the places p_1 .. p_n of its n
// crossings, the flag at p is (n - #{p_e <= p}) mod 2: a prefix parity over
// toggles at the p_e, or, for few crossings, runs between the sorted p_e. The
// places at nv and after (the NaN columns) have no crossing beyond them: 0.
// Where xs is not in order, column i takes the flag of its place. Rows go to
// the column-major result a block at a time, transposed: bytes only move.
//
// (5) Many polygons at once. Each edge carries its polygon, and each
// polygon's flag at a place is the parity of its own crossings beyond it, by
// (4) on its crossings alone: its edges straddle, cross and are placed as
// they would be by themselves. Walking the places from the last down, a
// polygon's parity changes only at its crossings' places, so between two
// places where crossings lie every polygon's flag is the same at every
// place; the label of such a run is 1 + the least polygon whose flag is 1
// there (0 where none), and the pairs are every such polygon at every place.
//
// A row's work is its active edges and its columns, so a call costs the cells
// plus the crossings plus sorting the edges once (O(M log M)); where the rows
// are in no order, each block of rows is a sweep of its own, which walks the
// edges from the lowest again (O(M) a block). Memory is the edges, the
// columns' order and a block of rows.
#include "scanline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "../zonhit/in_polygon.h"
#include "block.h"
#include "doubles.h"
#include "polygons.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the rows are moved eight bytes a word, little-endian");

namespace zonmask {
namespace {

// Rows of the result made before they are written out, a block at a time:
// this many, or fewer where a block would pass `block_bytes` (but at least
// eight, a step of the transpose), or where there is no memory for them.
constexpr int most_block_rows = 128;
constexpr std::size_t block_bytes = std::size_t{1} << 26;

struct edge {
    double dx, dy;     // x_j - x_v, y_j - y_v
    double xv, yv;
    int tag;           // its polygon
    int join, leave;   // it straddles the rows of ranks join <= r < leave
};

// The columns: their x in order (place p holds sorted[p]), the NaN ones last,
// and the buckets that find a crossing's place.
struct columns {
    int nx = 0, nv = 0;      // all columns, those whose x is not NaN
    const double* sorted = nullptr;
    block<double> own;       // the sorted x, where xs is not in order already
    block<int> place_of;     // column i's place, where xs is not in order
    block<int> input_of;     // the column at place p, where xs is not in order
    block<int> first;        // first[b]: the first place whose bucket is b or later; first[buckets] = nv
    int buckets = 1;
    double lo = 0, scale = 0, top = 0;  // top: the last bucket

    int bucket(double v) const {
        const double t = (v * 0.5 - lo * 0.5) * scale;  // halves: the span of finite values cannot overflow
        return static_cast<int>(std::max(0.0, std::min(t, top)));  // a NaN t: 0
    }
    // The number of sorted x below xi (not NaN).
    int place(double xi) const {
        if (nv == 0) return 0;
        const auto b = static_cast<std::size_t>(bucket(xi));
        int a = first[b];
        const int z = first[b + 1];
        if (z - a > 2) return static_cast<int>(std::lower_bound(sorted + a, sorted + z, xi) - sorted);
        // At most two to pass, without a branch (a read past the span is
        // never counted).
        const int last = nv - 1;
        a += (a < z) & (sorted[std::min(a, last)] < xi);
        a += (a < z) & (sorted[std::min(a, last)] < xi);
        return a;
    }
    bool in_order() const { return place_of.size() == 0; }

    bool make(int n, const double* xs) {
        nx = n;
        bool ordered = true;
        for (int i = 0; i < n && ordered; ++i) ordered = !std::isnan(xs[i]) && (i == 0 || xs[i - 1] <= xs[i]);
        const auto size = static_cast<std::size_t>(n);
        if (ordered) {
            sorted = xs, nv = n;
        } else {
            block<int> order(size);
            if (!order.ok() || !own.take(size) || !place_of.take(size) || !input_of.take(size))
                return order.take(0), false;
            int front = 0, back = n;
            for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(std::isnan(xs[i]) ? --back : front++)] = i;
            nv = front;
            std::sort(order.data(), order.data() + nv, [xs](int a, int b) { return xs[a] < xs[b]; });
            for (std::size_t p = 0; p < size; ++p) {
                own[p] = xs[order[p]];
                place_of[static_cast<std::size_t>(order[p])] = static_cast<int>(p);
                input_of[p] = order[p];
            }
            order.take(0);
            sorted = own.data();
        }
        // Buckets over the finite x: about one column each.
        double fmin = HUGE_VAL, fmax = -HUGE_VAL;
        for (int p = 0; p < nv; ++p)
            if (std::isfinite(sorted[p])) fmin = std::min(fmin, sorted[p]), fmax = std::max(fmax, sorted[p]);
        buckets = std::max(1, nv);
        top = buckets - 1;
        if (fmin < fmax) lo = fmin, scale = buckets / (fmax * 0.5 - fmin * 0.5);
        if (!first.take(static_cast<std::size_t>(buckets) + 1)) return false;
        int b = 0;
        for (int p = 0; p < nv; ++p)
            for (const int c = bucket(sorted[p]); b <= c; ++b) first[static_cast<std::size_t>(b)] = p;
        for (; b <= buckets; ++b) first[static_cast<std::size_t>(b)] = nv;
        return true;
    }
    void clear() { own.take(0), place_of.take(0), input_of.take(0), first.take(0); }
    int input(int p) const { return in_order() ? p : input_of[static_cast<std::size_t>(p)]; }
};

// The edges of every polygon that straddle some row of the call (its rows
// ranked by `rows`), in order of the rank they join at; those that never
// count (level, or of a NaN end) left out.
bool make_edges(const polygons& set, const columns& rows, block<edge>& edges, int& n) {
    // One pass over the edges, each vertex placed once: those that straddle
    // some row, with the ranks they join and leave at (most edges of a fine
    // outline lie between two rows).
    struct found {
        int p, v, join, leave;
    };
    pile<found> kept;
    for (int p = 0; p < set.n; ++p) {
        const int m = set.counts[p];
        if (m < 1) continue;
        const double* vx = set.vertices[p];
        const double* vy = vx + m;
        // The place of the last vertex, and the sorted rows either side of
        // it (its place holds while below <= a height < above, NaN aside).
        int at_j = 0;
        double below = 0, above = 0;
        auto place = [&](double a) {
            at_j = rows.place(a);
            below = at_j > 0 ? rows.sorted[at_j - 1] : -HUGE_VAL;
            above = at_j < rows.nv ? rows.sorted[at_j] : HUGE_VAL;
        };
        place(vy[m - 1]);  // a NaN height's place is never used
        for (int v = 0, j = m - 1; v < m; j = v++) {
            const double a = vy[v], b = vy[j];
            const int at_before = at_j;
            if (!(below < a && a <= above)) place(a);
            if (at_j != at_before && a == a && b == b && vx[v] == vx[v] && vx[j] == vx[j] &&
                !kept.push({p, v, std::min(at_j, at_before), std::max(at_j, at_before)}))
                return kept.clear(), false;
        }
    }
    const std::size_t total = kept.size();
    const int nv = rows.nv;
    block<int> count(static_cast<std::size_t>(nv) + 1);
    if (total > 0x7fffffff || !count.ok() || !edges.take(total)) return kept.clear(), count.take(0), false;
    n = static_cast<int>(total);
    // By the rank they join at: a counting sort.
    count.fill(0);
    for (std::size_t k = 0; k < total; ++k) ++count[static_cast<std::size_t>(kept[k].join)];
    int sum = 0;
    for (int r = 0; r <= nv; ++r) {
        const int here = count[static_cast<std::size_t>(r)];
        count[static_cast<std::size_t>(r)] = sum, sum += here;
    }
    for (std::size_t k = 0; k < total; ++k) {
        const found f = kept[k];
        const int m = set.counts[f.p], j = f.v == 0 ? m - 1 : f.v - 1;
        const double* vx = set.vertices[f.p];
        const double* vy = vx + m;
        edges[static_cast<std::size_t>(count[static_cast<std::size_t>(f.join)]++)] = {
            vx[j] - vx[f.v], vy[j] - vy[f.v], vx[f.v], vy[f.v], f.p, f.join, f.leave};
    }
    kept.clear(), count.take(0);
    return true;
}

// The active edges of rows visited in nondecreasing height, each field in an
// array of its own and in no order (a crossing's place does not depend on
// the others), and the places of their crossings at each row.
struct sweep {
    const edge* edges = nullptr;  // in order of lo
    int n_edges = 0, next = 0, next_end = 0, n_active = 0;
    block<int> ends;              // the edges in order of hi
    block<int> slot_of;           // an edge's slot among the active ones, or -1
    block<int> id;                // the edge in each slot
    block<double> dx, dy, xv, yv, xi;
    block<int> tag;               // the polygon in each slot, where tagged
    block<int> places, tags;      // a row's crossings: their places and polygons
    bool tagged = false;

    int n_ranks = 0;
    bool make(const block<edge>& e, int n, int ranks, bool with_tags) {
        edges = e.data(), n_edges = n, n_ranks = ranks, tagged = with_tags;
        const auto count = static_cast<std::size_t>(n), size = count + 1;  // xi is made two at a time
        if (!ends.take(count) || !slot_of.take(count) || !id.take(count) || !dx.take(size) || !dy.take(size) ||
            !xv.take(size) || !yv.take(size) || !xi.take(size) || !places.take(count))
            return false;
        if (tagged && (!tag.take(count) || !tags.take(count))) return false;
        // The edges by the rank they leave at (a counting sort).
        block<int> at(static_cast<std::size_t>(n_ranks) + 1);
        if (!at.ok()) return false;
        at.fill(0);
        for (std::size_t k = 0; k < count; ++k) ++at[static_cast<std::size_t>(edges[k].leave)];
        int sum = 0;
        for (std::size_t r = 0; r <= static_cast<std::size_t>(n_ranks); ++r) {
            const int here = at[r];
            at[r] = sum, sum += here;
        }
        for (std::size_t k = 0; k < count; ++k)
            ends[static_cast<std::size_t>(at[static_cast<std::size_t>(edges[k].leave)]++)] = static_cast<int>(k);
        at.take(0);
        slot_of.fill(-1);
        return true;
    }
    void restart() {
        for (int s = 0; s < n_active; ++s) slot_of[static_cast<std::size_t>(id[static_cast<std::size_t>(s)])] = -1;
        next = next_end = n_active = 0;
    }
    // At the row of rank r: the edges that leave by r leave (the last slot
    // takes each one's place), those that join by r join.
    void advance(int r) {
        for (; next_end < n_edges && edges[ends[static_cast<std::size_t>(next_end)]].leave <= r; ++next_end) {
            const auto gone = static_cast<std::size_t>(ends[static_cast<std::size_t>(next_end)]);
            const int s = slot_of[gone];
            if (s < 0) continue;  // it never joined: it lies wholly between two rows
            const auto to = static_cast<std::size_t>(s), from = static_cast<std::size_t>(--n_active);
            dx[to] = dx[from], dy[to] = dy[from], xv[to] = xv[from], yv[to] = yv[from];
            if (tagged) tag[to] = tag[from];
            id[to] = id[from];
            slot_of[static_cast<std::size_t>(id[to])] = s;
            slot_of[gone] = -1;
        }
        for (; next < n_edges && edges[next].join <= r; ++next) {
            const edge& d = edges[next];
            if (d.leave <= r) continue;  // its rows have passed (a sweep that began past them)
            const auto to = static_cast<std::size_t>(n_active);
            dx[to] = d.dx, dy[to] = d.dy, xv[to] = d.xv, yv[to] = d.yv;
            if (tagged) tag[to] = d.tag;
            id[to] = next;
            slot_of[static_cast<std::size_t>(next)] = n_active++;
        }
    }
    // The places of the crossings at the row of height y (not NaN) and rank
    // r; their count.
    int row(double y, int r, const columns& c) {
        advance(r);
        if (n_active % 2 != 0) {  // a lane past the end: a crossing nobody reads
            const auto at = static_cast<std::size_t>(n_active);
            dx[at] = 0, dy[at] = 1, xv[at] = 0, yv[at] = 0;
        }
        const two y2 = {y, y};
        for (int e = 0; e < n_active; e += 2) {
            const auto at = static_cast<std::size_t>(e);
            // in_polygon's own operations, lane by lane
            const two v = (load2(&dx[at]) * (y2 - load2(&yv[at]))) / load2(&dy[at]) + load2(&xv[at]);
            std::memcpy(&xi[at], &v, sizeof v);
        }
        int n = 0;
        for (int e = 0; e < n_active; ++e) {
            const double x = xi[static_cast<std::size_t>(e)];
            if (std::isnan(x)) continue;
            if (tagged) tags[static_cast<std::size_t>(n)] = tag[static_cast<std::size_t>(e)];
            places[static_cast<std::size_t>(n++)] = c.place(x);
        }
        return n;
    }
    void clear() {
        ends.take(0), slot_of.take(0), id.take(0), dx.take(0), dy.take(0), xv.take(0), yv.take(0), xi.take(0);
        places.take(0), tag.take(0), tags.take(0);
    }
};

// A row's flags at the places 0 .. nx - 1 from its n crossings' places.
void fill_places(unsigned char* row, int nx, int* places, int n) {
    const auto size = static_cast<std::size_t>(nx);
    if (n == 0) {
        std::memset(row, 0, size);
    } else if (n <= nx / 32) {  // few: runs between the sorted places
        std::sort(places, places + n);
        int at = 0;
        unsigned char flag = static_cast<unsigned char>(n & 1);
        for (int e = 0; e < n; ++e) {
            std::memset(row + at, flag, static_cast<std::size_t>(places[e] - at));
            at = places[e];
            flag ^= 1;
        }
        std::memset(row + at, 0, static_cast<std::size_t>(nx - at));
    } else {  // many: toggles, then their prefix parity, a word at a time
        std::memset(row, 0, size);
        for (int e = 0; e < n; ++e)
            if (places[e] < nx) row[places[e]] ^= 1;
        std::uint64_t carry = static_cast<std::uint64_t>(n & 1);
        std::size_t p = 0;
        for (; p + 8 <= size; p += 8) {
            std::uint64_t w;
            std::memcpy(&w, row + p, 8);
            w ^= w << 8, w ^= w << 16, w ^= w << 32;
            w ^= carry * 0x0101010101010101ULL;
            carry = w >> 56;
            std::memcpy(row + p, &w, 8);
        }
        for (; p < size; ++p) carry = row[p] ^= static_cast<unsigned char>(carry);
    }
}

// The eight 0/1 bytes of the bits of b, bit s to byte s.
inline std::uint64_t bytes_of_bits(std::uint64_t b) {
    const std::uint64_t spread = (b * 0x0101010101010101ULL) & 0x8040201008040201ULL;
    return ((spread + 0x7f7f7f7f7f7f7f7fULL) >> 7) & 0x0101010101010101ULL;
}

// Rows j0 .. j0 + g - 1 of the result from `rows` (row j0 + s at rows + s * nx),
// written column by column, eight rows and eight columns at a time.
void write_rows(const unsigned char* rows, int g, int nx, std::size_t ny, std::size_t j0, unsigned char* out) {
    const auto width = static_cast<std::size_t>(nx), height = static_cast<std::size_t>(g);
    std::size_t i = 0;
    for (; i + 8 <= width; i += 8) {
        unsigned char* col = out + i * ny + j0;
        std::size_t s = 0;
        for (; s + 8 <= height; s += 8) {
            std::uint64_t t = 0;  // byte c: bit r is row s + r of column i + c
            for (std::size_t r = 0; r < 8; ++r) {
                std::uint64_t w;
                std::memcpy(&w, rows + (s + r) * width + i, 8);
                t |= w << r;
            }
            for (std::size_t c = 0; c < 8; ++c) {
                const std::uint64_t v = bytes_of_bits((t >> (8 * c)) & 0xff);
                std::memcpy(col + c * ny + s, &v, 8);
            }
        }
        for (; s < height; ++s)
            for (std::size_t c = 0; c < 8; ++c) col[c * ny + s] = rows[s * width + i + c];
    }
    for (; i < width; ++i)
        for (std::size_t s = 0; s < height; ++s) out[i * ny + j0 + s] = rows[s * width + i];
}

// The grid by the definition, cell by cell: where there is no memory for the
// scanline's own.
void by_definition(int count, const double* vertices, int nx, const double* xs, int ny, const double* ys,
                   unsigned char* out) {
    const auto rows = static_cast<std::size_t>(ny);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            out[static_cast<std::size_t>(i) * rows + static_cast<std::size_t>(j)] =
                static_cast<unsigned char>(in_polygon(count, vertices, xs[i], ys[j]));
}

// What a call holds while it runs.
struct work {
    columns cols;
    columns ranks;                 // the rows, by height
    block<edge> edges;
    sweep rows;
    block<unsigned char> buffer;   // a block of rows, row after row, each in column order
    block<unsigned char> by_place; // a row in place order, where xs is not in order
    block<int> order;              // the rows of a block by height, where ys is not in order
    void clear() {
        cols.clear(), ranks.clear(), edges.take(0), rows.clear(), buffer.take(0), by_place.take(0), order.take(0);
    }
    int rank(int j) const { return ranks.in_order() ? j : ranks.place_of[static_cast<std::size_t>(j)]; }
};

// One polygon's rows: a flag a cell, a byte each.
struct flag_rows {
    using cell = unsigned char;
    unsigned char* out;
    static constexpr bool tagged = false;
    bool make(const work&) { return true; }
    // Row y (the result's row j) into `row`, in column order.
    void row(work& w, double y, int j, unsigned char* row) {
        if (std::isnan(y)) {
            std::memset(row, 0, static_cast<std::size_t>(w.cols.nx));
            return;
        }
        const int n = w.rows.row(y, w.rank(j), w.cols);
        if (w.cols.in_order()) {
            fill_places(row, w.cols.nx, w.rows.places.data(), n);
            return;
        }
        unsigned char* p = w.by_place.data();
        fill_places(p, w.cols.nx, w.rows.places.data(), n);
        const int* place_of = w.cols.place_of.data();
        for (int i = 0; i < w.cols.nx; ++i) row[i] = p[place_of[i]];
    }
    void write(const unsigned char* rows, int g, int nx, std::size_t ny, std::size_t j0) {
        write_rows(rows, g, nx, ny, j0, out);
    }
    void clear() {}
};

// Many polygons' rows: a label a cell (1 + the first polygon holding it, 0
// for none; (5) above), and where `held` is given, every pair of a cell and
// a polygon holding it.
template <class T>
struct label_rows {
    using cell = std::uint32_t;
    T* out = nullptr;
    members* held = nullptr;
    std::size_t ny = 0;
    int n_polygons = 0;
    static constexpr bool tagged = true;
    block<unsigned char> odd;        // each polygon's parity at the present place
    block<int> since;                // where it turned odd, walking down (for the pairs)
    pile<int> heap;                  // the polygons of odd parity, least on top (and some no more odd)
    block<std::uint64_t> crossings;  // a row's, as place << 32 | polygon
    block<std::uint32_t> by_place;   // a row in place order, where xs is not in order

    block<int> by_count;             // a row's crossings counted by place, where they are many
    // Where xs is in order: the columns at which some row of the present
    // block starts a run (any other column of the block is the one before).
    block<unsigned char> starts;
    bool marked = false;
    // The polygons of odd parity: a few in `few` (least found by a look at
    // each), or once they are more, in the heap.
    static constexpr int most_few = 16;
    int few[most_few];
    int n_few = 0;
    bool heaped = false;

    bool make(const work& w) {
        const auto n = static_cast<std::size_t>(n_polygons);
        if (!odd.take(n) || !since.take(n) || !crossings.take(w.rows.places.size() + 1) ||
            !by_count.take(static_cast<std::size_t>(w.cols.nv) + 2))
            return false;
        if (!w.cols.in_order() && !by_place.take(static_cast<std::size_t>(w.cols.nx))) return false;
        marked = w.cols.in_order();
        if (marked) {
            if (!starts.take(static_cast<std::size_t>(w.cols.nx) + 1)) return false;
            starts.fill(0);
        }
        odd.fill(0);
        return heap.reserve(64);
    }
    int least_odd() {
        if (!heaped) {
            int least = n_few > 0 ? few[0] : -1;
            for (int f = 1; f < n_few; ++f) least = std::min(least, few[f]);
            return least;
        }
        while (heap.size() > 0 && !odd[static_cast<std::size_t>(heap[0])]) {
            std::pop_heap(heap.data(), heap.data() + heap.size(), std::greater<int>());
            heap.resize_down(heap.size() - 1);
        }
        return heap.size() == 0 ? -1 : heap[0];
    }
    void turned_odd(int p) {
        if (!heaped && n_few < most_few) {
            few[n_few++] = p;
            return;
        }
        if (!heaped) {
            heaped = true;
            for (int f = 0; f < n_few; ++f) heap.push(few[f]);
            std::make_heap(heap.data(), heap.data() + heap.size(), std::greater<int>());
        }
        heap.push(p);
        std::push_heap(heap.data(), heap.data() + heap.size(), std::greater<int>());
    }
    void turned_even(int p) {
        if (heaped) return;  // the heap drops it when it comes on top
        for (int f = 0; f < n_few; ++f)
            if (few[f] == p) {
                few[f] = few[--n_few];
                return;
            }
    }
    void pairs(int from, int to, int p, int j) {
        // places [from, to) of the result's row j
        for (int q = from; q < to; ++q)
            held->add(static_cast<std::uint64_t>(cols->input(q)) * ny + static_cast<std::uint64_t>(j), p);
    }
    const columns* cols = nullptr;
    // row[from .. to) = label, two cells a store.
    static void run_of(std::uint32_t* row, int from, int to, std::uint32_t label) {
        int q = from;
        if (q < to && (q & 1)) row[q++] = label;
        const std::uint64_t two = static_cast<std::uint64_t>(label) << 32 | label;
        for (; q + 8 <= to; q += 8)
            for (int k = 0; k < 8; k += 2) std::memcpy(row + q + k, &two, sizeof two);
        for (; q < to; ++q) row[q] = label;
    }
    void fill(std::uint32_t* row, int nx, int nv, const int* places, const int* tags, int n, int j) {
        // The crossings in order of place: counted by place where they are
        // many, sorted where few.
        std::uint64_t* c = crossings.data();
        if (n > nv / 8) {
            int* at = by_count.data();
            std::memset(at, 0, (static_cast<std::size_t>(nv) + 2) * sizeof *at);
            for (int e = 0; e < n; ++e) ++at[places[e] + 1];
            for (int p = 0; p <= nv; ++p) at[p + 1] += at[p];
            for (int e = 0; e < n; ++e)
                c[at[places[e]]++] = static_cast<std::uint64_t>(places[e]) << 32 | static_cast<std::uint32_t>(tags[e]);
        } else {
            for (int e = 0; e < n; ++e)
                c[e] = static_cast<std::uint64_t>(places[e]) << 32 | static_cast<std::uint32_t>(tags[e]);
            std::sort(c, c + n);
        }
        run_of(row, nv, nx, 0);  // the NaN columns
        if (marked) starts[static_cast<std::size_t>(nv)] = 1;
        int to = nv;
        for (int e = n - 1; e >= 0;) {
            const int place = static_cast<int>(c[e] >> 32);
            if (place < to) {
                run_of(row, place, to, static_cast<std::uint32_t>(least_odd() + 1));
                if (marked) starts[static_cast<std::size_t>(place)] = 1;
                to = place;
            }
            for (; e >= 0 && static_cast<int>(c[e] >> 32) == place; --e) {
                const auto p = static_cast<std::size_t>(static_cast<std::uint32_t>(c[e]));
                odd[p] ^= 1;
                if (odd[p]) {
                    since[p] = std::min(place, nv);
                    turned_odd(static_cast<int>(p));
                } else {
                    turned_even(static_cast<int>(p));
                    if (held != nullptr) pairs(place, since[p], static_cast<int>(p), j);
                }
            }
        }
        run_of(row, 0, to, static_cast<std::uint32_t>(least_odd() + 1));
        for (int e = 0; e < n; ++e) {
            const auto p = static_cast<std::size_t>(static_cast<std::uint32_t>(c[e]));
            if (odd[p] && held != nullptr) pairs(0, since[p], static_cast<int>(p), j);
            odd[p] = 0;
        }
        heap.resize_down(0), n_few = 0, heaped = false;
    }
    void row(work& w, double y, int j, std::uint32_t* row) {
        cols = &w.cols;
        if (std::isnan(y)) {
            for (int i = 0; i < w.cols.nx; ++i) row[i] = 0;
            return;
        }
        const int n = w.rows.row(y, w.rank(j), w.cols);
        std::uint32_t* to = w.cols.in_order() ? row : by_place.data();
        fill(to, w.cols.nx, w.cols.nv, w.rows.places.data(), w.rows.tags.data(), n, j);
        if (w.cols.in_order()) return;
        const int* place_of = w.cols.place_of.data();
        for (int i = 0; i < w.cols.nx; ++i) row[i] = to[place_of[i]];
    }
    // Rows j0 .. j0 + g - 1 of the result: where the columns' runs are known,
    // a column where no row starts a run is a copy of the one before it;
    // else eight columns at a time.
    void write(const std::uint32_t* rows, int g, int nx, std::size_t height, std::size_t j0) {
        const auto width = static_cast<std::size_t>(nx), n_rows = static_cast<std::size_t>(g);
        if (marked) {
            starts[0] = 1;
            for (std::size_t i = 0; i < width; ++i) {
                T* col = out + i * height + j0;
                if (starts[i]) {
                    for (std::size_t s = 0; s < n_rows; ++s) col[s] = static_cast<T>(rows[s * width + i]);
                    starts[i] = 0;
                } else {
                    std::memcpy(col, col - height, n_rows * sizeof(T));
                }
            }
            starts[width] = 0;
            return;
        }
        std::size_t i = 0;
        for (; i + 8 <= width; i += 8)
            for (std::size_t c = 0; c < 8; ++c) {
                T* col = out + (i + c) * height + j0;
                for (std::size_t s = 0; s < n_rows; ++s) col[s] = static_cast<T>(rows[s * width + i + c]);
            }
        for (; i < width; ++i) {
            T* col = out + i * height + j0;
            for (std::size_t s = 0; s < n_rows; ++s) col[s] = static_cast<T>(rows[s * width + i]);
        }
    }
    void clear() {
        odd.take(0), since.take(0), heap.clear(), crossings.take(0), by_place.take(0), by_count.take(0);
        starts.take(0);
    }
};

template <class Rows>
bool run(work& w, const polygons& set, int nx, const double* xs, int ny, const double* ys, Rows& r) {
    using cell = typename Rows::cell;
    bool rising = true, falling = true;
    for (int j = 0; j < ny; ++j) {
        const double y = ys[j];
        if (std::isnan(y)) {
            rising = falling = false;
            continue;
        }
        if (j > 0) rising = rising && ys[j - 1] <= y, falling = falling && ys[j - 1] >= y;
    }
    int n_edges = 0;
    if (!w.cols.make(nx, xs) || !w.ranks.make(ny, ys) || !make_edges(set, w.ranks, w.edges, n_edges) ||
        !w.rows.make(w.edges, n_edges, w.ranks.nv, Rows::tagged) || !r.make(w))
        return false;
    const auto width = static_cast<std::size_t>(nx), height = static_cast<std::size_t>(ny);
    if (!w.cols.in_order() && !w.by_place.take(width)) return false;
    int block_rows = static_cast<int>(std::min(static_cast<std::size_t>(std::min(most_block_rows, ny)),
                                               std::max<std::size_t>(8, block_bytes / sizeof(cell) / width)));
    while (!w.buffer.take(static_cast<std::size_t>(block_rows) * width * sizeof(cell)))
        if ((block_rows /= 2) == 0) return false;
    cell* rows = reinterpret_cast<cell*>(w.buffer.data());
    if (rising || falling) {
        // One sweep over all rows, from the lowest; each block of rows is a
        // run of the result's rows.
        for (int b = 0; b < ny; b += block_rows) {
            const int g = std::min(block_rows, ny - b);
            const int j0 = rising ? b : ny - b - g;
            for (int s = 0; s < g; ++s) {
                const int j = rising ? j0 + s : j0 + g - 1 - s;  // the lowest first
                r.row(w, ys[j], j, rows + static_cast<std::size_t>(j - j0) * width);
            }
            r.write(rows, g, nx, height, static_cast<std::size_t>(j0));
        }
        return true;
    }
    // Rows in any order: a sweep per block of rows, its rows by height.
    if (!w.order.take(static_cast<std::size_t>(block_rows))) return false;
    int* order = w.order.data();
    for (int j0 = 0; j0 < ny; j0 += block_rows) {
        const int g = std::min(block_rows, ny - j0);
        for (int s = 0; s < g; ++s) order[s] = j0 + s;
        std::sort(order, order + g, [ys](int a, int b) {  // NaN last
            return !std::isnan(ys[a]) && (std::isnan(ys[b]) || ys[a] < ys[b]);
        });
        w.rows.restart();
        for (int s = 0; s < g; ++s)
            r.row(w, ys[order[s]], order[s], rows + static_cast<std::size_t>(order[s] - j0) * width);
        r.write(rows, g, nx, height, static_cast<std::size_t>(j0));
    }
    return true;
}

}  // namespace

void grid(int count, const double* vertices, int nx, const double* xs, int ny, const double* ys,
          unsigned char* out) {
    if (nx <= 0 || ny <= 0) return;
    work w;
    const int counts[1] = {count < 0 ? 0 : count};
    const double* const rings[1] = {vertices};
    const polygons one{1, counts, rings};
    flag_rows r{out};
    const bool done = run(w, one, nx, xs, ny, ys, r);
    w.clear();
    if (!done) by_definition(count, vertices, nx, xs, ny, ys, out);
}

template <class T>
bool label_grid(const polygons& set, int nx, const double* xs, int ny, const double* ys, T* out, members* held) {
    if (nx <= 0 || ny <= 0) return true;
    work w;
    label_rows<T> r;
    r.out = out, r.held = held, r.ny = static_cast<std::size_t>(ny), r.n_polygons = set.n;
    const std::size_t first = held == nullptr ? 0 : held->count;
    const bool done = run(w, set, nx, xs, ny, ys, r);
    w.clear(), r.clear();
    if (held != nullptr) {
        if (!done) held->count = first;
        held->sort_from(first);
    }
    return done;
}

#define ZON_LABEL_GRID(T) \
    template bool label_grid<T>(const polygons&, int, const double*, int, const double*, T*, members*);
ZON_LABEL_TYPES(ZON_LABEL_GRID)
#undef ZON_LABEL_GRID

}  // namespace zonmask
