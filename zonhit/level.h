// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// What a vector level's source (points_<name>.cc) includes first, and the
// target region it opens and closes itself:
//
//   ZONHIT_LEVEL_BEGIN(name, "feature", ...)
//   ... the level's struct of operations and its entry points_<name> ...
//   ZONHIT_LEVEL_END
//
// names the level's instructions once, as the compilers name them in their
// target options ("avx2", "avx512f", ...; up to six). It defines
// zonhit::ZONHIT_LEVEL::cpu_runs_<name>(), whether this CPU has every one of
// them, compiled for the baseline as the rest of the module is; then every
// function defined up to ZONHIT_LEVEL_END is compiled for those instructions
// (#pragma GCC target, or clang's attribute push), and is entered only after
// the CPU was seen to have them (points.cc). So every file of the build is
// compiled with the same flags, and a level is its file and its row in
// levels.h.
//
// The region holds the level's own code alone: the standard headers and the
// module's declarations are included here, before it, so that no function of
// theirs is compiled for the level; the build checks that a level's object
// defines nothing but its entry and its CPU check
// (tests/check_level_objects.cmake).
//
// ZONHIT_LEVEL names the namespace of the entry and the check: zonhit::native,
// unless a copy of the level sets another (the benchmark's). The tests compile
// the levels a second time for the baseline, on stand-ins of the intrinsics:
// they find their own <immintrin.h> first and define ZONHIT_LEVEL_BEGIN and
// ZONHIT_LEVEL_END themselves, as no region and no check (tests/standins/).
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "in_polygon.h"
#include "points.h"

#ifndef ZONHIT_LEVEL
#define ZONHIT_LEVEL native
#endif

#define ZONHIT_PRAGMA(text) _Pragma(#text)
// The features, one string each, as one comma-separated string (clang's
// target attribute takes one), and as a conjunction of CPU checks.
#define ZONHIT_EACH(f, j, ...) ZONHIT_EACH_N(__VA_ARGS__, 6, 5, 4, 3, 2, 1)(f, j, __VA_ARGS__)
#define ZONHIT_EACH_N(a, b, c, d, e, g, n, ...) ZONHIT_EACH_##n
#define ZONHIT_EACH_1(f, j, a) f(a)
#define ZONHIT_EACH_2(f, j, a, ...) f(a) j ZONHIT_EACH_1(f, j, __VA_ARGS__)
#define ZONHIT_EACH_3(f, j, a, ...) f(a) j ZONHIT_EACH_2(f, j, __VA_ARGS__)
#define ZONHIT_EACH_4(f, j, a, ...) f(a) j ZONHIT_EACH_3(f, j, __VA_ARGS__)
#define ZONHIT_EACH_5(f, j, a, ...) f(a) j ZONHIT_EACH_4(f, j, __VA_ARGS__)
#define ZONHIT_EACH_6(f, j, a, ...) f(a) j ZONHIT_EACH_5(f, j, __VA_ARGS__)
#define ZONHIT_AS_IS(feature) feature
#define ZONHIT_CPU_HAS(feature) __builtin_cpu_supports(feature)

#if defined(__clang__)
#define ZONHIT_TARGET_PUSH(...) \
    ZONHIT_PRAGMA(clang attribute push(__attribute__((target(ZONHIT_EACH(ZONHIT_AS_IS, ",", __VA_ARGS__)))), apply_to = function))
#define ZONHIT_TARGET_POP ZONHIT_PRAGMA(clang attribute pop)
#else
#define ZONHIT_TARGET_PUSH(...) ZONHIT_PRAGMA(GCC push_options) ZONHIT_PRAGMA(GCC target(__VA_ARGS__))
#define ZONHIT_TARGET_POP ZONHIT_PRAGMA(GCC pop_options)
#endif

#ifndef ZONHIT_LEVEL_BEGIN
#define ZONHIT_LEVEL_BEGIN(name, ...)                                                      \
    namespace zonhit::ZONHIT_LEVEL {                                                       \
    bool cpu_runs_##name() { return ZONHIT_EACH(ZONHIT_CPU_HAS, &&, __VA_ARGS__); }        \
    }                                                                                      \
    ZONHIT_TARGET_PUSH(__VA_ARGS__)
#endif
#ifndef ZONHIT_LEVEL_END
#define ZONHIT_LEVEL_END ZONHIT_TARGET_POP
#endif
