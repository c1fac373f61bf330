// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonmask(polygon, points): zonhit's answers, through a grid of cells over
// the polygon (or its horizontal bands, where no grid can be made).
// zonmask(polygon, xs, ys): the numel(ys)-by-numel(xs) mask of the grid of
// points (xs(i), ys(j)), row by row, without the grid's points.
//
// Check, then allocate, then compute: every check comes before the output is
// made, so a failed call leaves output slot 0 untouched.
#include "bands.h"
#include "point_args.h"
#include "scanline.h"

#define ZONMASK_PREFIX "zonmask :  "

ZON_ENTRY void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 2) zon::fail(ZONMASK_PREFIX "missing input argument(s).");
    if (nrhs > 3) zon::fail(ZONMASK_PREFIX "too many input arguments.");

    // The polygon, and the points, as zonhit checks them (with its own text
    // for the points' layout).
    constexpr zon::point_messages messages =
        ZON_POINT_MESSAGES(ZONMASK_PREFIX, ZONMASK_PREFIX "points array has wrong layout.");
    const zon::xy_rows polygon = zon::checked_polygon(prhs[0], messages);
    const int m = polygon.count;
    const double* vertices = polygon.xy;
    if (nrhs == 2) {
        const zon::xy_rows points = zon::checked_points(prhs[1], messages);
        mxArray* out = zon::new_logical_matrix(points.count, 1);
        plhs[0] = out;
        in_polygon_bands(m, vertices, points.count, points.xy, points.xy + points.count,
                         static_cast<unsigned char*>(mxGetData(out)));
        return;
    }

    const int nx = zon::vector_count(prhs[1], ZONMASK_PREFIX "xs must be a real double vector.",
                                     ZONMASK_PREFIX "xs must have fewer than 2^31 values.");
    const int ny = zon::vector_count(prhs[2], ZONMASK_PREFIX "ys must be a real double vector.",
                                     ZONMASK_PREFIX "ys must have fewer than 2^31 values.");
    mxArray* out = zon::new_logical_matrix(ny, nx);
    plhs[0] = out;
    zonmask::grid(m, vertices, nx, static_cast<const double*>(mxGetData(prhs[1])), ny,
                  static_cast<const double*>(mxGetData(prhs[2])), static_cast<unsigned char*>(mxGetData(out)));
}
