#include "COMMON/result/result.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {

namespace {

typedef result::dataMap::const_iterator entryIt;

const int minId = std::numeric_limits<int>::min();
const int maxId = std::numeric_limits<int>::max();
const char minSubId = std::numeric_limits<char>::min();
const char maxSubId = std::numeric_limits<char>::max();

// The entries of one element (or, with element id -999, the nodal entries of
// one node; or the entries of one element at one node) lie between the
// smallest and the greatest key that share these ids. Bounding the ranges by
// the extreme ids rather than by the layer table keeps every entry of the
// entity inside, whatever its layer and sub-layer ids, and needs no id + 1.
inline entryIt firstAt(const result::dataMap& d, int elemId, int nodeId) {
    return d.lower_bound(result::key(elemId, nodeId, minId, minSubId));
}

inline entryIt endAt(const result::dataMap& d, int elemId, int nodeId) {
    return d.upper_bound(result::key(elemId, nodeId, maxId, maxSubId));
}

inline entryIt firstOfElement(const result::dataMap& d, int elemId) {
    return firstAt(d, elemId, minId);
}

inline entryIt endOfElement(const result::dataMap& d, int elemId) {
    return endAt(d, elemId, maxId);
}

// Selected entries arrive in key order: each goes to the end of the output in
// constant time.
inline void append(result::dataMap& out, const result::dataMap::value_type& entry) {
    out.append(entry.first, entry.second);
}

// Adds the selection sel to out; a key that out already holds keeps its entry.
// A failure leaves out as it was.
void addKeepingPresent(result::dataMap& out, result::dataMap& sel) {
    if (sel.empty()) return;
    if (out.empty()) {
        out.swap(sel);
        return;
    }
    // Built aside and swapped in.
    result::dataMap merged;
    merged.reserve(out.size() + sel.size(), std::max(out.recordRoom(), sel.recordRoom()), &out);
    auto a = out.begin();
    auto b = sel.begin();
    const auto aEnd = out.end();
    const auto bEnd = sel.end();
    while (a != aEnd || b != bEnd) {
        if (b == bEnd || (a != aEnd && !(b->first < a->first))) {
            if (b != bEnd && b->first == a->first) ++b;
            merged.append(a->first, a->second);
            ++a;
        } else {
            merged.append(b->first, b->second);
            ++b;
        }
    }
    out.swap(merged);
}

// A selection out of src starts empty, with src's tensor order, format and
// identifiers, and no name.
void startSelection(const result& src, result& selection) {
    selection.setTensorOrder(src.getTensorOrder());
    selection.setFormat(src.getFormat());
    selection.copyIntAndRealIds(src);
    selection.copyTurnedSystems(src);
}

// The layer filter of a set of layer ids (group ids standing for their
// ranges), answering as key::layerType::checkInRange does, from flags and a
// small flat copy of the set worked out once rather than from look-ups in the
// set for every entry.
class layerFilter {
public:
    typedef result::key::layerType lt;

    explicit layerFilter(const std::set<int>& layers)
        : ids(layers.begin(), layers.end()), beamPoints(layers.count(lt::BeamPoints) != 0),
          shellLayers(layers.count(lt::ShellLayers) != 0),
          allPlies(layers.count(lt::AllPlies) != 0), allLayers(layers.count(lt::AllLayers) != 0),
          any(!layers.empty()) {}

    bool operator()(int layerId) const {
        if (!any) return false;
        for (int id : ids)
            if (id == layerId) return true;
        if (beamPoints && layerId >= lt::PointF && layerId <= lt::PointA) return true;
        if (shellLayers && layerId >= lt::Z2 && layerId <= lt::Z0) return true;
        if (allPlies && layerId > 0) return true;
        return allLayers;
    }

private:
    std::vector<int> ids;
    bool beamPoints, shellLayers, allPlies, allLayers, any;
};

// The layer and sub-layer filter of the extractions on entities; an empty set
// lets every id pass.
class entryFilter {
public:
    entryFilter(const std::set<int>& layerIds, const std::set<char>& subLayerIds)
        : layers(layerIds), subLayers(subLayerIds), byLayer(!layerIds.empty()),
          bySubLayer(!subLayerIds.empty()) {}

