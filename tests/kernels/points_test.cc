// Every vector path of zonhit against in_polygon, the definition, on point and
// polygon sets chosen to meet every comparison's edge: points on vertices, on
// edge midpoints and on the grid through all vertex coordinates; NaN and
// infinities in points and vertices; repeated vertices, closed rings, horizontal
// edges; and point counts that leave every tail length of every path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "in_polygon.h"
#include "points.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Both tests check available before calling run, because executing a vector instruction the CPU
// lacks would kill the process instead of failing an assertion.
struct level {
    const char* name;
    zonhit::points_fn* run;
    bool available;
};

// The sse2 entry needs no CPU query because SSE2 belongs to the x86-64 baseline. The avx512 entry
// needs all three features at once, so a CPU with avx512f but not avx512bw skips it.
std::vector<level> levels() {
    return {
        {"sse2", zonhit::points_sse2, true},
        {"avx2", zonhit::points_avx2, __builtin_cpu_supports("avx2") != 0},
        {"avx512", zonhit::points_avx512,
         __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("bmi2")},
        {"dispatched", zonhit::points_on_this_cpu, true},
    };
}

using ring = std::vector<std::pair<double, double>>;

// Lays a ring out as all x, then all y: vertex i is at v[i] and v[r.size() + i]. The triangle
// (0,0), (4,0), (0,4) becomes 0, 4, 0, 0, 0, 4.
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
    std::vector<double> xs = {-inf, inf, nan, -1e300, 1e300, 0.0, -0.0};
    std::vector<double> ys = xs;
    std::vector<std::pair<double, double>> pts;
    for (size_t i = 0; i < r.size(); ++i) {
        // The modulo pairs the last vertex with the first, so the closing edge gets a midpoint
        // too; in a one-vertex ring, b is a itself.
        const auto a = r[i], b = r[(i + 1) % r.size()];
        xs.push_back(a.first);
        ys.push_back(a.second);
        pts.push_back(a);                                                    // on a vertex
        // Rounding may put this slightly off the edge, which does no harm: the expected answer is
        // computed for the rounded point.
        pts.push_back({(a.first + b.first) / 2, (a.second + b.second) / 2});  // on an edge
        pts.push_back({std::nextafter(a.first, -inf), a.second});            // just beside it
        pts.push_back({a.first, std::nextafter(a.second, inf)});
    }
    // Seven seed values plus one per vertex on each axis: the unit square gives 11 * 11 = 121 grid
    // points, and with 16 from the loop above and 200 random ones 337 in all.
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
        {"one vertex", {{0.5, 0.5}}},
        {"two vertices", {{0, 0}, {1, 1}}},
    };
    std::uniform_int_distribution<int> coord(-2, 2);  // coarse grid: many shared heights
    std::uniform_real_distribution<double> u(-2, 2);
    // Sizes run 3, 10, 17 up to 80. Odd i draws from the coarse grid, which has only 25 positions,
    // so its larger rings are certain to repeat vertices; even i draws continuous coordinates.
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

TEST(PointsPaths, EqualTheDefinitionOnEveryPointAndTail) {
    std::mt19937_64 rng(424242);
    for (const auto& [name, r] : polygons(rng)) {
        const std::vector<double> vertices = storage(r);
        const int m = static_cast<int>(r.size());
        // The generator is shared with polygons(), so adding a ring or changing how many numbers
        // are drawn changes the random points of the rings that follow.
        const auto pts = adversarial_points(r, rng);
        const int total = static_cast<int>(pts.size());
        std::vector<double> px(pts.size()), py(pts.size());
        // Filled after the shuffle, so want[i] belongs to point i. Results are compared byte for
        // byte: a path must write the same value as in_polygon, not just any nonzero one.
        std::vector<unsigned char> want(pts.size());
        for (int i = 0; i < total; ++i) {
            px[size_t(i)] = pts[size_t(i)].first;
            py[size_t(i)] = pts[size_t(i)].second;
            want[size_t(i)] = static_cast<unsigned char>(in_polygon(m, vertices.data(), px[size_t(i)], py[size_t(i)]));
        }
        for (const level& l : levels()) {
            if (!l.available) continue;
            // K = 0 .. 140 from several offsets, then everything: every length of
            // every wide pass, single vector and scalar tail.
            for (int offset : {0, 1, 7}) {
                // Offset 1 moves the inputs by 8 bytes, so offsets 0 and 1 cannot both be 16-byte
                // aligned. The smallest set, for one vertex, has 268 points, so the bound on total
                // never shortens the range.
                for (int k = 0; k <= 140 && offset + k <= total; ++k) {
                    // A fresh buffer for each call keeps an earlier result from hiding an entry
                    // that was never written. The 16 extra bytes must still hold 0xAA afterwards;
                    // at k = 0 that is the whole buffer.
                    std::vector<unsigned char> out(size_t(k) + 16, 0xAA);
                    l.run(m, vertices.data(), k, px.data() + offset, py.data() + offset, out.data());
                    for (int i = 0; i < k; ++i)
                        ASSERT_EQ(out[size_t(i)], want[size_t(offset + i)])
                            << l.name << ", " << name << ", k " << k << ", point (" << px[size_t(offset + i)]
                            << ", " << py[size_t(offset + i)] << ")";
                    for (size_t g = size_t(k); g < out.size(); ++g)
                        ASSERT_EQ(out[g], 0xAA) << l.name << " wrote past k = " << k;
                }
            }
            std::vector<unsigned char> out(pts.size());
            // Runs the full set in one call, for lengths well beyond 140.
            l.run(m, vertices.data(), total, px.data(), py.data(), out.data());
            ASSERT_EQ(out, want) << l.name << ", " << name << ", all " << total << " points";
        }
    }
}

TEST(PointsPaths, NoVerticesGiveOutsideAndReadNothing) {
    const double px[20] = {}, py[20] = {};
    for (const level& l : levels()) {
        if (!l.available) continue;
        // Prefilled with 7 so that the zeros must come from the call: with no vertices, a path
        // still has to write every output.
        std::vector<unsigned char> out(20, 7);
        l.run(0, nullptr, 20, px, py, out.data());
        EXPECT_EQ(out, std::vector<unsigned char>(20, 0)) << l.name;
    }
    // No ring from polygons() is empty, so the definition's own answer for zero vertices is
    // checked here.
    EXPECT_EQ(in_polygon(0, nullptr, 0.5, 0.5), 0);
}

}  // namespace
