// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Two points per vector, with the SSE2 instructions every x86-64 CPU has.
#include "crossing_batch.h"
#include "intrinsics.h"
#include "points.h"
#ifndef ZONHIT_P
#define ZONHIT_P 32
#endif

namespace zonhit {
namespace {

struct sse2 {
    using reg = __m128d;
    static constexpr int lanes = 2;
    static constexpr int pass = 32;  // 64 points
    static constexpr bool divides_by_vector = true;
    static reg load(const double* p) { return _mm_loadu_pd(p); }
    static reg set1(double v) { return _mm_set1_pd(v); }
    template <int U>
    static void load_heights(const double* py, reg* y) {
        #pragma GCC unroll 32
        for (int u = 0; u < U; ++u) y[u] = load(py + 2 * u);
    }
    // Each 8 comparisons of a pass are packed to one byte per point (each
    // signed saturation keeps all-ones and zero as they are), in point order,
    // so that one byte mask gives their 16 bits.
    template <int U>
    static std::uint64_t at_or_above(const reg* y, reg c) {
        if constexpr (U % 8 == 0) {
            std::uint64_t bits = 0;
            #pragma GCC unroll 32
            for (int q = 0; q < U / 8; ++q) {
                __m128i g[8];
                #pragma GCC unroll 32
                for (int u = 0; u < 8; ++u) g[u] = _mm_castpd_si128(_mm_cmpge_pd(y[8 * q + u], c));
                const __m128i a0 = _mm_packs_epi32(g[0], g[1]), a1 = _mm_packs_epi32(g[2], g[3]);
                const __m128i a2 = _mm_packs_epi32(g[4], g[5]), a3 = _mm_packs_epi32(g[6], g[7]);
                const __m128i b0 = _mm_packs_epi16(a0, a1), b1 = _mm_packs_epi16(a2, a3);
                bits |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(b0, b1))) << (16 * q);
            }
            return bits;
        } else {
            return gather_bits<U>(y, c, [](reg a, reg b) { return _mm_movemask_pd(_mm_cmpge_pd(a, b)); }, lanes);
        }
    }
    static unsigned less(reg x, reg c) { return static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(x, c))); }
    static unsigned crosses(reg x, reg y, reg dx, reg dy, reg xv, reg yv) {
        const reg xi = _mm_add_pd(_mm_div_pd(_mm_mul_pd(dx, _mm_sub_pd(y, yv)), dy), xv);
        return static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(x, xi)));
    }
};

}  // namespace

namespace ZONHIT_LEVEL {

void points_sse2(int count, const double* vertices, int k, const double* px, const double* py,
                 unsigned char* out) {
    crossing_points<sse2>(count, vertices, k, px, py, out);
}

}  // namespace ZONHIT_LEVEL
}  // namespace zonhit
