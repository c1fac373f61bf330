// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// For the benchmark: report = bands_report(polygon, heights), how zonmask
// cuts a polygon for points at those heights: [bands, vertices kept in all,
// at most in one band, heights of the fullest band, seconds the cut took].
#include <chrono>

#include "bands.h"

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 2) zon::fail("bands_report: polygon, heights");
    const int m = static_cast<int>(mxGetM(prhs[0]));
    const int k = static_cast<int>(mxGetNumberOfElements(prhs[1]));
    const auto start = std::chrono::steady_clock::now();
    const zonmask::cut_report r = zonmask::describe(m, static_cast<const double*>(mxGetData(prhs[0])), k,
                                                    static_cast<const double*>(mxGetData(prhs[1])));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    mxArray* out = zon::new_double_matrix(1, 5);
    auto* v = static_cast<double*>(mxGetData(out));
    v[0] = r.bands, v[1] = static_cast<double>(r.kept), v[2] = r.most_kept, v[3] = r.most_heights;
    v[4] = took.count();
    plhs[0] = out;
}
