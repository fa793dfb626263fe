#ifndef DRAVIK_NASTRAN_DATABASE_DATABASE_HPP
#define DRAVIK_NASTRAN_DATABASE_DATABASE_HPP

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/node/node.hpp"
#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/flatIdMap.hpp"
#include "COMMON/util/libMutex.hpp"
#include "NASTRAN/xdb/attachment.hpp"

namespace dravik {
namespace nastran {

class opfManip;

// The model database of a Nastran model: coordinate systems, grid points,
// elements, rigid elements, MPC sets, element properties and materials, each
// by id, and the cross tables derived from them (which elements and rigid
// elements touch a grid point, which elements use a property, a material or
// a ply, which properties use a material). The tables of the elements are
// built at the first query that needs them, once (also when several threads
// query the model at once): most scripts ask none of them, and for a model of
// millions of elements they would cost a good part of its reading. The
// queries that would need the result readers fail with "not available yet.".
class dataBase : public common::dataBase {
public:
    typedef std::map<int, coordSys> coordSysMap;
    // Grid points and elements, the millions of entities of a large model,
    // in flat arrays by id (see flatIdMap for the validity of references).
    typedef common::flatIdMap<node> nodeMap;
    // Scalar points and plot elements are held among the elements, although
    // the solver numbers them apart from the elements of the structure: an
    // element and a scalar point or a plot element of one id, in either
    // order, leave the element. Otherwise the later entity of an id takes the
    // place of the earlier one.
    // The scalar points left out so are noted: they are still scalar points
    // of the model, which the elements name. The merge that notes them must
    // not stop half way: a point that finds no memory to be noted in is
    // counted, and the failed allocation is raised once the merge is done
    // (makeAllCrossTables).
    struct elementKept {
        bool replaces(const element& later, const element& earlier);
        std::vector<int> scalarPointsLeft;
        mutable bool unnoted = false;
    };
    typedef common::flatIdMap<element, elementKept> elementMap;
    typedef std::map<int, material> materialMap;
    typedef std::map<int, elemprop> propertyMap;
    typedef std::map<int, mpc> rbeMap;
    typedef std::multimap<int, mpc> mpcMap;
    // A cross table: the values added under each key, keys ascending and
    // the values of one key in the order they were added. Once finished it
    // is held as three flat arrays (the keys, where each key's values
    // begin, the values), for the millions of pairs of a large model.
    class crossTable {
    public:
        typedef const int* const_iterator;
        void clear();
        void reserve(std::size_t n) { pairs.reserve(n); }
        void add(int key, int value) { pairs.emplace_back(key, value); }
        // Sorts the pairs added since the last clear by key, stably.
        void finish();
        // Replaces the table by the pairs that walk(add) adds, calling
        // add(key, value) for each in the order of addition; walk is called
        // up to three times and must add the same pairs each time. Keys that
        // lie close together are counted into place, without sorting.
        template <class Walk>
        void build(const Walk& walk);
        // The values of a key.
        std::pair<const_iterator, const_iterator> equal_range(int key) const;
        std::size_t size() const { return values.size() + pairs.size(); }

        // The arrays of a table, in bulk memory.
        template <class T>
        using array = std::vector<T, common::bulkAllocator<T>>;

    private:
        array<std::pair<int, int>> pairs;
        array<int> keys;
        array<std::uint32_t> starts;
        array<int> values;
    };
    class resTypes;

    dataBase();
    ~dataBase() override;

    // The maps themselves, which the readers fill directly.
    coordSysMap& getCoordinateSystems() { return coordinateSystems; }
    const coordSysMap& getCoordinateSystems() const { return coordinateSystems; }
    nodeMap& getNodes() { return nodes; }
    const nodeMap& getNodes() const { return nodes; }
    elementMap& getElements() { return elements; }
    const elementMap& getElements() const { return elements; }
    materialMap& getMaterials() { return materials; }
    const materialMap& getMaterials() const { return materials; }
    propertyMap& getProperties() { return properties; }
    const propertyMap& getProperties() const { return properties; }
    rbeMap& getRbes() { return rbes; }
    const rbeMap& getRbes() const { return rbes; }
    mpcMap& getMpcs() { return mpcs; }
    const mpcMap& getMpcs() const { return mpcs; }

