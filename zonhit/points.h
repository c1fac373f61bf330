// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Many points against one polygon: out[i] = in_polygon(count, vertices, px[i],
// py[i]) for i = 0 .. k - 1, bit for bit, whichever path runs.
//
// The paths test several points at once with the vector instructions of one
// level of x86-64; each lane does exactly the operations of in_polygon, in its
// order, for its point, against every edge. points_on_this_cpu picks the widest
// level the CPU has at the time of the call.
#pragma once

namespace zonhit {

using points_fn = void(int count, const double* vertices, int k, const double* px,
                       const double* py, unsigned char* out);

// Each level on the CPU's own instructions.
namespace native {
points_fn points_sse2;    // baseline x86-64
points_fn points_avx2;    // CPUs with AVX2
points_fn points_avx512;  // CPUs with AVX-512F, AVX-512BW and BMI2
}  // namespace native
using native::points_avx2;
using native::points_avx512;
using native::points_sse2;

// The same sources compiled for baseline x86-64 against scalar stand-ins of
// their intrinsics: every level runs on every CPU, for the tests only. Never
// linked into a module.
namespace emulated {
points_fn points_sse2;
points_fn points_avx2;
points_fn points_avx512;
}  // namespace emulated

points_fn points_on_this_cpu;

// Whether this CPU runs a level's instructions: what points_on_this_cpu asks.
bool cpu_runs_avx2();
bool cpu_runs_avx512();  // AVX-512F, AVX-512BW and BMI2

}  // namespace zonhit
