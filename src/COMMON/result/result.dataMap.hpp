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
static_assert(sizeof(result::key) == 16 && alignof(result::values) == 4 &&
                  alignof(result::key) == 4,
              "entries lie at multiples of eight bytes: packed keys of eight bytes, whole "
              "keys of sixteen, records of an even room");

// A view of an entry: its key, and its record, read-only (a recordView) or
// modifiable in place.
template <bool Const>
struct result::dataMap::entryView {
    typedef typename std::conditional<Const, recordView, values&>::type record;
    key first;
    record second;
    entryView(const key& k, const record& r) noexcept : first(k), second(r) {}
    // Views of modifiable entries convert to read-only views.
    template <bool C = Const, class = typename std::enable_if<C>::type>
    entryView(const entryView<false>& in) noexcept : first(in.first), second(in.second) {}
};

static_assert(
                  sizeof(result::dataMap::entryView<true>) == sizeof(result::key) + sizeof(result::recordView) &&
                  sizeof(result::dataMap::entryView<false>) == sizeof(result::key) + sizeof(void*) &&
                  std::is_trivially_copyable<result::dataMap::entryView<false>>::value &&
                  std::is_trivially_copyable<result::dataMap::entryView<true>>::value,
              "a view is a key followed by the record's view or address, built as bytes");
static_assert(sizeof(result::dataMap::entryView<true>) <= result::dataMap::viewBytes &&
                  sizeof(result::dataMap::entryView<false>) <= result::dataMap::viewBytes &&
                  alignof(result::dataMap::entryView<false>) <= 8,
              "a position holds the view of its entry");

inline result::dataMap::size_type result::dataMap::keyBytes() const noexcept {
    return form == wholeKeys ? sizeof(key) : 8;
}

inline result::dataMap::size_type result::dataMap::strideOf(int r) const noexcept {
    if (bare) return keyBytes() + sizeof(float) * static_cast<size_type>(r);
    return keyBytes() + offsetof(values, store) +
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

inline char* result::dataMap::entryAt(size_type i) const noexcept {
    return entries.data() + i * entries.recordBytes();
}

inline result::values& result::dataMap::recordAt(size_type i) const noexcept {
    return recordIn(entryAt(i));
}

inline char* result::dataMap::last() const noexcept {
    return entries.end() - entries.recordBytes();
}

// The id in the high half with its sign bit flipped, so that unsigned order
// is the order of the ids, then the code.
inline std::uint64_t result::dataMap::pack(int id, size_type code) noexcept {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(id) ^ 0x80000000u) << 32 |
           static_cast<std::uint64_t>(code);
}

inline std::uint64_t result::dataMap::packedAt(const char* e) noexcept {
    std::uint64_t v;
    std::memcpy(&v, e, sizeof v);
    return v;
}

inline result::key result::dataMap::keyAt(const char* e) const noexcept {
    alignas(key) unsigned char raw[sizeof(key)];
    keyBytesInto(e, raw);
    return *reinterpret_cast<const key*>(raw);
}

inline result::dataMap::tail result::dataMap::tailOf(const key& k) const noexcept {
    return form == byNode ? tail{k.getElemId(), k.getLayerId(), k.getSubLayerId()}
                          : tail{k.getNodeId(), k.getLayerId(), k.getSubLayerId()};
}

inline bool result::dataMap::keyLess(const char* a, const char* b) const noexcept {
    if (form != wholeKeys) return packedAt(a) < packedAt(b);
    return *reinterpret_cast<const key*>(a) < *reinterpret_cast<const key*>(b);
}

inline void result::dataMap::writeKey(char* e, const key& k, std::uint64_t v) const noexcept {
    if (form == wholeKeys)
        new (e) key(k);
    else
        std::memcpy(e, &v, sizeof v);
}

