// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// fill_labels(polygons, points): what the host itself spends to hand back
// zonwhich's answer. Makes the K-by-1 double output and writes every label,
// and computes nothing: the floor under zonwhich in Octave. fill_labels(
// polygons, xs, ys): the same for a label grid, numel(ys)-by-numel(xs). No
// checks: benchmark input only.
#include <cstddef>

#include "host.h"

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const bool grid = nrhs >= 3;
    const int rows = static_cast<int>(grid ? mxGetNumberOfElements(prhs[2]) : mxGetM(prhs[1]));
    const int cols = grid ? static_cast<int>(mxGetNumberOfElements(prhs[1])) : 1;
    plhs[0] = zon::new_double_matrix(rows, cols);
    double* out = static_cast<double*>(mxGetData(plhs[0]));
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    for (std::size_t i = 0; i < n; ++i) out[i] = 1;
}
