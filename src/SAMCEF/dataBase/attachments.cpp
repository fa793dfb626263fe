/*
 * Keeps a data base's DES/FAC pairs in the attachments map, one entry per FAC name, and answers
 * questions about them by finding the entry and passing the call on to its fac object. A pair has
 * to be attached before it can be queried, and pointers or iterators to an entry hold only until
 * that entry is deleted. The content queries treat an unknown name as an empty answer, while the
 * extractions and getAttachmentLcScNames raise an error for it. The linear combinations build on
 * the extraction: they read each term into a map of its own, match the results across load cases,
 * then file the combined ones under a new load-case name. Extracted results are handed over as raw
 * pointers in a map that the caller supplies.
 */
#include <iostream>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/progressLine.hpp"
#include "COMMON/dataBase/extractionRequest.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

// ---------------------------------------------------------------------------
// Attaching, finding and removing pairs.

// A refused pair leaves the attachments as they were: an attached name keeps
// its content (the scan replaces it only once it has succeeded), and a new
// name is not kept.
void dataBase::attachDesFac(std::string desName, std::string facName, const std::vector<int>& lcIds,
                            const std::vector<std::string>& lcNames) {
    try {
        // This has to be asked before getAttachment, which inserts the name when it is absent:
        // asked afterwards, the answer would be true for a new name as well, and the handler below
        // could no longer tell which entry to take back.
        const bool isNew = !checkAttachmentExists(facName);
        fac* pair = getAttachment(desName, facName);
        try {
            pair->attachToDb(*this, desName, facName, lcIds, lcNames);
        } catch (...) {
            // Only an entry created by this call is removed. From here on pair points to nothing
            // for a new name, so it must not be used before the rethrow.
            if (isNew) attachments.erase(facName);
            throw;
        }
    }
    DRAVIK_TRACE("dataBase::attachDesFac")
}

// The attachment built here is discarded at the end, which empties the
// whole buffer cache: a pair attached again keeps its address, and none of
// the buffers read from its former files may be served afterwards.
fac* dataBase::getAttachment(const std::string& desName, const std::string& facName) {
    try {
        fac fresh(*this, desName, facName);
        // insert does nothing when facName is already a key, and first then leads to the old
        // entry. In that case desName has gone only into fresh and has no effect on the stored
        // pair. For a new name the map holds a copy of fresh, and the returned address is that of
        // the copy, not of the local object.
        auto it = attachments.insert(std::make_pair(facName, fresh)).first;
        return &it->second;
    }
    // The macro supplies the handler of the try block, so it has to follow the closing brace
    // directly. No return comes after it: the function counts on it not to fall through.
    DRAVIK_TRACE("dataBase::getAttachment(const string &desName,const string &facName)")
}

// Unlike the overload with two names, this one only looks: an unknown name gives a null pointer
// and adds no entry. Callers must test the pointer or check the name first, as
// getAttachmentResultsCombili does.
fac* dataBase::getAttachment(const std::string& facName) {
    auto it = attachments.find(facName);
    return it == attachments.end() ? nullptr : &it->second;
}

bool dataBase::checkAttachmentExists(const std::string& facName) const {
    return attachments.count(facName) > 0;
}

void dataBase::getAttachmentNames(std::set<std::string>& facNames) const {
    try {
        facNames.clear();
        // The end is given as the place to insert because a source that runs in ascending order
        // has each name belong after the last one; the search from the root is then saved. The
        // resulting set is the same whatever the hint.
        for (const auto& e : attachments) facNames.insert(facNames.end(), e.first);
    }
    DRAVIK_TRACE("dataBase::getAttachmentNames(vector<string> &facNames)")
}

void dataBase::getAttachmentLcInfos(const std::string& facName, std::vector<lcInfo>& infos) const {
    try {
        auto it = attachments.find(facName);
        if (it == attachments.end()) {
            // The vector is emptied so that infos left from an earlier call are not taken for
            // those of an unknown name.
            infos.clear();
            return;
        }
        it->second.getLcInfos(infos);
    }
    DRAVIK_TRACE("dataBase::getAttachmentLcInfos")
}

// An unknown name is reported on the output and otherwise ignored, so a caller cannot tell from
// the call itself whether something was deleted.
void dataBase::deleteAttachment(const std::string& facName) {
    try {
        auto it = attachments.find(facName);
        if (it == attachments.end()) {
            dravik::out() << "Attachement not found: \"" << facName << "\"" << std::endl;
            return;
        }
        startProgressLine("Delete Attachment ", facName);
        // The stream belongs to the entry, so it has to be closed while the entry still exists.
        it->second.getFacStream().close(false);
        // Erasing ends the life of the key too, and facName may be a reference to that very key,
        // as it is when removeAllAttachments calls. Nothing after this statement may read facName
        // or it.
        attachments.erase(it);
        finishProgressLine();
    }
    DRAVIK_TRACE("dataBase::deleteAttachment(const string &facName)")
}

