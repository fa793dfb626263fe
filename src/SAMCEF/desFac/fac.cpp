#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <iterator>

#include "COMMON/group/group.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/largePages.hpp"
#include "COMMON/util/progressLine.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/dataBase/extractionRequest.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

// ---------------------------------------------------------------------------
// The record.

// A failure while a record is built (the copy of a file name that finds no
// memory) leaves through the trace of the constructor, as of any other
// member.
fac::fac() try : samcefDb(nullptr), table302Item(-1), table302Sound(false) {
}
DRAVIK_TRACE("fac::fac")

fac::fac(dataBase& db, const std::string& des, const std::string& facFile)
try : samcefDb(&db), desName(des), facName(facFile), table302Item(-1), table302Sound(false) {
}
DRAVIK_TRACE("fac::fac")

// Only the identity of the pair is copied: a copy is scanned again before
// it answers anything.
fac::fac(const fac& other)
try : common::attachStorage(other), samcefDb(other.samcefDb), desName(other.desName),
      facName(other.facName), table302Item(-1), table302Sound(false) {
}
DRAVIK_TRACE("fac::fac")

fac& fac::operator=(const fac& other) {
    try {
        if (this == &other) return *this;
        dataBase* db = other.samcefDb;
        const std::string des = other.desName;
        const std::string facFile = other.facName;
        clear();
        samcefDb = db;
        desName = des;
        facName = facFile;
        return *this;
    }
    DRAVIK_TRACE("fac::fac")
}

fac::~fac() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("fac::~fac")
}

void fac::emptyContent() {
    lcInfos.clear();
    items.clear();
    lcIndex.clear();
    scIndex.clear();
    lcScNames.clear();
    lcResNames.clear();
    resIndex.clear();
    layerIndex.clear();
    subLayerIndex.clear();
    table302Words.clear();
    table100Items.clear();
    table200Items.clear();
    table202Items.clear();
    table300Items.clear();
    table40Items.clear();
    table40To300.clear();
    table302Item = -1;
    table302Sound = false;
}

void fac::clear() {
    try {
        common::attachStorage::clear();
        samcefDb = nullptr;
        desName.clear();
        facName.clear();
        if (facStream.is_open()) facStream.close(true);
        emptyContent();
    }
    DRAVIK_TRACE("fac::clear")
}

void fac::addItem(const item& it) {
    try {
        items.push_back(it);
    }
    DRAVIK_TRACE("fac::addItem")
}

// ---------------------------------------------------------------------------
// Attaching a pair.

namespace {
const char* const attachText = "fac::attachToDb";
} // namespace

// The working data of one scan of a DES file.
struct fac::attachScan {
    attachScan(const std::vector<int>& ids, const std::vector<std::string>& names)
        : lcIds(ids), lcNames(names) {}

    titleSelection selection() const { return titleSelection{lcIds, lcNames, stepValues}; }

    const std::vector<int>& lcIds;
    const std::vector<std::string>& lcNames;
    readContext context;
    // Value and sub-case name of each step number: the first one stays.
    std::map<int, float> stepValues;
    std::map<int, std::string> stepScNames;
    // The code of the last step block, or the one that the last scanned
    // title line gave, told when the scan fails.
    int resCode = -1;
    item current;
    std::vector<int> first;
    std::vector<int> titleLine;
};

// The pair is scanned into a record of its own, which takes this record's
// place once the scan has succeeded: a refused pair leaves this record as it
// was, and its former files close silently.
void fac::attachToDb(dataBase& db, std::string des, std::string facFile,
                     const std::vector<int>& lcIds, const std::vector<std::string>& lcNames) {
    try {
        if (lcIds.size() != lcNames.size()) {
            dravik::out() << "lcIds.size() = " << lcIds.size() << "\n";
            dravik::out() << "lcNames.size() = " << lcNames.size() << std::endl;
            DRAVIK_RAISE(attachText, "incompatible sizes");
        }
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(236, attachText, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :\n";
            dravik::out() << "   desName = " << des << "\n";
            dravik::out() << "   facName = " << facFile << "\n";
            dravik::out() << "   Load cases : \n";
            for (std::size_t i = 0; i < lcIds.size(); ++i)
                dravik::out() << "      " << lcIds[i] << " --> \"" << lcNames[i] << "\"\n";
            dravik::out().flush();
        }
        startProgressLine("Attaching ", facFile);
        fac scanned(db, des, facFile);
        try {
            scanned.scanPair(lcIds, lcNames);
        } catch (...) {
            scanned.facStream.close(false);
            throw;
        }
        swapContent(scanned);
        // Buffers cached from the former files must not be served.
        common::attachStorage::eraseAllBuffers4Attach(this);
        scanned.facStream.close(false);
        finishProgressLine();
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(648, attachText, "After scanning the blocks");
        if (debug::testVerbosityLevel(2)) writeContent();
    }
    DRAVIK_TRACE("fac::attachToDb")
}

