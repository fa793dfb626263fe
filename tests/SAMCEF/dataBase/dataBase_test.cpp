#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <thread>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/material/material.hpp"
#include "CLA/util/idfier.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/scanDat/deckFiles.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"
#include "support/partialGroup.hpp"

using dravik::group;
using dravik::samcef::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {
const std::string modelDeck = std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/model.dat";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void readModel(dataBase& db) {
    CoutCapture cap;
    db.readSamcefDat(modelDeck, true, false);
}

template <class Ids>
std::vector<int> ids(const Ids& s) { return std::vector<int>(s.begin(), s.end()); }
} // namespace

TEST(SamcefDataBase, ModelSizesAtVerbosityTwo) {
    dataBase db;
    CoutCapture cap;
    dravik::debug::setVerbosityLevel(2);
    db.readSamcefDat(modelDeck, true, false);
    dravik::debug::setVerbosityLevel(0);
    const std::vector<std::string> lines = cap.lines();
    const auto model = std::find(lines.begin(), lines.end(), "   MODEL :");
    ASSERT_NE(model, lines.end()) << cap.str();
    EXPECT_EQ(std::vector<std::string>(model, lines.end()),
              (std::vector<std::string>{
                  "   MODEL :", "      coordinate_systems.size() = 1",
                  "      elements.size() = " + std::to_string(db.getNbrElements()),
                  "      materials.size() = 2",
                  "      rbes.size() = " + std::to_string(db.getNbrRbes()),
                  "      nodes.size() = 6", "      mpcs.size() = 0",
                  "      abbreviations.size() = " + std::to_string(db.getNbrAbbreviations()),
                  "      groups.size() = " + std::to_string(db.getNbrGroups())}));
}

TEST(SamcefDataBase, ReadsAWholeDeck) {
    dataBase db;
    CoutCapture cap;
    db.readSamcefDat(modelDeck, true, false);
    EXPECT_EQ(cap.str(), "Reading the samcef file \"" + modelDeck + "\" :\nEnd of reading samcef file.\n");
    EXPECT_EQ(db.getNbrNodes(), 6);
    EXPECT_EQ(db.getNbrCoordSys(), 1);
    EXPECT_EQ(db.getMaterials().size(), 2u);
    EXPECT_EQ(db.getSamPlies().size(), 2u);
    EXPECT_EQ(db.getSamLaminates().size(), 1u);
    EXPECT_EQ(db.getNbrElements(), 3);
    EXPECT_EQ(db.getNbrRbes(), 1);
    EXPECT_TRUE(db.checkRbeExists(20));
    EXPECT_FALSE(db.checkElementExists(20));
    EXPECT_EQ(db.getSamcefMatIdFromName("ALU"), 2);
    EXPECT_EQ(db.getSamcefMatNameFromId(1), "CARBON");
    EXPECT_EQ(db.getSamcefMatNameFromId(9), "");
    EXPECT_EQ(db.getNbrAbbreviations(), 1);
    EXPECT_EQ(db.getAbbreviation("SHELL"), "Shell elements");

    EXPECT_EQ(db.getLamIdAssociatedToElement(10), 4);
    EXPECT_EQ(db.getLamIdAssociatedToElement(11), -1);
    EXPECT_EQ(db.getLamIdAssociatedToElement(99), -1);
    EXPECT_EQ(db.getPlyAngle(4, 12), 45.0f);
    EXPECT_EQ(db.getElementNbrNodes(10), 4);
    EXPECT_EQ(db.getElementType(99), -1);
    EXPECT_EQ(db.getElementTypeName(99), "NONE");

    // Node 6 is read with its .AXL instruction; frame 3 is resolved.
    int acId = 0;
    db.getNodeAcId(6, acId);
    EXPECT_EQ(acId, -1000);
    dravik::algebra::vector3 v;
    db.getNodeCoords(2, 3, v);
    EXPECT_NEAR(v.getComponents()[0], 0.0f, 1e-6f);
    EXPECT_NEAR(v.getComponents()[1], -1.0f, 1e-6f);
    EXPECT_NEAR(v.getComponents()[2], -1.0f, 1e-6f);

    std::ostringstream summary;
    db.writeSummary(summary);
    EXPECT_TRUE(contains(summary.str(), "SamcefDb: \"\"\n   1 Coordinate systems\n   3 elements\n   2 materials\n"
                                        "   1 rbes\n   6 nodes\n   0 mpcs\n   2 groups\n"));
}

