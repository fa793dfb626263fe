/*
 * Reads small decks into a database and checks the geometry that elements derive from their corner
 * nodes: shape functions, tangents, normals and the local, material, projected, laminate and ply
 * frames. Most calls take a position, where a node number selects that node and a value such as
 * -999 selects the centre. Frames come back through a unique_ptr that successive calls refill, and
 * their id tells which kind was built. Expected failures run under expectErr while a CoutCapture
 * collects the printed message, so the capture must be alive before the failing call.
 */
#include <cmath>
#include <cstdio>
#include <memory>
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

// The tolerance is absolute, which suits the unit vectors and small coordinates compared here. The
// label is what tells one failing call from another in tests that make many.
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
        // The elements share nodes 1 and 2 on purpose: 1 is a triangle, 2 a unit square, 3 a box
        // of 2 by 3 by 4, 4 a beam oriented by node 30, 5 the triangle that loses node 99, 6 a
        // trapezoid and 7 a beam without orientation. Changing a coordinate here moves the
        // expected numbers in several tests.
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
    // at() throws for an id that the deck did not define, so a mistyped id stops the test instead
    // of yielding an empty element.
    const samElement& element(int id) const { return db.getElements().at(id); }
};

} // namespace

TEST(SamcefElementFrames, ShapeFunctionsSumToOne) {
    frameModel m;
    float rows[8][4];
    // elemND fills a table given as row pointers, one row per node: column 0 holds the shape
    // function, columns 1 to 3 its derivatives along u, v and w.
    float* table[8] = {rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7]};
    // One point lies inside the elements and one on a corner of the hexahedron. The sums hold
    // anywhere, even at (-1, 1), which is outside the triangle, because the functions add up to
    // the constant 1 as polynomials.
    const float points[3][3] = {{0.2f, -0.3f, 0.1f}, {-1.0f, 1.0f, -1.0f}, {0.25f, 0.25f, 0.5f}};
    for (int id : {4, 1, 2, 3}) {
        for (const auto& p : points) {
            // Clearing the rows keeps values of the previous element or point out of the sums.
            for (auto& r : rows)
                for (float& x : r) x = 0.0f;
            const int k = m.element(id).elemND(p[0], p[1], p[2], table);
            float sums[4] = {};
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < 4; ++j) sums[j] += rows[i][j];
            // If the functions add up to 1 everywhere, their derivatives must add up to 0;
            // otherwise moving the whole element would change its tangents.
            EXPECT_NEAR(sums[0], 1.0f, 1e-6f) << id;
            for (int j = 1; j < 4; ++j) EXPECT_NEAR(sums[j], 0.0f, 1e-6f) << id;
        }
    }
    CoutCapture cap;
    // The two-dimensional functions refuse a beam instead of filling the table.
    expectErr([&] { m.element(7).elem2D(0.0f, 0.0f, table); });
    EXPECT_TRUE(contains(cap.str(), "invalid element type"));
}

