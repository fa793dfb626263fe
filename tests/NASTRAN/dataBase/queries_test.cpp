// Queries of a small model read from bulk data: cross tables and
// association queries, groups, ranges, laminates, grid points, element
// queries, summary, written lines and the result type table.

#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/material/material.hpp"
#include "CLA/util/idfier.hpp"
#include "COMMON/dataBase/gmsh.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"
#include "support/partialGroup.hpp"

using dravik::group;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;
using Lines = std::vector<std::string>;
using ids = group::idSet;

namespace {

const char* const deck =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,3,1.,1.,0.\n"
    "GRID,4,,0.,1.,0.\n"
    "GRID,5,,2.,0.,0.\n"
    "CQUAD4,10,6,1,2,3,4\n"
    "CTRIA3,11,7,2,5,3\n"
    "CROD,12,8,1,5\n"
    "RBE2,20,5,123456,4\n"
    "MPC,30,1,1,1.,2,1,-1.\n"
    "$ composite properties in short free-field lines\n"
    "PCOMP,6,,,,,,,\n"
    ",1,0.1,0.,YES,1,0.2,45.\n"
    "PCOMPG,7,,,,,,,\n"
    ",101,1,0.1,30.\n"
    ",102,2,0.1,-30.\n"
    "PROD,8,1,1.\n"
    "MAT1,1,1.+7,,0.3\n"
    "MAT8,2,1.+7,1.+6,0.3,5.+5\n"
    "CORD2R,3,0,10.,0.,0.,10.,0.,1.\n"
    ",11.,0.,0.\n"
    "ENDDATA\n";

class NastranQueries : public ::testing::Test {
protected:
    void SetUp() override {
        CoutCapture out;
        db.readBdf(dir.write("model.bdf", deck), {}, "", {}, false, false);
    }
    testing_support::deckDir dir;
    dataBase db;
};

} // namespace

TEST_F(NastranQueries, AssociationsThroughTheCrossTables) {
    group in, out;
    in.addNodeEntity(2);
    in.addNodeEntity(3);
    db.getElementsAssociatedToNodes(in, out);
    EXPECT_EQ(out.getElements(), (ids{10, 11}));
    EXPECT_TRUE(out.getNodes().empty());

    in.removeAllEntities();
    in.addNodeEntity(5);
    db.getRbesAssociatedToNodes(in, out);
    EXPECT_EQ(out.getRbes(), (ids{20}));

    in.removeAllEntities();
    in.addMpcEntity(20);
    in.addMpcEntity(30); // an MPC set, no rigid element
    db.getNodesAssociatedToRbes(in, out);
    EXPECT_EQ(out.getNodes(), (ids{4, 5}));

    in.removeAllEntities();
    in.addElementEntity(10);
    in.addElementEntity(20); // a rigid element's id
    db.getNodesAssociatedToElements(in, out);
    EXPECT_EQ(out.getNodes(), (ids{1, 2, 3, 4}));

    // Material 1 is used by plies of both composites and by the rod.
    db.getElementsAssociatedToMaterials({1}, out);
    EXPECT_EQ(out.getElements(), (ids{10, 11, 12}));
    db.getElementsAssociatedToMaterials({2, 99}, out);
    EXPECT_EQ(out.getElements(), (ids{11}));
    db.getElementsAssociatedToProperties({8, 77}, out);
    EXPECT_EQ(out.getElements(), (ids{12}));
    db.getElementsAssociatedToPlies({102}, out);
    EXPECT_EQ(out.getElements(), (ids{11}));
    // Only composite properties are laminates.
    db.getElementsAssociatedToLaminates({6, 7, 8}, out);
    EXPECT_EQ(out.getElements(), (ids{10, 11}));
}

