#ifndef DRAVIK_COMMON_RESULT_RESULT_DATAMAP_HPP
#define DRAVIK_COMMON_RESULT_RESULT_DATAMAP_HPP

// The inline members of result::dataMap, which need both the key and the
// values classes complete: a part of result.hpp, include that.

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "COMMON/result/result.class.hpp"
#include "COMMON/result/result.key.hpp"
#include "COMMON/result/result.values.hpp"

namespace dravik {

struct result::dataMap::entry {
    key first;
    values second;
    entry() = delete;
    entry(const entry&) = delete;
    entry& operator=(const entry&) = delete;
};

// Types whose objects may be moved as plain bytes, the bytes at the old
// place then forgotten without their destructor. Trivially copyable types
// are; so is a record, which holds its values in line or the address of an
// array it owns, never a pointer into itself or to anything that knows where
// it lies.
template <class T>
struct relocatableAsBytes : std::is_trivially_copyable<T> {};
template <>
struct relocatableAsBytes<result::values> : std::true_type {};

static_assert(relocatableAsBytes<result::key>::value && relocatableAsBytes<result::values>::value,
              "entries are relocated as bytes when their array grows or is merged");
static_assert(std::is_standard_layout<result::values>::value,
              "a record of a result's array ends within its room: its layout is fixed");
static_assert(sizeof(result::key) % alignof(result::values) == 0 &&
                  alignof(result::values) == 4 && alignof(result::key) == 4,
              "entries lie at any multiple of four bytes");

inline result::dataMap::size_type result::dataMap::strideOf(int r) noexcept {
    return sizeof(key) + offsetof(values, store) +
           sizeof(float) * static_cast<size_type>(r < leastRoom ? leastRoom : r);
}

// An even room: entries then lie at multiples of eight bytes. Appending to
// fresh memory entries of 36 bytes, whose eight- and sixteen-byte stores
// straddle, was measured twice as slow as entries of 40.
inline int result::dataMap::roomFor(int nbrVals) noexcept {
    if (nbrVals < leastRoom) return leastRoom;
    if (nbrVals >= values::inlineCapacity) return values::inlineCapacity;
    return (nbrVals + 1) & ~1;
}

inline result::dataMap::entry* result::dataMap::entryAt(size_type i) const noexcept {
    return reinterpret_cast<entry*>(entries.data() + i * entries.recordBytes());
}

inline result::dataMap::entry* result::dataMap::last() const noexcept {
    return reinterpret_cast<entry*>(entries.end() - entries.recordBytes());
}

inline result::dataMap::dataMap() noexcept : nbrSorted(0), room(0) {}

inline result::dataMap::dataMap(dataMap&& in) noexcept
    : entries(std::move(in.entries)), nbrSorted(in.nbrSorted), room(in.room) {
    in.nbrSorted = 0;
    in.room = 0;
}

inline result::dataMap::~dataMap() { destroyAll(); }

inline result::dataMap& result::dataMap::operator=(const dataMap& in) {
    if (this != &in) {
        dataMap copy(in);
        swap(copy);
    }
    return *this;
}

inline result::dataMap& result::dataMap::operator=(dataMap&& in) noexcept {
    if (this != &in) {
        dataMap gone(std::move(*this));
        swap(in);
    }
    return *this;
}

inline result::dataMap::iterator result::dataMap::begin() {
    normalize();
    return iterator(entries.data(), static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::iterator result::dataMap::end() {
    normalize();
    return iterator(entries.end(), static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::const_iterator result::dataMap::begin() const {
    normalize();
    return const_iterator(entries.data(), static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::const_iterator result::dataMap::end() const {
    normalize();
    return const_iterator(entries.end(), static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::size_type result::dataMap::size() const {
    normalize();
    return entries.size();
}

inline bool result::dataMap::empty() const noexcept { return entries.size() == 0; }

inline std::size_t result::heldBytes() const noexcept { return data.capacityBytes(); }

inline void result::dataMap::clear() noexcept {
    destroyAll();
    entries.clear();
    nbrSorted = 0;
}

inline void result::dataMap::swap(dataMap& other) noexcept {
    entries.swap(other.entries);
    std::swap(nbrSorted, other.nbrSorted);
    std::swap(room, other.room);
}

// In line: every walk asks for its end at each step.
inline void result::dataMap::normalize() const noexcept {
    if (nbrSorted != entries.size()) merge(false);
}

inline void result::dataMap::noteAppended() noexcept {
    const size_type n = entries.size();
    if (nbrSorted + 1 == n && (n == 1 || entryAt(n - 2)->first < entryAt(n - 1)->first))
        nbrSorted = n;
}

// The test on the way of every addition. A record longer than any room
// lies on the heap whatever the room: it lengthens no entry.
inline bool result::dataMap::fits(int nbrVals) const noexcept {
    return room != 0 && (nbrVals <= room || nbrVals > values::inlineCapacity) &&
           entries.roomForOne();
}

inline bool result::dataMap::holds(const values& v) const noexcept {
    const char* const p = reinterpret_cast<const char*>(&v);
    return p >= entries.data() && p < entries.end();
}

inline result::values& result::dataMap::append(const key& k, const values& v) {
    if (!fits(v.getNbrVals())) {
        if (holds(v)) {
            // v is one of the entries, which are about to move.
            values held(v);
            return append(k, std::move(held));
        }
        growForOne(v.getNbrVals());
    }
    entry* e = reinterpret_cast<entry*>(entries.push());
    new (&e->first) key(k);
    try {
        new (&e->second) values(v, room);
    } catch (...) {
        entries.dropLast();
        throw;
    }
    noteAppended();
    return e->second;
}

inline result::values& result::dataMap::append(const key& k, values&& v) {
    if (!fits(v.getNbrVals())) {
        if (holds(v)) {
            values held(std::move(v));
            return append(k, std::move(held));
        }
        growForOne(v.getNbrVals());
    }
    // Fitting, v holds its values within the room or on the heap: no
    // allocation.
    entry* e = reinterpret_cast<entry*>(entries.push());
    new (&e->first) key(k);
    new (&e->second) values(std::move(v), room);
    noteAppended();
    return e->second;
}

inline result::values& result::dataMap::appendNew(const key& k, int nbrVals) {
    if (!fits(nbrVals)) growForOne(nbrVals);
    entry* e = reinterpret_cast<entry*>(entries.push());
    new (&e->first) key(k);
    new (&e->second) values(room);
    noteAppended();
    return e->second;
}

inline void result::dataMap::insertOrAssign(const key& k, const values& v) {
    // Results are mostly built in key order: a key above the last one is
    // appended without a search, after one comparison. While additions out
    // of order are waiting, the new one joins them and the merge keeps it.
    if (nbrSorted != entries.size() || entries.size() == 0 || last()->first < k)
        append(k, v);
    else
        replaceOrAppend(k, v);
}

template <class Doomed>
void result::dataMap::eraseIf(Doomed doomed) {
    normalize();
    const size_type n = entries.size();
    const size_type stride = entries.recordBytes();
    char* const base = entries.data();
    size_type out = 0;
    for (size_type i = 0; i < n; ++i) {
        entry* e = reinterpret_cast<entry*>(base + i * stride);
        if (doomed(static_cast<const key&>(e->first))) {
            e->second.~values();
            continue;
        }
        if (out != i) std::memcpy(base + out * stride, e, stride);
        ++out;
    }
    entries.forgetFrom(out);
    nbrSorted = entries.size();
}

template <class It, class KeyOf>
void result::dataMap::assignToKeys(It first, It last, KeyOf keyOf, const values& v) {
    if (first == last) return;
    if (holds(v)) {
        // v is one of the records, which move when the entries grow: the
        // keys are given a copy taken before.
        const values held(v);
        assignToKeys(first, last, keyOf, held);
        return;
    }
    normalize();
    const size_type n0 = entries.size();
    const int nbrVals = v.getNbrVals();
    size_type nbrKeys = 0;
    size_type added = 0;
    for (It it = first; it != last; ++it, ++nbrKeys)
        if (findIn(keyOf(*it), n0) == nullptr) ++added;
    makeRoom(added, nbrVals);
    // Records of more values than the room keep them in arrays of their
    // own, all obtained here.
    std::vector<std::unique_ptr<float[]>> arrays;
    if (nbrVals > room) {
        arrays.reserve(nbrKeys);
        for (size_type i = 0; i < nbrKeys; ++i) arrays.emplace_back(new float[nbrVals]);
    }
    // Nothing below allocates or moves the entries in order: the new ones
    // go to the room made for them, after those searched.
    size_type i = 0;
    for (It it = first; it != last; ++it, ++i) {
        const key& k = keyOf(*it);
        entry* const e = findIn(k, n0);
        values& r = e != nullptr ? e->second : appendNew(k, nbrVals);
        if (arrays.empty())
            r = v;
        else
            takeCopyIn(r, v, arrays[i].release());
    }
}

template <bool Upper>
inline result::dataMap::size_type result::dataMap::boundIn(const key& k, size_type n) const noexcept {
    size_type first = 0;
    size_type count = n;
    while (count > 0) {
        const size_type half = count / 2;
        const key& at = entryAt(first + half)->first;
        if (Upper ? !(k < at) : at < k) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

inline result::dataMap::const_iterator result::dataMap::lower_bound(const key& k) const {
    normalize();
    return const_iterator(reinterpret_cast<const char*>(entryAt(boundIn<false>(k, entries.size()))),
                          static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::const_iterator result::dataMap::upper_bound(const key& k) const {
    normalize();
    return const_iterator(reinterpret_cast<const char*>(entryAt(boundIn<true>(k, entries.size()))),
                          static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::iterator result::dataMap::lower_bound(const key& k) {
    const const_iterator it = static_cast<const dataMap&>(*this).lower_bound(k);
    return iterator(const_cast<char*>(it.address()),
                    static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::iterator result::dataMap::upper_bound(const key& k) {
    const const_iterator it = static_cast<const dataMap&>(*this).upper_bound(k);
    return iterator(const_cast<char*>(it.address()),
                    static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::const_iterator result::dataMap::find(const key& k) const {
    const_iterator it = lower_bound(k);
    return it != end() && it->first == k ? it : end();
}

inline result::dataMap::iterator result::dataMap::find(const key& k) {
    const const_iterator it = static_cast<const dataMap&>(*this).find(k);
    return iterator(const_cast<char*>(it.address()),
                    static_cast<std::ptrdiff_t>(entries.recordBytes()));
}

inline result::dataMap::size_type result::dataMap::count(const key& k) const {
    return find(k) != end() ? 1 : 0;
}

inline int result::getSize() const { return static_cast<int>(data.size()); }

inline void swap(result::dataMap& a, result::dataMap& b) noexcept { a.swap(b); }

} // namespace dravik


#endif
