#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"
#include "SAMCEF/scanDat/deckFiles.hpp"
#include "support/capture.hpp"

using dravik::algebra::vector3;
using dravik::samcef::dataBase;
using samElement = dravik::samcef::element;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void expectVector(const vector3& v, float x, float y, float z, const std::string& what) {
    const float* c = v.getComponents();
    EXPECT_NEAR(c[0], x, 1e-5f) << what;
    EXPECT_NEAR(c[1], y, 1e-5f) << what;
    EXPECT_NEAR(c[2], z, 1e-5f) << what;
}

// Shells, a box-shaped hexahedron, a beam with its orientation node and a
// triangle on a node that the model lacks: a deck with such an element is
// refused, so the node is removed once the deck is read.
struct frameModel {
    dataBase db;
    frameModel() {
        deckDir dir;
        CoutCapture cap;
        db.readSamcefDat(dir.write("frames.dat",
                                   ".NOE\n"
                                   " I 1 X 0 0 0 ; I 2 X 2 0 0 ; I 3 X 0 3 0\n"
                                   " I 4 X 1 0 0 ; I 5 X 1 1 0 ; I 6 X 0 1 0\n"
                                   " I 7 X 3 0 0 ; I 8 X 2 1 0\n"
                                   " I 11 X 0 0 0 ; I 12 X 2 0 0 ; I 13 X 2 3 0 ; I 14 X 0 3 0\n"
                                   " I 15 X 0 0 4 ; I 16 X 2 0 4 ; I 17 X 2 3 4 ; I 18 X 0 3 4\n"
                                   " I 30 X 5 5 5 ; I 99 X 9 9 9\n"
                                   ".MAI\n"
                                   " I 1 N 1 2 3\n"
                                   " I 2 N 1 4 5 6\n"
                                   " I 3 N 11 12 13 14 0 15 16 17 18\n"
                                   " I 4 N 1 2 -30\n"
                                   " I 5 N 1 2 99\n"
                                   " I 6 N 1 7 8 6\n"
                                   " I 7 N 1 2\n"
                                   ".HYP\n"
                                   " MINDLIN I 1 2 3 4 5 6\n"
                                   ".FRA\n"
                                   " I 3 TYPE CARTESIAN ORIGIN 0. 0. 1. V1 0. 1. 0. V2 -1. 0. 0. V3 0. 0. 1.\n"
                                   ".AEL\n"
                                   " I 6 FRAM 3 THET 90.\n"
                                   ".PLI\n PLI 11 MAT 1 AN 45. T 0.1\n"
                                   ".LAM\n LAM 4 PLI 11 11\n"
                                   ".ETA\n I 2 LAM 4 ANG 30. DIR 1 4\n I 1 LAM 4 DIR 1\n"),
                         true, false);
        db.getNodes().erase(99);
    }
    const samElement& element(int id) const { return db.getElements().at(id); }
};

} // namespace

TEST(SamcefElementFrames, ShapeFunctionsSumToOne) {
    frameModel m;
    float rows[8][4];
    float* table[8] = {rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7]};
    const float points[3][3] = {{0.2f, -0.3f, 0.1f}, {-1.0f, 1.0f, -1.0f}, {0.25f, 0.25f, 0.5f}};
    for (int id : {4, 1, 2, 3}) {
        for (const auto& p : points) {
            for (auto& r : rows)
                for (float& x : r) x = 0.0f;
            const int k = m.element(id).elemND(p[0], p[1], p[2], table);
            float sums[4] = {};
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < 4; ++j) sums[j] += rows[i][j];
            EXPECT_NEAR(sums[0], 1.0f, 1e-6f) << id;
            for (int j = 1; j < 4; ++j) EXPECT_NEAR(sums[j], 0.0f, 1e-6f) << id;
        }
    }
    CoutCapture cap;
    expectErr([&] { m.element(7).elem2D(0.0f, 0.0f, table); });
    EXPECT_TRUE(contains(cap.str(), "invalid element type"));
}