    // True when every key passes.
    bool takesAll() const { return !byLayer && !bySubLayer; }

    bool operator()(const result::key& k) const {
        if (byLayer && !layers(k.getLayerId())) return false;
        return !bySubLayer || subLayers.count(k.getSubLayerId()) != 0;
    }

private:
    layerFilter layers;
    const std::set<char>& subLayers;
    bool byLayer;
    bool bySubLayer;
};

// Membership in one id set of a group, for the extraction loops, which ask
// one question per entry: a bit per id over the span of the ids when that
// span is small against their count (4 bytes per id at most), else the set's
// own sorted array, searched by halves. The set must outlive the lookup and
// stay unchanged.
class idLookup {
public:
    explicit idLookup(const group::idSet& ids) : first(ids.begin()), last(ids.end()) {
        if (ids.empty()) return;
        low = *first;
        span = static_cast<long long>(last[-1]) - low + 1;
        if (span <= 32 * static_cast<long long>(last - first) + 64) {
            dense = true;
            bits.assign(static_cast<std::size_t>((span + 63) / 64), 0);
            for (const int* p = first; p != last; ++p) {
                const auto o = static_cast<unsigned long long>(static_cast<long long>(*p) - low);
                bits[o >> 6] |= 1ULL << (o & 63);
            }
        }
    }

    // The bit test in line, the search by halves apart.
    __attribute__((always_inline)) bool contains(int id) const {
        if (!dense) return searched(id);
        const long long o = static_cast<long long>(id) - low;
        if (o < 0 || o >= span) return false;
        return ((bits[static_cast<std::size_t>(o >> 6)] >> (o & 63)) & 1) != 0;
    }

private:
    __attribute__((noinline)) bool searched(int id) const {
        return std::binary_search(first, last, id);
    }

    const int* first;
    const int* last;
    bool dense = false;
    long long low = 0;
    long long span = 0;
    std::vector<unsigned long long> bits;
};

// The set of the lookups that the method does not need.
const group::idSet noIds;

// Membership of element ids in a group, asked for the element ids of entries
// in key order: consecutive entries mostly share their element, so the last
// answer is kept.
class elementTest {
public:
    explicit elementTest(const group::idSet& ids) : elements(ids) {}

    bool operator()(int elemId) {
        if (!known || elemId != lastId) {
            lastId = elemId;
            lastIn = elements.contains(elemId);
            known = true;
        }
        return lastIn;
    }

private:
    idLookup elements;
    bool known = false;
    int lastId = 0;
    bool lastIn = false;
};

// Marks in taken, a bit each, the n entries of d from from on whose key is
// located and passes the filter; returns their count. The keys are read by
// index, without a view.
template <class Located>
std::size_t markEntries(const result::dataMap& d, std::size_t from, std::size_t n,
                        Located located, const entryFilter& passes,
                        std::vector<unsigned long long>& taken) {
    std::size_t count = 0;
    const auto markWith = [&](auto passing) {
        d.forEachKey(from, from + n, [&](std::size_t j, const result::key& k) {
            if (located(k) && passing(k)) {
                const std::size_t i = j - from;
                taken[i >> 6] |= 1ULL << (i & 63);
                ++count;
            }
        });
    };
    // Without layers or sub-layers asked for, every entry passes: the walk
    // then has no filter to call.
    if (passes.takesAll())
        markWith([](const result::key&) { return true; });
    else
        markWith([&](const result::key& k) { return passes(k); });
    return count;
}

// Calls f(first, count) for each run of consecutive bits set in bits, in
// order, the positions counted from the first bit of the first word.
template <class F>
void forEachRunOf(const std::vector<unsigned long long>& bits, F f) {
    std::size_t first = 0;
    std::size_t count = 0;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        unsigned long long word = bits[w];
        std::size_t at = w * 64;
        while (word != 0) {
            const unsigned skip = static_cast<unsigned>(__builtin_ctzll(word));
            at += skip;
            word >>= skip;
            // The ones that follow; a shifted word has a zero on top, so only
            // a word set whole has no zero to stop at.
            const unsigned ones =
                ~word == 0 ? 64u : static_cast<unsigned>(__builtin_ctzll(~word));
            if (count != 0 && first + count == at) {
                count += ones;
            } else {
                if (count != 0) f(first, count);
                first = at;
                count = ones;
            }
            at += ones;
            word = ones == 64 ? 0 : word >> ones;
        }
    }
    if (count != 0) f(first, count);
}

