/*
 * Exercises vector3, the three-component float vector: text form, checked access, arithmetic,
 * products, normalisation, base directions and transfer to and from value records. The helpers
 * vec, text and expectVec build a vector, print it and compare it exactly, so most cases use
 * numbers that a float holds without rounding. Many operations are repeated with the result as one
 * of the operands, since callers may do so. Failure cases catch the err and compare the captured
 * lines, then look at what the vector holds afterwards.
 */
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/algebra/algebra_support.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::algebra::matrix3;
using dravik::algebra::scalMult;
using dravik::algebra::vector3;
using values = dravik::result::values;

namespace {

vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

std::string text(const vector3& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// The comparison is exact: 0 and -0 count as equal, and NaN fails, which is why NaN results are
// tested with isnan instead.
void expectVec(const vector3& v, float x, float y, float z) {
    EXPECT_EQ(v(0), x);
    EXPECT_EQ(v(1), y);
    EXPECT_EQ(v(2), z);
}

} // namespace

TEST(Vector3, TextFormAndConstruction) {
    vector3 v;
    EXPECT_EQ(text(v), "vector3(0,0,0)");
    v.fillComponents(1.0f, 0.5f, -2.0f);
    EXPECT_EQ(text(v), "vector3(1,0.5,-2)");
    // Taken before init clears v, so the later text of the copy shows that it has components of
    // its own.
    vector3 copy(v);
    v.init();
    EXPECT_EQ(text(v), "vector3(0,0,0)");
    EXPECT_EQ(text(copy), "vector3(1,0.5,-2)");
    const float third[3] = {1.0f / 3.0f, 2.0f, 3.0f};
    v.fillComponents(third);
    // Streams print six significant digits by default, so 1/3 appears as 0.333333; the text form
    // does not carry the full float.
    EXPECT_EQ(text(v), "vector3(0.333333,2,3)");
    v = v;
    EXPECT_EQ(text(v), "vector3(0.333333,2,3)");
    const float* c = v.getComponents();
    EXPECT_EQ(c[1], 2.0f);
    EXPECT_EQ(c[2], 3.0f);
}

TEST(Vector3, ComponentAccessChecksTheIndex) {
    vector3 v = vec(1, 2, 3);
    // The const reference selects the read-only operator(), which reports errors under a different
    // function name from the writable one.
    const vector3& cv = v;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cv(i), float(i + 1));
    v(2) = 7.0f;
    EXPECT_EQ(cv(2), 7.0f);

    // The indices just outside the range 0 to 2 on either side.
    for (int bad : {3, -1}) {
        CoutCapture cap;
        err e = expectErr([&] { cv(bad); });
        EXPECT_EQ(e.getFunctionText(), "const vector3::operator()");
        EXPECT_EQ(e.getMessage(), "invalid index.");
        // The index is checked before a reference is handed out, so the 9 is never stored; the
        // comparison after the loop confirms it.
        e = expectErr([&] { v(bad) = 9.0f; });
        EXPECT_EQ(e.getFunctionText(), "vector3::operator()");
        EXPECT_EQ(e.getMessage(), "invalid index.");
    }
    expectVec(v, 1, 2, 7);

    // No handler of its own: the two record lines only.
    CoutCapture cap;
    err e = expectErr([&] { cv(3); });
    EXPECT_EQ(e.getSourcePath(), "COMMON/algebra/vector3");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (std::vector<std::string>{
                  "Error in function const vector3::operator() (COMMON/algebra/vector3:N) :",
                  "   invalid index."}));
}

