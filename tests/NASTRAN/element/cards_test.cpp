// Element bulk cards read into words and written back, OP2 records read
// into words, and the text dump.

#include <cstring>
#include <iomanip>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/element/element_support.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "support/dataDir.hpp"

namespace {

struct roundTrip {
    std::string name;
    std::vector<std::string> fields;
    std::vector<int> words;  // empty: not checked
    std::string card;        // the card written back, lines trimmed
};

} // namespace

TEST(NastranElementCards, ReadAndWrittenBack) {
    const float m1 = -1.0f;
    const roundTrip cases[] = {
        // G1, C1, G2, C2 on the card; G1, G2, C1, C2 in the words.
        {"CELAS1", {"10", "20", "100", "1", "200", "3"}, {10, 20, 100, 200, 1, 3},
         "CELAS1   10      20      100     1       200     3\n"},
        {"CELAS2", {"34", "100.", "22", "6", "30", "6"},
         {34, bits(100.f), 22, 30, 6, 6, 0, 0},
         "CELAS2   34      100.    22      6       30      6       0.      0.\n"},
        {"CONM2", {"40", "1", "", "10.", "", "", "", "", "1.", "", "2.", "", "", "3."},
         {40, 1, 0, bits(10.f), 0, 0, 0, bits(1.f), 0, bits(2.f), 0, 0, bits(3.f)},
         "CONM2    40      1       0       10.     0.      0.      0.\n"
         "         1.      0.      2.      0.      0.      3.\n"},
        // Blank corner thicknesses are not given (-1.0), and TFLAG is kept.
        {"CQUAD4", {"10", "1", "1", "2", "3", "4", "30."},
         {10, 1, 1, 2, 3, 4, bits(30.f), 0, 2, 0, bits(m1), bits(m1), bits(m1), bits(m1)},
         "CQUAD4   10      1       1       2       3       4       30.     0.\n"},
        {"CQUADR", {"3313", "1", "1", "2", "3", "4", "5", "", "", "1", ".63", ".67", "", ".53"},
         {3313, 1, 1, 2, 3, 4, 5, 0, 1, 1, bits(.63f), bits(.67f), bits(m1), bits(.53f)},
         "CQUADR   3313    1       1       2       3       4       5       0.\n"
         "                 1       .63     .67             .53\n"},
        {"CTRIA3", {"11", "1", "1", "2", "3", "", "", "", "", "", ".1", ".2"},
         {11, 1, 1, 2, 3, 0, 0, 0, 2, 0, bits(.1f), bits(.2f), bits(m1)},
         "CTRIA3   11      1       1       2       3       0.      0.\n"
         "                         .1      .2\n"},
        // A corner thickness of 0. is given: written, where a blank field
        // would be the property's thickness.
        {"CQUAD4", {"1", "1", "1", "2", "3", "4", "", "", "", "", "0."},
         {1, 1, 1, 2, 3, 4, 0, 0, 2, 0, 0, bits(m1), bits(m1), bits(m1)},
         "CQUAD4   1       1       1       2       3       4       0.      0.\n"
         "                         0.\n"},
        {"CTRIA3", {"2", "1", "1", "2", "3", "", "", "", "", "", "", "", "0."},
         {2, 1, 1, 2, 3, 0, 0, 0, 2, 0, bits(m1), bits(m1), 0},
         "CTRIA3   2       1       1       2       3       0.      0.\n"
         "                                         0.\n"},
        {"CBAR", {"20", "2", "1", "2", "0.", "1.", "0.", "BGG"},
         {20, 2, 1, 2, 0, bits(1.f), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "CBAR     20      2       1       2       0.      1.      0.      BGG\n"},
        // The mass matrix of a CONM1, its lower triangle row by row.
        {"CONM1",
         {"2", "7", "3", "1.", "", "2.", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
          "", "", "6."},
         {2, 7, 3, bits(1.f), 0, bits(2.f), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          bits(6.f)},
         "CONM1    2       7       3       1.      0.      2.      0.      0.\n"
         "         0.      0.      0.      0.      0.      0.      0.      0.\n"
         "         0.      0.      0.      0.      0.      0.      0.      6.\n"},
        {"CBAR", {"21", "2", "1", "2", "7"}, {21, 2, 1, 2, 7, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         "CBAR     21      2       1       2       7\n"},
        {"CBAR", {"22", "2", "1", "2", "0.", "0.", "1.", "gg"},
         {}, "CBAR     22      2       1       2       0.      0.      1.\n"},
        // The offsets in the systems the OFFT letters name (G the grid
        // point's displacement system, B basic, O the offset system), held
        // above the orientation form in its flag word: 1 + 2*8 + 1*32, and
        // for a G0 2 + 2*8 + 2*32.
        {"CBAR", {"23", "2", "1", "2", "0.", "1.", "0.", "GOB", "", "", "1.", "", "", "", "", "2."},
         {23, 2, 1, 2, 0, bits(1.f), 0, 49, 0, 0, bits(1.f), 0, 0, 0, 0, bits(2.f)},
         "CBAR     23      2       1       2       0.      1.      0.      GOB\n"
         "         0       0       1.      0.      0.      0.      0.      2.\n"},
        {"CBAR", {"24", "2", "1", "2", "7", "", "", "goo"},
         {24, 2, 1, 2, 7, 0, 0, 82, 0, 0, 0, 0, 0, 0, 0, 0},
         "CBAR     24      2       1       2       7                       GOO\n"},
        {"CBEAM", {"14", "5", "22", "26", "0.", "1.", "0.", "BBG"},
         {14, 5, 22, 26, 0, 0, 0, bits(1.f), 0, 8, 0, 0, 0, 0, 0, 0, 0, 0},
         "CBEAM    14      5       22      26      0.      1.      0.      BBG\n"},
        // A CBEND without orientation keeps its blank fields, a blank GEOM
        // (not given, -1) included.
        {"CBEND", {"1", "10", "", "2", "", "", "", "1"}, {1, 10, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "CBEND    1       10      0       2                               1\n"},
        {"CBEND", {"2", "10", "1", "2", "0.", "1.", "0."},
         {2, 10, 1, 2, 0, bits(1.f), 0, 1, 0, 0, 0, 0, -1},
         "CBEND    2       10      1       2       0.      1.      0.\n"},
        // CID 0 (basic axes) is written.
        {"CBUSH", {"30", "3", "1", "2", "", "", "", "0"},
         {30, 3, 1, 2, 0, 0, 0, -1, 0, bits(.5f), -1, 0, 0, 0},
         "CBUSH    30      3       1       2                               0\n"
         "         .5              0.      0.      0.\n"},
        // A blank CID is no system, written blank.
        {"CBUSH1D", {"31", "71", "1", "2"}, {31, 71, 1, 2, -1, 0, 0, 0},
         "CBUSH1D  31      71      1       2\n"},
        {"CGAP", {"32", "3", "1", "2", "1.", "0.", "0."},
         {32, 3, 1, 2, bits(1.f), 0, 0, 1, -1}, "CGAP     32      3       1       2       1.      0.      0.\n"},
        // Blank orientation fields: a vector of zeros, flagged as a vector.
        {"CGAP", {"33", "3", "1", "2"},
         {33, 3, 1, 2, 0, 0, 0, 1, -1}, "CGAP     33      3       1       2       0.      0.      0.\n"},
        // The MCID of a higher-order shell stays an integer.
        {"CQUAD8", {"60", "4", "4", "15", "61", "60", "", "63", "62", "65", "", "", "", "", "5"},
         {60, 4, 4, 15, 61, 60, 0, 63, 62, 65, bits(m1), bits(m1), bits(m1), bits(m1), 5, 0, 0},
         "CQUAD8   60      4       4       15      61      60      0       63\n"
         "         62      65                                      5       0.\n"
         "         0\n"},
        {"CTRIA6", {"61", "4", "6", "4", "60", "", "65", "64", "22.5", "", "", ".1"},
         {61, 4, 6, 4, 60, 0, 65, 64, bits(22.5f), 0, bits(m1), bits(.1f), bits(m1), 0},
         "CTRIA6   61      4       6       4       60      0       65      64\n"
         "         22.5    0.              .1              0\n"},
        // Keywords in any case; the fastener with a property is a CFASTP.
        {"CFAST", {"100", "1000", "prop", "2", "20", "999"},
         {}, "CFAST    100     1000    PROP    2       20      999\n"
             "         0.      0.      0.\n"},
        {"CHEXA", {"1", "2", "2", "3", "4", "1", "8", "5", "6", "7"}, {},
         "CHEXA    1       2       2       3       4       1       8       5\n"
         "         6       7\n"},
        // The last mid-side nodes of a fifteen-node wedge are written.
        {"CPENTA", {"5", "2", "101", "102", "103", "104", "105", "106", "107", "108", "109",
                    "110", "111", "112", "113", "114", "115"},
         {5, 2, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115},
         "CPENTA   5       2       101     102     103     104     105     106\n"
         "         107     108     109     110     111     112     113     114\n"
         "         115\n"},
        {"CBEAM", {"12", "5", "22", "26", "0.", "1.", "0."}, {},
         "CBEAM    12      5       22      26      0.      1.      0.\n"},
        // A line of blank fields would be no line to the reader of a deck:
        // before SA and SB, the zero offsets are written.
        {"CBEAM", {"13", "5", "22", "26", "0.", "1.", "0.", "", "", "", "", "", "", "", "", "",
                   "3", "4"},
         {13, 5, 22, 26, 3, 4, 0, bits(1.f), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         "CBEAM    13      5       22      26      0.      1.      0.\n"
         "                         0.      0.      0.      0.      0.      0.\n"
         "         3       4\n"},
    };
    for (const roundTrip& c : cases) {
        SCOPED_TRACE(c.name + " " + c.fields[0]);
        const element e = bulkElement(c.name, c.fields);
        if (!c.words.empty()) {
            EXPECT_EQ(wordsOf(e), c.words);
        }
        const std::string text = cardText(e);
        EXPECT_EQ(text, c.card);
        // Read back, the card gives the same words.
        EXPECT_EQ(wordsOf(readBack(text)), wordsOf(e));
    }
    EXPECT_EQ(bulkElement("cfast", {"100", "1000", "prop", "2", "20", "999"}).getType(), 93);
}

// A negative zero is written as any zero: a CONM2 whose inertias are zeros,
// one of them negative, is written without its continuation, and read back
// it writes the same card.
TEST(NastranElementCards, NegativeZerosAskForNoFieldOfTheirOwn) {
    const element e =
        bulkElement("CONM2", {"41", "1", "", "20.", "0.", "0.", "0.", "", "0.", "0.", "0.", "0.",
                              "0.", "-.0"});
    const std::string text = cardText(e);
    EXPECT_EQ(text, "CONM2    41      1       0       20.\n");
    EXPECT_EQ(cardText(readBack(text)), text);
}

// The real fields that decide which fields or lines a card has: a negative
// zero there is written as the card writes a zero, and asks for no field or
// line of its own where a zero does not, so that the card read back writes
// the same. A corner thickness given is written, a negative zero as a zero.
TEST(NastranElementCards, NegativeZerosAreWrittenAsZeros) {
    const struct {
        std::string name;
        std::vector<std::string> fields;
        std::string card;
    } cases[] = {
        // Offsets of a bar: W3B alone, then W1A beside a W2A.
        {"CBAR", {"50", "2", "1", "2", "0.", "1.", "0.", "", "", "", "", "", "", "", "", "-0."},
         "CBAR     50      2       1       2       0.      1.      0.\n"},
        {"CBAR", {"51", "2", "1", "2", "0.", "1.", "0.", "", "", "", "-0.", "1."},
         "CBAR     51      2       1       2       0.      1.      0.\n"
         "         0       0       0.      1.      0.      0.      0.      0.\n"},
        // Offsets of a beam, whose zero offsets are blank fields.
        {"CBEAM", {"52", "5", "1", "2", "0.", "1.", "0.", "", "", "", "", "", "", "", "", "-0."},
         "CBEAM    52      5       1       2       0.      1.      0.\n"},
        {"CBEAM", {"53", "5", "1", "2", "0.", "1.", "0.", "", "", "", "-0.", "1."},
         "CBEAM    53      5       1       2       0.      1.      0.\n"
         "                                 1.\n"},
        // Corner thicknesses of the shells: alone, then beside a given one.
        {"CQUAD4", {"54", "1", "1", "2", "3", "4", "", "", "", "", "", "", "", "-0."},
         "CQUAD4   54      1       1       2       3       4       0.      0.\n"
         "                                                 0.\n"},
        {"CQUAD4", {"55", "1", "1", "2", "3", "4", "", "", "", "", "-0.", ".5"},
         "CQUAD4   55      1       1       2       3       4       0.      0.\n"
         "                         0.      .5\n"},
        {"CQUADR", {"56", "1", "1", "2", "3", "4", "", "", "", "", "-0."},
         "CQUADR   56      1       1       2       3       4       0.      0.\n"
         "                         0.\n"},
        {"CTRIA3", {"57", "1", "1", "2", "3", "", "", "", "", "", "", "", "-0."},
         "CTRIA3   57      1       1       2       3       0.      0.\n"
         "                                         0.\n"},
        {"CTRIAR", {"58", "1", "1", "2", "3", "", "", "", "", "", "-0."},
         "CTRIAR   58      1       1       2       3       0.      0.\n"
         "                         0.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.fields[0]);
        const std::string text = cardText(bulkElement(c.name, c.fields));
        EXPECT_EQ(text, c.card);
        EXPECT_EQ(cardText(readBack(text)), text);
    }
}

// The deck in which the round-trip fuzz target found a thickness lost: a
// CQUAD4 and a CTRIA3 whose continuation gives T1 = 0. alone. Written back
// by the model's writer and read again, every element holds the words read
// first: the thickness 0., not the property's (-1.0).
TEST(NastranElementCards, FuzzedDeckOfZeroThicknessesReadsBackAsRead) {
    const std::string seed = std::string(PELOMARIX_TEST_DATA_DIR) +
                             "/../../../fuzz/seeds/bdfroundtrip/cornerThicknessZero.bdf";
    dataBase read, again;
    testing_support::deckDir dir;
    {
        CoutCapture quiet;
        read.readBdf(seed, {}, "", {}, false, true);
        std::list<std::string> lines;
        dravik::nastran::opfManip opf;
        opf.setWideOutput(true);
        read.writeBdfLines(opf, "All", lines);
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        again.readBdf(dir.write("back.bdf", text), {}, "", {}, false, true);
    }
    ASSERT_EQ(read.getElements().size(), 2u);
    EXPECT_EQ(wordsOf(read.getElements().at(1))[10], 0);
    EXPECT_EQ(wordsOf(read.getElements().at(2))[10], 0);
    ASSERT_EQ(again.getElements().size(), 2u);
    for (const auto& e : read.getElements())
        EXPECT_EQ(wordsOf(again.getElements().at(e.first)), wordsOf(e.second)) << e.first;
}

TEST(NastranElementCards, Spoints) {
    dataBase db;
    element::scanBdfCard(db, cardOf("SPOINT", {"5", "thru", "9"}));
    EXPECT_EQ(db.getElements().size(), 5u);
    EXPECT_EQ(db.getElements().at(7).getWords()[0], 7);
    element::scanBdfCard(db, cardOf("SPOINT", {"19", "THRU", "15"}));
    element::scanBdfCard(db, cardOf("SPOINT", {"3", "7", "11", "", ""}));
    EXPECT_EQ(db.getElements().size(), 7u);
    CoutCapture out;
    for (const std::vector<std::string>& f :
         {std::vector<std::string>{"5", "THRU", "9", "12"}, std::vector<std::string>{"5", "THRU"}}) {
        out.clear();
        expectErr([&] { element::scanBdfCard(db, cardOf("SPOINT", f)); });
        EXPECT_TRUE(printed(out.lines(), "invalid field size for SPOINT definition with THRU."));
    }
    out.clear();
    expectErr([&] { element::scanBdfCard(db, cardOf("SPOINT", {"5", "TO", "9"})); });
    EXPECT_TRUE(printed(out.lines(), "bad type."));
}

TEST(NastranElementCards, FieldsOfTheWrongKindAreRefused) {
    struct Case {
        std::string name;
        std::vector<std::string> fields;
        std::string message;
        std::string firstLine = "";
    };
    const Case cases[] = {
        // An integer stiffness would read as a denormal real.
        {"CELAS2", {"1", "5", "1", "1", "2", "1"}, "bad type."},
        {"CONM2", {"1", "1", "", "10"}, "bad type."},
        {"CQUAD4", {"1", "1", "1", "2", "3", "4", "", "", "", "", "1"}, "bad type."},
        {"CBEAM", {"1", "1", "1", "2", "0.", "1.", "0.", "1.5"}, "bad type."},
        {"CROD", {"1.", "1", "1", "2"}, "bad type."},
        // A text is neither an angle nor a system id; one that no field
        // test accepts is refused with its text.
        {"CQUAD4", {"1", "1", "1", "2", "3", "4", "?0."}, "unknown field type", "The string is \"?0.\"."},
        {"CTRIA6", {"1", "1", "1", "2", "3", "4", "5", "6", "X"}, "bad type."},
        // An OFFT number other than the flag 1 of older decks is no text:
        // the text conversion names the kind first.
        {"CBAR", {"1", "1", "1", "2", "0.", "1.", "0.", "2"}, "bad type.", "type is 1"},
    };
    for (const Case& c : cases) {
        dataBase db;
        CoutCapture out;
        expectErr([&] { element::scanBdfCard(db, cardOf(c.name, c.fields)); });
        EXPECT_TRUE(printed(out.lines(), c.message)) << c.name;
        // The reader's own refusals come first, with no line before them.
        if (!c.firstLine.empty()) {
            EXPECT_EQ(out.lines().at(0), c.firstLine) << c.name;
        } else if (c.message != "bad type.") {
            EXPECT_EQ(out.lines().at(1), "   " + c.message) << c.name;
        }
        EXPECT_TRUE(db.getElements().empty());
    }
    // A CBUSH oriented by a system: the node or vector of fields 4-6, which
    // the solver then ignores, is not held.
    {
        dataBase db;
        element::scanBdfCard(db, cardOf("CBUSH", {"5", "5", "1", "2", "21", "", "", "0"}));
        const int* w = db.getElements().at(5).getWords();
        EXPECT_EQ(std::vector<int>(w + 4, w + 9), (std::vector<int>{0, 0, 0, -1, 0}));
        // A negative CID is none: the node G0 orients the element.
        element::scanBdfCard(db, cardOf("CBUSH", {"6", "5", "1", "2", "21", "", "", "-1"}));
        w = db.getElements().at(6).getWords();
        EXPECT_EQ(std::vector<int>(w + 4, w + 9), (std::vector<int>{21, 0, 0, 2, -1}));
    }
    // A later card of the same id replaces the element; its blank PID is
    // its EID.
    dataBase db;
    element::scanBdfCard(db, cardOf("CROD", {"1", "7", "1", "2"}));
    element::scanBdfCard(db, cardOf("CTUBE", {"1", "", "1", "2"}));
    EXPECT_EQ(db.getElements().at(1).getTypeName(), "CTUBE");
    EXPECT_EQ(db.getElements().at(1).getWords()[1], 1);
}

TEST(NastranElementCards, Op2Records) {
    // Two CQUAD4 entries: an angle and an MCID; word 8 is computed.
    std::vector<int> rec = {2958, 51, 177};
    const int none = bits(-1.f);
    for (int w : {1, 4, 1, 2, 3, 4, bits(30.f), 0, 0, 0, none, none, none, none}) rec.push_back(w);
    for (int w : {2, 4, 1, 2, 3, 4, 5, 0, 0, 0, none, none, none, none}) rec.push_back(w);
    dataBase db;
    element::scanOp2Record(db, "GEOM2", static_cast<int>(rec.size()), rec, -1);
    EXPECT_EQ(db.getElements().at(1).getWords()[8], 2);
    EXPECT_EQ(db.getElements().at(2).getWords()[8], 1);
    // CQUADR entries get the flag too.
    EXPECT_EQ(op2Element(80, {3, 4, 1, 2, 3, 4, bits(22.5f), 0, 0, 0, 0, 0, 0, 0}).getWords()[8], 2);
    // Bar flag words carry the offset code: 65 is a vector in basic, 6 a G0.
    EXPECT_EQ(op2Element(24, {5, 1, 1, 2, 0, bits(1.f), 0, 65, 0, 0, 0, 0, 0, 0, 0, 0})
                  .getWords()[7],
              0);
    EXPECT_EQ(op2Element(24, {5, 1, 1, 2, 9, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0}).getWords()[7], 2);
    EXPECT_EQ(op2Element(24, {5, 1, 1, 2, 0, bits(1.f), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})
                  .getWords()[7],
              1);

    struct Skip {
        std::vector<int> rec;
        std::string line;
    };
    const Skip skips[] = {
        {{2958, 51, 177, 1, 2, 3}, "      Skipping Problematic CQUAD4 IFP record(2958,51,177) of length 6"},
        {{1, 53, 2, 4}, "         Skipping IFP record(1,53,2) of length 4"},
        {{1, 250, 2, 4}, "      Skipping element IFP record(1,250,2) of length 4"},
        // The codes of another card that shares an element kind's second
        // word (Q4AERO's and CBEND's 46), whatever the length.
        {{3002, 46, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         "         Skipping IFP record(3002,46,0) of length 16"},
    };
    for (const Skip& s : skips) {
        dataBase d;
        std::vector<int> r = s.rec;
        CoutCapture out;
        element::scanOp2Record(d, "GEOM2", static_cast<int>(r.size()), r, -1);
        EXPECT_EQ(out.lines(), std::vector<std::string>{s.line});
        EXPECT_TRUE(d.getElements().empty());
    }
    // Lengths that the record does not hold are refused.
    for (int length : {2, 18}) {
        dataBase d;
        std::vector<int> r = {601, 6, 73, 1, 2, 3, 4, 5, 6};
        CoutCapture out;
        expectErr([&] { element::scanOp2Record(d, "GEOM2", length, r, -1); });
        EXPECT_TRUE(printed(out.lines(), "invalid record length."));
    }
}

TEST(NastranElementCards, Op2FastenersAndShortCquad8Entries) {
    // Word i of each entry is 1000 + i (the id excepted): the kept words
    // show which entry words they come from.
    const auto entry = [](int words, int eid, int form) {
        std::vector<int> r(static_cast<std::size_t>(words));
        for (int i = 0; i < words; ++i) r[static_cast<std::size_t>(i)] = 1000 + i;
        r[0] = eid;
        if (form != 0) r[3] = form;
        return r;
    };
    struct Case {
        const char* what;
        int type;
        std::vector<int> entry;
        int postParam;
        std::vector<int> kept;
    };
    // The 16-word CQUAD8 entries end before TFLAG; their real words read as
    // reals.
    std::vector<int> shortQuad8 = entry(16, 4, 0);
    for (int i : {10, 11, 12, 13, 15}) shortQuad8[static_cast<std::size_t>(i)] = bits(0.5f * i);
    std::vector<int> keptQuad8 = shortQuad8;
    keptQuad8.push_back(0);
    const Case cases[] = {
        {"CFASTP", 93, entry(82, 1, 0), 1,
         {1, 1001, 1, 0, 0, 1002, 1004, 1005, 1042, 1043, 1044}},
        {"CFAST located", 98, entry(28, 2, 9), 1,
         {2, 1001, 2, 0, 0, 1002, 1004, 1005, 1016, 1017, 1018}},
        {"CFAST located (form 10)", 98, entry(28, 2, 10), 1,
         {2, 1001, 2, 0, 0, 1002, 1004, 1005, 1016, 1017, 1018}},
        {"CFAST by GS", 98, entry(28, 3, 1), 1, {3, 1001, 2, 0, 0, 1002, 1004, 1005, 0, 0, 0}},
        {"CQUAD8 of 16-word entries", 47, shortQuad8, -2, keptQuad8},
    };
    for (const Case& c : cases) {
        dataBase db;
        std::vector<int> rec = testing_support::op2RecordCodes(c.type);
        // Two entries: the record is walked entry by entry.
        for (int k = 0; k < 2; ++k) {
            std::vector<int> e = c.entry;
            e[0] += 100 * k;
            rec.insert(rec.end(), e.begin(), e.end());
        }
        element::scanOp2Record(db, "GEOM2", static_cast<int>(rec.size()), rec, c.postParam);
        ASSERT_EQ(db.getElements().size(), 2u) << c.what;
        for (int k = 0; k < 2; ++k) {
            std::vector<int> kept = c.kept;
            kept[0] += 100 * k;
            EXPECT_EQ(wordsOf(db.getElements().at(kept[0])), kept) << c.what;
        }
    }
}

TEST(NastranElementCards, WriteAndDump) {
    std::ostringstream os;
    bulkElement("CBAR", {"13", "1", "23", "27", "0.", "1.", "0."}).write(os);
    EXPECT_EQ(os.str(), "CBAR     13      1       23      27      0.      1.      0.             \n");

    element e = op2Element(14, conm1Entry(1, 0));
    os.str("");
    dravik::nastran::opfManip opf(os);
    opf << e;
    EXPECT_EQ(os.str(), "CONM1    1       0       0      \n");

    // No card for a code without kind: the words are dumped.
    dataBase db;
    std::vector<int> rec = {1, 17, 2, 5, -1};
    os.str("");
    element none;
    CoutCapture out;
    expectErr([&] { opf << none; });
    EXPECT_TRUE(printed(out.lines(), "unknown element type"));
    EXPECT_EQ(os.str(), "");
    none.write(os);
    EXPECT_EQ(os.str(), "Element with id -1 and type -1\n");

    // The dump of a kind code without card: right-aligned columns and reals
    // in the default format, whatever the caller left on the stream, whose
    // settings stay as they were.
    float oneAndHalf = 1.5f;
    int bits;
    std::memcpy(&bits, &oneAndHalf, sizeof bits);
    const int words[] = {0x41, bits};
    const element dump(5, 17, words, 2);
    os.str("");
    os << std::left << std::fixed << std::setprecision(2) << std::hex;
    dump.write(os);
    EXPECT_EQ(os.str(), "Element with id 5 and type 17 and flags 41\n"
                        " and flags 65\n"
                        "           0          65           A         9.10844e-44\n"
                        "           1  1069547520                             1.5\n");
    EXPECT_TRUE(os.flags() & std::ios::left);
    EXPECT_TRUE(os.flags() & std::ios::fixed);
    EXPECT_TRUE(os.flags() & std::ios::hex);
    EXPECT_EQ(os.precision(), 2);
}

TEST(NastranElementCards, BarorAndBeamorGiveTheBlankFieldsOfBarsAndBeams) {
    // The defaults hold wherever the cards stand: BAROR after the first bar,
    // BEAMOR before the beams. A field the card gives is kept; the last
    // card of an id holds the element; a deck without BAROR leaves a bar
    // without orientation, refused as such.
    const std::string deck = "BEGIN BULK\n"
                             "GRID,1,,0.,0.,0.\n"
                             "GRID,2,,10.,0.,0.\n"
                             "GRID,5,,0.,1.,0.\n"
                             "CBAR,1,,1,2\n"
                             "BAROR,,7,,,0.,0.,1.,1\n"
                             "CBAR,2,3,1,2,0.,1.,0.\n"
                             "CBAR,3,,1,2,,,,BOO\n"
                             "CBAR,4,,1,2,5\n"
                             "CBAR,6,,1,2\n"
                             "CBAR,6,3,1,2,1.,1.,0.\n"
                             "BEAMOR,,8,,,5,,,GGB\n"
                             "CBEAM,10,,1,2\n"
                             "CBEAM,11,9,1,2,0.,0.,1.\n"
                             "ENDDATA\n";
    testing_support::deckDir dir;
    dataBase db;
    {
        CoutCapture quiet;
        db.readBdf(dir.write("baror.bdf", deck), {}, "", {}, false, false);
    }
    const struct {
        int id;
        std::vector<int> words;  // PID, orientation words and flag
    } expected[] = {
        {1, {7, 0, 0, bits(1.f), 1}},
        {2, {3, 0, bits(1.f), 0, 1}},
        // OFFT of the card: its vector in basic, offsets in the offset system.
        {3, {7, 0, 0, bits(1.f), 0 + 2 * 8 + 2 * 32}},
        {4, {7, 5, 0, 0, 2}},
        {6, {3, bits(1.f), bits(1.f), 0, 1}},
        // BEAMOR's G0 and OFFT: end B offset in basic.
        {10, {8, 5, 0, 0, 2 + 32}},
        {11, {9, 0, 0, bits(1.f), 1 + 32}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        const std::vector<int> w = wordsOf(db.getElements().at(e.id));
        const int first = w.size() == 18 ? 6 : 4;
        EXPECT_EQ((std::vector<int>{w[1], w[first], w[first + 1], w[first + 2], w[first + 3]}),
                  e.words);
    }
    EXPECT_NO_THROW(db.generateElemAxesResults("A", "S", 0));

    dataBase none;
    {
        CoutCapture quiet;
        none.readBdf(dir.write("none.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,10.,0.,0.\n"
                                           "CBAR,1,,1,2\nENDDATA\n"),
                     {}, "", {}, false, false);
    }
    CoutCapture out;
    expectErr([&] { none.generateElemAxesResults("A", "S", 0); });
    EXPECT_TRUE(
        printed(out.lines(), "no orientation given: neither a vector nor a grid point G0."));
}
