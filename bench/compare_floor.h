// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The floor of a level's walk over the vertices: for every wide pass of points,
// each vertex's packed comparison against all the pass's heights (by the
// doubles or by height keys, as the level's path makes them) and the XOR with
// the vertex before, and nothing else: no crossings, no queue of straddled
// edges. Included by a copy of the level's source made for the benchmark
// (level_copy.cc), in the level's target region, so it uses the level's own
// vector code for its own instructions.
#pragma once

#include <cstdint>

namespace zonhit {
namespace {

template <class Heights>
void compare_walk(int count, const double* vy, const Heights& heights, int wide, unsigned char* out) {
    std::uint64_t above_j = heights.at_or_above(count - 1, vy[count - 1]);
    std::uint64_t acc = 0;
    for (int v = 0; v < count; ++v) {
        const std::uint64_t above_v = heights.at_or_above(v, vy[v]);
        acc = (acc << 1 | acc >> 63) ^ (above_v ^ above_j);  // a rotation keeps the XORs from cancelling
        above_j = above_v;
    }
    store_flags(acc, wide, out);
}

// By height keys where the level takes them for this polygon, as its path does.
template <class V>
void compare_floor(int count, const double* vertices, int k, const double*, const double* py,
                   unsigned char* out) {
    constexpr int wide = V::pass * V::lanes;
    const double* vy = vertices + count;
    height_scale scale{};
    std::int16_t* keys = vertex_keys<V>(count, vy, scale);
    for (int i = 0; k - i >= wide; i += wide) {  // bounded by the points left, as the path is
        if constexpr (has_keys<V>::value) {
            if (keys) {
                compare_walk(count, vy, by_keys<V>(py + i, scale, keys), wide, out + i);
                continue;
            }
        }
        compare_walk(count, vy, by_doubles<V, V::pass>(py + i), wide, out + i);
    }
    std::free(keys);
}

}  // namespace
}  // namespace zonhit