TEST(SamcefDataBase, GroupsOfTheSelections) {
    dataBase db;
    readModel(db);
    group left, numbered;
    ASSERT_TRUE(db.getGroupCopy("left", left));
    EXPECT_EQ(ids(left.getElements()), (std::vector<int>{10, 99}));
    ASSERT_TRUE(db.getGroupCopy("Group Numbered2", numbered));
    EXPECT_EQ(ids(numbered.getNodes()), (std::vector<int>{1, 3, 5}));
    db.matchGroupWithFEM(left);
    EXPECT_EQ(ids(left.getElements()), (std::vector<int>{10}));

    std::list<group> grps(1, group("kept"));
    CoutCapture cap;
    dataBase::readSamcefGroups(modelDeck, grps);
    ASSERT_EQ(grps.size(), 3u);
    EXPECT_EQ(grps.front().getName(), "kept");
    EXPECT_EQ(grps.back().getName(), "Group Numbered2");

    group::idSet got;
    db.insertEntitiesByType("Node", got, 2, 4);
    EXPECT_EQ(ids(got), (std::vector<int>{2, 3, 4}));
    db.insertEntitiesByType("MPC", got, -1, -1);
    db.insertEntitiesByType("Element", got, 12, 11);
    EXPECT_EQ(ids(got), (std::vector<int>{2, 3, 4, 20}));
    for (auto bounds : {std::make_pair(-1, 10), std::make_pair(-2, -2), std::make_pair(-5, 2)})
        expectErr([&] { db.insertEntitiesByType("Node", got, bounds.first, bounds.second); });
    expectErr([&] { db.insertEntitiesByType("Nodes", got, 1, 2); });
    EXPECT_TRUE(contains(cap.str(), "invalid range definition"));
    EXPECT_TRUE(contains(cap.str(), "invalid entities"));
}

TEST(SamcefDataBase, SelectionRanges) {
    struct row {
        const char* range;
        std::vector<int> nodes;
    };
    const std::vector<row> rows = {{"I 1 J 10 K 3", {1, 4, 7, 10}}, {"I 1 J 10 K 4", {1, 5, 9}},
                                   {"I 10 J 1 K 1", {}},            {"I 1 J 10", {}},
                                   {"AJOUT 7 7 3", {3, 7}},         {"AJOUT", {}},
                                   {"I 2147483646 J 2147483647 K 5", {2147483646}}};
    for (const row& r : rows) {
        deckDir dir;
        std::list<group> grps;
        CoutCapture cap;
        dataBase::readSamcefGroups(dir.write("g.dat", std::string(".SEL\n GROUPE 4 NOM 'wing' NOEUDS\n ") + r.range + "\n"),
                                   grps);
        ASSERT_EQ(grps.size(), 1u);
        EXPECT_EQ(grps.front().getName(), "wing");
        EXPECT_EQ(ids(grps.front().getNodes()), r.nodes) << r.range;
    }
    // A step that does not advance would never end the range.
    deckDir dir;
    std::list<group> grps;
    CoutCapture cap;
    expectErr([&] { dataBase::readSamcefGroups(dir.write("g.dat", ".SEL\n GROUPE 4 NOEUDS\n I 1 J 5 K 0\n"), grps); });
    EXPECT_TRUE(contains(cap.str(), "invalid step in range definition of group \"Group Numbered4\""));
}

// Ranges are expanded id by id: a span that would exhaust the memory is
// refused before anything is stored, alone or added up over the groups of
// the deck, and the groups read before are kept as they were.
TEST(SamcefDataBase, SelectionRangesTooLarge) {
    const char* const decks[] = {" I 1 J 2147483647 K 1\n", " I 1 J 19999998 K 1\n",
                                 " I 1 J 15000000 K 1\n I 15000001 J 30000000 K 1\n",
                                 " I 1 J 10000000 K 1\n GROUPE 5 NOM 'tail' NOEUDS\n I 1 J 10000000 K 1\n"};
    for (const char* ranges : decks) {
        deckDir dir;
        std::list<group> grps(1, group("kept"));
        CoutCapture cap;
        expectErr([&] {
            dataBase::readSamcefGroups(dir.write("g.dat", std::string(".SEL\n GROUPE 3 NOEUDS\n I 1 J 3 K 1\n"
                                                                     " GROUPE 4 NOM 'wing' NOEUDS\n") + ranges),
                                       grps);
        });
        EXPECT_TRUE(contains(cap.str(), "expand the selections to more than 20000000 ids")) << ranges;
        ASSERT_EQ(grps.size(), 1u);
        EXPECT_EQ(grps.front().getName(), "kept");
    }
    // The limit itself is reached without refusal, a step shrinking a wide span.
    deckDir dir;
    std::list<group> grps;
    dataBase::readSamcefGroups(dir.write("g.dat", ".SEL\n GROUPE 4 NOEUDS\n I 1 J 2147483647 K 200000000\n"), grps);
    ASSERT_EQ(grps.size(), 1u);
    EXPECT_EQ(grps.front().getNbrNodes(), 11);
}

