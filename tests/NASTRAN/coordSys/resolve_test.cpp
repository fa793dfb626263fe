// Resolution of Nastran coordinate systems relative to basic, their readers,
// rotations and definition from an origin and two axes, on hand-made systems
// and on real decks.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/refusedRotations_support.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "NASTRAN/support/deckCards.hpp"

using dravik::nastran::dataBase;
using dravik::nastran::node;
using dravik::nastran::scanBdf;
using testing_support::cardOf;

namespace {

// Resolution turns the words of a system into an origin and three unit axes in basic, taking the
// systems and grid points it refers to from a dataBase. The tests fill that database by hand, from
// cards, from OP2 records or from decks, then resolve one system with buildWrt0 or the whole set
// with makeAllCoordSysWrt0 and compare through expectAxes. Failing calls are also checked for what
// they print and for leaving the system unchanged. r2 is the cosine of 45 degrees in single
// precision.
const float r2 = 0.70710677f;

// x, y and z are given in system cp, with 0 for basic. A grid point with the same id is replaced.
void addGrid(dataBase& db, int id, int cp, float x, float y, float z) {
    db.getNodes()[id] = node(id, cp, vec(x, y, z));
}

// at() throws for a missing id, where operator[] would quietly add an unset system and hide the
// mistake.
nastranCs& stored(dataBase& db, int id) { return db.getCoordinateSystems().at(id); }

// The cards of a deck that the coordinate-system reader takes, and its grid
// points, in a database.
void readCoordsAndGrids(dataBase& db, const std::string& path) {
    testing_support::readDeck(
        path, [](const std::string& n) { return n.rfind("CORD", 0) == 0 || n == "GRID"; },
        [&](const scanBdf::card& c) {
            // Field 0 is the first one after the card name: the id, then the reference system and
            // the three coordinates. Whatever else passes the filter above starts with CORD and
            // goes to the reader under test.
            if (c.getName() == "GRID") {
                const int id = c[0];
                db.getNodes()[id] =
                    node(id, c[1], vec(c[2], c[3], c[4]), static_cast<int>(c[5]));
            } else {
                nastranCs::scanBdfCard(db, c);
            }
        });
}

void expectAxes(const nastranCs& cs, const vector3& O, const vector3& V1, const vector3& V2,
                const vector3& V3, float tol = 2e-6f) {
    vector3 o, v1, v2, v3;
    cs.getDefinitionWrt0(o, v1, v2, v3);
    // The traces put the system id and the vector's name in front of a failed component. The inner
    // braces end each vector's trace before the next one begins.
    SCOPED_TRACE("system " + std::to_string(cs.getId()));
    {
        SCOPED_TRACE("origin");
        expectNear(o, O(0), O(1), O(2), tol);
    }
    {
        SCOPED_TRACE("V1");
        expectNear(v1, V1(0), V1(1), V1(2), tol);
    }
    {
        SCOPED_TRACE("V2");
        expectNear(v2, V2(0), V2(1), V2(2), tol);
    }
    {
        SCOPED_TRACE("V3");
        expectNear(v3, V3(0), V3(1), V3(2), tol);
    }
}

// True when the lines printed hold the message of an error.
bool printed(const Lines& lines, const std::string& message) {
    const Lines l = withoutLineNumbers(lines);
    // Messages are printed with three blanks in front, and the whole line has to match, so a
    // longer message that contains this one does not count.
    return std::find(l.begin(), l.end(), "   " + message) != l.end();
}

vector3 basicOf(const dataBase& db, int gridId) {
    vector3 p;
    // System 0 is basic. The grid point must exist in db, because the pointer is used as it comes.
    db.getNode(gridId)->fillCoords(db, 0, p);
    return p;
}

} // namespace

