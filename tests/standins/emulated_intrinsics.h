// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Scalar stand-ins of exactly the vector intrinsics the point paths use, so that
// each level's source can be compiled a second time for baseline x86-64 and run,
// under the sanitizers, on a CPU that lacks the level.
//
// Written from the instructions' documented semantics, lane by lane, and making
// the same memory accesses as the instruction: a full-width load touches every
// byte of its width. The arithmetic is one IEEE operation per lane, as the
// vector instruction makes it (the build keeps every operation unfused). The
// names and signatures are the intrinsics' own, inside namespace
// zonhit::emulated; the stand-in build of a level finds them through its own
// <immintrin.h> (immintrin/immintrin.h, which standins.cmake puts first). The
// test of this header checks every stand-in against the real instruction, bit
// for bit, wherever the CPU has it.
//
// Where a compiler defines an intrinsic as a function-like macro (clang, for
// those whose operand must be a constant), its stand-in's name is written in
// parentheses, which no such macro expands: the test of this header sees both.
//
// A stand-in for an intrinsic a level starts to use must be added here (and to
// that test); the level's stand-in build fails to compile until it is.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace zonhit::emulated {

// Vector registers as arrays of lanes; masks as the integers they are.
struct __m128d { double lane[2]; };
struct __m256d { double lane[4]; };
struct __m512d { double lane[8]; };
struct __m128i { unsigned char byte[16]; };
struct __m256i { unsigned char byte[32]; };
struct __m512i { unsigned char byte[64]; };
using __mmask8 = unsigned char;
using __mmask16 = unsigned short;
using __mmask32 = unsigned int;
using __mmask64 = unsigned long long;

