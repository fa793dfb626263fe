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

// The small accessors of the columns, on the way of every walk and
// addition: in line wherever they are called.
#define DRAVIK_HOT inline __attribute__((always_inline))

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
              "entries are relocated as bytes when their columns grow or are merged");
static_assert(std::is_standard_layout<result::values>::value,
              "a record of a result's column ends within its room: its layout is fixed");
static_assert(sizeof(result::key) == 16 && alignof(result::values) == 4 &&
                  alignof(result::key) == 4,
              "whole keys of sixteen bytes and records lie at multiples of four bytes");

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

inline result::dataMap::size_type result::dataMap::idBytes() const noexcept {
    return form == wholeKeys ? sizeof(key) : sizeof(int);
}

inline result::dataMap::size_type result::dataMap::recordBytesOf(int r) const noexcept {
    if (bare) return sizeof(float) * static_cast<size_type>(r);
    return offsetof(values, store) +
           sizeof(float) * static_cast<size_type>(r < leastRoom ? leastRoom : r);
}

// An even room: records then lie at multiples of eight bytes.
inline int result::dataMap::roomFor(int nbrVals) noexcept {
    if (nbrVals < leastRoom) return leastRoom;
    if (nbrVals >= values::inlineCapacity) return values::inlineCapacity;
    return (nbrVals + 1) & ~1;
}

inline result::dataMap::size_type result::dataMap::capacity() const noexcept {
    size_type c = ids.capacity();
    if (recs.recordBytes() != 0 && recs.capacity() < c) c = recs.capacity();
    if (ranked && ranks.capacity() < c) c = ranks.capacity();
    return c;
}

DRAVIK_HOT int result::dataMap::idAt(size_type i) const noexcept {
    int v;
    std::memcpy(&v, ids.data() + i * sizeof(int), sizeof v);
    return v;
}

DRAVIK_HOT unsigned result::dataMap::rankAt(size_type i) const noexcept {
    return ranked ? static_cast<unsigned char>(ranks.data()[i]) : 0u;
}

DRAVIK_HOT const result::key& result::dataMap::wholeAt(size_type i) const noexcept {
    return *reinterpret_cast<const key*>(ids.data() + i * sizeof(key));
}

DRAVIK_HOT char* result::dataMap::recAt(size_type i) const noexcept {
    return recs.data() + i * recs.recordBytes();
}

DRAVIK_HOT result::values& result::dataMap::recordAt(size_type i) const noexcept {
    return *reinterpret_cast<values*>(recAt(i));
}

// The id in the high half with its sign bit flipped, so that unsigned order
// is the order of the ids, then the code.
DRAVIK_HOT std::uint64_t result::dataMap::pack(int id, size_type code) noexcept {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(id) ^ 0x80000000u) << 32 |
           static_cast<std::uint64_t>(code);
}

DRAVIK_HOT std::uint64_t result::dataMap::packedAt(size_type i) const noexcept {
    return pack(idAt(i), 2 * static_cast<size_type>(rankAt(i)) + 1);
}

DRAVIK_HOT result::key result::dataMap::keyAt(size_type i) const noexcept {
    alignas(key) unsigned char raw[sizeof(key)];
    keyBytesInto(i, raw);
    return *reinterpret_cast<const key*>(raw);
}

DRAVIK_HOT result::dataMap::tail result::dataMap::tailOf(const key& k) const noexcept {
    return form == byNode ? tail{k.getElemId(), k.getLayerId(), k.getSubLayerId()}
                          : tail{k.getNodeId(), k.getLayerId(), k.getSubLayerId()};
}

DRAVIK_HOT bool result::dataMap::keyLess(size_type a, size_type b) const noexcept {
    if (form != wholeKeys) return packedAt(a) < packedAt(b);
    return wholeAt(a) < wholeAt(b);
}

inline void result::dataMap::writeKey(size_type i, const key& k, std::uint64_t v) const noexcept {
    if (form == wholeKeys) {
        new (ids.data() + i * sizeof(key)) key(k);
        return;
    }
    const int id = static_cast<int>(static_cast<std::uint32_t>(v >> 32) ^ 0x80000000u);
    std::memcpy(ids.data() + i * sizeof(int), &id, sizeof id);
    if (ranked)
        ranks.data()[i] = static_cast<char>(static_cast<unsigned char>((v & 0xffffffffu) >> 1));
}

