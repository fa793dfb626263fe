// The listing of the grid point force tables of an XDB file: dictionary
// entries on standard output, one line per record word on the given stream.

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"
#include "support/capture.hpp"

using dravik::nastran::dataBase;
using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::oneBlockTable;
using testing_support::xdbTableLayout;

namespace {

// Load case "LC1"; in the dictionary a GPFV table comes before two GPFP
// tables, the second of which has two blocks. Word 2 of the GPFV record holds
// the text "AB\nC".
std::string writeImage(bool bigEndian) {
    const xdbTableLayout titles = testing_support::subCaseTitles();
    xdbTableLayout gpfv = oneBlockTable("GPFV", 3, {0, 1, 0, 100, 7, 0});
    gpfv.blocks.back().texts = {{5, "AB\nC", 1}};
    xdbTableLayout second = oneBlockTable("GPFP", 2, {0, 1});
    second.blocks.emplace_back();
    second.blocks.back().words = {5, 6};
    return testing_support::layoutTables(
               256, {oneBlockTable("SUBCASES", 8, {1, 0, 0, 1, 0, 0, 0, 0}, false), titles, gpfv,
                    oneBlockTable("GPFP", 2, {0, 1, 1, 100}), second})
        .write("gpf_listing", bigEndian);
}

std::string recordLine(int record, int pos, int word, const std::string& real,
                       const std::string& bytes) {
    std::ostringstream os;
    os << std::setw(8) << record << std::setw(4) << pos << std::setw(12) << word << std::setw(16)
       << real << "  \"" << bytes << "\"\n";
    return os.str();
}

const std::string nul4(4, '\0');

} // namespace

TEST(GridPointForceListing, TablesInNameThenIndexOrder) {
    for (bool be : {false, true}) {
        SCOPED_TRACE(be);
        const std::string path = writeImage(be);
        dataBase db;
        std::ostringstream os;
        CoutCapture cap;
        xdb::readXdbTEST(db, path, 0, os);

        // Standard output: the attachment's progress, then per table its key
        // and its 24 entry words eight to a line and an empty line, then the
        // closing of the file.
        const std::vector<std::string> out = cap.lines();
        ASSERT_EQ(out.size(), 1u + 3 * 5 + 1) << cap.str();
        EXPECT_EQ(out[0], "Attaching \"" + path + "\"... finished.");
        const char* const keys[3] = {"xdb::dictEntryKey(\"GPFP\",0)", "xdb::dictEntryKey(\"GPFP\",1)",
                                     "xdb::dictEntryKey(\"GPFV\",0)"};
        const int recordSizes[3] = {2, 2, 3};
        for (int t = 0; t < 3; ++t) {
            const std::size_t at = 1 + 5 * static_cast<std::size_t>(t);
            EXPECT_EQ(out[at], keys[t]);
            std::vector<int> words;
            for (int l = 1; l <= 3; ++l) {
                EXPECT_EQ(out[at + l].size(), 80u) << out[at + l];
                std::istringstream is(out[at + l]);
                for (int w; is >> w;) words.push_back(w);
            }
            ASSERT_EQ(words.size(), 24u);
            EXPECT_EQ(words[5], 1);
            EXPECT_EQ(words[16], recordSizes[t]);
            EXPECT_EQ(out[at + 4], "");
        }
        EXPECT_EQ(out.back(), "Closing file \"" + path + "\".");

        // The record words, records counted from 0 within each table and
        // across its blocks; the bytes of a word are shown as they lie in
        // memory, NUL bytes included and unreversed.
        const std::string text = be ? std::string("C\nBA") : std::string("AB\nC");
        const std::string expected =
            recordLine(0, 0, 0, "0", nul4) +
            recordLine(0, 1, 1, "1.4013e-45", std::string("\x01\0\0\0", 4)) +
            recordLine(1, 0, 1, "1.4013e-45", std::string("\x01\0\0\0", 4)) +
            recordLine(1, 1, 100, "1.4013e-43", std::string("d\0\0\0", 4)) +
            // GPFP index 1: its second block holds record 1.
            recordLine(0, 0, 0, "0", nul4) +
            recordLine(0, 1, 1, "1.4013e-45", std::string("\x01\0\0\0", 4)) +
            recordLine(1, 0, 5, "7.00649e-45", std::string("\x05\0\0\0", 4)) +
            recordLine(1, 1, 6, "8.40779e-45", std::string("\x06\0\0\0", 4)) +
            recordLine(0, 0, 0, "0", nul4) +
            recordLine(0, 1, 1, "1.4013e-45", std::string("\x01\0\0\0", 4)) +
            recordLine(0, 2, 0, "0", nul4) +
            recordLine(1, 0, 100, "1.4013e-43", std::string("d\0\0\0", 4)) +
            recordLine(1, 1, 7, "9.80909e-45", std::string("\x07\0\0\0", 4));
        const std::string listing = os.str();
        ASSERT_GT(listing.size(), expected.size());
        EXPECT_EQ(listing.substr(0, expected.size()), expected);
        const std::string last = listing.substr(expected.size());
        EXPECT_EQ(last.substr(0, 12), "       1   2");
        EXPECT_EQ(last.substr(40), "  \"" + text + "\"\n");
    }
}

TEST(GridPointForceListing, FileWithoutGridPointForces) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    const std::string path = testing_support::nastranFixture("frame_three_bars/bar1.xdb");
    dataBase db;
    std::ostringstream os;
    CoutCapture cap;
    xdb::readXdbTEST(db, path, 0, os);
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"Attaching \"" + path + "\"... finished.",
                                                     "Closing file \"" + path + "\"."}));
}

TEST(GridPointForceListing, FailureIsTracedAndLeavesNoFileOpen) {
    dataBase db;
    std::ostringstream os;
    const std::string missing = ::testing::TempDir() + "no_such_file.xdb";
    CoutCapture cap;
    testing_support::expectErr([&] { xdb::readXdbTEST(db, missing, 0, os); });
    EXPECT_NE(cap.str().find("impossible to open file"), std::string::npos);
    EXPECT_NE(cap.str().find("xdb::readXdbTEST"), std::string::npos);
    EXPECT_EQ(os.str(), "");
    // A forcing value outside -1, 0 and 1 fails before anything is listed.
    const std::string path = writeImage(false);
    testing_support::expectErr([&] { xdb::readXdbTEST(db, path, 2, os); });
    EXPECT_NE(cap.str().find("allowed arguments are -1, 0 and 1"), std::string::npos);
    EXPECT_EQ(os.str(), "");
}
