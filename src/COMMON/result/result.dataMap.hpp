#ifndef DRAVIK_COMMON_RESULT_RESULT_DATAMAP_HPP
#define DRAVIK_COMMON_RESULT_RESULT_DATAMAP_HPP

// The inline members of result::dataMap, which need both the key and the
// values classes complete: a part of result.hpp, include that.

#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "COMMON/result/result.class.hpp"
#include "COMMON/result/result.key.hpp"
#include "COMMON/result/result.values.hpp"

// The small accessors of the columns, on the way of every walk and
// addition: in line wherever they are called.
#define DRAVIK_HOT inline __attribute__((always_inline))

namespace dravik {

// A view of an entry: its key, and a view of its record.
struct result::dataMap::entryView {
    key first;
    recordView second;
    entryView(const key& k, const recordView& r) noexcept : first(k), second(r) {}
};

static_assert(sizeof(result::key) == 16 && alignof(result::key) == 4,
              "a key is written as four words");
static_assert(sizeof(result::dataMap::entryView) ==
                      sizeof(result::key) + sizeof(result::recordView) &&
                  std::is_trivially_copyable<result::dataMap::entryView>::value &&
                  sizeof(result::dataMap::entryView) <= result::dataMap::viewBytes &&
                  alignof(result::dataMap::entryView) <= 8,
              "a position holds the view of its entry, built as bytes");

DRAVIK_HOT int result::dataMap::intAt(column c, size_type i) const noexcept {
    int v;
    std::memcpy(&v, cols[c].data() + i * sizeof(int), sizeof v);
    return v;
}

DRAVIK_HOT unsigned result::dataMap::rankAt(size_type i) const noexcept {
    return has(rankCol) ? static_cast<unsigned char>(cols[rankCol].data()[i]) : 0u;
}

DRAVIK_HOT const float* result::dataMap::valsAt(size_type i) const noexcept {
    return reinterpret_cast<const float*>(cols[valsCol].data() + i * cols[valsCol].recordBytes());
}

DRAVIK_HOT int result::dataMap::countAt(size_type i) const noexcept {
    return has(countCol) ? intAt(countCol, i) : sameCount;
}

DRAVIK_HOT int result::dataMap::cidAt(size_type i) const noexcept {
    return has(cidCol) ? intAt(cidCol, i) : rests[rankAt(i)].cid();
}

DRAVIK_HOT result::recordView result::dataMap::viewOf(size_type i) const noexcept {
    const int n = countAt(i);
    return recordView(n > 0 ? valsAt(i) : nullptr, cidAt(i), n, nullptr);
}

// The sixteen bytes of the key of entry i, written at once: a view read
// right after it is built then reads them as they were stored.
DRAVIK_HOT void result::dataMap::keyBytesInto(size_type i, unsigned char* out) const noexcept {
    const rest& r = rests[rankAt(i)];
    const int words[4] = {has(elemCol) ? intAt(elemCol, i) : r.elem(),
                          has(nodeCol) ? intAt(nodeCol, i) : r.node(),
                          has(layerCol) ? intAt(layerCol, i) : r.layer(),
                          static_cast<int>(static_cast<unsigned char>(r.sub()))};
    std::memcpy(out, words, sizeof words);
}

DRAVIK_HOT result::key result::dataMap::keyAt(size_type i) const noexcept {
    alignas(key) unsigned char raw[sizeof(key)];
    keyBytesInto(i, raw);
    return *reinterpret_cast<const key*>(raw);
}

namespace resultDetail {
// An id with its sign bit flipped: unsigned order is then the ids' order.
DRAVIK_HOT std::uint64_t flipped(int id) noexcept {
    return static_cast<std::uint32_t>(id) ^ 0x80000000u;
}

// The first position of [first, first + count) at which before() is false,
// the positions where it is true coming first: the binary search of the
// map's entries, of the sorter's and of a table of rests. Each step takes
// its half without a branch on before(): a search over a big column costs
// the time of its reads, not of mispredictions, and ahead(a, b) is told, in
// two pairs, the four positions the step after the next may read, for a
// caller to ask for them: two steps ahead, a read has the time of two reads
// to come.
template <class Before, class Ahead>
DRAVIK_HOT std::size_t firstNotBefore(std::size_t first, std::size_t count, Before before,
                                      Ahead ahead) noexcept {
    if (count == 0) return first;
    while (count > 1) {
        const std::size_t half = count / 2;
        const std::size_t next = (count - half) / 2;
        const std::size_t after = (count - half - next) / 2;
        ahead(first + after, first + next + after);
        ahead(first + half + after, first + half + next + after);
        first = before(first + half) ? first + half : first;
        count -= half;
    }
    return before(first) ? first + 1 : first;
}

template <class Before>
DRAVIK_HOT std::size_t firstNotBefore(std::size_t first, std::size_t count, Before before) noexcept {
    return firstNotBefore(first, count, before, [](std::size_t, std::size_t) {});
}
} // namespace resultDetail

DRAVIK_HOT result::dataMap::packedKey result::dataMap::packedAt(size_type i) const noexcept {
    using resultDetail::flipped;
    return packedKey{(has(elemCol) ? flipped(intAt(elemCol, i)) << 32 : 0) |
                         (has(nodeCol) ? flipped(intAt(nodeCol, i)) : 0),
                     (has(layerCol) ? flipped(intAt(layerCol, i)) << 32 : 0) |
                         (2 * static_cast<std::uint64_t>(rankAt(i)) + 1)};
}

DRAVIK_HOT result::dataMap::rest result::dataMap::restOf(const key& k) const noexcept {
    rest t;
    // The ids of the key less those its columns hold, by the bits of the
    // id columns.
    static constexpr std::uint64_t idsLeft[4] = {~std::uint64_t(0), ~std::uint64_t(0) << 32,
                                                 0xffffffffu, 0};
    static_assert(elemCol == 0 && nodeCol == 1, "the id columns are the first two");
    t.ids = rest::word(k.getElemId(), static_cast<std::uint32_t>(k.getNodeId())) &
            idsLeft[present & 3u];
    t.layerSub = rest::word(has(layerCol) ? 0 : k.getLayerId(),
                            static_cast<unsigned char>(k.getSubLayerId()));
    return t;
}

inline void result::dataMap::position::build() const noexcept {
    // A key, then the record's view, built in place: read back at once, its
    // fields are best stored one by one rather than copied as a block.
    const size_type at = static_cast<size_type>(i);
    map->keyBytesInto(at, held);
    new (held + sizeof(key)) recordView(map->viewOf(at));
    viewAt = i;
}

inline const char* result::dataMap::position::address() const noexcept {
    return map->cols[valsCol].data() +
           static_cast<size_type>(i) * map->cols[valsCol].recordBytes();
}

inline result::dataMap::position::value_type
result::dataMap::position::operator[](difference_type n) const noexcept {
    return *(*this + n);
}

inline result::dataMap::dataMap(dataMap&& in) noexcept { swap(in); }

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

inline void result::dataMap::swap(dataMap& other) noexcept {
    for (int c = 0; c < nbrCols; ++c) cols[c].swap(other.cols[c]);
    std::swap(present, other.present);
    std::swap(readyEnd, other.readyEnd);
    std::swap(roomEnd, other.roomEnd);
    std::swap(nbr, other.nbr);
    std::swap(nbrSorted, other.nbrSorted);
    std::swap(width, other.width);
    std::swap(sameCount, other.sameCount);
    rests.swap(other.rests);
    std::swap(lastRank, other.lastRank);
}

inline void swap(result::dataMap& a, result::dataMap& b) noexcept { a.swap(b); }

// In line: every walk asks for its end at each step.
inline void result::dataMap::normalize() const noexcept {
    if (nbrSorted != nbr) sort(false, nullptr);
}

inline result::dataMap::const_iterator result::dataMap::begin() const {
    normalize();
    return const_iterator(this, 0);
}

inline result::dataMap::const_iterator result::dataMap::end() const {
    normalize();
    return const_iterator(this, static_cast<std::ptrdiff_t>(nbr));
}

inline result::dataMap::size_type result::dataMap::size() const {
    normalize();
    return nbr;
}

inline std::size_t result::heldBytes() const noexcept { return data.capacityBytes(); }

inline int result::getSize() const { return static_cast<int>(data.size()); }

DRAVIK_HOT result::dataMap::size_type
result::dataMap::rankInLine(std::uint64_t ids, std::uint64_t layerSub) const noexcept {
    const size_type n = rests.size();
    if (n > shortRests) return n;
    size_type r = 0;
    while (r < n && !rests[r].is(ids, layerSub)) ++r;
    return r;
}

inline result::dataMap::size_type result::dataMap::rankOf(const rest& t,
                                                          bool& found) const noexcept {
    const size_type n = rests.size();
    size_type r = lastRank;
    if (r < n && rests[r] == t) {
        found = true;
        return r;
    }
    if (r + 1 < n && rests[r + 1] == t) {
        found = true;
        return r + 1;
    }
    // A short table is looked through for an equal rest, cheaper than
    // ordering them.
    if ((r = rankInLine(t.ids, t.layerSub)) < n) {
        found = true;
        return r;
    }
    const size_type first =
        resultDetail::firstNotBefore(0, n, [&](size_type i) { return rests[i] < t; });
    found = first < n && rests[first] == t;
    return first;
}

inline result::dataMap::const_iterator result::dataMap::find(const key& k) const {
    normalize();
    return const_iterator(this, static_cast<std::ptrdiff_t>(findIn(k)));
}

inline result::dataMap::size_type result::dataMap::count(const key& k) const {
    normalize();
    return findIn(k) != nbr ? 1 : 0;
}

inline result::dataMap::const_iterator result::dataMap::lower_bound(const key& k) const {
    normalize();
    return const_iterator(this, static_cast<std::ptrdiff_t>(boundOf<false>(k)));
}

inline result::dataMap::const_iterator result::dataMap::upper_bound(const key& k) const {
    normalize();
    return const_iterator(this, static_cast<std::ptrdiff_t>(boundOf<true>(k)));
}

inline bool result::dataMap::holds(const recordView& v) const noexcept {
    const char* const p = reinterpret_cast<const char*>(v.vals);
    const char* const at = cols[valsCol].data();
    return p != nullptr && p >= at && p < at + nbr * cols[valsCol].recordBytes();
}

// The values of a record of the width of the entries copied in: a copy of a
// known length for the common widths.
DRAVIK_HOT void result::dataMap::copyWidth(char* to, const float* from, int width) noexcept {
    // A map's width does not change between its additions, so the choice is
    // always made alike.
    withRecordBytes(sizeof(float) * static_cast<std::size_t>(width),
                    [to, from](auto b) { std::memcpy(to, from, b); });
}

// An entry of a map, the source of a key copied as it lies.
struct result::dataMap::entryAt {
    const dataMap& map;
    size_type i;
};

// Id c of the key of an addition in line.
DRAVIK_HOT int result::dataMap::idInLine(const key& k, column c) noexcept {
    return c == elemCol ? k.getElemId() : (c == nodeCol ? k.getNodeId() : k.getLayerId());
}

DRAVIK_HOT int result::dataMap::idInLine(const entryAt& s, column c) noexcept {
    return s.map.intAt(c, s.i);
}

// The rank of the rest of a key: among the rest of the last key, the next
// one (the points or plies of an element follow each other), the first
// (those of the next element) and those of a short table.
template <bool ByElem, bool ByNode, bool ByLayer, bool Ranked>
DRAVIK_HOT bool result::dataMap::restInLine(const key& k, size_type& r) const noexcept {
    // The rest of the key in two words, kept in registers.
    const std::uint64_t ids =
        ByElem ? (ByNode ? 0 : rest::word(0, static_cast<std::uint32_t>(k.getNodeId())))
               : rest::word(k.getElemId(), 0);
    const std::uint64_t layerSub = rest::word(ByLayer ? 0 : k.getLayerId(),
                                              static_cast<unsigned char>(k.getSubLayerId()));
    r = lastRank;
    if (rests[r].is(ids, layerSub)) return true;
    if (!Ranked) return false;
    if (r + 1 < rests.size() && rests[r + 1].is(ids, layerSub))
        ++r;
    else if (rests[0].is(ids, layerSub))
        r = 0;
    else if ((r = rankInLine(ids, layerSub)) == rests.size())
        return false;
    return true;
}

// The rank of the rest of an entry of a map holding its keys as this one.
template <bool ByElem, bool ByNode, bool ByLayer, bool Ranked>
DRAVIK_HOT bool result::dataMap::restInLine(const entryAt& s, size_type& r) const noexcept {
    r = s.map.rankAt(s.i);
    return true;
}

template <bool ByElem, bool ByNode, bool ByLayer, bool Ranked, class Source>
DRAVIK_HOT bool result::dataMap::writeInLine(const Source& s, const recordView& v) noexcept {
    size_type r;
    if (!restInLine<ByElem, ByNode, ByLayer, Ranked>(s, r) || !rests[r].heldIn(v.cid))
        return false;
    const int e = ByElem ? idInLine(s, elemCol) : 0;
    const int node = ByNode ? idInLine(s, nodeCol) : 0;
    const int layer = ByLayer ? idInLine(s, layerCol) : 0;
    const size_type n = nbr;
    // In order, a key above the last one; while additions out of order
    // wait, any key joins them, the sort keeping the last of equal ones.
    const bool inOrder = nbrSorted == n;
    if (inOrder) {
        using resultDetail::flipped;
        const std::uint64_t here = (ByElem ? flipped(e) << 32 : 0) | (ByNode ? flipped(node) : 0);
        const std::uint64_t last = (ByElem ? flipped(intAt(elemCol, n - 1)) << 32 : 0) |
                                   (ByNode ? flipped(intAt(nodeCol, n - 1)) : 0);
        const std::uint64_t hereRest = (ByLayer ? flipped(layer) << 32 : 0) | (Ranked ? r : 0);
        const std::uint64_t lastRest =
            (ByLayer ? flipped(intAt(layerCol, n - 1)) << 32 : 0) |
            (Ranked ? static_cast<unsigned char>(cols[rankCol].data()[n - 1]) : 0u);
        if (here < last || (here == last && hereRest <= lastRest)) return false;
    }
    if (ByElem) std::memcpy(cols[elemCol].data() + n * sizeof(int), &e, sizeof e);
    if (ByNode) std::memcpy(cols[nodeCol].data() + n * sizeof(int), &node, sizeof node);
    if (ByLayer) std::memcpy(cols[layerCol].data() + n * sizeof(int), &layer, sizeof layer);
    if (Ranked) cols[rankCol].data()[n] = static_cast<char>(static_cast<unsigned char>(r));
    copyWidth(cols[valsCol].data() + n * cols[valsCol].recordBytes(), v.vals, width);
    nbr = n + 1;
    if (inOrder) nbrSorted = n + 1;
    lastRank = r;
    return true;
}

template <class Source>
DRAVIK_HOT bool result::dataMap::appendInLineWith(const Source& s, const recordView& v) noexcept {
    // A record of this map may be copied as it lies: nothing moves here.
    if (nbr >= readyEnd || v.nbr != width) return false;
    static_assert(elemCol == 0 && nodeCol == 1 && layerCol == 2 && rankCol == 3,
                  "the key columns are the first four");
    // A layer column comes with both id columns.
    switch (present & 15u) {
    case 1: return writeInLine<true, false, false, false>(s, v);
    case 9: return writeInLine<true, false, false, true>(s, v);
    case 2: return writeInLine<false, true, false, false>(s, v);
    case 10: return writeInLine<false, true, false, true>(s, v);
    case 3: return writeInLine<true, true, false, false>(s, v);
    case 11: return writeInLine<true, true, false, true>(s, v);
    case 7: return writeInLine<true, true, true, false>(s, v);
    case 15: return writeInLine<true, true, true, true>(s, v);
    default: return false;
    }
}

DRAVIK_HOT bool result::dataMap::appendInLine(const key& k, const recordView& v) noexcept {
    return appendInLineWith(k, v);
}

DRAVIK_HOT bool result::dataMap::appendInLineFrom(const dataMap& src, size_type i,
                                                  const recordView& v) noexcept {
    return stillAlike(src) && appendInLineWith(entryAt{src, i}, v);
}

inline void result::dataMap::append(const key& k, const recordView& v) {
    if (!appendInLine(k, v)) appendAnyhow(k, v);
}

inline void result::dataMap::insertOrAssign(const key& k, const recordView& v) {
    if (!appendInLine(k, v)) replaceOrAppend(k, v);
}

inline void result::insertKeyVal(const key& k, const recordView& v) {
    if (!data.appendInLine(k, v)) insertKeyValTraced(k, v);
}

inline int result::dataMap::bareRankOf(const key& k, int cid) const noexcept {
    bool found = false;
    const size_type r = rankOf(restOf(k), found);
    if (!found || !rests[r].heldIn(cid)) return -1;
    return static_cast<int>(r);
}

inline bool result::dataMap::openBareRun(const key& like, bool elementIds, int nbrVals, int cid,
                                         bareRun& run, bool withNodes) noexcept {
    run.room = 0;
    // The ids written are those the map holds its keys by, all of them: an
    // element id written into a map held by node ids would stand for a
    // node, one written alone into a map of both would leave its node out.
    const column ids = elementIds ? elemCol : nodeCol;
    const column other = elementIds ? nodeCol : elemCol;
    if (nbr == 0 || !has(ids) || has(other) != (elementIds && withNodes) || has(layerCol) ||
        !bare() || nbrVals != width)
        return false;
    const int r = bareRankOf(like, cid);
    if (r < 0) return false;
    // A run writes every column the map has.
    const size_type ready = readyEntries();
    if (ready <= nbr) return false;
    run.ids = cols[ids].data() + nbr * sizeof(int);
    run.nodeIds = has(other) ? cols[other].data() + nbr * sizeof(int) : nullptr;
    run.lastNode = has(other) ? intAt(other, nbr - 1) : 0;
    run.ranks = has(rankCol) ? cols[rankCol].data() + nbr : nullptr;
    run.recs = cols[valsCol].data() + nbr * cols[valsCol].recordBytes();
    run.room = ready - nbr;
    run.rank = r;
    run.lastId = intAt(ids, nbr - 1);
    run.lastRank = static_cast<int>(rankAt(nbr - 1));
    run.inOrder = nbrSorted == nbr;
    return true;
}

inline void result::dataMap::closeBareRun(size_type written) noexcept {
    readyEnd = 0;
    const bool inOrder = nbrSorted == nbr;
    nbr += written;
    // A run opened in key order wrote keys above the last.
    if (inOrder) nbrSorted = nbr;
}

template <class Doomed>
void result::dataMap::eraseIf(Doomed doomed) {
    normalize();
    size_type out = 0;
    for (size_type i = 0; i < nbr; ++i) {
        if (doomed(static_cast<const key&>(keyAt(i)))) continue;
        if (out != i) moveEntry(out, i);
        ++out;
    }
    keepEntries(out);
}

template <class It, class KeyOf>
void result::dataMap::assignToKeys(It first, It last, KeyOf keyOf, const values& v) {
    if (first == last) return;
    normalize();
    // Built aside and swapped in: a failure leaves this map as it was.
    dataMap out;
    fill kept =
        out.startFillFrom(*this, nbr + static_cast<size_type>(std::distance(first, last)), width);
    size_type i = 0;
    It it = first;
    while (i < nbr || it != last) {
        if (it == last || (i < nbr && keyAt(i) < keyOf(*it))) {
            kept.copy(i);
            ++i;
            continue;
        }
        if (i < nbr && keyAt(i) == keyOf(*it)) ++i;
        out.append(keyOf(*it), v);
        ++it;
    }
    swap(out);
}

template <class F>
void result::dataMap::forEachValues(F f) {
    normalize();
    for (size_type i = 0; i < nbr; ++i) f(const_cast<float*>(valsAt(i)), countAt(i));
}

template <class F>
void result::dataMap::forEachKey(size_type first, size_type last, F f) const {
    for (size_type i = first; i < last; ++i) f(i, static_cast<const key&>(keyAt(i)));
}

// ---- Fills from a source holding the same keys ----

DRAVIK_HOT result::key result::dataMap::keyOfEntry(size_type i) const noexcept { return keyAt(i); }

DRAVIK_HOT result::recordView result::dataMap::recordOfEntry(size_type i) const noexcept {
    return viewOf(i);
}

DRAVIK_HOT bool result::dataMap::stillAlike(const dataMap& src) const noexcept {
    return has(elemCol) == src.has(elemCol) && has(nodeCol) == src.has(nodeCol) &&
           has(layerCol) == src.has(layerCol) && rests.size() == src.rests.size();
}

inline result::dataMap::fill result::dataMap::fill::from(const dataMap& other) const noexcept {
    return fill(*out, other, asBytes && out->keysAlike(other));
}

inline void result::dataMap::fill::put(size_type i, const recordView& v) {
    if (!asBytes || !out->appendInLineFrom(*src, i, v)) out->append(src->keyAt(i), v);
}

inline void result::dataMap::fill::copy(size_type i) { put(i, src->viewOf(i)); }

template <class F>
void result::dataMap::fill::putEach(size_type first, size_type last, int nbrVals, F f) {
    // Each record is filled aside, then stored as the additions store it.
    values w;
    for (size_type i = first; i < last; ++i) {
        w.setCid(values::cidType::NONE);
        w.setNbrVals(nbrVals);
        f(i, src->viewOf(i), w);
        put(i, w);
    }
}

template <class Value>
bool result::dataMap::fill::putScalars(Value value) {
    dataMap& m = *out;
    const size_type n = src->nbr;
    if (!asBytes || n == 0 || m.nbr != 0 || !m.keysAlike(*src)) return false;
    // Records of one value, in no system.
    m.width = m.sameCount = 1;
    m.setBytes(valsCol, sizeof(float));
    m.readyFor(n);
    float* const to = reinterpret_cast<float*>(m.cols[valsCol].data());
    size_type i = 0;
    try {
        for (; i < n; ++i) to[i] = value(src->viewOf(i));
    } catch (...) {
        m.keepScalarsOf(*src, i);
        throw;
    }
    m.keepScalarsOf(*src, n);
    return true;
}

} // namespace dravik


#endif