TEST(SamcefElementFrames, TangentsFromLocalCoordinates) {
    frameModel m;
    vector3 local, X, du, dv, dw;
    local.fillComponents(0.0f, 0.0f, 0.0f);
    m.element(3).fillSamcefTangentVectsFromLocCoords(m.db, 0, nullptr, local, X, du, dv, dw);
    // Local coordinates of the hexahedron run from -1 to 1, so a derivative is half an edge: the 2
    // by 3 by 4 box gives 1, 1.5 and 2, and the local origin is its centre.
    expectVector(X, 1.0f, 1.5f, 2.0f, "hexa X");
    expectVector(du, 1.0f, 0.0f, 0.0f, "hexa du");
    expectVector(dv, 0.0f, 1.5f, 0.0f, "hexa dv");
    expectVector(dw, 0.0f, 0.0f, 2.0f, "hexa dw");
    // A shell right after a volume keeps no derivative along w.
    local.fillComponents(1.0f / 3.0f, 1.0f / 3.0f, 0.0f);
    m.element(1).fillSamcefTangentVectsFromLocCoords(m.db, 0, nullptr, local, X, du, dv, dw);
    // Triangle coordinates run from 0 to 1, so the derivatives are the full edges, 2 and 3, and
    // one third of each edge leads to (2/3, 1). The vectors are reused from the hexahedron, so dw
    // would still hold 2 if it were not reset.
    expectVector(X, 2.0f / 3.0f, 1.0f, 0.0f, "tria X");
    expectVector(du, 2.0f, 0.0f, 0.0f, "tria du");
    expectVector(dv, 0.0f, 3.0f, 0.0f, "tria dv");
    expectVector(dw, 0.0f, 0.0f, 0.0f, "tria dw");

    CoutCapture cap;
    expectErr([&] { m.element(5).fillSamcefTangentVectsFromLocCoords(m.db, 0, nullptr, local, X, du, dv, dw); });
    EXPECT_TRUE(contains(cap.str(), "node 99 of element 5 not found"));
    EXPECT_TRUE(contains(cap.str(), "(SAMCEF/element/samcefSpecificForCS:"));
    // Negative ids are refused as target frames, among them -1 and -5, which the local and ijk
    // frames carry in the tests below.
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
    // The printed trace shows which path failed: the conversion of positions, not the node's own
    // coordinate lookup. This absence check works because the capture was emptied just before.
    EXPECT_FALSE(contains(cap.str(), "node::fillCoords")) << cap.str();
    EXPECT_TRUE(contains(cap.str(), "   in function :  element::fillSamcefTangentVectsFromLocCoords\n")) << cap.str();
    expectVector(X, 7.0f, 7.0f, 7.0f, "untouched");
    // Frame 3 of the deck: origin (0, 0, 1), first axis along basic y.
    local.fillComponents(0.0f, 0.0f, 0.0f);
    m.element(3).fillSamcefTangentVectsFromLocCoords(m.db, 3, nullptr, local, X, du, dv, dw);
    // The centre (1, 1.5, 2) less the origin (0, 0, 1) is (1, 1.5, 1). Its products with the axes
    // (0, 1, 0), (-1, 0, 0) and (0, 0, 1) give 1.5, -1 and 1.
    expectVector(X, 1.5f, -1.0f, 1.0f, "hexa X in frame 3");
    // A derivative is a direction, so it is turned into the frame but not shifted by the origin:
    // (1, 0, 0) becomes (0, -1, 0).
    expectVector(du, 0.0f, -1.0f, 0.0f, "hexa du in frame 3");
}

