#ifndef DRAVIK_COMMON_UTIL_RECORDARRAY_HPP
#define DRAVIK_COMMON_UTIL_RECORDARRAY_HPP

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/largePages.hpp"

namespace dravik {

// The block of a column of records of one size, the size chosen at run time
// by the owner (the entries of a result are as long as its values need).
// The block holds bytes and no count: the owner keeps the count of the
// records it holds and gives it to the members that must keep them. Records
// are relocated as plain bytes, so they must hold no pointer into
// themselves. When the block grows, it is moved at once, not record by
// record.
//
// Blocks of a megabyte or more live in mappings of their own
// (common::allocateGrowable), extended in place or moved without copying a
// byte: for the tens of millions of records of big results,
// growing then costs next to nothing. Smaller ones come from operator new
// like every other allocation of the library, so that a program replacing it
// (to account for memory, or to simulate its exhaustion) still sees them.
//
// The fresh pages of a big block are brought in ahead of the records written
// into them, a few megabytes at a time (see populateFreshPages): the first
// write of each page then costs no fault of its own. Pages the block already
// holds are left alone, and room reserved but never written is never
// brought in.
//
// The capacity is kept in bytes, so that room reserved before the size of
// the records is known serves them once it is. A failed growth throws and
// leaves the block as it was.
class recordArray {
public:
    typedef std::size_t size_type;

    recordArray() noexcept = default;
    recordArray(const recordArray&) = delete;
    recordArray& operator=(const recordArray&) = delete;
    recordArray(recordArray&& in) noexcept
        : buf(in.buf), rec(in.rec), capBytes(in.capBytes), ready(in.ready),
          growable(in.growable) {
        in.forgetBlock();
    }
    recordArray& operator=(recordArray&& in) noexcept {
        if (this != &in) {
            recordArray gone(std::move(*this));
            swap(in);
        }
        return *this;
    }
    ~recordArray() { release(buf, growable); }

    char* data() const noexcept { return buf; }
    size_type recordBytes() const noexcept { return rec; }
    size_type capacity() const noexcept { return rec == 0 ? 0 : capBytes / rec; }
    size_type capacityBytes() const noexcept { return capBytes; }

    // The size of the records, set while the block holds none; the room
    // already obtained is kept.
    void setRecordBytes(size_type bytes) noexcept { rec = bytes; }

    void swap(recordArray& o) noexcept {
        std::swap(buf, o.buf);
        std::swap(rec, o.rec);
        std::swap(capBytes, o.capBytes);
        std::swap(ready, o.ready);
        std::swap(growable, o.growable);
    }

    // Room for bytes in all, the first n records kept.
    void reserveBytes(size_type bytes, size_type n) {
        if (bytes > capBytes) relocate(bytes, n * rec);
    }

    // The room behind the first n records given back, where a big block
    // lies: room reserved for more records than came, a small number of
    // them included. The block is shortened where it lies. Cannot fail.
    void shrinkToFit(size_type n) noexcept {
        const size_type used = n * rec;
        if (!growable || used == capBytes || used == 0) return;
        buf = static_cast<char*>(common::shrinkGrowable(buf, capBytes, used));
        capBytes = used;
        if (ready > used) ready = used;
    }

    // The place of record i, the i records before it kept: the block grows
    // when it is full, then the pages of the next records are brought in.
    // The owner must not hold its own records across the call unless i is
    // below capacity().
    char* placeFor(size_type i) {
        if ((i + 1) * rec > ready) makeReady(i * rec);
        return buf + i * rec;
    }
    // The records below this count may be written without a check of their
    // own: for loops that write many records at once.
    size_type readyRecords() const noexcept { return rec == 0 ? 0 : ready / rec; }
    // Makes the room for more records behind the first n ready, their pages
    // brought in at once, for a caller about to write them all. False,
    // nothing done, when the block holds less room.
    bool readyFor(size_type n, size_type more) noexcept {
        const size_type used = n * rec;
        if (rec == 0 || more > (capBytes - used) / rec) return false;
        const size_type end = used + more * rec;
        if (end > ready) {
            populateFreshPages(buf + used, end - used);
            ready = end;
        }
        return true;
    }

    // A new block holding room for bytes, records of recBytes, for a copy
    // that the owner fills. The pages of the first filledBytes are brought
    // in at once.
    void adoptFresh(size_type bytes, size_type recBytes, size_type filledBytes) {
        recordArray fresh;
        fresh.buf = allocate(bytes, fresh.growable);
        fresh.capBytes = bytes;
        fresh.rec = recBytes;
        fresh.ready = isBig(bytes) ? 0 : bytes;
        if (isBig(bytes) && filledBytes > 0) {
            populateFreshPages(fresh.buf, filledBytes);
            fresh.ready = filledBytes;
        }
        swap(fresh);
    }

private:
    static constexpr size_type bigBytes = size_type(1) << 20;
    // The pages brought in at a time ahead of the additions.
    static constexpr size_type aheadBytes = size_type(1) << 20;