// A deck of many thousand entities: the tokens are given back as the nodes
// and elements are made, and every entity is read whole, its own values
// only; given in descending order, the same model.
TEST(SamcefDataBase, ManyEntitiesReadWhole) {
    const int n = 6000;
    for (bool ascending : {true, false}) {
        std::string deck = ".NOE\n";
        for (int k = 1; k <= n; ++k) {
            const int i = ascending ? k : n + 1 - k;
            deck += " I " + std::to_string(i) + " X " + std::to_string(i) + ".5 " + std::to_string(i % 7) + " -1\n";
        }
        deck += ".MAI\n";
        for (int k = 1; k <= n; ++k) {
            const int i = ascending ? k : n + 1 - k;
            deck += " I " + std::to_string(i) + " ATT " + std::to_string(i % 5) + " N " + std::to_string(i) + " " +
                    std::to_string(i % n + 1) + " " + std::to_string((i + 1) % n + 1) + "\n";
        }
        deckDir dir;
        dataBase db;
        {
            CoutCapture cap;
            db.readSamcefDat(dir.write("big.dat", deck), true, false);
        }
        ASSERT_EQ(db.getNbrNodes(), n);
        ASSERT_EQ(db.getNbrElements(), n);
        for (int i = 1; i <= n; ++i) {
            dravik::algebra::vector3 v;
            db.getNodeCoords(i, 0, v);
            ASSERT_EQ(v.getComponents()[0], static_cast<float>(i) + 0.5f) << i;
            ASSERT_EQ(v.getComponents()[1], static_cast<float>(i % 7)) << i;
            ASSERT_EQ(v.getComponents()[2], -1.0f) << i;
            const auto& e = db.getElements().at(i);
            ASSERT_EQ(e.getNbrNodes(), 3) << i;
            const int* nodes = e.getNodes();
            ASSERT_EQ(nodes[0], i);
            ASSERT_EQ(nodes[1], i % n + 1);
            ASSERT_EQ(nodes[2], (i + 1) % n + 1);
            ASSERT_EQ(e.getAttr1(), i % 5) << i;
        }
    }
}

// Entities out of id order, ids past 65535 and below 0: every query finds
// all the entities of its keys and only them.
TEST(SamcefDataBase, AssociationsOfIdsInAnyOrder) {
    deckDir dir;
    dataBase db;
    {
        CoutCapture cap;
        db.readSamcefDat(dir.write("m.dat", ".NOE\n I 131073 X 2 2 0\n I 1 X 0 0 0\n I 2 X 1 0 0\n I 3 X 1 1 0\n"
                                            " I 70000 X 0 1 0\n"
                                            ".MAI\n I 5 ATT -3 N 131073 3 2\n I 1 ATT 70000 N 70000 1 2\n"
                                            " I 3 ATT -3 N 2 131073 70000\n I 2 ATT 65536 N 3 2 1\n"),
                         true, false);
    }
    ASSERT_EQ(db.getNbrElements(), 4);
    struct Case {
        std::set<int> keys;
        std::vector<int> byAttribute, byNode;
    } cases[] = {
        {{-3}, {3, 5}, {}},
        {{70000}, {1}, {1, 3}},
        {{65536, -3}, {2, 3, 5}, {}},
        {{131073}, {}, {3, 5}},
        {{2}, {}, {1, 2, 3, 5}},
        {{1, 4}, {}, {1, 2}},
    };
    for (const Case& c : cases) {
        group out, in;
        db.getElementsAssociatedToAttr1s(c.keys, out);
        EXPECT_EQ(ids(out.getElements()), c.byAttribute) << *c.keys.begin();
        for (int id : c.keys) in.addNodeEntity(id);
        db.getElementsAssociatedToNodes(in, out);
        EXPECT_EQ(ids(out.getElements()), c.byNode) << *c.keys.begin();
    }
    group all;
    db.getGroupAllElements(all);
    EXPECT_EQ(ids(all.getElements()), (std::vector<int>{1, 2, 3, 5}));
}

