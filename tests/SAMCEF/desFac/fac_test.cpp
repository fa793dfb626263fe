/*
 * Runs the fac class against small .des/.fac file pairs that the testing_support models generate.
 * Most tests follow one path: a model gives the bytes, pairFiles puts them on disk, and the pair
 * is either attached with attachToDb, for later getAttachmentResults calls, or imported straight
 * into a dataBase with readDesFac. Values are then compared node by node, while printed text and
 * error messages are read back through CoutCapture. The remaining tests call the static helpers
 * for element tables, codes, flags and dumps on hand-made arrays. Flags, disabled result codes,
 * the verbosity level and the attach storage are shared by the whole process, so a test that
 * changes one affects those that run after it.
 */
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/attachStorage/attachStorage.hpp"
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

using dravik::result;
using dravik::samcef::fac;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::modelPair;
using testing_support::pairFiles;
using testing_support::writeFile;
using key = dravik::common::dataBase::key;

namespace {

// Builds the key under which an import or extraction files a result: load case name, sub-case
// name, result name. The sub-case is "Statics" for the static models and a text such as "Mode 2 (f
// = 25.0000)" for the modal one.
key makeKey(const std::string& lc, const std::string& sc, const std::string& res) {
    key k;
    k.setCaseId(lc);
    k.setSubCaseId(sc);
    k.setResId(res);
    return k;
}

// Copies the values stored for one element, node, layer and sub-layer. An entry that does not
// exist gives an empty vector, so a missing key shows up as a failed comparison instead of a
// dereferenced end iterator. Nodal results have no element and no layer: they are looked up with
// -999 in both places and 0 as sub-layer.
std::vector<float> valuesAt(const result& r, int e, int n, int layer, char sub) {
    auto it = r.getData().find(result::key(e, n, layer, sub));
    if (it == r.getData().end()) return {};
    const float* v = it->second.getConstVals();
    return std::vector<float>(v, v + it->second.getNbrVals());
}

// The maps filled by getAttachmentResults hold raw pointers that the caller must delete. Clearing
// matters between calls too, because an extraction adds to the map it is given and leaves earlier
// entries in place, which would upset the size checks that follow.
void clearMap(std::map<key, result*>& m) {
    for (auto& e : m) delete e.second;
    m.clear();
}

} // namespace

TEST(desFacAttach, scanFilesItemsByLoadCaseResultAndLayer) {
    // The same model is written in both byte orders, and every expectation must hold for either
    // one.
    for (bool big : {false, true}) {
        modelPair model;
        pairFiles files(model.des(), model.facFile(big));
        dravik::samcef::dataBase db;
        fac pair;
        CoutCapture out;
        pair.attachToDb(db, files.des, files.facPath, {}, {});
        // The comparison covers the entire output, so an extra warning during the scan would fail
        // here as well.
        EXPECT_EQ(out.str(), "Attaching \"" + files.facPath + "\"... finished.\n");
        EXPECT_EQ(pair.getNbrItems(), 12);
        std::set<std::string> names;
        pair.getLcNames(names);
        EXPECT_EQ(names, (std::set<std::string>{"Load Case 1", "Load Case 2"}));
        // The set still holds the load case names at this point. The exact comparison below
        // therefore also shows that the getters replace the content of their argument and do not
        // add to it.
        pair.getResNames("Load Case 1", names);
        EXPECT_EQ(names, (std::set<std::string>{"Displacements, Translational", "Stress Tensor",
                                                "Reaction Forces, Forces", "Reaction Forces, Moments",
                                                "Shell Forces", "Beam Axial Stress for Total Loads"}));
        // Seven results stand against the six names just listed, so this is not a count of
        // distinct names.
        EXPECT_EQ(pair.getNbrResults("Load Case 1"), 7);
        std::set<int> layers;
        pair.getLayerIds(layers);
        // -999 stands for results without a layer and 2 is the ply of the stresses. The point
        // layers of the beam stresses, such as -203, appear on extracted values but are absent
        // from this listing.
        EXPECT_EQ(layers, (std::set<int>{-999, -300, 2}));
        pair.getSubLayerNames(names);
        EXPECT_EQ(names, (std::set<std::string>{"Mid", "NONE"}));
        EXPECT_EQ(pair.getElemTable().size(), 17u);
        out.clear();
        // Load case names are matched with their exact case. The failing call prints the name it
        // was given, which is what the next check looks for.
        expectErr([&] { pair.getNbrResults("load case 1"); });
        EXPECT_NE(out.str().find("Load Case Name = load case 1"), std::string::npos);
    }
}

TEST(desFacAttach, reattachingKeepsOnlyTheNewContent) {
    modelPair model;
    pairFiles files(model.des(), model.facFile());
    modelPair other;
    // Both vectors are cut to the same length so that the description and the data still match
    // table by table. A cut in one alone would make the pair unreadable and not merely shorter.
    other.desT.resize(5); // no second load case, no stress
    other.facT.resize(5);
    pairFiles otherFiles(other.des(), other.facFile());
    dravik::samcef::dataBase db;
    fac pair;
    CoutCapture out;
    pair.attachToDb(db, files.des, files.facPath, {}, {});
    // Uses the same fac object a second time. Anything left from the first scan would show below
    // as "Load Case 2", a further layer or a result count above 1.
    pair.attachToDb(db, otherFiles.des, otherFiles.facPath, {}, {});
    std::set<std::string> names;
    pair.getLcNames(names);
    EXPECT_EQ(names, (std::set<std::string>{"Load Case 1"}));
    EXPECT_EQ(pair.getNbrLayers(), 1);
    EXPECT_EQ(pair.getNbrResults("Load Case 1"), 1);
}

// A modal pair has one load case whose modes become sub-cases. The mode's frequency is part of the
// sub-case name and is also kept as a number, so mode 2 answers with integer id 2 and real id 25.
TEST(desFacAttach, modalStepsGiveSubCasesAndLoadCaseInfos) {
    testing_support::modalPair model;
    pairFiles files(model.des, model.facFile.bytes);
    dravik::samcef::dataBase db;
    fac pair;
    CoutCapture out;
    pair.attachToDb(db, files.des, files.facPath, {}, {});
    std::set<std::string> names;
    pair.getScNames("Dynam Load Case", names);
    EXPECT_EQ(names, (std::set<std::string>{"Mode 1 (f = 12.5000)", "Mode 2 (f = 25.0000)"}));
    std::vector<dravik::lcInfo> infos;
    pair.getLcInfos(infos);
    // Stops the test on a wrong count, since the lines below index the vector without any check of
    // their own.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].getStrId2(), "Mode 1 (f = 12.5000)");
    EXPECT_EQ(infos[1].getIntId1(), 2);
    EXPECT_EQ(infos[1].getRealId1(), 25.0f);

    // The displacements of mode 2 read through the cache-free path.
    std::map<key, result*> results;
    // After the database come the load case, the sub-cases, the result names, the method word,
    // then group, key list and selecting result, the layer and sub-layer lists, the location word
    // and finally the map to fill. Null pointers, empty lists and empty words here mean no
    // restriction.
    pair.getAttachmentResults(&db, "Dynam Load Case", {"Mode 2 (f = 25.0000)"},
                              {"Displacements, Translational"}, "", nullptr, nullptr, nullptr, {},
                              {}, "", results);
    ASSERT_EQ(results.size(), 1u);
    const result& r = *results.begin()->second;
    EXPECT_EQ(valuesAt(r, -999, 11, -999, 0), (std::vector<float>{4, 5, 6}));
    // The frequency travels with the result as its first real id. Results of a static load case
    // carry -1000 there, as the verbose listing further down shows.
    EXPECT_EQ(r.getRealId(0), 25.0f);
    clearMap(results);
}

