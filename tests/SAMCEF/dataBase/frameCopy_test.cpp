#include <string>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "support/capture.hpp"

using dravik::samcef::coordSys;
using dravik::samcef::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;

// A frame of the deck copied out and stored again under another id is the
// same frame: it resolves and converts coordinates like the original.
TEST(SamcefFrameCopy, DeckFrameStoredAgainUnderAnotherId) {
    dataBase db;
    CoutCapture cap;
    db.readSamcefDat(std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/model.dat", true, false);
    const auto* original = dynamic_cast<const coordSys*>(db.getCoordSys(3));
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(original->isSamcefCoordSys());

    coordSys copy(*original);
    copy.setId(8);
    db.addCoordSys(copy);
    db.makeAllCoordSysWrt0(true);
    EXPECT_EQ(db.getNbrCoordSys(), 2);

    dravik::algebra::vector3 viaOriginal, viaCopy;
    for (int node : {2, 3}) {
        db.getNodeCoords(node, 3, viaOriginal);
        db.getNodeCoords(node, 8, viaCopy);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(viaCopy.getComponents()[k], viaOriginal.getComponents()[k]);
    }

    // The id check still holds for Samcef frames.
    copy.setId(0);
    expectErr([&] { db.addCoordSys(copy); });
    EXPECT_EQ(db.getNbrCoordSys(), 2);
}
