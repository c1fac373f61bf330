// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include "host.h"

// Area of one ring by the shoelace formula: half the running sum of the cross
// terms x(k)*y(k+1) - x(k+1)*y(k) in edge order, closing edge last, made
// non-negative. `xy` holds x of vertex k at k and y at rows + k; vertices 0 to
// distinct - 1 are read. Called with distinct below 1 or above rows it reads
// nothing and returns NaN.
ZON_KERNEL double polygon_area(const double* xy, int rows, int distinct);
