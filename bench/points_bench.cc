// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The point-in-polygon paths against the plain scalar loop over in_polygon and
// against the floors this machine sets, measured in the same run:
//   memory    a read of every point and a write of its flag, nothing else;
//   compare   the level's own walk over the vertices, packed comparisons and
//             XORs only (compare_floor.h), no crossings.
// Polygons: a box (M = 4, axis-aligned), a diamond (M = 4, every point of its
// band straddles two slanted edges), and a smooth non-convex outline of M = 10,
// 100 and 1000 vertices; points over a square a little larger than the polygon,
// K = 1e5 (in the last-level cache) and 5e6 (in memory). Only the levels this
// CPU has are run, each also as a copy built without its prefetching ("no
// prefetch"), and the dispatcher. The table at the end gives, per case and
// path, the fastest time per point and its ratios, and the dispatcher's time
// over the fastest level's, with a line "dispatched is slower than <level>"
// where that exceeds 1.05; the rows of one run are what to compare. The
// repetitions of all paths are interleaved at random (unless the command line
// says otherwise), so that a slow spell of the machine does not fall on one
// path alone.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "points.h"

// The compare floors, one per level, and each level built without its
// prefetching (copies of each level's source, see level_copy.cc).
#define ZONHIT_DECLARE_ENTRY(name) points_fn points_##name;
namespace zonhit::bench_no_prefetch {
ZONHIT_LEVEL_ROWS(ZONHIT_DECLARE_ENTRY)
}  // namespace zonhit::bench_no_prefetch
#undef ZONHIT_DECLARE_ENTRY
namespace zonhit::bench {
#define ZONHIT_DECLARE_FLOOR(name) points_fn compare_floor_##name;
ZONHIT_LEVEL_ROWS(ZONHIT_DECLARE_FLOOR)
#undef ZONHIT_DECLARE_FLOOR
}  // namespace zonhit::bench

namespace {

struct shape {
    const char* name;
    int m;
};
const shape shapes[] = {{"box", 4}, {"diamond", 4}, {"M=10", 10}, {"M=100", 100}, {"M=1000", 1000}};
const int counts[] = {100000, 5000000};

struct scene {
    std::vector<double> vertices, px, py;
    std::vector<unsigned char> out;
};

const scene& make_scene(const shape& s, int k) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<scene>> made;
    auto& slot = made[{s.name, k}];
    if (slot) return *slot;
    slot = std::make_unique<scene>();
    scene& sc = *slot;
    const int m = s.m;
    sc.vertices.resize(2 * static_cast<size_t>(m));
    for (int v = 0; v < m; ++v) {
        double x, y;
        if (std::strcmp(s.name, "box") == 0) {
            x = (v == 1 || v == 2) ? 0.8 : 0.2;
            y = (v >= 2) ? 0.7 : 0.3;
        } else if (std::strcmp(s.name, "diamond") == 0) {
            x = 0.5 + (v == 0 ? 0.4 : v == 2 ? -0.4 : 0.0);
            y = 0.5 + (v == 1 ? 0.4 : v == 3 ? -0.4 : 0.0);
        } else {
            const double t = 2 * M_PI * v / m;
            const double r = 0.4 * (1 + 0.15 * std::sin(5 * t) + 0.05 * std::cos(13 * t));
            x = 0.5 + r * std::cos(t);
            y = 0.5 + r * std::sin(t);
        }
        sc.vertices[static_cast<size_t>(v)] = x;
        sc.vertices[static_cast<size_t>(m + v)] = y;
    }
    std::mt19937_64 rng(static_cast<unsigned>(m));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    sc.px.resize(static_cast<size_t>(k));
    sc.py.resize(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
        sc.px[static_cast<size_t>(i)] = 1.2 * u(rng) - 0.1;
        sc.py[static_cast<size_t>(i)] = 1.2 * u(rng) - 0.1;
    }
    sc.out.resize(static_cast<size_t>(k));
    return sc;
}

