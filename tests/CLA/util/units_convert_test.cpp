/*
 * Checks the units class's conversions between unit systems, from single factors to whole
 * formulas. Helpers build a system either from a raw packed word, with one four-bit field per
 * category, or from category and unit names, and the tests pass two such systems to static
 * conversion functions held in tables. The tests cover values that must come back untouched, the
 * factor of each unit, the float factor between two systems, the formulas that combine factors,
 * and temperatures with an offset. Many comparisons are exact, so the precision and rounding of
 * the arithmetic are part of what they pin down.
 */
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/util/units.hpp"

using namespace dravik::cla;
using T = units::types;

namespace {

// Deriving from units gives access to unitWord, so a test can store field values that no unit name
// produces, such as 15.
struct wordProbe : units {
    explicit wordProbe(unsigned int w) { unitWord = w; }
};

// Returned by value as units: only the base part of the probe is kept, and that part holds the
// word.
units withWord(unsigned int w) { return wordProbe(w); }

// Starts from the default system, and setUnits replaces only the categories named: {{"L", "mm"}}
// gives millimetres together with kg, N and the other defaults.
units named(const std::map<std::string, std::string>& names) {
    units u;
    u.setUnits(names);
    return u;
}

// NaN is unequal to itself and -0.0f equals 0.0f, so an unchanged value can only be proved by its
// bits. memcpy reads them without breaking the aliasing rules.
std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

using conversion = float (*)(float, const units&, const units&);

struct conversionCase {
    const char* name;
    conversion fn;
    unsigned int mask; // categories the quantity depends on
};

// Each hexadecimal digit of a mask is one category, from the right L, M, F, t, T, E, W. Pressure
// is force over area, hence 0x00000F0F: F and L. A mask lacking a category that the formula uses
// makes the first test fail; one that is too wide makes that test check less.
const std::vector<conversionCase> conversions = {
    {"length", &units::convertLength, 0x0000000F},
    {"mass", &units::convertMass, 0x000000F0},
    {"energy", &units::convertEnergy, 0x00F00000},
    {"pressure", &units::convertPressure, 0x00000F0F},
    {"shell force", &units::convertShellForce, 0x00000F0F},
    {"shell moment", &units::convertShellMoment, 0x00000F0F},
    {"shell curvature", &units::convertShellCurvature, 0x0000000F},
    {"density", &units::convertDensity, 0x000000FF},
    {"CTE", &units::convertCTE, 0x000F0000},
    {"CME", &units::convertCME, 0x0F000000},
    {"moisture", &units::convertMoisture, 0x0F000000},
    {"relative temperature", &units::convertRelativeTemperature, 0x000F0000},
    {"absolute temperature", &units::convertAbsoluteTemperature, 0x000F0000},
    {"specific heat capacity", &units::convertSpecificHeatCapacity, 0x00FF00F0},
    {"volumic heat capacity", &units::convertVolumicHeatCapacity, 0x00FF000F},
    {"thermal conductivity", &units::convertThermalConductivity, 0x00FFF00F},
    {"moisture conductivity", &units::convertMoistureConductivity, 0x0000F00F},
};

// Values that needless arithmetic could alter: 1.2345678f may lose its last bit, -3.0e38f is close
// to the float limit and overflows when scaled up, and the smallest denormal vanishes when scaled
// down.
const std::vector<float> oddValues = {
    std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::infinity(),  -0.0f,
    1.2345678f,                              -3.0e38f,
    std::numeric_limits<float>::denorm_min(),
};

} // namespace

