/*
 * Checks how an xdb reader turns the load-case tables of a file into lcInfo records, and how
 * getLoadCaseInfo turns the identifiers stored with a result into a database key or a result
 * object. Small builders each describe one table, layoutTables joins them into an image, and
 * openImage writes the image and opens it. The list is filled before a lookup, because lookups
 * take their names, load ids and step values from what the filling gathered. The result filters
 * are process-wide, so the test that sets them also clears them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"

using dravik::iiKey;
using dravik::lcInfo;
using dravik::result;
using dravik::common::dataBase;
using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::failureOf;
using testing_support::xdbImage;
using testing_support::xdbTableLayout;

namespace {

const std::string bar1 = testing_support::nastranFixture("frame_three_bars/bar1.xdb");

// Gives the bit pattern of a float as a number word, so that the image stores it in the chosen
// byte order like an integer: 1.0f becomes 0x3F800000. memcpy avoids the undefined behaviour of
// reading a float through an integer pointer.
std::int32_t bits(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// SUBCASES: 8-word records (id, 0, 0, load id, ...), all in one block.
xdbTableLayout subcases(const std::vector<std::pair<int, int>>& idLoads) {
    xdbTableLayout t;
    t.name = "SUBCASES";
    t.recordSize = 8;
    t.blocks.emplace_back();
    for (const auto& p : idLoads) {
        const std::vector<std::int32_t> rec{p.first, 0, 0, p.second, 0, 0, 0, 0};
        t.blocks.back().words.insert(t.blocks.back().words.end(), rec.begin(), rec.end());
    }
    return t;
}

// SUBCTITL: 97-word records (id, title, subtitle, label with text 3 at word
// 91), two to a block of 256 words.
xdbTableLayout subctitl(const std::vector<std::tuple<int, std::string, std::string, std::string>>& recs) {
    xdbTableLayout t;
    t.name = "SUBCTITL";
    t.recordSize = 97;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        // Even ranks open a block: two records take 194 words and fit behind the 4 header words of
        // a 256-word block, while three would take 291. A block of fewer than 198 words could not
        // hold a pair.
        if (i % 2 == 0) t.blocks.emplace_back();
        xdbTableLayout::block& b = t.blocks.back();
        const int at = static_cast<int>(b.words.size());
        b.words.resize(b.words.size() + 97, 0);
        b.words[static_cast<std::size_t>(at)] = std::get<0>(recs[i]);
        // Each text gives its first word, its characters and its length in words. With the id in
        // word 0, the fields fill the record without a gap: words 1 to 32, 33 to 64, 65 to 90 and
        // 91 to 96.
        b.texts.push_back({at + 1, std::get<1>(recs[i]), 32});
        b.texts.push_back({at + 33, std::get<2>(recs[i]), 32});
        b.texts.push_back({at + 65, "", 26});
        b.texts.push_back({at + 91, std::get<3>(recs[i]), 6});
    }
    return t;
}

// LAMA: 7-word records (mode, order, eigenvalue, radians, cycles, mass,
// stiffness) of one sub-case.
xdbTableLayout lama(int subCase, const std::vector<float>& cycles, const char* name = "LAMA") {
    xdbTableLayout t;
    t.name = name;
    t.recordSize = 7;
    t.entryWords[5] = subCase;
    t.blocks.emplace_back();
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        const float c = cycles[i];
        const int m = static_cast<int>(i) + 1;
        // Mode and order both count from 1. The eigenvalue is the square of the given number while
        // radians and cycles repeat it, so a test can tell the eigenvalue column from the other
        // two: in a LAMB table 3.0 shows as eig = 9.0000.
        const std::vector<std::int32_t> rec{m, m, bits(c * c), bits(c), bits(c), bits(1.0f), 0};
        t.blocks.back().words.insert(t.blocks.back().words.end(), rec.begin(), rec.end());
    }
    return t;
}

// FOL, NLLF, TOL: 13 header words, then one value per word; entry word 19 is
// the number of values plus one.
xdbTableLayout valueList(const char* name, int subCase, const std::vector<float>& values) {
    xdbTableLayout t;
    t.name = name;
    t.recordSize = 1;
    t.entryWords[5] = subCase;
    t.blocks.emplace_back();
    // The header has to be in place before the values are pushed, so that the first one lands at
    // word 13. An empty list leaves the header alone with a count of 1, from which the steps test
    // expects no record.
    t.blocks.back().words.assign(13, 0);
    for (float v : values) t.blocks.back().words.push_back(bits(v));
    t.entryWords[19] = static_cast<int>(values.size()) + 1;
    return t;
}

iiKey ii(int a, int b) {
    iiKey k;
    k.init(a, b);
    return k;
}

// bigEndian reaches the writer but not the reader, which has to recognise the byte order from the
// file. The writer adds _be or _le to the name, so the two variants of one image do not overwrite
// each other.
void openImage(xdb& r, const xdbImage& img, const std::string& name, bool bigEndian) {
    r.open(img.write(name, bigEndian), false);
}

// The map owns the results it points to. The iiKey caches hold the same pointers without owning
// them, so they must not be followed after this call.
void freeResults(std::map<dataBase::key, result*>& results) {
    for (auto& p : results) delete p.second;
    results.clear();
}

} // namespace

TEST(XdbLoadCases, TheRealStaticFileHasOneStaticRecord) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    CoutCapture out;
    xdb r;
    r.open(bar1, false);
    r.fillXdbLcInfos();
    const std::vector<lcInfo>& infos = r.getXdbLcInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].getStrId1(), " THREE BAR FRAME MODEL");
    EXPECT_EQ(infos[0].getStrId2(), "Statics");
    EXPECT_EQ(infos[0].getStrId3(), "");
    // The integers of a static record are the sub-case and its load id. It has no step value, and
    // the real id is -1 to say so.
    EXPECT_EQ(infos[0].getIntId1(), 1);
    EXPECT_EQ(infos[0].getIntId2(), 1);
    EXPECT_EQ(infos[0].getRealId1(), -1.0f);
    EXPECT_EQ(r.getSubCaseTitles1().at(1), " LINEAR STATICS USER'S GUIDE PROBLEM 4.5");
    EXPECT_EQ(r.getLcItems().count(" THREE BAR FRAME MODEL"), 1u);
    // The load-case and equivalence tables are consumed; result tables stay.
    for (const char* used : {"SUBCASES", "SUBCTITL", "EQEXINE", "EQEXING"})
        EXPECT_EQ(r.getDictKeyNames().count(used), 0u) << used;
    EXPECT_EQ(r.getDictKeyNames().count("DISPR"), 1u);

    // Records of DISPR name their sub-case by the table's entry: approach 1.
    dataBase::key k;
    int intIds[2];
    float realIds[2];
    std::map<iiKey, result*> cache;
    // The arguments are the two stored identifiers, the result name, the approach, the format and
    // the tensor order, then the cache and the outputs. With approach 1 a first identifier other
    // than 0 is the sub-case itself, and the second integer stamp is its load id.
    ASSERT_TRUE(r.getLoadCaseInfo(1, 1, "Displacements, Translational", 1, 1, 1, cache, intIds,
                                  realIds, k));
    EXPECT_EQ(k.getCaseId(), " THREE BAR FRAME MODEL");
    EXPECT_EQ(k.getSubCaseId(), "Statics");
    EXPECT_EQ(k.getResId(), "Displacements, Translational");
    EXPECT_EQ(intIds[0], 1);
    EXPECT_EQ(intIds[1], 1);
}

// The modal file of both byte orders: two modes of sub-case 1, load case
// "LC-A".
TEST(XdbLoadCases, ModalFileGivesOneRecordPerModeInBothByteOrders) {
    for (bool bigEndian : {false, true}) {
        CoutCapture out;
        const xdbImage img = testing_support::layoutTables(
            256, {subcases({{1, 10}, {2, 20}}), subctitl({std::make_tuple(1, "MODES", "LC-A", "")}),
                  lama(1, {12.5f, 20.0f})});
        xdb r;
        openImage(r, img, "modal", bigEndian);
        // No filling call comes first: asking for the list builds it. Two modes of sub-case 1 and
        // one static record of sub-case 2 make the 3 records expected below.
        std::vector<lcInfo>& infos = r.getXdbLcInfos();
        ASSERT_EQ(infos.size(), 3u) << bigEndian;
        EXPECT_EQ(infos[0].getStrId1(), "LC-A");
        EXPECT_EQ(infos[0].getStrId2(), "Mode 1 (f = 12.5000)");
        EXPECT_EQ(infos[0].getIntId1(), 1);
        EXPECT_EQ(infos[0].getIntId2(), 1);
        EXPECT_EQ(infos[0].getRealId1(), 12.5f);
        EXPECT_EQ(infos[0].getRealId2(), -1.0f);
        EXPECT_EQ(infos[1].getStrId2(), "Mode 2 (f = 20.0000)");
        // Sub-case 2 has no SUBCTITL record and no mode: a static record
        // under its generic name.
        EXPECT_EQ(infos[2].getStrId1(), "SUBCASE 2");
        EXPECT_EQ(infos[2].getStrId2(), "Statics");
        EXPECT_EQ(infos[2].getIntId2(), 20);
        // Built once, the list is handed out without reading the file again.
        r.close();
        EXPECT_EQ(r.getXdbLcInfos().size(), 3u);

        dataBase::key k;
        int intIds[2];
        float realIds[2];
        std::map<iiKey, result*> cache;
        // The reader is closed by now, so the lookup depends on the gathered members alone.
        // Sub-case 1 with step 2 leads to the value 20.0 and so to the name of mode 2. For a mode
        // the first integer stamp is 0 and the second is the step number.
        ASSERT_TRUE(r.getLoadCaseInfo(1, 2, "Displacements, Translational", 4, 1, 1, cache, intIds,
                                      realIds, k));
        EXPECT_EQ(k.getCaseId(), "LC-A");
        EXPECT_EQ(k.getSubCaseId(), "Mode 2 (f = 20.0000)");
        EXPECT_EQ(intIds[0], 0);
        EXPECT_EQ(intIds[1], 2);
        EXPECT_EQ(realIds[0], 20.0f);
        EXPECT_EQ(realIds[1], 0.0f);
    }
}

TEST(XdbLoadCases, SubCasesWithoutTitleAreNamedFromSubCaseZeroOrGenerically) {
    CoutCapture out;
    {
        const xdbImage img = testing_support::layoutTables(
            256, {subcases({{1, 1}, {2, 2}}),
                  subctitl({std::make_tuple(0, "T0", "A", "L0"), std::make_tuple(1, "T1", " ", "L1")})});
        xdb r;
        openImage(r, img, "derived", false);
        r.fillXdbLcInfos();
        // A blank subtitle gives the generic "Load Case 1" even though sub-case 0 has a name,
        // while a sub-case without a record takes that name with a suffix: "A" becomes "A.SC2".
        EXPECT_EQ(r.getSubCaseTitles2(),
                  (std::map<int, std::string>{{0, "A"}, {1, "Load Case 1"}, {2, "A.SC2"}}));
        EXPECT_EQ(r.getDerivedLcNames(),
                  (std::map<std::string, std::set<std::string>>{{"A", {"A.SC2"}}}));
        std::set<std::string> lcNames;
        for (const auto& p : r.getLcItems()) lcNames.insert(p.first);
        EXPECT_EQ(lcNames, (std::set<std::string>{"A.SC2", "Load Case 1"}));
        EXPECT_EQ(r.getSubCaseTitles1().at(2), "T0");
        EXPECT_EQ(r.getSubCaseTitles3().at(2), "SUBCASE 2");
        EXPECT_EQ(r.getSubCaseTitles3().at(1), "L1");
        // Read again, the tables give the same members.
        const auto titles = r.getSubCaseTitles2();
        // const auto makes a copy even where a getter returns a reference, so the second filling
        // cannot alter the values it is compared with.
        const auto derived = r.getDerivedLcNames();
        r.fillLoadCases();
        EXPECT_EQ(r.getSubCaseTitles2(), titles);
        EXPECT_EQ(r.getDerivedLcNames(), derived);
    }
    {
        // A second record of a sub-case keeps the first one's texts, yet
        // both names are load cases of the file.
        const xdbImage img = testing_support::layoutTables(
            256, {subctitl({std::make_tuple(3, "T1", "FIRST", ""), std::make_tuple(3, "T2", "SECOND", "")})});
        xdb r;
        openImage(r, img, "twice", false);
        r.fillXdbLcInfos();
        EXPECT_EQ(r.getSubCaseTitles2(), (std::map<int, std::string>{{3, "FIRST"}}));
        EXPECT_EQ(r.getSubCaseTitles1().at(3), "T1");
        EXPECT_EQ(r.getLcItems().size(), 2u);
    }
    {
        // A subtitle of tabs names nothing: its sub-case is listed, and its
        // results are keyed, as "Load Case 1".
        const xdbImage img = testing_support::layoutTables(
            256, {subcases({{1, 1}, {2, 2}}), subctitl({std::make_tuple(1, "T1", "\t\t", "")})});
        xdb r;
        openImage(r, img, "generic", false);
        const std::vector<lcInfo>& infos = r.getXdbLcInfos();
        ASSERT_EQ(infos.size(), 2u);
        EXPECT_EQ(infos[0].getStrId1(), "Load Case 1");
        EXPECT_EQ(infos[1].getStrId1(), "SUBCASE 2");
        EXPECT_EQ(r.getSubCaseTitles1().at(2), "");
        EXPECT_TRUE(r.getDerivedLcNames().empty());
        dataBase::key k;
        int intIds[2];
        float realIds[2];
        std::map<iiKey, result*> cache;
        ASSERT_TRUE(r.getLoadCaseInfo(1, 1, "R", 1, 1, 1, cache, intIds, realIds, k));
        EXPECT_EQ(k.getCaseId(), "Load Case 1");
        EXPECT_EQ(r.getSubCaseTitles2().at(1), "Load Case 1");
    }
}

TEST(XdbLoadCases, StepTablesGiveRecordsInSubCaseThenTableOrder) {
    CoutCapture out;
    xdbTableLayout lamc;
    lamc.name = "LAMC";
    lamc.recordSize = 6;
    lamc.entryWords[5] = 10;
    lamc.blocks.push_back({{7, 0, bits(1.5f), bits(-2.0f), 0, 0}, {}, -1});
    // The input order differs from the expected one: SUBCASES lists 10 before 2, and LAMC and LAMB
    // come before LAMA. The records follow the sub-case number, then LAMA, LAMB, LAMC, and two
    // tables of one name keep their order, 1.0 before 8.0. The empty TOL and the unlisted sub-case
    // 99 add nothing, which leaves 3 + 4 = 7 records.
    const xdbImage img = testing_support::layoutTables(
        256, {valueList("FOL", 2, {5.0f, 6.0f, 7.0f}), lamc, lama(10, {3.0f}, "LAMB"),
              subcases({{10, 100}, {2, 200}}), valueList("TOL", 2, {}), lama(10, {1.0f}),
              lama(99, {2.0f}), lama(10, {8.0f})});
    xdb r;
    openImage(r, img, "steps", false);
    const std::vector<lcInfo>& infos = r.getXdbLcInfos();
    std::vector<std::string> names;
    for (const lcInfo& i : infos) names.push_back(i.getStrId1() + "|" + i.getStrId2());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "SUBCASE 2|Output 1 (f = 5.0000)", "SUBCASE 2|Output 2 (f = 6.0000)",
                         "SUBCASE 2|Output 3 (f = 7.0000)", "SUBCASE 10|Mode 1 (f = 1.0000)",
                         "SUBCASE 10|Mode 1 (f = 8.0000)", "SUBCASE 10|Mode 1 (eig = 9.0000)",
                         "SUBCASE 10|Mode 1 (eig = 1.5000+-2.0000*i)"}));
    // The complex record is named after its position, "Mode 1", but carries the stored number 7 as
    // its id, and the map of complex values is keyed by that number too.
    EXPECT_EQ(infos[6].getIntId2(), 7);
    EXPECT_EQ(infos[6].getRealId2(), -2.0f);
    // Of two entries giving mode 1 of sub-case 10, the first one's value
    // keys the results; a table of a sub-case without title gives no record.
    EXPECT_EQ(r.getStepValues().at(ii(10, 1)), 1.0f);
    EXPECT_EQ(r.getStepValues().at(ii(99, 1)), 2.0f);
    EXPECT_EQ(r.getStepValues().at(ii(2, 3)), 7.0f);
    EXPECT_EQ(r.getComplexStepValues().at(ii(10, 7)), std::complex<float>(1.5f, -2.0f));
    // The complex mode numbered 7 at position 1 is listed with a warning.
    bool warned = false;
    for (const std::string& l : out.lines()) warned |= l.find("Warning: complex mode 7") == 0;
    EXPECT_TRUE(warned);
}

TEST(XdbLoadCases, CorruptLoadCaseTablesFailInsteadOfLoopingOrReadingBeyond) {
    struct badCase {
        const char* what;
        std::vector<xdbTableLayout> tables;
        const char* message;
    };
    xdbTableLayout zeroTitleSize = subctitl({std::make_tuple(1, "T", "N", "")});
    // Word 16 of an entry holds the record size. With 0 a loop that advances by one record would
    // stay on the same words for ever.
    zeroTitleSize.entryWords[16] = 0;
    xdbTableLayout zeroLamaSize = lama(1, {1.0f});
    zeroLamaSize.entryWords[16] = 0;
    xdbTableLayout hugeCount = subcases({{1, 1}});
    // At 8 words a record, 2000000000 records need 16000000000 words, which overflows a 32-bit int
    // as well as the table. The FOL case below has one word per record, so its product still fits
    // an int and tests the plain limit.
    hugeCount.entryWords[19] = 2000000000;
    xdbTableLayout hugeFol = valueList("FOL", 1, {1.0f});
    hugeFol.entryWords[19] = 2000000000;
    const std::vector<badCase> cases{
        {"SUBCTITL record size 0", {zeroTitleSize}, "invalid record size"},
        {"LAMA record size 0", {subcases({{1, 1}}), zeroLamaSize}, "invalid record size"},
        {"SUBCASES count beyond its words", {hugeCount}, ""},
        {"FOL count beyond its words", {subcases({{1, 1}}), hugeFol}, ""},
    };
    for (const badCase& c : cases) {
        const xdbImage img = testing_support::layoutTables(256, c.tables);
        CoutCapture quiet;
        xdb r;
        openImage(r, img, "bad", false);
        // This second capture starts after the opening, so the lines it holds while the filling
        // runs come from the filling alone.
        CoutCapture out;
        testing_support::expectErr([&] { r.fillXdbLcInfos(); });
        EXPECT_EQ(testing_support::firstRaisedMessage(out.lines()), c.message) << c.what;
    }
}

namespace {
// Sub-cases 1 ("LC1", load 11), 2 (no title, derived "Z.SC2") and 0 ("Z"),
// at SUBCASES positions 1 to 3; modes of sub-case 1 in LAMA.
xdbImage keyedImage() {
    return testing_support::layoutTables(
        256, {subcases({{1, 11}, {2, 22}, {0, 0}}),
              subctitl({std::make_tuple(0, "T", "Z", ""), std::make_tuple(1, "T", "LC1", "")}),
              lama(1, {4.0f})});
}
} // namespace

TEST(XdbLoadCases, KeyBuilderNamesEveryApproachAndRefusesUnknownIdentifiers) {
    CoutCapture quiet;
    xdb r;
    openImage(r, keyedImage(), "keyed", false);
    r.fillXdbLcInfos();
    struct keyCase {
        int lcId1, lcId2, approach;
        const char* caseName;  // null: the call fails with message
        const char* scOrMessage;
    };
    // A first identifier of 0 makes the second a position in SUBCASES. Otherwise a static lookup
    // ignores the second, which is why (1, 5) succeeds. For approaches 2 to 6 the pair is sub-case
    // and step, and the approach picks the wording around the same 4.0. Approach 7 looks among the
    // complex values, of which this file has none, so it fails for a pair that the others accept.
    const std::vector<keyCase> cases{
        {1, 5, 1, "LC1", "Statics"},
        {0, 2, 1, "Z.SC2", "Statics"},  // sub-case by SUBCASES position
        {1, 1, 4, "LC1", "Mode 1 (f = 4.0000)"},
        {1, 1, 3, "LC1", "Output 1 (f = 4.0000)"},
        {1, 1, 6, "LC1", "Mode 1 (eig = 4.0000)"},
        {1, 1, 5, "LC1", "Step 1 (s = 4.0000)"},
        {1, 1, 2, "LC1", "Step 1 (t = 4.0000)"},
        {0, 1, 0, nullptr, "invalid approach_code"},
        {1, 1, 8, nullptr, "invalid approach_code"},
        {1, 1, -1, nullptr, "invalid approach_code"},
        {5, 1, 1, nullptr, "invalid lcId2 value"},
        {0, 9, 1, nullptr, "invalid lcId2 value"},
        {5, 1, 4, nullptr, "invalid lcId1 value"},
        {1, 2, 4, nullptr, "corresponding eigen-value is not found"},
        {1, 2, 2, nullptr, "corresponding time value is not found"},
        {1, 2, 5, nullptr, "corresponding continuation step is not found"},
        {1, 1, 7, nullptr, "corresponding complex eigen-value is not found"},
    };
    // One cache serves all the cases although (1, 1) comes back with several approaches and names,
    // so this form has to work out its key at each call and not answer from the pair.
    std::map<iiKey, result*> cache;
    for (const keyCase& c : cases) {
        dataBase::key k;
        int intIds[2] = {-5, -5};
        float realIds[2] = {-5.0f, -5.0f};
        const std::string what = std::to_string(c.lcId1) + "," + std::to_string(c.lcId2) + "," +
                                 std::to_string(c.approach);
        if (c.caseName == nullptr) {
            EXPECT_EQ(failureOf([&] {
                          r.getLoadCaseInfo(c.lcId1, c.lcId2, "R", c.approach, 1, 1, cache, intIds,
                                            realIds, k);
                      }),
                      c.scOrMessage)
                << what;
            // The stamp held -5 before the call: it is reset to 0 even when the identifiers are
            // refused, so a caller cannot count on its old stamps after a failure.
            EXPECT_EQ(realIds[1], 0.0f) << what;
            continue;
        }
        ASSERT_TRUE(r.getLoadCaseInfo(c.lcId1, c.lcId2, "R", c.approach, 1, 1, cache, intIds,
                                      realIds, k))
            << what;
        EXPECT_EQ(k.getCaseId(), c.caseName) << what;
        EXPECT_EQ(k.getSubCaseId(), c.scOrMessage) << what;
        EXPECT_EQ(k.getResId(), "R") << what;
        if (c.approach == 1) {
            EXPECT_EQ(intIds[1], c.lcId1 == 0 ? 22 : 11) << what;
        } else {
            EXPECT_EQ(intIds[0], 0) << what;
            EXPECT_EQ(intIds[1], c.lcId2) << what;
            EXPECT_EQ(realIds[0], 4.0f) << what;
        }
    }
    // Sub-case 0 (SUBCASES position 3) names no load case of a static
    // table: false, key unchanged.
    dataBase::key k;
    k.setCaseId("unchanged");
    int intIds[2];
    float realIds[2];
    EXPECT_FALSE(r.getLoadCaseInfo(0, 3, "R", 1, 1, 1, cache, intIds, realIds, k) ||
                 k.getCaseId() != "unchanged");
}

TEST(XdbLoadCases, ResultFinderCreatesFiltersAndCachesPerPair) {
    CoutCapture quiet;
    xdb r;
    openImage(r, keyedImage(), "finder", false);
    r.fillXdbLcInfos();
    std::map<dataBase::key, result*> results;
    std::map<iiKey, result*> cache;

    result* a = r.getLoadCaseInfo(1, 1, "Displacements, Translational", 4, 2, 1, cache, results);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getName(), "Displacements, Translational");
    EXPECT_EQ(a->getFormat(), 2);
    EXPECT_EQ(a->getTensorOrder(), 1);
    EXPECT_EQ(a->getIntId(1), 1);
    EXPECT_EQ(a->getRealId(0), 4.0f);
    // Cached: a later call with other stamps returns the same result unchanged.
    EXPECT_EQ(r.getLoadCaseInfo(1, 1, "Displacements, Translational", 4, 3, 2, cache, results), a);
    EXPECT_EQ(a->getFormat(), 2);

    // Two static pairs of one key share the result; the last one stamps it.
    std::map<iiKey, result*> staticCache;
    // A static lookup ignores 3 and 4 here, so both pairs give the key of LC1, Statics and F. The
    // second pair is not in the cache yet; it finds the existing result by its key and changes the
    // tensor order from 0 to 2.
    result* s1 = r.getLoadCaseInfo(1, 3, "F", 1, 1, 0, staticCache, results);
    result* s2 = r.getLoadCaseInfo(1, 4, "F", 1, 1, 2, staticCache, results);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(s2->getTensorOrder(), 2);

    // An empty result name: nothing created, nothing cached.
    std::map<iiKey, result*> emptyCache;
    const std::size_t before = results.size();
    EXPECT_EQ(r.getLoadCaseInfo(1, 1, "", 4, 1, 1, emptyCache, results), nullptr);
    EXPECT_TRUE(emptyCache.empty());
    EXPECT_EQ(results.size(), before);

    // Sub-case 0 of a static table, and a load case that the process-wide
    // filter rejects: null, cached as null.
    std::map<iiKey, result*> skipCache;
    EXPECT_EQ(r.getLoadCaseInfo(0, 3, "F", 1, 1, 1, skipCache, results), nullptr);
    // The filter names a load case that the file lacks, so LC1 is refused. It holds for the whole
    // process and has to be removed before other tests look up results.
    dataBase::initResFilters(std::set<std::string>{"other"}, std::set<std::string>{},
                             std::set<std::string>{});
    EXPECT_EQ(r.getLoadCaseInfo(1, 2, "F", 1, 1, 1, skipCache, results), nullptr);
    // Refused pairs are stored too, so an entry in the cache does not mean that there is a result:
    // the pointer itself has to be tested.
    EXPECT_EQ(skipCache.size(), 2u);
    EXPECT_EQ(skipCache.begin()->second, nullptr);
    dataBase::clearResFilters();
    EXPECT_EQ(results.size(), before);
    freeResults(results);
}
