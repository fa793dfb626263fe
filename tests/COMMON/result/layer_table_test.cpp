/*
 * Checks the two static maps that connect layer ids with layer names, and the functions that fill,
 * search and extend them. Look-ups and registration by name fill in the predefined layers first,
 * while registration by id and the queries for the lowest and highest id don't. A numbered name
 * such as "layer 7" is parsed to its id and registered under one canonical spelling, so both maps
 * stay mirrors of each other. Refused input must leave both maps as they were. Several tests start
 * from an empty table and therefore need a process of their own.
 */
#include <climits>
#include <map>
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

// The exact function texts that appear in the error lines. The overloads differ only in their
// parameters, so these texts show which one raised an error and which ones passed it on.
const char* const addLayerById = "int result::key::addLayer(int layerId)";
const char* const addLayerByName = "int result::key::addLayer(const string &name)";
const char* const getLayerByName = "int result::key::getLayer(const string &name)";

// Returns the keys in the order of the map, so comparing the result with a list checks the sorting
// as well as the content.
template <class M>
std::vector<typename M::key_type> keysOf(const M& m) {
    std::vector<typename M::key_type> out;
    for (const auto& kv : m) out.push_back(kv.first);
    return out;
}

// Every registration keeps the two maps mirrors of each other.
void expectMirrored() {
    // Equal sizes alone would not do. Together with the loop they show that each id leads to a
    // name and that this name leads back to the same id, so no two ids share a name.
    EXPECT_EQ(key::layerNames.size(), key::layerIds.size());
    for (const auto& kv : key::layerNames) {
        auto it = key::layerIds.find(kv.second);
        // The iterator is dereferenced next, so the check has to stop here on a miss. ASSERT_NE
        // leaves only this helper; the calling test goes on.
        ASSERT_NE(it, key::layerIds.end()) << kv.second;
        EXPECT_EQ(it->second, kv.first) << kv.second;
    }
}

} // namespace

TEST(LayerTable, LookUpByIdFillsTheTables) {
    EXPECT_EQ(key::getLayer(key::layerType::AllLayers), "All Layers");
    EXPECT_EQ(key::layerNames.size(), 15u);
    // The look-up of a layer fills the sub-layer table as well.
    EXPECT_EQ(key::subLayerNames.size(), 5u);
}

TEST(LayerTable, LookUpByNameFillsTheTables) {
    EXPECT_EQ(key::getLayer(std::string("All Layers")), -2004);
    EXPECT_EQ(key::layerNames.size(), 15u);
    EXPECT_EQ(key::subLayerNames.size(), 5u);
}

// Each test runs in a fresh process: the table is never filled before.
TEST(LayerTable, BoundsNeverFillTheTable) {
    // With an empty table both bounds answer -999, the same value as the id of "NONE". A caller
    // can't tell the two cases apart by the number alone.
    EXPECT_EQ(key::getMinLayerId(), -999);
    EXPECT_EQ(key::getMaxLayerId(), -999);
    EXPECT_TRUE(key::layerNames.empty());
    key::addLayer(-101);
    key::addLayer(5);
    // Only the two registered layers count. Had the bounds or addLayer filled the table, the
    // lowest id would be -2004.
    EXPECT_EQ(key::getMinLayerId(), -101);
    EXPECT_EQ(key::getMaxLayerId(), 5);
    EXPECT_EQ(keysOf(key::layerNames), (std::vector<int>{-101, 5}));
}