TEST(SamcefDataBase, CrossTablesAndAssociations) {
    dataBase db;
    readModel(db);
    group out, in;
    db.getElementsAssociatedToPlies({12}, out);
    EXPECT_EQ(ids(out.getElements()), (std::vector<int>{10}));
    // The hinge's frame 3 and angle are no material or laminate of it; its
    // attributes are its own.
    db.getElementsAssociatedToMaterials({1, 2, 3}, out);
    EXPECT_EQ(ids(out.getElements()), (std::vector<int>{10, 11}));
    db.getElementsAssociatedToAttr1s({5}, out);
    EXPECT_EQ(ids(out.getElements()), (std::vector<int>{30}));
    db.getElementsAssociatedToLaminates({4}, out);
    EXPECT_EQ(ids(out.getElements()), (std::vector<int>{10}));
    db.getElementsAssociatedToAttr1s({7}, out);
    EXPECT_EQ(ids(out.getElements()), (std::vector<int>{10}));
    db.getElementsAssociatedToAttr2s({8}, out);
    EXPECT_EQ(ids(out.getElements()), (std::vector<int>{10}));
    in.addNodeEntity(5);
    db.getElementsAssociatedToNodes(in, out);
    EXPECT_EQ(ids(out.getElements()), (std::vector<int>{11, 30}));
    db.getRbesAssociatedToNodes(in, out);
    EXPECT_EQ(ids(out.getRbes()), (std::vector<int>{20}));
    db.getNodesAssociatedToRbes(out, out);
    EXPECT_EQ(ids(out.getNodes()), (std::vector<int>{1, 5, 6}));
    in.addElementEntity(11);
    in.addElementEntity(77);
    db.getNodesAssociatedToElements(in, out);
    EXPECT_EQ(ids(out.getNodes()), (std::vector<int>{2, 3, 5, 6}));

    group all;
    db.getGroupAllFEM(all);
    EXPECT_EQ(all.getNbrNodes(), 6);
    EXPECT_EQ(all.getNbrElements(), 3);
    EXPECT_EQ(all.getNbrRbes(), 1);
    EXPECT_EQ(all.getNbrCoordinateSystems(), 1);

    std::vector<std::vector<int>> rows = {{1}};
    db.getGroupAllElements(all);
    all.addElementEntity(55);
    db.fillGmshElements(all, rows);
    // The hinge has no shape of the mesh and the model lacks element 55.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<int>{10, 3, 3, 7, 8, 4, 1, 2, 3, 4}));
    EXPECT_EQ(rows[1], (std::vector<int>{11, 3, 3, -1, -1, -1, 2, 5, 6, 3}));
}

// An element whose nodes are all 0 has no corner node: no row for it, as
// Gmsh takes no element without nodes.
TEST(SamcefDataBase, NoGmshRowForAnElementWithoutCornerNodes) {
    deckDir dir;
    dataBase db;
    {
        CoutCapture cap;
        db.readSamcefDat(dir.write("beams.dat", ".NOE\n I 1 X 0. 0. 0.\n I 2 X 1. 0. 0.\n"
                                                ".MCE\n I 30 BEAM N 1 2\n I 31 BEAM N 0 0\n"
                                                "RETURN\n"),
                         true, false);
    }
    ASSERT_TRUE(db.checkElementExists(31));
    EXPECT_EQ(db.getElementNbrCornerNodes(31), 0);
    group all;
    db.getGroupAllElements(all);
    std::vector<std::vector<int>> rows;
    db.fillGmshElements(all, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].front(), 30);
}

TEST(SamcefDataBase, LaminateExport) {
    dataBase db;
    readModel(db);
    dravik::cla::dataBase cla;
    db.fillCompDB(cla);
    EXPECT_EQ(cla.getMaterials().size(), 2u);
    EXPECT_EQ(cla.getLaminates().size(), 1u);

    // A laminate naming a ply that the model lacks stops the export with
    // its report.
    db.getSamLaminates()[5].setId(5);
    db.getSamLaminates()[5].addPli(13);
    CoutCapture cap;
    expectErr([&] { db.fillCompDB(cla); });
    EXPECT_TRUE(contains(cap.str(), "ply not found"));
    EXPECT_TRUE(contains(cap.str(), "Fail to fill a CLA laminate :\n   lamId = idfier(5,)\n\n   nbrPlies = 1\n"
                                    "   plyIntId = 13\n"));
    expectErr([&] { db.getPlyAngle(9, 11); });
    expectErr([&] { db.getPlyAngle(4, 99); });
    expectErr([&] { db.elementIsLaminated(99); });
    EXPECT_TRUE(contains(cap.str(), "laminate not found."));
    EXPECT_TRUE(contains(cap.str(), "ply not found."));
    EXPECT_TRUE(contains(cap.str(), "Element with ID = 99\nSamcefDb:"));
}

TEST(SamcefDataBase, DecksThatCannotBeRead) {
    deckDir dir;
    for (const std::string& name : {dir.path("missing.dat"), dir.path()}) {
        dataBase db;
        CoutCapture cap;
        expectErr([&] { db.readSamcefDat(name, true, false); });
        EXPECT_TRUE(contains(cap.str(), "impossible to open file \"" + name + "\""));
        EXPECT_FALSE(contains(cap.str(), "End of reading samcef file."));
    }
    // A second deck without instructions empties the names and abbreviations
    // and keeps the entities.
    dataBase db;
    readModel(db);
    CoutCapture cap;
    db.readSamcefDat(dir.write("empty.dat", "! nothing\n"), false, false);
    EXPECT_EQ(db.getNbrNodes(), 6);
    EXPECT_EQ(db.getNbrAbbreviations(), 0);
    EXPECT_EQ(db.getSamcefMatIdFromName("ALU"), -1);
}

TEST(SamcefDataBase, ResultTypeTable) {
    using rt = dataBase::resTypes;
    EXPECT_EQ(rt::getId("Stress Tensor"), 11202);
    EXPECT_EQ(rt::getName(11202), "Stress Tensor");
    EXPECT_EQ(rt::getId("stress tensor"), -1);
    EXPECT_EQ(rt::getId("NONE"), -1);
    EXPECT_EQ(rt::getName(101000), "NONE");
    EXPECT_EQ(rt::getIdsToNames().size(), rt::getNamesToIds().size());
    EXPECT_EQ(rt::getIdsToNames().rbegin()->second, "Applied Heat Flux");
}