// The scan of a named, empty record: the DES file block by block, the index
// of the FAC tables, the element table, then the names of the items.
void fac::scanPair(const std::vector<int>& lcIds, const std::vector<std::string>& lcNames) {
    desFacStream desStream;
    attachScan scan(lcIds, lcNames);
    if (scan.context.trace) dravik::out() << "\nBefore opening Des/Fac files." << std::endl;
    desStream.open(desName, true, false);
    facStream.open(facName, false, false);
    desStream.setTrace(scan.context.trace);
    facStream.setTrace(scan.context.trace);
    while (!desStream.eof()) scanBlock(desStream, scan);
    desStream.close(false);
    if (table302Item != -1) readItemBlock(table302Item, table302Words);
    table302Sound = checkElemTable(table302Words);
    fileItemNames(scan);
}

// Exchanges everything but the identity in the cache: the items follow their
// record.
void fac::swapContent(fac& other) {
    std::swap(samcefDb, other.samcefDb);
    desName.swap(other.desName);
    facName.swap(other.facName);
    facStream.swap(other.facStream);
    lcInfos.swap(other.lcInfos);
    items.swap(other.items);
    lcIndex.swap(other.lcIndex);
    scIndex.swap(other.scIndex);
    lcScNames.swap(other.lcScNames);
    lcResNames.swap(other.lcResNames);
    resIndex.swap(other.resIndex);
    layerIndex.swap(other.layerIndex);
    subLayerIndex.swap(other.subLayerIndex);
    std::swap(table302Item, other.table302Item);
    table302Words.swap(other.table302Words);
    std::swap(table302Sound, other.table302Sound);
    table100Items.swap(other.table100Items);
    table200Items.swap(other.table200Items);
    table202Items.swap(other.table202Items);
    table300Items.swap(other.table300Items);
    table40Items.swap(other.table40Items);
    table40To300.swap(other.table40To300);
    for (item& it : items) it.parentFac = this;
    for (item& it : other.items) it.parentFac = &other;
}

// One block of the DES file: its title line, then its step tables or the
// index of its FAC tables.
void fac::scanBlock(desFacStream& desStream, attachScan& scan) {
    // A table without values leaves no head to go on with: the scan would
    // never reach the end of the file.
    if (desStream.getCurHead().isUnset()) {
        desFacShared::writeHeadLine(desStream.getCurHead());
        DRAVIK_RAISE(attachText, desFacShared::unexpectedHeader);
    }
    std::vector<int>& titleLine = scan.titleLine;
    desStream.readNextValues(scan.first, titleLine, false);
    if (scan.context.trace) {
        dravik::out() << "titleLine has been read from desStream (size=" << titleLine.size() << ") :\n";
        for (int w : titleLine) dravik::out() << inField(10, w);
        dravik::out() << std::endl;
    }
    try {
        if (titleLine.size() <= facRecord::tablesWord) DRAVIK_RAISE(attachText, "invalid title line");
        // A step block tells its code at once; a result or table block
        // through the scan of its title line, so a failure before that scan
        // reports the code of the block before it.
        if (titleLine[facRecord::tablesWord] <= 0) {
            scan.resCode = titleLine[facRecord::codeWord];
            readStepBlock(desStream, scan);
        } else {
            indexBlock(scan);
        }
    } catch (...) {
        dravik::out() << "Error has occured in fac::attach.\n";
        dravik::out() << "   Last value of resCode is " << scan.resCode << std::endl;
        DRAVIK_RAISE(attachText, "rethrowing");
    }
}

