// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The heights of a pass's points against one vertex's at a time, as the bits of
// a mask: by the doubles themselves, or by 16-bit height keys, with the key
// scale of a polygon and its vertices' keys (why keys give the doubles' bits:
// pass_walk.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace zonhit {
namespace {

// A pass's heights against one vertex's at a time: bit p of at_or_above(v, c)
// is point p's y >= c, c the height of vertex v. By the doubles themselves:
template <class V, int U>
struct by_doubles {
    static constexpr bool share_heights = true;
    static constexpr bool keyed = false;
    typename V::reg y[U];
    explicit by_doubles(const double* py) { V::template load_heights<U>(py, y); }
    std::uint64_t at_or_above(int, double c) const { return V::template at_or_above<U>(y, V::set1(c)); }
};

// Or by height keys, on levels that have them (V::keys), for polygons of
// V::keys_from vertices or more: each height y, of a point or of a vertex, is
// mapped by the level's vector instructions to a 16-bit key g(y); where a
// point's key and the vertex's differ they decide y >= c, and where some key
// ties, that vertex is compared by the pass's doubles (why that is exact:
// pass_walk.h). The keys need the vertices' heights to span a finite,
// non-zero height that scales to finite keys; otherwise (all NaN, one height,
// a span that overflows or is too small to scale) the walk compares doubles
// throughout. (Keys would still be exact then, monotonic, but mostly alike, so
// nearly every vertex would fall back to the doubles.)
struct height_scale {
    double origin, scale;
};
constexpr double key_limit = 32767;

inline bool height_scale_of(int count, const double* vy, height_scale& s) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;  // all NaN: a span of -inf
    for (int v = 0; v < count; ++v) {  // NaN heights are passed over, as every comparison is false
        lo = vy[v] < lo ? vy[v] : lo;
        hi = vy[v] > hi ? vy[v] : hi;
    }
    const double span = hi - lo;
    s.origin = lo + span / 2;
    s.scale = 65000 / span;  // the vertices' keys within about +-32500
    return std::isfinite(span) && span > 0 && std::isfinite(s.scale);
}

template <class V>
struct by_keys {
    static constexpr bool share_heights = false;
    static constexpr bool keyed = true;
    typename V::keys k;
    const double* py;
    const std::int16_t* vertex_keys;
    by_keys(const double* pass_py, const height_scale& s, const std::int16_t* vk)
        : py(pass_py), vertex_keys(vk) {
        V::height_keys(py, s, k);
    }
    std::uint64_t at_or_above(int v, double c) const {
        std::uint64_t bits;
        if (__builtin_expect(V::keys_at_or_above(k, vertex_keys[v], bits), 1)) return bits;
        return by_doubles<V, V::pass>(py).at_or_above(v, c);
    }
};

template <class V, class = void>
struct has_keys : std::false_type {};
template <class V>
struct has_keys<V, std::void_t<typename V::keys>> : std::true_type {};

// The vertices' keys, or null where the polygon takes no keys on level V (or
// there is no memory for them: the walk then compares doubles). The caller
// frees them. (Plain malloc and free: with no destructor to run on the way
// out, a level's object needs no unwinding, and defines nothing but its entry.)
template <class V>
std::int16_t* vertex_keys(int count, const double* vy, height_scale& scale) {
    if constexpr (has_keys<V>::value) {
        if (count < V::keys_from || !height_scale_of(count, vy, scale)) return nullptr;
        auto* keys = static_cast<std::int16_t*>(std::malloc(sizeof(std::int16_t) * static_cast<size_t>(count)));
        if (keys != nullptr)
            for (int v = 0; v < count; ++v) keys[v] = V::key_of(vy[v], scale);
        return keys;
    } else {
        return nullptr;
    }
}

}  // namespace
}  // namespace zonhit
