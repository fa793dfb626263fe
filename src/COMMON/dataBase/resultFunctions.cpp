#include "COMMON/dataBase/dataBase.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace common {

// Ownership of the store: every entry owns the result it points to, one entry
// per result. A result enters the store only once it exists, and an entry is
// erased only after its result has been deleted, so that every path below
// frees each result once and leaves no entry pointing to freed memory. A null
// pointer (which an importer writing through getResults might leave) is
// tolerated: it is read as an empty result and erased without a delete.

namespace {

typedef std::map<dataBase::key, result*> resultMap;

// Stores r under k: a result already there is deleted and r takes its place.
// The store owns r from here; when making a new entry fails, r is freed with
// the unique_ptr and the store is as it was.
void storeOwned(resultMap& store, const dataBase::key& k, std::unique_ptr<result> r) {
    auto pos = store.lower_bound(k);
    if (pos != store.end() && !(k < pos->first)) {
        delete pos->second;
        pos->second = r.release();
    } else {
        store.emplace_hint(pos, k, r.get());
        r.release();
    }
}

// Files the result of entry old under newKey (a result already there is
// deleted) and erases old. Only making the new entry can fail; the result is
// then still under its old key.
void refile(resultMap& store, resultMap::iterator old, const dataBase::key& newKey) {
    auto pos = store.lower_bound(newKey);
    if (pos != store.end() && !(newKey < pos->first)) {
        delete pos->second;
        pos->second = old->second;
    } else {
        store.emplace_hint(pos, newKey, old->second);
    }
    store.erase(old);
}

// The entries of the keys of made, in slots: those the store lacks are made,
// with no result, all or none (the only step that allocates; undone when it
// fails).
void makeEntries(resultMap& store,
                 const std::vector<std::pair<dataBase::key, std::unique_ptr<result>>>& made,
                 std::vector<resultMap::iterator>& slots) {
    std::vector<resultMap::iterator> added;
    added.reserve(made.size());
    try {
        for (const auto& m : made) {
            auto pos = store.lower_bound(m.first);
            if (pos == store.end() || m.first < pos->first) {
                pos = store.emplace_hint(pos, m.first, nullptr);
                added.push_back(pos);
            }
            slots.push_back(pos);
        }
    } catch (...) {
        for (auto it : added) store.erase(it);
        throw;
    }
}

// Deletes the result of an entry, then erases the entry; returns the next one.
resultMap::iterator eraseEntry(resultMap& store, resultMap::iterator it) {
    delete it->second;
    it->second = nullptr;
    return store.erase(it);
}

// The stored result of k, or null when the store has none.
const result* findStored(const resultMap& store, const dataBase::key& k) {
    auto it = store.find(k);
    return it == store.end() ? nullptr : it->second;
}

} // namespace

// ---------------------------------------------------------------------------
// Lookup, creation and insertion

std::map<dataBase::key, result*>& dataBase::getResults() {
    return results;
}

const std::map<dataBase::key, result*>& dataBase::getResults() const {
    return results;
}

int dataBase::getNbrResults() const {
    return static_cast<int>(results.size());
}

int dataBase::getResultSize(const key& k) const {
    try {
        auto it = results.find(k);
        if (it == results.end()) return -1;
        return it->second == nullptr ? 0 : it->second->getSize();
    }
    DRAVIK_TRACE("dataBase::getResultSize")
}

int dataBase::getResultSize(const std::string& lcName, const std::string& scName,
                            const std::string& resName) const {
    try {
        return getResultSize(dataBase::key(lcName, scName, resName));
    }
    DRAVIK_TRACE("dataBase::getResultSize")
}

bool dataBase::checkResultExists(const key& k) const {
    try {
        return results.find(k) != results.end();
    }
    DRAVIK_TRACE("dataBase::checkResultExists")
}

bool dataBase::checkResultExists(const std::string& lcName, const std::string& scName,
                                 const std::string& resName) const {
    try {
        return checkResultExists(dataBase::key(lcName, scName, resName));
    }
    DRAVIK_TRACE("dataBase::checkResultExists")
}

result* dataBase::getExistingResult(const key& k, bool bFilter) {
    try {
        if (bFilter && !filtersCheckResult(k)) return nullptr;
        auto it = results.find(k);
        if (it == results.end()) {
            k.write(dravik::out());
            DRAVIK_RAISE("dataBase::getExistingResult", "No result corresponding to key");
        }
        return it->second;
    }
    DRAVIK_TRACE("dataBase::getExistingResult")
}