TEST(desFacAttach, badPairsAreErrors) {
    modelPair model;
    const std::string des = model.des();
    const std::string facBytes = model.facFile();
    struct badPair {
        std::string des;
        std::string fac;
        const char* message;
    };
    // Each entry pairs damaged or mismatched bytes with a piece of the message that must be
    // printed. The same damage may appear twice when two parts of its message matter, as with the
    // data file cut by 10 bytes.
    std::vector<badPair> cases = {
        {des, facBytes.substr(0, facBytes.size() - 10), "failed read operation"},
        // cut inside the last record: the code of the block before it
        {des, facBytes.substr(0, facBytes.size() - 10), "   Last value of resCode is 1251\n"},
        {des, facBytes.substr(0, 10), "failed read operation"},
        {des.substr(0, des.size() - 40), facBytes, "problem in reading stream"},
        {"", facBytes, "problem in reading stream"},
        // a title head announcing a table without values, not the last one
        {des.substr(0, des.find('\n') + 1) + testing_support::desHead(0, 110, 0, 0, -1) +
             "         1         0\n" + des.substr(des.find('\n', des.find('\n') + 1) + 1),
         facBytes, "invalid title line"},
    };
    // A wrong trailing length marker of the element table's record (the
    // fourth record): the block before it names its code.
    std::string badMarker = facBytes;
    // Byte offset of the record being looked at. A Fortran record is a 4-byte length, the data,
    // then the same length again, so stepping over one moves the offset by 8 plus the length.
    // Three steps lead to the start of the fourth record. The lengths are copied straight into an
    // int, which needs a file in the byte order of the machine.
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        int length;
        std::memcpy(&length, badMarker.data() + at, 4);
        at += 8 + static_cast<std::size_t>(length);
    }
    int length;
    std::memcpy(&length, badMarker.data() + at, 4);
    // The offset plus 4 plus the length is the first byte of the closing marker. Flipping one bit
    // makes it differ from the opening marker whatever its value was, while the data between them
    // stays intact.
    badMarker[at + 4 + static_cast<std::size_t>(length)] ^= 1;
    cases.push_back({des, badMarker, "   Last value of resCode is 100\n"});
    // An element table announced shorter than its records.
    modelPair shortTable;
    // The fifth number of a title is the count of words it announces. Ten is fewer than the
    // element table in the data file holds, so the record read does not fit the announced size.
    shortTable.desT[2] = testing_support::title({1, 302, 1, 0, 10, 0});
    cases.push_back({shortTable.des(), facBytes, "invalid size of the read Record."});
    // Files, database, fac and capture are created anew for each case, so a message found in the
    // output can come only from the case at hand.
    for (const auto& c : cases) {
        pairFiles files(c.des, c.fac);
        dravik::samcef::dataBase db;
        fac pair;
        CoutCapture out;
        expectErr([&] { pair.attachToDb(db, files.des, files.facPath, {}, {}); });
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.message << "\n" << out.str();
    }
    // Lists of different lengths fail before any file is opened.
    fac pair;
    dravik::samcef::dataBase db;
    CoutCapture out;
    // One load case id comes with no name. The paths do not exist on purpose: had the files been
    // opened first, the message would be about opening and not about the sizes.
    expectErr([&] { pair.attachToDb(db, "/nonexistent.des", "/nonexistent.fac", {1}, {}); });
    EXPECT_NE(out.str().find("incompatible sizes"), std::string::npos);
}

TEST(desFacImport, readDesFacStoresDisplacementsAndPlyStresses) {
    modelPair model;
    pairFiles files(model.des(), model.facFile(true));
    dravik::samcef::dataBase db;
    CoutCapture out;
    // The lists after the two paths select load case ids, the names to give them, sub-cases and
    // result names, in that order. Empty lists take everything and keep default names such as
    // "Load Case 1".
    fac::readDesFac(db, files.des, files.facPath, {}, {}, {}, {}, {});
    const auto& results = db.getResults();
    // Six results belong to load case 1 and one, the translations, to load case 2.
    ASSERT_EQ(results.size(), 7u);
    const result& d1 =
        *results.at(makeKey("Load Case 1", "Statics", "Displacements, Translational"));
    // Three values per node are taken in node order 11, 12, 13. Load case 1 holds 1 to 9, so node
    // 12 gets 4, 5, 6. Load case 2 goes on with 10 to 18, so node 13 gets 16, 17, 18.
    EXPECT_EQ(valuesAt(d1, -999, 12, -999, 0), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(d1.getIntId(0), 1);
    const result& d2 =
        *results.at(makeKey("Load Case 2", "Statics", "Displacements, Translational"));
    EXPECT_EQ(valuesAt(d2, -999, 13, -999, 0), (std::vector<float>{16, 17, 18}));
    const result& s = *results.at(makeKey("Load Case 1", "Statics", "Stress Tensor"));
    EXPECT_EQ(s.getSize(), 3);
    // The item holds 18 values rising by 0.5 from 0.5, six for each of the three corners. Node 11
    // takes 0.5 to 3, node 12 takes 3.5 to 6 and node 13 takes 6.5 to 9, all at ply 2 and
    // sub-layer 102.
    EXPECT_EQ(valuesAt(s, 101, 11, 2, 102), (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3}));
    EXPECT_EQ(valuesAt(s, 101, 13, 2, 102), (std::vector<float>{6.5f, 7, 7.5f, 8, 8.5f, 9}));
    EXPECT_EQ(s.getData().begin()->second.getCid(), -4);

    // Reactions are split into a force vector and a moment vector per node, both stored with three
    // values. Components without a value are filled with 0: node 11 has forces 10 and 20 with a
    // moment of 30 in the third place, node 12 a force of 40 in the third place and a moment of 50
    // in the first.
    const result& f = *results.at(makeKey("Load Case 1", "Statics", "Reaction Forces, Forces"));
    const result& m = *results.at(makeKey("Load Case 1", "Statics", "Reaction Forces, Moments"));
    EXPECT_EQ(valuesAt(f, -999, 11, -999, 0), (std::vector<float>{10, 20, 0}));
    EXPECT_EQ(valuesAt(m, -999, 11, -999, 0), (std::vector<float>{0, 0, 30}));
    EXPECT_EQ(valuesAt(f, -999, 12, -999, 0), (std::vector<float>{0, 0, 40}));
    EXPECT_EQ(valuesAt(m, -999, 12, -999, 0), (std::vector<float>{50, 0, 0}));

    // Shell forces of two codes merge into one tensor per key.
    const result& sf = *results.at(makeKey("Load Case 1", "Statics", "Shell Forces"));
    // One code supplies 1, 2, 3, which go to slots one, two and four. The other supplies the
    // negative numbers of the last two slots. The third slot has no source and stays 0. Node 13,
    // the third corner, takes 7, 8, 9 in the same manner.
    EXPECT_EQ(valuesAt(sf, 101, 11, -999, 0), (std::vector<float>{1, 2, 0, 3, -2, -1}));
    EXPECT_EQ(valuesAt(sf, 101, 13, -999, 0), (std::vector<float>{7, 8, 0, 9, -8, -7}));

    // Beam points: one scalar per point, each at its own layer.
    const result& bp =
        *results.at(makeKey("Load Case 1", "Statics", "Beam Axial Stress for Total Loads"));
    // Eighteen entries of a single value for an element of three nodes, which makes six points a
    // node.
    EXPECT_EQ(bp.getSize(), 18);
    EXPECT_EQ(valuesAt(bp, 101, 12, -203, 0), (std::vector<float>{109}));
}

