/*
 * Checks how a samcef dataBase attaches a DES/FAC file pair, extracts and combines its results on
 * request and detaches it, and how it derives coordinates, axes and shell offsets from a deck. The
 * attachment extractions fill a map owned by the test, which has to free the results in it; the
 * generated results stored in the database are read through getResults() and stay its property.
 * Much is judged by the printed text, so a capture is set up before the calls and cleared just
 * ahead of the one examined. The verbosity level is shared by the whole process, so a test that
 * raises it sets it back to 0.
 */
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "SAMCEF/support/desFacWriter.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"

using dravik::result;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::modelPair;
using key = dravik::common::dataBase::key;

namespace {
// The model pair in files of its own.
struct modelFiles : testing_support::pairFiles {
    modelFiles() : pairFiles(modelPair().des(), modelPair().facFile()) {}
};
} // namespace

// Follows one pair through its whole life in a single database, so each step relies on the state
// left by the one before.
TEST(samcefAttachments, attachFindReattachAndDelete) {
    modelFiles files;
    CoutCapture out;
    {
        dravik::samcef::dataBase db;
        db.attachDesFac(files.des, files.facPath, {}, {});
        // The same FAC path again replaces the attachment instead of adding a second one. The two
        // lists go together by position: load case 1 is taken and gets the name "first", so the
        // count of load cases is 1 afterwards.
        db.attachDesFac(files.des, files.facPath, {1}, {"first"});
        EXPECT_EQ(db.getNbrAttachments(), 1);
        EXPECT_EQ(db.getAttachmentNbrLoadCases(files.facPath), 1);
        // The old entry shows that the query replaces what the set held. For a file that is not
        // attached, the set is emptied without an error.
        std::set<std::string> names{"stale"};
        db.getAttachmentLcNames(files.facPath, names);
        EXPECT_EQ(names, (std::set<std::string>{"first"}));
        db.getAttachmentLcNames("other.fac", names);
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(db.getAttachmentNbrResults(files.facPath, "first"), 7);
        EXPECT_EQ(db.getAttachmentNbrResults("other.fac", "first"), 0);

        // Lists of different lengths keep the earlier content.
        expectErr([&] { db.attachDesFac(files.des, files.facPath, {1, 2}, {"x"}); });
        EXPECT_EQ(db.getAttachmentNbrLoadCases(files.facPath), 1);

        out.clear();
        // Removing an unknown attachment is no error: one line is printed and the call returns
        // normally, which is why no expectErr stands around it.
        db.deleteAttachment("nothing.fac");
        EXPECT_EQ(out.str(), "Attachement not found: \"nothing.fac\"\n");
        out.clear();
        db.deleteAttachment(files.facPath);
        EXPECT_EQ(out.str(), "Delete Attachment \"" + files.facPath + "\"... finished.\n");
        EXPECT_EQ(db.getNbrAttachments(), 0);
        // Unlike getAttachmentLcNames, this query fails for a file that is no longer attached, and
        // it must do so before touching its output set.
        std::set<std::string> lc, sc{"kept"};
        expectErr([&] { db.getAttachmentLcScNames(files.facPath, lc, sc); });
        EXPECT_EQ(sc, (std::set<std::string>{"kept"}));
    }
}

