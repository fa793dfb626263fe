/*
 * Checks how a material is written to, and read from, its block of neutral text lines. The writer
 * tests fill a material and compare its lines with hand-built lists, which fixes the order, the
 * spelling and what is left out. The reader tests scan blocks into a material, often one already
 * filled by dirty(), then write it back or query its maps, so that a value surviving from before
 * shows up. Refusals are checked through the exception's function text and through the console
 * output held by CoutCapture, which has to exist before the failing call.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/checks.hpp"
#include "CLA/material/material_support.hpp"
#include "CLA/util/convert.hpp"
#include "CLA/util/units.hpp"

using dravik::cla::idfier;
using testing_support::expectPrintedAs;
using dravik::cla::units;
namespace convert = dravik::cla::convert;

namespace {

// The literal is cut after \xB0 because a hex escape takes in every hex digit that follows it;
// joined up, the C would become part of the escape.
const std::string defaultUnits = "   UNITS=[E=J;F=N;L=m;M=kg;T=\xB0" "C;W=%w;t=s]";
// Captured output is compared after withoutLineNumbers, so N stands where a source line number
// would be and the expectations do not depend on it.
const std::string location = "CLA/material/material:N";
const std::string readerText = "material::scanNeutralLines(...)";

// Uses the library's own number conversion, so lists built with it test keys and order but not the
// number format. The format is pinned by a literal in IsotropicDataInWritingOrder.
std::string line(const std::string& key, float value) {
    return "   " + key + "=" + convert::toNtrlStr(value);
}

// The written lines serve as a picture of the material's state: identifier, units, type and data
// show in them, so comparing two such lists compares two materials.
std::vector<std::string> linesOf(const material& m) {
    std::vector<std::string> lines;
    m.getNeutralLines(lines);
    return lines;
}

std::vector<std::string> block(const std::vector<std::string>& inner) {
    std::vector<std::string> out = {"BEGIN Material"};
    out.insert(out.end(), inner.begin(), inner.end());
    out.push_back("END Material");
    return out;
}

// What a check of the reader prints: its own error, then its trace.
std::vector<std::string> readerRefusal(const std::string& message) {
    return raisedLines(location, readerText, message) + tracedLines(location, readerText);
}

// A material that has been given everything, to show that a reading keeps
// nothing of it.
material dirty() {
    material m = typed(1);
    m.setId(idfier(99, "old"));
    m.fillModuli({{"E", 70e9f}, {"nu", 0.3f}});
    m.fillThermalData({{"rho", 2700}});
    m.insertAllowables({{"sc", 1e8f}});
    // The default force unit is N, so a kN left over from here would be visible in the UNITS line.
    m.setUnit(units::types::F, "kN");
    return m;
}

// A refused block leaves the material as it was.
void expectUnchanged(const material& m) { EXPECT_EQ(linesOf(m), linesOf(dirty())); }

} // namespace

// ---------------------------------------------------------------------------
// Writer

TEST(MaterialWriter, EmptyMaterialGivesFiveLines) {
    // With nothing but the type set, the nil identifier gives empty brackets and no data line
    // stands between the type and END.
    material m = typed(1);
    EXPECT_EQ(linesOf(m), (std::vector<std::string>{"BEGIN Material", "   ID=[]", defaultUnits,
                                                     "   type=\"isotropic\"", "END Material"}));
    m.setId(idfier(12));
    m.setType(3);
    m.setUnit(units::types::L, "mm");
    EXPECT_EQ(linesOf(m),
              (std::vector<std::string>{"BEGIN Material", "   ID=[12]",
                                        "   UNITS=[E=J;F=N;L=mm;M=kg;T=\xB0" "C;W=%w;t=s]",
                                        "   type=\"anisotropic\"", "END Material"}));
    // Index 1 is the ID line, right after BEGIN. The text part is added in quotes after a comma.
    m.setId(idfier(3, "T300"));
    EXPECT_EQ(linesOf(m)[1], "   ID=[3,\"T300\"]");
}

TEST(MaterialWriter, IsotropicDataInWritingOrder) {
    material m = typed(1);
    // Keys that were not given are skipped, not written as zero: rho appears below while Cp and
    // lambdaT do not.
    m.fillCTEs({{"alfa", 2.3e-5f}});
    m.fillThermalData({{"rho", 2700}});
    EXPECT_EQ(linesOf(m), block({"   ID=[]", defaultUnits, "   type=\"isotropic\"",
                                 line("alfa", 2.3e-5f), line("rho", 2700)}));
    // The one place where the number format itself is fixed: six decimals and an exponent of three
    // digits.
    EXPECT_EQ(line("rho", 2700), "   rho=2.700000e+003");

    m.fillModuli({{"E", 70e9f}, {"nu", 0.3f}});
    // A beta of zero still gets its line, since what counts is that the key was given, not its
    // value.
    m.fillCMEs({{"beta", 0.0f}});
    m.fillThermalData({{"Cp", 900}, {"rho", 2700}, {"lambdaT", 160}});
    m.fillMoistureData({{"lambdaH", 1e-9f}});
    // Given out of order on purpose. The isotropic allowables come first, sc before st, and the
    // others follow, so neither the order of insertion nor the alphabet decides.
    m.insertAllowables({{"st", 3e8f}, {"sc", 2e8f}, {"s1t", 1.0f}, {"ilss", 5.0f}});
    EXPECT_EQ(linesOf(m),
              block({"   ID=[]", defaultUnits, "   type=\"isotropic\"", line("E", 70e9f),
                     line("nu", 0.3f), line("alfa", 2.3e-5f), line("beta", 0.0f),
                     line("lambdaT", 160), line("rho", 2700), line("Cp", 900),
                     line("lambdaH", 1e-9f), line("sc", 2e8f), line("st", 3e8f),
                     line("s1t", 1.0f), line("ilss", 5.0f)}));
}

TEST(MaterialWriter, OrthotropicDataInWritingOrder) {
    material m = typed(2);
    m.fillThermalData({{"rho", 1600}, {"Cp", 900}, {"lambdaT1", 5}, {"lambdaT23", 0.2f}});
    m.fillCTEs({{"alfa31", 3}, {"alfa1", 1}, {"alfa12", 2}});
    // For this type s1t and g12 come before sc, the reverse of the isotropic case: the type's own
    // allowables lead and those of another set follow.
    m.insertAllowables({{"g12", 0.02f}, {"s1t", 1500}, {"sc", 7}});
    EXPECT_EQ(linesOf(m),
              block({"   ID=[]", defaultUnits, "   type=\"orthotropic\"", line("alfa1", 1),
                     line("alfa12", 2), line("alfa31", 3), line("lambdaT1", 5),
                     line("lambdaT23", 0.2f), line("rho", 1600), line("Cp", 900),
                     line("s1t", 1500), line("g12", 0.02f), line("sc", 7)}));
}

TEST(MaterialWriter, AnisotropicWritesUpperTriangle) {
    material m = typed(3);
    // Lower-triangle and "13" spellings are stored under the upper-triangle
    // names, which are the ones written.
    m.fillModuli({{"C1111", 100},
                  {"C2211", 3},
                  {"C2222", 10},
                  {"C3333", 8},
                  {"C2323", 4},
                  {"C1313", 6},
                  {"C1213", 0.5f},
                  {"C1212", 5}});
    // C1213 shows the renaming at its fullest: the pairs 12 and 13 change places and 13 is spelled
    // 31, which gives C3112 with the same 0.5.
    EXPECT_EQ(linesOf(m),
              block({"   ID=[]", defaultUnits, "   type=\"anisotropic\"", line("C1111", 100),
                     line("C1122", 3), line("C2222", 10), line("C3333", 8), line("C2323", 4),
                     line("C3131", 6), line("C3112", 0.5f), line("C1212", 5)}));
}

// The type is checked after its line has been appended, so a caller of addNeutralLines keeps the
// opening lines in its vector when the call throws.
TEST(MaterialWriter, TypeNoneIsRefusedAfterOpeningLines) {
    const material m;
    std::vector<std::string> lines = {"before"};
    CoutCapture cap;
    const dravik::err e = expectErr([&] { m.addNeutralLines(lines); });
    EXPECT_EQ(e.getFunctionText(), "material::addNeutralLines(...)");
    EXPECT_EQ(lines, (std::vector<std::string>{"before", "BEGIN Material", "   ID=[]", defaultUnits,
                                               "   type=\"NONE\""}));
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedLines(location, "material::addNeutralLines(...)", "invalid material type") +
                  tracedLines(location, "material::addNeutralLines(...)"));

    // Nothing reaches the stream; one trace per level.
    cap.clear();
    // writeNeutralLines gathers the lines through getNeutralLines before it touches the stream,
    // which is why the half-built block seen above does not reach os. The expected traces run from
    // the innermost call outwards.
    std::ostringstream os;
    expectErr([&] { m.writeNeutralLines(os); });
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedLines(location, "material::addNeutralLines(...)", "invalid material type") +
                  tracedLines(location, "material::addNeutralLines(...)") +
                  tracedLines(location, "material::getNeutralLines(...)") +
                  tracedLines(location, "material::writeNeutralLines(...)"));

    // The operator reports the failure under its own name, so the function text differs from that
    // of the named methods.
    cap.clear();
    const dravik::err viaOperator = expectErr([&] { os << m; });
    EXPECT_EQ(viaOperator.getFunctionText(), "operator<<");
    EXPECT_EQ(os.str(), "");
}

// addNeutralLines appends to what the vector holds, so two calls give two blocks after x and y;
// getNeutralLines drops the old content first.
TEST(MaterialWriter, AppendsReplacesAndStreams) {
    material m = typed(2);
    m.fillCTEs({{"alfa1", 1}});
    const std::vector<std::string> one = linesOf(m);

    std::vector<std::string> lines = {"x", "y"};
    m.addNeutralLines(lines);
    m.addNeutralLines(lines);
    std::vector<std::string> expected = {"x", "y"};
    expected.insert(expected.end(), one.begin(), one.end());
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(lines, expected);
    m.getNeutralLines(lines);
    EXPECT_EQ(lines, one);

    expectPrintedAs(m, one);
}

// ---------------------------------------------------------------------------
// Reader

TEST(MaterialReader, RoundTripReplacesEverything) {
    // The source is orthotropic while dirty() is isotropic, so the reading has to replace the type
    // as well as the data, the identifier and the units.
    material source = typed(2);
    source.setId(idfier(4, "IM7/8552"));
    source.setUnit(units::types::L, "mm");
    source.setUnit(units::types::M, "t");
    // The sample values have at most four significant digits, so the seven that the writer prints
    // bring back the same floats. That is what lets the allowables be compared exactly below.
    source.fillModuli({{"E1", 161000}, {"E2", 11380}, {"E3", 11380}, {"G12", 5170},
                       {"G23", 3980}, {"G31", 5170}, {"nu12", 0.32f}, {"nu23", 0.44f},
                       {"nu31", 0.0226f}});
    source.fillCTEs({{"alfa1", -1e-6f}, {"alfa2", 3e-5f}, {"alfa3", 3e-5f}});
    source.fillCMEs({{"beta2", 0.3f}, {"beta3", 0.3f}});
    source.fillThermalData({{"lambdaT1", 5}, {"lambdaT2", 0.5f}, {"lambdaT3", 0.5f},
                            {"rho", 1.58e-9f}, {"Cp", 9e8f}});
    source.fillMoistureData({{"lambdaH1", 1e-9f}, {"lambdaH12", 1e-11f}});
    source.insertAllowables({{"s1t", 2560}, {"s1c", 1590}, {"s12", 100}, {"F12", -1e-6f}});
    const std::vector<std::string> lines = linesOf(source);

    material read = dirty();
    read.scanNeutralLines(lines);
    EXPECT_EQ(linesOf(read), lines);
    EXPECT_TRUE(units::checkEquality(read, source));
    EXPECT_EQ(read.getDataAllowables(), source.getDataAllowables());
    matrixN a, b;
    // Equal lines show that the stored values agree; filling matrices from both materials shows
    // that the quantities computed from them agree too.
    read.fill3DStiffnessMatrix(a);
    source.fill3DStiffnessMatrix(b);
    expectNear(rowsOf(a), rowsOf(b), 1e-6f);
    read.fill2DLambdaHMatrix(a);
    source.fill2DLambdaHMatrix(b);
    EXPECT_EQ(rowsOf(a), rowsOf(b));
    EXPECT_EQ(read.getRhoCp(), source.getRhoCp());
}

// A type line between the delimiters is enough. Identifier, units and data that the block does not
// mention go back to their defaults instead of keeping what dirty() had put there.
TEST(MaterialReader, SmallestBlockAndFreeOrder) {
    material m = dirty();
    m.scanNeutralLines({"BEGIN Material", "   type=\"isotropic\"", "END Material"});
    EXPECT_EQ(m.getType(), 1);
    EXPECT_TRUE(m.getId().isNil());
    EXPECT_TRUE(m.getDataModuli().empty());
    EXPECT_TRUE(m.getDataAllowables().empty());
    EXPECT_TRUE(units::checkEquality(m, units()));

    // Data before the type line, delimiters with text around them, keys read
    // whatever the blanks.
    const std::vector<std::string> typeLast = {
        "  xx BEGIN Material yy", "E = 70e9", "\tnu=0.3", "alfa=2e-5", "ID=[5]",
        "type = \"isotropic\"",   "END Material\r"};
    // Same content as typeLast with the type first and no stray text or blanks. Both must write
    // the same lines, so data met before the type has to wait until the type is known.
    const std::vector<std::string> typeFirst = {
        "BEGIN Material", "type=\"isotropic\"", "ID=[5]", "E=70e9", "nu=0.3", "alfa=2e-5",
        "END Material"};
    material a, b;
    a.scanNeutralLines(typeLast);
    b.scanNeutralLines(typeFirst);
    EXPECT_EQ(linesOf(a), linesOf(b));
    EXPECT_EQ(a.getDataModuli(), (floatMap{{"E", 70e9f}, {"nu", 0.3f}}));
}

TEST(MaterialReader, BlockChecks) {
    struct Case {
        // The printed lines include the value count that the reader puts out before its refusal,
        // where there is one.
        std::vector<std::string> lines;
        std::vector<std::string> printed;
    };
    const std::string tooSmall = "too small number of lines to defined a Material";
    const std::string oneValue = "Material lines must associate exactly one value to each key";
    // The cases follow the checks: fewer than three lines, then the first line, the last line and
    // the value count. A semicolon separates values, so E1=1;2 counts two. An END Material in the
    // middle does not close the block; it is taken as a data line with no value.
    const std::vector<Case> cases = {
        {{}, readerRefusal(tooSmall)},
        {{"BEGIN Material", "END Material"}, readerRefusal(tooSmall)},
        {{"BEGIN material", "type=\"isotropic\"", "END Material"},
         readerRefusal("invalid first Material line")},
        {{"BEGIN Material", "type=\"isotropic\"", "END"},
         readerRefusal("invalid last Material line")},
        {{"BEGIN Material", "E1=1;2", "type=\"orthotropic\"", "END Material"},
         std::vector<std::string>{"Nbr values = 2"} + readerRefusal(oneValue)},
        {{"BEGIN Material", "", "type=\"orthotropic\"", "END Material"},
         std::vector<std::string>{"Nbr values = 0"} + readerRefusal(oneValue)},
        {{"BEGIN Material", "END Material", "type=\"orthotropic\"", "END Material"},
         std::vector<std::string>{"Nbr values = 0"} + readerRefusal(oneValue)},
    };
    for (const Case& c : cases) {
        // A new filled material for each case, so that one refusal cannot hide a change made by
        // another.
        material m = dirty();
        CoutCapture cap;
        const dravik::err e = expectErr([&] { m.scanNeutralLines(c.lines); });
        EXPECT_EQ(e.getFunctionText(), readerText);
        EXPECT_EQ(withoutLineNumbers(cap.lines()), c.printed)
            << (c.lines.empty() ? std::string("(no line)") : c.lines[0]);
        expectUnchanged(m);
    }
}

TEST(MaterialReader, FailuresOfCalledOperations) {
    // Data without a type: the fill refuses it once ID and UNITS are applied.
    material m = dirty();
    CoutCapture cap;
    expectErr([&] {
        // The block holds moduli and a CTE, and the moduli are refused first. Although the
        // identifier and units were handled before that point, the material must not show them
        // afterwards.
        m.scanNeutralLines(
            {"BEGIN Material", "ID=[8]", "UNITS=[L=mm]", "E1=5", "alfa1=1", "END Material"});
    });
    const std::string fill = "CLA/material/fillFunctions:N";
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raisedLines(fill, "material::insertModuli(...)",
                          "This material type cannot receive moduli") +
                  tracedLines(fill, "material::insertModuli(...)") +
                  tracedLines(fill, "material::fillModuli(...)") +
                  tracedLines(location, readerText));
    expectUnchanged(m);

    cap.clear();
    material n;
    // Without moduli in the block, the refusal comes from the CTEs instead. The message is the
    // second printed line, hence index 1.
    expectErr([&] { n.scanNeutralLines({"BEGIN Material", "alfa=1", "END Material"}); });
    ASSERT_FALSE(cap.lines().empty());
    EXPECT_EQ(cap.lines()[1], "   This material type cannot receive CTEs");

    // Type not in quotes, identifier not in brackets, UNITS without a list.
    for (const std::string bad : {"type=isotropic", "ID=5", "   UNITS"}) {
        material o = dirty();
        cap.clear();
        const dravik::err e =
            expectErr([&] { o.scanNeutralLines({"BEGIN Material", bad, "END Material"}); });
        EXPECT_EQ(e.getFunctionText(), readerText) << bad;
        const auto printed = withoutLineNumbers(cap.lines());
        ASSERT_GE(printed.size(), 3u);
        // The inner message differs between the three inputs, so the test looks at the end of the
        // output, where the reader's own trace must stand.
        EXPECT_EQ(printed[printed.size() - 2], "   in function :  " + readerText);
        expectUnchanged(o);
    }
}

TEST(MaterialReader, UnknownKeysAreEchoedAndSkipped) {
    material m;
    CoutCapture cap;
    m.scanNeutralLines({"BEGIN Material", "   type=\"anisotropic\"", "   colour=red",
                        "   C123=4", "   Cabcd=5", "   ilss=6", "   sc=7", "   C1111=8",
                        "C2222=8", "C3333=8", "C2323=8", "C3131=8", "C1212=8", "END Material"});
    // Echoed lines keep their leading blanks. Cabcd is missing from both the echo and the moduli,
    // so a key of that shape is dropped without a word.
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"   colour=red", "   C123=4"}));
    // "Cabcd" is collected but no moduli key of the type; "sc" is an
    // allowable of the isotropic set and "ilss" one of every set, stored
    // whatever the type.
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"C1111", 8}, {"C1212", 8}, {"C2222", 8},
                                           {"C2323", 8}, {"C3131", 8}, {"C3333", 8}}));
    EXPECT_EQ(m.getDataAllowables(), (floatMap{{"ilss", 6}, {"sc", 7}}));
}

// Repeated keys overwrite, but UNITS lines merge: the second one changes L to cm and leaves kN and
// K from the first. E1 would not suit the isotropic line in between; it is accepted because the
// last type is the one that counts when the data are filled.
TEST(MaterialReader, LaterLinesWin) {
    material m;
    m.scanNeutralLines({"BEGIN Material", "type=\"orthotropic\"", "UNITS=[L=mm;F=kN;T=K]",
                        "E1=1", "ID=[1]", "E1=2", "ID=[2,\"b\"]", "UNITS=[L=cm;]",
                        "type=\"isotropic\"", "type=\"orthotropic\"", "END Material"});
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"E1", 2}}));
    EXPECT_EQ(m.getId().intId, 2);
    EXPECT_EQ(m.getId().strId, "b");
    units expected;
    expected.setUnit(units::types::L, "cm");
    expected.setUnit(units::types::F, "kN");
    expected.setUnit(units::types::T, "K");
    EXPECT_TRUE(units::checkEquality(m, expected));
}

// Naming mm and t changes labels and not numbers: E stays 70000 in the map and in the stiffness
// computed from it.
TEST(MaterialReader, UnitsLineWithSevenEntriesAndNoConversion) {
    material m;
    m.scanNeutralLines({"BEGIN Material", "type=\"isotropic\"",
                        "   UNITS=[E=J;F=N;L=mm;M=t;T=\xB0" "C;W=%w;t=s]", "E=70000", "nu=0.25",
                        "END Material"});
    EXPECT_EQ(m.getDataModuli(), (floatMap{{"E", 70000}, {"nu", 0.25f}}));
    matrixN S;
    m.fill2DStiffnessMatrix(S);
    // Plane stress gives E / (1 - nu * nu), here 70000 / 0.9375 = 74666.67. Floats of that size
    // are about 0.008 apart, so the tolerance allows a few rounding steps.
    EXPECT_NEAR(S.component(0, 0), 70000 / (1 - 0.0625f), 0.05f);
}

// Lines are counted from 1 with BEGIN included, which makes the bad line number 3. For E= the text
// after the sign is empty and the message shows an empty pair of quotes.
TEST(MaterialReader, NonNumericValueIsAnErrorNamingTheLine) {
    for (const char* line : {"alfa=abc", "E=", "s1t=x1"}) {
        material m;
        CoutCapture out;
        expectErr([&] {
            m.scanNeutralLines({"BEGIN Material", "type=\"isotropic\"", line, "END Material"});
        });
        ASSERT_GE(out.lines().size(), 2u) << line;
        const std::string value = std::string(line).substr(std::string(line).find('=') + 1);
        EXPECT_EQ(out.lines()[1], "   line 3: no number in \"" + value + "\"") << line;
    }
}
