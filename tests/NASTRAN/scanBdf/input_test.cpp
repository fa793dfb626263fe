// The bulk data input file: lines, pushed-back lines, line numbers, long
// lines; and the text operations on include file names.

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "NASTRAN/scanBdf/input.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::nastran::scanBdfInput;
using namespace testing_support;

namespace {

// A file of its own in the temporary directory, removed with the object.
class tempFile {
public:
    // mkstemp creates the file and hands back an open descriptor, which is closed as only the name
    // is needed. The content is written in binary, so carriage returns and NUL characters reach
    // the reader unchanged.
    explicit tempFile(const std::string& content) {
        char name[] = "/tmp/pelomarix_input_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) ::close(fd);
        path = name;
        std::ofstream(path, std::ios::binary) << content;
    }
    ~tempFile() { std::remove(path.c_str()); }
    std::string path;
};

} // namespace

TEST(NastranBdfInput, LinesAndEndOfFile) {
    // A last empty line is delivered whether or not the content ends with a line end, so "A\nB\nC"
    // and "A\nB\nC\n" both give four lines and an empty file gives one. The last content is built
    // with its length, 15, because the NUL inside would otherwise cut it short.
    const struct {
        std::string content;
        std::vector<std::string> lines; // delivered lines, the last empty one included
    } cases[] = {
        {"A\nB\nC\n", {"A", "B", "C", ""}},
        {"A\nB\nC", {"A", "B", "C", ""}},
        {"", {""}},
        // One carriage return dropped; a NUL ends the line's text.
        {std::string("A\r\nB\r\r\n\r\nX\0Y\nZ\n", 15), {"A", "B\r", "", "X", "Z", ""}},
    };
    for (const auto& c : cases) {
        tempFile f(c.content);
        scanBdfInput in;
        ASSERT_TRUE(in.open(f.path));
        EXPECT_TRUE(in.isOk());
        std::string line;
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_TRUE(in.getLine(line));
            EXPECT_EQ(line, c.lines[k]) << k << " of " << c.lines.size();
            EXPECT_EQ(in.getLineNumber(), static_cast<int>(k) + 1);
        }
        // The input turns false only after that empty line has been delivered. A further call
        // empties the text it is given and leaves the line number alone: for three lines of
        // content it stays at 4.
        EXPECT_FALSE(in.isOk());
        EXPECT_FALSE(in.getLine(line));
        EXPECT_EQ(line, "");
        EXPECT_EQ(in.getLineNumber(), static_cast<int>(c.lines.size()));
    }
}

TEST(NastranBdfInput, LongLinesAreReadWhole) {
    // A long comment line must not end the reading of its file.
    const std::string longComment = "$ group:" + std::string(1890, 'x');
    // The line of 255 characters is followed by a short one. Were the rest of a long line
    // delivered separately, "GRID,1" would not be the third line read.
    tempFile f(longComment + "\n" + std::string(255, 'a') + "\nGRID,1\n");
    scanBdfInput in;
    ASSERT_TRUE(in.open(f.path));
    std::string line;
    ASSERT_TRUE(in.getLine(line));
    EXPECT_EQ(line, longComment);
    ASSERT_TRUE(in.getLine(line));
    EXPECT_EQ(line.size(), 255u);
    EXPECT_TRUE(in.isOk());
    ASSERT_TRUE(in.getLine(line));
    EXPECT_EQ(line, "GRID,1");
}