    int getNbrRbes() const { return static_cast<int>(rbes.size()); }
    const mpc* getRbe(int id) const;
    const elemprop* getProperty(int id) const;

    // Reads a bulk data file and its includes into the model (added to what
    // it holds; a failing reading leaves it as it was), writes the names of
    // the cards no family took with their counts, rebuilds the cross tables.
    void readBdf(const std::string& fileName, const std::vector<std::string>& includeDirs,
                 const std::string& extension, const std::map<std::string, std::string>& symbols,
                 bool verbose, bool bulkOnly);
    // Enable or disable card kinds by name, whatever their family: process
    // wide, for the bulk data and OP2 readings to come. A name that no family
    // knows gets a warning line.
    static void enableBulkCards(const std::vector<std::string>& names);
    static void disableBulkCards(const std::vector<std::string>& names);
    // Writes every entity as bulk data cards in the writer's layout: the
    // coordinate systems, grid points, elements, rigid elements, MPCs,
    // properties and materials, each kind by ascending id.
    void writeBdf(opfManip& opf) const;
    // The kinds named in "kinds" ("All", "CoordSys", "Nodes", "Elements",
    // "RBEs", "MPCs", "Properties", "Materials", sought as parts of the
    // text), as lines appended to "lines" (one more empty line at the end).
    void writeBdfLines(opfManip& opf, const std::string& kinds,
                       std::list<std::string>& lines) const;
    // The same for the entities of a group only; MPCs, properties and
    // materials are not written.
    void writeBdfLines(opfManip& opf, const std::string& kinds, const group& grp,
                       std::list<std::string>& lines) const;

    // Stores a copy of a system (id > 0, reference id >= 0) under its id.
    void addCoordSys(const coordSys& cs);
    // The property id of an element, -1 when absent or without property.
    int getElementPropertyId(int elemId) const;

    // Association queries on the cross tables: the ids of the second kind
    // that the ids of the first kind are related to, put into the group
    // once its sets are emptied (its name stays); a failure leaves in it the
    // ids put in before it.
    void getElementsAssociatedToPlies(const std::set<int>& plies, group& grp) const;
    void getElementsAssociatedToProperties(const std::set<int>& pids, group& grp) const;
    void getElementsAssociatedToMaterials(const std::set<int>& mids, group& grp) const;
    void getElementsAssociatedToLaminates(const std::set<int>& lamIds, group& grp) const;
    void getRbesAssociatedToNodes(const group& nodesGrp, group& grp) const;
    void getNodesAssociatedToRbes(const group& rbesGrp, group& grp) const;
    void getNodesAssociatedToElements(const group& elemsGrp, group& grp) const;

    // The coordinates of a grid point: -100 as read, 0 in the basic system,
    // a positive id in that system. (-1e20)^3 for an absent grid point.
    void getNodeCoords(int nodeId, int csId, algebra::vector3& coords) const;
    // Displacement and position systems of a grid point, -9999 when absent.
    void getNodeAcId(int nodeId, int& csId) const;
    void getNodeRcId(int nodeId, int& csId) const;

    // The kind code of the property of an id (27 PCOMP, 200 PCOMPG, ...),
    // -1 when the model has none: the stored property's kind, else a kind
    // given in the map of kinds (for elements whose properties the model
    // does not hold, as the OP2 element records may bring).
    int getPropertyType(int pid) const;
    std::map<int, int>& getPropertyTypes() { return propertyTypes; }

    // Clears the resolution of every system, then resolves them in ascending
    // id order (the reference systems on the way).
    void makeAllCoordSysWrt0(bool rebuild);

    void makeAllCrossTables() override;

    int getNbrCoordSys() const override;
    const common::coordSys* getCoordSys(int id) const override;
    bool checkCoordSysExists(int id) const override;

    int getNbrElements() const override;
    const common::element* getElement(int id) const override;
    bool checkElementExists(int id) const override;
    bool checkRbeExists(int id) const override;

    int getNbrNodes() const override;
    const common::node* getNode(int id) const override;
    bool isScalarPoint(int id) const override;
    bool checkNodeExists(int id) const override;

