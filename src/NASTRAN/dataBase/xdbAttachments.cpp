// The XDB files attached to a Nastran database: registry, queries,
// extraction and linear combinations of their results.

#include <iostream>
#include <memory>
#include <utility>

#include "COMMON/dataBase/extractionRequest.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/progressLine.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

namespace {

// Stand in for the layer arguments in the overloads that select by keys and so receive no layer
// lists from their caller.
const std::set<int> noLayers;
const std::set<char> noSubLayers;

// The attachment lookup: the attachment of that name, or the report lines
// and the failure "attachment not found".
template <class Map>
auto& lookup(Map& attachments, const std::string& name, const char* function,
             const std::string* lcName = nullptr) {
    // Map is deduced as const in the const queries and the return type follows it, so one template
    // hands out a read-only or a modifiable attachment.
    const auto it = attachments.find(name);
    if (it == attachments.end()) {
        dravik::out() << "Attachment name is \"" << name << "\"" << std::endl;
        // The pointer is null for queries over the whole attachment; those about one load case
        // pass its name so that the report shows both.
        if (lcName) dravik::out() << "Load Case name is \"" << *lcName << "\"" << std::endl;
        DRAVIK_RAISE(function, "attachment not found");
    }
    // Refers to the element inside the map, so the reference must not be used once that attachment
    // has been erased.
    return it->second;
}

// Removes an attachment, saying so in one line: its file closes silently.
template <class Map>
void eraseAttachment(Map& attachments, typename Map::iterator it) {
    // The name is read from the entry itself, so this has to come before the erase, which
    // invalidates the iterator.
    startProgressLine("Delete Attachment ", it->first);
    // Closing comes before the erase because the reader belongs to the attachment. If closing
    // throws, the entry is still registered.
    it->second.getReader().closeSilently();
    attachments.erase(it);
    finishProgressLine();
}

// Takes the line as an argument so that the message carries the position of the call; __LINE__
// used in here would give the same number for every stage.
void debugMessage(int line, const char* message) {
    DRAVIK_DEBUG_MESSAGE(line, "dataBase::getAttachmentResultsCombili", message);
}

} // namespace

// ---------------------------------------------------------------------------
// Registry

bool dataBase::checkAttachmentExists(const std::string& xdbFileName) const {
    // Tells whether the name is registered, not whether its file is open.
    return xdbAttachments.count(xdbFileName) != 0;
}

// Returns null for an unknown name and, unlike getNewAttachment, never adds an entry. The pointer
// leads into the map and ends with the attachment's removal.
xdbAttachment* dataBase::getAttachment(const std::string& xdbFileName) {
    const auto it = xdbAttachments.find(xdbFileName);
    return it == xdbAttachments.end() ? nullptr : &it->second;
}

// Read-only counterpart for const callers, with the same null result for an unknown name.
const xdbAttachment* dataBase::getAttachment(const std::string& xdbFileName) const {
    const auto it = xdbAttachments.find(xdbFileName);
    return it == xdbAttachments.end() ? nullptr : &it->second;
}

// The subscript creates a default attachment for a new name and returns the existing one
// otherwise, so the result is never null and a second call with the same name does not make a
// second entry.
xdbAttachment* dataBase::getNewAttachment(const std::string& xdbFileName) {
    try {
        return &xdbAttachments[xdbFileName];
    }
    DRAVIK_TRACE("dataBase::getAttachment(const string &xdbFileName)")
}

// Opens the attachment in place, inside the map, so the entry that later queries find is the very
// one that was opened. The file name serves both as the map key and as the file to open.
void dataBase::attachXdb(std::string xdbFileName, int swapEndianness) {
    try {
        getNewAttachment(xdbFileName)->attachToDbAndOpen(*this, xdbFileName, swapEndianness);
    }
    DRAVIK_TRACE("dataBase::attachXdb")
}

// An unknown name is only reported here and the call returns normally, whereas the queries and
// extractions below raise an error for it.
void dataBase::deleteAttachment(const std::string& xdbFileName) {
    try {
        const auto it = xdbAttachments.find(xdbFileName);
        if (it == xdbAttachments.end()) {
            dravik::out() << "Attachement not found: \"" << xdbFileName << "\"" << std::endl;
            return;
        }
        eraseAttachment(xdbAttachments, it);
    }
    DRAVIK_TRACE("dataBase::deleteAttachment(const string &xdbFileName)")
}

