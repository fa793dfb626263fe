// Criteria evaluated on ply tensors given element by element, and the
// criterion values written into the request results.

#include <cstdint>
#include <cstring>
#include <limits>

#include "CLA/util/femCalc_support.hpp"
#include "support/alloc_failure.hpp"

namespace {

// XX alone, in ply axes.
std::vector<float> sxx(float v) { return {v, 0, 0, 0, 0, 0}; }

// Orthotropic material 1: s1t 1000, s1c 800, s2t 50, s2c 150, s12 70.
struct criteriaFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so what one test inserts into db or erases
    // from it, and the tensors it leaves in lam, do not reach the next.
    dataBase db = orthoBase();
    // Laminate 7, whose four plies have the identifiers 1 to 4 that the layer numbers of the
    // entries refer to.
    laminate lam = numberedLaminate(7, {0.0f, 90.0f, 90.0f, 0.0f});
    // The calculation puts one result into out.map for each defined request, under the request's
    // name. Tests that use a name again empty the map with cleanOutputs in between.
    outputs out;
};

} // namespace

// For each pair of element and node, the failure index and the equivalent stress keep their
// greatest value and the reserve factor its least. Plies 2 and 3 tie at 800 / 1000 = 0.8 and the
// one met first stays, so ply 2 at 102 is expected. With the ply-by-ply flag nothing is chosen,
// and each usable position keeps its value.
TEST_F(criteriaFixture, perElementKeepsTheCriticalPlyAndPerPlyKeepsEveryPosition) {
    const result inRes = makeResult(
        "stresses", 2,
        {{5, 9, -999, 0, sxx(5000)},                     // element value: ignored
         {5, 9, -100, 0, sxx(5000)},                     // Z0: ignored
         {5, 9, 1, 0, sxx(5000)},                        // no position: ignored
         {5, 9, 1, 101, {500, 0, 0, 0, 0, 20}},          // MaxStress 0.5, ILSS 0.5
         {5, 9, 2, 102, sxx(800)},                       // 0.8
         {5, 9, 3, 103, sxx(800)},                       // 0.8, met later
         {5, 9, 4, 101, sxx(-400)},                      // 400 / 800
         {5, 9, 9, 101, sxx(5000)},                      // no ply 9
         {6, 0, 9, 101, sxx(5000)}});                    // a pair without ply results
    // The fields are the result name, the criterion number, the kind (1 equivalent stress, 2
    // failure index, 3 reserve factor), whether the laminate's own allowables are used instead of
    // the materials', and whether each ply position is kept.
    const std::vector<fiRfReq> requests = {
        {"fi", 23, 2, false, false},  {"rf", 23, 3, false, false},
        {"eq", 12, 1, false, false},  {"fiPly", 23, 2, false, true},
        {"ilss", 71, 2, false, true}, {"fi2", 23, 2, false, false}};
    // Without a model, the laminate passed in serves elements 5 and 6 alike.
    femCalc::calcFiniteElementCriteria(nullptr, db, &lam, &inRes, 1.5f, requests, out.map);

    using key4 = std::vector<std::array<int, 4>>;
    const key4 critical = {{5, 9, 2, 102}};
    EXPECT_EQ(keysOf(out.at("fi")), critical);
    EXPECT_FLOAT_EQ(valuesAt(out.at("fi"), 5, 9, 2, 102).at(0), 0.8f);
    EXPECT_EQ(cidAt(out.at("fi"), 5, 9, 2, 102), -9999);
    EXPECT_EQ(keysOf(out.at("rf")), critical);
    // The factor 1.5 enters the reserve factor, 1 / (0.8 * 1.5) or about 0.833. The failure index
    // 0.8 and the equivalent stress 800 are not scaled by it.
    EXPECT_FLOAT_EQ(valuesAt(out.at("rf"), 5, 9, 2, 102).at(0), 1.0f / (0.8f * 1.5f));
    EXPECT_EQ(keysOf(out.at("eq")), critical);
    EXPECT_FLOAT_EQ(valuesAt(out.at("eq"), 5, 9, 2, 102).at(0), 800.0f);
    EXPECT_EQ(keysOf(out.at("fi2")), critical);
    // Requests that differ just in name each get a complete result.
    EXPECT_EQ(valuesAt(out.at("fi2"), 5, 9, 2, 102), valuesAt(out.at("fi"), 5, 9, 2, 102));

    EXPECT_EQ(keysOf(out.at("fiPly")),
              (key4{{5, 9, 1, 101}, {5, 9, 2, 102}, {5, 9, 3, 103}, {5, 9, 4, 101}}));
    EXPECT_FLOAT_EQ(valuesAt(out.at("fiPly"), 5, 9, 1, 101).at(0), 0.5f);
    EXPECT_FLOAT_EQ(valuesAt(out.at("fiPly"), 5, 9, 3, 103).at(0), 0.8f);
    EXPECT_FLOAT_EQ(valuesAt(out.at("fiPly"), 5, 9, 4, 101).at(0), 0.5f);
    // Of the four usable tensors, those at 101 give an ILSS value and those at 102 and 103 give
    // none. Ply 4 carries no shear, and its 0 is still written as a value.
    EXPECT_EQ(keysOf(out.at("ilss")), (key4{{5, 9, 1, 101}, {5, 9, 4, 101}}));
    EXPECT_FLOAT_EQ(valuesAt(out.at("ilss"), 5, 9, 1, 101).at(0), 0.5f);
    EXPECT_FLOAT_EQ(valuesAt(out.at("ilss"), 5, 9, 4, 101).at(0), 0.0f);

    // The last pair evaluated had no ply results; the laminate keeps none.
    for (int i = 0; i < lam.getNbrPlies(); ++i) {
        // A flag left set would let the tensors of element 5 count again for element 6.
        EXPECT_FALSE(lam.getPly(i)->inf.done);
        EXPECT_FALSE(lam.getPly(i)->mid.done);
        EXPECT_FALSE(lam.getPly(i)->sup.done);
    }
}

