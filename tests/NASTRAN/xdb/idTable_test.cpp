#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "NASTRAN/xdb/idTable.hpp"

using dravik::nastran::idTable;

// The table answers as a map filled with emplace in file order would (the
// first record of a key holds), whether its keys are dense (direct index),
// sparse (binary search), unordered or repeated.
TEST(XdbIdTable, AnswersAsAMapOfTheFirstRecordOfEachKey) {
    const std::vector<std::vector<std::pair<int, int>>> files = {
        {{1, 10}, {2, 20}, {3, 30}, {4, 40}},
        {{4, 40}, {2, 20}, {4, 41}, {1, 10}, {2, 21}},
        {{-5, 1}, {1000000, 2}, {INT_MIN, 3}, {INT_MAX, 4}, {7, 5}},
        {{3, 1}, {3, 2}},
        {},
    };
    for (const auto& file : files) {
        idTable<int> table;
        std::map<int, int> expected;
        for (const auto& r : file) {
            table.add(r.first, r.second);
            expected.emplace(r.first, r.second);
        }
        table.finish();
        ASSERT_EQ(table.size(), expected.size());
        std::size_t i = 0;
        for (const auto& e : expected) {
            EXPECT_EQ(table.keyAt(i), e.first);
            EXPECT_EQ(table.valueAt(i), e.second);
            ++i;
            const int* found = table.find(e.first);
            ASSERT_NE(found, nullptr) << e.first;
            EXPECT_EQ(*found, e.second);
        }
        for (int absent : {0, 5, -6, 999999, INT_MIN + 1, INT_MAX - 1}) {
            if (!expected.count(absent)) {
                EXPECT_EQ(table.find(absent), nullptr) << absent;
            }
        }
    }
}
