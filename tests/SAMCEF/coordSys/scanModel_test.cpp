/*
 * Checks how samcefFrame::scanSamcef turns the tokens of frame definitions into frames stored by
 * id in a samcefDb. The tokens come from a deck on disk, from lines written in the tests or, once,
 * from a hand-built list. Accepted frames are checked word by word, refused ones by the raised
 * error and the captured standard output. Resolution against other frames is a separate, later
 * call, makeAllCoordSysWrt0.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/coordSys/coordSys_support.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"

using namespace testing_support;

namespace {
const std::string deckDir = std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/";
}

TEST(SamcefFrameDeck, ReadsEveryFormOfTheDeck) {
    samcefDb db;
    auto lists = fraListsOfDeck(deckDir + "frames.dat");
    // Capturing starts after the deck is tokenized, so the comparison covers only what the scan
    // itself prints.
    CoutCapture cap;
    samcefFrame::scanSamcef(db, lists);
    EXPECT_EQ(cap.str(), "Warning:   renumbering of local vectors to be checked!\n");

    auto& frames = db.getCoordinateSystems();
    ASSERT_EQ(frames.size(), 4u);
    const samcefFrame& f5 = frames.at(5);
    EXPECT_EQ(f5.getType(), 10001);
    EXPECT_EQ(f5.getId(), 5);
    EXPECT_EQ(f5.getNbrWords(), 22);
    // Bit k-1 stands for word k. 0xF7BFF lacks bits 10, 15 and 20, which are words 11, 16 and 21,
    // the ones that RENUM fills.
    EXPECT_EQ(word(f5, 0), 0xF7BFF);
    EXPECT_EQ(word(f5, 1), 5);
    EXPECT_EQ(word(f5, 2), 10001);
    EXPECT_FALSE(f5.getWrt0defined());
    EXPECT_EQ(realWord(f5, 4), 10.0f);
    EXPECT_EQ(realWord(f5, 13), -1.0f);
    // Words without a value are 0.
    EXPECT_EQ(word(f5, 11), 0);

    // REFERENCE applies to the blocks read after it.
    const samcefFrame& f8 = frames.at(8);
    // Word 3 is the reference of the origin, and words 7, 12 and 17 are those of V1, V2 and V3.
    // Here only V1 and V2 are given in frame 5.
    EXPECT_EQ(word(f8, 3), 0);
    EXPECT_EQ(word(f8, 7), 5);
    EXPECT_EQ(word(f8, 12), 5);
    EXPECT_EQ(word(f8, 17), 0);

    const samcefFrame& f9 = frames.at(9);
    EXPECT_EQ(f9.getType(), 10002);
    EXPECT_EQ(word(f9, 0), 0xF7BFF);
    for (int k : {7, 12, 17}) EXPECT_EQ(word(f9, k), 0);
    // A vector takes five words: reference, three components, renumbering. V1 starts at word 7, V2
    // at 12 and V3 at 17, so the ones of three unit vectors along the axes fall in words 8, 14 and
    // 20.
    EXPECT_EQ(realWord(f9, 8), 1.0f);
    EXPECT_EQ(realWord(f9, 14), 1.0f);
    EXPECT_EQ(realWord(f9, 20), 1.0f);
    EXPECT_FALSE(f9.isSamcefRenumbered());

    const samcefFrame& f10 = frames.at(10);
    EXPECT_EQ(f10.getType(), 10003);
    // With a RENUM, words 11, 16 and 21 have values too, so all 21 bits are set.
    EXPECT_EQ(word(f10, 0), 0x1FFFFF);
    EXPECT_EQ(word(f10, 11), 2);
    EXPECT_EQ(word(f10, 16), 3);
    EXPECT_EQ(word(f10, 21), 1);
    EXPECT_TRUE(f10.isSamcefRenumbered());

    // The scan leaves references unresolved; the axes of frame 8, which depend on frame 5, can be
    // compared only after this call.
    db.makeAllCoordSysWrt0(false);
    expectNear(axesOf(frames.at(8)).O, 1, 0, 0);
    expectNear(axesOf(frames.at(8)).V1, 0, 1, 0);
    expectNear(axesOf(frames.at(9)).O, 0, 0, 5);
}

TEST(SamcefFrameDeck, Renumbering) {
    struct Case {
        // Two integers i j send axis i to j and the others follow cyclically: 1 3 gives 3, 1, 2.
        // Four integers place two axes, a minus on either side negating the result, and the third
        // gets the sign that keeps the triad right-handed: -1 2 3 1 gives -2, -3, 1.
        const char* renum;
        int w11, w16, w21;
    } cases[] = {
        {"RENUM 2 3", 2, 3, 1},
        {"RENUM 1 3", 3, 1, 2},
        {"RENUM -1 2 3 1", -2, -3, 1},
        {"RENUM 1 1 2 2", 1, 2, 3},
        {"RENUM 1 2 2 -1", 2, -1, 3},
    };
    // One capture spans all the cases, since five readings give only two warnings. The count needs
    // a process where neither form was read before.
    CoutCapture cap;
    for (const auto& c : cases) {
        samcefDb db;
        const samcefFrame& f = readFrame(
            db, std::string("I 1 TYPE CAR ORIGIN 0. 0. 0. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1. ") + c.renum);
        EXPECT_EQ(word(f, 0), 0x1FFFFF) << c.renum;
        EXPECT_EQ(word(f, 11), c.w11) << c.renum;
        EXPECT_EQ(word(f, 16), c.w16) << c.renum;
        EXPECT_EQ(word(f, 21), c.w21) << c.renum;
    }
    // One warning per form, for the whole process.
    EXPECT_EQ(cap.str(), "Warning:   renumbering of local vectors to be checked!\n"
                         "Warning:   renumbering of local vectors to be checked!\n");
}

TEST(SamcefFrameDeck, BadDefinitions) {
    const std::string good = "ORIGIN 0. 0. 0. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.";
    struct Case {
        // Two words after TYPE, as in CAR CYL or CAR with the unknown word ORIGN, give the message
        // of a missing TYPE, not of an invalid one. A RENUM that uses an axis twice, as source or
        // as target, passes the range checks and fails later.
        std::string line;
        const char* message;
    } cases[] = {
        {"I 1 TYPE CAR ORIGIN 0 0 0 V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.", "bad type."},
        {"I 1 TYPE cyl " + good, "invalid \"TYPE\" specified"},
        {"I 1 TYPE CY " + good, "invalid \"TYPE\" specified"},
        {"I 1 TYPE 'RECT' " + good, "invalid \"TYPE\" specified"},
        {"I 1 TYPE CAR CYL " + good, "\"TYPE\" must be specified"},
        {"I 1 TYPE CAR ORIGN 1. 2. 3. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.", "\"TYPE\" must be specified"},
        {"I 1 " + good, "\"TYPE\" must be specified"},
        {"I 1 TYPE CAR ORIGIN 0. 0. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.", "invalid definition of origin"},
        {"I 1 TYPE CAR ORIGIN 0. 0. 0. V1 1. 0. 0. V2 0. 1. 0.", "invalid definition of V3"},
        {"I 1 TYPE CAR ORIGIN 0. 0. 0. V1 1. 0. V2 0. 1. 0. V3 0. 0. 1.", "invalid definition of V1"},
        {"I 1 TYPE CAR " + good + " MATRIX 1. 0. 0. 0. 1. 0.", "invalid definition of matrix"},
        {"I 1 TYPE CAR ORIGIN 0. 0. 0. V2 0. 1. 0. MATRIX 1. 0. 0. 0. 1. 0. 0. 0. 1.",
         "V2 and MATRIX parameters incompatible"},
        {"I 1 TYPE CAR " + good + " RENUM 1 2 3", "2 or 4 integers must follow \"RENUM\" argument"},
        {"I 1 TYPE CAR " + good + " RENUM 0 1", "invalid i1 parameter"},
        {"I 1 TYPE CAR " + good + " RENUM -1 2", "invalid i1 parameter"},
        {"I 1 TYPE CAR " + good + " RENUM 1 4", "invalid j1 parameter"},
        {"I 1 TYPE CAR " + good + " RENUM 1 2 4 1", "invalid i2 parameter"},
        {"I 1 TYPE CAR " + good + " RENUM 1 2 1 3", "unexpected renum problem"},
        {"I 1 TYPE CAR " + good + " RENUM 1 2 2 -2", "unexpected renum problem"},
        {"I 1 TYPE CAR REFERENCE 2. " + good, "bad type."},
        // 0 is the basic frame; negative ids name the frames of results.
        {"I 0 TYPE CAR " + good, "coordSys ID must be > 0."},
        {"I -3 TYPE CAR " + good, "coordSys ID must be > 0."},
    };
    for (const auto& c : cases) {
        samcefDb db;
        CoutCapture cap;
        auto lists = fraLists({c.line});
        auto e = expectErr([&] { samcefFrame::scanSamcef(db, lists); });
        EXPECT_EQ(e.getFunctionText(), "coordSys::scanSamcef") << c.line;
        EXPECT_NE(cap.str().find(std::string("   ") + c.message + "\n"), std::string::npos)
            << c.line << "\n" << cap.str();
        // A refused definition must leave no partly filled frame behind; the database is new for
        // each case, so nothing else could be in it.
        EXPECT_TRUE(db.getCoordinateSystems().empty()) << c.line;
    }

    // The failed check and its trace are all that is printed.
    samcefDb db;
    CoutCapture cap;
    auto lists = fraLists({"I 1 TYPE CY " + good});
    expectErr([&] { samcefFrame::scanSamcef(db, lists); });
    const std::string at = "SAMCEF/coordSys/scanModel:N";
    // Line numbers are replaced by N, so edits to the scanner that only move lines don't break
    // this comparison.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedLines(at, "coordSys::scanSamcef", "invalid \"TYPE\" specified") +
                  tracedLines(at, "coordSys::scanSamcef"));
}

TEST(SamcefFrameDeck, ErrorKeepsTheFramesBeforeIt) {
    const std::string good = " TYPE CAR ORIGIN 0. 0. 0. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.";
    samcefDb db;
    auto lists = fraLists({"I 1" + good, "I 2" + good, "I 3 TYPE CAR ORIGIN 0. 0. 0.", "I 4" + good});
    // A frame already stored under an id is replaced.
    db.getCoordinateSystems()[2].setToZero();
    CoutCapture cap;
    expectErr([&] { samcefFrame::scanSamcef(db, lists); });
    EXPECT_NE(cap.str().find("   invalid definition of V1\n"), std::string::npos);
    auto& frames = db.getCoordinateSystems();
    // Frames 1 and 2 precede the failure at 3 and stay; the scan stops there, so 4 is never
    // stored.
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames.at(2).getType(), 10001);
    EXPECT_EQ(frames.count(4), 0u);

    // A value before any keyword.
    tokenLists bad;
    // The tokens are built by hand to put a value ahead of the first keyword.
    bad[1] = {token(7), token(token::IDENT, "I"), token(1)};
    cap.clear();
    expectErr([&] { samcefFrame::scanSamcef(db, bad); });
    EXPECT_NE(cap.str().find("   unknown keyword"), std::string::npos);

    tokenLists none;
    cap.clear();
    // An empty set of lists is valid input: no error and no output.
    samcefFrame::scanSamcef(db, none);
    EXPECT_EQ(cap.str(), "");
}
