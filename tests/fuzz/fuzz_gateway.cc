// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// libFuzzer target for one module's gateway (mexFunction), driven through our
// stand-in host. The fuzzer's bytes are decoded into a call: the number of
// inputs, and each input's class, storage, dimensions (some of them sizes no
// test could allocate, reported without data), cell contents and coordinates
// (NaN, infinities, signed zeros, huge and tiny values, or any 8 bytes). The
// module must return or raise its error; the sanitizers report anything else:
// a read past an array's data, undefined behaviour, a leak.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "standin.h"

ZON_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace {

class bytes {
  public:
    bytes(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    std::uint8_t next() { return at_ < end_ ? *at_++ : 0; }
    double raw_double() {
        double v = 0;
        if (end_ - at_ >= 8) {
            std::memcpy(&v, at_, 8);
            at_ += 8;
        }
        return v;
    }

  private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

constexpr double palette[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 4.0, 10.0, 0.1, 0.2, 0.3,
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), 1e308, -1e308, 1e-308, 5e-324, 1e6, -1e6, 123456.789,
};

double coordinate(bytes& in) {
    const std::uint8_t b = in.next();
    if (b & 0x80) return in.raw_double();
    return palette[b % (sizeof palette / sizeof palette[0])];
}

// Dimensions: mostly small; sometimes a row count of 2^31 or more, past what any
// module holds in any role, so that such an array can only be rejected and may
// stand in with its sizes alone. (A huge column count is not made: the modules
// may rightly read the first two columns of such an array.)
constexpr std::size_t huge[] = {std::size_t{1} << 31, (std::size_t{1} << 32) + 2, (std::size_t{1} << 32) + 3,
                                std::size_t{1} << 33};

mxArray* value(bytes& in, int depth) {
    const std::uint8_t kind = in.next();
    const std::size_t ndims = 2 + in.next() % 2;
    std::size_t dims[3];
    bool reported_only = false;
    for (std::size_t d = 0; d < ndims; ++d) {
        const std::uint8_t b = in.next();
        if (d == 0 && b >= 0xf8) {
            dims[d] = huge[b & 3];
            reported_only = true;
        } else if (d == 0 && b >= 0xc0 && kind % 10 < 2) {
            dims[d] = 6 + (b - 0xc0) * 4u;  // a double array of 6 to 230 rows: whole vector passes
        } else {
            dims[d] = b % 6;
        }
    }
    std::size_t n = 1;
    for (std::size_t d = 0; d < ndims; ++d) n *= dims[d];
    if (reported_only)
        return standin_array_stored(kind % 2 ? standin_cell : standin_double, ndims, dims, standin_none, 0);

    switch (kind % 10) {
        case 0:
        case 1:  // the two a vertex array is made of, most often
        {
            mxArray* a = standin_array(standin_double, ndims, dims);
            for (std::size_t i = 0; i < n; ++i) static_cast<double*>(mxGetData(a))[i] = coordinate(in);
            return a;
        }
        case 2: {
            mxArray* a = standin_array(standin_cell, ndims, dims);
            for (std::size_t i = 0; i < n; ++i)
                standin_set_cell(a, i, depth < 2 && in.next() % 8 != 0 ? value(in, depth + 1) : nullptr);
            return a;
        }
        case 3: return standin_array(standin_logical, ndims, dims);
        case 4: return standin_array(standin_int8, ndims, dims);
        case 5: return standin_array(standin_single, ndims, dims);
        case 6: return standin_array(standin_char, ndims, dims);
        case 7: return standin_array(standin_struct, ndims, dims);
        case 8: return standin_array_stored(standin_double, ndims, dims, standin_sparse, n / 2);
        default: return standin_array_stored(standin_double, ndims, dims, standin_complex, 0);
    }
}

}  // namespace

#if ZON_FUZZ_POINT_LEVELS
void check_every_level(int nrhs, const mxArray* const* prhs);  // fuzz_levels.cc
#endif
#if ZON_FUZZ_BANDS
void check_bands(int nrhs, const mxArray* const* prhs);  // fuzz_bands.cc
#endif
#if ZON_FUZZ_REGIONS
void check_regions(int nlhs, mxArray* const* plhs, int nrhs, const mxArray* const* prhs);  // fuzz_regions.cc
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bytes in(data, size);
    const int nrhs = in.next() % 4;
    std::vector<mxArray*> inputs;
    for (int i = 0; i < nrhs; ++i) inputs.push_back(value(in, 0));
    std::vector<const mxArray*> prhs(inputs.begin(), inputs.end());
    prhs.push_back(nullptr);
    // As many output slots as outputs asked for, as the hosts give.
    mxArray* plhs[2] = {nullptr, nullptr};
    const char* message = nullptr;
    const int nlhs = 1 + in.next() % 2;
    const int failed = standin_call(mexFunction, nlhs, plhs, nrhs, prhs.data(), &message);
#if ZON_FUZZ_POINT_LEVELS
    check_every_level(nrhs, prhs.data());
#endif
#if ZON_FUZZ_BANDS
    check_bands(nrhs, prhs.data());
#endif
#if ZON_FUZZ_REGIONS
    if (!failed) check_regions(nlhs, plhs, nrhs, prhs.data());
#else
    (void)failed;
#endif
    standin_destroy(plhs[0]);
    standin_destroy(plhs[1]);
    for (mxArray* a : inputs) standin_destroy(a);
    return 0;
}
