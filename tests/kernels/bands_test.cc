// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonmask against in_polygon, the definition, point by point: the bands of
// scattered points, with the band count forced (small polygons are cut too,
// which the module itself would give to zonhit whole) and as chosen, and the
// grid's scanline, with its axes in every order. The rings are hostile to
// the cutting rule and to the sweep: NaN and infinite
// coordinates, -0 and +0, repeated vertices, rings traversed twice, a
// pentagram and a bow-tie, three vertices, no height at all, one height
// everywhere, horizontal edges on the bands' limits, subnormals, combs whose
// every edge spans the full height; the points meet every vertex height.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bands.h"
#include "block.h"
#include "scanline.h"
#include "fenced.h"
#include "in_polygon.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct ring {
    std::string name;
    std::vector<double> xy;  // all x, then all y
    int count() const { return static_cast<int>(xy.size() / 2); }
};

ring of(const std::string& name, const std::vector<std::pair<double, double>>& v) {
    ring r{name, std::vector<double>(2 * v.size())};
    for (size_t i = 0; i < v.size(); ++i) r.xy[i] = v[i].first, r.xy[v.size() + i] = v[i].second;
    return r;
}

std::vector<ring> hostile_rings() {
    std::vector<ring> rings = {
        // A NaN edge joins a run above to one below: dropping it gives the
        // point (0.9, 0) true, zonhit false.
        of("NaN edges kept", {{-1, -1}, {0.8, -1}, {0.8, 0.3}, {1, -0.5}, {1.5, nan}, {1, 0.5}, {1.2, -0.3},
                              {1.2, 1}, {-1, 1}}),
        of("three vertices", {{0, 0}, {1, 0}, {0, 1}}),
        of("no height", {{0, 0}, {1, 0}, {2, 0}}),
        of("pentagram", {{0, 1}, {0.588, -0.809}, {-0.951, 0.309}, {0.951, 0.309}, {-0.588, -0.809}}),
        of("bow-tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}),
        of("traversed twice", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}),
        of("repeated vertices", {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}),
        of("signed zeros", {{-0.0, -0.0}, {1, 0.0}, {1, 1}, {0.0, 1}, {-0.0, 0.0}}),
        of("infinities", {{-inf, 0}, {0, -inf}, {inf, 0}, {0, inf}}),
        of("infinite heights", {{0, -inf}, {1, -inf}, {1, inf}, {0, inf}, {0.5, 0.5}}),
        of("NaN everywhere", {{nan, 0}, {1, nan}, {nan, nan}, {0, 1}}),
        of("horizontal edges", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}),
        of("subnormals", {{0, 0}, {5e-324, 0}, {5e-324, 1e-320}, {0, 1e-320}}),
        of("huge", {{-1e308, -1e308}, {1e308, -1e308}, {1e308, 1e308}, {-1e308, 1e308}}),
    };
    // Combs: teeth whose every edge spans the full height.
    std::vector<std::pair<double, double>> comb;
    for (int t = 0; t < 40; ++t) comb.push_back({t, t % 2 ? 1.0 : 0.0});
    comb.push_back({40, -1});
    comb.push_back({-1, -1});
    rings.push_back(of("comb", comb));
    // A star and random rings with repeated heights.
    std::vector<std::pair<double, double>> star;
    for (int v = 0; v < 200; ++v) {
        const double t = 2 * M_PI * v / 200, r = 0.6 + 0.35 * std::cos(7 * t);
        star.push_back({r * std::cos(t), r * std::sin(t)});
    }
    rings.push_back(of("star", star));
    std::mt19937_64 rng(20261219);
    const double palette[] = {0, -0.0, 1, 2, 3, 0.5, -1, nan, inf, -inf, 1e-320};
    for (int i = 0; i < 60; ++i) {
        std::vector<std::pair<double, double>> v;
        const int m = 3 + i % 17;
        for (int k = 0; k < m; ++k) {
            auto pick = [&] {
                return rng() % 8 == 0 ? palette[rng() % (sizeof palette / sizeof palette[0])]
                                      : double(rng() % 7) - 3 + (rng() % 2 ? 0.5 : 0);
            };
            v.push_back({pick(), pick()});
        }
        rings.push_back(of("random " + std::to_string(i), v));
    }
    return rings;
}

