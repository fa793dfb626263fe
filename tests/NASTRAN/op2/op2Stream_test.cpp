#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/util/util.hpp"
#include "NASTRAN/support/op2Records.hpp"
#include "NASTRAN/support/op2Writer.hpp"
#include "NASTRAN/op2/op2Support.hpp"
#include "support/capture.hpp"

namespace op2 = dravik::nastran::op2;
using namespace testing_support;

namespace {

struct readRecord {
    std::vector<int> words;
    int closing;
};

struct readBlock {
    std::string name;
    std::array<int, 7> trailer;
    std::vector<readRecord> records;
};

// Every block of the file, read the way the driver reads them.
std::vector<readBlock> readAll(const std::string& path, int postParam = op2::getPostParam()) {
    op2::readContext is(postParam);
    op2::iopen(path, is);
    std::vector<readBlock> blocks;
    std::string name = "untouched";
    std::array<int, 7> trailer;
    trailer.fill(-99);
    while (!op2::iheader(is, name, trailer.data())) {
        readBlock b{name, trailer, {}};
        std::vector<int> rec;
        int closing = -1;
        while (closing != 0) {
            op2::readTable(is, rec, closing);
            b.records.push_back({rec, closing});
        }
        blocks.push_back(b);
    }
    // The end of the file leaves name and trailer as the last block left them.
    EXPECT_EQ(name, blocks.empty() ? std::string("untouched") : blocks.back().name);
    return blocks;
}

std::vector<op2Word> numbers(int first, int n) {
    std::vector<op2Word> w;
    for (int i = 0; i < n; ++i) w.push_back(op2Num(first + i));
    return w;
}

// A file of two blocks: a result block of a header record, a record in two
// pieces whose last word is text, an empty record, and a model block.
op2Writer twoBlockFile(bool bigEndian, bool tapeHeader, bool endKey) {
    op2Writer w(bigEndian);
    if (tapeHeader) w.tapeHeader();
    w.blockHeader("OUGV1", {101, 1, 2, 3, 4, 5, 6});
    w.blockRecord(op2HeaderRecord({{1, op2Num(11)}, {2, op2Num(1)}}, "T", "SUB"), -4);
    std::vector<op2Word> data = numbers(10, 4);
    data.push_back(op2Text("AB")[0]);
    w.blockRecord(data, -5, {3, 2});
    w.key(77).key(-9).key(-6); // leading KEYs of any value, no piece
    w.blockEnd();
    w.blockHeader("GEOM1S", {102, 0, 0, 0, 0, 0, 7}, 2);
    w.blockRecord(op2Nums({4501, 45, 1, 8}), -1);
    w.blockEnd();
    if (endKey) w.fileEnd();
    return w;
}

} // namespace

class op2StreamTest : public op2State {};

