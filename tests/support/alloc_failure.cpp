// The global allocation functions can be replaced only once in a program, and
// all test files of a directory form one program: this file is that single
// replacement, linked into every test program, and the tests that count or
// break allocations go through its interface. The replacements forward to the
// next definitions (the runtime's, or the sanitizer's, which must see every
// allocation and release to pair them), both for operator new and for
// operator delete, which are replaced only to count the blocks still held.
// The blocks the library takes from the C allocator itself are followed
// through the hook it offers for that (pelomarixHeapStep).

#include "support/alloc_failure.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

using allocFn = void* (*)(std::size_t);
using releaseFn = void (*)(void*);
using sizedReleaseFn = void (*)(void*, std::size_t);
using nothrowReleaseFn = void (*)(void*, const std::nothrow_t&);

std::atomic<long> count{0};
std::atomic<long> live{0};
std::atomic<long> failed{0};
// Allocations still allowed before the failing one; -1 when disarmed.
std::atomic<long> budget{-1};
// Every allocation fails once the budget is spent, not the next one alone.
std::atomic<bool> every{false};
// Set while forwarding: the runtime's operator new[] may allocate through
// operator new (and its operator delete[] release through operator delete),
// and that inner call is the same allocation.
thread_local bool forwarding = false;

template <class Fn>
Fn nextDefinition(const char* symbol) {
    void* f = dlsym(RTLD_NEXT, symbol);
    if (!f) {
        std::fprintf(stderr, "alloc_failure: no definition of %s to forward to\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Fn>(f);
}

struct Forwarding {
    Forwarding() { forwarding = true; }
    ~Forwarding() { forwarding = false; }
};

// Counts an allocation about to be made; false when the injection fails it.
bool mayAllocate() {
    ++count;
    long b = budget.load();
    for (;;) {
        if (b < 0) return true;
        if (b > 0) {
            if (budget.compare_exchange_weak(b, b - 1)) return true;
            continue;
        }
        if (!every.load() && !budget.compare_exchange_weak(b, -1)) continue;
        ++failed;
        return false;
    }
}

void* allocate(std::size_t n, allocFn next) {
    if (forwarding) return next(n);
    if (!mayAllocate()) throw std::bad_alloc();
    const Forwarding scope;
    void* const p = next(n);
    ++live;
    return p;
}

template <class Next, class... Args>
void release(void* p, Next next, Args... args) {
    if (forwarding) return next(p, args...);
    if (p != nullptr) --live;
    const Forwarding scope;
    next(p, args...);
}

allocFn plainNew() {
    static const allocFn next = nextDefinition<allocFn>("_Znwm");
    return next;
}

allocFn arrayNew() {
    static const allocFn next = nextDefinition<allocFn>("_Znam");
    return next;
}

} // namespace

void* operator new(std::size_t n) { return allocate(n, plainNew()); }

void* operator new[](std::size_t n) { return allocate(n, arrayNew()); }

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, plainNew());
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, arrayNew());
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept {
    static const releaseFn next = nextDefinition<releaseFn>("_ZdlPv");
    release(p, next);
}

void operator delete[](void* p) noexcept {
    static const releaseFn next = nextDefinition<releaseFn>("_ZdaPv");
    release(p, next);
}

void operator delete(void* p, std::size_t n) noexcept {
    static const sizedReleaseFn next = nextDefinition<sizedReleaseFn>("_ZdlPvm");
    release(p, next, n);
}

void operator delete[](void* p, std::size_t n) noexcept {
    static const sizedReleaseFn next = nextDefinition<sizedReleaseFn>("_ZdaPvm");
    release(p, next, n);
}

void operator delete(void* p, const std::nothrow_t& t) noexcept {
    static const nothrowReleaseFn next = nextDefinition<nothrowReleaseFn>("_ZdlPvRKSt9nothrow_t");
    release<nothrowReleaseFn, const std::nothrow_t&>(p, next, t);
}

void operator delete[](void* p, const std::nothrow_t& t) noexcept {
    static const nothrowReleaseFn next = nextDefinition<nothrowReleaseFn>("_ZdaPvRKSt9nothrow_t");
    release<nothrowReleaseFn, const std::nothrow_t&>(p, next, t);
}

// The library's own blocks of the C allocator: +1 before one is taken, 0
// before one grows, -1 after one is given back.
extern "C" bool pelomarixHeapStep(int change) {
    if (change < 0) {
        --live;
        return true;
    }
    if (!mayAllocate()) return false;
    if (change > 0) ++live;
    return true;
}

namespace testing_support {

long allocationCount() { return count.load(); }

bool allocationAllowed() { return mayAllocate(); }

long liveBlockCount() { return live.load(); }

long failedAllocationCount() { return failed.load(); }

void failAllocationAfter(long n) {
    every.store(false);
    budget.store(n);
}

void failAllocationsFrom(long n) {
    every.store(true);
    budget.store(n);
}

void stopFailingAllocations() {
    budget.store(-1);
    every.store(false);
}

} // namespace testing_support
