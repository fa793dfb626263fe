#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_XDBTABLES_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_XDBTABLES_HPP

// Table cursors for the tests of the XDB table decoders: a cursor over
// records written in the test, with a stand-in for the reader's equivalence
// lookups, and a cursor over a whole table of a real XDB file. Both give the
// decoders what the attachment's cursor gives them: the table name and
// dictionary words, the record-key modulus, the records one by one, the
// load-case resolution and the entity filters of an extraction.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/iiKey.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/xdb/records.hpp"
#include "NASTRAN/xdb/xdb.hpp"

namespace testing_support {

// One word of a record: an integer, or a real stored in place.
struct xdbWord {
    int v;
    xdbWord(int i) : v(i) {}
    xdbWord(float f) { std::memcpy(&v, &f, sizeof v); }
    xdbWord(double d) : xdbWord(static_cast<float>(d)) {}
};

// The words of a record layout of the decoders (NASTRAN/xdb/records.hpp), as
// a file holds them.
template <class T>
std::vector<int> wordsOf(const T& layout) {
    std::vector<int> words(sizeof layout / sizeof(int));
    std::memcpy(words.data(), &layout, sizeof layout);
    return words;
}

// Lays a layout over the words of a record from word at, growing the record
// as needed: the blocks of a record that holds several.
template <class T>
void place(std::vector<int>& rec, std::size_t at, const T& layout) {
    const std::vector<int> words = wordsOf(layout);
    if (rec.size() < at + words.size()) rec.resize(at + words.size(), 0);
    std::copy(words.begin(), words.end(), rec.begin() + static_cast<std::ptrdiff_t>(at));
}

// Grid and element equivalences of a file, as the decoders ask them.
struct fakeEquiv {
    // internal grid index -> (external id, cd)
    std::map<int, std::pair<int, int>> grids;
    // (element code, internal index) -> external id
    std::map<std::pair<int, int>, int> elements;

    void getNodeInfo(int index, int& extId, int& code, int& cid) const {
        const auto it = grids.find(index);
        if (it == grids.end()) DRAVIK_RAISE("xdb::getNodeInfo", "invalid internal Id");
        extId = it->second.first;
        code = 1;
        cid = it->second.second;
    }
    void getElementInfo(int elemCode, int index, int& extId) const {
        const auto it = elements.find({elemCode, index});
        extId = it == elements.end() ? -1 : it->second;
    }
};

// The selection and load-case resolution of an extraction, shared by both
// cursors: results go under (lcName, "SC" + lcId2, result name); an empty
// name set wants every result; with a key set, the element and node tests
// ask whether any listed key has that id and the other tests are exact.
struct xdbSelection {
    std::string lcName = "LC";
    std::set<std::string> resNames;
    const std::set<dravik::result::key>* keys = nullptr;
    int lookups = 0;

    bool filtersCheckResult_LcRes(const std::string& lc, const std::string& res) const {
        return lc == lcName && (resNames.empty() || resNames.count(res) != 0);
    }
    dravik::result* getLoadCaseInfo(int lcId1, int lcId2, const std::string& resName, int,
                                    int format, int tensorOrder,
                                    std::map<dravik::iiKey, dravik::result*>& cache,
                                    std::map<dravik::common::dataBase::key, dravik::result*>& out) {
        dravik::iiKey ik;
        ik.init(lcId1, lcId2);
        const auto hit = cache.find(ik);
        if (hit != cache.end()) return hit->second;
        ++lookups;
        dravik::result* r = nullptr;
        if (filtersCheckResult_LcRes(lcName, resName)) {
            dravik::common::dataBase::key k;
            k.setCaseId(lcName);
            k.setSubCaseId("SC" + std::to_string(lcId2));
            k.setResId(resName);
            dravik::result*& slot = out[k];
            if (slot == nullptr) {
                slot = new dravik::result;
                slot->setName(resName);
            }
            slot->setFormat(format);
            slot->setTensorOrder(tensorOrder);
            r = slot;
        }
        cache[ik] = r;
        return r;
    }
    bool anyKey(bool (*same)(const dravik::result::key&, const dravik::result::key&),
                const dravik::result::key& k) const {
        if (keys == nullptr) return true;
        for (const auto& listed : *keys)
            if (same(listed, k)) return true;
        return false;
    }
    bool checkResKeyInsertionE(const dravik::result::key& k) const {
        return anyKey([](const dravik::result::key& a, const dravik::result::key& b) {
            return a.getElemId() == b.getElemId();
        }, k);
    }
    bool checkResKeyInsertionN(const dravik::result::key& k) const {
        return anyKey([](const dravik::result::key& a, const dravik::result::key& b) {
            return a.getNodeId() == b.getNodeId();
        }, k);
    }
    bool checkResKeyInsertionEN(const dravik::result::key& k) const {
        return anyKey([](const dravik::result::key& a, const dravik::result::key& b) {
            return a.getElemId() == b.getElemId() && a.getNodeId() == b.getNodeId();
        }, k);
    }
    bool checkResKeyInsertionL(const dravik::result::key&) const { return true; }
    bool checkResKeyInsertionENL(const dravik::result::key& k) const {
        return keys == nullptr || keys->count(k) != 0;
    }
    bool checkResKeyInsertionS(const dravik::result::key&) const { return true; }
    bool selectsKeys() const { return keys != nullptr; }
    // The test cursors give no layer list.
    bool selectsLayers() const { return false; }
};

// A cursor over records written in the test.
struct fakeCursor : xdbSelection {
    dravik::nastran::xdb::dictEntryKey dek;
    std::vector<int> head;
    const std::vector<int>* locHead = &head;
    int modulus = 1;
    const fakeEquiv* locXdb = nullptr;
    const dravik::nastran::dataBase* locDb = nullptr;
    std::vector<std::vector<int>> records;
    std::size_t pos = 0;
    std::size_t delivered = 0;
    int algorithm = 1;
    const int* current = nullptr;

