#include <climits>
#include <cstdint>
#include <iomanip>
#include <iostream>

#include "COMMON/group/group.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/dataBase/extractionRequest.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

// ---------------------------------------------------------------------------
// The record.

fac::fac() : samcefDb(nullptr), table302Item(-1) {}

fac::fac(dataBase& db, const std::string& des, const std::string& facFile)
    : samcefDb(&db), desName(des), facName(facFile), table302Item(-1) {}

// Only the identity of the pair is copied: a copy is scanned again before
// it answers anything.
fac::fac(const fac& other)
    : common::attachStorage(other), samcefDb(other.samcefDb), desName(other.desName),
      facName(other.facName), table302Item(-1) {}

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
    } catch (...) {
    }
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

void fac::attachToDb(dataBase& db, std::string des, std::string facFile,
                     const std::vector<int>& lcIds, const std::vector<std::string>& lcNames) {
    const char* function = "fac::attachToDb";
    try {
        desFacStream desStream;
        if (lcIds.size() != lcNames.size()) {
            std::cout << "lcIds.size() = " << lcIds.size() << "\n";
            std::cout << "lcNames.size() = " << lcNames.size() << std::endl;
            DRAVIK_RAISE(function, "incompatible sizes");
        }
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(236, function, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            std::cout << "Examining the method arguments :\n";
            std::cout << "   desName = " << des << "\n";
            std::cout << "   facName = " << facFile << "\n";
            std::cout << "   Load cases : \n";
            for (std::size_t i = 0; i < lcIds.size(); ++i)
                std::cout << "      " << lcIds[i] << " --> \"" << lcNames[i] << "\"\n";
            std::cout.flush();
        }
        std::cout << "Attaching \"" << facFile << "\"...";
        samcefDb = &db;
        desName = des;
        facName = facFile;
        // A pair attached again under the same name gets the content of its
        // new files only: positions filed by an earlier scan would name items
        // that no longer exist.
        common::attachStorage::eraseAllBuffers4Attach(this);
        emptyContent();
        if (getFlag(2u)) std::cout << "\nBefore opening Des/Fac files." << std::endl;
        desStream.open(desName, true, false);
        facStream.open(facName, false, false);

        std::map<int, float> stepValues;
        std::map<int, std::string> stepScNames;
        std::set<lcInfo> infos;
        common::dataBase::key keyA, keyB;
        item current;
        int resCode = -1;
        std::vector<int> first, titleLine;
        while (!desStream.eof()) {
            // A table without values leaves no head to go on with: the scan
            // would never reach the end of the file.
            if (desStream.getCurHead().isUnset()) {
                const fac::head& h = desStream.getCurHead();
                std::cout << "Head = " << std::setw(6) << h.type1 << std::setw(6) << h.type2
                          << std::setw(6) << h.size1 << std::setw(6) << h.size2 << std::setw(6)
                          << h.nextBlock << std::endl;
                DRAVIK_RAISE(function, "unexpected header");
            }
            desStream.readNextValues(first, titleLine, false);
            if (getFlag(2u)) {
                std::cout << "titleLine has been read from desStream (size=" << titleLine.size()
                          << ") :\n";
                for (int w : titleLine) std::cout << std::setw(10) << w;
                std::cout << std::endl;
            }
            try {
                const std::size_t n = titleLine.size();
                if (n < 3) DRAVIK_RAISE(function, "invalid title line");
                if (titleLine[2] <= 0) {
                    resCode = titleLine[1];
                    desStream.readNextTables(true, -1);
                    int key = 0;
                    const char* solution = nullptr;
                    const char* message = nullptr;
                    switch (resCode) {
                    case 26: key = 8; solution = "mecano"; message = "invalid data for time"; break;
                    case 27: key = 6; solution = "modal"; message = "invalid data for time"; break;
                    case 29: key = 4; message = "invalid data for energy"; break;
                    case 34: key = 7; solution = "buckling"; message = "invalid data for energy"; break;
                    default: break;
                    }
                    if (message) {
                        int step = -1;
                        for (std::size_t t = 6; t + 3 <= n; t += 3) {
                            if (titleLine[t + 1] == key) {
                                step = titleLine[t + 2];
                                break;
                            }
                        }
                        const std::vector<float>& reals = desStream.getFTable();
                        if (reals.size() != 1) DRAVIK_RAISE(function, message);
                        if (solution) {
                            const float v = reals[0];
                            stepValues.insert(std::make_pair(step, v));
                            stepScNames.insert(std::make_pair(
                                step, common::dataBase::buildResScName(solution, step, -1, v, -1.0f)));
                        }
                    }
                } else {
                    current = item();
                    current.parentFac = this;
                    const int P = static_cast<int>(items.size());
                    current.titleLine = titleLine;
                    current.facPosition = facStream.tellg();
                    facStream.skipNextTables(current.recordPositions, current.iBlockRecords,
                                             current.iBlockSizes, current.iBlockHeads);
                    bool isResult = false, skipped = false;
                    int lcId = -1, scId = -1, layerId = -999, nbrValues = -1, index300 = -1,
                        index1 = -1, index40 = -1;
                    char subLayerId = 0;
                    desFacStream::scanTitleLine(titleLine, lcIds, lcNames, nullptr, stepValues,
                                                isResult, skipped, resCode, lcId, scId, true, keyA,
                                                current.resA, keyB, current.resB, layerId,
                                                subLayerId, nbrValues, index300, index1, index40);
                    bool resultBlock = false;
                    if (n >= 8 && titleLine[0] == 2 && titleLine[7] == 300) {
                        table300Items.insert(std::make_pair(titleLine[1], P));
                    } else if (n >= 8 && titleLine[0] == 2 && titleLine[7] == 100) {
                        table100Items.insert(std::make_pair(titleLine[1], P));
                    } else if (n >= 9 && titleLine[0] == 1 && titleLine[7] == 40) {
                        const int i40 = titleLine[8];
                        table40Items.insert(std::make_pair(i40, P));
                        int i300 = 0;
                        for (std::size_t t = 9; t + 3 <= n; t += 3) {
                            if (titleLine[t] == 2) {
                                i300 = titleLine[t + 1];
                                break;
                            }
                        }
                        table40To300.insert(std::make_pair(i40, i300));
                    } else if (n >= 5 && titleLine[0] == 1) {
                        switch (titleLine[1]) {
                        case 100: table100Items.insert(std::make_pair(0, P)); break;
                        case 200: table200Items.insert(std::make_pair(lcId, P)); break;
                        case 202: table202Items.insert(std::make_pair(lcId, P)); break;
                        case 300: table300Items.insert(std::make_pair(0, P)); break;
                        case 302: table302Item = P; break;
                        case 398:
                            if (table300Items.empty() || table302Item == -1)
                                DRAVIK_RAISE(function,
                                             "not enough data for the definition of elements");
                            break;
                        default: resultBlock = true; break;
                        }
                    }
                    if (resultBlock) {
                        current.keyA = keyA;
                        if (!keyA.getCaseId().empty()) current.lcName = keyA.getCaseId();
                        if (!keyA.getSubCaseId().empty() && !keyA.getCaseId().empty())
                            current.scName = keyA.getSubCaseId();
                        if (!keyA.getResId().empty()) current.resNames.insert(keyA.getResId());
                        current.keyB = keyB;
                        if (!keyB.getCaseId().empty() && keyB.getCaseId() != keyA.getCaseId())
                            current.lcName = keyB.getCaseId();
                        if (!keyB.getSubCaseId().empty() &&
                            keyB.getSubCaseId() != keyA.getSubCaseId() && !keyB.getCaseId().empty())
                            current.scName = keyB.getSubCaseId();
                        if (!keyB.getResId().empty() && keyB.getResId() != keyA.getResId())
                            current.resNames.insert(keyB.getResId());
                        current.isResult = isResult;
                        current.layerId = layerId;
                        current.subLayerId = static_cast<signed char>(subLayerId);
                        current.index300 = index300;
                        current.index100 = index1;
                        current.index40 = index40;
                        current.resCode = resCode;
                        current.lcId = lcId;
                        current.scId = scId;
                        layerIndex[layerId].push_back(P);
                        subLayerIndex[current.subLayerId].push_back(P);
                    }
                    current.nbrValues = nbrValues;
                    items.push_back(std::move(current));
                }
            } catch (...) {
                std::cout << "Error has occured in fac::attach.\n";
                std::cout << "   Last value of resCode is " << resCode << std::endl;
                DRAVIK_RAISE(function, "rethrowing");
            }
        }
        desStream.close(false);
        if (table302Item != -1) readItemBlock(table302Item, table302Words);

        for (std::size_t p = 0; p < items.size(); ++p) {
            item& it = items[p];
            if (!it.isResult) continue;
            const int P = static_cast<int>(p);
            auto found = stepScNames.find(it.scId);
            if (found != stepScNames.end()) {
                const std::string& N = found->second;
                const float v = stepValues[it.scId];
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
            const std::string& lc = it.keyA.getCaseId();
            const std::string& sc = it.keyA.getSubCaseId();
            const std::string& res = it.keyA.getResId();
            if (!lc.empty()) lcIndex[lc].push_back(P);
            if (!sc.empty()) {
                scIndex[sc].push_back(P);
                if (!lc.empty()) lcScNames[lc].push_back(sc);
            }
            if (!res.empty()) {
                resIndex[res].push_back(P);
                lcResNames[lc].push_back(res);
            }
            const std::string& lcB = it.keyB.getCaseId();
            const std::string& scB = it.keyB.getSubCaseId();
            const std::string& resB = it.keyB.getResId();
            if (!lcB.empty() && lcB != lc) lcIndex[lcB].push_back(P);
            if (!scB.empty() && scB != sc) {
                scIndex[scB].push_back(P);
                if (!lcB.empty()) lcScNames[lcB].push_back(scB);
            }
            if (!resB.empty() && resB != res) {
                resIndex[resB].push_back(P);
                lcResNames[lcB].push_back(resB);
            }
        }
        lcInfos.assign(infos.begin(), infos.end());
        std::cout << " finished." << std::endl;
        if (debug::testVerbosityLevel(1)) DRAVIK_DEBUG_MESSAGE(648, function, "After scanning the blocks");
        if (debug::testVerbosityLevel(2)) {
            std::set<std::string> names;
            getLcNames(names);
            std::cout << "Name of load cases accessible in FAC : \n";
            for (const auto& s : names) std::cout << "   Load case name : " << s << "\n";
            getScNames(names);
            std::cout << "Name of sub-cases accessible in FAC : \n";
            for (const auto& s : names) std::cout << "   Sub-case name : " << s << "\n";
            getResNames(names);
            std::cout << "Name of Results accessible in FAC : \n";
            for (const auto& s : names) std::cout << "   RESULT : " << s << "\n";
            std::cout.flush();
        }
    }
    DRAVIK_TRACE("fac::attachToDb")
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
        values.assign(static_cast<std::size_t>(c), 0);
        facStream.seekg(it.recordPositions[0]);
        int done = 0;
        for (std::size_t r = 0; r < it.recordPositions.size(); ++r)
            done += facStream.readNextRecordBut5(values.data() + done, c - done);
        if (done != c) DRAVIK_RAISE(function, "invalid size of the read Record.");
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
        std::cout << "Load Case Name = " << lcName << std::endl;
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
int locationCode(const std::string& word) {
    static const char* const words[6] = {"Elements", "ElemCenters", "ElemCorners",
                                         "Nodes",    "NodesOnly",   "ElemNodes"};
    for (int i = 0; i < 6; ++i)
        if (word == words[i]) return i + 1;
    return 0;
}

bool locationTakesCode(int word, int code) {
    const int q = (code % 10000) / 1000;
    switch (word) {
    case 1: return q != 0;
    case 2: return q == 3;
    case 3: return q == 1;
    case 4: return q != 3;
    case 5: return q == 0;
    case 6: return q == 1;
    default: return true;
    }
}
} // namespace

void fac::getAttachmentResults(const common::dataBase* db, const std::string& lcName,
                               const std::set<std::string>& scNames,
                               const std::set<std::string>& resNames, const std::string& method,
                               const group* grp, const resKeyList* keyList, const result* res,
                               const std::set<int>& iLayerList,
                               const std::set<char>& cSubLayerList, const std::string& location,
                               std::map<common::dataBase::key, result*>& results) {
    const char* function = "fac::getAttachmentResults";
    try {
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(972, function, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            std::cout << "Examining the method arguments :\n";
            std::cout << "   lcName = " << lcName << "\n";
            common::writeExtractionRequest(scNames, resNames, method, grp, keyList, res,
                                            iLayerList, cSubLayerList);
            std::cout << "   location = " << location << std::endl;
        }
        std::set<std::string> lcSc, selectedSc;
        getScNames(lcName, lcSc);
        for (const auto& s : scNames)
            if (lcSc.count(s)) selectedSc.insert(s);
        if (selectedSc.empty()) {
            std::cout << "lcName = " << lcName << std::endl;
            DRAVIK_RAISE(function, "invalid combination of load case and subCases selection");
        }
        group::idSet elemIds, nodeIds;
        std::set<int> layerIds;
        std::set<char> subLayerIds;
        const group::idSet* eSet = nullptr;
        const group::idSet* nSet = nullptr;
        const std::set<int>* lSet = &iLayerList;
        const std::set<char>* sSet = &cSubLayerList;
        int algorithm = 0;
        int word = 0;
        auto collect = [&](const result::key& k) {
            elemIds.insert(k.getElemId());
            nodeIds.insert(k.getNodeId());
            layerIds.insert(k.getLayerId());
            subLayerIds.insert(k.getSubLayerId());
        };
        if (grp) {
            word = locationCode(method);
            if (!word)
                DRAVIK_RAISE("fac::::getAttachmentResults",
                             "invalid algorithm for result extraction on groups");
            algorithm = 30 + word;
            eSet = &grp->getElements();
            nSet = &grp->getNodes();
        } else if (keyList || res) {
            if (keyList)
                for (const auto& k : keyList->getData()) collect(k);
            else
                for (const auto& e : res->getData()) collect(e.first);
            algorithm = keyList ? 11 : 21;
            eSet = &elemIds;
            nSet = &nodeIds;
            lSet = &layerIds;
            sSet = &subLayerIds;
        } else if (!location.empty()) {
            word = locationCode(location);
            if (!word)
                DRAVIK_RAISE("fac::::getAttachmentResults",
                             "invalid algorithm for result extraction on groups");
            algorithm = 130 + word;
        }
        const dataBase* sdb = dynamic_cast<const dataBase*>(db);
        accessor acc;
        common::dataBase::key keyA, keyB;
        std::set<std::string> selectedRes;
        for (const item& it : items) {
            if (!it.checkLcName(lcName) || !common::dataBase::filtersCheckResult_Lc(lcName)) continue;
            if (!selectedSc.count(it.scName) || !common::dataBase::filtersCheckResult_Sc(it.scName))
                continue;
            if (!samcefRes::isEnabled(it.resCode)) continue;
            selectedRes.clear();
            for (const auto& r : resNames)
                if (it.resNames.count(r)) selectedRes.insert(r);
            if (selectedRes.empty()) continue;
            if (!it.checkLayerId(*lSet) || !common::dataBase::checkLayerIdIsEnabled(it.layerId))
                continue;
            const char sub = static_cast<char>(static_cast<signed char>(it.subLayerId));
            if (!it.checkSubLayerId(*sSet) || !common::dataBase::checkSubLayerIdIsEnabled(sub))
                continue;
            if (word && !locationTakesCode(word, it.resCode)) continue;

            acc.clear();
            acc.db = sdb;
            acc.facPtr = this;
            acc.itemPtr = &it;
            acc.lcName = lcName;
            acc.scNames = &selectedSc;
            acc.resNames = &selectedRes;
            acc.location = method;
            acc.grp = grp;
            acc.elemIdSet = eSet;
            acc.nodeIdSet = nSet;
            acc.layerIdSet = lSet;
            acc.subLayerIdSet = sSet;
            acc.keyList = keyList;
            acc.keyResult = res;
            acc.algorithm = algorithm;
            acc.results = &results;
            result* A = nullptr;
            result* B = nullptr;
            if (it.resA && resNames.count(it.keyA.getResId())) acc.getAResult(keyA, A);
            if (it.resB && resNames.count(it.keyB.getResId())) acc.getBResult(keyB, B);
            dispatch(acc, A, B);
        }
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(1191, function, "Just after reading the attachment results");
        if (debug::testVerbosityLevel(2)) writeResultMap(results);
    }
    DRAVIK_TRACE("fac::getAttachmentResults")
}

void fac::getAttachmentResults(const common::dataBase* db, const std::set<std::string>& lcNames,
                               const std::set<std::string>& scNames,
                               const std::set<std::string>& resNames, const std::string& location,
                               std::map<common::dataBase::key, result*>& results) {
    try {
        const std::set<int> noLayers;
        const std::set<char> noSubLayers;
        for (const auto& lc : lcNames)
            getAttachmentResults(db, lc, scNames, resNames, "", nullptr, nullptr, nullptr, noLayers,
                                 noSubLayers, location, results);
    }
    DRAVIK_TRACE("fac::getAttachmentResults")
}

} // namespace samcef
} // namespace dravik
