/*
 * Checks the text form, the field access, the strict ordering and the error trace of a descriptor
 * made of three texts, two integers and two floats. Most checks compare the whole written line, so
 * one string covers all seven fields at once. The ordering test runs over a list sorted by hand,
 * and the not-a-number test covers values that such a list cannot place. The last test sends the
 * output to a buffer that refuses every character.
 */
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/lcInfo.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::lcInfo;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::written;

namespace {

// Sets no put area, so the first character written already reaches overflow, whose eof makes the
// stream set badbit.
struct FailingBuf : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(LcInfo, DefaultFullCopyAndClear) {
    lcInfo d;
    EXPECT_EQ(written(d), "   lcInfo(,,,-1,-1,-1,-1)\n");

    lcInfo full("SUBCASE 1", "LOAD(3)", "a,b", 7, -2, 0.5f, 1.0e-7f);
    EXPECT_EQ(full.getStrId1(), "SUBCASE 1");
    EXPECT_EQ(full.getStrId2(), "LOAD(3)");
    EXPECT_EQ(full.getStrId3(), "a,b");
    EXPECT_EQ(full.getIntId1(), 7);
    EXPECT_EQ(full.getIntId2(), -2);
    EXPECT_EQ(full.getRealId1(), 0.5f);
    EXPECT_EQ(full.getRealId2(), 1.0e-7f);
    // Texts go out unchanged, commas and parentheses included.
    EXPECT_EQ(written(full), "   lcInfo(SUBCASE 1,LOAD(3),a,b,7,-2,0.5,1e-07)\n");

    lcInfo copy(full), assigned;
    assigned = full;
    // Self-assignment must keep the texts and numbers; the comparison with full below would show a
    // loss.
    assigned = assigned;
    EXPECT_EQ(written(copy), written(full));
    EXPECT_EQ(written(assigned), written(full));

    // Each setter changes its own field only.
    lcInfo s;
    s.setStrId1("p");
    s.setStrId2("q");
    s.setStrId3("r");
    s.setIntId1(1);
    s.setIntId2(2);
    s.setRealId1(3.0f);
    s.setRealId2(4.25f);
    EXPECT_EQ(written(s), "   lcInfo(p,q,r,1,2,3,4.25)\n");

    // Clearing brings back the default state: empty texts and -1 in the four numbers. The copy
    // taken earlier must keep its own values.
    full.clear();
    EXPECT_EQ(written(full), written(d));
    EXPECT_FALSE(full < d);
    EXPECT_FALSE(d < full);
    EXPECT_EQ(written(copy), "   lcInfo(SUBCASE 1,LOAD(3),a,b,7,-2,0.5,1e-07)\n");
}

TEST(LcInfo, OrderingFieldByField) {
    // Each descriptor sorts strictly before the next one.
    const std::vector<lcInfo> sorted = {
        lcInfo("", "z", "z", 9, 9, 9, 9),
        lcInfo("A", "", "", 0, 0, 0, 0),
        lcInfo("a", "", "", 0, 0, 0, 0),
        lcInfo("ab", "", "", 0, 0, 0, 0),
        lcInfo("ab\x7f", "", "", 0, 0, 0, 0),
        lcInfo("ab\x80", "", "", 0, 0, 0, 0),  // bytes above 127 after ASCII
        lcInfo("b", "a", "x", 9, 9, 9, 9),
        lcInfo("b", "b", "a", 9, 9, 9, 9),
        lcInfo("b", "b", "b", -1, 9, 9, 9),
        lcInfo("b", "b", "b", 0, -5, 9, 9),
        lcInfo("b", "b", "b", 0, 7, -1, 9),
        lcInfo("b", "b", "b", 0, 7, 2, -3),
        lcInfo("b", "b", "b", 0, 7, 2, 0),
    };
    // All 13 x 13 pairs are compared, each with itself included, so equal descriptors must answer
    // false and no pair may answer true both ways.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        for (std::size_t j = 0; j < sorted.size(); ++j)
            EXPECT_EQ(sorted[i] < sorted[j], i < j) << i << " vs " << j;

    std::set<lcInfo> set(sorted.begin(), sorted.end());
    // Equivalent to the last element already held, so the size stays 13.
    set.insert(lcInfo("b", "b", "b", 0, 7, 2, 0));
    set.insert(lcInfo("b", "b", "b", 0, 7, 2, -0.0f));  // -0.0 equals 0.0
    EXPECT_EQ(set.size(), sorted.size());
}

TEST(LcInfo, NotANumberAnswersFalseWithoutLookingFurther) {
    // a and b differ only in the last field, 0 against 5. Going past the not-a-number pair would
    // make a < b true.
    lcInfo a("x", "", "", 1, 1, kNaN, 0);
    lcInfo b("x", "", "", 1, 1, kNaN, 5);
    lcInfo c("x", "", "", 1, 1, 3, 5);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a < c);
    EXPECT_FALSE(c < a);
    // An earlier field still decides.
    EXPECT_TRUE(lcInfo("w", "", "", 1, 1, kNaN, 0) < a);
    lcInfo d("x", "", "", 1, 1, 3, kNaN);
    EXPECT_FALSE(c < d);
    EXPECT_FALSE(d < c);
}

TEST(LcInfo, FailingStreamIsTraced) {
    FailingBuf buf;
    std::ostream os(&buf);
    // Turns the refused write into an exception, which write must trace and pass on as an err.
    os.exceptions(std::ios::badbit);
    CoutCapture cap;
    err e = expectErr([&] { lcInfo().write(os); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (std::vector<std::string>{"Error caught in :  COMMON/util/lcInfo:N",
                                        "   in function :  lcInfo::write",
                                        "   with message :  ", "   error type :  unknown"}));
    EXPECT_EQ(e.getFunctionText(), "lcInfo::write");
    EXPECT_EQ(e.getMessage(), "");
}
