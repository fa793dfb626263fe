/*
 * Exercises results whose records hold complex numbers, stored as a first half (real parts or
 * magnitudes) and a second half (imaginary parts or phases in degrees). Format 1 is real, 2
 * real/imaginary, 3 magnitude/phase and -1 unset. The helpers build small results with known keys,
 * coordinate systems and identifiers, and expectFrame checks that these survive each operation.
 * Most operations come in two forms, one changing the result in place and one writing a target
 * from a source; the tests compare the two, allow source and target to be one object, and require
 * a failed call to leave its target unchanged.
 */
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using dravik::result;
using key = dravik::result::key;
using values = dravik::result::values;
using Lines = std::vector<std::string>;
using cplx = std::complex<float>;

namespace {

// Places as they appear in printed traces once withoutLineNumbers has put N for the line number:
// one for errors passing through result, one for those of a single record.
const std::string here = "COMMON/result/resultComplex:N";
const std::string valuesHere = "COMMON/result/values:N";

// Record i sits at element i + 1 with coordinate system 10 + i.
key keyAt(int i) { return key(i + 1, -999, -999, 0); }

// The identifiers of the results of withRecords.
const resultIds recordsIds{3, 4, 0.5f, 2.5f};

// Neither the length of the records nor the format is checked here, so tests can build odd records
// and unknown formats on purpose.
result withRecords(int format, int tensorOrder, const std::vector<std::vector<float>>& recs) {
    result r = resultOf("z", tensorOrder, format, recordsIds);
    for (std::size_t i = 0; i < recs.size(); ++i)
        r.insertKeyVal(keyAt(static_cast<int>(i)), rec(10 + static_cast<int>(i), recs[i]));
    return r;
}

// Complex scalars, one pair per record.
result pairs(int format, const std::vector<std::pair<float, float>>& p) {
    // Each pair becomes one record of two floats with tensor order 0.
    std::vector<std::vector<float>> recs;
    for (const auto& x : p) recs.push_back({x.first, x.second});
    return withRecords(format, 0, recs);
}

std::vector<float> recordAt(const result& r, int i) {
    return valsOf(r.getData().at(keyAt(i)));
}

// General data and keys as withRecords gives them, with the given format;
// every record keeps its coordinate system.
void expectFrame(const result& r, int format, std::size_t size, int tensorOrder = 0) {
    // The name, tensor order and identifiers must be those withRecords gave; only the format, and
    // at times the order, is up to the caller.
    expectGeneralData(r, "z", tensorOrder, format, recordsIds);
    // A wrong size ends this helper, not the calling test. The loop then counts on the entries
    // coming in key order, where entry i has element i + 1 and coordinate system 10 + i.
    ASSERT_EQ(static_cast<std::size_t>(r.getSize()), size);
    int i = 0;
    for (const auto& e : r.getData()) {
        EXPECT_TRUE(e.first == keyAt(i));
        EXPECT_EQ(e.second.getCid(), 10 + i);
        ++i;
    }
}

void expectNear(const std::vector<float>& got, const std::vector<float>& want, float tol) {
    // The sizes must agree before the loop indexes want by the length of got. The tolerance is
    // absolute, so phases in degrees need a wider one than unit values.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

// A target with content of its own, to see it replaced or kept.
result occupied() {
    // Differs from withRecords in name, tensor order and key, so leftovers are noticed. Each call
    // builds an equal result anew, which lets tests compare a target with occupied() to prove it
    // was not touched.
    result r;
    r.setName("old");
    r.setTensorOrder(1);
    r.setFormat(2);
    r.insertKeyVal(key(50, -999, -999, 0), vals(0, {1.0f, 2.0f}));
    return r;
}

// Runs f, which must fail with message; returns the printed lines.
Lines failure(const std::function<void()>& f, const std::string& function,
              const std::string& message) {
    // The capture must be in place before f runs, as the error lines are printed during the call.
    CoutCapture cap;
    const dravik::err e = expectErr(f);
    EXPECT_EQ(e.getFunctionText(), function);
    const Lines printed = withoutLineNumbers(cap.lines());
    // This check does not stop the function, so the size is tested again before the second line,
    // which carries the message, is read.
    EXPECT_GE(printed.size(), 2u);
    if (printed.size() >= 2) {
        EXPECT_EQ(printed[1], "   " + message);
    }
    return printed;
}

// In single precision this cosine is tiny but not zero. Tests expecting a real part at 90 degrees
// compare with this value, computed from the library's own degree factor, and so can ask for exact
// equality.
const float cos90 = std::cos(90.0f * values::factDeg2Rad);

} // namespace

// ---------------------------------------------------------------------------
// Complex format conversions

TEST(ComplexForms, RealImaginaryToMagnitudePhaseAndBack) {
    // The points lie in different quadrants and on the axes. Phases must come out from 0 up to
    // 360: (0, -1) gives 270, not -90, and (-1, -1) gives 225, not -135. A zero value gets phase
    // 0.
    const result ri = pairs(2, {{3, 4}, {1, 1}, {-1, 0}, {0, -1}, {-1, -1}, {0, 0}});
    const std::vector<std::vector<float>> mp = {{5, 53.1301f}, {1.4142135f, 45}, {1, 180},
                                                {1, 270},      {1.4142135f, 225}, {0, 0}};
    result inPlace = ri;
    inPlace.set2MP();
    result copied = occupied();
    // The copying form replaces all of the target's former content and must agree with the
    // in-place form.
    copied.set2MP(ri);
    expectFrame(inPlace, 3, mp.size());
    expectSameResult(copied, inPlace);
    for (std::size_t i = 0; i < mp.size(); ++i)
        expectNear(recordAt(inPlace, static_cast<int>(i)), mp[i], 2e-4f);
    EXPECT_EQ(recordAt(inPlace, 5), (std::vector<float>{0.0f, 0.0f}));

    // Back again, within single precision; the exact zero cosine is missed.
    result back = inPlace;
    back.set2RI();
    copied.set2RI(inPlace);
    expectFrame(back, 2, mp.size());
    expectSameResult(copied, back);
    for (std::size_t i = 0; i < mp.size(); ++i)
        expectNear(recordAt(back, static_cast<int>(i)), recordAt(ri, static_cast<int>(i)), 1e-6f);
    const result mp90 = pairs(3, {{2, 90}});
    // 2 at 90 degrees gives 2 * cos90 as real part, which is not rounded to zero.
    copied.set2RI(mp90);
    EXPECT_EQ(recordAt(copied, 0), (std::vector<float>{2.0f * cos90, 2.0f}));
    EXPECT_NE(recordAt(copied, 0)[0], 0.0f);

    // A vector pairs component i with component i + 3.
    result vec = withRecords(2, 1, {{3, 0, -1, 4, 2, 0}});
    // The pairs are (3, 4), (0, 2) and (-1, 0), giving magnitudes 5, 2, 1 in the first half and
    // phases 53.13, 90, 180 in the second.
    vec.set2MP();
    expectNear(recordAt(vec, 0), {5, 2, 1, 53.1301f, 90, 180}, 2e-4f);
}

TEST(ComplexForms, Conjugates) {
    result mp = pairs(3, {{1, 30}, {1, 0}, {2, 350}});
    const result mpSource = mp;
    // The phase becomes 360 minus itself, so 30 gives 330 and 350 gives 10, but 0 stays 0 and does
    // not turn into 360.
    mp.conjugate();
    expectFrame(mp, 3, 3);
    EXPECT_EQ(recordAt(mp, 0), (std::vector<float>{1, 330}));
    EXPECT_EQ(recordAt(mp, 1), (std::vector<float>{1, 0}));
    EXPECT_EQ(recordAt(mp, 2), (std::vector<float>{2, 10}));
    result copied = occupied();
    copied.conjugate(mpSource);
    expectSameResult(copied, mp);

    // In this form only the sign of the second half changes, so conjugating twice gives back the
    // same values exactly.
    const result ri = pairs(2, {{2, 5}, {-1.25f, -0.5f}});
    result twice = ri;
    twice.conjugate();
    EXPECT_EQ(recordAt(twice, 0), (std::vector<float>{2, -5}));
    twice.conjugate();
    expectSameResult(twice, ri);
    copied.conjugate(ri);
    EXPECT_EQ(recordAt(copied, 1), (std::vector<float>{-1.25f, 0.5f}));

    // A real result is its own conjugate.
    const result real = withRecords(1, 0, {{-3}});
    result same = real;
    same.conjugate();
    expectSameResult(same, real);
    copied.conjugate(real);
    expectSameResult(copied, real);
}

TEST(ComplexForms, FormatRules) {
    const result real = withRecords(1, 0, {{2}});
    result r = real;
    // The wording tells the two forms apart: here the result itself is at fault, and in the calls
    // with a source below it is the argument.
    failure([&] { r.set2MP(); }, "result::set2MP", "Method must be called on a complex Result");
    failure([&] { r.set2RI(); }, "result::set2RI", "Method must be called on a complex Result");
    expectSameResult(r, real);
    result out = occupied();
    failure([&] { out.set2MP(real); }, "result::set2MP",
            "Argument of the method must be a complex Result");
    failure([&] { out.set2RI(real); }, "result::set2RI",
            "Argument of the method must be a complex Result");
    expectSameResult(out, occupied());

    // An unset format: no conjugate, read as the other form by the others.
    result fresh;
    failure([&] { fresh.conjugate(); }, "result::conjugate", "invalid format of Result");
    failure([&] { out.conjugate(fresh); }, "result::conjugate", "invalid format of Result");
    expectSameResult(out, occupied());
    // Converting an unset result succeeds and sets the format asked for, even without records.
    fresh.set2MP();
    EXPECT_EQ(fresh.getFormat(), 3);
    // The call above left format 3, so the unset format is put back before the other conversion is
    // tried.
    fresh.setFormat(-1);
    fresh.set2RI();
    EXPECT_EQ(fresh.getFormat(), 2);
    EXPECT_EQ(fresh.getSize(), 0);

    // A format that names no form (any Integer may be set) is refused by
    // every conversion, the results as they were: its halves are no parts.
    for (int format : {7, 0, -5}) {
        SCOPED_TRACE(format);
        const result unknown = pairs(format, {{3, 4}});
        // Works on a copy, so that unknown stays as the reference and as the source for the
        // copying forms.
        result self = unknown;
        failure([&] { self.set2MP(); }, "result::set2MP", "invalid format of Result");
        failure([&] { self.set2RI(); }, "result::set2RI", "invalid format of Result");
        expectSameResult(self, unknown);
        failure([&] { out.set2MP(unknown); }, "result::set2MP", "invalid format of Result");
        failure([&] { out.set2RI(unknown); }, "result::set2RI", "invalid format of Result");
        expectSameResult(out, occupied());
    }

    // Nothing to do in the asked form: stored phases are not normalised.
    result mp = pairs(3, {{1, 400}});
    // The result already has the asked form, so 400 stays 400 and is not brought down to 40.
    mp.set2MP();
    EXPECT_EQ(recordAt(mp, 0), (std::vector<float>{1, 400}));
    out.set2MP(mp);
    expectSameResult(out, mp);
}

TEST(ComplexForms, OddRecordsLeaveTheResultAsItWas) {
    // The record in the middle cannot be complex.
    const result bad = withRecords(2, 0, {{3, 4}, {1, 2, 3}, {0, 1}});
    struct row {
        // These rows take no source, so they make sense only when the target itself holds the bad
        // record.
        bool inPlace;
        std::function<void(result&)> op;
        const char* function;
        // The function working on one record, where the error starts; function is the result
        // method that it passes through.
        const char* recordFunction;
        const char* message;
    };
    const char* notComplex = "Certainly not a complex values object";
    const char* argNotComplex = "Argument certainly not a complex values object";
    const row rows[] = {
        {true, [](result& r) { r.set2MP(); }, "result::set2MP", "result::values::RI2MP", notComplex},
        {true, [](result& r) { r.conjugate(); }, "result::conjugate", "result::values::conjugateRI",
         notComplex},
        {true, [](result& r) { r.multiplyBy(cplx(0, 1)); }, "result::multiplyBy",
         "result::values::muptiplyRIBy", notComplex},
        {false, [&](result& r) { r.set2MP(bad); }, "result::set2MP", "result::values::RI2MP",
         notComplex},
        {false, [&](result& r) { r.conjugate(bad); }, "result::conjugate",
         "result::values::conjugateRI", argNotComplex},
        {false, [&](result& r) { r.set2Product(cplx(1, 1), bad); }, "result::set2Product",
         "result::values::set2RIProduct", argNotComplex},
        {false, [&](result& r) { r.set2Rof(bad); }, "result::set2Rof", "result::values::set2RorM",
         argNotComplex},
        {false, [&](result& r) { r.set2Pof(bad); }, "result::set2Pof", "result::values::RI2MP",
         argNotComplex},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.function);
        // A copying form is run on two targets, one equal to the source and one with other
        // content, and neither may change.
        for (bool onBad : {true, false}) {
            if (r.inPlace && !onBad) continue;
            result target = onBad ? bad : occupied();
            const result before = target;
            const Lines printed = failure([&] { r.op(target); }, r.function, r.message);
            // The error is raised and traced in the record's function, then traced once more in
            // the result method, innermost first.
            EXPECT_EQ(printed,
                      testing_support::raisedLines(valuesHere, r.recordFunction, r.message) +
                          testing_support::tracedLines(valuesHere, r.recordFunction) +
                          testing_support::tracedLines(here, r.function));
            // The record before the bad one is valid, so a conversion working directly on the
            // target could leave (3, 4) as (5, 53.13) beside records still in the old form.
            // Nothing of that kind may be seen.
            expectSameResult(target, before);
        }
    }
}

