#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "COMMON/result/result.hpp"
#include "COMMON/util/bulkMemory.hpp"

namespace dravik {

namespace {

typedef std::size_t size_type;

// Bytes of n entries of a column, refused as an allocation failure beyond
// what a pointer difference can count.
size_type bytesFor(size_type n, size_type bytes) {
    const size_type limit = static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max());
    if (bytes != 0 && n > limit / bytes) throw std::bad_alloc();
    return n * bytes;
}

// Copies below this are left to memcpy: their bytes are best kept in the caches.
constexpr size_type streamedCopyBytes = size_type(4) << 20;

// Copies n bytes to to, the stores bypassing the caches where the machine
// can: a big copy is then written once instead of read first.
void streamBytes(char* to, const char* from, size_type n) noexcept {
#if defined(__SSE2__)
    if (n >= streamedCopyBytes) {
        size_type head = (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15;
        std::memcpy(to, from, head);
        to += head;
        from += head;
        n -= head;
        for (; n >= 64; n -= 64, to += 64, from += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
        }
        _mm_sfence();
    }
#endif
    std::memcpy(to, from, n);
}

// A fresh column holding a copy of the n entries of recBytes of from, and
// no more room.
void copyColumn(recordArray& to, const recordArray& from, size_type n, size_type recBytes) {
    to.setRecordBytes(recBytes);
    if (n == 0 || recBytes == 0) return;
    const size_type bytes = bytesFor(n, recBytes);
    to.adoptFresh(bytes, recBytes, bytes);
    streamBytes(to.data(), from.data(), bytes);
}

} // namespace

// ---------------------------------------------------------------------------
// Columns

result::dataMap::dataMap(const dataMap& in)
    : present(in.present), width(in.width), sameCount(in.sameCount), rests(in.rests) {
    in.normalize();
    const size_type n = in.nbr;
    for (int c = 0; c < nbrCols; ++c)
        copyColumn(cols[c], in.cols[c], n, in.cols[c].recordBytes());
    nbr = nbrSorted = n;
}

void result::dataMap::dropColumn(column c) noexcept {
    recordArray().swap(cols[c]);
    setBytes(c, 0);
}

void result::dataMap::clear() noexcept {
    // The next keys choose their columns again; the room is kept.
    for (int c = 0; c < nbrCols; ++c) setBytes(column(c), 0);
    nbr = nbrSorted = 0;
    width = sameCount = 0;
    rests.clear();
    lastRank = 0;
}

result::dataMap::size_type result::dataMap::capacity() const noexcept {
    size_type least = std::numeric_limits<size_type>::max();
    bool any = false;
    for (int c = 0; c < nbrCols; ++c)
        if (has(column(c))) {
            least = std::min(least, cols[c].capacity());
            any = true;
        }
    // Before the first key, the room of the ids to come.
    if (!laidOut()) {
        least = std::min(least, cols[elemCol].capacityBytes() / sizeof(int));
        any = true;
    }
    return any ? least : 0;
}

result::dataMap::size_type result::dataMap::capacityBytes() const noexcept {
    size_type b = 0;
    for (const recordArray& c : cols) b += c.capacityBytes();
    return b;
}

result::dataMap::size_type result::dataMap::entryBytes() const noexcept {
    size_type b = laidOut() ? 0 : sizeof(int);
    for (const recordArray& c : cols) b += c.recordBytes();
    return b;
}

void result::dataMap::shrinkToFit() const noexcept {
    for (recordArray& c : cols) c.shrinkToFit(nbr);
    forgetRoom();
}

void result::dataMap::reserve(size_type n, int nbrVals, const dataMap* keysLike) {
    forgetRoom();
    if (nbr == 0 && !laidOut() && keysLike != nullptr && keysLike != this &&
        keysLike->laidOut()) {
        std::vector<rest> taken(keysLike->rests);
        for (rest& t : taken) t.system = rest::noSystem;
        for (column c : {elemCol, nodeCol, layerCol})
            setBytes(c, keysLike->has(c) ? sizeof(int) : 0);
        setBytes(rankCol, taken.size() > 1 ? 1 : 0);
        rests.swap(taken);
        lastRank = 0;
    }
    if (nbr == 0 && width == 0 && nbrVals > 0) {
        width = nbrVals;
        setBytes(valsCol, sizeof(float) * static_cast<size_type>(width));
    }
    // The table of rests too: a result filled within its hint allocates
    // nothing.
    if (rests.capacity() == 0) rests.reserve(4);
    for (recordArray& c : cols)
        if (c.recordBytes() != 0) c.reserveBytes(bytesFor(n, c.recordBytes()), nbr);
    // Before the first entry, room for the ids to come, and for as many
    // values as a record holds in itself until their count is known.
    if (!laidOut()) cols[elemCol].reserveBytes(bytesFor(n, sizeof(int)), 0);
    if (nbr == 0 && width == 0)
        cols[valsCol].reserveBytes(bytesFor(n, sizeof(float) * values::inlineCapacity), 0);
}

void result::dataMap::growFor(size_type more) {
    const size_type n = nbr;
    if (more > std::numeric_limits<size_type>::max() - n) throw std::bad_alloc();
    const size_type needed = n + more;
    if (roomEnd == 0) roomEnd = capacity();
    if (needed <= roomEnd) return;
    forgetRoom();
    // Columns taken up late catch up with the room of the others; then all
    // grow as additions one by one would grow them: doubled at least.
    size_type held = 0;
    for (int c = 0; c < nbrCols; ++c)
        if (has(column(c))) held = std::max(held, cols[c].capacity());
    size_type target = held;
    if (target < needed) {
        target = held > std::numeric_limits<size_type>::max() / 4 ? held : 2 * held;
        target = std::max(target, std::max(needed, size_type(16)));
    }
    for (recordArray& c : cols)
        if (c.recordBytes() != 0) c.reserveBytes(bytesFor(target, c.recordBytes()), n);
}

void result::dataMap::readyFor(size_type more) {
    growFor(more);
    for (recordArray& c : cols)
        if (c.recordBytes() != 0) c.readyFor(nbr, more);
}

result::dataMap::size_type result::dataMap::pushEntry() noexcept {
    // The room is there (growFor): the columns only bring in their next pages.
    for (recordArray& c : cols)
        if (c.recordBytes() != 0) c.placeFor(nbr);
    return nbr++;
}

void result::dataMap::moveEntry(size_type to, size_type from) const noexcept {
    for (recordArray& c : cols) {
        const size_type b = c.recordBytes();
        if (b != 0) std::memcpy(c.data() + to * b, c.data() + from * b, b);
    }
}

void result::dataMap::keepEntries(size_type n) const noexcept {
    nbr = nbrSorted = n;
    forgetRoom();
}

result::dataMap::size_type result::dataMap::readyEntries() const noexcept {
    size_type room = std::numeric_limits<size_type>::max();
    for (const recordArray& c : cols)
        if (c.recordBytes() != 0) room = std::min(room, c.readyRecords());
    return room;
}

void result::dataMap::noteReadyEnd() noexcept {
    readyEnd = nbr != 0 && bare() ? readyEntries() : 0;
}

template <class Fill>
void result::dataMap::takeUp(column c, size_type bytes, Fill write) {
    recordArray fresh;
    fresh.setRecordBytes(bytes);
    fresh.reserveBytes(bytesFor(std::max(capacity(), nbr + 1), bytes), 0);
    for (size_type i = 0; i < nbr; ++i) write(fresh.data() + i * bytes, i);
    cols[c].swap(fresh);
    setBytes(c, bytes);
}

void result::dataMap::widen(int w) {
    const size_type b = sizeof(float) * static_cast<size_type>(w);
    if (nbr == 0) {
        width = w;
        setBytes(valsCol, b);
        return;
    }
    const size_type old = cols[valsCol].recordBytes();
    takeUp(valsCol, b, [this, old, b](char* to, size_type i) {
        if (old != 0) std::memcpy(to, cols[valsCol].data() + i * old, old);
        std::memset(to + old, 0, b - old);
    });
    width = w;
}

void result::dataMap::readyRecord(size_type r, bool restHeld, int n, int cid) {
    if (n > width) widen(n);
    if (!has(countCol) && nbr > 0 && n != sameCount) {
        const int same = sameCount;
        takeUp(countCol, sizeof(int),
               [same](char* to, size_type) { std::memcpy(to, &same, sizeof same); });
    }
    if (!has(cidCol) && restHeld && rests[r].systemSet() && !rests[r].heldIn(cid))
        takeUp(cidCol, sizeof(int), [this](char* to, size_type i) {
            const int id = rests[rankAt(i)].cid();
            std::memcpy(to, &id, sizeof id);
        });
}

void result::dataMap::writeRecord(size_type i, size_type r, const recordView& v) noexcept {
    char* const to = cols[valsCol].data() + i * cols[valsCol].recordBytes();
    const size_type n = static_cast<size_type>(v.nbr);
    if (n > 0) std::memcpy(to, v.vals, sizeof(float) * n);
    if (n < static_cast<size_type>(width))
        std::memset(to + sizeof(float) * n, 0, sizeof(float) * (static_cast<size_type>(width) - n));
    if (has(countCol)) std::memcpy(cols[countCol].data() + i * sizeof(int), &v.nbr, sizeof(int));
    if (has(cidCol)) {
        std::memcpy(cols[cidCol].data() + i * sizeof(int), &v.cid, sizeof(int));
    } else if (!rests[r].systemSet()) {
        rests[r].system = v.cid;
    }
}

void result::dataMap::insertRest(size_type r, const rest& t) noexcept {
    rests.insert(rests.begin() + static_cast<std::ptrdiff_t>(r), t);
    // The ranks at and above the new rest's move up by one: none when it
    // comes last, as the plies of a table that follows the fibres.
    if (!has(rankCol) || r + 1 == rests.size()) return;
    unsigned char* const ranks = reinterpret_cast<unsigned char*>(cols[rankCol].data());
    for (size_type i = 0; i < nbr; ++i)
        if (ranks[i] >= r) ++ranks[i];
}

void result::dataMap::finishEntry(size_type e, size_type r) noexcept {
    if (nbrSorted == e && (e == 0 || packedAt(e - 1) < packedAt(e))) nbrSorted = e + 1;
    lastRank = r;
}

// ---------------------------------------------------------------------------
// Additions

void result::dataMap::layOutFor(const key& k) {
    // Nodal keys (no element) are held by node, keys of element centres by
    // element, keys of an element and a node (corners) by both.
    const bool byNode = k.getNodeId() > 0;
    const bool byElem = !byNode || k.getElemId() > 0;
    if (byNode && !byElem && cols[nodeCol].capacityBytes() < cols[elemCol].capacityBytes())
        cols[nodeCol].swap(cols[elemCol]); // the room reserved for the ids
    setBytes(elemCol, byElem ? sizeof(int) : 0);
    setBytes(nodeCol, byNode ? sizeof(int) : 0);
}

bool result::dataMap::takesRest(const rest& t) const noexcept {
    if (rests.size() >= maxRests) return false;
    // Held by node ids, the keys must share their element: it comes first.
    return !(has(nodeCol) && !has(elemCol) && !rests.empty() && t.elem() != rests[0].elem());
}

void result::dataMap::holdMoreOfKeys() {
    dataMap fresh;
    fresh.setBytes(elemCol, sizeof(int));
    fresh.setBytes(nodeCol, sizeof(int));
    if (has(elemCol) && has(nodeCol)) fresh.setBytes(layerCol, sizeof(int));
    fresh.reserve(std::max(capacity(), nbr + 1), width);
    // In the same order: the entries in order stay so, and the others wait.
    for (size_type i = 0; i < nbr; ++i) fresh.append(keyAt(i), viewOf(i));
    swap(fresh);
}

void result::dataMap::appendAnyhow(const key& k, const recordView& v) {
    if (holds(v)) {
        // v shows one of the entries, which may move.
        const values own(v);
        appendAnyhow(k, own);
        return;
    }
    const bool first = !laidOut();
    if (first) layOutFor(k);
    try {
        rest t;
        size_type r;
        bool found;
        for (;;) {
            t = restOf(k);
            r = rankOf(t, found);
            if (found || takesRest(t)) break;
            holdMoreOfKeys();
        }
        if (nbr == 0 && v.nbr != width) {
            // The first record sets the values of an entry.
            width = v.nbr;
            setBytes(valsCol, sizeof(float) * static_cast<size_type>(width));
        }
        readyRecord(r, found, v.nbr, v.cid);
        growFor(1);
        if (!found) {
            rests.reserve(rests.size() + 1);
            if (!has(rankCol) && !rests.empty())
                takeUp(rankCol, 1, [](char* to, size_type) { *to = 0; });
        }
        // Nothing below can fail.
        if (!found) insertRest(r, t);
        const size_type e = pushEntry();
        if (e == 0) sameCount = v.nbr;
        const int ids[3] = {k.getElemId(), k.getNodeId(), k.getLayerId()};
        for (int c = elemCol; c <= layerCol; ++c)
            if (has(column(c)))
                std::memcpy(cols[c].data() + e * sizeof(int), &ids[c - elemCol], sizeof(int));
        if (has(rankCol)) cols[rankCol].data()[e] = static_cast<char>(r);
        writeRecord(e, r, v);
        finishEntry(e, r);
        noteReadyEnd();
    } catch (...) {
        // A map that held nothing chooses its columns again.
        if (first && nbr == 0)
            for (column c : {elemCol, nodeCol, layerCol}) setBytes(c, 0);
        throw;
    }
}

void result::dataMap::replaceOrAppend(const key& k, const recordView& v) {
    const size_type n = nbr;
    if (nbrSorted == n && n != 0) {
        const size_type e = findIn(k);
        if (e != n) {
            setRecord(e, v);
            ++nbrReplacedInPlace;
            return;
        }
    }
    appendAnyhow(k, v);
}

void result::dataMap::setRecord(size_type i, const recordView& v) {
    if (holds(v)) {
        const values own(v);
        setRecord(i, own);
        return;
    }
    const size_type r = rankAt(i);
    readyRecord(r, true, v.nbr, v.cid);
    writeRecord(i, r, v);
}

result::recordView result::dataMap::at(const key& k) const {
    const_iterator it = find(k);
    if (it == end()) throw std::out_of_range("result::dataMap::at");
    return it->second;
}

inline int result::dataMap::probe(const key& k, packedKey& p) const noexcept {
    using resultDetail::flipped;
    // Held by node ids, every key has the element of the rests.
    if (has(nodeCol) && !has(elemCol) && !rests.empty() && k.getElemId() != rests[0].elem())
        return k.getElemId() < rests[0].elem() ? -1 : 1;
    bool found = false;
    const size_type r = rankOf(restOf(k), found);
    p.high = (has(elemCol) ? flipped(k.getElemId()) << 32 : 0) |
             (has(nodeCol) ? flipped(k.getNodeId()) : 0);
    p.low = (has(layerCol) ? flipped(k.getLayerId()) << 32 : 0) |
            (2 * static_cast<std::uint64_t>(r) + (found ? 1 : 0));
    return 0;
}

template <class Before>
inline result::dataMap::size_type result::dataMap::firstNotBeforeId(int id,
                                                                   Before before) const noexcept {
    // One column read a step, where a search on whole keys reads two or
    // more; the entries of one id are few (the points and plies of an
    // element).
    const column c = has(elemCol) ? elemCol : nodeCol;
    const char* const ids = cols[c].data();
    bool near = false;
    size_type i = resultDetail::firstNotBefore(
        0, nbr, [&](size_type j) { return intAt(c, j) < id; },
        [&](size_type a, size_type b) {
            __builtin_prefetch(ids + a * sizeof(int));
            __builtin_prefetch(ids + b * sizeof(int));
            if (near || b - a > 16) return;
            // The other key columns of the entries left, asked for while the
            // last steps run: the look at the entries of id reads them.
            near = true;
            for (int o = nodeCol; o <= rankCol; ++o)
                if (o != c && has(column(o))) {
                    const size_type bytes = cols[o].recordBytes();
                    __builtin_prefetch(cols[o].data() + a * bytes);
                    __builtin_prefetch(cols[o].data() + b * bytes);
                }
        });
    // An entry of another id is past every key of id: its other columns are
    // not read (a key whose id is absent costs the search alone).
    constexpr size_type looked = 8;
    for (const size_type end = nbr - i > looked ? i + looked : nbr; i < end; ++i)
        if (intAt(c, i) != id || !before(i)) return i;
    return resultDetail::firstNotBefore(i, nbr - i, before);
}

template <bool Upper>
result::dataMap::size_type result::dataMap::boundOf(const key& k) const noexcept {
    packedKey p;
    const int side = probe(k, p);
    if (side != 0) return side < 0 ? 0 : nbr;
    return firstNotBeforeId(has(elemCol) ? k.getElemId() : k.getNodeId(), [&](size_type i) {
        const packedKey at = packedAt(i);
        return Upper ? !(p < at) : at < p;
    });
}

template result::dataMap::size_type result::dataMap::boundOf<false>(const key& k) const noexcept;
template result::dataMap::size_type result::dataMap::boundOf<true>(const key& k) const noexcept;

result::dataMap::size_type result::dataMap::findIn(const key& k) const noexcept {
    // Keys above the last one, as when a result is filled in order, cost
    // one comparison.
    const size_type n = nbr;
    packedKey p;
    if (n == 0 || probe(k, p) != 0 || (p.low & 1) == 0 || packedAt(n - 1) < p) return n;
    const column c = has(elemCol) ? elemCol : nodeCol;
    const int id = c == elemCol ? k.getElemId() : k.getNodeId();
    const size_type first = firstNotBeforeId(id, [&](size_type i) { return packedAt(i) < p; });
    return first != n && intAt(c, first) == id && packedAt(first) == p ? first : n;
}

// ---------------------------------------------------------------------------
// Records in place

void result::dataMap::assignToAll(const values& v) {
    if (nbr == 0) return;
    const recordView w(v);
    if (w.nbr > width) widen(w.nbr);
    // Nothing below can fail: one count and one system for all.
    dropColumn(countCol);
    dropColumn(cidCol);
    sameCount = w.nbr;
    for (rest& t : rests) t.system = w.cid;
    for (size_type i = 0; i < nbr; ++i) writeRecord(i, rankAt(i), w);
}

void result::dataMap::setEveryCid(int cid) noexcept {
    dropColumn(cidCol);
    for (rest& t : rests) t.system = cid;
}

void result::dataMap::setCids(const std::vector<int>& cids) {
    normalize();
    if (nbr == 0) return;
    if (std::adjacent_find(cids.begin(), cids.begin() + static_cast<std::ptrdiff_t>(nbr),
                           std::not_equal_to<int>()) == cids.begin() + static_cast<std::ptrdiff_t>(nbr)) {
        setEveryCid(cids[0]);
        return;
    }
    if (!has(cidCol)) {
        takeUp(cidCol, sizeof(int),
               [&cids](char* to, size_type i) { std::memcpy(to, &cids[i], sizeof(int)); });
        return;
    }
    std::memcpy(cols[cidCol].data(), cids.data(), nbr * sizeof(int));
}

// ---------------------------------------------------------------------------
// The sort of the entries added out of order
//
// Entries [0, s) are in order; those from s on came out of order, mostly as
// a few ascending runs (a reader's tables, each in key order, their element
// types interleaving). Those runs are merged with the entries in order, all
// at once: which run each place takes is decided once from the keys, from
// the back, a stretch of one run at a time (the tables interleave in rows),
// then each column is placed so. Entries added in no order at all are first
// sorted by the digits of their keys, least significant first: one stable
// pass for each byte of the key columns (rank, then layer, node and element
// ids) that is not the same in every key, the columns moved one after the
// other to a scratch block and back. Equal keys keep the order they came in,
// so that the last (or first) one added is the one kept. Without room for
// the scratch, the same is done in place, by rotations.

namespace {

// The most runs merged at once: the entries in order and a few tables.
constexpr size_type maxMergedRuns = 17;

// A column of a sort: its first entry and its bytes per entry.
struct span {
    char* at;
    size_type bytes;
};

// One byte of a key column: the column, its shift, whether it is an id
// (read with its sign bit flipped) or a rank.
struct digitOf {
    int col;
    int shift;
    bool id;
    unsigned operator()(const char* base, size_type i) const noexcept {
        if (!id) return static_cast<unsigned char>(base[i]);
        std::uint32_t v;
        std::memcpy(&v, base + i * sizeof(int), sizeof v);
        return ((v ^ 0x80000000u) >> shift) & 0xffu;
    }
};

// The m entries of from, moved to to in the order of the digit d of the
// entries of keys (the columns of from): a stable pass, offsets the start of
// each digit's place.
template <class B>
void scatter(const span& to, const span& from, const char* keys, const digitOf& d, size_type m,
             const size_type* offsets, B b) noexcept {
    size_type at[256];
    std::memcpy(at, offsets, sizeof at);
    for (size_type i = 0; i < m; ++i)
        std::memcpy(to.at + at[d(keys, i)]++ * b, from.at + i * b, b);
}

// Places [lo, n) of a column merged from its runs as the bytes of from say
// (from[p - lo]: the run of place p), from the back: run 0 lies where it is,
// the others (from start on) are first moved to room. Once they are placed,
// the entries of run 0 left are where they belong. Each place takes its
// entry without a branch, as the runs may interleave at random; a stretch
// of one run, as a reader's rows, is moved at once.
template <class B>
void mergeColumn(const span& c, char* room, size_type lo, size_type start, size_type n,
                 const size_type* ends, size_type nbrRuns, const unsigned char* from,
                 B b) noexcept {
    std::memcpy(room, c.at + start * b, (n - start) * b);
    // Past the last entry of each run not placed yet.
    const char* at[maxMergedRuns];
    at[0] = c.at + ends[0] * b;
    for (size_type r = 1; r < nbrRuns; ++r) at[r] = room + (ends[r] - start) * b;
    char* out = c.at + n * b;
    size_type left = n - start;
    for (size_type p = n; left != 0;) {
        const unsigned r = from[p - 1 - lo];
        size_type k = 1;
        while (k < 8 && p - k > lo && from[p - 1 - k - lo] == r) ++k;
        if (k == 8) {
            // A stretch: its length, then one move.
            while (p - k > lo && from[p - 1 - k - lo] == r) ++k;
            at[r] -= k * b;
            out -= k * b;
            std::memmove(out, at[r], k * b);
        } else {
            for (size_type j = 0; j < k; ++j) {
                at[r] -= b;
                out -= b;
                std::memcpy(out, at[r], b);
            }
        }
        p -= k;
        if (r != 0) left -= k;
    }
}

} // namespace

// The columns of the map as spans, and the work of a sort on them, with the
// keys read through the map.
class result::dataMap::sorter {
public:
    sorter(const dataMap& owner, bool keepFirstOne) : map(owner), keepFirst(keepFirstOne) {
        for (int c = 0; c < nbrCols; ++c)
            if (map.has(column(c))) {
                spanOf[c] = nbrSpans;
                spans[nbrSpans++] = span{map.cols[c].data(), map.cols[c].recordBytes()};
            }
    }