TEST(LayerTable, PredefinedLayers) {
    key::setPredefinedLayers();
    const auto names = key::layerNames;
    const auto ids = key::layerIds;
    // The copies taken above must still match: repeating the fill neither adds nor renames an
    // entry.
    key::setPredefinedLayers();
    EXPECT_EQ(key::layerNames, names);
    EXPECT_EQ(key::layerIds, ids);

    // The ids are sorted as signed numbers, so the group ids such as -2004 come first and Z0 with
    // -100 comes last.
    EXPECT_EQ(keysOf(key::layerNames),
              (std::vector<int>{-2004, -2003, -2002, -2001, -999, -300, -206, -205, -204, -203,
                                -202, -201, -102, -101, -100}));
    EXPECT_EQ(keysOf(key::layerIds),
              (std::vector<std::string>{"All Layers", "All Plies", "Beam Points", "NONE",
                                        "Point A", "Point B", "Point C", "Point D", "Point E",
                                        "Point F", "Shell Layers", "UNDEF", "Z0", "Z1", "Z2"}));
    expectMirrored();
    EXPECT_EQ(key::layerNames.at(-206), "Point F");
    EXPECT_EQ(key::layerNames.at(-100), "Z0");

    EXPECT_EQ(key::getMinLayerId(), -2004);
    // Without numbered layers the highest id is negative. It becomes 12 once layer 12 is added,
    // and adding 3 afterwards doesn't lower it.
    EXPECT_EQ(key::getMaxLayerId(), -100);
    key::addLayer(12);
    key::addLayer(3);
    EXPECT_EQ(key::getMaxLayerId(), 12);
    EXPECT_EQ(key::getMinLayerId(), -2004);

    key::addLayer(10);
    key::addLayer(2);
    // The map by name is sorted as text, where "layer 10" comes before "layer 2" because '1' is
    // less than '2'. Walking the layers in numeric order needs the map by id.
    EXPECT_LT(std::distance(key::layerIds.begin(), key::layerIds.find("layer 10")),
              std::distance(key::layerIds.begin(), key::layerIds.find("layer 2")));
}

TEST(LayerTable, NameOfAnId) {
    // Predefined ids give their own names and positive ids give "layer " and the number, up to
    // INT_MAX. Zero and negative ids without an entry answer "NONE" and raise no error.
    const std::vector<std::pair<int, std::string>> cases = {
        {7, "layer 7"},     {0, "NONE"},         {-5, "NONE"},       {-300, "UNDEF"},
        {-2004, "All Layers"}, {-201, "Point A"}, {INT_MAX, "layer 2147483647"},
        {INT_MIN, "NONE"},
    };
    for (const auto& c : cases) EXPECT_EQ(key::getLayer(c.first), c.second) << c.first;
    // Positive ids are named without being registered.
    EXPECT_EQ(key::layerNames.size(), 15u);
    // Asking for a name is no registration; 7 was named above but isn't in the table.
    EXPECT_EQ(key::layerNames.count(7), 0u);

    // Names made from a number share one text, so this reference reads "layer 5" after the next
    // call.
    const std::string& three = key::getLayer(3);
    key::getLayer(5);
    EXPECT_EQ(three, "layer 5");
    // The name of a predefined layer is not kept in that shared text: it stays the same through a
    // query that answers "NONE" and one that builds "layer 8".
    const std::string& all = key::getLayer(-2004);
    key::getLayer(-5);
    key::getLayer(8);
    EXPECT_EQ(all, "All Layers");
}

