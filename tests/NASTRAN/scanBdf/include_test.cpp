// INCLUDE files: the search for the named file, the end of an included
// file, ENDDATA inside one, and the card writers to files.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/scanBdf/scanBdf_support.hpp"
#include "support/fixtures.hpp"

using dravik::nastran::dataBase;
using testing_support::deckDir;

namespace {

// The ids of the grid points read from a deck.
std::vector<int> gridIds(const std::string& path, const std::vector<std::string>& dirs,
                         const std::string& ext,
                         const std::map<std::string, std::string>& symbols) {
    // A fresh database for each call keeps the grids of one deck out of the next result. The
    // capture holds back what the reader prints.
    dataBase db;
    CoutCapture out;
    db.readBdf(path, dirs, ext, symbols, false, false);
    std::vector<int> v;
    for (const auto& n : db.getNodes()) v.push_back(n.first);
    return v;
}

} // namespace

TEST(BulkIncludes, SearchOrderExtensionCaseAndSymbols) {
    deckDir dir;
    const std::string root = dir.path();
    // Each file carries grid ids of its own, so the ids read tell which files were found.
    dir.write("sub/part1.bdf", "GRID    1\n");
    dir.write("sub/inner/deep.bdf", "GRID    2\n");
    dir.write("lib/Wing.bdf", "GRID    3\n");
    dir.write("mesh/wing.dat", "GRID    4\n");
    // Included from sub/: found beside the file that includes it.
    dir.write("sub/level1.bdf", "INCLUDE 'inner/deep.bdf'\nGRID    5\n");
    // A colon makes no name absolute: it is looked for beside the deck.
    dir.write("a:b.bdf", "GRID    6\n");
    // One INCLUDE statement with the directories, extension and grids that go with it. The grids
    // leave out number 9, which the deck itself adds in each case.
    struct includeCase {
        const char* what;
        std::string statement;
        std::vector<std::string> dirs;
        std::string ext;
        std::vector<int> grids;
    };
    // The first case needs two steps at once: 'sub/Part1' matches sub/part1.bdf only with the
    // extension added and the name in lower case. In the third, "Wing" is not beside the deck and
    // is reached only through the listed directory, once its leading blanks are dealt with.
    const std::vector<includeCase> cases = {
        {"default extension and lower case", "INCLUDE 'sub/Part1'", {}, "bdf", {1}},
        {"nested, relative to the including file", "include 'sub/level1.bdf'", {}, "", {2, 5}},
        {"include directory, trailing separators trimmed", "INCLUDE 'Wing'",
         {"  " + root + "/lib//"}, "bdf", {3}},
        {"path symbol at the start", "INCLUDE 'MESH:wing.dat'", {}, "", {4}},
        {"name split over two quoted tokens", "INCLUDE '" + root + "/mesh/' 'wing.dat'", {}, "",
         {4}},
        {"backslashes", "INCLUDE 'sub\\part1.bdf'", {}, "", {1}},
        {"a colon in the name", "INCLUDE 'a:b.bdf'", {}, "", {6}},
    };
    for (const includeCase& c : cases) {
        // The deck is written anew for each case under the same name. Grid 9 stands after the
        // INCLUDE, so it is read only if the scan comes back to the deck when the included file
        // ends.
        const std::string main =
            dir.write("main.bdf", "BEGIN BULK\n" + c.statement + "\nGRID    9\nENDDATA\n");
        std::vector<int> expected = c.grids;
        expected.push_back(9);
        std::sort(expected.begin(), expected.end());
        // The symbol is defined in every case, also where the statement does not use it. Its value
        // ends with a separator, so 'MESH:wing.dat' becomes the mesh directory followed directly
        // by wing.dat.
        EXPECT_EQ(gridIds(main, c.dirs, c.ext, {{"MESH", root + "/mesh/"}}), expected) << c.what;
    }

    // A symbol found further in the name, and a file found nowhere.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"INCLUDE 'sub/MESH:x'", "   Symbol must be at the beginning of string"},
        {"INCLUDE 'nothing'", "   failed!"},
    };
    // Both decks must raise an error and also print the cause as a whole line, with its three
    // leading blanks; finding the text inside a longer line would not do.
    for (const auto& b : bad) {
        const std::string main = dir.write("main.bdf", "BEGIN BULK\n" + b.first + "\n");
        dataBase db;
        CoutCapture out;
        expectErr([&] { db.readBdf(main, {}, "", {{"MESH", root + "/mesh/"}}, false, false); });
        const Lines lines = out.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), b.second), lines.end()) << b.first;
    }
}