// The points: every vertex, every vertex height against several x, a grid
// through the vertex coordinates and their midpoints, NaN and infinities.
std::vector<double> points_for(const ring& r, std::vector<double>& xs, std::vector<double>& ys) {
    const int m = r.count();
    xs = {nan, -inf, inf, -0.0, 0.0};
    ys = {nan, -inf, inf, -0.0, 0.0};
    for (int v = 0; v < m; ++v) {
        xs.push_back(r.xy[v]);
        ys.push_back(r.xy[m + v]);
        const int w = (v + 1) % m;
        xs.push_back((r.xy[v] + r.xy[w]) / 2);
        ys.push_back((r.xy[m + v] + r.xy[m + w]) / 2);
        ys.push_back(std::nextafter(r.xy[m + v], inf));
        ys.push_back(std::nextafter(r.xy[m + v], -inf));
    }
    std::vector<double> px, py;
    for (double x : xs)
        for (double y : ys) px.push_back(x), py.push_back(y);
    std::vector<double> p(px);
    p.insert(p.end(), py.begin(), py.end());
    return p;  // all x, then all y
}

TEST(Bands, PointsGetInPolygonsFlagsOnHostileRingsForEveryBandCount) {
    for (const ring& r : hostile_rings()) {
        std::vector<double> xs, ys;
        const std::vector<double> p = points_for(r, xs, ys);
        const int k = static_cast<int>(p.size() / 2), m = r.count();
        const fenced<double> vertices(r.xy);
        const fenced<double> px(std::vector<double>(p.begin(), p.begin() + k));
        const fenced<double> py(std::vector<double>(p.begin() + k, p.end()));
        for (int bins : {0, 1, 2, 3, 7, 64, 1000}) {
            fenced<unsigned char> out(static_cast<size_t>(k));
            zonmask::points(m, vertices.data(), k, px.data(), py.data(), out.data(), bins);
            for (int i = 0; i < k; ++i) {
                const int want = in_polygon(m, vertices.data(), px.data()[i], py.data()[i]);
                ASSERT_EQ(out.data()[i], want) << r.name << ", " << bins << " bins, point (" << px.data()[i]
                                               << ", " << py.data()[i] << ")";
            }
        }
    }
}

// The grid of xs by ys against in_polygon, cell by cell.
void expect_grid(const ring& r, const std::vector<double>& xs, const std::vector<double>& ys, const char* how) {
    const int m = r.count(), nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
    const fenced<double> vertices(r.xy), gx(xs), gy(ys);
    fenced<unsigned char> mask(static_cast<size_t>(nx) * static_cast<size_t>(ny));
    zonmask::grid(m, vertices.data(), nx, gx.data(), ny, gy.data(), mask.data());
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            ASSERT_EQ(mask.data()[static_cast<size_t>(i) * static_cast<size_t>(ny) + static_cast<size_t>(j)],
                      in_polygon(m, vertices.data(), xs[static_cast<size_t>(i)], ys[static_cast<size_t>(j)]))
                << r.name << ", " << how << ", cell (" << xs[static_cast<size_t>(i)] << ", "
                << ys[static_cast<size_t>(j)] << ")";
}

TEST(Scanline, GridGetsInPolygonsFlagsOnHostileRingsWithAxesInEveryOrder) {
    // The axes hold NaN, both infinities, both zeros, every vertex's x and
    // height, the heights next to them above and below, and midpoints; as
    // made (no order), sorted both ways (the rows in one sweep), and
    // shuffled with repeats.
    std::mt19937_64 rng(41);
    for (const ring& r : hostile_rings()) {
        std::vector<double> xs, ys;
        points_for(r, xs, ys);
        expect_grid(r, xs, ys, "as made");
        std::vector<double> sx, sy;  // in order, but NaN (which sorts nowhere)
        for (double x : xs)
            if (!std::isnan(x)) sx.push_back(x);
        for (double y : ys)
            if (!std::isnan(y)) sy.push_back(y);
        std::sort(sx.begin(), sx.end());
        std::sort(sy.begin(), sy.end());
        expect_grid(r, sx, sy, "rising");
        expect_grid(r, std::vector<double>(sx.rbegin(), sx.rend()), std::vector<double>(sy.rbegin(), sy.rend()),
                    "falling");
        std::vector<double> rx(xs), ry(ys);
        rx.insert(rx.end(), xs.begin(), xs.begin() + static_cast<long>(xs.size() / 2));
        ry.insert(ry.end(), ys.begin(), ys.begin() + static_cast<long>(ys.size() / 2));
        std::shuffle(rx.begin(), rx.end(), rng);
        std::shuffle(ry.begin(), ry.end(), rng);
        expect_grid(r, rx, ry, "shuffled, repeated");
    }
}

