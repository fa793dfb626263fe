// The C allocator is defined here once more, in the sweep's program: the
// program's definitions come first in the search of every shared object (the
// library, the C and C++ runtimes, the sanitizer runtime), so each call
// lands here and is forwarded to the next definition, the sanitizer's, which
// must see every block to pair it with its release. Only the program that
// links this file is changed; it exports these symbols (CMakeLists.txt).
// While resolving the next definitions, the few blocks the dynamic loader
// asks for come from a buffer of this file. The file is not instrumented by
// the sanitizer: the sanitizer's runtime allocates here while it starts,
// before it could check an access.

#include <dlfcn.h>
#include <errno.h>

#include <cstddef>
#include <cstring>

#include "support/alloc_failure.hpp"

namespace {

using mallocFn = void* (*)(std::size_t);
using callocFn = void* (*)(std::size_t, std::size_t);
using reallocFn = void* (*)(void*, std::size_t);
using freeFn = void (*)(void*);
using posixMemalignFn = int (*)(void**, std::size_t, std::size_t);
using alignedFn = void* (*)(std::size_t, std::size_t);

struct next {
    mallocFn malloc = nullptr;
    callocFn calloc = nullptr;
    reallocFn realloc = nullptr;
    freeFn free = nullptr;
    posixMemalignFn posixMemalign = nullptr;
    alignedFn alignedAlloc = nullptr;
    alignedFn memalign = nullptr;
};
// Plain variables read with the compiler's builtins: an inline function of
// the standard library (std::atomic) may be linked in its copy of an
// instrumented file.
next definitions;
bool resolving = false;
bool counted = false;

alignas(16) char early[1 << 14];
std::size_t earlyUsed = 0;

bool isEarly(const void* p) {
    return static_cast<const char*>(p) >= early && static_cast<const char*>(p) < early + sizeof early;
}

void* earlyBlock(std::size_t n) {
    const std::size_t size = (n + 15) & ~std::size_t(15);
    const std::size_t at = __atomic_fetch_add(&earlyUsed, size, __ATOMIC_SEQ_CST);
    if (at + size > sizeof early) return nullptr;
    return early + at;
}

const next& resolved() {
    if (definitions.free == nullptr) {
        __atomic_store_n(&resolving, true, __ATOMIC_SEQ_CST);
        next n;
        n.malloc = reinterpret_cast<mallocFn>(dlsym(RTLD_NEXT, "malloc"));
        n.calloc = reinterpret_cast<callocFn>(dlsym(RTLD_NEXT, "calloc"));
        n.realloc = reinterpret_cast<reallocFn>(dlsym(RTLD_NEXT, "realloc"));
        n.posixMemalign = reinterpret_cast<posixMemalignFn>(dlsym(RTLD_NEXT, "posix_memalign"));
        n.alignedAlloc = reinterpret_cast<alignedFn>(dlsym(RTLD_NEXT, "aligned_alloc"));
        n.memalign = reinterpret_cast<alignedFn>(dlsym(RTLD_NEXT, "memalign"));
        n.free = reinterpret_cast<freeFn>(dlsym(RTLD_NEXT, "free"));
        definitions = n;
        __atomic_store_n(&resolving, false, __ATOMIC_SEQ_CST);
    }
    return definitions;
}

// Whether a block may be taken; counted while asked.
bool mayTake() { return !__atomic_load_n(&counted, __ATOMIC_RELAXED) || testing_support::allocationAllowed(); }

// The block that take gives, or none with ENOMEM, as the C allocator fails.
template <class Take>
void* orNoMemory(Take take) {
    if (mayTake()) return take();
    errno = ENOMEM;
    return nullptr;
}

} // namespace

namespace sweep {
// Declared in cAllocator.hpp, which brings the whole sweep with it.
void countCAllocations(bool c);
void countCAllocations(bool c) {
    resolved();
    __atomic_store_n(&counted, c, __ATOMIC_SEQ_CST);
}
} // namespace sweep

extern "C" {

void* malloc(std::size_t n) {
    if (__atomic_load_n(&resolving, __ATOMIC_SEQ_CST)) return earlyBlock(n);
    const next& d = resolved();
    return orNoMemory([&] { return d.malloc(n); });
}

void* calloc(std::size_t count, std::size_t size) {
    if (__atomic_load_n(&resolving, __ATOMIC_SEQ_CST)) {
        // The buffer is zero and never reused.
        return earlyBlock(count * size);
    }
    const next& d = resolved();
    return orNoMemory([&] { return d.calloc(count, size); });
}

void* realloc(void* p, std::size_t n) {
    const next& d = resolved();
    if (isEarly(p)) {
        void* q = malloc(n);
        const std::size_t held = static_cast<std::size_t>(early + sizeof early - static_cast<char*>(p));
        if (q != nullptr) std::memcpy(q, p, n < held ? n : held);
        return q;
    }
    return orNoMemory([&] { return d.realloc(p, n); });
}

void free(void* p) {
    if (p == nullptr || isEarly(p)) return;
    resolved().free(p);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    const next& d = resolved();
    if (!mayTake()) return ENOMEM;
    return d.posixMemalign(out, alignment, n);
}

void* aligned_alloc(std::size_t alignment, std::size_t n) {
    const next& d = resolved();
    return orNoMemory([&] { return d.alignedAlloc(alignment, n); });
}

void* memalign(std::size_t alignment, std::size_t n) {
    const next& d = resolved();
    return orNoMemory([&] { return d.memalign(alignment, n); });
}

} // extern "C"
