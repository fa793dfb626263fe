// Composite layer queries, referenced materials, laminates from composite
// properties, and properties written back as cards.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate.hpp"
#include "NASTRAN/elemprop/elemprop_support.hpp"
#include "NASTRAN/support/deckCards.hpp"

using namespace testing_support;
namespace cla = dravik::cla;

namespace {

// Eight fields fill the first line of the card, so the plies appended after it start on a line of
// their own. The 35. and 20. are read back in Laminates as ilss and the reference temperature.
const std::vector<std::string> pcompHeader = {"1", "", "", "35.", "", "20.", "", ""};

// Returns a copy, which outlives the local map. The card must give at least one property, since
// begin() is dereferenced unchecked; of a card that gives several, just one is returned.
elemprop readOne(const std::string& name, const std::vector<std::string>& fields) {
    elemprop::propertyMap props;
    elemprop::scanBdfCard(props, cardOf(name, fields));
    return props.begin()->second;
}

// Takes the header by value, so that pcompHeader can be extended again by another test. Groups
// have four fields for PCOMP and eight for PCOMPG; only the last may be shorter, or the plies
// after it would shift.
std::vector<std::string> plies(std::vector<std::string> f,
                               const std::vector<std::vector<std::string>>& groups) {
    for (const auto& g : groups) f.insert(f.end(), g.begin(), g.end());
    return f;
}

} // namespace

