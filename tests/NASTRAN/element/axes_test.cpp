// Element axes: shell tangents and normals, the symmetric frame of solids,
// the local, ijk, material, ply and projected systems.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/element/element_support.hpp"
#include "NASTRAN/node/node.hpp"

namespace {

using dravik::algebra::vector3;

float r2() { return 0.70710677f; }

vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

void expectNear(const vector3& v, const vector3& w, float tol = 1e-4f) {
    EXPECT_NEAR(v(0), w(0), tol);
    EXPECT_NEAR(v(1), w(1), tol);
    EXPECT_NEAR(v(2), w(2), tol);
}

struct model {
    dataBase db;
    void grid(int id, float x, float y, float z, int cp = 0, int cd = 0) {
        db.getNodes()[id] = dravik::nastran::node(id, cp, vec(x, y, z), cd);
    }
    const element& add(const std::string& name, const std::vector<std::string>& fields) {
        element::scanBdfCard(db, cardOf(name, fields));
        return db.getElements().at(std::stoi(fields[0]));
    }
    void property(const std::string& name, const std::vector<std::string>& fields) {
        dravik::nastran::elemprop::scanBdfCard(db.getProperties(), cardOf(name, fields));
    }
    // Rectangular system 3: x along basic y, y along basic -x.
    void system3() {
        dravik::nastran::coordSys cs3;
        cs3.initWithOViVj("CORD2R", db, 0, vec(0, 0, 0), 1, vec(0, 1, 0), 2, vec(-1, 0, 0));
        cs3.setId(3);
        db.getCoordinateSystems()[3] = cs3;
    }
};

struct axes {
    vector3 O, V1, V2, V3;
};

axes axesOf(const dravik::common::coordSys& cs) {
    axes a;
    cs.getDefinitionWrt0(a.O, a.V1, a.V2, a.V3);
    return a;
}

} // namespace

TEST(NastranElementAxes, ShellTangentsAndNormals) {
    model m;
    m.grid(1, 0, 0, 0);
    m.grid(2, 1, 0, 0);
    m.grid(3, 1, 1, 0);
    m.grid(4, 0, 1, 0);
    m.grid(5, 0.5f, 0, 0);
    m.grid(6, 1, 0.5f, 0);
    m.grid(7, 0.5f, 1, 0);
    m.grid(8, 0, 0.5f, 0);
    struct Case {
        std::string name;
        std::vector<std::string> fields;
        vector3 t1, t2;
    };
    const Case cases[] = {
        {"CQUAD4", {"10", "1", "1", "2", "3", "4"}, vec(-1, 0, 0), vec(0, -1, 0)},
        {"CQUAD8", {"11", "1", "1", "2", "3", "4", "5", "6", "7", "8"}, vec(1, 0, 0), vec(0, 1, 0)},
        {"CQUAD8", {"12", "1", "1", "2", "3", "4"}, vec(1, 0, 0), vec(0, 1, 0)},
        {"CQUAD", {"13", "1", "1", "2", "3", "4", "5", "6", "7", "8"}, vec(1, 0, 0), vec(0, 1, 0)},
        {"CTRIA6", {"14", "1", "1", "2", "4"}, vec(1, 0, 0), vec(0, 1, 0)},
        {"CTRIA3", {"15", "1", "1", "2", "3"}, vec(1, 0, 0), vec(r2(), r2(), 0)},
    };
    for (const Case& c : cases) {
        const element& e = m.add(c.name, c.fields);
        for (int pos : {-999, 0, 1, 3, 99}) {
            SCOPED_TRACE(c.name + " " + c.fields[0] + " at " + std::to_string(pos));
            vector3 t1, t2, n, n2;
            e.fill2DTangentLocalVectorsWrt0(m.db, pos, t1, t2, n);
            expectNear(t1, c.t1);
            expectNear(t2, c.t2);
            expectNear(n, vec(0, 0, 1));
            e.fillNormalVectorWrt0(m.db, pos, n2);
            expectNear(n2, vec(0, 0, 1));
        }
    }
    // A corner without node, a missing grid, a kind without surface.
    CoutCapture out;
    vector3 t1, t2, n;
    expectErr([&] {
        m.add("CQUAD8", {"20", "1", "1", "2", "0", "4"}).fill2DTangentLocalVectorsWrt0(m.db, -999, t1, t2, n);
    });
    EXPECT_TRUE(printed(out.lines(), "unexpected NULL node."));
    expectErr([&] { m.add("CTRIA3", {"21", "1", "1", "2", "77"}).fillNormalVectorWrt0(m.db, -999, n); });
    EXPECT_TRUE(printed(out.lines(), "Element node cannot be found."));
    expectErr([&] { m.add("CROD", {"22", "1", "1", "2"}).fillNormalVectorWrt0(m.db, -999, n); });
    EXPECT_TRUE(printed(out.lines(), "invalid element type!"));
}

