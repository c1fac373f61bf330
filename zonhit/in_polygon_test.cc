// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Every vector path of zonhit against in_polygon, the definition, on point and
// polygon sets chosen to meet every comparison's edge: points on vertices, on
// edge midpoints and on the grid through all vertex coordinates; NaN and
// infinities in points and vertices; repeated vertices, closed rings, horizontal
// edges; point counts that leave every tail length of every path; and straddle
// patterns that take every branch: no point of a pass straddling an edge, some,
// every point of a pass on one row or on one edge.
//
// Every level runs: on the CPU's instructions where it has them, and always on
// the scalar stand-ins of its intrinsics (the tests' emulated build). Each test's
// name says which of the two ran. Points, vertices and flags live in arrays of
// exactly their size (fenced.h), so any access past them fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fenced.h"
#include "in_polygon.h"
#include "tested_levels.h"
#include "points.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Every vector level, and the dispatcher.
std::vector<level> levels() {
    std::vector<level> all = vector_levels();
    all.push_back({"dispatched", zonhit::points_on_this_cpu, true, nullptr});
    return all;
}

using ring = std::vector<std::pair<double, double>>;

std::vector<double> storage(const ring& r) {
    std::vector<double> v(2 * r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        v[i] = r[i].first;
        v[r.size() + i] = r[i].second;
    }
    return v;
}

// Points that sit exactly where the decisions are made.
std::vector<std::pair<double, double>> adversarial_points(const ring& r, std::mt19937_64& rng) {
    std::vector<double> xs = {-inf, inf, nan, -1e300, 1e300, 9e307, -9e307, 1e-300, 5e-324, 0.0, -0.0};
    std::vector<double> ys = xs;
    std::vector<std::pair<double, double>> pts;
    for (size_t i = 0; i < r.size(); ++i) {
        const auto a = r[i], b = r[(i + 1) % r.size()];
        xs.push_back(a.first);
        ys.push_back(a.second);
        pts.push_back(a);                                                    // on a vertex
        pts.push_back({(a.first + b.first) / 2, (a.second + b.second) / 2});  // on an edge
        double left = a.first, right = a.first, below = a.second, above = a.second;
        for (int ulps = 1; ulps <= 4; ++ulps) {  // 1 to 4 ulps beside the vertex and the edge
            left = std::nextafter(left, -inf), right = std::nextafter(right, inf);
            below = std::nextafter(below, -inf), above = std::nextafter(above, inf);
            pts.push_back({left, a.second}), pts.push_back({right, a.second});
            pts.push_back({a.first, below}), pts.push_back({a.first, above});
            const double mx = (a.first + b.first) / 2, my = (a.second + b.second) / 2;
            pts.push_back({std::nextafter(mx, ulps % 2 ? -inf : inf), my});
        }
    }
    for (double x : xs)
        for (double y : ys) pts.push_back({x, y});  // the grid through every vertex
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 200; ++i) pts.push_back({u(rng), u(rng)});
    std::shuffle(pts.begin(), pts.end(), rng);  // mix the cases across lanes
    return pts;
}