TEST(SamcefElementFrames, ShellTangentsAndNormals) {
    frameModel m;
    vector3 t1, t2, n;
    // A flat three-node triangle has constant derivatives, so the position makes no difference,
    // not even 777, which is no node of it.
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
    // The side edges of the trapezoid are (0, 1) and (-1, 1). Their mean is (-0.5, 1), of length
    // sqrt(1.25), so the second tangent is of unit length but not perpendicular to the first.
    expectVector(t2, -0.5f / std::sqrt(1.25f), 1.0f / std::sqrt(1.25f), 0.0f, "centre t2");
    m.element(6).fill2DTangentLocalVectorsWrt0(m.db, 7, t1, t2, n);
    // At node 7 the second tangent follows the edge to node 8, (-1, 1), instead of the mean.
    expectVector(t2, -s, s, 0.0f, "corner 2 t2");
    vector3 normal;
    m.element(2).fillNormalVectorWrt0(m.db, 0, normal);
    expectVector(normal, 0.0f, 0.0f, 1.0f, "quad normal");

    // The deck lists the orientation node as -30 and the method returns it without the sign. A
    // beam that has none answers -1, while a shell is an error.
    EXPECT_EQ(m.element(4).get1DNodeDirect(), 30);
    EXPECT_EQ(m.element(7).get1DNodeDirect(), -1);
    CoutCapture cap;
    expectErr([&] { m.element(1).get1DNodeDirect(); });
    EXPECT_TRUE(contains(cap.str(), "no node to return."));
    // The 9s are a marker: a refused call must leave the caller's vector as it was.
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
    // The id -1 marks a local element frame. Later tests use it to recognise when another kind of
    // frame falls back to the local one.
    EXPECT_EQ(frame->getId(), -1);
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(o, 2.0f / 3.0f, 1.0f, 0.0f, "tria origin");
    expectVector(v1, 1.0f, 0.0f, 0.0f, "tria v1");
    expectVector(v3, 0.0f, 0.0f, 1.0f, "tria v3");
    // A quadrangle at its corner on the basic origin.
    ASSERT_TRUE(m.element(2).fillLocalCoordSys(m.db, frame, 1));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    // A node number as position also moves the origin to that node, whereas the triangle above,
    // asked at 0, has its origin at the mean of its corners.
    expectVector(o, 0.0f, 0.0f, 0.0f, "quad origin");
    expectVector(v2, 0.0f, 1.0f, 0.0f, "quad v2");
    // The beam from node 1 to node 2, its third axis toward node 30.
    ASSERT_TRUE(m.element(4).fillLocalCoordSys(m.db, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    expectVector(v1, 1.0f, 0.0f, 0.0f, "beam v1");
    const float s = 1.0f / std::sqrt(2.0f);
    // Node 30 lies at (5, 5, 5). Taking away the part along the beam leaves (0, 5, 5), which has
    // unit direction (0, s, s).
    expectVector(v3, 0.0f, s, s, "beam v3");
    // Without an orientation node, the basic axis most nearly perpendicular.
    ASSERT_TRUE(m.element(7).fillLocalCoordSys(m.db, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    // The beam runs along x, so y and z are equally perpendicular to it; the expected choice for
    // the third axis is z.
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
    // The capture is held by pointer so that it can end once the deck is read, while the directory
    // and the database stay in scope.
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
    // PHI turns the frame about its first axis. Without it, nodes 1 and 2 would give y as second
    // axis, as for the beam without orientation node, and a quarter turn takes y to z.
    expectVector(v2, 0.0f, 0.0f, 1.0f, "PHI v2");
    ASSERT_TRUE(db.getElements().at(2).fillLocalCoordSys(db, frame, 3));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    // The hinge joins nodes 1 and 2, yet the origin goes to node 3 because that is the position
    // asked for.
    expectVector(o, 4.0f, 4.0f, 4.0f, "at node 3");
    // The sign in AXE1 and AXE2 gives the sense: -2 is minus y and 1 is plus x. Their cross
    // product, (0, -1, 0) x (1, 0, 0), gives z as third axis.
    expectVector(v1, 0.0f, -1.0f, 0.0f, "AXE1 v1");
    expectVector(v3, 0.0f, 0.0f, 1.0f, "AXE1 v3");
    // A first direction alone keeps the current second axis as the second.
    ASSERT_TRUE(db.getElements().at(3).fillLocalCoordSys(db, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    const float s = 1.0f / std::sqrt(2.0f);
    expectVector(v1, 0.0f, s, s, "V1x v1");
    // With y kept as second direction, (0, s, s) x (0, 1, 0) is (-s, 0, 0), normalised to (-1, 0,
    // 0).
    expectVector(v3, -1.0f, 0.0f, 0.0f, "V1x v3");
    // An element on a single node has no frame: the call returns false without raising an error,
    // and the frame object is still there with the id -9999.
    EXPECT_FALSE(db.getElements().at(4).fillLocalCoordSys(db, frame, 0));
    EXPECT_EQ(frame->getId(), -9999);
    // Two parallel axes give no frame.
    CoutCapture c;
    // AXE1 2 asks for y as first axis, and the second direction kept from the current frame is y
    // too, so their cross product vanishes and no third axis can be formed.
    expectErr([&] { db.getElements().at(5).fillLocalCoordSys(db, frame, -999); });
    EXPECT_TRUE(contains(c.str(), "degenerate element geometry of element 5"));
}

TEST(SamcefElementFrames, IjkAndMaterialFrames) {
    frameModel m;
    std::unique_ptr<dravik::common::coordSys> frame;
    vector3 o, v1, v2, v3;
    ASSERT_TRUE(m.element(1).fillIjkCoordSys(m.db, frame));
    // The id -5 marks an ijk frame, as opposed to -1 for a local one.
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
    // The first axis of frame 3 is the basic y, and 90 degrees about z take it to minus x. Without
    // THET the result would be (0, 1, 0), so the test covers both attributes.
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
    // The direction (1, 1, 0) already lies in the plane of the square, so projecting it amounts to
    // normalising it.
    expectVector(v1, s, s, 0.0f, "proj v1");
    dir.fillComponents(1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(m.element(2).fillProjectedCoordSys(m.db, -999, basic, dir, frame));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    // The normal is z, so the projection drops the last component of (1, 0, 1) and leaves x.
    expectVector(v1, 1.0f, 0.0f, 0.0f, "proj v1 without z");

    const float pi = 3.14159265f;
    ASSERT_TRUE(m.element(2).fillLaminateCoordSys(m.db, o, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    // DIR 1 4 points from node 1 to node 4, along x, and ANG turns that by 30 degrees.
    expectVector(v1, std::cos(pi / 6), std::sin(pi / 6), 0.0f, "lam v1");
    ASSERT_TRUE(m.element(2).fillPlyCoordSys(m.db, o, 11, frame, -999));
    frame->getDefinitionWrt0(o, v1, v2, v3);
    // The ply angle adds to the laminate angle: 30 + 45 = 75 degrees, or 5 pi / 12.
    expectVector(v1, std::cos(5 * pi / 12), std::sin(5 * pi / 12), 0.0f, "ply v1");
    // Without a laminate, the material frame.
    ASSERT_TRUE(m.element(6).fillLaminateCoordSys(m.db, o, frame, -999));
    EXPECT_EQ(frame->getId(), -3);

    // A zero second argument turns -4 into -6 and a positive one leaves it alone. The projected
    // frame's id, -1000, passes through.
    EXPECT_EQ(m.element(2).possiblyLayeredCsId(-4, 3), -4);
    EXPECT_EQ(m.element(2).possiblyLayeredCsId(-4, 0), -6);
    EXPECT_EQ(m.element(2).possiblyLayeredCsId(-1000, 5), -1000);

    CoutCapture cap;
    dir.fillComponents(0.0f, 0.0f, 1.0f);
    // The direction is now the normal of the square, so its projection has no length and no first
    // axis can be derived.
    expectErr([&] { m.element(2).fillProjectedCoordSys(m.db, -999, basic, dir, frame); });
    EXPECT_TRUE(contains(cap.str(), "degenerate element geometry of element 2"));
    // Element 1 has DIR with one node, which does not fix a direction.
    expectErr([&] { m.element(1).fillLaminateCoordSys(m.db, o, frame, -999); });
    EXPECT_TRUE(contains(cap.str(), "node director 2 must be defined"));
    // A beam takes its local frame, whatever the direction.
    EXPECT_TRUE(m.element(4).fillProjectedCoordSys(m.db, -999, basic, dir, frame));
    EXPECT_EQ(frame->getId(), -1);
}

// Volumes numbered either way round (the faces of a hexahedron and of a
// pentahedron counted from the other side, two corners of a tetrahedron
// swapped), distorted and turned: at the centre and at each corner, the
// first axis along dX/du, the third along dX/du x dX/dv, both worked out
// here from the corner positions, in a right-handed frame.
TEST(SamcefElementFrames, VolumesOfEitherNumbering) {
    struct corner {
        float x, y, z;
    };
    // The shear keeps dX/du and dX/dv from being perpendicular, so a frame that took dX/dv as its
    // second axis would fail. The map does not mirror, so a change of handedness comes from the
    // node order alone. As an example, (0, 0, 0) lands on (40, -7, 3).
    auto place = [](float u, float v, float w) {
        // Stretched, sheared and turned about the second axis, then moved.
        const float a = 2.0f * u + 0.3f * v, b = 1.2f * v + 0.1f * w, c = 0.7f * w + 0.05f * u;
        const float co = std::cos(0.6f), si = std::sin(0.6f);
        return corner{co * a - si * c + 40.0f, b - 7.0f, si * a + co * c + 3.0f};
    };
    const std::vector<corner> hexa = {place(0, 0, 0), place(1, 0, 0), place(1, 1, 0), place(0, 1, 0),
                                      place(0, 0, 1), place(1, 0, 1), place(1, 1, 1), place(0, 1, 1)};
    const std::vector<corner> penta = {place(0, 0, 0), place(1, 0, 0), place(0, 1, 0),
                                       place(0, 0, 1), place(1, 0, 1), place(0, 1, 1)};
    const std::vector<corner> tetra = {place(0, 0, 0), place(1, 0, 0), place(0, 1, 0), place(0, 0, 1)};
    struct solid {
        int id;
        const std::vector<corner>* corners;
        std::vector<int> order;  // the corners in the order of the element's node list
    };
    // The order lists are 1-based indices into the corner vectors. Even ids repeat the preceding
    // solid with the other numbering, which the sign check at the end relies on.
    const solid solids[] = {{1, &hexa, {1, 2, 3, 4, 5, 6, 7, 8}},
                            {2, &hexa, {5, 6, 7, 8, 1, 2, 3, 4}},
                            {3, &penta, {1, 2, 3, 4, 5, 6}},
                            {4, &penta, {4, 5, 6, 1, 2, 3}},
                            {5, &tetra, {1, 2, 3, 4}},
                            {6, &tetra, {1, 3, 2, 4}}};
    std::string deck = ".NOE\n";
    // Writes a coordinate as a real number: 40 prints as "40" and becomes "40.", while text that
    // already has a point or an exponent stays as it is.
    auto text = [](float f) {
        char b[32];
        std::snprintf(b, sizeof b, "%.7g", static_cast<double>(f));
        std::string s = b;
        return s.find_first_of(".e") == std::string::npos ? s + "." : s;
    };
    std::string elements = ".MAI\n";
    int node = 1;
    for (const solid& s : solids) {
        elements += " I " + std::to_string(s.id) + " N";
        // The separating 0 goes before the corner with this index: after three corners for a
        // tetrahedron, otherwise after the first half, so 3 of 6 or 4 of 8.
        const std::size_t half = s.order.size() == 4 ? 3 : s.order.size() / 2;
        for (std::size_t k = 0; k < s.order.size(); ++k) {
            const corner& c = (*s.corners)[static_cast<std::size_t>(s.order[k] - 1)];
            deck += " I " + std::to_string(node) + " X " + text(c.x) + " " + text(c.y) + " " + text(c.z) + "\n";
            if (k == half) elements += " 0";
            // The counter runs on across the solids, so they share no node and a node number
            // identifies one corner of one element.
            elements += " " + std::to_string(node++);
        }
        elements += "\n";
    }
    dataBase db;
    {
        deckDir dir;
        CoutCapture cap;
        db.readSamcefDat(dir.write("volumes.dat", deck + elements + "RETURN\n"), true, false);
    }
    for (const solid& s : solids) {
        const samElement& e = db.getElements().at(s.id);
        const int n = e.getNbrCornerNodes();
        ASSERT_EQ(e.getDim(), 3) << s.id;
        ASSERT_EQ(n, static_cast<int>(s.order.size())) << s.id;
        std::vector<vector3> X(static_cast<std::size_t>(n));
        std::vector<int> ids(e.getCornerNodes(), e.getCornerNodes() + n);
        // Positions are read back from the database, so the rounding to seven digits in the deck
        // affects the expected and the tested frames alike.
        for (int k = 0; k < n; ++k) X[static_cast<std::size_t>(k)] = db.getNodes().at(ids[static_cast<std::size_t>(k)]).getCoords();
        // The derivatives at a local point, from the shape functions of each
        // volume: at the centre, and at each selectable corner.
        auto tangents = [&](int pos, vector3& du, vector3& dv) {
            // Adds up corner positions times weights, with 0-based corner indices. The sum relies
            // on a new vector3 starting at zero.
            auto lin = [&](std::initializer_list<std::pair<int, float>> terms) {
                vector3 v;
                for (const auto& t : terms) {
                    vector3 p = X[static_cast<std::size_t>(t.first)];
                    p.mult(p, t.second);
                    v += p;
                }
                return v;
            };
            // A position that matches no corner, such as -999, leaves c at -1, which the branches
            // below take as the centre.
            int c = -1;
            for (int k = 0; k < n; ++k)
                if (ids[static_cast<std::size_t>(k)] == pos) c = k;
            if (n == 4) {  // always at the centre; constant derivatives
                du = lin({{1, 1}, {0, -1}});
                dv = lin({{2, 1}, {0, -1}});
            } else if (n == 6) {
                // The derivatives of a pentahedron depend on w alone: -1 on the first three
                // corners, 1 on the others, 0 at the centre. On the second face a is 0 and b is 1,
                // so du is the edge from corner 3 to corner 4; at the centre it is the mean of
                // both faces' edges.
                const float w = c < 0 ? 0.0f : c < 3 ? -1.0f : 1.0f;
                const float a = (1 - w) / 2, b = (1 + w) / 2;
                du = lin({{1, a}, {0, -a}, {4, b}, {3, -b}});
                dv = lin({{2, a}, {0, -a}, {5, b}, {3, -b}});
            } else {
                static const float ref[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
                const float u = c < 0 ? 0 : ref[c][0], v = c < 0 ? 0 : ref[c][1], w = c < 0 ? 0 : ref[c][2];
                du.fillComponents(0, 0, 0);
                dv.fillComponents(0, 0, 0);
                for (int k = 0; k < 8; ++k) {
                    vector3 p = X[static_cast<std::size_t>(k)];
                    vector3 q = p;
                    // At corner 0, where u, v and w are -1, the weights are -4/8 for corner 0, 4/8
                    // for corner 1 and 0 for the rest, so du is half the edge between them.
                    p.mult(p, ref[k][0] * (1 + ref[k][1] * v) * (1 + ref[k][2] * w) / 8);
                    q.mult(q, ref[k][1] * (1 + ref[k][0] * u) * (1 + ref[k][2] * w) / 8);
                    du += p;
                    dv += q;
                }
            }
        };
        std::vector<int> positions{-999};
        positions.insert(positions.end(), ids.begin(), ids.end());
        std::unique_ptr<dravik::common::coordSys> frame;
        for (int pos : positions) {
            const std::string what = "element " + std::to_string(s.id) + " at " + std::to_string(pos);
            ASSERT_TRUE(e.fillLocalCoordSys(db, frame, pos)) << what;
            vector3 o, v1, v2, v3, du, dv, z, turn;
            frame->getDefinitionWrt0(o, v1, v2, v3);
            tangents(pos, du, dv);
            // The cross product fixes the third axis, and lengths are removed afterwards because
            // directions alone are compared. dv is not compared with the second axis, which the
            // right-handed check covers instead.
            z.mult(du, dv);
            du.normalize(1.0f);
            z.normalize(1.0f);
            expectVector(v1, du(0), du(1), du(2), what + " x");
            expectVector(v3, z(0), z(1), z(2), what + " z");
            turn.mult(v1, v2);
            expectVector(turn, v3(0), v3(1), v3(2), what + " right-handed");
            vector3 normal;
            e.fillNormalVectorWrt0(db, pos, normal);
            expectVector(normal, v3(0), v3(1), v3(2), what + " normal");
            // The even ids are numbered the other way round: their third
            // axis points away from the last corner.
            vector3 toLast;
            // For the second hexahedron the list starts on the far face and ends on the near one,
            // so this vector runs against the third axis and the product is negative; for the
            // first it is positive.
            toLast.diff(X.back(), X.front());
            EXPECT_EQ(dravik::algebra::scalMult(v3, toLast) < 0.0f, s.id % 2 == 0) << what;
        }
    }
}
