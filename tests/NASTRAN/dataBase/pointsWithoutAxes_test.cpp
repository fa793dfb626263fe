// Points that have no position or no axes: scalar points (held, left out
// for an element of their id, or named by springs alone), fluid points
// without a displacement system, and elements without grid points. The
// operations that walk elements and turn values leave what lies there and
// count it, where they failed for the whole call.

#include <cmath>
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
#include "support/fixtures.hpp"

using dravik::result;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::nastranFixture;
using key = dravik::result::key;
using coordSys = dravik::common::coordSys;
using vector3 = dravik::algebra::vector3;

namespace {

// Grid points 25, 26 and 27, the fluid points 30 and 31 (CD -1); the
// scalar points 101 and 6 of SPOINT cards, 5 of a SPOINT card too but left
// out for the CELAS1 of its id, 8 and 9 named by a CELAS3 alone. The CELAS2
// 49 ties grid 25 to scalar point 101, the CELAS1 5 the scalar points 5 and
// 6, the CELAS3 7 the scalar points 8 and 9; a CROD 60 and a CQUAD4 70 on
// the fluid points; a cylindrical system 1 and a rectangular system 2.
const char* const deck =
    "CORD2C,1,,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n"
    "CORD2R,2,,0.,0.,0.,0.,0.,1.\n,0.,1.,0.\n"
    "GRID,25,,1.,2.,3.\nGRID,26,,4.,2.,3.\nGRID,27,,4.,5.,3.\n"
    "GRID,30,,1.,5.,3.,-1\nGRID,31,,0.,5.,3.,-1\n"
    "SPOINT,101\nSPOINT,5,6\n"
    "CELAS2,49,10.,25,1,101,0\n"
    "CELAS1,5,7,5,0,6,0\n"
    "CELAS3,7,7,8,9\nPELAS,7,1.\n"
    "CROD,60,61,25,26\nPROD,61,1,0.1\n"
    "CQUAD4,70,71,25,26,30,31\nPSHELL,71,1,0.1\nMAT1,1,70000.,,0.3\n";

struct model {
    dataBase db;
    model() {
        testing_support::deckDir dir;
        CoutCapture quiet;
        db.readBdf(dir.write("points.bdf", std::string("BEGIN BULK\n") + deck + "ENDDATA\n"), {}, "",
                   {}, false, false);
    }
};

result vectors(const std::vector<std::pair<key, int>>& entries) {
    result r;
    r.setTensorOrder(1);
    r.setFormat(1);
    result::values v;
    v.setNbrVals(3);
    for (const auto& e : entries) {
        v.setCid(e.second);
        v.getVals()[0] = 1.0f;
        v.getVals()[1] = 2.0f;
        v.getVals()[2] = 3.0f;
        r.insertKeyVal(e.first, v);
    }
    return r;
}

key at(int elem, int node) { return key(elem, node, -999, 0); }

std::string leftLine(int n) {
    return "Warning: modifyRefCoordSys left " + std::to_string(n) +
           " entries as they were: their system or the target has no axes where they lie.";
}

} // namespace

TEST(NastranPointsWithoutAxes, ScalarPointsOfEveryKindAreTold) {
    model m;
    for (int id : {101, 5, 6, 8, 9}) EXPECT_TRUE(m.db.isScalarPoint(id)) << id;
    for (int id : {25, 30, 49, 77, 0, -3}) EXPECT_FALSE(m.db.isScalarPoint(id)) << id;
    // The CELAS1 keeps the id 5.
    EXPECT_EQ(m.db.getElementTypeName(5), "CELAS1");
}

// The coordinates and element axes leave the scalar points out: the centre
// of the CELAS2 is that of its grid point, and the CELAS1 between two
// scalar points has none.
TEST(NastranPointsWithoutAxes, CoordinatesAndAxesPassOverScalarPoints) {
    model m;
    m.db.generateCoordResults("", "", "Coordinates");
    result coords;
    ASSERT_TRUE(m.db.getResultCopy(dravik::common::dataBase::key("", "", "Coordinates"), coords));
    const auto& data = coords.getData();
    EXPECT_EQ(data.count(at(49, 25)), 1u);
    EXPECT_EQ(data.count(at(49, 101)), 0u);
    const float* centre = data.at(at(49, -999)).getConstVals();
    EXPECT_EQ(std::vector<float>(centre, centre + 3), (std::vector<float>{1, 2, 3}));
    for (int e : {5, 7}) EXPECT_EQ(data.count(at(e, -999)), 0u) << e;

    CoutCapture quiet;
    for (int cs : {-9999, -1, -2, -3, -4, -5, -6, 0, 1, 2}) {
        SCOPED_TRACE(cs);
        EXPECT_NO_THROW(m.db.generateElemAxesResults("A", "S", cs));
    }
}

