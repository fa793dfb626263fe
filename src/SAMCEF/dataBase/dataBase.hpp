#ifndef DRAVIK_SAMCEF_DATABASE_DATABASE_HPP
#define DRAVIK_SAMCEF_DATABASE_DATABASE_HPP

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/lcInfo.hpp"
#include "COMMON/util/flatIdMap.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "SAMCEF/element/element.hpp"
#include "SAMCEF/material/material.hpp"
#include "SAMCEF/mpc/mpc.hpp"
#include "SAMCEF/node/node.hpp"
#include "SAMCEF/samComp/samLam.hpp"
#include "SAMCEF/samComp/samPli.hpp"

namespace dravik {
namespace samcef {

// The model database of a Samcef input deck: frames, elements, materials,
// rigid body elements, nodes, plies and laminates, each held by value under
// its id (ids of different kinds live in separate spaces), the cross tables
// of the association queries, the material names of the last deck read, and
// the DES/FAC result file pairs attached to it.
class dataBase : public common::dataBase {
public:
    // The result type names and ids of the common table.
    class resTypes;

    typedef std::map<int, coordSys> coordSysMap;
    // Elements and nodes, the bulk of a model, are held in flat arrays by id
    // (see flatIdMap for the validity of references).
    typedef common::flatIdMap<element> elementMap;
    typedef std::map<int, material> materialMap;
    typedef std::map<int, mpc> rbeMap;
    typedef common::flatIdMap<node> nodeMap;
    typedef std::multimap<int, mpc> mpcMultimap;
    typedef std::map<int, samPli> samPliMap;
    typedef std::map<int, samLam> samLamMap;
    // One (key, value) entry per association, sorted by key, the entries of
    // one key in the order they were made: a key may carry several values.
    typedef std::vector<std::pair<int, int>> crossTable;
    typedef std::map<int, std::vector<scanDat::value>> instructionMap;

    dataBase();
    ~dataBase() override;

    // --- the entity maps ----------------------------------------------------
    coordSysMap& getCoordinateSystems() { return coordinateSystems; }
    const coordSysMap& getCoordinateSystems() const { return coordinateSystems; }
    elementMap& getElements() { return elements; }
    const elementMap& getElements() const { return elements; }
    materialMap& getMaterials() { return materials; }
    const materialMap& getMaterials() const { return materials; }
    rbeMap& getRbes() { return rbes; }
    const rbeMap& getRbes() const { return rbes; }
    nodeMap& getNodes() { return nodes; }
    const nodeMap& getNodes() const { return nodes; }
    // Nothing fills it: the rigid body elements are in getRbes.
    mpcMultimap& getMpcs() { return mpcs; }
    const mpcMultimap& getMpcs() const { return mpcs; }
    samPliMap& getSamPlies() { return samPlies; }
    const samPliMap& getSamPlies() const { return samPlies; }
    samLamMap& getSamLaminates() { return samLaminates; }
    const samLamMap& getSamLaminates() const { return samLaminates; }
    int getNbrRbes() const { return static_cast<int>(rbes.size()); }

    // --- deck reading and summary -------------------------------------------
    // Reads the deck and the files that it includes into the database, then
    // rebuilds the cross tables. groupsAlso is not consulted: the groups of
    // the deck's selections are always built. The deck is read apart and
    // taken in whole: a deck refused (an element on a node that neither the
    // deck nor the database holds, frames that cannot be resolved, any
    // reader's error) leaves the database as it was.
    void readSamcefDat(std::string fileName, bool groupsAlso, bool verbose);
    // Appends the groups of the deck's selections to grps. With a model,
    // each group holds only the ids of the model's entities: a range then
    // walks the model's ids instead of being expanded. A selection that
    // fails leaves appended the groups of the selections before it.
    static void readSamcefGroups(std::string fileName, std::list<group>& grps, const dataBase* model = nullptr);
    void writeSummary(std::ostream& os) const override;

    // --- material names -------------------------------------------------------
    std::multimap<std::string, int>& getSamcefMatIds() { return samcefMatIds; }
    std::map<int, std::string>& getSamcefMatNames() { return samcefMatNames; }
    // Replaces both tables by the pairs given.
    void setSamcefMatNameAndIds(const std::multimap<std::string, int>& matNameAndIds);
    // -1 when the name is absent.
    int getSamcefMatIdFromName(const std::string& name) const;
    // An empty text when the id is absent.
    const std::string& getSamcefMatNameFromId(int id) const;

    // --- cross tables -----------------------------------------------------------
    // Rebuilds every cross table from the entity maps, then resolves every
    // frame with respect to the basic frame.
    void makeAllCrossTables() override;

    // --- frames -------------------------------------------------------------------
    int getNbrCoordSys() const override;
    const common::coordSys* getCoordSys(int id) const override;
    bool checkCoordSysExists(int id) const override;
    // Stores a copy of a solver-neutral frame (kinds 1 to 3).
    void addCoordSys(const coordSys& cs);
    // Forgets every resolution, then resolves every frame in ascending id
    // order, each once.
    void makeAllCoordSysWrt0(bool rebuild);

