/*
 * Checks the switches that decide which results, layers and sub-layers are let through when
 * results are read. Name filters are three sets, for load case, sub case and result name, where an
 * empty set lets any name pass; layers and sub-layers are governed by on/off flags. All of this
 * state is static, shared by all databases of the process and not tied to one object, so a test
 * reads back what the static calls before it have set. The expected behaviour for refused
 * arguments is an error with no flag changed.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_storage_support.hpp"

namespace {

using dravik::common::dataBase;

typedef std::set<std::string> names;

// One set of names with the expected verdicts under the filters in force when expectChecks runs.
struct nameCase {
    std::string lc;
    std::string sc;
    std::string res;
    bool all;   // filtersCheckResult
    bool lcRes; // filtersCheckResult_LcRes
};

// The combined verdicts are given by the caller, whereas the single-name ones are worked out from
// the current sets: accepted if the set is empty or contains the name. The filters must therefore
// be set before the call.
void expectChecks(const std::vector<nameCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("(" + c.lc + "|" + c.sc + "|" + c.res + ")");
        EXPECT_EQ(dataBase::filtersCheckResult(c.lc, c.sc, c.res), c.all);
        EXPECT_EQ(dataBase::filtersCheckResult(K(c.lc, c.sc, c.res)), c.all);
        EXPECT_EQ(dataBase::filtersCheckResult_LcRes(c.lc, c.res), c.lcRes);
        EXPECT_EQ(dataBase::filtersCheckResult_Lc(c.lc),
                  dataBase::LCNames.empty() || dataBase::LCNames.count(c.lc) == 1);
        EXPECT_EQ(dataBase::filtersCheckResult_Sc(c.sc),
                  dataBase::SCNames.empty() || dataBase::SCNames.count(c.sc) == 1);
        EXPECT_EQ(dataBase::filtersCheckResult_Res(c.res),
                  dataBase::ResNames.empty() || dataBase::ResNames.count(c.res) == 1);
    }
}

TEST(ResultFilters, EmptySetsAcceptEveryName) {
    expectChecks({{"", "", "", true, true}, {"LC1", "Statics", "Stress Tensor", true, true}});
}

TEST(ResultFilters, NamesMatchExactly) {
    // The empty string in the result set is an ordinary member: it lets an empty result name pass
    // but does not open the filter, as the rejected "Strain Tensor" shows. The row with "Mode 1"
    // separates the two combined checks, since filtersCheckResult_LcRes does not look at the sub
    // case.
    dataBase::initResFilters(names{"LC1"}, names{"Statics"}, names{"Stress Tensor", ""});
    expectChecks({
        {"LC1", "Statics", "Stress Tensor", true, true},
        {"LC1", "Statics", "", true, true},
        {"lc1", "Statics", "Stress Tensor", false, false},
        {"LC1 ", "Statics", "Stress Tensor", false, false},
        {"LC1", "Mode 1", "Stress Tensor", false, true},
        {"LC1", "Statics", "Strain Tensor", false, false},
    });
}

TEST(ResultFilters, InitAndClearReplaceTheSetsOnly) {
    // The load cases may also come as a vector; its order and the repeated "B" vanish in the set.
    dataBase::initResFilters(std::vector<std::string>{"B", "A", "B"}, names{"S"}, names{"R"});
    EXPECT_EQ(dataBase::LCNames, (names{"A", "B"}));
    EXPECT_EQ(dataBase::SCNames, names{"S"});
    EXPECT_EQ(dataBase::ResNames, names{"R"});

    // Passing an empty set clears the former names of that filter, so "S" does not survive from
    // the previous call.
    dataBase::initResFilters(names{"X"}, names{}, names{"Y"});
    EXPECT_EQ(dataBase::LCNames, names{"X"});
    EXPECT_TRUE(dataBase::SCNames.empty());

    dataBase::initResFilters(std::vector<std::string>{}, names{}, names{});
    expectChecks({{"any", "thing", "at all", true, true}});

    dataBase::initResFilters(names{"X"}, names{"Y"}, names{"Z"});
    // The two reading switches are turned off before the clear and must still be off after it:
    // clearing concerns the name sets alone.
    dataBase::disableLayeredResultsReading();
    dataBase::disableSubLayerReading("Top");
    dataBase::clearResFilters();
    EXPECT_TRUE(dataBase::LCNames.empty());
    EXPECT_TRUE(dataBase::SCNames.empty());
    EXPECT_TRUE(dataBase::ResNames.empty());
    EXPECT_FALSE(dravik::result::bLayeredResultsReadingEnabled);
    EXPECT_FALSE(dataBase::checkSubLayerIdIsEnabled(103));
}

TEST(ResultFilters, LayeredSwitchFiltersPositiveLayersOnly) {
    const std::vector<int> ids = {1, 7, 0, -100, -999, -2004};
    for (int id : ids) EXPECT_TRUE(dataBase::checkLayerIdIsEnabled(id)) << id;
    dataBase::disableLayeredResultsReading();
    // With the switch off, 1 and 7 are refused while 0 and the negative ids still pass, so results
    // without a ply remain readable.
    for (int id : ids) EXPECT_EQ(dataBase::checkLayerIdIsEnabled(id), id <= 0) << id;
    dataBase::enableLayeredResultsReading();
    EXPECT_TRUE(dravik::result::bLayeredResultsReadingEnabled);
    for (int id : ids) EXPECT_TRUE(dataBase::checkLayerIdIsEnabled(id)) << id;
}

TEST(ResultFilters, SubLayerSwitches) {
    using subLayerType = dravik::result::key::subLayerType;
    // 101, 102 and 103 are the ids behind "Bottom", "Mid" and "Top". The others have no switch and
    // are accepted throughout. int(id) makes a failure print a number instead of a character.
    const std::vector<char> ids = {101, 102, 103, 50, 0, -1};
    for (char id : ids) EXPECT_TRUE(dataBase::checkSubLayerIdIsEnabled(id)) << int(id);

    dataBase::disableSubLayerReading("Top");
    // Disabling twice must need only one enabling later: the state is a flag, not a counter.
    dataBase::disableSubLayerReading("Top");
    for (char id : ids) EXPECT_EQ(dataBase::checkSubLayerIdIsEnabled(id), id != 103) << int(id);
    EXPECT_FALSE(subLayerType::bTopEnabled);

    // Ids and names reach the same flags, so a sub-layer switched off by one may be switched on by
    // the other, as happens to 102 below.
    dataBase::disableSubLayerReading(char(101));
    dataBase::disableSubLayerReading("Mid");
    EXPECT_FALSE(dataBase::checkSubLayerIdIsEnabled(101));
    EXPECT_FALSE(dataBase::checkSubLayerIdIsEnabled(102));

    dataBase::enableSubLayerReading("Top");
    dataBase::enableSubLayerReading(char(102));
    EXPECT_TRUE(subLayerType::bTopEnabled);
    EXPECT_TRUE(subLayerType::bMidEnabled);
    EXPECT_FALSE(subLayerType::bBottomEnabled);
}

TEST(ResultFilters, RefusedSubLayersChangeNoSwitch) {
    using subLayerType = dravik::result::key::subLayerType;
    // One flag is turned off first so that the three are not all alike; a refused call that set
    // them all on would then be noticed.
    dataBase::disableSubLayerReading("Mid");
    const auto switches = [] {
        return std::vector<bool>{subLayerType::bBottomEnabled, subLayerType::bMidEnabled,
                                 subLayerType::bTopEnabled};
    };
    const std::vector<bool> before = switches();

    {
        CoutCapture cap;
        // This name is recognised but stands for no single switch. The overload taking a name
        // passes its id to the overload taking a char, which refuses it, hence two traced entries
        // for the same function name.
        dravik::err e = expectErr([] { dataBase::disableSubLayerReading("All Sub-Layers"); });
        EXPECT_EQ(e.getFunctionText(), "dataBase::disableSubLayerReading");
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("resFilters", "dataBase::disableSubLayerReading(char subLayerId)",
                           "invalid id argument") +
                      tracedIn("resFilters", "dataBase::disableSubLayerReading") +
                      tracedIn("resFilters", "dataBase::disableSubLayerReading"));
    }
    {
        CoutCapture cap;
        // Here the name itself is unknown because of its lower case letter, so the error comes
        // from the name lookup and not from the id check.
        expectErr([] { dataBase::enableSubLayerReading("top"); });
        const auto lines = withoutLineNumbers(cap.lines());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "   invalid subLayer name");
        EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
                  tracedIn("resFilters", "dataBase::enableSubLayerReading"));
    }
    {
        CoutCapture cap;
        expectErr([] { dataBase::enableSubLayerReading(char(50)); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raisedIn("resFilters", "dataBase::enableSubLayerReading(char subLayerId)",
                           "invalid id argument") +
                      tracedIn("resFilters", "dataBase::enableSubLayerReading"));
    }

    CoutCapture quiet;
    for (const std::string name : {"NONE", "Top ", "TOP", ""}) {
        expectErr([&] { dataBase::enableSubLayerReading(name); });
        expectErr([&] { dataBase::disableSubLayerReading(name); });
    }
    // 0, -1 and 50 are accepted when a sub-layer is checked, but cannot be switched: a check
    // tolerates ids without a flag, a switch call does not.
    for (char id : {char(0), char(-1), char(50), char(104)}) {
        expectErr([&] { dataBase::enableSubLayerReading(id); });
        expectErr([&] { dataBase::disableSubLayerReading(id); });
    }
    EXPECT_EQ(switches(), before);
}

} // namespace