namespace lanes {

// Bits as they are, from one type to the other (the casts generate no code).
template <class To, class From>
inline To same_bits(From a) {
    static_assert(sizeof(To) == sizeof(From));
    To r;
    std::memcpy(&r, &a, sizeof r);
    return r;
}
inline std::uint64_t bits(double d) { return same_bits<std::uint64_t>(d); }
inline double all_or_none(bool set) { return same_bits<double>(set ? ~std::uint64_t{0} : 0); }

// The comparison predicates the paths use; the others stop the program rather
// than answer wrongly.
constexpr int cmp_lt_oq = 0x11;
constexpr int cmp_ge_oq = 0x1d;
inline bool compare(double a, double b, int predicate) {
    switch (predicate) {
        case cmp_lt_oq: return a < b;   // ordered: false where either is NaN
        case cmp_ge_oq: return a >= b;  // ordered: false where either is NaN
        default: __builtin_trap();
    }
}

// One arithmetic operation on one lane. Where an operand is NaN the result is
// the first NaN operand, quieted, as the instructions define; the compiler may
// swap the operands of a commutative operation, so this is not left to it.
inline double quieted(double a) { return same_bits<double>(bits(a) | (std::uint64_t{1} << 51)); }
template <class Op>
inline double arith(double a, double b, Op op) {
    if (a != a) return quieted(a);
    if (b != b) return quieted(b);
    return op(a, b);  // a NaN made here is the default NaN, as the instruction's
}

template <class R>
inline R load(const double* p) {
    R r;
    for (int l = 0; l < int(sizeof r.lane / sizeof(double)); ++l) r.lane[l] = p[l];
    return r;
}
template <class R>
inline R broadcast(double v) {
    R r;
    for (double& x : r.lane) x = v;
    return r;
}
template <class R>
inline int sign_bits(R a) {
    int m = 0;
    for (int l = 0; l < int(sizeof a.lane / sizeof(double)); ++l)
        m |= static_cast<int>(bits(a.lane[l]) >> 63) << l;
    return m;
}
template <class R>
inline R compare_all(R a, R b, int predicate) {
    R r;
    for (int l = 0; l < int(sizeof r.lane / sizeof(double)); ++l)
        r.lane[l] = all_or_none(compare(a.lane[l], b.lane[l], predicate));
    return r;
}

template <class R, class Op>
inline R arith_all(R a, R b, Op op) {
    for (int l = 0; l < int(sizeof a.lane / sizeof(double)); ++l) a.lane[l] = arith(a.lane[l], b.lane[l], op);
    return a;
}
constexpr auto plus = [](double x, double y) { return x + y; };
constexpr auto minus = [](double x, double y) { return x - y; };
constexpr auto times = [](double x, double y) { return x * y; };
constexpr auto over = [](double x, double y) { return x / y; };

// w clamped to the range of the narrower signed integer N (signed saturation).
template <class N, class W>
inline N saturated(W w) {
    constexpr W lo = W{std::numeric_limits<N>::min()}, hi = W{std::numeric_limits<N>::max()};
    return static_cast<N>(w < lo ? lo : w > hi ? hi : w);
}

// Signed saturation of the elements of a and b, narrowed to half their width,
// within each 128-bit half: the low half of the result takes a's then b's low
// half, the high half a's then b's high half (packssdw, packsswb).
template <class Wide, class Narrow, class I>
inline I packs(I a, I b) {
    constexpr int per_half = 16 / int(sizeof(Wide));
    I r;
    for (int h = 0; h < int(sizeof(I)) / 16; ++h) {
        for (int s = 0; s < 2; ++s) {
            const I& from = s == 0 ? a : b;
            for (int e = 0; e < per_half; ++e) {
                Wide w;
                std::memcpy(&w, from.byte + 16 * h + e * int(sizeof(Wide)), sizeof w);
                const Narrow n = saturated<Narrow>(w);
                std::memcpy(r.byte + 16 * h + (s * per_half + e) * int(sizeof(Narrow)), &n, sizeof n);
            }
        }
    }
    return r;
}
// Element-wise integer operations on the W-bit elements of a and b.
template <class W, class I, class Op>
inline I elementwise(I a, I b, Op op) {
    I r;
    for (int e = 0; e < int(sizeof(I) / sizeof(W)); ++e) {
        W x, y;
        std::memcpy(&x, a.byte + e * int(sizeof(W)), sizeof x);
        std::memcpy(&y, b.byte + e * int(sizeof(W)), sizeof y);
        const W z = op(x, y);
        std::memcpy(r.byte + e * int(sizeof(W)), &z, sizeof z);
    }
    return r;
}
template <class W, class I>
inline I splat(W w) {
    I r;
    for (int e = 0; e < int(sizeof(I) / sizeof(W)); ++e) std::memcpy(r.byte + e * int(sizeof(W)), &w, sizeof w);
    return r;
}
constexpr auto subs16 = [](std::int16_t x, std::int16_t y) {
    return saturated<std::int16_t>(int{x} - int{y});
};
constexpr auto min_u8 = [](std::uint8_t x, std::uint8_t y) { return x < y ? x : y; };
constexpr auto eq8 = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x == y ? 0xff : 0); };

// maxpd and minpd: the first operand where it is the larger (smaller), else
// the second, so the second where either is NaN, or both are zeros.
constexpr auto larger = [](double x, double y) { return x > y ? x : y; };
constexpr auto smaller = [](double x, double y) { return x < y ? x : y; };
template <class R, class Op>
inline R pick_all(R a, R b, Op op) {
    for (int l = 0; l < int(sizeof a.lane / sizeof(double)); ++l) a.lane[l] = op(a.lane[l], b.lane[l]);
    return a;
}

// cvttpd2dq: each lane truncated to a 32-bit integer, or the integer
// indefinite, INT32_MIN, where it is NaN or out of range; the lanes in order
// from the low end of a 128-bit result, zero above them.
template <class Out = __m128i, class R>
inline Out truncate_all(R a) {
    Out r{};
    for (int l = 0; l < int(sizeof a.lane / sizeof(double)); ++l) {
        const double t = a.lane[l];
        const std::int32_t i = t > -2147483649.0 && t < 2147483648.0 ? static_cast<std::int32_t>(t) : INT32_MIN;
        std::memcpy(r.byte + 4 * l, &i, sizeof i);
    }
    return r;
}

