/*
 * Checks the 3 by 3 float matrix through its public calls, from element access and copies to
 * principal values, inversion, products and transfers with value records. Results are compared
 * exactly through expectMat or the printed text, or within a tolerance where rounding comes in.
 * Refusals follow one path: expectErr runs the call and hands back the err, while CoutCapture
 * holds the printed lines, which are compared with their line numbers masked. A refused call must
 * leave its matrix as it was, so the matrix is compared again afterwards.
 */
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/algebra/algebra_support.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::algebra::matrix3;
using values = dravik::result::values;

namespace {

const float inf = std::numeric_limits<float>::infinity();
// Besides marking an expected NaN, it is the start value of output arguments: a result the call
// forgets to write stays NaN and fails the comparison that follows.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// Gives six significant digits, as 1/3 printed as 0.333333 shows, so two matrices with equal text
// may still differ in their last bits.
std::string text(const matrix3& M) {
    std::ostringstream os;
    os << M;
    return os.str();
}

// A NaN expected matches any NaN.
void expectMat(const matrix3& M, std::initializer_list<float> rowsFirst) {
    // k counts along the rows: k = 5 is element (1,2). A list of fewer than nine values leaves the
    // remaining elements unchecked.
    int k = 0;
    for (float f : rowsFirst) {
        if (std::isnan(f)) {
            EXPECT_TRUE(std::isnan(M(k / 3, k % 3))) << "element (" << k / 3 << "," << k % 3 << ")";
        } else {
            // Exact, except that -0 and 0 count as equal; a test that cares about the sign of a
            // zero has to ask signbit itself.
            EXPECT_EQ(M(k / 3, k % 3), f) << "element (" << k / 3 << "," << k % 3 << ")";
        }
        ++k;
    }
}

void expectNear(const matrix3& M, const matrix3& ref, float tol) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(M(i, j), ref(i, j), tol) << i << "," << j;
}

values record(std::initializer_list<float> vals) {
    values rec;
    rec.setNbrVals(static_cast<int>(vals.size()));
    int k = 0;
    for (float f : vals) rec.getVals()[k++] = f;
    return rec;
}

} // namespace

// ---------------------------------------------------------------------------
// Storage, access and printing

TEST(Matrix3, TextFormAndInitialisation) {
    matrix3 M;
    EXPECT_EQ(text(M), "matrix3{(0,0,0),(0,0,0),(0,0,0)}");
    M.init_unit();
    EXPECT_EQ(text(M), "matrix3{(1,0,0),(0,1,0),(0,0,1)}");
    M(0, 1) = 0.5f;
    M(2, 0) = 1.0f / 3.0f;
    EXPECT_EQ(text(M), "matrix3{(1,0.5,0),(0,1,0),(0.333333,0,1)}");
    M.init_zero();
    EXPECT_EQ(text(M), "matrix3{(0,0,0),(0,0,0),(0,0,0)}");

    M = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    M = M;
    expectMat(M, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(M.getComponents()[2][2], 9.0f);
    EXPECT_EQ(M.getComponents()[1][0], 4.0f);
}

TEST(Matrix3, ElementAccessChecksRowThenColumn) {
    struct Case {
        int i, j;
        const char* message;
    };
    // The pair (5,7) is wrong in both indices and expects the row message, which pins down the
    // order of the two checks.
    const Case cases[] = {
        {3, 0, "invalid lig index."}, {-1, 1, "invalid lig index."},
        {0, 3, "invalid col index."}, {2, -1, "invalid col index."},
        {5, 7, "invalid lig index."},
    };
    matrix3 M = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const matrix3& cM = M;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
        CoutCapture cap;
        expectErr([&] { cM(c.i, c.j); });
        std::vector<std::string> lines = cap.lines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].rfind("Error in function const float & matrix3::operator() (", 0), 0u);
        EXPECT_EQ(lines[1], std::string("   ") + c.message);

        cap.clear();
        // The throw comes out of operator() before the assignment, so no 0 is stored; the
        // comparison after the loop confirms it.
        err e = expectErr([&] { M(c.i, c.j) = 0.0f; });
        EXPECT_EQ(e.getFunctionText(), "float & matrix3::operator()");
        lines = cap.lines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].rfind("Error in function float & matrix3::operator() (", 0), 0u);
        EXPECT_EQ(lines[1], std::string("   ") + c.message);
    }
    expectMat(M, {1, 2, 3, 4, 5, 6, 7, 8, 9});

    // The access traces itself: the record lines, then its own trace block.
    CoutCapture cap;
    err e = expectErr([&] { cM(0, 3); });
    EXPECT_EQ(e.getFunctionText(), "const float & matrix3::operator() const");
    EXPECT_EQ(e.getSourcePath(), "COMMON/algebra/matrix3");
    // The reason stands in the printed lines alone. The err carries an empty message, so the last
    // trace line ends after its colon.
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (std::vector<std::string>{
                  "Error in function const float & matrix3::operator() "
                  "(COMMON/algebra/matrix3:N) :",
                  "   invalid col index.",
                  "Error caught in :  COMMON/algebra/matrix3:N",
                  "   in function :  const float & matrix3::operator() const",
                  "   with message :  "}));
}

