// The results of real OP2 files against the values of their .f06 listings.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/op2ResultsSupport.hpp"
#include "NASTRAN/support/bdfText.hpp"
#include "NASTRAN/support/op2Records.hpp"
#include "support/capture.hpp"

using namespace testing_support;

namespace {

class op2FixtureTest : public op2Results {
protected:
    // Every case reads the real solver files.
    void SetUp() override {
        op2Results::SetUp();
        PELOMARIX_NEEDS_FIXTURE("");
    }

    dravik::nastran::dataBase db;

    void read(const std::string& rel, const std::string& what = "Model/Results") {
        CoutCapture quiet;
        db.readOp2(nastranFixture(rel), what, {}, {}, {}, -1);
    }
    const dravik::result::values* at(const std::string& name, int elem, int node,
                                     int layer = -999, int subLayer = 0) const {
        return entry(db, lc, sc, name, elem, node, layer, subLayer);
    }
    std::string lc = "DEFAULT", sc = "Statics";
};

} // namespace

TEST_F(op2FixtureTest, staticGridResults) {
    read("sol_101_elements/static_solid_shell_bar.op2");
    expectValues(at("Displacements, Translational", -999, 1),
                 {-1.116251E-03f, 1.035899E-04f, 7.851645E-04f}, -2);
    expectValues(at("Displacements, Rotational", -999, 1),
                 {-9.060274E-05f, -4.439605E-04f, 6.172495E-06f}, -2);
    expectValues(at("Displacements, Translational", -999, 13),
                 {-2.632421E-03f, 1.026346E-04f, 2.766774E-03f});
    expectValues(at("Applied Loads, Forces", -999, 13), {0.0f, 0.0f, 1.000000E+04f}, -2);

    // The multipoint constraint forces come in a table of the single-point
    // table code: they stay apart, and the reactions are the sum of both.
    const std::vector<float> spcF = {-1.804034E-04f, -3.090290E+00f, -2.558886E+03f};
    const std::vector<float> spcM = {4.810475E+00f, 6.467418E+01f, -2.513217E-01f};
    expectValues(at("SPC Forces, Forces", -999, 22), spcF, -2);
    expectValues(at("SPC Forces, Moments", -999, 22), spcM);
    expectValues(at("MPC Forces, Forces", -999, 22), {0.0f, 0.0f, 0.0f});
    expectValues(at("Reaction Forces, Forces", -999, 22), spcF);
    expectValues(at("Reaction Forces, Moments", -999, 22), spcM);
    expectValues(at("Reaction Forces, Forces", -999, 25), {0.0f, 0.0f, -2.438213E+03f});
    for (const auto& r : db.getResults()) EXPECT_EQ(r.second->getIntId(0), 1);
}

TEST_F(op2FixtureTest, staticElementForces) {
    read("sol_101_elements/static_solid_shell_bar.op2");
    // Bar 13: axial force, shears; torque and the moments of its two ends.
    const dravik::common::element* bar = db.getElement(13);
    ASSERT_NE(bar, nullptr);
    expectValues(at("Beam Forces", 13, -999),
                 {2.570716E+03f, 0, 0, 3.090290E+00f, 0, 1.804034E-04f}, -1);
    expectValues(at("Beam Moments", 13, bar->getNode(0)),
                 {8.099466E-02f, 0, 0, 6.492776E+01f, 0, 1.181360E+00f});
    expectValues(at("Beam Moments", 13, bar->getNode(1)),
                 {8.099466E-02f, 0, 0, 6.492795E+01f, 0, -1.908931E+00f});
    // Beam 12 at its grid 18.
    expectValues(at("Beam Forces", 12, 18),
                 {2.558886E+03f, 0, 0, -3.090290E+00f, 0, -1.804034E-04f});
    expectValues(at("Beam Moments", 12, 18),
                 {2.513217E-01f, 0, 0, 6.467436E+01f, 0, 1.720185E+00f});
    expectValues(at("Beam Warping Torque", 12, 18), {0.0f});
    // Shells with corners: membrane forces, transverse shears in YZ (QY)
    // and ZX (QX), moments with their signs reversed.
    expectValues(at("Shell Forces", 6, -999),
                 {1.389320E+02f, 2.407101E+03f, 0, -3.572684E+01f, -1.856686E+00f,
                  3.348139E-03f},
                 -1);
    expectValues(at("Shell Moments", 6, -999),
                 {-6.196661E-01f, -8.837810E-01f, 0, -1.561909E-01f, 0, 0});
    expectValues(at("Shell Moments", 16, 19),
                 {-1.615502E+01f, -6.373159E+01f, 0, 1.916751E+00f, 0, 0});
    // Centre-only shells and rods.
    expectValues(at("Shell Forces", 8, -999),
                 {-2.793063E+01f, 2.573163E+03f, 0, 2.056135E+01f, 4.420723E+00f,
                  1.379401E-02f});
    expectValues(at("Beam Forces", 14, -999), {2.432185E+03f, 0, 0, 0, 0, 0});
    expectValues(at("Beam Moments", 15, -999), {-1.987108E-01f, 0, 0, 0, 0, 0});
}