    void run(mergeRoom* shared) noexcept {
        const size_type n = map.nbr;
        const size_type s = map.nbrSorted;
        const size_type m = n - s;
        // The runs: the entries in order, then the ascending runs of those
        // out of order, equal neighbours noted.
        bool equal = false;
        size_type starts[maxMergedRuns + 1];
        size_type nbrRuns = 0;
        if (s > 0) starts[nbrRuns++] = 0;
        starts[nbrRuns++] = s;
        packedKey before = s < n ? keyAt(s) : packedKey{};
        for (size_type i = s + 1; i < n && nbrRuns <= maxMergedRuns; ++i) {
            const packedKey here = keyAt(i);
            if (here < before && nbrRuns < maxMergedRuns)
                starts[nbrRuns++] = i;
            else if (here < before)
                nbrRuns = maxMergedRuns + 1;
            else
                equal |= here == before;
            before = here;
        }
        const bool inRuns = nbrRuns <= maxMergedRuns;
        // Scratch room: the places' runs and the entries out of order of one
        // column for the merge; a copy of every column of those for a sort by
        // digits.
        size_type widest = 0;
        size_type copy = 0;
        for (int k = 0; k < nbrSpans; ++k) {
            widest = std::max(widest, spans[k].bytes);
            copy += round8(m * spans[k].bytes);
        }
        const size_type merging = round8(n) + m * widest;
        mergeRoom own;
        char* const scratch =
            (shared != nullptr ? *shared : own).get(inRuns ? merging : std::max(copy, merging));
        if (!inRuns) {
            // In no order: sorted, then one run.
            if (scratch != nullptr)
                sortByDigits(s, n, scratch);
            else
                sortInPlace(s, n);
            equal = equalNeighbours(s, n);
            nbrRuns = 0;
            if (s > 0) starts[nbrRuns++] = 0;
            starts[nbrRuns++] = s;
        }
        starts[nbrRuns] = n;
        if (nbrRuns > 1) {
            if (scratch != nullptr) {
                equal |= merge(starts, nbrRuns, scratch);
            } else {
                // Without room: two by two, in place.
                for (size_type r = 1; r < nbrRuns; ++r) mergeInPlace(0, starts[r], starts[r + 1]);
                equal = equalNeighbours(0, n);
            }
        }
        map.keepEntries(equal ? keepOneOfEqualKeys(n) : n);
    }

private:
    static size_type round8(size_type b) noexcept { return (b + 7) & ~size_type(7); }

