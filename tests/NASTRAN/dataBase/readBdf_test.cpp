// Real decks read into the database: entity counts, skipped cards, nested
// INCLUDEs with relative paths and path symbols, refused decks, and the
// model written back and read again.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"

using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::deckDir;
using testing_support::expectErr;
using testing_support::nastranFixture;
using Lines = std::vector<std::string>;

namespace {

struct deckCounts {
    const char* deck;
    int coordSys, nodes, elements, rbes, properties, materials;
};

// Grid and element counts as the .f06 MODEL SUMMARY lists them where the
// deck has a listing (hd15306: its heat transfer elements CHBDYG, CHBDYP
// and CONV are no element kinds of the model and are counted as skipped).
const std::vector<deckCounts> readableDecks = {
    {"plate/plate.bdf", 0, 36, 25, 0, 1, 1},
    {"sol_101_elements/static_solid_shell_bar.bdf", 7, 25, 21, 0, 7, 1},
    {"sol_101_elements/static_solid_shell_bar_radial.bdf", 6, 25, 21, 0, 7, 1},
    {"sol_101_elements/mode_solid_shell_bar.bdf", 0, 25, 21, 0, 7, 1},
    {"unit/cbush/cbush.dat", 0, 2, 1, 0, 1, 0},
    {"other/hd15306.bdf", 0, 27, 7, 0, 2, 3},
    {"beam_modes/beam_modes.dat", 0, 12, 11, 0, 3, 1},
    {"elements/static_elements.bdf", 1, 40, 49, 0, 18, 1},
    {"unit/pcomp/pcomp_cquad4.bdf", 0, 36, 25, 0, 1, 1},
    {"frame_three_bars/bar1.dat", 0, 4, 3, 0, 1, 1},
    {"other/v10112.bdf", 0, 4, 1, 0, 1, 1},
    {"other/cbus129.bdf", 3, 7, 21, 0, 3, 0},
    {"other/tst1d3.bdf", 0, 8, 13, 0, 5, 1},
    // Grids and systems as in the GEOM1 table of the solver's OP2 file:
    // randvar2 with CBAR flags of the older form in the OFFT field, and
    // two CONM1.
    {"other/randvar2.bdf", 3, 147, 46, 6, 27, 3},
    {"Satellite_V02/JOBS/QS/relative_path.bdf", 1, 1307, 1510, 1, 85, 3},
    {"Satellite_V02/JOBS/QS/satellite_V02_ACA_QS_SOL101.dat", 1, 1307, 1510, 1, 85, 3},
};

void expectCounts(const dataBase& db, const deckCounts& c) {
    EXPECT_EQ(db.getNbrCoordSys(), c.coordSys) << c.deck;
    EXPECT_EQ(db.getNbrNodes(), c.nodes) << c.deck;
    EXPECT_EQ(db.getNbrElements(), c.elements) << c.deck;
    EXPECT_EQ(db.getNbrRbes(), c.rbes) << c.deck;
    EXPECT_EQ(static_cast<int>(db.getProperties().size()), c.properties) << c.deck;
    EXPECT_EQ(static_cast<int>(db.getMaterials().size()), c.materials) << c.deck;
}

Lines summaryOf(const Lines& out) {
    Lines s;
    bool in = false;
    for (const std::string& l : out) {
        if (l == "      Skipped Cards :") in = true;
        if (l == "Finished reading bdf file.") in = false;
        if (in) s.push_back(l);
    }
    return s;
}

float realWord(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

} // namespace

TEST(NastranReadBdf, RealDecksGiveTheListedCounts) {
    PELOMARIX_NEEDS_FIXTURE("");
    for (const deckCounts& c : readableDecks) {
        dataBase db;
        CoutCapture out;
        db.readBdf(nastranFixture(c.deck), {}, "", {}, false, false);
        expectCounts(db, c);
    }
}

TEST(NastranReadBdf, SkippedCardSummary) {
    PELOMARIX_NEEDS_FIXTURE("");
    struct summaryCase {
        const char* deck;
        Lines lines;
    };
    const std::vector<summaryCase> cases = {
        {"plate/plate.bdf",
         {"      Skipped Cards :", "              FORCE :  6", "               LOAD :  6",
          "              PARAM :  2", "             PLOAD4 :  2", "               SPC1 :  1",
          "             SPCADD :  1", "", "              TOTAL :  18", ""}},
        // Comment lines stand between the MAT8 and PCOMP cards and their
        // continuation lines.
        {"other/v10112.bdf",
         {"      Skipped Cards :", "              FORCE :  2", "              PARAM :  1",
          "              TEMPD :  2", "", "              TOTAL :  5", ""}},
        {"Satellite_V02/JOBS/QS/relative_path.bdf",
         {"      Skipped Cards :", "               GRAV :  3", "               LOAD :  6",
          "              PARAM :  6", "               SPC1 :  1", "             SPCADD :  6", "",
          "              TOTAL :  22", ""}},
    };
    for (const summaryCase& c : cases) {
        dataBase db;
        CoutCapture out;
        // Whatever adjustment an earlier writer left on the stream.
        std::cout << std::left;
        db.readBdf(nastranFixture(c.deck), {}, "", {}, false, false);
        std::cout << std::right;
        EXPECT_EQ(summaryOf(out.lines()), c.lines) << c.deck;
    }
}

TEST(NastranReadBdf, CompositesSplitByCommentsAndShortFreeFieldLines) {
    PELOMARIX_NEEDS_FIXTURE("other/v10112.bdf");
    {
        dataBase db;
        CoutCapture out;
        db.readBdf(nastranFixture("other/v10112.bdf"), {}, "", {}, false, false);
        const dravik::nastran::elemprop* p = db.getProperty(101);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->getNbrWords(), 8u + 3 * 5);
        const float expected[3][2] = {{1.f, 0.f}, {10.f, 90.f}, {1.f, 0.f}};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p->getWords()[8 + 5 * k + 1], 1);
            EXPECT_FLOAT_EQ(realWord(p->getWords()[8 + 5 * k + 2]), expected[k][0]);
            EXPECT_FLOAT_EQ(realWord(p->getWords()[8 + 5 * k + 3]), expected[k][1]);
            EXPECT_FLOAT_EQ(db.getPlyAngle(101, k + 1), expected[k][1]);
        }
        // The allowables of the MAT8, on its continuation line after a
        // comment, are read.
        const auto& mat = db.getMaterials().at(1);
        EXPECT_NE(mat.getWords()[11], 0);
    }
    {
        dataBase db;
        CoutCapture out;
        db.readBdf(nastranFixture("sol_101_elements/static_solid_shell_bar.bdf"), {}, "", {}, false,
                   false);
        EXPECT_EQ(db.getProperty(6)->getNbrWords(), 8u + 4 * 5);
        EXPECT_EQ(db.getProperty(7)->getNbrWords(), 8u + 5 * 5);
    }
}

