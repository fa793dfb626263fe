#ifndef DRAVIK_COMMON_GROUP_GROUP_HPP
#define DRAVIK_COMMON_GROUP_GROUP_HPP

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "COMMON/util/flatIdSet.hpp"

namespace dravik {

namespace common {
class dataBase;
} // namespace common
namespace entityListing {
struct items;
} // namespace entityListing

// A named selection of model entities: four ordered sets of ids, for
// coordinate systems, nodes, elements and rigid elements (the "MPC" entities
// of entity-list strings). A plain value: copies are deep, and no id is
// checked against any model.
class group {
public:
    typedef common::flatIdSet idSet;

    // Ids that a group file or deck lists without a model to check them
    // against are all stored: lists whose ranges add up to more ids than
    // this are refused before anything is expanded, instead of running the
    // process out of memory. The fuzz targets build with a lower bound, so
    // that an input expanding up to it costs a fraction of a second and the
    // refusal past it is met as often.
#ifdef PELOMARIX_MAX_UNCHECKED_IDS
    static constexpr std::int64_t maxUncheckedIds = PELOMARIX_MAX_UNCHECKED_IDS;
#else
    static constexpr std::int64_t maxUncheckedIds = 20000000;
#endif

    group();
    explicit group(const std::string& name);
    group(const group& other);
    // Empties the group as clear does: sets and text release memory only.
    ~group();
    // All or nothing: the copies are made before the group changes, so that a
    // failed allocation leaves it as it was.
    group& operator=(const group& other);
    // Moves hand the name and the sets over, the source left empty.
    group(group&& other) noexcept = default;
    group& operator=(group&& other) noexcept = default;

    // Empties the name as well as the four sets (removeAllEntities keeps the
    // name).
    void clear();
    std::string getName() const;
    void setName(const std::string& name);

    int getNbrCoordinateSystems() const { return static_cast<int>(coordinateSystems.size()); }
    int getNbrNodes() const { return static_cast<int>(nodes.size()); }
    int getNbrElements() const { return static_cast<int>(elements.size()); }
    int getNbrRbes() const { return static_cast<int>(rbes.size()); }

    // The sets themselves: they show later changes of the group.
    const idSet& getCoordinateSystems() const { return coordinateSystems; }
    const idSet& getNodes() const { return nodes; }
    const idSet& getElements() const { return elements; }
    const idSet& getRbes() const { return rbes; }

    bool checkCoordinateSystemExists(int id) const { return coordinateSystems.count(id) != 0; }
    bool checkNodeExists(int id) const { return nodes.count(id) != 0; }
    bool checkElementExists(int id) const { return elements.count(id) != 0; }
    bool checkRbeExists(int id) const { return rbes.count(id) != 0; }

    // One line: group(name="...",nbr_coordinate_systems=..,nbr_nodes=..,
    // nbr_elements=..,nbr_rbes=..), the name unescaped.
    void write(std::ostream& os) const;

    // Single-id insertion; an id already held is kept once. Ids usually come
    // in ascending order, which makes an insertion constant time.
    void addCoordSysEntity(int id);
    void addNodeEntity(int id);
    void addElementEntity(int id);
    void addMpcEntity(int id);
    void removeCoordSystems();
    void removeNodes();
    void removeElements();
    void removeRbes();
    // Empties the four sets and keeps the name.
    void removeAllEntities();
    // Replaces the four sets by those that fill puts into an empty group, and
    // keeps the name. The sets change only once fill has returned: a failure
    // leaves this group as it was, and fill may read it.
    template <class Fill>
    void refill(Fill&& fill) {
        group made;
        fill(made);
        takeSets(made);
    }
    // The same for a group that a query fills anew: the sets are emptied
    // first, and should fill fail, the group keeps what it had put in so far
    // (the sets it did not reach empty, the name kept) before the failure
    // passes on. fill still runs on a group aside, so that it may read this
    // one as it was.
    template <class Fill>
    void fillAnew(Fill&& fill) {
        group made;
        try {
            fill(made);
        } catch (...) {
            takeSets(made);
            throw;
        }
        takeSets(made);
    }

    // This group becomes the union, intersection, difference (a less b) or
    // symmetric difference of a and b, set by set, with a's name. Whatever it
    // held before is dropped; it may be one of the operands.
    void merge(const group& a, const group& b);
    void intersect(const group& a, const group& b);
    void difference(const group& a, const group& b);
    void exclOr(const group& a, const group& b);

