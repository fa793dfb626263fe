/*
 * Checks how allowables become neutral lines of the form "   key=value" and are parsed back. One
 * probe with every field set supplies the ordering and round-trip tests, while small hand-built
 * probes pin the exact text, the accepted keys and the failures. Written lines are split at '='
 * and fed to scanNeutralKeyVal on a fresh probe, then the map of defined values and the fields are
 * compared with the source. Both views are checked because a value has to reach each of them.
 */
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allowables_support.hpp"

using lines = std::vector<std::string>;
using valueMap = std::map<std::string, float>;

namespace {

const lines isoKeys = {"sc", "st", "ss", "ec", "et", "gs"};
const lines orthoKeys = {"s1c", "s1t", "s2c", "s2t", "s3c", "s3t", "s12", "s23", "s31", "e1c", "e1t",
                         "e2c", "e2t", "e3c", "e3t", "g12", "g23", "g31", "F12", "F23", "F31"};

// Every allowable defined, ilss included, with distinct values.
probe everything() {
    // No value is zero, so a field that was never set, which reads 0, cannot pass for one that
    // was. Small multiples of 1.5 are exact in float and in the seven digits written, which lets
    // the round trip compare with EXPECT_EQ.
    probe a;
    valueMap all;
    float v = 0.0f;
    for (const std::string& n : probe::fieldNames()) {
        v = -v + (v < 0 ? 1.5f : -1.5f); // -1.5, 3, -4.5, ...
        all[n] = v;
    }
    a.insertAllowables(all);
    return a;
}

// Cuts the key out between the three-space indent and the '=': in "   s1t=1.5" the '=' is at 6, so
// 3 characters from position 3 give "s1t". A wrong indent is reported but does not stop the loop.
lines keysOf(const lines& ls) {
    lines keys;
    for (const std::string& l : ls) {
        EXPECT_EQ(l.compare(0, 3, "   "), 0) << l;
        keys.push_back(l.substr(3, l.find('=') - 3));
    }
    return keys;
}

} // namespace

// Every defined allowable is written, whatever the type, so that nothing is
// lost on a round trip: the type orders the sets, and a material's ilss
// comes last.
TEST(AllowablesNeutral, TypeCodeOrdersTheSets) {
    const probe a = everything();
    lines both = isoKeys;
    both.insert(both.end(), orthoKeys.begin(), orthoKeys.end());
    lines isoFirst = both;
    isoFirst.push_back("ilss");
    lines orthoFirst = orthoKeys;
    orthoFirst.insert(orthoFirst.end(), isoKeys.begin(), isoKeys.end());
    orthoFirst.push_back("ilss");
    // Type 0 writes both sets without ilss, 2 and 3 share one order, and codes outside 0 to 3
    // write nothing.
    const std::vector<std::pair<int, lines>> cases = {
        {0, both}, {1, isoFirst}, {2, orthoFirst}, {3, orthoFirst}, {4, {}}, {-1, {}}};
    for (const auto& c : cases) {
        // The earlier content has to vanish even for types that write no line; left in, it would
        // also fail the indent check.
        lines out = {"kept?"};
        a.getNeutralLines(out, c.first);
        EXPECT_EQ(keysOf(out), c.second) << c.first;
    }
}

TEST(AllowablesNeutral, LinesOfDefinedKeysInWritingOrder) {
    probe a;
    lines out;
    a.getNeutralLines(out, 0);
    EXPECT_TRUE(out.empty());

    // The order given here is neither of the two written below, so the output order must come from
    // the type code.
    a.insertAllowables({{"g12", 0.02f}, {"s1t", 1500.0f}, {"sc", 150.0f}, {"ilss", 45.0f}});
    a.getNeutralLines(out, 2);
    EXPECT_EQ(out, (lines{"   s1t=1.500000e+003", "   g12=2.000000e-002", "   sc=1.500000e+002",
                          "   ilss=4.500000e+001"}));
    a.getNeutralLines(out, 1);
    EXPECT_EQ(out, (lines{"   sc=1.500000e+002", "   s1t=1.500000e+003", "   g12=2.000000e-002",
                          "   ilss=4.500000e+001"}));

    // The field gives the value; add appends, get replaces.
    probe b;
    b.insertAllowables({{"sc", -0.5f}});
    out = {"   head"};
    b.addNeutralLines(out, 1);
    b.addNeutralLines(out, 1);
    EXPECT_EQ(out, (lines{"   head", "   sc=-5.000000e-001", "   sc=-5.000000e-001"}));
    // A defined zero is still written: being defined does not depend on the value. The other keys
    // stay, as the stream output below shows.
    a.insertAllowables({{"sc", 0.0f}});
    a.getNeutralLines(out, 1);
    EXPECT_EQ(out[0], "   sc=0.000000e+000");

    std::ostringstream os;
    a.writeNeutralLines(os, 0);
    EXPECT_EQ(os.str(), "   sc=0.000000e+000\n   s1t=1.500000e+003\n   g12=2.000000e-002\n");
    std::ostringstream none;
    probe().writeNeutralLines(none, 0);
    EXPECT_EQ(none.str(), "");
}

