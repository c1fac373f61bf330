// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Rings hostile to the cutting rules and the sweeps of zonmask and zonwhich:
// NaN and infinite coordinates, -0 and +0, repeated vertices, rings traversed
// twice, a pentagram and a bow-tie, three vertices, no height at all, one
// height everywhere, horizontal edges on the bands' limits, subnormals, combs
// whose every edge spans the full height; and points that meet every vertex
// height.
#pragma once

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace hostile {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline const double nan = std::numeric_limits<double>::quiet_NaN();

struct ring {
    std::string name;
    std::vector<double> xy;  // all x, then all y
    int count() const { return static_cast<int>(xy.size() / 2); }
};

inline ring of(const std::string& name, const std::vector<std::pair<double, double>>& v) {
    ring r{name, std::vector<double>(2 * v.size())};
    for (size_t i = 0; i < v.size(); ++i) r.xy[i] = v[i].first, r.xy[v.size() + i] = v[i].second;
    return r;
}

inline std::vector<ring> hostile_rings() {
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
inline std::vector<double> points_for(const ring& r, std::vector<double>& xs, std::vector<double>& ys) {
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

}  // namespace hostile