namespace {

// A strip of twenty quadrangles of one property and material, and two rigid
// elements on its grid points.
std::string stripDeck() {
    std::string text = "BEGIN BULK\n";
    for (int i = 1; i <= 42; ++i)
        text += "GRID," + std::to_string(i) + ",," + std::to_string(i % 21) + ".," + std::to_string(i / 22) + ".,0.\n";
    for (int j = 1; j <= 20; ++j)
        text += "CQUAD4," + std::to_string(100 + j) + ",1," + std::to_string(j) + "," + std::to_string(j + 1) + "," +
                std::to_string(j + 22) + "," + std::to_string(j + 21) + "\n";
    text += "RBE2,200,1,123456,2,3,4,5,6\n,7,8,9,10\nRBE2,201,30,123,31,32,33\n";
    return text + "PSHELL,1,1,0.1\nMAT1,1,7.+4,,.3\nENDDATA\n";
}

} // namespace

// A query that fails keeps in its output what it had put in before the
// failure: the output is emptied first, whatever it held, and keeps its name.
class NastranOutputsUpToAFailure : public NastranQueries {};

TEST_F(NastranOutputsUpToAFailure, RigidElementOfNoKind) {
    dataBase rigid;
    {
        CoutCapture out;
        rigid.readBdf(dir.write("rigid.bdf", "BEGIN BULK\nGRID,9,,0.,0.,0.\nGRID,10,,1.,0.,0.\n"
                                              "RBE2,200,10,123,9\nENDDATA\n"),
                      {}, "", {}, false, false);
    }
    rigid.getRbes()[300] = dravik::nastran::mpc();
    group in;
    in.addMpcEntity(200);
    in.addMpcEntity(300);
    group out = testing_support::heldOutput();
    CoutCapture messages;
    const dravik::err e = expectErr([&] { rigid.getNodesAssociatedToRbes(in, out); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::getNodesAssociatedToRbes");
    EXPECT_NE(messages.str().find("Unknown mpc type!"), std::string::npos);
    EXPECT_EQ(out.getName(), "OUT");
    EXPECT_EQ(out.getNodes(), (ids{9, 10}));
    EXPECT_TRUE(out.getElements().empty());
    EXPECT_TRUE(out.getRbes().empty());
    EXPECT_TRUE(out.getCoordinateSystems().empty());
}

TEST_F(NastranOutputsUpToAFailure, FailedAllocations) {
    dataBase strip;
    {
        CoutCapture out;
        strip.readBdf(dir.write("strip.bdf", stripDeck()), {}, "", {}, false, false);
    }
    group all;
    strip.getGroupAllFEM(all);
    const std::set<int> one = {1};
    struct query {
        const char* name;
        std::function<void(group&)> call;
        // Whether a failure may leave a part that is not empty: the grid
        // points of elements are put in at once.
        bool partSeen;
    };
    const query queries[] = {
        {"getElementsAssociatedToNodes", [&](group& g) { strip.getElementsAssociatedToNodes(all, g); }, true},
        {"getRbesAssociatedToNodes", [&](group& g) { strip.getRbesAssociatedToNodes(all, g); }, false},
        {"getNodesAssociatedToRbes", [&](group& g) { strip.getNodesAssociatedToRbes(all, g); }, true},
        {"getNodesAssociatedToElements", [&](group& g) { strip.getNodesAssociatedToElements(all, g); }, false},
        {"getElementsAssociatedToProperties", [&](group& g) { strip.getElementsAssociatedToProperties(one, g); },
         true},
        {"getElementsAssociatedToMaterials", [&](group& g) { strip.getElementsAssociatedToMaterials(one, g); },
         true},
        {"getGroupAllNodes", [&](group& g) { strip.getGroupAllNodes(g); }, true},
        {"getGroupAllFEM", [&](group& g) { strip.getGroupAllFEM(g); }, true},
    };
    for (const query& q : queries) {
        SCOPED_TRACE(q.name);
        const int parts = testing_support::expectPartsOfTheAnswer(q.call);
        if (q.partSeen) {
            EXPECT_GT(parts, 0);
        }
    }
}

// The export stops at a laminate whose ply names a material the model lacks:
// stored before its properties fail to be calculated, after the materials
// and the laminates before it; the one after it is not exported.
TEST_F(NastranOutputsUpToAFailure, LaminateExport) {
    dataBase plies;
    {
        CoutCapture out;
        plies.readBdf(dir.write("plies.bdf", "BEGIN BULK\nMAT1,1,7.+4,,.3\nMAT1,2,2.+5,,.3\n"
                                              "PCOMP,6\n,1,0.1,0.,YES,2,0.2,45.\nPCOMP,7\n,99,0.1,0.\n"
                                              "PCOMP,8\n,1,0.1,0.\nENDDATA\n"),
                      {}, "", {}, false, false);
    }
    dravik::cla::dataBase cla;
    dravik::cla::material old;
    old.setId(dravik::cla::idfier(77, "OLD"));
    cla.insertMaterial(old);
    CoutCapture out;
    const dravik::err e = expectErr([&] { plies.fillCompDB(cla); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::fillCompDB(...)");
    std::vector<int> materials, laminates;
    for (const auto& m : cla.getMaterials()) materials.push_back(m.first.intId);
    for (const auto& l : cla.getLaminates()) laminates.push_back(l.first.intId);
    EXPECT_EQ(materials, (std::vector<int>{1, 2}));
    EXPECT_EQ(laminates, (std::vector<int>{6, 7}));
}

// The tables of the elements are built by the first query that needs them:
// threads that query a model read once at the same time all find them whole.
TEST_F(NastranQueries, FirstQueriesFromSeveralThreads) {
    constexpr int nbrThreads = 4;
    group answers[nbrThreads][2];
    std::vector<std::thread> threads;
    for (int t = 0; t < nbrThreads; ++t)
        threads.emplace_back([&, t] {
            group nodes;
            nodes.addNodeEntity(2);
            nodes.addNodeEntity(3);
            db.getElementsAssociatedToNodes(nodes, answers[t][0]);
            db.getElementsAssociatedToMaterials({1}, answers[t][1]);
        });
    for (std::thread& t : threads) t.join();
    for (const auto& a : answers) {
        EXPECT_EQ(a[0].getElements(), (ids{10, 11}));
        EXPECT_EQ(a[1].getElements(), (ids{10, 11, 12}));
    }
}

// The nodes of elements come out ascending and once each, however the model
// numbers them: ids far apart, negative ones, ids that no grid point has, and
// a group that is both the elements asked about and the answer.
TEST_F(NastranQueries, NodesOfElementsWhateverTheNumbering) {
    const char* const sparse =
        "BEGIN BULK\n"
        "GRID,1,,0.,0.,0.\n"
        "GRID,2000000000,,1.,0.,0.\n"
        "GRID,70000,,1.,1.,0.\n"
        "CROD,1,8,2000000000,1\n"
        "CROD,2,8,1,70000\n"
        "CROD,3,8,70000,2000000000\n"
        "CROD,4,8,5,1\n"
        "PROD,8,1,1.\n"
        "MAT1,1,1.+7,,0.3\n"
        "ENDDATA\n";
    dataBase sparseDb;
    {
        CoutCapture out;
        sparseDb.readBdf(dir.write("sparse.bdf", sparse), {}, "", {}, false, false);
    }
    group in, out;
    for (int e : {1, 2, 3, 4}) in.addElementEntity(e);
    sparseDb.getNodesAssociatedToElements(in, out);
    EXPECT_EQ(out.getNodes(), (ids{1, 5, 70000, 2000000000}));

    in.setName("kept");
    in.addNodeEntity(3);
    in.removeElements();
    in.addElementEntity(2);
    in.addElementEntity(3);
    in.addElementEntity(99);
    sparseDb.getNodesAssociatedToElements(in, in);
    EXPECT_EQ(in.getNodes(), (ids{1, 70000, 2000000000}));
    EXPECT_TRUE(in.getElements().empty());
    EXPECT_EQ(in.getName(), "kept");

    // Dense ids: the same as the tight numbering of the first model.
    group four;
    four.addElementEntity(10);
    four.addElementEntity(11);
    four.addElementEntity(12);
    db.getNodesAssociatedToElements(four, four);
    EXPECT_EQ(four.getNodes(), (ids{1, 2, 3, 4, 5}));
}

// The elements of a group are found in the model whatever ids it holds
// besides: below, between and above those of the model; and the nodes of
// kinds whose lists are put together (a tetrahedron without its mid-side
// nodes) or that have none (scalar points).
TEST_F(NastranQueries, NodesOfElementsAmongIdsTheModelLacks) {
    const char* const mixed =
        "BEGIN BULK\n"
        "GRID,1,,0.,0.,0.\n"
        "GRID,2,,1.,0.,0.\n"
        "GRID,3,,0.,1.,0.\n"
        "GRID,4,,0.,0.,1.\n"
        "GRID,9,,2.,0.,0.\n"
        "CROD,10,8,1,2\n"
        "CTETRA,11,5,1,2,3,4\n"
        "CROD,13,8,3,9\n"
        "SPOINT,14\n"
        "CROD,16,8,4,9\n"
        "PROD,8,1,1.\n"
        "PSOLID,5,1\n"
        "MAT1,1,1.+7,,0.3\n"
        "ENDDATA\n";
    dataBase mixedDb;
    {
        CoutCapture out;
        mixedDb.readBdf(dir.write("mixed.bdf", mixed), {}, "", {}, false, false);
    }
    const struct {
        std::vector<int> elements;
        ids nodes;
    } cases[] = {
        {{5, 10}, {1, 2}},
        {{11}, {1, 2, 3, 4}},
        {{10, 13}, {1, 2, 3, 9}},
        {{12, 13, 15, 16}, {3, 4, 9}},
        {{14}, {}},
        {{14, 16, 17, 99}, {4, 9}},
        {{-3, 0, 99}, {}},
    };
    for (const auto& c : cases) {
        group in, out;
        for (int e : c.elements) in.addElementEntity(e);
        mixedDb.getNodesAssociatedToElements(in, out);
        EXPECT_EQ(out.getNodes(), c.nodes) << c.elements.front() << "..." << c.elements.back();
        EXPECT_TRUE(out.getElements().empty());
    }
}

TEST_F(NastranQueries, GroupsAndRanges) {
    group g;
    g.addNodeEntity(1);
    g.addNodeEntity(99);
    g.addElementEntity(10);
    g.addElementEntity(20);
    g.addMpcEntity(20);
    g.addMpcEntity(30);
    g.addCoordSysEntity(0);
    g.addCoordSysEntity(3);
    db.matchGroupWithFEM(g);
    EXPECT_EQ(g.getNodes(), (ids{1}));
    EXPECT_EQ(g.getElements(), (ids{10}));
    EXPECT_EQ(g.getRbes(), (ids{20}));
    EXPECT_EQ(g.getCoordinateSystems(), (ids{3}));

    db.getGroupAllFEM(g);
    EXPECT_EQ(g.getNodes(), (ids{1, 2, 3, 4, 5}));
    EXPECT_EQ(g.getElements(), (ids{10, 11, 12}));
    EXPECT_EQ(g.getRbes(), (ids{20}));
    db.getGroupAllRbes(g);
    EXPECT_TRUE(g.getNodes().empty());
    EXPECT_EQ(g.getRbes(), (ids{20}));

    struct rangeCase {
        const char* kind;
        int lo, hi;
        ids expected;
    };
    for (const rangeCase& c : std::vector<rangeCase>{{"Node", 2, 4, {2, 3, 4}},
                                                     {"Node", 5, 5, {5}},
                                                     {"Element", -1, -1, {10, 11, 12}},
                                                     {"MPC", 0, 100, {20}},
                                                     {"CoordSys", 0, 2, {}},
                                                     {"Node", 4, 2, {}}}) {
        ids s;
        db.insertEntitiesByType(c.kind, s, c.lo, c.hi);
        EXPECT_EQ(s, c.expected) << c.kind << " " << c.lo << " " << c.hi;
    }
    struct badCase {
        const char* kind;
        int lo, hi;
        const char* message;
    };
    for (const badCase& c : std::vector<badCase>{{"Node", -1, 7, "   invalid range definition"},
                                                 {"Nodes", 0, 7, "   invalid entities"},
                                                 {"x", -5, 3, "   invalid range definition"}}) {
        ids s{42};
        CoutCapture out;
        expectErr([&] { db.insertEntitiesByType(c.kind, s, c.lo, c.hi); });
        EXPECT_EQ(out.lines()[1], c.message);
        EXPECT_EQ(s, (ids{42}));
    }
}

TEST_F(NastranQueries, LaminatesGridPointsAndElements) {
    EXPECT_TRUE(db.elementIsLaminated(10));
    EXPECT_TRUE(db.elementIsLaminated(11));
    EXPECT_FALSE(db.elementIsLaminated(12));
    EXPECT_EQ(db.getLamIdAssociatedToElement(11), 7);
    EXPECT_FLOAT_EQ(db.getPlyAngle(6, 2), 45.f);
    EXPECT_FLOAT_EQ(db.getPlyAngle(7, 102), -30.f);
    EXPECT_FLOAT_EQ(db.getPlyAngle(8, 1), 0.f);
    EXPECT_FLOAT_EQ(db.getPlyAngle(99, 1), 0.f);
    {
        CoutCapture out;
        expectErr([&] { db.getPlyAngle(6, 3); });
        EXPECT_EQ(out.lines()[1], "   invalid layerId argument.");
        out.clear();
        expectErr([&] { db.elementIsLaminated(20); });
        const Lines lines = out.lines();
        EXPECT_EQ(lines[0], "No Element with ID = 20 found in the DataBase.");
        EXPECT_EQ(lines[3], "   3 elements");
        EXPECT_EQ(lines[16], "   cannot check element laminate properties");
    }

    dravik::algebra::vector3 p;
    db.getNodeCoords(3, 0, p);
    EXPECT_NEAR(p(0), 11.f, 1e-5f);
    EXPECT_NEAR(p(1), 1.f, 1e-5f);
    db.getNodeCoords(3, -100, p);
    EXPECT_NEAR(p(0), 1.f, 1e-6f);
    db.getNodeCoords(99, 0, p);
    EXPECT_FLOAT_EQ(p(2), -1.0e20f);
    int cs = 0;
    db.getNodeRcId(3, cs);
    EXPECT_EQ(cs, 3);
    db.getNodeAcId(99, cs);
    EXPECT_EQ(cs, -9999);

    // A rigid element is no element for the element queries.
    EXPECT_EQ(db.getElementType(20), -1);
    EXPECT_EQ(db.getElementTypeName(20), "NONE");
    EXPECT_EQ(db.getElementDim(20), -1);
    EXPECT_EQ(db.getElementNbrNodes(20), 0);
    EXPECT_EQ(db.getElementPropertyId(20), -1);
    EXPECT_EQ(db.getElementTypeName(10), "CQUAD4");
    EXPECT_EQ(db.getElementNbrNodes(11), 3);
    EXPECT_EQ(db.getElementPropertyId(12), 8);
    EXPECT_TRUE(db.checkRbeExists(20));
    EXPECT_FALSE(db.checkRbeExists(30));
}

TEST_F(NastranQueries, SummaryAndWrittenLines) {
    std::ostringstream os;
    db.writeSummary(os);
    std::istringstream is(os.str());
    Lines lines;
    for (std::string l; std::getline(is, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 8),
              (Lines{"   1 Coordinate systems", "   3 elements", "   2 materials", "   1 rbes",
                     "   5 nodes", "   3 properties", "   1 mpcs"}));

    dravik::nastran::opfManip opf;
    std::list<std::string> out{"kept"};
    db.writeBdfLines(opf, "Elements,Nodes", out);
    ASSERT_EQ(out.size(), 1u + 5 + 3 + 1);
    EXPECT_EQ(out.front(), "kept");
    EXPECT_EQ(std::next(out.begin())->substr(0, 8), "GRID    ");
    EXPECT_EQ(std::next(out.begin(), 6)->substr(0, 8), "CQUAD4  ");
    EXPECT_EQ(out.back(), "");

    out.clear();
    db.writeBdfLines(opf, "nodes RBE", out);
    EXPECT_EQ(out, (std::list<std::string>{""}));

    group g;
    g.addNodeEntity(1);
    g.addNodeEntity(77);
    g.addMpcEntity(20);
    out.clear();
    db.writeBdfLines(opf, "All", g, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.front().substr(0, 8), "GRID    ");
    EXPECT_EQ(std::next(out.begin())->substr(0, 8), "RBE2    ");
}

TEST(NastranDataBaseTables, ResultTypesAndAddedSystems) {
    using types = dataBase::resTypes;
    EXPECT_EQ(types::getName(101000), "Gap Slips");
    EXPECT_EQ(types::getId("Bush Stress, Axial"), 101001);
    EXPECT_EQ(types::getId("bush strain, axial"), -1);
    EXPECT_EQ(types::getName(0), "NONE");
    EXPECT_EQ(types::getIdsToNames().size(),
              dravik::common::dataBase::resTypes::getIdsToNames().size() + 3);
    for (const auto& row : dravik::common::dataBase::resTypes::getIdsToNames())
        EXPECT_EQ(types::getId(row.second), row.first);

    dataBase db;
    dravik::nastran::coordSys cs;
    CoutCapture out;
    expectErr([&] { db.addCoordSys(cs); });
    EXPECT_EQ(out.lines()[1], "   coordSys ID must be > 0.");
    EXPECT_EQ(db.getNbrCoordSys(), 0);
}

// A row holds the first two of the element's Gmsh tags, its property id
// twice, and not its laminate id, which Gmsh would read as a partition; the
// legs of a rigid element, without property (0, which Gmsh reads as none),
// are numbered -1, -2 and so on: Gmsh keeps one element of a number met
// twice, and drops one of an entity below 0.
TEST_F(NastranQueries, GmshElementLists) {
    group g;
    g.addElementEntity(12);
    g.addElementEntity(10);
    g.addElementEntity(99); // no such element
    g.addMpcEntity(20);
    g.addMpcEntity(98); // no such rigid element
    g.addNodeEntity(1);
    std::vector<std::vector<int>> rows{{1, 2, 3}};
    db.fillGmshElements(g, rows);
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{
                        {10, 3, 2, 6, 6, 1, 2, 3, 4}, {12, 1, 2, 8, 8, 1, 5}, {-1, 1, 2, 0, 0, 5, 4}}));
    std::vector<int> tags;
    db.getElement(10)->fillGmshTags(tags, &db);
    EXPECT_EQ(tags, (std::vector<int>{6, 6, 6}));

    // The legs of two rigid elements take numbers of their own.
    CoutCapture out;
    dataBase two;
    two.readBdf(dir.write("legs.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
                                      "GRID,3,,1.,1.,0.\nRBE2,5,1,123456,2,3\nRBAR,6,3,1,123456\n"
                                      "ENDDATA\n"),
                {}, "", {}, false, false);
    group legs;
    legs.addMpcEntity(5);
    legs.addMpcEntity(6);
    two.fillGmshElements(legs, rows);
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{
                        {-1, 1, 2, 0, 0, 1, 2}, {-2, 1, 2, 0, 0, 1, 3}, {-3, 1, 2, 0, 0, 3, 1}}));
}

