/*
 * Checks the sums, differences, products and quotients that a result forms with another result, a
 * real or complex number, a vector or a matrix, each call writing its outcome into an output
 * result. A typical test builds operands with makeResult, runs the call on an output that already
 * holds other data, then compares the general data with expectGeneral and the entries with
 * expectRows. Refusals go through failing, which requires the output to be unchanged and returns
 * the printed lines. Those are matched against expected cascades joined from the innermost failure
 * outwards, so the order of the joined pieces matters. The tests share constants and helpers but
 * no mutable state.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::result;
using dravik::algebra::matrix3;
using dravik::algebra::vector3;
using key = dravik::result::key;
using values = dravik::result::values;
using Lines = std::vector<std::string>;
using cplx = std::complex<float>;

namespace {

const float inf = std::numeric_limits<float>::infinity();
// Place named by the expected messages. The letter N stands where a printed line has its line
// number, because failing passes the output through withoutLineNumbers before it is compared.
const std::string here = "COMMON/result/resultOperators:N";

// Builds a key from an element and a node, with the last two parts fixed at -999 and 0. K(2, 1)
// and K(2, 2) are therefore different keys of one element.
key K(int elem, int node = 0) { return key(elem, node, -999, 0); }

// The identifiers of the operands of makeResult.
const resultIds operandIds{11, 12, 1.5f, 2.5f};

// A result whose general data is all set: name, tensor order, format and the
// identifiers 11, 12, 1.5, 2.5.
result makeResult(const std::string& name, int order, int format,
                  const std::vector<std::pair<key, values>>& entries = {}) {
    return resultOf(name, order, format, operandIds, entries);
}

// An output result that already holds something, to see what a call replaces.
result usedOutput() {
    // The old content differs from what the tests expect in name, key and identifiers, so anything
    // a call forgets to replace shows up. The two identifiers are changed after construction
    // because makeResult gives this result the same ones as the operands.
    result r = makeResult("old", 2, 3, {{K(99), vals(4, {9.0f})}});
    r.setIntId(0, -5);
    r.setRealId(1, -7.0f);
    return r;
}

void expectGeneral(const result& r, const std::string& name, int order, int format) {
    // The identifiers are compared on every use, so an outcome must carry those of its operand
    // even where its name is expected to be empty.
    expectGeneralData(r, name, order, format, operandIds);
}

// One expected entry: its key, the id of its coordinate system and its values, whose number must
// match as well.
struct Row {
    key k;
    int cid;
    std::vector<float> v;
};

// The entries of r, in key order, compared value by value.
void expectRows(const result& r, const std::vector<Row>& rows) {
    // The size has to be asserted before the walk, since the iterator advances once per row and is
    // not compared with the end. A failed assertion leaves this helper but not the test that
    // called it.
    ASSERT_EQ(r.getSize(), static_cast<int>(rows.size()));
    auto it = r.getData().begin();
    for (const Row& row : rows) {
        SCOPED_TRACE("element " + std::to_string(row.k.getElemId()));
        EXPECT_TRUE(it->first == row.k);
        EXPECT_EQ(it->second.getCid(), row.cid);
        // Floats are compared with ==, so 0.0f also accepts -0.0f and an expected NaN could never
        // match. Tests that depend on the sign of zero or on NaN check it separately with signbit,
        // isnan or memcmp.
        EXPECT_EQ(valsOf(it->second), row.v);
        ++it;
    }
}

vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

// Takes nine numbers row by row. The fourth one has k = 3 and lands in m(1, 0), the sixth has k =
// 5 and lands in m(1, 2). The count is not checked, so a longer list would index past the third
// row.
matrix3 mat(std::initializer_list<float> rowByRow) {
    matrix3 m;
    int k = 0;
    for (float x : rowByRow) {
        m(k / 3, k % 3) = x;
        ++k;
    }
    return m;
}

Lines raisedHere(const std::string& function, const std::string& message) {
    return testing_support::raisedLines(here, function, message);
}

Lines tracedHere(const std::string& function) {
    return testing_support::tracedLines(here, function);
}

// Runs call on an output result that already holds something; the call must
// fail and leave it as it was. Returns what was printed.
Lines failing(const std::function<void(result&)>& call) {
    // The output is filled and copied before the capture starts, so that the lines returned come
    // from the call itself.
    result out = usedOutput();
    const result before = out;
    CoutCapture cap;
    const dravik::err e = expectErr([&] { call(out); });
    // The exception carries no text of its own: the description of the failure is found in the
    // printed lines, which is why callers compare those.
    EXPECT_EQ(e.getMessage(), "");
    expectSameResult(out, before);
    return withoutLineNumbers(cap.lines());
}

// The printed cascade of a failed check of the operators under one trace.
Lines refused(const std::string& function, const std::string& message, const std::string& label) {
    // The line of the failed check comes first and the trace of the enclosing operator after it.
    // The two names are separate parameters because some checks print a full signature while the
    // trace prints the short name.
    return raisedHere(function, message) + tracedHere(label);
}

// What the algebra prints for a vectorial or tensorial record of the wrong
// size, before the traces of the operators.
Lines notThreeValues() {
    // Both pieces come from the vector class, the failed check and then its own trace. A caller
    // appends one operator trace for each form of the operator the failure passes through.
    return testing_support::raisedLines("COMMON/algebra/vector3:N",
                                        "vector3::fillFromVectorialResult()",
                                        "number of components must be 3!") +
           testing_support::tracedLines("COMMON/algebra/vector3:N",
                                        "void fillFromVectorialResult(const dravik::values &in)");
}

Lines notSixValues() {
    return testing_support::raisedLines("COMMON/algebra/matrix3:N",
                                        "matrix3::fillFromTensorialResult()",
                                        "number of components must be 6!") +
           testing_support::tracedLines("COMMON/algebra/matrix3:N",
                                        "void fillFromTensorialResult(const dravik::values &in)");
}

} // namespace

// ---------------------------------------------------------------------------
// Sum and difference of two real results

TEST(ResultSumOfResults, UnionOfKeysInKeyOrder) {
    // Covers each way two key lists can interleave: keys 1 and 4 are common, 2 belongs to a alone,
    // 3, 7 and 8 to b alone, with 7 and 8 after the end of a. Keys 2 and 3 hold two values
    // although the order is scalar, which shows that an entry without a partner is taken with all
    // its values rather than cut to one.
    const result a = makeResult("a", 0, 1,
                                {{K(1), vals(0, {2.5f})},
                                 {K(2), vals(3, {1.0f, 7.0f})},
                                 {K(4), vals(-1, {4.0f})}});
    const result b = makeResult("b", 0, 1,
                                {{K(1), vals(0, {1.0f})},
                                 {K(3), vals(5, {6.0f, 8.0f})},
                                 {K(4), vals(-1, {-4.0f})},
                                 {K(7), vals(2, {3.0f})},
                                 {K(8), vals(6, {-0.0f})}});
    result sum = usedOutput();
    sum.addition(a, b);
    expectGeneral(sum, "a", 0, 1);
    expectRows(sum, {{K(1), 0, {3.5f}},
                     {K(2), 3, {1.0f, 7.0f}},
                     {K(3), 5, {6.0f, 8.0f}},
                     {K(4), -1, {0.0f}},
                     {K(7), 2, {3.0f}},
                     {K(8), 6, {0.0f}}});

    // Keys of the second operand alone are negated whole, with their own id,
    // also after the last key of the first operand.
    result diff = usedOutput();
    // Key 1 gives 2.5 - 1 = 1.5 and key 4 gives 4 - (-4) = 8, while key 2, absent from b, stays as
    // it is.
    diff.substraction(a, b);
    expectGeneral(diff, "a", 0, 1);
    expectRows(diff, {{K(1), 0, {1.5f}},
                      {K(2), 3, {1.0f, 7.0f}},
                      {K(3), 5, {-6.0f, -8.0f}},
                      {K(4), -1, {8.0f}},
                      {K(7), 2, {-3.0f}},
                      {K(8), 6, {0.0f}}});
    // The last entry is key 8, where -0.0 is negated and must come out as +0.0. expectRows cannot
    // see the difference, so the sign bit is read directly.
    EXPECT_FALSE(std::signbit(diff.getData().rbegin()->second.getConstVals()[0]));
}

TEST(ResultSumOfResults, VectorsAndTensorsAreCombinedComponentByComponent) {
    const result va = makeResult("va", 1, 1, {{K(1), vals(2, {1, 2, 3})}});
    const result vb = makeResult("vb", 1, 1, {{K(1), vals(2, {10, 20, 30})}});
    // One output serves all the calls of this test, so each of them must replace the entries, and
    // in the end the tensor order, that the previous one left.
    result out;
    out.substraction(va, vb);
    expectRows(out, {{K(1), 2, {-9, -18, -27}}});
    out.addition(va, vb);
    expectRows(out, {{K(1), 2, {11, 22, 33}}});

    const result ta = makeResult("ta", 2, 1, {{K(1), vals(0, {1, 2, 3, 4, 5, 6})}});
    const result tb = makeResult("tb", 2, 1, {{K(1), vals(0, {6, 5, 4, 3, 2, 1})}});
    out.substraction(ta, tb);
    expectGeneral(out, "ta", 2, 1);
    expectRows(out, {{K(1), 0, {-5, -3, -1, 1, 3, 5}}});
}

TEST(ResultSumOfResults, OperandsOnTheSameKeysAreCombinedValueByValue) {
    // Load cases of one mesh: the same keys, held as ids of grid points, as
    // element ids with the ranks of their layers, or whole (corners). The
    // outcome holds the keys of the operands, the system of the first and
    // each value its float sum or difference, to the bit: negative zeros,
    // infinities and NaN included.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<key>> keySets = {
        {K(0, 1), K(0, 2), K(0, 7), K(0, 40)},
        {key(3, -999, 1, 0), key(3, -999, 2, 0), key(5, -999, 1, 0), key(5, -999, 2, 0)},
        {K(1, 10), K(1, 11), K(2, 10), K(2, 12)},
    };
    for (int order : {0, 1, 2}) {
        // Number of values of one entry by tensor order: one for a scalar, three for a vector, six
        // for a symmetric tensor.
        const int n = order == 0 ? 1 : (order == 1 ? 3 : 6);
        for (const auto& keys : keySets) {
            SCOPED_TRACE(order);
            std::vector<std::pair<key, values>> ea, eb;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                std::vector<float> x, y;
                for (int c = 0; c < n; ++c) {
                    // Gives each key and component its own number: the second key, i = 1, with c =
                    // 2 has f = 9. The factors 0.1f and 1 / (f + 3) make values that are mostly
                    // inexact in binary, so a sum computed in another precision or order could
                    // differ in its last bit.
                    const float f = static_cast<float>(i * 7 + c);
                    // Component 0 is -0.0 in x for every key. The NaN sits at the third key in
                    // components above 0, so scalar runs do not contain it.
                    x.push_back(c == 0 ? -0.0f : (i == 2 ? nan : f * 0.1f));
                    // At the second key both operands have -0.0 in component 0, so the sum is -0.0
                    // and the difference +0.0. At the other keys y holds +0.0, which gives the sum
                    // +0.0 and the difference -0.0. The fourth key adds infinity in the later
                    // components.
                    y.push_back(c == 0 ? (i == 1 ? -0.0f : 0.0f) : (i == 3 ? inf : 1.0f / (f + 3)));
                }
                values vx, vy;
                for (values* v : {&vx, &vy}) {
                    v->setCid(4);
                    // The number of values is set before getVals is used, since the copies below
                    // write n floats through that pointer.
                    v->setNbrVals(n);
                }
                std::copy(x.begin(), x.end(), vx.getVals());
                std::copy(y.begin(), y.end(), vy.getVals());
                ea.push_back({keys[i], vx});
                eb.push_back({keys[i], vy});
            }
            const result a = makeResult("a", order, 1, ea);
            const result b = makeResult("b", order, 1, eb);
            for (bool difference : {false, true}) {
                // A new output for each operation, holding a tensor order, format and key that
                // none of the operands has in common with it as a whole.
                result out = usedOutput();
                if (difference)
                    out.substraction(a, b);
                else
                    out.addition(a, b);
                expectGeneral(out, "a", order, 1);
                // The records as long as the operands': values alone.
                EXPECT_EQ(out.getData().entryBytes(), a.getData().entryBytes());
                ASSERT_EQ(out.getSize(), static_cast<int>(keys.size()));
                auto it = out.getData().begin();
                for (std::size_t i = 0; i < keys.size(); ++i, ++it) {
                    EXPECT_TRUE(it->first == keys[i]);
                    EXPECT_EQ(it->second.getCid(), 4);
                    ASSERT_EQ(it->second.getNbrVals(), n);
                    for (int c = 0; c < n; ++c) {
                        const float x = ea[i].second.getConstVals()[c];
                        const float y = eb[i].second.getConstVals()[c];
                        const float want = difference ? x - y : x + y;
                        const float got = it->second.getConstVals()[c];
                        // The bytes are compared because == would take -0.0 for +0.0 and would
                        // reject a NaN that is equal to the expected one bit for bit.
                        EXPECT_EQ(0, std::memcmp(&want, &got, sizeof want)) << i << " " << c;
                    }
                }
            }
            // Memory that runs out on the way (the keys' table, the ids,
            // the ranks, the values) leaves the output as it was.
            long k = 0;
            // Lets k allocations succeed before one fails, and raises k until the call completes.
            // Each round thus stops the operator at a later allocation, without the test having to
            // know how many there are.
            for (;; ++k) {
                SCOPED_TRACE(k);
                // Ends the loop if the call should keep failing however many allocations are
                // granted.
                ASSERT_LT(k, 20);
                // The output and its copy are built before the failure scope opens, so their own
                // allocations are not counted.
                result o = usedOutput();
                const result before = o;
                bool threw = false;
                {
                    CoutCapture cap;
                    // Declared after the capture and so destroyed before it: allocation works
                    // normally again by the time the capture is undone. The comparison with the
                    // old output also stays outside this block for the same reason.
                    testing_support::AllocationFailureScope failAfter(k);
                    try {
                        // The failure has to arrive as dravik::err. Any other exception type would
                        // pass the handler below and fail the test.
                        o.addition(a, b);
                    } catch (const dravik::err&) {
                        threw = true;
                    }
                }
                if (!threw) break;
                expectSameResult(o, before);
            }
            // At least the rounds k = 0 and k = 1 must have failed, otherwise the loop would have
            // shown nothing about a failure in the middle of the work.
            EXPECT_GT(k, 1);
        }
    }
}

TEST(ResultSumOfResults, OperandsWithoutEntries) {
    const result empty0 = makeResult("e0", 0, 1);
    const result emptyV = makeResult("eV", 1, 1);
    const result scal = makeResult("s", 0, 1, {{K(1), vals(5, {2.0f})}});
    const result vect = makeResult("v", 1, 1, {{K(1), vals(5, {1, -2, 3})}});

    result out = usedOutput();
    // Neither operand has entries and their orders are 0 and 1, yet this is no mismatch: the
    // outcome is a copy of the first.
    out.addition(empty0, emptyV);
    expectSameResult(out, empty0);
    // Only the second without entries: a copy of the first, whatever the
    // tensor orders.
    out.substraction(vect, empty0);
    expectSameResult(out, vect);
    // The sum copies the second operand whole, so the entry keeps its system id 5 and the outcome
    // takes the name of the second. The difference below goes through a product instead and does
    // not keep a scalar's id.
    out.addition(emptyV, scal);
    expectSameResult(out, scal);
    // Only the first without entries: the difference is the second times -1,
    // scalar ids becoming -9999.
    out.substraction(emptyV, scal);
    expectGeneral(out, "s", 0, 1);
    expectRows(out, {{K(1), -9999, {-2.0f}}});
    out.substraction(empty0, vect);
    expectGeneral(out, "v", 1, 1);
    // A vector entry keeps its id 5 through the product by -1, unlike the scalar entry above.
    expectRows(out, {{K(1), 5, {-1, 2, -3}}});
}

TEST(ResultSumOfResults, TheSameResultMayBeEveryOperand) {
    result r = makeResult("r", 1, 1, {{K(1), vals(1, {1, 2, 3})}, {K(2), vals(1, {4, 5, 6})}});
    // Output and both operands are one object, so the operator must not overwrite entries it has
    // still to read. Key 1 gives 1 + 1 = 2, and the difference that follows works on the doubled
    // values.
    r.addition(r, r);
    expectGeneral(r, "r", 1, 1);
    expectRows(r, {{K(1), 1, {2, 4, 6}}, {K(2), 1, {8, 10, 12}}});
    r.substraction(r, r);
    expectRows(r, {{K(1), 1, {0, 0, 0}}, {K(2), 1, {0, 0, 0}}});
}

TEST(ResultSumOfResults, RefusalsLeaveTheOutputAsItWas) {
    const result s = makeResult("s", 0, 1, {{K(1), vals(0, {1.0f})}});
    const result v = makeResult("v", 1, 1, {{K(1), vals(0, {1, 2, 3})}});
    // Order 5 on both sides passes the comparison of the two orders and so reaches the later check
    // on the kind of operation.
    const result odd = makeResult("o", 5, 1, {{K(1), vals(0, {1.0f})}});
    // Entries of keys before the failing one are not kept either.
    const result cidA = makeResult("a", 0, 1, {{K(1), vals(0, {1.0f})}, {K(2), vals(0, {1.0f})}});
    // Key 1 has the same system in both operands and would succeed. Key 2 pairs system 0 with
    // system 1, so the call fails when one entry could already have been formed.
    const result cidB = makeResult("b", 0, 1, {{K(1), vals(0, {1.0f})}, {K(2), vals(1, {1.0f})}});
    const result shortV = makeResult("w", 1, 1, {{K(1), vals(0, {1, 2})}});

    EXPECT_EQ(failing([&](result& o) { o.addition(s, v); }),
              refused("result::addition", "tensor orders mismatch.", "result::addition"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(odd, odd); }),
              refused("result::substraction", "unexpected type of substraction.",
                      "result::substraction"));
    EXPECT_EQ(failing([&](result& o) { o.addition(odd, odd); }),
              refused("result::addition", "unexpected type of addition.", "result::addition"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(cidA, cidB); }),
              refused("result::substraction", "incompatible coordinate systems",
                      "result::substraction"));
    // The wrong size is noticed by the vector class, so the operator adds its trace but no message
    // of its own.
    EXPECT_EQ(failing([&](result& o) { o.addition(v, shortV); }),
              notThreeValues() +
                  tracedHere("result::addition"));
    // The product by -1 of a first operand without entries fails as products
    // do, traced by both of its forms and then by the difference.
    const result unset = makeResult("u", -1, 1, {{K(1), vals(0, {1.0f})}});
    // The orders 0 and -1 differ, but with an empty first operand no mismatch is reported: the
    // call goes straight to the product, which refuses order -1.
    EXPECT_EQ(failing([&](result& o) { o.substraction(makeResult("e", 0, 1), unset); }),
              refused("result::multiplication", "unexpected type of multiplication.",
                      "result::multiplication") +
                  tracedHere("result::multiplication") + tracedHere("result::substraction"));
}

// ---------------------------------------------------------------------------
// Product and quotient of two results

TEST(ResultProductOfResults, EveryCombinationOfTensorOrders) {
    const values s = vals(7, {2.0f});
    const values v = vals(7, {1, 2, 3});
    // The six values are the diagonal followed by the elements (0,1), (1,2) and (0,2) of a
    // symmetric matrix. Tensor times vector (1, 2, 3) then gives 1 + 8 + 18 = 27, 4 + 4 + 15 = 23
    // and 6 + 10 + 9 = 25.
    const values t = vals(7, {1, 2, 3, 4, 5, 6});  // rows (1 4 6) (4 2 5) (6 5 3)
    struct Case {
        int orderA;
        values a;
        int orderB;
        values b;
        int order;
        std::vector<float> out;
        int cid;
    };
    // Scalar outcomes get the id -9999, the others the id of the vector or tensor operand, even
    // beside a scalar with id 3. The last two cases show that a product of tensors need not be
    // symmetric: the first has its single 1 at (0,1), which is stored as the fourth value, while
    // the reversed order has it at (1,0), which is not stored, so six zeros remain.
    const Case cases[] = {
        {0, s, 0, vals(7, {4.0f}), 0, {8.0f}, -9999},
        {0, vals(3, {2.0f}), 1, v, 1, {2, 4, 6}, 7},
        {0, vals(3, {2.0f}), 2, t, 2, {2, 4, 6, 8, 10, 12}, 7},
        {1, v, 0, vals(3, {2.0f}), 1, {2, 4, 6}, 7},
        {1, v, 1, vals(7, {4, 5, 6}), 0, {32.0f}, -9999},
        {1, v, 2, t, 1, {27, 23, 25}, 7},
        {2, t, 0, vals(3, {2.0f}), 2, {2, 4, 6, 8, 10, 12}, 7},
        {2, t, 1, v, 1, {27, 23, 25}, 7},
        {2, vals(7, {1, 0, 0, 1, 0, 0}), 2, vals(7, {0, 1, 0, 0, 0, 0}), 2, {0, 0, 0, 1, 0, 0},
         7},
        {2, vals(7, {0, 1, 0, 0, 0, 0}), 2, vals(7, {1, 0, 0, 1, 0, 0}), 2, {0, 0, 0, 0, 0, 0},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orderA) + " x " + std::to_string(c.orderB));
        const result a = makeResult("a", c.orderA, 1, {{K(1), c.a}});
        const result b = makeResult("b", c.orderB, 1, {{K(1), c.b}});
        result out = usedOutput();
        out.multiplication(a, b);
        // The name comes from the first operand also when that is just the scalar factor, while
        // the order is that of the product.
        expectGeneral(out, "a", c.order, 1);
        expectRows(out, {{K(1), c.cid, c.out}});
    }
}

TEST(ResultProductOfResults, OnlyCommonKeysInOneWalk) {
    // The keys are placed so that either side has to skip: b starts below a, a ends above b, and
    // element 2 occurs under two nodes of which one matches. Of the common keys, (2, 1) gives 3 +
    // 4 + 5 = 12 and 4 gives 2 * 7 = 14.
    const result a = makeResult("a", 1, 1,
                                {{K(1), vals(0, {1, 2, 3})},
                                 {K(2, 1), vals(0, {1, 1, 1})},
                                 {K(4), vals(0, {2, 0, 0})},
                                 {K(9), vals(0, {5, 5, 5})}});
    const result b = makeResult("b", 1, 1,
                                {{K(0), vals(0, {1, 1, 1})},
                                 {K(2, 1), vals(0, {3, 4, 5})},
                                 {K(2, 2), vals(0, {3, 4, 5})},
                                 {K(4), vals(0, {7, 0, 0})}});
    result out;
    out.multiplication(a, b);
    expectGeneral(out, "a", 0, 1);
    expectRows(out, {{K(2, 1), -9999, {12.0f}}, {K(4), -9999, {14.0f}}});

    // The same vectorial result on both sides: squared lengths.
    out.multiplication(a, a);
    expectRows(out, {{K(1), -9999, {14.0f}},
                     {K(2, 1), -9999, {3.0f}},
                     {K(4), -9999, {4.0f}},
                     {K(9), -9999, {75.0f}}});

    // No common key: the output tensor order of the product, no entries.
    const result c = makeResult("c", 0, 1, {{K(5), vals(0, {1.0f})}});
    out.multiplication(a, c);
    expectGeneral(out, "a", 1, 1);
    EXPECT_EQ(out.getSize(), 0);
}

TEST(ResultProductOfResults, OperandsWithoutEntriesAreNotExamined) {
    result fresh1;
    result fresh2;
    // A default result has no usable format, and formats are checked even for empty operands.
    // Setting them lets the call get as far as the tensor orders, which remain at -1.
    fresh1.setFormat(1);
    fresh2.setFormat(1);
    result out = usedOutput();
    out.multiplication(fresh1, fresh2);
    EXPECT_EQ(out.getTensorOrder(), -1);
    EXPECT_EQ(out.getName(), "");
    EXPECT_EQ(out.getSize(), 0);

    // Two vectorial operands without entries keep the tensor order of the
    // first, not that of a dot product.
    out.multiplication(makeResult("v", 1, 1), makeResult("w", 1, 1));
    expectGeneral(out, "v", 1, 1);
    EXPECT_EQ(out.getSize(), 0);

    // The quotient examines the tensor orders first.
    EXPECT_EQ(failing([&](result& o) { o.division(fresh1, fresh2); }),
              refused("result::division", "only division by scalar result is allowed.",
                      "result::division"));
}

TEST(ResultProductOfResults, CoordinateSystemsMustMatchWhereTheProductMixesComponents) {
    // Scaling a vector does not depend on the system of the scalar, so the id -9999 is accepted in
    // either order of the product and the outcome keeps the vector's id 0. The quotient of the
    // same pair is stricter and refuses it.
    const result s = makeResult("s", 0, 1, {{K(1), vals(-9999, {2.0f})}});
    const result v = makeResult("v", 1, 1, {{K(1), vals(0, {1, 2, 3})}});
    result out;
    out.multiplication(s, v);
    expectRows(out, {{K(1), 0, {2, 4, 6}}});
    out.multiplication(v, s);
    expectRows(out, {{K(1), 0, {2, 4, 6}}});
    EXPECT_EQ(failing([&](result& o) { o.division(v, s); }),
              refused("result::division", "incompatible coordinate systems", "result::division"));
    // A dot product mixes components of both operands, so ids 0 and 1 cannot be combined although
    // the numbers are equal.
    const result w = makeResult("w", 1, 1, {{K(1), vals(1, {1, 2, 3})}});
    EXPECT_EQ(failing([&](result& o) { o.multiplication(v, w); }),
              refused("result::multiplication", "incompatible coordinate systems",
                      "result::multiplication"));
}

TEST(ResultProductOfResults, Refusals) {
    // The format checks print these full signatures, whereas the checks on tensor orders print the
    // short name. The expected text has to follow whichever check fires.
    const std::string mult = "result::multiplication(const result &first,const result &second)";
    const std::string div = "result::division(const result &first,const result &second)";
    const result real = makeResult("r", 0, 1, {{K(1), vals(0, {1.0f})}});
    // Complex results are accepted in sums and differences of two results but refused in their
    // products and quotients, whichever side they are on.
    const result cplxR = makeResult("c", 0, 2, {{K(1), vals(0, {1.0f, 0.0f})}});
    const result vect = makeResult("v", 1, 1, {{K(1), vals(0, {1, 2, 3})}});
    const result order3 = makeResult("t", 3, 1, {{K(1), vals(0, {1.0f})}});
    const std::string formats = "Result operators formats must be Real.";

    EXPECT_EQ(failing([&](result& o) { o.multiplication(cplxR, real); }),
              refused(mult, formats, "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.multiplication(real, cplxR); }),
              refused(mult, formats, "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.division(real, cplxR); }),
              refused(div, formats, "result::division"));
    // Pairs with an order outside 0..2 whose combined code would otherwise
    // fall on a valid product, such as (0, 3) on (1, 0) or (1, -1) on (0, 2).
    const result orderM1 = makeResult("m", -1, 1, {{K(1), vals(0, {1.0f})}});
    // If orders were combined as three times the first plus the second, (0, 3) would give 3 like
    // (1, 0), and (1, -1) would give 2 like (0, 2). Each order therefore has to be checked by
    // itself. The pairs hold pointers to avoid copying the results.
    for (const auto& pair : {std::make_pair(&order3, &real), std::make_pair(&real, &order3),
                             std::make_pair(&vect, &orderM1), std::make_pair(&orderM1, &vect)}) {
        EXPECT_EQ(failing([&](result& o) { o.multiplication(*pair.first, *pair.second); }),
                  refused("result::multiplication", "unexpected type of multiplication.",
                          "result::multiplication"));
    }
    EXPECT_EQ(failing([&](result& o) { o.division(real, vect); }),
              refused("result::division", "only division by scalar result is allowed.",
                      "result::division"));
    // The divisor is a valid scalar here, so the refusal concerns the order 3 of the dividend.
    EXPECT_EQ(failing([&](result& o) { o.division(order3, real); }),
              refused("result::division", "unexpected type of division.", "result::division"));
    // Three values in a tensor entry, which the matrix class rejects when the entry is read.
    const result badT = makeResult("b", 2, 1, {{K(1), vals(0, {1, 2, 3})}});
    EXPECT_EQ(failing([&](result& o) { o.multiplication(badT, real); }),
              notSixValues() +
                  tracedHere("result::multiplication"));
}

TEST(ResultQuotientOfResults, ByScalarEntries) {
    // The entries all have the id 3 because a quotient requires equal systems. The zero at key 2
    // is deliberate: dividing by it is no error and follows floating-point rules.
    const result den = makeResult("d", 0, 1,
                                  {{K(1), vals(3, {2.0f})},
                                   {K(2), vals(3, {0.0f})},
                                   {K(3), vals(3, {4.0f})}});
    result out = usedOutput();
    out.division(makeResult("s", 0, 1, {{K(1), vals(3, {1.0f})}, {K(2), vals(3, {0.0f})}}), den);
    expectGeneral(out, "s", 0, 1);
    // Key 3 of the divisor has no partner and is dropped. With exactly two entries, begin and
    // rbegin below are keys 1 and 2.
    ASSERT_EQ(out.getSize(), 2);
    EXPECT_EQ(valsOf(out.getData().begin()->second), (std::vector<float>{0.5f}));
    EXPECT_EQ(out.getData().rbegin()->second.getCid(), -9999);
    // 0 / 0 is NaN, which expectRows could not match, so this outcome is examined by hand.
    EXPECT_TRUE(std::isnan(out.getData().rbegin()->second.getConstVals()[0]));

    out.division(makeResult("v", 1, 1, {{K(1), vals(3, {1, -2, 0})}, {K(2), vals(3, {1, -2, 4})}}),
                 den);
    expectGeneral(out, "v", 1, 1);
    expectRows(out, {{K(1), 3, {0.5f, -1, 0}}, {K(2), 3, {inf, -inf, inf}}});

    out.division(makeResult("t", 2, 1, {{K(3), vals(3, {1, 2, 3, 4, 5, 6})}}), den);
    expectGeneral(out, "t", 2, 1);
    expectRows(out, {{K(3), 3, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f}}});
}

// ---------------------------------------------------------------------------
// A result and a real number

TEST(ResultWithReal, SumsAndDifferences) {
    // Key 1 holds a second value, 100, which must play no part: a scalar entry is read from its
    // first value and comes out with one. Unlike products, sums keep the system ids 7 and -1.
    const result r = makeResult("r", 0, 1,
                                {{K(1), vals(7, {2.5f, 100.0f})}, {K(2), vals(-1, {0.0f})}});
    struct Case {
        std::function<void(result&, float)> call;
        // Expected name, which is empty when the number is the first operand and the result's name
        // otherwise.
        std::string name;
        float first;
        float second;
    };
    const Case cases[] = {
        {[&](result& o, float F) { o.addition(r, F); }, "r", 3.5f, 1.0f},
        {[&](result& o, float F) { o.addition(F, r); }, "", 3.5f, 1.0f},
        {[&](result& o, float F) { o.substraction(r, F); }, "r", 1.5f, -1.0f},
        {[&](result& o, float F) { o.substraction(F, r); }, "", -1.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result out = usedOutput();
        c.call(out, 1.0f);
        expectGeneral(out, c.name, 0, 1);
        expectRows(out, {{K(1), 7, {c.first}}, {K(2), -1, {c.second}}});
    }
    // 0 - 0 is +0.
    result out;
    out.substraction(0.0f, r);
    // Merely negating the zero entry would give -0.0, hence the look at the sign bit.
    EXPECT_FALSE(std::signbit(out.getData().rbegin()->second.getConstVals()[0]));

    out = usedOutput();
    out.addition(2.0f, makeResult("e", 0, 1));
    expectGeneral(out, "", 0, 1);
    EXPECT_EQ(out.getSize(), 0);
}

TEST(ResultWithReal, SumsAndDifferencesRefuseAllButRealScalars) {
    const std::string add = "result::addition(const result &first,float F)";
    const std::string subR = "result::substraction(const result &first,float F)";
    const std::string subF = "result::substraction(float F,const result &second)";
    // Wrong in both order and format. The expected message is about the order, which fixes the
    // sequence of the two checks.
    const result vect = makeResult("v", 1, 2);
    // A scalar order passes the first check, so this operand reaches the one on the format.
    const result scalRI = makeResult("s", 0, 3);
    EXPECT_EQ(failing([&](result& o) { o.addition(vect, 1.0f); }),
              refused(add, "result must be scalar.", "result::addition"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(result(), 1.0f); }),
              refused(subR, "result must be scalar.", "result::substraction"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(1.0f, makeResult("t", 2, 1)); }),
              refused(subF, "result must be scalar.", "result::substraction"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(1.0f, scalRI); }),
              refused(subF, "Result operator format must be Real.", "result::substraction"));
    // The number-first sum runs the checks of the other form.
    EXPECT_EQ(failing([&](result& o) { o.addition(1.0f, scalRI); }),
              refused(add, "Result operator format must be Real.", "result::addition") +
                  tracedHere("result::addition"));
    // A scalar entry without any value is refused, not read.
    const result noValue = makeResult("n", 0, 1, {{K(1), values()}});
    EXPECT_EQ(failing([&](result& o) { o.addition(noValue, 1.0f); }),
              refused(add, "scalar entry without value.", "result::addition"));
}

TEST(ResultWithReal, ProductsAndQuotientsOfRealResults) {
    result out = usedOutput();
    // As with sums, the second value of key 1 is ignored. The system id 5, however, becomes -9999
    // once a scalar is multiplied or divided.
    const result s =
        makeResult("s", 0, 1, {{K(1), vals(5, {3.0f, 9.0f})}, {K(2), vals(5, {0.0f})}});
    out.multiplication(s, 2.0f);
    expectGeneral(out, "s", 0, 1);
    expectRows(out, {{K(1), -9999, {6.0f}}, {K(2), -9999, {0.0f}}});
    // In contrast to the sums, the product with the number first keeps the name of the result. The
    // quotient with the number first, further down, has an empty name.
    out.multiplication(2.0f, s);
    expectGeneral(out, "s", 0, 1);
    expectRows(out, {{K(1), -9999, {6.0f}}, {K(2), -9999, {0.0f}}});
    // Division by zero is carried out: 3 / 0 is infinity and 0 / 0 is NaN.
    out.division(s, 0.0f);
    EXPECT_EQ(out.getData().begin()->second.getConstVals()[0], inf);
    EXPECT_TRUE(std::isnan(out.getData().rbegin()->second.getConstVals()[0]));
    out.division(1.0f, s);
    expectGeneral(out, "", 0, 1);
    expectRows(out, {{K(1), -9999, {1.0f / 3.0f}}, {K(2), -9999, {inf}}});

    const result v = makeResult("v", 1, 1, {{K(1), vals(5, {1, -2, 3})}});
    out.multiplication(v, 2.0f);
    expectGeneral(out, "v", 1, 1);
    expectRows(out, {{K(1), 5, {2, -4, 6}}});
    const result t = makeResult("t", 2, 1, {{K(1), vals(5, {1, 2, 3, 4, 5, 6})}});
    out.multiplication(t, 2.0f);
    expectRows(out, {{K(1), 5, {2, 4, 6, 8, 10, 12}}});
    out.division(t, 2.0f);
    expectGeneral(out, "t", 2, 1);
    expectRows(out, {{K(1), 5, {0.5f, 1, 1.5f, 2, 2.5f, 3}}});

    // The operand may be the output itself.
    result self = t;
    // Output and operand coincide, so the entries must be read before they are replaced.
    self.multiplication(self, -1.0f);
    expectRows(self, {{K(1), 5, {-1, -2, -3, -4, -5, -6}}});
}

TEST(ResultWithReal, ProductAndQuotientRefusals) {
    // Has no entries, yet its order is still examined here. This differs from the product of two
    // empty results, which accepts an unset order.
    const result unset = makeResult("u", -1, 1);
    EXPECT_EQ(failing([&](result& o) { o.multiplication(unset, 2.0f); }),
              refused("result::multiplication", "unexpected type of multiplication.",
                      "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.multiplication(2.0f, unset); }),
              refused("result::multiplication", "unexpected type of multiplication.",
                      "result::multiplication") +
                  tracedHere("result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.division(unset, 2.0f); }),
              refused("result::division", "unexpected type of division.", "result::division"));
    // Both the order 1 and the format 3 are wrong. The format is reported, so in this form it is
    // checked before the order.
    EXPECT_EQ(failing([&](result& o) { o.division(2.0f, makeResult("c", 1, 3)); }),
              refused("result::division(float F,const result &second)",
                      "Result operator format must be Real.", "result::division"));
    EXPECT_EQ(failing([&](result& o) { o.division(2.0f, makeResult("v", 1, 1)); }),
              refused("result::division", "only division by scalar result is allowed.",
                      "result::division"));
    // The first entry is well formed and the second has one value, so the failure comes after work
    // has been done, and the output must still be unchanged.
    const result shortV = makeResult("w", 1, 1, {{K(1), vals(0, {1, 2, 3})}, {K(2), vals(0, {1})}});
    EXPECT_EQ(failing([&](result& o) { o.division(shortV, 2.0f); }),
              notThreeValues() +
                  tracedHere("result::division"));
}

TEST(ResultWithReal, MemoryExhaustedMidwayLeavesTheOutputAsItWas) {
    const result r = makeResult("r", 0, 1,
                                {{K(1), vals(0, {1.0f})},
                                 {K(2), vals(0, {2.0f})},
                                 {K(3), vals(0, {3.0f})}});
    // The outcome's array of entries is its only allocation.
    for (long n = 0; n < 1; ++n) {
        SCOPED_TRACE(n);
        const Lines printed = failing([&](result& o) {
            // Opened inside the call and with a count of 0, so the first allocation of the
            // operator fails, not one that failing makes for its output, its copy or its capture.
            testing_support::AllocationFailureScope failAfter(n);
            o.addition(2.0f, r);
        });
        // The number-first sum goes through the other form, which gives two traces. The line with
        // the exception type stands between them, printed where the allocation failure is first
        // caught and not repeated by the outer form.
        EXPECT_EQ(printed, tracedHere("result::addition") + Lines{"   error type :  std::bad_alloc"} +
                               tracedHere("result::addition"));
    }
}

// ---------------------------------------------------------------------------
// A result and a vector

TEST(ResultWithVector, SumsAndDifferences) {
    // The two ids must pass unchanged through all four forms. The second entry is there for its id
    // -1, as its values are not compared.
    const result r = makeResult("r", 1, 1,
                                {{K(1), vals(4, {1, 2, 3})}, {K(2), vals(-1, {0, 0, 0})}});
    const vector3 V = vec(10, 10, 10);
    struct Case {
        std::function<void(result&)> call;
        std::string name;
        std::vector<float> first;
    };
    const Case cases[] = {
        {[&](result& o) { o.addition(r, V); }, "r", {11, 12, 13}},
        {[&](result& o) { o.addition(V, r); }, "", {11, 12, 13}},
        {[&](result& o) { o.substraction(r, V); }, "r", {-9, -8, -7}},
        {[&](result& o) { o.substraction(V, r); }, "", {9, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result out = usedOutput();
        c.call(out);
        expectGeneral(out, c.name, 1, 1);
        ASSERT_EQ(out.getSize(), 2);
        EXPECT_EQ(valsOf(out.getData().begin()->second), c.first);
        EXPECT_EQ(out.getData().begin()->second.getCid(), 4);
        EXPECT_EQ(out.getData().rbegin()->second.getCid(), -1);
    }
}

TEST(ResultWithVector, SumsAndDifferencesRefusals) {
    const vector3 V = vec(1, 2, 3);
    const std::string add = "result::addition(const result &first,const vector3 &V)";
    const std::string subR = "result::substraction(const result &first,const vector3 &V)";
    const std::string subV = "result::substraction(const vector3 &V,const result &second)";
    // Order and format are both wrong and the order is reported. The operand of the next check has
    // the right order, so there the format is reported.
    EXPECT_EQ(failing([&](result& o) { o.addition(makeResult("t", 2, 2), V); }),
              refused(add, "result must be vectorial.", "result::addition"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(makeResult("v", 1, 3), V); }),
              refused(subR, "Result operator format must be Real.", "result::substraction"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(V, makeResult("s", 0, 1)); }),
              refused(subV, "result must be vectorial.", "result::substraction"));
    const result shortV = makeResult("w", 1, 1, {{K(1), vals(0, {1, 2, 3})}, {K(2), vals(0, {1})}});
    // The sum with the vector first passes through the other form, so the operator's trace appears
    // twice.
    EXPECT_EQ(failing([&](result& o) { o.addition(V, shortV); }),
              notThreeValues() +
                  tracedHere("result::addition") + tracedHere("result::addition"));
}

TEST(ResultWithVector, ProductsAndQuotient) {
    const vector3 V = vec(1, 2, 3);
    const result s =
        makeResult("s", 0, 1, {{K(1), vals(5, {2.0f, 7.0f})}, {K(2), vals(5, {0.0f})}});
    const result v = makeResult("v", 1, 1, {{K(1), vals(5, {4, 5, 6})}});
    const result t = makeResult("t", 2, 1, {{K(1), vals(5, {1, 2, 3, 4, 5, 6})}});
    result out = usedOutput();

    // Each scalar multiplies V, giving 2 * (1, 2, 3) at key 1. The outcome is vectorial and keeps
    // the id 5 of the scalar entry, whose second value 7 is ignored.
    out.multiplication(s, V);
    expectGeneral(out, "s", 1, 1);
    expectRows(out, {{K(1), 5, {2, 4, 6}}, {K(2), 5, {0, 0, 0}}});
    // The numbers are the same as above, but with V first the name is empty and the id becomes 0
    // instead of 5.
    out.multiplication(V, s);
    expectGeneral(out, "", 1, 1);
    expectRows(out, {{K(1), 0, {2, 4, 6}}, {K(2), 0, {0, 0, 0}}});
    out.division(V, s);
    expectGeneral(out, "", 1, 1);
    expectRows(out, {{K(1), 0, {0.5f, 1, 1.5f}}, {K(2), 0, {inf, inf, inf}}});

    // Two vectors give the dot product 4 + 10 + 18 = 32, so the order drops to 0 and the id to
    // -9999.
    out.multiplication(v, V);
    expectGeneral(out, "v", 0, 1);
    expectRows(out, {{K(1), -9999, {32.0f}}});
    out.multiplication(V, v);
    expectGeneral(out, "", 0, 1);
    expectRows(out, {{K(1), -9999, {32.0f}}});

    // Rows (1 4 6) (4 2 5) (6 5 3): M V = V M for the symmetric tensor.
    out.multiplication(t, V);
    expectGeneral(out, "t", 1, 1);
    expectRows(out, {{K(1), 5, {27, 23, 25}}});
    out.multiplication(V, t);
    expectGeneral(out, "", 1, 1);
    expectRows(out, {{K(1), 5, {27, 23, 25}}});

    // Components of V equal to 0 divided by 0.
    out.division(vec(0, 1, -1), makeResult("z", 0, 1, {{K(1), vals(0, {0.0f})}}));
    EXPECT_TRUE(std::isnan(out.getData().begin()->second.getConstVals()[0]));
    EXPECT_EQ(out.getData().begin()->second.getConstVals()[2], -inf);
}

TEST(ResultWithVector, ProductAndQuotientRefusals) {
    const vector3 V = vec(1, 2, 3);
    EXPECT_EQ(failing([&](result& o) { o.multiplication(makeResult("c", 1, 2), V); }),
              refused("result::multiplication(const result &first,const vector3 &V)",
                      "Result operator format must be Real.", "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.multiplication(V, makeResult("c", 0, 3)); }),
              refused("result::multiplication(const vector3 &V,const result &second)",
                      "Result operator format must be Real.", "result::multiplication"));
    // A format of -1 is refused just like the complex ones, since anything but the real format
    // fails this check.
    EXPECT_EQ(failing([&](result& o) { o.division(V, makeResult("c", 0, -1)); }),
              refused("result::division(const vector3 &V,const result &second)",
                      "Result operator format must be Real.", "result::division"));
    EXPECT_EQ(failing([&](result& o) { o.multiplication(makeResult("u", -1, 1), V); }),
              refused("result::multiplication", "unexpected type of multiplication.",
                      "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.division(V, makeResult("v", 1, 1)); }),
              refused("result::division", "only division by scalar result is allowed.",
                      "result::division"));
}

// ---------------------------------------------------------------------------
// A result and a matrix

TEST(ResultWithMatrix, SumsAndDifferencesUseSixComponentsOfTheMatrix) {
    const result r = makeResult("r", 2, 1,
                                {{K(1), vals(-1, {1, 2, 3, 4, 5, 6})},
                                 {K(2), vals(0, {0, 0, 0, 0, 0, 0})}});
    // The sums read M(0,1) for the fourth component and never M(1,0). With lower the entries
    // therefore stay as they were, with upper the fourth value becomes 4 + 5 = 9.
    const matrix3 lower = mat({0, 0, 0, 5, 0, 0, 0, 0, 0});  // M(1,0) only
    const matrix3 upper = mat({0, 5, 0, 0, 0, 0, 0, 0, 0});  // M(0,1) only
    result out = usedOutput();

    out.addition(r, lower);
    expectGeneral(out, "r", 2, 1);
    expectRows(out, {{K(1), -1, {1, 2, 3, 4, 5, 6}}, {K(2), 0, {0, 0, 0, 0, 0, 0}}});
    out.substraction(lower, r);
    expectGeneral(out, "", 2, 1);
    expectRows(out, {{K(1), -1, {-1, -2, -3, -4, -5, -6}}, {K(2), 0, {0, 0, 0, 0, 0, 0}}});

    out.addition(upper, r);
    expectGeneral(out, "", 2, 1);
    expectRows(out, {{K(1), -1, {1, 2, 3, 9, 5, 6}}, {K(2), 0, {0, 0, 0, 5, 0, 0}}});
    out.substraction(r, upper);
    expectGeneral(out, "r", 2, 1);
    expectRows(out, {{K(1), -1, {1, 2, 3, -1, 5, 6}}, {K(2), 0, {0, 0, 0, -5, 0, 0}}});
    out.substraction(upper, r);
    expectRows(out, {{K(1), -1, {-1, -2, -3, 1, -5, -6}}, {K(2), 0, {0, 0, 0, 5, 0, 0}}});

    // Nine different elements reveal which ones are read. Added to the zero entry they give 1, 5,
    // 9, then M(0,1) = 2, M(1,2) = 6 and M(2,0) = 7. The sixth comes from below the diagonal, not
    // from M(0,2) = 3, which matters when M is not symmetric.
    const matrix3 full = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    out.addition(r, full);
    expectRows(out, {{K(1), -1, {2, 7, 12, 6, 11, 13}}, {K(2), 0, {1, 5, 9, 2, 6, 7}}});
}

TEST(ResultWithMatrix, SumsAndDifferencesRefusals) {
    const matrix3 M = mat({1, 0, 0, 0, 1, 0, 0, 0, 1});
    const std::string add = "result::addition(const result &first,const matrix3 &M)";
    EXPECT_EQ(failing([&](result& o) { o.addition(makeResult("v", 1, 2), M); }),
              refused(add, "result must be tensorial.", "result::addition"));
    EXPECT_EQ(failing([&](result& o) { o.addition(M, makeResult("s", 0, 1)); }),
              refused(add, "result must be tensorial.", "result::addition") +
                  tracedHere("result::addition"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(makeResult("u", -1, 1), M); }),
              refused("result::substraction(const result &first,const matrix3 &M)",
                      "result must be tensorial.", "result::substraction"));
    // The format check of this function prints the parameter as V and the order check above prints
    // it as M. Expected lines are compared literally, so the two strings must stay different.
    EXPECT_EQ(failing([&](result& o) { o.substraction(makeResult("t", 2, 3), M); }),
              refused("result::substraction(const result &first,const matrix3 &V)",
                      "Result operator format must be Real.", "result::substraction"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(M, makeResult("t", 2, 2)); }),
              refused("result::substraction(const matrix3 &M,const result &second)",
                      "Result operator format must be Real.", "result::substraction"));
    // The first entry can be processed and the second, with three values, cannot. The difference
    // with the matrix first adds a single trace, whereas the sum with the matrix first adds two.
    const result shortT = makeResult(
        "t", 2, 1, {{K(1), vals(0, {1, 2, 3, 4, 5, 6})}, {K(2), vals(0, {1, 2, 3})}});
    EXPECT_EQ(failing([&](result& o) { o.substraction(M, shortT); }),
              notSixValues() +
                  tracedHere("result::substraction"));
}

TEST(ResultWithMatrix, ProductsAndQuotient) {
    const matrix3 M = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const result s = makeResult("s", 0, 1, {{K(1), vals(5, {2.0f})}});
    const result v =
        makeResult("v", 1, 1, {{K(1), vals(5, {1, 0, 0})}, {K(2), vals(-1, {0, 1, 0})}});
    result out = usedOutput();

    // A scaled matrix keeps its symmetric part.
    out.multiplication(s, M);
    expectGeneral(out, "s", 2, 1);
    expectRows(out, {{K(1), 0, {2, 10, 18, 6, 14, 10}}});
    out.multiplication(M, s);
    expectGeneral(out, "", 2, 1);
    expectRows(out, {{K(1), 0, {2, 10, 18, 6, 14, 10}}});
    // The quotient does not average: it takes the same single elements as the sums, M(0,1) / 2 =
    // 1, M(1,2) / 2 = 3 and M(2,0) / 2 = 3.5. For a matrix that is not symmetric, dividing by 2
    // and multiplying by 0.5 thus differ.
    out.division(M, s);
    expectGeneral(out, "", 2, 1);
    expectRows(out, {{K(1), 0, {0.5f, 2.5f, 4.5f, 1, 3, 3.5f}}});

    // With the vector on the left, the unit vectors pick out rows 0 and 1 of M. With it on the
    // right, below, they pick out columns 0 and 1. The ids 5 and -1 of the entries are kept both
    // ways.
    out.multiplication(v, M);
    expectGeneral(out, "v", 1, 1);
    expectRows(out, {{K(1), 5, {1, 2, 3}}, {K(2), -1, {4, 5, 6}}});
    out.multiplication(M, v);
    expectGeneral(out, "", 1, 1);
    expectRows(out, {{K(1), 5, {1, 4, 7}}, {K(2), -1, {2, 5, 8}}});

    out.division(M, makeResult("z", 0, 1, {{K(1), vals(0, {0.0f})}}));
    expectRows(out, {{K(1), 0, {inf, inf, inf, inf, inf, inf}}});

    // Without entries the outcome still has the order and name that the product would give.
    out.multiplication(makeResult("e", 1, 1), M);
    expectGeneral(out, "e", 1, 1);
    EXPECT_EQ(out.getSize(), 0);
}

TEST(ResultWithMatrix, ProductAndQuotientRefusals) {
    const matrix3 M = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const std::string real = "Result operator format must be Real.";
    EXPECT_EQ(failing([&](result& o) { o.multiplication(makeResult("c", 0, 2), M); }),
              refused("result::multiplication(const result &first,const matrix3 &M)", real,
                      "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.multiplication(M, makeResult("c", 0, 3)); }),
              refused("result::multiplication(const matrix3 &M,const result &second)", real,
                      "result::multiplication"));
    // The signature printed by this check names the matrix V, and the tensorial checks below print
    // theirs without const. These strings mirror the printed text, not the declarations.
    EXPECT_EQ(failing([&](result& o) { o.division(M, makeResult("c", 0, 2)); }),
              refused("result::division(const matrix3 &V,const result &second)", real,
                      "result::division"));
    // No operand of this test has entries, so each refusal is decided from the format and tensor
    // order alone.
    EXPECT_EQ(failing([&](result& o) { o.multiplication(makeResult("t", 2, 1), M); }),
              refused("result::multiplication(result &first,matrix3 &M)",
                      "result cannot be tensorial.", "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.multiplication(M, makeResult("t", 2, 1)); }),
              refused("result::multiplication(matrix3 &M,result &second)",
                      "result cannot be tensorial.", "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.multiplication(M, makeResult("u", -1, 1)); }),
              refused("result::multiplication", "unexpected type of multiplication.",
                      "result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.division(M, makeResult("v", 1, 1)); }),
              refused("result::division", "only division by scalar result is allowed.",
                      "result::division"));
}

// ---------------------------------------------------------------------------
// Complex operands

namespace {

// The cascade of a result of no known format handed to the part extraction.
Lines invalidFormat(const std::string& label) {
    // The first two lines come from the extraction of the parts, which has its own source
    // location. The trace of the operator that asked for it follows.
    const std::string there = "COMMON/result/resultComplex:N";
    return testing_support::raisedLines(there, "result::set2Rof",
                                        "invalid format for Result argument") +
           testing_support::tracedLines(there, "result::set2Rof") + tracedHere(label);
}

// The magnitude and phase of the one entry of r.
std::pair<float, float> onlyMP(const result& r) {
    // Reads two floats of the first entry, so r needs at least one entry and that entry must be a
    // scalar magnitude and phase. The values are returned as copies, so r may be replaced
    // afterwards.
    const float* v = r.getData().begin()->second.getConstVals();
    return {v[0], v[1]};
}

} // namespace

TEST(ResultComplexOperands, ScalingByARealNumber) {
    result out = usedOutput();
    // A complex vector in this format holds its three real parts first and then its three
    // imaginary parts, and each of the six is halved.
    out.division(makeResult("ri", 1, 2, {{K(1), vals(4, {1, 2, 3, 2, 4, 6})}}), 2.0f);
    expectGeneral(out, "ri", 1, 2);
    expectRows(out, {{K(1), 4, {0.5f, 1, 1.5f, 1, 2, 3}}});
    // As with real results, a scalar entry loses its system id in the product.
    out.multiplication(3.0f, makeResult("ri", 0, 2, {{K(1), vals(4, {1, 2})}}));
    expectGeneral(out, "ri", 0, 2);
    expectRows(out, {{K(1), -9999, {3, 6}}});

    // A negative factor turns the phase by 180 degrees; phases come out
    // between 0 and 360.
    out.multiplication(makeResult("mp", 0, 3, {{K(1), vals(0, {2, 30})}}), -2.0f);
    expectGeneral(out, "mp", 0, 3);
    EXPECT_NEAR(onlyMP(out).first, 4.0f, 1e-5f);
    EXPECT_NEAR(onlyMP(out).second, 210.0f, 1e-4f);
    // A factor of 1 still brings the phase from -30 to 330, so a product by one does not return
    // its operand unchanged.
    out.multiplication(makeResult("mp", 0, 3, {{K(1), vals(0, {2, -30})}}), 1.0f);
    EXPECT_NEAR(onlyMP(out).first, 2.0f, 1e-5f);
    EXPECT_NEAR(onlyMP(out).second, 330.0f, 1e-4f);

    out.multiplication(makeResult("e", 2, 3), 2.0f);
    expectGeneral(out, "e", 2, 3);
    EXPECT_EQ(out.getSize(), 0);

    // A default result has no known format and fails while its parts are extracted, before its
    // tensor order matters. The next operand has a valid format and an order of -1, so it fails
    // later, in the scaling, and is traced twice.
    EXPECT_EQ(failing([&](result& o) { o.multiplication(result(), 2.0f); }),
              invalidFormat("result::multiplication"));
    EXPECT_EQ(failing([&](result& o) { o.division(makeResult("u", -1, 2), 2.0f); }),
              refused("result::division", "unexpected type of division.", "result::division") +
                  tracedHere("result::division"));
}

TEST(ResultComplexOperands, SumsAndDifferencesOfTwoResults) {
    const result real = makeResult("re", 0, 1, {{K(1), vals(0, {1.0f})}, {K(2), vals(0, {5.0f})}});
    const result ri = makeResult("ri", 0, 2, {{K(1), vals(0, {2, 3})}});
    result out = usedOutput();
    // The real operand counts as having imaginary part 0: key 1 gives (1 + 2) + 3i, and key 2,
    // absent from ri, gives 5 + 0i. The name still comes from the first operand, although the
    // format comes from the second.
    out.addition(real, ri);
    expectGeneral(out, "re", 0, 2);
    expectRows(out, {{K(1), 0, {3, 3}}, {K(2), 0, {5, 0}}});
    out.substraction(ri, real);
    expectGeneral(out, "ri", 0, 2);
    expectRows(out, {{K(1), 0, {1, 3}}, {K(2), 0, {-5, 0}}});

    // The form of the first complex operand decides the form of the outcome.
    const result mp = makeResult("mp", 0, 3, {{K(1), vals(0, {2, 90})}});
    struct Case {
        // References suffice because the three operands outlive the array.
        const result& a;
        const result& b;
        int format;
    };
    const Case cases[] = {{real, mp, 3}, {ri, mp, 2}, {mp, ri, 3}};
    for (const Case& c : cases) {
        out.addition(c.a, c.b);
        EXPECT_EQ(out.getFormat(), c.format);
    }
    // 2 at 90 degrees plus 2 + 3i: 2 + 5i.
    out.addition(ri, mp);
    // Compared with a tolerance, since the real part of 2 at 90 degrees need not come out as
    // exactly 0 in floating point.
    EXPECT_NEAR(out.getData().begin()->second.getConstVals()[0], 2.0f, 1e-6f);
    EXPECT_NEAR(out.getData().begin()->second.getConstVals()[1], 5.0f, 1e-6f);

    EXPECT_EQ(failing([&](result& o) { o.addition(result(), ri); }),
              invalidFormat("result::addition"));
    EXPECT_EQ(failing([&](result& o) { o.substraction(real, result()); }),
              invalidFormat("result::substraction"));
    // A failure in the combination of the parts is traced by both calls.
    EXPECT_EQ(failing([&](result& o) {
                  // Six values are right for a complex vector, so the entry itself is valid and
                  // the failure is that of order 0 against order 1.
                  o.addition(ri, makeResult("v", 1, 2, {{K(1), vals(0, {1, 2, 3, 4, 5, 6})}}));
              }),
              refused("result::addition", "tensor orders mismatch.", "result::addition") +
                  tracedHere("result::addition"));
}

TEST(ResultComplexOperands, ProductByAComplexNumber) {
    result out = usedOutput();
    // A real result becomes complex, real and imaginary format: 2 * (3 + 4i) is 6 + 8i.
    out.multiplication(makeResult("r", 0, 1, {{K(1), vals(6, {2.0f})}}), cplx(3, 4));
    expectGeneral(out, "r", 0, 2);
    expectRows(out, {{K(1), -9999, {6, 8}}});
    // The imaginary part of the factor is 0, yet the outcome is complex all the same, with three
    // zeros after the real parts. The vector keeps its id 6.
    out.multiplication(makeResult("v", 1, 1, {{K(1), vals(6, {1, 2, 3})}}), cplx(1, 0));
    expectGeneral(out, "v", 1, 2);
    expectRows(out, {{K(1), 6, {1, 2, 3, 0, 0, 0}}});

    const result ri = makeResult("ri", 0, 2, {{K(1), vals(0, {1, 2})}});
    // (1 + 2i) * (3 + 4i) = 3 - 8 + (4 + 6)i = -5 + 10i, and the format stays as it was.
    out.multiplication(ri, cplx(3, 4));
    expectGeneral(out, "ri", 0, 2);
    expectRows(out, {{K(1), -9999, {-5, 10}}});

    // Multiplying by i turns the phase by 90 degrees and leaves the magnitude at 2. The outcome
    // stays in magnitude and phase.
    out.multiplication(makeResult("mp", 0, 3, {{K(1), vals(0, {2, 0})}}), cplx(0, 1));
    expectGeneral(out, "mp", 0, 3);
    EXPECT_NEAR(onlyMP(out).first, 2.0f, 1e-6f);
    EXPECT_NEAR(onlyMP(out).second, 90.0f, 1e-4f);

    // The format becomes complex even when there is no entry to convert.
    out.multiplication(makeResult("e", 2, 1), cplx(1, 1));
    expectGeneral(out, "e", 2, 2);
    EXPECT_EQ(out.getSize(), 0);

    EXPECT_EQ(failing([&](result& o) { o.multiplication(result(), cplx(1, 1)); }),
              invalidFormat("result::multiplication"));
}

TEST(ResultComplexOperands, QuotientByAComplexNumber) {
    // The reciprocal 0.12 - 0.16i is rounded before the product.
    result out = usedOutput();
    // Chosen as (1 + 2i) * (3 + 4i), so the exact quotient is 1 + 2i. The expected values lie just
    // below it because of the rounded reciprocal, and dividing directly could change them.
    const result z = makeResult("z", 0, 2, {{K(1), vals(0, {-5, 10})}});
    out.division(z, cplx(3, 4));
    expectGeneral(out, "z", 0, 2);
    expectRows(out, {{K(1), -9999, {0.99999994f, 1.9999999f}}});

    // The reciprocal of 2 is exactly 0.5, so here the quotient and the product by 0.5 must agree
    // in every respect.
    result half;
    half.multiplication(z, cplx(0.5f, 0));
    out.division(z, cplx(2, 0));
    expectSameResult(out, half);

    out.division(makeResult("mp", 1, 3, {{K(1), vals(0, {1, 2, 3, 0, 45, 90})}}), cplx(0, 0));
    expectGeneral(out, "mp", 1, 3);
    // A zero divisor is not refused: the three magnitudes and the three phases all come out as
    // NaN.
    for (float x : valsOf(out.getData().begin()->second)) EXPECT_TRUE(std::isnan(x));

    // The quotient is carried out as a product, so the cascade shows the product's trace before
    // its own.
    EXPECT_EQ(failing([&](result& o) { o.division(result(), cplx(1, 1)); }),
              invalidFormat("result::multiplication") + tracedHere("result::division"));
}