// A step block: its real table gives the time, frequency or energy of the
// step that its title line names.
void fac::readStepBlock(desFacStream& desStream, attachScan& scan) {
    using namespace desFacCode;
    // The step codes: the attribute that numbers the step, the solution that
    // names its sub-case (none: the step is not kept), the error of a table
    // of another size than one real.
    static const struct {
        int code;
        int stepKey;
        const char* solution;
        const char* message;
    } steps[] = {
        {STEP_TIME, STEP, "mecano", "invalid data for time"},
        {MODE_FREQUENCY, MODE, "modal", "invalid data for time"},
        {ENERGY, LOAD_CASE, nullptr, "invalid data for energy"},
        {BUCKLING_LOAD, BUCKLING_MODE, "buckling", "invalid data for energy"},
    };
    desStream.readNextTables(true, -1);
    const auto* kind = std::find_if(std::begin(steps), std::end(steps),
                                    [&](const auto& k) { return k.code == scan.resCode; });
    if (kind == std::end(steps)) return;
    const std::vector<int>& titleLine = scan.titleLine;
    int step = -1;
    for (std::size_t t = facRecord::titleSize; t + facRecord::attributeSize <= titleLine.size();
         t += facRecord::attributeSize) {
        const auto a = facRecord::wordsAs<facRecord::attributeWords>(titleLine.data() + t);
        if (a.key == kind->stepKey) {
            step = a.value;
            break;
        }
    }
    const std::vector<float>& reals = desStream.getFTable();
    if (reals.size() != 1) DRAVIK_RAISE(attachText, kind->message);
    if (!kind->solution) return;
    const float v = reals[0];
    scan.stepValues.insert(std::make_pair(step, v));
    scan.stepScNames.insert(std::make_pair(step, desFacShared::subCaseName(kind->solution, step, v)));
}

// A result or table block: the index of its FAC tables and what its title
// line tells, kept as a new item.
void fac::indexBlock(attachScan& scan) {
    item& current = scan.current;
    current = item();
    current.parentFac = this;
    const int P = static_cast<int>(items.size());
    current.titleLine = scan.titleLine;
    current.facPosition = facStream.tellg();
    facStream.skipNextTables(current.recordPositions, current.iBlockRecords, current.iBlockSizes,
                             current.iBlockHeads);
    // The title line's code (word 1) stands from its scan on, also when the
    // scan fails.
    scan.resCode = scan.titleLine[facRecord::codeWord];
    titleScan t = desFacStream::scanTitleLine(scan.titleLine, scan.selection(), scan.context,
                                              nullptr, true);
    current.resA = t.resA;
    current.resB = t.resB;
    if (fileTable(scan.titleLine, P, t.lcId)) fileResultItem(t, P, current);
    current.nbrValues = t.nbrValues;
    items.push_back(std::move(current));
}

// Files the item of a table block at position P under its table number;
// false for a result block.
bool fac::fileTable(const std::vector<int>& titleLine, int P, int lcId) {
    using namespace desFacCode;
    const std::size_t n = titleLine.size();
    const int kind = titleLine[0];
    const int code = titleLine[1];
    const std::size_t tableWord = facRecord::referredTableWord;
    const int referred = n > tableWord ? titleLine[tableWord] : 0;
    if (n > tableWord && kind == INDEX_LINE && referred == ELEMENTS) {
        table300Items.insert(std::make_pair(code, P));
    } else if (n > tableWord && kind == INDEX_LINE && referred == NODES) {
        table100Items.insert(std::make_pair(code, P));
    } else if (n > facRecord::referredNumberWord && kind == RESULT_LINE && referred == POSITIONS) {
        const int i40 = titleLine[facRecord::referredNumberWord];
        table40Items.insert(std::make_pair(i40, P));
        // The table 300 that the positions refer to: the first table
        // reference among the following triples.
        int i300 = 0;
        for (std::size_t t = facRecord::titleSize + facRecord::attributeSize;
             t + facRecord::attributeSize <= n; t += facRecord::attributeSize) {
            const auto a = facRecord::wordsAs<facRecord::attributeWords>(titleLine.data() + t);
            if (a.type == TABLE_REFERENCE) {
                i300 = a.key;
                break;
            }
        }
        table40To300.insert(std::make_pair(i40, i300));
    } else if (n > facRecord::nbrValuesWord && kind == RESULT_LINE) {
        switch (code) {
        case NODES: table100Items.insert(std::make_pair(0, P)); break;
        case REACTION_NODES: table200Items.insert(std::make_pair(lcId, P)); break;
        case REACTION_COMPONENTS: table202Items.insert(std::make_pair(lcId, P)); break;
        case ELEMENTS: table300Items.insert(std::make_pair(0, P)); break;
        case ELEMENT_TABLE: table302Item = P; break;
        case ELEMENTS_END:
            if (table300Items.empty() || table302Item == -1)
                DRAVIK_RAISE(attachText, "not enough data for the definition of elements");
            break;
        default: return true;
        }
    }
    return false;
}

