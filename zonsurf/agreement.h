// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonsurf's reference for the agreement cases: the area of one polygon by
// the shoelace formula, under each arithmetic rule.
#pragma once

#include "references.h"

inline const zon_agreement::add zonsurf_agreement{zon_agreement::set_reference{
    "zonsurf",
    [](const zon_agreement::ring& r, zon_agreement::diff_fn* d) {
        return std::vector<double>{zon_agreement::area(r, d)};
    },
    false}};