// Both byte orders, with and without tape header, whatever postParam says:
// the tape header is recognised by its first KEY; a file may end without its
// end-of-file KEY.
TEST_F(op2StreamTest, readsBlocksAndRecordsInBothByteOrders) {
    struct testCase {
        bool bigEndian;
        bool tapeHeader;
        int postParam;
        bool endKey;
    } cases[] = {{false, true, -1, true}, {true, true, -6, true},  {false, false, -2, true},
                 {true, false, -4, true}, {false, true, -2, true}, {true, false, -1, true},
                 {false, true, -1, false}, {true, false, -5, false}};
    for (const testCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bigEndian) + std::to_string(c.tapeHeader) +
                     std::to_string(c.postParam) + std::to_string(c.endKey));
        op2::setPostParam(c.postParam);
        const std::string path =
            twoBlockFile(c.bigEndian, c.tapeHeader, c.endKey).write(scratchFile());
        const std::vector<readBlock> blocks = readAll(path);
        EXPECT_EQ(op2::getSwapEndiannes(), c.bigEndian != hostIsBigEndian());
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].name, "OUGV1");
        EXPECT_EQ(blocks[0].trailer, (std::array<int, 7>{101, 1, 2, 3, 4, 5, 6}));
        ASSERT_EQ(blocks[0].records.size(), 4u);
        const std::vector<int>& header = blocks[0].records[0].words;
        ASSERT_EQ(header.size(), 146u);
        EXPECT_EQ(header[0], 11);
        std::string subtitle;
        dravik::nastran::util::convertOp2WordsToString(&header[82], 32, subtitle, 1,
                                                      op2::getSwapEndiannes());
        EXPECT_EQ(subtitle, "SUB");
        EXPECT_EQ(blocks[0].records[0].closing, -4);
        const std::vector<int>& data = blocks[0].records[1].words;
        ASSERT_EQ(data.size(), 5u);
        EXPECT_EQ(std::vector<int>(data.begin(), data.begin() + 4),
                  (std::vector<int>{10, 11, 12, 13}));
        std::string text;
        dravik::nastran::util::convertOp2WordsToString(&data[4], 1, text, 1, op2::getSwapEndiannes());
        EXPECT_EQ(text, "AB");
        EXPECT_EQ(blocks[0].records[1].closing, -5);
        EXPECT_TRUE(blocks[0].records[2].words.empty());
        EXPECT_EQ(blocks[0].records[2].closing, -6);
        EXPECT_TRUE(blocks[0].records[3].words.empty());
        EXPECT_EQ(blocks[0].records[3].closing, 0);

        EXPECT_EQ(blocks[1].name, "GEOM1S");
        EXPECT_EQ(blocks[1].trailer[6], 7);
        EXPECT_EQ(blocks[1].records[0].words, (std::vector<int>{4501, 45, 1, 8}));
        EXPECT_EQ(op2::getTableBlockType(blocks[0].name), 2);
        EXPECT_EQ(op2::getTableBlockType(blocks[1].name), 1);
    }
}

// Cut anywhere, a file fails with the library's error, never a crash or a
// hang; only a cut right after the tape header or a whole block reads as a
// complete file.
TEST_F(op2StreamTest, everyTruncationFailsCleanlyOrEndsAtABlockBoundary) {
    for (bool bigEndian : {false, true}) {
        const op2Writer full = twoBlockFile(bigEndian, true, true);
        const std::size_t size = full.data().size();
        // Byte counts at which the file ends right after its tape header or
        // a whole block.
        std::set<std::size_t> boundaries;
        {
            op2Writer w(bigEndian);
            w.tapeHeader();
            boundaries.insert(w.data().size());
            w.blockHeader("OUGV1", {101, 1, 2, 3, 4, 5, 6});
            w.blockRecord(op2HeaderRecord({{1, op2Num(11)}, {2, op2Num(1)}}, "T", "SUB"), -4);
            std::vector<op2Word> data = numbers(10, 4);
            data.push_back(op2Text("AB")[0]);
            w.blockRecord(data, -5, {3, 2});
            w.key(77).key(-9).key(-6);
            w.blockEnd();
            boundaries.insert(w.data().size());
            boundaries.insert(size - 12); // after the second block, before KEY 0
            boundaries.insert(size);
        }
        CoutCapture quiet;
        // A stride of 3 bytes cuts every word somewhere at each of its bytes.
        std::vector<std::size_t> cuts(boundaries.begin(), boundaries.end());
        for (std::size_t n = 0; n < size; n += 3) cuts.push_back(n);
        for (std::size_t n : cuts) {
            const std::string path = full.write(scratchFile(), n);
            bool complete = false;
            try {
                readAll(path);
                complete = true;
            } catch (const dravik::err&) {
            }
            EXPECT_EQ(complete, boundaries.count(n) == 1) << "cut at " << n << " of " << size;
        }
    }
}

