// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Many points against one polygon: out[i] = in_polygon(count, vertices, px[i],
// py[i]) for i = 0 .. k - 1, bit for bit, whichever path runs.
//
// The paths test several points at once with the vector instructions of one
// level of x86-64 (levels.h); each lane does exactly the operations of
// in_polygon, in its order, for its point, against every edge.
// points_on_this_cpu picks the widest level the CPU has at the time of the call.
#pragma once

#include "levels.h"

namespace zonhit {

using points_fn = void(int count, const double* vertices, int k, const double* px,
                       const double* py, unsigned char* out);

// Each level on the CPU's own instructions, and whether this CPU runs them
// (defined by the level's own source, see level.h).
#define ZONHIT_DECLARE_LEVEL(name) \
    points_fn points_##name;        \
    bool cpu_runs_##name();
namespace native {
ZONHIT_LEVEL_ROWS(ZONHIT_DECLARE_LEVEL)
}  // namespace native
#undef ZONHIT_DECLARE_LEVEL

// A row of levels.h as code: the level's name, its entry on the CPU's own
// instructions and whether this CPU runs them.
struct level {
    const char* name;
    points_fn* entry;
    bool (*cpu_runs)();
};
// The levels of this build, widest first, as levels.h lists them; `count` of them.
struct level_table {
    const level* rows;
    int count;
};
level_table levels();

// Every point through in_polygon, one after the other: the definition itself.
points_fn points_one_by_one;

// The widest level the CPU runs, or points_one_by_one where there is none.
points_fn points_on_this_cpu;

}  // namespace zonhit
