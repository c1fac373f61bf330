// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Eight points per vector, for CPUs with AVX-512F and AVX-512BW (whose 64-bit
// masks join eight vectors' comparisons without leaving the mask registers) and
// BMI2, which every such CPU has. Everything in this file is compiled for that
// level (see CMakeLists.txt); it runs only where the CPU has it.
#include "crossing_batch.h"
#include "intrinsics.h"
#include "points.h"

// GCC 12 warns that the placeholder its AVX-512 max, min and truncation
// intrinsics pass for their unused merge source may be uninitialized (fixed in
// GCC 13); the placeholder is never read.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace zonhit {
namespace {

struct avx512 {
    using reg = __m512d;
    static constexpr int lanes = 8;
    static constexpr int pass = 8;  // 64 points
    static constexpr bool divides_by_vector = false;
    static reg load(const double* p) { return _mm512_loadu_pd(p); }
    static reg set1(double v) { return _mm512_set1_pd(v); }
    template <int U>
    static void load_heights(const double* py, reg* y) {
        #pragma GCC unroll 32
        for (int u = 0; u < U; ++u) y[u] = load(py + 8 * u);
    }
    static unsigned less(reg x, reg c) { return _mm512_cmp_pd_mask(x, c, _CMP_LT_OQ); }
    static unsigned crosses(reg x, reg y, reg dx, reg dy, reg xv, reg yv) {
        const reg xi = _mm512_add_pd(_mm512_div_pd(_mm512_mul_pd(dx, _mm512_sub_pd(y, yv)), dy), xv);
        return _mm512_cmp_pd_mask(x, xi, _CMP_LT_OQ);
    }
    // The crossings of one edge by many straddling points of a pass: their x
    // and y are packed densely, in the order of their bits, eight to a vector;
    // each lane makes in_polygon's steps for its point, and the crossed lanes
    // are deposited back onto the points' bits.
    //
    // A pass may hold fewer than 64 points (a single vector of 8 at the end of
    // the points), so only the straddling points themselves are read: each
    // group of eight is loaded with its straddle bits as the load mask, and the
    // walk ends with the last group that has one. Nothing past the last
    // straddling point, and so nothing past the pass, is touched.
    static std::uint64_t crossings_packed(std::uint64_t points, double dx, double dy, double xv,
                                   double yv, const double* px, const double* py) {
        alignas(64) double xs[72], ys[72];
        int n = 0;
        for (int u = 0; u < 8 && (points >> (8 * u)) != 0; ++u) {
            const __mmask8 m = static_cast<__mmask8>(points >> (8 * u));
            _mm512_storeu_pd(xs + n, _mm512_maskz_compress_pd(m, _mm512_maskz_loadu_pd(m, px + 8 * u)));
            _mm512_storeu_pd(ys + n, _mm512_maskz_compress_pd(m, _mm512_maskz_loadu_pd(m, py + 8 * u)));
            n += __builtin_popcount(m);
        }
        const __m512d dx_all = _mm512_set1_pd(dx), dy_all = _mm512_set1_pd(dy);
        const __m512d xv_all = _mm512_set1_pd(xv), yv_all = _mm512_set1_pd(yv);
        std::uint64_t crossed = 0;
        for (int c = 0; c < n; c += 8) {
            const __mmask8 valid = static_cast<__mmask8>(n - c >= 8 ? 0xff : (1u << (n - c)) - 1);
            const __m512d x = _mm512_maskz_loadu_pd(valid, xs + c);
            const __m512d y = _mm512_maskz_loadu_pd(valid, ys + c);
            const __m512d xi = _mm512_add_pd(
                _mm512_div_pd(_mm512_mul_pd(dx_all, _mm512_sub_pd(y, yv_all)), dy_all), xv_all);
            crossed |= static_cast<std::uint64_t>(_mm512_mask_cmp_pd_mask(valid, x, xi, _CMP_LT_OQ))
                       << c;
        }
        return _pdep_u64(crossed, points);
    }

    // Height keys (crossing_batch.h), 32 points to a vector in point order: two
    // 16-bit comparisons, and two for equality, where the doubles take eight.
    // Not timed: this machine has no AVX-512 (the threshold is the AVX2 level's).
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
