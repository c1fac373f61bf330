// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// What the agreement cases' generator (generate.cc) gives a module's
// reference: the rings it makes, our own formulations of what the modules
// compute (tests/kernels/reference.h, and the crossing rule written out once
// more), and the registries a module's reference joins. Each module's
// reference lives in its folder, NAME/agreement.h, as one line:
//
//   inline const zon_agreement::add zonlen_agreement{zon_agreement::set_reference{
//       "zonlen", [](const ring& r, diff_fn*) { return std::vector<double>{...}; }, false}};
//
// a polygon-set module's values for one polygon under an arithmetic rule
// (and whether it also takes the three-row ring that closes on itself), or a
// point_reference (kinds points and regions: the even-odd answer for one
// point, of which a regions module gives the first polygon's index).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "../kernels/reference.h"

namespace zon_agreement {

using ring = std::vector<double>;  // all x, then all y
using diff_fn = double(double, double, double, double);

inline size_t rows_of(const ring& r) { return r.size() / 2; }

inline int distinct(const ring& r) {
    const size_t m = rows_of(r);
    return r[0] == r[m - 1] && r[m] == r[2 * m - 1] ? int(m) - 1 : int(m);
}

inline double area(const ring& r, diff_fn* diff) {
    return reference::shoelace(r, int(rows_of(r)), distinct(r), diff);
}

inline void centroid(const ring& r, diff_fn* diff, double* cx, double* cy) {
    const reference::point c = reference::centroid(r, int(rows_of(r)), distinct(r), diff);
    *cx = c.x;
    *cy = c.y;
}

inline int vote(const ring& r, diff_fn* diff) { return reference::vote(r, int(rows_of(r)), diff); }

// The even-odd crossing rule, written out once more.
inline int inside(const ring& r, double px, double py) {
    const size_t m = rows_of(r);
    const double *x = r.data(), *y = r.data() + m;
    int c = 0;
    for (size_t v = 0, j = m - 1; v < m; j = v++) {
        const bool up = py >= y[v] && y[j] > py;
        const bool down = py >= y[j] && y[v] > py;
        if ((up || down) && px < ((x[j] - x[v]) * (py - y[v])) / (y[j] - y[v]) + x[v]) c ^= 1;
    }
    return c;
}

struct set_reference {
    const char* module;
    std::vector<double> (*values)(const ring&, diff_fn*);
    bool takes_closing_ring;
};
struct point_reference {
    const char* module;
    int (*inside)(const ring&, double, double);
};
inline std::vector<set_reference>& set_references() {
    static std::vector<set_reference> all;
    return all;
}
inline std::vector<point_reference>& point_references() {
    static std::vector<point_reference> all;
    return all;
}
// Joins a reference to its registry, as a module's agreement.h defines one.
struct add {
    explicit add(const set_reference& r) { set_references().push_back(r); }
    explicit add(const point_reference& r) { point_references().push_back(r); }
};

}  // namespace zon_agreement
