// The load of each (element, node) pair built from the shell results of a
// laminate load, seen through the laminate outputs of the response: forces
// and moments of type FM and strains and curvatures of type SC come back
// exactly as they were applied.

#include "CLA/util/femCalc_support.hpp"

namespace {

using key4 = std::vector<std::array<int, 4>>;

const lines allLamOutputs = {"Shell Forces", "Shell Moments", "Average Strain Tensor",
                             "Shell Curvatures"};

struct loadsFixture : ::testing::Test {
    dataBase db = orthoBase();
    laminate* lam = nullptr;
    outputs out;

    loadsFixture() {
        db.insertLaminate(numberedLaminate(10, {0.0f, 90.0f, 90.0f, 0.0f}));
        lam = db.getLaminate(idfier(10));
    }

    void run(const load& ld, const lines& plyOutputs = {}) {
        femCalc::calcFiniteElementResponse(nullptr, db, lam, 0.0f, ld, {true, false, true},
                                           allLamOutputs, plyOutputs, 1.0f, {}, out.map);
    }
};

// Base values 9 everywhere, every component from the shell forces and moments.
load femFM() { return mechanical({9, 9, 9, 9, 9, 9, 9, 9}, {11, 11, 11, 11, 11, 11, 11, 11}); }

} // namespace

TEST_F(loadsFixture, everyPairOfAnySourceIsVisitedOnceInOrder) {
    // No component from the results: the pairs come from every source.
    load ld = forces({9, 9, 9, 9, 9, 9, 9, 9});
    ld.setShellForces(makeResult("forces", 2,
                                 {{-2, 5, -999, 0, {1, 1, 0, 1, 1, 1}},   // before the start
                                  {-1, -1, -999, 0, {1, 1, 0, 1, 1, 1}},  // the start itself
                                  {-1, 0, -999, 0, {7, 0, 0, 0, 0, 0}},
                                  {1, 10, -999, 0, {1, 2, 0, 3, 4, 5}},
                                  {1, 11, -999, 0, {-1, -2, 0, -3, -4, -5}},
                                  {2, 20, -999, 0, {10, 0, 0, 0, 0, 0}},
                                  {5, 50, -100, 0, {70, 70, 0, 70, 70, 70}}})); // layered
    ld.setShellMoments(makeResult("moments", 2,
                                  {{1, 10, -999, 0, {6, 7, 0, 8, 0, 0}},
                                   {3, 30, -999, 0, {0.5f, 0, 0, 0, 0, 0}}}));
    ld.setShellTemperatures(makeResult("temperatures", 0,
                                       {{1, 11, -101, 0, {99}},     // bottom face alone
                                        {4, 40, -102, 0, {40}},
                                        {4, 40, -101, 0, {20}},
                                        {4, 40, -101, 101, {55}}})); // not a face value
    run(ld, {"Ply Temperature"});

    const result& F = out.at("Shell Forces");
    EXPECT_EQ(keysOf(F), (key4{{-1, 0, -999, 0},
                               {1, 10, -999, 0},
                               {1, 11, -999, 0},
                               {2, 20, -999, 0},
                               {3, 30, -999, 0},
                               {4, 40, -999, 0},
                               {5, 50, -999, 0}}));
    EXPECT_EQ(keysOf(out.at("Shell Moments")), keysOf(F));
    expectValuesNear(valuesAt(F, 3, 30), {9, 9, 0, 9, 9, 9}, 1e-6);

    // Temperatures only where both faces are given.
    const result& T = out.at("Ply Temperature");
    EXPECT_EQ(T.getSize(), 8);
    EXPECT_FLOAT_EQ(valuesAt(T, 4, 40, 1, 101).at(0), 20.0f);
    EXPECT_FLOAT_EQ(valuesAt(T, 4, 40, 4, 103).at(0), 40.0f);
}