TEST(LayerTable, IdOfAName) {
    // named: whether findLayer takes the text for a layer name; getLayer
    // answers the others with NONE.
    struct Case {
        std::string name;
        int id;
        bool named;
    };
    // After "layer " the number may have leading zeros, extra blanks, a plus sign or trailing
    // characters, so "layer 5th" gives 5. A negative number is accepted if it is a predefined id.
    // Without the blank, as in "layer7", the text is no layer name at all.
    const std::vector<Case> cases = {
        {"layer 7", 7, true},
        {"layer 007", 7, true},
        {"layer  +12", 12, true},
        {"layer 5th", 5, true},
        {"layer -2004", -2004, true},
        {"layer -101", -101, true},
        {"layer -999", -999, true},
        {"layer 2147483647", INT_MAX, true},
        {"Z0", -100, true},
        {"NONE", -999, true},
        {"layer7", -999, false},
        {"Layer 7", -999, false},
        {"", -999, false},
        {"layer", -999, false},
        {"Z0 ", -999, false},
        {"z0", -999, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key::getLayer(c.name), c.id) << c.name;
        int id = 42;
        // getLayer gives -999 both for "NONE" and for unknown text. findLayer tells them apart: it
        // accepts "NONE" as a name, and for the empty text it returns false and leaves the preset
        // 42 alone.
        EXPECT_EQ(key::findLayer(c.name, id), c.named) << c.name;
        EXPECT_EQ(id, c.named ? c.id : 42) << c.name;
    }

    // Only the new positive ids entered, under their canonical names.
    EXPECT_EQ(key::layerNames.size(), 19u);
    // The 15 predefined layers and the four new ones, 5, 7, 12 and INT_MAX, make up the 19.
    // Looking up a numbered name registers it, unlike looking up a positive id.
    EXPECT_EQ(key::layerNames.at(7), "layer 7");
    EXPECT_EQ(key::layerNames.at(12), "layer 12");
    EXPECT_EQ(key::layerNames.at(5), "layer 5");
    EXPECT_EQ(key::layerNames.at(INT_MAX), "layer 2147483647");
    EXPECT_EQ(key::layerIds.count("layer 007"), 0u);
    EXPECT_EQ(key::layerIds.count("layer7"), 0u);
    expectMirrored();
}

TEST(LayerTable, NumberedNameBelowOneIsRefused) {
    key::setPredefinedLayers();
    const auto names = key::layerNames;
    const auto ids = key::layerIds;
    // Texts without digits after the blank are refused in the same way as "layer 0". -2147483648
    // still fits an int, so it is refused as a layer id and not as a number out of range.
    for (const std::string name :
         {"layer 0", "layer -3", "layer ", "layer x", "layer -", "layer -2147483648"}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { key::getLayer(name); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), raised(addLayerById, "invalid layer ID") +
                                                       traced(addLayerById) +
                                                       traced(getLayerByName))
            << name;
        EXPECT_EQ(e.getFunctionText(), getLayerByName);
        EXPECT_EQ(e.getMessage(), "");

        cap.clear();
        e = expectErr([&] { key::addLayer(name); });
        // addLayer by name passes the text to getLayer, which calls addLayer by id. The error is
        // raised in the innermost function and traced once by each of the three.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised(addLayerById, "invalid layer ID") + traced(addLayerById) +
                      traced(getLayerByName) + traced(addLayerByName))
            << name;
        EXPECT_EQ(e.getFunctionText(), addLayerByName);
    }
    // The refused names, each tried through both functions, must not have left an entry in either
    // map.
    EXPECT_EQ(key::layerNames, names);
    EXPECT_EQ(key::layerIds, ids);
}

TEST(LayerTable, NumberedNameOutOfIntRangeIsRefused) {
    key::setPredefinedLayers();
    const auto names = key::layerNames;
    const auto ids = key::layerIds;
    // 4294967303 would wrap to 7, -4294967196 to 100.
    for (const std::string name : {"layer 2147483648", "layer -2147483649", "layer 4294967303",
                                   "layer -4294967196", "layer 99999999999999999999999"}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { key::getLayer(name); });
        // The number is rejected while the name is read, before any id exists, so addLayer by id
        // doesn't appear in the trace. 2147483648 is the first value above INT_MAX and must
        // already fail here.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised(getLayerByName, "invalid layer name") + traced(getLayerByName))
            << name;
        EXPECT_EQ(e.getFunctionText(), getLayerByName);

        cap.clear();
        e = expectErr([&] { key::addLayer(name); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), raised(getLayerByName, "invalid layer name") +
                                                       traced(getLayerByName) +
                                                       traced(addLayerByName))
            << name;
        EXPECT_EQ(e.getFunctionText(), addLayerByName);
    }
    EXPECT_EQ(key::layerNames, names);
    EXPECT_EQ(key::layerIds, ids);
}

