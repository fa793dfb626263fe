/*
 * These tests drive the laminate class through its whole calculation: small mixed force and strain
 * systems, the response to a load, results read back at an angle, ply results and failure
 * criteria. Most cases build a laminate with helpers such as crossPly and orthoBase, call
 * calcResponse with a database and a load, then read the stored response through getters or
 * evaluate criteria on it. Expected numbers come from laminate theory by hand or from a second
 * path that must agree. Failing calls run under CoutCapture, so that their printed trace can be
 * compared and the caller's outputs examined afterwards. Order matters: results and criteria need
 * a previous calcResponse, and copying a laminate or calling reInitResponse drops the response.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/checks.hpp"
#include "CLA/laminate/laminate_calc_support.hpp"
#include "CLA/laminate/workspace.hpp"
#include "support/alloc_failure.hpp"

namespace {

// Message raised by the laminate results, the ply results and the extreme criteria when no
// mechanical response is stored. Moisture getters raise a different text, so this constant does
// not serve for them.
const char* const mechanicalUndefined = "laminate mechanical loading undefined.";

using resultGet = void (laminate::*)(float, vectorN&) const;

// The name must be spelled exactly like the method behind the pointer: RefusedWithoutResponse
// builds the expected error text from it, for instance "laminate::" + "getMoments" + "(...)".
struct namedGet {
    const char* name;
    resultGet get;
};

// Loops over this table cover refusal, rotation, stored responses, allocation and threads, so a
// getter added here is tested for all of them at once. The four shear entries give two components
// and the others three; AnglesAndDerivedForms picks its rotation rule from that size.
const std::vector<namedGet> laminateResults = {
    {"getNormalStrains", &laminate::getNormalStrains},
    {"getCurvatures", &laminate::getCurvatures},
    {"getShearStrains", &laminate::getShearStrains},
    {"getAverageInPlaneStrains", &laminate::getAverageInPlaneStrains},
    {"getAverageShearStrains", &laminate::getAverageShearStrains},
    {"getFlexuralStrains", &laminate::getFlexuralStrains},
    {"getNormalForces", &laminate::getNormalForces},
    {"getMoments", &laminate::getMoments},
    {"getShearForces", &laminate::getShearForces},
    {"getAverageInPlaneStresses", &laminate::getAverageInPlaneStresses},
    {"getAverageShearStresses", &laminate::getAverageShearStresses},
    {"getFlexuralStresses", &laminate::getFlexuralStresses},
};

// Starts from an empty vector at each call and returns plain floats, so EXPECT_EQ compares size
// and values together. The fresh output has to be sized each time, which is why the allocation
// tests call the getters directly with outputs they keep.
std::vector<float> at(const laminate& l, resultGet get, float theta) {
    vectorN v;
    (l.*get)(theta, v);
    return valuesOf(v);
}

// Membrane strains of the cross-ply under Nxx = n alone, by hand: A11 = A22
// = a, A12 = b.
double crossA() { return 0.5 * (Q0()[0][0] + Q0()[1][1]); }
// Exchanging the ply axes swaps Q11 and Q22 but leaves Q12 as it is, so all four plies contribute
// the same value. With 4 x 0.25 = 1 of total thickness, A12 is simply Q12, while A11 averages Q11
// and Q22 with weights 0.5 each.
double crossB() { return Q0()[0][1]; }

// Takes strains in the ply's own axes, so callers swap the two arguments for a 90 degree ply.
// In-plane shear is left out: plies at 0 or 90 degrees under Nxx alone carry none.
std::vector<double> plyStress(const rows& q, double e1, double e2) {
    return {q[0][0] * e1 + q[0][1] * e2, q[1][0] * e1 + q[1][1] * e2};
}

// The cross-ply with a response to Nxx = 100 at every position.
laminate loadedCrossPly(const dataBase& db) {
    laminate l = crossPly();
    // The three flags choose the positions at which ply results are stored, the second one being
    // Mid. All set, four plies give 12 layers; with true, false, true they give 8, and Mid is then
    // absent from every ply map.
    l.calcResponse(db, 0.0f, forces({100, 0, 0, 0, 0, 0, 0, 0}), true, true, true);
    return l;
}

// The keys come out in map order, by ply number and then by position name, and without duplicates,
// so a comparison with layers() checks the order as well as the content.
std::vector<idfier> keysOf(const std::map<idfier, vectorN>& m) {
    std::vector<idfier> out;
    for (const auto& e : m) out.push_back(e.first);
    return out;
}

// Keeps the order written in the list. Expected keys must therefore be written in the map's own
// order, "Inf" before "Mid" before "Sup" within a ply.
std::vector<idfier> layers(std::initializer_list<std::pair<int, const char*>> l) {
    std::vector<idfier> out;
    for (const auto& p : l) out.emplace_back(p.first, p.second);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Mixed systems

TEST(LaminateMixedSystem, ConstrainAndEliminate) {
    // Constraining one variable of the identity system.
    matrixN I;
    I.initUnit(6);
    vectorN V(6);
    // Indices start at 0, so the fourth variable is the one fixed. The identity couples no
    // variables, so fixing one to 2 must leave the other entries of V at 0 and the matrix exactly
    // as it was.
    laminate::constrainVariable(I, V, 3, 2.0f);
    EXPECT_EQ(valuesOf(V), std::vector<float>({0, 0, 0, 2, 0, 0}));
    rows id(6, std::vector<double>(6, 0.0));
    for (int i = 0; i < 6; ++i) id[i][i] = 1.0;
    expectNear(I, id, 0.0);

    // A symmetric positive definite system: x1 fixed to 0.5, the others
    // eliminated; the result satisfies rows 0 and 2 and V[1] is exact.
    const rows m = {{4, 1, 0.5}, {1, 3, 0.25}, {0.5, 0.25, 2}};
    matrixN M = matrixOf(m);
    V = vectorOf({1, 9, 2});
    // Fixing x1 drops its own equation, so the 9 in V no longer matters, and its known share moves
    // to the right-hand sides. Row 0 then asks 4 x0 + 0.5 x2 = 1 - 0.5 = 0.5, and row 2 asks 0.5
    // x0 + 2 x2 = 2 - 0.125 = 1.875, giving x0 of about 0.0081 and x2 of about 0.9355.
    laminate::constrainVariable(M, V, 1, 0.5f);
    laminate::elimVariable(M, V, 0);
    laminate::elimVariable(M, V, 2);
    const float* x = V.getComponents();
    EXPECT_EQ(x[1], 0.5f);
    EXPECT_NEAR(4 * x[0] + 1 * x[1] + 0.5 * x[2], 1.0, 1e-6);
    EXPECT_NEAR(0.5 * x[0] + 0.25 * x[1] + 2 * x[2], 2.0, 1e-6);
    // Once each variable has been either fixed or eliminated the matrix is exactly the identity,
    // with no rounding residue, and V holds the solution.
    expectNear(M, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0.0);

    // Eliminating every variable solves the system.
    M = matrixOf(m);
    V = vectorOf({1, 2, 3});
    // The variables are eliminated in place, in index order and without exchanging rows. That
    // works here because the matrix is positive definite: the pivots met are 4, then 3 - 0.25 =
    // 2.75, then about 1.93.
    for (int k = 0; k < 3; ++k) laminate::elimVariable(M, V, k);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2], i + 1.0, 1e-6);

    // A zero pivot would spread infinite or NaN values: refused.
    M = matrixOf({{0, 1}, {1, 0}});
    // This system has a solution, x = (7, 4), but its first pivot is 0 and elimVariable does not
    // look for another row. The order of elimination is thus the caller's concern.
    V = vectorOf({4, 7});
    {
        // Errors print to standard output as they are raised and again in each function they pass
        // through. raisedIn gives the lines of the origin and tracedIn those of one function on
        // the way out; line numbers are stripped, so moving code does not break the expectation.
        CoutCapture cap;
        expectErr([&] { laminate::elimVariable(M, V, 0); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("laminateCalc", "laminate::elimVariable", "Detection of zero pivot") +
                      tracedIn("laminateCalc", "laminate::elimVariable(...)"));
    }
    // The refusal comes before anything is written, so the caller still has the system it passed
    // in.
    EXPECT_EQ(valuesOf(V), std::vector<float>({4, 7}));

    // A row with an exact zero in column k is left alone.
    M = matrixOf({{2, 0}, {0, 5}});
    V = vectorOf({4, 7});
    // Row 0 is divided by its pivot 2, which turns V[0] = 4 into 2. Row 1 has 0 in column 0, so
    // nothing is subtracted and it keeps 5 and 7.
    laminate::elimVariable(M, V, 0);
    EXPECT_EQ(valuesOf(V), std::vector<float>({2, 7}));
    EXPECT_EQ(elementsOf(M), std::vector<float>({1, 0, 0, 5}));
}

TEST(LaminateMixedSystem, BadArgumentsChangeNothing) {
    struct badCase {
        int order, size, k;
        const char* message;
    };
    // The indices are one past the end and one before the start. In the last case index 0 is valid
    // for both sizes, so the mismatch alone can cause the refusal.
    const badCase cases[] = {{3, 3, 3, "invalid index"},
                             {3, 3, -1, "invalid index"},
                             {2, 6, 0, "M and V sizes mismatch"}};
    for (const badCase& c : cases)
        for (bool constrain : {true, false}) {
            matrixN M(c.order);
            // A nonzero pivot rules out the zero pivot error in elimVariable, so the message must
            // come from the argument checks. The 3 and the 5 also make a partial write visible in
            // the comparison with m0 and v0.
            M.component(0, 0) = 3.0f;
            vectorN V(c.size);
            V.getComponents()[0] = 5.0f;
            const std::vector<float> m0 = elementsOf(M), v0 = valuesOf(V);
            const std::string name =
                constrain ? "laminate::constrainVariable" : "laminate::elimVariable";
            CoutCapture cap;
            expectErr([&] {
                if (constrain)
                    laminate::constrainVariable(M, V, c.k, 1.0f);
                else
                    laminate::elimVariable(M, V, c.k);
            });
            EXPECT_EQ(withoutLineNumbers(cap.lines()),
                      raisedIn("laminateCalc", name, c.message) +
                          tracedIn("laminateCalc", name + "(...)"));
            EXPECT_EQ(elementsOf(M), m0);
            EXPECT_EQ(valuesOf(V), v0);
        }
}

// ---------------------------------------------------------------------------
// Response

TEST(LaminateResponse, CrossPlyUnderMembraneForceByHand) {
    const dataBase db = orthoBase();
    laminate l = crossPly();
    // The properties are calculated on the way.
    l.calcResponse(db, 0.0f, forces({100, 0, 0, 0, 0, 0, 0, 0}), true, true, true);
    EXPECT_TRUE(l.isMdefined());
    EXPECT_FALSE(l.isTdefined());
    EXPECT_FALSE(l.isHdefined());
    // Solves a ex + b ey = 100 and b ex + a ey = 0 by Cramer's rule. The second equation is Nyy =
    // 0, which is why ey is negative: the laminate contracts across the load.
    const double a = crossA(), b = crossB(), det = a * a - b * b;
    const double ex = a * 100 / det, ey = -b * 100 / det;
    expectNear(vectorOf(at(l, &laminate::getNormalStrains, 0.0f)), {ex, ey, 0.0});
    EXPECT_EQ(at(l, &laminate::getNormalForces, 0.0f), std::vector<float>({100, 0, 0}));
    // The stacking 0/90/90/0 is symmetric, so membrane forces cause no bending. The tolerance is
    // relative to ex, since float rounding leaves a residue in proportion to the strains.
    for (float k : at(l, &laminate::getCurvatures, 0.0f)) EXPECT_NEAR(k, 0.0f, 1e-6f * ex);

    // Ply stresses: the 0 degree plies see (ex, ey), the 90 degree plies
    // (ey, ex) in their axes; through-thickness strain from the 3-D
    // compliance (-nu13/E1, -nu23/E2).
    std::map<idfier, vectorN> sig, eps;
    // An empty filter asks for every stored position, here 4 plies at 3 positions.
    l.getPliesSigma(sig, {});
    l.getPliesEpsilon(eps, {});
    ASSERT_EQ(sig.size(), 12u);
    const std::vector<double> s0 = plyStress(Q0(), ex, ey), s90 = plyStress(Q0(), ey, ex);
    for (int ply = 0; ply < 4; ++ply)
        for (const char* pos : {"Inf", "Mid", "Sup"}) {
            const bool zero = ply == 0 || ply == 3;
            const std::vector<double>& s = zero ? s0 : s90;
            // The six components stand in the order 11, 22, 33, 23, 31, 12. Plane stress leaves
            // the last four at 0 here, yet the strain 33 is not 0, as the in-plane stresses
            // contract the ply through its thickness.
            expectNear(sig.at(idfier(ply, pos)), {s[0], s[1], 0.0, 0.0, 0.0, 0.0}, 1e-5);
            const double e33 = -0.0025 * s[0] - 0.03 * s[1];
            expectNear(eps.at(idfier(ply, pos)),
                       {zero ? ex : ey, zero ? ey : ex, e33, 0.0, 0.0, 0.0}, 1e-5);
        }
    // Equilibrium in laminate axes.
    std::map<idfier, vectorN> lamSig;
    l.getPliesSigmaWrtLamAxes(0.0f, lamSig, {});
    double N = 0.0;
    // Sums thickness times stress over the plies, which must return the applied Nxx. Taking Mid
    // alone is enough because, without curvature, the stress is constant within a ply.
    for (int ply = 0; ply < 4; ++ply) N += 0.25 * lamSig.at(idfier(ply, "Mid")).getComponents()[0];
    EXPECT_NEAR(N, 100.0, 1e-3);
}

TEST(LaminateResponse, GivenValuesComeBackExactly) {
    const dataBase db = orthoBase();
    laminate l = crossPly();
    const std::vector<float> values = {3, -2, 1, 0.5f, 0.25f, -0.125f, 7, -9};
    // With no position asked, the laminate results are still stored and only the ply maps have
    // nothing to give. The eight load components are three normal forces, three moments and two
    // shear forces, in that order.
    l.calcResponse(db, 0.0f, forces(values), false, false, false);
    EXPECT_EQ(at(l, &laminate::getNormalForces, 0.0f), std::vector<float>({3, -2, 1}));
    EXPECT_EQ(at(l, &laminate::getMoments, 0.0f), std::vector<float>({0.5f, 0.25f, -0.125f}));
    EXPECT_EQ(at(l, &laminate::getShearForces, 0.0f), std::vector<float>({7, -9}));

    const std::vector<float> strains = {1e-3f, -2e-3f, 5e-4f, 0.01f, -0.02f, 0.03f, 4e-3f, 1e-3f};
    // The second list gives the kind of each component: 1 for a force, 2 for an imposed strain, 3
    // for a stress, and 0 for a component left unset, which calcResponse refuses.
    l.calcResponse(db, 0.0f, mechanical(strains, {2, 2, 2, 2, 2, 2, 2, 2}), false, false, false);
    EXPECT_EQ(at(l, &laminate::getNormalStrains, 0.0f),
              std::vector<float>({1e-3f, -2e-3f, 5e-4f}));
    EXPECT_EQ(at(l, &laminate::getCurvatures, 0.0f), std::vector<float>({0.01f, -0.02f, 0.03f}));
    EXPECT_EQ(at(l, &laminate::getShearStrains, 0.0f), std::vector<float>({4e-3f, 1e-3f}));
    // The forces are those of the stiffness: N = A e (B = 0), Q = G gamma.
    matrixN S, G;
    l.fill_ABBD_matrix(0.0f, S);
    l.fill_G_matrix(0.0f, G);
    const std::vector<float> N = at(l, &laminate::getNormalForces, 0.0f);
    const std::vector<float> Q = at(l, &laminate::getShearForces, 0.0f);
    for (int i = 0; i < 3; ++i) {
        double n = 0.0;
        // The six columns cover membrane strains and curvatures, so the sum runs over A and B
        // although B is 0 for this stacking.
        for (int j = 0; j < 6; ++j) n += S.component(i, j) * strains[j];
        EXPECT_NEAR(N[i], n, 1e-5 * crossA());
    }
    EXPECT_NEAR(Q[0], G.component(0, 0) * 4e-3 + G.component(0, 1) * 1e-3,
                1e-5 * G.component(0, 0));

    // Mixed: exx imposed, every other component a zero force.
    l.calcResponse(db, 0.0f, mechanical({1e-3f, 0, 0, 0, 0, 0, 0, 0}, {2, 1, 1, 1, 1, 1, 1, 1}),
                   false, false, false);
    const std::vector<float> e = at(l, &laminate::getNormalStrains, 0.0f);
    const std::vector<float> n = at(l, &laminate::getNormalForces, 0.0f);
    EXPECT_EQ(e[0], 1e-3f);
    EXPECT_EQ(n[1], 0.0f);
    // Nyy = 0 gives b exx + a eyy = 0, hence eyy = -b/a exx. Putting this into Nxx = a exx + b eyy
    // gives the reduced stiffness a - b^2/a used in the next line. The imposed values themselves
    // must come back exactly, not just closely.
    EXPECT_NEAR(e[1], -crossB() / crossA() * 1e-3, 1e-9);
    EXPECT_NEAR(n[0], (crossA() - crossB() * crossB() / crossA()) * 1e-3, 1e-6);
}

TEST(LaminateResponse, StressComponentsAndLoadAngle) {
    dataBase db = orthoBase();
    laminate thick;
    for (float angle : {0.0f, 90.0f, 90.0f, 0.0f}) thick.addPly(idfier(1), 0.5f, angle, 0.0f);
    // Stresses: membrane and shear s act as s h, flexural s as s h^2 / 6.
    thick.calcResponse(db, 0.0f, mechanical({10, 0, 0, 6, 0, 0, 3, 0}, {3, 1, 1, 3, 1, 1, 3, 1}),
                       false, false, false);
    // Four plies of 0.5 make h = 2. So the membrane stress 10 becomes 10 x 2 = 20, the flexural
    // stress 6 becomes 6 x 4 / 6 = 4 and the shear stress 3 becomes 3 x 2 = 6.
    EXPECT_EQ(at(thick, &laminate::getNormalForces, 0.0f), std::vector<float>({20, 0, 0}));
    EXPECT_EQ(at(thick, &laminate::getMoments, 0.0f), std::vector<float>({4, 0, 0}));
    EXPECT_EQ(at(thick, &laminate::getShearForces, 0.0f), std::vector<float>({6, 0}));
    // The stress forms give them back.
    EXPECT_EQ(at(thick, &laminate::getAverageInPlaneStresses, 0.0f),
              std::vector<float>({10, 0, 0}));
    EXPECT_EQ(at(thick, &laminate::getFlexuralStresses, 0.0f), std::vector<float>({6, 0, 0}));
    EXPECT_EQ(at(thick, &laminate::getAverageShearStresses, 0.0f), std::vector<float>({3, 0}));

    // A load given at 90 degrees: its Nxx is the laminate's Nyy.
    thick.calcResponse(db, 90.0f, forces({50, 0, 0, 0, 0, 0, 0, 0}), false, false, false);
    const std::vector<float> N = at(thick, &laminate::getNormalForces, 0.0f);
    EXPECT_NEAR(N[0], 0.0f, 1e-4f);
    EXPECT_NEAR(N[1], 50.0f, 1e-4f);
    EXPECT_NEAR(N[2], 0.0f, 1e-4f);
    // Reading at the angle at which the load was given returns the load as it was written, so the
    // angle of a getter is measured like that of calcResponse.
    const std::vector<float> back = at(thick, &laminate::getNormalForces, 90.0f);
    EXPECT_NEAR(back[0], 50.0f, 1e-4f);
}

TEST(LaminateResponse, LoadInOtherUnitsIsConvertedOnACopy) {
    const dataBase db = orthoBase();
    load ld = forces({0.1f, 0.02f, 0, 0.5f, 0, 0, 0.01f, 0});
    // setUnits declares the units the values already stand in, while changeUnits on the copy below
    // rescales the values. Both loads therefore describe the same physical loading, written
    // differently.
    ld.setUnits(std::map<std::string, std::string>{{"L", "mm"}, {"F", "kN"}});
    ld.setTinfsup(0, 25.0f, 35.0f);
    // Taken after the units are set and before any calculation, so the later comparison shows that
    // calcResponse leaves the caller's load alone even when it has to convert it.
    const std::vector<float> before = valuesOf(ld.getFM());
    load converted = ld;
    converted.changeUnits(units());

    laminate a = crossPly(), b = crossPly();
    a.calcResponse(db, 20.0f, ld, true, true, true);
    b.calcResponse(db, 20.0f, converted, true, true, true);
    EXPECT_EQ(valuesOf(ld.getFM()), before);
    for (resultGet g : {&laminate::getNormalStrains, &laminate::getCurvatures,
                        &laminate::getShearStrains, &laminate::getMoments}) {
        const std::vector<float> x = at(a, g, 0.0f), y = at(b, g, 0.0f);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_FLOAT_EQ(x[i], y[i]);
    }
    EXPECT_FLOAT_EQ(a.getGradT(), b.getGradT());
}

TEST(LaminateResponse, UniformTemperatureFreeExpansion) {
    const dataBase db = orthoBase();
    laminate l = crossPly();
    l.setRefT(20.0f);
    load ld = forces({0, 0, 0, 0, 0, 0, 0, 0});
    ld.setTinfsup(0, 30.0f, 30.0f);
    l.calcResponse(db, 0.0f, ld, true, true, true);

    EXPECT_EQ(l.getT0(), 30.0f);
    // The gradient is the difference between top and bottom divided by the thickness, so equal
    // temperatures give exactly 0. The variation is the mean temperature less the reference, 30 -
    // 20 = 10.
    EXPECT_EQ(l.getGradT(), 0.0f);
    EXPECT_EQ(l.getDeltaT(), 10.0f);
    // Free of forces: the stored forces are exactly 0 and the strains those
    // of the free expansion, 10 alfa0.
    EXPECT_EQ(at(l, &laminate::getNormalForces, 0.0f), std::vector<float>({0, 0, 0}));
    vectorN alfa0;
    l.fill_alfa0_vector(0.0f, alfa0);
    const std::vector<float> e = at(l, &laminate::getNormalStrains, 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(e[i], 10.0f * alfa0.getComponents()[i], 1e-7f) << i;
    // By hand: A e = 10 alfaEh1.
    const std::vector<double> n = {0.5 * (QA(Q0(), ALFA1, ALFA2)[0] + QA(Q90(), ALFA2, ALFA1)[0]),
                                   0.5 * (QA(Q0(), ALFA1, ALFA2)[1] + QA(Q90(), ALFA2, ALFA1)[1])};
    // n holds the thermal forces per degree: each orientation has 0.5 of the thickness, and the 90
    // degree plies take their expansion coefficients swapped. Solving A e = 10 n for exx gives the
    // expression in the next line.
    const double a = crossA(), b = crossB(), det = a * a - b * b;
    EXPECT_NEAR(e[0], 10.0 * (a * n[0] - b * n[1]) / det, 1e-7);

    // Residual stresses balance: sum of t sigma_x over the plies is 0, and
    // the through-thickness strain takes alfa33 dT.
    std::map<idfier, vectorN> sig, eps;
    l.getPliesSigma(sig, {});
    l.getPliesEpsilon(eps, {});
    const float* s0 = sig.at(idfier(0, "Mid")).getComponents();
    const float* s1 = sig.at(idfier(1, "Mid")).getComponents();
    // Ply 1 lies at 90 degrees, so its own axis 2 is the laminate's x axis. That is why component
    // 1 of its stress is added to component 0 of ply 0; the weights 0.5 are the thickness of each
    // orientation.
    EXPECT_NEAR(0.5 * s0[0] + 0.5 * s1[1], 0.0, 1e-6);
    // Stress comes from the mechanical strain, the total strain less 10 times the expansion
    // coefficient. A ply is stressed here without any load because its neighbours keep it from
    // expanding freely.
    EXPECT_NEAR(s0[0], Q0()[0][0] * (e[0] - 10 * ALFA1) + Q0()[0][1] * (e[1] - 10 * ALFA2),
                1e-5);
    EXPECT_NEAR(eps.at(idfier(0, "Mid")).getComponents()[2],
                -0.0025 * s0[0] - 0.03 * s0[1] + 3e-2 * 10, 1e-7);

    // Temperatures at every position.
    std::map<idfier, float> T, dT;
    l.getPliesT(T, {});
    l.getPliesDeltaT(dT, {});
    ASSERT_EQ(T.size(), 12u);
    for (const auto& entry : T) EXPECT_EQ(entry.second, 30.0f);
    for (const auto& entry : dT) EXPECT_EQ(entry.second, 10.0f);
    // No moisture loading.
    std::map<idfier, float> H = {{idfier(9), 1.0f}};
    CoutCapture cap;
    expectErr([&] { l.getPliesH(H, {}); });
    expectErr([&] { l.getGradH(); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedIn("laminateGet", "laminate::getPliesH",
                       "laminate moisture loading undefined.") +
                  tracedIn("laminateGet", "laminate::getPliesH(...)") +
                  raisedIn("laminateGet", "laminate::getGradH(...)",
                           "laminate moisture loading undefined.") +
                  tracedIn("laminateGet", "laminate::getGradH(...)"));
    EXPECT_EQ(H.size(), 1u);
}

// Two plies of thickness 1 make h = 2. Temperatures from 20 to 80 give a mean of 50, a gradient of
// 60 / 2 = 30 and a variation of 50 - 20 = 30; by linear interpolation the interface between the
// plies is at 50.
TEST(LaminateResponse, ThermalStateValues) {
    dataBase db = orthoBase();
    laminate l;
    l.addPly(idfier(1), 1.0f, 0.0f, 0.0f);
    l.addPly(idfier(1), 1.0f, 0.0f, 0.0f);
    l.setRefT(20.0f);
    l.setRefH(0.5f);
    load ld = forces({0, 0, 0, 0, 0, 0, 0, 0});
    ld.setTinfsup(0, 20.0f, 80.0f);
    ld.setHinfsup(0, 1.5f, 1.5f);
    l.calcResponse(db, 0.0f, ld, true, false, true);
    EXPECT_EQ(l.getT0(), 50.0f);
    EXPECT_EQ(l.getGradT(), 30.0f);
    EXPECT_EQ(l.getDeltaT(), 30.0f);
    std::map<idfier, float> T, H, dH;
    l.getPliesT(T, {});
    const std::map<idfier, float> expectedT = {
        {idfier(0, "Inf"), 20.0f}, {idfier(0, "Sup"), 50.0f},
        {idfier(1, "Inf"), 50.0f}, {idfier(1, "Sup"), 80.0f}};
    EXPECT_EQ(T, expectedT);
    // Only the first filter entry matches. Mid was not asked from calcResponse, an identifier
    // without a position matches nothing, and the position names are case sensitive. Unmatched
    // entries are passed over without an error.
    l.getPliesH(H, {idfier(1, "Sup"), idfier(1, "Mid"), idfier(1), idfier(0, "inf")});
    EXPECT_EQ(H, (std::map<idfier, float>{{idfier(1, "Sup"), 1.5f}}));
    l.getPliesDeltaH(dH, {});
    for (const auto& entry : dH) EXPECT_EQ(entry.second, 1.0f);

    // The reference is read at the call for the laminate values, but the
    // ply variations keep that of the response.
    l.setRefT(25.0f);
    // 50 - 25 = 25 uses the new reference. The bottom of ply 0 still gives 20 - 20 = 0 below,
    // where the new reference would give -5, because ply variations are stored by calcResponse.
    // Call calcResponse again after a change of reference to bring both into line.
    EXPECT_EQ(l.getDeltaT(), 25.0f);
    EXPECT_EQ(l.getT0(), 50.0f);
    std::map<idfier, float> dT;
    l.getPliesDeltaT(dT, {idfier(0, "Inf")});
    EXPECT_EQ(dT.at(idfier(0, "Inf")), 0.0f);

    // A copy holds no response; reInitResponse clears it.
    const laminate copy = l;
    // Code that copies a laminate must call calcResponse on the copy before reading results. The
    // calculated properties do carry over, as getR33T shows.
    EXPECT_FALSE(copy.isMdefined() || copy.isTdefined() || copy.isHdefined());
    EXPECT_FLOAT_EQ(copy.getR33T(), l.getR33T());
    l.reInitResponse();
    EXPECT_FALSE(l.isMdefined() || l.isTdefined() || l.isHdefined());
    CoutCapture cap;
    for (auto get : {&laminate::getT0, &laminate::getGradT, &laminate::getDeltaT,
                     &laminate::getH0, &laminate::getGradH, &laminate::getDeltaH})
        expectErr([&] { (l.*get)(); });
    expectErr([&] { copy.getT0(); });
}

TEST(LaminateResponse, OutOfPlaneShearExpansionCountsOnce) {
    // A material with out-of-plane shear expansion (alfa31, alfa23).
    dataBase db;
    material m = orthotropic(idfier(1));
    m.insertCTEs({{"alfa23", 1e-3f}, {"alfa31", 2e-3f}});
    db.insertMaterial(m);
    laminate l;
    l.addPly(idfier(1), 1.0f, 30.0f, 0.0f);
    l.addPly(idfier(1), 1.0f, -20.0f, 0.0f);
    load ld = forces({0, 0, 0, 0, 0, 0, 0, 0});
    // No reference temperature is set in this test, so the factor 10 in the expectations rests on
    // the default reference being 0.
    ld.setTinfsup(0, 10.0f, 10.0f);
    l.calcResponse(db, 0.0f, ld, true, true, true);
    vectorN as0;
    l.fill_alfas0_vector(0.0f, as0);
    // If the expansion in shear came out as 0, all the comparisons below would hold without
    // testing anything.
    ASSERT_NE(as0.getComponents()[0], 0.0f);

    // Free of shear forces, the shear strains are the free expansion ones.
    EXPECT_EQ(at(l, &laminate::getShearForces, 0.0f), std::vector<float>({0, 0}));
    const std::vector<float> gamma = at(l, &laminate::getShearStrains, 0.0f);
    EXPECT_NEAR(gamma[0], 10.0f * as0.getComponents()[0], 1e-7f);
    EXPECT_NEAR(gamma[1], 10.0f * as0.getComponents()[1], 1e-7f);
    // And imposing exactly these strains takes no shear force.
    load imposed = mechanical({0, 0, 0, 0, 0, 0, gamma[0], gamma[1]}, {1, 1, 1, 1, 1, 1, 2, 2});
    imposed.setTinfsup(0, 10.0f, 10.0f);
    l.calcResponse(db, 0.0f, imposed, true, true, true);
    for (float q : at(l, &laminate::getShearForces, 0.0f)) EXPECT_NEAR(q, 0.0f, 1e-5f);
    // Ply shear strains are the material's free ones.
    std::map<idfier, vectorN> eps;
    l.getPliesEpsilon(eps, {idfier(0, "Mid")});
    // Component 4 is the 31 shear, 2e-3 x 10 = 2e-2, and component 3 the 23 shear, 1e-3 x 10 =
    // 1e-2. Each ply takes its own free strain whatever its angle.
    EXPECT_NEAR(eps.at(idfier(0, "Mid")).getComponents()[4], 2e-2f, 1e-7f);
    EXPECT_NEAR(eps.at(idfier(0, "Mid")).getComponents()[3], 1e-2f, 1e-7f);
}

// Everything a response stores, in one comparable form.
struct storedResponse {
    bool M, T, H;
    std::vector<std::vector<float>> results;
    std::map<idfier, std::vector<float>> plyStresses, plyStrains;

    // The flags decide what may be read, since a getter raises an error when its loading is
    // undefined. Without a mechanical response the ply maps stay empty, and of a moisture loading
    // only the flag is recorded.
    explicit storedResponse(const laminate& l)
        : M(l.isMdefined()), T(l.isTdefined()), H(l.isHdefined()) {
        if (M)
            for (const namedGet& g : laminateResults) results.push_back(at(l, g.get, 0.0f));
        if (T) results.push_back({l.getT0(), l.getGradT()});
        if (!M) return;
        std::map<idfier, vectorN> v;
        l.getPliesSigma(v, {});
        for (const auto& e : v) plyStresses[e.first] = valuesOf(e.second);
        l.getPliesEpsilon(v, {});
        for (const auto& e : v) plyStrains[e.first] = valuesOf(e.second);
    }
    // Floats are compared exactly, so any recalculation that differs in the last bit counts as a
    // change. A NaN in a stored result would make the object unequal even to itself.
    bool operator==(const storedResponse& o) const {
        return M == o.M && T == o.T && H == o.H && results == o.results &&
               plyStresses == o.plyStresses && plyStrains == o.plyStrains;
    }
};

TEST(LaminateResponse, AFailedCallKeepsThePreviousResponse) {
    dataBase full = orthoBase();
    full.insertMaterial(orthotropic(idfier(7)));
    laminate withMaterial7 = crossPly();
    withMaterial7.setPly(2, idfier(7), 0.25f, 90.0f, 40.0f);
    // With the properties ready beforehand, and kept by the copies made below, the call with the
    // database that lacks material 7 has to fail in calcResponse itself, as the expected trace
    // states.
    withMaterial7.calcLaminateProperties(full);
    const dataBase lacking = orthoBase();

    load unsetType = mechanical({1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 1, 1, 1});
    unsetType.setTinfsup(0, 10.0f, 30.0f);
    const lines unsetTypeOutput =
        lines({"Component is 4 and type is noFem"}) +
        raisedIn("laminateCalc", "laminate::calcResponse",
                 "all component types of Load must be set.") +
        tracedIn("laminateCalc", "laminate::calcResponse(...)");
    const lines missingOutput =
        lines({"Cannot find in DataBase material with ID = idfier(7,)", ""}) +
        raisedIn("laminateCalc", "laminate::calcResponse", "Material not found in DataBase") +
        tracedIn("laminateCalc", "laminate::calcResponse(...)");
    // The trace reads from the inside out: the angle is rejected in getT1, and the error then
    // passes through fill_ABBD_matrix and calcResponse.
    const lines angleOutput = raisedIn("laminateCalc", "laminate::getT1", "invalid angle") +
                              tracedIn("laminateCalc", "laminate::getT1(...)") +
                              tracedIn("laminateGet", "laminate::fill_ABBD_matrix(...)") +
                              tracedIn("laminateCalc", "laminate::calcResponse(...)");
    const float notANumber = std::numeric_limits<float>::quiet_NaN();

    // Each failure from a laminate without a response and from one whose
    // stored response (thermal, at two positions) must survive it.
    load previous = forces({100, 0, 0, 0, 0, 0, 0, 0});
    previous.setTinfsup(0, 5.0f, 15.0f);
    for (const bool responded : {false, true}) {
        SCOPED_TRACE(responded ? "after a response" : "without a response");
        struct failing {
            const char* what;
            const dataBase& db;
            load ld;
            float theta;
            const lines& output;
        };
        const failing cases[] = {
            {"component type unset", full, unsetType, 0.0f, unsetTypeOutput},
            // No position asked: the materials are looked up all the same.
            {"material missing", lacking, forces({1, 0, 0, 0, 0, 0, 0, 0}), 0.0f,
             missingOutput},
            {"angle that is no number", full, forces({1, 0, 0, 0, 0, 0, 0, 0}), notANumber,
             angleOutput},
        };
        for (const failing& c : cases) {
            SCOPED_TRACE(c.what);
            laminate l = withMaterial7;
            // The stored response has two positions and a temperature, while the failing call asks
            // for three positions. A response overwritten in part would show in the keys of the
            // ply maps or in the flags. Starting from a copy guarantees that the other round has
            // no response.
            if (responded) l.calcResponse(full, 0.0f, previous, true, false, true);
            const storedResponse before(l);
            ASSERT_EQ(before.M, responded);
            CoutCapture cap;
            const dravik::err e =
                expectErr([&] { l.calcResponse(c.db, c.theta, c.ld, true, true, true); });
            EXPECT_EQ(withoutLineNumbers(cap.lines()), c.output);
            // The caught error names the outermost laminate method it passed through, not the one
            // that raised it, so this text is the same for the three failures.
            EXPECT_EQ(e.getFunctionText(), "laminate::calcResponse(...)");
            EXPECT_TRUE(storedResponse(l) == before);
        }
    }
}

// ---------------------------------------------------------------------------
// Laminate results at an angle

TEST(LaminateResults, RefusedWithoutResponse) {
    const laminate l = crossPly();
    for (const namedGet& g : laminateResults) {
        // Two components with known values: a getter that resized or cleared its output before
        // looking for a response would be noticed.
        vectorN v = vectorOf({7, 8});
        CoutCapture cap;
        const dravik::err e = expectErr([&] { (l.*g.get)(0.0f, v); });
        const std::string name = std::string("laminate::") + g.name;
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("laminateGet", name, mechanicalUndefined) +
                      tracedIn("laminateGet", name + "(...)"));
        EXPECT_EQ(e.getFunctionText(), name + "(...)");
        EXPECT_EQ(valuesOf(v), std::vector<float>({7, 8}));
    }
}

TEST(LaminateResults, AnglesAndDerivedForms) {
    const dataBase db = orthoBase();
    laminate l;
    for (float angle : {0.0f, 45.0f, 90.0f, -30.0f}) l.addPly(idfier(1), 1.0f, angle, 0.0f);
    l.calcResponse(db, 15.0f, forces({3, -1, 2, 0.5f, 0.7f, -0.2f, 0.3f, 0.1f}), false, false,
                   false);
    for (const namedGet& g : laminateResults) {
        const std::vector<float> zero = at(l, g.get, 0.0f);
        EXPECT_EQ(at(l, g.get, -0.0f), zero) << g.name;
        // Turning the axes by 90 degrees exchanges the two normal components and negates the
        // shear, while an out-of-plane shear pair (x, y) becomes (y, -x). The size of the result
        // tells which rule applies.
        const std::vector<float> turned = at(l, g.get, 90.0f);
        ASSERT_EQ(turned.size(), zero.size()) << g.name;
        float s = 0.0f;
        // The largest component sets the scale of the tolerance, since a component that should be
        // small picks up rounding from the large ones.
        for (float x : zero) s = std::max(s, std::fabs(x));
        if (zero.size() == 3) {
            EXPECT_NEAR(turned[0], zero[1], 1e-6f * s) << g.name;
            EXPECT_NEAR(turned[1], zero[0], 1e-6f * s) << g.name;
            EXPECT_NEAR(turned[2], -zero[2], 1e-6f * s) << g.name;
        } else {
            EXPECT_NEAR(turned[0], zero[1], 1e-6f * s) << g.name;
            EXPECT_NEAR(turned[1], -zero[0], 1e-6f * s) << g.name;
        }
    }
    // Strains turn with engineering shear, forces with tensor shear.
    laminate probe;
    probe.addPly(idfier(1), 1.0f, 0.0f, 0.0f);
    probe.calcResponse(db, 0.0f, mechanical({0, 0, 1, 0, 0, 0, 0, 0}, {2, 2, 2, 2, 2, 2, 2, 2}),
                       false, false, false);
    // A shear strain of 1 gives normal strains of plus and minus 0.5 at 45 degrees, because
    // engineering shear is twice the tensor component. A shear force of 1 gives plus and minus 1.
    // Using one rotation for both would be wrong by a factor of 2.
    const std::vector<float> e45 = at(probe, &laminate::getNormalStrains, 45.0f);
    EXPECT_NEAR(e45[0], 0.5f, 1e-6f);
    EXPECT_NEAR(e45[1], -0.5f, 1e-6f);
    probe.calcResponse(db, 0.0f, forces({0, 0, 1, 0, 0, 0, 0, 0}), false, false, false);
    const std::vector<float> n45 = at(probe, &laminate::getNormalForces, 45.0f);
    EXPECT_NEAR(n45[0], 1.0f, 1e-6f);
    EXPECT_NEAR(n45[1], -1.0f, 1e-6f);

    // Derived forms at an angle, thickness 4.
    for (float theta : {0.0f, 33.0f}) {
        EXPECT_EQ(at(l, &laminate::getAverageInPlaneStrains, theta),
                  at(l, &laminate::getNormalStrains, theta));
        EXPECT_EQ(at(l, &laminate::getAverageShearStrains, theta),
                  at(l, &laminate::getShearStrains, theta));
        const std::vector<float> k = at(l, &laminate::getCurvatures, theta);
        const std::vector<float> m = at(l, &laminate::getMoments, theta);
        const std::vector<float> n = at(l, &laminate::getNormalForces, theta);
        const std::vector<float> fs = at(l, &laminate::getFlexuralStrains, theta);
        const std::vector<float> fm = at(l, &laminate::getFlexuralStresses, theta);
        const std::vector<float> an = at(l, &laminate::getAverageInPlaneStresses, theta);
        for (int i = 0; i < 3; ++i) {
            // With h = 4 the factors are h / 2 = 2 for flexural strain, 6 / h^2 = 0.375 for
            // flexural stress and 1 / h = 0.25 for average stress. All three are exact in binary,
            // which allows strict equality.
            EXPECT_EQ(fs[i], 2.0f * k[i]);
            EXPECT_EQ(fm[i], 0.375f * m[i]);
            EXPECT_EQ(an[i], 0.25f * n[i]);
        }
    }
}

// ---------------------------------------------------------------------------
// Ply results

TEST(LaminatePlyResults, KeysFiltersAndAxes) {
    const dataBase db = orthoBase();
    laminate l = crossPly();
    l.calcResponse(db, 0.0f, forces({100, 20, 5, 0, 0, 0, 0, 0}), true, false, true);
    // Key 99 belongs to no ply. Its absence from the next result shows that a successful call
    // replaces the content of the map instead of adding to it.
    std::map<idfier, vectorN> m = {{idfier(99), vectorN(6)}};
    l.getPliesEpsilonEq(m, {});
    EXPECT_EQ(keysOf(m), layers({{0, "Inf"}, {0, "Sup"}, {1, "Inf"}, {1, "Sup"},
                                 {2, "Inf"}, {2, "Sup"}, {3, "Inf"}, {3, "Sup"}}));
    l.getPliesSigma(m, {idfier(1, "Mid")});
    EXPECT_TRUE(m.empty());
    // The order of the filter does not matter, and ply 7, the entry without a position and the
    // lower case "sup" match nothing, so a single layer is left.
    l.getPliesSigma(m, {idfier(2, "Sup"), idfier(7, "Inf"), idfier(2), idfier(1, "sup")});
    EXPECT_EQ(keysOf(m), layers({{2, "Sup"}}));

    // In the ply's own axes the rotation is the identity; in laminate axes
    // a 90 degree ply exchanges 11 and 22 and negates the shears.
    std::map<idfier, vectorN> ply, own, lam;
    for (auto get : {&laminate::getPliesEpsilon, &laminate::getPliesSigma}) {
        (l.*get)(ply, {});
        const bool strain = get == &laminate::getPliesEpsilon;
        if (strain) {
            l.getPliesEpsilonWrtLamAxes(90.0f, own, {idfier(1, "Inf")});
            l.getPliesEpsilonWrtLamAxes(0.0f, lam, {});
        } else {
            l.getPliesSigmaWrtLamAxes(90.0f, own, {idfier(1, "Inf")});
            l.getPliesSigmaWrtLamAxes(0.0f, lam, {});
        }
        // Ply 1 lies at 90 degrees, so results asked at 90 are in its own axes and must equal the
        // unrotated ones exactly, without rounding from the rotation.
        EXPECT_EQ(valuesOf(own.at(idfier(1, "Inf"))), valuesOf(ply.at(idfier(1, "Inf"))));
        EXPECT_EQ(keysOf(lam), keysOf(ply));
        const float* p = ply.at(idfier(1, "Sup")).getComponents();
        const float* q = lam.at(idfier(1, "Sup")).getComponents();
        const float s = std::max(std::fabs(p[0]), std::fabs(p[1]));
        EXPECT_NEAR(q[0], p[1], 1e-6f * s);
        EXPECT_NEAR(q[1], p[0], 1e-6f * s);
        // The rotation is about the thickness axis, so component 33 is copied unchanged and can be
        // compared exactly, unlike the exchanged in-plane ones.
        EXPECT_EQ(q[2], p[2]);
        EXPECT_NEAR(q[5], -p[5], 1e-6f * s);
    }
    // The strains in laminate axes of every ply are the laminate's.
    const std::vector<float> e = at(l, &laminate::getNormalStrains, 0.0f);
    l.getPliesEpsilonWrtLamAxes(0.0f, lam, {});
    // The plies are bonded and the load causes no curvature, so all positions share the laminate's
    // membrane strains. Component 5 of a ply vector corresponds to component 2 of the three
    // laminate strains.
    for (const auto& entry : lam) {
        EXPECT_NEAR(entry.second.getComponents()[0], e[0], 1e-7f);
        EXPECT_NEAR(entry.second.getComponents()[5], e[2], 1e-7f);
    }

    // Without response, every ply result is refused and the map kept.
    l.reInitResponse();
    std::map<idfier, vectorN> kept = {{idfier(5), vectorN(1)}};
    CoutCapture cap;
    expectErr([&] { l.getPliesSigmaWrtLamAxes(0.0f, kept, {}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedIn("laminateGet", "laminate::getPliesSigmaWrtLamAxes", mechanicalUndefined) +
                  tracedIn("laminateGet", "laminate::getPliesSigmaWrtLamAxes(...)"));
    EXPECT_EQ(kept.size(), 1u);
}

// ---------------------------------------------------------------------------
// Criteria

TEST(LaminateCriteria, MapFormAndIlss) {
    const dataBase db = orthoBase();
    laminate l = loadedCrossPly(db);
    std::map<dravik::iiKey, float> values;
    dravik::iiKey k;
    k.init(1, 1);
    values[k] = 5.0f;
    // TsaiWu has no equivalent value: map untouched.
    EXPECT_FALSE(l.calcPliesCrit(&db, 1, 0.0f, 41, values));
    EXPECT_EQ(values.size(), 1u);
    // Plies without an integer identifier, or sharing one, would share their
    // keys: refused, the map untouched.
    {
        // Keys of this form hold the integer identifier and the position, not the text part. Plies
        // 4 and (4, "b") would thus both write to key 4, and the second would silently replace the
        // first. The cross-ply fails earlier, as its plies have no integer at all.
        laminate twice;
        twice.setId(idfier(7));
        twice.addPly(idfier(4), idfier(1), 0.5f, 0.0f, 40.0f);
        twice.addPly(idfier(4, "b"), idfier(1), 0.5f, 90.0f, 40.0f);
        twice.calcResponse(db, 0.0f, forces({100, 0, 0, 0, 0, 0, 0, 0}), true, true, true);
        const std::pair<const laminate*, const char*> refused[] = {
            {&l, "ply 0 of laminate cross has no integer identifier"},
            {&twice, "ply 1 of laminate 7 has the integer identifier of ply 0"}};
        for (const auto& r : refused) {
            SCOPED_TRACE(r.second);
            CoutCapture cap;
            expectErr([&] { r.first->calcPliesCrit(&db, 2, 0.0f, 23, values); });
            EXPECT_EQ(withoutLineNumbers(cap.lines()),
                      raisedIn("laminateCalc", "laminate::calcPliesCrit", r.second) +
                          tracedIn("laminateCalc", "laminate::calcPliesCrit(...)"));
            EXPECT_EQ(values.size(), 1u);
        }
    }

    // Ilss only at ply bottoms, with the ply's allowable when a database is
    // given and the laminate's otherwise.
    laminate lam;
    lam.addPly(idfier(10), idfier(1), 0.5f, 0.0f, 40.0f);
    lam.addPly(idfier(11), idfier(1), 0.5f, 0.0f, 40.0f);
    lam.setLaminateIlss(80.0f);
    lam.calcResponse(db, 0.0f, forces({0, 0, 0, 0, 0, 0, 10, 0}), true, true, true);
    // Two plies with one bottom each give two values, and the old entry under key (1, 1) is gone,
    // since a call that succeeds replaces the map.
    ASSERT_TRUE(lam.calcPliesCrit(&db, 2, 0.0f, 71, values));
    ASSERT_EQ(values.size(), 2u);
    std::map<dravik::iiKey, float> noDb;
    ASSERT_TRUE(lam.calcPliesCrit(nullptr, 2, 0.0f, 71, noDb));
    for (const auto& e : values) {
        EXPECT_EQ(e.first.getIndex2(), 101);
        // The index is the shear stress over the allowable: 40 from the ply with a database, 80
        // from the laminate without one. Multiplying each index by its own allowable must give
        // back the same stress.
        EXPECT_FLOAT_EQ(noDb.at(e.first) * 80.0f, e.second * 40.0f);
    }
    // The vector form: fixed values away from the bottoms.
    std::vector<int> ids;
    std::map<idfier, std::vector<float>> rows;
    // The requested order and the repeated 71 are kept, so column j of a row belongs to ids[j].
    // Layers are keyed here by ply index and position name, not by the plies' own identifiers.
    lam.calcPliesCrit(&db, 3, 1.5f, {71, 41, 12, 71}, ids, rows, {});
    EXPECT_EQ(ids, std::vector<int>({71, 41, 12, 71}));
    EXPECT_EQ(rows.at(idfier(0, "Mid"))[0], 1e+20f);
    EXPECT_EQ(rows.at(idfier(1, "Sup"))[3], 1e+20f);
    EXPECT_NE(rows.at(idfier(1, "Inf"))[0], 1e+20f);
    lam.calcPliesCrit(&db, 1, 0.0f, {41, 71, 12}, ids, rows, {idfier(0, "Sup")});
    // Criterion 41 has no equivalent value and is dropped, so the columns shift. Read ids after
    // the call instead of assuming the requested list. The fixed value away from the ply bottoms
    // is 1e-20 for this kind and 1e+20 for kind 3.
    EXPECT_EQ(ids, std::vector<int>({71, 12}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(idfier(0, "Sup"))[0], 1e-20f);
}

TEST(LaminateCriteria, MaterialInOtherUnits) {
    // Equivalent stresses come back in the laminate's units, failure
    // indices are those of the material's allowables.
    dataBase same = orthoBase();
    dataBase other;
    material m = orthotropic(idfier(1));
    units kN;
    kN.setUnits(std::map<std::string, std::string>{{"F", "kN"}});
    m.changeUnits(kN);
    other.insertMaterial(m);
    laminate l = loadedCrossPly(same);
    std::vector<int> ids;
    std::map<idfier, std::vector<float>> a, b;
    for (int kind : {1, 2, 3}) {
        // The response was computed with the first database; the second one serves only for the
        // criteria. Its moduli and allowables are in kN, so any factor left unconverted would
        // differ by 1000, far beyond the relative tolerance.
        l.calcPliesCrit(&same, kind, 1.2f, {12, 23}, ids, a, {});
        l.calcPliesCrit(&other, kind, 1.2f, {12, 23}, ids, b, {});
        ASSERT_EQ(a.size(), b.size());
        for (const auto& e : a)
            for (std::size_t j = 0; j < e.second.size(); ++j)
                EXPECT_NEAR(b.at(e.first)[j], e.second[j], 1e-5f * std::fabs(e.second[j]))
                    << kind << " " << j;
    }
}

TEST(LaminateCriteria, ByNameAndExtremes) {
    const dataBase db = orthoBase();
    laminate l = loadedCrossPly(db);
    std::vector<std::string> names;
    std::map<idfier, std::vector<float>> values;
    {
        CoutCapture cap;
        l.getPliesSD(&db, {"VonMises2D", "TsaiWu", "Bogus"}, names, values, {});
        // Only the unknown name is reported. TsaiWu is known but has no equivalent stress, so it
        // drops out without a message.
        EXPECT_EQ(cap.lines(), lines({"Warning: skipping unknown criterion \"Bogus\""}));
    }
    EXPECT_EQ(names, std::vector<std::string>({"VonMises2D"}));
    ASSERT_EQ(values.size(), 12u);
    for (const auto& e : values) EXPECT_EQ(e.second.size(), 1u);

    names.clear();
    l.getPliesFI(&db, {"TsaiWu", "MaxStress", "TsaiWu"}, names, values, {idfier(0, "Mid")});
    EXPECT_EQ(names, std::vector<std::string>({"TsaiWu", "MaxStress", "TsaiWu"}));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.at(idfier(0, "Mid"))[0], values.at(idfier(0, "Mid"))[2]);

    // Extremes: the first layer in key order holding the smallest and the
    // largest failure index; 90 degree plies take the transverse load.
    std::map<idfier, std::vector<float>> all;
    names.clear();
    l.getPliesFI(&db, {"MaxStress"}, names, all, {});
    std::vector<idfier> where;
    std::vector<float> extremes;
    names.clear();
    l.getPliesMaxFI(&db, {"MaxStress"}, names, where, extremes, {});
    EXPECT_EQ(names, std::vector<std::string>({"MaxStress"}));
    ASSERT_EQ(extremes.size(), 1u);
    float largest = 0.0f;
    idfier first;
    // The strict comparison keeps the first of equal values, the rule getPliesMaxFI follows. Plies
    // 1 and 2 carry the same membrane stress at all their positions, so the answer is (1, "Inf").
    for (const auto& e : all)
        if (e.second[0] > largest) {
            largest = e.second[0];
            first = e.first;
        }
    EXPECT_EQ(extremes[0], largest);
    EXPECT_EQ(where[0], first);
    EXPECT_EQ(where[0], idfier(1, "Inf"));
    names.clear();
    l.getPliesMinFI(&db, {"MaxStress"}, names, where, extremes, {});
    EXPECT_EQ(where[0], idfier(0, "Inf"));

    // Ilss reserve factors under a shear force: the middle positions hold a
    // stand-in, never a result, and the extremes pass over it (the bottom
    // face of the laminate, free of shear, is left out).
    l.calcResponse(db, 0.0f, forces({100, 0, 0, 0, 0, 0, 10, 0}), true, true, true);
    names.clear();
    // Only (0, "Mid") holds a fixed value for Ilss. If it were not passed over it would win the
    // largest reserve factor and the smallest failure index, which the limits 1e+19 and 1e-19
    // would reveal.
    const layerSet inner = {idfier(0, "Mid"), idfier(1, "Inf"), idfier(2, "Inf")};
    l.getPliesMaxRF(&db, {"Ilss"}, 1.0f, names, where, extremes, inner);
    ASSERT_EQ(extremes.size(), 1u);
    EXPECT_LT(extremes[0], 1e+19f);
    EXPECT_EQ(where[0].strId, "Inf");
    names.clear();
    l.getPliesMinFI(&db, {"Ilss"}, names, where, extremes, inner);
    ASSERT_EQ(extremes.size(), 1u);
    EXPECT_GT(extremes[0], 1e-19f);
    EXPECT_EQ(where[0].strId, "Inf");
    // Only stand-ins: no result, no layer.
    names.clear();
    l.getPliesMaxRF(&db, {"Ilss"}, 1.0f, names, where, extremes, {idfier(0, "Mid")});
    // With nothing to compare, the largest reserve factor is reported as infinity with a nil
    // layer. A caller should test the layer with isNil before using the value.
    EXPECT_EQ(extremes, std::vector<float>({std::numeric_limits<float>::infinity()}));
    EXPECT_TRUE(where[0].isNil());

    // A filter that matches nothing leaves the extremes empty.
    names.clear();
    l.getPliesMinRF(&db, {"MaxStress"}, 1.0f, names, where, extremes, {idfier(9, "Inf")});
    // The criterion's name is still given while the two other vectors are empty, so names may be
    // longer than extremes when no layer matches. Indexing the extremes by name is not valid in
    // that case.
    EXPECT_EQ(names.size(), 1u);
    EXPECT_TRUE(where.empty() && extremes.empty());

    // Without response.
    l.reInitResponse();
    CoutCapture cap;
    expectErr([&] { l.getPliesMinSD(&db, {}, names, where, extremes, {}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedIn("laminateGet", "laminate::getPliesMinSD", mechanicalUndefined) +
                  tracedIn("laminateGet", "laminate::getPliesMinSD(...)"));
}

// Whatever the names vector held, an extreme form gives one name per
// extreme: the names of the criteria it evaluated, in their order. A failed
// call leaves the names as they were.
TEST(LaminateCriteria, ExtremeFormsGiveOneNamePerExtreme) {
    const dataBase db = orthoBase();
    const laminate l = loadedCrossPly(db);
    laminate lacking = loadedCrossPly(db); // a ply of a material db lacks
    // Replacing a ply keeps the stored response, so the criteria get past the response check and
    // fail on the missing material instead.
    lacking.setPly(3, idfier(7), 0.25f, 0.0f, 40.0f);
    using extremeForm = std::function<void(const laminate&, const dataBase*,
                                           std::vector<std::string>&, std::vector<idfier>&,
                                           std::vector<float>&)>;
    const std::vector<std::string> asked = {"VonMises2D", "Bogus", "Tresca2D"};
    struct formCase {
        const char* what;
        extremeForm form;
    };
    const std::vector<formCase> cases = {
        {"getPliesMinRF", [&](const laminate& lam, const dataBase* d, auto& n, auto& w,
                              auto& e) { lam.getPliesMinRF(d, asked, 1.5f, n, w, e, {}); }},
        {"getPliesMaxRF", [&](const laminate& lam, const dataBase* d, auto& n, auto& w,
                              auto& e) { lam.getPliesMaxRF(d, asked, 1.5f, n, w, e, {}); }},
        {"getPliesMinFI", [&](const laminate& lam, const dataBase* d, auto& n, auto& w,
                              auto& e) { lam.getPliesMinFI(d, asked, n, w, e, {}); }},
        {"getPliesMaxFI", [&](const laminate& lam, const dataBase* d, auto& n, auto& w,
                              auto& e) { lam.getPliesMaxFI(d, asked, n, w, e, {}); }},
        {"getPliesMinSD", [&](const laminate& lam, const dataBase* d, auto& n, auto& w,
                              auto& e) { lam.getPliesMinSD(d, asked, n, w, e, {}); }},
        {"getPliesMaxSD", [&](const laminate& lam, const dataBase* d, auto& n, auto& w,
                              auto& e) { lam.getPliesMaxSD(d, asked, n, w, e, {}); }},
    };
    for (const formCase& c : cases) {
        // Leftover names show that a successful call replaces the vector. Bogus is dropped as
        // unknown, leaving two names for two extremes.
        std::vector<std::string> names = {"pre1", "pre2"};
        std::vector<idfier> where;
        std::vector<float> extremes;
        {
            CoutCapture quiet; // the warning on "Bogus"
            c.form(l, &db, names, where, extremes);
        }
        EXPECT_EQ(names, std::vector<std::string>({"VonMises2D", "Tresca2D"})) << c.what;
        EXPECT_EQ(extremes.size(), names.size()) << c.what;
        EXPECT_EQ(where.size(), names.size()) << c.what;

        names = {"pre1", "pre2"};
        // These are the results of the successful call. The failing call gets the same vectors and
        // must not disturb them, although it can evaluate plies 0 to 2 before it reaches the
        // missing material.
        const std::vector<float> before = extremes;
        CoutCapture cap;
        expectErr([&] { c.form(lacking, &db, names, where, extremes); });
        EXPECT_EQ(testing_support::raisedMessage(cap), "Material not found in DataBase") << c.what;
        EXPECT_EQ(names, std::vector<std::string>({"pre1", "pre2"})) << c.what;
        EXPECT_EQ(extremes, before) << c.what;
    }
}

TEST(LaminateCriteria, MissingMaterialIsReported) {
    const dataBase db = orthoBase();
    laminate l = loadedCrossPly(db);
    l.setPly(3, idfier(7), 0.25f, 0.0f, 40.0f);
    const dataBase lacking = orthoBase();
    std::vector<std::string> names;
    std::map<idfier, std::vector<float>> values;
    CoutCapture cap;
    const dravik::err e =
        expectErr([&] { l.getPliesRF(&lacking, {"MaxStress"}, 1.0f, names, values, {}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              lines({"Cannot find in DataBase material with ID = idfier(7,)", ""}) +
                  raisedIn("laminateCalc", "laminate::calcPliesCrit",
                           "Material not found in DataBase") +
                  tracedIn("laminateCalc", "laminate::calcPliesCrit(...)") +
                  tracedIn("laminateGet", "laminate::getPliesRF(...)"));
    EXPECT_EQ(e.getFunctionText(), "laminate::getPliesRF(...)");
    EXPECT_TRUE(names.empty());
    // Unlike the extreme forms, this form can leave partial results: the 3 plies before the
    // failing one, at 3 positions each. The names stay empty, so after an error the map must not
    // be read as a result.
    EXPECT_EQ(values.size(), 9u);

    // The map form alike: emptied, then holding the plies before the one
    // whose material is missing.
    for (int i = 0; i < l.getNbrPlies(); ++i) l.editPly(i)->plyId = idfier(i + 1);
    const auto key = [](int ply, int position) {
        dravik::iiKey k;
        k.init(ply, position);
        return k;
    };
    // A key of no ply in this laminate. It disappears even though the call fails, because the map
    // is emptied before the plies are evaluated; what remains runs from (1, 101) to (3, 103).
    std::map<dravik::iiKey, float> byPly = {{key(99, 101), 1.0f}};
    cap.clear();
    expectErr([&] { l.calcPliesCrit(&lacking, 2, 1.0f, 41, byPly); });
    EXPECT_EQ(byPly.size(), 9u);
    EXPECT_EQ(byPly.begin()->first, key(1, 101));
    EXPECT_EQ(byPly.rbegin()->first, key(3, 103));
}

// ---------------------------------------------------------------------------
// Work storage of the caller

TEST(LaminateCriteria, ListFormFollowsTheMapForm) {
    const dataBase db = orthoBase();
    // Identifiers out of order: the list comes in the map's key order.
    laminate l;
    l.setId(idfier(3));
    for (int id : {30, 10, 20}) l.addPly(idfier(id), idfier(1), 0.25f, float(id), 40.0f);
    l.calcResponse(db, 0.0f, forces({100, 20, 5, 1, 0, 0, 3, 0}), true, false, true);
    for (int kind : {1, 2, 3})
        for (int crit : {12, 41, 71}) {
            std::map<dravik::iiKey, float> byKey;
            // An old entry in the list, which a successful call must remove for the sizes to
            // agree. When the criterion has no value of the requested kind, only the two return
            // values are compared.
            std::vector<laminate::plyValue> list = {{1, 2, 3.0f}};
            const bool mapped = l.calcPliesCrit(&db, kind, 1.2f, crit, byKey);
            laminate::workspace work;
            EXPECT_EQ(l.calcPliesCrit(&db, kind, 1.2f, crit, list, work), mapped);
            if (!mapped) continue;
            ASSERT_EQ(list.size(), byKey.size()) << kind << " " << crit;
            std::size_t i = 0;
            for (const auto& e : byKey) {
                EXPECT_EQ(list[i].plyId, e.first.getIndex1());
                EXPECT_EQ(list[i].position, e.first.getIndex2());
                EXPECT_EQ(list[i].value, e.second);
                ++i;
            }
        }

    // Identifiers shared or missing are refused as by the map form.
    laminate twice = l;
    // Ply 1 already has the identifier 10. The copy has no response, so one is calculated before
    // the refusal can be tested; otherwise the error would be about the missing loading.
    twice.setPly(2, idfier(10), idfier(1), 0.25f, 0.0f, 40.0f);
    twice.calcResponse(db, 0.0f, forces({100, 0, 0, 0, 0, 0, 0, 0}), true, true, true);
    std::vector<laminate::plyValue> list = {{1, 2, 3.0f}};
    laminate::workspace work;
    CoutCapture cap;
    expectErr([&] { twice.calcPliesCrit(&db, 2, 0.0f, 41, list, work); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedIn("laminateCalc", "laminate::calcPliesCrit",
                       "ply 2 of laminate 3 has the integer identifier of ply 1") +
                  tracedIn("laminateCalc", "laminate::calcPliesCrit(...)"));
    EXPECT_EQ(list.size(), 1u);
}

// A criterion made ready once gives, position after position, the values of
// the list form to the bit: plies of two materials, one of them in other
// units than the laminate, a thermal response whose mechanical strains are
// not the strains, the laminate's own allowables without a database.
TEST(LaminateCriteria, APreparedCriterionGivesTheValuesOfTheListForm) {
    dataBase db = orthoBase();
    material other = orthotropic(idfier(2));
    other.insertAllowables({{"F12", -2e-5f}, {"s3t", 40.0f}, {"s3c", 150.0f}, {"s23", 30.0f},
                            {"s31", 60.0f}, {"e1t", 0.01f}, {"e1c", 0.008f}, {"g12", 0.02f}});
    other.changeUnits(std::map<std::string, std::string>{{"F", "kN"}});
    db.insertMaterial(other);
    laminate l;
    l.setId(idfier(5));
    const int ids[4] = {30, 10, 20, 40};
    // Materials 1 and 2 alternate, and angle and Ilss allowable differ from ply to ply, so a
    // criterion that used the data of a neighbouring ply would give different values.
    for (int i = 0; i < 4; ++i)
        l.addPly(idfier(ids[i]), idfier(1 + i % 2), 0.25f, 30.0f * float(i), 40.0f + float(i));
    l.insertAllowables({{"s1t", 900.0f}, {"s1c", 700.0f}, {"s2t", 40.0f}, {"s2c", 120.0f},
                        {"s12", 60.0f}, {"st", 300.0f}, {"F12", -1e-6f}});
    load ld = forces({100, 20, 5, 1, 0.5f, 0, 3, 1});
    ld.setTinfsup("noFem", 80.0f, 120.0f);
    l.calcResponse(db, 15.0f, ld, true, true, true);

    // Compares representations instead of numbers: two NaNs with the same bits count as equal,
    // while 0.0 and -0.0 do not. Ordinary float equality would decide both cases the other way.
    const auto bits = [](float x) {
        std::uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    // The list is sorted by ply identifier, but a prepared criterion expects the ply's index in
    // the stacking. Here 10 maps to 1, 20 to 2, 30 to 0 and 40 to 3.
    std::map<int, int> indexOf;
    for (int i = 0; i < 4; ++i) indexOf[ids[i]] = i;
    laminate::plyCriterion::scratch scratch;
    for (const dataBase* withDb : {static_cast<const dataBase*>(&db),
                                   static_cast<const dataBase*>(nullptr)})
        for (int kind : {1, 2, 3})
            for (int crit = 0; crit < 100; ++crit) {
                std::vector<laminate::plyValue> list;
                laminate::workspace work;
                const bool listed = l.calcPliesCrit(withDb, kind, 1.3f, crit, list, work);
                laminate::plyCriterion c;
                ASSERT_EQ(l.prepareCriterion(withDb, kind, 1.3f, crit, c), listed) << crit;
                for (const laminate::plyValue& v : list) {
                    const int index = indexOf.at(v.plyId);
                    const laminate::ply& p = *l.getPly(index);
                    const laminate::ply::position& at =
                        v.position == 101 ? p.inf : (v.position == 102 ? p.mid : p.sup);
                    // The caller passes total strains, stresses and epsilonEq separately. They
                    // must come from the same position, and the index must be that of the same
                    // ply, as allowables and units are held per ply.
                    EXPECT_EQ(bits(c.value(index, at.epsilon.getComponents(),
                                           at.sigma.getComponents(),
                                           at.epsilonEq.getComponents(), scratch)),
                              bits(v.value))
                        << (withDb ? "db " : "laminate ") << kind << " " << crit << " "
                        << v.plyId << " " << v.position;
                }
            }

    // A material missing is refused as by the list form, the criterion made
    // before kept as it was.
    laminate::plyCriterion kept;
    ASSERT_TRUE(l.prepareCriterion(&db, 2, 1.0f, 41, kept));
    const laminate::ply& bottom = *l.getPly(0);
    const float before = kept.value(0, bottom.inf.epsilon.getComponents(),
                                    bottom.inf.sigma.getComponents(),
                                    bottom.inf.epsilonEq.getComponents(), scratch);
    const dataBase lacking = orthoBase();
    CoutCapture cap;
    // The expected trace names calcPliesCrit although prepareCriterion is called, so both forms
    // report this failure with the same text.
    expectErr([&] { l.prepareCriterion(&lacking, 2, 1.0f, 41, kept); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              lines({"Cannot find in DataBase material with ID = idfier(2,)", ""}) +
                  raisedIn("laminateCalc", "laminate::calcPliesCrit",
                           "Material not found in DataBase") +
                  tracedIn("laminateCalc", "laminate::calcPliesCrit(...)"));
    EXPECT_EQ(bits(kept.value(0, bottom.inf.epsilon.getComponents(),
                              bottom.inf.sigma.getComponents(),
                              bottom.inf.epsilonEq.getComponents(), scratch)),
              bits(before));
}

// The finite-element calculations compute one response after the other with
// one workspace: once it has its sizes, nothing is allocated per element,
// whatever the load, the angle and the positions asked.
TEST(LaminateResponse, AWorkspaceMakesRepeatedCallsAllocationFree) {
    dataBase db = orthoBase();
    material other = orthotropic(idfier(2));
    other.changeUnits(std::map<std::string, std::string>{{"F", "kN"}});
    db.insertMaterial(other);
    laminate l = crossPly();
    l.setPly(1, idfier(2), 0.25f, 90.0f, 40.0f);
    for (int i = 0; i < l.getNbrPlies(); ++i) l.editPly(i)->plyId = idfier(i + 1);
    // Done before the first run so that the measured calls start from finished properties and
    // leave only the response and the criteria to be counted.
    l.calcLaminateProperties(db);
    load hot = forces({100, 20, 5, 1, 2, 3, 4, 5});
    hot.setTinfsup(0, 10.0f, 30.0f);
    hot.setHinfsup(0, 0.5f, 0.7f);
    load mm = forces({100, 0, 0, 0, 0, 0, 1, 0});
    mm.changeUnits(std::map<std::string, std::string>{{"L", "mm"}});
    laminate::workspace work;
    std::vector<laminate::plyValue> values;
    // Alternates between loads with and without temperature and moisture, between units, positions
    // and criteria. Storage that was resized whenever the kind of call changed would show up as
    // allocations.
    auto run = [&](float theta) {
        l.calcResponse(db, theta, hot, true, true, true, work);
        l.calcPliesCrit(&db, 2, 1.0f, 41, values, work);
        l.calcResponse(db, -theta, mm, false, true, false, work);
        l.calcPliesCrit(&db, 1, 1.0f, 12, values, work);
    };
    // The first run may allocate, as it gives the workspace and the list of values their sizes.
    // The count is taken after it, and the 13 angles that follow must add nothing.
    run(10.0f);
    const long before = testing_support::allocationCount();
    for (float theta = -90.0f; theta <= 90.0f; theta += 15.0f) run(theta);
    EXPECT_EQ(testing_support::allocationCount(), before);

    // The plain form computes the same, with storage of the laminate's own.
    laminate plain = l;
    l.calcResponse(db, 30.0f, hot, true, true, true, work);
    plain.calcResponse(db, 30.0f, hot, true, true, true);
    EXPECT_TRUE(storedResponse(plain) == storedResponse(l));
}

// The results at an angle keep their rotation matrices and work vectors from
// one call to the next: a caller that keeps one output per getter reads them
// in a loop, at any angle, without a single allocation.
TEST(LaminateResults, RepeatedGettersAllocateNothing) {
    const dataBase db = orthoBase();
    laminate l = loadedCrossPly(db);
    // One output per getter: results have two or three components, and a shared vector would
    // change size from one getter to the next.
    std::vector<vectorN> outputs(laminateResults.size());
    const auto all = [&](float theta) {
        for (std::size_t k = 0; k < laminateResults.size(); ++k)
            (l.*laminateResults[k].get)(theta, outputs[k]);
    };
    all(10.0f);
    for (const namedGet& g : laminateResults) {
        vectorN v;
        (l.*g.get)(20.0f, v);
        const long before = testing_support::allocationCount();
        for (int k = 0; k < 50; ++k) (l.*g.get)(5.0f * k + 1.0f, v);
        EXPECT_EQ(testing_support::allocationCount() - before, 0) << g.name;
    }
    const long before = testing_support::allocationCount();
    for (float theta = -90.0f; theta <= 90.0f; theta += 15.0f) all(theta);
    EXPECT_EQ(testing_support::allocationCount(), before);
}

// Laminates computed at once, in two threads, share no work storage: each
// thread finds the values that the same calculations give alone.
TEST(LaminateResponse, TwoLaminatesComputedAtOnce) {
    // Built once and const from then on. Both threads read this one database, so the test also
    // covers concurrent reading of materials, including the unit conversion of the second one.
    const dataBase db = [] {
        dataBase d = orthoBase();
        material other = orthotropic(idfier(2));
        other.changeUnits(std::map<std::string, std::string>{{"L", "mm"}});
        d.insertMaterial(other);
        return d;
    }();
    struct job {
        laminate lam;
        load ld;
        float theta;
        int crit;
    };
    // The two variants differ in load, load angle, ply angle, temperature and criterion, so a
    // value that leaked from one thread to the other would not match the expected one.
    auto make = [&](int variant) {
        job j{crossPly(), forces({100.0f + variant, 20, 5, 1, 2, 3, 4, 5}), 15.0f * variant,
              variant == 0 ? 41 : 12};
        j.lam.setPly(2, idfier(2), 0.25f, 45.0f * variant, 40.0f);
        for (int i = 0; i < j.lam.getNbrPlies(); ++i) j.lam.editPly(i)->plyId = idfier(i + 1);
        j.ld.setTinfsup(0, 10.0f * variant, 40.0f);
        return j;
    };
    // What each calculation gives: the response, its criteria, a material
    // getter and the texts that the writers share.
    struct outcome {
        std::vector<std::vector<float>> results;
        std::map<dravik::iiKey, float> criteria;
        std::vector<float> stiffness;
        std::string text;
        bool operator==(const outcome& o) const {
            return results == o.results && criteria == o.criteria && stiffness == o.stiffness &&
                   text == o.text;
        }
    };
    auto compute = [&](job& j, int variant) {
        outcome o;
        j.lam.calcResponse(db, j.theta, j.ld, true, true, true);
        for (const namedGet& g : laminateResults) o.results.push_back(at(j.lam, g.get, j.theta));
        j.lam.calcPliesCrit(&db, 2, 1.0f, j.crit, o.criteria);
        const float* const* k =
            db.getMaterial(idfier(1 + variant))->getInPlaneStiffnessMatrixComponents(
            30.0f * (variant + 1));
        // Copies the nine values straight away, before other calls are made. The returned rows
        // belong to the getter, and the two variants ask for different materials and angles.
        for (int r = 0; r < 3; ++r) o.stiffness.insert(o.stiffness.end(), k[r], k[r] + 3);
        std::vector<std::string> lines;
        j.lam.getNeutralLines(lines);
        for (const std::string& line : lines) o.text += line + "\n";
        return o;
    };
    job alone[2] = {make(0), make(1)};
    const outcome expected[2] = {compute(alone[0], 0), compute(alone[1], 1)};
    // If both variants gave the same outcome, values mixed between the threads could go unnoticed.
    ASSERT_FALSE(expected[0] == expected[1]);

    // Each thread writes only its own element, so no lock is needed, and the flags are read after
    // both joins. Comparing inside the threads and asserting outside keeps the test macros in the
    // main thread.
    bool same[2] = {true, true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // Each thread builds its own laminate and load, so only the database, the expected
            // outcomes and whatever the library itself shares are common to both. The 300 rounds
            // make an overlap of the calculations likely.
            job j = make(t);
            for (int i = 0; i < 300; ++i)
                if (!(compute(j, t) == expected[t])) same[t] = false;
        });
    for (std::thread& th : threads) th.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}
