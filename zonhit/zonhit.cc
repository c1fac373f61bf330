// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonhit(polygon, points): for every row (x, y) of a K-by-2 points array, true
// when the point lies inside the polygon by the even-odd crossing rule.
//
// Check, then allocate, then compute: every check comes before the output is
// made, so a failed call leaves output slot 0 untouched.
#include "in_polygon.h"
#include "points.h"

#define ZONHIT_PREFIX "zonhit :  "

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 2) zon::fail(ZONHIT_PREFIX "missing input argument(s).");

    const mxArray* polygon = prhs[0];
    const std::size_t polygon_cols = mxGetN(polygon);
    const std::size_t m = mxGetM(polygon);
    if (polygon_cols != 2 || m < 3) zon::fail(ZONHIT_PREFIX "empty input polygon or wrong layout.");
    if (!zon::is_real_full_double(polygon)) zon::fail(ZONHIT_PREFIX "polygon must be a real double matrix.");
    if (m > zon::max_vertex_rows) zon::fail(ZONHIT_PREFIX "polygon must have fewer than 2^30 vertices.");
    const auto* vertices = static_cast<const double*>(mxGetData(polygon));

    const mxArray* points = prhs[1];
    const std::size_t points_cols = mxGetN(points);
    const std::size_t k = mxGetM(points);
    if (points_cols != 2) zon::fail(ZONHIT_PREFIX "polygon vertex array has wrong layout.");
    if (!zon::is_real_full_double(points)) zon::fail(ZONHIT_PREFIX "points must be a real double matrix.");
    if (k > zon::max_count) zon::fail(ZONHIT_PREFIX "points must have fewer than 2^31 rows.");
    const auto* xy = static_cast<const double*>(mxGetData(points));

    const int count = static_cast<int>(m);
    const int kk = static_cast<int>(k);
    mxArray* out = zon::new_logical_matrix(kk, 1);
    plhs[0] = out;
    auto* flags = static_cast<unsigned char*>(mxGetData(out));

    zonhit::points_on_this_cpu(count, vertices, kk, xy, xy + kk, flags);
}
