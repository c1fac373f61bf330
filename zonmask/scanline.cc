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
// all outside. The rows of a sweep are visited in nondecreasing height; an
// edge joins the active list when y reaches its lo (the edges in order of lo)
// and leaves at the first row with y >= hi, never to return. So at every row
// the list holds exactly the edges with lo <= y < hi. Edges that no row of
// the call can straddle (hi at or below the lowest row, lo above the highest)
// are left out before the sweep.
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

#include "../zonhit/in_polygon.h"
#include "block.h"
#include "doubles.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the rows are moved eight bytes a word, little-endian");

namespace zonmask {
namespace {

// Rows of the result made before they are written out, a block at a time:
// this many, or fewer where a block would pass `block_bytes` (but at least
// eight, a step of the transpose), or where there is no memory for them.
constexpr int most_block_rows = 128;
constexpr std::size_t block_bytes = std::size_t{1} << 26;

struct edge {
    double lo, hi;   // it straddles the heights lo <= y < hi
    double dx, dy;   // x_j - x_v, y_j - y_v
    double xv, yv;
};

// The columns: their x in order (place p holds sorted[p]), the NaN ones last,
// and the buckets that find a crossing's place.
struct columns {
    int nx = 0, nv = 0;      // all columns, those whose x is not NaN
    const double* sorted = nullptr;
    block<double> own;       // the sorted x, where xs is not in order already
    block<int> place_of;     // column i's place, where xs is not in order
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
            if (!order.ok() || !own.take(size) || !place_of.take(size)) return order.take(0), false;
            int front = 0, back = n;
            for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(std::isnan(xs[i]) ? --back : front++)] = i;
            nv = front;
            std::sort(order.data(), order.data() + nv, [xs](int a, int b) { return xs[a] < xs[b]; });
            for (std::size_t p = 0; p < size; ++p) {
                own[p] = xs[order[p]];
                place_of[static_cast<std::size_t>(order[p])] = static_cast<int>(p);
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
    void clear() { own.take(0), place_of.take(0), first.take(0); }
};

// A value to sort by, and what it belongs to.
struct keyed {
    std::uint64_t key;
    int at;
};

// The n items by key: a radix sort, 11 bits a pass, a pass skipped where all
// keys share its digit (or a comparison sort, for few items or where no
// memory is left for the radix sort's copy).
void sort_keyed(keyed* items, int n) {
    const auto size = static_cast<std::size_t>(n);
    block<keyed> other(n < 1024 ? 0 : size);
    if (n < 1024 || !other.ok()) {
        std::sort(items, items + n, [](const keyed& a, const keyed& b) { return a.key < b.key; });
        return;
    }
    keyed* from = items;
    keyed* to = other.data();
    constexpr int bits = 11;
    constexpr std::uint64_t digits = (1 << bits) - 1;
    for (int shift = 0; shift < 64; shift += bits) {
        std::size_t start[1 << bits] = {};
        for (std::size_t i = 0; i < size; ++i) ++start[(from[i].key >> shift) & digits];
        if (start[(from[0].key >> shift) & digits] == size) continue;
        std::size_t sum = 0;
        for (std::size_t& c : start) {
            const std::size_t here = c;
            c = sum, sum += here;
        }
        for (std::size_t i = 0; i < size; ++i) to[start[(from[i].key >> shift) & digits]++] = from[i];
        std::swap(from, to);
    }
    if (from != items) std::memcpy(items, from, size * sizeof(keyed));
    other.take(0);
}

// The edges that the rows between `low` and `high` (the lowest and highest
// row heights) may straddle, in order of lo.
bool make_edges(int count, const double* vertices, double low, double high, block<edge>& edges, int& n) {
    const double* vx = vertices;
    const double* vy = vertices + count;
    auto reached = [&](int v, int j) {
        const double a = vy[v], b = vy[j];
        if (std::isnan(a) || std::isnan(b) || a == b) return false;  // never straddles
        return std::max(a, b) > low && std::min(a, b) <= high;  // some row may
    };
    n = 0;
    for (int v = 0, j = count - 1; v < count; j = v++) n += reached(v, j);
    block<keyed> order(static_cast<std::size_t>(n));
    if (!order.ok() || !edges.take(static_cast<std::size_t>(n))) return order.take(0), false;
    for (int v = 0, j = count - 1, k = 0; v < count; j = v++)
        if (reached(v, j)) order[static_cast<std::size_t>(k++)] = {order_key(std::min(vy[v], vy[j])), v};
    sort_keyed(order.data(), n);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        const int v = order[k].at, j = v == 0 ? count - 1 : v - 1;
        const double a = vy[v], b = vy[j];
        edges[k] = {std::min(a, b), std::max(a, b), vx[j] - vx[v], vy[j] - vy[v], vx[v], vy[v]};
    }
    order.take(0);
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
    block<int> places;