// A pair that the database refuses leaves its attachments as they were; an
// attached pair scanned again closes its former files without a word.
TEST(samcefAttachments, refusedPairsChangeNothing) {
    modelFiles files;
    const std::string des = testing_support::readFile(files.des);
    const std::string cutDes = files.dir + "/cut.des";
    // Drops the last 40 characters, so the text must be longer than that: for a shorter one the
    // unsigned subtraction would wrap around and the copy would be complete.
    testing_support::writeFile(cutDes, des.substr(0, des.size() - 40));
    const std::string cutFac = files.dir + "/cut.fac";
    testing_support::writeFile(cutFac, testing_support::readFile(files.facPath).substr(0, 200));
    dravik::samcef::dataBase db;
    CoutCapture out;
    db.attachDesFac(files.des, files.facPath, {}, {});
    // The result names are taken before and after the refusals, so a change of content shows even
    // where the number of attachments stays the same.
    std::set<std::string> before, after;
    db.getAttachmentResNames(files.facPath, before);

    // Two different refusals: the first pair has a new FAC path and could have left an extra
    // attachment, the second has the path already attached and could have replaced or dropped the
    // good one.
    expectErr([&] { db.attachDesFac(files.des, cutFac, {}, {}); });
    EXPECT_FALSE(db.checkAttachmentExists(cutFac));
    expectErr([&] { db.attachDesFac(cutDes, files.facPath, {}, {}); });
    EXPECT_EQ(db.getNbrAttachments(), 1);
    db.getAttachmentResNames(files.facPath, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(db.getAttachmentNbrLoadCases(files.facPath), 2);
    // The kept attachment still reads its values.
    std::map<key, result*> results;
    db.getAttachmentResults(files.facPath, "Load Case 1", {"Statics"},
                            {"Displacements, Translational"}, {}, {}, "", results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->second->getSize(), 3);
    dravik::common::dataBase::cleanMapKeyResults(results);

    out.clear();
    db.attachDesFac(files.des, files.facPath, {1}, {"first"});
    // The comparison covers the whole output, so a "Delete Attachment" line for the replaced scan
    // would fail here.
    EXPECT_EQ(out.str(), "Attaching \"" + files.facPath + "\"... finished.\n");
}

// The capture is declared outside the inner block and so outlives the database. Clearing it as the
// last statement of that block leaves just what the destructor prints.
TEST(samcefAttachments, destroyedDatabaseDetachesWhatItHolds) {
    modelFiles files;
    CoutCapture out;
    {
        dravik::samcef::dataBase db;
        db.attachDesFac(files.des, files.facPath, {}, {});
        out.clear();
    }
    EXPECT_EQ(out.str(), "Delete Attachment \"" + files.facPath + "\"... finished.\n");
}

TEST(samcefAttachments, extractionByKeyListKeepsPlyEntries) {
    modelFiles files;
    CoutCapture out;
    dravik::samcef::dataBase db;
    db.attachDesFac(files.des, files.facPath, {}, {});
    std::map<key, result*> results;
    dravik::resKeyList keys;
    // The arguments are element, node, layer and sub-layer. Nodes 11 and 13 of element 101 are
    // asked for and node 12 is left out, hence the size of 2 below.
    keys.addOneKey(result::key(101, 11, 2, 102));
    keys.addOneKey(result::key(101, 13, 2, 102));
    db.getAttachmentResults(files.facPath, "Load Case 1", {"Statics"}, {"Stress Tensor"}, keys,
                            results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->second->getSize(), 2);
    // The same map again: the same result receives the values.
    result* first = results.begin()->second;
    // Here a result takes the place of the key list, and the key it holds makes the selection.
    // Node 12 joins nodes 11 and 13 in the result already in the map, so its size grows from 2 to
    // 3.
    dravik::result sel;
    dravik::result::values v;
    v.setNbrVals(1);
    sel.insertKeyVal(result::key(101, 12, 2, 102), v);
    db.getAttachmentResults(files.facPath, "Load Case 1", {"Statics"}, {"Stress Tensor"}, sel,
                            results);
    // Comparing the pointers proves that the entry was filled further and not exchanged, so a
    // pointer the caller kept stays valid.
    EXPECT_EQ(results.begin()->second, first);
    EXPECT_EQ(first->getSize(), 3);
    for (auto& e : results) delete e.second;
    // The deleted pointers must leave the map before it is used again, as an extraction writes
    // into results it finds there.
    results.clear();

    // A marker entry: the failing call must neither empty the map nor add to it. Being null, it
    // needs no freeing.
    results[key()] = nullptr;
    out.clear();
    expectErr([&] {
        db.getAttachmentResults("missing.fac", "Load Case 1", {"Statics"}, {"Stress Tensor"}, {},
                                {}, "", results);
    });
    EXPECT_NE(out.str().find("FAC file name = \"missing.fac\""), std::string::npos);
    EXPECT_NE(out.str().find("no such attachement in dataBase."), std::string::npos);
    EXPECT_EQ(results.size(), 1u);
}

namespace {
// Copies the values stored under one key with sub-layer 0, or returns an empty vector if the key
// is absent, so a missing entry fails a comparison instead of crashing the test. The tests pass
// -999 for the part of the key that does not apply, such as the element when they ask for node 3
// alone.
std::vector<float> at(const result& r, int e, int n, int layer = -999) {
    auto it = r.getData().find(result::key(e, n, layer, 0));
    if (it == r.getData().end()) return {};
    const float* v = it->second.getConstVals();
    return std::vector<float>(v, v + it->second.getNbrVals());
}
// The value for an absent key differs from the ids expected in this file (0, -1 and 3), so a
// missing entry cannot pass for one in a real system.
int cidAt(const result& r, int e, int n) {
    auto it = r.getData().find(result::key(e, n, -999, 0));
    return it == r.getData().end() ? -12345 : it->second.getCid();
}
const std::string plateDeck = std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/plate.dat";
// The maps are searched by the full triple, so the names must be those the results were stored
// under: for a combination its own name, such as "COMB", and not that of a load case.
key makeKey(const std::string& lc, const std::string& sc, const std::string& res) {
    key k;
    k.setCaseId(lc);
    k.setSubCaseId(sc);
    k.setResId(res);
    return k;
}
} // namespace

// A layer or sub-layer list restricts every entry, with or without a group
// or a location, the group layer ids standing for the layers they cover: the
// displacements (no layer) pass "NONE", the beam points their point layers,
// the ply stresses (layer 2, sub-layer Mid) "All Plies".
TEST(samcefAttachments, layerListsRestrictEveryEntry) {
    using lt = result::key::layerType;
    using slt = result::key::subLayerType;
    modelFiles files;
    CoutCapture out;
    dravik::samcef::dataBase db;
    db.attachDesFac(files.des, files.facPath, {}, {});
    dravik::group element;
    element.addElementEntity(101);
    const std::set<std::string> names{"Beam Axial Stress for Total Loads",
                                      "Displacements, Translational", "Stress Tensor"};
    const struct {
        std::set<int> layers;
        std::set<char> subLayers;
        // Null selects the overload without a group.
        const char* method;  // a group of element 101 by this method
        // Expected numbers of entries. Without restriction the beam result has 18, of which PointC
        // accounts for 3. The row with layer 2 and PointA expects 3 beam entries from the point
        // and 3 stress entries from the ply.
        int beam, displacements, stress;
    } cases[] = {
        {{}, {}, nullptr, 18, 3, 3},
        {{lt::PointC}, {}, nullptr, 3, 0, 0},
        {{lt::NONE}, {}, nullptr, 0, 3, 0},
        {{lt::BeamPoints}, {}, nullptr, 18, 0, 0},
        {{lt::AllLayers}, {}, nullptr, 18, 3, 3},
        {{lt::AllPlies}, {}, nullptr, 0, 0, 3},
        {{2, lt::PointA}, {}, nullptr, 3, 0, 3},
        {{}, {slt::Mid}, nullptr, 0, 0, 3},
        {{}, {slt::AllSubLayers}, nullptr, 0, 0, 3},
        {{}, {slt::NONE}, nullptr, 18, 3, 0},
        {{lt::PointC}, {}, "Elements", 3, 0, 0},
        {{lt::AllPlies}, {}, "Elements", 0, 0, 3},
    };
    for (const auto& c : cases) {
        // A fresh map for each row: extractions add to results already present, so a shared map
        // would mix the counts of several rows.
        std::map<key, result*> results;
        if (c.method)
            db.getAttachmentResults(files.facPath, "Load Case 1", {"Statics"}, names, c.method,
                                    element, c.layers, c.subLayers, results);
        else
            db.getAttachmentResults(files.facPath, "Load Case 1", {"Statics"}, names, c.layers,
                                    c.subLayers, "", results);
        // A result missing from the map counts as 0, so a row passes whether the extraction leaves
        // an unmatched result out or stores it empty.
        auto size = [&](const char* name) {
            const auto it = results.find(makeKey("Load Case 1", "Statics", name));
            return it == results.end() ? 0 : it->second->getSize();
        };
        // The rows have no names, so this text tells in a failure message which sort of request
        // went wrong.
        const std::string which = std::to_string(c.layers.size()) + " layers, " +
                                  std::to_string(c.subLayers.size()) + " sub-layers, " +
                                  (c.method ? c.method : "no group");
        EXPECT_EQ(size("Beam Axial Stress for Total Loads"), c.beam) << which;
        EXPECT_EQ(size("Displacements, Translational"), c.displacements) << which;
        EXPECT_EQ(size("Stress Tensor"), c.stress) << which;
        for (auto& e : results) delete e.second;
    }
}

TEST(samcefAttachments, linearCombinationOfLoadCases) {
    modelFiles files;
    CoutCapture out;
    dravik::samcef::dataBase db;
    db.attachDesFac(files.des, files.facPath, {}, {});
    dravik::samcef::dataBase::combiliMap combili;
    // At node 11 the translations are (1, 2, 3) in load case 1 and (10, 11, 12) in load case 2.
    // The first component expected below is therefore 2 * 1 + 3 * 10 = 32, the second 2 * 2 + 3 *
    // 11 = 37.
    combili[{files.facPath, "Load Case 1"}] = 2.0f;
    combili[{files.facPath, "Load Case 2"}] = 3.0f;
    std::map<key, result*> results;
    db.getAttachmentResultsCombili("COMB", combili, {"Statics"}, {"Displacements, Translational"},
                                   {}, {}, "", results);
    ASSERT_EQ(results.size(), 1u);
    const result& r = *results.at(makeKey("COMB", "Statics", "Displacements, Translational"));
    EXPECT_EQ(r.getName(), "Displacements, Translational");
    EXPECT_EQ(at(r, -999, 11), (std::vector<float>{32, 37, 42}));
    for (auto& e : results) delete e.second;
    results.clear();

    // The two good terms stay in the combination, so the empty map at the end shows that one
    // unknown file prevents the whole result and not just its own term.
    combili[{"missing.fac", "Load Case 1"}] = 1.0f;
    out.clear();
    expectErr([&] {
        db.getAttachmentResultsCombili("COMB", combili, {"Statics"},
                                       {"Displacements, Translational"}, {}, {}, "", results);
    });
    EXPECT_NE(out.str().find("   facFileName=\"missing.fac\""), std::string::npos);
    EXPECT_NE(out.str().find("Attachment not found."), std::string::npos);
    EXPECT_TRUE(results.empty());
}

// At level 2 the combination lists its terms and request, each term's
// extraction lists its own, and the map is listed once combined.
TEST(samcefAttachments, verboseCombinationListings) {
    modelFiles files;
    CoutCapture out;
    dravik::samcef::dataBase db;
    db.attachDesFac(files.des, files.facPath, {}, {});
    dravik::samcef::dataBase::combiliMap combili;
    combili[{files.facPath, "Load Case 1"}] = 1.5f;
    combili[{files.facPath, "Load Case 2"}] = -0.5f;
    dravik::group grp;
    grp.setName("edge");
    grp.addNodeEntity(11);
    grp.addNodeEntity(12);
    std::map<key, result*> results;
    // Raised after the attaching, so that the capture holds the listings of the combination alone.
    dravik::debug::setVerbosityLevel(2);
    out.clear();
    db.getAttachmentResultsCombili("COMB", combili, {"Statics"}, {"Displacements, Translational"},
                                   "Nodes", grp, {}, {}, results);
    // The numbers that follow "at line" are plain text in the expected output. If the library
    // prints other ones, they have to be changed here too.
    const std::string trace = "Debugging message in \"SAMCEF/dataBase/attachments\" at line ";
    const std::string function =
        "   Function is \"dataBase::getAttachmentResultsCombili\" and message is ";
    std::vector<std::string> expected{
        trace + "524 :", function + "\"At the beginning of the method\"",
        "Examining the method arguments :", "   lcName = COMB", "   combili :",
        "      \"" + files.facPath + "\" - \"Load Case 1\" --> 1.5",
        "      \"" + files.facPath + "\" - \"Load Case 2\" --> -0.5", "   scNames :",
        "      \"Statics\"", "   resNames :", "      \"Displacements, Translational\"",
        "   method = \"Nodes\"", "   group named \"edge\"", "      nbrCoordinateSystems = 0",
        "                  nbrNodes = 2", "               nbrElements = 0",
        "                   nbrRbes = 0"};
    // The terms come in the order of the combination map, which sorts by file path and then by
    // load case name, so "Load Case 1" is listed before "Load Case 2" whatever the order of
    // insertion.
    for (const std::string id : {"1", "2"}) {
        const std::string lc = "Load Case " + id;
        const std::vector<std::string> term{
            "Debugging message in \"SAMCEF/desFac/fac\" at line 972 :",
            "   Function is \"fac::getAttachmentResults\" and message is \"At the beginning of "
            "the method\"",
            "Examining the method arguments :", "   lcName = " + lc, "   scNames :",
            "      \"Statics\"", "   resNames :", "      \"Displacements, Translational\"",
            "   method = \"Nodes\"", "   group named \"edge\"", "      nbrCoordinateSystems = 0",
            "                  nbrNodes = 2", "               nbrElements = 0",
            "                   nbrRbes = 0", "   location = ",
            "Debugging message in \"SAMCEF/desFac/fac\" at line 1191 :",
            "   Function is \"fac::getAttachmentResults\" and message is \"Just after reading the "
            "attachment results\"",
            "   RESULT = " + lc + " - Statics - Displacements, Translational",
            "      name = ", "      tensorOrder = 1", "      format = 1",
            "      intIds = " + id + " " + id, "      realIds = -1000 -1000", "      size = 2"};
        // One block per term goes between the opening listing and the closing one, since the terms
        // are extracted one after the other before the combination is reported.
        expected.insert(expected.end(), term.begin(), term.end());
    }
    // The combined result differs from those of its terms: it carries the name of the result,
    // which is empty in the term listings, and it shows the integer ids 1 1, as the first term
    // does. Its size of 2 comes from the two nodes in the group.
    const std::vector<std::string> tail{
        trace + "615 :", function + "\"Just after building the linear combination\"",
        "   RESULT = COMB - Statics - Displacements, Translational",
        "      name = Displacements, Translational", "      tensorOrder = 1", "      format = 1",
        "      intIds = 1 1", "      realIds = -1000 -1000", "      size = 2", trace + "640 :",
        function + "\"At the end of the method\""};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(out.lines(), expected);
    // The same node values as in the test before: 1.5 * 1 - 0.5 * 10 = -3.5, and 1.5 * 2 - 0.5 *
    // 11 = -2.5.
    EXPECT_EQ(at(*results.at(makeKey("COMB", "Statics", "Displacements, Translational")), -999,
                 11),
              (std::vector<float>{-3.5f, -2.5f, -1.5f}));

    // The key list overload lists its key list and neither layer set; an
    // empty combination still writes its three headlines.
    dravik::resKeyList keys;
    keys.setName("nodes");
    keys.addOneKey(result::key(-999, 11, -999, 0));
    // At level 1 the headlines appear without arguments or results. Three headlines of two lines
    // make the six lines expected.
    dravik::debug::setVerbosityLevel(1);
    out.clear();
    db.getAttachmentResultsCombili("NONE", {}, {"Statics"}, {"Stress Tensor"}, keys, results);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{
                               trace + "524 :", function + "\"At the beginning of the method\"",
                               trace + "615 :",
                               function + "\"Just after building the linear combination\"",
                               trace + "640 :", function + "\"At the end of the method\""}));
    dravik::debug::setVerbosityLevel(2);
    out.clear();
    db.getAttachmentResultsCombili("NONE", {}, {"Statics"}, {"Stress Tensor"}, keys, results);
    const std::vector<std::string> lines = out.lines();
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 11),
              (std::vector<std::string>{"Examining the method arguments :", "   lcName = NONE",
                                        "   combili :", "   scNames :", "      \"Statics\"",
                                        "   resNames :", "      \"Stress Tensor\"",
                                        "   method = \"\"",
                                        "   resKeyList named \"nodes\" and of size 1"}));
    EXPECT_EQ(lines[11], trace + "615 :");
    // Other tests compare their output to the letter, so the process-wide level must be back at 0.
    dravik::debug::setVerbosityLevel(0);
    for (auto& e : results) delete e.second;
}

