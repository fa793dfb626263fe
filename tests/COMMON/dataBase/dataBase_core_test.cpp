// The model database core: name and lifecycle, abbreviations, group storage
// and the base Gmsh element rows.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/group/group_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::group;
using Lines = std::vector<std::string>;
using testing_support::core::coreDb;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;
using testing_support::operator+;

namespace {

// N replaces the line number, as in the output of withoutLineNumbers, so that moving code within a
// source file does not break the expected traces.
const std::string dbCpp = "COMMON/dataBase/dataBase:N";
const std::string abbrCpp = "COMMON/dataBase/abbrevations:N";
const std::string groupCpp = "COMMON/dataBase/groupFunctions:N";

// The extra line that follows a handler's trace when the failure was a std::bad_alloc.
const Lines badAlloc = {"   error type :  std::bad_alloc"};

} // namespace

// ---- name and lifecycle

TEST(DataBaseCore, NameIsStoredAsGivenAndHandedOutAsACopy) {
    coreDb db;
    EXPECT_EQ(db.getName(), "");
    // Empty text, quotes, line breaks and outer blanks must all come back unchanged, so setName
    // may neither trim nor escape.
    for (const std::string name : {"", "wing \"box\"", "two\nlines\r\n", "  padded  "}) {
        db.setName(name);
        std::string out = db.getName();
        EXPECT_EQ(out, name);
        out += "changed";
        EXPECT_EQ(db.getName(), name);
    }
}

TEST(DataBaseCore, NameFailuresAreTraced) {
    coreDb db;
    // Long enough to need heap memory when copied. A short text could fit inside the string
    // object, and the forced allocation failure would then never be reached.
    db.setName(std::string(100, 'n'));
    CoutCapture out;
    err e = expectErr([&] {
        // With 0 the very first allocation fails, which is the one for the returned copy.
        testing_support::AllocationFailureScope fail(0);
        db.getName();
    });
    EXPECT_EQ(e.getFunctionText(), "dataBase::getName(void)");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              tracedLines(dbCpp, "dataBase::getName(void)") + badAlloc);
}

TEST(DataBaseCore, DestructionDeletesStoredResultsAndLeavesCopiesIntact) {
    // Declared outside the inner block so that both copies outlive the database and can be
    // examined after its destruction.
    dravik::result copy;
    group groupCopy;
    {
        auto db = std::make_unique<coreDb>();
        auto* r = new dravik::result;
        r->setName("Stress Tensor");
        db->store("LC1", "SC1", "Stress Tensor", r);
        db->store("LC2", "SC1", "Stress Tensor", new dravik::result);
        // Taken while the database still owns r; after the block r is deleted and must not be
        // used.
        copy = *r;
        // The four lists are coordinate systems, nodes, elements and rigid element ids, and setsOf
        // returns them in the same order.
        db->addGroupCopy(make("wing", {{}, {1, 2}, {10}, {}}), false);
        ASSERT_TRUE(db->getGroupCopy("wing", groupCopy));
        // Each result is deleted once (the sanitizers report a leak or a
        // double deletion); destruction through the base runs it.
        std::unique_ptr<dravik::common::dataBase> base(std::move(db));
    }
    EXPECT_EQ(copy.getName(), "Stress Tensor");
    EXPECT_EQ(setsOf(groupCopy), (std::vector<std::vector<int>>{{}, {1, 2}, {10}, {}}));
}

// ---- abbreviations

TEST(DataBaseCore, AbbreviationsOfANewDatabase) {
    coreDb db;
    EXPECT_EQ(db.getNbrAbbreviations(), 0);
    EXPECT_TRUE(db.getAbbreviations().empty());
    // An absent key yields an empty text and no error.
    EXPECT_EQ(db.getAbbreviation("X"), "");
    EXPECT_FALSE(db.checkAbbreviationExists("X"));
    EXPECT_FALSE(db.checkAbbreviationExists(""));
}

