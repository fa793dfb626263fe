/*
 * Pins down the arithmetic of records of floats: scaling, sums and products with a second record,
 * and multiplication by a complex factor. A test builds a record with rec, applies operations and
 * compares the values read back through valsOf, so later expectations often build on earlier
 * results. Complex records keep real parts or magnitudes in the first half of the array, and
 * imaginary parts or phases in degrees in the second. Failing calls run through expectErr while a
 * CoutCapture is alive, because an error is both printed and thrown.
 */
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using values = dravik::result::values;
using Lines = std::vector<std::string>;
using cplx = std::complex<float>;

namespace {

const float inf = std::numeric_limits<float>::infinity();

} // namespace

// Zero is an even count, so the two complex products pass their check here instead of failing, and
// the division by zero has nothing to act on. The id stays at -9999 and no array appears.
TEST(ValuesArithmetic, EmptyRecordsAreLeftAlone) {
    values v;
    const values w;
    v *= 2.0f;
    v /= 0.0f;
    v += w;
    v -= w;
    v.addProductToVals(2.0f, w);
    v.setValsToProduct(2.0f, w);
    v.muptiplyRIBy(cplx(1.0f, 2.0f));
    v.muptiplyMPBy(cplx(1.0f, 2.0f));
    EXPECT_EQ(v.getNbrVals(), 0);
    EXPECT_EQ(v.getVals(), nullptr);
    EXPECT_EQ(v.getCid(), -9999);
}

TEST(ValuesArithmetic, RealOperationsWorkValueByValueAndKeepTheId) {
    const values V = rec(9, {1.0f, -2.0f, 4.0f, 0.5f, 8.0f, 3.0f, -1.0f});
    // The steps are chained, so a wrong result spreads to the expectations after it until
    // setValsToProduct overwrites the values. The second value goes 20 - 2 = 18, back to 20, then
    // 20 + (-2)(-2) = 24, halved to 12, divided by 4 to 3, and finally 3 * -2 = -6. These numbers
    // are exact in binary, which allows comparison with ==.
    values v = rec(3, {10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f});
    v += V;
    EXPECT_EQ(valsOf(v), (std::vector<float>{11, 18, 34, 40.5f, 58, 63, 69}));
    v -= V;
    EXPECT_EQ(valsOf(v), (std::vector<float>{10, 20, 30, 40, 50, 60, 70}));
    v.addProductToVals(-2.0f, V);
    EXPECT_EQ(valsOf(v), (std::vector<float>{8, 24, 22, 39, 34, 54, 72}));
    v *= 0.5f;
    EXPECT_EQ(valsOf(v), (std::vector<float>{4, 12, 11, 19.5f, 17, 27, 36}));
    v /= 4.0f;
    EXPECT_EQ(valsOf(v), (std::vector<float>{1, 3, 2.75f, 4.875f, 4.25f, 6.75f, 9}));
    v.setValsToProduct(3.0f, V);
    EXPECT_EQ(valsOf(v), (std::vector<float>{3, -6, 12, 1.5f, 24, 9, -3}));
    EXPECT_EQ(v.getCid(), 3);
    EXPECT_EQ(V.getCid(), 9);

    // A division, not a multiplication by the reciprocal.
    values third = rec(0, {1.0f});
    third /= 3.0f;
    EXPECT_EQ(third.getConstVals()[0], 1.0f / 3.0f);
}

