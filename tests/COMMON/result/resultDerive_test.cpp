/*
 * Checks the quantities derived from results (components, functions of scalars, tensor invariants
 * and principals, vector norms, products, merges) against worked values and against what the
 * standard library gives. Sources come from make() or single(); outputs mostly start as stale(),
 * so anything a derivation fails to replace shows up. expectFrame then looks at name, order,
 * format and identifiers, and only() or a key lookup at the records. Format 1 holds real values,
 * format 2 the real parts followed by the imaginary parts, format 3 the magnitudes followed by the
 * phases in degrees. The refusal tests pin the exception, the printed report and the state the
 * output is left in, which depends on how far the call got.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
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

namespace {

// NaN compares unequal to everything, itself included, so a NaN result has to be tested with
// std::isnan and not with an equality.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// The default -999 fills the identifiers an entry does not have: k(1) is a key with an element
// alone, and k(-999, i) further down is a key with a node alone.
key k(int elem, int node = -999, int layer = -999, char subLayer = 0) {
    return key(elem, node, layer, subLayer);
}

// The identifiers of the results of make().
const resultIds sourceIds{4, 8, 1.5f, -2.5f};

// The name defaults to a text that is not empty, so that expectFrame, which wants an empty name,
// notices a derivation that carries the name of its source along.
result make(int order, int format, const std::vector<std::pair<key, values>>& entries,
            const std::string& name = "src") {
    return resultOf(name, order, format, sourceIds, entries);
}

// One entry under element 1.
result single(int order, int format, const values& v) { return make(order, format, {{k(1), v}}); }

// A result that an output must not keep: a name, entries, other identifiers.
result stale() {
    // Twelve values are a full tensor in complex form, six components times two. The order, format
    // and key differ from those of most expected outputs, so a derivation that adds to its output
    // instead of replacing it fails on the size or on the frame.
    result r;
    r.setName("stale");
    r.setTensorOrder(2);
    r.setFormat(3);
    r.insertKeyVal(k(99), vals(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    return r;
}

// The frame of a derived output: empty name, the given tensor order and
// format, the identifiers of make().
void expectFrame(const result& out, int order, int format) {
    // The identifiers are compared with those of make(), so this fits just the outputs whose
    // source was built by make() or single().
    expectGeneralData(out, "", order, format, sourceIds);
}

// The values of the only entry of a result, with its coordinate-system id.
std::vector<float> only(const result& r, int cid = -9999) {
    // A fatal ASSERT cannot be used in a function that returns a value. The size is therefore
    // expected first, and the early return keeps begin() from being dereferenced on an empty
    // result; the empty vector then fails the size comparison in the caller.
    EXPECT_EQ(r.getSize(), 1);
    if (r.getSize() != 1) return {};
    // The default of cid is -9999, the system id that scalars derived from one result carry.
    // Callers that leave the argument out check that id as well.
    EXPECT_EQ(r.getData().begin()->second.getCid(), cid);
    return valsOf(r.getData().begin()->second);
}

// The tolerance is absolute up to a magnitude of 1 and relative above it: with 1e-4, an expected
// 0.5 allows 0.0001 and an expected 125 allows 0.0125. A size mismatch ends this helper but not
// the test that called it.
void expectNear(const std::vector<float>& got, const std::vector<float>& expected,
                float tol = 1e-4f) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // NaN and infinity need branches of their own. NaN fails every near comparison, and an
        // infinite expected value would scale the tolerance to infinity, which would let finite
        // values pass.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(got[i])) << i;
        else if (std::isinf(expected[i]))
            EXPECT_EQ(got[i], expected[i]) << i;
        else
            EXPECT_NEAR(got[i], expected[i], tol * std::max(1.0f, std::fabs(expected[i]))) << i;
    }
}

// The N takes the place of the line number in a report, so that the expected lines survive edits
// that move the checks within the source.
const std::string derive = "COMMON/result/resultDerive:N";

// A failing check of a derivation: its report, then the trace of the
// operation, which throws a record with an empty message. The lines printed
// before the report come first.
template <class F>
void expectFailure(F&& f, const std::string& function, const std::string& message,
                   const lines& before = {}, const std::string& raisedIn = "") {
    // The capture has to be in place before the call runs, because the report is printed during
    // the call and not when the exception is examined.
    CoutCapture cap;
    dravik::err e = expectErr(std::forward<F>(f));
    EXPECT_EQ(e.getFunctionText(), function);
    EXPECT_EQ(e.getMessage(), "");
    // The whole output is compared, so an additional or reordered line fails too. The report and
    // the trace may name the function differently; raisedIn is for those cases, and when it is
    // empty both use the same name.
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              before +
                  testing_support::raisedLines(derive, raisedIn.empty() ? function : raisedIn,
                                               message) +
                  testing_support::tracedLines(derive, function));
}

// A failure raised below a derivation: the message of the report.
template <class F>
void expectFailureBelow(F&& f, const std::string& function, const std::string& message) {
    // The location and function of the first line belong to the code that raised the error, not to
    // the derivation, so just the second line, the indented message, is compared. The exception
    // must still name the derivation as its function.
    CoutCapture cap;
    dravik::err e = expectErr(std::forward<F>(f));
    EXPECT_EQ(e.getFunctionText(), function);
    const lines out = cap.lines();
    // Fatal on purpose: the next check reads the second line, which does not exist if nothing or a
    // single line was printed.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[1], "   " + message);
}

} // namespace

// ---------------------------------------------------------------------------
// Component extraction

TEST(ResultExtractComponent, OneComponentOfEveryRecord) {
    // The index counts components from zero. In a complex form the output holds two values, taken
    // from the same place in both halves of the record: index 1 of {1, 2, 3, 10, 20, 30} gives
    // positions 1 and 4, that is {2, 20}.
    struct extractCase {
        int order;
        int format;
        values record;
        int index;
        std::vector<float> expected;
    };
    const extractCase cases[] = {
        {2, 1, vals(0, {1, 2, 3, 4, 5, 6}), 3, {4}},
        {2, 1, vals(-1, {1, 2, 3, 4, 5, 6}), 5, {6}},
        {1, 1, vals(3, {7, 8, 9}), 2, {9}},
        {1, 2, vals(0, {1, 2, 3, 10, 20, 30}), 1, {2, 20}},
        {1, 3, vals(0, {1, 2, 3, 10, 20, 30}), 0, {1, 10}},
        {2, 2, vals(0, {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60}), 4, {5, 50}},
    };
    for (const extractCase& c : cases) {
        // One key has all its identifiers set and the other an element alone, to show that keys
        // pass through unchanged in both shapes.
        const result src = make(c.order, c.format, {{k(1, 2, 3, 101), c.record}, {k(2), c.record}});
        result out = stale();
        src.extractComponent(c.index, out);
        expectFrame(out, 0, c.format);
        ASSERT_EQ(out.getSize(), 2);
        // The sources use the system ids 0, -1 and 3, and each becomes -9999 in the output, since
        // a component taken as a scalar has no coordinate system left.
        EXPECT_TRUE(sameRecord(out.getData().at(k(1, 2, 3, 101)), rec(-9999, c.expected)));
        EXPECT_TRUE(sameRecord(out.getData().at(k(2)), rec(-9999, c.expected)));
    }

    // A scalar result is copied whole, name and coordinate systems included.
    const result scal = make(0, 2, {{k(1), vals(5, {1, 2})}, {k(2), vals(0, {3, 4})}});
    result out = stale();
    scal.extractComponent(0, out);
    expectSameResult(out, scal);

    // Without entries: the frame alone.
    result none = stale();
    make(1, 3, {}).extractComponent(2, none);
    expectFrame(none, 0, 3);
    EXPECT_EQ(none.getSize(), 0);
}

TEST(ResultExtractComponent, RefusalsLeaveTheOutputAsItWas) {
    // The indices lie just outside the accepted ranges: 0 for a scalar, 0 to 2 for a vector, 0 to
    // 5 for a tensor. With order -1 even index 0 is refused, as no range applies.
    struct refusal {
        int order;
        int index;
        const char* message;
    };
    const refusal cases[] = {
        {0, 1, "invalid component for scalar result."},
        {0, -1, "invalid component for scalar result."},
        {1, -1, "invalid component for vectorial result."},
        {1, 3, "invalid component for vectorial result."},
        {2, 6, "invalid component for tensorial result."},
        {-1, 0, "invalid tensor order."},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        // The record has six values whatever the order, so the refusal comes from the order and
        // the index and not from a short record.
        const result src = single(c.order, 1, vals(0, {1, 2, 3, 4, 5, 6}));
        result out = stale();
        expectFailure([&] { src.extractComponent(c.index, out); }, "result::extractComponent",
                      c.message);
        // The output still equals stale(), which requires the order and the index to be checked
        // before the output is first written.
        expectSameResult(out, stale());
    }

    // A record shorter than its result's form is refused, not read past.
    const result shortRecord =
        make(1, 2, {{k(1), vals(0, {1, 2, 3, 4, 5, 6})}, {k(2), vals(0, {1, 2, 3})}});
    // Index 1 of a complex vector needs positions 1 and 4. The first record has both; the second
    // ends after position 2, so the failure arises while the entries are being walked.
    result out;
    expectFailure([&] { shortRecord.extractComponent(1, out); }, "result::extractComponent",
                  "Too large index for this values object");
}

// ---------------------------------------------------------------------------
// Scalar functions of scalar results

TEST(ResultDeriveScalToScal, RealFunctions) {
    // The less obvious expectations: sqrt of a negative number is 0 and not NaN, while sqrt of NaN
    // stays NaN; inv follows the sign of a zero to plus or minus infinity; sgn of 0 is 0; exp of
    // 100 is beyond the range of float and gives infinity.
    struct realCase {
        const char* method;
        float x;
        float expected;
    };
    const realCase cases[] = {
        {"sin", 1.0f, 0.841471f},      {"cos", 0.0f, 1.0f},          {"tan", 1.0f, 1.557408f},
        {"asin", 2.0f, NaN},           {"acos", 1.0f, 0.0f},         {"atan", 1.0f, 0.785398f},
        {"exp", 1.0f, 2.718282f},      {"log", 0.0f, -inf},          {"log", -1.0f, NaN},
        {"exp10", 2.0f, 100.0f},       {"log10", 2.0f, 0.30103f},    {"abs", -3.0f, 3.0f},
        {"inv", 0.0f, inf},            {"inv", -0.0f, -inf},         {"inv", 4.0f, 0.25f},
        {"sinh", 1.0f, 1.175201f},     {"cosh", 1.0f, 1.543081f},    {"tanh", 1.0f, 0.761594f},
        {"sq", -3.0f, 9.0f},           {"sqrt", 9.0f, 3.0f},         {"sqrt", -4.0f, 0.0f},
        {"sqrt", 0.0f, 0.0f},          {"sqrt", NaN, NaN},            {"sgn", 0.0f, 0.0f},
        {"sgn", -0.5f, -1.0f},         {"sgn", 2.0f, 1.0f},          {"sgn", NaN, NaN},
        {"exp", 100.0f, inf},
    };
    for (const realCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " of " + std::to_string(c.x));
        const result src = make(0, 1, {{k(1, 2, 3, 102), vals(0, {c.x})}});
        // The output is rebuilt as stale for each case, so a value left by the previous method
        // cannot satisfy the next one.
        result out = stale();
        src.deriveScalToScal(c.method, out);
        expectFrame(out, 0, 1);
        ASSERT_EQ(out.getSize(), 1);
        EXPECT_TRUE(out.getData().begin()->first == k(1, 2, 3, 102));
        expectNear(only(out), {c.expected});
    }
}

TEST(ResultDeriveScalToScal, ComplexFunctionsInBothForms) {
    typedef std::complex<double> cd;
    // A value in the fourth quadrant has a negative argument, about -29.7 degrees, which brings
    // the conversion of phases to positive degrees into play.
    const cd z(0.7, -0.4);
    // There is no complex exp10 in the standard library, so the expected value is built from 10^z
    // = exp(z ln 10).
    const double ln10 = std::log(10.0);
    struct complexCase {
        const char* method;
        cd expected;
    };
    const complexCase cases[] = {
        {"sin", std::sin(z)},   {"cos", std::cos(z)},   {"tan", std::tan(z)},
        {"exp", std::exp(z)},   {"log", std::log(z)},   {"exp10", std::exp(ln10 * z)},
        {"log10", std::log10(z)}, {"abs", cd(std::abs(z), 0.0)}, {"inv", 1.0 / z},
        {"sinh", std::sinh(z)}, {"cosh", std::cosh(z)}, {"tanh", std::tanh(z)},
        {"sq", z * z},          {"sqrt", std::sqrt(z)},
    };
    // The phase handed in is about -29.74 + 360 = 330.26 degrees, and the magnitude that goes with
    // it is sqrt(0.49 + 0.16), about 0.806.
    const float phaseOfZ = static_cast<float>(std::arg(z) * 180.0 / M_PI + 360.0);
    for (const complexCase& c : cases) {
        SCOPED_TRACE(c.method);
        result out = stale();
        // The source is in system 3, whereas only() expects -9999 by default: the scalar functions
        // drop the system id.
        single(0, 2, vals(3, {0.7f, -0.4f})).deriveScalToScal(c.method, out);
        expectFrame(out, 0, 2);
        expectNear(only(out), {float(c.expected.real()), float(c.expected.imag())});

        // The same number as magnitude and phase gives magnitude and phase.
        single(0, 3, vals(3, {float(std::abs(z)), phaseOfZ})).deriveScalToScal(c.method, out);
        expectFrame(out, 0, 3);
        double phase = std::arg(c.expected) * 180.0 / M_PI;
        // std::arg gives angles from -180 to 180 degrees, while derived phases are expected from 0
        // up to 360. The comparison does not wrap around, so the expected value has to be moved
        // into the same range first.
        if (phase < 0.0) phase += 360.0;
        const std::vector<float> mp = only(out);
        ASSERT_EQ(mp.size(), 2u);
        EXPECT_NEAR(mp[0], std::abs(c.expected), 1e-4);
        EXPECT_NEAR(mp[1], phase, 1e-3);
    }

    // Cases to follow by hand: (3 + 4i)^2 = 9 - 16 + 24i = -7 + 24i, and 1 / (3 + 4i) = (3 - 4i) /
    // 25 = 0.12 - 0.16i. The complex sqrt of -4 is 2i, unlike the real form, which gives 0.
    // Magnitude 2 at 90 degrees inverts to 0.5 at -90, reported as 270.
    struct exactCase {
        int format;
        values record;
        const char* method;
        std::vector<float> expected;
    };
    const exactCase exact[] = {
        {2, vals(0, {3, 4}), "abs", {5, 0}},
        {2, vals(0, {3, 4}), "sq", {-7, 24}},
        {2, vals(0, {3, 4}), "inv", {0.12f, -0.16f}},
        {2, vals(0, {-4, 0}), "sqrt", {0, 2}},
        {3, vals(0, {2, 90}), "sq", {4, 180}},
        {3, vals(0, {2, 90}), "inv", {0.5f, 270}},
    };
    for (const exactCase& c : exact) {
        SCOPED_TRACE(c.method);
        result out;
        single(0, c.format, c.record).deriveScalToScal(c.method, out);
        expectNear(only(out), c.expected);
    }
}

TEST(ResultDeriveScalToScal, Refusals) {
    const result scal = single(0, 1, vals(0, {1}));
    // Method names are matched exactly: a capital, a trailing blank or an empty name is refused,
    // and the output is not touched.
    for (const char* bad : {"Sin", "sin ", "", "SIN"}) {
        result out = stale();
        expectFailure([&] { scal.deriveScalToScal(bad, out); }, "result::deriveScalToScal",
                      "invalid method");
        expectSameResult(out, stale());
    }
    // The method is valid here, so the order alone causes the refusal; it too comes before the
    // output is written.
    for (int order : {1, 2, -1}) {
        result out = stale();
        const result src = single(order, 1, vals(0, {1, 2, 3}));
        expectFailure([&] { src.deriveScalToScal("sin", out); }, "result::deriveScalToScal",
                      "scalar results only are accepted");
        expectSameResult(out, stale());
    }
    // These four exist for real values but not for complex ones. They are refused when an entry is
    // evaluated, so by then the output already has its new frame and has lost its old entries;
    // with no entry to evaluate, the call succeeds.
    for (const char* refused : {"asin", "acos", "atan", "sgn"}) {
        result out = stale();
        const result complex = single(0, 2, vals(0, {1, 2}));
        expectFailure([&] { complex.deriveScalToScal(refused, out); }, "result::deriveScalToScal",
                      "invalid method for Complex objects");
        expectFrame(out, 0, 2);
        EXPECT_EQ(out.getSize(), 0);
        // Without entries nothing is refused.
        make(0, 3, {}).deriveScalToScal(refused, out);
        expectFrame(out, 0, 3);
    }
    // A real record without values is refused, not read past.
    result out;
    // "sq" needs the value at position 0, which an empty record does not have. The error comes
    // from the access to the record and is reported under the name of the derivation.
    expectFailure([&] { single(0, 1, vals(0, {})).deriveScalToScal("sq", out); },
                  "result::deriveScalToScal", "Too large index for this values object");
}

// ---------------------------------------------------------------------------
// Tensor results to one scalar

TEST(ResultDeriveTensorToOneScal, DerivedQuantities) {
    // Each record lists its components as XX, YY, ZZ, XY, YZ, ZX, and is paired with the
    // quantities expected from it by method name.
    struct tensorCase {
        std::vector<float> record;
        std::vector<std::pair<const char*, float>> expected;
    };
    // For {1, 2, 3, 4, 5, 6}, von Mises is sqrt(3 + 3 * (16 + 25 + 36)) = sqrt(234), and the
    // largest shear is half the spread of the principals, (12.1284 + 4.0946) / 2 = 8.1115. In the
    // plane the centre is 1.5 and the radius sqrt(0.25 + 16) = 4.0311, giving 5.5311 and -2.5311.
    // The shear components accept their letters in both orders, as XY and YX show.
    const tensorCase cases[] = {
        {{1, 2, 3, 4, 5, 6},
         {{"VonMises", std::sqrt(234.0f)}, {"det", 101}, {"abs", 101},
          {"MaxPrincipal", 12.1284f}, {"MinPrincipal", -4.0946f}, {"MaxShear", 8.1115f},
          {"2DMaxPrincipal", 5.5311f}, {"2DMinPrincipal", -2.5311f}, {"2DMaxShear", 4.0311f},
          {"Component XY", 4}, {"Component YX", 4}, {"Component ZY", 5}, {"Component XZ", 6}}},
        {{1, 2, 3, 0, 0, 0},
         {{"MinPrincipal", 1}, {"MaxPrincipal", 3}, {"MaxShear", 1}, {"det", 6},
          {"VonMises", std::sqrt(3.0f)}, {"2DMinPrincipal", 1}, {"2DMaxPrincipal", 2},
          {"2DMaxShear", 0.5f}, {"abs", 6}}},
        {{0, 0, 0, 10, 0, 0},
         {{"VonMises", std::sqrt(300.0f)}, {"MaxShear", 10}, {"MaxPrincipal", 10},
          {"MinPrincipal", -10}, {"det", 0}, {"2DMaxShear", 10}, {"2DMaxPrincipal", 10},
          {"2DMinPrincipal", -10}}},
        {{5, 5, 5, 0, 0, 0}, {{"VonMises", 0}, {"det", 125}}},
        {{0, 0, 5, 0, 0, 0}, {{"2DMaxShear", 0}, {"2DMaxPrincipal", 0}, {"2DMinPrincipal", 0}}},
    };
    for (const tensorCase& c : cases) {
        for (const auto& q : c.expected) {
            SCOPED_TRACE(q.first);
            // The record is put in system -1, and only() expects -9999 in the output, so the id
            // must be dropped here as well.
            const result src = make(2, 1, {{k(1, 2, 3, 103), rec(-1, c.record)}});
            result out = stale();
            src.deriveTensorToOneScal(q.first, out);
            expectFrame(out, 0, 1);
            ASSERT_EQ(out.getSize(), 1);
            EXPECT_TRUE(out.getData().begin()->first == k(1, 2, 3, 103));
            // The expected principals are written with four decimals, hence a wider tolerance than
            // the default.
            expectNear(only(out), {q.second}, 2e-4f);
        }
    }
    // Without entries, the frame alone.
    result out = stale();
    make(2, 1, {}).deriveTensorToOneScal("VonMises", out);
    expectFrame(out, 0, 1);
    EXPECT_EQ(out.getSize(), 0);
}

TEST(ResultDeriveTensorToOneScal, ComplexSourcesGiveComponentsOnly) {
    const result src =
        make(2, 3, {{k(1), vals(2, {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60})},
                    {k(2), vals(0, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0})}});
    // The keyword form must give what extractComponent gives for the same position: XY is index 3,
    // and its second value sits six places further, so key 1 yields {4, 40}.
    result viaKeyword, direct;
    src.deriveTensorToOneScal("Component XY", viaKeyword);
    src.extractComponent(3, direct);
    expectSameResult(viaKeyword, direct);
    EXPECT_EQ(valsOf(viaKeyword.getData().at(k(1))), (std::vector<float>{4, 40}));

    // The refusal does not need an entry, unlike that of the complex scalar functions: an empty
    // complex source is refused as well. The frame has already been written at that point.
    for (int format : {2, 3}) {
        result out = stale();
        const result empty = make(2, format, {});
        expectFailure([&] { empty.deriveTensorToOneScal("VonMises", out); },
                      "result::deriveTensorToOneScal", "invalid Method for Complex Result");
        expectFrame(out, 0, format);
        EXPECT_EQ(out.getSize(), 0);
    }
}

TEST(ResultDeriveTensorToOneScal, Refusals) {
    // The order is checked before the method and before the output is written, so valid names such
    // as "abs" get the message about the order and the output stays stale.
    for (int order : {0, 1, -1}) {
        for (const char* method : {"Component XX", "abs", "VonMises"}) {
            result out = stale();
            const result src = single(order, 1, vals(0, {1, 2, 3}));
            expectFailure([&] { src.deriveTensorToOneScal(method, out); },
                          "result::deriveTensorToOneScal", "tensorial results only are accepted");
            expectSameResult(out, stale());
        }
    }
    // An unknown name is found out after the frame is written, so the output ends up framed and
    // empty. This differs from deriveScalToScal, which leaves its output alone for a bad name.
    // "Component X" is a keyword for vectors, not for tensors.
    for (const char* bad : {"vonmises", "Det", "component XX", "Component X"}) {
        result out = stale();
        const result src = single(2, 1, vals(0, {1, 2, 3, 4, 5, 6}));
        expectFailure([&] { src.deriveTensorToOneScal(bad, out); },
                      "result::deriveTensorToOneScal", "invalid method");
        expectFrame(out, 0, 1);
        EXPECT_EQ(out.getSize(), 0);
    }
    // Three values are too few for a tensor. The count is checked below the derivation, which is
    // why just the message and the outer function name are compared.
    result out;
    expectFailureBelow([&] { single(2, 1, vals(0, {1, 2, 3})).deriveTensorToOneScal("det", out); },
                       "result::deriveTensorToOneScal", "number of components must be 6!");
}

// ---------------------------------------------------------------------------
// Principal values

TEST(ResultDeriveTensorPrincipals, TwoAndThreeOutputs) {
    // Three tensors under keys in ascending order: a diagonal one, a full one and a pure XY shear.
    // The expected lists below follow this order of keys.
    const result src = make(2, 1,
                            {{k(1), vals(0, {1, 2, 3, 0, 0, 0})},
                             {k(2, 5, 1, 101), vals(-1, {1, 2, 3, 4, 5, 6})},
                             {k(3), vals(0, {0, 0, 0, 10, 0, 0})}});
    struct principalCase {
        const char* method;
        std::vector<std::vector<float>> expected;  // per output, per entry
    };
    // Principal values come out in ascending order, one per output. For the second tensor they are
    // -4.0946, -2.0338 and 12.1284, whose sum is the trace 1 + 2 + 3 = 6. "PrincipalsMinMax"
    // leaves out the middle one, and "Principals2D" uses the XY plane alone.
    const principalCase cases[] = {
        {"Principals", {{1, -4.0946f, -10}, {2, -2.0338f, 0}, {3, 12.1284f, 10}}},
        {"PrincipalsMinMax", {{1, -4.0946f, -10}, {3, 12.1284f, 10}}},
        {"Principals2D", {{1, -2.5311f, -10}, {2, 5.5311f, 10}}},
    };
    for (const principalCase& c : cases) {
        SCOPED_TRACE(c.method);
        // The number of expected lists sets the number of outputs, and with it which of the two
        // methods is called.
        std::vector<result> outs(c.expected.size(), stale());
        if (outs.size() == 3)
            src.deriveTensorToThreeScals(c.method, outs[0], outs[1], outs[2]);
        else
            src.deriveTensorToTwoScals(c.method, outs[0], outs[1]);
        for (size_t o = 0; o < outs.size(); ++o) {
            expectFrame(outs[o], 0, 1);
            ASSERT_EQ(outs[o].getSize(), 3);
            std::vector<float> got;
            // The iterator moves through the source in step with the output, so the check covers
            // the order of the keys as well as their presence.
            auto it = src.getData().begin();
            for (const auto& e : outs[o].getData()) {
                EXPECT_TRUE(e.first == it++->first);
                // The sources have the ids 0 and -1; principal values, being scalars, are expected
                // with -9999 in every output.
                EXPECT_EQ(e.second.getCid(), -9999);
                got.push_back(valsOf(e.second).at(0));
            }
            expectNear(got, c.expected[o], 2e-4f);
        }
    }
    result a = stale(), b = stale();
    make(2, 1, {}).deriveTensorToTwoScals("Principals2D", a, b);
    expectFrame(b, 0, 1);
    EXPECT_EQ(b.getSize(), 0);
}

// A tensor component that is no number leaves every quantity derived from
// it none: each is NaN, or the quantity of the tensor without that component
// when it does not read it (the in-plane ones do not read ZZ, YZ, ZX).
TEST(ResultDeriveTensorToOneScal, aComponentThatIsNoNumberGivesNoNumber) {
    // No component is zero, so replacing one of them by NaN cannot be hidden by a term that would
    // have vanished anyway.
    const std::vector<float> base = {100, -40, 10, 25, 5, -15};
    const auto one = [](const std::vector<float>& t, const std::string& method) {
        result out;
        single(2, 1, rec(0, t)).deriveTensorToOneScal(method, out);
        return out.getData().begin()->second.getConstVals()[0];
    };
    // Both outputs are derived together, and which selects the one that is read: 0 for the first,
    // otherwise the second.
    const auto two = [](const std::vector<float>& t, const std::string& method, int which) {
        result a, b;
        single(2, 1, rec(0, t)).deriveTensorToTwoScals(method, a, b);
        return (which == 0 ? a : b).getData().begin()->second.getConstVals()[0];
    };
    for (int c = 0; c < 6; ++c) {
        std::vector<float> t = base;
        // One component at a time becomes NaN while the other five keep their base value.
        t[static_cast<std::size_t>(c)] = NaN;
        for (const char* method : {"VonMises", "MaxShear", "MaxPrincipal", "MinPrincipal", "det",
                                   "abs", "2DMaxShear", "2DMaxPrincipal", "2DMinPrincipal"}) {
            const float got = one(t, method), without = one(base, method);
            // Exact equality is intended: a quantity that does not read the component runs the
            // same arithmetic on the same numbers. A NaN that slipped through a comparison as if
            // it were an ordinary number would give a third value and fail.
            EXPECT_TRUE(std::isnan(got) || got == without) << method << " component " << c;
        }
        for (const char* method : {"Principals2D", "PrincipalsMinMax"})
            for (int which : {0, 1}) {
                const float got = two(t, method, which), without = two(base, method, which);
                EXPECT_TRUE(std::isnan(got) || got == without) << method << " component " << c;
            }
        result p1, p2, p3;
        // The three-dimensional principals depend on all six components, so here NaN is required
        // in each output and the unchanged value is not accepted.
        single(2, 1, rec(0, t)).deriveTensorToThreeScals("Principals", p1, p2, p3);
        for (const result* p : {&p1, &p2, &p3})
            EXPECT_TRUE(std::isnan(p->getData().begin()->second.getConstVals()[0])) << c;
    }
    // The in-plane quantities with an XY that is no number, the magnitude of
    // a complex value whose real part is none.
    EXPECT_TRUE(std::isnan(one({1, 2, 0, NaN, 0, 0}, "2DMaxPrincipal")));
    EXPECT_TRUE(std::isnan(one({1, 2, 0, NaN, 0, 0}, "VonMises")));
    // The imaginary part is 0, so the magnitude can be NaN just because of the real part.
    result magnitude;
    single(0, 2, vals(0, {NaN, 0})).deriveScalToScal("abs", magnitude);
    EXPECT_TRUE(std::isnan(magnitude.getData().begin()->second.getConstVals()[0]));
    result phase = single(0, 2, vals(0, {NaN, 0}));
    // set2MP converts the result in place to magnitude and phase; the value looked at afterwards
    // is the first one, the magnitude.
    phase.set2MP();
    EXPECT_TRUE(std::isnan(phase.getData().begin()->second.getConstVals()[0]));
}

TEST(ResultDeriveTensorPrincipals, Refusals) {
    const std::string two = "result::deriveTensorToTwoScals";
    const std::string three = "result::deriveTensorToThreeScals";
    const result tensor = single(2, 1, vals(0, {1, 2, 3, 4, 5, 6}));
    // Complex tensors without entries, a vector, a scalar and a result of order and format -1 are
    // refused alike. The method "nonsense" gets the same message, which shows that the form of the
    // source is checked before the name.
    for (const result& bad : {make(2, 2, {}), make(2, 3, {}), single(1, 1, vals(0, {1, 2, 3})),
                              single(0, 1, vals(0, {1})), make(-1, -1, {})}) {
        result a = stale(), b = stale(), c = stale();
        expectFailure([&] { bad.deriveTensorToTwoScals("nonsense", a, b); }, two,
                      "real tensorial results only are accepted");
        expectFailure([&] { bad.deriveTensorToThreeScals("Principals", a, b, c); }, three,
                      "real tensorial results only are accepted");
        for (const result* r : {&a, &b, &c}) expectSameResult(*r, stale());
    }
    result a = stale(), b = stale(), c = stale();
    // The report of an unknown method of two outputs has an empty message
    // line; the line after it names the cause.
    for (const char* bad : {"Principals", "principals2D"}) {
        // expectFailure cannot be used here, as it takes the cause to be on the message line of
        // the report. The expected lines are put together by hand with the cause after the report.
        CoutCapture cap;
        const dravik::err e = expectErr([&] { tensor.deriveTensorToTwoScals(bad, a, b); });
        EXPECT_EQ(e.getFunctionText(), two);
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  testing_support::raisedLines(derive, two, "") + lines{"   invalid method"} +
                      testing_support::tracedLines(derive, two));
    }
    // The names are not shared between the two methods: "Principals2D" belongs to the one with two
    // outputs and "Principals" to the one with three. The rejected name is printed before the
    // report.
    for (const char* bad : {"Principals2D", "principals"})
        expectFailure([&] { tensor.deriveTensorToThreeScals(bad, a, b, c); }, three,
                      "invalid method", {std::string("The name of the method is ") + bad});
    // The outputs have been through all the refused calls above and must still be stale, so the
    // name is checked before they are written.
    for (const result* r : {&a, &b, &c}) expectSameResult(*r, stale());
}

// ---------------------------------------------------------------------------
// Vector results

TEST(ResultDeriveVector, NormsAndUnitVectors) {
    // The norm and its square are real numbers even for a complex vector, while the unit vector
    // keeps the form of its source.
    struct vectorCase {
        int format;
        std::vector<float> record;
        float abs;
        float sq;
        std::vector<float> unit;
    };
    // The complex vector (1, 0, i) has the squared norm 1 + 1 = 2, so its unit vector has 1 /
    // sqrt(2) = 0.7071 in both places. In magnitude and phase form just the magnitudes are
    // divided: {3, 4, 0} becomes {0.6, 0.8, 0}, and the phases stay as they are, even for a null
    // vector.
    const vectorCase cases[] = {
        {1, {3, 4, 0}, 5, 25, {0.6f, 0.8f, 0}},
        {1, {0, 0, 0}, 0, 0, {1, 0, 0}},
        // A component that is no number leaves the norms and the unit
        // vector none.
        {1, {NaN, 1, 0}, NaN, NaN, {NaN, NaN, NaN}},
        {2, {1, 0, 0, 0, 1, 0}, std::sqrt(2.0f), 2, {0.707107f, 0, 0, 0, 0.707107f, 0}},
        {3, {3, 4, 0, 30, 60, 0}, 5, 25, {0.6f, 0.8f, 0, 30, 60, 0}},
        // A null complex vector becomes the unit vector along X.
        {2, {0, 0, 0, 0, 0, 0}, 0, 0, {1, 0, 0, 0, 0, 0}},
        {3, {0, 0, 0, 10, 20, 30}, 0, 0, {1, 0, 0, 10, 20, 30}},
    };
    for (const vectorCase& c : cases) {
        const result src = make(1, c.format, {{k(1), rec(7, c.record)}});
        result out = stale();
        src.deriveVectorToOneScal("abs", out);
        // The format is 1 for the complex sources too, since the norm is a single real value.
        expectFrame(out, 0, 1);
        expectNear(only(out), {c.abs});
        src.deriveVectorToOneScal("sq", out);
        expectNear(only(out), {c.sq});
        src.deriveVectorToVector("normalize", out);
        expectFrame(out, 1, c.format);
        // Normalizing gives a vector in the same coordinate system, so id 7 is kept here, whereas
        // the two norms above lose it.
        expectNear(only(out, 7), c.unit);
    }

    // The components are those of the extraction.
    const result complex = make(1, 3, {{k(1), vals(0, {1, 2, 3, 10, 20, 30})}});
    // "Component Y" stands for index 1, which gives {2, 20} by both routes, with the same frame
    // and system id.
    result viaKeyword, direct;
    complex.deriveVectorToOneScal("Component Y", viaKeyword);
    complex.extractComponent(1, direct);
    expectSameResult(viaKeyword, direct);

    result none = stale();
    make(1, 2, {}).deriveVectorToVector("normalize", none);
    expectFrame(none, 1, 2);
    EXPECT_EQ(none.getSize(), 0);
}

TEST(ResultDeriveVector, Refusals) {
    const std::string one = "result::deriveVectorToOneScal";
    const std::string vec = "result::deriveVectorToVector";
    // The order is checked before anything is written. One output serves the three refused calls
    // and must still be stale after them.
    for (int order : {0, 2, -1}) {
        result out = stale();
        const result src = single(order, 1, vals(0, {1, 2, 3}));
        for (const char* method : {"abs", "Component X"})
            expectFailure([&] { src.deriveVectorToOneScal(method, out); }, one,
                          "vectorial results only are accepted");
        expectFailure([&] { src.deriveVectorToVector("normalize", out); }, vec,
                      "vectorial results only are accepted");
        expectSameResult(out, stale());
    }
    const result src = single(1, 2, vals(0, {1, 2, 3, 4, 5, 6}));
    // An unknown name is noticed after the frame is written: the output is a real scalar result
    // without entries, though the source is complex. "normalize" belongs to deriveVectorToVector
    // and is unknown here.
    for (const char* bad : {"component X", "ABS", "normalize"}) {
        result out = stale();
        expectFailure([&] { src.deriveVectorToOneScal(bad, out); }, one, "unknown method");
        expectFrame(out, 0, 1);
        EXPECT_EQ(out.getSize(), 0);
    }
    result out = stale();
    expectFailure([&] { src.deriveVectorToVector("Normalize", out); }, vec, "unknown method");
    // The frame written before the refusal is that of a vector in the form of the source, unlike
    // the scalar frame above.
    expectFrame(out, 1, 2);
    EXPECT_EQ(out.getSize(), 0);

    expectFailureBelow([&] { single(1, 1, vals(0, {1, 2})).deriveVectorToOneScal("abs", out); },
                       one, "number of components must be 3!");
    // A result of format 2 needs six values per vector; three are refused when the record is read
    // as complex.
    expectFailureBelow(
        [&] { single(1, 2, vals(0, {1, 2, 3})).deriveVectorToVector("normalize", out); }, vec,
        "Argument certainly not a complex values object");
}

// ---------------------------------------------------------------------------
// Two results

TEST(ResultDeriveDyadic, ScalarMethodsWalkBothResults) {
    // The two results share key 2 alone, while key 1 is found just in the first and key 3 just in
    // the second, so a walk has to deal with entries on either side that have no partner.
    const result a = make(0, 1, {{k(1), vals(1, {2})}, {k(2), vals(0, {2})}});
    const result b = make(0, 1, {{k(2), vals(0, {3})}, {k(3), vals(2, {5})}});
    struct walkCase {
        const char* method;
        std::vector<std::pair<key, values>> expected;
    };
    // "min" and "max" keep an entry that has no partner, with its own system id. "pow", "compare"
    // and "atan2" need two operands and drop it. For the shared key the operands are 2 and 3, in
    // that order: 2^3 = 8, and "compare" gives -1 because the first is smaller.
    const walkCase cases[] = {
        {"min", {{k(1), vals(1, {2})}, {k(2), vals(0, {2})}, {k(3), vals(2, {5})}}},
        {"max", {{k(1), vals(1, {2})}, {k(2), vals(0, {3})}, {k(3), vals(2, {5})}}},
        {"pow", {{k(2), vals(0, {8})}}},
        {"compare", {{k(2), vals(0, {-1})}}},
        {"atan2", {{k(2), vals(0, {std::atan2(2.0f, 3.0f)})}}},
    };
    for (const walkCase& c : cases) {
        SCOPED_TRACE(c.method);
        result out = stale();
        a.deriveDyadic(c.method, b, out);
        expectFrame(out, 0, 1);
        expectSameEntries(out, make(0, 1, c.expected));
    }

    struct valueCase {
        const char* method;
        float a;
        float b;
        float expected;
    };
    // "compare" gives 1, 0 or -1 by the order of its operands, and a NaN on either side of
    // "compare", "min" or "max" must come through as NaN rather than be skipped in favour of the
    // number.
    const valueCase valueCases[] = {
        {"compare", 3, 2, 1},  {"compare", 2, 2, 0},    {"compare", NaN, 1, NaN},
        {"min", 2, 2, 2},      {"min", NaN, 1, NaN},    {"max", 1, NaN, NaN},
        {"atan2", 1, 0, 1.570796f}, {"pow", 2, 3, 8},   {"pow", 2, 0.5f, std::sqrt(2.0f)},
        // Equal values give the second operand's.
        {"min", 0.0f, -0.0f, -0.0f}, {"max", -0.0f, 0.0f, 0.0f},
    };
    for (const valueCase& c : valueCases) {
        SCOPED_TRACE(c.method);
        result out;
        single(0, 1, vals(0, {c.a})).deriveDyadic(c.method, single(0, 1, vals(0, {c.b})), out);
        const std::vector<float> got = only(out, 0);
        expectNear(got, {c.expected}, 1e-6f);
        ASSERT_EQ(got.size(), 1u);
        // Zero and minus zero are equal in a near comparison, so the sign bit is what shows which
        // of two equal operands was returned.
        EXPECT_EQ(std::signbit(got[0]), std::signbit(c.expected));
    }
}

TEST(ResultDeriveDyadic, Merges) {
    // The results overlap at key 2 with different values, {3, 4} and {5, 6}, which makes visible
    // whose record a merge keeps.
    const result a = make(0, 2, {{k(1), vals(0, {1, 2})}, {k(2), vals(0, {3, 4})}});
    const result b = make(0, 2, {{k(2), vals(0, {5, 6})}, {k(3), vals(0, {1, 1})}});
    result first, keepFirst, keepLast;
    a.deriveDyadic("merge", b, first);
    a.deriveDyadic("mergeKeepFirst", b, keepFirst);
    a.deriveDyadic("mergeKeepLast", b, keepLast);
    // Plain "merge" means the same as "mergeKeepFirst": the record of the result the method is
    // called on wins for a shared key.
    expectSameResult(first, keepFirst);
    expectFrame(first, 0, 2);
    expectSameEntries(first, make(0, 2, {{k(1), vals(0, {1, 2})}, {k(2), vals(0, {3, 4})},
                                         {k(3), vals(0, {1, 1})}}));
    expectSameEntries(keepLast, make(0, 2, {{k(1), vals(0, {1, 2})}, {k(2), vals(0, {5, 6})},
                                            {k(3), vals(0, {1, 1})}}));

    // Two results never filled merge into nothing.
    result out = stale();
    result().deriveDyadic("merge", result(), out);
    EXPECT_EQ(out.getTensorOrder(), -1);
    EXPECT_EQ(out.getSize(), 0);
}

TEST(ResultDeriveDyadic, VectorProducts) {
    const result x = single(1, 1, vals(0, {1, 0, 0}));
    const result y = single(1, 1, vals(0, {0, 1, 0}));
    result out = stale();
    // X cross Y gives Z; with the operands exchanged the sign would turn, so this fixes their
    // order.
    x.deriveDyadic("vectProduct", y, out);
    expectFrame(out, 1, 1);
    EXPECT_EQ(only(out, 0), (std::vector<float>{0, 0, 1}));

    // (1 + 2i, 0, i) x (0, 1, 0) = (-i, 0, 1 + 2i)
    const result riA = single(1, 2, vals(0, {1, 0, 0, 2, 0, 1}));
    riA.deriveDyadic("vectProduct", y, out);
    expectFrame(out, 1, 2);
    expectNear(only(out, 0), {0, 0, 1, -1, 0, 2});
    // A real and a complex operand give a complex output, in which the second half is zero here
    // because both vectors have real values.
    x.deriveDyadic("vectProduct", single(1, 2, vals(0, {0, 1, 0, 0, 0, 0})), out);
    expectFrame(out, 1, 2);
    expectNear(only(out, 0), {0, 0, 1, 0, 0, 0});

    // The first complex operand decides the form of the output.
    const result mpY = single(1, 3, vals(0, {0, 2, 0, 0, 90, 0}));  // (0, 2i, 0)
    x.deriveDyadic("vectProduct", mpY, out);
    expectFrame(out, 1, 3);
    // (1, 0, 0) x (0, 2i, 0) = (0, 0, 2i), which is magnitude 2 at 90 degrees. The wider tolerance
    // is for the conversion to degrees.
    expectNear(only(out, 0), {0, 0, 2, 0, 0, 90}, 1e-3f);
    // With two complex operands of different forms, the left one decides: exchanging them turns
    // the format from 2 to 3.
    riA.deriveDyadic("vectProduct", mpY, out);
    EXPECT_EQ(out.getFormat(), 2);
    mpY.deriveDyadic("vectProduct", riA, out);
    EXPECT_EQ(out.getFormat(), 3);
}

TEST(ResultDeriveDyadic, SumOfVectorProducts) {
    // The shared keys give (0, 0, 1) for key 1 and (1, 0, 0) for key 2, with the sum (1, 0, 1).
    // Key 5 has no partner and adds nothing.
    const result a = make(1, 1, {{k(1), vals(0, {1, 0, 0})}, {k(2), vals(0, {0, 1, 0})},
                                 {k(5), vals(0, {1, 1, 1})}});
    const result b = make(1, 1, {{k(1), vals(0, {0, 1, 0})}, {k(2), vals(0, {0, 0, 1})}});
    result out = stale();
    a.deriveDyadic("sumVectProduct", b, out);
    expectFrame(out, 1, 1);
    ASSERT_EQ(out.getSize(), 1);
    // A sum over entries belongs to no element or node, so it is stored under the default key.
    EXPECT_TRUE(out.getData().begin()->first == key());
    EXPECT_EQ(only(out, 0), (std::vector<float>{1, 0, 1}));

    // No key is shared here. The sum is then not empty but a single null vector, with -9999 as its
    // system because no product supplies one. Its length follows the format: three zeros for real
    // operands, six once an operand is complex.
    const result c = make(1, 1, {{k(7), vals(3, {1, 0, 0})}});
    a.deriveDyadic("sumVectProduct", c, out);
    EXPECT_EQ(only(out, -9999), (std::vector<float>{0, 0, 0}));
    a.deriveDyadic("sumVectProduct", make(1, 2, {{k(7), vals(3, {1, 0, 0, 0, 0, 0})}}), out);
    EXPECT_EQ(out.getFormat(), 2);
    EXPECT_EQ(only(out, -9999), (std::vector<float>{0, 0, 0, 0, 0, 0}));

    // The systems agree within each pair of operands, so both products are formed; they differ
    // between key 1 and key 2, and so the refusal comes at the summing step.
    const result a1 = make(1, 1, {{k(1), vals(0, {1, 0, 0})}, {k(2), vals(1, {0, 1, 0})}});
    const result b1 = make(1, 1, {{k(1), vals(0, {0, 1, 0})}, {k(2), vals(1, {0, 0, 1})}});
    // The report and the trace name the function differently here, hence the last argument.
    expectFailure([&] { a1.deriveDyadic("sumVectProduct", b1, out); }, "result::deriveDyadic",
                  "all values must have same cId", {}, "deriveDyadic");
    // The refused sum leaves every product under its key, not summed.
    expectFrame(out, 1, 1);
    ASSERT_EQ(out.getSize(), 2);
    EXPECT_EQ(out.getData().at(k(1)).getCid(), 0);
    EXPECT_EQ(valsOf(out.getData().at(k(1))), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(out.getData().at(k(2)).getCid(), 1);
    EXPECT_EQ(valsOf(out.getData().at(k(2))), (std::vector<float>{1, 0, 0}));
    // In complex form too: the products are the six values of each key, and
    // the output keeps the format it was given.
    const result c1 = make(1, 2, {{k(1), vals(0, {1, 0, 0, 0, 0, 0})}, {k(3), vals(2, {0, 1, 0, 0, 0, 0})}});
    // The second operand is real, so the output takes its format 2 from the first, and the
    // imaginary halves of the products are zero.
    const result d1 = make(1, 1, {{k(1), vals(0, {0, 1, 0})}, {k(3), vals(2, {0, 0, 1})}});
    expectFailure([&] { c1.deriveDyadic("sumVectProduct", d1, out); }, "result::deriveDyadic",
                  "all values must have same cId", {}, "deriveDyadic");
    EXPECT_EQ(out.getFormat(), 2);
    ASSERT_EQ(out.getSize(), 2);
    EXPECT_EQ(valsOf(out.getData().at(k(1))), (std::vector<float>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(valsOf(out.getData().at(k(3))), (std::vector<float>{1, 0, 0, 0, 0, 0}));
}

TEST(ResultDeriveDyadic, Refusals) {
    const std::string fn = "result::deriveDyadic";
    const result realScal = single(0, 1, vals(0, {1}));
    const result riScal = single(0, 2, vals(0, {1, 2}));
    const result realVect = single(1, 1, vals(0, {1, 2, 3}));
    const result unset;
    // When the formats do not fit, both are printed ahead of the report, the format of the result
    // itself first.
    const lines formats12{"format = 1", "argRes2.format = 2"};

    // The operands are held by pointer so that one result can serve in several rows; they are
    // locals declared above the table and outlive it.
    struct refusal {
        const result* a;
        const char* method;
        const result* b;
        const char* message;
        lines before;
        int order;   // of the output left behind
        int format;
    };
    // Some rows break more than one rule, which fixes the order of the checks: the name first (an
    // empty name with a vector and a scalar reports the name), then the formats (an unset result
    // merged with a scalar reports the formats), then the tensor orders.
    const refusal cases[] = {
        {&realScal, "Min", &realScal, "invalid method", {}, 0, 1},
        {&realVect, "", &realScal, "invalid method", {}, 1, 1},
        {&realScal, "min", &riScal, "invalid method for Complex Result arguments", formats12, 0, 1},
        {&unset, "min", &realScal, "invalid method for Complex Result arguments",
         {"format = -1", "argRes2.format = 1"}, -1, -1},
        {&realScal, "merge", &riScal, "formats mismatch", formats12, 0, 1},
        {&unset, "mergeKeepLast", &realScal, "formats mismatch",
         {"format = -1", "argRes2.format = 1"}, -1, -1},
        {&realScal, "max", &realVect, "both Results must be scalar!", {}, 0, 1},
        {&realScal, "vectProduct", &realVect, "both Results must be vectorial!", {}, 0, 1},
        // A merge would hold records of 1 and of 3 values.
        {&realScal, "mergeKeepLast", &realVect, "tensor orders mismatch.", {}, 0, 1},
        {&realVect, "merge", &realScal, "tensor orders mismatch.", {}, 1, 1},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        result out = stale();
        expectFailure([&] { c.a->deriveDyadic(c.method, *c.b, out); }, fn, c.message, c.before);
        // These checks come after the output has been given the order and format of the left
        // operand and an empty name, so nothing of stale() is left even though the call fails.
        EXPECT_EQ(out.getName(), "");
        EXPECT_EQ(out.getTensorOrder(), c.order);
        EXPECT_EQ(out.getFormat(), c.format);
        EXPECT_EQ(out.getSize(), 0);
    }

    // Common keys in different systems, for every method; the keys before
    // are kept.
    const result a = make(0, 1, {{k(1), vals(0, {1})}, {k(2), vals(0, {1})}});
    const result b = make(0, 1, {{k(1), vals(0, {1})}, {k(2), vals(1, {1})}});
    for (const char* method : {"min", "compare", "merge", "mergeKeepLast"}) {
        result out = stale();
        expectFailure([&] { a.deriveDyadic(method, b, out); }, fn,
                      "incompatible coordinate systems");
        // The one entry is that of key 1, written before the walk reached the mismatch.
        EXPECT_EQ(out.getSize(), 1);
    }
    // The per-key products before the key are left, not summed.
    const result va = make(1, 1, {{k(1), vals(0, {1, 0, 0})}, {k(2), vals(0, {0, 1, 0})},
                                  {k(3), vals(0, {0, 0, 1})}});
    const result vb = make(1, 1, {{k(1), vals(0, {0, 1, 0})}, {k(2), vals(1, {0, 0, 1})},
                                  {k(3), vals(0, {1, 0, 0})}});
    // Key 3 would give a valid product, but the mismatch at key 2 ends the walk first. What is
    // left is the product of key 1, under its own key and not under the default one.
    result sum = stale();
    expectFailure([&] { va.deriveDyadic("sumVectProduct", vb, sum); }, fn,
                  "incompatible coordinate systems");
    expectSameEntries(sum, make(1, 1, {{k(1), vals(0, {0, 0, 1})}}));
    result out;
    expectFailureBelow(
        [&] { realVect.deriveDyadic("vectProduct", single(1, 1, vals(0, {1})), out); }, fn,
        "number of components must be 3!");
}

TEST(ResultDeriveDyadic, MinKeyOfTwoPositions) {
    const result a = make(0, 1, {{k(1), vals(0, {1})}, {k(3), vals(0, {1})}});
    const result b = make(0, 1, {{k(1), vals(0, {1})}, {k(2), vals(0, {1})}});
    auto ia = a.getData().begin();
    auto ib = b.getData().begin();
    // Addresses are compared because both positions hold equal keys and a comparison of values
    // could not tell them apart. For equal keys the second argument's key is returned.
    EXPECT_EQ(&getMinKey(ia, ib), &ib->first);
    ++ia;
    EXPECT_EQ(&getMinKey(ia, ib), &ib->first);
    ++ib;
    // The positions are now at keys 2 and 3 and the arguments are exchanged, so this covers the
    // case where the first argument has the smaller key.
    EXPECT_EQ(&getMinKey(ib, ia), &ib->first);
}

// ---------------------------------------------------------------------------
// A result and a number

TEST(ResultDeriveDyadicNumber, BothOrders) {
    struct numberCase {
        const char* method;
        float x;
        float number;
        float plain;     // flag false: x first
        float inverted;  // flag true: the number first
    };
    // The flag exchanges the operands: "pow" of 3 and 2 is 3^2 = 9 or 2^3 = 8. Equal operands
    // again give the second one, so "min" of -0 and 0 is the number's 0 one way round and the
    // entry's -0 the other.
    const numberCase cases[] = {
        {"pow", 3, 2, 9, 8},
        {"atan2", 1, 0, 1.570796f, 0},
        {"compare", 2, 3, -1, 1},
        {"compare", NaN, 3, NaN, NaN},
        {"min", 2, 2, 2, 2},
        {"min", 1, 4, 1, 1},
        {"max", NaN, 1, NaN, NaN},
        {"min", -0.0f, 0.0f, 0.0f, -0.0f},
    };
    for (const numberCase& c : cases) {
        SCOPED_TRACE(c.method);
        const result src = make(0, 1, {{k(1, 2, 3, 101), vals(0, {c.x})}, {k(2), vals(-1, {c.x})}});
        result out = stale();
        src.deriveDyadic(c.method, c.number, out, false);
        expectFrame(out, 0, 1);
        ASSERT_EQ(out.getSize(), 2);
        // The entries keep their system ids, 0 and -1, in contrast to the functions of a single
        // result, which set -9999.
        EXPECT_EQ(out.getData().at(k(1, 2, 3, 101)).getCid(), 0);
        EXPECT_EQ(out.getData().at(k(2)).getCid(), -1);
        expectNear(valsOf(out.getData().at(k(2))), {c.plain}, 1e-6f);
        EXPECT_EQ(std::signbit(out.getData().at(k(2)).getConstVals()[0]), std::signbit(c.plain));
        // The same output is used again without a reset, so the second call has to replace the two
        // entries of the first.
        src.deriveDyadic(c.method, c.number, out, true);
        expectNear(valsOf(out.getData().at(k(2))), {c.inverted}, 1e-6f);
        EXPECT_EQ(std::signbit(out.getData().at(k(2)).getConstVals()[0]), std::signbit(c.inverted));
    }
}

TEST(ResultDeriveDyadicNumber, Refusals) {
    const std::string fn = "result::deriveDyadic";
    // Without entries the keyword is not looked at.
    for (int order : {0, 1, 2, -1}) {
        result out = stale();
        make(order, 1, {}).deriveDyadic("nonsense", 1.0f, out, false);
        expectFrame(out, order, 1);
        EXPECT_EQ(out.getSize(), 0);
    }
    // A complex source is refused even when it is empty, and before the output is written. The
    // report adds "(real)" to the function name and the trace does not.
    for (const result& complex : {make(0, 2, {}), single(0, 3, vals(0, {1, 2}))}) {
        result out = stale();
        expectFailure([&] { complex.deriveDyadic("min", 1.0f, out, false); }, fn,
                      "only Real Results are accepted", {}, "result::deriveDyadic(real)");
        expectSameResult(out, stale());
    }
    const result vect = single(1, 1, vals(0, {1, 2, 3}));
    // The name alone does not decide: "min" is known but needs a scalar source, while
    // "vectProduct" exists for two results and not for a number. In both cases the frame of the
    // source is already in the output.
    for (const auto& c : {std::make_pair("min", "Result must be scalar!"),
                          std::make_pair("vectProduct", "invalid method")}) {
        result out = stale();
        expectFailure([&] { vect.deriveDyadic(c.first, 1.0f, out, true); }, fn, c.second);
        expectFrame(out, 1, 1);
        EXPECT_EQ(out.getSize(), 0);
    }
}

// ---------------------------------------------------------------------------
// Cost

TEST(ResultDerive, ScalarsOfBigSourcesHoldWhatEntriesAddedOneByOneHold) {
    // Sources of every layout of keys (whole corner keys, element ids with a
    // rank per ply whose rests have systems of their own, node ids) and of
    // records (bare, or one of another count among them), each derived whole.
    const int n = 30000;
    // The values run from -50 to 50. With odd set, the entry in the middle gets two values instead
    // of one, so the records no longer share one length; every fourth entry is in system 7 and the
    // others in 5.
    auto scalars = [&](const char* name, bool odd, auto keyOf) {
        result r = resultOf(name, 0, 1, sourceIds);
        for (int i = 1; i <= n; ++i) {
            const float x = static_cast<float>(i % 101) - 50.0f;
            if (odd && i == n / 2)
                r.insertKeyVal(keyOf(i), vals(5, {x, 1.0f}));
            else
                r.insertKeyVal(keyOf(i), vals(i % 4 == 0 ? 7 : 5, {x}));
        }
        return r;
    };
    // Four consecutive numbers share an element, since i / 4 is an integer division; the node in
    // corner and the layer in ply keep the keys distinct.
    auto corner = [](int i) { return k(i / 4 + 1, 10 * i, -999, 0); };
    auto ply = [](int i) { return k(i / 4 + 1, -999, i % 4, 0); };
    auto node = [](int i) { return k(-999, i); };
    const result sources[] = {scalars("corners", false, corner), scalars("odd corners", true, corner),
                              scalars("plies", false, ply), scalars("odd plies", true, ply),
                              scalars("nodes", false, node)};
    for (const result& src : sources) {
        SCOPED_TRACE(src.getName());
        // The expected result is filled entry by entry from the first value of each record, so the
        // bulk derivation is measured against plain insertion. The entry with two values must also
        // come out with one.
        result expected;
        for (const auto& entry : src.getData()) {
            const float x = entry.second.getConstVals()[0];
            expected.insertKeyVal(entry.first, vals(-9999, {x * x}));
        }
        result out = stale();
        src.deriveScalToScal("sq", out);
        expectSameEntries(out, expected);
    }

    // Tensors of plies, bare, or each with a record of its own once one is
    // in a system other than its ply's.
    for (bool odd : {false, true}) {
        result src = make(2, 1, {});
        result expected;
        for (int i = 1; i <= n; ++i) {
            const float x = static_cast<float>(i % 7);
            // A tensor with XX alone has a von Mises value equal to XX, here 0 to 6. Its system id
            // equals its layer, i % 4; with odd set, entry 77 gets 99 where its layer is 1.
            src.insertKeyVal(ply(i), rec(odd && i == 77 ? 99 : i % 4, {x, 0, 0, 0, 0, 0}));
            expected.insertKeyVal(ply(i), vals(-9999, {x}));
        }
        result out;
        src.deriveTensorToOneScal("VonMises", out);
        SCOPED_TRACE(odd);
        expectSameEntries(out, expected);
    }

    // A value that cannot be read ends the derivation: the entries before it
    // are kept, none after.
    result src = make(0, 1, {});
    // Entry 4 has no value to square. Entries 1 to 3 are expected as 2 * 2 = 4, and entries 5 to
    // 10, though readable, must be absent.
    for (int i = 1; i <= 10; ++i) src.insertKeyVal(k(i), i == 4 ? vals(0, {}) : vals(0, {2.0f}));
    result out;
    expectFailure([&] { src.deriveScalToScal("sq", out); }, "result::deriveScalToScal",
                  "Too large index for this values object");
    result before = make(0, 1, {});
    for (int i = 1; i <= 3; ++i) before.insertKeyVal(k(i), vals(-9999, {4.0f}));
    expectSameEntries(out, before);
}

TEST(ResultDerive, AllocatesNothingPerEntry) {
    result tensor = make(2, 1, {});
    result scal = make(0, 1, {});
    result vect = make(1, 2, {});
    // With 1000 entries, a single allocation per entry would exceed the limit of 30 many times
    // over, so the limit need not be exact.
    const int n = 1000;
    for (int e = 0; e < n; ++e) {
        tensor.insertKeyVal(k(e), vals(0, {1, 2, 3, float(e), 5, 6}));
        scal.insertKeyVal(k(e), vals(0, {float(e)}));
        vect.insertKeyVal(k(e), vals(0, {1, 2, float(e), 0, 1, 0}));
    }
    // The outputs are created inside the calls, so that each starts empty and the storage it needs
    // is part of what is counted.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"VonMises", [&] { result o; tensor.deriveTensorToOneScal("VonMises", o); }},
        {"Principals",
         [&] {
             result a, b, c;
             tensor.deriveTensorToThreeScals("Principals", a, b, c);
         }},
        {"Component", [&] { result o; tensor.deriveTensorToOneScal("Component ZX", o); }},
        {"sqrt", [&] { result o; scal.deriveScalToScal("sqrt", o); }},
        {"abs", [&] { result o; vect.deriveVectorToOneScal("abs", o); }},
        {"normalize", [&] { result o; vect.deriveVectorToVector("normalize", o); }},
        {"max", [&] { result o; scal.deriveDyadic("max", scal, o); }},
        {"cross", [&] { result o; vect.deriveDyadic("vectProduct", vect, o); }},
        {"number", [&] { result o; scal.deriveDyadic("pow", 2.0f, o, false); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.first);
        // The count is taken after the trace message has been set up, so that what the message
        // allocates is not charged to the derivation.
        const long before = testing_support::allocationCount();
        c.second();
        // The entries of an output are stored in one block (reserved up
        // front, or grown geometrically where the size of a union of keys is
        // not known): a few allocations per call, none per entry.
        EXPECT_LE(testing_support::allocationCount() - before, 30);
    }
}
