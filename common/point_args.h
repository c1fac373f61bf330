// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The checks the point modules share (zonhit, zonmask, zonwhich): a polygon
// M-by-2 of real doubles, M >= 3, points K-by-2 of real doubles, and a grid's
// axes; each check raises its module's text, the shape before the class
// before the size, and nothing past an array's data is read.
#pragma once

#include "host.h"

namespace zon {

struct point_messages {
    const char* polygon_layout;
    const char* polygon_class;
    const char* polygon_too_many;
    const char* points_layout;
    const char* points_class;
    const char* points_too_many;
};

// A module's texts, led by its prefix ("NAME :  "); points_layout is the
// module's own (zonhit's blames the polygon).
#define ZON_POINT_MESSAGES(prefix, points_layout)                                               \
    {                                                                                           \
        prefix "empty input polygon or wrong layout.", prefix "polygon must be a real double matrix.", \
            prefix "polygon must have fewer than 2^30 vertices.", points_layout,               \
            prefix "points must be a real double matrix.", prefix "points must have fewer than 2^31 rows." \
    }

// An array of `count` rows (vertices or points) of x, then y.
struct xy_rows {
    int count;
    const double* xy;
};

inline xy_rows checked_polygon(const mxArray* polygon, const point_messages& msg) {
    if (mxGetN(polygon) != 2 || mxGetM(polygon) < 3) fail(msg.polygon_layout);
    if (!is_real_full_double(polygon)) fail(msg.polygon_class);
    if (mxGetM(polygon) > max_vertex_rows) fail(msg.polygon_too_many);
    return {static_cast<int>(mxGetM(polygon)), static_cast<const double*>(mxGetData(polygon))};
}

inline xy_rows checked_points(const mxArray* points, const point_messages& msg) {
    if (mxGetN(points) != 2) fail(msg.points_layout);
    if (!is_real_full_double(points)) fail(msg.points_class);
    if (mxGetM(points) > max_count) fail(msg.points_too_many);
    return {static_cast<int>(mxGetM(points)), static_cast<const double*>(mxGetData(points))};
}

// A grid's axis: a real double vector (one of its first two dimensions 1,
// trailing ones folded in; or empty) of fewer than 2^31 values; its count.
inline int vector_count(const mxArray* a, const char* not_a_vector, const char* too_long) {
    if (!is_real_full_double(a) || (mxGetM(a) != 1 && mxGetN(a) != 1 && mxGetNumberOfElements(a) != 0))
        fail(not_a_vector);
    if (mxGetNumberOfElements(a) > max_count) fail(too_long);
    return static_cast<int>(mxGetNumberOfElements(a));
}

}  // namespace zon