// A result item takes the names, layer, sub-layer and attributes of its
// title line, and is filed under its layer and sub-layer.
void fac::fileResultItem(const titleScan& t, int P, item& current) {
    const common::dataBase::key& keyA = t.keyA;
    const common::dataBase::key& keyB = t.keyB;
    current.lcNamed = t.lcNamed;
    current.keyA = keyA;
    if (t.lcNamed) current.lcName = keyA.getCaseId();
    if (!keyA.getSubCaseId().empty() && t.lcNamed) current.scName = keyA.getSubCaseId();
    if (!keyA.getResId().empty()) current.resNames.insert(keyA.getResId());
    current.keyB = keyB;
    if (!keyB.getCaseId().empty() && keyB.getCaseId() != keyA.getCaseId())
        current.lcName = keyB.getCaseId();
    if (!keyB.getSubCaseId().empty() && keyB.getSubCaseId() != keyA.getSubCaseId() &&
        !keyB.getCaseId().empty())
        current.scName = keyB.getSubCaseId();
    if (!keyB.getResId().empty() && keyB.getResId() != keyA.getResId())
        current.resNames.insert(keyB.getResId());
    current.isResult = t.isResult;
    current.layerId = t.layerId;
    current.subLayerId = t.subLayerId;
    current.index300 = t.index300;
    current.index100 = t.index1;
    current.index40 = t.index40;
    current.resCode = t.resCode;
    current.lcId = t.lcId;
    current.scId = t.scId;
    layerIndex[t.layerId].push_back(P);
    subLayerIndex[current.subLayerId].push_back(P);
}

// After the scan: the items of a step take the step's sub-case name and
// identifiers, and every result item is filed under its names.
void fac::fileItemNames(const attachScan& scan) {
    std::set<lcInfo> infos;
    for (std::size_t p = 0; p < items.size(); ++p) {
        item& it = items[p];
        if (!it.isResult) continue;
        const int P = static_cast<int>(p);
        auto found = scan.stepScNames.find(it.scId);
        if (found != scan.stepScNames.end()) {
            const std::string& N = found->second;
            const float v = scan.stepValues.at(it.scId);
            auto rename = [&](result* r, common::dataBase::key& k) {
                if (!r) return;
                infos.insert(lcInfo(k.getCaseId(), N, "", it.scId, it.scId, v, -1.0f));
                r->setIntId(0, it.scId);
                r->setIntId(1, it.scId);
                r->setRealId(0, v);
                r->setRealId(1, -1.0f);
                k.setSubCaseId(N);
                it.scName = N;
            };
            rename(it.resA, it.keyA);
            rename(it.resB, it.keyB);
        }
        // Key B, when the item has one, is key A with another result name.
        fileKeyNames(it.keyA, nullptr, it.lcNamed, P);
        fileKeyNames(it.keyB, &it.keyA, it.lcNamed && !it.keyB.getResId().empty(), P);
    }
    lcInfos.assign(infos.begin(), infos.end());
}

// Files item P under the names of a target key; the names of key B only
// where they differ from those of key A. The load case name counts when
// lcNamed tells that the key names a load case, the empty name included.
void fac::fileKeyNames(const common::dataBase::key& k, const common::dataBase::key* keyA,
                       bool lcNamed, int P) {
    const std::string& lc = k.getCaseId();
    const std::string& sc = k.getSubCaseId();
    const std::string& res = k.getResId();
    auto differs = [&](const std::string& name, const std::string& (common::dataBase::key::*of)()
                                                    const) {
        return !name.empty() && (!keyA || name != (keyA->*of)());
    };
    if (lcNamed && (!keyA || lc != keyA->getCaseId())) lcIndex[lc].push_back(P);
    if (differs(sc, &common::dataBase::key::getSubCaseId)) {
        scIndex[sc].push_back(P);
        if (lcNamed) lcScNames[lc].push_back(sc);
    }
    if (differs(res, &common::dataBase::key::getResId)) {
        resIndex[res].push_back(P);
        lcResNames[lc].push_back(res);
    }
}

// The content listing of the verbose scan.
void fac::writeContent() const {
    std::set<std::string> names;
    getLcNames(names);
    dravik::out() << "Name of load cases accessible in FAC : \n";
    for (const auto& s : names) dravik::out() << "   Load case name : " << s << "\n";
    getScNames(names);
    dravik::out() << "Name of sub-cases accessible in FAC : \n";
    for (const auto& s : names) dravik::out() << "   Sub-case name : " << s << "\n";
    getResNames(names);
    dravik::out() << "Name of Results accessible in FAC : \n";
    for (const auto& s : names) dravik::out() << "   RESULT : " << s << "\n";
    dravik::out().flush();
}

