// The tables are filled at the first use of the library; a fill that runs out
// of memory must leave the next use to fill them again.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using key = dravik::result::key;
using testing_support::AllocationFailureScope;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;

namespace {

using lines = std::vector<std::string>;

// The cascade of a fill that failed at its first registration, traced by the
// first-use site named callerText.
lines failedFill(const std::string& callerText) {
    // The inner function catches std::bad_alloc and reports its type. The outer one receives the
    // library's own error, so its block has no type line. Both messages are empty.
    return {"Error caught in :  COMMON/result/key:N",
            "   in function :  result::key::setPredefinedLayers(void)",
            "   with message :  ",
            "   error type :  std::bad_alloc",
            "Error caught in :  COMMON/result/key:N",
            "   in function :  " + callerText,
            "   with message :  "};
}

// Counts both directions of both tables, so a fill that stopped between a name map and its id map
// would be noticed.
void expectFilled() {
    EXPECT_EQ(key::layerNames.size(), 15u);
    EXPECT_EQ(key::layerIds.size(), 15u);
    EXPECT_EQ(key::subLayerNames.size(), 5u);
    EXPECT_EQ(key::subLayerIds.size(), 5u);
}

} // namespace

TEST(FirstUseFill, FailedFillOfDefaultConstructionIsRunAgain) {
    {
        // The inner block ends the capture and the forced failure before the retry, which has to
        // run under normal conditions.
        CoutCapture cap;
        // Created after the capture, so that the allocation that fails isn't one made while
        // setting up the capture.
        const AllocationFailureScope failure(0);
        dravik::err e = expectErr([] { key k; });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), failedFill("result::key::key(void)"));
        EXPECT_EQ(e.getFunctionText(), "result::key::key(void)");
        EXPECT_EQ(e.getMessage(), "");
    }
    // The failure hit the first registration, so nothing was entered and the next construction
    // starts from an empty table.
    EXPECT_TRUE(key::layerNames.empty());
    key k;
    expectFilled();
}

TEST(FirstUseFill, FailedFillOfConstructionFromIdsIsRunAgainByAnotherSite) {
    {
        CoutCapture cap;
        const AllocationFailureScope failure(0);
        dravik::err e = expectErr([] { key k(1, 2, 3, 0); });
        const char* text = "result::key::key(int ElemId,int NodeId,int LayerId,int SubLayerId)";
        EXPECT_EQ(withoutLineNumbers(cap.lines()), failedFill(text));
        EXPECT_EQ(e.getFunctionText(), text);
    }
    // The constructor failed, but a look-up by name repeats the fill. The record of whether the
    // tables are filled is thus shared by the places that trigger it, and a failure in one must
    // not block another.
    EXPECT_EQ(key::getLayer(std::string("Z2")), -102);
    expectFilled();
}

TEST(FirstUseFill, FailedFillOfLookUpIsRunAgain) {
    {
        CoutCapture cap;
        const AllocationFailureScope failure(0);
        expectErr([] { key::getLayer(-2004); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  failedFill("const string & result::key::getLayer(int nbr)"));
    }
    // The same look-up that failed before now fills the tables and finds its name in the same
    // call.
    EXPECT_EQ(key::getLayer(-2004), "All Layers");
    expectFilled();
}
