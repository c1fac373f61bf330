// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The vector levels of zonhit as the tests run them, from the one table of
// levels (zonhit/levels.h): each one's entry point on the real instructions,
// whether this CPU can run those, and the same source on the scalar stand-ins
// of its intrinsics, which run anywhere.
#pragma once

#include <vector>

#include "points.h"

// The same sources compiled for the baseline processor on scalar stand-ins of
// their intrinsics (tests/standins/standins.cmake): every level runs on every
// CPU. Never linked into a module.
namespace zonhit::emulated {
#define ZONHIT_DECLARE_STANDIN_ENTRY(name) points_fn points_##name;
ZONHIT_LEVEL_ROWS(ZONHIT_DECLARE_STANDIN_ENTRY)
#undef ZONHIT_DECLARE_STANDIN_ENTRY
}  // namespace zonhit::emulated

struct level {
    const char* name;
    zonhit::points_fn* native;
    bool cpu_has_it;
    zonhit::points_fn* emulated;  // null for what has no stand-in build (the dispatcher)
};

inline std::vector<level> vector_levels() {
#define ZONHIT_TEST_LEVEL(name) \
    {#name, zonhit::native::points_##name, zonhit::native::cpu_runs_##name(), zonhit::emulated::points_##name},
    return {ZONHIT_LEVEL_ROWS(ZONHIT_TEST_LEVEL)};
#undef ZONHIT_TEST_LEVEL
}
