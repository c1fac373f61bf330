// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The arithmetic rule of the build, in one place.
//
// Octave build (ZON_FUSED_PRODUCTS=1): a difference of two products p*q - r*s
// keeps the first product exact and rounds the second and the difference,
// fma(p, q, -(r*s)). On x86-64, kernels carry ZON_ARITH, which compiles them
// twice and picks one at load time: with the FMA instruction where the CPU has
// it, and otherwise with the C library's correctly rounded fma. Both give the
// same bits. The module as a whole stays baseline x86-64, so it loads on every
// CPU. Other processors (aarch64) always have the fused instruction, and the
// kernels are compiled once.
//
// MATLAB build (ZON_FUSED_PRODUCTS=0): every product and sum is rounded on its
// own, on baseline x86-64.
//
// Nothing else is ever fused: the build uses -ffp-contract=off and no fast-math.
#pragma once

#include <cmath>

#if !defined(ZON_FUSED_PRODUCTS)
#error "ZON_FUSED_PRODUCTS must be set by the build (1 fused, 0 separately rounded)"
#endif

namespace zon {

#if ZON_FUSED_PRODUCTS
#if defined(__x86_64__)
#define ZON_ARITH __attribute__((target_clones("fma", "default")))
#else
#define ZON_ARITH
#endif
inline double diff_of_products(double p, double q, double r, double s) {
    return std::fma(p, q, -(r * s));
}
#else
#define ZON_ARITH
inline double diff_of_products(double p, double q, double r, double s) {
    return p * q - r * s;
}
#endif

}  // namespace zon
