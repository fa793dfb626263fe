// The ordered set behind groups and key lists: every change and lookup of
// one value, and the batches, answer as a std::set does whatever the order
// of the calls, across the merges of the waiting changes; the marks of
// removed positions find the next unmarked one across long runs; a change
// that fails for lack of memory leaves the set as it was.

#include <algorithm>
#include <new>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/orderedSet.hpp"
#include "support/alloc_failure.hpp"

using dravik::common::orderedSet;
using dravik::common::positionMarks;

namespace {

std::vector<int> walk(const orderedSet<int>& s) {
    std::vector<int> out;
    s.forEachBetween(INT32_MIN, INT32_MAX, [&](int v) { out.push_back(v); });
    return out;
}

// The same questions to both, at one value.
void expectSame(const orderedSet<int>& s, const std::set<int>& ref, int v, int step) {
    ASSERT_EQ(s.size(), ref.size()) << step;
    ASSERT_EQ(s.contains(v), ref.count(v) != 0) << step << " " << v;
    const int* from = s.firstFrom(v);
    const auto it = ref.lower_bound(v);
    ASSERT_EQ(from == nullptr, it == ref.end()) << step;
    if (from != nullptr) {
        ASSERT_EQ(*from, *it) << step;
    }
    const int* above = s.firstFrom(v, true);
    const auto up = ref.upper_bound(v);
    ASSERT_EQ(above == nullptr, up == ref.end()) << step;
    if (above != nullptr) {
        ASSERT_EQ(*above, *up) << step;
    }
}

} // namespace

TEST(PositionMarks, FindTheNextUnmarkedPositionAcrossLongRuns) {
    positionMarks m;
    const std::size_t n = 300000; // three levels of words
    m.reserve(n);
    ASSERT_TRUE(m.reset(n));
    EXPECT_EQ(m.nextClear(0), 0u);
    for (std::size_t i = 10; i < 290000; ++i) m.set(i);
    EXPECT_EQ(m.nextClear(9), 9u);
    EXPECT_EQ(m.nextClear(10), 290000u);
    m.clear(123456);
    EXPECT_EQ(m.nextClear(10), 123456u);
    EXPECT_EQ(m.nextClear(123457), 290000u);
    for (std::size_t i = 290000; i < n; ++i) m.set(i);
    EXPECT_EQ(m.nextClear(123457), n);
    EXPECT_TRUE(m.test(299999));
    EXPECT_FALSE(m.test(123456));
    // A smaller array in the same room, all clear; a larger one needs room.
    ASSERT_TRUE(m.reset(65));
    EXPECT_EQ(m.nextClear(64), 64u);
    m.set(64);
    EXPECT_EQ(m.nextClear(64), 65u);
    EXPECT_FALSE(m.reset(n + 1));
    // More room keeps the marks.
    m.reserve(n + 1);
    EXPECT_TRUE(m.test(64));
    EXPECT_EQ(m.nextClear(0), 0u);
}

// Random changes of one value, lookups and batches in runs of one order at
// a time (ascending, descending, random, at the front), on a set that grows
// past the sizes at which the waiting changes are merged.
TEST(OrderedSet, AnswersAsAnOrderedSetInAnyOrderOfCalls) {
    std::mt19937 random(11);
    orderedSet<int> s;
    std::set<int> ref;
    std::uniform_int_distribution<int> value(-20000, 20000), op(0, 99), runLength(1, 3000);
    int step = 0;
    for (int run = 0; run < 60; ++run) {
        const int kind = run % 5;
        const int length = runLength(random);
        int next = value(random);
        for (int k = 0; k < length; ++k, ++step) {
            const int v = kind == 0 ? next++ : kind == 1 ? next-- : value(random);
            const int o = op(random);
            if (kind == 3 && !ref.empty()) {
                // Removals at the front.
                const int front = *ref.begin();
                ASSERT_TRUE(s.erase(front)) << step;
                ref.erase(front);
            } else if (o < 55) {
                ASSERT_EQ(s.insert(v), ref.insert(v).second) << step;
            } else if (o < 85) {
                ASSERT_EQ(s.erase(v), ref.erase(v) != 0) << step;
            } else if (o < 95) {
                // A short batch, ascending, to add or to remove.
                std::vector<int> batch;
                for (int b = 0; b < 5; ++b) batch.push_back(v + 7 * b);
                if (o < 90) {
                    s.reserveAdditions(batch.size());
                    s.addReserved(batch.begin(), batch.end());
                    ref.insert(batch.begin(), batch.end());
                } else {
                    std::size_t held = 0;
                    for (int b : batch) held += ref.erase(b);
                    s.reserveErasures(batch.size());
                    ASSERT_EQ(s.eraseReserved(batch.begin(), batch.end()), held) << step;
                }
            } else if (o < 97) {
                std::vector<int> between;
                s.forEachBetween(v, v + 500, [&](int x) { between.push_back(x); });
                ASSERT_TRUE(std::equal(between.begin(), between.end(), ref.lower_bound(v),
                                       ref.upper_bound(v + 500)))
                    << step;
            } else if (o < 98) {
                ASSERT_TRUE(std::equal(s.sorted().begin(), s.sorted().end(), ref.begin(), ref.end()))
                    << step;
            }
            expectSame(s, ref, value(random), step);
        }
    }
    const std::vector<int> all = walk(s);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), ref.begin(), ref.end()));
    EXPECT_TRUE(std::equal(s.sorted().begin(), s.sorted().end(), ref.begin(), ref.end()));
}