TEST(DataBaseCore, AbbreviationsKeepTheFirstTextAndAreKeyedByExactBytes) {
    coreDb db;
    db.addAbbreviation("ab", "first");
    db.addAbbreviation("ab", "second");
    db.addAbbreviation("Ab", "upper");
    db.addAbbreviation(" ab", "lead");
    db.addAbbreviation("ab ", "trail");
    db.addAbbreviation("abc", "longer");
    db.addAbbreviation("", "empty key");
    db.addAbbreviation("blank", "");
    // Eight calls, but the second "ab" adds nothing, which leaves seven entries. The empty key
    // counts like the others.
    EXPECT_EQ(db.getNbrAbbreviations(), 7);
    EXPECT_EQ(db.getAbbreviation("ab"), "first");
    EXPECT_EQ(db.getAbbreviation("Ab"), "upper");
    EXPECT_EQ(db.getAbbreviation(""), "empty key");

    // Only the existence test tells an empty text from an absent key.
    EXPECT_EQ(db.getAbbreviation("blank"), "");
    EXPECT_TRUE(db.checkAbbreviationExists("blank"));
    EXPECT_EQ(db.getAbbreviation("absent"), "");
    EXPECT_FALSE(db.checkAbbreviationExists("absent"));

    // Byte order: blank before upper case before lower case, a key before
    // its longer forms.
    std::vector<std::string> keys;
    for (const auto& p : db.getAbbreviations()) keys.push_back(p.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"", " ab", "Ab", "ab", "ab ", "abc", "blank"}));
}

TEST(DataBaseCore, AbbreviationReferences) {
    coreDb db, other;
    db.addAbbreviation("k", "text");
    const std::string& stored = db.getAbbreviation("k");
    // The added keys run from "k0" to "k99", so none equals "k". Comparing addresses afterwards
    // proves that insertions leave a reference to a stored text valid.
    for (int i = 0; i < 100; ++i) db.addAbbreviation("k" + std::to_string(i), "v");
    EXPECT_EQ(stored, "text");
    EXPECT_EQ(&stored, &db.getAbbreviation("k"));
    // One shared empty text for every absent key of every database.
    EXPECT_EQ(&db.getAbbreviation("none"), &other.getAbbreviation("other"));
    // The view shows later changes.
    const auto& view = db.getAbbreviations();
    db.clearAbbreviations();
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(db.getNbrAbbreviations(), 0);
    EXPECT_FALSE(db.checkAbbreviationExists("k"));
    // Clearing a database that is already empty must be harmless.
    db.clearAbbreviations();
    EXPECT_EQ(db.getNbrAbbreviations(), 0);
}

TEST(DataBaseCore, AbbreviationsAreAddedAndCopiedAsMaps) {
    coreDb db;
    db.addAbbreviation("a", "old");
    // The first text wins for lists as well: "a" stays "old" while "b" and "c" go in.
    db.addAbbreviations({{"a", "new"}, {"b", "bee"}, {"c", "sea"}});
    db.addAbbreviations({});
    EXPECT_EQ(db.getAbbreviations(),
              (coreDb::abbreviationsMap{{"a", "old"}, {"b", "bee"}, {"c", "sea"}}));

    // Stale pairs prove that the output map is replaced and not merged: "z" has to vanish and "a"
    // has to take the stored text.
    coreDb::abbreviationsMap out{{"z", "stale"}, {"a", "stale"}};
    db.getAbbreviations(out);
    EXPECT_EQ(out, db.getAbbreviations());

    coreDb empty;
    empty.getAbbreviations(out);
    EXPECT_TRUE(out.empty());
}