// Element values follow the order of the element's nodes in the element
// table, whatever the order of their ids.
TEST(desFacImport, valuesGoToTheNodesOfTheirPlace) {
    modelPair model;
    // The new table has the same number of nodes as the one it replaces, so the size announced in
    // the description stays right. Only the order changes: corner one is now node 13, corner two
    // node 11 and corner three node 12.
    model.facT[2].block2 = testing_support::elementTableOf({{101, {13, 11, 12}}});
    pairFiles files(model.des(), model.facFile());
    dravik::samcef::dataBase db;
    CoutCapture out;
    fac::readDesFac(db, files.des, files.facPath, {}, {}, {}, {}, {});
    const auto& results = db.getResults();
    const result& s = *results.at(makeKey("Load Case 1", "Statics", "Stress Tensor"));
    // The first six stresses, which went to node 11 in the previous test, now belong to node 13,
    // and the last six go to node 12. Had the nodes been sorted by id, node 11 would have kept the
    // first block.
    EXPECT_EQ(valuesAt(s, 101, 13, 2, 102), (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3}));
    EXPECT_EQ(valuesAt(s, 101, 12, 2, 102), (std::vector<float>{6.5f, 7, 7.5f, 8, 8.5f, 9}));
    const result& sf = *results.at(makeKey("Load Case 1", "Statics", "Shell Forces"));
    EXPECT_EQ(valuesAt(sf, 101, 13, -999, 0), (std::vector<float>{1, 2, 0, 3, -2, -1}));
    EXPECT_EQ(valuesAt(sf, 101, 12, -999, 0), (std::vector<float>{7, 8, 0, 9, -8, -7}));
    const result& bp =
        *results.at(makeKey("Load Case 1", "Statics", "Beam Axial Stress for Total Loads"));
    // The value 109 stays with the second corner, which was node 12 before and is node 11 here.
    EXPECT_EQ(valuesAt(bp, 101, 11, -203, 0), (std::vector<float>{109}));
}

TEST(desFacImport, disabledCodesAndSelections) {
    modelPair model;
    pairFiles files(model.des(), model.facFile());
    dravik::samcef::dataBase db;
    CoutCapture out;
    // The list of disabled codes is static and not tied to one fac object or database. It has to
    // be restored before the test ends, or later imports would go without their ply stresses.
    fac::samcefRes::disable({1411});
    // Load case 2 is taken alone and renamed "second". It has no item with the disabled code, and
    // the items of load case 1 that do have it are not looked at, hence no "skipped" message.
    fac::readDesFac(db, files.des, files.facPath, {2}, {"second"}, {}, {}, {});
    EXPECT_EQ(db.getResults().size(), 1u);
    EXPECT_EQ(db.getResults().begin()->first.getCaseId(), "second");
    EXPECT_EQ(out.str().find("skipped"), std::string::npos);
    fac::samcefRes::enable({1411});
    out.clear();
    expectErr([&] {
        // No item has a sub-case called "nothing". A selection that matches nothing is reported as
        // an error and does not pass as an empty import.
        fac::readDesFac(db, files.des, files.facPath, {}, {}, {"nothing"}, {}, {});
    });
    EXPECT_NE(out.str().find("invalid combination of load case and subCases selection"),
              std::string::npos);
}