TEST(SamcefDataBase, HypothesisBeforeAnyWord) {
    // Element 1 comes before any word of the first ".HYP" instruction: it
    // gets the unknown hypothesis instead of failing the whole deck.
    deckDir dir;
    dataBase db;
    CoutCapture cap;
    db.readSamcefDat(dir.write("h.dat", ".NOE\n I 1 X 0 ; I 2 X 1 ; I 3 X 0 1\n.MAI\n I 1 N 1 2 3\n I 2 N 1 2 3\n"
                                        ".HYP\n I 1\n MINDLIN I 2\n"),
                     true, false);
    EXPECT_EQ(db.getElements().at(1).getWords()[17], 99);
    EXPECT_EQ(db.getElements().at(2).getWords()[17],
              dravik::samcef::element::samcefData::getHypIdFromName("MIND"));
}

TEST(SamcefDataBase, AddedFrames) {
    dataBase db;
    dravik::samcef::coordSys cs;
    cs.setToZero();
    CoutCapture cap;
    expectErr([&] { db.addCoordSys(cs); });
    EXPECT_TRUE(contains(cap.str(), "coordSys ID must be > 0."));
    cs.setId(5);
    cs.setRid(-1);
    expectErr([&] { db.addCoordSys(cs); });
    EXPECT_TRUE(contains(cap.str(), "reference coordSys ID must be >= 0."));
    cs.setRid(0);
    db.addCoordSys(cs);
    const dravik::common::coordSys* stored = db.getCoordSys(5);
    cs.setRid(0);
    db.addCoordSys(cs);
    EXPECT_EQ(db.getNbrCoordSys(), 1);
    EXPECT_EQ(db.getCoordSys(5), stored);
    dravik::samcef::coordSys samFrame;
    samFrame.setType(dravik::samcef::coordSys::SAMCORR);
    samFrame.setId(6);
    expectErr([&] { db.addCoordSys(samFrame); });
    EXPECT_EQ(db.getNbrCoordSys(), 1);
    expectErr([&] { db.getCoordSys(7); });
    EXPECT_TRUE(contains(cap.str(), "id of the searched coordinate system is 7.\n"));
    db.makeAllCoordSysWrt0(true);

    // A system added in a reference the model lacks: the resolution of every
    // system is refused for it, and leaves each as it was, resolved and
    // converting.
    auto point = [](float x, float y, float z) {
        dravik::algebra::vector3 p;
        p.fillComponents(x, y, z);
        return p;
    };
    dravik::samcef::coordSys moved;
    moved.initWith3Points("CORDR", db, 0, point(1, 2, 3), point(1, 2, 4), point(2, 2, 3));
    moved.setId(4);
    moved.setRid(77);
    db.addCoordSys(moved);
    const dravik::algebra::vector3 origin = point(0, 0, 0);
    dravik::algebra::vector3 out5, out4;
    expectErr([&] { db.makeAllCoordSysWrt0(true); });
    ASSERT_TRUE(db.getCoordSys(5)->getWrt0defined());
    ASSERT_TRUE(db.getCoordSys(4)->getWrt0defined());
    db.getCoordSys(5)->changeCoordsA20(origin, out5);
    db.getCoordSys(4)->changeCoordsA20(origin, out4);
    EXPECT_EQ(out5(0), 0.0f);
    EXPECT_EQ(out4(0), 1.0f);
    EXPECT_EQ(out4(2), 3.0f);
}

// A second deck read into the database: its material names replace the
// tables of names, yet the laminates of the first deck are exported with the
// materials they name; a selection named as a group held is not stored.
TEST(SamcefDataBase, SecondDeckOfTheDatabase) {
    dataBase db;
    readModel(db);
    deckDir dir;
    CoutCapture cap;
    db.readSamcefDat(dir.write("more.dat", ".MAT\n I 7 NOM 'GLASS' YT 72000. NT 0.22\n"
                                           ".SEL\n GROUPE 1 NOM 'left' NOEUDS\n AJOUT 1\n"),
                     true, false);
    EXPECT_TRUE(contains(cap.str(), "WARNING: a group named \"left\" exists already: the selection of "
                                    "that name is not stored.\n"));
    group left;
    ASSERT_TRUE(db.getGroupCopy("left", left));
    EXPECT_EQ(ids(left.getElements()), (std::vector<int>{10, 99}));
    EXPECT_TRUE(left.getNodes().empty());
    EXPECT_EQ(db.getSamcefMatNameFromId(1), "");
    dravik::cla::dataBase cla;
    db.fillCompDB(cla);
    EXPECT_EQ(cla.getMaterials().size(), 3u);
    EXPECT_EQ(cla.getLaminates().size(), 1u);
}