    int getElementType(int elemId) const override;
    std::string getElementTypeName(int elemId) const override;
    int getElementDim(int elemId) const override;
    int getElementNbrNodes(int elemId) const override;
    int getElementNbrCornerNodes(int elemId) const override;

    bool elementIsLaminated(int elemId) const override;
    float getPlyAngle(int lamId, int ply) const override;
    int getLamIdAssociatedToElement(int elemId) const override;

    void generateCoordResults(const std::string& lcName, const std::string& scName,
                              const std::string& resName) override;
    void generateCoordResults(const group& grp, const std::string& location, int refCsId,
                              result& res) const override;
    void generateElemAxesResults(const std::string& lcName, const std::string& scName,
                                 int refCsId) override;

    void getGroupAllElements(group& grp) const override;
    void getGroupAllNodes(group& grp) const override;
    void getGroupAllRbes(group& grp) const override;
    void getGroupAllCoordSys(group& grp) const override;
    void getGroupAllFEM(group& grp) const override;
    void matchGroupWithFEM(group& grp) const override;
    void getElementsAssociatedToNodes(const group& nodes, group& elements) const override;
    void insertEntitiesByType(const std::string& type, group::idSet& ids, int first,
                              int last) const override;
    void fillCompDB(cla::dataBase& claDb) const override;
    // One record per element of the group (id, Gmsh type, tags, corner
    // grid points) and one per leg of its rigid elements; ids the model
    // lacks are passed over.
    void fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const override;
    void writeSummary(std::ostream& os) const override;

    // --- OP2 result files (NASTRAN/dataBase/readOp2) ----------------------
    // Reads an OUTPUT2 file: what is "Model", "Results" or "Model/Results".
    // Reading results first replaces the reading filters by the three name
    // sets (for good). postParam is the PARAM POST value of the run (-1, -2,
    // -4, -5 or -6). At the end the cross tables are rebuilt (model) and the
    // results left empty are removed (results). A reading that fails, the
    // resolution of the model read included, leaves the entities, the cross
    // tables and the stored results as they were before it. Each reading
    // keeps its state to itself: two databases are read at once from two
    // threads.
    void readOp2(std::string fileName, std::string what, const std::set<std::string>& lcNames,
                 const std::set<std::string>& scNames, const std::set<std::string>& resNames,
                 int postParam);
    // --- end of OP2 result files ------------------------------------------

public:
    // ---- XDB result files attached for reading on demand, by file name as
    // given (no path resolution: two spellings of one file are two
    // attachments). Extractions hand their results to the caller's map,
    // whose results the caller owns, also after a failure.
    typedef std::map<common::dataBase::key, result*> resultMap;
    int getNbrAttachments() const { return static_cast<int>(xdbAttachments.size()); }
    bool checkAttachmentExists(const std::string& xdbFileName) const;
    // Null for a name not attached.
    xdbAttachment* getAttachment(const std::string& xdbFileName);
    const xdbAttachment* getAttachment(const std::string& xdbFileName) const;
    xdbAttachment* getNewAttachment(const std::string& xdbFileName);
    // Attaching a name again reads the file anew into the same entry.
    void attachXdb(std::string xdbFileName, int swapEndianness);
    void deleteAttachment(const std::string& xdbFileName);
    void removeAllAttachments();
    void getAttachmentNames(std::set<std::string>& xdbFileNames) const;
    void getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames,
                              const std::set<int>& iLayerList,
                              const std::set<char>& cSubLayerList, resultMap& results);
    void getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const std::string& method,
                              const group& grp, const std::set<int>& iLayerList,
                              const std::set<char>& cSubLayerList, resultMap& results);
    void getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const result& keys,
                              resultMap& results);
    void getAttachmentResults(const std::string& xdbFileName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const resKeyList& keys,
                              resultMap& results);
    void getAttachmentLcScResNames(const std::string& xdbFileName, std::set<std::string>& lcNames,
                                   std::set<std::string>& scNames,
                                   std::set<std::string>& resNames) const;
    void getAttachmentResNames(const std::string& xdbFileName, const std::string& lcName,
                               std::set<std::string>& resNames) const;
    void getAttachmentResNames(const std::string& xdbFileName,
                               std::set<std::string>& resNames) const;
    void getAttachmentLcScNames(const std::string& xdbFileName, std::set<std::string>& lcNames,
                                std::set<std::string>& scNames) const;
    void getAttachmentScNames(const std::string& xdbFileName, const std::string& lcName,
                              std::set<std::string>& scNames) const;
    void getAttachmentScNames(const std::string& xdbFileName, std::set<std::string>& scNames) const;
    void getAttachmentLcNames(const std::string& xdbFileName, std::set<std::string>& lcNames) const;
    int getAttachmentNbrResults(const std::string& xdbFileName, const std::string& lcName) const;
    int getAttachmentNbrResults(const std::string& xdbFileName) const;
    int getAttachmentNbrSubCases(const std::string& xdbFileName) const;
    int getAttachmentNbrSubCases(const std::string& xdbFileName, const std::string& lcName) const;
    int getAttachmentNbrLoadCases(const std::string& xdbFileName) const;
    void getAttachmentResIds(const std::string& xdbFileName, const std::string& lcName,
                             std::set<int>& resIds) const;
    void getAttachmentResIds(const std::string& xdbFileName, std::set<int>& resIds) const;
    void getAttachmentLcInfos(const std::string& xdbFileName, std::vector<lcInfo>& infos) const;
    // Reads the results of an XDB file into the database at once: the named
    // load cases, sub-cases and results (all of a kind for an empty set).
    void readXdb(const std::string& xdbFileName, int swapEndianness,
                 const std::set<std::string>& lcNames, const std::set<std::string>& scNames,
                 const std::set<std::string>& resNames);
    // Sums, term by term (attachment name, load case) -> factor, of the
    // results of equal sub-case and result names, under the load case lcName.
    typedef std::map<std::pair<std::string, std::string>, float> combiliTerms;
    void getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const std::string& method, const group* grp,
                                     const resKeyList* keyList, const result* keys,
                                     const std::set<int>& iLayerList,
                                     const std::set<char>& cSubLayerList, resultMap& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const std::set<int>& iLayerList,
                                     const std::set<char>& cSubLayerList, resultMap& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames, const result& keys,
                                     resultMap& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const resKeyList& keys, resultMap& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliTerms& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const std::string& method, const group& grp,
                                     const std::set<int>& iLayerList,
                                     const std::set<char>& cSubLayerList, resultMap& results);

