// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The vector intrinsics of a level's source: the compiler's own, or, when the
// source is compiled with ZONHIT_EMULATED_INTRINSICS for the tests, our scalar
// stand-ins of them (emulated_intrinsics.h). ZONHIT_LEVEL names the namespace
// the level's entry point goes to: zonhit::native or zonhit::emulated (or, set
// beforehand, that of a copy the benchmarks make).
#pragma once

#if ZONHIT_EMULATED_INTRINSICS
#include "emulated_intrinsics.h"
using namespace zonhit::emulated;
#ifndef ZONHIT_LEVEL
#define ZONHIT_LEVEL emulated
#endif
#else
#include <immintrin.h>
#ifndef ZONHIT_LEVEL
#define ZONHIT_LEVEL native
#endif
#endif