TEST(NastranReadBdf, PathSymbolsThroughNestedIncludes) {
    PELOMARIX_NEEDS_FIXTURE("Satellite_V02");
    const std::string sat = nastranFixture("Satellite_V02");
    // The main deck of the model with path symbols, its INCLUDE lines
    // shortened to 72 columns, and the included decks that use symbols of
    // their own over two lines.
    std::ifstream in(sat + "/JOBS/QS/environment_vars.bdf");
    std::ostringstream deck;
    std::string line;
    auto replace = [](std::string& s, const std::string& a, const std::string& b) {
        const std::size_t p = s.find(a);
        if (p != std::string::npos) s.replace(p, a.size(), b);
    };
    while (std::getline(in, line)) {
        replace(line, "'Satellite_V02_bddm:", "'MAT:");
        replace(line, "'Satellite_V02_BULK:", "'B:");
        if (line.find("'Satellite_V02_INCLUDE:") != std::string::npos) {
            replace(line, "'Satellite_V02_INCLUDE:", "'INC:");
            replace(line, ".dat'", "_VarEnv.dat'");
        }
        deck << line << "\n";
    }
    deckDir dir;
    const std::string path = dir.write("wrapper.bdf", deck.str());
    const std::map<std::string, std::string> symbols = {
        {"B", sat + "/BULK/"},
        {"INC", sat + "/INCLUDE/"},
        {"MAT", sat + "/BULK/MATERIAUX/"},
        {"Satellite_V02_BULK", sat + "/BULK/"}};
    dataBase db;
    CoutCapture out;
    db.readBdf(path, {}, "", symbols, false, false);
    expectCounts(db, *std::find_if(readableDecks.begin(), readableDecks.end(), [](const deckCounts& c) {
        return std::string(c.deck) == "Satellite_V02/JOBS/QS/relative_path.bdf";
    }));
}