private:
    void writeKinds(opfManip& opf, const std::string& kinds, const group* grp) const;
    // The tables of the elements (by grid point, property, material and
    // ply), built from the entities when they are not yet.
    void needElementTables() const {
        if (!elementTablesBuilt.load(std::memory_order_acquire)) buildElementTables();
    }
    void buildElementTables() const;
    // The scalar points that the springs, dampers and masses name, to the
    // elements that name them: one of the element tables.
    void fillScalarPointTable() const;
    // The coordinates of the grid points, element corners and element
    // centres, as the stored form of generateCoordResults gives them.
    void fillCoordResults(const std::string& resName, result& res) const;

    // The entities of a model as they were before a reading, with their
    // cross tables and the resolution of their coordinate systems, put back
    // when the reading fails, also when it fails in the resolution that
    // follows the storing of the entities.
    struct modelCopy {
        coordSysMap coordinateSystems;
        nodeMap nodes;
        elementMap elements;
        materialMap materials;
        rbeMap rbes;
        propertyMap properties;
        mpcMap mpcs;
        std::map<int, int> propertyTypes;
        crossTable nodeToElements;
        crossTable scalarPointToElements;
        crossTable nodeToRbes;
        crossTable plyToElements;
        crossTable materialToElements;
        crossTable materialToProperties;
        crossTable propertyToElements;
        bool elementTablesBuilt;

        explicit modelCopy(const dataBase& db)
            : coordinateSystems(db.coordinateSystems), nodes(db.nodes), elements(db.elements),
              materials(db.materials), rbes(db.rbes), properties(db.properties), mpcs(db.mpcs),
              propertyTypes(db.propertyTypes), nodeToElements(db.nodeToElements),
              scalarPointToElements(db.scalarPointToElements), nodeToRbes(db.nodeToRbes), plyToElements(db.plyToElements),
              materialToElements(db.materialToElements),
              materialToProperties(db.materialToProperties),
              propertyToElements(db.propertyToElements),
              elementTablesBuilt(db.elementTablesBuilt.load()) {}
        void restore(dataBase& db) {
            db.elementTablesBuilt.store(elementTablesBuilt);
            std::swap(coordinateSystems, db.coordinateSystems);
            std::swap(nodes, db.nodes);
            std::swap(elements, db.elements);
            std::swap(materials, db.materials);
            std::swap(rbes, db.rbes);
            std::swap(properties, db.properties);
            std::swap(mpcs, db.mpcs);
            std::swap(propertyTypes, db.propertyTypes);
            std::swap(nodeToElements, db.nodeToElements);
            std::swap(scalarPointToElements, db.scalarPointToElements);
            std::swap(nodeToRbes, db.nodeToRbes);
            std::swap(plyToElements, db.plyToElements);
            std::swap(materialToElements, db.materialToElements);
            std::swap(materialToProperties, db.materialToProperties);
            std::swap(propertyToElements, db.propertyToElements);
        }
    };

    coordSysMap coordinateSystems;
    nodeMap nodes;
    elementMap elements;
    materialMap materials;
    rbeMap rbes;
    propertyMap properties;
    mpcMap mpcs;
    // The tables of the elements are filled by the const queries that first
    // need them (needElementTables), under the lock.
    mutable crossTable nodeToElements;
    mutable crossTable scalarPointToElements;
    crossTable nodeToRbes;
    mutable crossTable plyToElements;
    mutable crossTable materialToElements;
    crossTable materialToProperties;
    mutable crossTable propertyToElements;
    mutable std::atomic<bool> elementTablesBuilt{true};
    mutable libMutex elementTablesLock;
    std::map<int, int> propertyTypes;
    // The attached XDB files, by attachment name.
    std::map<std::string, xdbAttachment> xdbAttachments;
};

