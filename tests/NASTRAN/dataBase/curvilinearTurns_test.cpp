// Values at element centres, corners and nodes turned to cylindrical and
// spherical systems, the model's and CoordSys objects, checked against axes
// worked out here, in double precision, at the true positions: a ring of
// shells around the axis (one of them centred on the seam at 180 degrees),
// shells centred on the axis and at the poles, a triangle near the axis.

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::result;
using dravik::algebra::vector3;
using dravik::common::coordSys;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::deckDir;
using key = dravik::result::key;
using values = dravik::result::values;

namespace {

typedef std::array<double, 3> point;

// A real field of a deck, with its point.
std::string real(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.7g", v);
    std::string s(text);
    if (s.find_first_of(".e") == std::string::npos) s += ".";
    return s;
}

const double pi = 3.14159265358979323846;

point minus(const point& a, const point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const point& a, const point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
point scaled(const point& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
point unit(const point& a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }
point cross(const point& a, const point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
point plus(const point& a, const point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// A system as a card gives it: kind, origin A, B on the third axis, C on the
// side of the first; its axes and its local coordinates and base at a
// point, the conventions of the solver's cards.
struct frame {
    char kind;  // 'C' cylindrical, 'S' spherical
    int id;
    point A, B, C;

    point V3() const { return unit(minus(B, A)); }
    point V1() const {
        const point c = minus(C, A);
        return unit(minus(c, scaled(V3(), dot(c, V3()))));
    }
    point V2() const { return cross(V3(), V1()); }

    // (r, theta, z) or (r, theta, phi), angles in degrees.
    point coords(const point& p) const {
        const point d = minus(p, A);
        const double x1 = dot(d, V1()), x2 = dot(d, V2()), x3 = dot(d, V3());
        if (kind == 'C') return {std::hypot(x1, x2), std::atan2(x2, x1) * 180 / pi, x3};
        const double r = std::sqrt(dot(d, d));
        const double theta = r > 0 ? std::acos(x3 / r) : 0.0;
        return {r, theta * 180 / pi, std::atan2(x2, x1) * 180 / pi};
    }
    // The local unit axes at p, rows of the turn from basic components.
    std::array<point, 3> axes(const point& p) const {
        const point c = coords(p);
        if (kind == 'C') {
            const double t = c[1] * pi / 180;
            return {plus(scaled(V1(), std::cos(t)), scaled(V2(), std::sin(t))),
                    plus(scaled(V1(), -std::sin(t)), scaled(V2(), std::cos(t))), V3()};
        }
        const double t = c[1] * pi / 180, f = c[2] * pi / 180;
        const point inPlane = plus(scaled(V1(), std::cos(f)), scaled(V2(), std::sin(f)));
        return {plus(scaled(inPlane, std::sin(t)), scaled(V3(), std::cos(t))),
                plus(scaled(inPlane, std::cos(t)), scaled(V3(), -std::sin(t))),
                plus(scaled(V1(), -std::sin(f)), scaled(V2(), std::cos(f)))};
    }
    std::string card() const {
        std::string line = std::string("CORD2") + kind + "," + std::to_string(id) + ",0";
        for (const point* p : {&A, &B, &C}) {
            if (p == &C) line += "\n";
            for (double x : *p) line += "," + real(x);
        }
        return line + "\n";
    }
};

const frame frames[] = {
    {'C', 1, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    {'S', 2, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    // Away from the basic origin, the third axis along basic (0, 1, 1).
    {'C', 3, {1, 2, 3}, {1, 3, 4}, {2, 2, 3}},
    {'S', 4, {1, 2, 3}, {1, 3, 4}, {2, 2, 3}},
};

// The model: its deck, and the basic positions of its grid points as the
// deck writes them.
struct ringModel {
    std::map<int, point> grids;
    std::map<int, std::vector<int>> elements;
    std::string bulk;

    void grid(int id, double x, double y, double z) {
        const std::string X = real(x), Y = real(y), Z = real(z);
        bulk += "GRID," + std::to_string(id) + ",," + X + "," + Y + "," + Z + "\n";
        // The true position is the one written.
        grids[id] = {std::stod(X), std::stod(Y), std::stod(Z)};
    }
    void shell(int id, const std::vector<int>& nodes) {
        std::string line = (nodes.size() == 4 ? "CQUAD4," : "CTRIA3,") + std::to_string(id) + ",1";
        for (int n : nodes) line += "," + std::to_string(n);
        bulk += line + "\n";
        elements[id] = nodes;
    }
    point centre(int id) const {
        point c{0, 0, 0};
        for (int n : elements.at(id)) c = plus(c, grids.at(n));
        return scaled(c, 1.0 / static_cast<double>(elements.at(id).size()));
    }

    ringModel() {
        for (const frame& f : frames) bulk += f.card();
        // Twelve shells between the radii 1 and 2, each of 30 degrees: the
        // seventh (id 7) is centred at 180 degrees, on the seam.
        for (int k = 0; k < 12; ++k) {
            const double a = (-15.0 + 30.0 * k) * pi / 180;
            grid(101 + k, std::cos(a), std::sin(a), 0);
            grid(201 + k, 2 * std::cos(a), 2 * std::sin(a), 0);
        }
        for (int k = 0; k < 12; ++k) {
            const int next = (k + 1) % 12;
            shell(1 + k, {101 + k, 201 + k, 201 + next, 101 + next});
        }
        // Centred on the axis, at the poles of the sphere about the origin.
        for (int pole = 0; pole < 2; ++pole) {
            const double z = pole == 0 ? 5 : -5;
            const int g = 301 + 10 * pole;
            grid(g, 1, 1, z);
            grid(g + 1, -1, 1, z);
            grid(g + 2, -1, -1, z);
            grid(g + 3, 1, -1, z);
            shell(21 + pole, {g, g + 1, g + 2, g + 3});
        }
        // Near the axis: centred at (0.02, 0.02, 1).
        grid(321, 0.01, 0.01, 1);
        grid(322, 0.03, 0.01, 1);
        grid(323, 0.02, 0.04, 1);
        shell(23, {321, 322, 323});
        bulk += "PSHELL,1,1,0.1\nMAT1,1,70000.,,0.3\n";
    }
};

struct loaded {
    ringModel m;
    dataBase db;
    loaded() {
        deckDir dir;
        CoutCapture quiet;
        db.readBdf(dir.write("ring.bdf", "BEGIN BULK\n" + m.bulk + "ENDDATA\n"), {}, "", {}, false,
                   false);
    }
};

// The kinds of entries and their true positions.
enum entryKind { atCentre, atCorner, atNode };

std::vector<std::pair<key, point>> entriesOf(const ringModel& m, entryKind kind) {
    std::vector<std::pair<key, point>> out;
    if (kind == atNode) {
        for (const auto& g : m.grids) out.push_back({key(-999, g.first, -999, 0), g.second});
        return out;
    }
    for (const auto& e : m.elements) {
        if (kind == atCentre)
            out.push_back({key(e.first, -999, -999, 0), m.centre(e.first)});
        else
            for (int n : e.second) out.push_back({key(e.first, n, -999, 0), m.grids.at(n)});
    }
    return out;
}

const point vectorInBasic{1.0, -2.0, 3.0};
// XX, YY, ZZ, XY, YZ, ZX.
const double tensorInBasic[6] = {1.0, 2.0, 3.0, 0.5, 0.25, 0.125};

result inBasic(const std::vector<std::pair<key, point>>& entries, int order) {
    result r;
    r.setTensorOrder(order);
    r.setFormat(1);
    values v;
    v.setCid(0);
    v.setNbrVals(order == 1 ? 3 : 6);
    for (int i = 0; i < (order == 1 ? 3 : 6); ++i)
        v.getVals()[i] = static_cast<float>(order == 1 ? vectorInBasic[i] : tensorInBasic[i]);
    for (const auto& e : entries) r.insertKeyVal(e.first, v);
    return r;
}

// The components in the local axes at p of the vector or tensor given in
// basic components.
std::vector<double> expectedAt(const frame& f, const point& p, int order) {
    const std::array<point, 3> w = f.axes(p);
    if (order == 1) return {dot(w[0], vectorInBasic), dot(w[1], vectorInBasic), dot(w[2], vectorInBasic)};
    const double* t = tensorInBasic;
    const double T[3][3] = {{t[0], t[3], t[5]}, {t[3], t[1], t[4]}, {t[5], t[4], t[2]}};
    auto comp = [&](int i, int j) {
        double s = 0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) s += w[i][a] * T[a][b] * w[j][b];
        return s;
    };
    return {comp(0, 0), comp(1, 1), comp(2, 2), comp(0, 1), comp(1, 2), comp(2, 0)};
}

coordSys objectOf(const dataBase& db, const frame& f) {
    coordSys cs;
    vector3 A, B, C;
    A.fillComponents(static_cast<float>(f.A[0]), static_cast<float>(f.A[1]), static_cast<float>(f.A[2]));
    B.fillComponents(static_cast<float>(f.B[0]), static_cast<float>(f.B[1]), static_cast<float>(f.B[2]));
    C.fillComponents(static_cast<float>(f.C[0]), static_cast<float>(f.C[1]), static_cast<float>(f.C[2]));
    cs.initWith3Points(f.kind == 'C' ? "CORDC" : "CORDS", db, 0, A, B, C);
    return cs;
}

std::string where(const key& k) {
    return "element " + std::to_string(k.getElemId()) + " node " + std::to_string(k.getNodeId());
}

} // namespace

TEST(NastranCurvilinearTurns, CentresCornersAndNodesTakeTheAxesOfTheirPoints) {
    loaded L;
    const vector3 none;
    for (const frame& f : frames) {
        for (bool object : {false, true}) {
            const coordSys cs = objectOf(L.db, f);
            const int target = object ? -2000 : f.id;
            for (entryKind kind : {atCentre, atCorner, atNode}) {
                for (int order : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << "system " << f.id << (object ? " object" : "")
                                                    << " kind " << kind << " order " << order);
                    const auto entries = entriesOf(L.m, kind);
                    result r = inBasic(entries, order);
                    CoutCapture quiet;
                    EXPECT_EQ(r.modifyRefCoordSys(L.db, -9999, cs, none, target, cs, none), 0u);
                    for (const auto& e : entries) {
                        const auto got = r.getData().at(e.first);
                        EXPECT_EQ(got.getCid(), target);
                        const std::vector<double> want = expectedAt(f, e.second, order);
                        for (std::size_t i = 0; i < want.size(); ++i)
                            EXPECT_NEAR(got.getConstVals()[i], want[i], 2e-5) << where(e.first) << " " << i;
                    }
                    // And back to the basic system, from the system the
                    // entries are in.
                    const int from = object ? -2000 : -9999;
                    r.modifyRefCoordSys(L.db, from, cs, none, 0, cs, none);
                    for (const auto& e : entries) {
                        const auto got = r.getData().at(e.first);
                        for (int i = 0; i < (order == 1 ? 3 : 6); ++i)
                            EXPECT_NEAR(got.getConstVals()[i],
                                        order == 1 ? vectorInBasic[i] : tensorInBasic[i], 2e-5)
                                << where(e.first) << " " << i;
                    }
                }
            }
        }
    }
}

// The case of the seam: the centre of shell 7 lies at (-1.449, 0, 0), where
// the radial axis of system 1 is basic -X.
TEST(NastranCurvilinearTurns, ACentreOnTheSeamIsTurnedByItsOwnAxes) {
    loaded L;
    result r;
    r.setTensorOrder(1);
    r.setFormat(1);
    values v;
    v.setCid(0);
    v.setNbrVals(3);
    v.getVals()[0] = 1.0f;
    r.insertKeyVal(key(7, -999, -999, 0), v);
    const coordSys none;
    r.modifyRefCoordSys(L.db, -9999, none, vector3(), 1, none, vector3());
    const float* got = r.getData().at(key(7, -999, -999, 0)).getConstVals();
    EXPECT_NEAR(got[0], -1.0f, 1e-6f);
    EXPECT_NEAR(got[1], 0.0f, 1e-6f);
    EXPECT_NEAR(got[2], 0.0f, 1e-6f);
}

// The coordinates of the centres in each system are those of the centre's
// point (the mean of its grid points in the basic system), not the mean of
// its corners' cylindrical or spherical coordinates.
TEST(NastranCurvilinearTurns, CentreCoordinatesAreThoseOfTheCentre) {
    loaded L;
    group all;
    L.db.getGroupAllElements(all);
    for (const frame& f : frames) {
        SCOPED_TRACE(f.id);
        result coords;
        L.db.generateCoordResults(all, "ElemCenters", f.id, coords);
        ASSERT_EQ(coords.getData().size(), L.m.elements.size());
        for (const auto& e : L.m.elements) {
            const auto got = coords.getData().at(key(e.first, -999, -999, 0));
            EXPECT_EQ(got.getCid(), f.id);
            const point want = f.coords(L.m.centre(e.first));
            EXPECT_NEAR(got.getConstVals()[0], want[0], 2e-5) << e.first;
            for (int i = 1; i < 3; ++i) {
                // Angles are compared modulo a turn: 180 and -180 degrees
                // are one angle.
                double d = std::fmod(got.getConstVals()[i] - want[i], 360.0);
                if (d > 180) d -= 360;
                if (d < -180) d += 360;
                if (f.kind == 'C' && i == 2) d = got.getConstVals()[i] - want[i];
                EXPECT_NEAR(d, 0.0, 2e-3) << e.first << " " << i;
            }
        }
    }
}

// The remappings count the targets that merge values along different axes,
// and those alone: corners of two elements at one node in a cylindrical
// system share the axes of the node; two shells of equal axes share them;
// centres in a cylindrical CoordSys object do not.
TEST(NastranCurvilinearTurns, MergesAlongDifferentAxesAreCountedExactly) {
    loaded L;
    const vector3 none;
    const coordSys basic = [] {
        coordSys b;
        b.setToZero();
        return b;
    }();
    auto count = [&](const result& r, const char* fromTo) {
        result out;
        CoutCapture cap;
        r.deriveByRemapping(fromTo, "average", L.db, out);
        const std::string text = cap.str();
        const std::string head = "Warning: deriveByRemapping merged values of different axes at ";
        const std::size_t at = text.find(head);
        return at == std::string::npos ? 0 : std::stoi(text.substr(at + head.size()));
    };
    auto turned = [&](entryKind kind, int target, const coordSys& cs) {
        result r = inBasic(entriesOf(L.m, kind), 1);
        CoutCapture quiet;
        r.modifyRefCoordSys(L.db, -9999, cs, none, target, cs, none);
        return r;
    };
    // The ring's corners in system 1 meet two by two at its 24 nodes, each
    // pair at one place.
    EXPECT_EQ(count(turned(atCorner, 1, basic), "CornersToNodes"), 0);
    // Its centres in system 1 or in the same cylinder as an object meet at
    // the 24 nodes from two places 30 degrees apart.
    EXPECT_EQ(count(turned(atCentre, 1, basic), "CentersToNodes"), 24);
    const coordSys cylinder = objectOf(L.db, frames[0]);
    EXPECT_EQ(count(turned(atCentre, -2000, cylinder), "CentersToNodes"), 24);
    // A copy of the result keeps the cylinder.
    const result copy = turned(atCentre, -2000, cylinder);
    result part;
    copy.extractOnEntities("ElemCenters", [] {
        group g;
        for (int e = 1; e <= 12; ++e) g.addElementEntity(e);
        return g;
    }(), std::set<int>(), std::set<char>(), part);
    EXPECT_EQ(count(part, "CentersToNodes"), 24);
    // A rectangular object has the same axes everywhere.
    coordSys turnedAxes;
    vector3 A, B, C;
    B.fillComponents(0, 0, 1);
    C.fillComponents(0, 1, 0);
    turnedAxes.initWith3Points("CORDR", L.db, 0, A, B, C);
    EXPECT_EQ(count(turned(atCentre, -2000, turnedAxes), "CentersToNodes"), 0);

    // The ring's shells in their own axes, each turned by 30 degrees from
    // the last, meet at every node of the ring. The corners of a shell share
    // its axes.
    result own = inBasic(entriesOf(L.m, atCentre), 1);
    own.setRefCoordSys(-1);
    EXPECT_EQ(count(own, "CentersToNodes"), 24);
    result corners = inBasic(entriesOf(L.m, atCorner), 1);
    corners.setRefCoordSys(-1);
    EXPECT_EQ(count(corners, "CornersToCenters"), 0);
}

// Shells of equal axes that share nodes: their averages at the nodes merge
// values along one set of axes.
TEST(NastranCurvilinearTurns, ShellsOfEqualAxesMergeWithoutAWord) {
    dataBase db;
    {
        deckDir dir;
        CoutCapture quiet;
        db.readBdf(dir.write("strip.bdf",
                             "BEGIN BULK\n"
                             "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,2.,0.,0.\n"
                             "GRID,4,,0.,1.,0.\nGRID,5,,1.,1.,0.\nGRID,6,,2.,1.,0.\n"
                             "CQUAD4,1,1,1,2,5,4\nCQUAD4,2,1,2,3,6,5\n"
                             "PSHELL,1,1,0.1\nMAT1,1,70000.,,0.3\nENDDATA\n"),
                   {}, "", {}, false, false);
    }
    result r;
    r.setTensorOrder(2);
    r.setFormat(1);
    values v;
    v.setCid(-1);
    v.setNbrVals(6);
    v.getVals()[0] = 1.0f;
    r.insertKeyVal(key(1, -999, -999, 0), v);
    v.getVals()[0] = 3.0f;
    r.insertKeyVal(key(2, -999, -999, 0), v);
    result out;
    CoutCapture cap;
    r.deriveByRemapping("CentersToNodes", "average", db, out);
    EXPECT_EQ(cap.str(), "");
    EXPECT_FLOAT_EQ(out.getData().at(key(-999, 2, -999, 0)).getConstVals()[0], 2.0f);
}