// Long batches go through one merge with the array; a value removed and
// added again is held once.
TEST(OrderedSet, LongBatchesAndValuesRemovedThenAdded) {
    orderedSet<int> s;
    for (int v = 0; v < 1000; ++v) s.insert(2 * v);
    std::vector<int> odd;
    for (int v = 0; v < 1000; ++v) odd.push_back(2 * v + 1);
    s.reserveAdditions(odd.size());
    s.addReserved(odd.begin(), odd.end());
    EXPECT_EQ(s.size(), 2000u);
    std::vector<int> low;
    for (int v = 0; v < 1500; ++v) low.push_back(v);
    s.reserveErasures(low.size());
    EXPECT_EQ(s.eraseReserved(low.begin(), low.end()), 1500u);
    EXPECT_EQ(*s.firstFrom(0), 1500);

    EXPECT_TRUE(s.erase(1700));
    EXPECT_FALSE(s.contains(1700));
    EXPECT_TRUE(s.insert(1700));
    EXPECT_FALSE(s.insert(1700));
    EXPECT_EQ(s.size(), 500u);
    std::vector<int> expected;
    for (int v = 1500; v < 2000; ++v) expected.push_back(v);
    EXPECT_EQ(s.sorted(), expected);
}

// Once the room of a batch is taken, adding or removing it allocates
// nothing, whatever the changes already waiting.
TEST(OrderedSet, BatchesInTheirRoomAllocateNothing) {
    orderedSet<int> s;
    for (int v = 0; v < 4000; v += 2) s.insert(v);
    for (int v = 1999; v > 1900; v -= 2) s.insert(v); // waiting in the tree
    std::vector<int> more, doomed;
    for (int v = 1; v < 120; v += 2) more.push_back(v);
    for (int v = 100; v < 220; v += 2) doomed.push_back(v);
    s.reserveAdditions(more.size());
    s.reserveErasures(doomed.size());
    {
        testing_support::AllocationFailureScope scope(0, true);
        s.addReserved(more.begin(), more.end());
        EXPECT_EQ(s.eraseReserved(doomed.begin(), doomed.end()), doomed.size());
    }
    EXPECT_EQ(s.size(), 2000u + 50u + more.size() - doomed.size());
    EXPECT_TRUE(s.contains(119));
    EXPECT_FALSE(s.contains(218));
}

// Each change made to fail at each of its allocations in turn, on a set
// with changes waiting: the set then holds what it held before.
TEST(OrderedSet, FailedChangesLeaveTheSetAsItWas) {
    struct Case {
        const char* name;
        void (*change)(orderedSet<int>& s);
    };
    const Case cases[] = {
        {"insert in order", [](orderedSet<int>& s) { s.insert(100000); }},
        {"insert out of order", [](orderedSet<int>& s) { s.insert(7); }},
        {"erase in the middle", [](orderedSet<int>& s) { s.erase(40); }},
        {"short batch", [](orderedSet<int>& s) {
             const std::vector<int> b = {1, 3, 5};
             s.reserveAdditions(b.size());
             s.addReserved(b.begin(), b.end());
         }},
        {"short removal", [](orderedSet<int>& s) {
             const std::vector<int> b = {10, 20, 30};
             s.reserveErasures(b.size());
             s.eraseReserved(b.begin(), b.end());
         }},
    };
    for (const Case& c : cases) {
        for (long n = 0;; ++n) {
            orderedSet<int> s;
            for (int v = 0; v < 200; v += 2) s.insert(v);
            s.erase(50);
            s.insert(-1);
            const std::vector<int> before = walk(s);
            bool failed = false;
            {
                testing_support::AllocationFailureScope scope(n);
                try {
                    c.change(s);
                } catch (const std::bad_alloc&) {
                    failed = true;
                }
            }
            if (!failed) break;
            EXPECT_EQ(walk(s), before) << c.name << ", allocation " << n;
            EXPECT_EQ(s.size(), before.size()) << c.name << ", allocation " << n;
        }
    }
}