// The records of an item lie one after the other from its first position;
// together they hold exactly the item's value count.
void fac::readItemBlock(int index, std::vector<int>& values) {
    const char* function = "fac::readItemBlock";
    try {
        if (index < 0 || index >= static_cast<int>(items.size()))
            DRAVIK_RAISE(function, "invalid item index");
        const item& it = items[static_cast<std::size_t>(index)];
        const int c = it.nbrValues;
        if (c < 0) DRAVIK_RAISE(function, "invalid number of values");
        if (it.recordPositions.empty()) DRAVIK_RAISE(function, "item without records");
        for (const auto& h : it.iBlockHeads)
            if (h.second.type1 / 100 != 0 && h.second.type2 / 100 != 0)
                DRAVIK_RAISE(function, "two-block tables cannot be read as one block");
        // The count comes from the DES file: the FAC file must hold its words
        // before room is made for them.
        facStream.std::fstream::clear();
        if (4 * static_cast<std::int64_t>(c) > facStream.getFileSize())
            DRAVIK_RAISE(function, "invalid size of the read Record.");
        values.clear();
        values.reserve(static_cast<std::size_t>(c));
        // Written once from front to back by the reads: large pages spare
        // the faults of its first writes.
        adviseLargePages(values.data(), 4 * values.capacity());
        facStream.seekg(it.recordPositions[0]);
        for (std::size_t r = 0; r < it.recordPositions.size(); ++r)
            if (facStream.appendRecordBut5(values, static_cast<std::size_t>(c)) < 0)
                DRAVIK_RAISE(function, desFacShared::badRecordSize);
        if (values.size() != static_cast<std::size_t>(c))
            DRAVIK_RAISE(function, desFacShared::badRecordSize);
    }
    DRAVIK_TRACE("fac::readItemBlock")
}

// ---------------------------------------------------------------------------
// Content queries.

namespace {
template <class Map>
void keysOf(const Map& m, std::set<typename Map::key_type>& out) {
    out.clear();
    for (const auto& e : m) out.insert(out.end(), e.first);
}
} // namespace

void fac::getLcNames(std::set<std::string>& names) const {
    try {
        keysOf(lcIndex, names);
    }
    DRAVIK_TRACE("fac::getLcNames")
}

void fac::getScNames(std::set<std::string>& names) const {
    try {
        keysOf(scIndex, names);
    }
    DRAVIK_TRACE("fac::getScNames")
}

void fac::getResNames(std::set<std::string>& names) const {
    try {
        keysOf(resIndex, names);
    }
    DRAVIK_TRACE("fac::getResNames")
}

void fac::getResIds(std::set<int>& ids) const {
    try {
        ids.clear();
        for (const auto& e : resIndex) ids.insert(common::dataBase::resTypes::getId(e.first));
    }
    DRAVIK_TRACE("fac::getResIds")
}

void fac::getLayerIds(std::set<int>& ids) const {
    try {
        keysOf(layerIndex, ids);
    }
    DRAVIK_TRACE("fac::getLayerIds")
}

void fac::getLayerNames(std::set<std::string>& names) const {
    try {
        names.clear();
        for (const auto& e : layerIndex) names.insert(result::key::getLayer(e.first));
    }
    DRAVIK_TRACE("fac::getLayerNames")
}

void fac::getSubLayerIds(std::set<int>& ids) const {
    try {
        keysOf(subLayerIndex, ids);
    }
    DRAVIK_TRACE("fac::getSubLayerIds")
}

void fac::getSubLayerNames(std::set<std::string>& names) const {
    try {
        names.clear();
        for (const auto& e : subLayerIndex)
            names.insert(result::key::getSubLayer(static_cast<char>(e.first)));
    }
    DRAVIK_TRACE("fac::getSubLayerNames")
}

void fac::getLcScNames(std::set<std::string>& lcNames, std::set<std::string>& scNames) const {
    try {
        lcNames.clear();
        scNames.clear();
        for (const lcInfo& info : lcInfos) {
            lcNames.insert(info.getStrId1());
            scNames.insert(info.getStrId2());
        }
    }
    DRAVIK_TRACE("fac::getLcScNames")
}

