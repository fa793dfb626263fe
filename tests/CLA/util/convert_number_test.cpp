/*
 * Tables of texts and values are run through convert::fromNtrlStr and convert::toNtrlStr, and the
 * results are compared with what each row expects. The readers store into a target passed by
 * reference and leave it as it was when the text gives no usable number, so the tables start each
 * row from a marker value and expect that marker back on refusal. The writers return references to
 * texts that later calls overwrite, which has a test of its own. The last test changes the
 * process-wide locales and puts them back at its end.
 */
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/util/convert.hpp"

using namespace dravik::cla;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double quietNan = std::numeric_limits<double>::quiet_NaN();
// Markers that no accepted row yields, so a target left alone can be told from one that was
// written. -4.25 is exact in binary and survives the cast to float unchanged.
const int keptInt = -424242;
const double keptReal = -4.25;

} // namespace

// The reader skips leading white space, takes a sign and digits, and stops at the first other
// character: "3.9" gives 3, and "0x1A" gives 0 because the x ends the number. A value outside the
// int range is not clamped but refused.
TEST(ConvertNumbers, IntegerReader) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"42", 42},
        {" \t-7", -7},
        {"\r\n\v\f8", 8},
        {"+5", 5},
        {"12abc", 12},
        {"3.9", 3},
        {"1e3", 1},
        {"0x1A", 0},
        {"007", 7},
        {"-2147483648", INT_MIN},
        {"2147483647", INT_MAX},
        {"-0", 0},
        // Left as it was:
        {"2147483648", keptInt},
        {"-2147483649", keptInt},
        {"99999999999999999999999", keptInt},
        {".5", keptInt},
        {"abc", keptInt},
        {"-", keptInt},
        {"- 5", keptInt},
        {"+-5", keptInt},
        {"", keptInt},
        {"  \t ", keptInt},
    };
    for (const auto& c : cases) {
        // Set again for each row, so a refused row cannot pass on a value left by the row before.
        int v = keptInt;
        convert::fromNtrlStr(c.first, v);
        EXPECT_EQ(v, c.second) << "input '" << c.first << "'";
    }
}

// An exponent counts only when it has digits, so "1.5e+" reads as 1.5. Overflow and underflow to
// zero are refused, while a written zero such as "0e-99999" and the smallest denormal are
// accepted. "nan" and "inf" are refused although the writer produces them, so those values do not
// read back.
TEST(ConvertNumbers, DoubleReader) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1.5", 1.5},
        {"2.5e3xyz", 2500.0},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"1.5e", 1.5},
        {"1.5e+", 1.5},
        {"1.5E-x", 1.5},
        {"1,5", 1.0},
        {"1.5e+02", 150.0},
        {"1.5E+002", 150.0},
        {" \n+2", 2.0},
        {"3.333333e-001", 0.3333333},
        {"4.940656e-324", std::numeric_limits<double>::denorm_min()},
        {"0e-99999", 0.0},
        {"1.797693e+308", 1.797693e308},
        {"1.2.3", 1.2},
        // Left as it was:
        {"e5", keptReal},
        {".", keptReal},
        {".e1", keptReal},
        {"-", keptReal},
        {"nan", keptReal},
        {"inf", keptReal},
        {"-inf", keptReal},
        {"", keptReal},
        {"   ", keptReal},
        {"1e400", keptReal},
        {"-1e400", keptReal},
        {"1e-400", keptReal},
    };
    for (const auto& c : cases) {
        double v = keptReal;
        convert::fromNtrlStr(c.first, v);
        EXPECT_EQ(v, c.second) << "input '" << c.first << "'";
    }
    // -0.0 equals 0.0, so the table could not check the sign. Starting from 1.0 makes an untouched
    // target fail.
    double negativeZero = 1.0;
    convert::fromNtrlStr("-0.0", negativeZero);
    EXPECT_TRUE(negativeZero == 0.0 && std::signbit(negativeZero));
}

// The range check belongs to the double. "1e39" fits a double and becomes infinity when narrowed,
// and "1e-50" becomes 0 in the same way, whereas "1e400" already fails as a double and leaves the
// target alone.
TEST(ConvertNumbers, FloatReaderNarrowsTheDoubleValue) {
    const float finf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<std::string, float>> cases = {
        {"1.5", 1.5f},
        {"0.1", 0.1f},
        {"-.5e1", -5.0f},
        {"1e39", finf},
        {"-1e39", -finf},
        {"3.4028235e38", FLT_MAX},
        {"3.40282356e38", FLT_MAX},   // below the halfway point to the next power of 2
        {"3.4028236e38", finf},       // beyond it
        {"1e-50", 0.0f},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
        {"1e400", static_cast<float>(keptReal)},
        {"abc", static_cast<float>(keptReal)},
    };
    for (const auto& c : cases) {
        float v = static_cast<float>(keptReal);
        convert::fromNtrlStr(c.first, v);
        EXPECT_EQ(v, c.second) << "input '" << c.first << "'";
    }
}

