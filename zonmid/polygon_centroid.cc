// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "polygon_centroid.h"

#include <limits>

#include "arith.h"

ZON_ARITH void polygon_centroid(const double* xy, int rows, int distinct, double* cx, double* cy) {
    if (distinct < 1 || distinct > rows) {
        *cx = *cy = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const double* x = xy;
    // The y column starts after all rows, even when distinct is smaller.
    const double* y = xy + rows;
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (int a = 0; a < distinct; ++a) {
        const int b = a + 1 < distinct ? a + 1 : 0;
        const double c = zon::diff_of_products(x[a], y[b], x[b], y[a]);
        s += c;
        sx += (x[a] + x[b]) * c;
        sy += (y[a] + y[b]) * c;
    }
    // s is twice the signed area, so the ring's direction cancels in the quotients: a unit square
    // with a corner at the origin, counterclockwise, has s = 2, sx = 3, d = 6, *cx = 0.5.
    const double d = s * 3.0;
    *cx = sx / d;
    *cy = sy / d;
}
