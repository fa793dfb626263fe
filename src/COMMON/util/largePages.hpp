#ifndef DRAVIK_COMMON_UTIL_LARGEPAGES_HPP
#define DRAVIK_COMMON_UTIL_LARGEPAGES_HPP

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "COMMON/util/bulkMemory.hpp"

namespace dravik {

// Asks the system to back a large block that is about to be written from
// front to back with large pages, when large pages were asked for
// (common::largePagesWanted); else nothing is done. The first write of every
// small page costs a page fault; for the tens of megabytes of a big block
// those faults cost more than filling it. Only advice: nothing changes when
// the system does not follow it. Blocks under minBytes are left alone: for a
// few megabytes, zeroing whole large pages costs more than it saves.
//
// For blocks of a fixed size only: the advice splits the mapping around the
// block, and a mapping in several parts can no longer be extended in place,
// so that realloc would copy a block that grows.
inline void adviseLargePages(const void* p, std::size_t bytes,
                             std::size_t minBytes = std::size_t(8) << 20) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < minBytes || !common::largePagesWanted()) return;
    const std::uintptr_t page = common::pageBytes();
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

// Brings in, all at once, the pages of [p, p + bytes) that the process does
// not hold yet, as writing them would, for a block about to be written. The
// first write of a fresh page otherwise costs a fault of its own; pages
// brought in together cost a fraction of that. Pages already held (a block
// reused from the heap) are left as they are: a look at which pages are
// held costs far less than asking for them again. Only the whole pages
// inside the range are concerned, and nothing changes where the system
// cannot do it.
inline void populateFreshPages(void* p, std::size_t bytes) {
#if defined(__linux__)
    // The request exists since Linux 5.14; older systems refuse it.
    constexpr int populateWrite = 23; // MADV_POPULATE_WRITE
    const std::uintptr_t page = common::pageBytes();
    constexpr std::size_t pagesPerLook = 512;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t begin = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + bytes) & ~(page - 1);
    unsigned char held[pagesPerLook];
    while (begin < end) {
        const std::size_t n =
            (end - begin) / page < pagesPerLook ? (end - begin) / page : pagesPerLook;
        void* chunk = reinterpret_cast<void*>(begin);
        if (::mincore(chunk, n * page, held) != 0) return;
        std::size_t fresh = 0;
        while (fresh < n && (held[fresh] & 1)) ++fresh;
        if (fresh < n &&
            ::madvise(reinterpret_cast<void*>(begin + fresh * page), (n - fresh) * page,
                      populateWrite) != 0)
            return;
        begin += n * page;
    }
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace dravik

#endif
