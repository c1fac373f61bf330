// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "polygon_area.h"

#include <limits>

#include "arith.h"

ZON_ARITH double polygon_area(const double* xy, int rows, int distinct) {
    if (distinct < 1 || distinct > rows) return std::numeric_limits<double>::quiet_NaN();
    const double* x = xy;
    const double* y = xy + rows;
    const int last = distinct - 1;
    double s = 0.0;
    for (int k = 0; k < last; ++k) s += zon::diff_of_products(x[k], y[k + 1], x[k + 1], y[k]);
    // The closing edge stays out of the loop, so k + 1 there needs no wrap.
    s += zon::diff_of_products(x[last], y[0], x[0], y[last]);
    const double h = s * 0.5;
    // A clockwise ring sums negative: a unit square gives s = -2, h = -1, result 1.
    return h < 0.0 ? -h : h;
}
