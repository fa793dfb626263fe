/*
 * Tests how a record of floats keeps its id, count and values through resizing, copying, moving
 * and printing, and how coordinate-system ids convert to names and back. Records come from
 * patterned, are frozen in a snapshot before an operation and compared with it afterwards, bit for
 * bit. Array pointers are compared as well, to establish when storage is reused, handed over or
 * separate. The counts vary because small records keep their values inside themselves and larger
 * ones on the heap.
 */
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using dravik::result;
using values = dravik::result::values;
using Lines = std::vector<std::string>;

namespace {

// A record of n values whose bit patterns are distinct per seed and include a
// negative zero and a signalling NaN with a payload, which must survive copies.
values patterned(int n, int cid, int seed) {
    values v;
    // The count comes first, since a record without values has no array to write to and a resize
    // zeroes what is there.
    v.setNbrVals(n);
    v.setCid(cid);
    for (int i = 0; i < n; ++i) v.getVals()[i] = static_cast<float>(seed * 100 + i + 1);
    // For n = 3 and seed 1 the values are -0, 102 and the NaN. A single value stays an ordinary
    // number, and two values get the negative zero but no NaN.
    if (n > 1) v.getVals()[0] = -0.0f;
    if (n > 2) v.getVals()[n - 1] = fromBits(0x7fa00001u);
    return v;
}

// Owns its copy of the bits, so it remains valid after the record is changed, moved from or
// resized. Comparing bits makes the NaN equal to itself and tells -0 from 0.
struct snapshot {
    int cid;
    int n;
    std::vector<uint32_t> bits;
    explicit snapshot(const values& v) : cid(v.getCid()), n(v.getNbrVals()), bits(bitsOf(v)) {}
    bool operator==(const snapshot& o) const { return cid == o.cid && n == o.n && bits == o.bits; }
};

// Copy and move tests combine these counts as source and target, 36 pairs in total. The
// growing-vector test indexes the array with i % 6, so it must keep at least six entries.
const int kCounts[] = {0, 1, 3, 6, 7, 12};

} // namespace

TEST(Values, NewRecordHasNoIdNoValuesAndPrintsNone) {
    values v;
    // The initial id is the one named NONE, which is why printing the record shows that name and
    // no values.
    EXPECT_EQ(v.getCid(), -9999);
    EXPECT_EQ(v.getNbrVals(), 0);
    EXPECT_EQ(v.getVals(), nullptr);
    EXPECT_EQ(v.getConstVals(), nullptr);
    std::ostringstream os;
    v.write(os);
    EXPECT_EQ(os.str(), "   values :        NONE\n");
}

TEST(Values, SetNbrValsZeroesAndKeepsStorageWhileCountIsUnchanged) {
    values v;
    v.setCid(4);
    // Inline counts, the inline/heap boundary both ways, and heap counts.
    const int steps[] = {3, 3, 6, 0, 8, 8, 7, 2, 12, 1, 0};
    for (int n : steps) {
        SCOPED_TRACE(n);
        // Has to be worked out before the resize. The old pointer is compared only if the count
        // stays the same, as the array may be gone otherwise.
        const bool same = n == v.getNbrVals();
        const float* before = v.getConstVals();
        // Fills the record with nonzero values so that the zeros found afterwards must come from
        // setNbrVals, including when the count does not change.
        for (int i = 0; i < v.getNbrVals(); ++i) v.getVals()[i] = -1.5f - i;
        v.setNbrVals(n);
        EXPECT_EQ(v.getNbrVals(), n);
        EXPECT_EQ(v.getCid(), 4);
        if (n == 0) {
            EXPECT_EQ(v.getVals(), nullptr);
        }
        if (same) {
            EXPECT_EQ(v.getConstVals(), before);
        }
        for (int i = 0; i < n; ++i) EXPECT_EQ(bitsOf(v.getConstVals()[i]), 0u) << i;
    }
}

