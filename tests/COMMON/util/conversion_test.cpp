/*
 * Pins down how util turns text into numbers and back, and how it edits strings and raw memory in
 * place. Readers are fed malformed and oversized text, writers are compared character by
 * character, and the in-place helpers are checked for what they must leave alone. The tests share
 * no state of their own.
 */
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/util.hpp"
#include "support/capture.hpp"

using dravik::util;

TEST(Conversion, ReadersTakeTheLeadingNumber) {
    struct IntCase {
        std::string text;
        int value;
    };
    // Text with no leading number gives 0, the same as a real zero, and values beyond int stop at
    // its limits instead of wrapping.
    for (const auto& c : std::vector<IntCase>{{"  42abc", 42},
                                              {"3.9", 3},
                                              {"-17", -17},
                                              {"", 0},
                                              {"abc", 0},
                                              {"   ", 0},
                                              {"99999999999", INT_MAX},
                                              {"-99999999999", INT_MIN}})
        EXPECT_EQ(util::str2int(c.text), c.value) << c.text;

    struct FloatCase {
        std::string text;
        float value;
    };
    for (const auto& c : std::vector<FloatCase>{{"-1.5e2xyz", -150.0f},
                                                {"0.1", 0.1f},
                                                {"  2.5E1", 25.0f},
                                                {"", 0.0f},
                                                {"x1", 0.0f}})
        EXPECT_EQ(util::str2float(c.text), c.value) << c.text;

    // str2double carries single precision: the float nearest to 0.1, widened.
    EXPECT_EQ(util::str2double("0.1"), static_cast<double>(0.1f));
    EXPECT_NE(util::str2double("0.1"), 0.1);
    EXPECT_EQ(util::str2double("nothing"), 0.0);
    // Overflow differs from str2int: 1e99 is past the float range and becomes infinity, not the
    // largest float.
    EXPECT_TRUE(std::isinf(util::str2float("1e99")));
}

TEST(Conversion, WritersUseGeneralFormAndOwnStrings) {
    EXPECT_EQ(util::int2str(INT_MIN), "-2147483648");
    EXPECT_EQ(util::int2str(0), "0");
    EXPECT_EQ(util::double2str(0.5), "0.5");
    EXPECT_EQ(util::double2str(0.0001), "0.0001");
    // Six significant digits: an exponent below -4 switches to scientific form, so 0.0001 stays
    // plain, while 1234567 loses its last digit.
    EXPECT_EQ(util::double2str(0.00001), "1e-05");
    EXPECT_EQ(util::double2str(1234567.0), "1.23457e+06");
    EXPECT_EQ(util::float2str(0.1f), "0.1");

    // Each function owns one string, overwritten by its next call only.
    const std::string& one = util::int2str(1);
    // Both references name the same string, so a caller that needs the first text must copy it
    // before calling again.
    const std::string& two = util::int2str(2);
    EXPECT_EQ(&one, &two);
    EXPECT_EQ(one, "2");
    const std::string& i = util::int2str(1);
    util::double2str(2.5);
    EXPECT_EQ(i, "1");
}

TEST(Conversion, StringHelpers) {
    std::string s = std::string("a\tb c\r\nd");
    util::removeWhiteCharacters(s);
    // The carriage return stays, so a line ending in \r\n keeps its \r.
    EXPECT_EQ(s, "abc\rd");
    std::string blanks = " \t\n  ";
    util::removeWhiteCharacters(blanks);
    EXPECT_EQ(blanks, "");
    std::string empty;
    util::removeWhiteCharacters(empty);
    EXPECT_EQ(empty, "");

    // The byte \xE9 lies outside ASCII and must pass through both case changes untouched.
    std::string words = "begin bulk 12;\xE9";
    std::string before = words;
    util::toUpper(words);
    EXPECT_EQ(words, "BEGIN BULK 12;\xE9");
    EXPECT_EQ(before, "begin bulk 12;\xE9");
    util::toLower(words);
    EXPECT_EQ(words, "begin bulk 12;\xE9");
}

TEST(Conversion, InitWordsToZeroClearsExactlyN) {
    int w[6] = {1, 2, 3, 4, 5, 6};
    util::initWordsToZero(0, w);
    util::initWordsToZero(-3, w);
    EXPECT_EQ(w[0], 1);
    // The count is in ints: taken as bytes, 4 would clear only w[0].
    util::initWordsToZero(4, w);
    EXPECT_EQ(std::vector<int>(w, w + 6), (std::vector<int>{0, 0, 0, 0, 5, 6}));
}

TEST(Conversion, SwapEndianness) {
    unsigned char four[4] = {1, 2, 3, 4};
    util::swapEndiannes4(four);
    EXPECT_EQ(std::vector<int>(four, four + 4), (std::vector<int>{4, 3, 2, 1}));
    unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The reversal spans all eight bytes; swapping each half alone would give 4 3 2 1 8 7 6 5.
    util::swapEndiannes8(eight);
    EXPECT_EQ(std::vector<int>(eight, eight + 8), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
}