TEST_F(op2FixtureTest, staticStressesAndStrains) {
    read("sol_101_elements/static_solid_shell_bar.op2");
    expectValues(at("Beam Axial Stress for Axial Loads", 13, -999), {1.028287E+04f}, -9999);
    expectValues(at("Beam Axial Strain for Axial Loads", 13, -999), {3.545816E-04f});
    const int pts[4] = {-203, -204, -205, -206};
    const float sx[4] = {7.213723E+03f, 7.048584E+03f, 1.325736E+04f, 1.342250E+04f};
    for (int p = 0; p < 4; ++p)
        expectValues(at("Beam Axial Stress for Total Loads", 12, 18, pts[p]), {sx[p]});
    // Solids: the centre and a corner of hexa 1, in the system of the entry.
    expectValues(at("Stress Tensor", 1, -999),
                 {4.876093E+02f, 3.103326E+02f, 1.000000E+04f, -5.773972E+02f, 4.092726E-12f,
                  2.501110E-11f},
                 0);
    expectValues(at("Stress Tensor", 1, 2),
                 {-2.806434E+02f, -9.783870E+02f, 1.230871E+04f, 2.065732E+01f,
                  -9.214196E+02f, 9.214196E+02f});
    // Shell strains of the table of membrane strains and curvatures: the
    // engineering shear halved, the curvature with its signs reversed.
    expectValues(at("Strain Tensor", 6, -999),
                 {-8.708142E-05f, 3.258817E-04f, 0, -1.300950E-05f / 2, 0, 0}, -1);
    expectValues(at("Curvature Tensor", 6, 4),
                 {-1.137878E-05f, -2.576890E-05f, 0, -1.092001E-05f / 2, 0, 0}, -1);
    EXPECT_EQ(at("Strain Tensor", 6, -999, -101), nullptr);
    EXPECT_EQ(at("Strain Tensor", 6, -999, -102), nullptr);
}

TEST_F(op2FixtureTest, plateShellFibresAtCentreAndCorners) {
    read("plate/plate.op2");
    for (int layer : {-101, -102})
        expectValues(at("Stress Tensor", 1, -999, layer),
                     {2.105920E+02f, 3.338997E+01f, 0, 2.172024E+01f, 0, 0}, -1);
    expectValues(at("Stress Tensor", 1, 2, -101),
                 {2.278613E+02f, 3.602333E+00f, 0, 2.172024E+01f, 0, 0});
}

TEST_F(op2FixtureTest, gridPointForceBalance) {
    read("sol_101_elements/static_solid_shell_bar.op2");
    const dravik::result* internal = stored(db, lc, sc, "Grid Point Forces, Internal Forces");
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->getSize(), 76);
    // The constraint entries of a point feed the reactions; the total of a
    // loaded point balances the applied load.
    const dravik::result::values* spc = at("Grid Point Forces, SPC Forces", -999, 22);
    ASSERT_NE(spc, nullptr);
    expectValues(at("Grid Point Forces, Reaction Forces", -999, 22),
                 {spc->getConstVals()[0], spc->getConstVals()[1], spc->getConstVals()[2]});
    expectValues(at("Grid Point Forces, Applied Forces", -999, 13), {0.0f, 0.0f, 1.0E+04f});
}

