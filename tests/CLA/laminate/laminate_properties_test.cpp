/*
 * Checks the laminate's property calculation and the getters that rotate its results, mostly
 * against closed-form lamination theory. calcLaminateProperties reads the plies' materials from a
 * database, fills the stored matrices and vectors, and marks them as calculated; the fill getters
 * turn them to an angle and refuse without that mark. The failure tests hold both sides to one
 * rule: a refused call leaves the laminate or the matrix or vector output as it was. The one
 * exception is fill_engineering, which can stop with its map partly filled. Tables of member
 * pointers let one loop run many getters.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/checks.hpp"
#include "CLA/laminate/laminate_calc_support.hpp"
#include "support/alloc_failure.hpp"

namespace {

// The cross-ply [0/90/90/0] of thickness 1, computed against the
// orthotropic material.
laminate computedCrossPly() {
    // The database can go at the end of the function: the getters called on the returned laminate
    // take no database and work from what the calculation stored.
    const dataBase db = orthoBase();
    laminate l = crossPly();
    l.calcLaminateProperties(db);
    return l;
}

// Gives a x + b y term by term. The size of x is used for rows and columns alike, so both inputs
// have to be square and of the same size.
rows combine(double a, const rows& x, double b, const rows& y) {
    rows out(x.size(), std::vector<double>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < x.size(); ++j) out[i][j] = a * x[i][j] + b * y[i][j];
    return out;
}

// The same weighted sum for vectors, used for the expansion forces with the weights that the
// stiffness blocks get.
std::vector<double> combine(double a, const std::vector<double>& x, double b,
                            const std::vector<double>& y) {
    std::vector<double> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = a * x[i] + b * y[i];
    return out;
}

// Takes the 3 by 3 part whose first term is (r, c). In the 6 by 6 ABBD, (0, 0) gives the membrane
// block and (3, 3) the bending block.
rows block(const matrixN& M, int r, int c) {
    rows out(3, std::vector<double>(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = M.component(r + i, c + j);
    return out;
}

using matrixFill = void (laminate::*)(float, matrixN&) const;
using vectorFill = void (laminate::*)(float, vectorN&) const;

struct namedMatrixFill {
    const char* name;
    matrixFill fill;
};

struct namedVectorFill {
    const char* name;
    vectorFill fill;
};

// The names are joined to "laminate::" and compared with the printed error text, so each has to be
// spelled exactly as the method beside it.
const std::vector<namedMatrixFill> matrixFills = {
    {"fill_ABBD_matrix", &laminate::fill_ABBD_matrix},
    {"fill_G_matrix", &laminate::fill_G_matrix},
    {"fill_g_matrix", &laminate::fill_g_matrix},
    {"fill_abbd_matrix", &laminate::fill_abbd_matrix},
    {"fill_LambdaT_matrix", &laminate::fill_LambdaT_matrix},
    {"fill_LambdaH_matrix", &laminate::fill_LambdaH_matrix},
};

// The outputs differ in size: alfaEh1 has 3 components, alfaGh1 has 2 and alfa0 has 6. A loop over
// this table therefore cannot assume one size, and the refusal tests only check that a vector
// passed in comes back unchanged.
const std::vector<namedVectorFill> vectorFills = {
    {"fill_alfaEh1_vector", &laminate::fill_alfaEh1_vector},
    {"fill_alfaEh2_vector", &laminate::fill_alfaEh2_vector},
    {"fill_alfaEh3_vector", &laminate::fill_alfaEh3_vector},
    {"fill_betaEh1_vector", &laminate::fill_betaEh1_vector},
    {"fill_betaEh2_vector", &laminate::fill_betaEh2_vector},
    {"fill_betaEh3_vector", &laminate::fill_betaEh3_vector},
    {"fill_alfaGh1_vector", &laminate::fill_alfaGh1_vector},
    {"fill_alfaGh2_vector", &laminate::fill_alfaGh2_vector},
    {"fill_betaGh1_vector", &laminate::fill_betaGh1_vector},
    {"fill_betaGh2_vector", &laminate::fill_betaGh2_vector},
    {"fill_alfas0_vector", &laminate::fill_alfas0_vector},
    {"fill_alfas1_vector", &laminate::fill_alfas1_vector},
    {"fill_betas0_vector", &laminate::fill_betas0_vector},
    {"fill_betas1_vector", &laminate::fill_betas1_vector},
    {"fill_alfa0_vector", &laminate::fill_alfa0_vector},
    {"fill_alfa1_vector", &laminate::fill_alfa1_vector},
    {"fill_beta0_vector", &laminate::fill_beta0_vector},
    {"fill_beta1_vector", &laminate::fill_beta1_vector},
};

// The halves with the full operation that they go through.
struct namedHalf {
    const char* name;
    // Method in which the refusal is raised. The trace names it first and the half after it, which
    // shows that the half calls it.
    const char* full;
    vectorFill fill;
    vectorFill fullFill;
    int offset;
};

const std::vector<namedHalf> halves = {
    {"fill_alfae0_vector", "fill_alfa0_vector", &laminate::fill_alfae0_vector,
     &laminate::fill_alfa0_vector, 0},
    {"fill_alfak0_vector", "fill_alfa0_vector", &laminate::fill_alfak0_vector,
     &laminate::fill_alfa0_vector, 3},
    {"fill_alfae1_vector", "fill_alfa1_vector", &laminate::fill_alfae1_vector,
     &laminate::fill_alfa1_vector, 0},
    {"fill_alfak1_vector", "fill_alfa1_vector", &laminate::fill_alfak1_vector,
     &laminate::fill_alfa1_vector, 3},
    {"fill_betae0_vector", "fill_beta0_vector", &laminate::fill_betae0_vector,
     &laminate::fill_beta0_vector, 0},
    {"fill_betak0_vector", "fill_beta0_vector", &laminate::fill_betak0_vector,
     &laminate::fill_beta0_vector, 3},
    {"fill_betae1_vector", "fill_beta1_vector", &laminate::fill_betae1_vector,
     &laminate::fill_beta1_vector, 0},
    {"fill_betak1_vector", "fill_beta1_vector", &laminate::fill_betak1_vector,
     &laminate::fill_beta1_vector, 3},
};

// Shared by all refusal checks, so a change of the wording in the laminate class has to be made
// here once.
const char* const notCalculated = "laminate properties are not calculated yet.";

} // namespace

// ---------------------------------------------------------------------------
// Property calculation

TEST(LaminateProperties, CrossPlyMatchesClassicalLaminationTheory) {
    const laminate l = computedCrossPly();
    EXPECT_FLOAT_EQ(l.getThickness(), 1.0f);
    EXPECT_FLOAT_EQ(l.getSurfacicMass(), 2.0f);
    EXPECT_FLOAT_EQ(l.getAverageDensity(), 2.0f);

    matrixN M;
    l.fill_ABBD_matrix(0.0f, M);
    ASSERT_EQ(M.getSize(), 6);
    // Each ply adds its stiffness times its thickness: two plies of 0.25 at each angle give 0.5
    // and 0.5.
    expectNear(matrixOf(block(M, 0, 0)), combine(0.5, Q0(), 0.5, Q90()));
    // Symmetric stack: no membrane-bending coupling.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(M.component(i, j + 3), 0.0, 1e-5) << i << j;
            EXPECT_NEAR(M.component(i + 3, j), 0.0, 1e-5) << i << j;
        }
    // Each ply adds Q (z2^3 - z1^3) / 3. The two outer plies, from 0.25 to 0.5 on either side,
    // give 2 (0.125 - 0.015625) / 3 = 7/96, and the two inner ones 2 * 0.015625 / 3 = 1/96.
    expectNear(matrixOf(block(M, 3, 3)), combine(7.0 / 96, Q0(), 1.0 / 96, Q90()));

    // Expansion forces: the 90 degree plies have their axes exchanged.
    const std::vector<double> a0 = QA(Q0(), ALFA1, ALFA2), a90 = QA(Q90(), ALFA2, ALFA1);
    const std::vector<double> b0 = QA(Q0(), BETA1, BETA2), b90 = QA(Q90(), BETA2, BETA1);
    vectorN v;
    l.fill_alfaEh1_vector(0.0f, v);
    expectNear(v, combine(0.5, a0, 0.5, a90));
    l.fill_alfaEh2_vector(0.0f, v);
    // The first moments of the lower and upper plies have opposite signs and cancel in a symmetric
    // stack.
    expectNear(v, {0.0, 0.0, 0.0});
    l.fill_alfaEh3_vector(0.0f, v);
    expectNear(v, combine(7.0 / 96, a0, 1.0 / 96, a90));
    l.fill_betaEh1_vector(0.0f, v);
    expectNear(v, combine(0.5, b0, 0.5, b90));
    l.fill_betaEh3_vector(0.0f, v);
    expectNear(v, combine(7.0 / 96, b0, 1.0 / 96, b90));

    // Conduction: sums of t times the in-plane and of t over the
    // through-thickness conductivities, heat capacity rho Cp h.
    l.fill_LambdaT_matrix(0.0f, M);
    // Half of the thickness lies along each axis, so both diagonal terms are the mean of the two
    // in-plane conductivities, and the off-diagonal terms vanish at 0 and 90 degrees.
    expectNear(M, {{5.5, 0.0}, {0.0, 5.5}});
    l.fill_LambdaH_matrix(0.0f, M);
    expectNear(M, {{0.055, 0.0}, {0.0, 0.055}});
    // Resistances add up as thickness over conductivity. With a total thickness of 1, a value of 2
    // stands for a conductivity of 0.5 through the plies, and 50 for 0.02.
    EXPECT_FLOAT_EQ(l.getR33T(), 2.0f);
    EXPECT_FLOAT_EQ(l.getR33H(), 50.0f);
    EXPECT_FLOAT_EQ(l.getRhoCpH(), float(RHO * CP));

    // Ply heights from -h/2.
    laminate copy = l;
    // Lower face, middle and upper face of each ply. All heights are multiples of 1/8, which a
    // float holds exactly, so the comparison needs no tolerance.
    const float heights[4][3] = {{-0.5f, -0.375f, -0.25f},
                                 {-0.25f, -0.125f, 0.0f},
                                 {0.0f, 0.125f, 0.25f},
                                 {0.25f, 0.375f, 0.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(copy.getPly(k)->inf.z, heights[k][0]);
        EXPECT_EQ(copy.getPly(k)->mid.z, heights[k][1]);
        EXPECT_EQ(copy.getPly(k)->sup.z, heights[k][2]);
    }
}

TEST(LaminateProperties, SingleIsotropicPlyShearStiffness) {
    // One ply of thickness t: G = (5/6) t Gm, and the shear stress per unit
    // shear force is the parabola 1.5/t at mid-thickness, 0 at the faces.
    dataBase db;
    db.insertMaterial(isotropic(idfier("alu"), 70.0f, 0.25f));
    laminate l;
    l.addPly(idfier("alu"), 2.0f, 30.0f, 0.0f);
    l.calcLaminateProperties(db);
    // E / (2 (1 + nu)) = 70 / 2.5 = 28, so the expected shear stiffness is 5/6 * 2 * 28, about
    // 46.7, the same in both directions.
    const double Gm = 70.0 / 2.5;
    matrixN G;
    l.fill_G_matrix(0.0f, G);
    expectNear(G, {{5.0 / 6 * 2 * Gm, 0.0}, {0.0, 5.0 / 6 * 2 * Gm}}, 1e-5);

    const laminate::ply& p = *l.getPly(0);
    // At mid-thickness the parabola gives 1.5 / 2 = 0.75. The ply lies at 30 degrees and its
    // stresses are in ply axes, hence the factor Sp for that angle.
    matrixN Sp;
    laminate::getSp(30.0f, Sp);
    expectNear(p.mid.sigQMat, {{0.75 * Sp.component(0, 0), 0.75 * Sp.component(0, 1)},
                              {0.75 * Sp.component(1, 0), 0.75 * Sp.component(1, 1)}},
               1e-5);
    // Both faces are free of shear stress; the tolerance takes up the rounding of the sums that
    // should cancel there.
    for (const matrixN* face : {&p.inf.sigQMat, &p.sup.sigQMat})
        for (float x : elementsOf(*face)) EXPECT_NEAR(x, 0.0f, 1e-6f);

    // Isotropic ply: the engineering constants are those of the material
    // at any angle.
    std::map<std::string, float> c = {{"stale", 1.0f}};
    l.fill_engineering(37.0f, c);
    // Five membrane constants, five with the k0 prefix, five flexural ones and the two
    // out-of-plane shear moduli.
    ASSERT_EQ(c.size(), 17u);
    EXPECT_EQ(c.count("stale"), 0u);
    for (const char* k : {"E_xx", "E_yy", "E_k0_xx", "E_k0_yy", "E_f_xx", "E_f_yy"})
        EXPECT_NEAR(c[k], 70.0f, 70e-5f) << k;
    for (const char* k : {"nu_xy", "nu_yx", "nu_k0_xy", "nu_f_yx"})
        EXPECT_NEAR(c[k], 0.25f, 1e-5f) << k;
    for (const char* k : {"G_xy", "G_k0_xy", "G_f_xy"}) EXPECT_NEAR(c[k], 28.0f, 28e-5f) << k;
    // These are the shear stiffness over the thickness, so the factor 5/6 stays in them: about
    // 23.3 and not 28.
    for (const char* k : {"G_xz", "G_yz"}) EXPECT_NEAR(c[k], 5.0f / 6 * 28.0f, 1e-3f) << k;
}

// A ply that does not conduct through its thickness stops the flow: the
// resistance of the stack is infinite, whatever the other plies add.
TEST(LaminateProperties, ResistanceOfPliesWithoutConductionData) {
    // A material cleared of its conduction data (one read from a file
    // without them) conducts as a new material does, 1e-25: the resistance
    // is large but finite, the same however the material was made. A
    // conductivity given as 0 is taken as given.
    dataBase db;
    db.insertMaterial(isotropic(idfier("alu"), 70.0f, 0.25f));
    material bare = isotropic(idfier("bare"), 70.0f, 0.25f);
    // Clearing has to bring back the defaults of a new material and not leave zeros, which would
    // make the resistance infinite.
    bare.clearThermalData();
    bare.clearMoistureData();
    db.insertMaterial(bare);
    material zero = isotropic(idfier("zero"), 70.0f, 0.25f);
    zero.fillThermalData({{"lambdaT", 0.0f}});
    db.insertMaterial(zero);
    laminate l;
    l.addPly(idfier("alu"), 1.0f, 0.0f, 0.0f);
    l.addPly(idfier("bare"), 1.0f, 0.0f, 0.0f);
    l.calcLaminateProperties(db);
    // The same laminate calculated with a material that never had conduction data; the two ways of
    // having none must give equal resistances.
    const laminate fresh = [&] {
        dataBase d;
        d.insertMaterial(isotropic(idfier("alu"), 70.0f, 0.25f));
        material never;
        never.setType(1);
        never.setId(idfier("bare"));
        never.fillModuli({{"E", 70.0f}, {"nu", 0.25f}});
        d.insertMaterial(never);
        laminate f(l);
        f.calcLaminateProperties(d);
        return f;
    }();
    // A ply of thickness 1 with a conductivity of 1e-25 adds 1e25, large but well inside the range
    // of a float.
    EXPECT_TRUE(std::isfinite(l.getR33T()));
    EXPECT_EQ(l.getR33T(), fresh.getR33T());
    EXPECT_EQ(l.getR33H(), fresh.getR33H());
    // Replacing the ply drops the calculated mark, so the properties have to be computed again
    // before the resistance can be read.
    l.setPly(1, idfier("zero"), 1.0f, 0.0f, 0.0f);
    l.calcLaminateProperties(db);
    EXPECT_EQ(l.getR33T(), std::numeric_limits<float>::infinity());
}

TEST(LaminateProperties, EmptyLaminateAndRepeatedCalculation) {
    const dataBase db = orthoBase();
    // No plies is a valid input: the calculation succeeds, and the getters then give zeros at full
    // size, 36 terms for the ABBD and 4 for the shear stiffness.
    laminate empty;
    empty.calcLaminateProperties(db);
    matrixN M;
    empty.fill_ABBD_matrix(0.0f, M);
    EXPECT_EQ(elementsOf(M), std::vector<float>(36, 0.0f));
    empty.fill_G_matrix(0.0f, M);
    EXPECT_EQ(elementsOf(M), std::vector<float>(4, 0.0f));
    EXPECT_EQ(empty.getThickness(), 0.0f);
    EXPECT_EQ(empty.getR33T(), 0.0f);

    // Every sum restarts: a second calculation gives the same values.
    laminate l = crossPly();
    l.calcLaminateProperties(db);
    matrixN first, second;
    l.fill_ABBD_matrix(0.0f, first);
    // The shear compliance is kept as well, since the second calculation has to restart the shear
    // sums as much as the in-plane ones.
    l.fill_g_matrix(0.0f, M);
    l.calcLaminateProperties(db);
    l.fill_ABBD_matrix(0.0f, second);
    EXPECT_EQ(elementsOf(first), elementsOf(second));
    l.fill_g_matrix(0.0f, second);
    EXPECT_EQ(elementsOf(M), elementsOf(second));
}

TEST(LaminateProperties, MaterialInOtherUnitsIsConverted) {
    // Laminate in mm: the material in m and N gives the same properties as
    // the material converted beforehand.
    const std::map<std::string, std::string> mm = {{"L", "mm"}, {"F", "kN"}};
    laminate l = crossPly();
    // setUnits states the units in which the ply thicknesses are to be understood, so 0.25 now
    // means 0.25 mm; the material is left in its own units.
    l.setUnits(mm);
    dataBase inMeters = orthoBase();
    dataBase inMm;
    material converted = orthotropic(idfier(1));
    units target;
    target.setUnits(mm);
    // changeUnits converts the values themselves. 1 N/m2, for instance, is 1e-9 kN/mm2.
    converted.changeUnits(target);
    inMm.insertMaterial(converted);

    laminate a = l, b = l;
    a.calcLaminateProperties(inMeters);
    b.calcLaminateProperties(inMm);
    matrixN Ma, Mb;
    vectorN va, vb;
    a.fill_ABBD_matrix(0.0f, Ma);
    b.fill_ABBD_matrix(0.0f, Mb);
    // Shows that a conversion took place. Without this check, two results that both ignored the
    // units could agree and pass.
    ASSERT_NE(Ma.component(0, 0), float(0.5 * (Q0()[0][0] + Q90()[0][0])));
    // The tolerance is relative to the first term, because the terms in kN and mm are far from 1
    // and many of them are close to 0.
    for (int i = 0; i < 36; ++i)
        EXPECT_NEAR(elementsOf(Ma)[i], elementsOf(Mb)[i], 1e-6f * std::fabs(elementsOf(Mb)[0]));
    // One vector that grows with the thickness and one that grows with its cube, so that a wrong
    // power of the length unit would show.
    for (vectorFill f : {&laminate::fill_alfaEh1_vector, &laminate::fill_betaEh3_vector}) {
        (a.*f)(0.0f, va);
        (b.*f)(0.0f, vb);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(va.getComponents()[i], vb.getComponents()[i],
                        1e-6f * std::fabs(vb.getComponents()[0]));
    }
    a.fill_G_matrix(0.0f, Ma);
    b.fill_G_matrix(0.0f, Mb);
    EXPECT_NEAR(Ma.component(0, 0), Mb.component(0, 0), 1e-6f * Mb.component(0, 0));
    EXPECT_NEAR(a.getSurfacicMass(), b.getSurfacicMass(), 1e-6f * b.getSurfacicMass());
    EXPECT_NEAR(a.getRhoCpH(), b.getRhoCpH(), 1e-6f * b.getRhoCpH());
    EXPECT_NEAR(a.getR33T(), b.getR33T(), 1e-6f * b.getR33T());
    a.fill_LambdaH_matrix(0.0f, Ma);
    b.fill_LambdaH_matrix(0.0f, Mb);
    EXPECT_NEAR(Ma.component(0, 0), Mb.component(0, 0), 1e-6f * Mb.component(0, 0));
}

TEST(LaminateProperties, MissingMaterialStopsAtItsPly) {
    // Calculated against a database that holds material 7, then against one
    // that lacks it: the third ply stops the calculation, which leaves the
    // laminate as it was, its properties those of the first calculation.
    dataBase full = orthoBase();
    material seven = orthotropic(idfier(7));
    full.insertMaterial(seven);
    const dataBase db = orthoBase();
    laminate l = crossPly();
    // The third ply gets the material that only the first database holds, so two plies have been
    // passed by the time the lookup fails.
    l.setPly(2, idfier(7), 0.25f, 90.0f, 40.0f);
    l.calcLaminateProperties(full);
    matrixN before;
    l.fill_ABBD_matrix(0.0f, before);
    CoutCapture cap;
    const dravik::err e = expectErr([&] { l.calcLaminateProperties(db); });
    // A line naming the missing identifier and a blank line come before the error proper, so this
    // output is longer than that of other refusals.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              lines({"Cannot find in DataBase material with ID = idfier(7,)", ""}) +
                  raisedIn("laminateCalc", "laminate::calcLaminateProperties",
                           "Material not found in DataBase") +
                  tracedIn("laminateCalc", "laminate::calcLaminateProperties(const dataBase &db)"));
    EXPECT_EQ(e.getFunctionText(), "laminate::calcLaminateProperties(const dataBase &db)");
    // Thickness, ply heights and ABBD are read back through the getters, which also shows that the
    // calculated mark is still set.
    EXPECT_EQ(l.getThickness(), 1.0f);
    EXPECT_EQ(l.getPly(2)->inf.z, 0.0f);
    matrixN M;
    l.fill_ABBD_matrix(0.0f, M);
    EXPECT_EQ(elementsOf(M), elementsOf(before));
}

// ---------------------------------------------------------------------------
// Retrieval

TEST(LaminateProperties, EveryRetrievalRefusesUncalculatedProperties) {
    laminate l = crossPly();
    for (const namedMatrixFill& f : matrixFills) {
        // No matrix getter gives a 3 by 3 result, so a resize would show in the size and a write
        // in the marked term.
        matrixN M(3);
        M.component(1, 2) = 7.0f;
        CoutCapture cap;
        const dravik::err e = expectErr([&] { (l.*f.fill)(0.0f, M); });
        const std::string name = std::string("laminate::") + f.name;
        EXPECT_EQ(withoutLineNumbers(cap.lines()), raisedIn("laminateGet", name, notCalculated) +
                                                        tracedIn("laminateGet", name + "(...)"));
        EXPECT_EQ(e.getFunctionText(), name + "(...)");
        EXPECT_EQ(M.getSize(), 3);
        EXPECT_EQ(M.component(1, 2), 7.0f);
    }
    for (const namedVectorFill& f : vectorFills) {
        // Two marked values serve as the content that a refused getter must not touch.
        vectorN v = vectorOf({7.0f, 8.0f});
        CoutCapture cap;
        const dravik::err e = expectErr([&] { (l.*f.fill)(0.0f, v); });
        const std::string name = std::string("laminate::") + f.name;
        EXPECT_EQ(withoutLineNumbers(cap.lines()), raisedIn("laminateGet", name, notCalculated) +
                                                        tracedIn("laminateGet", name + "(...)"));
        EXPECT_EQ(valuesOf(v), std::vector<float>({7.0f, 8.0f}));
    }
    for (const namedHalf& h : halves) {
        vectorN v = vectorOf({7.0f, 8.0f});
        CoutCapture cap;
        expectErr([&] { (l.*h.fill)(0.0f, v); });
        const std::string full = std::string("laminate::") + h.full;
        // A half is refused inside the full getter, so the trace has one entry more than for a
        // direct call.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("laminateGet", full, notCalculated) +
                      tracedIn("laminateGet", full + "(...)") +
                      tracedIn("laminateGet", std::string("laminate::") + h.name + "(...)"));
        EXPECT_EQ(valuesOf(v), std::vector<float>({7.0f, 8.0f}));
    }
    // The mark is tested before the map is cleared, so the entry stays. A failure later on does
    // lose it, as EngineeringConstantsUpToAFailure shows.
    std::map<std::string, float> c = {{"kept", 1.0f}};
    {
        CoutCapture cap;
        expectErr([&] { l.fill_engineering(0.0f, c); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("laminateGet", "laminate::fill_engineering", notCalculated) +
                      tracedIn("laminateGet", "laminate::fill_engineering(...)"));
    }
    EXPECT_EQ(c.size(), 1u);
    using scalarGet = float (laminate::*)() const;
    // These three ask for the mark just as the matrix and vector getters do.
    const std::pair<const char*, scalarGet> scalars[] = {
        {"getR33T", &laminate::getR33T},
        {"getRhoCpH", &laminate::getRhoCpH},
        {"getR33H", &laminate::getR33H}};
    for (const auto& s : scalars) {
        CoutCapture cap;
        expectErr([&] { (l.*s.second)(); });
        const std::string name = std::string("laminate::") + s.first;
        EXPECT_EQ(withoutLineNumbers(cap.lines()), raisedIn("laminateGet", name, notCalculated) +
                                                        tracedIn("laminateGet", name + "(...)"));
    }
    // The thickness, the surfacic mass and their ratio never look at the
    // mark: never calculated, they are 0, 0 and NaN; after a change of the
    // plies, those of the last calculation.
    EXPECT_EQ(l.getThickness(), 0.0f);
    EXPECT_EQ(l.getSurfacicMass(), 0.0f);
    EXPECT_TRUE(std::isnan(l.getAverageDensity()));
    laminate changed = computedCrossPly();
    // The new ply drops the mark, so getR33T refuses, while the thickness still reads 1 and not
    // 1.5.
    changed.addPly(idfier(1), 0.5f, 0.0f, 0.0f);
    CoutCapture cap;
    expectErr([&] { changed.getR33T(); });
    EXPECT_FLOAT_EQ(changed.getThickness(), 1.0f);
    EXPECT_FLOAT_EQ(changed.getSurfacicMass(), 2.0f);
    EXPECT_FLOAT_EQ(changed.getAverageDensity(), 2.0f);
}

// An angle that is no number would turn every term into NaN: refused by the
// rotation, the output left as it was.
TEST(LaminateProperties, AnglesThatAreNoNumberAreRefused) {
    const dataBase db = orthoBase();
    laminate l = crossPly();
    l.calcLaminateProperties(db);
    // The sine and cosine of an infinite angle are NaN too, so infinity has to be refused along
    // with NaN.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        for (const namedMatrixFill& f : matrixFills) {
            matrixN M(3);
            M.component(1, 2) = 7.0f;
            CoutCapture cap;
            expectErr([&] { (l.*f.fill)(bad, M); });
            const lines printed = withoutLineNumbers(cap.lines());
            ASSERT_GE(printed.size(), 2u);
            EXPECT_EQ(printed[1], "   invalid angle") << f.name;
            EXPECT_EQ(M.getSize(), 3);
            EXPECT_EQ(M.component(1, 2), 7.0f);
        }
        for (const namedVectorFill& f : vectorFills) {
            vectorN v = vectorOf({7.0f, 8.0f});
            CoutCapture cap;
            expectErr([&] { (l.*f.fill)(bad, v); });
            const lines printed = withoutLineNumbers(cap.lines());
            ASSERT_GE(printed.size(), 2u);
            EXPECT_EQ(printed[1], "   invalid angle") << f.name;
            EXPECT_EQ(valuesOf(v), std::vector<float>({7.0f, 8.0f}));
        }
    }
    // A ply angle that is no number stops the property calculation.
    l.editPly(1)->angle = std::numeric_limits<float>::quiet_NaN();
    CoutCapture cap;
    expectErr([&] { l.calcLaminateProperties(db); });
    EXPECT_EQ(withoutLineNumbers(cap.lines())[1], "   invalid angle");
}

TEST(LaminateProperties, ZeroAngleCopiesAndOtherAnglesRotate) {
    // A non-symmetric stack so that every block and vector is populated.
    dataBase db = orthoBase();
    // Three different thicknesses and angles: a symmetric stack would leave the coupling block and
    // the first moments at zero, where a wrong rotation could not be seen.
    laminate l;
    l.addPly(idfier(1), 0.3f, 30.0f, 0.0f);
    l.addPly(idfier(1), 0.2f, -60.0f, 0.0f);
    l.addPly(idfier(1), 0.5f, 10.0f, 0.0f);
    l.calcLaminateProperties(db);

    // M starts with size 4, so the getter has to resize it. The angle -0.0 compares equal to 0 and
    // has to give exactly the stored terms, without the rounding of a rotation.
    matrixN stored, M(4);
    l.fill_ABBD_matrix(0.0f, stored);
    l.fill_ABBD_matrix(-0.0f, M);
    EXPECT_EQ(elementsOf(M), elementsOf(stored));

    // At 90 degrees, xx and yy trade places and xy changes sign, in every
    // block of ABBD and every vector.
    const int perm[3] = {1, 0, 2};
    const float sign[3] = {1.0f, 1.0f, -1.0f};
    l.fill_ABBD_matrix(90.0f, M);
    // One scale serves all blocks, so that terms close to zero are measured against the size of
    // the matrix and not against themselves.
    const float scale = stored.component(0, 0);
    for (int bi = 0; bi < 6; bi += 3)
        for (int bj = 0; bj < 6; bj += 3)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(M.component(bi + i, bj + j),
                                sign[i] * sign[j] * stored.component(bi + perm[i], bj + perm[j]),
                                2e-6f * scale);
    vectorN a0, a90;
    // The table mixes stored vectors with halves computed through the compliance; both have to
    // follow the same rule of rotation.
    for (vectorFill f : {&laminate::fill_alfaEh1_vector, &laminate::fill_alfaEh2_vector,
                         &laminate::fill_betaEh3_vector, &laminate::fill_alfae0_vector,
                         &laminate::fill_betak1_vector}) {
        (l.*f)(0.0f, a0);
        (l.*f)(90.0f, a90);
        ASSERT_EQ(a90.getSize(), 3);
        const float* x = a0.getComponents();
        // The largest component sets the tolerance, since a single component may be close to zero.
        const float s = std::max({std::fabs(x[0]), std::fabs(x[1]), std::fabs(x[2])});
        EXPECT_NEAR(a90.getComponents()[0], x[1], 1e-5f * s);
        EXPECT_NEAR(a90.getComponents()[1], x[0], 1e-5f * s);
        EXPECT_NEAR(a90.getComponents()[2], -x[2], 1e-5f * s);
    }

    // Shear: G and g are inverse at every angle, and a shear vector turns by
    // Sp (at 90: (p, q) becomes (q, -p)).
    matrixN G, g, prod;
    // The zero angle copies and the others rotate, so both ways through the getters are covered.
    for (float theta : {0.0f, 25.0f, 90.0f}) {
        l.fill_G_matrix(theta, G);
        l.fill_g_matrix(theta, g);
        prod.setToProduct(g, G);
        expectNear(prod, {{1.0, 0.0}, {0.0, 1.0}}, 1e-5);
    }
    l.fill_G_matrix(0.0f, G);
    l.fill_G_matrix(90.0f, M);
    // Both axes turn, so the diagonal terms trade places and the off-diagonal ones change sign.
    expectNear(M,
               {{G.component(1, 1), -G.component(1, 0)}, {-G.component(0, 1), G.component(0, 0)}},
               1e-5);
    for (vectorFill f : {&laminate::fill_alfaGh1_vector, &laminate::fill_betaGh2_vector,
                         &laminate::fill_alfas1_vector, &laminate::fill_betas0_vector}) {
        (l.*f)(0.0f, a0);
        (l.*f)(90.0f, a90);
        ASSERT_EQ(a90.getSize(), 2);
        const float s =
            std::max(std::fabs(a0.getComponents()[0]), std::fabs(a0.getComponents()[1]));
        EXPECT_NEAR(a90.getComponents()[0], a0.getComponents()[1], 1e-5f * s);
        EXPECT_NEAR(a90.getComponents()[1], -a0.getComponents()[0], 1e-5f * s);
    }

    // Conduction at 90 degrees: diagonal terms exchanged.
    l.fill_LambdaT_matrix(0.0f, G);
    l.fill_LambdaT_matrix(90.0f, M);
    EXPECT_NEAR(M.component(0, 0), G.component(1, 1), 1e-5f);
    EXPECT_NEAR(M.component(1, 1), G.component(0, 0), 1e-5f);
    EXPECT_NEAR(M.component(0, 1), -G.component(1, 0), 1e-5f);
}

TEST(LaminateProperties, ComplianceAndFreeExpansion) {
    dataBase db = orthoBase();
    laminate l;
    l.addPly(idfier(1), 0.3f, 30.0f, 0.0f);
    l.addPly(idfier(1), 0.2f, -60.0f, 0.0f);
    l.calcLaminateProperties(db);
    for (float theta : {0.0f, 40.0f}) {
        // Rotating both matrices by the same angle must keep them inverse to each other; a
        // mismatch between the two rotations would show at 40 degrees and not at 0.
        matrixN S, s, prod;
        l.fill_ABBD_matrix(theta, S);
        l.fill_abbd_matrix(theta, s);
        prod.setToProduct(S, s);
        rows identity(6, std::vector<double>(6, 0.0));
        for (int i = 0; i < 6; ++i) identity[i][i] = 1.0;
        expectNear(prod, identity, 2e-5);

        // alfa0 = abbd (alfaEh1, alfaEh2): ABBD alfa0 gives back the forces.
        vectorN full, e, k, F1, F2, back;
        l.fill_alfa0_vector(theta, full);
        l.fill_alfae0_vector(theta, e);
        l.fill_alfak0_vector(theta, k);
        ASSERT_EQ(full.getSize(), 6);
        for (int i = 0; i < 3; ++i) {
            // The comparison is exact because a half is cut out of the full vector: components 0
            // to 2 go to the first and 3 to 5 to the second.
            EXPECT_EQ(e.getComponents()[i], full.getComponents()[i]);
            EXPECT_EQ(k.getComponents()[i], full.getComponents()[i + 3]);
        }
        l.fill_alfaEh1_vector(theta, F1);
        l.fill_alfaEh2_vector(theta, F2);
        // Multiplying by the stiffness undoes the compliance, so the six forces must come back,
        // first the three of alfaEh1 and then the three of alfaEh2.
        back.setToProduct(S, full);
        expectNear(back, {F1.getComponents()[0], F1.getComponents()[1], F1.getComponents()[2],
                          F2.getComponents()[0], F2.getComponents()[1], F2.getComponents()[2]},
                   1e-4);
    }
}

TEST(LaminateProperties, SymmetricStackHasNoCouplingTerms) {
    const laminate l = computedCrossPly();
    vectorN v;
    // alfak0, for example, is the lower half of the compliance times (alfaEh1, alfaEh2). With no
    // coupling in the compliance and alfaEh2 at zero, nothing is left in it.
    for (vectorFill f : {&laminate::fill_alfak0_vector, &laminate::fill_alfae1_vector,
                         &laminate::fill_betak0_vector, &laminate::fill_betae1_vector}) {
        (l.*f)(0.0f, v);
        for (float x : valuesOf(v)) EXPECT_NEAR(x, 0.0f, 1e-7f);
    }
    // Without coupling the membrane constants from the full compliance and
    // from the in-plane stiffness agree; 90 degrees exchanges x and y.
    std::map<std::string, float> c0, c90;
    l.fill_engineering(0.0f, c0);
    l.fill_engineering(90.0f, c90);
    EXPECT_NEAR(c0["E_xx"], c0["E_k0_xx"], 1e-5f * c0["E_xx"]);
    EXPECT_NEAR(c0["nu_xy"], c0["nu_k0_xy"], 1e-5f);
    // Flexural modulus: 12 / (h^3 d11), d11 = D22 / (D11 D22 - D12^2).
    const rows D = combine(7.0 / 96, Q0(), 1.0 / 96, Q90());
    // The 2 by 2 formula is enough because a cross-ply has no bending-twisting terms. The
    // thickness is 1, so h^3 drops out of the expected modulus.
    const double d11 = D[1][1] / (D[0][0] * D[1][1] - D[0][1] * D[0][1]);
    EXPECT_NEAR(c0["E_f_xx"], 12.0 / d11, 1e-5 * c0["E_f_xx"]);
    EXPECT_NEAR(c90["E_xx"], c0["E_yy"], 1e-5f * c0["E_xx"]);
    EXPECT_NEAR(c90["nu_xy"], c0["nu_yx"], 1e-5f);
    EXPECT_NEAR(c90["G_xz"], c0["G_yz"], 1e-5f * c0["G_yz"]);
}

TEST(LaminateProperties, ZeroShearStiffnessFailsOnlyWhereInverted) {
    // A laminate without plies has G = 0: its inverse meets a zero pivot.
    laminate l;
    // The calculation itself passes, as does the rotation of the zero matrix; only a getter that
    // needs the inverse fails.
    l.calcLaminateProperties(orthoBase());
    matrixN G;
    l.fill_G_matrix(10.0f, G);
    vectorN v = vectorOf({7.0f, 8.0f});
    CoutCapture cap;
    const dravik::err e = expectErr([&] { l.fill_alfas0_vector(0.0f, v); });
    EXPECT_EQ(e.getFunctionText(), "laminate::fill_alfas0_vector(...)");
    const lines printed = withoutLineNumbers(cap.lines());
    EXPECT_NE(std::find(printed.begin(), printed.end(), "   Detection of zero pivot"),
              printed.end());
    // Two trace entries of three lines each: the failure passes through fill_g_matrix, which
    // computes the inverse, and then through the getter that was called.
    EXPECT_EQ(lines(printed.end() - 6, printed.end()),
              tracedIn("laminateGet", "laminate::fill_g_matrix(...)") +
                  tracedIn("laminateGet", "laminate::fill_alfas0_vector(...)"));
    EXPECT_EQ(valuesOf(v), std::vector<float>({7.0f, 8.0f}));
}

// A ply material whose moduli leave its in-plane stiffness undefined is
// refused by name, instead of NaN or infinite laminate matrices; shear moduli
// left out (infinite compliance terms) stay accepted.
TEST(LaminateProperties, MaterialsWithUndefinedStiffnessAreRefused) {
    struct moduliCase {
        const char* what;
        int type;
        std::map<std::string, float> moduli;
        bool refused;
    };
    // Type 1 takes E and nu, type 2 the orthotropic set. The last case leaves out G23 and its like
    // only, which the in-plane stiffness does not use, so it has to pass.
    const moduliCase cases[] = {
        {"E2 = 0", 2, {{"E1", 100}, {"E2", 0}, {"G12", 5}, {"nu12", 0.25f}}, true},
        {"E1 missing", 2, {{"E2", 10}, {"G12", 5}, {"nu12", 0.25f}}, true},
        {"E = 0", 1, {{"E", 0}, {"nu", 0.3f}}, true},
        {"no out-of-plane shear moduli", 2, {{"E1", 100}, {"E2", 10}, {"G12", 5}, {"nu12", 0.25f}},
         false},
    };
    for (const moduliCase& c : cases) {
        SCOPED_TRACE(c.what);
        material m;
        m.setType(c.type);
        m.setId(idfier(3, "weak"));
        m.fillModuli(c.moduli);
        dataBase db;
        db.insertMaterial(m);
        laminate l;
        l.addPly(idfier(3, "weak"), 0.5f, 0.0f, 0.0f);
        l.addPly(idfier(3, "weak"), 0.5f, 90.0f, 0.0f);
        CoutCapture cap;
        // The accepted case has to give a finite ABBD, not merely avoid an error.
        if (!c.refused) {
            l.calcLaminateProperties(db);
            matrixN A;
            l.fill_ABBD_matrix(0.0f, A);
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) EXPECT_TRUE(std::isfinite(A.component(i, j)));
            continue;
        }
        expectErr([&] { l.calcLaminateProperties(db); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("laminateCalc", "laminate::calcLaminateProperties",
                           "moduli of material [3,weak] give an undefined stiffness") +
                      tracedIn("laminateCalc", "laminate::calcLaminateProperties(const dataBase &db)"));
        cap.clear();
        matrixN A;
        // After the refused calculation the laminate is still not marked as calculated, so the
        // getter refuses as well.
        expectErr([&] { l.fill_ABBD_matrix(0.0f, A); });
    }
}

// A ply material without out-of-plane shear moduli leaves the laminate's
// shear stiffness undefined: the in-plane properties are computed, and
// everything that would read the shear stiffness refuses instead of giving
// NaN.
TEST(LaminateProperties, PliesWithoutShearModuliLeaveTheShearStiffnessUndefined) {
    material m = orthotropic(idfier(5));
    // fillModuli replaces the whole set: the out-of-plane shear moduli that came with
    // orthotropic() are not named here and are therefore gone, which the rest of the test relies
    // on.
    m.fillModuli({{"E1", E1}, {"E2", E2}, {"G12", 5000.0f}, {"nu12", NU12}});
    dataBase db;
    db.insertMaterial(m);
    laminate l;
    l.setId(idfier(8));
    // Each ply gets an identifier of its own ahead of that of the material, so that the two stay
    // apart in the map of ply strains read below.
    l.addPly(idfier(1), idfier(5), 0.5f, 0.0f, 0.0f);
    l.addPly(idfier(2), idfier(5), 0.5f, 90.0f, 0.0f);
    l.calcLaminateProperties(db);
    matrixN M;
    l.fill_ABBD_matrix(30.0f, M);
    for (float x : elementsOf(M)) EXPECT_TRUE(std::isfinite(x));
    const char* const undefined = "laminate out-of-plane shear stiffness undefined.";
    for (const char* name : {"fill_G_matrix", "fill_g_matrix"}) {
        // Character 5 is the letter after "fill_", which tells the stiffness from the compliance.
        const matrixFill f = name[5] == 'G' ? &laminate::fill_G_matrix : &laminate::fill_g_matrix;
        CoutCapture cap;
        expectErr([&] { (l.*f)(0.0f, M); });
        EXPECT_EQ(withoutLineNumbers(cap.lines())[1], std::string("   ") + undefined) << name;
    }
    for (vectorFill f : {&laminate::fill_alfaGh1_vector, &laminate::fill_alfas0_vector,
                         &laminate::fill_betas1_vector}) {
        vectorN v;
        CoutCapture cap;
        expectErr([&] { (l.*f)(10.0f, v); });
        EXPECT_EQ(withoutLineNumbers(cap.lines())[1], std::string("   ") + undefined);
    }
    // A load without out-of-plane shear is answered, with no shear strain
    // and no NaN anywhere; one with a shear force has no defined answer.
    load hot = forces({100, 20, 0, 1, 0, 0, 0, 0});
    hot.setTinfsup(0, 20.0f, 60.0f);
    l.calcResponse(db, 15.0f, hot, true, true, true);
    vectorN strains;
    l.getShearStrains(0.0f, strains);
    EXPECT_EQ(valuesOf(strains), std::vector<float>({0.0f, 0.0f}));
    std::map<idfier, vectorN> plyStrains;
    l.getPliesEpsilon(plyStrains, {});
    // Two plies at three heights each, as all three were asked for in calcResponse.
    EXPECT_EQ(plyStrains.size(), 6u);
    for (const auto& e : plyStrains)
        for (float x : valuesOf(e.second)) EXPECT_TRUE(std::isfinite(x)) << e.first.strId;
    CoutCapture cap;
    // The seventh value is a shear force of 5, enough to need the undefined stiffness.
    expectErr([&] { l.calcResponse(db, 0.0f, forces({100, 0, 0, 0, 0, 0, 5, 0}), 1, 1, 1); });
    EXPECT_EQ(withoutLineNumbers(cap.lines())[1], std::string("   ") + undefined);
    l.getShearStrains(0.0f, strains); // the previous response stays
    EXPECT_EQ(valuesOf(strains), std::vector<float>({0.0f, 0.0f}));
}

// The engineering constants are written in order into the cleared map: a
// failing step leaves those written before it, and the error says why.
TEST(LaminateProperties, EngineeringConstantsUpToAFailure) {
    // Plies without out-of-plane shear moduli: no shear compliance.
    dataBase db = orthoBase();
    material noShear = orthotropic(idfier(5));
    // With the in-plane moduli present the calculation succeeds, and the failure waits until the
    // constants reach G_xz and G_yz.
    noShear.fillModuli({{"E1", E1}, {"E2", E2}, {"G12", 5.0f}, {"nu12", NU12}});
    db.insertMaterial(noShear);
    laminate withoutShear;
    withoutShear.addPly(idfier(1), idfier(5), 0.5f, 0.0f, 0.0f);
    withoutShear.addPly(idfier(2), idfier(5), 0.5f, 90.0f, 0.0f);
    withoutShear.calcLaminateProperties(db);

    // Two anisotropic stiffnesses of opposite signs: the ABBD is regular
    // through the coupling, its membrane block is zero.
    for (int sign : {1, -1}) {
        material m;
        m.setType(3);
        m.setId(idfier(10 * sign));
        const float c = static_cast<float>(sign);
        // C2323 and C3131 are 1 for both signs, so the shear stiffnesses of the two plies add up
        // and do not cancel as the in-plane ones do.
        m.fillModuli({{"C1111", c}, {"C2222", c}, {"C3333", c}, {"C2323", 1.0f},
                      {"C3131", 1.0f}, {"C1212", c}});
        db.insertMaterial(m);
    }
    laminate noMembrane;
    // With heights from -0.5 to 0 and 0 to 0.5, the membrane sums 0.5 and -0.5 cancel, and so do
    // the cubes in the bending block. The first moments are -0.125 from each ply and add up to
    // -0.25, so the coupling block alone makes the matrix regular.
    noMembrane.addPly(idfier(10), 0.5f, 0.0f, 0.0f);
    noMembrane.addPly(idfier(-10), 0.5f, 0.0f, 0.0f);
    noMembrane.calcLaminateProperties(db);

    // These five come from the full compliance, which exists for both laminates. The k0 group
    // needs the inverse of the membrane block alone, where the second laminate stops.
    const std::vector<std::string> membrane = {"E_xx", "G_xy", "nu_xy", "nu_yx", "E_yy"};
    std::vector<std::string> upToFlexural = membrane;
    for (const char* k : {"E_k0_xx", "E_k0_yy", "G_k0_xy", "nu_k0_xy", "nu_k0_yx", "E_f_xx",
                          "E_f_yy", "G_f_xy", "nu_f_xy", "nu_f_yx"})
        upToFlexural.push_back(k);
    struct failingCase {
        const char* what;
        // A reference, so the laminates have to be declared before the table and outlive it.
        const laminate& lam;
        std::vector<std::string> kept;
        std::string message;
    };
    const laminate never = crossPly();
    // In the first two cases the "before" entry is gone, as the map was cleared ahead of the
    // failing step. In the last one the refusal comes before the clearing, and the entry is all
    // that remains.
    const std::vector<failingCase> cases = {
        {"shear stiffness undefined", withoutShear, upToFlexural,
         "laminate out-of-plane shear stiffness undefined."},
        {"in-plane stiffness singular", noMembrane, membrane, "Detection of zero pivot"},
        {"properties not calculated", never, {"before"}, notCalculated},
    };
    for (const failingCase& c : cases) {
        std::map<std::string, float> constants = {{"before", 1.0f}};
        CoutCapture cap;
        const dravik::err e = expectErr([&] { c.lam.fill_engineering(30.0f, constants); });
        EXPECT_EQ(e.getFunctionText(), "laminate::fill_engineering(...)") << c.what;
        EXPECT_EQ(testing_support::raisedMessage(cap), c.message) << c.what;
        std::vector<std::string> kept;
        for (const auto& k : constants) kept.push_back(k.first);
        std::vector<std::string> expected = c.kept;
        // The map gives its keys in sorted order, so the expected names are sorted as well; which
        // constants were written is compared, not their order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << c.what;
    }
}

// A laminate of some thickness whose ABBD is singular would get zero
// compliance blocks and wrong shear terms: the calculation refuses it.
TEST(LaminateProperties, SingularStiffnessIsRefused) {
    // Two regular anisotropic stiffnesses of opposite signs cancel: the
    // ABBD of [P/N] has zero membrane terms that the coupling makes
    // regular (inverted with row exchanges), while that of [P/N/N/P] has no
    // coupling, and its zero membrane rows make it singular.
    dataBase db;
    for (int sign : {1, -1}) {
        material m;
        m.setType(3);
        m.setId(idfier(sign));
        const float c = static_cast<float>(sign);
        m.fillModuli({{"C1111", c}, {"C2222", c}, {"C3333", c}, {"C2323", c}, {"C3131", c},
                      {"C1212", c}});
        db.insertMaterial(m);
    }
    laminate coupled;
    coupled.addPly(idfier(1), 0.5f, 0.0f, 0.0f);
    coupled.addPly(idfier(-1), 0.5f, 0.0f, 0.0f);
    coupled.calcLaminateProperties(db);
    matrixN S, C;
    coupled.fill_ABBD_matrix(0.0f, S);
    // Makes sure that the first pivot really is zero, so that the inversion below needs its row
    // exchanges. 0.5 and -0.5 cancel exactly in a float.
    ASSERT_EQ(S.component(0, 0), 0.0f);
    coupled.fill_abbd_matrix(0.0f, C);
    matrixN I;
    // The product with the stiffness has to be the identity; an inversion that forgot to undo its
    // exchanges would give permuted columns.
    I.setToProduct(S, C);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(I.component(i, j), i == j ? 1.0f : 0.0f, 1e-5f);

    laminate l;
    // The signs 1, -1, -1, 1 with equal thicknesses make the membrane sum zero, and the symmetry
    // does the same for the coupling, so the first three rows of the ABBD hold nothing but zeros.
    for (int sign : {1, -1, -1, 1}) l.addPly(idfier(sign), 0.25f, 0.0f, 0.0f);
    CoutCapture cap;
    expectErr([&] { l.calcLaminateProperties(db); });
    const lines printed = withoutLineNumbers(cap.lines());
    EXPECT_NE(std::find(printed.begin(), printed.end(), "   Detection of zero pivot"),
              printed.end());
    matrixN M;
    cap.clear();
    // The failed calculation must not leave the laminate marked as calculated.
    expectErr([&] { l.fill_ABBD_matrix(0.0f, M); });
}

// Once their work storage has its sizes, the rotated getters allocate
// nothing: a caller that keeps one output per getter runs them in a loop
// without a single allocation.
TEST(LaminateProperties, RepeatedGettersAllocateNothing) {
    const laminate l = computedCrossPly();
    // One output per getter: as the results differ in size, an output shared by several would be
    // resized from call to call and could allocate.
    std::vector<matrixN> M(matrixFills.size());
    std::vector<vectorN> V(vectorFills.size() + halves.size());
    // The halves take the places after the full vectors in V, hence the shift by the size of the
    // first table.
    const auto all = [&](float theta) {
        for (std::size_t k = 0; k < matrixFills.size(); ++k) (l.*matrixFills[k].fill)(theta, M[k]);
        for (std::size_t k = 0; k < vectorFills.size(); ++k) (l.*vectorFills[k].fill)(theta, V[k]);
        for (std::size_t k = 0; k < halves.size(); ++k)
            (l.*halves[k].fill)(theta, V[vectorFills.size() + k]);
    };
    // A first pass with an angle other than zero goes through the rotation, so outputs and work
    // storage reach their sizes before the count is taken.
    all(10.0f);
    const long before = testing_support::allocationCount();
    // Thirteen angles, from -90 to 90 in steps of 15, with 0 among them, so the plain copy is
    // covered as well as the rotation.
    for (float theta = -90.0f; theta <= 90.0f; theta += 15.0f) all(theta);
    EXPECT_EQ(testing_support::allocationCount(), before);
}