// Each pass starts again from the first entry, because the deletion invalidates any iterator to
// it. The loop ends since the name passed was just read from the map, so deleteAttachment finds it
// and the map shrinks by one.
void dataBase::removeAllAttachments() {
    try {
        while (!attachments.empty()) deleteAttachment(attachments.begin()->first);
    }
    DRAVIK_TRACE("dataBase::removeAllAttachments(void)")
}

// ---------------------------------------------------------------------------
// Extraction.

namespace {
// Strict look-up for the extractions: a missing name raises an error instead of giving a null
// pointer. The name is printed first because the text of the error is fixed and does not contain
// it. The reference returned leads into the map itself and lasts as long as the entry.
const fac& attached(const dataBase::attachmentMap& m, const std::string& facName) {
    auto it = m.find(facName);
    if (it == m.end()) {
        dravik::out() << "FAC file name = \"" << facName << "\"" << std::endl;
        DRAVIK_RAISE("dataBase::getAttachmentResults", "no such attachement in dataBase.");
    }
    return it->second;
}
} // namespace

// The extraction reads the pair's FAC file through its stream: it changes
// the reading state of the attachment, never its content.
void dataBase::getAttachmentResults(const std::string& facName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames,
                                    const std::set<int>& iLayerList,
                                    const std::set<char>& cSubLayerList,
                                    const std::string& location,
                                    std::map<key, result*>& extracted) const {
    try {
        // In a const method the map yields const entries, while the extraction of fac needs a
        // modifiable one; the cast bridges the two.
        fac& pair = const_cast<fac&>(attached(attachments, facName));
        // The three null pointers are, in order, the group, the key list and the result that can
        // restrict the extraction. Each of the other overloads sets exactly one of them. Here none
        // is set, and location is passed on instead.
        pair.getAttachmentResults(this, lcName, scNames, resNames, "", nullptr, nullptr, nullptr,
                                  iLayerList, cSubLayerList, location, extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

void dataBase::getAttachmentResults(const std::string& facName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames,
                                    const std::string& method, const group& grp,
                                    const std::set<int>& iLayerList,
                                    const std::set<char>& cSubLayerList,
                                    std::map<key, result*>& extracted) const {
    try {
        fac& pair = const_cast<fac&>(attached(attachments, facName));
        // The restriction is the group, passed by address, together with method; location stays
        // empty. The group is only borrowed for the duration of the call.
        pair.getAttachmentResults(this, lcName, scNames, resNames, method, &grp, nullptr, nullptr,
                                  iLayerList, cSubLayerList, "", extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

void dataBase::getAttachmentResults(const std::string& facName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames, const result& res,
                                    std::map<key, result*>& extracted) const {
    try {
        fac& pair = const_cast<fac&>(attached(attachments, facName));
        // The restriction is an existing result, the last of the three pointers. This overload
        // takes no layer arguments, so both layer sets are passed empty.
        pair.getAttachmentResults(this, lcName, scNames, resNames, "", nullptr, nullptr, &res, {},
                                  {}, "", extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

void dataBase::getAttachmentResults(const std::string& facName, const std::string& lcName,
                                    const std::set<std::string>& scNames,
                                    const std::set<std::string>& resNames,
                                    const resKeyList& keyList,
                                    std::map<key, result*>& extracted) const {
    try {
        fac& pair = const_cast<fac&>(attached(attachments, facName));
        // The key list takes the middle one of the three pointers. Swapping the neighbouring null
        // arguments would still compile, so their order has to be checked by hand against the
        // signature in fac.
        pair.getAttachmentResults(this, lcName, scNames, resNames, "", nullptr, &keyList, nullptr,
                                  {}, {}, "", extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResults")
}

// ---------------------------------------------------------------------------
// Content queries: a name that no attachment bears answers 0 or an empty set.

namespace {
// Lenient counterpart of attached: it prints and raises nothing, and leaves the choice of the
// answer for an unknown name to the caller.
const fac* find(const dataBase::attachmentMap& m, const std::string& facName) {
    auto it = m.find(facName);
    return it == m.end() ? nullptr : &it->second;
}
} // namespace

// Defines a member that returns a count for a whole attachment. NAME is the member of dataBase,
// which the class must declare, and CALL the member of fac that takes no argument. For example,
// (getAttachmentNbrLayers, getNbrLayers) gives a getAttachmentNbrLayers that returns
// pair->getNbrLayers(), or 0 when find gives null. #NAME puts the same name in the trace text.
#define DRAVIK_ATTACHMENT_COUNT(NAME, CALL)                                                      \
    int dataBase::NAME(const std::string& facName) const {                                      \
        try {                                                                                    \
            const fac* pair = find(attachments, facName);                                       \
            return pair ? pair->CALL() : 0;                                                      \
        }                                                                                        \
        DRAVIK_TRACE("dataBase::" #NAME)                                                         \
    }                                                                                            \
    static_assert(true, "each use of the macro ends in a semicolon")

// Same scheme for members that fill a set. TYPE is the element type and has to match what CALL
// expects: (getAttachmentResIds, getResIds, int) fills a std::set<int>. A type with a comma
// outside parentheses would be split into two macro arguments.
#define DRAVIK_ATTACHMENT_SET(NAME, CALL, TYPE)                                                  \
    void dataBase::NAME(const std::string& facName, std::set<TYPE>& out) const {                \
        try {                                                                                    \
            const fac* pair = find(attachments, facName);                                       \
            if (pair)                                                                            \
                pair->CALL(out);                                                                 \
            else                                                                                 \
                out.clear();                                                                     \
        }                                                                                        \
        DRAVIK_TRACE("dataBase::" #NAME)                                                         \
    }                                                                                            \
    static_assert(true, "each use of the macro ends in a semicolon")

// These answer for the attachment as a whole. The overloads written out further down narrow some
// of the same questions to one load case, which the signature in the macros has no room for.
DRAVIK_ATTACHMENT_COUNT(getAttachmentNbrLoadCases, getNbrLoadCases);
DRAVIK_ATTACHMENT_COUNT(getAttachmentNbrSubCases, getNbrSubCases);
DRAVIK_ATTACHMENT_COUNT(getAttachmentNbrResults, getNbrResults);
DRAVIK_ATTACHMENT_COUNT(getAttachmentNbrLayers, getNbrLayers);
DRAVIK_ATTACHMENT_COUNT(getAttachmentNbrSubLayers, getNbrSubLayers);
DRAVIK_ATTACHMENT_SET(getAttachmentLcNames, getLcNames, std::string);
DRAVIK_ATTACHMENT_SET(getAttachmentScNames, getScNames, std::string);
DRAVIK_ATTACHMENT_SET(getAttachmentResIds, getResIds, int);
DRAVIK_ATTACHMENT_SET(getAttachmentResNames, getResNames, std::string);
DRAVIK_ATTACHMENT_SET(getAttachmentLayerIds, getLayerIds, int);
DRAVIK_ATTACHMENT_SET(getAttachmentLayerNames, getLayerNames, std::string);
DRAVIK_ATTACHMENT_SET(getAttachmentSubLayerIds, getSubLayerIds, int);
DRAVIK_ATTACHMENT_SET(getAttachmentSubLayerNames, getSubLayerNames, std::string);

#undef DRAVIK_ATTACHMENT_COUNT
#undef DRAVIK_ATTACHMENT_SET

// Counts by collecting the names into a set, so a name met twice counts once. An unknown facName
// gives 0, because getAttachmentScNames then leaves the set empty.
int dataBase::getAttachmentNbrSubCases(const std::string& facName,
                                       const std::string& lcName) const {
    try {
        std::set<std::string> names;
        getAttachmentScNames(facName, lcName, names);
        return static_cast<int>(names.size());
    }
    DRAVIK_TRACE("dataBase::getAttachmentNbrSubCases")
}

void dataBase::getAttachmentScNames(const std::string& facName, const std::string& lcName,
                                    std::set<std::string>& scNames) const {
    try {
        const fac* pair = find(attachments, facName);
        if (pair)
            pair->getScNames(lcName, scNames);
        else
            scNames.clear();
    }
    DRAVIK_TRACE("dataBase::getAttachmentScNames")
}

void dataBase::getAttachmentLcScNames(const std::string& facName, std::set<std::string>& lcNames,
                                      std::set<std::string>& scNames) const {
    try {
        const fac* pair = find(attachments, facName);
        // Here an unknown name is an error, unlike in the neighbouring queries: two empty sets
        // would look like an attachment without any load case.
        if (!pair) {
            dravik::out() << "Attachment name is \"" << facName << "\"" << std::endl;
            DRAVIK_RAISE("dataBase::getAttachmentLcScNames", "attachment not found");
        }
        // The names come from the same tables as getAttachmentLcNames and
        // getAttachmentScNames: a pair whose load-case descriptors were not
        // filled (made by another writer than the solver) still has them.
        // Both sets are filled apart and swapped in, so that a failure
        // leaves them as they were.
        std::set<std::string> lcs, scs;
        pair->getLcNames(lcs);
        pair->getScNames(scs);
        // Both reads are done by now. The swaps hand the old contents to the local sets, which
        // release them at the end of the block.
        lcNames.swap(lcs);
        scNames.swap(scs);
    }
    DRAVIK_TRACE("dataBase::getAttachmentLcScNames")
}

int dataBase::getAttachmentNbrResults(const std::string& facName, const std::string& lcName) const {
    try {
        const fac* pair = find(attachments, facName);
        // The count is asked of the pair directly, with no set of names built as in
        // getAttachmentNbrSubCases.
        return pair ? pair->getNbrResults(lcName) : 0;
    }
    DRAVIK_TRACE("dataBase::getAttachmentNbrResults")
}

void dataBase::getAttachmentResIds(const std::string& facName, const std::string& lcName,
                                   std::set<int>& resIds) const {
    try {
        const fac* pair = find(attachments, facName);
        if (pair)
            pair->getResIds(lcName, resIds);
        else
            resIds.clear();
    }
    DRAVIK_TRACE("dataBase::getAttachmentResIds")
}

void dataBase::getAttachmentResNames(const std::string& facName, const std::string& lcName,
                                     std::set<std::string>& resNames) const {
    try {
        const fac* pair = find(attachments, facName);
        if (pair)
            pair->getResNames(lcName, resNames);
        else
            resNames.clear();
    }
    DRAVIK_TRACE("dataBase::getAttachmentResNames")
}

// ---------------------------------------------------------------------------
// Linear combinations.


namespace {

// Fixes the method name for the debug messages of the combination. The number is a literal given
// by each caller, so it does not follow the code when lines move.
void headline(int line, const char* message) {
    DRAVIK_DEBUG_MESSAGE(line, "dataBase::getAttachmentResultsCombili", message);
}

// The results read for the terms belong to the call: they go whatever way
// the call ends.
struct termMaps {
    // One map per term, at the same index as the term's factor and load-case name. The struct owns
    // the results behind the pointers, so it must not be copied: two destructors would then
    // release the same results.
    std::vector<std::map<common::dataBase::key, result*>> maps;
    ~termMaps() {
        for (auto& m : maps) common::dataBase::cleanMapKeyResults(m);
    }
};

} // namespace

// Does the work for all the overloads below, in three stages: read the results of each term,
// gather the distinct keys with the load case left out, then combine key by key. The map extracted
// is first written in the last stage, so an unknown attachment or an empty term leaves it as it
// was. At most one of grp, keyList and res is set by the overloads; the others are null.
void dataBase::getAttachmentResultsCombili(
    const std::string& lcName, const combiliMap& combili, const std::set<std::string>& scNames,
    const std::set<std::string>& resNames, const std::string& method, const group* grp,
    const resKeyList* keyList, const result* res, const std::set<int>& iLayerList,
    const std::set<char>& cSubLayerList, const std::string& location,
    std::map<key, result*>& extracted) {
    const char* function = "dataBase::getAttachmentResultsCombili";
    try {
        if (debug::testVerbosityLevel(1)) headline(524, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :\n";
            dravik::out() << "   lcName = " << lcName << "\n";
            dravik::out() << "   combili :\n";
            for (const auto& term : combili)
                dravik::out() << "      \"" << term.first.first << "\" - \"" << term.first.second << "\" --> "
                              << term.second << "\n";
            // The pointers are passed on as they came, null ones included.
            common::writeExtractionRequest(scNames, resNames, method, grp, keyList, res,
                                            iLayerList, cSubLayerList);
        }
        std::vector<float> factors;
        std::vector<std::string> lcNames;
        factors.reserve(combili.size());
        lcNames.reserve(combili.size());
        termMaps terms;
        // All the maps exist before the first read, so the reference m taken in the loop is not
        // invalidated by growth, and results read before a failure already belong to terms.
        terms.maps.resize(combili.size());
        std::set<key> unionKeys;
        std::size_t i = 0;
        for (const auto& term : combili) {
            const std::string& facName = term.first.first;
            // The look-up below is dereferenced without a test, and it gives null for an unknown
            // name; this check is what makes that valid.
            if (!checkAttachmentExists(facName)) {
                dravik::out() << "   facFileName=\"" << facName << "\"" << std::endl;
                DRAVIK_RAISE(function, "Attachment not found.");
            }
            auto& m = terms.maps[i];
            getAttachment(facName)->getAttachmentResults(this, term.first.second, scNames,
                                                         resNames, method, grp, keyList, res,
                                                         iLayerList, cSubLayerList, location, m);
            // A term that yields nothing at all stops the whole combination. A term that merely
            // lacks some of the keys is accepted, and is left out for those keys further down.
            if (m.empty()) {
                dravik::out() << "   facFileName=\"" << facName << "\"" << std::endl;
                dravik::out() << "   lcName=\"" << lcName << "\"" << std::endl;
                DRAVIK_RAISE(function, "No Result found.");
            }
            factors.push_back(term.second);
            lcNames.push_back(term.first.second);
            for (const auto& e : m) {
                key k(e.first);
                // With the load case blanked, the same result from different terms falls on one
                // key. If the terms LC1 and LC2 both hold subcase S and result R, their keys (LC1,
                // S, R) and (LC2, S, R) both become (blank, S, R), and the set keeps one.
                k.setCaseId("");
                unionKeys.insert(k);
            }
            // The index advances once per term, in step with the two push_back calls above, so
            // position j means the same term in maps, factors and lcNames.
            ++i;
        }
        std::vector<float> chosenFactors;
        std::vector<const result*> chosen;
        // The key is taken by copy because its load case is rewritten for each look-up, and
        // elements of a set cannot be changed in place.
        for (key k : unionKeys) {
            chosenFactors.clear();
            chosen.clear();
            for (std::size_t j = 0; j < terms.maps.size(); ++j) {
                // Each map still carries its own term's load-case name in the keys, so that name
                // has to be put back before searching it.
                k.setCaseId(lcNames[j]);
                auto it = terms.maps[j].find(k);
                // A term without this key is skipped along with its factor, which keeps the two
                // lists parallel. With factors 1.5 and -0.5 and a key found only in the second
                // map, the lists are {-0.5} and that one result.
                if (it != terms.maps[j].end()) {
                    chosenFactors.push_back(factors[j]);
                    chosen.push_back(it->second);
                }
            }
            k.setCaseId(lcName);
            // An entry already present under the combined name is reused: its result object
            // receives the new combination, and pointers to it that the caller holds stay valid.
            auto out = extracted.find(k);
            if (out == extracted.end()) {
                result* fresh = new result();
                try {
                    out = extracted.insert(std::make_pair(k, fresh)).first;
                } catch (...) {
                    // Until the insertion succeeds nothing else owns the new result. Afterwards it
                    // belongs to extracted, and the caller releases it even if a later step fails.
                    delete fresh;
                    throw;
                }
            }
            // The sources in chosen belong to terms and are gone when the method returns, so the
            // combined result must not keep pointers to them.
            out->second->setToCombili(chosenFactors, chosen);
            out->second->setName(k.getResId());
        }
        if (debug::testVerbosityLevel(1)) headline(615, "Just after building the linear combination");
        if (debug::testVerbosityLevel(2)) fac::writeResultMap(extracted);
        if (debug::testVerbosityLevel(1)) headline(640, "At the end of the method");
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const std::string& method, const group& grp,
                                           const std::set<int>& iLayerList,
                                           const std::set<char>& cSubLayerList,
                                           std::map<key, result*>& extracted) {
    try {
        // The number of arguments selects the full version, which takes twelve; the pointer &grp
        // marks the group as the restriction, and location is left empty.
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, method, &grp, nullptr,
                                    nullptr, iLayerList, cSubLayerList, "", extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const resKeyList& keyList,
                                           std::map<key, result*>& extracted) {
    try {
        // The key list is the only restriction: method and location are empty strings, and both
        // layer sets are empty.
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, "", nullptr, &keyList,
                                    nullptr, {}, {}, "", extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const result& res, std::map<key, result*>& extracted) {
    try {
        // Differs from the previous overload only in the type of the fifth argument, which here
        // goes into the slot for a result.
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, "", nullptr, nullptr, &res,
                                    {}, {}, "", extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

void dataBase::getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                           const std::set<std::string>& scNames,
                                           const std::set<std::string>& resNames,
                                           const std::set<int>& iLayerList,
                                           const std::set<char>& cSubLayerList,
                                           const std::string& location,
                                           std::map<key, result*>& extracted) {
    try {
        // No group, key list or result is given, so the layer sets and location are what this form
        // passes on besides the names.
        getAttachmentResultsCombili(lcName, combili, scNames, resNames, "", nullptr, nullptr,
                                    nullptr, iLayerList, cSubLayerList, location, extracted);
    }
    DRAVIK_TRACE("dataBase::getAttachmentResultsCombili")
}

} // namespace samcef
} // namespace dravik