// Damaged framing, corrupt counts and forms of the file this reader does not
// read: each fails with a message that says what is wrong, and no count is
// trusted before the bytes are there.
TEST_F(op2StreamTest, damagedAndUnsupportedFilesFailWithTheirMessage) {
    struct testCase {
        const char* what;
        op2Writer file;
        const char* message;
    };
    const bool be = !hostIsBigEndian(); // the byte order that needs swapping
    std::vector<testCase> cases;
    {
        op2Writer w(be);
        w.tapeHeader().raw(4).raw(2).raw(12); // KEY 2 with a wrong trailing marker
        cases.push_back({"last marker", w, "FORTRAN record length last mismatch!"});
    }
    {
        op2Writer w(be);
        w.tapeHeader().raw(4).raw(2).raw(4).raw(12).raw(0x41424344).raw(0x45464748).raw(12);
        cases.push_back({"first marker", w, "FORTRAN record length first mismatch!"});
    }
    {
        // A block record piece that claims 256 Mi words (1 GB) in front of a
        // few bytes: the read fails at the end of the data.
        op2Writer w(be);
        w.tapeHeader().blockHeader("OES1X1").key(1).key(0).key(0x10000000);
        w.raw(0x40000000).raw(1).raw(2).raw(3);
        cases.push_back({"huge piece", w, "failed read operation"});
    }
    {
        // A KEY of 2^31 - 1 words: no marker can hold its 8 GB.
        op2Writer w(be);
        w.tapeHeader().blockHeader("OES1X1").key(1).key(0).key(0x7fffffff);
        w.raw(0x7ffffffc).raw(1);
        cases.push_back({"2 GB piece", w, "FORTRAN record length first mismatch!"});
    }
    {
        op2Writer w(be);
        w.tapeHeader().blockHeader("OES1X1").key(1).key(0).key(-7).raw(4);
        cases.push_back({"cut marker", w, "failed read operation"});
    }
    {
        op2Writer w(be);
        w.tapeHeader().key(2).record(op2Text("OUGV1   ")).key(-1).key(7);
        w.record(numbers(1, 7)).key(-2).key(1).key(0).key(0x20000000).raw(0x7fffffff);
        cases.push_back({"huge header record", w, "FORTRAN record length first mismatch!"});
    }
    // A version record not followed by its -1, in a tape or a block header.
    {
        op2Writer w(be);
        w.key(3).record(numbers(1, 3)).key(7).record(op2Text("NASTRAN FORT TAPE ID CODE - "));
        w.key(2).record(op2Text("XXXXXXXX")).key(6).record(op2Text("20141   0   ", 6));
        w.key(0);
        cases.push_back({"tape header version", w, "unexpected KEY"});
    }
    {
        op2Writer w(be);
        w.tapeHeader().key(2).record(op2Text("OUGV1   ")).key(6).record(op2Text("20141   0   ", 6));
        w.key(7);
        cases.push_back({"block header version", w, "unexpected KEY"});
    }
    {
        op2Writer w(be);
        w.tapeHeader().key(2).record(op2Text("OUGV1   ")).key(-1).key(7).record(numbers(1, 7));
        w.key(-2).key(1).key(0).key(1).record(numbers(1, 1)).key(-3);
        cases.push_back({"header record of 1 word", w, "unexpected KEY"});
    }
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.file.write(scratchFile());
        CoutCapture out;
        expectErr([&] { readAll(path); });
        EXPECT_NE(out.str().find("   " + std::string(c.message) + "\n"), std::string::npos)
            << out.str();
    }

    // A text file, and a file too short to hold a record length.
    std::ofstream(scratchFile("_text")) << "NASTRAN OUTPUT2 FORMATTED\n";
    std::ofstream(scratchFile("_short")) << "ab";
    for (const auto& m : {std::make_pair(scratchFile("_text"),
                                         std::string("FORTRAN record length first mismatch!")),
                          std::make_pair(scratchFile("_short"),
                                         std::string("failed read operation"))}) {
        CoutCapture out;
        expectErr([&] { readAll(m.first); });
        EXPECT_NE(out.str().find("   " + m.second + "\n"), std::string::npos) << out.str();
    }
}

