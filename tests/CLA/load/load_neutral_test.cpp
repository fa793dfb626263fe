/*
 * Checks the text block from "BEGIN Load" to "END Load" in both directions. addNeutralLines
 * appends the block to a vector, getNeutralLines replaces the vector's content through it, and
 * writeNeutralLines sends the result to a stream; scanNeutralLines reads a block back. The text
 * has no place for finite-element data: shell results are left out and combined types are written
 * as their plain ones. The reader resets everything but the identifier before it applies a block,
 * and a refused block changes nothing.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/checks.hpp"
#include "CLA/load/load_support.hpp"

using dravik::cla::idfier;
using testing_support::expectPrintedAs;

namespace {

// The literal is split after \xB0 because C is a hexadecimal digit and would be taken into the
// escape. The degree sign is thus a single byte, not its two-byte UTF-8 form.
const std::string defaultUnitLine = "   UNITS=[E=J;F=N;L=m;M=kg;T=\xB0" "C;W=%w;t=s]";

lines block(const lines& inner) {
    lines out = {"BEGIN Load"};
    out.insert(out.end(), inner.begin(), inner.end());
    out.push_back("END Load");
    return out;
}

// Reads a block that must fail; returns the message.
std::string scanFailure(load& l, const lines& in) {
    CoutCapture out;
    expectErr([&] { l.scanNeutralLines(in); });
    return raisedMessage(out);
}

} // namespace

TEST(LoadNeutral, NewLoadBlock) {
    // Exponents have three digits, where printf commonly writes two. An undefined temperature or
    // moisture has no line at all.
    const lines expected = {"BEGIN Load",
                            "   ID=[]",
                            defaultUnitLine,
                            "   Nxx=0.000000e+000;\"FM\"",
                            "   Nyy=0.000000e+000;\"FM\"",
                            "   Nxy=0.000000e+000;\"FM\"",
                            "   Mxx=0.000000e+000;\"FM\"",
                            "   Myy=0.000000e+000;\"FM\"",
                            "   Mxy=0.000000e+000;\"FM\"",
                            "   Qxz=0.000000e+000;\"FM\"",
                            "   Qyz=0.000000e+000;\"FM\"",
                            "END Load"};
    const load l;
    lines out = {"dropped"};
    l.getNeutralLines(out);
    EXPECT_EQ(out, expected);
    out = {"kept"};
    l.addNeutralLines(out);
    // The line already there plus the twelve of the block.
    EXPECT_EQ(out.size(), 13u);
    EXPECT_EQ(out[0], "kept");

    expectPrintedAs(l, expected);
}

TEST(LoadNeutral, LoadingsAndTypeNames) {
    load l;
    l.setId(idfier(3, "case"));
    l.setMembrane(vec({150.0f, -2.5f, 0.0f}), "femFM", "SC", "NS");
    l.setFlexural(vec({0.0f, 0.0f, 1e-3f}), "FM", "FM", "femSC");
    l.setTinfsup("fem", 20.0f, 30.0f);
    l.setHinfsup("noFem", 0.0f, 0.0f);
    lines out;
    l.getNeutralLines(out);
    // Twelve lines plus Hinf and Hsup. The moisture is written although it is zero, because its
    // type is 0; the temperature of type "fem" is left out.
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[1], "   ID=[3,\"case\"]");
    EXPECT_EQ(out[3], "   Nxx=1.500000e+002;\"FM\"");
    EXPECT_EQ(out[4], "   Nyy=-2.500000e+000;\"SC\"");
    EXPECT_EQ(out[5], "   Nxy=0.000000e+000;\"NS\"");
    EXPECT_EQ(out[8], "   Mxy=1.000000e-003;\"SC\"");
    EXPECT_EQ(out[11], "   Hinf=0.000000e+000");
    EXPECT_EQ(out[12], "   Hsup=0.000000e+000");

    l.setTinfsup("", 20.0f, 30.0f);
    l.getNeutralLines(out);
    // The empty type name stands for 0, so the temperature now gets its two lines, ahead of the
    // moisture.
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(out[11], "   Tinf=2.000000e+001");
    EXPECT_EQ(out[12], "   Tsup=3.000000e+001");

    // Read back: the finite-element types come back plain, the shell
    // results are gone.
    load back = populated();
    back.scanNeutralLines(out);
    EXPECT_EQ(back.getId(), idfier(3, "case"));
    EXPECT_EQ(loadFields::word(back), defaultWord);
    // The former "femFM" and "femSC" return as 1 and 2, at index 0 and index 5.
    EXPECT_EQ(typesOf(back), (std::vector<int>{1, 2, 3, 1, 1, 2, 1, 1}));
    EXPECT_EQ(valuesOf(back.getFM()), valuesOf(l.getFM()));
    EXPECT_EQ(loadFields::thermalType(back), 0);
    EXPECT_EQ(back.getTsup(), 30.0f);
    EXPECT_EQ(loadFields::moistureType(back), 0);
    for (const dravik::result* r : shellSlots(back)) EXPECT_EQ(r, nullptr);
}

TEST(LoadNeutral, ComponentWithoutWrittenForm) {
    // The types 0, -1 and 10 are allowed in a load but have no text in the block.
    for (int type : {0, -1, 10}) {
        load l;
        l.setFlexural(vec({0, 0, 0}), 1, type, 1);
        lines out = {"before"};
        CoutCapture printed;
        expectErr([&] { l.addNeutralLines(out); });
        EXPECT_EQ(raisedMessage(printed), "invalid type of component");
        // The seven are BEGIN, ID, UNITS, the three membrane lines and Mxx. Lines are appended as
        // they are made, so a failure leaves the caller's vector with part of a block.
        EXPECT_EQ(out.size(), 1u + 7u) << type; // up to Mxx
        EXPECT_EQ(out.back(), "   Mxx=0.000000e+000;\"FM\"");
        printed.clear();

        std::ostringstream os;
        expectErr([&] { l.writeNeutralLines(os); });
        // The stream gets nothing, since all lines are collected before the first is written.
        EXPECT_EQ(os.str(), "");
        // The trace shows the nesting of the writers, from the innermost outwards.
        EXPECT_EQ(withoutLineNumbers(printed.lines()),
                  raised("addLoadComponent", "invalid type of component") +
                      traced("load::addNeutralLines(...)") + traced("load::getNeutralLines(...)") +
                      traced("load::writeNeutralLines(...)"));
    }
}

TEST(LoadNeutral, ReaderKeys) {
    load l;
    l.setId(idfier("kept"));
    l.setShellStrains(shellResult("s", 0, {{1, 1.0f}}));
    CoutCapture out;
    // The BEGIN and END texts may stand anywhere in their lines, and blanks around keys, "=" and
    // ";" are ignored. The order of the keys is free.
    l.scanNeutralLines({"  xx BEGIN Load yy", "\t Nxy =  2.5e+1 ;  \"NS\" ", "T=20",
                        "Tsup=30", "Hsup=1.5", "nxx=7;\"FM\"", "H=3", "Qyz=1;\"SC\"",
                        "UNITS=[L=mm]", "-- END Load --"});
    // Keys are case-sensitive, and "H" is not a key although "T" is. Unknown lines are printed and
    // skipped, not refused.
    EXPECT_EQ(out.lines(), (lines{"nxx=7;\"FM\"", "H=3"}));
    EXPECT_EQ(l.getId(), idfier("kept")); // no ID line
    // UNITS comes after Nxy, and the value is still 25: the line states the units and converts
    // nothing.
    EXPECT_EQ(valuesOf(l.getFM()), (std::vector<float>{0, 0, 25, 0, 0, 0}));
    EXPECT_EQ(valuesOf(l.getQ()), (std::vector<float>{0, 1}));
    EXPECT_EQ(typesOf(l), (std::vector<int>{1, 1, 3, 1, 1, 1, 1, 2}));
    EXPECT_EQ(loadFields::thermalType(l), 0);
    EXPECT_EQ(l.getTinf(), 20.0f);
    EXPECT_EQ(l.getTsup(), 30.0f);
    EXPECT_EQ(loadFields::moistureType(l), 0);
    EXPECT_EQ(l.getHinf(), 0.0f);
    // Hsup alone defines the moisture and leaves Hinf at 0.
    EXPECT_EQ(l.getHsup(), 1.5f);
    EXPECT_EQ(l.getShellStrains(), nullptr);
    load mm;
    // A new load switched to millimetres supplies the units word to expect.
    mm.changeUnits(std::map<std::string, std::string>{{"L", "mm"}});
    EXPECT_EQ(loadFields::word(l), loadFields::word(mm));

}

TEST(LoadNeutral, ReaderFailures) {
    struct refused {
        lines in;
        std::string message;
    };
    // At least one line is needed between the first and the last. A trailing ";" counts as a
    // further value, a type name needs its quotes, and an identifier needs its brackets.
    const std::vector<refused> cases = {
        {{"BEGIN Load", "END Load"}, "too small number of lines to defined a Load"},
        {{"BEGIN Lo", "T=1", "END Load"}, "invalid first Load line"},
        {{"BEGIN Load", "T=1", "END"}, "invalid last Load line"},
        {block({"Nxx=1;\"FM\";"}), "each component must be defined by 2 values"},
        // A value that is no number names its line.
        {block({"Tinf=warm"}), "line 2: no number in \"warm\""},
        {block({"Nxx=cold;\"SC\""}), "line 2: no number in \"cold\""},
        {block({"Nxx"}), "each component must be defined by 2 values"},
        {block({"Tinf=1;2"}), "one value expected for \"Tinf\" key"},
        {block({"ID"}), "one value expected for \"ID\" key"},
        {block({"Nxx=1;FM"}), "not a valid string"},
        {block({"ID=3"}), "invalid idfier"},
        // Only the written forms of the component types: another would be
        // read and then refused when written, or taken for a finite-element
        // type without shell results.
        {block({"Qyz=1;\"bogus\""}), "line 2: invalid type of component \"bogus\""},
        {block({"Nxx=1;\"femFM\""}), "line 2: invalid type of component \"femFM\""},
        {block({"Nxx=1;\"UNDEF\""}), "line 2: invalid type of component \"UNDEF\""},
    };
    // A refused block leaves the load as it was, shell results included.
    const load before = populated();
    for (const refused& c : cases) {
        load l = populated();
        EXPECT_EQ(scanFailure(l, c.in), c.message) << c.in[1];
        EXPECT_EQ(l.getId(), before.getId());
        EXPECT_EQ(typesOf(l), typesOf(before));
        EXPECT_EQ(valuesOf(l.getFM()), valuesOf(before.getFM()));
        EXPECT_EQ(valuesOf(l.getQ()), valuesOf(before.getQ()));
        EXPECT_EQ(loadFields::word(l), loadFields::word(before));
        // The moisture type that populated() sets; a reset before the error would have made it -1.
        EXPECT_EQ(loadFields::moistureType(l), 10);
        EXPECT_NE(l.getShellStrains(), nullptr);
    }

    // Nothing of the lines before a failing one is kept.
    load l;
    CoutCapture out;
    expectErr([&] { l.scanNeutralLines(block({"Myy=4;\"SC\"", "Hinf=1;2"})); });
    // The Myy line is valid and comes first, so its 4 would be seen at index 4 if values went into
    // the load line by line.
    EXPECT_EQ(valuesOf(l.getFM())[4], 0.0f);
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("load::scanNeutralLines(...)", "one value expected for \"Hinf\" key") +
                  traced("load::scanNeutralLines(...)"));
}
