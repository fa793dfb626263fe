/*
 * Covers the text block between "BEGIN Laminate" and "END Laminate": what the writer puts out,
 * what the reader takes in, and that the two agree. The reader replaces the whole laminate when a
 * block is accepted and changes nothing when one is refused.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/checks.hpp"
#include "CLA/laminate/laminate_support.hpp"

using testing_support::expectPrintedAs;

namespace {

// The literal is split after \xB0 because a hex escape takes in every hex digit that follows, and
// C is one.
const std::string defaultUnitLine = "   UNITS=[E=J;F=N;L=m;M=kg;T=\xB0" "C;W=%w;t=s]";

lines block(const lines& inner) {
    lines out = {"BEGIN Laminate"};
    out.insert(out.end(), inner.begin(), inner.end());
    out.push_back("END Laminate");
    return out;
}

} // namespace

TEST(LaminateNeutral, Writer) {
    const lines fresh = {"BEGIN Laminate", "   ID=[]", defaultUnitLine, "   refT=0.000000e+000",
                         "   refH=0.000000e+000", "END Laminate"};
    // getNeutralLines replaces what the vector held, whereas addNeutralLines, tried further down,
    // appends to it.
    lines out = {"dropped"};
    laminate().getNeutralLines(out);
    EXPECT_EQ(out, fresh);

    laminate l = threePlies();
    // The ilss is given twice with the same value and comes out on one line. The allowables follow
    // in the writer's own order, sc before F12, and not in the order of the map's keys.
    l.insertAllowables({{"F12", -2.5e-6f}, {"sc", 150.0f}, {"ilss", 9.0f}});
    l.setLaminateIlss(9.0f);
    calculate(l);
    // Ply values stand in the order identifier, material, thickness, angle, ilss. Numbers carry
    // six decimals and a three-digit exponent: 0.25 becomes 2.500000e-001. Nothing that calculate
    // set is written.
    const lines expected = {"BEGIN Laminate",
                            "   ID=[12,\"lam\"]",
                            defaultUnitLine,
                            "   ply=[\"p1\"];[1];2.500000e-001;0.000000e+000;4.000000e+001",
                            "   ply=[];[5];1.250000e-001;4.500000e+001;0.000000e+000",
                            "   ply=[3,\"p3\"];[\"mat\"];5.000000e-001;-4.500000e+001;"
                            "5.000000e+001",
                            "   refT=2.000000e+001",
                            "   refH=5.000000e-001",
                            "   ilss=9.000000e+000",
                            "   sc=1.500000e+002",
                            "   F12=-2.500000e-006",
                            "END Laminate"};
    out = {"kept"};
    l.addNeutralLines(out);
    EXPECT_EQ(lines(out.begin() + 1, out.end()), expected);
    EXPECT_EQ(out[0], "kept");

    expectPrintedAs(l, expected);
}

TEST(LaminateNeutral, ReadBack) {
    laminate source = threePlies();
    source.insertAllowables({{"g12", 0.02f}, {"s3c", 80.0f}});
    std::map<std::string, std::string> mm = {{"L", "mm"}};
    source.changeUnits(mm);
    lamFields::ilss(source) = 5.0f;
    lines out;
    source.getNeutralLines(out);

    // The target starts with a fourth ply, another allowable and calculated properties, all of
    // which the reading has to remove.
    laminate back = threePlies();
    back.addPly(idfier("extra"), 1.0f, 0.0f, 0.0f);
    back.insertAllowables({{"sc", 1.0f}});
    calculate(back);
    back.scanNeutralLines(out);
    EXPECT_EQ(back.getId(), source.getId());
    EXPECT_EQ(lamFields::word(back), lamFields::word(source));
    // The comparison is exact, so it needs values that survive the seven significant digits
    // written.
    EXPECT_EQ(pliesOf(back), pliesOf(source));
    EXPECT_EQ(back.getRefT(), source.getRefT());
    EXPECT_EQ(back.getRefH(), source.getRefH());
    EXPECT_EQ(back.getDataAllowables(), source.getDataAllowables());
    EXPECT_EQ(lamFields::ilss(back), lamFields::ilss(source));
    EXPECT_FALSE(lamFields::calculated(back));
    EXPECT_FALSE(anyResponse(back));
    EXPECT_EQ(lamFields::ABBD(back).getSize(), 0);
}

TEST(LaminateNeutral, ReaderKeys) {
    laminate l = threePlies();
    CoutCapture out;
    // The BEGIN and END texts may stand inside a longer line, and blanks and tabs around keys and
    // values are ignored. The last refT wins. Keys are case-sensitive: "REFT=3" is printed and
    // skipped. What the block leaves out goes back to its default, so the refH of 0.5 becomes 0.
    l.scanNeutralLines({"  x BEGIN Laminate y", " ply = [\"b\"] ; [2] ; 1e-3 ; 90 ; 7 ",
                        "ply=[];[\"m\"];2e-3;0;0", "refT=5", "refT=25", "REFT=3", "ilss=4",
                        "\ts12 = 60\t", "-- END Laminate --"});
    EXPECT_EQ(out.lines(), (lines{"REFT=3"}));
    EXPECT_TRUE(l.getId().isNil());
    EXPECT_EQ(lamFields::word(l), defaultWord);
    EXPECT_EQ(pliesOf(l), (std::vector<plyData>{{idfier("b"), idfier(2), 1e-3f, 90.0f, 7.0f},
                                                {idfier(), idfier("m"), 2e-3f, 0.0f, 0.0f}}));
    EXPECT_EQ(l.getRefT(), 25.0f);
    EXPECT_EQ(l.getRefH(), 0.0f);
    EXPECT_EQ(l.getDataAllowables(), (std::map<std::string, float>{{"s12", 60.0f}}));
    EXPECT_EQ(lamFields::ilss(l), 4.0f);

    // A block of three lines; units read from their line.
    l.scanNeutralLines(block({"UNITS=[L=mm;F=kN]"}));
    EXPECT_EQ(l.getNbrPlies(), 0);
    dravik::cla::units u;
    u.setUnits(std::map<std::string, std::string>{{"L", "mm"}, {"F", "kN"}});
    EXPECT_EQ(lamFields::word(l), lamFields::word(u));
}

TEST(LaminateNeutral, IdentifierWithSeparatorsIsRead) {
    laminate l;
    // Separators inside quotes do not split: cut at every semicolon, the ply line would give six
    // parts instead of five.
    l.scanNeutralLines(block({"ID=[\"a;b\"]", "ply=[1,\"p;1\"];[\"m,n\"];1e-3;0;0"}));
    EXPECT_EQ(l.getId(), idfier("a;b"));
    EXPECT_EQ(pliesOf(l), (std::vector<plyData>{{idfier(1, "p;1"), idfier("m,n"), 1e-3f, 0, 0}}));
}

TEST(LaminateNeutral, ReaderFailures) {
    struct refused {
        lines in;
        std::string message;
    };
    const std::string allowableMessage =
        "allowable lines must associate exactly one value to each key";
    // A trailing semicolon counts as a sixth, empty value. "Ply=" is not the ply key, so its line
    // is taken for an allowable and refused for its five values.
    const std::vector<refused> cases = {
        {{"BEGIN Laminate", "END Laminate"}, "too small number of lines to defined a Laminate"},
        {{"BEGIN Lam", "refT=1", "END Laminate"}, "invalid first Laminate line"},
        {{"BEGIN Laminate", "refT=1", "END"}, "invalid last Laminate line"},
        {block({"ply=[];[1];1;0"}), "each ply must be defined by 5 values"},
        {block({"ply=[];[1];1;0;0;"}), "each ply must be defined by 5 values"},
        {block({"ply"}), "each ply must be defined by 5 values"},
        {block({"refT=1;2"}), "one value expected for \"refT\" key"},
        {block({"Ply=[];[1];1;0;0"}), allowableMessage},
        {block({""}), allowableMessage},
        {block({"s12=1;2"}), allowableMessage},
        {block({"ply=[];[1];0;0;0"}), "invalid thickness"},
        {block({"ply=[];[1];thick;0;0"}), "line 2: no number in \"thick\""},
        {block({"refH="}), "line 2: no number in \"\""},
        {block({"ilss=x"}), "line 2: no number in \"x\""},
        {block({"UNITS=[L=furlong]"}), "line 2: unknown unit \"furlong\" for \"L\""},
        {block({"ply=1;[1];1;0;0"}), "invalid idfier"},
    };
    // A refused block leaves the laminate as it was, its properties and its
    // response included.
    for (const refused& c : cases) {
        laminate l = threePlies();
        l.insertAllowables({{"sc", 1.0f}});
        calculate(l);
        std::vector<std::string> before;
        // The written block stands for the definition; the mark and the response, which it does
        // not show, are tested apart.
        l.getNeutralLines(before);
        CoutCapture out;
        expectErr([&] { l.scanNeutralLines(c.in); });
        EXPECT_EQ(raisedMessage(out), c.message) << c.in[1];
        std::vector<std::string> after;
        l.getNeutralLines(after);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(lamFields::calculated(l));
        EXPECT_TRUE(anyResponse(l));
    }

    // Nothing of the lines before a failing one is kept.
    laminate l;
    CoutCapture out;
    expectErr([&] {
        // A good ply and a refT come first, so values stored line by line would remain visible.
        l.scanNeutralLines(block({"ply=[];[1];1;0;0", "refT=7", "ply=[];[1];0;0;0"}));
    });
    EXPECT_EQ(l.getNbrPlies(), 0);
    EXPECT_EQ(l.getRefT(), 0.0f);
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("laminate::addPly(...)", "invalid thickness") +
                  traced("laminate::addPly(...)") + traced("laminate::scanNeutralLines(...)"));
}
