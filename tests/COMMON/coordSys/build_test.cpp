// Resolution of a definition into origin and axes with respect to the basic
// system, local base vectors and the component matrices.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/coordSys/coordSys_support.hpp"

using testing_support::endsOfOutput;
using testing_support::expectOutputEnds;

namespace {

// The failure listing a build prints for a system before passing on.
Lines listing(const coordSys& cs) {
    // write() refuses an unknown kind with an error of its own, so this helper works just for
    // systems whose type it accepts; the test with type -1 spells out its expected lines instead.
    std::ostringstream os;
    cs.write(os);
    // These two lines stand ahead of the output of write() and use the id and type as they are
    // now, so call this with the system in the state it had when the build failed.
    Lines out{"CSID = " + std::to_string(cs.getId()), "CSTYPE = " + std::to_string(cs.getType())};
    std::istringstream in(os.str());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// One block per system: its listing, the rethrow error, then the trace. When a failure climbs a
// chain, the blocks follow each other from the innermost system outwards, so expected output is
// made by adding them in that order.
Lines failureListing(const coordSys& cs) {
    return listing(cs) + raised("coordSys::buildWrt0", "rethrow.") +
           traced("coordSys::buildWrt0");
}

} // namespace

// A is the origin, B lies on the third axis and C fixes the half plane of the first. C need not be
// square to the axis: with B = (0, 0, 2) and C = (1, 0, 1) the part of C along z drops out and V1
// is still (1, 0, 0).
TEST(CoordSysBuild, PointsGiveOriginAndUnitAxes) {
    struct Case {
        vector3 A, B, C;
        vector3 O, V1, V2, V3;
    };
    // In the last case C lies on y, so V1 = y and V2 = V3 x V1 = z x y = (-1, 0, 0), which keeps
    // the frame right-handed.
    const Case cases[] = {
        {vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0), vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0),
         vec(0, 0, 1)},
        {vec(1, 2, 3), vec(1, 2, 5), vec(4, 2, 3), vec(1, 2, 3), vec(1, 0, 0), vec(0, 1, 0),
         vec(0, 0, 1)},
        {vec(0, 0, 0), vec(0, 0, 2), vec(1, 0, 1), vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0),
         vec(0, 0, 1)},
        {vec(0, 0, 0), vec(0, 0, 1), vec(0, 1, 0), vec(0, 0, 0), vec(0, 1, 0), vec(-1, 0, 0),
         vec(0, 0, 1)},
    };
    testDb db;
    for (const Case& c : cases) {
        // The arguments of defined() are type, id, reference id and the three points; it leaves
        // the system unresolved, so the build without the flag has work to do.
        coordSys cs = defined(2, 3, 0, c.A, c.B, c.C);
        cs.buildWrt0(db, false);
        EXPECT_TRUE(cs.getWrt0defined());
        const auto d = definitionOf(cs);
        // The comparison has no tolerance: axis-aligned input like this must give exact zeros and
        // ones.
        EXPECT_EQ(comps(d.O), comps(c.O));
        EXPECT_EQ(comps(d.V1), comps(c.V1));
        EXPECT_EQ(comps(d.V2), comps(c.V2));
        EXPECT_EQ(comps(d.V3), comps(c.V3));
    }
}

