#ifndef DRAVIK_COMMON_DATABASE_GMSHROWS_HPP
#define DRAVIK_COMMON_DATABASE_GMSHROWS_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "COMMON/element/element.hpp"

namespace dravik {
namespace common {

class dataBase;

// What the Gmsh files draw of an element, and the element rows of a Gmsh
// mesh, as the solver databases make them.
namespace gmshRows {

// Element kinds of a view, in the order of its count lines and item lists:
// points, lines, triangles, quadrangles, tetrahedra, hexahedra, prisms,
// pyramids.
const int nbrKinds = 8;
const int kindCorners[nbrKinds] = {1, 2, 3, 4, 4, 8, 6, 5};
const int mostCorners = 8;

// The kind of a general topology code, or -1 for a code that no kind draws.
inline int kindOfTopology(int code) {
    switch (code) {
    case 20001: return 0;
    case 20002: return 1;
    case 20003: return 2;
    case 20004: return 3;
    case 20005: return 4;
    case 20007: return 5;
    case 20006: return 6;
    case 20008: return 7;
    default: return -1;
    }
}

// Why an element is not drawn.
enum class notDrawn : std::int8_t {
    shapeless = -2,   // of a topology that no kind draws
    notInModel = -3,  // the model lacks it
    // It has no node, not the corners of its kind, or a corner that is none
    // of its nodes or no grid point of the model: the grounded end of a
    // spring, a damper or a bush, a scalar point.
    unplaced = -4,
    // It names a point that is neither a grid point of the model nor a
    // scalar point: the model cannot place its corners or its centre, and
    // fails for it.
    lost = -5
};

// What the views and the mesh files draw of an element: the kind of its
// shape, drawn on its corners, or why it is not drawn. One byte, as the
// views keep one for each element of a model.
class shape {
public:
    // Of an element the model lacks.
    constexpr shape() : code(static_cast<std::int8_t>(notDrawn::notInModel)) {}
    constexpr shape(notDrawn why) : code(static_cast<std::int8_t>(why)) {}
    static constexpr shape ofKind(int kind) { return shape(static_cast<std::int8_t>(kind)); }

    constexpr bool drawn() const { return code >= 0; }
    // The kind of a shape drawn (0 to nbrKinds - 1).
    constexpr int kind() const { return code; }
    constexpr bool operator==(notDrawn why) const { return code == static_cast<std::int8_t>(why); }
    constexpr bool operator!=(notDrawn why) const { return !(*this == why); }

