// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonhit's reference for the agreement cases: the even-odd crossing rule
// for one point.
#pragma once

#include "references.h"

inline const zon_agreement::add zonhit_agreement{zon_agreement::point_reference{"zonhit", zon_agreement::inside}};