TEST(ConvertNumbers, Writers) {
    const std::vector<std::pair<int, std::string>> ints = {
        {0, "0"}, {-12, "-12"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : ints) EXPECT_EQ(convert::toNtrlStr(c.first), c.second);

    // Six decimals and at least three exponent digits. Rounding can carry into the exponent:
    // 9.9999996 would be 10.000000 and is written as 1.000000e+001. A NaN loses its sign, an
    // infinity keeps it.
    const std::vector<std::pair<double, std::string>> reals = {
        {1.5, "1.500000e+000"},
        {-0.00125, "-1.250000e-003"},
        {250.0, "2.500000e+002"},
        {0.0, "0.000000e+000"},
        {-0.0, "-0.000000e+000"},
        {1.0 / 3.0, "3.333333e-001"},
        {123456789.0, "1.234568e+008"},
        {9.9999996, "1.000000e+001"},
        {1e100, "1.000000e+100"},
        {-1e-100, "-1.000000e-100"},
        {std::numeric_limits<double>::max(), "1.797693e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.940656e-324"},
        {inf, "inf"},
        {-inf, "-inf"},
        {quietNan, "nan"},
        {-quietNan, "nan"},
    };
    for (const auto& c : reals) EXPECT_EQ(convert::toNtrlStr(c.first), c.second) << c.second;

    const std::vector<std::pair<float, std::string>> floats = {
        {1.5f, "1.500000e+000"},
        {0.1f, "1.000000e-001"},
        {-0.00125f, "-1.250000e-003"},
        {FLT_MAX, "3.402823e+038"},
        {std::numeric_limits<float>::denorm_min(), "1.401298e-045"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : floats) EXPECT_EQ(convert::toNtrlStr(c.first), c.second) << c.second;
}

TEST(ConvertNumbers, FloatsReadBackToSevenSignificantDigits) {
    // About 1.00000012, which differs from 1 in the eighth digit. Its text is the same as that of
    // 1.0f, so it reads back as 1.0f and not as itself.
    const float next = std::nextafter(1.0f, 2.0f);
    for (float f : {1.0f, next}) {
        EXPECT_EQ(convert::toNtrlStr(f), "1.000000e+000");
        float back = 0.0f;
        convert::fromNtrlStr(convert::toNtrlStr(f), back);
        EXPECT_EQ(back, 1.0f);
    }
    for (float f : {0.1f, -2.5e-7f, 123.4567f, 3.0e38f, FLT_MAX, -1.0e-30f}) {
        float back = 0.0f;
        convert::fromNtrlStr(convert::toNtrlStr(f), back);
        // Rounding to six decimals costs at most a relative 5e-7, so 1e-6 leaves room for the
        // narrowing to float.
        EXPECT_NEAR(back, f, std::fabs(f) * 1e-6f) << convert::toNtrlStr(f);
    }
}

TEST(ConvertNumbers, EachWriterOverwritesOnlyItsOwnResult) {
    // Held by reference on purpose: float, double and int each have a text of their own, and a
    // later call of the same type shows through the earlier reference. Code that needs a result
    // for longer has to copy it.
    const std::string& f = convert::toNtrlStr(1.5f);
    const std::string& d = convert::toNtrlStr(2.5);
    const std::string& i = convert::toNtrlStr(7);
    convert::toNtrlStr(3.5f);
    EXPECT_EQ(f, "3.500000e+000");
    EXPECT_EQ(d, "2.500000e+000");
    EXPECT_EQ(i, "7");
    convert::toNtrlStr(4.5);
    convert::toNtrlStr(-8);
    EXPECT_EQ(f, "3.500000e+000");
    EXPECT_EQ(d, "4.500000e+000");
    EXPECT_EQ(i, "-8");
}

namespace {

// Comma as decimal point and '.' grouping by three, as several European
// locales have.
struct commaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // One character whose value 3 is the group size. The last size repeats, so 1234567 would be
    // printed as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

TEST(ConvertNumbers, IndependentOfTheProcessLocale) {
    // The C library locale: a comma locale when the machine has one.
    std::string cLocale;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                             "fr_FR", "de_DE@euro", "fr_FR@euro"}) {
        // setlocale returns null and changes nothing when the machine lacks the locale, so the
        // loop goes on to the next name.
        if (std::setlocale(LC_ALL, name)) {
            cLocale = name;
            break;
        }
    }
    if (cLocale.empty()) {
        const char* fallback = std::setlocale(LC_ALL, "");
        cLocale = fallback ? fallback : "C";
    }
    SCOPED_TRACE("C locale: " + cLocale);
    // The C++ global locale always with a comma and digit grouping, so that
    // any stream created from now on would use them.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new commaNumpunct));
    // A stream takes the global locale when it is constructed, so the probe must come after the
    // change. It proves that the comma locale is in force; otherwise the checks below would pass
    // without showing anything.
    std::ostringstream probe;
    probe << 1234.5;
    ASSERT_EQ(probe.str(), "1.234,5");

    EXPECT_EQ(convert::toNtrlStr(1.5f), "1.500000e+000");
    EXPECT_EQ(convert::toNtrlStr(-1234.5), "-1.234500e+003");
    EXPECT_EQ(convert::toNtrlStr(1234567), "1234567");
    EXPECT_EQ(convert::toNtrlStr(idfier(1234567, "a")), "[1234567,\"a\"]");
    float f = 0.0f;
    convert::fromNtrlStr("1.5", f);
    EXPECT_EQ(f, 1.5f);
    // The comma still ends the number, as it does under the "C" locale, and "1.234.567" below
    // stops at its first point.
    convert::fromNtrlStr("2,5", f);
    EXPECT_EQ(f, 2.0f);
    double d = 0.0;
    convert::fromNtrlStr("-1.234500e+003", d);
    EXPECT_EQ(d, -1234.5);
    int i = 0;
    convert::fromNtrlStr("1.234.567", i);
    EXPECT_EQ(i, 1);
    idfier id;
    convert::fromNtrlStr("[1234567]", id);
    EXPECT_EQ(id.intId, 1234567);

    // Both locales belong to the whole process and would otherwise affect tests that run later.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}
