/*
 * Checks the operations that read a record of floats as complex numbers, in real-imaginary or
 * magnitude-phase form: component access, conversion, conjugation, products, and the joining and
 * splitting of halves. Several of them exist in place and in a derived form that fills a target
 * from another record, and the in-place result then serves as the reference for the derived one.
 * Bitwise comparison by same and the expected failure in expectCheckFailure together show that a
 * refused call left its target as it was. Further tests pass the target as its own argument.
 */
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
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

// Compares bit patterns rather than floats, so 0 and -0 count as different and a NaN matches
// itself. With == on the values both cases would come out the other way round.
bool same(const values& a, const values& b) {
    return a.getCid() == b.getCid() && a.getNbrVals() == b.getNbrVals() && bitsOf(a) == bitsOf(b);
}

// Runs op, which must fail; checks the function text and message printed by
// the check and the record thrown by the trace.
void expectCheckFailure(const std::function<void()>& op, const std::string& function,
                        const std::string& message) {
    // Capturing starts before op runs, and the output must be exactly these five lines. One
    // function text is enough because the check and the trace name these operations alike.
    CoutCapture out;
    const dravik::err e = expectErr(op);
    EXPECT_EQ(e.getFunctionText(), function);
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              (Lines{"Error in function " + function + " (COMMON/result/values:N) :",
                     "   " + message, "Error caught in :  COMMON/result/values:N",
                     "   in function :  " + function, "   with message :  "}));
}

// Used to prove that values are copied and not computed with: arithmetic may alter the bits of a
// NaN, and only a bit comparison can tell.
const float nanBits = fromBits(0x7fa00001u);

} // namespace

// ---------------------------------------------------------------------------
// Complex forms in place

TEST(ValuesComplexInPlace, OddCountsAreRefusedWithoutChange) {
    struct row {
        const char* function;
        const char* message;
        std::function<void(values&)> op;
    };
    // Two wordings are in use: the accessors print the one about an argument, the operations in
    // place the other.
    const char* notComplex = "Certainly not a complex values object";
    const char* argNotComplex = "Argument certainly not a complex values object";
    const row rows[] = {
        {"result::values::getComplexFromRI", argNotComplex,
         [](values& v) { v.getComplexFromRI(0); }},
        {"result::values::getComplexFromMP", argNotComplex,
         [](values& v) { v.getComplexFromMP(0); }},
        {"result::values::conjugateRI", notComplex, [](values& v) { v.conjugateRI(); }},
        {"result::values::conjugateMP", notComplex, [](values& v) { v.conjugateMP(); }},
        {"result::values::MP2RI", notComplex, [](values& v) { v.MP2RI(); }},
        {"result::values::RI2MP", notComplex, [](values& v) { v.RI2MP(); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.function);
        // Index 0 would be in range for the accessors, so the odd count of 3 is the only ground
        // for refusal.
        values v = rec(3, {1.0f, 2.0f, 3.0f});
        const values before(v);
        expectCheckFailure([&] { r.op(v); }, r.function, r.message);
        EXPECT_TRUE(same(v, before));
    }
}

TEST(ValuesComplexInPlace, AccessorsRefuseIndicesOutsideTheComponents) {
    const values v = rec(0, {1.0f, 2.0f, 3.0f, 4.0f});
    // Four values make two components, and component i pairs value i with value i + 2: 2 and 4 for
    // index 1. An index of 2 is thus too large although the array has a value there.
    EXPECT_EQ(v.getComplexFromRI(1), cplx(2.0f, 4.0f));
    const values empty;
    // Holds pointers, so v and empty must outlive the loop, as they do here.
    struct row {
        const values* rec;
        int index;
    };
    // -2147483647 - 1 spells the smallest int, since 2147483648 does not fit an int and cannot
    // simply be negated as one. The empty record has an even count, so it passes the first check
    // and fails on the index, even for 0.
    for (const row& r : {row{&v, 2}, row{&v, -1}, row{&v, -2147483647 - 1}, row{&empty, 0}}) {
        SCOPED_TRACE(r.index);
        expectCheckFailure([&] { r.rec->getComplexFromRI(r.index); },
                           "result::values::getComplexFromRI",
                           "Too large index for this values object");
        expectCheckFailure([&] { r.rec->getComplexFromMP(r.index); },
                           "result::values::getComplexFromMP",
                           "Too large index for this values object");
    }
}

TEST(ValuesComplexInPlace, AccessorsReturnANumberThatTheNextCallOverwrites) {
    const values a = rec(0, {1.0f, 2.0f});
    const values b = rec(0, {3.0f, 4.0f});
    // The returned reference is to storage shared between records: the call on b changes what
    // first shows from 1 + 2i to 3 + 4i. A caller who needs two numbers at once must copy the
    // first before asking for the second.
    const cplx& first = a.getComplexFromRI(0);
    EXPECT_EQ(first, cplx(1.0f, 2.0f));
    const cplx& second = b.getComplexFromRI(0);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first, cplx(3.0f, 4.0f));

    // The magnitude-phase accessor has a number of its own.
    const cplx& mp = b.getComplexFromMP(0);
    EXPECT_NE(&mp, &first);
    EXPECT_EQ(first, cplx(3.0f, 4.0f));
}