TEST(SamcefDataBase, MaterialNameTables) {
    dataBase db;
    std::multimap<std::string, int> pairs;
    for (auto p : {std::make_pair("S", 9), std::make_pair("A", 4), std::make_pair("S", 2), std::make_pair("S", 5),
                   std::make_pair("B", 4)})
        pairs.insert(p);
    db.setSamcefMatNameAndIds(pairs);
    // The first pair of a name, in the order given, answers for it.
    EXPECT_EQ(db.getSamcefMatIdFromName("S"), 9);
    EXPECT_EQ(db.getSamcefMatIdFromName("s"), -1);
    EXPECT_EQ(db.getSamcefMatNameFromId(4), "B");
    EXPECT_EQ(db.getSamcefMatIds().size(), 5u);
    EXPECT_EQ(db.getSamcefMatNames().size(), 4u);
    EXPECT_EQ(&db.getSamcefMatNameFromId(77), &db.getSamcefMatNameFromId(78));
}

// Read against a model, the selections keep its entities only: a range walks
// the model's ids, however wide its span, and a list keeps the ids the model
// holds; a group that selects none of them is still given.
TEST(SamcefDataBase, SelectionsAgainstAModel) {
    dataBase db;
    readModel(db);
    deckDir dir;
    std::list<group> grps;
    CoutCapture cap;
    dataBase::readSamcefGroups(dir.write("g.dat", ".SEL\n GROUPE 1 NOM 'wide' NOEUDS\n I 2 J 30000000 K 2\n I 1 J 1 K 1\n"
                                                  " GROUPE 2 MAILLES\n AJOUT 99 11 10\n"
                                                  " GROUPE 3 NOM 'none' NOEUDS\n I 7 J 2147483647 K 1000\n"
                                                  " AJOUT 0 -4\n"),
                               grps, &db);
    ASSERT_EQ(grps.size(), 3u);
    auto it = grps.begin();
    EXPECT_EQ(it->getName(), "wide");
    EXPECT_EQ(ids(it->getNodes()), (std::vector<int>{1, 2, 4, 6}));
    ++it;
    EXPECT_EQ(it->getName(), "Group Numbered2");
    EXPECT_EQ(ids(it->getElements()), (std::vector<int>{10, 11}));
    ++it;
    EXPECT_EQ(it->getNbrNodes(), 0);
    // The step check holds against a model too.
    expectErr([&] { dataBase::readSamcefGroups(dir.write("s.dat", ".SEL\n GROUPE 1 NOEUDS\n I 1 J 5 K -1\n"), grps, &db); });
    EXPECT_EQ(grps.size(), 3u);
}

// A command word that the table lacks, lower case included, files nothing up
// to the next command: each is reported with its line. Elements on the
// nodes so lost refuse the deck, naming the element, and the database keeps
// the model it held; the nodes of that model serve the elements of a later
// deck.
TEST(SamcefDataBase, UnknownCommandsAndMissingNodes) {
    dataBase db;
    readModel(db);
    deckDir dir;
    const std::string deck = dir.write("lower.dat", "! nodes in lower case\n.noe\n I 101 X 0. 0. 0.\n I 102 X 1. 0. 0.\n"
                                                    " I 103 X 1 1 0\n.XYZ\n I 1 FOO 2\n.MAI\n I 50 N 101 102 103\n");
    CoutCapture cap;
    expectErr([&] { db.readSamcefDat(deck, true, false); });
    // The instructions of a command that the table lacks are passed over
    // without a word.
    EXPECT_FALSE(contains(cap.str(), ".noe"));
    EXPECT_FALSE(contains(cap.str(), ".XYZ"));
    EXPECT_TRUE(contains(cap.str(), "element 50 refers to node 101, which the model does not hold."));
    EXPECT_FALSE(contains(cap.str(), "End of reading samcef file."));
    EXPECT_EQ(db.getNbrNodes(), 6);
    EXPECT_EQ(db.getNbrElements(), 3);

    db.readSamcefDat(dir.write("more.dat", ".MAI\n I 51 N 1 2 3\n"), true, false);
    EXPECT_EQ(db.getNbrElements(), 4);
    EXPECT_EQ(db.getElementNbrNodes(51), 3);
}

