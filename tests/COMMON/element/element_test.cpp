// The element base: id handling, the base answers of the optional
// operations, its printer, the element centre and orthonormal triples.

#include <cmath>
#include <memory>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/element/element.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::algebra::vector3;
using dravik::common::coordSys;
using dravik::common::element;
using Lines = std::vector<std::string>;
using testing_support::core::comps;
using testing_support::core::coreDb;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::core::listElement;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::core::vec;
using testing_support::withoutLineNumbers;
using testing_support::operator+;

namespace {

const std::string allForCS = "COMMON/element/allForCS:N";

// An element of the base class alone, its pure operations answered by the
// list element.
class bareElement : public listElement {
public:
    using listElement::listElement;
};

} // namespace

TEST(Element, IdIsCopiedAndComparedAsASignedInteger) {
    bareElement a;
    EXPECT_EQ(a.getId(), -1);
    bareElement b(12, {1, 2});
    bareElement c(b);
    EXPECT_EQ(c.getId(), 12);

    // The base assignment copies the id and nothing else.
    bareElement d(3, {7, 8, 9});
    element& base = d;
    EXPECT_EQ(&(base = b), &base);
    EXPECT_EQ(d.getId(), 12);
    EXPECT_EQ(d.getNbrNodes(), 3);
    d.clear();
    EXPECT_EQ(d.getId(), -1);

    const bareElement m1(-1, {}), zero(0, {}), same(0, {1, 2, 3});
    EXPECT_TRUE(m1 < zero);
    EXPECT_TRUE(m1 <= zero);
    EXPECT_FALSE(m1 > zero);
    EXPECT_FALSE(m1 >= zero);
    EXPECT_FALSE(m1 == zero);
    EXPECT_TRUE(m1 != zero);
    EXPECT_TRUE(zero == same);
    EXPECT_FALSE(zero != same);
    EXPECT_TRUE(zero <= same);
    EXPECT_TRUE(zero >= same);
    EXPECT_FALSE(zero < same);
}

TEST(Element, BaseAnswersOfTheOptionalOperations) {
    coreDb db;
    const bareElement e(4, {1});
    EXPECT_EQ(e.getGeneralTopology(), 20000);
    EXPECT_EQ(e.getLaminateId(db), -1);
    EXPECT_EQ(e.get1DNodeDirect(), -999);

    std::vector<int> tags{1, 2, 3, 4, 5};
    e.fillGmshTags(tags, &db);
    EXPECT_TRUE(tags.empty());
}

TEST(Element, BaseFramesLeaveTheHolderAsItWas) {
    coreDb db;
    const bareElement e(4, {1});
    coordSys ref;
    ref.setToZero();
    const vector3 point = vec(1, 2, 3);

    std::unique_ptr<coordSys> empty;
    auto held = std::make_unique<coordSys>();
    coordSys* const heldSystem = held.get();
    for (std::unique_ptr<coordSys>* holder : {&empty, &held}) {
        std::unique_ptr<coordSys>& cs = *holder;
        EXPECT_FALSE(e.fillLocalCoordSys(db, cs, -999));
        EXPECT_FALSE(e.fillIjkCoordSys(db, cs));
        EXPECT_FALSE(e.fillMaterialCoordSys(db, point, cs, 1));
        EXPECT_FALSE(e.fillLaminateCoordSys(db, point, cs, 1));
        EXPECT_FALSE(e.fillPlyCoordSys(db, point, 2, cs, 1));
        EXPECT_FALSE(e.fillProjectedCoordSys(db, 1, ref, point, cs));
    }
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(held.get(), heldSystem);
}

TEST(Element, BaseWriteIsOneLine) {
    EXPECT_EQ(testing_support::written(bareElement(12, {})), "Element with id 12 and no type \n");
    EXPECT_EQ(testing_support::written(bareElement()), "Element with id -1 and no type \n");
}

TEST(Element, BaseLayeredCsIdFailsForEveryRequest) {
    const bareElement e(4, {});
    for (const auto& args : std::vector<std::pair<int, int>>{{-4, 1}, {-4, 0}, {-3, 2}, {-6, -1}}) {
        CoutCapture out;
        err caught = expectErr([&] { e.possiblyLayeredCsId(args.first, args.second); });
        EXPECT_EQ(caught.getFunctionText(), "element::possiblyLayeredCsId");
        EXPECT_EQ(caught.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(allForCS, "element::possiblyLayeredCsId", "unknown software") +
                      tracedLines(allForCS, "element::possiblyLayeredCsId"));
    }
}

