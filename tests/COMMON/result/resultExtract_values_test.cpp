/*
 * Checks how a result's entries are selected by value: the extremes, the n largest or smallest,
 * and the values within a range. Each source is built so that entry i can be recognised from its
 * key and its coordinate system, which lets the tests compare plain positions whatever the kind of
 * output. Outputs start out occupied, so a successful call has to replace the old content and a
 * refused call has to leave it alone. The refusal tests share one helper that runs the same
 * operation on a key list, a group and a result.
 */
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::resKeyList;
using dravik::result;
using key = dravik::result::key;
using Lines = std::vector<std::string>;

namespace {

// Location prefix expected in the printed errors. It ends in N because the printed lines pass
// through withoutLineNumbers before the comparison, so edits that shift the tested source do not
// break these tests.
const std::string here = "COMMON/result/resultExtract:N";
const float qnan = std::numeric_limits<float>::quiet_NaN();

// Entry i of a scalar result sits at element i + 1, with coordinate system
// 100 + i.
key keyAt(int i) { return key(i + 1, -999, -999, 0); }

// Used both to build the sources and to check the outputs, so a selection that does not carry the
// ids over to its result fails in expectScalarOutput.
const resultIds scalarsIds{8, 0, 0.0f, 1.5f};

// Builds a result of tensor order 0 and format 1 with one value per entry. An empty v still sets
// the order and format, giving a valid real scalar result without entries, which the tests of
// empty input rely on.
result scalars(const std::vector<float>& v) {
    result r = resultOf("scalars", 0, 1, scalarsIds);
    for (std::size_t i = 0; i < v.size(); ++i)
        r.insertKeyVal(keyAt(static_cast<int>(i)), vals(100 + static_cast<int>(i), {v[i]}));
    return r;
}

// The positions of the keys of a list, as given by keyAt.
std::vector<int> positions(const resKeyList& rkl) {
    // Keeps the order of the list, so comparing with an ascending vector checks the order of the
    // selected keys as well as their choice.
    std::vector<int> out;
    for (const auto& k : rkl.getData()) out.push_back(k.getElemId() - 1);
    return out;
}

// Besides the positions, this overload checks that each key still has its own record: the entry at
// element 3 is position 2 and must have coordinate system 102.
std::vector<int> positions(const result& r) {
    std::vector<int> out;
    for (const auto& e : r.getData()) {
        const int i = e.first.getElemId() - 1;
        EXPECT_EQ(e.second.getCid(), 100 + i);
        out.push_back(i);
    }
    return out;
}

// The source is named "scalars", and that name is not expected on the output, whereas the order,
// format and ids are.
void expectScalarOutput(const result& out) { expectGeneralData(out, "", 0, 1, scalarsIds); }

// Element 99 lies beyond the small sources used with this list, so a key left over from before the
// call would show up as position 98.
resKeyList occupiedList() {
    resKeyList l;
    l.setName("old");
    l.addOneKey(key(99, 1, 1, 1));
    return l;
}

// Holds a coordinate system as well as an element, so the tests can tell whether a group selection
// clears what it does not fill itself.
group occupiedGroup() {
    group g("old");
    g.addElementEntity(99);
    g.addCoordSysEntity(1);
    return g;
}

result occupiedResult() {
    result r;
    r.setName("old");
    r.insertKeyVal(key(99, 1, 1, 1), vals(1, {1.0f}));
    return r;
}

// Results that the selections by value refuse.
std::vector<result> notRealScalars() {
    // Entry 0 stays default constructed. The others each hold one value, so it is their format (2
    // or 3) or tensor order (1) that gets them refused, not a lack of entries. The range refusals
    // pick entry 1 by its index, so the order matters.
    std::vector<result> out(4);
    out[1] = scalars({1.0f});
    out[1].setFormat(2);
    out[2] = scalars({1.0f});
    out[2].setFormat(3);
    out[3] = scalars({1.0f});
    out[3].setTensorOrder(1);
    return out;
}

// Runs f on each kind of output (a key list, a group when the operation has
// a group form, a result) and checks that the failure left the output as it
// was, with the given function text and message.
void expectRefused(const std::function<void(resKeyList*, group*, result*)>& f,
                   const std::string& function, const std::string& message,
                   bool hasGroupForm = true) {
    // Kind 0 is the key list, 1 the group and 2 the result. Fresh outputs are made on each pass,
    // so one failure cannot hide the effect of another.
    for (int kind = 0; kind < 3; ++kind) {
        if (kind == 1 && !hasGroupForm) continue;
        resKeyList l = occupiedList();
        group g = occupiedGroup();
        result r = occupiedResult();
        CoutCapture cap;
        const dravik::err e = expectErr([&] {
            // Exactly one pointer is non-null, and the callbacks call the overload of that pointer
            // only. A callback that ignored the null ones would dereference them.
            f(kind == 0 ? &l : nullptr, kind == 1 ? &g : nullptr, kind == 2 ? &r : nullptr);
        });
        EXPECT_EQ(e.getFunctionText(), function);
        // The message follows the first line of the raised error.
        const Lines printed = cap.lines();
        // The error need not be the first thing printed: a refused range method prints its "method
        // = ..." line before it. The count 18 is the length of the searched prefix, including its
        // final space.
        std::size_t at = 0;
        while (at < printed.size() && printed[at].compare(0, 18, "Error in function ") != 0) ++at;
        // If the prefix is not found, at equals the number of lines and this stops the helper
        // before the out-of-range access below.
        ASSERT_LT(at + 1, printed.size());
        EXPECT_EQ(printed[at + 1], "   " + message);
        EXPECT_EQ(l.getName(), "old");
        EXPECT_EQ(l.getSize(), 1);
        EXPECT_EQ(g.getName(), "old");
        EXPECT_EQ(g.getElements(), group::idSet{99});
        EXPECT_EQ(g.getCoordinateSystems(), group::idSet{1});
        expectSameResult(r, occupiedResult());
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Minimum and maximum values

TEST(ExtractExtremes, FirstEntryOfTheExtremeWins) {
    struct row {
        std::vector<float> v;
        int max;
        int min;
    };
    // The expected positions follow from starting with the first entry and replacing it on a
    // strict comparison only. In {1, 7, 7, 0, 0} the second 7 does not beat position 1, nor the
    // second 0 position 3. Comparisons with NaN are false, so a leading NaN is never replaced,
    // while a later one never takes over.
    const row rows[] = {
        {{3.0f}, 0, 0},
        {{-5.0f, -2.0f, -9.0f}, 1, 2},
        {{4.0f, 2.0f, 8.0f}, 2, 1},
        {{1.0f, 7.0f, 7.0f, 0.0f, 0.0f}, 1, 3},
        {{qnan, 5.0f, -5.0f}, 0, 0},
        {{1.0f, qnan, 5.0f}, 2, 0},
    };
    for (const auto& r : rows) {
        const result src = scalars(r.v);
        resKeyList l = occupiedList();
        src.extractMax(l);
        EXPECT_EQ(positions(l), std::vector<int>{r.max});
        EXPECT_EQ(l.getName(), "");
        // The list still holds the key of the maximum here, so this also checks that a second
        // selection replaces the first instead of adding to it.
        src.extractMin(l);
        EXPECT_EQ(positions(l), std::vector<int>{r.min});

        result out = occupiedResult();
        src.extractMax(out);
        EXPECT_EQ(positions(out), std::vector<int>{r.max});
        expectScalarOutput(out);
        src.extractMin(out);
        EXPECT_EQ(positions(out), std::vector<int>{r.min});
    }
}

TEST(ExtractExtremes, Refusals) {
    // The returned callback keeps a reference to src, so the result passed in must outlive it. The
    // group pointer is ignored because the extremes have no group form, hence the false given to
    // expectRefused.
    auto extreme = [](const result& src, bool max) {
        return [&src, max](resKeyList* l, group*, result* r) {
            if (l) max ? src.extractMax(*l) : src.extractMin(*l);
            if (r) max ? src.extractMax(*r) : src.extractMin(*r);
        };
    };
    for (const result& bad : notRealScalars()) {
        expectRefused(extreme(bad, true), "result::extractMax",
                      "real scalar results only are accepted", false);
        expectRefused(extreme(bad, false), "result::extractMin",
                      "real scalar results only are accepted", false);
    }
    // The order and format are valid here, so the call gets past the type check and fails on the
    // missing value.
    const result empty = scalars({});
    expectRefused(extreme(empty, true), "result::extractMax",
                  "at least one value must be present in result", false);

    // The result form reports the failure of its key-list step once more.
    CoutCapture cap;
    result out;
    expectErr([&] { empty.extractMin(out); });
    // One raised error is followed by two traces of the same function text: one from the key-list
    // overload and one from the result overload that called it.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              testing_support::raisedLines(here, "result::extractMin",
                                           "at least one value must be present in result") +
                  testing_support::tracedLines(here, "result::extractMin") +
                  testing_support::tracedLines(here, "result::extractMin"));
}

TEST(ExtractExtremes, RecordsWithoutValuesArePassedOver) {
    result src = scalars({4.0f, 9.0f, 1.0f});
    // Position 0 already holds 4.0, and this gives its key a record without values. The selections
    // below must then skip it: asking for 5 entries yields only positions 1 and 2, and "above 0"
    // no longer finds the 4.0.
    src.insertKeyVal(keyAt(0), dravik::result::values());
    resKeyList l;
    src.extractMin(l);
    EXPECT_EQ(positions(l), std::vector<int>{2});
    src.extractLargestValues(5, l);
    EXPECT_EQ(positions(l), (std::vector<int>{1, 2}));
    src.extractRange("above", 0.0, 0.0, l);
    EXPECT_EQ(positions(l), (std::vector<int>{1, 2}));

    // Has an entry but no value at all, so the extremes must count values, not entries, before
    // they accept a result.
    result none;
    none.setTensorOrder(0);
    none.setFormat(1);
    none.insertKeyVal(keyAt(0), dravik::result::values());
    CoutCapture cap;
    expectErr([&] { none.extractMax(l); });
    EXPECT_EQ(cap.lines().at(1), "   at least one value must be present in result");
}

// ---------------------------------------------------------------------------
// Largest and smallest values

TEST(ExtractNbrVals, TiesAtTheCut) {
    struct row {
        bool smallest;
        unsigned int n;
        std::vector<float> v;
        std::vector<int> selected;
    };
    // Once n entries are held, a new one enters only if it ranks strictly higher than the lowest
    // held, and it pushes out the earliest of the equal lowest. For {5, 5, 7} with n = 2,
    // positions 0 and 1 are held, then 7 removes position 0, leaving {1, 2}. With {5, 5, 5}
    // nothing is displaced. An n above the entry count selects everything.
    const row rows[] = {
        {false, 2, {5, 5, 7}, {1, 2}},
        {false, 2, {5, 5, 5}, {0, 1}},
        {false, 2, {7, 5, 5}, {0, 1}},
        {true, 2, {5, 5, 3}, {1, 2}},
        {true, 2, {3, 5, 5}, {0, 1}},
        {false, 1, {2, 9, 9, 1}, {1}},
        {true, 1, {2, 9, 1, 1}, {2}},
        {false, 3, {2, 9, 1}, {0, 1, 2}},
        {false, 7, {2, 9, 1}, {0, 1, 2}},
        // NaN ranks below every number, whichever end is asked for.
        {false, 2, {qnan, 1, 2}, {1, 2}},
        {true, 2, {1, qnan, 2}, {0, 2}},
        {true, 3, {1, qnan, 2}, {0, 1, 2}},
    };
    for (const auto& r : rows) {
        const result src = scalars(r.v);
        resKeyList l = occupiedList();
        result out = occupiedResult();
        if (r.smallest) {
            src.extractSmallestValues(r.n, l);
            src.extractSmallestValues(r.n, out);
        } else {
            src.extractLargestValues(r.n, l);
            src.extractLargestValues(r.n, out);
        }
        EXPECT_EQ(positions(l), r.selected);
        EXPECT_EQ(l.getName(), "");
        EXPECT_EQ(positions(out), r.selected);
        expectScalarOutput(out);
    }
}

TEST(ExtractNbrVals, AgreesWithAnOrderedSelection) {
    // The selection as an ordered multimap from rank value to position, the
    // first pair giving way to a strictly greater rank value.
    auto reference = [](const std::vector<float>& v, std::size_t n, bool smallest) {
        // A multimap keeps equal keys in insertion order, so begin() is the earliest position
        // among the lowest ranks, which is the one the tie rule removes.
        std::multimap<float, int> sel;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Negating the value turns the smallest into the highest rank, so one loop serves both
            // directions.
            const float rank = smallest ? -v[i] : v[i];
            if (sel.size() < n) {
                sel.emplace(rank, static_cast<int>(i));
            } else if (rank > sel.begin()->first) {
                sel.erase(sel.begin());
                sel.emplace(rank, static_cast<int>(i));
            }
        }
        // Reorders the selection from rank to position, the order in which the key lists are
        // expected.
        std::set<int> out;
        for (const auto& p : sel) out.insert(p.second);
        return std::vector<int>(out.begin(), out.end());
    };
    std::mt19937 gen(7);
    // Only 81 distinct values are drawn for 3000 entries, so ties at the cut are plentiful. Halves
    // are exact in float, so equal draws stay exactly equal.
    std::uniform_int_distribution<int> draw(-40, 40);
    std::vector<float> v(3000);
    for (auto& x : v) x = static_cast<float>(draw(gen)) * 0.5f;
    const result src = scalars(v);
    for (unsigned int n : {1u, 17u, 250u, 2999u}) {
        resKeyList l;
        src.extractLargestValues(n, l);
        EXPECT_EQ(positions(l), reference(v, n, false)) << n;
        src.extractSmallestValues(n, l);
        EXPECT_EQ(positions(l), reference(v, n, true)) << n;
    }
}

