// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Doubles as zonmask's and zonwhich's paths handle them: the vector of two
// that every target has (SSE2, NEON), each lane's operations the scalar
// ones, rounded alike; and a double's bits as a key in the order of its
// value.
#pragma once

#include <cstdint>
#include <cstring>

namespace zonmask {

typedef double two __attribute__((vector_size(16)));
using two_masks = decltype(two{} < two{});  // a lane of all ones where a comparison holds

inline two load2(const double* p) {
    two v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The key of a double that is not NaN: -0 sorts just below +0, which it
// equals (either order of the two is an order by value).
inline std::uint64_t order_key(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b >> 63 ? ~b : b | std::uint64_t{1} << 63;
}

// The double of a key.
inline double of_order_key(std::uint64_t key) {
    const std::uint64_t b = key >> 63 ? key & ~(std::uint64_t{1} << 63) : ~key;
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

}  // namespace zonmask
