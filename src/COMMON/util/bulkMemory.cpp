#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/largePages.hpp"
#include "COMMON/util/madeAtLoad.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/prctl.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

// Programs that account for their memory (the benchmarks) may define this
// to hear of the bytes that the blocks mapped apart take and give back,
// which the C allocator does not see: the bytes asked for, as the C
// allocator's own accounting counts the blocks it gives.
extern "C" __attribute__((weak)) void pelomarixMappedBytes(long long delta);

// Programs that test how the library meets a lack of memory (its tests) may
// define this to follow the blocks the library takes from the C allocator as
// they follow those of operator new: it is told +1 before a block is taken,
// 0 before one grows and -1 after one is given back, and its answer false to
// the first two makes the step fail as if the allocator had no memory.
extern "C" __attribute__((weak)) bool pelomarixHeapStep(int change);

namespace dravik {
namespace common {

std::size_t pageBytes() noexcept {
    static const std::size_t bytes = [] {
#if defined(_SC_PAGESIZE)
        const long b = ::sysconf(_SC_PAGESIZE);
        if (b > 0) return static_cast<std::size_t>(b);
#endif
        return std::size_t(4096);
    }();
    return bytes;
}
const madeAtLoad pageBytesMade{pageBytes};

// Read when the first big block is made, not while the library loads (the
// program may set the variable after loading it), and kept in an atomic that
// no one waits on rather than in a function-local static, whose making a
// fork could catch half done. Threads that ask at once for the first time
// each read the variable; the first answer stored holds.
bool largePagesWanted() noexcept {
    static std::atomic<int> wanted{-1};
    int known = wanted.load(std::memory_order_acquire);
    if (known < 0) {
        const char* const v = std::getenv("PELOMARIX_LARGE_PAGES");
        const int read = v != nullptr && std::strcmp(v, "1") == 0 ? 1 : 0;
        if (wanted.compare_exchange_strong(known, read, std::memory_order_acq_rel)) known = read;
    }
    return known == 1;
}

void* heapBlock(std::size_t bytes) {
    if (pelomarixHeapStep != nullptr && !pelomarixHeapStep(1)) throw std::bad_alloc();
    void* const p = std::malloc(bytes);
    if (p == nullptr) {
        if (pelomarixHeapStep != nullptr) pelomarixHeapStep(-1);
        throw std::bad_alloc();
    }
    return p;
}

void* heapGrow(void* p, std::size_t bytes) {
    if (pelomarixHeapStep != nullptr && !pelomarixHeapStep(0)) throw std::bad_alloc();
    void* const q = std::realloc(p, bytes);
    if (q == nullptr) throw std::bad_alloc();
    return q;
}

void heapRelease(void* p) noexcept {
    if (p == nullptr) return;
    std::free(p);
    if (pelomarixHeapStep != nullptr) pelomarixHeapStep(-1);
}

namespace {

#if defined(__linux__)

constexpr std::size_t largePageBytes = std::size_t(2) << 20;

// The size of the mapping of a block: whole pages.
inline std::size_t mappedBytes(std::size_t bytes) {
    const std::size_t page = pageBytes();
    return (bytes + page - 1) & ~(page - 1);
}

// A process may have turned large pages off for its whole memory (the Ruby
// interpreter does as it starts). Since Linux 6.18 it may keep them off
// but for the mappings that ask for them: when large pages were asked for,
// that is what the process gets here, once, so that the blocks advised below
// are served with large pages while the rest of its memory stays as it
// wanted. Where large pages are allowed, or the system knows no such
// exception, nothing changes.
bool allowAdvisedLargePages() {
#if defined(PR_GET_THP_DISABLE) && defined(PR_SET_THP_DISABLE)
    constexpr unsigned long exceptAdvised = 1UL << 1; // PR_THP_DISABLE_EXCEPT_ADVISED
    if (::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1)
        return ::prctl(PR_SET_THP_DISABLE, 1, exceptAdvised, 0, 0) == 0;
#endif
    return false;
}

// Asks for large pages over the whole mapping [p, p + size), when they were
// asked for: advice over a part of it would split the mapping, which could
// then no longer be grown in place or moved at once. By default the blocks
// keep small pages: large ones make the time of a read depend on what ran
// before it (fresh large pages are dear to clear), and they tend to hold
// more memory than written.
void adviseWhole(void* p, std::size_t size) {
#if defined(MADV_HUGEPAGE)
    if (size < largePageBytes || !largePagesWanted()) return;
    // Once, by the first thread to advise a block (the others do not wait
    // for it: the advice holds whenever the process allows it).
    static std::atomic<bool> asked{false};
    if (!asked.exchange(true, std::memory_order_relaxed)) (void)allowAdvisedLargePages();
    ::madvise(p, size, MADV_HUGEPAGE);
#else
    (void)p;
    (void)size;
#endif
}

// A mapping of the size, aligned on a large page when large pages are asked
// for and it holds one, so that all of it can be backed by them.
void* mapAligned(std::size_t size) {
    const std::size_t page = pageBytes();
    const std::size_t align =
        size >= largePageBytes && largePagesWanted() ? largePageBytes : page;
    const std::size_t total = size + align - page;
    void* const m = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t begin = (first + align - 1) & ~(align - 1);
    if (begin > first) ::munmap(m, begin - first);
    const std::uintptr_t tail = first + total - (begin + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(begin + size), tail);
    return reinterpret_cast<void*>(begin);
}

constexpr int populateWrite = 23; // MADV_POPULATE_WRITE, since Linux 5.14

inline void tellMapped(long long delta) {
    if (pelomarixMappedBytes != nullptr) pelomarixMappedBytes(delta);
}

#endif

} // namespace

void* allocateBulk(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= bulkBytes && largePagesWanted()) {
        const std::size_t size = mappedBytes(bytes);
        void* const p = mapAligned(size);
        if (p == nullptr) throw std::bad_alloc();
        // Both only advice: the block works the same when the system
        // declines them (no large pages, a kernel without bulk faulting).
        adviseWhole(p, size);
        ::madvise(p, size, populateWrite);
        tellMapped(static_cast<long long>(size));
        return p;
    }
#endif
    void* const p = heapBlock(bytes);
    if (bytes >= bulkBytes) populateFreshPages(p, bytes);
    return p;
}

void releaseBulk(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
#if defined(__linux__)
    if (bytes >= bulkBytes && largePagesWanted()) {
        ::munmap(p, mappedBytes(bytes));
        tellMapped(-static_cast<long long>(mappedBytes(bytes)));
        return;
    }
#endif
    heapRelease(p);
}

// Without large pages the blocks come from the C allocator: it maps the big
// ones apart and grows them in place or moves their pages without copying
// (realloc), and in a program that keeps its freed memory (a long session
// that reads one file after another) a new block reuses the pages of the
// last instead of faulting fresh ones in.
void* allocateGrowable(std::size_t bytes) {
#if defined(__linux__)
    if (largePagesWanted()) {
        const std::size_t size = mappedBytes(bytes);
        void* const p = mapAligned(size);
        if (p == nullptr) throw std::bad_alloc();
        tellMapped(static_cast<long long>(size));
        adviseWhole(p, size);
        return p;
    }
#endif
    return heapBlock(bytes);
}

void* growGrowable(void* p, std::size_t oldBytes, std::size_t newBytes) {
#if defined(__linux__)
    if (largePagesWanted()) {
        const std::size_t oldSize = mappedBytes(oldBytes);
        const std::size_t newSize = mappedBytes(newBytes);
        if (newSize <= oldSize) {
            // The mapping already holds the new size; only its record changes.
            tellMapped(static_cast<long long>(newSize) - static_cast<long long>(oldSize));
            return p;
        }
        void* grown = p;
        // In place when the addresses behind the block are free.
        if (::mremap(p, oldSize, newSize, 0) == MAP_FAILED) {
            // Else its pages move to a place aligned as a new block would be, so
            // that large pages move whole; the place is taken by a mapping first,
            // which the move replaces.
            void* const to = mapAligned(newSize);
            if (to == nullptr) throw std::bad_alloc();
            grown = ::mremap(p, oldSize, newSize, MREMAP_MAYMOVE | MREMAP_FIXED, to);
            if (grown == MAP_FAILED) {
                ::munmap(to, newSize);
                throw std::bad_alloc();
            }
        }
        tellMapped(static_cast<long long>(newSize - oldSize));
        // A block that was below a large page may now hold some.
        adviseWhole(grown, newSize);
        return grown;
    }
#endif
    (void)oldBytes;
    return heapGrow(p, newBytes);
}

void* shrinkGrowable(void* p, std::size_t oldBytes, std::size_t newBytes) noexcept {
#if defined(__linux__)
    if (largePagesWanted()) {
        const std::size_t oldSize = mappedBytes(oldBytes);
        const std::size_t newSize = mappedBytes(newBytes);
        if (newSize < oldSize) {
            ::munmap(static_cast<char*>(p) + newSize, oldSize - newSize);
            tellMapped(static_cast<long long>(newSize) - static_cast<long long>(oldSize));
        }
        return p;
    }
#endif
    (void)oldBytes;
    void* const q = std::realloc(p, newBytes);
    return q != nullptr ? q : p;
}

void releaseGrowable(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
#if defined(__linux__)
    if (largePagesWanted()) {
        const std::size_t size = mappedBytes(bytes);
        tellMapped(-static_cast<long long>(size));
        ::munmap(p, size);
        return;
    }
#endif
    (void)bytes;
    heapRelease(p);
}

} // namespace common
} // namespace dravik
