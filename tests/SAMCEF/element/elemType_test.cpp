/*
 * Checks how elements are typed: the two-way lookup between ids and names, the id ranges that
 * separate structural from mecano types, and the choice of a type from a node list. In such a list
 * positive entries are corner nodes, 0 separates groups of them, and negative entries do not count
 * as corners. A list whose counts fit no type must raise an error and print those counts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/element/element.hpp"
#include "support/capture.hpp"

using table = dravik::samcef::element::elemType;
using testing_support::CoutCapture;
using testing_support::expectErr;

TEST(SamcefElemType, NamesAndIds) {
    // Names before any lookup by name.
    struct Named {
        int id;
        const char* name;
    } named[] = {{-1, "NONE"},        {1000, "SAM_GENERIC"}, {1106, "SAM_HEXA"},     {1300, "MCE_ACTU"},
                 {1312, "MCE_CYLINDER"}, {1355, "MCE_SH3D"}, {1369, "MCE_WREN"},     {1401, "MCE_RAY1"},
                 {1407, "MCE_CAPA"}};
    for (const auto& n : named) EXPECT_EQ(table::getNameFromId(n.id), n.name) << n.id;
    // Gaps inside and around the named ids have no name. 10000, the id that a failed lookup by
    // name returns, is UNKNOWN as well.
    for (int id : {0, 999, 1001, 1099, 1107, 1200, 1299, 1370, 1400, 1408, 10000})
        EXPECT_EQ(table::getNameFromId(id), "UNKNOWN") << id;

    EXPECT_EQ(table::getIdFromName("MCE_SH3D"), 1355);
    EXPECT_EQ(table::getIdFromName("NONE"), -1);
    for (const char* name : {"UNKNOWN", "sam_hexa", "SAM_HEXA ", "", "MCE_"})
        EXPECT_EQ(table::getIdFromName(name), 10000) << name;

    // Every id of the table goes both ways; the names are sorted within
    // 1300 to 1369.
    int rows = 0;
    std::string previous;
    for (int id = -1; id <= 1500; ++id) {
        const std::string name = table::getNameFromId(id);
        // -1 is the exception: NONE converts both ways, yet exists() is false for it.
        EXPECT_EQ(table::exists(id), name != "UNKNOWN" && id != -1) << id;
        if (name == "UNKNOWN") continue;
        ++rows;
        EXPECT_EQ(table::getIdFromName(name), id) << name;
        // 1300 starts the sorted run, so its name is stored for the next comparison but not
        // compared itself.
        if (id > 1300 && id <= 1369) {
            EXPECT_LT(previous, name) << id;
        }
        previous = name;
    }
    EXPECT_EQ(rows, 86);
    EXPECT_EQ(table::mapNamesIds.size(), 87u);
}

TEST(SamcefElemType, Families) {
    // The cases sit on both sides of the limits, 1000 to 1199 and 1200 to 1499. Membership goes by
    // range and not by table entry: 1200 has no name but counts as mecano.
    struct Case {
        int id;
        bool structural, mecano;
    } cases[] = {{-1, false, false},  {999, false, false}, {1000, true, false},  {1199, true, false},
                 {1200, false, true}, {1499, false, true}, {1500, false, false}, {10000, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(table::isSamcefStructElement(c.id), c.structural) << c.id;
        EXPECT_EQ(table::isSamcefMecanoElement(c.id), c.mecano) << c.id;
        EXPECT_EQ(table::isSamcefElement(c.id), c.structural || c.mecano) << c.id;
    }
}

TEST(SamcefElemType, TopologyFromConnectivity) {
    // Zeros matter as well as corners: four corners make 1103 without a zero and 1104 with one or
    // two. The trailing -3 leaves the eight-corner list at 1106.
    struct Case {
        std::vector<int> nodes;
        int type;
    } cases[] = {
        {{5}, 1100},
        {{-9, 1, 2}, 1101},
        {{1, 2, 3}, 1102},
        {{1, 2, 3, 4}, 1103},
        {{1, 2, 3, 0, 4}, 1104},
        {{1, 0, 2, 3, 0, 4}, 1104},
        {{1, 2, 3, 0, 4, 5, 6}, 1105},
        {{1, 2, 3, 4, 0, 5, 6, 7, 8}, 1106},
        {{1, 2, 3, 4, 0, 5, 6, 7, 8, -3}, 1106},
    };
    for (const auto& c : cases) EXPECT_EQ(table::getSamcefElemTopo(c.nodes), c.type);

    struct Bad {
        std::vector<int> nodes;
        const char* counts;
    } bad[] = {
        {{}, "nbrGrids = 0\nnbrZeros = 0\nnbrPos = 0\nnbrNeg = 0\n"},
        {{1, 2, 3, 4, 5}, "nbrGrids = 5\nnbrZeros = 0\nnbrPos = 5\nnbrNeg = 0\n"},
        {{1, 2, 3, 0}, "nbrGrids = 4\nnbrZeros = 1\nnbrPos = 3\nnbrNeg = 0\n"},
        {{1, 2, 0, -4}, "nbrGrids = 4\nnbrZeros = 1\nnbrPos = 2\nnbrNeg = 1\n"},
    };
    for (const auto& b : bad) {
        CoutCapture cap;
        auto e = expectErr([&] { table::getSamcefElemTopo(b.nodes); });
        EXPECT_EQ(e.getFunctionText(), "element::elemType::getSamcefElemTopo");
        // A result of 0 from rfind means the output begins with the counts, before the message
        // itself.
        EXPECT_EQ(cap.str().rfind(b.counts, 0), 0u) << cap.str();
        EXPECT_NE(cap.str().find("   unexpected number of corner nodes"), std::string::npos);
    }
}
