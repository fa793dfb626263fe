#ifndef PELOMARIX_BENCH_BENCHSUPPORT_HPP
#define PELOMARIX_BENCH_BENCHSUPPORT_HPP

// Heap accounting of the benchmark programs: the live bytes and their peak.
// The C allocation functions are replaced (forwarding to the C library's own),
// so that everything is counted once, whether it comes through operator new
// or straight from malloc and realloc. Each benchmark program is one source
// file: include it there, once.

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};
// Blocks handed out (malloc, calloc, memalign, and realloc when it moves or
// makes a block).
std::atomic<long long> allocations{0};

inline void counted(long long delta) {
    const long long now = liveBytes += delta;
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

inline long long usable(void* p) {
    return p == nullptr ? 0 : static_cast<long long>(malloc_usable_size(p));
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

extern "C" {
// The big arrays of the library live in mappings of their own, which it
// reports here.
void pelomarixMappedBytes(long long delta) { counted(delta); }

// Under the address sanitizer the C allocation functions are its own, and
// the dynamic loader calls them before the sanitizer is ready: replacing them
// would crash the program at start. Such a build counts the library's mapped
// blocks only (the benchmark figures are taken from the plain build).
#ifndef __SANITIZE_ADDRESS__
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    void* p = __libc_malloc(n);
    ++allocations;
    counted(usable(p));
    return p;
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    void* p = __libc_calloc(n, size);
    ++allocations;
    counted(usable(p));
    return p;
}
void* realloc(void* old, std::size_t n) noexcept {
    const long long before = usable(old);
    void* p = __libc_realloc(old, n);
    if (p != nullptr && p != old) ++allocations;
    // A failed realloc keeps the old block; a size of 0 may free it.
    if (p != nullptr || n == 0) counted(usable(p) - before);
    return p;
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    void* p = __libc_memalign(alignment, n);
    ++allocations;
    counted(usable(p));
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept { return memalign(alignment, n); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    void* p = memalign(alignment, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    counted(-usable(p));
    __libc_free(p);
}
#endif
}

#endif
