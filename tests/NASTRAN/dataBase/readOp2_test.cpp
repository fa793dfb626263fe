// The model of real OP2 files whose geometry records are of other solver
// versions than the usual layouts: read as the deck of the run gives it. And
// the model blocks of files of several superelements.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/support/op2Writer.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using dravik::nastran::dataBase;
using dravik::nastran::element;
using testing_support::CoutCapture;
using testing_support::deckDir;
using testing_support::nastranFixture;
using testing_support::op2Num;
using testing_support::op2Nums;
using testing_support::op2Real;
using testing_support::op2Text;
using testing_support::op2Word;
using testing_support::op2Writer;

namespace {

std::vector<std::string> readModel(dataBase& db, const std::string& file) {
    CoutCapture out;
    db.readOp2(nastranFixture(file), "Model", {}, {}, {}, -1);
    return out.lines();
}

std::vector<int> nodesOf(const element& e) {
    const int* n = e.getNodes();
    return std::vector<int>(n, n + e.getNbrNodes());
}

bool printedProblematic(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (l.find("Problematic") != std::string::npos) return true;
    return false;
}

// A block that names the superelement of the model blocks after it, as the
// solver writes one before each superelement's model: its header record holds
// the name and then the id, or the name alone when id is negative.
void gplBlock(op2Writer& w, const std::string& name, int id) {
    w.key(2).record(op2Text(name, 2)).key(-1).key(7).record(op2Nums({101, 1, 0, 0, 0, 0, 0}));
    std::vector<op2Word> header = op2Text("GPL", 2);
    if (id >= 0) header.push_back(op2Num(id));
    w.key(-2).key(1).key(0).key(static_cast<int>(header.size())).record(header).key(-3);
    w.blockRecord(op2Nums({1}), -1).blockEnd();
}

// A GEOM1S block of grid points, each at (x, 0, 0).
void gridBlock(op2Writer& w, const std::map<int, float>& xOfIds) {
    std::vector<op2Word> record = op2Nums({4501, 45, 1});
    for (const auto& p : xOfIds) {
        for (op2Word word : {op2Num(p.first), op2Num(0), op2Real(p.second), op2Real(0),
                             op2Real(0), op2Num(0), op2Num(0), op2Num(0)})
            record.push_back(word);
    }
    w.blockHeader("GEOM1S").blockRecord(record, -1).blockEnd();
}

// The model of the file, and the lines of the reading from the first block on.
std::vector<std::string> readModelOf(dataBase& db, const deckDir& dir, op2Writer& w) {
    const std::string path = dir.write("model.op2", w.fileEnd().data());
    CoutCapture out;
    db.readOp2(path, "Model", {}, {}, {}, -1);
    std::vector<std::string> lines = out.lines();
    EXPECT_EQ(lines.at(0), "Reading file \"" + path + "\"...");
    lines.erase(lines.begin());
    return lines;
}

float xOf(const dataBase& db, int node) { return db.getNodes().at(node).getCoords()(0); }

} // namespace

// dofm12: the CTRIA6 record holds 28 entries of 13 words (no TFLAG), a
// length that 26 entries of 14 words would fill too.
TEST(NastranOp2Model, ctria6EntriesOfThirteenWords) {
    PELOMARIX_NEEDS_FIXTURE("wild/dofm12.op2");
    dataBase db;
    EXPECT_FALSE(printedProblematic(readModel(db, "wild/dofm12.op2")));
    ASSERT_EQ(db.getElements().size(), 28u);
    for (const auto& entry : db.getElements()) {
        EXPECT_EQ(entry.second.getTypeName(), "CTRIA6") << entry.first;
        EXPECT_GE(entry.first, 1);
        EXPECT_LE(entry.first, 28);
    }
    const element& first = db.getElements().at(1);
    EXPECT_EQ(first.getPropertyId(), 1);
    EXPECT_EQ(nodesOf(first), (std::vector<int>{1, 3, 18, 2, 10, 17}));
    EXPECT_EQ(first.getWords()[13], 0);
    EXPECT_EQ(db.getNodes().size(), 69u);
}