TEST(NastranReadBdf, RefusedDecksNameTheirPlace) {
    PELOMARIX_NEEDS_FIXTURE("Satellite_V02");
    struct refusedCase {
        const char* deck;
        Lines expected;
    };
    const std::string sat = nastranFixture("Satellite_V02");
    const std::map<std::string, std::string> symbols = {
        {"Satellite_V02_BULK", sat + "/BULK/"},
        {"Satellite_V02_INCLUDE", sat + "/INCLUDE/"},
        {"Satellite_V02_bddm", sat + "/BULK/MATERIAUX/"}};
    const std::string env = nastranFixture("Satellite_V02/JOBS/QS/environment_vars.bdf");
    const std::vector<refusedCase> cases = {
        // Replication cards are not read.
        {"other/cqrcc128a.bdf",
         {"The string is \"=\".", "No replication is allowed in Bulk Data File!", "   unknown field type",
          "   in function :  scanBdf::scanToEndOfFile"}},
        // An INCLUDE statement beyond column 72: its quote never closes.
        {"Satellite_V02/JOBS/QS/environment_vars.bdf",
         {"Cannot parse include statements... ", "   FILE = \"" + env + "\"",
          "   LINE = 101"}},
    };
    for (const refusedCase& c : cases) {
        dataBase db;
        CoutCapture out;
        expectErr([&] { db.readBdf(nastranFixture(c.deck), {}, "", symbols, false, false); });
        const Lines lines = out.lines();
        for (const std::string& l : c.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << c.deck << ": " << l;
        EXPECT_EQ(db.getNbrNodes(), 0) << c.deck;
    }
}

// Real decks that the solver read: a deck with part-superelement sections
// gives its main bulk data alone, each section named by a line; free-field
// continuation lines that begin with blanks; equations whose fields begin
// with "=" in a card that no family reads.
TEST(NastranReadBdf, WildDecksReadAsTheSolverDid) {
    PELOMARIX_NEEDS_FIXTURE("wild");
    {
        const std::string path = nastranFixture("wild/see103q4.bdf");
        dataBase db;
        CoutCapture out;
        db.readBdf(path, {}, "", {}, false, false);
        // The SELOC and SEMPLN points of the residual structure.
        EXPECT_EQ(db.getNbrNodes(), 22);
        EXPECT_EQ(db.getNbrElements(), 0);
        Lines skipped;
        for (const std::string& l : out.lines())
            if (l.compare(0, 33, "      Skipping bulk data section ") == 0) skipped.push_back(l);
        ASSERT_EQ(skipped.size(), 5u);
        EXPECT_EQ(skipped[0], "      Skipping bulk data section \"begin bulk super = 1\" (line 127 of \"" +
                                  path + "\")");
        EXPECT_EQ(skipped[4], "      Skipping bulk data section \"Begin Bulk Super = 5\" (line 587 of \"" +
                                  path + "\")");
    }
    {
        dataBase db;
        CoutCapture out;
        db.readBdf(nastranFixture("wild/dofm12.bdf"), {}, "", {}, false, false);
        EXPECT_EQ(db.getNbrNodes(), 69);
        EXPECT_EQ(db.getNbrElements(), 28);
        const Lines summary = summaryOf(out.lines());
        EXPECT_NE(std::find(summary.begin(), summary.end(), "             DEQATN :  1"),
                  summary.end());
    }
    {
        // CORD2R 755 maps (1,0,0) to (0,1,0), as the solver's record says.
        dataBase deck, op2;
        CoutCapture out;
        deck.readBdf(nastranFixture("wild/r4_conn_exa.bdf"), {}, "", {}, false, false);
        op2.readOp2(nastranFixture("wild/r4_conn_exa.op2"), "Model", {}, {}, {}, -1);
        dravik::algebra::vector3 o[4], p[4];
        deck.getCoordinateSystems().at(755).getDefinitionWrt0(o[0], o[1], o[2], o[3]);
        op2.getCoordinateSystems().at(755).getDefinitionWrt0(p[0], p[1], p[2], p[3]);
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[v](k), p[v](k), 1e-6) << v << " " << k;
        EXPECT_NEAR(o[1](1), 1.0, 1e-6);
        // The grid points of the deck where the solver put them (it adds
        // points of its own for the weld).
        EXPECT_EQ(deck.getNbrNodes(), 8);
        for (const auto& n : deck.getNodes())
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(n.second.getCoords()(k), op2.getNodes().at(n.first).getCoords()(k), 1e-6)
                    << n.first;
    }
}

