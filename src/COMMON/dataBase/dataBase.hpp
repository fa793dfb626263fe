#ifndef DRAVIK_COMMON_DATABASE_DATABASE_HPP
#define DRAVIK_COMMON_DATABASE_DATABASE_HPP

#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/group/group.hpp"

// The members of a result type table (the common one and each solver's):
// getName gives "NONE" for an id the table lacks, getId -1 for a name it
// lacks (exact, case-sensitive comparison); the maps are private. The class
// declares its own initMappings.
#define DRAVIK_RES_TYPE_MEMBERS                                                                \
public:                                                                                        \
    static const std::string& getName(int id);                                                 \
    static int getId(const std::string& name);                                                 \
    static const std::map<int, std::string>& getIdsToNames();                                  \
    static const std::map<std::string, int>& getNamesToIds();                                  \
                                                                                               \
private:                                                                                       \
    static std::map<int, std::string> ids2names;                                               \
    static std::map<std::string, int> names2ids

namespace dravik {

class result;
class resKeyList;

namespace cla {
class dataBase;
} // namespace cla

namespace common {

class coordSys;
class element;
class node;

// The abstract model database: the solver-neutral part of one model held in
// memory (a name, abbreviations, named groups and the stored results), and
// the model queries that each solver's database answers. Generic code reaches
// a model only through these queries and the entity bases.
//
// A database is never copied: it owns its results by pointer.
class dataBase {
public:
    // Key of the stored results (load case, sub-case, result type names).
    class key;
    // Gmsh file writer.
    class gmsh;
    // Process-wide table of result type names and ids.
    class resTypes;

    typedef std::map<std::string, std::string> abbreviationsMap;
    typedef std::map<std::string, group> groupsMap;

    dataBase();
    dataBase(const dataBase&) = delete;
    dataBase& operator=(const dataBase&) = delete;
    // Discards the groups, then deletes every stored result.
    virtual ~dataBase();

    // Model queries. Elements and nodes are handed out read-only and stay
    // valid as long as the database holds them.

    // Rebuilds every association table derived from the entities (node to
    // elements and the like); the readers call it after each model reading.
    virtual void makeAllCrossTables() = 0;

    virtual int getNbrCoordSys() const = 0;
    // The stored system itself, never null; an id the model lacks fails with
    // "coordSys not found !".
    virtual const coordSys* getCoordSys(int id) const = 0;
    virtual bool checkCoordSysExists(int id) const = 0;

    // Rigid elements are neither counted nor handed out as elements.
    virtual int getNbrElements() const = 0;
    // Null when the model has no such element.
    virtual const element* getElement(int id) const = 0;
    virtual bool checkElementExists(int id) const = 0;
    virtual bool checkRbeExists(int id) const = 0;

    virtual int getNbrNodes() const = 0;
    // Null when the model has no such node.
    virtual const node* getNode(int id) const = 0;
    virtual bool checkNodeExists(int id) const = 0;
    // Whether id, named among an element's nodes, is a scalar point: no
    // grid point, and one the model's positions pass over rather than fail
    // for. None in the base version.
    virtual bool isScalarPoint(int id) const;

    // Asked of the element; an absent element gives -1, "NONE", -1, 0 and 0.
    virtual int getElementType(int elemId) const = 0;
    virtual std::string getElementTypeName(int elemId) const = 0;
    virtual int getElementDim(int elemId) const = 0;
    virtual int getElementNbrNodes(int elemId) const = 0;
    virtual int getElementNbrCornerNodes(int elemId) const = 0;

    // An absent element is an error (the summary is written first).
    virtual bool elementIsLaminated(int elemId) const = 0;
    virtual float getPlyAngle(int lamId, int ply) const = 0;
    // -1 for an absent element or one without laminate.
    virtual int getLamIdAssociatedToElement(int elemId) const = 0;

    // Creates or refills the stored result (lcName, scName, resName) with the
    // coordinates of every node, element corner and element centre.
    virtual void generateCoordResults(const std::string& lcName, const std::string& scName,
                                      const std::string& resName) = 0;
    // Fills res ("coords") with the coordinates of the group's entities at
    // "Nodes", "ElemCorners" or "ElemCenters", expressed in refCsId.
    virtual void generateCoordResults(const group& grp, const std::string& location,
                                      int refCsId, result& res) const = 0;
    // Coordinates, local axes and normals of every element; refCsId -1000
    // and -2000 are refused.
    virtual void generateElemAxesResults(const std::string& lcName, const std::string& scName,
                                         int refCsId) = 0;

