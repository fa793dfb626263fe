// The node card kinds and their process-wide enable flags.

#include <string>

#include <gtest/gtest.h>

#include "COMMON/node/node.hpp"
#include "support/capture.hpp"

using nodeType = dravik::common::node::nodeType;
using testing_support::CoutCapture;

TEST(NodeType, NamesAndCodes) {
    EXPECT_EQ(nodeType::getIdFromName("GRID"), 45);
    // The repeated look-up must give the same code as the first one.
    EXPECT_EQ(nodeType::getIdFromName("GRID"), 45);
    for (const std::string name : {"grid", "", "GRID ", " GRID", "CQUAD4"})
        EXPECT_EQ(nodeType::getIdFromName(name), -1) << name;
    EXPECT_EQ(nodeType::getNameFromId(45), "GRID");
    // An unknown code yields an empty name and an unknown name yields -1; neither raises an error.
    // 44 and 46 are the direct neighbours of the valid 45.
    for (int code : {0, -1, 4501, 44, 46}) EXPECT_EQ(nodeType::getNameFromId(code), "");
}

TEST(NodeType, EveryCodeInRangeIsEnabledAtLoad) {
    // Before any name look-up.
    for (int code : {45, 0, 249}) EXPECT_TRUE(nodeType::isEnabled(code)) << code;
    // The flags cover the codes 0 to 249. A code outside that range is reported as disabled, so
    // 250 is the first one refused at the upper end.
    for (int code : {250, -1, 4501}) EXPECT_FALSE(nodeType::isEnabled(code)) << code;
    EXPECT_TRUE(nodeType::isEnabled("GRID"));
}

TEST(NodeType, GridIsSwitchedByName) {
    CoutCapture out;
    nodeType::disable("GRID");
    EXPECT_FALSE(nodeType::isEnabled(45));
    EXPECT_FALSE(nodeType::isEnabled("GRID"));
    // Disabling twice and enabling once leaves GRID enabled below: the switch is a plain flag, not
    // a count of calls.
    nodeType::disable("GRID");
    EXPECT_FALSE(nodeType::isEnabled(45));
    EXPECT_TRUE(nodeType::isEnabled(44));

    nodeType::enable("GRID");
    EXPECT_TRUE(nodeType::isEnabled(45));
    EXPECT_TRUE(nodeType::isEnabled("GRID"));
    nodeType::enable("GRID");
    EXPECT_TRUE(nodeType::isEnabled("GRID"));
    EXPECT_EQ(out.str(), "");
}

TEST(NodeType, NamesOutsideTheTableChangeNothing) {
    CoutCapture out;
    nodeType::disable("CQUAD4");
    nodeType::disable("grid");
    // Neither call may touch a flag: "CQUAD4" and "grid" both have the code -1 here, which belongs
    // to no flag.
    for (int code = 0; code < 250; ++code) EXPECT_TRUE(nodeType::isEnabled(code)) << code;
    EXPECT_FALSE(nodeType::isEnabled("CQUAD4"));
    nodeType::disable("GRID");
    // Enabling an unknown name while GRID is off must not switch GRID back on.
    nodeType::enable("CQUAD4");
    EXPECT_FALSE(nodeType::isEnabled(45));
    // The flags are process-wide, so GRID is switched on again before the test ends.
    nodeType::enable("GRID");
    EXPECT_EQ(out.str(), "");
}