TEST(ComplexForms, CopyingFormsAcceptThisResultAsSource) {
    const result ri = pairs(2, {{3, 4}, {0, -1}});
    result expected;
    expected.set2MP(ri);
    result self = ri;
    // Source and target are one object, so the method must not drop the target's content before it
    // has read the source.
    self.set2MP(self);
    expectSameResult(self, expected);
    self.set2RI(self);
    expected.set2RI(expected);
    expectSameResult(self, expected);
    self.conjugate(self);
    // Only the sign of the imaginary part separates the two results after the conjugate.
    EXPECT_EQ(recordAt(self, 1)[1], -recordAt(expected, 1)[1]);
}

// ---------------------------------------------------------------------------
// Complex products and rotations

TEST(ComplexProducts, Rotations) {
    result ri = pairs(2, {{1, 0}, {3, 4}});
    // Turning by 90 degrees multiplies by i: (1, 0) becomes (cos90, 1) and 3 + 4i becomes -4 + 3i.
    ri.rotateBy(90.0f);
    expectFrame(ri, 2, 2);
    EXPECT_EQ(recordAt(ri, 0), (std::vector<float>{cos90, 1.0f}));
    expectNear(recordAt(ri, 1), {-4, 3}, 1e-6f);

    // A real result becomes real/imaginary.
    const result real = withRecords(1, 0, {{2}});
    result rotated = real;
    // A turned real value needs an imaginary part, hence the change to format 2: 2 * cos 30 =
    // 1.732 and 2 * sin 30 = 1.
    rotated.rotateBy(30.0f);
    expectFrame(rotated, 2, 1);
    expectNear(recordAt(rotated, 0), {1.7320508f, 1.0f}, 1e-6f);
    result copied = occupied();
    copied.rotateBy(real, 30.0f);
    expectSameResult(copied, rotated);

    // Phases are corrected once each way.
    result mp = pairs(3, {{5, 350}, {5, 10}});
    result plus20 = mp;
    // In magnitude/phase form only the phase moves: 350 + 20 = 370 is brought back to 10, and 10 -
    // 20 = -10 below becomes 350.
    plus20.rotateBy(20.0f);
    expectNear(recordAt(plus20, 0), {5, 10}, 1e-4f);
    result minus20 = mp;
    minus20.rotateBy(-20.0f);
    expectNear(recordAt(minus20, 1), {5, 350}, 1e-4f);
    copied.rotateBy(mp, 20.0f);
    expectSameResult(copied, plus20);
    // 270 degrees add -90.
    mp.rotateBy(270.0f);
    // 10 - 90 = -80, corrected to 280.
    expectNear(recordAt(mp, 1), {5, 280}, 1e-4f);

    // The source may be the output.
    result self = pairs(2, {{1, 0}});
    self.rotateBy(self, 90.0f);
    EXPECT_EQ(recordAt(self, 0), (std::vector<float>{cos90, 1.0f}));
}

