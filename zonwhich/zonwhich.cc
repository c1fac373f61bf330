// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonwhich(polygons, points): for each point, the index of the first polygon
// of the cell array that holds it (zonhit's answer), 0 where none does.
// zonwhich(polygons, xs, ys): the same for the grid of points (xs(i), ys(j)),
// numel(ys)-by-numel(xs). A second output gives every (point, polygon) pair
// of a polygon holding a point, one per row.
//
// Check, then allocate, then compute: every check comes before an output is
// made; the polygons' table, made while their checks run, is the host's, and
// the working memory of ours is freed before any error is raised.
#include "point_args.h"
#include "polygon_set.h"
#include "regions.h"

#define ZONWHICH_PREFIX "zonwhich :  "

namespace {

constexpr zon::set_messages messages = {ZONWHICH_PREFIX "argument must be a cell array.",
                                        ZONWHICH_PREFIX "no input polygons pa.",
                                        ZONWHICH_PREFIX "polygon %d must have at least 3 vertices.",
                                        ZONWHICH_PREFIX "polygon sets must have fewer than 2^31 polygons.",
                                        ZONWHICH_PREFIX "polygon %d must be a real double matrix.",
                                        ZONWHICH_PREFIX "polygon %d must have at least 2 columns.",
                                        ZONWHICH_PREFIX "polygon %d must have fewer than 2^30 vertices.",
                                        true};


[[noreturn]] void fail_freeing(zonwhich::members& held, const char* text) {
    held.clear();
    zon::fail(text);
}

}  // namespace

ZON_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 2) zon::fail(ZONWHICH_PREFIX "missing input argument(s).");
    if (nrhs > 3) zon::fail(ZONWHICH_PREFIX "too many input arguments.");
    if (nlhs > 2) zon::fail(ZONWHICH_PREFIX "too many output arguments.");

    // The polygons' vertex counts and vertices, checked, in an array of the
    // host's, which the host frees however the call ends: 16 bytes a polygon
    // hold a count (4) and a pointer (8).
    const int n = zon::checked_set_count(nrhs, prhs, messages);
    static_assert(sizeof(int) + sizeof(const double*) <= 2 * sizeof(double), "a polygon's entry fits two doubles");
    mxArray* table = zon::new_double_matrix(n, 2);
    auto* vertices = static_cast<const double**>(mxGetData(table));
    auto* counts = reinterpret_cast<int*>(vertices + n);
    for (int i = 0; i < n; ++i) {
        const zon::set_element e = zon::checked_element(prhs[0], i, messages, zon::vertex_check::rows);
        counts[i] = e.xy == nullptr ? 0 : e.rows;
        vertices[i] = e.xy;
    }

    constexpr zon::point_messages point_texts =
        ZON_POINT_MESSAGES(ZONWHICH_PREFIX, ZONWHICH_PREFIX "points array has wrong layout.");
    zon::xy_rows points{0, nullptr};
    int nx = 0, ny = 0;
    if (nrhs == 2) {
        points = zon::checked_points(prhs[1], point_texts);
    } else {
        nx = zon::vector_count(prhs[1], ZONWHICH_PREFIX "xs must be a real double vector.",
                               ZONWHICH_PREFIX "xs must have fewer than 2^31 values.");
        ny = zon::vector_count(prhs[2], ZONWHICH_PREFIX "ys must be a real double vector.",
                               ZONWHICH_PREFIX "ys must have fewer than 2^31 values.");
    }

    mxArray* idx = nrhs == 2 ? zon::new_double_matrix(points.count, 1) : zon::new_double_matrix(ny, nx);
    plhs[0] = idx;
    zonwhich::members held;
    const zonwhich::polygons polygons{n, counts, vertices};
    zonwhich::members* want = nlhs == 2 ? &held : nullptr;
    const bool whole =
        nrhs == 2 ? zonwhich::points(polygons, points.count, points.xy, points.xy + points.count,
                                     static_cast<double*>(mxGetData(idx)), want)
                  : zonwhich::grid(polygons, nx, static_cast<const double*>(mxGetData(prhs[1])), ny,
                                   static_cast<const double*>(mxGetData(prhs[2])),
                                   static_cast<double*>(mxGetData(idx)), want);
    if (!whole) fail_freeing(held, ZONWHICH_PREFIX "out of memory.");
    if (held.count > zon::max_count) fail_freeing(held, ZONWHICH_PREFIX "members must have fewer than 2^31 rows.");
    if (nlhs < 2) return;
    // Were the host unable to make this output, the pairs' memory is what
    // its failure would leave: the one allocation of ours still held.
    const int pairs = static_cast<int>(held.count);
    mxArray* out = zon::new_double_matrix(pairs, 2);
    plhs[1] = out;
    double* rows = static_cast<double*>(mxGetData(out));
    const auto size = static_cast<std::size_t>(pairs);
    for (std::size_t r = 0; r < size; ++r) {
        rows[r] = static_cast<double>(held.list[r].item + 1);
        rows[size + r] = held.list[r].polygon + 1;
    }
    held.clear();
}
