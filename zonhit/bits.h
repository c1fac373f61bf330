// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Bit work of the batch test (pass_walk.h): the points of a pass are the bits of
// one 64-bit mask, and these turn vectors' comparison bits into such masks,
// find the vectors that hold a set bit, and write a mask out as flags.
#pragma once

#include <cstdint>
#include <cstring>

namespace zonhit {
namespace {

// Spreads the low 8 bits of b into 8 bytes of 0 or 1, bit l into byte l.
inline std::uint64_t spread8(std::uint64_t b) {
    const std::uint64_t y = ((b & 0xffu) * 0x0101010101010101ull) & 0x8040201008040201ull;
    return ((y + 0x7f7f7f7f7f7f7f7full) >> 7) & 0x0101010101010101ull;
}

// Writes n flags, bit l of bits to out[l], eight at a time.
inline void store_flags(std::uint64_t bits, int n, unsigned char* out) {
#pragma GCC unroll 8
    for (; n >= 8; n -= 8, out += 8, bits >>= 8) {
        const std::uint64_t bytes = spread8(bits);
        std::memcpy(out, &bytes, 8);
    }
    if (n > 0) {
        const std::uint64_t bytes = spread8(bits);
        std::memcpy(out, &bytes, static_cast<size_t>(n));
    }
}

// at_or_above<U> from one vector's bits, for levels whose masks are plain ints.
template <int U, class Reg, class Bits>
inline std::uint64_t gather_bits(const Reg* y, Reg c, Bits bits_of, int lanes) {
    std::uint64_t bits = 0;
#pragma GCC unroll 16
    for (int u = 0; u < U; ++u) bits |= static_cast<std::uint64_t>(bits_of(y[u], c)) << (u * lanes);
    return bits;
}

// The lowest bit of every group of L bits (one vector's lanes) that has a bit set.
template <int L>
inline std::uint64_t nonempty_groups(std::uint64_t m) {
#pragma GCC unroll 3
    for (int s = 1; s < L; s <<= 1) m |= m >> s;
    constexpr std::uint64_t lowest = L == 2 ? 0x5555555555555555ull
                                     : L == 4 ? 0x1111111111111111ull
                                              : 0x0101010101010101ull;
    return m & lowest;
}

}  // namespace
}  // namespace zonhit