// A version record after the name of the tape header and of each block
// header (a KEY that is not -1 where the -1 stands, its record, then the
// -1): the blocks read as without them, and the version is the tape
// header's text with the release its record numbers.
TEST_F(op2StreamTest, versionRecordsOfTapeAndBlockHeadersAreRead) {
    const auto version = [](const std::string& tail) {
        std::vector<op2Word> r = op2Text("20200   0   ");
        const std::vector<op2Word> t = op2Text(tail, 3);
        r.insert(r.end(), t.begin(), t.end());
        return r;
    };
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        op2Writer w(bigEndian);
        w.key(3).record(numbers(7, 3)).key(7).record(op2Text("NASTRAN FORT TAPE ID CODE - "));
        std::vector<op2Word> tapeVersion = version("");
        tapeVersion[3] = op2Num(0);
        w.key(2).record(op2Text("XXXXXXXX")).key(6).record(tapeVersion).key(-1).key(0);
        for (const char* block : {"GEOM1", "OUGV1"}) {
            std::vector<op2Word> blockVersion = version(std::string("    ") + block);
            blockVersion[3] = op2Num(-100001);
            w.key(2).record(op2Text(block, 2)).key(6).record(blockVersion).key(-1);
            w.key(7).record(op2Nums({101, 0, 0, 8, 0, 0, 0})).key(-2).key(1).key(0);
            w.key(2).record(op2Text(block, 2)).key(-3);
            w.blockRecord(numbers(4501, 3), 0);
        }
        w.fileEnd();
        const std::string path = w.write(scratchFile());
        const std::vector<readBlock> blocks = readAll(path);
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].name, "GEOM1");
        EXPECT_EQ(blocks[1].name, "OUGV1");
        EXPECT_EQ(blocks[1].trailer, (std::array<int, 7>{101, 0, 0, 8, 0, 0, 0}));
        ASSERT_EQ(blocks[1].records.size(), 1u);
        EXPECT_EQ(blocks[1].records[0].words, (std::vector<int>{4501, 4502, 4503}));
        op2::readContext ctx;
        op2::iopen(path, ctx);
        EXPECT_EQ(ctx.version.text(), "XXXXXXXX 20200");
        EXPECT_EQ(ctx.version.writer(), dravik::nastran::op2Entries::fileVersion::other);
    }
}

// A file of 8-byte words, its first record one word holding the KEY of a
// tape or a block header between length markers of 8, is refused at once,
// in either byte order, and a database keeps what it held.
TEST_F(op2StreamTest, filesOf8ByteWordsAreRefused) {
    for (bool bigEndian : {false, true}) {
        for (int key : {3, 2}) {
            SCOPED_TRACE(std::to_string(bigEndian) + " KEY " + std::to_string(key));
            op2Writer w(bigEndian);
            w.raw(8);
            if (bigEndian) w.raw(0).raw(static_cast<std::uint32_t>(key));
            else w.raw(static_cast<std::uint32_t>(key)).raw(0);
            w.raw(8).raw(24);
            const std::string path = w.write(scratchFile());
            CoutCapture out;
            op2::readContext ctx;
            const dravik::err e = expectErr([&] { op2::iopen(path, ctx); });
            EXPECT_EQ(std::vector<std::string>(withoutLineNumbers(out.lines())).at(1),
                      "   file \"" + path + "\" holds 8-byte words: 64-bit OP2 files are not read");
            EXPECT_EQ(e.getFunctionText(), "dataBase::op_iopen");
        }
    }
    op2Writer good(!hostIsBigEndian());
    good.tapeHeader().blockHeader("GEOM1").blockRecord(op2Nums({4501, 45, 1, 7, 0, 0, 0, 0, 0, 0, 0}), -1);
    good.blockEnd().fileEnd();
    op2Writer wide(!hostIsBigEndian());
    wide.raw(8).raw(0).raw(3).raw(8);
    dravik::nastran::dataBase db;
    CoutCapture out;
    db.readOp2(good.write(scratchFile("_good")), "Model", {}, {}, {}, -1);
    ASSERT_EQ(db.getNbrNodes(), 1);
    expectErr([&] { db.readOp2(wide.write(scratchFile("_wide")), "Model", {}, {}, {}, -1); });
    EXPECT_EQ(db.getNbrNodes(), 1);
    EXPECT_NE(out.str().find("holds 8-byte words"), std::string::npos);
}

TEST_F(op2StreamTest, blockHeaderKeysAreCheckedWithTheirMessageLines) {
    const bool be = !hostIsBigEndian();
    {
        const std::string path = op2Writer(be).tapeHeader().key(5).write(scratchFile());
        CoutCapture out;
        const dravik::err e = expectErr([&] { readAll(path); });
        const std::vector<std::string> lines = withoutLineNumbers(out.lines());
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
                  std::vector<std::string>({"5", "Error in op2::iheader:", "   KEY is not 2!"}) +
                      raisedLines("NASTRAN/op2/op2Stream:N", "op2::iheader", "unexpected KEY"));
        EXPECT_EQ(e.getFunctionText(), "dataBase::op_iheader");
    }
    {
        op2Writer w(be);
        w.key(2).record(op2Text("OUGV1   ")).key(-1).key(7).record(numbers(1, 7)).key(-2).key(3);
        const std::string path = w.write(scratchFile());
        op2::setPostParam(-4);
        CoutCapture out;
        expectErr([&] { readAll(path); });
        const std::vector<std::string> lines = out.lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Error in op2::iheader:");
        EXPECT_EQ(lines[1], "   KEY is not 1!");
    }
}

