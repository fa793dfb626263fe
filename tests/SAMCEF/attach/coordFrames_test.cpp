// Positions of a Samcef model expressed in its cylindrical and spherical
// frames: an element centre is the point at the mean of its corners, whose
// coordinates in the frame are those of that point.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/values.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"

using dravik::result;
using testing_support::CoutCapture;
using testing_support::expectErr;

TEST(samcefFramePositions, centresAcrossTheSeamOfACylindricalFrame) {
    dravik::samcef::dataBase db;
    CoutCapture out;
    db.readSamcefDat(std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/seam.dat", true, false);
    dravik::group grp;
    grp.addElementEntity(10);
    // The centre (-1.5, 0, 0): r 1.5 and theta 180 in frame 4; 1.5 from the
    // origin of frame 5, whose third axis it sees at 90 + 33.69 degrees.
    const struct {
        int frame;
        float want[3];
    } cases[] = {{0, {-1.5f, 0.0f, 0.0f}},
                 {4, {1.5f, 180.0f, 0.0f}},
                 {5, {std::sqrt(3.25f), 90.0f + 33.690067f, 180.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        result centres;
        db.generateCoordResults(grp, "ElemCenters", c.frame, centres);
        const auto it = centres.getData().find(result::key(10, -999, -999, 0));
        ASSERT_NE(it, centres.getData().end());
        EXPECT_EQ(it->second.getCid(), c.frame);
        for (int k = 0; k < 3; ++k) {
            // An angle of 180 degrees may come as -180.
            float got = it->second.getConstVals()[k];
            if (c.frame != 0 && k > 0 && std::fabs(got + 180.0f) < 1e-3f) got = 180.0f;
            EXPECT_NEAR(got, c.want[k], 1e-4f) << k;
        }
    }
    // A refused call leaves the caller's result as it was.
    result kept;
    db.generateCoordResults(grp, "ElemCenters", 4, kept);
    const std::vector<float> before(kept.getData().begin()->second.getConstVals(),
                                    kept.getData().begin()->second.getConstVals() + 3);
    for (int refCsId : {-9999, 77}) {
        expectErr([&] { db.generateCoordResults(grp, "ElemCenters", refCsId, kept); });
        ASSERT_EQ(kept.getSize(), 1);
        EXPECT_EQ(kept.getData().begin()->second.getCid(), 4);
        EXPECT_EQ(std::vector<float>(kept.getData().begin()->second.getConstVals(),
                                     kept.getData().begin()->second.getConstVals() + 3),
                  before);
    }
    expectErr([&] { db.generateCoordResults(grp, "centres", 0, kept); });
    EXPECT_EQ(kept.getName(), "coords");
    EXPECT_EQ(kept.getSize(), 1);
}
