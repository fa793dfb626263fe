// Laminate responses computed element by element from the shell results of
// a load, and their laminate, ply and criterion outputs.

#include <array>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CLA/util/femCalc_support.hpp"

namespace {

const lines allLamOutputs = {"Shell Forces", "Shell Moments", "Average Strain Tensor",
                             "Shell Curvatures"};
const lines plyTensors = {"Stress Tensor", "Strain Tensor", "Mechanical Strain Tensor"};
// Bottom, middle and top of each ply, in this order. They appear in the result keys as sub-layers
// 101, 102 and 103.
const std::vector<bool> allPositions = {true, true, true};

// Membrane and out-of-plane shear components from the shell forces.
load femForces() { return mechanical({0, 0, 0, 0, 0, 0, 0, 0}, {11, 11, 11, 1, 1, 1, 11, 11}); }

// Every component of the load from the shell forces and moments.
load femForcesAndMoments() {
    // With a base of 0 and every type set to 11, a component that was not read from the results
    // would show up as a zero. Both shell forces and shell moments must then have a layerless
    // entry at each pair.
    return mechanical({0, 0, 0, 0, 0, 0, 0, 0}, {11, 11, 11, 11, 11, 11, 11, 11});
}

// Tensor values of a ply vector 11, 22, 33, 23, 31, 12 (shear halved for
// strains).
std::vector<float> tensorOf(const vectorN& v, float h) {
    // Results order their tensors XX, YY, ZZ, XY, YZ, ZX, so the last three components change
    // places. A strain vector {1, 2, 3, 4, 5, 6} with h = 0.5 becomes {1, 2, 3, 3, 2, 2.5}.
    const float* c = v.getComponents();
    return {c[0], c[1], c[2], h * c[5], h * c[3], h * c[4]};
}

// Built anew for each test, so a test may replace laminate 10 or the element assignments without
// touching the others.
struct responseFixture : ::testing::Test {
    dataBase db = orthoBase();
    lamModel model;
    outputs out;

    responseFixture() {
        db.insertLaminate(numberedLaminate(10, {0.0f, 45.0f, -45.0f, 90.0f}));
        model.lamIds = {{1, 10}, {2, 10}, {3, 10}};
    }
};

} // namespace