TEST(Vector3, ComponentWiseOperationsAcceptThemselves) {
    const vector3 a = vec(1, 2, 3), b = vec(4, 6, 8);
    vector3 r;
    r.sum(a, b);
    expectVec(r, 5, 8, 11);
    r.diff(a, b);
    expectVec(r, -3, -4, -5);
    const float two = 2.0f;
    r.mult(a, two);
    expectVec(r, 2, 4, 6);
    r.mult(two, b);
    expectVec(r, 8, 12, 16);
    r.div(b, two);
    expectVec(r, 2, 3, 4);
    r.average(a, b);
    expectVec(r, 2.5f, 4, 5.5f);
    r.average(vec(0, 0, 0), vec(1, 1, 1), vec(2, 2, 2));
    expectVec(r, 1, 1, 1);
    // Four vectors: (1+4+1+2)/4 = 2, (2+6+2+2)/4 = 3 and (3+8+3+2)/4 = 4.
    r.average(a, b, vec(1, 2, 3), vec(2, 2, 2));
    expectVec(r, 2, 3, 4);
    r.average(a, a);
    expectVec(r, 1, 2, 3);

    vector3 v = vec(1, -2, 3);
    // Result and both operands are the same vector here; each component depends on its own index
    // alone, so it doubles.
    v.sum(v, v);
    expectVec(v, 2, -4, 6);
    v.diff(v, v);
    expectVec(v, 0, 0, 0);

    v = vec(1, 2, 3);
    v += a;
    expectVec(v, 2, 4, 6);
    v -= vec(1, 1, 1);
    expectVec(v, 1, 3, 5);
    v *= 2.0f;
    expectVec(v, 2, 6, 10);
    v /= 4.0f;
    expectVec(v, 0.5f, 1.5f, 2.5f);

    // The real is read again for each component: once component 0 holds its
    // square, the later components are multiplied by that square.
    v = vec(3, 2, 1);
    v.mult(v, v(0));
    // Component 0 becomes 3*3 = 9, then 2*9 = 18 and 1*9 = 9. A factor fixed before the call would
    // give 9, 6, 3.
    expectVec(v, 9, 18, 9);

    // A deferred product is complete before the vector changes.
    v = vec(1, 2, 3);
    v += v * 2.0f;
    expectVec(v, 3, 6, 9);
    v = vec(2, 1, 1);
    v += v(0) * v;
    // The factor stays 2 throughout: 2+4 = 6, then 1+2 = 3 twice. Reading v(0) again after it
    // became 6 would give 1+6 = 7 for the second component, so this form behaves unlike mult
    // above.
    expectVec(v, 6, 3, 3);
}

