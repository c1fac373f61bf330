// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// libmx of the stand-in host: arrays and the calls that read and make them.
#define STANDIN_BUILDING
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "standin.h"

// Models the host's arrays as a class, a dimension list, a storage kind and one heap block, and
// builds on them the calls a module uses to inspect its inputs and make its outputs. Every array
// comes from create, whichever entry point asked for it. Those made through the mx calls are also
// entered in the shared list made, while those from standin_array belong to the caller from the
// start. A call is therefore bracketed by standin_mark before and standin_release_since after,
// which frees the entries added in between except the outputs being kept.
struct mxArray_tag {
    standin_class cls;
    std::vector<std::size_t> dims;
    standin_storage storage;
    void* data;  // exactly the elements its storage holds; a cell's are mxArray*
};

namespace {

// Arrays made by mxCreate* calls, in order, so the host can free what a call
// leaves behind.
std::vector<mxArray*> made;

std::size_t element_size(standin_class cls) {
    switch (cls) {
        case standin_double: return sizeof(double);
        case standin_logical: return 1;
        case standin_cell: return sizeof(mxArray*);
        case standin_char: return 2;
        // A size of zero makes create allocate nothing, so structs and function handles have a
        // class and dimensions but a null data pointer.
        case standin_struct: return 0;
        case standin_int8: return 1;
        case standin_single: return sizeof(float);
        case standin_function: return 0;
        case standin_uint8: return 1;
        case standin_int16:
        case standin_uint16: return 2;
        case standin_int32:
        case standin_uint32: return 4;
        case standin_int64:
        case standin_uint64: return 8;
    }
    return 0;
}

// One zero dimension makes the whole product zero: 3x0 has no elements, and 2x3x4 has 24.
std::size_t numel(const mxArray* a) {
    std::size_t n = 1;
    for (std::size_t d : a->dims) n *= d;
    return n;
}

[[noreturn]] void misuse(const char* what) {
    std::fprintf(stderr, "stand-in host: %s\n", what);
    std::abort();
}

// Storage decides how much is allocated, while dims keeps the reported size: a sparse 100x100
// array with 3 nonzeros holds 3 elements, and standin_none holds none however large dims is. A
// complex array gets numel elements, the same as a full one.
mxArray* create(standin_class cls, std::size_t ndims, const std::size_t* dims,
               standin_storage storage = standin_full, std::size_t nonzeros = 0) {
    if (ndims < 2) misuse("arrays have at least two dimensions");
    auto* a = new mxArray_tag{cls, std::vector<std::size_t>(dims, dims + ndims), storage, nullptr};
    const std::size_t elements = storage == standin_none     ? 0
                                 : storage == standin_sparse ? nonzeros
                                                             : numel(a);
    const std::size_t bytes = elements * element_size(cls);
    // Exactly the bytes of the data, so that a read past them is caught by the
    // sanitizers; none at all for an empty array.
    a->data = bytes == 0 ? nullptr : std::calloc(1, bytes);
    return a;
}

}  // namespace

STANDIN_API mxArray* standin_array(standin_class cls, std::size_t ndims, const std::size_t* dims) {
    return create(cls, ndims, dims);
}

STANDIN_API mxArray* standin_array_stored(standin_class cls, std::size_t ndims, const std::size_t* dims,
                                          standin_storage storage, std::size_t nonzeros) {
    return create(cls, ndims, dims, storage, nonzeros);
}

// The cell takes ownership, since standin_destroy later frees its elements with it. A previous
// element in the slot is overwritten without being freed.
STANDIN_API void standin_set_cell(mxArray* cell, std::size_t index, mxArray* element) {
    if (cell->cls != standin_cell || index >= numel(cell)) misuse("standin_set_cell out of range");
    static_cast<mxArray**>(cell->data)[index] = element;
}

STANDIN_API void standin_destroy(mxArray* a) {
    // Slots of a cell start as null from calloc and may stay so; this ends the recursion there.
    if (a == nullptr) return;
    // A cell of reported size only has no slots to walk, although numel may be huge, so the data
    // pointer is tested first.
    if (a->cls == standin_cell && a->data != nullptr)
        for (std::size_t i = 0; i < numel(a); ++i) standin_destroy(static_cast<mxArray**>(a->data)[i]);
    std::free(a->data);
    delete a;
}

STANDIN_API standin_class standin_class_of(const mxArray* a) { return a->cls; }
STANDIN_API std::size_t standin_ndims(const mxArray* a) { return a->dims.size(); }
STANDIN_API std::size_t standin_element_size(const mxArray* a) { return element_size(a->cls); }
STANDIN_API const std::size_t* standin_dims(const mxArray* a) { return a->dims.data(); }

STANDIN_API std::size_t standin_mark() { return made.size(); }

