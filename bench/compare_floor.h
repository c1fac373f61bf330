// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The floor of a level's walk over the vertices: for every wide pass of points,
// each vertex's packed comparison against all the pass's heights and the XOR
// with the vertex before, as the level's path makes them, and nothing else: no
// crossings, no queue of straddled edges. Included by a copy of the level's
// source made for the benchmark (see CMakeLists.txt), so it uses the level's own
// vector code under the level's own flags.
#pragma once

#include <cstdint>

namespace zonhit {
namespace {

template <class V>
void compare_floor(int count, const double* vertices, int k, const double*, const double* py,
                   unsigned char* out) {
    using reg = typename V::reg;
    constexpr int wide = V::pass * V::lanes;
    const double* vy = vertices + count;
    for (int i = 0; i + wide <= k; i += wide) {
        reg y[V::pass];
        V::template load_heights<V::pass>(py + i, y);
        std::uint64_t above_j = V::template at_or_above<V::pass>(y, V::set1(vy[count - 1]));
        std::uint64_t acc = 0;
        for (int v = 0; v < count; ++v) {
            const std::uint64_t above_v = V::template at_or_above<V::pass>(y, V::set1(vy[v]));
            acc = (acc << 1 | acc >> 63) ^ (above_v ^ above_j);  // a rotation keeps the XORs from cancelling
            above_j = above_v;
        }
        store_flags(acc, wide, out + i);
    }
}

}  // namespace
}  // namespace zonhit
