#include <algorithm>
#include <cstring>
#include <memory>
#include <iostream>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/element/element.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

namespace {
using elemType = element::elemType;
} // namespace

using algebra::vector3;

namespace {

// The intermediate systems of the element systems, one holder per use,
// kept from one call to the next so that a system worked out for each
// converted value allocates nothing.
enum workUse { workNormal, workMaterial, workPly, nbrWorkUses };

std::unique_ptr<common::coordSys>& workSystem(workUse use) {
    thread_local threadOwned<std::unique_ptr<common::coordSys>[nbrWorkUses]> held;
    return held.get()[use];
}

enum class family { none, Q4, T3, T6, Q8, Q9 };

family familyOf(int type) {
    switch (type) {
    case elemType::CSHEAR: case elemType::CQUAD4: case elemType::CQUADR:
        return family::Q4;
    case elemType::CTRIA3: case elemType::CTRIAR:
        return family::T3;
    case elemType::CTRIA6:
        return family::T6;
    case elemType::CQUAD8:
        return family::Q8;
    case elemType::CQUAD:
        return family::Q9;
    default:
        return family::none;
    }
}

// Parametric coordinates of the nodes of each family.
const float q4Xi[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
const float t6Xi[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
const float q8Xi[9][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1},
                          {1, 0},   {0, 1},  {-1, 0}, {0, 0}};

// Derivatives of the shape functions of node i at (x, e).
void shapeDerivatives(family f, int i, float x, float e, float& dx, float& de) {
    switch (f) {
    case family::Q4: {
        const float xi = q4Xi[i][0], ei = q4Xi[i][1];
        dx = xi * (1 + ei * e) / 4;
        de = ei * (1 + xi * x) / 4;
        break;
    }
    case family::T6: {
        const float L = 1 - x - e;
        switch (i) {
        case 0:
            dx = -(4 * L - 1);
            de = -(4 * L - 1);
            break;
        case 1:
            dx = 4 * x - 1;
            de = 0;
            break;
        case 2:
            dx = 0;
            de = 4 * e - 1;
            break;
        case 3:
            dx = 4 * (L - x);
            de = -4 * x;
            break;
        case 4:
            dx = 4 * e;
            de = 4 * x;
            break;
        default:
            dx = -4 * e;
            de = 4 * (L - e);
            break;
        }
        break;
    }
    case family::Q8: {
        const float xi = q8Xi[i][0], ei = q8Xi[i][1];
        if (i < 4) {
            dx = xi * (1 + e * ei) * (2 * x * xi + e * ei) / 4;
            de = ei * (1 + x * xi) * (x * xi + 2 * e * ei) / 4;
        } else if (xi == 0) {
            dx = -x * (1 + e * ei);
            de = (1 - x * x) * ei / 2;
        } else {
            dx = xi * (1 - e * e) / 2;
            de = -e * (1 + x * xi);
        }
        break;
    }
    default: {  // Q9: products of one-dimensional Lagrange polynomials
        auto l = [](float u, float ui) {
            return ui < 0 ? u * (u - 1) / 2 : ui > 0 ? u * (u + 1) / 2 : 1 - u * u;
        };
        auto dl = [](float u, float ui) { return ui < 0 ? u - 0.5f : ui > 0 ? u + 0.5f : -2 * u; };
        const float xi = q8Xi[i][0], ei = q8Xi[i][1];
        dx = dl(x, xi) * l(e, ei);
        de = l(x, xi) * dl(e, ei);
        break;
    }
    }
}

// The derivatives of the position of a shell along its two parametric
// directions at posNodeId (the centre when it names no node of the
// shell), in the basic system, not normalized.
void tangentsWrt0(const element& el, const common::dataBase& db, int posNodeId, vector3& T1,
                  vector3& T2) {
    const family f = familyOf(el.getType());
    // The positional node words, absent mid-side nodes as 0.
    int ids[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    int n;
    switch (f) {
    case family::Q4: n = 4; break;
    case family::T3: n = 3; break;
    case family::T6: n = 6; break;
    case family::Q8: n = 8; break;
    case family::Q9: n = 9; break;
    default:
        el.getNodes();
        DRAVIK_RAISE("element::fill2DTangentLocalVectorsWrt0", "invalid element type!");
    }
    for (int i = 0; i < n; ++i) ids[i] = el.getWords()[2 + i];
    const int nbrCorners = f == family::T6 || f == family::T3 ? 3 : 4;
    vector3 X[9];
    for (int i = 0; i < n; ++i) {
        if (ids[i] == 0) {
            if (i < nbrCorners)
                DRAVIK_RAISE("element::fill2DTangentLocalVectorsWrt0", "unexpected NULL node.");
            continue;
        }
        // A node the model lacks is refused as every operation that needs
        // the element's positions refuses it.
        const common::node* nd = db.getNode(ids[i]);
        if (nd == nullptr) {
            DRAVIK_RAISE("element::fill2DTangentLocalVectorsWrt0", "Element node cannot be found.");
        }
        nd->fillCoords(db, 0, X[i]);
    }
    // Absent mid-side nodes at the middle of their edges.
    auto mid = [&](int i, int a, int b) {
        if (ids[i] == 0) {
            X[i].sum(X[a], X[b]);
            X[i].mult(X[i], 0.5f);
        }
    };
    if (f == family::T6) {
        mid(3, 0, 1);
        mid(4, 1, 2);
        mid(5, 2, 0);
    } else if (f == family::Q8 || f == family::Q9) {
        mid(4, 0, 1);
        mid(5, 1, 2);
        mid(6, 2, 3);
        mid(7, 3, 0);
        if (f == family::Q9 && ids[8] == 0) {
            vector3 s;
            for (int i = 4; i < 8; ++i) s += X[i];
            X[8].mult(s, 0.25f);
        }
    }

    vector3 t;
    T1.init();
    T2.init();
    if (f == family::T3) {
        T1.diff(X[1], X[0]);
        T2.diff(X[2], X[0]);
        return;
    }
    float x = 0, e = 0;
    if (f == family::T6) x = e = 1.0f / 3.0f;
    for (int i = 0; i < n; ++i) {
        if (posNodeId > 0 && ids[i] == posNodeId) {
            const float(*table)[2] = f == family::Q4 ? q4Xi : f == family::T6 ? t6Xi : q8Xi;
            x = table[i][0];
            e = table[i][1];
            break;
        }
    }
    for (int i = 0; i < n; ++i) {
        float dx, de;
        shapeDerivatives(f, i, x, e, dx, de);
        t.mult(X[i], dx);
        T1 += t;
        t.mult(X[i], de);
        T2 += t;
    }
}

// The unit tangents and normal of a shell at posNodeId (see tangentsWrt0).
// Tangents that span no plane (the nodes on one line or at one point, where
// a tangent may vanish) give the element no normal, and no axes: the
// vectors they would be normalized to are none of the element's.
void unitShellFrame(const element& el, const common::dataBase& db, int posNodeId, vector3& T1,
                    vector3& T2, vector3& N) {
    tangentsWrt0(el, db, posNodeId, T1, T2);
    N.mult(T1, T2);
    const float longer = std::max(T1.norm(), T2.norm());
    if (!(N.norm() > 1.0e-6f * longer * longer))
        DRAVIK_RAISE("element::fill2DTangentLocalVectorsWrt0", "degenerate element geometry.");
    N.normalize(1.0f);
    T1.normalize(1.0f);
    T2.normalize(1.0f);
}

} // namespace

void element::fill2DTangentLocalVectorsWrt0(const common::dataBase& db, int posNodeId,
                                            vector3& tangent1, vector3& tangent2,
                                            vector3& normal) const {
    try {
        vector3 T1, T2, N;
        unitShellFrame(*this, db, posNodeId, T1, T2, N);
        tangent1 = T1;
        tangent2 = T2;
        normal = N;
    }
    DRAVIK_TRACE("element::fill2DTangentLocalVectorsWrt0")
}

void element::fillNormalVectorWrt0(const common::dataBase& db, int posNodeId,
                                   vector3& normal) const {
    try {
        if (type == elemType::CPENTA || type == elemType::CTETRA || type == elemType::CHEXA) {
            std::unique_ptr<common::coordSys>& local = workSystem(workNormal);
            fillLocalCoordSys(db, local, posNodeId);
            vector3 zero, e1, e2, e3;
            local->fillLocVectsWrt0(zero, e1, e2, e3);
            e3.normalize(1.0f);
            normal = e3;
            return;
        }
        if (familyOf(type) == family::none)
            DRAVIK_RAISE("element::fillNormalVectorWrt0", "invalid element type!");
        vector3 t1, t2, n;
        fill2DTangentLocalVectorsWrt0(db, posNodeId, t1, t2, n);
        normal = n;
    }
    DRAVIK_TRACE("element::fillNormalVectorWrt0")
}

} // namespace nastran
} // namespace dravik

