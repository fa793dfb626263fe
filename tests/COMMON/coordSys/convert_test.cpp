// Conversion of point coordinates and of vector and tensor components
// between systems.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/coordSys/coordSys_support.hpp"
#include "COMMON/coordSys/nearAxis_support.hpp"
#include "support/alloc_failure.hpp"

using testing_support::expectCoords;
using testing_support::expectNearAxisConversions;
using testing_support::nearAxisPoint;
using testing_support::nearAxisPoints;

namespace {

// Checks how points, vector components and tensor components move between a local system and the
// basic one, and from one local system to another. Expected numbers are worked out by hand or
// obtained by chaining the single-step conversions through the basic system. The systems come from
// resolved(), which takes the first axis before the third, or from defined(), which leaves them
// unresolved for the failure tests. Those tests fill the output beforehand, then compare the
// reported function, the printed lines and what is left in the output.
const vector3 X = vec(1, 0, 0), Y = vec(0, 1, 0), Z = vec(0, 0, 1);

// The second axis follows as Z x X = Y, so the local axes are the basic ones and results differ
// from the input only through the kind of system.
coordSys atOrigin(int type) { return resolved(type, vec(0, 0, 0), X, Z); }

// A system of another family: it converts as a rectangular system shifted
// by (100, 0, 0), whatever its own definition.
class shiftedCs : public coordSys {
public:
    void changeCoordsA20(const vector3& a, vector3& b) const override {
        b.fillComponents(a(0) + 100.0f, a(1), a(2));
    }
    void changeCoords02B(const vector3& b, vector3& a) const override {
        a.fillComponents(b(0) - 100.0f, b(1), b(2));
    }
    // The axes are the same at any point: a right-handed set turned by 90 degrees about z. They
    // differ from the axes setToZero() gives, so a result shows whether this override or the
    // stored definition was used.
    void fillLocVectsWrt0(const vector3&, vector3& e1, vector3& e2,
                          vector3& e3) const override {
        e1 = Y;
        e2 = vec(-1, 0, 0);
        e3 = Z;
    }
};

} // namespace

