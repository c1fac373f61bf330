// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The polygon cut into horizontal bands, each band's points tested by zonhit's
// own kernel against the band's cut ring. Why the answers are zonhit's:
//
// A band holds points whose heights y lie in [lo, hi], the band's own lowest
// and highest point heights (points of NaN height are in no band: against
// every ring every comparison with them is false, so they are outside, which
// the caller writes). in_polygon's edge j -> v straddles y when
// (y >= y_v && y_j > y) || (y >= y_j && y_v > y). An edge whose two ends are
// both above hi (> hi) never straddles a point of the band: that needs
// y >= y_v or y >= y_j, but y <= hi < both. One whose two ends are both at or
// below lo never straddles either: that needs y_j > y or y_v > y, but both
// <= lo <= y. Such an edge is "dropped" in the band; every other edge, one
// with a NaN end among them (its comparisons are all false, so neither rule
// holds), is kept. The cut ring keeps, in order, every vertex that ends a kept
// edge. Between two consecutive kept vertices a and b of the cut ring lies a
// run of dropped edges (or none): each of them is wholly above hi or wholly at
// or below lo, and two consecutive ones share a vertex, so the whole run lies
// on one side (a vertex above hi cannot be at or below lo), a and b with it;
// the one edge a -> b that the cut ring makes of the run lies on that side
// too, so it is dropped as well: it never straddles a point of the band, as
// none of the run did. Every kept edge keeps its two vertices' exact
// coordinates, so its crossing test is in_polygon's own, operation for
// operation; and the flag is the parity of the crossings, in any order. So
// for every point of the band the cut ring gives in_polygon's answer on the
// whole ring. A NaN end is never dropped: dropping it could join a run above
// to a run below into an edge that straddles.
//
// A ring of 3 or more vertices keeps no vertex in a band or at least three:
// a kept vertex inside (lo, hi], or of NaN height, keeps both its edges and so
// its two neighbours; otherwise every kept edge runs from above hi to at or
// below lo, and the ring, closed, crosses back by another such edge. So the
// cut ring is never two vertices (which would make the edge a -> b twice); a
// band that keeps none is all outside, as the kernel says for 0 vertices.
//
// The bands are bins of the heights, monotonic in y (so each band's heights
// lie strictly below the next band's); each edge is kept in one run of
// consecutive bands (those with hi >= its lower end and lo < its upper end),
// found by two binary searches, and so all bands' rings come from one pass
// over the edges: O(M log B) plus the vertices kept. Where the bands keep
// most of the ring anyway (a comb whose every edge spans the full height), or
// their rings would take more than a few times the ring's memory, or an
// allocation fails, it is one band: zonhit's own call on the whole ring.
//
// Memory is taken with malloc and checked (block.h).
#include "bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "../zonhit/points.h"
#include "binning.h"
#include "block.h"
#include "cells.h"

