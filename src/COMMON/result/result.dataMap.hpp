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
// map's entries, of the sorter's and of a table of rests.
template <class Before>
DRAVIK_HOT std::size_t firstNotBefore(std::size_t first, std::size_t count, Before before) noexcept {
    while (count > 0) {
        const std::size_t half = count / 2;
        if (before(first + half)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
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
    std::swap(settled, other.settled);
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
    const size_type first =
        resultDetail::firstNotBefore(0, n, [&](size_type i) { return rests[i] < t; });
    found = first < n && rests[first] == t;
    return first;
}

template <bool Upper>
inline result::dataMap::size_type result::dataMap::boundOf(const key& k) const noexcept {
    packedKey p;
    const int side = probe(k, p);
    if (side != 0) return side < 0 ? 0 : nbr;
    return resultDetail::firstNotBefore(0, nbr, [&](size_type i) {
        const packedKey at = packedAt(i);
        return Upper ? !(p < at) : at < p;
    });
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

inline void result::dataMap::settle() const noexcept {
    if (settled == nbr) return;
    for (recordArray& c : cols)
        if (c.recordBytes() != 0) c.addWritten(nbr - settled);
    settled = nbr;
}

// The values of a record of the width of the entries copied in: a copy of a
// known length for the common widths.
DRAVIK_HOT void result::dataMap::copyWidth(char* to, const float* from, int width) noexcept {
    // Tensors and vectors first: a map's width does not change between its
    // additions, so the test is always answered alike.
    if (width == 6)
        std::memcpy(to, from, 6 * sizeof(float));
    else if (width == 3)
        std::memcpy(to, from, 3 * sizeof(float));
    else if (width <= result::values::inlineCapacity)
        result::values::copyInlineValues(to, from, width);
    else
        std::memcpy(to, from, sizeof(float) * static_cast<std::size_t>(width));
}

// The addition in line for the id columns and the column of ranks a map
// holds, fixed for the compiler.
template <bool ByElem, bool ByNode, bool Ranked>
DRAVIK_HOT bool result::dataMap::appendInLineAs(const key& k, const recordView& v) noexcept {
    const size_type n = nbr;
    const int e = k.getElemId();
    const int node = k.getNodeId();
    // The rest of the key in two words, kept in registers.
    const std::uint64_t ids =
        ByElem ? (ByNode ? 0 : rest::word(0, static_cast<std::uint32_t>(node))) : rest::word(e, 0);
    const std::uint64_t layerSub =
        rest::word(k.getLayerId(), static_cast<unsigned char>(k.getSubLayerId()));
    // The rest of the last key, the next one (the points or plies of an
    // element follow each other) or the first (those of the next element).
    size_type r = lastRank;
    if (!rests[r].is(ids, layerSub)) {
        if (!Ranked) return false;
        if (r + 1 < rests.size() && rests[r + 1].is(ids, layerSub))
            ++r;
        else if (rests[0].is(ids, layerSub))
            r = 0;
        else if ((r = rankInLine(ids, layerSub)) == rests.size())
            return false;
    }
    if (!rests[r].heldIn(v.cid)) return false;
    // In order, a key above the last one; while additions out of order
    // wait, any key joins them, the sort keeping the last of equal ones.
    const bool inOrder = nbrSorted == n;
    if (inOrder) {
        using resultDetail::flipped;
        const std::uint64_t here = (ByElem ? flipped(e) << 32 : 0) | (ByNode ? flipped(node) : 0);
        const std::uint64_t last = (ByElem ? flipped(intAt(elemCol, n - 1)) << 32 : 0) |
                                   (ByNode ? flipped(intAt(nodeCol, n - 1)) : 0);
        if (here < last ||
            (here == last &&
             (!Ranked || r <= static_cast<unsigned char>(cols[rankCol].data()[n - 1]))))
            return false;
    }
    // Written in the room ready; the columns count them when settled.
    if (ByElem) std::memcpy(cols[elemCol].data() + n * sizeof(int), &e, sizeof e);
    if (ByNode) std::memcpy(cols[nodeCol].data() + n * sizeof(int), &node, sizeof node);
    if (Ranked) cols[rankCol].data()[n] = static_cast<char>(static_cast<unsigned char>(r));
    copyWidth(cols[valsCol].data() + n * cols[valsCol].recordBytes(), v.vals, width);
    nbr = n + 1;
    if (inOrder) nbrSorted = n + 1;
    lastRank = r;
    return true;
}

DRAVIK_HOT bool result::dataMap::appendInLine(const key& k, const recordView& v) noexcept {
    // A record of this map may be copied as it lies: nothing moves here.
    if (nbr >= readyEnd || v.nbr != width) return false;
    static_assert(elemCol == 0 && nodeCol == 1 && layerCol == 2 && rankCol == 3,
                  "the key columns are the first four");
    switch (present & 15u) {
    case 1: return appendInLineAs<true, false, false>(k, v);
    case 9: return appendInLineAs<true, false, true>(k, v);
    case 2: return appendInLineAs<false, true, false>(k, v);
    case 10: return appendInLineAs<false, true, true>(k, v);
    case 3: return appendInLineAs<true, true, false>(k, v);
    case 11: return appendInLineAs<true, true, true>(k, v);
    default: return false;
    }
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
    settle();
    // The ids written are those the map holds its keys by, all of them: an
    // element id written into a map held by node ids would stand for a
    // node, one written alone into a map of both would leave its node out.
    const column ids = elementIds ? elemCol : nodeCol;
    const column other = elementIds ? nodeCol : elemCol;
    if (nbr == 0 || !has(ids) || has(other) != (elementIds && withNodes) || has(layerCol) ||
        has(cidCol) || has(countCol) || width == 0 || nbrVals != width || nbrVals != sameCount)
        return false;
    const int r = bareRankOf(like, cid);
    if (r < 0) return false;
    size_type fit = cols[ids].readyRecords();
    if (cols[valsCol].readyRecords() < fit) fit = cols[valsCol].readyRecords();
    if (has(rankCol) && cols[rankCol].readyRecords() < fit) fit = cols[rankCol].readyRecords();
    if (has(other) && cols[other].readyRecords() < fit) fit = cols[other].readyRecords();
    if (fit == 0) return false;
    run.ids = cols[ids].end();
    run.nodeIds = has(other) ? cols[other].end() : nullptr;
    run.lastNode = has(other) ? intAt(other, nbr - 1) : 0;
    run.ranks = has(rankCol) ? cols[rankCol].end() : nullptr;
    run.recs = cols[valsCol].end();
    run.room = fit;
    run.rank = r;
    run.lastId = intAt(ids, nbr - 1);
    run.lastRank = static_cast<int>(rankAt(nbr - 1));
    run.inOrder = nbrSorted == nbr;
    return true;
}

inline void result::dataMap::closeBareRun(size_type written) noexcept {
    readyEnd = 0;
    settle();
    const bool inOrder = nbrSorted == nbr;
    // A run writes every id column the map has (openBareRun).
    if (has(elemCol)) cols[elemCol].addWritten(written);
    if (has(nodeCol)) cols[nodeCol].addWritten(written);
    if (has(rankCol)) cols[rankCol].addWritten(written);
    cols[valsCol].addWritten(written);
    nbr += written;
    settled = nbr;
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
    out.reserve(nbr + static_cast<size_type>(std::distance(first, last)), width, this);
    const bool alike = out.keysAlike(*this);
    size_type i = 0;
    It it = first;
    while (i < nbr || it != last) {
        if (it == last || (i < nbr && keyAt(i) < keyOf(*it))) {
            out.copyEntryOf(*this, i, alike);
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

DRAVIK_HOT bool result::dataMap::appendAsInLine(const dataMap& src, size_type i,
                                                const recordView& v) noexcept {
    const size_type n = nbr;
    if (n >= readyEnd || v.nbr != width || !stillAlike(src)) return false;
    const unsigned r = src.rankAt(i);
    const rest& held = rests[r];
    if (!held.heldIn(v.cid)) return false;
    const bool inOrder = nbrSorted == n && packedAt(n - 1) < src.packedAt(i);
    for (int c = elemCol; c <= layerCol; ++c)
        if (has(column(c)))
            std::memcpy(cols[c].data() + n * sizeof(int), src.cols[c].data() + i * sizeof(int),
                        sizeof(int));
    if (has(rankCol)) cols[rankCol].data()[n] = static_cast<char>(r);
    copyWidth(cols[valsCol].data() + n * cols[valsCol].recordBytes(), v.vals, width);
    nbr = n + 1;
    if (inOrder) nbrSorted = n + 1;
    return true;
}

inline void result::dataMap::appendFilledAs(const dataMap& src, size_type i,
                                            const recordView& v, bool asBytes) {
    if (!asBytes || !appendAsInLine(src, i, v)) appendFilledAsAnyhow(src, i, v, asBytes);
}

inline void result::dataMap::copyEntryOf(const dataMap& src, size_type i, bool asBytes) {
    appendFilledAs(src, i, src.viewOf(i), asBytes);
}

template <class Fill>
void result::dataMap::appendEachOf(const dataMap& src, size_type first, size_type last,
                                   int nbrVals, bool asBytes, Fill fill) {
    // Each record is filled aside, then stored as the additions store it.
    values w;
    for (size_type i = first; i < last; ++i) {
        w.setCid(values::cidType::NONE);
        w.setNbrVals(nbrVals);
        fill(i, src.viewOf(i), w);
        appendFilledAs(src, i, w, asBytes);
    }
}

template <class Value>
bool result::dataMap::fillScalarsOf(const dataMap& src, Value value) {
    const size_type n = src.nbr;
    if (n == 0 || nbr != 0 || !keysAlike(src)) return false;
    // Records of one value, in no system.
    width = sameCount = 1;
    setBytes(valsCol, sizeof(float));
    readyFor(n);
    float* const to = reinterpret_cast<float*>(cols[valsCol].data());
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

} // namespace dravik


#endif
