/*
 * Checks the fixed vocabulary of five sub-layers and its conversion between names and one-byte
 * ids. getSubLayer raises an error for an unknown entry, while findSubLayer answers false and
 * prints nothing. The conversions work without the static tables, which a separate call fills.
 * Names looked up by id come back as references to one shared text, so each look-up changes what
 * earlier references show.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using key = dravik::result::key;

namespace {

using lines = std::vector<std::string>;

} // namespace

// Also shows that the conversions need no filled table: nothing here fills it.
TEST(SubLayerTable, NamesAndIdsConvertBothWays) {
    const std::vector<std::pair<std::string, char>> vocabulary = {
        {"Top", 103}, {"Mid", 102}, {"Bottom", 101}, {"All Sub-Layers", 50}, {"NONE", 0}};
    for (const auto& v : vocabulary) {
        EXPECT_EQ(key::getSubLayer(v.first), v.second) << v.first;
        EXPECT_EQ(key::getSubLayer(v.second), v.first) << v.first;
        // 7 is no sub-layer id, so finding the expected value afterwards proves that findSubLayer
        // wrote it.
        char id = 7;
        EXPECT_TRUE(key::findSubLayer(v.first, id)) << v.first;
        EXPECT_EQ(id, v.second) << v.first;
    }
    EXPECT_TRUE(key::subLayerNames.empty());
    EXPECT_TRUE(key::layerNames.empty());
}

TEST(SubLayerTable, UnknownNameIsRefused) {
    // Names must match exactly; a different case or a surrounding blank is enough to be refused.
    for (const std::string name : {"top", " Top", "Top ", "", "MID", "All sub-layers"}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { key::getSubLayer(name); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised("result::key::getSubLayer", "invalid subLayer name") +
                      traced("char result::key::getSubLayer(const string &name)"))
            << name;
        EXPECT_EQ(e.getFunctionText(), "char result::key::getSubLayer(const string &name)");
        EXPECT_EQ(e.getMessage(), "");
        // The form that answers instead of raising: nothing printed.
        cap.clear();
        // On a miss the output argument has to keep its value, so the caller can preset a default.
        char id = 7;
        EXPECT_FALSE(key::findSubLayer(name, id)) << name;
        EXPECT_EQ(id, 7);
        EXPECT_TRUE(cap.lines().empty());
    }
}

TEST(SubLayerTable, UnknownIdIsPrintedAndRefused) {
    // Refers to the shared text, which reads "Top" at this point.
    const std::string& name = key::getSubLayer(char(103));
    // 1 and 104 lie directly beside the valid 0 and 103, and the negative values show that the id
    // is handled as a signed byte.
    for (char id : {char(1), char(-3), char(104), char(-128)}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { key::getSubLayer(id); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  lines{"nbr = " + std::to_string(id)} +
                      raised("result::key::getSubLayer", "invalid subLayer name") +
                      traced("const string & result::key::getSubLayer(char nbr)"));
        EXPECT_EQ(e.getFunctionText(), "const string & result::key::getSubLayer(char nbr)");
        // Even a refused id changes the shared text: it now reads "NONE" instead of "Top". A
        // reference from an earlier look-up isn't protected by the error.
        EXPECT_EQ(name, "NONE");
    }
}

TEST(SubLayerTable, NamesShareOneScratchString) {
    // This name is correct only until the next look-up, which turns it into "Top". Two names can
    // be compared only if the first has been copied.
    const std::string& bottom = key::getSubLayer(char(101));
    const std::string& top = key::getSubLayer(char(103));
    EXPECT_EQ(bottom, "Top");
    EXPECT_EQ(top, "Top");
}

TEST(SubLayerTable, FillRegistersTheFiveSubLayersOnce) {
    key::initPredefinedSubLayers();
    // The second call must leave the same five entries, since the fill can be asked for more than
    // once.
    key::initPredefinedSubLayers();
    // Both maps are compared in full, because a reading direction that was filled wrongly wouldn't
    // show in the counts.
    EXPECT_EQ(key::subLayerNames, (std::map<char, std::string>{{0, "NONE"},
                                                               {50, "All Sub-Layers"},
                                                               {101, "Bottom"},
                                                               {102, "Mid"},
                                                               {103, "Top"}}));
    EXPECT_EQ(key::subLayerIds, (std::map<std::string, char>{{"All Sub-Layers", 50},
                                                             {"Bottom", 101},
                                                             {"Mid", 102},
                                                             {"NONE", 0},
                                                             {"Top", 103}}));
}

// These are static switches shared by the whole process, so this test relies on nothing having
// changed them before.
TEST(SubLayerTable, ReadingSwitchesStartEnabled) {
    EXPECT_TRUE(key::subLayerType::bTopEnabled);
    EXPECT_TRUE(key::subLayerType::bMidEnabled);
    EXPECT_TRUE(key::subLayerType::bBottomEnabled);
}
