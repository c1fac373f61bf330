// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonwhich against in_polygon, polygon by polygon: the first polygon holding
// each point or cell, and every pair of a point and a polygon holding it, on
// maps of the rings of hostile.h and of rings that break what a box assumes
// (runs that end at another height than they begin, vertices of NaN x,
// coordinates at the ends of the range); and the box's bound on a crossing,
// as regions.cc argues it, over edges of every magnitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fenced.h"
#include "hostile.h"
#include "in_polygon.h"
#include "../zonmask/cells.h"
#include "regions.h"

namespace {

using hostile::inf;
using hostile::nan;
using hostile::of;
using hostile::ring;

// A map: its rings, and what in_polygon says of each point against each.
struct map_under_test {
    std::string name;
    std::vector<ring> rings;
};

std::vector<map_under_test> maps() {
    std::vector<map_under_test> out;
    const std::vector<ring> all = hostile::hostile_rings();
    for (size_t i = 0; i < all.size(); i += 4)
        out.push_back({"hostile " + std::to_string(i),
                       std::vector<ring>(all.begin() + static_cast<long>(i),
                                         all.begin() + static_cast<long>(std::min(all.size(), i + 4)))});
    const ring square = of("square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    out.push_back({"what a box assumes",
                   {
                       // A run between NaN rows that ends higher than it began:
                       // points far left of it are inside.
                       of("open run", {{0, 0}, {1, 0}, {1, 1}, {nan, nan}}),
                       of("closed runs", {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}, {nan, nan}, {1, 1}, {1, 2},
                                          {2, 2}, {2, 1}, {1, 1}}),
                       // A vertex of NaN x with a finite height: its edges
                       // straddle and never count.
                       of("NaN x", {{0, 0}, {2, 0}, {nan, 1}, {2, 2}, {0, 2}}),
                       of("NaN y", {{0, 0}, {2, 0}, {1, nan}, {2, 2}, {0, 2}}),
                       of("beyond 2^500", {{0, 0}, {1e200, 0}, {1e200, 1}, {0, 1}}),
                       of("tiny", {{0, 0}, {4e-323, 1e-320}, {1e-320, 3e-323}, {-2e-322, 5e-324}}),
                       of("subnormal heights far out",
                          {{1e10, 0}, {-1e10, 5e-324}, {1e10, 1e-323}, {-1e10, 1.5e-323}}),
                       of("empty", {}),
                       square,
                       square,  // the same again: never first
                   }});
    // Regions that overlap, nest and touch, jagged.
    std::mt19937_64 rng(20270103);
    std::uniform_real_distribution<double> u01(0, 1);
    std::uniform_real_distribution<double> jitter(0.7, 1.3);
    map_under_test jagged{"jagged regions", {}};
    for (int r = 0; r < 12; ++r) {
        std::vector<std::pair<double, double>> v;
        const int m = 20 + 37 * r;
        for (int k = 0; k < m; ++k) {
            const double t = 2 * M_PI * k / m, radius = (r % 3 == 2 ? 0.5 : 1.0) * jitter(rng);
            v.push_back({1.5 * (r % 4) + radius * std::cos(t), 1.5 * (r / 4 % 2) + radius * std::sin(t)});
        }
        jagged.rings.push_back(of("region " + std::to_string(r), v));
    }
    out.push_back(jagged);
    // What real maps hold: a map of regions over grid vertices that
    // neighbours share exactly, a region twice and a region inside one; and
    // one region of many islands, lakes holding islands, closed rings each
    // followed by a NaN row, some clockwise.
    map_under_test shared{"shared edges", {}};
    const int nx = 7, ny = 5;
    std::uniform_real_distribution<double> shift(-0.15, 0.15);
    std::vector<double> gx((nx + 1) * (ny + 1)), gy(gx.size());
    for (size_t v = 0; v < gx.size(); ++v) gx[v] = double(v % (nx + 1)) + shift(rng), gy[v] = double(v / (nx + 1)) + shift(rng);
    auto at = [&](int i, int j) { return std::pair<double, double>{gx[size_t(j * (nx + 1) + i)], gy[size_t(j * (nx + 1) + i)]}; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            shared.rings.push_back(of("cell", {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}));
    shared.rings.push_back(shared.rings[3]);
    shared.rings.push_back(of("inside", {{2.4, 2.4}, {2.6, 2.4}, {2.6, 2.6}, {2.4, 2.6}}));
    out.push_back(shared);
    std::vector<std::pair<double, double>> many;
    auto closed_ring = [&](double cx, double cy, double r, int n, bool clockwise) {
        for (int k = 0; k <= n; ++k) {
            const double t = (clockwise ? -2 : 2) * M_PI * (k % n) / n;
            many.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
        many.push_back({nan, nan});
    };
    closed_ring(3, 3, 3, 80, false), closed_ring(3.2, 3, 1.5, 40, true), closed_ring(3.3, 3, 0.6, 20, false);
    for (int k = 0; k < 300; ++k) closed_ring(u01(rng) * 12 - 3, u01(rng) * 12 - 3, 0.05 + 0.2 * u01(rng), 5 + k % 7, k % 2);
    out.push_back({"islands and lakes", {of("islands", many)}});
    return out;
}

struct answers {
    std::vector<double> idx;
    std::vector<std::pair<std::uint64_t, int>> held;
};

// The definition: each polygon's in_polygon.
answers by_definition(const std::vector<ring>& rings, const std::vector<double>& px, const std::vector<double>& py) {
    answers a{std::vector<double>(px.size(), 0), {}};
    for (size_t i = 0; i < px.size(); ++i)
        for (size_t p = 0; p < rings.size(); ++p)
            if (in_polygon(rings[p].count(), rings[p].xy.data(), px[i], py[i])) {
                if (a.idx[i] == 0) a.idx[i] = double(p + 1);
                a.held.push_back({i, static_cast<int>(p)});
            }
    return a;
}

struct set_of {
    std::vector<std::unique_ptr<fenced<double>>> vertices;
    std::vector<int> counts;
    std::vector<const double*> at;
    explicit set_of(const std::vector<ring>& rings) {
        for (const ring& r : rings) {
            vertices.push_back(std::make_unique<fenced<double>>(r.xy));
            counts.push_back(r.count());
            at.push_back(vertices.back()->data());
        }
    }
    zonwhich::polygons polygons() const { return {static_cast<int>(counts.size()), counts.data(), at.data()}; }
};

std::vector<std::pair<std::uint64_t, int>> pairs_of(const zonwhich::members& m) {
    std::vector<std::pair<std::uint64_t, int>> out;
    for (size_t r = 0; r < m.count; ++r) out.push_back({m.list[r].item, m.list[r].polygon});
    return out;
}

// The points of a map: each ring's points of hostile.h, and the limits of its
// box a rounding either side.
void points_of(const map_under_test& map, std::vector<double>& px, std::vector<double>& py, std::vector<double>& xs,
               std::vector<double>& ys) {
    for (const ring& r : map.rings) {
        std::vector<double> rx, ry;
        hostile::points_for(r, rx, ry);
        // (of a long ring, every few of its x and heights, that the grid of
        // them stays a few thousand)
        for (std::vector<double>* axis : {&rx, &ry}) {
            const size_t step = axis->size() / 60 + 1;
            std::vector<double> kept;
            for (size_t i = 0; i < axis->size(); ++i)
                if (i < 5 || i % step == 0) kept.push_back((*axis)[i]);
            *axis = kept;
        }
        for (double x : rx)
            for (double y : ry) px.push_back(x), py.push_back(y);
        // The box, and past it by the widening that turns points away.
        const int m = r.count();
        double x_lo = inf, x_hi = -inf, dy_min = inf;
        for (int v = 0, j = m - 1; v < m; j = v++) {
            if (std::isnan(r.xy[static_cast<size_t>(v)]) || std::isnan(r.xy[static_cast<size_t>(m + v)])) continue;
            x_lo = std::min(x_lo, r.xy[static_cast<size_t>(v)]), x_hi = std::max(x_hi, r.xy[static_cast<size_t>(v)]);
            const double dy = std::fabs(r.xy[static_cast<size_t>(m + j)] - r.xy[static_cast<size_t>(m + v)]);
            if (dy > 0) dy_min = std::min(dy_min, dy);
        }
        const double by = m > 0 && x_lo <= x_hi ? zonmask::widening(x_lo, x_hi, dy_min) : 0;
        for (double x : {x_lo - by, x_hi + by, x_lo, x_hi, -1e300, 1e300})
            for (double d : {-inf, inf}) rx.push_back(std::nextafter(x, d));
        for (double x : rx)
            for (double y : ry) px.push_back(x), py.push_back(y);
        xs.insert(xs.end(), rx.begin(), rx.end());
        ys.insert(ys.end(), ry.begin(), ry.end());
    }
}

TEST(Regions, EveryPointGetsEachPolygonsOwnAnswer) {
    for (const map_under_test& map : maps()) {
        std::vector<double> px, py, xs, ys;
        points_of(map, px, py, xs, ys);
        const answers want = by_definition(map.rings, px, py);
        const set_of set(map.rings);
        const fenced<double> fx(px), fy(py);
        const int k = static_cast<int>(px.size());
        fenced<double> idx(px.size());
        zonwhich::members held;
        ASSERT_TRUE(zonwhich::points(set.polygons(), k, fx.data(), fy.data(), idx.data(), &held));
        for (int i = 0; i < k; ++i)
            ASSERT_EQ(idx.data()[i], want.idx[static_cast<size_t>(i)])
                << map.name << ": point (" << px[static_cast<size_t>(i)] << ", " << py[static_cast<size_t>(i)] << ")";
        EXPECT_EQ(pairs_of(held), want.held) << map.name;
        held.clear();
        fenced<double> alone(px.size());
        which_region(set.polygons().n, set.counts.data(), set.at.data(), k, fx.data(), fy.data(), alone.data());
        EXPECT_EQ(std::vector<double>(alone.data(), alone.data() + k), want.idx) << map.name;
        // The index on grids of every shape, its cells made grids of their
        // own (wherever a point tests more than `refine` edges and heights),
        // or not; polygons it cannot take (beyond 2^510) left out.
        std::vector<unsigned char> left_out(set.counts.size());
        for (size_t p = 0; p < left_out.size(); ++p) left_out[p] = !zonmask::indexable(set.counts[p], set.at[p]);
        for (const zonmask::cell_plan plan : {zonmask::cell_plan{1, 1, 0}, {3, 4, 1}, {16, 9, 3}, {64, 64, 8}}) {
            zonmask::cell_index index;
            ASSERT_TRUE(index.make(set.polygons(), left_out.data(), k, plan)) << map.name;
            std::vector<int> first(static_cast<size_t>(k));
            zonwhich::members all;
            for (int b0 = 0; b0 < k; b0 += index.block_size()) {
                const int n = std::min(k - b0, index.block_size());
                index.first(n, fx.data() + b0, fy.data() + b0, first.data() + b0);
                index.all(n, fx.data() + b0, fy.data() + b0, static_cast<std::uint64_t>(b0), all);
            }
            index.clear();
            std::vector<std::pair<std::uint64_t, int>> want_indexed;
            std::vector<int> want_first(static_cast<size_t>(k), -1);
            for (const auto& [i, p] : want.held) {
                if (left_out[static_cast<size_t>(p)]) continue;
                want_indexed.push_back({i, p});
                if (want_first[i] < 0) want_first[i] = p;
            }
            EXPECT_EQ(first, want_first) << map.name << ", grid " << plan.bands << " by " << plan.columns
                                         << ", refined past " << plan.refine;
            EXPECT_EQ(pairs_of(all), want_indexed) << map.name << ", grid " << plan.bands << " by " << plan.columns
                                                  << ", refined past " << plan.refine;
            all.clear();
        }
    }
}

TEST(Regions, EveryCellGetsEachPolygonsOwnAnswerWithAxesInAnyOrder) {
    std::mt19937_64 rng(7);
    for (const map_under_test& map : maps()) {
        std::vector<double> px, py, xs, ys;
        points_of(map, px, py, xs, ys);
        if (xs.size() > 400) xs.resize(400);
        if (ys.size() > 300) ys.resize(300);
        for (int order = 0; order < 3; ++order) {
            if (order == 2) {  // falling, as a north-up raster's rows
                std::sort(xs.begin(), xs.end(), [](double a, double b) { return a < b || (a == a && b != b); });
                std::sort(ys.begin(), ys.end(), [](double a, double b) { return a > b || (a == a && b != b); });
                while (!xs.empty() && std::isnan(xs.back())) xs.pop_back();
                while (!ys.empty() && std::isnan(ys.back())) ys.pop_back();
                std::reverse(xs.begin(), xs.end());
            } else if (order == 0) {
                std::sort(xs.begin(), xs.end(), [](double a, double b) { return a < b || (a == a && b != b); });
                std::sort(ys.begin(), ys.end(), [](double a, double b) { return a < b || (a == a && b != b); });
                while (!xs.empty() && std::isnan(xs.back())) xs.pop_back();
                while (!ys.empty() && std::isnan(ys.back())) ys.pop_back();
            } else {
                std::shuffle(xs.begin(), xs.end(), rng);
                std::shuffle(ys.begin(), ys.end(), rng);
                xs.push_back(nan), ys.insert(ys.begin(), nan);
            }
            std::vector<double> gx, gy;
            for (double x : xs)
                for (double y : ys) gx.push_back(x), gy.push_back(y);
            const answers want = by_definition(map.rings, gx, gy);
            const set_of set(map.rings);
            const fenced<double> fx(xs), fy(ys);
            fenced<double> idx(gx.size());
            zonwhich::members held;
            ASSERT_TRUE(zonwhich::grid(set.polygons(), static_cast<int>(xs.size()), fx.data(),
                                       static_cast<int>(ys.size()), fy.data(), idx.data(), &held));
            for (size_t c = 0; c < gx.size(); ++c)
                ASSERT_EQ(idx.data()[c], want.idx[c])
                    << map.name << ", order " << order << ": cell (" << gx[c] << ", " << gy[c] << ")";
            EXPECT_EQ(pairs_of(held), want.held) << map.name;
            held.clear();
        }
    }
}

// The bound of zonmask/cells.cc (4), as written: every whole edge whose
// coordinates are at most 2^500 has each crossing it makes within its ends'
// x widened, from the tiniest subnormal to 2^500, at every height it
// straddles (its ends' heights and the values next to them, and heights
// between); and for |dy| >= 2^-500 within the widening the cells squeeze an
// edge's columns by.
TEST(Regions, EveryCrossingOfEveryMagnitudeLiesWithinItsWidenedEnds) {
    std::mt19937_64 rng(2027);
    std::uniform_int_distribution<int> exponent(-1074, 500);
    std::uniform_real_distribution<double> unit(-1, 1);
    auto value = [&] {
        switch (rng() % 4) {
            case 0: return 0.0;
            case 1: return std::ldexp(unit(rng), exponent(rng));
            default: return std::ldexp(unit(rng), exponent(rng) / 8 - 20);
        }
    };
    long long crossings = 0, squeezed = 0;
    for (int e = 0; e < 200000; ++e) {
        const double x0 = value(), y0 = value(), x1 = rng() % 3 ? value() : x0 + value();
        const double y1 = rng() % 3 ? value() : std::nextafter(y0, inf);
        const double lo = std::min(y0, y1), hi = std::max(y0, y1);
        if (lo == hi) continue;
        for (double y : {lo, std::nextafter(lo, inf), std::nextafter(hi, -inf), hi, lo + (hi - lo) * 0.5,
                         lo + (hi - lo) * std::fabs(unit(rng))}) {
            if (!(y >= lo && y <= hi)) continue;
            for (const auto& [xv, yv, xj, yj] : {std::array<double, 4>{x0, y0, x1, y1}, {x1, y1, x0, y0}}) {
                const double xi = ((xj - xv) * (y - yv)) / (yj - yv) + xv;
                const double by = zonmask::widening(xv, xj, yj - yv);
                ++crossings;
                ASSERT_TRUE(xi >= std::min(xv, xj) - by && xi <= std::max(xv, xj) + by)
                    << "edge (" << xj << ", " << yj << ") -> (" << xv << ", " << yv << ") at " << y << ": " << xi;
                if (std::fabs(yj - yv) < 0x1p-500) continue;
                ++squeezed;
                const double e2 = 0x1p-40 * (std::fabs(xj) + std::fabs(xv)) + 0x1p-539;
                ASSERT_TRUE(xi >= std::min(xv, xj) - e2 && xi <= std::max(xv, xj) + e2)
                    << "edge (" << xj << ", " << yj << ") -> (" << xv << ", " << yv << ") at " << y << ": " << xi;
            }
        }
    }
    EXPECT_GT(crossings, 1000000);
    EXPECT_GT(squeezed, 100000);
}

// More points than a block, over regions of many vertices: each block's
// cells and the pairs in order across blocks.
TEST(Regions, BlocksOfPointsJoinInOrder) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1, 7);
    map_under_test map = maps().back();
    const size_t k = 600000;
    std::vector<double> px(k), py(k);
    for (size_t i = 0; i < k; ++i) px[i] = u(rng), py[i] = u(rng) * 0.5;
    const answers want = by_definition(map.rings, px, py);
    const set_of set(map.rings);
    std::vector<double> idx(k);
    zonwhich::members held;
    ASSERT_TRUE(zonwhich::points(set.polygons(), static_cast<int>(k), px.data(), py.data(), idx.data(), &held));
    EXPECT_EQ(idx, want.idx);
    EXPECT_EQ(pairs_of(held), want.held);
    held.clear();
}

}  // namespace
