/*
 * Feeds small hand-made DES and FAC files, and bare title-line words, to the readers of fac and
 * checks the values, positions and error texts that come back. In both formats a table's head
 * comes ahead of its values: the record or line holding those values starts with the head of the
 * following table. Opening a file therefore reads the first head, the first table's values and the
 * second head, and reads go on from there. Error texts go to standard output, so a CoutCapture
 * must exist before the call that fails. Static switches and the cache capacity outlive a test, so
 * they are put back.
 */
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "support/capture.hpp"
#include "SAMCEF/support/desFacWriter.hpp"
#include "support/dataDir.hpp"

using dravik::samcef::fac;
using testing_support::CoutCapture;
using testing_support::desHead;
using testing_support::desInts;
using testing_support::expectErr;
using testing_support::facBytes;
using testing_support::floatWords;
using testing_support::writeFile;

namespace {

// Ties a scratch directory to file names, so that a test can write its bytes and hand the
// resulting path to open in one expression. dir is also read directly, to name a file that was not
// written.
struct files {
    std::string dir = testing_support::scratchDir();
    std::string put(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        writeFile(path, bytes);
        return path;
    }
};

// Records R0..R5 of a small FAC file; R0 is the end head, so opening reads
// no table.
std::string recsFac(bool big) {
    // A record is its words between two four-byte lengths, so R0 to R5 start at bytes 0, 28, 56,
    // 76, 504 and 540. The tests seek to these offsets: lengthening one record moves those after
    // it.
    facBytes f(big);
    f.rec({0, 0, 0, 0, 99});
    f.rec({1, 2, 3, 4, 5});
    f.rec({31, 32, 33});
    std::vector<int> many;
    for (int i = 1; i <= 105; ++i) many.push_back(i);
    f.rec(many);
    f.rec({10, 11, 12, 13, 14, 15, 16});
    f.rec({20, 21, 22, 23, 24, 25, 26, 27, 28});
    return f.bytes;
}

} // namespace

TEST(desFacHead, writesItsFiveFields) {
    EXPECT_EQ(testing_support::written(fac::head()),
              "HEAD[ type1 = -1, type2 = -1, size1 = -1, size2 = -1, nextBlock = -1 ]\n");
    EXPECT_EQ(testing_support::written(fac::head(104, 312, 3, 12, -1)),
              "HEAD[ type1 = 104, type2 = 312, size1 = 3, size2 = 12, nextBlock = -1 ]\n");
    // The end head is told by 99 in nextBlock with zeros before it. Otherwise the sign of
    // nextBlock matters: -7 says that the series goes on, while 0 marks its last table, as do the
    // 2 and 6 used further down.
    EXPECT_TRUE(fac::head(0, 0, 0, 0, 99).isEnd());
    EXPECT_TRUE(fac::head(0, 0, 0, 0, 0).isLastOfSeries());
    EXPECT_FALSE(fac::head(0, 0, 0, 0, -7).isLastOfSeries());
}

TEST(desFacStream, newStreamIsClosedAndReset) {
    fac::desFacStream s;
    EXPECT_FALSE(s.is_open());
    EXPECT_TRUE(s.getCurHead().isUnset());
    EXPECT_EQ(s.getMaxSize2(), 0);
    EXPECT_EQ(s.getRecordPos(), -1);
    EXPECT_EQ(s.getLinePos(), -1);
    EXPECT_EQ(s.getLineNbr(), -1);
    EXPECT_TRUE(s.getITable().empty());
    std::vector<int> v;
    // Without an open file there is nothing to read or to judge the byte order by, so both calls
    // must throw rather than return a default.
    EXPECT_EQ(expectErr([&] { s.readNextRecord(); }).getMessage(), "");
    EXPECT_EQ(expectErr([&] { s.checkEndiannes(); }).getMessage(), "");
}

// The third and the last case start with the same bytes, 00 01 00 00. Alone they prove nothing
// about framing, so the zero first byte decides for swapping. In the padded file they are the
// little-endian length 256, and the same length is found again behind the 64 words, so the framing
// decides against it. The expected flags are those of a little-endian host.
TEST(desFacStream, byteOrderIsDecidedByTheFramingThenTheFirstByte) {
    files fs;
    facBytes padded(false); // a first record of 64 words: its first byte is 0
    padded.rec(std::vector<int>(64, 0));
    struct {
        std::string bytes;
        bool swap;
    } cases[] = {
        {std::string("\x14\0\0\0", 4), false},
        {std::string("\0\0\0\x14", 4), true},
        {std::string("\0\x01\0\0", 4), true},
        {recsFac(false), false},
        {recsFac(true), true},
        {padded.bytes, false},
    };
    for (const auto& c : cases) {
        fac::desFacStream s;
        // The base class open is called by name because the stream's own open would already read
        // heads. The check must also leave the position at 0, or the first record would be read
        // from its middle.
        s.std::fstream::open(fs.put("b.fac", c.bytes).c_str(), std::ios::in | std::ios::binary);
        EXPECT_EQ(s.checkEndiannes(), c.swap);
        EXPECT_EQ(s.std::fstream::tellg(), std::ios::pos_type(0));
    }
}

