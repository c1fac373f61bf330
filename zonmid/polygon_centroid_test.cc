// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// polygon_centroid as exported by the built zonmid module, called on raw storage.
#include <cmath>
#include <random>
#include <vector>

#include "module.h"
#include "reference.h"
#include "rings.h"

namespace {

using centroid_fn = void(const double*, int, int, double*, double*);

struct CentroidKernel : KernelTest<CentroidKernel, centroid_fn> {
    static constexpr const char* path = ZONMID_MODULE;
    static constexpr const char* kernel_name = "polygon_centroid";
};

TEST_F(CentroidKernel, KeepsTheFirstProductExactBitForBit) {
    std::mt19937_64 rng(5);
    int differs_from_separate = 0;
    const int rings = 2000;
    for (int i = 0; i < rings; ++i) {
        const int n = 3 + i % 40;
        const auto xy = far_ring(rng, n, ring_cx(i), ring_cy(i));
        const reference::point want = reference::centroid(xy, n, n, reference::fused_diff);
        reference::point got{};
        kernel(xy.data(), n, n, &got.x, &got.y);
        ASSERT_EQ(reference::bits(got.x), reference::bits(want.x)) << "ring " << i;
        ASSERT_EQ(reference::bits(got.y), reference::bits(want.y)) << "ring " << i;
        const reference::point other = reference::centroid(xy, n, n, reference::separate_diff);
        if (reference::bits(other.x) != reference::bits(want.x) ||
            reference::bits(other.y) != reference::bits(want.y))
            ++differs_from_separate;
    }
    EXPECT_GT(differs_from_separate, rings / 2);
}

TEST_F(CentroidKernel, OpenAndClosedRingsAgreeAndNoRowPastTheCountIsRead) {
    // The closed ring's repeated row is given, but the kernel is told V = 4; a
    // NaN in the repeated row would show if it were read.
    const double nan = std::nan("");
    const std::vector<double> open = {10, 14, 14, 10, 20, 20, 22, 22};
    const std::vector<double> closed = {10, 14, 14, 10, nan, 20, 20, 22, 22, nan};
    reference::point a{}, b{};
    kernel(open.data(), 4, 4, &a.x, &a.y);
    kernel(closed.data(), 5, 4, &b.x, &b.y);
    EXPECT_EQ(a.x, 12.0);
    EXPECT_EQ(a.y, 21.0);
    EXPECT_EQ(reference::bits(a.x), reference::bits(b.x));
    EXPECT_EQ(reference::bits(a.y), reference::bits(b.y));
}

TEST_F(CentroidKernel, NoVerticesWritesNaNAndReadsNothing) {
    reference::point p{1, 1};
    kernel(nullptr, 0, 0, &p.x, &p.y);
    EXPECT_TRUE(std::isnan(p.x));
    EXPECT_TRUE(std::isnan(p.y));
}

}  // namespace