TEST_F(criteriaFixture, theTensorIsGivenAsStressAndAsEngineeringStrain) {
    const result inRes =
        makeResult("stresses", 2, {{1, 2, 3, 101, {1, 2, 3, 10, 4, 6}}});
    // With no requests the tensors are still loaded into lam, which is passed by address and can
    // be inspected afterwards.
    femCalc::calcFiniteElementCriteria(nullptr, db, &lam, &inRes, 1.0f, {}, out.map);
    // An idfier finds a ply by its identifier, a plain int by its index from 0, so this is the ply
    // at index 2.
    const laminate::ply& p = *lam.getPly(idfier(3));
    EXPECT_TRUE(p.inf.done);
    EXPECT_FALSE(p.mid.done);
    // The laminate orders the components differently from the input: the fourth value moves behind
    // the sixth, so 10, 4, 6 become 4, 6, 10.
    EXPECT_EQ(valuesOf(p.inf.sigma), (std::vector<float>{1, 2, 3, 4, 6, 10}));
    // Normal values pass unchanged and shears are doubled, since an engineering shear strain is
    // twice the tensor component: 4, 6, 10 become 8, 12, 20.
    EXPECT_EQ(valuesOf(p.inf.epsilon), (std::vector<float>{1, 2, 3, 8, 12, 20}));
    EXPECT_EQ(valuesOf(p.inf.epsilonEq), (std::vector<float>{1, 2, 3, 8, 12, 20}));
    EXPECT_FALSE(lam.getPly(idfier(1))->inf.done);
}

