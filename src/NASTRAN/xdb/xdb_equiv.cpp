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
        eqExInGIntToExt.clear();
        eqExInGCodes.clear();
        eqExInGThirdWords.clear();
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
        // Whole records only: a partial last record is ignored.
        for (std::size_t p = 6; p + 3 <= nbrWords; p += 3) {
            const int extId = words[p];
            const int coded = words[p + 1];
            const int cid = words[p + 2];
            const int index = coded / modulus;
            const int code = coded % modulus;
            eqExInGIntToExt.emplace(index, extId);
            eqExInGCodes.emplace(index, code);
            eqExInGThirdWords.emplace(index, cid);
            eqExInGExtToInt.emplace(extId, index);
        }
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
            eqExInEIntToExt.emplace(b, a);
            eqExInEExtToInt.emplace(a, b);
            if (r >= 0 && r < static_cast<int>(eqExInEIdsByCode.size())) {
                eqExInEIdsByCode[static_cast<std::size_t>(r)].insert(a);
            } else {
                // An unknown element kind keeps its id translation; only its
                // entry among the sets by kind is left out.
                std::cout << "Element " << a << " of type code " << r
                          << " is not listed by type code." << std::endl;
            }
        }
    }
    DRAVIK_TRACE("xdb::fillEqExInE")
}

void xdb::getNodeInfo(int intId, int& extId, int& code, int& cid) const {
    try {
        auto it = eqExInGIntToExt.find(intId);
        if (it == eqExInGIntToExt.end()) DRAVIK_RAISE("xdb::getNodeInfo", "invalid internal Id");
        extId = it->second;
        it = eqExInGCodes.find(intId);
        if (it == eqExInGCodes.end()) DRAVIK_RAISE("xdb::getNodeInfo", "invalid internal Id");
        code = it->second;
        it = eqExInGThirdWords.find(intId);
        if (it == eqExInGThirdWords.end()) DRAVIK_RAISE("xdb::getNodeInfo", "invalid internal Id");
        cid = it->second;
    }
    DRAVIK_TRACE("xdb::getNodeInfo")
}

void xdb::getElementInfo(int tableElemCode, int intId, int& extId) const {
    try {
        const int accessType = getAccessType(tableElemCode);
        const long long coded = static_cast<long long>(intId) * eqExInEModulus + accessType;
        auto it = coded >= INT32_MIN && coded <= INT32_MAX ? eqExInEIntToExt.find(static_cast<int>(coded))
                                                           : eqExInEIntToExt.end();
        if (it != eqExInEIntToExt.end()) {
            extId = it->second;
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

} // namespace nastran
} // namespace dravik