TEST(desFacStream, facRecordsInBothByteOrders) {
    for (bool big : {false, true}) {
        files fs;
        fac::desFacStream s;
        s.open(fs.put("recs.fac", recsFac(big)), false, false);
        EXPECT_TRUE(s.getCurHead().isUnset());
        // Opening has consumed R0, so this reads R1. The end head left no table pending, which is
        // why the current head is still unset.
        s.readNextRecord();
        EXPECT_EQ(s.getRecord(), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(s.getRecordPos(), 0);
        s.seekg(std::ios::pos_type(56));
        s.readNextRecordHeadAndSkipTheRest();
        EXPECT_EQ(s.getRecord().size(), 3u);
        // A record of three words holds no head.
        fac::head h;
        CoutCapture out;
        expectErr([&] { s.getHead(h); });
        EXPECT_NE(out.str().find("invalid size of the read Record."), std::string::npos);
        // R3 takes 4 + 420 + 4 bytes from 76 on. Its first five words are kept and the other
        // hundred are passed over, with the position left behind the closing length at 504.
        s.readNextRecordHeadAndSkipTheRest();
        EXPECT_EQ(s.getRecord(), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(static_cast<long>(s.tellg()), 504);
        int array[8] = {0};
        // The return value counts the words stored after the five of the head: 7 - 5 = 2 for R4
        // and 9 - 5 = 4 for R5. The second call writes behind the first, so its room shrinks from
        // 8 to 6.
        EXPECT_EQ(s.readNextRecordBut5(array, 8), 2);
        EXPECT_EQ(s.readNextRecordBut5(array + 2, 6), 4);
        EXPECT_EQ(std::vector<int>(array, array + 6), (std::vector<int>{15, 16, 25, 26, 27, 28}));
    }
}

TEST(desFacStream, facRecordFaultsAreErrors) {
    files fs;
    fac::desFacStream s;
    s.open(fs.put("recs.fac", recsFac(false)), false, false);
    const std::ios::pos_type r3(76);
    // More words than the caller has room for: nothing is written.
    int array[4] = {-1, -1, -1, -1};
    s.seekg(r3);
    // R3 holds 105 words, so 100 remain after the head against room for 4. The size must be
    // compared before the copy, which the untouched -1 shows.
    EXPECT_EQ(expectErr([&] { s.readNextRecordBut5(array, 4); }).getMessage(), "");
    EXPECT_EQ(array[0], -1);
    // Fewer than five words.
    s.seekg(std::ios::pos_type(56));
    std::vector<int> v;
    expectErr([&] { s.readNextRecordBut5(v); });

    facBytes bad(false);
    bad.rec({0, 0, 0, 0, 99});
    // The opening length says 12 bytes and the closing one 8, so the words are complete but the
    // two lengths disagree. This record fills bytes 28 to 48, and the empty one that follows
    // starts at 48.
    bad.rawRec(12, {1, 2, 3}, 8);
    bad.rawRec(0, {}, 0);
    fac::desFacStream t;
    t.open(fs.put("bad.fac", bad.bytes), false, false);
    CoutCapture out;
    EXPECT_EQ(expectErr([&] { t.readNextRecord(); }).getMessage(), "");
    EXPECT_NE(out.str().find("8!=12"), std::string::npos);
    EXPECT_NE(out.str().find("FORTRAN record length last mismatch!"), std::string::npos);
    // A seek on a stream in a failed state does nothing, so the state bits are cleared before
    // moving to the empty record.
    t.std::fstream::clear();
    t.seekg(std::ios::pos_type(48));
    expectErr([&] { t.readNextRecord(); });
}

TEST(desFacStream, recordTraceWithDebugFlag) {
    files fs;
    // The flag is taken when the stream opens its file: the read begins.
    fac::flags = 2;
    fac::desFacStream s;
    s.open(fs.put("recs.fac", recsFac(false)), false, false);
    // The stream took the flag when it opened, so clearing the static here does not stop its
    // trace, and streams opened later start without one.
    fac::flags = 0;
    s.seekg(std::ios::pos_type(0));
    CoutCapture out;
    s.readNextRecord();
    s.setTrace(false);
    s.readNextRecord();
    // The traced position is the one after the read: R0 ends at byte 28. The second read writes
    // nothing because setTrace(false) came before it.
    EXPECT_EQ(out.str(), "position in facStream 28\n");
}

// With true, readNextLine passes over lines that hold a single zero with a few blanks or a tab
// around it. Lines such as 00, 0 0 and -0 are returned, and so are empty and blank lines and a
// zero behind nineteen blanks. A carriage return before the line end is dropped, and a NUL
// character is read as the digit 0.
TEST(desFacStream, desLinesZeroLinesAndLineEnds) {
    files fs;
    std::string text = desHead(0, 104, 0, 0, 0) + "\n0\n  0\n0\t\n00\n0 0\n-0\n" +
                       std::string(19, ' ') + "0\n\n   \n" + std::string(1, '\0') + "\nA" +
                       std::string(1, '\0') + "B\r\nlast";
    fac::desFacStream s;
    s.open(fs.put("z.des", std::string(text.data(), text.size())), true, false);
    const char* expected[] = {"00", "0 0", "-0", "                   0", "", "   "};
    for (const char* e : expected) {
        s.readNextLine(true);
        EXPECT_EQ(s.getLine(), e);
    }
    s.readNextLine(true); // the NUL line reads "0" and is passed over
    EXPECT_EQ(s.getLine(), std::string("A0B"));
    // The last line has no line end and is still returned once. The read after it must throw,
    // since otherwise a loop over lines would not notice the end of the file.
    s.readNextLine(true);
    EXPECT_EQ(s.getLine(), "last");
    EXPECT_EQ(expectErr([&] { s.readNextLine(true); }).getMessage(), "");
}

TEST(desFacStream, desHeadsAndValueKinds) {
    files fs;
    fac::desFacStream s;
    // Head fields are five characters wide whatever the blanks inside them. The line splits into "
    // 101", "101  ", "  -1 ", "   7 " and a single blank, which gives 101, 101, -1, 7 and, for the
    // cut fifth field, 0.
    std::string text = desHead(0, 104, 0, 0, 0) + "\n" + "  101101    -1  " + "  7  \n" +
                       std::string(19, '1') + "\n";
    s.open(fs.put("h.des", text), true, false);
    fac::head h;
    s.getHead(h);
    EXPECT_EQ(h.type1, 101);
    EXPECT_EQ(h.type2, 101);
    EXPECT_EQ(h.size1, -1);
    EXPECT_EQ(h.size2, 7);
    EXPECT_EQ(h.nextBlock, 0);
    CoutCapture out;
    s.readNextLine(false);
    // Nineteen characters cannot hold the first four fields of five, so the line is refused. The
    // fifth field may be missing or short, as the line before showed.
    EXPECT_EQ(expectErr([&] { s.getHead(h); }).getMessage(), "");
    EXPECT_NE(out.str().find("size of line must be at least 20"), std::string::npos);

    // The hundreds of a type give its kind: 0 is no block, 1 and 2 are integers, 3 is reals, 6 and
    // 7 are text. Both 99 and -99 fall into the group 0, while -100 is refused below.
    const int types[] = {0, 99, -99, 104, 210, 312, 608, 799};
    const int kinds[] = {0, 0, 0, 1, 1, 2, 3, 3};
    for (int i = 0; i < 8; ++i) {
        s.setCurHead(fac::head(types[i], 0, 0, 0, 0));
        int k1 = -5, k2 = -5;
        s.getNextValueTypes(k1, k2);
        EXPECT_EQ(k1, kinds[i]) << types[i];
    }
    // These are the borders of the refused ranges: 400 and 599 lie between reals and text, -100
    // and 800 outside the ends. The report shows the whole head in fields six wide.
    for (int bad : {400, 599, -100, 800}) {
        s.setCurHead(fac::head(0, bad, 1, 2, 3));
        out.clear();
        int k1, k2;
        expectErr([&] { s.getNextValueTypes(k1, k2); });
        EXPECT_EQ(out.lines()[0], "Head = " + std::string("     0") + (bad == 400   ? "   400"
                                                                        : bad == 599 ? "   599"
                                                                        : bad == -100 ? "  -100"
                                                                                      : "   800") +
                                      "     1     2     3");
    }
}

// The head hx announces three and then two integers, five characters wide. The surplus 9 belongs
// to neither block and is dropped, whether it ends the line or stands on one of its own. A zero
// line between the blocks and carriage returns must not change the result either.
TEST(desFacStream, desValueBlocks) {
    const std::string h0 = desHead(0, 105, 0, 1, 0);
    const std::string hx = desHead(105, 105, 3, 2, -1);
    const std::string end = desHead(0, 0, 0, 0, 99);
    struct {
        std::string text;
    } cases[] = {
        {h0 + "\n" + hx + "    5    0\n" + end + "    7   -8   12    9\n   31   32    0\n"},
        {h0 + "\n" + hx + "    5    0\n" + end + "    7   -8   12\n    9\n   31   32    0\n"},
        {h0 + "\n" + hx + "    5    0\n" + end + "    7   -8   12    9\n0\n   31   32    0\n"},
        {h0 + "\r\n" + hx + "    5    0\r\n" + end + "    7   -8   12    9\r\n0\r\n   31   32    0\r\n"},
    };
    for (const auto& c : cases) {
        files fs;
        fac::desFacStream s;
        s.open(fs.put("ex.des", c.text), true, false);
        EXPECT_EQ(s.getFirstValues(), (std::vector<int>{5}));
        std::vector<int> a, b;
        // The result is false because hx has -1 in nextBlock, so more tables of the series are
        // expected.
        EXPECT_FALSE(s.readNextValues(a, b, false));
        EXPECT_EQ(a, (std::vector<int>{7, -8, 12}));
        EXPECT_EQ(b, (std::vector<int>{31, 32}));
        EXPECT_TRUE(s.eof());
    }
}

TEST(desFacStream, desTextAndRealBlocks) {
    const std::string h0 = desHead(0, 105, 0, 1, 0) + "\n";
    const std::string end = desHead(0, 0, 0, 0, 99);
    files fs;
    {
        fac::desFacStream s;
        // Type 600 has no width in its last two digits, and its size 12 gives one text of twelve
        // characters. Type 608 below, with size 2, gives two texts of eight characters each,
        // blanks kept.
        s.open(fs.put("t.des", h0 + desHead(0, 600, 0, 12, 0) + "    5    0\n" + end +
                                   "Hello world!xyz\n"),
               true, false);
        std::vector<int> a;
        std::vector<std::string> t;
        EXPECT_TRUE(s.readNextValues(a, t, false));
        EXPECT_EQ(t, (std::vector<std::string>{"Hello world!"}));
        // The head takes 25 characters and the text 12, which would leave the position at 37. It
        // stands at 40, the end of the line, so the trailing xyz cannot be taken for the next
        // block.
        EXPECT_EQ(s.getLinePos(), 40);
    }
    {
        fac::desFacStream s;
        s.open(fs.put("t8.des", h0 + desHead(0, 608, 0, 2, 0) + "    5    0\n" + end +
                                    "  AB    CD      12345678\n"),
               true, false);
        std::vector<int> a;
        std::vector<std::string> t;
        s.readNextValues(a, t, false);
        EXPECT_EQ(t, (std::vector<std::string>{"  AB    ", "CD      "}));
    }
    {
        fac::desFacStream s;
        // The three fields are fifteen characters wide. The blank one in the middle reads as 0 and
        // still holds its place, and the Fortran exponent D is accepted like E, so 0.15D+02 gives
        // 15.
        s.open(fs.put("r.des", h0 + desHead(0, 300, 0, 3, 0) + "    5    0\n" + end +
                                   "  1.2345678E+01               " + "       0.15D+02" +
                                   std::string(15, ' ') + "\n"),
               true, false);
        std::vector<int> a;
        std::vector<float> r;
        s.readNextValues(a, r, false);
        EXPECT_EQ(r, (std::vector<float>{12.345678f, 0.0f, 15.0f}));
    }
    {
        // A second block of twelve 4-wide integers (type 104) is followed by
        // a line that belongs to it and is dropped.
        fac::desFacStream s;
        std::vector<int> twelve;
        for (int i = 1; i <= 12; ++i) twelve.push_back(i);
        s.open(fs.put("x.des", h0 + desHead(0, 104, 0, 12, 0) + "    5    0\n" + end +
                                   desInts(twelve, 4) + "\nEXTRA LINE\n"),
               true, false);
        std::vector<int> a, b;
        s.readNextValues(a, b, false);
        EXPECT_EQ(b, twelve);
        EXPECT_EQ(s.getLine(), "EXTRA LINE");
    }
    {
        // Integer fields of no width take no characters: each reads 0.
        fac::desFacStream s;
        s.open(fs.put("w0.des", h0 + desHead(0, 100, 0, 3, 0) + "    5    0\n" + end + "\n"), true,
               false);
        std::vector<int> a, b;
        s.readNextValues(a, b, false);
        EXPECT_EQ(b, (std::vector<int>{0, 0, 0}));
    }
    {
        // More of them than the file has bytes: no table of this file.
        fac::desFacStream s;
        s.open(fs.put("w0big.des", h0 + desHead(0, 100, 0, 1000000000, 0) + "    5    0\n" + end +
                                       "\n"),
               true, false);
        std::vector<int> a, b;
        CoutCapture out;
        // A field without width uses up no characters, so running out of text would not stop a
        // count of 1000000000. The count is checked against the file first, and the vector stays
        // empty.
        expectErr([&] { s.readNextValues(a, b, false); });
        EXPECT_NE(out.str().find("unexpected header"), std::string::npos);
        EXPECT_TRUE(b.empty());
    }
}

// The faults lie at different depths: no line at all, a line too short for a head, a type that is
// refused, and a table of fifty values with one present. The open stands inside expectErr because
// some of them show up there already.
TEST(desFacStream, desErrorsOnShortFiles) {
    files fs;
    struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "problem in reading stream"},
        {std::string(19, '1') + "\n", "size of line must be at least 20"},
        {"  450  110    0    1    0\n", "unexpected header"},
        {desHead(0, 110, 0, 1, 0) + "\n" + desHead(0, 110, 0, 50, 0) + "         1         0\n" +
             desHead(0, 0, 0, 0, 99) + "         1\n",
         "problem in reading stream"},
    };
    for (const auto& c : cases) {
        fac::desFacStream s;
        CoutCapture out;
        expectErr([&] {
            s.open(fs.put("e.des", c.text), true, false);
            std::vector<int> a, b;
            while (!s.eof()) s.readNextValues(a, b, false);
        });
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.message << "\n" << out.str();
    }
}

