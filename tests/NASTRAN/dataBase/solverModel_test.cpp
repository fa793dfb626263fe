// The model as the solver reads the deck: scalar points beside elements of
// their ids, blank property ids of the cards that default them.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/scanBdf/input.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/alloc_failure.hpp"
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

// A fixture deck and the model of a fixture OP2 file, read quietly.
void readBoth(dataBase& deck, const std::string& bdf, dataBase& op2, const std::string& file) {
    CoutCapture quiet;
    deck.readBdf(nastranFixture(bdf), {}, "", {}, false, false);
    op2.readOp2(nastranFixture(file), "Model", {}, {}, {}, -1);
}

} // namespace

// Scalar points and plot elements are numbered apart from the elements: a
// scalar point or a plot element of an element's id, before or after it,
// leaves the element; an element still takes the place of a scalar point.
TEST(NastranSolverModel, scalarPointsAndPlotElementsLeaveTheElementsOfTheirIds) {
    const struct {
        const char* what;
        const char* bulk;
        const char* type;
    } cases[] = {
        {"scalar point after", "CELAS1,1101,1101,1101,0,1102\nSPOINT,1101,1102\n", "CELAS1"},
        {"scalar point before", "SPOINT,1101,1102\nCELAS1,1101,1101,1101,0,1102\n", "CELAS1"},
        {"scalar points of a range", "CELAS1,1101,1101,1101,0,1102\nSPOINT,1100,THRU,1102\n",
         "CELAS1"},
        {"plot element after", "CBAR,1101,1101,1,2,0.,0.,1.\nPLOTEL,1101,1,2\nSPOINT,1102\n",
         "CBAR"},
        {"plot element before", "PLOTEL,1101,1,2\nCBAR,1101,1101,1,2,0.,0.,1.\nSPOINT,1102\n",
         "CBAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dataBase db;
        readDeck(db, std::string("GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nPELAS,1101,1.\n") + c.bulk);
        EXPECT_EQ(typeOf(db, 1101), c.type);
        EXPECT_EQ(db.getElementPropertyId(1101), 1101);
        EXPECT_EQ(typeOf(db, 1102), "SPOINT");
    }

    // The deck and the OP2 geometry of the same model: the six scalar
    // elements whose first scalar point has their id.
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.op2");
    dataBase deck, op2;
    readBoth(deck, "other/randvar2.bdf", op2, "other/randvar2.op2");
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

// Elements, masses, plot elements and scalar points are numbered apart by
// the solver: of two of one id, in either order, the model keeps the
// element the results refer to, and a line names the card that could not
// be kept; within one kind of id the later card replaces the earlier one,
// silently.
TEST(NastranSolverModel, entitiesOfTwoIdSpacesKeepTheElementAndSayWhichIsSkipped) {
    const std::string grids = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n";
    const struct {
        const char* bulk;
        const char* kept;
        std::vector<std::string> lines;
    } cases[] = {
        {"CELAS2,7,1000.,1,1,2,1\nCONM2,7,1,,2.\n", "CELAS2",
         {"      Skipping CONM2 with ID = 7 (the CELAS2 of that ID is kept)"}},
        {"CONM2,7,1,,2.\nCVISC,7,7,1,2\n", "CVISC",
         {"      Skipping CONM2 with ID = 7 (the CVISC of that ID is kept)"}},
        {"CMASS2,7,1.,1,1\nPLOTEL,7,1,2\n", "CMASS2",
         {"      Skipping PLOTEL with ID = 7 (the CMASS2 of that ID is kept)"}},
        {"SPOINT,7\nCROD,7,7,1,2\n", "CROD",
         {"      Skipping SPOINT with ID = 7 (the CROD of that ID is kept)"}},
        {"CROD,7,7,1,2\nCBAR,7,7,1,2,0.,0.,1.\n", "CBAR", {}},
        {"CONM2,7,1,,2.\nCMASS2,7,1.,1,1\n", "CMASS2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bulk);
        dataBase db;
        deckDir dir;
        CoutCapture out;
        db.readBdf(dir.write("deck.bdf", "BEGIN BULK\n" + grids + c.bulk + "ENDDATA\n"), {}, "",
                   {}, false, false);
        EXPECT_EQ(typeOf(db, 7), c.kept);
        std::vector<std::string> skipping;
        for (const std::string& l : out.lines())
            if (l.find("Skipping") != std::string::npos) skipping.push_back(l);
        EXPECT_EQ(skipping, c.lines);
    }
    // A scalar point left out for an element of its id, which names no
    // scalar point, is still a scalar point of the model.
    dataBase left;
    readDeck(left, grids + "SPOINT,7,9\nCROD,7,7,1,2\nCROD,8,7,1,2\n");
    EXPECT_TRUE(left.isScalarPoint(7));
    EXPECT_TRUE(left.isScalarPoint(9));
    EXPECT_FALSE(left.isScalarPoint(8));
    EXPECT_FALSE(left.isScalarPoint(1));
    // The runs of the fixtures, from their decks and from their OP2
    // geometry alike: CELAS2 1 and CONM2 1, CVISC 50 and 51 and CONM2 50 and
    // 51, CBAR and PLOTEL 13; the structural MAT1 1 and the thermal MAT4 1.
    PELOMARIX_NEEDS_FIXTURE("wild/htrussx.op2");
    const struct {
        const char* file;
        std::map<int, std::string> kept;
        std::vector<std::string> lines;
    } files[] = {
        {"wild/celas1.solver.bdf", {{1, "CELAS2"}},
         {"      Skipping CONM2 with ID = 1 (the CELAS2 of that ID is kept)"}},
        {"elements/static_elements.bdf", {{13, "CBAR"}, {50, "CVISC"}, {51, "CVISC"}},
         {"      Skipping PLOTEL with ID = 13 (the CBAR of that ID is kept)",
          "      Skipping CONM2 with ID = 50 (the CVISC of that ID is kept)",
          "      Skipping CONM2 with ID = 51 (the CVISC of that ID is kept)"}},
        {"elements/static_elements.op2", {{50, "CVISC"}, {51, "CVISC"}},
         {"      Skipping CONM2 with ID = 50 (the CVISC of that ID is kept)",
          "      Skipping CONM2 with ID = 51 (the CVISC of that ID is kept)"}},
        {"wild/htrussx.op2", {}, {"      Skipping MAT4 with ID = 1 (the MAT1 of that ID is kept)"}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        dataBase db;
        CoutCapture out;
        const std::string file = f.file;
        if (file.substr(file.size() - 4) == ".op2")
            db.readOp2(nastranFixture(file), "Model", {}, {}, {}, -1);
        else
            db.readBdf(nastranFixture(file), {}, "", {}, false, false);
        for (const auto& k : f.kept) EXPECT_EQ(typeOf(db, k.first), k.second) << k.first;
        std::vector<std::string> skipping;
        for (const std::string& l : out.lines())
            if (l.find(" with ID = ") != std::string::npos) skipping.push_back(l);
        EXPECT_EQ(skipping, f.lines);
    }
    dataBase thermal;
    {
        CoutCapture quiet;
        thermal.readOp2(nastranFixture("wild/htrussx.op2"), "Model", {}, {}, {}, -1);
    }
    EXPECT_EQ(thermal.getMaterials().at(1).getTypeName(), "MAT1");
}

// A scalar point left out for an element of its id, under a failed
// allocation: the reading either keeps it a scalar point or fails, the model
// left empty.
TEST(NastranSolverModel, aScalarPointLeftOutIsKeptOrTheReadingFails) {
    const std::string grids = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n";
    deckDir dir;
    const std::string deck = dir.write(
        "left.bdf", "BEGIN BULK\n" + grids + "SPOINT,7\nCROD,7,7,1,2\nPROD,7,1,1.\n"
                    "MAT1,1,1.+7,,0.3\nENDDATA\n");
    long total = 0;
    {
        dataBase db;
        CoutCapture quiet;
        const long before = testing_support::allocationCount();
        db.readBdf(deck, {}, "", {}, false, false);
        total = testing_support::allocationCount() - before;
    }
    for (long n = 0; n < total; ++n) {
        SCOPED_TRACE(n);
        dataBase db;
        CoutCapture quiet;
        bool read = false;
        try {
            testing_support::AllocationFailureScope failing(n);
            db.readBdf(deck, {}, "", {}, false, false);
            read = true;
        } catch (...) {
        }
        if (read) {
            EXPECT_EQ(typeOf(db, 7), "CROD");
            EXPECT_TRUE(db.isScalarPoint(7));
        } else {
            EXPECT_EQ(db.getNbrElements(), 0);
        }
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
    readBoth(deck, "elements/static_elements.bdf", op2, "elements/static_elements.op2");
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
    PELOMARIX_NEEDS_FIXTURE("elements/static_elements.bdf");
    dataBase deck, tables;
    {
        CoutCapture quiet;
        deck.readBdf(nastranFixture("elements/static_elements.bdf"), {}, "", {}, false, false);
    }
    readDeck(tables, "MATT4,1,3\nMAT10,2,1.\n");
    const struct {
        const dataBase& db;
        std::vector<std::string> comments;
    } cases[] = {
        {deck,
         {"$ PBEND   70      -- not totally supported elemprop -- ",
          "$ PBUSH1D 71      -- not totally supported elemprop -- "}},
        {tables,
         {"$ MATT4   1       -- not totally supported material -- ",
          "$ MAT10   2       -- not totally supported material -- "}},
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

namespace {

// The decks whose run wrote the OP2 file of the same name beside them.
const char* const decksWithTheirOp2[] = {
    "elements/static_elements", "other/hd15306", "other/randvar2", "other/tst1d3",
    "other/v10112", "plate/plate", "sol_101_elements/mode_solid_shell_bar",
    "sol_101_elements/static_solid_shell_bar", "sol_101_elements/static_solid_shell_bar_radial"};

// The words of two entities agree: integers exactly, reals to the last bits
// that a default computed from other fields may round differently.
template <class Entity>
void expectSameWords(const Entity& deck, const Entity& op2, const std::string& what) {
    ASSERT_EQ(deck.getNbrWords(), op2.getNbrWords()) << what;
    for (unsigned k = 0; k < deck.getNbrWords(); ++k) {
        const int a = deck.getWords()[k], b = op2.getWords()[k];
        if (a == b) continue;
        float fa, fb;
        std::memcpy(&fa, &a, 4);
        std::memcpy(&fb, &b, 4);
        EXPECT_NEAR(fa, fb, 2e-7 * std::fabs(fb)) << what << " word " << k;
    }
}

// A PBEAM: PID, MID, the number of stations, end A, its stations (the
// record repeats end B in the last slot) and the end words.
void expectSameBeam(const dravik::nastran::elemprop& deck, const dravik::nastran::elemprop& op2,
                    const std::string& what) {
    ASSERT_EQ(deck.getNbrWords(), 197u);
    ASSERT_EQ(op2.getNbrWords(), 197u);
    const int* a = deck.getWords();
    const int* b = op2.getWords();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << what << " word " << k;
    const int stations = a[2];
    std::vector<int> wordsA(a + 5, a + 21 + 16 * stations), wordsB(b + 5, b + 21 + 16 * stations);
    wordsA.insert(wordsA.end(), a + 181, a + 197);
    wordsB.insert(wordsB.end(), b + 181, b + 197);
    EXPECT_EQ(wordsA, wordsB) << what;
}

} // namespace

// What a deck leaves blank, the solver takes a value for: the properties and
// materials read from a deck hold the words that its run wrote in the OP2
// geometry (PTUBE T and OD2, MAT4 density and heat generation, PCOMPG ply
// ids, PSHELL fibres...), and the OP2 geometry holds them all (its PTUBE
// records without OD2). The PBUSH records of the run are of the layout of
// one GE; PBEND, PBUSH1D and the MATTi cards are read by their ids only.
TEST(NastranSolverModel, decksHoldTheWordsOfTheirRun) {
    PELOMARIX_NEEDS_FIXTURE("");
    using dravik::nastran::elemprop;
    using dravik::nastran::material;
    for (const char* base : decksWithTheirOp2) {
        SCOPED_TRACE(base);
        dataBase deck, op2;
        readBoth(deck, std::string(base) + ".bdf", op2, std::string(base) + ".op2");
        int compared = 0;
        std::vector<std::string> missing;
        for (const auto& p : deck.getProperties()) {
            const elemprop* q = op2.getProperty(p.first);
            const int t = p.second.getType();
            if (q == nullptr) missing.push_back(p.second.getTypeName() + " " + std::to_string(p.first));
            if (q == nullptr || t == elemprop::propType::PBUSH ||
                !elemprop::propType().isTotallySupported(t))
                continue;
            EXPECT_EQ(q->getTypeName(), p.second.getTypeName()) << p.first;
            const std::string what = p.second.getTypeName() + " " + std::to_string(p.first);
            if (t == elemprop::propType::PBEAM)
                expectSameBeam(p.second, *q, what);
            else
                expectSameWords(p.second, *q, what);
            ++compared;
        }
        for (const auto& m : deck.getMaterials()) {
            const auto q = op2.getMaterials().find(m.first);
            if (q == op2.getMaterials().end())
                missing.push_back(m.second.getTypeName() + " " + std::to_string(m.first));
            if (q == op2.getMaterials().end() ||
                !material::matType().isTotallySupported(m.second.getType()))
                continue;
            expectSameWords(m.second, q->second,
                            m.second.getTypeName() + " " + std::to_string(m.first));
            ++compared;
        }
        EXPECT_GT(compared, 0);
        // The OP2 geometry holds every one (the PBEND of static_elements
        // excepted, which its run did not write).
        EXPECT_EQ(missing, std::string(base) == "elements/static_elements"
                               ? std::vector<std::string>{"PBEND 70"}
                               : std::vector<std::string>{});
    }
}

// A card written back means what the card read meant: a field read blank is
// written blank, or as the value the solver takes for it (which the model
// holds), never as a 0 the solver would read otherwise.
TEST(NastranSolverModel, writtenCardsMeanWhatTheDeckMeant) {
    dataBase db;
    readDeck(db,
             "PTUBE,10,1,0.1\n"
             "PGAP,20,,,1.+6,,,0.2\n"
             "PSOLID,2,1\n"
             "PSHELL,4,1,0.25,,1.\n"
             "PBEAM   13      21      0.5     2.0     1.0             1.25\n"
             "        -0.5    -0.5    -0.5    0.5     0.5     -0.5    0.5     0.5\n"
             "        YESA    0.5\n"
             "        YESA    1.0\n"
             "MAT8,3,1.+7,1.+7,.25,4.+6,,,1.5\n"
             "MAT4,1000,200.\n"
             "MAT5,8,10.\n");
    std::list<std::string> lines;
    dravik::nastran::opfManip opf;
    db.writeBdfLines(opf, "Properties Materials", lines);
    std::vector<std::string> written;
    for (std::string l : lines) {
        l.erase(l.find_last_not_of(' ') + 1);
        if (!l.empty()) written.push_back(l);
    }
    EXPECT_EQ(written,
              (std::vector<std::string>{
                  "PSOLID   2       1       0                               SMEC",
                  "PSHELL   4       1       .25             1.              .833333 0.",
                  "        -.125    .125",
                  "PTUBE    10      1       .1      .05     0.      .1",
                  "PBEAM    13      21      .5      2.      1.      0.      1.25    0.",
                  "        -.5     -.5     -.5      .5      .5     -.5      .5      .5",
                  "         YESA    .5      .5      2.      1.      0.      1.25    0.",
                  "         YESA    1.      .5      2.      1.      0.      1.25    0.",
                  "         1.      1.      0.      0.      0.      0.      0.      0.",
                  "         0.      0.      0.      0.      0.      0.      0.      0.",
                  "PGAP     20      0.      0.      1.+6    10.-9   200000. .2      .2",
                  "         0.      100.    1.-3",
                  "MAT8     3       1.+7    1.+7    .25     4.+6                    1.5",
                  "MAT5     8       10.     0.      0.      0.      0.      0.      0.",
                  "         1.      1.",
                  "MAT4     1000    200.            1.                      1."}));
}

// A card read back from what writeBdfLines wrote holds the words of the
// card read: a zero whose blank reads otherwise is written (MAT4 and MAT5
// density and heat generation, a MAT8 compressive allowable below its
// tensile one), the words of a PBARL follow its section type whatever the
// lines of its card, a PBEAML keeps its last station however it ends, and
// the field of a PBAR that the card leaves blank holds nothing.
TEST(NastranSolverModel, cardsWrittenBackHoldTheWordsRead) {
    const char* const decks[] = {
        "MAT4,1,200.,900.,2700.,,,0.\n",
        "MAT4,2,200.,900.,0.,,,0.\n",
        "MAT5,3,10.,,,,,,,0.,0.\n",
        "MAT8,4,1.+7,1.+6,.3,5.+5,,,,,,,100.,0.,50.,0.\n",
        "PBARL,207,1,,TUBE\n,1.,.5\n",
        "PBARL,208,1,,TUBE\n,0.,0.\n",
        "PBARL   209     1               BAR\n        1.      2.      .5\n",
        "PBEAML,3,2,,BAR\n,1.,2.,,NO,1.,0.,0.\n",
        "PBUSH,9,K,1.\n,,RCV,2.\nPBUSH,10,K,1.\n,,RCV,,0.\n",
        "PCOMP,11,,,,,,,SMCORE\n,1,.1,0.,,1,.2,45.\n",
    };
    for (const char* bulk : decks) {
        SCOPED_TRACE(bulk);
        dataBase db;
        readDeck(db, bulk);
        std::list<std::string> lines;
        dravik::nastran::opfManip opf;
        db.writeBdfLines(opf, "Properties Materials", lines);
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        dataBase again;
        readDeck(again, text);
        const auto same = [&](const auto& a, const auto& b) {
            ASSERT_EQ(a.size(), b.size()) << text;
            for (auto p = a.begin(), q = b.begin(); p != a.end(); ++p, ++q) {
                EXPECT_EQ(p->second.getType(), q->second.getType());
                EXPECT_EQ(std::vector<int>(p->second.getWords(),
                                           p->second.getWords() + p->second.getNbrWords()),
                          std::vector<int>(q->second.getWords(),
                                           q->second.getWords() + q->second.getNbrWords()))
                    << text;
            }
        };
        same(db.getProperties(), again.getProperties());
        same(db.getMaterials(), again.getMaterials());
    }
    // The words the section type gives, and the blanks of the cards.
    dataBase db;
    readDeck(db, "PBARL,207,1,,TUBE\n,1.,.5\nPBAR,5,1,1.,,,,,-2.\nPBUSH,9,K,1.\n,,RCV,2.\n"
                 "MAT4,1,200.,900.,2700.,,,0.\n");
    EXPECT_EQ(db.getProperty(207)->getNbrWords(), 10u);
    EXPECT_EQ(db.getProperty(5)->getWords()[7], 0);
    const int* rcv = db.getProperty(9)->getWords() + 14;
    float factors[4];
    std::memcpy(factors, rcv, sizeof factors);
    EXPECT_EQ(std::vector<float>(factors, factors + 4), (std::vector<float>{2.f, 1.f, 1.f, 1.f}));
    float hgen;
    std::memcpy(&hgen, db.getMaterials().at(1).getWords() + 6, sizeof hgen);
    EXPECT_EQ(hgen, 0.f);
}

// The PBUSH of a real deck: the RCV line gives SA alone, the other factors
// are 1.0, as the solver's own record of the run holds them.
TEST(NastranSolverModel, bushStressRecoveryFactorsOfTheRun) {
    PELOMARIX_NEEDS_FIXTURE("wild/sdbush10.op2");
    dataBase deck, op2;
    readBoth(deck, "wild/sdbush10.bdf", op2, "wild/sdbush10.op2");
    for (const dataBase* db : {&deck, &op2}) {
        const dravik::nastran::elemprop* p = db->getProperty(456);
        ASSERT_NE(p, nullptr);
        const unsigned first = p->getNbrWords() - 4;
        float factors[4];
        std::memcpy(factors, p->getWords() + first, sizeof factors);
        EXPECT_EQ(std::vector<float>(factors, factors + 4), std::vector<float>(4, 1.f));
    }
}

namespace {

// The decks of the fixtures (.bdf, .dat and .nas files with a BEGIN BULK
// line), by their path below nastran/.
std::vector<std::string> fixtureDecks() {
    namespace fs = std::filesystem;
    const fs::path root = nastranFixture("");
    std::vector<std::string> decks;
    for (const auto& f : fs::recursive_directory_iterator(root)) {
        const std::string ext = f.path().extension().string();
        if (!f.is_regular_file() || (ext != ".bdf" && ext != ".dat" && ext != ".nas")) continue;
        std::ifstream in(f.path());
        for (std::string line; std::getline(in, line);)
            if (dravik::nastran::scanBdfLines::isBeginBulk(line)) {
                decks.push_back(fs::relative(f.path(), root).string());
                break;
            }
    }
    std::sort(decks.begin(), decks.end());
    return decks;
}

void expectNear(float a, float b, const std::string& what) {
    EXPECT_NEAR(a, b, 1e-6 * std::fabs(b) + 1e-30) << what;
}

// The words of two maps of entities, field by field: integers exactly, reals
// to the precision of large fields.
template <class Map>
void expectSameEntities(const Map& read, const Map& again, const std::string& kind) {
    ASSERT_EQ(read.size(), again.size()) << kind;
    auto b = again.begin();
    for (auto a = read.begin(); a != read.end(); ++a, ++b) {
        const std::string what = kind + " " + std::to_string(a->first);
        ASSERT_EQ(a->first, b->first) << what;
        ASSERT_EQ(a->second.getType(), b->second.getType()) << what;
        ASSERT_EQ(a->second.getNbrWords(), b->second.getNbrWords()) << what;
        for (unsigned k = 0; k < a->second.getNbrWords(); ++k) {
            const int x = a->second.getWords()[k], y = b->second.getWords()[k];
            if (x == y) continue;
            float fx, fy;
            std::memcpy(&fx, &x, 4);
            std::memcpy(&fy, &y, 4);
            expectNear(fy, fx, what + " word " + std::to_string(k));
        }
    }
}

} // namespace

// Every deck of the fixtures that the library reads, written back with
// writeBdfLines and read again, is the same model: systems, grid points,
// elements, rigid elements, MPCs, properties and materials, field by field.
// Only the properties and materials whose card the writer cannot rebuild
// (written as comments) are not read again.
TEST(NastranSolverModel, decksWrittenBackReadTheSame) {
    PELOMARIX_NEEDS_FIXTURE("");
    using dravik::nastran::elemprop;
    using dravik::nastran::material;
    const std::string sat = nastranFixture("Satellite_V02");
    const std::map<std::string, std::string> symbols = {
        {"Satellite_V02_BULK", sat + "/BULK/"},
        {"Satellite_V02_INCLUDE", sat + "/INCLUDE/"},
        {"Satellite_V02_bddm", sat + "/BULK/MATERIAUX/"}};
    std::vector<std::string> unread;
    int roundTrips = 0;
    for (const std::string& rel : fixtureDecks()) {
        SCOPED_TRACE(rel);
        dataBase db;
        try {
            CoutCapture quiet;
            db.readBdf(nastranFixture(rel), {}, "", symbols, false, false);
        } catch (const dravik::err&) {
            unread.push_back(rel);
            continue;
        }
        std::list<std::string> lines;
        dravik::nastran::opfManip opf;
        opf.setWideOutput(true);
        db.writeBdfLines(opf, "All", lines);
        std::string text = "BEGIN BULK\n";
        for (const std::string& l : lines) text += l + "\n";
        deckDir dir;
        dataBase again;
        {
            CoutCapture quiet;
            ASSERT_NO_THROW(again.readBdf(dir.write("written.bdf", text + "ENDDATA\n"), {}, "", {},
                                          false, false));
        }
        ++roundTrips;

        ASSERT_EQ(again.getCoordinateSystems().size(), db.getCoordinateSystems().size());
        for (const auto& c : db.getCoordinateSystems()) {
            const auto& d = again.getCoordinateSystems().at(c.first);
            EXPECT_EQ(d.getTypeName(), c.second.getTypeName()) << c.first;
            dravik::algebra::vector3 o[4], p[4];
            c.second.getDefinitionWrt0(o[0], o[1], o[2], o[3]);
            d.getDefinitionWrt0(p[0], p[1], p[2], p[3]);
            for (int v = 0; v < 4; ++v)
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(p[v](k), o[v](k), 1e-5 * (1.0 + std::fabs(o[v](k))))
                        << "system " << c.first;
        }
        ASSERT_EQ(again.getNbrNodes(), db.getNbrNodes());
        for (const auto& n : db.getNodes()) {
            const auto& m = again.getNodes().at(n.first);
            const std::string what = "grid " + std::to_string(n.first);
            EXPECT_EQ(m.getRCid(), n.second.getRCid()) << what;
            EXPECT_EQ(m.getACid(), n.second.getACid()) << what;
            for (int k = 0; k < 3; ++k) expectNear(m.getCoords()(k), n.second.getCoords()(k), what);
        }
        expectSameEntities(db.getElements(), again.getElements(), "element");
        expectSameEntities(db.getRbes(), again.getRbes(), "rigid element");
        expectSameEntities(db.getMpcs(), again.getMpcs(), "MPC");
        using P = elemprop::propType;
        using M = material::matType;
        auto written = db.getProperties();
        for (auto it = written.begin(); it != written.end();) {
            const int t = it->second.getType();
            const bool comment = t == P::PBUSHT || t == P::PBEND || t == P::PBUSH1D ||
                                 t == P::PLPLANE || t == P::PLSOLID;
            it = comment ? written.erase(it) : std::next(it);
        }
        expectSameEntities(written, again.getProperties(), "property");
        auto mats = db.getMaterials();
        for (auto it = mats.begin(); it != mats.end();) {
            const int t = it->second.getType();
            const bool card = t == M::MAT1 || t == M::MAT2 || t == M::MAT4 || t == M::MAT5 ||
                              t == M::MAT8 || t == M::MAT9;
            it = card ? std::next(it) : mats.erase(it);
        }
        expectSameEntities(mats, again.getMaterials(), "material");
    }
    EXPECT_GT(roundTrips, 15);
    // Refused by their own content: replication cards, an INCLUDE line
    // beyond column 72, and an INCLUDE of a file that did not come with the
    // deck (geom.inc of modes_elements.bdf).
    EXPECT_EQ(unread, (std::vector<std::string>{"Satellite_V02/JOBS/QS/environment_vars.bdf",
                                                "other/cqrcc128a.bdf",
                                                "wild/modes_elements.bdf"}));
}
