// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The host array interface as the modules use it, and nothing more.
//
// Exactly one of two hosts is chosen when the module is compiled:
//   - Octave (default): Octave's own <mex.h>, sizes passed as 32-bit ints;
//   - the MATLAB interface (ZON_HOST_MATLAB): our own declarations of the calls
//     we make, with the 64-bit-size _730 variants of the calls that take
//     sizes or indices. The same declarations serve the stand-in host.
// Every other file reaches the host through the names below.
#pragma once

#include <cstddef>

#if defined(ZON_HOST_MATLAB)
#include "host_matlab.h"
#else
#include "host_octave.h"
#endif

namespace zon {

// Raises a host error with exactly this text. The host never returns from it:
// Octave unwinds to its interpreter, MATLAB (and our stand-in) jumps back to
// the caller of mexFunction.
[[noreturn]] inline void fail(const char* message) {
    mexErrMsgTxt(message);
    __builtin_trap();  // unreachable: the host's error call does not return
}

// Whether the array holds real doubles in full storage, so that its data is
// exactly rows * columns doubles.
inline bool is_real_full_double(const mxArray* a) {
    return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

// The largest count the modules hold: 32-bit signed ints.
constexpr std::size_t max_count = 0x7fffffff;
// The largest row count of a vertex array: every offset up to 2 * rows fits.
constexpr std::size_t max_vertex_rows = (std::size_t{1} << 30) - 1;

}  // namespace zon
