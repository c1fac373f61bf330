// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// walk_cells(polygons): what the host itself spends to hand a module its
// polygons. Fetches each cell, its data and its row count, as the polygon-set
// frame does, and computes nothing; returns the total row count so that the
// walk cannot be skipped. The floor under zonsurf, zonmid and zonturn.
#include <mex.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[]) {
    if (nrhs < 1 || !mxIsCell(prhs[0])) mexErrMsgTxt("argument must be a cell array.");
    const int n = static_cast<int>(mxGetNumberOfElements(prhs[0]));
    double rows = 0;
    const double* last = nullptr;
    for (int i = 0; i < n; ++i) {
        const mxArray* a = mxGetCell(prhs[0], i);
        if (a == nullptr) continue;
        last = static_cast<const double*>(mxGetData(a));
        rows += static_cast<double>(mxGetM(a));
    }
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(plhs[0]) = rows + (last != nullptr ? 0.0 : -1.0);
}
