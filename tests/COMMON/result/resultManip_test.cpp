/*
 * Checks the operations that change a result as a whole: linear combination, setting components in
 * every record, and removal of layers or sub-layers. Small results are built from a key helper and
 * a list of entries, changed in place, then compared record by record. The failure tests copy the
 * result beforehand and compare it with that copy afterwards, because a refused operation must
 * change nothing.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::result;
using key = dravik::result::key;
using values = dravik::result::values;
using lines = std::vector<std::string>;
// The real factors (a list of complex ones selects the other combination).
using facs = std::vector<float>;

namespace {

// Takes element, layer and sub-layer, leaving the node at -999. The arguments are thus not in the
// positions of the key constructor: k(2, 5, 101) is key(2, -999, 5, 101).
key k(int elem, int layer = -999, char subLayer = 0) { return key(elem, -999, layer, subLayer); }

// The entries are not matched against the order and format, which lets the failure tests build
// results whose records have a wrong number of values.
result make(int order, int format, const std::vector<std::pair<key, values>>& entries,
            const std::string& name = "") {
    return resultOf(name, order, format, {0, 0, 0.0f, 0.0f}, entries);
}

// A failing check of the manipulations: its report, then the trace of the
// operation, which throws a record with an empty message.
template <class F>
void expectFailure(F&& f, const std::string& function, const std::string& message) {
    // The capture has to exist before f runs, since the report is printed while the call fails.
    // This helper fits failures raised by the named function itself, because it expects exactly
    // one report and one trace with that name.
    CoutCapture cap;
    dravik::err e = expectErr(std::forward<F>(f));
    EXPECT_EQ(e.getFunctionText(), function);
    EXPECT_EQ(e.getMessage(), "");
    const std::string where = "COMMON/result/resultManip:N";
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              testing_support::raisedLines(where, function, message) +
                  testing_support::tracedLines(where, function));
}

// Compares the coordinate system and count exactly, but the values within 1e-4, since combinations
// in magnitude and phase go through roots and angles. The assertions protect the accesses after
// them, and they end this helper only, not the calling test.
void expectRecord(const result& r, const key& at, const values& expected) {
    auto it = r.getData().find(at);
    ASSERT_NE(it, r.getData().end());
    EXPECT_EQ(it->second.getCid(), expected.getCid());
    ASSERT_EQ(it->second.getNbrVals(), expected.getNbrVals());
    for (int i = 0; i < expected.getNbrVals(); ++i)
        EXPECT_NEAR(it->second.getConstVals()[i], expected.getConstVals()[i], 1e-4f) << i;
}

} // namespace

// ---------------------------------------------------------------------------
// Linear combination

TEST(ResultCombili, MergesTheKeysOfAllOperandsWithTheirFactors) {
    result a = make(1, 1, {{k(1), vals(5, {1, 2, 3})}, {k(2), vals(0, {1, 1, 1})}});
    a.setIntId(0, 11);
    a.setRealId(1, 2.5f);
    const result b = make(1, 1, {{k(2), vals(0, {10, 20, 30})}, {k(3), vals(7, {1, 0, -1})}});
    // An operand without entries takes no part, whatever its tensor order.
    const result empty = make(2, 3, {});

    result r = make(0, 1, {{k(9), vals(0, {4})}}, "kept name");
    // Factors pair with operands by position, so 5 belongs to the empty one. Order, format and ids
    // come from a, the first operand with entries, while the name of r stays. Key 2 is in both: 2
    // * 1 + 3 * 10 = 32. Keys 1 and 3 are in one operand each and are just scaled. The old key 9
    // disappears.
    r.setToCombili(facs{5.0f, 2.0f, 3.0f}, {&empty, &a, &b});
    EXPECT_EQ(r.getName(), "kept name");
    EXPECT_EQ(r.getTensorOrder(), 1);
    EXPECT_EQ(r.getFormat(), 1);
    EXPECT_EQ(r.getIntId(0), 11);
    EXPECT_EQ(r.getRealId(1), 2.5f);
    ASSERT_EQ(r.getSize(), 3);
    expectRecord(r, k(1), vals(5, {2, 4, 6}));
    expectRecord(r, k(2), vals(0, {32, 62, 92}));
    expectRecord(r, k(3), vals(7, {3, 0, -3}));

    // The same operand with opposite factors: every key, with zeros.
    r.setToCombili(facs{1.0f, -1.0f}, {&a, &a});
    // Entries that cancel out are kept with zero values rather than dropped.
    ASSERT_EQ(r.getSize(), 2);
    expectRecord(r, k(1), vals(5, {0, 0, 0}));
}

TEST(ResultCombili, NothingToCombineClearsTheResult) {
    const result empty1 = make(0, 2, {});
    const result empty2 = make(2, 1, {});
    // Covers both an empty operand list and operands without entries. The latter differ in order
    // and format, which is not an error when they hold nothing.
    for (const std::vector<const result*>& ops :
         {std::vector<const result*>{}, std::vector<const result*>{&empty1, &empty2}}) {
        result r = make(0, 1, {{k(1), vals(0, {1})}}, "name");
        r.setIntId(1, 4);
        r.setToCombili(std::vector<float>(ops.size(), 1.0f), ops);
        // The whole result is reset here, including the name, which a combination with entries
        // would have kept.
        expectSameResult(r, result());
    }
}

TEST(ResultCombili, ComplexOperandsMakeAComplexCombination) {
    const result real = make(0, 1, {{k(1), vals(0, {2})}, {k(2), vals(0, {1})}});
    const result ri = make(0, 2, {{k(1), vals(0, {1, 3})}});
    // Magnitude 2, phase 90 degrees: 2i.
    const result mp = make(0, 3, {{k(2), vals(0, {2, 90})}});

    result r;
    // A real operand counts as having a zero imaginary part. Key 1 gives 2 + 2 * (1 + 3i) = 4 +
    // 6i, and key 2, found only in the real operand, becomes (1, 0).
    r.setToCombili(facs{1.0f, 2.0f}, {&real, &ri});
    EXPECT_EQ(r.getFormat(), 2);
    expectRecord(r, k(1), vals(0, {4, 6}));
    expectRecord(r, k(2), vals(0, {1, 0}));

    // The first complex operand decides the form of the output.
    r.setToCombili(facs{1.0f, 1.0f, 1.0f}, {&real, &ri, &mp});
    EXPECT_EQ(r.getFormat(), 2);
    expectRecord(r, k(2), vals(0, {1, 2}));

    // The same operands with the magnitude and phase one ahead of the other complex one, so the
    // output takes format 3. Key 1 is 2 + (1 + 3i) = 3 + 3i, magnitude sqrt(18) at 45 degrees, and
    // key 2 is 1 + 2i. The real operand in front has no say in the form.
    r.setToCombili(facs{1.0f, 1.0f, 1.0f}, {&real, &mp, &ri});
    EXPECT_EQ(r.getFormat(), 3);
    expectRecord(r, k(1), vals(0, {std::sqrt(18.0f), 45.0f}));
    expectRecord(r, k(2), vals(0, {std::sqrt(5.0f), std::atan2(2.0f, 1.0f) * values::factRad2Deg}));
}

TEST(ResultCombili, ThisResultMayBeAnOperand) {
    result r = make(0, 1, {{k(1), vals(0, {1})}, {k(3), vals(0, {3})}}, "r");
    const result b = make(0, 1, {{k(2), vals(0, {5})}, {k(3), vals(0, {1})}});
    // The output is also read as an operand, so its entries must not be overwritten or cleared
    // before they are used. Key 3 shows it: 2 * 3 + 1 = 7.
    r.setToCombili(facs{2.0f, 1.0f}, {&r, &b});
    ASSERT_EQ(r.getSize(), 3);
    expectRecord(r, k(1), vals(0, {2}));
    expectRecord(r, k(2), vals(0, {5}));
    expectRecord(r, k(3), vals(0, {7}));
}

TEST(ResultCombili, FailuresLeaveTheResultAsItWas) {
    // Each operand after this one has a single trait that clashes with it or is invalid by itself:
    // another coordinate system on key 2, another order, an unset order, an unknown format, or a
    // record with the wrong count.
    const result scal = make(0, 1, {{k(1), vals(0, {1})}, {k(2), vals(0, {1})}});
    const result scalCid1 = make(0, 1, {{k(2), vals(1, {1})}});
    const result vect = make(1, 1, {{k(1), vals(0, {1, 2, 3})}});
    const result unset = make(-1, 1, {{k(1), vals(0, {1})}});
    const result odd = make(0, 5, {{k(3), vals(0, {1})}});
    const result ri = make(0, 2, {{k(1), vals(0, {1, 1})}});
    const result short1 = make(0, 1, {{k(2), vals(0, {})}});
    const result shortRI = make(0, 2, {{k(2), vals(0, {1, 2, 3, 4})}});

    struct failingCase {
        std::vector<float> coefs;
        std::vector<const result*> ops;
        const char* message;
    };
    // The first row also mixes tensor orders, so its message shows that the sizes are compared
    // before the orders. In the last row the bad format comes after an operand that already makes
    // the combination complex, so the remaining formats must still be checked.
    const failingCase cases[] = {
        {{1.0f, 1.0f}, {&scal, &vect, &ri}, "factors and results sizes must match."},
        {{1.0f, 1.0f}, {&scal, &vect}, "the tensor orders of all results must match."},
        {{1.0f}, {&unset}, "invalid tensor type"},
        {{1.0f, 1.0f}, {&scal, &scalCid1}, "incompatible coordinate systems."},
        {{1.0f, 1.0f, 1.0f}, {&ri, &scal, &odd}, "invalid format"},
    };
    for (const failingCase& c : cases) {
        SCOPED_TRACE(c.message);
        // Differs from all the operands in order, key and name, so even a partly written output
        // would be noticed.
        result r = make(2, 1, {{k(4), vals(0, {1, 2, 3, 4, 5, 6})}}, "before");
        const result before = r;
        expectFailure([&] { r.setToCombili(c.coefs, c.ops); }, "result::setToCombili",
                      c.message);
        expectSameResult(r, before);
    }

    // Records of a wrong count fail in the record operations.
    struct recordCase {
        const result* first;
        const result* second;
        const char* message;
    };
    // All pairs share key 2 or have it in the faulty operand, so the bad record is reached during
    // the combination. In the second pair the real value becomes two numbers, which do not match
    // the four of the other record.
    const recordCase recordCases[] = {
        {&scal, &short1, "   nbrVals mismatch"},
        {&scal, &shortRI, "   nbrVals mismatch"},
        // A real operand of a complex combination with a record of another
        // count than the tensor order gives.
        {&ri, &short1, "   Arguments mismatch"},
    };
    for (const recordCase& c : recordCases) {
        result r = make(0, 1, {{k(4), vals(0, {1})}}, "before");
        const result before = r;
        CoutCapture cap;
        dravik::err e = expectErr([&] { r.setToCombili(facs{1.0f, 1.0f}, {c.first, c.second}); });
        EXPECT_EQ(e.getFunctionText(), "result::setToCombili");
        const lines out = withoutLineNumbers(cap.lines());
        // The first report may come from a deeper function than setToCombili, so only its message,
        // on the second printed line, is compared here. The caught error still carries the name of
        // the outer operation.
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[1], c.message);
        expectSameResult(r, before);
    }
}

TEST(ResultCombili, AllocatesOnlyTheEntriesOfTheOutput) {
    result a, b;
    for (result* r : {&a, &b}) {
        r->setTensorOrder(2);
        r->setFormat(1);
    }
    const int n = 2000;
    for (int e = 0; e < n; ++e) {
        // Elements 0, 2, ..., 3998 here and 0, 3, ..., 5997 in b share the 667 multiples of 6 up
        // to 3996, so the output has 2000 + 2000 - 667 = 3333 entries.
        a.insertKeyVal(k(2 * e), vals(0, {1, 2, 3, 4, 5, 6}));
        b.insertKeyVal(k(3 * e), vals(0, {1, 1, 1, 1, 1, 1}));
    }
    result r;
    r.setToCombili(facs{1.0f, 2.0f}, {&a, &b});  // warm-up
    const long before = testing_support::allocationCount();
    r.setToCombili(facs{1.0f, 2.0f}, {&a, &b});
    const long used = testing_support::allocationCount() - before;
    // Allows one allocation per output entry plus ten for everything else, 3343 in all. Copying
    // the operands or allocating a second block for each record would exceed it.
    EXPECT_LE(used, r.getSize() + 10);
}

// ---------------------------------------------------------------------------
// Setting components

TEST(ResultSetComponents, OneComponentInEveryEntry) {
    struct setCase {
        int order;
        int format;
        values record;
        int index;
        values expected;
    };
    // The index counts from 0, and the coordinate system of the record must survive the change,
    // which is why it differs between the rows.
    const setCase cases[] = {
        {0, 1, vals(3, {1}), 0, vals(3, {7})},
        {1, 1, vals(-1, {1, 2, 3}), 2, vals(-1, {1, 2, 7})},
        {2, 1, vals(0, {1, 2, 3, 4, 5, 6}), 5, vals(0, {1, 2, 3, 4, 5, 7})},
        // Complex records: the first half only (real part or magnitude).
        {1, 2, vals(0, {1, 2, 3, 4, 5, 6}), 1, vals(0, {1, 7, 3, 4, 5, 6})},
        {1, 3, vals(0, {1, 2, 3, 40, 50, 60}), 1, vals(0, {1, 7, 3, 40, 50, 60})},
    };
    for (const setCase& c : cases) {
        // The second key has a layer and a sub-layer, so the test also shows that the change is
        // not limited to plain element keys.
        result r = make(c.order, c.format, {{k(1), c.record}, {k(2, 5, 101), c.record}}, "n");
        r.setOneComponentValue(c.index, 7.0f);
        ASSERT_EQ(r.getSize(), 2);
        for (const auto& e : r.getData()) EXPECT_TRUE(sameRecord(e.second, c.expected));
        EXPECT_EQ(r.getName(), "n");
        EXPECT_EQ(r.getFormat(), c.format);
    }
    // Without entries every valid index is accepted.
    for (int order : {0, 1, 2}) {
        result r = make(order, 1, {});
        r.setOneComponentValue(0, 1.0f);
        EXPECT_EQ(r.getSize(), 0);
    }
}

TEST(ResultSetComponents, ChosenComponentsToZero) {
    result r = make(1, 3, {{k(1), vals(2, {1, 2, 3, 10, 20, 30})},
                           {k(2), vals(2, {4, 5, 6, 7, 8, 9})}});
    // A vector takes three flags even when its complex records hold six values. The flags act on
    // the magnitudes, and the phases 10, 20, 30 stay, even where the magnitude becomes 0.
    std::vector<bool> flags{true, false, true};
    r.setSomeComponentsToZero(flags);
    // The flags are passed as a modifiable vector, so the test makes sure that the call leaves
    // them as they were.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(sameRecord(r.getData().at(k(1)), vals(2, {0, 2, 0, 10, 20, 30})));
    EXPECT_TRUE(sameRecord(r.getData().at(k(2)), vals(2, {0, 5, 0, 7, 8, 9})));

    std::vector<bool> none(3, false);
    const result before = r;
    r.setSomeComponentsToZero(none);
    expectSameResult(r, before);

    result t = make(2, 1, {{k(1), vals(0, {1, 2, 3, 4, 5, 6})}});
    std::vector<bool> six{false, false, false, true, false, true};
    t.setSomeComponentsToZero(six);
    EXPECT_TRUE(sameRecord(t.getData().at(k(1)), vals(0, {1, 2, 3, 0, 5, 0})));
}

TEST(ResultSetComponents, RefusalsLeaveTheResultAsItWas) {
    struct indexCase {
        int order;
        int index;
        const char* message;
    };
    const indexCase indexCases[] = {
        {0, 1, "invalid component for scalar result."},
        {0, -1, "invalid component for scalar result."},
        {1, 3, "invalid component for vectorial result."},
        {1, -1, "invalid component for vectorial result."},
        {2, 6, "invalid component for tensorial result."},
        {-1, 0, "invalid tensor order."},
        {3, 0, "invalid tensor order."},
    };
    for (const indexCase& c : indexCases) {
        SCOPED_TRACE(c.message);
        // Every record has six values whatever the order, so index 3 would fit in the record of
        // the vector. The refusal must therefore come from the tensor order.
        result r = make(c.order, 1, {{k(1), vals(0, {1, 2, 3, 4, 5, 6})}});
        const result before = r;
        expectFailure([&] { r.setOneComponentValue(c.index, 9.0f); },
                      "result::setOneComponentValue", c.message);
        expectSameResult(r, before);
    }

    struct sizeCase {
        int order;
        size_t nbrFlags;
        const char* message;
    };
    // Six flags for a vector are refused: the count must be that of the real components, not of a
    // complex record. All flags are false, so the size is checked even when nothing would be set
    // to zero.
    const sizeCase sizeCases[] = {
        {0, 3, "invalid size for scalar result."},
        {1, 6, "invalid size for vectorial result."},
        {2, 3, "invalid size for tensorial result."},
        {-1, 1, "invalid tensor order."},
    };
    for (const sizeCase& c : sizeCases) {
        SCOPED_TRACE(c.message);
        result r = make(c.order, 1, {{k(1), vals(0, {1, 2, 3, 4, 5, 6})}});
        const result before = r;
        std::vector<bool> flags(c.nbrFlags, false);
        expectFailure([&] { r.setSomeComponentsToZero(flags); },
                      "result::setSomeComponentsToZero", c.message);
        expectSameResult(r, before);
    }

    // A record too short for the component is refused before any entry
    // changes.
    result r = make(1, 1, {{k(1), vals(0, {1, 2, 3})}, {k(2), vals(0, {1})}});
    const result before = r;
    expectFailure([&] { r.setOneComponentValue(2, 9.0f); }, "result::setOneComponentValue",
                  "Too large index for this values object");
    std::vector<bool> flags{false, true, false};
    expectFailure([&] { r.setSomeComponentsToZero(flags); }, "result::setSomeComponentsToZero",
                  "Too large index for this values object");
    expectSameResult(r, before);
}

// ---------------------------------------------------------------------------
// Removal of layers and sub-layers

TEST(ResultRemoveLayers, LayerIdsAndGroupIds) {
    const std::vector<int> layers{-999, -300, -102, -101, -100, -206, -201, 1, 5, -2003};
    result all = make(0, 1, {}, "named");
    all.setIntId(0, 3);
    // The layer id serves as coordinate system and value too, so a record that ended up under
    // another key would be detected.
    for (int l : layers) all.insertKeyVal(k(1, l), vals(l, {float(l)}));

    struct removeCase {
        std::set<int> set;
        std::vector<int> kept;
    };
    // Some ids stand for groups: -2004 removes everything, -2003 the positive layers, -2002 the
    // ids -100 to -102, and -2001 the ids -201 and -206. A stored layer -2003 goes with its own
    // group but stays under -2002 and -2001. Layer -300 belongs to none of the three narrower
    // groups, and an absent id such as 42 is ignored.
    const removeCase cases[] = {
        {{}, layers},
        {{-2004}, {}},
        {{-2003}, {-999, -300, -102, -101, -100, -206, -201}},
        {{-2002}, {-999, -300, -206, -201, 1, 5, -2003}},
        {{-2001}, {-999, -300, -102, -101, -100, 1, 5, -2003}},
        {{5}, {-999, -300, -102, -101, -100, -206, -201, 1, -2003}},
        {{-999, 42}, {-300, -102, -101, -100, -206, -201, 1, 5, -2003}},
    };
    for (const removeCase& c : cases) {
        result r = all;
        r.removeLayers(c.set);
        std::vector<int> kept;
        for (const auto& e : r.getData()) {
            kept.push_back(e.first.getLayerId());
            EXPECT_TRUE(sameRecord(e.second, all.getData().at(e.first)));
        }
        std::vector<int> expected = c.kept;
        // The kept entries are read in key order, and all share one element, so the expected
        // layers must be sorted before comparing.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(r.getName(), "named");
        EXPECT_EQ(r.getTensorOrder(), 0);
        EXPECT_EQ(r.getIntId(0), 3);
    }
}

TEST(ResultRemoveLayers, SubLayersArePlainIds) {
    // Two elements with five sub-layers each give ten entries, so removing one sub-layer leaves 8
    // and removing three leaves 4.
    result r = make(0, 1, {});
    for (int e : {1, 2})
        for (char s : {0, 50, 101, 102, 103}) r.insertKeyVal(k(e, 1, s), vals(s, {float(e)}));

    result a = r;
    a.removeSubLayers({50});
    EXPECT_EQ(a.getSize(), 8);
    EXPECT_FALSE(a.checkKeyExists(k(1, 1, 50)));

    result b = r;
    // Here 101 removes only itself: 102 stays although it is next to it, so sub-layer ids have no
    // group meaning like that of the layers.
    b.removeSubLayers({101, 103, 0});
    ASSERT_EQ(b.getSize(), 4);
    std::vector<key> kept;
    for (const auto& e : b.getData()) kept.push_back(e.first);
    EXPECT_EQ(kept, (std::vector<key>{k(1, 1, 50), k(1, 1, 102), k(2, 1, 50), k(2, 1, 102)}));

    result c = r;
    c.removeSubLayers({});
    expectSameResult(c, r);

    // Removing from a result without entries is accepted, for group ids and plain ids alike, and
    // changes nothing.
    result empty;
    empty.removeLayers({-2004});
    empty.removeSubLayers({101});
    expectSameResult(empty, result());
}