// The sixteen bytes of the key of entry i, written at once: a view read
// right after it is built then reads them as they were stored.
DRAVIK_HOT void result::dataMap::keyBytesInto(size_type i, unsigned char* out) const noexcept {
    if (form == wholeKeys) {
        std::memcpy(out, ids.data() + i * sizeof(key), sizeof(key));
        return;
    }
    const int id = idAt(i);
    const tail& t = tails[rankAt(i)];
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

template <bool Const>
inline typename result::dataMap::position<Const>::bytes
result::dataMap::position<Const>::address() const noexcept {
    return map->recAt(static_cast<size_type>(i));
}

template <>
DRAVIK_HOT void result::dataMap::position<false>::build() const noexcept {
    // The view is plain bytes (a key, then the address of the record),
    // written in place.
    const size_type at = static_cast<size_type>(i);
    map->keyBytesInto(at, held);
    values* const r = &map->recordAt(at);
    std::memcpy(held + sizeof(key), &r, sizeof r);
    viewAt = i;
}

DRAVIK_HOT result::recordView result::dataMap::viewOf(size_type i) const noexcept {
    if (!bare) return recordView(recordAt(i));
    const float* const v = reinterpret_cast<const float*>(recAt(i));
    if (form == wholeKeys) return recordView(v, bareCid, room, nullptr);
    return recordView(v, tails[rankAt(i)].cid, room, nullptr);
}

template <>
DRAVIK_HOT void result::dataMap::position<true>::build() const noexcept {
    // A key, then the record's view, built in place: read back at once, its
    // fields are best stored one by one rather than copied as a block.
    const size_type at = static_cast<size_type>(i);
    map->keyBytesInto(at, held);
    new (held + sizeof(key)) recordView(map->viewOf(at));
    viewAt = i;
}

inline result::dataMap::dataMap() noexcept
    : nbrSorted(0), room(0), form(noForm), ranked(false), bare(false), bareCid(0), hinted(0),
      lastRank(0) {
    ids.setRecordBytes(sizeof(int));
    ranks.setRecordBytes(1);
}

inline result::dataMap::dataMap(dataMap&& in) noexcept
    : ids(std::move(in.ids)), ranks(std::move(in.ranks)), recs(std::move(in.recs)),
      nbrSorted(in.nbrSorted), room(in.room), form(in.form), ranked(in.ranked), bare(in.bare),
      bareCid(in.bareCid), hinted(in.hinted), tails(std::move(in.tails)), lastRank(in.lastRank) {
    ids.setRecordBytes(idBytes());
    ranks.setRecordBytes(1);
    in.ids.setRecordBytes(sizeof(int));
    in.ranks.setRecordBytes(1);
    in.nbrSorted = 0;
    in.room = 0;
    in.form = noForm;
    in.ranked = false;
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
    return iterator(this, 0);
}

inline result::dataMap::iterator result::dataMap::end() {
    if (bare) dress();
    normalize();
    return iterator(this, static_cast<std::ptrdiff_t>(ids.size()));
}

inline result::dataMap::const_iterator result::dataMap::begin() const {
    normalize();
    return const_iterator(this, 0);
}

inline result::dataMap::const_iterator result::dataMap::end() const {
    normalize();
    return const_iterator(this, static_cast<std::ptrdiff_t>(ids.size()));
}

inline result::dataMap::const_iterator result::dataMap::cbegin() const { return begin(); }

inline result::dataMap::const_iterator result::dataMap::cend() const { return end(); }

inline result::dataMap::size_type result::dataMap::size() const {
    normalize();
    return ids.size();
}

inline bool result::dataMap::empty() const noexcept { return ids.size() == 0; }

inline std::size_t result::heldBytes() const noexcept { return data.capacityBytes(); }

inline void result::dataMap::clear() noexcept {
    destroyAll();
    ids.clear();
    ranks.clear();
    recs.clear();
    nbrSorted = 0;
    // The next keys choose their form again; the room is kept.
    form = noForm;
    ranked = false;
    tails.clear();
    ids.setRecordBytes(sizeof(int));
}

inline void result::dataMap::swap(dataMap& other) noexcept {
    ids.swap(other.ids);
    ranks.swap(other.ranks);
    recs.swap(other.recs);
    std::swap(nbrSorted, other.nbrSorted);
    std::swap(room, other.room);
    std::swap(form, other.form);
    std::swap(ranked, other.ranked);
    std::swap(hinted, other.hinted);
    tails.swap(other.tails);
    std::swap(lastRank, other.lastRank);
    std::swap(bare, other.bare);
    std::swap(bareCid, other.bareCid);
}

// In line: every walk asks for its end at each step.
inline void result::dataMap::normalize() const noexcept {
    if (nbrSorted != ids.size()) merge(false);
}

DRAVIK_HOT int result::dataMap::compareWith(size_type i, const key& k,
                                        std::uint64_t v) const noexcept {
    if (form == wholeKeys) {
        const key& held = wholeAt(i);
        return held < k ? -1 : (k < held ? 1 : 0);
    }
    const std::uint64_t held = packedAt(i);
    return held < v ? -1 : (v < held ? 1 : 0);
}

inline void result::dataMap::noteAppended() noexcept {
    const size_type n = ids.size();
    if (nbrSorted + 1 == n && (n == 1 || keyLess(n - 2, n - 1))) nbrSorted = n;
}

// The test on the way of every addition. A record longer than any room
// lies on the heap whatever the room: it lengthens no record.
inline bool result::dataMap::fits(int nbrVals) const noexcept {
    return room != 0 && (nbrVals <= room || nbrVals > values::inlineCapacity) &&
           ids.roomForOne() && recs.roomForOne() && (!ranked || ranks.roomForOne());
}

inline result::dataMap::size_type result::dataMap::pushEntry() {
    if (!ids.roomForOne() || !recs.roomForOne() || (ranked && !ranks.roomForOne()))
        growColumns();
    ids.push();
    if (ranked) ranks.push();
    recs.push();
    return ids.size() - 1;
}

inline void result::dataMap::dropLastEntry() noexcept {
    ids.dropLast();
    if (ranked) ranks.dropLast();
    recs.dropLast();
}

inline bool result::dataMap::holds(const values& v) const noexcept {
    const char* const p = reinterpret_cast<const char*>(&v);
    return p >= recs.data() && p < recs.end();
}

inline bool result::dataMap::holds(const recordView& v) const noexcept {
    if (v.object != nullptr) return holds(*v.object);
    const char* const p = reinterpret_cast<const char*>(v.vals);
    return p != nullptr && p >= recs.data() && p < recs.end();
}

// Records of one to values::inlineCapacity values are kept bare while they
// share their count and system: a reader's results, whose records all do.
inline bool result::dataMap::fitsBare(const recordView& v) const noexcept {
    const int n = v.nbr;
    if (n < 1 || n > values::inlineCapacity) return false;
    if (ids.size() == 0) return true;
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

// The record of a new entry of key k whose record holds nbrVals values: the
// key settled, the records lengthened or the columns grown as needed, then
// the entry counted with its key written. The caller builds the record there
// (or drops the entry when it cannot).
inline result::values* result::dataMap::placeFor(const key& k, int nbrVals) {
    std::uint64_t packed = 0;
    encode(k, packed);
    return placeEncoded(k, packed, nbrVals);
}

// Growth keeps the form of the keys: v stays the packed form of k.
inline result::values* result::dataMap::placeEncoded(const key& k, std::uint64_t v,
                                                     int nbrVals) {
    if (!fits(nbrVals)) growForOne(nbrVals);
    const size_type i = pushEntry();
    writeKey(i, k, v);
    return &recordAt(i);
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
        dropLastEntry();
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

inline bool result::dataMap::addBareInLine(const key& k, const recordView& v) noexcept {
    if (!bare || v.nbr != room) return false;
    const size_type n = ids.size();
    if (n == 0 || !ids.readyForOne() || !recs.readyForOne()) return false;
    // A record of the map itself takes the general path, which copies it.
    const char* const p = reinterpret_cast<const char*>(v.vals);
    if (p >= recs.data() && p < recs.end()) return false;
    // In order, a key above the last one; while additions out of order wait,
    // any key joins them, the merge keeping the last of equal ones.
    const bool inOrder = nbrSorted == n;
    if (form == wholeKeys) {
        if (v.cid != bareCid || (inOrder && !(wholeAt(n - 1) < k))) return false;
        new (ids.pushReady()) key(k);
    } else {
        if (ranked && !ranks.readyForOne()) return false;
        const tail t = tailOf(k);
        const size_type nbrTails = tails.size();
        size_type r = lastRank;
        if (!(r < nbrTails && tails[r] == t)) {
            // The next rest, as the points or plies of an element follow
            // each other, else any of a short table (back to the first ply
            // of the next element).
            if (r + 1 < nbrTails && tails[r + 1] == t) {
                ++r;
            } else {
                if (nbrTails > shortTails) return false;
                r = 0;
                while (r < nbrTails && !(tails[r] == t)) ++r;
                if (r == nbrTails) return false;
            }
        }
        const tail& rest = tails[r];
        if (!rest.cidSet || rest.cid != v.cid) return false;
        const int id = form == byNode ? k.getNodeId() : k.getElemId();
        if (inOrder) {
            const int lastId = idAt(n - 1);
            if (id < lastId || (id == lastId && r <= rankAt(n - 1))) return false;
        }
        lastRank = r;
        std::memcpy(ids.pushReady(), &id, sizeof id);
        if (ranked) *ranks.pushReady() = static_cast<char>(static_cast<unsigned char>(r));
    }
    copyBareValues(recs.pushReady(), v.vals);
    if (inOrder) nbrSorted = n + 1;
    return true;
}

inline int result::dataMap::bareRankOf(const key& k, int cid) const noexcept {
    const tail t = tailOf(k);
    const size_type nbrTails = tails.size();
    size_type r = 0;
    while (r < nbrTails && !(tails[r] == t)) ++r;
    if (r == nbrTails || !tails[r].cidSet || tails[r].cid != cid) return -1;
    return static_cast<int>(r);
}

inline bool result::dataMap::openBareRun(const key& like, bool elementIds, int nbrVals, int cid,
                                         bareRun& run) noexcept {
    run.room = 0;
    const size_type n = ids.size();
    // The ids written are those the map holds its keys by: an element id
    // written into a map held by node ids would stand for a node.
    if (!bare || nbrVals != room || n == 0 || form != (elementIds ? byElem : byNode))
        return false;
    if (recs.recordBytes() != sizeof(float) * static_cast<size_type>(nbrVals) ||
        ids.recordBytes() != sizeof(int))
        return false;
    const int r = bareRankOf(like, cid);
    if (r < 0) return false;
    size_type fit =
        ids.readyRecords() < recs.readyRecords() ? ids.readyRecords() : recs.readyRecords();
    if (ranked && ranks.readyRecords() < fit) fit = ranks.readyRecords();
    if (fit == 0) return false;
    run.ids = ids.end();
    run.ranks = ranked ? ranks.end() : nullptr;
    run.recs = recs.end();
    run.room = fit;
    run.rank = r;
    run.lastId = idAt(n - 1);
    run.lastRank = static_cast<int>(rankAt(n - 1));
    run.inOrder = nbrSorted == n;
    return true;
}

inline void result::dataMap::closeBareRun(size_type written) noexcept {
    const bool inOrder = nbrSorted == ids.size();
    ids.addWritten(written);
    if (ranked) ranks.addWritten(written);
    recs.addWritten(written);
    // A run opened in key order wrote keys above the last.
    if (inOrder) nbrSorted = ids.size();
}

inline void result::dataMap::insertOrAssign(const key& k, const recordView& v) {
    // Results are mostly built in key order: a key above the last one is
    // appended without a search, after one comparison. While additions out
    // of order are waiting, the new one joins them and the merge keeps it.
    // The key is encoded once, compared in the form the entries hold it
    // and written so. Encoding may move the entries: a record of the map
    // is copied first.
    if (addBareInLine(k, v)) return;
    if (holds(v)) {
        const values held(v);
        insertOrAssign(k, recordView(held));
        return;
    }
    std::uint64_t packed = 0;
    encode(k, packed);
    const size_type n = ids.size();
    if (nbrSorted == n && n != 0 && compareWith(n - 1, k, packed) >= 0) {
        replaceOrAppend(k, v);
        return;
    }
    addEncoded(k, packed, v);
}

inline void result::dataMap::appendRecord(const key& k, const recordView& v) {
    if (addBareInLine(k, v)) return;
    if (holds(v)) {
        const values held(v);
        appendRecord(k, recordView(held));
        return;
    }
    std::uint64_t packed = 0;
    encode(k, packed);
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

inline void result::dataMap::startBare(int n, int cid) {
    // The first record sets the count and the system of all. Room reserved
    // for records laid out otherwise is refitted to as many bare ones.
    if (!bare || room != n) {
        const size_type reserved = recs.recordBytes() != 0 ? recs.capacity() : 0;
        bare = true;
        room = n;
        recs.setRecordBytes(recordBytesOf(room));
        if (reserved > 0) recs.refitEmpty(reserved * recs.recordBytes());
    }
    bareCid = cid;
    for (tail& t : tails) t.cidSet = false;
}

inline void result::dataMap::appendBare(const key& k, std::uint64_t packed, const recordView& v) {
    const int n = v.nbr;
    if (ids.size() == 0) startBare(n, v.cid);
    const size_type i = pushEntry();
    if (form != wholeKeys) {
        tail& t = tails[lastRank];
        t.cid = v.cid;
        t.cidSet = true;
    }
    writeKey(i, k, packed);
    std::memcpy(recAt(i), v.vals, sizeof(float) * static_cast<size_type>(n));
    noteAppended();
}

template <class Doomed>
void result::dataMap::eraseIf(Doomed doomed) {
    normalize();
    const size_type n = ids.size();
    const size_type kb = idBytes();
    const size_type rb = recs.recordBytes();
    char* const keyBase = ids.data();
    char* const rankBase = ranks.data();
    char* const recBase = recs.data();
    size_type out = 0;
    for (size_type i = 0; i < n; ++i) {
        if (doomed(static_cast<const key&>(keyAt(i)))) {
            if (!bare) recordAt(i).~values();
            continue;
        }
        if (out != i) {
            std::memcpy(keyBase + out * kb, keyBase + i * kb, kb);
            if (ranked) rankBase[out] = rankBase[i];
            std::memcpy(recBase + out * rb, recBase + i * rb, rb);
        }
        ++out;
    }
    ids.forgetFrom(out);
    ranks.forgetFrom(out);
    recs.forgetFrom(out);
    nbrSorted = ids.size();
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
    const size_type n0 = ids.size();
    const int nbrVals = v.getNbrVals();
    size_type nbrKeys = 0;
    size_type added = 0;
    // The keys of the new entries are readied as they are counted: the way
    // the keys are held is settled before room is made for them.
    for (It it = first; it != last; ++it, ++nbrKeys) {
        if (findIn(keyOf(*it), n0) != n0) continue;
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
        const size_type e = findIn(k, n0);
        values& r = e != n0 ? recordAt(e) : appendNew(k, nbrVals);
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
        return searchIn<Upper>(n, k, [this](size_type i) -> const key& { return wholeAt(i); });
    std::uint64_t v = 0;
    const int side = probe(k, v);
    if (side != 0) return side < 0 ? 0 : n;
    return searchIn<Upper>(n, v, [this](size_type i) { return packedAt(i); });
}

inline result::dataMap::const_iterator result::dataMap::lower_bound(const key& k) const {
    normalize();
    return const_iterator(this, static_cast<std::ptrdiff_t>(boundIn<false>(k, ids.size())));
}

inline result::dataMap::const_iterator result::dataMap::upper_bound(const key& k) const {
    normalize();
    return const_iterator(this, static_cast<std::ptrdiff_t>(boundIn<true>(k, ids.size())));
}

inline result::dataMap::iterator result::dataMap::lower_bound(const key& k) {
    if (bare) dress();
    normalize();
    return iterator(this, static_cast<std::ptrdiff_t>(boundIn<false>(k, ids.size())));
}

inline result::dataMap::iterator result::dataMap::upper_bound(const key& k) {
    if (bare) dress();
    normalize();
    return iterator(this, static_cast<std::ptrdiff_t>(boundIn<true>(k, ids.size())));
}

inline result::dataMap::const_iterator result::dataMap::find(const key& k) const {
    normalize();
    const size_type n = ids.size();
    return const_iterator(this, static_cast<std::ptrdiff_t>(findIn(k, n)));
}

inline result::dataMap::iterator result::dataMap::find(const key& k) {
    if (bare) dress();
    normalize();
    const size_type n = ids.size();
    return iterator(this, static_cast<std::ptrdiff_t>(findIn(k, n)));
}

inline result::dataMap::size_type result::dataMap::count(const key& k) const {
    normalize();
    const size_type n = ids.size();
    return findIn(k, n) != n ? 1 : 0;
}

inline int result::getSize() const { return static_cast<int>(data.size()); }

inline void result::insertKeyVal(const key& k, const recordView& v) {
    if (!data.addBareInLine(k, v)) insertKeyValTraced(k, v);
}

inline void swap(result::dataMap& a, result::dataMap& b) noexcept { a.swap(b); }

// ---- Fills from a source holding the same keys ----

inline bool result::dataMap::keysAlike(const dataMap& src) const noexcept {
    return src.form != noForm && form == src.form && (form == wholeKeys || tails == src.tails);
}

DRAVIK_HOT result::key result::dataMap::keyOfEntry(size_type i) const noexcept { return keyAt(i); }

DRAVIK_HOT result::recordView result::dataMap::recordOfEntry(size_type i) const noexcept {
    return viewOf(i);
}

template <class F>
void result::dataMap::forEachValues(F f) {
    normalize();
    const size_type n = ids.size();
    if (bare) {
        const size_type s = recs.recordBytes();
        char* e = recs.data();
        for (size_type i = 0; i < n; ++i, e += s) f(reinterpret_cast<float*>(e), room);
        return;
    }
    for (size_type i = 0; i < n; ++i) {
        values& r = recordAt(i);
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
    const size_type n = ids.size();
    for (size_type i = 0; i < n; ++i) recordAt(i).setCid(cid);
}

template <class F>
void result::dataMap::forEachKey(size_type first, size_type last, F f) const {
    if (form == wholeKeys) {
        // The keys as they lie.
        for (size_type i = first; i < last; ++i) f(i, wholeAt(i));
        return;
    }
    for (size_type i = first; i < last; ++i) f(i, static_cast<const key&>(keyAt(i)));
}

// A copy of the key of entry from of src, which holds its keys as this map
// does, into the new last entry to of this map: its bytes in every key column.
DRAVIK_HOT void result::dataMap::copyKeyOf(const dataMap& src, size_type from,
                                           size_type to) const noexcept {
    if (form == wholeKeys)
        std::memcpy(ids.data() + to * sizeof(key), src.ids.data() + from * sizeof(key),
                    sizeof(key));
    else
        std::memcpy(ids.data() + to * sizeof(int), src.ids.data() + from * sizeof(int),
                    sizeof(int));
    if (ranked) ranks.data()[to] = src.ranks.data()[from];
}

template <class Fill>
void result::dataMap::appendEachOf(const dataMap& src, size_type first, size_type last,
                                   int nbrVals, bool asBytes, Fill fill) {
    // Each record is filled aside, then stored as the additions store it:
    // bare while the records share their count and the system of their
    // rest, as the outcomes of a derivation mostly do.
    values w;
    size_type i = first;
    while (i < last) {
        w.setCid(values::cidType::NONE);
        w.setNbrVals(nbrVals);
        fill(i, src.viewOf(i), w);
        appendFilledAs(src, i, w, asBytes);
        ++i;
        if (!asBytes || !bare || room != nbrVals || i == last) continue;
        // Then, bare, as many as the room ready of every column holds, in a
        // loop of its own: the first record that is not of the others' kind
        // ends it, and goes the general way.
        size_type fit = ids.readyRecords() < recs.readyRecords() ? ids.readyRecords()
                                                                 : recs.readyRecords();
        if (ranked && ranks.readyRecords() < fit) fit = ranks.readyRecords();
        if (fit > last - i) fit = last - i;
        const size_type kb = idBytes();
        const size_type rb = recs.recordBytes();
        char* idTo = ids.end();
        char* rankTo = ranks.end();
        char* recTo = recs.end();
        size_type done = 0;
        bool pending = false;
        const bool whole = form == wholeKeys;
        try {
            for (; done < fit; ++done, ++i) {
                // A record of nbrVals values, all 0, id -9999, as setNbrVals
                // leaves one that already has that count in line.
                w.cid = values::cidType::NONE;
                if (w.getNbrVals() == nbrVals && !w.onHeap())
                    for (int v = 0; v < nbrVals; ++v) w.store[v] = 0.0f;
                else
                    w.setNbrVals(nbrVals);
                fill(i, src.viewOf(i), w);
                const int cid = w.cid;
                const bool same =
                    w.getNbrVals() == room &&
                    (whole ? cid == bareCid
                           : (tails[src.rankAt(i)].cidSet && tails[src.rankAt(i)].cid == cid));
                if (!same) {
                    pending = true;
                    break;
                }
                if (whole)
                    std::memcpy(idTo, src.ids.data() + i * sizeof(key), sizeof(key));
                else
                    std::memcpy(idTo, src.ids.data() + i * sizeof(int), sizeof(int));
                idTo += kb;
                if (ranked) *rankTo++ = src.ranks.data()[i];
                copyBareValues(recTo, w.store);
                recTo += rb;
            }
        } catch (...) {
            ids.addWritten(done);
            if (ranked) ranks.addWritten(done);
            recs.addWritten(done);
            nbrSorted = ids.size();
            throw;
        }
        ids.addWritten(done);
        if (ranked) ranks.addWritten(done);
        recs.addWritten(done);
        nbrSorted = ids.size();
        if (pending) {
            appendFilledAs(src, i, w, asBytes);
            ++i;
        }
    }
}

template <class Value>
bool result::dataMap::fillScalarsOf(const dataMap& src, Value value) {
    const size_type n = src.ids.size();
    if (n == 0 || ids.size() != 0 || !keysAlike(src)) return false;
    startBare(1, values::cidType::NONE);
    if (!ids.readyFor(n) || !recs.readyFor(n) || (ranked && !ranks.readyFor(n))) return false;
    float* const to = reinterpret_cast<float*>(recs.end());
    size_type i = 0;
    try {
        for (; i < n; ++i) to[i] = value(src.viewOf(i));
    } catch (...) {
        keepScalarsOf(src, i);
        throw;
    }
    keepScalarsOf(src, n);
    return true;
}

inline char* result::dataMap::pushKeyOf(const dataMap& src, size_type i, int nbrVals) {
    // As placeFor, less the key's encoding.
    if (!fits(nbrVals)) growForOne(nbrVals);
    const size_type e = pushEntry();
    copyKeyOf(src, i, e);
    return recAt(e);
}

inline bool result::dataMap::takesBare(unsigned rank, int n, int cid) {
    if (n < 1 || n > values::inlineCapacity) return false;
    if (ids.size() == 0) startBare(n, cid);
    if (!bare || room != n) return false;
    if (form == wholeKeys) return bareCid == cid;
    tail& t = tails[rank];
    if (!t.cidSet) {
        t.cid = cid;
        t.cidSet = true;
        return true;
    }
    return t.cid == cid;
}

// The values of a bare record of the map's count copied in, one copy of a
// known length for each count.
DRAVIK_HOT void result::dataMap::copyBareValues(char* to, const float* from) const noexcept {
    values::copyInlineValues(to, from, room);
}

DRAVIK_HOT bool result::dataMap::pushBareAs(const dataMap& src, size_type i, int n, int cid,
                                        const float* vals) noexcept {
    if (!bare || n != room || ids.size() == 0 || !ids.readyForOne() || !recs.readyForOne() ||
        (ranked && !ranks.readyForOne()))
        return false;
    if (form == wholeKeys) {
        if (bareCid != cid) return false;
        std::memcpy(ids.pushReady(), src.ids.data() + i * sizeof(key), sizeof(key));
    } else {
        const tail& t = tails[src.rankAt(i)];
        if (!t.cidSet || t.cid != cid) return false;
        std::memcpy(ids.pushReady(), src.ids.data() + i * sizeof(int), sizeof(int));
        if (ranked) *ranks.pushReady() = src.ranks.data()[i];
    }
    copyBareValues(recs.pushReady(), vals);
    nbrSorted = ids.size();
    return true;
}

DRAVIK_HOT void result::dataMap::appendFilledAs(const dataMap& src, size_type i, const values& v,
                                            bool asBytes) {
    if (asBytes && pushBareAs(src, i, v.getNbrVals(), v.getCid(), v.getConstVals())) return;
    appendFilledAsAnyhow(src, i, v, asBytes);
}

DRAVIK_HOT void result::dataMap::copyEntryOf(const dataMap& src, size_type i, bool asBytes) {
    if (asBytes && src.bare &&
        pushBareAs(src, i, src.room, form == wholeKeys ? src.bareCid : src.tails[src.rankAt(i)].cid,
                   reinterpret_cast<const float*>(src.recAt(i))))
        return;
    copyEntryOfAnyhow(src, i, asBytes);
}

inline result::dataMap::size_type result::dataMap::bareBlockOf(const dataMap& src, size_type i,
                                                               size_type count,
                                                               bool asBytes) const noexcept {
    // The first entry goes one by one: it sets how the map holds its records.
    if (!asBytes || !src.bare || !bare || ids.size() == 0 || room != src.room) return 0;
    const size_type rb = sizeof(float) * static_cast<size_type>(room);
    if (recs.recordBytes() != rb || src.recs.recordBytes() != rb) return 0;
    size_type fit = count;
    if (ids.readyRecords() < fit) fit = ids.readyRecords();
    if (recs.readyRecords() < fit) fit = recs.readyRecords();
    if (ranked && ranks.readyRecords() < fit) fit = ranks.readyRecords();
    if (form == wholeKeys) return bareCid == src.bareCid ? fit : 0;
    // The keys alike, the rests are the same table: each entry's rest must
    // already be held in the system of the source's.
    for (size_type j = 0; j < fit; ++j) {
        const size_type r = src.rankAt(i + j);
        if (!tails[r].cidSet || tails[r].cid != src.tails[r].cid) return j;
    }
    return fit;
}

inline void result::dataMap::copyEntriesOf(const dataMap& src, size_type i, size_type count,
                                           bool asBytes) {
    const size_type end = i + count;
    while (i < end) {
        // A block is worth its three copies of a length known late only
        // when it holds more than one entry.
        const size_type fit = end - i > 1 ? bareBlockOf(src, i, end - i, asBytes) : 0;
        if (fit == 0) {
            copyEntryOf(src, i, asBytes);
            ++i;
            continue;
        }
        const size_type ib = idBytes();
        std::memcpy(ids.end(), src.ids.data() + i * ib, fit * ib);
        if (ranked) std::memcpy(ranks.end(), src.ranks.data() + i, fit);
        std::memcpy(recs.end(), src.recAt(i), fit * recs.recordBytes());
        ids.addWritten(fit);
        if (ranked) ranks.addWritten(fit);
        recs.addWritten(fit);
        nbrSorted = ids.size();
        i += fit;
    }
}


inline result::values& result::dataMap::appendNewAs(const dataMap& src, size_type i,
                                                     int nbrVals, bool asBytes) {
    if (bare) dress();
    if (!asBytes) return appendNew(src.keyOfEntry(i), nbrVals);
    values* const r = new (pushKeyOf(src, i, nbrVals)) values(room);
    nbrSorted = ids.size();
    return *r;
}

inline result::values& result::dataMap::appendAs(const dataMap& src, size_type i,
                                                  const values& v, bool asBytes) {
    if (bare) dress();
    if (!asBytes || holds(v)) return append(src.keyOfEntry(i), v);
    values* const r = reinterpret_cast<values*>(pushKeyOf(src, i, v.getNbrVals()));
    try {
        new (r) values(v, room);
    } catch (...) {
        dropLastEntry();
        throw;
    }
    nbrSorted = ids.size();
    return *r;
}

inline result::values& result::dataMap::appendCopyOf(const dataMap& src, size_type i,
                                                     bool asBytes) {
    if (bare) dress();
    if (src.bare) {
        // A record of its own, built from the bare values.
        const recordView v = src.viewOf(i);
        if (!asBytes) return append(src.keyOfEntry(i), values(v));
        values* const r = new (pushKeyOf(src, i, v.nbr)) values(v, room, true);
        nbrSorted = ids.size();
        return *r;
    }
    const values& v = src.recordAt(i);
    if (!asBytes || recs.recordBytes() != src.recs.recordBytes() || v.onHeap())
        return appendAs(src, i, v, asBytes);
    // The same room: the record is its bytes. Lengths are fixed for the
    // compiler: one copy of a few moves.
    char* const e = pushKeyOf(src, i, v.getNbrVals());
    const char* const from = src.recAt(i);
    const size_type s = recs.recordBytes();
    switch (s) {
    case 16: std::memcpy(e, from, 16); break;
    case 24: std::memcpy(e, from, 24); break;
    case 32: std::memcpy(e, from, 32); break;
    default: std::memcpy(e, from, s); break;
    }
    nbrSorted = ids.size();
    return *reinterpret_cast<values*>(e);
}

} // namespace dravik


#endif
