/*
 * Checks how the units class stores a unit system and moves it in and out of text. A system is one
 * packed word with a four-bit field for each of seven categories, and most tests compare that word
 * through a small probe class. The tests follow it from names and codes, through the category
 * tables that are filled once per process, to the name map and the single UNITS text line. Bad
 * names, malformed lines and failed allocations are provoked as well, to show that the target
 * keeps its former contents.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/fresh_process.hpp"

#include "CLA/util/units.hpp"
#include "CLA/util/util_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using namespace dravik::cla;
using T = units::types;

namespace {

// Reads and sets the packed word, which the class keeps to itself.
struct wordProbe : units {
    // Copies the system so that the word of a const object can be read as well.
    explicit wordProbe(const units& u) : units(u) {}
    // The base constructor first sets the default system; the assignment then replaces the whole
    // word, with no check of the field values.
    explicit wordProbe(unsigned int w) { unitWord = w; }
    unsigned int word() const { return unitWord; }
};

unsigned int wordOf(const units& u) { return wordProbe(u).word(); }
units withWord(unsigned int w) { return wordProbe(w); }

// A single byte, 0xB0, comes before the letter. The literal is split because C and F are
// hexadecimal digits and would otherwise extend the escape.
const std::string degC = "\xB0" "C";
const std::string degF = "\xB0" "F";
// The pairs come in byte order of their keys, so the lower-case t follows W.
const std::string defaultLine = "   UNITS=[E=J;F=N;L=m;M=kg;T=\xB0" "C;W=%w;t=s]";

// The code is already shifted to its place in the word: "lbf" is the fifth force unit and has code
// 0x500, not 5.
struct unitEntry {
    unsigned int type;
    std::string name;
    unsigned int code;
};

// Every unit of every category, in table order.
const std::vector<unitEntry> allUnits = {
    {T::L, "micron", 0x1},     {T::L, "mm", 0x2},         {T::L, "cm", 0x3},
    {T::L, "m", 0x4},          {T::L, "mil", 0x5},        {T::L, "in", 0x6},
    {T::L, "ft", 0x7},         {T::M, "g", 0x10},         {T::M, "kg", 0x20},
    {T::M, "t", 0x30},         {T::M, "dat", 0x40},       {T::M, "lbm", 0x50},
    {T::M, "kbm", 0x60},       {T::F, "N", 0x100},        {T::F, "daN", 0x200},
    {T::F, "kN", 0x300},       {T::F, "kgf", 0x400},      {T::F, "lbf", 0x500},
    {T::F, "kips", 0x600},     {T::t, "s", 0x1000},       {T::t, "min", 0x2000},
    {T::t, "hour", 0x3000},    {T::T, degC, 0x10000},     {T::T, "K", 0x20000},
    {T::T, degF, 0x30000},     {T::E, "J", 0x100000},     {T::E, "cal", 0x200000},
    {T::E, "BTU", 0x300000},   {T::E, "ft.lbf", 0x400000}, {T::E, "in.lbf", 0x500000},
    {T::E, "kgf.m", 0x600000}, {T::W, "%w", 0x1000000},
};

// Valid for categories counted from 1: temperature, number 5, gives 0xF << 16 = 0xF0000. For 0 the
// subtraction wraps around and the shift would exceed the width of the word, so callers pass real
// categories only.
unsigned int fieldMask(unsigned int type) { return 0xFu << (4 * (type - 1)); }

// The lines expected on the console when the scan fails on a standard exception, with source line
// numbers removed. The using declaration is needed because lookup by argument type does not search
// testing_support for operands from std.
std::vector<std::string> scanTrace() {
    using testing_support::operator+;
    return testing_support::tracedLines("CLA/util/units:N",
                                        "units::scanNeutralLines(vector<string> &lines)") +
           std::vector<std::string>{"   error type :  std::out_of_range"};
}

} // namespace

// ---------------------------------------------------------------------------
// Unit word, names and codes

TEST(Units, DefaultSystemAndReset) {
    units u;
    EXPECT_EQ(wordOf(u), 0x01111124u);
    // Indexed by category number minus 1, so the order must follow the enumeration from L to W.
    const std::vector<std::string> names = {"m", "kg", "N", "s", degC, "J", "%w"};
    for (unsigned int type = T::L; type <= T::W; ++type) {
        // The masked field is passed without shifting it down: for mass, 0x01111124 & 0xF0 is
        // 0x20, the code of "kg".
        EXPECT_EQ(units::getValueNameFromType(type, wordOf(u) & fieldMask(type)),
                  names[type - 1])
            << type;
    }
    // Moves the word away from the default first; otherwise a reset that does nothing would pass.
    u.setUnit(T::L, "mm");
    u.initialize();
    EXPECT_EQ(wordOf(u), 0x01111124u);
    u.setUnit(T::L, "mm");
    u.clear();
    EXPECT_EQ(wordOf(u), 0x01111124u);

    // Holds mm, daN and BTU and leaves the other four fields at 0. A copy that filled empty
    // categories with default units would show up here.
    units a = withWord(0x00300202);
    units b(a);
    units c;
    c = a;
    units d;
    d.setUnits(a);
    units e;
    a.getUnits(e);
    for (const units* x : {&b, &c, &d, &e}) EXPECT_EQ(wordOf(*x), 0x00300202u);
}

TEST(Units, EveryUnitNameMapsToItsCodeAndBack) {
    for (const unitEntry& ue : allUnits) {
        EXPECT_EQ(units::getValueTypeFromName(ue.type, ue.name), ue.code) << ue.name;
        EXPECT_EQ(units::getValueNameFromType(ue.type, ue.code), ue.name) << ue.name;
        // No unit name is shared between categories.
        for (unsigned int other = 0; other <= 9; ++other) {
            // The same name asked for under another category, or under a number that is no
            // category, has to give 0.
            if (other != ue.type) {
                EXPECT_EQ(units::getValueTypeFromName(other, ue.name), 0u);
            }
        }
        units u;
        u.setUnit(ue.type, ue.name);
        // Only the field of the category changes: setting "lbf" turns 0x01111124 into 0x01111524.
        EXPECT_EQ(wordOf(u), (0x01111124u & ~fieldMask(ue.type)) | ue.code) << ue.name;
    }
}

TEST(Units, NamesThatAreNoUnitGiveZero) {
    // Names match in full, including case, blanks and length. The last entry is three characters
    // long with a zero byte at its end, so a comparison that stopped at the zero would wrongly
    // find "mm".
    const std::vector<std::pair<unsigned int, std::string>> cases = {
        {T::L, "kg"},   {T::L, "MM"},   {T::L, " mm"}, {T::L, "mm "}, {T::L, ""},
        {T::L, "NONE"}, {T::M, "NONE"}, {T::T, "NONE"}, {T::W, "NONE"},
        {T::T, "\xC2\xB0" "C"}, // degree sign in UTF-8
        {T::T, "C"},    {T::E, "ft.lbf "}, {T::L, std::string("mm\0", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(units::getValueTypeFromName(c.first, c.second), 0u) << c.second;
        units u;
        u.setUnit(c.first, c.second);
        // setUnit does not refuse an unknown name, it empties the field: "kg" given as a length
        // leaves 0x01111120. Refusing is left to setUnits and scanNeutralLines.
        EXPECT_EQ(wordOf(u), 0x01111124u & ~fieldMask(c.first)) << c.second;
    }
}

TEST(Units, SetUnitTouchesOneFieldAndIgnoresUnknownCategories) {
    // The mass field already holds 3, the tonne, so setting "t" must change nothing; were it taken
    // for the time category, the time field would move away from 3.
    units u = withWord(0x01333333);
    u.setUnit(T::L, "mm");
    EXPECT_EQ(wordOf(u), 0x01333332u);
    u.setUnit(T::M, "t"); // the tonne, not the time category
    EXPECT_EQ(wordOf(u), 0x01333332u);
    u.setUnit(T::W, "%w");
    EXPECT_EQ(wordOf(u), 0x01333332u);
    // 8 is the tricky one: its field would be the top four bits, which exist in a 32-bit word but
    // belong to no category.
    for (unsigned int bad : {0u, 8u, 15u, 0xFFFFFFFFu}) {
        for (const std::string name : {"mm", "kg", "", "NONE"}) {
            u.setUnit(bad, name);
            EXPECT_EQ(wordOf(u), 0x01333332u) << bad << " " << name;
        }
    }
}

TEST(Units, CodeToNameGivesNoneOutsideTheTable) {
    // A code counts only when it is in place and alone: 0x20 is "kg", but 2 is not shifted and
    // 0x21 carries a length bit as well. Code 0x10000000 has the right form for category 8, which
    // does not exist.
    const std::vector<std::pair<unsigned int, unsigned int>> cases = {
        {T::M, 2},          // field value not shifted into place
        {T::L, 0},          {T::W, 0},          {T::L, 0x8},
        {T::M, 0x70},       {T::T, 0x40000},    {T::W, 0x2000000},
        {T::M, 0x21},       // bits outside the mass field
        {T::L, 0x14},       {9, 0x1},           {0, 0},
        {T::NONE, 0x4},     {8, 0x10000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(units::getValueNameFromType(c.first, c.second), "NONE")
            << c.first << " " << std::hex << c.second;
    }
    // A code of field value 0 named and read back stays 0.
    for (unsigned int type = T::L; type <= T::W; ++type) {
        // "NONE" is the name given for an empty field and is no unit itself, so reading it gives 0
        // again.
        EXPECT_EQ(units::getValueTypeFromName(type, units::getValueNameFromType(type, 0)), 0u);
    }
}

TEST(Units, CodeToNameReturnsOneSharedText) {
    // The reference stays bound to text that the next call overwrites, so a caller who needs the
    // name for longer has to copy it.
    const std::string& first = units::getValueNameFromType(T::M, 0x20);
    EXPECT_EQ(first, "kg");
    units::getValueNameFromType(T::L, 0x7);
    EXPECT_EQ(first, "ft");
    units::getValueNameFromType(T::L, 0);
    EXPECT_EQ(first, "NONE");
}

TEST(Units, CategoryTablesAreEmptyUntilFilled) {
    // The tables are filled once per process: checked in a new one.
    testing_support::inFreshProcess([] {
        // Before the filling, an unknown name gives 0 and any number gives empty text; afterwards
        // a number outside the table gives "NONE".
        EXPECT_EQ(units::getTypeFromName("L"), 0u);
        EXPECT_EQ(units::getNameFromType(T::F), "");
        EXPECT_EQ(units::getNameFromType(12), "");
        // The lookups above must not have created entries that would stop the
        // filling.
        units::initCrossTables();
        // A second call finds the tables filled and must leave the entries as they are.
        units::initCrossTables();
        const std::vector<std::string> names = {"NONE", "L", "M", "F", "t", "T", "E", "W"};
        for (unsigned int id = 0; id < names.size(); ++id) {
            EXPECT_EQ(units::getTypeFromName(names[id]), id) << names[id];
            EXPECT_EQ(units::getNameFromType(id), names[id]);
        }
        EXPECT_EQ(units::getNameFromType(12), "NONE");
        EXPECT_EQ(units::getNameFromType(8), "NONE");
        // The names are case-sensitive and taken without trimming, which is what keeps t (time)
        // and T (temperature) apart.
        for (const std::string bad : {"l", " L", "L ", "X", "", "kg", "TT"}) {
            EXPECT_EQ(units::getTypeFromName(bad), 0u) << bad;
        }
        EXPECT_EQ(units::getNameFromType(12), "NONE"); // still not added
        EXPECT_EQ(units::getTypeFromName("t"), T::t);
        EXPECT_EQ(units::getTypeFromName("T"), T::T);
    });
}

TEST(Units, FailedTableFillingCanBeRetried) {
    // The tables are filled once per process: checked in a new one.
    testing_support::inFreshProcess([] {
        {
            CoutCapture cap;
            // Makes an allocation fail during the filling. The block ends before the checks below,
            // which need working allocation again.
            testing_support::AllocationFailureScope fail(0);
            dravik::err e = expectErr([] { units::initCrossTables(); });
            EXPECT_EQ(e.getFunctionText(), "units::initCrossTables(void)");
            EXPECT_EQ(e.getSourcePath(), "CLA/util/units");
        }
        // The failed attempt must leave no entries behind: a half-filled table could be mistaken
        // for a complete one, and the next call would then skip the filling.
        EXPECT_EQ(units::getNameFromType(T::L), "");
        units::initCrossTables();
        EXPECT_EQ(units::getNameFromType(T::L), "L");
        EXPECT_EQ(units::getTypeFromName("W"), T::W);
    });
}

TEST(Units, CheckEqualityComparesAllCategories) {
    units a;
    units b;
    EXPECT_TRUE(units::checkEquality(a, b));
    // %w is already the default, so the word does not change.
    b.setUnit(T::W, "%w");
    EXPECT_TRUE(units::checkEquality(a, b));
    b.setUnit(T::T, "K");
    EXPECT_FALSE(units::checkEquality(a, b));
    EXPECT_FALSE(units::checkEquality(b, a));
    a.setUnit(T::T, "K");
    EXPECT_TRUE(units::checkEquality(a, b));
    // "x" is no moisture unit, so the field drops to 0 and differs from the 1 in b.
    a.setUnit(T::W, "x");
    EXPECT_FALSE(units::checkEquality(a, b));
}

// ---------------------------------------------------------------------------
// Name map

TEST(UnitsMap, GetUnitsReplacesTheMapWithTheSevenCategories) {
    // Starts with stale keys and an old length: A and z must disappear and L must be overwritten.
    std::map<std::string, std::string> data = {{"A", "x"}, {"L", "old"}, {"z", "y"}};
    units u;
    u.getUnits(data);
    const std::map<std::string, std::string> expected = {
        {"E", "J"}, {"F", "N"}, {"L", "m"}, {"M", "kg"}, {"T", degC}, {"W", "%w"}, {"t", "s"}};
    EXPECT_EQ(data, expected);

    // The W field holds 15 rather than 0, yet it reads as "NONE" like an empty one. The map still
    // gets all seven keys.
    units odd = withWord(0x0F000037); // no energy, force, time, temperature; "ft"; "t"
    odd.getUnits(data);
    const std::map<std::string, std::string> oddNames = {
        {"E", "NONE"}, {"F", "NONE"}, {"L", "ft"}, {"M", "t"},
        {"T", "NONE"}, {"W", "NONE"}, {"t", "NONE"}};
    EXPECT_EQ(data, oddNames);
}

TEST(UnitsMap, SetUnitsSetsTheNamedCategoriesOnly) {
    struct setCase {
        std::map<std::string, std::string> data;
        unsigned int expected; // from the default word
    };
    // An unknown key is passed over without error, unlike an unknown unit under a known key.
    // "NONE" is accepted as a unit and empties the field: W goes from 1 to 0 and the word becomes
    // 0x00111124.
    const std::vector<setCase> cases = {
        {{}, 0x01111124},
        {{{"L", "mm"}, {"X", "kg"}}, 0x01111122},
        {{{"l", "mm"}}, 0x01111124},
        {{{" L", "mm"}}, 0x01111124},
        {{{"NONE", "mm"}}, 0x01111124},
        {{{"", "mm"}}, 0x01111124},
        {{{"t", "min"}, {"T", "K"}}, 0x01122124},
        {{{"M", "t"}}, 0x01111134},
        {{{"E", "BTU"}, {"F", "kips"}, {"L", "in"}, {"M", "lbm"}, {"T", degF}, {"W", "%w"},
          {"t", "hour"}},
         0x01333656},
        {{{"W", "NONE"}}, 0x00111124},
    };
    for (const setCase& c : cases) {
        units u;
        u.setUnits(c.data);
        EXPECT_EQ(wordOf(u), c.expected) << std::hex << c.expected;
    }
    // A name that its category does not know would leave the category
    // without unit, taken later for the default unit: refused, nothing set.
    // A temperature name gets a line that says the bytes of the degree
    // names, which look like what a UTF-8 source gives and are not.
    const std::string degreeLine = "   the degree names are the byte 0xB0 (the Latin-1 degree "
                                   "sign) followed by \"C\" or \"F\", not the UTF-8 sign (the "
                                   "bytes 0xC2 0xB0)";
    struct badCase {
        std::map<std::string, std::string> data;
        std::vector<std::string> message;
    };
    // In the second case the valid F comes before the faulty T in map order, so the names have to
    // be checked before the first one is set. In the last case the degree name stands under t, and
    // the extra line appears for T only.
    const badCase bad[] = {
        {{{"L", "mmm"}}, {"   unknown unit \"mmm\" for \"L\""}},
        {{{"F", "kN"}, {"T", "kg"}}, {"   unknown unit \"kg\" for \"T\"", degreeLine}},
        {{{"T", "\xC2\xB0" "C"}}, {"   unknown unit \"\xC2\xB0" "C\" for \"T\"", degreeLine}},
        {{{"T", "C"}}, {"   unknown unit \"C\" for \"T\"", degreeLine}},
        {{{"t", "\xB0" "C"}}, {"   unknown unit \"\xB0" "C\" for \"t\""}},
    };
    for (const badCase& c : bad) {
        SCOPED_TRACE(c.message[0]);
        units u;
        CoutCapture cap;
        expectErr([&] { u.setUnits(c.data); });
        // Also shows that the force unit of the mixed case was not applied.
        EXPECT_EQ(wordOf(u), 0x01111124u);
        const std::vector<std::string> printed = cap.lines();
        // The error's first line, the message, then the trace.
        const long n = static_cast<long>(c.message.size());
        // Stops the test here if too little was printed; the iterators and the index below would
        // otherwise run past the end.
        ASSERT_GE(printed.size(), c.message.size() + 2);
        EXPECT_EQ(std::vector<std::string>(printed.begin() + 1, printed.begin() + 1 + n),
                  c.message);
        // Compares the first 16 characters only, the length of "Error caught in ", as the rest of
        // the line varies.
        EXPECT_EQ(printed[c.message.size() + 1].compare(0, 16, "Error caught in "), 0);
    }
    // "NONE", refused where a conversion needs a unit, is not a misspelt
    // degree name: the message stays one line.
    EXPECT_EQ(units::unknownUnit({{"T", "NONE"}}, false), "unknown unit \"NONE\" for \"T\"");
}

TEST(UnitsMap, NamesRoundTripThroughTheMap) {
    for (const unitEntry& ue : allUnits) {
        units src = withWord(0);
        src.setUnit(ue.type, ue.name);
        std::map<std::string, std::string> data;
        src.getUnits(data);
        // Filled with sixes so that each "NONE" in the map has something to erase; a skipped
        // category would leave its 6 in the result.
        units dst = withWord(0x00666666);
        dst.setUnits(data);
        EXPECT_EQ(wordOf(dst), ue.code) << ue.name;
    }
}

// ---------------------------------------------------------------------------
// Neutral UNITS line

TEST(UnitsLine, DefaultLineAndVectorHandling) {
    units u;
    std::vector<std::string> lines = {"a", "b", "c"};
    // Appends to the vector, while getNeutralLines below replaces its contents.
    u.addNeutralLines(lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[3], defaultLine);
    u.getNeutralLines(lines);
    EXPECT_EQ(lines, std::vector<std::string>{defaultLine});

    units noLength;
    // Lower-case "none" is simply an unknown name, which empties the field; the line then shows it
    // as "NONE".
    noLength.setUnit(T::L, "none");
    noLength.getNeutralLines(lines);
    EXPECT_EQ(lines[0], "   UNITS=[E=J;F=N;L=NONE;M=kg;T=\xB0" "C;W=%w;t=s]");
    units back;
    // The target starts with metres, so the final 0 proves that reading "NONE" clears a category.
    back.scanNeutralLines(lines);
    EXPECT_EQ(wordOf(back), 0x01111120u);
}

TEST(UnitsLine, WrittenLinesReadBackToTheSameWord) {
    // Every unit once, spread over systems that exercise all categories.
    std::vector<units> systems;
    for (const unitEntry& ue : allUnits) {
        units u = withWord(0x01333333);
        u.setUnit(ue.type, ue.name);
        systems.push_back(u);
    }
    // The empty system, written with "NONE" for all seven categories.
    systems.push_back(withWord(0));
    for (const units& u : systems) {
        std::vector<std::string> lines;
        u.getNeutralLines(lines);
        // Starts from other units than the systems written, so that fields the reading fails to
        // set stand out.
        units back = withWord(0x00222222);
        back.scanNeutralLines(lines);
        EXPECT_EQ(wordOf(back), wordOf(u)) << lines[0];
    }
}

TEST(UnitsLine, ReadingFollowsTheScanRules) {
    struct scanCase {
        std::string line;
        unsigned int expected; // from the default word
    };
    // The two characters after "UNITS" are skipped whatever they are, so "UNITS==F=daN;" yields
    // F=daN. Both ";" and "]" close a pair, and "]" does not end the reading.
    const std::vector<scanCase> cases = {
        {"   UNITS=[L=mm]", 0x01111122},
        {"UNITS=[L=mm;L=cm]", 0x01111122},            // first occurrence wins
        {"UNITS=[L=mm;]", 0x01111122},
        {"UNITS=[]", 0x01111124},
        {"   UNITS=[", 0x01111124},
        {"UNITS=[L=mm]M=g;", 0x01111112},             // text after "]" is read too
        {"UNITS=[E=J;F=N;L=m;M=kg;T=\xB0" "F;W=%w;t=s]\r", 0x01131124},
        {"UNITS=[E=cal;F=kN;L=in;M=g;T=K;W=%w;t=min]\r", 0x01222316},
        {"xx UNITS=[F=daN]", 0x01111224},             // text before "UNITS" passed over
        {"UNITS==F=daN;", 0x01111224},
        {"UNITS=[;L=mm]", 0x01111122},                // empty pair ignored
        {"UNITS=[M=g;cm;]", 0x01111114},              // key kept, second unit ignored
    };
    for (const scanCase& c : cases) {
        units u;
        CoutCapture cap;
        u.scanNeutralLines({c.line});
        EXPECT_EQ(wordOf(u), c.expected) << c.line;
        // A line that is accepted must not print anything.
        EXPECT_EQ(cap.str(), "") << c.line;
    }

    // A unit name the category does not know is an error naming the line,
    // and the target keeps its units; "NONE", written for a category
    // without unit, reads back.
    for (const char* line : {"UNITS=[L= mm]", "UNITS=[T=\xC2\xB0" "C]", "UNITS=[F=N;L=furlong]"}) {
        // Differs from the default word in L, M and W, so a target reset to the defaults by the
        // failed read would be noticed.
        units u = withWord(0x00111111);
        CoutCapture cap;
        expectErr([&] { u.scanNeutralLines({line}); });
        ASSERT_GE(cap.lines().size(), 2u) << line;
        // The message follows the error's first line, hence index 1. Lines are counted from 1, and
        // 25 characters reach up to the opening quote of the unit name.
        EXPECT_EQ(cap.lines()[1].compare(0, 25, "   line 1: unknown unit \""), 0) << line;
        EXPECT_EQ(wordOf(u), 0x00111111u) << line;
    }
    units none;
    none.scanNeutralLines({"UNITS=[L=NONE]"});
    EXPECT_EQ(wordOf(none), 0x01111120u);

    // What the line names but would not set is refused the same way: a last
    // pair that nothing closes, a key that is no category.
    const std::pair<const char*, const char*> refused[] = {
        {"UNITS=[L=mm", "unit list not closed by \"]\""},
        {"UNITS:(F=daN)", "unit list not closed by \"]\""},
        {"UNITS=[L=mm]junk", "unit list not closed by \"]\""},
        {"UNITS=[Q=mm]", "unknown unit category \"Q\""},
        {"UNITS=[ L=mm]", "unknown unit category \" L\""},
        {"UNITS=[L=mm=cm;]", "unknown unit category \"mm\""},
    };
    // The first three end in text that neither ";" nor "]" closes: in "UNITS:(F=daN)" the round
    // bracket does not count. In "L=mm=cm" the second "=" turns mm into a key, which is then
    // refused as a category.
    for (const auto& r : refused) {
        units u = withWord(0x00111111);
        CoutCapture cap;
        expectErr([&] { u.scanNeutralLines({r.first}); });
        ASSERT_GE(cap.lines().size(), 2u) << r.first;
        EXPECT_EQ(cap.lines()[1], std::string("   line 1: ") + r.second) << r.first;
        EXPECT_EQ(wordOf(u), 0x00111111u) << r.first;
    }
}

TEST(UnitsLine, OnlyASingleLineIsRead) {
    units u = withWord(0x00111111);
    // Any number of lines other than one is passed over without error and without a reset, even if
    // the first line would be valid by itself.
    u.scanNeutralLines({});
    u.scanNeutralLines({defaultLine, defaultLine});
    u.scanNeutralLines({"UNITS=[L=mm]", "x"});
    EXPECT_EQ(wordOf(u), 0x00111111u);
}

TEST(UnitsLine, LineWithoutUnitListIsRefused) {
    // "UNITS" must be followed by two more characters; a line without "UNITS"
    // is refused the same way.
    for (const std::string line :
         {"UNITS", "   UNITS=", "UNITS=", "", "   L=mm]", "units=[L=mm]"}) {
        units u = withWord(0x00222222);
        CoutCapture cap;
        // Here the failure comes from a standard exception and not from a message of the scan, so
        // the error text is empty and the trace names std::out_of_range.
        dravik::err e = expectErr([&] { u.scanNeutralLines({line}); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), scanTrace()) << line;
        EXPECT_EQ(e.getFunctionText(), "units::scanNeutralLines(vector<string> &lines)");
        EXPECT_EQ(e.getSourcePath(), "CLA/util/units");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(wordOf(u), 0x00222222u) << line;
    }
}

TEST(UnitsLine, FailuresLeaveTheTargetsAsTheyWere) {
    // Fills the category tables beforehand, so that this one-time work does not mix with the
    // failures provoked below.
    units::initCrossTables();
    std::map<std::string, std::string> data = {{"A", "x"}};
    units u = withWord(0x00333333);
    // Moves the failure to a later allocation on each round, until a call gets through. Every
    // failed round must leave the map as it was, which means the new contents are complete before
    // they replace the old.
    for (long n = 0;; ++n) {
        bool failed = false;
        {
            CoutCapture cap;
            // Ends with the inner block, so the map built for the comparison after it can be
            // allocated.
            testing_support::AllocationFailureScope fail(n);
            try {
                u.getUnits(data);
            } catch (const dravik::err& e) {
                failed = true;
                EXPECT_EQ(e.getFunctionText(), "units::getUnits(map<string,string> &data) const");
            }
        }
        if (!failed) break;
        EXPECT_EQ(data, (std::map<std::string, std::string>{{"A", "x"}}));
    }
    // The successful round dropped the key A and left the seven categories.
    EXPECT_EQ(data.size(), 7u);

    const std::vector<std::string> lines = {"UNITS=[L=mm;M=g;F=kN;E=BTU]"};
    for (long n = 0;; ++n) {
        // A new target for each round, so that units set in one round cannot hide in the next.
        units target;
        bool failed = false;
        {
            CoutCapture cap;
            testing_support::AllocationFailureScope fail(n);
            try {
                target.scanNeutralLines(lines);
            } catch (const dravik::err&) {
                failed = true;
            }
        }
        if (!failed) {
            // mm, g, kN and BTU replace 4, 2, 1 and 1; time, temperature and moisture keep their
            // default of 1.
            EXPECT_EQ(wordOf(target), 0x01311312u);
            break;
        }
        // None of the four units may have been set when the scan fails, however late that happens.
        EXPECT_EQ(wordOf(target), 0x01111124u) << n;
    }
}