TEST(LayerTable, AddLayerById) {
    key::setPredefinedLayers();
    EXPECT_EQ(key::addLayer(12), 12);
    // Registering a known layer again returns its id and adds nothing, so the size below is 15 + 1
    // = 16.
    EXPECT_EQ(key::addLayer(12), 12);
    EXPECT_EQ(key::layerNames.size(), 16u);
    EXPECT_EQ(key::layerNames.at(12), "layer 12");
    // A negative id is accepted if it is predefined, and it too changes nothing when the layer is
    // already there.
    EXPECT_EQ(key::addLayer(-2002), -2002);
    expectMirrored();

    const auto names = key::layerNames;
    // Zero, an id between the predefined ones, and -2005 directly below the lowest predefined id
    // -2004 are all refused.
    for (int id : {0, -5, -2005, INT_MIN}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { key::addLayer(id); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised(addLayerById, "invalid layer ID") + traced(addLayerById))
            << id;
        EXPECT_EQ(e.getFunctionText(), addLayerById);
    }
    EXPECT_EQ(key::layerNames, names);
}

TEST(LayerTable, AddLayerByIdRegistersThatLayerAlone) {
    // Without a fill before it, the predefined id -101 still gets its proper name "Z1". The maps
    // are compared whole to show that no other layer came along.
    EXPECT_EQ(key::addLayer(key::layerType::Z1), -101);
    EXPECT_EQ(key::layerNames, (std::map<int, std::string>{{-101, "Z1"}}));
    EXPECT_EQ(key::layerIds, (std::map<std::string, int>{{"Z1", -101}}));
    EXPECT_TRUE(key::subLayerNames.empty());
}

TEST(LayerTable, AddLayerByName) {
    // Registering by name fills the table even if the name is predefined. The 15 layers plus 12
    // and 4 give the 17 expected below.
    EXPECT_EQ(key::addLayer(std::string("Shell Layers")), -2002);
    EXPECT_EQ(key::addLayer(std::string("NONE")), -999);
    EXPECT_EQ(key::addLayer(std::string("layer 12")), 12);
    // The spelling with a leading zero finds layer 12 again; it must not become a second name for
    // the same id.
    EXPECT_EQ(key::addLayer(std::string("layer 012")), 12);
    EXPECT_EQ(key::addLayer(std::string("layer 4")), 4);
    EXPECT_EQ(key::layerNames.size(), 17u);
    EXPECT_EQ(key::layerIds.at("layer 12"), 12);
    EXPECT_EQ(key::layerIds.count("layer 012"), 0u);
    expectMirrored();
}

// A name that is neither registered, nor predefined, nor "layer " and a number
// would enter the table under a name that is not its layer's own.
TEST(LayerTable, AddLayerByNameRefusesEveryOtherName) {
    key::setPredefinedLayers();
    const auto names = key::layerNames;
    const auto ids = key::layerIds;
    // getLayer answers such texts with -999, but addLayer has to refuse them, or "foo" would be
    // entered as another name of the layer "NONE". The error is raised in addLayer itself, so one
    // function is traced.
    for (const std::string name :
         {"layer12", "layerX-100", "layer", "layer-3", "Layer 3", "z0", "Z0 ", "", "foo"}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { key::addLayer(name); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  raised(addLayerByName, "invalid layer name") + traced(addLayerByName))
            << name;
        EXPECT_EQ(e.getFunctionText(), addLayerByName);
        EXPECT_EQ(e.getMessage(), "");
    }
    EXPECT_EQ(key::layerNames, names);
    EXPECT_EQ(key::layerIds, ids);
    // "layerX-100" contains the id of Z0. The layer must still have its own name after that text
    // was refused.
    EXPECT_EQ(key::getLayer(key::layerType::Z0), "Z0");
}