    packedKey keyAt(size_type i) const noexcept { return map.packedAt(i); }

    // The digits of the keys, least significant first.
    int digitsOf(digitOf* d) const noexcept {
        int nbrDigits = 0;
        if (map.has(rankCol)) d[nbrDigits++] = digitOf{spanOf[rankCol], 0, false};
        for (column c : {layerCol, nodeCol, elemCol})
            if (map.has(c))
                for (int shift = 0; shift < 32; shift += 8)
                    d[nbrDigits++] = digitOf{spanOf[c], shift, true};
        return nbrDigits;
    }

    // Sorts [s, n) by the digits of their keys, through the scratch block.
    void sortByDigits(size_type s, size_type n, char* scratch) noexcept {
        const size_type m = n - s;
        span in[nbrCols];
        span out[nbrCols];
        char* block = scratch;
        for (int k = 0; k < nbrSpans; ++k) {
            in[k] = span{spans[k].at + s * spans[k].bytes, spans[k].bytes};
            out[k] = span{block, spans[k].bytes};
            block += round8(m * spans[k].bytes);
        }
        digitOf digits[13];
        const int nbrDigits = digitsOf(digits);
        // The counts of every digit at once, in one read of the keys.
        size_type counts[13][256] = {};
        for (int d = 0; d < nbrDigits; ++d) {
            const char* keys = in[digits[d].col].at;
            for (size_type i = 0; i < m; ++i) ++counts[d][digits[d](keys, i)];
        }
        bool moved = false;
        for (int d = 0; d < nbrDigits; ++d) {
            size_type* const c = counts[d];
            // A digit that every key shares moves nothing.
            bool shared = false;
            for (int v = 0; v < 256 && !shared; ++v) shared = c[v] == m;
            if (shared) continue;
            size_type placed = 0;
            for (int v = 0; v < 256; ++v) {
                const size_type here = c[v];
                c[v] = placed;
                placed += here;
            }
            const char* const keys = in[digits[d].col].at;
            for (int k = 0; k < nbrSpans; ++k)
                withRecordBytes(in[k].bytes,
                                [&](auto b) { scatter(out[k], in[k], keys, digits[d], m, c, b); });
            std::swap(in, out);
            moved = !moved;
        }
        if (moved)
            for (int k = 0; k < nbrSpans; ++k)
                std::memcpy(spans[k].at + s * spans[k].bytes, in[k].at, m * spans[k].bytes);
    }

