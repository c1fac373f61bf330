// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

namespace zonmask {

// The grid of the points (xs[i], ys[j]): out[i * ny + j] = in_polygon(count,
// vertices, xs[i], ys[j]), an ny-by-nx array in column-major order, which may
// hold more than 2^31 points; every cell is written. Row by row, each row's
// crossings computed once (scanline.cc says why that gives in_polygon's
// answers). Besides out it uses memory in O(count + nx): the edges, the
// columns and a block of rows.
void grid(int count, const double* vertices, int nx, const double* xs, int ny, const double* ys,
          unsigned char* out);

}  // namespace zonmask
