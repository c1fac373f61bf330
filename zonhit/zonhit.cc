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

    // The host's sizes are checked as they come, then held as the kernel's
    // 32-bit counts: m vertices, k points.
    const mxArray* polygon = prhs[0];
    if (mxGetN(polygon) != 2 || mxGetM(polygon) < 3) zon::fail(ZONHIT_PREFIX "empty input polygon or wrong layout.");
    if (!zon::is_real_full_double(polygon)) zon::fail(ZONHIT_PREFIX "polygon must be a real double matrix.");
    if (mxGetM(polygon) > zon::max_vertex_rows) zon::fail(ZONHIT_PREFIX "polygon must have fewer than 2^30 vertices.");
    const int m = static_cast<int>(mxGetM(polygon));
    const auto* vertices = static_cast<const double*>(mxGetData(polygon));

    const mxArray* points = prhs[1];
    if (mxGetN(points) != 2) zon::fail(ZONHIT_PREFIX "polygon vertex array has wrong layout.");
    if (!zon::is_real_full_double(points)) zon::fail(ZONHIT_PREFIX "points must be a real double matrix.");
    if (mxGetM(points) > zon::max_count) zon::fail(ZONHIT_PREFIX "points must have fewer than 2^31 rows.");
    const int k = static_cast<int>(mxGetM(points));
    const auto* xy = static_cast<const double*>(mxGetData(points));

    mxArray* out = zon::new_logical_matrix(k, 1);
    plhs[0] = out;
    auto* flags = static_cast<unsigned char*>(mxGetData(out));

    zonhit::points_on_this_cpu(m, vertices, k, xy, xy + k, flags);
}
