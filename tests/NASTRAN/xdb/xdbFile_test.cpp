#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"

using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::failureOf;
using testing_support::operator+;
using testing_support::xdbImage;

namespace {

const std::string bar1 = testing_support::nastranFixture("frame_three_bars/bar1.xdb");

xdb::dictEntryKey key(const std::string& name, int index) {
    xdb::dictEntryKey k;
    k.init(name, index);
    return k;
}

// A small file: block size 128, 6 blocks; the dictionary in blocks 2 and 3
// (entries LAMA, SUBCASES | LAMA, EQEXING, LAMA), table data in blocks 4 to 6.
xdbImage smallImage() {
    xdbImage im(128, 6);
    im.chain(2, 3, 2);
    im.entry(2, 0, "LAMA", {{5, 1}, {13, 1}, {14, 5}, {15, 4}, {16, 7}});
    im.entry(2, 1, "SUBCASES", {{13, 1}, {15, 0}, {16, 8}});
    im.chain(3, 0, 3);
    im.entry(3, 0, "LAMA", {{5, 2}, {13, 0}, {15, 4}, {16, 7}});
    im.entry(3, 1, "EQEXING", {{13, 1}, {15, 6}, {16, 3}});
    im.entry(3, 2, "LAMA", {{15, 4}, {16, 4}});
    // Block 4: two 7-word records.
    im.chain(4, 0, 2);
    im.data(4, {1, 1, 11, 12, 13, 14, 15, 2, 2, 21, 22, 23, 24, 25});
    // Block 5: a map data block ... used as the index block of LAMA's map
    // only in the tests that set it up.
    // Block 6: EQEXING, modulus 10, records (101, 70, 5) and (102, 71, 0).
    im.chain(6, 0, 4);
    im.data(6, {0, 0, 0, 0, 10, 0, 101, 70, 5, 102, 71, 0});
    return im;
}

} // namespace

TEST(XdbFile, OpensTheRealFileAndReadsItsDictionary) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    xdb r;
    r.setForceSwapEndiannes(0);
    CoutCapture out;
    r.open(bar1, true);
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Opening unformatted file \"" + bar1 + "\" for reading."});
    EXPECT_FALSE(r.getSwapEndiannes());
    EXPECT_EQ(r.getBlockSize(), 1024);
    EXPECT_EQ(r.getNbrBlocks(), 80);
    EXPECT_EQ(r.getDictFirstBlock(), 3);
    EXPECT_EQ(r.getDbGlobalInfo().size(), 1024u);

    r.fillDictionnary();
    EXPECT_EQ(r.getDictWords().size(), 26u * 24u);
    EXPECT_EQ(r.getDictKeyNames().size(), 26u);
    EXPECT_EQ(r.getDictKeyNames().count("SUBCTITL"), 1u);
    EXPECT_EQ(r.getNbrDictEntriesOfName("DISPR"), 1);
    EXPECT_EQ(r.getNbrDictEntriesOfName("SUBCASE"), 1);
    EXPECT_EQ(r.getNbrDictEntriesOfName("DISP"), 0);
    EXPECT_EQ(r.getDictEntryPositions().at(key("DISPR", 0)), 2 * 24);
    EXPECT_EQ(r.getDictEntryPositions().begin()->first.getId(), 0);  // CBAR
    EXPECT_EQ(r.getDictEntryPositions().find(key("FBARR", 0))->first.getId(), xdb::tableType::FBARR);

    std::vector<int> entry, words;
    r.fillTable(key("DISPR", 0), entry, words);
    ASSERT_EQ(entry.size(), 24u);
    EXPECT_EQ(entry[5], 1);
    EXPECT_EQ(entry[15], 67);
    EXPECT_EQ(entry[16], 7);
    EXPECT_EQ(words.size(), 5u * 7u);
    std::map<int, int> pairs;
    r.fillMap(key("DISPR", 0), pairs);
    EXPECT_EQ(pairs, (std::map<int, int>{{0, 67}}));

    // The titles of the sub-case: record words 1 to 32 and 33 to 64.
    r.fillTable(key("SUBCTITL", 0), words);
    ASSERT_EQ(words.size(), 97u);
    EXPECT_EQ(words[0], 1);
    std::string title;
    r.convertWordsToString(words, 1, 32, title);
    EXPECT_EQ(title.rfind(" LINEAR STAT", 0), 0u) << title;

    out.clear();
    r.close();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Closing file \"" + bar1 + "\"."});
    EXPECT_EQ(r.getBlockSize(), 1024);
}