// The sixteen bytes of the key of the entry at e, written at once: a view
// read right after it is built then reads them as they were stored.
inline void result::dataMap::keyBytesInto(const char* e, unsigned char* out) const noexcept {
    if (form == wholeKeys) {
        std::memcpy(out, e, sizeof(key));
        return;
    }
    const std::uint64_t v = packedAt(e);
    const int id = static_cast<int>(static_cast<std::uint32_t>(v >> 32) ^ 0x80000000u);
    const tail& t = tails[static_cast<size_type>(static_cast<std::uint32_t>(v)) >> 1];
    const std::uint64_t low = form == byNode
                                  ? static_cast<std::uint32_t>(t.a) |
                                        static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32
                                  : static_cast<std::uint32_t>(id) |
                                        static_cast<std::uint64_t>(static_cast<std::uint32_t>(t.a)) << 32;
    const std::uint64_t high = static_cast<std::uint32_t>(t.layer) |
                               static_cast<std::uint64_t>(static_cast<unsigned char>(t.sub)) << 32;
    const std::uint64_t both[2] = {low, high};
    std::memcpy(out, both, sizeof both);
}

template <>
inline void result::dataMap::position<false>::build() const noexcept {
    // The view is plain bytes (a key, then the address of the record),
    // written in place.
    map->keyBytesInto(p, held);
    values* const r = &map->recordIn(p);
    std::memcpy(held + sizeof(key), &r, sizeof r);
    viewAt = p;
}

inline result::recordView result::dataMap::viewIn(const char* e) const noexcept {
    if (!bare) return recordView(recordIn(const_cast<char*>(e)));
    if (form == wholeKeys)
        return recordView(reinterpret_cast<const float*>(e + sizeof(key)), bareCid, room, nullptr);
    const int cid = tails[static_cast<size_type>(static_cast<std::uint32_t>(packedAt(e))) >> 1].cid;
    return recordView(reinterpret_cast<const float*>(e + 8), cid, room, nullptr);
}

template <>
inline void result::dataMap::position<true>::build() const noexcept {
    // A key, then the record's view, built in place: read back at once, its
    // fields are best stored one by one rather than copied as a block.
    map->keyBytesInto(p, held);
    new (held + sizeof(key)) recordView(map->viewIn(p));
    viewAt = p;
}

inline result::dataMap::dataMap() noexcept
    : nbrSorted(0), room(0), form(noForm), hinted(0), lastRank(0), bare(false), bareCid(0) {}

inline result::dataMap::dataMap(dataMap&& in) noexcept
    : entries(std::move(in.entries)), nbrSorted(in.nbrSorted), room(in.room), form(in.form),
      hinted(in.hinted), tails(std::move(in.tails)), lastRank(in.lastRank), bare(in.bare),
      bareCid(in.bareCid) {
    in.nbrSorted = 0;
    in.room = 0;
    in.form = noForm;
    in.hinted = 0;
    in.tails.clear();
    in.lastRank = 0;
    in.bare = false;
    in.bareCid = 0;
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

// Records are handed out to be changed in place: they get an object each.
inline result::dataMap::iterator result::dataMap::begin() {
    if (bare) dress();
    normalize();
    return iterator(this, entries.data());
}

inline result::dataMap::iterator result::dataMap::end() {
    if (bare) dress();
    normalize();
    return iterator(this, entries.end());
}

inline result::dataMap::const_iterator result::dataMap::begin() const {
    normalize();
    return const_iterator(this, entries.data());
}

inline result::dataMap::const_iterator result::dataMap::end() const {
    normalize();
    return const_iterator(this, entries.end());
}

inline result::dataMap::const_iterator result::dataMap::cbegin() const { return begin(); }

inline result::dataMap::const_iterator result::dataMap::cend() const { return end(); }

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
    // The next keys choose their form again; the room is kept.
    form = noForm;
    tails.clear();
    if (room != 0) entries.setRecordBytes(strideOf(room));
}

inline void result::dataMap::swap(dataMap& other) noexcept {
    entries.swap(other.entries);
    std::swap(nbrSorted, other.nbrSorted);
    std::swap(room, other.room);
    std::swap(form, other.form);
    std::swap(hinted, other.hinted);
    tails.swap(other.tails);
    std::swap(lastRank, other.lastRank);
    std::swap(bare, other.bare);
    std::swap(bareCid, other.bareCid);
}

// In line: every walk asks for its end at each step.
inline void result::dataMap::normalize() const noexcept {
    if (nbrSorted != entries.size()) merge(false);
}