TEST(Vector3, DivisionByZeroFollowsIeee) {
    vector3 v = vec(2, -3, 0);
    // No err is raised, in contrast to matrixN::divideBy, which refuses a zero divisor. Here the
    // signs give infinities, and 0/0 gives NaN.
    v /= 0.0f;
    EXPECT_EQ(v(0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(v(1), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(v(2)));
}

TEST(Vector3, CrossProduct) {
    struct Case {
        vector3 a, b;
        float x, y, z;
    };
    // For (1,2,3) and (4,5,6): 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Exchanging the
    // operands flips each sign.
    const Case cases[] = {
        {vec(1, 0, 0), vec(0, 1, 0), 0, 0, 1},
        {vec(1, 2, 3), vec(4, 5, 6), -3, 6, -3},
        {vec(4, 5, 6), vec(1, 2, 3), 3, -6, 3},
    };
    for (const Case& c : cases) {
        vector3 r;
        r.mult(c.a, c.b);
        expectVec(r, c.x, c.y, c.z);
        // The result may be either operand.
        vector3 a = c.a, b = c.b;
        // Storing -3 into the first component too early would make the second 3*4 - (-3)*6 = 30
        // instead of 6, so the operands must be read before the result is written.
        a.mult(a, c.b);
        expectVec(a, c.x, c.y, c.z);
        b.mult(c.a, b);
        expectVec(b, c.x, c.y, c.z);
    }
}

TEST(Vector3, ProductsWithAMatrix) {
    // The nine values are given row by row. M times the first base vector picks the first column,
    // 1, 4, 7; that vector times M picks the first row, 1, 2, 3.
    const matrix3 M = mat({1, 2, 3, 4, 5, 6, 7, 8, 9});
    vector3 r;
    r.mult(M, vec(1, 0, 0));
    expectVec(r, 1, 4, 7);
    r.mult(vec(1, 0, 0), M);
    expectVec(r, 1, 2, 3);
    r.mult(M, vec(1, 1, 1));
    expectVec(r, 6, 15, 24);
    r.mult(vec(1, 1, 1), M);
    expectVec(r, 12, 15, 18);
    // The vector multiplied may be the result.
    r = vec(1, 1, 1);
    // If the first result, 6, replaced the operand at once, the second would be 4*6 + 5 + 6 = 35
    // instead of 15.
    r.mult(M, r);
    expectVec(r, 6, 15, 24);
    r = vec(1, 1, 1);
    r.mult(r, M);
    expectVec(r, 12, 15, 18);
}

TEST(Vector3, DotProductAndNorm) {
    const vector3 a = vec(1, 2, 3), b = vec(4, 5, 6);
    EXPECT_EQ(scalMult(a, b), 32.0f);
    const float viaProxy = a * b;
    EXPECT_EQ(viaProxy, 32.0f);
    // 9 + 16 + 144 = 169, whose root 13 is exact.
    EXPECT_EQ(vec(3, 4, 12).norm(), 13.0f);
    EXPECT_EQ(vector3().norm(), 0.0f);
}

// Squares of large components overflow a float, those of tiny ones vanish:
// the length and the scaling must still come out right.
TEST(Vector3, NormAndNormalizeAtExtremeMagnitudes) {
    // At 1e20 the square of 3e20 is 9e40, above the float maximum of about 3.4e38; at 1e-25 the
    // square 9e-50 is below the smallest positive float and would become 0. The lengths themselves
    // still fit.
    for (float scale : {1e20f, 1e-25f, 1e30f, 1e-30f}) {
        SCOPED_TRACE(scale);
        const vector3 v = vec(3 * scale, 4 * scale, 0);
        EXPECT_FLOAT_EQ(v.norm(), 5 * scale);
        vector3 u = v;
        u.normalize(10);
        expectVec(u, 6, 8, 0);
        vector3 w = vec(1, 0, 0);
        // The opposite direction: an ordinary vector is brought to an extreme length.
        w.normalize(scale);
        EXPECT_FLOAT_EQ(w(0), scale);
    }
}

TEST(Vector3, Normalize) {
    struct Case {
        vector3 v;
        float length;
        float x, y, z;
    };
    // The new vector is the old one times length over norm: (3,4,0) has norm 5, so length 10
    // doubles it and -5 reverses it. Length 0, of either sign, gives the null vector.
    const Case cases[] = {
        {vec(3, 4, 0), 10, 6, 8, 0},      {vec(3, 4, 0), -5, -3, -4, 0},
        {vec(3, 4, 0), 0, 0, 0, 0},       {vec(3, 4, 0), -0.0f, 0, 0, 0},
        {vec(0, 0, 0), 0, 0, 0, 0},
        // The null vector takes the direction of X and the length asked.
        {vec(0, 0, 0), 1, 1, 0, 0},       {vec(0, 0, 0), 5, 5, 0, 0},
        {vec(0, 0, 0), -5, -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        vector3 v = c.v;
        v.normalize(c.length);
        expectVec(v, c.x, c.y, c.z);
    }
    vector3 v = vec(3, 4, 0);
    // A NaN length reaches each component, even the one that was 0, since 0 times NaN is NaN.
    v.normalize(std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(v(i)));
}

TEST(Vector3, ClosestBaseDirection) {
    struct Case {
        vector3 v;
        int dir;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The result is 1, 2 or 3 for X, Y or Z, negative when the component is, and 0 when there is
    // no direction. On equal magnitudes the first axis wins: (-2,2,2) gives -1. A NaN component is
    // never chosen, so (nan,0,2) gives 3.
    const Case cases[] = {
        {vec(1, -1, 0), 1},   {vec(-2, 2, 2), -1}, {vec(0.5f, -0.7f, 0.7f), -2},
        {vec(0, 0, -3), -3},  {vec(0, 0, 0), 0},   {vec(nan, nan, nan), 0},
        {vec(nan, 0, 2), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.getClosestBaseDirection(), c.dir) << text(c.v);

    for (int dir : {1, 2, 3, -1, -2, -3}) {
        // Starts from (5,5,5) so that a norm of 1 proves the other two components were reset to 0.
        vector3 v = vec(5, 5, 5);
        v.initComponentsToBaseVector(dir);
        EXPECT_EQ(v.getClosestBaseDirection(), dir);
        EXPECT_EQ(v.norm(), 1.0f);
    }
}

TEST(Vector3, InvalidBaseDirectionIsTraced) {
    for (int dir : {0, 4}) {
        vector3 v = vec(1, 2, 3);
        CoutCapture cap;
        err e = expectErr([&] { v.initComponentsToBaseVector(dir); });
        EXPECT_EQ(e.getFunctionText(), "void vector3::initComponentsToBaseVector(int dir)");
        EXPECT_EQ(e.getSourcePath(), "COMMON/algebra/vector3");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{
                      "Error in function void vector3::initComponentsToBaseVector(int dir) "
                      "(COMMON/algebra/vector3:N) :",
                      "   invalid direction",
                      "Error caught in :  COMMON/algebra/vector3:N",
                      "   in function :  void vector3::initComponentsToBaseVector(int dir)",
                      "   with message :  "}));
        // The components are already cleared when the direction is refused, so after this error
        // the old values (1,2,3) are lost; a caller who needs them must keep a copy.
        expectVec(v, 0, 0, 0);
    }
}

TEST(Vector3, TransfersWithValueRecords) {
    values rec;
    // The record must already hold three values; the transfer checks the count and does not adjust
    // it.
    rec.setNbrVals(3);
    vec(1, -2, 3).transferToVectorialResult(rec);
    EXPECT_EQ(rec.getCid(), -9999);
    ASSERT_EQ(rec.getNbrVals(), 3);
    EXPECT_EQ(rec.getConstVals()[0], 1.0f);
    EXPECT_EQ(rec.getConstVals()[1], -2.0f);
    EXPECT_EQ(rec.getConstVals()[2], 3.0f);

    rec.setCid(12);
    // Changing one value in the record shows that the vector is filled from the record's present
    // contents. The fill leaves the record's cid as it was.
    rec.getVals()[1] = 7.0f;
    vector3 v;
    v.fillFromVectorialResult(rec);
    expectVec(v, 1, 7, 3);
    EXPECT_EQ(rec.getCid(), 12);
}

TEST(Vector3, TransfersRejectOtherCounts) {
    // With 0 the record stays as constructed and holds no values; 6 gives one with too many. Both
    // are refused in both directions.
    for (int nbr : {0, 6}) {
        SCOPED_TRACE(nbr);
        values rec;
        if (nbr) rec.setNbrVals(nbr);
        for (int k = 0; k < nbr; ++k) rec.getVals()[k] = float(k + 1);
        vector3 v = vec(9, 8, 7);

        CoutCapture cap;
        // The thrown err has the handler's full signature and an empty message, while the reason
        // about the count appears just in the printed lines.
        err e = expectErr([&] { v.transferToVectorialResult(rec); });
        EXPECT_EQ(e.getFunctionText(), "void transferToVectorialResult(dravik::values &out) const");
        EXPECT_EQ(e.getSourcePath(), "COMMON/algebra/vector3");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{
                      "Error in function vector3::transferToVectorialResult() "
                      "(COMMON/algebra/vector3:N) :",
                      "   number of components must be 3!",
                      "Error caught in :  COMMON/algebra/vector3:N",
                      "   in function :  void transferToVectorialResult(dravik::values &out) const",
                      "   with message :  "}));

        // Clears the lines of the first transfer, which would otherwise precede those of the
        // second.
        cap.clear();
        e = expectErr([&] { v.fillFromVectorialResult(rec); });
        EXPECT_EQ(e.getFunctionText(), "void fillFromVectorialResult(const dravik::values &in)");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{
                      "Error in function vector3::fillFromVectorialResult() "
                      "(COMMON/algebra/vector3:N) :",
                      "   number of components must be 3!",
                      "Error caught in :  COMMON/algebra/vector3:N",
                      "   in function :  void fillFromVectorialResult(const dravik::values &in)",
                      "   with message :  "}));

        // Neither refused transfer has changed anything: the vector keeps 9, 8, 7 and the record
        // keeps its count and values. The count is asserted first because the loop below indexes
        // by it.
        expectVec(v, 9, 8, 7);
        ASSERT_EQ(rec.getNbrVals(), nbr);
        for (int k = 0; k < nbr; ++k) EXPECT_EQ(rec.getConstVals()[k], float(k + 1));
    }
}