TEST(NastranBdfInput, PushedBackLinesAndStates) {
    tempFile f("1\n2\n3\n4\n5\n6\n");
    scanBdfInput in;
    ASSERT_TRUE(in.open(f.path));
    std::string line;
    for (int k = 0; k < 5; ++k) in.getLine(line);
    // Pushed-back lines come out in the order they were pushed, X before Y, so a caller giving
    // back several must push them in file order. Each one takes 1 off the line number, 5 to 3
    // here, and reading it again adds 1, after which the file goes on with its sixth line.
    in.unGetLine("X");
    in.unGetLine("Y");
    EXPECT_EQ(in.getLineNumber(), 3);
    in.getLine(line);
    EXPECT_EQ(line, "X");
    in.getLine(line);
    EXPECT_EQ(line, "Y");
    EXPECT_EQ(in.getLineNumber(), 5);
    in.getLine(line);
    EXPECT_EQ(line, "6");

    // A copy of an open input is not open; the source goes on reading.
    const scanBdfInput copy(in);
    EXPECT_EQ(copy.getFileName(), f.path);
    EXPECT_FALSE(copy.isOpen());
    // A copy takes over the name but reports -1, unlike the 0 of an input whose opening failed or
    // which was closed.
    EXPECT_EQ(copy.getLineNumber(), -1);

    // Pushed-back lines come back also after the end and a failed open.
    scanBdfInput missing;
    EXPECT_FALSE(missing.open(f.path + ".none"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.isOk());
    EXPECT_FALSE(missing.getLine(line));
    EXPECT_EQ(missing.getFileName(), f.path + ".none");
    EXPECT_EQ(missing.getLineNumber(), 0);
    // A pushed-back line alone makes the input readable again, with no file open. The same object
    // can then be opened on a file that exists and starts at its first line.
    missing.unGetLine("Z");
    EXPECT_TRUE(missing.isOk());
    EXPECT_TRUE(missing.getLine(line));
    EXPECT_EQ(line, "Z");
    EXPECT_TRUE(missing.open(f.path));
    EXPECT_TRUE(missing.getLine(line));
    EXPECT_EQ(line, "1");

    // Construction from a name only stores it. Closing an input that was never opened is allowed
    // and sets the line number to 0.
    scanBdfInput named("x.bdf");
    EXPECT_FALSE(named.isOpen());
    named.close();
    EXPECT_EQ(named.getLineNumber(), 0);
}

TEST(NastranBdfInput, AbsoluteNames) {
    const std::uint32_t none = scanBdfInput::npos;
    // For an absolute name the position is where the rest begins: 4 in "  //a", with the blanks
    // counted, 3 in "C:\work\model.bdf", and 9 in "dir/file:x", just behind the colon. For "C:"
    // and "C:\" with nothing after them it is 1. A colon with only blanks or nothing before it
    // does not count.
    const struct {
        std::string name;
        bool absolute;
        std::uint32_t pos;
    } cases[] = {
        {"/a/b", true, 1},       {"  //a", true, 4},           {"\t/x", true, 2},
        {"\\\\server\\share", true, 2}, {"/", true, 1},        {"C:\\work\\model.bdf", true, 3},
        {"C:model.bdf", true, 2}, {"C:", true, 1},             {"C:\\", true, 1},
        {"dir/file:x", true, 9}, {"a/b", false, none},         {":abc", false, none},
        {"  :x", false, none},   {"", false, none},            {"   ", false, none},
    };
    for (const auto& c : cases) {
        // No case expects 7, so a call that leaves the position unset is noticed, also for names
        // that are not absolute, where npos must be stored.
        std::uint32_t pos = 7;
        EXPECT_EQ(scanBdfInput::absolutePathName(c.name, pos), c.absolute) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
    }
}

TEST(NastranBdfInput, DirectoryAndFileParts) {
    // The path is cut at its last separator of either kind, and that separator belongs to neither
    // part. Without one the directory is "."; with only a leading one it is empty, so "/model.bdf"
    // does not give "/". A colon is no separator: "C:model.bdf" is a plain file name.
    const struct {
        std::string path, dir, file;
    } cases[] = {
        {"dir/model.bdf", "dir", "model.bdf"},
        {"C:\\work\\sub\\model.bdf", "C:\\work\\sub", "model.bdf"},
        {"a/b\\c", "a/b", "c"},
        {"model.bdf", ".", "model.bdf"},
        {"/model.bdf", "", "model.bdf"},
        {"dir/", "dir", ""},
        {"a//b", "a/", "b"},
        {"C:model.bdf", ".", "C:model.bdf"},
        {"/", "", ""},
        {"", ".", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanBdfInput::getDirName(c.path), c.dir) << c.path;
        EXPECT_EQ(scanBdfInput::getFileNameOnly(c.path), c.file) << c.path;
    }
}

TEST(NastranBdfInput, SimplifiedNames) {
    // The work is done on the text alone. A ".." removes the part before it only when a separator
    // follows, so "a/b/.." stays while "a/b/../" becomes "a/". With no part left to remove it is
    // kept: "a/../../b" gives "../b". A drive counts as such a part, which turns "C:/../x" into
    // "x". Names such as "..." or "b.." are left alone.
    const struct {
        std::string before, after;
    } cases[] = {
        {"./a", "a"},           {"././a", "a"},         {"./", ""},
        {".//a", "/a"},         {".", "."},             {"a/.", "a/."},
        {"a/./././b", "a/b"},   {"/./a", "/a"},         {".\\a", "a"},
        {"a\\.\\b", "a\\b"},    {"a/.\\b", "a/.\\b"},   {".\\./a", "./a"},
        {"./.\\a", "a"},        {"a/b/../c", "a/c"},    {"a/../b", "b"},
        {"a/b/c/../../d", "a/d"}, {"a/b/../../c", "c"}, {"a/../../b", "../b"},
        {"../a", "../a"},       {"../../a", "../../a"}, {"../a/../b", "../b"},
        {"/a/../b", "/b"},      {"/a/../../b", "/../b"}, {"/../a", "/../a"},
        {"a/b/..", "a/b/.."},   {"a/..", "a/.."},       {"a/b/../", "a/"},
        {"a//../b", "a/b"},     {"//../x", "/x"},       {"a\\./../b", "a/b"},
        {"C:\\a\\..\\b", "C:\\b"}, {"C:/../x", "x"},    {"C:\\a\\..\\..\\x", "x"},
        {"a/.../b", "a/.../b"}, {"a/b../c", "a/b../c"}, {"a/..b/c", "a/..b/c"},
        {"dir1/dir2/../../dir3/./f.bdf", "dir3/f.bdf"}, {"", ""},
    };
    for (const auto& c : cases) {
        // The name is changed in place, so the case keeps its own text for the message.
        std::string p = c.before;
        scanBdfInput::simplifyFileName(p);
        EXPECT_EQ(p, c.after) << c.before;
    }
}

TEST(NastranBdfInput, Tokens) {
    // Leading blanks and tabs are skipped, and the text keeps what follows the token, blanks
    // included, so that repeated calls collect a name split over several quoted parts. A quote
    // also ends an unquoted token, as in "ab'cd'". Two quotes in a row are no escape: "'it''s'"
    // gives "it" and leaves "'s'". An unclosed quote runs to the end.
    const struct {
        std::string before, token, after;
    } cases[] = {
        {"  'my file.bdf'  rest", "my file.bdf", "  rest"},
        {"abc def", "abc", " def"},
        {"\tx\ty", "x", "\ty"},
        {"abc", "abc", ""},
        {"'a b'", "a b", ""},
        {"''", "", ""},
        {"ab'cd'", "ab", "'cd'"},
        {"'it''s'", "it", "'s'"},
        {"'dir/' 'model.bdf'", "dir/", " 'model.bdf'"},
        {"'abc", "abc", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.before, token = "old";
        scanBdfInput::getToken(text, token);
        EXPECT_EQ(token, c.token) << c.before;
        EXPECT_EQ(text, c.after) << c.before;
    }
    // With nothing but blanks there is no token: the call raises an error and must leave both the
    // text and the old token as they were.
    for (const std::string blank : {"", " \t "}) {
        std::string text = blank, token = "old";
        CoutCapture out;
        expectErr([&] { scanBdfInput::getToken(text, token); });
        EXPECT_NE(out.str().find("   error type :  std::out_of_range"), std::string::npos);
        EXPECT_EQ(text, blank);
        EXPECT_EQ(token, "old");
    }
}

// An input made empty, from a name or as a copy reports a failed allocation
// as the library's own error.
TEST(NastranBdfInput, FailedAllocationInConstructorsIsALibraryError) {
    // 200 characters do not fit in the small buffer a string holds inside itself, so storing the
    // name has to allocate. The source of the copy is built beforehand, while allocation still
    // works.
    const std::string name(200, 'a');
    const scanBdfInput named(name);
    CoutCapture cap;
    // Form 0 constructs from a name, form 1 as a copy and form 2 empty.
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        EXPECT_THROW(
            {
                AllocationFailureScope failing(0);
                if (form == 0)
                    scanBdfInput in(name);
                else if (form == 1)
                    scanBdfInput in(named);
                else
                    scanBdfInput in;
            },
            dravik::err);
    }
    // The printed trace names the constructor that failed, so each of the three must appear with
    // its own signature.
    EXPECT_NE(cap.str().find("scanBdf::input::input(const string &str)"), std::string::npos);
    EXPECT_NE(cap.str().find("scanBdf::input::input(const input &in)"), std::string::npos);
    EXPECT_NE(cap.str().find("scanBdf::input::input(void)"), std::string::npos);
}
