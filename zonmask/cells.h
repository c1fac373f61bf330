// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

namespace zonmask {

// Many points against one polygon through a grid of cells over the polygon's
// box: out[i] = in_polygon(count, vertices, px[i], py[i]) for i = 0 .. k - 1,
// bit for bit (cells.cc says why). Each point is tested against the edges of
// its cell only; the edges wholly to its cell's right count by a parity the
// cell holds. No point is copied: beyond out, the memory is the cells'.
// False, with nothing written, where the grid cannot be made (a coordinate
// beyond 2^510 or infinite, where in_polygon's products could overflow; no
// span of heights or of x; too much memory; an allocation failed): the caller
// takes another path. `bands` and `columns` (0: chosen from the polygon and
// k) fix the grid, for the tests.
bool points_by_cells(int count, const double* vertices, int k, const double* px, const double* py,
                     unsigned char* out, int bands, int columns);

// What the grid for a call of k points is: its bands and columns, its items
// (8 bytes each: a cell's header, a run of consecutive edges, a height) in
// all, the edges its cells hold in all, and the bytes it takes. bands 0
// where no grid is made.
struct cells_report {
    int bands, columns;
    std::size_t items, edges, bytes;
};
cells_report describe_cells(int count, const double* vertices, int k);

}  // namespace zonmask