    // Each empties the four sets of the group, then puts into it every id of
    // the model of one kind (all four kinds for getGroupAllFEM). The name
    // stays; a failure leaves in the group the ids put in before it.
    virtual void getGroupAllElements(group& grp) const = 0;
    virtual void getGroupAllNodes(group& grp) const = 0;
    virtual void getGroupAllRbes(group& grp) const = 0;
    virtual void getGroupAllCoordSys(group& grp) const = 0;
    virtual void getGroupAllFEM(group& grp) const = 0;
    // Removes from each set of the group the ids that the model lacks: all
    // the sets or, when it fails, none.
    virtual void matchGroupWithFEM(group& grp) const = 0;
    // Empties elements, then puts into it every element attached to a node
    // of nodes, as the association tables last built record it; a failure
    // leaves in elements those put in before it.
    virtual void getElementsAssociatedToNodes(const group& nodes, group& elements) const = 0;

    // Adds to ids the ids of one kind ("Node", "Element", "MPC", "CoordSys")
    // from first to last inclusive; -1, -1 selects all.
    virtual void insertEntitiesByType(const std::string& type, group::idSet& ids, int first,
                                      int last) const = 0;

    // Empties the laminate database, then exports into it the model's
    // materials and laminates; a failure leaves in it what was exported
    // before it.
    virtual void fillCompDB(cla::dataBase& claDb) const = 0;

    // The element rows of a Gmsh mesh of the group's elements. The base
    // version only empties rows.
    virtual void fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const;

    virtual void writeSummary(std::ostream& os) const = 0;

    // The element-relative systems, "elemCS" (-1) to "lamCS" (-6): axes can
    // be expressed in them, positions have no components there. The one
    // list of them, for the changes of system and the remappings too.
    static bool isElementRelativeCs(int csId) { return csId <= -1 && csId >= -6; }

protected:
    // The systems generateElemAxesResults accepts: none (-9999), the
    // element-relative ones, the basic system and the model's systems.
    static bool isElemAxesTarget(int refCsId) { return refCsId == -9999 || refCsId >= -6; }

    // The entities of a solver model, as its summary counts them; a model
    // without properties of its own has none to count.
    struct modelCounts {
        std::size_t frames, elements, materials, rbes, nodes;
        std::optional<std::size_t> properties;
        std::size_t mpcs;
    };
    // The summary lines of a database of the given kind ("NastranDb"): its
    // name, the counts of its model, then those of its groups, results,
    // names and abbreviations.
    void writeSummaryOf(std::ostream& os, const char* kind, const modelCounts& counts) const;
    // The sizes of a model just read, as the readers write them at verbosity
    // 2: "   MODEL :", then "      <family>.size() = <count>" for each count
    // given, and for the abbreviations and the groups when asked.
    void writeModelSizes(std::ostream& os, const modelCounts& counts,
                         bool withAbbreviationsAndGroups) const;

public:

    // Name: free text set by the script.
    std::string getName() const;
    void setName(std::string newName);

    // Abbreviations: a table of key texts and the texts they stand for,
    // stored and listed as they are; nothing resolves them.
    const abbreviationsMap& getAbbreviations() const { return abbreviations; }
    int getNbrAbbreviations() const { return static_cast<int>(abbreviations.size()); }
    // The stored text, or one shared empty text for an absent key.
    const std::string& getAbbreviation(const std::string& abbrev) const;
    bool checkAbbreviationExists(const std::string& abbrev) const {
        return abbreviations.find(abbrev) != abbreviations.end();
    }
    // Empties out, then copies the table into it.
    void getAbbreviations(abbreviationsMap& out) const;
    void clearAbbreviations();
    // A key already present keeps its text.
    void addAbbreviation(const std::string& abbrev, const std::string& text);
    void addAbbreviations(const abbreviationsMap& list);

    // Groups: held by value, keyed by their own names; they enter and leave
    // the database only as copies.
    int getNbrGroups() const { return static_cast<int>(groups.size()); }
    // A walk over the view must not overlap a store or an erase.
    const groupsMap& getGroups() const { return groups; }
    bool checkGroupExists(const std::string& groupName) const {
        return groups.find(groupName) != groups.end();
    }
    // False, with grp untouched, when no group of that name is stored.
    bool getGroupCopy(const std::string& groupName, group& grp) const;
    // Replaces any group of the same name; with matchWithFEM the stored copy
    // keeps only the ids that the model holds.
    void addGroupCopy(const group& grp, bool matchWithFEM);
    void eraseGroup(const std::string& groupName);
    void eraseAllGroups();
    // Empties names, then appends every group name in ascending order.
    void getAllGroupNames(std::vector<std::string>& names) const;
    void readGroupsFromPatranSession(const std::string& fileName);
    void writeGroupsToPatranSession(const std::string& fileName);

