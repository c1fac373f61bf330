// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// For the benchmark: report = bands_report(polygon, heights), how zonmask
// takes a call of points at those heights: its grid of cells [bands,
// columns, items, edges the cells hold, bytes, seconds making it took] (bands
// 0 where it makes none, or where the call is zonhit's own), then the bands
// it would cut the polygon into otherwise [bands, vertices kept in all, at
// most in one band, heights of the fullest band, seconds the cut took] (one
// band: zonhit's own call), then of the grid of cells again [grids made in
// all, how deep they go, the most edges and heights a point tests].
#include <chrono>

#include "bands.h"
#include "cells.h"

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 2) zon::fail("bands_report: polygon, heights");
    const int m = static_cast<int>(mxGetM(prhs[0]));
    const int k = static_cast<int>(mxGetNumberOfElements(prhs[1]));
    const auto* vertices = static_cast<const double*>(mxGetData(prhs[0]));
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const zonmask::cells_report c =
        zonmask::worth_cutting(m, k) ? zonmask::describe_cells(m, vertices, k) : zonmask::cells_report{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto between = clock::now();
    const zonmask::cut_report r = zonmask::describe(m, vertices, k, static_cast<const double*>(mxGetData(prhs[1])));
    const std::chrono::duration<double> cells_took = between - start, cut_took = clock::now() - between;
    mxArray* out = zon::new_double_matrix(1, 14);
    auto* v = static_cast<double*>(mxGetData(out));
    v[0] = c.bands, v[1] = c.columns, v[2] = static_cast<double>(c.items), v[3] = static_cast<double>(c.edges);
    v[4] = static_cast<double>(c.bytes), v[5] = cells_took.count();
    v[6] = r.bands, v[7] = static_cast<double>(r.kept), v[8] = r.most_kept, v[9] = r.most_heights;
    v[10] = cut_took.count();
    v[11] = static_cast<double>(c.grids), v[12] = c.depth, v[13] = static_cast<double>(c.most_cost);
    plhs[0] = out;
}
