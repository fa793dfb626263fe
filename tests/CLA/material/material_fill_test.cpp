/*
 * Checks that a material's stored key maps and the matrices, vectors and scalars worked out from
 * them stay in step through inserting, filling, clearing and unit conversion. Each test sets a
 * type first, since a type 0 material refuses data, then loads maps and reads back both the map
 * and the derived values. An insert merges with the stored data, while a fill clears that category
 * and then inserts, which decides what is left when the data are refused. Refusals are checked
 * through the thrown error and the lines captured from standard output.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/material/material_support.hpp"
#include "CLA/util/units.hpp"

using dravik::cla::units;

namespace {

// N takes the place of a line number: captured output goes through withoutLineNumbers before it is
// compared, so edits that shift lines do not break the tests.
const std::string fillLocation = "CLA/material/fillFunctions:N";

rows stiffness3D(const material& m) { return filled(m, &material::fill3DStiffnessMatrix); }
rows compliance3D(const material& m) { return filled(m, &material::fill3DComplianceMatrix); }
rows stiffness2D(const material& m) { return filled(m, &material::fill2DStiffnessMatrix); }
rows compliance2D(const material& m) { return filled(m, &material::fill2DComplianceMatrix); }
rows stiffnessOOPS(const material& m) { return filled(m, &material::fillOOPSStiffnessMatrix); }
rows complianceOOPS(const material& m) { return filled(m, &material::fillOOPSComplianceMatrix); }
rows lambdaT2D(const material& m) { return filled(m, &material::fill2DLambdaTMatrix); }
rows lambdaH2D(const material& m) { return filled(m, &material::fill2DLambdaHMatrix); }

// The 6-component expansion vectors, read through a ply stress computation
// on a copy whose stiffness and compliance are made the identity (a change
// of type leaves the vectors as they are): with no strain and a unit change,
// the stress is minus the vector, exactly.
using stressCalc = void (material::*)(float, float, const vectorN&, vectorN&, vectorN&) const;

// The material comes in by value, so the type and moduli set here never reach the caller's object.
// The calculation is a parameter so that one helper serves both the 6-component and the
// 3-component vectors.
std::vector<float> unitStress(material m, stressCalc calc, int size, float deltaT,
                              float deltaH) {
    // The type has to be set before the moduli: the orthotropic keys would be dropped on an
    // isotropic material, and a type 0 material would refuse them.
    m.setType(2);
    m.fillModuli(unitOrthoModuli());
    vectorN sig, epsSig;
    (m.*calc)(deltaT, deltaH, vectorN(size), sig, epsSig);
    return valuesOf(sig);
}
// A change of -1 cancels the minus sign, so the stress is the vector itself: alfa1 = 2 gives 0 - 2
// * (-1) = 2. The other change is 0, which keeps the beta vector out of the result.
std::vector<float> alfa3D(const material& m) {
    return unitStress(m, &material::calcStressTensor, 6, -1.0f, 0.0f);
}
std::vector<float> beta3D(const material& m) {
    return unitStress(m, &material::calcStressTensor, 6, 0.0f, -1.0f);
}
std::vector<float> alfa2D(const material& m) {
    return unitStress(m, &material::calcInPlaneStressTensor, 3, -1.0f, 0.0f);
}

// Component 0 belongs to direction 31 and component 1 to 23, the reverse of their order in the
// 6-component vectors.
std::vector<float> oops(const material& m, bool beta) {
    vectorN v;
    if (beta)
        m.fillOOPSbetaVector(v);
    else
        m.fillOOPSalfaVector(v);
    return valuesOf(v);
}

rows diag(const std::vector<float>& d) {
    rows r(d.size(), std::vector<float>(d.size(), 0.0f));
    for (std::size_t i = 0; i < d.size(); ++i) r[i][i] = d[i];
    return r;
}

// A refusal prints two blocks for the same function, one where the error is raised and one where
// it is traced on its way out. Callers append a further traced block for each outer function the
// error passes through.
std::vector<std::string> refusal(const std::string& insert, const std::string& message) {
    return raisedLines(fillLocation, insert, message) + tracedLines(fillLocation, insert);
}

} // namespace

// ---------------------------------------------------------------------------
// Clearing and reading the data maps

TEST(MaterialClear, EachClearTouchesItsOwnData) {
    material m = typed(2);
    m.fillModuli(unitOrthoModuli());
    m.fillCTEs({{"alfa1", 1}, {"alfa31", 2}});
    m.fillCMEs({{"beta1", 3}});
    m.fillThermalData({{"lambdaT1", 4}, {"rho", 5}, {"Cp", 6}});
    m.fillMoistureData({{"lambdaH2", 7}});
    // Held by reference across the clear and the next insertion, so the checks on it also show
    // that the same map object is emptied and refilled.
    const floatMap& ctes = m.getDataCTEs();

    m.clearCTEs();
    EXPECT_TRUE(ctes.empty());
    // The vector must be reset along with the map. Left at its old values, it would go on
    // producing thermal stress for a material that no longer has any coefficients.
    EXPECT_EQ(alfa3D(m), std::vector<float>(6, 0.0f));
    EXPECT_EQ(oops(m, false), std::vector<float>(2, 0.0f));
    EXPECT_EQ(m.getDataCMEs(), (floatMap{{"beta1", 3}}));
    EXPECT_EQ(beta3D(m)[0], 3.0f);
    // The type survives the clear, so new data can be inserted at once without setting it again.
    m.insertCTEs({{"alfa2", 8}});
    EXPECT_EQ(ctes, (floatMap{{"alfa2", 8}}));

    m.clearCMEs();
    EXPECT_TRUE(m.getDataCMEs().empty());
    EXPECT_EQ(beta3D(m), std::vector<float>(6, 0.0f));
    EXPECT_EQ(alfa3D(m)[1], 8.0f);

    m.clearModuli();
    EXPECT_TRUE(m.getDataModuli().empty());
    // Clearing the moduli leaves matrices of full size filled with zeros, so they can still be
    // read.
    EXPECT_EQ(stiffness3D(m), diag(std::vector<float>(6, 0.0f)));
    EXPECT_EQ(compliance2D(m), diag(std::vector<float>(3, 0.0f)));
    EXPECT_EQ(stiffnessOOPS(m), diag(std::vector<float>(2, 0.0f)));
    EXPECT_EQ(m.getType(), 2);
    EXPECT_EQ(m.getThermalData().size(), 3u);
    m.insertModuli({{"E1", 2}, {"E2", 2}, {"E3", 2}, {"G12", 1}, {"G23", 1}, {"G31", 1}});
    EXPECT_EQ(m.getDataModuli().size(), 6u);

    // The conductivities go back to those of a new material: a material
    // read without conduction data conducts as one never given any.
    m.clearThermalData();
    EXPECT_TRUE(m.getThermalData().empty());
    EXPECT_EQ(lambdaT2D(m), diag({1e-25f, 1e-25f}));
    EXPECT_EQ(m.getOOPLambdaT(), 1e-25f);
    EXPECT_EQ(m.getRho(), 0.0f);
    EXPECT_EQ(m.getCp(), 0.0f);
    EXPECT_EQ(m.getRhoCp(), 0.0f);
    // With equal conductivities on both axes and no coupling, the rotated off-diagonal term is (k1
    // - k2) * sin * cos = 0, so an exact comparison holds at 40 too.
    EXPECT_EQ(rowsOf(m.getInPlaneLambdaTMatrixComponents(40.0f), 2)[0][1], 0.0f);
    // Moisture has its own matrix: lambdaH2 = 7 outlives the thermal clear, and lambdaH1, never
    // given, stands at 1e-25.
    EXPECT_EQ(lambdaH2D(m), diag({1e-25f, 7}));

    m.clearMoistureData();
    EXPECT_TRUE(m.getMoistureData().empty());
    EXPECT_EQ(lambdaH2D(m), diag({1e-25f, 1e-25f}));
    EXPECT_EQ(m.getOOPLambdaH(), 1e-25f);
}

// ---------------------------------------------------------------------------
// Expansion coefficients

TEST(MaterialExpansion, TypeNoneAndEmptyMaps) {
    // A new material has type 0. It takes an empty map without error, and the refusal comes only
    // once the map has an entry.
    material m;
    m.insertCTEs({});
    m.fillCMEs({});
    EXPECT_TRUE(m.getDataCTEs().empty());

    CoutCapture cap;
    expectErr([&] { m.insertCTEs({{"alfa1", 1}}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              refusal("material::insertCTEs(...)", "This material type cannot receive CTEs"));
    cap.clear();
    // The type is tested before the key is judged, so even the unknown key Beta1 brings the
    // message about the type. The error carries the name of the outer function, fillCMEs, although
    // insertCMEs raised it.
    const dravik::err e = expectErr([&] { m.fillCMEs({{"Beta1", 1}}); });
    EXPECT_EQ(e.getFunctionText(), "material::fillCMEs(...)");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              refusal("material::insertCMEs(...)", "This material type cannot receive CMEs") +
                  tracedLines(fillLocation, "material::fillCMEs(...)"));

    // An insertion is refused before any change; a fill has cleared first.
    material typedThenReset = typed(2);
    // The value 5 tells the two paths apart: it is still stored after the refused insertion and
    // gone after the refused fill, whose clearing step is not undone.
    typedThenReset.fillCTEs({{"alfa1", 5}});
    typedThenReset.setType(0);
    expectErr([&] { typedThenReset.insertCTEs({{"alfa1", 1}}); });
    EXPECT_EQ(typedThenReset.getDataCTEs(), (floatMap{{"alfa1", 5}}));
    expectErr([&] { typedThenReset.fillCTEs({{"alfa1", 1}}); });
    EXPECT_TRUE(typedThenReset.getDataCTEs().empty());
    EXPECT_EQ(oops(typedThenReset, false), (std::vector<float>{0, 0}));

    // An empty map on a typed material changes nothing, not even the vectors.
    material iso = typed(1);
    iso.fillCTEs({{"alfa", 3}});
    iso.setType(2);
    iso.insertCTEs({});
    // alfa is not a key of type 2, so recomputing here would have given zeros. The 3s show that an
    // empty map returns before the vectors are touched.
    EXPECT_EQ(alfa2D(iso), (std::vector<float>{3, 3, 0}));
}

TEST(MaterialExpansion, VectorsByType) {
    material iso = typed(1);
    // Keys are matched exactly, including case, and those that do not belong to the type are
    // dropped without an error. Only alfa is stored.
    iso.insertCTEs({{"alfa", 2e-5f}, {"alfa1", 9}, {"ALFA", 9}});
    EXPECT_EQ(iso.getDataCTEs(), (floatMap{{"alfa", 2e-5f}}));
    EXPECT_EQ(alfa3D(iso), (std::vector<float>{2e-5f, 2e-5f, 2e-5f, 0, 0, 0}));
    EXPECT_EQ(alfa2D(iso), (std::vector<float>{2e-5f, 2e-5f, 0}));
    // An isotropic material expands equally in all directions and has no shear expansion, so both
    // out-of-plane components stay 0.
    EXPECT_EQ(oops(iso, false), (std::vector<float>{0, 0}));
    iso.insertCMEs({{"beta", 0.3f}});
    EXPECT_EQ(beta3D(iso), (std::vector<float>{0.3f, 0.3f, 0.3f, 0, 0, 0}));

    // A given key of another type only recomputes from what is stored.
    iso.insertCTEs({{"alfa1", 5}});
    EXPECT_EQ(iso.getDataCTEs(), (floatMap{{"alfa", 2e-5f}}));
    EXPECT_EQ(alfa2D(iso), (std::vector<float>{2e-5f, 2e-5f, 0}));

    // Orthotropic and anisotropic materials share the same expansion keys and layout.
    for (int type : {2, 3}) {
        material m = typed(type);
        m.insertCTEs({{"alfa1", 1}, {"alfa2", 2}});
        // The second insertion recomputes from the merged map. Had it used only the map it was
        // given, components 0 and 1 would fall back to 0.
        m.insertCTEs({{"alfa3", 3}});
        EXPECT_EQ(m.getDataCTEs(), (floatMap{{"alfa1", 1}, {"alfa2", 2}, {"alfa3", 3}}));
        EXPECT_EQ(alfa3D(m), (std::vector<float>{1, 2, 3, 0, 0, 0}));
        m.fillCTEs({{"alfa3", 3}});
        EXPECT_EQ(m.getDataCTEs(), (floatMap{{"alfa3", 3}}));
        EXPECT_EQ(alfa3D(m), (std::vector<float>{0, 0, 3, 0, 0, 0}));

        // Distinct values reveal the order of the shear terms: 23, 31, 12 after the three normal
        // ones. So 6, 7, 5 fill components 3 to 5, the in-plane vector keeps only the 12 term, 5,
        // and the out-of-plane pair reads 7, 6.
        m.fillCTEs({{"alfa12", 5}, {"alfa23", 6}, {"alfa31", 7}});
        EXPECT_EQ(alfa3D(m), (std::vector<float>{0, 0, 0, 6, 7, 5}));
        EXPECT_EQ(alfa2D(m), (std::vector<float>{0, 0, 5}));
        EXPECT_EQ(oops(m, false), (std::vector<float>{7, 6}));

        // The plain key beta belongs to isotropic materials and is ignored here. The three CTEs
        // stored above must also survive, since the two kinds of coefficient are kept apart.
        m.fillCMEs({{"beta12", 5}, {"beta23", 6}, {"beta31", 7}, {"beta", 8}});
        EXPECT_EQ(beta3D(m), (std::vector<float>{0, 0, 0, 6, 7, 5}));
        EXPECT_EQ(oops(m, true), (std::vector<float>{7, 6}));
        EXPECT_EQ(m.getDataCTEs().size(), 3u);
    }

    // Keys left from an earlier type stay, unused.
    material m = typed(2);
    m.fillCTEs({{"alfa1", 1}});
    m.setType(1);
    m.insertCTEs({{"alfa", 4}});
    EXPECT_EQ(m.getDataCTEs(), (floatMap{{"alfa", 4}, {"alfa1", 1}}));
    // Only alfa = 4 counts for type 1. The stored alfa1 = 1 does not enter the first component.
    EXPECT_EQ(alfa3D(m), (std::vector<float>{4, 4, 4, 0, 0, 0}));
}

// The caller passes its own function name, which becomes the function text of an error. The value
// is read from the derived vector, so it is 0 on a typed material without data and an error once
// the vector has been released.
TEST(MaterialExpansion, ThroughThicknessCoefficients) {
    // The response calculation reads them, and refuses under its own text.
    const char* const calc = "laminate::calcResponse";
    material iso = typed(1);
    EXPECT_EQ(iso.getAlfa33(calc), 0.0f);
    iso.fillCTEs({{"alfa", 2e-5f}});
    iso.fillCMEs({{"beta", 0.3f}});
    EXPECT_EQ(iso.getAlfa33(calc), 2e-5f);
    EXPECT_EQ(iso.getBeta33(calc), 0.3f);

    material ortho = typed(2);
    // The different values for alfa1, alfa3 and alfa23 show that component 33 is read, not a
    // neighbouring one.
    ortho.fillCTEs({{"alfa1", 1}, {"alfa3", 3}, {"alfa23", 6}});
    ortho.fillCMEs({{"beta2", 0.25f}, {"beta3", 0.5f}});
    EXPECT_EQ(ortho.getAlfa33(calc), 3.0f);
    EXPECT_EQ(ortho.getBeta33(calc), 0.5f);
    // A conversion scales them exactly as it scales the stored data.
    units fahrenheit;
    // The literal is in two pieces because F is a hexadecimal digit: written together, the escape
    // would be read as B0F, which does not fit in a char.
    fahrenheit.setUnit(units::types::T, "\xB0" "F");
    ortho.changeUnits(fahrenheit);
    EXPECT_NE(ortho.getAlfa33(calc), 3.0f);
    // Exact equality needs the map entry and the vector component to go through the same
    // arithmetic: both become 3 / 1.8, about 1.667.
    EXPECT_EQ(ortho.getAlfa33(calc), ortho.getDataCTEs().at("alfa3"));

    CoutCapture cap;
    // A full clear releases the vectors, unlike clearCMEs, which leaves them readable as zeros.
    // That is why the next read is an error and not 0.
    ortho.clear();
    const dravik::err e = expectErr([&] { ortho.getBeta33(calc); });
    EXPECT_EQ(e.getFunctionText(), calc);
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedLines("CLA/material/getFunctions:N", calc,
                          "material vector released by clear"));
}

// ---------------------------------------------------------------------------
// Thermal and moisture data

TEST(MaterialThermal, ConductivitiesDensityAndHeat) {
    material iso = typed(1);
    iso.insertThermalData({{"lambdaT", 2.5f}});
    EXPECT_EQ(iso.getThermalData(), (floatMap{{"lambdaT", 2.5f}}));
    EXPECT_EQ(lambdaT2D(iso), diag({2.5f, 2.5f}));
    EXPECT_EQ(iso.getOOPLambdaT(), 2.5f);
    EXPECT_EQ(iso.getRho(), 0.0f);

    material rhoFirst = typed(1);
    // RHO fails on case and lambdaH belongs to the moisture data, so just rho is stored. A density
    // alone leaves the conductivities at 1e-25.
    rhoFirst.insertThermalData({{"rho", 1600}, {"RHO", 1}, {"lambdaH", 3}});
    EXPECT_EQ(rhoFirst.getRho(), 1600.0f);
    EXPECT_EQ(rhoFirst.getCp(), 0.0f);
    EXPECT_EQ(lambdaT2D(rhoFirst), diag({1e-25f, 1e-25f}));
    rhoFirst.insertThermalData({{"Cp", 900}});
    EXPECT_EQ(rhoFirst.getRho(), 1600.0f);
    EXPECT_EQ(rhoFirst.getCp(), 900.0f);
    // The fill drops the stored rho, and the density goes back to 0 with it. The insertion of the
    // same key just above kept it.
    rhoFirst.fillThermalData({{"Cp", 900}});
    EXPECT_EQ(rhoFirst.getThermalData(), (floatMap{{"Cp", 900}}));
    EXPECT_EQ(rhoFirst.getRho(), 0.0f);

    for (int type : {2, 3}) {
        material m = typed(type);
        // Directions that are not given stay at 1e-25, not 0, so the diagonal of the conductivity
        // matrix has no zero on it.
        m.insertThermalData({{"lambdaT1", 3}});
        EXPECT_EQ(lambdaT2D(m), diag({3, 1e-25f}));
        EXPECT_EQ(m.getOOPLambdaT(), 1e-25f);
        m.insertThermalData({{"lambdaT2", 4}, {"lambdaT12", 0.5f}, {"lambdaT", 9}});
        EXPECT_EQ(m.getThermalData().size(), 3u);
        // lambdaT12 is written to both off-diagonal places, which keeps the matrix symmetric. The
        // plain lambdaT = 9 is ignored for these types.
        EXPECT_EQ(lambdaT2D(m), (rows{{3, 0.5f}, {0.5f, 4}}));
        m.insertThermalData({{"lambdaT3", 6}, {"lambdaT23", 0.25f}, {"lambdaT31", 0.125f}});
        EXPECT_EQ(m.getOOPLambdaT(), 6.0f);
        // Out-of-plane couplings go into the 3-D matrix only: turning the
        // in-plane block about axis 3 does not see them.
        EXPECT_EQ(lambdaT2D(m), (rows{{3, 0.5f}, {0.5f, 4}}));
    }

    // A map with no key of the type still rewrites from the stored data.
    material ortho = typed(2);
    ortho.insertThermalData({{"lambdaT", 5}});
    EXPECT_TRUE(ortho.getThermalData().empty());
    EXPECT_EQ(lambdaT2D(ortho), diag({1e-25f, 1e-25f}));
}

// Moisture data go through the same steps as the conductivities but into their own map and matrix.
// A rho among them is dropped and must not overwrite the density from the thermal data.
TEST(MaterialThermal, MoistureAndRefusals) {
    material iso = typed(1);
    iso.fillThermalData({{"rho", 7}});
    iso.insertMoistureData({{"lambdaH", 1e-9f}, {"rho", 5}});
    EXPECT_EQ(iso.getMoistureData(), (floatMap{{"lambdaH", 1e-9f}}));
    EXPECT_EQ(lambdaH2D(iso), diag({1e-9f, 1e-9f}));
    EXPECT_EQ(iso.getOOPLambdaH(), 1e-9f);
    EXPECT_EQ(iso.getRho(), 7.0f);

    material ortho = typed(2);
    ortho.fillMoistureData({{"lambdaH1", 2}, {"lambdaH12", 0.5f}, {"lambdaH3", 4}});
    EXPECT_EQ(lambdaH2D(ortho), (rows{{2, 0.5f}, {0.5f, 1e-25f}}));
    EXPECT_EQ(ortho.getOOPLambdaH(), 4.0f);

    material none;
    none.insertThermalData({});
    CoutCapture cap;
    expectErr([&] { none.fillThermalData({{"rho", 1}}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              refusal("material::insertThermalData(...)",
                      "This material type cannot receive thermal data") +
                  tracedLines(fillLocation, "material::fillThermalData(...)"));
    EXPECT_TRUE(none.getThermalData().empty());
    EXPECT_EQ(lambdaT2D(none), diag({1e-25f, 1e-25f}));
    cap.clear();
    // The key x belongs to no type, yet the message is again about the material type, because that
    // test comes first.
    expectErr([&] { none.insertMoistureData({{"x", 1}}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              refusal("material::insertMoistureData(...)",
                      "This material type cannot receive Moisture data"));
    EXPECT_EQ(lambdaH2D(none), diag({1e-25f, 1e-25f}));
}

// ---------------------------------------------------------------------------
// Moduli

TEST(MaterialModuli, Isotropic) {
    material m = typed(1);
    m.insertModuli({{"E", 70}, {"nu", 0.3f}});
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"E", 70}, {"nu", 0.3f}}));
    // The shear modulus follows from E / (2 * (1 + nu)) = 70 / 2.6, about 26.92.
    const float G = 70.0f / 2.6f;
    // Plane stress: E / (1 - nu * nu) = 70 / 0.91 = 76.92 on the diagonal, and nu times that,
    // 23.08, off it.
    expectNear(stiffness2D(m),
               {{76.923077f, 23.076923f, 0}, {23.076923f, 76.923077f, 0}, {0, 0, G}});
    expectNear(compliance3D(m)[0], {1 / 70.0f, -0.3f / 70, -0.3f / 70, 0, 0, 0});
    EXPECT_FLOAT_EQ(compliance3D(m)[3][3], 1 / G);
    expectNear(stiffnessOOPS(m), diag({G, G}));
    // The 3-D stiffness divides by (1 + nu) * (1 - 2 * nu) = 0.52, which gives 94.23 and 40.38. It
    // is stiffer than the plane-stress value because sideways strain is held at zero.
    expectNear(stiffness3D(m)[0], {70 * 0.7f / (1.3f * 0.4f), 70 * 0.3f / (1.3f * 0.4f),
                                   70 * 0.3f / (1.3f * 0.4f), 0, 0, 0});

    // G takes precedence over nu, and the derived nu is what is stored.
    m.fillModuli({{"E", 5}, {"G", 2}, {"nu", 0.3f}});
    // nu = E / (2 * G) - 1 = 5 / 4 - 1 = 0.25, which a float holds exactly, so the maps can be
    // compared with plain equality.
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"E", 5}, {"G", 2}, {"nu", 0.25f}}));
    m.fillModuli({{"E", 5}, {"nu", 0.25f}});
    // A G of 0 counts as not given: it is worked out from nu as 5 / (2 * 1.25) = 2 and replaces
    // the 0 in the map. When the G key is absent altogether, none is added, as the first check of
    // this test shows.
    m.insertModuli({{"G", 0}});
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"E", 5}, {"G", 2}, {"nu", 0.25f}}));

    // A stored G overrides a given nu.
    m.insertModuli({{"nu", 0.1f}});
    // The stored E and G give 5 / 4 - 1 = 0.25 again, and that is written over the 0.1.
    EXPECT_EQ(m.getDataModuli().at("nu"), 0.25f);
}

TEST(MaterialModuli, Orthotropic) {
    material m = typed(2);
    m.insertModuli({{"E1", 150}, {"E2", 10}, {"G12", 5}, {"nu12", 0.3f}, {"nu", 7}});
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"E1", 150}, {"E2", 10}, {"G12", 5}, {"nu12", 0.3f}}));
    // nu21 = 0.3 * 10 / 150 = 0.02, so the divisor is 1 - 0.3 * 0.02 = 0.994: 150 / 0.994 =
    // 150.905, 10 / 0.994 = 10.0604, and the coupling is 0.02 * 150.905 = 3.0181.
    expectNear(stiffness2D(m), {{150.905f, 3.0181f, 0}, {3.0181f, 10.0604f, 0}, {0, 0, 5}}, 2e-5f);
    const rows c3 = compliance3D(m);
    // Without E3 the calculation uses the geometric mean sqrt(E1 * E2) = sqrt(1500), about 38.7.
    // This substitute is not stored: the map above still has four entries.
    EXPECT_FLOAT_EQ(c3[2][2], 1 / std::sqrt(1500.0f));
    EXPECT_FLOAT_EQ(c3[0][1], -0.02f / 10);
    // A missing G23 or G31 does not refuse the data. The shear compliance 1 / 0 becomes infinity,
    // while the in-plane stiffness stays finite and usable.
    EXPECT_TRUE(std::isinf(c3[3][3]));
    EXPECT_TRUE(std::isinf(complianceOOPS(m)[0][0]));

    // Merged with what is stored.
    m.insertModuli({{"E3", 12}, {"G23", 4}, {"G31", 6}, {"nu23", 0.4f}, {"nu31", 0.05f}});
    EXPECT_EQ(m.getDataModuli().size(), 9u);
    const rows c = compliance3D(m);
    // The mirrored ratios are nu21 = 0.02, nu32 = 0.4 * 12 / 10 = 0.48 and nu13 = 0.05 * 150 / 12
    // = 0.625. Each off-diagonal pair agrees, for example -0.02 / 10 = -0.3 / 150 = -0.002, as a
    // symmetric compliance requires.
    const rows expected = {{1 / 150.0f, -0.02f / 10, -0.05f / 12, 0, 0, 0},
                           {-0.3f / 150, 1 / 10.0f, -0.4f * 12 / 10 / 12, 0, 0, 0},
                           {-0.05f * 150 / 12 / 150, -0.4f / 10, 1 / 12.0f, 0, 0, 0},
                           {0, 0, 0, 1 / 4.0f, 0, 0},
                           {0, 0, 0, 0, 1 / 6.0f, 0},
                           {0, 0, 0, 0, 0, 1 / 5.0f}};
    expectNear(c, expected);
    expectNear(complianceOOPS(m), diag({1 / 6.0f, 1 / 4.0f}));
    // The two matrices must be inverses of each other. The tolerance allows for rounding in the
    // inversion.
    expectNear(product(c, stiffness3D(m)), diag(std::vector<float>(6, 1.0f)), 1e-5f);

    // E1 = 0: the moduli are stored, but give no stiffness to hand out.
    material z = typed(2);
    z.fillModuli({{"E2", 10}, {"E3", 10}, {"G12", 1}, {"G23", 1}, {"G31", 1}, {"nu12", 0.3f}});
    EXPECT_EQ(z.getDataModuli().size(), 6u);
    CoutCapture out;
    expectErr([&] { compliance3D(z); });
    EXPECT_NE(out.str().find("give an undefined stiffness"), std::string::npos);
}

TEST(MaterialModuli, Anisotropic) {
    material m = typed(3);
    // Index pairs may come in either order and in either half of the matrix: C1313 is stored as
    // C3131 and C3211 as C1123. C1211 and C1112 name the same element, and the 7 is what remains.
    // Names with a lower-case c, a wrong length, a letter, or an index outside 1 to 3 are ignored,
    // so nine usable names give eight elements.
    m.insertModuli({{"C1111", 100}, {"C2222", 10}, {"C3333", 8}, {"C2323", 4}, {"C1313", 6},
                    {"C1212", 5}, {"C1211", 7}, {"C1112", 1}, {"C3211", 2}, {"c1122", 50},
                    {"C112", 50}, {"C112233", 50}, {"C11a2", 50}, {"C1144", 50}, {"C0011", 50},
                    {"C1411", 50}});
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"C1111", 100}, {"C1112", 7}, {"C1123", 2},
                                           {"C1212", 5}, {"C2222", 10}, {"C2323", 4},
                                           {"C3131", 6}, {"C3333", 8}}));
    const rows s3 = stiffness3D(m);
    EXPECT_EQ(s3[0][5], 7.0f);
    EXPECT_EQ(s3[5][0], 7.0f);
    EXPECT_EQ(s3[0][3], 2.0f);
    EXPECT_EQ(s3[3][0], 2.0f);
    EXPECT_EQ(s3[4][4], 6.0f);
    // The in-plane stiffness takes the 11, 22 and 12 rows and columns straight from the 3-D
    // matrix. The coupling C1123 = 2 is not condensed out, which would have given 100 - 2 * 2 / 4
    // = 99.
    EXPECT_EQ(stiffness2D(m), (rows{{100, 0, 7}, {0, 10, 0}, {7, 0, 5}}));
    EXPECT_EQ(stiffnessOOPS(m), diag({6, 4}));
    expectNear(product(compliance2D(m), stiffness2D(m)), diag({1, 1, 1}), 1e-6f);

    // A later call keeps the elements it does not address.
    m.insertModuli({{"C2233", 1}});
    EXPECT_EQ(stiffness3D(m)[0][0], 100.0f);
    EXPECT_EQ(stiffness3D(m)[2][1], 1.0f);
    EXPECT_EQ(m.getDataModuli().size(), 9u);
}

TEST(MaterialModuli, EmptyMapsAndTypeNone) {
    material none;
    none.insertModuli({});
    CoutCapture cap;
    expectErr([&] { none.insertModuli({{"E", 1}}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              refusal("material::insertModuli(...)", "This material type cannot receive moduli"));

    material m = typed(2);
    m.fillModuli(unitOrthoModuli());
    m.insertModuli({});
    EXPECT_EQ(stiffness3D(m), diag(std::vector<float>(6, 1.0f)));
    // A fill with an empty map still clears, then finds nothing to insert. The same map given to
    // insertModuli just above changed nothing.
    m.fillModuli({});
    EXPECT_TRUE(m.getDataModuli().empty());
    EXPECT_EQ(compliance3D(m), diag(std::vector<float>(6, 0.0f)));
}

// Constants that make a compliance or stiffness singular are refused, and the
// material keeps the moduli and matrices it had.
TEST(MaterialModuli, SingularConstantsLeaveTheMaterialAsItWas) {
    material iso = typed(1);
    iso.fillModuli({{"E", 70}, {"nu", 0.3f}});
    // Copies, not references, so that they keep the state from before the refused call.
    const floatMap before = iso.getDataModuli();
    const rows s3 = stiffness3D(iso), c2 = compliance2D(iso), sO = stiffnessOOPS(iso);
    CoutCapture cap;
    // With nu = -1 all nine normal compliances equal 1 / 70 and the shear compliance 2 * (1 + nu)
    // / E is 0, so the matrix has no inverse.
    const dravik::err e = expectErr([&] { iso.insertModuli({{"nu", -1}}); });
    EXPECT_EQ(e.getFunctionText(), "material::insertModuli(...)");
    const auto lines = withoutLineNumbers(cap.lines());
    // The count is asserted first because lines.end() - 8 needs at least eight lines. Only the
    // last eight are compared; what is printed before them is left open.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end()),
              raisedLines("COMMON/algebra/matrixN:N", "matrixN::inverseTo(matrixN &inv)",
                          "Detection of zero pivot") +
                  tracedLines("COMMON/algebra/matrixN:N", "matrixN::inverseTo(...)") +
                  tracedLines(fillLocation, "material::insertModuli(...)"));
    EXPECT_EQ(iso.getDataModuli(), before);
    EXPECT_EQ(stiffness3D(iso), s3);
    EXPECT_EQ(compliance2D(iso), c2);
    EXPECT_EQ(stiffnessOOPS(iso), sO);

    // No usable name on a zero stiffness: nothing to invert.
    material aniso = typed(3);
    expectErr([&] { aniso.insertModuli({{"C9999", 1}}); });
    // Each call must leave the whole 6x6 matrix invertible. Two diagonal terms with the other four
    // at 0 are refused, so an anisotropic stiffness cannot be started from nothing one element at
    // a time.
    expectErr([&] { aniso.insertModuli({{"C1111", 1}, {"C2222", 1}}); });
    EXPECT_TRUE(aniso.getDataModuli().empty());
    EXPECT_EQ(stiffness3D(aniso), diag(std::vector<float>(6, 0.0f)));

    // Through a fill, the moduli have been cleared first.
    expectErr([&] { iso.fillModuli({{"E", 70}, {"nu", -1}}); });
    EXPECT_TRUE(iso.getDataModuli().empty());
    EXPECT_EQ(stiffness3D(iso), diag(std::vector<float>(6, 0.0f)));
}

// ---------------------------------------------------------------------------
// Unit change

TEST(MaterialUnits, MetreToMillimetre) {
    material m = typed(1);
    m.fillModuli({{"E", 7e10f}, {"nu", 0.3f}});
    m.fillCTEs({{"alfa", 2e-5f}});
    m.fillCMEs({{"beta", 0.3f}});
    m.fillThermalData({{"lambdaT", 150}, {"rho", 1600}, {"Cp", 900}});
    m.fillMoistureData({{"lambdaH", 1e-9f}});
    // One stress limit and one strain limit: sc must scale with the length unit, and et, having no
    // dimension, must not.
    m.insertAllowables({{"sc", 5e8f}, {"et", 0.01f}});
    const rows c3 = compliance3D(m);
    const std::vector<float> a = alfa3D(m);

    m.changeUnits({{"L", "mm"}});
    units mm;
    mm.setUnit(units::types::L, "mm");
    EXPECT_TRUE(units::checkEquality(m, mm));
    const floatMap& moduli = m.getDataModuli();
    // Force per square metre becomes force per square millimetre, a factor of 1e-6: 7e10 turns
    // into 7e4. Compliances scale by the inverse, 1e6.
    EXPECT_FLOAT_EQ(moduli.at("E"), 7e4f);
    EXPECT_EQ(moduli.at("nu"), 0.3f);
    // A conversion scales the keys that are present and must not create entries for those of
    // another type.
    EXPECT_EQ(moduli.count("E1"), 0u);
    EXPECT_FLOAT_EQ(compliance3D(m)[0][0], c3[0][0] * 1e6f);
    EXPECT_FLOAT_EQ(compliance3D(m)[3][3], c3[3][3] * 1e6f);
    EXPECT_NEAR(stiffness2D(m)[0][0], 7e4f / 0.91f, 0.1f);
    // Conductivities are per length and scale by 1e-3, 150 to 0.15. Density is per volume and
    // scales by 1e-9, 1600 to 1.6e-6.
    EXPECT_FLOAT_EQ(m.getThermalData().at("lambdaT"), 0.15f);
    EXPECT_FLOAT_EQ(m.getOOPLambdaT(), 0.15f);
    EXPECT_FLOAT_EQ(m.getThermalData().at("rho"), 1.6e-6f);
    EXPECT_FLOAT_EQ(m.getRho(), 1.6e-6f);
    EXPECT_EQ(m.getCp(), 900.0f);
    EXPECT_FLOAT_EQ(m.getOOPLambdaH(), 1e-12f);
    EXPECT_EQ(alfa3D(m), a);
    EXPECT_EQ(m.getDataCMEs().at("beta"), 0.3f);
    EXPECT_FLOAT_EQ(m.getDataAllowables().at("sc"), 500.0f);
    EXPECT_EQ(m.getDataAllowables().at("et"), 0.01f);

    // Converting to its own units changes nothing.
    std::vector<std::string> lines, again;
    // The text lines serve as a snapshot of the whole material, so a value that drifted enough to
    // print differently would show.
    m.getNeutralLines(lines);
    units own;
    m.getUnits(own);
    m.changeUnits(own);
    m.getNeutralLines(again);
    EXPECT_EQ(again, lines);
}

// One degree Celsius spans 1.8 degrees Fahrenheit, so quantities per degree are divided by 1.8:
// 1.8e-5 becomes 1e-5 and a Cp of 900 becomes 500. Density, moduli and moisture conductivity hold
// no temperature and must keep their exact values.
TEST(MaterialUnits, CelsiusToFahrenheit) {
    material m = typed(2);
    m.fillModuli(unitOrthoModuli());
    m.fillCTEs({{"alfa1", 1.8e-5f}});
    m.fillThermalData({{"lambdaT1", 1.8f}, {"Cp", 900}, {"rho", 1600}});
    m.fillMoistureData({{"lambdaH1", 2}});
    units fahrenheit;
    fahrenheit.setUnit(units::types::T, "\xB0" "F");
    m.changeUnits(fahrenheit);
    EXPECT_FLOAT_EQ(m.getDataCTEs().at("alfa1"), 1e-5f);
    EXPECT_FLOAT_EQ(alfa3D(m)[0], 1e-5f);
    EXPECT_FLOAT_EQ(lambdaT2D(m)[0][0], 1.0f);
    EXPECT_FLOAT_EQ(m.getCp(), 500.0f);
    EXPECT_EQ(m.getRho(), 1600.0f);
    EXPECT_EQ(m.getDataModuli().at("E1"), 1.0f);
    EXPECT_EQ(lambdaH2D(m)[0][0], 2.0f);
    EXPECT_TRUE(units::checkEquality(m, fahrenheit));
}

TEST(MaterialUnits, AnisotropicAndNameMaps) {
    units nmm;
    nmm.setUnit(units::types::L, "mm");
    material m = typed(3);
    // setUnits only states which units the data are in and converts nothing, so the moduli that
    // follow are read as values per square millimetre.
    m.setUnits(nmm);
    m.fillModuli({{"C1111", 1.4e5f}, {"C2222", 1e4f}, {"C3333", 1e4f}, {"C2323", 4e3f},
                  {"C3131", 5e3f}, {"C1212", 5e3f}, {"C2311", 1e3f}});
    material toMetre(m);
    toMetre.changeUnits(units());
    EXPECT_FLOAT_EQ(toMetre.getDataModuli().at("C1111"), 1.4e11f);
    // Given as C2311, the element is found under its stored name C1123: 1e3 * 1e6 = 1e9.
    EXPECT_FLOAT_EQ(toMetre.getDataModuli().at("C1123"), 1e9f);
    EXPECT_FLOAT_EQ(stiffness3D(toMetre)[0][0], 1.4e11f);

    material empty(m);
    empty.changeUnits(std::map<std::string, std::string>{});
    EXPECT_TRUE(units::checkEquality(empty, units()));
    EXPECT_FLOAT_EQ(empty.getDataModuli().at("C1111"), 1.4e11f);

    // Unnamed categories take their default unit, not the material's.
    material kN(m);
    kN.changeUnits({{"F", "kN"}});
    units expected;
    expected.setUnit(units::types::F, "kN");
    EXPECT_TRUE(units::checkEquality(kN, expected));
    // 1.4e5 per square millimetre is 1.4e11 per square metre, and kN divides that by 1000. Had the
    // length stayed in mm, the result would be 140.
    EXPECT_FLOAT_EQ(kN.getDataModuli().at("C1111"), 1.4e8f);
}
