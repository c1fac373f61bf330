// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Values into bins, monotonic: v <= w gives of(v) <= of(w), each rounding of
// of() never decreasing; a NaN, and values at or below lo, go to bin 0, and
// those at or past the span's end to the last. Halves, so that the span of
// finite values cannot overflow. The bins only steer the speed of what uses
// them (zonmask's bands, zonwhich's cells and edge bins); their monotonicity
// is what its arguments rely on.
#pragma once

#include <cmath>

namespace zonmask {

struct binning {
    double lo = 0;
    double scale = 0;
    double pre = 1, pre2 = 1;  // powers of two that bring the span near 1
    int count = 1;
    // `count` bins over [lo, hi]; all values in bin 0 where lo < hi fails.
    // Whatever the span's magnitude (1e-305 as 1e300), a value's offset from
    // lo is first multiplied by the powers of two that bring the half span
    // near 1 (exact, and monotonic where it rounds), so that the scale to
    // `count` bins neither overflows nor underflows: the bins depend on the
    // values' order and spacing, not on their magnitude.
    static binning over(double lo, double hi, int count) {
        binning b;
        b.lo = lo;
        b.count = count;
        if (!(lo < hi)) return b;
        const double half = hi * 0.5 - lo * 0.5;
        int e = 0;
        std::frexp(half, &e);  // half = m * 2^e, m in [0.5, 1)
        const int k = -e;      // up to 1074 for the least subnormal
        b.pre = std::ldexp(1.0, k / 2);
        b.pre2 = std::ldexp(1.0, k - k / 2);
        b.scale = count / (half * b.pre * b.pre2);
        return b;
    }
    int of(double v) const {
        const double t = (v * 0.5 - lo * 0.5) * pre * pre2 * scale;
        if (!(t > 0)) return 0;
        if (t >= count) return count - 1;
        return static_cast<int>(t);
    }
};

}  // namespace zonmask
