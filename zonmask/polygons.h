// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// What zonmask's and zonwhich's paths take and give for many polygons.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zonmask {

// The polygons of a map: polygon p has counts[p] vertices at vertices[p],
// all x then all y, as in_polygon takes them (a count below 1 holds no point).
struct polygons {
    int n;
    const int* counts;
    const double* const* vertices;
};

// Pairs (item, polygon) of the points or cells each polygon holds, both
// 0-based, taken with malloc and checked.
struct member {
    std::uint64_t item;
    int polygon;
};
struct members {
    member* list = nullptr;
    std::size_t count = 0, room = 0;
    bool failed = false;  // an allocation failed: the list is not whole
    void add(std::uint64_t item, int polygon) {
        if (failed) return;
        if (count == room) {
            const std::size_t more = room < 1024 ? 1024 : room * 2;
            void* p = more > PTRDIFF_MAX / sizeof(member) ? nullptr : std::realloc(list, more * sizeof(member));
            if (p == nullptr) {
                failed = true;
                return;
            }
            list = static_cast<member*>(p), room = more;
        }
        list[count++] = {item, polygon};
    }
    // The pairs from `first` on into order of item, then polygon.
    void sort_from(std::size_t first) {
        if (failed) return;
        std::sort(list + first, list + count, [](const member& a, const member& b) {
            return a.item < b.item || (a.item == b.item && a.polygon < b.polygon);
        });
    }
    void clear() {
        std::free(list);
        list = nullptr, count = room = 0, failed = false;
    }
};

// The classes a map's labels are written in, one per class of the host's
// numeric arrays: X(type) for each, for the kernels' instantiations.
#define ZON_LABEL_TYPES(X)                                                                                    \
    X(double) X(float) X(std::int8_t) X(std::uint8_t) X(std::int16_t) X(std::uint16_t) X(std::int32_t)        \
        X(std::uint32_t) X(std::int64_t) X(std::uint64_t)

}  // namespace zonmask