    // --- result storage and reading filters ------------------------------
public:
    // The key under which a database stores a result: load case, sub-case and
    // result type names, compared byte by byte in that order. This order is
    // the order of the store and of every walk over it.
    class key {
    public:
        key() {}
        // The key of a result type of one load case and sub-case.
        key(const std::string& caseId, const std::string& subCaseId, const std::string& resId);
        key(const key& other);
        key(key&&) noexcept = default;
        ~key() = default;
        key& operator=(const key& other);
        key& operator=(key&&) noexcept = default;

        // Back to three empty names.
        void init();

        const std::string& getCaseId() const { return caseId; }
        const std::string& getSubCaseId() const { return subCaseId; }
        const std::string& getResId() const { return resId; }
        void setCaseId(const std::string& id);
        void setSubCaseId(const std::string& id);
        void setResId(const std::string& id);

        // key("case","sub-case","result type") and a line end; nothing is
        // escaped.
        void write(std::ostream& os) const;

        // In place, without allocation: called at every step of a look-up.
        bool operator<(const key& o) const {
            if (int c = caseId.compare(o.caseId)) return c < 0;
            if (int c = subCaseId.compare(o.subCaseId)) return c < 0;
            return resId.compare(o.resId) < 0;
        }
        bool operator>(const key& o) const { return o < *this; }
        bool operator<=(const key& o) const { return !(o < *this); }
        bool operator>=(const key& o) const { return !(*this < o); }
        bool operator==(const key& o) const {
            return caseId == o.caseId && subCaseId == o.subCaseId && resId == o.resId;
        }
        bool operator!=(const key& o) const { return !(*this == o); }

    private:
        std::string caseId;
        std::string subCaseId;
        std::string resId;
    };

    // Reading filters: one copy for the process, consulted by every reader
    // before it stores a result. An empty set accepts every name; names match
    // exactly. The layer and sub-layer switches are result::
    // bLayeredResultsReadingEnabled and result::key::subLayerType::b*Enabled.
    static std::set<std::string> LCNames;
    static std::set<std::string> SCNames;
    static std::set<std::string> ResNames;

    static void initResFilters(const std::set<std::string>& lcNames,
                               const std::set<std::string>& scNames,
                               const std::set<std::string>& resNames);
    static void initResFilters(const std::vector<std::string>& lcNames,
                               const std::set<std::string>& scNames,
                               const std::set<std::string>& resNames);
    // The switches are left as they are.
    static void clearResFilters();
    static bool filtersCheckResult_Lc(const std::string& lcName);
    static bool filtersCheckResult_Sc(const std::string& scName);
    static bool filtersCheckResult_Res(const std::string& resName);
    // The sub-case filter is not consulted.
    static bool filtersCheckResult_LcRes(const std::string& lcName, const std::string& resName);
    static bool filtersCheckResult(const std::string& lcName, const std::string& scName,
                                   const std::string& resName);
    static bool filtersCheckResult(const key& k);

    static void enableLayeredResultsReading();
    static void disableLayeredResultsReading();
    // Layer ids of 0 or less are never filtered.
    static bool checkLayerIdIsEnabled(int layerId);
    // Only sub-layers 101 ("Bottom"), 102 ("Mid") and 103 ("Top") have a
    // switch; any other id or name is refused.
    static void enableSubLayerReading(char subLayerId);
    static void disableSubLayerReading(char subLayerId);
    static void enableSubLayerReading(const std::string& subLayerName);
    static void disableSubLayerReading(const std::string& subLayerName);
    // True for every id without a switch.
    static bool checkSubLayerIdIsEnabled(char subLayerId);

    // The stored results. The store owns every result it points to: a caller
    // given a pointer may read and change the result, never deletes it, and
    // stops using it once its entry is removed or replaced. The non-constant
    // view lets the importers insert the results that they make (the store
    // then owns them).
    std::map<key, result*>& getResults();
    const std::map<key, result*>& getResults() const;
    int getNbrResults() const;
    // -1 when the key has no entry, otherwise the number of entries of the
    // stored result. The filters play no part.
    int getResultSize(const key& k) const;
    int getResultSize(const std::string& lcName, const std::string& scName,
                      const std::string& resName) const;
    bool checkResultExists(const key& k) const;
    bool checkResultExists(const std::string& lcName, const std::string& scName,
                           const std::string& resName) const;
    // The stored result itself. With bFilter, null for a key that the reading
    // filters reject. An absent key is an error.
    result* getExistingResult(const key& k, bool bFilter);
    // Get or create: a key without entry gets a new empty result named after
    // its result type name. With bFilter, null for a key that the reading
    // filters reject (nothing is made).
    result* getResult(const key& k, bool bFilter);
    // Stores a copy of res under k, in place of what k held; the copy keeps
    // the name of res.
    void addResult(const key& k, const result& res);

