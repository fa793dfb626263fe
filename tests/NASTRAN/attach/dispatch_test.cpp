// Decoding of XDB result tables into results: records written in the test,
// and the tables of the three-bar frame's real file against hand statics.

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/xdb/dispatch.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "NASTRAN/support/xdbTables.hpp"
#include "support/capture.hpp"

namespace dispatch = dravik::nastran::xdbDispatch;
namespace rec = dravik::nastran::xdbRecord;
using dravik::result;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::fakeCursor;
using testing_support::fakeEquiv;
using testing_support::ownedResults;
using rk = dravik::result::key;

namespace {

// Copies the values stored under a key. A null result or an absent key gives an empty vector, so a
// comparison with expected values fails as a plain mismatch; callers that index the returned
// vector need the key to be there.
std::vector<float> valuesAt(const result* r, const rk& k) {
    if (r == nullptr) return {};
    const auto it = r->getData().find(k);
    if (it == r->getData().end()) return {};
    const float* v = it->second.getConstVals();
    return std::vector<float>(v, v + it->second.getNbrVals());
}

// Dereferences both the result and the lookup without a test, so it is meant for keys whose
// presence the test relies on already.
int cidAt(const result* r, const rk& k) { return r->getData().find(k)->second.getCid(); }

// A bar record: bending moments 1 to 4 (plane 1 and 2 at end A, then at end
// B), shears 5 and 6, the axial force and the torque 8.
rec::barForce<1> barForces(int key, float axial) {
    // The axial force is the only free component, so that records of different bars can be told
    // apart; the other seven are distinct small numbers that show where each component lands in
    // the tensors.
    return rec::barForce<1>{key, {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, axial, 8.0f}}};
}

// A record key holds entity and load case together: with modulus 10, 123 is grid 12 in case 3 and
// 131 is grid 13 in case 1. The equivalence then turns grid 12 into 1012 with coordinate system 7,
// and grid 13 into 1013 with system 0.
TEST(XdbNodalVectors, KeysSplitByModulusAndGridSystem) {
    fakeEquiv eq;
    eq.grids[12] = {1012, 7};
    eq.grids[13] = {1013, 0};
    fakeCursor acc("DISPR", 7, eq);
    acc.modulus = 10;
    acc.add({0, 10});                                          // header: skipped
    acc.addRecord(rec::nodalVector<1>{123, {{{1, 2, 3}, {4, 5, 6}}}});
    acc.addRecord(rec::nodalVector<1>{123, {{{9, 8, 7}, {6, 5, 4}}}}); // same grid and case: replaces
    // Differs from the records above in both grid and case, so the table yields four results:
    // translations and rotations for SC3 and for SC1.
    acc.addRecord(rec::nodalVector<1>{131, {{{1.5f, 0, 0}, {0, 0, 0.5f}}}});
    ownedResults out;
    dispatch::nodalTR(acc, out.map);

    const result* t3 = out.find("LC", "SC3", "Displacements, Translational");
    const result* r3 = out.find("LC", "SC3", "Displacements, Rotational");
    ASSERT_TRUE(t3 && r3);
    EXPECT_EQ(t3->getTensorOrder(), 1);
    EXPECT_EQ(t3->getFormat(), 1);
    // The parts of a result key are element, node, layer and sublayer; -999 stands where a part
    // does not apply, here the element and the layer. The values are those of the second record
    // for key 123.
    EXPECT_EQ(valuesAt(t3, rk(-999, 1012, -999, 0)), (std::vector<float>{9, 8, 7}));
    EXPECT_EQ(valuesAt(r3, rk(-999, 1012, -999, 0)), (std::vector<float>{6, 5, 4}));
    // The coordinate system comes from the grid's entry in the equivalence, not from the record.
    EXPECT_EQ(cidAt(t3, rk(-999, 1012, -999, 0)), 7);
    EXPECT_EQ(valuesAt(out.find("LC", "SC1", "Displacements, Rotational"),
                       rk(-999, 1013, -999, 0)),
              (std::vector<float>{0, 0, 0.5f}));
    // One load-case resolution per case and name.
    EXPECT_EQ(acc.lookups, 4);
}

// Covers the name filter: a decoder settles whether a table can give anything that is wanted
// before it walks the records.
TEST(XdbNodalVectors, OnlyWantedNamesAndCases) {
    fakeEquiv eq; // no grid at all: a record of an unwanted case looks none up
    fakeCursor acc("SPCFR", 7, eq);
    acc.resNames = {"Something else"};
    acc.add({5, 1.0});
    ownedResults out;
    dispatch::nodalTR(acc, out.map);
    EXPECT_EQ(acc.delivered, 0u);
    EXPECT_TRUE(out.map.empty());

    // The same cursor serves again without a rewind, because the first call took no record from
    // it. Only the moments are wanted now, so the forces of the same record must not create a
    // second result.
    acc.resNames = {"SPC Forces, Moments"};
    eq.grids[5] = {5, 0};
    dispatch::nodalTR(acc, out.map);
    EXPECT_EQ(out.map.size(), 1u);
    EXPECT_NE(out.find("LC", "SC0", "SPC Forces, Moments"), nullptr);

    // A damaged table that the extraction does not ask for is left unread
    // and does not stop it.
    fakeCursor damaged("DISPR", 6, eq);
    // Modulus 0 and a record of 6 words, one less than a nodal vector takes, are each an error
    // when the table is wanted. The name filter therefore has to come before the layout checks.
    damaged.modulus = 0;
    damaged.resNames = {"Something else"};
    damaged.add({5, 1.0});
    ownedResults none;
    dispatch::nodalTR(damaged, none.map);
    EXPECT_EQ(damaged.delivered, 0u);
    EXPECT_TRUE(none.map.empty());
}

