// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include "host.h"

#define ZONTURN_PREFIX "zonturn :  "
#define ZONTURN_TOO_FEW_VERTICES ZONTURN_PREFIX "polygons must have at lest 3 vertices."

// Turn vote of one vertex array of `rows` rows: every vertex a with neighbours
// k before and b after (indices modulo the distinct count) votes by the sign of
// the cross product of the edges k -> a and a -> b; returns 1 when the left
// turns outnumber the right turns, else 0. Fewer than 3 rows raise the host
// error ZONTURN_TOO_FEW_VERTICES before anything is read.
ZON_KERNEL int clock_wise(const double* xy, int rows);
