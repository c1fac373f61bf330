// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "polygon_set.h"

#include <cstdio>

#include "ring.h"

namespace zon {

namespace {

// An element's check failed: its text, naming the element where the module's
// texts do.
[[noreturn]] void fail_element(const set_messages& msg, const char* text, int i) {
    if (!msg.numbered) fail(text);
    static char named[256];  // the host copies the text before it unwinds
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(named, sizeof named, text, i + 1);
#pragma GCC diagnostic pop
    fail(named);
}

}  // namespace

int checked_set_count(int nrhs, const mxArray* prhs[], const set_messages& msg) {
    // Without any input there is no input 0 to look at: the call fails the
    // cell check without reading past the input array.
    if (nrhs < 1 || !mxIsCell(prhs[0])) fail(msg.not_a_cell);
    const std::size_t count = mxGetNumberOfElements(prhs[0]);
    if (count == 0) fail(msg.no_polygons);
    if (count > max_count) fail(msg.too_many_polygons);
    return static_cast<int>(count);
}

set_element checked_element(const mxArray* set, int i, const set_messages& msg, vertex_check check) {
    // An element that holds no array (a cell never filled) has 0 rows.
    const mxArray* a = cell_at(set, i);
    const std::size_t rows = a == nullptr ? 0 : mxGetM(a);
    if (rows < 3) {
        // Fails the vertex check, whatever the array is, its data unread.
        if (check == vertex_check::distinct || (check == vertex_check::rows && rows != 0))
            fail_element(msg, msg.too_few_vertices, i);
        return {nullptr, static_cast<int>(rows), 0};
    }
    if (!is_real_full_double(a)) fail_element(msg, msg.not_real_double, i);
    // Columns (trailing dimensions folded in) as elements / rows: Octave
    // answers a column-count query with an allocation per array.
    if (mxGetNumberOfElements(a) / rows < 2) fail_element(msg, msg.too_few_columns, i);
    if (rows > max_vertex_rows) fail_element(msg, msg.too_many_vertices, i);
    const auto* xy = static_cast<const double*>(mxGetData(a));
    const int m = static_cast<int>(rows);
    int distinct = 0;
    if (check == vertex_check::distinct) {
        distinct = ring_vertex_count(xy, m);
        if (distinct < 3) fail_element(msg, msg.too_few_vertices, i);
    }
    return {xy, m, distinct};
}

void run_polygon_set(mxArray* plhs[], int nrhs, const mxArray* prhs[],
                     const polygon_set_module& module) {
    const int n = checked_set_count(nrhs, prhs, module.messages);
    const mxArray* set = prhs[0];
    mxArray* out = module.make_output(set, n);
    plhs[0] = out;
    void* data = mxGetData(out);
    for (int i = 0; i < n; ++i) {
        const set_element e = checked_element(set, i, module.messages, module.check);
        module.store(data, n, i, e.xy, e.rows, e.distinct);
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
