// polygon_area as exported by the built zonsurf module, called on raw storage.
#include <cmath>
#include <random>
#include <vector>

#include "module.h"
#include "reference.h"

namespace {

using area_fn = double(const double*, int, int);

struct AreaKernel : ::testing::Test {
    static void SetUpTestSuite() { module = new Module(ZONSURF_MODULE); }
    static void TearDownTestSuite() { delete module; }
    static Module* module;
    area_fn* area = module->symbol<area_fn>("polygon_area");
    void SetUp() override {
        ASSERT_TRUE(module->loaded()) << module->error();
        ASSERT_NE(area, nullptr) << "polygon_area is not exported";
    }
};
Module* AreaKernel::module = nullptr;

// The shoelace rule written out again: running sum in edge order, closing edge
// last, halved, then made non-negative.
template <class Diff>
double shoelace(const std::vector<double>& xy, int rows, int distinct, Diff diff) {
    const double* x = xy.data();
    const double* y = xy.data() + rows;
    double s = 0.0;
    for (int k = 0; k + 1 < distinct; ++k) s += diff(x[k], y[k + 1], x[k + 1], y[k]);
    s += diff(x[distinct - 1], y[0], x[0], y[distinct - 1]);
    const double h = s * 0.5;
    return h < 0 ? -h : h;
}

// A ring of `n` vertices on a circle far from the origin, with jittered radius:
// its products are large and inexact, so the rounding rule shows in the bits.
std::vector<double> far_ring(std::mt19937_64& rng, int n, double cx, double cy) {
    std::uniform_real_distribution<double> jitter(0.5, 1.0);
    std::vector<double> xy(2 * static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n;
        const double r = 1000 * jitter(rng);
        xy[static_cast<size_t>(k)] = cx + r * std::cos(t);
        xy[static_cast<size_t>(n + k)] = cy + r * std::sin(t);
    }
    return xy;
}

TEST_F(AreaKernel, KeepsTheFirstProductExactBitForBit) {
    std::mt19937_64 rng(20261218);
    int differs_from_separate = 0;
    const int rings = 2000;
    for (int i = 0; i < rings; ++i) {
        const int n = 3 + i % 40;
        const double cx = (i % 2 ? -1 : 1) * 1.0e6 * (1 + i % 7);
        const double cy = 3.0e5 * (1 + i % 5);
        const auto xy = far_ring(rng, n, cx, cy);
        const double want = shoelace(xy, n, n, reference::fused_diff);
        const double got = area(xy.data(), n, n);
        ASSERT_EQ(reference::bits(got), reference::bits(want)) << "ring " << i << " of " << n;
        if (reference::bits(shoelace(xy, n, n, reference::separate_diff)) != reference::bits(want))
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
    EXPECT_EQ(area(xy.data(), 5, 4), 1.0);
}

TEST_F(AreaKernel, OutOfRangeCountsReadNothing) {
    const double square[] = {0, 1, 1, 0, 0, 0, 1, 1};
    EXPECT_TRUE(std::isnan(area(nullptr, 0, 0)));
    EXPECT_TRUE(std::isnan(area(square, 4, 5)));
    EXPECT_TRUE(std::isnan(area(square, 4, -1)));
}

}  // namespace