// Three elements share a laminate; each pair's outputs are what the laminate
// itself gives for the pair's forces and moments.
TEST_F(responseFixture, outputsMatchTheLaminatesOwnResponseToEachElementsLoad) {
    load ld = femForcesAndMoments();
    // Each row is XX, YY, ZZ, XY, YZ, ZX. ZZ stays 0, as a shell carries no such force.
    const std::vector<std::vector<float>> F = {
        {100, 20, 0, 5, 2, 1}, {-50, 10, 0, 30, 0, 4}, {10, 10, 0, 0, 0, 0}};
    const std::vector<std::vector<float>> M = {
        {1, 2, 0, 0.5f, 0, 0}, {0, -3, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}};
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, F[0]},
                                               {2, 12, -999, 0, F[1]},
                                               {3, 13, -999, 0, F[2]}}));
    ld.setShellMoments(makeResult(
        "moments", 2, {{1, 11, -999, 0, M[0]}, {2, 12, -999, 0, M[1]}, {3, 13, -999, 0, M[2]}}));
    // Same criterion and same kind, differing only in the last flag: "fi" keeps one entry for each
    // pair, "fiPly" one for each ply and position.
    const std::vector<fiRfReq> requests = {{"fi", 31, 2, false, false},
                                           {"fiPly", 31, 2, false, true}};
    femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, allPositions,
                                       allLamOutputs, plyTensors, 1.0f, requests, out.map);

    EXPECT_EQ(out.names(),
              (lines{"Average Strain Tensor", "Mechanical Strain Tensor", "Shell Curvatures",
                     "Shell Forces", "Shell Moments", "Strain Tensor", "Stress Tensor", "fi",
                     "fiPly"}));
    for (const std::string& name : allLamOutputs + plyTensors) {
        EXPECT_EQ(out.at(name).getName(), name);
        EXPECT_EQ(out.at(name).getTensorOrder(), 2);
        EXPECT_EQ(out.at(name).getFormat(), 1);
    }
    const int nodes[3] = {11, 12, 13};
    for (int e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        const int n = nodes[e - 1];
        const std::vector<float>& m = M[e - 1];
        const std::vector<float>& f = F[e - 1];
        // A copy, because calculating a response changes the laminate, and the one in the database
        // is checked at the end to hold none.
        laminate ref = *db.getLaminate(idfier(10));
        // The load takes Nxx, Nyy, Nxy, Mxx, Myy, Mxy, Qxz, Qyz, so f[5] (ZX) goes before f[4]
        // (YZ). Element 1 gives {100, 20, 5, 1, 2, 0.5, 1, 2}.
        ref.calcResponse(db, 0.0f, forces({f[0], f[1], f[3], m[0], m[1], m[3], f[5], f[4]}), true,
                         true, true);

        expectValuesNear(valuesAt(out.at("Shell Forces"), e, n), f, 1e-6);
        EXPECT_EQ(cidAt(out.at("Shell Forces"), e, n), -6);
        expectValuesNear(valuesAt(out.at("Shell Moments"), e, n), m, 1e-6);
        vectorN E, G, K;
        ref.getNormalStrains(0.0f, E);
        ref.getShearStrains(0.0f, G);
        ref.getCurvatures(0.0f, K);
        // The laminate returns engineering shear strains, twice the tensor ones, hence the halves.
        // Its out-of-plane strains come as XZ then YZ, the reverse of their order in the tensor.
        expectValuesNear(valuesAt(out.at("Average Strain Tensor"), e, n),
                         {E.component(0), E.component(1), 0, 0.5f * E.component(2),
                          0.5f * G.component(1), 0.5f * G.component(0)});
        // The twist is halved like a shear strain, and there is no out-of-plane curvature.
        expectValuesNear(valuesAt(out.at("Shell Curvatures"), e, n),
                         {K.component(0), K.component(1), 0, 0.5f * K.component(2), 0, 0});

        for (int i = 0; i < ref.getNbrPlies(); ++i) {
            const laminate::ply& p = *ref.getPly(i);
            // The layer of a ply entry is the integer of the ply identifier, not the index i.
            const int id = p.plyId.intId;
            expectValuesNear(valuesAt(out.at("Stress Tensor"), e, n, id, 101),
                             tensorOf(p.inf.sigma, 1.0f));
            expectValuesNear(valuesAt(out.at("Stress Tensor"), e, n, id, 103),
                             tensorOf(p.sup.sigma, 1.0f));
            expectValuesNear(valuesAt(out.at("Strain Tensor"), e, n, id, 102),
                             tensorOf(p.mid.epsilon, 0.5f));
            expectValuesNear(valuesAt(out.at("Mechanical Strain Tensor"), e, n, id, 101),
                             tensorOf(p.inf.epsilonEq, 0.5f));
            // Ply tensors carry a different coordinate system id from the -6 of the laminate
            // tensors above.
            EXPECT_EQ(cidAt(out.at("Stress Tensor"), e, n, id, 101), -4);
        }

        std::map<dravik::iiKey, float> fi;
        // Filled with one value for each ply identifier and position, using the same criterion and
        // kind as the requests.
        ASSERT_TRUE(ref.calcPliesCrit(&db, 2, 1.0f, 31, fi));
        // The map is not empty here, so begin() is a valid first candidate for the largest index.
        auto worst = fi.begin();
        for (auto it = fi.begin(); it != fi.end(); ++it) {
            EXPECT_NEAR(valuesAt(out.at("fiPly"), e, n, it->first.getIndex1(),
                                 it->first.getIndex2())
                            .at(0),
                        it->second, 1e-5 * std::fabs(it->second));
            // The strict comparison keeps the first key in map order when two values are equal.
            if (it->second > worst->second) worst = it;
        }
        // The single entry of "fi" is found under the ply and position where the index is largest,
        // so this checks its place as well as its value.
        EXPECT_NEAR(valuesAt(out.at("fi"), e, n, worst->first.getIndex1(),
                             worst->first.getIndex2())
                        .at(0),
                    worst->second, 1e-5 * std::fabs(worst->second));
    }
    EXPECT_EQ(out.at("Shell Forces").getSize(), 3);
    EXPECT_EQ(out.at("fi").getSize(), 3);
    // Three pairs, four plies and three positions give 36 entries.
    EXPECT_EQ(out.at("Stress Tensor").getSize(), 3 * 4 * 3);
    // One query for each of the three elements.
    EXPECT_EQ(model.queries, 3);
    // The calculation ran on a copy: the database's laminate holds no response.
    EXPECT_FALSE(db.getLaminate(idfier(10))->isMdefined());
}

