// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// libmex of the stand-in host: the error call, which never returns to the
// module, and the call of a module's entry.
#define STANDIN_BUILDING
#include <csetjmp>
#include <cstring>
#include <string>

#include "standin.h"

namespace {

std::jmp_buf* current = nullptr;  // the call in progress
std::string last_message;

}  // namespace

void mexErrMsgTxt(const char* message) {
    last_message = message;
    if (current == nullptr) return;  // no call in progress: nothing to end
    std::longjmp(*current, 1);
}

STANDIN_API int standin_call(mex_entry* entry, int nlhs, mxArray* plhs[], int nrhs,
                             const mxArray* prhs[], const char** message) {
    const std::size_t mark = standin_mark();
    std::jmp_buf here;
    std::jmp_buf* outer = current;
    current = &here;
    if (setjmp(here) == 0) {
        entry(nlhs, plhs, nrhs, prhs);
        current = outer;
        standin_release_since(mark, plhs, nlhs < 1 ? 1 : nlhs);  // the outputs go to the caller
        return 0;
    }
    current = outer;
    standin_release_since(mark, nullptr, 0);
    for (int i = 0; i < (nlhs < 1 ? 1 : nlhs); ++i) plhs[i] = nullptr;
    *message = last_message.c_str();
    return 1;
}
