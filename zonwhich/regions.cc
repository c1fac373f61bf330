// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Which polygon holds each point or cell. Why every answer is in_polygon's:
//
// Each polygon's answer for a point is in_polygon's on that polygon alone,
// and idx takes the first polygon whose answer is 1, the pairs every such
// polygon. For points the answers come from one index of cells over every
// polygon (zonmask/cells.cc says why its answers are in_polygon's, polygon
// by polygon); a polygon it cannot take (a coordinate beyond 2^510 or
// infinite, where in_polygon's products could overflow) is asked of the
// points by zonmask's kernel on its own (zonmask/bands.cc), after the index
// and before any polygon after it. For cells they come from one scanline
// over every polygon's edges (zonmask/scanline.cc (5)). Where the memory of
// either cannot be had, every point or cell goes through in_polygon.
#include "regions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../zonhit/in_polygon.h"
#include "../zonmask/bands.h"
#include "../zonmask/block.h"
#include "../zonmask/cells.h"
#include "../zonmask/scanline.h"

namespace zonwhich {

using zonmask::block;
using zonmask::cell_index;

namespace {

// Every point through in_polygon: where no working memory can be had.
template <class T>
bool points_by_definition(const polygons& set, int k, const double* px, const double* py, T* idx,
                          members* held) {
    for (int i = 0; i < k; ++i) {
        idx[i] = 0;
        for (int p = 0; p < set.n; ++p) {
            if (in_polygon(set.counts[p], set.vertices[p], px[i], py[i]) == 0) continue;
            if (idx[i] == 0) idx[i] = static_cast<T>(p + 1);
            if (held == nullptr) break;
            held->add(static_cast<std::uint64_t>(i), p);
        }
    }
    return held == nullptr || !held->failed;
}

// A call's points, a block at a time: the index's answers, and those of the
// polygons it leaves out.
struct point_work {
    cell_index index;
    block<unsigned char> left_out;
    block<int> first;
    block<double> cx, cy;  // the points a left-out polygon is asked of
    block<int> at;         // their places in the block
    block<unsigned char> flags;
    int n_left_out = 0;
    bool make(const polygons& set, int k, const double* px, const double* py) {
        const auto n = static_cast<std::size_t>(set.n);
        if (!left_out.take(n)) return false;
        for (int p = 0; p < set.n; ++p) {
            left_out[static_cast<std::size_t>(p)] = !zonmask::indexable(set.counts[p], set.vertices[p]);
            n_left_out += left_out[static_cast<std::size_t>(p)];
        }
        const auto most = static_cast<std::size_t>(std::min(k, cell_index::block_points));  // (block_size() at most)
        if (!index.make(set, left_out.data(), k, {}, zonmask::sample_of(k, px, py)) ||
            !first.take(most))
            return false;
        return n_left_out == 0 || (cx.take(most) && cy.take(most) && at.take(most) && flags.take(most));
    }
    void clear() {
        index.clear();
        left_out.take(0), first.take(0), cx.take(0), cy.take(0), at.take(0), flags.take(0);
    }
};

template <class T>
bool points_in_blocks(point_work& w, const polygons& set, int k, const double* px, const double* py, T* idx,
                      members* held) {
    if (!w.make(set, k, px, py)) return false;
    for (int b0 = 0; b0 < k; b0 += w.index.block_size()) {
        const int n = std::min(w.index.block_size(), k - b0);
        const double* bx = px + b0;
        const double* by = py + b0;
        int* first = w.first.data();
        const std::size_t first_pair = held == nullptr ? 0 : held->count;
        if (held == nullptr) {
            w.index.first(n, bx, by, first);
        } else {
            w.index.all(n, bx, by, static_cast<std::uint64_t>(b0), *held);
            for (int i = 0; i < n; ++i) first[i] = -1;
        }
        // The polygons left out, in order: each asked of the points no earlier
        // polygon holds (of every point, where every pair is wanted).
        for (int p = 0; p < set.n && w.n_left_out > 0; ++p) {
            if (!w.left_out[static_cast<std::size_t>(p)]) continue;
            int nc = 0;
            for (int i = 0; i < n; ++i) {
                if (held == nullptr && first[i] >= 0 && first[i] < p) continue;
                w.cx[static_cast<std::size_t>(nc)] = bx[i], w.cy[static_cast<std::size_t>(nc)] = by[i];
                w.at[static_cast<std::size_t>(nc++)] = i;
            }
            if (nc == 0) continue;
            in_polygon_bands(set.counts[p], set.vertices[p], nc, w.cx.data(), w.cy.data(), w.flags.data());
            for (int t = 0; t < nc; ++t) {
                if (!w.flags[static_cast<std::size_t>(t)]) continue;
                const int i = w.at[static_cast<std::size_t>(t)];
                if (held != nullptr)
                    held->add(static_cast<std::uint64_t>(b0 + i), p);
                else if (first[i] < 0 || first[i] > p)
                    first[i] = p;
            }
        }
        T* bidx = idx + b0;
        if (held == nullptr) {
            for (int i = 0; i < n; ++i) bidx[i] = static_cast<T>(first[i] + 1);
            continue;
        }
        // Every pair of the block in order; each point's first is its first pair.
        held->sort_from(first_pair);
        for (int i = 0; i < n; ++i) bidx[i] = 0;
        for (std::size_t r = first_pair; r < held->count; ++r) {
            T& label = bidx[held->list[r].item - static_cast<std::uint64_t>(b0)];
            if (label == 0) label = static_cast<T>(held->list[r].polygon + 1);
        }
        if (held->failed) return true;  // the labels of blocks after go by the definition
    }
    return true;
}

template <class T>
bool grid_by_definition(const polygons& set, int nx, const double* xs, int ny, const double* ys, T* idx,
                        members* held) {
    const auto height = static_cast<std::size_t>(ny);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const std::size_t cell = static_cast<std::size_t>(i) * height + static_cast<std::size_t>(j);
            idx[cell] = 0;
            for (int p = 0; p < set.n; ++p) {
                if (in_polygon(set.counts[p], set.vertices[p], xs[i], ys[j]) == 0) continue;
                if (idx[cell] == 0) idx[cell] = static_cast<T>(p + 1);
                if (held == nullptr) break;
                held->add(cell, p);
            }
        }
    return held == nullptr || !held->failed;
}

}  // namespace

