// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// fill_flags(polygon, points): what the host itself spends to hand back
// zonhit's answer. Makes the K-by-1 logical output and writes every flag, and
// computes nothing: the floor under zonhit in Octave. fill_flags(polygon, xs,
// ys): the same for a grid's numel(ys)-by-numel(xs) mask. No checks:
// benchmark input only.
#include <cstring>

#include "host.h"

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const bool grid = nrhs >= 3;
    const int rows = static_cast<int>(grid ? mxGetNumberOfElements(prhs[2]) : mxGetM(prhs[1]));
    const int cols = grid ? static_cast<int>(mxGetNumberOfElements(prhs[1])) : 1;
    plhs[0] = zon::new_logical_matrix(rows, cols);
    std::memset(mxGetData(plhs[0]), 1, static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
}