TEST(ComplexProducts, Factors) {
    result mp = pairs(3, {{1.5f, 30}, {2, 300}});
    // A factor with phase 0 scales the magnitude and leaves the phase exactly as it was: 1.5
    // becomes 3 and 30 stays.
    mp.multiplyBy(cplx(2, 0));
    EXPECT_EQ(recordAt(mp, 0), (std::vector<float>{3, 30}));
    mp.multiplyBy(cplx(0, 1));
    // The magnitude is 4 from the factor before, and the phase is 300 + 90 = 390, brought back to
    // 30.
    expectNear(recordAt(mp, 1), {4, 30}, 1e-4f);
    mp.multiplyBy(cplx(0, 0));
    // A zero factor clears the magnitude but adds nothing to the phase, which stays at 30 + 90 =
    // 120.
    EXPECT_EQ(recordAt(mp, 0)[0], 0.0f);
    expectNear({recordAt(mp, 0)[1]}, {120}, 1e-4f);

    result ri = pairs(2, {{1, 2}});
    ri.multiplyBy(cplx(0, 0));
    EXPECT_EQ(recordAt(ri, 0), (std::vector<float>{0, 0}));
    ri = pairs(2, {{1, 2}});
    // (1 + 2i)(2 - i) = 2 - i + 4i + 2 = 4 + 3i.
    ri.multiplyBy(cplx(2, -1));
    EXPECT_EQ(recordAt(ri, 0), (std::vector<float>{4, 3}));

    // Real records of any length become complex, pair by pair.
    result vec = withRecords(1, 1, {{1, -2, 3}});
    // The record doubles in length: the first half is the values times 0, the second half the
    // values times 2.
    vec.multiplyBy(cplx(0, 2));
    expectFrame(vec, 2, 1, 1);
    EXPECT_EQ(recordAt(vec, 0), (std::vector<float>{0, 0, 0, 2, -4, 6}));

    // Empty and unset results.
    result emptyReal = withRecords(1, 2, {});
    // The format changes to 2 even though there is no record to convert.
    emptyReal.multiplyBy(cplx(1, 1));
    expectFrame(emptyReal, 2, 0, 2);
    result fresh;
    // A result with an unset format stays unset, with or without records, and its records are not
    // multiplied.
    fresh.multiplyBy(cplx(1, 1));
    EXPECT_EQ(fresh.getFormat(), -1);
    result unset = withRecords(-1, 0, {{1, 2}});
    const result unsetSource = unset;
    unset.multiplyBy(cplx(3, 0));
    expectSameResult(unset, unsetSource);
    result out = occupied();
    // The copying form differs here: it takes the general data and the unset format from the
    // source but none of its records.
    out.set2Product(cplx(3, 0), unsetSource);
    expectFrame(out, -1, 0);
}