// getComponents() returns a table of pointers to the rows. If a copy took over the pointers of its
// source, writes through the table would land in the other matrix, or in released memory once the
// source is gone.
TEST(Matrix3, CopiesHaveTheirOwnRowTable) {
    const matrix3 src = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    matrix3 copy(src);
    EXPECT_EQ(copy.getComponents()[0], &copy(0, 0));
    EXPECT_EQ(copy.getComponents()[1], &copy(1, 0));
    EXPECT_EQ(copy.getComponents()[2], &copy(2, 0));
    copy.getComponents()[1][1] = -5.0f;
    copy(2, 2) = -9.0f;
    expectMat(src, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    expectMat(copy, {1, 2, 3, 4, -5, 6, 7, 8, -9});

    // Assignment copies the components and leaves the row table alone.
    matrix3 target;
    target = copy;
    EXPECT_EQ(target.getComponents()[0], &target(0, 0));
    target(0, 0) = 100.0f;
    EXPECT_EQ(copy(0, 0), 1.0f);

    // A moved-from temporary must not lend its row table either.
    std::vector<matrix3> many(3, src);
    // The vector was built with three elements, so a fourth can force it to relocate them. A row
    // table carried over unchanged would then still point to the old storage.
    many.push_back(copy);
    for (matrix3& m : many) EXPECT_EQ(m.getComponents()[2], &m(2, 0));
}

// Each pair of mirror elements is replaced by its mean: (2+4)/2 = 3, (3+7)/2 = 5, (6+8)/2 = 7. The
// diagonal stays.
TEST(Matrix3, MakeSymmetric) {
    matrix3 M = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    M.makeSymmetric();
    expectMat(M, {1, 3, 5, 3, 5, 7, 5, 7, 9});
}

// ---------------------------------------------------------------------------
// Principal values

TEST(Matrix3, PrincipalValues) {
    struct Case {
        matrix3 M;
        float l1, l2, l3, tol;
    };
    // The values are expected in ascending order, whatever their order on the diagonal. In the
    // second case the upper block gives 2 - 1 and 2 + 1, and the 5 stands alone.
    const Case cases[] = {
        {mat({3, 0, 0, 0, 1, 0, 0, 0, 2}), 1, 2, 3, 1e-6f},
        {mat({2, 1, 0, 1, 2, 0, 0, 0, 5}), 1, 3, 5, 1e-6f},
        {mat({1, 2, 3, 2, 4, 5, 3, 5, 6}), -0.515729f, 0.170915f, 11.3448f, 2e-5f},
        {mat({0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, 0, 0, 0},
        // double root at 0
        {mat({-4, 0, 0, 0, 0, 0, 0, 0, 0}), -4, 0, 0, 1e-9f},
        // 2 and a complex pair of real part 0
        {mat({0, -1, 0, 1, 0, 0, 0, 0, 2}), 0, 0, 2, 1e-9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.M));
        const matrix3 before = c.M;
        float l1 = NaN, l2 = NaN, l3 = NaN;
        c.M.getPrincipalValues(l1, l2, l3);
        EXPECT_NEAR(l1, c.l1, c.tol);
        EXPECT_NEAR(l2, c.l2, c.tol);
        EXPECT_NEAR(l3, c.l3, c.tol);
        EXPECT_LE(l1, l2);
        EXPECT_LE(l2, l3);
        EXPECT_EQ(text(c.M), text(before));
    }

    // Stresses of large or tiny magnitude: the invariants are formed from
    // widened components, so they neither overflow nor vanish.
    for (float scale : {1e20f, 1e-25f}) {
        // The product of the three values is 15 * scale^3, about 1.5e61 or 1.5e-74, and a float
        // can hold neither. Results are divided by scale so that one absolute tolerance serves
        // both magnitudes.
        SCOPED_TRACE(scale);
        float p1 = NaN, p2 = NaN, p3 = NaN;
        mat({2 * scale, scale, 0, scale, 2 * scale, 0, 0, 0, 5 * scale})
            .getPrincipalValues(p1, p2, p3);
        EXPECT_NEAR(p1 / scale, 1, 1e-5);
        EXPECT_NEAR(p2 / scale, 3, 1e-5);
        EXPECT_NEAR(p3 / scale, 5, 1e-5);
        float q1 = NaN, q2 = NaN;
        mat({3 * scale, scale, 0, scale, 3 * scale, 0, 0, 0, 0}).get2DPrincipalValues(q1, q2);
        EXPECT_FLOAT_EQ(q1, 2 * scale);
        EXPECT_FLOAT_EQ(q2, 4 * scale);
    }

    // Started at 0 this time, so that a NaN found afterwards must have been written by the call.
    float l1 = 0, l2 = 0, l3 = 0;
    mat({1, 0, 0, 0, NaN, 0, 0, 0, 1}).getPrincipalValues(l1, l2, l3);
    EXPECT_TRUE(std::isnan(l1) && std::isnan(l2) && std::isnan(l3));
}

TEST(Matrix3, PrincipalValues2D) {
    struct Case {
        matrix3 M;
        float l1, l2;
    };
    // The third row and column of the second case must not count: its upper block has trace 6 and
    // determinant 8, hence 2 and 4. In the last case the trace is 0 and the determinant 1, so the
    // discriminant is -4 and the real part 0 comes back twice.
    const Case cases[] = {
        {mat({3, 1, 0, 1, 3, 0, 0, 0, 0}), 2, 4},
        {mat({3, 1, 9, 1, 3, -7, 5, 8, 100}), 2, 4},
        {mat({1, 0, 0, 0, 1, 0, 0, 0, 0}), 1, 1},
        {mat({0, -1, 0, 1, 0, 0, 0, 0, 0}), 0, 0},  // negative discriminant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.M));
        float l1 = NaN, l2 = NaN;
        c.M.get2DPrincipalValues(l1, l2);
        EXPECT_EQ(l1, c.l1);
        EXPECT_EQ(l2, c.l2);
    }
}

// ---------------------------------------------------------------------------
// Arithmetic

TEST(Matrix3, DeterminantAndInverse) {
    EXPECT_EQ(mat({2, 0, 0, 0, 3, 0, 0, 0, 7}).det(), 42.0f);
    matrix3 I;
    I.init_unit();
    EXPECT_EQ(I.det(), 1.0f);
    EXPECT_EQ(mat({1, 2, 3, 4, 5, 6, 7, 8, 10}).det(), -3.0f);
    // Products of three components leave the float range on both sides; the
    // determinant itself does not.
    EXPECT_FLOAT_EQ(mat({1e20f, 0, 0, 0, 1e-20f, 0, 0, 0, 3}).det(), 3.0f);
    EXPECT_FLOAT_EQ(mat({1e-25f, 0, 0, 0, 1e25f, 0, 0, 0, 2}).det(), 2.0f);
    EXPECT_FLOAT_EQ(mat({2e12f, 0, 0, 0, 3e12f, 0, 0, 0, 5e12f}).det(), 3e37f);

    // The negated factor times a zero difference gives -0 where the cofactor
    // sign is negative.
    matrix3 inv;
    inv.inverse(mat({2, 0, 0, 0, 4, 0, 0, 0, 8}));
    expectMat(inv, {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f});
    // k = 3 * i + j has the parity of i + j, so the odd positions are those with a negative
    // cofactor sign. expectMat cannot see this, since -0 equals 0.
    const bool negZero[9] = {false, true, false, true, false, true, false, true, false};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(std::signbit(inv(k / 3, k % 3)), negZero[k]) << k;

    const matrix3 A = mat({4, 7, 2, 3, 6, 1, 2, 5, 3});
    // Three ways to the same inverse: in place, from another matrix, and with the matrix as its
    // own argument. The last would fail if components were overwritten while cofactors still
    // needed them.
    matrix3 m = A, n, self = A;
    m.inverse();
    n.inverse(A);
    self.inverse(self);
    EXPECT_EQ(text(m), text(n));
    EXPECT_EQ(text(self), text(n));
    matrix3 prod;
    prod.mult(A, n);
    expectNear(prod, I, 1e-6f);

    // A regular matrix of small components: its determinant, 1e-45, has
    // no float inverse, its inverse has float components.
    inv.inverse(mat({1e-15f, 0, 0, 0, 1e-15f, 0, 0, 0, 1e-15f}));
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(inv(k, k), 1e15f) << k;
}

// A singular matrix has no inverse: the inverse and the right division
// refuse it and leave their matrix as it was. A component that is no number
// gives an inverse of no number.
TEST(Matrix3, SingularMatrixIsRefused) {
    const matrix3 A = mat({1, 2, 3, 4, 5, 6, 7, 8, 10});
    const char* const inverse = "void matrix3::inverse(const matrix3 &M)";
    const matrix3 other = mat({9, 8, 7, 6, 5, 4, 3, 2, 1});
    struct Case {
        const char* what;
        matrix3 start;
        std::function<void(matrix3&)> call;
        // Function texts of the trace blocks, innermost first. The err ends up with the last of
        // them, that of the function the case called.
        std::vector<std::string> traces;
    };
    // Each matrix to be inverted has determinant 0: in the second case row 1 is twice row 0, the
    // third gives -3 + 12 - 9, and the divisor of the last has a row of zeros.
    const Case cases[] = {
        {"inverse of the zero matrix", other, [](matrix3& m) { m.inverse(matrix3()); }, {inverse}},
        {"inverse of rows in proportion", other,
         [](matrix3& m) { m.inverse(mat({1, 2, 3, 2, 4, 6, 0, 1, 1})); }, {inverse}},
        {"in place", mat({1, 2, 3, 4, 5, 6, 7, 8, 9}), [](matrix3& m) { m.inverse(); },
         {inverse, "void matrix3::inverse(void)"}},
        {"right division", other, [&A](matrix3& m) { m.div(A, mat({0, 0, 0, 0, 1, 0, 0, 0, 1})); },
         {inverse, "void matrix3::div(const matrix3 &M1,const matrix3 &M2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        matrix3 m = c.start;
        const std::string before = text(m);
        CoutCapture cap;
        const err e = expectErr([&] { c.call(m); });
        EXPECT_EQ(e.getFunctionText(), c.traces.back());
        EXPECT_EQ(text(m), before);
        const std::string at = "COMMON/algebra/matrix3:N";
        // The failed check is printed once, by the two-matrix inverse, whichever form was called;
        // the trace blocks follow from the inside out.
        std::vector<std::string> expected = testing_support::raisedLines(at, inverse, "singular matrix");
        for (const std::string& t : c.traces) {
            const std::vector<std::string> block = testing_support::tracedLines(at, t);
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_EQ(withoutLineNumbers(cap.lines()), expected);
    }

    matrix3 m;
    // The determinant is NaN, which does not compare equal to 0, so the matrix is not refused as
    // singular. The cofactor of element (0,0) is 1, yet that element too is expected to be NaN.
    m.inverse(mat({NaN, 0, 0, 0, 1, 0, 0, 0, 1}));
    for (int k = 0; k < 9; ++k) EXPECT_TRUE(std::isnan(m(k / 3, k % 3))) << k;
}

TEST(Matrix3, Transpose) {
    const matrix3 A = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    matrix3 n;
    n.transpose(A);
    expectMat(n, {1, 4, 7, 2, 5, 8, 3, 6, 9});
    expectMat(A, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    n.transpose();
    expectMat(n, {1, 2, 3, 4, 5, 6, 7, 8, 9});

    matrix3 s = mat({1, 2, 3, 2, 4, 5, 3, 5, 6});
    s.transpose();
    expectMat(s, {1, 2, 3, 2, 4, 5, 3, 5, 6});

    // In place through the two-matrix form as well.
    matrix3 m = A;
    // A plain element by element copy would fail here: once (0,1) has taken the 4, the 2 that
    // belongs in (1,0) is gone.
    m.transpose(m);
    expectMat(m, {1, 4, 7, 2, 5, 8, 3, 6, 9});
}

TEST(Matrix3, ElementByElementOperationsAcceptThemselves) {
    const matrix3 A = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const matrix3 B = mat({9, 8, 7, 6, 5, 4, 3, 2, 1});
    matrix3 r;
    r.sum(A, B);
    expectMat(r, {10, 10, 10, 10, 10, 10, 10, 10, 10});
    r.diff(A, B);
    expectMat(r, {-8, -6, -4, -2, 0, 2, 4, 6, 8});

    matrix3 m = A;
    m.sum(m, m);
    expectMat(m, {2, 4, 6, 8, 10, 12, 14, 16, 18});
    m.diff(m, m);
    expectMat(m, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    m = A;
    m.mult(m, 2.0f);
    expectMat(m, {2, 4, 6, 8, 10, 12, 14, 16, 18});
    m.div(m, 2.0f);
    expectMat(m, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    m.mult(0.5f, A);
    expectMat(m, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f});

    // The factor is read anew for each element: element (0,0) is squared
    // first, and the eight others are multiplied by that square.
    m = mat({3, 1, 1, 1, 1, 1, 1, 1, 2});
    // 3 * 3 = 9 goes into (0,0), and the others become 1 * 9 = 9 and 2 * 9 = 18. A factor read
    // once beforehand would give 3 and 6 there.
    m.mult(m(0, 0), m);
    expectMat(m, {9, 9, 9, 9, 9, 9, 9, 9, 18});

    // A divisor of 0 would give infinities, and NaN for the zeros: refused,
    // the matrix as it was. Only 0 is: the quotient by a tiny divisor is
    // the arithmetic's.
    const char* const quotient = "void matrix3::div(const matrix3 &M,float F)";
    for (float zero : {0.0f, -0.0f}) {
        m = mat({1, -2, 0, 0, 3, 0, 0, 0, -4});
        CoutCapture cap;
        const err e = expectErr([&] { m.div(m, zero); });
        EXPECT_EQ(e.getFunctionText(), quotient);
        // Just the lines of the failed check are expected: unlike the inverse, this division
        // prints no trace block.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  testing_support::raisedLines("COMMON/algebra/matrix3:N", quotient,
                                               "division by zero"));
        expectMat(m, {1, -2, 0, 0, 3, 0, 0, 0, -4});
    }
    // The literal becomes the smallest positive float, about 1.4e-45. 1 divided by it is about
    // 7e44, past the float range, hence inf with the sign of the component; 0 stays 0.
    m.div(mat({1, -2, 0, 0, 3, 0, 0, 0, -4}), 1e-45f);
    expectMat(m, {inf, -inf, 0, 0, inf, 0, 0, 0, -inf});
}

TEST(Matrix3, ProductsAndRightDivision) {
    const matrix3 A = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const matrix3 B = mat({2, 0, 1, 1, 3, 0, 0, 1, 4});
    const matrix3 C = mat({1, 1, 0, 0, 1, 1, 1, 0, 1});
    matrix3 AB;
    AB.mult(A, B);
    expectMat(AB, {4, 9, 13, 13, 21, 28, 22, 33, 43});
    matrix3 ABC;
    // The components are small whole numbers, exact in float, so (A*B)*C and A*(B*C) agree and the
    // cases below do not depend on the grouping.
    ABC.mult(AB, C);

    matrix3 AA, invB, AinvB;
    AA.mult(A, A);
    invB.inverse(B);
    AinvB.mult(A, invB);
    // The result may be any of the factors; m.div(a, m) is a times the
    // inverse of m.
    struct aliased {
        const char* what;
        const matrix3& start;
        std::function<void(matrix3&)> op;
        const matrix3& expected;
    };
    const aliased cases[] = {
        {"m.mult(m, B)", A, [&](matrix3& m) { m.mult(m, B); }, AB},
        {"m.mult(A, m)", B, [&](matrix3& m) { m.mult(A, m); }, AB},
        {"m.mult(m, m)", A, [&](matrix3& m) { m.mult(m, m); }, AA},
        {"m.mult(m, B, C)", A, [&](matrix3& m) { m.mult(m, B, C); }, ABC},
        {"m.mult(A, m, C)", B, [&](matrix3& m) { m.mult(A, m, C); }, ABC},
        {"m.mult(A, B, m)", C, [&](matrix3& m) { m.mult(A, B, m); }, ABC},
        {"m.div(A, m)", B, [&](matrix3& m) { m.div(A, m); }, AinvB},
        {"m.div(m, B)", A, [&](matrix3& m) { m.div(m, B); }, AinvB},
    };
    for (const aliased& c : cases) {
        matrix3 m = c.start;
        c.op(m);
        EXPECT_EQ(text(m), text(c.expected)) << c.what;
    }
    // Multiplying by B on the right undoes the division: (A * inverse(B)) * B is A again, up to
    // rounding.
    matrix3 m = AinvB;
    matrix3 back;
    back.mult(m, B);
    expectNear(back, A, 1e-5f);
}

// ---------------------------------------------------------------------------
// Transfers with value records

TEST(Matrix3, TransfersWithValueRecords) {
    matrix3 M;
    // The record holds the diagonal, then XY, YZ and ZX: 4 goes to (0,1) and (1,0), 5 to (1,2) and
    // (2,1), 6 to (2,0) and (0,2).
    M.fillFromTensorialResult(record({1, 2, 3, 4, 5, 6}));
    expectMat(M, {1, 4, 6, 4, 2, 5, 6, 5, 3});

    // XY and YZ are read above the diagonal, ZX below it.
    values out;
    // The receiving record needs its six places beforehand; the transfer refuses another count
    // instead of resizing it.
    out.setNbrVals(6);
    mat({1, 2, 3, 4, 5, 6, 7, 8, 9}).transferToTensorialResult(out);
    // The transfer leaves the cid alone: a new record still reads -9999, and the 4 set further
    // down survives.
    EXPECT_EQ(out.getCid(), -9999);
    ASSERT_EQ(out.getNbrVals(), 6);
    // The diagonal 1, 5, 9, then (0,1) = 2, (1,2) = 6 and (2,0) = 7. The mirror elements 4, 8 and
    // 3 are dropped.
    const float expected[6] = {1, 5, 9, 2, 6, 7};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out.getConstVals()[k], expected[k]) << k;

    M.fillFromTensorialResult(out);
    expectMat(M, {1, 2, 7, 2, 5, 6, 7, 6, 9});

    values again;
    again.setNbrVals(6);
    again.setCid(4);
    M.transferToTensorialResult(again);
    EXPECT_EQ(again.getCid(), 4);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(again.getConstVals()[k], expected[k]) << k;
}

TEST(Matrix3, TransfersRejectOtherCounts) {
    const matrix3 start = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // None, too few and too many: 12 values do not pass for two sets of six.
    for (int nbr : {0, 3, 12}) {
        SCOPED_TRACE(nbr);
        values rec;
        if (nbr) rec.setNbrVals(nbr);
        for (int k = 0; k < nbr; ++k) rec.getVals()[k] = float(-k);
        matrix3 M = start;

        CoutCapture cap;
        err e = expectErr([&] { M.transferToTensorialResult(rec); });
        EXPECT_EQ(e.getFunctionText(), "void transferToTensorialResult(dravik::values &out) const");
        EXPECT_EQ(e.getSourcePath(), "COMMON/algebra/matrix3");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{
                      "Error in function matrix3::transferToTensorialResult() "
                      "(COMMON/algebra/matrix3:N) :",
                      "   number of components must be 6!",
                      "Error caught in :  COMMON/algebra/matrix3:N",
                      "   in function :  void transferToTensorialResult(dravik::values &out) const",
                      "   with message :  "}));

        cap.clear();
        e = expectErr([&] { M.fillFromTensorialResult(rec); });
        EXPECT_EQ(e.getFunctionText(), "void fillFromTensorialResult(const dravik::values &in)");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{
                      "Error in function matrix3::fillFromTensorialResult() "
                      "(COMMON/algebra/matrix3:N) :",
                      "   number of components must be 6!",
                      "Error caught in :  COMMON/algebra/matrix3:N",
                      "   in function :  void fillFromTensorialResult(const dravik::values &in)",
                      "   with message :  "}));

        // Neither side may be touched by the two refusals, whether the record was the target or
        // the source.
        EXPECT_EQ(text(M), text(start));
        ASSERT_EQ(rec.getNbrVals(), nbr);
        for (int k = 0; k < nbr; ++k) EXPECT_EQ(rec.getConstVals()[k], float(-k));
    }
}
