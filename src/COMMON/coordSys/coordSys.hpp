#ifndef DRAVIK_COMMON_COORDSYS_COORDSYS_HPP
#define DRAVIK_COMMON_COORDSYS_COORDSYS_HPP

#include <cstdint>
#include <iosfwd>
#include <string>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"

namespace dravik {
namespace common {

class dataBase;

// Solver-neutral coordinate system: a kind (1 cylindrical "CORDC",
// 2 rectangular "CORDR", 3 spherical "CORDS", -1 unset "NONE"), an id, and a
// solver-style definition held in 13 words of 32 bits:
//   0 to 2   integers of the solver classes,
//   3        the id of the reference system (RID),
//   4 to 12  points A, B and C, as floats, in the reference system's
//            coordinates (x, y, z / r, theta, z / r, theta, phi, degrees).
// A is the origin, B lies on the positive third axis and C on the side of
// the positive first axis.
//
// Once resolved (buildWrt0), the record also holds its origin O and unit
// axes V1, V2, V3 with respect to the basic system (id 0), flagged by
// wrt0defined. Changing the kind, the RID or the points leaves that cached
// definition as it is: the writer clears the flag or rebuilds.
//
// The Nastran and Samcef coordinate systems derive from this class, add no
// data and replace most of the virtual operations: every call that works on
// another system (the reference system, a conversion partner) goes through
// the virtual table. The operations are not reentrant: the library is used
// from one thread at a time.
class coordSys {
public:
    class csType;

    coordSys();
    coordSys(const coordSys& in);
    virtual ~coordSys();
    // A new copy of the same class, owned by the caller: a solver's system
    // keeps its kinds and operations.
    virtual coordSys* copy() const;
    // Copies the data of in, then runs this record's own checkData.
    coordSys& operator=(const coordSys& in);
    // Copies the data of in without any check. The axes and origin are copied
    // only when in holds them; otherwise this record keeps its own values.
    void rawCopyData(const coordSys& in);

    virtual bool checkData() const;
    // -1 (unset) counts as a valid kind.
    virtual bool validType() const;
    virtual bool rectangularType() const;
    virtual bool cylindricalType() const;
    virtual bool sphericalType() const;

    // Turns the axes by angle (radians) about the direction v, given in basic
    // components, through the system's own origin. The system is redefined
    // with respect to the basic system (RID 0). An angle or a direction that
    // is no finite number is refused; a refused rotation, of every kind of
    // system, leaves its kind, words and axes as they were.
    virtual void rotateAroundOrigOv(const dataBase& db, const algebra::vector3& v, float angle);
    // The same about the system's own axis i (1, 2 or 3). The turns about x,
    // y and z go through the kind's own turn about axis i.
    virtual void rotateAroundLocOi(const dataBase& db, int i, float angle);
    virtual void rotateAroundLocOx(const dataBase& db, float angle);
    virtual void rotateAroundLocOy(const dataBase& db, float angle);
    virtual void rotateAroundLocOz(const dataBase& db, float angle);

    // Resolves the definition into O, V1, V2, V3, building the reference
    // system stored in db first (and so the whole chain of references).
    // Without the rebuild flag a resolved system is left as it is; with it,
    // every system of the chain is resolved again. Each system of the chain
    // is resolved once, without recursion: the cost is linear in its length,
    // whatever that is. A chain that comes back to a system under
    // resolution is refused.
    virtual void buildWrt0(const dataBase& db, bool rebuild);
    // Point coordinates in this system to basic coordinates, and back.
    virtual void changeCoordsA20(const algebra::vector3& coordsA, algebra::vector3& coords0) const;
    virtual void changeCoords02B(const algebra::vector3& coords0, algebra::vector3& coordsB) const;
    virtual void getDefinitionWrt0(algebra::vector3& origin, algebra::vector3& axis1,
                                   algebra::vector3& axis2, algebra::vector3& axis3) const;
    // The local unit base vectors at a point given in this system's
    // coordinates, in basic components.
    virtual void fillLocVectsWrt0(const algebra::vector3& coords, algebra::vector3& e1,
                                  algebra::vector3& e2, algebra::vector3& e3) const;
    // Header line, then one line per word: index, integer, characters, float.
    virtual void write(std::ostream& os) const;

