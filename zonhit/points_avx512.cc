// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Eight points per vector, for CPUs with AVX-512F and AVX-512BW (whose 64-bit
// masks join eight vectors' comparisons without leaving the mask registers) and
// BMI2, which every such CPU has. Everything between the region's two lines is
// compiled for that level (level.h); it runs only where the CPU has it.
#include "level.h"

// GCC 12 warns that the placeholder its AVX-512 max, min and truncation
// intrinsics pass for their unused merge source may be uninitialized (fixed in
// GCC 13); the placeholder is never read.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

ZONHIT_LEVEL_BEGIN(avx512, "avx512f", "avx512bw", "bmi2")
#include "pass_walk.h"
#include "four_lanes.h"

namespace zonhit {
namespace {

struct avx512 {
    using reg = __m512d;
    static constexpr int lanes = 8;
    static constexpr int pass = 8;  // 64 points
    // Slanted edges' crossings four points at a time with AVX's 256-bit
    // instructions, as the AVX2 level makes them: where the CPU divides the
    // same lanes per cycle at either width (AMD Zen 4 makes a 512-bit
    // operation of two 256-bit halves), an 8-lane division of the few
    // straddling points of a vector costs twice a 4-lane one. The 512-bit
    // instructions do the comparisons of the walk, and vertical edges, which
    // need no division. On the height-key path (many vertices, few points of a
    // pass per edge), an edge of one or two straddling points goes point by
    // point. (bench/points_bench: the diamond and M = 10 for the crossings,
    // M = 100 and 1000 for the threshold.)
    using crossing = four_lanes;
    static constexpr int keyed_one_by_one_below = 3;
    static reg load(const double* p) { return _mm512_loadu_pd(p); }
    static reg set1(double v) { return _mm512_set1_pd(v); }
    template <int U>
    static void load_heights(const double* py, reg* y) {
        #pragma GCC unroll 32
        for (int u = 0; u < U; ++u) y[u] = load(py + 8 * u);
    }
    static unsigned less(reg x, reg c) { return _mm512_cmp_pd_mask(x, c, _CMP_LT_OQ); }
    // Height keys (height_keys.h), 32 points to a vector in point order: two
    // 16-bit comparisons, and two for equality, where the doubles take eight.
    // From as many vertices as on the AVX2 level.
    static constexpr int keys_from = 16;
    struct keys {
        __m512i k[2];
    };
    // g of eight heights, as 32-bit integers.
    static __m256i key8(reg y, const height_scale& s) {
        const reg t = _mm512_mul_pd(_mm512_sub_pd(y, set1(s.origin)), set1(s.scale));
        return _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_max_pd(t, set1(-key_limit)), set1(key_limit)));
    }
    // g of sixteen heights, narrowed (with saturation, which the clamp makes
    // moot) to 16 bits in order.
    static __m256i key16(const double* p, const height_scale& s) {
        return _mm512_cvtsepi32_epi16(_mm512_inserti64x4(_mm512_castsi256_si512(key8(load(p), s)), key8(load(p + 8), s), 1));
    }
    static void height_keys(const double* py, const height_scale& s, keys& out) {
        #pragma GCC unroll 2
        for (int q = 0; q < 2; ++q)
            out.k[q] = _mm512_inserti64x4(_mm512_castsi256_si512(key16(py + 32 * q, s)), key16(py + 32 * q + 16, s), 1);
    }
    static std::int16_t key_of(double c, const height_scale& s) {
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(key8(set1(c), s))));
    }
    static bool keys_at_or_above(const keys& k, std::int16_t key, std::uint64_t& bits) {
        const __m512i c = _mm512_set1_epi16(key);
        bits = _cvtmask64_u64(_mm512_kunpackd(_mm512_cmpgt_epi16_mask(k.k[1], c), _mm512_cmpgt_epi16_mask(k.k[0], c)));
        return (_mm512_cmpeq_epi16_mask(k.k[0], c) | _mm512_cmpeq_epi16_mask(k.k[1], c)) == 0;
    }

    static __mmask8 ge(reg y, reg c) { return _mm512_cmp_pd_mask(y, c, _CMP_GE_OQ); }
    template <int U>
    static std::uint64_t at_or_above(const reg* y, reg c) {
        if constexpr (U == 8) {
            const __mmask16 b01 = _mm512_kunpackb(ge(y[1], c), ge(y[0], c));
            const __mmask16 b23 = _mm512_kunpackb(ge(y[3], c), ge(y[2], c));
            const __mmask16 b45 = _mm512_kunpackb(ge(y[5], c), ge(y[4], c));
            const __mmask16 b67 = _mm512_kunpackb(ge(y[7], c), ge(y[6], c));
            const __mmask32 lo = _mm512_kunpackw(b23, b01);
            const __mmask32 hi = _mm512_kunpackw(b67, b45);
            return _cvtmask64_u64(_mm512_kunpackd(hi, lo));
        } else {
            return gather_bits<U>(y, c, ge, lanes);
        }
    }
};

}  // namespace

namespace ZONHIT_LEVEL {

void points_avx512(int count, const double* vertices, int k, const double* px, const double* py,
                   unsigned char* out) {
    crossing_points<avx512>(count, vertices, k, px, py, out);
}

}  // namespace ZONHIT_LEVEL
}  // namespace zonhit
ZONHIT_LEVEL_END
