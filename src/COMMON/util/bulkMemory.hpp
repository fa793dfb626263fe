#ifndef DRAVIK_COMMON_UTIL_BULKMEMORY_HPP
#define DRAVIK_COMMON_UTIL_BULKMEMORY_HPP

#include <cstddef>
#include <new>

namespace dravik {
namespace common {

// The size of the pages of the system, read from it once.
std::size_t pageBytes() noexcept;

// Whether the big blocks below are asked for large pages. They are not,
// unless the environment of the process says PELOMARIX_LARGE_PAGES=1 when
// the first block is made (it is read once). Then, in a process that turned
// large pages off (the Ruby interpreter does as it starts), the library also
// asks the system to let the blocks that want them have them: a setting of
// the whole process, which the programs it starts inherit.
bool largePagesWanted() noexcept;

// Memory for the large arrays of a model (its entities, its cross tables),
// which are written whole right after they are made. Fresh memory costs a
// page fault at the first write of every page, and on some systems those
// faults cost more than reading the deck that fills it: the fresh pages of a
// block of at least bulkBytes are faulted in at once. Blocks come from the C
// allocator, or are mapped apart when large pages were asked for.
constexpr std::size_t bulkBytes = std::size_t(1) << 20;

// A block of the given size (not zero); std::bad_alloc when there is none.
void* allocateBulk(std::size_t bytes);
// Releases a block of allocateBulk, given with the size it was asked with.
void releaseBulk(void* p, std::size_t bytes) noexcept;

// Big blocks that grow, filled from front to back as records come (the
// arrays of tens of millions of result entries). They come from the C
// allocator, which maps the big ones apart and grows them in place or moves
// their pages without copying a byte, and reuses the memory a program freed;
// when large pages were asked for, they are mapped apart here, aligned for
// them. Their pages are not brought in here: the owner brings them in as it
// writes them (populateFreshPages), so that room reserved but never written
// costs nothing. All three throw std::bad_alloc without memory, the block
// left as it was; sizes are in bytes, not zero, and a block is given with the
// size it was last asked with.
void* allocateGrowable(std::size_t bytes);
// The block of newBytes (more than oldBytes) holding the bytes of p, which
// it replaces.
void* growGrowable(void* p, std::size_t oldBytes, std::size_t newBytes);
// The block of newBytes (fewer than oldBytes, at least bulkBytes) holding
// the first newBytes of p, which it replaces: shortened where it lies, the
// bytes behind given back. Cannot fail: without a shorter block, p is kept.
void* shrinkGrowable(void* p, std::size_t oldBytes, std::size_t newBytes) noexcept;
void releaseGrowable(void* p, std::size_t bytes) noexcept;

// The C allocator's malloc, realloc and free as the library calls them: every
// block of the library that does not come from operator new goes through
// these, so that a program can follow them (see bulkMemory.cpp). The first
// two throw std::bad_alloc without memory, the block left as it was.
void* heapBlock(std::size_t bytes);
void* heapGrow(void* p, std::size_t bytes);
void heapRelease(void* p) noexcept;

// The allocator of the standard containers that hold such arrays.
template <class T>
struct bulkAllocator {
    typedef T value_type;

    bulkAllocator() noexcept = default;
    template <class U>
    bulkAllocator(const bulkAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateBulk(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseBulk(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const bulkAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const bulkAllocator<U>&) const noexcept {
        return false;
    }
};

} // namespace common
} // namespace dravik

#endif