// Layout faults are found from the record size and the modulus alone, so each case must fail with
// no record delivered and no result created, not after part of the table was decoded.
TEST(XdbTables, RefusedBeforeAnyRecordIsRead) {
    fakeEquiv eq;
    // One row per refusal. The first size is one word below the 7 of a nodal vector (key and six
    // components); the third is 2 + 17 * 4 - 5 = 65 words, five less than two head words and four
    // blocks of 17. The last row has a usable size and modulus, so only its table name can be
    // refused.
    struct bad {
        const char* table;
        int recordSize;
        int modulus;
        const char* message;
    } cases[] = {
        {"DISPR", 6, 1, "record too short for the table layout"},
        {"FBEMR", 99, 1, "record too short for the table layout"},
        {"SQD8R", 2 + 17 * 4 - 5, 1, "record too short for the table layout"},
        {"DISPR", 7, 0, "invalid record key modulus"},
        {"FQD4R", 9, -3, "invalid record key modulus"},
        {"FHEXR", 9, 1, "invalid tableName value"},
    };
    for (const bad& c : cases) {
        fakeCursor acc(c.table, c.recordSize, eq);
        acc.modulus = c.modulus;
        acc.add({1});
        ownedResults out;
        CoutCapture cap;
        // The thousands of the table id give the family, which picks the decoder to call: 53 for
        // nodal vectors, 2 for forces, and stresses and strains for the rest.
        const int id = dravik::nastran::xdb::tableType::getIdFromName(c.table);
        expectErr([&] {
            if (id / 1000 == 53)
                dispatch::nodalTR(acc, out.map);
            else if (id / 1000 == 2)
                dispatch::force(acc, out.map);
            else
                dispatch::str(acc, out.map);
        });
        EXPECT_NE(cap.str().find(c.message), std::string::npos) << c.table;
        EXPECT_EQ(acc.delivered, 0u) << c.table;
        EXPECT_TRUE(out.map.empty());
    }
}

// Holds a small model of two bars, element 7 from grid 1 to 2 and element 8 from grid 2 to 3, for
// the decoders that must ask the model for the end grids of a bar.
class XdbElementTables : public ::testing::Test {
protected:
    void SetUp() override {
        CoutCapture cap;
        db.readBdf(dir.write("m.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
                                      "GRID,3,,2.,0.,0.\nCBAR,7,1,1,2,0.,1.,0.\n"
                                      "CBAR,8,1,2,3,0.,1.,0.\nENDDATA\n"),
                   {}, "", {}, false, false);
        // Internal elements 1, 2 and 3 of type code 1 become 7, 8 and 9. Element 9 is named here
        // but has no card in the deck, which gives the tests a bar that the file knows and the
        // model lacks.
        for (int i = 1; i <= 3; ++i) eq.elements[{1, i}] = 6 + i;
    }
    testing_support::deckDir dir;
    dataBase db;
    fakeEquiv eq;
};

TEST_F(XdbElementTables, BarForcesAtCentreAndEnds) {
    fakeCursor acc("FBARR", 9, eq);
    // Bar records carry no grid numbers; the decoder takes the ends of element 7 from this model
    // to key the end moments by grids 1 and 2.
    acc.locDb = &db;
    acc.add({0, 1});
    acc.addRecord(barForces(1, 7.0f));
    ownedResults out;
    dispatch::force(acc, out.map);
    const result* f = out.find("LC", "SC0", "Beam Forces");
    const result* m = out.find("LC", "SC0", "Beam Moments");
    // Tensors are stored as XX, YY, ZZ, XY, YZ, XZ. The axial force 7 goes to XX, the plane 1
    // shear 5 to XY and the plane 2 shear 6 to XZ. Forces are constant along the bar and are
    // stored once, without a node.
    EXPECT_EQ(valuesAt(f, rk(7, -999, -999, 0)), (std::vector<float>{7, 0, 0, 5, 0, 6}));
    // The torque 8 goes to XX, the plane 2 moment to XY with its sign changed, and the plane 1
    // moment to XZ. End A has moments 1 and 2 and gives 1 and -2; end B has 3 and 4 and gives 3
    // and -4.
    EXPECT_EQ(valuesAt(m, rk(7, 1, -999, 0)), (std::vector<float>{8, 0, 0, -2, 0, 1}));
    EXPECT_EQ(valuesAt(m, rk(7, 2, -999, 0)), (std::vector<float>{8, 0, 0, -4, 0, 3}));
    // Element results carry -1 as coordinate system, in contrast to nodal ones, which take the
    // system of their grid.
    EXPECT_EQ(cidAt(m, rk(7, 2, -999, 0)), -1);
    EXPECT_EQ(f->getTensorOrder(), 2);

    // A bar the model lacks stops the decoding, whatever its case.
    acc.add({3, 1.0});
    // The first decoding left the cursor at the end of its records. It has to go back to the start
    // for the added record with key 3, which is element 9, to be reached.
    acc.pos = 0;
    acc.resNames = {"No such result"};
    CoutCapture cap;
    dispatch::force(acc, out.map); // nothing wanted: no record read
    // An empty name list means that everything is wanted. No second rewind is needed, since the
    // call above read nothing.
    acc.resNames.clear();
    expectErr([&] { dispatch::force(acc, out.map); });
    EXPECT_NE(cap.str().find("No Element with ID = 9 found in the DataBase."), std::string::npos);
    EXPECT_NE(cap.str().find("cannot read CBAR element forces"), std::string::npos);

    // A bar that the file's equivalence cannot name is passed over.
    fakeCursor unnamed("FBARR", 9, eq);
    unnamed.locDb = &db;
    unnamed.addRecord(barForces(1, 7.0f));
    // Key 4 has no entry in the equivalence, unlike key 3 above, which has one but no card in the
    // model. The first is skipped silently, the second is an error.
    unnamed.addRecord(barForces(4, 9.0f));
    ownedResults named;
    dispatch::force(unnamed, named.map);
    EXPECT_EQ(named.find("LC", "SC0", "Beam Forces")->getSize(), 1);
    EXPECT_EQ(valuesAt(named.find("LC", "SC0", "Beam Forces"), rk(7, -999, -999, 0))[0], 7.0f);
}

TEST_F(XdbElementTables, KeyListSelectionSeesEveryListedElement) {
    // The second bar is tested with a key whose node was reset, not with the
    // end B grid of the bar before.
    fakeCursor acc("FBARR", 9, eq);
    acc.locDb = &db;
    acc.addRecord(barForces(1, 7.0f));
    acc.addRecord(barForces(2, 7.5f));
    // Lists the centre forces of both bars but the moment of bar 8 at grid 3 only, so the moment
    // result must end up with one key. If the node of the last key were kept, bar 8 would be
    // tested as (8, 2), which is not listed, and its force would be lost.
    const std::set<rk> keys = {rk(7, -999, -999, 0), rk(8, -999, -999, 0), rk(8, 3, -999, 0)};
    acc.keys = &keys;
    ownedResults out;
    dispatch::force(acc, out.map);
    const result* f = out.find("LC", "SC0", "Beam Forces");
    const result* m = out.find("LC", "SC0", "Beam Moments");
    EXPECT_EQ(f->getSize(), 2);
    EXPECT_EQ(valuesAt(f, rk(8, -999, -999, 0))[0], 7.5f);
    EXPECT_EQ(m->getSize(), 1);
    EXPECT_TRUE(m->checkKeyExists(rk(8, 3, -999, 0)));
}

