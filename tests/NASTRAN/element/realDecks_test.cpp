// Elements of real decks read from their bulk data and from the GEOM2 table
// of the OP2 file the solver wrote for them: both give the same words.

#include <cmath>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "NASTRAN/element/element_support.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "NASTRAN/support/op2Records.hpp"

namespace {

using kinds = dravik::nastran::element::elemType;
using dravik::algebra::vector3;

vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

void readBulkElements(dataBase& db, const std::string& deck) {
    testing_support::readDeck(
        testing_support::nastranFixture(deck),
        [](const std::string& name) { return kinds::getIdFromName(name) >= 0 && name != "NONE"; },
        [&](const dravik::nastran::scanBdf::card& c) { element::scanBdfCard(db, c); });
}

void readOp2Elements(dataBase& db, const std::string& op2) {
    for (std::vector<int> r : testing_support::op2TableRecords(testing_support::nastranFixture(op2), "GEOM2"))
        element::scanOp2Record(db, "GEOM2S", static_cast<int>(r.size()), r, -1);
}

// The words of an element, a shell's material angle brought within
// (-360, 360) as the solver stores it.
std::vector<int> solverWords(const element& e) {
    std::vector<int> w = wordsOf(e);
    int k = -1;
    switch (e.getType()) {
    case 47: k = 14; break;
    case 48: k = 8; break;
    case 51: case 80: k = 6; break;
    case 59: case 92: k = 5; break;
    default: break;
    }
    float unused;
    if (k >= 0 && element::get2DMatDirectType(w[k], unused) == 2)
        w[k] = bits(std::fmod(realOf(w[k]), 360.0f));
    return w;
}

// Compares the elements of one id and kind; answers the ids compared.
std::set<int> compare(const dataBase& bulk, const dataBase& op2) {
    std::set<int> compared;
    for (const auto& entry : op2.getElements()) {
        const auto it = bulk.getElements().find(entry.first);
        if (it == bulk.getElements().end() || it->second.getType() != entry.second.getType())
            continue;
        EXPECT_EQ(solverWords(it->second), wordsOf(entry.second))
            << entry.second.getTypeName() << " " << entry.first;
        compared.insert(entry.first);
    }
    return compared;
}

} // namespace

TEST(NastranElementRealDecks, StaticElementsBulkAndOp2GiveTheSameWords) {
    PELOMARIX_NEEDS_FIXTURE("elements/static_elements.op2");
    dataBase bulk, op2;
    readBulkElements(bulk, "elements/static_elements.bdf");
    readOp2Elements(op2, "elements/static_elements.op2");
    ASSERT_GT(op2.getElements().size(), 40u);
    const std::set<int> compared = compare(bulk, op2);
    // Every element is compared. The ids that two kinds share in the deck
    // keep the element in both: 50 and 51, CVISC and CONM2, the damper
    // before the mass; 13, CBAR and PLOTEL, the bar.
    std::set<int> notCompared;
    for (const auto& entry : op2.getElements())
        if (!compared.count(entry.first)) notCompared.insert(entry.first);
    EXPECT_EQ(notCompared, std::set<int>{});
    EXPECT_EQ(bulk.getElements().at(13).getTypeName(), "CBAR");
    EXPECT_EQ(bulk.getElements().at(50).getTypeName(), "CVISC");

    // The written cards read back to the same words.
    for (const auto& entry : op2.getElements()) {
        const element& e = entry.second;
        if (e.getType() == 49) continue;  // one SPOINT card per point
        const std::string text = cardText(e);
        EXPECT_EQ(wordsOf(readBack(text)), wordsOf(e)) << text;
    }
}

TEST(NastranElementRealDecks, CquadrThicknessesAndHigherOrderShells) {
    PELOMARIX_NEEDS_FIXTURE("other/cqrcc128a.op2");
    // CQUADR with THETA 382.5 and partial corner thicknesses, CQUAD8,
    // CTRIA6 and CTRIAR.
    dataBase bulk, op2;
    const testing_support::deckWithoutReplications deck(testing_support::nastranFixture("other/cqrcc128a.bdf"));
    testing_support::readDeck(
        deck.path(), [](const std::string& name) { return kinds::getIdFromName(name) >= 0 && name != "NONE"; },
        [&](const dravik::nastran::scanBdf::card& c) { element::scanBdfCard(bulk, c); });
    readOp2Elements(op2, "other/cqrcc128a.op2");
    ASSERT_FALSE(op2.getElements().empty());
    const std::set<int> compared = compare(bulk, op2);
    EXPECT_EQ(compared.size(), op2.getElements().size());
    // The CQUAD8 and CTRIA6 come in records of numbers of their own, of
    // their cards' layouts; the solids in records of other forms, skipped.
    EXPECT_EQ(op2.getElements().size(), 10u);
    // The angle as written on the card is kept.
    EXPECT_EQ(realOf(bulk.getElements().at(3313).getWords()[6]), 382.5f);
}

TEST(NastranElementRealDecks, BarsWithOrientationFlagsOfTheOlderForm) {
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.op2");
    // randvar2 gives CBAR 3403 a G0 with the flag 2 and CBAR 3410 a vector
    // with the flag 1 in the OFFT field: the words the solver stored.
    dataBase bulk, op2;
    readBulkElements(bulk, "other/randvar2.bdf");
    readOp2Elements(op2, "other/randvar2.op2");
    // And the CONM1 2901 and 2904, their mass matrices row by row.
    for (int id : {3401, 3403, 3410, 2901, 2904}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(op2.getElements().count(id), 1u);
        ASSERT_EQ(bulk.getElements().count(id), 1u);
        EXPECT_EQ(wordsOf(bulk.getElements().at(id)), wordsOf(op2.getElements().at(id)));
    }
    EXPECT_EQ(bulk.getElements().at(3410).getWords()[7], 1);
    EXPECT_EQ(bulk.getElements().at(3403).getWords()[7], 2);
}

