// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

namespace zon {

// Distinct vertex count of a vertex array of `rows` rows (at least 1): rows - 1
// when the last row repeats the first in x and y by exact equality (a NaN
// matches nothing, +0 equals -0), rows otherwise. Reads rows 0 and rows - 1.
int ring_vertex_count(const double* xy, int rows);

}  // namespace zon