TEST(NastranElempropComposite, LayerQueries) {
    const elemprop pcomp = readOne("PCOMP", plies(pcompHeader, {{"5", ".1", "0.", ""},
                                                                {"6", ".2", "45.", ""},
                                                                {"5", "", "90.", ""}}));
    // The third ply leaves its thickness blank and takes the .2 of the ply before it, while its
    // material 5 is its own.
    EXPECT_EQ(pcomp.getPcompNbrLayers(), 3);
    EXPECT_EQ(pcomp.getPcompLayerAngle(2), 45.f);
    EXPECT_EQ(pcomp.getPcompLayerThickness(3), .2f);
    EXPECT_EQ(pcomp.getPcompLayerMaterial(3), 5);
    // The 99 must be gone after the call: the fill methods replace the list rather than append to
    // it.
    std::vector<int> ids = {99};
    EXPECT_EQ(pcomp.fillPlies(ids), 3);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    // Materials are listed once each: plies of 5, 6 and 5 give {5, 6} and a count of 2.
    EXPECT_EQ(pcomp.fillMaterials(ids), 2);
    EXPECT_EQ(ids, (std::vector<int>{5, 6}));
    // Layers of a PCOMP count from 1, so with three plies 0 and 4 lie just outside the range.
    for (int bad : {0, -1, 4})
        EXPECT_EQ(failureOf([&] { pcomp.getPcompLayerAngle(bad); }), "invalid layerId argument.");

    const elemprop sym = readOne("PCOMP", plies({"2", "", "", "", "", "", "", "SYM"},
                                                {{"5", ".1", "0.", ""}, {"6", ".2", "45.", ""},
                                                 {"7", ".3", "90.", ""}}));
    // A negative count marks a symmetric stack and covers both halves: three plies read give -6.
    // The order is 5, 6, 7, 7, 6, 5, so layer 6 mirrors layer 1. fillPlies returns the count
    // without its sign.
    EXPECT_EQ(sym.getPcompNbrLayers(), -6);
    EXPECT_EQ(sym.getPcompLayerMaterial(6), 5);
    EXPECT_EQ(sym.fillPlies(ids), 6);

    // The laminate options other than SYM are held beside the failure
    // theory and written back as read; the plies are the card's. A laminate
    // of their stiffness is no stack of plies: none is made, the card named.
    for (const std::string kind : {"PCOMP", "PCOMPG"})
        for (const char* lam : {"SMEAR", "MEM", "BEND", "SMCORE"}) {
            SCOPED_TRACE(kind + " " + lam);
            // The failure theory is the fifth field and the laminate option the eighth.
            const std::vector<std::string> head = {"4", "", "", "", "TSAI", "", "", lam};
            const elemprop other =
                readOne(kind, kind == "PCOMP" ? plies(head, {{"5", ".1", "0.", ""}, {"6", ".2", "45.", ""}})
                                              : plies(head, {{"1", "5", ".1", "0.", "", "", "", ""},
                                                             {"2", "6", ".2", "45."}}));
            EXPECT_EQ(other.getPcompNbrLayers(), 2);
            const std::string card = written(other);
            // Fields are eight columns wide after an eight-column name, so field 5 starts at 8 + 4
            // * 8 = 40 and field 8 at 8 + 7 * 8 = 64. Each value follows one leading blank, hence
            // the size plus one below.
            EXPECT_EQ(card.substr(40, 8), " TSAI   ");
            EXPECT_EQ(card.substr(64, std::string(lam).size() + 1), " " + std::string(lam));
            cla::laminate l;
            CoutCapture out;
            expectErr([&] { other.fillClaLaminate(l); });
            // The text of the card follows the message directly, so its name must open the next
            // line.
            EXPECT_NE(out.str().find("Fail to fill a CLA laminate :\n" + kind), std::string::npos);
            EXPECT_EQ(l.getNbrPlies(), 0);
        }

    // PCOMPG layers by global ply id, the last slot of a repeated id.
    std::vector<std::string> g = {"3", "", "", "", "", "", "", ""};
    // Each ply takes a full line of eight fields, and its angle is its id written as a real, so an
    // angle taken from ply 12 would show as 12.
    for (const char* p : {"11", "12", "11"})
        for (const std::string& t : {std::string(p), std::string("7"), std::string(".5"),
                                    std::string(p) + ".", std::string(""), std::string(""),
                                    std::string(""), std::string("")})
            g.push_back(t);
    const elemprop pcompg = readOne("PCOMPG", g);
    EXPECT_EQ(pcompg.getPcompLayerAngle(11), 11.f);
    EXPECT_EQ(pcompg.fillPlies(ids), 3);
    EXPECT_EQ(ids, (std::vector<int>{11, 12, 11}));
    // The argument is looked up among the global ids 11 and 12, not as a position, so 1 is refused
    // although the card has a first ply.
    EXPECT_EQ(failureOf([&] { pcompg.getPcompLayerAngle(1); }), "invalid layerId argument.");

    // Materials of the other kinds; the plane strain flag is no material.
    const elemprop shell = readOne("PSHELL", {"4", "1", ".1", "-1", "", "2", "", "", "", "", "1"});
    // The material fields hold 1, -1, 2 and 1 again: the flag is skipped and the repeat dropped,
    // which leaves {1, 2}.
    EXPECT_EQ(shell.fillMaterials(ids), 2);
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(readOne("PBAR", {"1", "8"}).fillMaterials(ids), 1);
    EXPECT_EQ(ids, (std::vector<int>{8}));
    // A spring property refers to no material: this is a count of 0, not an error as for the
    // property without a type below.
    EXPECT_EQ(readOne("PELAS", {"1", "1."}).fillMaterials(ids), 0);
    EXPECT_EQ(failureOf([&] { shell.getPcompLayerAngle(1); }),
              "elemprop must be a PCOMP or PCOMPG.");
    EXPECT_EQ(failureOf([&] { shell.fillPlies(ids); }), "Invalid elemprop type!");
    const elemprop none;
    EXPECT_EQ(failureOf([&] { none.fillMaterials(ids); }), "Unknown elemprop type!");
    EXPECT_TRUE(ids.empty());
}