void fac::getLcScResNames(std::set<std::string>& lcNames, std::set<std::string>& scNames,
                          std::set<std::string>& resNames) const {
    try {
        getLcScNames(lcNames, scNames);
        getResNames(resNames);
    }
    DRAVIK_TRACE("fac::getLcScResNames")
}

namespace {
const std::vector<std::string>& resultNamesOf(
    const std::map<std::string, std::vector<std::string>>& lcResNames, const std::string& lcName,
    const char* function) {
    auto it = lcResNames.find(lcName);
    if (it == lcResNames.end()) {
        dravik::out() << "Load Case Name = " << lcName << std::endl;
        DRAVIK_RAISE(function, "load case not found");
    }
    return it->second;
}
} // namespace

int fac::getNbrResults(const std::string& lcName) const {
    try {
        return static_cast<int>(
            resultNamesOf(lcResNames, lcName, "int fac::getNbrResults(const string &lcName) const")
                .size());
    }
    DRAVIK_TRACE("fac::getNbrResults(const string &lcName)")
}

void fac::getResNames(const std::string& lcName, std::set<std::string>& resNames) const {
    try {
        const auto& names = resultNamesOf(
            lcResNames, lcName,
            "void fac::getResNames(const string &lcName,set<string> &resNames) const");
        resNames.clear();
        resNames.insert(names.begin(), names.end());
    }
    DRAVIK_TRACE("fac::getResNames(const string &lcName,set<string> &resNames)")
}

void fac::getResIds(const std::string& lcName, std::set<int>& resIds) const {
    try {
        const auto& names = resultNamesOf(
            lcResNames, lcName, "void fac::getResIds(const string &lcName,set<int> &resIds) const");
        resIds.clear();
        for (const auto& n : names) resIds.insert(common::dataBase::resTypes::getId(n));
    }
    DRAVIK_TRACE("fac::getResIds(set<int> &resIds)")
}

void fac::getScNames(const std::string& lcName, std::set<std::string>& scNames) const {
    try {
        scNames.clear();
        auto it = lcScNames.find(lcName);
        if (it != lcScNames.end()) scNames.insert(it->second.begin(), it->second.end());
    }
    DRAVIK_TRACE("fac::getScNames")
}

void fac::getLcInfos(std::vector<lcInfo>& infos) const {
    try {
        infos = lcInfos;
    }
    DRAVIK_TRACE("fac::getLcInfos(vector<lcInfo> &infos) const")
}

const std::vector<lcInfo>& fac::getLcInfos() {
    try {
        if (lcInfos.empty()) DRAVIK_RAISE("fac::getLcInfos", "Sorry! no information...");
        return lcInfos;
    }
    DRAVIK_TRACE("fac::getLcInfos")
}

} // namespace samcef
} // namespace dravik

// ---------------------------------------------------------------------------
// Extraction on demand.

namespace dravik {
namespace samcef {

namespace {
// The location words of the selections, in the order of their codes.
int locationCode(const std::string& word) {
    static const char* const words[6] = {"Elements", "ElemCenters", "ElemCorners",
                                         "Nodes",    "NodesOnly",   "ElemNodes"};
    for (int i = 0; i < 6; ++i)
        if (word == words[i]) return fac::accessor::ELEMENTS + i;
    return 0;
}

// Whether a result code holds values where a location word looks: at the
// element nodes, at the element centres or at the nodes.
bool locationTakesCode(int word, int code) {
    const int position = desFacCode::positionOf(code);
    switch (word) {
    case fac::accessor::ELEMENTS: return position != 0;
    case fac::accessor::ELEM_CENTERS: return position == desFacCode::atCentres;
    case fac::accessor::ELEM_CORNERS: return position == desFacCode::atNodes;
    case fac::accessor::NODES: return position != desFacCode::atCentres;
    case fac::accessor::NODES_ONLY: return position == 0;
    case fac::accessor::ELEM_NODES: return position == desFacCode::atNodes;
    default: return true;
    }
}

// The entity selection of an extraction: the sets the accessor filters with.
struct extractionScope {
    int algorithm = fac::accessor::NO_SELECTION;
    int word = 0;
    const group::idSet* elems = nullptr;
    const group::idSet* nodes = nullptr;
    const std::set<int>* layers = nullptr;
    const std::set<char>* subLayers = nullptr;
    // The ids of the keys of a key list or result.
    group::idSet elemIds, nodeIds;
    std::set<int> layerIds;
    std::set<char> subLayerIds;

