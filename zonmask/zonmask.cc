// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonmask(polygon, points): zonhit's answers, through a grid of cells over
// the polygon (or its horizontal bands, where no grid can be made).
// zonmask(polygon, xs, ys): the numel(ys)-by-numel(xs) mask of the grid of
// points (xs(i), ys(j)), row by row, without the grid's points; or, given
// meshgrid's or ndgrid's matrices X and Y, the mask of size(X).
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

    constexpr zon::axis_messages axis_texts = ZON_AXIS_MESSAGES(ZONMASK_PREFIX);
    const zon::grid_axes g = zon::checked_axes(prhs[1], prhs[2], axis_texts);
    mxArray* out = g.transposed ? zon::new_logical_matrix(g.nx, g.ny) : zon::new_logical_matrix(g.ny, g.nx);
    plhs[0] = out;
    auto* mask = static_cast<unsigned char*>(mxGetData(out));
    if (!g.transposed) {
        zonmask::grid(m, vertices, g.nx, g.xs, g.ny, g.ys, mask);
        return;
    }
    // ndgrid's layout: the mask by rows of y, then turned.
    mxArray* by_rows = zon::new_logical_matrix(g.ny, g.nx);
    auto* rows = static_cast<unsigned char*>(mxGetData(by_rows));
    zonmask::grid(m, vertices, g.nx, g.xs, g.ny, g.ys, rows);
    zon::transpose(rows, static_cast<std::size_t>(g.ny), static_cast<std::size_t>(g.nx), mask);
}
