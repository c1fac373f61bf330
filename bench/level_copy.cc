// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// A copy of one zonhit level for the benchmark, compiled with
// ZONHIT_BENCH_LEVEL (the level's name) and ZONHIT_BENCH_SOURCE (its source)
// set, once per level and kind (bench/CMakeLists.txt):
//   with ZONHIT_BENCH_FLOOR, the level's source and then, in its target region
//     left open, its compare floor (compare_floor.h), as
//     zonhit::bench::compare_floor_<level>;
//   without, the level built without its prefetching, as
//     zonhit::bench_no_prefetch::points_<level>.
#if ZONHIT_BENCH_FLOOR
#define ZONHIT_LEVEL bench_copy
#define ZONHIT_LEVEL_END  // the region stays open for the floor below
#else
#define ZONHIT_LEVEL bench_no_prefetch
#define ZONHIT_NO_PREFETCH 1
#endif
#include ZONHIT_BENCH_SOURCE

#if ZONHIT_BENCH_FLOOR
#include "compare_floor.h"

#define ZONHIT_CAT_(a, b) a##b
#define ZONHIT_CAT(a, b) ZONHIT_CAT_(a, b)
namespace zonhit::bench {
void ZONHIT_CAT(compare_floor_, ZONHIT_BENCH_LEVEL)(int count, const double* vertices, int k, const double* px,
                                                   const double* py, unsigned char* out) {
    compare_floor<ZONHIT_BENCH_LEVEL>(count, vertices, k, px, py, out);
}
}  // namespace zonhit::bench
ZONHIT_TARGET_POP
#endif