TEST(desFacStream, openingMessagesAndFailures) {
    files fs;
    const std::string path = fs.put("recs.fac", recsFac(false));
    fac::desFacStream s;
    {
        CoutCapture out;
        s.open(path, false, true);
        EXPECT_EQ(out.str(), "   Opening unformatted file \"" + path + "\" for reading.\n");
    }
    CoutCapture out;
    // Opening a second path closes the first file and says so, even though this call passes false
    // for messages. After the failure the stream is closed but keeps the name of the last file
    // that did open, and closing it again writes nothing.
    const dravik::err e = expectErr([&] { s.open(fs.dir + "/missing", false, false); });
    EXPECT_NE(out.str().find("   Closing file \"" + path + "\"."), std::string::npos);
    EXPECT_NE(out.str().find("impossible to open file \"" + fs.dir + "/missing\""),
              std::string::npos);
    EXPECT_FALSE(s.is_open());
    EXPECT_EQ(s.getFileName(), path);
    out.clear();
    s.close(true);
    EXPECT_EQ(out.str(), "");
}

// The record after a head carries that head's values behind the next head: 77 belongs to the first
// table, 1 to 4 and then 5 to 7 to the second, the two floats to the third. In either byte order
// the values must come out the same.
TEST(desFacStream, facValueBlocksInBothByteOrders) {
    for (bool big : {false, true}) {
        files fs;
        facBytes f(big);
        f.rec({0, 104, 0, 1, 0});
        f.rec({101, 101, 4, 3, -1, 77});
        f.rec({0, 312, 0, 2, 6, 1, 2, 3, 4});
        f.rec({5, 6, 7});
        f.rec({0, 600, 0, 5, 0}, floatWords({1.0f, -2.0f}));
        f.rec({0, 0, 0, 0, 99, 0, 0, 0, 0, 0});
        fac::desFacStream s;
        s.open(fs.put("vb.fac", f.bytes), false, false);
        EXPECT_EQ(s.getFirstValues(), (std::vector<int>{77}));
        EXPECT_EQ(s.getSwapBytes(), big);
        // The vector starts with five entries and ends with four, so a read replaces what the
        // caller left in it.
        std::vector<int> a{9, 9, 9, 9, 9}, b;
        EXPECT_FALSE(s.readNextValues(a, b, true));
        EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(b, (std::vector<int>{5, 6, 7}));
        std::vector<float> r;
        EXPECT_TRUE(s.readNextValues(a, r, false));
        EXPECT_EQ(r, (std::vector<float>{1.0f, -2.0f}));
        // The largest size2 counts heads already read ahead: the 5 comes from the text table whose
        // values have not been read yet. Asking for that table as text from a FAC file is an
        // error.
        EXPECT_EQ(s.getMaxSize2(), 5);
        std::vector<std::string> t;
        EXPECT_EQ(expectErr([&] { s.readNextValues(a, t, false); }).getMessage(), "");
    }
}

