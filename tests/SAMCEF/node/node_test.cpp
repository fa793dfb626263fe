/*
 * Checks how token lists keyed by node id become stored nodes, and what a faulty list leaves
 * behind. Each case builds tokens from a deck line, passes them to samNode::scanSamcef with a
 * second map of axis instructions, and inspects the dataBase afterwards. The error cases expect
 * both a throw and a printed message, so the CoutCapture has to be alive before expectErr runs the
 * call.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/node/node.hpp"
#include "SAMCEF/scanDat/entityStore.hpp"
#include "SAMCEF/scanDat/tokens.hpp"
#include "support/capture.hpp"

using dravik::samcef::dataBase;
using samNode = dravik::samcef::node;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
} // namespace

TEST(SamcefNode, CoordinatesOfEveryForm) {
    struct row {
        const char* line;
        float x, y, z;
    };
    // Values without a letter after X go on to the next axis, and a later value replaces an
    // earlier one: in "Y 2.0 X 1.0 5.0" y is first 2, then the 5 behind X's 1 overwrites it,
    // giving (1, 5, 0). An unknown word without a value, such as W, is passed over.
    const std::vector<row> rows = {
        {"I 7 X 1.5 Y 2.5 Z 3.5", 1.5f, 2.5f, 3.5f}, {"I 7 X 1.5 2.5 3.5", 1.5f, 2.5f, 3.5f},
        {"I 7 X 1.5 2.5", 1.5f, 2.5f, 0.0f},         {"I 7 X 1 2 3", 1.0f, 2.0f, 3.0f},
        {"I 7", 0.0f, 0.0f, 0.0f},
        {"I 7 Y 2.0 X 1.0 5.0", 1.0f, 5.0f, 0.0f},   {"I 7 W X 1.0", 1.0f, 0.0f, 0.0f},
        {"I 7 X 1.0 Y 1.0 Z 1.0 Z 9.0", 1.0f, 1.0f, 9.0f},
    };
    for (const row& r : rows) {
        dataBase db;
        samNode::scanSamcef(db, {{7, tokens(r.line)}}, {});
        const auto& n = db.getNodes().at(7);
        const float* c = n.getCoords().getComponents();
        EXPECT_EQ(c[0], r.x) << r.line;
        EXPECT_EQ(c[1], r.y) << r.line;
        EXPECT_EQ(c[2], r.z) << r.line;
        EXPECT_EQ(n.getId(), 7);
        EXPECT_EQ(n.getRCid(), 0);
        EXPECT_EQ(n.getACid(), 0);
    }
}

TEST(SamcefNode, FaultyDefinitionsStopTheReading) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"I 7 X 1.0 2.0 3.0 4.0", "too many coordinates"},
        {"I 7 Y 1.0 2.0", "only one coordinate after Y parameter"},
        {"I 7 Z 1.0 2.0", "only one coordinate after Z parameter"},
        {"I 7 X 'a'", "expected real or integer value"},
        {"I 7 X 1.0 W 3.0", "unexpected parameter"},
        {"I 7 x 1.0", "unexpected parameter"},
        // Coordinates without X would be the origin.
        {"I 7 1.0 2.0 3.0", "coordinates must follow the X, Y or Z parameter"},
    };
    for (const auto& r : rows) {
        dataBase db;
        CoutCapture cap;
        expectErr([&] {
            // Node 7 fails between two good nodes: 3 stays stored, since nothing is rolled back,
            // and 9 is not reached.
            samNode::scanSamcef(db, {{3, tokens("I 3 X 1")}, {7, tokens(r.first)}, {9, tokens("I 9")}}, {});
        });
        EXPECT_TRUE(contains(cap.str(), r.second)) << r.first;
        EXPECT_EQ(db.getNbrNodes(), 1);
        EXPECT_TRUE(db.checkNodeExists(3));
    }
    dataBase db;
    CoutCapture cap;
    expectErr([&] { samNode::scanSamcef(db, {{7, tokens("I 7 X 1.0 W 3.0")}}, {}); });
    EXPECT_TRUE(contains(cap.str(), "The card is :\n    I 7 X 1.00000 W 3.00000\n"));
}

TEST(SamcefNode, AxlInstructionsAndFrames) {
    dataBase db;
    // The second map has an entry for id 5, which the first map lacks; it must not create a node,
    // so the count stays at 2.
    samNode::scanSamcef(db, {{1, tokens("I 1 X 1. 2. 3.")}, {2, tokens("I 2")}},
                        {{1, tokens("I 1 TYPE 2")}, {5, tokens("I 5")}});
    const auto& n1 = db.getNodes().at(1);
    EXPECT_EQ(n1.getACid(), -1000);
    EXPECT_EQ(n1.getAxlTokens().size(), 4u);
    EXPECT_EQ(db.getNodes().at(2).getACid(), 0);
    EXPECT_EQ(db.getNbrNodes(), 2);

    dravik::algebra::vector3 v;
    n1.fillCoords(db, -100, v);
    EXPECT_EQ(v.getComponents()[1], 2.0f);
    // The basic frame needs no stored frame 0.
    n1.fillCoords(db, 0, v);
    EXPECT_EQ(v.getComponents()[2], 3.0f);
    CoutCapture cap;
    // Negative ids are not all alike: -100 was accepted above, while -1 is refused. 7 fails
    // because no such frame is stored.
    expectErr([&] { n1.fillCoords(db, -1, v); });
    EXPECT_TRUE(contains(cap.str(), "newCsId must be >= 0"));
    expectErr([&] { n1.fillCoords(db, 7, v); });
    EXPECT_TRUE(contains(cap.str(), "id of the searched coordinate system is 7.\n"));

    int id = 0;
    db.getNodeAcId(1, id);
    EXPECT_EQ(id, -1000);
    // For the unknown node 42 these getters do not throw but write marker values, -9999 and
    // -1.0e20, over what the caller passed in.
    db.getNodeRcId(42, id);
    EXPECT_EQ(id, -9999);
    db.getNodeCoords(42, -5, v);
    EXPECT_EQ(v.getComponents()[0], -1.0e20f);

    samNode copy(n1);
    EXPECT_EQ(copy.getId(), 1);
    EXPECT_EQ(testing_support::written(copy), "Samcef type of node with ID = 1\n");
}