TEST(BulkIncludes, EndOfIncludedFiles) {
    deckDir dir;
    // A card in progress ends with its file; an included file without a
    // final line end; ENDDATA inside an included file ends the scan.
    dir.write("a.bdf", "GRID    1\n+       \n");
    dir.write("b.bdf", "GRID    2");
    // Grid 4 stands behind ENDDATA in this file and grid 5 behind the INCLUDE in the main file.
    // Neither may appear in the result.
    dir.write("c.bdf", "GRID    3\nENDDATA\nGRID    4\n");
    const std::string main = dir.write(
        "main.bdf", "INCLUDE 'a.bdf'\n        7\nINCLUDE 'b.bdf'\n+       \n"
                    "INCLUDE 'c.bdf'\nGRID    5\n");
    dravik::nastran::scanBdf scanner;
    CoutCapture out;
    scanner.open(main, {}, "", {}, false);
    dravik::nastran::scanBdf::card c;
    std::string include;
    Lines got;
    // The scanner gives 0 at the end, 2 for an INCLUDE statement, whose text it leaves in include,
    // and another value for a card. It does not enter the named file by itself: the caller has to
    // pass the text to makeIncludeStatement before asking for the next statement.
    for (int r; (r = scanner.getNextStatement(c, include)) != 0;) {
        if (r == 2)
            scanner.makeIncludeStatement(include);
        else
            got.push_back(testing_support::show(c) + " @" + std::to_string(scanner.getStatementLineNumber()));
    }
    EXPECT_EQ(got, (Lines{"GRID|1|_|_|_|_|_|_|_|_|_|_|_|_|_|_|_ @1", "|7|_|_|_|_|_|_|_ @2",
                          "GRID|2|_|_|_|_|_|_|_ @1", "+|_|_|_|_|_|_|_|_ @4",
                          "GRID|3|_|_|_|_|_|_|_ @1"}));
}

TEST(BulkIncludes, NothingAfterTheKeywordIsRefusedWithItsCause) {
    // Nothing is pushed.
    for (const std::string text : {"INCLUDE", "INCLUDE  \t ", "  include \n"}) {
        dravik::nastran::scanBdf scanner;
        CoutCapture out;
        // Blanks, a tab or a line end after the keyword do not count as a file name. The keyword
        // is also taken in lower case and behind leading blanks, so the third text fails for the
        // same cause as the first.
        const dravik::err e = expectErr([&] { scanner.makeIncludeStatement(text); });
        EXPECT_EQ(e.getFunctionText(), "scanBdf::makeIncludeStatement");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  scanRaised("scanBdf", "scanBdf::makeIncludeStatement",
                             "no file name after the INCLUDE keyword") +
                      scanTraced("scanBdf", "scanBdf::makeIncludeStatement"))
            << text;
        EXPECT_FALSE(scanner.isOpen()) << text;
    }
}