// A load case may be given the empty name: its results are stored, listed
// and extracted under it like under any other name, and a load case that was
// not selected does not join it.
TEST(desFacImport, emptyLoadCaseNameIsAName) {
    modelPair model;
    pairFiles files(model.des(), model.facFile());
    const key d1 = makeKey("first", "Statics", "Displacements, Translational");
    const key d2 = makeKey("", "Statics", "Displacements, Translational");
    CoutCapture out;
    {
        dravik::samcef::dataBase db;
        // The two lists run in parallel: id 1 becomes "first" and id 2 becomes the empty name. If
        // an empty name were treated as "not selected", the results of load case 2 would be
        // missing or mixed up with others.
        fac::readDesFac(db, files.des, files.facPath, {1, 2}, {"first", ""}, {}, {}, {});
        const auto& results = db.getResults();
        EXPECT_EQ(valuesAt(*results.at(d1), -999, 13, -999, 0), (std::vector<float>{7, 8, 9}));
        ASSERT_EQ(results.count(d2), 1u);
        EXPECT_EQ(valuesAt(*results.at(d2), -999, 13, -999, 0), (std::vector<float>{16, 17, 18}));
        // The integer id still gives the load case number of the file, so the results can be told
        // apart even when the name is empty.
        EXPECT_EQ(results.at(d2)->getIntId(0), 2);
    }
    {
        // The same with a sub-case selection.
        dravik::samcef::dataBase db;
        fac::readDesFac(db, files.des, files.facPath, {1, 2}, {"first", ""}, {"Statics"}, {}, {});
        EXPECT_EQ(db.getResults().count(d2), 1u);
    }
    {
        // Load case 1 is not selected: none of its items is taken for the
        // load case named "", not even to list its disabled code.
        dravik::samcef::dataBase db;
        // With the code disabled, any item of load case 1 wrongly matched to the name "" would
        // leave a "skipped" message in the output. The capture is cleared first so that just this
        // import is judged.
        fac::samcefRes::disable({1411});
        out.clear();
        fac::readDesFac(db, files.des, files.facPath, {2}, {""}, {}, {}, {});
        fac::samcefRes::enable({1411});
        // Must stop the test on failure, because the next line dereferences begin().
        ASSERT_EQ(db.getResults().size(), 1u);
        EXPECT_EQ(db.getResults().begin()->first, d2);
        EXPECT_EQ(out.str().find("skipped"), std::string::npos);
    }
    {
        dravik::samcef::dataBase db;
        fac pair;
        pair.attachToDb(db, files.des, files.facPath, {1, 2}, {"first", ""});
        std::set<std::string> names;
        pair.getLcNames(names);
        EXPECT_EQ(names, (std::set<std::string>{"", "first"}));
        pair.getScNames("", names);
        EXPECT_EQ(names, (std::set<std::string>{"Statics"}));
        std::map<key, result*> results;
        // An empty load case name selects that one load case here and does not act as a wildcard,
        // unlike the empty method and location words in the same call.
        pair.getAttachmentResults(&db, "", {"Statics"}, {"Displacements, Translational"}, "",
                                  nullptr, nullptr, nullptr, {}, {}, "", results);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.begin()->first, d2);
        EXPECT_EQ(valuesAt(*results.begin()->second, -999, 11, -999, 0),
                  (std::vector<float>{10, 11, 12}));
        clearMap(results);
    }
    {
        // The one load case of a modal pair, named "". (The pair has no
        // element table for its reactions: the displacements are read.)
        testing_support::modalPair modal;
        pairFiles modalFiles(modal.des, modal.facFile.bytes);
        dravik::samcef::dataBase db;
        const std::string disp = "Displacements, Translational";
        fac::readDesFac(db, modalFiles.des, modalFiles.facPath, {1}, {""}, {}, {disp}, {});
        const key mode2 = makeKey("", "Mode 2 (f = 25.0000)", disp);
        // Checked with ASSERT because at() below would throw on a missing key.
        ASSERT_EQ(db.getResults().count(mode2), 1u);
        EXPECT_EQ(valuesAt(*db.getResults().at(mode2), -999, 11, -999, 0),
                  (std::vector<float>{4, 5, 6}));
    }
}

TEST(desFacExtraction, selectionsByGroupKeyListAndLocation) {
    modelPair model;
    pairFiles files(model.des(), model.facFile());
    dravik::samcef::dataBase db;
    fac pair;
    CoutCapture out;
    pair.attachToDb(db, files.des, files.facPath, {}, {});
    // Gives the attachment storage one megabyte, so the extractions of this test may share data
    // through it. The storage is global and is emptied at the end of the test.
    dravik::common::attachStorage::setStorageMaxCapacityMB(1.0f);
    const std::set<std::string> stress{"Stress Tensor"};
    const std::set<std::string> statics{"Statics"};

    // A key list of one ply key selects that ply entry, layered as it is.
    dravik::resKeyList keys;
    // Node 12 is the second corner of element 101, so the entry holds values 7 to 12 of the item,
    // that is 3.5 to 6. The other two corners must be left out, which the size of 1 checks.
    keys.addOneKey(result::key(101, 12, 2, 102));
    std::map<key, result*> results;
    pair.getAttachmentResults(&db, "Load Case 1", statics, stress, "", nullptr, &keys, nullptr, {},
                              {}, "", results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->second->getSize(), 1);
    EXPECT_EQ(valuesAt(*results.begin()->second, 101, 12, 2, 102),
              (std::vector<float>{3.5f, 4, 4.5f, 5, 5.5f, 6}));
    clearMap(results);

    // Beam points keep their point layers under a key list selection.
    dravik::resKeyList points;
    points.addOneKey(result::key(101, 12, -203, 0));
    pair.getAttachmentResults(&db, "Load Case 1", statics, {"Beam Axial Stress for Total Loads"},
                              "", nullptr, &points, nullptr, {}, {}, "", results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->second->getSize(), 1);
    EXPECT_EQ(valuesAt(*results.begin()->second, 101, 12, -203, 0), (std::vector<float>{109}));
    clearMap(results);

    // A group of node 13 on "Nodes" keeps the corner of that node only.
    dravik::group grp;
    // The group has a node and no element. With the method "Nodes", the node number of each
    // element corner decides, so one of the three corner entries remains.
    grp.addNodeEntity(13);
    pair.getAttachmentResults(&db, "Load Case 1", statics, stress, "Nodes", &grp, nullptr, nullptr,
                              {}, {}, "", results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->second->getSize(), 1);
    clearMap(results);

    // "ElemCenters" takes no item of corner results.
    pair.getAttachmentResults(&db, "Load Case 1", statics, stress, "", nullptr, nullptr, nullptr,
                              {}, {}, "ElemCenters", results);
    // A known location word that fits no item gives an empty map without an error. An unknown
    // word, "Corners" below, is refused, and so is an empty set of sub-cases.
    EXPECT_TRUE(results.empty());
    expectErr([&] {
        pair.getAttachmentResults(&db, "Load Case 1", statics, stress, "", nullptr, nullptr,
                                  nullptr, {}, {}, "Corners", results);
    });
    expectErr([&] {
        pair.getAttachmentResults(&db, "Load Case 1", {}, stress, "", nullptr, nullptr, nullptr,
                                  {}, {}, "", results);
    });
    dravik::common::attachStorage::clear();
}

