// The DES/FAC stream: the result title lines of a DES file, turned into a
// result code, load case, sub-case, layer and target results.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "COMMON/result/key.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

namespace {

const char* const scanText = "fac::desFacStream::scanTitleLine";

// The sub-case names and the layer names are process-wide tables of the
// result storage, filled as readers meet new names: two reads at once take
// turns.
libMutex& nameTablesLock() {
    static libMutex lock;
    return lock;
}
const madeAtLoad nameTablesLockMade{nameTablesLock};

// The identifiers that the results of a line receive.
struct resultIds {
    int int0 = -1000;
    int int1 = -1000;
    float real0 = -1000.0f;
    float real1 = -1000.0f;
};

// The load case of a linear static attribute: looked up in the selected ids,
// named by the selection or after its id; -1000 when it is not selected.
void linearStaticCase(int value, const fac::titleSelection& selection, fac::titleScan& scan,
                      resultIds& ids) {
    scan.lcId = value;
    const std::vector<int>& lcIds = selection.lcIds;
    if (lcIds.empty()) {
        scan.keyA.setCaseId("Load Case " + std::to_string(value));
        scan.lcNamed = true;
    } else {
        auto it = std::find(lcIds.begin(), lcIds.end(), value);
        if (it == lcIds.end()) {
            scan.lcId = -1000;
        } else {
            const std::size_t p = static_cast<std::size_t>(it - lcIds.begin());
            scan.keyA.setCaseId(selection.lcNames.empty() ? "Load Case " + std::to_string(value)
                                                          : selection.lcNames[p]);
            scan.lcNamed = true;
        }
    }
    ids.int0 = scan.lcId;
    ids.int1 = scan.lcId;
    scan.keyA.setSubCaseId(desFacShared::subCaseName("linStatic", -1, -1.0f));
}

// The load case and sub-case of a mode or step attribute: one load case name
// at most, the sub-case named after the step and its value.
void stepCase(int key, int value, const fac::titleSelection& selection, fac::titleScan& scan,
              resultIds& ids) {
    using namespace desFacCode;
    const char* tooMany = key == MODE            ? "maximum one load case name for modal"
                          : key == BUCKLING_MODE ? "maximum one load case name for stabi"
                                                 : "maximum one load case name for mecano";
    const char* defaultName = key == MODE            ? "Dynam Load Case"
                              : key == BUCKLING_MODE ? "Stabi Load Case"
                                                     : "Non-Linear Load Case";
    const char* solution = key == MODE ? "modal" : key == BUCKLING_MODE ? "buckling" : "mecano";
    if (selection.lcNames.size() > 1) DRAVIK_RAISE(scanText, tooMany);
    scan.keyA.setCaseId(selection.lcNames.empty() ? std::string(defaultName)
                                                  : selection.lcNames[0]);
    scan.lcNamed = true;
    auto found = selection.stepValues.find(value);
    const float x = found == selection.stepValues.end() ? 0.0f : found->second;
    scan.scId = value;
    if (key == STEP) scan.lcId = value;
    ids.int0 = value;
    ids.int1 = value;
    ids.real0 = x;
    scan.keyA.setSubCaseId(desFacShared::subCaseName(solution, value, x));
}

// The attribute triples from word 6 on; false when an attribute ends the
// reading of the line.
bool readAttributes(const std::vector<int>& words, const fac::titleSelection& selection,
                    fac::titleScan& scan, resultIds& ids) {
    using namespace desFacCode;
    const std::size_t n = words.size();
    for (std::size_t t = facRecord::titleSize; t < n && words[t] != 0; t += facRecord::attributeSize) {
        if (n - t < static_cast<std::size_t>(facRecord::attributeSize))
            DRAVIK_RAISE(scanText, "invalid title line");
        const auto a = facRecord::wordsAs<facRecord::attributeWords>(words.data() + t);
        if (a.type == TABLE_REFERENCE) {
            scan.index300 = a.key;
            continue;
        }
        if (a.type != ATTRIBUTE) continue;
        if (a.key == LOAD_CASE || a.key == MODE || a.key == BUCKLING_MODE || a.key == STEP) {
            if (!selection.lcNames.empty() && selection.lcNames.size() != selection.lcIds.size())
                DRAVIK_RAISE(scanText, "sizes of lcIds and lcNames must match if > 0");
        }
        switch (a.key) {
        case INDEX_1: scan.index1 = a.value; break;
        case LOAD_CASE: linearStaticCase(a.value, selection, scan, ids); break;
        case NOT_READ_5:
        case NOT_READ_9:
            scan.lcId = -1000;
            scan.isResult = false;
            return false;
        case MODE:
        case BUCKLING_MODE:
        case STEP: stepCase(a.key, a.value, selection, scan, ids); break;
        case INDEX_40: scan.index40 = a.value; break;
        case LAYER:
            scan.layerId = a.value;
            desFacShared::registerLayer(a.value);
            scan.subLayerId = result::key::subLayerType::Mid;
            break;
        default: break;
        }
        if (scan.lcId >= 0 && a.key != LOAD_CASE) ids.int0 = scan.lcId;
    }
    return true;
}

// What the result code gives: the layer of some exact codes, the fixed names
// of the coordinates, the result names and orders, and the sub-layer of the
// code's ten-thousands.
void applyResultCode(fac::titleScan& scan, int& orderA, int& orderB) {
    using namespace desFacCode;
    const int code = scan.resCode;
    const row* exact = find(code);
    if (exact && exact->layer != 0) scan.layerId = exact->layer;
    if (code == COORDINATES) {
        scan.keyA.setCaseId("NoLoadCase");
        scan.keyA.setSubCaseId("NoSubCase");
        scan.lcNamed = true;
    }
    scan.isResult = true;
    if (const row* r = ofCode(code)) {
        if (!r->resultA) {
            scan.skipped = true;
        } else {
            scan.keyA.setResId(r->resultA);
            orderA = r->orderA;
            if (r->resultB) {
                scan.keyB = scan.keyA;
                scan.keyB.setResId(r->resultB);
                orderB = r->orderB;
            }
        }
    } else {
        scan.isResult = false;
    }
    switch (subLayerGroupOf(code)) {
    case MID_PLANE_GROUP: {
        // Codes below 10000 that end as the stress and strain codes do lie
        // at the mid-plane.
        const int r = code % 1000;
        if (r == STRESS_NODES % 1000 || r == STRAIN_NODES % 1000)
            scan.subLayerId = result::key::subLayerType::Mid;
        break;
    }
    case BOTTOM_GROUP: scan.subLayerId = result::key::subLayerType::Bottom; break;
    case TOP_GROUP: scan.subLayerId = result::key::subLayerType::Top; break;
    default: break;
    }
}

// Ply results of a switched-off layer kind or sub-layer are not read.
bool switchedOff(const fac::titleScan& scan, const fac::readContext& context) {
    if (scan.layerId <= 0) return false;
    const signed char sub = scan.subLayerId;
    return !context.layeredResults ||
           (sub == result::key::subLayerType::Mid && !context.midEnabled) ||
           (sub == result::key::subLayerType::Bottom && !context.bottomEnabled) ||
           (sub == result::key::subLayerType::Top && !context.topEnabled);
}

// The target result of a key: fetched from (or made in) the database, or a
// new result of the caller; null when the reading filters refuse the key.
result* targetResult(const common::dataBase::key& k, int order, const resultIds& ids,
                     dataBase* db) {
    if (!common::dataBase::filtersCheckResult(k)) return nullptr;
    std::unique_ptr<result> fresh;
    result* r;
    if (db) {
        r = static_cast<common::dataBase*>(db)->getResult(k, false);
    } else {
        fresh.reset(new result());
        r = fresh.get();
    }
    r->setTensorOrder(order);
    r->setFormat(1);
    r->setIntId(0, ids.int0);
    r->setIntId(1, ids.int1);
    r->setRealId(0, ids.real0);
    r->setRealId(1, ids.real1);
    fresh.release();
    return r;
}

} // namespace