TEST(DataBaseCore, AbbreviationFailureInsideTheListIsTracedTwiceAndKeepsEarlierPairs) {
    coreDb db;
    const std::string longText(100, 't');
    const coreDb::abbreviationsMap list{{"a", longText}, {"b", longText}};
    CoutCapture out;
    // Measures how many allocations one pair costs, using a short key and the same long text as
    // the list below. That count becomes the budget that lets exactly one pair through.
    long allocations = testing_support::allocationCount();
    db.addAbbreviation("probe", longText);
    allocations = testing_support::allocationCount() - allocations;
    // Removes the probe, so that the final comparison sees nothing but what the failing call left
    // behind.
    db.clearAbbreviations();

    err e = expectErr([&] {
        // The first pair goes in, the second fails.
        testing_support::AllocationFailureScope fail(allocations);
        db.addAbbreviations(list);
    });
    EXPECT_EQ(e.getFunctionText(), "dataBase::addAbbreviations");
    // Empty because the failure began as a std::bad_alloc and not as a raised error with its own
    // message.
    EXPECT_EQ(e.getMessage(), "");
    const Lines lines = out.lines();
    EXPECT_EQ(withoutLineNumbers(lines),
              tracedLines(abbrCpp, "dataBase::addAbbreviation") + badAlloc +
                  tracedLines(abbrCpp, "dataBase::addAbbreviations"));
    // Each handler reports its own line.
    ASSERT_EQ(lines.size(), 7u);
    // Seven lines are three of the inner trace, one for the error type and three of the outer
    // trace, so indexes 0 and 4 are the first line of each trace.
    EXPECT_NE(lines[0], lines[4]);
    EXPECT_EQ(db.getAbbreviations(), (coreDb::abbreviationsMap{{"a", longText}}));
}

// ---- groups

TEST(DataBaseCore, GroupCopiesInAndOut) {
    coreDb db;
    EXPECT_EQ(db.getNbrGroups(), 0);
    group out = make("mine", {{1}, {2}, {3}, {4}});
    // A failed lookup must leave the output group alone, both name and ids.
    EXPECT_FALSE(db.getGroupCopy("wing", out));
    EXPECT_EQ(out.getName(), "mine");
    EXPECT_EQ(setsOf(out), (std::vector<std::vector<int>>{{1}, {2}, {3}, {4}}));

    group in = make("wing", {{0}, {5, 6}, {7}, {}});
    db.addGroupCopy(in, false);
    // Changes the source after it was stored; node 99 must not show up in the stored group.
    in.addNodeEntity(99);
    EXPECT_TRUE(db.checkGroupExists("wing"));
    EXPECT_FALSE(db.checkGroupExists("Wing"));
    EXPECT_TRUE(db.getGroupCopy("wing", out));
    EXPECT_EQ(out.getName(), "wing");
    EXPECT_EQ(setsOf(out), (std::vector<std::vector<int>>{{0}, {5, 6}, {7}, {}}));
    // Element 100 goes into the fetched copy. Fetching again overwrites that copy, and index 2,
    // the elements, is back to {7}.
    out.addElementEntity(100);
    db.getGroupCopy("wing", out);
    EXPECT_EQ(setsOf(out)[2], std::vector<int>{7});
}

TEST(DataBaseCore, StoringUnderAUsedNameReplacesTheGroup) {
    coreDb db;
    db.addGroupCopy(make("wing", {{}, {1, 2}, {}, {}}), false);
    db.addGroupCopy(make("wing", {{}, {3}, {4}, {}}), false);
    EXPECT_EQ(db.getNbrGroups(), 1);
    // Nodes 1 and 2 are gone: the second group replaces the first and is not merged into it.
    EXPECT_EQ(setsOf(db.getGroups().at("wing")),
              (std::vector<std::vector<int>>{{}, {3}, {4}, {}}));
}

