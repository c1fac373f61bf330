// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonmid(polygons): the centroid of every polygon of a cell array, one row
// (x, y) per polygon in the cells' linear order.
#include "polygon_centroid.h"
#include "polygon_set.h"

namespace {

mxArray* make_output(const mxArray*, int n) { return zon::new_double_matrix(n, 2); }

void store(void* out, int n, int i, const double* xy, int rows, int distinct) {
    double* result = static_cast<double*>(out);
    polygon_centroid(xy, rows, distinct, result + i, result + n + i);
}

}  // namespace

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    constexpr zon::polygon_set_module module = {zon::bare_set_messages, zon::vertex_check::distinct,
                                                 make_output, store};
    zon::run_polygon_set(plhs, nrhs, prhs, module);
}
