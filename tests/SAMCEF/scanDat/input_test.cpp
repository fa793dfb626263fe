/*
 * Checks the line reader for one deck file: opening it, searching an optional start label,
 * delivering lines up to RETURN or the end of the file, and taking lines back. A reader is opened
 * first and then asked with getLine while isOk holds; the line number follows each delivery and
 * each line given back. The static helpers, which sort lines and take path names apart, are
 * checked with tables and need no open reader.
 */
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "SAMCEF/scanDat/input.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"

using input = dravik::samcef::scanDat::input;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {

const std::string decks = std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/";

// A deck written for one test, removed afterwards.
class TempDeck {
public:
    explicit TempDeck(const std::string& content) {
        // mkstemp replaces the X characters in place, so the template has to be a writable array
        // and the name is copied only after the call.
        char tmpl[] = "/tmp/samcef_deck_XXXXXX";
        int fd = mkstemp(tmpl);
        EXPECT_GE(fd, 0);
        name = tmpl;
        // fdopen takes over the descriptor, so the fclose closes both. Mode wb keeps the carriage
        // returns and missing line ends of the test texts as given.
        std::FILE* f = fdopen(fd, "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    ~TempDeck() { std::remove(name.c_str()); }
    std::string name;
};

// Every line delivered while the reader is ok, with its line number.
std::vector<std::pair<std::string, int>> readAll(input& in, bool verbose = false) {
    std::vector<std::pair<std::string, int>> out;
    std::string line;
    // getLine can return false although isOk was still true before the call, as at a RETURN, so
    // its result is tested before the line is recorded.
    while (in.isOk()) {
        if (in.getLine(line, verbose)) out.emplace_back(line, in.getLineNumber());
    }
    return out;
}

using Lines = std::vector<std::pair<std::string, int>>;

} // namespace

TEST(SamcefInput, ReadsUpToReturn) {
    input in;
    // -1 stands for a reader that has not been opened; opening sets the number to 0, before the
    // first line.
    EXPECT_EQ(in.getLineNumber(), -1);
    ASSERT_TRUE(in.open(decks + "parts.dat", ""));
    EXPECT_EQ(in.getLineNumber(), 0);
    EXPECT_EQ(readAll(in), (Lines{{"! deck in two parts", 1}, {".NOE I 1 X 0 Y 0 Z 0", 2}}));
    // The RETURN line counts.
    EXPECT_EQ(in.getLineNumber(), 3);
    std::string line = "stale";
    EXPECT_FALSE(in.getLine(line, false));
    EXPECT_EQ(line, "");
    // A line given back is delivered after the RETURN, without RETURN test.
    in.unGetLine("RETURN");
    EXPECT_TRUE(in.isOk());
    EXPECT_TRUE(in.getLine(line, false));
    EXPECT_EQ(line, "RETURN");
    EXPECT_EQ(in.getLineNumber(), 3);
    EXPECT_FALSE(in.isOk());
}

TEST(SamcefInput, StartLabel) {
    input in;
    ASSERT_TRUE(in.open(decks + "parts.dat", ".PART2"));
    CoutCapture cap;
    // Only the exact label as the first word of a line starts the reading;
    // the RETURN before it is skipped with the other lines.
    EXPECT_EQ(readAll(in, true), (Lines{{"I 2 X 1.5", 8}}));
    EXPECT_EQ(cap.str(), "   starting to read after line 7\n");

    // Silent unless asked, or unless the verbosity level asks.
    cap.clear();
    ASSERT_TRUE(in.open(decks + "parts.dat", ".PART2"));
    readAll(in);
    EXPECT_EQ(cap.str(), "");
    dravik::debug::setVerbosityLevel(1);
    ASSERT_TRUE(in.open(decks + "parts.dat", ".PART2"));
    readAll(in);
    // The verbosity level outlives the objects of this test, so it is set back to 0; otherwise
    // later tests that expect silence would see the message.
    dravik::debug::setVerbosityLevel(0);
    EXPECT_EQ(cap.str(), "   starting to read after line 7\n");
}

TEST(SamcefInput, MissingStartLabelIsAnError) {
    // ".PART" is only the beginning of the ".PART2" in the deck, and a partial match must not
    // count.
    for (const char* label : {".NOWHERE", ".PART"}) {
        input in;
        ASSERT_TRUE(in.open(decks + "parts.dat", label));
        CoutCapture cap;
        std::string line;
        // open has already succeeded: the label is searched by the first getLine, so the error
        // comes from there.
        auto e = expectErr([&] { in.getLine(line, false); });
        EXPECT_EQ(e.getFunctionText(), "void scanDat::input::getLine(std::string &line,bool verbose)");
        EXPECT_NE(cap.str().find(std::string("start label \"") + label + "\" not found in file \"" + decks +
                                 "parts.dat\"."),
                  std::string::npos)
            << cap.str();
    }
    // A label on the last line is found; the file has nothing after it.
    input in;
    ASSERT_TRUE(in.open(decks + "label_last.dat", ".SEC"));
    EXPECT_EQ(readAll(in), (Lines{{"I 1", 2}, {"", 3}}));
}

TEST(SamcefInput, LabelMustBeginWithAPoint) {
    input in;
    CoutCapture cap;
    // The file is opened before the label is checked, which leaves the reader open but not ok. The
    // missing file below has the same bad label and raises nothing, because the check is not
    // reached.
    auto e = expectErr([&] { in.open(decks + "parts.dat", "PART2"); });
    EXPECT_EQ(e.getFunctionText(), "bool scanDat::input::open(...)");
    EXPECT_NE(cap.str().find("when provided, label must begin with a '.'"), std::string::npos);
    EXPECT_TRUE(in.isOpen());
    EXPECT_FALSE(in.isOk());
    // A missing file is no error: the caller reports it.
    cap.clear();
    input missing;
    EXPECT_FALSE(missing.open(decks + "no_such.dat", "PART2"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.isOk());
    EXPECT_EQ(missing.getLineNumber(), 0);
    EXPECT_EQ(cap.str(), "");
}

TEST(SamcefInput, DirectoryIsRefused) {
    input in;
    CoutCapture cap;
    auto e = expectErr([&] { in.open(decks, ""); });
    EXPECT_EQ(e.getFunctionText(), "bool scanDat::input::open(...)");
    EXPECT_NE(cap.str().find("\"" + decks + "\" is a directory, not a deck file."), std::string::npos);
    EXPECT_FALSE(in.isOk());
}

TEST(SamcefInput, LineEndsAndFileEnds) {
    // After a final line end one more empty line is delivered: "A\nB\n" gives three lines. Of
    // several carriage returns before a line end only one is removed, so "B\r\r\n" gives "B\r".
    struct Case {
        const char* what;
        std::string content;
        Lines expected;
    } cases[] = {
        {"empty file", "", {{"", 1}}},
        {"final line end", "A\nB\n", {{"A", 1}, {"B", 2}, {"", 3}}},
        // The last instruction counts without a final line end.
        {"no final line end", "A\nB ;", {{"A", 1}, {"B ;", 2}}},
        {"carriage returns", "A\r\nB\r\r\n\r\nC", {{"A", 1}, {"B\r", 2}, {"", 3}, {"C", 4}}},
        {"blank lines", "\n\nX", {{"", 1}, {"", 2}, {"X", 3}}},
    };
    for (const auto& c : cases) {
        TempDeck deck(c.content);
        input in;
        ASSERT_TRUE(in.open(deck.name, ""));
        EXPECT_EQ(readAll(in), c.expected) << c.what;
    }
}

// Long lines are read whole: nothing of the file is lost behind them.
TEST(SamcefInput, LongLinesAreReadWhole) {
    for (std::size_t n : {255u, 256u, 100000u}) {
        const std::string longLine(n, 'x');
        TempDeck deck("A\n" + longLine + "\nB\n");
        input in;
        ASSERT_TRUE(in.open(deck.name, ""));
        EXPECT_EQ(readAll(in), (Lines{{"A", 1}, {longLine, 2}, {"B", 3}, {"", 4}})) << n;
    }
    // Also while a start label is searched.
    TempDeck deck(std::string(1000, 'y') + "\n.SEC\nI 1");
    input in;
    ASSERT_TRUE(in.open(deck.name, ".SEC"));
    EXPECT_EQ(readAll(in), (Lines{{"I 1", 3}}));
}

TEST(SamcefInput, LinesGivenBack) {
    TempDeck deck("L1\nL2\nL3");
    input in;
    ASSERT_TRUE(in.open(deck.name, ""));
    std::string line;
    ASSERT_TRUE(in.getLine(line, false));
    ASSERT_TRUE(in.getLine(line, false));
    EXPECT_EQ(in.getLineNumber(), 2);
    in.unGetLine("L2");
    in.unGetLine("extra");
    EXPECT_EQ(in.getLineNumber(), 0);
    EXPECT_EQ(readAll(in), (Lines{{"L2", 1}, {"extra", 2}, {"L3", 3}}));
}

TEST(SamcefInput, CopiesTakeTheNameOnly) {
    input in;
    ASSERT_TRUE(in.open(decks + "parts.dat", ""));
    std::string line;
    ASSERT_TRUE(in.getLine(line, false));
    in.unGetLine("given back");

    input copy(in);
    input assigned("other.dat");
    assigned = in;
    for (input* c : {&copy, &assigned}) {
        EXPECT_EQ(c->getFileName(), decks + "parts.dat");
        EXPECT_FALSE(c->isOpen());
        EXPECT_FALSE(c->isOk());
        EXPECT_EQ(c->getLineNumber(), -1);
    }
    // The source reads on.
    EXPECT_EQ(in.getLineNumber(), 0);
    EXPECT_EQ(readAll(in), (Lines{{"given back", 1}, {".NOE I 1 X 0 Y 0 Z 0", 2}}));

    in.close();
    // Closing keeps the name and resets the number to 0, and a second close changes nothing.
    // Setting a new name brings the number back to -1, as before any opening.
    EXPECT_EQ(in.getLineNumber(), 0);
    EXPECT_EQ(in.getFileName(), decks + "parts.dat");
    in.close();
    in.setFileName("x.dat");
    EXPECT_EQ(in.getLineNumber(), -1);
    EXPECT_FALSE(in.getLine(line, false));
}

TEST(SamcefInput, LineClassification) {
    // RETURN is matched as the beginning of the first word, in all upper or all lower case, so
    // RETURNED counts and Return does not. A comment has ! in the first column or & as the last
    // character. A label has its point in the first column and ends at a blank or a quote.
    struct Case {
        const char* line;
        bool ret, comment;
        const char* label;  // word of a label or command line, or null
    } cases[] = {
        {"RETURN", true, false, nullptr},
        {"  return", true, false, nullptr},
        {"\tRETURN ; end", true, false, nullptr},
        {"RETURNED", true, false, nullptr},
        {"Return", false, false, nullptr},
        {"! RETURN", false, true, nullptr},
        {"X RETURN", false, false, nullptr},
        {"", false, false, nullptr},
        {"abc &", false, true, nullptr},
        {" ! note", false, false, nullptr},
        {".NOE I 1", false, false, ".NOE"},
        {".MAT", false, false, ".MAT"},
        {".A'B", false, false, ".A"},
        {".A\"B", false, false, ".A"},
        {"NOE", false, false, nullptr},
        {" .NOE", false, false, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(input::isReturnStatement(c.line), c.ret) << c.line;
        EXPECT_EQ(input::isCommentLine(c.line), c.comment) << c.line;
        std::string word = "unchanged";
        EXPECT_EQ(input::isLabelOrCommand(c.line, word), c.label != nullptr) << c.line;
        EXPECT_EQ(word, c.label ? c.label : "unchanged") << c.line;
    }
}

TEST(SamcefInput, InputStatements) {
    // The label must touch the keyword: "INPUT .SEC" leaves it as it was. Without any quote the
    // file name is also left alone, whereas an opening quote without its partner empties it, so a
    // caller has to set both before the call.
    struct Case {
        std::string line;
        bool isInput;
        const char* label;  // after a call with "OLDL" as label
        const char* file;   // after a call with "OLDF" as file name
    } cases[] = {
        {"", false, "OLDL", "OLDF"},
        {" \t ", false, "OLDL", "OLDF"},
        {"Input \"a.dat\"", false, "OLDL", "OLDF"},
        {"X INPUT \"a.dat\"", false, "OLDL", "OLDF"},
        {"INPUTFILE \"a.dat\"", true, "OLDL", "a.dat"},
        {"  input \"a b.dat\" ! rest", true, "OLDL", "a b.dat"},
        {"INPUT.SEC \"a.dat\"", true, ".SEC", "a.dat"},
        {"INPUT.SEC\"a.dat\"", true, ".SEC", "a.dat"},
        {"INPUT .SEC \"a.dat\"", true, "OLDL", "a.dat"},
        {"INPUT.SEC", true, "", "OLDF"},
        {"INPUT.SEC ", true, ".SEC", "OLDF"},
        {"INPUT", true, "OLDL", "OLDF"},
        {"INPUT \"a.dat", true, "OLDL", ""},
        {"INPUT \"\"", true, "OLDL", ""},
        {"INPUT \"a.dat\" \"b.dat\"", true, "OLDL", "a.dat"},
        {"INPUT. \"a.dat\"", true, ".", "a.dat"},
        {"INPUT.\"a.dat\"", true, ".", "a.dat"},
    };
    for (const auto& c : cases) {
        std::string label = "OLDL", file = "OLDF";
        EXPECT_EQ(input::isInputStatement(c.line, label, file), c.isInput) << c.line;
        EXPECT_EQ(label, c.label) << c.line;
        EXPECT_EQ(file, c.file) << c.line;
    }
}

TEST(SamcefInput, AbsolutePathNames) {
    // The position is the index just behind the root: for "C:/lib/x.dat" the root is "C:/" and the
    // position 3. A colon counts when something precedes it, even after a slash, so "a/b:c" is
    // absolute with position 4.
    struct Case {
        const char* name;
        bool absolute;
        std::uint32_t position;
    } cases[] = {
        {"/lib/x.dat", true, 1},
        {"  /lib", true, 3},
        {"\\\\server\\x", true, 2},
        {"C:/lib/x.dat", true, 3},
        {"a:b", true, 2},
        {"a/b:c", true, 4},
        {":x", false, input::noPosition},
        {"", false, input::noPosition},
        {"   ", false, input::noPosition},
        {"sub/x.dat", false, input::noPosition},
    };
    for (const auto& c : cases) {
        std::uint32_t pos = 12345;
        EXPECT_EQ(input::absolutePathName(c.name, pos), c.absolute) << c.name;
        EXPECT_EQ(pos, c.position) << c.name;
    }
}

TEST(SamcefInput, DirectoryNames) {
    // The name is cut at the last slash or backslash and only that one separator is dropped, so
    // "a//b" gives "a/". A colon is no separator here: "C:deck.dat" has no directory.
    struct Case {
        const char* name;
        const char* dir;
    } cases[] = {
        {"a/b/c.dat", "a/b"}, {"c.dat", ""},   {"a/", "a"},           {"a//b", "a/"},
        {"C:deck.dat", ""},   {"a\\b/c", "a\\b"}, {"a/b\\c", "a/b"},
        // A deck at the root includes from the root.
        {"/c.dat", "/"},      {"\\c.dat", "\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(input::getDirName(c.name), c.dir) << c.name;
}

TEST(SamcefInput, SimplifiedFileNames) {
    // A step up removes the part before it only if there is one: in "x/../../y" x goes with the
    // first .. and the second stays, giving "../y". A . or .. counts only with a separator behind
    // it, of the same kind as the one before, so "a/b/.." and "a/.\b" stay.
    struct Case {
        const char* name;
        const char* result;
    } cases[] = {
        {"./a", "a"},          {"././a", "a"},          {"./", ""},          {"a/./b", "a/b"},
        {"a/./", "a/"},        {"a/.", "a/."},          {"a/../b", "b"},     {"x/a/../b", "x/b"},
        {"a/b/../../c", "c"},  {"x/../../y", "../y"},   {"../../x", "../../x"},
        {"/a/../b", "/b"},     {"/a/../../c", "/../c"}, {"/../x", "/../x"},  {"a/b/..", "a/b/.."},
        {"a/b/../", "a/"},     {"a/../", ""},           {"a//../b", "a/b"},  {"C:/a/../b", "C:/b"},
        {"C:/../x", "x"},      {"a/..b/c", "a/..b/c"},  {"a/.../b", "a/.../b"},
        {"a/b\\..\\c", "a\\c"}, {".\\a\\.\\b", "a\\b"}, {".\\./a", "./a"},   {"a/.\\b", "a/.\\b"},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        input::simplifyFileName(name);
        EXPECT_EQ(name, c.result) << c.name;
    }
}
