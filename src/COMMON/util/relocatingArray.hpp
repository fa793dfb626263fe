#ifndef DRAVIK_COMMON_UTIL_RELOCATINGARRAY_HPP
#define DRAVIK_COMMON_UTIL_RELOCATINGARRAY_HPP

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/largePages.hpp"

namespace dravik {

// A growable array of records that may be relocated as plain bytes: records
// that hold no pointer into themselves and whose move is a copy of their
// bytes after which the source is simply forgotten (inline numbers, or a heap
// block the record owns). When the array grows, its records are not moved
// and destroyed one by one as std::vector must do for a class with its own
// move: the block is moved at once. Arrays of a megabyte or more live in
// mappings of their own backed by large pages (common::allocateGrowable),
// extended in place or moved without copying a byte: for the arrays of tens
// of millions of records of big results, growing then costs next to nothing,
// and the pages are faulted a large page at a time. Smaller ones come from
// operator new like every other allocation of the library, so that a program
// replacing it (to account for memory, or to simulate its exhaustion) still
// sees them.
//
// The fresh pages of a big block are brought in ahead of the records written
// into them, a few megabytes at a time (see populateFreshPages): the first
// write of each page then costs no fault of its own. Pages the block already
// holds (a block reused from the heap) are left alone, and room reserved but
// never written is never brought in.
//
// The part of the std::vector interface its owner uses; iterators are
// pointers, invalidated by any growth. A failed growth throws and leaves the
// array as it was.
template <class T>
class relocatingArray {
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef std::size_t size_type;

    relocatingArray() noexcept : buf(nullptr), nbr(0), cap(0), ready(0) {}
    relocatingArray(const relocatingArray& in) : buf(nullptr), nbr(0), cap(0), ready(0) {
        if (in.nbr == 0) return;
        T* p = allocate(in.nbr);
        if (isBig(in.nbr)) populateFreshPages(p, in.nbr * sizeof(T));
        size_type done = 0;
        try {
            for (; done < in.nbr; ++done) new (p + done) T(in.buf[done]);
        } catch (...) {
            destroy(p, p + done);
            release(p, in.nbr);
            throw;
        }
        buf = p;
        nbr = cap = ready = in.nbr;
    }
    relocatingArray(relocatingArray&& in) noexcept
        : buf(in.buf), nbr(in.nbr), cap(in.cap), ready(in.ready) {
        in.buf = nullptr;
        in.nbr = in.cap = in.ready = 0;
    }
    ~relocatingArray() {
        destroy(buf, buf + nbr);
        release(buf, cap);
    }
    relocatingArray& operator=(const relocatingArray& in) {
        if (this != &in) {
            relocatingArray copy(in);
            swap(copy);
        }
        return *this;
    }
    relocatingArray& operator=(relocatingArray&& in) noexcept {
        if (this != &in) {
            relocatingArray gone(std::move(*this));
            swap(in);
        }
        return *this;
    }

    T* data() noexcept { return buf; }
    const T* data() const noexcept { return buf; }
    iterator begin() noexcept { return buf; }
    iterator end() noexcept { return buf + nbr; }
    const_iterator begin() const noexcept { return buf; }
    const_iterator end() const noexcept { return buf + nbr; }
    size_type size() const noexcept { return nbr; }
    size_type capacity() const noexcept { return cap; }
    bool empty() const noexcept { return nbr == 0; }
    T& operator[](size_type i) noexcept { return buf[i]; }
    const T& operator[](size_type i) const noexcept { return buf[i]; }
    T& back() noexcept { return buf[nbr - 1]; }
    const T& back() const noexcept { return buf[nbr - 1]; }

