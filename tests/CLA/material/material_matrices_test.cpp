/*
 * Checks the direction-dependent results of `material`: stiffness, compliance, conductivity and
 * expansion terms turned by an angle in degrees, and ply stresses computed from strains. Turned
 * results are compared with reference rotations built here in double precision, with hand-computed
 * numbers, or with identities such as compliance times stiffness giving the unit matrix. The fill
 * functions write into a matrix or vector owned by the caller, while the component getters return
 * pointers into storage that a later call may overwrite, so the order of getter calls matters in
 * several tests. Later tests cover refused angles, moduli and strain sizes, and finally that
 * repeated per-ply calls allocate nothing.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/checks.hpp"
#include "CLA/material/material_support.hpp"
#include "support/alloc_failure.hpp"

namespace {

const float notANumber = std::numeric_limits<float>::quiet_NaN();

// The six expansion coefficients differ from one another, as do G12, G23 and G31, so a result that
// picks up the wrong component or swaps 23 with 31 shows up as a wrong number. The shear
// expansions are non-zero so that their share in a rotation is exercised too.
material orthoSample() {
    material m = typed(2);
    m.fillModuli({{"E1", 150000}, {"E2", 10000}, {"E3", 9000}, {"G12", 5000}, {"G23", 3500},
                  {"G31", 4800}, {"nu12", 0.3f}, {"nu23", 0.45f}, {"nu31", 0.02f}});
    m.fillCTEs({{"alfa1", -1e-6f}, {"alfa2", 3e-5f}, {"alfa3", 2.8e-5f}, {"alfa12", 4e-6f},
                {"alfa23", 5e-6f}, {"alfa31", 6e-6f}});
    m.fillCMEs({{"beta1", 0.01f}, {"beta2", 0.3f}, {"beta3", 0.28f}, {"beta12", 0.04f},
                {"beta23", 0.05f}, {"beta31", 0.06f}});
    return m;
}

using matrixFill = void (material::*)(matrixN&, float) const;
using vectorFill = void (material::*)(vectorN&, float) const;

// The fill functions are overloaded with and without an angle. The `matrixFill` parameter type
// selects the overload taking an angle and, at the same time, this version of `at` rather than the
// vector one below. M starts out default-constructed, so the fill function has to give it its
// size.
rows at(const material& m, matrixFill fill, float theta) {
    matrixN M;
    (m.*fill)(M, theta);
    return rowsOf(M);
}

std::vector<float> at(const material& m, vectorFill fill, float theta) {
    vectorN v;
    (m.*fill)(v, theta);
    return valuesOf(v);
}

// Each sum is accumulated in double and rounded to float once, which keeps the reference values
// more accurate than the float results they are compared with. Every row of `a` needs at least
// x.size() entries.
std::vector<float> product(const rows& a, const std::vector<float>& x) {
    std::vector<float> out(a.size(), 0.0f);
    for (std::size_t i = 0; i < a.size(); ++i) {
        double s = 0.0;
        for (std::size_t j = 0; j < x.size(); ++j) s += double(a[i][j]) * x[j];
        out[i] = float(s);
    }
    return out;
}

rows identity(int n) {
    rows r(n, std::vector<float>(n, 0.0f));
    for (int i = 0; i < n; ++i) r[i][i] = 1.0f;
    return r;
}

// For square input: the row count bounds both indices. The copy gives `t` its shape, and reading
// from `a` rather than from `t` keeps entries already swapped from being read again.
rows transposed(const rows& a) {
    rows t = a;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a.size(); ++j) t[i][j] = a[j][i];
    return t;
}

// Reference rotations of the 6-component stress (tensor shears) and strain
// (engineering shears) into axes turned by theta degrees, order 11 22 33 23 31 12.
rows stressRotation(double theta, bool engineering) {
    // The angle is converted in double, so the reference carries no float error from its sine and
    // cosine until the final cast.
    const double r = theta * 3.14159265358979323846 / 180.0, c = std::cos(r), s = std::sin(r);
    // Tensor shear enters a normal component twice, as 12 and 21, hence the 2 for stresses.
    // Engineering shear already holds both halves, so the column factor is 1 and the row factor
    // becomes 2. At 45 degrees c * s is 0.5: a stress shear of 10 adds 10 to component 11, an
    // engineering shear strain of 10 adds 5.
    const double k = engineering ? 1.0 : 2.0; // factor on the shear column
    const double l = engineering ? 2.0 : 1.0; // factor on the shear row
    // With the two factor choices, the strain matrix is the inverse transpose of the stress
    // matrix. That is why a stiffness turned with one and a compliance turned with the other
    // remain inverses of each other.
    const double m[6][6] = {{c * c, s * s, 0, 0, 0, k * c * s},
                            {s * s, c * c, 0, 0, 0, -k * c * s},
                            {0, 0, 1, 0, 0, 0},
                            {0, 0, 0, c, -s, 0},
                            {0, 0, 0, s, c, 0},
                            {-l * c * s, l * c * s, 0, 0, 0, c * c - s * s}};
    rows out(6, std::vector<float>(6));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) out[i][j] = float(m[i][j]);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// 3-D stiffness and compliance

TEST(Material3DMatrices, AngleZeroGivesTheMembers) {
    material m = orthoSample();
    matrixN S, C, R;
    m.fill3DStiffnessMatrix(S);
    m.fill3DComplianceMatrix(C);
    // Negative zero compares equal to zero but has another bit pattern. Both have to give the
    // stored values exactly, with no rounding from a rotation, hence EXPECT_EQ instead of a
    // tolerance.
    for (float zero : {0.0f, -0.0f}) {
        m.fill3DStiffnessMatrix(R, zero);
        EXPECT_EQ(rowsOf(R), rowsOf(S));
        m.fill3DComplianceMatrix(R, zero);
        EXPECT_EQ(rowsOf(R), rowsOf(C));
    }
    const float* const* p = m.getStiffnessMatrixComponents(0.0f);
    EXPECT_EQ(p, m.getStiffnessMatrixComponents(-0.0f));
    EXPECT_EQ(rowsOf(p, 6), rowsOf(S));
    // The pointers of the angle 0 are the member's: they follow its changes.
    m.fillModuli(unitOrthoModuli());
    // `p` was fetched before the moduli changed and is deliberately not fetched again. The unit
    // moduli make the stiffness the identity, so seeing it through the old pointer proves that `p`
    // views the member and not a copy.
    EXPECT_EQ(rowsOf(p, 6), identity(6));
    EXPECT_EQ(rowsOf(m.getComplianceMatrixComponents(0.0f), 6), identity(6));
}

TEST(Material3DMatrices, RotationAboutAxis3) {
    const material m = orthoSample();
    matrixN S, C;
    m.fill3DStiffnessMatrix(S);
    m.fill3DComplianceMatrix(C);
    // The pair 30 and -30 exposes a wrong sign of the sine, 90 exchanges the axes, 360 has to come
    // back to the start, and 123 lies in the second quadrant, where the cosine is negative.
    for (float theta : {30.0f, -30.0f, 45.0f, 90.0f, 360.0f, 123.0f}) {
        const rows As = stressRotation(theta, false);
        const rows Aeg = stressRotation(theta, true);
        const rows s = at(m, &material::fill3DStiffnessMatrix, theta);
        const rows c = at(m, &material::fill3DComplianceMatrix, theta);
        // Stiffness maps strain to stress, so it turns as A S A^T with the stress matrix.
        // Compliance maps the other way and needs the engineering strain matrix on the next line.
        expectNear(s, product(As, product(rowsOf(S), transposed(As))));
        expectNear(c, product(Aeg, product(rowsOf(C), transposed(Aeg))));
        // The looser tolerance allows for products of stiffness terms near 150000 with very small
        // compliance terms, whose rounding errors do not cancel fully in float.
        expectNear(product(c, s), identity(6), 1e-4f);
    }
    // At 90 degrees 11 and 22, 23 and 31 exchange their roles.
    const rows s90 = at(m, &material::fill3DStiffnessMatrix, 90.0f);
    const rows s0 = rowsOf(S);
    // The tolerance is scaled by the largest modulus, about 0.015 for a stiffness near 150000,
    // because the cosine of 90 degrees does not come out as an exact zero. Indices 3 and 4 stand
    // for 23 and 31 in the component order used above.
    EXPECT_NEAR(s90[0][0], s0[1][1], 1e-7f * s0[0][0]);
    EXPECT_NEAR(s90[1][1], s0[0][0], 1e-7f * s0[0][0]);
    EXPECT_NEAR(s90[3][3], s0[4][4], 1e-7f * s0[0][0]);
    EXPECT_NEAR(s90[4][4], s0[3][3], 1e-7f * s0[0][0]);
}

// A second call at another non-zero angle returns the same pointer and overwrites what the first
// one showed. A caller that needs two angles at once has to copy the first result or use the fill
// functions.
TEST(Material3DMatrices, GetterStorageIsReused) {
    const material m = orthoSample();
    const float* const* first = m.getStiffnessMatrixComponents(30.0f);
    const float* const* second = m.getStiffnessMatrixComponents(45.0f);
    EXPECT_EQ(first, second);
    EXPECT_EQ(rowsOf(first, 6), at(m, &material::fill3DStiffnessMatrix, 45.0f));
}

// ---------------------------------------------------------------------------
// In-plane and out-of-plane shear stiffness and compliance

TEST(MaterialInPlaneMatrices, StiffnessAndComplianceAtAnAngle) {
    const material m = anisoSample();
    // In material axes the terms are 100, 10, 3 and 5 for 11, 22, 12 and the shear. At 30 degrees
    // c^2 is 0.75 and s^2 is 0.25, so the first entry is 100 * 0.5625 + 10 * 0.0625 + (2 * 3 + 4 *
    // 5) * 0.1875 = 61.75.
    expectNear(at(m, &material::fill2DStiffnessMatrix, 30.0f),
               {{61.75f, 18.75f, -28.5788f}, {18.75f, 16.75f, -10.3923f},
                {-28.5788f, -10.3923f, 20.75f}});
    // Reversing the angle changes the sign of the terms coupling normal and shear components and
    // leaves the others as they were.
    expectNear(at(m, &material::fill2DStiffnessMatrix, -30.0f),
               {{61.75f, 18.75f, 28.5788f}, {18.75f, 16.75f, 10.3923f},
                {28.5788f, 10.3923f, 20.75f}});
    const rows s90 = at(m, &material::fill2DStiffnessMatrix, 90.0f);
    expectNear(s90, {{10, 3, 0}, {3, 100, 0}, {0, 0, 5}}, 1e-6f);

    // The compliance turns the other way: the inverse of the stiffness at -30.
    const rows c30 = at(m, &material::fill2DComplianceMatrix, 30.0f);
    // The signs of the coupling terms are checked on their own because they fix the turning
    // direction of the compliance; the diagonal would look the same at 30 and at -30.
    EXPECT_NEAR(c30[0][2], -0.057284f, 2e-6f);
    EXPECT_NEAR(c30[1][2], -0.021367f, 2e-6f);
    expectNear(product(c30, at(m, &material::fill2DStiffnessMatrix, -30.0f)), identity(3), 1e-5f);

    matrixN S;
    m.fill2DStiffnessMatrix(S);
    for (float zero : {0.0f, -0.0f}) {
        EXPECT_EQ(at(m, &material::fill2DStiffnessMatrix, zero), rowsOf(S));
        EXPECT_EQ(rowsOf(m.getInPlaneStiffnessMatrixComponents(zero), 3), rowsOf(S));
    }

    // Unlike the 3-D getter, whose angle 0 exposes the member itself, this getter uses one buffer
    // for both angles. The call at 0 therefore replaces the 30 degree values, and `first` shows
    // the unturned matrix afterwards.
    const float* const* first = m.getInPlaneStiffnessMatrixComponents(30.0f);
    EXPECT_EQ(first, m.getInPlaneStiffnessMatrixComponents(0.0f));
    EXPECT_EQ(rowsOf(first, 3), rowsOf(S));

    // A matrix of another size is accepted as output and resized, here from 6 to 3.
    matrixN big(6);
    m.fill2DStiffnessMatrix(big, 10.0f);
    EXPECT_EQ(big.getSize(), 3);
}

TEST(MaterialOOPSMatrices, StiffnessAndComplianceAtAnAngle) {
    const material m = anisoSample();
    // The first row belongs to 31 and the second to 23. From 5000 and 3500 in material axes, the
    // first entry at 30 degrees is 5000 * 0.75 + 3500 * 0.25 = 4625, and the coupling term is
    // -(5000 - 3500) * 0.4330 = -649.519.
    expectNear(at(m, &material::fillOOPSStiffnessMatrix, 30.0f),
               {{4625.0f, -649.519f}, {-649.519f, 3875.0f}});
    expectNear(at(m, &material::fillOOPSStiffnessMatrix, -30.0f),
               {{4625.0f, 649.519f}, {649.519f, 3875.0f}});
    expectNear(at(m, &material::fillOOPSStiffnessMatrix, 90.0f), {{3500, 0}, {0, 5000}}, 1e-6f);
    // Here compliance and stiffness are inverses at the same angle, whereas the in-plane pair
    // above needs opposite angles. Code combining the two kinds has to respect that difference.
    for (float theta : {30.0f, -70.0f, 200.0f})
        expectNear(product(at(m, &material::fillOOPSComplianceMatrix, theta),
                           at(m, &material::fillOOPSStiffnessMatrix, theta)),
                   identity(2), 1e-5f);

    matrixN S;
    m.fillOOPSStiffnessMatrix(S);
    EXPECT_EQ(at(m, &material::fillOOPSStiffnessMatrix, 0.0f), rowsOf(S));
    EXPECT_EQ(rowsOf(m.getOOPSStiffnessMatrixComponents(-0.0f), 2), rowsOf(S));

    // A material without moduli gives zeros at every angle.
    const material fresh;
    EXPECT_EQ(at(fresh, &material::fillOOPSComplianceMatrix, 33.0f), rows(2, {0.0f, 0.0f}));
}

// ---------------------------------------------------------------------------
// Conductivities, density and specific heat

TEST(MaterialConductivities, InPlaneAtAnAngleAndOutOfPlane) {
    material m = typed(2);
    m.fillThermalData({{"lambdaT1", 3}, {"lambdaT2", 1}, {"lambdaT12", 0.5f}, {"lambdaT3", 0.7f},
                       {"rho", 1600}, {"Cp", 900}});
    m.fillMoistureData({{"lambdaH1", 2}, {"lambdaH2", 2}, {"lambdaH3", 0.1f}});

    // With c * s = 0.4330 the first entry is 3 * 0.75 + 1 * 0.25 + 2 * 0.5 * 0.4330 = 2.93301, and
    // the coupling term is (1 - 3) * 0.4330 + 0.5 * (0.75 - 0.25) = -0.61603.
    expectNear(at(m, &material::fill2DLambdaTMatrix, 30.0f),
               {{2.93301f, -0.61603f}, {-0.61603f, 1.06699f}});
    expectNear(at(m, &material::fill2DLambdaTMatrix, -30.0f),
               {{2.06699f, 1.11603f}, {1.11603f, 1.93301f}});
    expectNear(at(m, &material::fill2DLambdaTMatrix, 45.0f), {{2.5f, -1}, {-1, 1.5f}});
    const rows stored = {{3, 0.5f}, {0.5f, 1}};
    EXPECT_EQ(at(m, &material::fill2DLambdaTMatrix, 0.0f), stored);
    EXPECT_EQ(rowsOf(m.getInPlaneLambdaTMatrixComponents(-0.0f), 2), stored);
    // Equal diagonal terms: the same at every angle.
    expectNear(at(m, &material::fill2DLambdaHMatrix, 71.0f), {{2, 0}, {0, 2}});

    // The two getters keep separate storage.
    const float* const* t = m.getInPlaneLambdaTMatrixComponents(0.0f);
    const float* const* h = m.getInPlaneLambdaHMatrixComponents(0.0f);
    EXPECT_EQ(rowsOf(t, 2), stored);
    // This call overwrites the values behind `t`, so they had to be compared before it. `h` is
    // read afterwards to show that the thermal getter leaves the moisture values alone.
    EXPECT_EQ(t, m.getInPlaneLambdaTMatrixComponents(45.0f));
    EXPECT_EQ(rowsOf(h, 2), (rows{{2, 0}, {0, 2}}));

    EXPECT_EQ(m.getOOPLambdaT(), 0.7f);
    EXPECT_EQ(m.getOOPLambdaH(), 0.1f);
    EXPECT_EQ(m.getRho(), 1600.0f);
    EXPECT_EQ(m.getCp(), 900.0f);
    EXPECT_EQ(m.getRhoCp(), 1600.0f * 900.0f);

    const material fresh;
    // A default-constructed material has tiny conductivities of 1e-25 on the diagonal rather than
    // zeros. Since they are equal and uncoupled, turning them changes nothing beyond rounding,
    // which the tolerance of 1e-31 allows for.
    const rows l = at(fresh, &material::fill2DLambdaHMatrix, 30.0f);
    EXPECT_NEAR(l[0][0], 1e-25f, 1e-31f);
    EXPECT_NEAR(l[0][1], 0.0f, 1e-31f);
    EXPECT_EQ(fresh.getRhoCp(), 0.0f);
}

// ---------------------------------------------------------------------------
// Expansion vectors

TEST(MaterialExpansionVectors, InPlane) {
    const material m = orthoSample();
    const float a11 = -1e-6f, a22 = 3e-5f, a12 = 4e-6f;
    EXPECT_EQ(at(m, &material::fill2DalfaVector, 0.0f), (std::vector<float>{a11, a22, a12}));
    // The size 7 is wrong on purpose: the fill function has to bring the vector to its three
    // components.
    vectorN v(7);
    m.fill2DalfaVector(v);
    EXPECT_EQ(valuesOf(v), (std::vector<float>{a11, a22, a12}));
    // The shear expansion is an engineering strain, so it enters the normal terms with c * s =
    // 0.5. The expected values are (-1 + 30 + 4) / 2 = 16.5, (-1 + 30 - 4) / 2 = 12.5 and 30 + 1 =
    // 31, in units of 1e-6.
    expectNear(at(m, &material::fill2DalfaVector, 45.0f),
               {(a11 + a22 + a12) / 2, (a11 + a22 - a12) / 2, a22 - a11});
    expectNear(at(m, &material::fill2DalfaVector, 90.0f), {a22, a11, -a12}, 1e-6f);
    expectNear(at(m, &material::fill2DbetaVector, 45.0f),
               {(0.01f + 0.3f + 0.04f) / 2, (0.01f + 0.3f - 0.04f) / 2, 0.3f - 0.01f});

    // Stiffness-weighted: Q a in material axes, then turned as a stress.
    matrixN Q;
    m.fill2DStiffnessMatrix(Q);
    const std::vector<float> E = product(rowsOf(Q), {a11, a22, a12});
    m.fill2DalfaEVector(v);
    expectNear(valuesOf(v), E);
    const float E11 = E[0], E22 = E[1], E12 = E[2];
    // These terms turn as stresses: the shear enters the normal terms with 2 * c * s = 1, and the
    // turned shear is half the difference of the normal terms. The unweighted expansions above
    // have those factors the other way round.
    expectNear(at(m, &material::fill2DalfaEVector, 45.0f),
               {(E11 + E22) / 2 + E12, (E11 + E22) / 2 - E12, (E22 - E11) / 2});
    expectNear(at(m, &material::fill2DalfaEVector, 0.0f), E);

    // An isotropic coefficient gives (a, a, 0) at every angle.
    material iso = typed(1);
    iso.fillCTEs({{"alfa", 2e-5f}});
    for (float theta : {0.0f, 17.0f, 45.0f, -120.0f})
        expectNear(at(iso, &material::fill2DalfaVector, theta), {2e-5f, 2e-5f, 0.0f});

    // Beta operations on equal data give the alfa results exactly.
    material twin = typed(2);
    twin.fillModuli(unitOrthoModuli());
    const floatMap cte = {{"alfa1", 1}, {"alfa2", 2}, {"alfa12", 3}};
    const floatMap cme = {{"beta1", 1}, {"beta2", 2}, {"beta12", 3}};
    twin.fillCTEs(cte);
    twin.fillCMEs(cme);
    // Exact equality is asked for, so the moisture operations have to do the same arithmetic in
    // the same order as the thermal ones. A tolerance would hide a divergence between the two.
    EXPECT_EQ(at(twin, &material::fill2DbetaEVector, 33.0f),
              at(twin, &material::fill2DalfaEVector, 33.0f));
    EXPECT_EQ(at(twin, &material::fill2DbetaVector, 33.0f),
              at(twin, &material::fill2DalfaVector, 33.0f));
}

TEST(MaterialExpansionVectors, InPlaneGetters) {
    const material m = orthoSample();
    const float* p = m.getInPlaneAlfaVectorComponents(-0.0f);
    EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{-1e-6f, 3e-5f, 4e-6f}));
    const float* q = m.getInPlaneAlfaVectorComponents(45.0f);
    EXPECT_EQ(p, q);
    const std::vector<float> at45 = at(m, &material::fill2DalfaVector, 45.0f);
    EXPECT_EQ(std::vector<float>(p, p + 3), at45);
    // Calls to other getters at another angle must not disturb the buffer behind `p`. The
    // comparison below would fail if the expansion getters shared storage.
    m.getInPlaneBetaVectorComponents(10.0f);
    m.getInPlaneAlfaEVectorComponents(10.0f);
    EXPECT_EQ(std::vector<float>(p, p + 3), at45);

    const material fresh;
    // A default-constructed material is not refused here, even by the stiffness-weighted getter:
    // it gives three zeros.
    for (const float* z : {fresh.getInPlaneAlfaVectorComponents(25.0f),
                     fresh.getInPlaneBetaEVectorComponents(25.0f)})
        EXPECT_EQ(std::vector<float>(z, z + 3), std::vector<float>(3, 0.0f));
}

TEST(MaterialExpansionVectors, OutOfPlaneShear) {
    const material m = orthoSample();
    const float a31 = 6e-6f, a23 = 5e-6f;
    vectorN v;
    m.fillOOPSalfaVector(v);
    EXPECT_EQ(valuesOf(v), (std::vector<float>{a31, a23}));
    EXPECT_EQ(at(m, &material::fillOOPSalfaVector, 0.0f), (std::vector<float>{a31, a23}));
    // The out-of-plane pair is ordered 31, 23 and turns like a plane vector, with no factor on the
    // shears. At 45 degrees 6e-6 and 5e-6 become about 7.78e-6 and -0.71e-6; at 180 degrees both
    // merely change sign.
    expectNear(at(m, &material::fillOOPSalfaVector, 45.0f),
               {0.70710677f * (a31 + a23), 0.70710677f * (a23 - a31)});
    expectNear(at(m, &material::fillOOPSalfaVector, 90.0f), {a23, -a31}, 1e-6f);
    expectNear(at(m, &material::fillOOPSbetaVector, 180.0f), {-0.06f, -0.05f}, 1e-6f);

    matrixN G;
    m.fillOOPSStiffnessMatrix(G);
    const std::vector<float> E = product(rowsOf(G), {a31, a23});
    m.fillOOPSalfaGVector(v);
    expectNear(valuesOf(v), E);
    for (float theta : {30.0f, -75.0f}) {
        matrixN Gt;
        m.fillOOPSStiffnessMatrix(Gt, theta);
        // Weighting and turning can be done in either order: the turned stiffness times the turned
        // expansion has to equal the weighted vector at that angle.
        expectNear(at(m, &material::fillOOPSalfaGVector, theta),
                   product(rowsOf(Gt), at(m, &material::fillOOPSalfaVector, theta)));
    }

    const float* p = m.getOOPSAlfaGVectorComponents(0.0f);
    expectNear(std::vector<float>(p, p + 2), E);
    EXPECT_EQ(p, m.getOOPSAlfaGVectorComponents(20.0f));
    const float* bg = m.getOOPSBetaGVectorComponents(-0.0f);
    expectNear(std::vector<float>(bg, bg + 2), product(rowsOf(G), {0.06f, 0.05f}));

    // Isotropic materials have no shear expansion.
    material iso = typed(1);
    iso.fillModuli({{"E", 70000}, {"nu", 0.3f}});
    iso.fillCTEs({{"alfa", 2e-5f}});
    EXPECT_EQ(at(iso, &material::fillOOPSalfaGVector, 40.0f), (std::vector<float>{0, 0}));
    const float* z = iso.getOOPSAlfaVectorComponents(10.0f);
    EXPECT_EQ(std::vector<float>(z, z + 2), (std::vector<float>{0, 0}));
}

// ---------------------------------------------------------------------------
// Refused inputs

// An angle that is no number would fill every turned value with NaN: each
// operation at an angle refuses it, its output left as it was.
TEST(MaterialAngles, AnglesThatAreNoNumberAreRefused) {
    const material m = orthoSample();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        matrixFill fill;
        const char* function;
    } matrices[] = {
        {&material::fill3DStiffnessMatrix, "material::fill3DStiffnessMatrix"},
        {&material::fill3DComplianceMatrix, "material::fill3DComplianceMatrix"},
        {&material::fill2DStiffnessMatrix, "material::fill2DStiffnessMatrix"},
        {&material::fill2DComplianceMatrix, "material::fill2DComplianceMatrix"},
        {&material::fillOOPSStiffnessMatrix, "material::fillOOPSStiffnessMatrix"},
        {&material::fillOOPSComplianceMatrix, "material::fillOOPSComplianceMatrix"},
        {&material::fill2DLambdaTMatrix, "material::fill2DLambdaTMatrix"},
        {&material::fill2DLambdaHMatrix, "material::fill2DLambdaHMatrix"},
    };
    const struct {
        vectorFill fill;
        const char* function;
    } vectors[] = {
        {&material::fill2DalfaVector, "material::fill2DalfaVector"},
        {&material::fill2DbetaEVector, "material::fill2DbetaEVector"},
        {&material::fillOOPSbetaVector, "material::fillOOPSbetaVector"},
        {&material::fillOOPSalfaGVector, "material::fillOOPSalfaGVector"},
    };
    for (float bad : {notANumber, inf, -inf}) {
        for (const auto& c : matrices) {
            // The 1 by 1 matrix holding 7 has a size none of these functions produces, so a resize
            // before the angle check would be noticed as well as an overwritten value.
            matrixN M(1);
            M.component(0, 0) = 7.0f;
            // The capture has to exist before the failing call, because the error text is printed
            // while the error is raised. A new one per case makes front() the first line of this
            // very failure.
            CoutCapture out;
            expectErr([&] { (m.*c.fill)(M, bad); });
            EXPECT_EQ(withoutLineNumbers(out.lines()).front(),
                      "Error in function " + std::string(c.function) +
                          " (CLA/material/fillFunctions:N) :")
                << c.function;
            EXPECT_EQ(raisedMessage(out), "invalid angle") << c.function;
            EXPECT_EQ(rowsOf(M), rows{{7.0f}}) << c.function;
        }
        for (const auto& c : vectors) {
            vectorN v = vectorOf({7.0f});
            CoutCapture out;
            expectErr([&] { (m.*c.fill)(v, bad); });
            EXPECT_EQ(raisedMessage(out), "invalid angle") << c.function;
        }
    }

    // The component getters, as the scripts reach them.
    using matrixGetter = const float* const* (material::*)(float) const;
    using vectorGetter = const float* (material::*)(float) const;
    // Getters of different families are sampled, since they hand out their own buffers and have to
    // report the same message as the fill functions.
    for (matrixGetter g : {&material::getStiffnessMatrixComponents,
                           &material::getInPlaneComplianceMatrixComponents,
                           &material::getOOPSStiffnessMatrixComponents,
                           &material::getInPlaneLambdaTMatrixComponents}) {
        CoutCapture out;
        expectErr([&] { (m.*g)(notANumber); });
        EXPECT_EQ(raisedMessage(out), "invalid angle");
    }
    for (vectorGetter g : {&material::getInPlaneAlfaEVectorComponents,
                           &material::getOOPSBetaVectorComponents}) {
        CoutCapture out;
        expectErr([&] { (m.*g)(inf); });
        EXPECT_EQ(raisedMessage(out), "invalid angle");
    }
}

// The property calculation refuses a ply material whose moduli leave the
// in-plane stiffness undefined; its getters refuse it alike, with the same
// message, instead of handing out NaN.
TEST(MaterialModuli, GettersRefuseAnUndefinedStiffness) {
    // E2 is the one modulus left out. The name in the id makes the message show the material as
    // [4,weak]; an id without a name appears further down as a plain 4.
    material noE2 = typed(2);
    noE2.setId(dravik::cla::idfier(4, "weak"));
    noE2.fillModuli({{"E1", 150000}, {"E3", 9000}, {"G12", 5000}, {"G23", 3500},
                     {"G31", 4800}, {"nu12", 0.3f}, {"nu23", 0.45f}, {"nu31", 0.02f}});
    const std::string message = "moduli of material [4,weak] give an undefined stiffness";
    using matrixGetter = const float* const* (material::*)(float) const;
    using vectorGetter = const float* (material::*)(float) const;
    // The getters report their name with the parameter list, whereas the fill functions checked
    // above report the bare name. Both the function text of the error and the printed lines are
    // compared with these strings.
    const struct {
        matrixGetter get;
        const char* function;
    } matrices[] = {
        {&material::getStiffnessMatrixComponents,
         "material::getStiffnessMatrixComponents(float thetaDeg)"},
        {&material::getComplianceMatrixComponents,
         "material::getComplianceMatrixComponents(float thetaDeg)"},
        {&material::getInPlaneStiffnessMatrixComponents,
         "material::getInPlaneStiffnessMatrixComponents(float thetaDeg)"},
        {&material::getInPlaneComplianceMatrixComponents,
         "material::getInPlaneComplianceMatrixComponents(float thetaDeg)"},
        {&material::getOOPSStiffnessMatrixComponents,
         "material::getOOPSStiffnessMatrixComponents(float thetaDeg)"},
        {&material::getOOPSComplianceMatrixComponents,
         "material::getOOPSComplianceMatrixComponents(float thetaDeg)"},
    };
    for (const auto& c : matrices)
        for (float theta : {0.0f, 30.0f}) {
            CoutCapture out;
            const dravik::err e = expectErr([&] { (noE2.*c.get)(theta); });
            EXPECT_EQ(e.getFunctionText(), c.function);
            EXPECT_EQ(withoutLineNumbers(out.lines()),
                      raisedLines("CLA/material/getFunctions:N", c.function, message) +
                          tracedLines("CLA/material/getFunctions:N", c.function));
        }
    // These vectors are expansions multiplied by a stiffness, so undefined moduli make them
    // undefined too, even though no expansion coefficients were set.
    for (vectorGetter g : {&material::getInPlaneAlfaEVectorComponents,
                           &material::getInPlaneBetaEVectorComponents,
                           &material::getOOPSAlfaGVectorComponents,
                           &material::getOOPSBetaGVectorComponents}) {
        CoutCapture out;
        expectErr([&] { (noE2.*g)(0.0f); });
        EXPECT_EQ(raisedMessage(out), message);
    }
    // What does not come from the moduli is still given.
    const float* alfa = noE2.getInPlaneAlfaVectorComponents(0.0f);
    EXPECT_EQ(std::vector<float>(alfa, alfa + 3), std::vector<float>(3, 0.0f));

    // The fill functions refuse it alike, in material axes and at an angle,
    // and leave the caller's matrix or vector as it was.
    using matrixFill = void (material::*)(dravik::algebra::matrixN&) const;
    using matrixFillAt = void (material::*)(dravik::algebra::matrixN&, float) const;
    using vectorFill = void (material::*)(dravik::algebra::vectorN&) const;
    using vectorFillAt = void (material::*)(dravik::algebra::vectorN&, float) const;
    const std::pair<matrixFill, matrixFillAt> matrixFills[] = {
        {&material::fill3DStiffnessMatrix, &material::fill3DStiffnessMatrix},
        {&material::fill3DComplianceMatrix, &material::fill3DComplianceMatrix},
        {&material::fill2DStiffnessMatrix, &material::fill2DStiffnessMatrix},
        {&material::fill2DComplianceMatrix, &material::fill2DComplianceMatrix},
        {&material::fillOOPSStiffnessMatrix, &material::fillOOPSStiffnessMatrix},
        {&material::fillOOPSComplianceMatrix, &material::fillOOPSComplianceMatrix},
    };
    for (const auto& f : matrixFills) {
        dravik::algebra::matrixN M(2);
        // A marked entry and an unusual size are checked after both refused calls, so neither a
        // resize nor a partial write can pass unnoticed.
        M.getComponents()[1][0] = 7.0f;
        CoutCapture out;
        expectErr([&] { (noE2.*f.first)(M); });
        EXPECT_EQ(raisedMessage(out), message);
        expectErr([&] { (noE2.*f.second)(M, 30.0f); });
        EXPECT_EQ(M.getSize(), 2);
        EXPECT_EQ(M.getComponents()[1][0], 7.0f);
    }
    const std::pair<vectorFill, vectorFillAt> vectorFills[] = {
        {&material::fill2DalfaEVector, &material::fill2DalfaEVector},
        {&material::fill2DbetaEVector, &material::fill2DbetaEVector},
        {&material::fillOOPSalfaGVector, &material::fillOOPSalfaGVector},
        {&material::fillOOPSbetaGVector, &material::fillOOPSbetaGVector},
    };
    for (const auto& f : vectorFills) {
        dravik::algebra::vectorN v(4);
        CoutCapture out;
        expectErr([&] { (noE2.*f.first)(v); });
        EXPECT_EQ(raisedMessage(out), message);
        expectErr([&] { (noE2.*f.second)(v, 30.0f); });
        EXPECT_EQ(v.getSize(), 4);
    }

    // Shear moduli left out give infinite shear compliances: the in-plane
    // matrices stay defined, the 3-D stiffness holds zeros in place of the
    // missing moduli (no NaN), and the getters that would hand out the
    // out-of-plane shear terms refuse the material by name.
    material noShear = typed(2);
    noShear.setId(dravik::cla::idfier(4));
    noShear.fillModuli({{"E1", 150000}, {"E2", 10000}, {"G12", 5000}, {"nu12", 0.3f}});
    // The two checks are separate: an empty text means that no fault was found. In-plane results
    // need the first alone, while results with out-of-plane shear need the second as well.
    EXPECT_EQ(noShear.stiffnessFault(), "");
    EXPECT_EQ(noShear.shearStiffnessFault(),
              "moduli of material 4 give no out-of-plane shear stiffness");
    EXPECT_EQ(rowsOf(noShear.getInPlaneStiffnessMatrixComponents(0.0f), 3)[2][2], 5000.0f);
    // The 3-D fill function accepts this material and writes zeros for 23 and 31, while the 3-D
    // getter below refuses it. The two routes are not interchangeable when shear moduli are
    // missing.
    const rows S = filled(noShear, &material::fill3DStiffnessMatrix);
    for (const std::vector<float>& row : S)
        for (float x : row) EXPECT_FALSE(std::isnan(x));
    EXPECT_EQ(S[3][3], 0.0f);
    EXPECT_EQ(S[4][4], 0.0f);
    EXPECT_EQ(S[5][5], 5000.0f);
    using getter = const float* const* (material::*)(float) const;
    for (getter g : {&material::getStiffnessMatrixComponents,
                     &material::getComplianceMatrixComponents,
                     &material::getOOPSStiffnessMatrixComponents,
                     &material::getOOPSComplianceMatrixComponents}) {
        CoutCapture out;
        expectErr([&] { (noShear.*g)(0.0f); });
        EXPECT_EQ(raisedMessage(out), noShear.shearStiffnessFault());
    }
    CoutCapture out;
    expectErr([&] { noShear.getOOPSAlfaGVectorComponents(30.0f); });
    EXPECT_EQ(raisedMessage(out), noShear.shearStiffnessFault());
}

// ---------------------------------------------------------------------------
// Ply stresses

TEST(MaterialPlyStress, StressFromStrain) {
    material m = typed(2);
    m.fillModuli(unitOrthoModuli());
    m.fillCTEs({{"alfa1", 1e-5f}, {"alfa2", 2e-5f}});
    m.fillCMEs({{"beta1", 0.5f}, {"beta23", 0.25f}});

    vectorN sig, epsSig;
    // The arguments are the temperature change, then the moisture change. With unit moduli the
    // stress equals the strain left after the free expansion: 1e-4 - 2 * 1e-5 = 8e-5 for 11 and 0
    // - 2 * 2e-5 = -4e-5 for 22.
    m.calcInPlaneStressTensor(2.0f, 0.0f, vectorOf({1e-4f, 0, 0}), sig, epsSig);
    const std::vector<float> reduced = {1e-4f - 2.0f * 1e-5f, 0.0f - 2.0f * 2e-5f, 0.0f};
    EXPECT_EQ(valuesOf(sig), reduced);
    EXPECT_EQ(valuesOf(epsSig), reduced);

    // The outputs still hold three components and have to grow to six. Moisture takes 2 * 0.5 = 1
    // from component 11 and 2 * 0.25 = 0.5 from the fourth, which is 23.
    m.calcStressTensor(1.0f, 2.0f, vectorOf({1, 2, 3, 4, 5, 6}), sig, epsSig);
    expectNear(valuesOf(sig), {1 - 1e-5f - 1.0f, 2 - 2e-5f, 3, 4 - 0.5f, 5, 6});
    EXPECT_EQ(valuesOf(epsSig), valuesOf(sig));

    // A free expansion gives no stress.
    material ortho = typed(2);
    ortho.fillModuli({{"E1", 150000}, {"E2", 10000}, {"G12", 5000}, {"G23", 3500},
                      {"G31", 5000}, {"nu12", 0.3f}});
    ortho.fillCTEs({{"alfa1", -1e-6f}, {"alfa2", 3e-5f}});
    // The strain is exactly what 100 degrees produce: 100 * -1e-6 = -1e-4 and 100 * 3e-5 = 3e-3.
    // The stress tolerance is much wider than the strain one because moduli up to 150000 magnify
    // the rounding left in the strain.
    ortho.calcInPlaneStressTensor(100.0f, 0.0f, vectorOf({-1e-4f, 3e-3f, 0}), sig, epsSig);
    for (float x : valuesOf(sig)) EXPECT_NEAR(x, 0.0f, 1e-3f);
    for (float x : valuesOf(epsSig)) EXPECT_NEAR(x, 0.0f, 1e-9f);

    // The stress may be written over the strain.
    vectorN eps = vectorOf({1e-3f, 2e-3f, 0.5e-3f});
    vectorN sigSeparate;
    ortho.calcInPlaneStressTensor(10.0f, 0.0f, eps, sigSeparate, epsSig);
    // `eps` is both input and output here. Writing a stress component before the strains have been
    // fully used would change the later components, so the result is compared exactly with the
    // call that used separate vectors.
    ortho.calcInPlaneStressTensor(10.0f, 0.0f, eps, eps, epsSig);
    EXPECT_EQ(valuesOf(eps), valuesOf(sigSeparate));

    // A temperature that is no number is not refused, unlike such an angle: it passes through and
    // the stress becomes NaN.
    m.calcInPlaneStressTensor(notANumber, 0.0f, vectorOf({0, 0, 0}), sig, epsSig);
    EXPECT_TRUE(std::isnan(sig.getComponents()[0]));
}

TEST(MaterialPlyStress, WrongStrainSize) {
    const material m = typed(2);
    vectorN sig = vectorOf({7, 8}), epsSig = vectorOf({9});
    CoutCapture cap;
    expectErr([&] { m.calcStressTensor(0, 0, vectorOf({1, 2, 3, 4, 5}), sig, epsSig); });
    // Six components suit the 3-D calculation but not this one, which takes three. The size has to
    // match exactly; extra components are not ignored.
    expectErr([&] { m.calcInPlaneStressTensor(0, 0, vectorOf({1, 2, 3, 4, 5, 6}), sig, epsSig); });
    const std::string calc = "CLA/material/calcFunctions:N";
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedLines(calc, "material::calcStressTensor", "invalid eps vector size") +
                  tracedLines(calc, "material::calcStressTensor(...)") +
                  raisedLines(calc, "material::calcInPlaneStressTensor",
                              "invalid eps2D vector size") +
                  tracedLines(calc, "material::calcInPlaneStressTensor(...)"));
    // The outputs keep both their odd sizes and their values, so the strain size has to be checked
    // before either vector is resized.
    EXPECT_EQ(valuesOf(sig), (std::vector<float>{7, 8}));
    EXPECT_EQ(valuesOf(epsSig), (std::vector<float>{9}));
}

// The per-ply operations of the laminate calculations run without
// allocating once their scratch storage and the caller's outputs exist.
TEST(MaterialPerformance, PerPlyOperationsDoNotAllocate) {
    const material m = orthoSample();
    // The outputs are given their final sizes here, and `eps` is built once outside the lambda, so
    // neither adds to the count taken while `run` repeats.
    matrixN M3(6), M2(3), Mo(2);
    vectorN v3(3), v2(2), sig(3), epsSig(3);
    const vectorN eps = vectorOf({1e-3f, 0, 0});
    auto run = [&](float theta) {
        m.fill3DStiffnessMatrix(M3, theta);
        m.fill3DComplianceMatrix(M3, theta);
        m.fill2DStiffnessMatrix(M2, theta);
        m.fill2DComplianceMatrix(M2, theta);
        m.fillOOPSComplianceMatrix(Mo, theta);
        m.fillOOPSStiffnessMatrix(Mo, theta);
        m.fill2DLambdaTMatrix(Mo, theta);
        m.fill2DLambdaHMatrix(Mo, theta);
        m.fill2DalfaEVector(v3, theta);
        m.fill2DbetaEVector(v3, theta);
        m.fillOOPSalfaGVector(v2, theta);
        m.fillOOPSbetaGVector(v2, theta);
        m.fillOOPSalfaVector(v2);
        m.calcInPlaneStressTensor(10.0f, 0.5f, eps, sig, epsSig);
        m.getOOPLambdaT();
        m.getRhoCp();
    };
    // The first run lets the operations set up scratch storage that they keep. The count is read
    // after it, so the comparison covers repeated use and not the first call.
    run(15.0f);
    const long before = allocationCount();
    // Steps of 7.5 are exact in float, so the 25 angles include 0 itself and cover the unturned
    // path along with the turned ones.
    for (float theta = -90.0f; theta <= 90.0f; theta += 7.5f) run(theta);
    EXPECT_EQ(allocationCount(), before);
}