TEST(XdbFile, ReadsTheEquivalenceTablesOfTheRealFile) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    xdb r;
    r.setForceSwapEndiannes(0);
    r.open(bar1, false);
    r.fillDictionnary();
    r.fillEqExInE();
    r.fillEqExInG();
    EXPECT_EQ(r.getDictKeyNames().count("EQEXING"), 0u);
    EXPECT_EQ(r.getDictKeyNames().count("EQEXINE"), 0u);
    // Grids 1 to 4 at internal indices 1 to 4, code 1, basic system.
    EXPECT_EQ(r.getEqExInGExtToInt(), (std::map<int, int>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    int ext = 0, code = 0, cid = -1;
    r.getNodeInfo(4, ext, code, cid);
    EXPECT_EQ(ext, 4);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(cid, 0);
    // Three bars of type code 12, modulus 100; the pair before the modulus
    // has a negative first word and is ignored.
    EXPECT_EQ(r.getEqExInEModulus(), 100);
    EXPECT_EQ(r.getEqExInEIdsByCode()[12], (std::set<int>{1, 2, 3}));
    for (int e = 1; e <= 3; ++e) {
        r.getElementInfo(1, e, ext);
        EXPECT_EQ(ext, e);
    }
    // Reading them again gives the same tables.
    const auto before = r.getEqExInEIntToExt();
    r.fillEqExInE();
    EXPECT_EQ(r.getEqExInEIntToExt(), before);
}

TEST(XdbFile, DecidesTheByteOrderOfBothFileOrders) {
    const xdbImage im = smallImage();
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string path = im.write("order", bigEndian);
        xdb r;
        r.setForceSwapEndiannes(0);
        r.open(path, false);
        EXPECT_EQ(r.getSwapEndiannes(), bigEndian);  // the test hosts are little-endian
        EXPECT_EQ(r.getBlockSize(), 128);
        EXPECT_EQ(r.getNbrBlocks(), 6);
        r.fillDictionnary();
        std::vector<xdb::dictEntryKey> keys;
        r.getDictEntryKeysOfName("LAMA", keys);
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_EQ(keys[2].getIndex(), 2);
        EXPECT_EQ(r.getDictEntryPositions().at(key("LAMA", 1)), 48);
        EXPECT_EQ(r.getDictEntryPositions().at(key("EQEXING", 0)), 72);
        EXPECT_EQ(r.getDictKeyNames(), (std::set<std::string>{"EQEXING", "LAMA", "SUBCASES"}));
        r.removeFromDictKeyNames("LAMA");
        r.removeFromDictKeyNames("LAMA");
        r.removeFromDictKeyNames("DISPR");
        r.addToDictKeyNames("SUBCASES");
        r.initReadKeyNames();
        EXPECT_EQ(r.getDictKeyNames(), (std::set<std::string>{"EQEXING", "SUBCASES"}));
        r.clearDictKeyNames();
        EXPECT_TRUE(r.getDictKeyNames().empty());
        std::vector<int> entry;
        r.fillDictEntry(key("LAMA", 1), entry);
        EXPECT_EQ(entry[5], 2);

        // The count unit: records of 7 words, or words.
        std::vector<int> words;
        r.fillTable(key("LAMA", 0), words);
        EXPECT_EQ(words.size(), 14u);
        EXPECT_EQ(words[9], 21);
        r.fillTable(key("LAMA", 1), words);
        EXPECT_EQ(words, (std::vector<int>{1, 1}));
        // No data chain: no words, but the entry is handed out.
        r.fillTable(key("SUBCASES", 0), entry, words);
        EXPECT_TRUE(words.empty());
        EXPECT_EQ(entry[16], 8);
        // The payload form takes whole blocks, whatever the counts.
        r.readBlockSet(2, words);
        EXPECT_EQ(words.size(), 2u * 124u);

        // Forced orders read nothing for the decision.
        r.setForceSwapEndiannes(bigEndian ? -1 : 1);
        r.open(path, false);
        EXPECT_EQ(r.getBlockSize(), 128);
        EXPECT_EQ(failureOf([&] { r.setForceSwapEndiannes(2); }), "allowed arguments are -1, 0 and 1");
        EXPECT_EQ(r.getForceSwapEndiannes(), bigEndian ? -1 : 1);
    }
}