TEST(Scanline, AWideGridGoesInSmallerBlocksOfRows) {
    // 3e6 columns: blocks of 22 rows (a block's bytes bounded), 30 rows in
    // all, so one full block and a short one.
    std::vector<std::pair<double, double>> star;
    for (int v = 0; v < 200; ++v) {
        const double t = 2 * M_PI * v / 200, r = 0.6 + 0.35 * std::cos(7 * t);
        star.push_back({r * std::cos(t), r * std::sin(t)});
    }
    const ring r = of("star", star);
    const int nx = 3000000, ny = 30;
    std::vector<double> xs(nx), ys(ny);
    for (int i = 0; i < nx; ++i) xs[static_cast<size_t>(i)] = -1 + 2.0 * i / nx;
    for (int j = 0; j < ny; ++j) ys[static_cast<size_t>(j)] = 0.95 - 1.9 * j / ny;
    std::vector<unsigned char> mask(static_cast<size_t>(nx) * ny);
    zonmask::grid(r.count(), r.xy.data(), nx, xs.data(), ny, ys.data(), mask.data());
    for (int i = 0; i < nx; i += 101)
        for (int j = 0; j < ny; ++j)
            ASSERT_EQ(mask[static_cast<size_t>(i) * ny + static_cast<size_t>(j)],
                      in_polygon(r.count(), r.xy.data(), xs[static_cast<size_t>(i)], ys[static_cast<size_t>(j)]))
                << "column " << i << ", row " << j;
}

TEST(Bands, WorkingMemoryThatCannotBeHadReadsAsNotHad) {
    // Every path falls back on a failed allocation (zonhit's own call, the
    // definition, a comparison sort), which takes ok() to say so.
    zonmask::block<double> none(static_cast<std::size_t>(PTRDIFF_MAX) / 4);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_TRUE(none.take(3));
    EXPECT_TRUE(none.ok());
    zonmask::block<double> empty(0);
    EXPECT_TRUE(empty.ok());
    none.take(0);
}

TEST(Bands, ChosenBandsCutALargeOutlineAndKeepItsFlags) {
    // A coastline of 20000 vertices and 2e5 points: the module's own choice
    // of bands (more than one); and a grid of rows rising, columns in no
    // order.
    const int m = 20000, k = 200000;
    std::vector<double> xy(2 * m);
    for (int v = 0; v < m; ++v) {
        const double t = 2 * M_PI * v / m, r = 1 + 0.2 * std::sin(3 * t) + 0.05 * std::cos(97 * t);
        xy[static_cast<size_t>(v)] = r * std::cos(t);
        xy[static_cast<size_t>(m + v)] = r * std::sin(t);
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1.3, 1.3);
    std::vector<double> px(k), py(k);
    for (int i = 0; i < k; ++i) px[static_cast<size_t>(i)] = u(rng), py[static_cast<size_t>(i)] = u(rng);
    const zonmask::cut_report cut = zonmask::describe(m, xy.data(), k, py.data());
    EXPECT_GT(cut.bands, 1);
    std::vector<unsigned char> out(k);
    in_polygon_bands(m, xy.data(), k, px.data(), py.data(), out.data());
    for (int i = 0; i < k; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], in_polygon(m, xy.data(), px[static_cast<size_t>(i)], py[static_cast<size_t>(i)]))
            << "point " << i;
    const int nx = 1501, ny = 1203;  // blocks of rows and of columns, and the rest of each
    std::vector<double> xs(nx), ys(ny);
    for (int i = 0; i < nx; ++i) xs[static_cast<size_t>(i)] = u(rng);
    for (int j = 0; j < ny; ++j) ys[static_cast<size_t>(j)] = -1.3 + 2.6 * j / ny;
    std::vector<unsigned char> mask(static_cast<size_t>(nx) * ny);
    zonmask::grid(m, xy.data(), nx, xs.data(), ny, ys.data(), mask.data());
    for (int i = 0; i < nx; i += 7)
        for (int j = 0; j < ny; ++j)
            ASSERT_EQ(mask[static_cast<size_t>(i) * ny + static_cast<size_t>(j)],
                      in_polygon(m, xy.data(), xs[static_cast<size_t>(i)], ys[static_cast<size_t>(j)]))
                << "column " << i << ", row " << j;
}

}  // namespace
