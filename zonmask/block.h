// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Working memory of zonmask's paths. It is taken with malloc and checked,
// never through a container that throws: the modules carry nothing of a C++
// runtime's unwinding (the MATLAB modules link it statically, and it would
// bind newer C library symbols).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zonmask {

// n values of T from malloc, or none where it failed (ok() false until the
// next take); freed by take(0) or another take. No destructor: with none to
// run on the way out, the code needs no unwinding, and so nothing of a C++
// runtime.
template <class T>
class block {
  public:
    block() = default;
    explicit block(std::size_t n) { take(n); }
    block(const block&) = delete;
    block& operator=(const block&) = delete;
    bool take(std::size_t n) {
        std::free(p_);
        const bool fits = n <= static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
        p_ = n == 0 || !fits ? nullptr : static_cast<T*>(std::malloc(n * sizeof(T)));
        n_ = p_ == nullptr ? 0 : n;
        failed_ = n != 0 && p_ == nullptr;
        return !failed_;
    }
    bool ok() const { return !failed_; }
    void fill(T v) {
        for (std::size_t i = 0; i < n_; ++i) p_[i] = v;
    }
    T& operator[](std::size_t i) { return p_[i]; }
    const T& operator[](std::size_t i) const { return p_[i]; }
    T* data() { return p_; }
    const T* data() const { return p_; }
    std::size_t size() const { return n_; }

  private:
    T* p_ = nullptr;
    std::size_t n_ = 0;
    bool failed_ = false;
};

}  // namespace zonmask