TEST(ExtractNbrVals, GroupForm) {
    result src;
    src.setTensorOrder(0);
    src.setFormat(1);
    // Three keys share element 4 and differ only by layer. The three largest values all belong to
    // them, so n = 3 gives a group with a single element: n counts entries, not ids.
    src.insertKeyVal(key(4, -999, 1, 0), vals(0, {9.0f}));
    src.insertKeyVal(key(4, -999, 2, 0), vals(0, {8.0f}));
    src.insertKeyVal(key(4, -999, 3, 0), vals(0, {7.0f}));
    src.insertKeyVal(key(5, 12, -999, 0), vals(0, {1.0f}));
    src.insertKeyVal(key(6, -101, -999, 0), vals(0, {0.5f}));
    src.insertKeyVal(key(-999, 0, -999, 0), vals(0, {0.0f}));
    // The smallest value sits on a key with neither element nor node. It uses up one of the four
    // places asked for below yet adds no id to the group.
    src.insertKeyVal(key(-999, -999, -999, 0), vals(0, {-1.0f}));

    group g = occupiedGroup();
    src.extractLargestValues(3, g);
    EXPECT_EQ(g.getName(), "");
    EXPECT_EQ(g.getElements(), group::idSet{4});
    EXPECT_TRUE(g.getNodes().empty());
    EXPECT_TRUE(g.getCoordinateSystems().empty());

    // Only -999 is left out.
    src.extractSmallestValues(4, g);
    EXPECT_EQ(g.getElements(), (group::idSet{5, 6}));
    EXPECT_EQ(g.getNodes(), (group::idSet{-101, 0, 12}));
}