// A laminate in mm and kN (and kelvin) against a database in m and N (and
// degrees Celsius): with the model, outputs are carried into the database's
// units; with the laminate alone they stay in the laminate's.
TEST_F(responseFixture, unitFactorsApplyOnlyWithAModelDatabase) {
    laminate mm = numberedLaminate(10, {0.0f, 90.0f});
    mm.setUnits(std::map<std::string, std::string>{{"L", "mm"}, {"F", "kN"}, {"T", "K"}});
    db.insertLaminate(mm);
    laminate* lam = db.getLaminate(idfier(10));
    load ld = femForcesAndMoments();
    // Given in the database's degrees Celsius, and converted to kelvin for the laminate.
    ld.setTinfsup(0, 20.0f, 40.0f);
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, {100, 20, 0, 5, 2, 1}}}));
    ld.setShellMoments(makeResult("moments", 2, {{1, 11, -999, 0, {1, 2, 0, 0.5f, 0, 0}}}));
    const lines plyOut = plyTensors + lines{"Ply Temperature", "Ply Temperature Variation"};

    // Von Mises equivalent stresses, against the materials and the laminate.
    const std::vector<fiRfReq> eq = {{"eqMat", 12, 1, false, true}, {"eqLam", 12, 1, true, true}};
    // Both runs receive the same load. This one has the laminate but no model, so its outputs stay
    // in mm, kN and K and serve as the raw values.
    outputs plain;
    femCalc::calcFiniteElementResponse(nullptr, db, lam, 0.0f, ld, allPositions, allLamOutputs,
                                       plyOut, 1.0f, eq, plain.map);
    femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, allPositions,
                                       allLamOutputs, plyOut, 1.0f, eq, out.map);

    // By the units alone, kN/mm to N/m is 1e6, a moment per length in kN to N is 1e3, 1/mm to 1/m
    // is 1e3 and kN/mm2 to N/m2 is 1e9.
    const float fF = units::convertShellForce(1.0f, *lam, db);
    const float fM = units::convertShellMoment(1.0f, *lam, db);
    const float fK = units::convertShellCurvature(1.0f, *lam, db);
    const float fP = units::convertPressure(1.0f, *lam, db);
    // A factor of 1 would hide a missing conversion.
    ASSERT_NE(fF, 1.0f);
    ASSERT_NE(fK, 1.0f);
    ASSERT_NE(fP, 1.0f);
    auto scaled = [](std::vector<float> v, float f) {
        for (float& x : v) x *= f;
        return v;
    };
    const auto check = [&](const std::string& name, float f, int layer, int sub) {
        SCOPED_TRACE(name);
        const std::vector<float> raw = valuesAt(plain.at(name), 1, 11, layer, sub);
        // Keeps a wrong key from passing as a match between two missing entries. The assertion
        // leaves only this lambda, which it may do because the lambda returns nothing.
        ASSERT_FALSE(raw.empty());
        expectValuesNear(valuesAt(out.at(name), 1, 11, layer, sub), scaled(raw, f), 1e-6);
    };
    // Forces given in N/m come back in N/m, through the laminate's kN/mm.
    expectValuesNear(valuesAt(out.at("Shell Forces"), 1, 11), {100, 20, 0, 5, 2, 1}, 1e-5);
    // 100 N/m is held as 1e-4 kN/mm in the raw run, and 1e-4 * 1e6 gives 100 again.
    check("Shell Forces", fF, -999, 0);
    check("Shell Moments", fM, -999, 0);
    check("Shell Curvatures", fK, -999, 0);
    // Strains have no dimension, so their factor is 1 here and for the ply strains below.
    check("Average Strain Tensor", 1.0f, -999, 0);
    check("Stress Tensor", fP, 2, 103);
    check("Strain Tensor", 1.0f, 2, 103);
    check("Mechanical Strain Tensor", 1.0f, 1, 101);
    // One call gives one unit system: the equivalent stresses follow the
    // stress tensors, whichever allowables they were evaluated against.
    check("eqMat", fP, 2, 103);
    check("eqLam", fP, 2, 103);
    // An equivalent stress depends on the stresses alone, so the choice of allowables must not
    // change it.
    expectValuesNear(valuesAt(plain.at("eqMat"), 1, 11, 2, 103),
                     valuesAt(plain.at("eqLam"), 1, 11, 2, 103));
    const std::vector<float> sig = valuesAt(plain.at("Stress Tensor"), 1, 11, 2, 103);
    ASSERT_EQ(sig.size(), 6u);
    // The plane stress form of Von Mises; sig[3] is the in-plane shear XY.
    const float vm = std::sqrt(sig[0] * sig[0] + sig[1] * sig[1] - sig[0] * sig[1] +
                               3.0f * sig[3] * sig[3]);
    EXPECT_NEAR(valuesAt(plain.at("eqMat"), 1, 11, 2, 103).at(0), vm, 1e-4 * vm);

    // Temperatures: 20 degrees C at the bottom face, kelvin in the laminate.
    const float kelvin = valuesAt(plain.at("Ply Temperature"), 1, 11, 1, 101).at(0);
    // 20 + 273.15 = 293.15.
    EXPECT_NEAR(kelvin, 293.15f, 1e-3);
    EXPECT_NEAR(valuesAt(out.at("Ply Temperature"), 1, 11, 1, 101).at(0), 20.0f, 1e-3);
    // A variation is a difference of temperatures, so it goes through the relative conversion,
    // without the 273.15 offset.
    EXPECT_NEAR(valuesAt(out.at("Ply Temperature Variation"), 1, 11, 2, 103).at(0),
                units::convertRelativeTemperature(
                    valuesAt(plain.at("Ply Temperature Variation"), 1, 11, 2, 103).at(0), *lam,
                    db),
                1e-4);
}

