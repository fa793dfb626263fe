/*
 * Checks the table between load type names and integers in both directions. Names must match
 * exactly, in case and blanks. The empty text reads as 0 like "noFem", unknown text reads as -1,
 * and unknown integers come back as "UNDEF".
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/load/load_support.hpp"

using loadType = dravik::cla::load::loadType;

TEST(LoadType, NamesToIds) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"UNDEF", -1}, {"", 0},      {"noFem", 0},  {"FM", 1},   {"SC", 2},  {"NS", 3},
        {"fem", 10},   {"femFM", 11}, {"femSC", 12}, {"fm", -1}, {"Fem", -1}, {" FM", -1},
        {"FM ", -1},   {"nofem", -1}, {"LFM", -1}};
    for (const auto& c : cases) EXPECT_EQ(loadType::getType(c.first), c.second) << c.first;
}

TEST(LoadType, IdsToNamesAndBack) {
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, "UNDEF"}, {0, "noFem"}, {1, "FM"},     {2, "SC"},     {3, "NS"},
        {10, "fem"},   {11, "femFM"}, {12, "femSC"}, {-2, "UNDEF"}, {4, "UNDEF"},
        {9, "UNDEF"},  {13, "UNDEF"}};
    for (const auto& c : cases) EXPECT_EQ(loadType::getTypeName(c.first), c.second) << c.first;
    // The round trip starts from the integer, because 0 has two texts and comes back as "noFem",
    // not as "".
    for (int id : {-1, 0, 1, 2, 3, 10, 11, 12})
        EXPECT_EQ(loadType::getType(loadType::getTypeName(id)), id) << id;

    // One text shared by every call: the next call overwrites it.
    const std::string& name = loadType::getTypeName(1);
    loadType::getTypeName(12);
    EXPECT_EQ(name, "femSC");
}
