/*
 * Checks how a Samcef frame gets its type, is resolved into the basic frame, converts points, is
 * turned and is listed. Deck text goes through frameLine and readFrame into the definition words
 * of a frame held by a database; buildWrt0 or makeAllCoordSysWrt0 then works out its axes in the
 * basic frame, which axesOf and the coordinate changes read. Definitions that deck text does not
 * give are made by writing the words through wordPeek, and a frame has to be built again before
 * its axes follow such a change. Failures are checked twice, as the error caught by expectErr and
 * as the text CoutCapture collects. Databases are local to a test or to one row of its table, so
 * an altered frame does not reach the next case.
 */
#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/coordSys/nearAxis_support.hpp"
#include "COMMON/coordSys/refusedRotations_support.hpp"
#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "SAMCEF/coordSys/coordSys_support.hpp"
#include "support/capture.hpp"

using namespace testing_support;
using neutralFrame = dravik::common::coordSys;
using testing_support::refusedRotation;
using testing_support::refusedRotations;
using testing_support::snapshot;

namespace {

// Rotation angles are in radians, while the angular coordinates of cylindrical and spherical
// frames are in degrees.
const float halfPi = 1.5707963f;

std::string frameLine(int id, const std::string& rest) {
    return "I " + std::to_string(id) + " " + rest;
}

// Starts without a blank: text put in front of it must end with one, or the last number and "V1"
// would run together.
const char* const identity = "V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.";

// A frame resolved in the basic frame, with origin o and the given vectors.
samcefFrame& resolvedFrame(samcefDb& db, const std::string& def) {
    // The reference points into db, so it must not be used once db is gone or the frame is erased
    // from it.
    samcefFrame& f = readFrame(db, def);
    f.buildWrt0(db, false);
    return f;
}

} // namespace

