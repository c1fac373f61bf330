// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The vector levels of zonhit, widest first, one row each: the level's name.
// Its source is points_<name>.cc, which names the level's instructions and
// opens its target region (level.h); its entry is
// zonhit::native::points_<name>, its CPU check zonhit::native::cpu_runs_<name>.
// The dispatcher takes the first row the CPU runs; the build, the tests and
// the benchmark walk the same rows. Preprocessed with ZONHIT_LIST_LEVELS
// defined, this file is the list of the names, which is how the build and the
// package's Makefile read it, for the processor their compiler builds for.
//
// Where no level exists (other processors than x86-64), every point goes
// through in_polygon itself.
#pragma once

#if defined(__x86_64__)
#define ZONHIT_LEVEL_ROWS(row) row(avx512) row(avx2) row(sse2)
#else
#define ZONHIT_LEVEL_ROWS(row)
#endif

#if defined(ZONHIT_LIST_LEVELS)
#define ZONHIT_NAME_OF_ROW(name) name
ZONHIT_LEVEL_ROWS(ZONHIT_NAME_OF_ROW)
#endif