TEST(Values, NegativeOrTooLargeCountIsRefusedAsAnAllocationFailureAndChangesNothing) {
    // A count is kept in 24 bits: one above them is refused as no array
    // could be had, not cut short.
    for (int bad : {-1, values::maxNbrVals + 1}) {
        for (int n : {3, 8}) {
            SCOPED_TRACE(n);
            values v = patterned(n, 12, 1);
            const snapshot before(v);
            const float* array = v.getConstVals();
            CoutCapture out;
            // No check prints anything first: the output is the trace alone, ending in a line for
            // std::bad_alloc. The unchanged array pointer shows that the old storage is not given
            // up before the new count is accepted.
            const dravik::err e = expectErr([&] { v.setNbrVals(bad); });
            EXPECT_EQ(e.getFunctionText(), "void result::values::setNbrVals(int nbr)");
            EXPECT_EQ(e.getMessage(), "");
            EXPECT_EQ(withoutLineNumbers(out.lines()),
                      (Lines{"Error caught in :  COMMON/result/values:N",
                             "   in function :  void result::values::setNbrVals(int nbr)",
                             "   with message :  ", "   error type :  std::bad_alloc"}));
            EXPECT_TRUE(snapshot(v) == before);
            EXPECT_EQ(v.getConstVals(), array);
        }
    }
}

TEST(Values, InitValsWritesPositiveZerosOnly) {
    // Starts with a negative zero and a NaN, so zeroing by multiplication, for instance, would be
    // caught by the bit comparison.
    values v = patterned(7, 3, 2);
    const float* array = v.getConstVals();
    v.initVals();
    EXPECT_EQ(v.getCid(), 3);
    EXPECT_EQ(v.getNbrVals(), 7);
    EXPECT_EQ(v.getConstVals(), array);
    EXPECT_EQ(bitsOf(v), std::vector<uint32_t>(7, 0u));
}

TEST(Values, CopiesAreExactAndIndependentForEveryStorageTransition) {
    for (int ns : kCounts) {
        const values src = patterned(ns, 12, 1);
        const snapshot want(src);
        {
            values copy(src);
            EXPECT_TRUE(snapshot(copy) == want) << ns;
            if (ns > 0) {
                EXPECT_NE(copy.getConstVals(), src.getConstVals());
                // Writing to the copy must not reach the source, which a shared array would allow.
                copy.getVals()[0] = 99.0f;
                EXPECT_TRUE(snapshot(src) == want);
            }
        }
        for (int nd : kCounts) {
            SCOPED_TRACE(std::to_string(ns) + " into " + std::to_string(nd));
            // The target has an id, a count and values of its own, all of which the assignment has
            // to replace.
            values dst = patterned(nd, -9999, 2);
            const float* array = dst.getConstVals();
            dst = src;
            EXPECT_TRUE(snapshot(dst) == want);
            EXPECT_TRUE(snapshot(src) == want);
            // Equal counts reuse the target's storage.
            if (ns == nd) {
                EXPECT_EQ(dst.getConstVals(), array);
            }
            if (ns > 0) {
                EXPECT_NE(dst.getConstVals(), src.getConstVals());
            }
        }
    }
}

// Ids of any size, the smallest and largest included, are kept exactly
// through copies, moves, resizes and changes of id, whatever the count; a new
// id never moves the values (producers keep a pointer to them while they
// change the id of a record they fill again and again).
TEST(Values, IdsOfAnySizeSurviveEveryOperation) {
    // 2^28 - 1 and -2^28 are the ends of what 29 signed bits can hold, and the list also has the
    // next id beyond each end, besides the limits of int.
    const int ids[] = {0, -9999, (1 << 28) - 1, -(1 << 28), 1 << 28, -(1 << 28) - 1, INT_MAX,
                       INT_MIN};
    for (int id : ids) {
        for (int n : kCounts) {
            SCOPED_TRACE(std::to_string(id) + ", " + std::to_string(n) + " values");
            const values src = patterned(n, id, 3);
            const snapshot want(src);
            EXPECT_EQ(want.cid, id);
            EXPECT_EQ(want.n, n);
            values copy(src);
            EXPECT_TRUE(snapshot(copy) == want);
            // The id overwritten is small in one pass and the largest int in the other, so a large
            // id must be replaced as cleanly as a small one.
            for (int other : {5, INT_MAX}) {
                values assigned = patterned(6, other, 1);
                assigned = src;
                EXPECT_TRUE(snapshot(assigned) == want);
                values moved(std::move(assigned));
                EXPECT_TRUE(snapshot(moved) == want);
                // assigned was emptied by the move just above, so this also fills a moved-from
                // record.
                assigned = std::move(moved);
                EXPECT_TRUE(snapshot(assigned) == want);
            }
            // A change of id keeps the values where they are.
            const float* array = copy.getConstVals();
            // The order alternates between small and extreme ids on one record, so no change may
            // depend on the size of the id before it.
            for (int other : {7, INT_MIN, id, INT_MAX}) {
                copy.setCid(other);
                EXPECT_EQ(copy.getCid(), other);
                EXPECT_EQ(copy.getNbrVals(), n);
                EXPECT_EQ(copy.getConstVals(), array);
                EXPECT_EQ(bitsOf(copy), want.bits);
            }
            copy.setCid(id);
            // Growing by one value changes the count for every n, and possibly the kind of
            // storage. The id must survive while the values become zeros.
            copy.setNbrVals(n + 1);
            EXPECT_EQ(copy.getCid(), id);
            EXPECT_EQ(bitsOf(copy), std::vector<uint32_t>(n + 1, 0u));
        }
    }
}