    // The sub-case name of a solution ("sol101", "modal"...) and its mode,
    // step or output number i1 and values r1, r2 (i2 is not read); empty for
    // an unknown solution. The text returned is overwritten by the next call
    // in the same thread.
    static const std::string& buildResScName(const std::string& solName, int i1, int i2,
                                             float r1, float r2);

    // An absent key is an error.
    void removeResult(const key& k);
    // method: "CaseId", "SubCaseId" or "ResId"; every entry whose name of that
    // kind equals name is removed. Writes one "Deleting results" line.
    void removeResults(const std::string& method, const std::string& id);
    // Writes one "Deleting results for load case" line per load case.
    void removeAllResults();
    // Removes the entries whose results hold no values.
    void removeAllVoidResults();
    // Merges the entries that a reading added to the stored results as
    // sorted runs (the tables of several element types), every merge reusing
    // one room: the first use of what was read then has nothing left to do.
    void mergeStoredResults() const noexcept;
    // Deletes every result of a map that is no database's store, then empties
    // it.
    static void cleanMapKeyResults(std::map<key, result*>& resMap);

    // Copies of stored results; false, with out untouched, when nothing is
    // stored under the names. Every copy carries the stored result's name and
    // general data and shares nothing with it.
    bool getResultCopy(const key& k, result& out) const;
    // The stored entries whose keys are keys of the given result or list.
    bool getResultCopy(result& out, const std::string& lcName, const std::string& scName,
                       const std::string& resName, const result& keys) const;
    bool getResultCopy(result& out, const std::string& lcName, const std::string& scName,
                       const std::string& resName, const resKeyList& keys) const;
    // method: one of the keywords of result::extractOnEntities, with the
    // layer and sub-layer filters; an empty method restricts by the two sets
    // alone (the whole result when both are empty) and does not read target.
    bool getResultCopy(result& out, const std::string& lcName, const std::string& scName,
                       const std::string& resName, const std::string& method,
                       const group& target, const std::set<int>& layers,
                       const std::set<char>& subLayers) const;

    // Each set is emptied, then filled with the distinct names in use.
    void fillResultLoadCaseNames(std::set<std::string>& names) const;
    void fillResultSubCaseNames(std::set<std::string>& names) const;
    void fillResultTypeNames(std::set<std::string>& names) const;
    void fillResultLcScNames(std::set<std::pair<std::string, std::string>>& names) const;
    // Listings of every stored result: names and size; names, size and values.
    void writeShortRes(std::ostream& os) const;
    void writeLongRes(std::ostream& os) const;

    // Key patterns: test, from and to hold three elements each (load case,
    // sub-case, result type). A stored key is selected when it carries the
    // from name at every tested position; its new key carries the to names
    // there. copyResults stores copies under the new keys, renameResults
    // moves the results; a result already under a new key is replaced.
    void copyResults(const std::vector<bool>& test, const std::vector<std::string>& from,
                     const std::vector<std::string>& to);
    void renameResults(const std::vector<bool>& test, const std::vector<std::string>& from,
                       const std::vector<std::string>& to);

    // Files the result of oldKey under newKey (the same object), replacing
    // what newKey held. An absent oldKey changes nothing.
    void changeOneResKey(const key& oldKey, const key& newKey);
    // An absent key changes nothing.
    void changeOneResIntAndRealIds(const key& k, int intId0, int intId1, float realId0,
                                   float realId1);

    // Stores under newLcName, for every sub-case and result type name in
    // use, the linear combination of the results of the named load cases
    // (factors[i] for lcNames[i]); a load case without result for a pair is
    // left out of that pair's combination.
    void buildLoadCasesCombili(const std::string& newLcName, const std::vector<float>& factors,
                               const std::vector<std::string>& lcNames);

protected:
    // Stores each result made under its key, in place of what the key held
    // (a stored result takes the content over), all or none: a lack of memory
    // leaves the store as it was and the results with the caller. A key given
    // twice keeps its last.
    typedef std::vector<std::pair<key, std::unique_ptr<result>>> madeResults;
    void storeResults(madeResults& made);

private:
    void moveResults(bool bCopy, const std::vector<bool>& test,
                     const std::vector<std::string>& from, const std::vector<std::string>& to);

public:

    // --- members ---------------------------------------------------------
protected:
    std::string name;
    abbreviationsMap abbreviations;
    groupsMap groups;
    // The stored results; every pointer is non-null and owned by this
    // database alone.
    std::map<key, result*> results;
};

// The process-wide vocabulary of result type names, each with a fixed id
// (-1 "NONE" for anything the table lacks). Filled on first use; the solver
// databases copy it into tables of their own.
class dataBase::resTypes {
public:
    resTypes() = delete;

    static void initMappings();
    DRAVIK_RES_TYPE_MEMBERS;
};

} // namespace common
} // namespace dravik

#endif
