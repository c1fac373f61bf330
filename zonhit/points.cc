// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "points.h"

namespace zonhit {

bool cpu_runs_avx2() { return __builtin_cpu_supports("avx2"); }

bool cpu_runs_avx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("bmi2");
}

void points_on_this_cpu(int count, const double* vertices, int k, const double* px,
                        const double* py, unsigned char* out) {
    if (cpu_runs_avx512())
        points_avx512(count, vertices, k, px, py, out);
    else if (cpu_runs_avx2())
        points_avx2(count, vertices, k, px, py, out);
    else
        points_sse2(count, vertices, k, px, py, out);
}

}  // namespace zonhit
