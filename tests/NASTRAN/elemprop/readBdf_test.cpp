// Property cards read into words: the fixed layouts, the variable ones with
// their blank-field defaults, and the refused cards.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/elemprop/elemprop_support.hpp"

using namespace testing_support;

namespace {

struct layoutCase {
    std::string name;
    std::vector<std::string> fields;
    int id;
    std::vector<int> words;
};

std::vector<int> cat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(NastranElempropCards, Layouts) {
    const int one = bits(1.f), half = bits(.5f);
    const layoutCase cases[] = {
        {"PROD", {"3", "1", ".1", ".0088021", "1."}, 3,
         {3, 1, bits(.1f), bits(.0088021f), one, 0}},
        {"PBAR", {"1", "1", "0.25", ".0052083", ".0052083", ".0088021"}, 1,
         cat({1, 1, bits(.25f), bits(.0052083f), bits(.0052083f), bits(.0088021f)},
             std::vector<int>(13, 0))},
        // Membrane-bending defaults: 12I/T^3 1.0, TS/T 5/6, fibres at -+T/2.
        {"PSHELL", {"11", "100", "0.1", "100", "", "", "", ""}, 11,
         {11, 100, bits(.1f), 100, one, 0, 0x3F555555, 0, bits(-.05f), bits(.05f), 0}},
        {"PSOLID", {"2", "1", "0"}, 2, cat({2, 1, 0, 0, 0, 0}, textWords("SMEC", 1))},
        // Keywords in any case; FCTN cut to four characters.
        {"PSOLID", {"5", "1", "", "three", "Gauss", "FULL", "PFLUID"}, 5,
         cat({5, 1, 0, 3, 1, 1}, textWords("PFLU", 1))},
        {"PSOLID", {"6", "1", "", "BUBBLE", "", "2"}, 6,
         cat({6, 1, 0, 0, 0, 2}, textWords("SMEC", 1))},
        {"PDAMP5", {"7", "3", "2.5"}, 7, {7, 3, bits(2.5f)}},
        {"PDAMPT", {"8", "12"}, 8, {8, 12}},
        {"PBEND", {"9", "4", "1."}, 9, cat({9, 4}, std::vector<int>(24, 0))},
        // PFAST: blank MCID -1; stiffness, mass and damping given as
        // integers keep their value.
        {"PFAST", {"10", ".5", "", "", "10", "20.", "", "", "", "7", "2", "0.1"}, 10,
         {10, 0, half, 0, 0, 0, 0, 0, 0, 0, 0, 0, bits(2.f), bits(.1f), 0, 0, 0, -1, 0,
          bits(10.f), bits(20.f), 0, 0, 0, bits(7.f)}},
    };
    for (const layoutCase& c : cases) {
        elemprop::propertyMap props;
        elemprop::scanBdfCard(props, cardOf(c.name, c.fields));
        ASSERT_EQ(props.count(c.id), 1u) << c.name;
        EXPECT_EQ(props.at(c.id).getType(), elemprop::propType::getIdFromName(c.name));
        EXPECT_EQ(wordsOf(props.at(c.id)), c.words) << c.name << " " << c.id;
    }
}

TEST(NastranElempropCards, SeveralPropertiesPerCard) {
    elemprop::propertyMap props;
    // PMASS: one property per pair with a PID; blank pairs give none.
    elemprop::scanBdfCard(props, cardOf("PMASS", {"7", "2.5", "", "", "", "", "", ""}));
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(wordsOf(props.at(7)), (std::vector<int>{7, bits(2.5f)}));
    // PDAMP of three fields: the second B is 0.0.
    elemprop::scanBdfCard(props, cardOf("PDAMP", {"1", "3.", "2"}));
    EXPECT_EQ(wordsOf(props.at(2)), (std::vector<int>{2, 0}));
    // PELAS: a second property when field 4 is given.
    elemprop::scanBdfCard(props, cardOf("PELAS", {"20", "1.", "", "", "", "", "", ""}));
    EXPECT_EQ(props.count(0), 0u);
    elemprop::scanBdfCard(props, cardOf("PELAS", {"21", "1.", "", "", "22", "2.", ".1", ""}));
    EXPECT_EQ(wordsOf(props.at(22)), (std::vector<int>{22, bits(2.f), bits(.1f), 0}));
    // PVISC: as PELAS, four fields a property (the fourth unused).
    elemprop::scanBdfCard(props, cardOf("PVISC", {"30", "1.", "2.", "", "31", "3.", "4."}));
    EXPECT_EQ(wordsOf(props.at(31)), (std::vector<int>{31, bits(3.f), bits(4.f)}));
    EXPECT_EQ(wordsOf(props.at(30)), (std::vector<int>{30, bits(1.f), bits(2.f)}));
    elemprop::scanBdfCard(props, cardOf("PVISC", {"32", "1.", "", "", "", "", "", ""}));
    EXPECT_EQ(wordsOf(props.at(32)), (std::vector<int>{32, bits(1.f), 0}));
    EXPECT_EQ(props.size(), 9u);
}

TEST(NastranElempropCards, CompositePlies) {
    elemprop::propertyMap props;
    const std::vector<std::string> header = {"1", "", "", "", "hill", "", "", ""};
    // Three plies, the last two repeating MID and T; blank Z0 is -T/2.
    std::vector<std::string> f = header;
    for (const char* t : {"5", ".1", "0.", "", "", "", "45.", "yes", "", ".2", "90.", "NO",
                          "", "", "", ""})
        f.push_back(t);
    elemprop::scanBdfCard(props, cardOf("PCOMP", f));
    const std::vector<int> plies = {-1, 5, bits(.1f), 0, 0, -1, 5, bits(.1f), bits(45.f), 1,
                                    -1, 5, bits(.2f), bits(90.f), 0};
    EXPECT_EQ(wordsOf(props.at(1)),
              cat({1, 3, bits(-.2f), 0, 0, 1, 0, 0}, plies));

    // LAM SYM: the whole stack, reversed copies after the plies read.
    f = {"2", "-1.", "", "", "", "", "", "SYM", "5", ".1", "0.", "", "6", ".2", "90.", ""};
    elemprop::scanBdfCard(props, cardOf("PCOMP", f));
    const std::vector<int> a = {-1, 5, bits(.1f), 0, 0}, b = {-1, 6, bits(.2f), bits(90.f), 0};
    EXPECT_EQ(wordsOf(props.at(2)),
              cat(cat(cat(cat({2, -4, bits(-1.f), 0, 0, 0, 0, 0}, a), b), b), a));

    // PCOMPG: one ply a line, global ply ids kept.
    f = {"3", "", "", "", "", "", "", ""};
    for (int p = 0; p < 4; ++p)
        for (const std::string& t : std::vector<std::string>{
                 std::to_string(10 + p), "7", ".25", "45.", "", "", "", ""})
            f.push_back(t);
    elemprop::scanBdfCard(props, cardOf("PCOMPG", f));
    ASSERT_EQ(props.at(3).getNbrWords(), 28u);
    EXPECT_EQ(props.at(3).getWords()[1], 4);
    EXPECT_EQ(realOf(props.at(3).getWords()[2]), -.5f);
    EXPECT_EQ(props.at(3).getWords()[8 + 5 * 3], 13);
}

TEST(NastranElempropCards, BushAndSections) {
    elemprop::propertyMap props;
    const int one = bits(1.f);
    // GE1 only and no RCV line: 18 words, RCV factors 1.0.
    elemprop::scanBdfCard(props, cardOf("PBUSH", {"10", "k", "1.", "2.", "3.", "4.", "5.", "6.",
                                                  "", "GE", ".1"}));
    EXPECT_EQ(wordsOf(props.at(10)),
              (std::vector<int>{10, one, bits(2.f), bits(3.f), bits(4.f), bits(5.f),
                                bits(6.f), 0, 0, 0, 0, 0, 0, bits(.1f), one, one, one, one}));
    // Blank stress recovery factors are 1.0 (a 0. would turn the recovery
    // off), on a line of blanks and on a line cut short alike.
    elemprop::scanBdfCard(props, cardOf("PBUSH", {"11", "GE", ".1", ".2", "", "", "", "", "",
                                                  "RCV", "", "2.", "", ""}));
    ASSERT_EQ(props.at(11).getNbrWords(), 23u);
    EXPECT_EQ(realOf(props.at(11).getWords()[14]), .2f);
    EXPECT_EQ(std::vector<int>(props.at(11).getWords() + 19, props.at(11).getWords() + 23),
              (std::vector<int>{one, bits(2.f), one, one}));
    elemprop::scanBdfCard(props, cardOf("PBUSH", {"12", "RCV", "3."}));
    EXPECT_EQ(std::vector<int>(props.at(12).getWords() + 14, props.at(12).getWords() + 18),
              (std::vector<int>{bits(3.f), one, one, one}));

    // Section types in any case; the group defaults to MSCBML0. The words of
    // a PBARL follow its section type (the dimensions and NSM), whatever the
    // lines of the card, with the further values given.
    const std::vector<int> barHead =
        cat(cat({1, 2}, textWords("MSCBML0", 2)), textWords("BAR", 2));
    elemprop::scanBdfCard(props, cardOf("PBARL", {"1", "2", "", "bar", "", "", "", "", "10.",
                                                  "30.", "", "", "", "", "", ""}));
    EXPECT_EQ(wordsOf(props.at(1)), cat(barHead, {bits(10.f), bits(30.f), 0, -1}));
    elemprop::scanBdfCard(props, cardOf("PBARL", {"1", "2", "", "BAR", "", "", "", "", "10."}));
    EXPECT_EQ(wordsOf(props.at(1)), cat(barHead, {bits(10.f), 0, 0, -1}));
    elemprop::scanBdfCard(props, cardOf("PBARL", {"1", "2", "", "BAR", "", "", "", "", "10.",
                                                  "30.", ".5", "", "2.", "", "", ""}));
    EXPECT_EQ(wordsOf(props.at(1)), cat(barHead, {bits(10.f), bits(30.f), bits(.5f), 0,
                                                  bits(2.f), -1}));
    elemprop::scanBdfCard(props, cardOf("PBEAML", {"3", "2", "", "BAR", "", "", "", "", "1.",
                                                   "2."}));
    EXPECT_EQ(wordsOf(props.at(3)),
              cat(cat(cat({3, 2}, textWords("MSCBML0", 2)), textWords("BAR", 2)),
                  {0, 0, one, bits(2.f), 0, -1}));
    elemprop::scanBdfCard(props, cardOf("PBEAML", {"4", "2", "", "BAR", "", "", "", "", "1.",
                                                   "2.", "", "YES", "1.", "3.", "4.", ".5"}));
    EXPECT_EQ(props.at(4).getNbrWords(), 17u);
    EXPECT_EQ(realOf(props.at(4).getWords()[11]), 1.f);
    EXPECT_EQ(realOf(props.at(4).getWords()[15]), .5f);
    EXPECT_EQ(props.at(4).getWords()[16], -1);
    EXPECT_EQ(elemprop::getSectionNbrDims("PBEAML*", "MSCBML0", "I"), 6);
    EXPECT_EQ(elemprop::getSectionNbrDims("PBARL", "MSCBML0", "BOX"), 4);
}

// Each refused argument is named on one line ending in a full stop, before
// the error; the first bad argument in the order card, group, type is named.
TEST(NastranElempropCards, SectionDimensionCountsRefused) {
    const struct {
        const char* card;
        const char* group;
        const char* type;
        const char* line;
        const char* message;
    } cases[] = {
        {"PBAR", "", "box", "The name of the elemprop card is \"PBAR\".\n", "unknown elemprop type."},
        {"PBARL", "", "BOX", "The name of the group is \"\".\n", "unknown group."},
        {"PBEAML", "MSCBML0", "box", "The type of the section is \"box\".\n",
         "unknown section type."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CoutCapture out;
        expectErr([&] { elemprop::getSectionNbrDims(c.card, c.group, c.type); });
        const std::string text = out.str();
        EXPECT_EQ(text.rfind(std::string(c.line) +
                                 "Error in function elemprop::getSectionNbrDims (NASTRAN/"
                                 "elemprop/elemprop:",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find(std::string(":\n   ") + c.message + "\n"), std::string::npos) << text;
    }
}

TEST(NastranElempropCards, BeamStations) {
    elemprop::propertyMap props;
    // End A, a YESA end B of one line and no end lines: end B takes the
    // section and C-F of end A, K1 and K2 are 1.0.
    std::vector<std::string> f = {"200", "1", "100.", "1.+4", "1.+4", "", "", "", "2.0", "1.0",
                                  "", "", "", "", "", "", "yesa", "1.0", "", "", "", "", "",
                                  ""};
    elemprop::scanBdfCard(props, cardOf("PBEAM", f));
    const int* w = props.at(200).getWords();
    ASSERT_EQ(props.at(200).getNbrWords(), 197u);
    EXPECT_EQ(w[2], 1);
    EXPECT_EQ(std::vector<int>(w + 21, w + 37),
              (std::vector<int>{bits(1.f), bits(1.f), bits(100.f), bits(1e4f), bits(1e4f), 0, 0,
                                0, bits(2.f), bits(1.f), 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(realOf(w[181]), 1.f);
    EXPECT_EQ(realOf(w[182]), 1.f);
    EXPECT_EQ(w[37], 0);

    // A NO station of one line, then YES end B of two lines and the end lines.
    f = {"5", "1", "1.", "", "", "", "", "", "", "", "", "", "", "", "", "",
         "NO", ".5", "2.", "", "", "", "", "",
         "YES", "1.", "3.", "", "", "", "", "", "7.", "", "", "", "", "", "", "",
         ".85", ".86"};
    elemprop::scanBdfCard(props, cardOf("PBEAM", f));
    w = props.at(5).getWords();
    EXPECT_EQ(w[2], 2);
    EXPECT_EQ(w[21], 0);
    EXPECT_EQ(realOf(w[23]), 2.f);
    EXPECT_EQ(realOf(w[37]), 1.f);
    EXPECT_EQ(realOf(w[39]), 3.f);
    EXPECT_EQ(realOf(w[45]), 7.f);
    EXPECT_EQ(realOf(w[181]), .85f);
    EXPECT_EQ(realOf(w[182]), .86f);
}

TEST(NastranElempropCards, RefusedCards) {
    std::vector<std::string> tooManyStations = {"1", "1", "1."};
    tooManyStations.resize(16);
    for (int s = 0; s < 11; ++s) {
        tooManyStations.push_back("NO");
        tooManyStations.push_back("0.5");
        tooManyStations.resize(tooManyStations.size() + 6);
    }
    const struct {
        std::string name;
        std::vector<std::string> fields;
        std::string message;
    } cases[] = {
        {"PNOSUCH", {"1"}, "unknown elemprop type"},
        {"PSHELL", {"1.", "1"}, "bad type."},
        {"PROD", {"1", "2"}, "invalid field size for PROD elemprop definition"},
        {"PSHELL", {"1", "2", ".1"}, "invalid field size for PSHELL elemprop definition"},
        {"PSOLID", {"1"}, "invalid field size for PSOLID elemprop definition"},
        {"PSOLID", {"1", "2", "", "FOUR"}, "invalid \"IN\" field for PSOLID elemprop definition"},
        {"PSOLID", {"1", "2", "", "", "NODE"},
         "invalid \"STRESS\" field for PSOLID elemprop definition"},
        {"PSOLID", {"1", "2", "", "", "", "", "3"},
         "invalid \"FCTN\" field for PSOLID elemprop definition"},
        {"PROD", {"1", "2", "1"}, "bad type."},
        {"PCOMP", {"1", "", "", "", "", "", "", ""},
         "insuficient nbr of parameters for PCOMP definition"},
        {"PCOMP", {"1", "", "", "", "", "", "", "", "", "", "", "", ""},
         "insuficient nbr of parameters for PCOMP definition"},
        {"PCOMP", {"1", "", "", "", "", "", "", "", "5", "", "0."}, "invalid PCOMP definition"},
        {"PCOMP", {"1", "", "", "", "", "", "", "", "5", "-.1"}, "invalid PCOMP definition"},
        {"PCOMP", {"1", "", "", "", "", "", "", "", "5", ".1", "", "MAYBE"},
         "invalid SOUT field for PCOMP definition"},
        {"PCOMPG", {"1", "", "", "", "", "", "", "SYM", "1", "5", ".1"},
         "\"LAM=SYM\" option not accepted for PCOMPG card"},
        {"PBARL", {"1", "2", "", "BAR"}, "invalid field size for PBARL elemprop definition"},
        {"PBEAML", {"1", "2", "", "BAR", "", "", "", "", "1.", "2.", "", "MAYBE"},
         "invalid values for SO"},
        {"PBEAML", {"1", "2", "", "BARS", "", "", "", "", "1."}, "unknown section type."},
        {"PBEAM", tooManyStations, "invalid number of sections."},
        {"PBUSH", {"1", "K", "1"}, "bad type."},
    };
    for (const auto& c : cases) {
        elemprop::propertyMap props;
        elemprop::scanBdfCard(props, cardOf("PSHELL", {"1", "9", ".1", "9"}));
        EXPECT_EQ(failureOf([&] { elemprop::scanBdfCard(props, cardOf(c.name, c.fields)); }),
                  c.message)
            << c.name;
        // The stored property of the same id stays as it was.
        EXPECT_EQ(props.at(1).getWords()[1], 9) << c.name;
    }
}
