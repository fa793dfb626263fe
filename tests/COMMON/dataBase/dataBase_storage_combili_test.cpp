/*
 * Checks the static builder of sub-case names against a table, then the building of a load case as
 * a weighted sum of others. The combination tests store results under load case, sub-case and
 * result name, call buildLoadCasesCombili and compare the stored keys as well as the values.
 * Results that share sub-case and result name are summed over the load cases, and one that is
 * missing from a load case simply adds nothing. Several tests make the call fail and require that
 * the store stays as it was.
 */
#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_storage_support.hpp"

namespace {

using dravik::common::dataBase;
using dravik::result;

// Each inner list is one stored key: load case, sub-case and result name. Expected lists are
// written in the order of the store.
typedef std::vector<std::vector<std::string>> keyList;

// ---------------------------------------------------------------------------
// Sub-case names

TEST(SubCaseNames, NamingTable) {
    // In the expected names i1 is the number after the word and r1 the value in brackets. r2
    // appears for sol107 alone, and i2 appears in no name.
    struct nameCase {
        std::string sol;
        int i1;
        int i2;
        float r1;
        float r2;
        std::string name;
    };
    // Four decimals are printed, rounded from the float. 0.00005f lies just below 0.00005 and
    // gives 0.0000, and its negative keeps the sign as -0.0000. Names in other case or with blanks
    // around them are unknown and give an empty text.
    const std::vector<nameCase> cases = {
        {"sol101", 7, 9, 1.0f, 2.0f, "Statics"},
        {"linStatic", -1, -1, -1.0f, -1.0f, "Statics"},
        {"sol103", 3, -1, 12.5f, -1.0f, "Mode 3 (f = 12.5000)"},
        {"modal", 1, 0, 0.1f, -1.0f, "Mode 1 (f = 0.1000)"},
        {"sol103", -1, -1, 1.0f, -1.0f, "Mode -1 (f = 1.0000)"},
        {"sol105", 1, 5, 2.0f, -1.0f, "Mode 1 (eig = 2.0000)"},
        {"buckling", 1, -1, 2.0f, 7.0f, "Mode 1 (eig = 2.0000)"},
        {"sol106", 2, -1, 0.5f, -1.0f, "Step 2 (s = 0.5000)"},
        {"mecano", 3, -1, -0.5f, -1.0f, "Step 3 (s = -0.5000)"},
        {"sol107", 2, -1, -0.25f, -3.0f, "Mode 2 (eig = -0.2500+-3.0000*i)"},
        {"sol108", 4, -1, 10.0f, -1.0f, "Output 4 (f = 10.0000)"},
        {"sol111", 4, -1, 1234.56789f, -1.0f, "Output 4 (f = 1234.5679)"},
        {"dynam", 5, -1, 0.0f, -1.0f, "Output 5 (f = 0.0000)"},
        {"sol159", 12, -1, 0.00005f, -1.0f, "Step 12 (t = 0.0000)"},
        {"sol159", 12, -1, -0.00005f, -1.0f, "Step 12 (t = -0.0000)"},
        {"sol159", 3, -1, 1.00005f, -1.0f, "Step 3 (t = 1.0000)"},
        {"SOL103", 1, -1, 1.0f, -1.0f, ""},
        {"Sol103", 1, -1, 1.0f, -1.0f, ""},
        {" sol103", 1, -1, 1.0f, -1.0f, ""},
        {"sol101 ", 1, -1, 1.0f, -1.0f, ""},
        {"", 1, -1, 1.0f, -1.0f, ""},
    };
    for (const auto& c : cases) {
        // Several rows share a solution name, so the trace narrows a failure down to a few rows;
        // the compared texts identify the exact one.
        SCOPED_TRACE(c.sol);
        EXPECT_EQ(dataBase::buildResScName(c.sol, c.i1, c.i2, c.r1, c.r2), c.name);
    }

    const std::string longest =
        dataBase::buildResScName("sol107", INT_MIN, -1, -FLT_MAX, -FLT_MAX);
    // 24 characters up to the first number, 45 for each -FLT_MAX (sign, 39 digits, point, four
    // decimals), one plus sign and three closing characters: 24 + 45 + 1 + 45 + 3 = 118.
    EXPECT_EQ(longest.size(), 118u);
    EXPECT_EQ(longest.substr(0, 24), "Mode -2147483648 (eig = ");
    EXPECT_EQ(longest.substr(longest.size() - 8), ".0000*i)");
}

TEST(SubCaseNames, EveryCallOverwritesTheSharedText) {
    const std::string& first = dataBase::buildResScName("sol103", 1, -1, 1.0f, -1.0f);
    EXPECT_EQ(first, "Mode 1 (f = 1.0000)");
    const std::string& second = dataBase::buildResScName("unknown", 1, -1, 1.0f, -1.0f);
    // Both calls return a reference to the same string, so the first text is lost with the second
    // call. Code that needs a name for longer must copy it.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first, "");
}

// ---------------------------------------------------------------------------
// Load case combinations

result vec(const std::string& name, std::initializer_list<testing_support::storage::entry> entries,
           int format = 1) {
    // The 1 is the tensor order, which goes with three values per entry; the results made by
    // scalars have order 0 and do not combine with these.
    return makeResult(name, 1, entries, format);
}

std::vector<float> valuesAt(const result& r, int elem) {
    // Finds entries keyed by the element alone, with -999 in both following fields. at() throws
    // for a missing key, which fails the test.
    const auto& v = r.getData().at(result::key(elem, -999, -999, 0));
    return std::vector<float>(v.getConstVals(), v.getConstVals() + v.getNbrVals());
}

TEST(LoadCaseCombinations, ArgumentErrorsChangeNothing) {
    emptyModelDb db;
    db.addResult(K("B", "S", "R"), scalars("R", {1}));
    {
        CoutCapture cap;
        // One factor for two load cases. The counts are compared before the names, so neither X
        // nor Y is reported as missing.
        dravik::err e =
            expectErr([&] { db.buildLoadCasesCombili("C", {1.0f}, {"X", "Y"}); });
        EXPECT_EQ(e.getFunctionText(), "dataBase::buildLoadCasesCombili");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("resultFunctions", "dataBase::buildLoadCasesCombili",
                           "Number of components of factors and load cases must match") +
                      tracedIn("resultFunctions", "dataBase::buildLoadCasesCombili"));
    }
    {
        CoutCapture cap;
        // The counts agree, so the names are checked. All missing ones are listed before the error
        // is raised, and X is reported twice because it is given twice.
        expectErr([&] { db.buildLoadCasesCombili("C", {1, 2, 3, 4}, {"X", "B", "Y", "X"}); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{"Load case \"X\" not found.",
                                            "Load case \"Y\" not found.",
                                            "Load case \"X\" not found."}) +
                      raisedIn("resultFunctions", "dataBase::buildLoadCasesCombili",
                               "Errors have been detected.") +
                      tracedIn("resultFunctions", "dataBase::buildLoadCasesCombili"));
    }
    CoutCapture cap;
    // Empty lists are valid: no output, no error and no result under C.
    db.buildLoadCasesCombili("C", {}, {});
    EXPECT_EQ(cap.str(), "");
    EXPECT_EQ(storedKeys(db), (keyList{{"B", "S", "R"}}));
}

