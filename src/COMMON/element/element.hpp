#ifndef DRAVIK_COMMON_ELEMENT_ELEMENT_HPP
#define DRAVIK_COMMON_ELEMENT_ELEMENT_HPP

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "COMMON/algebra/vector3.hpp"

namespace dravik {
namespace common {

class coordSys;
class dataBase;

// The abstract element of every solver model. The base holds only the id
// (-1 when unset); the solver elements add their own data, write the id when
// they read an element and answer every query below.
//
// Positions: a node id of the element asks for a vector or frame at that
// node; -999 (the node id of keys that name no node) asks for it at the
// element centre. Points are given in the basic coordinate system.
//
// Frames come back through an owning holder of the caller, which the solver
// element fills with a system of its own solver family (replacing whatever
// the holder held). The database passed must be the one holding the element.
class element {
public:
    element();
    element(const element& other);
    // Resets the id (clear).
    virtual ~element();
    // Copies the id and nothing else.
    element& operator=(const element& other);

    // Name and id of the element's type in its solver's vocabulary.
    virtual std::string getTypeName() const = 0;
    virtual int getType() const = 0;
    // Fails when the type id is unknown to the solver.
    virtual void checkTypeExists() const = 0;
    // 0 (point), 1 (line), 2 (surface) or 3 (volume).
    virtual int getDim() const = 0;
    // All nodes, corner and mid-side, in connectivity order. The array lives
    // in storage of the solver element class that the next call on any
    // element of that family overwrites: read it before asking again.
    virtual int getNbrNodes() const = 0;
    virtual const int* getNodes() const = 0;
    // The same for the corner nodes, in storage of their own.
    virtual int getNbrCornerNodes() const = 0;
    virtual const int* getCornerNodes() const = 0;
    // The node id at a position of the node list, counted from 0.
    virtual int getNode(int index) const = 0;
    // Shape code: 20001 point, 20002 line, 20003 triangle, 20004
    // quadrilateral, 20005 tetrahedron, 20006 prism, 20007 hexahedron,
    // 20008 pyramid; 20000 (no general shape) keeps the element out of Gmsh
    // meshes.
    virtual int getGeneralTopology() const;
    // Id of the laminate the element uses in db; -1 when none (callers treat
    // any value below 1 as no laminate).
    virtual int getLaminateId(const dataBase& db) const;
    // Unit normal at the position, in the basic system.
    virtual void fillNormalVectorWrt0(const dataBase& db, int posNodeId,
                                      algebra::vector3& normal) const = 0;
    // Orientation node of a one-dimensional element; -999 for none.
    virtual int get1DNodeDirect() const;
    // Unit vectors along the first and second parametric directions of a
    // two-dimensional element and their normal, in the basic system.
    virtual void fill2DTangentLocalVectorsWrt0(const dataBase& db, int posNodeId,
                                               algebra::vector3& tangent1,
                                               algebra::vector3& tangent2,
                                               algebra::vector3& normal) const = 0;

    // Frames of the results in "elemCS", "elemIJK", "matCS", "lamCS",
    // "plyCS" and "projCS". False: the element has no such frame, and the
    // holder is left exactly as it was (so by the base versions).
    virtual bool fillLocalCoordSys(const dataBase& db, std::unique_ptr<coordSys>& cs,
                                   int posNodeId) const;
    virtual bool fillIjkCoordSys(const dataBase& db, std::unique_ptr<coordSys>& cs) const;
    virtual bool fillMaterialCoordSys(const dataBase& db, const algebra::vector3& coords,
                                      std::unique_ptr<coordSys>& cs, int posNodeId) const;
    virtual bool fillLaminateCoordSys(const dataBase& db, const algebra::vector3& coords,
                                      std::unique_ptr<coordSys>& cs, int posNodeId) const;
    virtual bool fillPlyCoordSys(const dataBase& db, const algebra::vector3& coords, int layerId,
                                 std::unique_ptr<coordSys>& cs, int posNodeId) const;
    virtual bool fillProjectedCoordSys(const dataBase& db, int posNodeId, const coordSys& refCs,
                                       const algebra::vector3& refDir,
                                       std::unique_ptr<coordSys>& cs) const;
    // For a laminated element, the coordinate-system id in which an entry of
    // the given layer requested in csId (-3, -4 or -6) is expressed. The base
    // knows no solver and fails.
    virtual int possiblyLayeredCsId(int csId, int layerId) const;
    // Replaces tags with the tags of the element's Gmsh record (the base
    // writes none).
    virtual void fillGmshTags(std::vector<int>& tags, const dataBase* db) const;
    virtual void write(std::ostream& os) const;

    int getId() const { return id; }
    void clear() { id = -1; }

    // Elements compare by id alone, whatever their family or type.
    bool operator==(const element& other) const { return id == other.id; }
    bool operator!=(const element& other) const { return id != other.id; }
    bool operator<(const element& other) const { return id < other.id; }
    bool operator<=(const element& other) const { return id <= other.id; }
    bool operator>(const element& other) const { return id > other.id; }
    bool operator>=(const element& other) const { return id >= other.id; }

    // The centre: the mean, in the basic system, of the positions of the
    // grid points of the node list (mid-side nodes included; ids of 0 and
    // the scalar points of db have no position), given as a point of cs in
    // cs's own coordinates (r, theta, z of a cylindrical system...). False,
    // centre untouched, for an element without a grid point: it has no
    // centre. An id that is neither a grid point of db nor a scalar point
    // fails with "Element node cannot be found.", centre untouched; so
    // does a failure of a conversion.
    bool fillCenterCoords(const dataBase& db, const coordSys& cs, algebra::vector3& centre) const;
    // Makes (v1, v2, v3) a right-handed orthonormal triple: v1 keeps its
    // direction, v3 becomes the unit part of v3 perpendicular to v1, and
    // v2 = v3 x v1. The input v2 is not read; the three must be distinct
    // vectors.
    static void orthonormalize(algebra::vector3& v1, algebra::vector3& v2, algebra::vector3& v3);

protected:
    int id;
};

// What an id of an element's node list (or the node of a result key) names:
// a grid point, which has a position; a point without one, 0 and below (a
// node left out, the grounded end of a spring) or a scalar point of the
// model; or an id the model lacks. isGridPoint and isScalarPoint answer for
// ids above 0, each the model's way or from a table of the caller's.
enum class pointKind { gridPoint, withoutPosition, absent };

template <class GridPoint, class ScalarPoint>
pointKind kindOfPoint(int id, GridPoint isGridPoint, ScalarPoint isScalarPoint) {
    if (id <= 0) return pointKind::withoutPosition;
    if (isGridPoint(id)) return pointKind::gridPoint;
    return isScalarPoint(id) ? pointKind::withoutPosition : pointKind::absent;
}

// The same through the model's own lookups.
pointKind kindOfPoint(const dataBase& db, int id);

// The centre of the points of a node list: the mean of the basic positions
// of those that have one, summed in list order in single precision (the mean
// of cylindrical or spherical coordinates is no point of the element: across
// the seam at 180 degrees it lies on the other side of the axis). position(id,
// P) writes the basic position of a point and returns true, or returns false
// for a point without one; it raises for an id the model lacks. False, centre
// untouched, when no point has a position.
template <class Position>
bool meanOfPositions(int n, const int* ids, Position position, algebra::vector3& centre) {
    algebra::vector3 sum, P;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!position(ids[i], P)) continue;
        sum += P;
        ++count;
    }
    if (count == 0) return false;
    centre.div(sum, static_cast<float>(count));
    return true;
}

} // namespace common
} // namespace dravik

#endif