TEST(ValuesArithmetic, AnOperandThatIsTheRecordItselfIsReadBeforeItIsWritten) {
    const std::vector<float> start{1.0f, -2.5f, 4.0f};
    values v = rec(1, start);
    v += v;
    EXPECT_EQ(valsOf(v), (std::vector<float>{2.0f, -5.0f, 8.0f}));
    v -= v;
    EXPECT_EQ(valsOf(v), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // The subtraction left only zeros, from which a product would prove nothing, so the record is
    // filled again. The last step adds half of the current values: -5 - 2.5 = -7.5.
    v = rec(1, start);
    v.setValsToProduct(2.0f, v);
    EXPECT_EQ(valsOf(v), (std::vector<float>{2.0f, -5.0f, 8.0f}));
    v.addProductToVals(0.5f, v);
    EXPECT_EQ(valsOf(v), (std::vector<float>{3.0f, -7.5f, 12.0f}));
}

TEST(ValuesArithmetic, DivisionByZeroStoresTheIeeeResults) {
    values v = rec(0, {2.0f, -3.0f, 0.0f});
    v /= 0.0f;
    EXPECT_EQ(v.getConstVals()[0], inf);
    EXPECT_EQ(v.getConstVals()[1], -inf);
    // 0 / 0 gives NaN, which is unequal even to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(v.getConstVals()[2]));
}

TEST(ValuesArithmetic, ProductsAreNotRoundedBeforeTheyAreCombined) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 is not a float; rounding the product
    // first would lose the 2^-24 term after the cancellation.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    const float exact = std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24);
    values v = rec(0, {-1.0f});
    // a * a lies halfway between two floats and a tie goes to the even one, 1 + 2^-11. A product
    // rounded early would leave 2^-11 here, without the 2^-24.
    v.addProductToVals(a, rec(0, {a}));
    EXPECT_EQ(v.getConstVals()[0], exact);

    values z = rec(0, {a, 1.0f});  // a + 1i
    z.muptiplyRIBy(cplx(a, 1.0f));  // real part a*a - 1
    EXPECT_EQ(z.getConstVals()[0], exact);
    EXPECT_EQ(z.getConstVals()[1], 2.0f * a);
}

