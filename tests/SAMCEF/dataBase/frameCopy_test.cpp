#include <string>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"

using dravik::samcef::coordSys;
using dravik::samcef::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;

// A frame of the deck copied out keeps its Samcef kind, whose definition
// names its reference frames in its own words: storing it again is refused
// as a kind that the database does not take, and nothing is stored.
TEST(SamcefFrameCopy, DeckFrameIsNotStoredAgain) {
    dataBase db;
    CoutCapture cap;
    db.readSamcefDat(std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/model.dat", true, false);
    const auto* original = dynamic_cast<const coordSys*>(db.getCoordSys(3));
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(original->isSamcefCoordSys());

    coordSys copy(*original);
    for (int id : {8, 3}) {
        copy.setId(id);
        expectErr([&] { db.addCoordSys(copy); });
    }
    EXPECT_NE(cap.str().find("invalid csType"), std::string::npos);
    EXPECT_EQ(db.getNbrCoordSys(), 1);
    EXPECT_FALSE(db.checkCoordSysExists(8));
    // The stored frame is the deck's own, still resolved.
    dravik::algebra::vector3 v;
    db.getNodeCoords(2, 3, v);
    EXPECT_NEAR(v.getComponents()[1], -1.0f, 1e-6f);

    // The id check still comes first.
    copy.setId(0);
    expectErr([&] { db.addCoordSys(copy); });
    EXPECT_NE(cap.str().find("coordSys ID must be > 0."), std::string::npos);
}