TEST_F(responseFixture, plyScalarsFollowTheComputedPositionsAndTheLoadsThermalState) {
    load ld = femForces();
    ld.setTinfsup(0, 20.0f, 40.0f);
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, {100, 0, 0, 0, 0, 0}}}));
    femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, {true, false, true}, {},
                                       {"Ply Temperature", "Ply Moisture"}, 1.0f, {}, out.map);
    const result& T = out.at("Ply Temperature");
    EXPECT_EQ(T.getTensorOrder(), 0);
    // Four plies times two positions, as the middle is switched off.
    EXPECT_EQ(T.getSize(), 8);
    EXPECT_TRUE(valuesAt(T, 1, 11, 2, 102).empty());
    EXPECT_FLOAT_EQ(valuesAt(T, 1, 11, 1, 101).at(0), 20.0f);
    // The temperature is linear through the thickness, from 20 to 40. Each of the four plies takes
    // a quarter of the 20 degrees, so the top of ply 1 is at 25 and the top of ply 2 at 30.
    EXPECT_FLOAT_EQ(valuesAt(T, 1, 11, 1, 103).at(0), 25.0f);
    EXPECT_FLOAT_EQ(valuesAt(T, 1, 11, 2, 103).at(0), 30.0f);
    EXPECT_FLOAT_EQ(valuesAt(T, 1, 11, 4, 103).at(0), 40.0f);
    EXPECT_EQ(cidAt(T, 1, 11, 1, 101), -9999);
    // No moisture loading: no moisture entry.
    EXPECT_EQ(out.at("Ply Moisture").getSize(), 0);
}

TEST_F(responseFixture, bPliesAllFalseGivesLaminateOutputsOnly) {
    load ld = femForces();
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, {100, 0, 0, 0, 0, 0}},
                                               {2, 11, -999, 0, {50, 0, 0, 0, 0, 0}}}));
    femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, {false, false, false},
                                       {"Shell Forces"}, plyTensors, 1.0f,
                                       {{"fi", 31, 2, false, true}}, out.map);
    EXPECT_EQ(out.at("Shell Forces").getSize(), 2);
    // The ply and criterion results are still created, but no position is calculated to fill them.
    EXPECT_EQ(out.at("Stress Tensor").getSize(), 0);
    EXPECT_EQ(out.at("fi").getSize(), 0);
}