// An INCLUDE statement is read in columns 1-72 of its lines, over 11 lines at
// most: one that cannot be gathered names its first line and why.
TEST(BulkIncludes, StatementsThatCannotBeGatheredNameTheirCause) {
    // The opening quote is in column 9, the 61 letters end in column 70 and ".bdf" in column 74,
    // so the closing quote falls in column 75. Reading up to column 72 cuts off the last three
    // characters.
    const std::string cutName = "INCLUDE '" + std::string(61, 'a') + ".bdf'";
    // The expected message names column 75, so a change to the name above has to stop here first.
    ASSERT_EQ(cutName.size(), 75u);
    // Together with the INCLUDE line these make 13 lines, past the limit of 11. The first text
    // never closes its quote; in the second each line ends with a comma and so asks for another.
    std::string twelve, twelveCommas;
    for (int k = 0; k < 12; ++k) twelve += "  part" + std::to_string(k) + "/\n";
    for (int k = 0; k < 12; ++k) twelveCommas += "  'p" + std::to_string(k) + "',\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GRID    1\n" + cutName + "\nINCLUDE 'b.bdf'\nGRID    2\n",
         "the quote that opens the file name is not closed: line 3 holds a quote in column 75, "
         "past column 72, where INCLUDE lines end"},
        {"GRID    1\nINCLUDE 'a.bdf\nGRID    2\n",
         "the quote that opens the file name is not closed up to the end of the file"},
        {"GRID    1\nINCLUDE 'dir/\n" + twelve,
         "the quote that opens the file name is not closed over more than 11 lines"},
        {"GRID    1\nINCLUDE 'a.bdf',\n",
         "the statement goes on after a comma up to the end of the file"},
        {"GRID    1\nINCLUDE 'a',\n" + twelveCommas,
         "the statement goes on after a comma over more than 11 lines"},
    };
    for (const auto& c : cases) {
        deckDir dir;
        const std::string deck = dir.write("deck.bdf", "BEGIN BULK\n" + c.first);
        dataBase db;
        CoutCapture out;
        expectErr([&] { db.readBdf(deck, {}, "", {}, false, false); });
        const Lines lines = withoutLineNumbers(out.lines());
        const Lines expected = Lines{"Cannot parse include statements... ", "   FILE = \"" + deck + "\"",
                                     "   LINE = 3"} +
                               scanRaised("scanBdf", "scanBdf::contInclude", c.second);
        // The expected lines must appear together and in this order; other output may come before
        // and after them.
        const auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
        EXPECT_NE(at, lines.end()) << c.second << "\n" << testing::PrintToString(lines);
        // Grid 1 stands before the bad statement, yet no node may be left in the database after
        // the failed read.
        EXPECT_EQ(db.getNbrNodes(), 0) << c.second;
    }
}

// The real deck whose INCLUDE line 101 holds its closing quote in column 74.
TEST(BulkIncludes, TheQuoteOfARealDeckPastColumn72) {
    PELOMARIX_NEEDS_FIXTURE("Satellite_V02");
    const std::string sat = testing_support::nastranFixture("Satellite_V02");
    const std::string deck = sat + "/JOBS/QS/environment_vars.bdf";
    dataBase db;
    CoutCapture out;
    expectErr([&] {
        db.readBdf(deck, {}, "",
                   {{"Satellite_V02_BULK", sat + "/BULK/"},
                    {"Satellite_V02_INCLUDE", sat + "/INCLUDE/"},
                    {"Satellite_V02_bddm", sat + "/BULK/MATERIAUX/"}},
                   false, false);
    });
    // Only the line that gives the cause is looked for, as the rest of the output depends on the
    // deck.
    const Lines lines = out.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "   the quote that opens the file name is not closed: line 101 holds a "
                        "quote in column 74, past column 72, where INCLUDE lines end"),
              lines.end());
}

TEST(BulkIncludes, FilesIncludedByThemselvesAreRefused) {
    // Directly, and through another file under another spelling of its path.
    deckDir dir;
    const std::string self = dir.write("self.bdf", "GRID    1\nINCLUDE 'self.bdf'\n");
    dir.write("b.bdf", "GRID    2\nINCLUDE './a.bdf'\n");
    const std::string a = dir.write("a.bdf", "INCLUDE 'b.bdf'\n");
    // The second path runs from a.bdf to b.bdf and back through './a.bdf'. Comparing the names as
    // they are written would miss this loop, and the files would go on including each other.
    for (const std::string& path : {self, a}) {
        dravik::nastran::dataBase db;
        CoutCapture out;
        expectErr([&] { db.readBdf(path, {}, "", {}, false, true); });
        const Lines lines = out.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "   file included by itself."), lines.end())
            << path;
    }
}