// ---------------------------------------------------------------------------
// Parts of complex results

TEST(ComplexParts, OfEachForm) {
    // One operation with the expected part of both records, once for each way of storing them.
    struct row {
        const char* name;
        std::function<void(result&, const result&)> op;
        std::vector<float> ofRI;  // of (3, 4), (0, -1)
        std::vector<float> ofMP;  // of (2, 90), (1, -30)
    };
    const row rows[] = {
        {"R", [](result& t, const result& s) { t.set2Rof(s); }, {3, 0}, {2 * cos90, 0.8660254f}},
        {"I", [](result& t, const result& s) { t.set2Iof(s); }, {4, -1}, {2, -0.5f}},
        {"M", [](result& t, const result& s) { t.set2Mof(s); }, {5, 1}, {2, 1}},
        {"P", [](result& t, const result& s) { t.set2Pof(s); }, {53.1301f, 270}, {90, -30}},
    };
    const result ri = pairs(2, {{3, 4}, {0, -1}});
    const result mp = pairs(3, {{2, 90}, {1, -30}});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        result t = occupied();
        // The target becomes real, format 1, and keeps the source's keys and coordinate systems.
        r.op(t, ri);
        expectFrame(t, 1, 2);
        expectNear({recordAt(t, 0)[0], recordAt(t, 1)[0]}, r.ofRI, 2e-4f);
        r.op(t, mp);
        expectFrame(t, 1, 2);
        // A part that is stored as such is taken over unchanged: the phase -30 stays -30, while
        // the same method applied to real/imaginary records above gives phases such as 270.
        expectNear({recordAt(t, 0)[0], recordAt(t, 1)[0]}, r.ofMP, 1e-6f);
        EXPECT_EQ(recordAt(t, 0).size(), 1u);
        // A vector record of 6 gives 3, a tensor record of 12 gives 6.
        r.op(t, withRecords(2, 1, {{1, 2, 3, 4, 5, 6}}));
        // A part has half the length of its complex record.
        EXPECT_EQ(recordAt(t, 0).size(), 3u);
        r.op(t, withRecords(3, 2, {std::vector<float>(12, 1.0f)}));
        EXPECT_EQ(recordAt(t, 0).size(), 6u);
        // No entries: the frame alone.
        r.op(t, withRecords(2, 0, {}));
        expectFrame(t, 1, 0);
    }
    result t;
    t.set2Rof(mp);
    // The real part of 2 at 90 degrees keeps the small remainder of the cosine.
    EXPECT_NE(recordAt(t, 0)[0], 0.0f);
}