TEST_F(op2FixtureTest, bushForces) {
    lc = "Load Case 1";
    read("unit/cbush/cbush.op2");
    expectValues(at("Beam Forces", 1, -999), {1.000000E+03f, 0, 0, 0, 0, 0}, -1);
    expectValues(at("Beam Moments", 1, -999), {0, 0, 0, 0, 0, 0});
}

TEST_F(op2FixtureTest, modesAndTheirEnergies) {
    read("sol_101_elements/mode_solid_shell_bar.op2");
    const char* names[3] = {"Mode 1 (f = 71.2683)", "Mode 2 (f = 75.9575)",
                            "Mode 3 (f = 125.7872)"};
    const float cycles[3] = {7.126832E+01f, 7.595748E+01f, 1.257872E+02f};
    std::set<std::string> scNames;
    for (const auto& r : db.getResults()) scNames.insert(r.first.getSubCaseId());
    EXPECT_EQ(scNames, std::set<std::string>(names, names + 3));
    for (int m = 0; m < 3; ++m) {
        const dravik::result* d = stored(db, lc, names[m], "Displacements, Translational");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getIntId(1), m + 1);
        EXPECT_NEAR(d->getRealId(0), cycles[m], 1e-6 * cycles[m]);
    }
    sc = names[0];
    expectValues(at("Displacements, Translational", -999, 1),
                 {-2.931720E-01f, -5.107800E-01f, -1.129750E-01f});
    // The energies of every element type are filed under their mode, and the
    // subtotal that ends each type's table is no element.
    const dravik::result* energy = stored(db, lc, sc, "Element Strain Energy");
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->getSize(), 21);
    for (const auto& e : energy->getData()) EXPECT_LT(e.first.getElemId(), 100000000);
}

TEST_F(op2FixtureTest, heatTransferTemperaturesAndFluxes) {
    lc = "       CONVECTIVE MULTILAYER INSULATION";
    sc = "Step 1 (s = 1.0000)";
    read("other/hd15306.op2");
    const dravik::result* t = stored(db, lc, sc, "Temperature");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getSize(), 27);
    expectValues(at("Temperature", -999, 1), {3.047036E+02f}, -9999);
    expectValues(at("Temperature", -999, 11), {3.144542E+00f});
    expectValues(at("Temperature", -999, 100), {3.000000E+02f});
    EXPECT_EQ(at("Temperature", -999, 19), nullptr);
    EXPECT_EQ(stored(db, lc, sc, "Temperature, Translational"), nullptr);
    // Rods carry one component, shells two.
    expectValues(at("Temperature Gradient", 10, -999), {3.595837E+01f, 0, 0}, -1);
    expectValues(at("Conductive Heat Flux", 10, -999), {-7.191673E+03f, 0, 0});
    expectValues(at("Temperature Gradient", 40, -999), {7.327833E+01f, 2.273737E-13f, 0});
    expectValues(at("Conductive Heat Flux", 30, -999), {-1.017058E+04f, -4.547474E-11f, 0});
}

// hd15901, a transient heat run, writes its temperatures twice: in SORT1
// tables (OUGV1, a table a time step) and in SORT2 tables (OUGV2, a table a
// point, which the listing prints). The SORT1 temperatures are read and
// equal the listing's; the SORT2 tables (OUGV2, and OPG2 of the heat loads)
// are passed over, a line each naming SORT2. The heat loads of the SORT1
// block OPG1 (the listing's load vectors, the same at every time: 4.0 at the
// point 1, 3.0E+07 at the point 100) give no result and no line.
TEST_F(op2FixtureTest, heatTransientReadsItsSort1Temperatures) {
    PELOMARIX_NEEDS_FIXTURE("wild/hd15901.op2");
    const std::string path = nastranFixture("wild/hd15901.op2");
    CoutCapture out;
    db.readOp2(path, "Model/Results", {}, {}, {}, -1);
    std::size_t sort2 = 0;
    std::vector<std::string> loads;
    for (const std::string& line : out.lines()) {
        if (line == "      Skipping SORT2 results!") ++sort2;
        if (line.find("OPG1") != std::string::npos) loads.push_back(line);
    }
    EXPECT_EQ(sort2, 23u) << out.str();
    EXPECT_EQ(out.str().find("complex or random"), std::string::npos) << out.str();
    EXPECT_EQ(loads, std::vector<std::string>{"   Reading OFP Block \"OPG1\""}) << out.str();

    lc = "Load Case 1";
    const struct {
        const char* step;
        int point;
        float temperature;
    } listing[] = {{"Step 1 (t = 0.0000)", 1, 3.000000E+02f},
                   {"Step 2 (t = 30.0000)", 5, 2.972444E+02f},
                   {"Step 17 (t = 900.0000)", 4, 2.092571E+02f},
                   {"Step 17 (t = 900.0000)", 100, 2.999985E+02f}};
    for (const auto& l : listing) {
        SCOPED_TRACE(l.step);
        sc = l.step;
        expectValues(at("Temperature", -999, l.point), {l.temperature}, -9999);
    }
    std::set<std::string> steps;
    for (const auto& r : db.getResults()) {
        steps.insert(r.first.getSubCaseId());
        EXPECT_EQ(r.first.getResId().find("Applied Loads"), std::string::npos);
    }
    EXPECT_EQ(steps.size(), 17u);

    auto real = [](int w) {
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    };
    std::size_t tables = 0;
    for (const std::vector<int>& d : op2TableRecords(path, "OPG1")) {
        if (d.size() != 72) continue;
        ++tables;
        EXPECT_EQ(real(d[2]), 4.0f);
        EXPECT_EQ(d[64] / 10, 100);
        EXPECT_EQ(real(d[66]), 3.0e7f);
    }
    EXPECT_EQ(tables, 17u);
}

