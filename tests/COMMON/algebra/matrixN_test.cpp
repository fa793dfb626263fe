/*
 * Exercises matrixN, the square float matrix, through gtest cases on storage, sizing, scaling,
 * products, rotation, inversion and listing. Small builders create operands, elems and elemsOf
 * flatten results row by row, and product and transposed recompute answers with plain loops to
 * compare against. Failure cases capture the printed lines, catch the err, compare both with the
 * expected cascade from raised and traced, then check that the target kept its elements. Several
 * tests compare floats for exact equality, so the term order in the reference loops has to stay in
 * step with the class.
 */
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrixMN.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/algebra/algebra_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::algebra::matrixMN;
using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using Lines = std::vector<std::string>;

namespace {

// Order n with distinct, non-symmetric elements.
matrixN sample(int n, float shift = 0.0f) {
    // The loop values alone, 1 + i/2 - j/4 + shift, form a matrix of rank two at most, singular
    // from order 3 on. The n added on the diagonal is what makes the inversion tests possible. For
    // n = 2 and no shift the rows are (3, 0.75) and (1.5, 3.25).
    matrixN M(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            M.component(i, j) = 1.0f + i * 0.5f - j * 0.25f + shift + (i == j ? n : 0);
    return M;
}

// Reads through component(i, j) rather than the raw array, so the result is row by row whatever
// the storage. Comparing two of these vectors compares the order too, since a different order
// gives a different length.
std::vector<float> elems(const matrixN& M) {
    std::vector<float> out;
    for (int i = 0; i < M.getSize(); ++i)
        for (int j = 0; j < M.getSize(); ++j) out.push_back(M.component(i, j));
    return out;
}

// The column count comes from the first row, so the list must hold at least one row.
matrixMN rectOf(std::initializer_list<std::initializer_list<float>> rows) {
    matrixMN M(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    fillRows(M, rows);
    return M;
}

// Rectangular counterpart of elems, with separate row and column counts.
std::vector<float> elemsOf(const matrixMN& M) {
    std::vector<float> out;
    for (int i = 0; i < M.getM(); ++i)
        for (int j = 0; j < M.getN(); ++j) out.push_back(M.component(i, j));
    return out;
}

// Plain reference product in the same term order.
matrixN product(const matrixN& A, const matrixN& B) {
    // The order is taken from A alone, so B must have the same order; nothing here checks it.
    const int n = A.getSize();
    matrixN P(n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            // The sum is kept in a float and runs over j upwards from 0. A double, or another
            // order of terms, would round differently and break the exact comparisons made with
            // this result.
            float s = 0.0f;
            for (int j = 0; j < n; ++j) s = s + A.component(i, j) * B.component(j, k);
            P.component(i, k) = s;
        }
    return P;
}

matrixN transposed(const matrixN& A) {
    const int n = A.getSize();
    matrixN T(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) T.component(i, j) = A.component(j, i);
    return T;
}

// ASSERT_EQ leaves just this helper when the orders differ, which keeps the loops from reading
// outside B; the calling test goes on. The assertion also needs the function to return void.
void expectNear(const matrixN& A, const matrixN& B, float tol) {
    ASSERT_EQ(A.getSize(), B.getSize());
    for (int i = 0; i < A.getSize(); ++i)
        for (int j = 0; j < A.getSize(); ++j)
            EXPECT_NEAR(A.component(i, j), B.component(i, j), tol) << i << "," << j;
}

// The final N stands where the printed text has a line number; withoutLineNumbers brings the
// captured lines to the same form, so edits to the class source do not disturb these tests.
const std::string kPath = "COMMON/algebra/matrixN:N";

// Expected lines for the place where an error is thrown. Tests join them with traced, which gives
// the lines of each handler the error passes, innermost first.
Lines raised(const std::string& fn, const std::string& msg) {
    return testing_support::raisedLines(kPath, fn, msg);
}

Lines traced(const std::string& fn) { return testing_support::tracedLines(kPath, fn); }

} // namespace

TEST(MatrixN, EmptyAndSizedConstruction) {
    matrixN E;
    EXPECT_EQ(E.getSize(), 0);
    EXPECT_EQ(E.getComponents(), nullptr);
    // On an order 0 matrix the initialisers without an argument have no storage to write to and
    // must simply return.
    E.initZero();
    E.initUnit();
    E.setSize(0);
    EXPECT_EQ(E.getComponents(), nullptr);

    // One matrix is copy-constructed as empty and the other starts at order 4, so the assignment
    // has to shrink an existing target to 0.
    matrixN copy(E), assigned(4);
    assigned = E;
    EXPECT_EQ(copy.getSize(), 0);
    EXPECT_EQ(assigned.getSize(), 0);

    matrixN Z(3);
    // A sized construction fills with zeros; other tests rely on it, for example where matrixN(6)
    // serves as a singular matrix.
    EXPECT_EQ(elems(Z), std::vector<float>(9, 0.0f));
    EXPECT_EQ(matrixN(0).getSize(), 0);

    // Element (i, j) is entry i*n + j of one contiguous array.
    Z.component(1, 2) = 7.0f;
    EXPECT_EQ(Z.getComponents()[1][2], 7.0f);
    // The first row pointer reaches the whole array: element (1, 2) of order 3 is entry 1*3 + 2 =
    // 5.
    EXPECT_EQ(Z.getComponents()[0][1 * 3 + 2], 7.0f);
}

TEST(MatrixN, CopiesAreIndependentAndAssignmentKeepsStorage) {
    matrixN A = sample(3);
    matrixN B(A);
    B.component(0, 0) = -1.0f;
    EXPECT_NE(A.component(0, 0), -1.0f);

    matrixN C(3);
    // The address of the row table is remembered; finding it unchanged after the assignment shows
    // that equal orders reuse the storage, so pointers held by a caller stay valid.
    float** before = C.getComponents();
    C = A;
    EXPECT_EQ(C.getComponents(), before);
    EXPECT_EQ(elems(C), elems(A));

    // Self-assignment must keep the elements, which would be lost if the target were cleared
    // before being read.
    C = C;
    EXPECT_EQ(elems(C), elems(A));

    matrixN big(6);
    big = matrixN();
    EXPECT_EQ(big.getSize(), 0);
}

TEST(MatrixN, SizingAndInitialisation) {
    matrixN M = sample(6);
    float** before = M.getComponents();
    // Setting the order the matrix already has is a no-op: same storage, same elements, no
    // clearing.
    M.setSize(6);
    EXPECT_EQ(M.getComponents(), before);
    EXPECT_EQ(elems(M), elems(sample(6)));

    // With the order unchanged, initZero clears in place, where setSize above kept the values.
    M.initZero(6);
    EXPECT_EQ(M.getComponents(), before);
    EXPECT_EQ(elems(M), std::vector<float>(36, 0.0f));

    // Going from order 6 to 3 must lay the rows out anew: the ones belong at entries 0, 4 and 8 of
    // nine, not at the old spacing of six.
    M.initUnit(3);
    EXPECT_EQ(M.getSize(), 3);
    EXPECT_EQ(elems(M), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    // Just the order is checked after this shrink; the elements are not part of what the test
    // fixes.
    M.setSize(2);
    EXPECT_EQ(M.getSize(), 2);
    M.setSize(0);
    EXPECT_EQ(M.getSize(), 0);
    M.initZero();
    M.initUnit();
}

TEST(MatrixN, AssignmentFromRectangularMatrix) {
    matrixN M = sample(2);
    // Taken before the failing assignment, to show afterwards that the 2 x 3 argument was refused
    // before any element or the order changed.
    const std::vector<float> kept = elems(M);
    matrixMN R(2, 3);
    CoutCapture cap;
    dravik::err e = expectErr([&] { M = R; });
    // The err that reaches the caller carries the name of the handler and an empty message. The
    // reason, that the argument must be square, is found in the captured lines alone.
    EXPECT_EQ(e.getFunctionText(), "matrixN::operator=(const matrixMN &in)");
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({raised("const matrixN & matrixN::operator=(const matrixMN &in)",
                          "argument matrix must be square"),
                   traced("matrixN::operator=(const matrixMN &in)")}));
    EXPECT_EQ(elems(M), kept);

    // A default matrixMN counts as square with order 0, so it empties the target instead of
    // raising.
    M = matrixMN();
    EXPECT_EQ(M.getSize(), 0);

    matrixMN S(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) S.component(i, j) = i * 3.0f + j;
    // The target has order 0 at this point, so a square argument also resizes it, here to 3.
    M = S;
    EXPECT_EQ(elems(M), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Negative orders and element counts beyond the 32-bit range fail as an
// allocation failure, and a failed resize leaves the matrix as it was.
TEST(MatrixN, ImpossibleOrdersFailWithoutDamage) {
    CoutCapture cap;
    // A negative order ends as std::bad_alloc inside the constructor, whose handler prints the
    // error type and throws an err.
    dravik::err e = expectErr([] { matrixN M(-1); });
    EXPECT_EQ(e.getFunctionText(), "matrixN::matrixN(int n)");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({traced("matrixN::matrixN(int n)"), {"   error type :  std::bad_alloc"}}));

    matrixN M = sample(2);
    // Drops the lines of the first failure, so that the next comparison sees the second one alone.
    cap.clear();
    // 50000 * 50000 is 2,500,000,000, above 2,147,483,647, the largest 32-bit signed int. The
    // failure arises in setSize and passes through initZero, hence two handler entries in the
    // cascade.
    e = expectErr([&] { M.initZero(50000); });
    EXPECT_EQ(e.getFunctionText(), "matrixN::initZero");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({traced("matrixN::setSize"), {"   error type :  std::bad_alloc"},
                   traced("matrixN::initZero")}));
    EXPECT_EQ(M.getSize(), 2);
    EXPECT_EQ(elems(M), elems(sample(2)));
}

TEST(MatrixN, ScalingAndScaledSums) {
    matrixN M = square({{9, 2}, {-3, 0}});
    M.divideBy(10.0f);
    // Multiplication by the rounded reciprocal, not a division.
    EXPECT_EQ(M.component(0, 0), 9.0f * 0.1f);
    // 9 * 0.1f rounds to about 0.90000004 while 9 / 10 rounds to about 0.89999998, so this element
    // tells the two ways of computing apart.
    EXPECT_NE(M.component(0, 0), 9.0f / 10.0f);

    // A division by zero would fill the matrix with infinities and NaN.
    M = square({{2, -3}, {0, 1}});
    {
        CoutCapture cap;
        expectErr([&] { M.divideBy(0.0f); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  cat({raised("matrixN::divideBy", "division by zero"),
                       traced("matrixN::divideBy")}));
    }
    // The zero divisor is refused before any element is scaled.
    EXPECT_EQ(elems(M), (std::vector<float>{2, -3, 0, 1}));

    M = square({{1, 2}, {3, 4}});
    M.multiplyBy(2.0f);
    EXPECT_EQ(elems(M), (std::vector<float>{2, 4, 6, 8}));
    // Each element gains 0.5 * 2 = 1, which takes 2, 4, 6, 8 to 3, 5, 7, 9.
    M.addProduct(0.5f, square({{2, 2}, {2, 2}}));
    EXPECT_EQ(elems(M), (std::vector<float>{3, 5, 7, 9}));
    M.addProduct(1.0f, M); // x + x
    EXPECT_EQ(elems(M), (std::vector<float>{6, 10, 14, 18}));

    // Starts at order 5 on purpose: setToProduct takes the order of its operand, whereas
    // addProduct demands that the target already has it.
    matrixN T(5);
    T.setToProduct(-1.0f, square({{1, 2}, {3, 4}}));
    EXPECT_EQ(elems(T), (std::vector<float>{-1, -2, -3, -4}));
    // With the target as its own operand, each element is negated once and returns to its first
    // sign.
    T.setToProduct(-1.0f, T);
    EXPECT_EQ(elems(T), (std::vector<float>{1, 2, 3, 4}));

    T.setToTranspose(square({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(elems(T), (std::vector<float>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
}

TEST(MatrixN, ProductsAccumulateInSinglePrecision) {
    // In float, 1e8 + 1 rounds back to 1e8, and subtracting 1e8 leaves 0. Summing in double, or
    // adding the 1 last, would give 1 for element (0, 0).
    matrixN A = square({{1e8f, 1, -1e8f}, {0, 0, 0}, {0, 0, 0}});
    matrixN ones = square({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    matrixN P(5);
    P.setToProduct(A, ones);
    EXPECT_EQ(P.getSize(), 3);
    EXPECT_EQ(P.component(0, 0), 0.0f);

    matrixN A2 = sample(4), B2 = sample(4, 1.0f);
    P.setToProduct(A2, B2);
    EXPECT_EQ(elems(P), elems(product(A2, B2)));

    matrixN S = sample(4, 2.0f);
    S.addProduct(A2, B2);
    matrixN expect = sample(4, 2.0f);
    // addProduct adds each term straight onto the target element. Forming the whole sum first and
    // adding it at the end could round differently, so this loop starts from the old value of the
    // target.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                expect.component(i, k) =
                    expect.component(i, k) + A2.component(i, j) * B2.component(j, k);
    EXPECT_EQ(elems(S), elems(expect));
}

TEST(MatrixN, OrderMismatchesLeaveTheTargetUntouched) {
    // A plain function pointer is enough here because the lambdas capture nothing; the target
    // comes in as the argument.
    struct Case {
        const char* fn;
        void (*call)(matrixN& target);
    };
    // The target has order 5. The first two calls have usable operands that do not fit it, the
    // third has a left factor that fits and a right one that does not, and the last has operands
    // that disagree with each other. A setter cannot fail on the order of its target, since it
    // resizes it.
    const Case cases[] = {
        {"matrixN::addProduct", [](matrixN& t) { t.addProduct(2.0f, matrixN(3)); }},
        {"matrixN::addProduct", [](matrixN& t) { t.addProduct(matrixN(3), matrixN(3)); }},
        {"matrixN::addProduct", [](matrixN& t) { t.addProduct(matrixN(5), matrixN(3)); }},
        {"matrixN::setToProduct", [](matrixN& t) { t.setToProduct(matrixN(3), matrixN(4)); }},
    };
    for (const auto& c : cases) {
        matrixN T = sample(5);
        CoutCapture cap;
        dravik::err e = expectErr([&] { c.call(T); });
        EXPECT_EQ(e.getFunctionText(), c.fn);
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  cat({raised(c.fn, "matrix sizes mismatch"), traced(c.fn)}));
        // Comparing all 25 elements also shows that the setter had not yet resized the target when
        // it refused.
        EXPECT_EQ(elems(T), elems(sample(5)));
    }

    // Order 0 everywhere: nothing to do, no error; the setters shrink the target.
    matrixN T = sample(4);
    T.setToProduct(matrixN(), matrixN());
    EXPECT_EQ(T.getSize(), 0);
    T = sample(4);
    T.setToTranspose(matrixN());
    EXPECT_EQ(T.getSize(), 0);
    // The target has order 0 after the transposition above, so these sums pass the order check and
    // have nothing to add.
    T.addProduct(1.0f, matrixN());
    T.addProduct(matrixN(), matrixN());
}

// Every product form whose target is also an operand gives the product of
// the values the operands had, as distinct operands do: the target is read
// from a copy taken before it changes. P = [[1,2],[3,4]], Q swaps rows or
// columns, y = (1, 1).
TEST(MatrixN, AliasedOperandsGiveTheProductOfTheirValues) {
    // P, PP and y are functions rather than values because each case overwrites its target and
    // needs a fresh one; Q and QQ are only read and can be shared.
    const auto P = [] { return square({{1, 2}, {3, 4}}); };
    const matrixN Q = square({{0, 1}, {1, 0}});
    const auto PP = [] { return rectOf({{1, 2}, {3, 4}}); };
    const matrixMN QQ = rectOf({{0, 1}, {1, 0}});
    const auto y = [] {
        vectorN v(2);
        v.getComponents()[0] = v.getComponents()[1] = 1.0f;
        return v;
    };
    // std::function gives the closures made by onP, onPP and onY, each of its own type, one common
    // type for the table.
    struct aliasCase {
        const char* what;
        std::function<std::vector<float>()> run;
        std::vector<float> expected;
    };
    // Turns an operation into a run that builds a new P, applies the operation and flattens the
    // result. The inner closure captures by copy because op is a parameter and is gone once onP
    // returns.
    const auto onP = [&](void (*op)(matrixN&, const matrixN&)) {
        return [=] {
            matrixN M = P();
            op(M, Q);
            return elems(M);
        };
    };
    const auto onPP = [&](void (*op)(matrixMN&, const matrixMN&)) {
        return [=] {
            matrixMN M = PP();
            op(M, QQ);
            return elemsOf(M);
        };
    };
    // The vector is the target and P the matrix. The range ends at + 2 because y has two
    // components.
    const auto onY = [&](void (*op)(vectorN&, const matrixN&)) {
        return [=] {
            vectorN v = y();
            op(v, P());
            return std::vector<float>(v.getComponents(), v.getComponents() + 2);
        };
    };
    using M = matrixN;
    using MN = matrixMN;
    using V = vectorN;
    // Without the copy the results would drift. In P.setToProduct(P, P), writing 7 into element
    // (0, 0) first would make element (0, 1) come out as 7*2 + 2*4 = 22 instead of 1*2 + 2*4 = 10.
    // For rotateBy(P) the value is P P Pt, whose first element is 7*1 + 10*2 = 27.
    const std::vector<aliasCase> cases = {
        {"P.setToProduct(P, P)", onP([](M& p, const M&) { p.setToProduct(p, p); }),
         {7, 10, 15, 22}},
        {"P.setToProduct(P, Q)", onP([](M& p, const M& q) { p.setToProduct(p, q); }),
         {2, 1, 4, 3}},
        {"P.setToProduct(Q, P)", onP([](M& p, const M& q) { p.setToProduct(q, p); }),
         {3, 4, 1, 2}},
        {"P.addProduct(P, P)", onP([](M& p, const M&) { p.addProduct(p, p); }), {8, 12, 18, 26}},
        {"P.addProduct(P, Q)", onP([](M& p, const M& q) { p.addProduct(p, q); }), {3, 3, 7, 7}},
        {"P.addProduct(Q, P)", onP([](M& p, const M& q) { p.addProduct(q, p); }), {4, 6, 4, 6}},
        {"P.setToTranspose(P)", onP([](M& p, const M&) { p.setToTranspose(p); }), {1, 3, 2, 4}},
        {"P.setToProduct(P, P, Q)", onP([](M& p, const M& q) { p.setToProduct(p, p, q); }),
         {10, 7, 22, 15}},
        {"P.setToProduct(Q, P, P)", onP([](M& p, const M& q) { p.setToProduct(q, p, p); }),
         {15, 22, 7, 10}},
        {"P.setToProduct(P, P, P)", onP([](M& p, const M&) { p.setToProduct(p, p, p); }),
         {37, 54, 81, 118}},
        {"P.addProduct(P, P, Q)", onP([](M& p, const M& q) { p.addProduct(p, p, q); }),
         {11, 9, 25, 19}},
        {"P.addProduct(Q, Q, P)", onP([](M& p, const M& q) { p.addProduct(q, q, p); }),
         {2, 4, 6, 8}},
        {"P.rotateBy(P)", onP([](M& p, const M&) { p.rotateBy(p); }), {27, 61, 59, 133}},
        {"P.setToProduct(2, P)", onP([](M& p, const M&) { p.setToProduct(2.0f, p); }),
         {2, 4, 6, 8}},
        {"P.addProduct(2, P)", onP([](M& p, const M&) { p.addProduct(2.0f, p); }), {3, 6, 9, 12}},
        {"matrixMN P.setToProduct(P, P)", onPP([](MN& p, const MN&) { p.setToProduct(p, p); }),
         {7, 10, 15, 22}},
        {"matrixMN P.addProduct(P, Q)", onPP([](MN& p, const MN& q) { p.addProduct(p, q); }),
         {3, 3, 7, 7}},
        {"matrixMN P.addProduct(Q, P)", onPP([](MN& p, const MN& q) { p.addProduct(q, p); }),
         {4, 6, 4, 6}},
        {"matrixMN P.setToTranspose(P)", onPP([](MN& p, const MN&) { p.setToTranspose(p); }),
         {1, 3, 2, 4}},
        {"matrixMN P.setToProduct(P, P, Q)",
         onPP([](MN& p, const MN& q) { p.setToProduct(p, p, q); }), {10, 7, 22, 15}},
        {"matrixMN P.addProduct(P, P, Q)",
         onPP([](MN& p, const MN& q) { p.addProduct(p, p, q); }), {11, 9, 25, 19}},
        {"y.setToProduct(P, y)", onY([](V& v, const M& m) { v.setToProduct(m, v); }), {3, 7}},
        {"y.addProduct(P, y)", onY([](V& v, const M& m) { v.addProduct(m, v); }), {4, 8}},
        {"y.rotateBy(P)", onY([](V& v, const M& m) { v.rotateBy(m); }), {3, 7}},
        {"y.setToProduct(2, y)", onY([](V& v, const M&) { v.setToProduct(2.0f, v); }), {2, 2}},
        {"y.addProduct(2, y)", onY([](V& v, const M&) { v.addProduct(2.0f, v); }), {3, 3}},
    };
    for (const aliasCase& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;

    // Beyond the orders whose copy lies on the stack, and with roundings:
    // bit for bit the product of distinct operands.
    for (int n : {3, 10}) {
        const matrixN A = sample(n), B = sample(n, 0.3f);
        // Runs the operation twice from equal starting values: once with the matrix as both target
        // and operand, once with a separate copy as operand. The results must agree exactly, so no
        // tolerance hides a value read after it was overwritten.
        const auto same = [&](const char* what, void (*op)(matrixN&, const matrixN&)) {
            matrixN aliased = A, target = A;
            op(aliased, aliased);
            const matrixN operand = A;
            op(target, operand);
            EXPECT_EQ(elems(aliased), elems(target)) << what << " " << n;
        };
        same("setToProduct(T, T)", [](matrixN& t, const matrixN& a) { t.setToProduct(a, a); });
        same("addProduct(T, T)", [](matrixN& t, const matrixN& a) { t.addProduct(a, a); });
        same("setToTranspose(T)", [](matrixN& t, const matrixN& a) { t.setToTranspose(a); });
        same("setToProduct(T, T, T)",
             [](matrixN& t, const matrixN& a) { t.setToProduct(a, a, a); });
        same("addProduct(T, T, T)", [](matrixN& t, const matrixN& a) { t.addProduct(a, a, a); });
        same("rotateBy(T)", [](matrixN& t, const matrixN& a) { t.rotateBy(a); });
        // The vector form is tried at twice the order, 6 and 20, and vectorN(x) supplies the
        // distinct operand for the reference.
        vectorN x(2 * n), expected;
        matrixN big = sample(2 * n);
        for (int i = 0; i < 2 * n; ++i) x.getComponents()[i] = 0.5f + i;
        expected.setToProduct(big, vectorN(x));
        x.setToProduct(big, x);
        EXPECT_EQ(std::vector<float>(x.getComponents(), x.getComponents() + 2 * n),
                  std::vector<float>(expected.getComponents(), expected.getComponents() + 2 * n))
            << n;
        // Here the target is the right factor and differs from the left one, a case the helper
        // above cannot form as it passes the same matrix throughout.
        matrixN b = B;
        b.addProduct(A, b);
        matrixN sum = B;
        sum.addProduct(A, matrixN(B));
        EXPECT_EQ(elems(b), elems(sum)) << n;
    }
}

// The products of the laminate analysis run in loops: at a fixed order they
// allocate nothing, distinct operands or not.
TEST(MatrixN, ProductsOfSmallOrdersAllocateNothing) {
    const matrixN A = sample(6), B = sample(6, 1.0f);
    matrixN X(6);
    vectorN v(6), w(6);
    // The count is read after the matrices and vectors exist, so their own storage is not
    // included. They already have order 6 and need no resizing in the loop.
    const long before = testing_support::allocationCount();
    for (int k = 0; k < 10; ++k) {
        X.setToProduct(A, B);
        X.addProduct(A, B);
        X.setToProduct(A, B, A);
        X.addProduct(B, A, B);
        X.setToTranspose(A);
        X.rotateBy(B);
        // From here the target is also an operand, so the copy that protects it must not come from
        // the heap at this order.
        X.setToProduct(X, X);
        X.addProduct(X, A);
        X.setToTranspose(X);
        X.setToProduct(X, A, X);
        X.rotateBy(X);
        w.setToProduct(A, v);
        w.addProduct(B, v);
        w.setToProduct(A, w);
        w.addProduct(B, w);
        w.rotateBy(A);
    }
    EXPECT_EQ(testing_support::allocationCount(), before);
}

TEST(MatrixN, TripleProducts) {
    for (int n : {3, 10}) { // working storage on the stack, and in a matrix
        const matrixN A = sample(n), B = sample(n, 1.0f), C = sample(n, -2.0f);
        // The reference forms B C first and then multiplies by A. Rounding can depend on the
        // grouping and the comparison is exact, so the grouping matters.
        const matrixN expect = product(A, product(B, C));

        // Order 2 matches neither round, so the three-factor setter has to resize its target as
        // well.
        matrixN X(2);
        X.setToProduct(A, B, C);
        EXPECT_EQ(elems(X), elems(expect)) << n;

        X = B; // the target as B, then as C
        X.setToProduct(A, X, C);
        EXPECT_EQ(elems(X), elems(expect)) << n;
        X = C;
        X.setToProduct(A, B, X);
        EXPECT_EQ(elems(X), elems(expect)) << n;

        X = sample(n, 3.0f);
        // The target has to keep its old values until the product is added; the reference adds A
        // (B C) to an equal starting matrix.
        X.addProduct(A, B, C);
        matrixN sum = sample(n, 3.0f);
        sum.addProduct(A, product(B, C));
        EXPECT_EQ(elems(X), elems(sum)) << n;
    }
}

TEST(MatrixN, TripleProductMismatchesNameEachLevel) {
    struct Case {
        void (*call)(matrixN& target);
        Lines cascade;
    };
    // Operands 3, 3, 2 fail when B C is formed, and 2, 3, 3 when A meets that product; both stop
    // in the two-factor setToProduct. In the sums, 4, 4, 3 fails at B C too, while 3, 3, 3 gets
    // through it and fails in addProduct against the order 4 target.
    const Case cases[] = {
        {[](matrixN& t) { t.setToProduct(matrixN(3), matrixN(3), matrixN(2)); },
         cat({raised("matrixN::setToProduct", "matrix sizes mismatch"),
              traced("matrixN::setToProduct"), traced("matrixN::setToProduct(A,B,C)")})},
        {[](matrixN& t) { t.setToProduct(matrixN(2), matrixN(3), matrixN(3)); },
         cat({raised("matrixN::setToProduct", "matrix sizes mismatch"),
              traced("matrixN::setToProduct"), traced("matrixN::setToProduct(A,B,C)")})},
        {[](matrixN& t) { t.addProduct(matrixN(4), matrixN(4), matrixN(3)); },
         cat({raised("matrixN::setToProduct", "matrix sizes mismatch"),
              traced("matrixN::setToProduct"), traced("matrixN::addProduct(A,B,C)")})},
        {[](matrixN& t) { t.addProduct(matrixN(3), matrixN(3), matrixN(3)); },
         cat({raised("matrixN::addProduct", "matrix sizes mismatch"),
              traced("matrixN::addProduct"), traced("matrixN::addProduct(A,B,C)")})},
    };
    for (const auto& c : cases) {
        matrixN T = sample(4);
        CoutCapture cap;
        expectErr([&] { c.call(T); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), c.cascade);
        EXPECT_EQ(elems(T), elems(sample(4)));
    }
}

TEST(MatrixN, RotationIsRMRt) {
    for (int n : {0, 3, 10}) {
        matrixN M = sample(n), R = sample(n, 0.75f);
        // R is a general matrix, neither orthogonal nor symmetric, so computing Rt M R by mistake
        // would give other values.
        const matrixN expect = product(R, product(M, transposed(R)));
        M.rotateBy(R);
        // The tolerance grows with the order, 0.064 for 3 and 1.331 for 10, because the elements
        // and their rounding grow too. For order 0 there is nothing to compare.
        expectNear(M, expect, 1e-3f * (n + 1) * (n + 1) * (n + 1));
    }
    matrixN M = sample(3), I(3);
    I.initUnit();
    // Rotating by the unit matrix adds just zeros and multiplies by ones, so exact equality can be
    // asked.
    M.rotateBy(I);
    EXPECT_EQ(elems(M), elems(sample(3)));

    CoutCapture cap;
    dravik::err e = expectErr([&] { M.rotateBy(matrixN(6)); });
    EXPECT_EQ(e.getFunctionText(), "matrixN::rotateBy");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({raised("matrixN::rotateBy", "sizes mismatch"), traced("matrixN::rotateBy")}));
    EXPECT_EQ(elems(M), elems(sample(3)));
}

TEST(MatrixN, InversionOfRegularMatrices) {
    matrixN inv(5);
    // The target starts at order 5 and takes the order of the source. The second argument selects
    // the quiet form: false raises an err on a zero pivot, true fills the target with zeros.
    square({{2, 0}, {0, 4}}).inverseTo(inv, false);
    EXPECT_EQ(elems(inv), (std::vector<float>{0.5f, 0, 0, 0.25f}));

    matrixN().inverseTo(inv, false);
    EXPECT_EQ(inv.getSize(), 0);

    for (int n : {3, 10}) {
        const matrixN A = sample(n);
        matrixN X;
        X.setToInverse(A, false);
        matrixN I(n);
        I.initUnit();
        // Multiplies back instead of comparing with a stored inverse; the tolerance covers the
        // rounding of inversion and product.
        expectNear(product(A, X), I, 1e-5f);
    }

    // In place: the source is read whole before it is overwritten.
    matrixN A = sample(4);
    matrixN expect;
    expect.setToInverse(A, false);
    A.setToInverse(A, false);
    EXPECT_EQ(elems(A), elems(expect));
    A = sample(4);
    // The same check through the other entry point and in quiet form, which for a regular matrix
    // must change nothing in the result.
    A.inverseTo(A, true);
    EXPECT_EQ(elems(A), elems(expect));
}

TEST(MatrixN, ZeroPivots) {
    // A zero on the diagonal of a regular matrix is a row exchange away from
    // a pivot, in both forms.
    matrixN inv(3);
    for (bool quiet : {true, false}) {
        inv.setToInverse(square({{0, 1}, {1, 0}}), quiet);
        EXPECT_EQ(elems(inv), (std::vector<float>{0, 1, 1, 0}));
        // The determinant is -5, so the matrix is regular although its first diagonal element is
        // 0.
        const matrixN A = square({{0, 2, 1}, {1, 1, 0}, {3, 0, 1}});
        inv.setToInverse(A, quiet);
        expectNear(product(A, inv), square({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 1e-6f);
    }
    // An infinite diagonal term coupled to nothing inverts to 0, the rest
    // as without it.
    const float inf = std::numeric_limits<float>::infinity();
    inv.setToInverse(square({{2, 0, 0}, {0, inf, 0}, {0, 0, 4}}), false);
    // Infinity times 0 is not a number, and NaN equals nothing, so this exact comparison also
    // shows that no such product reached the result.
    EXPECT_EQ(elems(inv), (std::vector<float>{0.5f, 0, 0, 0, 0, 0, 0, 0, 0.25f}));

    // Singular: no row holds a pivot. The loud form lists the matrix and
    // leaves the target as it was.
    const matrixN singular = square({{0, 1}, {0, 2}});
    inv = square({{5, 6}, {7, 8}});
    CoutCapture cap;
    dravik::err e = expectErr([&] { inv.setToInverse(singular, false); });
    EXPECT_EQ(e.getFunctionText(), "matrixN::setToInverse(...)");
    // The listing of the matrix comes before the error lines, and the two handler entries show
    // that setToInverse works through inverseTo.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({{"matrixN of size 2:", "                    COLUMN 1      COLUMN 2",
                    "        LINE 1             0             1",
                    "        LINE 2             0             2"},
                   raised("matrixN::inverseTo(matrixN &inv)", "Detection of zero pivot"),
                   traced("matrixN::inverseTo(...)"), traced("matrixN::setToInverse(...)")}));
    EXPECT_EQ(elems(inv), (std::vector<float>{5, 6, 7, 8}));
    // The quiet form reports the same singular matrix by a zero result, so a caller must look at
    // the elements to notice it.
    inv.setToInverse(singular, true);
    EXPECT_EQ(elems(inv), std::vector<float>(4, 0.0f));

    // The second pivot is cancelled by the elimination.
    inv.setToInverse(square({{1, 2}, {2, 4}}), true);
    // Taking twice the first row from the second leaves 4 - 2*2 = 0, so the singularity shows up
    // during the elimination and not in the input.
    EXPECT_EQ(elems(inv), std::vector<float>(4, 0.0f));

    // The threshold is compared in double precision.
    const float below = 1e-20f; // nearest float, just under 1e-20
    // Guards the premise of the next checks. A threshold rounded to float would equal this value,
    // and a strict comparison would then accept it as a pivot.
    ASSERT_LT(static_cast<double>(below), 1e-20);
    const float above = std::nextafter(below, 1.0f);
    matrixN one(1);
    // The negative sign shows that a small pivot is judged zero on either side of 0.
    one.component(0, 0) = -below;
    one.inverseTo(inv, true);
    EXPECT_EQ(inv.component(0, 0), 0.0f);
    // The next float up is the first to count as a pivot; its reciprocal, near 1e20, still fits in
    // a float.
    one.component(0, 0) = above;
    one.inverseTo(inv, true);
    EXPECT_EQ(inv.component(0, 0), 1.0f / above);

    // Built all zero and never filled, so it is singular; the order 2 target must still grow to 36
    // zeros.
    matrixN six(6), target(2);
    target.setToInverse(six, true);
    EXPECT_EQ(elems(target), std::vector<float>(36, 0.0f));

    // A not-a-number pivot is not a zero pivot.
    one.component(0, 0) = std::numeric_limits<float>::quiet_NaN();
    // Called in the loud form on purpose: if NaN were taken for a zero pivot, this would throw
    // instead of passing the NaN on.
    one.inverseTo(inv, false);
    EXPECT_TRUE(std::isnan(inv.component(0, 0)));
}

TEST(MatrixN, Listing) {
    std::ostringstream os;
    // Each heading, label and value takes a field 14 characters wide, and the heading line starts
    // with one blank field above the row labels.
    square({{1, 0.5f}, {-2, 3}}).write(os);
    EXPECT_EQ(os.str(),
              "matrixN of size 2:\n"
              "                    COLUMN 1      COLUMN 2\n"
              "        LINE 1             1           0.5\n"
              "        LINE 2            -2             3\n");

    std::ostringstream empty;
    // With no columns the heading line is reduced to its blank field of 14 characters, still ended
    // by a newline.
    matrixN().write(empty);
    EXPECT_EQ(empty.str(), "matrixN of size 0:\n" + std::string(14, ' ') + "\n");

    std::ostringstream left;
    // The alignment set on the stream is honoured, so fields are padded on the right and lines end
    // in blanks.
    left << std::left;
    square({{1}}).write(left);
    EXPECT_EQ(left.str(), "matrixN of size 1:\n"
                          "              COLUMN 1      \n"
                          "LINE 1        1             \n");
}