    bool equalNeighbours(size_type s, size_type n) const noexcept {
        for (size_type i = s + 1; i < n; ++i)
            if (keyAt(i - 1) == keyAt(i)) return true;
        return false;
    }

    // The first entry of [first, last) above k (Upper) or not below it.
    template <bool Upper>
    size_type bound(size_type first, size_type last, const packedKey& k) const noexcept {
        return resultDetail::firstNotBefore(first, last - first, [&](size_type i) {
            const packedKey at = keyAt(i);
            return Upper ? !(k < at) : at < k;
        });
    }

    // The first entry of [first, last) above k (Upper) or not below it, all
    // the entries from it to last so: looked for from the back in steps that
    // double, then by halves, so that a long stretch costs a few comparisons.
    template <bool Upper>
    size_type gallopBack(size_type first, size_type last, const packedKey& k) const noexcept {
        size_type step = 1;
        while (step <= last - first &&
               (Upper ? k < keyAt(last - step) : !(keyAt(last - step) < k)))
            step *= 2;
        const size_type from = step <= last - first ? last - step : first;
        return bound<Upper>(from, last - step / 2, k);
    }

    // Merges the nbrRuns adjacent runs that start at starts[r] (starts[nbrRuns]
    // is their end), each in ascending key order, into one: equal keys in
    // the order of their runs. The places are decided from the back, the
    // largest last entry first (of equal ones, that of the later run), each
    // stretch of one run found by galloping. True when equal keys met.
    bool merge(const size_type* starts, size_type nbrRuns, char* scratch) noexcept {
        const size_type n = starts[nbrRuns];
        const size_type start = starts[1];
        // The entries of the first run below every other run's first stay.
        packedKey least = keyAt(start);
        for (size_type r = 2; r < nbrRuns; ++r)
            if (keyAt(starts[r]) < least) least = keyAt(starts[r]);
        const size_type lo = bound<true>(0, start, least);
        bool equal = lo > 0 && keyAt(lo - 1) == least;
        unsigned char* const from = reinterpret_cast<unsigned char*>(scratch);
        char* const room = scratch + round8(n);
        size_type ends[maxMergedRuns];
        packedKey last[maxMergedRuns];
        for (size_type r = 0; r < nbrRuns; ++r) {
            ends[r] = starts[r + 1];
            if (ends[r] > starts[r]) last[r] = keyAt(ends[r] - 1);
        }
        const size_type firstStart = lo;
        size_type left = n - start;
        for (size_type p = n; left != 0;) {
            // The run of the largest last entry, and the largest of the others.
            size_type best = maxMergedRuns;
            size_type second = maxMergedRuns;
            for (size_type r = nbrRuns; r-- > 0;) {
                if (ends[r] == (r == 0 ? firstStart : starts[r])) continue;
                if (best == maxMergedRuns || last[best] < last[r]) {
                    second = best;
                    best = r;
                } else if (second == maxMergedRuns || last[second] < last[r]) {
                    second = r;
                }
            }
            size_type count = 1;
            if (second != maxMergedRuns) {
                const packedKey& k = last[second];
                equal |= last[best] == k;
                // Of equal keys, those of the later run come after.
                const size_type runStart = best == 0 ? firstStart : starts[best];
                const size_type e = ends[best];
                if (e - runStart > 1 && (best > second ? !(keyAt(e - 2) < k) : k < keyAt(e - 2))) {
                    const size_type b = best > second ? gallopBack<false>(runStart, e, k)
                                                      : gallopBack<true>(runStart, e, k);
                    count = e - b;
                    equal |= keyAt(b) == k;
                }
            } else {
                count = ends[best] - (best == 0 ? firstStart : starts[best]);
            }
            p -= count;
            std::memset(from + (p - lo), static_cast<int>(best), count);
            ends[best] -= count;
            if (ends[best] > (best == 0 ? firstStart : starts[best])) last[best] = keyAt(ends[best] - 1);
            if (best != 0) left -= count;
        }
        for (int c = 0; c < nbrSpans; ++c)
            withRecordBytes(spans[c].bytes, [&](auto b) {
                mergeColumn(spans[c], room, lo, start, n, starts + 1, nbrRuns, from, b);
            });
        return equal;
    }

