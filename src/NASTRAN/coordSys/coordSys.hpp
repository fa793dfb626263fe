#ifndef DRAVIK_NASTRAN_COORDSYS_COORDSYS_HPP
#define DRAVIK_NASTRAN_COORDSYS_COORDSYS_HPP

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"

namespace dravik {
namespace nastran {

class opfManip;
class dataBase;

// The coordinate system of a Nastran model: a common coordinate system whose
// kind is one of the six Nastran kinds
//   17 "CORD1C", 18 "CORD1R", 19 "CORD1S"   three grid points,
//   20 "CORD2C", 21 "CORD2R", 22 "CORD2S"   a reference system and 3 points,
// or one of the solver-neutral kinds of the base (1, 2, 3; -1 unset).
//
// The definition words follow the OP2 geometry record of the kind:
//   CORD1x, 6 words:  0 CID, 1 and 2 not interpreted, 3 to 5 G1, G2, G3;
//   CORD2x, 13 words: 0 CID, 1 and 2 not interpreted, 3 RID,
//                     4 to 12 the points A, B, C as floats, in RID's
//                     coordinates.
// A is the origin, B lies on the third axis and C in the plane of the first
// and third axes. The id is a field of its own, apart from CID.
//
// The class adds no data: it replaces the kind queries, the check, the
// conversions to and from basic and the listing of the base, and reads and
// writes its definition in the Nastran layout.
class coordSys : public common::coordSys {
public:
    class csType;

    coordSys();
    // Copies kind, id, words and flag, and the origin and axes when the
    // source holds them. The kind is not checked.
    coordSys(const common::coordSys& in);
    coordSys(const coordSys& in);
    ~coordSys() override;
    coordSys* copy() const override;
    // Checks the source's kind, then copies the data: a kind outside the ten
    // known ones fails and the target is left as it was. Assigning a system
    // to itself changes nothing.
    coordSys& operator=(const common::coordSys& in);
    coordSys& operator=(const coordSys& in);

    // True for the ten known kinds, or an error.
    bool checkData() const override;
    // -1, 1 to 3 and 17 to 22.
    bool validType() const override;
    bool rectangularType() const override;
    bool cylindricalType() const override;
    bool sphericalType() const override;
    // One of the six Nastran kinds, 17 to 22.
    bool isNastranCoordSys() const;

    int getId() const { return id; }
    int getType() const { return type; }
    // The name of the kind in the Nastran kind table, which falls back on the
    // common one: "CORD2R", "CORDR", "NONE", or empty for an unknown kind.
    std::string getTypeName() const;
    // Sets the kind from its name; an unknown name fails and leaves kind -1.
    // Nothing else changes: the caller sizes and fills the words.
    void setType(const std::string& typeName);
    // The basic system as a resolved CORD2R of id 0.
    void setToZero();
    // Makes the holder hold a Nastran system: the one it holds, or a new
    // empty one in place of anything else (the former object is deleted).
    static coordSys* forceNastranCsType(std::unique_ptr<common::coordSys>& holder);

    // Items of the definition. Each checks the kind, then the index (0, 1
    // or 2), then the word count, and fails before anything is read or
    // written. The setters leave the resolved origin and axes as they are.
    //
    // Point A, B or C of a CORD2 system. The result is one process-wide
    // vector that the next call overwrites: copy it before asking again.
    const algebra::vector3& getPoint(int index) const;
    // G1, G2 or G3 of a CORD1 system.
    int getNodeId(int index) const;
    // RID of a CORD2 system or of a solver-neutral one.
    int getRid() const;
    void setRid(int rid);
    void setPoint(int index, const algebra::vector3& coords);
    void setPoint(int index, int gridId);

    // Resolves the definition into the origin and axes relative to basic.
    // The solver-neutral kinds go to the base; the Nastran kinds need a
    // Nastran database, in which the reference system (CORD2) or the grid
    // points and their systems (CORD1) are resolved in place on the way.
    // Without the rebuild flag a resolved system is left as it is; with it,
    // this system and every system its definition leads to are resolved
    // again, each once. The cost is linear in the systems of the chain. The
    // result is worked out aside and stored at the end, so a failure leaves
    // the former resolution whole; a chain of references that comes back
    // to a system under resolution is refused.
    void buildWrt0(const common::dataBase& db, bool rebuild) override;