TEST(LoadCaseCombinations, CombinesWithinEachSubCaseAndResultType) {
    emptyModelDb db;
    // A covers elements 1 and 2 and B covers 2 and 3, so the sum has one element from both and one
    // from each alone.
    db.addResult(K("A", "S", "Stress"), vec("Stress", {{1, -999, -999, 0, 0, {1, 2, 3}},
                                                       {2, -999, -999, 0, 0, {4, 5, 6}}}));
    result bStress = vec("Stress B", {{2, -999, -999, 0, 0, {10, 20, 30}},
                                      {3, -999, -999, 0, 0, {1, 1, 1}}});
    // Gives B an integer id that A lacks; the combined result is expected to have 0 in that place.
    bStress.setIntId(0, 77);
    db.addResult(K("B", "S", "Stress"), bStress);
    db.addResult(K("B", "S", "Disp"), vec("Disp", {{5, -999, -999, 0, 0, {1, 0, 0}}}));
    db.addResult(K("A", "S1", "Stress"), vec("Stress", {{1, -999, -999, 0, 0, {1, 1, 1}}}));
    db.addResult(K("B", "S2", "Stress"), vec("Stress", {{1, -999, -999, 0, 0, {2, 2, 2}}}));
    // C already exists. This sub-case is not produced by the combination and must survive, while
    // the result stored next must be replaced.
    db.addResult(K("C", "Other", "Kept"), scalars("Kept", {1}));
    db.addResult(K("C", "S", "Stress"), scalars("replaced", {1}));

    CoutCapture cap;
    db.buildLoadCasesCombili("C", {2.0f, 0.5f}, {"A", "B"});
    EXPECT_EQ(cap.str(), "");
    // C gets each pair of sub-case and result name found in A or B, even where one of them has no
    // such result, as with Disp, S1 and S2.
    EXPECT_EQ(storedKeys(db), (keyList{{"A", "S", "Stress"},
                                       {"A", "S1", "Stress"},
                                       {"B", "S", "Disp"},
                                       {"B", "S", "Stress"},
                                       {"B", "S2", "Stress"},
                                       {"C", "Other", "Kept"},
                                       {"C", "S", "Disp"},
                                       {"C", "S", "Stress"},
                                       {"C", "S1", "Stress"},
                                       {"C", "S2", "Stress"}}));

    const result& stress = *db.getResult(K("C", "S", "Stress"), false);
    EXPECT_EQ(stress.getName(), "");
    EXPECT_EQ(stress.getTensorOrder(), 1);
    EXPECT_EQ(stress.getFormat(), 1);
    EXPECT_EQ(stress.getIntId(0), 0);
    EXPECT_EQ(valuesAt(stress, 1), (std::vector<float>{2, 4, 6}));
    // Element 2 is in both: 2 * 4 + 0.5 * 10 = 13, 2 * 5 + 0.5 * 20 = 20 and 2 * 6 + 0.5 * 30 =
    // 27. Elements 1 and 3 are just scaled by the factor of their own load case.
    EXPECT_EQ(valuesAt(stress, 2), (std::vector<float>{13, 20, 27}));
    EXPECT_EQ(valuesAt(stress, 3), (std::vector<float>{0.5f, 0.5f, 0.5f}));

    const result& disp = *db.getResult(K("C", "S", "Disp"), false);
    EXPECT_EQ(disp.getSize(), 1);
    EXPECT_EQ(valuesAt(disp, 5), (std::vector<float>{0.5f, 0, 0}));
    EXPECT_EQ(valuesAt(*db.getResult(K("C", "S1", "Stress"), false), 1),
              (std::vector<float>{2, 2, 2}));
    EXPECT_EQ(valuesAt(*db.getResult(K("C", "S2", "Stress"), false), 1),
              (std::vector<float>{1, 1, 1}));

    // Nothing of C was combined: a second call gives the same store.
    const result before = stress;
    db.buildLoadCasesCombili("C", {2.0f, 0.5f}, {"A", "B"});
    expectSameContent(*db.getResult(K("C", "S", "Stress"), false), before);
    EXPECT_EQ(db.getNbrResults(), 10);
}

