#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>

#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

namespace {
const char* const advanceText = "fac::accessor::operator++";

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

fac::accessor::accessor()
    : db(nullptr), facPtr(nullptr), itemPtr(nullptr), scNames(nullptr), resNames(nullptr),
      resCode(-1), lcId(-1), grp(nullptr), elemIdSet(nullptr), nodeIdSet(nullptr),
      layerIdSet(nullptr), subLayerIdSet(nullptr), keyList(nullptr), keyResult(nullptr),
      algorithm(0), isElementResult(false), started(false), entryIndex(0), nodeIndex(0),
      valueIndex(0), nbrValuesPerKey(0), elemId(-999), nodeId(-999), layerId(-999), subLayerId(0),
      index40(-1), item40(nullptr), index100(-1), item100(nullptr), index200(-1),
      item200(nullptr), index202(-1), item202(nullptr), index300(-1), item300(nullptr),
      results(nullptr) {}

fac::accessor::accessor(const accessor& in)
    : db(in.db), facPtr(in.facPtr), itemPtr(in.itemPtr), lcName(in.lcName), scNames(in.scNames),
      resNames(in.resNames), resCode(in.resCode), lcId(in.lcId), location(in.location),
      grp(in.grp), elemIdSet(in.elemIdSet), nodeIdSet(in.nodeIdSet), layerIdSet(in.layerIdSet),
      subLayerIdSet(in.subLayerIdSet), keyList(in.keyList), keyResult(in.keyResult),
      algorithm(in.algorithm), isElementResult(in.isElementResult), started(in.started),
      entryIndex(0), nodeIndex(0), valueIndex(0), nbrValuesPerKey(0), elemId(in.elemId),
      nodeId(in.nodeId), layerId(in.layerId), subLayerId(in.subLayerId), index40(in.index40),
      item40(in.item40), table40(in.table40), index100(in.index100), item100(in.item100),
      table100(in.table100), index200(in.index200), item200(in.item200), table200(in.table200),
      index202(in.index202), item202(in.item202), table202(in.table202), index300(in.index300),
      item300(in.item300), table300(in.table300), table300Faces(in.table300Faces),
      values(in.values), results(in.results) {}

fac::accessor::~accessor() { clear(); }

void fac::accessor::clear() {
    db = nullptr;
    facPtr = nullptr;
    itemPtr = nullptr;
    lcName.clear();
    scNames = nullptr;
    resNames = nullptr;
    resCode = -1;
    lcId = -1;
    location.clear();
    grp = nullptr;
    elemIdSet = nullptr;
    nodeIdSet = nullptr;
    layerIdSet = nullptr;
    subLayerIdSet = nullptr;
    keyList = nullptr;
    keyResult = nullptr;
    algorithm = 0;
    isElementResult = false;
    started = false;
    elemId = -999;
    nodeId = -999;
    layerId = -999;
    subLayerId = 0;
    index40 = -1;
    item40 = nullptr;
    table40.reset();
    index100 = -1;
    item100 = nullptr;
    table100.reset();
    index200 = -1;
    item200 = nullptr;
    table200.reset();
    index202 = -1;
    item202 = nullptr;
    table202.reset();
    index300 = -1;
    item300 = nullptr;
    table300.reset();
    table300Faces.reset();
    values.reset();
    results = nullptr;
}

bool fac::accessor::restart() {
    resCode = itemPtr ? itemPtr->resCode : -1;
    lcId = itemPtr ? itemPtr->lcId : -1;
    isElementResult = checkResCodeIsElementResult(resCode);
    started = false;
    index40 = itemPtr ? itemPtr->index40 : -1;
    item40 = nullptr;
    table40.reset();
    index100 = itemPtr ? itemPtr->index100 : -1;
    item100 = nullptr;
    table100.reset();
    item200 = nullptr;
    table200.reset();
    item202 = nullptr;
    table202.reset();
    index300 = itemPtr ? itemPtr->index300 : -1;
    item300 = nullptr;
    table300.reset();
    table300Faces.reset();
    values.reset();
    elemId = -999;
    nodeId = -999;
    layerId = itemPtr ? itemPtr->layerId : -999;
    subLayerId = static_cast<char>(static_cast<signed char>(itemPtr ? itemPtr->subLayerId : 0));
    return started;
}

const int* fac::accessor::getTable200() const {
    if (table200.buffer.empty()) return nullptr;
    return table200.buffer.data() + (table200.pos - table200.start);
}

const int* fac::accessor::getTable202() const {
    if (table202.buffer.empty()) return nullptr;
    return table202.buffer.data() + (table202.pos - table202.start);
}

// ---------------------------------------------------------------------------
// Key filters.

// Whether the key list or result holds some key of the element and node,
// whatever its layer and sub-layer: ply, Z0 and beam-point entries have
// layers above the unset one and must be found too.
bool fac::accessor::checkKeyEnAnyLayer(const result::key& k) const {
    const result::key low(k.getElemId(), k.getNodeId(), INT_MIN, static_cast<char>(-128));
    if (algorithm == 11) {
        const auto& keys = keyList->getData();
        auto it = std::lower_bound(keys.begin(), keys.end(), low);
        return it != keys.end() && it->getElemId() == k.getElemId() &&
               it->getNodeId() == k.getNodeId();
    }
    const auto& data = keyResult->getData();
    auto it = data.lower_bound(low);
    return it != data.end() && it->first.getElemId() == k.getElemId() &&
           it->first.getNodeId() == k.getNodeId();
}

bool fac::accessor::checkResKeyInsertionEN(const result::key& k) const {
    try {
        const int e = k.getElemId();
        const int n = k.getNodeId();
        auto inE = [&]() { return elemIdSet && elemIdSet->count(e) > 0; };
        auto inN = [&]() { return nodeIdSet && nodeIdSet->count(n) > 0; };
        switch (algorithm) {
        case 0: return true;
        case 11: return keyList && checkKeyEnAnyLayer(k);
        case 21: return keyResult && checkKeyEnAnyLayer(k);
        case 31: return inE();
        case 32: return inE() && n == -999;
        case 33: return inE() && n != -999;
        case 34: return inN();
        case 35: return inN() && e == -999;
        case 36: return nodeIdSet && elemIdSet && inN() && inE();
        case 131: return e != -999;
        case 132: return e != -999 && n == -999;
        case 133: return e != -999 && n != -999;
        case 134: return n != -999;
        case 135: return n != -999 && e == -999;
        case 136: return e != -999 && n != -999;
        default: return false;
        }
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionEN(...)")
}

bool fac::accessor::checkResKeyInsertionE(const result::key& k) const {
    try {
        return algorithm == 0 || !elemIdSet || elemIdSet->empty() || elemIdSet->count(k.getElemId()) > 0;
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionE(...)")
}

bool fac::accessor::checkResKeyInsertionN(const result::key& k) const {
    try {
        return algorithm == 0 || !nodeIdSet || nodeIdSet->empty() || nodeIdSet->count(k.getNodeId()) > 0;
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionN(...)")
}

bool fac::accessor::checkResKeyInsertionL(const result::key& k) const {
    try {
        return algorithm == 0 || !layerIdSet || layerIdSet->empty() ||
               layerIdSet->count(k.getLayerId()) > 0;
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionL(...)")
}

bool fac::accessor::checkResKeyInsertionS(const result::key& k) const {
    try {
        return algorithm == 0 || !subLayerIdSet || subLayerIdSet->empty() ||
               subLayerIdSet->count(k.getSubLayerId()) > 0;
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionS(...)")
}

bool fac::accessor::checkResKeyInsertionENLS(const result::key& k) const {
    try {
        if (algorithm == 0) return true;
        if (algorithm == 11) return keyList && keyList->checkKeyExists(k);
        if (algorithm == 21) return keyResult && keyResult->checkKeyExists(k);
        if (!checkResKeyInsertionEN(k)) return false;
        if (!checkResKeyInsertionL(k)) return false;
        return checkResKeyInsertionS(k);
    }
    DRAVIK_TRACE("fac::accessor::checkResKeyInsertionENLS(...)")
}

// ---------------------------------------------------------------------------
// The advance.

const fac::item& fac::accessor::tableItem(const std::map<int, int>& index, int id,
                                          const char* message) const {
    auto it = index.find(id);
    if (it == index.end()) DRAVIK_RAISE(advanceText, message);
    if (it->second < 0 || it->second >= static_cast<int>(facPtr->items.size()))
        DRAVIK_RAISE(advanceText, message);
    return facPtr->items[static_cast<std::size_t>(it->second)];
}

// The window must hold what the cursor reads: records that cover fewer
// words than the item announces leave it short, and nothing past the
// window is ever read.
inline void fac::accessor::refill(window& w, const item* it, int index) {
    if (!w.holds(index, index)) it->getBuffer(index, w.start, w.buffer);
    if (!w.holds(index, index)) DRAVIK_RAISE(advanceText, "value words outside the item's records");
}

inline void fac::accessor::refillRange(window& w, const item* it, int indexMin, int indexMax) {
    if (!w.holds(indexMin, indexMax)) it->getBuffer(indexMin, indexMax, w.start, w.buffer);
    if (!w.holds(indexMin, indexMax))
        DRAVIK_RAISE(advanceText, "value words outside the item's records");
}

bool fac::accessor::setUp() {
    restart();
    if (!facPtr || !itemPtr) DRAVIK_RAISE(advanceText, "no item bound");
    if (resCode == 221) {
        auto f200 = facPtr->table200Items.find(lcId);
        if (f200 == facPtr->table200Items.end())
            DRAVIK_RAISE(advanceText, "element table not found");
        item200 = &tableItem(facPtr->table200Items, lcId, "element table not found");
        index200 = f200->second;
        table200.pos = -1;
        table200.size = item200->nbrValues;
        auto f202 = facPtr->table202Items.find(lcId);
        if (f202 == facPtr->table202Items.end())
            DRAVIK_RAISE(advanceText, "element table not found");
        item202 = &tableItem(facPtr->table202Items, lcId, "element table not found");
        index202 = f202->second;
        table202.pos = -1;
        table202.size = item202->nbrValues;
        nbrValuesPerKey = fac::getNbrValuesPerKey(resCode);
        values.size = itemPtr->nbrValues;
        if (table200.size != table202.size || table200.size != values.size) {
            std::cout << "table200size = " << table200.size << "\n";
            std::cout << "table202size = " << table202.size << "\n";
            std::cout << "tableValuesSize = " << values.size << "\n";
            std::cout << "Incompatible sizes of node indices and results.\n";
            std::cout << "   Skipping code " << resCode << std::endl;
            return false;
        }
    } else if (!isElementResult) {
        if (resCode == 2051) index100 = 0;
        if (facPtr->table100Items.find(index100) == facPtr->table100Items.end()) {
            std::cout << "index100 = " << index100 << "\n";
            DRAVIK_RAISE(advanceText, "node table not found");
        }
        item100 = &tableItem(facPtr->table100Items, index100, "node table not found");
        table100.pos = -1;
        table100.size = item100->nbrValues;
        nbrValuesPerKey = fac::getNbrValuesPerKey(resCode);
        values.size = itemPtr->nbrValues;
        if (resCode == 2051 && table100.size != values.size) {
            std::cout << "Code " << resCode << " cannot be read!" << std::endl;
            return false;
        }
        if (index100 != 0)
            DRAVIK_RAISE(advanceText, "Error in table100 referenced for nodal Results");
    } else {
        if (index40 != -1) {
            if (facPtr->table40Items.find(index40) == facPtr->table40Items.end()) {
                std::cout << "index40 = " << index40 << "\n";
                DRAVIK_RAISE(advanceText, "position table not found");
            }
            item40 = &tableItem(facPtr->table40Items, index40, "position table not found");
            table40.size = item40->nbrValues;
            auto t = facPtr->table40To300.find(index40);
            index300 = t != facPtr->table40To300.end() ? t->second : 0;
        }
        if (index300 == -1) index300 = 0;
        item300 = &tableItem(facPtr->table300Items, index300, "element table not found");
        table300.pos = -1;
        table300.size = item300->nbrValues;
        if (resCode == 1305 || resCode == 1306 || resCode == 1307) {
            table300Faces.size = table300.size;
            table300.size /= 2;
        } else {
            table300Faces.size = 0;
        }
        if (index40 != -1 && table40.size != table300.size) {
            std::cout << "index40 = " << index40 << "\n";
            std::cout << "index300 = " << index300 << "\n";
            std::cout << "table40size = " << table40.size << "\n";
            std::cout << "table300size = " << table300.size << "\n";
            DRAVIK_RAISE(advanceText, "incompatible sizes for table 40 and 300");
        }
        nbrValuesPerKey = fac::getNbrValuesPerKey(resCode);
        values.size = itemPtr->nbrValues;
    }
    entryIndex = 0;
    valueIndex = 0;
    started = true;
    return true;
}

// 0: the walk is over; 1: an entry that passes the filter; 2: an entry that
// does not.
inline int fac::accessor::formEntry() {
    static result::key tmpKey;
    const int e = entryIndex;
    if (resCode == 221) {
        if (e >= values.size) return 0;
        int indexMin = e;
        int indexMax = e + 5;
        if (values.size <= e + 5) indexMax = values.size - 1;
        table200.pos = e;
        table202.pos = e;
        values.pos = e;
        refillRange(table200, item200, indexMin, indexMax);
        refillRange(table202, item202, indexMin, indexMax);
        refillRange(values, itemPtr, indexMin, indexMax);
        nodeId = table200.at(e);
        int p = e;
        while (p < indexMax && table200.at(p + 1) == nodeId) ++p;
        nodeIndex = p;
        nbrValuesPerKey = p - e + 1;
        tmpKey = result::key(elemId, nodeId, -999, 0);
        return checkResKeyInsertionEN(tmpKey) ? 1 : 2;
    }
    if (!isElementResult) {
        if (e >= table100.size) return 0;
        table100.pos = e;
        refill(table100, item100, e);
        nodeId = table100.at(e);
    } else {
        if (index40 != -1 && e >= table40.size) return 0;
        if (table300.pos != e) {
            table300.pos = e;
            if (e >= table300.size) return 0;
            refill(table300, item300, e);
            elemNodes.clear();
            const int elemPos = table300.at(e);
            if (resCode == 1305 || resCode == 1306 || resCode == 1307) {
                const std::int64_t facePos = std::int64_t(e) + table300.size;
                if (facePos >= table300Faces.size) return 0;
                table300Faces.pos = static_cast<int>(facePos);
                refill(table300Faces, item300, table300Faces.pos);
                const int faceId = table300Faces.at(table300Faces.pos);
                getElemFaceCornerNodes(facPtr->table302Words, elemPos, faceId, elemId, elemNodes);
            } else {
                getElemNodes(resCode, facPtr->table302Words, elemPos, elemId, elemNodes);
            }
            nodeIndex = 0;
        }
        if (elemNodes.empty()) {
            nodeId = -999;
        } else {
            const int n = elemNodes[static_cast<std::size_t>(nodeIndex)];
            if (n >= 0)
                nodeId = n;
            else if (resCode == 1439 || resCode == 1440 || resCode == 1450 || resCode == 1524 ||
                     resCode == 1525)
                nodeId = -999;
            else
                nodeId = n == INT_MIN ? INT_MAX : -n;
        }
    }
    const std::int64_t pos = std::int64_t(nbrValuesPerKey) * valueIndex;
    if (pos >= values.size) return 0;
    values.pos = static_cast<int>(pos);
    // Without a selection every entry passes: no key to build and test.
    if (algorithm != 0) {
        tmpKey = result::key(elemId, nodeId, -999, 0);
        if (!checkResKeyInsertionEN(tmpKey)) return 2;
    }
    // Codes that carry no values per key read none.
    if (nbrValuesPerKey > 0)
        refillRange(values, itemPtr, values.pos, values.pos + nbrValuesPerKey - 1);
    return 1;
}

bool fac::accessor::operator++() {
    try {
        for (;;) {
            if (!started) {
                if (!setUp()) {
                    started = false;
                    return false;
                }
            } else if (resCode == 221) {
                entryIndex += nbrValuesPerKey;
            } else if (isElementResult && !elemNodes.empty()) {
                ++nodeIndex;
                if (nodeIndex < static_cast<int>(elemNodes.size())) {
                    ++valueIndex;
                } else {
                    ++entryIndex;
                    ++valueIndex;
                }
            } else {
                ++entryIndex;
                ++valueIndex;
            }
            const int r = formEntry();
            if (r == 0) {
                started = false;
                return false;
            }
            if (r == 1) {
                started = true;
                return true;
            }
        }
    }
    DRAVIK_TRACE("fac::accessor::operator++(void)")
}

void fac::accessor::getAResult(common::dataBase::key& key, result*& res) const {
    try {
        key = itemPtr->keyA;
        if (itemPtr->resA) res = sharedCopy(*results, key, *itemPtr->resA);
    }
    DRAVIK_TRACE("fac::accessor::getAResult")
}

void fac::accessor::getBResult(common::dataBase::key& key, result*& res) const {
    try {
        key = itemPtr->keyB;
        if (itemPtr->resB) res = sharedCopy(*results, key, *itemPtr->resB);
    }
    DRAVIK_TRACE("fac::accessor::getBResult")
}

} // namespace samcef
} // namespace dravik
