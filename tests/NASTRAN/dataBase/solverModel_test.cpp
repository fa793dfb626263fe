// The model as the solver reads the deck: scalar points beside elements of
// their ids, blank property ids of the cards that default them.

#include <cctype>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using dravik::group;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::deckDir;
using testing_support::nastranFixture;

namespace {

void readDeck(dataBase& db, const std::string& bulk) {
    deckDir dir;
    CoutCapture quiet;
    db.readBdf(dir.write("deck.bdf", "BEGIN BULK\n" + bulk + "ENDDATA\n"), {}, "", {}, false,
               false);
}

std::string typeOf(const dataBase& db, int id) { return db.getElementTypeName(id); }

} // namespace

// Scalar points and elements number their ids apart: a scalar point of an
// element's id, before or after it, leaves the element; an element still
// takes the place of a scalar point.
TEST(NastranSolverModel, scalarPointsLeaveTheElementsOfTheirIds) {
    const struct {
        const char* what;
        const char* bulk;
    } cases[] = {
        {"scalar point after", "CELAS1,1101,1101,1101,0,1102\nSPOINT,1101,1102\n"},
        {"scalar point before", "SPOINT,1101,1102\nCELAS1,1101,1101,1101,0,1102\n"},
        {"scalar points of a range", "CELAS1,1101,1101,1101,0,1102\nSPOINT,1100,THRU,1102\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dataBase db;
        readDeck(db, std::string("PELAS,1101,1.\n") + c.bulk);
        EXPECT_EQ(typeOf(db, 1101), "CELAS1");
        EXPECT_EQ(db.getElementPropertyId(1101), 1101);
        EXPECT_EQ(typeOf(db, 1102), "SPOINT");
    }

    // The deck and the OP2 geometry of the same model: the six scalar
    // elements whose first scalar point has their id.
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.op2");
    dataBase deck, op2;
    {
        CoutCapture quiet;
        deck.readBdf(nastranFixture("other/randvar2.bdf"), {}, "", {}, false, false);
        op2.readOp2(nastranFixture("other/randvar2.op2"), "Model", {}, {}, {}, -1);
    }
    const struct {
        int id;
        const char* type;
    } elements[] = {{1101, "CELAS1"}, {1201, "CELAS2"}, {2001, "CDAMP1"},
                    {2101, "CDAMP2"}, {2501, "CMASS1"}, {2601, "CMASS2"}};
    for (const auto& e : elements) {
        EXPECT_EQ(typeOf(deck, e.id), e.type);
        EXPECT_EQ(typeOf(op2, e.id), e.type);
        EXPECT_EQ(typeOf(deck, e.id + 1), "SPOINT");
        EXPECT_EQ(typeOf(op2, e.id + 1), "SPOINT");
    }
}

// A blank PID of a card whose format defaults it to the EID is the EID; a
// card without that default keeps 0.
TEST(NastranSolverModel, blankPropertyIdsOfTheCardsThatDefaultThem) {
    dataBase db;
    readDeck(db,
             "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
             "GRID,5,,0.,0.,1.\n"
             "CBEAM   201             1       2       0.      0.      1.\n"
             "CBAR    202             1       2       0.      0.      1.\n"
             "CBEND   203             1       2       0.      0.      1.      1\n"
             "CROD,204,,1,2\nCTUBE,205,,1,2\nCVISC,206,,1,2\nCBUSH,207,,1,2,,,,0\n"
             "CGAP,208,,1,2,0.,0.,1.\nCSHEAR,209,,1,2,3,4\nCQUAD4,210,,1,2,3,4\n"
             "CTRIA3,211,,1,2,3\nCELAS1,212,,1,1,2,1\nCDAMP1,213,,1,1\nCMASS1,214,,1,1\n"
             "CBUSH1D,215,,1,2\nCBEAM,216,99,1,2,0.,0.,1.\nCTETRA,217,,1,2,3,5\n"
             "PBEAM,201,1,1.,1.,1.,,1.\nMAT1,1,1.+7,,0.3\n");
    for (int id = 201; id <= 215; ++id) EXPECT_EQ(db.getElementPropertyId(id), id) << id;
    EXPECT_EQ(db.getElementPropertyId(216), 99);
    EXPECT_EQ(db.getElementPropertyId(217), 0);
    group beams;
    db.getElementsAssociatedToProperties({201}, beams);
    EXPECT_EQ(beams.getElements(), group::idSet({201}));
}

// A PVISC card gives two properties, as the solver reads it: PVISC 50 and 51
// of the deck hold the words of the OP2 geometry of the same run.
TEST(NastranSolverModel, bothPropertiesOfAPviscCard) {
    PELOMARIX_NEEDS_FIXTURE("elements/static_elements.op2");
    dataBase deck, op2;
    {
        CoutCapture quiet;
        deck.readBdf(nastranFixture("elements/static_elements.bdf"), {}, "", {}, false, false);
        op2.readOp2(nastranFixture("elements/static_elements.op2"), "Model", {}, {}, {}, -1);
    }
    for (int pid : {50, 51}) {
        SCOPED_TRACE(pid);
        const dravik::nastran::elemprop* a = deck.getProperty(pid);
        const dravik::nastran::elemprop* b = op2.getProperty(pid);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->getTypeName(), "PVISC");
        ASSERT_EQ(a->getNbrWords(), b->getNbrWords());
        for (unsigned k = 0; k < a->getNbrWords(); ++k)
            EXPECT_EQ(a->getWords()[k], b->getWords()[k]) << k;
    }
}

// Properties and materials whose cards the writer cannot rebuild are written
// as comment lines: a line opening with a blank would continue the card
// before it, and the written deck would misread that card.
TEST(NastranSolverModel, cardsThatCannotBeRebuiltAreWrittenAsComments) {
    PELOMARIX_NEEDS_FIXTURE("other/cqrcc128a.op2");
    dataBase deck, op2;
    {
        CoutCapture quiet;
        deck.readBdf(nastranFixture("elements/static_elements.bdf"), {}, "", {}, false, false);
        op2.readOp2(nastranFixture("other/cqrcc128a.op2"), "Model", {}, {}, {}, -1);
    }
    const struct {
        const dataBase& db;
        std::vector<std::string> comments;
    } cases[] = {
        {deck,
         {"$ PBEND   70      -- not totally supported elemprop -- ",
          "$ PBUSH1D 71      -- not totally supported elemprop -- "}},
        {op2,
         {"$ MATT4   1       -- not totally supported material -- ",
          "$ MATT4   2       -- not totally supported material -- "}},
    };
    for (const auto& c : cases) {
        std::list<std::string> lines;
        dravik::nastran::opfManip opf;
        c.db.writeBdfLines(opf, "Properties Materials", lines);
        std::vector<std::string> comments;
        for (const std::string& l : lines) {
            if (l.empty()) continue;
            if (l[0] == '$') {
                comments.push_back(l);
                continue;
            }
            // A card name in column 1, or a continuation whose first field
            // is blank.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(l[0])) ||
                        l.compare(0, 8, std::string(8, ' ')) == 0)
                << l;
        }
        EXPECT_EQ(comments, c.comments);
    }
}
