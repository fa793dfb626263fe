// Material kind table, entity and bulk cards, with the cards of real decks.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/material/material.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "support/capture.hpp"

using dravik::nastran::material;
using dravik::nastran::scanBdf;
using namespace testing_support;

// Names are matched with their case: "mat8" is unknown and gives -1. A code without a kind, such
// as 3, gives an empty name, so neither lookup throws on a miss.
TEST(NastranMatType, NamesCodesAndFlags) {
    EXPECT_EQ(material::matType::getIdFromName("MAT8"), 25);
    EXPECT_EQ(material::matType::getIdFromName("MATHP"), 45);
    EXPECT_EQ(material::matType::getIdFromName("mat8"), -1);
    EXPECT_EQ(material::matType::getNameFromId(26), "MAT9");
    EXPECT_EQ(material::matType::getNameFromId(3), "");
    // The enabled flags are static state shared by the whole process, so MAT2 has to be enabled
    // again before the test ends. Otherwise the deck reading of RealDecks, which filters card
    // names with isEnabled, would leave out MAT2 when run after this test.
    material::matType::disable("MAT2");
    EXPECT_FALSE(material::matType::isEnabled(2));
    material::matType::enable("MAT2");
    EXPECT_TRUE(material::matType::isEnabled("MAT2"));
    const material::matType t;
    EXPECT_TRUE(t.isTotallySupported("MAT9"));
    // False here does not mean refused: a MAT4 card is still read and can fill a laminate
    // material.
    EXPECT_FALSE(t.isTotallySupported("MAT4"));
}

// A copy must hold its own words. The second card of id 1 replaces the material in the map, yet
// the copy still shows E 2.9e7 while the map shows 1.e7.
TEST(NastranMaterial, EntityCopies) {
    material::materialMap mats;
    material::scanBdfCard(mats, cardOf("MAT1", {"1", "2.9+7", "1.1+7", ".32"}));
    material copy(mats.at(1));
    material::scanBdfCard(mats, cardOf("MAT1", {"1", "1.+7", "", ".3"}));
    EXPECT_EQ(copy.getId(), 1);
    EXPECT_EQ(realOf(copy.getWords()[1]), 2.9e7f);
    EXPECT_EQ(realOf(mats.at(1).getWords()[1]), 1.e7f);
    EXPECT_EQ(copy.getTypeName(), "MAT1");
    // A cleared material has id -1, type -1 and a null word pointer, so getWords() has to be
    // checked before it is indexed on a material that may be empty.
    copy.clear();
    EXPECT_EQ(copy.getId(), -1);
    EXPECT_EQ(copy.getType(), -1);
    EXPECT_EQ(copy.getWords(), nullptr);
}

TEST(NastranMaterial, Mat1Completion) {
    // E = 2 (1 + NU) G: the missing modulus, computed in double and
    // rounded once.
    const struct {
        std::vector<std::string> fields;
        // Expected words 1, 2 and 3. Two given values make the third: E 3e7 with G 1.2e7 gives NU
        // = 3e7 / 2.4e7 - 1 = 0.25, and G 1.2e7 with NU .25 gives E = 2 * 1.25 * 1.2e7 = 3e7. With
        // only one modulus given nothing is completed, and both blanks are stored as 0.
        float e, g, nu;
    } cases[] = {
        {{"1", "2.9+7"}, 2.9e7f, 0.f, 0.f},
        {{"1", "2.9+7", "", ".3"}, 2.9e7f, static_cast<float>(2.9e7 / 2.6), .3f},
        {{"1", "3.+7", "1.2+7"}, 3e7f, 1.2e7f, static_cast<float>(3e7 / 2.4e7 - 1.0)},
        {{"1", "", "1.2+7", ".25"}, static_cast<float>(2.0 * 1.25 * 1.2e7), 1.2e7f, .25f},
        {{"1", "", "1.2+7"}, 0.f, 1.2e7f, 0.f},
        {{"1", "0.", "", ".3"}, 0.f, 0.f, .3f},
    };
    for (const auto& c : cases) {
        material::materialMap mats;
        material::scanBdfCard(mats, cardOf("MAT1", c.fields));
        const int* w = mats.at(1).getWords();
        // The comparison is exact, without a tolerance, so a completion rounded at an intermediate
        // float step could fail here by its last bit.
        EXPECT_EQ(realOf(w[1]), c.e) << c.fields.size();
        EXPECT_EQ(realOf(w[2]), c.g);
        EXPECT_EQ(realOf(w[3]), c.nu);
    }
}