    // The byte that holds it, for a table that keeps one per element (the
    // bytes from -128 to -6 are no shape's), and the shape of such a byte.
    constexpr std::int8_t byte() const { return code; }
    static constexpr shape ofByte(std::int8_t b) { return shape(b); }

private:
    explicit constexpr shape(std::int8_t c) : code(c) {}
    std::int8_t code;
};

// What the views and the mesh files draw of element el (null: one that the
// model lacks). Every view and mesh row asks this one question, so that an
// element that cannot be drawn is left out of each of them alike, and never
// reaches the model's positions, which fail for a lost element.
// isGridPoint(m) and isScalarPoint(m) tell whether the model holds grid
// point or scalar point m (m above 0), as its getNode and isScalarPoint do;
// a caller that already knows the model's points answers from them.
//
// An element that is not lost has a centre at its grid points, the other ids
// passed over: one with a corner without position is still drawn there.
//
// cornersOut, when given, receives the corner list of an element drawn.
template <class GridPoint, class ScalarPoint>
shape shapeOf(const element* el, GridPoint isGridPoint, ScalarPoint isScalarPoint,
              const int** cornersOut = nullptr) {
    if (!el) return notDrawn::notInModel;
    // A kind without nodes may fail the question of its node list.
    const int nbrNodes = el->getNbrNodes();
    const int* nodes = nbrNodes > 0 ? el->getNodes() : nullptr;
    bool allGridPoints = true;
    for (int i = 0; i < nbrNodes; ++i) {
        const pointKind k = kindOfPoint(nodes[i], isGridPoint, isScalarPoint);
        if (k == pointKind::gridPoint) continue;
        if (k == pointKind::absent) return notDrawn::lost;
        allGridPoints = false;
    }
    const int kind = kindOfTopology(el->getGeneralTopology());
    if (kind < 0) return notDrawn::shapeless;
    // Without nodes, an element has no point to be drawn at; its corners
    // are not asked for (a kind without corners may fail the question).
    if (nbrNodes < 1) return notDrawn::unplaced;
    const int n = el->getNbrCornerNodes();
    if (n != kindCorners[kind]) return notDrawn::unplaced;
    // Corners that are the first nodes (most kinds list them so) are
    // among them, and a corner among nodes that are all grid points is one.
    const int* corners = el->getCornerNodes();
    const bool firstNodes = corners == nodes && n <= nbrNodes;
    for (int j = 0; j < n; ++j) {
        const int m = corners[j];
        if (!firstNodes && std::find(nodes, nodes + nbrNodes, m) == nodes + nbrNodes)
            return notDrawn::unplaced;
        if (!allGridPoints && (m < 1 || !isGridPoint(m))) return notDrawn::unplaced;
    }
    if (cornersOut) *cornersOut = corners;
    return shape::ofKind(kind);
}

// Of the points of db itself.
shape shapeOf(const element* el, const dataBase& db);

// The Gmsh element type of a kind.
inline int typeOfKind(int kind) {
    static const int types[nbrKinds] = {15, 1, 2, 3, 4, 5, 6, 7};
    return types[kind];
}

// An element row holds two tags, Gmsh's physical and elementary entities:
// the element's two grouping ids, the first two of its fillGmshTags. Gmsh
// has no room in a row for the third, the laminate id: it takes a third tag
// for a partition, and crashes on a file with laminate ids there, or drops
// its elements.
const int nbrTags = 2;

// A grouping id as a row holds it: an absent one (-1, or any below 0) as 0,
// which Gmsh reads as no entity. Gmsh drops an element whose elementary
// entity is below 0, and reads a physical one below 0 as the group of its
// opposite, with the element turned over.
inline int tagOf(int groupId) { return groupId < 0 ? 0 : groupId; }

// Appends the row of an element under id: id, Gmsh type, number of tags, its
// grouping ids physical and elementary as tags, then its n corner nodes.
inline void append(std::vector<std::vector<int>>& rows, int id, int type, const int* corners,
                   int n, int physical, int elementary) {
    if (n < 0) n = 0;
    std::vector<int> row;
    row.reserve(static_cast<std::size_t>(3 + nbrTags + n));
    row.push_back(id);
    row.push_back(type);
    row.push_back(nbrTags);
    row.push_back(tagOf(physical));
    row.push_back(tagOf(elementary));
    row.insert(row.end(), corners, corners + n);
    rows.push_back(std::move(row));
}

// The row of element e under id when it is drawn (shapeOf), else nothing.
// groupIds(*e) gives its two grouping ids, as a pair (physical, elementary).
// The corners are copied before the ids are asked for, as a solver's corner
// list may be storage that other lookups reuse.
template <class Element, class GroupIds>
void appendDrawn(std::vector<std::vector<int>>& rows, int id, const Element* e,
                 const dataBase& db, GroupIds groupIds) {
    const shape s = shapeOf(e, db);
    if (!s.drawn()) return;
    const int n = kindCorners[s.kind()];
    int corners[mostCorners];
    std::copy_n(e->getCornerNodes(), n, corners);
    const std::pair<int, int> ids = groupIds(*e);
    append(rows, id, typeOfKind(s.kind()), corners, n, ids.first, ids.second);
}

} // namespace gmshRows
} // namespace common
} // namespace dravik

#endif
