// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonsurf(polygons): the area of every polygon of a cell array, in the cell
// array's own shape.
#include "polygon_area.h"
#include "polygon_set.h"

namespace {

// The cell array's rows by its columns, trailing dimensions folded into the
// columns. The column count is formed as n / rows (rows is at least 1, as n is)
// rather than asked of the host: Octave 7 keeps the memory of a column-count
// query made on a cell array before its first element is taken, about 80 bytes
// a call, for good.
mxArray* make_output(const mxArray* set, int n) {
    const int rows = static_cast<int>(mxGetM(set));
    return zon::new_double_matrix(rows, n / rows);
}

void store(void* out, int, int i, const double* xy, int rows, int distinct) {
    static_cast<double*>(out)[i] = polygon_area(xy, rows, distinct);
}

}  // namespace

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    constexpr zon::polygon_set_module module = {zon::bare_set_messages, zon::vertex_check::distinct,
                                                 make_output, store};
    zon::run_polygon_set(plhs, nrhs, prhs, module);
}
