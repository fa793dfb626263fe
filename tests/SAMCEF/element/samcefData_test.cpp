/*
 * Checks the two-way table between hypothesis names and ids, where an unmatched name gives 99 and
 * an unmatched id gives "UNKNOWN", and the number of property words of each element family.
 */
#include <string>

#include <gtest/gtest.h>

#include "SAMCEF/element/element.hpp"

using data = dravik::samcef::element::samcefData;

TEST(SamcefHypotheses, NamesAndIds) {
    EXPECT_EQ(data::getHypIdFromName("COMP_VOLU_COQU"), 8);
    EXPECT_EQ(data::getHypIdFromName("COMP_VOLU"), 7);
    EXPECT_EQ(data::getHypIdFromName("THER_TUYA"), 22);
    // Names match whole and by case; a prefix or a trailing blank is enough to miss.
    for (const char* name : {"COQU", "", "mind", "MIND ", "VOLU_"})
        EXPECT_EQ(data::getHypIdFromName(name), 99) << name;
    EXPECT_EQ(data::getHypNameFromId(11), "TUYA");
    EXPECT_EQ(data::getHypNameFromId(21), "THER");
    for (int id : {0, 12, 20, 24, 99, -1}) EXPECT_EQ(data::getHypNameFromId(id), "UNKNOWN") << id;
    for (int id = 1; id <= 23; ++id) {
        const std::string name = data::getHypNameFromId(id);
        if (name != "UNKNOWN") {
            EXPECT_EQ(data::getHypIdFromName(name), id) << name;
        }
    }
    // The connectivity count follows the property words, so it lies in word 18 or 19.
    EXPECT_EQ(data::getStructPropNbrWords(), 18);
    EXPECT_EQ(data::getMecanoPropNbrWords(), 19);
}