TEST_F(responseFixture, outputNamesAreMatchedExactlyAndOnlyInTheirOwnList) {
    load ld = femForces();
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, {100, 0, 0, 0, 0, 0}}}));
    CoutCapture cap;
    // The names that must give nothing are one in lower case, one with a trailing space, and one
    // from each list placed in the other. The repeated "Shell Forces" must give a single result.
    femCalc::calcFiniteElementResponse(
        &model, db, nullptr, 0.0f, ld, allPositions,
        {"Shell Forces", "shell forces", "Stress Tensor", "Shell Forces", "Shell Moments"},
        {"Shell Forces", "Ply Temperature ", "Strain Tensor"}, 1.0f,
        {{"Shell Moments", 31, 2, false, false}, {"fi", 31, 2, false, false}}, out.map);
    // Only the criterion whose name is already taken is reported; the output names that match
    // nothing are passed over in silence.
    EXPECT_EQ(cap.lines(), lines{"Cannot return more than one Result \"Shell Moments\""});
    EXPECT_EQ(out.names(), (lines{"Shell Forces", "Shell Moments", "Strain Tensor", "fi"}));
    EXPECT_EQ(out.at("Shell Forces").getSize(), 1);
    // Order 2 shows that the laminate output kept its place, as a criterion result would be a
    // scalar of order 0.
    EXPECT_EQ(out.at("Shell Moments").getTensorOrder(), 2);
    EXPECT_EQ(out.at("fi").getSize(), 1);
}

TEST_F(responseFixture, withoutShellResultsNothingIsCreatedAndNoLaminateIsNeeded) {
    // The load asks for shell forces but holds no shell results, so the call returns before
    // creating anything and before missing a laminate.
    femCalc::calcFiniteElementResponse(nullptr, db, nullptr, 0.0f, femForces(), allPositions,
                                       allLamOutputs, plyTensors, 1.0f,
                                       {{"fi", 31, 2, false, false}}, out.map);
    EXPECT_TRUE(out.map.empty());

    // Shell results without entries: the outputs exist and stay empty.
    load ld = femForces();
    // A result is set this time, though without entries, which is enough for the outputs to be
    // created. No pair follows, so the missing laminate is still not noticed.
    ld.setShellForces(makeResult("forces", 2, {}));
    femCalc::calcFiniteElementResponse(nullptr, db, nullptr, 0.0f, ld, allPositions,
                                       {"Shell Forces"}, {"Stress Tensor"}, 1.0f,
                                       {{"fi", 31, 2, false, false}}, out.map);
    EXPECT_EQ(out.names(), (lines{"Shell Forces", "Stress Tensor", "fi"}));
    for (const auto& e : out.map) EXPECT_EQ(e.second->getSize(), 0);
}

