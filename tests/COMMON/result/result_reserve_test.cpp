#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::result;
using testing_support::AllocationFailureScope;
using testing_support::allocationCount;
using testing_support::expectErr;
using testing_support::written;
using key = dravik::result::key;

namespace {

key elemKey(int e) { return key(e, -999, -999, 0); }

// Entries in key order, then two out of order still waiting to be merged
// (one of them replacing a key already there).
result withPendingEntries() {
    result r = resultOf("reserve", 0, 1, {1, 2, 0.5f, 1.5f});
    for (int e : {2, 4, 6}) r.insertKeyVal(elemKey(e), vals(-9999, {float(e)}));
    r.insertKeyVal(elemKey(3), vals(-9999, {30.0f}));
    r.insertKeyVal(elemKey(4), vals(-9999, {40.0f}));
    return r;
}

} // namespace

// The hint changes nothing that can be seen, whatever state the store is in
// (empty, in order, with entries waiting to be merged), and a hint below the
// present size is harmless.
TEST(ResultReserve, KeepsEntriesAndGeneralData) {
    result reference = withPendingEntries();
    const std::string expected = written(reference);
    for (std::size_t hint : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(1000)}) {
        result r = withPendingEntries();
        r.reserve(hint);
        EXPECT_EQ(written(r), expected) << "hint " << hint;
        EXPECT_EQ(r.getSize(), 4);
        r.insertKeyVal(elemKey(7), vals(-9999, {7.0f}));
        EXPECT_TRUE(r.checkKeyExists(elemKey(7)));
        EXPECT_EQ(r.getSize(), 5);
    }
    result empty;
    empty.reserve(10);
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(written(empty), written(result()));
}

// Once room is reserved, entries appended in key order up to it cost no
// allocation: the reason readers give the hint.
TEST(ResultReserve, AppendingWithinTheHintAllocatesNothing) {
    std::vector<key> keys;
    for (int e = 1; e <= 1000; ++e) keys.push_back(elemKey(e));
    result r;
    r.reserve(keys.size());
    const dravik::result::values v = vals(-9999, {1.0f});
    const long before = allocationCount();
    for (const key& k : keys) r.insertKeyVal(k, v);
    EXPECT_EQ(allocationCount(), before);
    EXPECT_EQ(r.getSize(), 1000);
}

// A hint the memory cannot hold is an error that leaves the result as it was.
TEST(ResultReserve, FailureLeavesTheResultAsItWas) {
    result r = withPendingEntries();
    const std::string expected = written(r);
    {
        AllocationFailureScope failNext(0);
        expectErr([&] { r.reserve(10000); });
    }
    EXPECT_EQ(written(r), expected);
    expectErr([&] { r.reserve(std::numeric_limits<std::size_t>::max()); });
    EXPECT_EQ(written(r), expected);
}
