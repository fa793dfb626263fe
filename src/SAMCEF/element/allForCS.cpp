/*
 * Builds the coordinate systems of an element, mostly as three definition points relative to the
 * basic frame. fillLocalCoordSys branches on the element type and is the base of the others: the
 * material frame takes its origin and third axis from it, the projected frame lays a reference
 * direction into the plane normal to the element, the laminate frame projects the line between two
 * director nodes, and the ply frame turns the laminate frame by the ply angle. Word 0 of an
 * element is a bit mask that tells which of its later words are set. The caller's unique_ptr owns
 * the frame being filled.
 */
#include <cmath>
#include <cstring>
#include <memory>

#include "COMMON/algebra/vector3.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace samcef {

// Returns unit tangents V1 and V2 and the unit normal V3 at a corner, or at the centre when
// posNodeId is no corner of the element. V1 and V2 follow the two parametric directions and need
// not be perpendicular to each other, as in a skewed quadrangle.
void element::fill2DTangentLocalVectorsWrt0(const common::dataBase& db, int posNodeId, algebra::vector3& V1,
                                            algebra::vector3& V2, algebra::vector3& V3) const {
    try {
        const char* const func = "element::fill2DTangentLocalVectorsWrt0";
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE(func, "invalid dataBase type");
        if (type != 1102 && type != 1103) DRAVIK_RAISE(func, "invalid element type!");
        const int n = getNbrCornerNodes();
        const int* corners = getCornerNodes();
        if (nbrWords == 0 || words[0] == 0) DRAVIK_RAISE(func, "incomplete Samcef element!");
        // The entries follow the corner order, and one more entry at the end holds the centre:
        // index 3 of the triangle gives (1/3, 1/3), index 4 of the quadrangle gives (0, 0).
        static const float triaU[4] = {0.0f, 1.0f, 0.0f, 1.0f / 3.0f};
        static const float triaV[4] = {0.0f, 0.0f, 1.0f, 1.0f / 3.0f};
        static const float quadU[5] = {-1.0f, 1.0f, 1.0f, -1.0f, 0.0f};
        static const float quadV[5] = {-1.0f, -1.0f, 1.0f, 1.0f, 0.0f};
        const int nbrCorners = type == 1102 ? 3 : 4;
        int corner = nbrCorners; // the centre
        // Ids of zero or below, such as -999, skip the search and leave the centre selected. So
        // does a positive id that matches no corner.
        if (posNodeId > 0)
            for (int i = 0; i < nbrCorners && i < n; ++i)
                if (corners[i] == posNodeId) {
                    corner = i;
                    break;
                }
        algebra::vector3 local, X, dXdu, dXdv, dXdw;
        if (type == 1102)
            local.fillComponents(triaU[corner], triaV[corner], 0.0f);
        else
            local.fillComponents(quadU[corner], quadV[corner], 0.0f);
        fillSamcefTangentVectsFromLocCoords(*samDb, 0, nullptr, local, X, dXdu, dXdv, dXdw);
        V3.mult(dXdu, dXdv);
        V1 = dXdu;
        V2 = dXdv;
        V1.normalize(1.0f);
        V2.normalize(1.0f);
        V3.normalize(1.0f);
    }
    DRAVIK_TRACE("element::fill2DTangentLocalVectorsWrt0")
}

// The orientation node of a beam is stored as its negated id in the last word, and only in
// elements of at least 20 words: a last word of -57 gives node 57. Without one the result is -1,
// which beamFrame recognises by testing for a positive id.
int element::get1DNodeDirect() const {
    try {
        if (type != 1101) DRAVIK_RAISE("element::get1DNodeDirect", "no node to return.");
        if (nbrWords > 19 && words[nbrWords - 1] < 0) return -words[nbrWords - 1];
        return -1;
    }
    DRAVIK_TRACE("element::get1DNodeDirect")
}

