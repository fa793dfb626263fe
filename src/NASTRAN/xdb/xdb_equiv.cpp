#include "NASTRAN/xdb/xdb.hpp"

#include <cstdint>
#include <iostream>
#include <set>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/xdb/records.hpp"

namespace dravik {
namespace nastran {

namespace {

// Element kind named in the warning of a failed element lookup, by the
// element code of the result table (empty: none).
const char* elementKindName(int tableElemCode) {
    switch (tableElemCode) {
#define DRAVIK_XDB_ELEM_CODE(NAME, CODE, ACCESS_TYPE, KIND) \
    case xdb::tableType::NAME:                              \
        return KIND;
#include "NASTRAN/xdb/elemCodeList.hpp"
#undef DRAVIK_XDB_ELEM_CODE
    default:
        return "";
    }
}

// The data words of the first table of that name, or nothing when the
// dictionary has none (the name is then no longer among the unused ones).
bool readEquivalenceTable(xdb& reader, const char* name, std::vector<int>& words) {
    words.clear();
    if (reader.getNbrDictEntriesOfName(name) == 0) return false;
    reader.removeFromDictKeyNames(name);
    xdb::dictEntryKey dek;
    dek.init(name, 0);
    std::vector<int> entry;
    reader.fillDictEntry(dek, entry);
    if (entry.empty()) return false;
    reader.readBlockSet(entry.at(xdbRecord::dictEntry::firstDataBlock),
                        entry.at(xdbRecord::dictEntry::recordSize), words);
    return true;
}

// A modulus decodes every coded id that follows it: below 1 it would divide
// by zero or turn the quotients over.
void checkModulus(const char* function, int modulus) {
    if (modulus < 1) {
        dravik::out() << "modulus = " << modulus << std::endl;
        DRAVIK_RAISE(function, "invalid modulus");
    }
}

} // namespace

int xdb::getAccessType(int tableElemCode) {
    switch (tableElemCode) {
#define DRAVIK_XDB_ELEM_CODE(NAME, CODE, ACCESS_TYPE, KIND) \
    case tableType::NAME:                                   \
        return ACCESS_TYPE;
#include "NASTRAN/xdb/elemCodeList.hpp"
#undef DRAVIK_XDB_ELEM_CODE
    default:
        return 0;
    }
}

// Both tables are built aside and taken whole once read: a table that is
// refused leaves the lookups as they were, and the lookups never see a table
// that is not finished.

void xdb::fillEqExInG() {
    const char* const fn = "xdb::fillEqExInG";
    try {
        std::vector<int> words;
        idTable<gridEquiv> byIndex;
        idTable<int> byExtId;
        // Six leading words, then records: a shorter table names no grid.
        if (readEquivalenceTable(*this, "EQEXING", words) && words.size() > 6) {
            const std::size_t nbrWords = words.size();
            const int modulus = words[4];
            checkModulus(fn, modulus);
            byIndex.reserve((nbrWords - 6) / 3);
            byExtId.reserve((nbrWords - 6) / 3);
            // Whole records only: a partial last record is ignored.
            for (std::size_t p = 6; p + 3 <= nbrWords; p += 3) {
                const int extId = words[p];
                const int coded = words[p + 1];
                const int cid = words[p + 2];
                const int index = coded / modulus;
                const int code = coded % modulus;
                byIndex.add(index, gridEquiv{extId, code, cid});
                byExtId.add(extId, index);
            }
            byIndex.finish();
            byExtId.finish();
        }
        eqExInG = std::move(byIndex);
        eqExInGExtToInt = std::move(byExtId);
    }
    DRAVIK_TRACE(fn)
}

void xdb::fillEqExInE() {
    const char* const fn = "xdb::fillEqExInE";
    try {
        std::vector<int> words;
        int modulus = 0;
        idTable<int> byKey;
        idTable<int> byExtId;
        // One set per element type code 0 to 199.
        std::vector<std::set<int>> idsByCode(200);
        if (readEquivalenceTable(*this, "EQEXINE", words)) {
            const std::size_t nbrWords = words.size();
            byKey.reserve(nbrWords / 2);
            byExtId.reserve(nbrWords / 2);
            // Whole pairs only: a partial last pair is ignored.
            for (std::size_t p = 0; p + 2 <= nbrWords; p += 2) {
                const int a = words[p];
                int b = words[p + 1];
                if (a == 0) {
                    checkModulus(fn, b);
                    modulus = b;
                    continue;
                }
                if (a < 0) continue;
                if (modulus == 0) {
                    dravik::out() << "element = " << a << std::endl;
                    DRAVIK_RAISE(fn, "invalid modulus");
                }
                const int q = b / modulus;
                const int r = b % modulus;
                // The spring kinds 17 to 19 are looked up under the one code
                // 16 (r is then positive: b - r + 16 cannot overflow).
                if (r >= 17 && r <= 19) b = q * modulus + 16;
                byKey.add(b, a);
                byExtId.add(a, b);
                if (r >= 0 && r < static_cast<int>(idsByCode.size())) {
                    idsByCode[static_cast<std::size_t>(r)].insert(a);
                } else {
                    // An unknown element kind keeps its id translation; only
                    // its entry among the sets by kind is left out.
                    dravik::out() << "Element " << a << " of type code " << r
                                  << " is not listed by type code." << std::endl;
                }
            }
            byKey.finish();
            byExtId.finish();
        }
        eqExInEModulus = modulus;
        eqExInEIntToExt = std::move(byKey);
        eqExInEExtToInt = std::move(byExtId);
        eqExInEIdsByCode.swap(idsByCode);
    }
    DRAVIK_TRACE(fn)
}

void xdb::getNodeInfo(int intId, int& extId, int& code, int& cid) const {
    try {
        const gridEquiv* g = eqExInG.find(intId);
        if (g == nullptr) DRAVIK_RAISE("xdb::getNodeInfo", "invalid internal Id");
        extId = g->extId;
        code = g->code;
        cid = g->cid;
    }
    DRAVIK_TRACE("xdb::getNodeInfo")
}

void xdb::getElementInfo(int tableElemCode, int intId, int& extId) const {
    try {
        const int accessType = getAccessType(tableElemCode);
        const long long coded = static_cast<long long>(intId) * eqExInEModulus + accessType;
        const int* ext = coded >= INT32_MIN && coded <= INT32_MAX
                             ? eqExInEIntToExt.find(static_cast<int>(coded))
                             : nullptr;
        if (ext != nullptr) {
            extId = *ext;
            return;
        }
        dravik::out() << "Problem in search element: " << elementKindName(tableElemCode)
                      << " with XDB intElemId = " << intId << " and accessType = " << accessType << std::endl;
        dravik::out() << "Conflicting Element or MPC IDs in model?" << std::endl;
        extId = -1;
    }
    DRAVIK_TRACE("xdb::getElementInfo")
}

bool xdb::findGridIndex(int extId, int& index) const {
    const int* i = eqExInGExtToInt.find(extId);
    if (i == nullptr) return false;
    index = *i;
    return true;
}

bool xdb::findElementKey(int extId, int& coded) const {
    const int* c = eqExInEExtToInt.find(extId);
    if (c == nullptr) return false;
    coded = *c;
    return true;
}

namespace {
template <class V, class F>
std::map<int, int> asMap(const idTable<V>& table, F value) {
    std::map<int, int> m;
    for (std::size_t i = 0; i < table.size(); ++i)
        m.emplace_hint(m.end(), table.keyAt(i), value(table.valueAt(i)));
    return m;
}
int same(int v) { return v; }
} // namespace

std::map<int, int> xdb::getEqExInEIntToExt() const { return asMap(eqExInEIntToExt, same); }
std::map<int, int> xdb::getEqExInEExtToInt() const { return asMap(eqExInEExtToInt, same); }
std::map<int, int> xdb::getEqExInGExtToInt() const { return asMap(eqExInGExtToInt, same); }
std::map<int, int> xdb::getEqExInGIntToExt() const {
    return asMap(eqExInG, [](const gridEquiv& g) { return g.extId; });
}
std::map<int, int> xdb::getEqExInGCodes() const {
    return asMap(eqExInG, [](const gridEquiv& g) { return g.code; });
}
std::map<int, int> xdb::getEqExInGThirdWords() const {
    return asMap(eqExInG, [](const gridEquiv& g) { return g.cid; });
}

} // namespace nastran
} // namespace dravik