// With keep null and n_keep 0 the search range is empty and everything since the mark is freed,
// which is the path after an error.
STANDIN_API void standin_release_since(std::size_t mark, mxArray* const* keep, int n_keep) {
    for (std::size_t i = mark; i < made.size(); ++i)
        if (std::find(keep, keep + n_keep, made[i]) == keep + n_keep) standin_destroy(made[i]);
    // Kept arrays leave the list as well, so from here on the caller must destroy them. Entries
    // before the mark stay, which lets an outer call release its own.
    made.resize(mark);
}

// The host calls.

bool mxIsCell(const mxArray* a) { return a->cls == standin_cell; }
// Class and storage are independent, so this is true for sparse and complex doubles too; a module
// has to ask about those separately.
bool mxIsDouble(const mxArray* a) { return a->cls == standin_double; }
bool mxIsComplex(const mxArray* a) { return a->storage == standin_complex; }
bool mxIsSparse(const mxArray* a) { return a->storage == standin_sparse; }
bool mxIsChar(const mxArray* a) { return a->cls == standin_char; }
std::size_t mxGetNumberOfElements(const mxArray* a) { return numel(a); }
std::size_t mxGetM(const mxArray* a) { return a->dims[0]; }
// Dimensions after the first are folded together: a 2x3x4 array has M = 2 and N = 12, so M times N
// still equals the number of elements.
std::size_t mxGetN(const mxArray* a) {
    std::size_t n = 1;
    for (std::size_t d = 1; d < a->dims.size(); ++d) n *= a->dims[d];
    return n;
}
void* mxGetData(const mxArray* a) { return a->data; }

mxArray* mxGetCell_730(const mxArray* cell, mwIndex index) {
    if (cell->cls != standin_cell || index >= numel(cell)) misuse("mxGetCell out of range");
    // Such an array passes the index check above because its dims are real, but it has no slots to
    // read.
    if (cell->data == nullptr) misuse("mxGetCell on a cell array of reported size only");
    return static_cast<mxArray**>(cell->data)[index];
}

mxArray* mxCreateDoubleMatrix_730(mwSize rows, mwSize cols, mxComplexity complexity) {
    if (complexity != mxREAL) misuse("only real matrices are made");
    const std::size_t dims[2] = {rows, cols};
    // Entered in made as soon as it exists, so it is freed even if the module ends the call with
    // an error before returning it.
    made.push_back(create(standin_double, 2, dims));
    return made.back();
}

mxArray* mxCreateLogicalMatrix_730(mwSize rows, mwSize cols) {
    const std::size_t dims[2] = {rows, cols};
    made.push_back(create(standin_logical, 2, dims));
    return made.back();
}

mxArray* mxCreateNumericMatrix_730(mwSize rows, mwSize cols, mxClassID cls, mxComplexity complexity) {
    if (complexity != mxREAL) misuse("only real matrices are made");
    standin_class of = standin_double;
    switch (cls) {
        case mxDOUBLE_CLASS: of = standin_double; break;
        case mxSINGLE_CLASS: of = standin_single; break;
        case mxINT8_CLASS: of = standin_int8; break;
        case mxUINT8_CLASS: of = standin_uint8; break;
        case mxINT16_CLASS: of = standin_int16; break;
        case mxUINT16_CLASS: of = standin_uint16; break;
        case mxINT32_CLASS: of = standin_int32; break;
        case mxUINT32_CLASS: of = standin_uint32; break;
        case mxINT64_CLASS: of = standin_int64; break;
        case mxUINT64_CLASS: of = standin_uint64; break;
        // Char, logical and cell classes end here, and misuse does not return, so the initial
        // value of the variable is never used for them.
        default: misuse("mxCreateNumericMatrix of a class that is not numeric");
    }
    const std::size_t dims[2] = {rows, cols};
    made.push_back(create(of, 2, dims));
    return made.back();
}

// The characters as bytes (codes above 255 as '?'), taken with malloc: what
// mxFree frees.
char* mxArrayToString(const mxArray* a) {
    // Null for an array of another class; the caller has to test for it.
    if (a->cls != standin_char) return nullptr;
    // Characters are taken in storage order, whatever the dimensions. An empty array gives an
    // empty string: the loop does not run, so its null data is not read.
    const std::size_t n = numel(a);
    auto* text = static_cast<char*>(std::malloc(n + 1));
    if (text == nullptr) return nullptr;
    const auto* chars = static_cast<const std::uint16_t*>(a->data);
    for (std::size_t i = 0; i < n; ++i) text[i] = chars[i] < 256 ? static_cast<char>(chars[i]) : '?';
    text[n] = '\0';
    return text;
}

// The text is not entered in made, so standin_release_since does not free it; free itself accepts
// null.
void mxFree(void* p) { std::free(p); }
