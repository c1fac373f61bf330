// Second formulations of the arithmetic rules, written independently of the
// modules: a fused difference of products computed through binary128, where the
// product of two doubles is exact, and the separately rounded one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace reference {

using quad = __float128;

// p*q - r*s with p*q exact, r*s rounded, and the difference rounded once.
// The binary128 difference must itself be exact for the final conversion to be
// the only rounding; TwoSum tells, and the test fails loudly if it was not.
inline double fused_diff(double p, double q, double r, double s) {
    const quad a = static_cast<quad>(p) * static_cast<quad>(q);  // exact: 106 bits fit in 113
    const quad b = static_cast<quad>(r * s);
    const quad d = a - b;
    // TwoSum of a and -b: d is their rounded sum, err what rounding lost.
    const quad a_part = d + b;
    const quad b_part = d - a_part;
    const quad err = (a - a_part) + (-b - b_part);
    EXPECT_TRUE(err == 0) << "binary128 difference was rounded; pick other coordinates";
    return static_cast<double>(d);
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