// Sections of other models in the bulk data (part superelements, auxiliary
// models) are passed over up to the next BEGIN line or ENDDATA, INCLUDEs
// among them not followed, each with a line; "BEGIN BULK" goes on with the
// main bulk data, also when a section came first.
TEST(NastranReadBdf, SectionsOfOtherModelsAreSkipped) {
    deckDir dir;
    const std::string main = dir.write(
        "main.bdf",
        "SOL 101\nCEND\nBEGIN BULK\nGRID,1,,0.,0.,0.\nBEGIN SUPER=1\nGRID,1,,5.,5.,5.\n"
        "INCLUDE 'missing.bdf'\nCQUAD4,1,1,1,2,3,4\nBegin Bulk Super = 2 $ part two\n"
        "GRID,2,,9.,9.,9.\nBEGIN BULK\nGRID,3,,0.,1.,0.\nbegin  auxmodel=3\nGRID,4\n"
        "ENDDATA\n");
    const std::string first = dir.write(
        "first.bdf", "CEND\nBEGIN BULK SUPER=4\nGRID,5\nBEGIN BULK\nGRID,6\nENDDATA\n");
    const struct {
        std::string path;
        std::vector<int> nodes;
        Lines lines;
    } cases[] = {
        {main,
         {1, 3},
         {"      Skipping bulk data section \"BEGIN SUPER=1\" (line 5 of \"" + main + "\")",
          "      Skipping bulk data section \"Begin Bulk Super = 2\" (line 9 of \"" + main + "\")",
          "      Skipping bulk data section \"begin  auxmodel=3\" (line 13 of \"" + main + "\")"}},
        {first,
         {6},
         {"      Skipping bulk data section \"BEGIN BULK SUPER=4\" (line 2 of \"" + first + "\")"}},
    };
    for (const auto& c : cases) {
        dataBase db;
        CoutCapture out;
        db.readBdf(c.path, {}, "", {}, false, false);
        std::vector<int> ids;
        for (const auto& n : db.getNodes()) ids.push_back(n.first);
        EXPECT_EQ(ids, c.nodes) << c.path;
        EXPECT_EQ(db.getNbrElements(), 0) << c.path;
        EXPECT_EQ(db.getNodes().at(c.nodes[0]).getCoords()(0), 0.0f) << c.path;
        Lines skipped;
        for (const std::string& l : out.lines())
            if (l.find("Skipping") != std::string::npos) skipped.push_back(l);
        EXPECT_EQ(skipped, c.lines) << c.path;
    }
}

// A missing file and a directory are no deck: the reading fails before any
// card, and the model stays as it was; an include naming a directory is
// looked for further and fails as one that is missing.
TEST(NastranReadBdf, FilesThatAreNoDeckAreRefused) {
    deckDir dir;
    const std::string folder = dir.path() + "/decks";
    dir.write("decks/a.bdf", "GRID,1,,0.,0.,0.\n");
    for (const std::string& path : {std::string("/nonexistent/deck.bdf"), folder}) {
        SCOPED_TRACE(path);
        dataBase db;
        CoutCapture out;
        db.readBdf(dir.write("held.bdf", "GRID,7,,1.,0.,0.\n"), {}, "", {}, false, true);
        out.clear();
        expectErr([&] { db.readBdf(path, {}, "", {}, false, false); });
        const Lines lines = out.lines();
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "Reading the bdf file \"" + path + "\" :");
        EXPECT_EQ(lines[1], "Failed to open \"" + path + "\"");
        EXPECT_EQ(lines[3], "   impossible to open file \"" + path + "\"");
        EXPECT_EQ(db.getNbrNodes(), 1);
        EXPECT_TRUE(db.checkNodeExists(7));
    }
    dataBase db;
    CoutCapture out;
    expectErr([&] {
        db.readBdf(dir.write("main.bdf", "INCLUDE 'decks'\nGRID,2,,0.,0.,0.\n"), {}, "", {},
                   false, true);
    });
    EXPECT_NE(out.str().find("Trying to include \"decks\""), std::string::npos) << out.str();
    EXPECT_EQ(db.getNbrNodes(), 0);
}