TEST(SamcefElementFrames, TangentsFromLocalCoordinates) {
    frameModel m;
    vector3 local, X, du, dv, dw;
    local.fillComponents(0.0f, 0.0f, 0.0f);
    m.element(3).fillSamcefTangentVectsFromLocCoords(m.db, 0, nullptr, local, X, du, dv, dw);
    expectVector(X, 1.0f, 1.5f, 2.0f, "hexa X");
    expectVector(du, 1.0f, 0.0f, 0.0f, "hexa du");
    expectVector(dv, 0.0f, 1.5f, 0.0f, "hexa dv");
    expectVector(dw, 0.0f, 0.0f, 2.0f, "hexa dw");
    // A shell right after a volume keeps no derivative along w.
    local.fillComponents(1.0f / 3.0f, 1.0f / 3.0f, 0.0f);
    m.element(1).fillSamcefTangentVectsFromLocCoords(m.db, 0, nullptr, local, X, du, dv, dw);
    expectVector(X, 2.0f / 3.0f, 1.0f, 0.0f, "tria X");
    expectVector(du, 2.0f, 0.0f, 0.0f, "tria du");
    expectVector(dv, 0.0f, 3.0f, 0.0f, "tria dv");
    expectVector(dw, 0.0f, 0.0f, 0.0f, "tria dw");

    CoutCapture cap;
    expectErr([&] { m.element(5).fillSamcefTangentVectsFromLocCoords(m.db, 0, nullptr, local, X, du, dv, dw); });
    EXPECT_TRUE(contains(cap.str(), "node 99 of element 5 not found"));
    EXPECT_TRUE(contains(cap.str(), "(SAMCEF/element/samcefSpecificForCS:"));
    for (int csId : {-1, -5})
        expectErr([&] { m.element(1).fillSamcefTangentVectsFromLocCoords(m.db, csId, nullptr, local, X, du, dv, dw); });
    EXPECT_TRUE(contains(cap.str(), "problem with coordinate systems"));
    // A target frame the model lacks fails in the conversion of the corner
    // positions, before any vector is written.
    cap.clear();
    X.fillComponents(7.0f, 7.0f, 7.0f);
    expectErr([&] { m.element(1).fillSamcefTangentVectsFromLocCoords(m.db, 8, nullptr, local, X, du, dv, dw); });
    EXPECT_TRUE(contains(cap.str(), "coordSys not found !")) << cap.str();
    EXPECT_TRUE(contains(cap.str(), "   in function :  result::modifyPositionRefCoordSys\n")) << cap.str();
    EXPECT_FALSE(contains(cap.str(), "node::fillCoords")) << cap.str();
    EXPECT_TRUE(contains(cap.str(), "   in function :  element::fillSamcefTangentVectsFromLocCoords\n")) << cap.str();
    expectVector(X, 7.0f, 7.0f, 7.0f, "untouched");
    // Frame 3 of the deck: origin (0, 0, 1), first axis along basic y.
    local.fillComponents(0.0f, 0.0f, 0.0f);
    m.element(3).fillSamcefTangentVectsFromLocCoords(m.db, 3, nullptr, local, X, du, dv, dw);
    expectVector(X, 1.5f, -1.0f, 1.0f, "hexa X in frame 3");
    expectVector(du, 0.0f, -1.0f, 0.0f, "hexa du in frame 3");
}

TEST(SamcefElementFrames, ShellTangentsAndNormals) {
    frameModel m;
    vector3 t1, t2, n;
    for (int pos : {0, 1, 2, 3, 777}) {
        m.element(1).fill2DTangentLocalVectorsWrt0(m.db, pos, t1, t2, n);
        expectVector(t1, 1.0f, 0.0f, 0.0f, "tria t1");
        expectVector(t2, 0.0f, 1.0f, 0.0f, "tria t2");
        expectVector(n, 0.0f, 0.0f, 1.0f, "tria n");
    }
    // A trapezoid: at corner 1 the tangents follow its edges, at the centre
    // the mean of the opposite edges.
    m.element(6).fill2DTangentLocalVectorsWrt0(m.db, 1, t1, t2, n);
    expectVector(t1, 1.0f, 0.0f, 0.0f, "corner t1");
    expectVector(t2, 0.0f, 1.0f, 0.0f, "corner t2");
    m.element(6).fill2DTangentLocalVectorsWrt0(m.db, -3, t1, t2, n);
    const float s = 1.0f / std::sqrt(2.0f);
    expectVector(t1, 1.0f, 0.0f, 0.0f, "centre t1");
    expectVector(t2, -0.5f / std::sqrt(1.25f), 1.0f / std::sqrt(1.25f), 0.0f, "centre t2");
    m.element(6).fill2DTangentLocalVectorsWrt0(m.db, 7, t1, t2, n);
    expectVector(t2, -s, s, 0.0f, "corner 2 t2");
    vector3 normal;
    m.element(2).fillNormalVectorWrt0(m.db, 0, normal);
    expectVector(normal, 0.0f, 0.0f, 1.0f, "quad normal");

    EXPECT_EQ(m.element(4).get1DNodeDirect(), 30);
    EXPECT_EQ(m.element(7).get1DNodeDirect(), -1);
    CoutCapture cap;
    expectErr([&] { m.element(1).get1DNodeDirect(); });
    EXPECT_TRUE(contains(cap.str(), "no node to return."));
    normal.fillComponents(9.0f, 9.0f, 9.0f);
    expectErr([&] { m.element(4).fillNormalVectorWrt0(m.db, 0, normal); });
    EXPECT_TRUE(contains(cap.str(), "invalid element type!"));
    expectVector(normal, 9.0f, 9.0f, 9.0f, "untouched");
}

