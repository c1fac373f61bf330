// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Four points per vector, for CPUs with AVX2. Everything in this file is
// compiled for that level (see CMakeLists.txt); it runs only where the CPU has it.
#include "crossing_batch.h"
#include "intrinsics.h"
#include "points.h"

namespace zonhit {
namespace {

struct avx2 {
    using reg = __m256d;
    static constexpr int lanes = 4;
    static constexpr int pass = 16;  // 64 points
    static constexpr bool divides_by_vector = true;
    static reg load(const double* p) { return _mm256_loadu_pd(p); }
    static reg set1(double v) { return _mm256_set1_pd(v); }

    // A wide pass's comparisons are packed to one byte per point (below). The
    // packs work within each 128-bit half, so the points go into the vectors in
    // the order that brings the bits out in point order: vector u holds points
    // b, b+1 in its low half and b+16, b+17 in its high half, b = 32 (u / 8) +
    // 2 (u % 8).
    template <int U>
    static void load_heights(const double* py, reg* y) {
        if constexpr (U == 1) {
            y[0] = load(py);
        } else {
            static_assert(U == 16, "wide passes only");
            #pragma GCC unroll 32
            for (int u = 0; u < U; ++u) {
                const double* lo = py + 32 * (u / 8) + 2 * (u % 8);
                y[u] = _mm256_loadu2_m128d(lo + 16, lo);
            }
        }
    }
    // 16 comparisons packed to bytes by three rounds of signed saturation (which
    // keeps all-ones and zero), then two byte masks give the 64 bits.
    template <int U>
    static std::uint64_t at_or_above(const reg* y, reg c) {
        if constexpr (U == 1) {
            return static_cast<std::uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(y[0], c, _CMP_GE_OQ)));
        } else {
            __m256i a[8];
            #pragma GCC unroll 32
            for (int u = 0; u < 8; ++u)
                a[u] = _mm256_packs_epi32(_mm256_castpd_si256(_mm256_cmp_pd(y[2 * u], c, _CMP_GE_OQ)),
                                          _mm256_castpd_si256(_mm256_cmp_pd(y[2 * u + 1], c, _CMP_GE_OQ)));
            const __m256i b0 = _mm256_packs_epi16(a[0], a[1]), b1 = _mm256_packs_epi16(a[2], a[3]);
            const __m256i b2 = _mm256_packs_epi16(a[4], a[5]), b3 = _mm256_packs_epi16(a[6], a[7]);
            const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(b0, b1)));
            const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(b2, b3)));
            return lo | static_cast<std::uint64_t>(hi) << 32;
        }
    }
    static unsigned less(reg x, reg c) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(x, c, _CMP_LT_OQ)));
    }
    static unsigned crosses(reg x, reg y, reg dx, reg dy, reg xv, reg yv) {
        const reg xi = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(dx, _mm256_sub_pd(y, yv)), dy), xv);
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(x, xi, _CMP_LT_OQ)));
    }
};

}  // namespace

namespace ZONHIT_LEVEL {

void points_avx2(int count, const double* vertices, int k, const double* px, const double* py,
                 unsigned char* out) {
    crossing_points<avx2>(count, vertices, k, px, py, out);
}

}  // namespace ZONHIT_LEVEL
}  // namespace zonhit
