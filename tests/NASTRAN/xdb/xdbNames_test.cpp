/*
 * Checks the names an xdb reader gives out: the result names a table type stands for, the load
 * cases, sub-cases and results found by file name, and the printed listings of the dictionary and
 * of items. The queries by file name open and close the file themselves, which the tests follow
 * through the captured output lines. The listing tests build an image of named tables, open it and
 * call fillDictionnary before they print, since entries are looked up in the dictionary held in
 * memory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"

using dravik::lcInfo;
using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::failureOf;
using testing_support::linesOf;
using testing_support::xdbImage;
using testing_support::xdbTableLayout;

namespace {

const std::string bar1 = testing_support::nastranFixture("frame_three_bars/bar1.xdb");

std::set<std::string> resNamesOf(const std::string& table) {
    std::set<std::string> s;
    xdb::getXdbKeyResNames(table, s);
    return s;
}

// Describes a table without blocks, which exists as a dictionary entry alone; that is enough for
// the listings. The words map a position in the 24-word entry to its value.
xdbTableLayout table(const std::string& name, std::map<int, int> words = {}) {
    xdbTableLayout t;
    t.name = name;
    t.entryWords = std::move(words);
    return t;
}

} // namespace

TEST(XdbNames, ResultNamesOfTableTypes) {
    using S = std::set<std::string>;
    // The table name has to match exactly: lower case or a trailing blank gives an empty set, as
    // do tables that hold no results, such as LAMA. The endings RI and MP carry over as "(RI)" and
    // "(MP)", which go at the end of a plain name but before the comma of a two-part one, as in
    // "Displacements (RI), Rotational".
    const std::vector<std::pair<std::string, S>> cases{
        {"EQEXINE", {}},
        {"LAMA", {}},
        {"fbarr", {}},
        {"FBARR ", {}},
        {"FBARR", {"Beam Forces", "Beam Moments"}},
        {"FBEMRI", {"Beam Forces (RI)", "Beam Moments (RI)", "Beam Warping Torque (RI)"}},
        {"FQD4XR", {"Shell Forces", "Shell Moments"}},
        {"FSHRR", {"Shear Panel Element Forces"}},
        {"FELSMP", {"Spring Scalar Forces (MP)"}},
        {"GQD4R", {"Strain Tensor"}},
        {"TTR3R", {"Stress Tensor"}},
        {"KNM1R", {"Element Kinetic Energy", "Element Kinetic Energy (Percent of Total)",
                   "Element Kinetic Energy (Density)"}},
        {"UCONR", {"Element Strain Energy", "Element Strain Energy (Percent of Total)",
                   "Element Strain Energy (Density)"}},
        {"BSHRR", {"Element Energy Loss", "Element Energy Loss (Percent of Total)",
                   "Element Energy Loss (Density)"}},
        {"QFSTR", {"Temperature Gradient", "Conductive Heat Flux"}},
        {"SBARR", {"Beam Axial Stress for Axial Loads", "Beam Axial Stress for Bending Loads",
                   "Beam Axial Stress for Total Loads"}},
        {"SSHRMP", {"Shear Panel Stress, Max (MP)", "Shear Panel Stress, Average (MP)"}},
        {"SBEMRI", {"Beam Axial Stress for Total Loads (RI)"}},
        {"SFSTR", {"Bush Forces Stress Tensor", "Bush Moments Stress Tensor"}},
        {"SELSR", {"Spring Scalar Stress"}},
        {"SHEXR", {"Stress Tensor"}},
        {"EQD4MP", {"Strain Tensor (MP)", "Curvature Tensor (MP)"}},
        {"ETR6RI", {"Strain Tensor (RI)", "Curvature Tensor (RI)"}},
        {"ETETRI", {"Strain Tensor (RI)"}},
        {"EPENMP", {"Strain Tensor (MP)"}},
        {"ECONMP", {"Beam Axial Strain for Axial Loads (MP)", "Beam Shear Strain for Torsion Loads (MP)"}},
        {"EBEMMP", {"Beam Axial Strain for Total Loads (MP)"}},
        {"EBSHR", {"Bush Forces Strain Tensor", "Bush Moments Strain Tensor"}},
        {"THERR", {"Temperature"}},
        {"DISPRI", {"Displacements (RI), Translational", "Displacements (RI), Rotational"}},
        {"LOADMP", {"Applied Loads (MP), Forces", "Applied Loads (MP), Moments"}},
        {"MPCFR", {"MPC Forces, Forces", "MPC Forces, Moments"}},
        {"SPCFMP", {"SPC Forces (MP), Forces", "SPC Forces (MP), Moments"}},
        {"ACCERI", {"Accelerations (RI), Translational", "Accelerations (RI), Rotational"}},
        {"VELOMP", {"Velocities (MP), Translational", "Velocities (MP), Rotational"}},
    };
    for (const auto& c : cases) EXPECT_EQ(resNamesOf(c.first), c.second) << c.first;
    const S gpf = resNamesOf("GPFP");
    EXPECT_EQ(gpf.size(), 10u);
    EXPECT_EQ(gpf.count("Grid Point Forces, Reaction Moments"), 1u);
    EXPECT_EQ(resNamesOf("GPFV"), gpf);
    // Every registered table yields at least one name; names are added to
    // what the set holds.
    xdb::tableType::initTables();
    // The loop reads the static map directly, so initTables has to come first: over an empty map
    // it would check nothing and still pass.
    for (const auto& p : xdb::tableType::mapNamesIds) EXPECT_FALSE(resNamesOf(p.first).empty()) << p.first;
    S s{"kept"};
    xdb::getXdbKeyResNames("GPFP", s);
    xdb::getXdbKeyResNames("GPFV", s);
    // One name kept plus the ten that both tables share makes 11.
    EXPECT_EQ(s.size(), 11u);
}

TEST(XdbNames, ContentQueriesByFileName) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    // The old content must be gone afterwards: the query replaces the sets, unlike
    // getXdbKeyResNames, which adds to the one it is given.
    std::set<std::string> lc{"stale"}, sc{"stale"}, res{"stale"};
    {
        CoutCapture out;
        xdb::getXdbLcScResNames(bar1, 0, lc, sc, res);
        const std::vector<std::string> lines = out.lines();
        // The combined query opens the file twice for its three sets, and each opening needs its
        // closing line.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Opening unformatted file \"" + bar1 + "\" for reading."), 2);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Closing file \"" + bar1 + "\"."), 2);
    }
    EXPECT_EQ(lc, std::set<std::string>{" THREE BAR FRAME MODEL"});
    EXPECT_EQ(sc, std::set<std::string>{"Statics"});
    EXPECT_EQ(res, (std::set<std::string>{
                       "Beam Axial Stress for Axial Loads", "Beam Axial Stress for Bending Loads",
                       "Beam Axial Stress for Total Loads", "Beam Forces", "Beam Moments",
                       "Displacements, Rotational", "Displacements, Translational"}));
    std::vector<lcInfo> infos;
    CoutCapture out;
    xdb::getXdbLcInfos(bar1, 0, infos);
    ASSERT_EQ(infos.size(), 1u);
    std::set<std::string> only;
    xdb::getXdbLcNames(bar1, 0, only);
    EXPECT_EQ(only, lc);
    xdb::getXdbScNames(bar1, 0, only);
    EXPECT_EQ(only, sc);

    // Failures leave the outputs as they were.
    EXPECT_EQ(failureOf([&] { xdb::getXdbLcNames(bar1, 2, lc); }), "allowed arguments are -1, 0 and 1");
    EXPECT_EQ(failureOf([&] { xdb::getXdbResNames("/nonexistent.xdb", 0, res); }),
              "impossible to open file \"/nonexistent.xdb\"");
    EXPECT_EQ(lc.size(), 1u);
    EXPECT_EQ(res.size(), 7u);
}

// Reading a whole file: each empty name set is first asked of the file,
// which opens and closes it once; given sets are not asked for.
TEST(XdbNames, ReadingAWholeFileAsksTheFileForEmptySets) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.dat");
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    dravik::nastran::dataBase db;
    {
        CoutCapture quiet;
        db.readBdf(testing_support::nastranFixture("frame_three_bars/bar1.dat"), {}, "", {}, false,
                   false);
    }
    const std::string opening = "Opening unformatted file \"" + bar1 + "\" for reading.";
    const std::string closing = "Closing file \"" + bar1 + "\".";
    std::vector<std::string> lines;
    {
        CoutCapture out;
        xdb::readXdb(db, bar1, 0, {}, {}, {});
        lines = out.lines();
    }
    // Three empty sets cost three openings, one for each kind of name, before the file is attached
    // for the reading itself.
    const std::vector<std::string> expected{
        opening, closing, opening, closing, opening, closing,
        "Attaching \"" + bar1 + "\"... finished.",
        "Reading results from XDB \"" + bar1 + "\"...finished!",
        "The following tables have been skipped:"};
    // The 9 fixed lines must be followed by at least one skipped table and the closing line. The
    // assertion also protects the next check, which takes an iterator 9 lines on and would run
    // past the end of a shorter list.
    ASSERT_GE(lines.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), expected);
    EXPECT_EQ(lines.back(), closing);
    EXPECT_EQ(db.getResultSize(" THREE BAR FRAME MODEL", "Statics", "Beam Forces"), 3);

    CoutCapture out;
    xdb::readXdb(db, bar1, 0, {" THREE BAR FRAME MODEL"}, {"Statics"}, {"Beam Forces"});
    EXPECT_EQ(out.lines().front(), "Attaching \"" + bar1 + "\"... finished.");

    // A failed reading leaves the database as it was, its empty results
    // included.
    db.addResult({"LC", "SC", "Empty"}, dravik::result());
    const int before = static_cast<int>(db.getResults().size());
    // Three ways to fail: a forcing value outside -1 to 1, a file that does not exist, and a
    // sub-case name that the file lacks. The count taken before them includes the empty result, so
    // losing it would show.
    const std::function<void()> failing[] = {
        [&] { xdb::readXdb(db, bar1, 2, {"LC"}, {"SC"}, {"R"}); },
        [&] { xdb::readXdb(db, "/nonexistent.xdb", 0, {"LC"}, {"SC"}, {"R"}); },
        [&] { xdb::readXdb(db, bar1, 0, {}, {"Dynamics"}, {}); }};
    for (const auto& f : failing) {
        testing_support::expectErr(f);
        EXPECT_EQ(static_cast<int>(db.getResults().size()), before);
        EXPECT_EQ(db.getResultSize("LC", "SC", "Empty"), 0);
    }
}

TEST(XdbNames, DictionaryListings) {
    const xdbImage img = testing_support::layoutTables(
        256, {table("LAMB"), table("LAMA", {{5, 7}, {23, -1}}), table("LAMA"), table("EQEXING"),
              table("ab"), table("A"), table("LONGNAME")});
    CoutCapture quiet;
    xdb r;
    r.open(img.write("listing", false), false);
    r.fillDictionnary();
    std::ostringstream names;
    r.printDictKeyNames(names);
    // The seven entries have six distinct names, as LAMA occurs twice. They come in character
    // order, so the lower-case "ab" is last. Each name is set right-aligned with its quotes in a
    // field of 12, six fields to a line.
    EXPECT_EQ(linesOf(names.str()),
              (std::vector<std::string>{"List of unused dictionnary key names:",
                                        "         \"A\"   \"EQEXING\"      \"LAMA\"      \"LAMB\"  \"LONGNAME\"        \"ab\""}));
    r.removeFromDictKeyNames("A");
    r.addToDictKeyNames("B");
    r.addToDictKeyNames("C");
    names.str("");
    r.printDictKeyNames(names);
    EXPECT_EQ(linesOf(names.str()).size(), 3u);
    // Seven names: a second line of one field.
    EXPECT_EQ(linesOf(names.str())[2], "        \"ab\"");

    std::ostringstream entry;
    xdb::dictEntryKey k;
    k.init("LAMA", 0);
    // Index 0 is the first of the two LAMA entries, the one with words 5 and 23 set. The name
    // takes words 0 and 1 and the other 22 are printed as numbers: words 2 to 11 in fields of 6,
    // then 12 to 17 and 18 to 23 in fields of 10. So word 5, the 7, is fourth on its line, and
    // word 23, the -1, is last.
    r.fillDictEntry(k, entry);
    // Words 13, 15, 16 and 19 are set by the layout: 1, 0, 1 and 0 records.
    EXPECT_EQ(linesOf(entry.str()),
              (std::vector<std::string>{"", "\"LAMA\" : ", "     0     0     0     7     0     0     0     0     0     0",
                                        "         0         1         0         0         1         0",
                                        "         0         0         0         0         0        -1"}));

    std::ostringstream all;
    r.printDictionnary(all);
    std::vector<std::string> order;
    for (const std::string& l : linesOf(all.str()))
        if (!l.empty() && l[0] == '"') order.push_back(l);
    // This listing goes by entry and not by name, so LAMA appears twice.
    EXPECT_EQ(order, (std::vector<std::string>{"\"A\" : ", "\"EQEXING\" : ", "\"LAMA\" : ", "\"LAMA\" : ",
                                               "\"LAMB\" : ", "\"LONGNAME\" : ", "\"ab\" : "}));
    k.init("LAMA", 2);
    std::ostringstream bad;
    // LAMA has the indices 0 and 1, so 2 is refused. The key is named in the stream, not in the
    // error message.
    EXPECT_EQ(failureOf([&] { r.fillDictEntry(k, bad); }), "invalid entry");
    EXPECT_EQ(bad.str(), "The invalid entry is xdb::dictEntryKey(\"LAMA\",2)");
}

TEST(XdbNames, ItemListingAndLoadCaseTest) {
    const xdbImage img =
        testing_support::layoutTables(128, {table("GPFP"), table("GPFP"), table("GPFV"), table("GPFV")});
    CoutCapture quiet;
    xdb r;
    r.open(img.write("items", false), false);
    r.fillDictionnary();

    xdb::item empty;
    EXPECT_TRUE(empty.checkLcName(""));
    EXPECT_TRUE(empty.checkLcName("any"));
    std::ostringstream os;
    empty.write(os, r);
    EXPECT_EQ(os.str(), "ITEM\n\n\n\n");

    xdb::item gpf;
    // Index 1 exists for both names because the image holds each table twice. The copy below keeps
    // that index, and only its name changes.
    gpf.dekB.init("GPFV", 1);
    gpf.dekA = gpf.dekB;
    gpf.dekA.setName("GPFP");
    gpf.lcName = {"LC b", "LC a"};
    gpf.resName = {"Grid Point Forces, SPC Forces"};
    gpf.headA = {1, 2};
    EXPECT_TRUE(gpf.checkLcName("LC a"));
    EXPECT_FALSE(gpf.checkLcName("lc a"));
    EXPECT_FALSE(gpf.checkLcName("LC a "));
    os.str("");
    gpf.write(os, r);
    const std::vector<std::string> lines = linesOf(os.str());
    // The count is the ITEM line, then for each key its own line, the 5 lines of its entry and a
    // blank one, then two load cases, one result name and a final blank: 1 + 7 + 7 + 2 + 1 + 1 =
    // 19. headA is not printed.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[1], "   dekA = \"GPFP\", 1");
    EXPECT_EQ(lines[3], "\"GPFP\" : ");
    EXPECT_EQ(lines[8], "   dekB = \"GPFV\", 1");
    EXPECT_EQ(lines[10], "\"GPFV\" : ");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], "   lcName = \"LC a\"");
    EXPECT_EQ(lines[16], "   lcName = \"LC b\"");
    EXPECT_EQ(lines[17], "   resName = \"Grid Point Forces, SPC Forces\"");
    EXPECT_EQ(lines[18], "");

    // A copy is independent of its source.
    xdb::item copy(gpf);
    copy.clear();
    EXPECT_EQ(gpf.lcName.size(), 2u);
    EXPECT_EQ(gpf.headA.size(), 2u);
    EXPECT_TRUE(copy.dekA.getName().empty());
    EXPECT_EQ(copy.dekA.getIndex(), -1);

    // A key that the dictionary lacks stops the listing with an error.
    xdb::item missing;
    missing.dekA.init("DISPR", 0);
    os.str("");
    // The key line is written before the entry is looked up, so the output shows which key was at
    // fault.
    EXPECT_EQ(failureOf([&] { missing.write(os, r); }), "invalid entry");
    EXPECT_EQ(linesOf(os.str()).at(1), "   dekA = \"DISPR\", 0");
}

TEST(XdbNames, AFailedDictionaryReadingKeepsTheDictionaryItHad) {
    CoutCapture quiet;
    xdb r;
    r.open(testing_support::layoutTables(128, {table("LAMA", {{5, 3}})}).write("good", false), false);
    r.fillDictionnary();
    xdbImage looping = testing_support::layoutTables(128, {table("DISPR"), table("TOL")});
    // Block 2 is the first dictionary block and its word 1 is the number of the next one, so the
    // chain now leads back to itself. Following it without a check would never end.
    looping.w(2, 1) = 2;
    r.open(looping.write("looping", false), false);
    EXPECT_EQ(failureOf([&] { r.fillDictionnary(); }), "block chain loop");
    // Opening the second file does not drop the dictionary of the first, and the failed filling
    // leaves no trace of DISPR or TOL. One entry of 24 words remains, with the 3 from the first
    // file still in word 5.
    EXPECT_EQ(r.getDictNbrEntries(), (std::map<std::string, int>{{"LAMA", 1}}));
    EXPECT_EQ(r.getDictKeyNames(), std::set<std::string>{"LAMA"});
    EXPECT_EQ(r.getDictWords().size(), 24u);
    std::vector<int> entry;
    xdb::dictEntryKey k;
    k.init("LAMA", 0);
    r.fillDictEntry(k, entry);
    EXPECT_EQ(entry.at(5), 3);
}
