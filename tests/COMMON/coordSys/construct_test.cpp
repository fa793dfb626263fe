// Systems built from an origin and two axis directions, and rotations.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/coordSys/coordSys_support.hpp"
#include "COMMON/coordSys/refusedRotations_support.hpp"

using testing_support::refusedRotation;
using testing_support::refusedRotations;
using testing_support::snapshot;

namespace {

const vector3 X = vec(1, 0, 0), Y = vec(0, 1, 0), Z = vec(0, 0, 1);
// Rotation angles are in radians, unlike the angles in point coordinates, which are in degrees.
const float halfPi = 3.14159274f / 2.0f;

// The default tolerance leaves room for the sine and cosine in rotations. Callers pass 0 where the
// axes must come out exactly.
void expectAxes(const coordSys& cs, const vector3& V1, const vector3& V2, const vector3& V3,
                float tol = 1e-6f) {
    const auto d = definitionOf(cs);
    expectNear(d.V1, V1(0), V1(1), V1(2), tol);
    expectNear(d.V2, V2(0), V2(1), V2(2), tol);
    expectNear(d.V3, V3(0), V3(1), V3(2), tol);
}

// A resolved system with an id, a shifted origin and V1 along y, so that a call which resets or
// overwrites part of it shows up in a snapshot.
coordSys someSystem() {
    coordSys cs = resolved(3, vec(4, 5, 6), Y, Z);
    cs.setId(7);
    return cs;
}

// Counts the calls that reach its own rotation about an axis.
class countingCs : public coordSys {
public:
    void rotateAroundLocOi(const dravik::common::dataBase& db, int i, float angle) override {
        // The call is recorded before the base class runs, so a rotation that is then refused is
        // counted as well.
        calls.emplace_back(i, angle);
        coordSys::rotateAroundLocOi(db, i, angle);
    }
    std::vector<std::pair<int, float>> calls;
};

} // namespace

TEST(CoordSysConstruct, EveryIndexPairGivesItsFrame) {
    struct Case {
        // Vi gives the direction of axis i exactly and Vj the side on which axis j lies; i and j
        // run from 1 to 3 and must differ.
        int i, j;
        // With i = 1, Vi = x and Vj = (0.5, 1, 0), x cross Vj points along z, so V3 = z and V2 = z
        // cross x = y; the 0.5 along x has no effect. Turning Vj to -y flips V2 and V3 together,
        // which keeps the frame right-handed. Lengths do not count either: (0, 0, 3) gives z.
        vector3 Vi, Vj;
        vector3 V1, V2, V3;
    };
    // Vj need not be orthogonal to Vi: only its side counts.
    const Case cases[] = {
        {1, 2, X, vec(0.5f, 1, 0), X, Y, Z},       {2, 3, Y, vec(0, 0.5f, 1), X, Y, Z},
        {3, 1, Z, vec(1, 0, 0.5f), X, Y, Z},       {2, 1, Y, vec(1, 0.5f, 0), X, Y, Z},
        {3, 2, Z, vec(0, 1, 0.5f), X, Y, Z},       {1, 3, X, vec(0.5f, 0, 1), X, Y, Z},
        {1, 2, X, vec(0, -1, 0), X, vec(0, -1, 0), vec(0, 0, -1)},
        {3, 1, vec(0, 0, 3), vec(0, 2, 0), Y, vec(-1, 0, 0), Z},
    };
    testDb db;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << c.j);
        coordSys cs;
        // The arguments after the database are the reference id, the origin in that reference,
        // then each axis number with its direction.
        cs.initWithOViVj("CORDS", db, 0, vec(0, 0, 0), c.i, c.Vi, c.j, c.Vj);
        EXPECT_EQ(cs.getType(), 3);
        EXPECT_EQ(cs.getRid(), 0);
        expectAxes(cs, c.V1, c.V2, c.V3, 0);
    }

    // Near the basic origin the points are one unit away.
    coordSys cs;
    // The points are normally as far from the origin as the origin is from the basic one. Here
    // that distance is 0 and would make all three coincide, so one unit is used.
    cs.initWithOViVj("CORDR", db, 0, vec(0, 0, 0), 1, X, 2, Y);
    expectVec(cs.getPoint(0), 0, 0, 0);
    expectVec(cs.getPoint(1), 0, 0, 1);
    expectVec(cs.getPoint(2), 1, 0, 0);
    EXPECT_EQ(cs.getNbrWords(), 13);
    EXPECT_TRUE(cs.getWrt0defined());
}