template <class Walk>
void dataBase::crossTable::build(const Walk& walk) {
    clear();
    long long minKey = 0, maxKey = -1;
    std::size_t n = 0;
    walk([&](int key, int) {
        if (n == 0 || key < minKey) minKey = key;
        if (n == 0 || key > maxKey) maxKey = key;
        ++n;
    });
    if (n == 0) return;
    const unsigned long long range = static_cast<unsigned long long>(maxKey - minKey) + 1;
    if (range > 2 * static_cast<unsigned long long>(n) + 1024 || n > 0xFFFFFFFFu) {
        // Keys far apart: through the sorted pairs.
        pairs.reserve(n);
        walk([&](int key, int value) { pairs.emplace_back(key, value); });
        finish();
        return;
    }
    // next[k] counts the pairs of the keys below minKey + k, then becomes
    // where the next value of key minKey + k goes; once filled, the end of
    // that key's values.
    array<std::uint32_t> next(static_cast<std::size_t>(range) + 1, 0);
    walk([&](int key, int) { ++next[static_cast<std::size_t>(key - minKey) + 1]; });
    for (std::size_t k = 1; k < next.size(); ++k) next[k] += next[k - 1];
    values.resize(n);
    walk([&](int key, int value) { values[next[static_cast<std::size_t>(key - minKey)]++] = value; });
    std::size_t nbrKeys = 0;
    std::uint32_t begin = 0;
    for (std::size_t k = 0; k + 1 < next.size(); ++k)
        if (next[k] != (k == 0 ? 0u : next[k - 1])) ++nbrKeys;
    keys.reserve(nbrKeys);
    starts.reserve(nbrKeys + 1);
    for (std::size_t k = 0; k + 1 < next.size(); ++k) {
        if (next[k] == begin) continue;
        keys.push_back(static_cast<int>(minKey + static_cast<long long>(k)));
        starts.push_back(begin);
        begin = next[k];
    }
    starts.push_back(begin);
}

// The result type table of Nastran databases: the common names and three of
// Nastran's own.
class dataBase::resTypes {
public:
    resTypes() = delete;
    DRAVIK_RES_TYPE_MEMBERS;
    static void initMappings();
};

// Writes the whole model, as writeBdf does.
opfManip& operator<<(opfManip& opf, const dataBase& db);

} // namespace nastran
} // namespace dravik

#endif
