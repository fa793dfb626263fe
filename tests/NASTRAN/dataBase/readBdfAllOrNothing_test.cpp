// A deck that fails partway through leaves a database holding a model as it
// was: entities, cross tables and groups.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::deckDir;
using testing_support::expectErr;
using testing_support::nastranFixture;

namespace {

template <class Set>
std::vector<int> ids(const Set& s) {
    return std::vector<int>(s.begin(), s.end());
}

// Everything a reading can change, in a form that compares: the model
// written as cards, the elements the cross tables relate to nodes,
// properties and materials, and the stored group.
struct modelState {
    std::string cards;
    std::vector<int> elementsOfNodes, elementsOfProperties, elementsOfMaterials, rbesOfNodes;
    std::vector<int> groupNodes, groupElements;
    int nbrGroups = 0;

    explicit modelState(const dataBase& db) {
        std::ostringstream os;
        dravik::nastran::opfManip opf(os);
        opf << db;
        cards = os.str();
        group all;
        db.getGroupAllFEM(all);
        group related;
        db.getElementsAssociatedToNodes(all, related);
        elementsOfNodes = ids(related.getElements());
        group byProperty, byMaterial, byRbe;
        db.getElementsAssociatedToProperties({1, 2}, byProperty);
        elementsOfProperties = ids(byProperty.getElements());
        db.getElementsAssociatedToMaterials({1, 2}, byMaterial);
        elementsOfMaterials = ids(byMaterial.getElements());
        db.getRbesAssociatedToNodes(all, byRbe);
        rbesOfNodes = ids(byRbe.getRbes());
        nbrGroups = db.getNbrGroups();
        group stored;
        if (db.getGroupCopy("frame", stored)) {
            groupNodes = ids(stored.getNodes());
            groupElements = ids(stored.getElements());
        }
    }
};

void expectSame(const modelState& a, const modelState& b, const std::string& what) {
    EXPECT_EQ(a.cards, b.cards) << what;
    EXPECT_EQ(a.elementsOfNodes, b.elementsOfNodes) << what;
    EXPECT_EQ(a.elementsOfProperties, b.elementsOfProperties) << what;
    EXPECT_EQ(a.elementsOfMaterials, b.elementsOfMaterials) << what;
    EXPECT_EQ(a.rbesOfNodes, b.rbesOfNodes) << what;
    EXPECT_EQ(a.nbrGroups, b.nbrGroups) << what;
    EXPECT_EQ(a.groupNodes, b.groupNodes) << what;
    EXPECT_EQ(a.groupElements, b.groupElements) << what;
}

// Cards of every kind the reader stores, one replacing a grid point of the
// model already read, then the statement that fails.
const char* const changes =
    "BEGIN BULK\n"
    "GRDSET,,7\n"
    "GRID,4,,1.,2.,3.\n"
    "GRID,10,,0.,0.,0.\n"
    "CORD2R,5,,0.,0.,0.,0.,0.,1.,+\n"
    "+,1.,0.,0.\n"
    "CBAR,4,2,4,10,0.,1.,0.\n"
    "PBAR,2,2,1.\n"
    "MAT1,2,1.e5,,.3\n"
    "RBE2,20,10,123,1\n"
    "CONM2,30,10,,5.\n";

} // namespace

TEST(NastranReadBdfAllOrNothing, FailedDeckLeavesTheModelAsItWas) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.dat");
    struct failure {
        const char* what;
        std::string lastStatement;
    };
    const std::vector<failure> failures = {
        {"bad last card", "GRID,11,,x.y,0.,0.\n"},
        {"include that cannot be opened", "INCLUDE 'missing.bdf'\n"},
        {"deck including itself", "INCLUDE 'deck.bdf'\n"},
        // Cards that store well but make frames that cannot be resolved.
        {"degenerate frame", "CORD2R,6,,0.,0.,0.,0.,0.,0.,+\n+,1.,0.,0.\n"},
        {"frame on a missing frame", "CORD2R,6,99,0.,0.,0.,0.,0.,1.,+\n+,1.,0.,0.\n"},
    };
    for (const failure& f : failures) {
        dataBase db;
        CoutCapture out;
        db.readBdf(nastranFixture("frame_three_bars/bar1.dat"), {}, "", {}, false, false);
        group frame("frame");
        db.getGroupAllFEM(frame);
        db.addGroupCopy(frame, true);
        const modelState before(db);
        ASSERT_EQ(before.groupNodes, (std::vector<int>{1, 2, 3, 4}));

        deckDir dir;
        // The same cards read whole do change the model: the failure alone
        // keeps it as it was.
        dataBase control;
        control.readBdf(nastranFixture("frame_three_bars/bar1.dat"), {}, "", {}, false, false);
        control.addGroupCopy(frame, true);
        control.readBdf(dir.write("good.bdf", std::string(changes) + "ENDDATA\n"), {}, "", {},
                        false, false);
        EXPECT_EQ(control.getNbrNodes(), 5) << f.what;
        EXPECT_EQ(control.getNbrElements(), 5) << f.what;

        const std::string deck = dir.write("deck.bdf", std::string(changes) + f.lastStatement);
        expectErr([&] { db.readBdf(deck, {}, "", {}, false, false); });
        expectSame(before, modelState(db), f.what);

        // The database stays usable: a good deck reads into it afterwards.
        db.readBdf(dir.write("good.bdf", std::string(changes) + "ENDDATA\n"), {}, "", {}, false,
                   false);
        expectSame(modelState(control), modelState(db), f.what);
    }
}

TEST(NastranReadBdfAllOrNothing, UnresolvableFrameLeavesNothingBehind) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.dat");
    // A deck of the card name alone stores a frame of blank fields, which
    // cannot be resolved: the reading is refused whole, and later readings
    // into the same database go on as if it never was.
    deckDir dir;
    const std::string bare = dir.write("bare.bdf", "CORD2R");
    const std::string good = dir.write("good.bdf", std::string(changes) + "ENDDATA\n");
    for (const bool loaded : {false, true}) {
        dataBase db, control;
        CoutCapture out;
        if (loaded) {
            db.readBdf(nastranFixture("frame_three_bars/bar1.dat"), {}, "", {}, false, false);
            control.readBdf(nastranFixture("frame_three_bars/bar1.dat"), {}, "", {}, false, false);
        }
        const modelState before(db);
        expectErr([&] { db.readBdf(bare, {}, "", {}, false, true); });
        expectSame(before, modelState(db), loaded ? "loaded" : "empty");
        EXPECT_EQ(db.getNbrCoordSys(), control.getNbrCoordSys());
        db.readBdf(good, {}, "", {}, false, false);
        control.readBdf(good, {}, "", {}, false, false);
        expectSame(modelState(control), modelState(db), loaded ? "loaded" : "empty");
    }
}

// The tables of the elements are built at their first query: a deck that
// fails before any was asked leaves them to be built from the model as it
// was.
TEST(NastranReadBdfAllOrNothing, FailedDeckBeforeTheTablesWereAsked) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.dat");
    deckDir dir;
    const std::string bad = dir.write("bad.bdf", std::string(changes) + "GRID,11,,x.y,0.,0.\n");
    dataBase db, control;
    CoutCapture out;
    db.readBdf(nastranFixture("frame_three_bars/bar1.dat"), {}, "", {}, false, false);
    control.readBdf(nastranFixture("frame_three_bars/bar1.dat"), {}, "", {}, false, false);
    expectErr([&] { db.readBdf(bad, {}, "", {}, false, false); });
    expectSame(modelState(control), modelState(db), "tables not asked");
}
