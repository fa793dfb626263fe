#ifndef DRAVIK_COMMON_UTIL_RECORDARRAY_HPP
#define DRAVIK_COMMON_UTIL_RECORDARRAY_HPP

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/largePages.hpp"

namespace dravik {

// The storage of a growable array of records of one size, the size chosen at
// run time by the owner (the entries of a result are as long as its values
// need). The array holds bytes: the owner builds and destroys its records in
// place, and records are relocated as plain bytes, so they must hold no
// pointer into themselves (inline numbers, or a heap block the record owns).
// When the array grows, the block is moved at once, not record by record.
//
// Arrays of a megabyte or more live in mappings of their own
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
// leaves the array as it was.
class recordArray {
public:
    typedef std::size_t size_type;

    recordArray() noexcept = default;
    recordArray(const recordArray&) = delete;
    recordArray& operator=(const recordArray&) = delete;
    recordArray(recordArray&& in) noexcept
        : buf(in.buf), rec(in.rec), nbr(in.nbr), used(in.used), capBytes(in.capBytes),
          ready(in.ready), growable(in.growable) {
        in.forgetBlock();
    }
    recordArray& operator=(recordArray&& in) noexcept {
        if (this != &in) {
            recordArray gone(std::move(*this));
            swap(in);
        }
        return *this;
    }
    // The records must have been destroyed by the owner.
    ~recordArray() { release(buf, growable); }

    char* data() const noexcept { return buf; }
    char* end() const noexcept { return buf + used; }
    size_type size() const noexcept { return nbr; }
    size_type recordBytes() const noexcept { return rec; }
    size_type capacity() const noexcept { return rec == 0 ? 0 : capBytes / rec; }
    size_type capacityBytes() const noexcept { return capBytes; }
    // The unused room behind the records.
    size_type spareBytes() const noexcept { return capBytes - used; }

    // The size of the records, set while the array holds none; the room
    // already obtained is kept.
    void setRecordBytes(size_type bytes) noexcept { rec = bytes; }

    void swap(recordArray& o) noexcept {
        std::swap(buf, o.buf);
        std::swap(rec, o.rec);
        std::swap(nbr, o.nbr);
        std::swap(used, o.used);
        std::swap(capBytes, o.capBytes);
        std::swap(ready, o.ready);
        std::swap(growable, o.growable);
    }

    // Room for bytes in all.
    void reserveBytes(size_type bytes) {
        if (bytes > capBytes) relocate(bytes);
    }

    // The block of an array holding no record replaced by one of bytes,
    // smaller or larger: room asked for before the size of the records was
    // known is given back instead of lying unused. A failure leaves the
    // array without a block.
    void refitEmpty(size_type bytes) {
        if (nbr != 0 || bytes == capBytes) return;
        relocate(bytes);
    }

    // The room behind the records given back, where a big block lies: room
    // reserved for more records than came, a small number of them included.
    // The block is shortened where it lies. Cannot fail.
    void shrinkToFit() noexcept {
        if (!growable || used == capBytes || used == 0) return;
        buf = static_cast<char*>(common::shrinkGrowable(buf, capBytes, used));
        capBytes = used;
        if (ready > used) ready = used;
    }

    // True when one more record fits without the block moving.
    bool roomForOne() const noexcept { return capBytes - used >= rec; }

    // Room for one more record, counted in the array: the owner builds it
    // there (or calls dropLast when it cannot). The block moves when it is
    // full: the owner must not hold its own records across the call unless
    // roomForOne() said so.
    char* push() {
        if (used + rec > ready) makeReady();
        char* p = buf + used;
        used += rec;
        ++nbr;
        return p;
    }
    // The records that fit below ready, and the count of those written there
    // (at end(), one after the other) by a caller that asked: for loops that
    // write many records without a check of their own.
    size_type readyRecords() const noexcept { return rec == 0 ? 0 : (ready - used) / rec; }
    void addWritten(size_type n) noexcept {
        used += n * rec;
        nbr += n;
    }
    // Makes the room for n more records ready, their pages brought in at
    // once, for a caller about to write them all at end(). False, nothing
    // done, when the block holds less room.
    bool readyFor(size_type n) noexcept {
        if (rec == 0 || n > (capBytes - used) / rec) return false;
        const size_type end = used + n * rec;
        if (end > ready) {
            populateFreshPages(buf + used, end - used);
            ready = end;
        }
        return true;
    }
    // push for a record that fits below ready: the additions in line check
    // readyForOne and take the general path otherwise.
    bool readyForOne() const noexcept { return used + rec <= ready; }
    char* pushReady() noexcept {
        char* p = buf + used;
        used += rec;
        ++nbr;
        return p;
    }
    void dropLast() noexcept {
        used -= rec;
        --nbr;
    }

    // Forgets the records from n on without destroying them: their bytes
    // have been moved elsewhere, or they have been destroyed already.
    void forgetFrom(size_type n) noexcept {
        if (n < nbr) {
            nbr = n;
            used = n * rec;
        }
    }
    // Forgets every record (the owner destroyed them); the block is kept.
    void clear() noexcept { forgetFrom(0); }

    // A new block holding room for bytes, records of recBytes, for a copy
    // that the owner fills and then declares with setFilled. The pages of
    // the first filledBytes are brought in at once.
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
    void setFilled(size_type n) noexcept {
        nbr = n;
        used = n * rec;
        if (ready < used) ready = used;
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
        nbr = used = capBytes = ready = 0;
        growable = false;
    }

    // The records keep their bytes; only their address changes.
    void relocate(size_type bytes) {
        if (bytes > maxBytes()) throw std::bad_alloc();
        if (buf != nullptr && growable && isBig(bytes) && used > 0) {
            // Grown in place or moved by the system: the records already
            // there keep their pages.
            buf = static_cast<char*>(common::growGrowable(buf, capBytes, bytes));
        } else if (used == 0) {
            // Nothing to keep: the old block goes first, so that the two are
            // never held at once. Without memory the array is left empty.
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
    // the next records to be added.
    __attribute__((noinline)) void makeReady() {
        if (used + rec > capBytes) {
            const size_type doubled = capBytes > maxBytes() / 2 ? maxBytes() : capBytes * 2;
            const size_type least = 16 * rec;
            size_type bytes = doubled < least ? least : doubled;
            if (bytes < used + rec) bytes = used + rec;
            relocate(bytes);
        }
        if (used + rec > ready) {
            const size_type end = capBytes - used > aheadBytes ? used + aheadBytes : capBytes;
            populateFreshPages(buf + used, end - used);
            ready = end;
        }
    }

    char* buf = nullptr;
    size_type rec = 0;
    size_type nbr = 0;
    size_type used = 0;
    size_type capBytes = 0;
    // Bytes below ready may be written without a look at the pages: the
    // capacity for small blocks, the end of the pages brought in for big ones.
    size_type ready = 0;
    // The block is a growable one, released as such.
    bool growable = false;
};

} // namespace dravik

#endif
