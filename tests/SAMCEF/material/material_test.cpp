/*
 * Checks how material instructions become stored token lists and how these are exported to a CLA
 * material. Scanning keeps the tokens and files the names in a multimap, and the number of values
 * behind each keyword is judged only on export. There the behaviour picks the data that is read,
 * and the count of moduli, conductivities or diffusivities picks the type. An export can succeed,
 * return false for data it can't use, or throw on a token of the wrong kind.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/material/material.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/material/material.hpp"
#include "SAMCEF/scanDat/tokens.hpp"
#include "support/capture.hpp"

using dravik::samcef::dataBase;
using samMaterial = dravik::samcef::material;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Scans one instruction as material 1 and returns it by value, because the database holding it
// ends with this function.
samMaterial read(const std::string& line) {
    dataBase db;
    std::multimap<std::string, int> names;
    samMaterial::scanSamcef(db, {{1, tokens("I 1 " + line)}}, names);
    return db.getMaterials().at(1);
}
} // namespace

TEST(SamcefMaterial, ReadsTokensAndNames) {
    dataBase db;
    std::multimap<std::string, int> names;
    // NOM takes one or more strings, each filed as a name, and a last NOM with none is accepted.
    // Material 3 keeps all seven tokens after "I 3".
    samMaterial::scanSamcef(db,
                            {{3, tokens("I 3 NOM 'STEEL' YT 210000. NOM 'S2' 'S3'")},
                             {5, tokens("I 5 6 NOM 'X' M 7.8e-9")},
                             {7, tokens("I 7 NOM 'STEEL' NOM")},
                             {8, tokens("I 8")}},
                            names);
    EXPECT_EQ(db.getMaterials().size(), 4u);
    const auto& m3 = db.getMaterials().at(3);
    ASSERT_EQ(m3.getValues().size(), 7u);
    EXPECT_EQ(m3.getValues()[1].getText(), "STEEL");
    // The integers after "I" are dropped, the last one naming the material.
    EXPECT_EQ(db.getMaterials().at(5).getId(), 5);
    // "I 5 6" is removed, leaving NOM, 'X', M and 7.8e-9. The material is stored under 5, but its
    // name points to 6.
    EXPECT_EQ(db.getMaterials().at(5).getValues().size(), 4u);
    EXPECT_TRUE(db.getMaterials().at(8).getValues().empty());
    // Equal names stay side by side in the order they were read, so STEEL must list 3 before 7 for
    // the comparison to hold.
    const std::multimap<std::string, int> expected = {{"S2", 3}, {"S3", 3}, {"STEEL", 3}, {"STEEL", 7}, {"X", 6}};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(testing_support::written(m3), "Samcef Material with ID = 3\n");

    CoutCapture cap;
    // A number after NOM throws before material 9 is stored.
    expectErr([&] { samMaterial::scanSamcef(db, {{9, tokens("I 9 NOM 12")}}, names); });
    EXPECT_TRUE(contains(cap.str(), "\"NOM\" parameter must be followed by a String"));
    EXPECT_EQ(db.getMaterials().count(9), 0u);
}

TEST(SamcefMaterial, ElasticExport) {
    dravik::cla::material cla;
    EXPECT_FALSE(read("").fillClaMaterial(cla));
    EXPECT_EQ(cla.getType(), 0);

    ASSERT_TRUE(read("NOM 'AL' YT 70000.").fillClaMaterial(cla));
    EXPECT_EQ(cla.getType(), 1);
    EXPECT_EQ(cla.getDataAllowables().size(), 3u);
    EXPECT_EQ(cla.getDataAllowables().at("F12"), 0.0f);

    // One modulus gives type 1, three give type 2. The third ratio is turned round by the moduli:
    // nu31 = 0.25 * 10 / 100 = 0.025, whereas the first is kept as nu12.
    ASSERT_TRUE(read("YT 100. 10. 10. NT 0.3 0.4 0.25 G 5. 4. 3.").fillClaMaterial(cla));
    EXPECT_EQ(cla.getType(), 2);
    EXPECT_FLOAT_EQ(cla.getDataModuli().at("nu31"), 0.025f);
    EXPECT_FLOAT_EQ(cla.getDataModuli().at("nu12"), 0.3f);

    const std::string strengths = "YT 100. 10. 10. XT 100. 100. 100. XC 100. 100. 100.";
    ASSERT_TRUE(read(strengths).fillClaMaterial(cla));
    // With all strengths at 100 the squared terms are 1 / (100 * 100) = 0.0001, and the default
    // coupling is -0.5 * sqrt(0.0001 * 0.0001) = -0.00005.
    EXPECT_FLOAT_EQ(cla.getDataAllowables().at("F12"), -0.00005f);
    // UVW replaces the default coupling pair by pair. A 0 leaves the default, as F23 shows, and
    // values beyond the third are ignored.
    ASSERT_TRUE(read(strengths + " UVW 100. 0. 0. 9. 9.").fillClaMaterial(cla));
    EXPECT_FLOAT_EQ(cla.getDataAllowables().at("F12"), 0.00005f);
    EXPECT_FLOAT_EQ(cla.getDataAllowables().at("F23"), -0.00005f);
    // A missing strength leaves no infinite coefficient behind.
    ASSERT_TRUE(read("YT 100. 10. 10. XT 100. 100. 100. UVW 50.").fillClaMaterial(cla));
    EXPECT_EQ(cla.getDataAllowables().at("F12"), 0.0f);

    ASSERT_TRUE(read("YT 1. 2. 3. DT 0.1 0.2 0.3").fillClaMaterial(cla));
    EXPECT_EQ(cla.getDataAllowables().count("e1t"), 1u);
    EXPECT_EQ(cla.getDataAllowables().count("e3t"), 0u);

    // Each line has a value count that doesn't fit: two moduli match no type, and the other
    // keywords must suit the number of moduli. The thermal case has no conductivity to choose a
    // type from.
    for (const char* bad : {"YT 1. 2.", "YT 1. 2. 3. G 1.", "YT 1. NT 0.1 0.2", "YT 1. A 1. 2.", "YT 1. M 1. 2.",
                            "YT 1. 2. 3. DT 0.1 0.2", "BEHA 'Thermal' M 1. CP 2."})
        EXPECT_FALSE(read(bad).fillClaMaterial(cla)) << bad;
    // The moduli choose the type before the shear moduli and ratios are
    // checked: a refusal there leaves the type set.
    EXPECT_FALSE(read("YT 1. 2. 3. G 1.").fillClaMaterial(cla));
    EXPECT_EQ(cla.getType(), 2);

    // One value plus twenty more makes 21, the number of independent terms in a symmetric 6 by 6
    // matrix, 6 * 7 / 2, and gives type 3.
    std::string aniso = "YT 1.";
    for (int i = 0; i < 20; ++i) aniso += " " + std::to_string(i + 2) + ".";
    ASSERT_TRUE(read(aniso).fillClaMaterial(cla));
    EXPECT_EQ(cla.getType(), 3);
}

TEST(SamcefMaterial, ThermalMoistureAndOtherBehaviours) {
    dravik::cla::material cla;
    ASSERT_TRUE(read("BEHA 'Thermal' COND 1. 2. 3. 4. 5. 6. M 2. CP 3.").fillClaMaterial(cla));
    EXPECT_EQ(cla.getType(), 3);
    EXPECT_EQ(cla.getThermalData().at("lambdaT31"), 5.0f);
    // Two moduli would be refused for an elastic material, but here only DIFF counts, and its
    // three values give type 2.
    ASSERT_TRUE(read("BEHA 'Hydrique' DIFF 1. 2. 3. YT 1. 2.").fillClaMaterial(cla));
    EXPECT_EQ(cla.getType(), 2);
    {
        // Another behaviour gives the material without data, said.
        CoutCapture cap;
        // Behaviour names are compared by case, so 'ELASTIC' is unknown. The call still returns
        // true, with type 0.
        ASSERT_TRUE(read("BEHA 'ELASTIC' YT 1. 2.").fillClaMaterial(cla));
        EXPECT_EQ(cla.getType(), 0);
        EXPECT_EQ(cap.str(), "WARNING: material 1 has the behaviour 'ELASTIC', none of 'Elastic', "
                             "'Thermal' and 'Hydrique': none of its data is exported.\n");
    }

    CoutCapture cap;
    // The integer 70000 where a real is expected throws instead of returning false. The error's
    // own message is empty, as the text goes to the output.
    const dravik::err e = expectErr([&] { read("YT 70000").fillClaMaterial(cla); });
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_TRUE(contains(cap.str(), "Fail to fill a CLA material :\nSamcef Material with ID = 1\n"));
}

// Moduli that give a singular matrix have no laminate material: the material
// is left out with a line, no error.
TEST(SamcefMaterial, SingularModuliLeaveTheMaterialOutWithALine) {
    // A single ratio of 0.5 makes each row of the normal block, 1 - 0.5 - 0.5, add up to 0. In the
    // second case nu12 = 1 with equal moduli gives two rows that are opposites. The line shows a
    // name only if NOM gave one.
    const struct {
        std::string line, named;
    } cases[] = {
        {"NOM 'RUBBER' YT 1. NT 0.5", "material with ID = 1 (RUBBER)"},
        {"YT 1. 1. 1. NT 1. 0. 0. G 1. 1. 1.", "material with ID = 1"},
    };
    for (const auto& c : cases) {
        dravik::cla::material cla;
        CoutCapture cap;
        EXPECT_FALSE(read(c.line).fillClaMaterial(cla)) << c.line;
        EXPECT_EQ(cap.str(), "      Skipping " + c.named +
                                 ": its moduli give a singular matrix, which no laminate material holds.\n")
            << c.line;
        // The type is still 0, so this refusal comes before the material is touched.
        EXPECT_EQ(cla.getType(), 0) << c.line;
    }
}
