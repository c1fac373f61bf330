// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Writes the cross-host agreement cases: one seeded set of polygons and points,
// with what every module must give for it, worked out here by formulations of
// our own (not by the modules):
//
//   agreement.cases           what every build gives: zonhit's flags
//   agreement.fused.cases     areas, centroids and votes with fused products
//   agreement.separate.cases  the same with every product rounded
//
// The Octave build runs the first two, the MATLAB builds the first and the
// last, so zonhit is held identical across the hosts and each host's areas,
// centroids and votes bit for bit to the reference of its arithmetic rule.
//
//   agreement_cases OUTPUT-DIR
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../kernels/reference.h"

namespace {

using ring = std::vector<double>;  // all x, then all y
using diff_fn = double(double, double, double, double);

std::string num(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A case-table value: `kind` d (double) or l (logical), column-major values.
std::string matrix(const std::vector<double>& v, size_t rows, size_t cols, char kind = 'd') {
    std::string s = std::string(1, kind) + " " + std::to_string(rows) + "x" + std::to_string(cols);
    for (double x : v) s += " " + num(x);
    return s;
}

size_t rows_of(const ring& r) { return r.size() / 2; }

int distinct(const ring& r) {
    const size_t m = rows_of(r);
    return r[0] == r[m - 1] && r[m] == r[2 * m - 1] ? int(m) - 1 : int(m);
}

double area(const ring& r, diff_fn* diff) {
    const size_t m = rows_of(r);
    const int v = distinct(r);
    const double *x = r.data(), *y = r.data() + m;
    double s = 0;
    for (int k = 0; k + 1 < v; ++k) s += diff(x[k], y[k + 1], x[k + 1], y[k]);
    s += diff(x[v - 1], y[0], x[0], y[v - 1]);
    const double h = s * 0.5;
    return h < 0 ? -h : h;
}

void centroid(const ring& r, diff_fn* diff, double* cx, double* cy) {
    const size_t m = rows_of(r);
    const int v = distinct(r);
    const double *x = r.data(), *y = r.data() + m;
    double s = 0, sx = 0, sy = 0;
    for (int a = 0; a < v; ++a) {
        const int b = (a + 1) % v;
        const double c = diff(x[a], y[b], x[b], y[a]);
        s += c;
        sx += (x[a] + x[b]) * c;
        sy += (y[a] + y[b]) * c;
    }
    *cx = sx / (s * 3);
    *cy = sy / (s * 3);
}

int vote(const ring& r, diff_fn* diff) {
    const size_t m = rows_of(r);
    const int v = distinct(r);
    const double *x = r.data(), *y = r.data() + m;
    int sum = 0;
    for (int k = 0; k < v; ++k) {
        const int a = (k + 1) % v, b = (k + 2) % v;
        const double t = diff(x[a] - x[k], y[b] - y[a], y[a] - y[k], x[b] - x[a]);
        sum += t > 0 ? 1 : t < 0 ? -1 : 0;
    }
    return sum > 0;
}

// The even-odd crossing rule, written out once more.
int inside(const ring& r, double px, double py) {
    const size_t m = rows_of(r);
    const double *x = r.data(), *y = r.data() + m;
    int c = 0;
    for (size_t v = 0, j = m - 1; v < m; j = v++) {
        const bool up = py >= y[v] && y[j] > py;
        const bool down = py >= y[j] && y[v] > py;
        if ((up || down) && px < ((x[j] - x[v]) * (py - y[v])) / (y[j] - y[v]) + x[v]) c ^= 1;
    }
    return c;
}

std::vector<ring> polygons(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<ring> out;
    for (int i = 0; i < 48; ++i) {
        const size_t n = 3 + size_t(i) % 13;
        const bool closed = i % 4 == 1;
        const size_t m = n + closed;
        ring r(2 * m);
        const double cx = (i % 3 - 1) * 1e6 * (1 + i % 5), cy = 2.5e5 * (i % 7);
        for (size_t k = 0; k < n; ++k) {
            const double t = 2 * M_PI * double(k) / double(n), rad = 100 * (0.5 + u(rng));
            if (i % 6 == 5) {  // on one line through the origin: votes decided by rounding
                const double s = double(int(k % 5) - 2);
                r[k] = s * u(rng);
                r[m + k] = r[k] * 0.7;
            } else {
                r[k] = cx + rad * std::cos(t);
                r[m + k] = cy + rad * std::sin(t);
            }
        }
        if (closed) {
            r[m - 1] = r[0];
            r[2 * m - 1] = r[m];
        }
        out.push_back(r);
    }
    return out;
}

// A cell array of the polygons, 1 by n.
std::string cell(const std::vector<ring>& ps) {
    std::string s = "c 1x" + std::to_string(ps.size());
    for (const ring& r : ps) s += " " + matrix(r, rows_of(r), 2);
    return s;
}

bool write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::mt19937_64 rng(2026);
    const std::vector<ring> ps = polygons(rng);
    const std::string set = cell(ps);
    // zonturn also takes the three-row ring closing on itself whose product
    // rounds upward: true with fused products, false with both rounded.
    std::vector<ring> turns = ps;
    turns.push_back({0, 0.1, 0, 0, 0.2, 0});
    const std::string head = "# Generated by agreement_cases: do not edit.\n";

    std::string both = head;
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    const std::vector<ring> shapes = {
        {0, 1, 1, 0, 0, 0, 1, 1},
        {0, 3, 3, 2, 2, 1, 1, 0, 0, 0, 3, 3, 1, 1, 3, 3},
        {0.1, 0.9, 0.5, 0.1, 0.3, 0.9},
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        const ring& r = shapes[s];
        const double scale = s == 1 ? 3 : 1;
        std::vector<double> pts(2 * 300);
        for (size_t i = 0; i < 300; ++i) {
            pts[i] = i % 10 == 0 ? r[i / 10 % rows_of(r)] : scale * u(rng);  // some on vertices
            pts[300 + i] = i % 10 == 0 ? r[rows_of(r) + i / 10 % rows_of(r)] : scale * u(rng);
        }
        std::vector<double> flags;
        for (size_t i = 0; i < 300; ++i) flags.push_back(inside(r, pts[i], pts[300 + i]));
        both += "zonhit | generated points, shape " + std::to_string(s) + " | " +
                matrix(r, rows_of(r), 2) + " | " + matrix(pts, 300, 2) + " | = " +
                matrix(flags, 300, 1, 'l') + "\n";
    }

    for (const auto& [name, diff] : {std::make_pair("fused", &reference::fused_diff),
                                     std::make_pair("separate", &reference::separate_diff)}) {
        std::vector<double> areas, mid(2 * ps.size()), votes;
        for (size_t i = 0; i < ps.size(); ++i) {
            areas.push_back(area(ps[i], diff));
            centroid(ps[i], diff, &mid[i], &mid[ps.size() + i]);
        }
        for (const ring& r : turns) votes.push_back(vote(r, diff));
        std::string text = head;
        text += "zonsurf | generated polygons | " + set + " | = " + matrix(areas, 1, ps.size()) + "\n";
        text += "zonmid | generated polygons | " + set + " | = " + matrix(mid, ps.size(), 2) + "\n";
        text += "zonturn | generated polygons | " + cell(turns) + " | = " +
                matrix(votes, 1, turns.size(), 'l') + "\n";
        if (!write(dir + "/agreement." + name + ".cases", text)) return 1;
    }
    return write(dir + "/agreement.cases", both) ? 0 : 1;
}