    // The entries [a, e) rotated so that those of [m, e) come first.
    void rotate(size_type a, size_type m, size_type e) noexcept {
        for (int c = 0; c < nbrSpans; ++c) {
            const size_type b = spans[c].bytes;
            std::rotate(spans[c].at + a * b, spans[c].at + m * b, spans[c].at + e * b);
        }
    }

    // Merges [a, m) and [m, e) without room, by rotations; equal keys keep
    // their order.
    void mergeInPlace(size_type a, size_type m, size_type e) noexcept {
        if (a == m || m == e || keyAt(m - 1) < keyAt(m)) return;
        if (e - a == 2) {
            if (keyAt(m) < keyAt(a)) rotate(a, m, e);
            return;
        }
        size_type cut1;
        size_type cut2;
        if (m - a >= e - m) {
            cut1 = a + (m - a) / 2;
            cut2 = bound<false>(m, e, keyAt(cut1));
        } else {
            cut2 = m + (e - m) / 2;
            cut1 = bound<true>(a, m, keyAt(cut2));
        }
        rotate(cut1, m, cut2);
        const size_type middle = cut1 + (cut2 - m);
        mergeInPlace(a, cut1, middle);
        mergeInPlace(middle, cut2, e);
    }

    // Sorts [s, n) in place, stably: short chunks by insertion, then merged
    // pass by pass.
    void sortInPlace(size_type s, size_type n) noexcept {
        constexpr size_type chunk = 16;
        for (size_type c = s; c < n; c += chunk) {
            const size_type end = std::min(n, c + chunk);
            for (size_type i = c + 1; i < end; ++i) {
                const packedKey k = keyAt(i);
                size_type j = i;
                while (j > c && k < keyAt(j - 1)) --j;
                if (j != i) rotate(j, i, i + 1);
            }
        }
        for (size_type w = chunk; w < n - s; w *= 2)
            for (size_type a = s; a + w < n; a += 2 * w)
                mergeInPlace(a, a + w, std::min(n, a + 2 * w));
    }

