// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonwhich(polygons, points): for each point, the index of the first polygon
// of the cell array that holds it (zonhit's answer), 0 where none does.
// zonwhich(polygons, xs, ys): the same for the grid of points (xs(i), ys(j)),
// numel(ys)-by-numel(xs). A last input names the labels' class (double by
// default). A second output gives every (point, polygon) pair of a polygon
// holding a point, one per row.
//
// Check, then allocate, then compute: every check comes before an output is
// made; the polygons' table, made while their checks run, is the host's, and
// the working memory of ours is freed before any error is raised.
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// The classes labels are given in, and the most polygons each can label
// exactly.
struct label_class {
    const char* name;
    mxClassID id;
    int most;
    int bytes;
};
constexpr label_class label_classes[] = {
    {"double", mxDOUBLE_CLASS, 0x7fffffff, 8}, {"single", mxSINGLE_CLASS, 1 << 24, 4},
    {"int8", mxINT8_CLASS, 0x7f, 1},           {"uint8", mxUINT8_CLASS, 0xff, 1},
    {"int16", mxINT16_CLASS, 0x7fff, 2},       {"uint16", mxUINT16_CLASS, 0xffff, 2},
    {"int32", mxINT32_CLASS, 0x7fffffff, 4},   {"uint32", mxUINT32_CLASS, 0x7fffffff, 4},
    {"int64", mxINT64_CLASS, 0x7fffffff, 8},   {"uint64", mxUINT64_CLASS, 0x7fffffff, 8},
};

const label_class& checked_class(const mxArray* a, int n) {
    const char* const not_a_class = ZONWHICH_PREFIX "class must be double, single or an integer class.";
    if (!mxIsChar(a) || mxGetM(a) != 1 || mxGetN(a) > 6) zon::fail(not_a_class);
    char* text = mxArrayToString(a);
    if (text == nullptr) zon::fail(ZONWHICH_PREFIX "out of memory.");
    const label_class* found = nullptr;
    for (const label_class& c : label_classes)
        if (std::strcmp(text, c.name) == 0) found = &c;
    mxFree(text);
    if (found == nullptr) zon::fail(not_a_class);
    if (n > found->most) {
        char message[96];
        std::snprintf(message, sizeof message, ZONWHICH_PREFIX "%d polygons are more than class %s can label.", n,
                      found->name);
        zon::fail(message);
    }
    return *found;
}

// The labels in the class asked for: the kernel's answers, written as T.
struct labels_of {
    const zonwhich::polygons& set;
    const zon::xy_rows& points;
    bool on_grid;
    int nx, ny;
    const double *xs, *ys;
    zonwhich::members* held;
    template <class T>
    bool operator()(T* idx) const {
        return !on_grid ? zonwhich::points(set, points.count, points.xy, points.xy + points.count, idx, held)
                             : zonwhich::grid(set, nx, xs, ny, ys, idx, held);
    }
};

// Labels of `bytes` bytes each, rows-by-cols at in, turned into out.
void turn(int bytes, const void* in, int rows, int cols, void* out) {
    const auto r = static_cast<std::size_t>(rows), c = static_cast<std::size_t>(cols);
    switch (bytes) {
        case 1: zon::transpose(static_cast<const std::uint8_t*>(in), r, c, static_cast<std::uint8_t*>(out)); break;
        case 2: zon::transpose(static_cast<const std::uint16_t*>(in), r, c, static_cast<std::uint16_t*>(out)); break;
        case 4: zon::transpose(static_cast<const std::uint32_t*>(in), r, c, static_cast<std::uint32_t*>(out)); break;
        default: zon::transpose(static_cast<const std::uint64_t*>(in), r, c, static_cast<std::uint64_t*>(out));
    }
}

bool label(mxClassID id, void* data, const labels_of& f) {
    switch (id) {
        case mxSINGLE_CLASS: return f(static_cast<float*>(data));
        case mxINT8_CLASS: return f(static_cast<std::int8_t*>(data));
        case mxUINT8_CLASS: return f(static_cast<std::uint8_t*>(data));
        case mxINT16_CLASS: return f(static_cast<std::int16_t*>(data));
        case mxUINT16_CLASS: return f(static_cast<std::uint16_t*>(data));
        case mxINT32_CLASS: return f(static_cast<std::int32_t*>(data));
        case mxUINT32_CLASS: return f(static_cast<std::uint32_t*>(data));
        case mxINT64_CLASS: return f(static_cast<std::int64_t*>(data));
        case mxUINT64_CLASS: return f(static_cast<std::uint64_t*>(data));
        default: return f(static_cast<double*>(data));
    }
}

}  // namespace

ZON_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 2) zon::fail(ZONWHICH_PREFIX "missing input argument(s).");
    if (nrhs > 4) zon::fail(ZONWHICH_PREFIX "too many input arguments.");
    if (nlhs > 2) zon::fail(ZONWHICH_PREFIX "too many output arguments.");
    // A class name last: zonwhich(polygons, points, CLASS), or any fourth
    // input (zonwhich(polygons, xs, ys, CLASS)).
    const bool named_class = nrhs == 4 || (nrhs == 3 && mxIsChar(prhs[2]));
    const bool on_grid = nrhs - named_class == 3;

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
    constexpr zon::axis_messages axis_texts = ZON_AXIS_MESSAGES(ZONWHICH_PREFIX);
    zon::xy_rows points{0, nullptr};
    zon::grid_axes g{0, 0, nullptr, nullptr, false};
    if (!on_grid)
        points = zon::checked_points(prhs[1], point_texts);
    else
        g = zon::checked_axes(prhs[1], prhs[2], axis_texts);
    const label_class& cls = named_class ? checked_class(prhs[nrhs - 1], n) : label_classes[0];

    mxArray* idx = !on_grid      ? zon::new_numeric_matrix(points.count, 1, cls.id)
                   : g.transposed ? zon::new_numeric_matrix(g.nx, g.ny, cls.id)
                                  : zon::new_numeric_matrix(g.ny, g.nx, cls.id);
    plhs[0] = idx;
    // ndgrid's layout: the labels by rows of y, then turned.
    mxArray* by_rows = g.transposed ? zon::new_numeric_matrix(g.ny, g.nx, cls.id) : idx;
    zonwhich::members held;
    const zonwhich::polygons polygons{n, counts, vertices};
    const labels_of labels{polygons, points, on_grid, g.nx, g.ny, g.xs, g.ys, nlhs == 2 ? &held : nullptr};
    const bool whole = label(cls.id, mxGetData(by_rows), labels);
    if (g.transposed) {
        turn(cls.bytes, mxGetData(by_rows), g.ny, g.nx, mxGetData(idx));
        // Each pair's cell, (j, i) of the rows' layout, is (i, j) of the answer's.
        const auto nx = static_cast<std::uint64_t>(g.nx), ny = static_cast<std::uint64_t>(g.ny);
        for (std::size_t r = 0; r < held.count; ++r)
            held.list[r].item = held.list[r].item / ny + held.list[r].item % ny * nx;
        held.sort_from(0);
    }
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