TEST(CoordSysCoords, ConversionsOfEachKind) {
    struct Case {
        coordSys cs;
        vector3 local, basic;
        // Applies to the way into the basic system only; 0 demands exact equality. The way back
        // has its own, wider tolerance because it yields angles in degrees.
        float tol;
    };
    // Local triples are (x, y, z) for kind 2, (r, theta, z) for kind 1 and (R, polar angle, phi)
    // for kind 3. In the second row V1 = y and V2 = -x, so (1, 1, 1) lands on (1 - 1, 2 + 1, 3 +
    // 1) = (0, 3, 4). In the last row V3 = -x, V1 = y and V2 = -z; polar angle 90 and phi 90 point
    // along V2, giving (1, 1, 1 - 1).
    const Case cases[] = {
        {resolved(2, vec(1, 2, 3), X, Z), vec(1, 1, 1), vec(2, 3, 4), 0},
        {resolved(2, vec(1, 2, 3), Y, Z), vec(1, 1, 1), vec(0, 3, 4), 0},
        {atOrigin(1), vec(2, 90, 5), vec(0, 2, 5), 1e-6f},
        {atOrigin(1), vec(1, 120, 0), vec(-0.5f, std::sqrt(0.75f), 0), 1e-6f},
        {atOrigin(1), vec(0, 0, 7), vec(0, 0, 7), 0},
        {atOrigin(3), vec(2, 0, 0), vec(0, 0, 2), 0},
        {atOrigin(3), vec(2, 135, 0), vec(std::sqrt(2.0f), 0, -std::sqrt(2.0f)), 1e-6f},
        {atOrigin(3), vec(std::sqrt(2.0f), 90, 45), vec(1, 1, 0), 1e-6f},
        {resolved(3, vec(1, 1, 1), Y, vec(-1, 0, 0)), vec(1, 90, 90), vec(1, 1, 0), 1e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cs.getType() << " " << c.local(0) << " "
                                        << c.local(1) << " " << c.local(2));
        vector3 out;
        c.cs.changeCoordsA20(c.local, out);
        expectNear(out, c.basic(0), c.basic(1), c.basic(2), c.tol);
        // The reverse starts from the tabulated basic point, not from the computed one, so errors
        // of the two directions cannot cancel. Near 135 degrees neighbouring floats are about
        // 1.5e-5 apart, so 2e-5 allows roughly one step.
        c.cs.changeCoords02B(c.basic, out);
        expectNear(out, c.local(0), c.local(1), c.local(2), 2e-5f);
        // With the same system on both sides the point must come back unchanged, angles included.
        // This holds because the table keeps undefined angles at 0, as for the point on the
        // cylinder axis.
        coordSys::changeCoordsA2B(c.cs, c.local, c.cs, out);
        expectNear(out, c.local(0), c.local(1), c.local(2), 2e-5f);
    }

    // The single-precision angle factor: cos(90 degrees) is not 0.
    vector3 out;
    atOrigin(1).changeCoordsA20(vec(2, 90, 5), out);
    // The remainder is tiny and the comparison is relative, within four float steps. A factor
    // taken in double precision would leave about 1e-16 here and fail.
    EXPECT_FLOAT_EQ(out(0), 2.0f * std::cos(3.14159274f / 180.0f * 90.0f));
    EXPECT_NE(out(0), 0.0f);
    atOrigin(3).changeCoords02B(vec(1, 1, 0), out);
    EXPECT_EQ(out(0), std::sqrt(2.0f));
    EXPECT_EQ(out(1), 90.0f);
    EXPECT_EQ(out(2), 45.0f);
    // On the negative side of the first axis the angle is +180.
    atOrigin(1).changeCoords02B(vec(-1, 0, 0), out);
    EXPECT_EQ(comps(out), (std::vector<float>{1, 180, 0}));
    atOrigin(3).changeCoords02B(vec(0, 0, -2), out);
    EXPECT_EQ(out(0), 2.0f);
    EXPECT_FLOAT_EQ(out(1), 180.0f);
    EXPECT_EQ(out(2), 0.0f);
}

TEST(CoordSysCoords, SphericalOriginAndPoles) {
    const coordSys sph = resolved(3, vec(1, 2, 3), X, Z);
    vector3 out;
    // No direction exists at the origin itself, so both angles must come out as plain zeros and
    // not as NaN.
    sph.changeCoords02B(vec(1, 2, 3), out);
    EXPECT_EQ(comps(out), (std::vector<float>{0, 0, 0}));
    for (float z : {1e-3f, 3.0f, 1e6f}) {
        // Only the third component differs from the origin, so the point is exactly on the axis.
        // The polar angle must be exactly 0 above and 180 below, from very small to very large
        // distances.
        sph.changeCoords02B(vec(1, 2, 3 + z), out);
        EXPECT_EQ(out(1), 0.0f) << z;
        sph.changeCoords02B(vec(1, 2, 3 - z), out);
        EXPECT_EQ(out(1), 180.0f) << z;
    }
    // A slanted axis: rounding can push the cosine past 1.
    const coordSys slanted = resolved(3, vec(0, 0, 0), vec(0, 0.6f, -0.8f), vec(0, 0.8f, 0.6f));
    for (float s : {0.1f, 1.0f, 7.0f, 1234.5f}) {
        // The point is s times the third axis, so the true angle is 0. The tolerance is wide
        // because an arccosine is steep there: a cosine of 1 - 6e-8, one float step below 1,
        // already means about 0.02 degrees.
        slanted.changeCoords02B(vec(0, 0.8f * s, 0.6f * s), out);
        EXPECT_FALSE(std::isnan(out(1))) << s;
        EXPECT_NEAR(out(1), 0.0f, 0.05f) << s;
    }
}