TEST(UnitsConvert, AgreeingSystemsReturnTheValueBitForBit) {
    // Read from the right: 4 is m, 2 is kg, then 1 each for N, s, degree Celsius, J and %w.
    const unsigned int defaultWord = 0x01111124;
    const unsigned int otherWord = 0x0F632353; // every field differs from the default
    for (const conversionCase& c : conversions) {
        // Equal words, whatever they hold.
        for (unsigned int w : {defaultWord, otherWord, 0u}) {
            for (float v : oddValues) {
                EXPECT_EQ(bitsOf(c.fn(v, withWord(w), withWord(w))), bitsOf(v)) << c.name;
            }
        }
        // Words that differ only outside the quantity's categories.
        const units from = withWord(defaultWord);
        // Takes the masked fields from the default and the rest from otherWord. For pressure this
        // is 0x00000104 | 0x0F632050 = 0x0F632154: still m and N, all else changed.
        const units to = withWord((defaultWord & c.mask) | (otherWord & ~c.mask));
        for (float v : oddValues) {
            EXPECT_EQ(bitsOf(c.fn(v, from, to)), bitsOf(v)) << c.name;
            EXPECT_EQ(bitsOf(c.fn(v, to, from)), bitsOf(v)) << c.name;
        }
    }
}

TEST(UnitsConvert, FactorOfEveryUnit) {
    struct factorCase {
        // The factor is the number of default units in one of this unit: 1 ft is 0.3048 m.
        unsigned int type;
        std::string name;
        double factor;
    };
    // The degree names are split in two literals because C and F are hexadecimal digits: in one
    // literal they would be read as part of the \xB0 escape.
    const std::vector<factorCase> cases = {
        {T::L, "micron", 1e-6},        {T::L, "mm", 0.001},         {T::L, "cm", 0.01},
        {T::L, "m", 1},                {T::L, "mil", 2.54e-5},      {T::L, "in", 0.0254},
        {T::L, "ft", 0.3048},          {T::M, "g", 0.001},          {T::M, "kg", 1},
        {T::M, "t", 1000},             {T::M, "dat", 10000},        {T::M, "lbm", 0.45359237},
        {T::M, "kbm", 453.59237},      {T::F, "N", 1},              {T::F, "daN", 10},
        {T::F, "kN", 1000},            {T::F, "kgf", 9.80665},      {T::F, "lbf", 4.4482216153},
        {T::F, "kips", 4448.2216153},  {T::t, "s", 1},              {T::t, "min", 60},
        {T::t, "hour", 3600},          {T::T, "\xB0" "C", 1},       {T::T, "K", 1},
        {T::T, "\xB0" "F", 5.0 / 9.0}, {T::E, "J", 1},              {T::E, "cal", 4.1868},
        {T::E, "BTU", 1054.35},        {T::E, "ft.lbf", 1.3558179483},
        {T::E, "in.lbf", 0.112984829}, {T::E, "kgf.m", 9.80665},    {T::W, "%w", 1},
    };
    for (const factorCase& c : cases) {
        units u = withWord(0);
        u.setUnit(c.type, c.name);
        EXPECT_EQ(u.getFactorWrtDefault(c.type), c.factor) << c.name;
        // The other categories of that system have no unit: factor 1.
        for (unsigned int other = T::L; other <= T::W; ++other) {
            if (other != c.type) {
                EXPECT_EQ(u.getFactorWrtDefault(other), 1.0) << c.name;
            }
        }
    }
}

TEST(UnitsConvert, UndefinedUnitsAndCategoriesHaveFactorOne) {
    const units full = withWord(0x0FFFFFFF);
    const units unlisted = withWord(0x08774788); // first field value past each list
    // Categories are numbered 1 to 7; 0, 8 and 9 test both sides of that range.
    for (unsigned int type = 0; type <= 9; ++type) {
        EXPECT_EQ(withWord(0).getFactorWrtDefault(type), 1.0) << type;
        EXPECT_EQ(full.getFactorWrtDefault(type), 1.0) << type;
        EXPECT_EQ(unlisted.getFactorWrtDefault(type), 1.0) << type;
    }
    EXPECT_EQ(units().getFactorWrtDefault(T::NONE), 1.0);
    EXPECT_EQ(units().getFactorWrtDefault(0xFFFFFFFFu), 1.0);
    // An undefined unit converts like the default unit of its category.
    const units mm = named({{"L", "mm"}});
    // The source has 0 in its length field and counts as metres, so the result is 1 / 0.001.
    EXPECT_EQ(units::convertLength(1.0f, withWord(0x01111120), mm), 1000.0f);
}

