/*
 * Checks the life of results inside the database: creation on lookup, insertion as a copy,
 * removal, and moving to another key. The store maps keys to result pointers it owns, so most
 * tests follow a pointer or a content snapshot through an operation and then look at the remaining
 * keys. Lookups take a flag that says whether the static name filters apply. Several tests make
 * memory allocation fail at a chosen point to show that an operation either completes or leaves
 * the store as it was.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_storage_support.hpp"
#include "support/alloc_failure.hpp"

namespace {

using dravik::common::dataBase;
using dravik::result;

typedef std::vector<std::vector<std::string>> keyList;

// ---------------------------------------------------------------------------
// Lookup, creation and insertion

TEST(ResultStore, GetResultCreatesOnceAnEmptyResultNamedAfterTheKey) {
    emptyModelDb db;
    const dbKey k = K("LC1", "Statics", "Stress Tensor");
    EXPECT_FALSE(db.checkResultExists(k));
    // A size of -1 means there is no such result, while 0 means there is one without entries.
    EXPECT_EQ(db.getResultSize(k), -1);

    // A lookup with no match adds an entry, so getResult is not a read-only query. The new result
    // takes its name from the third name of the key, and its order and format stay at -1 until
    // set.
    result* r = db.getResult(k, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getName(), "Stress Tensor");
    EXPECT_EQ(r->getTensorOrder(), -1);
    EXPECT_EQ(r->getFormat(), -1);
    EXPECT_EQ(r->getSize(), 0);
    EXPECT_EQ(db.getNbrResults(), 1);
    EXPECT_TRUE(db.checkResultExists("LC1", "Statics", "Stress Tensor"));
    EXPECT_EQ(db.getResultSize("LC1", "Statics", "Stress Tensor"), 0);
    EXPECT_FALSE(db.checkResultExists("Statics", "LC1", "Stress Tensor"));

    // Later lookups must return the same address, with or without the filters, which are empty
    // here.
    EXPECT_EQ(db.getResult(k, false), r);
    EXPECT_EQ(db.getResult(k, true), r);
    EXPECT_EQ(db.getExistingResult(k, false), r);
    EXPECT_EQ(db.getNbrResults(), 1);

    *r = scalars("renamed", {1, 2, 3});
    // The assignment through r is seen by the store, because r points to the stored object.
    EXPECT_EQ(db.getResultSize(k), 3);
}

TEST(ResultStore, FilteredLookupsOfRejectedKeysGiveNullSilently) {
    emptyModelDb db;
    db.getResult(K("LC2", "S", "R"), false);
    // LC2 was stored before this filter existed. Setting a filter hides such a result from
    // filtered lookups but does not remove it.
    dataBase::initResFilters(std::set<std::string>{"LC1"}, {}, {});

    CoutCapture cap;
    EXPECT_EQ(db.getResult(K("LC2", "S", "R"), true), nullptr);
    // The filter is applied before anything is created, so the rejected LC3 leaves no empty entry.
    // For the same reason getExistingResult gives null for it below, instead of the error an
    // absent key normally causes.
    EXPECT_EQ(db.getResult(K("LC3", "S", "R"), true), nullptr);
    EXPECT_EQ(db.getExistingResult(K("LC2", "S", "R"), true), nullptr);
    EXPECT_EQ(db.getExistingResult(K("LC3", "S", "R"), true), nullptr);
    EXPECT_EQ(cap.str(), "");
    EXPECT_EQ(db.getNbrResults(), 1);

    // Size and existence queries ignore the filters.
    EXPECT_TRUE(db.checkResultExists(K("LC2", "S", "R")));
    EXPECT_EQ(db.getResultSize(K("LC2", "S", "R")), 0);

    ASSERT_NE(db.getResult(K("LC1", "S", "R"), true), nullptr);
    EXPECT_EQ(db.getNbrResults(), 2);
}

TEST(ResultStore, GetExistingResultOfAnAbsentKeyFails) {
    emptyModelDb db;
    CoutCapture cap;
    dravik::err e = expectErr([&] { db.getExistingResult(K("LC", "S\"", "R"), false); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::getExistingResult");
    EXPECT_EQ(e.getMessage(), "");
    // The key is printed ahead of the error, with the quote in its sub case unescaped. The message
    // goes to the output, while getMessage() of the exception that arrives is empty.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              std::vector<std::string>{"key(\"LC\",\"S\"\",\"R\")"} +
                  raisedIn("resultFunctions", "dataBase::getExistingResult",
                           "No result corresponding to key") +
                  tracedIn("resultFunctions", "dataBase::getExistingResult"));
    EXPECT_EQ(db.getNbrResults(), 0);
}

TEST(ResultStore, AddResultStoresAnIndependentCopyInPlaceOfTheFormerResult) {
    emptyModelDb db;
    const dbKey k = K("LC1", "Statics", "Strain Tensor");
    result mine = scalars("Stress Tensor", {1, 2});
    mine.setIntId(0, 7);
    db.addResult(k, mine);
    EXPECT_EQ(db.getNbrResults(), 1);

    result* stored = db.getResult(k, false);
    expectSameContent(*stored, mine);
    // The argument is altered in name and size after the insertion; the stored result must keep
    // its former name and its two entries.
    mine.setName("changed");
    mine.insertKeyVal(result::key(9, -999, -999, 0), stored->getData().begin()->second);
    EXPECT_EQ(stored->getName(), "Stress Tensor");
    EXPECT_EQ(stored->getSize(), 2);

    db.addResult(k, scalars("other", {5}));
    EXPECT_EQ(db.getNbrResults(), 1);
    // The result is fetched again by its key, since the pointer obtained earlier belongs to the
    // result that has been replaced.
    EXPECT_EQ(db.getResult(k, false)->getName(), "other");
    EXPECT_EQ(db.getResultSize(k), 1);
}

// The argument may be the stored result itself, also under its own key.
TEST(ResultStore, AddResultAcceptsTheStoredResultItself) {
    emptyModelDb db;
    const dbKey k = K("LC", "S", "R");
    db.addResult(k, scalars("R", {1, 2, 3}));
    result* stored = db.getResult(k, false);
    // A separate copy is needed for the comparison, because the next call may delete the object
    // that stored points to.
    const result before = *stored;
    // The copy has to be made before the former result is released, otherwise it would be read
    // from freed memory.
    db.addResult(k, *stored);
    expectSameContent(*db.getResult(k, false), before);
    db.addResult(K("LC", "S", "R2"), *db.getResult(k, false));
    expectSameContent(*db.getResult(K("LC", "S", "R2"), false), before);
}

TEST(ResultStore, FailedCreationsLeaveTheStoreAsItWas) {
    emptyModelDb db;
    db.addResult(K("LC", "S", "R"), scalars("kept", {1, 2}));
    const result big = scalars("big", {1, 2, 3, 4, 5, 6, 7, 8});
    const std::string longName(200, 'n');
    const dbKey longKey = K("LC", "S", longName);

    // Each round lets a later allocation fail, starting with the first, until a call gets through
    // without failure. This visits the failure points one after another without knowing how many
    // there are; each failed round must leave just the one result.
    for (long n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        CoutCapture quiet;
        bool failed = false;
        try {
            testing_support::AllocationFailureScope fail(n);
            db.getResult(longKey, false);
        } catch (const dravik::err& e) {
            failed = true;
            EXPECT_EQ(e.getFunctionText(), "dataBase::getResult");
        }
        if (!failed) break;
        EXPECT_EQ(db.getNbrResults(), 1);
    }
    // Removes what the successful round created. It would throw if no round had succeeded, so it
    // also shows that the loop got to the end of the failure points.
    db.removeResult(longKey);

    for (long n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        CoutCapture quiet;
        bool failed = false;
        try {
            testing_support::AllocationFailureScope fail(n);
            db.addResult(K("LC", "S", "R"), big);
        } catch (const dravik::err& e) {
            failed = true;
            EXPECT_EQ(e.getFunctionText(), "dataBase::addResult");
        }
        if (!failed) break;
        ASSERT_EQ(db.getNbrResults(), 1);
        // The old result must still be there under its key, so it may be given up only once the
        // new copy and its entry are complete.
        EXPECT_EQ(db.getResult(K("LC", "S", "R"), false)->getName(), "kept");
    }
    EXPECT_EQ(db.getResult(K("LC", "S", "R"), false)->getName(), "big");
}

TEST(ResultStore, WalkIsInKeyOrder) {
    emptyModelDb db;
    for (const dbKey& k : {K("b", "S", "R"), K("A", "T", "R"), K("A", "S", "Z"),
                           K("A", "S", "R"), K("B", "", "R")})
        db.getResult(k, false);
    // Insertion order plays no part. Upper case comes before lower case, so "B" precedes "b", and
    // the load case decides before the other names.
    EXPECT_EQ(storedKeys(db), (keyList{{"A", "S", "R"},
                                       {"A", "S", "Z"},
                                       {"A", "T", "R"},
                                       {"B", "", "R"},
                                       {"b", "S", "R"}}));
}

// ---------------------------------------------------------------------------
// Removal

TEST(ResultRemoval, RemoveResultByKey) {
    emptyModelDb db;
    result* r = db.getResult(K("LC", "S", "R"), false);
    *r = scalars("R", {1});
    db.getResult(K("LC", "S", "R2"), false);
    db.removeResult(K("LC", "S", "R"));
    EXPECT_EQ(storedKeys(db), (keyList{{"LC", "S", "R2"}}));

    CoutCapture cap;
    // Removing an absent key is an error, unlike changeOneResKey, which ignores one.
    dravik::err e = expectErr([&] { db.removeResult(K("LC", "S", "R")); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::removeResult");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedIn("resultFunctions", "dataBase::removeResult", "Result not found!") +
                  tracedIn("resultFunctions", "dataBase::removeResult"));
    EXPECT_EQ(db.getNbrResults(), 1);
}

// The keys contain near matches on purpose: "LC10" begins with "LC1", "lc1" differs by case, and
// some names are empty. Six results are stored in all.
void fillForRemoval(dataBase& db) {
    for (const dbKey& k : {K("LC1", "S1", "Stress"), K("LC1", "S2", "Strain"),
                           K("LC10", "S1", "Stress"), K("lc1", "S1", "Stress"),
                           K("", "S2", "Stress"), K("LC2", "", "")})
        db.addResult(k, scalars(k.getResId(), {1}));
}

TEST(ResultRemoval, RemoveResultsByExactName) {
    struct removalCase {
        std::string method;
        std::string name;
        std::string line;
        keyList left;
    };
    // Each row lists what is left, in key order. For "SubCaseId" and "S1", the entries of LC1,
    // LC10 and lc1 go and three remain. An empty name removes only entries whose name is empty,
    // and a name that matches nothing still writes its line.
    const std::vector<removalCase> cases = {
        {"CaseId", "LC1", "Deleting results for load case \"LC1\"",
         {{"", "S2", "Stress"}, {"LC10", "S1", "Stress"}, {"LC2", "", ""},
          {"lc1", "S1", "Stress"}}},
        {"SubCaseId", "S1", "Deleting results for sub case \"S1\"",
         {{"", "S2", "Stress"}, {"LC1", "S2", "Strain"}, {"LC2", "", ""}}},
        {"ResId", "Stress", "Deleting results with id \"Stress\"",
         {{"LC1", "S2", "Strain"}, {"LC2", "", ""}}},
        {"CaseId", "", "Deleting results for load case \"\"",
         {{"LC1", "S1", "Stress"}, {"LC1", "S2", "Strain"}, {"LC10", "S1", "Stress"},
          {"LC2", "", ""}, {"lc1", "S1", "Stress"}}},
        {"ResId", "nothing", "Deleting results with id \"nothing\"",
         {{"", "S2", "Stress"}, {"LC1", "S1", "Stress"}, {"LC1", "S2", "Strain"},
          {"LC10", "S1", "Stress"}, {"LC2", "", ""}, {"lc1", "S1", "Stress"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.name);
        emptyModelDb db;
        fillForRemoval(db);
        CoutCapture cap;
        db.removeResults(c.method, c.name);
        EXPECT_EQ(cap.lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(storedKeys(db), c.left);
    }

    // The line is written before or without any match, so even an empty store produces it.
    emptyModelDb empty;
    CoutCapture cap;
    empty.removeResults("SubCaseId", "S");
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"Deleting results for sub case \"S\""});
}

// The name handed in may be a reference into a key that the walk erases.
TEST(ResultRemoval, NameTakenFromTheStoreItself) {
    // The member function pointers let one loop take the name from whichever part of the key the
    // method compares.
    const struct {
        std::string method;
        const std::string& (dravik::common::dataBase::key::*name)() const;
    } cases[] = {{"CaseId", &dravik::common::dataBase::key::getCaseId},
                 {"SubCaseId", &dravik::common::dataBase::key::getSubCaseId},
                 {"ResId", &dravik::common::dataBase::key::getResId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        emptyModelDb db;
        fillForRemoval(db);
        emptyModelDb reference;
        fillForRemoval(reference);
        // The second entry's name: entries after it carry it too in some cases.
        const auto& k = std::next(db.getResults().begin())->first;
        // Taken before the removal, since k refers to an erased entry afterwards. The second
        // database receives this independent string and shows the expected outcome.
        const std::string copy = (k.*c.name)();
        CoutCapture cap;
        // The argument lives inside the entry being erased. Comparing later entries with it would
        // read a destroyed string unless removeResults keeps its own copy.
        db.removeResults(c.method, (k.*c.name)());
        reference.removeResults(c.method, copy);
        EXPECT_EQ(storedKeys(db), storedKeys(reference));
    }
}

TEST(ResultRemoval, InvalidMethodWritesAndRemovesNothing) {
    emptyModelDb db;
    fillForRemoval(db);
    for (const std::string method : {"caseid", "CaseID", "", "ResId "}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { db.removeResults(method, "LC1"); });
        EXPECT_EQ(e.getFunctionText(), "dataBase::removeResults");
        // The output holds the error lines only: the method is checked before the "Deleting" line
        // is written.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("resultFunctions", "dataBase::removeResults", "Invalid method!") +
                      tracedIn("resultFunctions", "dataBase::removeResults"));
    }
    EXPECT_EQ(db.getNbrResults(), 6);
}

TEST(ResultRemoval, RemoveAllResultsWritesOneLinePerLoadCaseInByteOrder) {
    emptyModelDb db;
    for (const dbKey& k : {K("b", "S", "R"), K("A", "S", "R"), K("B", "S", "R"),
                           K("A", "T", "R"), K("b", "", "")})
        db.getResult(k, false);
    CoutCapture cap;
    db.removeAllResults();
    // Five results lie in three load cases, and a load case with two results gets a single line.
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"Deleting results for load case \"A\"",
                                                     "Deleting results for load case \"B\"",
                                                     "Deleting results for load case \"b\""}));
    EXPECT_EQ(db.getNbrResults(), 0);
    cap.clear();
    // With nothing stored there is no load case to report, so the output stays empty, unlike
    // removeResults on an empty store.
    db.removeAllResults();
    EXPECT_EQ(cap.str(), "");
}

TEST(ResultRemoval, DestroyingTheDatabaseDeletesItsResults) {
    CoutCapture cap;
    // Declared outside the block so that it outlives the database and shows that the copy owns its
    // entries.
    result copy;
    {
        emptyModelDb db;
        db.addResult(K("LC2", "S", "R"), scalars("R", {1, 2}));
        db.addResult(K("LC1", "S", "R"), scalars("R", {3}));
        ASSERT_TRUE(db.getResultCopy(K("LC2", "S", "R"), copy));
    }
    // The destructor reports the same lines as removeAllResults, in key order and not in order of
    // insertion.
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"Deleting results for load case \"LC1\"",
                                                     "Deleting results for load case \"LC2\""}));
    EXPECT_EQ(copy.getSize(), 2);
}

TEST(ResultRemoval, RemoveAllVoidResultsKeepsResultsWithValues) {
    emptyModelDb db;
    db.getResult(K("A", "S", "empty"), false);
    db.addResult(K("A", "S", "full"), scalars("", {1}));
    // A tensor order without entries does not save the result: only the number of entries counts.
    db.getResult(K("B", "S", "empty"), false)->setTensorOrder(2);
    CoutCapture cap;
    db.removeAllVoidResults();
    EXPECT_EQ(cap.str(), "");
    EXPECT_EQ(storedKeys(db), (keyList{{"A", "S", "full"}}));

    // The result is emptied after it was stored, so the decision rests on its state at the time of
    // the call.
    db.getResult(K("A", "S", "full"), false)->clearData();
    db.removeAllVoidResults();
    EXPECT_EQ(db.getNbrResults(), 0);
}

TEST(ResultRemoval, CleanMapKeyResultsFreesAFreeStandingMap) {
    std::map<dbKey, result*> m;
    dataBase::cleanMapKeyResults(m);
    EXPECT_TRUE(m.empty());
    // The map owns these objects, and cleanMapKeyResults deletes them and empties the map. A null
    // pointer may be among them, and the map can be filled again afterwards.
    m[K("A", "S", "R")] = new result(scalars("R", {1, 2}));
    m[K("B", "S", "R")] = new result;
    m[K("C", "S", "R")] = nullptr;
    dataBase::cleanMapKeyResults(m);
    EXPECT_TRUE(m.empty());
    m[K("A", "S", "R")] = new result;
    dataBase::cleanMapKeyResults(m);
    EXPECT_TRUE(m.empty());
}

// An importer may have written a null entry through getResults: it reads as
// an empty result and is erased without a delete.
TEST(ResultRemoval, NullEntriesAreToleratedAndErased) {
    emptyModelDb db;
    db.getResults()[K("A", "S", "R")] = nullptr;
    db.getResults()[K("B", "S", "R")] = nullptr;
    // A null entry counts as present, giving 0 and not -1, whereas the copy below returns false
    // and leaves out untouched.
    EXPECT_EQ(db.getResultSize(K("A", "S", "R")), 0);
    result out = scalars("out", {1});
    EXPECT_FALSE(db.getResultCopy(K("A", "S", "R"), out));
    EXPECT_EQ(out.getName(), "out");
    db.removeAllVoidResults();
    EXPECT_EQ(db.getNbrResults(), 0);

    // This time a null entry and a real result share one load case, so the removal has to cope
    // with both in one walk.
    db.getResults()[K("A", "S", "R")] = nullptr;
    db.addResult(K("A", "S", "R2"), scalars("R2", {1}));
    CoutCapture quiet;
    db.removeAllResults();
    EXPECT_EQ(db.getNbrResults(), 0);
}

// ---------------------------------------------------------------------------
// Changing one stored result

TEST(ResultKeyChange, MovesTheSameObjectAndReplacesWhatTheNewKeyHeld) {
    emptyModelDb db;
    db.addResult(K("LC", "S", "Stress"), scalars("Stress", {1, 2}));
    db.addResult(K("LC", "S", "Other"), scalars("Other", {3}));
    result* moved = db.getResult(K("LC", "S", "Stress"), false);

    // An absent source changes nothing, not even the result under the target key.
    db.changeOneResKey(K("LC", "S", "absent"), K("LC", "S", "Other"));
    // Old and new key are equal. Clearing the target first would delete the very result to be
    // moved.
    db.changeOneResKey(K("LC", "S", "Stress"), K("LC", "S", "Stress"));
    EXPECT_EQ(db.getNbrResults(), 2);
    EXPECT_EQ(db.getResult(K("LC", "S", "Stress"), false), moved);

    db.changeOneResKey(K("LC", "S", "Stress"), K("LC", "T", "Strain"));
    EXPECT_EQ(storedKeys(db), (keyList{{"LC", "S", "Other"}, {"LC", "T", "Strain"}}));
    EXPECT_EQ(db.getResult(K("LC", "T", "Strain"), false), moved);
    // Only the key changes; the name held in the result is still the old one.
    EXPECT_EQ(moved->getName(), "Stress");
    EXPECT_EQ(moved->getSize(), 2);

    // The target is occupied: its former result goes, and the moved object takes the place with
    // its address unchanged.
    db.changeOneResKey(K("LC", "T", "Strain"), K("LC", "S", "Other"));
    EXPECT_EQ(storedKeys(db), (keyList{{"LC", "S", "Other"}}));
    EXPECT_EQ(db.getResult(K("LC", "S", "Other"), false), moved);
}

TEST(ResultKeyChange, FailedMoveLeavesTheResultUnderItsOldKey) {
    emptyModelDb db;
    db.addResult(K("LC", "S", "R"), scalars("R", {1}));
    result* r = db.getResult(K("LC", "S", "R"), false);
    // The long name makes storing the new key need heap memory, so the armed failure strikes
    // inside the move.
    const dbKey newKey = K("LC", "S", std::string(100, 'x'));
    CoutCapture quiet;
    {
        testing_support::AllocationFailureScope fail(0);
        dravik::err e = expectErr([&] { db.changeOneResKey(K("LC", "S", "R"), newKey); });
        EXPECT_EQ(e.getFunctionText(), "dataBase::changeOneResKey");
    }
    // The old entry may be given up only after the new one exists; otherwise a failure in between
    // would lose the result.
    EXPECT_EQ(storedKeys(db), (keyList{{"LC", "S", "R"}}));
    EXPECT_EQ(db.getResult(K("LC", "S", "R"), false), r);
}

TEST(ResultKeyChange, ChangeIdentifiersInPlace) {
    emptyModelDb db;
    db.addResult(K("LC", "S", "R"), scalars("R", {1, 2}));
    // A snapshot by value, because after refers to the stored object that the call modifies.
    const result before = *db.getResult(K("LC", "S", "R"), false);
    db.changeOneResIntAndRealIds(K("LC", "S", "R"), 3, -4, 1.5f, -2.25f);
    const result& after = *db.getResult(K("LC", "S", "R"), false);
    EXPECT_EQ(after.getIntId(0), 3);
    EXPECT_EQ(after.getIntId(1), -4);
    EXPECT_EQ(after.getRealId(0), 1.5f);
    EXPECT_EQ(after.getRealId(1), -2.25f);
    EXPECT_EQ(after.getName(), before.getName());
    EXPECT_EQ(after.getTensorOrder(), before.getTensorOrder());
    EXPECT_EQ(after.getFormat(), before.getFormat());
    EXPECT_EQ(firstValues(after), firstValues(before));

    // An absent key is ignored, and no empty result is created for it as getResult would do.
    db.changeOneResIntAndRealIds(K("LC", "S", "absent"), 1, 1, 1.0f, 1.0f);
    EXPECT_EQ(db.getNbrResults(), 1);
}

} // namespace
