// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Second formulations of the arithmetic rules, written independently of the
// modules (and of any fma): a fused difference of products computed through
// binary128, and the separately rounded one.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace reference {

using quad = __float128;

// p*q - r*s with p*q exact, r*s rounded, and the difference rounded once to
// nearest, ties to even. The product of two doubles is exact in binary128; their
// difference d there may be rounded, but TwoSum gives what was lost (err, exact),
// and d rounds to the same double as d + err unless d is a midpoint between two
// doubles, where err breaks the tie.
inline double fused_diff(double p, double q, double r, double s) {
    const quad a = static_cast<quad>(p) * static_cast<quad>(q);
    const quad b = -static_cast<quad>(r * s);
    const quad d = a + b;
    const quad a_part = d - b;
    const quad b_part = d - a_part;
    const quad err = (a - a_part) + (b - b_part);
    const double nearest = static_cast<double>(d);
    if (static_cast<quad>(nearest) == d || err == 0 || !std::isfinite(nearest)) return nearest;
    const double other = std::nextafter(nearest, static_cast<quad>(nearest) < d ? INFINITY : -INFINITY);
    if ((static_cast<quad>(nearest) + static_cast<quad>(other)) / 2 != d) return nearest;
    return err > 0 ? std::fmax(nearest, other) : std::fmin(nearest, other);
}

inline double separate_diff(double p, double q, double r, double s) {
    const double pq = p * q;
    const double rs = r * s;
    return pq - rs;
}

inline std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace reference
