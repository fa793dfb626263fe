/*
 * Checks the scanner that reads a deck with its included files, cuts the lines into instructions
 * and files them by command and entity. open starts on the main deck, getNextInstruction is called
 * while isOk holds and files the tokens as it goes, and close ends the run; the stores can still
 * be read after that. The tests either go this whole way with scanAll and compare the stores as
 * text, or call getLine directly to see the stream of lines across includes. Faults are expected
 * as a throw together with printed text.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "SAMCEF/scanDat/input.hpp"
#include "SAMCEF/scanDat/scanDat.hpp"
#include "SAMCEF/scanDat/value.hpp"
#include "SAMCEF/scanDat/deckFiles.hpp"
#include "support/capture.hpp"

using dravik::samcef::scanDat;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Scans the whole deck as the database's readers do.
void scanAll(scanDat& s, const std::string& file, bool verbose = false) {
    s.open(file, verbose);
    std::vector<scanDat::value> instr;
    while (s.isOk()) s.getNextInstruction(instr);
    s.close();
}

std::string stores(scanDat& s) {
    std::ostringstream os;
    s.writeAll(os);
    return os.str();
}

// The token lists of one store, one line each, as writeAll writes them.
std::string store(const scanDat& s, int cmdId) {
    std::ostringstream os;
    for (const auto& e : s.getInstructions(cmdId)) scanDat::value::writeInstruction(os, e.second);
    return os.str();
}

} // namespace

TEST(SamcefCommandTable, NamesAndIdsBothWays) {
    // Names first: the id-to-name direction needs no filled map.
    EXPECT_EQ(scanDat::cmdType::getNameFromId(16), ".AEL");
    const std::vector<std::pair<const char*, int>> rows = {
        {".NOE", 1}, {".MAI", 2},  {".HYP", 3},  {".FRA", 4},  {".MCE", 5},  {".MCC", 6},  {".SEL", 7}, {".AXL", 8},
        {".MAT", 9}, {".PLI", 10}, {".LAM", 11}, {".ETA", 12}, {".CAP", 13}, {".AEL", 16}, {".RBE", 17}};
    for (const auto& r : rows) {
        EXPECT_EQ(scanDat::cmdType::getIdFromName(r.first), r.second) << r.first;
        EXPECT_EQ(scanDat::cmdType::getNameFromId(r.second), r.first);
    }
    // Names must match in full and in case; the others, the empty one included, fall to 99, the id
    // of .ANY.
    for (const char* w : {".ANY", "", ".noe", ".NOEU", "NOE", ".NO"}) EXPECT_EQ(scanDat::cmdType::getIdFromName(w), 99) << w;
    EXPECT_EQ(scanDat::cmdType::getNameFromId(99), ".ANY");
    for (int id : {0, -1, 14, 15, 18, 98, 100}) EXPECT_EQ(scanDat::cmdType::getNameFromId(id), "") << id;
    // Counted after the failed lookups, so asking for an unknown name must not add it to the map.
    EXPECT_EQ(scanDat::cmdType::mapNamesIds.size(), 15u);
    EXPECT_FALSE(scanDat::cmdType::isEnabled(0));
    EXPECT_FALSE(scanDat::cmdType::isEnabled(-3));
    // Being enabled does not mean being known: 14 has no name and .XYZ is not in the table, yet
    // both pass, while zero and negative ids do not.
    EXPECT_TRUE(scanDat::cmdType::isEnabled(14));
    EXPECT_TRUE(scanDat::cmdType::isEnabled(std::string(".XYZ")));
}

TEST(SamcefScanner, FilesInstructionsByCommandAndEntity) {
    deckDir dir;
    // A $ joins the next line even across a blank one, a ; separates instructions on one line, and
    // a command may carry its first instruction behind it. Lower-case .noe is not the node
    // command, so node 8 is missing from the expected store.
    const std::string deck = dir.write("main.dat",
                                       "! nothing before the first command is read\n"
                                       "ABRE 'Z' 'W'\n"
                                       " I 99 X 1\n"
                                       ".NOE\n"
                                       " I 1 X 0 Y 0 Z 0\n"
                                       " I 2 X 1 $\n"
                                       "   Y 2 Z 3\n"
                                       " I 3 X 1 $\n"
                                       "\n"
                                       " Y 2\n"
                                       " I 4 X 1 ; Y 2\n"
                                       " I 1\tZ 5\n"
                                       ".MAT\n"
                                       " I 3 NOM 'STEEL'\n"
                                       " ABRE 'A' 'B'\n"
                                       " ABRE 'A' 'C'\n"
                                       " ABRE 'A' 'B' 'C'\n"
                                       ".PLI\n"
                                       " PLI 1 MAT 2\n"
                                       " PLI 1 AN 45\n"
                                       ".SEL\n"
                                       " GROUPE 5 NOM \"wing\" NOEUDS\n"
                                       " I 1 J 9\n"
                                       ".HYP\n"
                                       " MINDLIN I 1 2\n"
                                       " THERMIQUE COQUE I 1 3\n"
                                       ".noe\n"
                                       " I 8 X 1\n"
                                       ".NOE I 7 X 0\n");
    scanDat s;
    scanAll(s, deck);
    // For nodes a repeated "I 1" is dropped when its tokens are appended, so node 1 gains only "Z
    // 5". The "Y 2" behind the ; has no id and goes to node 4, the last one named.
    EXPECT_EQ(store(s, 1), " I 1 X 0 Y 0 Z 0 Z 5\n I 2 X 1 Y 2 Z 3\n I 3 X 1 Y 2\n I 4 X 1 Y 2\n I 7 X 0\n");
    // The ABRE of three words is an ordinary instruction of its command.
    EXPECT_EQ(store(s, 9), " I 3 NOM \"STEEL\" ABRE \"A\" \"B\" \"C\"\n");
    // Plies keep the repeated keyword and id, so a reader of the list meets PLI twice. Groups also
    // keep a ; after each instruction, and an "I" inside them is content, not the start of a new
    // entity.
    EXPECT_EQ(store(s, 10), " PLI 1 MAT 2 PLI 1 AN 45\n");
    EXPECT_EQ(store(s, 7), " GROUPE 5 NOM \"wing\" NOEUDS ; I 1 J 9 ;\n");
    // 'A' is abbreviated twice and the first meaning stays; the 'Z' given before any command is
    // not stored.
    ASSERT_EQ(s.getAbbreviations().size(), 1u);
    EXPECT_EQ(s.getAbbreviations().at("A"), "B");
    // Each word is cut to four letters and the words are joined by an underscore: THERMIQUE COQUE
    // becomes THER_COQU. One instruction may set several ids, as MINDLIN does for 1 and 2.
    const auto& hyp = s.getHypotheses();
    ASSERT_EQ(hyp.size(), 3u);
    EXPECT_EQ(hyp.at(1).getText(), "MIND");
    EXPECT_EQ(hyp.at(2).getText(), "MIND");
    EXPECT_EQ(hyp.at(3).getText(), "THER_COQU");
    EXPECT_TRUE(hyp.at(3).isString());

    const std::string all = stores(s);
    EXPECT_EQ(all.substr(0, 5), ".NOE\n");
    // .RBE does not occur in the deck, so the heading is written even for an empty store.
    EXPECT_TRUE(contains(all, ".RBE\n"));
}

TEST(SamcefScanner, ACommandGivenAgainGoesOnWithItsEntity) {
    // Only a change of command starts afresh: a section of the same command,
    // or a ply, laminate or group section taken up again after another
    // command, continues the entity it left.
    deckDir dir;
    scanDat s;
    scanAll(s, dir.write("d.dat", ".NOE\n I 4 X 1\n.NOE\n Y 2\n.PLI\n PLI 1 MAT 2\n.LAM\n LAM 3 PLI 1\n"
                                   ".PLI\n AN 45.\n.SEL\n GROUPE 5 NOEUDS\n.NOE\n I 6\n.SEL\n AJOUT 1\n"));
    EXPECT_EQ(store(s, 1), " I 4 X 1 Y 2\n I 6\n");
    EXPECT_EQ(store(s, 10), " PLI 1 MAT 2 AN 45.0000\n");
    EXPECT_EQ(store(s, 7), " GROUPE 5 NOEUDS ; AJOUT 1 ;\n");
}

TEST(SamcefScanner, LastLineWithoutLineEndFilesEveryInstruction) {
    deckDir dir;
    scanDat s;
    scanAll(s, dir.write("d.dat", ".NOE\n I 1 X 0. 0. 0. ; I 2 X 1. 0. 0. ; I 3 X 2. $"));
    // Three instructions come from a single last line, the third ending in a $ with nothing to
    // join. isOk must stay true until all are handed out, since the loop in scanAll stops on it.
    EXPECT_EQ(s.getInstructions(1).size(), 3u);
    EXPECT_FALSE(s.isOk());
}

TEST(SamcefScanner, FilingErrorsCloseEveryFile) {
    struct faulty {
        const char* deck;
        const char* message;
    };
    // Which keyword opens an entity depends on the command: PLI under .LAM does not, so that row
    // fails for want of a laminate, even though ply 1 was read before. An ABRE of two words must
    // have text as its second, hence the bad type for 100.
    const std::vector<faulty> cases = {
        // Each command starts afresh: a token without its own "I" is never
        // given to an entity of the previous command.
        {".NOE\n I 4 X 1\n.MAT\n NOM 'X'\n", "error in scanning instructions in \".MAT\" command"},
        {".NOE\n X 0\n", "error in scanning instructions in \".NOE\" command"},
        {".NOE\n I 1.5 X 0\n", "expected integer after \"I\" parameter for entity definition"},
        {".NOE\n I\n", "expected integer after \"I\" parameter for entity definition"},
        // One entity per "I": a second integer is refused, not read as one
        // of the two ids.
        {".NOE\n I 1 2 X 0\n", "\"I\" must be followed by one single integer argument"},
        {".RBE\n I 30 31 N 1 2\n", "\"I\" must be followed by one single integer argument"},
        {".PLI\n PLI MAT 1\n", "expected integer after \"PLI\" parameter for Pli definition"},
        {".LAM\n LAM 'a'\n", "expected integer after \"LAM\" parameter for Lam definition"},
        {".SEL\n GROUPE\n", "expected integer after \"GROUPE\" parameter for Group definition"},
        {".PLI\n PLI 1 MAT 1\n.LAM\n PLI 2\n", "error in scanning instructions in \".LAM\" command"},
        {".HYP\n MINDLIN I 1 2.5\n", "unable to assign hypothesis"},
        {".NOE\n ABRE 'N' 100\n", "bad type."},
    };
    for (const faulty& c : cases) {
        deckDir dir;
        scanDat s;
        CoutCapture cap;
        expectErr([&] { scanAll(s, dir.write("bad.dat", c.deck)); });
        const std::string out = cap.str();
        EXPECT_TRUE(contains(out, c.message)) << c.deck << out;
        EXPECT_TRUE(contains(out, "Closing all streams and exiting!\nTotal number of read lines is ")) << out;
        EXPECT_TRUE(contains(out, "this is the throw!"));
        EXPECT_FALSE(s.isOpen());
        // After an abort the count is -1, as for a scanner never opened, so the total is to be had
        // only from the printed text.
        EXPECT_EQ(s.getNbrReadLines(), -1);
    }
}

TEST(SamcefScanner, ReportsTheOpenFilesWhenAborting) {
    deckDir dir;
    dir.write("inc.dat", " I 1 X 0\n I 2\n I x\n");
    const std::string main = dir.write("main.dat", ".NOE\n INPUT \"inc.dat\"\n");
    scanDat s;
    CoutCapture cap;
    s.open(main, false);
    std::vector<scanDat::value> instr;
    expectErr([&] {
        while (s.isOk()) s.getNextInstruction(instr);
    });
    // Five lines were read in all: two from main.dat and three from inc.dat. The files are listed
    // from the innermost outwards.
    const std::vector<std::string> lines = cap.lines();
    // The fault is in the third line of inc.dat, included at line 2 of main.dat.
    const std::vector<std::string> expected = {"Closing all streams and exiting!", "Total number of read lines is 5",
                                               "Closing the following files:",
                                               "   \"" + dir.path("inc.dat") + "\" at line 3",
                                               "   \"" + main + "\" at line 2"};
    auto at = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(at, lines.end()) << cap.str();
    EXPECT_EQ(std::vector<std::string>(at, at + 5), expected);
    EXPECT_TRUE(s.getInputs().empty());
}

TEST(SamcefScanner, IdleAndMissingDeck) {
    scanDat s;
    EXPECT_FALSE(s.isOk());
    EXPECT_FALSE(s.isOpen());
    s.close();
    EXPECT_EQ(s.getNbrReadLines(), -1);
    deckDir dir;
    CoutCapture cap;
    // A deck that cannot be opened raises no error and prints nothing even when verbose, so the
    // caller has to ask isOpen. The count is 0 after this attempt, not -1.
    s.open(dir.path("missing.dat"), true);
    EXPECT_FALSE(s.isOpen());
    EXPECT_FALSE(s.isOk());
    EXPECT_EQ(s.getNbrReadLines(), 0);
    // A directory reads as no deck at all rather than as an empty one.
    scanDat d;
    d.open(dir.path(), false);
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(cap.str(), "");
}

TEST(SamcefScanner, LinesAcrossIncludesDepthFirst) {
    deckDir dir;
    dir.write("d/sub/a.dat", "A1\nINPUT \"b.dat\"\nA2\n");
    dir.write("d/sub/b.dat", "B1\n");
    dir.write("d/inc.dat", "I1\nRETURN\nnever\n");
    dir.write("d/mat.dat", "X1\n.MAT\nM1\n");
    // Relative names are taken from the directory of the file holding the INPUT, so b.dat named in
    // sub/a.dat opens d/sub/b.dat.
    const std::string main = dir.write("d/main.dat",
                                       "L1\n! comment\n\nINPUT \"sub/a.dat\"\nINPUT \"./inc.dat\"\nL2 & \nL3&\n"
                                       "INPUT.MAT \"mat.dat\"\nINPUT \"sub/b.dat\"\nInput \"x\"\nI\t1");
    scanDat s;
    CoutCapture cap;
    s.open(main, true);
    std::vector<std::string> got;
    std::string line;
    while (s.getLine(line)) got.push_back(line);
    // Comment, blank and INPUT lines arrive as empty strings rather than being left out, and a tab
    // becomes a blank. "L2 & " is no comment because a blank follows the &, whereas "L3&" is one.
    // Nothing after the RETURN in inc.dat appears.
    const std::vector<std::string> expected = {"L1", "", "", "", "A1", "", "B1", "A2", "", "I1", "L2 & ", "", "",
                                               "M1", "", "B1", "Input \"x\"", "I 1"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(line, "");
    // Every delivered line counts, the empty read at the end of a file
    // included; the lines skipped up to a label and a RETURN do not.
    EXPECT_EQ(s.getNbrReadLines(), 22);
    const std::string out = cap.str();
    EXPECT_TRUE(contains(out, "In \"" + main + "\" at line 4 :\n   opening \"" + dir.path("d/sub/a.dat") + "\"\n"));
    EXPECT_TRUE(contains(out, "   opening \"" + dir.path("d/sub/b.dat") + "\"\n   closing \"" +
                                  dir.path("d/sub/b.dat") + "\" at line 2\n"));
    EXPECT_TRUE(contains(out, "   opening \"" + dir.path("d/inc.dat") + "\""));
    EXPECT_TRUE(contains(out, "   starting to read after line 2\n"));
    EXPECT_TRUE(contains(out, "   closing \"" + main + "\" at line 11\n"));
}

TEST(SamcefScanner, PushedBackLineCountsOnce) {
    deckDir dir;
    scanDat s;
    s.open(dir.write("p.dat", "A\nB\n"), false);
    std::string line;
    ASSERT_TRUE(s.getLine(line));
    // Giving a line back empties the caller's string and lowers the count, so the same line read
    // again counts once. On the closed scanner below the call leaves the string as it is.
    s.ungetLine(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(s.getNbrReadLines(), 0);
    ASSERT_TRUE(s.getLine(line));
    EXPECT_EQ(line, "A");
    EXPECT_EQ(s.getNbrReadLines(), 1);
    s.close();
    std::string kept = "X";
    s.ungetLine(kept);
    EXPECT_EQ(kept, "X");
}

TEST(SamcefScanner, IncludesThatReadNothingAreErrors) {
    struct faulty {
        const char* mainText;
        const char* message;
    };
    const std::vector<faulty> cases = {
        {"INPUT \"missing.dat\"\n", "failed!"},
        {"INPUT \"sub\"\n", "failed!"},
        {"INPUT\n", "failed!"},
        {"INPUT \"self.dat\"\n", "recursive INPUT of"},
    };
    for (const faulty& c : cases) {
        deckDir dir;
        dir.write("sub/x.dat", "X\n");
        dir.write("self.dat", "INPUT \"self.dat\"\n");
        const std::string main = dir.write("main.dat", c.mainText);
        scanDat s;
        CoutCapture cap;
        s.open(main, false);
        std::string line;
        expectErr([&] {
            while (s.getLine(line)) {
            }
        });
        EXPECT_TRUE(contains(cap.str(), c.message)) << c.mainText << cap.str();
    }
    deckDir dir;
    const std::string main = dir.write("main.dat", "INPUT \"missing.dat\"\n");
    scanDat s;
    CoutCapture cap;
    s.open(main, false);
    std::string line;
    expectErr([&] { s.getLine(line); });
    EXPECT_TRUE(contains(cap.str(), "Trying to include \"" + dir.path("missing.dat") + "\"\n"));
    // getLine leaves the list as it was at the fault, with main.dat and the input that failed to
    // open, while the fault inside getNextInstruction in the abort test emptied it.
    EXPECT_EQ(s.getInputs().size(), 2u);

    // A statement without a quoted name tries the holder's directory, which
    // is read as no deck.
    for (const char* statement : {"INPUT\n", "INPUT.MAT\n", "input \"unclosed\n"}) {
        const std::string holder = dir.write("noname.dat", statement);
        scanDat t;
        CoutCapture noName;
        t.open(holder, false);
        expectErr([&] { t.getLine(line); });
        EXPECT_TRUE(contains(noName.str(), "Trying to include \"" + dir.path("") + "\"\n")) << noName.str();
        EXPECT_TRUE(contains(noName.str(), "   failed!\n")) << statement;
    }
}

// Nodes and elements are filed flat: an entity given in several parts, out
// of id order, or longer than a storage block, still reads as one list in
// the order of the deck, in ascending id order.
TEST(SamcefScanner, EntitiesFiledInSeveralParts) {
    deckDir dir;
    scanDat s;
    scanAll(s, dir.write("d.dat", ".NOE\n I 5 X 1.\n I 3 X 2. 0. 0.\n I 5 Y 3.\n Z 4.\n.MAI\n I 9 N 1 2\n"
                                  ".NOE\n I 3 Z 5.\n"));
    EXPECT_EQ(store(s, 1), " I 3 X 2.00000 0.00000 0.00000 Z 5.00000\n I 5 X 1.00000 Y 3.00000 Z 4.00000\n");
    EXPECT_EQ(store(s, 2), " I 9 N 1 2\n");

    // One element continued over more tokens than a block holds.
    std::string deck = ".MAI\n I 7 N 1 2\n I 8 N 3\n";
    const int lines = 40000;
    for (int k = 0; k < lines; ++k) deck += " " + std::to_string(k) + " " + std::to_string(k + 1) + "\n";
    deck += " I 2 N 6\n";
    scanDat big;
    scanAll(big, dir.write("big.dat", deck));
    const scanDat::instructionMap mai = big.getInstructions(2);
    ASSERT_EQ(mai.size(), 3u);
    EXPECT_EQ(mai.at(2).size(), 4u);
    EXPECT_EQ(mai.at(7).size(), 5u);
    const std::vector<scanDat::value>& eight = mai.at(8);
    // Four tokens from "I 8 N 3" and two from each of the 40000 lines make 80004. ASSERT in the
    // loop stops at the first wrong token instead of printing a failure for each.
    ASSERT_EQ(eight.size(), 4u + 2u * lines);
    for (int k = 0; k < lines; ++k) {
        ASSERT_EQ(static_cast<int>(eight[4 + 2 * k]), k);
        ASSERT_EQ(static_cast<int>(eight[5 + 2 * k]), k + 1);
    }
}
