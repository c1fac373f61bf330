// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonsurf(polygons): the area of every polygon of a cell array, in the cell
// array's own shape.
#include "polygon_area.h"
#include "polygon_set.h"

namespace {

void store(void* out, int, int i, const double* xy, int rows, int distinct) {
    static_cast<double*>(out)[i] = polygon_area(xy, rows, distinct);
}

}  // namespace

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    constexpr zon::polygon_set_module module = {zon::bare_set_messages, zon::vertex_check::distinct,
                                                 zon::doubles_in_set_shape, store};
    zon::run_polygon_set(plhs, nrhs, prhs, module);
}