std::vector<std::pair<std::string, ring>> polygons(std::mt19937_64& rng) {
    std::vector<std::pair<std::string, ring>> p = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"square closed", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {"square twice", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"triangle", {{0, 0}, {4, 0}, {0, 4}}},
        {"U shape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"bow-tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"star", {{0, 10}, {6, -8}, {-10, 4}, {10, 4}, {-6, -8}}},
        {"NaN x", {{0, 0}, {nan, 0}, {1, 1}, {0, 1}}},
        {"NaN y", {{0, 0}, {1, 0}, {1, nan}, {0, 1}}},
        {"infinite vertex", {{0, 0}, {inf, 0.5}, {1, 1}, {-inf, 2}}},
        {"three rows closing", {{0, 0}, {3, 1}, {0, 0}}},
        {"repeated vertices", {{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 2}, {1, 1}, {1, 1}, {0, 2}}},
        {"all on one height", {{0, 1}, {1, 1}, {2, 1}}},
        {"tiny", {{0, 0}, {3e-300, 1e-300}, {2e-300, 4e-300}, {-1e-300, 2e-300}}},
        {"huge", {{-1e300, -1e300}, {1e300, -2e300}, {2e300, 1e300}, {-1e300, 3e300}}},
        {"quotients underflow", {{0, 0}, {1e-300, 1e300}, {-1e-300, 1e300}}},
        {"vertical edge spanning past the largest double", {{2, -1e308}, {2, 1e308}, {-2, 0}}},
        {"vertical edge through infinity", {{1, -inf}, {1, inf}, {-1, 0}}},
        {"vertical edges with NaN and infinite x", {{nan, 0}, {nan, 1}, {inf, 1}, {inf, 2}, {0, 2}}},
        {"one vertex", {{0.5, 0.5}}},
        {"two vertices", {{0, 0}, {1, 1}}},
    };
    // Outlines of 24 vertices, enough for every level's height keys: at every
    // scale, and with heights that leave them no keys (NaN, infinite, one
    // height, a span that overflows, a span too small to scale).
    auto outline = [](double scale, double centre) {
        ring r;
        for (int v = 0; v < 24; ++v) {
            const double t = 2 * M_PI * v / 24, radius = v % 2 ? 1.0 : 0.6;
            r.push_back({centre + scale * radius * std::cos(t), centre + scale * radius * std::sin(t)});
        }
        return r;
    };
    p.push_back({"outline", outline(1, 0)});
    p.push_back({"outline tiny", outline(1e-300, 0)});
    p.push_back({"outline huge", outline(1e300, 0)});
    p.push_back({"outline far out", outline(1, 1e15)});
    p.push_back({"outline, a NaN height", outline(1, 0)});
    p.back().second[5].second = nan;
    p.push_back({"outline, its first height NaN", outline(1, 0)});
    p.back().second[0].second = nan;
    p.push_back({"outline, an infinite height", outline(1, 0)});
    p.back().second[7].second = -inf;
    p.push_back({"outline, its span overflowing", outline(1, 0)});
    p.back().second[3].second = 1.7e308, p.back().second[15].second = -1.7e308;
    p.push_back({"outline, its span too small to scale", outline(1, 0)});
    for (auto& [x, y] : p.back().second) y = y > 0 ? 4e-323 : 0.0;
    p.push_back({"outline on one height", outline(1, 0)});
    for (auto& [x, y] : p.back().second) y = 0.25;
    std::uniform_int_distribution<int> coord(-2, 2);  // coarse grid: many shared heights
    std::uniform_real_distribution<double> u(-2, 2);
    for (int i = 0; i < 12; ++i) {
        ring r;
        const int m = 3 + i * 7;
        for (int v = 0; v < m; ++v)
            r.push_back(i % 2 ? std::make_pair(double(coord(rng)), double(coord(rng)))
                              : std::make_pair(u(rng), u(rng)));
        p.push_back({"random " + std::to_string(m), r});
    }
    return p;
}

// Point sets by how they straddle the polygon's edges, each long enough for
// several passes of every level.
struct point_set {
    std::string name;
    std::vector<double> px, py;
};

std::vector<point_set> straddle_patterns(const ring& r, std::mt19937_64& rng) {
    double xmin = inf, xmax = -inf, ymin = inf, ymax = -inf;
    for (auto [x, y] : r)
        if (std::isfinite(x) && std::isfinite(y)) {
            xmin = std::min(xmin, x), xmax = std::max(xmax, x);
            ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        }
    if (xmin > xmax) xmin = ymin = -1, xmax = ymax = 1;
    // A row through the middle, on a vertex's height when there is one between.
    double row = (ymin + ymax) / 2;
    for (auto [x, y] : r)
        if (std::isfinite(y) && y > ymin && y < ymax) row = y;
    // The first edge with distinct finite ends.
    std::pair<double, double> a{xmin, ymin}, b{xmax, ymax};
    for (size_t i = 0; i < r.size(); ++i) {
        const auto p = r[i], q = r[(i + 1) % r.size()];
        if (std::isfinite(p.first + p.second + q.first + q.second) && p.second != q.second) {
            a = p, b = q;
            break;
        }
    }
    constexpr int n = 256;
    std::uniform_real_distribution<double> across(xmin - 1, xmax + 1);
    point_set none{"no straddles", {}, {}}, some{"mixed", {}, {}}, one_row{"one row", {}, {}},
        on_edge{"on one edge", {}, {}}, alternate{"every other on one row", {}, {}};
    const auto adversarial = adversarial_points(r, rng);
    for (int i = 0; i < n; ++i) {
        const double x = i % 5 == 0 ? r[size_t(i) % r.size()].first : across(rng);
        none.px.push_back(x), none.py.push_back(ymax + 1);
        one_row.px.push_back(x), one_row.py.push_back(row);
        const double t = (i % 64) / 64.0;
        on_edge.px.push_back(a.first + t * (b.first - a.first));
        on_edge.py.push_back(a.second + t * (b.second - a.second));
        alternate.px.push_back(x), alternate.py.push_back(i % 2 ? row : ymax + 1);
        const auto& q = adversarial[size_t(i) % adversarial.size()];
        some.px.push_back(q.first), some.py.push_back(q.second);
    }
    return {none, some, one_row, on_edge, alternate};
}