TEST(NastranElementAxes, SymmetricFrame) {
    vector3 x, y, z;
    element::rst2elemVects(vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1), x, y, z);
    expectNear(x, vec(1, 0, 0));
    expectNear(y, vec(0, 1, 0));
    element::rst2elemVects(vec(1, 0, 0), vec(0.2f, 1, 0), vec(0, 0, 1), x, y, z);
    expectNear(x, vec(0.99504f, -0.09950f, 0));
    expectNear(y, vec(0.09950f, 0.99504f, 0));
    expectNear(z, vec(0, 0, 1));
    // Degenerate directions are refused, never looped on.
    CoutCapture out;
    expectErr([&] { element::rst2elemVects(vec(1, 0, 0), vec(1, 0, 0), vec(1, 0, 0), x, y, z); });
}

TEST(NastranElementAxes, LocalAndIjkSystems) {
    model m;
    m.grid(1, 0, 0, 0);
    m.grid(2, 2, 0, 0);
    m.grid(3, 2, 1, 0);
    m.grid(4, 0, 1, 0);
    m.grid(5, 0, 0, 1);
    m.grid(6, 2, 0, 1);
    m.grid(7, 2, 1, 1);
    m.grid(8, 0, 1, 1);
    m.grid(9, 10, 0, 0);
    m.grid(11, 0, 0, 0);
    m.grid(12, 0, 0, 0);
    m.add("SPOINT", {"77"});
    m.db.getCoordinateSystems()[3] = dravik::nastran::coordSys();
    {
        dravik::nastran::coordSys cs3;
        cs3.initWithOViVj("CORD2R", m.db, 0, vec(0, 0, 0), 1, vec(0, 1, 0), 2, vec(-1, 0, 0));
        cs3.setId(3);
        m.db.getCoordinateSystems()[3] = cs3;
    }
    struct Case {
        std::string what, name;
        std::vector<std::string> fields;
        bool answer;
        int id;
        axes expected;
    };
    const Case cases[] = {
        {"quadrilateral diagonals", "CQUAD4", {"1", "1", "1", "2", "3", "4"}, true, -1,
         {vec(1, 0.5f, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        {"triangle", "CTRIA3", {"2", "1", "1", "2", "4"}, true, -1,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        {"bar with vector", "CBAR", {"3", "1", "1", "2", "0.", "1.", "0."}, true, -1,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        {"bar with G0", "CBAR", {"4", "1", "1", "2", "5"}, true, -1,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 0, 1), vec(0, -1, 0)}},
        {"bush in basic axes", "CBUSH", {"5", "1", "1", "2", "", "", "", "0"}, true, -9999,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        {"bush in system 3", "CBUSH", {"6", "1", "1", "2", "", "", "", "3"}, true, -1,
         {vec(0, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1)}},
        // A gap with a system takes it, whatever its vector says.
        {"gap in system 3", "CGAP", {"7", "1", "11", "12", "", "", "", "3"}, true, -1,
         {vec(0, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1)}},
        {"mass at the basic origin", "CONM2", {"8", "1", "", "1."}, true, -1,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        {"mass in system 3", "CONM2", {"9", "9", "3", "1."}, true, -1,
         {vec(10, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1)}},
        {"hexahedron", "CHEXA", {"10", "1", "1", "2", "3", "4", "5", "6", "7", "8"}, true, -1,
         {vec(1, 0.5f, 0.5f), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        // A mass at a scalar point has neither position nor axes.
        {"mass at a scalar point", "CONM2", {"13", "77", "", "1."}, false, -9999,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        {"rod", "CROD", {"11", "1", "1", "2"}, false, -9999,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
        // A bush given neither a vector, a node nor a system: the model
        // tells no axes of it.
        {"bush given no orientation", "CBUSH", {"12", "1", "1", "9"}, false, -9999,
         {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const element& e = m.add(c.name, c.fields);
        std::unique_ptr<dravik::common::coordSys> held;
        EXPECT_EQ(e.fillLocalCoordSys(m.db, held, -999), c.answer);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->getId(), c.id);
        const axes a = axesOf(*held);
        expectNear(a.O, c.expected.O);
        expectNear(a.V1, c.expected.V1);
        expectNear(a.V2, c.expected.V2);
        expectNear(a.V3, c.expected.V3);
    }

    // The ijk system: origin G1, x along G1-G2, z normal to G1 G2 G3.
    std::unique_ptr<dravik::common::coordSys> held;
    const element& quad8 = m.add("CQUAD8", {"30", "1", "1", "2", "3", "4"});
    EXPECT_TRUE(quad8.fillIjkCoordSys(m.db, held));
    EXPECT_EQ(held->getId(), -5);
    axes a = axesOf(*held);
    expectNear(a.O, vec(0, 0, 0));
    expectNear(a.V1, vec(1, 0, 0));
    expectNear(a.V3, vec(0, 0, 1));
    const element& hexa = m.db.getElements().at(10);
    EXPECT_TRUE(hexa.fillIjkCoordSys(m.db, held));
    a = axesOf(*held);
    expectNear(a.V3, vec(0, 0, 1));
    vector3 n;
    hexa.fillNormalVectorWrt0(m.db, -999, n);
    expectNear(n, vec(0, 0, 1));

    // Degenerate geometry is refused rather than given NaN axes.
    CoutCapture out;
    const element& gap = m.add("CGAP", {"40", "1", "11", "12", "1.", "0.", "0."});
    expectErr([&] { gap.fillLocalCoordSys(m.db, held, -999); });
    EXPECT_TRUE(printed(out.lines(), "degenerate element geometry."));
    const element& bar = m.add("CBAR", {"41", "1", "1", "2", "1.", "0.", "0."});
    expectErr([&] { bar.fillLocalCoordSys(m.db, held, -999); });
    EXPECT_TRUE(printed(out.lines(), "degenerate element geometry."));
}

TEST(NastranElementAxes, MaterialLaminateAndPlySystems) {
    model m;
    m.grid(1, 0, 0, 0);
    m.grid(2, 2, 0, 0);
    m.grid(3, 2, 1, 0);
    m.grid(4, 0, 1, 0);
    m.system3();
    m.property("PSHELL", {"1", "1", ".1", "1"});
    const float c30 = 0.8660254f, s30 = 0.5f;
    struct Case {
        std::string what, name;
        std::vector<std::string> fields;
        vector3 x;
    };
    const Case cases[] = {
        {"THETA 30", "CQUAD4", {"1", "1", "1", "2", "3", "4", "30."}, vec(c30, s30, 0)},
        {"no THETA", "CQUAD4", {"2", "1", "1", "2", "3", "4"}, vec(1, 0, 0)},
        {"MCID 3", "CQUAD4", {"3", "1", "1", "2", "3", "4", "3"}, vec(0, 1, 0)},
        {"MCID 0", "CTRIA3", {"4", "1", "2", "3", "4", "0"}, vec(1, 0, 0)},
        {"higher-order shell", "CQUAD8", {"5", "1", "4", "1", "2", "3"}, vec(0, -1, 0)},
        // The shells with mid-side nodes take their THETA or MCID too.
        {"CQUAD8 THETA 30", "CQUAD8",
         {"6", "1", "1", "2", "3", "4", "", "", "", "", "", "", "", "", "30."},
         vec(c30, s30, 0)},
        {"CQUAD8 MCID 3", "CQUAD8",
         {"7", "1", "1", "2", "3", "4", "", "", "", "", "", "", "", "", "3"}, vec(0, 1, 0)},
        {"CTRIA6 THETA 30", "CTRIA6", {"8", "1", "1", "2", "3", "", "", "", "30."},
         vec(c30, s30, 0)},
        {"CTRIA6 THETA -90", "CTRIA6", {"10", "1", "1", "2", "3", "", "", "", "-90."},
         vec(0, -1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const element& e = m.add(c.name, c.fields);
        std::unique_ptr<dravik::common::coordSys> held;
        EXPECT_TRUE(e.fillMaterialCoordSys(m.db, vec(1, 0.5f, 0), held, -999));
        EXPECT_EQ(held->getId(), -3);
        axes a = axesOf(*held);
        expectNear(a.V1, c.x);
        expectNear(a.V3, vec(0, 0, 1));
        // A shell without composite property has its material system as
        // laminate and ply systems.
        EXPECT_TRUE(e.fillLaminateCoordSys(m.db, vec(1, 0.5f, 0), held, -999));
        expectNear(axesOf(*held).V1, c.x);
        EXPECT_TRUE(e.fillPlyCoordSys(m.db, vec(1, 0.5f, 0), 1, held, -999));
        EXPECT_EQ(held->getId(), -3);
        expectNear(axesOf(*held).V1, c.x);
    }

    struct Layered {
        int csId, layer, answer;
    };
    const element& layered = m.add("CQUAD4", {"9", "7", "1", "2", "3", "4", "10."});
    for (const Layered& l : {Layered{-4, 1, -4}, Layered{-4, 103, -4}, Layered{-4, 0, -6},
                             Layered{-4, -999, -6}, Layered{-3, 5, -6}, Layered{-1, 5, -6}})
        EXPECT_EQ(layered.possiblyLayeredCsId(l.csId, l.layer), l.answer);
}

TEST(NastranElementAxes, PlySystemsTurnTheMaterialAxesByThePlyAngle) {
    // THETA 10 and plies at 0, 45 and 90 degrees: PCOMP plies by position,
    // PCOMPG plies by global ply id.
    model m;
    m.grid(1, 0, 0, 0);
    m.grid(2, 2, 0, 0);
    m.grid(3, 2, 1, 0);
    m.grid(4, 0, 1, 0);
    m.property("PCOMP", {"7", "", "", "", "", "", "", "", "1", ".1", "0.", "", "1", ".1", "45.",
                         "", "1", ".1", "90.", ""});
    m.property("PCOMPG", {"8", "", "", "", "", "", "", "", "101", "1", ".1", "0.", "", "", "",
                          "", "102", "1", ".1", "45.", "", "", "", "", "103", "1", ".1", "90."});
    const float deg = 3.14159274f / 180.f;
    struct Ply {
        int pid, layer;
        float angle;
    };
    for (const Ply& p : {Ply{7, 1, 10.f}, Ply{7, 2, 55.f}, Ply{7, 3, 100.f}, Ply{8, 102, 55.f},
                         Ply{8, 103, 100.f}}) {
        SCOPED_TRACE(std::to_string(p.pid) + " layer " + std::to_string(p.layer));
        const element& e = m.add("CQUAD4", {std::to_string(p.pid), std::to_string(p.pid), "1",
                                            "2", "3", "4", "10."});
        std::unique_ptr<dravik::common::coordSys> held;
        EXPECT_TRUE(e.fillPlyCoordSys(m.db, vec(1, 0.5f, 0), p.layer, held, -999));
        EXPECT_EQ(held->getId(), -4);
        const axes a = axesOf(*held);
        expectNear(a.O, vec(1, 0.5f, 0));
        expectNear(a.V1, vec(std::cos(p.angle * deg), std::sin(p.angle * deg), 0));
        expectNear(a.V3, vec(0, 0, 1));
        // The laminate system is the material one.
        EXPECT_TRUE(e.fillLaminateCoordSys(m.db, vec(1, 0.5f, 0), held, 2));
        EXPECT_EQ(held->getId(), -3);
        expectNear(axesOf(*held).V1, vec(std::cos(10 * deg), std::sin(10 * deg), 0));
    }
    // Layers that name no ply, and a shell whose property the model lacks.
    m.add("CQUAD4", {"20", "7", "1", "2", "3", "4"});
    m.add("CQUAD4", {"21", "8", "1", "2", "3", "4"});
    m.add("CQUAD4", {"22", "99", "1", "2", "3", "4"});
    const struct {
        int id, layer;
        const char* message;
    } refused[] = {{20, 4, "invalid layerId argument."},
                   {20, 0, "invalid layerId argument."},
                   {21, 2, "invalid layerId argument."},
                   {22, 1, "element property not found."}};
    for (const auto& r : refused) {
        std::unique_ptr<dravik::common::coordSys> held;
        CoutCapture out;
        const element& e = m.db.getElements().at(r.id);
        expectErr([&] { e.fillPlyCoordSys(m.db, vec(0, 0, 0), r.layer, held, -999); });
        EXPECT_TRUE(printed(out.lines(), r.message)) << r.layer;
    }
}

TEST(NastranElementAxes, SolidMaterialSystemsFromTheirProperty) {
    // A unit CHEXA at (10, 0, 0): CORDM 0 basic axes, -1 its own axes, 3 the
    // axes of system 3; a PLSOLID or a CORDM of -2 has no material system.
    model m;
    const float x0 = 10;
    int id = 1;
    for (float z : {0.f, 1.f})
        for (const auto& xy : {std::make_pair(0.f, 0.f), std::make_pair(1.f, 0.f),
                               std::make_pair(1.f, 1.f), std::make_pair(0.f, 1.f)})
            m.grid(id++, x0 + xy.first, xy.second, z);
    m.system3();
    m.property("PSOLID", {"1", "1", "0"});
    m.property("PSOLID", {"2", "1", "-1"});
    m.property("PSOLID", {"3", "1", "3"});
    m.property("PSOLID", {"4", "1", "-2"});
    m.property("PLSOLID", {"5", "1"});
    const struct {
        int pid, id;
        vector3 x, z;
    } cases[] = {{1, -3, vec(1, 0, 0), vec(0, 0, 1)},
                 {2, -1, vec(1, 0, 0), vec(0, 0, 1)},
                 {3, -3, vec(0, 1, 0), vec(0, 0, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pid);
        const element& hexa = m.add("CHEXA", {std::to_string(c.pid), std::to_string(c.pid), "1",
                                              "2", "3", "4", "5", "6", "7", "8"});
        std::unique_ptr<dravik::common::coordSys> held;
        EXPECT_TRUE(hexa.fillMaterialCoordSys(m.db, vec(0, 0, 0), held, -999));
        EXPECT_EQ(held->getId(), c.id);
        const axes a = axesOf(*held);
        expectNear(a.O, vec(x0 + 0.5f, 0.5f, 0.5f));
        expectNear(a.V1, c.x);
        expectNear(a.V3, c.z);
        // Ply and laminate systems of a solid are its material system.
        EXPECT_TRUE(hexa.fillPlyCoordSys(m.db, vec(0, 0, 0), 3, held, 1));
        expectNear(axesOf(*held).V1, c.x);
    }
    // A PSOLID that names no system is refused; a solid of another property
    // (a PLSOLID), or of one the model lacks, has no material axes: its
    // entries are left as they are, the call answering false.
    auto hexaOf = [&](int pid) -> const element& {
        return m.add("CHEXA", {std::to_string(pid), std::to_string(pid), "1", "2", "3", "4", "5",
                               "6", "7", "8"});
    };
    {
        std::unique_ptr<dravik::common::coordSys> held;
        CoutCapture out;
        expectErr([&] { hexaOf(4).fillMaterialCoordSys(m.db, vec(0, 0, 0), held, -999); });
        EXPECT_TRUE(printed(out.lines(), "invalid value of mCSId."));
    }
    for (int pid : {5, 99}) {
        SCOPED_TRACE(pid);
        const element& hexa = hexaOf(pid);
        std::unique_ptr<dravik::common::coordSys> held;
        CoutCapture out;
        EXPECT_FALSE(hexa.fillMaterialCoordSys(m.db, vec(0, 0, 0), held, -999));
        EXPECT_EQ(held->getId(), -9999);
        EXPECT_FALSE(hexa.fillPlyCoordSys(m.db, vec(0, 0, 0), 3, held, -999));
        EXPECT_FALSE(hexa.fillLaminateCoordSys(m.db, vec(0, 0, 0), held, -999));
        EXPECT_TRUE(out.lines().empty());
    }
}

TEST(NastranElementAxes, FastenerAxesFromGaToGbTurnedByTheMcid) {
    model m;
    m.grid(11, 1, 2, 3);
    m.grid(12, 1, 2, 5);
    m.system3();
    // PFAST MCID blank (-1), 0, 3 and -2; a PSHELL.
    m.property("PFAST", {"1", ".5"});
    m.property("PFAST", {"2", ".5", "0"});
    m.property("PFAST", {"3", ".5", "3"});
    m.property("PFAST", {"4", ".5", "-2"});
    m.property("PSHELL", {"5", "1", ".1", "1"});
    const struct {
        int pid;
        vector3 z;
    } cases[] = {{1, vec(0, 1, 0)}, {2, vec(0, 1, 0)}, {3, vec(-1, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pid);
        const std::string pid = std::to_string(c.pid);
        const element& f = m.add("CFAST", {pid, pid, "PROP", "1", "2", "", "11", "12"});
        std::unique_ptr<dravik::common::coordSys> held;
        EXPECT_TRUE(f.fillLocalCoordSys(m.db, held, -999));
        EXPECT_EQ(held->getId(), -1);
        const axes a = axesOf(*held);
        expectNear(a.O, vec(1, 2, 3));
        expectNear(a.V1, vec(0, 0, 1));
        expectNear(a.V3, c.z);
    }
    std::unique_ptr<dravik::common::coordSys> held;
    // An MCID below -1, or grid points not given: no system.
    EXPECT_FALSE(m.add("CFAST", {"4", "4", "PROP", "1", "2", "", "11", "12"})
                     .fillLocalCoordSys(m.db, held, -999));
    EXPECT_FALSE(m.add("CFAST", {"6", "1", "PROP", "1", "2", "99"}).fillLocalCoordSys(m.db, held, -999));
    EXPECT_EQ(held->getId(), -9999);
    // Coincident grid points: the axes of the MCID system.
    m.grid(13, 1, 2, 3);
    EXPECT_TRUE(m.add("CFAST", {"7", "3", "PROP", "1", "2", "", "11", "13"})
                    .fillLocalCoordSys(m.db, held, -999));
    EXPECT_EQ(held->getId(), -9999);
    expectNear(axesOf(*held).V1, vec(0, 1, 0));
    // A property of another kind, or none.
    for (const char* pid : {"5", "99"}) {
        const element& f = m.add("CFAST", {"8", pid, "PROP", "1", "2", "", "11", "12"});
        CoutCapture out;
        expectErr([&] { f.fillLocalCoordSys(m.db, held, -999); });
        EXPECT_TRUE(printed(out.lines(), std::string(pid) == "5"
                                             ? "the property of a fastener must be a PFAST."
                                             : "element property not found."))
            << pid;
    }
}

TEST(NastranElementAxes, ProjectedSystem) {
    model m;
    m.grid(1, 0, 0, 0);
    m.grid(2, 2, 0, 0);
    m.grid(3, 2, 1, 1);
    m.grid(4, 0, 1, 1);
    const element& quad = m.add("CQUAD4", {"1", "1", "1", "2", "3", "4"});
    dravik::nastran::coordSys basic;
    basic.setToZero();
    std::unique_ptr<dravik::common::coordSys> held;
    // The basic y axis projected on the inclined plane.
    EXPECT_TRUE(quad.fillProjectedCoordSys(m.db, -999, basic, vec(0, 1, 0), held));
    EXPECT_EQ(held->getId(), -1000);
    const axes a = axesOf(*held);
    expectNear(a.O, vec(1, 0.5f, 0.5f));
    expectNear(a.V1, vec(0, r2(), r2()));
    expectNear(a.V3, vec(0, -r2(), r2()));
    // A direction along the normal has no projection.
    CoutCapture out;
    expectErr([&] { quad.fillProjectedCoordSys(m.db, 1, basic, vec(0, -1, 1), held); });
    EXPECT_TRUE(printed(out.lines(), "degenerate element geometry."));
    // Kinds without surface, line or volume: false.
    const element& rod = m.add("CROD", {"2", "1", "1", "2"});
    EXPECT_FALSE(rod.fillProjectedCoordSys(m.db, -999, basic, vec(0, 1, 0), held));
    EXPECT_EQ(held->getId(), -9999);
    // A line element has its local system as projected one; a bush given no
    // orientation has none, and answers so.
    const element& bar = m.add("CBAR", {"3", "1", "1", "2", "0.", "1.", "0."});
    EXPECT_TRUE(bar.fillProjectedCoordSys(m.db, -999, basic, vec(0, 1, 0), held));
    EXPECT_EQ(held->getId(), -1);
    const element& bush = m.add("CBUSH", {"4", "1", "1", "2"});
    EXPECT_FALSE(bush.fillProjectedCoordSys(m.db, -999, basic, vec(0, 1, 0), held));
    EXPECT_EQ(held->getId(), -9999);
}

namespace {

// The message of the first check that raised, as the failure printed it.
std::string firstRaised(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("Error in ", 0) == 0) return lines[i + 1].substr(3);
    return "";
}

} // namespace

TEST(NastranElementAxes, EveryFrameOfAnElementOnANodeTheModelLacksIsRefusedAlike) {
    // Grid points 1 to 8 at the corners of a unit cube; 99 is none. Every
    // frame operation that reads the missing node refuses the element with
    // the one text of the coordinates and the centres (a frame made of
    // other nodes, as the ijk system of the first three corners, is made).
    // The local system reads every node, the centre those of the node list.
    model m;
    int id = 1;
    for (float z : {0.f, 1.f})
        for (const auto& xy : {std::make_pair(0.f, 0.f), std::make_pair(1.f, 0.f),
                               std::make_pair(1.f, 1.f), std::make_pair(0.f, 1.f)})
            m.grid(id++, xy.first, xy.second, z);
    m.property("PSHELL", {"1", "1", ".1", "1"});
    m.property("PFAST", {"2", ".5"});
    const struct {
        std::string name;
        std::vector<std::string> fields;
        bool onNodeList;  // 99 is in the node list (not only the orientation node)
    } cases[] = {
        {"CQUAD4", {"1", "1", "1", "2", "3", "99"}, true},
        {"CTRIA3", {"2", "1", "1", "99", "3"}, true},
        {"CSHEAR", {"3", "1", "1", "2", "99", "4"}, true},
        {"CQUAD8", {"4", "1", "1", "2", "3", "99"}, true},
        {"CTRIA6", {"5", "1", "1", "2", "99"}, true},
        {"CQUAD", {"6", "1", "1", "2", "3", "99"}, true},
        {"CBAR", {"7", "1", "1", "99", "0.", "1.", "0."}, true},
        {"CBAR", {"8", "1", "1", "2", "99"}, false},
        {"CBEAM", {"9", "1", "99", "2", "0.", "1.", "0."}, true},
        {"CBUSH", {"10", "1", "1", "99", "0.", "1.", "0."}, true},
        {"CONM2", {"11", "99", "", "1."}, true},
        {"CONROD", {"12", "1", "99", "1", ".1"}, true},
        {"CHEXA", {"13", "1", "1", "2", "3", "4", "5", "6", "7", "99"}, true},
        {"CPENTA", {"14", "1", "1", "2", "3", "5", "6", "99"}, true},
        {"CTETRA", {"15", "1", "1", "2", "99", "5"}, true},
        {"CFAST", {"16", "2", "PROP", "1", "2", "", "99", "2"}, true},
        {"CROD", {"17", "1", "1", "99"}, true},
    };
    dravik::nastran::coordSys basic;
    basic.setToZero();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.fields[0]);
        const element& e = m.add(c.name, c.fields);
        const bool surfaceOrVolume = e.getDim() >= 2;
        std::unique_ptr<dravik::common::coordSys> held;
        vector3 P, n;
        const std::vector<std::function<bool()>> calls = {
            [&] { return e.fillLocalCoordSys(m.db, held, -999); },
            [&] { return e.fillLocalCoordSys(m.db, held, 1); },
            [&] { return e.fillIjkCoordSys(m.db, held); },
            [&] { return e.fillMaterialCoordSys(m.db, vec(0.5f, 0.5f, 0), held, -999); },
            [&] { return e.fillLaminateCoordSys(m.db, vec(0.5f, 0.5f, 0), held, -999); },
            [&] { return e.fillPlyCoordSys(m.db, vec(0.5f, 0.5f, 0), 1, held, -999); },
            [&] { return e.fillProjectedCoordSys(m.db, -999, basic, vec(1, 0, 0), held); },
            [&] {
                if (surfaceOrVolume) e.fillNormalVectorWrt0(m.db, -999, n);
                return false;
            },
            [&] { return e.fillCenterCoords(m.db, basic, P); },
        };
        std::vector<bool> refused;
        for (std::size_t k = 0; k < calls.size(); ++k) {
            CoutCapture out;
            try {
                calls[k]();
                refused.push_back(false);
            } catch (const dravik::err&) {
                refused.push_back(true);
                EXPECT_EQ(firstRaised(out.lines()), "Element node cannot be found.") << "call " << k;
            }
        }
        // A rod has no local system, which so reads no node.
        EXPECT_EQ(refused.front(), c.name != "CROD");
        EXPECT_EQ(refused.back(), c.onNodeList);
    }
}

TEST(NastranElementAxes, ElementsWhoseGridPointsGiveNoAxesAreRefused) {
    // Coincident ends, corners on one line, crossed diagonals, a flat solid:
    // the rules of every kind refuse them with one text rather than build
    // axes of no meaning (a higher-order shell on a line had a normal along
    // basic x, or no system when the line ran that way).
    model m;
    // 1 to 4 a square crossed over itself in this order, 5 on the line of 1
    // and 2, 6 at 1, 3 and 7 to 9 on basic y.
    const float places[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0},
                               {0, 0, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}};
    for (int g = 0; g < 9; ++g) m.grid(g + 1, places[g][0], places[g][1], places[g][2]);
    const struct {
        std::string what, name;
        std::vector<std::string> fields;
    } cases[] = {
        {"beam of coincident ends", "CBEAM", {"1", "1", "1", "6", "0.", "1.", "0."}},
        {"rod of coincident ends", "CONROD", {"2", "1", "6", "1", ".1"}},
        {"bush oriented along its axis", "CBUSH", {"3", "1", "1", "2", "1.", "0.", "0."}},
        {"triangle on one line", "CTRIA3", {"4", "1", "1", "2", "5"}},
        {"quadrilateral crossed over itself", "CQUAD4", {"5", "1", "1", "2", "3", "4"}},
        {"nine-node quadrilateral at one point", "CQUAD",
         {"6", "1", "1", "6", "1", "6", "1", "6", "1", "6", "1"}},
        {"eight-node quadrilateral on a line along y", "CQUAD8", {"7", "1", "3", "7", "8", "9"}},
        {"six-node triangle on a line along x", "CTRIA6", {"8", "1", "1", "2", "5"}},
        {"flat hexahedron", "CHEXA", {"9", "1", "1", "2", "4", "3", "1", "2", "4", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const element& e = m.add(c.name, c.fields);
        std::unique_ptr<dravik::common::coordSys> held;
        CoutCapture out;
        expectErr([&] { e.fillLocalCoordSys(m.db, held, -999); });
        EXPECT_EQ(firstRaised(out.lines()), "degenerate element geometry.");
        // A shell's projected system takes its normal from the same
        // tangents, and refuses them alike.
        const bool shell = c.name == "CTRIA3" || c.name == "CQUAD4" || c.name == "CQUAD" ||
                           c.name == "CQUAD8" || c.name == "CTRIA6";
        if (!shell) continue;
        dravik::nastran::coordSys basic;
        basic.setToZero();
        CoutCapture projected;
        expectErr([&] { e.fillProjectedCoordSys(m.db, -999, basic, vec(0, 1, 0), held); });
        EXPECT_EQ(firstRaised(projected.lines()), "degenerate element geometry.");
    }
}

TEST(NastranElementAxes, BarsAndBeamsRunFromEndAToEndBOfTheirOffsets) {
    // GA 1 at the origin, GB 2 at (10, 0, 0), both with the displacement
    // system 3 (x along basic y, y along basic -x) but for case one; 4 the
    // same points in basic. The axis runs from GA + WA to GB + WB, each
    // offset read in the system its OFFT letter names.
    model m;
    m.system3();
    m.grid(1, 0, 0, 0, 0, 3);
    m.grid(2, 10, 0, 0, 0, 3);
    m.grid(3, 0, 0, 0);
    m.grid(4, 10, 0, 0);
    const float a = 0.98058f, b = 0.19612f;
    const struct {
        std::string what, name;
        std::vector<std::string> fields;
        vector3 origin, x;
    } cases[] = {
        // The ends in basic: (0, 0, 0) to (10, 0, 2).
        {"bar with WB in basic grid points", "CBAR",
         {"1", "1", "3", "4", "0.", "1.", "0.", "BGG", "", "", "", "", "", "0.", "0.", "2."},
         vec(0, 0, 0), vec(a, 0, b)},
        {"beam alike", "CBEAM",
         {"2", "1", "3", "4", "0.", "1.", "0.", "BGG", "", "", "", "", "", "0.", "0.", "2."},
         vec(0, 0, 0), vec(a, 0, b)},
        // WB (2, 0, 0) in system 3 is (0, 2, 0) in basic: to (10, 2, 0).
        {"offset in the displacement system of GB", "CBAR",
         {"3", "1", "1", "2", "0.", "0.", "1.", "BGG", "", "", "", "", "", "2.", "0.", "0."},
         vec(0, 0, 0), vec(a, b, 0)},
        {"offset in basic", "CBAR",
         {"4", "1", "1", "2", "0.", "0.", "1.", "BGB", "", "", "", "", "", "0.", "2.", "0."},
         vec(0, 0, 0), vec(a, b, 0)},
        // The offset system: x (1, 0, 0), z = x × v (0, -1, 0), y (0, 0, 1):
        // WB (0, 2, 0) is (0, 0, 2) in basic.
        {"offset in the offset system", "CBEAM",
         {"5", "1", "1", "2", "0.", "0.", "1.", "BGO", "", "", "", "", "", "0.", "2.", "0."},
         vec(0, 0, 0), vec(a, 0, b)},
        // WA (0, -2, 0) in system 3 is (2, 0, 0): end A at (2, 0, 0), and
        // the origin there.
        {"offset of end A", "CBAR",
         {"6", "1", "1", "2", "0.", "0.", "1.", "BGG", "", "", "0.", "-2.", "0."},
         vec(2, 0, 0), vec(1, 0, 0)},
        // Without offsets the axis stays from GA to GB.
        {"bar without offsets", "CBAR", {"7", "1", "1", "2", "0.", "0.", "1.", "BOO"},
         vec(0, 0, 0), vec(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const element& e = m.add(c.name, c.fields);
        std::unique_ptr<dravik::common::coordSys> held;
        ASSERT_TRUE(e.fillLocalCoordSys(m.db, held, -999));
        const axes got = axesOf(*held);
        expectNear(got.O, c.origin);
        expectNear(got.V1, c.x);
        // The orientation vector stays in the x-y plane, on the side of y.
        vector3 v;
        e.get1DVectDirect(v);
        EXPECT_NEAR(dravik::algebra::scalMult(got.V3, v), 0.0f, 1e-5f);
        EXPECT_GT(dravik::algebra::scalMult(got.V2, v), 0.0f);
    }

    // A displacement system is read at the grid point's place in it,
    // whatever system gives its position: GA 8 at basic (0, 5, 0), given in
    // system 3 as (5, 0, 0), with the cylindrical displacement system 4
    // about basic z, where the radial direction is basic y. Its vector
    // (1, 0, 0) there orients the bar by basic y, and a mass with CID 4
    // there takes the same axes.
    dravik::nastran::coordSys cs4;
    cs4.initWithOViVj("CORD2C", m.db, 0, vec(0, 0, 0), 1, vec(1, 0, 0), 2, vec(0, 1, 0));
    cs4.setId(4);
    m.db.getCoordinateSystems()[4] = cs4;
    m.grid(8, 5, 0, 0, 3, 4);
    m.grid(9, 10, 5, 0);
    const struct {
        std::string name;
        std::vector<std::string> fields;
    } atGa[] = {{"CBAR", {"8", "1", "8", "9", "1.", "0.", "0."}}, {"CONM2", {"9", "8", "4", "1."}}};
    for (const auto& c : atGa) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<dravik::common::coordSys> held;
        ASSERT_TRUE(m.add(c.name, c.fields).fillLocalCoordSys(m.db, held, -999));
        const axes got = axesOf(*held);
        expectNear(got.O, vec(0, 5, 0));
        expectNear(c.name == "CBAR" ? got.V2 : got.V1, vec(0, 1, 0));
    }

    // The axial force 100 of the first bar, turned from its axes to basic.
    dravik::result force;
    force.setTensorOrder(1);
    force.setFormat(1);
    dravik::result::values f;
    f.setNbrVals(3);
    f.setCid(-1);
    f.getVals()[0] = 100.0f;
    using key = dravik::result::key;
    const key k(1, -999, key::layerType::NONE, 0);
    force.insertKeyVal(k, f);
    dravik::common::coordSys basic;
    basic.setToZero();
    const vector3 none;
    force.modifyRefCoordSys(m.db, -9999, basic, none, 0, basic, none);
    const float* got = force.getData().at(k).getConstVals();
    EXPECT_NEAR(got[0], 98.058f, 1e-3f);
    EXPECT_NEAR(got[1], 0.0f, 1e-3f);
    EXPECT_NEAR(got[2], 19.612f, 1e-3f);
}

TEST(NastranElementAxes, ABarGivenNoOrientationIsRefusedAsSuch) {
    // Blank orientation fields are a vector of zeros: no orientation, told
    // as such, where a vector along the axis is degenerate geometry.
    model m;
    m.grid(1, 0, 0, 0);
    m.grid(2, 10, 0, 0);
    const std::string none = "no orientation given: neither a vector nor a grid point G0.";
    const struct {
        std::string name;
        std::vector<std::string> fields;
        std::string message;
    } cases[] = {
        {"CBAR", {"1", "1", "1", "2"}, none},
        {"CBEAM", {"2", "1", "1", "2", "0.", "0.", "0."}, none},
        {"CGAP", {"3", "1", "1", "2"}, none},
        {"CBAR", {"4", "1", "1", "2", "1.", "0.", "0."}, "degenerate element geometry."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.fields[0]);
        const element& e = m.add(c.name, c.fields);
        std::unique_ptr<dravik::common::coordSys> held;
        CoutCapture out;
        expectErr([&] { e.fillLocalCoordSys(m.db, held, -999); });
        EXPECT_EQ(firstRaised(out.lines()), c.message);
    }
}

TEST(NastranElementAxes, TheLocalSystemOfAHigherOrderShellFailsThroughItsTangents) {
    // The local system of a shell with mid-side nodes takes its tangents:
    // a failure there is printed as raised in the tangents' function, traced
    // there, then in the local system's.
    model m;
    m.grid(1, 0, 0, 0);
    m.grid(2, 1, 0, 0);
    m.grid(3, 2, 0, 0);
    m.grid(4, 0, 1, 0);
    const struct {
        std::string name;
        std::vector<std::string> fields;
        std::string message;
    } cases[] = {
        {"CQUAD8", {"1", "1", "1", "2", "99", "4"}, "Element node cannot be found."},
        {"CTRIA6", {"2", "1", "1", "2", "3"}, "degenerate element geometry."},
        {"CQUAD", {"3", "1", "1", "2", "0", "4"}, "unexpected NULL node."},
    };
    using testing_support::operator+;
    const std::string at = "NASTRAN/element/allForCS:N";
    const std::string tangents = "element::fill2DTangentLocalVectorsWrt0";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const element& e = m.add(c.name, c.fields);
        std::unique_ptr<dravik::common::coordSys> held;
        CoutCapture out;
        expectErr([&] { e.fillLocalCoordSys(m.db, held, -999); });
        EXPECT_EQ(testing_support::withoutLineNumbers(out.lines()),
                  testing_support::raisedLines(at, tangents, c.message) +
                      testing_support::tracedLines(at, tangents) +
                      testing_support::tracedLines(at, "element::fillLocalCoordSys"));
    }
}