// A component to be read from the results at a pair where they give no
// layerless value is refused: applying 0 instead would be a load nobody
// asked for.
TEST_F(loadsFixture, aComponentMissingAtAPairIsRefused) {
    struct refusal {
        const char* what;
        std::vector<int> types;
        const char* message;
    };
    const std::vector<entry> forceEntries = {{1, 1, -999, 0, {1, 2, 0, 3, 4, 5}},
                                             {2, 2, -100, 0, {1, 2, 0, 3, 4, 5}}};
    const std::vector<refusal> cases = {
        {"forces layered at the pair", {11, 1, 1, 1, 1, 1, 1, 1},
         "no shell forces entry without layer for component Nxx (femFM) at element 2, node 2"},
        {"moments absent at the pair", {1, 1, 1, 1, 11, 1, 1, 1},
         "no shell moments entry without layer for component Myy (femFM) at element 1, node 1"},
        {"no strains at all", {1, 1, 1, 1, 1, 1, 1, 12},
         "no shell strains entry without layer for component Qyz (femSC) at element 1, node 1"},
        {"no curvatures at all", {1, 1, 1, 1, 1, 12, 1, 1},
         "no shell curvatures entry without layer for component Mxy (femSC) at element 1, "
         "node 1"}};
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        load ld = mechanical({9, 9, 9, 9, 9, 9, 9, 9}, c.types);
        ld.setShellForces(makeResult("forces", 2, forceEntries));
        ld.setShellMoments(makeResult("moments", 2, {{2, 2, -999, 0, {1, 1, 0, 1, 0, 0}}}));
        CoutCapture cap;
        expectErr([&] { run(ld); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedInFemCalc("inline bool fillFemNextLoad(...)", c.message) +
                      tracedInFemCalc("inline bool fillFemNextLoad(...)") +
                      tracedInFemCalc("cla::femCalc::calcFiniteElementResponse(...)"));
        femCalc::cleanOutputs(out.map);
    }
}

TEST_F(loadsFixture, componentsFollowTheirTypes) {
    // Nxx femFM, Nyy FM 7, Nxy femSC, Mxx femSC, Myy femFM, Mxy FM 3,
    // Qxz femSC, Qyz femFM.
    load ld = mechanical({9, 7, 9, 9, 9, 3, 9, 9}, {11, 1, 12, 12, 11, 1, 12, 11});
    ld.setShellForces(makeResult("forces", 2, {{1, 1, -999, 0, {100, 55, 0, 66, 2, 77}}}));
    ld.setShellMoments(makeResult("moments", 2, {{1, 1, -999, 0, {44, 5, 0, 44, 0, 0}}}));
    ld.setShellStrains(
        makeResult("strains", 2, {{1, 1, -999, 0, {0.5f, 0.5f, 0, 0.001f, 0.5f, 0.0004f}}}));
    ld.setShellCurvatures(
        makeResult("curvatures", 2, {{1, 1, -999, 0, {0.01f, 0.5f, 0, 0.02f, 0, 0}}}));
    run(ld);

    const std::vector<float> F = valuesAt(out.at("Shell Forces"), 1, 1);
    const std::vector<float> M = valuesAt(out.at("Shell Moments"), 1, 1);
    const std::vector<float> E = valuesAt(out.at("Average Strain Tensor"), 1, 1);
    const std::vector<float> K = valuesAt(out.at("Shell Curvatures"), 1, 1);
    ASSERT_EQ(F.size(), 6u);
    ASSERT_EQ(M.size(), 6u);
    ASSERT_EQ(E.size(), 6u);
    ASSERT_EQ(K.size(), 6u);
    EXPECT_FLOAT_EQ(F[0], 100.0f); // forces XX
    EXPECT_FLOAT_EQ(F[1], 7.0f);   // the base value
    EXPECT_FLOAT_EQ(F[4], 2.0f);   // Qyz from forces YZ
    EXPECT_FLOAT_EQ(M[1], 5.0f);   // moments YY
    EXPECT_FLOAT_EQ(M[3], 3.0f);   // the base value
    // Engineering shear strains in, tensor strains out: the applied values.
    EXPECT_FLOAT_EQ(E[3], 0.001f);
    EXPECT_FLOAT_EQ(E[5], 0.0004f);
    EXPECT_FLOAT_EQ(K[0], 0.01f);
}

