// Attaching an XDB file, the queries of an attachment and the extraction of
// its results on demand.

#include "NASTRAN/xdb/attachment.hpp"

#include <iostream>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/dataBase/extractionRequest.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/progressLine.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/xdb/accessor.hpp"
#include "NASTRAN/xdb/dispatch.hpp"
#include "NASTRAN/xdb/records.hpp"

namespace dravik {
namespace nastran {

namespace {

// The extraction methods of a group: selection mode, and whether the method
// selects elements, nodes.
struct methodInfo {
    // Compared exactly, case included, with the method text of the request; selectEntities raises
    // when no entry matches.
    const char* name;
    // Becomes the mode of the entity selection and from there the methodId of the accessor, so it
    // must be one of its selectionMode values.
    int id;
    // The two flags decide in planReading by which ids a table is searched. A method may set both:
    // ElemNodes searches element tables by element and grid point force tables by node.
    bool elements;
    bool nodes;
};
typedef xdb::accessor cursor;
const methodInfo methods[6] = {{"Elements", cursor::groupElements, true, false},
                               {"ElemCenters", cursor::groupElemCenters, true, false},
                               {"ElemCorners", cursor::groupElemCorners, true, false},
                               {"Nodes", cursor::groupNodes, false, true},
                               {"NodesOnly", cursor::groupNodesOnly, false, true},
                               {"ElemNodes", cursor::groupElemNodes, true, true}};

} // namespace

// ---------------------------------------------------------------------------
// Attaching

void xdbAttachment::attachToDbAndOpen(dataBase& db, const std::string& xdbName, int swap) {
    // The attachment goes through three stages: the reader opens the file, the load cases are
    // read, then each dictionary entry that gives results becomes one item of the reader, entered
    // by its position in the indexes by load case and by result. The extraction later works from
    // these items alone, without going back to the dictionary.
    const char* const fn = "xdb::attachToDbAndOpen";
    try {
        if (debug::testVerbosityLevel(1)) DRAVIK_DEBUG_MESSAGE(__LINE__, fn, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :" << std::endl;
            dravik::out() << "   xdbName = " << xdbName << std::endl;
            dravik::out() << "   swap = " << swap << std::endl;
        }
        startProgressLine("Attaching ", xdbName);
        // Stays false until the last table is scanned, so an attach that throws anywhere below
        // leaves an attachment whose extraction is refused, whatever the reader already holds.
        attached = false;
        // The file read before closes silently: the line reports the attach.
        reader.closeSilently();
        // Empties the items and indexes of the file before. The positions entered below count from
        // the start of the items, so old entries left in the indexes would designate tables of the
        // new file.
        reader.clear();
        lcInfos.clear();
        (void)db;
        // The name stays with the reader when the forcing value or the
        // opening fails.
        reader.xdbFileName = xdbName;
        // The forcing value is given before the file is opened, so that it is already in place for
        // the first words read.
        reader.setForceSwapEndiannes(swap);
        reader.open(xdbName, false);
        reader.fillXdbLcInfos();
        lcInfos = reader.getXdbLcInfos();
        // The load-case reader has entered every load case of the file, also
        // one without result table, in the reader's indexes.
        std::vector<xdb::item>& items = reader.items;
        // These are references to the reader's own indexes: the loop below adds to what the
        // load-case reader has entered and must not clear them.
        std::map<std::string, std::vector<int>>& lcItems = reader.lcItems;
        std::map<std::string, std::vector<int>>& resItems = reader.resItems;
        std::map<std::string, std::vector<std::string>>& lcResNames = reader.lcResNames;
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(__LINE__, fn, "After reding load case information");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Load case information in XDB : " << std::endl;
            for (const lcInfo& info : lcInfos) info.write(dravik::out());
        }

        // Two lookups tie a table to load cases: sub-case id to load-case name, and load-case name
        // to the names of the load cases derived from it.
        const std::map<int, std::string>& lcNamesOfScIds = reader.getSubCaseTitles2();
        const std::map<std::string, std::set<std::string>>& derived = reader.getDerivedLcNames();
        const std::set<std::string> noNames;
        std::set<std::string> resNames;
        // Grid point force rows are reached through the index table of the
        // same occurrence: rows without it cannot be read, and are skipped
        // rather than failing the whole file.
        std::vector<int> loneRows;
        // One item serves the whole loop. It is cleared for each table that gives an item, since
        // the names inserted into its lcName would otherwise pile up from table to table.
        xdb::item it;
        for (const auto& entry : reader.getDictEntryPositions()) {
            const xdb::dictEntryKey& key = entry.first;
            const std::string& name = key.getName();
            resNames.clear();
            xdbDispatch::tableResultNames(name, resNames);
            // GPFP gives no item of its own: it enters as table A of the item made for its GPFV. A
            // GPFP without a matching GPFV is therefore passed over without a message.
            if (resNames.empty() || name == "GPFP") continue;
            if (name == "GPFV") {
                // The partner is looked up under the same key with only the name changed, so the
                // other parts of the key must agree too.
                xdb::dictEntryKey index = key;
                index.setName("GPFP");
                if (reader.getDictEntryPositions().count(index) == 0) {
                    loneRows.push_back(key.getIndex());
                    continue;
                }
            }
            // The position this item will take once addItem appends it at the end of the loop
            // body. Nothing may leave the body or append another item in between, or the indexes
            // would designate the wrong table: with 7 items held, the indexes receive 7 and
            // addItem then fills items[7].
            const int index = static_cast<int>(items.size());
            it.clear();
            if (name == "GPFV") {
                // The index table goes to side A and the rows to side B. The extraction routes,
                // plans and positions by side A, and binds its second accessor only when side B
                // names a known table.
                it.dekB = key;
                it.dekA = key;
                it.dekA.setName("GPFP");
                reader.fillHead(it.dekA, it.headA);
                reader.fillMap(it.dekA, it.mapA);
                reader.fillHead(it.dekB, it.headB);
                reader.fillMap(it.dekB, it.mapB);
            } else {
                it.dekA = key;
                reader.fillHead(it.dekA, it.headA);
                reader.fillMap(it.dekA, it.mapA);
            }
            // For a grid point force item this is the sub-case of the index table, as headA then
            // belongs to GPFP. The checked access throws on an entry too short to hold the word,
            // which ends the attach.
            const int scId = it.headA.at(xdbRecord::dictEntry::subCase);
            // A sub-case id without a title does not fail the attach; the table is then entered
            // under the fallback name.
            const auto lcIt = lcNamesOfScIds.find(scId);
            const std::string lcName = lcIt == lcNamesOfScIds.end() ? "" : lcIt->second;
            // A table of a numbered sub-case belongs to the one load case of that sub-case. A
            // table of sub-case 0 is entered instead under each load case derived from the name
            // found; with two derived names, the same position goes into two lists and both names
            // into the item.
            if (scId != 0) {
                lcItems[lcName].push_back(index);
                it.lcName.insert(lcName);
            } else {
                const auto d = derived.find(lcName);
                for (const std::string& dn : d == derived.end() ? noNames : d->second) {
                    lcItems[dn].push_back(index);
                    it.lcName.insert(dn);
                }
            }
            it.resName = resNames;
            // One entry is added per table and result, without a test for repeats: two tables of a
            // load case that both give a result leave its name twice in this list.
            std::vector<std::string>& names = lcResNames[lcName];
            for (const std::string& r : resNames) {
                resItems[r].push_back(index);
                names.push_back(r);
            }
            reader.addItem(it);
        }
        // Set only here, after the whole dictionary has been scanned, as this flag is what lets
        // getAttachmentResults read.
        attached = true;
        finishProgressLine();
        // The skipped tables are reported after the progress line is finished, so that their
        // messages do not break into it.
        for (int i : loneRows)
            dravik::out() << "   Table \"GPFV\" of index " << i
                      << " skipped: the file holds no table \"GPFP\" of that index." << std::endl;
        if (debug::testVerbosityLevel(1)) DRAVIK_DEBUG_MESSAGE(__LINE__, fn, "After scanning the blocks");
        if (debug::testVerbosityLevel(2)) {
            std::set<std::string> names;
            getLcNames(names);
            dravik::out() << "Name of load cases accessible in XDB : " << std::endl;
            for (const std::string& n : names) dravik::out() << "   Load case name : " << n << std::endl;
            getScNames(names);
            dravik::out() << "Name of sub-cases accessible in XDB : " << std::endl;
            for (const std::string& n : names) dravik::out() << "   Sub-case name : " << n << std::endl;
            getResNames(names);
            dravik::out() << "Name of Results accessible in XDB : " << std::endl;
            for (const std::string& n : names) dravik::out() << "   RESULT : " << n << std::endl;
            dravik::out() << std::flush;
        }
        if (debug::testVerbosityLevel(1)) DRAVIK_DEBUG_MESSAGE(__LINE__, fn, "At the end of the method");
    }
    DRAVIK_TRACE("xdb::attachToDbAndOpen")
}

// The reader's items belong to the attachment, which reports on them.
void xdb::addItem(const item& it) {
    // Appending keeps the positions already entered in lcItems and resItems valid. Inserting or
    // removing elsewhere would shift them.
    try {
        items.push_back(it);
    }
    DRAVIK_TRACE("xdb::addItem(const item &it)")
}

const xdb::item& xdb::getItem(int pos) const {
    try {
        // A negative position is turned into the item count, which is one past the last item, so
        // at() refuses it like any other position out of range.
        return items.at(static_cast<std::size_t>(pos < 0 ? items.size() : pos));
    }
    DRAVIK_TRACE("xdb::getItem(int pos)")
}

// ---------------------------------------------------------------------------
// Queries

void xdbAttachment::getLcInfos(std::vector<lcInfo>& infos) const {
    try {
        infos = lcInfos;
    }
    DRAVIK_TRACE("xdb::getLcInfos(vector<lcInfo> &infos) const")
}

void xdbAttachment::getLcNames(std::set<std::string>& names) const {
    try {
        // The names are the keys of the load-case index, which includes load cases that have no
        // result table.
        keyNames(reader.lcItems, names);
    }
    DRAVIK_TRACE("void xdb::getLcNames(set<string> &names) const")
}

int xdbAttachment::getNbrSubCases() const {
    try {
        // Counts distinct names over all load cases: a sub-case name used by two load cases counts
        // once.
        std::set<std::string> names;
        getScNames(names);
        return static_cast<int>(names.size());
    }
    DRAVIK_TRACE("int xdb::getNbrSubCases(void) const")
}

void xdbAttachment::getScNames(std::set<std::string>& scNames) const {
    try {
        lcScNamesOf(lcInfos, nullptr, &scNames);
    }
    DRAVIK_TRACE("void xdb::getScNames(set<string> &scNames) const")
}

void xdbAttachment::getScNames(const std::string& lcName, std::set<std::string>& scNames) const {
    try {
        // The set is replaced, not extended, and an unknown load case gives an empty set rather
        // than an error. selectedSubCases relies on both.
        scNames.clear();
        for (const lcInfo& info : lcInfos)
            if (info.getStrId1() == lcName) scNames.insert(info.getStrId2());
    }
    DRAVIK_TRACE("void xdb::getScNames(const string &lcName,set<string> &scNames) const")
}

void xdbAttachment::getLcScNames(std::set<std::string>& lcNames,
                                 std::set<std::string>& scNames) const {
    try {
        lcScNamesOf(lcInfos, &lcNames, &scNames);
    }
    DRAVIK_TRACE("xdb::getLcScNames")
}

void xdbAttachment::getResIds(std::set<int>& resIds) const {
    try {
        resIds.clear();
        // The ids are derived from the names at each call, and names that share an id give one
        // entry.
        for (const auto& e : reader.resItems) resIds.insert(dataBase::resTypes::getId(e.first));
    }
    DRAVIK_TRACE("xdb::getResIds(set<int> &resIds)")
}

void xdbAttachment::getResNames(std::set<std::string>& resNames) const {
    try {
        keyNames(reader.resItems, resNames);
    }
    DRAVIK_TRACE("xdb::getResNames(set<string> &resNames)")
}

namespace {

// Returns the reader's own list without copying it, so the reference holds only until the reader
// is cleared by the next attach. An unknown load case raises under the function text of the
// calling query, after its name is written out.
const std::vector<std::string>& lcResNamesOf(
    const std::map<std::string, std::vector<std::string>>& lcResNames, const std::string& lcName,
    const char* function) {
    const auto it = lcResNames.find(lcName);
    if (it == lcResNames.end()) {
        dravik::out() << "Load Case Name = " << lcName << std::endl;
        DRAVIK_RAISE(function, "load case not found");
    }
    return it->second;
}

} // namespace

// The size of the list, in which a result given by several tables of the load case stands several
// times. The count can thus be larger than the set that getResNames gives for the same load case.
int xdbAttachment::getNbrResults(const std::string& lcName) const {
    try {
        return static_cast<int>(
            lcResNamesOf(reader.lcResNames, lcName, "int xdb::getNbrResults(const string &lcName) const")
                .size());
    }
    DRAVIK_TRACE("xdb::getNbrResults(const string &lcName)")
}

void xdbAttachment::getResIds(const std::string& lcName, std::set<int>& resIds) const {
    try {
        // The lookup comes before the clear, so an unknown load case raises with the caller's set
        // untouched.
        const std::vector<std::string>& names = lcResNamesOf(
            reader.lcResNames, lcName, "void xdb::getResIds(const string &lcName,set<int> &resIds) const");
        resIds.clear();
        for (const std::string& n : names) resIds.insert(dataBase::resTypes::getId(n));
    }
    DRAVIK_TRACE("void xdb::getResIds(const string &lcName,set<int> &resIds) const")
}

void xdbAttachment::getResNames(const std::string& lcName, std::set<std::string>& resNames) const {
    try {
        // As in getResIds, the caller's set is cleared only once the load case is found. Repeated
        // names of the list collapse in the set.
        const std::vector<std::string>& names = lcResNamesOf(
            reader.lcResNames, lcName,
            "void xdb::getResNames(const string &lcName,set<string> &resNames) const");
        resNames.clear();
        resNames.insert(names.begin(), names.end());
    }
    DRAVIK_TRACE("xdb::getResNames(const string &lcName,set<string> &resNames)")
}

void xdbAttachment::getLcScResNames(std::set<std::string>& lcNames, std::set<std::string>& scNames,
                                    std::set<std::string>& resNames) const {
    try {
        getLcScNames(lcNames, scNames);
        getResNames(resNames);
    }
    DRAVIK_TRACE("xdb::getLcScResNames")
}

// ---------------------------------------------------------------------------
// Extraction

namespace {

// The entity selection of an extraction: its mode (xdb::accessor's
// selectionMode), whether a group method selects elements or nodes, and the
// element and node ids of the selection.
struct entitySelection {
    // Stays noSelection when the request gives no group, key list or result; the extraction then
    // reads whole tables.
    int mode = xdb::accessor::noSelection;
    bool ofGroup = false;
    bool byElements = false;
    bool byNodes = false;
    // Filled only for a key list or a result. A group selection leaves them empty and points to
    // the group's sets.
    group::idSet keyElements;
    group::idSet keyNodes;
    // By default the pointers designate this object's own sets. A copy of the object would still
    // point to the sets of the one it was copied from, so it is passed by reference.
    const group::idSet* elements = &keyElements;
    const group::idSet* nodes = &keyNodes;
};

// Reduces the request to one mode and two id sets. The group comes first, then the key list, then
// the result: when several are given, only the first of them counts here. The method text is
// looked at for a group only.
void selectEntities(const std::string& method, const group* grp, const resKeyList* keyList,
                    const result* keys, entitySelection& sel, const char* fn) {
    if (grp != nullptr) {
        const methodInfo* m = nullptr;
        for (const methodInfo& candidate : methods)
            if (method == candidate.name) m = &candidate;
        if (m == nullptr) DRAVIK_RAISE(fn, "invalid algorithm for result extraction on groups");
        sel.mode = m->id;
        sel.ofGroup = true;
        sel.byElements = m->elements;
        sel.byNodes = m->nodes;
        // The sets stay in the group, which must live as long as the selection is used.
        sel.elements = &grp->getElements();
        sel.nodes = &grp->getNodes();
    } else if (keyList != nullptr) {
        sel.mode = xdb::accessor::keyList;
        for (const result::key& k : keyList->getData()) {
            // Ids of 0 or less name no entity and are left out. A key of element 12 and node 0
            // adds 12 to the elements and nothing to the nodes.
            if (k.getElemId() > 0) sel.keyElements.insert(k.getElemId());
            if (k.getNodeId() > 0) sel.keyNodes.insert(k.getNodeId());
        }
    } else if (keys != nullptr) {
        sel.mode = xdb::accessor::resultKeys;
        for (const auto& e : keys->getData()) {
            // The keys of the result serve as the selection; the values stored with them are not
            // looked at.
            if (e.first.getElemId() > 0) sel.keyElements.insert(e.first.getElemId());
            if (e.first.getNodeId() > 0) sel.keyNodes.insert(e.first.getNodeId());
        }
    }
}

// How the cursor reads a table for the selection: every record (algorithm
// 1), or only the records of the selected entities (algorithm 2, their keys
// in entityKeys); false when the selection wants nothing of the table.
bool planReading(const xdb& reader, const entitySelection& sel, int typeId, xdb::accessor& acc,
                 const char* fn) {
    // Three kinds of tables are told apart: grid point forces, tables of an element type, and the
    // others, which are read by node. Grid point forces are tested first so that they do not count
    // as an element table, whatever element code their type gives.
    const bool gpf = typeId == xdb::tableType::GPFP;
    const int elemCode = xdb::tableType::getElType(typeId);
    const bool elementTable = !gpf && elemCode != 0;
    acc.algorithm = 1;
    bool viaElements = false, viaNodes = false;
    // For grid point forces, ElemCenters skips the table, the methods with nodes search it by
    // node, and Elements and ElemCorners read it whole. For an element table, NodesOnly skips it,
    // Nodes reads it whole, and the others search it by element. Of the remaining tables only
    // Nodes and NodesOnly want anything. A table read whole still carries the selection in the
    // accessor, for the decoder to filter its keys.
    if (sel.ofGroup) {
        bool skip;
        if (gpf) {
            skip = sel.mode == xdb::accessor::groupElemCenters;
            viaNodes = sel.byNodes;
        } else if (elementTable) {
            skip = sel.mode == xdb::accessor::groupNodesOnly;
            viaElements = sel.byElements;
        } else {
            viaNodes = sel.byNodes && !sel.byElements;
            skip = !viaNodes;
        }
        if (skip) return false;
    } else if (sel.mode != xdb::accessor::noSelection) {
        // Only the records of the listed entities can give a listed key:
        // they are searched, the other blocks are not read.
        viaElements = elementTable;
        // Grid point forces get neither search for a key selection, so they stay with algorithm 1
        // and every record is read.
        viaNodes = !gpf && !elementTable;
    }
    if (viaElements) {
        acc.algorithm = 2;
        // Replaces the 1 set by the caller. The accessor divides each entity key by this value to
        // get the entity number, so a modulus of 0 or less is refused before the walk.
        acc.entityModulus = reader.getEqExInEModulus();
        if (acc.entityModulus <= 0) {
            dravik::out() << "element key modulus = " << acc.entityModulus << std::endl;
            DRAVIK_RAISE(fn, "invalid element key modulus");
        }
        // The scalar springs of every kind share one access type.
        const int accessType = xdb::getAccessType(elemCode);
        const std::vector<std::set<int>>& byType = reader.getEqExInEIdsByCode();
        // For an access type other than that of the springs the range holds one type and the loop
        // runs once. For the springs it runs up to 19, as the selected elements may be entered
        // under several types.
        const int lastType = accessType == xdb::getAccessType(xdb::tableType::ELS) ? 19 : accessType;
        int coded;
        for (int type = accessType; type <= lastType; ++type) {
            // The type indexes a vector whose size comes from the file: a type beyond it has no
            // element and is passed over.
            if (type < 0 || static_cast<std::size_t>(type) >= byType.size()) continue;
            for (int elemId : *sel.elements) {
                // Keeps only the selected elements that the file holds under this type. A group of
                // shells and bars thus gives a shell table its shells alone, and no search is
                // spent on the bars.
                if (!byType[static_cast<std::size_t>(type)].count(elemId)) continue;
                // The end position is only a hint that makes insertion quick when the keys come in
                // ascending order; in another order the set still sorts them and drops repeats.
                if (reader.findElementKey(elemId, coded))
                    acc.entityKeys.insert(acc.entityKeys.end(), coded);
            }
        }
    } else if (viaNodes) {
        // The entity modulus stays at the caller's 1, so the grid index itself is the entity
        // number. Nodes that the file does not know are left out.
        acc.algorithm = 2;
        int index;
        for (int nodeId : *sel.nodes)
            if (reader.findGridIndex(nodeId, index)) acc.entityKeys.insert(acc.entityKeys.end(), index);
    }
    // Also returned when no selected entity was found in the file: the accessor then has algorithm
    // 2 with an empty key set, and not a walk over every record.
    return true;
}

// The results of an item that the request names.
void selectedResults(const xdb::item& it, const std::set<std::string>& resNames,
                     std::set<std::string>& selected) {
    // Emptied first because the callers use one set for all items. An empty outcome tells them to
    // pass over the table.
    selected.clear();
    for (const std::string& r : resNames)
        if (it.resName.count(r)) selected.insert(r);
}

// The room to plan for the results of a whole-table extraction: the records
// of each table read (as many as its dictionary entry says, and no more
// than its blocks can hold), spread over the sub-cases of the load case.
void planRoom(const xdb& reader, const std::vector<xdb::item>& items, const std::string& lcName,
              const std::set<std::string>& resNames, std::size_t nbrSubCases,
              xdbDispatch::extractionPlan& plan) {
    std::set<std::string> selected;
    std::vector<xdbDispatch::resultSpec> specs;
    // A block size below the data offset counts as no room. Without the lower bound of 0, the
    // negative difference would become a huge unsigned number.
    const std::size_t blockWords =
        static_cast<std::size_t>(std::max(0, reader.getBlockSize() - xdbRecord::chainBlock::data));
    for (const xdb::item& it : items) {
        if (!it.checkLcName(lcName)) continue;
        selectedResults(it, resNames, selected);
        using namespace xdbRecord;
        // The entry words are read by index below, so an entry without its full word count is left
        // out of the plan.
        if (selected.empty() || it.headA.size() != static_cast<std::size_t>(dictEntry::words))
            continue;
        const int recordSize = it.headA[dictEntry::recordSize];
        if (recordSize <= 0) continue;
        // Only whole records count in a block. With 1020 words for data and records of 10 words, a
        // block holds 102 records and 3 blocks hold 306; if the entry says 250 records, 250 are
        // planned.
        const std::size_t inBlocks = it.mapA.size() * (blockWords / static_cast<std::size_t>(recordSize));
        const std::size_t records = std::min(
            inBlocks, static_cast<std::size_t>(std::max(0, it.headA[dictEntry::nbrRecords])));
        specs.clear();
        xdbDispatch::describeTable(it.dekA.getName(), specs);
        // The product is taken before the division so that small counts are not lost: 250 records
        // giving 2 entries each over 5 sub-cases plan 100 entries per result. The divisor is at
        // least 1, which covers a load case without sub-cases.
        for (const xdbDispatch::resultSpec& s : specs)
            if (selected.count(s.name))
                plan.add(s.name, records * static_cast<std::size_t>(s.perRecord) /
                                     std::max<std::size_t>(1, nbrSubCases));
    }
}

// The decoding of one table by the decoder of its family.
void dispatch(xdb::accessor& acc, xdb::accessor& acc2, xdbAttachment::resultMap& results,
              xdbDispatch::extractionPlan* plan) {
    // The decoders store into results directly. The plan is null for a selective extraction, where
    // the number of entries is not known beforehand. A table kind that no decoder takes is an
    // error here, since the attach entered the table as one that gives results.
    const char* const fn = "xdb::dispatch";
    try {
        if (xdbDispatch::route(acc, acc2, results, plan) == xdbDispatch::routing::noDecoder) {
            dravik::out() << "tableName = \"" << acc.dek.getName() << "\"" << std::endl;
            DRAVIK_RAISE(fn, "no decoder for this table kind");
        }
    }
    DRAVIK_TRACE(fn)
}

} // namespace

// Each pointer of the map is followed without a test, so the map must hold no null result.
void writeExtractedResults(const xdbAttachment::resultMap& results) {
    for (const auto& e : results) {
        const result& r = *e.second;
        dravik::out() << "   RESULT = " << e.first.getCaseId() << " - " << e.first.getSubCaseId()
                  << " - " << e.first.getResId() << std::endl;
        dravik::out() << "      name = " << r.getName() << std::endl;
        dravik::out() << "      tensorOrder = " << r.getTensorOrder() << std::endl;
        dravik::out() << "      format = " << r.getFormat() << std::endl;
        dravik::out() << "      intIds = " << r.getIntId(0) << " " << r.getIntId(1) << std::endl;
        dravik::out() << "      realIds = " << r.getRealId(0) << " " << r.getRealId(1) << std::endl;
        dravik::out() << "      size = " << r.getSize() << std::endl;
    }
}

void xdbAttachment::getAttachmentResults(const dataBase* db, const std::string& lcName,
                                         const std::set<std::string>& scNames,
                                         const std::set<std::string>& resNames,
                                         const std::string& method, const group* grp,
                                         const resKeyList* keyList, const result* keys,
                                         const std::set<int>& iLayerList,
                                         const std::set<char>& cSubLayerList, resultMap& results) {
    // The request is checked first, then the items are taken one by one: filter by load case and
    // result, bind the accessors, plan the reading, position, decode. Results are added to the
    // caller's map as the tables are decoded, so a failure at a later table leaves those already
    // stored.
    const char* const fn = "xdb::getAttachmentResults";
    try {
        xdb::accessor acc, acc2;
        if (debug::testVerbosityLevel(1)) DRAVIK_DEBUG_MESSAGE(__LINE__, fn, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :" << std::endl;
            dravik::out() << "   lcName = " << lcName << std::endl;
            common::writeExtractionRequest(scNames, resNames, method, grp, keyList, keys, iLayerList,
                                           cSubLayerList);
        }
        if (!attached) {
            dravik::out() << "XDB file name = \"" << reader.getFileName() << "\"" << std::endl;
            DRAVIK_RAISE(fn, "the attachment of the file failed: no result can be read");
        }

        // Sub-cases of the load case that the request names.
        std::set<std::string> known, scSel;
        selectedSubCases(lcName, scNames, known, scSel, fn);

        // The messages of a failed read do not name the file.
        try {
            entitySelection sel;
            selectEntities(method, grp, keyList, keys, sel, fn);
            // A whole-table extraction knows the entries coming to each result.
            xdbDispatch::extractionPlan room;
            // Planned only for whole tables, as a selection reads an unknown part of the records.
            // The room is shared among all sub-cases of the load case, not just the selected ones,
            // because the tables hold the records of them all.
            const bool wholeTables = sel.mode == xdb::accessor::noSelection;
            if (wholeTables && common::dataBase::filtersCheckResult_Lc(lcName))
                planRoom(reader, reader.items, lcName, resNames, known.size(), room);

            std::set<std::string> resSel;
            for (const xdb::item& it : reader.items) {
                if (!it.checkLcName(lcName) || !common::dataBase::filtersCheckResult_Lc(lcName)) continue;
                selectedResults(it, resNames, resSel);
                if (resSel.empty()) continue;
                // An id of 0 for side A passes over the item. For side B it means a single-table
                // item, so the second accessor is left unbound.
                const int idA = xdb::tableType::getIdFromName(it.dekA.getName());
                const int idB = xdb::tableType::getIdFromName(it.dekB.getName());
                if (idA == 0) continue;

                // Both accessors are emptied for each item, so that no entity keys, modulus or
                // block of the table before reach this one.
                acc.clear();
                acc2.clear();
                acc.locDb = db;
                acc.locXdb = &reader;
                acc.dek = it.dekA;
                // The accessors point into the item, so the reader's items must not grow or move
                // while this loop runs.
                acc.locHead = &it.headA;
                acc.locBlockMap = &it.mapA;
                // Set before planReading, which replaces it for a search by element and relies on
                // it for a search by node.
                acc.entityModulus = 1;
                if (!planReading(reader, sel, idA, acc, fn)) continue;

                acc.methodId = sel.mode;
                acc.lcName = lcName;
                acc.locScNames = &scSel;
                // Points to the set that is refilled for each item; the accessor is bound anew
                // each time, so it sees the results wanted of its own table.
                acc.locResNames = &resSel;
                acc.method = method;
                acc.locGroup = grp;
                acc.locKeyList = keyList;
                acc.locResult = keys;
                acc.locLayers = &iLayerList;
                acc.locSubLayers = &cSubLayerList;
                // Comes after the whole binding and planReading, because the positioning depends
                // on the table bound and on the algorithm chosen.
                acc.restartAndGetModulus();
                if (idB != 0) {
                    // Copied after the positioning, so that the second accessor takes over the
                    // selection and the modulus of the first. Its table is then replaced, and
                    // restart places it on the first record of its own table without touching the
                    // modulus.
                    acc2 = acc;
                    acc2.dek = it.dekB;
                    acc2.locHead = &it.headB;
                    acc2.locBlockMap = &it.mapB;
                    acc2.restart();
                }
                // A table without header record holds no result.
                if (acc.modulus <= 0) continue;
                // Noted before the decoding, so a table whose decoding throws is entered too,
                // while skipped tables and those without a header are not.
                reader.readKeyNames.insert(it.dekA.getName());
                if (idB != 0) reader.readKeyNames.insert(it.dekB.getName());
                dispatch(acc, acc2, results, wholeTables ? &room : nullptr);
            }
        } catch (...) {
            // The file name is added only when the reader itself reports a failed read; other
            // errors pass through as they are. The bare throw hands on the original exception.
            if (reader.readFailed())
                dravik::out() << "XDB file name = \"" << reader.getFileName() << "\"" << std::endl;
            throw;
        }

        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(__LINE__, fn, "Just after reading the attachment results");
        if (debug::testVerbosityLevel(2)) writeExtractedResults(results);
    }
    DRAVIK_TRACE(fn)
}

void xdbAttachment::selectedSubCases(const std::string& lcName, const std::set<std::string>& scNames,
                                     std::set<std::string>& known, std::set<std::string>& selected,
                                     const char* function) const {
    // Returns two sets: known receives every sub-case of the load case, selected those also
    // requested. With A and B requested and B and C in the file, known is B and C, and selected is
    // B. Requested names that the load case lacks are dropped without a message as long as one
    // remains; an empty selection raises.
    getScNames(lcName, known);
    selected.clear();
    for (const std::string& sc : scNames)
        if (known.count(sc)) selected.insert(sc);
    if (selected.empty()) {
        dravik::out() << "lcName = " << lcName << std::endl;
        DRAVIK_RAISE(function, "invalid combination of load case and subCases selection");
    }
}

void xdbAttachment::getAttachmentResults(const dataBase* db, const std::set<std::string>& lcNames,
                                         const std::set<std::string>& scNames,
                                         const std::set<std::string>& resNames,
                                         resultMap& results) {
    try {
        // Every load case is checked before any is read: a refused
        // selection reads nothing.
        std::set<std::string> known, selected;
        // Only the raise matters here: both sets are overwritten at each turn, and the extraction
        // of each load case computes its own again.
        for (const std::string& lc : lcNames)
            selectedSubCases(lc, scNames, known, selected, "xdb::getAttachmentResults");
        // The accessors keep pointers to these sets during each extraction, so they are named
        // objects that live through the loop. Being empty, they switch the layer test off.
        const std::set<int> noLayers;
        const std::set<char> noSubLayers;
        // Without group, key list or result each load case is read by whole tables, and the method
        // text is not checked. All load cases store into the same map.
        for (const std::string& lc : lcNames)
            getAttachmentResults(db, lc, scNames, resNames, "", nullptr, nullptr, nullptr,
                                 noLayers, noSubLayers, results);
    }
    DRAVIK_TRACE("xdb::getAttachmentResults")
}

} // namespace nastran
} // namespace dravik