TEST(CoordSysCoords, PointsNearTheAxisOrAPoleKeepTheirDigits) {
    expectNearAxisConversions(atOrigin(1), atOrigin(3));
    // The same local points about an axis along basic -x through (5, 0, 0):
    // the coordinates come from the local components, whatever the basic ones.
    const coordSys turned = resolved(1, vec(5, 0, 0), Y, vec(-1, 0, 0));
    for (const nearAxisPoint& p : nearAxisPoints()) {
        vector3 out;
        // Here V1 = y, V2 = -z and V3 = -x, so local (x, y, z) lies at basic (5 - z, x, -y). The
        // third point, (0.001, 0, -22), becomes (27, 0.001, 0) and must still give r = 0.001.
        turned.changeCoords02B(vec(5 - p.basic[2], p.basic[0], -p.basic[1]), out);
        expectCoords(out, p.cylindrical);
    }
}

TEST(CoordSysCoords, FailuresLeaveTheOutputAlone) {
    coordSys unresolved = defined(1, 42, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    // Resolved as a valid kind first and changed afterwards, so the check for a definition passes
    // and the check of the kind is the one that fails.
    coordSys noKind = atOrigin(2);
    noKind.setType(-1);
    noKind.setId(43);
    const coordSys good = atOrigin(2);

    struct Case {
        std::function<void(vector3&)> op;
        Lines printed;
        std::string function;
        // Components expected in the output after the failure, which starts as (7, 8, 9). The
        // exception is changeCoords02B() with an unknown kind: the output is already zeroed when
        // the kind is rejected.
        std::vector<float> left;
    };
    const auto noDef = [](const std::string& f) {
        return Lines{"This Cid = 42"} + raised(f, "no definition wrt 0 exists!") + traced(f);
    };
    const auto badKind = [](const std::string& f) {
        return Lines{"type of coordinate system is -1"} +
               raised(f, "unknown coordinate system type") + traced(f);
    };
    // In the last two rows the error passes through two functions, so the inner trace is printed
    // before that of changeCoordsA2B(). The last row fails in the second half of the conversion
    // and still expects (7, 8, 9), so the intermediate basic point must not be kept in the output.
    const Case cases[] = {
        {[&](vector3& o) { unresolved.changeCoordsA20(vec(1, 2, 3), o); },
         noDef("coordSys::changeCoordsA20"), "coordSys::changeCoordsA20", {7, 8, 9}},
        {[&](vector3& o) { unresolved.changeCoords02B(vec(1, 2, 3), o); },
         noDef("coordSys::changeCoords02B"), "coordSys::changeCoords02B", {7, 8, 9}},
        {[&](vector3& o) { noKind.changeCoordsA20(vec(1, 2, 3), o); },
         badKind("coordSys::changeCoordsA20"), "coordSys::changeCoordsA20", {7, 8, 9}},
        {[&](vector3& o) { noKind.changeCoords02B(vec(1, 2, 3), o); },
         badKind("coordSys::changeCoords02B"), "coordSys::changeCoords02B", {0, 0, 0}},
        {[&](vector3& o) { coordSys::changeCoordsA2B(unresolved, vec(1, 2, 3), good, o); },
         noDef("coordSys::changeCoordsA20") + traced("coordSys::changeCoordsA2B"),
         "coordSys::changeCoordsA2B", {7, 8, 9}},
        {[&](vector3& o) { coordSys::changeCoordsA2B(good, vec(1, 2, 3), unresolved, o); },
         noDef("coordSys::changeCoords02B") + traced("coordSys::changeCoordsA2B"),
         "coordSys::changeCoordsA2B", {7, 8, 9}},
    };
    for (const Case& c : cases) {
        vector3 out = vec(7, 8, 9);
        CoutCapture cap;
        const err e = expectErr([&] { c.op(out); });
        // The error carries the name of the outermost function that traced it, while the function
        // that raised it appears in the printed lines.
        EXPECT_EQ(e.getFunctionText(), c.function);
        EXPECT_EQ(withoutLineNumbers(cap.lines()), c.printed);
        EXPECT_EQ(comps(out), c.left);
    }
}

TEST(CoordSysComps, VectorsAndTensorsBetweenBases) {
    const coordSys turned = resolved(2, vec(5, -3, 2), Y, Z);  // V1 = y, V2 = -x
    vector3 v;
    // A rectangular system has the same axes everywhere, so neither the position nor the origin
    // (5, -3, 2) may influence the components.
    for (const vector3& at : {vec(0, 0, 0), vec(9, 9, 9)}) {
        turned.changeComps02B(at, X, v);
        // Each component is a projection on a local axis: x . V1 = 0 and x . V2 = -1.
        expectVec(v, 0, -1, 0);
        turned.changeComps02B(at, Y, v);
        expectVec(v, 1, 0, 0);
        turned.changeCompsA20(at, vec(0, -1, 0), v);
        expectVec(v, 1, 0, 0);
    }
    matrix3 t;
    // The tensor has a single 1 in row x, column y. Since x is (0, -1, 0) and y is (1, 0, 0) in
    // the local axes, it becomes -1 in row 1, column 0. Swapping rows and columns would put it in
    // the wrong place.
    turned.changeComps02B(vec(1, 2, 3), mat({0, 1, 0, 0, 0, 0, 0, 0, 0}), t);
    expectNear(t, {0, 0, 0, -1, 0, 0, 0, 0, 0}, 0);

    const coordSys cyl = atOrigin(1);
    // At theta = 90 the radial direction is basic y and the tangential one is basic -x. A radial
    // unit vector thus becomes (0, 1, 0), and a purely radial tensor ends up in element (1, 1).
    cyl.changeCompsA20(vec(1, 90, 0), X, v);
    expectNear(v, 0, 1, 0, 1e-6f);
    cyl.changeCompsA20(vec(1, 90, 0), Y, v);
    expectNear(v, -1, 0, 0, 1e-6f);
    cyl.changeCompsA20(vec(1, 90, 0), mat({1, 0, 0, 0, 0, 0, 0, 0, 0}), t);
    expectNear(t, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1e-6f);
    // The position is now given in basic coordinates, whereas changeCompsA20() takes it in local
    // ones. Basic (0, 1, 0) is the same place as local (1, 90, 0), so these two calls undo the two
    // vector conversions above.
    cyl.changeComps02B(vec(0, 1, 0), X, v);
    expectNear(v, 0, -1, 0, 1e-6f);
    cyl.changeComps02B(vec(0, 1, 0), Y, v);
    expectNear(v, 1, 0, 0, 1e-6f);

    coordSys basic;
    // After setToZero() the system is already resolved with the basic axes, so it converts without
    // buildWrt0() and must return the components exactly.
    basic.setToZero();
    const vector3 w = vec(1.25f, -3.5f, 7.0f);
    const matrix3 T = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    basic.changeCompsA20(vec(3, 4, 5), w, v);
    EXPECT_EQ(comps(v), comps(w));
    basic.changeComps02B(vec(3, 4, 5), w, v);
    EXPECT_EQ(comps(v), comps(w));
    basic.changeCompsA20(vec(3, 4, 5), T, t);
    expectNear(t, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0);
}

TEST(CoordSysComps, SystemToSystemGoesThroughTheBasicBase) {
    const coordSys cyl = resolved(1, vec(1, 2, 3), vec(0.6f, 0.8f, 0), Z);
    const coordSys sph = resolved(3, vec(-2, 0, 1), Y, vec(1, 0, 0));
    coordSys basic;
    basic.setToZero();
    const vector3 at = vec(2.5f, 40, -1);
    const vector3 w = vec(1, -2, 0.5f);
    const matrix3 T = mat({1, 2, 0, -1, 3, 4, 0.5f, 0, 2});

    vector3 direct, w0, via, at0;
    cyl.changeCompsA20(at, w, w0);
    // The second step needs the position in basic coordinates, because the axes of the spherical
    // system depend on the point. Passing the cylindrical triple on would pick the axes of another
    // place.
    cyl.changeCoordsA20(at, at0);
    sph.changeComps02B(at0, w0, via);
    coordSys::changeCompsA2B(cyl, at, w, sph, direct);
    expectNear(direct, via(0), via(1), via(2), 1e-5f);

    matrix3 tDirect, t0, tVia;
    cyl.changeCompsA20(at, T, t0);
    sph.changeComps02B(at0, t0, tVia);
    coordSys::changeCompsA2B(cyl, at, T, sph, tDirect);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(tDirect(i, j), tVia(i, j), 1e-5f);

    // From the basic system, and back to the same system.
    coordSys::changeCompsA2B(basic, at0, w, sph, direct);
    sph.changeComps02B(at0, w, via);
    expectNear(direct, via(0), via(1), via(2), 1e-6f);
    // Source and target axes are the same at the same point, so the two rotations cancel and the
    // original components return, up to rounding.
    coordSys::changeCompsA2B(cyl, at, w, cyl, direct);
    expectNear(direct, w(0), w(1), w(2), 1e-5f);
    coordSys::changeCompsA2B(cyl, at, T, cyl, tDirect);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(tDirect(i, j), T(i, j), 1e-5f);

    // The result may be the components themselves.
    vector3 same = w;
    // Input and output are one object, so the components must all be read before the first is
    // written. The tolerance of 0 demands the same numbers as the call with separate objects.
    cyl.changeCompsA20(at, same, same);
    expectNear(same, w0(0), w0(1), w0(2), 0);
    matrix3 sameT = T;
    cyl.changeCompsA20(at, sameT, sameT);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(sameT(i, j), t0(i, j));
}

TEST(CoordSysComps, FailuresPassOnAndLeaveTheResult) {
    const coordSys good = atOrigin(1);
    const coordSys unresolved = defined(1, 42, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    struct Case {
        std::function<void(vector3&, matrix3&)> op;
        // The outermost function, which the error reports, and the coordinate conversion inside it
        // that raised the error. A component conversion needs the position first, so it fails
        // there.
        std::string function, inner;
    };
    const vector3 p = vec(1, 2, 3);
    // The tensor rows pass one matrix as input and output, so they also show that a failed call
    // has not begun to overwrite its argument.
    const Case cases[] = {
        {[&](vector3& v, matrix3&) { unresolved.changeCompsA20(p, X, v); },
         "coordSys::changeCompsA20", "coordSys::changeCoordsA20"},
        {[&](vector3&, matrix3& m) { unresolved.changeCompsA20(p, m, m); },
         "coordSys::changeCompsA20", "coordSys::changeCoordsA20"},
        {[&](vector3& v, matrix3&) { unresolved.changeComps02B(p, X, v); },
         "coordSys::changeComps02B", "coordSys::changeCoords02B"},
        {[&](vector3&, matrix3& m) { unresolved.changeComps02B(p, m, m); },
         "coordSys::changeComps02B", "coordSys::changeCoords02B"},
        {[&](vector3& v, matrix3&) { coordSys::changeCompsA2B(unresolved, p, X, unresolved, v); },
         "coordSys::changeCompsA2B", "coordSys::changeCoordsA20"},
        {[&](vector3&, matrix3& m) { coordSys::changeCompsA2B(good, p, m, unresolved, m); },
         "coordSys::changeCompsA2B", "coordSys::changeCoords02B"},
    };
    for (const Case& c : cases) {
        vector3 v = vec(7, 8, 9);
        matrix3 m = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
        CoutCapture out;
        const err e = expectErr([&] { c.op(v, m); });
        EXPECT_EQ(e.getFunctionText(), c.function);
        const Lines lines = withoutLineNumbers(out.lines());
        EXPECT_EQ(lines.front(), "This Cid = 42");
        // The printed lines start with the id, followed by two lines of the raised error, and end
        // with three lines of the outermost trace. Traces of functions in between are not
        // compared.
        EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 3),
                  raised(c.inner, "no definition wrt 0 exists!"));
        EXPECT_EQ(Lines(lines.end() - 3, lines.end()), traced(c.function));
        expectVec(v, 7, 8, 9);
        expectNear(m, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0);
    }
}

