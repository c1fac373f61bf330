// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Arrays that end where they end: n elements in an allocation of exactly their
// size, so that a read or write one byte past them is caught.
//
// Under AddressSanitizer the array is its own heap block, with the sanitizer's
// poisoned zone right after it. Otherwise its last byte sits right before a
// page mapped with no access, so touching the byte after it ends the test with
// a fault, even on the real vector instructions, whose loads no sanitizer sees.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZON_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZON_TEST_UNDER_ASAN 1
#endif
#endif

// A private anonymous mapping (with `flags` besides) of at least `bytes`
// bytes, then one page with no access at `fence`: data that ends at the fence
// cannot be read or written past. base is null where it cannot be mapped.
struct fenced_mapping {
    void* base = nullptr;
    std::size_t length = 0;
    char* fence = nullptr;
    std::size_t usable() const { return static_cast<std::size_t>(fence - static_cast<char*>(base)); }
};
inline fenced_mapping map_fenced(std::size_t bytes, int protection, int flags = 0) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    fenced_mapping m;
    m.length = (bytes + page - 1) / page * page + page;
    void* base = mmap(nullptr, m.length, protection, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (base == MAP_FAILED) return {};
    m.base = base;
    m.fence = static_cast<char*>(base) + m.length - page;
    if (mprotect(m.fence, page, PROT_NONE) != 0) std::abort();
    return m;
}

template <class T>
class fenced {
  public:
    explicit fenced(const std::vector<T>& values) : fenced(values.data(), values.size()) {}
    fenced(const T* values, std::size_t n) : n_(n) {
#if ZON_TEST_UNDER_ASAN
        data_ = static_cast<T*>(std::malloc(n * sizeof(T) + (n == 0)));  // a block of n, even for 0
        if (data_ == nullptr) std::abort();
        base_ = data_;
#else
        const fenced_mapping m = map_fenced(n * sizeof(T), PROT_READ | PROT_WRITE);
        if (m.base == nullptr) std::abort();
        base_ = m.base;
        length_ = m.length;
        data_ = reinterpret_cast<T*>(m.fence - n * sizeof(T));
#endif
        if (n > 0) std::memcpy(static_cast<void*>(data_), values, n * sizeof(T));
    }
    explicit fenced(std::size_t n) : fenced(std::vector<T>(n).data(), n) {}
    ~fenced() {
#if ZON_TEST_UNDER_ASAN
        std::free(base_);
#else
        munmap(base_, length_);
#endif
    }
    fenced(const fenced&) = delete;
    fenced& operator=(const fenced&) = delete;

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return n_; }
    T operator[](std::size_t i) const { return data_[i]; }

  private:
    std::size_t n_;
    T* data_ = nullptr;
    void* base_ = nullptr;
    std::size_t length_ = 0;
};
