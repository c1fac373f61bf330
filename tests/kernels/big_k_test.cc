// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// zonhit's paths at the top of their range: K = 2^31 - 1 points, the most a
// call takes (the gateway refuses more), and counts just below it that end
// inside a wide pass or a vector, where a loop bound written as i + stride
// would overflow int. Every level runs, on the CPU's instructions where it has
// them and on the stand-ins of its intrinsics, and so does the dispatcher.
//
// The points are mapped without memory behind them (MAP_NORESERVE): untouched
// pages read as zeros, so every point is (0, 0), inside the polygon. The x,
// the y and the flags each end right before a page with no access, so a read
// or write past them ends the test with a fault. Every flag must be set.
//
// A call reads 32 GiB of zero pages and writes 2 GiB of flags, in 2 to 6 s on
// the CPU's instructions and about ten times that on the stand-ins. So the
// stand-ins make one call each, at K = 2^31 - 1, whose last steps cross 2^31
// at every bound (the wide passes, the single vectors, the prefetch); the CPU's
// levels and the dispatcher also make the counts below it, and the outline of
// 16 vertices, whose height keys have a loop of passes of their own. The tests
// carry a label of their own (bigk), so that they can be run alone.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fenced.h"
#include "tested_levels.h"
#include "points.h"

namespace {

// count elements of T ending right before a page with no access (fenced.h),
// with no memory reserved behind them; untouched, they read as zeros. Huge
// pages where the kernel offers them: reading 16 GiB of zeros then takes
// thousands of faults, not millions.
template <class T>
class unbacked {
  public:
    explicit unbacked(std::size_t count, int protection)
        : map_(map_fenced(count * sizeof(T), protection, MAP_NORESERVE)) {
        if (mapped()) madvise(map_.base, map_.usable(), MADV_HUGEPAGE);  // a hint; without it, only slower
    }
    ~unbacked() {
        if (mapped()) munmap(map_.base, map_.length);
    }
    unbacked(const unbacked&) = delete;
    unbacked& operator=(const unbacked&) = delete;
    bool mapped() const { return map_.base != nullptr; }
    // The last n elements, which end at the fence.
    T* last(std::size_t n) const { return reinterpret_cast<T*>(map_.fence) - n; }
    // Every page back to zeros (flags written by the call before).
    void clear() { madvise(map_.base, map_.usable(), MADV_DONTNEED); }

  private:
    fenced_mapping map_;
};

// The number of flags among the first n that are not 1, eight at a time.
std::size_t unset_flags(const unsigned char* flags, std::size_t n) {
    std::size_t bad = 0, i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, flags + i, 8);
        if (word != 0x0101010101010101ull)
            for (int b = 0; b < 8; ++b) bad += flags[i + static_cast<std::size_t>(b)] != 1;
    }
    for (; i < n; ++i) bad += flags[i] != 1;
    return bad;
}

// K = INT_MAX ends 63 points into a wide pass of 64 (and, on every level, in
// the middle of a vector); the others end 62, 31, 1 and 0 points in.
const int counts[] = {INT_MAX, INT_MAX - 1, INT_MAX - 32, INT_MAX - 62, INT_MAX - 63};

// The square around the origin, and an outline of 16 vertices around it,
// enough for every level's height keys.
std::vector<double> square() { return {-1, 1, 1, -1, -1, -1, 1, 1}; }
std::vector<double> outline() {
    const double x[16] = {2, 2, 1, 1, 0, -1, -1, -2, -2, -2, -1, -1, 0, 1, 1, 2};
    const double y[16] = {0, 1, 1, 2, 2, 2, 1, 1, 0, -1, -1, -2, -2, -2, -1, -1};
    std::vector<double> v(x, x + 16);
    v.insert(v.end(), y, y + 16);
    return v;
}

struct call {
    const char* polygon;
    std::vector<double> vertices;
    int k;
};

std::vector<call> calls(bool every_count) {
    if (!every_count) return {{"square", square(), INT_MAX}};
    std::vector<call> all;
    for (int k : counts) all.push_back({"square", square(), k});
    for (int k : {INT_MAX, INT_MAX - 63}) all.push_back({"outline", outline(), k});
    return all;
}

class big_k : public testing::Test {
  public:
    big_k(zonhit::points_fn* path, bool every_count) : path_(path), every_count_(every_count) {}
    void TestBody() override {
        const std::size_t most = INT_MAX;
        unbacked<double> px(most, PROT_READ), py(most, PROT_READ);
        unbacked<unsigned char> out(most, PROT_READ | PROT_WRITE);
        ASSERT_TRUE(px.mapped() && py.mapped() && out.mapped())
            << "cannot map 34 GiB of address space without memory behind it";
        for (const call& c : calls(every_count_)) {
            const int m = static_cast<int>(c.vertices.size() / 2);
            const std::size_t n = static_cast<std::size_t>(c.k);
            path_(m, c.vertices.data(), c.k, px.last(n), py.last(n), out.last(n));
            EXPECT_EQ(unset_flags(out.last(n), n), 0u) << c.polygon << ", K = " << c.k;
            out.clear();
        }
    }

  private:
    zonhit::points_fn* path_;
    bool every_count_;
};

const bool registered = [] {
    auto add = [](const std::string& name, zonhit::points_fn* path, bool every_count) {
        testing::RegisterTest("BigK", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [=]() -> testing::Test* { return new big_k(path, every_count); });
    };
    for (const level& l : vector_levels()) {
        if (l.cpu_has_it) add(std::string(l.name) + "_native", l.native, true);
        add(std::string(l.name) + "_on_standins", l.emulated, false);
    }
    add("dispatched", zonhit::points_on_this_cpu, true);
    return true;
}();

}  // namespace
