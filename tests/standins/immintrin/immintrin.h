// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// <immintrin.h> as the stand-in build of a level sees it (standins.cmake puts
// this folder first on its include path), and the switch of that build: the
// scalar stand-ins, by the intrinsics' own names; the level's entry in
// zonhit::emulated; and no target region and no CPU check (zonhit/level.h,
// which includes this before it defines its own), so that the level is
// compiled for the baseline processor.
#pragma once

#include "../emulated_intrinsics.h"

using namespace zonhit::emulated;

#define ZONHIT_LEVEL emulated
#define ZONHIT_LEVEL_BEGIN(name, ...)
#define ZONHIT_LEVEL_END
