// The global allocation functions can be replaced only once in a program, and
// all test files of a directory form one program: this file is that single
// replacement, linked into every test program, and the tests that count or
// break allocations go through its interface. The replacements forward to the
// next definitions (the runtime's, or the sanitizer's, which must see every
// allocation to pair it with its operator delete, left unreplaced).

#include "support/alloc_failure.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

using allocFn = void* (*)(std::size_t);

std::atomic<long> count{0};
// Allocations still allowed before the failing one; -1 when disarmed.
std::atomic<long> budget{-1};
// Set while forwarding: the runtime's operator new[] may allocate through
// operator new, and that inner call is the same allocation.
thread_local bool forwarding = false;

allocFn nextDefinition(const char* symbol) {
    void* f = dlsym(RTLD_NEXT, symbol);
    if (!f) {
        std::fprintf(stderr, "alloc_failure: no definition of %s to forward to\n", symbol);
        std::abort();
    }
    return reinterpret_cast<allocFn>(f);
}

void* allocate(std::size_t n, allocFn next) {
    if (forwarding) return next(n);
    ++count;
    long b = budget.load();
    while (b >= 0 && !budget.compare_exchange_weak(b, b - 1)) {
    }
    if (b == 0) throw std::bad_alloc();  // the budget went to -1: disarmed
    struct Forwarding {
        Forwarding() { forwarding = true; }
        ~Forwarding() { forwarding = false; }
    } scope;
    return next(n);
}

} // namespace

void* operator new(std::size_t n) {
    static const allocFn next = nextDefinition("_Znwm");
    return allocate(n, next);
}

void* operator new[](std::size_t n) {
    static const allocFn next = nextDefinition("_Znam");
    return allocate(n, next);
}

namespace testing_support {

long allocationCount() { return count.load(); }

void failAllocationAfter(long n) { budget.store(n); }

void stopFailingAllocations() { budget.store(-1); }

} // namespace testing_support
