// The flat set of ids: ascending appends, additions out of order merged with
// duplicates dropped, removals, lookups, and changes that fail for lack of
// memory leaving the set as it was.

#include <algorithm>
#include <new>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/flatIdSet.hpp"
#include "support/alloc_failure.hpp"

using dravik::common::flatIdSet;

namespace {

std::vector<int> contents(const flatIdSet& s) { return std::vector<int>(s.begin(), s.end()); }

} // namespace

TEST(FlatIdSet, AdditionsInAnyOrderGiveAscendingIdsEachOnce) {
    flatIdSet s;
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.begin(), s.end());
    for (int id : {1, 2, 5}) s.insert(id);
    for (int id : {3, 5, -7, 3, 1}) s.insert(id);
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(contents(s), (std::vector<int>{-7, 1, 2, 3, 5}));
    // In order again after the merge: appended at the end.
    s.insert(8);
    EXPECT_EQ(contents(s), (std::vector<int>{-7, 1, 2, 3, 5, 8}));
    EXPECT_EQ(std::vector<int>(s.rbegin(), s.rend()), (std::vector<int>{8, 5, 3, 2, 1, -7}));

    // A const set merges on its first reading too; copies and comparisons
    // see the merged ids.
    flatIdSet n{9, 4, 9};
    const flatIdSet& c = n;
    const flatIdSet copy = c;
    EXPECT_EQ(contents(copy), (std::vector<int>{4, 9}));
    EXPECT_TRUE(c.contains(4));
    EXPECT_EQ(c, (flatIdSet{4, 9}));
    EXPECT_NE(c, (flatIdSet{4}));

    // Many additions out of order, merged as they pile up: duplicates do not
    // accumulate.
    flatIdSet big;
    for (int round = 0; round < 20; ++round)
        for (int id = 9999; id >= 0; --id) big.insert(id);
    EXPECT_EQ(big.size(), 10000u);
    EXPECT_TRUE(std::is_sorted(big.begin(), big.end()));
    EXPECT_EQ(*big.begin(), 0);
    EXPECT_EQ(*big.rbegin(), 9999);

    // A range, in any order, and a union.
    const std::vector<int> more = {7, 6, 2};
    s.insert(more.begin(), more.end());
    EXPECT_EQ(contents(s), (std::vector<int>{-7, 1, 2, 3, 5, 6, 7, 8}));
    s.merge(flatIdSet{0, 8, 100});
    EXPECT_EQ(contents(s), (std::vector<int>{-7, 0, 1, 2, 3, 5, 6, 7, 8, 100}));
}

TEST(FlatIdSet, LookupsAndRemovals) {
    flatIdSet s{10, 20, 30, 40};
    s.insert(25); // waiting: every lookup merges it first
    EXPECT_EQ(*s.lower_bound(21), 25);
    EXPECT_EQ(*s.lower_bound(25), 25);
    EXPECT_EQ(*s.upper_bound(25), 30);
    EXPECT_EQ(s.lower_bound(41), s.end());
    EXPECT_EQ(s.upper_bound(9), s.begin());
    EXPECT_EQ(s.find(26), s.end());
    ASSERT_NE(s.find(30), s.end());
    EXPECT_EQ(*s.find(30), 30);
    EXPECT_EQ(s.count(40), 1u);
    EXPECT_EQ(s.count(41), 0u);

    EXPECT_EQ(s.erase(20), 1u);
    EXPECT_EQ(s.erase(20), 0u);
    s.insert(5); // waiting ids are found by a removal too
    EXPECT_EQ(s.erase(5), 1u);
    EXPECT_EQ(contents(s), (std::vector<int>{10, 25, 30, 40}));
    const std::vector<int> doomed = {1, 25, 26, 40, 50};
    EXPECT_EQ(s.eraseSorted(doomed.begin(), doomed.end()), 2u);
    EXPECT_EQ(contents(s), (std::vector<int>{10, 30}));
    s.insert(15);
    EXPECT_EQ(s.eraseIf([](int id) { return id % 10 == 0; }), 2u);
    EXPECT_EQ(contents(s), (std::vector<int>{15}));

    std::vector<int> sorted = {-3, 4};
    s.adoptSorted(std::move(sorted));
    EXPECT_EQ(contents(s), (std::vector<int>{-3, 4}));
    flatIdSet other{1};
    s.swap(other);
    EXPECT_EQ(contents(s), (std::vector<int>{1}));
    EXPECT_EQ(contents(other), (std::vector<int>{-3, 4}));
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.size(), 0u);
}

// Random additions, removals and lookups answer as a std::set does, across
// the merges of waiting ids.
TEST(FlatIdSet, AnswersAsAnOrderedSet) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> id(-3000, 3000), op(0, 9);
    flatIdSet flat;
    std::set<int> tree;
    for (int step = 0; step < 20000; ++step) {
        const int v = id(random);
        switch (op(random)) {
        case 0:
            ASSERT_EQ(flat.erase(v), tree.erase(v)) << step;
            break;
        case 1: {
            const auto a = flat.lower_bound(v);
            const auto b = tree.lower_bound(v);
            ASSERT_EQ(a == flat.end(), b == tree.end()) << step;
            if (b != tree.end()) {
                ASSERT_EQ(*a, *b) << step;
            }
            ASSERT_EQ(flat.count(v), tree.count(v)) << step;
            break;
        }
        default:
            // Mostly ascending, as ids usually come.
            const int w = op(random) < 7 ? (tree.empty() ? v : *tree.rbegin() + 1) : v;
            flat.insert(w);
            tree.insert(w);
        }
    }
    EXPECT_EQ(flat.size(), tree.size());
    EXPECT_TRUE(std::equal(flat.begin(), flat.end(), tree.begin(), tree.end()));
}

// Each change is made to fail at each of its allocations in turn: the set
// then holds what it held before.
TEST(FlatIdSet, FailedChangesLeaveTheSetAsItWas) {
    const std::vector<int> range = {3, 50, -1, 7};
    struct Case {
        const char* name;
        void (*change)(flatIdSet& s, const std::vector<int>& range);
    };
    const Case cases[] = {
        {"insert in order", [](flatIdSet& s, const std::vector<int>&) { s.insert(1000); }},
        {"insert out of order", [](flatIdSet& s, const std::vector<int>&) { s.insert(-5); }},
        {"insert range",
         [](flatIdSet& s, const std::vector<int>& r) { s.insert(r.begin(), r.end()); }},
        {"merge", [](flatIdSet& s, const std::vector<int>& r) {
             flatIdSet o;
             o.insert(r.begin(), r.end());
             s.merge(o);
         }},
        {"copy", [](flatIdSet& s, const std::vector<int>&) { s = flatIdSet(s); }},
    };
    flatIdSet base;
    for (int id = 0; id < 40; id += 2) base.insert(id);
    const std::vector<int> before = contents(base);
    for (const Case& c : cases) {
        for (long n = 0;; ++n) {
            // A copy holds no spare room: every addition allocates.
            flatIdSet s(base);
            bool failed = false;
            {
                testing_support::AllocationFailureScope scope(n);
                try {
                    c.change(s, range);
                } catch (const std::bad_alloc&) {
                    failed = true;
                }
            }
            if (!failed) break;
            EXPECT_EQ(contents(s), before) << c.name << ", allocation " << n;
        }
    }
}