TEST(NastranPointsWithoutAxes, EntriesWithoutAxesStayAndAreCounted) {
    model m;
    const coordSys none;
    const vector3 zero;
    // Grid point 25 and the scalar points 101 (held), 5 (left out) and 8
    // (of the CELAS3 alone), in the basic system.
    const result given = vectors({{at(-999, 25), 0}, {at(49, 101), 0}, {at(-999, 5), 0}, {at(-999, 8), 0}});
    {
        result r = given;
        CoutCapture cap;
        EXPECT_EQ(r.modifyRefCoordSys(m.db, -9999, none, zero, 0, none, zero), 0u);
        EXPECT_EQ(cap.str(), "");
    }
    {
        result r = given;
        CoutCapture cap;
        EXPECT_EQ(r.modifyRefCoordSys(m.db, -9999, none, zero, 1, none, zero), 3u);
        EXPECT_EQ(cap.lines(), std::vector<std::string>{leftLine(3)});
        EXPECT_EQ(r.getData().at(at(-999, 25)).getCid(), 1);
        for (const key& k : {at(49, 101), at(-999, 5), at(-999, 8)}) {
            EXPECT_EQ(r.getData().at(k).getCid(), 0);
            EXPECT_EQ(r.getData().at(k).getConstVals()[2], 3.0f);
        }
    }
    // An element without grid point has no centre: no place for the axes
    // of a cylinder, the same axes everywhere for a rectangular system.
    {
        result r = vectors({{at(5, -999), 0}, {at(7, -999), 0}});
        CoutCapture cap;
        EXPECT_EQ(r.modifyRefCoordSys(m.db, -9999, none, zero, 1, none, zero), 2u);
        EXPECT_EQ(r.modifyRefCoordSys(m.db, -9999, none, zero, 2, none, zero), 0u);
        const float* v = r.getData().at(at(7, -999)).getConstVals();
        EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{2, -1, 3}));
    }
    // The fluid points have no displacement system: "nodeCS" there has no
    // axes, either way.
    {
        result r = vectors({{at(-999, 30), 0}, {at(70, 31), -2}, {at(-999, 25), 0}});
        CoutCapture cap;
        EXPECT_EQ(r.modifyRefCoordSys(m.db, -9999, none, zero, -2, none, zero), 1u);
        EXPECT_EQ(r.getData().at(at(-999, 25)).getCid(), -2);
        EXPECT_EQ(r.getData().at(at(-999, 30)).getCid(), 0);
        EXPECT_EQ(r.modifyRefCoordSys(m.db, -9999, none, zero, 0, none, zero), 1u);
        EXPECT_EQ(r.getData().at(at(70, 31)).getCid(), -2);
        EXPECT_EQ(r.getData().at(at(-999, 25)).getCid(), 0);
        const std::string one = "Warning: modifyRefCoordSys left 1 entry as it was: its system or "
                                "the target has no axes where it lies.";
        EXPECT_EQ(cap.lines(), (std::vector<std::string>{one, one}));
    }
    // The material, ply and laminate systems of the CELAS2 need its centre,
    // the grid point's: it has none of its own.
    {
        result r = vectors({{at(49, -999), 0}});
        CoutCapture cap;
        for (int cs : {-3, -4, -6}) EXPECT_EQ(r.modifyRefCoordSys(m.db, -9999, none, zero, cs, none, zero), 1u);
    }
}

