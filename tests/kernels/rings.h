// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Seeded test rings.
#pragma once

#include <cmath>
#include <random>
#include <vector>

// A ring of n vertices around (cx, cy) with jittered radius, column-major (all
// x, then all y). Far from the origin its products are large and inexact, so
// the rounding rule of a kernel shows in the last bits.
inline std::vector<double> far_ring(std::mt19937_64& rng, int n, double cx, double cy) {
    std::uniform_real_distribution<double> jitter(0.5, 1.0);
    std::vector<double> xy(2 * static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n;
        const double r = 1000 * jitter(rng);
        xy[static_cast<size_t>(k)] = cx + r * std::cos(t);
        xy[static_cast<size_t>(n + k)] = cy + r * std::sin(t);
    }
    return xy;
}

// Centre of test ring i: alternating sides, millions from the origin.
inline double ring_cx(int i) { return (i % 2 ? -1 : 1) * 1.0e6 * (1 + i % 7); }
inline double ring_cy(int i) { return 3.0e5 * (1 + i % 5); }