// The new result is made before its entry, so that a failure adds nothing.
result* dataBase::getResult(const key& k, bool bFilter) {
    try {
        if (bFilter && !filtersCheckResult(k)) return nullptr;
        auto pos = results.lower_bound(k);
        if (pos != results.end() && !(k < pos->first)) return pos->second;
        std::unique_ptr<result> r(new result);
        r->setName(k.getResId());
        results.emplace_hint(pos, k, r.get());
        return r.release();
    }
    DRAVIK_TRACE("dataBase::getResult")
}

// The copy is made before the result it replaces is deleted: a failure leaves
// the store as it was, and the argument may be the stored result itself.
void dataBase::addResult(const key& k, const result& res) {
    try {
        storeOwned(results, k, std::unique_ptr<result>(new result(res)));
    }
    DRAVIK_TRACE("dataBase::addResult")
}

// ---------------------------------------------------------------------------
// Sub-case names

const std::string& dataBase::buildResScName(const std::string& solName, int i1, int /*i2*/,
                                            float r1, float r2) {
    // Per thread: readers of two files at once name their sub-cases here.
    thread_local threadOwned<std::string> retSlot;
    try {
        std::string& ret = retSlot.get();
        // Wide enough for the longest name that any row can make (118
        // characters), also for non-finite reals.
        char buf[160];
        const char* fixed = nullptr;
        int n = -1;
        if (solName == "sol101" || solName == "linStatic")
            fixed = "Statics";
        else if (solName == "sol103" || solName == "modal")
            n = std::snprintf(buf, sizeof buf, "Mode %d (f = %.4f)", i1, r1);
        else if (solName == "sol105" || solName == "buckling")
            n = std::snprintf(buf, sizeof buf, "Mode %d (eig = %.4f)", i1, r1);
        else if (solName == "sol106" || solName == "mecano")
            n = std::snprintf(buf, sizeof buf, "Step %d (s = %.4f)", i1, r1);
        else if (solName == "sol107")
            n = std::snprintf(buf, sizeof buf, "Mode %d (eig = %.4f+%.4f*i)", i1, r1, r2);
        else if (solName == "sol108" || solName == "sol111" || solName == "dynam")
            n = std::snprintf(buf, sizeof buf, "Output %d (f = %.4f)", i1, r1);
        else if (solName == "sol159")
            n = std::snprintf(buf, sizeof buf, "Step %d (t = %.4f)", i1, r1);
        else
            fixed = "";
        if (fixed != nullptr)
            ret = fixed;
        else
            ret.assign(buf, n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof buf - 1));
        return ret;
    }
    DRAVIK_TRACE("dataBase::buildResScName")
}

// ---------------------------------------------------------------------------
// Removal
//
// Deleting entries cannot fail: the removals walk the store and erase as they
// go, without gathering the keys aside first.

void dataBase::removeResult(const key& k) {
    try {
        auto it = results.find(k);
        if (it == results.end()) DRAVIK_RAISE("dataBase::removeResult", "Result not found!");
        eraseEntry(results, it);
    }
    DRAVIK_TRACE("dataBase::removeResult")
}

void dataBase::removeResults(const std::string& method, const std::string& id) {
    try {
        const std::string& (key::*idOf)() const;
        const char* head;
        if (method == "CaseId") {
            idOf = &key::getCaseId;
            head = "Deleting results for load case ";
        } else if (method == "SubCaseId") {
            idOf = &key::getSubCaseId;
            head = "Deleting results for sub case ";
        } else if (method == "ResId") {
            idOf = &key::getResId;
            head = "Deleting results with id ";
        } else {
            DRAVIK_RAISE("dataBase::removeResults", "Invalid method!");
        }
        // The id may be a reference into a key of the store, which the
        // walk erases: it is compared through a copy.
        const std::string target = id;
        dravik::out() << head << '"' << target << '"' << std::endl;
        for (auto it = results.begin(); it != results.end();) {
            if ((it->first.*idOf)() == target)
                it = eraseEntry(results, it);
            else
                ++it;
        }
    }
    DRAVIK_TRACE("dataBase::removeResults")
}

// The store is ordered by load case name first, so each load case is one run
// of entries, and the runs come in the byte order of the names.
void dataBase::removeAllResults() {
    try {
        auto it = results.begin();
        while (it != results.end()) {
            auto runEnd = std::next(it);
            while (runEnd != results.end() && runEnd->first.getCaseId() == it->first.getCaseId())
                ++runEnd;
            dravik::out() << "Deleting results for load case \"" << it->first.getCaseId() << '"' << std::endl;
            while (it != runEnd) it = eraseEntry(results, it);
        }
    }
    DRAVIK_TRACE("dataBase::removeAllResults")
}