#include <cmath>
#include <memory>

#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

namespace {

// The position of grid point g in basic coordinates; a grid point the model
// lacks is an error, never read, with the text of every operation that needs
// the positions of an element's nodes (its centre, its coordinates).
// Its displacement system, when cd is given.
vector3 basicPosition(const common::dataBase& db, int g, int* cd = nullptr) {
    const common::node* n = db.getNode(g);
    if (n == nullptr) {
        DRAVIK_RAISE("element::fillLocalCoordSys", "Element node cannot be found.");
    }
    vector3 p;
    n->fillCoords(db, 0, p);
    if (cd != nullptr) *cd = n->getACid();
    return p;
}

// b + t (d / |t|): the point at distance d from b along t. A null or not
// finite direction (coincident or collinear points, a vector along the
// axis) defines no system.
vector3 along(const vector3& b, const vector3& t, float d) {
    const float n = t.norm();
    if (n == 0.0f || !std::isfinite(n) || !std::isfinite(d))
        DRAVIK_RAISE("element::fillLocalCoordSys", "degenerate element geometry.");
    vector3 v, out;
    v.mult(t, d / n);
    out.sum(b, v);
    return out;
}

// Offset length of the points B and C: the distance of the origin from
// basic, but at least 1 so that an element at the basic origin still has
// distinct points.
float offset(const vector3& O) {
    const float s = O.norm();
    return s >= 1.0f || std::isnan(s) ? s : 1.0f;
}

// The held system as the CORD2R defined by A, B and C in basic, with an id.
void threePoints(coordSys& cs, const common::dataBase& db, const vector3& A, const vector3& B,
                 const vector3& C, int id) {
    cs.setToZero();
    cs.setRid(0);
    cs.setPoint(0, A);
    cs.setPoint(1, B);
    cs.setPoint(2, C);
    cs.setId(id);
    cs.setWrt0defined(false);
    cs.buildWrt0(db, false);
}

// The held system as a copy of system k of the database, with id -1.
void copyOf(coordSys& cs, const common::dataBase& db, int k) {
    cs = *db.getCoordSys(k);
    cs.setId(-1);
    cs.setWrt0defined(false);
    cs.buildWrt0(db, false);
}

// The held system as the basic one with id -9999 (the solver-neutral form:
// the Nastran setters refuse it).
void basicNone(coordSys& cs) {
    cs.common::coordSys::setToZero();
    cs.setId(-9999);
}

// The property of id pid, which a rule needs: a property the model lacks is
// an error, never read.
const elemprop& propertyOf(const common::dataBase& db, int pid, const char* fn) {
    const elemprop* p = static_cast<const dataBase&>(db).getProperty(pid);
    if (p == nullptr) {
        DRAVIK_RAISE(fn, "element property not found.");
    }
    return *p;
}

// The axes of a fastener, from GA to GB, turned by the MCID of its PFAST.
bool fastenerAxes(const element& e, const common::dataBase& db, coordSys& cs) {
    const char* fn = "element::fillLocalCoordSys";
    const int* w = e.getWords();
    const elemprop& p = propertyOf(db, w[1], fn);
    // The MCID is word 17 of a PFAST; any other property holds no
    // orientation of a fastener.
    if (p.getType() != elemprop::propType::PFAST || p.getNbrWords() < 18) {
        DRAVIK_RAISE(fn, "the property of a fastener must be a PFAST.");
    }
    const int m = p.getWords()[17];
    const int ga = w[6], gb = w[7];
    if (ga <= 0 || gb <= 0) {
        basicNone(cs);
        return false;
    }
    const vector3 O = basicPosition(db, ga), Q = basicPosition(db, gb);
    vector3 x;
    x.diff(Q, O);
    if (static_cast<double>(x.norm()) < 1e-12) {
        // Coincident grid points: the axes of the MCID system itself.
        cs.common::coordSys::setToZero();
        cs.setId(-9999);
        cs.common::coordSys::setRid(m >= 0 ? m : 0);
        cs.setWrt0defined(false);
        cs.buildWrt0(db, false);
        return true;
    }
    x.normalize(1.0f);
    vector3 ref;
    if (m > 0) {
        const common::coordSys* mcs = db.getCoordSys(m);
        const_cast<common::coordSys*>(mcs)->buildWrt0(db, false);
        vector3 o, e2, e3;
        mcs->getDefinitionWrt0(o, ref, e2, e3);
    } else if (m == 0) {
        ref.fillComponents(1, 0, 0);
    } else if (m == -1) {
        // The basic axis x leans least on.
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (x(k) * x(k) < x(axis) * x(axis)) axis = k;
        ref.initComponentsToBaseVector(axis + 1);
    } else {
        return false;
    }
    vector3 z;
    z.mult(x, ref);
    const float s = offset(O);
    threePoints(cs, db, O, along(O, z, s), along(O, x, s), -1);
    return true;
}

// The local unit base vectors of system k of the model at the basic point
// P, in basic: the point is read in k's own coordinates, whatever system
// gives the position of the grid point there. True when k is rectangular:
// its base is then the same at every point.
bool baseAt(const common::dataBase& db, int k, const vector3& P, vector3 base[3]) {
    const common::coordSys* ref = db.getCoordSys(k);
    const_cast<common::coordSys*>(ref)->buildWrt0(db, false);
    const bool rectangular = ref->rectangularType();
    vector3 local;
    if (!rectangular) ref->changeCoords02B(P, local);
    ref->fillLocVectsWrt0(local, base[0], base[1], base[2]);
    return rectangular;
}

// The local systems of the element kinds, one rule per family of kinds. Each
// leaves the system it defines in cs and tells whether the element has one.

// A mass at a grid point: the axes of its CID (basic when 0) at that point.
// A mass at a scalar point has neither position nor axes.
bool massAxes(const element& e, const common::dataBase& db, coordSys& cs) {
    const int cid = e.getWords()[2];
    const int g = e.getNodes()[0];
    if (db.getNode(g) == nullptr && db.isScalarPoint(g)) {
        basicNone(cs);
        return false;
    }
    const vector3 O = basicPosition(db, g);
    const float s = offset(O);
    vector3 base[3];
    if (cid == 0) {
        base[0].fillComponents(1, 0, 0);
        base[2].fillComponents(0, 0, 1);
    } else {
        baseAt(db, cid, O, base);
    }
    threePoints(cs, db, O, along(O, base[2], s), along(O, base[0], s), -1);
    return true;
}

// A rod or a one-dimensional bush: x from the first grid point to the
// second, z across it away from the basic axis it is least along. A bush
// with a CID takes that system (basic when 0).
bool rodAxes(const element& e, int type, const common::dataBase& db, coordSys& cs) {
    if (type == elemType::CBUSH1D && e.getWords()[4] > 0) {
        copyOf(cs, db, e.getWords()[4]);
        return true;
    }
    if (type == elemType::CBUSH1D && e.getWords()[4] == 0) {
        basicNone(cs);
        return true;
    }
    const vector3 O = basicPosition(db, e.getNodes()[0]);
    const vector3 C = basicPosition(db, e.getNodes()[1]);
    vector3 L, r1, r2, Z;
    L.diff(C, O);
    r1.fillComponents(0, 1, 0);
    r2.fillComponents(0, 0, 1);
    const float d1 = algebra::scalMult(L, r1);
    const float d2 = algebra::scalMult(L, r2);
    Z.mult(L, std::fabs(d2) <= std::fabs(d1) ? r2 : r1);
    threePoints(cs, db, O, along(O, Z, L.norm()), C, -1);
    return true;
}

// The components c along the base e, in basic.
vector3 along3(const vector3 e[3], const vector3& c) {
    vector3 v, t;
    for (int i = 0; i < 3; ++i) {
        t.mult(e[i], c(i));
        v += t;
    }
    return v;
}

// The ends GA and GB of a line element: their basic positions, and vectors
// given in their displacement systems there turned to basic. The base of
// each end is worked out once, on first use (GA's serves the orientation
// vector and the offset of end A), and a rectangular system of GA serves GB
// when it is GB's too.
struct lineEndPoints {
    const common::dataBase& db;
    int cd[2];
    vector3 P[2];
    vector3 base[2][3];
    bool known[2] = {false, false};
    bool rectangular[2] = {false, false};

