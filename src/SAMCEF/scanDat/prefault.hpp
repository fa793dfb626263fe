#ifndef DRAVIK_SAMCEF_SCANDAT_PREFAULT_HPP
#define DRAVIK_SAMCEF_SCANDAT_PREFAULT_HPP

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "COMMON/util/bulkMemory.hpp"

namespace dravik {
namespace samcef {

// Asks the system to give the pages of fresh memory that is about to be
// written whole all at once, instead of one page fault per page at its first
// write: a deck of a million elements writes some hundred megabytes, and
// where a page fault is dear (virtual machines) its faults cost more than
// reading the deck. Pages already there are left as they are; nothing
// changes where the system does not know the request.
inline void prefaultForWrite(void* p, std::size_t bytes) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
    const int populateWrite = 23;
#else
    const int populateWrite = MADV_POPULATE_WRITE;
#endif
    const std::uintptr_t page = common::pageBytes();
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + bytes) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, populateWrite);
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace samcef
} // namespace dravik

#endif