// The input is in the database's units (Pa); the laminate works in N/mm2.
TEST_F(criteriaFixture, stressesEnterInLaminateUnitsAndEquivalentsLeaveInDatabaseUnits) {
    lam.fillAllowables({{"st", 4.0f}}); // in the laminate's units once they are set
    lam.setUnits(std::map<std::string, std::string>{{"L", "mm"}});
    const result inRes =
        makeResult("stresses", 2, {{1, 2, 3, 101, {2e6f, 0, 0, 10, 4, 6}}});
    const std::vector<fiRfReq> requests = {{"eqMat", 12, 1, false, false},
                                           {"eqLam", 12, 1, true, false},
                                           {"fiMat", 12, 2, false, false},
                                           {"fiLam", 12, 2, true, false}};
    femCalc::calcFiniteElementCriteria(nullptr, db, &lam, &inRes, 1.0f, requests, out.map);

    const laminate::ply& p = *lam.getPly(idfier(3));
    // From Pa to N/mm2 the factor is 1e-6, so 2e6 becomes 2 and the shear 10 becomes 1e-5.
    expectValuesNear(valuesOf(p.inf.sigma), {2.0f, 0, 0, 4e-6f, 6e-6f, 1e-5f});
    // The strains are not converted: they hold the input's numbers, with the shears doubled.
    EXPECT_EQ(valuesOf(p.inf.epsilon), (std::vector<float>{2e6f, 0, 0, 8, 12, 20}));

    // The shear term adds 300 to 4e12, less than a float can resolve there, so vm comes out as 2e6
    // and the relative tolerance of 1e-5 allows about 20 Pa.
    const float vm = std::sqrt(2e6f * 2e6f + 3.0f * 100.0f); // Pa
    EXPECT_NEAR(valuesAt(out.at("eqMat"), 1, 2, 3, 101).at(0), vm, 1e-5 * vm);
    // Whichever allowables, the equivalents share the units of the input.
    EXPECT_NEAR(valuesAt(out.at("eqLam"), 1, 2, 3, 101).at(0), vm, 1e-5 * vm);
    // Failure indices carry no unit: material st 400 Pa, laminate st 4 N/mm2.
    EXPECT_NEAR(valuesAt(out.at("fiMat"), 1, 2, 3, 101).at(0), vm / 400.0f, 1e-5 * vm / 400);
    // 2 N/mm2 over 4 N/mm2. If the stress had stayed in Pa, the index would be 500000.
    EXPECT_NEAR(valuesAt(out.at("fiLam"), 1, 2, 3, 101).at(0), 0.5f, 1e-5);
}

TEST_F(criteriaFixture, eachElementIsEvaluatedWithTheLaminateOfTheModel) {
    db.insertLaminate(numberedLaminate(10, {0.0f, 90.0f, 90.0f, 0.0f}));
    db.insertLaminate(numberedLaminate(20, {0.0f, 90.0f}));
    // A response that the database's laminate holds before the call.
    laminate& stored = *db.getLaminate(idfier(10));
    // Fills the stored laminate with a response that a calculation working on it directly, and not
    // on a copy, would overwrite.
    stored.calcResponse(db, 0.0f, forces({100, 0, 0, 0, 0, 0, 0, 0}), true, false, false);
    std::vector<float> storedSigma = valuesOf(stored.getPly(0)->inf.sigma);
    lamModel model;
    // Element 2 is left out, so its entry is skipped without an error. A laminate number that the
    // database lacks is an error instead, as a later test shows.
    model.lamIds = {{1, 10}, {3, 20}};
    const result inRes = makeResult("stresses", 2,
                                    {{1, 1, 1, 101, sxx(500)},
                                     {1, 2, 2, 101, sxx(600)},
                                     {1, 2, 4, 101, sxx(100)},
                                     {2, 1, 1, 101, sxx(9000)}, // no laminate
                                     {3, 1, 2, 103, sxx(300)},
                                     {3, 1, 3, 101, sxx(900)}}); // not a ply of 20
    femCalc::calcFiniteElementCriteria(&model, db, nullptr, &inRes, 1.0f,
                                       {{"fi", 23, 2, false, false}}, out.map);

    const result& fi = out.at("fi");
    // At node 2 of element 1, the 0.6 of ply 2 wins over the 0.1 of ply 4. For element 3 the entry
    // of ply 3 is passed over because laminate 20 has two plies, although its 900 would have been
    // the greatest.
    EXPECT_EQ(keysOf(fi), (std::vector<std::array<int, 4>>{
                              {1, 1, 1, 101}, {1, 2, 2, 101}, {3, 1, 2, 103}}));
    EXPECT_FLOAT_EQ(valuesAt(fi, 1, 1, 1, 101).at(0), 0.5f);
    EXPECT_FLOAT_EQ(valuesAt(fi, 1, 2, 2, 101).at(0), 0.6f);
    EXPECT_FLOAT_EQ(valuesAt(fi, 3, 1, 2, 103).at(0), 0.3f);
    // One query for each of the elements 1, 2 and 3, although element 1 has three entries at two
    // nodes. The laminate is looked up when the element changes, not per entry or per node.
    EXPECT_EQ(model.queries, 3);

    // The evaluation ran on copies: the database's laminates keep what they
    // held.
    EXPECT_TRUE(stored.isMdefined());
    EXPECT_TRUE(stored.getPly(0)->inf.done);
    EXPECT_EQ(valuesOf(stored.getPly(0)->inf.sigma), storedSigma);
    // The tensor of element 3 at 103 belongs to this position, so work on the stored laminate
    // would have set the flag.
    EXPECT_FALSE(db.getLaminate(idfier(20))->getPly(idfier(2))->sup.done);
}

