#ifndef DRAVIK_CLA_DATABASE_DATABASE_HPP
#define DRAVIK_CLA_DATABASE_DATABASE_HPP

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CLA/laminate/laminate.hpp"
#include "CLA/load/load.hpp"
#include "CLA/material/material.hpp"
#include "CLA/util/idfier.hpp"
#include "CLA/util/units.hpp"

namespace dravik {
namespace cla {

// Container of the laminate analysis: the materials, laminates and loads of
// one analysis, each held by value under its identifier, with an identifier
// and a unit system of the database's own (its base).
//
// The maps are ordered by idfier: nil first, then the text-only identifiers,
// then those with an integer, negative before positive. Every pass over the
// entities (unit changes, the neutral file) follows that order.
//
// Every entity keeps its own unit system; the database's word is what the
// database declares as a whole and plays no part in storing or in the
// property calculation.
//
// A laminate is computed against the database when it is stored: its
// materials must be stored first. A laminate whose calculation fails stays
// stored, its properties marked as not calculated. Its properties then follow
// its materials: storing a material again computes again the laminates that
// use it, erasing one leaves them not calculated.
class dataBase : public units {
public:
    typedef std::map<idfier, material> materialMap;
    typedef std::map<idfier, laminate> laminateMap;
    typedef std::map<idfier, load> loadMap;
    typedef std::vector<std::pair<std::string, std::string> > edfParams;

    // --- lifecycle -------------------------------------------------------
    dataBase();
    // Entities are copied with their own copies: laminates keep the
    // properties they carry, nothing is computed again.
    dataBase(const dataBase& in);
    ~dataBase();
    // All or nothing: a failure leaves this database as it was.
    dataBase& operator=(const dataBase& in);
    // Takes the identifier, the unit system and the entities of in, which
    // is left with this one's entities; the staging state stays.
    dataBase& operator=(dataBase&& in) noexcept;
    // Nil identifier, no entity, default unit system.
    void clear();

    const idfier& getId() const { return id; }
    void setId(const idfier& Id);

    // --- entities ----------------------------------------------------------
    const materialMap& getMaterials() const { return materials; }
    const laminateMap& getLaminates() const { return laminates; }
    const loadMap& getLoads() const { return loads; }
    int getMaterialsNbr() const { return static_cast<int>(materials.size()); }
    int getLaminatesNbr() const { return static_cast<int>(laminates.size()); }
    int getLoadsNbr() const { return static_cast<int>(loads.size()); }

    // The stored entity itself, or null. The pointer is writable although
    // the database is not: the response calculations store their results on
    // the stored laminates of a database that they only read. It stays valid
    // until its entry is erased, its map cleared or assigned over, or the
    // database destroyed; storing again under the same identifier overwrites
    // the entity in place.
    material* getMaterial(const idfier& matId) const;
    laminate* getLaminate(const idfier& lamId) const;
    load* getLoad(const idfier& loadId) const;

    // Store a copy under the argument's identifier, replacing any entity of
    // that identifier. insertLaminate then computes the stored copy's
    // properties against this database, whatever the argument carried.
    // insertMaterial computes again every stored laminate that uses the
    // material (one whose other materials are missing or of undefined
    // stiffness counts as not calculated); when one of them fails, nothing
    // is stored.
    void insertMaterial(const material& arg);
    void insertLaminate(const laminate& arg);
    void insertLoad(const load& arg);
    // As insertLaminate, but a laminate whose properties cannot be computed
    // against this database (a ply names a material it lacks) is refused
    // before anything is stored. insertLaminate keeps such a laminate, its
    // properties not calculated, as the laminate tables of the models need.
    void insertLaminateAllOrNothing(const laminate& arg);
    // An absent identifier is no error. Erasing a material leaves the stored
    // laminates that use it not calculated.
    void eraseMaterial(const idfier& matId);
    void eraseLaminate(const idfier& lamId);
    void eraseLoad(const idfier& loadId);

    // --- unit changes over all entities ------------------------------------
    // Conversions turn every stored value of the entities into the target
    // system, which they then take; relabelling (setUnits...) only replaces
    // the unit names that the map gives. The map form of a conversion targets
    // the default unit system with the named categories replaced. Laminates
    // are recomputed right after their own change, and a converted laminate
    // loses its stored response. Only setDbUnits and the two ...AllEntities
    // operations change the database's own word. Each change is all or
    // nothing: when one entity fails, the database is left as it was.
    void setDbUnits(const std::map<std::string, std::string>& data);
    void changeUnitsAllMaterials(const units& in);
    void changeUnitsAllMaterials(const std::map<std::string, std::string>& data);
    void changeUnitsAllLaminates(const units& in);
    void changeUnitsAllLaminates(const std::map<std::string, std::string>& data);
    void changeUnitsAllLoads(const units& in);
    void changeUnitsAllLoads(const std::map<std::string, std::string>& data);
    void changeUnitsAllEntities(const units& in);
    void changeUnitsAllEntities(const std::map<std::string, std::string>& data);
    void setUnitsAllMaterials(const std::map<std::string, std::string>& data);
    void setUnitsAllLaminates(const std::map<std::string, std::string>& data);
    void setUnitsAllLoads(const std::map<std::string, std::string>& data);
    void setUnitsAllEntities(const std::map<std::string, std::string>& data);
    // Clears the stored load response of every laminate; callable on a
    // database held read-only.
    void reInitAllLaminateReponses() const;

