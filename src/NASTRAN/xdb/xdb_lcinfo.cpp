/*
 * Reads the load cases, modes and steps of an xdb file and gives them names that both the listing
 * and the result keys use. fillLoadCases scans the sub-case, title and step tables into maps keyed
 * by sub-case or by sub-case and step. fillXdbLcInfos runs that scan, then walks the step tables
 * again to build the ordered list of lcInfo records. The getLoadCaseInfo pair only looks values up
 * in those maps, so fillLoadCases has to come first; it turns two ids and an approach code into a
 * database key and finds or creates the result stored under it.
 */
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/xdb/records.hpp"

namespace dravik {
namespace nastran {

namespace {

// Reinterprets the bits of a table word as a float. A cast would convert the number instead: the
// word 0x3F800000 gives 1.0 here, but 1065353216.0 through a cast. Copying the bytes also avoids
// the aliasing trouble of reading an int through a float pointer.
float wordToFloat(int word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

// A load-case name made only of blanks, tabs and line ends names nothing:
// such a sub-case is listed, and its results are keyed, as "Load Case <id>".
// The listing and the keys use the one test, so that a selection taken from
// the listed names finds the results.
bool isBlank(const std::string& s) { return s.find_first_not_of(" \t\n\r") == std::string::npos; }

// A blank name with sub-case 7 gives "Load Case 7"; any other name comes back unchanged, with its
// leading and trailing blanks.
std::string loadCaseName(const std::string& name, int subCaseId) {
    return isBlank(name) ? "Load Case " + util::int2str(subCaseId) : name;
}

// A record must hold every word that is read of it, and the scan must
// advance.
void checkRecordSize(const char* table, int recordSize, int minWords, int nbrRecords) {
    // An entry without records passes whatever its record size, since nothing is read of it.
    if (nbrRecords > 0 && recordSize < minWords) {
        dravik::out() << "table = " << table << std::endl;
        dravik::out() << "record size = " << recordSize << std::endl;
        DRAVIK_RAISE("xdb::fillLoadCases", "invalid record size");
    }
}

// fillXdbLcInfos uses the index in this array for its own array of six, so a table added here
// needs that bound and both loops there changed. The order also sets the order of the records
// listed within a sub-case.
const char* const stepTableNames[] = {"LAMA", "LAMB", "LAMC", "FOL", "NLLF", "TOL"};

} // namespace

// Fills the sub-case, title and step maps in three passes: ids and loads from SUBCASES, titles
// from SUBCTITL with gaps filled from the defaults, then the values of the step tables. The title
// pass needs the ids of the first pass to know which sub-cases lack a title.
void xdb::fillLoadCases() {
    try {
        std::vector<dictEntryKey> keys;
        std::vector<int> entry;
        std::vector<int> words;

        // The maps are filled with emplace, which keeps an existing value. Without this clearing,
        // a second scan would leave the old values in place.
        subCaseIds.clear();
        subCaseLoadIds.clear();
        removeFromDictKeyNames("SUBCASES");
        getDictEntryKeysOfName("SUBCASES", keys);
        for (const dictEntryKey& dek : keys) {
            fillTable(dek, entry, words);
            const int r = entry.at(xdbRecord::dictEntry::recordSize);
            const int n = entry.at(xdbRecord::dictEntry::nbrRecords);
            checkRecordSize("SUBCASES", r, 4, n);
            for (int j = 0; j < n; ++j) {
                // Records lie end to end, so with 4 words each the third record (j = 2) starts at
                // word 8 and has its load id in word 11. The product is taken in size_t to keep it
                // from overflowing an int.
                const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(r);
                const int id = words.at(at);
                const int loadId = words.at(at + 3);
                // Keyed by position counted from 1, which is what getLoadCaseInfo looks up when it
                // is given no sub-case id. A position or id met again keeps its first value.
                subCaseIds.emplace(j + 1, id);
                subCaseLoadIds.emplace(id, loadId);
            }
        }

        subCaseTitles1.clear();
        subCaseTitles2.clear();
        subCaseTitles3.clear();
        derivedLcNames.clear();
        std::string defaultTitle;
        std::string t1, t2, t3;
        removeFromDictKeyNames("SUBCTITL");
        getDictEntryKeysOfName("SUBCTITL", keys);
        for (const dictEntryKey& dek : keys) {
            fillDictEntry(dek, entry);
            const int r = entry.at(xdbRecord::dictEntry::recordSize);
            // The count is passed as 1 so that the test applies to every entry. A record size of 0
            // would keep the loop below on the same word forever.
            checkRecordSize("SUBCTITL", r, 1, 1);
            readBlockSet(entry.at(xdbRecord::dictEntry::firstDataBlock), r, words);
            for (std::size_t p = 0; p < words.size(); p += static_cast<std::size_t>(r)) {
                const int id = words[p];
                const int at = static_cast<int>(p);
                // Within a record, word 0 is the sub-case id, words 1 to 32 the first title, words
                // 33 to 64 the second, which serves as load-case name, and words 91 to 95 the
                // third.
                convertWordsToString(words, at + 1, 32, t1);
                convertWordsToString(words, at + 33, 32, t2);
                convertWordsToString(words, at + 91, 5, t3);
                // Replaced before it is stored, so the names derived from it further down are
                // never built on a blank: a blank name of record 0 becomes "Load Case 0".
                t2 = loadCaseName(t2, id);
                subCaseTitles1.emplace(id, t1);
                // Gives the name an empty entry in lcItems. Record 0 is left out because it holds
                // defaults for other sub-cases and is not listed there as a load case of its own.
                if (id != 0) lcItems[t2].clear();
                subCaseTitles2.emplace(id, t2);
                subCaseTitles3.emplace(id, t3);
                if (id == 0) defaultTitle = t1;
            }
        }

        // Completes the titles so that each sub-case of SUBCASES has an entry in all three maps.
        // The size comparisons in fillXdbLcInfos rely on this.
        for (const auto& posId : subCaseIds) {
            const int id = posId.second;
            const std::string generic = "SUBCASE " + util::int2str(id);
            if (subCaseTitles1.count(id) == 0) subCaseTitles1.emplace(id, defaultTitle);
            if (subCaseTitles2.count(id) == 0) {
                // Record 0 supplies the name when a sub-case has none: with "WING" in record 0,
                // sub-case 3 becomes "WING.SC3". The suffix keeps sub-cases sharing the default
                // apart, and derivedLcNames keeps the way from "WING" to the names made from it.
                // Without record 0 the name is "SUBCASE 3".
                auto zero = subCaseTitles2.find(0);
                if (zero != subCaseTitles2.end()) {
                    const std::string n0 = zero->second;
                    const std::string derived = n0 + ".SC" + util::int2str(id);
                    subCaseTitles2.emplace(id, derived);
                    lcItems[derived].clear();
                    derivedLcNames[n0].insert(derived);
                } else {
                    subCaseTitles2.emplace(id, generic);
                    lcItems[generic].clear();
                }
            }
            if (subCaseTitles3.count(id) == 0) subCaseTitles3.emplace(id, generic);
        }

        stepValues.clear();
        complexStepValues.clear();
        removeFromDictKeyNames("MODE");

        iiKey k;
        for (const char* table : stepTableNames) {
            const std::string name(table);
            removeFromDictKeyNames(name);
            getDictEntryKeysOfName(name, keys);
            for (const dictEntryKey& dek : keys) {
                fillTable(dek, entry, words);
                const int s = entry.at(xdbRecord::dictEntry::subCase);
                const int r = entry.at(xdbRecord::dictEntry::recordSize);
                const int n = entry.at(xdbRecord::dictEntry::nbrRecords);
                if (name == "LAMA" || name == "LAMB" || name == "LAMC") {
                    // The value sits in word 4 of a LAMA record and in word 2 of a LAMB record.
                    // LAMC has its real part in word 2 and its imaginary part in word 3, hence the
                    // minimum of 4 words.
                    const int valueWord = name == "LAMA" ? 4 : 2;
                    checkRecordSize(table, r, name == "LAMC" ? 4 : valueWord + 1, n);
                    for (int j = 0; j < n; ++j) {
                        const std::size_t at =
                            static_cast<std::size_t>(j) * static_cast<std::size_t>(r);
                        // The step half of the key is the mode number written in word 0 of the
                        // record, not the position of the record.
                        k.init(s, words.at(at));
                        const float v = wordToFloat(words.at(at + valueWord));
                        if (name == "LAMC")
                            complexStepValues.emplace(
                                k, std::complex<float>(v, wordToFloat(words.at(at + 3))));
                        else
                            stepValues.emplace(k, v);
                    }
                } else if (name == "NLLF") {
                    // Values start at word 13 and run to the end of the table, one word per step.
                    // A table of 15 words gives step 1 from word 13 and step 2 from word 14; one
                    // of 13 words or fewer gives none.
                    for (std::size_t p = 13; p < words.size(); ++p) {
                        k.init(s, static_cast<int>(p - 12));
                        stepValues.emplace(k, wordToFloat(words[p]));
                    }
                } else {
                    // FOL and TOL count their steps by the number of records, less one: 4 records
                    // give steps 1 to 3 from words 13 to 15. A table shorter than its count makes
                    // at() throw instead of reading past the end.
                    for (int i = 1; i < n; ++i) {
                        k.init(s, i);
                        stepValues.emplace(k, wordToFloat(words.at(12 + static_cast<std::size_t>(i))));
                    }
                }
            }
        }
    }
    DRAVIK_TRACE("xdb::fillLoadCases")
}

// Rebuilds lcInfos from the file. The dictionary is filled first because the later scans find
// their tables through its entries. A sub-case gets one record per mode or step, or a single
// "Statics" record when it has none.
void xdb::fillXdbLcInfos() {
    try {
        fillDictionnary();
        fillEqExInE();
        fillEqExInG();
        fillLoadCases();
        if (subCaseTitles1.size() != subCaseTitles2.size())
            DRAVIK_RAISE("xdb::fillXdbLcInfos", "subCaseTitles1 and subCaseTitles2 sizes mismatch");
        if (subCaseTitles1.size() != subCaseTitles3.size())
            DRAVIK_RAISE("xdb::fillXdbLcInfos", "subCaseTitles1 and subCaseTitles3 sizes mismatch");
        // Emptied before the build and swapped in at the end, so after a failure the list is empty
        // and getXdbLcInfos tries again at its next call.
        lcInfos.clear();

        // Built aside: a failure leaves no partial list behind.
        std::vector<lcInfo> infos;
        std::vector<dictEntryKey> keys;
        std::vector<int> entry;
        std::vector<int> words;
        // The entries of each step table by sub-case, in occurrence order:
        // every sub-case then visits its own entries only.
        std::map<int, std::vector<dictEntryKey>> entriesOfSubCase[6];
        for (int t = 0; t < 6; ++t) {
            getDictEntryKeysOfName(stepTableNames[t], keys);
            for (const dictEntryKey& dek : keys) {
                fillDictEntry(dek, entry);
                entriesOfSubCase[t][entry.at(xdbRecord::dictEntry::subCase)].push_back(dek);
            }
        }
        // Stands in for a sub-case without entries in a table. As a named vector of the same type,
        // it lets the conditional in the loop below yield a reference, so no vector is copied.
        const std::vector<dictEntryKey> none;
        lcInfo rec;
        for (const auto& sc : subCaseTitles2) {
            const int s = sc.first;
            const std::string& lcName = sc.second;
            // Set by the first mode or step found in any of the six tables; while it stays false
            // the sub-case may be listed as static.
            bool hasRecord = false;
            for (int t = 0; t < 6; ++t) {
                const std::string name(stepTableNames[t]);
                // The one record is reused for all steps, so it is cleared for each table;
                // otherwise the second real value set by LAMC would show up in the records of the
                // tables after it.
                rec.clear();
                rec.setStrId1(lcName);
                auto own = entriesOfSubCase[t].find(s);
                for (const dictEntryKey& dek : own == entriesOfSubCase[t].end() ? none : own->second) {
                    fillDictEntry(dek, entry);
                    rec.setIntId1(s);
                    fillTable(dek, words);
                    const std::size_t size = words.size();
                    const bool eigen = name == "LAMA" || name == "LAMB";
                    // The listing steps through fixed record lengths while
                    // the results are keyed through the entry's record size:
                    // a table whose two disagree would list names that no
                    // result gets.
                    const int expected = eigen ? 7 : name == "LAMC" ? 6 : 0;
                    // Only the tables with fixed records are compared; 0 marks those read word by
                    // word. A mismatch is reported and the listing goes on with the fixed length.
                    if (expected != 0 && entry.at(xdbRecord::dictEntry::recordSize) != expected)
                        dravik::out() << "Warning: table " << name << " of sub-case " << s
                                      << " has records of " << entry.at(xdbRecord::dictEntry::recordSize)
                                      << " words, " << expected << " expected" << std::endl;
                    if (eigen) {
                        const bool lama = name == "LAMA";
                        // The bound admits whole records only: 20 words list modes 1 and 2, from
                        // words 0 and 7, and the last 6 words are left out.
                        for (std::size_t p = 0; p + 7 <= size; p += 7) {
                            const int mode = static_cast<int>(p / 7 + 1);
                            const float v = wordToFloat(words[p + (lama ? 4 : 2)]);
                            rec.setIntId2(mode);
                            rec.setRealId1(v);
                            rec.setStrId2(common::dataBase::buildResScName(
                                lama ? "sol103" : "sol105", mode, -1, v, -1.0f));
                            infos.push_back(rec);
                            hasRecord = true;
                        }
                    } else if (name == "LAMC") {
                        for (std::size_t p = 0; p + 6 <= size; p += 6) {
                            const int position = static_cast<int>(p / 6 + 1);
                            const float re = wordToFloat(words[p + 2]);
                            const float im = wordToFloat(words[p + 3]);
                            // A mode number that differs from its place is reported but is not
                            // fatal. Both are kept: the integer id takes the number from the
                            // record, the name takes the position.
                            if (words[p] != position)
                                dravik::out() << "Warning: complex mode " << words[p] << " of sub-case " << s
                                              << " listed at position " << position << std::endl;
                            rec.setIntId2(words[p]);
                            rec.setRealId1(re);
                            rec.setRealId2(im);
                            rec.setStrId2(common::dataBase::buildResScName("sol107", position, -1,
                                                                           re, im));
                            infos.push_back(rec);
                            hasRecord = true;
                        }
                    } else {
                        // These solution names must agree with those in solutionKinds, since the
                        // names built here are meant to match the ones in the result keys.
                        const char* sol = name == "FOL" ? "sol111" : name == "NLLF" ? "sol106"
                                                                                   : "sol159";
                        for (std::size_t p = 13; p < size; ++p) {
                            const int step = static_cast<int>(p - 12);
                            const float v = wordToFloat(words[p]);
                            rec.setIntId2(step);
                            rec.setRealId1(v);
                            rec.setStrId2(common::dataBase::buildResScName(sol, step, -1, v, -1.0f));
                            infos.push_back(rec);
                            hasRecord = true;
                        }
                    }
                }
            }
            rec.clear();
            rec.setStrId1(lcName);
            auto load = subCaseLoadIds.find(s);
            // A sub-case is listed as static when SUBCASES gave it a load id and no step was
            // found. Sub-case 0 known from the titles alone therefore gets no such record.
            if (load != subCaseLoadIds.end() && !hasRecord) {
                rec.setIntId1(s);
                rec.setIntId2(load->second);
                rec.setStrId2("Statics");
                infos.push_back(rec);
            }
        }
        lcInfos.swap(infos);
    }
    DRAVIK_TRACE("xdb::fillXdbLcInfos")
}

// Fills the list at the first call. A file that yields no records is scanned again each time,
// because an empty list counts as not yet filled. The reference is to the member itself, so a
// later fill changes what the caller sees.
std::vector<lcInfo>& xdb::getXdbLcInfos() {
    try {
        if (lcInfos.empty()) fillXdbLcInfos();
        return lcInfos;
    }
    DRAVIK_TRACE("xdb::getXdbLcInfos")
}

namespace {

// The solution name handed to buildResScName for an approach code, and the message raised when the
// step has no stored value.
struct solutionKind {
    const char* solution;
    const char* missing;
};

// Indexed by approach code 2 to 7.
const solutionKind solutionKinds[8] = {
    {"", ""},
    {"sol101", ""},
    {"sol159", "corresponding time value is not found"},
    {"sol111", "corresponding eigen-value is not found"},
    {"sol103", "corresponding eigen-value is not found"},
    {"sol106", "corresponding continuation step is not found"},
    {"sol105", "corresponding eigen-value is not found"},
    {"sol107", "corresponding complex eigen-value is not found"},
};

} // namespace

// Resolves two ids to a key. For approach code 1, lcId1 is the sub-case or, if 0, lcId2 is its
// position; for the other codes lcId1 is the sub-case and lcId2 the step. Returns false only for
// sub-case 0 in statics, with dbKey left unset; unknown ids raise. Both output arrays need room
// for two values.
bool xdb::getLoadCaseInfo(int lcId1, int lcId2, const std::string& resultName, int approach_code,
                          int /*format*/, int /*tensorOrder*/,
                          std::map<iiKey, result*>& /*resultsByLcIds*/, int* intIds,
                          float* realIds, common::dataBase::key& dbKey) const {
    try {
        // Zeroed first because some paths set only part of them: a real step leaves realIds[1] at
        // 0.
        intIds[0] = 0;
        intIds[1] = 0;
        realIds[0] = 0.0f;
        realIds[1] = 0.0f;
        // Also keeps the index into solutionKinds, used further down, within its 8 entries.
        if (approach_code < 1 || approach_code > 7) {
            dravik::out() << "approach_code = " << approach_code << std::endl;
            DRAVIK_RAISE("xdb::getLoadCaseInfo", "invalid approach_code");
        }
        if (approach_code == 1) {
            int subCaseId = lcId1;
            if (lcId1 == 0) {
                // If SUBCASES lists sub-cases 10 and 20, position 2 gives sub-case 20.
                auto pos = subCaseIds.find(lcId2);
                if (pos == subCaseIds.end())
                    DRAVIK_RAISE("xdb::getLoadCaseInfo", "invalid lcId2 value");
                subCaseId = pos->second;
            }
            intIds[0] = subCaseId;
            auto title = subCaseTitles2.find(subCaseId);
            if (title == subCaseTitles2.end())
                DRAVIK_RAISE("xdb::getLoadCaseInfo", "invalid lcId2 value");
            if (subCaseId == 0) return false;
            auto load = subCaseLoadIds.find(subCaseId);
            if (load == subCaseLoadIds.end())
                DRAVIK_RAISE("xdb::getLoadCaseInfo", "loads not found");
            intIds[1] = load->second;
            dbKey.setCaseId(loadCaseName(title->second, subCaseId));
            dbKey.setSubCaseId(common::dataBase::buildResScName("sol101", subCaseId, -1, 0.0f, 0.0f));
            dbKey.setResId(resultName);
            return true;
        }
        auto title = subCaseTitles2.find(lcId1);
        if (title == subCaseTitles2.end())
            DRAVIK_RAISE("xdb::getLoadCaseInfo", "invalid lcId1 value");
        intIds[1] = lcId2;
        iiKey k;
        k.init(lcId1, lcId2);
        const solutionKind& kind = solutionKinds[approach_code];
        std::string scName;
        if (approach_code == 7) {
            auto v = complexStepValues.find(k);
            if (v == complexStepValues.end()) DRAVIK_RAISE("xdb::getLoadCaseInfo", kind.missing);
            realIds[0] = v->second.real();
            realIds[1] = v->second.imag();
            scName = common::dataBase::buildResScName(kind.solution, lcId2, -1, realIds[0],
                                                      realIds[1]);
        } else {
            auto v = stepValues.find(k);
            if (v == stepValues.end()) DRAVIK_RAISE("xdb::getLoadCaseInfo", kind.missing);
            realIds[0] = v->second;
            // The -1.0f takes the place of the imaginary part, as it does in fillXdbLcInfos;
            // another filler here could make the name differ from the listed one.
            scName = common::dataBase::buildResScName(kind.solution, lcId2, -1, realIds[0], -1.0f);
        }
        dbKey.setCaseId(loadCaseName(title->second, lcId1));
        dbKey.setSubCaseId(scName);
        dbKey.setResId(resultName);
        return true;
    }
    DRAVIK_TRACE("xdb::getLoadCaseInfo")
}

// Finds the result of a key or creates it, then writes the format, order and ids in either case,
// so an existing result takes the values of the latest call. Returns null, and adds nothing, when
// a new key has an empty part.
result* xdb::stampResult(std::map<common::dataBase::key, result*>& results,
                         const common::dataBase::key& dbKey, int format, int tensorOrder,
                         const int* intIds, const float* realIds) {
    auto it = results.find(dbKey);
    if (it == results.end()) {
        if (dbKey.getResId().empty() || dbKey.getCaseId().empty() ||
            dbKey.getSubCaseId().empty())
            return nullptr;
        // The unique_ptr frees the object if setName or emplace throws. It lets go only once the
        // map holds the pointer.
        std::unique_ptr<result> created(new result());
        created->setName(dbKey.getResId());
        it = results.emplace(dbKey, created.get()).first;
        created.release();
    }
    result* r = it->second;
    r->setTensorOrder(tensorOrder);
    r->setFormat(format);
    r->setIntId(0, intIds[0]);
    r->setIntId(1, intIds[1]);
    r->setRealId(0, realIds[0]);
    r->setRealId(1, realIds[1]);
    return r;
}

// Resolves the ids once and remembers the answer in resultsByLcIds. That map is keyed by the two
// ids alone, so one map may serve only one result name and approach code.
result* xdb::getLoadCaseInfo(int lcId1, int lcId2, const std::string& resultName,
                             int approach_code, int format, int tensorOrder,
                             std::map<iiKey, result*>& resultsByLcIds,
                             std::map<common::dataBase::key, result*>& results) const {
    try {
        iiKey lcIds;
        lcIds.init(lcId1, lcId2);
        auto cached = resultsByLcIds.find(lcIds);
        // A remembered null is an answer too: it marks ids that were unresolved or filtered out
        // before. A hit returns without stamping the result again.
        if (cached != resultsByLcIds.end()) return cached->second;
        common::dataBase::key dbKey;
        int intIds[2];
        float realIds[2];
        const bool known = getLoadCaseInfo(lcId1, lcId2, resultName, approach_code, format,
                                           tensorOrder, resultsByLcIds, intIds, realIds, dbKey);
        if (!known || !common::dataBase::filtersCheckResult(dbKey)) {
            // Storing the null spares the lookup and the filter test for the other records with
            // the same ids.
            resultsByLcIds.emplace(lcIds, nullptr);
            return nullptr;
        }
        result* r = stampResult(results, dbKey, format, tensorOrder, intIds, realIds);
        // A key with an empty name is resolved again at its next record.
        if (r != nullptr) resultsByLcIds.emplace(lcIds, r);
        return r;
    }
    DRAVIK_TRACE("xdb::getLoadCaseInfo")
}

} // namespace nastran
} // namespace dravik
