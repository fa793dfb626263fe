/*
 * Exercises vectorN through construction, resizing, element access, listing, scalar arithmetic and
 * products with matrixN. Tests build operands with vec and compare whole contents through comps,
 * using exact float equality on values chosen to make that hold. Failing calls run inside
 * expectErr while a CoutCapture holds the printed report, so the capture must exist before the
 * call. The captured lines, with line numbers neutralised, are then compared with the expected
 * report, and the receiver is checked for unchanged contents.
 */
#include <cmath>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/algebra/algebra_support.hpp"
#include "support/capture.hpp"

using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using Lines = std::vector<std::string>;

namespace {

// Sizes the vector first and then fills its array in list order; an empty list gives size 0 and
// writes nothing.
vectorN vec(std::initializer_list<float> values) {
    vectorN v(static_cast<int>(values.size()));
    int i = 0;
    for (float x : values) v.getComponents()[i++] = x;
    return v;
}

// Copies the components out, so a result stays valid after v changes. An empty vector has a null
// array, and the null range of length 0 gives an empty result.
std::vector<float> comps(const vectorN& v) {
    return std::vector<float>(v.getComponents(), v.getComponents() + v.getSize());
}

// The trailing N is what withoutLineNumbers leaves in place of a line number, so edits to the
// tested source do not break the comparisons.
const std::string kPath = "COMMON/algebra/vectorN:N";

// Expected output when one function both raises and catches: the raise report comes first, then
// the trace, both naming fn.
Lines failure(const std::string& fn, const std::string& msg) {
    return cat({testing_support::raisedLines(kPath, fn, msg),
                testing_support::tracedLines(kPath, fn)});
}

} // namespace

TEST(VectorN, ConstructionCopyAndAssignment) {
    vectorN E;
    EXPECT_EQ(E.getSize(), 0);
    EXPECT_EQ(E.getComponents(), nullptr);
    EXPECT_EQ(comps(vectorN(3)), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(vectorN(0).getSize(), 0);

    vectorN a = vec({1, 2, 3});
    vectorN b(a);
    // Writing through the copy shows that it has its own array: a must still start with 1.
    b.getComponents()[0] = 9.0f;
    EXPECT_EQ(comps(a), (std::vector<float>{1, 2, 3}));
    {
        // Destroying c at the end of this scope must not release the array that a still uses.
        vectorN c(a);
    }
    EXPECT_EQ(comps(a), (std::vector<float>{1, 2, 3}));

    // Equal sizes: the receiver keeps its array.
    float* before = b.getComponents();
    b = a;
    EXPECT_EQ(b.getComponents(), before);
    EXPECT_EQ(comps(b), comps(a));
    // Self-assignment must not release or clear the array before reading from it.
    b = b;
    EXPECT_EQ(comps(b), comps(a));

    vectorN six(6);
    // Shrinks from 6 to 2: the receiver takes the size of the source, with no old components left
    // behind.
    six = vec({4, 5});
    EXPECT_EQ(comps(six), (std::vector<float>{4, 5}));
    six = vectorN();
    EXPECT_EQ(six.getSize(), 0);
}

TEST(VectorN, SizingKeepsOrReplacesTheArray) {
    vectorN v = vec({1, 2, 3});
    float* before = v.getComponents();
    v.setSize(3);
    EXPECT_EQ(v.getComponents(), before);
    EXPECT_EQ(comps(v), (std::vector<float>{1, 2, 3}));
    // Only the size is checked after growing; the contents are compared once initZero has set
    // them.
    v.setSize(6);
    EXPECT_EQ(v.getSize(), 6);
    v.initZero(6);
    EXPECT_EQ(comps(v), std::vector<float>(6, 0.0f));

    // A negative size fails as an allocation failure; the vector is kept.
    v = vec({1, 2});
    CoutCapture cap;
    // The allocation fails inside setSize and passes through initZero, so two traces are printed
    // and the err that arrives names initZero, the outer function.
    dravik::err e = expectErr([&] { v.initZero(-1); });
    EXPECT_EQ(e.getFunctionText(), "vectorN::initZero");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (Lines{"Error caught in :  " + kPath, "   in function :  vectorN::setSize",
                     "   with message :  ", "   error type :  std::bad_alloc",
                     "Error caught in :  " + kPath, "   in function :  vectorN::initZero",
                     "   with message :  "}));
    EXPECT_EQ(comps(v), (std::vector<float>{1, 2}));
}

TEST(VectorN, ComponentRangeTest) {
    vectorN v = vec({1, 2, 3});
    v.component(1) = 7.0f;
    EXPECT_EQ(v.getComponents()[1], 7.0f);
    EXPECT_EQ(v.component(2), 3.0f);

    struct Case {
        vectorN v;
        int i;
    };
    // Covers the first index past the end, a negative index, and index 0 of an empty vector, where
    // no index is valid.
    const Case cases[] = {{vec({1, 2, 3}), 3}, {vec({1, 2, 3}), -1}, {vectorN(), 0}};
    for (const auto& c : cases) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { c.v.component(c.i); });
        EXPECT_EQ(e.getFunctionText(), "vectorN::component");
        // The reason "invalid component" appears only in the printed report; the err that reaches
        // the caller has an empty message.
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  failure("vectorN::component", "invalid component"));
    }
}

TEST(VectorN, Listing) {
    std::ostringstream os;
    vec({1.5f, -2}).write(os);
    EXPECT_EQ(os.str(), "vectorN of size 2:\n"
                        "        LINE 1           1.5\n"
                        "        LINE 2            -2\n");
    std::ostringstream empty;
    vectorN().write(empty);
    EXPECT_EQ(empty.str(), "vectorN of size 0:\n");

    std::ostringstream ten;
    vectorN(10).write(ten);
    EXPECT_NE(ten.str().find("\n       LINE 10             0\n"), std::string::npos);
}

