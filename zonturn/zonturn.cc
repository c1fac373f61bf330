// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonturn(polygons): for every polygon of a cell array, true when its boundary
// turns left at more vertices than it turns right; a 1-by-n logical row.
#include "clock_wise.h"
#include "polygon_set.h"

namespace {

mxArray* make_output(const mxArray*, int n) { return zon::new_logical_matrix(1, n); }

// The row-count check and the closure rule are the kernel's own.
void store(void* out, int, int i, const double* xy, int rows, int) {
    static_cast<unsigned char*>(out)[i] = static_cast<unsigned char>(clock_wise(xy, rows));
}

}  // namespace

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    constexpr zon::polygon_set_module module = {
        ZON_SET_MESSAGES(ZONTURN_PREFIX, ZONTURN_TOO_FEW_VERTICES), zon::vertex_check::kernel,
        make_output, store};
    zon::run_polygon_set(plhs, nrhs, prhs, module);
}