// Location keywords of the extraction on entities, by iMethod.
const char* const entityMethods[] = {"Elements", "ElemCenters", "ElemCorners",
                                     "Nodes",    "NodesOnly",   "ElemNodes"};

int entityMethodCode(const std::string& method) {
    for (int i = 0; i < 6; ++i)
        if (method == entityMethods[i]) return i + 1;
    return 0;
}

// Keys and result entries give their key alike to the walk on keys.
inline const result::key& keyOf(const result::key& k) { return k; }
inline const result::key& keyOf(const result::dataMap::value_type& entry) { return entry.first; }

// The entries of src taken into out in ascending order, one at a time or a
// run of neighbours at a time: long runs copied as blocks, the others
// gathered a batch of indices at a time, column by column. What is taken
// is in out once flush has run.
class takenEntries {
public:
    explicit takenEntries(const result::dataMap::fill& into) : out(into) {}
    void take(std::size_t i) {
        if (nbrAt == batch) flush();
        at[nbrAt++] = i;
    }
    void takeRun(std::size_t first, std::size_t count) {
        if (count < longRun) {
            for (std::size_t i = first; i < first + count; ++i) take(i);
            return;
        }
        flush();
        out.copy(first, count);
    }
    void flush() {
        out.gather(at, nbrAt);
        nbrAt = 0;
    }

private:
    static constexpr std::size_t batch = 1024, longRun = 64;
    result::dataMap::fill out;
    std::size_t at[batch];
    std::size_t nbrAt = 0;
};

// Appends to out the entries of src whose keys are in [k, kEnd), both
// sequences being walked in step in key order.
template <class It>
void copyEntriesAtKeys(const result::dataMap& src, It k, It kEnd, result::dataMap& out) {
    if (k == kEnd) return;
    // Nothing before the first key can match.
    std::size_t s = src.indexOf(src.lower_bound(keyOf(*k)));
    const std::size_t n = src.size();
    if (s == n) return;
    // Room for as many entries as may match, given back once they are known:
    // room never written costs no memory, a growth would copy the columns.
    const std::size_t keys = static_cast<std::size_t>(std::distance(k, kEnd));
    // The entries of src read by index, without a view.
    takenEntries taken(out.startFillFrom(src, std::min(keys, n - s), src.recordRoom()));
    result::key held = src.keyOfEntry(s);
    while (k != kEnd) {
        const result::key& wanted = keyOf(*k);
        if (wanted == held) {
            taken.take(s);
            ++k;
            if (++s == n) break;
            held = src.keyOfEntry(s);
        } else if (wanted < held) {
            ++k;
        } else {
            if (++s == n) break;
            held = src.keyOfEntry(s);
        }
    }
    taken.flush();
    out.shrinkToFit();
}

// The selections by value work on real scalar results, whose records hold
// one value each.
void checkRealScalar(const result& r, const char* function) {
    if (r.getTensorOrder() != 0 || r.getFormat() != 1)
        DRAVIK_RAISE(function, "real scalar results only are accepted");
}

// The value of an entry of a real scalar result. A record without values has
// nothing to compare: the selections by value pass it over.
inline bool valueOf(const result::recordView& v, float& x) {
    if (v.getNbrVals() < 1) return false;
    x = v.getConstVals()[0];
    return true;
}