TEST(ValuesComplexInPlace, EmptyRecordsAreLeftAlone) {
    values v;
    // An id other than the initial -9999 shows that the calls do not reset the record.
    v.setCid(2);
    v.conjugateRI();
    v.conjugateMP();
    v.MP2RI();
    v.RI2MP();
    EXPECT_EQ(v.getNbrVals(), 0);
    EXPECT_EQ(v.getCid(), 2);
}

TEST(ValuesComplexInPlace, RealImaginaryToMagnitudePhase) {
    // Seven components, with the imaginary parts starting at index 7. They cover the axes, the
    // zero number, a tiny negative phase and a component whose squares would overflow a float:
    // 3e30 and 4e30 must still give 5e30.
    values v = rec(8, {3.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f, 3e30f,
                       4.0f, -1.0f, 0.0f, -1.0f, 0.0f, -1e-10f, 4e30f});
    v.RI2MP();
    EXPECT_EQ(v.getCid(), 8);
    const std::vector<float> got = valsOf(v);
    const std::vector<float> want{5.0f,       1.0f,   1.0f,   1.4142135f, 0.0f, 1.0f,   5e30f,
                                  53.130104f, 270.0f, 180.0f, 315.0f,     0.0f, 360.0f, 53.130104f};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    // Only the second half holds phases. The upper bound is inclusive because a raised phase can
    // round to 360.
    for (size_t i = 7; i < want.size(); ++i) {
        EXPECT_GE(got[i], 0.0f) << i;
        EXPECT_LE(got[i], 360.0f) << i;
    }
    // The loop above tolerates a few units in the last place; on the axes the results must be
    // exact. 0 - 1i has a phase of -90, raised to 270.
    EXPECT_EQ(got[1], 1.0f);
    EXPECT_EQ(got[8], 270.0f);
    EXPECT_EQ(got[9], 180.0f);
    // A phase just below 0 rounds to 360 itself once 360 is added.
    EXPECT_EQ(got[12], 360.0f);
}

TEST(ValuesComplexInPlace, MagnitudePhaseToRealImaginary) {
    // The components are 2 at 45 degrees and 2 at 90 degrees. Real parts land at indices 0 and 1,
    // imaginary parts at 2 and 3.
    values v = rec(1, {2.0f, 2.0f, 45.0f, 90.0f});
    v.MP2RI();
    EXPECT_FLOAT_EQ(v.getConstVals()[0], 1.4142135f);
    EXPECT_FLOAT_EQ(v.getConstVals()[2], 1.4142135f);
    // The cosine of the single-precision right angle is not zero.
    EXPECT_FLOAT_EQ(v.getConstVals()[1], -8.742278e-8f);
    EXPECT_EQ(v.getConstVals()[3], 2.0f);

    const values mp = rec(0, {2.0f, 90.0f});
    // z is a copy, independent of the accessor's shared number. Accessor and conversion must agree
    // to the last bit, so that reading a component gives what converting the whole record would
    // give.
    const cplx z = mp.getComplexFromMP(0);
    values converted(mp);
    converted.MP2RI();
    EXPECT_EQ(bitsOf(z.real()), bitsOf(converted.getConstVals()[0]));
    EXPECT_EQ(bitsOf(z.imag()), bitsOf(converted.getConstVals()[1]));
}