// Halves of integer vectors: the low half of a; a in the low half of a vector
// twice as wide, the high half zero (the instructions leave it undefined, and
// the paths always overwrite it); a with its half number `half` (0 or 1)
// replaced by b.
template <class Half, class Whole>
inline Half low_half(Whole a) {
    static_assert(2 * sizeof(Half) == sizeof(Whole));
    Half r;
    std::memcpy(r.byte, a.byte, sizeof r);
    return r;
}
template <class Whole, class Half>
inline Whole widened(Half a) {
    static_assert(2 * sizeof(Half) == sizeof(Whole));
    Whole r{};
    std::memcpy(r.byte, a.byte, sizeof a);
    return r;
}
template <class Whole, class Half>
inline Whole with_half(Whole a, Half b, int half) {
    static_assert(2 * sizeof(Half) == sizeof(Whole));
    std::memcpy(a.byte + sizeof b * unsigned(half & 1), b.byte, sizeof b);
    return a;
}

template <class I>
inline int byte_sign_bits(I a) {
    unsigned m = 0;
    for (int i = 0; i < int(sizeof a.byte); ++i) m |= (unsigned{a.byte[i]} >> 7) << i;
    return static_cast<int>(m);
}

}  // namespace lanes

#ifndef _CMP_LT_OQ
#define _CMP_LT_OQ 0x11
#endif
#ifndef _CMP_GE_OQ
#define _CMP_GE_OQ 0x1d
#endif

// SSE2
inline __m128d _mm_loadu_pd(const double* p) { return lanes::load<__m128d>(p); }
inline __m128d _mm_set1_pd(double v) { return lanes::broadcast<__m128d>(v); }
// cmpltpd with the operands swapped: a >= b, false where either is NaN.
inline __m128d _mm_cmpge_pd(__m128d a, __m128d b) { return lanes::compare_all(a, b, lanes::cmp_ge_oq); }
// cmpltpd: a < b, false where either is NaN.
inline __m128d _mm_cmplt_pd(__m128d a, __m128d b) { return lanes::compare_all(a, b, lanes::cmp_lt_oq); }
inline int _mm_movemask_pd(__m128d a) { return lanes::sign_bits(a); }
inline __m128d _mm_add_pd(__m128d a, __m128d b) { return lanes::arith_all(a, b, lanes::plus); }
inline __m128d _mm_sub_pd(__m128d a, __m128d b) { return lanes::arith_all(a, b, lanes::minus); }
inline __m128d _mm_mul_pd(__m128d a, __m128d b) { return lanes::arith_all(a, b, lanes::times); }
inline __m128d _mm_div_pd(__m128d a, __m128d b) { return lanes::arith_all(a, b, lanes::over); }
inline __m128i _mm_castpd_si128(__m128d a) { return lanes::same_bits<__m128i>(a); }
inline __m128i _mm_packs_epi32(__m128i a, __m128i b) { return lanes::packs<std::int32_t, std::int16_t>(a, b); }
inline __m128i _mm_packs_epi16(__m128i a, __m128i b) { return lanes::packs<std::int16_t, std::int8_t>(a, b); }
inline int _mm_movemask_epi8(__m128i a) { return lanes::byte_sign_bits(a); }
inline __m128d _mm_max_pd(__m128d a, __m128d b) { return lanes::pick_all(a, b, lanes::larger); }
inline __m128d _mm_min_pd(__m128d a, __m128d b) { return lanes::pick_all(a, b, lanes::smaller); }
inline __m128i _mm_cvttpd_epi32(__m128d a) { return lanes::truncate_all(a); }
// The low 64 bits of a, then the low 64 bits of b.
inline __m128i _mm_unpacklo_epi64(__m128i a, __m128i b) {
    __m128i r;
    std::memcpy(r.byte, a.byte, 8);
    std::memcpy(r.byte + 8, b.byte, 8);
    return r;
}
inline int _mm_cvtsi128_si32(__m128i a) {
    std::int32_t i;
    std::memcpy(&i, a.byte, sizeof i);
    return i;
}
inline __m128i _mm_set1_epi16(short w) { return lanes::splat<std::int16_t, __m128i>(w); }
inline __m128i _mm_setzero_si128() { return lanes::splat<std::uint8_t, __m128i>(0); }
inline __m128i _mm_subs_epi16(__m128i a, __m128i b) { return lanes::elementwise<std::int16_t>(a, b, lanes::subs16); }
inline __m128i _mm_min_epu8(__m128i a, __m128i b) { return lanes::elementwise<std::uint8_t>(a, b, lanes::min_u8); }
inline __m128i _mm_cmpeq_epi8(__m128i a, __m128i b) { return lanes::elementwise<std::uint8_t>(a, b, lanes::eq8); }