// Four static sub-cases share one subtitle. The first keeps the names; each
// other sub-case is read under a load case name of its own, told once. The
// combined sub-cases 30 and 40 are -200 x sub-case 10 + 3400 x sub-case 20
// and 5320 x sub-case 20 (the deck's SUBSEQ lines): nothing is merged.
TEST_F(op2FixtureTest, staticSubCasesOfOneSubtitleKeepTheirOwnNames) {
    const std::string subtitle = "  REF: JONES, MECHANICS OF COMPOSITE MATERIALS, 1975, PP.199-201";
    auto own = [&](int id) { return subtitle + " (sub-case " + std::to_string(id) + ")"; };
    std::string out;
    {
        CoutCapture capture;
        db.readOp2(nastranFixture("other/v10112.op2"), "Model/Results", {}, {}, {}, -1);
        out = capture.str();
    }
    for (int id : {20, 30, 40}) {
        const std::string line = "   Sub-cases 10 and " + std::to_string(id) +
                                 " both give the load case name \"" + subtitle +
                                 "\" and the sub-case name \"Statics\": the results of sub-case " +
                                 std::to_string(id) + " are stored under the load case name \"" +
                                 own(id) + "\".\n";
        const std::size_t at = out.find(line);
        EXPECT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find(line, at + 1), std::string::npos);
    }
    const std::vector<std::string> cases = {subtitle, own(20), own(30), own(40)};
    std::set<std::string> names;
    for (const auto& r : db.getResults()) {
        names.insert(r.first.getCaseId());
        const std::size_t k = std::find(cases.begin(), cases.end(), r.first.getCaseId()) -
                              cases.begin();
        ASSERT_LT(k, cases.size());
        EXPECT_EQ(r.second->getIntId(0), 10 * static_cast<int>(k + 1));
    }
    EXPECT_EQ(names, std::set<std::string>(cases.begin(), cases.end()));

    auto value = [&](int subCase, const std::string& name, int elem, int node, int i,
                     int layer = -999, int subLayer = 0) {
        const dravik::result::values* v =
            entry(db, cases[subCase / 10 - 1], sc, name, elem, node, layer, subLayer);
        EXPECT_NE(v, nullptr) << subCase << " " << name;
        return v == nullptr ? 0.0f : v->getConstVals()[i];
    };
    // Nx of 12 on a laminate 12 thick, in sub-case 20.
    EXPECT_NEAR(value(20, "Shell Forces", 101, -999, 0), 12.0f, 1e-4f);
    for (int grid : {2, 3}) {
        const float d10 = value(10, "Displacements, Translational", -999, grid, 0);
        const float d20 = value(20, "Displacements, Translational", -999, grid, 0);
        EXPECT_NEAR(value(30, "Displacements, Translational", -999, grid, 0),
                    -200.0f * d10 + 3400.0f * d20, 1e-8f);
        EXPECT_NEAR(value(40, "Displacements, Translational", -999, grid, 0), 5320.0f * d20,
                    1e-8f);
    }
    EXPECT_NEAR(value(40, "Shell Forces", 101, -999, 0), 5320.0f * 12.0f, 0.1f);
    // The inner ply reaches the Hill criterion in both combinations.
    for (int subCase : {30, 40})
        EXPECT_NEAR(value(subCase, "Composite Failure Index, Tsai-Hill", 101, -999, 0, 2, 102),
                    1.0f, 0.03f);

    // Read again: the same names, the values replaced.
    const int nbr = db.getNbrResults();
    read("other/v10112.op2", "Results");
    EXPECT_EQ(db.getNbrResults(), nbr);
    // The names do not depend on the filters: sub-case 30 alone.
    dravik::nastran::dataBase only;
    {
        CoutCapture quiet;
        only.readOp2(nastranFixture("other/v10112.op2"), "Results", {own(30)}, {}, {}, -1);
    }
    ASSERT_GT(only.getNbrResults(), 0);
    for (const auto& r : only.getResults()) {
        EXPECT_EQ(r.first.getCaseId(), own(30));
        EXPECT_EQ(r.second->getIntId(0), 30);
    }
}

