// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// MATLAB build: our own declarations of the host calls the modules make, written
// from the interface they rely on, with the 64-bit-size variants of the calls
// that take sizes or indices. The same declarations are implemented by our
// stand-in host for tests.
//
// Windows: the entry points are exported from the DLL and nothing else is; the
// calls are imported from libmx.dll and libmex.dll (see libmx.def, libmex.def).
// Elsewhere (the stand-in host built natively) the entry points have default
// visibility and everything else is hidden.
#pragma once

#include <cstddef>

extern "C" {

typedef struct mxArray_tag mxArray;  // opaque: only the host knows its layout
typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;
typedef enum {
    mxUNKNOWN_CLASS = 0,
    mxCELL_CLASS,
    mxSTRUCT_CLASS,
    mxLOGICAL_CLASS,
    mxCHAR_CLASS,
    mxVOID_CLASS,
    mxDOUBLE_CLASS,
    mxSINGLE_CLASS,
    mxINT8_CLASS,
    mxUINT8_CLASS,
    mxINT16_CLASS,
    mxUINT16_CLASS,
    mxINT32_CLASS,
    mxUINT32_CLASS,
    mxINT64_CLASS,
    mxUINT64_CLASS,
    mxFUNCTION_CLASS
} mxClassID;

bool mxIsCell(const mxArray* a);
bool mxIsDouble(const mxArray* a);
bool mxIsComplex(const mxArray* a);
bool mxIsSparse(const mxArray* a);
bool mxIsChar(const mxArray* a);
std::size_t mxGetNumberOfElements(const mxArray* a);
std::size_t mxGetM(const mxArray* a);
std::size_t mxGetN(const mxArray* a);
void* mxGetData(const mxArray* a);
mxArray* mxGetCell_730(const mxArray* cell, mwIndex index);
mxArray* mxCreateDoubleMatrix_730(mwSize rows, mwSize cols, mxComplexity complexity);
mxArray* mxCreateLogicalMatrix_730(mwSize rows, mwSize cols);
mxArray* mxCreateNumericMatrix_730(mwSize rows, mwSize cols, mxClassID cls, mxComplexity complexity);
char* mxArrayToString(const mxArray* a);  // null where a is not char or memory fails; mxFree frees it
void mxFree(void* p);
void mexErrMsgTxt(const char* message);
}

#if defined(_WIN32)
#define ZON_EXPORT __declspec(dllexport)
#else
#define ZON_EXPORT __attribute__((visibility("default")))
#endif

#define ZON_ENTRY extern "C" ZON_EXPORT
#define ZON_KERNEL extern "C"  // internal to the module in this build

namespace zon {

inline const mxArray* cell_at(const mxArray* cell, int index) {
    return mxGetCell_730(cell, static_cast<mwIndex>(index));
}
inline mxArray* new_double_matrix(int rows, int cols) {
    return mxCreateDoubleMatrix_730(static_cast<mwSize>(rows), static_cast<mwSize>(cols), mxREAL);
}
inline mxArray* new_logical_matrix(int rows, int cols) {
    return mxCreateLogicalMatrix_730(static_cast<mwSize>(rows), static_cast<mwSize>(cols));
}
inline mxArray* new_numeric_matrix(int rows, int cols, mxClassID cls) {
    return mxCreateNumericMatrix_730(static_cast<mwSize>(rows), static_cast<mwSize>(cols), cls, mxREAL);
}

}  // namespace zon