TEST(Element, CentreIsTheMeanOfAllNodes) {
    coreDb db;
    db.addNode(1, 0, 0, 0);
    db.addNode(2, 3, 0, 0);
    db.addNode(3, 0, 3, 0);
    // Mid-side nodes of the six-node triangle.
    db.addNode(4, 1.5f, 0, 0);
    db.addNode(5, 1.5f, 1.5f, 0);
    db.addNode(6, 0, 1.5f, 3);
    coordSys basic;
    basic.setToZero();

    vector3 centre = vec(9, 9, 9);
    bareElement(1, {1, 2, 3}).fillCenterCoords(db, basic, centre);
    EXPECT_EQ(comps(centre), (std::vector<float>{1, 1, 0}));

    bareElement(2, {1, 2, 3, 4, 5, 6}).fillCenterCoords(db, basic, centre);
    EXPECT_FLOAT_EQ(centre(0), 1.0f);
    EXPECT_FLOAT_EQ(centre(1), 1.0f);
    EXPECT_FLOAT_EQ(centre(2), 0.5f);

    // Mid-side nodes left out (id 0) are no points of the element.
    bareElement(3, {1, 2, 3, 0, 0, 0}).fillCenterCoords(db, basic, centre);
    EXPECT_EQ(comps(centre), (std::vector<float>{1, 1, 0}));
    bareElement(3, {1, 2, 3, 0, 0, 6}).fillCenterCoords(db, basic, centre);
    EXPECT_FLOAT_EQ(centre(0), 0.75f);
    EXPECT_FLOAT_EQ(centre(1), 1.125f);
    EXPECT_FLOAT_EQ(centre(2), 0.75f);

    // Expressed in the given system: a rectangular system shifted by
    // (1, 1, 0) from the basic one.
    coordSys shifted;
    shifted.setToZero();
    shifted.setId(5);
    shifted.setPoint(0, vec(1, 1, 0));
    shifted.setPoint(1, vec(1, 1, 1));
    shifted.setPoint(2, vec(2, 1, 0));
    shifted.setWrt0defined(false);
    shifted.buildWrt0(db, false);
    bareElement(1, {1, 2, 3}).fillCenterCoords(db, shifted, centre);
    EXPECT_NEAR(centre(0), 0.0f, 1e-6f);
    EXPECT_NEAR(centre(1), 0.0f, 1e-6f);
    EXPECT_NEAR(centre(2), 0.0f, 1e-6f);
}

TEST(Element, CentreOfAnElementWithAMissingNodeFails) {
    coreDb db;
    db.addNode(1, 0, 0, 0);
    coordSys basic;
    basic.setToZero();
    vector3 centre = vec(7, 8, 9);
    CoutCapture out;
    err caught = expectErr([&] { bareElement(1, {1, 2}).fillCenterCoords(db, basic, centre); });
    EXPECT_EQ(caught.getFunctionText(), "element::fillCenterCoords");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(allForCS, "element::fillCenterCoords", "Element node cannot be found.") +
                  tracedLines(allForCS, "element::fillCenterCoords"));
    EXPECT_EQ(comps(centre), (std::vector<float>{7, 8, 9}));
}

// An element without a grid point (a spring between scalar points, or on
// none) has no centre: it says so, and the centre is left as it was.
TEST(Element, CentreOfAnElementWithoutGridPointIsNone) {
    struct withScalarPoints : coreDb {
        bool isScalarPoint(int id) const override { return id == 101 || id == 102; }
    } db;
    coordSys basic;
    basic.setToZero();
    vector3 centre = vec(7, 8, 9);
    EXPECT_FALSE(bareElement(1, {}).fillCenterCoords(db, basic, centre));
    EXPECT_FALSE(bareElement(2, {0, 101, 102}).fillCenterCoords(db, basic, centre));
    EXPECT_EQ(comps(centre), (std::vector<float>{7, 8, 9}));
    // Its grid points alone make the centre of an element on a scalar point.
    db.addNode(3, 2, 4, 6);
    EXPECT_TRUE(bareElement(3, {3, 101}).fillCenterCoords(db, basic, centre));
    EXPECT_EQ(comps(centre), (std::vector<float>{2, 4, 6}));
}

// What every reader's node lists hold: a grid point, a point without a
// position (ids 0 and below, scalar points) or an id the model lacks.
TEST(Element, KindsOfPointOfANodeList) {
    using dravik::common::pointKind;
    struct withScalarPoints : coreDb {
        bool isScalarPoint(int id) const override { return id == 101 || id == 3; }
    } db;
    db.addNode(3, 2, 4, 6);
    const std::vector<std::pair<int, pointKind>> cases = {
        {3, pointKind::gridPoint},          // a grid point, whatever else holds the id
        {101, pointKind::withoutPosition},  // a scalar point
        {0, pointKind::withoutPosition},    // a node left out
        {-5, pointKind::withoutPosition},   // a grounded end
        {55, pointKind::absent},
    };
    for (const auto& c : cases) EXPECT_EQ(dravik::common::kindOfPoint(db, c.first), c.second) << c.first;
}

TEST(Element, Orthonormalize) {
    struct triple {
        vector3 v1, v2, v3;
    };
    struct orthoCase {
        triple in;
        std::vector<std::vector<float>> out;
    };
    const std::vector<orthoCase> cases = {
        {{vec(2, 0, 0), vec(7, -3, 1), vec(0, 0, 5)}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{vec(0, 0, 1), vec(5, 5, 5), vec(0, 0, 2)}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {{vec(1, 0, 0), vec(0, 0, 0), vec(3, 0, 0)}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
        // A null first vector becomes the first axis.
        {{vec(0, 0, 0), vec(0, 0, 0), vec(0, 4, 0)}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        // The third loses its part along the first.
        {{vec(0, 3, 0), vec(0, 0, 0), vec(0, 1, 1)}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    };
    for (const auto& c : cases) {
        triple t = c.in;
        element::orthonormalize(t.v1, t.v2, t.v3);
        const std::vector<std::vector<float>> got{comps(t.v1), comps(t.v2), comps(t.v3)};
        EXPECT_EQ(got, c.out);
    }

    // A general triple comes out orthonormal and right-handed.
    vector3 a = vec(1, 2, 3), b, c = vec(-2, 0.5f, 1);
    element::orthonormalize(a, b, c);
    vector3 cross;
    cross.mult(a, b);
    EXPECT_NEAR(a.norm(), 1.0f, 1e-6f);
    EXPECT_NEAR(b.norm(), 1.0f, 1e-6f);
    EXPECT_NEAR(static_cast<float>(a * b), 0.0f, 1e-6f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cross(k), c(k), 1e-6f);
}