TEST(NastranPointsWithoutAxes, ResultantsLeaveOutScalarPoints) {
    model m;
    result forces = vectors({{at(-999, 25), 0}, {at(49, 101), 0}, {at(-999, 8), 0}});
    result moments = vectors({{at(-999, 5), 0}});
    vector3 F, M, FI, MI;
    bool complex = true;
    CoutCapture cap;
    result::calcTorseur(m.db, forces, moments, 0, vector3(), F, M, complex, FI, MI);
    EXPECT_FALSE(complex);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"Warning: calcResultingFM left out 3 entries at "
                                                    "scalar points, which have no position."});
    // The force of grid 25 alone, at (1, 2, 3): its moment is r x F.
    EXPECT_FLOAT_EQ(F(0), 1.0f);
    EXPECT_FLOAT_EQ(F(1), 2.0f);
    EXPECT_FLOAT_EQ(F(2), 3.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(M(i), 0.0f, 1e-6f) << i;
}

// The centre values of elements without nodes reach no position; an element
// on scalar points reaches them.
TEST(NastranPointsWithoutAxes, RemappingsGiveNoTargetOfElementsWithoutNodes) {
    model m;
    result r;
    r.setTensorOrder(0);
    r.setFormat(1);
    result::values v;
    v.setNbrVals(1);
    v.setCid(-9999);
    for (int e : {5, 7, 49}) {
        v.getVals()[0] = static_cast<float>(e);
        r.insertKeyVal(at(e, -999), v);
    }
    result nodal, corners;
    r.deriveByRemapping("CentersToNodes", "average", m.db, nodal);
    r.deriveByRemapping("CentersToCorners", "NONE", m.db, corners);
    std::vector<int> nodes, cornerElems;
    for (const auto& e : nodal.getData()) nodes.push_back(e.first.getNodeId());
    for (const auto& e : corners.getData()) cornerElems.push_back(e.first.getElemId());
    EXPECT_EQ(nodes, (std::vector<int>{5, 6, 25, 101}));
    EXPECT_EQ(cornerElems, (std::vector<int>{5, 5, 49, 49}));
}

// ---------------------------------------------------------------------------
// Real models

namespace {

void readQuietly(dataBase& db, const std::string& relative) {
    CoutCapture quiet;
    const std::string path = nastranFixture(relative);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".op2") == 0)
        db.readOp2(path, "Model/Results", {}, {}, {}, -1);
    else
        db.readBdf(path, {}, "", {}, false, false);
}

const char* const corpusSprings =
    "../../corpus/nastran/pyNastran/dev/bdf_vectorized3/solver/test/examples/";

} // namespace

// static_elements.op2: its model declares the scalar points 100 to 102
// (SPOINT,100,THRU,102 of geom.inc), ties them with the CELAS3 46 (101 and
// 102), the CELAS4 48 (102) and the CELAS2 49 (grid 25 and 101), and its
// grid point forces hold the internal forces and moments of these springs
// at 101 and 102, in the nodal system.
TEST(NastranPointsWithoutAxes, StaticElementsGridPointForcesAtTheScalarPoint) {
    PELOMARIX_NEEDS_FIXTURE("elements/static_elements.op2");
    dataBase db;
    readQuietly(db, "elements/static_elements.op2");
    EXPECT_TRUE(db.isScalarPoint(101));
    result forces, moments;
    ASSERT_TRUE(db.getResultCopy(dravik::common::dataBase::key("DEFAULT", "Statics",
                                                               "Grid Point Forces, Internal Forces"),
                                 forces));
    ASSERT_TRUE(db.getResultCopy(dravik::common::dataBase::key("DEFAULT", "Statics",
                                                               "Grid Point Forces, Internal Moments"),
                                 moments));
    const std::vector<key> atScalar = {at(46, 101), at(46, 102), at(48, 102), at(49, 101)};
    for (const result* r : {&forces, &moments}) {
        std::vector<key> found;
        for (const auto& e : r->getData())
            if (db.getNode(e.first.getNodeId()) == nullptr) {
                found.push_back(e.first);
                EXPECT_EQ(e.second.getCid(), -2);
            }
        EXPECT_EQ(found, atScalar);
    }

    const coordSys none;
    result turned = forces;
    CoutCapture cap;
    EXPECT_GE(turned.modifyRefCoordSys(db, -9999, none, vector3(), 0, none, vector3()), 4u);
    for (const key& k : atScalar) EXPECT_EQ(turned.getData().at(k).getCid(), -2);
    vector3 F, M, FI, MI;
    bool complex = false;
    cap.clear();
    result::calcTorseur(db, forces, moments, 0, vector3(), F, M, complex, FI, MI);
    EXPECT_EQ(cap.lines().back(),
              "Warning: calcResultingFM left out 8 entries at scalar points, which have no position.");
}