// At level 2 the extraction lists its request, then every entry of the map
// it leaves, those that were there before the call included.
TEST(desFacExtraction, verboseRequestAndResultListings) {
    modelPair model;
    pairFiles files(model.des(), model.facFile());
    dravik::samcef::dataBase db;
    fac pair;
    CoutCapture out;
    pair.attachToDb(db, files.des, files.facPath, {}, {});
    std::map<key, result*> results;
    // An entry that exists before the call. It must survive the extraction and be part of the
    // final listing, where the map's order puts "Earlier" ahead of "Load Case 1".
    results[makeKey("Earlier", "Run", "Kept")] = new result();
    results.begin()->second->setName("kept");
    dravik::group grp;
    grp.setName("corner");
    grp.addNodeEntity(13);
    grp.addElementEntity(101);
    // The level is a global setting. It is put back to 0 at the end of the test, since other tests
    // compare their output exactly and would fail with extra messages in it.
    dravik::debug::setVerbosityLevel(2);
    out.clear();
    // "Other" and "Nothing" match no item. They are listed, in the sorted order of std::set, and
    // cause no error as long as other names match. The odd location word is accepted too, as a
    // group with the method "Nodes" is given. Without a group and a method, the test above shows
    // an unknown location word being refused.
    pair.getAttachmentResults(&db, "Load Case 1", {"Statics", "Other"},
                              {"Stress Tensor", "Nothing"}, "Nodes", &grp, nullptr, nullptr, {2},
                              {102}, "ignored", results);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{
        "Debugging message in \"SAMCEF/desFac/fac\" at line 972 :",
        "   Function is \"fac::getAttachmentResults\" and message is \"At the beginning of the method\"",
        "Examining the method arguments :",
        "   lcName = Load Case 1",
        "   scNames :",
        "      \"Other\"",
        "      \"Statics\"",
        "   resNames :",
        "      \"Nothing\"",
        "      \"Stress Tensor\"",
        "   method = \"Nodes\"",
        "   group named \"corner\"",
        "      nbrCoordinateSystems = 0",
        "                  nbrNodes = 1",
        "               nbrElements = 1",
        "                   nbrRbes = 0",
        "   iLayerList.size() = 1",
        "   cSubLayerList.size() = 1",
        "   location = ignored",
        "Debugging message in \"SAMCEF/desFac/fac\" at line 1191 :",
        "   Function is \"fac::getAttachmentResults\" and message is \"Just after reading the attachment results\"",
        "   RESULT = Earlier - Run - Kept",
        "      name = kept",
        "      tensorOrder = -1",
        "      format = -1",
        "      intIds = 0 0",
        "      realIds = 0 0",
        "      size = 0",
        "   RESULT = Load Case 1 - Statics - Stress Tensor",
        "      name = ",
        "      tensorOrder = 2",
        "      format = 1",
        "      intIds = 1 1",
        "      realIds = -1000 -1000",
        "      size = 1"}));

    // A key list and a result both given: both are listed, and without a
    // group the method word stays as given.
    dravik::resKeyList keys;
    keys.setName("plies");
    keys.addOneKey(result::key(101, 12, 2, 102));
    result sel;
    sel.setName("selection");
    out.clear();
    // The map still holds the two entries of the previous call, so the listing at the end grows,
    // but the checks look just at the request. Empty layer lists and a missing group leave no
    // lines in it.
    pair.getAttachmentResults(&db, "Load Case 1", {"Statics"}, {"Stress Tensor"}, "", nullptr,
                              &keys, &sel, {}, {}, "", results);
    const std::vector<std::string> lines = out.lines();
    ASSERT_GE(lines.size(), 11u);
    // The first two lines are the head of the trace. The nine that follow are the request, and the
    // location word comes directly after them.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 11),
              (std::vector<std::string>{"Examining the method arguments :",
                                        "   lcName = Load Case 1", "   scNames :",
                                        "      \"Statics\"", "   resNames :",
                                        "      \"Stress Tensor\"", "   method = \"\"",
                                        "   result named \"selection\" and of size 0",
                                        "   resKeyList named \"plies\" and of size 1"}));
    EXPECT_EQ(lines[11], "   location = ");

    // Level 1 keeps the two traces alone; a failing request has listed its
    // arguments before it fails.
    dravik::debug::setVerbosityLevel(1);
    out.clear();
    pair.getAttachmentResults(&db, "Load Case 1", {"Statics"}, {}, "", nullptr, nullptr, nullptr,
                              {}, {}, "", results);
    // Two traces of two lines each. The empty set of result names is accepted here, unlike an
    // empty set of sub-cases.
    EXPECT_EQ(out.lines().size(), 4u);
    dravik::debug::setVerbosityLevel(2);
    out.clear();
    expectErr([&] {
        pair.getAttachmentResults(&db, "Load Case 1", {"Statics"}, {"Stress Tensor"}, "Corners",
                                  &grp, nullptr, nullptr, {}, {}, "", results);
    });
    EXPECT_EQ(out.lines()[8], "   method = \"Corners\"");
    dravik::debug::setVerbosityLevel(0);
    clearMap(results);
}

