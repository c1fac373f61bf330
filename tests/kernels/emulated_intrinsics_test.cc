// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The scalar stand-ins of the point paths' intrinsics against the real
// instructions, bit for bit, on the same inputs: signed zeros, infinities,
// NaNs with payloads (quiet and signalling), subnormals, the extremes, and
// random doubles, in every lane, with every mask of eight lanes. A level whose
// instructions this CPU lacks is skipped here, and says so; its stand-ins are
// then checked on a CPU that has it.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "emulated_intrinsics.h"
#include "level.h"  // the target regions of the real instructions' side
#include "points.h"

namespace em = zonhit::emulated;

// GCC 12 warns that the placeholder its AVX-512 intrinsics pass for an unused
// merge source may be uninitialized (fixed in GCC 13); it is never read.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

static_assert(_CMP_GE_OQ == em::lanes::cmp_ge_oq && _CMP_LT_OQ == em::lanes::cmp_lt_oq);
static_assert(sizeof(em::__m128d) == sizeof(__m128d) && sizeof(em::__m256d) == sizeof(__m256d) &&
              sizeof(em::__m512d) == sizeof(__m512d));

double from_bits(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Values that meet every special case of the operations, then random ones.
std::vector<double> values() {
    using lim = std::numeric_limits<double>;
    std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.1, -3.5, 1e300, -1e300, lim::max(), -lim::max(),
                             lim::min(), -lim::min(), lim::denorm_min(), -lim::denorm_min(), 2.5e-310,
                             lim::infinity(), -lim::infinity(), lim::quiet_NaN(),
                             from_bits(0xfff8000000000123ull),   // negative quiet NaN with a payload
                             from_bits(0x7ff0000000000001ull),   // signalling NaN
                             from_bits(0x7ff4000000abcdefull),   // signalling NaN with a payload
                             // where truncation to 32 bits stops and the height keys saturate
                             2147483647.9, 2147483648.0, -2147483648.9, -2147483649.0, 32767.5, -32767.5};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-4, 4);
    for (int i = 0; i < 40; ++i) v.push_back(u(rng));
    for (int i = 0; i < 20; ++i) v.push_back(from_bits(rng()));  // any bits
    return v;
}

// Every value in every lane: lane l of vector i holds values[(i + l * step) % n].
// The second operand of a test is the same vector every fourth time, so that
// equal operands meet every comparison.
std::vector<double> lanes_of(const std::vector<double>& v, int lanes, int i, int step) {
    std::vector<double> out;
    for (int l = 0; l < lanes; ++l) out.push_back(v[(size_t(i) + size_t(l) * size_t(step)) % v.size()]);
    return out;
}

// The real instruction with its operands in the order written: the first
// argument is the instruction's first source. (An intrinsic of a commutative
// operation leaves the compiler free to swap them, and which NaN comes out of
// two NaN operands depends on that order.)
#define ZON_REAL_OP(instruction, constraint, type, a, b)                                       \
    __extension__({                                                                            \
        type r_;                                                                               \
        asm(instruction " %2, %1, %0" : "=" constraint(r_) : constraint(a), constraint(b)); \
        r_;                                                                                    \
    })

// The same for SSE2's two-operand form, whose first source is its destination.
#define ZON_REAL_SSE2_OP(instruction, a, b)                          \
    __extension__({                                                  \
        __m128d r_ = a;                                              \
        asm(instruction " %1, %0" : "+x"(r_) : "x"(b));              \
        r_;                                                          \
    })