TEST(ComplexParts, OfARealResult) {
    const result real = withRecords(1, 1, {{-2.5f, -0.0f, 4}, {1, 2, 3}});
    result t = occupied();
    t.set2Rof(real);
    expectSameResult(t, real);
    // The imaginary part of a real result is zero, with the frame and record lengths kept.
    t.set2Iof(real);
    expectFrame(t, 1, 2, 1);
    EXPECT_EQ(recordAt(t, 0), (std::vector<float>{0, 0, 0}));
    t.set2Mof(real);
    // Compared bit by bit, since -0.0f == 0.0f would hide a sign that the magnitude must not keep.
    EXPECT_EQ(bitsOf(t.getData().at(keyAt(0))),
              (std::vector<uint32_t>{bitsOf(2.5f), bitsOf(0.0f), bitsOf(4.0f)}));
    t = occupied();
    // Unlike the other three parts, the phase is refused for a real source, and the target stays
    // as it was.
    failure([&] { t.set2Pof(real); }, "result::set2Pof",
            "Argument of the method must be a complex Result");
    expectSameResult(t, occupied());
}

TEST(ComplexParts, RotatedParts) {
    const result ri = pairs(2, {{3, 4}, {1, 0}});
    result t;
    result plain;
    // An angle of 0 must give the same result as the form without an angle.
    t.set2Rof(ri, 0.0f);
    plain.set2Rof(ri);
    expectSameResult(t, plain);
    t.set2Iof(ri, 0.0f);
    plain.set2Iof(ri);
    expectSameResult(t, plain);

    // The part is taken after turning: 3 + 4i turned by 90 degrees is -4 + 3i, so the real part is
    // -4 and the imaginary part 3.
    t.set2Rof(ri, 90.0f);
    expectFrame(t, 1, 2);
    expectNear(recordAt(t, 0), {-4}, 1e-5f);
    EXPECT_EQ(recordAt(t, 1), std::vector<float>{cos90});
    t.set2Iof(ri, 90.0f);
    expectNear(recordAt(t, 0), {3}, 1e-5f);

    const result real = withRecords(1, 0, {{2}});
    // Real sources are accepted and turned as well: 2 gives 2 * cos 30 and 2 * sin 30.
    t.set2Rof(real, 30.0f);
    expectNear(recordAt(t, 0), {1.7320508f}, 1e-6f);
    t.set2Iof(real, 30.0f);
    expectNear(recordAt(t, 0), {1.0f}, 1e-6f);

    // The magnitude/phase product, then its real part.
    const result mp = pairs(3, {{2, 60}});
    // 60 + 30 = 90 degrees, so the real part is 2 * cos90 and the imaginary part 2.
    t.set2Rof(mp, 30.0f);
    expectNear(recordAt(t, 0), {2 * cos90}, 1e-6f);
    t.set2Iof(mp, 30.0f);
    expectNear(recordAt(t, 0), {2}, 1e-6f);

    // The target may be the argument.
    result self = ri;
    // The target is also the source, so the turned values must be worked out before the target is
    // overwritten.
    self.set2Iof(self, 90.0f);
    expectNear(recordAt(self, 0), {3}, 1e-5f);

    // A record that cannot be complex fails in the product.
    const result bad = withRecords(2, 0, {{3, 4}, {1, 2, 3}});
    result target = occupied();
    const char* message = "Argument certainly not a complex values object";
    // The trace shows the path of the call: the record's product fails, then set2Product and
    // set2Rof each add their lines as the error goes up.
    EXPECT_EQ(failure([&] { target.set2Rof(bad, 10.0f); }, "result::set2Rof", message),
              testing_support::raisedLines(valuesHere, "result::values::set2RIProduct", message) +
                  testing_support::tracedLines(valuesHere, "result::values::set2RIProduct") +
                  testing_support::tracedLines(here, "result::set2Product") +
                  testing_support::tracedLines(here, "result::set2Rof"));
    expectSameResult(target, occupied());
}