TEST(ValuesComplexInPlace, ConversionsRoundTrip) {
    const std::vector<float> start{1.5f, -2.0f, 0.25f, 7.0f, -3.0f, -0.5f};
    values v = rec(0, start);
    v.RI2MP();
    // Indices 3 to 5 are the phases. -2 - 3i, for example, has about -123.7 degrees, stored as
    // 236.3. The way back may differ slightly from the start, as degrees and radians are both
    // rounded, hence the tolerance below.
    for (int i = 3; i < 6; ++i) EXPECT_GE(v.getConstVals()[i], 0.0f);
    v.MP2RI();
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v.getConstVals()[i], start[i], 1e-5f) << i;
}

TEST(ValuesComplexInPlace, Conjugations) {
    // A phase is negated and then raised by 360 once if it is below 0: 30 gives -30 and then 330,
    // 360 gives 0, 400 gives only -40, and -90 gives 90. Zero turns into -0, which is not below 0
    // and so is not raised.
    values mp = rec(0, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 30.0f, 360.0f, 0.0f, 400.0f, -90.0f});
    mp.conjugateMP();
    EXPECT_EQ(valsOf(mp), (std::vector<float>{1, 2, 3, 4, 5, 330, 0, -0.0f, -40, 90}));
    // == takes -0 for 0, so the sign of the zero needs a look at the bits.
    EXPECT_EQ(bitsOf(mp.getConstVals()[7]), 0x80000000u);
    // A tiny phase is 360 once negated and raised.
    mp = rec(0, {1.0f, 1e-10f});
    mp.conjugateMP();
    EXPECT_EQ(mp.getConstVals()[1], 360.0f);

    values ri = rec(0, {1.0f, 0.0f, 2.0f, 0.0f});
    ri.conjugateRI();
    EXPECT_EQ(valsOf(ri), (std::vector<float>{1.0f, 0.0f, -2.0f, 0.0f}));
    // The real zero keeps its positive sign, while the imaginary zero has its sign flipped like
    // any other imaginary part.
    EXPECT_EQ(bitsOf(ri.getConstVals()[1]), 0u);
    EXPECT_EQ(bitsOf(ri.getConstVals()[3]), 0x80000000u);
}

// ---------------------------------------------------------------------------
// Complex values derived from another record

namespace {

// Couples an operation that fills a target from V with its in-place twin. The twin, run on a copy
// of V, supplies the expected record, so these tests need no listed results; an error common to
// both forms would show only where numbers are listed.
struct derivedOp {
    const char* function;
    std::function<void(values&, const values&)> derived;  // this.op(V)
    std::function<void(values&)> inPlace;                 // the same done to a copy of V
};

std::vector<derivedOp> derivedOps() {
    // Captured by value below, because the returned functions outlive this local. Its argument is
    // about 121 degrees, so phases above 239 pass 360 and get lowered.
    const cplx z(-0.75f, 1.25f);
    return {
        {"result::values::set2MPProduct",
         [z](values& t, const values& V) { t.set2MPProduct(z, V); },
         [z](values& v) { v.muptiplyMPBy(z); }},
        {"result::values::set2RIProduct",
         [z](values& t, const values& V) { t.set2RIProduct(z, V); },
         [z](values& v) { v.muptiplyRIBy(z); }},
        {"result::values::conjugateMP", [](values& t, const values& V) { t.conjugateMP(V); },
         [](values& v) { v.conjugateMP(); }},
        {"result::values::conjugateRI", [](values& t, const values& V) { t.conjugateRI(V); },
         [](values& v) { v.conjugateRI(); }},
        {"result::values::MP2RI", [](values& t, const values& V) { t.MP2RI(V); },
         [](values& v) { v.MP2RI(); }},
        {"result::values::RI2MP", [](values& t, const values& V) { t.RI2MP(V); },
         [](values& v) { v.RI2MP(); }},
    };
}

} // namespace