    lineEndPoints(const common::dataBase& d, int ga, int gb) : db(d) {
        P[0] = basicPosition(db, ga, cd);
        P[1] = basicPosition(db, gb, cd + 1);
    }
    vector3 inDisplacementSystem(int end, const vector3& c) {
        if (cd[end] == 0) return c;
        if (!known[end]) {
            if (end == 1 && known[0] && rectangular[0] && cd[1] == cd[0]) {
                for (int i = 0; i < 3; ++i) base[1][i] = base[0][i];
                rectangular[1] = true;
            } else {
                rectangular[end] = baseAt(db, cd[end], P[end], base[end]);
            }
            known[end] = true;
        }
        return along3(base[end], c);
    }
};

// The orientation vector of a line element: to the grid point G0, or the
// vector of the element, in the displacement system of GA when the form
// asks (read at GA's position in that system).
vector3 lineOrientation(const element& e, const common::dataBase& db, int form,
                        lineEndPoints& ends) {
    vector3 v;
    if (form == 2) {
        v.diff(basicPosition(db, e.get1DNodeDirect()), ends.P[0]);
        return v;
    }
    vector3 w;
    e.get1DVectDirect(w);
    if (form != 1) return w;
    return ends.inDisplacementSystem(0, w);
}

// The first of the six offset words of a bar (W1A to W3B) or beam; -1 for
// the line kinds without offsets.
int offsetWords(int type) {
    return type == elemType::CBAR ? 10 : type == elemType::CBEAM ? 12 : -1;
}

// The ends A and B of a bar or beam in basic: its grid points moved by
// their offsets, each read in the system its flag word names
// (element::offsetSystem); the ends are the grid points for an element
// without offsets.
void lineEnds(const element& e, int type, int flag, const vector3& v, lineEndPoints& ends,
              vector3& A, vector3& B) {
    A = ends.P[0];
    B = ends.P[1];
    const int first = offsetWords(type);
    if (first < 0 || e.getNbrWords() < static_cast<unsigned>(first + 6)) return;
    float W[6];
    std::memcpy(W, e.getWords() + first, sizeof W);
    if (W[0] == 0 && W[1] == 0 && W[2] == 0 && W[3] == 0 && W[4] == 0 && W[5] == 0) return;
    for (int end = 0; end < 2; ++end) {
        vector3 w;
        w.fillComponents(W + 3 * end);
        if (w(0) == 0 && w(1) == 0 && w(2) == 0) continue;
        vector3 d;
        switch (element::offsetSystemOf(flag, end)) {
        case element::offsetInBasic:
            d = w;
            break;
        case element::offsetInElement: {
            // The offset system: x from GA to GB, z across x and v, y = z x x.
            vector3 e3[3], t;
            t.diff(ends.P[1], ends.P[0]);
            e3[0] = along(vector3(), t, 1.0f);
            t.mult(e3[0], v);
            e3[2] = along(vector3(), t, 1.0f);
            e3[1].mult(e3[2], e3[0]);
            d = along3(e3, w);
            break;
        }
        default:
            d = ends.inDisplacementSystem(end, w);
            break;
        }
        (end == 0 ? A : B) += d;
    }
}

// A gap, bar, bush, bend or beam: x from end A to end B (the grid points
// GA and GB, moved by the offsets of a bar or beam), z across x and the
// orientation vector.
bool lineAxes(const element& e, int type, const common::dataBase& db, coordSys& cs) {
    const int* w = e.getWords();
    const bool offsets = offsetWords(type) >= 0;
    const int flag = type == elemType::CBEAM ? w[9] : w[7];
    const int f = offsets ? element::orientationForm(flag) : flag;
    // A gap with a system, and any line whose orientation a CID
    // gives, takes that system (0: the basic one).
    const bool bySystem = (type == elemType::CGAP && w[8] >= 0) || (type != elemType::CGAP && f == -1);
    if (bySystem) {
        const int k = w[8];
        if (k == 0) {
            basicNone(cs);
            return true;
        }
        // A bush given neither a vector, a node nor a system: the model
        // tells no axes of it.
        if (k < 0) {
            basicNone(cs);
            return false;
        }
        copyOf(cs, db, k);
        return true;
    }
    if (f < -1 || f > 2 || f == -1) return false;
    lineEndPoints ends(db, e.getNodes()[0], e.getNodes()[1]);
    const vector3 v = lineOrientation(e, db, f, ends);
    // A vector of zeros is none: the card left its orientation fields
    // blank, and no BAROR or BEAMOR gave them.
    if (f != 2 && v(0) == 0 && v(1) == 0 && v(2) == 0)
        DRAVIK_RAISE("element::fillLocalCoordSys",
                     "no orientation given: neither a vector nor a grid point G0.");
    vector3 O, C;
    lineEnds(e, type, flag, v, ends, O, C);
    vector3 L, Z;
    L.diff(C, O);
    Z.mult(L, v);
    threePoints(cs, db, O, along(O, Z, L.norm()), C, -1);
    return true;
}

// Axes from the first three of the grid points n: x from the first to the
// second, z normal to the plane of the three; the system takes the id given.
void firstThreeAxes(coordSys& cs, const common::dataBase& db, const int* n, int id) {
    const vector3 P1 = basicPosition(db, n[0]), P2 = basicPosition(db, n[1]),
                  P3 = basicPosition(db, n[2]);
    vector3 a, b, Z;
    a.diff(P2, P1);
    b.diff(P3, P1);
    Z.mult(a, b);
    threePoints(cs, db, P1, along(P1, Z, a.norm()), P2, id);
}

// A shear panel or a three-node triangle: x from G1 to G2, z normal to the
// plane of the first three grid points.
bool triangleAxes(const element& e, const common::dataBase& db, coordSys& cs) {
    firstThreeAxes(cs, db, e.getNodes(), -1);
    return true;
}

// A shell with mid-side nodes: the tangent base at posNodeId about the mean
// of the nodes; the eight-node quadrilateral turns x to bisect the two
// tangents.
bool curvedShellAxes(const element& e, int type, const common::dataBase& db, coordSys& cs,
                     int posNodeId) {
    vector3 t1, t2, nrm;
    e.fill2DTangentLocalVectorsWrt0(db, posNodeId, t1, t2, nrm);
    // The centre: the mean of the nodes present.
    vector3 O;
    common::meanOfPositions(
        e.getNbrNodes(), e.getNodes(),
        [&db](int id, vector3& P) {
            if (id == 0) return false;
            P = basicPosition(db, id);
            return true;
        },
        O);
    const float s = offset(O);
    vector3 x = t1;
    if (type == elemType::CQUAD8) {
        vector3 b, c, t;
        b.sum(t1, t2);
        b.normalize(1.0f);
        t.mult(nrm, b);
        c.sum(b, t);
        c.normalize(1.0f);
        x.mult(c, nrm);
        x.normalize(1.0f);
    }
    threePoints(cs, db, O, along(O, nrm, s), along(O, x, s), -1);
    return true;
}

// A four-node quadrilateral: the origin where the diagonals come closest,
// x bisecting the diagonals scaled to a common length.
bool quad4Axes(const element& e, const common::dataBase& db, coordSys& cs) {
    const int* n = e.getNodes();
    const vector3 P1 = basicPosition(db, n[0]), P2 = basicPosition(db, n[1]),
                  P3 = basicPosition(db, n[2]), P4 = basicPosition(db, n[3]);
    vector3 D1, D2, W, t1, t2;
    D1.diff(P1, P3);
    D2.diff(P4, P2);
    t1.diff(P1, P2);
    t2.diff(P3, P4);
    W.sum(t1, t2);
    W.mult(W, 0.5f);
    const float a = algebra::scalMult(D1, D1), b = algebra::scalMult(D1, D2),
                c = algebra::scalMult(D2, D2);
    const float d = -static_cast<float>(algebra::scalMult(D1, W));
    const float f = algebra::scalMult(D2, W);
    const float det = a * c - b * b;
    if (det == 0.0f || !std::isfinite(det))
        DRAVIK_RAISE("element::fillLocalCoordSys", "degenerate element geometry.");
    const float p = (c * d + b * f) / det, q = (-a * f - b * d) / det;
    vector3 O, u;
    O.average(P1, P2, P3, P4);
    u.diff(P1, P3);
    u.mult(u, p / 2);
    O += u;
    u.diff(P2, P4);
    u.mult(u, q / 2);
    O += u;
    vector3 d13, d24, d42, X, Y, Z;
    d13.diff(P3, P1);
    d24.diff(P2, P4);
    d42.diff(P4, P2);
    const float len13 = d13.norm(), len24 = d24.norm();
    const float f13 = (len13 + len24) / len13, f24 = (len13 + len24) / len24;
    t1.mult(d13, f13);
    t2.mult(d24, f24);
    X.sum(t1, t2);
    X.mult(X, 0.5f);
    t2.mult(d42, f24);
    Y.sum(t1, t2);
    Y.mult(Y, 0.5f);
    Z.mult(X, Y);
    vector3 C;
    C.sum(O, X);
    threePoints(cs, db, O, along(O, Z, X.norm()), C, -1);
    return true;
}

// A solid: the parametric directions r, s, t between opposite faces or
// edges, turned into orthogonal axes.
bool solidAxes(const element& e, int type, const common::dataBase& db, coordSys& cs) {
    const int* n = e.getCornerNodes();
    const int nbr = e.getNbrCornerNodes();
    vector3 P[8];
    for (int k = 0; k < nbr; ++k) P[k] = basicPosition(db, n[k]);
    vector3 r, s, t, O, a, b, c;
    if (type == elemType::CTETRA) {
        a.average(P[2], P[3]);
        b.average(P[0], P[1]);
        r.diff(a, b);
        a.average(P[1], P[3]);
        b.average(P[0], P[2]);
        s.diff(a, b);
        a.average(P[1], P[2]);
        b.average(P[0], P[3]);
        t.diff(a, b);
        O = P[0];
    } else if (type == elemType::CPENTA) {
        c.average(P[0], P[3]);
        a.average(P[1], P[4]);
        r.diff(a, c);
        a.average(P[2], P[5]);
        s.diff(a, c);
        a.average(P[3], P[4], P[5]);
        b.average(P[0], P[1], P[2]);
        t.diff(a, b);
        O = c;
    } else {
        a.average(P[1], P[2], P[5], P[6]);
        b.average(P[0], P[3], P[4], P[7]);
        r.diff(a, b);
        a.average(P[2], P[3], P[6], P[7]);
        b.average(P[0], P[1], P[4], P[5]);
        s.diff(a, b);
        a.average(P[4], P[5], P[6], P[7]);
        b.average(P[0], P[1], P[2], P[3]);
        t.diff(a, b);
        O.average(a, b);
    }
    vector3 x, y, z;
    element::rst2elemVects(r, s, t, x, y, z);
    const float sg = offset(O);
    threePoints(cs, db, O, along(O, z, sg), along(O, x, sg), -1);
    return true;
}

} // namespace