// The entry with the extreme value: the first in key order among those that
// no later entry beats. better(v, w) is strict, so a tie keeps the earlier
// entry, and a NaN never wins nor is beaten.
template <class Better>
void extremeKey(const result& r, resKeyList& rkl, Better better, const char* function) {
    checkRealScalar(r, function);
    // The position of the best entry: the key a walk shows lies in its position.
    result::dataMap::const_iterator best;
    bool found = false;
    float bestVal = 0.0f;
    const result::dataMap& data = r.getData();
    for (auto it = data.begin(); it != data.end(); ++it) {
        float x;
        if (!valueOf(it->second, x)) continue;
        if (!found || better(x, bestVal)) {
            best = it;
            found = true;
            bestVal = x;
        }
    }
    if (!found) DRAVIK_RAISE(function, "at least one value must be present in result");
    resKeyList made;
    made.addOneKey(best->first);
    rkl = std::move(made);
}

// One candidate of the n largest values: its rank value, the order of its
// visit and its key in the source.
struct rankedKey {
    float rank;
    std::size_t seq;
    result::key k;
};

// The rank order: NaN below every number, then by rank value, then by visit,
// the earlier visit ranking lower. The lowest candidate is the first to give
// way to a greater rank value.
inline bool ranksBelow(const rankedKey& a, const rankedKey& b) {
    const bool aNan = std::isnan(a.rank);
    const bool bNan = std::isnan(b.rank);
    if (aNan != bNan) return aNan;
    if (!aNan && a.rank != b.rank) return a.rank < b.rank;
    return a.seq < b.seq;
}

// Heap order with the lowest candidate on top.
inline bool heapOrder(const rankedKey& a, const rankedKey& b) { return ranksBelow(b, a); }

// A rank value that enters a full selection beats the lowest one held
// strictly: an equal value never enters.
inline bool beats(float rank, float threshold) {
    if (std::isnan(rank)) return false;
    return std::isnan(threshold) || rank > threshold;
}

// The keys of the nbrVals entries of greatest rank value (the value, or its
// negation when smallest is true), found with a bounded heap in one pass.
void selectRanked(const result& r, unsigned int nbrVals, bool smallest, resKeyList& rkl,
                  const char* function) {
    checkRealScalar(r, function);
    if (nbrVals == 0) DRAVIK_RAISE(function, "nbrVals must be >= 1");
    const result::dataMap& d = r.getData();
    std::vector<rankedKey> heap;
    heap.reserve(std::min<std::size_t>(nbrVals, d.size()));
    std::size_t seq = 0;
    for (const auto& entry : d) {
        float x;
        if (!valueOf(entry.second, x)) continue;
        const rankedKey c{smallest ? -x : x, seq++, entry.first};
        if (heap.size() < nbrVals) {
            heap.push_back(c);
            std::push_heap(heap.begin(), heap.end(), heapOrder);
        } else if (beats(c.rank, heap.front().rank)) {
            std::pop_heap(heap.begin(), heap.end(), heapOrder);
            heap.back() = c;
            std::push_heap(heap.begin(), heap.end(), heapOrder);
        }
    }
    // Back to key order, so that every key lands at the end of the list.
    std::sort(heap.begin(), heap.end(),
              [](const rankedKey& a, const rankedKey& b) { return a.k < b.k; });
    resKeyList made;
    made.reserve(heap.size());
    for (const auto& c : heap) made.addOneKey(c.k);
    rkl = std::move(made);
}

// Element and node ids of keys other than -999 into a group, in place of
// what it held.
void addKeysEntities(const resKeyList& rkl, group& grp) {
    group made;
    for (const auto& k : rkl.getData()) {
        if (k.getElemId() != -999) made.addElementEntity(k.getElemId());
        if (k.getNodeId() != -999) made.addNodeEntity(k.getNodeId());
    }
    grp = std::move(made);
}

// The selections of the largest and of the smallest values, each traced
// under its own name, in their three forms: the key list, the group of its
// entities and the result at its keys.
inline const char* rankedFunction(bool smallest) {
    return smallest ? "result::extractSmallestValues" : "result::extractLargestValues";
}

void rankedKeys(const result& r, unsigned int nbrVals, bool smallest, resKeyList& rkl) {
    const char* const function = rankedFunction(smallest);
    try {
        selectRanked(r, nbrVals, smallest, rkl, function);
    }
    DRAVIK_TRACE(function)
}