// A block whose records hold more words than their KEYs announce, as the
// columns of a matrix do, is passed over by the records' own lengths.
TEST_F(op2StreamTest, skipBlockFollowsTheRecordsOwnLengths) {
    for (bool bigEndian : {false, true}) {
        op2Writer w(bigEndian);
        w.tapeHeader().blockHeader("KELM");
        w.key(1).key(0).key(2).record(numbers(1, 3)).key(4).record(numbers(5, 5)).key(-1);
        w.key(1).key(0).key(-2);
        w.blockEnd();
        w.blockHeader("OUGV1").blockRecord(numbers(7, 3), 0);
        w.fileEnd();
        const std::string path = w.write(scratchFile());
        op2::readContext is;
        op2::iopen(path, is);
        std::string name;
        int trailer[7];
        ASSERT_FALSE(op2::iheader(is, name, trailer));
        EXPECT_EQ(name, "KELM");
        op2::skipBlock(is);
        ASSERT_FALSE(op2::iheader(is, name, trailer));
        EXPECT_EQ(name, "OUGV1");
        std::vector<int> rec;
        int closing = 1;
        op2::readTable(is, rec, closing);
        EXPECT_EQ(rec, (std::vector<int>{7, 8, 9}));
        EXPECT_EQ(closing, 0);
        EXPECT_TRUE(op2::iheader(is, name, trailer));

        // Cut inside the block: the skip fails at the end of the data.
        const std::size_t headerEnd =
            op2Writer(bigEndian).tapeHeader().blockHeader("KELM").data().size();
        const std::string cut = w.write(scratchFile("_cut"), headerEnd + 50);
        op2::iopen(cut, is);
        ASSERT_FALSE(op2::iheader(is, name, trailer));
        CoutCapture quiet;
        expectErr([&] { op2::skipBlock(is); });
    }
}

TEST_F(op2StreamTest, openingAMissingFileNamesIt) {
    op2::readContext is;
    CoutCapture out;
    const dravik::err e = expectErr([&] { op2::iopen("no/such/file.op2", is); });
    EXPECT_EQ(withoutLineNumbers(out.lines())[1], "   impossible to open file \"no/such/file.op2\"");
    EXPECT_EQ(withoutLineNumbers(out.lines())[0],
              "Error in function dataBase::readOp2 (NASTRAN/op2/op2Stream:N) :");
    EXPECT_EQ(e.getFunctionText(), "dataBase::op_iopen");
}

// The reader of grid point records refuses another record code, naming its
// source.
TEST_F(op2StreamTest, gridRecordOfAnotherCodeFails) {
    dravik::nastran::dataBase db;
    std::vector<int> record = {4501, 45, 2, 7, 0, 0, 0, 0, 0, 0, 0};
    CoutCapture out;
    expectErr([&] {
        dravik::nastran::node::scanOp2Record(db, "GEOM1", static_cast<int>(record.size()),
                                             record);
    });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines("NASTRAN/node/readOp2:N", "node::scanOp2Record",
                          "unknown numbers (4501,45,2)") +
                  tracedLines("NASTRAN/node/readOp2:N", "node::scanOp2Record"));
    EXPECT_EQ(db.getNbrNodes(), 0);
}

namespace {

// One model record handed to the driver's reader of model records, into a
// model of its own; the lines of records of no reader go to skipped.
struct recordScan {
    op2::readContext ctx;
    dravik::nastran::dataBase db;
    std::ostringstream skipped;
    void operator()(const std::string& block, std::vector<int> record) {
        int trailer[7] = {};
        op2::scanIFPRecord(ctx, skipped, block, trailer, db, static_cast<int>(record.size()),
                           record);
    }
};

} // namespace