bool element::fillLocalCoordSys(const common::dataBase& db, std::unique_ptr<common::coordSys>& holder,
                                int posNodeId) const {
    try {
        if (dynamic_cast<const dataBase*>(&db) == nullptr)
            DRAVIK_RAISE("element::fillLocalCoordSys", "invalid dataBase type");
        coordSys& cs = *coordSys::forceNastranCsType(holder);
        switch (type) {
        case elemType::CDAMP1: case elemType::CDAMP2: case elemType::CDAMP3: case elemType::CDAMP4:
        case elemType::CELAS1: case elemType::CELAS2: case elemType::CELAS3: case elemType::CELAS4:
        case elemType::CMASS1: case elemType::CMASS2:
        case elemType::CMASS3: case elemType::CMASS4: case elemType::CROD: case elemType::CTUBE:
        case elemType::CVISC: case elemType::SPOINT: case elemType::PLOTEL: case elemType::CDAMP5:
            basicNone(cs);
            return false;
        case elemType::CONM1: case elemType::CONM2:
            return massAxes(*this, db, cs);
        case elemType::CONROD: case elemType::CBUSH1D:
            return rodAxes(*this, type, db, cs);
        case elemType::CGAP: case elemType::CBAR: case elemType::CBUSH: case elemType::CBEND:
        case elemType::CBEAM:
            return lineAxes(*this, type, db, cs);
        case elemType::CSHEAR: case elemType::CTRIA3: case elemType::CTRIAR:
            return triangleAxes(*this, db, cs);
        case elemType::CQUAD8: case elemType::CTRIA6: case elemType::CQUAD:
            return curvedShellAxes(*this, type, db, cs, posNodeId);
        case elemType::CQUAD4: case elemType::CQUADR:
            return quad4Axes(*this, db, cs);
        case elemType::CPENTA: case elemType::CTETRA: case elemType::CHEXA:
            return solidAxes(*this, type, db, cs);
        case elemType::CFASTP: case elemType::CFAST:
            return fastenerAxes(*this, db, cs);
        default:
            checkTypeExists();
            DRAVIK_RAISE("element::fillLocalCoordSys", "The type does not exist.");
        }
    }
    DRAVIK_TRACE("element::fillLocalCoordSys")
}