// A deck refused at any step, the frames' resolution included, leaves the
// database as it was: entities, groups, material names and abbreviations.
TEST(SamcefDataBase, RefusedDeckLeavesTheDatabase) {
    struct refused {
        const char* deck;
        const char* message;
    };
    const refused cases[] = {
        {".NOE\n I 1 X 5. 5. 5.\n I 40 X 0 0 0\n.MAT\n I 7 NOM 12\n", "\"NOM\" parameter must be followed by a String"},
        {".NOE\n I 1 X 5. 5. 5.\n.FRA\n I 3 TYPE CAR ORIGIN 1. 0. 0. REFERENCE 8 V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.\n",
         "id of the searched coordinate system is 8."},
        {".NOE\n I 1 X 5. 5. 5.\n.MAI\n I 60 N 1 2 99\n.SEL\n GROUPE 7 NOM 'new' NOEUDS\n AJOUT 1\n",
         "element 60 refers to node 99, which the model does not hold."},
        {".NOE\n I 1 X 5. 5. 5.\n.SEL\n GROUPE 7 NOM 'new' NOEUDS\n AJOUT 1.5\n", "bad type."},
    };
    for (const refused& c : cases) {
        dataBase db;
        readModel(db);
        deckDir dir;
        CoutCapture cap;
        expectErr([&] { db.readSamcefDat(dir.write("bad.dat", c.deck), true, false); });
        EXPECT_TRUE(contains(cap.str(), c.message)) << c.deck << cap.str();
        dravik::algebra::vector3 v;
        db.getNodeCoords(1, 0, v);
        EXPECT_EQ(v.getComponents()[0], 0.0f) << c.deck;
        EXPECT_EQ(db.getNbrNodes(), 6) << c.deck;
        EXPECT_EQ(db.getNbrElements(), 3) << c.deck;
        EXPECT_EQ(db.getNbrCoordSys(), 1) << c.deck;
        EXPECT_EQ(db.getMaterials().size(), 2u) << c.deck;
        EXPECT_EQ(db.getNbrGroups(), 2) << c.deck;
        EXPECT_EQ(db.getSamcefMatIdFromName("ALU"), 2) << c.deck;
        EXPECT_EQ(db.getAbbreviation("SHELL"), "Shell elements") << c.deck;
        // The frames are resolved as before.
        db.getNodeCoords(2, 3, v);
        EXPECT_NEAR(v.getComponents()[1], -1.0f, 1e-6f) << c.deck;
    }
}

// Two decks read at once, and the frames of their elements computed at once,
// by two threads: the readers and the element frames share no state, so
// each database is the one a single reading gives.
TEST(SamcefDataBase, TwoDecksReadAtOnce) {
    dataBase alone;
    readModel(alone);
    std::unique_ptr<dravik::common::coordSys> frame;
    ASSERT_TRUE(alone.getElements().at(10).fillLocalCoordSys(alone, frame, -999));
    dravik::algebra::vector3 origin, v1, v2, v3;
    frame->fillLocVectsWrt0(origin, v1, v2, v3);
    const float expected = v3.getComponents()[2];

    // The readings print on the process's own standard output, which two
    // threads may share.
    float normals[2] = {0.0f, 0.0f};
    std::vector<int> counts[2];
    auto work = [&](int k) {
        for (int round = 0; round < 5; ++round) {
            dataBase db;
            db.readSamcefDat(modelDeck, true, false);
            std::unique_ptr<dravik::common::coordSys> f;
            db.getElements().at(10).fillLocalCoordSys(db, f, -999);
            dravik::algebra::vector3 o, a, b, c;
            f->fillLocVectsWrt0(o, a, b, c);
            normals[k] = c.getComponents()[2];
            counts[k] = {db.getNbrNodes(), db.getNbrElements(), db.getNbrGroups(), db.getElementNbrNodes(11)};
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(normals[k], expected);
        EXPECT_EQ(counts[k], (std::vector<int>{6, 3, 2, 4}));
    }
}

// What a failing call has put in an output before the failure stays there:
// the output of a query or an export is emptied first, the list of a group
// reading keeps the groups of the selections before the failing one. A call
// refused before it builds anything leaves the output as it was.
TEST(SamcefOutputsUpToAFailure, GroupsOfTheSelectionsBefore) {
    struct row {
        const char* failing;
        bool withModel;
        const char* message;
        std::vector<std::string> names;
    };
    const row rows[] = {
        {"AJOUT 3 4.5", false, "bad type.", {"first", "g1"}},
        {"AJOUT 3 4.5", true, "bad type.", {"first", "g1"}},
        {"I 1 J 2.5 K 1", false, "bad type.", {"first", "g1"}},
        {"I 1 J 5 K 0", false, "invalid step in range definition of group \"g2\"", {"first"}},
        {"I 1 J 5 K 0", true, "invalid step in range definition of group \"g2\"", {"first"}},
    };
    dataBase model;
    readModel(model);
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.failing) + (r.withModel ? ", with a model" : ""));
        deckDir dir;
        const std::string deck = dir.write("g.dat", std::string(".SEL\n GROUPE 1 NOM 'g1' NOEUDS\n AJOUT 1 2\n"
                                                                " GROUPE 2 NOM 'g2' NOEUDS\n ") +
                                                        r.failing + "\n GROUPE 3 NOM 'g3' NOEUDS\n AJOUT 5\n");
        std::list<group> grps(1, group("first"));
        CoutCapture cap;
        expectErr([&] { dataBase::readSamcefGroups(deck, grps, r.withModel ? &model : nullptr); });
        EXPECT_TRUE(contains(cap.str(), r.message)) << cap.str();
        EXPECT_FALSE(contains(cap.str(), "End of reading samcef file."));
        std::vector<std::string> names;
        for (const group& g : grps) names.push_back(g.getName());
        EXPECT_EQ(names, r.names);
        if (grps.size() == 2) {
            EXPECT_EQ(ids(grps.back().getNodes()), (std::vector<int>{1, 2}));
        }
        EXPECT_TRUE(grps.front().getNodes().empty());
    }
}

