// Coordinate and element axes results of a small model read from bulk data.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::result;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;
using rk = dravik::result::key;

namespace {

// Grid 3 is given in the rectangular system 3, whose origin is (10, 0, 0)
// of the basic system: it lies at (11, 1, 0). Spring 13 is grounded (grid 0),
// spring 14 connects scalar points only, mass 15 sits on grid 5.
const char* const deck =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,2.,0.,0.\n"
    "GRID,3,3,1.,1.,0.\n"
    "GRID,4,,0.,2.,0.\n"
    "GRID,5,,4.,0.,0.\n"
    "CORD2R,3,0,10.,0.,0.,10.,0.,1.\n"
    ",11.,0.,0.\n"
    "CQUAD4,10,6,1,2,3,4\n"
    "CBAR,11,8,2,5,0.,1.,0.\n"
    "CTRIA3,12,6,1,2,4\n"
    "CELAS2,13,100.,5,1,0\n"
    "CELAS4,14,100.,21,22\n"
    "CONM2,15,5,,1.\n"
    "SPOINT,21,22\n"
    "PSHELL,6,1,0.1,1\n"
    "PBAR,8,1,1.,1.,1.,1.\n"
    "MAT1,1,1.+7,,0.3\n"
    "ENDDATA\n";

class CoordResults : public ::testing::Test {
protected:
    void SetUp() override {
        CoutCapture out;
        db.readBdf(dir.write("model.bdf", deck), {}, "", {}, false, false);
    }
    const result& stored(const std::string& lc, const std::string& sc,
                         const std::string& res) {
        dravik::common::dataBase::key k;
        k.setCaseId(lc);
        k.setSubCaseId(sc);
        k.setResId(res);
        return *db.getExistingResult(k, false);
    }
    static void expectPoint(const result& r, const rk& k, int cid, float x, float y, float z,
                            float tol = 1e-6f) {
        const auto it = r.getData().find(k);
        ASSERT_NE(it, r.getData().end()) << k.getElemId() << " " << k.getNodeId();
        EXPECT_EQ(it->second.getCid(), cid);
        const float* v = it->second.getConstVals();
        EXPECT_NEAR(v[0], x, tol);
        EXPECT_NEAR(v[1], y, tol);
        EXPECT_NEAR(v[2], z, tol);
    }
    testing_support::deckDir dir;
    dataBase db;
};

TEST_F(CoordResults, StoredFormHoldsNodesCornersAndBasicCentres) {
    db.generateCoordResults("LC", "SC", "Coordinates");
    const result& r = stored("LC", "SC", "Coordinates");
    EXPECT_EQ(r.getName(), "Coordinates");
    EXPECT_EQ(r.getTensorOrder(), 1);
    EXPECT_EQ(r.getFormat(), 1);
    // Nodes as held, labelled with their own system.
    expectPoint(r, rk(-999, 3, -999, 0), 3, 1, 1, 0);
    expectPoint(r, rk(-999, 5, -999, 0), 0, 4, 0, 0);
    // Corners likewise; the quad's centre in the basic system.
    expectPoint(r, rk(10, 3, -999, 0), 3, 1, 1, 0);
    expectPoint(r, rk(10, -999, -999, 0), 0, (0 + 2 + 11 + 0) / 4.f, (0 + 0 + 1 + 2) / 4.f, 0);
    expectPoint(r, rk(11, -999, -999, 0), 0, 3, 0, 0);
    // The grounded spring: one corner, and its centre is that point.
    expectPoint(r, rk(13, 5, -999, 0), 0, 4, 0, 0);
    EXPECT_FALSE(r.checkKeyExists(rk(13, 0, -999, 0)));
    expectPoint(r, rk(13, -999, -999, 0), 0, 4, 0, 0);
    // Scalar points are no grid points: no entry for the scalar spring.
    EXPECT_FALSE(r.checkKeyExists(rk(14, -999, -999, 0)));
    // 5 nodes, corners 4 + 2 + 3 + 1 + 1, centres of 10, 11, 12, 13, 15.
    EXPECT_EQ(r.getSize(), 5 + 11 + 5);

    // A second call rebuilds the same object in place.
    const result* first = &r;
    db.generateCoordResults("LC", "SC", "Coordinates");
    EXPECT_EQ(&stored("LC", "SC", "Coordinates"), first);
    EXPECT_EQ(first->getSize(), 21);
}

TEST_F(CoordResults, GroupFormsInAChosenSystem) {
    group grp;
    for (int id : {10, 13, 99}) grp.addElementEntity(id);
    for (int id : {3, 5, 77}) grp.addNodeEntity(id);
    result out;
    out.setName("old");

    db.generateCoordResults(grp, "Nodes", 0, out);
    EXPECT_EQ(out.getName(), "coords");
    EXPECT_EQ(out.getSize(), 2);
    expectPoint(out, rk(-999, 3, -999, 0), 0, 11, 1, 0);

    db.generateCoordResults(grp, "ElemCorners", 3, out);
    EXPECT_EQ(out.getSize(), 5);
    expectPoint(out, rk(10, 1, -999, 0), 3, -10, 0, 0);
    expectPoint(out, rk(13, 5, -999, 0), 3, -6, 0, 0);

    db.generateCoordResults(grp, "ElemCenters", 0, out);
    EXPECT_EQ(out.getSize(), 2);
    expectPoint(out, rk(10, -999, -999, 0), 0, 13 / 4.f, 3 / 4.f, 0);
    expectPoint(out, rk(13, -999, -999, 0), 0, 4, 0, 0);

    db.generateCoordResults(grp, "Nodes", -2000, out);
    expectPoint(out, rk(-999, 3, -999, 0), -2000, 11, 1, 0);
}

// A refused call leaves the output as it was, whatever the location.
TEST_F(CoordResults, GroupFormErrors) {
    group grp;
    grp.addNodeEntity(1);
    for (int id : {10, 13}) grp.addElementEntity(id);
    result out;
    db.generateCoordResults(grp, "Nodes", 0, out);
    out.setName("kept");
    const auto expectKept = [&] {
        EXPECT_EQ(out.getName(), "kept");
        EXPECT_EQ(out.getSize(), 1);
        expectPoint(out, rk(-999, 1, -999, 0), 0, 0, 0, 0);
    };
    for (const char* location : {"nodes", "ElemCenter"}) {
        CoutCapture cap;
        const dravik::err e = expectErr([&] { db.generateCoordResults(grp, location, 0, out); });
        EXPECT_NE(cap.str().find("invalid location"), std::string::npos);
        EXPECT_EQ(e.getFunctionText(), "dataBase::generateCoordResults()");
        expectKept();
    }
    CoutCapture cap;
    expectErr([&] { db.generateCoordResults(grp, "Nodes", -9999, out); });
    EXPECT_NE(cap.str().find("toCSId() must be >= 0 or -2000."), std::string::npos);
    expectKept();
    for (int refCsId : {-9999, 8}) {
        SCOPED_TRACE(refCsId);
        for (const char* location : {"ElemCorners", "ElemCenters"}) {
            expectErr([&] { db.generateCoordResults(grp, location, refCsId, out); });
            expectKept();
        }
    }
}

TEST_F(CoordResults, MissingGridPointOfAnElement) {
    CoutCapture cap;
    testing_support::deckDir d2;
    dataBase bad;
    bad.readBdf(d2.write("m.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nCROD,5,8,1,2\nENDDATA\n"), {},
                "", {}, false, false);
    expectErr([&] { bad.generateCoordResults("L", "S", "C"); });
    EXPECT_NE(cap.str().find("Element node cannot be found."), std::string::npos);
    // Nothing of the failed result is stored.
    EXPECT_FALSE(bad.checkResultExists("L", "S", "C"));
}

TEST_F(CoordResults, ElementAxesInTheBasicSystem) {
    db.generateElemAxesResults("LC", "SC", 0);
    const result& a1 = stored("LC", "SC", "Axis 1");
    const result& a3 = stored("LC", "SC", "Axis 3");
    const result& axis = stored("LC", "SC", "Axis");
    const result& normals = stored("LC", "SC", "Normals");
    // The bar runs along X: its axis and first local axis are (1, 0, 0).
    expectPoint(axis, rk(11, -999, -999, 0), 0, 1, 0, 0, 1e-5f);
    expectPoint(a1, rk(11, 5, -999, 0), 0, 1, 0, 0, 1e-5f);
    // The triangle lies in the XY plane: its normal is Z.
    expectPoint(normals, rk(12, -999, -999, 0), 0, 0, 0, 1, 1e-5f);
    expectPoint(a3, rk(12, 4, -999, 0), 0, 0, 0, 1, 1e-5f);
    EXPECT_FALSE(axis.checkKeyExists(rk(10, -999, -999, 0)));
    EXPECT_FALSE(normals.checkKeyExists(rk(11, -999, -999, 0)));
    // The scalar spring has no corner and no axes; the mass has its centre
    // and its one grid point.
    EXPECT_FALSE(a1.checkKeyExists(rk(14, -999, -999, 0)));
    EXPECT_TRUE(a1.checkKeyExists(rk(15, 5, -999, 0)));
    // Coordinates follow into the basic system.
    expectPoint(stored("LC", "SC", "Coordinates"), rk(-999, 3, -999, 0), 0, 11, 1, 0);
}

TEST_F(CoordResults, ElementAxesUnchangedOrRefused) {
    db.generateElemAxesResults("LC", "SC", -9999);
    const result& n = stored("LC", "SC", "Normals");
    EXPECT_EQ(n.getSize(), 5 + 4); // quad: centre + 4 corners; triangle: centre + 3
    expectPoint(n, rk(10, 2, -999, 0), -1, 0, 0, 1);
    expectPoint(stored("LC", "SC", "Coordinates"), rk(-999, 3, -999, 0), 3, 1, 1, 0);

    for (int refCsId : {-2000, -1000}) {
        CoutCapture cap;
        expectErr([&] { db.generateElemAxesResults("X", "Y", refCsId); });
        EXPECT_NE(cap.str().find("invalid refCsId argument"), std::string::npos);
        EXPECT_FALSE(db.checkResultExists("X", "Y", "Coordinates"));
    }
}

TEST_F(CoordResults, ElementAxesInNamedSystems) {
    // In the element's own system the axes are the unit vectors; in the
    // material system of a shell the normal stays the third axis. Positions
    // have no components there: the coordinates stay as the model gives them.
    db.generateElemAxesResults("LC", "E", -1);
    expectPoint(stored("LC", "E", "Axis 1"), rk(10, -999, -999, 0), -1, 1, 0, 0, 1e-5f);
    expectPoint(stored("LC", "E", "Axis 2"), rk(11, 5, -999, 0), -1, 0, 1, 0, 1e-5f);
    expectPoint(stored("LC", "E", "Coordinates"), rk(-999, 3, -999, 0), 3, 1, 1, 0);
    db.generateElemAxesResults("LC", "M", -3);
    expectPoint(stored("LC", "M", "Normals"), rk(12, 4, -999, 0), -3, 0, 0, 1, 1e-5f);
    expectPoint(stored("LC", "M", "Coordinates"), rk(-999, 3, -999, 0), 3, 1, 1, 0);
}

TEST_F(CoordResults, RefusedElementAxesChangeNothing) {
    // A first call stores the six results; a refused one with the same load
    // case and sub-case leaves all six as they were.
    db.generateElemAxesResults("LC", "SC", 0);
    const char* const names[] = {"Coordinates", "Axis 1", "Axis 2", "Axis 3", "Normals", "Axis"};
    std::vector<result> before;
    for (const char* n : names) before.push_back(stored("LC", "SC", n));
    struct refusal {
        int refCsId;
        const char* message;
    };
    const refusal refusals[] = {{-7, "invalid refCsId argument"},
                                {-100, "invalid refCsId argument"},
                                {-9998, "invalid refCsId argument"},
                                {99, "coordSys not found !"}};
    for (const refusal& r : refusals) {
        CoutCapture cap;
        expectErr([&] { db.generateElemAxesResults("LC", "SC", r.refCsId); });
        EXPECT_NE(cap.str().find(r.message), std::string::npos) << r.refCsId;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const result& now = stored("LC", "SC", names[i]);
            EXPECT_EQ(now.getSize(), before[i].getSize()) << names[i] << " " << r.refCsId;
            for (const auto& entry : before[i].getData()) {
                const auto it = now.getData().find(entry.first);
                ASSERT_NE(it, now.getData().end());
                EXPECT_EQ(it->second.getCid(), entry.second.getCid());
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(it->second.getConstVals()[k], entry.second.getConstVals()[k]);
            }
        }
    }
    EXPECT_FALSE(db.checkResultExists("LC", "X", "Coordinates"));
}

} // namespace