    // Whether the layer and sub-layer of an item may give an entry: the
    // layers of the keys of a key list or result exactly; a script's lists
    // as every attachment takes them, an item of the undefined layer (its
    // entries carry their own) always.
    bool takesLayers(const fac::item& it) const {
        if (algorithm == fac::accessor::KEY_LIST || algorithm == fac::accessor::RESULT_KEYS)
            return it.checkLayerId(*layers) && it.checkSubLayerId(*subLayers);
        const char sub = static_cast<char>(static_cast<signed char>(it.subLayerId));
        return (it.layerId == result::key::layerType::UNDEF ||
                common::layerListAdmits(*layers, it.layerId)) &&
               common::subLayerListAdmits(*subLayers, sub);
    }
};

void setScope(extractionScope& scope, const std::string& method, const group* grp,
              const resKeyList* keyList, const result* res, const std::set<int>& iLayerList,
              const std::set<char>& cSubLayerList, const std::string& location) {
    scope.layers = &iLayerList;
    scope.subLayers = &cSubLayerList;
    auto collect = [&](const result::key& k) {
        scope.elemIds.insert(k.getElemId());
        scope.nodeIds.insert(k.getNodeId());
        scope.layerIds.insert(k.getLayerId());
        scope.subLayerIds.insert(k.getSubLayerId());
    };
    if (grp) {
        scope.word = locationCode(method);
        if (!scope.word)
            DRAVIK_RAISE("fac::::getAttachmentResults",
                         "invalid algorithm for result extraction on groups");
        scope.algorithm = fac::accessor::ON_GROUP + scope.word;
        scope.elems = &grp->getElements();
        scope.nodes = &grp->getNodes();
    } else if (keyList || res) {
        if (keyList)
            for (const auto& k : keyList->getData()) collect(k);
        else
            for (const auto& e : res->getData()) collect(e.first);
        scope.algorithm = keyList ? fac::accessor::KEY_LIST : fac::accessor::RESULT_KEYS;
        scope.elems = &scope.elemIds;
        scope.nodes = &scope.nodeIds;
        scope.layers = &scope.layerIds;
        scope.subLayers = &scope.subLayerIds;
    } else if (!location.empty()) {
        scope.word = locationCode(location);
        if (!scope.word)
            DRAVIK_RAISE("fac::::getAttachmentResults",
                         "invalid algorithm for result extraction on groups");
        scope.algorithm = fac::accessor::AT_LOCATION + scope.word;
    }
}
} // namespace

void fac::getAttachmentResults(const common::dataBase* db, const std::string& lcName,
                               const std::set<std::string>& scNames,
                               const std::set<std::string>& resNames, const std::string& method,
                               const group* grp, const resKeyList* keyList, const result* res,
                               const std::set<int>& iLayerList,
                               const std::set<char>& cSubLayerList, const std::string& location,
                               std::map<common::dataBase::key, result*>& extracted) {
    const char* function = "fac::getAttachmentResults";
    try {
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(972, function, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :\n";
            dravik::out() << "   lcName = " << lcName << "\n";
            common::writeExtractionRequest(scNames, resNames, method, grp, keyList, res,
                                            iLayerList, cSubLayerList);
            dravik::out() << "   location = " << location << std::endl;
        }
        std::set<std::string> lcSc, selectedSc;
        getScNames(lcName, lcSc);
        for (const auto& s : scNames)
            if (lcSc.count(s)) selectedSc.insert(s);
        if (selectedSc.empty()) {
            dravik::out() << "lcName = " << lcName << std::endl;
            DRAVIK_RAISE(function, "invalid combination of load case and subCases selection");
        }
        extractionScope scope;
        setScope(scope, method, grp, keyList, res, iLayerList, cSubLayerList, location);
        readContext context;
        facStream.setTrace(context.trace);
        accessor acc;
        accessor::requestData& r = acc.request;
        r.db = dynamic_cast<const dataBase*>(db);
        r.facPtr = this;
        r.context = &context;
        r.lcName = lcName;
        r.scNames = &selectedSc;
        r.resNames = &resNames;
        r.location = method;
        r.grp = grp;
        r.elemIdSet = scope.elems;
        r.nodeIdSet = scope.nodes;
        r.layerIdSet = scope.layers;
        r.subLayerIdSet = scope.subLayers;
        r.keyList = keyList;
        r.keyResult = res;
        r.algorithm = scope.algorithm;
        r.results = &extracted;
        std::vector<dispatchJob> jobs;
        for (const item& it : items) {
            if (!it.checkLcName(lcName) || !common::dataBase::filtersCheckResult_Lc(lcName)) continue;
            if (!selectedSc.count(it.scName) || !common::dataBase::filtersCheckResult_Sc(it.scName))
                continue;
            if (!context.isEnabled(it.resCode)) continue;
            bool anyResult = false;
            for (const auto& n : resNames) anyResult = anyResult || it.resNames.count(n) > 0;
            if (!anyResult) continue;
            if (!scope.takesLayers(it) || !common::dataBase::checkLayerIdIsEnabled(it.layerId))
                continue;
            const char sub = static_cast<char>(static_cast<signed char>(it.subLayerId));
            if (!common::dataBase::checkSubLayerIdIsEnabled(sub)) continue;
            if (scope.word && !locationTakesCode(scope.word, it.resCode)) continue;
            jobs.push_back(dispatchJob{&it, it.resA && resNames.count(it.keyA.getResId()) > 0,
                                       it.resB && resNames.count(it.keyB.getResId()) > 0});
        }
        try {
            dispatchAll(acc, jobs);
        } catch (...) {
            // The messages of a failed read do not name the file.
            if (facStream.bad()) dravik::out() << "   facName = " << facName << std::endl;
            throw;
        }
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(1191, function, "Just after reading the attachment results");
        if (debug::testVerbosityLevel(2)) writeResultMap(extracted);
    }
    DRAVIK_TRACE("fac::getAttachmentResults")
}

// The room of every target is counted first, for all the jobs that fill it,
// and given when the target is first reached: a result filled by several
// items grows once. The targets are entered item by item, as each item is
// read, so that a failed read leaves in the map only what the items before
// it entered.
void fac::dispatchAll(accessor& acc, const std::vector<dispatchJob>& jobs) {
    std::map<common::dataBase::key, std::int64_t> room;
    if (acc.request.algorithm == accessor::NO_SELECTION ||
        acc.request.algorithm > accessor::AT_LOCATION)
        for (const dispatchJob& job : jobs) {
            const std::int64_t n = expectedEntries(*job.it);
            if (n <= 0) continue;
            if (job.wantA && job.it->resA) room[job.it->keyA] += n;
            if (job.wantB && job.it->resB) room[job.it->keyB] += n;
        }
    auto giveRoom = [&room](const common::dataBase::key& k, result* r) {
        auto it = room.find(k);
        if (it == room.end()) return;
        r->reserve(static_cast<std::size_t>(r->getData().size() + it->second));
        room.erase(it);
    };
    common::dataBase::key keyA, keyB;
    for (const dispatchJob& job : jobs) {
        acc.request.itemPtr = job.it;
        result* A = nullptr;
        result* B = nullptr;
        if (job.wantA) acc.getAResult(keyA, A);
        if (A) giveRoom(keyA, A);
        if (job.wantB) acc.getBResult(keyB, B);
        if (B) giveRoom(keyB, B);
        dispatch(acc, A, B);
    }
}

// The entries that an item stores without an entity selection: one per
// value set of its code, six for a beam entry of point values. The count
// that the DES file announces is trusted only as far as the FAC file holds
// that many words from the item's first record on.
std::int64_t fac::expectedEntries(const item& it) {
    const int perKey = getNbrValuesPerKey(it.resCode);
    if (it.recordPositions.empty() || perKey <= 0) return 0;
    const desFacCode::row* family = desFacCode::ofCode(it.resCode);
    const bool beamPoints = family && family->how == desFacCode::decode::beamPoints;
    const std::int64_t held =
        (facStream.getFileSize() - static_cast<std::int64_t>(it.recordPositions[0])) / 4;
    const std::int64_t words = std::min<std::int64_t>(it.nbrValues, held);
    return words / perKey * (beamPoints ? 6 : 1);
}

void fac::getAttachmentResults(const common::dataBase* db, const std::set<std::string>& lcNames,
                               const std::set<std::string>& scNames,
                               const std::set<std::string>& resNames, const std::string& location,
                               std::map<common::dataBase::key, result*>& extracted) {
    try {
        const std::set<int> noLayers;
        const std::set<char> noSubLayers;
        for (const auto& lc : lcNames)
            getAttachmentResults(db, lc, scNames, resNames, "", nullptr, nullptr, nullptr, noLayers,
                                 noSubLayers, location, extracted);
    }
    DRAVIK_TRACE("fac::getAttachmentResults")
}

} // namespace samcef
} // namespace dravik