template <class A, class B>
::testing::AssertionResult same_bits(const A& emulated, const B& real) {
    static_assert(sizeof(A) == sizeof(B));
    if (std::memcmp(&emulated, &real, sizeof(A)) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the stand-in's bits differ from the instruction's";
}

// Every pair of the special values, both ways round (x, y against y, x), then
// the lanes of lanes_of.
std::vector<std::pair<std::vector<double>, std::vector<double>>> operands(int lanes) {
    const auto v = values();
    std::vector<std::pair<std::vector<double>, std::vector<double>>> out;
    for (size_t i = 0; i < 27; ++i)
        for (size_t j = 0; j < 27; ++j) {
            std::vector<double> a, b;
            for (int l = 0; l < lanes; ++l) a.push_back(l % 2 ? v[j] : v[i]), b.push_back(l % 2 ? v[i] : v[j]);
            out.push_back({a, b});
        }
    for (int i = 0; i < int(v.size()); ++i)
        for (int step : {1, 5, 17}) {
            const auto a = lanes_of(v, lanes, i, step);
            out.push_back({a, i % 4 ? lanes_of(v, lanes, i + 3, step + 1) : a});
        }
    return out;
}

TEST(EmulatedIntrinsics, Sse2MatchTheInstructions) {
    ASSERT_EQ(values()[26], -32767.5);  // the special values operands() pairs
    for (const auto& [a, b] : operands(2)) {
        {
            const __m128d ra = _mm_loadu_pd(a.data()), rb = _mm_loadu_pd(b.data());
            const em::__m128d ea = em::_mm_loadu_pd(a.data()), eb = em::_mm_loadu_pd(b.data());
            ASSERT_TRUE(same_bits(ea, ra));
            ASSERT_TRUE(same_bits(em::_mm_set1_pd(a[0]), _mm_set1_pd(a[0])));
            ASSERT_TRUE(same_bits(em::_mm_cmpge_pd(ea, eb), _mm_cmpge_pd(ra, rb))) << a[0] << " >= " << b[0];
            ASSERT_TRUE(same_bits(em::_mm_cmplt_pd(ea, eb), _mm_cmplt_pd(ra, rb))) << a[0] << " < " << b[0];
            ASSERT_EQ(em::_mm_movemask_pd(ea), _mm_movemask_pd(ra));
            ASSERT_TRUE(same_bits(em::_mm_add_pd(ea, eb), ZON_REAL_SSE2_OP("addpd", ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm_sub_pd(ea, eb), ZON_REAL_SSE2_OP("subpd", ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm_mul_pd(ea, eb), ZON_REAL_SSE2_OP("mulpd", ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm_div_pd(ea, eb), ZON_REAL_SSE2_OP("divpd", ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm_max_pd(ea, eb), ZON_REAL_SSE2_OP("maxpd", ra, rb))) << a[0] << ", " << b[0];
            ASSERT_TRUE(same_bits(em::_mm_min_pd(ea, eb), ZON_REAL_SSE2_OP("minpd", ra, rb))) << a[0] << ", " << b[0];
            ASSERT_TRUE(same_bits(em::_mm_cvttpd_epi32(ea), _mm_cvttpd_epi32(ra))) << a[0];
            // The integer packs and byte masks, on any bits (random doubles are
            // any 64 bits) and on the all-ones and zero lanes of comparisons.
            const em::__m128i ia = em::_mm_castpd_si128(ea), ib = em::_mm_castpd_si128(eb);
            const __m128i qa = _mm_castpd_si128(ra), qb = _mm_castpd_si128(rb);
            ASSERT_TRUE(same_bits(ia, qa));
            ASSERT_TRUE(same_bits(em::_mm_packs_epi32(ia, ib), _mm_packs_epi32(qa, qb)));
            ASSERT_TRUE(same_bits(em::_mm_packs_epi16(ia, ib), _mm_packs_epi16(qa, qb)));
            ASSERT_EQ(em::_mm_movemask_epi8(ia), _mm_movemask_epi8(qa));
            const em::__m128i ca = em::_mm_castpd_si128(em::_mm_cmpge_pd(ea, eb));
            const __m128i cr = _mm_castpd_si128(_mm_cmpge_pd(ra, rb));
            ASSERT_TRUE(same_bits(em::_mm_packs_epi16(em::_mm_packs_epi32(ca, ia), ca),
                                  _mm_packs_epi16(_mm_packs_epi32(cr, qa), cr)));
        }
    }
}

ZONHIT_TARGET_PUSH("avx2")
void avx2_against_stand_ins() {
    for (const auto& [a, b] : operands(4)) {
        {
            const __m256d ra = _mm256_loadu_pd(a.data()), rb = _mm256_loadu_pd(b.data());
            const em::__m256d ea = em::_mm256_loadu_pd(a.data()), eb = em::_mm256_loadu_pd(b.data());
            ASSERT_TRUE(same_bits(ea, ra));
            ASSERT_TRUE(same_bits(em::_mm256_set1_pd(a[0]), _mm256_set1_pd(a[0])));
            ASSERT_TRUE(same_bits((em::_mm256_cmp_pd)(ea, eb, _CMP_GE_OQ), _mm256_cmp_pd(ra, rb, _CMP_GE_OQ)));
            ASSERT_TRUE(same_bits((em::_mm256_cmp_pd)(ea, eb, _CMP_LT_OQ), _mm256_cmp_pd(ra, rb, _CMP_LT_OQ)));
            ASSERT_EQ(em::_mm256_movemask_pd(ea), _mm256_movemask_pd(ra));
            ASSERT_TRUE(same_bits(em::_mm256_loadu2_m128d(b.data(), a.data()), _mm256_loadu2_m128d(b.data(), a.data())));
            ASSERT_TRUE(same_bits(em::_mm256_add_pd(ea, eb), ZON_REAL_OP("vaddpd", "x", __m256d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm256_sub_pd(ea, eb), ZON_REAL_OP("vsubpd", "x", __m256d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm256_mul_pd(ea, eb), ZON_REAL_OP("vmulpd", "x", __m256d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm256_div_pd(ea, eb), ZON_REAL_OP("vdivpd", "x", __m256d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm256_max_pd(ea, eb), ZON_REAL_OP("vmaxpd", "x", __m256d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm256_min_pd(ea, eb), ZON_REAL_OP("vminpd", "x", __m256d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm256_cvttpd_epi32(ea), _mm256_cvttpd_epi32(ra)));
            const em::__m256i ia = em::_mm256_castpd_si256(ea), ib = em::_mm256_castpd_si256(eb);
            const __m256i qa = _mm256_castpd_si256(ra), qb = _mm256_castpd_si256(rb);
            ASSERT_TRUE(same_bits(ia, qa));
            ASSERT_TRUE(same_bits(em::_mm256_packs_epi32(ia, ib), _mm256_packs_epi32(qa, qb)));
            ASSERT_TRUE(same_bits(em::_mm256_packs_epi16(ia, ib), _mm256_packs_epi16(qa, qb)));
            ASSERT_EQ(em::_mm256_movemask_epi8(ia), _mm256_movemask_epi8(qa));
            const em::__m256i ca = em::_mm256_castpd_si256((em::_mm256_cmp_pd)(ea, eb, _CMP_GE_OQ));
            const __m256i cr = _mm256_castpd_si256(_mm256_cmp_pd(ra, rb, _CMP_GE_OQ));
            ASSERT_TRUE(same_bits(em::_mm256_packs_epi16(em::_mm256_packs_epi32(ca, ia), ca),
                                  _mm256_packs_epi16(_mm256_packs_epi32(cr, qa), cr)));
        }
    }
}
ZONHIT_TARGET_POP

// 16-bit lanes that meet every edge of saturation, and bytes that meet every
// edge of an unsigned minimum; drawn independently for the two operands, so
// that equal lanes are frequent.
template <class I>
I integer_lanes(std::mt19937_64& rng) {
    static const std::int16_t edges[] = {-32768, -32767, -2, -1, 0, 1, 2, 32766, 32767, 0x00ff, -0x0100, 0x7f80, -0x7f80};
    I r;
    for (auto& x : r.word) {
        const auto pick = rng() % 16;
        x = pick < 13 ? edges[pick] : static_cast<std::int16_t>(rng());
    }
    return r;
}
struct words128 { std::int16_t word[8]; };
struct words256 { std::int16_t word[16]; };
struct words512 { std::int16_t word[32]; };

TEST(EmulatedIntrinsics, Sse2IntegerLanesMatchTheInstructions) {
    std::mt19937_64 rng(13);
    for (int i = 0; i < 20000; ++i) {
        const auto wa = integer_lanes<words128>(rng), wb = integer_lanes<words128>(rng);
        __m128i qa, qb;
        em::__m128i ia, ib;
        std::memcpy(&qa, &wa, 16), std::memcpy(&qb, &wb, 16), std::memcpy(&ia, &wa, 16), std::memcpy(&ib, &wb, 16);
        ASSERT_TRUE(same_bits(em::_mm_subs_epi16(ia, ib), _mm_subs_epi16(qa, qb)));
        ASSERT_TRUE(same_bits(em::_mm_min_epu8(ia, ib), _mm_min_epu8(qa, qb)));
        ASSERT_TRUE(same_bits(em::_mm_cmpeq_epi8(ia, ib), _mm_cmpeq_epi8(qa, qb)));
        ASSERT_TRUE(same_bits(em::_mm_unpacklo_epi64(ia, ib), _mm_unpacklo_epi64(qa, qb)));
        ASSERT_TRUE(same_bits(em::_mm_packs_epi16(ia, ib), _mm_packs_epi16(qa, qb)));
        ASSERT_EQ(em::_mm_cvtsi128_si32(ia), _mm_cvtsi128_si32(qa));
        std::int16_t w;
        std::memcpy(&w, &qa, sizeof w);
        ASSERT_TRUE(same_bits(em::_mm_set1_epi16(w), _mm_set1_epi16(w)));
    }
    ASSERT_TRUE(same_bits(em::_mm_setzero_si128(), _mm_setzero_si128()));
}

ZONHIT_TARGET_PUSH("avx2")
void avx2_integer_lanes_against_stand_ins() {
    std::mt19937_64 rng(17);
    for (int i = 0; i < 20000; ++i) {
        const auto wa = integer_lanes<words256>(rng), wb = integer_lanes<words256>(rng);
        __m256i qa, qb;
        em::__m256i ia, ib;
        std::memcpy(&qa, &wa, 32), std::memcpy(&qb, &wb, 32), std::memcpy(&ia, &wa, 32), std::memcpy(&ib, &wb, 32);
        ASSERT_TRUE(same_bits(em::_mm256_subs_epi16(ia, ib), _mm256_subs_epi16(qa, qb)));
        ASSERT_TRUE(same_bits(em::_mm256_min_epu8(ia, ib), _mm256_min_epu8(qa, qb)));
        ASSERT_TRUE(same_bits(em::_mm256_cmpeq_epi8(ia, ib), _mm256_cmpeq_epi8(qa, qb)));
        ASSERT_TRUE(same_bits(em::_mm256_packs_epi16(ia, ib), _mm256_packs_epi16(qa, qb)));
        // A 128-bit half into either half of a vector made from one.
        em::__m128i h;
        std::memcpy(&h, &qb, sizeof h);
        const __m128i rh = _mm256_castsi256_si128(qb);
        for (int half : {0, 1}) {
            const em::__m256i e = (em::_mm256_inserti128_si256)(em::_mm256_castsi128_si256(h), h, half);
            const __m256i r = half ? _mm256_inserti128_si256(_mm256_castsi128_si256(rh), rh, 1)
                                   : _mm256_inserti128_si256(_mm256_castsi128_si256(rh), rh, 0);
            em::__m128i low, high;
            std::memcpy(&low, e.byte, 16), std::memcpy(&high, e.byte + 16, 16);
            ASSERT_TRUE(same_bits(low, _mm256_castsi256_si128(r)));
            if (half) {
                ASSERT_TRUE(same_bits(high, _mm256_extracti128_si256(r, 1)));
            }
        }
        std::int16_t w;
        std::memcpy(&w, &qa, sizeof w);
        ASSERT_TRUE(same_bits(em::_mm256_set1_epi16(w), _mm256_set1_epi16(w)));
    }
    ASSERT_TRUE(same_bits(em::_mm256_setzero_si256(), _mm256_setzero_si256()));
}
ZONHIT_TARGET_POP

TEST(EmulatedIntrinsics, Avx2MatchTheInstructions) {
    if (!zonhit::native::cpu_runs_avx2()) GTEST_SKIP() << "this CPU lacks AVX2: its stand-ins were not compared";
    avx2_against_stand_ins();
    avx2_integer_lanes_against_stand_ins();
}

ZONHIT_TARGET_PUSH("avx512f", "avx512bw", "bmi2")
void avx512_against_stand_ins() {
    const auto v = values();
    for (int i = 0; i < int(v.size()); ++i) {
        for (int step : {1, 5, 17}) {
            const auto a = lanes_of(v, 8, i, step), b = i % 4 ? lanes_of(v, 8, i + 3, step + 1) : a;
            const __m512d ra = _mm512_loadu_pd(a.data()), rb = _mm512_loadu_pd(b.data());
            const em::__m512d ea = em::_mm512_loadu_pd(a.data()), eb = em::_mm512_loadu_pd(b.data());
            ASSERT_TRUE(same_bits(ea, ra));
            ASSERT_TRUE(same_bits(em::_mm512_set1_pd(a[0]), _mm512_set1_pd(a[0])));
            ASSERT_TRUE(same_bits(em::_mm512_sub_pd(ea, eb), ZON_REAL_OP("vsubpd", "v", __m512d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm512_mul_pd(ea, eb), ZON_REAL_OP("vmulpd", "v", __m512d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm512_max_pd(ea, eb), ZON_REAL_OP("vmaxpd", "v", __m512d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm512_min_pd(ea, eb), ZON_REAL_OP("vminpd", "v", __m512d, ra, rb)));
            ASSERT_TRUE(same_bits(em::_mm512_cvttpd_epi32(ea), _mm512_cvttpd_epi32(ra)));
            ASSERT_EQ((em::_mm512_cmp_pd_mask)(ea, eb, _CMP_GE_OQ), _mm512_cmp_pd_mask(ra, rb, _CMP_GE_OQ));
            ASSERT_EQ((em::_mm512_cmp_pd_mask)(ea, eb, _CMP_LT_OQ), _mm512_cmp_pd_mask(ra, rb, _CMP_LT_OQ));
        }
    }
    std::mt19937_64 words(19);
    for (int i = 0; i < 20000; ++i) {
        const auto wa = integer_lanes<words512>(words), wb = integer_lanes<words512>(words);
        __m512i qa, qb;
        em::__m512i ia, ib;
        std::memcpy(&qa, &wa, 64), std::memcpy(&qb, &wb, 64), std::memcpy(&ia, &wa, 64), std::memcpy(&ib, &wb, 64);
        ASSERT_EQ((em::_mm512_cmpgt_epi16_mask)(ia, ib), _mm512_cmpgt_epi16_mask(qa, qb));
        ASSERT_EQ((em::_mm512_cmpeq_epi16_mask)(ia, ib), _mm512_cmpeq_epi16_mask(qa, qb));
        ASSERT_TRUE(same_bits(em::_mm512_cvtsepi32_epi16(ia), _mm512_cvtsepi32_epi16(qa)));
        em::__m256i h;
        std::memcpy(&h, &wb, 32);
        const __m256i rh = _mm512_castsi512_si256(qb);
        ASSERT_TRUE(same_bits((em::_mm512_inserti64x4)(em::_mm512_castsi256_si512(h), h, 1),
                              _mm512_inserti64x4(_mm512_castsi256_si512(rh), rh, 1)));
        ASSERT_TRUE(same_bits((em::_mm512_inserti64x4)(ia, h, 0), _mm512_inserti64x4(qa, rh, 0)));
        ASSERT_TRUE(same_bits(em::_mm512_set1_epi16(wa.word[0]), _mm512_set1_epi16(wa.word[0])));
    }
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t a = rng(), b = i % 2 ? rng() : rng() & rng() & rng();
        ASSERT_EQ(em::_mm512_kunpackb(static_cast<__mmask16>(a), static_cast<__mmask16>(b)),
                  _mm512_kunpackb(static_cast<__mmask16>(a), static_cast<__mmask16>(b)));
        ASSERT_EQ(em::_mm512_kunpackw(static_cast<__mmask32>(a), static_cast<__mmask32>(b)),
                  _mm512_kunpackw(static_cast<__mmask32>(a), static_cast<__mmask32>(b)));
        ASSERT_EQ(em::_mm512_kunpackd(a, b), _mm512_kunpackd(a, b));
        ASSERT_EQ(em::_cvtmask64_u64(a), _cvtmask64_u64(a));
    }
}
ZONHIT_TARGET_POP

// Where AVX-512 is missing, what of its stand-ins the CPU can still check: the
// lane arithmetic, comparisons, max, min and truncation against the same
// operations of AVX (one IEEE operation per lane, the same rules for NaN
// operands), and the 16-bit comparisons and narrowing against AVX2's.
// One bit per 16-bit word of an AVX2 comparison's result: the even bits of
// its byte mask.
ZONHIT_TARGET_PUSH("avx2")
unsigned word_bits(__m256i m) {
    const auto bytes = static_cast<unsigned>(_mm256_movemask_epi8(m));
    unsigned words = 0;
    for (int w = 0; w < 16; ++w) words |= ((bytes >> (2 * w)) & 1u) << w;
    return words;
}
ZONHIT_TARGET_POP

ZONHIT_TARGET_PUSH("avx2")
void avx512_lanes_against_avx() {
    const auto v = values();
    for (int i = 0; i < int(v.size()); ++i) {
        for (int step : {1, 5, 17}) {
            const auto a = lanes_of(v, 8, i, step), b = i % 4 ? lanes_of(v, 8, i + 3, step + 1) : a;
            const em::__m512d ea = em::_mm512_loadu_pd(a.data()), eb = em::_mm512_loadu_pd(b.data());
            const em::__m512d difference = em::_mm512_sub_pd(ea, eb), product = em::_mm512_mul_pd(ea, eb),
                              larger = em::_mm512_max_pd(ea, eb), smaller = em::_mm512_min_pd(ea, eb);
            const em::__m256i truncated = em::_mm512_cvttpd_epi32(ea);
            for (int h = 0; h < 2; ++h) {
                const __m256d ra = _mm256_loadu_pd(ea.lane + 4 * h), rb = _mm256_loadu_pd(eb.lane + 4 * h);
                ASSERT_TRUE(same_bits(_mm256_loadu_pd(difference.lane + 4 * h), ZON_REAL_OP("vsubpd", "x", __m256d, ra, rb)));
                ASSERT_TRUE(same_bits(_mm256_loadu_pd(product.lane + 4 * h), ZON_REAL_OP("vmulpd", "x", __m256d, ra, rb)));
                ASSERT_TRUE(same_bits(_mm256_loadu_pd(larger.lane + 4 * h), ZON_REAL_OP("vmaxpd", "x", __m256d, ra, rb)));
                ASSERT_TRUE(same_bits(_mm256_loadu_pd(smaller.lane + 4 * h), ZON_REAL_OP("vminpd", "x", __m256d, ra, rb)));
                em::__m128i t;
                std::memcpy(&t, truncated.byte + 16 * h, 16);
                ASSERT_TRUE(same_bits(t, _mm256_cvttpd_epi32(ra)));
                ASSERT_EQ(((em::_mm512_cmp_pd_mask)(ea, eb, _CMP_GE_OQ) >> (4 * h)) & 0xf,
                          _mm256_movemask_pd(_mm256_cmp_pd(ra, rb, _CMP_GE_OQ)));
                ASSERT_EQ(((em::_mm512_cmp_pd_mask)(ea, eb, _CMP_LT_OQ) >> (4 * h)) & 0xf,
                          _mm256_movemask_pd(_mm256_cmp_pd(ra, rb, _CMP_LT_OQ)));
            }
        }
    }
    // The 16-bit comparisons and the narrowing against AVX2's on each half:
    // its word comparisons (one bit per word of the byte mask) and packssdw,
    // which saturates as vpmovsdw does.
    std::mt19937_64 words(19);
    for (int i = 0; i < 20000; ++i) {
        const auto wa = integer_lanes<words512>(words), wb = integer_lanes<words512>(words);
        em::__m512i ia, ib;
        std::memcpy(&ia, &wa, 64), std::memcpy(&ib, &wb, 64);
        const em::__m256i narrowed = em::_mm512_cvtsepi32_epi16(ia);
        for (int h = 0; h < 2; ++h) {
            __m256i qa, qb;
            std::memcpy(&qa, wa.word + 16 * h, 32), std::memcpy(&qb, wb.word + 16 * h, 32);
            ASSERT_EQ(((em::_mm512_cmpgt_epi16_mask)(ia, ib) >> (16 * h)) & 0xffffu, word_bits(_mm256_cmpgt_epi16(qa, qb)));
            ASSERT_EQ(((em::_mm512_cmpeq_epi16_mask)(ia, ib) >> (16 * h)) & 0xffffu, word_bits(_mm256_cmpeq_epi16(qa, qb)));
            __m128i lo, hi;
            std::memcpy(&lo, wa.word + 16 * h, 16), std::memcpy(&hi, wa.word + 16 * h + 8, 16);
            em::__m128i n;
            std::memcpy(&n, narrowed.byte + 16 * h, 16);
            ASSERT_TRUE(same_bits(n, _mm_packs_epi32(lo, hi)));
        }
    }
}
ZONHIT_TARGET_POP

TEST(EmulatedIntrinsics, Avx512LanesMatchAvx) {
    if (!zonhit::native::cpu_runs_avx2()) GTEST_SKIP() << "this CPU lacks AVX2";
    avx512_lanes_against_avx();
}

TEST(EmulatedIntrinsics, Avx512MatchTheInstructions) {
    if (!zonhit::native::cpu_runs_avx512())
        GTEST_SKIP() << "this CPU lacks AVX-512F, AVX-512BW or BMI2: its stand-ins were not compared";
    avx512_against_stand_ins();
}

}  // namespace
