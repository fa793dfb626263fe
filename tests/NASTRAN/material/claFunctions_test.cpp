// Materials written back as cards and converted to laminate materials.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/material/material.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::nastran::material;
using dravik::nastran::scanBdf;
using namespace testing_support;
namespace cla = dravik::cla;

namespace {

material readOne(const std::string& name, const std::vector<std::string>& texts) {
    const scanBdf::card c = cardOf(name, texts);
    material::materialMap mats;
    material::scanBdfCard(mats, c);
    return mats.begin()->second;
}

std::string trimmedLines(const std::string& text) {
    std::string out;
    std::size_t b = 0;
    while (b < text.size()) {
        std::size_t e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        std::string l = text.substr(b, e - b);
        const auto last = l.find_last_not_of(' ');
        out += l.substr(0, last == std::string::npos ? 0 : last + 1) + "\n";
        b = e + 1;
    }
    return out;
}

} // namespace

TEST(NastranMaterialCards, WrittenBack) {
    const struct {
        std::string name;
        std::vector<std::string> fields;
        std::string card;
    } cases[] = {
        // Trailing zeros dropped; a set MCSID keeps every word, the
        // allowables not given blank.
        {"MAT1", {"2", "3.+7", "1.2+7", ".25"}, "MAT1     2       3.+7    1.2+7   .25\n"},
        {"MAT1", {"2", "3.+7", "1.2+7", ".25", "", "", "", "", "", "", "", "4"},
         "MAT1     2       3.+7    1.2+7   .25     0.      0.      0.      0.\n"
         "                                 4\n"},
        // Blank transverse shear moduli are no zero moduli: written blank.
        {"MAT8", {"3", "1.+7", "1.+7", ".25", "", "", "", "", "", "", "", "1.", "", "2."},
         "MAT8     3       1.+7    1.+7    .25     0.                      0.\n"
         "         0.      0.      0.      1.      1.      2.      2.\n"},
        {"MATT1", {"4"}, "$ MATT1   4       -- not totally supported material --\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimmedLines(written(readOne(c.name, c.fields))), c.card) << c.name;
}

TEST(NastranMaterialCards, Mat1ReadBackHoldsWhatWasWritten) {
    // A reader completes E, G or NU left blank from the other two: the card
    // written for a MAT1 must read back into the same moduli, and read again
    // without a refusal.
    const struct {
        std::vector<std::string> fields;
        std::string card;
    } cases[] = {
        {{"5", "", ".3"}, "MAT1     5       0.      .3      0.\n"},
        {{"1", "", ".0", "0.", "0."}, "MAT1     1       0.      0.      0.\n"},
        {{"1", "5."}, "MAT1     1       5.\n"},
        {{"2", "", "4.", ".25"}, "MAT1     2       10.     4.      .25\n"},
        {{"3", "2.", "1."}, "MAT1     3       2.      1.      0.\n"},
    };
    for (const auto& c : cases) {
        const material first = readOne("MAT1", c.fields);
        const std::string text = trimmedLines(written(first));
        EXPECT_EQ(text, c.card);
        // The fields of the card as written, read again.
        std::vector<std::string> fields;
        std::size_t b = text.find_first_not_of(' ', 4);
        while (b < text.size() && text[b] != '\n') {
            const std::size_t e = text.find_first_of(" \n", b);
            fields.push_back(text.substr(b, e - b));
            b = text.find_first_not_of(' ', e);
        }
        const material again = readOne("MAT1", fields);
        EXPECT_EQ(std::vector<int>(again.getWords(), again.getWords() + again.getNbrWords()),
                  std::vector<int>(first.getWords(), first.getWords() + first.getNbrWords()))
            << text;
        EXPECT_EQ(trimmedLines(written(again)), text);
    }
}

TEST(NastranMaterialCards, LaminateMaterials) {
    cla::material m;
    ASSERT_TRUE(readOne("MAT1", {"7", "3.+7", "", ".25", "2.", "1.-5", "", "", "100.", "90.",
                                 "50."})
                    .fillClaMaterial(m));
    EXPECT_EQ(m.getType(), 1);
    EXPECT_EQ(m.getId(), cla::idfier(7));
    EXPECT_EQ(m.getDataModuli().at("E"), 3e7f);
    EXPECT_EQ(m.getDataCTEs().at("alfa"), 1e-5f);
    EXPECT_EQ(m.getThermalData().at("rho"), 2.f);
    EXPECT_EQ(m.getDataAllowables().at("sc"), 90.f);

    // MAT8 with blank compressive strengths: those of tension.
    ASSERT_TRUE(readOne("MAT8", {"3", "1.E+7", "1.E+7", ".25", "4.E+6", "4.E+6", "4.E+6", "1.0",
                                 "1.-6", "2.-6", "", "1.E-4", "", "1.E-3", "", "1.E-4", "",
                                 ".5"})
                    .fillClaMaterial(m));
    EXPECT_EQ(m.getType(), 2);
    const std::map<std::string, float>& a = m.getDataAllowables();
    EXPECT_EQ(a.at("s1c"), 1e-4f);
    EXPECT_EQ(a.at("s2c"), 1e-3f);
    EXPECT_EQ(a.at("s23"), 1e-4f);
    EXPECT_EQ(a.at("F12"), .5f);
    EXPECT_EQ(m.getDataModuli().at("G31"), 4e6f);

    // MAT2 with a zero G33 takes 1.0 there.
    ASSERT_TRUE(readOne("MAT2", {"5", "1.", "2.", "0.", "3.", "0.", "0."}).fillClaMaterial(m));
    EXPECT_EQ(m.getType(), 3);
    EXPECT_EQ(m.getDataModuli().at("C1212"), 1.f);
    EXPECT_EQ(m.getDataModuli().at("C3333"), 1.f);

    ASSERT_TRUE(readOne("MAT4", {"6", "10.", "900.", "2.7"}).fillClaMaterial(m));
    EXPECT_EQ(m.getThermalData().at("lambdaT"), 10.f);
    EXPECT_TRUE(m.getDataModuli().empty());

    EXPECT_FALSE(readOne("MATT1", {"8"}).fillClaMaterial(m));
    EXPECT_EQ(m.getType(), 0);
}

// Moduli that give a singular matrix have no laminate material, whatever the
// kind: the material is left out with a line, no error, and the laminate
// material is reset.
TEST(NastranMaterialCards, SingularModuliLeaveTheMaterialOutWithALine) {
    const struct {
        std::string name;
        std::vector<std::string> fields;
    } cases[] = {
        // NU made from E and G: 1.0 (in-plane), 0.5 (through the thickness).
        {"MAT1", {"16", "2.12+7", "5.3+6"}},
        {"MAT1", {"17", "3.", "1."}},
        // The solver's coupling matrix of a composite: opposite rows.
        {"MAT2", {"400000001", "230492.", "-230492.", "", "230492.", "", "-230492."}},
        {"MAT8", {"8", "1.", "1.", "1.", "1.", "1.", "1."}},
        {"MAT9", {"9"}},
    };
    for (const auto& c : cases) {
        const material m = readOne(c.name, c.fields);
        cla::material claMat;
        CoutCapture out;
        EXPECT_FALSE(m.fillClaMaterial(claMat)) << c.name;
        EXPECT_EQ(out.lines(), (std::vector<std::string>{
                                   "      Skipping " + c.name + " with ID = " + c.fields[0] +
                                   ": its moduli give a singular matrix, which no laminate material holds."}))
            << c.name;
        EXPECT_EQ(claMat.getType(), 0) << c.name;
        EXPECT_TRUE(claMat.getDataModuli().empty()) << c.name;
    }
}

// A conversion that fails reports its own failure last, the card of the
// material listed whole before it: a nine-digit id takes large fields.
TEST(NastranMaterialCards, AFailedConversionListsTheCardWholeAndReportsItsOwnFailureLast) {
    const material m = readOne("MAT2", {"400000001", "1.", "2.", "", "3.", "", "4.", "1.6-9"});
    cla::material claMat;
    CoutCapture out;
    {
        testing_support::AllocationFailureScope failing(0);
        expectErr([&] { m.fillClaMaterial(claMat); });
    }
    const std::string text = out.str();
    const std::size_t first = text.find("Fail to fill a CLA material :\n");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(withoutLineNumbers(linesOf(trimmedLines(text.substr(first)))),
              (std::vector<std::string>{
                  "Fail to fill a CLA material :",
                  "MAT2*   400000001        1.              2.              0.",
                  "*        3.              0.              4.              1.60000002136-9",
                  "Error in function material::fillClaMaterial (NASTRAN/material/claFunctions:N) :",
                  "",
              }));
}