namespace zonmask {
namespace {

// Below these, cutting cannot pay: zonhit's own call.
constexpr int fewest_vertices = 48;
constexpr double fewest_points = 4096;
// The most bands, and the fewest points a band is given on average.
constexpr int most_bins = (1 << 16) - 1;  // a band's index fits 16 bits, with one left for "none"
constexpr double points_per_bin = 256;
// The points go a block at a time: this many at most (19 bytes each).
constexpr int block_points = 1 << 20;
// The cut rings together keep at most this many times the ring's vertices
// (and these more), or the bands are made fewer.
constexpr long long kept_factor = 8;
constexpr long long kept_slack = 1 << 16;
// The band count. A band's ring keeps about M / B vertices of the outline and
// the few edges that cross it; past M / 8 bands the crossing edges are most
// of the ring, and more bands only cost. Each band has a few hundred points
// at least, so that the kernel's passes stay full. Measured on coastlines
// (bench/bench_zonmask.m): at 1e7 points the best counts lay near M / 8 for
// M = 1e3 (128), 1e4 (256 to 4096, within a tenth) and 1e5 (8192 and more).
// The count only steers the speed, never an answer.
int bins_for(int count, double points) {
    if (count < fewest_vertices || points < fewest_points) return 1;
    const double b = std::min({count / 8.0, points / points_per_bin, double(most_bins)});
    return static_cast<int>(std::max(1.0, b));
}

struct plan {
    int bands = 0;
    binning bin;              // the heights' bins (binning.h: monotonic in y)
    block<int> band_of;       // each bin's band
    block<double> lo, hi;     // each band's own lowest and highest height
    block<int> start;         // band c holds start[c + 1] - start[c] heights
    block<long long> ring_at; // band c's ring: ring_n[c] x at rings[ring_at[c]], then as many y
    block<int> ring_n;
    block<double> rings;
    long long kept = 0;
    int most_kept = 0;
    int most_members = 0;     // the most heights of a band
    int members(int c) const { return start[static_cast<std::size_t>(c) + 1] - start[static_cast<std::size_t>(c)]; }
    std::size_t band(double y) const { return static_cast<std::size_t>(band_of[static_cast<std::size_t>(bin.of(y))]); }
    void clear() {
        band_of.take(0), lo.take(0), hi.take(0), start.take(0), ring_at.take(0), ring_n.take(0);
        rings.take(0);
        bands = most_kept = most_members = 0;
        bin = binning();
        kept = 0;
    }
};

enum class made { bands, too_much_memory, not_worth_it, no_memory };

// The two runs of bands a vertex is kept in: those of the edge into it and
// those of the edge out of it (a run is empty where first > last).
struct vertex_runs {
    int in_first, in_last, out_first, out_last;
};

// What making a plan needs for a while.
struct scratch {
    block<int> in_bin, filled;
    block<vertex_runs> runs;
    block<double> bin_lo, bin_hi;
    block<long long> delta;
    void clear() {
        in_bin.take(0), runs.take(0), filled.take(0), bin_lo.take(0), bin_hi.take(0), delta.take(0);
    }
};

// Step 1: the n heights h (NaN heights in none) counted into `bins` bins over
// their finite range, each bin with its own lowest and highest height.
bool count_heights(int n, const double* h, int bins, plan& p, scratch& s) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i = 0; i < n; ++i)
        if (std::isfinite(h[i])) lo = std::min(lo, h[i]), hi = std::max(hi, h[i]);
    binning& bin = p.bin;
    if (lo < hi) bin = binning::over(lo, hi, bins);
    const auto nbins = static_cast<std::size_t>(bin.count);
    if (!s.in_bin.take(nbins) || !p.band_of.take(nbins) || !s.bin_lo.take(nbins) || !s.bin_hi.take(nbins))
        return false;
    s.in_bin.fill(0), s.bin_lo.fill(HUGE_VAL), s.bin_hi.fill(-HUGE_VAL);
    for (int i = 0; i < n; ++i) {
        const double y = h[i];
        if (std::isnan(y)) continue;
        const auto b = static_cast<std::size_t>(bin.of(y));
        ++s.in_bin[b];
        s.bin_lo[b] = std::min(s.bin_lo[b], y);
        s.bin_hi[b] = std::max(s.bin_hi[b], y);
    }
    return true;
}

// Step 2: the bins that hold heights are the bands, in height order, each
// from its lowest height to its highest, with where its members start.
bool make_bands(plan& p, scratch& s) {
    const auto nbins = static_cast<std::size_t>(p.bin.count);
    int nb = 0;
    for (std::size_t b = 0; b < nbins; ++b) nb += s.in_bin[b] > 0;
    const auto bands = static_cast<std::size_t>(nb);
    if (!p.lo.take(bands) || !p.hi.take(bands) || !p.start.take(bands + 1) || !p.ring_at.take(bands) ||
        !p.ring_n.take(bands))
        return false;
    p.bands = nb;
    p.start[0] = 0;
    for (std::size_t b = 0, c = 0; b < nbins; ++b) {
        p.band_of[b] = static_cast<int>(c);
        if (s.in_bin[b] == 0) continue;
        p.lo[c] = s.bin_lo[b], p.hi[c] = s.bin_hi[b];
        p.start[c + 1] = p.start[c] + s.in_bin[b];
        p.most_members = std::max(p.most_members, s.in_bin[b]);
        ++c;
    }
    return true;
}

// The run of bands in which the edge from height a to height b is kept:
// those with hi >= its lower end and lo < its upper end; all bands for a NaN
// end.
void bands_of_edge(const plan& p, double a, double b, int& first, int& last) {
    if (std::isnan(a) || std::isnan(b)) {
        first = 0, last = p.bands - 1;
        return;
    }
    const double lower = std::min(a, b), upper = std::max(a, b);
    first = static_cast<int>(std::lower_bound(p.hi.data(), p.hi.data() + p.bands, lower) - p.hi.data());
    last = static_cast<int>(std::lower_bound(p.lo.data(), p.lo.data() + p.bands, upper) - p.lo.data()) - 1;
}

