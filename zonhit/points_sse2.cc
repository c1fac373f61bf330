// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Two points per vector, with the SSE2 instructions every x86-64 CPU has.
#include "level.h"

ZONHIT_LEVEL_BEGIN(sse2, "sse2")
#include "pass_walk.h"

namespace zonhit {
namespace {

struct sse2 {
    using reg = __m128d;
    static constexpr int lanes = 2;
    static constexpr int pass = 32;  // 64 points
    // Straddling points go by whole vectors even where a vector holds only
    // one of them. Gathering them in pairs (two loads per coordinate, and each
    // pair's two bits put back in place) takes as many instructions per point
    // as it saves (bench/points_bench: M = 10 and the diamond).
    using crossing = sse2;
    static constexpr int keyed_one_by_one_below = 0;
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
    // Height keys (height_keys.h), eight points to a vector in point order:
    // eight 16-bit comparisons where the doubles take 32. From 8 vertices on:
    // they pay at M = 10, 100 and 1000 of bench/points_bench, not on the box
    // and the diamond (M = 4).
    static constexpr int keys_from = 8;
    struct keys {
        __m128i k[8];
    };
    // g of two heights, as two 32-bit integers in the low half.
    static __m128i key2(reg y, const height_scale& s) {
        const reg t = _mm_mul_pd(_mm_sub_pd(y, set1(s.origin)), set1(s.scale));
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(t, set1(-key_limit)), set1(key_limit)));
    }
    static void height_keys(const double* py, const height_scale& s, keys& out) {
        #pragma GCC unroll 8
        for (int q = 0; q < 8; ++q) {
            const double* p = py + 8 * q;
            out.k[q] = _mm_packs_epi32(_mm_unpacklo_epi64(key2(load(p), s), key2(load(p + 2), s)),
                                       _mm_unpacklo_epi64(key2(load(p + 4), s), key2(load(p + 6), s)));
        }
    }
    static std::int16_t key_of(double c, const height_scale& s) {
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(key2(set1(c), s)));
    }
    // Bits of key >= the vertex's key, unless some key equals it. The
    // saturating differences and packs keep each one's sign and whether it is
    // zero: the byte masks give the keys below, a zero byte an equal key.
    static bool keys_at_or_above(const keys& k, std::int16_t key, std::uint64_t& bits) {
        const __m128i c = _mm_set1_epi16(key);
        __m128i d[4];
        std::uint64_t below = 0;
        #pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            d[q] = _mm_packs_epi16(_mm_subs_epi16(k.k[2 * q], c), _mm_subs_epi16(k.k[2 * q + 1], c));
            below |= static_cast<std::uint64_t>(_mm_movemask_epi8(d[q])) << (16 * q);
        }
        bits = ~below;
        const __m128i least = _mm_min_epu8(_mm_min_epu8(d[0], d[1]), _mm_min_epu8(d[2], d[3]));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) == 0;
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
ZONHIT_LEVEL_END