TEST(XdbFile, TurnsWordsIntoNames) {
    xdbImage im(16, 1);
    im.text(1, 9, "EQEXINE", 2);
    im.text(1, 11, "", 2);
    im.text(1, 13, std::string("AB\0CDEFG", 8), 2);
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        xdb r;
        r.setForceSwapEndiannes(0);
        r.open(im.write("names", bigEndian), false);
        std::vector<int> block;
        r.readBlock(1, block);
        std::string s = "x";
        r.convertWordsToString(block, 9, 2, s);
        EXPECT_EQ(s, "EQEXINE");
        r.convertWordsToString(block, 11, 2, s);
        EXPECT_EQ(s, " ");
        r.convertWordsToString(block, 13, 2, s);
        EXPECT_EQ(s, "AB");
        r.convertWordsToString(block, 16, 0, s);
        EXPECT_EQ(s, "");
        r.convertWordsToString(block, 14, 2, s);  // the last two words
        s = "kept";
        CoutCapture out;
        testing_support::expectErr([&] { r.convertWordsToString(block, 15, 2, s); });
        EXPECT_EQ(testing_support::firstRaisedMessage(out.lines()), "invalid words definition");
        EXPECT_EQ(out.lines()[0], "index = 15");
        EXPECT_EQ(s, "kept");
        EXPECT_EQ(failureOf([&] { r.convertWordsToString(block, 0, -1, s); }),
                  "invalid words definition");
    }
}

TEST(XdbFile, EquivalenceTablesOfASmallFile) {
    xdbImage im = smallImage();
    // EQEXINE in block 5: pairs (0, 100), (5001, 1201), (5002, 1317).
    im.entry(2, 1, "EQEXINE", {{13, 1}, {15, 5}, {16, 2}});
    im.chain(5, 0, 3);
    im.data(5, {0, 100, 5001, 1201, 5002, 1317});
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        xdb r;
        r.setForceSwapEndiannes(0);
        r.open(im.write("equiv", bigEndian), false);
        r.fillDictionnary();
        r.fillEqExInG();
        r.fillEqExInE();
        // The second record of index 7 only adds its external id.
        EXPECT_EQ(r.getEqExInGIntToExt(), (std::map<int, int>{{7, 101}}));
        EXPECT_EQ(r.getEqExInGCodes(), (std::map<int, int>{{7, 0}}));
        EXPECT_EQ(r.getEqExInGThirdWords(), (std::map<int, int>{{7, 5}}));
        EXPECT_EQ(r.getEqExInGExtToInt(), (std::map<int, int>{{101, 7}, {102, 7}}));
        EXPECT_EQ(r.getEqExInEIntToExt(), (std::map<int, int>{{1201, 5001}, {1316, 5002}}));
        EXPECT_EQ(r.getEqExInEIdsByCode()[1], std::set<int>{5001});
        EXPECT_EQ(r.getEqExInEIdsByCode()[17], std::set<int>{5002});
        EXPECT_TRUE(r.getEqExInEIdsByCode()[16].empty());

        struct {
            int tableCode, index, ext;
        } lookups[] = {{13, 13, 5002}, {2, 12, 5001}, {12, 12, 5001}, {3, 12, -1}};
        for (const auto& l : lookups) {
            CoutCapture out;
            int ext = 0;
            r.getElementInfo(l.tableCode, l.index, ext);
            EXPECT_EQ(ext, l.ext) << l.tableCode;
            if (l.ext == -1)
                EXPECT_EQ(out.lines(), (std::vector<std::string>{
                                           "Problem in search element: CTRIA3 with XDB intElemId = 12 "
                                           "and accessType = 4",
                                           "Conflicting Element or MPC IDs in model?"}));
            else
                EXPECT_TRUE(out.str().empty());
        }
        int ext = 0, code = 0, cid = 0;
        EXPECT_EQ(failureOf([&] { r.getNodeInfo(8, ext, code, cid); }), "invalid internal Id");
    }
    EXPECT_EQ(xdb::getAccessType(8), 47);
    for (int code : {0, 19, -1}) EXPECT_EQ(xdb::getAccessType(code), 0);
}