// A model record too short for the code words its path reads fails out of
// range; others reach their reader whatever their length.
TEST_F(op2StreamTest, shortModelRecordsFailOnTheCodeWordsTheirPathReads) {
    const std::vector<std::string> outOfRange =
        tracedLines("NASTRAN/op2/op2Stream:N", "op2::scanIFPRecord") +
        std::vector<std::string>{"   error type :  std::out_of_range"};
    struct Case {
        const char* block;
        std::vector<int> record;
        const char* readerMessage;  // the error of the reader reached, or ""
        bool fails;
    };
    const Case cases[] = {
        {"GEOM1", {}, "", true},
        {"GEOM1", {4501, 45}, "", true},
        {"GEOM1", {1234}, "", true},
        {"DYNAMICS", {7, 8}, "", true},
        {"GEOM2", {}, "", true},
        {"GEOM2", {65535, 65535}, "", true},
        {"GEOM2", {5}, "invalid record length.", true},
        {"GEOM3", {}, "", false},
        {"GEOM4", {7}, "", false},
        {"PCOMPTS", {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " of " + std::to_string(c.record.size()) + " words");
        recordScan r;
        CoutCapture out;
        auto scan = [&] { r(c.block, c.record); };
        if (!c.fails) {
            scan();
            EXPECT_TRUE(out.lines().empty());
        } else {
            expectErr(scan);
            const std::vector<std::string> lines = withoutLineNumbers(out.lines());
            if (*c.readerMessage) {
                EXPECT_NE(std::find(lines.begin(), lines.end(), "   " + std::string(c.readerMessage)),
                          lines.end());
                EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
                          tracedLines("NASTRAN/op2/op2Stream:N", "op2::scanIFPRecord"));
            } else {
                EXPECT_EQ(lines, outOfRange);
            }
        }
        EXPECT_EQ(r.skipped.str(), "");
        EXPECT_EQ(r.db.getNbrNodes(), 0);
    }
}

// The end record of a model block, (65535, 65535, 65535), is passed over
// without a line. A record of the codes (65535, 65535, 25535), which real
// files hold, is none: GEOM1 writes the line of a record of no reader on
// the stream given, and the readers of the other blocks write their line of
// codes they have no row for.
TEST_F(op2StreamTest, onlyTheEndRecordOfABlockIsPassedOverWithoutALine) {
    struct Case {
        const char* block;
        int third;
        std::string skipped, readerLine;
    };
    const std::string codes = "record(65535,65535,25535) of length 3";
    const Case cases[] = {
        {"GEOM1", 65535, "", ""},
        {"GEOM2", 65535, "", ""},
        {"GEOM4", 65535, "", ""},
        {"EPT", 65535, "", ""},
        {"MPT", 65535, "", ""},
        {"GEOM1", 25535, "      Skipping IFP " + codes + " (hName=\"GEOM1\")\n", ""},
        {"GEOM2", 25535, "", "      Skipping element IFP " + codes + "\n"},
        {"GEOM4", 25535, "", "      Skipping mpc IFP " + codes + "\n"},
        {"EPT", 25535, "", "      Skipping elemprop IFP " + codes + "\n"},
        {"MPTS", 25535, "", "      Skipping material IFP " + codes + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.third));
        recordScan r;
        CoutCapture out;
        r(c.block, {65535, 65535, c.third});
        EXPECT_EQ(r.skipped.str(), c.skipped);
        EXPECT_EQ(out.str(), c.readerLine);
    }
}