TEST(DataBaseCore, MatchingDropsTheIdsThatTheModelLacks) {
    coreDb db;
    db.addNode(1, 0, 0, 0);
    db.addElement(10, {1});
    db.addRbe(20);
    // Each kind has one id the model knows and one it lacks. Coordinate system 0 is known because
    // the coreDb constructor adds it.
    const group g = make("wing", {{0, 5}, {1, 2}, {10, 11}, {20, 21}});
    db.addGroupCopy(g, true);
    EXPECT_EQ(setsOf(db.getGroups().at("wing")),
              (std::vector<std::vector<int>>{{0}, {1}, {10}, {20}}));
    // Matching works on the stored copy, so the caller's group keeps all its ids.
    EXPECT_EQ(setsOf(g), (std::vector<std::vector<int>>{{0, 5}, {1, 2}, {10, 11}, {20, 21}}));

    db.addGroupCopy(g, false);
    EXPECT_EQ(setsOf(db.getGroups().at("wing")), setsOf(g));
    // Still one call: storing with false skips the matching, and the unknown ids stay in the
    // group.
    EXPECT_EQ(db.matchCalls, 1);
}

TEST(DataBaseCore, AFailedStoreKeepsTheStoredGroup) {
    coreDb db;
    db.addGroupCopy(make("wing", {{}, {1}, {}, {}}), false);
    db.failMatch = true;
    CoutCapture out;
    err e = expectErr([&] { db.addGroupCopy(make("wing", {{}, {2}, {}, {}}), true); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::addGroupCopy");
    const Lines lines = withoutLineNumbers(out.lines());
    // Two lines from the raise, location and message, then the three of the handler in
    // addGroupCopy.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "   match failed");
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()),
              tracedLines(groupCpp, "dataBase::addGroupCopy"));
    ASSERT_TRUE(db.checkGroupExists("wing"));
    // Node 1 and not node 2: the new group must be complete before it takes the place of the old
    // one.
    EXPECT_EQ(setsOf(db.getGroups().at("wing")),
              (std::vector<std::vector<int>>{{}, {1}, {}, {}}));

    // The same when the copy itself cannot be made.
    db.failMatch = false;
    // Built before the failure scope opens, so its own allocations do not use up the budget.
    const group big = make("wing", {{}, {1, 2, 3, 4, 5, 6}, {}, {}});
    e = expectErr([&] {
        // The staging map's node, then the copy's node ids.
        testing_support::AllocationFailureScope fail(1);
        db.addGroupCopy(big, false);
    });
    EXPECT_EQ(e.getFunctionText(), "dataBase::addGroupCopy");
    EXPECT_EQ(setsOf(db.getGroups().at("wing")),
              (std::vector<std::vector<int>>{{}, {1}, {}, {}}));
}

TEST(DataBaseCore, GroupsAreErasedAndListedByName) {
    coreDb db;
    // Given out of order, with names that differ in case alone and an empty one, to test both
    // sorting and exact matching.
    for (const char* n : {"rib", "Spar", "wing", "Wing", ""})
        db.addGroupCopy(group(n), false);
    EXPECT_EQ(db.getNbrGroups(), 5);

    std::vector<std::string> names{"stale", "entries"};
    db.getAllGroupNames(names);
    // The old entries of the vector are gone, and upper case sorts before lower case.
    EXPECT_EQ(names, (std::vector<std::string>{"", "Spar", "Wing", "rib", "wing"}));

    // Erasing an unknown name does nothing, so two calls bring the count from 5 to 4.
    db.eraseGroup("absent");
    db.eraseGroup("wing");
    EXPECT_EQ(db.getNbrGroups(), 4);
    EXPECT_TRUE(db.checkGroupExists("Wing"));
    EXPECT_FALSE(db.checkGroupExists("wing"));

    db.eraseAllGroups();
    EXPECT_EQ(db.getNbrGroups(), 0);
    db.getAllGroupNames(names);
    EXPECT_TRUE(names.empty());
}

// ---- Gmsh element rows

TEST(DataBaseCore, BaseGmshElementRowsAreEmpty) {
    coreDb db;
    std::vector<std::vector<int>> rows{{1, 2, 3}, {4}};
    // The qualified name bypasses virtual dispatch, so the base version runs whatever a derived
    // class provides. It must clear the rows even though the group contains an element.
    db.dravik::common::dataBase::fillGmshElements(make("g", {{}, {}, {1}, {}}), rows);
    EXPECT_TRUE(rows.empty());
}