    // --- elements and nodes ---------------------------------------------------------
    int getNbrElements() const override;
    const common::element* getElement(int id) const override;
    bool checkElementExists(int id) const override;
    bool checkRbeExists(int id) const override;
    int getNbrNodes() const override;
    const common::node* getNode(int id) const override;
    bool checkNodeExists(int id) const override;
    int getElementType(int elemId) const override;
    std::string getElementTypeName(int elemId) const override;
    int getElementDim(int elemId) const override;
    int getElementNbrNodes(int elemId) const override;
    int getElementNbrCornerNodes(int elemId) const override;
    // A node that the model lacks gives -1.0e20 three times, or -9999.
    void getNodeCoords(int nodeId, int csId, algebra::vector3& coords) const;
    void getNodeAcId(int nodeId, int& acId) const;
    void getNodeRcId(int nodeId, int& rcId) const;

    // --- laminates and plies ----------------------------------------------------------
    bool elementIsLaminated(int elemId) const override;
    float getPlyAngle(int lamId, int ply) const override;
    int getLamIdAssociatedToElement(int elemId) const override;
    void fillCompDB(cla::dataBase& claDb) const override;

    // --- groups -----------------------------------------------------------------------
    // Builds the groups of the ".SEL" selections and adds those whose name
    // the database does not hold yet; each other one is named by a warning.
    void scanGroups(instructionMap& sel);
    // Appends the groups of the ".SEL" selections to grps, in ascending
    // group number; with a model, limited to its entities (readSamcefGroups).
    // The ranges that are expanded may give 20,000,000 ids in all. A range
    // refused (its step, or too many ids) appends nothing; a selection that
    // fails otherwise leaves appended the groups of those before it.
    static void scanGroups(instructionMap& sel, std::list<group>& grps);
    static void scanGroups(instructionMap& sel, std::list<group>& grps, const dataBase* model);
    void getGroupAllElements(group& grp) const override;
    void getGroupAllNodes(group& grp) const override;
    void getGroupAllRbes(group& grp) const override;
    void getGroupAllCoordSys(group& grp) const override;
    void getGroupAllFEM(group& grp) const override;
    void matchGroupWithFEM(group& grp) const override;
    void insertEntitiesByType(const std::string& type, group::idSet& ids, int first, int last) const override;
    void fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const override;

    // --- association queries: out receives the entities associated with
    // those of in -------------------------------------------------------------------------
    // Each empties out first (its name stays); a failure leaves in it the
    // ids put in before it.
    void getElementsAssociatedToNodes(const group& in, group& out) const override;
    void getElementsAssociatedToLaminates(std::set<int> lamIds, group& out) const;
    void getElementsAssociatedToPlies(std::set<int> plyIds, group& out) const;
    void getElementsAssociatedToMaterials(std::set<int> matIds, group& out) const;
    void getElementsAssociatedToAttr1s(std::set<int> attrs, group& out) const;
    void getElementsAssociatedToAttr2s(std::set<int> attrs, group& out) const;
    void getRbesAssociatedToNodes(const group& in, group& out) const;
    void getNodesAssociatedToRbes(const group& in, group& out) const;
    void getNodesAssociatedToElements(const group& in, group& out) const;

    // --- results built from the geometry ------------------------------------------------
    void generateCoordResults(const std::string& lcName, const std::string& scName,
                              const std::string& resName) override;
    void generateCoordResults(const group& grp, const std::string& location, int refCsId,
                              result& res) const override;
    void generateElemAxesResults(const std::string& lcName, const std::string& scName, int refCsId) override;

    // --- DES/FAC attachments ---------------------------------------------------------------
    // (declared here by the attachment sources, attach*.cpp and coordResultFunctions.cpp)
    // Attached DES/FAC pairs, keyed by their FAC file name as given.
    typedef std::map<std::string, fac> attachmentMap;
    void attachDesFac(std::string desName, std::string facName, const std::vector<int>& lcIds,
                      const std::vector<std::string>& lcNames);
    fac* getAttachment(const std::string& desName, const std::string& facName);
    fac* getAttachment(const std::string& facName);
    bool checkAttachmentExists(const std::string& facName) const;
    int getNbrAttachments() const { return static_cast<int>(attachments.size()); }
    void getAttachmentNames(std::set<std::string>& facNames) const;
    void getAttachmentLcInfos(const std::string& facName, std::vector<lcInfo>& infos) const;
    void deleteAttachment(const std::string& facName);
    void removeAllAttachments();

    void getAttachmentResults(const std::string& facName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames,
                              const std::set<int>& iLayerList, const std::set<char>& cSubLayerList,
                              const std::string& location,
                              std::map<key, result*>& results) const;
    void getAttachmentResults(const std::string& facName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const std::string& method,
                              const group& grp, const std::set<int>& iLayerList,
                              const std::set<char>& cSubLayerList,
                              std::map<key, result*>& results) const;
    void getAttachmentResults(const std::string& facName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const result& res,
                              std::map<key, result*>& results) const;
    void getAttachmentResults(const std::string& facName, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const resKeyList& keyList,
                              std::map<key, result*>& results) const;

