#include <cctype>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/op2/op2Support.hpp"
#include "support/capture.hpp"

using dravik::nastran::op2::resElType;
using namespace testing_support;

class resElTypeTest : public op2State {};

TEST_F(resElTypeTest, namesAndCodes) {
    // Every named code maps back to itself through its name.
    int named = 0;
    for (int code = -5; code < 300; ++code) {
        const std::string n = resElType::getNameFromId(code);
        if (n.empty()) continue;
        ++named;
        EXPECT_EQ(resElType::getIdFromName(n), code) << n;
    }
    EXPECT_EQ(named, 57);
    struct {
        int code;
        const char* name;
    } cases[] = {{1, "ROD"},       {33, "QUAD4"},   {34, "BAR"},     {40, "BUSH1D"},
                 {95, "QUAD4LC"},  {98, "TRIA6LC"}, {102, "BUSH"},   {144, "QUAD144"},
                 {226, "BUSHNL"},  {233, "TRIARLC"}, {0, ""},        {32, ""},
                 {126, ""},        {234, ""},       {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(resElType::getNameFromId(c.code), c.name) << c.code;
    for (const char* n : {"quad4", " QUAD4", "CQUAD4", "", "QUAD4 "})
        EXPECT_EQ(resElType::getIdFromName(n), -1) << n;
}

TEST_F(resElTypeTest, flags) {
    for (int code : {0, 33, 126, 249}) EXPECT_TRUE(resElType::isEnabled(code)) << code;
    for (int code : {250, -5, 1000}) EXPECT_FALSE(resElType::isEnabled(code)) << code;
    EXPECT_FALSE(resElType::isEnabled("CQUAD4"));
    EXPECT_TRUE(resElType::isEnabled("QUAD4"));

    resElType::disable({"QUAD4"});
    EXPECT_FALSE(resElType::isEnabled(33));
    EXPECT_FALSE(resElType::isEnabled("QUAD4"));
    EXPECT_TRUE(resElType::isEnabled(90));
    EXPECT_TRUE(resElType::isEnabled(95));
    resElType::disable({});
    resElType::enable({});
    EXPECT_FALSE(resElType::isEnabled(33));
    resElType::enable({"QUAD4", "HEXA"});
    EXPECT_TRUE(resElType::isEnabled(33));
    EXPECT_TRUE(resElType::isEnabled(67));
}

// A name the registry does not hold is named in the failure, and no flag of
// the set changes, before or after it.
TEST_F(resElTypeTest, unknownNameChangesNoFlag) {
    CoutCapture out;
    const dravik::err e = expectErr([] { resElType::disable({"BAR", "CBAR", "QUAD4"}); });
    EXPECT_EQ(e.getFunctionText(), "op2::resElType::disable");
    EXPECT_EQ(withoutLineNumbers(out.lines())[1], "   unknown element type \"CBAR\"");
    EXPECT_TRUE(resElType::isEnabled(34));
    EXPECT_TRUE(resElType::isEnabled(33));

    resElType::disable({"BAR"});
    out.clear();
    const dravik::err e2 = expectErr([] { resElType::enable({"BAR", "bar"}); });
    EXPECT_EQ(e2.getFunctionText(), "op2::resElType::enable");
    EXPECT_FALSE(resElType::isEnabled(34));
}

// Every name of the registry gives its code, and a text one character off
// any of them gives none, wherever the name stands in the registry.
TEST_F(resElTypeTest, everyNameAndItsNeighbours) {
    std::set<std::string> names;
    for (int code = 0; code < 250; ++code) {
        const std::string n = resElType::getNameFromId(code);
        if (n.empty()) continue;
        names.insert(n);
        EXPECT_EQ(resElType::getIdFromName(n), code) << n;
        EXPECT_TRUE(resElType::isEnabled(n)) << n;
    }
    ASSERT_EQ(names.size(), 57u);
    for (const std::string& n : names) {
        std::string lower = n;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string near[] = {n + "X", n.substr(0, n.size() - 1), "C" + n, lower, n + '\0',
                                    std::string(1, static_cast<char>(n[0] + 1)) + n.substr(1)};
        for (const std::string& other : near) {
            if (names.count(other) != 0) continue;
            EXPECT_EQ(resElType::getIdFromName(other), -1) << n << " / " << other;
            EXPECT_FALSE(resElType::isEnabled(other)) << n << " / " << other;
        }
    }
}

// The flags of the codes are bits of a few words: each changes alone, the
// codes on either side of a word's edge included.
TEST_F(resElTypeTest, eachFlagChangesAlone) {
    for (int code = 0; code < 250; ++code) {
        const std::string n = resElType::getNameFromId(code);
        if (n.empty()) continue;
        resElType::disable({n});
        for (int other = -1; other <= 250; ++other)
            EXPECT_EQ(resElType::isEnabled(other), other >= 0 && other < 250 && other != code) << n << " / " << other;
        resElType::enable({n});
        EXPECT_TRUE(resElType::isEnabled(code)) << n;
    }
}