    // A table of records of recordSize words (lcId1 1, statics).
    fakeCursor(const std::string& table, int recordSize, const fakeEquiv& equiv)
        : head(dravik::nastran::xdbRecord::dictEntry::words, 0), locXdb(&equiv) {
        dek.init(table, 0);
        head[dravik::nastran::xdbRecord::dictEntry::subCase] = 1;
        head[dravik::nastran::xdbRecord::dictEntry::approach] = 1;
        head[dravik::nastran::xdbRecord::dictEntry::recordSize] = recordSize;
    }
    // Appends a record, padded with zeros to the record size.
    void add(const std::vector<xdbWord>& words) {
        std::vector<int> r(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) r[i] = words[i].v;
        addWords(r);
    }
    void addWords(std::vector<int> r) {
        const int size = head[dravik::nastran::xdbRecord::dictEntry::recordSize];
        if (r.size() < static_cast<std::size_t>(size > 0 ? size : 0))
            r.resize(static_cast<std::size_t>(size), 0);
        records.push_back(std::move(r));
    }
    // Appends a record of one layout.
    template <class T>
    void addRecord(const T& layout) {
        addWords(wordsOf(layout));
    }
    const int* operator++() {
        if (pos >= records.size()) return current = nullptr;
        ++delivered;
        return current = records[pos++].data();
    }
    const int* getPtr() const { return current; }
    // Stands on the record of that key (the next advance gives the one
    // after it); null when no record has it.
    const int* searchExactKey(int key) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i][0] == key) {
                pos = i + 1;
                return current = records[i].data();
            }
        return current = nullptr;
    }
};

// A cursor over a whole table of an open XDB file, read in one piece.
struct fileTableCursor : xdbSelection {
    dravik::nastran::xdb::dictEntryKey dek;
    std::vector<int> head;
    const std::vector<int>* locHead = &head;
    int modulus = 0;
    const dravik::nastran::xdb* locXdb = nullptr;
    const dravik::nastran::dataBase* locDb = nullptr;
    std::vector<int> words;
    std::size_t pos = 0;

    fileTableCursor(dravik::nastran::xdb& reader, const std::string& table,
                    const dravik::nastran::dataBase* db)
        : locXdb(&reader), locDb(db) {
        dek.init(table, 0);
        reader.fillTable(dek, head, words);
        // The first record (key 0) holds the modulus in its word 1.
        modulus = words.size() > 1 ? words[1] : 0;
    }
    const int* operator++() {
        const std::size_t r =
            static_cast<std::size_t>(head.at(dravik::nastran::xdbRecord::dictEntry::recordSize));
        if (r == 0 || pos + r > words.size()) return nullptr;
        const int* rec = words.data() + pos;
        pos += r;
        return rec;
    }
};

// Frees the results of an extraction map at the end of a test.
struct ownedResults {
    std::map<dravik::common::dataBase::key, dravik::result*> map;
    ~ownedResults() {
        for (auto& e : map) delete e.second;
    }
    const dravik::result* find(const std::string& lc, const std::string& sc,
                               const std::string& res) const {
        dravik::common::dataBase::key k;
        k.setCaseId(lc);
        k.setSubCaseId(sc);
        k.setResId(res);
        const auto it = map.find(k);
        return it == map.end() ? nullptr : it->second;
    }
};

} // namespace testing_support

#endif
