// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Octave build: Octave's installed MEX header, the 32-bit sizes at the host
// calls, and default visibility for the entry and the kernels (everything else
// is hidden by -fvisibility=hidden).
#pragma once

#include <mex.h>

#define ZON_ENTRY extern "C" __attribute__((visibility("default")))
#define ZON_KERNEL extern "C" __attribute__((visibility("default")))

namespace zon {

inline const mxArray* cell_at(const mxArray* cell, int index) {
    return mxGetCell(cell, index);
}
inline mxArray* new_double_matrix(int rows, int cols) {
    return mxCreateDoubleMatrix(rows, cols, mxREAL);
}
inline mxArray* new_logical_matrix(int rows, int cols) {
    return mxCreateLogicalMatrix(rows, cols);
}
inline mxArray* new_numeric_matrix(int rows, int cols, mxClassID cls) {
    return mxCreateNumericMatrix(rows, cols, cls, mxREAL);
}

}  // namespace zon