// A blank frame has type -1, which passes validType although it is of no kind: a caller that needs
// a usable frame must test the kind as well. The table then walks the valid types and their
// neighbours. The two families are ordered differently: 1 is cylindrical and 2 rectangular among
// the neutral types, whereas 10001 is rectangular and 10002 cylindrical. Neutral types are valid
// but have an empty name.
TEST(SamcefFrame, RecordAndTypes) {
    samcefFrame f;
    EXPECT_EQ(f.getType(), -1);
    EXPECT_EQ(f.getId(), -1);
    EXPECT_EQ(f.getNbrWords(), 0);
    EXPECT_TRUE(f.validType());
    EXPECT_TRUE(f.checkData());
    EXPECT_FALSE(f.isSamcefCoordSys());
    EXPECT_FALSE(f.rectangularType() || f.cylindricalType() || f.sphericalType());
    EXPECT_EQ(f.getTypeName(), "");

    struct Case {
        int type;
        bool valid, rect, cyl, sph, samcef;
        const char* name;
    } cases[] = {
        {1, true, false, true, false, false, ""},         {2, true, true, false, false, false, ""},
        {3, true, false, false, true, false, ""},         {10001, true, true, false, false, true, "SAMCORR"},
        {10002, true, false, true, false, true, "SAMCORC"}, {10003, true, false, false, true, true, "SAMCORS"},
        {0, false, false, false, false, false, ""},       {-2, false, false, false, false, false, ""},
        {10004, false, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        f.setType(c.type);
        EXPECT_EQ(f.validType(), c.valid) << c.type;
        EXPECT_EQ(f.rectangularType(), c.rect) << c.type;
        EXPECT_EQ(f.cylindricalType(), c.cyl) << c.type;
        EXPECT_EQ(f.sphericalType(), c.sph) << c.type;
        EXPECT_EQ(f.isSamcefCoordSys(), c.samcef) << c.type;
        EXPECT_EQ(f.getTypeName(), c.name) << c.type;
    }
}

// Names are matched exactly, so lower case, a missing letter or a trailing blank all give -1.
TEST(SamcefFrame, TypeTable) {
    using table = samcefFrame::csType;
    EXPECT_EQ(table::getNameFromId(10002), "SAMCORC");
    EXPECT_EQ(table::getIdFromName("SAMCORS"), 10003);
    for (int id : {10001, 10002, 10003}) EXPECT_EQ(table::getIdFromName(table::getNameFromId(id)), id);
    for (const char* name : {"samcorr", "SAMCOR", "SAMCORR ", "CORDR", ""})
        EXPECT_EQ(table::getIdFromName(name), -1) << name;
    EXPECT_EQ(table::mapNamesIds.size(), 3u);

    samcefFrame f;
    f.setType(std::string("SAMCORC"));
    EXPECT_EQ(f.getType(), 10002);
    CoutCapture cap;
    auto e = expectErr([&] { f.setType(std::string("CORDR")); });
    // A refused name does not keep the earlier type: the frame goes from 10002 to -1.
    EXPECT_EQ(f.getType(), -1);
    EXPECT_EQ(e.getMessage(), "invalid type name.");
    EXPECT_NE(cap.str().find("   invalid coordSys type name."), std::string::npos);
}

// Assignment from a neutral frame takes over its record as it is, 13 words of type 2 here, and
// then refuses a type outside the known ones.
TEST(SamcefFrame, AssignmentChecksTheType) {
    neutralFrame neutral;
    neutral.setToZero();
    neutral.setId(4);
    samcefFrame f;
    f = neutral;
    EXPECT_EQ(f.getType(), 2);
    EXPECT_EQ(f.getNbrWords(), 13);
    EXPECT_TRUE(f.rectangularType());
    EXPECT_FALSE(f.isSamcefCoordSys());

    for (int bad : {0, 4}) {
        neutral.setType(bad);
        CoutCapture cap;
        expectErr([&] { f = neutral; });
        EXPECT_NE(cap.str().find("type of coordinate system is " + std::to_string(bad) + "\n"), std::string::npos);
        EXPECT_NE(cap.str().find("   unknown coordinate system type"), std::string::npos);
        // The refusal comes after the copy, so the target already holds the bad type; a caller
        // that catches the error must not go on using the frame as if it had kept its old content.
        EXPECT_EQ(f.getType(), bad);
        // Construction copies without a check.
        cap.clear();
        samcefFrame built(neutral);
        EXPECT_EQ(built.getType(), bad);
        EXPECT_EQ(cap.str(), "");
    }

    samcefDb db;
    samcefFrame& deck = readFrame(db, frameLine(3, std::string("TYPE SPH ORIGIN 0. 0. 0. ") + identity));
    // setToZero turns even a spherical deck frame into the neutral rectangular frame with id 0,
    // and its axes can be read at once without a build.
    deck.setToZero();
    EXPECT_EQ(deck.getType(), 2);
    EXPECT_EQ(deck.getId(), 0);
    EXPECT_EQ(deck.getNbrWords(), 13);
    expectNear(axesOf(deck).V3, 0, 0, 1);
}

// The pointer owns the frame and the returned address is a plain view of it. Three cases: a null
// pointer gets a new blank frame, a frame that is already of the Samcef class is kept with its
// content, and a frame of the base class is replaced.
TEST(SamcefFrame, ForceSamcefType) {
    std::unique_ptr<neutralFrame> p;
    samcefFrame* made = samcefFrame::forceSamcefCsType(p);
    EXPECT_EQ(made, p.get());
    EXPECT_EQ(made->getType(), -1);

    made->setId(12);
    EXPECT_EQ(samcefFrame::forceSamcefCsType(p), made);
    EXPECT_EQ(made->getId(), 12);

    p = std::make_unique<neutralFrame>();
    p->setToZero();
    // The old object is replaced, not converted: its id 0 and type 2 are lost, and addresses taken
    // from the pointer before the call no longer hold.
    samcefFrame* replaced = samcefFrame::forceSamcefCsType(p);
    EXPECT_EQ(replaced, p.get());
    EXPECT_EQ(replaced->getType(), -1);
    EXPECT_EQ(replaced->getId(), -1);
    EXPECT_EQ(replaced->getNbrWords(), 0);
}

// With all three vectors given, V1 and V3 decide and V2 is worked out from them. In the second
// case V2 is given as (5, 5, 5), yet the result is V3 x V1 = (0, 0, 1) x (0.707, 0.707, 0) =
// (-0.707, 0.707, 0). Lengths do not matter: V3 of length 2 comes out as a unit vector.
TEST(SamcefFrame, ResolutionCases) {
    struct Case {
        const char* vectors;
        float v1[3], v2[3], v3[3];
    } cases[] = {
        {"V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 2.", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"V1 1. 1. 0. V2 5. 5. 5. V3 0. 0. 1.", {0.70710677f, 0.70710677f, 0}, {-0.70710677f, 0.70710677f, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        samcefDb db;
        samcefFrame& f = resolvedFrame(db, frameLine(1, std::string("TYPE CAR ORIGIN 1. 2. 3. ") + c.vectors));
        const axes a = axesOf(f);
        expectNear(a.O, 1, 2, 3);
        expectNear(a.V1, c.v1[0], c.v1[1], c.v1[2]);
        expectNear(a.V2, c.v2[0], c.v2[1], c.v2[2]);
        expectNear(a.V3, c.v3[0], c.v3[1], c.v3[2]);
    }
}

// The vector pairs (1, 2) and (2, 3): a deck gives all three vectors, so
// the blocks that are not used get their bits cleared.
TEST(SamcefFrame, ResolutionFromTwoVectors) {
    // The first row shows the second vector being squared up: V1 (2, 0, 0) and V2 (1, 1, 0) give
    // V3 along z, and V2 becomes V3 x V1 = (0, 1, 0). In the fourth row V1 and V3 are parallel, so
    // their product is zero, and the error names V2, the vector that could not be derived, not one
    // of those given.
    struct Case {
        const char* vectors;
        int dropped;  // vector block whose bits are cleared
        float v1[3], v2[3], v3[3];
        const char* error;
    } cases[] = {
        {"V1 2. 0. 0. V2 1. 1. 0. V3 0. 0. 1.", 3, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr},
        {"V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.", 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr},
        {"V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.", 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr},
        {"V1 1. 0. 0. V2 0. 1. 0. V3 3. 0. 0.", 2, {}, {}, {}, "invalid vector V2."},
        {"V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 0.", 2, {}, {}, {}, "invalid vector V3."},
        {"V1 0. 0. 0. V2 0. 1. 0. V3 0. 0. 1.", 3, {}, {}, {}, "invalid vector V1."},
    };
    for (const auto& c : cases) {
        samcefDb db;
        samcefFrame& f = readFrame(db, frameLine(1, std::string("TYPE CAR ORIGIN 0. 0. 0. ") + c.vectors));
        // Layout of the words: 0 holds presence bits, 1 the id, 2 the type, 3 the frame of the
        // origin and 4 to 6 the origin. Each vector then has its reference frame, three components
        // and a renumbering entry, V1 from word 7, V2 from 12 and V3 from 17, 22 words in all.
        std::int32_t* w = const_cast<std::int32_t*>(wordPeek::of(f));
        // Bit k - 1 of word 0 marks word k as given. Dropping vector 3 shifts the four bits by 5 *
        // 3 + 1 = 16 and clears bits 16 to 19, which stand for words 17 to 20: the reference and
        // components of V3. The renumbering bit next to them is left alone.
        w[0] &= ~(std::int32_t(0xF) << (5 * c.dropped + 1));
        if (c.error == nullptr) {
            f.buildWrt0(db, false);
            const axes a = axesOf(f);
            expectNear(a.V1, c.v1[0], c.v1[1], c.v1[2]);
            expectNear(a.V2, c.v2[0], c.v2[1], c.v2[2]);
            expectNear(a.V3, c.v3[0], c.v3[1], c.v3[2]);
        } else {
            CoutCapture cap;
            expectErr([&] { f.buildWrt0(db, false); });
            EXPECT_NE(cap.str().find(std::string("   ") + c.error), std::string::npos) << c.vectors;
            EXPECT_NE(cap.str().find("CSID = 1\nCSTYPE = 10001\nSamcef CoordSys with id 1"), std::string::npos);
            EXPECT_NE(cap.str().find("   rethrow."), std::string::npos);
            EXPECT_FALSE(f.getWrt0defined());
        }
    }

    // A single vector is no definition.
    samcefDb db;
    samcefFrame& f = readFrame(db, frameLine(1, std::string("TYPE CAR ORIGIN 0. 0. 0. ") + identity));
    // Clears the bits of V2 and V3 and leaves V1 alone. The refusal uses the text about the origin
    // reference, although it is the vectors that are too few.
    const_cast<std::int32_t*>(wordPeek::of(f))[0] &= ~(0xF << 11 | 0xF << 16);
    CoutCapture cap;
    expectErr([&] { f.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("   invalid origin reference definition"), std::string::npos);
}

// One frame is spoiled in one way at a time and put right before the next step, because the first
// fault found ends the resolution and would hide the one under test.
TEST(SamcefFrame, ResolutionErrors) {
    samcefDb db;
    samcefFrame& f = readFrame(db, frameLine(1, std::string("TYPE CAR ORIGIN 0. 0. 0. ") + identity));
    std::int32_t* w = const_cast<std::int32_t*>(wordPeek::of(f));
    CoutCapture cap;

    // A database of another kind; a missing origin bit is reported first.
    testing_support::core::coreDb other;
    expectErr([&] { f.buildWrt0(other, false); });
    EXPECT_NE(cap.str().find("   invalid DataBase type"), std::string::npos);
    cap.clear();
    // Bit 5 marks word 6, the last origin component. The database is still of the wrong kind here,
    // which is what shows that the origin is checked first.
    w[0] &= ~0x20;
    expectErr([&] { f.buildWrt0(other, false); });
    EXPECT_NE(cap.str().find("   invalid origin definition"), std::string::npos);
    w[0] |= 0x20;
    cap.clear();
    samcefFrame copy(f);
    // A Samcef definition takes exactly 22 words; one less is refused. The change is made on a
    // copy, so that f stays whole for the steps below.
    copy.setNbrWords(21);
    expectErr([&] { copy.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("   invalid nbrWords"), std::string::npos);

    cap.clear();
    copy.setType(0);
    expectErr([&] { copy.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("type of coordinate system is 0\n"), std::string::npos);
    EXPECT_NE(cap.str().find("CSID = 1\nCSTYPE = 0\n"), std::string::npos);
    // An unknown type is refused before any resolution starts, hence no passing on of the error,
    // unlike the failures inside a resolution.
    EXPECT_EQ(cap.str().find("rethrow."), std::string::npos);

    // References: absent, and of a type other than rectangular Samcef.
    samcefFrame& cyl = readFrame(db, frameLine(2, std::string("TYPE CYL ORIGIN 0. 0. 0. ") + identity));
    (void)cyl;
    // Frame 2 exists but is cylindrical: components can be given in a rectangular Samcef frame,
    // not in one with angles.
    w[3] = 2;
    cap.clear();
    expectErr([&] { f.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("   invalid origin reference definition"), std::string::npos);
    w[3] = 0;
    // Word 12 is the reference of V2. It is looked up although V1 and V3 would be enough to set
    // the axes, so a missing frame is reported even for a vector that does not decide the result.
    w[12] = 77;
    cap.clear();
    expectErr([&] { f.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("id of the searched coordinate system is 77."), std::string::npos);
    EXPECT_NE(cap.str().find("coordSys not found !"), std::string::npos);
    EXPECT_NE(cap.str().find("CSID = 1\n"), std::string::npos);
}

TEST(SamcefFrame, ReferencedFrames) {
    samcefDb db;
    // A REFERENCE holds for the blocks after it until the next one. In frame 6 below, the origin,
    // V1 and V2 are given in frame 5 and V3 in the basic frame. Its origin is (10, 0, 0) plus one
    // step along V1 of frame 5, (0, 1, 0), which makes (10, 1, 0).
    readFrame(db, frameLine(5, "TYPE CAR ORIGIN 10. 0. 0. V1 0. 1. 0. V2 -1. 0. 0. V3 0. 0. 1."));
    auto lists = fraLists({frameLine(6, "TYPE CAR REFERENCE 5 ORIGIN 1. 0. 0. V1 1. 0. 0. V2 0. 1. 0. "
                                        "REFERENCE 0 V3 0. 0. 1.")});
    samcefFrame::scanSamcef(db, lists);
    db.makeAllCoordSysWrt0(false);
    const axes a = axesOf(db.getCoordinateSystems().at(6));
    expectNear(a.O, 10, 1, 0);
    expectNear(a.V1, 0, 1, 0);
    expectNear(a.V2, -1, 0, 0);
    expectNear(a.V3, 0, 0, 1);

    // A later pass follows a change of the referenced frame.
    samcefFrame& f5 = db.getCoordinateSystems().at(5);
    const float x = 20.0f;
    // The words are integers, so the bits of the float are copied in; assigning the number would
    // store the integer 20.
    std::memcpy(const_cast<std::int32_t*>(wordPeek::of(f5)) + 4, &x, sizeof x);
    // Even with the flag false the pass rebuilds Samcef frames that were resolved before.
    // Otherwise frame 6 would keep the old origin (10, 1, 0).
    db.makeAllCoordSysWrt0(false);
    expectNear(axesOf(db.getCoordinateSystems().at(6)).O, 20, 1, 0);
}

// The loops run through different blocks: where REFERENCE stands after ORIGIN, the origin is in
// the basic frame and the loop is closed by the vectors. Following the origins alone would miss
// the case of three frames.
TEST(SamcefFrame, ReferenceLoopsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"itself", {frameLine(1, std::string("TYPE CAR REFERENCE 1 ORIGIN 0. 0. 0. ") + identity)}},
        {"two frames",
         {frameLine(1, std::string("TYPE CAR REFERENCE 2 ORIGIN 0. 0. 0. ") + identity),
          frameLine(2, std::string("TYPE CAR ORIGIN 0. 0. 0. REFERENCE 1 ") + identity)}},
        {"three frames",
         {frameLine(1, std::string("TYPE CAR ORIGIN 0. 0. 0. REFERENCE 2 ") + identity),
          frameLine(2, std::string("TYPE CAR ORIGIN 0. 0. 0. REFERENCE 3 ") + identity),
          frameLine(3, std::string("TYPE CAR REFERENCE 1 ORIGIN 0. 0. 0. ") + identity)}},
    };
    for (const auto& c : cases) {
        samcefDb db;
        auto lists = fraLists(c.lines);
        samcefFrame::scanSamcef(db, lists);
        CoutCapture cap;
        auto e = expectErr([&] { db.makeAllCoordSysWrt0(true); });
        EXPECT_EQ(e.getFunctionText(), "dataBase::makeAllCoordSysWrt0") << c.what;
        EXPECT_NE(cap.str().find("   circular chain of reference systems."), std::string::npos) << c.what;
        // A loop met by a later resolution is refused again.
        cap.clear();
        // The failed pass must leave no marks behind that make a frame look resolved or the loop
        // look harmless: asked again, the same loop has to give the same refusal.
        expectErr([&] { db.getCoordinateSystems().at(1).buildWrt0(db, false); });
        EXPECT_NE(cap.str().find("   circular chain of reference systems."), std::string::npos) << c.what;
    }
}

// Every block of each frame names the frame before it: resolving each
// referenced frame once per block would take 4^n resolutions.
TEST(SamcefFrame, LongChainsResolveOncePerFrame) {
    samcefDb db;
    std::vector<std::string> lines{frameLine(1, "TYPE CAR ORIGIN 1. 0. 0. V1 0. 1. 0. V2 -1. 0. 0. V3 0. 0. 1.")};
    const int n = 40;
    for (int id = 2; id <= n; ++id)
        lines.push_back(frameLine(id, "TYPE CAR REFERENCE " + std::to_string(id - 1) +
                                          " ORIGIN 1. 0. 0. V1 0. 1. 0. V2 -1. 0. 0. V3 0. 0. 1."));
    auto lists = fraLists(lines);
    samcefFrame::scanSamcef(db, lists);
    const auto start = std::chrono::steady_clock::now();
    db.makeAllCoordSysWrt0(true);
    db.getCoordinateSystems().at(n).buildWrt0(db, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Each frame turns a quarter turn and steps one unit along its own x.
    const axes a = axesOf(db.getCoordinateSystems().at(n));
    expectNear(a.V1, 1, 0, 0);  // 40 quarter turns
    expectNear(a.O, 0, 0, 0, 1e-4f);
}

// The three points are the origin, a point on the third axis and a point in the plane of the first
// and third axes. Such a record is resolved by the rules of the base class even when it sits in a
// Samcef database.
TEST(SamcefFrame, NeutralDefinitionsGoToTheNeutralResolution) {
    samcefDb db;
    neutralFrame n;
    n.setToZero();
    n.setId(3);
    n.setPoint(0, vec(1, 2, 3));
    n.setPoint(1, vec(1, 2, 4));
    n.setPoint(2, vec(2, 2, 3));
    // Marked as unresolved so that the pass below, which does not ask for a rebuild, works the
    // axes out from the points.
    n.setWrt0defined(false);
    db.getCoordinateSystems()[3] = n;
    db.makeAllCoordSysWrt0(false);
    samcefFrame& f = db.getCoordinateSystems().at(3);
    expectNear(axesOf(f).O, 1, 2, 3);
    // Left as it is without the rebuild flag.
    f.setPoint(0, vec(0, 0, 0));
    // Unlike a Samcef definition, a resolved neutral one is not read again here, so the moved
    // point has no effect until a rebuild is asked for.
    f.buildWrt0(db, false);
    expectNear(axesOf(f).O, 1, 2, 3);
}

// changeCoordsA20 goes from the coordinates of the frame to the basic ones, changeCoords02B the
// other way. A cylindrical point is radius, angle, height; a spherical one is radius, angle from
// the third axis, angle around it. So (2, 90, 90) in a spherical frame lies on the basic y axis at
// (0, 2, 0).
TEST(SamcefFrame, CoordinateChanges) {
    struct Case {
        const char* type;
        float local[3];
        float basic[3];
    } cases[] = {
        {"CAR", {1, 2, 3}, {1, 2, 3}},
        {"CYL", {2, 90, 1}, {0, 2, 1}},
        {"CYL", {0, 0, 5}, {0, 0, 5}},
        {"CYL", {3, 180, 0}, {-3, 0, 0}},
        {"CYL", {2, -90, 0}, {0, -2, 0}},
        {"SPH", {2, 0, 0}, {0, 0, 2}},
        {"SPH", {2, 180, 0}, {0, 0, -2}},
        {"SPH", {2, 90, 90}, {0, 2, 0}},
        // At the origin the angles are 0.
        {"SPH", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        samcefDb db;
        const samcefFrame& f =
            resolvedFrame(db, frameLine(1, std::string("TYPE ") + c.type + " ORIGIN 0. 0. 0. " + identity));
        vector3 basic, local;
        f.changeCoordsA20(vec(c.local[0], c.local[1], c.local[2]), basic);
        expectNear(basic, c.basic[0], c.basic[1], c.basic[2]);
        f.changeCoords02B(vec(c.basic[0], c.basic[1], c.basic[2]), local);
        expectNear(local, c.local[0], c.local[1], c.local[2], 1e-4f);
        // Repeats the change from the computed point instead of the one in the table, since the
        // in-place calls below start from that same rounded point and are compared exactly,
        // without a tolerance.
        f.changeCoords02B(basic, local);
        // One vector as input and output.
        vector3 same = vec(c.local[0], c.local[1], c.local[2]);
        // Input and output are one object, so a component written before all three have been read
        // would spoil the rest.
        f.changeCoordsA20(same, same);
        EXPECT_EQ(comps(same), comps(basic)) << c.type;
        f.changeCoords02B(same, same);
        EXPECT_EQ(comps(same), comps(local)) << c.type;
    }

    samcefDb db;
    const samcefFrame& cyl = resolvedFrame(db, frameLine(2, std::string("TYPE CYL ORIGIN 0. 0. 0. ") + identity));
    vector3 basic, local;
    // The angle comes back as -90 and not as the 270 that went in: a round trip keeps the point,
    // not the number.
    cyl.changeCoordsA20(vec(2, 270, 1), basic);
    cyl.changeCoords02B(basic, local);
    expectNear(local, 2, -90, 1, 1e-4f);
    const samcefFrame& sph = resolvedFrame(db, frameLine(3, std::string("TYPE SPH ORIGIN 0. 0. 0. ") + identity));
    // A negative polar angle is folded back: -30 puts the point on the far side of the axis at
    // (-1, 0, 1.73), which reads as 30 from the axis and 180 around it.
    sph.changeCoordsA20(vec(2, -30, 0), basic);
    sph.changeCoords02B(basic, local);
    expectNear(local, 2, 30, 180, 1e-4f);

    // A moved and turned frame.
    const samcefFrame& moved =
        resolvedFrame(db, frameLine(4, "TYPE CAR ORIGIN 10. 0. 0. V1 0. 1. 0. V2 -1. 0. 0. V3 0. 0. 1."));
    moved.changeCoordsA20(vec(1, 0, 0), basic);
    expectNear(basic, 10, 1, 0);
}

TEST(SamcefFrame, PointsOnThePoleOfASphericalFrameHavePolarAngleZero) {
    // Along an oblique third axis the rounding of the unit axis makes the
    // cosine of the polar angle come out just above 1 at many distances: the
    // angle is 0 there, not the NaN of acos.
    samcefDb db;
    const samcefFrame& f =
        resolvedFrame(db, frameLine(1, "TYPE SPH ORIGIN 0. 0. 0. V1 1. -1. 0. V2 -3. -3. 10. V3 -5. -5. -3."));
    // Near the pole the angle is very sensitive: an error of 1e-7 in a cosine close to 1 is
    // already about 0.026 degrees, within the 0.05 allowed. The tolerance on the radius grows with
    // the distance, as float rounding does.
    for (int t = 1; t <= 20; ++t) {
        vector3 basic, local;
        f.changeCoordsA20(vec(static_cast<float>(t), 0, 0), basic);
        f.changeCoords02B(basic, local);
        EXPECT_FALSE(std::isnan(local(1))) << t;
        EXPECT_NEAR(local(0), static_cast<float>(t), 1e-4f * static_cast<float>(t)) << t;
        EXPECT_NEAR(local(1), 0.0f, 0.05f) << t;
    }
}

TEST(SamcefFrame, PointsNearTheAxisOrAPoleKeepTheirDigits) {
    samcefDb db;
    // Read first and used after the second frame is added, so this too relies on references into
    // the container staying valid.
    const samcefFrame& cyl = resolvedFrame(db, frameLine(1, std::string("TYPE CYL ORIGIN 0. 0. 0. ") + identity));
    const samcefFrame& sph = resolvedFrame(db, frameLine(2, std::string("TYPE SPH ORIGIN 0. 0. 0. ") + identity));
    testing_support::expectNearAxisConversions(cyl, sph);
}

// An unresolved frame is refused in the first step with the output untouched. Setting the flag by
// hand gets past that check without giving the frame a type or axes, so that the check on the type
// is reached.
TEST(SamcefFrame, CoordinateChangeErrors) {
    samcefFrame f;
    CoutCapture cap;
    vector3 out = vec(7, 7, 7);
    expectErr([&] { f.changeCoords02B(vec(1, 1, 1), out); });
    EXPECT_NE(cap.str().find("This Cid = -1\n"), std::string::npos);
    EXPECT_NE(cap.str().find("   no definition wrt 0 exists!"), std::string::npos);
    EXPECT_EQ(comps(out), comps(vec(7, 7, 7)));

    f.setWrt0defined(true);
    cap.clear();
    expectErr([&] { f.changeCoordsA20(vec(1, 1, 1), out); });
    EXPECT_NE(cap.str().find("type of coordinate system is -1\n"), std::string::npos);
    EXPECT_EQ(comps(out), comps(vec(7, 7, 7)));
    expectErr([&] { f.changeCoords02B(vec(1, 1, 1), out); });
    // The two directions differ on failure: changeCoordsA20 keeps the caller's vector, while
    // changeCoords02B has already overwritten it with zeros. A caller must not count on the old
    // value after an error.
    EXPECT_EQ(comps(out), comps(vec(0, 0, 0)));
}

// The point is given in the coordinates of the frame itself, and the directions returned are basic
// ones. In a cylindrical frame at 90 degrees the radial direction is (0, 1, 0) and the direction
// of growing angle (-1, 0, 0). In a spherical frame the second direction is that of growing polar
// angle, which at the equator points down, (0, 0, -1).
TEST(SamcefFrame, LocalVectorsAndRenumbering) {
    struct Case {
        const char* def;
        float at[3];
        float e1[3], e2[3], e3[3];
    } cases[] = {
        {"TYPE CAR", {5, 6, 7}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"TYPE CYL", {1, 90, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"TYPE SPH", {1, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"TYPE SPH", {1, 90, 90}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        // Entries 2 3 1: e2 = c1, e3 = c2, e1 = c3.
        {"TYPE CAR RENUM 2 3", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        // Entries -1 3 2: e1 = -c1, e3 = c2, e2 = c3.
        {"TYPE CAR RENUM 1 -1 2 3", {0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    CoutCapture cap;
    // With a renumbering, entry k tells which result takes direction k of the frame, and a minus
    // sign reverses it.
    for (const auto& c : cases) {
        samcefDb db;
        const samcefFrame& f =
            resolvedFrame(db, frameLine(1, std::string(c.def) + " ORIGIN 0. 0. 0. " + identity));
        vector3 e1, e2, e3;
        f.fillLocVectsWrt0(vec(c.at[0], c.at[1], c.at[2]), e1, e2, e3);
        expectNear(e1, c.e1[0], c.e1[1], c.e1[2]);
        expectNear(e2, c.e2[0], c.e2[1], c.e2[2]);
        expectNear(e3, c.e3[0], c.e3[1], c.e3[2]);
    }

    samcefDb db;
    samcefFrame& f = readFrame(db, frameLine(1, std::string("TYPE CAR ORIGIN 0. 0. 0. ") + identity));
    vector3 e1, e2, e3;
    cap.clear();
    expectErr([&] { f.fillLocVectsWrt0(vec(0, 0, 0), e1, e2, e3); });
    EXPECT_NE(cap.str().find("   No definition of the coordinate system wrt 0."), std::string::npos);
    // Part of a renumbering is no renumbering.
    const_cast<std::int32_t*>(wordPeek::of(f))[0] |= 0x400;
    cap.clear();
    expectErr([&] { (void)f.isSamcefRenumbered(); });
    EXPECT_NE(cap.str().find("   invalid renumbering definition"), std::string::npos);
}

TEST(SamcefFrame, Rotations) {
    samcefDb db;
    readFrame(db, frameLine(5, "TYPE CAR ORIGIN 10. 0. 0. V1 0. 1. 0. V2 -1. 0. 0. V3 0. 0. 1."));
    auto lists = fraLists({frameLine(6, "TYPE CAR REFERENCE 5 ORIGIN 1. 0. 0. MATRIX 1. 0. 0. 0. 1. 0. 0. 0. 1. "
                                        "RENUM 1 2")});
    CoutCapture cap;
    samcefFrame::scanSamcef(db, lists);
    samcefFrame& f = db.getCoordinateSystems().at(6);

    // Frame 6 has not been built yet: the rotation resolves it through db first, which is why it
    // needs the database. The quarter turn takes x and y to (0, 1, 0) and (-1, 0, 0), as expected
    // below, so the MATRIX counts from the basic axes here, whereas the origin counts in frame 5.
    f.rotateAroundLocOz(db, halfPi);
    axes a = axesOf(f);
    expectNear(a.O, 10, 1, 0);
    expectNear(a.V1, 0, 1, 0);
    expectNear(a.V2, -1, 0, 0);
    // The definition is now in the basic frame; the renumbering stays.
    for (int k : {3, 7, 12, 17}) EXPECT_EQ(word(f, k), 0) << k;
    EXPECT_EQ(realWord(f, 4), 10.0f);
    EXPECT_EQ(realWord(f, 5), 1.0f);
    // All 21 low bits are set, so the rewritten definition states every word, the renumbering
    // included. Losing those marks would silently undo the renumbering.
    EXPECT_EQ(word(f, 0), 0x1FFFFF);
    EXPECT_EQ(word(f, 11), 2);
    EXPECT_EQ(word(f, 16), 3);
    // It no longer moves with frame 5.
    db.getCoordinateSystems().erase(5);
    db.makeAllCoordSysWrt0(true);
    expectNear(axesOf(db.getCoordinateSystems().at(6)).O, 10, 1, 0);

    samcefFrame byAxis = db.getCoordinateSystems().at(6);
    samcefFrame byVector = byAxis;
    byAxis.rotateAroundLocOx(db, 0.3f);
    const axes before = axesOf(byVector);
    // The axis is V1 taken four times as long: the length of the vector must not change the angle.
    // The axes are read before the turn, because the vector is given in basic components.
    byVector.rotateAroundOrigOv(db, vec(before.V1(0) * 4, before.V1(1) * 4, before.V1(2) * 4), 0.3f);
    const axes x = axesOf(byAxis), v = axesOf(byVector);
    expectNear(x.V2, v.V2(0), v.V2(1), v.V2(2));
    expectNear(x.V3, v.V3(0), v.V3(1), v.V3(2));

    cap.clear();
    const samcefFrame kept = byAxis;
    // The axis index runs from 1 to 3. A refused turn must leave all 22 words alone, since a
    // half-rewritten definition would mix basic and referenced components.
    expectErr([&] { byAxis.rotateAroundLocOi(db, 4, 0.1f); });
    EXPECT_NE(cap.str().find("   invalid value of i"), std::string::npos);
    for (int k = 0; k < 22; ++k) EXPECT_EQ(word(byAxis, k), word(kept, k));
    cap.clear();
    expectErr([&] { byAxis.rotateAroundOrigOv(db, vec(0, 0, 0), 0.1f); });
    EXPECT_NE(cap.str().find("   invalid rotation vector"), std::string::npos);
    samcefFrame none;
    cap.clear();
    expectErr([&] { none.rotateAroundLocOz(db, 0.1f); });
    EXPECT_NE(cap.str().find("   unknown coordinate system type"), std::string::npos);
}

TEST(SamcefFrame, NonFiniteRotationsAreRefusedAndChangeNothing) {
    samcefDb db;
    readFrame(db, frameLine(5, "TYPE CAR ORIGIN 10. 0. 0. V1 0. 1. 0. V2 -1. 0. 0. V3 0. 0. 1."));
    CoutCapture cap;
    auto lists = fraLists({frameLine(6, "TYPE CAR REFERENCE 5 ORIGIN 1. 0. 0. MATRIX 1. 0. 0. 0. 1. 0. 0. 0. 1. "
                                        "RENUM 1 2"),
                           frameLine(7, "TYPE CYL REFERENCE 5 ORIGIN 0. 0. 1. " + std::string(identity)),
                           frameLine(8, "TYPE SPH ORIGIN 0. 0. 1. " + std::string(identity))});
    samcefFrame::scanSamcef(db, lists);
    // A solver-neutral definition held as a Samcef frame.
    neutralFrame n;
    n.setToZero();
    n.setId(9);
    // setToZero makes the frame rectangular; this makes it cylindrical, so that rotations of a
    // neutral frame with angles are tried as well.
    n.setType(1);
    n.setPoint(0, vec(1, 2, 3));
    n.setPoint(1, vec(1, 2, 4));
    n.setPoint(2, vec(2, 2, 3));
    db.getCoordinateSystems()[9] = n;
    db.makeAllCoordSysWrt0(true);
    for (int id : {6, 7, 8, 9}) {
        for (const refusedRotation& r : refusedRotations()) {
            SCOPED_TRACE(testing::Message() << id << " " << r.name);
            // A fresh copy for each refused rotation, so that damage done by one could not show up
            // under the name of another.
            samcefFrame f = db.getCoordinateSystems().at(id);
            const snapshot before(f);
            cap.clear();
            expectErr([&] { r.rotate(f, db); });
            EXPECT_NE(cap.str().find(r.message), std::string::npos) << cap.str();
            EXPECT_TRUE(snapshot(f) == before);
        }
    }
}

// The conversions and rotations of every kind of frame share their bodies; a
// Samcef frame reports under its own source, and a solver-neutral one turned
// through it reports the base's failure first.
TEST(SamcefFrame, SharedBodiesReportAsSamcef) {
    samcefDb db;
    const std::string samcef = "SAMCEF/coordSys/coordSys:N", common = "COMMON/coordSys/coordSys:N";
    const std::string a20 = "coordSys::changeCoordsA20", oi = "coordSys::rotateAroundLocOi";
    samcefFrame unresolved = readFrame(db, frameLine(3, std::string("TYPE CAR ORIGIN 1. 0. 0. ") + identity));
    unresolved.setWrt0defined(false);
    samcefFrame neutral;
    neutral.setToZero();
    neutral.setId(4);
    vector3 p = vec(1, 2, 3);
    CoutCapture cap;
    expectErr([&] { unresolved.changeCoordsA20(p, p); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()), std::vector<std::string>{"This Cid = 3"} +
                                                   raisedLines(samcef, a20, "no definition wrt 0 exists!") +
                                                   tracedLines(samcef, a20));
    cap.clear();
    // Index 0 is found invalid in the base's body, which raises and traces the error; the Samcef
    // call around it then adds its own trace. The order of the three parts is part of the check.
    expectErr([&] { neutral.rotateAroundLocOi(db, 0, 1.0f); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()), raisedLines(common, oi, "invalid value of i") +
                                                   tracedLines(common, oi + "(...)") +
                                                   tracedLines(samcef, oi + "(...)"));
    cap.clear();
    // A null vector is refused by the Samcef method itself, so nothing is reported from the base.
    expectErr([&] { neutral.rotateAroundOrigOv(db, vec(0, 0, 0), 1.0f); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedLines(samcef, "coordSys::rotateAroundOrigOv", "invalid rotation vector") +
                  tracedLines(samcef, "coordSys::rotateAroundOrigOv(...)"));

    // Turned, it keeps the solver-neutral definition of 13 words.
    neutral.rotateAroundLocOz(db, halfPi);
    // The second quarter turn, again about z with a vector that is not of unit length, makes a
    // half turn in all: x goes to (-1, 0, 0) and y to (0, -1, 0).
    neutral.rotateAroundOrigOv(db, vec(0, 0, 2), halfPi);
    EXPECT_EQ(neutral.getType(), 2);
    EXPECT_EQ(neutral.getNbrWords(), 13);
    const axes a = axesOf(neutral);
    expectNear(a.V1, -1, 0, 0);
    expectNear(a.V2, 0, -1, 0);
    expectNear(a.V3, 0, 0, 1);
}

TEST(SamcefFrame, Listing) {
    samcefDb db;
    samcefFrame& f = readFrame(db, frameLine(7, std::string("TYPE CAR ORIGIN 1. 0. 0. ") + identity));
    std::ostringstream os;
    f.write(os);
    std::istringstream lines(os.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Samcef CoordSys with id 7 and type 10001");
    int count = 0;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    EXPECT_EQ(rows.size(), 22u);
    const std::string b(10, ' ');
    // The columns are the index, the integer, the bytes as text and the float. The text stops at
    // the first zero byte: 10001 is 0x2711, stored low byte first as 11 27 00 00, which gives two
    // characters. The word of 1.0 in row 4 starts with a zero byte and gives none.
    EXPECT_EQ(rows[2], "           2       10001" + b + "\x11'" + std::string(9, ' ') + "1.40144e-41");
    EXPECT_EQ(rows[4], "           4  1065353216" + std::string(12 + 19, ' ') + "1");
    (void)count;

    // Four non-zero bytes: exactly four characters.
    std::int32_t* w = const_cast<std::int32_t*>(wordPeek::of(f));
    // Word 21 is the last of the record, so no zero byte of a following word can end the text; the
    // length has to be limited to the four bytes.
    std::memcpy(w + 21, "ABCD", 4);
    os.str("");
    f.write(os);
    EXPECT_NE(os.str().find("          21  1145258561        ABCD"), std::string::npos);

    samcefFrame none;
    CoutCapture cap;
    os.str("");
    // The type is checked before anything is written, so a refused listing leaves the stream
    // empty.
    expectErr([&] { none.write(os); });
    EXPECT_EQ(os.str(), "");
    EXPECT_NE(cap.str().find("type of coordinate system is -1\n"), std::string::npos);

    samcefFrame zero;
    zero.setToZero();
    os.str("");
    // A neutral definition held as a Samcef frame is listed in the base's form, whose heading
    // lacks the word "Samcef".
    zero.write(os);
    EXPECT_EQ(os.str().rfind("CoordSys with id 0 and type 2\n", 0), 0u);
}
