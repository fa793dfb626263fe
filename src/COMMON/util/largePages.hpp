#ifndef DRAVIK_COMMON_UTIL_LARGEPAGES_HPP
#define DRAVIK_COMMON_UTIL_LARGEPAGES_HPP

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace dravik {

// Asks the system to back a large array that is about to be written from
// front to back with large pages. The first write of every 4 kB page costs
// a page fault; for the tens of megabytes of a big result array those
// faults cost more than decoding the table. Only advice: nothing changes
// when the system does not follow it.
inline void adviseLargePages(const void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const std::uintptr_t large = std::uintptr_t(2) << 20;
    if (bytes < 4 * large) return;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t begin = (first + large - 1) & ~(large - 1);
    const std::uintptr_t end = (first + bytes) & ~(large - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace dravik

#endif