TEST(NastranElementRealDecks, LineElementsScalarPointsAndBushes) {
    PELOMARIX_NEEDS_FIXTURE("");
    // tst1d3: CBAR and CBEAM with X3 only, CBEND, CTUBE, CELAS3 on scalar
    // points, CONM2 with inertia, negative CMASS2; cbus129: CBUSH with a
    // CID and lower-case free-field CMASS2.
    for (const std::string deck : {"other/tst1d3", "other/cbus129"}) {
        SCOPED_TRACE(deck);
        dataBase bulk, op2;
        readBulkElements(bulk, deck + ".bdf");
        readOp2Elements(op2, deck + ".op2");
        ASSERT_FALSE(op2.getElements().empty());
        const std::set<int> compared = compare(bulk, op2);
        EXPECT_EQ(compared.size(), op2.getElements().size());
        for (const auto& entry : op2.getElements()) {
            const element& e = entry.second;
            if (e.getType() == 49) continue;
            const std::string text = cardText(e);
            EXPECT_EQ(wordsOf(readBack(text)), wordsOf(e)) << text;
        }
    }
}

TEST(NastranElementRealDecks, BushesOfEveryOrientationFormGiveTheSameWords) {
    PELOMARIX_NEEDS_FIXTURE("");
    PELOMARIX_NEEDS_FIXTURE("../../corpus/nastran/models/other/ofprand1.op2");
    // ofprand1: CBUSH 10210 and 10212 oriented by a node, 10211 by nothing
    // (no vector, no node, no CID: the solver's record holds the flag -1
    // and the CID -1); cbush: a CID of 0; pn_mwe_s-sol_111: a CID of 1;
    // sdbush10: a node and a continuation.
    const struct {
        std::string deck, op2;
    } files[] = {{"../../corpus/nastran/models/other/ofprand1.bdf", "../../corpus/nastran/models/other/ofprand1.op2"},
                 {"unit/cbush/cbush.dat", "unit/cbush/cbush.op2"},
                 {"wild/pn_mwe_s-sol_111.dat", "wild/pn_mwe_s-sol_111.op2"},
                 {"wild/sdbush10.bdf", "wild/sdbush10.op2"}};
    std::size_t bushes = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.deck);
        dataBase bulk, op2;
        readBulkElements(bulk, f.deck);
        readOp2Elements(op2, f.op2);
        for (const auto& entry : op2.getElements()) {
            const element& e = entry.second;
            if (e.getType() != kinds::CBUSH) continue;
            ++bushes;
            const auto it = bulk.getElements().find(entry.first);
            ASSERT_NE(it, bulk.getElements().end()) << entry.first;
            EXPECT_EQ(wordsOf(it->second), wordsOf(e)) << entry.first;
            const std::string text = cardText(e);
            EXPECT_EQ(wordsOf(readBack(text)), wordsOf(e)) << text;
        }
    }
    EXPECT_EQ(bushes, 6u);
    dataBase bulk;
    readBulkElements(bulk, files[0].deck);
    const int* w = bulk.getElements().at(10211).getWords();
    EXPECT_EQ(std::vector<int>(w + 4, w + 9), (std::vector<int>{0, 0, 0, -1, -1}));
}

TEST(NastranElementRealDecks, BarsWithOffsetsRunBetweenTheirOffsetEnds) {
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.op2");
    PELOMARIX_NEEDS_FIXTURE("../../corpus/nastran/models/other/dbxdra2.op2");
    // The bars of element 34 of both decks: CBAR 3401 with equal offsets at
    // its ends (1, 1, 1), along GA-GB (1, 0, 0); CBAR 3403 from GA (0, 0, 0)
    // + WA (1, 1, 1) to GB (0, 1, 0) + WB (-1, -1, -1); CBAR 3410 between
    // grid points of the spherical system 3 (itself in the cylindrical
    // system 1), its offsets in their displacement system 3: GA (3, -3, 0)
    // + WA to (1.5858, -2, -1), GB (4, -3, 0) + WB to (3.2929, -2.2929, 0)
    // (worked out apart in double precision from the systems' points).
    const struct {
        int id;
        vector3 x;
    } bars[] = {
        {3401, vec(1, 0, 0)},
        {3403, vec(-2.0f / 3, -1.0f / 3, -2.0f / 3)},
        {3410, vec(0.853554f, -0.146446f, 0.5f)},
    };
    for (const std::string file : {"other/randvar2.bdf", "other/randvar2.op2",
                                   "../../corpus/nastran/models/other/dbxdra2.bdf",
                                   "../../corpus/nastran/models/other/dbxdra2.op2"}) {
        SCOPED_TRACE(file);
        dataBase db;
        {
            testing_support::CoutCapture quiet;
            if (file.substr(file.size() - 3) == "op2")
                db.readOp2(testing_support::nastranFixture(file), "Model", {}, {}, {}, -1);
            else
                db.readBdf(testing_support::nastranFixture(file), {}, "", {}, false, false);
        }
        for (const auto& b : bars) {
            SCOPED_TRACE(b.id);
            std::unique_ptr<dravik::common::coordSys> held;
            ASSERT_TRUE(db.getElements().at(b.id).fillLocalCoordSys(db, held, -999));
            vector3 O, x, y, z;
            held->getDefinitionWrt0(O, x, y, z);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(x(i), b.x(i), 2e-5f) << i;
        }
    }
}