TEST_F(responseFixture, refusedCalls) {
    load ld = femForces();
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, {100, 0, 0, 0, 0, 0}}}));
    const lines bPliesCascade =
        raisedInFemCalc("cla::femCalc::calcFiniteElementResponse",
                        "\"bPlies\" vector must have three components") +
        tracedInFemCalc("cla::femCalc::calcFiniteElementResponse(...)");
    // One flag too few and one too many.
    for (const std::vector<bool>& flags :
         {std::vector<bool>{true, true}, std::vector<bool>{true, true, true, true}}) {
        CoutCapture cap;
        expectErr([&] {
            femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, flags,
                                               allLamOutputs, {}, 1.0f, {}, out.map);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), bPliesCascade);
        // The flags are checked before any output is created.
        EXPECT_TRUE(out.map.empty());
    }

    {
        // A map that already holds results: they would be dropped unowned.
        result mine;
        out.map["mine"] = &mine;
        CoutCapture cap;
        expectErr([&] {
            femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, allPositions,
                                               allLamOutputs, {}, 1.0f, {}, out.map);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedInFemCalc("cla::femCalc::calcFiniteElementResponse",
                                  "the output map must be empty") +
                      tracedInFemCalc("cla::femCalc::calcFiniteElementResponse(...)"));
        EXPECT_EQ(out.names(), lines{"mine"});
        // Cleared without deleting, because the result is a local variable; cleanOutputs would
        // call delete on it.
        out.map.clear();
    }
    {
        CoutCapture cap;
        expectErr([&] {
            femCalc::calcFiniteElementResponse(nullptr, db, nullptr, 0.0f, ld, allPositions,
                                               {"Shell Forces"}, {}, 1.0f, {}, out.map);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedInFemCalc("cla::femCalc::calcFiniteElementResponse",
                                  "No laminate to perform the calculation.") +
                      tracedInFemCalc("cla::femCalc::calcFiniteElementResponse(...)"));
        // The laminate is looked for after the outputs are created, so the result is left to the
        // holder of the map.
        EXPECT_EQ(out.names(), lines{"Shell Forces"});
        // Needed before the next call, which refuses a map that is not empty.
        femCalc::cleanOutputs(out.map);
    }

    // Element 2 has no laminate, element 3 one that the database lacks: the
    // pairs before the failure keep their entries.
    model.lamIds = {{1, 10}, {3, 30}};
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, {100, 0, 0, 0, 0, 0}},
                                               {2, 11, -999, 0, {50, 0, 0, 0, 0, 0}},
                                               {3, 11, -999, 0, {50, 0, 0, 0, 0, 0}}}));
    CoutCapture cap;
    expectErr([&] {
        femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, allPositions,
                                           {"Shell Forces"}, {}, 1.0f, {}, out.map);
    });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              lines{"Cannot find in DataBase laminate with ID = 30"} +
                  raisedInFemCalc("cla::femCalc::calcFiniteElementResponse",
                                  "Laminate not found in DataBase.") +
                  tracedInFemCalc("cla::femCalc::calcFiniteElementResponse(...)"));
    // Element 2 is passed over without an error, while element 3 ends the walk. Only the entry of
    // element 1 remains.
    EXPECT_EQ(keysOf(out.at("Shell Forces")),
              (std::vector<std::array<int, 4>>{{1, 11, -999, 0}}));
}

// Ply outputs and criteria are keyed by the integer of the ply identifier:
// plies without one, or sharing one, would overwrite each other's entries.
TEST_F(responseFixture, pliesWithoutOwnIntegerIdentifiersAreRefusedWhenPlyKeysAreNeeded) {
    struct refusal {
        const char* what;
        std::vector<idfier> plyIds;
        const char* message;
    };
    // The messages count plies from 0: with identifiers 1, 2, 1 it is ply 2 that repeats ply 0.
    // Two identifiers that differ only in their text still clash, as the text is not part of the
    // key.
    const std::vector<refusal> cases = {
        {"shared", {idfier(1), idfier(2), idfier(1)},
         "ply 2 of laminate 10 has the integer identifier of ply 0"},
        {"shared with another text", {idfier(3, "a"), idfier(3, "b")},
         "ply 1 of laminate 10 has the integer identifier of ply 0"},
        {"none", {idfier(1), idfier()}, "ply 1 of laminate 10 has no integer identifier"},
        {"text only", {idfier(std::string("bottom")), idfier(2)},
         "ply 0 of laminate 10 has no integer identifier"}};
    load ld = femForces();
    ld.setShellForces(makeResult("forces", 2, {{1, 11, -999, 0, {100, 0, 0, 0, 0, 0}}}));
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        laminate twin;
        twin.setId(idfier(10));
        for (const idfier& id : c.plyIds) twin.addPly(id, idfier(1), 0.25f, 0.0f, 40.0f);
        // Takes the place of the laminate 10 already held, from the fixture or from the case
        // before, so the model leads to this one.
        db.insertLaminate(twin);
        const lines printed = raisedInFemCalc("cla::femCalc::calcFiniteElementResponse",
                                              c.message) +
                              tracedInFemCalc("cla::femCalc::calcFiniteElementResponse(...)");
        // With the model, and with the laminate given, for ply outputs and
        // for criteria alike.
        for (int form = 0; form < 4; ++form) {
            // Even forms use the model and odd ones the given laminate. Forms 0 and 1 ask for a
            // ply output, 2 and 3 for a criterion, so form 3 is a criterion on the given laminate.
            const bool withModel = form % 2 == 0;
            const lines plyOut = form < 2 ? lines{"Stress Tensor"} : lines{};
            const std::vector<fiRfReq> req =
                form < 2 ? std::vector<fiRfReq>{} : std::vector<fiRfReq>{{"fi", 31, 2, false, false}};
            CoutCapture cap;
            expectErr([&] {
                femCalc::calcFiniteElementResponse(withModel ? &model : nullptr, db,
                                                   withModel ? nullptr : &twin, 0.0f, ld,
                                                   allPositions, {}, plyOut, 1.0f, req, out.map);
            });
            EXPECT_EQ(withoutLineNumbers(cap.lines()), printed) << form;
            // Whatever the refused call created is deleted, or the next form would fail on a map
            // that is not empty instead.
            femCalc::cleanOutputs(out.map);
        }
        // Laminate outputs alone need no ply key.
        femCalc::calcFiniteElementResponse(&model, db, nullptr, 0.0f, ld, allPositions,
                                           {"Shell Forces"}, {}, 1.0f, {}, out.map);
        // Its entries are keyed by element and node alone, so plies sharing an identifier do no
        // harm.
        EXPECT_EQ(out.at("Shell Forces").getSize(), 1);
        femCalc::cleanOutputs(out.map);
    }
}

