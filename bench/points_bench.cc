// The point-in-polygon paths against the plain scalar loop over in_polygon, at
// the polygon sizes users call most: M = 4 (a box query), 10, 100 and 1000.
// Each benchmark reports points per second; the ratios between the rows of one
// run are what matter. Only the levels this CPU has are run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <random>
#include <vector>

#include "in_polygon.h"
#include "points.h"

namespace {

constexpr int points = 1 << 16;

struct scene {
    std::vector<double> vertices, px, py;
    std::vector<unsigned char> out;
};

// An axis-aligned box for M = 4, otherwise a smooth non-convex outline (a
// circle with two waves on its radius), as a coast or a cell outline would be;
// points spread over a square a little larger than the polygon, so both answers
// occur and a ray meets a few edges, not hundreds.
scene make_scene(int m) {
    std::mt19937_64 rng(static_cast<unsigned>(m));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    scene s;
    s.vertices.resize(2 * static_cast<size_t>(m));
    for (int v = 0; v < m; ++v) {
        double x, y;
        if (m == 4) {
            x = (v == 1 || v == 2) ? 0.8 : 0.2;
            y = (v >= 2) ? 0.7 : 0.3;
        } else {
            const double t = 2 * M_PI * v / m;
            const double r = 0.4 * (1 + 0.15 * std::sin(5 * t) + 0.05 * std::cos(13 * t));
            x = 0.5 + r * std::cos(t);
            y = 0.5 + r * std::sin(t);
        }
        s.vertices[static_cast<size_t>(v)] = x;
        s.vertices[static_cast<size_t>(m + v)] = y;
    }
    for (int i = 0; i < points; ++i) {
        s.px.push_back(1.2 * u(rng) - 0.1);
        s.py.push_back(1.2 * u(rng) - 0.1);
    }
    s.out.resize(points);
    return s;
}

void scalar_loop(int count, const double* vertices, int k, const double* px, const double* py,
                 unsigned char* out) {
    for (int i = 0; i < k; ++i) out[i] = static_cast<unsigned char>(in_polygon(count, vertices, px[i], py[i]));
}

template <zonhit::points_fn* path>
void run(benchmark::State& state, bool cpu_has_it) {
    if (!cpu_has_it) {
        state.SkipWithError("this CPU lacks the level");
        return;
    }
    const int m = static_cast<int>(state.range(0));
    scene s = make_scene(m);
    for (auto _ : state) {
        path(m, s.vertices.data(), points, s.px.data(), s.py.data(), s.out.data());
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
}

void BM_scalar(benchmark::State& st) { run<scalar_loop>(st, true); }
void BM_sse2(benchmark::State& st) { run<zonhit::points_sse2>(st, true); }
void BM_avx2(benchmark::State& st) { run<zonhit::points_avx2>(st, __builtin_cpu_supports("avx2")); }
void BM_avx512(benchmark::State& st) {
    run<zonhit::points_avx512>(
        st, __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                __builtin_cpu_supports("bmi2"));
}
void BM_dispatched(benchmark::State& st) { run<zonhit::points_on_this_cpu>(st, true); }

// The machine's other work only ever slows a run down: the fastest of several
// repetitions is the figure to compare.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define SIZES                                                                      \
    ->Arg(4)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly() \
        ->ComputeStatistics("fastest", fastest)
BENCHMARK(BM_scalar) SIZES;
BENCHMARK(BM_sse2) SIZES;
BENCHMARK(BM_avx2) SIZES;
BENCHMARK(BM_avx512) SIZES;
BENCHMARK(BM_dispatched) SIZES;

}  // namespace

namespace {

// Prints, after the usual report, each path's fastest time against the scalar
// loop's at the same M.
class ratios : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.aggregate_name == "fastest") fastest_[r.run_name.function_name][std::stoi(r.run_name.args)] =
                    r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nfastest of 5, ratio to the scalar loop at the same M:\n%-12s", "path");
        for (const auto& [m, t] : fastest_["BM_scalar"]) std::printf("     M=%-4d", m);
        std::printf("\n");
        for (const auto& [path, by_m] : fastest_) {
            if (path == "BM_scalar") continue;
            std::printf("%-12s", path.c_str() + 3);
            for (const auto& [m, t] : by_m) std::printf(" %9.1fx", fastest_["BM_scalar"][m] / t);
            std::printf("\n");
        }
    }

  private:
    std::map<std::string, std::map<int, double>> fastest_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ratios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
