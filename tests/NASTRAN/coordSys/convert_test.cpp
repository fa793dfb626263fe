// Conversion of coordinates between a Nastran system and the basic system,
// and the local base vectors at a point.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"

namespace {

// Takes a point in the system's own coordinates, angles in degrees, and returns its basic position
// by value, so that calls can be nested in the expectations.
vector3 toBasic(const dravik::common::coordSys& cs, const vector3& local) {
    vector3 out;
    cs.changeCoordsA20(local, out);
    return out;
}

// The inverse of toBasic: a basic position in, the system's own coordinates out.
vector3 toLocal(const dravik::common::coordSys& cs, const vector3& basic) {
    vector3 out;
    cs.changeCoords02B(basic, out);
    return out;
}

// The three local base vectors at a point, given by their basic components.
struct base {
    vector3 L1, L2, L3;
};

// The point is given in local coordinates, not basic ones: for a cylindrical system its second
// component is the angle that turns L1 and L2.
base localBase(const dravik::common::coordSys& cs, const vector3& at) {
    base b;
    cs.fillLocVectsWrt0(at, b.L1, b.L2, b.L3);
    return b;
}

} // namespace

TEST(NastranCoordSysConvert, Rectangular) {
    for (int type : {2, 18, 21}) {
        // The arguments after the type are the origin and the three axes in basic components, so
        // local (1,0,0) lands at (1,2,3) + (1,0,0) = (2,2,3).
        const nastranCs cs =
            resolvedCs(type, vec(1, 2, 3), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
        expectVec(toBasic(cs, vec(1, 0, 0)), 2, 2, 3);
        expectVec(toLocal(cs, vec(2, 2, 3)), 1, 0, 0);
    }
    // Turned axes: x along basic y, y along -x.
    const nastranCs turned =
        resolvedCs(21, vec(10, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1));
    // Origin plus weighted axes: (10,0,0) + 1*(0,1,0) + 2*(-1,0,0) + 3*(0,0,1) = (8,1,3).
    expectVec(toBasic(turned, vec(1, 2, 3)), 8, 1, 3);
    expectVec(toLocal(turned, vec(8, 1, 3)), 1, 2, 3);
    // The vectors of a rectangular system are its axes, whatever the point.
    const base b = localBase(turned, vec(5, 6, 7));
    expectVec(b.L1, 0, 1, 0);
    expectVec(b.L2, -1, 0, 0);
    expectVec(b.L3, 0, 0, 1);
}

TEST(NastranCoordSysConvert, Cylindrical) {
    for (int type : {1, 17, 20}) {
        const nastranCs cs = alignedCs(type);
        // Local coordinates are radius, angle in degrees from the x axis, and height: (0,2,5) lies
        // 2 along y, hence 2, 90, 5.
        expectNear(toLocal(cs, vec(0, 2, 5)), 2, 90, 5);
        expectNear(toBasic(cs, vec(2, 90, 5)), 0, 2, 5);
        expectNear(toLocal(cs, vec(-3, 0, 1)), 3, 180, 1);
        // Angles below the x axis come back negative, -90 rather than 270.
        expectNear(toLocal(cs, vec(0, -3, 1)), 3, -90, 1);
        // On the axis the angle is undetermined; 0 is expected.
        expectVec(toLocal(cs, vec(0, 0, 7)), 0, 0, 7);
        // Only the angle turns the base. A radius of zero or below must neither break it nor flip
        // L1, so the vectors cannot be derived by normalizing the position.
        for (float r : {0.0f, 2.0f, -1.0f}) {
            const base b = localBase(cs, vec(r, 90, 4));
            expectNear(b.L1, 0, 1, 0);
            expectNear(b.L2, -1, 0, 0);
            expectVec(b.L3, 0, 0, 1);
        }
    }
    // The radius is measured from the axis through the origin.
    const nastranCs shifted =
        resolvedCs(20, vec(0, 0, 10), vec(0, 1, 0), vec(0, 0, 1), vec(1, 0, 0));
    // Relative to the origin the point is (4,3,0). Along the axes that is x = 3, y = 0, z = 4,
    // hence radius 3, angle 0, height 4.
    expectNear(toLocal(shifted, vec(4, 3, 10)), 3, 0, 4);
    // Angle 90 puts the radius on local y, which is basic z: (0,0,10) + 3*(0,0,1) + 4*(1,0,0) =
    // (4,0,13).
    expectNear(toBasic(shifted, vec(3, 90, 4)), 4, 0, 13);
}

TEST(NastranCoordSysConvert, Spherical) {
    for (int type : {3, 19, 22}) {
        const nastranCs cs = alignedCs(type);
        // Local coordinates are radius, polar angle from the z axis, then azimuth from the x axis,
        // both in degrees.
        expectNear(toLocal(cs, vec(0, 0, 2)), 2, 0, 0);
        expectNear(toLocal(cs, vec(1, 0, 0)), 1, 90, 0);
        expectNear(toLocal(cs, vec(0, -1, 0)), 1, 90, -90);
        expectNear(toLocal(cs, vec(0, 0, -3)), 3, 180, 0);
        expectNear(toBasic(cs, vec(1, 90, 90)), 0, 1, 0);
        // The origin gets a polar angle of 0 and maps back to itself.
        const vector3 origin = toLocal(cs, vec(0, 0, 0));
        expectVec(origin, 0, 0, 0);
        expectVec(toBasic(cs, origin), 0, 0, 0);

        // L1 points outward, L2 towards growing polar angle and L3 towards growing azimuth. At
        // polar angle 90 on the x axis, L2 therefore points down, along -z.
        base b = localBase(cs, vec(1, 90, 0));
        expectNear(b.L1, 1, 0, 0);
        expectNear(b.L2, 0, 0, -1);
        expectNear(b.L3, 0, 1, 0);
        b = localBase(cs, vec(1, 90, 90));
        expectNear(b.L1, 0, 1, 0);
        expectNear(b.L2, 0, 0, -1);
        expectNear(b.L3, -1, 0, 0);

        // An oblique point: an orthonormal right-handed base whose radial
        // vector points at the point.
        b = localBase(cs, vec(2, 45, 30));
        vector3 cross;
        cross.mult(b.L1, b.L2);
        // L1 x L2 = L3 gives the handedness; the unit lengths and the zero product below complete
        // the orthonormal check.
        expectNear(cross, b.L3(0), b.L3(1), b.L3(2));
        for (const vector3* v : {&b.L1, &b.L2, &b.L3}) EXPECT_NEAR(v->norm(), 1.0f, 1e-6f);
        EXPECT_NEAR(dravik::algebra::scalMult(b.L1, b.L2), 0.0f, 1e-6f);
        const vector3 p = toBasic(cs, vec(2, 45, 30));
        // The system sits at the basic origin, so a point at radius 2 is twice its radial vector.
        expectNear(p, 2 * b.L1(0), 2 * b.L1(1), 2 * b.L1(2));
    }
}

TEST(NastranCoordSysConvert, RoundTripsThroughBasic) {
    // The cosine and sine of 45 degrees: the axes (s,s,0) and (-s,s,0) are unit vectors turned by
    // 45 degrees about z.
    const float s = std::sqrt(0.5f);
    for (int type : {17, 18, 19, 20, 21, 22}) {
        const nastranCs cs =
            resolvedCs(type, vec(1, -2, 3), vec(s, s, 0), vec(-s, s, 0), vec(0, 0, 1));
        // One triple serves the three families: 30 and 60 are lengths for the rectangular types,
        // while for the others those used as angles lie in the range that the way back returns, so
        // the same numbers must reappear.
        const vector3 p = vec(2.5f, 30, 60);
        const vector3 back = toLocal(cs, toBasic(cs, p));
        expectNear(back, p(0), p(1), p(2), 1e-4f);
        // The output may be the input itself.
        vector3 q = p;
        // Each conversion has to read all of its input before it stores a component, or the later
        // components would be computed from overwritten values.
        cs.changeCoordsA20(q, q);
        cs.changeCoords02B(q, q);
        expectNear(q, p(0), p(1), p(2), 1e-4f);
    }
}

TEST(NastranCoordSysConvert, UnresolvedOrUnknownSystemsFail) {
    // The system is defined by points but never resolved to basic; 12 is the identifier that the
    // conversions print before their error.
    nastranCs unresolved = cord2(21, 12, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    // A recognizable value that shows whether a failing call wrote to its output.
    const vector3 marker = vec(7, 8, 9);
    for (const std::string function : {"coordSys::changeCoordsA20", "coordSys::changeCoords02B"}) {
        vector3 out = marker;
        CoutCapture cap;
        const dravik::err e = expectErr([&] {
            if (function == "coordSys::changeCoordsA20")
                unresolved.changeCoordsA20(vec(1, 1, 1), out);
            else
                unresolved.changeCoords02B(vec(1, 1, 1), out);
        });
        EXPECT_EQ(e.getFunctionText(), function);
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  Lines{"This Cid = 12"} + raised(function, "no definition wrt 0 exists!") +
                      traced(function));
        expectVec(out, 7, 8, 9);
    }
    {
        vector3 a = marker, b = marker, c = marker;
        CoutCapture cap;
        expectErr([&] { unresolved.fillLocVectsWrt0(vec(1, 1, 1), a, b, c); });
        // Unlike the two conversions, this failure prints no identifier line and has its own
        // wording.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised("coordSys::fillLocVectsWrt0",
                         "No definition of the coordinate system wrt 0.") +
                      traced("coordSys::fillLocVectsWrt0"));
        for (const vector3* v : {&a, &b, &c}) expectVec(*v, 7, 8, 9);
    }

    // Resolved but of no known family.
    nastranCs unknown = alignedCs(21);
    // The kind is changed after the system is resolved, so the calls get past the check for a
    // basic definition and fail on the type itself.
    csProbe::setKind(unknown, -1);
    {
        vector3 out = marker;
        CoutCapture cap;
        expectErr([&] { unknown.changeCoordsA20(vec(1, 1, 1), out); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised("coordSys::changeCoordsA20", "unknown coordinate system type") +
                      traced("coordSys::changeCoordsA20"));
        expectVec(out, 7, 8, 9);
    }
    {
        vector3 out = marker;
        CoutCapture cap;
        expectErr([&] { unknown.changeCoords02B(vec(1, 1, 1), out); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised("coordSys::changeCoords02B", "unknown coordinate system type") +
                      traced("coordSys::changeCoords02B"));
        // In this direction the output is already zeroed when the type is refused, whereas
        // changeCoordsA20 leaves it alone. A caller cannot count on its old value after this
        // failure.
        expectVec(out, 0, 0, 0);
    }
    {
        vector3 a = marker, b = marker, c = marker;
        CoutCapture cap;
        expectErr([&] { unknown.fillLocVectsWrt0(vec(1, 1, 1), a, b, c); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised("coordSys::fillLocVectsWrt0", "unknown coordSys type.") +
                      traced("coordSys::fillLocVectsWrt0"));
        for (const vector3* v : {&a, &b, &c}) expectVec(*v, 7, 8, 9);
    }
}
