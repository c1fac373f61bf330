// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The vector levels of zonhit, widest first, one row each: the level's name
// (its source is points_<name>.cc, its entry zonhit::native::points_<name>)
// and the test that this CPU runs its instructions (which becomes
// zonhit::cpu_runs_<name>()). The dispatcher takes the first row the CPU runs;
// the tests and the benchmark walk the same rows. The build's table
// (cmake/ZonLevels.cmake) gives each level's compile flags and processors, and
// must name the same levels for the processor at hand (a test compares the
// two).
//
// Where no level exists (other processors than x86-64), every point goes
// through in_polygon itself.
#pragma once

#if defined(__x86_64__)
#define ZONHIT_LEVEL_ROWS(row)                                                                    \
    row(avx512, __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&         \
                    __builtin_cpu_supports("bmi2"))                                                 \
    row(avx2, __builtin_cpu_supports("avx2"))                                                      \
    row(sse2, true) /* every x86-64 CPU */
#else
#define ZONHIT_LEVEL_ROWS(row)
#endif