TEST(UnitsConvert, FactorBetweenSystemsIsRoundedToFloat) {
    const units mm = named({{"L", "mm"}});
    const units m;
    EXPECT_EQ(units::getFactor(T::L, mm, m), static_cast<float>(0.001));
    EXPECT_EQ(units::getFactor(T::L, m, mm), 1000.0f);
    // 1000 N over 10 N: neither side is the default unit, so both factors take part.
    EXPECT_EQ(units::getFactor(T::F, named({{"F", "kN"}}), named({{"F", "daN"}})), 100.0f);
    EXPECT_EQ(units::getFactor(T::W, mm, withWord(0)), 1.0f);
    // 12 is no category, so each system contributes 1.
    EXPECT_EQ(units::getFactor(12, mm, m), 1.0f);
}

TEST(UnitsConvert, KnownValues) {
    const units mmN = named({{"L", "mm"}});
    const units m;
    const units in = named({{"L", "in"}});
    const units kelvin = named({{"T", "K"}});
    const units fahrenheit = named({{"T", "\xB0" "F"}});

    // The length factor is the float nearest to 0.001, squared in double.
    EXPECT_EQ(units::convertPressure(1.0f, mmN, m), 999999.875f);
    // In this direction the factor is 1000, exact as a float. In the other, 1 / 1.000000095e-6 is
    // about 999999.905, and floats of that size lie 0.0625 apart, which gives 999999.875.
    EXPECT_EQ(units::convertPressure(1.0f, m, mmN), 1e-6f);
    EXPECT_EQ(units::convertLength(1.0f, mmN, in), 0.0393700786f);
    // An expansion coefficient is per degree, so its value is divided by the 5/9 that a
    // temperature difference is multiplied by.
    EXPECT_EQ(units::convertCTE(1.0f, fahrenheit, m), 1.79999995f);
    EXPECT_EQ(units::convertRelativeTemperature(1.0f, m, fahrenheit), 1.8f);

    // Kelvin and degree Celsius have the same size.
    for (const auto& c : conversions) {
        // Left out because of its offset: 2.5 degrees Celsius is 275.65 K.
        if (c.fn == &units::convertAbsoluteTemperature) continue;
        EXPECT_EQ(c.fn(2.5f, m, kelvin), 2.5f) << c.name;
        EXPECT_EQ(c.fn(2.5f, kelvin, m), 2.5f) << c.name;
    }
}