inline void selectionAt(const result&, const resKeyList& rkl, group& grp) {
    addKeysEntities(rkl, grp);
}

inline void selectionAt(const result& r, const resKeyList& rkl, result& out) {
    r.extractOnKeys(rkl, out);
}

template <class Out>
void rankedSelection(const result& r, unsigned int nbrVals, bool smallest, Out& out) {
    try {
        resKeyList rkl;
        rankedKeys(r, nbrVals, smallest, rkl);
        selectionAt(r, rkl, out);
    }
    DRAVIK_TRACE(rankedFunction(smallest))
}

// Value ranges: 1 "below", 2 "above", 3 "between", 4 "outside".
int rangeMethodCode(const std::string& method) {
    if (method == "below") return 1;
    if (method == "above") return 2;
    if (method == "between") return 3;
    if (method == "outside") return 4;
    return 0;
}

const char* const rangeFunction = "result::extractResultRange";

// The checks of the value ranges, made before any output changes.
int checkRange(const result& r, const std::string& method) {
    const int code = rangeMethodCode(method);
    if (code == 0) {
        dravik::out() << "method = " << method << std::endl;
        DRAVIK_RAISE(rangeFunction, "invalid method");
    }
    checkRealScalar(r, rangeFunction);
    return code;
}

// Hands every entry of r whose value lies in the range to take. The value is
// widened to double and compared strictly with the bounds as they are; a NaN
// fails every comparison.
template <class Take>
void selectRange(const result& r, int code, double lower, double upper, Take take) {
    for (const auto& entry : r.getData()) {
        float x;
        if (!valueOf(entry.second, x)) continue;
        const double v = x;
        bool selected;
        switch (code) {
        case 1:
            selected = v < lower;
            break;
        case 2:
            selected = v > upper;
            break;
        case 3:
            selected = lower < v && v < upper;
            break;
        default:
            selected = v < lower || v > upper;
            break;
        }
        if (selected) take(entry);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Extraction on group entities

void result::extractOnEntities(const std::string& method, const group& grp,
                               const std::set<int>& layers, const std::set<char>& subLayers,
                               result& out) const {
    try {
        const double nE = grp.getNbrElements();
        const double nL = static_cast<double>(key::getNbrLayers());
        const double nK = static_cast<double>(data.size());
        const int iMethod = entityMethodCode(method);
        if (iMethod == 0) DRAVIK_RAISE("result::extractOnEntities", "invalid method.");
        // The key walk costs a look-up per entry of the source, the entity
        // walk two map look-ups per group entity: the counts alone decide.
        bool byKeys;
        if (iMethod == 4)
            byKeys = true;
        else if (iMethod == 5)
            byKeys = false;
        else
            byKeys = nL * nE * 50.0 > 2.0 * nK;

        // Built aside, so that out may be this result and a failure leaves
        // out as it was.
        result selection;
        startSelection(*this, selection);
        if (byKeys)
            extractOnEntitiesA(iMethod, grp, layers, subLayers, selection);
        else
            extractOnEntitiesB(iMethod, grp, layers, subLayers, selection);
        out = std::move(selection);
    }
    DRAVIK_TRACE("result::extractOnEntities")
}

void result::extractOnEntities(const std::string& method, const group& grp,
                               const std::set<std::string>& layers,
                               const std::set<std::string>& subLayers, result& out) const {
    try {
        std::set<int> layerIds;
        key::transformLayers(layers, layerIds);
        std::set<char> subLayerIds;
        key::transformSubLayers(subLayers, subLayerIds);
        extractOnEntities(method, grp, layerIds, subLayerIds, out);
    }
    DRAVIK_TRACE("result::extractOnEntities")
}

void result::extractOnEntitiesA(int iMethod, const group& grp, const std::set<int>& layers,
                                const std::set<char>& subLayers, result& out) const {
    try {
        const entryFilter passes(layers, subLayers);
        const group::idSet& elements = grp.getElements();
        const group::idSet& nodes = grp.getNodes();
        entryIt first;
        entryIt last;
        switch (iMethod) {
        case 1:
        case 2:
        case 3:
        case 6:
            if (elements.empty()) return;
            first = firstOfElement(data, *elements.begin());
            last = endOfElement(data, *elements.rbegin());
            break;
        case 4:
            first = data.begin();
            last = data.end();
            break;
        case 5:
            if (nodes.empty()) return;
            first = firstAt(data, -999, *nodes.begin());
            last = endAt(data, -999, *nodes.rbegin());
            break;
        default:
            return;
        }

        elementTest inGroup(elements);
        const idLookup atNode(iMethod >= 4 ? nodes : noIds);
        // The entries taken are marked first, a bit each, and copied once
        // their count is known: the selection is sized once, exactly.
        const std::size_t nbrWalked = static_cast<std::size_t>(last - first);
        const std::size_t from = data.indexOf(first);
        std::vector<unsigned long long> taken((nbrWalked + 63) / 64, 0);
        std::size_t nbrTaken = 0;
        // One walk for each method, its test compiled in.
        const auto mark = [&](auto located) {
            nbrTaken = markEntries(data, from, nbrWalked, located, passes, taken);
        };
        switch (iMethod) {
        case 1:
            mark([&](const key& k) { return inGroup(k.getElemId()); });
            break;
        case 2:
            mark([&](const key& k) { return k.getNodeId() == -999 && inGroup(k.getElemId()); });
            break;
        case 3:
            mark([&](const key& k) { return k.getNodeId() != -999 && inGroup(k.getElemId()); });
            break;
        case 4:
            mark([&](const key& k) { return atNode.contains(k.getNodeId()); });
            break;
        case 5:
            mark([&](const key& k) {
                return k.getElemId() == -999 && atNode.contains(k.getNodeId());
            });
            break;
        default:
            mark([&](const key& k) {
                return inGroup(k.getElemId()) && atNode.contains(k.getNodeId());
            });
            break;
        }
        dataMap sel;
        // The entries of an element follow each other: those taken are
        // copied a run of neighbours at a time.
        takenEntries copied(sel.startFillFrom(data, nbrTaken, data.recordRoom()));
        forEachRunOf(taken,
                     [&](std::size_t j, std::size_t count) { copied.takeRun(from + j, count); });
        copied.flush();
        addKeepingPresent(out.data, sel);
    }
    DRAVIK_TRACE("result::extractOnEntitiesA")
}

void result::extractOnEntitiesB(int iMethod, const group& grp, const std::set<int>& layers,
                                const std::set<char>& subLayers, result& out) const {
    try {
        const entryFilter passes(layers, subLayers);
        const group::idSet& nodes = grp.getNodes();
        const idLookup atNode(iMethod == 6 ? nodes : noIds);
        dataMap sel;
        switch (iMethod) {
        case 1:
        case 2:
        case 3:
        case 6:
            for (int e : grp.getElements()) {
                entryIt it;
                entryIt last;
                if (iMethod == 2) {
                    // The centre entries of an element are the ones at node -999.
                    it = firstAt(data, e, -999);
                    last = endAt(data, e, -999);
                } else {
                    it = firstOfElement(data, e);
                    if (it == data.end()) break;
                    last = endOfElement(data, e);
                }
                for (; it != last; ++it) {
                    const key& k = it->first;
                    const bool located = iMethod == 1 || iMethod == 2 ||
                                         (iMethod == 3 && k.getNodeId() != -999) ||
                                         (iMethod == 6 && atNode.contains(k.getNodeId()));
                    if (located && passes(k)) append(sel, *it);
                }
            }
            break;
        case 5:
            for (int n : nodes) {
                const entryIt last = endAt(data, -999, n);
                for (entryIt it = firstAt(data, -999, n); it != last; ++it)
                    if (passes(it->first)) append(sel, *it);
            }
            break;
        default:
            DRAVIK_RAISE("result::extractOnEntitiesB", "unexpected iMethod");
        }
        addKeepingPresent(out.data, sel);
    }
    DRAVIK_TRACE("result::extractOnEntitiesB")
}

// ---------------------------------------------------------------------------
// Key sets and extraction on keys

// The group is emptied first and filled in place: storage running out part
// way leaves it holding the ids inserted so far, nothing of what it held.
void result::extractGroup(group& grp) const {
    try {
        grp.clear();
        int lastElem = 0;
        for (const auto& entry : data) {
            const int e = entry.first.getElemId();
            if (e > 0 && e != lastElem) {
                grp.addElementEntity(e);
                lastElem = e;
            }
            const int n = entry.first.getNodeId();
            if (n > 0) grp.addNodeEntity(n);
        }
    }
    DRAVIK_TRACE("result::extractGroup")
}

void result::extractRkl(resKeyList& rkl) const {
    try {
        resKeyList made;
        made.reserve(data.size());
        for (const auto& entry : data) made.addOneKey(entry.first);
        rkl = std::move(made);
    }
    DRAVIK_TRACE("result::extractRkl")
}

void result::extractOnKeys(const result& keys, result& out) const {
    try {
        result selection;
        startSelection(*this, selection);
        copyEntriesAtKeys(data, keys.data.begin(), keys.data.end(), selection.data);
        out = std::move(selection);
    }
    DRAVIK_TRACE("result::extractOnKeys")
}

void result::extractOnKeys(const resKeyList& keys, result& out) const {
    try {
        result selection;
        startSelection(*this, selection);
        const resKeyList::keySet& k = keys.getData();
        copyEntriesAtKeys(data, k.begin(), k.end(), selection.data);
        out = std::move(selection);
    }
    DRAVIK_TRACE("result::extractOnKeys")
}

// ---------------------------------------------------------------------------
// Extraction on layers and sub-layers

void result::extractOnLayers(const std::set<int>& layers, result& out) const {
    try {
        if (layers.empty()) DRAVIK_RAISE("result::extractOnLayers", "void layer list.");
        result selection;
        selection.tensorOrder = tensorOrder;
        selection.format = format;
        const std::size_t n = data.size();
        takenEntries taken(selection.data.startFillFrom(data, 0, 0));
        const auto select = [&](const auto& passes) {
            data.forEachKey(0, n, [&](std::size_t i, const key& k) {
                if (passes(k.getLayerId())) taken.take(i);
            });
            taken.flush();
        };
        // One layer that stands for no range, as mostly asked: its id alone.
        typedef key::layerType lt;
        const int first = *layers.begin();
        if (layers.size() == 1 && first != lt::BeamPoints && first != lt::ShellLayers &&
            first != lt::AllPlies && first != lt::AllLayers)
            select([first](int layerId) { return layerId == first; });
        else
            select(layerFilter(layers));
        out = std::move(selection);
    }
    DRAVIK_TRACE("result::extractOnLayers")
}

void result::extractOnLayers(const std::set<std::string>& layers, result& out) const {
    try {
        std::set<int> layerIds;
        key::transformLayers(layers, layerIds);
        extractOnLayers(layerIds, out);
    }
    DRAVIK_TRACE("result::extractOnLayers")
}

void result::extractOnSubLayers(const std::set<char>& subLayers, result& out) const {
    try {
        if (subLayers.empty())
            DRAVIK_RAISE("result::extractOnSubLayers", "void sub-layer list.");
        result selection;
        selection.tensorOrder = tensorOrder;
        selection.format = format;
        const std::size_t n = data.size();
        takenEntries taken(selection.data.startFillFrom(data, 0, 0));
        data.forEachKey(0, n, [&](std::size_t i, const key& k) {
            if (subLayers.count(k.getSubLayerId()) != 0) taken.take(i);
        });
        taken.flush();
        out = std::move(selection);
    }
    DRAVIK_TRACE("result::extractOnSubLayers")
}

void result::extractOnSubLayers(const std::set<std::string>& subLayers, result& out) const {
    try {
        std::set<char> subLayerIds;
        key::transformSubLayers(subLayers, subLayerIds);
        extractOnSubLayers(subLayerIds, out);
    }
    DRAVIK_TRACE("result::extractOnSubLayers")
}

void result::extractLayers(std::set<int>& layers) const {
    try {
        layers.clear();
        for (const auto& entry : data) {
            const int l = entry.first.getLayerId();
            if (l != key::layerType::NONE) layers.insert(l);
        }
    }
    DRAVIK_TRACE("result::extractLayers")
}

void result::extractSubLayers(std::set<char>& subLayers) const {
    try {
        subLayers.clear();
        for (const auto& entry : data) {
            const char s = entry.first.getSubLayerId();
            if (s != key::subLayerType::NONE) subLayers.insert(s);
        }
    }
    DRAVIK_TRACE("result::extractSubLayers")
}

// ---------------------------------------------------------------------------
// Minimum and maximum values

void result::extractMax(resKeyList& rkl) const {
    try {
        extremeKey(*this, rkl, [](float v, float w) { return v > w; }, "result::extractMax");
    }
    DRAVIK_TRACE("result::extractMax")
}

void result::extractMin(resKeyList& rkl) const {
    try {
        extremeKey(*this, rkl, [](float v, float w) { return v < w; }, "result::extractMin");
    }
    DRAVIK_TRACE("result::extractMin")
}

void result::extractMax(result& out) const {
    try {
        resKeyList rkl;
        extractMax(rkl);
        extractOnKeys(rkl, out);
    }
    DRAVIK_TRACE("result::extractMax")
}

void result::extractMin(result& out) const {
    try {
        resKeyList rkl;
        extractMin(rkl);
        extractOnKeys(rkl, out);
    }
    DRAVIK_TRACE("result::extractMin")
}

// ---------------------------------------------------------------------------
// Largest and smallest values

void result::extractLargestValues(unsigned int nbrVals, resKeyList& rkl) const {
    rankedKeys(*this, nbrVals, false, rkl);
}

void result::extractLargestValues(unsigned int nbrVals, group& grp) const {
    rankedSelection(*this, nbrVals, false, grp);
}

void result::extractLargestValues(unsigned int nbrVals, result& out) const {
    rankedSelection(*this, nbrVals, false, out);
}

void result::extractSmallestValues(unsigned int nbrVals, resKeyList& rkl) const {
    rankedKeys(*this, nbrVals, true, rkl);
}

void result::extractSmallestValues(unsigned int nbrVals, group& grp) const {
    rankedSelection(*this, nbrVals, true, grp);
}

void result::extractSmallestValues(unsigned int nbrVals, result& out) const {
    rankedSelection(*this, nbrVals, true, out);
}

// ---------------------------------------------------------------------------
// Value ranges

void result::extractRange(std::string method, double lowerBound, double upperBound,
                          group& grp) const {
    try {
        const int code = checkRange(*this, method);
        group made;
        int lastElem = -999;
        selectRange(*this, code, lowerBound, upperBound, [&](const dataMap::value_type& entry) {
            const int e = entry.first.getElemId();
            if (e != -999 && e != lastElem) {
                made.addElementEntity(e);
                lastElem = e;
            }
            const int n = entry.first.getNodeId();
            if (n != -999) made.addNodeEntity(n);
        });
        grp = std::move(made);
    }
    DRAVIK_TRACE(rangeFunction)
}

void result::extractRange(std::string method, double lowerBound, double upperBound,
                          resKeyList& rkl) const {
    try {
        const int code = checkRange(*this, method);
        resKeyList made;
        selectRange(*this, code, lowerBound, upperBound,
                    [&](const dataMap::value_type& entry) { made.addOneKey(entry.first); });
        rkl = std::move(made);
    }
    DRAVIK_TRACE(rangeFunction)
}

void result::extractRange(std::string method, double lowerBound, double upperBound,
                          result& out) const {
    try {
        const int code = checkRange(*this, method);
        // checkRange has made sure that this result is scalar.
        result selection;
        startSelection(*this, selection);
        selectRange(*this, code, lowerBound, upperBound,
                    [&](const dataMap::value_type& entry) { append(selection.data, entry); });
        out = std::move(selection);
    }
    DRAVIK_TRACE(rangeFunction)
}

} // namespace dravik