TEST_F(op2FixtureTest, theOtherFixturesRead) {
    for (const char* rel :
         {"elements/static_elements.op2", "msc/sol103_test_pcompg_2021.op2",
          "other/cbus129.op2", "other/cqrcc128a.op2", "other/randvar2.op2", "other/tst1d3.op2",
          "sol_101_elements/static_solid_shell_bar_radial.op2", "unit/pcomp/pcomp_cquad4.op2"}) {
        SCOPED_TRACE(rel);
        dravik::nastran::dataBase one;
        CoutCapture quiet;
        EXPECT_NO_THROW(one.readOp2(nastranFixture(rel), "Model/Results", {}, {}, {}, -1));
        EXPECT_GT(one.getNbrResults(), 0);
    }
}

// The listing prints no ply values: they are checked against the words of
// the tables themselves (the first table of each block: CQUAD4 plies). The
// writer of composite_plate_2022 (tape header OS2022.2) gives its OSTR1C
// strains the stress code 0 of its OES1C stresses: the strains (the first
// one -3.205243E-04, where the stress is -4.656397E+03) are strains all the
// same, and both blocks are read, each into its own result.
TEST_F(op2FixtureTest, plyStressesAndStrainsOfTheCompositeTables) {
    auto real = [](int w) {
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    };
    for (const char* rel :
         {"sol_101_elements/static_solid_shell_bar.op2", "wild/composite_plate_2022.op2"}) {
        SCOPED_TRACE(rel);
        const bool own = std::string(rel) == "wild/composite_plate_2022.op2";
        if (own) {
            PELOMARIX_NEEDS_FIXTURE(rel);
        }
        lc = own ? "Load Case 1" : "DEFAULT";
        db.removeAllResults();
        CoutCapture out;
        db.readOp2(nastranFixture(rel), "Model/Results", {}, {}, {}, -1);
        EXPECT_EQ(out.str().find("same results"), std::string::npos) << out.str();
        const std::string path = nastranFixture(rel);
        std::size_t checked = 0;
        for (const char* block : {"OES1C", "OSTR1C"}) {
            SCOPED_TRACE(block);
            const bool strain = std::string(block) == "OSTR1C";
            const std::vector<std::vector<int>> tables = op2TableRecords(path, block);
            // The first data record: the records before it are the block's
            // header record and the table's 146-word header.
            std::size_t first = 0;
            while (first < tables.size() && (tables[first].size() % 11 != 0)) ++first;
            ASSERT_LT(first, tables.size());
            const std::vector<int>& d = tables[first];
            if (own) {
                EXPECT_EQ(real(d[2]), strain ? -3.2052430E-04f : -4.6563975E+03f);
            }
            for (std::size_t pos = 0; pos < d.size(); pos += 11, ++checked) {
                const int* w = &d[pos];
                const float h = strain ? 0.5f : 1.0f;
                expectValues(at(strain ? "Strain Tensor" : "Stress Tensor", w[0] / 10, -999,
                                w[1], 102),
                             {real(w[2]), real(w[3]), 0, h * real(w[4]), h * real(w[6]),
                              h * real(w[5])},
                             -4);
            }
        }
        EXPECT_GT(checked, 0u);
        if (own) {
            for (const char* name : {"Stress Tensor", "Strain Tensor"})
                EXPECT_EQ(stored(db, lc, sc, name)->getSize(), 400) << name;
        }
    }
}