bool element::fillIjkCoordSys(const common::dataBase& db,
                              std::unique_ptr<common::coordSys>& holder) const {
    try {
        if (dynamic_cast<const dataBase*>(&db) == nullptr)
            DRAVIK_RAISE("element::fillIjkCoordSys", "invalid dataBase type");
        coordSys& cs = *coordSys::forceNastranCsType(holder);
        switch (type) {
        case elemType::CSHEAR: case elemType::CPENTA: case elemType::CQUAD8: case elemType::CTRIA6:
        case elemType::CQUAD4: case elemType::CTETRA: case elemType::CTRIA3: case elemType::CHEXA:
        case elemType::CQUADR: case elemType::CQUAD:
        case elemType::CTRIAR:
            firstThreeAxes(cs, db, getCornerNodes(), -5);
            return true;
        default:
            checkTypeExists();
            return fillLocalCoordSys(db, holder, -999);
        }
    }
    DRAVIK_TRACE("element::fillIjkCoordSys")
}

} // namespace nastran
} // namespace dravik

namespace dravik {
namespace nastran {

namespace {

// How the THETA/MCID word of a shell gives its material x axis: 1 the first
// axis of system MCID, 2 the ijk x axis turned by THETA, 0 the ijk x axis.
// The four-node and three-node shells carry it in word 8; the shells with
// mid-side nodes carry none, and their word is told apart as the readers
// tell it for the others; the panels have no such word.
int materialDirectionFlag(const element& e, int type, int word) {
    switch (type) {
    case elemType::CQUAD4: case elemType::CTRIA3: case elemType::CQUADR: case elemType::CTRIAR:
        return e.getWords()[8];
    case elemType::CQUAD8: case elemType::CTRIA6: {
        float value;
        return element::get2DMatDirectType(word, value);
    }
    default:
        return 0;
    }
}

} // namespace

bool element::fillMaterialCoordSys(const common::dataBase& db, const vector3& coords,
                                   std::unique_ptr<common::coordSys>& holder,
                                   int posNodeId) const {
    try {
        if (dynamic_cast<const dataBase*>(&db) == nullptr)
            DRAVIK_RAISE("element::fillMaterialCoordSys", "invalid dataBase type");
        coordSys& cs = *coordSys::forceNastranCsType(holder);
        switch (type) {
        case elemType::CSHEAR: case elemType::CQUAD8: case elemType::CTRIA6: case elemType::CQUAD4:
        case elemType::CTRIA3: case elemType::CQUADR: case elemType::CQUAD: case elemType::CTRIAR: {
            const int word = get2DpresumedMCID();
            const int flag = materialDirectionFlag(*this, type, word);
            vector3 r;
            std::unique_ptr<common::coordSys>& work = workSystem(workMaterial);
            if (flag == 1 && word == 0) {
                r.fillComponents(1, 0, 0);
            } else if (flag == 1) {
                const common::coordSys* m = db.getCoordSys(word);
                const_cast<common::coordSys*>(m)->buildWrt0(db, false);
                vector3 local, e2, e3;
                m->changeCoords02B(coords, local);
                m->fillLocVectsWrt0(local, r, e2, e3);
            } else {
                fillIjkCoordSys(db, work);
                if (flag == 2) {
                    float theta;
                    std::memcpy(&theta, &word, sizeof theta);
                    work->rotateAroundLocOz(db, theta * (3.14159274f / 180.0f));
                }
                vector3 o, e2, e3;
                work->getDefinitionWrt0(o, r, e2, e3);
            }
            fillLocalCoordSys(db, work, posNodeId);
            vector3 O, x, y, z;
            work->getDefinitionWrt0(O, x, y, z);
            const float s = offset(O);
            // C at distance s along r: the system takes the part of r in the
            // element plane as its x axis.
            vector3 B, C, t;
            t.mult(z, s);
            B.sum(O, t);
            t.mult(r, s);
            C.sum(O, t);
            threePoints(cs, db, O, B, C, -3);
            return true;
        }
        case elemType::CPENTA: case elemType::CTETRA: case elemType::CHEXA: {
            // The material system of a solid is that of its PSOLID (CORDM):
            // -1 the element's own axes, 0 basic, above 0 the axes of that
            // system at the element's origin. A solid of another property
            // (a hyperelastic PLSOLID, a layered PCOMPS the reader does not
            // keep) has none the model tells: its entries stay as they are,
            // rather than the whole result failing for it.
            const elemprop* const p = static_cast<const dataBase&>(db).getProperty(getPropertyId());
            if (p == nullptr || p->getType() != elemprop::propType::PSOLID) {
                basicNone(cs);
                return false;
            }
            const int c = p->getMaterialCoordSysId();
            if (c == -1) {
                const bool done = fillLocalCoordSys(db, holder, posNodeId);
                holder->buildWrt0(db, false);
                return done;
            }
            std::unique_ptr<common::coordSys>& work = workSystem(workMaterial);
            fillLocalCoordSys(db, work, posNodeId);
            vector3 O, e1, e2, e3;
            work->getDefinitionWrt0(O, e1, e2, e3);
            if (c > 0) {
                const common::coordSys* m = db.getCoordSys(c);
                const_cast<common::coordSys*>(m)->buildWrt0(db, false);
                vector3 local;
                m->changeCoords02B(O, local);
                m->fillLocVectsWrt0(local, e1, e2, e3);
            } else if (c == 0) {
                e1.fillComponents(1, 0, 0);
                e3.fillComponents(0, 0, 1);
            } else {
                DRAVIK_RAISE("element::fillNastranMaterialCoordSys", "invalid value of mCSId.");
            }
            const float s = offset(O);
            threePoints(cs, db, O, along(O, e3, s), along(O, e1, s), -3);
            return true;
        }
        default:
            checkTypeExists();
            return fillLocalCoordSys(db, holder, posNodeId);
        }
    }
    DRAVIK_TRACE("element::fillMaterialCoordSys")
}

bool element::fillLaminateCoordSys(const common::dataBase& db, const vector3& coords,
                                   std::unique_ptr<common::coordSys>& cs, int) const {
    try {
        checkTypeExists();
        return fillMaterialCoordSys(db, coords, cs, -999);
    }
    DRAVIK_TRACE("element::fillLaminateCoordSys")
}

bool element::fillPlyCoordSys(const common::dataBase& db, const vector3& coords, int layer,
                              std::unique_ptr<common::coordSys>& holder, int posNodeId) const {
    try {
        if (dynamic_cast<const dataBase*>(&db) == nullptr)
            DRAVIK_RAISE("element::fillPlyCoordSys", "invalid dataBase type");
        coordSys& cs = *coordSys::forceNastranCsType(holder);
        switch (type) {
        case elemType::CSHEAR: case elemType::CQUAD8: case elemType::CTRIA6: case elemType::CQUAD4:
        case elemType::CTRIA3: case elemType::CQUADR: case elemType::CQUAD: case elemType::CTRIAR: {
            const elemprop& p = propertyOf(db, getPropertyId(), "element::fillPlyCoordSys");
            if (p.getType() != elemprop::propType::PCOMP && p.getType() != elemprop::propType::PCOMPG)
                return fillMaterialCoordSys(db, coords, holder, posNodeId);
            // The material axes turned about their z axis by the ply angle,
            // from x towards y.
            std::unique_ptr<common::coordSys>& work = workSystem(workPly);
            fillMaterialCoordSys(db, coords, work, posNodeId);
            const float angle = p.getPcompLayerAngle(layer);
            work->rotateAroundLocOz(db, angle * (3.14159274f / 180.0f));
            vector3 O, x, y, z;
            work->getDefinitionWrt0(O, x, y, z);
            const float s = offset(O);
            threePoints(cs, db, O, along(O, z, s), along(O, x, s), -4);
            return true;
        }
        default:
            checkTypeExists();
            return fillMaterialCoordSys(db, coords, holder, -999);
        }
    }
    DRAVIK_TRACE("element::fillPlyCoordSys")
}

int element::possiblyLayeredCsId(int csId, int layerId) const {
    return csId == -4 && layerId > 0 ? -4 : -6;
}

} // namespace nastran
} // namespace dravik