// A modulus below 1 cannot decode the coded ids that follow it (the lowest
// coded id over -1 ends the process): the table is refused whole, and the
// tables read before stay as they were.
TEST(XdbFile, RefusesEquivalenceModuliBelowOne) {
    xdbImage good = smallImage();
    good.entry(2, 1, "EQEXINE", {{13, 1}, {15, 5}, {16, 2}});
    good.chain(5, 0, 3);
    good.data(5, {0, 100, 5001, 1201, 5002, 1317});
    const int lowest = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        std::vector<std::int32_t> elementPairs;  // block 5, empty: as good
        int gridModulus;
        int gridCoded;
        bool elements;
        const char* printed;
    };
    const Case cases[] = {
        {"grid modulus -1, lowest coded id", {}, -1, lowest, false, "modulus = -1"},
        {"grid modulus -10", {}, -10, 70, false, "modulus = -10"},
        {"element modulus -1, lowest coded id", {0, -1, 5001, lowest, 5002, 1317}, 10, 70, true,
         "modulus = -1"},
        {"a modulus pair of 0 after the elements", {0, 100, 5001, 1201, 0, 0}, 10, 70, true,
         "modulus = 0"},
    };
    for (bool bigEndian : {false, true}) {
        xdb r;
        r.setForceSwapEndiannes(0);
        r.open(good.write("equiv", bigEndian), false);
        r.fillDictionnary();
        r.fillEqExInG();
        r.fillEqExInE();
        const std::map<int, int> grids = r.getEqExInGExtToInt();
        const std::map<int, int> elements = r.getEqExInEIntToExt();
        const auto idsByCode = r.getEqExInEIdsByCode();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (bigEndian ? ", big-endian" : ", little-endian"));
            xdbImage bad = good;
            bad.w(6, 8) = c.gridModulus;
            bad.w(6, 11) = c.gridCoded;
            if (!c.elementPairs.empty()) bad.data(5, c.elementPairs);
            r.open(bad.write("badEquiv", bigEndian), false);
            r.fillDictionnary();
            CoutCapture out;
            testing_support::expectErr([&] { c.elements ? r.fillEqExInE() : r.fillEqExInG(); });
            EXPECT_EQ(testing_support::firstRaisedMessage(out.lines()), "invalid modulus");
            EXPECT_EQ(out.lines().at(0), c.printed);
            EXPECT_EQ(r.getEqExInGExtToInt(), grids);
            EXPECT_EQ(r.getEqExInEIntToExt(), elements);
            EXPECT_EQ(r.getEqExInEIdsByCode(), idsByCode);
            EXPECT_EQ(r.getEqExInEModulus(), 100);
        }
    }
}