TEST(CoordSysConstruct, PointsAtTheDistanceOfTheOrigin) {
    testDb db;
    coordSys cs = someSystem();
    // The origin is 10 away from the basic one, so B = O + 10 z = (10, 0, 10) and C = O + 10 x =
    // (20, 0, 0). The lengths of the given directions do not enter.
    cs.initWithOViVj("CORDC", db, 0, vec(10, 0, 0), 1, vec(2, 0, 0), 2, vec(1, 1, 0));
    // This call resets the id, 7 before, to 0; initWith3Points() keeps it.
    EXPECT_EQ(cs.getId(), 0);
    EXPECT_EQ(cs.getType(), 1);
    expectVec(cs.getPoint(1), 10, 0, 10);
    expectVec(cs.getPoint(2), 20, 0, 0);
    expectVec(definitionOf(cs).O, 10, 0, 0);
    expectAxes(cs, X, Y, Z, 0);
}

TEST(CoordSysConstruct, InAReferenceSystem) {
    testDb db;
    // The reference returned by add() gives access to the stored system, whose points are changed
    // further down.
    coordSys& ref = db.add(defined(2, 5, 0, vec(100, 0, 0), vec(100, 0, 1), vec(101, 0, 0)));
    coordSys cs;
    cs.initWithOViVj("CORDR", db, 5, vec(0, 0, 0), 1, X, 2, Y);
    // The reference system was unresolved before the call, which therefore has to resolve it in
    // the database on the way.
    EXPECT_TRUE(ref.getWrt0defined());
    EXPECT_EQ(cs.getRid(), 5);
    expectVec(cs.getPoint(0), 0, 0, 0);
    // The distance is measured in the basic system: the origin is (0, 0, 0) in system 5 but 100
    // away from the basic origin, so the points are set 100 off, in components of system 5.
    expectVec(cs.getPoint(1), 0, 0, 100);
    expectVec(cs.getPoint(2), 100, 0, 0);
    expectVec(definitionOf(cs).O, 100, 0, 0);
    expectAxes(cs, X, Y, Z, 0);

    // The directions are taken along the local axes at the origin: in a
    // cylindrical reference at angle 90, the radial direction is basic y.
    db.add(defined(1, 6, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)));
    cs.initWithOViVj("CORDR", db, 6, vec(2, 90, 0), 1, X, 2, Y);
    // The given origin (2, 90, 0) means radius 2 at 90 degrees, which is (0, 2, 0) in basic
    // components.
    expectNear(definitionOf(cs).O, 0, 2, 0);
    expectAxes(cs, Y, vec(-1, 0, 0), Z);

    // The reference is rebuilt from its current points.
    ref.setPoint(0, vec(50, 0, 0));
    ref.setPoint(1, vec(50, 0, 1));
    ref.setPoint(2, vec(51, 0, 0));
    // System 5 was resolved at x = 100 and its points now say 50. The new origin is 50 + 1 = 51;
    // using the old resolution would give 101.
    cs.initWithOViVj("CORDR", db, 5, vec(1, 0, 0), 1, X, 2, Y);
    expectVec(definitionOf(cs).O, 51, 0, 0);
    expectVec(definitionOf(ref).O, 50, 0, 0);
}

TEST(CoordSysConstruct, ParallelDirections) {
    testDb db;
    coordSys cs;
    // Equal directions leave the plane of the two axes open. The result is still a right-handed
    // frame: V1 = y, V2 = z and V3 = y x z = x.
    cs.initWithOViVj("CORDR", db, 0, vec(0, 0, 0), 1, Y, 2, Y);
    expectAxes(cs, Y, Z, X, 0);
}