namespace dravik {
namespace nastran {

bool element::fillProjectedCoordSys(const common::dataBase& db, int posNodeId,
                                    const common::coordSys& refCs, const vector3& dirComps,
                                    std::unique_ptr<common::coordSys>& holder) const {
    try {
        if (dynamic_cast<const dataBase*>(&db) == nullptr)
            DRAVIK_RAISE("element::fillProjectedCoordSys", "invalid dataBase type");
        coordSys& cs = *coordSys::forceNastranCsType(holder);
        switch (type) {
        case elemType::CSHEAR: case elemType::CQUAD8: case elemType::CTRIA6: case elemType::CQUAD4:
        case elemType::CTRIA3: case elemType::CQUADR: case elemType::CQUAD: case elemType::CTRIAR: {
            vector3 P;
            if (posNodeId == -999) {
                // The centre: the mean of the nodes present.
                const int nbr = getNbrNodes();
                const int* const ids = getNodes();
                int count = 0;
                for (int k = 0; k < nbr; ++k) {
                    if (ids[k] == 0) continue;
                    P += basicPosition(db, ids[k]);
                    ++count;
                }
                P.div(P, static_cast<float>(count));
            } else {
                P = basicPosition(db, posNodeId);
            }
            vector3 local, e[3], d, t;
            refCs.changeCoords02B(P, local);
            refCs.fillLocVectsWrt0(local, e[0], e[1], e[2]);
            for (int k = 0; k < 3; ++k) {
                t.mult(e[k], dirComps(k));
                d += t;
            }
            vector3 n;
            fillNormalVectorWrt0(db, posNodeId, n);
            const float s = offset(P);
            vector3 yp, xp;
            yp.mult(n, d);
            xp.mult(yp, n);
            // A direction along the normal has no part in the element plane.
            threePoints(cs, db, P, along(P, n, s), along(P, xp, s), -1000);
            return true;
        }
        case elemType::CONM1: case elemType::CONM2: case elemType::CGAP: case elemType::CBAR:
        case elemType::CBUSH: case elemType::CPENTA: case elemType::CBEND: case elemType::CBEAM:
        case elemType::CTETRA: case elemType::CBUSH1D:
        case elemType::CHEXA:
            // The local system, where the element has one: one it has not
            // (a bush given no orientation) is no system to turn to.
            return fillLocalCoordSys(db, holder, posNodeId);
        default:
            checkTypeExists();
            cs.clear();
            cs.setId(-9999);
            return false;
        }
    }
    DRAVIK_TRACE("element::fillProjectedCoordSys")
}

// The grid point G0 that orients a line element.
int element::get1DNodeDirect() const {
    try {
        switch (type) {
        case elemType::CGAP: case elemType::CBAR: case elemType::CBUSH: case elemType::CBEND:
            return wordData()[4];
        case elemType::CBEAM:
            return wordData()[6];
        default:
            DRAVIK_RAISE("element::get1DNodeDirect", "no node to return.");
        }
    }
    DRAVIK_TRACE("element::get1DNodeDirect")
}

} // namespace nastran
} // namespace dravik