namespace {

template <class Map>
void expectSameWords(const Map& a, const Map& b, const char* deck, const char* kind, double tol) {
    ASSERT_EQ(a.size(), b.size()) << deck << " " << kind;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        ASSERT_EQ(ia->first, ib->first) << deck << " " << kind;
        ASSERT_EQ(ia->second.getNbrWords(), ib->second.getNbrWords()) << deck << " " << ia->first;
        for (unsigned k = 0; k < ia->second.getNbrWords(); ++k) {
            const int wa = ia->second.getWords()[k], wb = ib->second.getWords()[k];
            if (wa == wb) continue;
            // Reals keep 5 digits in small fields and 10 in large ones.
            EXPECT_NEAR(realWord(wa), realWord(wb), tol * std::fabs(realWord(wa)) + 1e-30)
                << deck << " " << kind << " " << ia->first << " word " << k;
        }
    }
}

} // namespace

TEST(NastranReadBdf, WrittenModelReadsBackTheSame) {
    PELOMARIX_NEEDS_FIXTURE("");
    for (const bool wide : {false, true}) {
        for (const deckCounts& c : readableDecks) {
            dataBase db;
            CoutCapture out;
            db.readBdf(nastranFixture(c.deck), {}, "", {}, false, false);
            // Kinds the property writer does not support in full (PBEND,
            // PBUSH1D) give a line that is no card: left out here.
            auto& props = db.getProperties();
            for (auto it = props.begin(); it != props.end();)
                it = dravik::nastran::elemprop::propType().isTotallySupported(it->second.getType())
                         ? std::next(it)
                         : props.erase(it);
            // Likewise the thermal and temperature-dependent material kinds.
            auto& mats = db.getMaterials();
            for (auto it = mats.begin(); it != mats.end();)
                it = dravik::nastran::material::matType().isTotallySupported(it->second.getType())
                         ? std::next(it)
                         : mats.erase(it);
            std::ostringstream os;
            dravik::nastran::opfManip opf(os);
            opf.setRightAlign(wide);
            opf.setWideOutput(wide);
            opf << db;
            deckDir dir;
            const std::string path = dir.write("written.bdf", os.str() + "ENDDATA\n");
            dataBase again;
            try {
                again.readBdf(path, {}, "", {}, false, true);
            } catch (...) {
                FAIL() << c.deck << (wide ? " written in large fields" : " written in small fields")
                       << " does not read back";
            }
            out.clear();

            EXPECT_EQ(again.getNbrCoordSys(), db.getNbrCoordSys()) << c.deck;
            ASSERT_EQ(again.getNbrNodes(), db.getNbrNodes()) << c.deck;
            for (const auto& n : db.getNodes()) {
                const auto& m = again.getNodes().at(n.first);
                EXPECT_EQ(m.getRCid(), n.second.getRCid());
                EXPECT_EQ(m.getACid(), n.second.getACid());
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(m.getCoords()(k), n.second.getCoords()(k),
                                (wide ? 1e-6 : 2e-4) * std::fabs(n.second.getCoords()(k)) + 1e-6);
            }
            ASSERT_EQ(again.getNbrElements(), db.getNbrElements()) << c.deck;
            for (const auto& e : db.getElements()) {
                const auto& f = again.getElements().at(e.first);
                EXPECT_EQ(f.getType(), e.second.getType());
                EXPECT_EQ(f.getPropertyId(), e.second.getPropertyId());
                ASSERT_EQ(f.getNbrNodes(), e.second.getNbrNodes());
                for (int k = 0; k < f.getNbrNodes(); ++k)
                    EXPECT_EQ(f.getNodes()[k], e.second.getNodes()[k]);
            }
            const double tol = wide ? 1e-6 : 2e-4;
            expectSameWords(db.getRbes(), again.getRbes(), c.deck, "rbe", tol);
            expectSameWords(db.getMaterials(), again.getMaterials(), c.deck, "material", tol);
            expectSameWords(db.getProperties(), again.getProperties(), c.deck, "property", tol);
        }
    }
}

