// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "points.h"

#include "in_polygon.h"

namespace zonhit {

namespace {
#define ZONHIT_LEVEL_OF_ROW(name) {#name, native::points_##name, native::cpu_runs_##name},
// The closing row of nulls keeps the array from being empty where no level exists.
const level rows[] = {ZONHIT_LEVEL_ROWS(ZONHIT_LEVEL_OF_ROW){nullptr, nullptr, nullptr}};
#undef ZONHIT_LEVEL_OF_ROW
}  // namespace

// The null row is left out of the count: three levels make four rows and a count of 3.
level_table levels() { return {rows, static_cast<int>(sizeof rows / sizeof rows[0]) - 1}; }

void points_one_by_one(int count, const double* vertices, int k, const double* px, const double* py,
                       unsigned char* out) {
    for (int i = 0; i < k; ++i) out[i] = static_cast<unsigned char>(in_polygon(count, vertices, px[i], py[i]));
}

void points_on_this_cpu(int count, const double* vertices, int k, const double* px, const double* py,
                        unsigned char* out) {
    const level_table t = levels();
    // Each check comes before its entry, whose instructions could fault on a CPU without them.
    // With AVX2 but no AVX-512, row 0 is passed over and row 1 runs.
    for (int l = 0; l < t.count; ++l)
        if (t.rows[l].cpu_runs()) return t.rows[l].entry(count, vertices, k, px, py, out);
    points_one_by_one(count, vertices, k, px, py, out);
}

}  // namespace zonhit