    // --- neutral text file -------------------------------------------------
    // "version=1;2;0", "ID=[...]", the database's UNITS line, then the blocks
    // of all materials, all laminates and all loads, each kind in map order.
    void addNeutralLines(std::vector<std::string>& lines) const;
    void getNeutralLines(std::vector<std::string>& lines) const;
    // Creates or truncates the file. A file that cannot be opened or written
    // is an error; the file is opened only once every line has been built.
    void writeNeutralFile(const std::string& fileName) const;

    // readNeutralFile reads the file's lines and hands them on to
    // initWithNeutralLines, which empties the database and scans them.
    // scanNeutralLines adds to the database: the version line (1;0;0, 1;1;0
    // or 1;2;0), optional ID and UNITS head lines, then blocks cut at their
    // END lines and stored in the order of the lines. A laminate is stored
    // as it is read, computed when its materials are there, and computed by
    // the material blocks that come after it otherwise: a file written from
    // a database that holds a laminate without its material reads back, the
    // laminate not calculated. A read is all or nothing: one that fails
    // leaves the database as it was.
    void readNeutralFile(const std::string& fileName);
    void initWithNeutralLines(const std::vector<std::string>& lines);
    void scanNeutralLines(const std::vector<std::string>& lines);

    // --- EDF files ---------------------------------------------------------
    // Adds the "ply", "laminate" and "loading" sections of the file, in file
    // order, to what the database holds. Sections of other names and the
    // lines above the first header are dropped. An import that fails leaves
    // the database as it was.
    void readEdf(const std::string& fileName);
    // Hands one section to the reader of its name, then empties lines.
    void interpretEdfLines(std::string& sectionName, std::vector<std::string>& lines);
    // One (key, value) pair per line holding something else than blanks,
    // tabs and carriage returns: the text before the first '=' and the text
    // after it, trimmed only at the two ends of the line; a line without '='
    // gives its trimmed text and the value "__void__". params is emptied
    // first.
    static void buildEdfParams(const std::vector<std::string>& lines, edfParams& params);
    // The same, with the index in lines of the line of each pair.
    static void buildEdfParams(const std::vector<std::string>& lines, edfParams& params,
                               std::vector<std::size_t>& lineIndexes);
    // The number that a pair's value begins with; an error naming the line
    // (its index among the section's lines), under the function text of the
    // section reader, when it holds none, or for a real, when it is not
    // finite.
    static float edfReal(const char* functionText, const edfParams::value_type& pair,
                         std::size_t lineIndex);
    static int edfInteger(const char* functionText, const edfParams::value_type& pair,
                          std::size_t lineIndex);
    // No EDF laminate section expands to more plies than this, nor do the
    // laminate sections of one file together: a bound far above any real
    // laminate, which keeps a hostile file from asking for all the memory.
    static constexpr std::size_t maxEdfPlies = 100000;
    // Counts n plies of a laminate section against that bound: those of the
    // laminates of the file being read (readEdf), or of this section alone
    // when no file is being read. False, nothing counted, when they would go
    // beyond it.
    bool reserveEdfPlies(std::size_t n);

private:
    // The reads store into a staging database and leave this one alone until
    // every line has passed. stageOn makes a new database the staging one of
    // target: target's identifier and unit system, and the material look-ups
    // that miss go on to target, so that the laminates read are computed
    // against what target will hold. takeOverStaged then adds the staged
    // content to this database as a store would: an entity redefined is
    // moved into the stored one, in place, the others are moved over; nothing
    // is copied, so nothing can fail.
    void stageOn(const dataBase& target);
    // Whether every ply material of lam is there, of defined stiffness.
    bool computable(const laminate& lam) const;
    // Stores a laminate read from a file: computed when computable, not
    // calculated otherwise.
    void storeAsRead(const laminate& arg);
    void takeOverStaged(dataBase& staged) noexcept;
    // Runs change on a copy of this database, then, when it passed, on this
    // one, handing it the copy whose laminates it computed.
    void changeChecked(const std::function<void(dataBase&, dataBase*)>& change);
    // Each laminate is computed after its change, or takes the properties of
    // the laminate of computed that bears its identifier.
    void convertLaminates(const units& target, dataBase* computed);
    void relabelLaminates(const std::map<std::string, std::string>& data, dataBase* computed);

    idfier id;
    // Mutable: the finders hand out writable pointers and
    // reInitAllLaminateReponses resets responses on a read-only database.
    mutable materialMap materials;
    mutable laminateMap laminates;
    mutable loadMap loads;
    // Set on a staging database only; never copied.
    const dataBase* stagedFor = nullptr;
    // The plies of the EDF laminate sections that a staging database has
    // taken so far; never copied.
    std::size_t edfPliesReserved = 0;
};

} // namespace cla
} // namespace dravik

#endif
