// The reference geometry of the walk (see reference.hpp).

#include "modelWalk/reference.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/node/node.hpp"
#include "NASTRAN/element/element.hpp"
#include "SAMCEF/element/element.hpp"

namespace modelWalk {
namespace reference {

vec operator+(const vec& a, const vec& b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
vec operator-(const vec& a, const vec& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
vec operator*(double s, const vec& a) { return {{s * a[0], s * a[1], s * a[2]}}; }
double dot(const vec& a, const vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vec cross(const vec& a, const vec& b) {
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
double norm(const vec& a) { return std::sqrt(dot(a, a)); }

namespace {

const double degree = M_PI / 180.0;

// The definition words of a system: they are the record's own, which it
// keeps to its kinds.
struct definitionWords : dravik::common::coordSys {
    static const std::int32_t* of(const dravik::common::coordSys& cs) {
        return cs.*(&definitionWords::words);
    }
};

double realOf(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

vec unit(const vec& a, bool& ok) {
    const double n = norm(a);
    ok = ok && n > 0 && std::isfinite(n);
    return n > 0 ? (1.0 / n) * a : a;
}

// Coordinates in the shape of a system to the rectangular ones of its axes.
vec cartesian(shape s, const vec& c) {
    switch (s) {
    case shape::rectangular: return c;
    case shape::cylindrical:
        return {{c[0] * std::cos(c[1] * degree), c[0] * std::sin(c[1] * degree), c[2]}};
    case shape::spherical:
        return {{c[0] * std::sin(c[1] * degree) * std::cos(c[2] * degree),
                 c[0] * std::sin(c[1] * degree) * std::sin(c[2] * degree), c[0] * std::cos(c[1] * degree)}};
    }
    return c;
}

// A system from its origin A, a point B on its third axis and a point C on
// the side of its first axis, all in basic. Points that the library holds as
// they are (given in basic) give the axes to a few roundings of their
// differences, amplified as the angle at A closes; points it works out
// (given in another system, or grid points placed in one) are uncertain by
// a few roundings of their magnitude, which their distances amplify.
bool fromPoints(const vec& A, const vec& B, const vec& C, const frame& in, bool exact, frame& f) {
    bool ok = true;
    const vec z = unit(B - A, ok);
    const vec yRaw = cross(z, C - A);
    const vec y = unit(yRaw, ok);
    f.O = A;
    f.e = {{cross(y, z), y, z}};
    const double sine = norm(yRaw) / std::max(norm(C - A), 1e-300);
    f.size = norm(A) + in.size;
    f.spread = in.spread + (sine > 0 ? 1.0 / sine : HUGE_VAL);
    if (!exact) {
        const double size = norm(A) + norm(B) + norm(C), closest = std::min(norm(B - A), norm(yRaw));
        f.size += size;
        f.spread += closest > 0 ? size / closest : HUGE_VAL;
    }
    return ok;
}

// The value a memo holds for an id, when it holds one.
template <class T>
bool cached(const std::map<int, T>& memo, int id, T& out) {
    const auto found = memo.find(id);
    if (found == memo.end()) return false;
    out = found->second;
    return true;
}

} // namespace

vec toBasic(const frame& f, const vec& coords) {
    const vec c = cartesian(f.kind, coords);
    return f.O + c[0] * f.e[0] + c[1] * f.e[1] + c[2] * f.e[2];
}

vec fromBasic(const frame& f, const vec& p) {
    const vec d = p - f.O;
    const vec c{{dot(d, f.e[0]), dot(d, f.e[1]), dot(d, f.e[2])}};
    switch (f.kind) {
    case shape::rectangular: return c;
    case shape::cylindrical:
        return {{std::hypot(c[0], c[1]), std::atan2(c[1], c[0]) / degree, c[2]}};
    case shape::spherical:
        return {{norm(c), std::atan2(std::hypot(c[0], c[1]), c[2]) / degree,
                 std::atan2(c[1], c[0]) / degree}};
    }
    return c;
}

std::array<vec, 3> localAxes(const frame& f, const vec& p, double& fromAxis) {
    std::array<vec, 3> base = f.e;
    const vec d = p - f.O;
    const double x = dot(d, f.e[0]), y = dot(d, f.e[1]), z = dot(d, f.e[2]);
    const double r = std::hypot(x, y);
    fromAxis = std::numeric_limits<double>::infinity();
    if (f.kind != shape::rectangular) {
        fromAxis = r;
        const double c = r > 0 ? x / r : 1, s = r > 0 ? y / r : 0;
        const vec radial = c * f.e[0] + s * f.e[1], tangent = (-s) * f.e[0] + c * f.e[1];
        if (f.kind == shape::cylindrical)
            base = {{radial, tangent, f.e[2]}};
        else {
            const double rho = std::hypot(r, z);
            const double st = rho > 0 ? r / rho : 0, ct = rho > 0 ? z / rho : 1;
            base = {{st * radial + ct * f.e[2], ct * radial + (-st) * f.e[2], tangent}};
        }
    }
    std::array<vec, 3> out = base;
    for (int k = 0; k < 3; ++k) {
        const int to = std::abs(f.renumber[k]) - 1;
        if (to < 0 || to > 2) continue;
        out[to] = f.renumber[k] < 0 ? -1.0 * base[k] : base[k];
    }
    return out;
}

geometry::geometry(const dravik::common::dataBase& model) : db(model) {}

const frame* geometry::system(int id) {
    if (id == 0) {
        static const frame basic;
        return &basic;
    }
    const auto found = systems.find(id);
    if (found != systems.end()) return &found->second;
    if (without.count(id) != 0 || underWay.count(id) != 0) return nullptr;
    const dravik::common::coordSys* cs = nullptr;
    try {
        cs = db.getCoordSys(id);
    } catch (...) {
        cs = nullptr;
    }
    frame f;
    underWay.insert(id);
    const bool ok = cs != nullptr && definition(*cs, f);
    underWay.erase(id);
    if (!ok) {
        without.insert(id);
        return nullptr;
    }
    return &systems.emplace(id, f).first->second;
}

bool geometry::resolve(const dravik::common::coordSys& cs, frame& out) { return definition(cs, out); }

bool geometry::definition(const dravik::common::coordSys& cs, frame& f) {
    const std::int32_t* w = definitionWords::of(cs);
    const int type = cs.getType(), n = cs.getNbrWords();
    if (w == nullptr) return false;
    // Solver-neutral (1 cylindrical, 2 rectangular, 3 spherical) and CORD2
    // (20 C, 21 R, 22 S): the points A, B, C in the reference system RID.
    // CORD1 (17 C, 18 R, 19 S): the grid points G1, G2, G3.
    static const std::map<int, shape> shapes = {
        {1, shape::cylindrical},     {2, shape::rectangular},     {3, shape::spherical},
        {17, shape::cylindrical},    {18, shape::rectangular},    {19, shape::spherical},
        {20, shape::cylindrical},    {21, shape::rectangular},    {22, shape::spherical},
        {10002, shape::cylindrical}, {10001, shape::rectangular}, {10003, shape::spherical}};
    const auto kind = shapes.find(type);
    if (kind == shapes.end()) return false;
    f.kind = kind->second;
    if (type >= 17 && type <= 19) {
        if (n < 6) return false;
        point P[3];
        bool inBasic = true;
        for (int k = 0; k < 3; ++k) {
            if (!position(w[3 + k], P[k])) return false;
            const dravik::common::node* nd = db.getNode(w[3 + k]);
            inBasic &= nd != nullptr && nd->getRCid() == 0;
        }
        return fromPoints(P[0].p, P[1].p, P[2].p, *system(0), inBasic, f);
    }
    if (type < 10000) {
        if (n < 13) return false;
        const frame* ref = system(w[3]);
        if (ref == nullptr) return false;
        vec P[3];
        for (int k = 0; k < 3; ++k)
            P[k] = toBasic(*ref, {{realOf(w[4 + 3 * k]), realOf(w[5 + 3 * k]), realOf(w[6 + 3 * k])}});
        return fromPoints(P[0], P[1], P[2], *ref, w[3] == 0, f);
    }
    // A Samcef frame: the origin in the rectangular axes of the frame of
    // word 3, vector k (words 5k+3 to 5k+5) along the axes of the frame of
    // word 5k+2, each block flagged in word 0; the axes from V1 and V3, V1
    // and V2, or V2 and V3 (the first pair given); the renumbering in words
    // 5k+6.
    if (n < 22) return false;
    const std::int32_t mask = w[0];
    const auto blockFrame = [&](int rid) { return rid == 0 ? system(0) : system(rid); };
    const frame* originIn = blockFrame(w[3]);
    if (originIn == nullptr) return false;
    const vec o{{realOf(w[4]), realOf(w[5]), realOf(w[6])}};
    f.O = originIn->O + o[0] * originIn->e[0] + o[1] * originIn->e[1] + o[2] * originIn->e[2];
    f.size = norm(f.O) + originIn->size;
    bool given[4] = {false, false, false, false};
    vec V[4];
    double spread = 1;
    for (int k = 1; k <= 3; ++k) {
        const std::int32_t bits = std::int32_t(0xF) << (5 * k + 1);
        if ((mask & bits) != bits) continue;
        const frame* in = blockFrame(w[5 * k + 2]);
        if (in == nullptr) return false;
        given[k] = true;
        const int first = 5 * k + 3;
        V[k] = realOf(w[first]) * in->e[0] + realOf(w[first + 1]) * in->e[1] + realOf(w[first + 2]) * in->e[2];
        spread += in->spread;
    }
    // The first pair given: (V1, V3), (V1, V2), (V2, V3). The axis of one
    // vector, then the axis square to it and to the other (the cross
    // product in the right-handed order), then the third.
    static const int pairs[3][3] = {{3, 1, 2}, {1, 2, 3}, {3, 2, 1}}; // axis, other, crossed
    const int* rule = nullptr;
    for (const auto& pr : pairs)
        if (rule == nullptr && given[pr[0]] && given[pr[1]]) rule = pr;
    if (rule == nullptr) return false;
    bool ok = true;
    const int axis = rule[0] - 1, other = rule[1] - 1, crossed = rule[2] - 1, last = 3 - axis - crossed;
    std::array<vec, 3> e;
    e[axis] = unit(V[rule[0]], ok);
    std::array<vec, 3> with = e;
    with[other] = V[rule[1]];
    const vec c = cross(with[(crossed + 1) % 3], with[(crossed + 2) % 3]);
    const double across = norm(c) / std::max(norm(V[rule[1]]), 1e-300);
    e[crossed] = unit(c, ok);
    e[last] = cross(e[(last + 1) % 3], e[(last + 2) % 3]);
    f.e = e;
    f.spread = spread + (across > 0 ? 1.0 / across : HUGE_VAL);
    const std::int32_t renumbered = 0x400 | 0x8000 | 0x100000;
    if ((mask & renumbered) == renumbered)
        for (int k = 0; k < 3; ++k) f.renumber[k] = w[5 * (k + 1) + 6];
    return ok;
}

bool geometry::position(int id, point& out) {
    if (cached(positions, id, out)) return true;
    if (id <= 0) return false;
    const dravik::common::node* nd = nullptr;
    try {
        nd = db.getNode(id);
    } catch (...) {
        nd = nullptr;
    }
    if (nd == nullptr) return false;
    const frame* in = system(nd->getRCid());
    if (in == nullptr) return false;
    const vec c{{nd->getCoords()(0), nd->getCoords()(1), nd->getCoords()(2)}};
    out.p = toBasic(*in, c);
    out.size = norm(out.p) + in->size + in->spread * norm(cartesian(in->kind, c));
    positions.emplace(id, out);
    return true;
}

bool geometry::centre(int id, point& out) {
    if (cached(centres, id, out)) return true;
    const dravik::common::element* el = db.getElement(id);
    if (el == nullptr || el->getNbrNodes() < 1) return false;
    const int* nodes = el->getNodes();
    vec sum{{0, 0, 0}};
    double size = 0;
    int present = 0;
    for (int i = 0; i < el->getNbrNodes(); ++i) {
        point P;
        if (!position(nodes[i], P)) continue;
        sum = sum + P.p;
        size = std::max(size, P.size);
        ++present;
    }
    if (present == 0) return false;
    out.p = (1.0 / present) * sum;
    out.size = size;
    centres.emplace(id, out);
    return true;
}

bool geometry::elementAxes(int id, const point* at, axes& out) {
    if (dynamic_cast<const dravik::samcef::element*>(db.getElement(id)) != nullptr)
        return mecanoAxes(id, at, out);
    if (cached(fixedAxes, id, out)) return true;
    if (withoutAxes.count(id) != 0) return false;
    const bool ok = nastranAxes(id, out);
    if (ok)
        fixedAxes.emplace(id, out);
    else
        withoutAxes.insert(id);
    return ok;
}

bool geometry::nastranAxes(int id, axes& out) {
    using kind = dravik::nastran::element::elemType;
    const auto* el = dynamic_cast<const dravik::nastran::element*>(db.getElement(id));
    if (el == nullptr) return false;
    const int type = el->getType();
    if (type == kind::CBAR || type == kind::CBEAM) return barAxes(id, out);
    const bool tria = type == kind::CTRIA3 || type == kind::CTRIAR;
    const bool quad = type == kind::CQUAD4 || type == kind::CQUADR;
    if (!tria && !quad) return false;
    const int* nodes = el->getNodes();
    point P[4];
    for (int k = 0; k < (tria ? 3 : 4); ++k)
        if (!position(nodes[k], P[k])) return false;
    double size = 0;
    for (int k = 0; k < (tria ? 3 : 4); ++k) size += P[k].size;
    bool ok = true;
    if (tria) {
        // x from G1 to G2, z normal to the plane of the three.
        const vec a = P[1].p - P[0].p, zRaw = cross(a, P[2].p - P[0].p);
        const vec x = unit(a, ok), z = unit(zRaw, ok);
        out.e = {{x, cross(z, x), z}};
        out.spread = size / std::max(std::min(norm(a), norm(zRaw) / std::max(norm(a), 1e-300)), 1e-300);
        return ok;
    }
    // x bisects the angle between the diagonal G1 G3 and the reverse of
    // G2 G4, y the angle between the diagonals, z their cross product.
    const vec d1 = P[2].p - P[0].p, d2 = P[3].p - P[1].p;
    const vec a = unit(d1, ok), b = unit(d2, ok);
    const vec x = unit(a - b, ok), zRaw = cross(d1, d2), z = unit(zRaw, ok);
    out.e = {{x, cross(z, x), z}};
    out.spread = size / std::max(std::min({norm(d1), norm(d2), norm(zRaw) / std::max({norm(d1), norm(d2), 1e-300})}), 1e-300);
    return ok;
}

// A Mecano element whose frame is given by FRM1 alone (no angle, axis
// number or direction words): x and z the local first and third axes of
// that frame at the place (a node, or the centre), y completing them.
bool geometry::mecanoAxes(int id, const point* at, axes& out) {
    const auto* el = static_cast<const dravik::samcef::element*>(db.getElement(id));
    const std::int32_t orientation = 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 |
                                     0x2000 | 0x4000;
    if (!el->isSamcefMecanoElement() || el->getNbrWords() < 2) return false;
    const std::int32_t* w = el->getWords();
    if ((w[0] & 0x1) == 0 || (w[0] & orientation) != 0) return false;
    const frame* f = system(w[1]);
    point place;
    if (f == nullptr || (at == nullptr && !centre(id, place))) return false;
    if (at != nullptr) place = *at;
    double fromAxis;
    const std::array<vec, 3> e = localAxes(*f, place.p, fromAxis);
    if (!(fromAxis > 0)) return false;
    out.e = {{e[0], cross(e[2], e[0]), e[2]}};
    out.spread = f->spread + (place.size + f->size) / fromAxis;
    return true;
}

// A CBAR or CBEAM: x from end A (GA moved by WA) to end B (GB moved by WB);
// y in the plane of x and the orientation vector v (in basic, along the
// displacement axes of GA, or from GA to G0), z completing them. The flag
// word holds the form of v in its bits 0 to 2 and, as the card's OFFT
// letters, the system of each offset: end A in bits 3 and 4, end B in bits
// 5 and 6, 0 the displacement axes of the end's grid point, 1 basic, 2 the
// offset system (x from GA to GB, y in the plane of x and v).
bool geometry::barAxes(int id, axes& out) {
    using kind = dravik::nastran::element::elemType;
    const auto* el = static_cast<const dravik::nastran::element*>(db.getElement(id));
    const int* w = el->getWords();
    const bool beam = el->getType() == kind::CBEAM;
    const int orient = beam ? 6 : 4, flagAt = beam ? 9 : 7, offsets = beam ? 12 : 10;
    if (static_cast<int>(el->getNbrWords()) < offsets + 6 || w[beam ? 9 : 7] < 0) return false;
    point GA, GB;
    if (!position(w[2], GA) || !position(w[3], GB)) return false;
    const auto displacementAxes = [&](int node, const point& at, std::array<vec, 3>& e) {
        const dravik::common::node* nd = db.getNode(node);
        const frame* cd = nd == nullptr ? nullptr : system(nd->getACid());
        if (cd == nullptr) return false;
        double fromAxis;
        e = localAxes(*cd, at.p, fromAxis);
        return fromAxis > 0;
    };
    const auto along = [](const std::array<vec, 3>& e, const vec& c) {
        return c[0] * e[0] + c[1] * e[1] + c[2] * e[2];
    };
    const int flag = w[flagAt], form = flag & 7;
    std::array<vec, 3> ea;
    const bool gaAxes = displacementAxes(w[2], GA, ea);
    vec v;
    double vSize = 0;
    const vec given{{realOf(w[orient]), realOf(w[orient + 1]), realOf(w[orient + 2])}};
    if (form == 0)
        v = given;
    else if (form == 1 && gaAxes)
        v = along(ea, given);
    else if (form == 2) {
        point G0;
        if (!position(w[orient], G0)) return false;
        v = G0.p - GA.p;
        vSize = G0.size + GA.size;
    } else
        return false;
    bool ok = true;
    // The axes of a line from P to Q with v: x along it, z square to x and
    // v, y completing them.
    const auto lineAxes = [&](const vec& P, const vec& Q) {
        const vec x = unit(Q - P, ok), z = unit(cross(x, v), ok);
        return std::array<vec, 3>{{x, cross(z, x), z}};
    };
    const std::array<vec, 3> offsetAxes = lineAxes(GA.p, GB.p);
    const auto moved = [&](int node, const point& G, int at, int system) {
        const vec W{{realOf(w[at]), realOf(w[at + 1]), realOf(w[at + 2])}};
        std::array<vec, 3> e;
        if (system == 1) return G.p + W;
        if (system == 2) return G.p + along(offsetAxes, W);
        ok = ok && system == 0 && displacementAxes(node, G, e);
        return ok ? G.p + along(e, W) : G.p;
    };
    const vec A = moved(w[2], GA, offsets, (flag >> 3) & 3), B = moved(w[3], GB, offsets + 3, (flag >> 5) & 3);
    out.e = lineAxes(A, B);
    const vec WA{{realOf(w[offsets]), realOf(w[offsets + 1]), realOf(w[offsets + 2])}};
    const vec WB{{realOf(w[offsets + 3]), realOf(w[offsets + 4]), realOf(w[offsets + 5])}};
    const double length = norm(B - A), across = norm(cross(out.e[0], v));
    out.spread = (GA.size + GB.size + norm(WA) + norm(WB)) / std::max(length, 1e-300) +
                 (vSize + norm(v)) / std::max(across, 1e-300);
    return ok;
}

} // namespace reference
} // namespace modelWalk