    // Turn the axes by angle (radians) about an own axis through the origin,
    // or about the direction v (basic components). The system becomes a
    // CORD2 system of its family relative to basic (RID 0, 13 words, points
    // at distance max(|O|, 0.01) from the origin) and is resolved again.
    // Only the Nastran kinds can be turned; the turns about x, y and z are
    // the base's, which come here.
    void rotateAroundOrigOv(const common::dataBase& db, const algebra::vector3& v,
                            float angle) override;
    void rotateAroundLocOi(const common::dataBase& db, int i, float angle) override;

    // A whole new CORD2C, CORD2R or CORD2S definition (name) relative to
    // system rid of db, with origin O, axis i (1 x, 2 y, 3 z) along Vi and
    // axis j on the side of Vj, all given in system rid; then resolved. The
    // system takes id 0. On failure it is left as it was.
    void initWithOViVj(const std::string& name, const dataBase& db, int rid,
                       const algebra::vector3& O, int i, const algebra::vector3& Vi, int j,
                       const algebra::vector3& Vj);

    // Readers. A CORD card holds one system (CORD2x) or one or two (CORD1x);
    // an OP2 GEOM1 CORD record holds any number of systems of one kind
    // after its three header words. Each system is stored, unresolved, in
    // the database's map under its id, replacing any former one.
    static void scanBdfCard(dataBase& db, const scanBdf::card& card);
    // A record that is not whole entries reading as systems of its kind is
    // skipped with one line; CORD2 records of double-precision points are
    // read into single precision (swapped: the file's byte order is not the
    // host's).
    static void scanOp2Record(dataBase& db, std::string name, int nbrWords,
                              std::vector<int>& words, bool swapped = false);

    // Coordinates in this system (x, y, z / r, theta, z / r, theta, phi,
    // angles in degrees) to basic coordinates and back, and the local unit
    // base vectors in basic components at a point given in this system. The
    // system must be resolved.
    void changeCoordsA20(const algebra::vector3& coordsA,
                         algebra::vector3& coords0) const override;
    void changeCoords02B(const algebra::vector3& coords0,
                         algebra::vector3& coordsB) const override;
    void fillLocVectsWrt0(const algebra::vector3& coords, algebra::vector3& L1,
                          algebra::vector3& L2, algebra::vector3& L3) const override;

    // A Nastran kind as a bulk data card in right-aligned small fields, a
    // solver-neutral kind as the common listing, anything else not at all.
    void write(std::ostream& os) const override;

protected:
    const site& ownSite() const override;

private:
    // The steps of buildWrt0: the chain of systems worked through with a
    // stack of its own; point k of the definition and the id of the system
    // it is given in (0 for basic); the origin and axes from the three
    // points in basic; the lines a system prints when its resolution fails.
    void resolveChain(const common::dataBase& db, bool rebuild);
    // The resolution when every system the definition is given in is
    // resolved (or basic), without the stack; false, with nothing changed,
    // when one of them is to be resolved first.
    bool resolveDirectly(const common::dataBase& db, bool rebuild);
    void definitionPoint(const common::dataBase& db, int k, int& in, algebra::vector3& p) const;
    void resolveFromPoints(const algebra::vector3 (&P)[3]);
    void reportFailure() const;
    // The turned axes as a CORD2 definition relative to basic, resolved;
    // function is the text of the rotation that asks. A CORD1 record takes
    // its longer array from before, which keeps the former one.
    void storeAsCord2(const common::dataBase& db, const char* function, const turnedAxes& turned,
                      heldDefinition& before);
};

// The system as one bulk data card (CORD1x: CID, G1, G2, G3; CORD2x: CID,
// RID, blank when 0, and the nine coordinates of A, B, C) with the width and
// alignment of opf. Kinds other than the six Nastran ones fail and nothing is
// written.
opfManip& operator<<(opfManip& opf, const coordSys& in);
// The same in left-aligned small fields; returns a writer on os.
opfManip operator<<(std::ostream& os, const coordSys& in);

} // namespace nastran
} // namespace dravik

#include "NASTRAN/coordSys/csType.hpp"

#endif
