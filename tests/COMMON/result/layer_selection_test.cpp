/*
 * Checks how sets of layer and sub-layer ids are turned into sets of names and back, and how a
 * layer is matched against filters. The conversions clear their output first and then work through
 * the input in set order. They stop at the first entry they refuse, so the output keeps what was
 * converted before it. The filter tests cover group ids, which stand for a whole range of layers,
 * both alone and combined in a set.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using key = dravik::result::key;
using layerType = dravik::result::key::layerType;

namespace {

using lines = std::vector<std::string>;
using names = std::set<std::string>;
using layerIds = std::set<int>;
using subLayerIds = std::set<char>;

} // namespace

TEST(SelectionSets, EmptyInputEmptiesTheOutput) {
    // The outputs start with an entry each, so that a conversion that merely adds nothing would be
    // noticed.
    names n = {"x"};
    layerIds l = {1};
    subLayerIds s = {1};
    key::transformSubLayers(subLayerIds{}, n);
    EXPECT_TRUE(n.empty());
    key::transformSubLayers(names{}, s);
    EXPECT_TRUE(s.empty());
    n = {"x"};
    key::transformLayers(layerIds{}, n);
    EXPECT_TRUE(n.empty());
    l = {1};
    key::transformLayers(names{}, l);
    EXPECT_TRUE(l.empty());
}

TEST(SelectionSets, SubLayers) {
    names n = {"stale"};
    key::transformSubLayers(subLayerIds{103, 101}, n);
    EXPECT_EQ(n, (names{"Bottom", "Top"}));
    // 50 is converted to its own single name; it isn't expanded into Top, Mid and Bottom.
    key::transformSubLayers(subLayerIds{50}, n);
    EXPECT_EQ(n, (names{"All Sub-Layers"}));

    subLayerIds s = {7};
    key::transformSubLayers(names{"Top", "Mid", "Bottom"}, s);
    EXPECT_EQ(s, (subLayerIds{101, 102, 103}));
}

TEST(SelectionSets, UnknownSubLayerStopsTheConversion) {
    names n;
    CoutCapture cap;
    // The set hands over 0 before 7, so "NONE" is already in the output when 7 is refused.
    dravik::err e = expectErr([&] { key::transformSubLayers(subLayerIds{0, 7}, n); });
    EXPECT_EQ(n, (names{"NONE"}));
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              lines{"nbr = 7"} + raised("result::key::getSubLayer", "invalid subLayer name") +
                  traced("const string & result::key::getSubLayer(char nbr)") +
                  traced("result::key::transformSubLayers(set<char>,set<string>)"));
    EXPECT_EQ(e.getFunctionText(), "result::key::transformSubLayers(set<char>,set<string>)");

    subLayerIds s;
    cap.clear();
    // Upper case sorts before lower case, so "Bottom" is converted to 101 before "bad" stops the
    // conversion.
    e = expectErr([&] { key::transformSubLayers(names{"Bottom", "bad"}, s); });
    EXPECT_EQ(s, (subLayerIds{101}));
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raised("result::key::getSubLayer", "invalid subLayer name") +
                  traced("char result::key::getSubLayer(const string &name)") +
                  traced("result::key::transformSubLayers(set<string>,set<char>)"));
}

TEST(SelectionSets, Layers) {
    layerIds l;
    // Both texts mean -999, so two names give one id. The numbered form also works for a
    // predefined negative id.
    key::transformLayers(names{"NONE", "layer -999"}, l);
    EXPECT_EQ(l, (layerIds{-999}));
    // "layer 4" and "layer 04" are the same layer, which leaves three ids from four names.
    key::transformLayers(names{"Z0", "layer 4", "layer 04", "All Plies"}, l);
    EXPECT_EQ(l, (layerIds{-2003, -100, 4}));

    names n;
    key::transformLayers(layerIds{1, 2}, n);
    EXPECT_EQ(n, (names{"layer 1", "layer 2"}));
    // Ids without a name don't fail in this direction. Both become "NONE" and collapse into one
    // entry, so converting back wouldn't restore them.
    key::transformLayers(layerIds{-5000, -4000}, n);
    EXPECT_EQ(n, (names{"NONE"}));
    key::transformLayers(layerIds{-101, 0}, n);
    EXPECT_EQ(n, (names{"NONE", "Z1"}));
}

// A text that names no layer would select the entries without layer: it is
// refused by name, the names before it converted.
TEST(SelectionSets, TextThatNamesNoLayerIsRefused) {
    const char* const transform = "result::key::transformLayers(set<string>,set<int>)";
    struct Case {
        names given;
        const char* refused;
        layerIds before;
    };
    // The last column follows from the sort order. "Z0" precedes "layer3" and leaves -100 in the
    // output, but "Layer 7" and the empty text precede "Z1", so nothing has been converted when
    // they are refused.
    const Case cases[] = {
        {{"foo"}, "foo", {}},
        {{"Z0", "layer3"}, "layer3", {-100}},
        {{"Layer 7", "Z1"}, "Layer 7", {}},
        {{"", "Z1"}, "", {}},
        {{"NONE", "z0"}, "z0", {-999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // The 5 must be gone afterwards, which shows that the output is cleared even when the
        // conversion fails.
        layerIds l = {5};
        CoutCapture cap;
        dravik::err e = expectErr([&] { key::transformLayers(c.given, l); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised(transform, "\"" + std::string(c.refused) + "\" is no layer name.") +
                      traced(transform));
        EXPECT_EQ(e.getFunctionText(), transform);
        EXPECT_EQ(l, c.before);
    }
}

TEST(SelectionSets, LayerZeroIsRefused) {
    layerIds l;
    CoutCapture cap;
    dravik::err e = expectErr([&] { key::transformLayers(names{"layer 0"}, l); });
    // "layer 0" has the form of a layer name and passes that test. It is refused only when
    // addLayer checks the number, so the trace runs through four functions rather than the single
    // one seen for a text like "foo".
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              raised("int result::key::addLayer(int layerId)", "invalid layer ID") +
                  traced("int result::key::addLayer(int layerId)") +
                  traced("int result::key::getLayer(const string &name)") +
                  traced("result::key::transformLayers(set<string>,set<int>)"));
    EXPECT_EQ(e.getFunctionText(), "result::key::transformLayers(set<string>,set<int>)");
    EXPECT_TRUE(l.empty());
}

TEST(LayerFilter, SingleFilter) {
    struct Case {
        int layer, filter;
        bool in;
    };
    // -2003 accepts positive ids, -2002 the range -102 to -100, -2001 the range -206 to -201, and
    // -2004 any id tried here. Other filters need an equal id. The first three group ids don't
    // match themselves, as -2002 for example lies outside -102 to -100.
    const std::vector<Case> cases = {
        {5, -2003, true},       {0, -2003, false},      {-1, -2003, false},
        {-100, -2002, true},    {-102, -2002, true},    {-103, -2002, false},
        {-99, -2002, false},    {-201, -2001, true},    {-206, -2001, true},
        {-207, -2001, false},   {-200, -2001, false},   {-999, -2004, true},
        {7, -2004, true},       {7, 7, true},           {7, 8, false},
        {-2002, -2002, false},  {-2001, -2001, false},  {-2003, -2003, false},
        {-2004, -2004, true},   {-999, -999, true},     {-101, -101, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerType::checkInRange(c.layer, c.filter), c.in)
            << c.layer << " against " << c.filter;
}

TEST(LayerFilter, FilterSet) {
    struct Case {
        int layer;
        layerIds filter;
        bool in;
    };
    // One matching entry is enough: -101 fails against -2001 alone but passes once -2002 is added.
    // An id that is itself in the set also matches, so -2002 passes here although it fails as a
    // single filter. An empty set matches nothing, not even -2004.
    const std::vector<Case> cases = {
        {12, {-2003}, true},
        {0, {-2003}, false},
        {-101, {-2001}, false},
        {-101, {-2001, -2002}, true},
        {-203, {-2001, -2002}, true},
        {-2002, {-2002}, true},
        {-2001, {-2002}, false},
        {-999, {-2004}, true},
        {7, {3, 7}, true},
        {8, {3, 7}, false},
        {7, {}, false},
        {-2004, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerType::checkInRange(c.layer, c.filter), c.in) << c.layer;
}