TEST_F(loadsFixture, faceValuesOverrideTheBaseLoadOnlyWhenBothFacesAreGiven) {
    load ld = forces({9, 9, 9, 9, 9, 9, 9, 9});
    ld.setTinfsup(10, 10.0f, 30.0f); // given by the shell results where they can
    ld.setShellForces(makeResult("forces", 2, {{3, 3, -999, 0, {1, 0, 0, 0, 0, 0}}}));
    ld.setShellTemperatures(makeResult(
        "temperatures", 0, {{1, 1, -102, 0, {70}}, {1, 1, -101, 0, {50}}, {2, 2, -102, 0, {80}}}));
    ld.setShellMoistures(
        makeResult("moistures", 0, {{1, 1, -102, 0, {0.5f}}, {1, 1, -101, 0, {0.25f}}}));
    run(ld, {"Ply Temperature", "Ply Moisture"});

    const result& T = out.at("Ply Temperature");
    EXPECT_FLOAT_EQ(valuesAt(T, 1, 1, 1, 101).at(0), 50.0f);
    EXPECT_FLOAT_EQ(valuesAt(T, 1, 1, 4, 103).at(0), 70.0f);
    EXPECT_FLOAT_EQ(valuesAt(T, 2, 2, 1, 101).at(0), 10.0f);
    EXPECT_FLOAT_EQ(valuesAt(T, 2, 2, 4, 103).at(0), 30.0f);
    EXPECT_FLOAT_EQ(valuesAt(T, 3, 3, 1, 101).at(0), 10.0f);
    // The base load has no moisture loading: only the pair with both faces.
    const result& H = out.at("Ply Moisture");
    EXPECT_EQ(keysOf(H), (key4{{1, 1, 1, 101}, {1, 1, 1, 103}, {1, 1, 2, 101}, {1, 1, 2, 103},
                               {1, 1, 3, 101}, {1, 1, 3, 103}, {1, 1, 4, 101}, {1, 1, 4, 103}}));
    EXPECT_FLOAT_EQ(valuesAt(H, 1, 1, 1, 101).at(0), 0.25f);
    EXPECT_FLOAT_EQ(valuesAt(H, 1, 1, 4, 103).at(0), 0.5f);
}

// An entry short of the values that its source needs is refused rather than
// read past, and so is a source whose values are complex.
TEST_F(loadsFixture, shortEntriesAndComplexSourcesAreRefused) {
    struct refusal {
        const char* what;
        void (*set)(load&);
        lines printed;
    };
    const std::vector<refusal> cases = {
        {"short moments",
         [](load& ld) {
             ld.setShellMoments(makeResult("moments", 1, {{1, 1, -999, 0, {1, 2, 3}}}));
         },
         raisedInFemCalc("inline bool fillFemNextLoad(...)",
                         "shell moments entry (element 1, node 1, layer -999) holds 3 values, 4 "
                         "needed") +
             tracedInFemCalc("inline bool fillFemNextLoad(...)")},
        {"short forces",
         [](load& ld) {
             ld.setShellForces(makeResult("forces", 2, {{1, 1, -999, 0, {1, 2, 3, 4, 5}}}));
         },
         raisedInFemCalc("inline bool fillFemNextLoad(...)",
                         "shell forces entry (element 1, node 1, layer -999) holds 5 values, 6 "
                         "needed") +
             tracedInFemCalc("inline bool fillFemNextLoad(...)")},
        {"complex forces",
         [](load& ld) {
             result r = makeResult("forces", 2, {});
             r.setFormat(3);
             ld.setShellForces(r);
         },
         raisedInFemCalc("cla::femCalc::calcFiniteElementResponse",
                         "shell forces result must hold real values")}};
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        load ld = femFM();
        c.set(ld);
        CoutCapture cap;
        expectErr([&] { run(ld); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  c.printed + tracedInFemCalc("cla::femCalc::calcFiniteElementResponse(...)"));
        femCalc::cleanOutputs(out.map);
    }
}