TEST(ComplexParts, UnsetFormatIsRefusedEverywhere) {
    const result fresh;
    struct row {
        std::function<void(result&)> op;
        const char* function;
        // How often the method's own name is traced: the forms with an angle print it twice, as
        // the error passes through two levels of the same name.
        int traces;
    };
    const row rows[] = {
        {[&](result& t) { t.set2Rof(fresh); }, "result::set2Rof", 1},
        {[&](result& t) { t.set2Iof(fresh); }, "result::set2Iof", 1},
        {[&](result& t) { t.set2Mof(fresh); }, "result::set2Mof", 1},
        {[&](result& t) { t.set2Pof(fresh); }, "result::set2Pof", 1},
        {[&](result& t) { t.set2Rof(fresh, 10.0f); }, "result::set2Rof", 2},
        {[&](result& t) { t.set2Iof(fresh, 10.0f); }, "result::set2Iof", 2},
    };
    for (const auto& r : rows) {
        result t = occupied();
        const Lines printed =
            failure([&] { r.op(t); }, r.function, "invalid format for Result argument");
        // One raised block comes first, followed by as many traced blocks as the row asks for, all
        // with the same function name.
        Lines expected = testing_support::raisedLines(here, r.function,
                                                      "invalid format for Result argument");
        for (int i = 0; i < r.traces; ++i)
            expected = expected + testing_support::tracedLines(here, r.function);
        EXPECT_EQ(printed, expected);
        expectSameResult(t, occupied());
    }
}