// Reads every point once and writes every flag: running sums over x and y,
// eight points a step with baseline vector adds, and each block's flags set
// from them.
void memory_floor(int, const double*, int k, const double* px, const double* py, unsigned char* out) {
    __m128d s[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
    double tail = 0;
    for (int b = 0; b < k;) {  // blocks of 4096, bounded by the points left, as the paths are
        const int e = b + std::min(4096, k - b);
        int i = b;
        for (; e - i >= 8; i += 8)
            for (int q = 0; q < 4; ++q)
                s[q] = _mm_add_pd(s[q], _mm_add_pd(_mm_loadu_pd(px + i + 2 * q), _mm_loadu_pd(py + i + 2 * q)));
        for (; i < e; ++i) tail += px[i] + py[i];
        const __m128d all = _mm_add_pd(_mm_add_pd(s[0], s[1]), _mm_add_pd(s[2], s[3]));
        std::memset(out + b, _mm_cvtsd_f64(all) + tail > 0, static_cast<size_t>(e - b));
        b = e;
    }
}

struct path {
    std::string name;
    zonhit::points_fn* run;
    bool cpu_has_it;
    std::string level;  // whose compare floor it is measured against
};

// The scalar loop, the floors, every level of the table and the dispatcher.
std::vector<path> paths() {
    std::vector<path> all = {{"scalar", zonhit::points_one_by_one, true, ""}, {"memory floor", memory_floor, true, ""}};
    std::string chosen;
#define ZONHIT_BENCH_PATHS(name)                                                                                    \
    all.push_back({"compare floor " #name, zonhit::bench::compare_floor_##name, zonhit::native::cpu_runs_##name(), ""}); \
    all.push_back({#name, zonhit::native::points_##name, zonhit::native::cpu_runs_##name(), #name});                    \
    all.push_back({#name " no prefetch", zonhit::bench_no_prefetch::points_##name, zonhit::native::cpu_runs_##name(),   \
                   #name});                                                                                             \
    if (chosen.empty() && zonhit::native::cpu_runs_##name()) chosen = #name;
    ZONHIT_LEVEL_ROWS(ZONHIT_BENCH_PATHS)
#undef ZONHIT_BENCH_PATHS
    all.push_back({"dispatched", zonhit::points_on_this_cpu, true, chosen});
    return all;
}

// The CPU, as /proc/cpuinfo names it: model name, family and model.
std::string cpu_name() {
    std::FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f == nullptr) return "unknown CPU";
    std::string name = "unknown CPU", family = "?", model = "?";
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::string l(line);
        const auto colon = l.find(':');
        if (colon == std::string::npos) {
            if (name != "unknown CPU") break;  // the first processor's block is enough
            continue;
        }
        std::string key = l.substr(0, colon), value = l.substr(colon + 1);
        key.erase(key.find_last_not_of(" \t") + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of("\n") + 1);
        if (key == "model name") name = value;
        if (key == "cpu family") family = value;
        if (key == "model") model = value;
    }
    std::fclose(f);
    return name + " (family " + family + ", model " + model + ")";
}

void run(benchmark::State& state, const path& p, const shape& s, int k) {
    const scene& sc = make_scene(s, k);
    auto& out = const_cast<std::vector<unsigned char>&>(sc.out);
    for (auto _ : state) {
        p.run(s.m, sc.vertices.data(), k, sc.px.data(), sc.py.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/point"] = benchmark::Counter(
        static_cast<double>(k) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The machine's other work only ever slows a run down: the fastest of several
// repetitions is the figure to compare.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// After the usual report: per case, each path's fastest time per point, and
// that as a multiple of the floors and as a speed-up over the scalar loop.
class ratios : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.aggregate_name != "fastest") continue;
            const std::string name = r.run_name.function_name;  // path|shape|k
            const auto a = name.find('|'), b = name.rfind('|');
            const int k = std::stoi(name.substr(b + 1));
            ns_[{name.substr(a + 1, b - a - 1), k}][name.substr(0, a)] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9 / k;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nfastest of the repetitions, ns per point; 'x scalar' is the speed-up over the scalar\n"
                    "loop, 'x compare' and 'x memory' the time as a multiple of the level's compare floor\n"
                    "and of the memory floor (per point-edge test at the compare floor: 'ns/test')\n");
        for (const int k : counts) {
            for (const shape& s : shapes) {
                const auto it = ns_.find({s.name, k});
                if (it == ns_.end()) continue;
                auto& t = it->second;
                std::printf("\n%s, K = %d: scalar %.2f ns, memory floor %.3f ns\n", s.name, k, t["scalar"],
                            t["memory floor"]);
                std::printf("  %-18s %9s %10s %10s %10s %10s\n", "path", "ns/point", "x scalar", "x compare",
                            "x memory", "ns/test");
                std::string fastest_level;
                for (const path& p : paths()) {
                    if (p.level.empty() || t.count(p.name) == 0) continue;
                    const double mine = t[p.name], floor = t["compare floor " + p.level];
                    std::printf("  %-18s %9.3f %9.1fx %9.2fx %9.2fx %10.4f\n", p.name.c_str(), mine,
                                t["scalar"] / mine, floor > 0 ? mine / floor : 0.0, mine / t["memory floor"],
                                mine / s.m);
                    if (p.name == p.level && (fastest_level.empty() || mine < t[fastest_level]))
                        fastest_level = p.name;  // the levels as the dispatcher may choose them
                }
                // The dispatcher against the fastest level of this case.
                if (fastest_level.empty() || t.count("dispatched") == 0) continue;
                const double over = t["dispatched"] / t[fastest_level];
                std::string chosen;
                for (const path& p : paths())
                    if (p.name == "dispatched") chosen = p.level;
                std::printf("  dispatched (%s) / fastest level (%s): %.3f\n", chosen.c_str(),
                            fastest_level.c_str(), over);
                if (over > 1.05) std::printf("  dispatched is slower than %s\n", fastest_level.c_str());
            }
        }
    }

  private:
    std::map<std::pair<std::string, int>, std::map<std::string, double>> ns_;
};

}  // namespace

int main(int argc, char** argv) {
    std::printf("CPU: %s\n", cpu_name().c_str());
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);  // a later flag of the caller's wins
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    for (const int k : counts)
        for (const shape& s : shapes)
            for (const path& p : paths()) {
                if (!p.cpu_has_it) continue;
                const bool slow = k > 1000000 && (p.name == "scalar" || s.m >= 1000);
                benchmark::RegisterBenchmark((p.name + "|" + s.name + "|" + std::to_string(k)).c_str(),
                                             [p, s, k](benchmark::State& st) { run(st, p, s, k); })
                    ->Unit(benchmark::kMillisecond)
                    ->Repetitions(slow ? 5 : 15)
                    ->MinTime(0.05)
                    ->ReportAggregatesOnly()
                    ->ComputeStatistics("fastest", fastest);
            }
    ratios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
