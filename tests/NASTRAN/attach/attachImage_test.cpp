// Attachments of small generated XDB files: grid point force and composite
// ply tables read on demand through the table cursor, and the items and
// name indexes built when a file is attached.

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::result;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::oneBlockTable;
using testing_support::xdbTableLayout;
using rk = dravik::result::key;
using names = std::set<std::string>;

namespace {

std::int32_t real(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Load case "LC1" (sub-case 1, static); grids 1 to 3 at indices 1 to 3;
// quadrilaterals 10 and 11 at indices 1 and 2.
std::string writeImage(const std::string& name, bool bigEndian) {
    const xdbTableLayout titles = testing_support::subCaseTitles();
    const float f = 1.0f;
    const std::vector<xdbTableLayout> tables = {
        oneBlockTable("SUBCASES", 8, {1, 0, 0, 1, 0, 0, 0, 0}, false),
        titles,
        oneBlockTable("EQEXING", 3, {0, 0, 0, 0, 10, 0, 1, 11, 0, 2, 21, 5, 3, 31, 0}, false),
        oneBlockTable("EQEXINE", 2, {0, 100, 10, 101, 11, 201}, false),
        // GPFP: header (modulus 1), grid 1 -> row 100, grid 2 -> row 200.
        oneBlockTable("GPFP", 2, {0, 1, 1, 100, 2, 200}),
        // GPFV rows: element 10 then applied load at grid 1; element 11 at grid 2.
        oneBlockTable("GPFV", 9,
              {100, 1, 10, real(f), 0, 0, 0, 0, 0, 101, 0, -1, real(2 * f), 0, 0, 0, 0, 0,
               200, 0, 11, real(3 * f), 0, 0, 0, 0, 0}),
        // Plies: continuation records first (negative keys), then the header,
        // then the first ply of elements 10 (three plies) and 11 (one ply).
        oneBlockTable("GQD4R", 8,
              {-5, -4, 2, real(2), 0, 0, 0, 0, -4, 0, 3, real(3), 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
               0, 0, 1, -5, 1, real(1), 0, real(0.5f), 0, 0, 2, 0, 1, real(7), 0, 0, 0, 0}),
    };
    return testing_support::layoutTables(256, tables).write(name, bigEndian);
}

// Every case runs on the file in both byte orders.
class GeneratedFile : public ::testing::Test {
protected:
    void attach(bool bigEndian) {
        dravik::common::dataBase::cleanMapKeyResults(out);
        path = writeImage("gpf_ply", bigEndian);
        CoutCapture cap;
        db.attachXdb(path, 0);
    }
    void TearDown() override { dravik::common::dataBase::cleanMapKeyResults(out); }
    const result* find(const std::string& res) const {
        dravik::common::dataBase::key k;
        k.setCaseId("LC1");
        k.setSubCaseId("Statics");
        k.setResId(res);
        const auto it = out.find(k);
        return it == out.end() ? nullptr : it->second;
    }
    float first(const std::string& res, const rk& k) const {
        const result* r = find(res);
        if (r == nullptr || !r->checkKeyExists(k)) return -1e30f;
        return r->getData().find(k)->second.getConstVals()[0];
    }
    std::string path;
    dataBase db;
    dataBase::resultMap out;
};

TEST_F(GeneratedFile, ItemsJoinGridPointForceTables) {
    for (bool be : {false, true}) {
        SCOPED_TRACE(be);
        attach(be);
        const dravik::nastran::xdbAttachment& att = *db.getAttachment(path);
        ASSERT_EQ(att.getNbrItems(), 2);
        EXPECT_EQ(att.getItem(0).dekA.getName(), "GPFP");
        EXPECT_EQ(att.getItem(0).dekB.getName(), "GPFV");
        EXPECT_EQ(att.getItem(1).dekA.getName(), "GQD4R");
        EXPECT_EQ(att.getItem(1).dekB.getName(), "");
        CoutCapture cap;
        EXPECT_THROW(att.getItem(2), dravik::err);
        EXPECT_THROW(att.getItem(-1), dravik::err);
        names res;
        db.getAttachmentResNames(path, "LC1", res);
        EXPECT_EQ(res.size(), 11u); // ten grid point force results and the ply strains
        EXPECT_EQ(db.getAttachmentNbrResults(path, "LC1"), 11);
    }
}

TEST_F(GeneratedFile, WholeTablesOnDemand) {
    for (bool be : {false, true}) {
        SCOPED_TRACE(be);
        attach(be);
        CoutCapture cap;
        db.getAttachmentResults(path, "LC1", {"Statics"},
                                {"Grid Point Forces, Internal Forces",
                                 "Grid Point Forces, Applied Forces", "Strain Tensor"},
                                {}, {}, out);
        EXPECT_EQ(first("Grid Point Forces, Internal Forces", rk(10, 1, -999, 0)), 1.0f);
        EXPECT_EQ(first("Grid Point Forces, Applied Forces", rk(-999, 1, -999, 0)), 2.0f);
        EXPECT_EQ(first("Grid Point Forces, Internal Forces", rk(11, 2, -999, 0)), 3.0f);
        const result* plies = find("Strain Tensor");
        ASSERT_NE(plies, nullptr);
        EXPECT_EQ(plies->getSize(), 4);
        EXPECT_EQ(first("Strain Tensor", rk(10, -999, 3, 102)), 3.0f);
        EXPECT_EQ(first("Strain Tensor", rk(11, -999, 1, 102)), 7.0f);
        // The grid equivalence gives grid 2 the system 5.
        EXPECT_EQ(find("Grid Point Forces, Internal Forces")->getData().find(rk(11, 2, -999, 0))->second.getCid(), 5);
    }
}

TEST_F(GeneratedFile, GroupsReadOnlyTheirEntities) {
    for (bool be : {false, true}) {
        SCOPED_TRACE(be);
        attach(be);
        CoutCapture cap;
        group grp;
        grp.addNodeEntity(2);
        grp.addElementEntity(11);
        db.getAttachmentResults(path, "LC1", {"Statics"},
                                {"Grid Point Forces, Internal Forces", "Strain Tensor"}, "NodesOnly",
                                grp, {}, {}, out);
        EXPECT_EQ(find("Grid Point Forces, Internal Forces")->getSize(), 0);
        EXPECT_EQ(find("Strain Tensor"), nullptr);
        dravik::common::dataBase::cleanMapKeyResults(out);

        db.getAttachmentResults(path, "LC1", {"Statics"},
                                {"Grid Point Forces, Internal Forces", "Strain Tensor"}, "ElemNodes",
                                grp, {}, {}, out);
        EXPECT_EQ(first("Grid Point Forces, Internal Forces", rk(11, 2, -999, 0)), 3.0f);
        EXPECT_EQ(find("Grid Point Forces, Internal Forces")->getSize(), 1);
        // Element tables are searched at the group's elements: a ply entry
        // needs its node in the group too with "ElemNodes".
        EXPECT_EQ(find("Strain Tensor")->getSize(), 0);
        dravik::common::dataBase::cleanMapKeyResults(out);

        db.getAttachmentResults(path, "LC1", {"Statics"}, {"Strain Tensor"}, "Elements", grp, {}, {},
                                out);
        EXPECT_EQ(find("Strain Tensor")->getSize(), 1);
        EXPECT_EQ(first("Strain Tensor", rk(11, -999, 1, 102)), 7.0f);
    }
}

// The sub-case tables of load case "LC1" (sub-case 1, static), its
// subtitle given.
std::vector<xdbTableLayout> subCaseTables(const std::string& subtitle) {
    return {oneBlockTable("SUBCASES", 8, {1, 0, 0, 1, 0, 0, 0, 0}, false), testing_support::subCaseTitles(subtitle)};
}

// Spring forces of the elements of indices 1 to 4, of which the element
// equivalence names 1 and 3 only: the records of the others are passed over
// with their lines, and no entry stands under a made-up id.
TEST(GeneratedFaults, RecordsOfUnnamedElementsArePassedOver) {
    std::vector<xdbTableLayout> tables = subCaseTables("LC1");
    tables.push_back(oneBlockTable("EQEXINE", 2, {0, 100, 50, 116, 52, 316}, false));
    tables.push_back(oneBlockTable("FELSR", 2,
                                   {0, 1, 1, real(1.5f), 2, real(2.5f), 3, real(3.5f), 4, real(4.5f)}));
    const std::string path = testing_support::layoutTables(256, tables).write("unnamed", false);
    dataBase db;
    CoutCapture cap;
    db.attachXdb(path, 0);
    dataBase::resultMap out;
    db.getAttachmentResults(path, "LC1", {"Statics"}, {"Spring Scalar Forces"}, {}, {}, out);
    ASSERT_EQ(out.size(), 1u);
    const result& r = *out.begin()->second;
    EXPECT_EQ(r.getSize(), 2);
    EXPECT_EQ(r.getData().find(rk(50, -999, -999, 0))->second.getConstVals()[0], 1.5f);
    EXPECT_EQ(r.getData().find(rk(52, -999, -999, 0))->second.getConstVals()[0], 3.5f);
    EXPECT_FALSE(r.checkKeyExists(rk(-1, -999, -999, 0)));
    for (int index : {2, 4})
        EXPECT_NE(cap.str().find("with XDB intElemId = " + std::to_string(index) + " and accessType = 16"),
                  std::string::npos)
            << cap.str();
    dravik::common::dataBase::cleanMapKeyResults(out);
}

// A subtitle of tabs names no load case: the sub-case is listed, and its
// results are read, as "Load Case 1".
TEST(GeneratedFaults, SubtitleOfTabsIsReadAsNone) {
    std::vector<xdbTableLayout> tables = subCaseTables("\t\t\t");
    tables.push_back(oneBlockTable("EQEXING", 3, {0, 0, 0, 0, 10, 0, 1, 11, 0}, false));
    tables.push_back(oneBlockTable("DISPR", 7, {0, 1, 0, 0, 0, 0, 0, 1, real(1.0f), 0, 0, 0, 0, 0}));
    const std::string path = testing_support::layoutTables(256, tables).write("tabs", false);
    dataBase db;
    CoutCapture cap;
    names lcs;
    dravik::nastran::xdb::getXdbLcNames(path, 0, lcs);
    EXPECT_EQ(lcs, names{"Load Case 1"});
    db.readXdb(path, 0, {}, {}, {});
    EXPECT_EQ(db.getResultSize("Load Case 1", "Statics", "Displacements, Translational"), 1);
}

// A file that claims far more blocks than it holds, whose displacement
// table ends in a block without records linked to itself: attaching reads
// no record, so the file attaches; the query that walks the table fails
// with the loop once it has read the blocks the file holds (each block
// read is one use of the block cache). The reading of the whole file fails
// with the loop too (its reader empties the cache, count included, as it
// ends: the count tells nothing there).
TEST(GeneratedFaults, QueryOfAChainThatLoopsFailsAtTheBlocksTheFileHolds) {
    std::vector<xdbTableLayout> tables = subCaseTables("LC1");
    tables.push_back(oneBlockTable("EQEXING", 3, {0, 0, 0, 0, 10, 0, 1, 11, 0}, false));
    xdbTableLayout disp = oneBlockTable("DISPR", 7, {0, 1, 0, 0, 0, 0, 0, 1, real(1.0f), 0, 0, 0, 0, 0});
    disp.blocks.emplace_back();
    tables.push_back(disp);
    // Blocks: 1 global, 2 dictionary, 3 to 5 the sub-case and grid tables,
    // 6 and 7 the displacements, 8 and 9 their index.
    testing_support::xdbImage img = testing_support::layoutTables(256, tables);
    const int heldBlocks = 9;
    img.w(1, testing_support::xdbLayout::globalInfo::nbrBlocks) = 100000;
    img.chain(7, 7, 0);
    const std::string path = img.write("loop", false);
    using storage = dravik::common::attachStorage;
    storage::setStorageMaxCapacity(1000000);
    dataBase db;
    CoutCapture cap;
    db.attachXdb(path, 0);
    ASSERT_EQ(db.getAttachment(path)->getNbrItems(), 1);
    dataBase::resultMap out;
    const int before = storage::getStorageAccessCounter();
    EXPECT_THROW(db.getAttachmentResults(path, "LC1", {"Statics"}, {"Displacements, Translational"}, {},
                                         {}, out),
                 dravik::err);
    EXPECT_LE(storage::getStorageAccessCounter() - before, heldBlocks);
    EXPECT_EQ(testing_support::firstRaisedMessage(cap.lines()), "block chain loop");
    dravik::common::dataBase::cleanMapKeyResults(out);

    cap.clear();
    dataBase whole;
    EXPECT_THROW(whole.readXdb(path, 0, {}, {}, {}), dravik::err);
    EXPECT_EQ(testing_support::firstRaisedMessage(cap.lines()), "block chain loop");
    storage::setStorageMaxCapacity(0);
}

// Grid point force rows without their index table are skipped with a line;
// the other tables of the file stay readable.
TEST(GeneratedFaults, GridPointForceRowsWithoutTheirIndexAreSkipped) {
    std::vector<xdbTableLayout> tables = subCaseTables("LC1");
    tables.push_back(oneBlockTable("EQEXINE", 2, {0, 100, 50, 116}, false));
    tables.push_back(oneBlockTable("FELSR", 2, {0, 1, 1, real(1.5f)}));
    tables.push_back(oneBlockTable("GPFV", 9, {100, 0, 50, real(1.0f), 0, 0, 0, 0, 0}));
    const std::string path = testing_support::layoutTables(256, tables).write("lonegpfv", false);
    dataBase db;
    CoutCapture cap;
    db.attachXdb(path, 0);
    EXPECT_NE(cap.str().find(" finished.\n   Table \"GPFV\" of index 0 skipped: the file holds no "
                             "table \"GPFP\" of that index.\n"),
              std::string::npos)
        << cap.str();
    EXPECT_EQ(db.getAttachment(path)->getNbrItems(), 1);
    dataBase::resultMap out;
    db.getAttachmentResults(path, "LC1", {"Statics"}, {"Spring Scalar Forces"}, {}, {}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.begin()->second->getSize(), 1);
    dravik::common::dataBase::cleanMapKeyResults(out);
}

// Scalar springs of every kind are read through a group: the element
// equivalence may file a spring under any of the spring access types.
TEST(GeneratedSprings, GroupExtractionFindsEverySpringKind) {
    const xdbTableLayout titles = testing_support::subCaseTitles();
    const std::vector<xdbTableLayout> tables = {
        oneBlockTable("SUBCASES", 8, {1, 0, 0, 1, 0, 0, 0, 0}, false),
        titles,
        oneBlockTable("EQEXINE", 2, {0, 100, 50, 116, 51, 217}, false),
        oneBlockTable("FELSR", 2, {0, 1, 1, real(2.5f), 2, real(3.5f)}),
    };
    const std::string path = testing_support::layoutTables(256, tables).write("springs", false);
    dataBase db;
    CoutCapture cap;
    db.attachXdb(path, 0);
    group grp;
    grp.addElementEntity(50);
    grp.addElementEntity(51);
    dataBase::resultMap out;
    db.getAttachmentResults(path, "LC1", {"Statics"}, {"Spring Scalar Forces"}, "Elements", grp,
                            {}, {}, out);
    ASSERT_EQ(out.size(), 1u);
    const result& r = *out.begin()->second;
    EXPECT_EQ(r.getSize(), 2) << cap.str();
    EXPECT_TRUE(r.checkKeyExists(rk(51, -999, -999, 0)));
    dravik::common::dataBase::cleanMapKeyResults(out);
}

} // namespace
