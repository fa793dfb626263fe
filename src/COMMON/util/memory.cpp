/*
 * Hands out heap blocks while keeping their sizes and optional labels in two maps keyed by
 * address, with a running byte total. The public allocation functions all go through obtain and
 * the freeing ones through release, which keep maps and total in step; writeList only reads them.
 * Each call that handles a block also prints a line to the library's output stream.
 */
#include "COMMON/util/memory.hpp"

#include <cstdlib>
#include <iostream>
#include <new>

#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace memory {

// Defined in this order so that they are built in this order and destroyed
// in the reverse one.
std::uint32_t totalSize = 0;
std::map<void*, std::uint32_t> ptrSizes;
std::map<void*, std::string> ptrClasses;
fake x;

fake::fake() try : active(true) {
    dravik::out().flush();
}
DRAVIK_TRACE("memory::fake::fake")

fake::~fake() noexcept(false) {
    try {
        active = false;
        dravik::out().flush();
    }
    DRAVIK_TRACE("memory::fake::~fake")
}

namespace {

// Obtains and records a block; with a null label none is recorded. Nothing
// stays recorded, and the block is released, if recording fails.
void* obtain(const char* prefix, const char* file, int line, std::uint32_t size,
             const std::string* label) {
    // A zero size leaves no record and no output, and release ignores the resulting null, so such
    // a pair stays balanced.
    if (size == 0) return nullptr;
    void* p = common::heapBlock(size);
    try {
        ptrSizes[p] = size;
        if (label) ptrClasses[p] = *label;
    } catch (...) {
        // Erasing an absent key does nothing, so this undo is right whichever of the two
        // insertions threw.
        ptrSizes.erase(p);
        ptrClasses.erase(p);
        common::heapRelease(p);
        throw;
    }
    // Added before printing, so the total shown includes this block: with 100 bytes recorded, a
    // request for 50 prints 50/150.
    totalSize += size;
    dravik::out() << prefix << file << ":" << line << " - size = " << size << "/" << totalSize
              << " (" << p << ")" << std::endl;
    dravik::out().flush();
    return p;
}

void release(const char* file, int line, void* p) {
    if (p == nullptr) return;
    auto s = ptrSizes.find(p);
    // This check precedes every change, so a refused address leaves maps and total untouched.
    if (s == ptrSizes.end())
        DRAVIK_RAISE("memory::free", "address not recorded by memory::alloc");
    auto c = ptrClasses.find(p);
    if (c != ptrClasses.end())
        dravik::out() << "FREE(" << c->second << "): ";
    else
        dravik::out() << "FREE: ";
    dravik::out() << file << ":" << line << " - size = " << s->second << "/" << totalSize << " ("
              << p << ")" << std::endl;
    // The label entry goes only after its text has been printed, since c refers into the map.
    if (c != ptrClasses.end()) ptrClasses.erase(c);
    dravik::out().flush();
    // The total printed above still includes this block: freeing 50 of 150 prints 50/150, then
    // leaves 100. The size must be read before its entry is erased.
    totalSize -= s->second;
    ptrSizes.erase(s);
    common::heapRelease(p);
}

} // namespace

void* alloc(const char* file, int line, std::uint32_t size) {
    try {
        return obtain("ALLOC: ", file, line, size, nullptr);
    }
    DRAVIK_TRACE("memory::alloc")
}

void* alloc(const char* file, int line, std::uint32_t size, const std::string& label) {
    try {
        return obtain("ALLOC: ", file, line, size, &label);
    }
    DRAVIK_TRACE("memory::alloc")
}

// Differs from alloc only in the printed prefix; the records are the same, so free and freeN
// accept blocks from either.
void* allocN(const char* file, int line, std::uint32_t size) {
    try {
        return obtain("ALLOC_N: ", file, line, size, nullptr);
    }
    DRAVIK_TRACE("memory::alloc")
}

void* allocN(const char* file, int line, std::uint32_t size, const std::string& label) {
    try {
        return obtain("ALLOC_N: ", file, line, size, &label);
    }
    DRAVIK_TRACE("memory::alloc")
}

void free(const char* file, int line, void* p) {
    try {
        release(file, line, p);
    }
    DRAVIK_TRACE("memory::free")
}

void freeN(const char* file, int line, void* p) {
    try {
        release(file, line, p);
    }
    DRAVIK_TRACE("memory::free")
}

void writeList(std::ostream& os) {
    try {
        os << "SIZE of remaining pointers = " << ptrSizes.size() << std::endl;
        // Blocks come out in the map's address order, not in the order of allocation, and each
        // line repeats the same total.
        for (const auto& e : ptrSizes) {
            auto c = ptrClasses.find(e.first);
            if (c != ptrClasses.end())
                os << "REMAINS(" << c->second << "): ";
            else
                os << "REMAINS: ";
            os << e.first << " " << e.second << "/" << totalSize << std::endl;
        }
        os.flush();
    }
    DRAVIK_TRACE("memory::free")
}

} // namespace memory
} // namespace dravik
