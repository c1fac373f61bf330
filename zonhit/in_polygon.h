// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include "host.h"

// Even-odd crossing test of the point (x, y) against the polygon whose `count`
// vertices are stored as all x, then all y (x of vertex v at v, y at count + v).
// Every row is a vertex and the boundary closes by itself. Returns 1 inside, 0
// outside; with count below 1 it returns 0 and reads nothing.
//
// This is the definition: every other path that tests points equals it.
ZON_KERNEL int in_polygon(int count, const double* vertices, double x, double y);