// AVX
inline __m256d _mm256_loadu_pd(const double* p) { return lanes::load<__m256d>(p); }
inline __m256d _mm256_set1_pd(double v) { return lanes::broadcast<__m256d>(v); }
inline __m256d (_mm256_cmp_pd)(__m256d a, __m256d b, int predicate) { return lanes::compare_all(a, b, predicate); }
inline int _mm256_movemask_pd(__m256d a) { return lanes::sign_bits(a); }
// Two 128-bit loads: the low half from lo, the high half from hi.
inline __m256d _mm256_loadu2_m128d(const double* hi, const double* lo) {
    const __m128d l = _mm_loadu_pd(lo), h = _mm_loadu_pd(hi);
    return {{l.lane[0], l.lane[1], h.lane[0], h.lane[1]}};
}
inline __m256d _mm256_add_pd(__m256d a, __m256d b) { return lanes::arith_all(a, b, lanes::plus); }
inline __m256d _mm256_sub_pd(__m256d a, __m256d b) { return lanes::arith_all(a, b, lanes::minus); }
inline __m256d _mm256_mul_pd(__m256d a, __m256d b) { return lanes::arith_all(a, b, lanes::times); }
inline __m256d _mm256_div_pd(__m256d a, __m256d b) { return lanes::arith_all(a, b, lanes::over); }
inline __m256d _mm256_max_pd(__m256d a, __m256d b) { return lanes::pick_all(a, b, lanes::larger); }
inline __m256d _mm256_min_pd(__m256d a, __m256d b) { return lanes::pick_all(a, b, lanes::smaller); }
inline __m128i _mm256_cvttpd_epi32(__m256d a) { return lanes::truncate_all(a); }

// AVX2
inline __m256i _mm256_castpd_si256(__m256d a) { return lanes::same_bits<__m256i>(a); }
inline __m256i _mm256_packs_epi32(__m256i a, __m256i b) { return lanes::packs<std::int32_t, std::int16_t>(a, b); }
inline __m256i _mm256_packs_epi16(__m256i a, __m256i b) { return lanes::packs<std::int16_t, std::int8_t>(a, b); }
inline int _mm256_movemask_epi8(__m256i a) { return lanes::byte_sign_bits(a); }
inline __m128i _mm256_castsi256_si128(__m256i a) { return lanes::low_half<__m128i>(a); }
inline __m256i _mm256_castsi128_si256(__m128i a) { return lanes::widened<__m256i>(a); }
inline __m256i (_mm256_inserti128_si256)(__m256i a, __m128i b, int half) { return lanes::with_half(a, b, half); }
inline __m256i _mm256_set1_epi16(short w) { return lanes::splat<std::int16_t, __m256i>(w); }
inline __m256i _mm256_setzero_si256() { return lanes::splat<std::uint8_t, __m256i>(0); }
inline __m256i _mm256_subs_epi16(__m256i a, __m256i b) { return lanes::elementwise<std::int16_t>(a, b, lanes::subs16); }
inline __m256i _mm256_min_epu8(__m256i a, __m256i b) { return lanes::elementwise<std::uint8_t>(a, b, lanes::min_u8); }
inline __m256i _mm256_cmpeq_epi8(__m256i a, __m256i b) { return lanes::elementwise<std::uint8_t>(a, b, lanes::eq8); }

