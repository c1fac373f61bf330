// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Writes the cross-host agreement cases: one seeded set of polygons and points,
// with what every module must give for it, worked out here by formulations of
// our own (not by the modules):
//
//   agreement.cases           what every build gives: zonhit's flags, and
//                             zonwhich's labels
//   agreement.fused.cases     areas, centroids and votes with fused products
//   agreement.separate.cases  the same with every product rounded
//
// The Octave build runs the first two, the MATLAB builds the first and the
// last, so zonhit is held identical across the hosts and each host's areas,
// centroids and votes bit for bit to the reference of its arithmetic rule.
//
//   agreement_cases OUTPUT-DIR MODULE:KIND...
//
// for every module of modules.mk with its kind (the build passes them): each
// module has its reference below, and one without fails the build, naming it.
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
    return reference::shoelace(r, int(rows_of(r)), distinct(r), diff);
}

void centroid(const ring& r, diff_fn* diff, double* cx, double* cy) {
    const reference::point c = reference::centroid(r, int(rows_of(r)), distinct(r), diff);
    *cx = c.x;
    *cy = c.y;
}

int vote(const ring& r, diff_fn* diff) { return reference::vote(r, int(rows_of(r)), diff); }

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

// What each polygon-set module gives for one polygon, by our own formulas,
// and whether it also takes the three-row ring that closes on itself (a
// module whose kernel checks the raw rows); what each point test gives.
struct set_reference {
    const char* module;
    std::vector<double> (*values)(const ring&, diff_fn*);
    bool takes_closing_ring;
};
const set_reference set_references[] = {
    {"zonsurf", [](const ring& r, diff_fn* d) { return std::vector<double>{area(r, d)}; }, false},
    {"zonmid",
     [](const ring& r, diff_fn* d) {
         std::vector<double> c(2);
         centroid(r, d, &c[0], &c[1]);
         return c;
     },
     false},
    {"zonturn", [](const ring& r, diff_fn* d) { return std::vector<double>{double(vote(r, d))}; }, true},
};
struct point_reference {
    const char* module;
    int (*inside)(const ring&, double, double);
};
const point_reference point_references[] = {{"zonhit", inside}, {"zonmask", inside}};

// The expectation of a polygon-set module of KIND on the set: cells (1-by-n,
// the set's shape), rows (n-by-2), row (logical 1-by-n).
std::string set_result(const std::string& kind, const std::vector<std::vector<double>>& values) {
    const size_t n = values.size();
    std::vector<double> flat;
    if (kind == "rows") {
        flat.resize(2 * n);
        for (size_t i = 0; i < n; ++i) flat[i] = values[i][0], flat[n + i] = values[i][1];
        return matrix(flat, n, 2);
    }
    for (const auto& v : values) flat.push_back(v[0]);
    return matrix(flat, 1, n, kind == "row" ? 'l' : 'd');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIR MODULE:KIND...\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::mt19937_64 rng(2026);
    const std::vector<ring> ps = polygons(rng);
    // The three-row ring closing on itself whose product rounds upward: true
    // with fused products, false with both rounded, for zonturn's vote.
    std::vector<ring> with_closing = ps;
    with_closing.push_back({0, 0.1, 0, 0, 0.2, 0});
    const std::string head = "# Generated by agreement_cases: do not edit.\n";

    std::string both = head;
    std::string by_rule[2] = {head, head};
    diff_fn* const rules[2] = {&reference::fused_diff, &reference::separate_diff};
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    const std::vector<ring> shapes = {
        {0, 1, 1, 0, 0, 0, 1, 1},
        {0, 3, 3, 2, 2, 1, 1, 0, 0, 0, 3, 3, 1, 1, 3, 3},
        {0.1, 0.9, 0.5, 0.1, 0.3, 0.9},
    };
    for (int a = 2; a < argc; ++a) {
        const std::string arg = argv[a];
        const std::string module = arg.substr(0, arg.find(':'));
        const std::string kind = arg.substr(arg.find(':') + 1);
        bool found = false;
        if (kind == "points") {
            for (const point_reference& p : point_references) {
                if (module != p.module) continue;
                found = true;
                for (size_t s = 0; s < shapes.size(); ++s) {
                    const ring& r = shapes[s];
                    const double scale = s == 1 ? 3 : 1;
                    std::vector<double> pts(2 * 300);
                    for (size_t i = 0; i < 300; ++i) {
                        pts[i] = i % 10 == 0 ? r[i / 10 % rows_of(r)] : scale * u(rng);  // some on vertices
                        pts[300 + i] = i % 10 == 0 ? r[rows_of(r) + i / 10 % rows_of(r)] : scale * u(rng);
                    }
                    std::vector<double> flags;
                    for (size_t i = 0; i < 300; ++i) flags.push_back(p.inside(r, pts[i], pts[300 + i]));
                    both += module + " | generated points, shape " + std::to_string(s) + " | " +
                            matrix(r, rows_of(r), 2) + " | " + matrix(pts, 300, 2) + " | = " +
                            matrix(flags, 300, 1, 'l') + "\n";
                }
            }
        } else if (kind == "regions" && module == "zonwhich") {
            // The shapes as one overlapping map: each point's first shape
            // that holds it, by our own test of each.
            found = true;
            const double scale = 3;
            std::vector<double> pts(2 * 300);
            for (size_t i = 0; i < 300; ++i) {
                const ring& r = shapes[i / 10 % shapes.size()];
                pts[i] = i % 10 == 0 ? r[i / 30 % rows_of(r)] : scale * u(rng);  // some on vertices
                pts[300 + i] = i % 10 == 0 ? r[rows_of(r) + i / 30 % rows_of(r)] : scale * u(rng);
            }
            std::vector<double> first(300, 0);
            for (size_t i = 0; i < 300; ++i)
                for (size_t s = 0; s < shapes.size() && first[i] == 0; ++s)
                    if (inside(shapes[s], pts[i], pts[300 + i])) first[i] = double(s + 1);
            both += module + " | generated points in overlapping shapes | " + cell(shapes) + " | " +
                    matrix(pts, 300, 2) + " | = " + matrix(first, 300, 1) + "\n";
        } else {
            for (const set_reference& p : set_references) {
                if (module != p.module) continue;
                found = true;
                const std::vector<ring>& set = p.takes_closing_ring ? with_closing : ps;
                for (int rule = 0; rule < 2; ++rule) {
                    std::vector<std::vector<double>> values;
                    for (const ring& r : set) values.push_back(p.values(r, rules[rule]));
                    by_rule[rule] += module + " | generated polygons | " + cell(set) + " | = " +
                                     set_result(kind, values) + "\n";
                }
            }
        }
        if (!found) {
            std::fprintf(stderr,
                         "agreement_cases: no reference for %s (kind %s): add one to tests/agreement/generate.cc\n",
                         module.c_str(), kind.c_str());
            return 1;
        }
    }
    return write(dir + "/agreement.fused.cases", by_rule[0]) &&
                   write(dir + "/agreement.separate.cases", by_rule[1]) && write(dir + "/agreement.cases", both)
               ? 0
               : 1;
}
