#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate_support.hpp"

using dravik::cla::units;
using names = std::map<std::string, std::string>;

namespace {

units system(const names& n) {
    units u;
    u.setUnits(n);
    return u;
}

} // namespace

TEST(LaminateUnits, OwnSystemChangesNoValueButDropsTheCalculations) {
    laminate l = threePlies();
    l.insertAllowables({{"s1t", 1500.0f}});
    lamFields::ilss(l) = 45.0f;
    calculate(l);
    const std::vector<plyData> before = pliesOf(l);
    l.changeUnits(l);
    EXPECT_EQ(pliesOf(l), before);
    EXPECT_EQ(l.getRefT(), 20.0f);
    EXPECT_EQ(l.getRefH(), 0.5f);
    EXPECT_EQ(l.getDataAllowables().at("s1t"), 1500.0f);
    EXPECT_EQ(lamFields::ilss(l), 45.0f);
    EXPECT_FALSE(lamFields::calculated(l));
    EXPECT_FALSE(anyResponse(l));
    EXPECT_FALSE(l.getPly(0)->inf.done);
    // The computed values themselves are left as they were.
    EXPECT_EQ(lamFields::thickness(l), 0.75f);
    EXPECT_EQ(l.getPly(0)->inf.z, -0.5f);
}

TEST(LaminateUnits, DefinitionValuesConverted) {
    laminate l = threePlies();
    l.setUnits(system({{"F", "lbf"}}));
    l.insertAllowables({{"s12", 10.0f}});
    lamFields::ilss(l) = 2.0f;
    l.setRefT(0.0f);

    // Only L named: the pound-force goes back to the newton as well.
    l.changeUnits(names{{"L", "mm"}, {"T", "K"}});
    EXPECT_EQ(lamFields::word(l), lamFields::word(system({{"L", "mm"}, {"T", "K"}})));
    const float lbfPerMm2 = 4.4482216153f * 1e-6f; // one lbf/m2 in N/mm2
    const std::vector<plyData> plies = pliesOf(l);
    EXPECT_FLOAT_EQ(plies[0].thickness, 250.0f);
    EXPECT_FLOAT_EQ(plies[2].thickness, 500.0f);
    EXPECT_FLOAT_EQ(plies[0].ilss, 40.0f * lbfPerMm2);
    EXPECT_EQ(plies[1].ilss, 0.0f);
    EXPECT_EQ(plies[1].angle, 45.0f);
    EXPECT_EQ(plies[2].angle, -45.0f);
    EXPECT_EQ(plies[2].plyId, idfier(3, "p3"));
    EXPECT_FLOAT_EQ(l.getDataAllowables().at("s12"), 10.0f * lbfPerMm2);
    EXPECT_FLOAT_EQ(lamFields::ilss(l), 2.0f * lbfPerMm2);
    EXPECT_FLOAT_EQ(l.getRefT(), 273.15f);
    EXPECT_EQ(l.getRefH(), 0.5f);

    // An empty map goes back to the default system.
    l.changeUnits(names{});
    EXPECT_EQ(lamFields::word(l), defaultWord);
    EXPECT_FLOAT_EQ(pliesOf(l)[0].thickness, 0.25f);
    EXPECT_NEAR(l.getRefT(), 0.0f, 1e-4f);
}

TEST(LaminateUnits, WithoutPlies) {
    laminate l;
    l.insertAllowables({{"sc", 2e6f}});
    l.setRefT(20.0f);
    l.changeUnits(system({{"L", "mm"}, {"T", "K"}}));
    EXPECT_EQ(l.getNbrPlies(), 0);
    EXPECT_FLOAT_EQ(l.getDataAllowables().at("sc"), 2.0f);
    EXPECT_FLOAT_EQ(l.getRefT(), 293.15f);
}
