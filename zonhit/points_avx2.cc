// Four points per vector, for CPUs with AVX2. Everything in this file is
// compiled for that level (see CMakeLists.txt); it runs only where the CPU has it.
#include "crossing_batch.h"
#include "intrinsics.h"
#include "points.h"

namespace zonhit {
namespace {

struct avx2 {
    using reg = __m256d;
    static constexpr bool dense_crossings = false;
    static constexpr int lanes = 4;
    static reg load(const double* p) { return _mm256_loadu_pd(p); }
    static reg set1(double v) { return _mm256_set1_pd(v); }
    template <int U>
    static std::uint64_t at_or_above(const reg* y, reg c) {
        return gather_bits<U>(
            y, c, [](reg a, reg b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_GE_OQ)); },
            lanes);
    }
};

}  // namespace

namespace ZONHIT_LEVEL {

void points_avx2(int count, const double* vertices, int k, const double* px, const double* py,
                 unsigned char* out) {
    crossing_points<avx2, 16>(count, vertices, k, px, py, out);
}

}  // namespace ZONHIT_LEVEL
}  // namespace zonhit