TEST(desFacElementTable, nodesFacesAndBadPositions) {
    const std::vector<int> t{0,  3,  0,  0,  0,  0,  0,  0,  101, 102, 103, 0,  12,
                             22, 32, 10, 7001, 7002, 7003, 11, -12, 0,  13, 14, 15, 0};
    // records anchored at 14; only the first is complete here
    std::vector<int> table(t);
    table[12] = 12;
    table[11] = 12;
    int id = 0;
    // Starts with 25 unrelated entries, so leftovers would be seen if a function added to the
    // vector in place of refilling it.
    std::vector<int> nodes(25, 7);
    // Layout of an element table: eight leading words with the number of elements in the second,
    // then the element ids, then one anchor per element, then the records. A record starts two
    // words after its anchor: anchor 12 leads to index 14, where 10 is the record's length
    // including that word itself. It therefore covers indexes 14 to 23, the end of the table.
    std::vector<int> full{0, 3, 0, 0, 0, 0, 0, 0, 101, 102, 103, 12, 12, 12,
                          10, 7001, 7002, 7003, 11, -12, 0, 13, 14, 15};
    fac::getElemNodes(full, 0, id, nodes);
    EXPECT_EQ(id, 101);
    // Reading begins after the length and three further words. The zero is dropped, while the
    // negative entry -12 is kept with its sign.
    EXPECT_EQ(nodes, (std::vector<int>{11, -12, 13, 14, 15}));
    // Results with code 3411 are not tied to nodes, so the overload that takes a code returns an
    // empty list for the same element.
    fac::getElemNodes(3411, full, 0, id, nodes);
    EXPECT_TRUE(nodes.empty());
    fac::getElemFaceCornerNodes(full, 0, 0, id, nodes);
    // The corner functions begin one word earlier, at 7003, and keep positive entries alone: both
    // -12 and 0 are left out. Face 0 gives the same list as the corners of the whole element.
    EXPECT_EQ(nodes, (std::vector<int>{7003, 11, 13, 14, 15}));
    fac::getElemCornerNodes(full, 0, id, nodes);
    EXPECT_EQ(nodes, (std::vector<int>{7003, 11, 13, 14, 15}));

    const std::vector<int> list{10, 20, 30, 40, 50};
    // The codes lie inside and just outside the ranges that matter, with and without 10000 added,
    // and one is negative. In C++ the remainder of -1411 is -1411, so that code falls in no range.
    for (int code : {1411, 11411, 3411, 13421, 7621, 8999, 999, 2051, 4000, 9000, -1411}) {
        std::vector<int> loop{1, 2, 3};
        int start = -5, count = 0;
        // For codes 1000 to 1999 the start comes from the position list, which counts from one:
        // entry 3 is 40, giving 39. For 3000 to 3999 and 7000 to 8999 there is one block of 7
        // values per element, so element 3 starts at 7 * 3 = 21 and the node loop becomes the
        // single entry -999. Other codes leave the start at -5. The count is the length of the
        // loop in each case.
        fac::fillLoopData(code, 7, &list, 3, loop, start, count);
        const int reduced = code % 10000;
        if (reduced >= 1000 && reduced <= 1999) {
            EXPECT_EQ(start, 39) << code;
            EXPECT_EQ(count, 3);
        } else if ((reduced >= 3000 && reduced <= 3999) || (reduced >= 7000 && reduced <= 8999)) {
            EXPECT_EQ(loop, (std::vector<int>{-999})) << code;
            EXPECT_EQ(start, 21);
            EXPECT_EQ(count, 1);
        } else {
            EXPECT_EQ(start, -5) << code;
            EXPECT_EQ(count, 3);
        }
    }

    const std::vector<int> hexa =
        testing_support::elementTableOf({{5, {11, 12, 13, 14, 15, 16, 17, 18}}});
    fac::getElemFaceCornerNodes(hexa, 0, 4, id, nodes);
    // Face 4 of an eight-node element takes its places 3, 4, 8 and 7. The order goes round the
    // face, so it must not be sorted.
    EXPECT_EQ(nodes, (std::vector<int>{13, 14, 18, 17}));
    CoutCapture out;
    expectErr([&] { fac::getElemFaceCornerNodes(hexa, 0, 7, id, nodes); });
    EXPECT_NE(out.str().find("Invalid face ID for faces extraction"), std::string::npos);

    // Positions and references read from a file are checked against the table.
    struct {
        std::vector<int> table;
        int position;
    } bad[] = {
        {full, 3}, {full, -1}, {{0, 1000000, 0, 0, 0, 0, 0, 0, 5}, 0},
        {{0, 1, 0, 0, 0, 0, 0, 0, 5, 500}, 0}, {{0, 1, 0, 0, 0, 0, 0, 0, 5, 8, 900}, 0},
    };
    // The cases are: a position equal to the element count, a negative position, a count that puts
    // the anchor far past the end, an anchor of 500 outside the table, and a valid anchor 8 whose
    // record at index 10 claims 900 words. Each must be refused before memory outside the vector
    // is read.
    for (const auto& c : bad) {
        out.clear();
        expectErr([&] { fac::getElemNodes(c.table, c.position, id, nodes); });
        EXPECT_NE(out.str().find("element position outside the element table"), std::string::npos);
    }
}

// Flags are single bits in one static number: "ANGULAR_STRAIN_BUG" is 1 and "DES_FAC_DEBUG" is 2,
// so both together give 3 and removing the first leaves 2. The opening check expects a clean
// state, so no earlier test may leave a flag set.
TEST(desFacFlags, namedFlagsAndDisabledCodes) {
    EXPECT_FALSE(fac::getFlag("DES_FAC_DEBUG"));
    fac::setFlag("DES_FAC_DEBUG");
    EXPECT_TRUE(fac::getFlag(2u));
    EXPECT_FALSE(fac::getFlag(1u));
    fac::setFlag("ANGULAR_STRAIN_BUG");
    EXPECT_EQ(fac::getFlags(), 3u);
    fac::unsetFlag("ANGULAR_STRAIN_BUG");
    EXPECT_EQ(fac::flags, 2u);
    CoutCapture out;
    // Names must match exactly. Wrong case, a leading blank, a part of a name and an empty name
    // are each refused, and the flags set before stay as they were.
    for (const char* bad : {"des_fac_debug", " DES_FAC_DEBUG", "DEBUG", ""}) {
        expectErr([&] { fac::setFlag(bad); });
    }
    EXPECT_EQ(fac::flags, 2u);
    fac::resetFlags();
    EXPECT_TRUE(fac::samcefRes::isEnabled(1411));
    EXPECT_FALSE(fac::samcefRes::isEnabled(0));
    fac::samcefRes::disable({1411});
    EXPECT_FALSE(fac::samcefRes::isEnabled(1411));
    // Disabling works on the exact code. 11411 remains enabled although it equals 1411 plus 10000,
    // so the two have to be disabled separately.
    EXPECT_TRUE(fac::samcefRes::isEnabled(11411));
    EXPECT_EQ(fac::getNbrValuesPerKey(11411), 6);
    EXPECT_EQ(fac::getNbrValuesPerKey(-1411), 0);
    EXPECT_EQ(fac::getNbrValuesPerKey(8632), 1);
    // Adding 10000 can change the kind of a result: 163 belongs to nodes, 10163 to elements.
    EXPECT_FALSE(fac::checkResCodeIsElementResult(163));
    EXPECT_TRUE(fac::checkResCodeIsElementResult(10163));
}

TEST(desFacItem, buffersOfAnItemAndItsListing) {
    modelPair model;
    pairFiles files(model.des(), model.facFile());
    dravik::samcef::dataBase db;
    fac pair;
    CoutCapture out;
    pair.attachToDb(db, files.des, files.facPath, {}, {});
    const fac::item& stress = pair.getItem(5);
    // The numbers below fit this item alone, so a change in the order of the model's tables should
    // stop the test here.
    ASSERT_EQ(stress.resCode, 1411);
    int shift = -7;
    std::vector<int> buffer;
    // Loads the record that contains value 3 and sets the shift to the index of that record's
    // first value, so value i is found at buffer[i - shift]. The first record holds 12 words,
    // values 0 to 11, hence shift 0.
    stress.getBuffer(3, shift, buffer);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(buffer.size(), 12u);
    // Value 12 is the first one of the second record: the shift is 12 and the value sits at
    // buffer[0]. This record is longer than the values need, as the item has 18.
    stress.getBuffer(12, shift, buffer);
    EXPECT_EQ(shift, 12);
    EXPECT_EQ(buffer.size(), 1972u);
    // The range from 10 to 13 crosses the border between the records, so both are joined in one
    // buffer: 12 + 1972 = 1984 words, starting again at shift 0.
    stress.getBuffer(10, 13, shift, buffer);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(buffer.size(), 1984u);
    out.clear();
    // The item has 18 values, so index 19 lies outside. The error lists the whole item to help
    // find the cause.
    expectErr([&] { stress.getBuffer(19, shift, buffer); });
    EXPECT_NE(out.str().find("index = 19\nnbrValues = 18\nTITLELINE:"), std::string::npos);
    EXPECT_NE(out.str().find("index out of range"), std::string::npos);

    std::ostringstream os;
    // A default item has position 0, empty lists and names, and -1 in its number fields.
    fac::item().write(os);
    EXPECT_EQ(os.str(),
              "TITLELINE:\nFAC position: 0\nRECORD POSITIONS:\n\nIBLOCK SHIFTS:\n\nIBLOCK RECORDS:\n\n"
              "IBLOCK SIZES:\n\nIBLOCK HEADS:\n\nkey(\"\",\"\",\"\")\nkey(\"\",\"\",\"\")\n"
              "    isResult = 0\n     layerId = -1\n  subLayerId = -1\n   nbrValues = -1\n"
              "    index300 = -1\n     index40 = -1\n     resCode = -1\n        lcId = -1\n"
              "        scId = -1\n");
}