// An entry without a result counts as void.
void dataBase::removeAllVoidResults() {
    try {
        for (auto it = results.begin(); it != results.end();) {
            // Emptiness needs no merge of the entries a reading left unmerged.
            if (it->second == nullptr || it->second->getData().empty())
                it = eraseEntry(results, it);
            else
                ++it;
        }
    }
    DRAVIK_TRACE("dataBase::removeAllVoidResults")
}

void dataBase::mergeStoredResults() const noexcept {
    result::dataMap::mergeRoom room;
    for (const auto& r : results)
        if (r.second != nullptr) r.second->getData().normalize(room);
}

void dataBase::cleanMapKeyResults(std::map<key, result*>& resMap) {
    try {
        for (auto& entry : resMap) {
            delete entry.second;
            entry.second = nullptr;
        }
        resMap.clear();
    }
    DRAVIK_TRACE("dataBase::cleanMapKeyResults")
}

// ---------------------------------------------------------------------------
// Copies

bool dataBase::getResultCopy(const key& k, result& out) const {
    try {
        const result* stored = findStored(results, k);
        if (stored == nullptr) return false;
        out = *stored;
        return true;
    }
    DRAVIK_TRACE("dataBase::getResultCopy")
}

namespace {

// The entries of the stored result of k at the keys of the key source (a
// result or a key list), named as the stored result; false when none is
// stored.
template <class Keys>
bool copyOnKeys(const resultMap& store, const dataBase::key& k, const Keys& keys, result& out) {
    const result* stored = findStored(store, k);
    if (stored == nullptr) return false;
    stored->extractOnKeys(keys, out);
    out.setName(stored->getName());
    return true;
}

} // namespace

bool dataBase::getResultCopy(result& out, const std::string& lcName, const std::string& scName,
                             const std::string& resName, const result& keys) const {
    try {
        return copyOnKeys(results, dataBase::key(lcName, scName, resName), keys, out);
    }
    DRAVIK_TRACE("dataBase::getResultCopy")
}

bool dataBase::getResultCopy(result& out, const std::string& lcName, const std::string& scName,
                             const std::string& resName, const resKeyList& keys) const {
    try {
        return copyOnKeys(results, dataBase::key(lcName, scName, resName), keys, out);
    }
    DRAVIK_TRACE("dataBase::getResultCopy")
}

// Without a method, the copy is restricted by the layer and sub-layer sets
// alone (the whole result when both are empty); the group is then not read.
bool dataBase::getResultCopy(result& out, const std::string& lcName, const std::string& scName,
                             const std::string& resName, const std::string& method,
                             const group& target, const std::set<int>& layers,
                             const std::set<char>& subLayers) const {
    try {
        const result* stored = findStored(results, dataBase::key(lcName, scName, resName));
        if (stored == nullptr) return false;
        if (!method.empty()) {
            stored->extractOnEntities(method, target, layers, subLayers, out);
            out.setName(stored->getName());
        } else if (layers.empty() && subLayers.empty()) {
            out = *stored;
        } else {
            result selection;
            selection.copyGeneralData(*stored);
            for (const auto& entry : stored->getData()) {
                const result::key& rk = entry.first;
                if (!layers.empty() &&
                    !result::key::layerType::checkInRange(rk.getLayerId(), layers))
                    continue;
                if (!subLayers.empty() && subLayers.count(rk.getSubLayerId()) == 0) continue;
                selection.insertKeyVal(rk, entry.second);
            }
            out = std::move(selection);
        }
        return true;
    }
    DRAVIK_TRACE("dataBase::getResultCopy")
}

// ---------------------------------------------------------------------------
// Name sets and listings

void dataBase::fillResultLoadCaseNames(std::set<std::string>& names) const {
    try {
        names.clear();
        // The store comes in load case order: each name goes in at the end.
        for (const auto& entry : results) names.emplace_hint(names.end(), entry.first.getCaseId());
    }
    DRAVIK_TRACE("dataBase::fillResultLoadCaseNames")
}

void dataBase::fillResultSubCaseNames(std::set<std::string>& names) const {
    try {
        names.clear();
        for (const auto& entry : results) names.insert(entry.first.getSubCaseId());
    }
    DRAVIK_TRACE("dataBase::fillResultSubCaseNames")
}