// The head of the second table asks for 4 and 3 values, so its first record must have exactly 5 +
// 4 words and its second exactly 3. Longer records are refused like shorter ones, and the current
// head stays that of the failed table.
TEST(desFacStream, facRecordSizesAreChecked) {
    struct {
        std::vector<int> first;
        std::vector<int> second;
    } cases[] = {
        {{0, 0, 0, 0, 99, 1, 2, 3}, {5, 6, 7}},       // one word short
        {{0, 0, 0, 0, 99, 1, 2, 3, 4, 5}, {5, 6, 7}}, // one word more
        {{0, 0, 0, 0, 99, 1, 2, 3, 4}, {5}},          // second block short
    };
    for (const auto& c : cases) {
        files fs;
        facBytes f(false);
        f.rec({0, 104, 0, 1, 0});
        f.rec({101, 101, 4, 3, -1, 77});
        f.rec(c.first);
        f.rec(c.second);
        fac::desFacStream s;
        s.open(fs.put("v.fac", f.bytes), false, false);
        CoutCapture out;
        std::vector<int> a, b;
        expectErr([&] { s.readNextValues(a, b, false); });
        EXPECT_NE(out.str().find("invalid size of the read Record."), std::string::npos);
        EXPECT_EQ(s.getCurHead().size1, 4);
    }
    // A first record of three words holds no head.
    files fs;
    facBytes f(false);
    f.rec({0, 104, 0});
    fac::desFacStream s;
    CoutCapture out;
    expectErr([&] { s.open(fs.put("short.fac", f.bytes), false, false); });
    EXPECT_NE(out.str().find("invalid size of the read Record."), std::string::npos);
}