namespace {

const char* const funcLocal = "element::fillLocalCoordSys";

[[noreturn]] void degenerate(int elemId) {
    DRAVIK_RAISE(funcLocal, "degenerate element geometry of element " + std::to_string(elemId));
}

// The rectangular frame with origin O, third axis along z and first axis
// along x (perpendicular to z), relative to the basic frame. The definition
// points sit at a distance of at least 1 from O, so that a frame at the
// basic origin keeps three distinct points.
void setFrame(coordSys& cs, const dataBase& db, const algebra::vector3& A, const algebra::vector3& B,
              const algebra::vector3& C, int frameId);

void fillFrame(coordSys& cs, const dataBase& db, int elemId, const algebra::vector3& O, const algebra::vector3& z,
               const algebra::vector3& x, int frameId = -1) {
    const float lz = z.norm(), lx = x.norm();
    // Written as a negated comparison so that a NaN length is refused along with zero; the finite
    // test then catches overflow to infinity.
    if (!(lz > 0.0f) || !(lx > 0.0f) || !std::isfinite(lz) || !std::isfinite(lx)) degenerate(elemId);
    algebra::vector3 ux = x, uz = z;
    ux.normalize(1.0f);
    uz.normalize(1.0f);
    algebra::vector3 side;
    // For unit vectors this length is the sine of the angle between them. Below 1e-6 the three
    // definition points would lie almost on one line and fix no plane.
    side.mult(uz, ux);
    if (!(side.norm() > 1.0e-6f)) degenerate(elemId);
    // The offset of the two points grows with the distance of the origin, because a short offset
    // would be lost in float rounding far out. An origin at (3000, 4000, 0) gives 5000; one at
    // (0.3, 0, 0) gives the minimum of 1.
    const float s = std::max(O.norm(), 1.0f);
    const float* o = O.getComponents();
    const float* a = uz.getComponents();
    const float* b = ux.getComponents();
    algebra::vector3 B, C;
    B.fillComponents(o[0] + s * a[0], o[1] + s * a[1], o[2] + s * a[2]);
    C.fillComponents(o[0] + s * b[0], o[1] + s * b[1], o[2] + s * b[2]);
    setFrame(cs, db, O, B, C, frameId);
}

// The rectangular frame of the definition points A (origin), B (on the
// third axis) and C (toward the first axis), relative to the basic frame.
void setFrame(coordSys& cs, const dataBase& db, const algebra::vector3& A, const algebra::vector3& B,
              const algebra::vector3& C, int frameId) {
    // The reset comes first so that it cannot wipe the points and ids set after it, and buildWrt0
    // comes last because it works from them. The flag is cleared in between so that the frame
    // counts as unresolved until then.
    cs.setToZero();
    cs.setRid(0);
    cs.setPoint(0, A);
    cs.setPoint(1, B);
    cs.setPoint(2, C);
    cs.setId(frameId);
    cs.setWrt0defined(false);
    cs.buildWrt0(db, false);
}

// The axis number is 1-based and its sign is the direction: 2 gives V[1] and -2 gives its
// opposite. Callers must have refused 0 and anything beyond 3 in size, which would index outside
// the array.
algebra::vector3 axisOf(const algebra::vector3 (&V)[3], int a) {
    algebra::vector3 r = V[std::abs(a) - 1];
    if (a < 0) r.mult(r, -1.0f);
    return r;
}

// The frame in which node positions are asked for.
const coordSys& basicFrame() {
    // The function-local static is built once, on the first call, and the language makes that safe
    // when several threads arrive together.
    static const coordSys basic = [] {
        coordSys b;
        b.setToZero();
        return b;
    }();
    return basic;
}
const madeAtLoad basicFrameMade{basicFrame};

// The nodes of the element's model, by id.
struct nodeFinder {
    // Holds a reference to the node map, so a finder must not outlive the data base it was made
    // from. An unknown id raises with the element named, and the lookup adds nothing to the map.
    const dataBase::nodeMap& nodes;
    int elemId;
    const node& operator()(int nodeId) const {
        const auto it = nodes.find(nodeId);
        if (it == nodes.end())
            DRAVIK_RAISE(funcLocal,
                         "node " + std::to_string(nodeId) + " of element " + std::to_string(elemId) + " not found");
        return it->second;
    }
};

// The local coordinates of a shell or solid at its corner node posNodeId,
// or at its centre for any other id (a triangle and a tetrahedron always
// at the centre).
algebra::vector3 localPoint(int type, const int* corners, int n, int posNodeId) {
    static const float quad[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const float penta[6][3] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    static const float hexa[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    using elemType = element::elemType;
    // Zero for a triangle or a tetrahedron keeps the search below from running, so corner stays -1
    // and their centre is taken.
    const int selectable = type == elemType::SAM_QUAD    ? 4
                           : type == elemType::SAM_PENTA ? 6
                           : type == elemType::SAM_HEXA  ? 8
                                                         : 0;
    int corner = -1;
    // The test for a positive id also keeps 0 from matching the zeros with which fillLocalCoordSys
    // pads the corner array.
    if (posNodeId > 0)
        for (int i = 0; i < selectable && i < n; ++i)
            if (corners[i] == posNodeId) {
                corner = i;
                break;
            }
    algebra::vector3 local;
    const float third = 1.0f / 3.0f;
    switch (type) {
    case elemType::SAM_TRIA: local.fillComponents(third, third, 0.0f); break;
    case elemType::SAM_QUAD:
        if (corner < 0)
            local.fillComponents(0.0f, 0.0f, 0.0f);
        else
            local.fillComponents(quad[corner][0], quad[corner][1], 0.0f);
        break;
    case elemType::SAM_TETRA: local.fillComponents(0.25f, 0.25f, 0.25f); break;
    case elemType::SAM_PENTA:
        // The centre of a pentahedron is the centroid of the triangle, half way between the two
        // triangular faces at -1 and 1.
        if (corner < 0)
            local.fillComponents(third, third, 0.0f);
        else
            local.fillComponents(penta[corner]);
        break;
    default:
        if (corner < 0)
            local.fillComponents(0.0f, 0.0f, 0.0f);
        else
            local.fillComponents(hexa[corner]);
        break;
    }
    return local;
}

// A beam: x along the beam, z normal to the plane of the beam and its
// orientation node, or of the basic axis farthest from the beam's direction.
void beamFrame(const element& e, const dataBase& db, const nodeFinder& nodeAt, coordSys& cs) {
    const int id = e.getId();
    if (e.getNbrCornerNodes() < 2) degenerate(id);
    const int* c = e.getCornerNodes();
    const int n1 = c[0], n2 = c[1];
    const algebra::vector3 A = nodeAt(n1).getCoords();
    const algebra::vector3 B = nodeAt(n2).getCoords();
    algebra::vector3 d;
    d.fillComponents(B(0) - A(0), B(1) - A(1), B(2) - A(2));
    const float L = d.norm();
    if (!(L > 0.0f)) degenerate(id);
    algebra::vector3 C;
    // With an orientation node, C is that node; without one, C is placed off the beam along a
    // basic axis, so that A, B and C span a plane either way.
    const int orient = e.get1DNodeDirect();
    if (orient > 0) {
        C = nodeAt(orient).getCoords();
    } else {
        algebra::vector3 axes[3], cross;
        axes[0].fillComponents(1, 0, 0);
        axes[1].fillComponents(0, 1, 0);
        axes[2].fillComponents(0, 0, 1);
        float len[3];
        for (int i = 0; i < 3; ++i) {
            // The length of this product is L times the sine of the angle between the axis and the
            // beam, so the largest one marks the axis farthest from the beam's direction.
            cross.mult(axes[i], d);
            len[i] = cross.norm();
        }
        // The strict comparisons settle ties toward the later axis. A beam along x has lengths (0,
        // L, L) and takes the z axis; a beam along z has (L, L, 0) and takes the y axis.
        const int k = (len[0] > len[1] && len[0] > len[2]) ? 0 : (len[1] > len[2] ? 1 : 2);
        C.fillComponents(A(0) + L * axes[k](0), A(1) + L * axes[k](1), A(2) + L * axes[k](2));
    }
    algebra::vector3 AC, t, q;
    AC.fillComponents(C(0) - A(0), C(1) - A(1), C(2) - A(2));
    // The double product leaves the part of AC at right angles to the beam. With d = (2, 0, 0) and
    // AC = (0, 1, 0), t is (0, 0, -2) and q is (0, 4, 0), so the third axis points to the side of
    // C. If C lies on the line of the beam, q is zero and fillFrame raises.
    t.mult(AC, d);
    q.mult(d, t);
    fillFrame(cs, db, id, A, q, d);
}

// A Mecano element: its FRM1 frame at the position, or the basic axes at the
// position turned by PHI, THET and PSI, then set on AXE1 and AXE2 and on the
// V1 and V2 directions.
void mecanoFrame(const element& e, const dataBase& db, const nodeFinder& nodeAt, int posNodeId, coordSys& cs) {
    const int id = e.getId();
    const std::int32_t* words = e.getWords();
    const unsigned nbrWords = e.getNbrWords();
    // A word counts only if the element is long enough to hold it and its bit is set in word 0.
    // The length is tested first, so word 0 is not read in an element without words.
    auto flag = [&](std::int32_t bit, unsigned k) { return nbrWords > k && (words[0] & bit) != 0; };
    auto realWord = [&](unsigned k) {
        float f;
        // The word holds the bit pattern of a float; copying the bytes reads it without breaking
        // the aliasing rules.
        std::memcpy(&f, words + k, sizeof f);
        return f;
    };
    algebra::vector3 O;
    // A frame given by word 1 decides alone: the method returns from this branch, so the angles
    // and the axis words are then not looked at. The axes are taken at the position itself because
    // those of a curvilinear frame change from point to point. A negative posNodeId means the
    // centre.
    if (flag(0x1, 1)) {
        const common::coordSys* F = db.getCoordSys(words[1]);
        algebra::vector3 P;
        if (posNodeId >= 0)
            nodeAt(posNodeId).fillCoords(db, *F, P);
        else
            e.fillCenterCoords(db, *F, P);
        algebra::vector3 V1, V2, V3;
        F->fillLocVectsWrt0(P, V1, V2, V3);
        F->changeCoordsA20(P, O);
        fillFrame(cs, db, id, O, V3, V1);
        return;
    }
    if (posNodeId >= 0)
        nodeAt(posNodeId).fillCoords(db, basicFrame(), O);
    else
        e.fillCenterCoords(db, basicFrame(), O);
    algebra::vector3 X, Y, Z;
    X.fillComponents(1, 0, 0);
    Z.fillComponents(0, 0, 1);
    cs.initWithOViVj("CORDR", db, 0, O, 3, Z, 1, X);
    const float toRad = static_cast<float>(M_PI / 180.0);
    // The angles are in degrees. Each turn is made about an axis of the frame as the previous turn
    // left it, so the order x, y, z must be kept.
    if (flag(0x10, 3)) cs.rotateAroundLocOx(db, realWord(3) * toRad);
    if (flag(0x20, 4)) cs.rotateAroundLocOy(db, realWord(4) * toRad);
    if (flag(0x40, 5)) cs.rotateAroundLocOz(db, realWord(5) * toRad);
    algebra::vector3 origin, V[3];
    cs.getDefinitionWrt0(origin, V[0], V[1], V[2]);
    // Without a second direction of its own, the current second axis.
    Y = V[1];
    const bool axe1 = flag(0x80, 6), axe2 = flag(0x100, 7);
    if (axe1 || axe2) {
        // A missing word stands for its own axis, 1 or 2. AXE1 = 3 alone gives X = V[2] and Y =
        // V[1], hence Z along the opposite of V[0]. AXE1 = -2 alone makes X and Y parallel, so Z
        // is zero and the element is refused as degenerate.
        const int a1 = axe1 ? words[6] : 1, a2 = axe2 ? words[7] : 2;
        if (a1 == 0 || a1 < -3 || a1 > 3) DRAVIK_RAISE(funcLocal, "invalid AXE1 value");
        if (a2 == 0 || a2 < -3 || a2 > 3) DRAVIK_RAISE(funcLocal, "invalid Axe2 value");
        X = axisOf(V, a1);
        Y = axisOf(V, a2);
        Z.mult(X, Y);
        if (!(Z.norm() > 0.0f)) degenerate(id);
        cs.initWithOViVj("CORDR", db, 0, O, 3, Z, 1, X);
    }
    const bool v1 = flag(0x200, 8) || flag(0x400, 9) || flag(0x800, 10);
    const bool v2 = flag(0x1000, 11) || flag(0x2000, 12) || flag(0x4000, 13);
    if (v1 || v2) {
        // The axes are read again because the step above may have rebuilt the frame: the V1 and V2
        // components count along the axes as they are now.
        cs.getDefinitionWrt0(origin, V[0], V[1], V[2]);
        auto combine = [&](unsigned first, std::int32_t bit, algebra::vector3& out) {
            float comp[3];
            // Bit and word advance together: for V1 the bits 0x200, 0x400 and 0x800 go with words
            // 8, 9 and 10. A component whose bit is not set counts as zero, so one set bit is
            // enough to give a direction.
            for (int i = 0; i < 3; ++i) comp[i] = flag(bit << i, first + i) ? realWord(first + i) : 0.0f;
            out.fillComponents(0, 0, 0);
            for (int i = 0; i < 3; ++i)
                out.fillComponents(out(0) + comp[i] * V[i](0), out(1) + comp[i] * V[i](1),
                                   out(2) + comp[i] * V[i](2));
        };
        if (v1) combine(8, 0x200, X);
        if (v2) combine(11, 0x1000, Y);
        // Y serves only to fix the plane. The frame is built from Z and X, so its second axis is
        // perpendicular to X even when the given Y is not.
        Z.mult(X, Y);
        if (!(Z.norm() > 0.0f)) degenerate(id);
        cs.initWithOViVj("CORDR", db, 0, O, 3, Z, 1, X);
    }
    cs.setId(-1);
}

} // namespace

// Returns true with a frame filled in, or false for a type without a local frame; the frame is
// then cleared and carries the id -9999. Faulty geometry raises instead of returning false.
bool element::fillLocalCoordSys(const common::dataBase& db, std::unique_ptr<common::coordSys>& frame,
                                int posNodeId) const {
    try {
        coordSys* cs = coordSys::forceSamcefCsType(frame);
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE(funcLocal, "invalid dataBase type");
        const nodeFinder nodeAt{samDb->getNodes(), id};

        if (type >= elemType::SAM_TRIA && type <= elemType::SAM_HEXA) {
            const int n = getNbrCornerNodes();
            const int* c = getCornerNodes();
            // The fixed array of eight slots, padded with zeros, lets localPoint index corners
            // whatever the element's own number of them.
            int corners[8] = {};
            std::copy(c, c + std::min(n, 8), corners);
            const algebra::vector3 local = localPoint(type, corners, n, posNodeId);
            algebra::vector3 X, dXdu, dXdv, dXdw, z;
            fillSamcefTangentVectsFromLocCoords(*samDb, 0, nullptr, local, X, dXdu, dXdv, dXdw);
            // Solids, too, take the third axis normal to the first two tangents and not along
            // dXdw, so it is perpendicular to the first axis even in a distorted element.
            z.mult(dXdu, dXdv);
            fillFrame(*cs, *samDb, id, X, z, dXdu);
            return true;
        }
        if (type == elemType::SAM_BEAM) {
            beamFrame(*this, *samDb, nodeAt, *cs);
            return true;
        }
        if (isSamcefMecanoElement()) {
            mecanoFrame(*this, *samDb, nodeAt, posNodeId, *cs);
            return true;
        }
        checkTypeExists();
        cs->clear();
        cs->setId(-9999);
        return false;
    }
    DRAVIK_TRACE("element::fillLocalCoordSys")
}

// The frame of the first three corners: origin at the first, first axis toward the second, third
// axis normal to their plane. Types other than shells and solids get their local frame at the
// centre, along with its return value.
bool element::fillIjkCoordSys(const common::dataBase& db, std::unique_ptr<common::coordSys>& frame) const {
    try {
        coordSys* cs = coordSys::forceSamcefCsType(frame);
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE("element::fillIjkCoordSys", "invalid dataBase type");
        if (type < 1102 || type > 1106) {
            checkTypeExists();
            return fillLocalCoordSys(db, frame, -999);
        }
        if (getNbrCornerNodes() < 3) degenerate(id);
        const int* c = getCornerNodes();
        const int corners[3] = {c[0], c[1], c[2]};
        algebra::vector3 P[3];
        for (int k = 0; k < 3; ++k) {
            const auto it = samDb->getNodes().find(corners[k]);
            if (it == samDb->getNodes().end())
                DRAVIK_RAISE("element::fillIjkCoordSys",
                             "node " + std::to_string(corners[k]) + " of element " + std::to_string(id) + " not found");
            it->second.fillCoords(db, 0, P[k]);
        }
        algebra::vector3 a, b, n, B;
        a.diff(P[1], P[0]);
        b.diff(P[2], P[0]);
        n.mult(a, b);
        // Coincident or collinear corners give no plane.
        const float ln = n.norm();
        if (!(ln > 0.0f) || !std::isfinite(ln)) degenerate(id);
        // Scales the normal to the length of the first edge, so that both definition points sit
        // equally far from the origin. Corners (0, 0, 0), (2, 0, 0) and (0, 3, 0) give n = (0, 0,
        // 6), s = 2/6 and B = (0, 0, 2).
        const float s = a.norm() / ln;
        B.fillComponents(P[0](0) + s * n(0), P[0](1) + s * n(1), P[0](2) + s * n(2));
        setFrame(*cs, *samDb, P[0], B, P[1], -5);
        return true;
    }
    DRAVIK_TRACE("element::fillIjkCoordSys")
}

// Fills the material frame at a node, or at the centre for -999. The coordinates argument is not
// used. Shells take the local frame or a projection of the reference frame R onto it; solids
// choose between the axes of R and such a projection by the value of word 17.
bool element::fillMaterialCoordSys(const common::dataBase& db, const algebra::vector3&,
                                   std::unique_ptr<common::coordSys>& frame, int posNodeId) const {
    try {
        const char* const func = "element::fillMaterialCoordSys";
        coordSys* cs = coordSys::forceSamcefCsType(frame);
        // The local frame is scratch of this call; each thread keeps its own.
        thread_local threadOwned<std::unique_ptr<common::coordSys>> localHolderSlot;
        std::unique_ptr<common::coordSys>& localHolder = localHolderSlot.get();
        coordSys* local = coordSys::forceSamcefCsType(localHolder);
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE(func, "invalid dataBase type");
        if (type < 1102 || type > 1106) {
            checkTypeExists();
            return fillLocalCoordSys(db, frame, posNodeId);
        }
        const coordSys& basic = basicFrame();
        auto flag = [&](std::int32_t bit, unsigned k) { return nbrWords > k && (words[0] & bit) != 0; };
        auto realWord = [&](unsigned k) {
            float f;
            std::memcpy(&f, words + k, sizeof f);
            return f;
        };
        const bool fram = flag(0x100, 9), loca = flag(0x200, 10), thet = flag(0x400, 11), axe2 = flag(0x800, 12);
        const common::coordSys* R = fram ? db.getCoordSys(words[9]) : &basic;
        // R's local axes at a point given relative to the basic frame.
        auto axesAt = [&](const algebra::vector3& P, algebra::vector3 (&e)[3]) {
            algebra::vector3 inR;
            R->changeCoords02B(P, inR);
            R->fillLocVectsWrt0(inR, e[0], e[1], e[2]);
        };
        // Origin and third axis of the local frame at the position.
        auto localFrame = [&](algebra::vector3& O, algebra::vector3& Z) {
            fillLocalCoordSys(db, localHolder, posNodeId);
            algebra::vector3 v1, v2;
            local->getDefinitionWrt0(O, v1, v2, Z);
        };
        // Z and X are taken by value because they are rescaled here. Their common length follows
        // the distance of the origin and is at least 1, as in fillFrame.
        auto fillAndBuild = [&](const algebra::vector3& O, algebra::vector3 Z, algebra::vector3 X) {
            const float L = std::max(O.norm(), 1.0f);
            Z.normalize(L);
            X.normalize(L);
            algebra::vector3 B, C;
            B.sum(O, Z);
            C.sum(O, X);
            setFrame(*cs, *samDb, O, B, C, -3);
        };
        // Gives a first axis perpendicular to Z. With Z = (0, 0, 1), the first axis e[0] = (1, 0,
        // 1) gives Y = (0, 1, 0) and X = (1, 0, 0), its projection. With second set, e[1] = (0, 1,
        // 1) also gives X = (1, 0, 0), and it is then the second axis of the frame that follows
        // the projection of e[1].
        auto projected = [&](const algebra::vector3& Z, const algebra::vector3 (&e)[3], bool second) {
            algebra::vector3 X, Y;
            if (second) {
                X.mult(e[1], Z);
            } else {
                Y.mult(Z, e[0]);
                X.mult(Y, Z);
            }
            return X;
        };
        // Turns the filled frame about its third axis by word 11, in degrees, so it must run after
        // the frame is built. It captures cs by reference and therefore sees the pointer fetched
        // again below.
        auto turn = [&]() {
            cs->rotateAroundLocOz(db, realWord(11) * static_cast<float>(3.1415927 / 180.0));
            cs->setWrt0defined(false);
            cs->buildWrt0(db, false);
        };
        algebra::vector3 O, Z, e[3];
        if (type <= 1103) {
            if (!fram) {
                fillLocalCoordSys(db, frame, posNodeId);
                cs = coordSys::forceSamcefCsType(frame);
            } else {
                localFrame(O, Z);
                axesAt(O, e);
                fillAndBuild(O, Z, projected(Z, e, axe2));
            }
            if (thet) turn();
            return true;
        }
        // Without its word the value is 2. For 2 and 21 the axes of R are used directly, unless
        // the bits of words 9, 10 and 11 are all set; for other values the first axis of R is
        // projected and word 11 is not applied.
        const int hyp = flag(0x10000, 17) ? words[17] : 2;
        if (hyp == 2 || hyp == 21) {
            if (fram && loca && thet) {
                localFrame(O, Z);
                axesAt(O, e);
                fillAndBuild(O, Z, projected(Z, e, false));
                turn();
                return true;
            }
            algebra::vector3 P;
            // Only -999 means the centre here. Any other id has to be a node of the model, whereas
            // localPoint falls back to the centre for an id it does not find.
            if (posNodeId == -999) {
                fillCenterCoords(db, basic, P);
            } else {
                const auto it = samDb->getNodes().find(posNodeId);
                if (it == samDb->getNodes().end())
                    DRAVIK_RAISE(func, "node " + std::to_string(posNodeId) + " not found");
                it->second.fillCoords(db, basic, P);
            }
            axesAt(P, e);
            fillAndBuild(P, e[2], e[0]);
            return true;
        }
        localFrame(O, Z);
        axesAt(O, e);
        fillAndBuild(O, Z, projected(Z, e, false));
        return true;
    }
    DRAVIK_TRACE("element::fillMaterialCoordSys")
}

// Lays refDir, given along the axes of refCs at the position, into the plane normal to the element
// there and makes it the first axis; the normal is the third. A beam gets its local frame instead,
// and other types without a projection get a cleared frame and false.
bool element::fillProjectedCoordSys(const common::dataBase& db, int posNodeId, const common::coordSys& refCs,
                                    const algebra::vector3& refDir,
                                    std::unique_ptr<common::coordSys>& frame) const {
    try {
        const char* const func = "element::fillProjectedCoordSys";
        coordSys* cs = coordSys::forceSamcefCsType(frame);
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE(func, "invalid dataBase type");
        if (type == 1101) return fillLocalCoordSys(db, frame, posNodeId);
        if (type < 1101 || type > 1106) {
            checkTypeExists();
            cs->clear();
            cs->setId(-9999);
            return false;
        }
        const coordSys& zeroCS = basicFrame();
        algebra::vector3 A;
        if (posNodeId == -999) {
            fillCenterCoords(db, zeroCS, A);
        } else {
            const auto it = samDb->getNodes().find(posNodeId);
            if (it == samDb->getNodes().end())
                DRAVIK_RAISE(func, "node " + std::to_string(posNodeId) + " not found");
            it->second.fillCoords(db, zeroCS, A);
        }
        algebra::vector3 inRef, V1, V2, V3, dir, N;
        refCs.changeCoords02B(A, inRef);
        refCs.fillLocVectsWrt0(inRef, V1, V2, V3);
        for (int k = 0; k < 3; ++k)
            dir(k) = refDir(0) * V1(k) + refDir(1) * V2(k) + refDir(2) * V3(k);
        fillNormalVectorWrt0(db, posNodeId, N);
        const float distA = std::max(A.norm(), 1.0f);
        // V1 and V2 are reused, as dir already holds what was needed of the reference axes. The
        // double product removes the part of dir along the unit normal: N = (0, 0, 1) and dir =
        // (3, 0, 4) give V2 = (0, 3, 0) and V1 = (3, 0, 0). Dividing by l1 = 3 below makes it a
        // unit direction.
        V2.mult(N, dir);
        V1.mult(V2, N);
        const float l1 = V1.norm();
        // A direction along the normal, or none, has no projection.
        if (!(l1 > 0.0f) || !std::isfinite(l1)) degenerate(id);
        algebra::vector3 B, C;
        for (int k = 0; k < 3; ++k) {
            B(k) = A(k) + distA * N(k);
            C(k) = A(k) + distA / l1 * V1(k);
        }
        setFrame(*cs, *samDb, A, B, C, -1000);
        return true;
    }
    DRAVIK_TRACE("element::fillProjectedCoordSys")
}

// Only -4 depends on the layer: with layer 3 it stays -4, with layer 0 or a negative one it
// becomes -6. Every other id passes unchanged.
int element::possiblyLayeredCsId(int csId, int layerId) const {
    if (csId == -4 && layerId <= 0) return -6;
    return csId;
}

// An element that is not laminated gets its material frame at the centre, whatever posNodeId says.
// A laminated one needs both director nodes and raises if either is undefined or unknown.
bool element::fillLaminateCoordSys(const common::dataBase& db, const algebra::vector3& coords,
                                   std::unique_ptr<common::coordSys>& frame, int posNodeId) const {
    try {
        const char* const func = "element::fillLaminateCoordSys";
        coordSys* cs = coordSys::forceSamcefCsType(frame);
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE(func, "invalid dataBase type");
        if (type < 1102 || type > 1106) {
            checkTypeExists();
            return fillMaterialCoordSys(db, coords, frame, -999);
        }
        if (!samDb->elementIsLaminated(id)) {
            fillMaterialCoordSys(db, coords, frame, -999);
            return true;
        }
        auto director = [&](std::int32_t bit, unsigned k, const char* message, algebra::vector3& P) {
            if (!(nbrWords > k && (words[0] & bit) != 0)) DRAVIK_RAISE(func, message);
            const auto it = samDb->getNodes().find(words[k]);
            if (it == samDb->getNodes().end())
                DRAVIK_RAISE(func, "director node " + std::to_string(words[k]) + " of element " +
                                       std::to_string(id) + " not found");
            it->second.fillCoords(db, 0, P);
        };
        algebra::vector3 P1, P2, d;
        director(0x40, 7, "node director 1 must be defined", P1);
        director(0x80, 8, "node director 2 must be defined", P2);
        d.diff(P2, P1);
        // A zero-length director gives no direction to project.
        if (!(d.norm() > 0.0f)) degenerate(id);
        // The result needs no test, since for the types that get here the call either returns true
        // or raises. The pointer is fetched again afterwards because the call worked on the same
        // holder.
        fillProjectedCoordSys(db, posNodeId, basicFrame(), d, frame);
        cs = coordSys::forceSamcefCsType(frame);
        // The optional angle of word 6, in degrees, turns the frame about the normal, which leaves
        // the third axis in place.
        if (nbrWords > 6 && (words[0] & 0x20) != 0) {
            float angle;
            std::memcpy(&angle, words + 6, sizeof angle);
            cs->rotateAroundLocOz(db, angle * static_cast<float>(3.1415927 / 180.0));
            cs->setWrt0defined(false);
            cs->buildWrt0(db, false);
        }
        return true;
    }
    DRAVIK_TRACE("element::fillLaminateCoordSys")
}

bool element::fillPlyCoordSys(const common::dataBase& db, const algebra::vector3& coords, int layerId,
                              std::unique_ptr<common::coordSys>& frame, int posNodeId) const {
    try {
        coordSys* cs = coordSys::forceSamcefCsType(frame);
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE("element::fillPlyCoordSys", "invalid dataBase type");
        if (type < 1102 || type > 1106) {
            checkTypeExists();
            return fillMaterialCoordSys(db, coords, frame, -999);
        }
        if (!samDb->elementIsLaminated(id)) return fillMaterialCoordSys(db, coords, frame, -999);
        fillLaminateCoordSys(db, coords, frame, posNodeId);
        cs = coordSys::forceSamcefCsType(frame);
        // Word 5 is sure to exist here: fillLaminateCoordSys has just raised for any laminated
        // element too short to hold word 8.
        const float angle = samDb->getPlyAngle(words[5], layerId);
        cs->rotateAroundLocOz(db, angle * static_cast<float>(3.1415927 / 180.0));
        return true;
    }
    DRAVIK_TRACE("element::fillPlyCoordSys")
}

// Shells take the normal from their tangents, at a corner or at the centre. Solids take the third
// axis of their local frame, and any other type raises, so fillProjectedCoordSys deals with beams
// before calling this.
void element::fillNormalVectorWrt0(const common::dataBase& db, int posNodeId, algebra::vector3& normal) const {
    try {
        if (type == 1102 || type == 1103) {
            algebra::vector3 t1, t2, n;
            fill2DTangentLocalVectorsWrt0(db, posNodeId, t1, t2, n);
            normal = n;
            return;
        }
        if (type >= 1104 && type <= 1106) {
            thread_local threadOwned<std::unique_ptr<common::coordSys>> frameSlot;
            std::unique_ptr<common::coordSys>& frame = frameSlot.get();
            const algebra::vector3 origin;
            fillLocalCoordSys(db, frame, posNodeId);
            algebra::vector3 v1, v2, v3;
            // The local frame of a solid is rectangular, so its axes are the same everywhere and
            // the point passed in does not matter.
            frame->fillLocVectsWrt0(origin, v1, v2, v3);
            v3.normalize(1.0f);
            normal = v3;
            return;
        }
        DRAVIK_RAISE("element::fillNormalVectorWrt0", "invalid element type!");
    }
    DRAVIK_TRACE("element::fillNormalVectorWrt0")
}

} // namespace samcef
} // namespace dravik
