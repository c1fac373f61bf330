// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Second formulations of the arithmetic rules, written independently of the
// modules (and of any fma): a fused difference of products computed through
// binary128, and the separately rounded one; and the modules' formulas written
// out again over either rule, for the kernel tests and the generator of the
// agreement cases alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The shoelace rule: running sum in edge order over the `distinct` vertices,
// closing edge last, halved, then made non-negative.
template <class Diff>
double shoelace(const std::vector<double>& xy, int rows, int distinct, Diff diff) {
    const double* x = xy.data();
    const double* y = xy.data() + rows;
    double s = 0.0;
    for (int k = 0; k + 1 < distinct; ++k) s += diff(x[k], y[k + 1], x[k + 1], y[k]);
    s += diff(x[distinct - 1], y[0], x[0], y[distinct - 1]);
    const double h = s * 0.5;
    return h < 0 ? -h : h;
}

struct point {
    double x, y;
};

// The centroid rule: the cross term of each edge feeds three running sums; the
// weights, the divisor and the quotients are rounded alone.
template <class Diff>
point centroid(const std::vector<double>& xy, int rows, int distinct, Diff diff) {
    const double* x = xy.data();
    const double* y = xy.data() + rows;
    double s = 0, sx = 0, sy = 0;
    for (int a = 0; a < distinct; ++a) {
        const int b = (a + 1) % distinct;
        const double c = diff(x[a], y[b], x[b], y[a]);
        s += c;
        const double wx = x[a] + x[b];
        const double wy = y[a] + y[b];
        const double tx = wx * c;
        const double ty = wy * c;
        sx += tx;
        sy += ty;
    }
    const double d = s * 3;
    return {sx / d, sy / d};
}

// The turn vote, with the closure rule and modular indices: 1 where more turns
// go left than right.
template <class Diff>
int vote(const std::vector<double>& xy, int rows, Diff diff) {
    const double* x = xy.data();
    const double* y = xy.data() + rows;
    const int v = (x[0] == x[rows - 1] && y[0] == y[rows - 1]) ? rows - 1 : rows;
    int sum = 0;
    for (int k = 0; k < v; ++k) {
        const int a = (k + 1) % v, b = (k + 2) % v;
        const double t = diff(x[a] - x[k], y[b] - y[a], y[a] - y[k], x[b] - x[a]);
        sum += t > 0 ? 1 : t < 0 ? -1 : 0;
    }
    return sum > 0 ? 1 : 0;
}

inline std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace reference