    int getType() const { return type; }
    void setType(int newType) { type = newType; }
    // Accepts "CORDC", "CORDR" and "CORDS" only.
    void setType(const std::string& typeName);
    std::string getTypeName() const;
    int getId() const { return id; }
    void setId(int newId) { id = newId; }
    int getNbrWords() const { return nbrWords; }
    // Replaces the words by n new ones, left unset for the caller to write.
    void setNbrWords(int n);
    bool getWrt0defined() const { return wrt0defined; }
    void setWrt0defined(bool defined) { wrt0defined = defined; }

    // Back to the unset state; the cached origin and axes keep their values.
    void clear();
    // Makes the record the basic system, resolved.
    void setToZero();

    // Records compare by id alone.
    bool operator<(const coordSys& other) const { return id < other.id; }
    bool operator>(const coordSys& other) const { return id > other.id; }
    bool operator<=(const coordSys& other) const { return id <= other.id; }
    bool operator>=(const coordSys& other) const { return id >= other.id; }
    bool operator==(const coordSys& other) const { return id == other.id; }
    bool operator!=(const coordSys& other) const { return id != other.id; }

    int getRid() const;
    void setRid(int nbr);
    // Point 0 (A), 1 (B) or 2 (C). The result is one process-wide vector that
    // the next successful call overwrites: copy it before asking another.
    const algebra::vector3& getPoint(int index) const;
    void setPoint(int index, const algebra::vector3& coords);

    // A turns components in this system's local base at coordsA into
    // components in csB's local base at coordsB (the same point in csB's
    // coordinates); At is its transpose. Both systems must be resolved.
    void fillAandAt(const algebra::vector3& coordsA, const coordSys& csB,
                    const algebra::vector3& coordsB, algebra::matrix3& A,
                    algebra::matrix3& At) const;

    static void changeCoordsA2B(const coordSys& csA, const algebra::vector3& coordsA,
                                const coordSys& csB, algebra::vector3& coordsB);

    // Components of a vector or of a (not necessarily symmetric) tensor given
    // at a point, re-expressed in another local base at the same point. The
    // systems must be resolved; the result is written last.
    void changeCompsA20(const algebra::vector3& coordsA, const algebra::vector3& compsA,
                        algebra::vector3& comps0) const;
    void changeCompsA20(const algebra::vector3& coordsA, const algebra::matrix3& compsA,
                        algebra::matrix3& comps0) const;
    void changeComps02B(const algebra::vector3& coords0, const algebra::vector3& comps0,
                        algebra::vector3& compsB) const;
    void changeComps02B(const algebra::vector3& coords0, const algebra::matrix3& comps0,
                        algebra::matrix3& compsB) const;
    static void changeCompsA2B(const coordSys& csA, const algebra::vector3& coordsA,
                               const algebra::vector3& compsA, const coordSys& csB,
                               algebra::vector3& compsB);
    static void changeCompsA2B(const coordSys& csA, const algebra::vector3& coordsA,
                               const algebra::matrix3& compsA, const coordSys& csB,
                               algebra::matrix3& compsB);

    // Defines the system from an origin and the directions of its axes i and
    // j (components along the reference system's local axes at the origin),
    // then resolves it. The record takes id 0. On failure it is left as it was.
    void initWithOViVj(const std::string& typeName, const dataBase& db, int rid,
                       const algebra::vector3& origin, int i, const algebra::vector3& Vi, int j,
                       const algebra::vector3& Vj);

    // Defines the system by three points in the reference system's
    // coordinates (A the origin, B on the positive third axis, C on the side
    // of the positive first axis), then resolves it, the reference systems
    // rebuilt. The id stays. On failure the record is left as it was.
    void initWith3Points(const std::string& typeName, const dataBase& db, int rid,
                         const algebra::vector3& A, const algebra::vector3& B,
                         const algebra::vector3& C);

