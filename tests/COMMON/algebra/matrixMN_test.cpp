/*
 * Checks the m by n float matrix: its shapes, including empty ones, assignment, products,
 * inversion and listing. Results are taken as a Shape, the two dimensions with the elements row by
 * row, and compared exactly; targets often start with another shape, so reshaping is tested along
 * the way. For a refused call the printed lines are compared with a cascade built from raised()
 * and traced(): the failed check, where there is one, and the trace blocks from the inside out.
 * The target is then compared with its state before the call.
 */
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrixMN.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/algebra/algebra_support.hpp"
#include "support/capture.hpp"

using dravik::algebra::matrixMN;
using dravik::algebra::matrixN;
using Lines = std::vector<std::string>;

namespace {

matrixMN rect(std::initializer_list<std::initializer_list<float>> rows) {
    const int m = static_cast<int>(rows.size());
    // The first row sets the number of columns, and no rows at all gives 0 by 0. fillRows checks
    // no lengths, so a longer row further down would be written past the last column.
    const int n = m ? static_cast<int>(rows.begin()->size()) : 0;
    matrixMN M(m, n);
    fillRows(M, rows);
    return M;
}

// m by n with distinct elements.
matrixMN sample(int m, int n, float shift = 0.0f) {
    // The 4 added on the diagonal makes the square samples invertible. Without it the elements are
    // a row term plus a column term, which gives rank two at most, and the 3 by 3 matrix of the
    // inversion test would be singular.
    matrixMN M(m, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            M.component(i, j) = 1.0f + i * 0.5f - j * 0.25f + shift + (i == j ? 4 : 0);
    return M;
}

// The dimensions count along with the elements, so 0 by 4 and 4 by 0 differ although both lists
// are empty.
struct Shape {
    int m, n;
    std::vector<float> e;
    bool operator==(const Shape& o) const { return m == o.m && n == o.n && e == o.e; }
};

// GoogleTest finds this operator through the namespace of Shape and prints both sides of a failed
// comparison with it.
std::ostream& operator<<(std::ostream& os, const Shape& s) {
    os << s.m << "x" << s.n << " {";
    for (float v : s.e) os << " " << v;
    return os << " }";
}

Shape shape(const matrixMN& M) {
    Shape s{M.getM(), M.getN(), {}};
    for (int i = 0; i < M.getM(); ++i)
        for (int j = 0; j < M.getN(); ++j) s.e.push_back(M.component(i, j));
    return s;
}

const std::string kPath = "COMMON/algebra/matrixMN:N";

Lines raised(const std::string& fn, const std::string& msg, const std::string& path = kPath) {
    return testing_support::raisedLines(path, fn, msg);
}

Lines traced(const std::string& fn, const std::string& path = kPath) {
    return testing_support::tracedLines(path, fn);
}

} // namespace

TEST(MatrixMN, ConstructionAndShapes) {
    matrixMN E;
    EXPECT_EQ(E.getM(), 0);
    EXPECT_EQ(E.getN(), 0);
    EXPECT_EQ(E.getComponents(), nullptr);
    EXPECT_EQ(matrixMN(0, 0).getComponents(), nullptr);

    matrixMN Z(2, 3);
    EXPECT_EQ(shape(Z), (Shape{2, 3, std::vector<float>(6, 0.0f)}));
    Z.component(1, 2) = 5.0f;
    // The elements lie in one block starting at the first row pointer: (1,2) of a 2 by 3 matrix is
    // at 1 * 3 + 2 = 5.
    EXPECT_EQ(Z.getComponents()[0][5], 5.0f);

    matrixMN wide(0, 4);
    EXPECT_EQ(wide.getM(), 0);
    EXPECT_EQ(wide.getN(), 4);
    wide.initZero();

    matrixMN S;
    // Dimensions can be set one at a time: the 4 columns must survive in a matrix without rows
    // until setM adds them.
    S.setN(4);
    EXPECT_EQ(shape(S), (Shape{0, 4, {}}));
    S.setM(3);
    EXPECT_EQ(S.getM(), 3);
    EXPECT_EQ(S.getN(), 4);

    matrixMN tall;
    tall.setM(3);
    ASSERT_EQ(tall.getN(), 0);
    // Three rows of width 0 still have a row table, and its pointers coincide because no elements
    // lie between the rows.
    EXPECT_EQ(tall.getComponents()[0], tall.getComponents()[2]);

    matrixMN K = sample(2, 3);
    float** rows = K.getComponents();
    // Asking for the shape it already has must keep both the row table and the elements.
    K.setMN(2, 3);
    EXPECT_EQ(K.getComponents(), rows);
    EXPECT_EQ(shape(K), shape(sample(2, 3)));
    K.setMN(3, 2);
    EXPECT_EQ(K.getM(), 3);
    EXPECT_EQ(K.getN(), 2);

    K.initUnit(3);
    EXPECT_EQ(shape(K), (Shape{3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}}));
    matrixMN none;
    none.initUnit();
    EXPECT_EQ(none.getM(), 0);
}