TEST(ExtractNbrVals, Refusals) {
    auto largest = [](const result& src, unsigned int n) {
        return [&src, n](resKeyList* l, group* g, result* r) {
            if (l) src.extractLargestValues(n, *l);
            if (g) src.extractLargestValues(n, *g);
            if (r) src.extractLargestValues(n, *r);
        };
    };
    // The count is 0 as well, which would be refused on its own, so the message expected here
    // shows that the type of result is checked before nbrVals.
    for (const result& bad : notRealScalars())
        expectRefused(largest(bad, 0), "result::extractLargestValues",
                      "real scalar results only are accepted");
    const result src = scalars({1.0f, 2.0f});
    expectRefused(largest(src, 0), "result::extractLargestValues", "nbrVals must be >= 1");
    expectRefused(
        [&](resKeyList* l, group* g, result* r) {
            if (l) src.extractSmallestValues(0, *l);
            if (g) src.extractSmallestValues(0, *g);
            if (r) src.extractSmallestValues(0, *r);
        },
        "result::extractSmallestValues", "nbrVals must be >= 1");

    // An empty real scalar result selects nothing.
    resKeyList l = occupiedList();
    // Unlike the extremes, this selection accepts a source without entries, and it still empties
    // the occupied list.
    scalars({}).extractSmallestValues(3, l);
    EXPECT_EQ(l.getSize(), 0);
    EXPECT_EQ(l.getName(), "");
}