    void clear() noexcept {
        destroy(buf, buf + nbr);
        nbr = 0;
    }
    void swap(relocatingArray& o) noexcept {
        std::swap(buf, o.buf);
        std::swap(nbr, o.nbr);
        std::swap(cap, o.cap);
        std::swap(ready, o.ready);
    }
    // Room for n records in all.
    void reserve(size_type n) {
        if (n > cap) relocate(n);
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        // One test on the way of every addition: ready is the capacity, or
        // less while pages ahead are still to be brought in.
        if (nbr == ready) {
            if (nbr == cap) return emplaceGrowing(std::forward<Args>(args)...);
            prepareAhead();
        }
        new (buf + nbr) T(std::forward<Args>(args)...);
        return buf[nbr++];
    }

    // Forgets the records from n on without destroying them: their bytes
    // have been moved elsewhere, or they have been destroyed already.
    void forgetFrom(size_type n) noexcept {
        if (n < nbr) nbr = n;
    }

    // Removes [first, last), moving the records behind it down.
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        iterator out = first;
        for (iterator it = last; it != end(); ++it, ++out) *out = std::move(*it);
        destroy(out, end());
        nbr = static_cast<size_type>(out - buf);
        return first;
    }

private:
    static void destroy(T* first, T* last) noexcept {
        for (; first != last; ++first) first->~T();
    }

    static constexpr size_type bigBytes = size_type(1) << 20;
    // The pages brought in at a time ahead of the additions.
    static constexpr size_type aheadBytes = size_type(4) << 20;

    static bool isBig(size_type n) noexcept { return n * sizeof(T) >= bigBytes; }

    static T* allocate(size_type n) {
        if (n > maxSize()) throw std::bad_alloc();
        if (!isBig(n)) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(common::allocateGrowable(n * sizeof(T)));
    }

    // p holds room for n records.
    static void release(T* p, size_type n) noexcept {
        if (p == nullptr) return;
        if (isBig(n))
            common::releaseGrowable(p, n * sizeof(T));
        else
            ::operator delete(static_cast<void*>(p));
    }

    // Sizes whose byte count a pointer difference can hold, as for std::vector.
    static constexpr size_type maxSize() noexcept {
        return static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(T);
    }

    // The records keep their bytes; only their address changes.
    void relocate(size_type n) {
        if (n > maxSize()) throw std::bad_alloc();
        if (buf != nullptr && isBig(cap) && isBig(n)) {
            // Grown in place or moved by the system: the records already
            // there keep their pages.
            buf = static_cast<T*>(common::growGrowable(buf, cap * sizeof(T), n * sizeof(T)));
        } else {
            T* p = allocate(n);
            if (nbr > 0) {
                if (isBig(n)) populateFreshPages(p, nbr * sizeof(T));
                std::memcpy(static_cast<void*>(p), static_cast<const void*>(buf), nbr * sizeof(T));
            }
            release(buf, cap);
            buf = p;
        }
        cap = n;
        ready = isBig(n) ? nbr : n;
    }

    // Brings in the pages of the next records to be added (nbr < cap). Out
    // of line, as the growth: the additions stay small enough to be inlined.
    __attribute__((noinline)) void prepareAhead() noexcept {
        constexpr size_type step = aheadBytes / sizeof(T) > 0 ? aheadBytes / sizeof(T) : 1;
        const size_type end = cap - nbr > step ? nbr + step : cap;
        populateFreshPages(buf + nbr, (end - nbr) * sizeof(T));
        ready = end;
    }

    // The arguments may name a record of this array, which the growth would
    // move: the new record is built first, then moved in.
    template <class... Args>
    __attribute__((noinline)) T& emplaceGrowing(Args&&... args) {
        T next(std::forward<Args>(args)...);
        const size_type doubled = cap > maxSize() / 2 ? cap + 1 : cap * 2;
        relocate(doubled < 16 ? 16 : doubled);
        if (nbr == ready) prepareAhead();
        new (buf + nbr) T(std::move(next));
        return buf[nbr++];
    }

    T* buf;
    size_type nbr;
    size_type cap;
    // Records below ready may be added without a look at the pages: the
    // capacity for small blocks, the end of the pages brought in for big ones.
    size_type ready;
};

} // namespace dravik

#endif