// Step 3: each vertex's two runs of bands (the edges at it), the ring
// closing from the last vertex to the first.
bool find_vertex_runs(int count, const double* vy, const plan& p, scratch& s) {
    if (!s.runs.take(static_cast<std::size_t>(count))) return false;
    int into_first = 0, into_last = 0;
    bands_of_edge(p, vy[count - 1], vy[0], into_first, into_last);
    for (int v = 0; v < count; ++v) {
        const int w = v + 1 == count ? 0 : v + 1;
        int out_first = 0, out_last = 0;
        bands_of_edge(p, vy[v], vy[w], out_first, out_last);
        s.runs[static_cast<std::size_t>(v)] = {into_first, into_last, out_first, out_last};
        into_first = out_first, into_last = out_last;
    }
    return true;
}

// Step 4: how many vertices each band's ring keeps, by differences over the
// runs (a vertex in both runs counted once), and where each ring starts.
bool size_rings(int count, plan& p, scratch& s) {
    const auto bands = static_cast<std::size_t>(p.bands);
    block<long long>& delta = s.delta;
    if (!delta.take(bands + 1)) return false;
    delta.fill(0);
    auto add = [&](int first, int last, long long by) {
        if (first > last) return;
        delta[static_cast<std::size_t>(first)] += by;
        delta[static_cast<std::size_t>(last) + 1] -= by;
    };
    for (std::size_t v = 0; v < static_cast<std::size_t>(count); ++v) {
        const vertex_runs& r = s.runs[v];
        add(r.in_first, r.in_last, 1);
        add(r.out_first, r.out_last, 1);
        add(std::max(r.in_first, r.out_first), std::min(r.in_last, r.out_last), -1);  // counted twice
    }
    long long running = 0, total = 0;
    for (std::size_t c = 0; c < bands; ++c) {
        running += delta[c];
        p.ring_n[c] = static_cast<int>(running);
        p.ring_at[c] = 2 * total;
        total += running;
        p.most_kept = std::max(p.most_kept, static_cast<int>(running));
    }
    p.kept = total;
    return true;
}

// Step 5: the rings, vertex by vertex in ring order, into each band that
// keeps it.
bool fill_rings(int count, const double* vx, const double* vy, plan& p, scratch& s) {
    if (!p.rings.take(2 * static_cast<std::size_t>(p.kept)) || !s.filled.take(static_cast<std::size_t>(p.bands)))
        return false;
    s.filled.fill(0);
    auto put = [&](int band, int v) {
        const auto c = static_cast<std::size_t>(band);
        const auto at = static_cast<std::size_t>(p.ring_at[c]), n_c = static_cast<std::size_t>(p.ring_n[c]);
        const auto k = static_cast<std::size_t>(s.filled[c]++);
        p.rings[at + k] = vx[v];
        p.rings[at + n_c + k] = vy[v];
    };
    for (int v = 0; v < count; ++v) {
        const vertex_runs& r = s.runs[static_cast<std::size_t>(v)];
        for (int c = r.in_first; c <= r.in_last; ++c) put(c, v);
        for (int c = r.out_first; c <= r.out_last; ++c)
            if (c < r.in_first || c > r.in_last) put(c, v);
    }
    return true;
}

// The bands of the n heights h (NaN heights in none) in `bins` bins, and their
// cut rings: the steps above, and the two tests of whether the cut is worth
// it between sizing the rings and filling them.
made make_plan_with(int count, const double* vx, const double* vy, int n, const double* h, int bins, bool forced,
                    plan& p, scratch& s) {
    p.clear();
    if (!count_heights(n, h, bins, p, s) || !make_bands(p, s) || !find_vertex_runs(count, vy, p, s) ||
        !size_rings(count, p, s))
        return made::no_memory;
    if (!forced && 2 * p.kept > static_cast<long long>(count) * p.bands) return made::not_worth_it;
    if (!forced && p.kept > kept_factor * count + kept_slack) return made::too_much_memory;
    if (!fill_rings(count, vx, vy, p, s)) return made::no_memory;
    return made::bands;
}

made make_plan(int count, const double* vx, const double* vy, int n, const double* h, int bins, bool forced,
               plan& p) {
    scratch s;
    const made m = make_plan_with(count, vx, vy, n, h, bins, forced, p, s);
    s.clear();
    return m;
}