// ---------------------------------------------------------------------------
// Value ranges

TEST(ExtractRange, StrictComparisons) {
    const std::vector<float> v = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, qnan, 0.1f};
    const result src = scalars(v);
    struct row {
        const char* method;
        double lower;
        double upper;
        std::vector<int> selected;
    };
    // "below" looks at the lower bound only and "above" at the upper one only, so absurd values
    // for the other bound change nothing. Bounds are excluded and need not be ordered: with 2.0
    // and 1.0, "between" finds nothing, while "outside" takes every number, as each is below 2 or
    // above 1. Position 5 is NaN and is never selected.
    const row rows[] = {
        {"below", 1.0, 2.0, {0, 6}},
        {"below", 1.0, -1e30, {0, 6}},
        {"above", 1.0, 2.0, {4}},
        {"above", 1e30, 2.0, {4}},
        {"between", 1.0, 2.0, {2}},
        {"outside", 1.0, 2.0, {0, 4, 6}},
        {"between", 2.0, 1.0, {}},
        {"outside", 2.0, 1.0, {0, 1, 2, 3, 4, 6}},
        {"between", 1.0, 1.0, {}},
        {"outside", 1.0, 1.0, {0, 2, 3, 4, 6}},
        // The double 0.1 lies below the float nearest to it.
        {"above", 0.0, 0.1, {0, 1, 2, 3, 4, 6}},
        {"below", 0.1, 0.0, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.method) + " " + std::to_string(r.lower) + " " +
                     std::to_string(r.upper));
        resKeyList l = occupiedList();
        src.extractRange(r.method, r.lower, r.upper, l);
        EXPECT_EQ(positions(l), r.selected);
        EXPECT_EQ(l.getName(), "");
        result out = occupiedResult();
        src.extractRange(r.method, r.lower, r.upper, out);
        EXPECT_EQ(positions(out), r.selected);
        expectScalarOutput(out);
        group g = occupiedGroup();
        src.extractRange(r.method, r.lower, r.upper, g);
        EXPECT_EQ(g.getName(), "");
        group::idSet elems;
        // Position i was stored at element i + 1 by keyAt. The entries have no node, so the
        // elements are all there is to compare.
        for (int i : r.selected) elems.insert(i + 1);
        EXPECT_EQ(g.getElements(), elems);
        EXPECT_TRUE(g.getCoordinateSystems().empty());
    }
}

