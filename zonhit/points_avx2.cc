// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Four points per vector, for CPUs with AVX2. Everything between the region's
// two lines is compiled for that level (level.h); it runs only where the CPU
// has it.
#include "level.h"

ZONHIT_LEVEL_BEGIN(avx2, "avx2")
#include "pass_walk.h"
#include "four_lanes.h"

namespace zonhit {
namespace {

struct avx2 : four_lanes {
    static constexpr int pass = 16;  // 64 points
    using crossing = four_lanes;
    static constexpr int keyed_one_by_one_below = 0;  // every crossing by vectors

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
    // Height keys (height_keys.h), sixteen points to a vector: vector q holds
    // points b .. b+7 in its low half and b+16 .. b+23 in its high half, b = 32
    // (q / 2) + 8 (q % 2), the order in which the packs bring the bits out.
    // Four 16-bit comparisons where the doubles take 16. From 16 vertices on:
    // they pay at M = 100 and 1000 of bench/points_bench, not at M = 10.
    static constexpr int keys_from = 16;
    struct keys {
        __m256i k[4];
    };
    // g of four heights, as 32-bit integers.
    static __m128i key4(reg y, const height_scale& s) {
        const reg t = _mm256_mul_pd(_mm256_sub_pd(y, set1(s.origin)), set1(s.scale));
        return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(t, set1(-key_limit)), set1(key_limit)));
    }
    static void height_keys(const double* py, const height_scale& s, keys& out) {
        auto eight = [&](const double* p) { return _mm_packs_epi32(key4(load(p), s), key4(load(p + 4), s)); };
        #pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            const double* p = py + 32 * (q / 2) + 8 * (q % 2);
            out.k[q] = _mm256_inserti128_si256(_mm256_castsi128_si256(eight(p)), eight(p + 16), 1);
        }
    }
    static std::int16_t key_of(double c, const height_scale& s) {
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(key4(set1(c), s)));
    }
    // As the SSE2 level's: saturating differences packed to bytes.
    static bool keys_at_or_above(const keys& k, std::int16_t key, std::uint64_t& bits) {
        const __m256i c = _mm256_set1_epi16(key);
        const __m256i lo = _mm256_packs_epi16(_mm256_subs_epi16(k.k[0], c), _mm256_subs_epi16(k.k[1], c));
        const __m256i hi = _mm256_packs_epi16(_mm256_subs_epi16(k.k[2], c), _mm256_subs_epi16(k.k[3], c));
        bits = ~(static_cast<std::uint32_t>(_mm256_movemask_epi8(lo)) |
                 static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hi))) << 32);
        const __m256i least = _mm256_min_epu8(lo, hi);
        return _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) == 0;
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
ZONHIT_LEVEL_END
