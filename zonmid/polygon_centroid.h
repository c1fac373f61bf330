// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include "host.h"

// Centroid of one ring: over the edges a -> b in order (closing edge last), the
// cross term c = x(a)*y(b) - x(b)*y(a) feeds S += c, Sx += (x(a) + x(b))*c and
// Sy += (y(a) + y(b))*c; then d = 3*S, *cx = Sx/d, *cy = Sy/d. Vertices 0 to
// distinct - 1 are read. With distinct below 1 or above rows nothing is read
// and both results are NaN.
ZON_KERNEL void polygon_centroid(const double* xy, int rows, int distinct, double* cx, double* cy);