// What a deck stores it writes back readably: a PBARL whose TYPE field is
// no character field ("2 X", cut to its first word it would be the text "2")
// is refused with its text as the number fields are, and the same card with
// a section name reads back as it was written.
TEST(NastranReadBdf, SectionTypeMustBeACharacterField) {
    deckDir dir;
    const std::string grid = "BEGIN BULK\nGRID,1,,0.,0.,0.\n";
    const std::string bad = dir.write("bad.bdf", grid +
                                                     "PBARL   202     1       MSCBML0 2 X\n"
                                                     "        10.     30.\nENDDATA\n");
    dataBase db;
    CoutCapture out;
    db.readBdf(dir.write("grid.bdf", grid + "ENDDATA\n"), {}, "", {}, false, false);
    expectErr([&] { db.readBdf(bad, {}, "", {}, false, false); });
    const Lines lines = out.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "The string is \"2 X     \"."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   unknown field type"), lines.end());
    EXPECT_EQ(db.getProperties().size(), 0u);
    EXPECT_EQ(db.getNbrNodes(), 1);

    const std::string good = dir.write("good.bdf", grid +
                                                       "PBARL   202     1       MSCBML0 BAR\n"
                                                       "        10.     30.\nENDDATA\n");
    db.readBdf(good, {}, "", {}, false, false);
    ASSERT_EQ(db.getProperties().size(), 1u);
    std::ostringstream os;
    dravik::nastran::opfManip opf(os);
    opf << db;
    dataBase again;
    again.readBdf(dir.write("written.bdf", os.str() + "ENDDATA\n"), {}, "", {}, false, true);
    ASSERT_EQ(again.getProperties().size(), 1u);
    const auto& p = again.getProperties().at(202);
    const auto& q = db.getProperties().at(202);
    ASSERT_EQ(p.getNbrWords(), q.getNbrWords());
    for (unsigned k = 0; k < p.getNbrWords(); ++k) EXPECT_EQ(p.getWords()[k], q.getWords()[k]) << k;
}

namespace {

// What the refused reading of a deck prints from the line that names the
// text of the refused field on (nothing when no line names it); the model
// it was read into is left empty.
Lines refusalOfField(deckDir& dir, const std::string& deck, const std::string& text) {
    dataBase db;
    CoutCapture out;
    expectErr([&] { db.readBdf(dir.write("field.bdf", deck), {}, "", {}, false, false); });
    EXPECT_EQ(db.getNbrNodes(), 0);
    EXPECT_TRUE(db.getMaterials().empty());
    const Lines lines = out.lines();
    const auto at = std::find(lines.begin(), lines.end(), "The string is \"" + text + "\".");
    EXPECT_NE(at, lines.end()) << text;
    return Lines(at, lines.end());
}

} // namespace

// A real written without its point ("1e7", "1E+9") is no field that a
// field test reads: the card that reads it is refused with the text as the
// line holds it and "unknown field type", then the card as read; the same
// field in a card that no family reads is skipped with its card.
TEST(NastranReadBdf, FieldsThatNoTestReadsAreRefusedWithTheirText) {
    struct Case {
        const char* card;
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"MAT1, 10000, 1e7, , 0.3", " 1e7", "MAT1     10000   1e7             .3"},
        {"MAT1    10000   1e7             0.3", "1e7     ", "MAT1     10000   1e7             .3"},
        {"CONM2,5,1,,1E+9", "1E+9", "CONM2    5       1               1E+9"},
    };
    deckDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const Lines from = refusalOfField(
            dir, std::string("BEGIN BULK\nGRID,1,,0.,0.,0.\n") + c.card + "\nENDDATA\n", c.text);
        ASSERT_GE(from.size(), 4u);
        EXPECT_EQ(from[1], c.text);
        EXPECT_EQ(from[3], "   unknown field type");
        const auto card = std::find(from.begin(), from.end(), "CARD is :");
        ASSERT_NE(card, from.end());
        ASSERT_NE(card + 1, from.end());
        EXPECT_EQ(card[1].substr(0, std::string(c.written).size()), c.written);
    }
    dataBase skipped;
    CoutCapture quiet;
    skipped.readBdf(dir.write("skipped.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nTABLED1,1\n,0.,1e7\nENDDATA\n"),
                    {}, "", {}, false, false);
    EXPECT_EQ(skipped.getNbrNodes(), 1);
}

