// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include "polygons.h"

namespace zonmask {

// The grid of the points (xs[i], ys[j]): out[i * ny + j] = in_polygon(count,
// vertices, xs[i], ys[j]), an ny-by-nx array in column-major order, which may
// hold more than 2^31 points; every cell is written. Row by row, each row's
// crossings computed once (scanline.cc says why that gives in_polygon's
// answers). Besides out it uses memory in O(count + nx): the edges, the
// columns and a block of rows.
void grid(int count, const double* vertices, int nx, const double* xs, int ny, const double* ys,
          unsigned char* out);

// The label grid of many polygons, the same way (scanline.cc (5)):
// out[i * ny + j] = 1 + the first p with in_polygon(counts[p], vertices[p],
// xs[i], ys[j]) == 1, or 0, every cell written; and where `held` is given,
// every pair (cell, polygon) of a polygon holding a cell, in order of cell,
// then polygon. All the polygons' edges are sorted once, and each row's
// crossings are tagged by polygon. False, with out incomplete and no pair
// added, where its memory cannot be had. (T: each of ZON_LABEL_TYPES.)
template <class T>
bool label_grid(const polygons& set, int nx, const double* xs, int ny, const double* ys, T* out, members* held);

}  // namespace zonmask
