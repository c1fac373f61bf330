// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

#include "binning.h"
#include "block.h"
#include "polygons.h"

namespace zonmask {

// How an index is made. bands and columns: its top grid (0: chosen for the
// points). refine: its dense cells split into grids of their own as chosen
// (-1), never (0), or wherever a point would test more than `refine` edges
// and heights, whatever the points (the tests).
struct cell_plan {
    int bands = 0, columns = 0;
    int refine = -1;
};

// What an index is: its top grid, the grids made in its cells and how deep
// they go, its items (8 bytes each) and cells in all, the edges its leaves
// test in all, the most edges and heights a point of one leaf tests, and
// the bytes it takes, and the edges and heights a point of the box tests on
// average (each cell as much as its area). bands 0 where none is made.
struct cells_report {
    int bands, columns;
    std::size_t grids;
    int depth;
    std::size_t items, cells, edges, most_cost, bytes;
    double mean_cost;
};

// Points that show where a call's points lie: n of them, at x[i * stride]
// and y[i * stride].
struct points_sample {
    int n = 0;
    const double* x = nullptr;
    const double* y = nullptr;
    std::size_t stride = 1;
};
// The sample of a call's k points: sample_points of them (or all, where
// fewer), spread over all.
constexpr int sample_points = 1 << 16;
inline points_sample sample_of(int k, const double* px, const double* py) {
    const int n = k < sample_points ? k : sample_points;
    return {n, px, py, n > 0 ? static_cast<std::size_t>(k / n) : 1};
}

// One index of cells over many polygons, for points. Each point is tested
// against the edges of its cell only, each polygon's edges wholly to the
// cell's right counting by a parity and a few height comparisons the cell
// holds (cells.cc says why every answer is in_polygon's); cells that hold
// many edges hold a grid of their own. Its memory is of the order of the
// polygons' edges, and a block of points.
class cell_index {
  public:
    // The most points a call of the queries below takes at once: block_size()
    // for the index made, at most block_points.
    static constexpr int block_points = 1 << 20;
    int block_size() const { return block_; }

    cell_index() = default;
    cell_index(const cell_index&) = delete;
    cell_index& operator=(const cell_index&) = delete;

    // The index of the polygons of `set` but those left_out marks (nullptr:
    // none), for a call of about k points, which the sample shows (its dense
    // cells split where the points expected in them pay for it; with no
    // sample, as if spread evenly). False, with nothing kept, where it
    // cannot be made: a coordinate of a polygon indexed beyond 2^510 or
    // infinite (in_polygon's products could overflow), no memory.
    bool make(const polygons& set, const unsigned char* left_out, double k, cell_plan plan = {},
              points_sample sample = {});
    // At most block_size() points: out[i] whether the first polygon of the
    // set holds point i (the one of zonmask).
    void flags(int n, const double* px, const double* py, unsigned char* out);
    // first[i]: the first polygon indexed that holds point i, or -1.
    void first(int n, const double* px, const double* py, int* first);
    // Every pair (base + i, p) of a point and a polygon indexed that holds
    // it, in order of point, then polygon.
    void all(int n, const double* px, const double* py, std::uint64_t base, members& held);
    cells_report describe() const;
    void clear();

  private:
    template <class Take>
    void query(int n, const double* px, const double* py, Take&& take);
    double cost_of(std::uint32_t word) const;
    template <class Take>
    void answer(int i, double x, double y, std::uint32_t word, Take& take) const;
    void prefetch_vertices(std::uint32_t word) const;
    bool small_ = false;
    int block_ = block_points;
    bool block_memory(double k);

    polygons set_{0, nullptr, nullptr};
    binning by_, bx_;
    int bands_ = 0, columns_ = 0;
    double y_min_ = 0, y_max_ = 0, x_right_ = 0, x_left_ = 0;
    pile<std::uint32_t> words_;   // each cell's word: whole, empty, or where its items start
    pile<std::uint64_t> items_;
    std::size_t grids_ = 0, edges_ = 0, most_cost_ = 0;
    int depth_ = 0;
    // A block's points: their cells and tiles, and by tile their
    // coordinates, places in the block and cells.
    struct placed_point {
        double x, y;
        std::uint32_t i, cell;
    };
    block<std::uint32_t> cell_of_, tile_of_;
    block<placed_point> placed_;
    block<int> at_;
    int tile_shift_ = 0, tiles_across_ = 1;
    std::size_t tiles_ = 1;
};

// Whether an index takes the polygon: none of its coordinates beyond 2^510
// in magnitude or infinite (NaN is taken).
bool indexable(int count, const double* vertices);

// How far past its ends' x a crossing of an edge of x v and w, and height
// difference dy, can round where no coordinate passes 2^500 (cells.cc (4)).
double widening(double v, double w, double dy);

// Many points against one polygon through its index: out[i] =
// in_polygon(count, vertices, px[i], py[i]) for i = 0 .. k - 1, bit for bit,
// a block of points at a time (no point is copied). False, with nothing
// written, where the index cannot be made: the caller takes another path.
bool points_by_cells(int count, const double* vertices, int k, const double* px, const double* py,
                     unsigned char* out, cell_plan plan = {});

// The index a call of k points would make on one polygon.
cells_report describe_cells(int count, const double* vertices, int k, cell_plan plan = {});

}  // namespace zonmask