TEST(CoordSysComps, SystemsOfOtherFamiliesConvertWithTheirOwnOperations) {
    shiftedCs other;
    other.setToZero();
    const coordSys basic = atOrigin(2);
    vector3 out;
    // The stored definition of this system is the basic one and would return (1, 2, 3). Only a
    // call through the virtual functions gives 1 + 100 = 101, and 1 - 100 = -99 on the way back.
    coordSys::changeCoordsA2B(other, vec(1, 2, 3), basic, out);
    expectVec(out, 101, 2, 3);
    coordSys::changeCoordsA2B(basic, vec(1, 2, 3), other, out);
    expectVec(out, -99, 2, 3);
    // The overridden axes are e1 = y and e2 = -x, so basic x has the components (0, -1, 0). The
    // base class does the projection and takes just the axes from the override.
    coordSys::changeCompsA2B(basic, vec(1, 2, 3), X, other, out);
    expectVec(out, 0, -1, 0);
    other.changeComps02B(vec(1, 2, 3), Y, out);
    expectVec(out, 1, 0, 0);

    // As a reference system, its conversion places the points.
    testDb db;
    shiftedCs ref;
    ref.setToZero();
    ref.setId(3);
    // The database stores a copy of the argument's own class. A copy cut down to coordSys would
    // lose the overrides, and the origin below would stay at (0, 0, 0).
    db.add(ref);
    coordSys cs = defined(2, 4, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    cs.setRid(3);
    // The definition points are given in system 3 and pass through its changeCoordsA20(), so the
    // origin point (0, 0, 0) becomes (100, 0, 0). The reference must be in the database before
    // this call.
    cs.buildWrt0(db, false);
    expectVec(definitionOf(cs).O, 100, 0, 0);
}

TEST(CoordSysComps, ConversionsDoNotAllocate) {
    const coordSys cyl = resolved(1, vec(1, 2, 3), vec(0.6f, 0.8f, 0), Z);
    const coordSys sph = resolved(3, vec(-2, 0, 1), Y, vec(1, 0, 0));
    vector3 p, v;
    matrix3 t;
    const matrix3 T = mat({1, 2, 0, -1, 3, 4, 0.5f, 0, 2});
    // The first calls set up what the conversions keep for later ones.
    cyl.changeCompsA20(vec(1, 2, 3), X, v);
    cyl.changeComps02B(vec(1, 2, 3), T, t);
    // Read after the warm-up calls and before the loop, so that one-time set-up is not counted.
    // Nothing between the two readings may allocate, which is why the loop contains no checks.
    const long before = testing_support::allocationCount();
    for (int k = 0; k < 100; ++k) {
        // Radius and angle change on each pass, the angle from 0 to 297 degrees, so a result kept
        // from the previous point cannot serve for the next one.
        const vector3 at = vec(1.0f + k, 3.0f * k, 2);
        cyl.changeCoordsA20(at, p);
        sph.changeCoords02B(p, v);
        coordSys::changeCoordsA2B(cyl, at, sph, v);
        cyl.changeCompsA20(at, X, v);
        cyl.changeCompsA20(at, T, t);
        sph.changeComps02B(p, X, v);
        sph.changeComps02B(p, T, t);
        coordSys::changeCompsA2B(cyl, at, X, sph, v);
        coordSys::changeCompsA2B(cyl, at, T, sph, t);
    }
    EXPECT_EQ(testing_support::allocationCount(), before);
}
