// GEOM2 records read in the entry layout of their kind that they fill, the
// ids of the entries and then the version the file names choosing where
// several fill them: the entries of other versions and of other record
// numbers, and the records that fit no layout, skipped whole.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/element/element_support.hpp"

using dravik::nastran::op2Entries::fileVersion;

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

std::vector<std::string> read(dataBase& db, std::vector<int> rec,
                              const fileVersion& version = fileVersion()) {
    CoutCapture out;
    element::scanOp2Record(db, "GEOM2", static_cast<int>(rec.size()), rec, -1, version);
    return out.lines();
}

} // namespace

TEST(NastranElementOp2, EntryLayoutsOfOtherVersionsAndNumbers) {
    // 28 CTRIA6 of 13 words fill 26 entries of 14 too, and the reverse: cut
    // in the other size, the entries' ids would be a PID, node ids, reals
    // and TFLAG 0, no ids that ascend, so each record is read in its own
    // layout whatever version the file names. Short entries end before
    // TFLAG, which the element holds as 0.
    std::vector<int> hexa(22, 0), tetra(12, 0), penta(17, 0);
    hexa[1] = tetra[1] = penta[1] = 3;
    const auto solid = [](std::vector<int>& e) {
        return [&e](int k) { e[0] = k; return e; };
    };
    const fileVersion none, nx("NX2019.2"), other("XXXXXXXX");
    struct Case {
        const char* what;
        std::vector<int> rec;
        int kind;
        unsigned entries, words;
        fileVersion version;
    };
    const Case cases[] = {
        {"CTRIA6 of 13 words", record({4801, 48, 327}, 28, [](int k) { return shell(k, 6, 3, false); }),
         48, 28, 14, none},
        {"CTRIA6 of 13 words, other version",
         record({4801, 48, 327}, 28, [](int k) { return shell(k, 6, 3, false); }), 48, 28, 14, other},
        {"CTRIA6 of 14 words", record({4801, 48, 327}, 2, [](int k) { return shell(k, 6, 3, true); }),
         48, 2, 14, none},
        {"CTRIA6 of 14 words, NX",
         record({4801, 48, 327}, 26, [](int k) { return shell(k, 6, 3, true); }), 48, 26, 14, nx},
        {"CQUAD8 of 16 words", record({4701, 47, 326}, 17, [](int k) { return shell(k, 8, 4, false); }),
         47, 17, 17, none},
        {"CQUAD8 of 16 words, other version",
         record({4701, 47, 326}, 17, [](int k) { return shell(k, 8, 4, false); }), 47, 17, 17, other},
        {"CQUAD8 of 17 words", record({4701, 47, 326}, 16, [](int k) { return shell(k, 8, 4, true); }),
         47, 16, 17, none},
        {"CQUAD8 of 17 words, NX",
         record({4701, 47, 326}, 16, [](int k) { return shell(k, 8, 4, true); }), 47, 16, 17, nx},
        // Ids descending: the 16-word cut gives ids -1082130432 and 0 (a
        // corner thickness, TFLAG), out for sure; the order of the ids
        // ranks only the forms whose ids all read.
        {"CQUAD8 of 17 words, descending",
         record({4701, 47, 326}, 16, [](int k) { return shell(17 - k, 8, 4, true); }), 47, 16, 17,
         other},
        {"CQUAD8 of 17 words, descending, NX",
         record({4701, 47, 326}, 16, [](int k) { return shell(17 - k, 8, 4, true); }), 47, 16, 17, nx},
        {"CTRIA6 of a newer number",
         record({15801, 158, 9955}, 1, [](int k) { return shell(k, 6, 3, true); }), 48, 1, 14, none},
        {"CQUAD8 of a newer number",
         record({15901, 159, 9956}, 2, [](int k) { return shell(k, 8, 4, true); }), 47, 2, 17, none},
        {"fluid CHEXA", record({7409, 74, 9991}, 3, solid(hexa)), 73, 3, 22, none},
        {"fluid CPENTA", record({7509, 75, 9992}, 2, solid(penta)), 41, 2, 17, none},
        {"fluid CTETRA", record({7609, 76, 9993}, 4, solid(tetra)), 55, 4, 12, none},
        {"nonlinear CQUAD4",
         record({15401, 154, 9954}, 2,
                [](int k) { return std::vector<int>{k, 1, 1, 2, 3, 4, 0, 0, 0, 0, noThickness,
                                                    noThickness, noThickness, noThickness}; }),
         51, 2, 14, none},
    };
    for (const Case& c : cases) {
        dataBase db;
        EXPECT_EQ(read(db, c.rec, c.version), std::vector<std::string>{}) << c.what;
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

// The layout follows from what the file says, never from what the words
// look like: a real of a tiny magnitude, a denormal, a NaN or -0. is one the
// solver wrote, and a record that one layout fits is read whatever its
// words; integers where reals stand decide nothing.
TEST(NastranElementOp2, EntriesAreReadWhateverTheirWordsHold) {
    const int tiny = 0x0AC00000, denormal = 5, nan = 0x7FC00000, minusZero = bits(-0.f);
    const auto quad = [=](int k) {
        return std::vector<int>{k, 1, 1, 2, 3, 4, tiny, 0, 0, 0, denormal, nan, minusZero, 5};
    };
    dataBase db;
    const std::vector<int> quads = record({2958, 51, 177}, 2, quad);
    EXPECT_EQ(read(db, quads), std::vector<std::string>{});
    ASSERT_EQ(db.getElements().size(), 2u);
    const int* w = db.getElements().at(2).getWords();
    EXPECT_EQ(std::vector<int>(w + 10, w + 14), (std::vector<int>{denormal, nan, minusZero, 5}));
    EXPECT_EQ(w[6], tiny);

    // CTRIA6 records whose corner thicknesses are integers fill entries of
    // 13 and of 14 words: each is read in the layout its ids give, 13 words
    // in a file of another version than NX, 14 in an NX one.
    const auto integerCorners = [](bool tflag) {
        return [tflag](int k) {
            std::vector<int> e = shell(k, 6, 3, tflag);
            e[10] = e[11] = e[12] = 1;
            return e;
        };
    };
    struct Case {
        fileVersion version;
        std::vector<int> rec;
        unsigned entries;
    };
    for (const Case& c : {Case{fileVersion("XXXXXXXX"), record({4801, 48, 327}, 28, integerCorners(false)), 28},
                          Case{fileVersion("NX2019.2"), record({4801, 48, 327}, 26, integerCorners(true)), 26}}) {
        dataBase trias;
        EXPECT_EQ(read(trias, c.rec, c.version), std::vector<std::string>{}) << c.version.text();
        ASSERT_EQ(trias.getElements().size(), c.entries) << c.version.text();
        const element& last = trias.getElements().at(static_cast<int>(c.entries));
        EXPECT_EQ(last.getNode(5), 100 * static_cast<int>(c.entries) + 6) << c.version.text();
        EXPECT_EQ(last.getWords()[12], 1) << c.version.text();
    }
}

TEST(NastranElementOp2, RecordsThatFitNoLayoutAreSkippedWhole) {
    struct Case {
        std::vector<int> rec;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // A length that no CQUAD4 entries fill.
        {record({2958, 51, 177}, 2, [](int k) { return shell(k, 4, 5, false); }),
         {"      Skipping Problematic CQUAD4 IFP record(2958,51,177) of length 29"}},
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