// System 6 is given in 4, and 4 in 5, which is given in the basic system. System 6 itself is not
// in the database, but building it must also resolve the stored 4 and 5.
TEST(CoordSysBuild, ChainOfReferencesIsBuiltInTheDatabase) {
    testDb db;
    db.add(defined(2, 5, 0, vec(10, 0, 0), vec(10, 0, 1), vec(11, 0, 0)));
    db.add(defined(2, 4, 5, vec(0, 0, 0), vec(0, 0, 1), vec(0, 1, 0)));
    coordSys cs = defined(2, 6, 4, vec(1, 0, 0), vec(1, 0, 1), vec(1, 1, 0));
    cs.buildWrt0(db, false);
    // System 4 turns by 90 degrees about z at (10, 0, 0); 6 turns again.
    auto d = definitionOf(cs);
    // Point A = (1, 0, 0) in system 4 is one step along its V1 = (0, 1, 0) from (10, 0, 0), hence
    // (10, 1, 0). C - A = (0, 1, 0) follows the V2 of 4, so V1 of system 6 is (-1, 0, 0).
    expectVec(d.O, 10, 1, 0);
    expectVec(d.V1, -1, 0, 0);
    expectVec(d.V2, 0, -1, 0);
    expectVec(d.V3, 0, 0, 1);
    ASSERT_TRUE(db.at(5).getWrt0defined());
    ASSERT_TRUE(db.at(4).getWrt0defined());
    d = definitionOf(db.at(5));
    expectVec(d.O, 10, 0, 0);
    expectVec(d.V1, 1, 0, 0);
    d = definitionOf(db.at(4));
    expectVec(d.O, 10, 0, 0);
    expectVec(d.V1, 0, 1, 0);
    expectVec(d.V2, -1, 0, 0);

    // Without the flag a resolved system stays as it is, even when its
    // points or its reference moved; with it the chain is built again.
    db.at(5).setPoint(0, vec(20, 0, 0));
    // All three points move by the same 10 along x, so the axes of system 5 stay and just the
    // origins along the chain shift.
    db.at(5).setPoint(1, vec(20, 0, 1));
    db.at(5).setPoint(2, vec(21, 0, 0));
    cs.buildWrt0(db, false);
    expectVec(definitionOf(cs).O, 10, 1, 0);
    cs.buildWrt0(db, true);
    expectVec(definitionOf(cs).O, 20, 1, 0);
    // The rebuild must also renew the stored system between the two; a refresh of system 5 alone
    // would leave 4 at (10, 0, 0).
    expectVec(definitionOf(db.at(4)).O, 20, 0, 0);
}

TEST(CoordSysBuild, DegeneratePointsFailAndKeepTheFormerDefinition) {
    struct Case {
        vector3 A, B, C;
        std::string message;
    };
    // In the first case A equals B, so B - A is zero and gives no third axis. In the second C lies
    // on the line through A and B, so the cross product that should give V2 vanishes.
    const Case cases[] = {
        {vec(1, 1, 1), vec(1, 1, 1), vec(2, 1, 1), "invalid vector v3."},
        {vec(0, 0, 0), vec(0, 0, 1), vec(0, 0, 5), "invalid vector v2."},
    };
    testDb db;
    for (const Case& c : cases) {
        coordSys cs;
        // setToZero() leaves the system resolved with the basic origin and axes. That is the
        // former definition which must survive the failed build below.
        cs.setToZero();
        cs.setId(9);
        cs.setRid(0);
        cs.setPoint(0, c.A);
        cs.setPoint(1, c.B);
        cs.setPoint(2, c.C);
        CoutCapture out;
        // The rebuild flag is needed here: the system still counts as resolved after setPoint(),
        // and without the flag the new points would not be looked at.
        const err e = expectErr([&] { cs.buildWrt0(db, true); });
        EXPECT_EQ(e.getFunctionText(), "coordSys::buildWrt0");
        // The specific message is printed where it is raised; the error that reaches the caller
        // carries an empty text, so the reason can be checked in the output alone.
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised("coordSys::buildWrt0", c.message) + failureListing(cs));
        EXPECT_TRUE(cs.getWrt0defined());
        const auto d = definitionOf(cs);
        expectVec(d.O, 0, 0, 0);
        expectVec(d.V1, 1, 0, 0);
        expectVec(d.V2, 0, 1, 0);
        expectVec(d.V3, 0, 0, 1);

        // An unresolved system stays unresolved.
        cs.setWrt0defined(false);
        CoutCapture quiet;
        // With the resolved mark cleared, the build runs even without the flag and fails on the
        // same points.
        expectErr([&] { cs.buildWrt0(db, false); });
        EXPECT_FALSE(cs.getWrt0defined());
    }
}