TEST(desFacImport, valuesAnnouncedBeyondTheRecordsAreRefused) {
    // Four nodes of three values each announced, eleven words written: the
    // last node's values would lie past the record.
    using testing_support::desFacTable;
    using testing_support::title;
    // The three titles are matched by order with the three tables of the data file. The result
    // title announces 11 words, the same as written, so the record itself reads well. The fault
    // appears when values are handed out: 4 nodes * 3 values need 12.
    std::vector<desFacTable> desT{{0, 110, {}, {1}, 0},
                                  title({1, 100, 1, 0, 4, 0}),
                                  title({1, 163, 1, 0, 11, 0, 1, 4, 1, 1, 1, 0})};
    std::vector<desFacTable> facT{{0, 104, {}, {42}, 0},
                                  {0, 104, {}, {1, 2, 3, 4}, 0},
                                  {0, 312, {}, testing_support::floatWords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 0}};
    pairFiles files(testing_support::desTables(desT), testing_support::facTables(facT).bytes);
    dravik::samcef::dataBase db;
    CoutCapture out;
    expectErr([&] { fac::readDesFac(db, files.des, files.facPath, {}, {}, {}, {}, {}); });
    EXPECT_NE(out.str().find("value words outside the item's records"), std::string::npos);
}

// The displacements of load case 1 announce four nodes and hold eleven words,
// the rotations after them are whole: the read of the displacements fails,
// and the map holds what that item entered, never the rotations, which no
// item read; the database of a failed reading holds what it held before.
TEST(desFacExtraction, aFailedItemLeavesNoTargetOfTheItemsAfterIt) {
    using testing_support::desFacTable;
    using testing_support::attribute;
    using testing_support::title;
    using testing_support::titleOf;
    const std::string disp = "Displacements, Translational", rot = "Displacements, Rotational";
    std::vector<desFacTable> desT{{0, 110, {}, {1}, 0},
                                  title(titleOf(1, 100, 1, 4)),
                                  title(titleOf(1, 163, 1, 11, {attribute(4, 1), attribute(1, 0)})),
                                  title(titleOf(1, 191, 1, 12, {attribute(4, 1), attribute(1, 0)}))};
    std::vector<desFacTable> facT{
        {0, 104, {}, {42}, 0},
        {0, 104, {}, {1, 2, 3, 4}, 0},
        {0, 312, {}, testing_support::floatWords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 0},
        {0, 312, {}, testing_support::floatWords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0}};
    pairFiles files(testing_support::desTables(desT), testing_support::facTables(facT).bytes);
    const key dispKey = makeKey("Load Case 1", "Statics", disp);
    const key rotKey = makeKey("Load Case 1", "Statics", rot);
    CoutCapture out;
    {
        dravik::samcef::dataBase db;
        fac pair;
        pair.attachToDb(db, files.des, files.facPath, {}, {});
        std::map<key, result*> results;
        expectErr([&] {
            // Both results are asked for in one call, so the failure strikes while the second is
            // still to be done.
            pair.getAttachmentResults(&db, "Load Case 1", {"Statics"}, {disp, rot}, "", nullptr,
                                      nullptr, nullptr, {}, {}, "", results);
        });
        EXPECT_EQ(results.count(dispKey), 1u);
        EXPECT_EQ(results.count(rotKey), 0u);
        // A failed extraction may leave entries behind, and they still belong to the caller.
        clearMap(results);
    }
    {
        dravik::samcef::dataBase db;
        // Stored under the key that the failing import would write to, and under a second one it
        // has no data for. Overwriting, merging or dropping either would change the long listing
        // taken before and after.
        result held;
        result::values v;
        v.setNbrVals(3);
        held.insertKeyVal(result::key(-999, 9, -999, 0), v);
        db.addResult(dispKey, held);
        db.addResult(makeKey("Load Case 2", "Statics", disp), held);
        std::ostringstream before, after;
        db.writeLongRes(before);
        expectErr([&] { fac::readDesFac(db, files.des, files.facPath, {}, {}, {}, {}, {}); });
        db.writeLongRes(after);
        EXPECT_EQ(after.str(), before.str());
        expectErr([&] { fac::readDesFac(db, files.des, files.facPath, {}, {"Load Case 1"}, {}, {}, {}); });
        // A load case name passed without an id fails too, and the two results are still there.
        EXPECT_EQ(db.getResults().size(), 2u);
        dravik::samcef::dataBase fresh;
        // In an empty database no partly read result may remain, in contrast to the extraction
        // above, whose map keeps the entry it had begun.
        expectErr([&] { fac::readDesFac(fresh, files.des, files.facPath, {}, {}, {}, {}, {}); });
        EXPECT_TRUE(fresh.getResults().empty());
    }
    EXPECT_NE(out.str().find("value words outside the item's records"), std::string::npos);
}

