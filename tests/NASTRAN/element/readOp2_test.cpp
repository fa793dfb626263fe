// GEOM2 records read in the one entry layout of their kind that they fill:
// the entries of other versions and of other record numbers, and the
// records that fit no layout, skipped whole.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/element/element_support.hpp"

namespace {

const int noThickness = bits(-1.f);

// A higher-order shell entry as the solver writes it: EID, PID, the nodes,
// THETA, ZOFFS and the corner thicknesses (none given) of a CTRIA6, the
// thicknesses, THETA and ZOFFS of a CQUAD8, then TFLAG when the version
// writes it.
std::vector<int> shell(int eid, int nodes, int corners, bool tflag) {
    std::vector<int> e = {eid, 7};
    for (int k = 0; k < nodes; ++k) e.push_back(100 * eid + k + 1);
    const std::vector<int> orientation = {bits(30.f), 0}, thicknesses(corners, noThickness);
    for (const auto* part : nodes == 8 ? std::vector<const std::vector<int>*>{&thicknesses, &orientation}
                                       : std::vector<const std::vector<int>*>{&orientation, &thicknesses})
        e.insert(e.end(), part->begin(), part->end());
    if (tflag) e.push_back(0);
    return e;
}

std::vector<int> record(std::vector<int> header, int entries,
                        const std::function<std::vector<int>(int)>& entry) {
    for (int k = 1; k <= entries; ++k) {
        const std::vector<int> e = entry(k);
        header.insert(header.end(), e.begin(), e.end());
    }
    return header;
}

std::vector<std::string> read(dataBase& db, std::vector<int> rec) {
    CoutCapture out;
    element::scanOp2Record(db, "GEOM2", static_cast<int>(rec.size()), rec, -1);
    return out.lines();
}

} // namespace

TEST(NastranElementOp2, EntryLayoutsOfOtherVersionsAndNumbers) {
    // 28 CTRIA6 of 13 words fill 26 entries of 14 too: the record is read in
    // the one layout whose entries read. Short entries end before TFLAG,
    // which the element holds as 0.
    std::vector<int> hexa(22, 0);
    hexa[1] = 3;
    struct Case {
        const char* what;
        std::vector<int> rec;
        int kind;
        unsigned entries, words;
    };
    const Case cases[] = {
        {"CTRIA6 of 13 words", record({4801, 48, 327}, 28, [](int k) { return shell(k, 6, 3, false); }),
         48, 28, 14},
        {"CTRIA6 of 14 words", record({4801, 48, 327}, 2, [](int k) { return shell(k, 6, 3, true); }),
         48, 2, 14},
        {"CQUAD8 of 16 words", record({4701, 47, 326}, 17, [](int k) { return shell(k, 8, 4, false); }),
         47, 17, 17},
        {"CQUAD8 of 17 words", record({4701, 47, 326}, 16, [](int k) { return shell(k, 8, 4, true); }),
         47, 16, 17},
        {"CTRIA6 of a newer number",
         record({15801, 158, 9955}, 1, [](int k) { return shell(k, 6, 3, true); }), 48, 1, 14},
        {"CQUAD8 of a newer number",
         record({15901, 159, 9956}, 2, [](int k) { return shell(k, 8, 4, true); }), 47, 2, 17},
        {"fluid CHEXA",
         record({7409, 74, 9991}, 3, [&](int k) { hexa[0] = k; return hexa; }), 73, 3, 22},
        {"nonlinear CQUAD4",
         record({15401, 154, 9954}, 2,
                [](int k) { return std::vector<int>{k, 1, 1, 2, 3, 4, 0, 0, 0, 0, noThickness,
                                                    noThickness, noThickness, noThickness}; }),
         51, 2, 14},
    };
    for (const Case& c : cases) {
        dataBase db;
        EXPECT_EQ(read(db, c.rec), std::vector<std::string>{}) << c.what;
        ASSERT_EQ(db.getElements().size(), c.entries) << c.what;
        const element& last = db.getElements().at(static_cast<int>(c.entries));
        EXPECT_EQ(last.getType(), c.kind) << c.what;
        ASSERT_EQ(last.getNbrWords(), c.words) << c.what;
        EXPECT_EQ(last.getWords()[1], c.rec[4]) << c.what;
        if (c.kind == 48 || c.kind == 47) {
            EXPECT_EQ(last.getNode(0), 100 * static_cast<int>(c.entries) + 1) << c.what;
            EXPECT_EQ(last.getWords()[c.words - 1], 0) << c.what;
        }
    }
}

TEST(NastranElementOp2, RecordsThatFitNoLayoutAreSkippedWhole) {
    const auto integers = [](int k) { return std::vector<int>{k, 1, 1, 2, 3, 4, 0, 0, 0, 0, 5, 5, 5, 5}; };
    struct Case {
        std::vector<int> rec;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Integers where the corner thicknesses stand: no CQUAD4 entries.
        {record({2958, 51, 177}, 2, integers),
         {"      Skipping Problematic CQUAD4 IFP record(2958,51,177) of length 31"}},
        // A length that neither CTRIA6 layout divides.
        {record({4801, 48, 327}, 1, [](int k) { return shell(k, 6, 4, true); }),
         {"      Skipping Problematic CTRIA6 IFP record(4801,48,327) of length 18"}},
        // A record of no entry, whatever the layouts of its kind.
        {{4701, 47, 326}, {}},
    };
    for (const Case& c : cases) {
        dataBase db;
        EXPECT_EQ(read(db, c.rec), c.lines);
        EXPECT_TRUE(db.getElements().empty());
    }
}