TEST(CoordSysBuild, InvalidKindFailsEvenWhenResolved) {
    testDb db;
    coordSys cs;
    cs.setToZero();
    // The numeric setter accepts -1 and leaves the system resolved, so it is the build that has to
    // notice the kind.
    cs.setType(-1);
    CoutCapture out;
    // No rebuild is asked for and the system is resolved, yet the call fails: the kind is checked
    // before the resolved state can end the build early.
    const err e = expectErr([&] { cs.buildWrt0(db, false); });
    EXPECT_EQ(e.getFunctionText(), "coordSys::buildWrt0");
    // The listing refuses the kind as well; its failure is what passes on.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              Lines{"type of coordinate system is -1"} +
                  raised("coordSys::buildWrt0", "unknown coordinate system type") +
                  Lines({"CSID = 0", "CSTYPE = -1", "type of coordinate system is -1"}) +
                  raised("coordSys::write", "unknown coordinate system type") +
                  traced("coordSys::write") + traced("coordSys::buildWrt0"));
}

TEST(CoordSysBuild, MissingReferenceFailsThroughEverySystemOfTheChain) {
    testDb db;
    // Id 12 is not in the database. The reference returned by add() denotes the stored system, so
    // its listing and state can be read after the failure.
    const coordSys& stored = db.add(defined(3, 5, 12, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)));
    coordSys cs = defined(1, 6, 5, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    CoutCapture out;
    const err e = expectErr([&] { cs.buildWrt0(db, false); });
    EXPECT_EQ(e.getFunctionText(), "coordSys::buildWrt0");
    Lines lines = withoutLineNumbers(out.lines());
    // The access to lines[1] and the erase below need these lines to exist, so a shorter output
    // must end the test here.
    ASSERT_GE(lines.size(), 3u);
    // The lookup's own error names the test database's source.
    EXPECT_EQ(lines[1].rfind("Error in function dataBase::getCoordSys (", 0), 0u);
    // This line names another source file, so it is checked by its beginning and then removed;
    // what remains can be compared as a whole.
    lines.erase(lines.begin() + 1);
    const Lines lookup = {"id of the searched coordinate system is 12.",
                          "   coordSys not found !"};
    // System 5 met the failed lookup and reports first, then system 6, which asked for it. Neither
    // may end up marked as resolved.
    EXPECT_EQ(lines, lookup + failureListing(stored) + failureListing(cs));
    EXPECT_FALSE(cs.getWrt0defined());
    EXPECT_FALSE(stored.getWrt0defined());
}

TEST(CoordSysBuild, LoopsOfReferencesAreReported) {
    testDb db;
    // Two shapes of loop: 5 and 6 refer to each other, 7 refers to itself.
    db.add(defined(2, 5, 6, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)));
    db.add(defined(2, 6, 5, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)));
    db.add(defined(2, 7, 7, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)));
    for (int id : {5, 7}) {
        // Both flag values must find the loop, and all passes share one database, so a failed
        // build may not leave a state behind that hides the loop from the next one.
        for (bool rebuild : {false, true}) {
            CoutCapture out;
            const err e = expectErr([&] { db.at(id).buildWrt0(db, rebuild); });
            EXPECT_EQ(e.getFunctionText(), "coordSys::buildWrt0");
            const Lines lines = withoutLineNumbers(out.lines());
            ASSERT_GE(lines.size(), 2u);
            // Just the first error, two lines long, is compared; the listings of the systems in
            // the loop follow it.
            EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
                      raised("coordSys::buildWrt0", "circular chain of reference systems."));
            EXPECT_FALSE(db.at(id).getWrt0defined());
        }
    }
    // A copy taken out of the database meets the loop one step further.
    coordSys copy(db.at(7));
    CoutCapture out;
    // The copy is a different object from the stored system 7 it refers to. The build goes from
    // the copy to the stored 7, and there finds the reference to itself.
    expectErr([&] { copy.buildWrt0(db, false); });
    EXPECT_FALSE(copy.getWrt0defined());
}

TEST(CoordSysBuild, UnresolvedSystemsHaveNoDefinitionNorLocalBase) {
    const coordSys cs = defined(2, 1, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    vector3 a, b, c, d;
    // A recognisable value, to show at the end that the refused call has not written to its output
    // argument.
    d = vec(4, 4, 4);
    CoutCapture out;
    err e = expectErr([&] { cs.getDefinitionWrt0(a, b, c, d); });
    EXPECT_EQ(e.getFunctionText(), "coordSys::getDefinitionWrt0");
    e = expectErr([&] { cs.fillLocVectsWrt0(vec(1, 2, 3), a, b, c); });
    EXPECT_EQ(e.getFunctionText(), "coordSys::fillLocVectsWrt0");
    // One capture covers both calls, so the expected text is the two failures in call order, each
    // with its error and its trace.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("coordSys::getDefinitionWrt0",
                     "No definition of the coordinate system wrt 0.") +
                  traced("coordSys::getDefinitionWrt0") +
                  raised("coordSys::fillLocVectsWrt0",
                         "No definition of the coordinate system wrt 0.") +
                  traced("coordSys::fillLocVectsWrt0"));
    expectVec(d, 4, 4, 4);
}

