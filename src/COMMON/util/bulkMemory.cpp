#include "COMMON/util/bulkMemory.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace dravik {
namespace common {

namespace {

#if defined(__linux__)

constexpr std::size_t pageBytes = 4096;
constexpr std::size_t largePageBytes = std::size_t(2) << 20;

// The size of the mapping of a block: whole pages.
inline std::size_t mappedBytes(std::size_t bytes) {
    return (bytes + pageBytes - 1) & ~(pageBytes - 1);
}

// A mapping of the size, aligned on a large page when it holds one, so that
// all of it can be backed by large pages.
void* mapAligned(std::size_t size) {
    const std::size_t align = size >= largePageBytes ? largePageBytes : pageBytes;
    const std::size_t total = size + align - pageBytes;
    void* const m = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t begin = (first + align - 1) & ~(align - 1);
    if (begin > first) ::munmap(m, begin - first);
    const std::uintptr_t tail = first + total - (begin + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(begin + size), tail);
    return reinterpret_cast<void*>(begin);
}

#endif

} // namespace

void* allocateBulk(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= bulkBytes) {
        const std::size_t size = mappedBytes(bytes);
        void* const p = mapAligned(size);
        if (p == nullptr) throw std::bad_alloc();
        // Both only advice: the block works the same when the system
        // declines them (no large pages, a kernel without bulk faulting).
#if defined(MADV_HUGEPAGE)
        if (size >= largePageBytes) ::madvise(p, size, MADV_HUGEPAGE);
#endif
#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif
        ::madvise(p, size, MADV_POPULATE_WRITE);
        return p;
    }
#endif
    return ::operator new(bytes);
}

void releaseBulk(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
#if defined(__linux__)
    if (bytes >= bulkBytes) {
        ::munmap(p, mappedBytes(bytes));
        return;
    }
#endif
    ::operator delete(p);
}

} // namespace common
} // namespace dravik