TEST(MatrixMN, UnitNeedsASquareShape) {
    // 0 by 4 has no diagonal to set, yet it is refused too: the dimensions decide, not the element
    // count.
    for (matrixMN M : {sample(2, 3), matrixMN(0, 4)}) {
        const Shape before = shape(M);
        CoutCapture cap;
        dravik::err e = expectErr([&] { M.initUnit(); });
        EXPECT_EQ(e.getFunctionText(), "matrixMN::initUnit");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  cat({raised("matrixMN::initUnit(void)", "Matrix must be square"),
                       traced("matrixMN::initUnit")}));
        EXPECT_EQ(shape(M), before);
    }
}

TEST(MatrixMN, CopyAndAssignment) {
    const matrixMN A = sample(2, 3);
    matrixMN B(A);
    B.component(0, 0) = -9.0f;
    EXPECT_EQ(shape(A), shape(sample(2, 3)));

    matrixMN C(2, 3);
    float** rows = C.getComponents();
    // With equal shapes the storage is reused, so the row table pointer taken before stays valid.
    C = A;
    EXPECT_EQ(C.getComponents(), rows);
    EXPECT_EQ(shape(C), shape(A));
    C = C;
    EXPECT_EQ(shape(C), shape(A));

    matrixN sq(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sq.component(i, j) = i * 3.0f + j;
    matrixMN D(2, 5);
    D = sq;
    EXPECT_EQ(shape(D), (Shape{3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}}));
    D = matrixN();
    EXPECT_EQ(shape(D), (Shape{0, 0, {}}));
}

// Negative shapes fail as an allocation failure, and a failed reshape leaves
// the matrix as it was.
TEST(MatrixMN, ImpossibleShapesFailWithoutDamage) {
    matrixMN M = sample(2, 2);
    CoutCapture cap;
    dravik::err e = expectErr([&] { M.setN(-3); });
    EXPECT_EQ(e.getFunctionText(), "matrixMN::setN");
    // No failed check is printed here. The std::bad_alloc is caught in setMN, whose trace comes
    // first, and the error type line stands between it and the trace of setN.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({traced("matrixMN::setMN"), {"   error type :  std::bad_alloc"},
                   traced("matrixMN::setN")}));
    EXPECT_EQ(shape(M), shape(sample(2, 2)));

    // 70000 * 70000 is 4.9e9 elements, more than a 32-bit int can count.
    expectErr([&] { M.initZero(70000, 70000); });
    EXPECT_EQ(shape(M), shape(sample(2, 2)));
}