void dataBase::fillResultTypeNames(std::set<std::string>& names) const {
    try {
        names.clear();
        for (const auto& entry : results) names.insert(entry.first.getResId());
    }
    DRAVIK_TRACE("dataBase::fillResultTypeNames")
}

void dataBase::fillResultLcScNames(std::set<std::pair<std::string, std::string>>& names) const {
    try {
        names.clear();
        for (const auto& entry : results)
            names.emplace_hint(names.end(), entry.first.getCaseId(), entry.first.getSubCaseId());
    }
    DRAVIK_TRACE("dataBase::fillResultLcScNames")
}

void dataBase::writeShortRes(std::ostream& os) const {
    try {
        for (const auto& entry : results) {
            const key& k = entry.first;
            os << "RESULT :" << std::endl;
            os << "   CASE :  \"" << k.getCaseId() << '"' << std::endl;
            os << "   SUBCASE :  \"" << k.getSubCaseId() << '"' << std::endl;
            os << "   RESULT :  \"" << k.getResId() << '"' << std::endl;
            os << "   SIZE :  " << (entry.second == nullptr ? 0 : entry.second->getSize())
               << std::endl;
        }
    }
    DRAVIK_TRACE("dataBase::writeShortRes")
}

void dataBase::writeLongRes(std::ostream& os) const {
    try {
        for (const auto& entry : results) {
            const key& k = entry.first;
            os << "   CASE :  " << k.getCaseId() << std::endl;
            os << "   SUBCASE :  " << k.getSubCaseId() << std::endl;
            os << "   RESULT :  " << k.getResId() << std::endl;
            os << "   SIZE :  " << (entry.second == nullptr ? 0 : entry.second->getSize())
               << std::endl;
            if (entry.second != nullptr) entry.second->write(os);
        }
    }
    DRAVIK_TRACE("dataBase::writeLongRes")
}

// ---------------------------------------------------------------------------
// Copying and renaming by key patterns

void dataBase::copyResults(const std::vector<bool>& test, const std::vector<std::string>& from,
                           const std::vector<std::string>& to) {
    try {
        moveResults(true, test, from, to);
    }
    DRAVIK_TRACE("dataBase::copyResults")
}

void dataBase::renameResults(const std::vector<bool>& test, const std::vector<std::string>& from,
                             const std::vector<std::string>& to) {
    try {
        moveResults(false, test, from, to);
    }
    DRAVIK_TRACE("dataBase::renameResults")
}

// The selection is complete before the store changes, so nothing that the
// call stores is selected again. A new key never equals a selected key (it
// carries the "to" names where the selected keys carry the "from" names).
// Everything that allocates (the new keys, the copies, the new entries) is
// done before the store changes: a lack of memory leaves it as it was.
void dataBase::moveResults(bool bCopy, const std::vector<bool>& test,
                           const std::vector<std::string>& from,
                           const std::vector<std::string>& to) {
    try {
        if (test.size() != 3)
            DRAVIK_RAISE("dataBase::moveResults", "size of \"test\" argument must be 3.");
        if (from.size() != 3)
            DRAVIK_RAISE("dataBase::moveResults", "size of \"from\" argument must be 3.");
        if (to.size() != 3)
            DRAVIK_RAISE("dataBase::moveResults", "size of \"to\" argument must be 3.");

        typedef const std::string& (key::*nameGetter)() const;
        typedef void (key::*nameSetter)(const std::string&);
        static const nameGetter getters[3] = {&key::getCaseId, &key::getSubCaseId,
                                              &key::getResId};
        static const nameSetter setters[3] = {&key::setCaseId, &key::setSubCaseId,
                                              &key::setResId};

        std::vector<resultMap::iterator> selection;
        for (auto it = results.begin(); it != results.end(); ++it) {
            bool selected = true;
            for (int i = 0; i < 3 && selected; ++i)
                if (test[i] && (it->first.*getters[i])() != from[i]) selected = false;
            if (selected) selection.push_back(it);
        }

        madeResults made;
        std::vector<resultMap::iterator> moved;
        made.reserve(selection.size());
        moved.reserve(selection.size());
        for (resultMap::iterator old : selection) {
            key newKey = old->first;
            for (int i = 0; i < 3; ++i)
                if (test[i]) (newKey.*setters[i])(to[i]);
            // A result filed again under its own key stays as it is: a copy
            // of it would be identical.
            if (newKey == old->first) continue;
            std::unique_ptr<result> copy;
            if (bCopy) copy.reset(old->second == nullptr ? new result : new result(*old->second));
            made.emplace_back(std::move(newKey), std::move(copy));
            moved.push_back(old);
        }
        if (bCopy) {
            storeResults(made);
            return;
        }
        // The entries of the new keys are made first, then each result is
        // handed over from its old entry, which is erased.
        std::vector<resultMap::iterator> slots;
        slots.reserve(made.size());
        makeEntries(results, made, slots);
        for (std::size_t i = 0; i < moved.size(); ++i) {
            delete slots[i]->second;
            slots[i]->second = moved[i]->second;
            results.erase(moved[i]);
        }
    }
    DRAVIK_TRACE("dataBase::moveResults")
}