    static bool isBig(size_type bytes) noexcept { return bytes >= bigBytes; }

    // Sizes whose byte count a pointer difference can hold, as for std::vector.
    static constexpr size_type maxBytes() noexcept {
        return static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max());
    }

    // A block of bytes: big ones growable, small ones from operator new.
    static char* allocate(size_type bytes, bool& isGrowable) {
        if (bytes > maxBytes()) throw std::bad_alloc();
        if (!isBig(bytes)) {
            char* const p = static_cast<char*>(::operator new(bytes));
            isGrowable = false;
            return p;
        }
        char* const p = static_cast<char*>(common::allocateGrowable(bytes));
        isGrowable = true;
        return p;
    }

    void release(char* p, bool isGrowable) noexcept {
        if (p == nullptr) return;
        if (isGrowable)
            common::releaseGrowable(p, capBytes);
        else
            ::operator delete(static_cast<void*>(p));
    }

    void forgetBlock() noexcept {
        buf = nullptr;
        capBytes = ready = 0;
        growable = false;
    }

    // The first used bytes are kept; only their address changes.
    void relocate(size_type bytes, size_type used) {
        if (bytes > maxBytes()) throw std::bad_alloc();
        if (buf != nullptr && growable && isBig(bytes) && used > 0) {
            // Grown in place or moved by the system: the records already
            // there keep their pages.
            buf = static_cast<char*>(common::growGrowable(buf, capBytes, bytes));
        } else if (used == 0) {
            // Nothing to keep: the old block goes first, so that the two are
            // never held at once. Without memory the block is left empty.
            release(buf, growable);
            buf = nullptr;
            capBytes = ready = 0;
            growable = false;
            buf = allocate(bytes, growable);
        } else {
            bool freshGrowable = false;
            char* p = allocate(bytes, freshGrowable);
            if (freshGrowable) populateFreshPages(p, used);
            std::memcpy(p, buf, used);
            release(buf, growable);
            buf = p;
            growable = freshGrowable;
        }
        capBytes = bytes;
        ready = growable ? used : bytes;
    }

    // Out of line, as the growth: the additions stay small enough to be
    // inlined. Grows the block when it is full, then brings in the pages of
    // the next records to be added behind the used bytes.
    __attribute__((noinline)) void makeReady(size_type used) {
        if (used + rec > capBytes) {
            const size_type doubled = capBytes > maxBytes() / 2 ? maxBytes() : capBytes * 2;
            const size_type least = 16 * rec;
            size_type bytes = doubled < least ? least : doubled;
            if (bytes < used + rec) bytes = used + rec;
            relocate(bytes, used);
        }
        if (used + rec > ready) {
            const size_type end = capBytes - used > aheadBytes ? used + aheadBytes : capBytes;
            populateFreshPages(buf + used, end - used);
            ready = end;
        }
    }

    char* buf = nullptr;
    size_type rec = 0;
    size_type capBytes = 0;
    // Bytes below ready may be written without a look at the pages: the
    // capacity for small blocks, the end of the pages brought in for big ones.
    size_type ready = 0;
    // The block is a growable one, released as such.
    bool growable = false;
};

// Calls f with the length b of a record as a constant for the common
// lengths (a rank, ids, one to six values, nine, twelve), so that each copy
// of a record is a few moves; other lengths as they are. In line where it is
// called: the copies are what it is for.
template <class F>
inline __attribute__((always_inline)) void withRecordBytes(std::size_t b, F f) {
    switch (b) {
    case 1: f(std::integral_constant<std::size_t, 1>()); break;
    case 4: f(std::integral_constant<std::size_t, 4>()); break;
    case 8: f(std::integral_constant<std::size_t, 8>()); break;
    case 12: f(std::integral_constant<std::size_t, 12>()); break;
    case 16: f(std::integral_constant<std::size_t, 16>()); break;
    case 20: f(std::integral_constant<std::size_t, 20>()); break;
    case 24: f(std::integral_constant<std::size_t, 24>()); break;
    case 36: f(std::integral_constant<std::size_t, 36>()); break;
    case 48: f(std::integral_constant<std::size_t, 48>()); break;
    default: f(b); break;
    }
}

} // namespace dravik

#endif