// Elements are numbered per type code, so the same internal number 1 names four different elements
// here: 100, 200, 300 and 400. A decoder using the wrong code would find no element and store
// nothing.
TEST(XdbForceTables, ShellsBeamsAndShearPanels) {
    fakeEquiv eq;
    eq.elements[{2, 1}] = 100;
    eq.elements[{11, 1}] = 200;
    eq.elements[{6, 1}] = 300;
    eq.elements[{18, 1}] = 400;
    ownedResults out;

    fakeCursor quad("FQD4R", 9, eq);
    quad.addRecord(rec::shellForcePoint<1>{1, {{1, 2, 3, 4, 5, 6, 7, 8}}});
    // An element the file cannot name is passed over.
    quad.addRecord(rec::shellForcePoint<1>{5, {{9, 9, 9, 9, 9, 9, 9, 9}}});
    dispatch::force(quad, out.map);
    const result* sf = out.find("LC", "SC0", "Shell Forces");
    const result* sm = out.find("LC", "SC0", "Shell Moments");
    // The eight words are the membrane forces X, Y and XY, the bending moments X, Y and XY, then
    // the two transverse shears. The shears 7 and 8 change places in the tensor, as XZ comes after
    // YZ.
    EXPECT_EQ(valuesAt(sf, rk(100, -999, -999, 0)), (std::vector<float>{1, 2, 0, 3, 8, 7}));
    // Moments change sign on the way into the tensor: 4, 5 and 6 are stored as -4, -5 and -6.
    EXPECT_EQ(valuesAt(sm, rk(100, -999, -999, 0)), (std::vector<float>{-4, -5, 0, -6, 0, 0}));
    EXPECT_EQ(sf->getSize(), 1);

    // Two header words, then a block per corner.
    fakeCursor quad8("FQD8R", 2 + 4 * rec::words<rec::shellForcePoint<1>>(), eq);
    // The first head word is the record key, here internal element 1.
    std::vector<int> corners = {1, 0};
    for (int g = 11; g <= 14; ++g) {
        rec::shellForcePoint<1> corner{};
        corner.grid = g;
        corner.part[0].membraneX = static_cast<float>(g - 10);
        // Writing at the current size appends the block, so the four corners follow each other
        // without a gap.
        testing_support::place(corners, corners.size(), corner);
    }
    quad8.addWords(corners);
    // Decodes into the map that already holds the results of the first table. The decoder must
    // extend the existing Shell Forces result, since the checks below read it through the pointer
    // found earlier. The grid equivalence is empty here, so the corner grids 11 to 14 go into the
    // keys as the record states them.
    dispatch::force(quad8, out.map);
    for (int g = 11; g <= 14; ++g)
        EXPECT_EQ(valuesAt(sf, rk(200, g, -999, 0))[0], static_cast<float>(g - 10));

    // Stations without grid at distances 0.25, 0 and 0.5 between grids 1 and 2.
    fakeCursor beam("FBEMR", rec::words<rec::beamForce<1>>(), eq);
    rec::beamForce<1> b{};
    b.key = 1;
    // A beam record has 11 stations whether they are in use or not. Station 0 is end A at grid 1
    // and station 4 is end B at grid 2; the stations between them have grid 0 and are known by
    // their distance alone.
    const int grids[11] = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
    const float dist[11] = {0, 0.25f, 0, 0.5f, 1, 0, 0, 0, 0, 0, 0};
    for (int s = 0; s < 11; ++s) {
        b.station[s].grid = grids[s];
        b.station[s].distance = dist[s];
        // Each value contains its station number, so a value found under a wrong key shows where
        // it came from: 13 can only be station 3.
        b.station[s].part[0].axial = 10.0f + s;
        b.station[s].part[0].warpingTorque = 20.0f + s;
    }
    beam.addRecord(b);
    dispatch::force(beam, out.map);
    const result* bf = out.find("LC", "SC0", "Beam Forces");
    const result* wt = out.find("LC", "SC0", "Beam Warping Torque");
    EXPECT_EQ(valuesAt(bf, rk(300, 1, -999, 0))[0], 10.0f);
    // A station without grid gets the node -(100 + station index), so station 1 at distance 0.25
    // is -101.
    EXPECT_EQ(valuesAt(bf, rk(300, -101, -999, 0))[0], 11.0f);
    // Station 2 has neither a grid nor a distance, which marks it as not in use. It gives no key,
    // and station 3 still keeps the number -103 of its own index.
    EXPECT_FALSE(bf->checkKeyExists(rk(300, -102, -999, 0)));
    EXPECT_EQ(valuesAt(bf, rk(300, -103, -999, 0))[0], 13.0f);
    EXPECT_EQ(valuesAt(bf, rk(300, 2, -999, 0))[0], 14.0f);
    EXPECT_EQ(valuesAt(wt, rk(300, 2, -999, 0)), std::vector<float>{24.0f});
    // Scalar values have no direction and carry -9999 instead of a coordinate system.
    EXPECT_EQ(cidAt(wt, rk(300, 2, -999, 0)), -9999);

    fakeCursor shear("FSHRR", rec::words<rec::shearPanelForce<1>>(), eq);
    rec::shearPanelForce<1> s{};
    s.key = 1;
    // Numbers the 16 values of the panel from 1 to 16 in record order, so that the check below can
    // derive the expected value from the position in the node list.
    for (int i = 0; i < 8; ++i) {
        s.corner[0][i] = static_cast<float>(i + 1);
        s.kickAndShear[0][i] = static_cast<float>(i + 9);
    }
    shear.addRecord(s);
    dispatch::force(shear, out.map);
    const result* sp = out.find("LC", "SC0", "Shear Panel Element Forces");
    // The node codes follow the record order. Values 1 to 8 take -201 to -208; values 9 to 16
    // alternate between two series, so 9 is -211, 10 is -221 and 11 is -212.
    const int nodes[16] = {-201, -202, -203, -204, -205, -206, -207, -208,
                           -211, -221, -212, -222, -213, -223, -214, -224};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(valuesAt(sp, rk(400, nodes[i], -999, 0)),
                  std::vector<float>{static_cast<float>(i + 1)});
}