TEST(desFacDumps, blockDumpsAndTableChecks) {
    struct {
        int type;
        // Index of the first word to write. Lines break by the index in the whole block, five
        // words each: starting at 2, the first line has words 2 to 4 without indent and word 5
        // opens the next line.
        int first;
        std::vector<int> words;
        // Selects writeBlock2, which writes one value per line with its index in front, in place
        // of the rows of writeBlock.
        bool twoLines;
        std::string text;
    } cases[] = {
        {101, 0, {1, 2, 3, 4, 5, 6}, false,
         "   " + testing_support::desInts({1, 2, 3, 4, 5}, 12, false) + "\n   " +
             testing_support::desInts({6}, 12, false) + "\n"},
        {101, 2, {0, 0, 3, 4, 5, 6}, false,
         testing_support::desInts({3, 4, 5}, 12, false) + "\n   " +
             testing_support::desInts({6}, 12, false) + "\n"},
        {101, 0, {}, false, "\n"},
        {608, 0, {1}, false, "Skipping type 8 of size 12\n\n"},
        {-150, 0, {1}, false, "Skipping type -50 of size 12\n\n"},
        {201, 0, {7, -3}, true, "         0           7\n         1          -3\n\n"},
        {310, 0, {testing_support::floatBits(1.5f)}, true, "         0           1.5\n\n"},
    };
    // The last two digits of the type choose the format: 101 and 201 are integers, 310 is real.
    // Other types are skipped with a message, and the remainder keeps its sign, so -150 is
    // reported as -50.
    for (const auto& c : cases) {
        std::ostringstream os;
        if (c.twoLines)
            fac::writeBlock2(os, c.type, 12, c.first, c.words);
        else
            fac::writeBlock(os, c.type, 12, c.first, c.words);
        EXPECT_EQ(os.str(), c.text) << c.type;
    }

    const std::vector<int> four(4), five(5), three(3);
    const std::vector<float> sixty(60), fiftyNine(59);
    // The rule depends on the code. At 8000 the table needs one word per element, so 4 elements
    // with 3 words fail. At 3411 it needs elements times values per key: 10 * 6 = 60, so 59 fail.
    // Code 9000 has no such rule and the same short table passes.
    EXPECT_TRUE(fac::bCheckTableData(8000, 0, &four, nullptr, &four));
    EXPECT_FALSE(fac::bCheckTableData(8000, 0, &four, nullptr, &three));
    EXPECT_TRUE(fac::bCheckTableData(9000, 0, &four, nullptr, &three));
    const std::vector<int> ten(10);
    EXPECT_TRUE(fac::bCheckTableData(3411, 6, &ten, nullptr, &sixty));
    EXPECT_FALSE(fac::bCheckTableData(3411, 6, &ten, nullptr, &fiftyNine));
    CoutCapture out;
    // Codes in the 1000 range also use a position list, which must be as long as the element list.
    // The check returns false and prints the two sizes, where checkTableData below raises an
    // error.
    EXPECT_FALSE(fac::bCheckTableData(1306, 0, &four, &five, &sixty));
    EXPECT_EQ(out.str(), "resCode = 1306\nelemList->size() = 4\nposList->size() = 5\n");
    out.clear();
    expectErr([&] { fac::checkTableData(8000, 0, &four, nullptr, &three); });
    EXPECT_NE(out.str().find("   resCode = 8000\n   elemList->size() = 4\n   tmpITable->size() = 3\n"),
              std::string::npos);
    EXPECT_NE(out.str().find("incompatible table sizes"), std::string::npos);
    // Element ids start after the eight leading words, so position 3 is index 11, with value 44.
    EXPECT_EQ(fac::getElemId({0, 0, 0, 0, 0, 0, 0, 0, 41, 42, 43, 44}, 3), 44);
}

TEST(desFacDumps, filesOnAStreamOfTheCaller) {
    const std::string dir = testing_support::scratchDir();
    testing_support::facBytes big(true);
    big.rec({1, 2, 3, 4});
    testing_support::writeFile(dir + "/big.fac", big.bytes);
    EXPECT_TRUE(fac::getSwapEndiannes());
    std::ifstream is;
    fac::iopen(dir + "/big.fac", is);
    EXPECT_TRUE(fac::getSwapEndiannes());
    std::vector<int> words;
    // The return value counts words, 4, not the 16 bytes of the record. The right numbers also
    // prove that the swap setting was applied to the length markers and the data alike.
    EXPECT_EQ(fac::readOneFortranRecord(is, words), 4);
    EXPECT_EQ(words, (std::vector<int>{1, 2, 3, 4}));
    std::ifstream missing;
    CoutCapture out;
    expectErr([&] { fac::iopen(dir + "/none.fac", missing); });
    EXPECT_NE(out.str().find("impossible to open file \"" + dir + "/none.fac\""), std::string::npos);
}

// Each operation reports under the source path of its module, also where a
// module is split over several files.
TEST(desFacTraces, errorsNameTheModuleOfTheirOperation) {
    // The table has a single element, so position 3 used below is outside it. Face 7 does not
    // exist on this shape either.
    const std::vector<int> hexa = testing_support::elementTableOf({{5, {11, 12, 13, 14, 15, 16, 17, 18}}});
    std::string dir = testing_support::scratchDir();
    writeFile(dir + "/d.des", testing_support::desHead(0, 104, 0, 0, 0) + "\n");
    dravik::samcef::dataBase db;
    dravik::group grp;
    result coords;
    int id = 0;
    std::vector<int> nodes;
    fac::desFacStream des;
    des.open(dir + "/d.des", true, false);
    const fac::readContext context;
    struct {
        std::function<void()> call;
        const char* path;
    } cases[] = {
        {[&] { fac::getElemNodes(1411, hexa, 3, id, nodes); }, "SAMCEF/desFac/dispatch:"},
        {[&] { fac::getElemFaceCornerNodes(hexa, 0, 7, id, nodes); }, "SAMCEF/desFac/facFunctions:"},
        {[&] { des.readNextRecord(); }, "SAMCEF/desFac/desFacStream:"},
        {[&] {
             // The title stops after its seventh number, while the complete title with code 163
             // used earlier goes on with five more.
             fac::desFacStream::scanTitleLine({1, 163, 1, 0, 9, 0, 1}, {{}, {}, {}}, context,
                                              nullptr, true);
         },
         "SAMCEF/desFac/desFacStream:"},
        {[&] { db.generateCoordResults(grp, "nodes", 0, coords); },
         "SAMCEF/dataBase/coordResultFunctions:"},
    };
    for (const auto& c : cases) {
        CoutCapture out;
        expectErr(c.call);
        EXPECT_NE(out.str().find(c.path), std::string::npos) << out.str();
        // A function may live in a file with a longer name than its module. That suffix must not
        // get into the message, or the reported path would change whenever code is moved.
        EXPECT_EQ(out.str().find(".records"), std::string::npos);
    }
}

// A record that cannot be built (no memory for a file name) fails through
// the constructor's trace, as a library error.
TEST(desFacTraces, constructorsReportAFailedAllocation) {
    dravik::samcef::dataBase db;
    // Two hundred characters are more than a std::string keeps inside itself in the usual
    // libraries, so copying these names has to allocate memory and the failure reaches the
    // constructor.
    const std::string des(200, 'd'), facFile(200, 'f');
    // Built while memory is still available, to serve as the source for the copy constructor case.
    const fac named(db, des, facFile);
    const std::vector<std::function<void()>> builds = {
        [&] { fac f(db, des, facFile); }, [&] { fac f(named); }};
    for (const auto& build : builds) {
        CoutCapture out;
        {
            // The failure lasts until the end of this block. It has to be over before the checks,
            // because out.str() allocates memory itself.
            testing_support::AllocationFailureScope failing(0);
            expectErr(build);
        }
        EXPECT_NE(out.str().find("   in function :  fac::fac\n"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("   error type :  std::bad_alloc\n"), std::string::npos) << out.str();
    }
}
