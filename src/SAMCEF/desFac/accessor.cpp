#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>

#include "COMMON/dataBase/extractionRequest.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

namespace {
const char* const advanceText = "fac::accessor::operator++";
constexpr int noId = -999;

// The copy of an item result the accessor hands out under a key: made once, then
// owned by (and found again in) the accessor's result map.
result* sharedCopy(std::map<common::dataBase::key, result*>& results,
                   const common::dataBase::key& key, const result& source) {
    auto it = results.find(key);
    if (it != results.end()) return it->second;
    result* r = new result(source);
    try {
        results.insert(std::make_pair(key, r));
    } catch (...) {
        delete r;
        throw;
    }
    return r;
}
} // namespace

// A copy walks nothing: it keeps the request and the position reached, and
// counts its entries afresh.
fac::accessor::accessor() try {
}
DRAVIK_TRACE("fac::accessor::accessor(void)")

fac::accessor::accessor(const accessor& in) try : request(in.request), state(in.state) {
    state.entryIndex = 0;
    state.nodeIndex = 0;
    state.valueIndex = 0;
    state.nbrValuesPerKey = 0;
    state.elemNodes.clear();
}
DRAVIK_TRACE("fac::accessor::accessor(const accessor &in)")

void fac::accessor::clear() {
    try {
        request = requestData();
        restart();
    }
    DRAVIK_TRACE("fac::accessor::clear(void)")
}

// Back to the start of the walk over the bound item.
bool fac::accessor::restart() {
    try {
        const item* it = request.itemPtr;
        state.resCode = it ? it->resCode : -1;
        state.lcId = it ? it->lcId : -1;
        state.walkKind = desFacCode::walkOf(state.resCode);
        state.started = false;
        state.index40 = it ? it->index40 : -1;
        state.item40 = nullptr;
        state.table40.reset();
        state.index100 = it ? it->index100 : -1;
        state.item100 = nullptr;
        state.table100.reset();
        state.item200 = nullptr;
        state.table200.reset();
        state.item202 = nullptr;
        state.table202.reset();
        state.index300 = it ? it->index300 : -1;
        state.item300 = nullptr;
        state.table300.reset();
        state.table300Faces.reset();
        state.values.reset();
        state.elemId = noId;
        state.nodeId = noId;
        state.layerId = it ? it->layerId : noId;
        state.subLayerId = static_cast<char>(static_cast<signed char>(it ? it->subLayerId : 0));
        return state.started;
    }
    DRAVIK_TRACE("fac::accessor::restart(void)")
}

const int* fac::accessor::getTable202() const {
    const window& t = state.table202;
    if (t.buffer.empty()) return nullptr;
    return t.buffer.data() + (t.pos - t.start);
}

// ---------------------------------------------------------------------------
// Key filters.

// Whether the key list or result holds some key of the element and node,
// whatever its layer and sub-layer: ply, Z0 and beam-point entries have
// layers above the unset one and must be found too.
bool fac::accessor::checkKeyEnAnyLayer(const result::key& k) const {
    const result::key low(k.getElemId(), k.getNodeId(), INT_MIN, static_cast<char>(-128));
    if (request.algorithm == KEY_LIST) {
        const auto& keys = request.keyList->getData();
        auto it = std::lower_bound(keys.begin(), keys.end(), low);
        return it != keys.end() && it->getElemId() == k.getElemId() &&
               it->getNodeId() == k.getNodeId();
    }
    const auto& data = request.keyResult->getData();
    auto it = data.lower_bound(low);
    return it != data.end() && it->first.getElemId() == k.getElemId() &&
           it->first.getNodeId() == k.getNodeId();
}