    bool make(const block<edge>& e, int n) {
        edges = e.data(), n_edges = n;
        const auto count = static_cast<std::size_t>(n), size = count + 1;  // xi is made two at a time
        if (!ends.take(count) || !slot_of.take(count) || !id.take(count) || !dx.take(size) || !dy.take(size) ||
            !xv.take(size) || !yv.take(size) || !xi.take(size) || !places.take(count))
            return false;
        block<keyed> order(count);
        if (!order.ok()) return false;
        for (std::size_t k = 0; k < count; ++k) order[k] = {order_key(edges[k].hi), static_cast<int>(k)};
        sort_keyed(order.data(), n);
        for (std::size_t k = 0; k < count; ++k) ends[k] = order[k].at;
        order.take(0);
        slot_of.fill(-1);
        return true;
    }
    void restart() {
        for (int s = 0; s < n_active; ++s) slot_of[static_cast<std::size_t>(id[static_cast<std::size_t>(s)])] = -1;
        next = next_end = n_active = 0;
    }
    // The edges that end at or below y leave (the last slot takes each one's
    // place), those that start at or below y join.
    void advance(double y) {
        for (; next_end < n_edges && edges[ends[static_cast<std::size_t>(next_end)]].hi <= y; ++next_end) {
            const auto gone = static_cast<std::size_t>(ends[static_cast<std::size_t>(next_end)]);
            const int s = slot_of[gone];
            if (s < 0) continue;  // it never joined: it lies wholly between two rows
            const auto to = static_cast<std::size_t>(s), from = static_cast<std::size_t>(--n_active);
            dx[to] = dx[from], dy[to] = dy[from], xv[to] = xv[from], yv[to] = yv[from];
            id[to] = id[from];
            slot_of[static_cast<std::size_t>(id[to])] = s;
            slot_of[gone] = -1;
        }
        for (; next < n_edges && edges[next].lo <= y; ++next) {
            const edge& d = edges[next];
            if (d.hi <= y) continue;  // wholly between two rows (its end has passed, or is passing now)
            const auto to = static_cast<std::size_t>(n_active);
            dx[to] = d.dx, dy[to] = d.dy, xv[to] = d.xv, yv[to] = d.yv;
            id[to] = next;
            slot_of[static_cast<std::size_t>(next)] = n_active++;
        }
    }
    // The places of the crossings at height y (not NaN); their count.
    int row(double y, const columns& c) {
        advance(y);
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
            if (!std::isnan(x)) places[static_cast<std::size_t>(n++)] = c.place(x);
        }
        return n;
    }
    void clear() {
        ends.take(0), slot_of.take(0), id.take(0), dx.take(0), dy.take(0), xv.take(0), yv.take(0), xi.take(0);
        places.take(0);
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
    block<edge> edges;
    sweep rows;
    block<unsigned char> buffer;   // a block of rows in column order
    block<unsigned char> by_place; // a row in place order, where xs is not in order
    block<int> order;              // the rows of a block by height, where ys is not in order
    void clear() { cols.clear(), edges.take(0), rows.clear(), buffer.take(0), by_place.take(0), order.take(0); }
};

// Row y's flags into `row`, in column order.
void make_row(work& w, double y, unsigned char* row) {
    if (std::isnan(y)) {
        std::memset(row, 0, static_cast<std::size_t>(w.cols.nx));
        return;
    }
    const int n = w.rows.row(y, w.cols);
    if (w.cols.in_order()) {
        fill_places(row, w.cols.nx, w.rows.places.data(), n);
        return;
    }
    unsigned char* p = w.by_place.data();
    fill_places(p, w.cols.nx, w.rows.places.data(), n);
    const int* place_of = w.cols.place_of.data();
    for (int i = 0; i < w.cols.nx; ++i) row[i] = p[place_of[i]];
}

bool run(work& w, int count, const double* vertices, int nx, const double* xs, int ny, const double* ys,
         unsigned char* out) {
    double low = HUGE_VAL, high = -HUGE_VAL;
    bool rising = true, falling = true;
    for (int j = 0; j < ny; ++j) {
        const double y = ys[j];
        if (std::isnan(y)) {
            rising = falling = false;
            continue;
        }
        low = std::min(low, y), high = std::max(high, y);
        if (j > 0) rising = rising && ys[j - 1] <= y, falling = falling && ys[j - 1] >= y;
    }
    int n_edges = 0;
    if (!w.cols.make(nx, xs) || !make_edges(count, vertices, low, high, w.edges, n_edges) ||
        !w.rows.make(w.edges, n_edges))
        return false;
    const auto width = static_cast<std::size_t>(nx), height = static_cast<std::size_t>(ny);
    if (!w.cols.in_order() && !w.by_place.take(width)) return false;
    int block_rows = static_cast<int>(std::min(static_cast<std::size_t>(std::min(most_block_rows, ny)),
                                               std::max<std::size_t>(8, block_bytes / width)));
    while (!w.buffer.take(static_cast<std::size_t>(block_rows) * width))
        if ((block_rows /= 2) == 0) return false;
    unsigned char* rows = w.buffer.data();
    if (rising || falling) {
        // One sweep over all rows, from the lowest; each block of rows is a
        // run of the result's rows.
        for (int b = 0; b < ny; b += block_rows) {
            const int g = std::min(block_rows, ny - b);
            const int j0 = rising ? b : ny - b - g;
            for (int s = 0; s < g; ++s) {
                const int j = rising ? j0 + s : j0 + g - 1 - s;  // the lowest first
                make_row(w, ys[j], rows + static_cast<std::size_t>(j - j0) * width);
            }
            write_rows(rows, g, nx, height, static_cast<std::size_t>(j0), out);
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
            make_row(w, ys[order[s]], rows + static_cast<std::size_t>(order[s] - j0) * width);
        write_rows(rows, g, nx, height, static_cast<std::size_t>(j0), out);
    }
    return true;
}

}  // namespace

void grid(int count, const double* vertices, int nx, const double* xs, int ny, const double* ys,
          unsigned char* out) {
    if (nx <= 0 || ny <= 0) return;
    work w;
    const bool done = run(w, count < 0 ? 0 : count, vertices, nx, xs, ny, ys, out);
    w.clear();
    if (!done) by_definition(count, vertices, nx, xs, ny, ys, out);
}

}  // namespace zonmask
