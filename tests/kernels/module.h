// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Opens a built module with the dynamic loader and finds its exported kernel,
// as any other code calling the kernel on raw storage would.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

class Module {
  public:
    explicit Module(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) error_ = dlerror();
    }
    ~Module() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The exported symbol `name` as a function of type F, or null.
    template <class F>
    F* symbol(const char* name) const {
        return handle_ == nullptr ? nullptr : reinterpret_cast<F*>(dlsym(handle_, name));
    }
    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

  private:
    void* handle_;
    std::string error_;
};

// A fixture holding one module open for a whole suite, and its kernel of type F.
// Suites derive with the module's path and kernel name:
//   struct AreaKernel : KernelTest<AreaKernel, area_fn> { ... };
template <class Suite, class F>
struct KernelTest : ::testing::Test {
    static void SetUpTestSuite() { module() = new Module(Suite::path); }
    static void TearDownTestSuite() {
        delete module();
        module() = nullptr;
    }
    static Module*& module() {
        static Module* m = nullptr;
        return m;
    }
    void SetUp() override {
        ASSERT_TRUE(module()->loaded()) << module()->error();
        kernel = module()->template symbol<F>(Suite::kernel_name);
        ASSERT_NE(kernel, nullptr) << Suite::kernel_name << " is not exported";
    }
    F* kernel = nullptr;
};