TEST(ValuesComplexDerived, TargetTakesTheIdCountAndTransformedValuesOfTheOther) {
    const std::vector<float> parts{3.0f,   -1.0f, 0.0f,  2.0f,  5.5f,  -0.0f, 7.0f,
                                   370.0f, 30.0f, -45.f, 0.0f, 720.0f, 1.0f,  -2.0f};
    for (const derivedOp& op : derivedOps()) {
        SCOPED_TRACE(op.function);
        // Count n takes a prefix of parts, and as the halves meet at n / 2, the same floats change
        // roles: -1 is an imaginary part or phase for n = 2 but a real part or magnitude for n =
        // 6.
        for (int n : {0, 2, 6, 14}) {
            for (int targetCount : {0, 3, 10}) {
                const values V = rec(17, std::vector<float>(parts.begin(), parts.begin() + n));
                values want(V);
                op.inPlace(want);
                // The target begins with another id and, in two of three cases, with nines, so a
                // leftover id, count or value would show up in the comparison.
                values target = rec(-1, std::vector<float>(targetCount, 9.0f));
                op.derived(target, V);
                EXPECT_TRUE(same(target, want)) << n << " over " << targetCount;
                EXPECT_TRUE(same(V, rec(17, std::vector<float>(parts.begin(), parts.begin() + n))));
                if (n == 0) {
                    // An empty source must leave the target with no array, even if it held ten
                    // values before.
                    EXPECT_EQ(target.getVals(), nullptr);
                }
            }
        }
    }
}

TEST(ValuesComplexDerived, TheOtherRecordMayBeTheTargetItself) {
    const std::vector<float> parts{3.0f, -1.0f, 2.0f, 7.0f, 370.0f, 30.0f, -45.0f, 4.0f};
    for (const derivedOp& op : derivedOps()) {
        SCOPED_TRACE(op.function);
        for (int n : {2, 6, 8}) {
            values v = rec(4, std::vector<float>(parts.begin(), parts.begin() + n));
            values want(v);
            // The reference has to be computed from a copy first, because the aliased call
            // overwrites its own input.
            op.inPlace(want);
            op.derived(v, v);
            EXPECT_TRUE(same(v, want)) << n;
        }
    }
}

TEST(ValuesComplexDerived, OddCountsAreRefusedWithoutChange) {
    for (const derivedOp& op : derivedOps()) {
        SCOPED_TRACE(op.function);
        const values V = rec(2, {1.0f, 2.0f, 3.0f});
        // The target's own count is even, so the refusal can come only from V. It has to happen
        // before the target is resized to V's count.
        values target = rec(9, {4.0f, 5.0f});
        const values before(target);
        expectCheckFailure([&] { op.derived(target, V); }, op.function,
                           "Argument certainly not a complex values object");
        EXPECT_TRUE(same(target, before));
    }
}