    // Of each group of equal keys, in the order they came, keeps the first
    // or the last; returns the entries kept.
    size_type keepOneOfEqualKeys(size_type n) noexcept {
        size_type out = 0;
        size_type i = 0;
        while (i < n) {
            size_type j = i + 1;
            const packedKey k = keyAt(i);
            while (j < n && keyAt(j) == k) ++j;
            const size_type kept = keepFirst ? i : j - 1;
            if (out != kept) map.moveEntry(out, kept);
            ++out;
            i = j;
        }
        return out;
    }

    const dataMap& map;
    bool keepFirst;
    span spans[nbrCols];
    int spanOf[nbrCols] = {};
    int nbrSpans = 0;
};

void result::dataMap::sort(bool keepFirst, mergeRoom* shared) const noexcept {
    sorter(*this, keepFirst).run(shared);
}

void result::dataMap::normalize(mergeRoom& room) const noexcept {
    if (nbrSorted != nbr) sort(false, &room);
}

void result::dataMap::normalizeKeepingFirst() noexcept {
    if (nbrSorted != nbr) sort(true, nullptr);
}

result::dataMap::mergeRoom::~mergeRoom() { release(); }

void result::dataMap::mergeRoom::release() noexcept {
    if (block == nullptr) return;
    if (held >= common::bulkBytes)
        common::releaseGrowable(block, held);
    else
        ::operator delete(static_cast<void*>(block));
    block = nullptr;
    held = 0;
}

// A big block is obtained as the big columns are, its pages brought in at
// once: the sort that asked for it writes it whole.
char* result::dataMap::mergeRoom::get(std::size_t bytes) noexcept {
    if (bytes <= held) return block;
    if (held >= common::bulkBytes) {
        // Grown with the pages it has: only the new ones are fresh.
        try {
            block = static_cast<char*>(common::growGrowable(block, held, bytes));
            populateFreshPages(block + held, bytes - held);
            held = bytes;
            return block;
        } catch (const std::bad_alloc&) {
            // The block is as it was: it goes, and a new one is asked for.
        }
    }
    release();
    if (bytes >= common::bulkBytes) {
        try {
            block = static_cast<char*>(common::allocateGrowable(bytes));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    } else {
        block = static_cast<char*>(::operator new(bytes, std::nothrow));
        if (block == nullptr) return nullptr;
    }
    held = bytes;
    populateFreshPages(block, bytes);
    return block;
}

// ---------------------------------------------------------------------------
// Fills from a source holding the same keys

bool result::dataMap::keysAlike(const dataMap& src) const noexcept {
    return laidOut() && src.laidOut() && stillAlike(src) &&
           std::equal(rests.begin(), rests.end(), src.rests.begin());
}

result::dataMap::fill result::dataMap::startFillFrom(const dataMap& src, size_type n,
                                                     int nbrVals) {
    // The entries of src are read by index: its additions out of order
    // sorted first.
    src.normalize();
    const bool fresh = empty();
    reserve(n, nbrVals, &src);
    return fill(*this, src, fresh && keysAlike(src));
}

template <bool Consecutive>
void result::dataMap::fill::copyWith(size_type first, const size_type* at, size_type count) {
    dataMap& m = *out;
    const dataMap& from = *src;
    size_type j = 0;
    while (j < count) {
        const size_type i = Consecutive ? first + j : at[j];
        // Records held alike go as blocks of bytes, every column of one map
        // as long as the other's; the first entry of the map sets how it
        // holds them, and goes one by one, as an entry that changes it.
        const bool blocks = asBytes && m.nbr != 0 && m.stillAlike(from) && m.bare() &&
                            from.bare() && m.width == from.width &&
                            m.has(rankCol) == from.has(rankCol);
        size_type fit = 0;
        if (blocks && count - j > 1) {
            // Each entry's rest must already be held in the system of the
            // source's: of a map of one rest, every entry's or none.
            const auto heldAlike = [&](unsigned r) {
                const rest& t = from.rests[r];
                return t.systemSet() && m.rests[r].heldIn(t.cid());
            };
            if (!from.has(rankCol))
                fit = heldAlike(0) ? count - j : 0;
            else
                while (j + fit < count &&
                       heldAlike(from.rankAt(Consecutive ? i + fit : at[j + fit])))
                    ++fit;
        }
        if (fit < 2) {
            copy(i);
            ++j;
            continue;
        }
        m.growFor(fit);
        // The entries taken are in the order of src's, ascending.
        const bool inOrder = m.nbrSorted == m.nbr && m.packedAt(m.nbr - 1) < from.packedAt(i);
        for (int c = 0; c < nbrCols; ++c) {
            const size_type b = m.cols[c].recordBytes();
            if (b == 0) continue;
            char* const to = m.cols[c].data() + m.nbr * b;
            const char* const in = from.cols[c].data();
            // Taken by value: the copies may write over anything a
            // reference would point to.
            const size_type* const taken = at + j;
            if (Consecutive)
                std::memcpy(to, in + i * b, fit * b);
            else
                withRecordBytes(b, [to, in, taken, fit](auto w) {
                    for (size_type k = 0; k < fit; ++k)
                        std::memcpy(to + k * w, in + taken[k] * w, w);
                });
        }
        m.nbr += fit;
        if (inOrder) m.nbrSorted = m.nbr;
        j += fit;
    }
}

void result::dataMap::fill::copy(size_type i, size_type count) {
    copyWith<true>(i, nullptr, count);
}

void result::dataMap::fill::gather(const size_type* at, size_type count) {
    copyWith<false>(0, at, count);
}

void result::dataMap::keepScalarsOf(const dataMap& src, size_type count) noexcept {
    if (count == 0) return;
    for (int c = elemCol; c <= rankCol; ++c)
        if (has(column(c)))
            std::memcpy(cols[c].data(), src.cols[c].data(), count * cols[c].recordBytes());
    nbr = nbrSorted = count;
    // The rests the entries hold take the system as records appended one by
    // one would: those of no entry stay free for the next record.
    bool seen[maxRests] = {};
    size_type left = rests.size();
    for (size_type j = 0; j < count && left != 0; ++j) {
        const unsigned r = rankAt(j);
        if (seen[r]) continue;
        seen[r] = true;
        --left;
        rests[r].system = values::cidType::NONE;
    }
}

bool result::dataMap::fillBareSumsOf(const dataMap& a, const dataMap& b, int n,
                                     bool difference) {
    a.normalize();
    b.normalize();
    const size_type count = a.nbr;
    if (nbr != 0 || laidOut() || count == 0 || b.nbr != count || !a.keysAlike(b)) return false;
    for (const dataMap* x : {&a, &b})
        if (!x->bare() || x->width != n || x->has(rankCol) != a.has(rankCol)) return false;
    // The same rests in the same systems, and the same keys.
    for (size_type r = 0; r < a.rests.size(); ++r) {
        const rest& ra = a.rests[r];
        const rest& rb = b.rests[r];
        if (ra.system != rb.system) return false;
    }
    for (int c = elemCol; c <= rankCol; ++c)
        if (a.has(column(c)) &&
            std::memcmp(a.cols[c].data(), b.cols[c].data(), count * a.cols[c].recordBytes()) != 0)
            return false;
    // Everything that may fail first, aside.
    dataMap sum;
    sum.rests = a.rests;
    for (int c = elemCol; c <= rankCol; ++c)
        copyColumn(sum.cols[c], a.cols[c], count, a.cols[c].recordBytes());
    const size_type nbrFloats = count * static_cast<size_type>(n);
    const size_type rb = a.cols[valsCol].recordBytes();
    sum.cols[valsCol].adoptFresh(bytesFor(count, rb), rb, count * rb);
    float* const to = reinterpret_cast<float*>(sum.cols[valsCol].data());
    const float* const x = reinterpret_cast<const float*>(a.cols[valsCol].data());
    const float* const y = reinterpret_cast<const float*>(b.cols[valsCol].data());
    if (difference)
        for (size_type k = 0; k < nbrFloats; ++k) to[k] = x[k] - y[k];
    else
        for (size_type k = 0; k < nbrFloats; ++k) to[k] = x[k] + y[k];
    sum.present = a.present;
    sum.width = sum.sameCount = n;
    sum.nbr = sum.nbrSorted = count;
    swap(sum);
    return true;
}

} // namespace dravik
