#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "SAMCEF/coordSys/coordSys_support.hpp"
#include "support/capture.hpp"

using namespace testing_support;
using neutralFrame = dravik::common::coordSys;

namespace {

const float halfPi = 1.5707963f;

std::string frameLine(int id, const std::string& rest) {
    return "I " + std::to_string(id) + " " + rest;
}

const char* const identity = "V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.";

// A frame resolved in the basic frame, with origin o and the given vectors.
samcefFrame& resolvedFrame(samcefDb& db, const std::string& def) {
    samcefFrame& f = readFrame(db, def);
    f.buildWrt0(db, false);
    return f;
}

} // namespace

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
    EXPECT_EQ(f.getType(), -1);
    EXPECT_EQ(e.getMessage(), "invalid type name.");
    EXPECT_NE(cap.str().find("   invalid coordSys type name."), std::string::npos);
}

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
        EXPECT_EQ(f.getType(), bad);
        // Construction copies without a check.
        cap.clear();
        samcefFrame built(neutral);
        EXPECT_EQ(built.getType(), bad);
        EXPECT_EQ(cap.str(), "");
    }

    samcefDb db;
    samcefFrame& deck = readFrame(db, frameLine(3, std::string("TYPE SPH ORIGIN 0. 0. 0. ") + identity));
    deck.setToZero();
    EXPECT_EQ(deck.getType(), 2);
    EXPECT_EQ(deck.getId(), 0);
    EXPECT_EQ(deck.getNbrWords(), 13);
    expectNear(axesOf(deck).V3, 0, 0, 1);
}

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
    samcefFrame* replaced = samcefFrame::forceSamcefCsType(p);
    EXPECT_EQ(replaced, p.get());
    EXPECT_EQ(replaced->getType(), -1);
    EXPECT_EQ(replaced->getId(), -1);
    EXPECT_EQ(replaced->getNbrWords(), 0);
}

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
        std::int32_t* w = const_cast<std::int32_t*>(wordPeek::of(f));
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
    const_cast<std::int32_t*>(wordPeek::of(f))[0] &= ~(0xF << 11 | 0xF << 16);
    CoutCapture cap;
    expectErr([&] { f.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("   invalid origin reference definition"), std::string::npos);
}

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
    w[0] &= ~0x20;
    expectErr([&] { f.buildWrt0(other, false); });
    EXPECT_NE(cap.str().find("   invalid origin definition"), std::string::npos);
    w[0] |= 0x20;
    cap.clear();
    samcefFrame copy(f);
    copy.setNbrWords(21);
    expectErr([&] { copy.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("   invalid nbrWords"), std::string::npos);

    cap.clear();
    copy.setType(0);
    expectErr([&] { copy.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("type of coordinate system is 0\n"), std::string::npos);
    EXPECT_NE(cap.str().find("CSID = 1\nCSTYPE = 0\n"), std::string::npos);
    EXPECT_EQ(cap.str().find("rethrow."), std::string::npos);

    // References: absent, and of a type other than rectangular Samcef.
    samcefFrame& cyl = readFrame(db, frameLine(2, std::string("TYPE CYL ORIGIN 0. 0. 0. ") + identity));
    (void)cyl;
    w[3] = 2;
    cap.clear();
    expectErr([&] { f.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("   invalid origin reference definition"), std::string::npos);
    w[3] = 0;
    w[12] = 77;
    cap.clear();
    expectErr([&] { f.buildWrt0(db, false); });
    EXPECT_NE(cap.str().find("id of the searched coordinate system is 77."), std::string::npos);
    EXPECT_NE(cap.str().find("coordSys not found !"), std::string::npos);
    EXPECT_NE(cap.str().find("CSID = 1\n"), std::string::npos);
}