// ---------------------------------------------------------------------------
// Assembly of complex results

TEST(ComplexAssembly, FromRealResults) {
    const result R = withRecords(1, 1, {{1, 2, 3}, {-4, 5, 6}});
    result I = withRecords(1, 1, {{7, 8, 9}, {10, 11, 12}});
    // The second argument gets another name and identifier, so the frame checks below prove that
    // these come from the first argument.
    I.setName("other");
    I.setIntId(0, 99);
    // The format only labels the outcome: the two arguments are placed one after the other without
    // any conversion, so both formats hold the same numbers.
    for (int format : {2, 3}) {
        result out = occupied();
        out.assembleComplex(format, R, I);
        expectFrame(out, format, 2, 1);
        EXPECT_EQ(recordAt(out, 1), (std::vector<float>{-4, 5, 6, 10, 11, 12}));

        out.assembleComplexR0(format, R);
        // The second half is filled with zeros to the length of the record.
        expectFrame(out, format, 2, 1);
        EXPECT_EQ(recordAt(out, 0), (std::vector<float>{1, 2, 3, 0, 0, 0}));
        // The argument goes to the second half, so in format 3 it is the phase and all the
        // magnitudes are 0.
        out.assembleComplex0I(format, R);
        expectFrame(out, format, 2, 1);
        EXPECT_EQ(recordAt(out, 0), (std::vector<float>{0, 0, 0, 1, 2, 3}));
    }

    // Empty arguments give an empty complex result; either argument may be
    // the output.
    result out = occupied();
    // Empty arguments still set the format and replace the target's former record.
    out.assembleComplex(2, withRecords(1, 0, {}), withRecords(1, 0, {}));
    expectFrame(out, 2, 0);
    result self = R;
    // The first argument is overwritten by the call, so its values must be read before the target
    // changes.
    self.assembleComplex(2, self, I);
    EXPECT_EQ(recordAt(self, 0), (std::vector<float>{1, 2, 3, 7, 8, 9}));
    self = R;
    self.assembleComplexR0(3, self);
    EXPECT_EQ(recordAt(self, 1), (std::vector<float>{-4, 5, 6, 0, 0, 0}));
}

