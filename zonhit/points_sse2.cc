// Two points per vector, with the SSE2 instructions every x86-64 CPU has.
#include "crossing_batch.h"
#include "intrinsics.h"
#include "points.h"

namespace zonhit {
namespace {

struct sse2 {
    using reg = __m128d;
    static constexpr bool dense_crossings = false;
    static constexpr int lanes = 2;
    static reg load(const double* p) { return _mm_loadu_pd(p); }
    static reg set1(double v) { return _mm_set1_pd(v); }
    template <int U>
    static std::uint64_t at_or_above(const reg* y, reg c) {
        return gather_bits<U>(
            y, c, [](reg a, reg b) { return _mm_movemask_pd(_mm_cmpge_pd(a, b)); }, lanes);
    }
};

}  // namespace

namespace ZONHIT_LEVEL {

void points_sse2(int count, const double* vertices, int k, const double* px, const double* py,
                 unsigned char* out) {
    crossing_points<sse2, 8>(count, vertices, k, px, py, out);
}

}  // namespace ZONHIT_LEVEL
}  // namespace zonhit