TEST(SamcefElementFrames, LocalFrames) {
    frameModel m;
    std::unique_ptr<dravik::common::coordSys> frame;
    vector3 o, v1, v2, v3;
    // The triangle at its centre: first axis along corner 1 to corner 2.
    ASSERT_TRUE(m.element(1).fillLocalCoordSys(m.db, frame, 0));
    EXPECT_EQ(frame->getId(), -1);
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(o, 2.0f / 3.0f, 1.0f, 0.0f, "tria origin");
    expectVector(v1, 1.0f, 0.0f, 0.0f, "tria v1");
    expectVector(v3, 0.0f, 0.0f, 1.0f, "tria v3");
    // A quadrangle at its corner on the basic origin.
    ASSERT_TRUE(m.element(2).fillLocalCoordSys(m.db, frame, 1));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(o, 0.0f, 0.0f, 0.0f, "quad origin");
    expectVector(v2, 0.0f, 1.0f, 0.0f, "quad v2");
    // The beam from node 1 to node 2, its third axis toward node 30.
    ASSERT_TRUE(m.element(4).fillLocalCoordSys(m.db, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v1, 1.0f, 0.0f, 0.0f, "beam v1");
    const float s = 1.0f / std::sqrt(2.0f);
    expectVector(v3, 0.0f, s, s, "beam v3");
    // Without an orientation node, the basic axis most nearly perpendicular.
    ASSERT_TRUE(m.element(7).fillLocalCoordSys(m.db, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v3, 0.0f, 0.0f, 1.0f, "beam e3");
    // The hexahedron's normal is the third axis of its frame.
    vector3 normal;
    m.element(3).fillNormalVectorWrt0(m.db, 11, normal);
    expectVector(normal, 0.0f, 0.0f, 1.0f, "hexa normal");

    CoutCapture cap;
    expectErr([&] { m.element(5).fillLocalCoordSys(m.db, frame, 0); });
    EXPECT_TRUE(contains(cap.str(), "node 99 of element 5 not found"));
}

TEST(SamcefElementFrames, MecanoAndPointFrames) {
    dataBase db;
    deckDir dir;
    std::unique_ptr<CoutCapture> cap(new CoutCapture);
    db.readSamcefDat(dir.write("m.dat", ".NOE\n I 1 X 0 0 0 ; I 2 X 2 0 0 ; I 3 X 4 4 4\n"
                                        ".MCE\n I 1 HINGE N 1 2\n I 2 HINGE N 1 2\n I 3 HINGE N 1 2\n I 5 HINGE N 1 2\n"
                                        ".MCC\n I 1 PHI 90.\n I 2 AXE1 -2 AXE2 1\n I 3 V11 0. V12 1. V13 1.\n I 5 AXE1 2\n"
                                        ".MAI\n I 4 N 3\n"),
                       true, false);
    cap.reset();
    std::unique_ptr<dravik::common::coordSys> frame;
    vector3 o, v1, v2, v3;
    ASSERT_TRUE(db.getElements().at(1).fillLocalCoordSys(db, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(o, 1.0f, 0.0f, 0.0f, "centre");
    expectVector(v2, 0.0f, 0.0f, 1.0f, "PHI v2");
    ASSERT_TRUE(db.getElements().at(2).fillLocalCoordSys(db, frame, 3));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(o, 4.0f, 4.0f, 4.0f, "at node 3");
    expectVector(v1, 0.0f, -1.0f, 0.0f, "AXE1 v1");
    expectVector(v3, 0.0f, 0.0f, 1.0f, "AXE1 v3");
    // A first direction alone keeps the current second axis as the second.
    ASSERT_TRUE(db.getElements().at(3).fillLocalCoordSys(db, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    const float s = 1.0f / std::sqrt(2.0f);
    expectVector(v1, 0.0f, s, s, "V1x v1");
    expectVector(v3, -1.0f, 0.0f, 0.0f, "V1x v3");
    EXPECT_FALSE(db.getElements().at(4).fillLocalCoordSys(db, frame, 0));
    EXPECT_EQ(frame->getId(), -9999);
    // Two parallel axes give no frame.
    CoutCapture c;
    expectErr([&] { db.getElements().at(5).fillLocalCoordSys(db, frame, -999); });
    EXPECT_TRUE(contains(c.str(), "degenerate element geometry of element 5"));
}

TEST(SamcefElementFrames, IjkAndMaterialFrames) {
    frameModel m;
    std::unique_ptr<dravik::common::coordSys> frame;
    vector3 o, v1, v2, v3;
    ASSERT_TRUE(m.element(1).fillIjkCoordSys(m.db, frame));
    EXPECT_EQ(frame->getId(), -5);
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v1, 1.0f, 0.0f, 0.0f, "ijk v1");
    expectVector(v3, 0.0f, 0.0f, 1.0f, "ijk v3");
    // A beam has the local frame at its centre.
    ASSERT_TRUE(m.element(4).fillIjkCoordSys(m.db, frame));
    EXPECT_EQ(frame->getId(), -1);

    // Without attributes a shell's material frame is its local frame.
    ASSERT_TRUE(m.element(2).fillMaterialCoordSys(m.db, o, frame, -999));
    EXPECT_EQ(frame->getId(), -1);
    // FRAM orients the first axis, THET turns it about z.
    ASSERT_TRUE(m.element(6).fillMaterialCoordSys(m.db, o, frame, -999));
    EXPECT_EQ(frame->getId(), -3);
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v1, -1.0f, 0.0f, 0.0f, "mat v1");
    expectVector(v3, 0.0f, 0.0f, 1.0f, "mat v3");
    // A volume of another hypothesis: the basic first axis projected.
    ASSERT_TRUE(m.element(3).fillMaterialCoordSys(m.db, o, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(o, 1.0f, 1.5f, 2.0f, "hexa origin");
    expectVector(v1, 1.0f, 0.0f, 0.0f, "hexa v1");
}

TEST(SamcefElementFrames, ProjectedLaminateAndPlyFrames) {
    frameModel m;
    std::unique_ptr<dravik::common::coordSys> frame;
    vector3 o, v1, v2, v3, dir;
    dravik::samcef::coordSys basic;
    basic.setToZero();
    dir.fillComponents(1.0f, 1.0f, 0.0f);
    ASSERT_TRUE(m.element(2).fillProjectedCoordSys(m.db, -999, basic, dir, frame));
    EXPECT_EQ(frame->getId(), -1000);
    frame->getDefinitionWrt0(o, v1, v2, v3);
    const float s = 1.0f / std::sqrt(2.0f);
    expectVector(o, 0.5f, 0.5f, 0.0f, "proj origin");
    expectVector(v1, s, s, 0.0f, "proj v1");
    dir.fillComponents(1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(m.element(2).fillProjectedCoordSys(m.db, -999, basic, dir, frame));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v1, 1.0f, 0.0f, 0.0f, "proj v1 without z");

    const float pi = 3.14159265f;
    ASSERT_TRUE(m.element(2).fillLaminateCoordSys(m.db, o, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v1, std::cos(pi / 6), std::sin(pi / 6), 0.0f, "lam v1");
    ASSERT_TRUE(m.element(2).fillPlyCoordSys(m.db, o, 11, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v1, std::cos(5 * pi / 12), std::sin(5 * pi / 12), 0.0f, "ply v1");
    // Without a laminate, the material frame.
    ASSERT_TRUE(m.element(6).fillLaminateCoordSys(m.db, o, frame, -999));
    EXPECT_EQ(frame->getId(), -3);

    EXPECT_EQ(m.element(2).possiblyLayeredCsId(-4, 3), -4);
    EXPECT_EQ(m.element(2).possiblyLayeredCsId(-4, 0), -6);
    EXPECT_EQ(m.element(2).possiblyLayeredCsId(-1000, 5), -1000);

    CoutCapture cap;
    dir.fillComponents(0.0f, 0.0f, 1.0f);
    expectErr([&] { m.element(2).fillProjectedCoordSys(m.db, -999, basic, dir, frame); });
    EXPECT_TRUE(contains(cap.str(), "degenerate element geometry of element 2"));
    expectErr([&] { m.element(1).fillLaminateCoordSys(m.db, o, frame, -999); });
    EXPECT_TRUE(contains(cap.str(), "node director 2 must be defined"));
    // A beam takes its local frame, whatever the direction.
    EXPECT_TRUE(m.element(4).fillProjectedCoordSys(m.db, -999, basic, dir, frame));
    EXPECT_EQ(frame->getId(), -1);
}
