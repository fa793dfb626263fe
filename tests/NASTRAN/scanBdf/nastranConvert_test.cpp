// Recognition and conversion of bulk data field texts.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/scanBdf/scanBdf_support.hpp"

using dravik::nastran::scanBdf;

// Checks the static functions of scanBdf that recognise a field text and those that turn it into
// an integer, a real or a word. Recognition goes by the shape of the text and does not promise a
// number: "+-5" passes as an integer, yet converts to 0. The conversions can be called on a text
// without a recognition call before them, and they answer bad input with a value instead of an
// error. The three tests therefore cover shape, good numbers, and the value given for bad ones.
TEST(NastranConvert, Recognition) {
    struct Case {
        std::string text;
        bool white, characters, real, integer;
    };
    // The four answers are independent. "A.B" is both characters and real, while "1E-3" is nothing
    // at all, because an exponent letter needs a decimal point before it. A sign directly after
    // the digits makes a real ("5-"), but after a blank it leaves an integer ("5 -").
    const Case cases[] = {
        {"", true, false, false, false},
        {"        ", true, false, false, false},
        {" \t  \t", true, false, false, false},
        {"   12   ", false, false, false, true},
        {"-5", false, false, false, true},
        {"+-5", false, false, false, true},
        {" 1 2 ", false, false, false, true},
        {"5 -", false, false, false, true},
        {"\t7\t", false, false, false, true},
        {"5-", false, false, true, false},
        {"5.", false, false, true, false},
        {"-.5", false, false, true, false},
        {"1.5-3", false, false, true, false},
        {"1-3", false, false, true, false},
        {"25+4", false, false, true, false},
        {"1.5D-3", false, false, true, false},
        {"  -3.5  ", false, false, true, false},
        {"1E-3", false, false, false, false},
        {"1D-3", false, false, false, false},
        {"ABC DEF", false, true, false, false},
        {"\tabc", false, true, false, false},
        {"A.B", false, true, true, false},
        {"X1-2", false, true, true, false},
        {"*5", false, false, false, false},
        {"=", false, false, false, false},
        {"1A", false, false, false, false},
        {"\xe9t\xe9", false, false, false, false},
    };
    // The quotes make blanks and empty texts visible in a failure message.
    for (const Case& c : cases) {
        EXPECT_EQ(scanBdf::isNastranWhite(c.text), c.white) << '"' << c.text << '"';
        EXPECT_EQ(scanBdf::isNastranCharacters(c.text), c.characters) << '"' << c.text << '"';
        EXPECT_EQ(scanBdf::isNastranReal(c.text), c.real) << '"' << c.text << '"';
        EXPECT_EQ(scanBdf::isNastranInteger(c.text), c.integer) << '"' << c.text << '"';
    }
}