// The decks whose springs take the ids of their scalar points, and the
// models of two OP2 files that hold such springs: the coordinates and the
// element axes in the element systems pass over the scalar points.
TEST(NastranPointsWithoutAxes, RealModelsOfSpringsOnScalarPoints) {
    const std::string models[] = {
        "../../corpus/nastran/models/other/dbxdra2.bdf",
        "other/randvar2.bdf",
        "../../corpus/nastran/pyNastran/bdf/test/unit/testA.bdf",
        std::string(corpusSprings) + "test_ese_all_springs.solver.bdf",
        std::string(corpusSprings) + "test_ese_cantilever.solver.bdf",
        "wild/cqra00366.op2",
    };
    for (const std::string& relative : models) {
        SCOPED_TRACE(relative);
        PELOMARIX_NEEDS_FIXTURE(relative);
        dataBase db;
        readQuietly(db, relative);
        CoutCapture quiet;
        EXPECT_NO_THROW(db.generateCoordResults("", "", "Coordinates"));
        dravik::group all;
        db.getGroupAllElements(all);
        result coords;
        for (const char* location : {"ElemCorners", "ElemCenters"})
            EXPECT_NO_THROW(db.generateCoordResults(all, location, 0, coords)) << location;
        for (int cs : {-9999, -1}) EXPECT_NO_THROW(db.generateElemAxesResults("A", "S", cs)) << cs;
    }
    // test_ese_all_springs.solver.bdf declares the scalar points 1 to 5 and
    // the springs 1 to 4 between them: the model keeps the springs and one
    // scalar point, 5, and takes 1 to 4 for scalar points still.
    const std::string springs = std::string(corpusSprings) + "test_ese_all_springs.solver.bdf";
    PELOMARIX_NEEDS_FIXTURE(springs);
    dataBase db;
    readQuietly(db, springs);
    for (int id = 1; id <= 4; ++id) EXPECT_NE(db.getElementTypeName(id), "SPOINT") << id;
    EXPECT_EQ(db.getElementTypeName(5), "SPOINT");
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(db.isScalarPoint(id)) << id;
    CoutCapture quiet;
    for (int cs : {-9999, -1, -2, -3, -4, -5, -6, 0})
        EXPECT_NO_THROW(db.generateElemAxesResults("A", "S", cs)) << cs;
}

// The acoustic deck ac10804.bdf: its fluid points (GRID with CD -1) have no
// displacement system.
TEST(NastranPointsWithoutAxes, FluidPointsOfAnAcousticDeck) {
    const std::string relative = "../../corpus/nastran/models/other/ac10804.bdf";
    PELOMARIX_NEEDS_FIXTURE(relative);
    dataBase db;
    readQuietly(db, relative);
    int fluid = 0;
    for (const auto& g : db.getNodes()) fluid += g.second.getACid() == -1;
    EXPECT_GT(fluid, 0);
    CoutCapture cap;
    EXPECT_NO_THROW(db.generateElemAxesResults("A", "S", -2));
    EXPECT_NE(cap.str().find("Warning: modifyRefCoordSys left "), std::string::npos);
}

// tst1d3.op2: spring results of elements between scalar points, which have
// no nodes.
TEST(NastranPointsWithoutAxes, SpringResultsOfElementsWithoutNodes) {
    PELOMARIX_NEEDS_FIXTURE("other/tst1d3.op2");
    dataBase db;
    readQuietly(db, "other/tst1d3.op2");
    std::size_t remapped = 0;
    for (const auto& stored : db.getResults()) {
        if (stored.first.getResId().find("Spring") == std::string::npos) continue;
        result out;
        EXPECT_NO_THROW(stored.second->deriveByRemapping("CentersToNodes", "average", db, out))
            << stored.first.getResId();
        EXPECT_NO_THROW(stored.second->deriveByRemapping("CentersToCorners", "NONE", db, out))
            << stored.first.getResId();
        ++remapped;
    }
    EXPECT_GT(remapped, 0u);
}