template <class T>
bool points(const polygons& set, int k, const double* px, const double* py, T* idx, members* held) {
    if (k <= 0) return true;
    point_work w;
    const std::size_t first_pair = held == nullptr ? 0 : held->count;
    const bool done = points_in_blocks(w, set, k, px, py, idx, held);
    w.clear();
    if (done) return held == nullptr || !held->failed;
    if (held != nullptr) held->count = first_pair;
    return points_by_definition(set, k, px, py, idx, held);
}

template <class T>
bool grid(const polygons& set, int nx, const double* xs, int ny, const double* ys, T* idx, members* held) {
    if (nx <= 0 || ny <= 0) return true;
    if (zonmask::label_grid(set, nx, xs, ny, ys, idx, held)) return held == nullptr || !held->failed;
    if (held != nullptr) held->count = 0;
    return grid_by_definition(set, nx, xs, ny, ys, idx, held);
}

#define ZON_REGIONS(T)                                                                                   \
    template bool points<T>(const polygons&, int, const double*, const double*, T*, members*);         \
    template bool grid<T>(const polygons&, int, const double*, int, const double*, T*, members*);
ZON_LABEL_TYPES(ZON_REGIONS)
#undef ZON_REGIONS

}  // namespace zonwhich

ZON_KERNEL void which_region(int n, const int* counts, const double* const* vertices, int k, const double* px,
                             const double* py, double* idx) {
    zonwhich::points({n, counts, vertices}, k, px, py, idx, nullptr);
}
