// The kind table of the Nastran coordinate systems and its enable flags.

#include <string>

#include <gtest/gtest.h>

#include "NASTRAN/coordSys/csType.hpp"
#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"

using csType = dravik::nastran::coordSys::csType;

// Checks the two static tables of csType: the map from names to codes, which is empty until a
// lookup fills it, and the enable flags for codes 0 to 249. Both last for the whole process, so
// this test needs a map that no earlier lookup has filled. Flags are reached by code or by name.
TEST(NastranCsType, FirstLookupFillsTheTable) {
    EXPECT_TRUE(csType::mapNamesIds.empty());
    EXPECT_EQ(csType::getIdFromName("CORD2R"), 21);
    EXPECT_EQ(csType::mapNamesIds.size(), 6u);
}

TEST(NastranCsType, NamesAndIds) {
    const std::pair<std::string, int> rows[] = {{"CORD1C", 17}, {"CORD1R", 18}, {"CORD1S", 19},
                                                {"CORD2C", 20}, {"CORD2R", 21}, {"CORD2S", 22},
                                                {"CORDC", 1},   {"CORDR", 2},   {"CORDS", 3}};
    for (const auto& r : rows) {
        EXPECT_EQ(csType::getIdFromName(r.first), r.second);
        EXPECT_EQ(csType::getNameFromId(r.second), r.first);
    }
    EXPECT_EQ(csType::getIdFromName("NONE"), -1);
    EXPECT_EQ(csType::getNameFromId(-1), "NONE");
    // -1 stands for an unknown name as well as for "NONE". Case and surrounding blanks count.
    for (const char* name : {"cord2r", " CORD2R", "CORD2R ", "CORD3R", ""})
        EXPECT_EQ(csType::getIdFromName(name), -1) << '"' << name << '"';
    // An unknown code gives an empty string, unlike -1, which gives "NONE".
    for (int id : {0, 4, 16, 23, -2})
        EXPECT_EQ(csType::getNameFromId(id), "") << id;
}

TEST(NastranCsType, EnableFlags) {
    // Codes without a name, such as 0 and 249, have a flag too; outside the range the answer is
    // false.
    for (int id : {0, 1, 17, 22, 249}) EXPECT_TRUE(csType::isEnabled(id)) << id;
    for (int id : {-1, 250, 100000}) EXPECT_FALSE(csType::isEnabled(id)) << id;
    EXPECT_TRUE(csType::isEnabled("CORDS"));
    EXPECT_TRUE(csType::isEnabled("CORD2S"));
    EXPECT_FALSE(csType::isEnabled("NONE"));
    EXPECT_FALSE(csType::isEnabled("CORD3R"));

    CoutCapture out;
    csType::disable("CORD1R");
    EXPECT_FALSE(csType::isEnabled("CORD1R"));
    EXPECT_FALSE(csType::isEnabled(18));
    // No neighbour of 18 may change with it.
    for (int id = 0; id < 250; ++id)
        if (id != 18) {
            ASSERT_TRUE(csType::isEnabled(id)) << id;
        }
    csType::enable("CORD1R");
    EXPECT_TRUE(csType::isEnabled(18));

    // A solver-neutral name has its flag too.
    csType::disable("CORDC");
    EXPECT_FALSE(csType::isEnabled(1));
    EXPECT_FALSE(csType::isEnabled("CORDC"));

    // Names without a flag change nothing and print nothing.
    csType::disable("CORD3R");
    csType::enable("NONE");
    csType::disable("NONE");
    // Flag 1 is still off from CORDC above.
    for (int id = 0; id < 250; ++id)
        if (id != 1) {
            ASSERT_TRUE(csType::isEnabled(id)) << id;
        }
    EXPECT_EQ(out.str(), "");
}