    // Entity lists, imports by type and Patran session files.
    //
    // addType: 1 adds the ids, 0 replaces all four sets by them, -1 removes
    // them. With a database, only the ids of entities that it holds are used.
    // An operation that fails on its input leaves the group as it was.
    //
    // Entity-list string: a keyword (a word beginning with N or E for nodes
    // or elements, "MPC", "CoordSys") followed by items "id", "first:last" or
    // "first:last:step". typeEnabled holds four flags: nodes, elements, rbes,
    // coordinate systems; the items of a disabled type are passed over.
    void makeEntities(const common::dataBase* db, const std::string& entityList,
                      const bool* typeEnabled, int addType);
    // The ids of one type ("Node", "Element", "MPC", "CoordSys") only; the
    // string must still name that type before its ids.
    void makeEntitiesByType(const common::dataBase* db, const std::string& entityList,
                            const std::string& typeName, int addType);
    // In replace mode this form empties the name too.
    void makeEntitiesByType(const common::dataBase* db, const std::set<int>& ids,
                            const std::string& typeName, int addType);
    void makeEntitiesByType(const common::dataBase* db, const std::vector<int>& ids,
                            const std::string& typeName, int addType);
    // As the std::set form; the set may be one of this group's own.
    void makeEntitiesByType(const common::dataBase* db, const idSet& ids,
                            const std::string& typeName, int addType);
    // Adds one id to the set of a type word, as the vector form does for a
    // single id without a database; false, with nothing changed, when the
    // word names no type.
    bool addEntityByType(std::string_view typeName, int id);
    // Replaces the node ids by those of an ascending array without
    // duplicates, taken as it is (the array is left empty).
    void adoptNodes(std::vector<int>&& sortedIds) noexcept {
        nodes.adoptSorted(std::move(sortedIds));
    }
    // Adds the source's ids of one type from first to last inclusive; -1, -1
    // takes them all.
    void importEntitiesByType(const std::string& typeName, const common::dataBase& db, int first,
                              int last);
    void importEntitiesByType(const std::string& typeName, const group& source, int first,
                              int last);
    // The ids in ascending order, runs of consecutive ids as "first:last".
    static void stringFromEntities(std::string& output, const std::set<int>& ids);
    // " CoordSys ... Node ... Element ... MPC ...", the empty sets left out.
    void stringFromEntities(std::string& output) const;
    // The groups of the "ga_group_entity_add" statements of a session file:
    // added to the database (limited to its model), to the map by name, or
    // appended to the list in name order. Nothing is changed when the file
    // fails to read.
    static void readPatranSessionFile(const std::string& path, common::dataBase& db);
    static void readPatranSessionFile(const std::string& path, std::map<std::string, group>& groups);
    static void readPatranSessionFile(const std::string& path, std::list<group>& groups);
    static void writePatranSessionFile(const std::string& path, const std::list<group>& groups);

    // Serialized byte block: the common 60-byte header, then version,
    // structure, the four set sizes, the name length, the ids of each set in
    // ascending order and the name bytes.
    int getBlobSize() const;
    void fillBlob(std::vector<unsigned char>& block) const;
    // Adds the ids of the block to the sets and takes its name. A block that
    // fails a check leaves the group unchanged.
    void initFromBlob(const std::vector<unsigned char>& block);

    // Memory held by the four sets and the name, beyond the group's own size.
    // Inline: the Ruby layer asks it after every call of a group's method.
    std::size_t heldBytes() const noexcept {
        return name.size() + coordinateSystems.heldBytes() + nodes.heldBytes() +
               elements.heldBytes() + rbes.heldBytes();
    }

private:
    void swapContent(group& other) noexcept;
    // This group takes the sets of made and keeps its own name.
    void takeSets(group& made) noexcept {
        made.name.swap(name);
        swapContent(made);
    }
    // Adds the ids of added to the four sets, all or none; added may be
    // emptied.
    void addIds(idSet (&added)[4]);
    // Adds the ids of the listed items (each type's items are sorted and
    // merged on the way), those of the model with one; all or none.
    void addListed(const common::dataBase* db, entityListing::items& listed);
    // The two forms of makeEntitiesByType on an id container, functionText
    // naming the form in messages; in replace mode the set form empties the
    // name as well (replaceClearsName).
    template <class Ids>
    void makeEntitiesFromIds(const common::dataBase* db, const Ids& ids,
                             const std::string& typeName, int addType, const char* functionText,
                             bool replaceClearsName);
    // Fills each set from the two operands' sets with the set algorithm op.
    template <class Op>
    void combine(const group& a, const group& b, Op op);

    std::string name;
    idSet coordinateSystems;
    idSet nodes;
    idSet elements;
    idSet rbes;
};

} // namespace dravik

#endif
