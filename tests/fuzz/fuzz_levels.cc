// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// For the zonhit target: the polygon and points of a call, when they are real
// double arrays of two columns, also go through every vector level, on the
// CPU's instructions where it has them and always on the stand-ins of their
// intrinsics, each on copies of exactly their size (fenced.h; x and y of the
// points apart), so that AddressSanitizer sees any access past them. Every
// flag must equal in_polygon's; a difference stops the run.
#include <cstdlib>

#include "fenced.h"
#include "in_polygon.h"
#include "tested_levels.h"
#include "standin.h"

namespace {

bool two_column_doubles(const mxArray* a) {
    return a != nullptr && zon::is_real_full_double(a) && mxGetN(a) == 2 && mxGetM(a) <= 4096;
}

}  // namespace

void check_every_level(int nrhs, const mxArray* const* prhs) {
    if (nrhs < 2 || !two_column_doubles(prhs[0]) || !two_column_doubles(prhs[1])) return;
    const int m = static_cast<int>(mxGetM(prhs[0]));
    const int k = static_cast<int>(mxGetM(prhs[1]));
    const auto* polygon = static_cast<const double*>(mxGetData(prhs[0]));
    const auto* points = static_cast<const double*>(mxGetData(prhs[1]));
    for (const level& l : vector_levels()) {
        for (zonhit::points_fn* path : {l.emulated, l.cpu_has_it ? l.native : nullptr}) {
            if (path == nullptr) continue;
            const fenced<double> vertices(polygon, 2 * std::size_t(m));
            const fenced<double> px(points, std::size_t(k)), py(points + k, std::size_t(k));
            fenced<unsigned char> out{std::size_t(k)};
            path(m, vertices.data(), k, px.data(), py.data(), out.data());
            for (int i = 0; i < k; ++i)
                if (out[std::size_t(i)] != in_polygon(m, vertices.data(), px[std::size_t(i)], py[std::size_t(i)]))
                    std::abort();
        }
    }
}
