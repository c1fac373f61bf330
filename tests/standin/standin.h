// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Our stand-in for the MATLAB host: a small libmx and libmex that implement the
// calls the modules make (see common/host_matlab.h), and the few extra calls a
// test runner needs to make arrays, call a module and get its error back.
#pragma once

#include <cstddef>

#include "host_matlab.h"

#if defined(_WIN32) && defined(STANDIN_BUILDING)
#define STANDIN_API extern "C" __declspec(dllexport)
#elif defined(_WIN32)
#define STANDIN_API extern "C" __declspec(dllimport)
#else
#define STANDIN_API extern "C" __attribute__((visibility("default")))
#endif

enum standin_class {
    standin_double,
    standin_logical,
    standin_cell,
    standin_char,
    standin_struct,
    standin_int8,
    standin_single,
    standin_function,
    standin_uint8,
    standin_int16,
    standin_uint16,
    standin_int32,
    standin_uint32,
    standin_int64,
    standin_uint64,
};

// How an array keeps its data.
enum standin_storage {
    standin_full,     // numel elements
    standin_complex,  // numel real parts (imaginary parts kept apart)
    standin_sparse,   // doubles only: its nonzeros, at most numel, fewer when sparse
    standin_none,     // no data at all: reports its sizes only (sizes no test can allocate)
};

// A new array of that class and those dimensions (at least two), its storage
// zeroed and sized exactly; a cell's elements start out never filled.
STANDIN_API mxArray* standin_array(standin_class cls, std::size_t ndims, const std::size_t* dims);
// The same, kept in the given storage; a sparse array holds `nonzeros` values.
STANDIN_API mxArray* standin_array_stored(standin_class cls, std::size_t ndims, const std::size_t* dims,
                                          standin_storage storage, std::size_t nonzeros);
// Puts `element` (may be null: never filled) into a cell; the cell owns it.
STANDIN_API void standin_set_cell(mxArray* cell, std::size_t index, mxArray* element);
STANDIN_API void standin_destroy(mxArray* a);
STANDIN_API standin_class standin_class_of(const mxArray* a);
STANDIN_API std::size_t standin_ndims(const mxArray* a);
STANDIN_API std::size_t standin_element_size(const mxArray* a);  // bytes an element of its data
STANDIN_API const std::size_t* standin_dims(const mxArray* a);

// Calls a module's entry as the host would. Returns 0 when it returned and 1
// when it raised an error, whose text is then in *message (valid until the next
// call). Arrays the module made are the host's: after an error all of them are
// freed and the output slots are null; after a return all but the outputs
// (plhs[0] .. plhs[nlhs - 1], at least plhs[0]) are freed.
typedef void mex_entry(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
STANDIN_API int standin_call(mex_entry* entry, int nlhs, mxArray* plhs[], int nrhs,
                             const mxArray* prhs[], const char** message);

// Used by libmex: the arrays made since `mark`, freed but the n_keep of `keep`.
STANDIN_API std::size_t standin_mark();
STANDIN_API void standin_release_since(std::size_t mark, mxArray* const* keep, int n_keep);
