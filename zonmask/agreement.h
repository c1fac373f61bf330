// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonmask's reference for the agreement cases: zonhit's answers, the
// even-odd crossing rule for one point.
#pragma once

#include "references.h"

inline const zon_agreement::add zonmask_agreement{
    zon_agreement::point_reference{"zonmask", zon_agreement::inside}};
