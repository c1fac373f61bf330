// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// polygon_area as exported by the built zonsurf module, called on raw storage.
#include <cmath>
#include <random>
#include <vector>

#include "module.h"
#include "reference.h"
#include "rings.h"

namespace {

using area_fn = double(const double*, int, int);

struct AreaKernel : KernelTest<AreaKernel, area_fn> {
    static constexpr const char* path = ZONSURF_MODULE;
    static constexpr const char* kernel_name = "polygon_area";
};

TEST_F(AreaKernel, KeepsTheFirstProductExactBitForBit) {
    std::mt19937_64 rng(20261218);
    int differs_from_separate = 0;
    const int rings = 2000;
    for (int i = 0; i < rings; ++i) {
        const int n = 3 + i % 40;
        const auto xy = far_ring(rng, n, ring_cx(i), ring_cy(i));
        const double want = reference::shoelace(xy, n, n, reference::fused_diff);
        ASSERT_EQ(reference::bits(kernel(xy.data(), n, n)), reference::bits(want))
            << "ring " << i << " of " << n;
        if (reference::bits(reference::shoelace(xy, n, n, reference::separate_diff)) != reference::bits(want))
            ++differs_from_separate;
    }
    // The rings were chosen so that the rule matters: most of them would come out
    // differently with both products rounded.
    EXPECT_GT(differs_from_separate, rings / 2);
}

TEST_F(AreaKernel, ReadsOnlyTheDistinctVerticesOfTheFirstTwoColumns) {
    // Five rows, of which the kernel is told four are distinct: the fifth row and
    // a third column hold NaN and must not be read.
    const double nan = std::nan("");
    const std::vector<double> xy = {0, 1, 1, 0, nan, 0, 0, 1, 1, nan, nan, nan, nan, nan, nan};
    EXPECT_EQ(kernel(xy.data(), 5, 4), 1.0);
}

TEST_F(AreaKernel, OutOfRangeCountsReadNothing) {
    const double square[] = {0, 1, 1, 0, 0, 0, 1, 1};
    EXPECT_TRUE(std::isnan(kernel(nullptr, 0, 0)));
    EXPECT_TRUE(std::isnan(kernel(square, 4, 5)));
    EXPECT_TRUE(std::isnan(kernel(square, 4, -1)));
}

}  // namespace