TEST(XdbFile, ReadsMapsKeepingTheFirstValueOfAKey) {
    xdbImage im(64, 6);
    im.chain(2, 0, 1);
    im.entry(2, 0, "DISPR", {{13, 1}, {14, 3}, {15, 0}, {16, 7}});
    // Index block 3 names map data blocks 4 and 5.
    im.w(3, 22) = 2;
    im.w(3, 26) = 4;
    im.w(3, 28) = 5;
    im.w(4, 0) = 2;
    im.w(4, 2) = 2;
    im.w(4, 3) = 10, im.w(4, 4) = 100, im.w(4, 5) = 10, im.w(4, 6) = 101;
    im.w(5, 0) = 2;
    im.w(5, 2) = 1;
    im.w(5, 3) = 20, im.w(5, 4) = 200;
    xdb r;
    r.setForceSwapEndiannes(0);
    r.open(im.write("map", false), false);
    r.fillDictionnary();
    std::map<int, int> pairs{{1, 1}};
    r.fillMap(key("DISPR", 0), pairs);
    EXPECT_EQ(pairs, (std::map<int, int>{{10, 100}, {20, 200}}));
}

// Damaged files: each fails with a clear error, never a hang, a read past a
// block or an allocation of what a length word claims.
TEST(XdbFile, RejectsDamagedFiles) {
    struct Case {
        const char* what;
        void (*damage)(xdbImage&);
        void (*read)(xdb&);
        const char* message;
    };
    auto dict = [](xdb& r) { r.fillDictionnary(); };
    auto lama = [](xdb& r) {
        r.fillDictionnary();
        std::vector<int> w;
        r.fillTable(key("LAMA", 0), w);
    };
    auto grids = [](xdb& r) {
        r.fillDictionnary();
        r.fillEqExInG();
    };
    auto elements = [](xdb& r) {
        r.fillDictionnary();
        r.fillEqExInE();
    };
    auto map = [](xdb& r) {
        r.fillDictionnary();
        std::map<int, int> m;
        r.fillMap(key("LAMA", 0), m);
    };
    auto storage = [](xdb& r) {
        std::vector<int> w;
        r.readStorageBlock(7, w);
    };
    const Case cases[] = {
        {"dictionary chain back to its start", [](xdbImage& im) { im.chain(3, 2, 3); }, dict,
         "block chain loop"},
        {"dictionary block naming itself", [](xdbImage& im) { im.chain(2, 2, 2); }, dict,
         "block chain loop"},
        {"table chain naming itself", [](xdbImage& im) { im.chain(4, 4, 2); }, lama,
         "block chain loop"},
        {"dictionary count beyond the block", [](xdbImage& im) { im.w(2, 3) = 6; }, dict,
         "block count exceeds the block"},
        {"huge dictionary count", [](xdbImage& im) { im.w(2, 3) = 0x7fffffff; }, dict,
         "block count exceeds the block"},
        {"record count beyond the block", [](xdbImage& im) { im.w(4, 3) = 18; }, lama,
         "block count exceeds the block"},
        {"next block beyond the file", [](xdbImage& im) { im.chain(3, 7, 3); }, dict,
         "invalid index"},
        {"cached block beyond the file", [](xdbImage&) {}, storage, "invalid index"},
        {"grid modulus 0", [](xdbImage& im) { im.w(6, 8) = 0; }, grids, "invalid modulus"},
        {"element before any modulus",
         [](xdbImage& im) {
             im.entry(3, 1, "EQEXINE", {{13, 1}, {15, 6}, {16, 2}});
             im.w(6, 4) = 5001;
             im.w(6, 5) = 1201;
         },
         elements, "invalid modulus"},
        {"element after a modulus 0",
         [](xdbImage& im) {
             im.entry(3, 1, "EQEXINE", {{13, 1}, {15, 6}, {16, 2}});
             im.data(6, {0, 100, 0, 0, 5001, 1201});
         },
         elements, "invalid modulus"},
        {"map data block of field size 3",
         [](xdbImage& im) {
             im.w(5, 22) = 1;
             im.w(5, 26) = 4;
             im.w(4, 0) = 3;
         },
         map, "invalid field size"},
        {"map index count beyond the block", [](xdbImage& im) { im.w(5, 22) = 52; }, map,
         "block count exceeds the block"},
        {"map naming more data blocks than the file holds",
         [](xdbImage& im) {
             im.w(5, 22) = 10;
             for (int i = 0; i < 10; ++i) im.w(5, 26 + 2 * i) = 4;
             im.w(4, 0) = 2;
         },
         map, "invalid number of map blocks"},
        {"map pair count beyond the block",
         [](xdbImage& im) {
             im.w(5, 22) = 1;
             im.w(5, 26) = 4;
             im.w(4, 0) = 2;
             im.w(4, 2) = 63;
         },
         map, "block count exceeds the block"},
    };
    for (const Case& c : cases) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bigEndian ? ", big-endian" : ", little-endian"));
            xdbImage im = smallImage();
            c.damage(im);
            xdb r;
            r.setForceSwapEndiannes(0);
            r.open(im.write("damaged", bigEndian), false);
            EXPECT_EQ(failureOf([&] { c.read(r); }), c.message);
        }
    }
}