TEST(LoadCaseCombinations, CombiningALoadCaseIntoItself) {
    emptyModelDb db;
    // The entries differ in their key and in their fifth field, and the ids set below are not
    // zero, so anything lost on the way shows up in the comparison.
    result a = vec("Stress", {{1, -999, -999, 0, 3, {1, 2, 3}}, {2, 4, -999, 0, -1, {4, 5, 6}}});
    a.setIntId(1, 5);
    a.setRealId(0, 0.25f);
    db.addResult(K("A", "S", "Stress"), a);
    db.addResult(K("A", "T", "Stress"), vec("Stress", {{1, -999, -999, 0, 0, {1, 1, 1}}}));

    // A is source and target at once. Its values have to be read before the old result is
    // replaced, and each is doubled exactly once.
    db.buildLoadCasesCombili("A", {2.0f}, {"A"});
    const result& doubled = *db.getResult(K("A", "S", "Stress"), false);
    // Starts from a full copy, so ids, format and entry fields are expected unchanged; the name is
    // cleared and the values are scaled.
    result expected = a;
    expected.setName("");
    for (const auto& e : a.getData()) {
        // Copying the whole entry keeps its other fields, and the scaled values then overwrite
        // those under the same key.
        dravik::result::values v(e.second);
        for (int i = 0; i < 3; ++i) v.getVals()[i] *= 2.0f;
        expected.insertKeyVal(e.first, v);
    }
    expectSameContent(doubled, expected);
    EXPECT_EQ(valuesAt(*db.getResult(K("A", "T", "Stress"), false), 1),
              (std::vector<float>{2, 2, 2}));
    EXPECT_EQ(db.getNbrResults(), 2);
}

TEST(LoadCaseCombinations, EmptyOperands) {
    emptyModelDb db;
    // Called for its effect and not for its return value: it leaves an empty result under the key.
    db.getResult(K("A", "S", "R"), false);
    result b = vec("R", {{1, -999, -999, 0, 0, {1, 2, 3}}});
    b.setIntId(0, 9);
    db.addResult(K("B", "S", "R"), b);
    db.getResult(K("A", "S", "Empty"), false);
    db.getResult(K("B", "S", "Empty"), false);

    db.buildLoadCasesCombili("C", {1.0f, 3.0f}, {"A", "B"});
    const result& c = *db.getResult(K("C", "S", "R"), false);
    // The empty result of A has no say in order or ids. Both come from B, and the values are 3 *
    // {1, 2, 3} = {3, 6, 9}.
    EXPECT_EQ(c.getTensorOrder(), 1);
    EXPECT_EQ(c.getIntId(0), 9);
    EXPECT_EQ(valuesAt(c, 1), (std::vector<float>{3, 6, 9}));

    const result& empty = *db.getResult(K("C", "S", "Empty"), false);
    EXPECT_EQ(empty.getSize(), 0);
    // With nothing but empty operands there is no order or format to take over, and both stay at
    // -1.
    EXPECT_EQ(empty.getTensorOrder(), -1);
    EXPECT_EQ(empty.getFormat(), -1);
}

