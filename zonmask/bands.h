// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

#include "host.h"

// Many points against one polygon, with zonhit's answers bit for bit:
// out[i] = in_polygon(count, vertices, px[i], py[i]) for i = 0 .. k - 1
// (vertices as all x, then all y). Through an index of cells over the polygon
// (cells.h) where it can be made; otherwise the polygon cut into horizontal
// bands, each band's points run by zonhit's own dispatched kernel against the
// band's cut ring. Where neither can pay (few vertices or few points), or an
// allocation fails, it is zonhit's own call.
ZON_KERNEL void in_polygon_bands(int count, const double* vertices, int k, const double* px, const double* py,
                                 unsigned char* out);

namespace zonmask {

// Whether in_polygon_bands takes k points against `count` vertices through
// its grid of cells or its bands (where either can be made), or as zonhit's
// own call (false: too few of either to pay).
bool worth_cutting(int count, int k);

// in_polygon_bands in `bins` bins as given, whatever they cost (for the
// tests, which cut small polygons too; no grid of cells then), or as any call
// goes (0).
void points(int count, const double* vertices, int k, const double* px, const double* py, unsigned char* out,
            int bins);

// How a call of k points at the heights h (the points' y) is cut: the bands,
// the vertices their rings keep in all and at most, and the heights of the
// fullest band. One band (0 kept) where it is not cut.
struct cut_report {
    int bands;
    long long kept;
    int most_kept;
    int most_heights;  // the heights of the fullest band
};
cut_report describe(int count, const double* vertices, int k, const double* h);

}  // namespace zonmask