bool fac::accessor::checkResKeyInsertionEN(const result::key& k) const {
    try {
        const int e = k.getElemId();
        const int n = k.getNodeId();
        const group::idSet* elems = request.elemIdSet;
        const group::idSet* nodes = request.nodeIdSet;
        auto inE = [&]() { return elems && elems->count(e) > 0; };
        auto inN = [&]() { return nodes && nodes->count(n) > 0; };
        switch (request.algorithm) {
        case NO_SELECTION: return true;
        case KEY_LIST: return request.keyList && checkKeyEnAnyLayer(k);
        case RESULT_KEYS: return request.keyResult && checkKeyEnAnyLayer(k);
        case ON_GROUP + ELEMENTS: return inE();
        case ON_GROUP + ELEM_CENTERS: return inE() && n == noId;
        case ON_GROUP + ELEM_CORNERS: return inE() && n != noId;
        case ON_GROUP + NODES: return inN();
        case ON_GROUP + NODES_ONLY: return inN() && e == noId;
        case ON_GROUP + ELEM_NODES: return nodes && elems && inN() && inE();
        case AT_LOCATION + ELEMENTS: return e != noId;
        case AT_LOCATION + ELEM_CENTERS: return e != noId && n == noId;
        case AT_LOCATION + ELEM_CORNERS: return e != noId && n != noId;
        case AT_LOCATION + NODES: return n != noId;
        case AT_LOCATION + NODES_ONLY: return n != noId && e == noId;
        case AT_LOCATION + ELEM_NODES: return e != noId && n != noId;
        default: return false;
        }
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionEN(...)")
}

namespace {
// A filter set passes a key when there is no selection, no set or an empty
// one, or the set holds the key's id.
template <class Set, class Id>
bool passes(int algorithm, const Set* set, Id id) {
    return algorithm == fac::accessor::NO_SELECTION || !set || set->empty() || set->count(id) > 0;
}
} // namespace

bool fac::accessor::checkResKeyInsertionE(const result::key& k) const {
    try {
        return passes(request.algorithm, request.elemIdSet, k.getElemId());
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionE(...)")
}

bool fac::accessor::checkResKeyInsertionN(const result::key& k) const {
    try {
        return passes(request.algorithm, request.nodeIdSet, k.getNodeId());
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionN(...)")
}

// The layer and sub-layer lists restrict every entry, without an entity
// selection too, the group layer ids standing for the layers they cover.
bool fac::accessor::checkResKeyInsertionL(const result::key& k) const {
    try {
        return !request.layerIdSet || common::layerListAdmits(*request.layerIdSet, k.getLayerId());
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionL(...)")
}

bool fac::accessor::checkResKeyInsertionS(const result::key& k) const {
    try {
        return !request.subLayerIdSet ||
               common::subLayerListAdmits(*request.subLayerIdSet, k.getSubLayerId());
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionS(...)")
}

bool fac::accessor::filtersEntries() const {
    return request.algorithm != NO_SELECTION ||
           (request.layerIdSet != nullptr && !request.layerIdSet->empty()) ||
           (request.subLayerIdSet != nullptr && !request.subLayerIdSet->empty());
}

bool fac::accessor::checkResKeyInsertionENLS(const result::key& k) const {
    try {
        if (!filtersEntries()) return true;
        if (request.algorithm == KEY_LIST) return request.keyList && request.keyList->checkKeyExists(k);
        if (request.algorithm == RESULT_KEYS)
            return request.keyResult && request.keyResult->checkKeyExists(k);
        if (!checkResKeyInsertionEN(k)) return false;
        if (!checkResKeyInsertionL(k)) return false;
        return checkResKeyInsertionS(k);
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionENLS(...)")
}

// ---------------------------------------------------------------------------
// Setting up the walk: the tables that key the entries of the item.

const fac::item& fac::accessor::tableItem(const std::map<int, int>& index, int id,
                                          const char* message) const {
    auto it = index.find(id);
    if (it == index.end()) DRAVIK_RAISE(advanceText, message);
    const std::vector<item>& items = request.facPtr->items;
    if (it->second < 0 || it->second >= static_cast<int>(items.size()))
        DRAVIK_RAISE(advanceText, message);
    return items[static_cast<std::size_t>(it->second)];
}

// The window must hold what the cursor reads: records that cover fewer
// words than the item announces leave it short, and nothing past the
// window is ever read.
inline void fac::accessor::refill(window& w, const item* it, int index) {
    if (!w.holds(index, index)) it->getBuffer(*request.context, index, w.start, w.buffer);
    if (!w.holds(index, index)) DRAVIK_RAISE(advanceText, "value words outside the item's records");
}

inline void fac::accessor::refillRange(window& w, const item* it, int indexMin, int indexMax) {
    if (!w.holds(indexMin, indexMax))
        it->getBuffer(*request.context, indexMin, indexMax, w.start, w.buffer);
    if (!w.holds(indexMin, indexMax))
        DRAVIK_RAISE(advanceText, "value words outside the item's records");
}

// Reactions: the node of each value in table 200 and its component in table
// 202, both of the item's load case; false when their sizes disagree.
bool fac::accessor::setUpReactions() {
    const fac& owner = *request.facPtr;
    const int lcId = state.lcId;
    state.item200 = &tableItem(owner.table200Items, lcId, "element table not found");
    state.table200.pos = -1;
    state.table200.size = state.item200->nbrValues;
    state.item202 = &tableItem(owner.table202Items, lcId, "element table not found");
    state.table202.pos = -1;
    state.table202.size = state.item202->nbrValues;
    state.nbrValuesPerKey = fac::getNbrValuesPerKey(state.resCode);
    state.values.size = request.itemPtr->nbrValues;
    if (state.table200.size != state.table202.size || state.table200.size != state.values.size) {
        dravik::out() << "table200size = " << state.table200.size << "\n";
        dravik::out() << "table202size = " << state.table202.size << "\n";
        dravik::out() << "tableValuesSize = " << state.values.size << "\n";
        dravik::out() << "Incompatible sizes of node indices and results.\n";
        dravik::out() << "   Skipping code " << state.resCode << std::endl;
        return false;
    }
    return true;
}

// Nodal results: the node of each entry in the node table 100.
bool fac::accessor::setUpNodes() {
    const fac& owner = *request.facPtr;
    const bool nodalDistance = state.resCode == desFacCode::CONTACT_NODAL_DISTANCE;
    if (nodalDistance) state.index100 = 0;
    if (owner.table100Items.find(state.index100) == owner.table100Items.end()) {
        dravik::out() << "index100 = " << state.index100 << "\n";
        DRAVIK_RAISE(advanceText, "node table not found");
    }
    state.item100 = &tableItem(owner.table100Items, state.index100, "node table not found");
    state.table100.pos = -1;
    state.table100.size = state.item100->nbrValues;
    state.nbrValuesPerKey = fac::getNbrValuesPerKey(state.resCode);
    state.values.size = request.itemPtr->nbrValues;
    if (nodalDistance && state.table100.size != state.values.size) {
        dravik::out() << "Code " << state.resCode << " cannot be read!" << std::endl;
        return false;
    }
    if (state.index100 != 0)
        DRAVIK_RAISE(advanceText, "Error in table100 referenced for nodal Results");
    return true;
}

// Element results: the element of each entry by its position in table 300
// (after the positions of a table 40), its nodes from the element table.
// Contact results give a face number after the positions.
void fac::accessor::setUpElements() {
    const fac& owner = *request.facPtr;
    if (state.index40 != -1) {
        if (owner.table40Items.find(state.index40) == owner.table40Items.end()) {
            dravik::out() << "index40 = " << state.index40 << "\n";
            DRAVIK_RAISE(advanceText, "position table not found");
        }
        state.item40 = &tableItem(owner.table40Items, state.index40, "position table not found");
        state.table40.size = state.item40->nbrValues;
        auto t = owner.table40To300.find(state.index40);
        state.index300 = t != owner.table40To300.end() ? t->second : 0;
    }
    if (state.index300 == -1) state.index300 = 0;
    state.item300 = &tableItem(owner.table300Items, state.index300, "element table not found");
    state.table300.pos = -1;
    state.table300.size = state.item300->nbrValues;
    if (state.walkKind == desFacCode::walk::faces) {
        state.table300Faces.size = state.table300.size;
        state.table300.size /= 2;
    } else {
        state.table300Faces.size = 0;
    }
    if (state.index40 != -1 && state.table40.size != state.table300.size) {
        dravik::out() << "index40 = " << state.index40 << "\n";
        dravik::out() << "index300 = " << state.index300 << "\n";
        dravik::out() << "table40size = " << state.table40.size << "\n";
        dravik::out() << "table300size = " << state.table300.size << "\n";
        DRAVIK_RAISE(advanceText, "incompatible sizes for table 40 and 300");
    }
    state.nbrValuesPerKey = fac::getNbrValuesPerKey(state.resCode);
    state.values.size = request.itemPtr->nbrValues;
    // A table whose records were all found sound gives the element of a
    // value at its centre without a check.
    state.centresOfSoundTable = owner.table302Sound && state.walkKind == desFacCode::walk::element &&
                                desFacCode::positionOf(state.resCode) == desFacCode::atCentres;
    state.nbrElements =
        state.centresOfSoundTable
            ? facRecord::wordsAs<facRecord::elementTableWords>(owner.table302Words.data()).nbrElements
            : 0;
}

bool fac::accessor::setUp() {
    restart();
    if (!request.facPtr || !request.itemPtr) DRAVIK_RAISE(advanceText, "no item bound");
    switch (state.walkKind) {
    case desFacCode::walk::reactions:
        if (!setUpReactions()) return false;
        break;
    case desFacCode::walk::nodal:
        if (!setUpNodes()) return false;
        break;
    default: setUpElements(); break;
    }
    state.entryIndex = 0;
    state.valueIndex = 0;
    state.started = true;
    return true;
}

// ---------------------------------------------------------------------------
// The state.

// A reaction entry: the values of one node, up to six consecutive values
// whose table-200 node is the same.
inline int fac::accessor::formReactionEntry() {
    const int e = state.entryIndex;
    if (e >= state.values.size) return 0;
    const int indexMax = std::min(e + 5, state.values.size - 1);
    state.table200.pos = e;
    state.table202.pos = e;
    state.values.pos = e;
    refillRange(state.table200, state.item200, e, indexMax);
    refillRange(state.table202, state.item202, e, indexMax);
    refillRange(state.values, request.itemPtr, e, indexMax);
    state.nodeId = state.table200.at(e);
    int p = e;
    while (p < indexMax && state.table200.at(p + 1) == state.nodeId) ++p;
    state.nodeIndex = p;
    state.nbrValuesPerKey = p - e + 1;
    return checkResKeyInsertionEN(result::key(state.elemId, state.nodeId, noId, 0)) ? 1 : 2;
}

// An element entry: a new element at each position of table 300, with its
// nodes (or face corners) from the element table; then one entry per node,
// or one for the element without nodes. False when the walk is over.
inline int fac::accessor::formElementEntry() {
    const int e = state.entryIndex;
    if (state.index40 != -1 && e >= state.table40.size) return 0;
    if (state.table300.pos != e) {
        state.table300.pos = e;
        if (e >= state.table300.size) return 0;
        refill(state.table300, state.item300, e);
        state.elemNodes.clear();
        const int elemPos = state.table300.at(e);
        const std::vector<int>& elements = request.facPtr->table302Words;
        if (state.walkKind == desFacCode::walk::faces) {
            const std::int64_t facePos = std::int64_t(e) + state.table300.size;
            if (facePos >= state.table300Faces.size) return 0;
            window& faces = state.table300Faces;
            faces.pos = static_cast<int>(facePos);
            refill(faces, state.item300, faces.pos);
            getElemFaceCornerNodes(elements, elemPos, faces.at(faces.pos), state.elemId,
                                   state.elemNodes, request.context->cornerNodes);
        } else if (state.centresOfSoundTable && elemPos >= 0 && elemPos < state.nbrElements) {
            // Values at the centres of the elements of a sound table: the
            // element id alone.
            state.elemId = elements[static_cast<std::size_t>(facRecord::elementTableSize + elemPos)];
        } else {
            getElemNodes(state.resCode, elements, elemPos, state.elemId, state.elemNodes);
        }
        state.nodeIndex = 0;
        state.elemBase = state.valueIndex;
        if (!state.elemNodes.empty()) orderNodes();
    }
    if (state.elemNodes.empty()) {
        state.nodeId = noId;
        return 1;
    }
    const int slot = state.nodeOrder[static_cast<std::size_t>(state.nodeIndex)];
    state.nodeId = state.nodeIds[static_cast<std::size_t>(slot)];
    state.valueIndex = state.elemBase + slot;
    return 1;
}

// The nodes of the element's values, and the order in which they are walked:
// by node, equal nodes in the order of the element, so that the entries of
// an element come in key order and a result needs no merge while it is read
// into. A node number below 0 is a node that is no corner; beams give none.
void fac::accessor::orderNodes() {
    const std::vector<int>& nodes = state.elemNodes;
    const std::size_t k = nodes.size();
    state.nodeIds.resize(k);
    state.nodeOrder.resize(k);
    for (std::size_t i = 0; i < k; ++i) {
        const int n = nodes[i];
        if (n >= 0)
            state.nodeIds[i] = n;
        else if (state.walkKind == desFacCode::walk::beam)
            state.nodeIds[i] = noId;
        else
            state.nodeIds[i] = n == INT_MIN ? INT_MAX : -n;
        state.nodeOrder[i] = static_cast<int>(i);
    }
    if (std::is_sorted(state.nodeIds.begin(), state.nodeIds.end())) return;
    const std::vector<int>& ids = state.nodeIds;
    std::stable_sort(state.nodeOrder.begin(), state.nodeOrder.end(), [&ids](int a, int b) {
        return ids[static_cast<std::size_t>(a)] < ids[static_cast<std::size_t>(b)];
    });
}

inline int fac::accessor::formEntry() {
    const int e = state.entryIndex;
    switch (state.walkKind) {
    case desFacCode::walk::reactions: return formReactionEntry();
    case desFacCode::walk::nodal:
        if (e >= state.table100.size) return 0;
        state.table100.pos = e;
        refill(state.table100, state.item100, e);
        state.nodeId = state.table100.at(e);
        break;
    default:
        if (formElementEntry() == 0) return 0;
        break;
    }
    const std::int64_t pos = std::int64_t(state.nbrValuesPerKey) * state.valueIndex;
    if (pos >= state.values.size) return 0;
    state.values.pos = static_cast<int>(pos);
    // Without a selection every entry passes: no key to build and test.
    if (request.algorithm != NO_SELECTION &&
        !checkResKeyInsertionEN(result::key(state.elemId, state.nodeId, noId, 0)))
        return 2;
    // Codes that carry no values per key read none.
    if (state.nbrValuesPerKey > 0)
        refillRange(state.values, request.itemPtr, state.values.pos,
                    state.values.pos + state.nbrValuesPerKey - 1);
    return 1;
}

// To the next entry: past the values of a reaction node, to the next node of
// the element, or to the next entry of the table.
void fac::accessor::advance() {
    if (state.walkKind == desFacCode::walk::reactions) {
        state.entryIndex += state.nbrValuesPerKey;
        return;
    }
    if (state.walkKind == desFacCode::walk::nodal) {
        ++state.entryIndex;
        ++state.valueIndex;
        return;
    }
    // The next node of the element sets its own value index.
    const int k = static_cast<int>(state.elemNodes.size());
    if (k > 0 && ++state.nodeIndex < k) return;
    ++state.entryIndex;
    state.valueIndex = state.elemBase + std::max(k, 1);
}

bool fac::accessor::operator++() {
    try {
        for (;;) {
            if (!state.started) {
                if (!setUp()) {
                    state.started = false;
                    return false;
                }
            } else {
                advance();
            }
            const int r = formEntry();
            if (r == 0) {
                state.started = false;
                return false;
            }
            if (r == 1) {
                state.started = true;
                return true;
            }
        }
    }
    DRAVIK_TRACE("fac::accessor::operator++(void)")
}

void fac::accessor::getAResult(common::dataBase::key& key, result*& res) const {
    try {
        key = request.itemPtr->keyA;
        if (request.itemPtr->resA) res = sharedCopy(*request.results, key, *request.itemPtr->resA);
    }
    DRAVIK_TRACE("fac::accessor::getAResult")
}

void fac::accessor::getBResult(common::dataBase::key& key, result*& res) const {
    try {
        key = request.itemPtr->keyB;
        if (request.itemPtr->resB) res = sharedCopy(*request.results, key, *request.itemPtr->resB);
    }
    DRAVIK_TRACE("fac::accessor::getBResult")
}

} // namespace samcef
} // namespace dravik
