// The predefined node names of result keys.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/node/node.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using nodeIds = dravik::common::node::nodeIds;
using Lines = std::vector<std::string>;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;
using testing_support::operator+;

namespace {

// Common start of the location in the expected error lines. The N is what withoutLineNumbers
// leaves where the real output has a line number, so the expectations don't depend on where the
// library raises an error.
const std::string at = "COMMON/node/nodeIds:N";

// The expected vocabulary, written out here independently of the library. Names and ids must each
// be unique, because the tests convert every pair in both directions. The ids come in blocks with
// gaps, such as -109 to -201 and -208 to -211, and the test of refused ids picks its values from
// those gaps.
const std::vector<std::pair<std::string, int>> predefined = {
    {"NONE", -999},     {"CbeamSt1", -101}, {"CbeamSt2", -102}, {"CbeamSt3", -103},
    {"CbeamSt4", -104}, {"CbeamSt5", -105}, {"CbeamSt6", -106}, {"CbeamSt7", -107},
    {"CbeamSt8", -108}, {"CbeamSt9", -109}, {"F4to1", -201},    {"F2to1", -202},
    {"F1to2", -203},    {"F3to2", -204},    {"F2to3", -205},    {"F4to3", -206},
    {"F3to4", -207},    {"F1to4", -208},    {"kickOn1", -211},  {"kickOn2", -212},
    {"kickOn3", -213},  {"kickOn4", -214},  {"shear12", -221},  {"shear23", -222},
    {"shear34", -223},  {"shear41", -224},
};

} // namespace

TEST(NodeIds, EveryPredefinedNodeConvertsBothWays) {
    // First use, without an explicit fill.
    EXPECT_EQ(nodeIds::getNodeName(-999), "NONE");
    EXPECT_EQ(nodeIds::getNodeIntId("NONE"), -999);
    for (const auto& p : predefined) {
        EXPECT_EQ(nodeIds::getNodeIntId(p.first), p.second);
        EXPECT_EQ(nodeIds::getNodeName(p.second), p.first);
    }
    // Filling again changes nothing.
    nodeIds::initPredefinedNodes();
    nodeIds::initPredefinedNodes();
    for (const auto& p : predefined) EXPECT_EQ(nodeIds::getNodeIntId(p.first), p.second);
}

TEST(NodeIds, GridPointsAreNamedByNumber) {
    // Zero already counts as a grid point; only negative ids need an entry in the predefined
    // table.
    EXPECT_EQ(nodeIds::getNodeName(0), "node 0");
    EXPECT_EQ(nodeIds::getNodeName(17), "node 17");
    EXPECT_EQ(nodeIds::getNodeName(2147483647), "node 2147483647");

    // One shared text for grid points; predefined names stay.
    const std::string& five = nodeIds::getNodeName(5);
    // This reference must survive the later calls: "NONE" still reads "NONE" after -101 is looked
    // up, while the text behind five changes from "node 5" to "node 6". A caller that keeps the
    // name of a grid point has to copy it.
    const std::string& none = nodeIds::getNodeName(-999);
    EXPECT_EQ(five, "node 5");
    nodeIds::getNodeName(6);
    nodeIds::getNodeName(-101);
    EXPECT_EQ(five, "node 6");
    EXPECT_EQ(none, "NONE");
}

TEST(NodeIds, TextsThatAreNoPredefinedNameFail) {
    // The match is exact in case and spacing. Also, "node 17" is what getNodeName returns for 17,
    // yet it doesn't convert back: the two functions are inverses for the predefined names only.
    for (const std::string text : {"node 17", "17", "none", "NONE ", "", "cbeamst1"}) {
        CoutCapture out;
        dravik::err e = expectErr([&] { nodeIds::getNodeIntId(text); });
        EXPECT_EQ(e.getFunctionText(), "node::nodeIds::getNodeIntId(const string &name)");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(at, "node::nodeIds::getNodeIntId", "name not found") +
                      tracedLines(at, "node::nodeIds::getNodeIntId(const string &name)"));
    }
}

TEST(NodeIds, NegativeIdsOutsideTheTableFail) {
    // The values lie next to the blocks of the table: -100 and -110 enclose -101 to -109, -209
    // falls between -208 and -211, and -998 and -1000 enclose -999.
    for (int id : {-1, -100, -110, -209, -215, -225, -998, -1000}) {
        CoutCapture out;
        dravik::err e = expectErr([&] { nodeIds::getNodeName(id); });
        EXPECT_EQ(e.getFunctionText(), "node::nodeIds::getNodeName(int id)");
        // The offending id is printed before the error is raised, so it comes first in the output.
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  Lines{"nodeId = " + std::to_string(id)} +
                      raisedLines(at, "node::nodeIds::getNodeName", "id not found") +
                      tracedLines(at, "node::nodeIds::getNodeName(int id)"));
    }
}

// The table must still be unfilled when this test starts, since a filled one would leave no fill
// to interrupt.
TEST(NodeIds, AFailedFillIsDoneAgainByTheNextLookUp) {
    // The three counts move the failure to different points of the fill. Every round expects
    // initPredefinedNodes in its trace, so it also shows that the failed round before it didn't
    // leave the table marked as filled.
    for (long n : {0L, 5L, 30L}) {
        CoutCapture out;
        dravik::err e = expectErr([&] {
            testing_support::AllocationFailureScope fail(n);
            nodeIds::getNodeIntId("shear41");
        });
        EXPECT_EQ(e.getFunctionText(), "node::nodeIds::getNodeIntId(const string &name)");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  tracedLines(at, "node::nodeIds::initPredefinedNodes(void)") +
                      Lines{"   error type :  std::bad_alloc"} +
                      tracedLines(at, "node::nodeIds::getNodeIntId(const string &name)"));
    }
    // After three interrupted fills the table has to be complete in both directions, with no pair
    // lost or mismatched by the entries made before a failure.
    for (const auto& p : predefined) {
        EXPECT_EQ(nodeIds::getNodeIntId(p.first), p.second);
        EXPECT_EQ(nodeIds::getNodeName(p.second), p.first);
    }
}
