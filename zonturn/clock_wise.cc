// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "clock_wise.h"

#include "arith.h"
#include "ring.h"

namespace {

// Vote of the turn at vertex a, entered from k and left towards b.
inline int vote(const double* x, const double* y, int k, int a, int b) {
    const double dx1 = x[a] - x[k];
    const double dy1 = y[a] - y[k];
    const double dx2 = x[b] - x[a];
    const double dy2 = y[b] - y[a];
    const double t = zon::diff_of_products(dx1, dy2, dy1, dx2);
    return (t > 0.0) - (t < 0.0);  // NaN and both zeros vote 0
}

}  // namespace

ZON_ARITH int clock_wise(const double* xy, int rows) {
    if (rows < 3) zon::fail(ZONTURN_TOO_FEW_VERTICES);
    const int v = zon::ring_vertex_count(xy, rows);  // 2 or more
    const double* x = xy;
    const double* y = xy + rows;
    int sum = 0;
    for (int k = 0; k + 2 < v; ++k) sum += vote(x, y, k, k + 1, k + 2);
    sum += vote(x, y, v - 2, v - 1, 0);  // the last two turns wrap around
    sum += vote(x, y, v - 1, 0, 1);
    return sum > 0 ? 1 : 0;
}
