// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonwhich's reference for the agreement cases: each polygon's even-odd
// answer for one point (the generator takes the first that holds it).
#pragma once

#include "references.h"

inline const zon_agreement::add zonwhich_agreement{
    zon_agreement::point_reference{"zonwhich", zon_agreement::inside}};