TEST(NastranElempropComposite, Laminates) {
    cla::laminate lam;
    const elemprop pcomp = readOne("PCOMP", plies(pcompHeader, {{"5", ".1", "0.", ""},
                                                                {"6", ".2", "45.", ""},
                                                                {"", "", "90.", ""}}));
    // The third ply leaves both material and thickness blank and takes 6 and .2 from the second.
    ASSERT_TRUE(pcomp.fillClaLaminate(lam));
    EXPECT_EQ(lam.getId(), cla::idfier(1));
    EXPECT_EQ(lam.getRefT(), 20.f);
    ASSERT_EQ(lam.getNbrPlies(), 3);
    cla::idfier plyId, matId;
    float t, angle, ilss;
    // getPlyData counts from 0, unlike the layer queries of elemprop: index 2 is the ply with id
    // 3. The ilss of the ply is the 35. of the card header.
    lam.getPlyData(2, plyId, matId, t, angle, ilss);
    EXPECT_EQ(plyId, cla::idfier(3));
    EXPECT_EQ(matId, cla::idfier(6));
    EXPECT_EQ(t, .2f);
    EXPECT_EQ(angle, 90.f);
    EXPECT_EQ(ilss, 35.f);

    std::vector<std::string> g = {"9", "", "", "", "", "", "", ""};
    for (const std::string field : {"101", "7", ".5", "0."}) g.push_back(field);
    // The same laminate is filled again, so index 0 must now be the new ply, under its global id
    // 101 and not its position.
    ASSERT_TRUE(readOne("PCOMPG", g).fillClaLaminate(lam));
    lam.getPlyData(0, plyId, matId, t, angle, ilss);
    EXPECT_EQ(plyId, cla::idfier(101));

    // A property that is no composite gives false, not an error, and the ply of the previous fill
    // is gone from the laminate.
    EXPECT_FALSE(readOne("PSHELL", {"4", "1", ".1", "1"}).fillClaLaminate(lam));
    EXPECT_EQ(lam.getNbrPlies(), 0);

    // A ply of zero thickness cannot make a laminate.
    g = {"9", "", "", "", "", "", "", "", "101", "7", "0.", "0."};
    // The card itself is read without complaint; the zero thickness is refused only when the
    // laminate is filled.
    const elemprop thin = readOne("PCOMPG", g);
    CoutCapture out;
    expectErr([&] { thin.fillClaLaminate(lam); });
    EXPECT_NE(out.str().find("Fail to fill a CLA laminate :\nPCOMPG"), std::string::npos);
}

TEST(NastranElempropComposite, CardsWrittenBack) {
    const struct {
        std::string name;
        std::vector<std::string> fields;
        // Expected text, without the blanks that close its lines. In the PCOMP case, one ply of .5
        // under SYM makes a stack 1. thick, so the blank second field comes back as -.5, half of
        // it below zero, and the ply is written once.
        std::string card;
    } cases[] = {
        {"PELAS", {"1", "1000.", "0.", "0."}, "PELAS    1       1000.\n"},
        {"PROD", {"3", "1", ".1"}, "PROD     3       1       .1\n"},
        {"PBUSH", {"10", "K", "1."}, "PBUSH    10      K       1.\n"},
        // A group that ends before its line does still leaves the next one
        // a line of its own.
        {"PBUSH", {"11", "K", "1.", "2.", "", "", "", "", "", "GE", ".1"},
         "PBUSH    11      K       1.      2.\n                 GE      .1\n"},
        // A stiffness left blank between two given is blank again.
        {"PBUSH", {"12", "K", "5.", "", "6."}, "PBUSH    12      K       5.              6.\n"},
        {"PBAR", {"1", "2", "1."}, "PBAR     1       2       1.\n"},
        // IN, STRESS and ISOP left to the solver: blank.
        {"PSOLID", {"2", "1"}, "PSOLID   2       1       0                               SMEC\n"},
        {"PBEND", {"9", "4"}, "$ PBEND   9       -- not totally supported elemprop -- \n"},
        {"PCOMP", plies({"1", "", "", "", "HILL", "", "", "SYM"}, {{"5", ".5", "45.", "YES"}}),
         "PCOMP    1      -.5      0.              HILL    0.      0.      SYM\n"
         "         5       .5      45.     YES\n"},
        {"PBARL", {"1", "2", "", "BAR", "", "", "", "", "10.", "30."},
         "PBARL    1       2       MSCBML0 BAR\n         10.     30.\n"},
        // PFAST: MCID blank for -1, MFLAG blank for 0 (their blank values).
        {"PFAST", {"11", ".5", "", "-1", "1."},
         "PFAST    11      .5             -1       1.      0.      0.      0.\n"
         "         0.      0.      0.      0.\n"},
        {"PFAST", {"12", ".5", "7", "", "1."},
         "PFAST    12      .5      7               1.      0.      0.      0.\n"
         "         0.      0.      0.      0.\n"},
    };
    for (const auto& c : cases) {
        std::string text = written(readOne(c.name, c.fields));
        // Compare without the blanks that close the lines.
        std::string trimmed;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) {
            const auto e = l.find_last_not_of(' ');
            // The PBEND line is kept whole because its expected text ends in a blank. A line of
            // blanks only has no last character to find and becomes empty.
            if (c.name != "PBEND") l = l.substr(0, e == std::string::npos ? 0 : e + 1);
            trimmed += l + "\n";
        }
        EXPECT_EQ(trimmed, c.card) << c.name;
    }
}

