// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Four points per vector with the 256-bit instructions of AVX: the loads and
// comparisons of the AVX2 level, and the crossings of a slanted edge, which the
// AVX-512 level takes too (see cross in crossings.h: a crossing then
// costs there what it costs on AVX2). Included by those levels' sources, in
// their target regions.
#pragma once

namespace zonhit {
namespace {

struct four_lanes {
    using reg = __m256d;
    static constexpr int lanes = 4;
    static reg load(const double* p) { return _mm256_loadu_pd(p); }
    static reg set1(double v) { return _mm256_set1_pd(v); }
    static unsigned less(reg x, reg c) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(x, c, _CMP_LT_OQ)));
    }
    static unsigned crosses(reg x, reg y, reg dx, reg dy, reg xv, reg yv) {
        const reg xi = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(dx, _mm256_sub_pd(y, yv)), dy), xv);
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(x, xi, _CMP_LT_OQ)));
    }
};

}  // namespace
}  // namespace zonhit
