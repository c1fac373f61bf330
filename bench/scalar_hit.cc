// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// scalar_hit(polygon, points): zonhit's answer by the plain scalar loop over
// in_polygon, one point after another: the baseline the vector paths are
// measured against from Octave. No checks: benchmark input only.
#include "host.h"
#include "points.h"

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int, const mxArray* prhs[]) {
    const int m = static_cast<int>(mxGetM(prhs[0]));
    const int k = static_cast<int>(mxGetM(prhs[1]));
    const auto* v = static_cast<const double*>(mxGetData(prhs[0]));
    const auto* p = static_cast<const double*>(mxGetData(prhs[1]));
    plhs[0] = zon::new_logical_matrix(k, 1);
    auto* out = static_cast<unsigned char*>(mxGetData(plhs[0]));
    zonhit::points_one_by_one(m, v, k, p, p + k, out);
}