// Asks for begin() again on each pass, because the erase has just invalidated the iterator used
// before. Every attachment thus goes through the same close and report steps as a single deletion.
void dataBase::removeAllAttachments() {
    try {
        while (!xdbAttachments.empty()) eraseAttachment(xdbAttachments, xdbAttachments.begin());
    }
    DRAVIK_TRACE("dataBase::removeAllAttachments(void)")
}

void dataBase::getAttachmentNames(std::set<std::string>& xdbFileNames) const {
    try {
        keyNames(xdbAttachments, xdbFileNames);
    }
    DRAVIK_TRACE("dataBase::getAttachmentNames(vector<string> &xdbFileNames)")
}

// ---------------------------------------------------------------------------
// Extraction

namespace {

// Gives the extraction overloads a reference they can call directly, turning the null of
// getAttachment into a report and an error. No extraction therefore starts on an unregistered
// name.
xdbAttachment& extractionAttachment(dataBase& db, const std::string& name) {
    xdbAttachment* att = db.getAttachment(name);
    if (att == nullptr) {
        dravik::out() << "XDB file name = \"" << name << "\"" << std::endl;
        DRAVIK_RAISE("dataBase::getAttachmentResults", "no such attachement in dataBase.");
    }
    return *att;
}

} // namespace

// The four extraction overloads forward to one method of the attachment, whose optional selectors
// come in the order method, group, key list, result keys. This one leaves the three pointers null
// and restricts by layers only.
void dataBase::getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames,
                                    const std::set<int>& iLayerList,
                                    const std::set<char>& cSubLayerList, resultMap& out) {
    try {
        extractionAttachment(*this, xdbFileName)
            .getAttachmentResults(this, lcName, scNames, resNames, "", nullptr, nullptr, nullptr,
                                  iLayerList, cSubLayerList, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

// Selects through a method and a group, passed on together; the key list and the result keys stay
// null, while the layer lists still apply.
void dataBase::getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames,
                                    const std::string& method, const group& grp,
                                    const std::set<int>& iLayerList,
                                    const std::set<char>& cSubLayerList, resultMap& out) {
    try {
        extractionAttachment(*this, xdbFileName)
            .getAttachmentResults(this, lcName, scNames, resNames, method, &grp, nullptr, nullptr,
                                  iLayerList, cSubLayerList, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

// Takes the keys from an existing result, which goes in the last of the three pointer positions.
// No layer lists are accepted, so the shared empty sets fill their places.
void dataBase::getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames, const result& keys,
                                    resultMap& out) {
    try {
        extractionAttachment(*this, xdbFileName)
            .getAttachmentResults(this, lcName, scNames, resNames, "", nullptr, nullptr, &keys,
                                  noLayers, noSubLayers, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

// Same as the overload above but with an explicit key list, which goes in the middle pointer
// position, ahead of the one for a result.
void dataBase::getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames, const resKeyList& keys,
                                    resultMap& out) {
    try {
        extractionAttachment(*this, xdbFileName)
            .getAttachmentResults(this, lcName, scNames, resNames, "", nullptr, &keys, nullptr,
                                  noLayers, noSubLayers, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

// ---------------------------------------------------------------------------
// Name queries, counts, result ids and load-case information

void dataBase::getAttachmentLcScResNames(const std::string& xdbFileName,
                                         std::set<std::string>& lcNames,
                                         std::set<std::string>& scNames,
                                         std::set<std::string>& resNames) const {
    // Declared outside the try block because the trace that follows the block uses it too; lookup
    // and trace then report the same function name.
    const char* const fn = "dataBase::getAttachmentLcScResNames";
    try {
        lookup(xdbAttachments, xdbFileName, fn).getLcScResNames(lcNames, scNames, resNames);
    }
    DRAVIK_TRACE(fn)
}

// Restricted to one load case, whose name is also given to lookup for its failure report. The
// overload without a load case asks the attachment as a whole.
void dataBase::getAttachmentResNames(const std::string& xdbFileName, const std::string& lcName,
                                     std::set<std::string>& resNames) const {
    const char* const fn = "dataBase::getAttachmentResNames";
    try {
        lookup(xdbAttachments, xdbFileName, fn, &lcName).getResNames(lcName, resNames);
    }
    DRAVIK_TRACE(fn)
}

void dataBase::getAttachmentResNames(const std::string& xdbFileName,
                                     std::set<std::string>& resNames) const {
    const char* const fn = "dataBase::getAttachmentResNames";
    try {
        lookup(xdbAttachments, xdbFileName, fn).getResNames(resNames);
    }
    DRAVIK_TRACE(fn)
}

void dataBase::getAttachmentLcScNames(const std::string& xdbFileName,
                                      std::set<std::string>& lcNames,
                                      std::set<std::string>& scNames) const {
    const char* const fn = "dataBase::getAttachmentLcScNames";
    try {
        lookup(xdbAttachments, xdbFileName, fn).getLcScNames(lcNames, scNames);
    }
    DRAVIK_TRACE(fn)
}

// Also the basis of the sub-case count for one load case further down, so a change in what it
// collects changes that count.
void dataBase::getAttachmentScNames(const std::string& xdbFileName, const std::string& lcName,
                                    std::set<std::string>& scNames) const {
    const char* const fn = "dataBase::getAttachmentScNames";
    try {
        lookup(xdbAttachments, xdbFileName, fn, &lcName).getScNames(lcName, scNames);
    }
    DRAVIK_TRACE(fn)
}

void dataBase::getAttachmentScNames(const std::string& xdbFileName,
                                    std::set<std::string>& scNames) const {
    const char* const fn = "dataBase::getAttachmentScNames";
    try {
        lookup(xdbAttachments, xdbFileName, fn).getScNames(scNames);
    }
    DRAVIK_TRACE(fn)
}

void dataBase::getAttachmentLcNames(const std::string& xdbFileName,
                                    std::set<std::string>& lcNames) const {
    const char* const fn = "dataBase::getAttachmentLcNames";
    try {
        lookup(xdbAttachments, xdbFileName, fn).getLcNames(lcNames);
    }
    DRAVIK_TRACE(fn)
}

int dataBase::getAttachmentNbrResults(const std::string& xdbFileName,
                                      const std::string& lcName) const {
    const char* const fn = "dataBase::getAttachmentNbrResults";
    try {
        return lookup(xdbAttachments, xdbFileName, fn, &lcName).getNbrResults(lcName);
    }
    DRAVIK_TRACE(fn)
}

int dataBase::getAttachmentNbrResults(const std::string& xdbFileName) const {
    const char* const fn = "dataBase::getAttachmentNbrResults";
    try {
        return lookup(xdbAttachments, xdbFileName, fn).getNbrResults();
    }
    DRAVIK_TRACE(fn)
}

// Asks the attachment for its own count, unlike the overload for one load case, which counts
// collected names.
int dataBase::getAttachmentNbrSubCases(const std::string& xdbFileName) const {
    const char* const fn = "dataBase::getAttachmentNbrSubCases";
    try {
        return lookup(xdbAttachments, xdbFileName, fn).getNbrSubCases();
    }
    DRAVIK_TRACE(fn)
}

// Counts distinct names: the set starts empty on each call and keeps a repeated name once. An
// unknown attachment fails inside getAttachmentScNames, so the failure carries that function's
// name.
int dataBase::getAttachmentNbrSubCases(const std::string& xdbFileName,
                                       const std::string& lcName) const {
    try {
        std::set<std::string> names;
        getAttachmentScNames(xdbFileName, lcName, names);
        return static_cast<int>(names.size());
    }
    DRAVIK_TRACE("dataBase::getAttachmentNbrSubCases")
}

int dataBase::getAttachmentNbrLoadCases(const std::string& xdbFileName) const {
    const char* const fn = "dataBase::getAttachmentNbrLoadCases";
    try {
        return lookup(xdbAttachments, xdbFileName, fn).getNbrLoadCases();
    }
    DRAVIK_TRACE(fn)
}

// The ids go straight from the attachment into the caller's set; nothing is cleared here, so what
// happens to ids already present is up to the attachment.
void dataBase::getAttachmentResIds(const std::string& xdbFileName, const std::string& lcName,
                                   std::set<int>& resIds) const {
    const char* const fn = "dataBase::getAttachmentResIds";
    try {
        lookup(xdbAttachments, xdbFileName, fn, &lcName).getResIds(lcName, resIds);
    }
    DRAVIK_TRACE(fn)
}

void dataBase::getAttachmentResIds(const std::string& xdbFileName, std::set<int>& resIds) const {
    const char* const fn = "dataBase::getAttachmentResIds";
    try {
        lookup(xdbAttachments, xdbFileName, fn).getResIds(resIds);
    }
    DRAVIK_TRACE(fn)
}

void dataBase::getAttachmentLcInfos(const std::string& xdbFileName,
                                    std::vector<lcInfo>& infos) const {
    const char* const fn = "dataBase::getAttachmentLcInfos";
    try {
        // Emptied before the lookup, so an unknown attachment leaves the caller with an empty
        // vector and not with the information of an earlier query.
        infos.clear();
        lookup(xdbAttachments, xdbFileName, fn).getLcInfos(infos);
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Linear combinations

void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const std::string& method, const group* grp,
                                           const resKeyList* keyList, const result* keys,
                                           const std::set<int>& iLayerList,
                                           const std::set<char>& cSubLayerList,
                                           resultMap& out) {
    // Works in two passes. The first extracts the results of each term into its own map and
    // gathers their keys without regard to load case; the second combines, for each such key, the
    // matching results of the terms and stores the outcome in out under lcName. The other
    // overloads end up here, with null for the selectors they lack.
    const char* const fn = "dataBase::getAttachmentResultsCombili";
    // The results of the terms belong to this call: freed on every exit.
    std::vector<resultMap> terms;
    // Declared after terms, so it is destroyed first, while the vector still exists.
    struct release {
        // A reference, so that the maps added after this object was built are freed as well.
        std::vector<resultMap>& maps;
        ~release() {
            for (resultMap& m : maps) common::dataBase::cleanMapKeyResults(m);
        }
    } releaseTerms{terms};
    try {
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :" << std::endl;
            dravik::out() << "   lcName = " << lcName << std::endl;
            dravik::out() << "   combili :" << std::endl;
            // Each term is a pair of XDB file name and load case name, mapped to the factor of
            // that load case.
            for (const auto& t : combili)
                dravik::out() << "      \"" << t.first.first << "\" - \"" << t.first.second << "\" --> "
                              << t.second << std::endl;
            common::writeExtractionRequest(scNames, resNames, method, grp, keyList, keys, iLayerList,
                                   cSubLayerList);
        }

        // These two vectors and terms run in parallel: index i means the same term in all three,
        // which the second pass relies on.
        std::vector<std::string> lcNames;
        std::vector<float> factors;
        lcNames.reserve(combili.size());
        factors.reserve(combili.size());
        // The number of terms is known, so the maps already filled need not be relocated as others
        // are added.
        terms.reserve(combili.size());
        // Holds each key once however many terms contain it, with the load case neutralized.
        std::set<common::dataBase::key> combiKeys;
        int counter = 0;
        for (const auto& t : combili) {
            xdbAttachment* att = getAttachment(t.first.first);
            if (att == nullptr) {
                dravik::out() << "   xdbFileName=\"" << t.first.first << "\"" << std::endl;
                DRAVIK_RAISE(fn, "Attachment not found.");
            }
            // The map joins terms before it is filled, so that results placed in it by an
            // extraction that then fails are still freed by releaseTerms.
            terms.emplace_back();
            // Every term is extracted with the same selectors; only the file and the load case
            // differ, which is what makes the keys comparable between terms.
            att->getAttachmentResults(this, t.first.second, scNames, resNames, method, grp,
                                      keyList, keys, iLayerList, cSubLayerList, terms.back());
            // A term that yields nothing at all stops the combination. One that merely lacks some
            // of the keys is accepted, and is passed over for those keys in the second pass.
            if (terms.back().empty()) {
                dravik::out() << "   xdbFileName=\"" << t.first.first << "\"" << std::endl;
                dravik::out() << "   lcName=\"" << lcName << "\"" << std::endl;
                // The position of the failing term, counted from 0.
                dravik::out() << "   counter=\"" << counter << "\"" << std::endl;
                DRAVIK_RAISE(fn, "No Result found.");
            }
            // Factor and name are added only once the term has passed both checks, one of each per
            // map in terms, which keeps the indices aligned.
            factors.push_back(t.second);
            lcNames.push_back(t.first.second);
            for (const auto& e : terms.back()) {
                // The map's own key is const, so a copy is changed. With the same case id set in
                // all copies, the same result taken from load cases "A" and "B" becomes a single
                // entry of combiKeys.
                common::dataBase::key k(e.first);
                k.setCaseId("");
                combiKeys.insert(k);
            }
            ++counter;
        }

        // Kept outside the loop to reuse their storage; both must be cleared for each key, or
        // operands of the preceding key would enter the next combination.
        std::vector<float> opFactors;
        std::vector<const result*> operands;
        for (const common::dataBase::key& ck : combiKeys) {
            opFactors.clear();
            operands.clear();
            for (std::size_t i = 0; i < terms.size(); ++i) {
                // Rebuilds the key under which term i holds this result by putting its own load
                // case back. This works because the extracted results are keyed by the load case
                // name that was requested.
                common::dataBase::key k(ck);
                k.setCaseId(lcNames[i]);
                const auto it = terms[i].find(k);
                // Factor and operand are added together or not at all. With factors 2 and -1 and a
                // key found in the second term only, opFactors is {-1} and operands holds that one
                // result.
                if (it == terms[i].end()) continue;
                opFactors.push_back(factors[i]);
                // Borrowed pointer: the result stays owned by terms, which outlives this loop.
                operands.push_back(it->second);
            }
            // Nothing to combine means that no entry is made in out for this key.
            if (operands.empty()) continue;
            // The combined result is filed under the load case name given by the caller, not under
            // that of a term.
            common::dataBase::key outKey(ck);
            outKey.setCaseId(lcName);
            // The result is made before its key enters the caller's map: a
            // failed allocation leaves no null entry behind.
            auto slot = out.find(outKey);
            // A missing entry and one holding null both need a new result. An existing result
            // object is kept and set anew, so pointers to it remain valid; entries of out under
            // other keys are left alone.
            if (slot == out.end() || slot->second == nullptr) {
                // Owns the new result until the map holds it, so an emplace that throws frees it.
                std::unique_ptr<result> fresh(new result);
                if (slot == out.end())
                    slot = out.emplace(outKey, fresh.get()).first;
                else
                    slot->second = fresh.get();
                // Gives up ownership only now that the map has the pointer; from here on the
                // result belongs to the holder of out.
                fresh.release();
            }
            slot->second->setToCombili(opFactors, operands);
            // Names the result after the result id of its key, which is the same in all the terms
            // combined.
            slot->second->setName(ck.getResId());
        }

        if (debug::testVerbosityLevel(1))
            debugMessage(__LINE__, "Just after building the linear combination");
        // Writes the whole of out, including entries that were there before the call.
        if (debug::testVerbosityLevel(2)) writeExtractedResults(out);
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "At the end of the method");
    }
    DRAVIK_TRACE(fn)
}

// Restricts by layers only. The complete method is chosen by its eleven arguments, so the call
// inside does not come back to this overload.
void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const std::set<int>& iLayerList,
                                           const std::set<char>& cSubLayerList,
                                           resultMap& out) {
    try {
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, "", nullptr, nullptr,
                                    nullptr, iLayerList, cSubLayerList, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

// Each term is extracted at the keys of the given result, passed by address in the last selector
// position; the shared empty sets stand for the layers.
void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const result& keys, resultMap& out) {
    try {
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, "", nullptr, nullptr,
                                    &keys, noLayers, noSubLayers, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

// The key list takes the third selector position, before the one for a result. As above, there is
// no restriction by layers to pass on.
void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const resKeyList& keys, resultMap& out) {
    try {
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, "", nullptr, &keys,
                                    nullptr, noLayers, noSubLayers, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

// Selects by method and group and, unlike the two overloads by keys, still lets the caller
// restrict the layers. The same group applies to every term, whichever file it comes from.
void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const std::string& method, const group& grp,
                                           const std::set<int>& iLayerList,
                                           const std::set<char>& cSubLayerList,
                                           resultMap& out) {
    try {
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, method, &grp, nullptr,
                                    nullptr, iLayerList, cSubLayerList, out);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

} // namespace nastran
} // namespace dravik
