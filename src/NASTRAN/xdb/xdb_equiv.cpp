#include "NASTRAN/xdb/xdb.hpp"

#include <cstdint>
#include <iostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

namespace {

// Element kind named in the warning of a failed element lookup, by the
// element code of the result table (empty: none).
const char* elementKindName(int tableElemCode) {
    static const char* const names[19] = {"",       "CBAR",   "CQUAD4", "CTRIA3", "CHEXA",
                                          "CROD",   "CBEAM",  "CPENTA", "CBUSH",  "CTETRA",
                                          "CTRIA6", "CQUAD8", "CQUAD4", "CELASi", "",
                                          "",       "CFAST",  "CONROD", "CSHEAR"};
    return tableElemCode >= 1 && tableElemCode <= 18 ? names[tableElemCode] : "";
}

} // namespace

int xdb::getAccessType(int tableElemCode) {
    static const int types[19] = {0, 12, 1, 4, 2, 9, 10, 6, 47, 14, 7, 3, 1, 16, 30, 31, 68, 8, 11};
    return tableElemCode >= 1 && tableElemCode <= 18 ? types[tableElemCode] : 0;
}

void xdb::fillEqExInG() {
    try {
        eqExInG.clear();
        eqExInGExtToInt.clear();
        if (getNbrDictEntriesOfName("EQEXING") == 0) return;
        removeFromDictKeyNames("EQEXING");
        dictEntryKey key;
        key.init("EQEXING", 0);
        std::vector<int> entry;
        fillDictEntry(key, entry);
        if (entry.empty()) return;
        std::vector<int> words;
        readBlockSet(entry.at(15), entry.at(16), words);
        const std::size_t nbrWords = words.size();
        // Six leading words, then records: a shorter table names no grid.
        if (nbrWords <= 6) return;
        // The modulus decodes every record: 0 cannot be one.
        if (words[4] == 0) DRAVIK_RAISE("xdb::fillEqExInG", "invalid modulus");
        const int modulus = words[4];
        // Built aside and taken whole, so that the lookups never see a
        // table that is not finished.
        idTable<gridEquiv> byIndex;
        idTable<int> byExtId;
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
        eqExInG = std::move(byIndex);
        eqExInGExtToInt = std::move(byExtId);
    }
    DRAVIK_TRACE("xdb::fillEqExInG")
}

void xdb::fillEqExInE() {
    try {
        eqExInEModulus = 0;
        eqExInEIntToExt.clear();
        eqExInEExtToInt.clear();
        for (auto& s : eqExInEIdsByCode) s.clear();
        eqExInEIdsByCode.resize(200);
        if (getNbrDictEntriesOfName("EQEXINE") == 0) return;
        removeFromDictKeyNames("EQEXINE");
        dictEntryKey key;
        key.init("EQEXINE", 0);
        std::vector<int> entry;
        fillDictEntry(key, entry);
        if (entry.empty()) return;
        std::vector<int> words;
        readBlockSet(entry.at(15), entry.at(16), words);
        const std::size_t nbrWords = words.size();
        idTable<int> byKey;
        idTable<int> byExtId;
        byKey.reserve(nbrWords / 2);
        byExtId.reserve(nbrWords / 2);
        // Whole pairs only: a partial last pair is ignored.
        for (std::size_t p = 0; p + 2 <= nbrWords; p += 2) {
            const int a = words[p];
            int b = words[p + 1];
            if (a == 0) {
                eqExInEModulus = b;
                continue;
            }
            if (a < 0) continue;
            if (eqExInEModulus == 0) {
                std::cout << "element = " << a << std::endl;
                DRAVIK_RAISE("xdb::fillEqExInE", "invalid modulus");
            }
            const int q = b / eqExInEModulus;
            const int r = b % eqExInEModulus;
            // The spring kinds 17 to 19 are looked up under the one code 16.
            if (r >= 17 && r <= 19) b = q * eqExInEModulus + 16;
            byKey.add(b, a);
            byExtId.add(a, b);
            if (r >= 0 && r < static_cast<int>(eqExInEIdsByCode.size())) {
                eqExInEIdsByCode[static_cast<std::size_t>(r)].insert(a);
            } else {
                // An unknown element kind keeps its id translation; only its
                // entry among the sets by kind is left out.
                std::cout << "Element " << a << " of type code " << r
                          << " is not listed by type code." << std::endl;
            }
        }
        byKey.finish();
        byExtId.finish();
        eqExInEIntToExt = std::move(byKey);
        eqExInEExtToInt = std::move(byExtId);
    }
    DRAVIK_TRACE("xdb::fillEqExInE")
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
        std::cout << "Problem in search element: " << elementKindName(tableElemCode)
                  << " with XDB intElemId = " << intId << " and accessType = " << accessType
                  << std::endl;
        std::cout << "Conflicting Element or MPC IDs in model?" << std::endl;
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
