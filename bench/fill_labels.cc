// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// fill_labels(polygons, points): what the host itself spends to hand
// zonwhich its polygons and to hand back its answer. Fetches each cell and
// its data, as the polygon-set frame does (for a map of 1e6 regions, Octave
// 7.3 takes some 0.4 s for that alone), makes the K-by-1 double output and
// writes every label, and computes nothing: the floor under zonwhich in
// Octave. fill_labels(polygons, xs, ys): the same for a label grid,
// numel(ys)-by-numel(xs); fill_labels(polygons, xs, ys, "uint16"): the same
// grid as uint16. No checks: benchmark input only.
#include <cstddef>
#include <cstdint>

#include "host.h"

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const bool grid = nrhs >= 3;
    const int rows = static_cast<int>(grid ? mxGetNumberOfElements(prhs[2]) : mxGetM(prhs[1]));
    const int cols = grid ? static_cast<int>(mxGetNumberOfElements(prhs[1])) : 1;
    double label = 0;
    const int polygons = static_cast<int>(mxGetNumberOfElements(prhs[0]));
    for (int i = 0; i < polygons; ++i) {
        const mxArray* a = mxGetCell(prhs[0], i);
        if (a != nullptr && mxGetData(a) != nullptr) label = 1;
    }
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    if (nrhs == 4) {
        plhs[0] = zon::new_numeric_matrix(rows, cols, mxUINT16_CLASS);
        auto* out = static_cast<std::uint16_t*>(mxGetData(plhs[0]));
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint16_t>(label);
        return;
    }
    plhs[0] = zon::new_double_matrix(rows, cols);
    double* out = static_cast<double*>(mxGetData(plhs[0]));
    for (std::size_t i = 0; i < n; ++i) out[i] = label;
}