TEST(Values, SelfAssignmentChangesNothing) {
    for (int n : kCounts) {
        values v = patterned(n, 5, 3);
        const snapshot before(v);
        const float* array = v.getConstVals();
        values& self = v;
        v = self;
        EXPECT_TRUE(snapshot(v) == before) << n;
        EXPECT_EQ(v.getConstVals(), array);
        // A move normally leaves its source as a new, empty record. When source and target are the
        // same object that would destroy the values, so nothing may happen.
        v = std::move(self);
        EXPECT_TRUE(snapshot(v) == before) << n;
        EXPECT_EQ(v.getConstVals(), array);
    }
}

TEST(Values, MovesHandOverTheValuesAndLeaveANewRecord) {
    for (int ns : kCounts) {
        // Built from a separate record with the same arguments, because src is empty once it has
        // been moved from.
        const snapshot want(patterned(ns, 12, 1));
        {
            values src = patterned(ns, 12, 1);
            const float* array = src.getConstVals();
            values dst(std::move(src));
            EXPECT_TRUE(snapshot(dst) == want) << ns;
            // Beyond inlineCapacity the array itself changes owner, so its address stays the same.
            // Smaller records hold their values inside the object, where a move has to copy them.
            if (ns > values::inlineCapacity) {
                EXPECT_EQ(dst.getConstVals(), array);
            }
            EXPECT_EQ(src.getCid(), -9999);
            EXPECT_EQ(src.getNbrVals(), 0);
            EXPECT_EQ(src.getVals(), nullptr);
        }
        for (int nd : kCounts) {
            SCOPED_TRACE(std::to_string(ns) + " into " + std::to_string(nd));
            values src = patterned(ns, 12, 1);
            const float* array = src.getConstVals();
            values dst = patterned(nd, 7, 2);
            // The target may already own an array, which must give way to the one handed over.
            dst = std::move(src);
            EXPECT_TRUE(snapshot(dst) == want);
            if (ns > values::inlineCapacity) {
                EXPECT_EQ(dst.getConstVals(), array);
            }
            EXPECT_EQ(src.getNbrVals(), 0);
            EXPECT_EQ(src.getVals(), nullptr);
            // The emptied source is a usable record.
            src = dst;
            EXPECT_TRUE(snapshot(src) == want);
        }
    }
}

TEST(Values, RecordsMoveThroughAGrowingVector) {
    std::vector<values> all;
    // No space is reserved, so the vector reallocates several times and relocates the records
    // stored so far. The index doubles as id and seed, which makes a mix-up between elements
    // visible.
    for (int i = 0; i < 40; ++i) all.push_back(patterned(kCounts[i % 6], i, i));
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(snapshot(all[i]) == snapshot(patterned(kCounts[i % 6], i, i))) << i;
}

TEST(Values, WritePrintsTheIdNameAndValuesInFixedWidths) {
    values v;
    v.setNbrVals(3);
    v.setCid(12);
    v.getVals()[0] = 1.0f;
    v.getVals()[1] = 2.0f;
    v.getVals()[2] = 3.0f;
    std::ostringstream os;
    v.write(os);
    const std::string pad13(13, ' ');
    // The id fills a field of 10 characters and a value one of 14: 8 spaces and 12, then 13 spaces
    // and a single digit.
    EXPECT_EQ(os.str(), "   values :  " + std::string(8, ' ') + "12" + pad13 + "1" + pad13 + "2" +
                            pad13 + "3\n");

    // The stream's own notation and precision are used.
    std::ostringstream fixed;
    // The width remains 14 with two decimals, 10 spaces and 1.00, while the id -6 is now printed
    // by its name.
    fixed << std::fixed;
    fixed.precision(2);
    v.setCid(-6);
    v.write(fixed);
    EXPECT_EQ(fixed.str(), "   values :       lamCS" + std::string(10, ' ') + "1.00" +
                               std::string(10, ' ') + "2.00" + std::string(10, ' ') + "3.00\n");
}