// ---------------------------------------------------------------------------
// Changing one stored result

void dataBase::changeOneResKey(const key& oldKey, const key& newKey) {
    try {
        auto old = results.find(oldKey);
        if (old == results.end() || newKey == oldKey) return;
        refile(results, old, newKey);
    }
    DRAVIK_TRACE("dataBase::changeOneResKey")
}

void dataBase::changeOneResIntAndRealIds(const key& k, int intId0, int intId1, float realId0,
                                         float realId1) {
    try {
        auto it = results.find(k);
        if (it == results.end() || it->second == nullptr) return;
        result& res = *it->second;
        res.setIntId(0, intId0);
        res.setIntId(1, intId1);
        res.setRealId(0, realId0);
        res.setRealId(1, realId1);
    }
    DRAVIK_TRACE("dataBase::changeOneResIntAndRealIds")
}

// ---------------------------------------------------------------------------
// Load case combinations

void dataBase::buildLoadCasesCombili(const std::string& newLcName,
                                     const std::vector<float>& factors,
                                     const std::vector<std::string>& lcNames) {
    try {
        if (factors.size() != lcNames.size())
            DRAVIK_RAISE("dataBase::buildLoadCasesCombili",
                         "Number of components of factors and load cases must match");

        std::set<std::string> storedLcNames;
        std::set<std::string> scNames;
        std::set<std::string> resNames;
        fillResultLoadCaseNames(storedLcNames);
        fillResultSubCaseNames(scNames);
        fillResultTypeNames(resNames);

        bool bErrors = false;
        for (const std::string& lc : lcNames) {
            if (storedLcNames.count(lc) == 0) {
                dravik::out() << "Load case \"" << lc << "\" not found." << std::endl;
                bErrors = true;
            }
        }
        if (bErrors) DRAVIK_RAISE("dataBase::buildLoadCasesCombili", "Errors have been detected.");

        // The name may be a reference into the store's keys: a copy is taken.
        const std::string newName = newLcName;

        // Every combination is computed before the store changes, so that a
        // failing one (operands that do not combine, a lack of memory) leaves
        // the store as it was: the combination is stored whole or not at all.
        madeResults made;
        key k;
        std::vector<float> pairFactors;
        std::vector<const result*> pairResults;
        pairFactors.reserve(factors.size());
        pairResults.reserve(factors.size());
        for (const std::string& resName : resNames) {
            k.setResId(resName);
            for (const std::string& scName : scNames) {
                k.setSubCaseId(scName);
                pairFactors.clear();
                pairResults.clear();
                for (size_t j = 0; j < lcNames.size(); ++j) {
                    k.setCaseId(lcNames[j]);
                    auto it = results.find(k);
                    if (it == results.end() || it->second == nullptr) continue;
                    pairFactors.push_back(factors[j]);
                    pairResults.push_back(it->second);
                }
                if (pairResults.empty()) continue;
                // Computed into the result that the store will own: no copy
                // of the combination is made. It stays unnamed.
                std::unique_ptr<result> combined(new result);
                combined->setToCombili(pairFactors, pairResults);
                k.setCaseId(newName);
                made.emplace_back(k, std::move(combined));
            }
        }

        storeResults(made);
    }
    DRAVIK_TRACE("dataBase::buildLoadCasesCombili")
}

void dataBase::storeResults(madeResults& made) {
    std::vector<resultMap::iterator> slots;
    slots.reserve(made.size());
    makeEntries(results, made, slots);
    // A stored result is replaced in place, so that pointers to it stay valid.
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (slots[i]->second != nullptr)
            *slots[i]->second = std::move(*made[i].second);
        else
            slots[i]->second = made[i].second.release();
    }
}

} // namespace common
} // namespace dravik
