/*
 * Checks how results leave the store as copies, how the stored names are listed, and how results
 * are copied or renamed by patterns on their three key names. The copy tests share a fixture that
 * stores one layered stress result and then asks for it whole, restricted to keys, or restricted
 * to entities and layers, comparing the output with the stored object. The pattern tests fill a
 * store with results whose first values act as tags, so that a flattened listing shows which
 * result ended under which key. Error tests capture standard output, because the error trace is
 * written there while the exception itself carries the outermost function name.
 */
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_storage_support.hpp"
#include "COMMON/result/resKeyList.hpp"

namespace {

using dravik::common::dataBase;
using dravik::result;

typedef std::vector<std::vector<std::string>> keyList;

// The first value of the first entry of r set to x.
void setFirstValue(result& r, float x) {
    // r must hold at least one entry, since begin() is dereferenced without a check. The values
    // are edited in a local copy and written back under the same key, so the entry count stays the
    // same.
    const auto first = r.getData().begin();
    result::values v(first->second);
    v.getVals()[0] = x;
    r.insertKeyVal(first->first, v);
}

// A layered shell stress on elements 1 and 2 (centre, corner node 10/20,
// plies 1 and 2, bottom and top) and a nodal entry on node 10.
result layeredStress() {
    // Each row gives element, node, layer, sub-layer and one further number, then the values. The
    // values 1 to 7 are distinct, so a list of values alone tells which entries a copy kept. The
    // nodal entry is written last but comes first in the walk, because its element number -999
    // sorts before 1.
    result r = makeResult("Stress Tensor", 0,
                          {{1, -999, 1, 101, -1, {1.0f}},
                           {1, -999, 1, 103, -1, {2.0f}},
                           {1, -999, 2, 101, -1, {3.0f}},
                           {1, 10, -100, 0, -1, {4.0f}},
                           {2, -999, 1, 101, -1, {5.0f}},
                           {2, 20, -999, 0, -1, {6.0f}},
                           {-999, 10, -999, 0, 0, {7.0f}}});
    r.setIntId(0, 11);
    r.setIntId(1, 12);
    r.setRealId(0, 1.5f);
    r.setRealId(1, 2.5f);
    return r;
}

// Takes the first component of each entry in key order. That is the full content for the scalar
// entries used here; an entry with more components would be compared on its first one only.
std::vector<float> valuesOf(const result& r) {
    std::vector<float> out;
    for (const auto& e : r.getData()) out.push_back(e.second.getConstVals()[0]);
    return out;
}

// Compares what belongs to the result as a whole and leaves the entries out, so it also holds for
// a copy that kept only some entries or none.
void expectGeneralData(const result& out, const result& stored) {
    EXPECT_EQ(out.getName(), stored.getName());
    EXPECT_EQ(out.getTensorOrder(), stored.getTensorOrder());
    EXPECT_EQ(out.getFormat(), stored.getFormat());
    EXPECT_EQ(out.getIntId(0), stored.getIntId(0));
    EXPECT_EQ(out.getIntId(1), stored.getIntId(1));
    EXPECT_EQ(out.getRealId(0), stored.getRealId(0));
    EXPECT_EQ(out.getRealId(1), stored.getRealId(1));
}

class ResultCopies : public ::testing::Test {
protected:
    void SetUp() override {
        db.addResult(K("LC", "S", "Stress"), layeredStress());
        // The pointer refers to the object inside db, not to a copy. It stays usable because no
        // test of this fixture replaces or removes that entry. The false argument leaves the name
        // filters out of the lookup.
        stored = db.getResult(K("LC", "S", "Stress"), false);
        // Only element 1 and node 10 are in the group, so the entries on element 2 and node 20
        // must drop out of any copy restricted by it.
        grp.addElementEntity(1);
        grp.addNodeEntity(10);
    }
    emptyModelDb db;
    const result* stored = nullptr;
    dravik::group grp;
};

TEST_F(ResultCopies, AbsentNamesGiveFalseAndLeaveTheOutputAlone) {
    const result original = scalars("mine", {4, 5});
    result out = original;
    dravik::resKeyList rkl;
    // The names differ from the stored ones by case, by a trailing space or by their order, which
    // shows that lookup is exact and position by position.
    for (const auto& names : keyList{{"lc", "S", "Stress"}, {"LC ", "S", "Stress"},
                                     {"LC", "S", "stress"}, {"S", "LC", "Stress"}}) {
        SCOPED_TRACE(names[0] + "|" + names[1] + "|" + names[2]);
        EXPECT_FALSE(db.getResultCopy(K(names[0], names[1], names[2]), out));
        EXPECT_FALSE(db.getResultCopy(out, names[0], names[1], names[2], *stored));
        EXPECT_FALSE(db.getResultCopy(out, names[0], names[1], names[2], rkl));
        // The method "elements" is not a valid one, yet the call returns false instead of
        // throwing: the lookup of the result comes before the check of the method.
        EXPECT_FALSE(db.getResultCopy(out, names[0], names[1], names[2], "elements", grp, {}, {}));
        expectSameContent(out, original);
    }
}

TEST_F(ResultCopies, WholeCopyIsIndependent) {
    result out = scalars("mine", {40, 50});
    ASSERT_TRUE(db.getResultCopy(K("LC", "S", "Stress"), out));
    expectSameContent(out, *stored);
    // Changing both an entry and the name of the copy shows that neither the values nor the
    // general data are shared with the stored result.
    setFirstValue(out, 99.0f);
    out.setName("changed");
    EXPECT_EQ(valuesOf(*stored), valuesOf(layeredStress()));
    EXPECT_EQ(stored->getName(), "Stress Tensor");

    // An empty method with empty layer sets means no restriction at all, so even an empty group
    // yields the whole result. What out held before is replaced, not merged.
    result viaEntities = scalars("mine", {40});
    dravik::group empty;
    ASSERT_TRUE(db.getResultCopy(viaEntities, "LC", "S", "Stress", "", empty, {}, {}));
    expectSameContent(viaEntities, *stored);
    // Copying out must not create an entry in the store as a side effect.
    EXPECT_EQ(db.getNbrResults(), 1);
}

TEST_F(ResultCopies, CopiesRestrictedToKeys) {
    // Keys of another result or a key list: absent keys and keys differing in
    // the sub-layer alone select nothing.
    const result selector = makeResult("ignored", 1,
                                       {{1, -999, 1, 103, 5, {0, 0, 0}},
                                        {1, -999, 2, 103, 5, {0, 0, 0}},
                                        {2, 20, -999, 0, 5, {0, 0, 0}},
                                        {3, -999, -999, 0, 5, {0, 0, 0}}});
    dravik::resKeyList rkl;
    for (const auto& e : selector.getData()) rkl.addOneKey(e.first);

    result out = scalars("mine", {40});
    ASSERT_TRUE(db.getResultCopy(out, "LC", "S", "Stress", selector));
    expectGeneralData(out, *stored);
    EXPECT_EQ(valuesOf(out), (std::vector<float>{2.0f, 6.0f}));

    result out2;
    ASSERT_TRUE(db.getResultCopy(out2, "LC", "S", "Stress", rkl));
    expectSameContent(out2, out);

    // An empty key list selects nothing but still returns true, because the return value tells
    // whether the result exists, not whether entries were kept. The entries left in out2 by the
    // previous call must be gone.
    ASSERT_TRUE(db.getResultCopy(out2, "LC", "S", "Stress", dravik::resKeyList()));
    expectGeneralData(out2, *stored);
    EXPECT_EQ(out2.getSize(), 0);

    // Selecting with the stored result itself keeps each key, so the restricted copy equals the
    // whole one.
    ASSERT_TRUE(db.getResultCopy(out2, "LC", "S", "Stress", *stored));
    expectSameContent(out2, *stored);
}

TEST_F(ResultCopies, CopiesRestrictedToEntities) {
    struct entityCase {
        std::string method;
        std::set<int> layers;
        std::set<char> subLayers;
        std::vector<float> values;
    };
    // With the group of element 1 and node 10, "Elements" keeps the centre and corner entries of
    // element 1, while "ElemCenters" and "ElemCorners" split them into 1, 2, 3 and 4. "Nodes"
    // takes the nodal entry and the corner on node 10, "NodesOnly" the nodal entry alone,
    // "ElemNodes" the corner alone. In the layer column, -2004 drops nothing, -2003 keeps the
    // positive layers and -2002 keeps the entry on layer -100. A sub-layer set narrows further:
    // -2003 with 103 leaves only 2.
    const std::vector<entityCase> cases = {
        {"Elements", {}, {}, {1, 2, 3, 4}},
        {"ElemCenters", {}, {}, {1, 2, 3}},
        {"ElemCorners", {}, {}, {4}},
        {"Nodes", {}, {}, {7, 4}},
        {"NodesOnly", {}, {}, {7}},
        {"ElemNodes", {}, {}, {4}},
        {"Elements", {}, {101}, {1, 3}},
        {"Elements", {-2004}, {}, {1, 2, 3, 4}},
        {"Elements", {-2003}, {103}, {2}},
        {"Elements", {-2002}, {}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // out starts with foreign content in each round, so leftovers from it would show up in the
        // comparison.
        result out = scalars("mine", {40});
        ASSERT_TRUE(db.getResultCopy(out, "LC", "S", "Stress", c.method, grp, c.layers,
                                     c.subLayers));
        expectGeneralData(out, *stored);
        EXPECT_EQ(valuesOf(out), c.values);
    }

    // A group without nodes makes "Nodes" select nothing. The call still succeeds, and the general
    // data are copied without entries.
    dravik::group noNodes;
    noNodes.addElementEntity(1);
    result out;
    ASSERT_TRUE(db.getResultCopy(out, "LC", "S", "Stress", "Nodes", noNodes, {}, {}));
    expectGeneralData(out, *stored);
    EXPECT_EQ(out.getSize(), 0);
}

// Without a method, the layer and sub-layer sets restrict the copy on their
// own; the group plays no part.
TEST_F(ResultCopies, EmptyMethodWithLayerFilters) {
    dravik::group empty;
    result out;
    // Layer 1 occurs on both elements, hence 1, 2 and 5.
    ASSERT_TRUE(db.getResultCopy(out, "LC", "S", "Stress", "", empty, {1}, {}));
    expectGeneralData(out, *stored);
    EXPECT_EQ(valuesOf(out), (std::vector<float>{1, 2, 5}));
    // Both sets must accept an entry: the positive layers hold 1, 2, 3 and 5, and sub-layer 101
    // then removes 2.
    ASSERT_TRUE(db.getResultCopy(out, "LC", "S", "Stress", "", empty, {-2003}, {101}));
    EXPECT_EQ(valuesOf(out), (std::vector<float>{1, 3, 5}));
    // Sub-layer 0 belongs to the entries without a ply: the nodal one, then the corners of
    // elements 1 and 2 in key order.
    ASSERT_TRUE(db.getResultCopy(out, "LC", "S", "Stress", "", empty, {}, {0}));
    EXPECT_EQ(valuesOf(out), (std::vector<float>{7, 4, 6}));
}

TEST_F(ResultCopies, InvalidMethodFailsOnlyWhenTheResultExists) {
    const result original = scalars("mine", {4});
    result out = original;
    CoutCapture cap;
    // The same method name that gave false for an absent result throws here, since the result is
    // found and the extraction starts.
    dravik::err e = expectErr(
        [&] { db.getResultCopy(out, "LC", "S", "Stress", "elements", grp, {}, {}); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::getResultCopy");
    const auto lines = withoutLineNumbers(cap.lines());
    // The checks below take two lines from the front and three from the back. Fewer than five
    // lines would make these ranges overlap or run outside the vector, so the test stops here in
    // that case.
    ASSERT_GE(lines.size(), 5u);
    // The trace starts where the error was raised, in the extraction, and ends with the dataBase
    // function that passed it on. Lines between these two ends are deliberately not compared.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2),
              testing_support::raisedLines("COMMON/result/resultExtract:N",
                                           "result::extractOnEntities", "invalid method."));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              tracedIn("resultFunctions", "dataBase::getResultCopy"));
    expectSameContent(out, original);
    expectSameContent(*stored, layeredStress());
}

// ---------------------------------------------------------------------------
// Name sets and listings

TEST(ResultListings, NameSetsAreFilledAfresh) {
    emptyModelDb db;
    std::set<std::string> lcs = {"old"};
    std::set<std::pair<std::string, std::string>> pairs = {{"old", "old"}};
    // The sets hold old names and the store is empty, so a fill that only inserted would leave
    // "old" behind.
    db.fillResultLoadCaseNames(lcs);
    db.fillResultLcScNames(pairs);
    EXPECT_TRUE(lcs.empty());
    EXPECT_TRUE(pairs.empty());

    // getResult creates an empty result for a key it does not find, which is enough here because
    // the listings read only the keys. Six keys give five load case and sub case pairs, as LC1
    // with Statics occurs twice.
    for (const dbKey& k : {K("LC1", "Statics", "Stress"), K("LC1", "Statics", "Strain"),
                           K("LC2", "Statics", "Stress"), K("LC2", "Mode 2", "Stress"),
                           K("LC2", "Mode 10", "Stress"), K("LC2", "mode 1", "Stress")})
        db.getResult(k, false);
    std::set<std::string> scs = {"old"};
    std::set<std::string> types;
    // The second round starts from sets that are already filled and must end with the same
    // content.
    for (int twice = 0; twice < 2; ++twice) {
        db.fillResultLoadCaseNames(lcs);
        db.fillResultSubCaseNames(scs);
        db.fillResultTypeNames(types);
        db.fillResultLcScNames(pairs);
        EXPECT_EQ(lcs, (std::set<std::string>{"LC1", "LC2"}));
        // Compared as a sequence to pin the byte order: "Mode 10" comes before "Mode 2" because
        // '1' is less than '2', and "mode 1" comes last because lower case letters follow upper
        // case ones.
        EXPECT_EQ(std::vector<std::string>(scs.begin(), scs.end()),
                  (std::vector<std::string>{"Mode 10", "Mode 2", "Statics", "mode 1"}));
        EXPECT_EQ(types, (std::set<std::string>{"Strain", "Stress"}));
        EXPECT_EQ(pairs, (std::set<std::pair<std::string, std::string>>{
                             {"LC1", "Statics"},
                             {"LC2", "Mode 10"},
                             {"LC2", "Mode 2"},
                             {"LC2", "Statics"},
                             {"LC2", "mode 1"}}));
    }
}

TEST(ResultListings, ShortAndLongListings) {
    emptyModelDb db;
    std::ostringstream none;
    db.writeShortRes(none);
    db.writeLongRes(none);
    EXPECT_EQ(none.str(), "");

    db.addResult(K("LC1", "Statics", "Stress"), scalars("Stress Tensor", {1}));
    // Adds an entry with an empty sub case and no values, to show that the listings skip neither.
    db.getResult(K("LC2", "", "Empty"), false);
    std::ostringstream shortOs;
    db.writeShortRes(shortOs);
    EXPECT_EQ(shortOs.str(), "RESULT :\n"
                             "   CASE :  \"LC1\"\n"
                             "   SUBCASE :  \"Statics\"\n"
                             "   RESULT :  \"Stress\"\n"
                             "   SIZE :  1\n"
                             "RESULT :\n"
                             "   CASE :  \"LC2\"\n"
                             "   SUBCASE :  \"\"\n"
                             "   RESULT :  \"Empty\"\n"
                             "   SIZE :  0\n");

    std::ostringstream longOs;
    db.writeLongRes(longOs);
    // The long listing puts the text of the result itself after the four header lines. The
    // expected text is taken from the stored object, so this test does not depend on how entries
    // are printed.
    const std::string first = testing_support::written(*db.getResult(K("LC1", "Statics", "Stress"),
                                                                     false));
    // Unlike the short listing, the long one writes the names without quotes and has no "RESULT :"
    // line to open a block.
    EXPECT_EQ(longOs.str(), "   CASE :  LC1\n"
                            "   SUBCASE :  Statics\n"
                            "   RESULT :  Stress\n"
                            "   SIZE :  1\n" +
                                first +
                                "   CASE :  LC2\n"
                                "   SUBCASE :  \n"
                                "   RESULT :  Empty\n"
                                "   SIZE :  0\n"
                                "result named \"Empty\"\n");
}

// ---------------------------------------------------------------------------
// Copying and renaming by key patterns

typedef std::vector<bool> tests;
typedef std::vector<std::string> texts;

// The first values 1 to 5 identify the results wherever they go. The key "lc1" differs from "LC1"
// by case only, and LC1/SC2/Stress is there to be overwritten when SC1 becomes SC2.
void fillForPatterns(dataBase& db) {
    db.addResult(K("LC1", "SC1", "Stress"), scalars("Stress Tensor", {1}, 1.0f));
    db.addResult(K("LC1", "SC1", "Strain"), scalars("Strain Tensor", {1}, 2.0f));
    db.addResult(K("LC1", "SC2", "Stress"), scalars("old SC2", {1}, 3.0f));
    db.addResult(K("LC2", "SC1", "Stress"), scalars("Stress Tensor", {1}, 4.0f));
    db.addResult(K("lc1", "SC1", "Stress"), scalars("Stress Tensor", {1}, 5.0f));
}

// Key names and first value of every stored result.
std::vector<std::pair<std::vector<std::string>, float>> contents(const dataBase& db) {
    std::vector<std::pair<std::vector<std::string>, float>> out;
    for (const auto& e : db.getResults())
        out.push_back({{e.first.getCaseId(), e.first.getSubCaseId(), e.first.getResId()},
                       e.second->getData().begin()->second.getConstVals()[0]});
    return out;
}

TEST(ResultPatterns, ArgumentSizesAreCheckedInOrder) {
    struct sizeCase {
        tests test;
        texts from;
        texts to;
        std::string message;
    };
    // The sizes are looked at in the order test, from, to, and the first wrong one is reported. In
    // the first row all three are wrong and "test" is named; in the third, "from" has two names
    // and "to" has one, and "from" is named.
    const std::vector<sizeCase> cases = {
        {{true, true}, {"a"}, {"a"}, "size of \"test\" argument must be 3."},
        {{true, true, true, true}, {"a", "b", "c"}, {"a", "b", "c"},
         "size of \"test\" argument must be 3."},
        {{true, true, true}, {"a", "b"}, {"a"}, "size of \"from\" argument must be 3."},
        {{true, true, true}, {"a", "b", "c"}, {"a", "b", "c", "d"},
         "size of \"to\" argument must be 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        emptyModelDb db;
        fillForPatterns(db);
        const auto before = contents(db);
        {
            CoutCapture cap;
            dravik::err e = expectErr([&] { db.copyResults(c.test, c.from, c.to); });
            EXPECT_EQ(e.getFunctionText(), "dataBase::copyResults");
            // Copying and renaming share moveResults, which raises the error. The trace therefore
            // shows that function first and the public one after it, while the exception carries
            // the name of the public one.
            EXPECT_EQ(withoutLineNumbers(cap.lines()),
                      raisedIn("resultFunctions", "dataBase::moveResults", c.message) +
                          tracedIn("resultFunctions", "dataBase::moveResults") +
                          tracedIn("resultFunctions", "dataBase::copyResults"));
        }
        CoutCapture quiet;
        dravik::err e = expectErr([&] { db.renameResults(c.test, c.from, c.to); });
        EXPECT_EQ(e.getFunctionText(), "dataBase::renameResults");
        // Taken after both failing calls, so it covers the copy as well as the rename.
        EXPECT_EQ(contents(db), before);
    }
}

TEST(ResultPatterns, RenameMovesTheSelectedResults) {
    emptyModelDb db;
    fillForPatterns(db);
    db.addResult(K("LC1", "SC2", "Strain"), scalars("old", {1}, 9.0f));
    // Kept to show later that renaming moves the object itself instead of storing a copy of it.
    const result* moved = db.getResult(K("LC1", "SC1", "Stress"), false);
    const int before = db.getNbrResults();

    CoutCapture cap;
    // Only the sub case is tested. The names "ignored", "x" and "y" stand at untested positions,
    // so they neither select nor replace anything, and each result keeps its own load case and
    // result name.
    db.renameResults({false, true, false}, {"ignored", "SC1", ""}, {"x", "SC2", "y"});
    EXPECT_EQ(cap.str(), "");
    // LC1/SC2/Stress and LC1/SC2/Strain held results: they are replaced.
    EXPECT_EQ(contents(db), (std::vector<std::pair<std::vector<std::string>, float>>{
                                {{"LC1", "SC2", "Strain"}, 2.0f},
                                {{"LC1", "SC2", "Stress"}, 1.0f},
                                {{"LC2", "SC2", "Stress"}, 4.0f},
                                {{"lc1", "SC2", "Stress"}, 5.0f}}));
    // Six results were stored. Four move from SC1 to SC2, and two of them land on occupied keys,
    // where the values 3 and 9 are lost, which leaves four.
    EXPECT_EQ(db.getNbrResults(), before - 2);
    EXPECT_EQ(db.getResult(K("LC1", "SC2", "Stress"), false), moved);
    EXPECT_EQ(moved->getName(), "Stress Tensor");
}

TEST(ResultPatterns, CopyStoresIndependentCopies) {
    emptyModelDb db;
    fillForPatterns(db);
    // Stores a sixth result under LC3. The next call copies both LC1/SC1 results to SC2: Strain
    // gets a new key there, while Stress replaces the value 3, so seven results remain.
    db.copyResults({true, true, true}, {"LC1", "SC1", "Stress"}, {"LC3", "SC1", "Strain"});
    db.copyResults({true, true, false}, {"LC1", "SC1", ""}, {"LC1", "SC2", ""});
    EXPECT_EQ(contents(db), (std::vector<std::pair<std::vector<std::string>, float>>{
                                {{"LC1", "SC1", "Strain"}, 2.0f},
                                {{"LC1", "SC1", "Stress"}, 1.0f},
                                {{"LC1", "SC2", "Strain"}, 2.0f},
                                {{"LC1", "SC2", "Stress"}, 1.0f},
                                {{"LC2", "SC1", "Stress"}, 4.0f},
                                {{"LC3", "SC1", "Strain"}, 1.0f},
                                {{"lc1", "SC1", "Stress"}, 5.0f}}));
    result* copy = db.getResult(K("LC3", "SC1", "Strain"), false);
    // The key now says Strain, but the result keeps its own name: a copy under a new key does not
    // rename the content.
    EXPECT_EQ(copy->getName(), "Stress Tensor");
    setFirstValue(*copy, 99.0f);
    EXPECT_EQ(firstValues(*db.getResult(K("LC1", "SC1", "Stress"), false)).at(1), 1.0f);
}

TEST(ResultPatterns, PatternsThatChangeNoKeyLeaveTheStoreAsItWas) {
    // Respectively: no position tested, so the new names are unused; old and new names equal; "LC"
    // only the beginning of a stored name; a trailing space; and an empty tested name, which
    // matches an empty name and is no wildcard.
    const std::vector<std::pair<tests, std::vector<texts>>> patterns = {
        {{false, false, false}, {{"", "", ""}, {"x", "y", "z"}}},
        {{true, false, true}, {{"LC1", "", "Stress"}, {"LC1", "", "Stress"}}},
        {{true, false, false}, {{"LC", "", ""}, {"LC9", "", ""}}},
        {{true, false, false}, {{"LC1 ", "", ""}, {"LC9", "", ""}}},
        {{false, false, true}, {{"", "", ""}, {"", "", "x"}}},
    };
    for (bool copy : {true, false}) {
        for (const auto& p : patterns) {
            emptyModelDb db;
            fillForPatterns(db);
            const auto before = contents(db);
            // The addresses are compared as well as the contents, because replacing a result by an
            // equal copy would break pointers that callers hold.
            std::vector<const result*> pointers;
            for (const auto& e : db.getResults()) pointers.push_back(e.second);
            if (copy)
                db.copyResults(p.first, p.second[0], p.second[1]);
            else
                db.renameResults(p.first, p.second[0], p.second[1]);
            EXPECT_EQ(contents(db), before);
            std::vector<const result*> after;
            for (const auto& e : db.getResults()) after.push_back(e.second);
            EXPECT_EQ(after, pointers);
        }
    }
}

TEST(ResultPatterns, EmptyNamesAtTestedPositions) {
    emptyModelDb db;
    db.addResult(K("LC", "", "R"), scalars("R", {1}, 1.0f));
    db.addResult(K("LC", "S", "R"), scalars("R", {1}, 2.0f));
    // An empty name at a tested position selects the empty sub case only: the value 1 moves to T
    // and S is left alone. The copy then goes the other way and puts the value 2 under the empty
    // sub case, which the rename has just freed.
    db.renameResults({false, true, false}, {"", "", ""}, {"", "T", ""});
    db.copyResults({false, true, false}, {"", "S", ""}, {"", "", ""});
    EXPECT_EQ(contents(db), (std::vector<std::pair<std::vector<std::string>, float>>{
                                {{"LC", "", "R"}, 2.0f},
                                {{"LC", "S", "R"}, 2.0f},
                                {{"LC", "T", "R"}, 1.0f}}));
}

} // namespace