// Plies are found by the integer of their identifier: plies without one, or
// sharing one, would silently miss their tensors.
TEST_F(criteriaFixture, pliesWithoutOwnIntegerIdentifiersAreRefused) {
    const result inRes = makeResult("stresses", 2, {{1, 1, 1, 101, sxx(500)}});
    // The messages count plies by index from 0. When both identifiers are 1, the second ply, index
    // 1, is reported as repeating that of ply 0.
    const std::vector<std::pair<std::vector<idfier>, std::string>> cases = {
        {{idfier(1), idfier(1)}, "ply 1 of laminate 7 has the integer identifier of ply 0"},
        {{idfier(), idfier(1)}, "ply 0 of laminate 7 has no integer identifier"}};
    for (const auto& c : cases) {
        laminate bad;
        bad.setId(idfier(7));
        for (const idfier& id : c.first) bad.addPly(id, idfier(1), 0.25f, 0.0f, 40.0f);
        CoutCapture cap;
        expectErr([&] {
            femCalc::calcFiniteElementCriteria(nullptr, db, &bad, &inRes, 1.0f,
                                               {{"fi", 23, 2, false, false}}, out.map);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedInFemCalc("cla::femCalc::calcFiniteElementCriteria", c.second) +
                      tracedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)"));
        // The next round asks for the same name again and so starts from an empty map.
        femCalc::cleanOutputs(out.map);
    }
}

// A stress without a number gives a criterion value that is none (NaN),
// never a number, and that position stands for the element rather than
// being passed over, whether it comes first or after a number.
TEST_F(criteriaFixture, aStressWithoutANumberIsTheCriticalOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN sits first in ply 1 and then in ply 2. Ordering comparisons with NaN are false, so a
    // plain test for a greater or smaller value would keep it in the first round and miss it in
    // the second.
    for (const int layer : {1, 2}) {
        const result inRes = makeResult("stresses", 2,
                                        {{1, 1, 1, 101, sxx(layer == 1 ? nan : 300.0f)},
                                         {1, 1, 2, 101, sxx(layer == 2 ? nan : 300.0f)}});
        // The three kinds cover both directions of the choice, the greatest value for 1 and 2 and
        // the least for 3.
        for (int kind : {1, 2, 3}) {
            femCalc::calcFiniteElementCriteria(nullptr, db, &lam, &inRes, 1.0f,
                                               {{"c", kind == 1 ? 12 : 23, kind, false, false}},
                                               out.map);
            EXPECT_EQ(keysOf(out.at("c")),
                      (std::vector<std::array<int, 4>>{{1, 1, layer, 101}}))
                << kind;
            // NaN is not equal to itself, so an equality check could not confirm it.
            EXPECT_TRUE(std::isnan(valuesAt(out.at("c"), 1, 1, layer, 101).at(0))) << kind;
            femCalc::cleanOutputs(out.map);
        }
    }
}

TEST_F(criteriaFixture, aLaminateMissingFromTheDatabaseStopsAtTheElementsFirstEntry) {
    lamModel model;
    // Laminate 99 is assigned to element 4 but is not in the database. The single entry holds just
    // an element value, which no criterion would use, and the lookup fails all the same because it
    // does not wait for a ply tensor.
    model.lamIds = {{4, 99}};
    const result inRes = makeResult("stresses", 2, {{4, 1, -999, 0, sxx(1)}});
    CoutCapture cap;
    expectErr([&] {
        femCalc::calcFiniteElementCriteria(&model, db, nullptr, &inRes, 1.0f,
                                           {{"fi", 23, 2, false, false}}, out.map);
    });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              lines{"Cannot find in DataBase laminate with ID = 99"} +
                  raisedInFemCalc("cla::femCalc::calcFiniteElementCriteria",
                                  "Laminate not found in DataBase.") +
                  tracedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)"));
    // The result is created before the entries are walked and stays in the map after the error, so
    // the caller still has to clear it.
    EXPECT_EQ(out.names(), lines{"fi"});
}

