// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// clock_wise as exported by the built zonturn module, called on raw storage.
// (Its row-count error goes through the host and is tested in Octave.)
#include <cmath>
#include <random>
#include <vector>

#include "module.h"
#include "reference.h"

namespace {

using turn_fn = int(const double*, int);

struct TurnKernel : KernelTest<TurnKernel, turn_fn> {
    static constexpr const char* path = ZONTURN_MODULE;
    static constexpr const char* kernel_name = "clock_wise";
};

// Rings whose vertices k*(p, q), k in {-2, -1, 0, 1, 2}, lie on one line through
// the origin: every cross term is zero in exact arithmetic, so each vote is
// decided by rounding alone, and the two rules disagree often.
std::vector<double> on_line(std::mt19937_64& rng, int n) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_int_distribution<int> step(-2, 2);
    const double p = u(rng), q = u(rng);
    std::vector<double> xy(2 * static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double m = step(rng);
        xy[static_cast<size_t>(k)] = m * p;
        xy[static_cast<size_t>(n + k)] = m * q;
    }
    return xy;
}

TEST_F(TurnKernel, VotesWithTheFirstProductExact) {
    std::mt19937_64 rng(77);
    int differs_from_separate = 0;
    const int rings = 20000;
    for (int i = 0; i < rings; ++i) {
        const int n = 3 + i % 6;
        const auto xy = on_line(rng, n);
        const int want = reference::vote(xy, n, reference::fused_diff);
        ASSERT_EQ(kernel(xy.data(), n), want) << "ring " << i;
        if (reference::vote(xy, n, reference::separate_diff) != want) ++differs_from_separate;
    }
    EXPECT_GT(differs_from_separate, rings / 100);
}

TEST_F(TurnKernel, ThreeRowsClosingOnThemselvesFollowTheRoundingOfOneProduct) {
    // Both turns are fl(p) - p for p = 0.1 * 0.2 (rounded up) or 0.1 * 0.3 (down).
    EXPECT_EQ(kernel(std::vector<double>{0, 0.1, 0, 0, 0.2, 0}.data(), 3), 1);
    EXPECT_EQ(kernel(std::vector<double>{0, 0.1, 0, 0, 0.3, 0}.data(), 3), 0);
    EXPECT_EQ(kernel(std::vector<double>{0, 1, 0, 0, 2, 0}.data(), 3), 0);
}

}  // namespace
