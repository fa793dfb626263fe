// The texts of the values of Gmsh text files: each is what printf's "%g"
// prints for the double of the value in the C locale, the form that the
// files have always had.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/dataBase/gmshText.hpp"

namespace {

namespace gmshText = dravik::common::gmshText;

std::string made(float v) {
    char buf[gmshText::longest];
    return std::string(buf, gmshText::put(buf, v));
}

std::string printed(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

float fromBits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::uint32_t bitsOf(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

} // namespace

TEST(GmshText, EdgeCases) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.333333"},
        {1e-4f, "0.0001"},
        {9.99999e-5f, "9.99999e-05"},
        {1e-5f, "1e-05"},
        {123456.0f, "123456"},
        // Exact ties at the sixth digit go to the even digit.
        {123456.5f, "123456"},
        {123457.5f, "123458"},
        {0.5f, "0.5"},
        {999999.0f, "999999"},
        {999999.5f, "1e+06"},
        {1e6f, "1e+06"},
        {1234567.0f, "1.23457e+06"},
        {-7.654321e-12f, "-7.65432e-12"},
        {1e27f, "1e+27"},
        {1e28f, "1e+28"},
        {1e-17f, "1e-17"},
        {1e-18f, "1e-18"},
        {FLT_MAX, "3.40282e+38"},
        {FLT_MIN, "1.17549e-38"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1.4013e-45"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(printed(c.v), c.text);
        EXPECT_EQ(made(c.v), c.text);
    }
}

TEST(GmshText, SameTextsAsPrintfOverTheFloats) {
    // A spread over all bit patterns, the neighbours of every power of ten
    // and of the values whose sixth digit is followed by a 5, and exact
    // ties.
    long mismatches = 0;
    auto check = [&](float v) {
        if (made(v) != printed(v) && ++mismatches <= 10)
            ADD_FAILURE() << "bits " << bitsOf(v) << ": " << made(v) << " instead of "
                          << printed(v);
    };
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 16411)
        check(fromBits(static_cast<std::uint32_t>(bits)));
    for (int e = -45; e <= 38; ++e) {
        for (double m : {1.0, 9.999995, 1.000005, 1.234565, 5.0}) {
            const std::uint32_t near = bitsOf(static_cast<float>(m * std::pow(10.0, e)));
            for (std::uint32_t k = 0; k < 64; ++k) {
                check(fromBits(near + k - 32));
                check(-fromBits(near + k - 32));
            }
        }
    }
    for (int i = 0; i < 20000; ++i) {
        check(static_cast<float>(i) + 0.5f);
        check((static_cast<float>(i) + 0.5f) / 1024.0f);
        check(static_cast<float>(i) * 0.001f);
    }
    EXPECT_EQ(mismatches, 0);
}
