/*
 * Checks the equivalent stress, failure index and reserve factor of the criteria against values
 * worked out by hand. Most tests take the allowables of material(), build strain and stress states
 * with ply(), and hand rows of expected values to check(), which evaluates both the index and the
 * reserve factor. The later tests look at properties instead: scaling with the factor of safety,
 * errors on short vectors, evaluation without allocation, agreement of the prepared polynomials
 * with the plain criteria, and the spread of NaN components. The component order throughout is 11,
 * 22, 33, 23, 31, 12.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/allowables/critType.hpp"
#include "allowables_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::algebra::vectorN;
using dravik::cla::allowables;
using C = dravik::cla::allowables::critType;

namespace {

// Two different values stand for a load that never leads to failure: infinity for most criteria
// here, and 1e20 for the Tsai-Hill and YamadaSun rows. They are not interchangeable, since
// expectClose compares both exactly.
const float inf = std::numeric_limits<float>::infinity();
const float noFailure = 1.0e20f;

// An orthotropic ply with distinct allowables in every direction, and the
// isotropic tensile strength.
allowables material() {
    // No F12, F23 or F31 is inserted, and TsaiWuAndHoffman relies on that when it compares the
    // index with a sum that has no coupling term.
    allowables a;
    a.insertAllowables({{"st", 400.0f},   {"s1t", 1500.0f}, {"s1c", 1200.0f}, {"s2t", 50.0f},
                        {"s2c", 200.0f},  {"s3t", 40.0f},   {"s3c", 180.0f},   {"s12", 70.0f},
                        {"s23", 35.0f},   {"s31", 60.0f},   {"ilss", 45.0f},   {"e1t", 0.012f},
                        {"e1c", 0.01f},   {"e2t", 0.005f},  {"e2c", 0.02f},    {"e3t", 0.004f},
                        {"e3c", 0.015f},  {"g12", 0.03f},   {"g23", 0.025f},   {"g31", 0.028f}});
    return a;
}

// Stands in for the vector a criterion must not read, and for the last argument of the calls made
// by check().
const vectorN zero = ply(0, 0, 0, 0, 0, 0);

// Expected value of a case that checks the failure index only.
const float unchecked = std::numeric_limits<float>::quiet_NaN();

// A relative tolerance for finite values; infinities and 1e20 exactly.
void expectClose(float actual, float expected, const std::string& what) {
    // A NaN expectation means that the value is not checked. This has to come first, because NaN
    // would fail either comparison below.
    if (std::isnan(expected)) return;
    // The difference of two infinities is NaN, and a relative tolerance on 1e20 would let an error
    // of 2e14 pass, so both are compared exactly. Other values get 2e-6 of their size, but never
    // less than 2e-6: 400 may be off by 8e-4, and 0.15 by 2e-6.
    if (std::isinf(expected) || expected == noFailure)
        EXPECT_EQ(actual, expected) << what;
    else
        EXPECT_NEAR(actual, expected, 2e-6f * std::max(1.0f, std::fabs(expected))) << what;
}

// The rows are filled by position: strains before stresses, then index, factor of safety and
// reserve factor. The factor of safety enters the reserve factor only; the index is evaluated
// without it.
struct plyCase {
    const char* what;
    int id;
    vectorN strains;
    vectorN stresses;
    float fi;
    float fos;
    float rf;
};

void check(const allowables& a, const std::vector<plyCase>& cases) {
    for (const plyCase& c : cases) {
        // Several rows of one table share the same label, so the criterion name is added to tell
        // their failures apart.
        const std::string what = std::string(c.what) + " (" + C::getCritName(c.id) + ")";
        expectClose(a.calcFailureIndex(c.id, c.strains, c.stresses, zero), c.fi, what + " FI");
        expectClose(a.calcReserveFactor(c.id, c.fos, c.strains, c.stresses, zero), c.rf,
                    what + " RF");
    }
}

// Collects the ids in rising order from the predicate, not from a list, so a new criterion below
// 100 enters the tests that loop over it without further edits.
std::vector<int> allIds() {
    std::vector<int> ids;
    for (int id = 0; id < 100; ++id)
        if (allowables::isFiDefined(id)) ids.push_back(id);
    return ids;
}

} // namespace

TEST(Criteria, UndefinedIdsGiveMinusOne) {
    const allowables a = material();
    const vectorN s = ply(100, 20, 5, 3, 4, 10);
    // The ids are taken from the gaps between the groups, from beyond the last one and from below
    // zero.
    for (int id : {0, 14, 36, 64, 72, 84, 99, -1}) {
        EXPECT_EQ(a.calcScalarDerived(id, s, s, s), -1.0f) << id;
        EXPECT_EQ(a.calcFailureIndex(id, s, s, s), -1.0f) << id;
        EXPECT_EQ(a.calcReserveFactor(id, 1.5f, s, s, s), -1.0f) << id;
    }
    for (int id : allIds()) {
        // An id can have a failure index and still no equivalent stress. In that case -1 comes
        // back, which cannot be mistaken for a result because the real values are not negative.
        const float sd = a.calcScalarDerived(id, s, s, s);
        if (allowables::isSdDefined(id))
            EXPECT_GE(sd, 0.0f) << id;
        else
            EXPECT_EQ(sd, -1.0f) << id;
    }
    // Both ids give the same equivalent stress. They part only in the allowable it is divided by,
    // as the 3-4-5 rows of HoneycombShearAndStrain show.
    EXPECT_EQ(a.calcScalarDerived(C::HoneyShear_b, s, s, s), a.calcScalarDerived(C::Ilss, s, s, s));
}

TEST(Criteria, IsotropicEquivalentStresses) {
    const allowables a = material();
    struct sdCase {
        const char* what;
        vectorN stresses;
        float tresca, vm2d, vm3d;
    };
    const float r3 = std::sqrt(3.0f);
    // Tresca is given as the greatest shear stress, half the largest difference of principal
    // stresses with the zero out-of-plane one counted: 100 and 100 give 50, while 100 and -60 give
    // 80. Von Mises for the latter is the root of 10000 + 6000 + 3600, which is 140. The plane
    // forms ignore the 33 stress, hence the zeros in the through thickness row.
    const std::vector<sdCase> cases = {
        {"uniaxial", ply(400, 0, 0, 0, 0, 0), 200, 400, 400},
        {"pure shear", ply(0, 0, 0, 0, 0, -30), 30, r3 * 30, r3 * 30},
        {"equal biaxial", ply(100, 100, 0, 0, 0, 0), 50, 100, 100},
        {"biaxial opposite", ply(100, -60, 0, 0, 0, 0), 80, 140, 140},
        {"through thickness", ply(0, 0, 50, 0, 0, 0), 0, 0, 50},
        {"unloaded", ply(0, 0, 0, 0, 0, 0), 0, 0, 0},
    };
    for (const sdCase& c : cases) {
        expectClose(a.calcScalarDerived(C::Tresca2D, zero, c.stresses, zero), c.tresca, c.what);
        expectClose(a.calcScalarDerived(C::VonMises2D, zero, c.stresses, zero), c.vm2d, c.what);
        expectClose(a.calcScalarDerived(C::VonMises3D, zero, c.stresses, zero), c.vm3d, c.what);
    }
    const vectorN uni = ply(400, 0, 0, 0, 0, 0);
    const vectorN shear = ply(0, 0, 0, 0, 0, 30);
    // The index is taken over st = 400. For Tresca the shear counts twice, so 400 uniaxial gives 2
    // * 200 / 400 = 1 and a shear of 30 gives 60 / 400 = 0.15. The reserve factor is 1 / (index *
    // fos), and infinity for an index of zero.
    check(a, {
                 {"uniaxial", C::Tresca2D, zero, uni, 1, 1.5f, 1 / 1.5f},
                 {"uniaxial", C::VonMises2D, zero, uni, 1, 1.5f, 1 / 1.5f},
                 {"uniaxial", C::VonMises3D, zero, uni, 1, 1.5f, 1 / 1.5f},
                 {"shear", C::Tresca2D, zero, shear, 0.15f, 1, 1 / 0.15f},
                 {"unloaded", C::Tresca2D, zero, zero, 0, 1, inf},
                 {"unloaded", C::VonMises3D, zero, zero, 0, 1, inf},
             });
}

TEST(Criteria, MaximumStrainAndStress) {
    const allowables a = material();
    // The index is the largest ratio of a component to the allowable of its own sign. In the mixed
    // row these are 600/1200 = 0.5, 40/50 = 0.8 and 35/70 = 0.5, so 0.8 governs and the reserve
    // factor is 1/0.8 = 1.25. The mixed strains give the same three ratios.
    check(a, {
        {"fibre compression", C::MaxStress, zero, ply(-1200, 0, 0, 0, 0, 0), 1, 2, 0.5f},
        {"fibre tension", C::MaxStress, zero, ply(1500, 0, 0, 0, 0, 0), 1, 1, 1},
        {"mixed", C::MaxStress, zero, ply(-600, 40, 0, 0, 0, -35), 0.8f, 1, 1.25f},
        {"out of plane", C::MaxStress3D, zero, ply(0, 0, 0, 35, 0, 0), 1, 1, 1},
        {"through thickness", C::MaxStress3D, zero, ply(0, 0, -90, 0, 0, 0), 0.5f, 1, 2},
        {"strains only", C::MaxStrain, ply(0.006f, 0, 0, 0, 0, 0), zero, 0.5f, 1, 2},
        {"mixed strains", C::MaxStrain, ply(-0.005f, 0.004f, 0, 0, 0, 0.015f), zero, 0.8f, 1,
         1.25f},
        {"out of plane strain", C::MaxStrain3D, ply(0, 0, 0, 0.025f, 0, 0), zero, 1, 1, 1},
        {"shear 31 strain", C::MaxStrain3D, ply(0, 0, 0, 0, -0.014f, 0), zero, 0.5f, 1, 2},
        // The in-plane forms read components 0, 1 and 5 only, and each reads
        // its own vector: an unloaded ply for the criterion never governs.
        {"stresses only", C::MaxStrain, zero, ply(1500, 50, 0, 0, 0, 70), 0, 1, inf},
        {"strains only", C::MaxStress, ply(0.01f, 0.01f, 0, 0, 0, 0.01f), zero, 0, 1, inf},
        {"out of plane", C::MaxStress, zero, ply(0, 0, 40, 35, 60, 0), 0, 1, inf},
        {"out of plane strain", C::MaxStrain, ply(0, 0, 0, 0.025f, 0, 0), zero, 0, 1, inf},
        {"unloaded", C::MaxStress3D, zero, zero, 0, 1, inf},
        {"unloaded", C::MaxStrain3D, zero, zero, 0, 1, inf},
    });
    // The failure index of an unloaded ply is a positive zero.
    EXPECT_FALSE(std::signbit(a.calcFailureIndex(C::MaxStress, zero, zero, zero)));
}

TEST(Criteria, TsaiHill) {
    const allowables a = material();
    // The five versions must agree wherever only tensile fibre stress or in-plane shear acts; they
    // differ in the treatment of compression and of the third direction, which the next table
    // covers.
    for (int id : {C::TsaiHill, C::TsaiHill_b, C::TsaiHill_c, C::TsaiHill3D, C::TsaiHill3D_b}) {
        check(a, {
            {"fibre tension", id, zero, ply(1500, 0, 0, 0, 0, 0), 1, 1, 1},
            {"shear", id, zero, ply(0, 0, 0, 0, 0, 70), 1, 1, 1},
            {"unloaded", id, zero, zero, 0, 1, noFailure},
        });
    }
    const vectorN comp = ply(-1200, 0, 0, 0, 0, 0);
    const vectorN thick = ply(0, 0, 40, 0, 0, 0);
    // The b versions divide by the tensile allowable even in compression: (1200/1500)² = 0.64
    // against (1200/1200)² = 1 for the others. The index is quadratic in the load, so the reserve
    // factor is 1 / (sqrt(index) * fos): 1.25 at a factor of 1 and 0.625 at 2. The plane versions
    // do not see the 33 stress.
    check(a, {
        {"fibre compression", C::TsaiHill, zero, comp, 1, 1, 1},
        {"fibre compression", C::TsaiHill_c, zero, comp, 1, 1, 1},
        {"fibre compression", C::TsaiHill3D, zero, comp, 1, 1, 1},
        {"fibre compression", C::TsaiHill_b, zero, comp, 0.64f, 1, 1.25f},
        {"fibre compression", C::TsaiHill3D_b, zero, comp, 0.64f, 2, 0.625f},
        {"through thickness", C::TsaiHill3D, zero, thick, 1, 1, 1},
        {"through thickness", C::TsaiHill3D_b, zero, thick, 1, 1, 1},
        {"through thickness", C::TsaiHill, zero, thick, 0, 1, noFailure},
        {"through thickness", C::TsaiHill_c, zero, thick, 0, 1, noFailure},
        // Version c: the interaction allowable follows the sign of the product.
        {"biaxial compression", C::TsaiHill_c, zero, ply(-100, -20, 0, 0, 0, 0),
         1e4f / 1200 / 1200 - 2000.0f / 1500 / 1500 + 400.0f / 200 / 200, 1, unchecked},
        {"opposite signs", C::TsaiHill_c, zero, ply(-100, 20, 0, 0, 0, 0),
         1e4f / 1200 / 1200 + 2000.0f / 1200 / 1200 + 400.0f / 50 / 50, 1, unchecked},
        {"opposite signs", C::TsaiHill, zero, ply(-100, 20, 0, 0, 0, 0),
         1e4f / 1200 / 1200 + 2000.0f / 1200 / 1200 + 400.0f / 50 / 50, 1, unchecked},
        {"version b", C::TsaiHill_b, zero, ply(-100, -20, 0, 0, 0, 0),
         1e4f / 1500 / 1500 - 2000.0f / 1500 / 1500 + 400.0f / 50 / 50, 1, unchecked},
    });

    // Three-dimensional interaction terms, against the Hill form
    // F(s22-s33)² + G(s33-s11)² + H(s11-s22)² + shear terms.
    const float X = 1500, Y = 200, Z = 40;
    // Each allowable follows the sign of its stress: X and Z are the tensile s1t and s3t, while Y
    // is the compressive s2c because s22 is -100.
    const float iX = 1 / (X * X), iY = 1 / (Y * Y), iZ = 1 / (Z * Z);
    // With these allowables H is negative, about -3.0e-4, so the state also checks that the
    // coefficients are not clipped at zero.
    const float F = 0.5f * (iY + iZ - iX), G = 0.5f * (iZ + iX - iY), H = 0.5f * (iX + iY - iZ);
    const float s11 = 300, s22 = -100, s33 = 20, s23 = 10, s31 = 15, s12 = 30;
    const float hill = F * (s22 - s33) * (s22 - s33) + G * (s33 - s11) * (s33 - s11) +
                       H * (s11 - s22) * (s11 - s22) + s23 * s23 / (35.0f * 35) +
                       s31 * s31 / (60.0f * 60) + s12 * s12 / (70.0f * 70);
    check(a, {{"3D state", C::TsaiHill3D, zero, ply(s11, s22, s33, s23, s31, s12), hill, 2,
               1 / (std::sqrt(hill) * 2)}});

    // A transverse allowable over twice the longitudinal one can make the
    // index negative: no failure.
    allowables odd;
    // With s1t = 1 and s2t = 3 the state (1, 2.25) gives 1 - 2.25 + 0.75² = -0.6875. A negative
    // index has no real root, so the reserve factor has to be 1e20 and not NaN.
    odd.insertAllowables({{"s1t", 1}, {"s2t", 3}, {"s12", 1}});
    check(odd, {{"negative index", C::TsaiHill, zero, ply(1, 2.25f, 0, 0, 0, 0), -0.6875f, 1,
                 noFailure}});
}

TEST(Criteria, TsaiWuAndHoffman) {
    const allowables a = material();
    // At each strength the linear term makes up for the mixed product in the squared one: 1500² /
    // (1500 * 1200) = 1.25, and (1/1500 - 1/1200) * 1500 = -0.25, which add up to 1.
    for (int id : {C::TsaiWu, C::TsaiWu3D, C::Hoffman}) {
        check(a, {
            {"fibre tension", id, zero, ply(1500, 0, 0, 0, 0, 0), 1, 2, 0.5f},
            {"fibre compression", id, zero, ply(-1200, 0, 0, 0, 0, 0), 1, 1.25f, 0.8f},
            {"transverse tension", id, zero, ply(0, 50, 0, 0, 0, 0), 1, 1, 1},
            {"transverse compression", id, zero, ply(0, -200, 0, 0, 0, 0), 1, 1, 1},
            {"shear", id, zero, ply(0, 0, 0, 0, 0, 70), 1, 1, 1},
            // Unloaded: the polynomial never reaches 1.
            {"unloaded", id, zero, zero, 0, 1, inf},
        });
    }
    check(a, {
        {"through thickness", C::TsaiWu3D, zero, ply(0, 0, 40, 0, 0, 0), 1, 1, 1},
        {"through thickness", C::TsaiWu, zero, ply(0, 0, 40, 0, 0, 0), 0, 1, inf},
        {"through thickness", C::Hoffman, zero, ply(0, 0, 40, 0, 0, 0), 0, 1, inf},
    });

    // Half the load of a state on the failure surface: a·x² + b·x = 1 at x = 1
    // for the full state, so the reserve factor of the half state is 2.
    const vectorN state = ply(300, 20, 0, 0, 0, 10);
    // The index is about 0.36, yet the reserve factor is about 2.08 and not 1/0.36, because the
    // linear terms grow with the load and the others with its square. Scaling the state by the
    // factor must therefore bring the index to 1.
    const float fi = a.calcFailureIndex(C::TsaiWu, zero, state, zero);
    const float rf = a.calcReserveFactor(C::TsaiWu, 1, zero, state, zero);
    const vectorN atFailure = ply(300 * rf, 20 * rf, 0, 0, 0, 10 * rf);
    expectClose(a.calcFailureIndex(C::TsaiWu, zero, atFailure, zero), 1, "scaled to failure");
    EXPECT_LT(fi, 1.0f);

    // Tsai-Wu with the Hoffman coupling equals Hoffman; with no coupling, the
    // sum of the uncoupled terms.
    allowables coupled = material();
    // The coupling term enters as 2 * F12 * s11 * s22, so this value yields -s11 * s22 / (1500 *
    // 1200), the product term of Hoffman.
    coupled.insertAllowables({{"F12", -1.0f / (2 * 1500.0f * 1200.0f)}});
    expectClose(coupled.calcFailureIndex(C::TsaiWu, zero, state, zero),
                a.calcFailureIndex(C::Hoffman, zero, state, zero), "F12 of Hoffman");
    expectClose(coupled.calcReserveFactor(C::TsaiWu, 1.5f, zero, state, zero),
                a.calcReserveFactor(C::Hoffman, 1.5f, zero, state, zero), "F12 of Hoffman");
    const float uncoupled = 300.0f * 300 / (1500 * 1200) + 20.0f * 20 / (50 * 200) +
                            10.0f * 10 / (70 * 70) + (1 / 1500.0f - 1 / 1200.0f) * 300 +
                            (1 / 50.0f - 1 / 200.0f) * 20;
    expectClose(fi, uncoupled, "no coupling");

    // Coupling terms that cancel the squared ones leave a linear polynomial:
    // b·x = 1 at x = 1/b.
    allowables linear;
    // The squared terms are 1/8 each and twice F12 is -1/4, so at (1, 1) they cancel and only 2 *
    // (1/2 - 1/4) = 0.5 is left. The usual root formula would divide by zero here. With both signs
    // turned the polynomial falls as the load grows and never reaches 1.
    linear.insertAllowables({{"s1t", 2}, {"s1c", 4}, {"s2t", 2}, {"s2c", 4}, {"s12", 1},
                             {"F12", -0.125f}});
    check(linear, {
        {"linear", C::TsaiWu, zero, ply(1, 1, 0, 0, 0, 0), 0.5f, 1, 2},
        {"linear, falling", C::TsaiWu, zero, ply(-1, -1, 0, 0, 0, 0), -0.5f, 1, inf},
    });
}

TEST(Criteria, Puck) {
    const allowables a = material();
    // Fibre and matrix are separate modes and the larger one counts: 750/1500 = 0.5 and 56/70 =
    // 0.8 give 0.8, not a sum. In Puck_b the fibre stress likewise adds nothing to a transverse
    // stress that is already at its limit.
    check(a, {
        {"fibre and shear", C::Puck, zero, ply(750, 0, 0, 0, 0, 56), 0.8f, 1, 1.25f},
        {"fibre compression", C::Puck, zero, ply(-1200, 0, 0, 0, 0, 0), 1, 1, 1},
        {"transverse compression", C::Puck, zero, ply(0, -200, 0, 0, 0, 0), 1, 1, 1},
        {"unloaded", C::Puck, zero, zero, 0, 1, inf},
        {"fibre and shear", C::Puck_b, zero, ply(750, 0, 0, 0, 0, 70), 1, 2, 0.5f},
        {"fibre and transverse tension", C::Puck_b, zero, ply(750, 50, 0, 0, 0, 0), 1, 1, 1},
        {"fibre and transverse compression", C::Puck_b, zero, ply(750, -200, 0, 0, 0, 0), 1, 1,
         1},
        {"fibre alone", C::Puck_b, zero, ply(-600, 0, 0, 0, 0, 0), 0.5f, 1, 2},
        {"unloaded", C::Puck_b, zero, zero, 0, 1, inf},
        // The fibre stress enters the matrix mode over the tension allowable.
        {"fibre tension", C::Puck_c, zero, ply(1500, 0, 0, 0, 0, 0), 1, 1, 1},
        {"fibre compression", C::Puck_c, zero, ply(-1200, 0, 0, 0, 0, 0), 1, 1, 1},
        {"fibre tension, half", C::Puck_c, zero, ply(750, 0, 0, 0, 0, 0), 0.5f, 1, 2},
        {"unloaded", C::Puck_c, zero, zero, 0, 1, inf},
    });
    // With the fibre term alone the matrix root of Puck_c is 2/fos, twice the
    // fibre factor; tipping the shear in shows the matrix mode governing.
    const vectorN mixed = ply(1200, 0, 0, 0, 0, 50);
    // The matrix mode takes a quarter of the squared fibre ratio: 0.510 + 0.16 = 0.670, whose root
    // is 0.819. The fibre mode alone is 1200/1500 = 0.8, so the matrix mode just governs and the
    // reserve factor is about 1.22 instead of 1.25.
    const float a2 = 50.0f * 50 / (70 * 70) + 1200.0f * 1200 * 0.25f / (1500 * 1500);
    expectClose(a.calcReserveFactor(C::Puck_c, 1, zero, mixed, zero), 1 / std::sqrt(a2),
                "matrix governs");
}

TEST(Criteria, Hashin) {
    const allowables a = material();
    // Hashin_b gives the fibre mode, Hashin_c the matrix mode and Hashin the worse of the two; the
    // 3D forms are split the same way. The index is the root of the quadratic sum, as in sqrt(0.5²
    // + 1²) = sqrt(1.25). In the row with 31 shear, 56 is taken over s12 = 70, not over s31 = 60:
    // 0.6² + 0.8² = 1. In the biaxial row the 23 shear term vanishes, because 25² equals 25 * 25.
    check(a, {
        {"fibre tension", C::Hashin_b, zero, ply(1500, 0, 0, 0, 0, 0), 1, 1, 1},
        {"fibre compression", C::Hashin_b, zero, ply(-1200, 0, 0, 0, 0, 0), 1, 1, 1},
        {"fibre and shear", C::Hashin_b, zero, ply(750, 0, 0, 0, 0, 70), std::sqrt(1.25f), 1,
         1 / std::sqrt(1.25f)},
        {"matrix tension", C::Hashin_c, zero, ply(0, 50, 0, 0, 0, 0), 1, 1, 1},
        {"matrix compression", C::Hashin_c, zero, ply(0, -200, 0, 0, 0, 0), 1, 1, 1},
        {"shear", C::Hashin_c, zero, ply(0, 0, 0, 0, 0, 70), 1, 2, 0.5f},
        {"both modes", C::Hashin, zero, ply(750, 50, 0, 0, 0, 0), 1, 1, 1},
        {"fibre governs", C::Hashin, zero, ply(1500, 25, 0, 0, 0, 0), 1, 1, 1},
        {"fibre and shear 31", C::Hashin3D_b, zero, ply(900, 0, 0, 0, 56, 0), 1, 1, 1},
        {"fibre compression", C::Hashin3D_b, zero, ply(-1200, 0, 0, 0, 0, 0), 1, 1, 1},
        {"matrix tension", C::Hashin3D_c, zero, ply(0, 50, 0, 0, 0, 0), 1, 1, 1},
        {"biaxial with 23 shear", C::Hashin3D_c, zero, ply(0, 25, 25, 25, 0, 0), 1, 1, 1},
        {"matrix compression", C::Hashin3D_c, zero, ply(0, -200, 0, 0, 0, 0), 1, 1, 1},
        {"both modes", C::Hashin3D, zero, ply(750, 0, 50, 0, 0, 0), 1, 1, 1},
    });
    // An unloaded mode never governs: a ply loaded across the fibres only has
    // the reserve factor of its matrix mode, and an unloaded ply none at all.
    check(a, {
        {"no fibre stress", C::Hashin_b, zero, ply(0, 50, 0, 0, 0, 0), 0, 1, inf},
        {"no fibre stress", C::Hashin3D_b, zero, ply(0, 50, 0, 0, 0, 0), 0, 1, inf},
        {"no fibre stress", C::Hashin, zero, ply(0, 25, 0, 0, 0, 0), 0.5f, 1, 2},
        {"no fibre stress", C::Hashin3D, zero, ply(0, 25, 0, 0, 0, 0), 0.5f, 1, 2},
        {"no matrix stress", C::Hashin, zero, ply(750, 0, 0, 0, 0, 0), 0.5f, 1, 2},
        {"unloaded", C::Hashin_c, zero, zero, 0, 1, inf},
        {"unloaded", C::Hashin3D_c, zero, zero, 0, 1, inf},
        {"unloaded", C::Hashin, zero, zero, 0, 1, inf},
        {"unloaded", C::Hashin3D, zero, zero, 0, 1, inf},
    });
}

TEST(Criteria, ReserveFactorsOfPuckAndHashinScaleWithFos) {
    const allowables a = material();
    const vectorN s = ply(400, -30, 10, 8, 12, 20);
    // The loop counts on the ids from Puck_b to Hashin3D_c, 45 to 52, being consecutive.
    for (int id = C::Puck_b; id <= C::Hashin3D_c; ++id) {
        const float rf1 = a.calcReserveFactor(id, 1, zero, s, zero);
        // The state loads all six components so that each mode has a load. An infinite factor
        // would pass the doubling check below without proving anything, hence the assertion.
        ASSERT_TRUE(std::isfinite(rf1) && rf1 > 0) << id;
        expectClose(a.calcReserveFactor(id, 0.5f, zero, s, zero), 2 * rf1, "fos 0.5");
        expectClose(a.calcFailureIndex(id, zero, s, zero), 1 / rf1, "index");
    }
}

TEST(Criteria, HoneycombShearAndStrain) {
    const allowables a = material();
    const vectorN inPlane = ply(1500, -200, 0, 0, 0, 70);
    const vectorN shear34 = ply(0, 0, 0, 3, 4, 0);
    // Honey3D and HoneyShear add squared ratios: 21/35 = 0.6 and 48/60 = 0.8 give 1. HoneyShear_b
    // and Ilss take the resultant of the two shears, 5 for 3 and 4, over 35 and 45. YamadaSun
    // keeps the square as its index, so half the fibre strength gives 0.25 and a reserve factor of
    // 2. YamadaSun_b takes the worse of warp and weft, which is why 0.25 from each stays 0.25.
    check(a, {
        {"through thickness tension", C::Honey3D, zero, ply(0, 0, 40, 0, 0, 0), 1, 1, 1},
        {"through thickness compression", C::Honey3D, zero, ply(0, 0, -180, 0, 0, 0), 1, 1, 1},
        {"shears", C::Honey3D, zero, ply(0, 0, 0, 21, 48, 0), 1, 2, 0.5f},
        {"in plane", C::Honey3D, zero, inPlane, 0, 1, inf},
        {"in plane", C::HoneyShear, zero, inPlane, 0, 1, inf},
        {"through thickness", C::HoneyShear, zero, ply(0, 0, 40, 0, 0, 0), 0, 1, inf},
        {"shears", C::HoneyShear, zero, ply(0, 0, 0, 21, 48, 0), 1, 1, 1},
        {"3-4-5", C::HoneyShear_b, zero, shear34, 5 / 35.0f, 2, 35 / 10.0f},
        {"3-4-5", C::Ilss, zero, shear34, 5 / 45.0f, 2, 45 / 10.0f},
        {"unloaded", C::Ilss, zero, zero, 0, 1, inf},
        {"fibre strain", C::CombStrain2D, ply(0.012f, 0, 0, 0, 0, 0), zero, 1, 1, 1},
        {"warp with shear", C::CombStrain2D, ply(0.0072f, 0, 0, 0, 0, 0.024f), zero, 1, 1, 1},
        {"weft compression", C::CombStrain2D, ply(0, -0.02f, 0, 0, 0, 0), zero, 1, 1, 1},
        {"stresses only", C::CombStrain2D, zero, inPlane, 0, 1, inf},
        {"half fibre", C::YamadaSun, zero, ply(750, 0, 0, 0, 0, 0), 0.25f, 1, 2},
        {"transverse ignored", C::YamadaSun, zero, ply(0, 500, 0, 0, 0, 0), 0, 1, noFailure},
        {"unloaded", C::YamadaSun, zero, zero, 0, 1, noFailure},
        {"weft", C::YamadaSun_b, zero, ply(0, 50, 0, 0, 0, 0), 1, 1, 1},
        {"warp and weft", C::YamadaSun_b, zero, ply(750, -100, 0, 0, 0, 0), 0.25f, 1, 2},
        {"fibre compression", C::YamadaSun_b, zero, ply(-1200, 0, 0, 0, 0, 35), 1.25f, 1,
         1 / std::sqrt(1.25f)},
    });
    expectClose(a.calcScalarDerived(C::HoneyShear_b, zero, shear34, zero), 5, "SD");
    expectClose(a.calcScalarDerived(C::Ilss, zero, shear34, zero), 5, "SD");
    expectClose(a.calcScalarDerived(C::Ilss, zero, zero, zero), 0, "SD");
}

TEST(Criteria, ShortVectorIsRefused) {
    const allowables a = material();
    // This one has all six components; three is the vector that is too short.
    const vectorN shortOne = ply(0, 0, 0, 0, 0, 0);
    vectorN three(3);
    CoutCapture out;
    // MaxStrain needs component 5, which a vector of three lacks. The reserve factor is reached
    // through the failure index, so the expected trace runs from component() through
    // calcFailureIndex to calcReserveFactor, and the error carries the text of the outermost
    // function.
    dravik::err e = expectErr([&] { a.calcReserveFactor(C::MaxStrain, 1, three, zero, zero); });
    EXPECT_EQ(e.getFunctionText(), "allowables::calcReserveFactor(...)");
    const std::string at = "CLA/allowables/allowables:N";
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              testing_support::raisedLines("COMMON/algebra/vectorN:N", "vectorN::component",
                                           "invalid component") +
                  testing_support::tracedLines("COMMON/algebra/vectorN:N",
                                               "vectorN::component") +
                  testing_support::tracedLines(at, "allowables::calcFailureIndex(...)") +
                  testing_support::tracedLines(at, "allowables::calcReserveFactor(...)"));
    out.clear();
    e = expectErr([&] { a.calcScalarDerived(C::VonMises3D, zero, three, zero); });
    EXPECT_EQ(e.getFunctionText(), "allowables::calcScalarDerived(...)");
    // Reading the strains only, a criterion leaves a short stress vector alone.
    EXPECT_EQ(a.calcFailureIndex(C::CombStrain2D, shortOne, three, three), 0.0f);
}

TEST(Criteria, EvaluationAllocatesNothing) {
    const allowables a = material();
    const vectorN strains = ply(0.002f, -0.001f, 0.0005f, 0.001f, -0.002f, 0.003f);
    const vectorN stresses = ply(300, -40, 10, 8, -12, 25);
    const std::vector<int> ids = allIds();
    // Guards the loop below: with an empty or shortened list the allocation count would stay the
    // same for the wrong reason.
    ASSERT_EQ(ids.size(), 31u);
    // The count is read after the record, the vectors and the id list have been built, since these
    // may allocate themselves.
    const long before = testing_support::allocationCount();
    // Adding up the results keeps each of them in use, and one infinite or NaN value among them
    // would show in the final check.
    float sum = 0;
    for (int id : ids) {
        sum += a.calcScalarDerived(id, strains, stresses, strains);
        sum += a.calcFailureIndex(id, strains, stresses, strains);
        sum += a.calcReserveFactor(id, 1.5f, strains, stresses, strains);
    }
    EXPECT_EQ(testing_support::allocationCount(), before);
    EXPECT_TRUE(std::isfinite(sum));
}

// The polynomials made ready on a record give the values of the criteria
// themselves to the bit, whatever the record (couplings, missing allowables,
// a linear polynomial) and the state (signs, zeros, a stress without a
// number).
TEST(Criteria, PreparedPolynomialsGiveTheCriteriasValues) {
    std::vector<int> polynomials;
    for (int id : allIds())
        if (allowables::isInteraction(id)) polynomials.push_back(id);
    EXPECT_EQ(polynomials, (std::vector<int>{C::TsaiWu, C::TsaiWu3D, C::Hoffman}));

    allowables coupled = material();
    coupled.insertAllowables({{"F12", -2e-7f}, {"F23", 3e-5f}, {"F31", -1e-6f}});
    // This record has no transverse allowables, so the polynomial is also prepared with some of
    // its strengths absent.
    allowables partial;
    partial.insertAllowables({{"s1t", 1500.0f}, {"s1c", 1200.0f}, {"s12", 70.0f}});
    allowables linear;
    linear.insertAllowables({{"s1t", 2}, {"s1c", 4}, {"s2t", 2}, {"s2c", 4}, {"s12", 1},
                             {"F12", -0.125f}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> states = {
        {0, 0, 0, 0, 0, 0},           {300, 20, 0, 0, 0, 10},     {-1200, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},           {-1, -1, 0, 0, 0, 0},       {0, 0, 40, 0, 0, 0},
        {700, -150, 30, 12, -20, 55}, {-3e4f, 2e3f, -90, 1, 2, 3}, {nan, 10, 0, 0, 0, 5},
        {1e-30f, -1e-30f, 0, 0, 0, 0}};
    // Compares the bit patterns, because == would take -0 for +0 and would reject a NaN that both
    // sides deliver alike.
    const auto bits = [](float x) {
        std::uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (const allowables* a : {&coupled, &partial, &linear})
        for (int id : polynomials) {
            // The polynomial depends on the record and the criterion only, so it is prepared once
            // and then used for all states and both factors of safety.
            const allowables::interaction I = a->interactionOf(id);
            for (const std::vector<float>& s : states) {
                const vectorN v = ply(s[0], s[1], s[2], s[3], s[4], s[5]);
                // The prepared form reads six plain floats in the component order of ply(), so s
                // and v describe the same state.
                EXPECT_EQ(bits(allowables::interactionFailureIndex(I, s.data())),
                          bits(a->calcFailureIndex(id, zero, v, zero)))
                    << id << " " << s[0] << " " << s[1];
                for (float fos : {1.0f, 1.5f})
                    EXPECT_EQ(bits(allowables::interactionReserveFactor(I, fos, s.data())),
                              bits(a->calcReserveFactor(id, fos, zero, v, zero)))
                        << id << " " << s[0] << " " << s[1] << " " << fos;
            }
        }
}

// A state whose component is no number gives no number: every criterion
// value (equivalent stress, failure index, reserve factor) is NaN, or that
// of the same state without the component when the criterion does not read
// it; never another number.
TEST(Criteria, aComponentThatIsNoNumberGivesNoNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const allowables a = material();
    // No component is zero, so a criterion that quietly dropped a NaN component it normally reads
    // would tend to give a different number and be caught.
    const float base[6] = {300, 20, 10, 5, 4, 30};
    const float baseStrains[6] = {0.002f, 0.001f, 0.0005f, 0.0003f, 0.0002f, 0.004f};
    const vectorN sig = ply(base[0], base[1], base[2], base[3], base[4], base[5]);
    const vectorN eps = ply(baseStrains[0], baseStrains[1], baseStrains[2], baseStrains[3],
                            baseStrains[4], baseStrains[5]);
    const auto bits = [](float x) {
        std::uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (int id : allIds()) {
        for (int c = 0; c < 6; ++c) {
            vectorN s = sig, e = eps;
            // Strain and stress are spoiled together, so the same loop serves criteria that read
            // either vector.
            s.component(c) = nan;
            e.component(c) = nan;
            const std::string what = C::getCritName(id) + " component " + std::to_string(c);
            // Each pair holds the value with the NaN component first and the one of the intact
            // state second. For ids without an equivalent stress both entries of the first pair
            // are -1, which passes as equal bits.
            const float values[3][2] = {
                {a.calcScalarDerived(id, e, s, zero), a.calcScalarDerived(id, eps, sig, zero)},
                {a.calcFailureIndex(id, e, s, zero), a.calcFailureIndex(id, eps, sig, zero)},
                {a.calcReserveFactor(id, 1.5f, e, s, zero),
                 a.calcReserveFactor(id, 1.5f, eps, sig, zero)}};
            for (const auto& v : values)
                EXPECT_TRUE(std::isnan(v[0]) || bits(v[0]) == bits(v[1]))
                    << what << ": " << v[0] << " for " << v[1];
        }
    }
}