TEST(XdbFile, RejectsShortFilesAndHugeBlockSizes) {
    const xdbImage im = smallImage();
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // Cut inside the dictionary's second block.
        xdb r;
        r.setForceSwapEndiannes(0);
        r.open(im.write("cut", bigEndian, 128 * 4 * 2 + 100), false);
        EXPECT_EQ(failureOf([&] { r.fillDictionnary(); }), "error in read operation");
        // The reader is not stuck: the blocks that are there still read.
        std::vector<int> w;
        r.readBlock(2, w);
        EXPECT_EQ(w.size(), 128u);
    }

    // Files that cannot hold their first block are refused at the opening,
    // named, with what they lack, and nothing of them is kept.
    struct refusal {
        const char* what;
        std::string bytes;
        int force;  // the byte-order forcing value
        std::string message;  // after the quoted file name
    };
    const auto imageBytes = [](const xdbImage& image, bool bigEndian, std::size_t keep) {
        const std::vector<unsigned char> b = image.bytes(bigEndian);
        return std::string(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(keep, b.size())));
    };
    xdbImage huge = smallImage();
    huge.w(1, 0) = 0x7ffffff0;
    xdbImage eight = smallImage();
    eight.w(1, 0) = 8;
    xdbImage two = smallImage();
    two.w(1, 0) = 2;
    const std::size_t whole = 128 * 4 * 6;
    const std::vector<refusal> cases{
        {"an empty file", "", 0, " is too short for an XDB file: 0 bytes"},
        {"3 bytes", imageBytes(im, false, 3), 0, " is too short for an XDB file: 3 bytes"},
        {"5 bytes of text", "text\n", 0,
         " is not an XDB file, or is cut short: its first block would take 7816189392 bytes, the file holds 5"},
        // The first words of an OP2 file: a Fortran record of one word.
        {"an OP2 file", std::string("\4\0\0\0\3\0\0\0\4\0\0\0\x1c\0\0\0", 16), 0,
         " is not an XDB file: its first word (4) is no block size"},
        {"a block size of 8 (no dictionary start)", imageBytes(eight, false, whole), 0,
         " is not an XDB file: its first word (8) is no block size"},
        {"a block size of 2 (no block count)", imageBytes(two, false, whole), 0,
         " is not an XDB file: its first word (2) is no block size"},
        {"a file cut inside its first block", imageBytes(im, true, 100), 0,
         " is not an XDB file, or is cut short: its first block would take 512 bytes, the file holds 100"},
        // A block size word far beyond the file: no allocation of it. (Such
        // a big-endian word does not start with two zero bytes: its order is
        // forced.)
        {"a block size far beyond the file", imageBytes(huge, true, whole), -1,
         " is not an XDB file in the byte order asked for, or is cut short: its first block would take "
         "8589934528 bytes, the file holds 3072"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = ::testing::TempDir() + "refused." + std::to_string(::getpid()) + ".xdb";
        {
            std::ofstream os(path, std::ios::binary | std::ios::trunc);
            os << c.bytes;
        }
        xdb r;
        r.setForceSwapEndiannes(c.force);
        EXPECT_EQ(failureOf([&] { r.open(path, false); }), "file \"" + path + "\"" + c.message);
        EXPECT_TRUE(r.getDbGlobalInfo().empty());
        std::remove(path.c_str());
    }

    // A reader never opened has no block size, even for a chain without
    // block.
    xdb never;
    std::vector<int> words{7};
    EXPECT_EQ(failureOf([&] { never.readBlockSet(0, words); }), "insufficient size for dbGlobalInfo");
    EXPECT_EQ(words, std::vector<int>{7});
    never.readBlockSet(0, 5, words);
    EXPECT_TRUE(words.empty());
}