inline int result::dataMap::compareWith(const char* e, const key& k,
                                        std::uint64_t v) const noexcept {
    if (form == wholeKeys) {
        const key& held = *reinterpret_cast<const key*>(e);
        return held < k ? -1 : (k < held ? 1 : 0);
    }
    const std::uint64_t held = packedAt(e);
    return held < v ? -1 : (v < held ? 1 : 0);
}

inline void result::dataMap::noteAppended() noexcept {
    const size_type n = entries.size();
    if (nbrSorted + 1 == n && (n == 1 || keyLess(entryAt(n - 2), entryAt(n - 1)))) nbrSorted = n;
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

inline bool result::dataMap::holds(const recordView& v) const noexcept {
    if (v.object != nullptr) return holds(*v.object);
    const char* const p = reinterpret_cast<const char*>(v.vals);
    return p != nullptr && p >= entries.data() && p < entries.end();
}

// Records of one to values::inlineCapacity values are kept bare while they
// share their count and system: a reader's results, whose records all do.
inline bool result::dataMap::fitsBare(const recordView& v) const noexcept {
    const int n = v.nbr;
    if (n < 1 || n > values::inlineCapacity) return false;
    if (entries.size() == 0) return true;
    if (!bare || n != room) return false;
    if (form == wholeKeys) return v.cid == bareCid;
    const tail& t = tails[lastRank];
    return !t.cidSet || t.cid == v.cid;
}

// The packed key of an addition, for the common case in line: a key whose
// rest is the last one met (all of a result's keys, for most results).
inline void result::dataMap::encode(const key& k, std::uint64_t& v) {
    if (form == wholeKeys) return;
    if (form != noForm) {
        // The rest of the last key, the next one in the table or the first:
        // producers go through a few rests in turn (the plies of an
        // element). A rest found in the table shares its element with
        // every other.
        const tail t = tailOf(k);
        const size_type n = tails.size();
        size_type r = lastRank;
        if (!(r < n && tails[r] == t)) {
            if (r + 1 < n && tails[r + 1] == t)
                ++r;
            else if (n > 0 && tails[0] == t)
                r = 0;
            else
                r = n;
        }
        if (r < n) {
            lastRank = r;
            v = pack(form == byNode ? k.getNodeId() : k.getElemId(), 2 * r + 1);
            return;
        }
    }
    encodeRare(k, v);
}

inline void result::dataMap::prepareKey(const key& k) {
    std::uint64_t packed = 0;
    encode(k, packed);
}

// The place of the record of a new entry of key k whose record holds
// nbrVals values: the key settled, the entries lengthened or the block grown
// as needed, then the entry counted with its key written. The caller builds
// the record there (or drops the entry when it cannot).
inline result::values* result::dataMap::placeFor(const key& k, int nbrVals) {
    std::uint64_t packed = 0;
    encode(k, packed);
    return placeEncoded(k, packed, nbrVals);
}

// Growth keeps the form of the keys: v stays the packed form of k.
inline result::values* result::dataMap::placeEncoded(const key& k, std::uint64_t v,
                                                     int nbrVals) {
    if (!fits(nbrVals)) growForOne(nbrVals);
    char* const e = entries.push();
    writeKey(e, k, v);
    return &recordIn(e);
}

inline result::values& result::dataMap::append(const key& k, const values& v) {
    if (bare) dress();
    if (holds(v)) {
        // v is one of the entries, which may move.
        values held(v);
        return append(k, std::move(held));
    }
    std::uint64_t packed = 0;
    encode(k, packed);
    return appendEncoded(k, packed, v);
}

inline result::values& result::dataMap::appendEncoded(const key& k, std::uint64_t packed,
                                                      const values& v) {
    values* const r = placeEncoded(k, packed, v.getNbrVals());
    try {
        new (r) values(v, room);
    } catch (...) {
        entries.dropLast();
        throw;
    }
    noteAppended();
    return *r;
}

inline result::values& result::dataMap::append(const key& k, const recordView& v) {
    if (v.object != nullptr) return append(k, *v.object);
    return append(k, values(v));
}

inline result::values& result::dataMap::append(const key& k, values&& v) {
    if (bare) dress();
    if (holds(v)) {
        values held(std::move(v));
        return append(k, std::move(held));
    }
    // Fitting, v holds its values within the room or on the heap: no
    // allocation.
    values* const r = placeFor(k, v.getNbrVals());
    new (r) values(std::move(v), room);
    noteAppended();
    return *r;
}

inline result::values& result::dataMap::appendNew(const key& k, int nbrVals) {
    if (bare) dress();
    values* const r = placeFor(k, nbrVals);
    new (r) values(room);
    noteAppended();
    return *r;
}

inline void result::dataMap::insertOrAssign(const key& k, const values& v) {
    insertOrAssign(k, recordView(v));
}

inline void result::dataMap::insertOrAssign(const key& k, const recordView& v) {
    // Results are mostly built in key order: a key above the last one is
    // appended without a search, after one comparison. While additions out
    // of order are waiting, the new one joins them and the merge keeps it.
    // The key is encoded once, compared in the form the entries hold it
    // and written so. Encoding may move the entries: a record of the map
    // is copied first.
    if (holds(v)) {
        const values held(v);
        insertOrAssign(k, recordView(held));
        return;
    }
    std::uint64_t packed = 0;
    encode(k, packed);
    if (nbrSorted == entries.size() && entries.size() != 0 &&
        compareWith(last(), k, packed) >= 0) {
        replaceOrAppend(k, v);
        return;
    }
    addEncoded(k, packed, v);
}

inline void result::dataMap::addEncoded(const key& k, std::uint64_t packed, const recordView& v) {
    if (fitsBare(v)) {
        appendBare(k, packed, v);
        return;
    }
    // Dressing keeps the form of the keys: packed stays the form of k.
    if (bare) dress();
    if (v.object != nullptr)
        appendEncoded(k, packed, *v.object);
    else
        appendEncoded(k, packed, values(v));
}

inline void result::dataMap::appendBare(const key& k, std::uint64_t packed, const recordView& v) {
    const int n = v.nbr;
    if (entries.size() == 0) {
        // The first record sets the count and the system of all. Room
        // reserved for entries laid out otherwise is refitted to as many
        // bare ones.
        if (!bare || room != n) {
            const size_type reserved = entries.capacity();
            bare = true;
            room = n;
            entries.setRecordBytes(strideOf(room));
            if (reserved > 0) entries.refitEmpty(reserved * entries.recordBytes());
        }
        bareCid = v.cid;
        for (tail& t : tails) t.cidSet = false;
    }
    if (form != wholeKeys) {
        tail& t = tails[lastRank];
        t.cid = v.cid;
        t.cidSet = true;
    }
    char* const e = entries.push();
    writeKey(e, k, packed);
    std::memcpy(e + keyBytes(), v.vals, sizeof(float) * static_cast<size_type>(n));
    noteAppended();
}

template <class Doomed>
void result::dataMap::eraseIf(Doomed doomed) {
    normalize();
    const size_type n = entries.size();
    const size_type stride = entries.recordBytes();
    char* const base = entries.data();
    size_type out = 0;
    for (size_type i = 0; i < n; ++i) {
        char* const e = base + i * stride;
        if (doomed(static_cast<const key&>(keyAt(e)))) {
            if (!bare) recordIn(e).~values();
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
    if (bare) dress();
    normalize();
    const size_type n0 = entries.size();
    const int nbrVals = v.getNbrVals();
    size_type nbrKeys = 0;
    size_type added = 0;
    // The keys of the new entries are readied as they are counted: the way
    // the keys are held is settled before room is made for them.
    for (It it = first; it != last; ++it, ++nbrKeys) {
        if (findIn(keyOf(*it), n0) != nullptr) continue;
        prepareKey(keyOf(*it));
        ++added;
    }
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
        char* const e = findIn(k, n0);
        values& r = e != nullptr ? recordIn(e) : appendNew(k, nbrVals);
        if (arrays.empty())
            r = v;
        else
            takeCopyIn(r, v, arrays[i].release());
    }
}

// The index of the first of the n first entries whose key, at(i), is not
// below k (Upper: above k).
template <bool Upper, class Probe, class At>
inline result::dataMap::size_type result::dataMap::searchIn(size_type n, const Probe& k,
                                                             At at) noexcept {
    size_type first = 0;
    size_type count = n;
    while (count > 0) {
        const size_type half = count / 2;
        if (Upper ? !(k < at(first + half)) : at(first + half) < k) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

template <bool Upper>
inline result::dataMap::size_type result::dataMap::boundIn(const key& k, size_type n) const noexcept {
    if (form == wholeKeys)
        return searchIn<Upper>(n, k, [this](size_type i) -> const key& {
            return *reinterpret_cast<const key*>(entryAt(i));
        });
    std::uint64_t v = 0;
    const int side = probe(k, v);
    if (side != 0) return side < 0 ? 0 : n;
    return searchIn<Upper>(n, v, [this](size_type i) { return packedAt(entryAt(i)); });
}

inline result::dataMap::const_iterator result::dataMap::lower_bound(const key& k) const {
    normalize();
    return const_iterator(this, entryAt(boundIn<false>(k, entries.size())));
}

inline result::dataMap::const_iterator result::dataMap::upper_bound(const key& k) const {
    normalize();
    return const_iterator(this, entryAt(boundIn<true>(k, entries.size())));
}

inline result::dataMap::iterator result::dataMap::lower_bound(const key& k) {
    if (bare) dress();
    normalize();
    return iterator(this, entryAt(boundIn<false>(k, entries.size())));
}

inline result::dataMap::iterator result::dataMap::upper_bound(const key& k) {
    if (bare) dress();
    normalize();
    return iterator(this, entryAt(boundIn<true>(k, entries.size())));
}

inline result::dataMap::const_iterator result::dataMap::find(const key& k) const {
    normalize();
    const char* const e = findIn(k, entries.size());
    return e == nullptr ? end() : const_iterator(this, e);
}

inline result::dataMap::iterator result::dataMap::find(const key& k) {
    if (bare) dress();
    normalize();
    char* const e = findIn(k, entries.size());
    return e == nullptr ? end() : iterator(this, e);
}

inline result::dataMap::size_type result::dataMap::count(const key& k) const {
    normalize();
    return findIn(k, entries.size()) != nullptr ? 1 : 0;
}

inline int result::getSize() const { return static_cast<int>(data.size()); }

inline void swap(result::dataMap& a, result::dataMap& b) noexcept { a.swap(b); }

// ---- Fills from a source holding the same keys ----

inline bool result::dataMap::keysAlike(const dataMap& src) const noexcept {
    return src.form != noForm && form == src.form && (form == wholeKeys || tails == src.tails);
}

inline result::key result::dataMap::keyOfEntry(size_type i) const noexcept {
    return keyAt(entryAt(i));
}

inline result::recordView result::dataMap::recordOfEntry(size_type i) const noexcept {
    return viewIn(entryAt(i));
}

inline result::dataMap::size_type result::dataMap::indexOf(const const_iterator& it) const
    noexcept {
    const size_type s = entries.recordBytes();
    return s == 0 ? 0 : static_cast<size_type>(it.address() - entries.data()) / s;
}

template <class F>
void result::dataMap::forEachValues(F f) {
    normalize();
    const size_type n = entries.size();
    const size_type s = entries.recordBytes();
    char* e = entries.data();
    if (bare) {
        const size_type kb = keyBytes();
        for (size_type i = 0; i < n; ++i, e += s) f(reinterpret_cast<float*>(e + kb), room);
        return;
    }
    for (size_type i = 0; i < n; ++i, e += s) {
        values& r = recordIn(e);
        f(r.getVals(), r.getNbrVals());
    }
}

inline void result::dataMap::setEveryCid(int cid) noexcept {
    if (bare) {
        bareCid = cid;
        for (tail& t : tails) {
            t.cid = cid;
            t.cidSet = true;
        }
        return;
    }
    const size_type n = entries.size();
    for (size_type i = 0; i < n; ++i) recordAt(i).setCid(cid);
}

template <class F>
void result::dataMap::forEachKey(size_type first, size_type last, F f) const {
    const size_type s = entries.recordBytes();
    const char* e = entries.data() + first * s;
    if (form == wholeKeys) {
        // The keys as they lie.
        for (size_type i = first; i < last; ++i, e += s) f(i, *reinterpret_cast<const key*>(e));
        return;
    }
    for (size_type i = first; i < last; ++i, e += s) f(i, static_cast<const key&>(keyAt(e)));
}

template <class Fill>
void result::dataMap::appendEachOf(const dataMap& src, size_type first, size_type last,
                                   int nbrVals, bool asBytes, Fill fill) {
    if (bare) dress();
    if (!asBytes) {
        for (size_type i = first; i < last; ++i) {
            values& r = appendNew(src.keyOfEntry(i), nbrVals);
            try {
                r.setNbrVals(nbrVals);
                fill(i, src.viewIn(src.entryAt(i)), r);
            } catch (...) {
                r.~values();
                entries.dropLast();
                nbrSorted = entries.size();
                throw;
            }
        }
        return;
    }
    if (first >= last) return;
    // The room settled as for the first entry; every other one fits it.
    if (!fits(nbrVals)) growForOne(nbrVals);
    const int r = room;
    const size_type kb = keyBytes();
    const size_type s = src.entries.recordBytes();
    const char* from = src.entries.data() + first * s;
    for (size_type i = first; i < last; ++i, from += s) {
        char* const e = entries.push();
        if (kb == 8)
            std::memcpy(e, from, 8);
        else
            std::memcpy(e, from, sizeof(key));
        values* const rec = new (e + kb) values(r);
        try {
            rec->setNbrVals(nbrVals);
            fill(i, src.viewIn(from), *rec);
        } catch (...) {
            rec->~values();
            entries.dropLast();
            nbrSorted = entries.size();
            throw;
        }
    }
    nbrSorted = entries.size();
}

inline char* result::dataMap::pushKeyOf(const dataMap& src, size_type i, int nbrVals) {
    // As placeFor, less the key's encoding.
    if (!fits(nbrVals)) growForOne(nbrVals);
    const char* const from = src.entryAt(i);
    char* const e = entries.push();
    if (keyBytes() == 8)
        std::memcpy(e, from, 8);
    else
        std::memcpy(e, from, sizeof(key));
    return e;
}

inline result::values& result::dataMap::appendNewAs(const dataMap& src, size_type i,
                                                     int nbrVals, bool asBytes) {
    if (bare) dress();
    if (!asBytes) return appendNew(src.keyOfEntry(i), nbrVals);
    char* const e = pushKeyOf(src, i, nbrVals);
    values* const r = new (e + keyBytes()) values(room);
    nbrSorted = entries.size();
    return *r;
}

inline result::values& result::dataMap::appendAs(const dataMap& src, size_type i,
                                                  const values& v, bool asBytes) {
    if (bare) dress();
    if (!asBytes || holds(v)) return append(src.keyOfEntry(i), v);
    char* const e = pushKeyOf(src, i, v.getNbrVals());
    values* const r = reinterpret_cast<values*>(e + keyBytes());
    try {
        new (r) values(v, room);
    } catch (...) {
        entries.dropLast();
        throw;
    }
    nbrSorted = entries.size();
    return *r;
}

inline result::values& result::dataMap::appendCopyOf(const dataMap& src, size_type i,
                                                     bool asBytes) {
    if (bare) dress();
    if (src.bare) {
        // A record of its own, built from the bare values.
        const recordView v = src.viewIn(src.entryAt(i));
        if (!asBytes) return append(src.keyOfEntry(i), values(v));
        char* const e = pushKeyOf(src, i, v.nbr);
        values* const r = new (e + keyBytes()) values(v, room, true);
        nbrSorted = entries.size();
        return *r;
    }
    const values& v = src.recordAt(i);
    if (!asBytes || entries.recordBytes() != src.entries.recordBytes() || v.onHeap())
        return appendAs(src, i, v, asBytes);
    // The same room: the entry is its bytes, key and record at once.
    // Lengths are fixed for the compiler: one copy of a few moves.
    char* const e = pushKeyOf(src, i, v.getNbrVals());
    const char* const from = src.entryAt(i);
    const size_type s = entries.recordBytes();
    switch (s) {
    case 24: std::memcpy(e, from, 24); break;
    case 32: std::memcpy(e, from, 32); break;
    case 40: std::memcpy(e, from, 40); break;
    case 48: std::memcpy(e, from, 48); break;
    default: std::memcpy(e, from, s); break;
    }
    nbrSorted = entries.size();
    return *reinterpret_cast<values*>(e + keyBytes());
}

} // namespace dravik


#endif