// A number of another kind than the field asks (an integer coordinate of a
// GRID, a real id) is refused after a line that names its text, as the echo
// of the card shows it below.
TEST(NastranReadBdf, FieldsOfAnotherKindAreRefusedWithTheirText) {
    struct Case {
        const char* card;
        const char* text;
    };
    const Case cases[] = {
        {"GRID,1,,2345,0.,0.", "2345"},
        {"GRID    1               0.      -12     0.", "-12"},
        {"GRID,1.5,,0.,0.,0.", "1.5"},
        {"MAT1,10000,2.1+5,,3", "3"},
    };
    deckDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const Lines from =
            refusalOfField(dir, std::string("BEGIN BULK\n") + c.card + "\nENDDATA\n", c.text);
        ASSERT_GE(from.size(), 3u);
        EXPECT_EQ(from[2], "   bad type.");
    }
}

// A file that gives no card leaves the model as it was, with a summary of
// nothing skipped: a line after it says that no card was read, and why when
// the file holds no BEGIN BULK line (an OP2 file, a listing, bulk data
// without its opening line). A deck whose cards are all skipped says nothing.
TEST(NastranReadBdf, ReadingsThatGiveNoCardSaySo) {
    const Lines empty = {"      Skipped Cards :", "", "              TOTAL :  0", ""};
    const std::string noBeginBulk = "   No card was read: the file holds no \"BEGIN BULK\" line.";
    struct Case {
        std::string deck;
        bool bulkOnly;
        std::string line;
    };
    deckDir dir;
    const Case cases[] = {
        {dir.write("bulk.bdf", "GRID,1,,0.,0.,0.\nENDDATA\n"), false, noBeginBulk},
        {dir.write("empty.bdf", "SOL 101\nCEND\nBEGIN BULK\nENDDATA\n"), false, "   No card was read."},
        {dir.write("none.bdf", ""), true, "   No card was read."},
        {dir.write("param.bdf", "BEGIN BULK\nPARAM,POST,-1\nENDDATA\n"), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        dataBase db;
        CoutCapture out;
        db.readBdf(dir.write("held.bdf", "GRID,7,,1.,0.,0.\n"), {}, "", {}, false, true);
        out.clear();
        db.readBdf(c.deck, {}, "", {}, false, c.bulkOnly);
        Lines expected = c.line.empty() ? Lines{"      Skipped Cards :", "              PARAM :  1", "",
                                                "              TOTAL :  1", ""}
                                        : empty;
        if (!c.line.empty()) expected.push_back(c.line);
        EXPECT_EQ(summaryOf(out.lines()), expected);
        EXPECT_EQ(db.getNbrNodes(), 1);
    }
}

TEST(NastranReadBdf, ResultFilesAndListingsGiveNoCard) {
    PELOMARIX_NEEDS_FIXTURE("");
    for (const char* file : {"plate/plate.op2", "plate/plate.f06", "beam_modes/beam_modes.f06"}) {
        dataBase db;
        CoutCapture out;
        db.readBdf(nastranFixture(file), {}, "", {}, false, false);
        EXPECT_EQ(summaryOf(out.lines()),
                  Lines({"      Skipped Cards :", "", "              TOTAL :  0", "",
                         "   No card was read: the file holds no \"BEGIN BULK\" line."}))
            << file;
        EXPECT_EQ(db.getNbrNodes(), 0) << file;
    }
}

TEST(NastranReadBdf, ModelSizesAtVerbosityTwo) {
    deckDir dir;
    const std::string deck = dir.write("sizes.bdf",
                                       "BEGIN BULK\n"
                                       "GRID,1,,0.,0.,0.\n"
                                       "GRID,2,,1.,0.,0.\n"
                                       "GRID,3,,2.,0.,0.\n"
                                       "CROD,10,8,1,2\n"
                                       "CROD,11,8,2,3\n"
                                       "PROD,8,1,1.\n"
                                       "MAT1,1,1.+7,,0.3\n"
                                       "ENDDATA\n");
    dataBase db;
    CoutCapture out;
    dravik::debug::setVerbosityLevel(2);
    db.readBdf(deck, {}, "", {}, false, false);
    dravik::debug::setVerbosityLevel(0);
    const Lines lines = out.lines();
    const auto model = std::find(lines.begin(), lines.end(), "   MODEL :");
    ASSERT_NE(model, lines.end()) << out.str();
    EXPECT_EQ(Lines(model, lines.end()),
              (Lines{"   MODEL :", "      coordinate_systems.size() = 0",
                     "      elements.size() = 2", "      materials.size() = 1",
                     "      rbes.size() = 0", "      nodes.size() = 3",
                     "      properties.size() = 1", "      mpcs.size() = 0"}));
}