// cqra00366 (NX 2019.2): its one GRID record of 626 entries holds the
// coordinate 1.8489e-32 (the word 0x0AC00000) that the solver wrote for grid
// 111008001: the record is read whole, as its codes and length say.
TEST(NastranOp2Model, gridPointsOfATinyCoordinateAreRead) {
    PELOMARIX_NEEDS_FIXTURE("wild/cqra00366.op2");
    dataBase db;
    EXPECT_FALSE(printedProblematic(readModel(db, "wild/cqra00366.op2")));
    ASSERT_EQ(db.getNodes().size(), 626u);
    EXPECT_EQ(db.getNodes().at(101).getRCid(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(db.getNodes().at(101).getCoords()(i), 0.0f);
    const float x = db.getNodes().at(111008001).getCoords()(0);
    int bits;
    std::memcpy(&bits, &x, sizeof bits);
    EXPECT_EQ(bits, 0x0AC00000);
}

// modes_elements_post4 (NX 11) and freq_random_elements: the PCOMP record
// holds the blank field's word for the Z0 of PCOMP 6, 7 and 9; the solver
// put their reference planes at -T/2 (the PSHELL of the same ids have Z1 =
// -0.5 and -0.75), and so does the model, also for the PCOMPG that PCOMP 9
// becomes with its global ply ids.
TEST(NastranOp2Model, aBlankReferencePlaneOfALaminateIsAtMidThickness) {
    for (const char* file : {"wild/modes_elements_post4.op2", "wild/freq_random_elements.op2"}) {
        SCOPED_TRACE(file);
        PELOMARIX_NEEDS_FIXTURE(file);
        dataBase db;
        readModel(db, file);
        for (const auto& p : std::map<int, float>{{6, -0.5f}, {7, -0.75f}, {9, -0.5f}}) {
            const auto& props = db.getProperties();
            ASSERT_EQ(props.count(p.first), 1u) << p.first;
            float z0;
            std::memcpy(&z0, &props.at(p.first).getWords()[2], sizeof z0);
            EXPECT_EQ(z0, p.second) << p.first;
        }
        EXPECT_EQ(db.getProperties().at(9).getTypeName(), "PCOMPG");
    }
}

// test_vba (Simcenter 2206): the fluid CTETRA of PSOLID 3 are in a record of
// their own numbers, in the CTETRA layout, and the material of the fluid is
// a MAT10 of the ten-word form of that version.
TEST(NastranOp2Model, fluidSolidsAndTheirMaterial) {
    PELOMARIX_NEEDS_FIXTURE("wild/test_vba.op2");
    dataBase db;
    const std::vector<std::string> lines = readModel(db, "wild/test_vba.op2");
    for (const std::string& l : lines) EXPECT_EQ(l.find("record(7609,76,9993)"), std::string::npos) << l;
    int tetras = 0;
    for (const auto& e : db.getElements()) tetras += e.second.getTypeName() == "CTETRA";
    EXPECT_EQ(tetras, 66);
    const element& first = db.getElements().at(1801);
    EXPECT_EQ(first.getTypeName(), "CTETRA");
    EXPECT_EQ(first.getPropertyId(), 3);
    EXPECT_EQ(nodesOf(first), (std::vector<int>{1894, 1899, 1898, 1908}));
    ASSERT_EQ(db.getMaterials().count(1), 1u);
    const auto& mat10 = db.getMaterials().at(1);
    EXPECT_EQ(mat10.getTypeName(), "MAT10");
    float bulk, rho, c;
    std::memcpy(&bulk, &mat10.getWords()[1], sizeof bulk);
    std::memcpy(&rho, &mat10.getWords()[2], sizeof rho);
    std::memcpy(&c, &mat10.getWords()[3], sizeof c);
    // The values the deck gives, to the digits it gives them.
    EXPECT_NEAR(bulk, 141.83f, 1e-4f * 141.83f);
    EXPECT_NEAR(rho, 1.2041e-9f, 1e-4f * 1.2041e-9f);
    EXPECT_NEAR(c, 343210.0f, 1e-4f * 343210.0f);
}

// test_vba (Simcenter 2206): its GEOM2, GEOM4 and GEOM1 blocks each hold a
// record of the codes (65535, 65535, 25535) before their end record. It is
// no end record: each prints the line of a record of codes its block has no
// reader for, and the end records print nothing.
TEST(NastranOp2Model, aRecordOfOtherCodesThanTheEndRecordSaysSo) {
    PELOMARIX_NEEDS_FIXTURE("wild/test_vba.op2");
    dataBase db;
    std::vector<std::string> lines;
    for (const std::string& l : readModel(db, "wild/test_vba.op2"))
        if (l.find("65535") != std::string::npos) lines.push_back(l);
    const std::string codes = "record(65535,65535,25535) of length 3";
    EXPECT_EQ(lines, (std::vector<std::string>{"      Skipping element IFP " + codes,
                                               "      Skipping mpc IFP " + codes,
                                               "      Skipping IFP " + codes + " (hName=\"GEOM1\")"}));
}

// pn_mwe_s-sol_111 (NX2022.1): PBUSH 2 in the 23-word form, K1 to K6 1e12,
// B and GE 0, and the blank SA, ST, EA and ET as 1.0.
TEST(NastranOp2Model, aPbushOfSixGeOfAnNxRelease) {
    PELOMARIX_NEEDS_FIXTURE("wild/pn_mwe_s-sol_111.op2");
    dataBase db;
    EXPECT_FALSE(printedProblematic(readModel(db, "wild/pn_mwe_s-sol_111.op2")));
    ASSERT_EQ(db.getProperties().count(2), 1u);
    const auto& pbush = db.getProperties().at(2);
    EXPECT_EQ(pbush.getTypeName(), "PBUSH");
    ASSERT_EQ(pbush.getNbrWords(), 23u);
    std::vector<float> values(22);
    std::memcpy(values.data(), pbush.getWords() + 1, sizeof(float) * values.size());
    std::vector<float> expected(6, 1e12f);
    expected.resize(18, 0.0f);
    expected.resize(22, 1.0f);
    EXPECT_EQ(values, expected);
}

// randvar2: CQUAD8 entries of 16 words and a CTRIA6 of 13, written by a
// version whose file says nothing of it (PARAM POST -1), and RBAR and RROD
// entries of 7 and 5 words: the deck's elements, word for word.
TEST(NastranOp2Model, shortEntriesOfTheDeckOfTheRun) {
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.op2");
    dataBase deck, op2;
    {
        CoutCapture quiet;
        deck.readBdf(nastranFixture("other/randvar2.bdf"), {}, "", {}, false, false);
    }
    EXPECT_FALSE(printedProblematic(readModel(op2, "other/randvar2.op2")));
    int shells = 0;
    for (const auto& entry : deck.getElements()) {
        const std::string type = entry.second.getTypeName();
        if (type != "CQUAD8" && type != "CTRIA6") continue;
        ++shells;
        ASSERT_EQ(op2.getElements().count(entry.first), 1u) << entry.first;
        const element& read = op2.getElements().at(entry.first);
        EXPECT_EQ(read.getTypeName(), type);
        EXPECT_EQ(nodesOf(read), nodesOf(entry.second)) << entry.first;
        EXPECT_EQ(read.getPropertyId(), entry.second.getPropertyId()) << entry.first;
    }
    EXPECT_EQ(shells, 3);
    for (const auto& entry : deck.getRbes())
        EXPECT_EQ(op2.getRbes().count(entry.first), 1u) << entry.first;
}

// 364 words of 28 CTRIA6 of 13 words are 26 entries of 14 too, but under
// that cut the ids of the entries would be the words of the elements (PID 7,
// node 31, the real 30.0, then the real -1.0), no ids that ascend: the
// record is read as its 28 elements whatever version the tape header names,
// and in a file without one.
TEST(NastranOp2Model, theIdsOfTheEntriesDecideTheLayoutBeforeTheVersion) {
    std::vector<op2Word> record = op2Nums({4801, 48, 327});
    for (int k = 1; k <= 28; ++k) {
        for (op2Word w : op2Nums({k, 7, 10 * k + 1, 10 * k + 2, 10 * k + 3, 10 * k + 4, 10 * k + 5,
                                  10 * k + 6}))
            record.push_back(w);
        for (int i = 0; i < 5; ++i) record.push_back(op2Real(i == 0 ? 30.0f : -1.0f));
    }
    for (const char* version : {"XXXXXXXX", "NX2019.2", "NX11.0", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(version == nullptr ? "no tape header" : version);
        op2Writer w(false);
        if (version != nullptr) w.tapeHeader(version);
        w.blockHeader("GEOM2S").blockRecord(record, -1).blockEnd();
        deckDir dir;
        dataBase db;
        readModelOf(db, dir, w);
        ASSERT_EQ(db.getElements().size(), 28u);
        for (int k = 1; k <= 28; ++k) {
            ASSERT_EQ(db.getElements().count(k), 1u) << k;
            EXPECT_EQ(db.getElements().at(k).getPropertyId(), 7) << k;
            EXPECT_EQ(db.getElements().at(k).getWords()[13], 0) << k;
        }
        EXPECT_EQ(nodesOf(db.getElements().at(28)), (std::vector<int>{281, 282, 283, 284, 285, 286}));
    }
}

// The blocks of each superelement's model follow the block that names it: the
// residual structure's (superelement 0) are read, those of the others are
// passed over, each with its line; entities of the same ids are not mixed.
TEST(NastranOp2Model, theModelOfTheResidualStructureAloneIsRead) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        op2Writer w(bigEndian);
        w.tapeHeader();
        gplBlock(w, "GPLS", 0);
        gridBlock(w, {{1, 1.0f}});
        gplBlock(w, "GPLS", 2);
        gridBlock(w, {{1, 5.0f}, {2, 6.0f}});
        gplBlock(w, "GPL", 0);
        gridBlock(w, {{3, 3.0f}});
        deckDir dir;
        dataBase db;
        EXPECT_EQ(readModelOf(db, dir, w),
                  (std::vector<std::string>{"   Skipping Unknown Block \"GPLS\"",
                                            "   Reading IFP Block \"GEOM1S\"",
                                            "   Skipping Unknown Block \"GPLS\"",
                                            "   Skipping IFP Block \"GEOM1S\" of superelement 2",
                                            "   Skipping Unknown Block \"GPL\"",
                                            "   Reading IFP Block \"GEOM1S\""}));
        EXPECT_EQ(db.getNodes().size(), 2u);
        EXPECT_EQ(xOf(db, 1), 1.0f);
        EXPECT_EQ(xOf(db, 3), 3.0f);
    }
}

// A file that names no superelement is read whole, as a model written twice
// (the design cycles of an optimization) is: a model block of a kind read
// before says that its entities replace those of the same ids.
TEST(NastranOp2Model, aFileThatNamesNoSuperelementIsReadWholeAndSaysSo) {
    const std::string again = "      Block \"GEOM1S\" read again: the file does not say which "
                              "superelement it belongs to, and its entities replace those read "
                              "before under the same ids";
    for (bool withGpl : {false, true}) {
        SCOPED_TRACE(withGpl);
        op2Writer w(false);
        w.tapeHeader();
        std::vector<std::string> expected;
        for (const std::map<int, float>& points :
             {std::map<int, float>{{1, 1.0f}}, std::map<int, float>{{1, 5.0f}, {2, 6.0f}}}) {
            if (withGpl) {
                gplBlock(w, "GPL", -1);
                expected.push_back("   Skipping Unknown Block \"GPL\"");
            }
            gridBlock(w, points);
            expected.push_back("   Reading IFP Block \"GEOM1S\"");
        }
        expected.push_back(again);
        deckDir dir;
        dataBase db;
        EXPECT_EQ(readModelOf(db, dir, w), expected);
        EXPECT_EQ(db.getNodes().size(), 2u);
        EXPECT_EQ(xOf(db, 1), 5.0f);
    }
}