TEST_F(criteriaFixture, refusedInputs) {
    // A result that is in the map beforehand shows that the refused calls neither add to the map
    // nor remove from it.
    result owned;
    out.map["mine"] = &owned;
    const result vectors = makeResult("v", 1, {{1, 1, 1, 101, {1, 2, 3}}});
    const std::vector<fiRfReq> requests = {{"fi", 23, 2, false, false}};

    // No input: nothing at all.
    femCalc::calcFiniteElementCriteria(nullptr, db, nullptr, nullptr, 1.0f, requests, out.map);
    EXPECT_EQ(out.names(), lines{"mine"});

    {
        CoutCapture cap;
        expectErr([&] {
            femCalc::calcFiniteElementCriteria(nullptr, db, &lam, &vectors, 1.0f, requests,
                                               out.map);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)",
                                  "Order of inRes tensor must be 2") +
                      tracedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)"));
        // The tensor order is checked before any result is created, so "fi" is absent here, unlike
        // after an error met during the walk.
        EXPECT_EQ(out.names(), lines{"mine"});
    }
    // Takes the pointer out of the map and leaves the local object alone, before the cleanOutputs
    // calls below could meet it.
    out.map.erase("mine");

    // Without any laminate an empty input is no error, an entry is.
    const result empty = makeResult("s", 2, {});
    // A laminate is first needed when an entry arrives, so this call succeeds and leaves an empty
    // result named "fi".
    femCalc::calcFiniteElementCriteria(nullptr, db, nullptr, &empty, 1.0f, requests, out.map);
    EXPECT_EQ(out.names(), lines{"fi"});
    femCalc::cleanOutputs(out.map);
    const result one = makeResult("s", 2, {{1, 1, -999, 0, sxx(1)}});
    {
        CoutCapture cap;
        expectErr([&] {
            femCalc::calcFiniteElementCriteria(nullptr, db, nullptr, &one, 1.0f, requests,
                                               out.map);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedInFemCalc("cla::femCalc::calcFiniteElementCriteria",
                                  "No laminate to perform the calculation.") +
                      tracedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)"));
    }
    femCalc::cleanOutputs(out.map);

    // A tensor entry short of values is refused rather than read past.
    const result shortEntry = makeResult("s", 2, {{1, 1, 1, 101, {1, 2, 3}}});
    {
        CoutCapture cap;
        expectErr([&] {
            femCalc::calcFiniteElementCriteria(nullptr, db, &lam, &shortEntry, 1.0f, requests,
                                               out.map);
        });
        // The message names the entry by its four key numbers and gives the count found, 3, beside
        // the six components of a symmetric tensor.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedInFemCalc("cla::femCalc::calcFiniteElementCriteria",
                                  "inRes entry (element 1, node 1, layer 1, sub-layer 101) holds 3 "
                                  "values, 6 needed") +
                      tracedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)"));
    }
    femCalc::cleanOutputs(out.map);

    // Complex tensors are refused before anything is created.
    result complexRes = makeResult("s", 2, {});
    complexRes.setFormat(2);
    CoutCapture cap2;
    expectErr([&] {
        femCalc::calcFiniteElementCriteria(nullptr, db, &lam, &complexRes, 1.0f, requests,
                                           out.map);
    });
    EXPECT_EQ(withoutLineNumbers(cap2.lines()),
              raisedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)",
                              "inRes must hold real values") +
                  tracedInFemCalc("cla::femCalc::calcFiniteElementCriteria(...)"));
    // The map was emptied just before, so anything in it now would come from this call.
    EXPECT_TRUE(out.map.empty());
}