TEST(XdbStressTables, ShellStrainsAndCurvatures) {
    fakeEquiv eq;
    eq.elements[{2, 1}] = 10;
    eq.elements[{2, 2}] = 11;
    eq.elements[{4, 1}] = 20;
    ownedResults out;
    fakeCursor quad("EQD4R", rec::words<rec::shellStressPointReal>(), eq);
    // Element 10 in the curvature form (distances 0 and -1), element 11 at
    // two fibres.
    const auto strains = [](int key, float first, float second) {
        rec::shellStressPointReal p{};
        // The point layout starts with a word named grid; when the point is a whole record, as
        // here, that word holds the record key.
        p.grid = key;
        p.fibre[0] = {first, {1.0f}, {2.0f}, {0.002f}, {}};
        p.fibre[1] = {second, {4.0f}, {5.0f}, {0.006f}, {}};
        return p;
    };
    quad.addRecord(strains(1, 0.0f, -1.0f));
    quad.addRecord(strains(2, -0.1f, 0.1f));
    dispatch::str(quad, out.map);
    const result* e = out.find("LC", "SC0", "Strain Tensor");
    const result* c = out.find("LC", "SC0", "Curvature Tensor");
    ASSERT_TRUE(e && c);
    // The file gives engineering shear and the tensor holds half of it, so XY is 0.002 / 2 =
    // 0.001. In the curvature form the first fibre is the strain of the element and is stored
    // without a layer.
    EXPECT_EQ(valuesAt(e, rk(10, -999, -999, 0)), (std::vector<float>{1, 2, 0, 0.001f, 0, 0}));
    // The second fibre of the curvature form holds the curvatures, which are stored with changed
    // sign: 4 and 5 become -4 and -5, and the shear 0.006 is halved as well, to -0.003.
    EXPECT_EQ(valuesAt(c, rk(10, -999, -999, 0)), (std::vector<float>{-4, -5, 0, -0.003f, 0, 0}));
    // One strain for element 10 and two for element 11, whose fibres go to the layers -101 and
    // -102. Element 11 adds nothing to the curvatures.
    EXPECT_EQ(e->getSize(), 3);
    EXPECT_EQ(valuesAt(e, rk(11, -999, -101, 0))[3], 0.001f);
    EXPECT_EQ(valuesAt(e, rk(11, -999, -102, 0))[0], 4.0f);
    EXPECT_EQ(c->getSize(), 1);

    // Stresses keep their shears; a solid's corner count must fit its record.
    // The centre block begins with the corner count; two corners.
    const int hexWords = rec::solidFirstPoint + 3 * rec::words<rec::solidStressPointReal>() -
                         rec::solidStressPointReal::unread;
    fakeCursor hex("SHEXR", hexWords, eq);
    std::vector<int> h = testing_support::wordsOf(rec::solidHead{1, -1, {}, 2});
    rec::solidStressPointReal centre{};
    // In the centre block the word named grid is the number of corners, which tells the decoder
    // how many blocks follow.
    centre.grid = 2;
    centre.xx = 1.0f;
    centre.xy = 0.5f;
    testing_support::place(h, rec::solidFirstPoint, centre);
    for (int j = 1; j <= 2; ++j) {
        rec::solidStressPointReal corner{};
        corner.grid = 30 + j;
        testing_support::place(h, rec::solidFirstPoint + j * rec::words<rec::solidStressPointReal>(),
                               corner);
    }
    // Cuts off the end of the last corner block, which the decoder does not read. A record without
    // these words must still be accepted, as its size equals the one given to the cursor.
    h.resize(static_cast<std::size_t>(hexWords));
    hex.addWords(h);
    dispatch::str(hex, out.map);
    const result* s = out.find("LC", "SC0", "Stress Tensor");
    EXPECT_EQ(s->getSize(), 3);
    // The XY stress stays 0.5; only strain tables have their shears halved.
    EXPECT_EQ(valuesAt(s, rk(20, -999, -999, 0)), (std::vector<float>{1, 0, 0, 0.5f, 0, 0}));
    EXPECT_EQ(cidAt(s, rk(20, 32, -999, 0)), -1);

    // Three corners and the centre need four blocks, while the record has room for three. The
    // table passes the check on its record size, so the count must be tested against it for each
    // record, or the decoder would read past the end.
    h[rec::solidFirstPoint] = 3;
    fakeCursor bad("SHEXR", hexWords, eq);
    bad.addWords(h);
    CoutCapture cap;
    expectErr([&] { dispatch::str(bad, out.map); });
    EXPECT_NE(cap.str().find("record too short for the table layout"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The three-bar frame: bars from grids 1, 2 and 3 to grid 4, loaded at grid
// 4 by (0, -5000, 0).

const std::string fixtureDir = testing_support::nastranFixture("frame_three_bars/");

// Reads the deck and the result file of one real analysis, so the decoders are checked against
// mechanics rather than against numbers put in by the test.
class ThreeBarFrame : public ::testing::Test {
protected:
    void SetUp() override {
        PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
        CoutCapture cap;
        db.readBdf(fixtureDir + "bar1.dat", {}, "", {}, false, false);
        reader.open(fixtureDir + "bar1.xdb", false);
        // The cursors of the tests are built on this reader. The dictionary and the element and
        // grid equivalences are filled here first, because the tests look results up by the ids of
        // the model.
        reader.fillDictionnary();
        reader.fillEqExInE();
        reader.fillEqExInG();
    }
    dataBase db;
    dravik::nastran::xdb reader;
};

// Adds the pull of the three bars on grid 4 to the load and expects zero. Statics of a pinned
// frame give about 3727 tension in bars 1 and 2 and 7454 compression in bar 3. Only axial forces
// are summed, so the test also needs the end shears to be negligible.
TEST_F(ThreeBarFrame, BarForcesBalanceTheLoad) {
    testing_support::fileTableCursor acc(reader, "FBARR", &db);
    ownedResults out;
    dispatch::force(acc, out.map);
    const result* f = out.find("LC", "SC0", "Beam Forces");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->getSize(), 3);
    const double base[3][3] = {{-433, 250, 0}, {433, 250, 0}, {0, -500, 0}};
    double sum[3] = {0, 0, 0};
    for (int e = 1; e <= 3; ++e) {
        const float axial = valuesAt(f, rk(e, -999, -999, 0))[0];
        // Points from the base of the bar to grid 4 at (0, 0, 1000). Each bar is sqrt(433^2 +
        // 250^2 + 1000^2), or about 1118, long.
        double d[3] = {0 - base[e - 1][0], 0 - base[e - 1][1], 1000 - base[e - 1][2]};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A bar in tension pulls grid 4 back towards its base.
        for (int i = 0; i < 3; ++i) sum[i] -= axial * d[i] / len;
    }
    EXPECT_NEAR(sum[0], 0.0, 0.1);
    // The bars have to push grid 4 by +5000 in Y to hold the load of -5000.
    EXPECT_NEAR(sum[1] - 5000.0, 0.0, 0.1);
    EXPECT_NEAR(sum[2], 0.0, 0.1);
}

TEST_F(ThreeBarFrame, AxialStressIsForceOverArea) {
    testing_support::fileTableCursor forces(reader, "FBARR", &db);
    testing_support::fileTableCursor stresses(reader, "SBARR", &db);
    ownedResults out;
    dispatch::force(forces, out.map);
    // Both tables go into one map, which the decoders extend, so forces and stresses can be
    // compared by element id.
    dispatch::str(stresses, out.map);
    const result* f = out.find("LC", "SC0", "Beam Forces");
    const result* s = out.find("LC", "SC0", "Beam Axial Stress for Axial Loads");
    const result* b = out.find("LC", "SC0", "Beam Axial Stress for Bending Loads");
    const result* t = out.find("LC", "SC0", "Beam Axial Stress for Total Loads");
    ASSERT_TRUE(f && s && b && t);
    for (int e = 1; e <= 3; ++e) {
        const float axial = valuesAt(f, rk(e, -999, -999, 0))[0];
        // The section area of the bars is 8. The tolerance scales with the force because the file
        // holds the stress in single precision.
        EXPECT_NEAR(valuesAt(s, rk(e, -999, -999, 0))[0], axial / 8.0f,
                    std::fabs(axial) * 1e-6f);
        // End B at grid 4, point C: total = axial + bending.
        const rk kc(e, 4, -203, 0);
        EXPECT_FLOAT_EQ(valuesAt(t, kc)[0],
                        valuesAt(s, rk(e, -999, -999, 0))[0] + valuesAt(b, kc)[0]);
    }
    // Bending stresses are kept for 3 bars, 2 ends and 4 section points, 24 in all, whereas the
    // axial stress has one value per bar.
    EXPECT_EQ(b->getSize(), 3 * 2 * 4);
}

TEST_F(ThreeBarFrame, DisplacementOfTheLoadedGrid) {
    testing_support::fileTableCursor acc(reader, "DISPR", &db);
    ownedResults out;
    dispatch::nodalTR(acc, out.map);
    const result* t = out.find("LC", "SC0", "Displacements, Translational");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getSize(), 4);
    // Grid 4 moves along the load; grids 1 to 3 are clamped.
    const std::vector<float> u4 = valuesAt(t, rk(-999, 4, -999, 0));
    EXPECT_LT(u4[1], 0.0f);
    EXPECT_EQ(valuesAt(t, rk(-999, 1, -999, 0)), (std::vector<float>{0, 0, 0}));
    // The nodal results of grid 4 are in the basic system, so the Y component can be compared with
    // the load directly.
    EXPECT_EQ(cidAt(t, rk(-999, 4, -999, 0)), 0);
    // Axial stiffness check: the work of the load equals the strain energy of
    // the bars, sum of N^2 L / (E A).
    testing_support::fileTableCursor fa(reader, "FBARR", &db);
    dispatch::force(fa, out.map);
    const result* f = out.find("LC", "SC0", "Beam Forces");
    const double base[3][3] = {{-433, 250, 0}, {433, 250, 0}, {0, -500, 0}};
    double energy = 0;
    for (int e = 1; e <= 3; ++e) {
        const double n = valuesAt(f, rk(e, -999, -999, 0))[0];
        // The same length as from base to grid 4: the horizontal offset of the base and the height
        // of 1000.
        const double len = std::sqrt(base[e - 1][0] * base[e - 1][0] +
                                     base[e - 1][1] * base[e - 1][1] + 1000.0 * 1000.0);
        // Young's modulus is 19.9e4 and the area 8. The factor one half is left out here and in
        // the work below, so it cancels in their ratio.
        energy += n * n * len / (19.9e4 * 8.0);
    }
    const double work = -5000.0 * u4[1];
    // With the bar forces from statics the sum is about 58500, which means a deflection near 11.7.
    // The 5 percent leave room for the bending energy that the sum does not include.
    EXPECT_NEAR(work / energy, 1.0, 0.05);
}

} // namespace