TEST(UnitsConvert, FormulasCombineTheRightFactors) {
    // Every category differs, with a factor other than 1 wherever one exists.
    const units a = named({{"L", "mm"}, {"M", "g"}, {"F", "daN"}, {"t", "min"},
                           {"T", "\xB0" "F"}, {"E", "cal"}});
    const units b = named({{"L", "in"}, {"M", "lbm"}, {"F", "kgf"}, {"t", "hour"},
                           {"T", "K"}, {"E", "ft.lbf"}});
    // Each factor is rounded to float first and then used in double, as getFactor returns a float.
    // Leaving out the cast would shift some expected values by a bit.
    const double fL = static_cast<float>(0.001 / 0.0254);
    const double fM = static_cast<float>(0.001 / 0.45359237);
    const double fF = static_cast<float>(10 / 9.80665);
    const double ft = static_cast<float>(60.0 / 3600.0);
    const double fT = static_cast<float>(5.0 / 9.0);
    const double fE = static_cast<float>(4.1868 / 1.3558179483);
    // 3.25 is exact in binary, so rounding comes from the factors and the final result alone.
    const double v = 3.25f;
    // Both systems keep %w, the only unit of its category, so CME and moisture are expected back
    // unchanged.
    const std::vector<std::pair<conversion, double>> cases = {
        {&units::convertLength, v * fL},
        {&units::convertMass, v * fM},
        {&units::convertEnergy, v * fE},
        {&units::convertPressure, v * fF / (fL * fL)},
        {&units::convertShellForce, v * fF / fL},
        {&units::convertShellMoment, v * fF},
        {&units::convertShellCurvature, v / fL},
        {&units::convertDensity, v * fM / (fL * fL * fL)},
        {&units::convertCTE, v / fT},
        {&units::convertCME, v},
        {&units::convertMoisture, v},
        {&units::convertRelativeTemperature, v * fT},
        {&units::convertSpecificHeatCapacity, v * fE / (fM * fT)},
        {&units::convertVolumicHeatCapacity, v * fE / (fL * fL * fL * fT)},
        {&units::convertThermalConductivity, v * fE / (fL * ft * fT)},
        {&units::convertMoistureConductivity, v / (fL * ft)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The expected value is rounded to float once, at the end; rounding between the steps of a
        // formula could miss this exact comparison.
        EXPECT_EQ(cases[i].first(3.25f, a, b), static_cast<float>(cases[i].second)) << i;
    }
    // Converting there and back comes home up to float rounding.
    for (const auto& c : cases) {
        // The two directions round their factors separately, so their product need not be exactly
        // 1. EXPECT_FLOAT_EQ allows four units in the last place.
        EXPECT_FLOAT_EQ(c.first(c.first(3.25f, a, b), b, a), 3.25f);
    }
}

TEST(UnitsConvert, AbsoluteTemperatures) {
    const units celsius;
    const units kelvin = named({{"T", "K"}});
    const units fahrenheit = named({{"T", "\xB0" "F"}});
    const units noUnit = named({{"T", "NONE"}});
    // The temperature field holds 7, past the three listed units, while the other fields keep the
    // default.
    const units unlisted = withWord(0x01171124);
    struct tempCase {
        float v;
        const units* from;
        const units* to;
        float expected;
    };
    const std::vector<tempCase> cases = {
        {0.0f, &celsius, &kelvin, 273.149994f},
        {100.0f, &celsius, &fahrenheit, 212.0f},
        {100.0f, &fahrenheit, &celsius, 37.7777786f},
        {212.0f, &fahrenheit, &kelvin, 373.149994f},
        {273.15f, &kelvin, &celsius, 0.0f},
        {0.0f, &kelvin, &fahrenheit, -459.67f},
        {-40.0f, &celsius, &fahrenheit, -40.0f},
        {-40.0f, &fahrenheit, &celsius, -40.0f},
        {25.0f, &celsius, &celsius, 25.0f},
        // Undefined target: the value stays as it came.
        {300.0f, &kelvin, &noUnit, 300.0f},
        {300.0f, &fahrenheit, &unlisted, 300.0f},
        // Undefined source: taken as degrees Celsius.
        {20.0f, &noUnit, &kelvin, 293.149994f},
        {100.0f, &unlisted, &fahrenheit, 212.0f},
        {20.0f, &noUnit, &celsius, 20.0f},
    };
    for (const tempCase& c : cases) {
        // For the expected 0.0f the tolerance is only a few denormals, so 273.15f has to cancel
        // completely against the offset.
        EXPECT_FLOAT_EQ(units::convertAbsoluteTemperature(c.v, *c.from, *c.to), c.expected)
            << c.v;
    }
    // Repeats some of the cases without the tolerance.
    EXPECT_EQ(units::convertAbsoluteTemperature(0.0f, celsius, kelvin), 273.15f);
    EXPECT_EQ(units::convertAbsoluteTemperature(100.0f, fahrenheit, celsius), 37.7777786f);
    EXPECT_EQ(units::convertAbsoluteTemperature(212.0f, fahrenheit, kelvin), 373.149994f);
    EXPECT_EQ(units::convertAbsoluteTemperature(100.0f, celsius, fahrenheit), 212.0f);
    // A set converted as the absolute value of 0 plus the differences.
    for (float v : {-10.0f, 0.0f, 37.5f, 1000.0f}) {
        // Only one term may carry the offset. For 37.5 degrees Fahrenheit, 255.372 + 20.833 gives
        // 276.206 K, the same as converting 37.5 directly.
        EXPECT_FLOAT_EQ(units::convertAbsoluteTemperature(0.0f, fahrenheit, kelvin) +
                            units::convertRelativeTemperature(v, fahrenheit, kelvin),
                        units::convertAbsoluteTemperature(v, fahrenheit, kelvin));
    }
}
