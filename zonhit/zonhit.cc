// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonhit(polygon, points): for every row (x, y) of a K-by-2 points array, true
// when the point lies inside the polygon by the even-odd crossing rule.
//
// Check, then allocate, then compute: every check comes before the output is
// made, so a failed call leaves output slot 0 untouched.
#include "in_polygon.h"
#include "point_args.h"
#include "points.h"

#define ZONHIT_PREFIX "zonhit :  "

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 2) zon::fail(ZONHIT_PREFIX "missing input argument(s).");
    // The host's sizes are checked as they come, then held as the kernel's
    // 32-bit counts: m vertices, k points.
    constexpr zon::point_messages messages =
        ZON_POINT_MESSAGES(ZONHIT_PREFIX, ZONHIT_PREFIX "polygon vertex array has wrong layout.");
    const zon::xy_rows polygon = zon::checked_polygon(prhs[0], messages);
    const zon::xy_rows points = zon::checked_points(prhs[1], messages);

    mxArray* out = zon::new_logical_matrix(points.count, 1);
    plhs[0] = out;
    auto* flags = static_cast<unsigned char*>(mxGetData(out));

    zonhit::points_on_this_cpu(polygon.count, polygon.xy, points.count, points.xy, points.xy + points.count, flags);
}