TEST(CoordSysConstruct, FailuresLeaveTheRecordAsItWas) {
    testDb db;
    db.add(defined(2, 5, 0, vec(100, 0, 0), vec(100, 0, 1), vec(101, 0, 0)));
    struct Case {
        std::string kind;
        int rid, i, j;
        vector3 Vi, Vj;
        std::string message;
    };
    // Kind names are case sensitive, and NONE is refused as a kind to build. The case with a wrong
    // name and i = j = 2 fixes the order of checks: equal indices are reported ahead of the name.
    const Case cases[] = {
        {"cordr", 0, 1, 2, X, Y, "invalid coordSys type name."},
        {"NONE", 0, 1, 2, X, Y, "invalid coordSys type name."},
        {"wrong", 0, 2, 2, X, Y, "i cannot be equal to j."},
        {"CORDR", 0, 0, 2, X, Y, "invalid value of i"},
        {"CORDR", 0, 1, 4, X, Y, "invalid value of j"},
    };
    for (const Case& c : cases) {
        coordSys cs = someSystem();
        // The snapshot is taken right before the call, and the comparison at the end demands that
        // a refused call has changed nothing in it.
        const snapshot before(cs);
        CoutCapture out;
        const err e = expectErr(
            [&] { cs.initWithOViVj(c.kind, db, c.rid, vec(1, 2, 3), c.i, c.Vi, c.j, c.Vj); });
        EXPECT_EQ(e.getFunctionText(), "coordSys::initWithOViVj");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised("coordSys::initWithOViVj", c.message) +
                      traced("coordSys::initWithOViVj"));
        EXPECT_TRUE(snapshot(cs) == before) << c.message;
    }

    // Failures met on the way: the reference lookup, and the final build of
    // points on one line.
    struct Later {
        int rid;
        vector3 Vi, Vj;
        std::string first;
    };
    // Id 12 is missing, so the lookup fails. In the other two both directions are x, and the error
    // comes from the final build, once with the basic system and once with a stored reference.
    const Later later[] = {
        {12, X, Y, "id of the searched coordinate system is 12."},
        {0, X, X, "Error in function coordSys::buildWrt0 (COMMON/coordSys/coordSys:N) :"},
        {5, X, X, "Error in function coordSys::buildWrt0 (COMMON/coordSys/coordSys:N) :"},
    };
    for (const Later& c : later) {
        for (bool wasResolved : {true, false}) {
            coordSys cs = someSystem();
            // Both states are tried: after a failure a resolved system must still count as
            // resolved and an unresolved one as unresolved.
            cs.setWrt0defined(wasResolved);
            const snapshot before(cs);
            CoutCapture out;
            const err e = expectErr([&] {
                cs.initWithOViVj("CORDR", db, c.rid, vec(1, 2, 3), 1, c.Vi, 2, c.Vj);
            });
            EXPECT_EQ(e.getFunctionText(), "coordSys::initWithOViVj");
            const Lines lines = withoutLineNumbers(out.lines());
            // The first line tells where the failure began and the last three are the trace of the
            // outer call; the listing between them is not compared.
            EXPECT_EQ(lines.front(), c.first);
            EXPECT_EQ(Lines(lines.end() - 3, lines.end()), traced("coordSys::initWithOViVj"));
            EXPECT_TRUE(snapshot(cs) == before) << c.rid;
        }
    }
}

