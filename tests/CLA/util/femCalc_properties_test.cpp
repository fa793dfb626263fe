// Laminate properties delivered as element results.

#include <cmath>

#include "CLA/util/femCalc_support.hpp"

namespace {

using key4 = std::vector<std::array<int, 4>>;

// Each row is element, node, layer and sub-layer. The last one is narrowed to char because the key
// takes it so; the values used here, 0 and 101, fit.
resKeyList keyList(const std::vector<std::array<int, 4>>& keys) {
    resKeyList rkl;
    for (const auto& k : keys) rkl.addOneKey(result::key(k[0], k[1], k[2], char(k[3])));
    return rkl;
}

// The test framework builds a new fixture for each test, so laminates, element assignments and
// query counts never carry over. No laminate is inserted here: each test adds its own number 10.
struct propertiesFixture : ::testing::Test {
    dataBase db = orthoBase();
    lamModel model;
    outputs out;
};

} // namespace

TEST_F(propertiesFixture, eachDistinctPropertyGivesOneResultUnderTheFirstOutputName) {
    db.insertLaminate(numberedLaminate(10, {0.0f, 45.0f, 90.0f}));
    model.lamIds = {{1, 10}, {3, 10}};
    // Elements -3 and 0 must give no entry. The values belong to the laminate, so a key with layer
    // 3 and sub-layer 101 falls on the layerless entry of its element and node.
    const resKeyList keys = keyList({{-3, 1, -999, 0},
                                     {0, 1, -999, 0},
                                     {1, 5, -999, 0},
                                     {1, 6, -999, 0},
                                     {1, 6, 3, 101}, // same entry as the key before
                                     {2, 1, -999, 0}, // no laminate
                                     {3, 1, -999, 0}});
    // The map is walked by output name, so A comes before B and keeps the thickness. C differs
    // from the property name by its capital and D names no property: neither gives a result, and
    // neither is an error.
    const std::map<std::string, std::string> requests = {
        {"A", "thickness"},   {"B", "thickness"},       {"C", "Thickness"},
        {"D", "bogus"},       {"Stiffness", "E_xx"},    {"m", "surfacicMass"},
        {"nu", "nu_k0_yx"},   {"rho", "averageDensity"}, {"shear", "G_yz"}};
    femCalc::calcFemLamProperties(&model, db, keys, requests, out.map);

    EXPECT_EQ(out.names(), (lines{"A", "Stiffness", "m", "nu", "rho", "shear"}));
    const laminate& lam = *db.getLaminate(idfier(10));
    // The constants expected are taken from the laminate itself: what is tested is their delivery,
    // not the laminate theory behind them.
    std::map<std::string, float> eng;
    lam.fill_engineering(0.0f, eng);
    // The key in the output map is the name asked for, while the result carries the name of the
    // property: "Stiffness" leads to a result named "E_xx".
    const std::map<std::string, std::pair<std::string, float>> expected = {
        {"A", {"thickness", lam.getThickness()}},
        {"Stiffness", {"E_xx", eng.at("E_xx")}},
        {"m", {"surfacicMass", lam.getSurfacicMass()}},
        {"nu", {"nu_k0_yx", eng.at("nu_k0_yx")}},
        {"rho", {"averageDensity", lam.getAverageDensity()}},
        {"shear", {"G_yz", eng.at("G_yz")}}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.first);
        const result& r = out.at(e.first);
        EXPECT_EQ(r.getName(), e.second.first);
        EXPECT_EQ(r.getTensorOrder(), 0);
        EXPECT_EQ(r.getFormat(), 1);
        EXPECT_EQ(keysOf(r), (key4{{1, 5, -999, 0}, {1, 6, -999, 0}, {3, 1, -999, 0}}));
        for (const auto& k : keysOf(r)) {
            // Compared without tolerance, so the laminate's own float has to arrive unchanged.
            EXPECT_EQ(valuesAt(r, k[0], k[1]), std::vector<float>{e.second.second});
            EXPECT_EQ(cidAt(r, k[0], k[1]), -9999);
        }
    }
    // Guards against a comparison of zeros, which would pass without anything having been
    // calculated.
    EXPECT_GT(lam.getThickness(), 0.0f);
    // Element 1 comes under three keys. A query per key would give five here, even with elements
    // -3 and 0 left out.
    EXPECT_EQ(model.queries, 3); // elements 1, 2 and 3, once each
}