// The scalar force family lists eight element types: the eighth, the damper
// CDAMP4 (type 23, element 47), is read like the seven before it.
TEST_F(op2FixtureTest, forcesOfEveryScalarElementType) {
    CoutCapture out;
    db.readOp2(nastranFixture("elements/static_elements.op2"), "Model/Results", {}, {}, {}, -1);
    EXPECT_EQ(out.str().find("Skipping ELTYPE"), std::string::npos) << out.str();
    const dravik::result::values* cdamp4 = at("Spring Scalar Forces", 47, -999);
    ASSERT_NE(cdamp4, nullptr);
    EXPECT_EQ(cdamp4->getConstVals()[0], 0.0f);
}

// A transient response asked with its phase writes format code 3 over its
// displacement tables, which are real all the same (a table code without
// complex values, entries of 8 words): they are read, entry for entry as the
// file holds them.
TEST_F(op2FixtureTest, realTablesOfAnotherFormatCodeAreRead) {
    const std::string path = nastranFixture("other/cbus129.op2");
    CoutCapture out;
    db.readOp2(path, "Results", {}, {}, {}, -1);
    EXPECT_EQ(out.str().find("Skipping complex results!"), std::string::npos) << out.str();
    // The load case and sub-case names of each step.
    std::map<int, std::pair<std::string, std::string>> steps;
    for (const auto& r : db.getResults())
        if (r.first.getResId() == "Displacements, Translational")
            steps[r.second->getIntId(1)] = {r.first.getCaseId(), r.first.getSubCaseId()};
    ASSERT_EQ(steps.size(), 6u);
    auto real = [](int w) {
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    };
    // The data records of the block, one a step, in the order of the steps.
    int step = 0;
    for (const std::vector<int>& d : op2TableRecords(path, "OUGV1")) {
        if (d.size() != 24) continue;
        ++step;
        ASSERT_EQ(steps.count(step), 1u);
        std::tie(lc, sc) = steps[step];
        for (std::size_t p = 0; p < d.size(); p += 8) {
            const int* w = &d[p];
            expectValues(at("Displacements, Translational", -999, w[0] / 10),
                         {real(w[2]), real(w[3]), real(w[4])});
            expectValues(at("Displacements, Rotational", -999, w[0] / 10),
                         {real(w[5]), real(w[6]), real(w[7])});
        }
    }
    EXPECT_EQ(step, 6);
}

// The strain energies of the direct matrix input (DMIG) come in a block of
// entries of 5 words keyed by the matrix name: they are no element energies
// and are passed over with a line; the element energies beside them stay.
TEST_F(op2FixtureTest, energiesOfMatrixInputAreNoElements) {
    CoutCapture out;
    db.readOp2(nastranFixture("wild/ab4.op2"), "Model/Results", {}, {}, {}, -1);
    EXPECT_NE(out.str().find("      Skipping table of entries of 5 words (4 expected)\n"),
              std::string::npos)
        << out.str();
    lc = " THREE - PANEL TRUSS COLLECTION";
    const dravik::result* energy = stored(db, lc, sc, "Element Strain Energy");
    ASSERT_NE(energy, nullptr);
    for (const auto& e : energy->getData()) {
        EXPECT_GT(e.first.getElemId(), 0);
        EXPECT_LT(e.first.getElemId(), 100000);
    }
    expectValues(at("Element Strain Energy", 101, -999), {0.75f}, -9999);
    expectValues(at("Element Strain Energy", 1001, -999), {0.75f});
    expectValues(at("Element Strain Energy", 1, -999), {56.27771f});
}

