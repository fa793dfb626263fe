/*
 * Checks the key under which results are stored: three names that are compared in turn, byte by
 * byte, and kept exactly as given. The stored map is ordered by this comparison, so listings and
 * removals depend on it. The tests also pin the printed form and the state of a key after a setter
 * has run out of memory.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_storage_support.hpp"
#include "support/alloc_failure.hpp"

namespace {

TEST(StorageKey, DefaultKeyIsAnOrdinaryKeyWithThreeEmptyNames) {
    dbKey a;
    dbKey b;
    EXPECT_EQ(a.getCaseId(), "");
    EXPECT_EQ(a.getSubCaseId(), "");
    EXPECT_EQ(a.getResId(), "");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_EQ(testing_support::written(a), "key(\"\",\"\",\"\")\n");

    dbKey c = K("LC", "SC", "R");
    // init() brings a used key back to the default state, so it compares equal to a fresh one.
    c.init();
    EXPECT_TRUE(c == a);
}

// Every pair: first strictly before second. The six operators must agree.
TEST(StorageKey, OrderIsByteWiseNameByName) {
    struct pairCase {
        dbKey lo;
        dbKey hi;
    };
    // An earlier name decides before later ones are looked at, an empty name or a shorter
    // beginning sorts first, and digits are compared as characters, so "LC10" precedes "LC2". The
    // rows with \x80 and \xff require unsigned bytes: as signed chars they would be negative and
    // sort the other way.
    const std::vector<pairCase> cases = {
        {K("LC1", "SC9", "Z"), K("LC2", "SC1", "A")},
        {K("LC1", "", "Z"), K("LC1", "SC", "A")},
        {K("LC", "S", "Stress"), K("LC", "S", "StressX")},
        {K("LC", "S", "Z"), K("LC", "S", "a")},
        {K("LC1", "S", "R"), K("lc1", "S", "R")},
        {K("LC10", "S", "R"), K("LC2", "S", "R")},
        {K("L\x7f", "S", "R"), K("L\x80", "S", "R")},
        {K("LC", "S", "R\x01"), K("LC", "S", "R\xff")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lo.getCaseId() + "|" + c.lo.getSubCaseId() + "|" + c.lo.getResId());
        EXPECT_TRUE(c.lo < c.hi);
        EXPECT_FALSE(c.hi < c.lo);
        EXPECT_TRUE(c.hi > c.lo);
        EXPECT_FALSE(c.lo > c.hi);
        EXPECT_TRUE(c.lo <= c.hi);
        EXPECT_FALSE(c.hi <= c.lo);
        EXPECT_TRUE(c.hi >= c.lo);
        EXPECT_FALSE(c.lo >= c.hi);
        EXPECT_FALSE(c.lo == c.hi);
        EXPECT_TRUE(c.lo != c.hi);
    }

    const dbKey a = K("LC", "S", "R");
    const dbKey b = K("LC", "S", "R");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
}

TEST(StorageKey, NamesAreKeptAsGivenAndReadByReference) {
    dbKey k;
    // The reference is taken before the name is set and must show the new one afterwards, so the
    // getter gives access to the member itself. Such a reference lives no longer than its key.
    const std::string& lc = k.getCaseId();
    k.setCaseId(" LC 1 ");
    EXPECT_EQ(lc, " LC 1 ");
    k.setSubCaseId("Mode 1 (f = 1.0000)");
    k.setResId("");
    EXPECT_EQ(k.getSubCaseId(), "Mode 1 (f = 1.0000)");
    EXPECT_EQ(k.getResId(), "");

    const dbKey& alias = k;
    // Self-assignment through the alias must not empty the names.
    k = alias;
    EXPECT_EQ(k.getCaseId(), " LC 1 ");
    EXPECT_EQ(k.getSubCaseId(), "Mode 1 (f = 1.0000)");

    dbKey copy(k);
    copy.setCaseId("other");
    EXPECT_EQ(k.getCaseId(), " LC 1 ");
}

TEST(StorageKey, WriteDoesNotEscapeNames) {
    // A quote inside a name is printed as it is, so the printed form cannot be split back into
    // names without ambiguity.
    EXPECT_EQ(testing_support::written(K("A\"B", "x,y", "(z)")),
              "key(\"A\"B\",\"x,y\",\"(z)\")\n");
}

TEST(StorageKey, FailedSetterKeepsTheOldName) {
    dbKey k = K("LC", "SC", "R");
    // Built before the failure is armed, and long enough that storing it needs memory from the
    // heap; a short name could fit into the string's own buffer and never fail.
    const std::string longName(1000, 'x');
    CoutCapture cap;
    dravik::err e;
    {
        // The scope closes before the checks, which allocate memory themselves.
        testing_support::AllocationFailureScope fail(0);
        e = expectErr([&] { k.setSubCaseId(longName); });
    }
    EXPECT_EQ(k.getSubCaseId(), "SC");
    EXPECT_EQ(e.getFunctionText(), "dataBase::key::setSubCaseId");
    // The bad_alloc reaches the caller as a dravik::err, and its type is left as the last line of
    // the trace.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              tracedIn("key", "dataBase::key::setSubCaseId") +
                  std::vector<std::string>{"   error type :  std::bad_alloc"});
}

} // namespace