    // Offsets of the shell elements (their first EXCE value) at their centres
    // and nodes, stored under the key (lcName, scName, resName).
    void generateShellExceResult(const std::string& lcName, const std::string& scName,
                                 const std::string& resName);
    // Linear combinations of load cases of attached pairs: (attachment name,
    // load case name) to factor.
    typedef std::map<std::pair<std::string, std::string>, float> combiliMap;
    void getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const std::string& method, const group* grp,
                                     const resKeyList* keyList, const result* res,
                                     const std::set<int>& iLayerList,
                                     const std::set<char>& cSubLayerList,
                                     const std::string& location,
                                     std::map<key, result*>& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const std::string& method, const group& grp,
                                     const std::set<int>& iLayerList,
                                     const std::set<char>& cSubLayerList,
                                     std::map<key, result*>& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const resKeyList& keyList, std::map<key, result*>& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames, const result& res,
                                     std::map<key, result*>& results);
    void getAttachmentResultsCombili(const std::string& lcName, const combiliMap& combili,
                                     const std::set<std::string>& scNames,
                                     const std::set<std::string>& resNames,
                                     const std::set<int>& iLayerList,
                                     const std::set<char>& cSubLayerList,
                                     const std::string& location,
                                     std::map<key, result*>& results);

    int getAttachmentNbrLoadCases(const std::string& facName) const;
    void getAttachmentLcNames(const std::string& facName, std::set<std::string>& lcNames) const;
    int getAttachmentNbrSubCases(const std::string& facName) const;
    int getAttachmentNbrSubCases(const std::string& facName, const std::string& lcName) const;
    void getAttachmentScNames(const std::string& facName, std::set<std::string>& scNames) const;
    void getAttachmentScNames(const std::string& facName, const std::string& lcName,
                              std::set<std::string>& scNames) const;
    void getAttachmentLcScNames(const std::string& facName, std::set<std::string>& lcNames,
                                std::set<std::string>& scNames) const;
    int getAttachmentNbrResults(const std::string& facName) const;
    void getAttachmentResIds(const std::string& facName, std::set<int>& resIds) const;
    void getAttachmentResNames(const std::string& facName, std::set<std::string>& resNames) const;
    int getAttachmentNbrResults(const std::string& facName, const std::string& lcName) const;
    void getAttachmentResIds(const std::string& facName, const std::string& lcName,
                             std::set<int>& resIds) const;
    void getAttachmentResNames(const std::string& facName, const std::string& lcName,
                               std::set<std::string>& resNames) const;
    int getAttachmentNbrLayers(const std::string& facName) const;
    void getAttachmentLayerIds(const std::string& facName, std::set<int>& layerIds) const;
    void getAttachmentLayerNames(const std::string& facName, std::set<std::string>& names) const;
    int getAttachmentNbrSubLayers(const std::string& facName) const;
    void getAttachmentSubLayerIds(const std::string& facName, std::set<int>& ids) const;
    void getAttachmentSubLayerNames(const std::string& facName, std::set<std::string>& names) const;

private:
    // Empties the tables from entities to the elements and RBEs on them.
    void clearCrossTables();
    // The elements of a deck read apart that name a node which neither it
    // nor this database holds are refused, naming the element.
    void checkElementNodes(const dataBase& deck) const;
    // Refuses the frames of a deck read apart that cannot be resolved
    // together with those of this database.
    void checkFrames(const dataBase& deck) const;
    // Takes over the model of a deck read apart: its entities replace those
    // of the same ids, its groups join under the names not held yet, its
    // material names and abbreviations replace those held; then the cross
    // tables are rebuilt. All of it or, on a failure, nothing.
    void adoptModel(dataBase& deck);
    // The line of a selection not stored: a group of its name is held.
    static void warnGroupKept(const std::string& groupName);

    coordSysMap coordinateSystems;
    elementMap elements;
    materialMap materials;
    rbeMap rbes;
    nodeMap nodes;
    mpcMultimap mpcs;
    crossTable nodesToElements;
    crossTable nodesToRbes;
    crossTable pliesToElements;
    crossTable materialsToElements;
    samPliMap samPlies;
    samLamMap samLaminates;
    crossTable attr1sToElements;
    crossTable attr2sToElements;
    crossTable laminatesToElements;
    // Extended by the laminate export, a const operation, with the ids of
    // materials that have no name.
    mutable std::map<int, std::string> samcefMatNames;
    std::multimap<std::string, int> samcefMatIds;
    // DES/FAC attachments (attach*.cpp).
    attachmentMap attachments;
};

class dataBase::resTypes {
public:
    resTypes() = delete;

    static void initMappings();
    DRAVIK_RES_TYPE_MEMBERS;
};

} // namespace samcef
} // namespace dravik

#endif