// dofm12: the design cycles of the optimization write the statics tables
// again under the same load case and sub-case. The entries of the later
// cycle replace those of the earlier one (its displacements, grid 1 at
// 2.840134E-03 where the first cycle gave 3.379626E-03), and each table read
// again says so.
TEST_F(op2FixtureTest, tablesOfTheDesignCyclesReadAgainSaySo) {
    PELOMARIX_NEEDS_FIXTURE("wild/dofm12.op2");
    CoutCapture out;
    db.readOp2(nastranFixture("wild/dofm12.op2"), "Results", {}, {}, {}, -1);
    std::vector<std::string> again;
    for (const std::string& line : out.lines())
        if (line.find("read again") != std::string::npos) again.push_back(line);
    std::vector<std::string> expected;
    for (const char* table : {"OUGV1", "ONRGY1", "OEF1X", "OES1X1"})
        expected.push_back(std::string("      Table \"") + table +
                           "\" of load case \" FREQUENCY RESPONSE\" and sub-case \"Statics\" read "
                           "again: its entries replace those read before under the same keys");
    EXPECT_EQ(again, expected);
    lc = " FREQUENCY RESPONSE";
    expectValues(at("Displacements, Translational", -999, 1), {0, 0, 2.8401343E-03f});
    expectValues(at("Displacements, Translational", -999, 33), {0, 0, 1.2838829E-03f});
}

// modes_elements: ONRGY1 and ONRGY2 write tables of the same codes (table
// code 18, strain energies), element names and modes; only the block names
// and the totals tell them apart. Both fill "Element Strain Energy": the
// entries of ONRGY2, read last, replace those of the same elements (the
// CROD 14 and 15 and the CONROD 26 at mode 2), the others keep ONRGY1's (the
// CBAR 13), and a line names both blocks. At modes 1 and 3, ONRGY1 gives
// only the totals of the CROD and CONROD, which are no entries: ONRGY2
// replaces none, and nothing is said.
TEST_F(op2FixtureTest, twoEnergyBlocksOfTheSameTablesSaySo) {
    PELOMARIX_NEEDS_FIXTURE("wild/modes_elements.op2");
    CoutCapture out;
    db.readOp2(nastranFixture("wild/modes_elements.op2"), "Model/Results", {}, {}, {}, -1);
    std::vector<std::string> told;
    for (const std::string& line : out.lines())
        if (line.find("same results") != std::string::npos) told.push_back(line);
    EXPECT_EQ(told, std::vector<std::string>{
                        "      Tables \"ONRGY1\" and \"ONRGY2\" of load case \"DEFAULT\" and "
                        "sub-case \"Mode 2 (f = 0.0000)\" give the same results: the entries of "
                        "\"ONRGY2\" replace those of \"ONRGY1\" under the same keys"})
        << out.str();
    sc = "Mode 1 (f = 0.0000)";
    expectValues(at("Element Strain Energy", 14, -999), {1.8615195E-01f}, -9999);
    sc = "Mode 2 (f = 0.0000)";
    expectValues(at("Element Strain Energy", 14, -999), {1.9446121E-03f}, -9999);
    expectValues(at("Element Strain Energy (Percent of Total)", 14, -999), {3.8892242E-01f});
    expectValues(at("Element Strain Energy", 13, -999), {5.4758310E-20f});
    expectValues(at("Element Strain Energy", 50, -999), {4.4916749E-01f});
}

// Two files whose tape and block headers carry a version record, their
// grid points in double precision; the RBE2 entries of the first end with
// ALPHA, those of the second with ALPHA and TREF. Both hold the same model
// and stresses.
TEST_F(op2FixtureTest, filesWithVersionRecordsReadWhole) {
    for (const char* file : {"rigid_rbe2--v2020.op2", "rigid_rbe2--v2021.1.op2"}) {
        SCOPED_TRACE(file);
        const std::string rel = std::string("../../corpus/nastran/models/bugs/msc_RBE_tests/") + file;
        PELOMARIX_NEEDS_FIXTURE(rel);
        dravik::nastran::dataBase model;
        {
            CoutCapture quiet;
            model.readOp2(nastranFixture(rel), "Model/Results", {}, {}, {}, -1);
        }
        EXPECT_EQ(model.getNbrNodes(), 252);
        EXPECT_EQ(model.getNbrElements(), 129);
        EXPECT_EQ(model.getNbrRbes(), 2);
        const std::pair<int, std::vector<float>> points[] = {{90, {0.0f, 0.0500068f, 0.0499987f}},
                                                             {254, {0.1f, 0.1f, 0.3f}}};
        for (const auto& p : points) {
            dravik::algebra::vector3 x;
            model.getNodeCoords(p.first, 0, x);
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(x(i), p.second[static_cast<std::size_t>(i)]);
        }
        for (const auto& r : {std::make_pair(132, 253), std::make_pair(133, 254)}) {
            ASSERT_NE(model.getRbe(r.first), nullptr);
            EXPECT_EQ(model.getRbe(r.first)->getGmshTopNode(), r.second);
        }
        expectValues(entry(model, "EVENT 1", "Statics", "Stress Tensor", 1, -999, -999, 0),
                     {-1439.1333f, -1439.6755f, -6552.5366f, 3.0167048f, 864.90521f, -864.74969f}, 0);
        expectValues(entry(model, "EVENT 1", "Statics", "Displacements, Translational", -999, 254, -999, 0),
                     {-5.8352156e-10f, 2.6115130e-10f, -3.9315341e-06f});
    }
}