// A negative zero closing the section of a beam or bar is a zero: no field
// of its own, so that the card read back writes the same.
TEST(NastranElempropComposite, SectionsEndingInNegativeZeros) {
    const struct {
        std::string name;
        std::vector<std::string> fields;
        std::string card;
    } cases[] = {
        {"PBARL", {"1", "2", "", "BAR", "", "", "", "", "10.", "30.", "-0."},
         "PBARL    1       2       MSCBML0 BAR\n         10.     30.\n"},
        {"PBEAML", {"2", "2", "", "BAR", "", "", "", "", "1.", "2.", "-0."},
         "PBEAML   2       2       MSCBML0 BAR\n         1.      2.\n"},
    };
    for (const auto& c : cases) {
        const std::string text = written(readOne(c.name, c.fields));
        // The process id and card name keep parallel runs and the two cases from sharing a file.
        const std::string path = "/tmp/pelomarix_written_" + std::to_string(getpid()) + "_" +
                                 c.name + ".bdf";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // deckCards opens the file.
        std::ofstream(path) << text;
        const std::vector<scanBdf::card> cards = deckCards(path);
        std::remove(path.c_str());
        ASSERT_EQ(cards.size(), 1u) << text;
        elemprop::propertyMap again;
        elemprop::scanBdfCard(again, cards[0]);
        // Compared with the blanks included: writing, reading and writing again must change no
        // character.
        EXPECT_EQ(written(again.begin()->second), text) << c.name;
        std::string trimmed;
        std::istringstream in(text);
        // On a blank line npos + 1 wraps to 0, which gives an empty string.
        for (std::string l; std::getline(in, l);)
            trimmed += l.substr(0, l.find_last_not_of(' ') + 1) + "\n";
        EXPECT_EQ(trimmed, c.card) << c.name;
    }
}

TEST(NastranElempropComposite, RealDeckCardsReadBack) {
    PELOMARIX_NEEDS_FIXTURE("");
    // Every property of the decks written and read again gives its words.
    for (const char* deck : {"other/randvar2.bdf", "other/v10112.bdf",
                             "sol_101_elements/static_solid_shell_bar.bdf",
                             "beam_modes/beam_modes.dat"}) {
        elemprop::propertyMap props;
        // Only names of enabled kinds pass the filter; scanBdfCard raises an error for a name it
        // does not know.
        readDeck(nastranFixture(deck), [](const std::string& n) { return elemprop::propType::isEnabled(n); },
                 [&](const scanBdf::card& c) { elemprop::scanBdfCard(props, c); });
        for (const auto& entry : props) {
            const elemprop& p = entry.second;
            if (p.getType() == 25) continue;
            const std::string card = written(p);
            const std::string path = "/tmp/pelomarix_written_" + std::to_string(getpid()) + "_" +
                                     std::to_string(p.getId()) + ".bdf";
            elemprop::propertyMap again;
            std::vector<scanBdf::card> cards;
            {
                std::ofstream(path) << card;
                cards = deckCards(path);
                // Removed before the assertion below, which would leave the test with the file
                // still there.
                std::remove(path.c_str());
            }
            ASSERT_EQ(cards.size(), 1u) << card;
            elemprop::scanBdfCard(again, cards[0]);
            // Small fields keep about five significant digits of a real.
            const std::vector<int> a = wordsOf(again.at(p.getId())), b = wordsOf(p);
            // Equal sizes are required first, as the loop indexes both lists by the length of a.
            ASSERT_EQ(a.size(), b.size()) << deck << "\n" << card;
            for (std::size_t k = 0; k < a.size(); ++k) {
                const float fa = realOf(a[k]), fb = realOf(b[k]);
                // Identical words pass at once, which covers integers and text. Others are
                // compared as reals with a relative tolerance: at 1000. a difference of about .2
                // is accepted. Zeros of opposite sign differ in their bits but pass with a
                // difference of 0.
                EXPECT_TRUE(a[k] == b[k] ||
                            std::fabs(fa - fb) <= 2e-4f * std::max(std::fabs(fa), std::fabs(fb)))
                    << deck << " word " << k << "\n" << card;
            }
        }
    }
}
