// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonmid's reference for the agreement cases: the centroid of one polygon,
// under each arithmetic rule.
#pragma once

#include "references.h"

inline const zon_agreement::add zonmid_agreement{zon_agreement::set_reference{
    "zonmid",
    [](const zon_agreement::ring& r, zon_agreement::diff_fn* d) {
        std::vector<double> c(2);
        zon_agreement::centroid(r, d, &c[0], &c[1]);
        return c;
    },
    false}};