// The writer of cantilever_2014.1.op2 (XXXXXXXX 20141) puts the size of the
// entries in the third code word of its model records: CBEAM
// (5408,54,1810261), PBEAM (5402,54,19710262) and MAT1 (103,1,1210077), of
// 18, 197 and 12 words a value each, are read as the records of codes 261,
// 262 and 77, and give the elements, the property and the material of the
// deck as its cards.
TEST_F(op2FixtureTest, modelRecordsWithTheSizeInTheirCodeReadAsTheDeck) {
    std::string out;
    {
        CoutCapture lines;
        db.readOp2(nastranFixture("msc/cantilever_2014.1.op2"), "Model/Results", {}, {}, {}, -1);
        out = lines.str();
    }
    for (const char* key : {"1810261", "19710262", "1210077"})
        EXPECT_EQ(out.find(key), std::string::npos) << out;
    EXPECT_EQ(db.getNbrNodes(), 11);
    EXPECT_EQ(db.getNbrElements(), 10);
    dravik::nastran::dataBase deck;
    {
        CoutCapture quiet;
        deck.readBdf(nastranFixture("msc/cantilever_2014.1.bdf"), {}, "", {}, false, false);
    }
    for (const char* kinds : {"Elements", "Materials"}) {
        SCOPED_TRACE(kinds);
        const std::string read = bdfLinesText(db, kinds, true);
        EXPECT_GT(read.size(), 1u);
        EXPECT_EQ(read, bdfLinesText(deck, kinds, true));
    }
    // The PBEAM: its ids and end A, and the words after the stations. The
    // solver writes one station of zeros in place of the end B that the deck
    // leaves blank: the stations differ.
    const dravik::nastran::elemprop* fromOp2 = db.getProperty(1);
    const dravik::nastran::elemprop* fromDeck = deck.getProperty(1);
    ASSERT_TRUE(fromOp2 != nullptr && fromDeck != nullptr);
    ASSERT_EQ(fromOp2->getNbrWords(), 197u);
    ASSERT_EQ(fromDeck->getNbrWords(), 197u);
    auto part = [](const dravik::nastran::elemprop* p, unsigned first, unsigned end) {
        return std::vector<int>(p->getWords() + first, p->getWords() + end);
    };
    EXPECT_EQ(part(fromOp2, 0, 2), part(fromDeck, 0, 2));
    EXPECT_EQ(part(fromOp2, 5, 21), part(fromDeck, 5, 21));
    EXPECT_EQ(part(fromOp2, 181, 197), part(fromDeck, 181, 197));
}

// The ply results of CHEXA elements on a PCOMPS (element type 269, which
// the registry does not name) are passed over with the line of their code,
// in both blocks.
TEST_F(op2FixtureTest, plyTablesOfAnUnnamedElementTypeAreToldByTheirCode) {
    const std::string rel = "../../corpus/nastran/models/nx/composite_solids/test_nx_corner.op2";
    PELOMARIX_NEEDS_FIXTURE(rel);
    std::string out;
    {
        CoutCapture lines;
        db.readOp2(nastranFixture(rel), "Model/Results", {}, {}, {}, -1);
        out = lines.str();
    }
    for (const char* block : {"OES1C", "OSTR1C"}) {
        const std::string at = "   Reading OFP Block \"" + std::string(block) + "\"\n";
        EXPECT_NE(out.find(at + "      Skipping element type 269\n"), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("Skipping element type \"\""), std::string::npos) << out;
}
