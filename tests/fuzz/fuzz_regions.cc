// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// For the zonwhich target: a call that returned is held to in_polygon on each
// polygon of its set, one by one: the first polygon holding each point (or
// grid cell), and, where the call gave them, every (point, polygon) pair in
// order. A difference stops the run.
#include <cstdlib>
#include <vector>

#include "in_polygon.h"
#include "standin.h"

void check_regions(int nlhs, mxArray* const* plhs, int nrhs, const mxArray* const* prhs) {
    if (nrhs < 2 || plhs[0] == nullptr) return;
    const mxArray* set = prhs[0];
    const auto n = static_cast<int>(mxGetNumberOfElements(set));
    std::vector<int> counts;
    std::vector<const double*> rings;
    for (int p = 0; p < n; ++p) {
        const mxArray* a = mxGetCell_730(set, static_cast<mwIndex>(p));
        const int rows = a == nullptr ? 0 : static_cast<int>(mxGetM(a));
        counts.push_back(rows);
        rings.push_back(rows == 0 ? nullptr : static_cast<const double*>(mxGetData(a)));
    }
    // The points: input 1, the grid of inputs 1 and 2 in column-major order,
    // or, where both are matrices (meshgrid's or ndgrid's), their elements.
    std::vector<double> px, py;
    const auto is_vector = [](const mxArray* a) {
        return mxGetM(a) == 1 || mxGetN(a) == 1 || mxGetNumberOfElements(a) == 0;
    };
    if (nrhs == 3 && !is_vector(prhs[1]) && !is_vector(prhs[2])) {
        const auto* xs = static_cast<const double*>(mxGetData(prhs[1]));
        const auto* ys = static_cast<const double*>(mxGetData(prhs[2]));
        px.assign(xs, xs + mxGetNumberOfElements(prhs[1])), py.assign(ys, ys + mxGetNumberOfElements(prhs[2]));
    } else if (nrhs == 2) {
        const auto k = mxGetM(prhs[1]);
        const auto* xy = static_cast<const double*>(mxGetData(prhs[1]));
        px.assign(xy, xy + k), py.assign(xy + k, xy + 2 * k);
    } else {
        const auto* xs = static_cast<const double*>(mxGetData(prhs[1]));
        const auto* ys = static_cast<const double*>(mxGetData(prhs[2]));
        for (std::size_t i = 0; i < mxGetNumberOfElements(prhs[1]); ++i)
            for (std::size_t j = 0; j < mxGetNumberOfElements(prhs[2]); ++j) px.push_back(xs[i]), py.push_back(ys[j]);
    }
    if (mxGetNumberOfElements(plhs[0]) != px.size()) std::abort();
    const auto* idx = static_cast<const double*>(mxGetData(plhs[0]));
    std::vector<double> pairs_k, pairs_p;
    for (std::size_t i = 0; i < px.size(); ++i) {
        double first = 0;
        for (int p = 0; p < n; ++p)
            if (in_polygon(counts[std::size_t(p)], rings[std::size_t(p)], px[i], py[i])) {
                if (first == 0) first = p + 1;
                pairs_k.push_back(double(i + 1)), pairs_p.push_back(p + 1);
            }
        if (idx[i] != first) std::abort();
    }
    if (nlhs < 2) return;
    const std::size_t rows = pairs_k.size();
    if (plhs[1] == nullptr || mxGetM(plhs[1]) != rows || mxGetN(plhs[1]) != 2) std::abort();
    const auto* held = static_cast<const double*>(mxGetData(plhs[1]));
    for (std::size_t r = 0; r < rows; ++r)
        if (held[r] != pairs_k[r] || held[rows + r] != pairs_p[r]) std::abort();
}