TEST(AllowablesNeutral, WrittenLinesReadBack) {
    const probe a = everything();
    lines out;
    a.getNeutralLines(out, 0);
    probe b;
    for (const std::string& l : out) {
        const std::size_t eq = l.find('=');
        EXPECT_TRUE(b.scanNeutralKeyVal(l.substr(3, eq - 3), l.substr(eq + 1))) << l;
    }
    valueMap expected = a.getDataAllowables();
    // Type 0 leaves ilss out of the lines, so b never receives it and its field stays 0.
    expected.erase("ilss"); // a laminate writes its own
    EXPECT_EQ(b.getDataAllowables(), expected);
    for (const auto& e : expected) EXPECT_EQ(b.field(e.first), e.second) << e.first;
    EXPECT_EQ(b.field("ilss"), 0.0f);
    // A material's allowables come back whole, ilss included.
    a.getNeutralLines(out, 2);
    probe c;
    for (const std::string& l : out) {
        const std::size_t eq = l.find('=');
        EXPECT_TRUE(c.scanNeutralKeyVal(l.substr(3, eq - 3), l.substr(eq + 1))) << l;
    }
    EXPECT_EQ(c.getDataAllowables(), a.getDataAllowables());
}

TEST(AllowablesNeutral, ScanKeysAndValues) {
    probe a;
    // Either set whatever the entity; two- and three-digit exponents.
    EXPECT_TRUE(a.scanNeutralKeyVal("sc", "1.5e+02"));
    EXPECT_TRUE(a.scanNeutralKeyVal("F31", "1.5e+002"));
    EXPECT_EQ(a.field("sc"), 150.0f);
    EXPECT_EQ(a.field("F31"), 150.0f);

    // Seven significant digits: 1.0000001 comes back as 1.
    probe one;
    // The nearest float is about 1.00000012, which six decimals print as 1.000000e+000.
    one.insertAllowables({{"s12", 1.0000001f}});
    lines out;
    one.getNeutralLines(out, 2);
    ASSERT_EQ(out, (lines{"   s12=1.000000e+000"}));
    // "   s12=" is 7 characters long, so the value starts at 7.
    EXPECT_TRUE(a.scanNeutralKeyVal("s12", out[0].substr(7)));
    EXPECT_EQ(a.field("s12"), 1.0f);

    // The later line wins.
    EXPECT_TRUE(a.scanNeutralKeyVal("sc", "2.0e+02"));
    EXPECT_EQ(a.field("sc"), 200.0f);
    EXPECT_EQ(a.getDataAllowables().at("sc"), 200.0f);

    const valueMap before = a.getDataAllowables();
    // Keys match by exact case and spacing. The value is valid, so the key alone causes the
    // refusal, which is a false return and not an error.
    for (const std::string key : {"ILSS", "SC", "f12", "G12", " sc", "sc ", "", "UNITS"})
        EXPECT_FALSE(a.scanNeutralKeyVal(key, "3.0")) << key;
    EXPECT_EQ(a.getDataAllowables(), before);
    EXPECT_TRUE(a.scanNeutralKeyVal("ilss", "3.0"));
    EXPECT_EQ(a.field("ilss"), 3.0f);
}

TEST(AllowablesNeutral, ValueWithoutNumberIsAnError) {
    probe a;
    a.insertAllowables({{"s1t", 1500.0f}});
    for (const std::string text : {"abc", "", "  ", "e5", "-"}) {
        CoutCapture out;
        const dravik::err e = expectErr([&] { a.scanNeutralKeyVal("s1t", text, 4); });
        EXPECT_EQ(e.getFunctionText(), "allowables::scanNeutralKeyVal(...)") << text;
        EXPECT_EQ(out.lines().at(1), "   line 5: no number in \"" + text + "\"") << text;
        EXPECT_EQ(testing_support::withoutLineNumbers(out.lines()).at(0),
                  "Error in function allowables::scanNeutralKeyVal(...) (CLA/util/convert:N) :")
            << text;
    }
    // After all five failures the earlier value still stands, in the map and in the field.
    EXPECT_EQ(a.getDataAllowables(), (valueMap{{"s1t", 1500.0f}}));
    EXPECT_EQ(a.field("s1t"), 1500.0f);
    // The writer's special forms read back.
    EXPECT_TRUE(a.scanNeutralKeyVal("s2t", "inf"));
    EXPECT_EQ(a.field("s2t"), std::numeric_limits<float>::infinity());
}
