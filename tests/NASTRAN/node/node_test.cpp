// GRID and GRDSET cards, GEOM1 records and the GRID card written back.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/nearAxis_support.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/node/nodeType.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "support/capture.hpp"

using dravik::nastran::dataBase;
using dravik::nastran::node;
using dravik::nastran::scanBdf;
using namespace testing_support;

// The fields used are id, CP, three coordinates and CD; getRCid returns the CP and getACid the CD.
// A blank system and an explicit 0 both read as 0 at first, but must stay distinguishable until
// applyGrdset has run.
TEST(NastranNode, GridCardsAndGrdsetDefaults) {
    dataBase db;
    node::scanBdfCard(db, cardOf("GRID", {"1", "2", "1.", "2.", "3.", "", "123", ""}));
    node::scanBdfCard(db, cardOf("GRID", {"2", "", "4.", "", "-6.", "5"}));
    node::scanBdfCard(db, cardOf("GRID", {"3", "0", "1.", "1.", "1.", "0"}));
    const node& g2 = db.getNodes().at(2);
    EXPECT_EQ(g2.getRCid(), 0);
    EXPECT_EQ(g2.getACid(), 5);
    EXPECT_EQ(g2.getCoords()(0), 4.f);
    EXPECT_EQ(g2.getCoords()(1), 0.f);
    EXPECT_EQ(g2.getCoords()(2), -6.f);

    // A GRDSET gives its CP and CD to the fields left blank, wherever it
    // stands in the deck; explicit zeros stay basic.
    node::grdset defaults;
    // The defaults stand in the same positions as on a GRID card: CP 1000 in the second field, CD
    // 100 in the sixth.
    node::scanGrdsetCard(cardOf("GRDSET", {"", "1000", "", "", "", "100"}), defaults);
    // Runs after the grid points are stored and fills only blanks: point 1 keeps CP 2 and gets CD
    // 100, point 2 gets CP 1000 and keeps CD 5, point 3 keeps its zeros.
    node::applyGrdset(db, defaults);
    EXPECT_EQ(db.getNodes().at(1).getRCid(), 2);
    EXPECT_EQ(db.getNodes().at(1).getACid(), 100);
    EXPECT_EQ(db.getNodes().at(2).getRCid(), 1000);
    EXPECT_EQ(db.getNodes().at(2).getACid(), 5);
    EXPECT_EQ(db.getNodes().at(3).getRCid(), 0);
    EXPECT_EQ(db.getNodes().at(3).getACid(), 0);

    // The last card of an id wins; mistyped fields are refused and leave the
    // stored grid point as it was.
    node::scanBdfCard(db, cardOf("GRID", {"3", "", "7.", "1.", "1."}));
    EXPECT_EQ(db.getNodes().at(3).getCoords()(0), 7.f);
    // In turn, an integer coordinate, a real CP and a real CD. Their first coordinate is 1, so a 7
    // found afterwards shows that nothing of the refused card was stored.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"3", "", "1", "1.", "1."},
          std::vector<std::string>{"3", "1.", "1.", "1.", "1."},
          std::vector<std::string>{"3", "", "1.", "1.", "1.", "2."}}) {
        CoutCapture out;
        expectErr([&] { node::scanBdfCard(db, cardOf("GRID", bad)); });
        EXPECT_NE(out.str().find("bad type."), std::string::npos);
        EXPECT_EQ(db.getNodes().at(3).getCoords()(0), 7.f);
    }
}

TEST(NastranNode, Geom1Records) {
    dataBase db;
    // Three code words, then eight words for each grid point: id, CP, three reals, CD and two
    // more. Two points make 3 + 2 * 8 = 19 words.
    std::vector<int> rec = {4501, 45, 1, 7, 2, bits(1.f), bits(2.f), bits(3.f), 4, 0, 0,
                            8, 0, bits(4.f), 0, 0, 0, 0, 0};
    node::scanOp2Record(db, "GEOM1", static_cast<int>(rec.size()), rec);
    ASSERT_EQ(db.getNodes().size(), 2u);
    EXPECT_EQ(db.getNodes().at(7).getRCid(), 2);
    EXPECT_EQ(db.getNodes().at(7).getACid(), 4);
    EXPECT_EQ(db.getNodes().at(7).getCoords()(2), 3.f);
    EXPECT_EQ(db.getNodes().at(8).getCoords()(0), 4.f);

    // A word count beyond the words held reads no further than them.
    dataBase db2;
    // The count says 40 but the vector holds 19 words, so the reader has to stop at the smaller of
    // the two.
    node::scanOp2Record(db2, "GEOM1", 40, rec);
    EXPECT_EQ(db2.getNodes().size(), 2u);

    rec[2] = 2;
    {
        // The block ends this capture before the next one starts, so the exact comparison at the
        // end sees the skip line alone.
        CoutCapture out;
        expectErr([&] { node::scanOp2Record(db2, "GEOM1", 11, rec); });
        EXPECT_NE(out.str().find("unknown numbers (4501,45,2)"), std::string::npos);
    }
    // With the type disabled, the same unknown codes give a skip message instead of an error, so
    // the flag is looked at before the codes are refused.
    dravik::common::node::nodeType::disable("GRID");
    CoutCapture out;
    node::scanOp2Record(db2, "GEOM1", 11, rec);
    EXPECT_EQ(out.str(), "      Skipping GRID record(4501,45,2) of length 11\n");
}

