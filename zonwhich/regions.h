// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

#include "host.h"
#include "../zonmask/polygons.h"

// Many polygons at once. Polygon p has counts[p] vertices at vertices[p], all
// x then all y, as in_polygon takes them (a count below 1 holds no point).
//
// idx[i] = 1 + the first p with in_polygon(counts[p], vertices[p], px[i],
// py[i]) == 1, or 0 where there is none, for i = 0 .. k - 1: zonhit's answers,
// bit for bit (regions.cc says why). Its working memory is one index of cells
// over the polygons (of the order of their edges) and a block of points;
// where that memory cannot be had, each point is taken through in_polygon
// itself.
ZON_KERNEL void which_region(int n, const int* counts, const double* const* vertices, int k, const double* px,
                             const double* py, double* idx);

namespace zonwhich {

using zonmask::member;
using zonmask::members;
using zonmask::polygons;

// which_region, and, where `held` is given, every pair of a point and a
// polygon that holds it (false where their memory failed: idx is whole).
// T is any of ZON_LABEL_TYPES that holds set.n: each label is written as
// static_cast<T>(1 + p).
template <class T>
bool points(const polygons& set, int k, const double* px, const double* py, T* idx, members* held);

// The label grid: idx[i * ny + j] as which_region gives it for the point
// (xs[i], ys[j]), ny-by-nx in column-major order (more than 2^31 cells
// allowed), every cell written, and the pairs of a cell (that index) and a
// polygon holding it.
template <class T>
bool grid(const polygons& set, int nx, const double* xs, int ny, const double* ys, T* idx, members* held);

}  // namespace zonwhich
