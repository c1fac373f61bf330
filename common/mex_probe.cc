// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// A MEX file of one empty mexFunction. The builds link it with mkoctfile to
// learn what the Octave at hand puts into every MEX file besides mexFunction
// (from Octave 10 on, __octave_mex_soversion__), so that the modules export
// that too: cmake/FindOctaveMex.cmake, package/Makefile and the tests'
// exports_check.m. It is no part of any module.
#include <mex.h>

void mexFunction(int, mxArray**, int, const mxArray**) {}