// A model record whose third code word carries the size of its entries and
// their precision ahead of the usual code is read under that code where the
// size is that of the form of its kind that the record's length leaves, and
// entries of one word a value; any other keeps its codes and their line.
TEST_F(op2StreamTest, modelRecordsWithTheSizeInTheirCodeAreReadWhereItFits) {
    auto real = [](float f) {
        int w;
        std::memcpy(&w, &f, sizeof w);
        return w;
    };
    auto entries = [](std::vector<int> codes, const std::vector<int>& entry) {
        codes.insert(codes.end(), entry.begin(), entry.end());
        return codes;
    };
    const std::vector<int> mat1 = {1, real(2.0e6f), 0, real(0.3f), real(7.8e-4f), 0, 0, 0, 0, 0, 0, 0};
    const std::vector<int> cbeam = {7, 1, 1, 2, 0, 0, 0, 0, real(1.f), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* block;
        std::vector<int> record;
        std::size_t read;
        std::string line;
    };
    const Case cases[] = {
        {"MPTS", entries({103, 1, 1210077}, mat1), 1, ""},
        {"GEOM2", entries({5408, 54, 1810261}, cbeam), 1, ""},
        // A size of no form of the kind, of reals of double precision, or
        // that the length does not hold.
        {"MPTS", entries({103, 1, 610077}, mat1), 0,
         "      Skipping IFP record(103,1,610077) of length 15\n"},
        {"MPTS", entries({103, 1, 1220077}, mat1), 0,
         "      Skipping IFP record(103,1,1220077) of length 15\n"},
        {"GEOM2", entries({5408, 54, 1710261}, cbeam), 0,
         "         Skipping IFP record(5408,54,1710261) of length 21\n"},
        // Entries closed by a word of their own.
        {"GEOM4", {6901, 69, 520295, 5, 1, 123, 2, -1}, 0,
         "      Skipping unknown IFP record(6901,69,520295) of length 8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.record[2]));
        recordScan r;
        CoutCapture out;
        r(c.block, c.record);
        EXPECT_EQ(out.str(), c.line);
        EXPECT_EQ(r.skipped.str(), "");
        EXPECT_EQ(r.db.getMaterials().size() + static_cast<std::size_t>(r.db.getNbrElements()),
                  c.read);
    }
}

TEST_F(op2StreamTest, blockKinds) {
    for (const char* n : {"GEOM1", "GEOM1S", "GEOM4", "EPTS", "MPTS", "PCOMPTS"})
        EXPECT_EQ(op2::getTableBlockType(n), 1) << n;
    for (const char* n : {"OUGV1", "BOUGV1", "BOPHIG", "OES1X1", "OSTR1X", "OEF1X", "OGPFB1",
                          "ONRGY1", "OQMG1", "OPG1", "OQG1", "OAG1", "OVG1"})
        EXPECT_EQ(op2::getTableBlockType(n), 2) << n;
    for (const char* n : {"GEOM", "PCOMPT", "OPHIG", "CASECC", "geom1", "", "OU"})
        EXPECT_EQ(op2::getTableBlockType(n), 0) << n;
}

TEST_F(op2StreamTest, settings) {
    EXPECT_EQ(op2::getPostParam(), -1);
    EXPECT_TRUE(op2::getSwapEndiannes());
    for (int v : {-6, -5, -4, -2, -1}) {
        op2::setPostParam(v);
        EXPECT_EQ(op2::getPostParam(), v);
    }
    op2::setPostParam(-6);
    for (int v : {-3, 0, 1, -7}) {
        CoutCapture out;
        expectErr([&] { op2::setPostParam(v); });
        EXPECT_EQ(out.lines().at(1), "   invalid postParam value");
        EXPECT_EQ(op2::getPostParam(), -6);
    }
    // The byte order of the last file opened stays after its reading.
    const std::string path =
        twoBlockFile(hostIsBigEndian(), true, true).write(scratchFile());
    readAll(path);
    EXPECT_FALSE(op2::getSwapEndiannes());
}

TEST_F(op2StreamTest, dumps) {
    int trailer[7] = {101, 0x8001, 0, 0, 0, 0, 0x10000};
    std::ostringstream os;
    op2::scanTrailer(os, "X", trailer);
    std::vector<std::string> lines;
    std::istringstream in(os.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 18u);
    // Position 1 is bit 15 of the second word, 16 its bit 0, 97 its bit 31;
    // 176 is bit 16 of the sixth word.
    EXPECT_EQ(lines[0].substr(0, 12), "   1=1   2=0");
    EXPECT_EQ(lines[1].substr(5 * 6, 6), "  16=1");
    EXPECT_EQ(lines[9].substr(6 * 6, 6), "  97=0");
    EXPECT_EQ(lines[17], " 171=0 172=0 173=0 174=0 175=0 176=0");

    op2::swapEndiannes = false;
    std::vector<int> words = {42, 0, 0};
    std::memcpy(&words[1], "AB\nC", 4);
    const float f = 1.5f;
    std::memcpy(&words[2], &f, 4);
    std::ostringstream w;
    op2::writeTable(w, words, 10);
    std::istringstream win(w.str());
    std::vector<std::string> wl;
    for (std::string l; std::getline(win, l);) wl.push_back(l);
    ASSERT_EQ(wl.size(), 3u);
    EXPECT_EQ(wl[1].substr(0, 23), "          2  1124745793");
    EXPECT_EQ(wl[1].substr(wl[1].size() - 6), "\"AB C\"");
    EXPECT_NE(wl[2].find("               1.5"), std::string::npos);
    std::ostringstream none;
    op2::writeTable(none, words, 0);
    EXPECT_EQ(none.str(), "");
}

// The real files: every block is read to the end of the file, and the data
// record of a result block is one of the records found by following the
// length markers alone.
TEST_F(op2StreamTest, realFilesReadToTheirEnd) {
    PELOMARIX_NEEDS_FIXTURE("");
    struct testCase {
        const char* file;
        std::vector<std::string> blocks;
        const char* resultBlock;
    } cases[] = {
        {"plate/plate.op2",
         {"GEOM1", "GEOM2", "GEOM3", "GEOM4", "EPT", "MPTS", "OQG1", "OUGV1", "OES1X1"},
         "OUGV1"},
        {"sol_101_elements/static_solid_shell_bar.op2",
         {"PVT0", "CASECC", "GEOM1S", "GEOM2S", "GEOM3S", "GEOM4S", "EPTS", "MPTS", "BGPDTS",
          "EQEXINS", "OQG1", "OQMG1", "OUGV1", "OES1C", "OSTR1C", "OGPFB1", "OEF1X", "OES1X1",
          "OSTR1X", "OPG1"},
         "OQG1"},
        {"msc/sol103_test_pcompg_2021.op2",
         {"GEOM1", "GEOM2", "GEOM3", "GEOM4", "EPT", "MPTS", "DYNAMICS", "PCOMPTS", "OUG1", "OUG1"},
         "OUG1"},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = nastranFixture(c.file);
        CoutCapture quiet;
        const std::vector<readBlock> blocks = readAll(path);
        EXPECT_EQ(op2::getSwapEndiannes(), hostIsBigEndian());
        std::vector<std::string> names;
        for (const readBlock& b : blocks) names.push_back(b.name);
        EXPECT_EQ(names, c.blocks);

        std::vector<std::vector<int>> read;
        for (const readBlock& b : blocks) {
            if (b.name != c.resultBlock) continue;
            for (const readRecord& r : b.records)
                if (!r.words.empty()) read.push_back(r.words);
            break;
        }
        // The first record of a result block is its table header, of a
        // static or modal solution.
        ASSERT_GE(read.size(), 2u);
        ASSERT_EQ(read[0].size(), 146u);
        EXPECT_TRUE(read[0][0] / 10 == 1 || read[0][0] / 10 == 2) << read[0][0];

        const std::vector<std::vector<int>> all = op2FileRecords(path);
        const bool found = std::find(all.begin(), all.end(), read[1]) != all.end();
        EXPECT_TRUE(found);
    }
}

// A real file with one word overwritten by a hostile value, anywhere: the
// reading ends with the library's error or reads through, never a crash, a
// hang or a huge allocation.
TEST_F(op2StreamTest, corruptedRealFileFailsCleanly) {
    PELOMARIX_NEEDS_FIXTURE("plate/plate.op2");
    std::ifstream in(nastranFixture("plate/plate.op2"), std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ASSERT_GT(original.size(), 1000u);
    const std::uint32_t hostile[] = {0x7fffffffu, 0x40000000u, 0xffffffffu, 0u, 8u, 0x80000000u};
    std::uint32_t state = 12345u;
    CoutCapture quiet;
    for (int k = 0; k < 240; ++k) {
        state = state * 1664525u + 1013904223u;
        const std::size_t pos = (state >> 8) % (original.size() / 4) * 4;
        std::string bytes = original;
        std::memcpy(&bytes[pos], &hostile[k % 6], 4);
        const std::string path = scratchFile();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        try {
            readAll(path);
        } catch (const dravik::err&) {
        }
    }
}
