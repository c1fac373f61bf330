// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The vector levels of zonhit as the tests run them: each one's entry point on
// the real instructions, whether this CPU can run those, and the same source
// on the scalar stand-ins of its intrinsics, which run anywhere.
#pragma once

#include <vector>

#include "points.h"

struct level {
    const char* name;
    zonhit::points_fn* native;
    bool cpu_has_it;
    zonhit::points_fn* emulated;  // null for what has no stand-in build (the dispatcher)
};

inline std::vector<level> vector_levels() {
    return {
        {"sse2", zonhit::native::points_sse2, true, zonhit::emulated::points_sse2},
        {"avx2", zonhit::native::points_avx2, zonhit::cpu_runs_avx2(), zonhit::emulated::points_avx2},
        {"avx512", zonhit::native::points_avx512, zonhit::cpu_runs_avx512(), zonhit::emulated::points_avx512},
    };
}