TEST(NastranMaterial, LayoutsAndDefaults) {
    material::materialMap mats;
    // Blank compressive allowables of a MAT8 equal the tensile ones.
    std::vector<std::string> f = {"3", "1.E+7", "1.E+7", ".25", "4.E+6", "4.E+6", "4.E+6", "1.0",
                                  "1.-6", "2.-6", "", "1.E-4", "", "1.E-3", "", "1.E-4",
                                  "", "", "1.0"};
    // Field k of the card, counted from the id as 0, lands in word k. Fields 12 and 14 are blank
    // here and take fields 11 and 13, 1e-4 and 1e-3.
    material::scanBdfCard(mats, cardOf("MAT8", f));
    const int* w = mats.at(3).getWords();
    ASSERT_EQ(mats.at(3).getNbrWords(), 19u);
    EXPECT_EQ(realOf(w[12]), 1e-4f);
    EXPECT_EQ(realOf(w[14]), 1e-3f);
    EXPECT_EQ(realOf(w[18]), 1.f);
    // Given compressive values are not overwritten by the tensile ones: words 12 and 14 hold 2 and
    // 4, not 1 and 3.
    material::scanBdfCard(mats, cardOf("MAT8", {"4", "1.E+7", "1.E+7", ".25", "", "", "", "",
                                                "", "", "", "1.", "2.", "3.", "4."}));
    EXPECT_EQ(realOf(mats.at(4).getWords()[12]), 2.f);
    EXPECT_EQ(realOf(mats.at(4).getWords()[14]), 4.f);

    // MAT9: field 31 is an integer, words 32-34 are 0.
    f.assign(32, "");
    f[0] = "9";
    f[1] = "1.";
    f[21] = "6.";
    f[31] = "7";
    material::scanBdfCard(mats, cardOf("MAT9", f));
    // The card has 32 fields but the material holds 35 words, as many as a MAT9 record entry.
    // Reals are stored as their bit patterns, hence bits(), while the integer 7 is stored as it
    // is.
    std::vector<int> nine(35, 0);
    nine[0] = 9;
    nine[1] = bits(1.f);
    nine[21] = bits(6.f);
    nine[31] = 7;
    EXPECT_EQ(wordsOf(mats.at(9)), nine);

    // Kinds read by id only keep their record's word count.
    material::scanBdfCard(mats, cardOf("MATT1", {"11", "2", "3", "4."}));
    // Fields 2, 3 and 4. of the card are dropped: of the 12 words only the id is set.
    std::vector<int> t1(12, 0);
    t1[0] = 11;
    EXPECT_EQ(wordsOf(mats.at(11)), t1);
    material::scanBdfCard(mats, cardOf("MAT2", {"12", "1.", "", "", "", "", "", "", "", "",
                                                "", "", "", "", "", "", "5"}));
    // Field 16 of a MAT2 is an integer, so its word is compared directly rather than through
    // realOf.
    EXPECT_EQ(mats.at(12).getWords()[16], 5);
}

// Structural and thermal materials are numbered apart by the solver, and
// the dependence tables complete the material of their id: of two cards of
// one id, in either order, the structural material stays before the
// thermal one (a line names the card skipped), either before a table (no
// line); within one kind of id the later card replaces the earlier.
TEST(NastranMaterial, MaterialsOfOneIdKeepTheOneTheModelRefersTo) {
    // Each pair is a card name and the field after the id; the loop gives both cards id 1. The
    // kept value is a kind code as returned by getType(), such as 1 for MAT1, 21 for MAT4 or 25
    // for MAT8.
    const struct {
        std::vector<std::pair<std::string, std::string>> cards;
        int kept;
        std::vector<std::string> lines;
    } cases[] = {
        {{{"MAT1", "5."}, {"MAT4", "1.23"}}, 1,
         {"      Skipping MAT4 with ID = 1 (the MAT1 of that ID is kept)"}},
        {{{"MAT5", "1.23"}, {"MAT8", "5."}}, 25,
         {"      Skipping MAT5 with ID = 1 (the MAT8 of that ID is kept)"}},
        {{{"MAT1", "5."}, {"MATT1", "3"}}, 1, {}},
        {{{"MATT4", "3"}, {"MAT4", "1."}}, 21, {}},
        {{{"MAT4", "1."}, {"MATT4", "3"}}, 21, {}},
        {{{"MATT1", "3"}, {"MATS1", "3"}}, 5, {}},
        {{{"MAT1", "5."}, {"MAT8", "6."}}, 25, {}},
        {{{"MAT4", "5."}, {"MAT5", "6."}}, 22, {}},
    };
    for (const auto& c : cases) {
        material::materialMap mats;
        // A new capture for each case, so that the lines compared below come from its two cards
        // alone.
        CoutCapture out;
        for (const auto& card : c.cards) material::scanBdfCard(mats, cardOf(card.first, {"1", card.second}));
        SCOPED_TRACE(c.cards.front().first + " then " + c.cards.back().first);
        ASSERT_EQ(mats.size(), 1u);
        EXPECT_EQ(mats.at(1).getType(), c.kept);
        EXPECT_EQ(out.lines(), c.lines);
    }
    // The material kept is the one of the card, whole.
    material::materialMap mats;
    CoutCapture quiet;
    // Two replacements in a row: the thermal MAT4 gives way to the structural MAT1, then the later
    // MAT1 replaces the earlier. The second card leaves NU blank, so the .3 checked below can only
    // come from the third.
    material::scanBdfCard(mats, cardOf("MAT4", {"1", "1.23"}));
    material::scanBdfCard(mats, cardOf("MAT1", {"1", "5."}));
    material::scanBdfCard(mats, cardOf("MAT1", {"1", "6.", "", ".3"}));
    EXPECT_EQ(realOf(mats.at(1).getWords()[1]), 6.f);
    EXPECT_EQ(realOf(mats.at(1).getWords()[3]), .3f);
}