    // Where the bodies shared by every kind of system report from, so that
    // each kind keeps the messages of its own file: the source path of that
    // file (DRAVIK_FILE there), whether an unknown kind prints its number
    // first, and the message of an unknown kind asked for its local base.
    struct site {
        const char* path;
        bool printsKind;
        const char* unknownLocalBase;
    };

private:
    // The definition from a kind, a reference and three points, then its
    // resolution, all or nothing: the record takes the id given.
    void redefine(const std::string& typeName, const dataBase& db, int rid,
                  const algebra::vector3& A, const algebra::vector3& B, const algebra::vector3& C,
                  int newId, bool rebuild);
    // The steps of buildWrt0: the system of id rid, refused when under way;
    // the resolution of a system given in basic or in a system that needs no
    // resolving (false, and nothing done, when it needs one); the chain of
    // systems worked through with a stack of its own; the origin and axes
    // from the points, given in ref (basic when null), which is resolved.
    static const coordSys* reference(const dataBase& db, int rid);
    bool resolveDirectly(const dataBase& db, bool rebuild);
    void resolveChain(const dataBase& db, bool rebuild);
    void resolveFromPoints(const coordSys* ref);

protected:
    // An array of n words, all of which the caller then writes: the array
    // held is kept when it has that count (no allocation), else replaced as
    // by setNbrWords.
    void holdWords(int n);

    // The site of the class's own operations.
    virtual const site& ownSite() const;

    // The kind, id, words and resolution of a record, kept while a change
    // rewrites them and given back by restore should the change fail: a
    // rotation refused half way would leave a definition that no longer
    // resolves. Keeping a record of up to inlineWords words allocates
    // nothing (rotations run for each converted value); restoring never
    // allocates. A change that needs another count of words takes its array
    // from replaceWords, so that the former one is kept for restore.
    class heldDefinition {
    public:
        explicit heldDefinition(const coordSys& cs);
        ~heldDefinition();
        heldDefinition(const heldDefinition&) = delete;
        heldDefinition& operator=(const heldDefinition&) = delete;

        // Gives cs an array of n words, all of which the caller writes.
        void replaceWords(coordSys& cs, int n);
        void restore(coordSys& cs) noexcept;

    private:
        static constexpr int inlineWords = 32;
        int type, id, nbrWords;
        bool wrt0defined;
        algebra::vector3 O, V1, V2, V3;
        std::int32_t inlined[inlineWords];
        std::int32_t* spilled;  // the words of a longer record
        std::int32_t* former;   // the array replaceWords took from the record
        bool replaced;
    };

    // Runs change (called with the heldDefinition) on the record, all or
    // nothing: should it fail, the record is given back as it was.
    template <class Change>
    void allOrNothing(Change change) {
        heldDefinition before(*this);
        try {
            change(before);
        } catch (...) {
            before.restore(*this);
            throw;
        }
    }

    // The new first, second and third axes of a rotation, in basic
    // components, about the unchanged origin.
    struct turnedAxes {
        algebra::vector3 X, Y, Z;
    };
    // The bodies of the rotations, without the check of the kind, the
    // storage of the axes and the trace, which are each kind's own: resolve,
    // then turn the axes aside.
    void turnAboutOwnAxis(const dataBase& db, int i, float angle, const site& at,
                          turnedAxes& turned);
    void turnAboutDirection(const dataBase& db, const algebra::vector3& v, float angle,
                            const site& at, turnedAxes& turned);
    // The solver-neutral definition rewritten relative to basic with the
    // turned axes, then resolved again.
    void redefineRelativeToBasic(const dataBase& db, const turnedAxes& turned);
    // The points A, B and C of a definition relative to basic with the
    // given origin and third and first axes, B and C at the distance
    // max(|origin|, 0.01) from A.
    static void placeAxisPoints(const algebra::vector3& origin, const algebra::vector3& zAxis,
                                const algebra::vector3& xAxis, algebra::vector3& A,
                                algebra::vector3& B, algebra::vector3& C);

    // The bodies of the conversions, for a kind of the given shape (a
    // frameMath::shape), traced under at. A renumbering, when given, reorders
    // the local base vectors before they are written.
    typedef void (*baseRenumbering)(const coordSys& cs, algebra::vector3* base);
    // A point to basic coordinates (toBasic) or from them.
    void convertPointAs(int shape, const site& at, bool toBasic, const algebra::vector3& in,
                        algebra::vector3& out) const;
    void localBaseAs(int shape, const site& at, const algebra::vector3& coords,
                     algebra::vector3& e1, algebra::vector3& e2, algebra::vector3& e3,
                     baseRenumbering renumber = nullptr) const;

    int type;
    int id;
    int nbrWords;
    std::int32_t* words;
    bool wrt0defined;
    algebra::vector3 O;
    algebra::vector3 V1;
    algebra::vector3 V2;
    algebra::vector3 V3;
};

} // namespace common
} // namespace dravik

#include "COMMON/coordSys/csType.hpp"

#endif