TEST_F(criteriaFixture, aMaterialMissingDuringTheEvaluationKeepsTheEntriesWrittenBefore) {
    laminate other = numberedLaminate(8, {0.0f});
    other.setPly(0, idfier(1), idfier(2), 0.25f, 0.0f, 40.0f); // material 2 is absent
    db.insertMaterial(orthotropic(idfier(2)));
    db.insertLaminate(numberedLaminate(10, {0.0f}));
    db.insertLaminate(other);
    // Material 2 is present while laminate 8 is inserted and is erased afterwards, so its absence
    // shows when the calculation reaches element 2.
    db.eraseMaterial(idfier(2));
    lamModel model;
    model.lamIds = {{1, 10}, {2, 8}};
    const result inRes =
        makeResult("stresses", 2, {{1, 1, 1, 101, sxx(500)}, {2, 1, 1, 101, sxx(500)}});
    CoutCapture cap;
    expectErr([&] {
        femCalc::calcFiniteElementCriteria(&model, db, nullptr, &inRes, 1.0f,
                                           {{"fi", 23, 2, false, false}}, out.map);
    });
    const lines printed = withoutLineNumbers(cap.lines());
    // front() and back() must not be called on an empty vector, so the test ends here if nothing
    // was printed.
    ASSERT_FALSE(printed.empty());
    // With position 0, rfind can match just at the start, which makes this a prefix check and
    // leaves the printed identifier open.
    EXPECT_EQ(printed.front().rfind("Cannot find in DataBase material with ID = ", 0), 0u);
    EXPECT_EQ(printed.back(), "   with message :  ");
    // Element 1 was complete before element 2 failed, and its value is not taken back. After an
    // error a result may therefore be partly filled.
    EXPECT_EQ(keysOf(out.at("fi")), (std::vector<std::array<int, 4>>{{1, 1, 1, 101}}));
}

// The walk over the ply tensors allocates nothing per entry: what twice the
// entries cost beyond the first half is the growth of the output results
// alone, whatever the order of the plies' identifiers.
TEST_F(criteriaFixture, theWalkAllocatesNothingPerEntry) {
    laminate unordered;
    unordered.setId(idfier(8));
    // Identifiers out of step with the stacking order, so a layer number cannot serve directly as
    // a position in the laminate.
    for (int id : {4, 2, 3, 1}) unordered.addPly(idfier(id), idfier(1), 0.25f, 0.0f, 40.0f);
    db.insertLaminate(unordered);
    db.insertLaminate(lam);
    lamModel model;
    std::vector<entry> entries;
    for (int e = 1; e <= 4000; ++e) {
        // The laminate changes with each element, so the cost of switching between 7 and 8 is
        // counted too.
        model.lamIds[e] = e % 2 == 0 ? 7 : 8;
        for (int ply = 1; ply <= 4; ++ply)
            entries.push_back({e, -999, ply, 102, sxx(100.0f * float(ply + e % 7))});
    }
    const std::vector<fiRfReq> requests = {{"tw", 41, 2, false, false},
                                           {"rf", 23, 3, false, true}};
    // Runs the calculation on the first n entries and returns the allocations made during the call
    // alone. The input and the empty map exist before the first count, and the second count is
    // taken before anything is destroyed.
    auto allocations = [&](std::size_t n) {
        const result inRes = makeResult(
            "stresses", 2, std::vector<entry>(entries.begin(), entries.begin() + long(n)));
        inRes.getSize();
        outputs o;
        const long before = testing_support::allocationCount();
        femCalc::calcFiniteElementCriteria(&model, db, nullptr, &inRes, 1.0f, requests, o.map);
        const long count = testing_support::allocationCount() - before;
        // Each element has four entries at a single node, and "tw" keeps one critical ply of them:
        // 8000 entries give 2000 values.
        EXPECT_EQ(o.at("tw").getSize(), int(n / 4));
        return count;
    };
    // 8000 entries against 16000. A single allocation per entry would add 8000 to the difference
    // and one per element 2000, both far beyond the limit of 100.
    const long half = allocations(entries.size() / 2);
    const long whole = allocations(entries.size());
    EXPECT_LT(whole - half, 100) << half << " then " << whole;
}

