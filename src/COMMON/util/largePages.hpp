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
// when the system does not follow it. Arrays under minBytes are left alone:
// for a few megabytes, zeroing whole large pages costs more than it saves.
inline void adviseLargePages(const void* p, std::size_t bytes,
                             std::size_t minBytes = std::size_t(8) << 20) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < minBytes) return;
    const std::uintptr_t page = 4096;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + bytes) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
    (void)minBytes;
#endif
}

} // namespace dravik

#endif