// Laminate in mm, kN and t, database in m, N and kg.
TEST_F(propertiesFixture, valuesAreCarriedIntoTheDatabaseUnits) {
    laminate mm = numberedLaminate(10, {0.0f, 90.0f});
    mm.setUnits(std::map<std::string, std::string>{{"L", "mm"}, {"F", "kN"}, {"M", "t"}});
    db.insertLaminate(mm);
    // The reference is the laminate held by the database, the one that the calculation reads.
    const laminate& lam = *db.getLaminate(idfier(10));
    model.lamIds = {{1, 10}};
    femCalc::calcFemLamProperties(
        &model, db, keyList({{1, 1, -999, 0}}),
        {{"t", "thickness"}, {"m", "surfacicMass"}, {"rho", "averageDensity"},
         {"E", "E_f_xx"}, {"nu", "nu_xy"}},
        out.map);

    std::map<std::string, float> eng;
    lam.fill_engineering(0.0f, eng);
    // Converting 1 gives the bare factor. From t/mm3 to kg/m3 it is 1e3 / 1e-9 = 1e12, and from
    // kN/mm2 to N/m2 it is 1e3 / 1e-6 = 1e9.
    const float fL = units::convertLength(1.0f, lam, db);
    const float fD = units::convertDensity(1.0f, lam, db);
    const float fP = units::convertPressure(1.0f, lam, db);
    // With factors of 1 the checks below would also pass if no conversion took place.
    ASSERT_FLOAT_EQ(fL, 1e-3f);
    ASSERT_NE(fD, 1.0f);
    ASSERT_NE(fP, 1.0f);
    EXPECT_FLOAT_EQ(valuesAt(out.at("t"), 1, 1).at(0), lam.getThickness() * fL);
    // A mass per area is a density times a length: 1 t/mm2 is 1e12 * 1e-3 = 1e9 kg/m2.
    EXPECT_FLOAT_EQ(valuesAt(out.at("m"), 1, 1).at(0), lam.getSurfacicMass() * (fD * fL));
    EXPECT_FLOAT_EQ(valuesAt(out.at("rho"), 1, 1).at(0), lam.getAverageDensity() * fD);
    EXPECT_FLOAT_EQ(valuesAt(out.at("E"), 1, 1).at(0), eng.at("E_f_xx") * fP);
    // A Poisson's ratio has no dimension and takes no factor.
    EXPECT_FLOAT_EQ(valuesAt(out.at("nu"), 1, 1).at(0), eng.at("nu_xy"));
}

TEST_F(propertiesFixture, engineeringConstantsNeedCalculatedPropertiesTheOthersDoNot) {
    laminate broken = numberedLaminate(10, {0.0f});
    // Ply 0 keeps its identifier 1 but now refers to material 2, so the properties cannot be
    // worked out on insertion.
    broken.setPly(0, idfier(1), idfier(2), 0.25f, 0.0f, 40.0f); // material 2 is absent
    {
        // Stored all the same, with its properties not calculated.
        CoutCapture quiet;
        expectErr([&] { db.insertLaminate(broken); });
    }
    model.lamIds = {{1, 10}};
    const laminate& lam = *db.getLaminate(idfier(10));

    // The thickness, the surfacic mass and the average density are the
    // values as the laminate holds them.
    femCalc::calcFemLamProperties(&model, db, keyList({{1, 1, -999, 0}}),
                                  {{"t", "thickness"}, {"m", "surfacicMass"},
                                   {"rho", "averageDensity"}},
                                  out.map);
    EXPECT_EQ(valuesAt(out.at("t"), 1, 1), std::vector<float>{lam.getThickness()});
    EXPECT_EQ(valuesAt(out.at("m"), 1, 1), std::vector<float>{lam.getSurfacicMass()});
    // The size is asserted first because the next line indexes the vector.
    ASSERT_EQ(valuesAt(out.at("rho"), 1, 1).size(), 1u);
    const float rho = valuesAt(out.at("rho"), 1, 1)[0];
    // NaN is unequal to itself, so a density that is NaN on both sides has to be accepted
    // separately.
    EXPECT_TRUE(rho == lam.getAverageDensity() ||
                (std::isnan(rho) && std::isnan(lam.getAverageDensity())));
    // Deletes the three results, so that the names checked below come from the second call alone.
    femCalc::cleanOutputs(out.map);

    CoutCapture cap;
    expectErr([&] {
        femCalc::calcFemLamProperties(&model, db, keyList({{1, 1, -999, 0}}),
                                      {{"t", "thickness"}, {"E", "E_xx"}}, out.map);
    });
    const lines printed = withoutLineNumbers(cap.lines());
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[1], "   laminate properties are not calculated yet.");
    EXPECT_EQ(lines(printed.end() - 3, printed.end()),
              tracedInFemCalc("cla::femCalc::calcFemLamProperties(...)"));
    // The results created stay with the holder of the map.
    EXPECT_EQ(out.names(), (lines{"E", "t"}));
    // The thickness could have been served by itself, but the call fails before any entry is
    // written.
    EXPECT_EQ(out.at("t").getSize(), 0);
}

