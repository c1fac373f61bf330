// Eight points per vector, for CPUs with AVX-512F and AVX-512BW (whose 64-bit
// masks join eight vectors' comparisons without leaving the mask registers).
// Everything in this file is compiled for that level (see CMakeLists.txt); it
// runs only where the CPU has it.
#include <immintrin.h>

#include "crossing_batch.h"
#include "points.h"

namespace zonhit {
namespace {

struct avx512 {
    using reg = __m512d;
    static constexpr int lanes = 8;
    static reg load(const double* p) { return _mm512_loadu_pd(p); }
    static reg set1(double v) { return _mm512_set1_pd(v); }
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

void points_avx512(int count, const double* vertices, int k, const double* px, const double* py,
                   unsigned char* out) {
    crossing_points<avx512, 8>(count, vertices, k, px, py, out);
}

}  // namespace zonhit
