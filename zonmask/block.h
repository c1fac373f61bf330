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
    // At least n values, keeping none of the present ones: a take only where
    // the present ones are fewer.
    bool fit(std::size_t n) { return n <= n_ && !failed_ ? true : take(n); }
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

// Values of T added one after another, the room doubled as it fills (with
// realloc, checked: once a growth fails, failed() stays true and nothing
// more is added until clear()). T is copied as bytes. No destructor, as block.
template <class T>
class pile {
  public:
    pile() = default;
    pile(const pile&) = delete;
    pile& operator=(const pile&) = delete;
    // Room for `more` values past the present ones.
    bool reserve(std::size_t more) {
        if (failed_) return false;
        if (more <= room_ - n_) return true;
        std::size_t want = room_ < 64 ? 64 : room_;
        while (want - n_ < more) {
            if (want > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T) / 2) return failed_ = true, false;
            want *= 2;
        }
        void* q = std::realloc(p_, want * sizeof(T));
        if (q == nullptr) return failed_ = true, false;
        p_ = static_cast<T*>(q), room_ = want;
        return true;
    }
    bool push(const T& v) {
        if (n_ == room_ && !reserve(1)) return false;
        p_[n_++] = v;
        return true;
    }
    // n more values, uninitialised; their first, or none where memory failed.
    T* extend(std::size_t n) {
        if (!reserve(n)) return nullptr;
        T* at = p_ + n_;
        n_ += n;
        return at;
    }
    void resize_down(std::size_t n) { n_ = n < n_ ? n : n_; }
    bool failed() const { return failed_; }
    T& operator[](std::size_t i) { return p_[i]; }
    const T& operator[](std::size_t i) const { return p_[i]; }
    T* data() { return p_; }
    const T* data() const { return p_; }
    std::size_t size() const { return n_; }
    void clear() {
        std::free(p_);
        p_ = nullptr, n_ = room_ = 0, failed_ = false;
    }

  private:
    T* p_ = nullptr;
    std::size_t n_ = 0, room_ = 0;
    bool failed_ = false;
};

}  // namespace zonmask
