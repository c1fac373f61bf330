// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// For the zonhit target: the polygon and points of a call, when they are real
// double arrays of two columns, also go through every vector level, on the
// CPU's instructions where it has them and always on the stand-ins of their
// intrinsics, each on copies in heap blocks of exactly their size (x and y of
// the points apart), so that AddressSanitizer sees any access past them. Every
// flag must equal in_polygon's; a difference stops the run.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "in_polygon.h"
#include "points.h"
#include "standin.h"

namespace {

bool two_column_doubles(const mxArray* a) {
    return a != nullptr && zon::is_real_full_double(a) && mxGetN(a) == 2 && mxGetM(a) <= 4096;
}

double* exact_copy(const double* from, std::size_t n) {
    auto* p = static_cast<double*>(std::malloc(n * sizeof(double) + (n == 0)));
    if (n > 0) std::memcpy(p, from, n * sizeof(double));
    return p;
}

}  // namespace

void check_every_level(int nrhs, const mxArray* const* prhs) {
    if (nrhs < 2 || !two_column_doubles(prhs[0]) || !two_column_doubles(prhs[1])) return;
    const int m = static_cast<int>(mxGetM(prhs[0]));
    const int k = static_cast<int>(mxGetM(prhs[1]));
    const auto* polygon = static_cast<const double*>(mxGetData(prhs[0]));
    const auto* points = static_cast<const double*>(mxGetData(prhs[1]));
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("bmi2");
    const std::vector<zonhit::points_fn*> paths = {
        zonhit::emulated::points_sse2, zonhit::emulated::points_avx2, zonhit::emulated::points_avx512,
        zonhit::native::points_sse2,
        __builtin_cpu_supports("avx2") ? zonhit::native::points_avx2 : nullptr,
        avx512 ? zonhit::native::points_avx512 : nullptr};
    for (zonhit::points_fn* path : paths) {
        if (path == nullptr) continue;
        double* vertices = exact_copy(polygon, 2 * std::size_t(m));
        double* px = exact_copy(points, std::size_t(k));
        double* py = exact_copy(points + k, std::size_t(k));
        auto* out = static_cast<unsigned char*>(std::malloc(std::size_t(k) + (k == 0)));
        path(m, vertices, k, px, py, out);
        for (int i = 0; i < k; ++i)
            if (out[i] != in_polygon(m, vertices, px[i], py[i])) std::abort();
        std::free(out), std::free(py), std::free(px), std::free(vertices);
    }
}