// A spring to the ground names grid point 0, which the mesh's node list
// cannot hold (Gmsh refuses such a file whole): it gets no row, as an element
// without corner grid points.
TEST(NastranGmsh, GroundedScalarElementsGetNoMeshRow) {
    testing_support::deckDir dir;
    dataBase db;
    {
        CoutCapture out;
        db.readBdf(dir.write("springs.bdf", "BEGIN BULK\n"
                                            "GRID,1,,0.,0.,0.\n"
                                            "GRID,2,,1.,0.,0.\n"
                                            "CELAS1,20,7,1,1\n"
                                            "CELAS1,21,7,1,1,2,1\n"
                                            "CELAS2,22,100.,0,,2,3\n"
                                            "PELAS,7,100.\n"
                                            "ENDDATA\n"),
                   {}, "", {}, false, false);
    }
    group g;
    for (int id : {20, 21, 22}) g.addElementEntity(id);
    std::vector<std::vector<int>> rows;
    db.fillGmshElements(g, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], 21);
    const std::string path = dir.path() + "/springs.msh";
    dravik::common::dataBase::gmsh::writeGmshMesh(0, &db, path, &g, false);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("$Nodes\n2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("$Elements\n1\n21 1 "), std::string::npos) << text;
}

// The corners of a view are the grid points' positions in the view's
// system, whether the points are given in that system (read as they are) or
// in another one (carried over), and whatever the system of the view before.
TEST_F(NastranQueries, GmshViewCornersInTheSystemOfTheView) {
    const char* const local =
        "BEGIN BULK\n"
        "CORD2R,3,0,10.,0.,0.,10.,0.,1.\n"
        ",11.,0.,0.\n"
        "GRID,1,3,0.,0.,0.\n"
        "GRID,2,3,1.,0.,0.\n"
        "GRID,3,3,1.,1.,0.\n"
        "GRID,4,3,0.,1.,0.\n"
        "GRID,5,,10.,1.,0.\n"
        "CQUAD4,1,6,1,2,3,4\n"
        "CQUAD4,2,6,1,2,3,5\n"
        "PSHELL,6,1,0.1,1,,1\n"
        "MAT1,1,1.+7,,0.3\n"
        "ENDDATA\n";
    dataBase localDb;
    {
        CoutCapture out;
        localDb.readBdf(dir.write("local.bdf", local), {}, "", {}, false, false);
    }
    // One value at the centre of each element.
    auto centres = [](int element) {
        dravik::result r;
        r.setTensorOrder(0);
        r.setFormat(1);
        dravik::result::values v;
        v.setNbrVals(1);
        v.setCid(-1);
        v.getVals()[0] = 7.0f;
        r.insertKeyVal(dravik::result::key(element, -999, -999, 0), v);
        return r;
    };
    struct View {
        int element;
        int csId;
        const char* corners; // the three lines of x, y and z
    };
    const View views[] = {
        {1, 3, " 0 1 1 0\n 0 0 1 1\n 0 0 0 0\n"},
        {1, 0, " 10 11 11 10\n 0 0 1 1\n 0 0 0 0\n"},
        {2, 3, " 0 1 1 0\n 0 0 1 1\n 0 0 0 0\n"},
        {2, 0, " 10 11 11 10\n 0 0 1 1\n 0 0 0 0\n"},
    };
    for (const View& view : views) {
        SCOPED_TRACE(std::to_string(view.element) + " in " + std::to_string(view.csId));
        const std::string path = dir.write("view.pos", "");
        dravik::common::dataBase::gmsh w;
        w.setBinary(false);
        w.setDb(&localDb);
        w.setCsId(view.csId);
        ASSERT_TRUE(w.open(path));
        w.writeResult(centres(view.element), "v", "ElemCenters");
        w.close();
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("0.0\n") + view.corners + " 7\n"), std::string::npos)
            << text;
    }
}