namespace {
void expectCorner(const result& r, const rk& k, float x) {
    const auto it = r.getData().find(k);
    ASSERT_NE(it, r.getData().end()) << k.getElemId() << " " << k.getNodeId();
    EXPECT_EQ(it->second.getCid(), 0);
    EXPECT_EQ(it->second.getConstVals()[0], x);
}
} // namespace

// Corners of elements whose grid points are numbered far apart and listed out
// of order: one entry per element and distinct point, in key order, each at
// its point; a missing point is the first one met in element order.
TEST(CornerCoords, SparseIdsOutOfOrderAndFirstMissingPoint) {
    testing_support::deckDir d;
    dataBase db;
    {
        CoutCapture out;
        db.readBdf(d.write("sparse.bdf", "BEGIN BULK\n"
                                         "GRID,7,,1.,0.,0.\n"
                                         "GRID,3000000,,2.,0.,0.\n"
                                         "GRID,2,,3.,0.,0.\n"
                                         "GRID,9000000,,4.,0.,0.\n"
                                         "CQUAD4,20,6,9000000,7,3000000,2\n"
                                         "CTRIA3,21,6,2,9000000,7\n"
                                         "CTRIA3,25,6,2,9000000,8\n"
                                         "CTRIA3,30,6,7,8,9\n"
                                         "PSHELL,6,1,0.1,1\n"
                                         "MAT1,1,1.+7,,0.3\n"
                                         "ENDDATA\n"),
                   {}, "", {}, false, false);
    }
    group grp;
    for (int id : {21, 20, 99}) grp.addElementEntity(id);
    result out;
    db.generateCoordResults(grp, "ElemCorners", 0, out);
    const std::vector<std::pair<rk, float>> expected = {
        {rk(20, 2, -999, 0), 3.f},       {rk(20, 7, -999, 0), 1.f},
        {rk(20, 3000000, -999, 0), 2.f}, {rk(20, 9000000, -999, 0), 4.f},
        {rk(21, 2, -999, 0), 3.f},       {rk(21, 7, -999, 0), 1.f},
        {rk(21, 9000000, -999, 0), 4.f}};
    ASSERT_EQ(out.getSize(), expected.size());
    std::size_t i = 0;
    for (const auto& entry : out.getData()) {
        EXPECT_TRUE(entry.first == expected[i].first) << i;
        EXPECT_EQ(entry.second.getConstVals()[0], expected[i].second) << i;
        EXPECT_EQ(entry.second.getCid(), 0);
        ++i;
    }

    for (int id : {30, 25}) grp.addElementEntity(id);
    CoutCapture cap;
    expectErr([&] { db.generateCoordResults(grp, "ElemCorners", 0, out); });
    EXPECT_NE(cap.str().find("Element node cannot be found."), std::string::npos);
    EXPECT_EQ(cap.str().find("nodeId"), std::string::npos) << cap.str();
    // The output is left as the call before gave it.
    EXPECT_EQ(out.getSize(), expected.size());
    expectCorner(out, rk(20, 3000000, -999, 0), 2.f);
    EXPECT_FALSE(out.checkKeyExists(rk(25, 2, -999, 0)));
}
