#ifndef PELOMARIX_BENCH_BENCHSUPPORT_HPP
#define PELOMARIX_BENCH_BENCHSUPPORT_HPP

// Heap accounting of the benchmark programs: the live bytes and their peak,
// through the global allocation functions, which this header replaces. Each
// benchmark program is one source file: include it there, once.

#include <malloc.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void* countedAlloc(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void countedFree(void* p) {
    if (p == nullptr) return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// Big blocks come from the heap rather than from fresh mappings, and freed
// memory stays with the process: every iteration then reuses the memory of
// the last one, as a long-running program does, instead of paying the page
// faults of new mappings (which cost far more in some sandboxes than the work
// measured, and hit arrays above the mapping threshold only).
const bool heapKept = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    return true;
}();
} // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

#endif
