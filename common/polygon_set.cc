// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "polygon_set.h"

#include "ring.h"

namespace zon {

void run_polygon_set(mxArray* plhs[], int nrhs, const mxArray* prhs[],
                     const polygon_set_module& module) {
    const set_messages& msg = module.messages;
    // Without any input there is no input 0 to look at: the call fails the
    // cell check without reading past the input array.
    if (nrhs < 1 || !mxIsCell(prhs[0])) fail(msg.not_a_cell);
    const mxArray* set = prhs[0];

    const std::size_t count = mxGetNumberOfElements(set);
    if (count == 0) fail(msg.no_polygons);
    if (count > max_count) fail(msg.too_many_polygons);
    const int n = static_cast<int>(count);

    mxArray* out = module.make_output(set, n);
    plhs[0] = out;
    void* data = mxGetData(out);

    for (int i = 0; i < n; ++i) {
        // An element that holds no array (a cell never filled) has 0 rows.
        const mxArray* a = cell_at(set, i);
        const std::size_t rows = a == nullptr ? 0 : mxGetM(a);
        if (rows < 3) {
            // Fails the vertex check, whatever the array is, its data unread.
            if (module.check == vertex_check::distinct) fail(msg.too_few_vertices);
            module.store(data, n, i, nullptr, static_cast<int>(rows), 0);
            continue;
        }
        if (!is_real_full_double(a)) fail(msg.not_real_double);
        // Columns (trailing dimensions folded in) as elements / rows: Octave
        // answers a column-count query with an allocation per array.
        if (mxGetNumberOfElements(a) / rows < 2) fail(msg.too_few_columns);
        if (rows > max_vertex_rows) fail(msg.too_many_vertices);
        const auto* xy = static_cast<const double*>(mxGetData(a));
        const int m = static_cast<int>(rows);
        int distinct = 0;
        if (module.check == vertex_check::distinct) {
            distinct = ring_vertex_count(xy, m);
            if (distinct < 3) fail(msg.too_few_vertices);
        }
        module.store(data, n, i, xy, m, distinct);
    }
}

// The column count is formed as n / rows (rows is at least 1, as n is) rather
// than asked of the host: Octave 7 keeps the memory of a column-count query
// made on a cell array before its first element is taken, about 80 bytes a
// call, for good.
mxArray* doubles_in_set_shape(const mxArray* set, int n) {
    const int rows = static_cast<int>(mxGetM(set));
    return new_double_matrix(rows, n / rows);
}

}  // namespace zon