// The real file read in the wrong order announces a block size of 262144
// words, beyond its 81920 words.
TEST(XdbFile, RejectsTheRealFileReadInTheWrongOrder) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    xdb r;
    r.setForceSwapEndiannes(-1);
    EXPECT_EQ(failureOf([&] { r.open(bar1, false); }),
              "file \"" + bar1 + "\" is not an XDB file in the byte order asked for, or is cut short: "
              "its first block would take 1048576 bytes, the file holds 327680");
}

TEST(XdbFile, EmptyBlocksAndUnknownElementKindsDoNotStopTheReading) {
    xdbImage im = smallImage();
    // The dictionary goes on through block 5, which holds no entry.
    im.chain(2, 5, 2);
    im.chain(5, 3, 0);
    im.entry(2, 1, "EQEXINE", {{13, 1}, {15, 6}, {16, 2}});
    // Element 5003 of type code 250 (modulus 1000), element 5004 of code 1.
    im.chain(6, 0, 3);
    im.data(6, {0, 1000, 5003, 2250, 5004, 3001});
    xdb r;
    r.setForceSwapEndiannes(0);
    CoutCapture out;
    r.open(im.write("unknownKind", false), false);
    r.fillDictionnary();
    EXPECT_EQ(r.getDictWords().size(), 5u * 24u);
    EXPECT_EQ(r.getNbrDictEntriesOfName("LAMA"), 3);
    r.fillEqExInE();
    EXPECT_EQ(out.lines(),
              std::vector<std::string>{"Element 5003 of type code 250 is not listed by type code."});
    EXPECT_EQ(r.getEqExInEIntToExt(), (std::map<int, int>{{2250, 5003}, {3001, 5004}}));
    EXPECT_EQ(r.getEqExInEIdsByCode()[1], std::set<int>{5004});
}

TEST(XdbFile, DictionaryLookupsOfAbsentEntries) {
    xdbImage im = smallImage();
    xdb r;
    r.setForceSwapEndiannes(0);
    r.open(im.write("absent", false), false);
    r.fillDictionnary();
    std::vector<int> entry{1, 2, 3};
    CoutCapture out;
    testing_support::expectErr([&] { r.fillDictEntry(key("LAMA", 3), entry); });
    const auto lines = out.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("The invalid entry is xdb::dictEntryKey(\"LAMA\",3)Error in function "
                             "xdb::fillDictEntry",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(testing_support::firstRaisedMessage(lines), "invalid entry");
    EXPECT_EQ(entry, (std::vector<int>{1, 2, 3}));
    // Absent names give nothing; the entry's type id plays no part.
    std::vector<xdb::dictEntryKey> keys(2);
    r.getDictEntryKeysOfName("DISPR", keys);
    EXPECT_TRUE(keys.empty());
    xdb::dictEntryKey k = key("LAMA", 1);
    k.setName("LAMA");
    r.fillDictEntry(k, entry);
    EXPECT_EQ(entry.size(), 24u);

    // A first dictionary block of 0 gives an empty dictionary.
    im.w(1, 8) = 0;
    r.open(im.write("noDictionary", false), false);
    r.fillDictionnary();
    EXPECT_EQ(r.getNbrDictEntriesOfName("LAMA"), 0);
    EXPECT_TRUE(r.getDictKeyNames().empty());
    EXPECT_EQ(failureOf([&] { r.fillDictEntry(key("LAMA", 0), entry); }), "invalid entry");
    // Without EQEXING every grid lookup fails.
    r.fillEqExInG();
    int ext, code, cid;
    EXPECT_EQ(failureOf([&] { r.getNodeInfo(0, ext, code, cid); }), "invalid internal Id");
}
