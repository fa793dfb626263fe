#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"

using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::failureOf;
using testing_support::xdbImage;
using testing_support::xdbTableLayout;

namespace {

int wordOfBytes(const char (&b)[4]) {
    int w;
    std::memcpy(&w, b, 4);
    return w;
}

std::string listed(const xdb& r, const std::vector<int>& words, int maxCount = 1000) {
    std::ostringstream os;
    r.debugBlock(os, "p", maxCount, words);
    return os.str();
}

// DISPR in blocks 3 and 4 with a block index (blocks 5 and 6); LOADR without
// blocks.
xdbImage image() {
    xdbTableLayout t;
    t.name = "DISPR";
    t.recordSize = 2;
    t.blocks.push_back({{0, 10}, {}, -1});
    t.blocks.push_back({{11, 12}, {}, -1});
    t.withMap = true;
    xdbTableLayout empty;
    empty.name = "LOADR";
    return testing_support::layoutTables(64, {t, empty});
}

} // namespace

TEST(XdbDiagnostics, WordLinesShowTheNumberRealAndText) {
    xdb clearFlag;
    EXPECT_EQ(listed(clearFlag, {0}), std::string("p") + "       1" + "           0" +
                                          std::string(17, ' ') + "0" + "   \"\"\n");
    const char ab[4] = {'A', 'B', '\n', 'C'};
    const char nul[4] = {'\0', 'X', 'Y', 'Z'};
    const char dcba[4] = {'D', 'C', 'B', 'A'};
    auto text = [](const std::string& line) { return line.substr(line.find('"')); };
    EXPECT_EQ(text(listed(clearFlag, {wordOfBytes(ab)})), "\"AB C\"\n");
    EXPECT_EQ(text(listed(clearFlag, {wordOfBytes(nul)})), "\"\"\n");
    EXPECT_EQ(text(listed(clearFlag, {wordOfBytes(dcba)})), "\"DCBA\"\n");
    EXPECT_EQ(listed(clearFlag, {}), "");
    EXPECT_EQ(listed(clearFlag, {1, 2}, 0), "");
    EXPECT_EQ(listed(clearFlag, {1, 2}, -3), "");
    std::ostringstream os;
    clearFlag.debugBlock(os, "", -2, static_cast<const int*>(nullptr));
    EXPECT_EQ(os.str(), "");

    // A file of the other byte order sets the swap flag.
    CoutCapture quiet;
    xdb swapped;
    swapped.open(image().write("diag", true), false);
    ASSERT_TRUE(swapped.getSwapEndiannes());
    EXPECT_EQ(text(listed(swapped, {wordOfBytes(dcba)})), "\"ABCD\"\n");
    EXPECT_EQ(text(listed(swapped, {wordOfBytes(nul)})), "\"\"\n");
}

TEST(XdbDiagnostics, BlockTableAndMapListings) {
    CoutCapture quiet;
    xdb r;
    r.open(image().write("diag", false), false);
    r.fillDictionnary();
    xdb::dictEntryKey dispr, loadr;
    dispr.init("DISPR", 0);
    loadr.init("LOADR", 0);

    std::ostringstream blocks;
    r.fillBlocks(dispr, blocks);
    std::istringstream in(blocks.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "   \"DISPR\":");
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    EXPECT_EQ(lines, 2 * 64);

    std::ostringstream none;
    r.fillBlocks(loadr, none);
    EXPECT_EQ(none.str(), "   \"LOADR\":\n");

    std::ostringstream map;
    r.fillMap(dispr, map);
    EXPECT_EQ(map.str(), "   \"DISPR\":\n                   0         3\n                  11         4\n\n");

    std::ostringstream table;
    r.fillTable(dispr, table);
    EXPECT_EQ(table.str().substr(0, 23), "   \"DISPR\":\nfillTable: ");

    CoutCapture out;
    r.printBlocks();
    int groups = 0;
    for (const std::string& l : out.lines()) groups += l == "brol:";
    EXPECT_EQ(groups, 6);
}

TEST(XdbDiagnostics, ListingALoopingChainFails) {
    xdbImage img = image();
    img.w(4, 1) = 3;
    CoutCapture quiet;
    xdb r;
    r.open(img.write("loop", false), false);
    r.fillDictionnary();
    xdb::dictEntryKey dispr;
    dispr.init("DISPR", 0);
    std::ostringstream os;
    EXPECT_EQ(failureOf([&] { r.fillBlocks(dispr, os); }), "block chain loop");
}