TEST_F(propertiesFixture, aLaminateMissingFromTheDatabaseFailsEvenWithoutRequests) {
    // Element 4 points to laminate 77, which is never inserted. This differs from an element
    // without a laminate, which is passed over.
    model.lamIds = {{1, 10}, {4, 77}};
    db.insertLaminate(numberedLaminate(10, {0.0f}));
    CoutCapture cap;
    expectErr([&] {
        femCalc::calcFemLamProperties(&model, db, keyList({{1, 1, -999, 0}, {4, 1, -999, 0}}),
                                      {}, out.map);
    });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              lines{"Cannot find in DataBase laminate with ID = 77"} +
                  raisedInFemCalc("cla::femCalc::calcFemLamProperties",
                                  "Laminate not found in DataBase.") +
                  tracedInFemCalc("cla::femCalc::calcFemLamProperties(...)"));
    // Results are created from the requests, and there are none, so the failure leaves nothing to
    // delete.
    EXPECT_TRUE(out.map.empty());
}

TEST_F(propertiesFixture, keysThatReachNoLaminateLeaveTheResultsEmpty) {
    db.insertLaminate(numberedLaminate(10, {0.0f}));
    model.lamIds = {{1, 10}};
    femCalc::calcFemLamProperties(&model, db,
                                  keyList({{-1, 1, -999, 0}, {0, 0, -999, 0}, {2, 1, -999, 0}}),
                                  {{"t", "thickness"}, {"E", "E_xx"}}, out.map);
    // Results are created before the keys are walked, so both exist even though no key leads to a
    // laminate.
    EXPECT_EQ(out.names(), (lines{"E", "t"}));
    EXPECT_EQ(out.at("t").getSize(), 0);
    EXPECT_EQ(out.at("E").getSize(), 0);

    // Without a model there is no laminate to find.
    femCalc::cleanOutputs(out.map);
    CoutCapture cap;
    expectErr([&] {
        femCalc::calcFemLamProperties(nullptr, db, keyList({{1, 1, -999, 0}}),
                                      {{"t", "thickness"}}, out.map);
    });
}

// A laminate whose plies have no out-of-plane shear moduli has no shear
// constants: one asked of it fails with the reason, as a dravik::err traced
// through the calculation; its other constants are served.
TEST_F(propertiesFixture, aLaminateWithoutShearModuliHasNoShearConstants) {
    material noShear = orthotropic(idfier(5));
    // Only in-plane moduli are listed; G_xz and G_yz would need the out-of-plane ones.
    noShear.fillModuli({{"E1", 100.0f}, {"E2", 10.0f}, {"G12", 5.0f}, {"nu12", 0.25f}});
    db.insertMaterial(noShear);
    laminate lam;
    lam.setId(idfier(10));
    lam.addPly(idfier(1), idfier(5), 0.25f, 0.0f, 40.0f);
    db.insertLaminate(lam);
    model.lamIds = {{1, 10}};
    for (const char* property : {"G_xz", "G_yz"}) {
        SCOPED_TRACE(property);
        // A map for each property keeps the partial results of a failed call away from the map
        // used further down.
        outputs failed;
        CoutCapture cap;
        const dravik::err e = expectErr([&] {
            femCalc::calcFemLamProperties(&model, db, keyList({{1, 1, -999, 0}}),
                                          {{"e", "E_xx"}, {"x", property}}, failed.map);
        });
        EXPECT_EQ(e.getFunctionText(), "cla::femCalc::calcFemLamProperties(...)");
        const lines printed = withoutLineNumbers(cap.lines());
        ASSERT_GE(printed.size(), 2u);
        EXPECT_EQ(printed[1], "   laminate out-of-plane shear stiffness undefined.");
        // The reason must come from the laminate, not from a standard lookup such as map::at
        // failing on a constant that is not there.
        EXPECT_EQ(cap.str().find("out_of_range"), std::string::npos);
        EXPECT_EQ(failed.at("x").getSize(), 0);
    }
    CoutCapture quiet;
    femCalc::calcFemLamProperties(&model, db, keyList({{1, 1, -999, 0}}),
                                  {{"e", "E_xx"}, {"f", "nu_f_yx"}}, out.map);
    // Nothing is printed either: the lack of shear stiffness matters only when a shear constant is
    // asked for.
    EXPECT_EQ(quiet.str(), "");
    const laminate& held = *db.getLaminate(idfier(10));
    matrixN a;
    held.fill_abbd_matrix(0.0f, a);
    // The matrix is used as a compliance. For this single ply at 0 degrees, a(0,0) is about 1 /
    // (100 * 0.25) = 0.04, and 1 / (0.04 * 0.25) gives back E1 = 100.
    EXPECT_EQ(valuesAt(out.at("e"), 1, 1),
              std::vector<float>{1.0f / (a.component(0, 0) * held.getThickness())});
    // Rows and columns 3 to 5 are the bending part. For this ply the ratio is about 0.25 * 10 /
    // 100 = 0.025.
    EXPECT_EQ(valuesAt(out.at("f"), 1, 1),
              std::vector<float>{-a.component(3, 4) / a.component(4, 4)});
}