TEST(NastranNode, GridCardWritten) {
    dataBase db;
    node::scanBdfCard(db, cardOf("GRID", {"13", "", ".5", ".5", "3."}));
    node::scanBdfCard(db, cardOf("GRID", {"14", "5", "1.", "0.", "-2.5", "7"}));
    EXPECT_EQ(written(db.getNodes().at(13)),
              "GRID     13              .5      .5      3.             \n");
    // Fields are eight columns wide, and the first column is left for a sign: -2.5 starts one
    // column before 1. and 0. do, which keeps the digits aligned.
    EXPECT_EQ(written(db.getNodes().at(14)),
              "GRID     14      5       1.      0.     -2.5     7      \n");
    // A default grid point names no system: its -1 are written, not blank.
    const node g;
    EXPECT_EQ(g.getId(), -999);
    EXPECT_EQ(g.getRCid(), -1);
    EXPECT_EQ(g.getACid(), -1);
    EXPECT_EQ(written(g), "GRID    -999    -1       0.      0.      0.     -1      \n");
}

TEST(NastranNode, RealDeckGrids) {
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.bdf");
    dataBase db;
    readDeck(nastranFixture("other/randvar2.bdf"), [](const std::string& n) { return n == "GRID"; },
             [&](const scanBdf::card& c) { node::scanBdfCard(db, c); });
    const node& g = db.getNodes().at(10101);
    EXPECT_EQ(g.getRCid(), 2);
    EXPECT_EQ(g.getACid(), 2);
    EXPECT_EQ(g.getCoords()(1), 2.f);
    // The CP reads as a number even when blank, so this flag is what tells a blank from a written
    // 0.
    EXPECT_TRUE(db.getNodes().at(10201).isCpBlank());
}

// Grid points near the axis of a CORD2C and the pole of a CORD2S, both about
// basic z, asked one id at a time and as a result of positions.
TEST(NastranNode, PositionsNearAnAxisOrAPoleKeepTheirDigits) {
    deckDir dir;
    // Both systems have their origin at the basic origin, their axis along z and their zero angle
    // along x. Point 1 lies sqrt(1.3^2 + 0.7^2) = 1.476 off the axis at z = 2999.3, a polar angle
    // of about 0.00049 rad. Its cosine differs from 1 by only 1.2e-7, about the resolution of a
    // float, so an angle taken from that cosine would lose its digits. Point 3 is as close to the
    // opposite pole.
    const std::string deck = "BEGIN BULK\n"
                             "CORD2C,1,0,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n"
                             "CORD2S,2,0,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n"
                             "GRID,1,,1.3,0.7,2999.3\n"
                             "GRID,2,,0.37,0.11,512.3\n"
                             "GRID,3,,0.001,0.,-22.\n"
                             "ENDDATA\n";
    dataBase db;
    {
        CoutCapture out;
        db.readBdf(dir.write("axis.bdf", deck), {}, "", {}, false, false);
    }
    dravik::group grp;
    for (int id = 1; id <= 3; ++id) grp.addNodeEntity(id);
    dravik::result inCyl, inSph;
    // The number after "Nodes" is the coordinate system: 1 is the cylindrical one, 2 the spherical
    // one.
    db.generateCoordResults(grp, "Nodes", 1, inCyl);
    db.generateCoordResults(grp, "Nodes", 2, inSph);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        // The table is indexed by id - 1, so its rows have to follow the order of the GRID cards
        // in the deck.
        const nearAxisPoint& p = nearAxisPoints()[id - 1];
        dravik::algebra::vector3 v;
        db.getNodeCoords(id, 1, v);
        expectCoords(v, p.cylindrical);
        db.getNodeCoords(id, 2, v);
        expectCoords(v, p.spherical);
        const dravik::result::key k(-999, id, -999, 0);
        // v is overwritten with the values of the result and compared with the same expected
        // point, so the single query and the result over the group must agree.
        v.fillComponents(inCyl.getData().find(k)->second.getConstVals());
        expectCoords(v, p.cylindrical);
        v.fillComponents(inSph.getData().find(k)->second.getConstVals());
        expectCoords(v, p.spherical);
    }
}