namespace {
// A FAC file whose second table is a two-block table: positions 2, 5, 7
// and the values 11, 12.
std::string windowFac(bool twice) {
    // The first block holds one position more than there are values. Positions count from 1, so 11
    // goes to index 1 and 12 to index 4, while the closing 7 is one past the end and gives the
    // table 6 entries.
    facBytes f(false);
    f.rec({0, 104, 0, 6, 0});
    f.rec({104, 104, 3, 2, 0, 1, 2, 3, 4, 5, 6});
    if (twice) {
        f.rec({104, 104, 3, 2, 0, 2, 5, 7});
        f.rec({11, 12});
    }
    f.rec({0, 0, 0, 0, 99, 2, 5, 7});
    f.rec({11, 12});
    return f.bytes;
}
} // namespace

TEST(desFacStream, tablesOfOneAndTwoBlocks) {
    files fs;
    fac::desFacStream s;
    const auto& b = s.getBTable();
    const auto& i = s.getITable();
    s.open(fs.put("win.fac", windowFac(false)), false, false);
    EXPECT_EQ(s.getMaxSize2(), 6);
    s.readNextTables(true, 100);
    EXPECT_EQ(b, (std::vector<bool>{false, true, false, false, true, false}));
    EXPECT_EQ(i, (std::vector<int>{0, 11, 0, 0, 12, 0}));
    EXPECT_EQ(s.getFTable().size(), 6u);

    s.open(fs.put("win2.fac", windowFac(true)), false, false);
    // The first table is cut to 4 entries by the limit. With false the second is appended behind
    // it, so its position 2 lands at index 4 + 1 = 5, and the limit 7 cuts the joined table before
    // position 5, which would be index 8.
    s.readNextTables(true, 4);
    s.readNextTables(false, 7);
    EXPECT_EQ(b.size(), 7u);
    EXPECT_EQ(i[5], 11);
    EXPECT_EQ(i[6], 0);

    std::ostringstream os;
    s.writeTables(os);
    EXPECT_EQ(os.str().substr(0, 17), "iTable.size() = 7");
}

TEST(desFacStream, writeTablesListsFiveValuesALine) {
    files fs;
    facBytes f(false);
    f.rec({0, 104, 0, 6, 0});
    f.rec({0, 0, 0, 0, 99, 10, 20, 30, 40, 50, 60});
    fac::desFacStream s;
    s.open(fs.put("w.fac", f.bytes), false, false);
    // Opening has already read this record as the first table's values. Setting the head again and
    // going back to byte 28 lets the same six values be read once more, this time into the tables.
    s.setCurHead(fac::head(0, 104, 0, 6, 0));
    s.seekg(std::ios::pos_type(28));
    s.readNextTables(true, -1);
    std::ostringstream os;
    s.writeTables(os);
    // Each printed line starts with the position of its first value, counted from 1, so the second
    // line starts with 6.
    EXPECT_EQ(os.str(), "iTable.size() = 6\n       1 - " + desInts({10, 20, 30, 40, 50}, 10, false) +
                            "\n       6 - " + desInts({60}, 10, false) + "\n");
}

// The index maps the first entry of a table to its number in the series. The one-block table has 3
// entries, so the second starts at 3; that one is entered with 1972, so the third starts at 3 +
// 1972 = 1975. The positions are those of the records holding the values, 28 + 32 = 60 and 60 + 40
// = 100, not of the records holding the heads.
TEST(desFacStream, tableIndexOfASeries) {
    files fs;
    facBytes f(false);
    f.rec({0, 104, 0, 1, 0});
    f.rec({104, 0, 3, 0, -1, 1});
    f.rec({104, 312, 11, 10, -1, 1, 2, 3});
    f.rec({0, 104, 0, 4, 2}, std::vector<int>(11, 1));
    f.rec(std::vector<int>(10, 2));
    f.rec({0, 0, 0, 0, 99, 1, 2, 3, 4});
    fac::desFacStream s;
    s.open(fs.put("i.fac", f.bytes), false, false);
    std::vector<std::ios::pos_type> positions;
    std::map<int, int> indexes, sizes;
    std::map<int, fac::head> heads;
    s.skipNextTables(positions, indexes, sizes, heads);
    EXPECT_EQ(indexes, (std::map<int, int>{{0, 0}, {3, 1}, {1975, 2}}));
    EXPECT_EQ(sizes, (std::map<int, int>{{0, 3}, {3, 1972}, {1975, 4}}));
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(static_cast<long>(positions[0]), 60);
    EXPECT_EQ(static_cast<long>(positions[1]), 100);
    EXPECT_EQ(heads.at(3).type2, 312);
    EXPECT_TRUE(s.eof());
}

// In a two-block table the first block must be integers and have one entry more than the second,
// so 10 and 10 fail where 11 and 10 would pass. The variant of skipNextTables without an index
// must refuse the same files.
TEST(desFacStream, tableIndexRefusesBadSeries) {
    struct {
        std::vector<int> secondHead;
        const char* message;
    } cases[] = {
        {{104, 312, 10, 10, -1}, "size1!=size2+1"},
        {{312, 104, 11, 10, -1}, "type1!=1"},
        {{0, 104, 0, 0, -1}, "unexpected header"}, // no values, not last: no end
        {{0, 104, 0, -5, -1}, "unexpected header"},
    };
    for (const auto& c : cases) {
        files fs;
        facBytes f(false);
        f.rec({0, 104, 0, 1, 0});
        std::vector<int> r(c.secondHead);
        r.push_back(1);
        f.rec(r);
        f.rec({0, 0, 0, 0, 99, 1});
        fac::desFacStream s;
        s.open(fs.put("i.fac", f.bytes), false, false);
        std::vector<std::ios::pos_type> positions;
        std::map<int, int> indexes, sizes;
        std::map<int, fac::head> heads;
        CoutCapture out;
        expectErr([&] { s.skipNextTables(positions, indexes, sizes, heads); });
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.message;
        CoutCapture out2;
        fac::desFacStream t;
        t.open(fs.dir + "/i.fac", false, false);
        expectErr([&] { t.skipNextTables(); });
        (void)out2;
    }
}