// The plan of `bins` bins, or of fewer where the rings would take too much
// memory; false where it is one band. Bins given by the caller (`forced`, the
// tests) are taken as they are, whatever they cost.
bool plan_for(int count, const double* vertices, int n, const double* h, int bins, bool forced, plan& p) {
    for (; bins >= 2 && count >= 1; bins /= 4) {
        const made m = make_plan(count, vertices, vertices + count, n, h, bins, forced, p);
        if (m == made::bands) return true;
        if (m != made::too_much_memory) break;
    }
    p.clear();
    return false;
}

}  // namespace

cut_report describe(int count, const double* vertices, int k, const double* h) {
    plan p;
    if (!plan_for(count, vertices, k, h, bins_for(count, k), false, p)) return {1, 0, 0, k};
    const cut_report r{p.bands, p.kept, p.most_kept, p.most_members};
    p.clear();
    return r;
}

bool worth_cutting(int count, int k) { return bins_for(count, k) > 1; }

void points(int count, const double* vertices, int k, const double* px, const double* py, unsigned char* out,
            int bins) {
    const bool forced = bins > 0;
    // The grid of cells first (cells.cc), where it can be made: it tests each
    // point against the edges near it; the bands are for what it does not
    // take (a coordinate past 2^510 or infinite, or its memory not had).
    if (!forced && worth_cutting(count, k) && points_by_cells(count, vertices, k, px, py, out)) return;
    plan p;
    const bool cut = plan_for(count, vertices, k, py, forced ? bins : bins_for(count, k), forced, p);
    // The points a block at a time, each block's band by band, each band's
    // in their order: gathered in one pass over the block (reading it in
    // order, writing a stream a band, noting each point's band), tested band
    // by band, their flags scattered back in one more such pass. The plan is
    // of all the points' heights, so a band of a block holds heights within
    // the band's own lowest and highest, as the argument above has them.
    const int most = std::min(k, block_points);
    const auto room = static_cast<std::size_t>(cut ? most : 0);
    constexpr std::uint16_t none = 0xffff;  // a NaN height: in no band, outside
    block<double> bx(room), by(room);
    block<unsigned char> flags(room);
    block<int> next(static_cast<std::size_t>(p.bands)), first(static_cast<std::size_t>(p.bands) + 1);
    block<std::uint16_t> band_at(room);
    if (!cut || p.bands > most_bins || !bx.ok() || !by.ok() || !flags.ok() || !next.ok() || !first.ok() ||
        !band_at.ok()) {
        zonhit::points_on_this_cpu(count, vertices, k, px, py, out);
    } else {
        const auto bands = static_cast<std::size_t>(p.bands);
        for (int b0 = 0; b0 < k; b0 += most) {
            const int n = std::min(most, k - b0);
            const double* x = px + b0;
            const double* y = py + b0;
            first.fill(0);
            for (int i = 0; i < n; ++i) {
                const auto c = std::isnan(y[i]) ? none : static_cast<std::uint16_t>(p.band(y[i]));
                band_at[static_cast<std::size_t>(i)] = c;
                if (c != none) ++first[static_cast<std::size_t>(c) + 1];
            }
            for (std::size_t c = 0; c < bands; ++c) first[c + 1] += first[c], next[c] = first[c];
            for (int i = 0; i < n; ++i) {
                const std::uint16_t c = band_at[static_cast<std::size_t>(i)];
                if (c == none) continue;
                const auto t = static_cast<std::size_t>(next[c]++);
                bx[t] = x[i], by[t] = y[i];
            }
            for (std::size_t c = 0; c < bands; ++c) {
                const auto at = static_cast<std::size_t>(first[c]);
                const int members = first[c + 1] - first[c], n_c = p.ring_n[c];
                if (members == 0) continue;
                if (n_c == 0) {
                    for (std::size_t t = at; t < at + static_cast<std::size_t>(members); ++t) flags[t] = 0;
                    continue;
                }
                zonhit::points_on_this_cpu(n_c, p.rings.data() + p.ring_at[c], members, bx.data() + at,
                                           by.data() + at, flags.data() + at);
            }
            for (std::size_t c = 0; c < bands; ++c) next[c] = first[c];
            for (int i = 0; i < n; ++i) {
                const std::uint16_t c = band_at[static_cast<std::size_t>(i)];
                out[b0 + i] = c == none ? 0 : flags[static_cast<std::size_t>(next[c]++)];
            }
        }
    }
    p.clear(), bx.take(0), by.take(0), flags.take(0), next.take(0), first.take(0), band_at.take(0);
}

}  // namespace zonmask

ZON_KERNEL void in_polygon_bands(int count, const double* vertices, int k, const double* px, const double* py,
                                 unsigned char* out) {
    zonmask::points(count, vertices, k, px, py, out, 0);
}
