// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "in_polygon.h"

ZON_KERNEL int in_polygon(int count, const double* vertices, double x, double y) {
    if (count < 1) return 0;
    const double* vx = vertices;
    const double* vy = vertices + count;
    int inside = 0;
    for (int v = 0, j = count - 1; v < count; j = v++) {
        // The edge j -> v straddles the point's height: lower end included,
        // upper end excluded. Every comparison is false for a NaN.
        if ((y >= vy[v] && vy[j] > y) || (y >= vy[j] && vy[v] > y)) {
            const double xi = ((vx[j] - vx[v]) * (y - vy[v])) / (vy[j] - vy[v]) + vx[v];
            if (x < xi) inside ^= 1;
        }
    }
    return inside;
}