TEST(SamcefOutputsUpToAFailure, LaminateExport) {
    const std::string materials = ".MAT\n I 1 NOM 'CARBON' YT 130000. 9000. 9000. NT 0.3 0.4 0.3 G 5000. 3000. 5000.\n"
                                  " I 2 NOM 'Alu' YT 70000. NT 0.3\n";
    struct row {
        const char* what;
        const char* laminates;
        const char* message;
        std::vector<int> kept;
    };
    const row rows[] = {
        // The export stops at laminate 6; laminate 7 is not exported.
        {"a ply the model lacks", ".LAM\n LAM 4 PLI 11 12\n LAM 6 PLI 11 99\n LAM 7 PLI 12\n", "ply not found", {4}},
        // Laminate 6 is stored before its properties fail to be calculated.
        {"a ply of a material not exported", ".LAM\n LAM 4 PLI 11 12\n LAM 6 PLI 13\n LAM 7 PLI 12\n",
         "Fail to fill a CLA laminate :", {4, 6}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        deckDir dir;
        dataBase db;
        {
            CoutCapture cap;
            db.readSamcefDat(dir.write("lam.dat", materials +
                                                      ".PLI\n PLI 11 MAT 1 AN 0. T 0.125\n PLI 12 MAT 2 AN 45. T 0.5\n"
                                                      " PLI 13 MAT 5 AN 0. T 0.125\n" +
                                                      r.laminates),
                             true, false);
        }
        dravik::cla::dataBase cla;
        dravik::cla::material old;
        old.setId(dravik::cla::idfier(77, "OLD"));
        cla.insertMaterial(old);
        CoutCapture cap;
        expectErr([&] { db.fillCompDB(cla); });
        EXPECT_TRUE(contains(cap.str(), r.message)) << cap.str();
        std::vector<std::pair<int, std::string>> materialIds;
        for (const auto& m : cla.getMaterials()) materialIds.emplace_back(m.first.intId, m.first.strId);
        EXPECT_EQ(materialIds, (std::vector<std::pair<int, std::string>>{{1, "CARBON"}, {2, "Alu"}}));
        std::vector<int> laminateIds;
        for (const auto& l : cla.getLaminates()) laminateIds.push_back(l.first.intId);
        EXPECT_EQ(laminateIds, r.kept);
    }
}

namespace {

// A strip of twenty quadrangles of first attribute 7, and two rigid body
// elements on its nodes.
std::string stripDeck() {
    std::string text = ".NOE\n";
    for (int i = 1; i <= 42; ++i)
        text += " I " + std::to_string(i) + " X " + std::to_string(i % 21) + " " + std::to_string(i / 22) + " 0\n";
    text += ".MAI\n";
    for (int j = 1; j <= 20; ++j)
        text += " I " + std::to_string(100 + j) + " ATT 7 N " + std::to_string(j) + " " + std::to_string(j + 1) + " " +
                std::to_string(j + 22) + " " + std::to_string(j + 21) + "\n";
    return text + ".RBE\n I 200 N 1 2 3 4 5 6 7 8 9 10\n I 201 N 30 31 32 33\n";
}

} // namespace

TEST(SamcefOutputsUpToAFailure, FailedAllocationsInTheQueries) {
    deckDir dir;
    dataBase strip;
    {
        CoutCapture cap;
        strip.readSamcefDat(dir.write("strip.dat", stripDeck()), true, false);
    }
    group all;
    strip.getGroupAllFEM(all);
    struct query {
        const char* name;
        std::function<void(group&)> call;
    };
    const query queries[] = {
        {"getElementsAssociatedToNodes", [&](group& g) { strip.getElementsAssociatedToNodes(all, g); }},
        {"getRbesAssociatedToNodes", [&](group& g) { strip.getRbesAssociatedToNodes(all, g); }},
        {"getNodesAssociatedToElements", [&](group& g) { strip.getNodesAssociatedToElements(all, g); }},
        {"getNodesAssociatedToRbes", [&](group& g) { strip.getNodesAssociatedToRbes(all, g); }},
        {"getGroupAllElements", [&](group& g) { strip.getGroupAllElements(g); }},
        {"getGroupAllFEM", [&](group& g) { strip.getGroupAllFEM(g); }},
    };
    for (const query& q : queries) {
        SCOPED_TRACE(q.name);
        EXPECT_GT(testing_support::expectPartsOfTheAnswer(q.call), 0);
    }
}