// Every criterion, kind and choice of allowables, element by element with
// the laminates of a model: the values are those that the laminate's own
// evaluation gives for the tensors of each pair, to the bit. The plies are
// found by identifiers close together (1 to 8, given out of order) and far
// apart (3 to 2000000), pairs hold up to 24 states, and a laminate and a
// material are in other units than the database.
TEST_F(criteriaFixture, everyCriterionAgreesWithTheLaminatesOwnEvaluation) {
    material other = orthotropic(idfier(2));
    other.insertAllowables({{"F12", -2e-5f}, {"s3t", 40.0f}, {"s3c", 150.0f}, {"s23", 30.0f},
                            {"s31", 60.0f}, {"e1t", 0.01f}, {"g12", 0.02f}});
    // The conversion follows the insertion, so the allowables given above are converted along with
    // the material.
    other.changeUnits(std::map<std::string, std::string>{{"F", "kN"}});
    db.insertMaterial(other);
    // Allowables of the laminates themselves, different from the materials', so a request that
    // used the wrong set would give other values.
    const std::map<std::string, float> own = {{"s1t", 900.0f}, {"s1c", 700.0f},
                                              {"s2t", 40.0f},  {"s2c", 120.0f},
                                              {"s12", 60.0f},  {"st", 300.0f},
                                              {"F12", -1e-6f}};
    laminate compact;
    compact.setId(idfier(10));
    for (int id : {4, 2, 7, 1, 3, 5, 6, 8})
        compact.addPly(idfier(id), idfier(1 + id % 2), 0.25f, 0.0f, 40.0f + float(id));
    compact.insertAllowables(own);
    laminate sparse;
    sparse.setId(idfier(20));
    sparse.setUnits(std::map<std::string, std::string>{{"L", "mm"}});
    for (int id : {3, 2000000, 70000}) sparse.addPly(idfier(id), idfier(2), 0.5f, 0.0f, 30.0f);
    sparse.insertAllowables(own);
    db.insertLaminate(compact);
    db.insertLaminate(sparse);

    lamModel model;
    std::vector<entry> entries;
    unsigned seed = 1;
    // A generator with a fixed seed, so each run sees the same stresses. Unsigned overflow wraps
    // by definition, the shift drops the low bits, which vary least in such a generator, and the
    // result lies between -2000 and 2000.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float(int((seed >> 8) % 4001u) - 2000);
    };
    for (int e = 1; e <= 6; ++e) {
        model.lamIds[e] = e % 2 == 1 ? 10 : 20;
        // A layer without ply in each pair.
        const std::vector<int> layers = e % 2 == 1 ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}
                                                   : std::vector<int>{3, 4, 70000, 2000000};
        // A pair of laminate 10 holds 8 plies at 3 positions, 24 states, and layer 9 finds no ply.
        // In laminate 20 layer 4 is the one without a ply. The braces around the values fix the
        // order of the next() calls from left to right.
        for (int node : {-999, 2})
            for (int layer : layers)
                for (int sub : {101, 102, 103})
                    entries.push_back({e, node, layer, sub,
                                       {next(), 0.1f * next(), 0.01f * next(), 0.05f * next(),
                                        0.02f * next(), 0.02f * next()}});
    }
    const result inRes = makeResult("stresses", 2, entries);

    std::vector<fiRfReq> requests;
    // Numbers without a name are not criteria and are skipped. The others are requested in twelve
    // variants, three kinds by two sets of allowables by two ways of keeping plies, each under a
    // distinct name such as "23/2LP".
    for (int crit = 1; crit < 100; ++crit) {
        if (dravik::cla::allowables::critType::getLongCritName(crit).empty()) continue;
        for (int kind : {1, 2, 3})
            for (bool lamAllowables : {false, true})
                for (bool plyByPly : {false, true})
                    requests.push_back({std::to_string(crit) + "/" + std::to_string(kind) +
                                            (lamAllowables ? "L" : "M") + (plyByPly ? "P" : "E"),
                                        crit, kind, lamAllowables, plyByPly});
    }
    const float fos = 1.3f;
    femCalc::calcFiniteElementCriteria(&model, db, nullptr, &inRes, fos, requests, out.map);

    // Compares floats by their bits: two NaNs of the same pattern then match, and 0 and -0 differ,
    // neither of which holds for ==. memcpy is the permitted way to read the representation.
    const auto bits = [](float x) {
        std::uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (const fiRfReq& req : requests) {
        // A kind that the criterion does not define creates no result, not even an empty one.
        if (!dravik::cla::allowables::calcType::isDefined(req.calcType, req.critId)) {
            EXPECT_EQ(out.map.count(req.name), 0u) << req.name;
            continue;
        }
        // The expected keys are gathered by element, then node -999 before 2, then in the map's
        // order, and must come out in the order in which the result stores them.
        std::vector<std::array<int, 4>> keys;
        std::vector<std::uint32_t> values;
        for (int e = 1; e <= 6; ++e)
            for (int node : {-999, 2}) {
                // A new copy for each pair, so no tensor of the pair before remains in it.
                laminate l = *db.getLaminate(idfier(model.lamIds.at(e)));
                // The factor from the database's pressure unit to the laminate's, 1 when they
                // agree.
                const float in = dravik::cla::units::convertPressure(1.0f, db, l);
                for (const entry& x : entries) {
                    if (x.elem != e || x.node != node) continue;
                    const int index = l.getPlyIndexFromId(idfier(x.layer));
                    if (index < 0) continue;
                    laminate::ply::position& at = l.responseAt(index, x.subLayer - 101);
                    // The same reordering as in the calculation: the fourth input value goes last.
                    const float t[6] = {x.values[0], x.values[1], x.values[2],
                                        x.values[4], x.values[5], x.values[3]};
                    for (int c = 0; c < 6; ++c) {
                        // Only the stress is converted. The strains take the input's numbers, with
                        // the three shears doubled.
                        at.sigma.getComponents()[c] = in != 1.0f ? in * t[c] : t[c];
                        at.epsilon.getComponents()[c] = c < 3 ? t[c] : 2.0f * t[c];
                        at.epsilonEq.getComponents()[c] = at.epsilon.getComponents()[c];
                    }
                    at.done = true;
                }
                std::map<dravik::iiKey, float> byKey;
                // A null database makes the laminate use its own allowables. The map is keyed by
                // ply identifier and position, the last two numbers of a result key.
                ASSERT_TRUE(l.calcPliesCrit(req.laminateAllowables ? nullptr : &db,
                                            req.calcType, fos, req.critId, byKey));
                // Only equivalent stresses carry a unit and go back to the database's. Indices and
                // reserve factors are ratios and keep a factor of 1.
                const float toDb =
                    req.calcType == 1 && !dravik::cla::units::checkEquality(l, db)
                        ? dravik::cla::units::convertPressure(1.0f, l, db)
                        : 1.0f;
                const auto keep = [&](const std::pair<const dravik::iiKey, float>& v) {
                    keys.push_back({e, node, v.first.getIndex1(), v.first.getIndex2()});
                    values.push_back(bits(toDb != 1.0f ? v.second * toDb : v.second));
                };
                if (req.plyByPly) {
                    for (const auto& v : byKey) keep(v);
                    continue;
                }
                auto best = byKey.begin();
                for (auto it = byKey.begin(); it != byKey.end(); ++it) {
                    // A number replaces a NaN, while a NaN never replaces a number because its
                    // comparisons are false. The input stresses here are finite, so such a NaN
                    // comes from the evaluation itself. The strict comparisons keep the first of
                    // equal values.
                    const bool replaces =
                        (std::isnan(best->second) && !std::isnan(it->second)) ||
                        (req.calcType == 3 ? it->second < best->second
                                           : it->second > best->second);
                    if (replaces) best = it;
                }
                // With an empty map best is the end iterator and must not be read; such a pair
                // adds no key.
                if (best != byKey.end()) keep(*best);
            }
        const result& r = out.at(req.name);
        // Keys are settled first, since values compared position by position mean nothing when the
        // keys differ.
        ASSERT_EQ(keysOf(r), keys) << req.name;
        std::vector<std::uint32_t> got;
        for (const auto& e : r.getData()) got.push_back(bits(e.second.getConstVals()[0]));
        EXPECT_EQ(got, values) << req.name;
    }
}
