// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#include "ring.h"

namespace zon {

int ring_vertex_count(const double* xy, int rows) {
    const int last = rows - 1;
    const bool closed = xy[0] == xy[last] && xy[rows] == xy[rows + last];
    return closed ? last : rows;
}

}  // namespace zon