namespace desFacShared {

std::string subCaseName(const char* solution, int step, float value) {
    std::lock_guard<libMutex> hold(nameTablesLock());
    return common::dataBase::buildResScName(solution, step, -1, value, -1.0f);
}

void registerLayer(int layerId) {
    std::lock_guard<libMutex> hold(nameTablesLock());
    result::key::addLayer(layerId);
}

} // namespace desFacShared

fac::titleScan fac::desFacStream::scanTitleLine(const std::vector<int>& words,
                                                const titleSelection& selection,
                                                const readContext& context, dataBase* db,
                                                bool createResults) {
    try {
        titleScan scan;
        resultIds ids;
        const std::size_t n = words.size();
        if (n > facRecord::nbrValuesWord) scan.nbrValues = words[facRecord::nbrValuesWord];
        // Index lines describe no result.
        const std::size_t table = facRecord::referredTableWord;
        if (n > table && words[0] == desFacCode::INDEX_LINE) {
            if (words[table] == desFacCode::ELEMENTS) {
                scan.resCode = words[1];
                return scan;
            }
            if (words[table] == desFacCode::POSITIONS) return scan;
        }
        scan.resCode = n >= 2 ? words[1] : -1;
        if (scan.resCode != -1 && !readAttributes(words, selection, scan, ids)) return scan;
        int orderA = -1, orderB = -1;
        applyResultCode(scan, orderA, orderB);
        if (switchedOff(scan, context)) scan.skipped = true;
        if (!createResults || !scan.isResult || scan.lcId == -1000 || scan.skipped) return scan;
        if (orderA != -1) scan.resA = targetResult(scan.keyA, orderA, ids, db);
        try {
            if (orderB != -1) scan.resB = targetResult(scan.keyB, orderB, ids, db);
        } catch (...) {
            if (!db) delete scan.resA;
            throw;
        }
        scan.read = true;
        return scan;
    }
    DRAVIK_TRACE("fac::desFacStream::scanTitleLine")
}

} // namespace samcef
} // namespace dravik