TEST(MatrixMN, ScaledCopiesAndSums) {
    matrixMN T(4, 4);
    T.setToProduct(-1.0f, rect({{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(shape(T), (Shape{2, 3, {-1, -2, -3, -4, -5, -6}}));
    T.setToProduct(-1.0f, T);
    EXPECT_EQ(shape(T), (Shape{2, 3, {1, 2, 3, 4, 5, 6}}));
    T.addProduct(2.0f, rect({{1, 1, 1}, {0, 0, 0}}));
    EXPECT_EQ(shape(T), (Shape{2, 3, {3, 4, 5, 4, 5, 6}}));
    T.addProduct(1.0f, T);
    EXPECT_EQ(shape(T), (Shape{2, 3, {6, 8, 10, 8, 10, 12}}));

    T.setToTranspose(rect({{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(shape(T), (Shape{3, 2, {1, 4, 2, 5, 3, 6}}));
    T.setToTranspose(matrixMN(0, 4));
    EXPECT_EQ(shape(T), (Shape{4, 0, {}}));
    T.setToProduct(2.0f, matrixMN());
    EXPECT_EQ(shape(T), (Shape{0, 0, {}}));
    T.addProduct(2.0f, matrixMN());
}

TEST(MatrixMN, Products) {
    const matrixMN A = rect({{1, 2}, {3, 4}, {5, 6}});
    const matrixMN B = rect({{1, 0, -1, 2}, {0.5f, 1, 1, -1}});
    matrixMN P(5, 5);
    P.setToProduct(A, B);
    EXPECT_EQ(shape(P), (Shape{3, 4, {2, 2, 1, 0, 5, 4, 1, 2, 8, 6, 1, 4}}));
    P.addProduct(A, B);
    EXPECT_EQ(shape(P), (Shape{3, 4, {4, 4, 2, 0, 10, 8, 2, 4, 16, 12, 2, 8}}));

    // The partial sum is the single-precision element itself.
    matrixMN S;
    // 1e8 + 1 rounds back to 1e8 in float, and subtracting 1e8 leaves 0. A sum kept in double
    // would give 1.
    S.setToProduct(rect({{1e8f, 1, -1e8f}}), rect({{1}, {1}, {1}}));
    EXPECT_EQ(shape(S), (Shape{1, 1, {0}}));

    // With an inner dimension of 0 the sums have no terms, so the 2 by 3 result is filled with
    // zeros.
    S.setToProduct(matrixMN(2, 0), matrixMN(0, 3));
    EXPECT_EQ(shape(S), (Shape{2, 3, std::vector<float>(6, 0.0f)}));

    // Three factors, grouped A*(B*C).
    const matrixMN C = rect({{1, 0}, {0, 1}, {2, 2}, {-1, 1}});
    matrixMN BC, expect;
    BC.setToProduct(B, C);
    expect.setToProduct(A, BC);
    matrixMN X(1, 1);
    X.setToProduct(A, B, C);
    EXPECT_EQ(shape(X), shape(expect));
    X.addProduct(A, B, C);
    expect.addProduct(1.0f, expect);
    EXPECT_EQ(shape(X), shape(expect));
}

TEST(MatrixMN, ShapeMismatchesLeaveTheTargetUntouched) {
    struct Case {
        void (*call)(matrixMN& target);
        const char* fn;
        Lines cascade;
    };
    // In the second case the factors fit, 2 by 4 times 4 by 2, but the 2 by 2 result does not
    // match the 2 by 3 target. Of the three-factor cases, the first fails in B*C (4 against 3) and
    // the last in A*(B*C) (2 against 3). Both report the check made for two factors, followed by
    // the trace of the outer function.
    const Case cases[] = {
        {[](matrixMN& t) { t.setToProduct(matrixMN(2, 4), matrixMN(3, 2)); },
         "matrixMN::setToProduct(A,B)",
         cat({raised("matrixMN::setToProduct", "matrix sizes mismatch"),
              traced("matrixMN::setToProduct(A,B)")})},
        {[](matrixMN& t) { t.addProduct(matrixMN(2, 4), matrixMN(4, 2)); },
         "matrixMN::addProduct(A,B)",
         cat({raised("matrixMN::addProduct", "matrix sizes mismatch"),
              traced("matrixMN::addProduct(A,B)")})},
        {[](matrixMN& t) { t.addProduct(matrixMN(2, 4), matrixMN(3, 2)); },
         "matrixMN::addProduct(A,B)",
         cat({raised("matrixMN::addProduct", "matrix sizes mismatch"),
              traced("matrixMN::addProduct(A,B)")})},
        {[](matrixMN& t) { t.addProduct(1.0f, matrixMN(3, 2)); }, "matrixMN::addProduct",
         cat({raised("matrixMN::addProduct", "matrix sizes mismatch"),
              traced("matrixMN::addProduct")})},
        {[](matrixMN& t) { t.addProduct(matrixMN(2, 2), matrixMN(2, 4), matrixMN(3, 3)); },
         "matrixMN::addProduct(A,B,C)",
         cat({raised("matrixMN::setToProduct", "matrix sizes mismatch"),
              traced("matrixMN::setToProduct(A,B)"), traced("matrixMN::addProduct(A,B,C)")})},
        {[](matrixMN& t) { t.setToProduct(matrixMN(2, 2), matrixMN(3, 3), matrixMN(3, 3)); },
         "matrixMN::setToProduct(A,B,C)",
         cat({raised("matrixMN::setToProduct", "matrix sizes mismatch"),
              traced("matrixMN::setToProduct(A,B)"), traced("matrixMN::setToProduct(A,B,C)")})},
    };
    for (const auto& c : cases) {
        matrixMN T = sample(2, 3);
        CoutCapture cap;
        dravik::err e = expectErr([&] { c.call(T); });
        EXPECT_EQ(e.getFunctionText(), c.fn);
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(cap.lines()), c.cascade) << c.fn;
        EXPECT_EQ(shape(T), shape(sample(2, 3))) << c.fn;
    }
}

// The square forms stand in the aliasing table of the matrixN tests.
TEST(MatrixMN, TargetAsOperand) {
    // Shape changed: the operand is read from a copy, never from released
    // storage.
    matrixMN T = rect({{1, 2, 3}, {4, 5, 6}});
    T.setToTranspose(T);
    EXPECT_EQ(shape(T), (Shape{3, 2, {1, 4, 2, 5, 3, 6}}));
    // The first row of T is now (1, 4), which gives 1, 1 + 4 = 5 and 1 + 8 = 9. T grows from 6 to
    // 9 elements while it is also a factor.
    T.setToProduct(T, rect({{1, 1, 1}, {0, 1, 2}}));
    EXPECT_EQ(shape(T), (Shape{3, 3, {1, 5, 9, 2, 7, 12, 3, 9, 15}}));
    T = rect({{1, 2}, {3, 4}, {5, 6}});
    T.setToProduct(rect({{1, 0, 1}}), T);
    EXPECT_EQ(shape(T), (Shape{1, 2, {6, 8}}));
    T = rect({{2, 0}});
    // B*C has the row 3, 4, 5 twice; multiplied by (2, 0) that gives 6, 8, 10.
    T.setToProduct(T, rect({{1}, {1}}), rect({{3, 4, 5}}));
    EXPECT_EQ(shape(T), (Shape{1, 3, {6, 8, 10}}));
}

TEST(MatrixMN, Inversion) {
    matrixMN inv(2, 5);
    matrixMN().inverseTo(inv);
    EXPECT_EQ(shape(inv), (Shape{0, 0, {}}));
    rect({{4}}).inverseTo(inv);
    EXPECT_EQ(shape(inv), (Shape{1, 1, {0.25f}}));

    matrixMN T(2, 5);
    T.setToInverse(rect({{2, 0, 0}, {0, 4, 0}, {0, 0, 0.5f}}));
    EXPECT_EQ(shape(T), (Shape{3, 3, {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 2}}));

    // In place.
    matrixMN A = sample(3, 3);
    matrixMN expect;
    expect.setToInverse(A);
    // Both ways of inverting in place, inverseTo and setToInverse, must give exactly what a
    // separate target gives.
    A.inverseTo(A);
    EXPECT_EQ(shape(A), shape(expect));
    A = sample(3, 3);
    A.setToInverse(A);
    EXPECT_EQ(shape(A), shape(expect));
    matrixMN I;
    I.setToProduct(sample(3, 3), A);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(I.component(i, j), i == j ? 1.0f : 0.0f, 1e-6f);
}

TEST(MatrixMN, InversionFailures) {
    const std::string sqPath = "COMMON/algebra/matrixN:N";
    struct Case {
        matrixMN M;
        Lines listing;
    };
    // 1e-20 is not zero, yet it is refused as a zero pivot, so the check has a threshold. In the 2
    // by 2 case the first column is zero in both rows, and exchanging them would not help.
    const Case zeroPivots[] = {
        {rect({{0}}),
         {"matrixN of size 1:", "                    COLUMN 1",
          "        LINE 1             0"}},
        {rect({{1e-20f}}),
         {"matrixN of size 1:", "                    COLUMN 1",
          "        LINE 1         1e-20"}},
        {rect({{0, 1}, {0, 1}}),
         {"matrixN of size 2:", "                    COLUMN 1      COLUMN 2",
          "        LINE 1             0             1",
          "        LINE 2             0             1"}},
    };
    for (const auto& c : zeroPivots) {
        matrixMN target = sample(2, 3);
        CoutCapture cap;
        dravik::err e = expectErr([&] { target.setToInverse(c.M); });
        EXPECT_EQ(e.getFunctionText(), "matrixMN::setToInverse(...)");
        // The inversion runs in matrixN, which lists the matrix before it reports the pivot. The
        // error then passes through inverseTo and setToInverse of matrixMN.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  cat({c.listing,
                       raised("matrixN::inverseTo(matrixN &inv)", "Detection of zero pivot",
                              sqPath),
                       traced("matrixN::inverseTo(...)", sqPath),
                       traced("matrixMN::inverseTo(...)"),
                       traced("matrixMN::setToInverse(...)")}));
        // Still 2 by 3: the target must not be reshaped for an inverse that does not come about.
        EXPECT_EQ(shape(target), shape(sample(2, 3)));
    }

    matrixMN target = sample(2, 3);
    CoutCapture cap;
    expectErr([&] { sample(2, 3).inverseTo(target); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({raised("matrixMN::inverseTo(matrixMN &inv)", "Matrix must be square"),
                   traced("matrixMN::inverseTo(...)")}));
    cap.clear();
    expectErr([&] { target.setToInverse(target); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              cat({raised("matrixMN::inverseTo(matrixMN &inv)", "Matrix must be square"),
                   traced("matrixMN::inverseTo(...)"), traced("matrixMN::setToInverse(...)")}));
    EXPECT_EQ(shape(target), shape(sample(2, 3)));
}

TEST(MatrixMN, Listing) {
    struct Case {
        matrixMN M;
        std::string text;
    };
    const std::string blank(14, ' ');
    // Without rows the column headings remain, and without columns the row labels do.
    const Case cases[] = {
        {matrixMN(0, 3),
         "matrixMN of size 0 * 3:\n" + blank + "      COLUMN 1      COLUMN 2      COLUMN 3\n"},
        {matrixMN(2, 0),
         "matrixMN of size 2 * 0:\n" + blank + "\n        LINE 1\n        LINE 2\n"},
        {rect({{1, 0.5f}, {-2, 3}}),
         "matrixMN of size 2 * 2:\n" + blank + "      COLUMN 1      COLUMN 2\n"
         "        LINE 1             1           0.5\n"
         "        LINE 2            -2             3\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        c.M.write(os);
        EXPECT_EQ(os.str(), c.text);
    }

    std::ostringstream os;
    matrixMN(2, 6).write(os);
    EXPECT_EQ(os.str().substr(0, os.str().find('\n')), "matrixMN of size 2 * 6:");
}