// A file cut inside the values of the series' second table: the index keeps
// the first table whole, and of the second its record index, its head and
// its position; its size too when it is a one-block table, whose size its
// head gives.
TEST(desFacStream, tableIndexOfACutSeriesKeepsWhatWasEntered) {
    struct {
        std::vector<int> secondHead;
        std::map<int, int> sizes;
    } cases[] = {
        {{104, 0, 4, 0, 0}, {{0, 3}, {3, 4}}},
        {{104, 312, 4, 3, 0}, {{0, 3}}},
    };
    for (const auto& c : cases) {
        files fs;
        facBytes f(false);
        f.rec({0, 104, 0, 1, 0});
        f.rec({104, 0, 3, 0, -1, 1});
        f.rec(c.secondHead, {1, 2, 3});
        std::string bytes = f.bytes;
        // These twelve bytes are a length of 20 and two words, so the record announces twenty
        // bytes and the file ends after eight.
        bytes.append(bytes.substr(0, 12)); // the start of the second table's record
        fac::desFacStream s;
        s.open(fs.put("cut.fac", bytes), false, false);
        std::vector<std::ios::pos_type> positions;
        std::map<int, int> indexes, sizes;
        std::map<int, fac::head> heads;
        CoutCapture out;
        expectErr([&] { s.skipNextTables(positions, indexes, sizes, heads); });
        EXPECT_EQ(indexes, (std::map<int, int>{{0, 0}, {3, 1}})) << c.secondHead[1];
        EXPECT_EQ(positions.size(), 2u) << c.secondHead[1];
        ASSERT_EQ(heads.size(), 2u) << c.secondHead[1];
        EXPECT_EQ(heads.at(3).type2, c.secondHead[1]);
        EXPECT_EQ(sizes, c.sizes) << c.secondHead[1];
    }
}