TEST(NastranCoordSysResolve, Cord2CasesAndChains) {
    // A is the origin, B gives the direction of V3, and C fixes the half plane of V1. For C =
    // (1,1,0) above the basic origin, V3 x C = (-1,1,0) gives V2 = (-r2,r2,0), and V2 x V3 gives
    // V1 = (r2,r2,0). The lengths of AB and AC drop out, as the second case with 2 and 3 shows.
    struct Case {
        vector3 A, B, C, O, V1, V2, V3;
    };
    const Case cases[] = {
        {vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0), vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0),
         vec(0, 0, 1)},
        {vec(1, 2, 3), vec(1, 2, 5), vec(4, 2, 3), vec(1, 2, 3), vec(1, 0, 0), vec(0, 1, 0),
         vec(0, 0, 1)},
        {vec(0, 0, 0), vec(0, 0, 1), vec(1, 1, 0), vec(0, 0, 0), vec(r2, r2, 0), vec(-r2, r2, 0),
         vec(0, 0, 1)},
    };
    for (const Case& c : cases) {
        dataBase db;
        db.getCoordinateSystems()[4] = cord2(21, 4, 0, c.A, c.B, c.C);
        db.makeAllCoordSysWrt0(false);
        expectAxes(stored(db, 4), c.O, c.V1, c.V2, c.V3);
    }

    // 3 -> 2 -> 1 -> basic, resolved from 3: the chain is resolved on the way.
    dataBase db;
    auto& systems = db.getCoordinateSystems();
    // System 1 shifts basic by 10 along x, 2 coincides with 1, and 3 adds 5 along z, so the origin
    // of 3 is (10,0,5) in basic.
    systems[1] = cord2(21, 1, 0, vec(10, 0, 0), vec(10, 0, 1), vec(11, 0, 0));
    systems[2] = cord2(21, 2, 1, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    systems[3] = cord2(21, 3, 2, vec(0, 0, 5), vec(0, 0, 6), vec(1, 0, 5));
    systems[3].buildWrt0(db, false);
    EXPECT_TRUE(systems[1].getWrt0defined());
    EXPECT_TRUE(systems[2].getWrt0defined());
    expectAxes(systems[2], vec(10, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    expectAxes(systems[3], vec(10, 0, 5), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));

    // Without the rebuild flag changed words are not seen; with it they are.
    systems[1].setPoint(0, vec(20, 0, 0));
    systems[1].setPoint(1, vec(20, 0, 1));
    systems[1].setPoint(2, vec(21, 0, 0));
    // setPoint left the flags up, so system 3 still counts as resolved and keeps its x of 10.
    systems[3].buildWrt0(db, false);
    expectAxes(systems[3], vec(10, 0, 5), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    // The flag applies to the whole chain, not to system 3 alone: system 1 is resolved again from
    // its new words, which moves the origin of 3 from x = 10 to 20.
    systems[3].buildWrt0(db, true);
    expectAxes(systems[1], vec(20, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    expectAxes(systems[3], vec(20, 0, 5), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
}

// Long chains and references shared by many systems: each system is
// resolved once, after those it refers to, whatever the length of the chain
// (no recursion: a chain of any length resolves) and with the rebuild flag
// too (a ladder of CORD1 systems whose grid points lie in the two systems
// before it has 2^n paths from its top: resolved once per system, it ends).
TEST(NastranCoordSysResolve, LongChainsAndSharedReferencesResolveOnce) {
    const int n = 20000;
    dataBase chain;
    auto& systems = chain.getCoordinateSystems();
    // Each system lies 1 along x from the one before, so system id has its origin at x = id. The
    // first has RID 0, which is basic and ends the chain.
    for (int id = 1; id <= n; ++id)
        systems[id] = cord2(21, id, id - 1, vec(1, 0, 0), vec(1, 0, 1), vec(2, 0, 0));
    systems[n].buildWrt0(chain, false);
    expectAxes(systems[n], vec(n, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    EXPECT_TRUE(systems[1].getWrt0defined());
    // A change at the bottom reaches the top with the rebuild flag.
    systems[1].setPoint(0, vec(5, 0, 0));
    systems[1].setPoint(1, vec(5, 0, 1));
    systems[1].setPoint(2, vec(6, 0, 0));
    // The shift of system 1 grew from 1 to 5, so each origin above it moves by 4: n becomes n + 4.
    systems[n].buildWrt0(chain, true);
    expectAxes(systems[n], vec(n + 4, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    chain.makeAllCoordSysWrt0(true);
    // A system in the middle of the chain is looked at, 10000 + 4, as the top alone would not show
    // that the others were rebuilt.
    expectAxes(systems[n / 2], vec(n / 2 + 4, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));

    // System k from grid points in systems k-1 and k-2, each a shift of
    // basic by k along x.
    dataBase ladder;
    const int depth = 60;
    ladder.getCoordinateSystems()[1] = cord2(21, 1, 0, vec(1, 0, 0), vec(1, 0, 1), vec(2, 0, 0));
    // In basic the three points come to x = (k-1) + 1 = k, x = (k-2) + 2 = k with z = 1, and x =
    // (k-1) + 2 = k + 1. These are A, B and C of a system shifted by k. For k = 2 the middle point
    // refers to system 0, basic.
    for (int k = 2; k <= depth; ++k) {
        addGrid(ladder, 3 * k, k - 1, 1, 0, 0);
        addGrid(ladder, 3 * k + 1, k - 2, 2, 0, 1);
        addGrid(ladder, 3 * k + 2, k - 1, 2, 0, 0);
        ladder.getCoordinateSystems()[k] = withWords(18, k, {k, -1, -1, 3 * k, 3 * k + 1, 3 * k + 2});
    }
    nastranCs& top = stored(ladder, depth);
    top.buildWrt0(ladder, true);
    expectAxes(top, vec(depth, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    // A second rebuild starts from systems that are already resolved and must end as quickly as
    // the first.
    top.buildWrt0(ladder, true);
    ladder.makeAllCoordSysWrt0(true);
    expectAxes(top, vec(depth, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
}

// A failure inside a chain is reported by the system that failed, then by
// each system above it, the first asked last, as each would report it to the
// one that asked it; the systems below stay resolved, those above as they
// were.
TEST(NastranCoordSysResolve, FailureInsideAChainIsReportedUpTheChain) {
    dataBase db;
    auto& systems = db.getCoordinateSystems();
    for (int id = 1; id <= 5; ++id)
        systems[id] = cord2(21, id, id - 1, vec(1, 0, 0), vec(1, 0, 1), vec(2, 0, 0));
    // With B on A the vector for V3 has no length, so system 3 fails while 1 and 2 below it are
    // sound.
    systems[3].setPoint(1, vec(1, 0, 0)); // B equal to A
    CoutCapture out;
    expectErr([&] { systems[5].buildWrt0(db, false); });
    const Lines lines = withoutLineNumbers(out.lines());
    std::vector<std::string> ids;
    // The id follows the seven characters of "CSID = ". The order of these lines is the order of
    // the reports.
    for (const std::string& l : lines)
        if (l.rfind("CSID = ", 0) == 0) ids.push_back(l.substr(7));
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "4", "5"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   rethrow."), 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   in function :  coordSys::buildWrt0"), 3);
    // The cause is printed once, by system 3; systems 4 and 5 add just their own report.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   invalid vector v3."), 1);
    // The systems below are resolved before system 3 is tried, and its failure does not undo them.
    EXPECT_TRUE(systems[2].getWrt0defined());
    for (int id : {3, 4, 5}) EXPECT_FALSE(systems[id].getWrt0defined()) << id;
}

TEST(NastranCoordSysResolve, HandDeckWithCord1AndCylindricalReference) {
    // System 7 from grids 1, 5, 2; system 8 a cylindrical system given in 7;
    // system 9 with a blank RID.
    dataBase db;
    addGrid(db, 1, 0, 0, 0, 0);
    addGrid(db, 2, 0, 2, 0, 0);
    addGrid(db, 3, 0, 2, 1, 0);
    addGrid(db, 5, 0, 0, 0, 1);
    // The fields are the id and then the grid points for A, B and C: grid 1 at the origin, 5 on
    // the z axis and 2 on the x axis.
    nastranCs::scanBdfCard(db, cardOf("CORD1R", {"7", "1", "5", "2"}));
    // A card name in lower case still ends as kind 20, whereas setType refuses such a name.
    nastranCs::scanBdfCard(db, cardOf("cord2c", {"8", "7", "0.", "0.", "0.", "0.", "0.", "1.",
                                                "1.", "0.", "0."}));
    nastranCs::scanBdfCard(db, cardOf("CORD2S", {"9", "", "0.", "0.", "0.", "0.", "0.", "1.",
                                                "1.", "0.", "0."}));
    EXPECT_EQ(csProbe::wordsOf(stored(db, 7)), (std::vector<std::int32_t>{7, -1, -1, 1, 5, 2}));
    EXPECT_EQ(stored(db, 8).getType(), 20);
    // The blank RID is read as 0, so the system is given in basic.
    EXPECT_EQ(stored(db, 9).getRid(), 0);
    db.makeAllCoordSysWrt0(false);
    for (int id : {7, 8, 9})
        expectAxes(stored(db, id), vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));

    // A CORD1R whose second grid lies in a shifted system.
    dataBase db2;
    db2.getCoordinateSystems()[5] = cord2(21, 5, 0, vec(10, 0, 0), vec(10, 0, 1), vec(11, 0, 0));
    addGrid(db2, 1, 0, 10, 0, 0);
    // Grid 2 is (0,0,1) in system 5, which is (10,0,1) in basic: right above grid 1, so V3 is the
    // z axis.
    addGrid(db2, 2, 5, 0, 0, 1);
    addGrid(db2, 3, 0, 11, 0, 0);
    nastranCs::scanBdfCard(db2, cardOf("CORD1R", {"6", "1", "2", "3"}));
    // System 5 was not resolved beforehand; system 6 reaches it through the reference system of
    // grid 2.
    stored(db2, 6).buildWrt0(db2, false);
    EXPECT_TRUE(stored(db2, 5).getWrt0defined());
    expectAxes(stored(db2, 6), vec(10, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
}

TEST(NastranCoordSysResolve, FailuresReportAndLeaveTheFormerResolutionWhole) {
    // Each setUp defines system 4 so that it cannot be resolved; message is the cause that must be
    // printed.
    struct Case {
        std::string what;
        std::function<void(dataBase&)> setUp;
        std::string message;
    };
    const Case cases[] = {
        {"B equal to A",
         [](dataBase& db) {
             db.getCoordinateSystems()[4] = cord2(21, 4, 0, vec(1, 0, 0), vec(1, 0, 0), vec(0, 0, 0));
         },
         "invalid vector v3."},
        {"C on AB",
         [](dataBase& db) {
             // C lies on the axis AB, so V3 is fine but V3 x AC is zero and V2 has no direction.
             db.getCoordinateSystems()[4] = cord2(21, 4, 0, vec(0, 0, 0), vec(0, 0, 1), vec(0, 0, 3));
         },
         "invalid vector v2."},
        {"RID cycle 4 -> 5 -> 4",
         [](dataBase& db) {
             db.getCoordinateSystems()[4] = cord2(21, 4, 5, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
             db.getCoordinateSystems()[5] = cord2(20, 5, 4, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
         },
         "circular chain of reference systems."},
        {"RID naming itself",
         [](dataBase& db) {
             db.getCoordinateSystems()[4] = cord2(21, 4, 4, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
         },
         "circular chain of reference systems."},
        {"CORD1 with a grid in a system that depends on it",
         [](dataBase& db) {
             // The loop runs through a grid point: system 4 needs grid 2, grid 2 is given in
             // system 6, and system 6 has RID 4.
             db.getCoordinateSystems()[4] = withWords(18, 4, {4, -1, -1, 1, 2, 3});
             db.getCoordinateSystems()[6] = cord2(21, 6, 4, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
             addGrid(db, 1, 0, 0, 0, 0);
             addGrid(db, 2, 6, 0, 0, 1);
             addGrid(db, 3, 0, 1, 0, 0);
         },
         "circular chain of reference systems."},
        {"CORD1 grid missing",
         [](dataBase& db) {
             db.getCoordinateSystems()[4] = withWords(18, 4, {4, -1, -1, 1, 2, 99});
             addGrid(db, 1, 0, 0, 0, 0);
             addGrid(db, 2, 0, 0, 0, 1);
         },
         "grid point not found."},
        {"RID missing",
         [](dataBase& db) {
             db.getCoordinateSystems()[4] = cord2(21, 4, 77, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
         },
         "coordSys not found !"},
    };
    for (const Case& c : cases) {
        dataBase db;
        c.setUp(db);
        nastranCs& cs = stored(db, 4);
        // A former resolution, to be kept whole.
        csProbe::resolve(cs, vec(7, 7, 7), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
        CoutCapture out;
        // The rebuild flag is needed: the system is marked resolved, and a plain call would keep
        // that resolution without looking at the words.
        const dravik::err e = expectErr([&] { cs.buildWrt0(db, true); });
        EXPECT_TRUE(printed(out.lines(), "rethrow.")) << c.what;
        const Lines lines = withoutLineNumbers(out.lines());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "   " + c.message), lines.end()) << c.what;
        // The general text is printed for a missing grid point, not a line with its number.
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "grid point 99 not found."), lines.end()) << c.what;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "CSID = 4"), lines.end()) << c.what;
        const cachedDefinition d = csProbe::cached(cs);
        expectVec(d.O, 7, 7, 7);
        expectVec(d.V3, 0, 0, 1);
    }

    // An unresolved system stays unresolved; the report names it.
    dataBase db;
    db.getCoordinateSystems()[4] = cord2(21, 4, 0, vec(1, 0, 0), vec(1, 0, 0), vec(0, 0, 0));
    CoutCapture out;
    expectErr([&] { stored(db, 4).buildWrt0(db, false); });
    EXPECT_FALSE(stored(db, 4).getWrt0defined());
    const Lines lines = withoutLineNumbers(out.lines());
    // The lines below are read by index, so the test has to stop here if fewer were printed.
    ASSERT_GE(lines.size(), 6u);
    // The cause comes first, then the id, the kind and the system as a card, whose name is padded
    // to eight columns.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
              raised("coordSys::buildWrt0", "invalid vector v3."));
    EXPECT_EQ(lines[2], "CSID = 4");
    EXPECT_EQ(lines[3], "CSTYPE = 21");
    EXPECT_EQ(lines[4].substr(0, 8), "CORD2R  ");
}

TEST(NastranCoordSysResolve, KindAndDataBaseChecks) {
    struct otherDb : dataBase {};  // still a Nastran database
    nastranCs unset;
    dataBase db;
    CoutCapture out;
    // checkData accepts kind -1, but there is nothing to resolve in it, so buildWrt0 refuses it
    // and reports both the id and the kind as -1.
    expectErr([&] { unset.buildWrt0(db, false); });
    EXPECT_TRUE(printed(out.lines(), "rethrow."));
    const Lines lines = withoutLineNumbers(out.lines());
    EXPECT_EQ(lines[0], "type of coordinate system is -1");
    EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 3),
              raised("coordSys::buildWrt0", "unknown coordinate system type"));
    EXPECT_EQ(lines[3], "CSID = -1");
    EXPECT_EQ(lines[4], "CSTYPE = -1");

    // The solver-neutral kinds go to the base.
    nastranCs neutral = cord2(21, 3, 0, vec(0, 0, 0), vec(0, 0, 1), vec(0, 1, 0));
    // Kind 2 keeps the same thirteen words. With C on the y axis, V1 is (0,1,0) and V2 = V3 x V1 =
    // (-1,0,0).
    csProbe::setKind(neutral, 2);
    neutral.buildWrt0(db, false);
    expectAxes(neutral, vec(0, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1));
}

TEST(NastranCoordSysResolve, Readers) {
    dataBase db;
    // A CORD1 card with a second system; missing grids read as 0.
    nastranCs::scanBdfCard(db, cardOf("CORD1S", {"1", "11", "12", "13", "2", "21"}));
    EXPECT_EQ(csProbe::wordsOf(stored(db, 1)), (std::vector<std::int32_t>{1, -1, -1, 11, 12, 13}));
    // The card stops after grid 21, so the other two words of system 2 are filled with 0 and no
    // error is raised at reading.
    EXPECT_EQ(csProbe::wordsOf(stored(db, 2)), (std::vector<std::int32_t>{2, -1, -1, 21, 0, 0}));
    EXPECT_EQ(stored(db, 2).getType(), 19);
    // A blank field 4: one system.
    nastranCs::scanBdfCard(db, cardOf("CORD1R", {"3", "1", "2", "3", ""}));
    // Reading the blank field as an id would have stored a second system under 0.
    EXPECT_EQ(db.getCoordinateSystems().count(0), 0u);
    // A CORD2 card without continuation: C is 0; the later card replaces.
    nastranCs::scanBdfCard(db, cardOf("CORD2R", {"1", "", "1.", "2.", "3.", "4.", "5.", "6."}));
    EXPECT_EQ(csProbe::wordsOf(stored(db, 1)),
              (std::vector<std::int32_t>{1, -1, -1, 0, floatBits(1), floatBits(2), floatBits(3),
                                         floatBits(4), floatBits(5), floatBits(6), 0, 0, 0}));
    EXPECT_FALSE(stored(db, 1).getWrt0defined());
    // A real where an integer is due, and the reverse.
    {
        CoutCapture out;
        // "1." stands where the RID, an integer, is due.
        expectErr([&] { nastranCs::scanBdfCard(db, cardOf("CORD2R", {"5", "1.", "0."})); });
        EXPECT_TRUE(printed(out.lines(), "bad type."));
        // Without this the message of the first failure would satisfy the second check.
        out.clear();
        EXPECT_EQ(expectErr([&] {
                      // "1" has no decimal point, so it is an integer where a coordinate is due.
                      nastranCs::scanBdfCard(db, cardOf("CORD2R", {"5", "0", "1"}));
                  }).getFunctionText(),
                  "coordSys::scanBdfCard");
        EXPECT_TRUE(printed(out.lines(), "bad type."));
        // A refused card leaves no half-read system behind.
        EXPECT_EQ(db.getCoordinateSystems().count(5), 0u);
    }

    // OP2 GEOM1 records: two CORD2R entries.
    std::vector<int> rec = {2101, 21, 8, 2, 1, 2, 0, 0x00000000, static_cast<int>(0xC0000000), 0,
                            0x3F81701E, static_cast<int>(0xC0000000), 0, 0, 0, 0};
    // Id 3, two more header words, RID 2, then A, B and C: 13 words. With the three codes in front
    // and the first entry, the record has 3 + 13 + 13 = 29 words.
    const std::vector<int> second = {3, 1, 2, 2, 0, 0, 0, 0, 0, floatBits(1), floatBits(1), 0, 0};
    rec.insert(rec.end(), second.begin(), second.end());
    dataBase op2;
    nastranCs::scanOp2Record(op2, "GEOM1", static_cast<int>(rec.size()), rec);
    ASSERT_EQ(op2.getCoordinateSystems().size(), 2u);
    op2.makeAllCoordSysWrt0(false);
    const vector3 B = stored(op2, 2).getPoint(1);
    expectVec(B, 1.011234f, -2.0f, 0.0f);
    // B lies from A = (0,-2,0) along x, which gives V3, and C at the basic origin lies along y,
    // which gives V1. V2 = V3 x V1 is then the z axis.
    expectAxes(stored(op2, 2), vec(0, -2, 0), vec(0, 1, 0), vec(0, 0, 1), vec(1, 0, 0));
    EXPECT_EQ(stored(op2, 3).getRid(), 2);

    // nbrWords is given apart from the vector because the reader takes the length as an argument
    // of its own.
    struct Bad {
        std::vector<int> words;
        int nbrWords;
        std::string message;
    };
    // The second row announces 7 words with a vector of 6, and the third is too short to hold the
    // three codes.
    const Bad bad[] = {
        {{2101, 22, 8}, 3, "unknown numbers (2101,22,8)"},
        {{1701, 17, 6, 1, 0, 0}, 7, "invalid record length."},
        {{1701, 17}, 2, "invalid record length."},
    };
    for (const Bad& b : bad) {
        dataBase d;
        std::vector<int> w = b.words;
        CoutCapture out;
        expectErr([&] { nastranCs::scanOp2Record(d, "GEOM1", b.nbrWords, w); });
        EXPECT_TRUE(printed(out.lines(), b.message)) << b.message;
        EXPECT_TRUE(d.getCoordinateSystems().empty());
    }

    // A disabled kind is skipped with one line.
    nastranCs::csType::disable("CORD2S");
    // Three codes and one entry of 13 words make 16, so the length is right and the flag alone
    // causes the skip.
    std::vector<int> s = {2201, 22, 10, 4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    dataBase d;
    CoutCapture out;
    nastranCs::scanOp2Record(d, "GEOM1", 16, s);
    EXPECT_EQ(out.lines(), Lines{"      Skipping CORD2S record(2201,22,10) of length 16"});
    EXPECT_TRUE(d.getCoordinateSystems().empty());
}

// The conversions and rotations of every kind of system share their bodies;
// a Nastran system still reports under its own source, with its own texts.
TEST(NastranCoordSysResolve, SharedBodiesReportAsNastran) {
    dataBase db;
    const std::string a20 = "coordSys::changeCoordsA20", b02 = "coordSys::changeCoords02B";
    const std::string loc = "coordSys::fillLocVectsWrt0", oi = "coordSys::rotateAroundLocOi";
    struct Case {
        nastranCs cs;
        std::function<void(nastranCs&)> call;
        Lines printed;
    };
    // The lambdas capture p and e by reference, and p serves as input and output at once. All the
    // calls fail, so the values left in them do not matter.
    vector3 p = vec(1, 2, 3), e[3];
    // The first system is defined but not resolved. Those of kind 99 are resolved, so they get
    // past that check and fail on the kind. Index 4 is outside the axes 1 to 3, and the
    // solver-neutral kind 2 can be resolved but not rotated.
    const Case cases[] = {
        {cord2(21, 1, 0, p, p, p), [&](nastranCs& cs) { cs.changeCoordsA20(p, p); },
         Lines{"This Cid = 1"} + raised(a20, "no definition wrt 0 exists!") + traced(a20)},
        {alignedCs(99), [&](nastranCs& cs) { cs.changeCoords02B(p, p); },
         raised(b02, "unknown coordinate system type") + traced(b02)},
        {alignedCs(99), [&](nastranCs& cs) { cs.fillLocVectsWrt0(p, e[0], e[1], e[2]); },
         raised(loc, "unknown coordSys type.") + traced(loc)},
        {alignedCs(21), [&](nastranCs& cs) { cs.rotateAroundLocOi(db, 4, 1.0f); },
         raised(oi, "invalid value of i") + traced(oi + "(...)")},
        {alignedCs(2), [&](nastranCs& cs) { cs.rotateAroundLocOx(db, 1.0f); },
         raised(oi + "(...)", "unknown coordSys type") + traced(oi + "(...)") +
             traced("coordSys::rotateAroundLocOx(...)")},
    };
    for (const Case& c : cases) {
        // The rows are const and the calls need a system they may change; the row itself then
        // serves as the reference for the words.
        nastranCs cs = c.cs;
        CoutCapture out;
        expectErr([&] { c.call(cs); });
        EXPECT_EQ(withoutLineNumbers(out.lines()), c.printed);
        EXPECT_EQ(csProbe::wordsOf(cs), csProbe::wordsOf(c.cs));
    }
}

TEST(NastranCoordSysResolve, Rotations) {
    dataBase db;
    auto& systems = db.getCoordinateSystems();
    systems[1] = cord2(21, 1, 0, vec(100, 0, 0), vec(100, 0, 1), vec(101, 0, 0));
    const float halfPi = 1.5707964f;

    // A copy is turned, so system 1 in the database stays as the starting point for the other
    // rotations.
    nastranCs z = systems[1];
    z.rotateAroundLocOz(db, halfPi);
    // A quarter turn about V3 takes V1 to the old V2 and V2 to minus the old V1. The origin does
    // not move.
    expectAxes(z, vec(100, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1), 1e-5f);
    // B and C at the distance of the origin from basic.
    expectNear(vector3(z.getPoint(2)), 100, 100, 0, 1e-4f);

    nastranCs x = systems[1];
    x.rotateAroundLocOx(db, halfPi);
    // About V1 the turn takes V2 to V3 and V3 to minus V2, the right-handed sense.
    expectAxes(x, vec(100, 0, 0), vec(1, 0, 0), vec(0, 0, 1), vec(0, -1, 0), 1e-5f);
    nastranCs y = systems[1];
    y.rotateAroundLocOy(db, halfPi);
    // About V2 the turn takes V3 to V1 and V1 to minus V3.
    expectAxes(y, vec(100, 0, 0), vec(0, 0, -1), vec(0, 1, 0), vec(1, 0, 0), 1e-5f);

    // About a direction: the same as about the own z axis, whatever its length.
    nastranCs v = systems[1];
    v.rotateAroundOrigOv(db, vec(0, 0, 7), halfPi);
    expectAxes(v, vec(100, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1), 1e-5f);

    // A CORD1 system becomes a CORD2 of its family relative to basic.
    addGrid(db, 1, 0, 0, 0, 0);
    addGrid(db, 2, 0, 0, 0, 1);
    addGrid(db, 3, 0, 1, 0, 0);
    systems[2] = withWords(17, 2, {2, -1, -1, 1, 2, 3});
    // Even a zero angle rewrites the system: kind 17 becomes 20, the 6 words become 13, and the
    // grid points no longer define it.
    systems[2].rotateAroundLocOz(db, 0.0f);
    EXPECT_EQ(systems[2].getType(), 20);
    EXPECT_EQ(systems[2].getNbrWords(), 13);
    EXPECT_EQ(systems[2].getRid(), 0);
    EXPECT_EQ(csProbe::wordsOf(systems[2])[0], 2);
    // The origin coincides with that of basic, so its distance is 0 and would put B on A. B is
    // placed 0.01 along the axis instead.
    expectNear(vector3(systems[2].getPoint(1)), 0, 0, 0.01f);

    // Refusals leave the system as it was.
    nastranCs keep = systems[1];
    CoutCapture out;
    expectErr([&] { keep.rotateAroundLocOi(db, 4, 1.0f); });
    EXPECT_TRUE(printed(out.lines(), "invalid value of i"));
    // A zero vector gives no direction to turn about.
    expectErr([&] { keep.rotateAroundOrigOv(db, vec(0, 0, 0), 1.0f); });
    EXPECT_TRUE(printed(out.lines(), "invalid rotation vector"));
    EXPECT_EQ(csProbe::wordsOf(keep), csProbe::wordsOf(systems[1]));
}

// Every kind of system of a deck, CORD1 and CORD2, given in basic or in
// another system: a refused rotation leaves it as it was, and the database
// reads on.
TEST(NastranCoordSysResolve, NonFiniteRotationsAreRefusedAndChangeNothing) {
    testing_support::deckDir dir;
    dataBase db;
    CoutCapture out;
    db.readBdf(dir.write("systems.bdf",
                         "BEGIN BULK\n"
                         "CORD2C,1,0,10.,0.,0.,10.,0.,1.\n,11.,0.,0.\n"
                         "CORD2S,3,1,1.,0.,0.,1.,0.,1.\n,2.,0.,0.\n"
                         "CORD1R,4,11,12,13\n"
                         "CORD1C,2,11,12,13,5,11,12,13\n"
                         "GRID,11,,0.,0.,0.\nGRID,12,,0.,0.,1.\nGRID,13,,1.,1.,0.\n"
                         "ENDDATA\n"),
               {}, "", {}, false, false);
    // The five ids cover CORD2C, CORD1C, CORD2S, CORD1R and the second system of the CORD1C card.
    for (int id : {1, 2, 3, 4, 5}) {
        for (const testing_support::refusedRotation& r : testing_support::refusedRotations()) {
            SCOPED_TRACE(testing::Message() << id << " " << r.name);
            nastranCs& cs = stored(db, id);
            // Taken anew for each rotation, so a change is blamed on the call that made it.
            const testing_support::snapshot before(cs);
            // The output is emptied so that the message found below comes from this rotation and
            // not from an earlier one.
            out.clear();
            expectErr([&] { r.rotate(cs, db); });
            EXPECT_NE(out.str().find(r.message), std::string::npos) << out.str();
            EXPECT_TRUE(testing_support::snapshot(cs) == before);
        }
    }
    // Far from basic the rotated definition no longer resolves: its points
    // lie beyond single precision.
    db.readBdf(dir.write("far.bdf", "BEGIN BULK\nCORD2R,6,0,2.+38,0.,0.,2.+38,0.,1.\n,3.+38,0.,0.\n"
                                    "CORD1R,7,14,15,16\nGRID,14,,2.+38,0.,0.\n"
                                    "GRID,15,,2.+38,0.,1.\nGRID,16,,3.+38,0.,0.\nENDDATA\n"),
               {}, "", {}, false, false);
    for (int id : {6, 7}) {
        SCOPED_TRACE(id);
        nastranCs& cs = stored(db, id);
        const testing_support::snapshot before(cs);
        // The angle is ordinary. With C placed at the distance 2e38 from an origin at x = 2e38,
        // its x would be about 2e38 + 2e38 * cos(0.5) = 3.76e38, above the largest float of about
        // 3.40e38.
        expectErr([&] { cs.rotateAroundLocOz(db, 0.5f); });
        EXPECT_TRUE(testing_support::snapshot(cs) == before);
    }
    db.readBdf(dir.write("more.bdf", "BEGIN BULK\nGRID,20,3,2.,90.,0.\nGRID,21,2,1.,0.,3.\nENDDATA\n"),
               {}, "", {}, false, false);
    vector3 p;
    db.getNodeCoords(20, 0, p);
    // System 3 has its origin at radius 1 in system 1, which is (11,0,0) in basic. Radius 2 at 90
    // degrees from its z axis adds 2 along x and gives 13.
    expectNear(p, 13, 0, 0, 1e-5f);
    db.getNodeCoords(21, 0, p);
    // System 2 takes its x direction from grid 13 at (1,1,0), so radius 1 at angle 0 lies at 45
    // degrees in basic.
    expectNear(p, std::sqrt(0.5f), std::sqrt(0.5f), 3, 1e-5f);
}

TEST(NastranCoordSysResolve, InitWithOriginAndTwoAxes) {
    dataBase db;
    db.getCoordinateSystems()[7] = cord2(21, 7, 0, vec(100, 0, 0), vec(100, 0, 1), vec(101, 0, 0));
    // O, Vi and Vj are the input, with i and j saying which axes the vectors are; A, B and C are
    // the points expected in the words, in coordinates of system rid.
    struct Case {
        std::string name;
        int rid;
        vector3 O;
        int i;
        vector3 Vi;
        int j;
        vector3 Vj;
        int kind;
        vector3 A, B, C;
    };
    // B and C are placed at the distance of the origin from basic: 10 in the second row, whatever
    // the lengths 2 and 3 of the vectors, and 1 where that distance is 0. In the last row O is
    // zero in system 7 but 100 away from basic, hence the 100.
    const Case cases[] = {
        {"CORD2R", 0, vec(0, 0, 0), 1, vec(1, 0, 0), 2, vec(0, 1, 0), 21, vec(0, 0, 0),
         vec(0, 0, 1), vec(1, 0, 0)},
        {"CORD2R", 0, vec(10, 0, 0), 1, vec(2, 0, 0), 2, vec(0, 3, 0), 21, vec(10, 0, 0),
         vec(10, 0, 10), vec(20, 0, 0)},
        {"CORD2C", 0, vec(0, 0, 0), 3, vec(0, 0, 1), 1, vec(1, 1, 0), 20, vec(0, 0, 0),
         vec(0, 0, 1), vec(r2, r2, 0)},
        {"CORD2R", 7, vec(0, 0, 0), 1, vec(1, 0, 0), 2, vec(0, 1, 0), 21, vec(0, 0, 0),
         vec(0, 0, 100), vec(100, 0, 0)},
    };
    for (const Case& c : cases) {
        nastranCs cs;
        cs.initWithOViVj(c.name, db, c.rid, c.O, c.i, c.Vi, c.j, c.Vj);
        EXPECT_EQ(cs.getType(), c.kind);
        // The call sets id 0, where a new system has -1; the caller has to give it its own id.
        EXPECT_EQ(cs.getId(), 0);
        EXPECT_EQ(cs.getRid(), c.rid);
        // The system is resolved by the call itself, so no buildWrt0 has to follow.
        EXPECT_TRUE(cs.getWrt0defined());
        expectNear(vector3(cs.getPoint(0)), c.A(0), c.A(1), c.A(2), 1e-5f);
        expectNear(vector3(cs.getPoint(1)), c.B(0), c.B(1), c.B(2), 1e-4f);
        expectNear(vector3(cs.getPoint(2)), c.C(0), c.C(1), c.C(2), 1e-4f);
    }

    // Refusals leave the system as it was.
    struct Bad {
        std::string name;
        int rid, i, j;
        std::string message;
    };
    // The first row breaks two rules, an unknown name and i equal to j, and the message shows that
    // the indices are compared before the name is looked up. The axes run from 1 to 3, so 0 and 4
    // are both refused.
    const Bad bad[] = {
        {"BAD", 0, 2, 2, "i cannot be equal to j."},
        {"cord2r", 0, 1, 2, "invalid coordSys type name."},
        {"CORD2R", 0, 0, 2, "invalid value of i or j."},
        {"CORD2R", 0, 1, 4, "invalid value of i or j."},
        {"CORD2R", 99, 1, 2, "coordSys not found !"},
    };
    for (const Bad& b : bad) {
        nastranCs cs = cord2(22, 5, 0, vec(1, 2, 3), vec(1, 2, 4), vec(2, 2, 3));
        // Resolved beforehand, so that a refusal that cleared the flag would be noticed below.
        cs.buildWrt0(db, false);
        const std::vector<std::int32_t> before = csProbe::wordsOf(cs);
        CoutCapture out;
        expectErr([&] { cs.initWithOViVj(b.name, db, b.rid, vec(0, 0, 0), b.i, vec(1, 0, 0), b.j,
                                          vec(0, 1, 0)); });
        EXPECT_TRUE(printed(out.lines(), b.message)) << b.message;
        EXPECT_EQ(cs.getType(), 22);
        EXPECT_EQ(cs.getId(), 5);
        EXPECT_EQ(csProbe::wordsOf(cs), before);
        EXPECT_TRUE(cs.getWrt0defined());
    }
}

TEST(NastranCoordSysResolve, RealDeckCord2ChainsAndSphericalGrids) {
    PELOMARIX_NEEDS_FIXTURE("other/cqrcc128a.bdf");
    // CORD2C 1, CORD2R 2 and CORD2S 3 given in the cylindrical system 1,
    // with grid points in the spherical system 3 (axes worked out by hand).
    dataBase db;
    const testing_support::deckWithoutReplications deck(testing_support::nastranFixture("other/cqrcc128a.bdf"));
    readCoordsAndGrids(db, deck.path());
    // Stops here on a wrong count, before stored() would throw for a missing id.
    ASSERT_EQ(db.getCoordinateSystems().size(), 3u);
    db.makeAllCoordSysWrt0(false);
    expectAxes(stored(db, 1), vec(3, -1, 0), vec(0, r2, -r2), vec(0, r2, r2), vec(1, 0, 0));
    expectAxes(stored(db, 2), vec(0, -2, 0), vec(0, 1, 0), vec(0, 0, 1), vec(1, 0, 0));
    expectAxes(stored(db, 3), vec(3, -4, 0), vec(0, r2, -r2), vec(0, r2, r2), vec(1, 0, 0), 1e-5f);

    struct Grid {
        int id;
        float x, y, z;
    };
    // The points lie at radius 3 from the origin (3,-4,0) of system 3; 1.5 and 2.5980762 are 3
    // times the sine and cosine of 30 degrees. Grid 3313 is 3 along V1, and 3314 is 1.5 along V1
    // plus 2.5980762 along V2. Grid 3301 is at the basic origin.
    const Grid grids[] = {
        {3313, 3.0f, -4.0f + 3.0f * r2, -3.0f * r2},
        {3314, 3.0f, -4.0f + 1.5f * r2 + 2.5980762f * r2, -1.5f * r2 + 2.5980762f * r2},
        {3316, 3.0f + 2.5980762f, -4.0f + 1.5f * r2, -1.5f * r2},
        {3301, 0.0f, 0.0f, 0.0f},
    };
    for (const Grid& g : grids) {
        const vector3 p = basicOf(db, g.id);
        expectNear(p, g.x, g.y, g.z, 2e-5f);
    }
}

TEST(NastranCoordSysResolve, RealDeckCord1FromGridsInFreeField) {
    PELOMARIX_NEEDS_FIXTURE("other/cbus129.bdf");
    dataBase db;
    readCoordsAndGrids(db, testing_support::nastranFixture("other/cbus129.bdf"));
    ASSERT_EQ(db.getCoordinateSystems().size(), 3u);
    // The order of the card is kept, grids 1, 4 and 3 for A, B and C; sorting them would turn the
    // axes.
    EXPECT_EQ(csProbe::wordsOf(stored(db, 2)), (std::vector<std::int32_t>{2, -1, -1, 1, 4, 3}));
    db.makeAllCoordSysWrt0(false);
    expectAxes(stored(db, 1), vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
    // Basic turned by 90 degrees about z.
    expectAxes(stored(db, 2), vec(0, 0, 0), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1));
    // The basic axes in cyclic order, y, z, x, which is still right-handed.
    expectAxes(stored(db, 3), vec(0, 0, 0), vec(0, 1, 0), vec(0, 0, 1), vec(1, 0, 0));
}