// Two finite-element calculations at once, in two threads, on one laminate
// database: each gives what it gives alone.
TEST(femCalcThreads, TwoCalculationsAtOnce) {
    // All insertions are done before the threads start; from then on the database is shared and
    // only read by the calculations.
    dataBase db = orthoBase();
    db.insertLaminate(numberedLaminate(10, {0.0f, 45.0f, -45.0f, 90.0f}));
    db.insertLaminate(numberedLaminate(20, {30.0f, -30.0f}));
    const std::vector<fiRfReq> requests = {{"tw", 41, 2, false, false},
                                           {"twPly", 41, 3, false, true}};
    // The keys and values of every output of one calculation.
    typedef std::map<std::string, std::vector<std::pair<std::array<int, 4>, std::vector<float>>>>
        flattened;
    // The model, load and outputs are local to each run, so two runs share only the database and
    // the requests. The variant changes temperature, forces and laminates.
    auto run = [&](int variant) {
        lamModel model;
        load ld = femForces();
        ld.setTinfsup(0, 20.0f, 40.0f + variant);
        std::vector<entry> forces;
        for (int e = 1; e <= 40; ++e) {
            // Variant 0 gives laminate 10 to the even elements and variant 1 to the odd ones, so
            // both threads work on both laminates, under different loads.
            model.lamIds[e] = e % 2 == variant ? 10 : 20;
            // Element 1 gets s = 1 in variant 0 and 11 in variant 1, hence an XX force of 10 or
            // 110.
            const float s = float(e + 10 * variant);
            forces.push_back({e, -999, -999, 0, {10 * s, -s, 0, s, 0.5f, 0.25f}});
        }
        ld.setShellForces(makeResult("forces", 2, forces));
        outputs out;
        femCalc::calcFiniteElementResponse(&model, db, nullptr, 5.0f * variant, ld,
                                           allPositions, allLamOutputs, plyTensors, 1.0f,
                                           requests, out.map);
        flattened flat;
        // Keys and values are copied out, since the results belong to a map that ends with this
        // call.
        for (const std::string& name : out.names())
            for (const auto& k : keysOf(out.at(name)))
                flat[name].push_back({k, valuesAt(out.at(name), k[0], k[1], k[2], k[3])});
        return flat;
    };
    // Both references are calculated one after the other, before any thread exists.
    const flattened expected[2] = {run(0), run(1)};
    // If the two variants gave the same values, a mix-up between the threads could not be seen.
    ASSERT_FALSE(expected[0] == expected[1]);
    // Each thread writes only its own element. A plain array keeps the two flags in separate
    // objects, whereas std::vector<bool> may pack them together and make the writes a data race.
    bool same[2] = {true, true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // Repeated so that the two calculations have many chances to overlap. The comparison
            // is exact, as the same input must give the same floats.
            for (int i = 0; i < 20; ++i)
                if (!(run(t) == expected[t])) same[t] = false;
        });
    // The flags may be read only once both threads have ended.
    for (std::thread& th : threads) th.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}