// AVX-512F
inline __m512d _mm512_loadu_pd(const double* p) { return lanes::load<__m512d>(p); }
inline __m512d _mm512_set1_pd(double v) { return lanes::broadcast<__m512d>(v); }
inline __m512d _mm512_sub_pd(__m512d a, __m512d b) { return lanes::arith_all(a, b, lanes::minus); }
inline __m512d _mm512_mul_pd(__m512d a, __m512d b) { return lanes::arith_all(a, b, lanes::times); }
inline __mmask8 (_mm512_cmp_pd_mask)(__m512d a, __m512d b, int predicate) {
    unsigned m = 0;
    for (int l = 0; l < 8; ++l) m |= unsigned{lanes::compare(a.lane[l], b.lane[l], predicate)} << l;
    return static_cast<__mmask8>(m);
}
// kunpck: the low half of the first operand above the low half of the second.
inline __mmask16 _mm512_kunpackb(__mmask16 a, __mmask16 b) {
    return static_cast<__mmask16>(((a & 0xffu) << 8) | (b & 0xffu));
}

inline __m512d _mm512_max_pd(__m512d a, __m512d b) { return lanes::pick_all(a, b, lanes::larger); }
inline __m512d _mm512_min_pd(__m512d a, __m512d b) { return lanes::pick_all(a, b, lanes::smaller); }
inline __m256i _mm512_cvttpd_epi32(__m512d a) { return lanes::truncate_all<__m256i>(a); }
inline __m512i _mm512_castsi256_si512(__m256i a) { return lanes::widened<__m512i>(a); }
inline __m512i (_mm512_inserti64x4)(__m512i a, __m256i b, int half) { return lanes::with_half(a, b, half); }
// vpmovsdw: sixteen 32-bit integers narrowed to 16 bits with signed saturation.
inline __m256i _mm512_cvtsepi32_epi16(__m512i a) {
    __m256i r;
    for (int e = 0; e < 16; ++e) {
        std::int32_t w;
        std::memcpy(&w, a.byte + 4 * e, sizeof w);
        const std::int16_t n = lanes::saturated<std::int16_t>(w);
        std::memcpy(r.byte + 2 * e, &n, sizeof n);
    }
    return r;
}

// AVX-512BW
inline __mmask32 _mm512_kunpackw(__mmask32 a, __mmask32 b) { return ((a & 0xffffu) << 16) | (b & 0xffffu); }
inline __mmask64 _mm512_kunpackd(__mmask64 a, __mmask64 b) {
    return ((a & 0xffffffffull) << 32) | (b & 0xffffffffull);
}
inline unsigned long long _cvtmask64_u64(__mmask64 k) { return k; }

inline __m512i _mm512_set1_epi16(short w) { return lanes::splat<std::int16_t, __m512i>(w); }
template <class Compare>
inline __mmask32 compare_words(__m512i a, __m512i b, Compare op) {
    __mmask32 m = 0;
    for (int e = 0; e < 32; ++e) {
        std::int16_t x, y;
        std::memcpy(&x, a.byte + 2 * e, sizeof x);
        std::memcpy(&y, b.byte + 2 * e, sizeof y);
        m |= __mmask32{op(x, y)} << e;
    }
    return m;
}
inline __mmask32 (_mm512_cmpgt_epi16_mask)(__m512i a, __m512i b) {
    return compare_words(a, b, [](std::int16_t x, std::int16_t y) { return x > y; });
}
inline __mmask32 (_mm512_cmpeq_epi16_mask)(__m512i a, __m512i b) {
    return compare_words(a, b, [](std::int16_t x, std::int16_t y) { return x == y; });
}

}  // namespace zonhit::emulated