TEST(ValuesComplexDerived, ProductsWithListedFactors) {
    values t;
    // The target takes a new count from the operand with every product, so t is reused without a
    // reset. Here 300 + 90 = 390 is lowered to 30, but 700 + 90 = 790 only to 430, as 360 is taken
    // off once.
    t.set2MPProduct(cplx(0.0f, 1.0f), rec(0, {2.0f, 1.0f, 300.0f, 700.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{2.0f, 1.0f, 30.0f, 430.0f}));
    t.set2MPProduct(cplx(0.0f, -1.0f), rec(0, {2.0f, 30.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{2.0f, 300.0f}));
    // A factor of -2 has modulus 2 and argument 180: the magnitude becomes 6 and the phase 270 +
    // 180 = 450, lowered to 90.
    t.set2MPProduct(cplx(-2.0f, 0.0f), rec(0, {3.0f, 270.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{6.0f, 90.0f}));
    t.set2MPProduct(cplx(0.0f, 0.0f), rec(0, {3.0f, 1.0f, 725.0f, -400.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{0.0f, 0.0f, 365.0f, -40.0f}));
    // Tiny negative phases raised by 360 round to 360 itself.
    t.set2MPProduct(cplx(1.0f, -1e-9f), rec(0, {1.0f, 0.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{1.0f, 360.0f}));
    t.conjugateMP(rec(0, {1.0f, 1e-6f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{1.0f, 360.0f}));
    t.RI2MP(rec(0, {1.0f, -1e-10f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{1.0f, 360.0f}));
    // (3 + 4i) * i = -4 + 3i.
    t.set2RIProduct(cplx(0.0f, 1.0f), rec(0, {3.0f, 4.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{-4.0f, 3.0f}));
    t.conjugateMP(rec(0, {5.0f, 5.0f, 5.0f, 90.0f, 360.0f, 0.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{5.0f, 5.0f, 5.0f, 270.0f, 0.0f, -0.0f}));
    EXPECT_EQ(bitsOf(t.getConstVals()[5]), 0x80000000u);
    t.conjugateRI(rec(0, {3.0f, 4.0f}));
    EXPECT_EQ(valsOf(t), (std::vector<float>{3.0f, -4.0f}));
}

// ---------------------------------------------------------------------------
// Assembling and splitting complex values

TEST(ValuesAssemble, JoinsTwoHalvesOfEqualCountAndId) {
    // Ten eights under another id: none of this may remain after the first join.
    values t = rec(1, std::vector<float>(10, 8.0f));
    t.assembleComplex(rec(7, {1.0f, 2.0f, 3.0f}), rec(7, {4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(t.getCid(), 7);
    EXPECT_EQ(valsOf(t), (std::vector<float>{1, 2, 3, 4, 5, 6}));

    // -9999, the id of a new record, is matched and copied like any other id.
    t.assembleComplex(rec(-9999, {1, 2, 3, 4, 5, 6}), rec(-9999, {7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(t.getCid(), -9999);
    EXPECT_EQ(valsOf(t), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    t.assembleComplex(rec(5, {}), rec(5, {}));
    EXPECT_EQ(t.getCid(), 5);
    EXPECT_EQ(t.getNbrVals(), 0);

    // Values are copied bit for bit.
    t.assembleComplex(rec(0, {-0.0f}), rec(0, {nanBits}));
    EXPECT_EQ(bitsOf(t), (std::vector<uint32_t>{0x80000000u, 0x7fa00001u}));
}

TEST(ValuesAssemble, MismatchedArgumentsAreRefusedWithoutChange) {
    struct row {
        values a, b;
    };
    // The id differs in the first row, the count in the second and both in the third; one message
    // serves them all.
    const row rows[] = {
        {rec(7, {1, 2, 3}), rec(8, {4, 5, 6})},
        {rec(7, {1, 2, 3}), rec(7, {1, 2, 3, 4, 5, 6})},
        {rec(7, {1, 2, 3}), rec(8, {1, 2, 3, 4, 5, 6})},
    };
    for (const row& r : rows) {
        values t = rec(2, {9.0f, 9.5f});
        const values before(t);
        expectCheckFailure([&] { t.assembleComplex(r.a, r.b); },
                           "result::values::assembleComplex", "Arguments mismatch");
        EXPECT_TRUE(same(t, before));
    }
}

TEST(ValuesAssemble, ZeroHalves) {
    const float a = 1.5f, b = -2.0f, c = 3.25f;
    values t = rec(1, std::vector<float>(10, 8.0f));
    t.assembleComplexR0(rec(2, {a, b, c}));
    EXPECT_EQ(t.getCid(), 2);
    // Compared by bits, so the filled half must be positive zeros.
    EXPECT_EQ(bitsOf(t), bitsOf(rec(2, {a, b, c, 0.0f, 0.0f, 0.0f})));
    t.assembleComplex0I(rec(2, {a, b, c}));
    EXPECT_EQ(bitsOf(t), bitsOf(rec(2, {0.0f, 0.0f, 0.0f, a, b, c})));

    t.assembleComplex0I(rec(3, {}));
    EXPECT_EQ(t.getCid(), 3);
    EXPECT_EQ(t.getNbrVals(), 0);

    // Changing counts resize the zero halves, which never pick up values.
    for (int n : {3, 6, 3, 7, 7, 1}) {
        SCOPED_TRACE(n);
        // The argument consists of -0 so that its values can be told from the filled zeros by sign
        // bit alone. The second call finds the target already at 2n values but with the halves the
        // other way round, so it must write the zeros anew instead of relying on a resize.
        const values arg = rec(n, std::vector<float>(n, -0.0f));
        t.assembleComplex0I(arg);
        std::vector<uint32_t> want(n, 0u);
        want.insert(want.end(), n, 0x80000000u);
        EXPECT_EQ(t.getCid(), n);
        EXPECT_EQ(bitsOf(t), want);
        t.assembleComplexR0(arg);
        std::vector<uint32_t> wantR0(n, 0x80000000u);
        wantR0.insert(wantR0.end(), n, 0u);
        EXPECT_EQ(bitsOf(t), wantR0);
    }
}

TEST(ValuesAssemble, SplitsIntoHalves) {
    const values z = rec(4, {1, 2, 3, 4, 5, 6});
    values t = rec(1, std::vector<float>(10, 8.0f));
    t.set2RorM(z);
    EXPECT_EQ(t.getCid(), 4);
    EXPECT_EQ(valsOf(t), (std::vector<float>{1, 2, 3}));
    // Refilled so that the second split also starts from ten values and not from the three left by
    // the first.
    t = rec(1, std::vector<float>(10, 8.0f));
    t.set2IorP(z);
    EXPECT_EQ(t.getCid(), 4);
    EXPECT_EQ(valsOf(t), (std::vector<float>{4, 5, 6}));

    t.set2RorM(rec(0, {-0.0f, nanBits}));
    EXPECT_EQ(bitsOf(t), (std::vector<uint32_t>{0x80000000u}));
    t.set2IorP(rec(0, {-0.0f, nanBits}));
    EXPECT_EQ(bitsOf(t), (std::vector<uint32_t>{0x7fa00001u}));

    t.set2IorP(rec(6, {}));
    EXPECT_EQ(t.getCid(), 6);
    EXPECT_EQ(t.getNbrVals(), 0);
    EXPECT_EQ(t.getVals(), nullptr);
}

TEST(ValuesAssemble, SplittingOddCountsIsRefusedWithoutChange) {
    for (int n : {1, 3}) {
        const values z = rec(4, std::vector<float>(n, 1.0f));
        values t = rec(2, {9.0f, 9.5f});
        const values before(t);
        expectCheckFailure([&] { t.set2RorM(z); }, "result::values::set2RorM",
                           "Argument certainly not a complex values object");
        expectCheckFailure([&] { t.set2IorP(z); }, "result::values::set2IorP",
                           "Argument certainly not a complex values object");
        EXPECT_TRUE(same(t, before));
    }
}

TEST(ValuesAssemble, ArgumentsMayBeTheTargetItself) {
    // Counts chosen so that the target moves between inline and heap storage.
    for (int n : {0, 1, 2, 3, 4, 6, 7, 8, 12, 14}) {
        SCOPED_TRACE(n);
        std::vector<float> vals;
        for (int i = 0; i < n; ++i) vals.push_back(i + 0.5f);
        const values orig = rec(3, vals);
        const values other = rec(3, std::vector<float>(n, -7.0f));
        // aliased passes the target as an argument; onCopy does the same with a separate copy.
        // Equal results mean the argument was read before the target's storage was resized or
        // zeroed.
        struct row {
            const char* name;
            std::function<void(values&)> aliased;
            std::function<void(values&, const values&)> onCopy;
        };
        // other shares the id and count of orig, as assembleComplex refuses arguments that differ
        // in either.
        const row rows[] = {
            {"both", [](values& v) { v.assembleComplex(v, v); },
             [](values& t, const values& c) { t.assembleComplex(c, c); }},
            {"first", [&](values& v) { v.assembleComplex(v, other); },
             [&](values& t, const values& c) { t.assembleComplex(c, other); }},
            {"second", [&](values& v) { v.assembleComplex(other, v); },
             [&](values& t, const values& c) { t.assembleComplex(other, c); }},
            {"R0", [](values& v) { v.assembleComplexR0(v); },
             [](values& t, const values& c) { t.assembleComplexR0(c); }},
            {"0I", [](values& v) { v.assembleComplex0I(v); },
             [](values& t, const values& c) { t.assembleComplex0I(c); }},
        };
        for (const row& r : rows) {
            values v(orig);
            r.aliased(v);
            values want(orig);
            r.onCopy(want, values(orig));
            EXPECT_TRUE(same(v, want)) << r.name;
        }
        // Splitting needs an even count. v is restored from orig between the two calls because the
        // first halves it, whereas want can be reused, being filled from orig both times.
        if (n % 2 == 0) {
            values v(orig);
            v.set2RorM(v);
            values want;
            want.set2RorM(orig);
            EXPECT_TRUE(same(v, want)) << "RorM";
            v = orig;
            v.set2IorP(v);
            want.set2IorP(orig);
            EXPECT_TRUE(same(v, want)) << "IorP";
        }
    }
}