// Uses one database throughout: the results generated under different load case names stay side by
// side, and later steps check that earlier ones are untouched.
TEST(samcefGeometryResults, coordinatesAxesAndShellOffsets) {
    dravik::samcef::dataBase db;
    CoutCapture out;
    db.readSamcefDat(plateDeck, true, false);
    db.generateCoordResults("LC", "SC", "Coordinates");
    const result& c = *db.getResults().at(makeKey("LC", "SC", "Coordinates"));
    // The coordinates are stored in three forms: by node, by node within an element and by element
    // alone, the last being the element's centre.
    EXPECT_EQ(at(c, -999, 3), (std::vector<float>{2, 2, 0}));
    EXPECT_EQ(at(c, 11, 6), (std::vector<float>{4, 2, 0}));
    EXPECT_EQ(at(c, 10, -999), (std::vector<float>{1, 1, 0}));
    EXPECT_EQ(cidAt(c, 10, -999), 0);

    dravik::group grp;
    grp.addElementEntity(10);
    dravik::result centres;
    // This overload writes into the result it is given. The centre of element 10, (1, 1, 0)
    // before, becomes (1, -1, -1) in coordinate system 3, and the entry carries id 3 to say so. A
    // tolerance is used because the change of system involves rounding.
    db.generateCoordResults(grp, "ElemCenters", 3, centres);
    EXPECT_EQ(centres.getName(), "coords");
    ASSERT_EQ(centres.getSize(), 1);
    const std::vector<float> local = at(centres, 10, -999);
    ASSERT_EQ(local.size(), 3u);
    EXPECT_NEAR(local[0], 1.0f, 1e-5);
    EXPECT_NEAR(local[1], -1.0f, 1e-5);
    EXPECT_NEAR(local[2], -1.0f, 1e-5);
    EXPECT_EQ(cidAt(centres, 10, -999), 3);
    out.clear();
    // The location has to be one of the words the method knows. It accepts "ElemCenters" above but
    // not "nodes".
    expectErr([&] { db.generateCoordResults(grp, "nodes", 0, centres); });
    EXPECT_NE(out.str().find("invalid location"), std::string::npos);

    db.generateElemAxesResults("LC", "SC", -9999);
    const result& a1 = *db.getResults().at(makeKey("LC", "SC", "Axis 1"));
    EXPECT_EQ(at(a1, 10, 4), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(cidAt(a1, 10, 4), -1);
    const result& normals = *db.getResults().at(makeKey("LC", "SC", "Normals"));
    EXPECT_EQ(at(normals, 11, -999), (std::vector<float>{0, 0, 1}));
    out.clear();
    // Ids that name no system are refused before anything is built; the
    // element-relative ones are accepted, positions staying as given.
    for (int refCsId : {-1000, -2000, -7, -100, -9998}) {
        out.clear();
        expectErr([&] { db.generateElemAxesResults("LC2", "SC", refCsId); });
        EXPECT_NE(out.str().find("   invalid refCsId argument\n"), std::string::npos) << refCsId;
        // The missing "toCSId()" shows that the argument check refused the id, before a failure
        // deeper in the conversion could be printed.
        EXPECT_EQ(out.str().find("toCSId()"), std::string::npos) << refCsId;
        // Nothing may be stored for a refused id, neither the positions nor the axes.
        EXPECT_EQ(db.getResults().count(makeKey("LC2", "SC", "Coordinates")), 0u) << refCsId;
        EXPECT_EQ(db.getResults().count(makeKey("LC2", "SC", "Axis 1")), 0u) << refCsId;
    }
    // With -1 the axes are expressed in the element's own frame, so the second component of Axis 2
    // is 1 and its system id is -1, while the positions keep id 0.
    db.generateElemAxesResults("LC3", "SC", -1);
    const result& own = *db.getResults().at(makeKey("LC3", "SC", "Axis 2"));
    const std::vector<float> y = at(own, 10, -999);
    ASSERT_EQ(y.size(), 3u);
    EXPECT_NEAR(y[1], 1.0f, 1e-5);
    EXPECT_EQ(cidAt(own, 10, -999), -1);
    const result& kept = *db.getResults().at(makeKey("LC3", "SC", "Coordinates"));
    EXPECT_EQ(at(kept, 10, -999), (std::vector<float>{1, 1, 0}));
    EXPECT_EQ(cidAt(kept, 10, -999), 0);

    // A system the model lacks is refused before anything is stored: the
    // six results held under the names keep their values.
    const std::vector<float> held = at(own, 10, -999);
    const int nbrResults = db.getNbrResults();
    out.clear();
    expectErr([&] { db.generateElemAxesResults("LC3", "SC", 77); });
    EXPECT_NE(out.str().find("coordSys not found !"), std::string::npos);
    EXPECT_EQ(db.getNbrResults(), nbrResults);
    // Looked up again by key instead of through the earlier reference, so that the check sees
    // whatever the database holds under that name now.
    EXPECT_EQ(at(*db.getResults().at(makeKey("LC3", "SC", "Axis 2")), 10, -999), held);
    EXPECT_EQ(cidAt(*db.getResults().at(makeKey("LC3", "SC", "Axis 2")), 10, -999), -1);
    EXPECT_EQ(at(*db.getResults().at(makeKey("LC3", "SC", "Coordinates")), 10, -999),
              (std::vector<float>{1, 1, 0}));
    // Under "LC3" the names already existed, so the count alone could not reveal an overwritten
    // result. "LC4" is new, and anything stored before the refusal would raise the count.
    expectErr([&] { db.generateElemAxesResults("LC4", "SC", 77); });
    EXPECT_EQ(db.getNbrResults(), nbrResults);

    db.generateShellExceResult("", "", "Offsets");
    // Empty load case and subcase names are ordinary keys, and the result is found under them.
    const result& offsets = *db.getResults().at(makeKey("", "", "Offsets"));
    EXPECT_EQ(offsets.getTensorOrder(), 0);
    EXPECT_EQ(at(offsets, 10, -999), (std::vector<float>{0.5f}));
    EXPECT_EQ(at(offsets, 10, 3), (std::vector<float>{0.5f}));
    // Element 11 has a stored offset of zero, whereas element 12 has no entry at all. The empty
    // vector keeps the two cases apart.
    EXPECT_EQ(at(offsets, 11, 5), (std::vector<float>{0.0f}));
    EXPECT_TRUE(at(offsets, 12, -999).empty());
}

// A database destroyed when memory has run out (in the unwinding of a failed
// reading) lets nothing out and gives back every block: its results, its
// attached pair and the blocks of the pair's file that the process-wide
// cache holds.
TEST(samcefAttachments, destroyedWithoutMemory) {
    const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/samcef_plate.";
    // Builds the same full database on each call, with imported, generated and attached content,
    // so that two runs can be compared block by block.
    const auto make = [&] {
        auto db = std::make_unique<dravik::samcef::dataBase>();
        CoutCapture out;
        db->readSamcefDat(examples + "dat", true, false);
        dravik::samcef::fac::readDesFac(*db, examples + "des", examples + "fac", {}, {}, {}, {}, {});
        db->attachDesFac(examples + "des", examples + "fac", {}, {});
        db->generateCoordResults("LC", "SC", "Coordinates");
        return db;
    };
    // A first round builds and destroys a database under normal conditions. Whatever the process
    // allocates once and keeps is then already counted in live and is not mistaken for a loss
    // later.
    make().reset();
    const long live = testing_support::liveBlockCount();
    auto db = make();
    // Without results and an attachment to release, the comparison of block counts would prove
    // little.
    ASSERT_GT(db->getNbrResults(), 1);
    ASSERT_EQ(db->getNbrAttachments(), 1);
    {
        // Declared before the failure scope, so it is set up while memory can still be had and is
        // taken down after the failures have ended.
        const testing_support::CoutDiscard quiet;
        const testing_support::AllocationFailureScope noMemory(0, true);
        // An exception leaving the destructor would end the program through std::terminate, since
        // destructors are noexcept by default. The block ends right after this line, so the check
        // that follows has memory again.
        db.reset();
    }
    EXPECT_EQ(testing_support::liveBlockCount(), live);
}

// The lines printed around the scan of a pair and its removal go out whole,
// whatever the verbosity.
TEST(samcefAttachments, progressLinesAreHandedOverWhole) {
    modelFiles files;
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        testing_support::CoutHandOvers out;
        {
            // The inner block destroys the database before the output is examined. By then
            // removeAllAttachments has printed the last removal, so the destructor has no
            // attachment left to report.
            dravik::samcef::dataBase db;
            dravik::debug::setVerbosityLevel(level);
            db.attachDesFac(files.des, files.facPath, {}, {});
            db.attachDesFac(files.des, files.facPath, {1}, {"first"});
            db.deleteAttachment(files.facPath);
            db.attachDesFac(files.des, files.facPath, {}, {});
            db.removeAllAttachments();
            dravik::debug::setVerbosityLevel(0);
        }
        // Required at each of the three levels, as debugging output must not split a progress line
        // either.
        EXPECT_EQ(out.cutLines(), std::vector<std::string>{});
        if (level == 0) {
            // The full text is compared at level 0 alone, where no debugging messages come in
            // between. It has five lines for the five calls: two attachments, a removal, an
            // attachment and a removal. The second attachment replaces the first without a line
            // about deleting it.
            EXPECT_EQ(out.text(), "Attaching \"" + files.facPath + "\"... finished.\nAttaching \"" + files.facPath +
                                    "\"... finished.\nDelete Attachment \"" + files.facPath +
                                    "\"... finished.\nAttaching \"" + files.facPath +
                                    "\"... finished.\nDelete Attachment \"" + files.facPath + "\"... finished.\n");
        }
    }
}