TEST(NastranConvert, Conversions) {
    struct IntCase {
        std::string text;
        int value;
    };
    // Reading stops at the first blank after the digits, so "12 34" gives 12. Both ends of the
    // 32-bit range must come through exactly.
    const IntCase ints[] = {{"   12   ", 12}, {"-5", -5}, {"+7", 7}, {" 1 2 ", 1}, {"12 34", 12},
                            {"5 -", 5},       {"\t9", 9}, {"-2147483648", -2147483648},
                            {"2147483647", 2147483647}};
    for (const IntCase& c : ints) EXPECT_EQ(scanBdf::NastranStr2int(c.text), c.value) << c.text;

    struct RealCase {
        std::string text;
        float value;
    };
    // A sign after the digits starts a power of ten, with or without a point or letter: "25+4" is
    // 25 times 10^4, or 250000. In "1.5 E3" the blank ends the number, so the exponent is ignored.
    // 1e-50 is too small for a float and becomes zero.
    const RealCase reals[] = {
        {"5.", 5.0f},        {"-.5", -0.5f},        {"1.5", 1.5f},       {"1.5-3", 0.0015f},
        {"1.-3", 0.001f},    {"1-3", 0.001f},       {"25+4", 250000.0f}, {"1.5D-3", 0.0015f},
        {"1.5d+2", 150.0f},  {"1.E-3", 0.001f},     {"  -3.5  ", -3.5f}, {"-2.+4", -20000.0f},
        {"+1.5", 1.5f},      {"1.5e+2", 150.0f},    {"7.", 7.0f},        {".5", 0.5f},
        {"1+5", 100000.0f},  {"1.5 E3", 1.5f},      {"\t2.5\t", 2.5f},   {"-1.5-3", -0.0015f},
        {"3.4+38", 3.4e38f}, {"1.-50", 0.0f},       {"-1.-50", -0.0f},
    };
    // EXPECT_EQ compares floats exactly, so each result must round to the same float as the
    // literal.
    for (const RealCase& c : reals)
        EXPECT_EQ(scanBdf::NastranStr2real(c.text), c.value) << c.text;
    // Needed on its own, since -0.0f == 0.0f holds and the table cannot see a lost sign.
    EXPECT_TRUE(std::signbit(scanBdf::NastranStr2real("-1.-50")));

    // A long free-field text is read like a short one.
    EXPECT_EQ(scanBdf::NastranStr2real(std::string(70, ' ') + "2.5-1"), 0.25f);
    // The exponent comes after 82 characters; a reader that gave up among the zeros would return 1
    // instead of 0.001.
    EXPECT_EQ(scanBdf::NastranStr2real("1." + std::string(80, '0') + "-3"), 0.001f);

    EXPECT_EQ(scanBdf::NastranStr2char("ABC DEF"), "ABC");
    EXPECT_EQ(scanBdf::NastranStr2char("  abc\t"), "abc");
    // Carriage return and line feed count as blanks here, so no word is left.
    EXPECT_EQ(scanBdf::NastranStr2char("\r\n"), "");
    EXPECT_EQ(scanBdf::NastranStr2char(""), "");
}

TEST(NastranConvert, UnreadableNumbersGiveZeroOrTheNearestBound) {
    // The conversions report nothing: the field value refuses these texts
    // before it asks for their number.
    const int maxInt = std::numeric_limits<int>::max(), minInt = std::numeric_limits<int>::min();
    const float maxReal = std::numeric_limits<float>::max();
    struct Case {
        std::string text;
        bool integer;
        // A double holds the int bounds and the float bounds exactly. A float would round
        // 2147483647 up to 2147483648, which no longer fits the cast back to int.
        double value;
    };
    // Malformed texts give 0, even when they begin with good digits ("12-+3"), whereas numbers out
    // of range give the nearest bound: 1e39 exceeds the largest float, about 3.4e38, and becomes
    // maxReal.
    const Case cases[] = {
        {"+-5", true, 0},
        {"- 5", true, 0},
        {"5+-", true, 0},
        {"12-+3", true, 0},
        {"2147483648", true, maxInt},
        {"-2147483649", true, minInt},
        {"99999999999999999999", true, maxInt},
        {"5-", false, 0},
        {"1.5E", false, 0},
        {"1.5-", false, 0},
        // Text stuck to the number; after a blank it is ignored ("1.5 E3").
        {"1..1.", false, 0},
        {"1.2.3", false, 0},
        {"1.5-3-", false, 0},
        {"-.5.", false, 0},
        {"A.B", false, 0},
        {"X1-2", false, 0},
        {".", false, 0},
        {"1.+39", false, maxReal},
        {"-1.+400", false, -maxReal},
    };
    for (const Case& c : cases) {
        // A fresh capture for each text, so output is blamed on the text that caused it.
        CoutCapture out;
        if (c.integer)
            EXPECT_EQ(scanBdf::NastranStr2int(c.text), static_cast<int>(c.value)) << c.text;
        else
            EXPECT_EQ(scanBdf::NastranStr2real(c.text), static_cast<float>(c.value)) << c.text;
        EXPECT_TRUE(out.lines().empty()) << c.text;
    }
}
