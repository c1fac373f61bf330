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
    const int k = static_cast<int>(mxGetM(prhs[1]));
    if (nrhs < 3) {
        plhs[0] = zon::new_logical_matrix(k, 1);
        std::memset(mxGetData(plhs[0]), 1, static_cast<std::size_t>(k));
        return;
    }
    const int nx = static_cast<int>(mxGetNumberOfElements(prhs[1]));
    const int ny = static_cast<int>(mxGetNumberOfElements(prhs[2]));
    plhs[0] = zon::new_logical_matrix(ny, nx);
    std::memset(mxGetData(plhs[0]), 1, static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
}
