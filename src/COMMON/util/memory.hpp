#ifndef DRAVIK_COMMON_UTIL_MEMORY_HPP
#define DRAVIK_COMMON_UTIL_MEMORY_HPP

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

namespace dravik {

// Process-wide account of raw heap blocks, to find blocks that are never
// released. Every allocation and release is announced on standard output with
// the caller's source file and line and the running total of recorded bytes;
// writeList reports the blocks that remain.
namespace memory {

class fake {
public:
    fake();
    ~fake() noexcept(false);
    bool active;
};

// Sum of the sizes recorded in ptrSizes.
extern std::uint32_t totalSize;
// One entry per block obtained and not yet released.
extern std::map<void*, std::uint32_t> ptrSizes;
// The label of each recorded block that was obtained with one.
extern std::map<void*, std::string> ptrClasses;
extern fake x;

// A new block of size bytes (content not initialised), or null for size 0.
// file and line name the caller and are only printed.
void* alloc(const char* file, int line, std::uint32_t size);
void* alloc(const char* file, int line, std::uint32_t size, const std::string& label);
void* allocN(const char* file, int line, std::uint32_t size);
void* allocN(const char* file, int line, std::uint32_t size, const std::string& label);

// Releases a block from any of the allocation functions; null is ignored. An
// address that is not recorded (never allocated here, or already released)
// is refused with an error, and nothing is released or changed.
void free(const char* file, int line, void* p);
void freeN(const char* file, int line, void* p);

// Writes the count of the remaining blocks and one line per block.
void writeList(std::ostream& os);

} // namespace memory
} // namespace dravik

#endif