TEST(NastranMaterial, RefusedCards) {
    const struct {
        std::string name;
        std::vector<std::string> fields;
        // "bad type." covers a real id, an integer where E is expected and a real in field 11. In
        // the last two cases the completion divides by zero: NU = 1 / (2 * 0) - 1, and G = 1 / (2
        // * (1 - 1)).
        std::string message;
    } cases[] = {
        {"MAT1", {}, "invalid field size"},
        {"MATX", {"1"}, "unknown material type"},
        {"MAT1", {"1.", "1."}, "bad type."},
        {"MAT1", {"1", "", "", ".3"}, "E and G cannot both be blank in MAT1 definition"},
        {"MAT1", {"1", "30000"}, "bad type."},
        {"MAT1", {"1", "1.", "", "", "", "", "", "", "", "", "", "1."}, "bad type."},
        // Completions that are not finite.
        {"MAT1", {"1", "1.", "0."}, "invalid E, G, NU combination in MAT1 definition"},
        {"MAT1", {"1", "1.", "", "-1."}, "invalid E, G, NU combination in MAT1 definition"},
    };
    for (const auto& c : cases) {
        material::materialMap mats;
        // A valid material of id 1 is stored first. A refused card, even one with the same id,
        // must leave it untouched, so a card has to be checked and completed before the map is
        // changed.
        material::scanBdfCard(mats, cardOf("MAT1", {"1", "5."}));
        EXPECT_EQ(failureOf([&] { material::scanBdfCard(mats, cardOf(c.name, c.fields)); }),
                  c.message)
            << c.name << " " << c.fields.size();
        EXPECT_EQ(realOf(mats.at(1).getWords()[1]), 5.f);
    }
}

TEST(NastranMaterial, RealDecks) {
    PELOMARIX_NEEDS_FIXTURE("");
    // One map serves the four decks, so materials add up and a later deck replaces those whose ids
    // it repeats: id 1 is a MAT8 after the first deck and a MAT1 after the last.
    material::materialMap mats;
    auto read = [&](const std::string& deck) {
        readDeck(nastranFixture(deck), [](const std::string& n) { return material::matType::isEnabled(n); },
                 [&](const scanBdf::card& c) { material::scanBdfCard(mats, c); });
    };
    read("other/v10112.bdf");
    const int* w = mats.at(1).getWords();
    EXPECT_EQ(mats.at(1).getType(), 25);
    EXPECT_EQ(realOf(w[1]), 7.8e6f);
    EXPECT_EQ(realOf(w[12]), 150e3f);
    EXPECT_EQ(realOf(w[15]), 6e3f);
    read("other/randvar2.bdf");
    // The pointer is fetched again after each deck, since reading may replace the material whose
    // words it pointed into.
    w = mats.at(3).getWords();
    EXPECT_EQ(realOf(w[11]), 1e-4f);
    EXPECT_EQ(realOf(w[12]), 1e-4f);
    EXPECT_EQ(realOf(w[14]), 1e-3f);
    EXPECT_EQ(realOf(w[18]), 1.f);
    read("beam_modes/beam_modes.dat");
    w = mats.at(2).getWords();
    EXPECT_EQ(realOf(w[1]), 3e7f);
    EXPECT_EQ(realOf(w[2]), 1.1628e7f);
    EXPECT_EQ(realOf(w[4]), 7.4851e-4f);
    read("sol_101_elements/static_solid_shell_bar.bdf");
    // Given moduli are kept even when they do not fit together exactly: E 2.9e7 with NU .32 would
    // make G about 1.0985e7, not the 1.1e7 held here.
    EXPECT_EQ(wordsOf(mats.at(1)), (std::vector<int>{1, bits(2.9e7f), bits(1.1e7f), bits(.32f),
                                                     bits(.283f), 0, 0, 0, 0, 0, 0, 0}));
}
