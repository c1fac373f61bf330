// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The checks the point modules share (zonhit, zonmask, zonwhich): a polygon
// M-by-2 of real doubles, M >= 3, points K-by-2 of real doubles, and a grid's
// axes; each check raises its module's text, the shape before the class
// before the size, and nothing past an array's data is read.
#pragma once

#include <cstring>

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

// A vector: one of its first two dimensions 1 (trailing ones folded in), or
// empty.
inline bool is_vector(const mxArray* a) {
    return mxGetM(a) == 1 || mxGetN(a) == 1 || mxGetNumberOfElements(a) == 0;
}

struct axis_messages {
    const char* xs_class;
    const char* xs_too_long;
    const char* ys_class;
    const char* ys_too_long;
    const char* not_a_grid;
};

#define ZON_AXIS_MESSAGES(prefix)                                                                   \
    {                                                                                               \
        prefix "xs must be a real double vector.", prefix "xs must have fewer than 2^31 values.",   \
            prefix "ys must be a real double vector.", prefix "ys must have fewer than 2^31 values.", \
            prefix "xs and ys must be vectors or a meshgrid or ndgrid pair."                        \
    }

// The axes of a grid of points (xs[i], ys[j]), as the kernels take them.
// Transposed: the answers are wanted nx-by-ny, at (i, j), as ndgrid lays
// the points out; else ny-by-nx, at (j, i).
struct grid_axes {
    int nx, ny;
    const double* xs;
    const double* ys;
    bool transposed;
};

namespace detail {

inline bool same_bits(const double* a, const double* b, std::size_t n) {
    return n == 0 || std::memcmp(a, b, n * sizeof(double)) == 0;
}
// Each of the `cols` columns of `rows` values of a is one value repeated.
inline bool columns_constant(const double* a, std::size_t rows, std::size_t cols) {
    for (std::size_t c = 0; c < cols; ++c)
        for (std::size_t r = 1; r < rows; ++r)
            if (!same_bits(a + c * rows + r, a + c * rows, 1)) return false;
    return true;
}
// Each column of a is its first.
inline bool columns_same(const double* a, std::size_t rows, std::size_t cols) {
    for (std::size_t c = 1; c < cols; ++c)
        if (!same_bits(a + c * rows, a, rows)) return false;
    return true;
}
// A row of a rows-by-cols matrix, into an array of the host's (freed with the call).
inline const double* row_of(const double* a, std::size_t rows, std::size_t cols) {
    mxArray* copy = new_double_matrix(1, static_cast<int>(cols));
    auto* row = static_cast<double*>(mxGetData(copy));
    for (std::size_t c = 0; c < cols; ++c) row[c] = a[c * rows];
    return row;
}

}  // namespace detail

// xs and ys as two vectors (the points (xs(i), ys(j)) at (j, i)), or as two
// matrices of one size, two rows and two columns or more, that are a grid:
// as meshgrid makes them (every row of X the same, every column of Y the
// same), or as ndgrid does (every column of X the same, every row of Y the
// same). The answer for the point (X(k), Y(k)) is then at k. Each value is
// compared by its bits; every one is read.
inline grid_axes checked_axes(const mxArray* x, const mxArray* y, const axis_messages& msg) {
    if (!is_real_full_double(x)) fail(msg.xs_class);
    if (!is_real_full_double(y)) fail(msg.ys_class);
    const auto* xd = static_cast<const double*>(mxGetData(x));
    const auto* yd = static_cast<const double*>(mxGetData(y));
    if (is_vector(x) && is_vector(y)) {
        if (mxGetNumberOfElements(x) > max_count) fail(msg.xs_too_long);
        if (mxGetNumberOfElements(y) > max_count) fail(msg.ys_too_long);
        return {static_cast<int>(mxGetNumberOfElements(x)), static_cast<int>(mxGetNumberOfElements(y)), xd, yd,
                false};
    }
    const std::size_t rows = mxGetM(x), cols = mxGetN(x);
    if (is_vector(x) || is_vector(y) || mxGetM(y) != rows || mxGetN(y) != cols) fail(msg.not_a_grid);
    // Either way, an axis of each size (named as meshgrid's), before a value is read.
    if (cols > max_count) fail(msg.xs_too_long);
    if (rows > max_count) fail(msg.ys_too_long);
    if (detail::columns_constant(xd, rows, cols) && detail::columns_same(yd, rows, cols))  // meshgrid's
        return {static_cast<int>(cols), static_cast<int>(rows), detail::row_of(xd, rows, cols), yd, false};
    if (detail::columns_same(xd, rows, cols) && detail::columns_constant(yd, rows, cols))  // ndgrid's
        return {static_cast<int>(rows), static_cast<int>(cols), xd, detail::row_of(yd, rows, cols), true};
    fail(msg.not_a_grid);
}

// out, cols-by-rows, = the transpose of in, rows-by-cols (both column-major),
// a tile at a time.
template <class T>
void transpose(const T* in, std::size_t rows, std::size_t cols, T* out) {
    constexpr std::size_t tile = 32;
    for (std::size_t c0 = 0; c0 < cols; c0 += tile)
        for (std::size_t r0 = 0; r0 < rows; r0 += tile) {
            const std::size_t c1 = c0 + tile < cols ? c0 + tile : cols, r1 = r0 + tile < rows ? r0 + tile : rows;
            for (std::size_t c = c0; c < c1; ++c)
                for (std::size_t r = r0; r < r1; ++r) out[r * cols + c] = in[c * rows + r];
        }
}

}  // namespace zon