// Runs one path over every polygon, pattern, offset and point count, each call
// on arrays of exactly its size, against the definition; counts the calls made.
void run_everywhere(zonhit::points_fn* path, const std::string& what, long& calls) {
    std::mt19937_64 rng(424242);
    for (const auto& [name, r] : polygons(rng)) {
        const int m = static_cast<int>(r.size());
        const fenced<double> vertices(storage(r));
        std::vector<int> counts;
        for (int k = 0; k <= 200; ++k)  // every remainder of every level, up to three wide passes
            if (m <= 12 || k <= 72 || (k >= 120 && k <= 136) || k >= 190) counts.push_back(k);
        for (const point_set& s : straddle_patterns(r, rng)) {
            for (int offset : {0, 3}) {
                for (int k : counts) {
                    const fenced<double> px(s.px.data() + offset, size_t(k));
                    const fenced<double> py(s.py.data() + offset, size_t(k));
                    fenced<unsigned char> out{size_t(k)};
                    path(m, vertices.data(), k, px.data(), py.data(), out.data());
                    ++calls;
                    for (int i = 0; i < k; ++i)
                        ASSERT_EQ(out[size_t(i)], in_polygon(m, vertices.data(), px[size_t(i)], py[size_t(i)]))
                            << what << ", " << name << ", " << s.name << ", offset " << offset << ", k " << k
                            << ", point " << i << " (" << px[size_t(i)] << ", " << py[size_t(i)] << ")";
                }
            }
        }
        // All adversarial points in one call.
        const auto pts = adversarial_points(r, rng);
        std::vector<double> ax, ay;
        for (auto [x, y] : pts) ax.push_back(x), ay.push_back(y);
        const fenced<double> px(ax), py(ay);
        fenced<unsigned char> out{ax.size()};
        const int total = static_cast<int>(ax.size());
        path(m, vertices.data(), total, px.data(), py.data(), out.data());
        ++calls;
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(out[size_t(i)], in_polygon(m, vertices.data(), ax[size_t(i)], ay[size_t(i)]))
                << what << ", " << name << ", all " << total << " points, point " << i;
    }
}

// One test per level, named for what it runs on: "_native" (the CPU's
// instructions), "_on_standins", both, or "_on_neither", which fails.
class level_test : public testing::Test {
  public:
    explicit level_test(level l) : l_(l) {}
    void TestBody() override {
        long calls = 0;
        if (l_.cpu_has_it) run_everywhere(l_.native, std::string(l_.name) + " on the CPU", calls);
        if (HasFatalFailure()) return;
        if (l_.emulated != nullptr) run_everywhere(l_.emulated, std::string(l_.name) + " on stand-ins", calls);
        EXPECT_GT(calls, 0) << l_.name << " ran neither on the CPU nor on stand-ins";
    }

  private:
    level l_;
};

std::string ran_on(const level& l) {
    if (l.cpu_has_it && l.emulated) return "_native_and_on_standins";
    if (l.cpu_has_it) return "_native";
    if (l.emulated) return "_on_standins";
    return "_on_neither";
}

const bool registered = [] {
    for (const level& l : levels())
        testing::RegisterTest("PointsLevel", (l.name + ran_on(l)).c_str(), nullptr, nullptr, __FILE__,
                              __LINE__, [l]() -> testing::Test* { return new level_test(l); });
    return true;
}();

TEST(PointsPaths, NoVerticesGiveOutsideAndReadNothing) {
    const double px[20] = {}, py[20] = {};
    for (const level& l : levels()) {
        for (zonhit::points_fn* path : {l.cpu_has_it ? l.native : nullptr, l.emulated}) {
            if (path == nullptr) continue;
            std::vector<unsigned char> out(20, 7);
            path(0, nullptr, 20, px, py, out.data());
            EXPECT_EQ(out, std::vector<unsigned char>(20, 0)) << l.name;
        }
    }
    EXPECT_EQ(in_polygon(0, nullptr, 0.5, 0.5), 0);
}

}  // namespace
