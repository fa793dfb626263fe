/*
 * Checks that plies and laminates are built from token lists, and which message a faulty list
 * produces. samPli::scanSamcef and samLam::scanSamcef each take a map from id to tokens and fill
 * their own store in the dataBase, whose contents are then compared. A laminate names its plies by
 * id only: the laminate cases store no plies, yet the reading succeeds.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/samComp/samLam.hpp"
#include "SAMCEF/samComp/samPli.hpp"
#include "SAMCEF/scanDat/tokens.hpp"
#include "support/capture.hpp"

using dravik::samcef::dataBase;
using dravik::samcef::samLam;
using dravik::samcef::samPli;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
} // namespace

TEST(SamcefPly, ReadsEachKeywordOnce) {
    dataBase db;
    // Ply 6 gives its keywords in another order than ply 5, so the order after PLI is free.
    samPli::scanSamcef(db, {{5, tokens("PLI 5 MAT 2 AN 45. T 0.25")}, {6, tokens("PLI 6 T 0.5 AN 0. MAT 3")}});
    const samPli& p = db.getSamPlies().at(5);
    EXPECT_EQ(p.getId(), 5);
    EXPECT_EQ(p.getMat(), 2);
    EXPECT_EQ(p.getAngle(), 45.0f);
    EXPECT_EQ(p.getThickness(), 0.25f);
    EXPECT_EQ(db.getSamPlies().at(6).getMat(), 3);

    // The angle must be a real, so 45 without a point is a bad type where 45. is accepted. A
    // keyword that is missing, repeated or followed by two values breaks the rule of exactly one;
    // lower-case an does not count as AN.
    const std::vector<std::pair<const char*, const char*>> faults = {
        {"PLI 2 MAT 2 AN 45 T 0.25", "bad type."},
        {"PLI 2 AN 45.", "one \"T\" parameter must be specified"},
        {"PLI 2 MAT 2", "one \"AN\" parameter must be specified"},
        {"PLI 2 AN 45. T 1. MAT 2 3", "one \"MAT\" parameter must be specified"},
        {"PLI 2 MAT 1 AN 0. T 1. PLI 2 MAT 1 AN 0. T 1.", "one \"PLI\" parameter must be specified"},
        {"PLI 2 an 45. MAT 1 AN 0. T 1.", "one \"PLI\" parameter must be specified"},
    };
    for (const auto& f : faults) {
        dataBase d;
        CoutCapture cap;
        expectErr([&] {
            samPli::scanSamcef(d, {{1, tokens("PLI 1 MAT 1 AN 0. T 1.")}, {2, tokens(f.first)},
                                   {3, tokens("PLI 3 MAT 1 AN 0. T 1.")}});
        });
        EXPECT_TRUE(contains(cap.str(), f.second)) << f.first;
        // Only ply 1 is stored: the error at 2 keeps 3 from being read.
        EXPECT_EQ(d.getSamPlies().size(), 1u);
    }
    CoutCapture c;
    expectErr([&] { samPli::scanSamcef(db, {{1, tokens("1 PLI 1 MAT 1 AN 0. T 1.")}}); });
    EXPECT_TRUE(contains(c.str(), "unknown keyword"));
    samPli cleared;
    EXPECT_EQ(cleared.getId(), -1);
    EXPECT_EQ(cleared.getMat(), -1);
}

TEST(SamcefLaminate, ReadsThePlySequence) {
    dataBase db;
    // A second PLI keyword goes on with the same sequence, so laminate 8 holds 1 2 2 1 and its
    // third ply is 2.
    samLam::scanSamcef(db, {{7, tokens("LAM 7 PLI 1 2 3 2 1")}, {8, tokens("LAM 8 PLI 1 2 PLI 2 1")}});
    const samLam& l = db.getSamLaminates().at(7);
    EXPECT_EQ(l.getNbrPlies(), 5);
    EXPECT_EQ(l.getPlyId(1), 1);
    EXPECT_EQ(l.getPlyId(3), 3);
    // getPlyId counts positions from 1, whereas getPlyIndex returns an index from 0: ply 2 occurs
    // at positions 2 and 4, and the first of them is reported as 1.
    EXPECT_EQ(l.getPlyIndex(2), 1);
    EXPECT_EQ(db.getSamLaminates().at(8).getPlyId(3), 2);
    CoutCapture cap;
    expectErr([&] { l.getPlyId(0); });
    expectErr([&] { l.getPlyId(6); });
    EXPECT_TRUE(contains(cap.str(), "std::out_of_range"));
    expectErr([&] { l.getPlyIndex(9); });
    EXPECT_TRUE(contains(cap.str(), "ply not found"));

    const std::vector<std::pair<const char*, const char*>> faults = {
        {"LAM 2", "PLI parameters must be specified"},
        {"LAM 2 PLI", "PLI parameters must be specified"},
        {"LAM 2 8 PLI 1", "one \"LAM\" parameter must be specified"},
        {"LAM 2 PLI 1.", "bad type."},
    };
    for (const auto& f : faults) {
        dataBase d;
        CoutCapture c;
        expectErr([&] { samLam::scanSamcef(d, {{1, tokens("LAM 1 PLI 1")}, {2, tokens(f.first)}}); });
        EXPECT_TRUE(contains(c.str(), f.second)) << f.first;
        EXPECT_EQ(d.getSamLaminates().size(), 1u);
    }
    CoutCapture c;
    expectErr([&] { samLam::scanSamcef(db, {{1, tokens("3 LAM 1 PLI 1")}}); });
    EXPECT_TRUE(contains(c.str(), "unknown keyword"));
    samLam cleared;
    EXPECT_EQ(cleared.getId(), 0);
    EXPECT_EQ(cleared.getNbrPlies(), 0);
}
