// The node base: id handling, comparisons and its printer.

#include <string>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "support/capture.hpp"

using testing_support::core::basicNode;
using testing_support::written;

TEST(Node, IdIsCopiedAndComparedAsASignedInteger) {
    const basicNode unset;
    EXPECT_EQ(unset.getId(), -999);

    // The base assignment copies the id alone and yields the target.
    basicNode target(3, 1, 2, 3);
    // Assigning through this reference selects the operator of the base class. The id goes from 3
    // to 7, while the coordinate 1 of the derived object stays as it was.
    dravik::common::node& base = target;
    EXPECT_EQ(&(base = basicNode(7, 0, 0, 0)), &base);
    EXPECT_EQ(target.getId(), 7);
    EXPECT_EQ(target.getCoords()(0), 1.0f);
    EXPECT_EQ(basicNode(target).getId(), 7);

    const basicNode five(5, 0, 0, 0);
    // An unset node has no special rule in comparisons: its id -999 is an ordinary integer, which
    // puts it before node 5.
    EXPECT_TRUE(unset < five);
    EXPECT_TRUE(unset <= five);
    EXPECT_FALSE(unset > five);
    EXPECT_FALSE(unset >= five);
    EXPECT_FALSE(unset == five);
    EXPECT_TRUE(unset != five);

    // Same id but different coordinates: the nodes count as equal, since the comparisons look at
    // the id alone.
    const basicNode otherFive(5, 9, 9, 9);
    EXPECT_TRUE(five == otherFive);
    EXPECT_TRUE(five <= otherFive);
    EXPECT_TRUE(five >= otherFive);
    EXPECT_FALSE(five != otherFive);
    EXPECT_FALSE(five < otherFive);
    EXPECT_FALSE(five > otherFive);
}

TEST(Node, BaseWrite) {
    const basicNode n(12, 0, 0, 0);
    EXPECT_EQ(written(static_cast<const dravik::common::node&>(n)),
              "Unknown type of node with ID = 12\n");
}
