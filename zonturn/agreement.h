// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonturn's reference for the agreement cases: the turn vote of one
// polygon, under each arithmetic rule; it also takes the three-row ring that
// closes on itself (its kernel checks the raw rows).
#pragma once

#include "references.h"

inline const zon_agreement::add zonturn_agreement{zon_agreement::set_reference{
    "zonturn",
    [](const zon_agreement::ring& r, zon_agreement::diff_fn* d) {
        return std::vector<double>{double(zon_agreement::vote(r, d))};
    },
    true}};