TEST(VectorN, ScalarArithmetic) {
    vectorN v = vec({1, 2});
    v.multiplyBy(3.0f);
    EXPECT_EQ(comps(v), (std::vector<float>{3, 6}));

    // Multiplication by the rounded reciprocal, not a division.
    v = vec({5});
    v.divideBy(3.0f);
    // The two roundings end up one float step apart, about 1.6666667 against 1.6666666, so
    // replacing the reciprocal with a division would fail here.
    EXPECT_EQ(v.getComponents()[0], 5.0f * (1.0f / 3.0f));
    EXPECT_NE(v.getComponents()[0], 5.0f / 3.0f);

    v = vec({1, 0, -2});
    {
        CoutCapture cap;
        // Division by zero must be refused before any component is scaled, as the comparison below
        // shows.
        expectErr([&] { v.divideBy(0.0f); });
    }
    EXPECT_EQ(comps(v), (std::vector<float>{1, 0, -2}));

    v = vec({2, 4});
    // The argument is the receiver itself: 2 + 0.5 * 2 = 3 and 4 + 0.5 * 4 = 6.
    v.addProduct(0.5f, v);
    EXPECT_EQ(comps(v), (std::vector<float>{3, 6}));
    v.addProduct(2.0f, vec({1, -1}));
    EXPECT_EQ(comps(v), (std::vector<float>{5, 4}));

    v = vec({2, 4});
    // With an aliased argument the receiver must not be cleared or reallocated before its
    // components are read.
    v.setToProduct(3.0f, v);
    EXPECT_EQ(comps(v), (std::vector<float>{6, 12}));
    vectorN six(6);
    six.setToProduct(2.0f, vec({1, -3}));
    EXPECT_EQ(comps(six), (std::vector<float>{2, -6}));
    six.setToProduct(2.0f, vectorN());
    EXPECT_EQ(six.getSize(), 0);
}

TEST(VectorN, MatrixProducts) {
    const matrixN M = square({{1, 2}, {3, 4}});
    vectorN v = vec({1, 1});
    // The product needs a temporary. Overwriting in place would make the first component 1 + 2 = 3
    // and then compute the second as 3 * 3 + 4 * 1 = 13 instead of 7.
    v.rotateBy(M);
    EXPECT_EQ(comps(v), (std::vector<float>{3, 7}));

    vectorN r = vec({9, 9, 9, 9});
    // The receiver's old size does not matter here: four components become two, and the 9s are
    // dropped.
    r.setToProduct(M, vec({1, 1}));
    EXPECT_EQ(comps(r), (std::vector<float>{3, 7}));

    r = vec({10, 10});
    r.addProduct(M, vec({1, 1}));
    EXPECT_EQ(comps(r), (std::vector<float>{13, 17}));

    // Beyond the sizes of laminate analysis the temporary is a vector.
    const int n = 20;
    matrixN big(n);
    vectorN x(n), expect(n);
    for (int i = 0; i < n; ++i) {
        x.getComponents()[i] = 1.0f + i;
        // Entries are whole numbers from -3 to 3 and x holds 1 to 20, so every sum is exact in
        // float and the comparison does not depend on summation order.
        for (int j = 0; j < n; ++j) big.component(i, j) = (i + 2 * j) % 7 - 3.0f;
    }
    expect.setToProduct(big, x);
    x.rotateBy(big);
    EXPECT_EQ(comps(x), comps(expect));

    vectorN e;
    // Size 0 matches size 0, so these calls must return without raising.
    e.rotateBy(matrixN());
    e.addProduct(matrixN(), vectorN());
    e.addProduct(1.0f, vectorN());
    vectorN filled = vec({1, 2});
    filled.setToProduct(matrixN(), vectorN());
    EXPECT_EQ(filled.getSize(), 0);
}

TEST(VectorN, SizeMismatchesLeaveTheReceiverUntouched) {
    struct Case {
        void (*call)(vectorN& v);
        const char* fn;
        const char* msg;
    };
    // The receiver has size 2. For addProduct, matrixN(3) agrees with its argument but not with
    // the receiver, while matrixN(2) agrees with the receiver but not with the argument.
    // setToProduct resizes its receiver, so only matrix against argument can clash.
    const Case cases[] = {
        {[](vectorN& v) { v.addProduct(1.0f, vectorN(3)); }, "vectorN::addProduct",
         "vector sizes mismatch"},
        {[](vectorN& v) { v.addProduct(matrixN(3), vectorN(3)); }, "vectorN::addProduct",
         "matrix and vector sizes mismatch"},
        {[](vectorN& v) { v.addProduct(matrixN(2), vectorN(3)); }, "vectorN::addProduct",
         "matrix and vector sizes mismatch"},
        {[](vectorN& v) { v.setToProduct(matrixN(2), vectorN(3)); }, "vectorN::setToProduct",
         "matrix and vector sizes mismatch"},
        {[](vectorN& v) { v.rotateBy(matrixN(3)); }, "vectorN::rotateBy", "sizes mismatch"},
    };
    for (const auto& c : cases) {
        vectorN v = vec({1, 2});
        CoutCapture cap;
        dravik::err e = expectErr([&] { c.call(v); });
        EXPECT_EQ(e.getFunctionText(), c.fn);
        EXPECT_EQ(withoutLineNumbers(cap.lines()), failure(c.fn, c.msg));
        // Sizes have to be compared before the first write, or a refused call would leave a
        // half-updated vector.
        EXPECT_EQ(comps(v), (std::vector<float>{1, 2}));
    }
}
