// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonmask against in_polygon, the definition, point by point: the grid of
// cells and the bands of scattered points, each with its size forced (small
// polygons are cut too, which the module itself would give to zonhit whole)
// and as chosen, and the grid's scanline, with its axes in every order, on
// the rings of hostile.h and on jagged and spiky outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <malloc.h>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bands.h"
#include "binning.h"
#include "block.h"
#include "cells.h"
#include "scanline.h"
#include "fenced.h"
#include "hostile.h"
#include "in_polygon.h"

namespace {

using hostile::inf;
using hostile::nan;
using hostile::ring;
using hostile::of;
using hostile::hostile_rings;
using hostile::points_for;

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

// A coastline of m vertices (all x, then all y) around the origin, radius
// about 1, and k points scattered over [-1.3, 1.3]^2.
std::vector<double> large_coast(int m) {
    std::vector<double> xy(2 * static_cast<size_t>(m));
    for (int v = 0; v < m; ++v) {
        const double t = 2 * M_PI * v / m, r = 1 + 0.2 * std::sin(3 * t) + 0.05 * std::cos(97 * t);
        xy[static_cast<size_t>(v)] = r * std::cos(t);
        xy[static_cast<size_t>(m + v)] = r * std::sin(t);
    }
    return xy;
}
void scatter(int k, std::mt19937_64& rng, std::vector<double>& px, std::vector<double>& py) {
    std::uniform_real_distribution<double> u(-1.3, 1.3);
    px.resize(static_cast<size_t>(k)), py.resize(static_cast<size_t>(k));
    for (size_t i = 0; i < static_cast<size_t>(k); ++i) px[i] = u(rng), py[i] = u(rng);
}

// The least doubles that a binning of n bins over the finite values of v
// puts in each bin but the first (the limits of the cells), and the doubles
// either side of each.
void add_limits(const double* v, int count, int n, std::vector<double>& to) {
    double lo = inf, hi = -inf;
    for (int i = 0; i < count; ++i)
        if (std::isfinite(v[i])) lo = std::min(lo, v[i]), hi = std::max(hi, v[i]);
    if (!(lo < hi)) return;
    const zonmask::binning bin = zonmask::binning::over(lo, hi, n);
    for (int c = 1; c < n; ++c) {
        double below = lo, at = hi;  // of(below) < c <= of(at)
        while (std::nextafter(below, inf) < at) {
            double mid = below / 2 + at / 2;
            if (!(mid > below && mid < at)) mid = std::nextafter(below, inf);
            (bin.of(mid) >= c ? at : below) = mid;
        }
        to.insert(to.end(), {at, std::nextafter(at, -inf), std::nextafter(at, inf)});
    }
}

// points_by_cells on the grid of `bands` by `columns` (0, 0: as chosen)
// against in_polygon; false where no grid was made.
bool cells_agree(const std::string& name, const std::vector<double>& xy, const std::vector<double>& px,
                 const std::vector<double>& py, int bands, int columns,
                 std::initializer_list<int> refines = {-1, 0, 1, 4}) {
    const int m = static_cast<int>(xy.size() / 2), k = static_cast<int>(px.size());
    const fenced<double> vertices(xy), x(px), y(py);
    for (int refine : refines) {
    fenced<unsigned char> out(static_cast<size_t>(k));
    if (!zonmask::points_by_cells(m, vertices.data(), k, x.data(), y.data(), out.data(), {bands, columns, refine}))
        return false;
    for (int i = 0; i < k; ++i) {
        const int want = in_polygon(m, vertices.data(), x.data()[i], y.data()[i]);
        EXPECT_EQ(out.data()[i], want) << name << ", " << bands << " by " << columns << " cells, refine " << refine << ", point ("
                                       << x.data()[i] << ", " << y.data()[i] << ")";
        if (out.data()[i] != want) return true;
    }
    }
    return true;
}

TEST(Cells, PointsGetInPolygonsFlagsOnHostileRingsForEveryGrid) {
    // Every grid shape, with points on the cells' limits too. Rings with an
    // infinite or a huge coordinate make no grid (the bands take them): a
    // third of the random ones; every other ring does.
    int made = 0, asked = 0;
    for (const ring& r : hostile_rings()) {
        std::vector<double> xs, ys;
        points_for(r, xs, ys);
        const int m = r.count();
        for (auto [bands, columns] : {std::pair{1, 1}, {1, 7}, {5, 1}, {3, 4}, {64, 64}}) {
            std::vector<double> gx(xs), gy(ys);
            add_limits(r.xy.data(), m, columns, gx);
            add_limits(r.xy.data() + m, m, bands, gy);
            std::vector<double> px, py;
            for (double x : gx)
                for (double y : gy) px.push_back(x), py.push_back(y);
            ++asked;
            made += cells_agree(r.name, r.xy, px, py, bands, columns);
        }
    }
    EXPECT_GT(made, asked / 2);
}

// An outline of m vertices around the origin: a coast with white radial
// noise (jagged), or a star of random radii in [0.3, 1] (spiky); NaN in the
// x of one vertex, the y of another and both of a third.
std::vector<double> rough_ring(int m, bool spiky, std::mt19937_64& rng) {
    std::normal_distribution<double> noise(0, 0.01);
    std::uniform_real_distribution<double> radius(0.3, 1);
    std::vector<double> xy(2 * static_cast<size_t>(m));
    for (int v = 0; v < m; ++v) {
        const double t = 2 * M_PI * v / m;
        const double r = spiky ? radius(rng) : (1 + 0.2 * std::sin(3 * t)) * (1 + noise(rng));
        xy[static_cast<size_t>(v)] = r * std::cos(t), xy[static_cast<size_t>(m + v)] = r * std::sin(t);
    }
    xy[static_cast<size_t>(m / 3)] = nan;
    xy[static_cast<size_t>(m + m / 2)] = nan;
    xy[static_cast<size_t>(m - 1)] = xy[static_cast<size_t>(2 * m - 1)] = nan;
    return xy;
}

TEST(Cells, JaggedAndSpikyRingsWithNaNVerticesKeepInPolygonsFlags) {
    // Scattered points, points at the vertices' coordinates (each vertex's
    // own, and one's x with another's height) and on the cells' limits, on
    // forced grids and on the grid chosen for them.
    std::mt19937_64 rng(46);
    for (bool spiky : {false, true}) {
        const int m = 3000;
        const std::vector<double> xy = rough_ring(m, spiky, rng);
        std::vector<double> px, py;
        scatter(20000, rng, px, py);
        for (int v = 0; v < m; ++v) {
            const auto w = static_cast<size_t>(rng() % static_cast<unsigned>(m));
            px.push_back(xy[static_cast<size_t>(v)]), py.push_back(xy[static_cast<size_t>(m + v)]);
            px.push_back(xy[static_cast<size_t>(v)]), py.push_back(xy[m + w]);
        }
        const char* name = spiky ? "spiky" : "jagged";
        EXPECT_TRUE(cells_agree(name, xy, px, py, 0, 0));
        // So fine a grid that the spiky star's long edges make more events
        // than are kept as made: they are made twice, counted, then placed.
        EXPECT_TRUE(cells_agree(name, xy, px, py, 400, 400, {0}));
        for (auto [bands, columns] : {std::pair{40, 40}, {7, 300}, {300, 7}}) {
            std::vector<double> gx, gy;
            add_limits(xy.data(), m, columns, gx);
            add_limits(xy.data() + m, m, bands, gy);
            std::vector<double> lx(px), ly(py);
            std::uniform_real_distribution<double> u(-1.3, 1.3);
            for (double x : gx) lx.push_back(x), ly.push_back(u(rng));
            for (double y : gy) lx.push_back(u(rng)), ly.push_back(y);
            for (size_t i = 0; i + 1 < std::min(gx.size(), gy.size()); ++i) lx.push_back(gx[i]), ly.push_back(gy[i + 1]);
            EXPECT_TRUE(cells_agree(name, xy, lx, ly, bands, columns));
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

TEST(Bands, ChosenCellsAndBandsCutALargeOutlineAndKeepItsFlags) {
    // A coastline of 20000 vertices and 2e5 points: the module's own call
    // (its grid of cells, more than one band of them, several blocks of
    // points), the bands of its own choice of band count (more than one);
    // and a grid of rows rising, columns in no order.
    const int m = 20000, k = 200000;
    const std::vector<double> xy = large_coast(m);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1.3, 1.3);
    std::vector<double> px, py;
    scatter(k, rng, px, py);
    EXPECT_GT(zonmask::describe_cells(m, xy.data(), k).bands, 1);
    const zonmask::cut_report cut = zonmask::describe(m, xy.data(), k, py.data());
    EXPECT_GT(cut.bands, 1);
    std::vector<unsigned char> out(k), banded(k);
    in_polygon_bands(m, xy.data(), k, px.data(), py.data(), out.data());
    zonmask::points(m, xy.data(), k, px.data(), py.data(), banded.data(), cut.bands);
    for (int i = 0; i < k; ++i) {
        const int want = in_polygon(m, xy.data(), px[static_cast<size_t>(i)], py[static_cast<size_t>(i)]);
        ASSERT_EQ(out[static_cast<size_t>(i)], want) << "point " << i;
        ASSERT_EQ(banded[static_cast<size_t>(i)], want) << "point " << i << ", bands";
    }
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

// Not in the sanitizers' build, whose allocator holds memory of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZONMASK_TEST_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZONMASK_TEST_MEMORY 0
#endif
#endif
#ifndef ZONMASK_TEST_MEMORY
#define ZONMASK_TEST_MEMORY 1
#endif
#if ZONMASK_TEST_MEMORY
// This process's peak and present resident memory, in kB (Linux's
// /proc/self/status), and the peak set back to the present (clear_refs);
// false where they cannot be had.
bool resident_kb(long& peak, long& now) {
    std::ifstream status("/proc/self/status");
    std::string line;
    peak = now = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
        if (line.rfind("VmRSS:", 0) == 0) now = std::stol(line.substr(6));
    }
    return peak >= 0 && now >= 0;
}
bool reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    long peak = 0, now = 0;
    return resident_kb(peak, now) && peak <= now + 1024;
}
// How many kB the peak grows by during call(), the peak set back first; -1
// where that cannot be done.
template <class Call>
long peak_grows_by(Call&& call) {
    if (!reset_peak()) return -1;
    call();
    long peak = 0, now = 0;
    return resident_kb(peak, now) ? peak - now : -1;
}

TEST(Cells, TheirWorkingMemoryIsABlockOfPointsNotACopyOfThem) {
    // 8e6 points (128 MB) against a coast of 20000 vertices: the call's peak
    // grows by the index and a block of points (2^16 of them, the index being
    // small, or 2^20: 32 bytes each, their cells and tiles and the block in
    // tile order), not by a copy of every point; through the bands (blocks of 2^20 points, 19 bytes each,
    // and the rings) by some 20 MB: the control that the peak is seen to
    // grow. Both give in_polygon's flags. Large blocks are mapped and
    // unmapped, so that each call's memory is its own (glibc otherwise keeps
    // freed memory after a large block is freed).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const int m = 20000, k = 8000000;
    const std::vector<double> xy = large_coast(m);
    std::mt19937_64 rng(13);
    std::vector<double> px, py;
    scatter(k, rng, px, py);
    std::vector<unsigned char> out(k), banded(k);
    const int bands = zonmask::describe(m, xy.data(), k, py.data()).bands;
    ASSERT_GT(bands, 1);
    const long cells_grew = peak_grows_by([&] { in_polygon_bands(m, xy.data(), k, px.data(), py.data(), out.data()); });
    if (cells_grew < 0) GTEST_SKIP() << "this system does not set its peak resident memory back";
    const long bands_grew =
        peak_grows_by([&] { zonmask::points(m, xy.data(), k, px.data(), py.data(), banded.data(), bands); });
    ASSERT_GE(bands_grew, 0);
    EXPECT_LT(cells_grew, 48 * 1024) << "kB";
    EXPECT_GT(bands_grew, 12 * 1024) << "kB";
    EXPECT_LT(bands_grew, 32 * 1024) << "kB";
    EXPECT_EQ(out, banded);
    for (int i = 0; i < k; i += 97)
        ASSERT_EQ(out[static_cast<size_t>(i)],
                  in_polygon(m, xy.data(), px[static_cast<size_t>(i)], py[static_cast<size_t>(i)]))
            << "point " << i;
}
#endif

TEST(Bands, TheCutDependsOnTheOrderOfTheCoordinatesNotOnTheirMagnitude) {
    // A coastline of 20000 vertices and 2e5 points, and the same scaled by
    // 2^-1015 (about 1e-305) and by 2^997 (about 1e300): as many bands at
    // every scale (the bins once overflowed at the smallest, leaving two),
    // the same grid of cells at 2^-1015 and none at 2^997 (where
    // in_polygon's products overflow: the bands take it), and zonhit's flags.
    const int m = 20000, k = 200000;
    const std::vector<double> xy = large_coast(m);
    std::mt19937_64 rng(11);
    std::vector<double> px, py;
    scatter(k, rng, px, py);
    const int at_one = zonmask::describe(m, xy.data(), k, py.data()).bands;
    ASSERT_GT(at_one, 100);
    const zonmask::cells_report cells_at_one = zonmask::describe_cells(m, xy.data(), k);
    ASSERT_GT(cells_at_one.bands, 100);
    for (int e : {-1015, 997}) {
        std::vector<double> sxy(xy), sx(px), sy(py);
        for (double& v : sxy) v = std::ldexp(v, e);
        for (double& v : sx) v = std::ldexp(v, e);
        for (double& v : sy) v = std::ldexp(v, e);
        const zonmask::cut_report cut = zonmask::describe(m, sxy.data(), k, sy.data());
        EXPECT_GE(cut.bands, at_one * 9 / 10) << "scaled by 2^" << e;
        const zonmask::cells_report cells = zonmask::describe_cells(m, sxy.data(), k);
        EXPECT_EQ(cells.bands, e < 0 ? cells_at_one.bands : 0) << "scaled by 2^" << e;
        EXPECT_EQ(cells.columns, e < 0 ? cells_at_one.columns : 0) << "scaled by 2^" << e;
        std::vector<unsigned char> out(k);
        in_polygon_bands(m, sxy.data(), k, sx.data(), sy.data(), out.data());
        for (int i = 0; i < k; i += 7)
            ASSERT_EQ(out[static_cast<size_t>(i)],
                      in_polygon(m, sxy.data(), sx[static_cast<size_t>(i)], sy[static_cast<size_t>(i)]))
                << "point " << i << ", scaled by 2^" << e;
    }
}

}  // namespace
