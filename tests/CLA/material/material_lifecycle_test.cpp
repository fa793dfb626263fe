/*
 * Follows a material through its states: new, filled, released by clear, restored by initialize,
 * and copied. A snapshot of derived matrices, vectors and scalars, together with the neutral text
 * lines, lets two materials be compared in full. The tests set apart a working material, whose
 * matrices have their sizes and hold zeros, from a released one, whose matrices have none. Type
 * codes and names and the lists of accepted keys are covered as well.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/material/material_support.hpp"
#include "CLA/util/units.hpp"

using dravik::cla::idfier;
using dravik::cla::units;

namespace {

rows zeros(int n) { return rows(n, std::vector<float>(n, 0.0f)); }

// A material without conductivity data has 1e-25 on the diagonal, not 0, so its working state
// cannot be compared with zeros.
rows floorDiagonal(int n) {
    rows r = zeros(n);
    for (int i = 0; i < n; ++i) r[i][i] = 1e-25f;
    return r;
}

// Every derived member, through the operations that hand them out.
struct derived {
    rows s3, c3, s2, c2, sO, cO, lT, lH;
    std::vector<float> a2, b2, aO, bO;
    // These two have no initial value in a plain declaration, so derivedOf must assign both before
    // the struct is compared.
    float rho, Cp;
};

derived derivedOf(const material& m) {
    derived d;
    d.s3 = filled(m, &material::fill3DStiffnessMatrix);
    d.c3 = filled(m, &material::fill3DComplianceMatrix);
    d.s2 = filled(m, &material::fill2DStiffnessMatrix);
    d.c2 = filled(m, &material::fill2DComplianceMatrix);
    d.sO = filled(m, &material::fillOOPSStiffnessMatrix);
    d.cO = filled(m, &material::fillOOPSComplianceMatrix);
    d.lT = filled(m, &material::fill2DLambdaTMatrix);
    d.lH = filled(m, &material::fill2DLambdaHMatrix);
    d.a2 = filled(m, &material::fill2DalfaVector);
    d.b2 = filled(m, &material::fill2DbetaVector);
    d.aO = filled(m, &material::fillOOPSalfaVector);
    d.bO = filled(m, &material::fillOOPSbetaVector);
    d.rho = m.getRho();
    d.Cp = m.getCp();
    return d;
}

// Exact equality is right here because values are copied or left alone, never recomputed by
// another route. Comparing field by field makes a failure name the matrix or vector that differs.
void expectSameDerived(const material& a, const material& b) {
    const derived x = derivedOf(a), y = derivedOf(b);
    EXPECT_EQ(x.s3, y.s3);
    EXPECT_EQ(x.c3, y.c3);
    EXPECT_EQ(x.s2, y.s2);
    EXPECT_EQ(x.c2, y.c2);
    EXPECT_EQ(x.sO, y.sO);
    EXPECT_EQ(x.cO, y.cO);
    EXPECT_EQ(x.lT, y.lT);
    EXPECT_EQ(x.lH, y.lH);
    EXPECT_EQ(x.a2, y.a2);
    EXPECT_EQ(x.b2, y.b2);
    EXPECT_EQ(x.aO, y.aO);
    EXPECT_EQ(x.bO, y.bO);
    EXPECT_EQ(x.rho, y.rho);
    EXPECT_EQ(x.Cp, y.Cp);
}

// The neutral lines are used as a text snapshot: equal before and after means that the written
// form of the material did not change.
std::vector<std::string> linesOf(const material& m) {
    std::vector<std::string> lines;
    m.getNeutralLines(lines);
    return lines;
}

void expectWorkingState(const material& m) {
    EXPECT_EQ(m.getType(), 0);
    EXPECT_EQ(m.getTypeName(), "NONE");
    EXPECT_TRUE(m.getId().isNil());
    EXPECT_TRUE(m.getDataModuli().empty());
    EXPECT_TRUE(m.getDataCTEs().empty());
    EXPECT_TRUE(m.getDataCMEs().empty());
    EXPECT_TRUE(m.getThermalData().empty());
    EXPECT_TRUE(m.getMoistureData().empty());
    EXPECT_TRUE(m.getDataAllowables().empty());
    EXPECT_TRUE(units::checkEquality(m, units()));
    const derived d = derivedOf(m);
    // These checks cover size as well as content: a released material would hand out empty
    // matrices and fail here, although its maps are just as empty.
    EXPECT_EQ(d.s3, zeros(6));
    EXPECT_EQ(d.c3, zeros(6));
    EXPECT_EQ(d.s2, zeros(3));
    EXPECT_EQ(d.c2, zeros(3));
    EXPECT_EQ(d.sO, zeros(2));
    EXPECT_EQ(d.cO, zeros(2));
    EXPECT_EQ(d.lT, floorDiagonal(2));
    EXPECT_EQ(d.lH, floorDiagonal(2));
    EXPECT_EQ(d.a2, std::vector<float>(3, 0.0f));
    EXPECT_EQ(d.bO, std::vector<float>(2, 0.0f));
    EXPECT_EQ(m.getOOPLambdaT(), 1e-25f);
    EXPECT_EQ(m.getOOPLambdaH(), 1e-25f);
    EXPECT_EQ(d.rho, 0.0f);
    EXPECT_EQ(d.Cp, 0.0f);
}

// An orthotropic material with something in every map, allowables, an
// identifier and non-default units.
material filledSample() {
    // The type comes first because a type 0 material refuses every fill below.
    material m = typed(2);
    m.setId(idfier(7, "ply A"));
    // E3 is left out, so the calculation falls back on sqrt(150e3 * 10e3), about 38730. All three
    // shear moduli are given, which keeps the shear compliances finite.
    m.fillModuli({{"E1", 150e3f}, {"E2", 10e3f}, {"G12", 5e3f}, {"G23", 3e3f}, {"G31", 5e3f},
                  {"nu12", 0.3f}, {"nu23", 0.4f}});
    m.fillCTEs({{"alfa1", -1e-6f}, {"alfa2", 3e-5f}, {"alfa12", 1e-7f}, {"alfa31", 2e-7f}});
    m.fillCMEs({{"beta2", 0.3f}, {"beta23", 0.01f}});
    m.fillThermalData({{"lambdaT1", 5}, {"lambdaT2", 0.5f}, {"rho", 1.6e-9f}, {"Cp", 9e8f}});
    m.fillMoistureData({{"lambdaH1", 1e-9f}});
    m.insertAllowables({{"s1t", 1500}, {"g12", 0.02f}});
    // Setting the unit does not convert: the numbers above are already meant for mm, and rho is
    // still 1.6e-9 afterwards.
    m.setUnit(units::types::L, "mm");
    return m;
}

} // namespace

TEST(MaterialLifecycle, NewMaterialIsInWorkingState) {
    material m;
    expectWorkingState(m);
}

TEST(MaterialLifecycle, ClearReleasesAndInitializeRestores) {
    material m = filledSample();
    m.clear();
    EXPECT_EQ(m.getType(), 0);
    EXPECT_TRUE(m.getId().isNil());
    EXPECT_TRUE(m.getDataModuli().empty());
    EXPECT_TRUE(m.getThermalData().empty());
    EXPECT_TRUE(m.getDataAllowables().empty());
    EXPECT_TRUE(units::checkEquality(m, units()));
    // Size 4 is one that none of the fills produces, so a result of size 0 can only come from the
    // fill itself.
    matrixN M(4);
    using matrixFill = void (material::*)(matrixN&) const;
    const std::vector<matrixFill> fills = {
        &material::fill3DStiffnessMatrix,   &material::fill3DComplianceMatrix,
        &material::fill2DStiffnessMatrix,   &material::fill2DComplianceMatrix,
        &material::fillOOPSStiffnessMatrix, &material::fillOOPSComplianceMatrix,
        &material::fill2DLambdaTMatrix,     &material::fill2DLambdaHMatrix};
    for (matrixFill fill : fills) {
        // The previous fill left the matrix with size 0, so it is given its size again before each
        // call. Otherwise a fill that did nothing would pass.
        M.initZero(4);
        (m.*fill)(M);
        EXPECT_EQ(M.getSize(), 0);
    }
    // The scalars have no storage to release, so they can still be read and give 0.
    EXPECT_EQ(m.getRho(), 0.0f);
    EXPECT_EQ(m.getCp(), 0.0f);

    // A copy of a released material is released too.
    const material copy(m);
    copy.fill3DStiffnessMatrix(M);
    EXPECT_EQ(M.getSize(), 0);

    m.initialize();
    expectWorkingState(m);
}

// initialize also works on a filled material without a clear before it, and must then remove
// everything, including the allowables and the mm setting.
TEST(MaterialLifecycle, InitializeRemovesAllowablesAndUnits) {
    material m = filledSample();
    m.initialize();
    expectWorkingState(m);
}

// Reading the members of a released material is refused with an error
// instead of reading storage that no longer exists.
TEST(MaterialLifecycle, ReleasedMaterialRefusesReadsOfItsMatrices) {
    material m = filledSample();
    m.clear();
    // The type is set again so that it cannot be the cause of the refusals. Setting it does not
    // bring the matrices back.
    m.setType(2);
    vectorN v, w;
    matrixN M;
    CoutCapture cap;
    // The order matters for the first entry, whose message is checked below. A matrix fill without
    // an angle hands out an empty matrix, as the test above shows, but the same fill with an angle
    // has to rotate the elements and is refused.
    const std::vector<std::function<void()>> reads = {
        [&] { m.getOOPLambdaT(); },
        [&] { m.getOOPLambdaH(); },
        [&] { m.getStiffnessMatrixComponents(0.0f); },
        [&] { m.getComplianceMatrixComponents(30.0f); },
        [&] { m.getInPlaneStiffnessMatrixComponents(0.0f); },
        [&] { m.getOOPSComplianceMatrixComponents(0.0f); },
        [&] { m.getInPlaneLambdaTMatrixComponents(0.0f); },
        [&] { m.fill2DalfaVector(v); },
        [&] { m.fill2DbetaEVector(v, 30.0f); },
        [&] { m.fillOOPSalfaGVector(v); },
        [&] { m.getOOPSBetaVectorComponents(0.0f); },
        [&] { m.getInPlaneAlfaEVectorComponents(10.0f); },
        [&] { m.fill3DStiffnessMatrix(M, 30.0f); },
        [&] { m.fill2DComplianceMatrix(M, 30.0f); },
        [&] { m.fillOOPSStiffnessMatrix(M, 30.0f); },
        [&] { m.fill2DLambdaHMatrix(M, 30.0f); },
        [&] { m.calcStressTensor(0.0f, 0.0f, vectorOf({0, 0, 0, 0, 0, 0}), v, w); },
        [&] { m.calcInPlaneStressTensor(1.0f, 0.0f, vectorOf({0, 0, 0}), v, w); },
    };
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const dravik::err e = expectErr(reads[i]);
        // The index is printed on failure because the lambdas have no name to identify them by.
        EXPECT_NE(e.getLine(), 0) << "read " << i;
    }
    const auto lines = withoutLineNumbers(cap.lines());
    ASSERT_GE(lines.size(), 2u);
    // The text names the function that was called and the reason, so a caller can tell a released
    // material from one that simply has no data.
    EXPECT_EQ(lines[0],
              "Error in function material::getOOPLambdaT(void) "
              "(CLA/material/getFunctions:N) :");
    EXPECT_EQ(lines[1], "   material matrix released by clear");

    // Inserting data gives the members of that data their sizes back.
    m.insertCTEs({{"alfa1", 2.0f}});
    m.fill2DalfaVector(v);
    EXPECT_EQ(valuesOf(v), (std::vector<float>{2.0f, 0.0f, 0.0f}));
    m.fillThermalData({{"lambdaT3", 4.0f}});
    // A single inserted key is enough to bring the whole category back. The components not given
    // are 0 in the expansion vector, and moduli or moisture data are not needed for these reads.
    EXPECT_EQ(m.getOOPLambdaT(), 4.0f);
}

// Text is matched exactly: a capital, a space at either end or a trailing carriage return gives
// type 0, without an error. Text read from a file must therefore be trimmed first.
TEST(MaterialLifecycle, SetTypeFromText) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"isotropic", 1},   {"orthotropic", 2},  {"anisotropic", 3},   {"Orthotropic", 0},
        {"ORTHOTROPIC", 0}, {" orthotropic", 0}, {"orthotropic ", 0}, {"", 0},
        {"NONE", 0},        {"orthotropic\r", 0},
    };
    for (const auto& c : cases) {
        // Starting from type 3 shows that unknown text resets the type and does not leave the old
        // one in place.
        material m = typed(3);
        m.setType(c.first);
        EXPECT_EQ(m.getType(), c.second) << "'" << c.first << "'";
    }
    material m;
    m.setType("orthotropic");
    EXPECT_EQ(m.getTypeName(), "orthotropic");
}

TEST(MaterialLifecycle, SetTypeFromCode) {
    // Codes outside 1 to 3 become 0, down to the smallest int. This keeps the type usable as an
    // index into a table of four names, like the one below.
    const std::vector<std::pair<int, int>> cases = {{1, 1}, {2, 2},  {3, 3},      {0, 0},
                                                    {4, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
    const char* const names[] = {"NONE", "isotropic", "orthotropic", "anisotropic"};
    for (const auto& c : cases) {
        material m = typed(2);
        m.setType(c.first);
        EXPECT_EQ(m.getType(), c.second) << c.first;
        EXPECT_EQ(m.getTypeName(), names[c.second]);
    }
}

TEST(MaterialLifecycle, ChangingTypeKeepsData) {
    const material source = filledSample();
    material m(source);
    m.setType("isotropic");
    EXPECT_EQ(m.getType(), 1);
    EXPECT_EQ(m.getDataModuli(), source.getDataModuli());
    EXPECT_EQ(m.getDataCTEs(), source.getDataCTEs());
    EXPECT_EQ(m.getThermalData(), source.getThermalData());
    // Nothing is recomputed on a change of type. The matrices still come from E1, E2 and the other
    // orthotropic keys, which an isotropic calculation would not use.
    expectSameDerived(m, source);
}

TEST(MaterialLifecycle, TypeNameCopyOutlivesLaterCalls) {
    const material a = typed(1), b = typed(3);
    // Both names are held before either is compared, so a later call on another material that
    // overwrote the first result would be noticed.
    const std::string first = a.getTypeName();
    const std::string second = b.getTypeName();
    EXPECT_EQ(first, "isotropic");
    EXPECT_EQ(second, "anisotropic");
}

TEST(MaterialLifecycle, IdentifierIsCopied) {
    material m;
    idfier id(12, "carbon");
    m.setId(id);
    // Changing the caller's identifier after setId must not reach the material, which keeps 12 and
    // carbon.
    id = std::string("other");
    EXPECT_EQ(m.getId().intId, 12);
    EXPECT_EQ(m.getId().strId, "carbon");
    m.setId(idfier());
    EXPECT_TRUE(m.getId().isNil());
}

TEST(MaterialLifecycle, CopiesAreDeepAndComplete) {
    const material source = filledSample();
    const std::vector<std::string> sourceLines = linesOf(source);

    material constructed(source);
    // The target starts with another type and another force unit, so the assignment has to replace
    // state that is already there, not just fill an empty object.
    material assigned = typed(1);
    assigned.setUnit(units::types::F, "kN");
    assigned = source;
    for (material* copy : {&constructed, &assigned}) {
        EXPECT_EQ(linesOf(*copy), sourceLines);
        EXPECT_TRUE(units::checkEquality(*copy, source));
        expectSameDerived(*copy, source);

        // Each copy is changed in its moduli, thermal data, allowables, identifier and units. If
        // it shared storage with the source, the checks after the loop would see the difference.
        copy->fillModuli({{"E1", 1}, {"E2", 2}});
        copy->fillThermalData({{"rho", 3}});
        copy->insertAllowables({{"s1t", 9}});
        copy->setId(idfier(1));
        copy->setUnit(units::types::L, "in");
    }
    EXPECT_EQ(linesOf(source), sourceLines);
    EXPECT_EQ(source.getRho(), 1.6e-9f);

    material self = filledSample();
    // Assigning through a reference to the same object: an assignment that released its own data
    // before copying would lose them here.
    material& alias = self;
    self = alias;
    EXPECT_EQ(linesOf(self), sourceLines);
    expectSameDerived(self, source);
}

TEST(MaterialKeyNames, ListsByTypeAndCategory) {
    struct Case {
        std::string type, category;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> orthoCTEs = {"alfa1",  "alfa2",  "alfa3",
                                                "alfa12", "alfa23", "alfa31"};
    const std::vector<std::string> orthoThermal = {"rho",       "Cp",        "lambdaT1",
                                                   "lambdaT2",  "lambdaT3",  "lambdaT12",
                                                   "lambdaT23", "lambdaT31"};
    // Types and categories are matched exactly, so a capital or a trailing space gives an empty
    // list and no error. The comparison also fixes the order of the keys.
    const std::vector<Case> cases = {
        {"isotropic", "moduli", {"E", "G", "nu"}},
        {"isotropic", "CTEs", {"alfa"}},
        {"isotropic", "CMEs", {"beta"}},
        {"isotropic", "thermalData", {"rho", "Cp", "lambdaT"}},
        {"isotropic", "moistureData", {"lambdaH"}},
        {"isotropic", "allowables", {"sc", "st", "ss", "ec", "et", "gs"}},
        {"orthotropic",
         "moduli",
         {"E1", "E2", "E3", "G12", "G23", "G31", "nu12", "nu23", "nu31"}},
        {"orthotropic", "CTEs", orthoCTEs},
        {"anisotropic", "CTEs", orthoCTEs},
        {"orthotropic", "CMEs", {"beta1", "beta2", "beta3", "beta12", "beta23", "beta31"}},
        {"orthotropic", "thermalData", orthoThermal},
        {"anisotropic", "thermalData", orthoThermal},
        {"anisotropic",
         "moistureData",
         {"lambdaH1", "lambdaH2", "lambdaH3", "lambdaH12", "lambdaH23", "lambdaH31"}},
        {"Isotropic", "moduli", {}},
        {"isotropic ", "CTEs", {}},
        {"NONE", "moduli", {}},
        {"", "allowables", {}},
        {"orthotropic", "Moduli", {}},
        {"orthotropic", "", {}},
        {"orthotropic", "stiffness", {}},
    };
    for (const auto& c : cases) {
        // The list starts with old entries to show that it is replaced, not appended to, even when
        // the answer is empty.
        std::vector<std::string> ret = {"left", "over"};
        material::getKeyNamesList(c.type, c.category, ret);
        EXPECT_EQ(ret, c.keys) << c.type << " / " << c.category;
    }

    std::vector<std::string> ortho, aniso;
    material::getKeyNamesList("orthotropic", "allowables", ortho);
    material::getKeyNamesList("anisotropic", "allowables", aniso);
    EXPECT_EQ(ortho.size(), 21u);
    // Both types share one list of allowables, in the same order.
    EXPECT_EQ(ortho, aniso);
}

TEST(MaterialKeyNames, AnisotropicModuliListBothTriangles) {
    std::vector<std::string> ret;
    material::getKeyNamesList("anisotropic", "moduli", ret);
    // Six rows of six names, so a name sits at 6 * row + column. Columns run 11, 22, 33, 23, 31,
    // 12, but the fifth row is spelled 13: C1131 is at 0 * 6 + 4 = 4 and C1311 at 4 * 6 + 0 = 24.
    // Both spellings are accepted when moduli are inserted.
    ASSERT_EQ(ret.size(), 36u);
    EXPECT_EQ(ret[0], "C1111");
    EXPECT_EQ(ret[1], "C1122");
    EXPECT_EQ(ret[2], "C1133");
    EXPECT_EQ(ret[4], "C1131");
    EXPECT_EQ(ret[6], "C2211");
    EXPECT_EQ(ret[24], "C1311");
    EXPECT_EQ(ret[29], "C1312");
    EXPECT_EQ(ret[34], "C1231");
    EXPECT_EQ(ret[35], "C1212");
}

// With one argument, the type names are listed only for an empty string. Other text, even a valid
// type name, empties the list, so a caller must not take an empty result as a sign that the type
// is unknown.
TEST(MaterialKeyNames, TypeNames) {
    std::vector<std::string> ret = {"x"};
    material::getKeyNamesList("", ret);
    EXPECT_EQ(ret, (std::vector<std::string>{"isotropic", "orthotropic", "anisotropic"}));
    for (const std::string arg : {"isotropic", "moduli", " "}) {
        material::getKeyNamesList(arg, ret);
        EXPECT_TRUE(ret.empty()) << arg;
    }
}
