// The vector intrinsics of a level's source: the compiler's own, or, when the
// source is compiled with ZONHIT_EMULATED_INTRINSICS for the tests, our scalar
// stand-ins of them (emulated_intrinsics.h). ZONHIT_LEVEL names the namespace
// the level's entry point goes to: zonhit::native or zonhit::emulated.
#pragma once

#if ZONHIT_EMULATED_INTRINSICS
#include "emulated_intrinsics.h"
using namespace zonhit::emulated;
#define ZONHIT_LEVEL emulated
#else
#include <immintrin.h>
#define ZONHIT_LEVEL native
#endif