// Three points: the id stays, the system is resolved in its reference; a
// definition that fails on the way (a reference the database lacks, three
// points on one line, a reference that cannot be resolved) leaves the
// record as it was, its former resolution with its former points.
TEST(CoordSysConstruct, ThreePoints) {
    testDb db;
    db.add(defined(2, 5, 0, vec(100, 0, 0), vec(100, 0, 1), vec(101, 0, 0)));
    // System 6 can be found but not resolved, because its own reference 12 is missing. This
    // differs from naming 12 directly.
    db.add(defined(2, 6, 12, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)));
    coordSys cs = someSystem();
    cs.initWith3Points("CORDR", db, 5, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    EXPECT_EQ(cs.getId(), 7);
    // The points are given in system 5, so A = (0, 0, 0) ends at its origin (100, 0, 0).
    EXPECT_EQ(cs.getRid(), 5);
    EXPECT_EQ(cs.getType(), 2);
    expectVec(definitionOf(cs).O, 100, 0, 0);
    expectAxes(cs, X, Y, Z, 0);

    // The definition is the sequence of the primitives: the failing one is
    // the last to trace, and the system is as it was.
    struct Case {
        std::string kind;
        int rid;
        vector3 B;
        const char* failsIn;
    };
    // With A = (0, 0, 0) and C = (1, 0, 0), B = (2, 0, 0) puts all three points on the x axis. The
    // name CORDX already fails when the type is set, before a build is tried.
    const Case cases[] = {
        {"CORDR", 12, vec(0, 0, 1), "coordSys::buildWrt0"},
        {"CORDR", 6, vec(0, 0, 1), "coordSys::buildWrt0"},
        {"CORDR", 0, vec(2, 0, 0), "coordSys::buildWrt0"},
        {"CORDX", 0, vec(0, 0, 1), "coordSys::setType(const std::string &typeName)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + " " + std::to_string(c.rid));
        coordSys failing = someSystem();
        const snapshot before(failing);
        CoutCapture out;
        const err e = expectErr(
            [&] { failing.initWith3Points(c.kind, db, c.rid, vec(0, 0, 0), c.B, vec(1, 0, 0)); });
        EXPECT_EQ(e.getFunctionText(), c.failsIn);
        // The outer method adds no trace of its own, so its name may not occur in the output.
        EXPECT_EQ(out.str().find("initWith3Points"), std::string::npos) << out.str();
        EXPECT_TRUE(snapshot(failing) == before);
    }
}

TEST(CoordSysRotate, AboutOwnAxes) {
    testDb db;
    struct Case {
        std::function<void(coordSys&)> rotate;
        vector3 V1, V2, V3;
    };
    // A quarter turn about z takes x to y and y to -x; about y it takes x to -z and z to x. Just
    // the direction of a given vector counts, down to a length of 1e-6, and turning about -y by a
    // negative angle equals turning about y by the positive one.
    const Case cases[] = {
        {[&](coordSys& cs) { cs.rotateAroundLocOz(db, halfPi); }, Y, vec(-1, 0, 0), Z},
        {[&](coordSys& cs) { cs.rotateAroundLocOi(db, 3, halfPi); }, Y, vec(-1, 0, 0), Z},
        {[&](coordSys& cs) { cs.rotateAroundOrigOv(db, vec(0, 0, 2), halfPi); }, Y,
         vec(-1, 0, 0), Z},
        {[&](coordSys& cs) { cs.rotateAroundOrigOv(db, vec(0, 0, 1e-6f), halfPi); }, Y,
         vec(-1, 0, 0), Z},
        {[&](coordSys& cs) { cs.rotateAroundLocOx(db, halfPi); }, X, Z, vec(0, -1, 0)},
        {[&](coordSys& cs) { cs.rotateAroundOrigOv(db, vec(3, 0, 0), halfPi); }, X, Z,
         vec(0, -1, 0)},
        {[&](coordSys& cs) { cs.rotateAroundLocOy(db, halfPi); }, vec(0, 0, -1), Y, X},
        {[&](coordSys& cs) { cs.rotateAroundOrigOv(db, vec(0, -1, 0), -halfPi); },
         vec(0, 0, -1), Y, X},
    };
    for (const Case& c : cases) {
        coordSys cs;
        // The system starts as the resolved basic one of type 2, so the expected axes are simply
        // the turned x, y and z.
        cs.setToZero();
        cs.setId(4);
        c.rotate(cs);
        EXPECT_EQ(cs.getId(), 4);
        EXPECT_EQ(cs.getType(), 2);
        EXPECT_TRUE(cs.getWrt0defined());
        expectVec(definitionOf(cs).O, 0, 0, 0);
        expectAxes(cs, c.V1, c.V2, c.V3);
        // Near the basic origin the points are 0.01 away.
        const vector3 B = cs.getPoint(1);
        const vector3 C = cs.getPoint(2);
        // B is the origin plus 0.01 V3 and C the origin plus 0.01 V1, a shorter distance than the
        // one unit initWithOViVj() uses at the same place.
        expectNear(B, 0.01f * c.V3(0), 0.01f * c.V3(1), 0.01f * c.V3(2), 1e-8f);
        expectNear(C, 0.01f * c.V1(0), 0.01f * c.V1(1), 0.01f * c.V1(2), 1e-8f);
    }
}

TEST(CoordSysRotate, ASystemDefinedElsewhereIsRedefinedInTheBasicSystem) {
    testDb db;
    // C lies in the y direction from A, so this system has V1 = y and V2 = -x, and the system
    // given in it takes over the same axes.
    db.add(defined(2, 5, 0, vec(100, 0, 0), vec(100, 0, 1), vec(100, 1, 0)));
    coordSys cs = defined(1, 8, 5, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    cs.buildWrt0(db, false);
    const auto before = definitionOf(cs);
    // Even a turn by 0 rewrites the definition in the basic system: the reference becomes 0, while
    // id, type, origin and axes stay exactly the same.
    cs.rotateAroundLocOi(db, 2, 0.0f);
    EXPECT_EQ(cs.getRid(), 0);
    EXPECT_EQ(cs.getId(), 8);
    EXPECT_EQ(cs.getType(), 1);
    const auto after = definitionOf(cs);
    EXPECT_EQ(comps(after.O), comps(before.O));
    EXPECT_EQ(comps(after.V1), comps(before.V1));
    EXPECT_EQ(comps(after.V3), comps(before.V3));
    // Points 100 away from an origin at distance 100.
    const vector3 A = cs.getPoint(0);
    expectVec(A, 100, 0, 0);
    const vector3 B = cs.getPoint(1);
    // B = O + 100 V3 = (100, 0, 100); C below is O + 100 V1 = (100, 100, 0) because V1 is y.
    expectVec(B, 100, 0, 100);
    const vector3 C = cs.getPoint(2);
    expectVec(C, 100, 100, 0);

    // The rotation is about the system's own axis through its own origin.
    cs.rotateAroundOrigOv(db, vec(0, 0, 1), halfPi);
    // A turn about the basic z axis would have carried the origin to (0, 100, 0). It must stay,
    // while V1 goes from y to -x and V2 from -x to -y.
    expectVec(definitionOf(cs).O, 100, 0, 0);
    expectAxes(cs, vec(-1, 0, 0), vec(0, -1, 0), Z);
}

TEST(CoordSysRotate, NonFiniteRotationsAreRefusedAndChangeNothing) {
    testDb db;
    db.add(defined(2, 5, 0, vec(100, 0, 0), vec(100, 0, 1), vec(100, 1, 0)));
    for (int kind : {1, 2, 3}) {
        coordSys given = defined(kind, 8, 5, vec(1, 2, 3), vec(1, 2, 4), vec(2, 2, 3));
        given.buildWrt0(db, false);
        for (const refusedRotation& r : refusedRotations()) {
            SCOPED_TRACE(testing::Message() << kind << " " << r.name);
            // Each rotation gets a fresh copy of the resolved system, so one case cannot affect
            // the next.
            coordSys cs = given;
            const snapshot before(cs);
            CoutCapture out;
            expectErr([&] { r.rotate(cs, db); });
            EXPECT_NE(out.str().find(r.message), std::string::npos) << out.str();
            EXPECT_TRUE(snapshot(cs) == before);
            // A rotation that succeeds sets the reference to 0. Finding 5 here shows that the
            // redefinition did not get halfway.
            EXPECT_EQ(cs.getRid(), 5);
        }
    }
    // Far from basic a turned definition no longer resolves: its points lie
    // beyond single precision.
    coordSys far = defined(2, 9, 0, vec(2e38f, 0, 0), vec(2e38f, 0, 1), vec(3e38f, 0, 0));
    // The start itself resolves: C - A is 1e38 along x, which a float can hold.
    far.buildWrt0(db, false);
    const snapshot before(far);
    CoutCapture out;
    // At the distance of the origin, 2e38, the turned C would have x = 2e38 + 2e38 cos(0.5), about
    // 3.76e38, above the float limit of about 3.4e38. The former definition must then be kept.
    expectErr([&] { far.rotateAroundLocOz(db, 0.5f); });
    EXPECT_TRUE(snapshot(far) == before);
}

TEST(CoordSysRotate, Refusals) {
    testDb db;
    struct Case {
        int type;
        std::function<void(coordSys&)> rotate;
        // Error and trace name the same method differently: the trace adds "(...)", and that
        // longer form is what the caught error reports.
        std::string raisedIn, message, tracedIn;
    };
    const std::string oi = "coordSys::rotateAroundLocOi";
    const std::string ov = "coordSys::rotateAroundOrigOv";
    // The valid axis numbers are 1 to 3, so 0 and 4 test both sides of the range; a zero vector
    // has no direction to turn about.
    const Case cases[] = {
        {2, [&](coordSys& cs) { cs.rotateAroundLocOi(db, 0, 1.0f); }, oi,
         "invalid value of i", oi + "(...)"},
        {2, [&](coordSys& cs) { cs.rotateAroundLocOi(db, 4, 1.0f); }, oi,
         "invalid value of i", oi + "(...)"},
        {-1, [&](coordSys& cs) { cs.rotateAroundLocOi(db, 1, 1.0f); }, oi, "invalid type.",
         oi + "(...)"},
        {2, [&](coordSys& cs) { cs.rotateAroundOrigOv(db, vec(0, 0, 0), 1.0f); }, ov,
         "invalid rotation vector", ov + "(...)"},
        {-1, [&](coordSys& cs) { cs.rotateAroundOrigOv(db, Z, 1.0f); }, ov, "invalid type.",
         ov + "(...)"},
    };
    for (const Case& c : cases) {
        coordSys cs = someSystem();
        // The type is changed before the snapshot, so the comparison afterwards covers the system
        // with its refused kind.
        cs.setType(c.type);
        const snapshot before(cs);
        CoutCapture out;
        const err e = expectErr([&] { c.rotate(cs); });
        EXPECT_EQ(e.getFunctionText(), c.tracedIn);
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised(c.raisedIn, c.message) + traced(c.tracedIn));
        EXPECT_TRUE(snapshot(cs) == before) << c.message;
    }

    // The axis rotations reach the rotation of the record's own class, and
    // the trace names each of them.
    countingCs counting;
    counting.setToZero();
    // Each named rotation passes its axis number, 1, 2 or 3, and the unchanged angle to the
    // virtual rotateAroundLocOi(), so an override sees them all. The angles are exact in binary
    // and can be compared for equality.
    counting.rotateAroundLocOx(db, 0.25f);
    counting.rotateAroundLocOy(db, 0.5f);
    counting.rotateAroundLocOz(db, 0.75f);
    EXPECT_EQ(counting.calls,
              (std::vector<std::pair<int, float>>{{1, 0.25f}, {2, 0.5f}, {3, 0.75f}}));
    counting.setType(-1);
    CoutCapture out;
    const err e = expectErr([&] { counting.rotateAroundLocOy(db, 0.5f); });
    // The failure passes two methods on its way out, the general rotation and then the one about
    // y. Both print a trace, and the error ends with the name of the outer one.
    EXPECT_EQ(e.getFunctionText(), "coordSys::rotateAroundLocOy(...)");
    EXPECT_EQ(withoutLineNumbers(out.lines()), raised(oi, "invalid type.") +
                                                   traced(oi + "(...)") +
                                                   traced("coordSys::rotateAroundLocOy(...)"));
}