TEST(BulkIncludes, AChainOfNestedFilesHoldsNoDescriptorPerFile) {
    // Each file of the chain read whole is closed: a chain deeper than the
    // descriptors the process may open reads.
    deckDir dir;
    const int depth = 300;
    // File k holds grid k + 1 and, but for the last one, an INCLUDE of file k + 1 as its final
    // line. All files are written before the descriptor limit is lowered.
    for (int k = 0; k < depth; ++k)
        dir.write("f" + std::to_string(k) + ".bdf",
                  "GRID," + std::to_string(k + 1) + ",,0.,0.,0.\n" +
                      (k + 1 < depth ? "INCLUDE 'f" + std::to_string(k + 1) + ".bdf'\n" : ""));
    const std::string main = dir.write("main.bdf", "INCLUDE 'f0.bdf'\nGRID,1000\n");
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // Only the soft limit changes. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit low = old;
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    dataBase db;
    bool read = true;
    {
        CoutCapture out;
        // The error is caught and kept as a flag, because the limit holds for the whole process:
        // leaving the test here would pass the 64 descriptors on to the tests that follow.
        try {
            db.readBdf(main, {}, "", {}, false, true);
        } catch (const dravik::err&) {
            read = false;
        }
    }
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(read);
    // 300 grids come from the chain and one, number 1000, from the main file, which is read on
    // after the whole chain has ended.
    EXPECT_EQ(db.getNbrNodes(), depth + 1);
}

TEST(BulkIncludes, CardWritersToFiles) {
    deckDir dir;
    dravik::nastran::scanBdf::card c;
    c.setName("GRID");
    c.addField(1);
    c.addField();
    c.addField(1.5f);
    const std::string path = dir.path() + "/cards.bdf";
    CoutCapture out;
    // The two calls cover the two overloads, one card and a list of cards. Mode "w" starts the
    // file and "w+" adds to it: if the second call emptied the file, its large-field line would
    // come first below.
    EXPECT_TRUE(dravik::nastran::scanBdf::writeValues(path, "w", "left", "short", "", c));
    EXPECT_TRUE(dravik::nastran::scanBdf::writeValues(path, "w+", "right", "wide", "",
                                                      std::vector<dravik::nastran::scanBdf::card>{c}));
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The first 8 columns are enough to tell the formats apart: the name is followed by an
    // asterisk only in the wide one. Three short fields fit on one line, so the second line
    // belongs to the second call.
    EXPECT_EQ(first.substr(0, 8), "GRID    ");
    EXPECT_EQ(second.substr(0, 8), "GRID*   ");
    // A file that cannot be written is reported, not taken for a success.
    EXPECT_FALSE(dravik::nastran::scanBdf::writeValues(dir.path() + "/no/such/dir/x.bdf", "w",
                                                       "left", "short", "", c));
    // The last line printed must name the path and the reason given by the system.
    EXPECT_EQ(out.lines().back(),
              "Failed to open \"" + dir.path() + "/no/such/dir/x.bdf\" (No such file or directory)");
}

TEST(BulkIncludes, CardWritersRefuseBadTextsWithoutTouchingTheFile) {
    deckDir dir;
    dravik::nastran::scanBdf::card c;
    c.setName("GRID");
    c.addField(1);
    // The file has known content beforehand, so any opening for writing that empties it would
    // show.
    const std::string path = dir.write("kept.bdf", "$ kept\n");
    struct texts {
        const char *mode, *first, *second;
        Lines said;
    };
    // The texts are matched exactly: "LEFT" in capitals and "wide " with its trailing blank are
    // refused, while an empty format text draws no message. The last case has three bad texts and
    // expects three messages, so checking goes on after the first one.
    const texts cases[] = {
        {"a", "left", "short", {"OpenMode must be \"w\" or \"w+\"."}},
        {"w", "LEFT", "", {"Invalid first format argument \"LEFT\"."}},
        {"w", "", "long", {"Invalid second format argument \"long\"."}},
        {"W", "centre", "wide ",
         {"OpenMode must be \"w\" or \"w+\".", "Invalid first format argument \"centre\".",
          "Invalid second format argument \"wide \"."}},
    };
    for (const texts& t : cases) {
        CoutCapture out;
        EXPECT_FALSE(dravik::nastran::scanBdf::writeValues(path, t.mode, t.first, t.second, "", c));
        EXPECT_FALSE(dravik::nastran::scanBdf::writeValues(
            path, t.mode, t.first, t.second, "", std::vector<dravik::nastran::scanBdf::card>{c}));
        // Each overload prints the whole list of messages, so the captured output holds it twice.
        Lines twice = t.said;
        twice.insert(twice.end(), t.said.begin(), t.said.end());
        EXPECT_EQ(out.lines(), twice) << t.mode << "|" << t.first << "|" << t.second;
        // Read after both calls: the arguments have to be checked before the file is opened, since
        // mode "w" would already have emptied it.
        std::ifstream in(path);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "$ kept\n");
    }
}