namespace {
// Adds nothing to fac. The storage tests open its stream and call readStorageRecord with a
// position and a head of their own, so no index has to be built first.
class facProbe : public fac {};

std::string storageFac() {
    facBytes f(false);
    f.rec({0, 104, 0, 12, 0});
    f.rec({104, 312, 4, 3, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); // at 28
    f.rec({0, 0, 0, 0, 99, 2, 5, 9, 4});                               // at 104
    f.rec({10, 20, 30});
    return f.bytes;
}
} // namespace

TEST(desFacStorage, oneAndTwoBlockTablesThroughTheCache) {
    files fs;
    facProbe a;
    a.getFacStream().open(fs.put("s.fac", storageFac()), false, false);
    std::vector<int> buffer;
    // The head passed in is that of the table itself. The record at 28 starts with the head of the
    // next table, whose five words must be left out of the buffer.
    a.readStorageRecord(std::ios::pos_type(28), fac::head(0, 104, 0, 12, -1), 12, buffer);
    EXPECT_EQ(buffer, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    {
        CoutCapture out;
        expectErr([&] {
            // The caller states the size it expects. The record yields 12 entries against 13, and
            // the report names both numbers.
            a.readStorageRecord(std::ios::pos_type(28), fac::head(0, 104, 0, 12, -1), 13, buffer);
        });
        EXPECT_NE(out.str().find("buffer.size() = 12\nbufSize = 13\n"), std::string::npos);
    }
    // The values 10, 20 and 30 go to positions 2, 5 and 9, which are indexes 1, 4 and 8. The
    // fourth position has no value of its own, so index 3 stays 0 like the other entries not
    // named.
    a.readStorageRecord(std::ios::pos_type(104), fac::head(104, 312, 4, 3, 0), 1972, buffer);
    ASSERT_EQ(buffer.size(), 1972u);
    EXPECT_EQ(buffer[1], 10);
    EXPECT_EQ(buffer[4], 20);
    EXPECT_EQ(buffer[8], 30);
    EXPECT_EQ(buffer[3], 0);

    // Cached: a second read does not move the stream.
    dravik::common::attachStorage::setStorageMaxCapacity(100000);
    // The capacity was raised just before, so this read fills the cache and the next one is served
    // from it. An unmoved stream position is the proof that the file was not touched again.
    a.readStorageRecord(std::ios::pos_type(104), fac::head(104, 312, 4, 3, 0), 1972, buffer);
    const auto where = a.getFacStream().tellg();
    a.readStorageRecord(std::ios::pos_type(104), fac::head(104, 312, 4, 3, 0), 1972, buffer);
    EXPECT_EQ(a.getFacStream().tellg(), where);
    EXPECT_EQ(buffer[8], 30);
    dravik::common::attachStorage::clear();
    dravik::common::attachStorage::setStorageMaxCapacity(0);
}

// Position 5000 lies beyond the 1972 entries, and 0 lies before the first since positions count
// from 1. The other two cases have fewer positions or fewer values than the 4 and 3 of the head.
TEST(desFacStorage, twoBlockTablesPointingOutsideAreRefused) {
    struct {
        std::vector<int> positions;
        std::vector<int> values;
    } cases[] = {
        {{2, 5000, 9, 0}, {10, 20, 30}},
        {{2, 0, 9, 0}, {10, 20, 30}},
        {{2, 5}, {10, 20, 30}},
        {{2, 5, 9, 4}, {10, 20}},
    };
    for (const auto& c : cases) {
        files fs;
        facBytes f(false);
        f.rec({0, 0, 0, 0, 99});
        std::vector<int> r{0, 0, 0, 0, 99};
        r.insert(r.end(), c.positions.begin(), c.positions.end());
        f.rec(r);
        f.rec(c.values);
        facProbe a;
        a.getFacStream().open(fs.put("s.fac", f.bytes), false, false);
        std::vector<int> buffer;
        CoutCapture out;
        expectErr([&] {
            a.readStorageRecord(std::ios::pos_type(28), fac::head(104, 312, 4, 3, 0), 1972, buffer);
        });
        // The error report alone: no size lines of the blocks before it.
        EXPECT_EQ(out.str().rfind("Error in function fac::readStorageRecord(...)", 0), 0u) << out.str();
    }
}

// Byte 100000 lies far behind the end of the file, so the first read fails. The next read at a
// valid position must succeed on the same stream, which means that no error state may be left
// over.
TEST(desFacStorage, aFailedReadDoesNotSpoilLaterOnes) {
    files fs;
    std::string bytes = storageFac();
    facProbe a;
    a.getFacStream().open(fs.put("s.fac", bytes), false, false);
    std::vector<int> buffer;
    CoutCapture out;
    expectErr([&] {
        a.readStorageRecord(std::ios::pos_type(100000), fac::head(0, 104, 0, 12, -1), 7, buffer);
    });
    a.readStorageRecord(std::ios::pos_type(28), fac::head(0, 104, 0, 12, -1), 12, buffer);
    EXPECT_EQ(buffer.size(), 12u);
}

namespace {
// A scan whose results, made without a database, are the test's.
struct scanned : fac::titleScan {
    scanned() = default;
    // The destructor deletes both results. A copy would hold the same two pointers and delete them
    // a second time.
    scanned(const scanned&) = delete;
    ~scanned() {
        delete resA;
        delete resB;
    }
};

// Replaces the titleScan part of s as a whole, without deleting results already there, so each
// scan needs a fresh object. If scanTitleLine throws, the assignment does not take place and s
// keeps its initial state.
void scan(scanned& s, const std::vector<int>& words, const std::vector<int>& lcIds = {},
          const std::vector<std::string>& lcNames = {}, bool create = true,
          const std::map<int, float>& steps = {}) {
    const fac::readContext context;
    static_cast<fac::titleScan&>(s) = fac::desFacStream::scanTitleLine(
        words, fac::titleSelection{lcIds, lcNames, steps}, context, nullptr, create);
}
} // namespace

// For the stress tensor the ten-thousands digit of the code picks the sublayer: none gives 102, 1
// gives 101, 2 gives 103 and 3 gives 0. The layer stays -999 where the code itself does not set
// one.
TEST(desFacTitleLine, namesAndLayersByResultCode) {
    struct {
        int code;
        const char* nameA;
        const char* nameB;
        int layer;
        int subLayer;
        int orderA;
    } cases[] = {
        {221, "Reaction Forces, Forces", "Reaction Forces, Moments", -999, 0, 1},
        {1411, "Stress Tensor", "", -999, 102, 2},
        {11411, "Stress Tensor", "", -999, 101, 2},
        {21411, "Stress Tensor", "", -999, 103, 2},
        {31411, "Stress Tensor", "", -999, 0, 2},
        {3445, "Strain Tensor", "", -101, 0, 2},
        {1440, "Beam Axial Stress for Total Loads", "", -300, 0, 0},
        {1439, "Beam Forces", "Beam Moments", -999, 0, 2},
        {1628, "Composite Failure Index, Maximum Strain",
         "Composite Failure Index, Maximum Strain, CompMax", -999, 0, 2},
        {7628, "Composite Critical Ply Failure Index, Maximum Strain, CompMax", "", -999, 0, 0},
        {17621, "Composite Critical Ply Failure Index, Tsai-Hill Version 1", "", -999, 101, 0},
        {8632, "Composite Critical Ply, Rice and Tracey", "", -999, 0, 0},
    };
    for (const auto& c : cases) {
        scanned s;
        // The second word is the result code. The seventh counts the pairs that follow, here the
        // single pair 4 and 3, a static load case with number 3.
        scan(s, {1, c.code, 1, 0, 9, 0, 1, 4, 3});
        EXPECT_TRUE(s.read) << c.code;
        EXPECT_EQ(s.keyA.getResId(), c.nameA);
        EXPECT_EQ(s.keyB.getResId(), c.nameB);
        EXPECT_EQ(s.layerId, c.layer) << c.code;
        EXPECT_EQ(int(s.subLayerId), c.subLayer) << c.code;
        ASSERT_NE(s.resA, nullptr);
        EXPECT_EQ(s.resA->getTensorOrder(), c.orderA);
        EXPECT_EQ(s.resA->getIntId(0), 3);
        if (*c.nameB) {
            EXPECT_EQ(s.keyB.getCaseId(), "Load Case 3");
        }
    }
    // Neighbours and the negative of a valid code are not taken as results. Code 1331 is known as
    // a result but skipped, so isResult alone does not mean that there is something to read.
    for (int code : {999, 1412, -1411, 2411, 1331}) {
        scanned s;
        scan(s, {1, code, 1, 0, 9, 0, 1, 4, 3});
        EXPECT_FALSE(s.read);
        EXPECT_EQ(s.isResult, code == 1331) << code;
        EXPECT_EQ(s.skipped, code == 1331);
        EXPECT_EQ(s.resA, nullptr);
    }
    // Code 153 is filed under no load case, even though the line names load case 3.
    scanned coords;
    scan(coords, {1, 153, 1, 0, 9, 0, 1, 4, 3});
    EXPECT_EQ(coords.keyA.getCaseId(), "NoLoadCase");
    EXPECT_EQ(coords.keyA.getSubCaseId(), "NoSubCase");
}

TEST(desFacTitleLine, loadCasesAndSteps) {
    scanned s;
    scan(s, {1, 163, 1, 0, 9, 0, 1, 4, 7});
    EXPECT_EQ(s.keyA.getCaseId(), "Load Case 7");
    EXPECT_EQ(s.keyA.getSubCaseId(), "Statics");
    EXPECT_EQ(s.resA->getIntId(1), 7);
    EXPECT_EQ(s.resA->getRealId(0), -1000.0f);

    // Ids and names are matched by place: id 5 is the second id and takes the second name. Id 4 is
    // not among the selected ones, so the line is not read and lcId stays -1000.
    scanned sel;
    scan(sel, {1, 163, 1, 0, 9, 0, 1, 4, 5}, {3, 5}, {"first", "second"});
    EXPECT_EQ(sel.keyA.getCaseId(), "second");
    scanned unsel;
    scan(unsel, {1, 163, 1, 0, 9, 0, 1, 4, 4}, {3, 5}, {"first", "second"});
    EXPECT_EQ(unsel.lcId, -1000);
    EXPECT_FALSE(unsel.read);

    // The pair 6 and 2 names mode 2. All modes share one load case, so the number goes to scId
    // while lcId is -1, and the frequency is looked up in the step map under 2.
    scanned modal;
    scan(modal, {1, 163, 1, 0, 9, 0, 1, 6, 2}, {}, {}, true, {{2, 15.5f}});
    EXPECT_EQ(modal.keyA.getCaseId(), "Dynam Load Case");
    EXPECT_EQ(modal.keyA.getSubCaseId(), "Mode 2 (f = 15.5000)");
    EXPECT_EQ(modal.scId, 2);
    EXPECT_EQ(modal.lcId, -1);
    EXPECT_EQ(modal.resA->getRealId(0), 15.5f);

    scanned step;
    // No step map is given here, so the step value in the subcase name falls back to 0.
    scan(step, {1, 163, 1, 0, 9, 0, 1, 8, 4});
    EXPECT_EQ(step.lcId, 4);
    EXPECT_EQ(step.keyA.getCaseId(), "Non-Linear Load Case");
    EXPECT_EQ(step.keyA.getSubCaseId(), "Step 4 (s = 0.0000)");

    scanned ended;
    // The pair 5 and 1 stops the line from being read. The group with 4 and 2 behind it no longer
    // sets a load case.
    scan(ended, {1, 163, 1, 0, 9, 0, 1, 5, 1, 1, 4, 2});
    EXPECT_FALSE(ended.read);
    EXPECT_EQ(ended.lcId, -1000);

    scanned index;
    scan(index, {2, 17, 0, 0, 9, 0, 1, 300, 1});
    EXPECT_EQ(index.resCode, 17);
    EXPECT_FALSE(index.read);
}

// The first line announces a pair but ends before it. The others fail on the selection: two names
// for one id, or two names for modes, stability results or steps, which go into a single load
// case. No result object may be left behind by a refused line.
TEST(desFacTitleLine, refusedLinesAndSwitches) {
    struct {
        std::vector<int> words;
        std::vector<int> ids;
        std::vector<std::string> names;
        const char* message;
    } cases[] = {
        {{1, 163, 1, 0, 9, 0, 1}, {}, {}, "invalid title line"},
        {{1, 163, 1, 0, 9, 0, 1, 4, 1}, {1}, {"a", "b"}, "sizes of lcIds and lcNames must match if > 0"},
        {{1, 163, 1, 0, 9, 0, 1, 6, 1}, {1, 2}, {"a", "b"}, "maximum one load case name for modal"},
        {{1, 163, 1, 0, 9, 0, 1, 7, 1}, {1, 2}, {"a", "b"}, "maximum one load case name for stabi"},
        {{1, 163, 1, 0, 9, 0, 1, 8, 1}, {1, 2}, {"a", "b"}, "maximum one load case name for mecano"},
    };
    for (const auto& c : cases) {
        scanned s;
        CoutCapture out;
        expectErr([&] { scan(s, c.words, c.ids, c.names); });
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.message;
        EXPECT_EQ(s.resA, nullptr);
    }
    // Seven words are enough when the last one announces no pairs.
    scanned seven;
    scan(seven, {1, 163, 1, 0, 9, 0, 0});
    EXPECT_TRUE(seven.read);

    // These switches are static and shared by the tests of the process. The checks between
    // switching off and on again are not fatal ones, so a failed check still reaches the line that
    // restores the value.
    dravik::result::bLayeredResultsReadingEnabled = false;
    scanned ply;
    scan(ply, {1, 1411, 1, 0, 9, 0, 1, 4, 1, 1, 46, 5});
    EXPECT_TRUE(ply.skipped);
    EXPECT_FALSE(ply.read);
    dravik::result::bLayeredResultsReadingEnabled = true;
    dravik::result::key::subLayerType::bBottomEnabled = false;
    scanned bottom;
    scan(bottom, {1, 11411, 1, 0, 9, 0, 1, 4, 1, 1, 46, 5});
    EXPECT_TRUE(bottom.skipped);
    // The bottom sublayer is still switched off, but without the trailing group 1, 46, 5 the line
    // names no ply, and the switch does not apply to it.
    scanned noLayer;
    scan(noLayer, {1, 11411, 1, 0, 9, 0, 1, 4, 1});
    EXPECT_FALSE(noLayer.skipped);
    dravik::result::key::subLayerType::bBottomEnabled = true;
    scanned z0;
    // For code 1431 the layer comes from the code, -100, and not from the 5 in the trailing group.
    scan(z0, {1, 1431, 1, 0, 9, 0, 1, 4, 1, 1, 46, 5});
    EXPECT_EQ(z0.layerId, -100);
    EXPECT_EQ(int(z0.subLayerId), 102);
}

// A file whose last line, without a line end, is a zero line: reading past
// it must fail, not pass over that line again and again.
TEST(desFacStream, lastZeroLineWithoutLineEndEndsTheFile) {
    files fs;
    fac::desFacStream s;
    s.open(fs.put("z.des", desHead(0, 104, 0, 0, 0) + "\n0"), true, false);
    CoutCapture out;
    expectErr([&] { s.readNextLine(true); });
    EXPECT_NE(out.str().find("problem in reading stream"), std::string::npos);

    // The input found by fuzzing that first showed it.
    const std::string found =
        testing_support::readFile(std::string(PELOMARIX_TEST_DATA_DIR) + "/zeroLineAtEnd.fuzz");
    // The first byte of the stored input is left out of the file. The input must not be empty,
    // because substr(1) throws on an empty string.
    fac::desFacStream t;
    t.open(fs.put("found.des", found.substr(1)), true, false);
    std::vector<int> a, b;
    expectErr([&] {
        // The bound on the number of tables keeps the loop finite if reads went on succeeding
        // without reaching the end; expectErr would then see no error and the test would fail.
        for (int table = 0; table < 4096 && !t.eof(); ++table) t.readNextValues(a, b, false);
    });
}
