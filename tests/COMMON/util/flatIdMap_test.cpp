// The flat map of entities by id: ascending appends, additions out of
// order merged with the last of an id kept, and the map operations.

#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/flatIdMap.hpp"
#include "support/alloc_failure.hpp"

using dravik::common::flatIdMap;

namespace {

std::vector<std::pair<int, std::string>> contents(const flatIdMap<std::string>& m) {
    return std::vector<std::pair<int, std::string>>(m.begin(), m.end());
}

} // namespace

TEST(NastranFlatIdMap, AdditionsInAnyOrderGiveAscendingIdsTheLastOfAnIdKept) {
    flatIdMap<std::string> m;
    for (int id : {1, 2, 5}) m.insert_or_assign(id, "a" + std::to_string(id));
    m.insert_or_assign(3, "b3");
    m.insert_or_assign(5, "b5");
    m.insert_or_assign(-7, "b-7");
    m.insert_or_assign(3, "c3");
    EXPECT_EQ(m.size(), 5u);
    const std::vector<std::pair<int, std::string>> expected = {
        {-7, "b-7"}, {1, "a1"}, {2, "a2"}, {3, "c3"}, {5, "b5"}};
    EXPECT_EQ(contents(m), expected);

    // A const map merges on its first lookup too.
    flatIdMap<std::string> n;
    n.insert_or_assign(9, "x");
    n.insert_or_assign(4, "y");
    const flatIdMap<std::string>& c = n;
    ASSERT_NE(c.find(4), c.end());
    EXPECT_EQ(c.find(4)->second, "y");
    EXPECT_EQ(c.begin()->first, 4);
    EXPECT_EQ(c.count(9), 1u);
    EXPECT_EQ(c.count(5), 0u);
    EXPECT_THROW(c.at(5), std::out_of_range);

    // Copies are merged and independent.
    flatIdMap<std::string> copy = m;
    copy[1] = "z";
    EXPECT_EQ(m.at(1), "a1");
    EXPECT_EQ(copy.at(1), "z");
}

TEST(NastranFlatIdMap, MapOperations) {
    flatIdMap<std::string> m;
    // operator[] adds a default entity once and finds it after.
    m[10] = "ten";
    m[4] = "four";
    m[10] += "!";
    EXPECT_EQ(m.at(10), "ten!");
    EXPECT_EQ(m[7], "");
    EXPECT_EQ(m.size(), 3u);
    // insert and emplace keep a held entity.
    EXPECT_FALSE(m.insert({4, "other"}).second);
    EXPECT_EQ(m.at(4), "four");
    const auto added = m.emplace(12, "twelve");
    EXPECT_TRUE(added.second);
    EXPECT_EQ(added.first->second, "twelve");
    EXPECT_FALSE(m.emplace(12, "again").second);
    // Bounds.
    EXPECT_EQ(m.lower_bound(5)->first, 7);
    EXPECT_EQ(m.upper_bound(10)->first, 12);
    EXPECT_EQ(m.lower_bound(13), m.end());
    int n = 0;
    for (auto it = m.lower_bound(4), end = m.upper_bound(10); it != end; ++it) ++n;
    EXPECT_EQ(n, 3);
    // Erasure by id and by iterator.
    EXPECT_EQ(m.erase(7), 1u);
    EXPECT_EQ(m.erase(7), 0u);
    for (auto it = m.begin(); it != m.end();) it = it->first == 10 ? m.erase(it) : std::next(it);
    const std::vector<std::pair<int, std::string>> expected = {{4, "four"}, {12, "twelve"}};
    EXPECT_EQ(contents(m), expected);
    EXPECT_EQ(m.rbegin()->first, 12);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.begin(), m.end());
}

// Lookups agree with an ordered map whatever the numbering: runs without
// gaps, gaps of every size, ids at both ends of the int range, ids below,
// between and above those held, and after additions out of order.
TEST(NastranFlatIdMap, LookupsAgreeWithAnOrderedMapWhateverTheNumbering) {
    const std::vector<std::vector<int>> numberings = {
        {},
        {5},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {1, 2, 3, 4, 1000, 1001, 1002, 5000000},
        {-2147483647 - 1, -3, 0, 7, 8, 9, 2147483647},
        {10, 12, 14, 15, 16, 17, 30, 31, 33, 100},
        {9, 3, 7, 1, 8, 2, 5}};
    for (const std::vector<int>& numbering : numberings) {
        flatIdMap<int> m;
        std::map<int, int> expected;
        for (int id : numbering) {
            m.insert_or_assign(id, id / 2);
            expected[id] = id / 2;
        }
        std::vector<int> probes = {-2147483647 - 1, -2147483647, -1, 0, 1, 2147483646, 2147483647};
        for (int id : numbering)
            for (int d : {-2, -1, 0, 1, 2})
                if ((d < 0 && id >= -2147483647 + 1) || (d > 0 && id <= 2147483647 - 2) || d == 0)
                    probes.push_back(id + d);
        for (int id : probes) {
            const auto lower = expected.lower_bound(id);
            const auto upper = expected.upper_bound(id);
            const auto l = m.lower_bound(id);
            const auto u = m.upper_bound(id);
            if (lower == expected.end())
                EXPECT_EQ(l, m.end()) << id;
            else
                EXPECT_TRUE(l != m.end() && l->first == lower->first) << id;
            if (upper == expected.end())
                EXPECT_EQ(u, m.end()) << id;
            else
                EXPECT_TRUE(u != m.end() && u->first == upper->first) << id;
            EXPECT_EQ(m.count(id), expected.count(id)) << id;
            const auto f = m.find(id);
            if (expected.count(id))
                EXPECT_TRUE(f != m.end() && f->second == expected.at(id)) << id;
            else
                EXPECT_EQ(f, m.end()) << id;
        }
    }
}

// A copy that fails at any of its allocations (a block, the slab of bulk
// memory the later blocks are cut from, an entity's own text) gives back
// what it took: the blocks and the entities copied into them.
TEST(NastranFlatIdMap, FailedCopyGivesBackWhatItBuilt) {
    using testing_support::AllocationFailureScope;
    flatIdMap<std::string> m;
    // Ten blocks of pairs, the last two in a slab; a few texts too long to
    // be held in place.
    const int n = 10 * 1024;
    for (int id = 1; id <= n; ++id)
        m.insert_or_assign(id, id % 1000 == 0 ? std::string(100, 'x') : std::to_string(id));
    for (long k = 0;; ++k) {
        SCOPED_TRACE(k);
        const long live = testing_support::liveBlockCount();
        const long failed = testing_support::failedAllocationCount();
        bool copied = false;
        try {
            const AllocationFailureScope failure(k);
            const flatIdMap<std::string> copy(m);
            copied = true;
            EXPECT_EQ(copy.size(), m.size());
        } catch (const std::bad_alloc&) {
        }
        EXPECT_EQ(testing_support::liveBlockCount(), live);
        if (testing_support::failedAllocationCount() == failed) {
            EXPECT_TRUE(copied);
            // Every allocation was failed once: the ten blocks at least, and
            // the texts.
            EXPECT_GE(k, 10 + n / 1000);
            break;
        }
        EXPECT_FALSE(copied);
    }
}
