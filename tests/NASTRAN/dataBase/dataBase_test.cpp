// The first Nastran database and grid point: lookups and grid positions.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"

using dravik::nastran::dataBase;
using dravik::nastran::node;

TEST(NastranDataBase, LookupsAndGridPositions) {
    dataBase db;
    // A cylindrical system with origin (10, 0, 0) and the basic axes.
    db.getCoordinateSystems()[5] = cord2(20, 5, 0, vec(10, 0, 0), vec(10, 0, 1), vec(11, 0, 0));
    // The position is given in system 5 as r = 2, theta = 90 degrees, z = 3, and the last argument
    // is what getACid returns below.
    db.getNodes()[1] = node(1, 5, vec(2, 90, 3), 5);
    db.getNodes()[2] = node(2, 0, vec(1, 2, 3));
    db.makeAllCoordSysWrt0(false);

    // An unknown node id gives a null pointer, whereas an unknown coordinate system id throws
    // further down.
    EXPECT_EQ(db.getNode(3), nullptr);
    EXPECT_EQ(db.getNode(1)->getACid(), 5);
    vector3 p;
    db.getNode(1)->fillCoords(db, 0, p);
    // x = 10 + 2 cos 90 = 10, y = 2 sin 90 = 2, and z stays 3.
    expectNear(p, 10, 2, 3);
    // Passing -100 returns the coordinates as they were entered, without any turn.
    db.getNode(1)->fillCoords(db, -100, p);
    expectVec(p, 2, 90, 3);
    db.getNode(2)->fillCoords(db, 5, p);
    // Seen from the origin (10, 0, 0), the point lies at (-9, 2, 3), so r is the root of 81 + 4.
    EXPECT_NEAR(p(0), std::sqrt(81.0f + 4.0f), 1e-5f);
    EXPECT_NEAR(p(2), 3, 1e-6f);

    CoutCapture out;
    // Not every negative id is refused: -100 passed above, -1 throws.
    expectErr([&] { db.getNode(2)->fillCoords(db, -1, p); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              testing_support::raisedLines("NASTRAN/node/node:N", "node::fillCoords", "newCsId must be >= 0") +
                  testing_support::tracedLines("NASTRAN/node/node:N", "node::fillCoords"));
    // Without this the next comparison would also see the lines of the first failure.
    out.clear();
    // The failure, then the trace of the lookup, as every operation of the
    // database gives them.
    const dravik::err missing = expectErr([&] { db.getCoordSys(8); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              Lines{"id of the searched coordinate system is 8."} +
                  testing_support::raisedLines("NASTRAN/dataBase/coordSysFunctions:N",
                                               "dataBase::getCoordSys", "coordSys not found !") +
                  testing_support::tracedLines("NASTRAN/dataBase/coordSysFunctions:N", "dataBase::getCoordSys"));
    EXPECT_EQ(missing.getFunctionText(), "dataBase::getCoordSys");
    // The explanation goes to the output alone; the exception carries just the function name.
    EXPECT_EQ(missing.getMessage(), "");

    dravik::group g;
    db.getGroupAllFEM(g);
    // System 5 alone is counted, not the basic system 0.
    EXPECT_EQ(g.getNbrCoordinateSystems(), 1);
    EXPECT_EQ(g.getNbrNodes(), 2);
}