// A record is always written: an id below 0 without a name is written as
// its number, in the field of a name.
TEST(Values, WriteOfAnUnnamedIdWritesTheNumber) {
    values v;
    v.setNbrVals(2);
    v.setCid(-7);
    std::ostringstream os;
    // Captures standard output to show that nothing is reported for the missing name.
    // getNameFromIntId would print an error and throw for the same id.
    CoutCapture out;
    v.write(os);
    EXPECT_EQ(os.str(), "   values :          -7             0             0\n");
    EXPECT_EQ(out.str(), "");
}

TEST(Values, AngleFactorsAreTheRoundedDoubleQuotients) {
    // The decimals written out are exact float values, so a difference in the last bit fails the
    // test. Multiplying the first factor by 180 must also give the float nearest to pi.
    EXPECT_EQ(values::factDeg2Rad, 0.01745329238474369049072265625f);
    EXPECT_EQ(values::factRad2Deg, 57.295780181884765625f);
    EXPECT_EQ(180.0f * values::factDeg2Rad, static_cast<float>(M_PI));
}

TEST(Values, ComplexRecordsHoldTheirPartsInTwoHalves) {
    values v;
    v.setNbrVals(6);
    // With the values 1 to 6, component i joins value i and value i + 3, giving 1 + 4i, 2 + 5i and
    // 3 + 6i.
    for (int i = 0; i < 6; ++i) v.getVals()[i] = static_cast<float>(i + 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v.getComplexFromRI(i), std::complex<float>(i + 1.0f, i + 4.0f));
}

// ---------------------------------------------------------------------------
// Names of coordinate-system ids

TEST(ValuesCidType, NamedIdsConvertBothWays) {
    const std::pair<int, const char*> rows[] = {
        {-9999, "NONE"},  {-2000, "userCS"}, {-1000, "projCS"}, {-1, "elemCS"}, {-2, "nodeCS"},
        {-3, "matCS"},    {-4, "plyCS"},     {-5, "elemIJK"},   {-6, "lamCS"}};
    for (const auto& r : rows) {
        EXPECT_EQ(values::cidType::getNameFromIntId(r.first), r.second);
        EXPECT_EQ(values::cidType::getIntIdFromName(r.second), r.first);
    }
}

TEST(ValuesCidType, ModelIdsAreNamedByTheirDecimalText) {
    // Ids from 0 upwards have no fixed name and yield their digits. This does not work backwards:
    // getIntIdFromName refuses "12".
    EXPECT_EQ(values::cidType::getNameFromIntId(0), "0");
    EXPECT_EQ(values::cidType::getNameFromIntId(12), "12");
    EXPECT_EQ(values::cidType::getNameFromIntId(INT_MAX), "2147483647");
    // The name is a copy: a later conversion does not change it.
    const std::string twelve = values::cidType::getNameFromIntId(12);
    values::cidType::getNameFromIntId(7);
    EXPECT_EQ(twelve, "12");
}

TEST(ValuesCidType, UnknownNamesFail) {
    // Names must match exactly: decimal text, a different case, surrounding blanks and the empty
    // string are all refused.
    for (const std::string name : {"12", "5", "nodecs", "NONE ", " NONE", ""}) {
        SCOPED_TRACE("'" + name + "'");
        CoutCapture out;
        const dravik::err e = expectErr([&] { values::cidType::getIntIdFromName(name); });
        EXPECT_EQ(e.getFunctionText(), "result::values::cidType::getIntIdFromName");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  (Lines{"Error in function result::values::cidType::getIntIdFromName "
                         "(COMMON/result/values:N) :",
                         "   invalid string ID", "Error caught in :  COMMON/result/values:N",
                         "   in function :  result::values::cidType::getIntIdFromName",
                         "   with message :  "}));
    }
}

TEST(ValuesCidType, UnnamedNegativeIdsFailAfterPrintingTheId) {
    // Most of these are direct neighbours of named ids, such as -7 after -6 or -9998 and -10000
    // around -9999, so a test by range instead of by exact id would let them through.
    for (int id : {-7, -9998, -1001, -2001, -10000, INT_MIN}) {
        SCOPED_TRACE(id);
        CoutCapture out;
        const dravik::err e = expectErr([&] { values::cidType::getNameFromIntId(id); });
        EXPECT_EQ(e.getFunctionText(), "result::values::cidType::getNameFromIntId");
        const Lines lines = out.lines();
        // The line with the id comes before the usual five, two from the check and three from the
        // trace, which moves the message to index 2.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], "intId = " + std::to_string(id));
        EXPECT_EQ(lines[2], "   invalid integer ID");
    }
}