namespace {

// A table of one record decoded through the routing by table name.
struct oneTable {
    // Has to stay declared before the cursor: members are initialised in the order of their
    // declaration, and the cursor is built with this equivalence.
    fakeEquiv eq;
    fakeCursor acc;
    ownedResults out;
    // A table of records of that layout.
    template <class Layout>
    oneTable(const std::string& table, const Layout& rec)
        : acc(table, rec::words<Layout>(), eq) {
        // Internal element 1 is 50 under each type code from 1 to 18, so a test can take a table
        // of any of these element kinds without knowing its code.
        for (int code = 1; code <= 18; ++code) eq.elements[{code, 1}] = 50;
        // Grid 1 becomes 5 with coordinate system 3, which keeps file numbers and model ids apart
        // in the expected keys.
        eq.grids[1] = {5, 3};
        // Here rec is the parameter. Before a :: the compiler considers only namespaces and types,
        // so rec::words above still means the namespace.
        acc.addRecord(rec);
    }
    void run() {
        // The routing takes a second cursor, which the grid point force tables need for their
        // rows. The tables decoded here have no such partner, so an empty one is passed.
        fakeCursor none("", 1, eq);
        dispatch::route(acc, none, out.map);
    }
    std::vector<float> at(const std::string& res, const rk& k) const {
        return valuesAt(out.find("LC", "SC0", res), k);
    }
};

TEST(XdbComplexAndThermalTables, NodalForms) {
    oneTable mp("DISPMP", rec::nodalVector<2>{1, {{{1, 2, 3}, {4, 5, 6}}, {{90, 180, -45}, {0, 0, 0}}}});
    mp.run();
    // A complex vector is stored as all first parts and then all second parts: three magnitudes
    // followed by three phases, not pairs.
    EXPECT_EQ(mp.at("Displacements (MP), Translational", rk(-999, 5, -999, 0)),
              (std::vector<float>{1, 2, 3, 90, 180, -45}));
    EXPECT_EQ(mp.out.find("LC", "SC0", "Displacements (MP), Rotational")->getFormat(), 3);

    oneTable ri("VELORI", rec::nodalVector<2>{1, {}});
    ri.run();
    // Formats are 1 for real, 2 for real and imaginary, and 3 for magnitude and phase. The record
    // is all zeros, which still has to create both results.
    EXPECT_EQ(ri.out.find("LC", "SC0", "Velocities (RI), Translational")->getFormat(), 2);
    EXPECT_NE(ri.out.find("LC", "SC0", "Velocities (RI), Rotational"), nullptr);

    oneTable temp("THERR", rec::nodalTemperature{1, 21.5f});
    temp.run();
    EXPECT_EQ(temp.at("Temperature", rk(-999, 5, -999, 0)), std::vector<float>{21.5f});
    // Grid 1 has coordinate system 3 in the equivalence, but a temperature has no direction and
    // must not take it.
    EXPECT_EQ(cidAt(temp.out.find("LC", "SC0", "Temperature"), rk(-999, 5, -999, 0)), -9999);
}

// The record layout is the same for all elements and always has three components. The element kind
// decides how many count: one for a rod, two for a shell, three for a solid. The rest are stored
// as zero, so 3.5 is dropped for the quad.
TEST(XdbComplexAndThermalTables, HeatFluxComponentsOfTheElementKind) {
    const struct {
        const char* table;
        std::vector<float> gradient;
    } cases[] = {{"QRODR", {1.5f, 0, 0}}, {"QQD4R", {1.5f, 2.5f, 0}}, {"QHEXR", {1.5f, 2.5f, 3.5f}}};
    for (const auto& c : cases) {
        oneTable t(c.table, rec::heatFlux{1, {1.5f, 2.5f, 3.5f}, {4, 5, 6}});
        t.run();
        EXPECT_EQ(t.at("Temperature Gradient", rk(50, -999, -999, 0)), c.gradient) << c.table;
        EXPECT_EQ(cidAt(t.out.find("LC", "SC0", "Conductive Heat Flux"), rk(50, -999, -999, 0)),
                  -1);
    }
}

TEST(XdbComplexAndThermalTables, EnergiesOnlyWhereWanted) {
    // After the key the record holds the energy, the percentage of the total and the density. With
    // only the density wanted, 30 is stored and no other result may appear.
    oneTable b("BQD4R", rec::elementEnergy{1, 10, 20, 30});
    b.acc.resNames = {"Element Energy Loss (Density)"};
    b.run();
    EXPECT_EQ(b.out.map.size(), 1u);
    EXPECT_EQ(b.at("Element Energy Loss (Density)", rk(50, -999, -999, 0)),
              std::vector<float>{30.0f});
    oneTable u("UHEXR", rec::elementEnergy{1, 10, 20, 30});
    u.run();
    EXPECT_EQ(u.at("Element Strain Energy (Percent of Total)", rk(50, -999, -999, 0)),
              std::vector<float>{20.0f});
}

TEST(XdbComplexAndThermalTables, ComplexForces) {
    oneTable rod("FRODRI", rec::rodForce<2>{1, {10, 1}, {20, 2}});
    rod.run();
    // A complex tensor has twelve values: the six components of the first part, then the six of
    // the second. The real axial force 10 is at index 0 and the imaginary one, 1, at index 6.
    EXPECT_EQ(rod.at("Beam Forces (RI)", rk(50, -999, -999, 0)),
              (std::vector<float>{10, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rod.at("Beam Moments (RI)", rk(50, -999, -999, 0))[6], 2.0f);

    // A negated moment: both parts in real/imaginary form, the magnitude only
    // in magnitude/phase form.
    rec::shellForcePoint<2> shell{};
    // The record key again sits in the word named grid, because the point is the whole record.
    shell.grid = 1;
    shell.part[0].bendingX = 3.0f;
    shell.part[1].bendingX = 4.0f;
    oneTable ri("FQD4RI", shell);
    ri.run();
    const std::vector<float> mri = ri.at("Shell Moments (RI)", rk(50, -999, -999, 0));
    EXPECT_EQ(mri[0], -3.0f);
    EXPECT_EQ(mri[6], -4.0f);
    oneTable mp("FQD4MP", shell);
    mp.run();
    const std::vector<float> mmp = mp.at("Shell Moments (MP)", rk(50, -999, -999, 0));
    EXPECT_EQ(mmp[0], -3.0f);
    // Index 6 is the phase of the XX moment. The sign change is already in the magnitude, so
    // changing the phase too would alter the value a second time.
    EXPECT_EQ(mmp[6], 4.0f);

    oneTable real("FBARR", rec::barForce<1>{1, {}});
    CoutCapture cap;
    fakeCursor none("", 1, real.eq);
    // Calls the complex decoder directly with a real table, which it must refuse by the format of
    // the table name.
    expectErr([&] { dispatch::complexForce(real.acc, real.out.map); });
    EXPECT_NE(cap.str().find("format = 1\n"), std::string::npos);
    EXPECT_NE(cap.str().find("invalid format"), std::string::npos);
}

TEST(XdbComplexAndThermalTables, ComplexShellStrains) {
    // First fibre XY (0.004, 30) in magnitude/phase form: the magnitude is
    // halved, the phase kept; the curvature form negates magnitudes only.
    rec::shellStressPointComplex strains{};
    strains.grid = 1;
    strains.fibre[0] = {0.0f, {1.0f, 10.0f}, {}, {0.004f, 30.0f}};
    strains.fibre[1] = {-1.0f, {2.0f, 20.0f}, {}, {}};
    oneTable mp("EQD4MP", strains);
    mp.run();
    const std::vector<float> e = mp.at("Strain Tensor (MP)", rk(50, -999, -999, 0));
    EXPECT_EQ(e[0], 1.0f);
    EXPECT_EQ(e[6], 10.0f);
    // Half of the magnitude 0.004, while the phase of 30 degrees at index 9 is the one in the
    // record.
    EXPECT_EQ(e[3], 0.002f);
    EXPECT_EQ(e[9], 30.0f);
    const std::vector<float> c = mp.at("Curvature Tensor (MP)", rk(50, -999, -999, 0));
    EXPECT_EQ(c[0], -2.0f);
    EXPECT_EQ(c[6], 20.0f);

    // The distances are now 0 and 1 instead of 0 and -1, so the same record is read as two fibres
    // with a layer each and no longer as strain and curvature.
    strains.fibre[1].distance = 1.0f;
    oneTable ri("EQD4RI", strains);
    ri.run();
    // In real and imaginary form both parts of the shear are halved, so 30 becomes 15.
    EXPECT_EQ(ri.at("Strain Tensor (RI)", rk(50, -999, -101, 0))[9], 15.0f);
    EXPECT_EQ(ri.at("Strain Tensor (RI)", rk(50, -999, -102, 0))[6], 20.0f);
    // The curvature result exists, but has no values, as no element of the table is in the
    // curvature form.
    EXPECT_EQ(ri.out.find("LC", "SC0", "Curvature Tensor (RI)")->getSize(), 0);
}

TEST(XdbComplexAndThermalTables, ComplexBarTotalsAreComplexSums) {
    CoutCapture cap;
    testing_support::deckDir dir;
    dataBase db;
    db.readBdf(dir.write("m.bdf", "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
                                  "CBAR,50,1,1,2,0.,1.,0.\nENDDATA\n"),
               {}, "", {}, false, false);
    // Point C of end A.
    rec::barStressComplex bar{};
    bar.key = 1;
    bar.bendingA1[0] = 10.0f;
    bar.bendingA2[0] = 1.0f;
    bar.axial1 = 2.0f;
    bar.axial2 = 0.5f;
    oneTable ri("SBARRI", bar);
    // Bar stresses are keyed by end grid as the forces are, so the decoder needs the model in
    // which CBAR 50 has its end A at grid 1.
    ri.acc.locDb = &db;
    ri.run();
    // Real and imaginary parts add separately: 10 + 2 = 12 and 1 + 0.5 = 1.5.
    EXPECT_EQ(ri.at("Beam Axial Stress for Total Loads (RI)", rk(50, 1, -203, 0)),
              (std::vector<float>{12.0f, 1.5f}));

    // 3 at 0 degrees plus 4 at 90 degrees is 5 at 53.13 degrees.
    bar.bendingA1[0] = 4.0f;
    bar.bendingA2[0] = 90.0f;
    bar.axial1 = 3.0f;
    bar.axial2 = 0.0f;
    oneTable mp("SBARMP", bar);
    mp.acc.locDb = &db;
    mp.run();
    const std::vector<float> total = mp.at("Beam Axial Stress for Total Loads (MP)", rk(50, 1, -203, 0));
    ASSERT_EQ(total.size(), 2u);
    // The sum has to go through real and imaginary parts: 3 + 0 and 0 + 4 give the magnitude 5 and
    // the angle atan(4 / 3). Adding magnitudes and phases as they stand would give 7 at 90
    // degrees.
    EXPECT_NEAR(total[0], 5.0f, 1e-5f);
    EXPECT_NEAR(total[1], 53.130102f, 1e-4f);
}

TEST(XdbComplexAndThermalTables, RoutingByTableName) {
    oneTable unknown("SUBCASES", std::array<int, 8>{1});
    unknown.run(); // no result table: passed over
    EXPECT_TRUE(unknown.out.map.empty());
    EXPECT_EQ(unknown.acc.delivered, 0u);
}

} // namespace

namespace {

// The plies of an element form a linked list: the record of an element names the key of its next
// ply, and 0 ends the list. Key 10 leads to -5, then to -4, and gives plies 1, 2 and 3.
TEST(XdbPlyTables, PlyChainsAtTheMidSubLayer) {
    fakeEquiv eq;
    eq.elements[{2, 1}] = 70;
    eq.elements[{2, 2}] = 71;
    // Continuation plies carry negative keys, before the header.
    fakeCursor acc("GQD4R", rec::words<rec::ply>(), eq);
    acc.addRecord(rec::ply{-5, -4, 2, 2.0f, 3.0f, 0.4f, 0.6f, 0.8f});
    acc.addRecord(rec::ply{-4, 0, 3, 4.0f, 5.0f, 0.2f, 0.0f, 0.0f});
    acc.add({0, 10});
    // With the 10 of the header as modulus, key 10 is internal element 1 in case 0, which is
    // element 70; key 20 below is element 71.
    acc.addRecord(rec::ply{10, -5, 1, 1.0f, 1.5f, 0.02f, 0.04f, 0.06f});
    // A link that leads nowhere ends the chain.
    acc.addRecord(rec::ply{20, -99, 1, 7.0f, 0, 0, 0, 0});
    ownedResults out;
    fakeCursor none("", 1, eq);
    dispatch::route(acc, none, out.map);
    const result* e = out.find("LC", "SC0", "Strain Tensor");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getSize(), 4);
    // The last three words are the shears XY, XZ and YZ, halved as in other strain tables: 0.02,
    // 0.04 and 0.06 become 0.01, 0.02 and 0.03, with YZ placed before XZ in the tensor.
    EXPECT_EQ(valuesAt(e, rk(70, -999, 1, 102)), (std::vector<float>{1, 1.5f, 0, 0.01f, 0.03f, 0.02f}));
    EXPECT_EQ(valuesAt(e, rk(70, -999, 2, 102))[0], 2.0f);
    EXPECT_EQ(valuesAt(e, rk(70, -999, 3, 102))[3], 0.1f);
    // The ply of element 71 is kept although its link -99 matches no record; only the search for
    // further plies stops.
    EXPECT_EQ(valuesAt(e, rk(71, -999, 1, 102))[0], 7.0f);
    EXPECT_EQ(cidAt(e, rk(70, -999, 3, 102)), -4);

    // Stresses keep their shears; nothing is read while layered results are off.
    fakeCursor stress("TQD4R", 8, eq);
    stress.records = acc.records;
    dispatch::composite(stress, out.map);
    EXPECT_EQ(valuesAt(out.find("LC", "SC0", "Stress Tensor"), rk(70, -999, 3, 102))[3], 0.2f);
    // This switch is static and shared by the whole process, so it must be set back below, or
    // tests that run later would find no ply results.
    dravik::result::bLayeredResultsReadingEnabled = false;
    ownedResults none2;
    fakeCursor off("TQD4R", 8, eq);
    off.records = acc.records;
    dispatch::composite(off, none2.map);
    EXPECT_TRUE(none2.map.empty());
    dravik::result::bLayeredResultsReadingEnabled = true;
}

// Two tables work together: GPFP gives for each grid the key of its first row in GPFV, and the
// rows from there on belong to that grid until one says that no more follow.
TEST(XdbGridPointForces, RowsByKind) {
    fakeEquiv eq;
    eq.grids[1] = {5, 2};
    eq.grids[2] = {6, 0};
    fakeCursor gpfp("GPFP", rec::words<rec::gridForceIndex>(), eq);
    gpfp.add({0, 1});
    gpfp.addRecord(rec::gridForceIndex{1, 100});
    gpfp.addRecord(rec::gridForceIndex{2, 200});
    fakeCursor gpfv("GPFV", rec::words<rec::gridForceRow>(), eq);
    // The moment repeats the force with the opposite sign in another component, so a mix-up of
    // forces and moments shows in the checks.
    auto rowOf = [](int key, int more, int kind, float x) {
        return rec::gridForceRow{key, more, kind, {x, 0, 0}, {0, 0, -x}};
    };
    auto row = [&](int key, int more, int kind, float x) { gpfv.addRecord(rowOf(key, more, kind, x)); };
    // The kind of a row is an element id when positive. Otherwise 0 is an internal force without
    // element, -1 an applied load, -2 an SPC and -3 an MPC force. The element id 12 goes into the
    // key as it is, since the element equivalence is empty here.
    row(100, 1, 12, 1.0f);
    row(101, 1, 0, 2.0f);
    row(102, 1, -1, 3.0f);
    row(103, 1, -2, 4.0f);
    // The second word is 0 and ends the rows of grid 5; without that the rows from key 200 on
    // would be added to the wrong grid.
    row(104, 0, -3, 5.0f);
    row(200, 1, 12, 6.0f);
    row(201, 0, -2, 7.0f);
    ownedResults out;
    dispatch::route(gpfp, gpfv, out.map);
    auto at = [&](const char* name, int e, int n) {
        return valuesAt(out.find("LC", "SC0", std::string("Grid Point Forces, ") + name),
                        rk(e, n, -999, 0));
    };
    EXPECT_EQ(at("Internal Forces", 12, 5)[0], 1.0f);
    EXPECT_EQ(at("Internal Moments", 12, 5)[2], -1.0f);
    EXPECT_EQ(at("Internal Forces", -999, 5)[0], 2.0f);
    EXPECT_EQ(at("Applied Forces", -999, 5)[0], 3.0f);
    EXPECT_EQ(at("SPC Forces", -999, 5)[0], 4.0f);
    EXPECT_EQ(at("MPC Moments", -999, 5)[2], -5.0f);
    // The reaction is the sum of the grid's SPC and MPC rows, or the one it
    // has.
    EXPECT_EQ(at("Reaction Forces", -999, 5)[0], 9.0f);
    EXPECT_EQ(at("Reaction Moments", -999, 5)[2], -9.0f);
    EXPECT_EQ(at("Reaction Forces", -999, 6)[0], 7.0f);
    EXPECT_EQ(at("SPC Forces", -999, 6)[0], 7.0f);
    EXPECT_EQ(at("Internal Forces", 12, 6)[0], 6.0f);
    // The value belongs to an element and a grid, and it takes the coordinate system of the grid.
    EXPECT_EQ(cidAt(out.find("LC", "SC0", "Grid Point Forces, Internal Forces"), rk(12, 5, -999, 0)), 2);

    // An unknown row kind fails; only the applied forces when only they are wanted.
    fakeCursor gpfp2("GPFP", 2, eq);
    // Copies the records into new cursors, because the index cursor above was read to its end.
    gpfp2.records = gpfp.records;
    gpfp2.resNames = {"Grid Point Forces, Applied Forces"};
    fakeCursor gpfv2("GPFV", 9, eq);
    gpfv2.records = gpfv.records;
    ownedResults only;
    dispatch::gpforce(gpfp2, gpfv2, only.map);
    EXPECT_EQ(only.map.size(), 1u);
    // Replaces the second row of grid 5 by one of kind -4, the first value below the known kinds.
    gpfv.records[1] = testing_support::wordsOf(rowOf(101, 1, -4, 2.0f));
    // Starts the index again, so that grid 5 and its altered row are read once more.
    gpfp.pos = 0;
    CoutCapture cap;
    expectErr([&] { dispatch::gpforce(gpfp, gpfv, out.map); });
    EXPECT_NE(cap.str().find("elemId = -4\n"), std::string::npos);
    EXPECT_NE(cap.str().find("invalid element type"), std::string::npos);
}

// The decoders keep nothing of a read outside its walk: two tables of two
// families decoded at once on two threads, their first type lookups
// included, give what each gives alone.
TEST(XdbDecoders, TwoTablesAtOnceOnTwoThreads) {
    // Enough records to keep both decoders busy for some time, so that their walks can overlap.
    const int n = 4000;
    fakeEquiv eq;
    for (int i = 1; i <= n; ++i) {
        eq.grids[i] = {1000 + i, i % 3};
        eq.elements[{2, i}] = 5000 + i;
    }
    // Records in descending order of their entities, two load cases.
    const auto fillGrids = [&](fakeCursor& acc) {
        acc.modulus = 10;
        // Grid and case share the key: with modulus 10, grid i falls into case i % 2, which puts
        // 2000 of the 4000 grids into each case.
        for (int i = n; i >= 1; --i)
            acc.addRecord(rec::nodalVector<1>{i * 10 + i % 2,
                                              {{{1.0f * i, 2.0f, 3.0f}, {4.0f, 5.0f, -1.0f * i}}}});
    };
    const auto fillShells = [&](fakeCursor& acc) {
        for (int i = n; i >= 1; --i)
            acc.addRecord(rec::heatFlux{i, {0.5f * i, 1.0f, 2.0f}, {3.0f, 4.0f, -0.5f * i}});
    };
    // The result maps hold pointers, which differ between two runs. The dump copies names, keys
    // and values instead, in the order of the walk, so that equality means equal contents.
    typedef std::vector<std::pair<std::string, std::vector<std::pair<rk, std::vector<float>>>>> dump;
    const auto dumpOf = [](const ownedResults& r) {
        dump d;
        for (const auto& e : r.map) {
            d.emplace_back(e.first.getResId() + "/" + e.first.getSubCaseId(),
                           std::vector<std::pair<rk, std::vector<float>>>());
            for (const auto& kv : e.second->getData()) {
                const float* v = kv.second.getConstVals();
                d.back().second.emplace_back(kv.first,
                                             std::vector<float>(v, v + kv.second.getNbrVals()));
            }
        }
        return d;
    };

    // Both cursors use the same equivalence, which is complete before the threads start. Each
    // thread has its own cursor and its own output map.
    fakeCursor grids("DISPR", 7, eq), shells("QQD4R", 7, eq);
    fillGrids(grids);
    fillShells(shells);
    ownedResults gridOut, shellOut;
    std::thread a([&] { dispatch::nodalTR(grids, gridOut.map); });
    std::thread b([&] { dispatch::heatGQ(shells, shellOut.map); });
    // Both threads must have ended before their maps are read or the shared equivalence goes out
    // of scope.
    a.join();
    b.join();

    // The reference is decoded after the threads, not before. Decoded first, it would have made
    // the type lookups already, and the threads would no longer meet them for the first time.
    fakeCursor grids1("DISPR", 7, eq), shells1("QQD4R", 7, eq);
    fillGrids(grids1);
    fillShells(shells1);
    ownedResults gridAlone, shellAlone;
    dispatch::nodalTR(grids1, gridAlone.map);
    dispatch::heatGQ(shells1, shellAlone.map);
    // Translations and rotations for two cases make four results; the heat flux table has one case
    // with a gradient and a flux. Checking the reference itself prevents two empty dumps from
    // passing as equal.
    ASSERT_EQ(gridAlone.map.size(), 4u);
    ASSERT_EQ(shellAlone.map.size(), 2u);
    EXPECT_EQ(gridAlone.find("LC", "SC1", "Displacements, Translational")->getSize(), n / 2);
    EXPECT_EQ(shellAlone.find("LC", "SC0", "Conductive Heat Flux")->getSize(), n);
    EXPECT_EQ(dumpOf(gridOut), dumpOf(gridAlone));
    EXPECT_EQ(dumpOf(shellOut), dumpOf(shellAlone));
}

} // namespace