TEST_F(NastranQueries, LaminateDataBaseExport) {
    dravik::cla::dataBase cla;
    CoutCapture out;
    db.fillCompDB(cla);
    // Both materials, and the two composite properties as laminates; the
    // rod's PROD makes none.
    EXPECT_EQ(cla.getMaterials().size(), 2u);
    EXPECT_EQ(cla.getLaminates().size(), 2u);
}

// Springs, dampers and bushes tied to the ground or to scalar points, and
// the scalar points themselves: no mesh row, and every view of a file leaves
// them out and names them, the other elements drawn.
TEST(NastranGmsh, ElementsWithoutAPositionAtACornerAreLeftOutOfEveryView) {
    testing_support::deckDir dir;
    dataBase db;
    {
        CoutCapture out;
        db.readBdf(dir.write("grounded.bdf", "BEGIN BULK\n"
                                             "GRID,1,,0.,0.,0.\n"
                                             "GRID,2,,1.,0.,0.\n"
                                             "GRID,3,,1.,1.,0.\n"
                                             "SPOINT,50,51\n"
                                             "PLOTEL,10,1,2\n"
                                             "CELAS2,21,100.,2,1\n"
                                             "CELAS2,22,100.,3,1,50\n"
                                             "CELAS4,23,100.,50,51\n"
                                             "CBUSH,24,3,3,,1.,0.,0.\n"
                                             "PBUSH,3,K,1.,1.,1.\n"
                                             "CDAMP2,25,1.,1,2\n"
                                             "CONM2,27,3,,1.\n"
                                             "ENDDATA\n"),
                   {}, "", {}, false, false);
    }
    group g;
    for (int id : {10, 21, 22, 23, 24, 25, 27, 50}) g.addElementEntity(id);
    std::vector<std::vector<int>> rows;
    db.fillGmshElements(g, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], 10);
    EXPECT_EQ(rows[1][0], 27);

    dravik::result values;
    values.setTensorOrder(0);
    values.setFormat(1);
    dravik::result::values v;
    v.setNbrVals(1);
    for (int id : g.getElements()) {
        v.getVals()[0] = static_cast<float>(id);
        values.insertKeyVal(dravik::result::key(id, -999, -999, 0), v);
    }
    // Values at the corners of the plot element and of the grounded spring.
    dravik::result corners;
    corners.setTensorOrder(0);
    corners.setFormat(1);
    for (const auto& c : {std::make_pair(10, 1), std::make_pair(10, 2), std::make_pair(21, 2)})
        corners.insertKeyVal(dravik::result::key(c.first, c.second, -999, 0), v);
    std::vector<const dravik::result*> results = {&values, &values, &corners};
    std::vector<const group*> groups = {&g};
    const std::string path = dir.path() + "/grounded.pos";
    CoutCapture out;
    dravik::common::dataBase::gmsh::writeRMSs(0, &db, path, false, results, {"v", "p", "c"},
                                              {"ElemCenters", "ElemCenterPoints", "ElemCorners"},
                                              groups, {"mesh"}, groups, {"skeleton"});
    const auto keysOf = [](const std::vector<int>& elems, const std::string& node) {
        std::string keys = "   Failed keys :\n";
        for (int e : elems)
            keys += "      " + std::string(10 - std::to_string(e).size(), ' ') +
                    std::to_string(e) + node + "      -999         0\n";
        return keys;
    };
    const std::string failedKeys = keysOf({21, 22, 23, 24, 25, 50}, "      -999");
    const std::string warning = "Warning from \"dataBase::gmsh::writeResult\" :\n"
                                "   Some problems when writing ";
    // At the centre points, the springs tied to the ground or to a scalar
    // point are drawn at their grid point; those without any have no centre.
    EXPECT_EQ(out.str(),
              warning + "\"v\"\n" + failedKeys + warning + "\"p\"\n" +
              keysOf({23, 50}, "      -999") + warning + "\"c\"\n" + keysOf({21}, "         2") +
              warning + "\"mesh\"\n" + failedKeys +
              "Warning from \"dataBase::gmsh::writeSkeleton\" :\n"
              "   Some problems when writing \"skeleton\"\n   Failed elements :\n"
              "              21\n              22\n              23\n              24\n"
              "              25\n              50\n");
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The plot element and the mass are drawn in the element views, the plot
    // element's edge alone in the skeleton.
    const std::string counts = "1 0 0\n1 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n";
    EXPECT_NE(text.find("$View\nv 1\n" + counts), std::string::npos) << text;
    EXPECT_NE(text.find("$View\nc 1\n0 0 0\n1 0 0\n0 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("$View\np 1\n6 0 0\n0 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("$View\nmesh 1\n" + counts), std::string::npos) << text;
    EXPECT_NE(text.find("$View\nskeleton 1\n0 0 0\n1 0 0\n0 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 0 1\n 0 0\n 0 0\n0\n0\n$EndView\n"), std::string::npos) << text;
}