TEST(ValuesArithmetic, MismatchedCountsPrintTheCheckThenTheTrace) {
    values v = rec(1, {1.0f, 2.0f, 3.0f});
    const values V = rec(2, {1, 2, 3, 4, 5, 6});
    // The capture has to start before the failing call. The check prints the first two lines and
    // the trace the other three; N stands where a source line number would be, so the expectation
    // does not depend on it.
    CoutCapture out;
    const dravik::err e = expectErr([&] { v += V; });
    EXPECT_EQ(e.getFunctionText(), "void result::values::operator+=(&V)");
    EXPECT_EQ(e.getSourcePath(), "COMMON/result/values");
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              (Lines{"Error in function result::values::operator+=(&V) "
                     "(COMMON/result/values:N) :",
                     "   nbrVals mismatch", "Error caught in :  COMMON/result/values:N",
                     "   in function :  void result::values::operator+=(&V)",
                     "   with message :  "}));
    EXPECT_EQ(valsOf(v), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(valsOf(V), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST(ValuesArithmetic, EveryCheckedOperationRefusesBadCountsWithoutChange) {
    // The text printed by the check and the one carried by the thrown record are separate fields
    // because they differ for the first three operations.
    struct row {
        const char* check;
        const char* trace;
        const char* message;
        std::function<void(values&, const values&)> op;
        std::vector<float> operand;
    };
    // Operands of 1 and 8 values against a target of 3 show that shorter and longer ones are both
    // refused. The last two operations ignore the operand and fail on the target's own odd count.
    const row rows[] = {
        {"result::values::operator-=(&V)", "void result::values::operator-=(&V)",
         "nbrVals mismatch", [](values& v, const values& V) { v -= V; }, {1.0f}},
        {"oid result::values::addProductToVals(F,&V)",
         "void result::values::addProductToVals(F,&V)", "nbrVals mismatch",
         [](values& v, const values& V) { v.addProductToVals(2.0f, V); }, {1.0f}},
        {"result::values::setValsToProduct(F,&V)", "void result::values::setValsToProduct(F,&V)",
         "nbrVals mismatch", [](values& v, const values& V) { v.setValsToProduct(2.0f, V); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"result::values::muptiplyRIBy", "result::values::muptiplyRIBy",
         "Certainly not a complex values object",
         [](values& v, const values&) { v.muptiplyRIBy(cplx(0.0f, 1.0f)); }, {}},
        {"result::values::muptiplyMPBy", "result::values::muptiplyMPBy",
         "Certainly not a complex values object",
         [](values& v, const values&) { v.muptiplyMPBy(cplx(2.0f, 0.0f)); }, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.trace);
        values v = rec(5, {1.0f, 2.0f, 3.0f});
        const values V = rec(6, r.operand);
        CoutCapture out;
        const dravik::err e = expectErr([&] { r.op(v, V); });
        EXPECT_EQ(e.getFunctionText(), r.trace);
        EXPECT_EQ(e.getMessage(), "");
        const Lines lines = withoutLineNumbers(out.lines());
        // Ends the test here if lines are absent, since the indexing below would otherwise run
        // past the end.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0],
                  std::string("Error in function ") + r.check + " (COMMON/result/values:N) :");
        EXPECT_EQ(lines[1], std::string("   ") + r.message);
        EXPECT_EQ(lines[3], std::string("   in function :  ") + r.trace);
        EXPECT_EQ(valsOf(v), (std::vector<float>{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(v.getCid(), 5);
    }
}

TEST(ValuesArithmetic, ScalingAComplexRecordActsOnBothHalves) {
    values v = rec(0, {1.0f, 2.0f, 30.0f, 40.0f});
    v *= 2.0f;
    EXPECT_EQ(valsOf(v), (std::vector<float>{2.0f, 4.0f, 60.0f, 80.0f}));
}

TEST(ValuesArithmetic, RealImaginaryProductByI) {
    // The components are 1 + 4i, -2 + 5i and 3 - 6i. Multiplying a + bi by i gives -b + ai, so the
    // first becomes -4 + 1i: the old real part is still needed after the new one is known.
    values v = rec(4, {1.0f, -2.0f, 3.0f, 4.0f, 5.0f, -6.0f});
    v.muptiplyRIBy(cplx(0.0f, 1.0f));
    EXPECT_EQ(valsOf(v), (std::vector<float>{-4.0f, -5.0f, 6.0f, 1.0f, -2.0f, 3.0f}));
    EXPECT_EQ(v.getCid(), 4);
}

TEST(ValuesArithmetic, MagnitudePhaseProductCorrectsEachPhaseOnceInEachDirection) {
    const std::vector<float> start{1.0f, 2.0f, 3.0f, 4.0f, 10.0f, 725.0f, -400.0f, 359.0f};
    values v = rec(0, start);
    // With an argument of 0 only the correction changes the phases. 360 is added or taken off at
    // most once, so 725 ends at 365 and -400 at -40, both still outside 0 to 360.
    v.muptiplyMPBy(cplx(2.0f, 0.0f));
    EXPECT_EQ(valsOf(v), (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 365.0f, -40.0f,
                                             359.0f}));

    v = rec(0, start);
    // The argument of 0 + 0i is 0, so the magnitudes vanish while the phases are kept and
    // corrected as before.
    v.muptiplyMPBy(cplx(0.0f, 0.0f));
    EXPECT_EQ(valsOf(v), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 365.0f, -40.0f,
                                             359.0f}));

    // Argument -90 degrees, modulus 3.
    v = rec(0, {1.0f, 1.0f, 30.0f, 100.0f});
    // 30 - 90 = -60 is raised to 300, while 100 - 90 = 10 needs no correction.
    v.muptiplyMPBy(cplx(0.0f, -3.0f));
    EXPECT_EQ(v.getConstVals()[0], 3.0f);
    EXPECT_FLOAT_EQ(v.getConstVals()[2], 300.0f);
    EXPECT_FLOAT_EQ(v.getConstVals()[3], 10.0f);

    // Modulus of a factor whose squares would overflow in single precision.
    v = rec(0, {1.0f, 0.0f});
    v.muptiplyMPBy(cplx(3e30f, 4e30f));
    EXPECT_FLOAT_EQ(v.getConstVals()[0], 5e30f);
    EXPECT_FLOAT_EQ(v.getConstVals()[1], 53.130104f);
}

TEST(ValuesArithmetic, MagnitudePhaseProductPhasesRoundedTo360) {
    // 180 + (180 - 2^-16) is below 360, so not lowered, and is stored as 360
    // in single precision. Likewise 0 + (-2^-30) once 360 is added.
    values v = rec(0, {1.0f, 180.0f - std::ldexp(1.0f, -16)});
    v.muptiplyMPBy(cplx(-1.0f, 0.0f));
    EXPECT_EQ(v.getConstVals()[0], 1.0f);
    EXPECT_EQ(v.getConstVals()[1], 360.0f);
    v = rec(0, {1.0f, 0.0f});
    // polar takes radians, so the argument is about -5.3e-8 degrees. Floats just below 360 are
    // 2^-15 apart, hence the raised sum rounds up to 360.
    v.muptiplyMPBy(std::polar(1.0f, -std::ldexp(1.0f, -30)));
    EXPECT_EQ(v.getConstVals()[1], 360.0f);
    // An exact sum of 360 is still reduced to 0, once.
    v = rec(0, {1.0f, 270.0f});
    v.muptiplyMPBy(cplx(0.0f, 1.0f));
    EXPECT_EQ(v.getConstVals()[1], 0.0f);
}