TEST(LoadCaseCombinations, ComplexFormats) {
    emptyModelDb db;
    // Three results of formats 1, 2 and 3 for the same element. The second components are 0, so
    // the first ones simply add up to 1 + 2 = 3 in either combination.
    db.addResult(K("R", "S", "X"), scalars("X", {1}));
    db.addResult(K("RI", "S", "X"), makeResult("X", 0, {{1, -999, -999, 0, -9999, {1, 0}}}, 2));
    db.addResult(K("MP", "S", "X"), makeResult("X", 0, {{1, -999, -999, 0, -9999, {2, 0}}}, 3));

    db.buildLoadCasesCombili("C1", {1.0f, 1.0f}, {"R", "MP"});
    const result& c1 = *db.getResult(K("C1", "S", "X"), false);
    // Format 1 combined with 3 gives 3, whereas 2 combined with 3 below gives 2.
    EXPECT_EQ(c1.getFormat(), 3);
    EXPECT_FLOAT_EQ(valuesAt(c1, 1)[0], 3.0f);

    db.buildLoadCasesCombili("C2", {1.0f, 1.0f}, {"RI", "MP"});
    const result& c2 = *db.getResult(K("C2", "S", "X"), false);
    EXPECT_EQ(c2.getFormat(), 2);
    EXPECT_FLOAT_EQ(valuesAt(c2, 1)[0], 3.0f);
}

TEST(LoadCaseCombinations, FailedCombinationStoresNothing) {
    emptyModelDb db;
    db.addResult(K("A", "S", "First"), scalars("First", {1}));
    db.addResult(K("B", "S", "First"), scalars("First", {1}));
    db.addResult(K("A", "S", "Second"), scalars("Second", {1}));
    // Order 1 against the order 0 of A, which makes this pair fail. The pair named First matches
    // and comes earlier in key order.
    db.addResult(K("B", "S", "Second"), vec("Second", {{1, -999, -999, 0, 0, {1, 1, 1}}}));
    db.addResult(K("C", "S", "Second"), scalars("old", {1}));

    CoutCapture cap;
    dravik::err e = expectErr([&] { db.buildLoadCasesCombili("C", {1.0f, 1.0f}, {"A", "B"}); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::buildLoadCasesCombili");
    const auto lines = withoutLineNumbers(cap.lines());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "   the tensor orders of all results must match.");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              tracedIn("resultFunctions", "dataBase::buildLoadCasesCombili"));

    // The pair combined before the failing one is not stored either, and
    // the result already under the new name stays.
    EXPECT_EQ(storedKeys(db), (keyList{{"A", "S", "First"},
                                       {"A", "S", "Second"},
                                       {"B", "S", "First"},
                                       {"B", "S", "Second"},
                                       {"C", "S", "Second"}}));
    // The name shows that this is still the original object's content; a combined result would
    // have an empty name.
    EXPECT_EQ(db.getResult(K("C", "S", "Second"), false)->getName(), "old");
}

TEST(LoadCaseCombinations, NewNameMayBeAKeyOfTheStore) {
    emptyModelDb db;
    db.addResult(K("A", "S", "R"), scalars("R", {2}));
    db.addResult(K("C", "S", "R"), scalars("old", {7}));
    // Refers to the load case name inside the last key of the store, the one of C. The call
    // replaces that very entry, so it must not read the name through this reference once the entry
    // is gone.
    const std::string& stored = db.getResults().rbegin()->first.getCaseId();
    db.buildLoadCasesCombili(stored, {3.0f}, {"A"});
    EXPECT_EQ(storedKeys(db), (keyList{{"A", "S", "R"}, {"C", "S", "R"}}));
    // scalars gives element 2 the value 2, so the combination holds 3 * 2 = 6. The earlier result
    // of C, with element 7, has been replaced.
    EXPECT_EQ(firstValues(*db.getResult(K("C", "S", "R"), false)).at(2), 6.0f);
}

} // namespace
