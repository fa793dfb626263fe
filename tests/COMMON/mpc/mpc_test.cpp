// The generic MPC: id handling, comparisons, its printer and its node list.

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/mpc/mpc.hpp"
#include "support/capture.hpp"

using dravik::common::mpc;
using testing_support::written;

namespace {

class idMpc : public mpc {
public:
    explicit idMpc(int mpcId) { id = mpcId; }
    // A solver MPC's own node list, which the virtual operation ignores.
    int fillNodes(std::vector<int>& nodeIds, const std::multimap<int, idMpc>&) const {
        nodeIds.assign({1, 2});
        return 2;
    }
};

} // namespace

TEST(Mpc, IdIsCopiedComparedAndCleared) {
    mpc unset;
    EXPECT_EQ(unset.getId(), -1);
    idMpc four(4);
    EXPECT_EQ(mpc(four).getId(), 4);
    EXPECT_EQ(&(unset = four), &unset);
    EXPECT_EQ(unset.getId(), 4);
    unset.clear();
    EXPECT_EQ(unset.getId(), -1);

    const idMpc low(-999), five(5), otherFive(5);
    EXPECT_TRUE(low < five);
    EXPECT_TRUE(low <= five);
    EXPECT_FALSE(low > five);
    EXPECT_FALSE(low >= five);
    EXPECT_FALSE(low == five);
    EXPECT_TRUE(low != five);
    EXPECT_TRUE(five == otherFive);
    EXPECT_TRUE(five <= otherFive);
    EXPECT_TRUE(five >= otherFive);
    EXPECT_FALSE(five < otherFive);
}

TEST(Mpc, BaseWrite) { EXPECT_EQ(written(idMpc(4)), "Generic MPC with ID = 4\n"); }

TEST(Mpc, VirtualNodeListIsEmpty) {
    std::multimap<int, mpc> table{{1, idMpc(1)}, {2, idMpc(2)}};
    const idMpc m(7);
    const mpc& base = m;
    std::vector<int> nodes{3, 4, 5};
    EXPECT_EQ(base.fillNodes(nodes, table), 0);
    EXPECT_TRUE(nodes.empty());

    // The solver class's own operation of the same name is not reached.
    nodes = {3};
    EXPECT_EQ(m.fillNodes(nodes, std::multimap<int, idMpc>{}), 2);
    EXPECT_EQ(base.fillNodes(nodes, {}), 0);
    EXPECT_TRUE(nodes.empty());
}
