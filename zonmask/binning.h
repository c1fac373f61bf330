// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Values into bins, monotonic: v <= w gives of(v) <= of(w), each rounding of
// of() never decreasing; a NaN, and values at or below lo, go to bin 0, and
// those at or past the span's end to the last. Halves, so that the span of
// finite values cannot overflow. The bins only steer the speed of what uses
// them (zonmask's bands, zonwhich's cells and edge bins); their monotonicity
// is what its arguments rely on.
#pragma once

namespace zonmask {

struct binning {
    double lo = 0;
    double scale = 0;
    int count = 1;
    // `count` bins over [lo, hi]; all values in bin 0 where lo < hi fails.
    static binning over(double lo, double hi, int count) {
        return {lo, lo < hi ? count / (hi * 0.5 - lo * 0.5) : 0.0, count};
    }
    int of(double v) const {
        const double t = (v * 0.5 - lo * 0.5) * scale;
        if (!(t > 0)) return 0;
        if (t >= count) return count - 1;
        return static_cast<int>(t);
    }
};

}  // namespace zonmask
