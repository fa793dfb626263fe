/*
 * Checks that an rbe instruction is stored as words holding the id, a count and the nodes in deck
 * order, and that fillNodes() returns these nodes sorted and without repeats.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/mpc/mpc.hpp"
#include "SAMCEF/scanDat/tokens.hpp"
#include "support/capture.hpp"

using dravik::samcef::dataBase;
using samMpc = dravik::samcef::mpc;
using testing_support::CoutCapture;
using testing_support::expectErr;

TEST(SamcefRbe, WordsAndNodes) {
    struct row {
        const char* line;
        std::vector<int> words;
        std::vector<int> nodes;
    };
    // A later N replaces the earlier list, an unknown word ends it, and lower-case n is no
    // keyword. Without nodes, the id and a count of 0 remain.
    const std::vector<row> rows = {
        {"I 7 N 3 1 3 2", {7, 4, 3, 1, 3, 2}, {1, 2, 3}},
        {"I 7 N", {7, 0}, {}},
        {"I 7", {7, 0}, {}},
        {"I 7 N 1 2 N 9", {7, 1, 9}, {9}},
        {"I 7 N 1 2 XYZ 3", {7, 2, 1, 2}, {1, 2}},
        {"I 7 n 1 2", {7, 0}, {}},
    };
    for (const row& r : rows) {
        dataBase db;
        samMpc::scanSamcef(db, {{7, tokens(r.line)}});
        const samMpc& m = db.getRbes().at(7);
        EXPECT_EQ(std::vector<int>(m.getWords(), m.getWords() + m.getNbrWords()), r.words) << r.line;
        // The 42 is there to prove that old content is cleared, even when the rbe has no nodes.
        std::vector<int> nodes = {42};
        EXPECT_EQ(m.fillNodes(nodes, db.getMpcs()), static_cast<int>(r.nodes.size()));
        EXPECT_EQ(nodes, r.nodes);
        // Through the common interface an rbe lists no node.
        const dravik::common::mpc& base = m;
        EXPECT_EQ(base.fillNodes(nodes, std::multimap<int, dravik::common::mpc>()), 0);
    }
    dataBase db;
    CoutCapture cap;
    expectErr([&] { samMpc::scanSamcef(db, {{3, tokens("I 3 N 1")}, {8, tokens("I 8 N 1 2.5")}}); });
    EXPECT_NE(cap.str().find("expected integers after N parameter"), std::string::npos);
    // Entity 3 was stored before the real 2.5 in entity 8 threw, so one rbe remains.
    EXPECT_EQ(db.getNbrRbes(), 1);

    samMpc m;
    m.setNbrWords(3);
    EXPECT_EQ(m.getWords()[2], 0);
    std::vector<int> nodes = {1};
    EXPECT_EQ(samMpc().fillNodes(nodes, db.getMpcs()), 0);
    EXPECT_TRUE(nodes.empty());
}
