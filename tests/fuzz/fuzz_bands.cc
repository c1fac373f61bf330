// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// For the zonmask target: the polygon and points of a call, when they are real
// double arrays of two columns, also go through zonmask's bands with the band
// count forced (so that small polygons are cut too), through its grid of
// cells with the grid forced (where it is made), and through its grid, on
// copies of exactly their size (fenced.h): the points, and the grid of the
// points' first x and y values. Every flag must equal in_polygon's; a difference stops
// the run.
#include <algorithm>
#include <cstdlib>

#include "bands.h"
#include "cells.h"
#include "scanline.h"
#include "fenced.h"
#include "in_polygon.h"
#include "standin.h"

namespace {

bool two_column_doubles(const mxArray* a) {
    return a != nullptr && zon::is_real_full_double(a) && mxGetN(a) == 2 && mxGetM(a) <= 4096;
}

}  // namespace

void check_bands(int nrhs, const mxArray* const* prhs) {
    if (nrhs < 2 || !two_column_doubles(prhs[0]) || !two_column_doubles(prhs[1])) return;
    const int m = static_cast<int>(mxGetM(prhs[0]));
    const int k = static_cast<int>(mxGetM(prhs[1]));
    const auto* polygon = static_cast<const double*>(mxGetData(prhs[0]));
    const auto* points = static_cast<const double*>(mxGetData(prhs[1]));
    const fenced<double> vertices(polygon, 2 * std::size_t(m));
    const fenced<double> px(points, std::size_t(k)), py(points + k, std::size_t(k));
    const int n = std::min(k, 48);  // the grid: n by n
    const fenced<double> xs(points, std::size_t(n)), ys(points + k, std::size_t(n));
    for (int bins : {1, 2, 5, 64}) {
        fenced<unsigned char> out{std::size_t(k)};
        zonmask::points(m, vertices.data(), k, px.data(), py.data(), out.data(), bins);
        for (int i = 0; i < k; ++i)
            if (out[std::size_t(i)] != in_polygon(m, vertices.data(), px[std::size_t(i)], py[std::size_t(i)]))
                std::abort();
    }
    for (int side : {1, 3, 16}) {
        fenced<unsigned char> out{std::size_t(k)};
        if (!zonmask::points_by_cells(m, vertices.data(), k, px.data(), py.data(), out.data(), {side, side + 1, -1}))
            continue;
        for (int i = 0; i < k; ++i)
            if (out[std::size_t(i)] != in_polygon(m, vertices.data(), px[std::size_t(i)], py[std::size_t(i)]))
                std::abort();
    }
    fenced<unsigned char> mask{std::size_t(n) * std::size_t(n)};
    zonmask::grid(m, vertices.data(), n, xs.data(), n, ys.data(), mask.data());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (mask[std::size_t(i) * std::size_t(n) + std::size_t(j)] !=
                in_polygon(m, vertices.data(), xs[std::size_t(i)], ys[std::size_t(j)]))
                std::abort();
}