TEST(ExtractRange, GroupFormLeavesOutOnlyMinus999) {
    result src;
    src.setTensorOrder(0);
    src.setFormat(1);
    src.insertKeyVal(key(5, -999, -999, 0), vals(0, {1.0f}));
    src.insertKeyVal(key(-999, 6, -999, 0), vals(0, {1.0f}));
    // One key may supply both an element and a node. The ids 0 and -101 on the next line count as
    // real ids too, and only -999 means that there is none.
    src.insertKeyVal(key(7, 8, 2, 0), vals(0, {1.0f}));
    src.insertKeyVal(key(0, -101, -999, 0), vals(0, {1.0f}));
    src.insertKeyVal(key(-999, -999, -999, 0), vals(0, {1.0f}));
    // Does not satisfy "above 0", so 9 and 10 must be missing from the group.
    src.insertKeyVal(key(9, 10, -999, 0), vals(0, {-1.0f}));
    group g;
    src.extractRange("above", 0.0, 0.0, g);
    EXPECT_EQ(g.getElements(), (group::idSet{0, 5, 7}));
    EXPECT_EQ(g.getNodes(), (group::idSet{-101, 6, 8}));
}

TEST(ExtractRange, Refusals) {
    auto range = [](const result& src, const std::string& method) {
        return [&src, method](resKeyList* l, group* g, result* r) {
            if (l) src.extractRange(method, 0.0, 1.0, *l);
            if (g) src.extractRange(method, 0.0, 1.0, *g);
            if (r) src.extractRange(method, 0.0, 1.0, *r);
        };
    };
    const result src = scalars({0.5f});
    // The method word must match exactly: a capital letter or a trailing blank is enough to have
    // it refused.
    for (const char* m : {"Below", "above ", "", "inside"})
        expectRefused(range(src, m), "result::extractResultRange", "invalid method");
    for (const result& bad : notRealScalars())
        expectRefused(range(bad, "between"), "result::extractResultRange",
                      "real scalar results only are accepted");

    // The word is tested first, and shown on a line of its own.
    CoutCapture cap;
    resKeyList l;
    // This source has format 2 and would be refused for its type too. The "invalid method" message
    // therefore proves that the word is examined first.
    expectErr([&] { notRealScalars()[1].extractRange("Between", 0.0, 1.0, l); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              Lines{"method = Between"} +
                  testing_support::raisedLines(here, "result::extractResultRange",
                                               "invalid method") +
                  testing_support::tracedLines(here, "result::extractResultRange"));
}