TEST(CoordSysBuild, LocalBaseVectors) {
    // Axes V1 = y, V2 = -x, V3 = z.
    const vector3 O = vec(3, 4, 5);
    // V2 is not passed to resolved(); it follows as V3 x V1 = z x y = -x and is named here to
    // write the expected vectors.
    const vector3 V1 = vec(0, 1, 0), V2 = vec(-1, 0, 0), V3 = vec(0, 0, 1);
    struct Case {
        int type;
        vector3 at;
        vector3 e1, e2, e3;
    };
    // Angles are in degrees. Type 2 has the same base at each point. For type 1 at angle 90, e1 is
    // V2 and e2 is -V1 = (0, -1, 0). For type 3 the second coordinate is measured from V3: at (1,
    // 90, 0) e1 is V1 and e2 is -V3. At angle 0 from V3 the third coordinate still fixes e2 and
    // e3.
    const Case cases[] = {
        {2, vec(7, 90, 30), V1, V2, V3},
        {1, vec(2, 90, -8), V2, vec(0, -1, 0), V3},
        {1, vec(0, 0, 0), V1, V2, V3},
        {3, vec(1, 90, 0), V1, vec(0, 0, -1), V2},
        {3, vec(1, 0, 90), V3, V2, vec(0, -1, 0)},
        {3, vec(1, 0, 0), V3, V1, V2},
    };
    for (const Case& c : cases) {
        const coordSys cs = resolved(c.type, O, V1, V3);
        vector3 e1, e2, e3;
        cs.fillLocVectsWrt0(c.at, e1, e2, e3);
        SCOPED_TRACE(c.type);
        // Sine and cosine of 90 degrees are not exact in single precision, so the vectors are
        // compared with a tolerance.
        expectNear(e1, c.e1(0), c.e1(1), c.e1(2));
        expectNear(e2, c.e2(0), c.e2(1), c.e2(2));
        expectNear(e3, c.e3(0), c.e3(1), c.e3(2));
    }

    coordSys bad = resolved(2, O, V1, V3);
    // Changing the type keeps the system resolved, so the refusal below comes from the kind and
    // not from a lacking definition.
    bad.setType(0);
    vector3 e1, e2, e3;
    CoutCapture out;
    expectErr([&] { bad.fillLocVectsWrt0(O, e1, e2, e3); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              Lines{"type of coordinate system is 0"} +
                  raised("coordSys::fillLocVectsWrt0", "unknown coordinate system type") +
                  traced("coordSys::fillLocVectsWrt0"));
}

TEST(CoordSysBuild, ComponentMatrices) {
    const coordSys basic = resolved(2, vec(1, 1, 1), vec(1, 0, 0), vec(0, 0, 1));
    const coordSys turned = resolved(2, vec(0, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    const coordSys cyl = resolved(1, vec(0, 0, 0), vec(1, 0, 0), vec(0, 0, 1));
    matrix3 A, At;
    // The same system at the same point on both sides must give the identity, even at 30 degrees,
    // where the local base is turned against the basic axes.
    cyl.fillAandAt(vec(2, 30, 1), cyl, vec(2, 30, 1), A, At);
    expectNear(A, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    expectNear(At, {1, 0, 0, 0, 1, 0, 0, 0, 1});

    // Both systems are of type 2, so neither the points nor the shifted origin affect the result.
    // Row i of A holds local axis i of the second system in components of the first: y gives (0,
    // 1, 0) and -x gives (-1, 0, 0). At is the transpose.
    basic.fillAandAt(vec(0, 0, 0), turned, vec(5, 5, 5), A, At);
    expectNear(A, {0, 1, 0, -1, 0, 0, 0, 0, 1});
    expectNear(At, {0, -1, 0, 1, 0, 0, 0, 0, 1});
    vector3 r;
    // A takes components in the calling system to components in the other one: x is the opposite
    // of the turned V2 = -x, hence (0, -1, 0).
    r.mult(A, vec(1, 0, 0));
    expectNear(r, 0, -1, 0);

    // Either system without its definition stops the matrices.
    coordSys unresolved(turned);
    // The calling system stays resolved, so the failure must come from the check of the system
    // passed as argument.
    unresolved.setWrt0defined(false);
    CoutCapture out;
    const err e =
        expectErr([&] { basic.fillAandAt(vec(0, 0, 0), unresolved, vec(0, 0, 0), A, At); });
    EXPECT_EQ(e.getFunctionText(), "coordSys::fillAandAt");
}

namespace {

// System 1 a shift of basic by (1, 0, 0), each system k after it the same
// shift of system k - 1, in which its points are given: system k has its
// origin at (k, 0, 0) and the basic axes.
void fillChain(testDb& db, int n) {
    // System 1 gets reference 0, the basic system, which ends the chain. Ids have no gaps, so each
    // id - 1 is found.
    for (int id = 1; id <= n; ++id)
        db.add(defined(2, id, id - 1, vec(1, 0, 0), vec(1, 0, 1), vec(2, 0, 0)));
}

// A float holds whole numbers exactly up to 16,777,216, so origins around 200,000 lose nothing
// when passed as x.
void expectShift(const coordSys& cs, float x) {
    const auto d = definitionOf(cs);
    expectVec(d.O, x, 0, 0);
    expectVec(d.V1, 1, 0, 0);
    expectVec(d.V2, 0, 1, 0);
    expectVec(d.V3, 0, 0, 1);
}

} // namespace

// 200,000 systems, each given in the one before: as deep a chain as a model
// may hold resolves, and with the rebuild flag resolves again.
TEST(CoordSysBuild, DeepChainsResolveWithoutRecursion) {
    const int n = 200000;
    testDb db;
    fillChain(db, n);
    db.at(n).buildWrt0(db, false);
    expectShift(db.at(n), n);
    // A system halfway down is checked too, since building the top must leave the stored systems
    // below it resolved.
    expectShift(db.at(n / 2), n / 2);
    // A change at the bottom reaches the top with the rebuild flag only.
    db.at(1).setPoint(0, vec(5, 0, 0));
    // Together with point 0 above, the origin of system 1 moves from x = 1 to x = 5, so after a
    // rebuild each system lies 4 further: the top at 200,004 and the middle one at 100,004.
    db.at(1).setPoint(1, vec(5, 0, 1));
    db.at(1).setPoint(2, vec(6, 0, 0));
    db.at(n).buildWrt0(db, false);
    expectShift(db.at(n), n);
    db.at(n).buildWrt0(db, true);
    expectShift(db.at(n), n + 4);
    expectShift(db.at(n / 2), n / 2 + 4);
}

// The chain closed on itself is refused at the system that meets the loop,
// then every system of it reports the failure, the one first asked last.
TEST(CoordSysBuild, DeepLoopsAreRefused) {
    const int n = 30000;
    testDb db;
    fillChain(db, n);
    // System 1 now refers to the top, so the walk down from n comes back to n at system 1.
    db.at(1).setRid(n);
    endsOfOutput sink;
    testing_support::CoutCapture printed;
    const err e = expectErr([&] { db.at(n).buildWrt0(db, false); });
    // The output holds 30,000 listings, so just its two ends are compared and the listings
    // counted.
    printed.feed(sink);
    EXPECT_EQ(e.getFunctionText(), "coordSys::buildWrt0");
    const Lines circular = raised("coordSys::buildWrt0", "circular chain of reference systems.");
    // System 1 finds the loop and reports right after the error; system n, where the build was
    // asked for, closes the output.
    const Lines first = failureListing(db.at(1));
    const Lines last = failureListing(db.at(n));
    expectOutputEnds(sink, circular + first, last);
    EXPECT_EQ(sink.listings, n);
    for (int id : {1, n / 2, n}) EXPECT_FALSE(db.at(id).getWrt0defined()) << id;
}