TEST(ComplexAssembly, Refusals) {
    const result R = withRecords(1, 0, {{1}, {2}, {3}});
    const result vecR = withRecords(1, 1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    const result cplxR = pairs(2, {{1, 2}, {3, 4}, {5, 6}});
    const result shortR = withRecords(1, 0, {{1}, {2}});
    // Same size as R and the same coordinate system 12 on the third record; only the third key
    // differs, so the key check alone can refuse it.
    const result shifted = [&] {
        result r = withRecords(1, 0, {{1}, {2}});
        r.insertKeyVal(key(9, 9, -999, 0), vals(12, {4}));
        return r;
    }();
    // Record 1 is replaced under its own key, with coordinate system 77 instead of 11. Keys and
    // sizes match R, so the error has to come from the records.
    const result otherCid = [&] {
        result r = R;
        r.insertKeyVal(keyAt(1), vals(77, {2}));
        return r;
    }();
    struct row {
        std::function<void(result&)> op;
        const char* function;
        const char* message;
    };
    // Each row breaks one rule, except the one with format 4 and complex arguments, which breaks
    // two and shows that the new format is checked first.
    const row rows[] = {
        {[&](result& o) { o.assembleComplex(1, R, R); }, "result::assembleComplex",
         "newFormat must be 2 or 3!"},
        {[&](result& o) { o.assembleComplex(4, cplxR, cplxR); }, "result::assembleComplex",
         "newFormat must be 2 or 3!"},
        {[&](result& o) { o.assembleComplex(2, cplxR, R); }, "result::assembleComplex",
         "formats of argument Results must be 1!"},
        {[&](result& o) { o.assembleComplex(2, R, result()); }, "result::assembleComplex",
         "formats of argument Results must be 1!"},
        {[&](result& o) { o.assembleComplex(2, R, vecR); }, "result::assembleComplex",
         "tensorial types of argument Results must match!"},
        {[&](result& o) { o.assembleComplex(2, R, shortR); }, "result::assembleComplex",
         "sizes of argument Results must match!"},
        {[&](result& o) { o.assembleComplex(3, R, shifted); }, "result::assembleComplex",
         "keys of argument Results must match!"},
        {[&](result& o) { o.assembleComplex(2, R, otherCid); }, "result::assembleComplex",
         "Arguments mismatch"},
        {[&](result& o) { o.assembleComplexR0(0, R); }, "result::assembleComplexR0",
         "newFormat must be 2 or 3!"},
        {[&](result& o) { o.assembleComplexR0(2, cplxR); }, "result::assembleComplexR0",
         "format of argument Result must be 1!"},
        {[&](result& o) { o.assembleComplex0I(3, result()); }, "result::assembleComplex0I",
         "format of argument Result must be 1!"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        result out = occupied();
        failure([&] { r.op(out); }, r.function, r.message);
        // Some mismatches lie in a later record, after others have matched, yet the target must
        // show no partly assembled content.
        expectSameResult(out, occupied());
    }
}

// ---------------------------------------------------------------------------
// Complex linear combination

TEST(ComplexCombination, FactorsSplitIntoTwoRealCombinations) {
    const result R = withRecords(1, 0, {{2}, {-3}});
    result out = occupied();
    // Even a real factor on a real result gives a real/imaginary one. The target keeps its own
    // name, while the tensor order and identifiers are taken from the listed result.
    out.setToCombili({cplx(1, 0)}, {&R});
    EXPECT_EQ(out.getName(), "old");
    EXPECT_EQ(out.getFormat(), 2);
    EXPECT_EQ(out.getTensorOrder(), 0);
    EXPECT_EQ(out.getIntId(1), 4);
    EXPECT_EQ(out.getRealId(1), 2.5f);
    EXPECT_EQ(recordAt(out, 1), (std::vector<float>{-3, 0}));

    out.setToCombili({cplx(0, 1)}, {&R});
    EXPECT_EQ(out.getFormat(), 2);
    // The factor i leaves 2 * cos90 in the real part instead of a plain zero.
    EXPECT_EQ(recordAt(out, 0), (std::vector<float>{2 * cos90, 2}));

    // Keys that only partly overlap; an empty first result gives nothing.
    result S = withRecords(2, 0, {{1, 1}});
    S.insertKeyVal(key(7, -999, -999, 0), vals(5, {0, 4}));
    S.setIntId(0, 42);
    const result empty;
    out.setToCombili({cplx(9, 9), cplx(0, 1), cplx(2, 0)}, {&empty, &S, &R});
    // The empty result is listed first, yet the identifier comes from S.
    EXPECT_EQ(out.getIntId(0), 42);
    EXPECT_EQ(out.getSize(), 3);
    // At element 1, i * (1 + i) = -1 + i and 2 * 2 = 4 add up to 3 + i. Element 2 has only R's
    // share, 2 * -3 = -6, and element 7 only that of S, i * 4i = -4.
    expectNear(recordAt(out, 0), {3, 1}, 1e-6f);
    expectNear(recordAt(out, 1), {-6, 0}, 1e-6f);
    expectNear(valsOf(out.getData().at(key(7, -999, -999, 0))), {-4, 0}, 1e-6f);

    // The first complex result decides between the two complex forms.
    const result MP = pairs(3, {{1, 90}, {1, 0}});
    // The same two results in either order: magnitude/phase leads to format 3, real/imaginary to
    // format 2.
    out.setToCombili({cplx(1, 0), cplx(1, 0)}, {&MP, &S});
    EXPECT_EQ(out.getFormat(), 3);
    out.setToCombili({cplx(1, 0), cplx(1, 0)}, {&S, &MP});
    EXPECT_EQ(out.getFormat(), 2);

    // The output may be listed.
    out = R;
    // The output is its own input here, so it must be read in full before it is replaced: 2i * -3
    // = -6i.
    out.setToCombili({cplx(0, 2)}, {&out});
    expectNear(recordAt(out, 1), {0, -6}, 1e-6f);
}

TEST(ComplexCombination, EmptyListsAndRefusals) {
    result out = occupied();
    // Two empty lists are no error: they clear the target, its name and format included.
    out.setToCombili(std::vector<cplx>(), std::vector<const result*>());
    EXPECT_EQ(out.getSize(), 0);
    EXPECT_EQ(out.getFormat(), -1);
    EXPECT_EQ(out.getName(), "");

    const result R = withRecords(1, 0, {{2}});
    out = occupied();
    // One factor against three results is refused before the target changes.
    const Lines printed =
        failure([&] { out.setToCombili({cplx(1, 0), cplx(0, 1)}, {&R, &R, &R}); },
                "result::setToCombili", "factors and results sizes must match.");
    EXPECT_EQ(printed.back(), "   with message :  ");
    // The last three printed lines belong to the outermost trace, which opens with the place and
    // ends with an empty message.
    EXPECT_EQ(printed[printed.size() - 3], "Error caught in :  " + here);
    expectSameResult(out, occupied());
}
