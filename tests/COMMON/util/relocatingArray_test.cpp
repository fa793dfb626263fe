// The array whose records move as bytes when it grows: records owning heap
// blocks survive every growth (small blocks and the big ones grown in place),
// an addition may copy one of the array's own records, and failures leave the
// array as it was.

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#include <gtest/gtest.h>

#include "COMMON/util/relocatingArray.hpp"
#include "support/alloc_failure.hpp"

using dravik::relocatingArray;
using testing_support::AllocationFailureScope;

namespace {

// A record owning a heap block, as a result's records with long value lists
// do; a record moved from owns nothing. A double free, a leak or a read of a
// freed block shows under the sanitizers.
class owner {
public:
    explicit owner(int v) : p(new int(v)) {}
    owner(const owner& o) : p(new int(*o.p)) {}
    owner(owner&& o) noexcept : p(o.p) { o.p = nullptr; }
    owner& operator=(owner&& o) noexcept {
        std::swap(p, o.p);
        return *this;
    }
    owner& operator=(const owner& o) {
        owner copy(o);
        return *this = std::move(copy);
    }
    ~owner() { delete p; }
    int get() const { return *p; }

private:
    int* p;
};

void expectCounting(const relocatingArray<owner>& a, std::size_t n) {
    ASSERT_EQ(a.size(), n);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(a[i].get(), static_cast<int>(i)) << i;
}

} // namespace

// 200,000 records of 8 bytes: the array passes from operator new blocks to
// the big blocks of their own mappings; copies, moves and erasures keep every
// record and its block.
TEST(RelocatingArray, RecordsOwningBlocksSurviveGrowthCopyAndErasure) {
    relocatingArray<owner> a;
    const std::size_t n = 200000;
    for (std::size_t i = 0; i < n; ++i) a.emplace_back(static_cast<int>(i));
    expectCounting(a, n);
    EXPECT_GE(a.capacity() * sizeof(owner), std::size_t(1) << 20);

    relocatingArray<owner> copy(a);
    expectCounting(copy, n);
    EXPECT_EQ(copy.capacity(), n);

    copy.erase(copy.begin() + 10, copy.end());
    expectCounting(copy, 10);
    copy.erase(copy.begin() + 2, copy.begin() + 5);
    ASSERT_EQ(copy.size(), 7u);
    EXPECT_EQ(copy[2].get(), 5);
    EXPECT_EQ(copy[6].get(), 9);

    relocatingArray<owner> moved(std::move(a));
    EXPECT_TRUE(a.empty());
    expectCounting(moved, n);
    moved.reserve(3 * n);
    expectCounting(moved, n);
    a = moved;
    expectCounting(a, n);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    expectCounting(a, n);
}

// The argument of the addition that makes the array grow is one of its own
// records, which the growth moves: the copy is taken first.
TEST(RelocatingArray, AdditionCopyingItsOwnRecordThroughAGrowth) {
    for (std::size_t n : {std::size_t(16), std::size_t(1) << 17}) {
        relocatingArray<owner> a;
        while (a.size() < n) a.emplace_back(static_cast<int>(a.size()));
        ASSERT_EQ(a.size(), a.capacity());
        a.emplace_back(a[3]);
        ASSERT_EQ(a.size(), n + 1);
        EXPECT_EQ(a.back().get(), 3);
        EXPECT_EQ(a[3].get(), 3);
    }
}

TEST(RelocatingArray, FailedGrowthLeavesTheArrayAsItWas) {
    relocatingArray<owner> a;
    while (a.size() < 16) a.emplace_back(static_cast<int>(a.size()));
    {
        // The new record's block is allocated, then the growth fails.
        AllocationFailureScope failure(1);
        EXPECT_THROW(a.emplace_back(99), std::bad_alloc);
    }
    expectCounting(a, 16);
    EXPECT_EQ(a.capacity(), 16u);
    EXPECT_THROW(a.reserve(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    expectCounting(a, 16);
}
