// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The gateway frame shared by the polygon-set modules.
//
// A call runs, in this order: input 0 must be a cell array; it must have at
// least one element (and fewer than 2^31); the module's output is made and
// stored in slot 0; then the cells are walked in linear order. For each cell
// its vertex array is taken; fewer than 3 rows fail the module's vertex check
// before anything else is asked of the array; then it must be a real, full
// double matrix of at least 2 columns and fewer than 2^30 rows, so that its x
// and y columns lie within its data; then its vertices are counted and the
// module stores its result for that polygon. The first failed check ends the
// call through the host.
//
// A module describes itself with a polygon_set_module: its messages, where its
// vertex-count check stands, how to make its output and what to do with one
// polygon. The frame never learns which module it serves.
#pragma once

#include "host.h"

namespace zon {

struct set_messages {
    const char* not_a_cell;
    const char* no_polygons;
    const char* too_few_vertices;  // used by the frame's own vertex check only
    // Input no polygon-set module can read, rejected before its data is read.
    const char* too_many_polygons;
    const char* not_real_double;
    const char* too_few_columns;
    const char* too_many_vertices;
    // Whether the texts of an element's checks name it: each then holds one
    // %d, which the frame fills with the element's 1-based linear index.
    bool numbered;
};

// The frame's texts in a module's message form: bare (prefix "") or led by the
// module name, a blank, a colon and two blanks.
#define ZON_SET_MESSAGES(prefix, too_few_vertices)                                      \
    {                                                                                   \
        prefix "argument must be a cell array.", prefix "no input polygons pa.",       \
            too_few_vertices, prefix "polygon sets must have fewer than 2^31 polygons.", \
            prefix "polygons must be real double matrices.",                           \
            prefix "polygons must have at least 2 columns.",                           \
            prefix "polygons must have fewer than 2^30 vertices.", false               \
    }

// The bare form, as zonsurf and zonmid raise it.
inline constexpr set_messages bare_set_messages =
    ZON_SET_MESSAGES("", "polygons must have at least 3 vertices.");

enum class vertex_check {
    distinct,  // the frame counts the distinct vertices and fails below 3
    kernel,    // the module's kernel checks the raw row count itself
    rows,      // 1 or 2 rows fail the frame's vertex check; none is an empty
               // polygon, handed on (as under kernel) with a null xy
};

struct polygon_set_module {
    set_messages messages;
    vertex_check check;
    // Makes the output for a set of n elements (n >= 1).
    mxArray* (*make_output)(const mxArray* set, int n);
    // Stores the result for element i of n into the output's data. `distinct` is
    // the distinct vertex count (3 or more) under vertex_check::distinct and 0
    // under vertex_check::kernel, where fewer than 3 rows come with a null `xy`
    // for the kernel to reject unread.
    void (*store)(void* out, int n, int i, const double* xy, int rows, int distinct);
};

void run_polygon_set(mxArray* plhs[], int nrhs, const mxArray* prhs[],
                     const polygon_set_module& module);

// The frame's steps, for a module whose output is not one per polygon
// (zonwhich): the set's checks, giving its element count; and element i's
// checks, giving its vertices (rows of x, then as many y), or, for fewer than
// 3 rows under vertex_check::kernel, its row count with a null xy.
int checked_set_count(int nrhs, const mxArray* prhs[], const set_messages& msg);
struct set_element {
    const double* xy;
    int rows;
    int distinct;  // as polygon_set_module::store has it
};
set_element checked_element(const mxArray* set, int i, const set_messages& msg, vertex_check check);

// An output of one double per polygon in the set's own shape (a module of the
// kind "cells" takes it as its make_output): the cell array's rows by its
// columns, trailing dimensions folded into the columns.
mxArray* doubles_in_set_shape(const mxArray* set, int n);

}  // namespace zon
