/*
 * Checks the registry of table types and the dictionary keys that rest on it. The registry maps
 * names to ids and back, while format and element code are computed from the id alone, registered
 * or not. A key takes its id from the registry when its name is set, but compares by name and
 * index. No file is read here: the tests call the functions directly.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "NASTRAN/xdb/xdb.hpp"
#include "support/capture.hpp"

using dravik::nastran::xdb;

TEST(XdbTableType, NamesAndIdsFollowTheRegistry) {
    struct {
        const char* name;
        int id;
    } cases[] = {{"FBARR", 2001},   {"SSHRMP", 206018}, {"ESHRMP", 206118}, {"VELORI", 153500},
                 {"GPFV", 51100},   {"KNM1R", 4114},    {"fbarr", 0},       {"", 0},
                 {"FBARR ", 0},     {"GPFPR", 0},       {"ACCER", 0},       {"FHEXR", 0},
                 {"QTR6R", 0},      {"SUBCASES", 0}};
    for (const auto& c : cases) EXPECT_EQ(xdb::tableType::getIdFromName(c.name), c.id) << c.name;
    EXPECT_EQ(xdb::tableType::FBARR, 2001);
    EXPECT_EQ(xdb::tableType::SQD4RI, 106002);
    EXPECT_EQ(xdb::tableType::VELOMP, 253500);
    EXPECT_FALSE(xdb::tableType::exists("FHEXR"));
    EXPECT_FALSE(xdb::tableType::exists(2004));
    EXPECT_FALSE(xdb::tableType::exists(0));
    EXPECT_TRUE(xdb::tableType::exists("KNM1R"));
    EXPECT_TRUE(xdb::tableType::exists(4114));
    EXPECT_EQ(xdb::tableType::getNameFromId(153500), "VELORI");
    // Unknown ids return a reference to one shared empty string, so the addresses are compared;
    // equal text alone would not show that it is the same object.
    EXPECT_EQ(&xdb::tableType::getNameFromId(0), &xdb::tableType::getNameFromId(-1));
    EXPECT_EQ(xdb::tableType::getNameFromId(0), "");
    // The two maps are inverse of each other over all registered types.
    ASSERT_EQ(xdb::tableType::mapIdsNames.size(), xdb::tableType::mapNamesIds.size());
    // Equal sizes make one direction enough: if each id comes back from its own name, no two ids
    // share a name and no name is left over.
    for (const auto& p : xdb::tableType::mapIdsNames)
        EXPECT_EQ(xdb::tableType::getIdFromName(p.second), p.first) << p.second;
}

TEST(XdbTableType, FormatAndElementCodeAreArithmetic) {
    // The expected values fit id / 100000 + 1 and id % 100 with division that truncates toward
    // zero: 206118 gives 2 + 1 = 3 and 18, -2001 gives 0 + 1 = 1 and -1.
    struct {
        int id, format, elType;
    } cases[] = {{2001, 1, 1},      {102001, 2, 1}, {253500, 3, 0}, {0, 1, 0},
                 {-1, 1, -1},       {-100000, 0, 0}, {206118, 3, 18}, {4112, 1, 12},
                 {51100, 1, 0},     {-2001, 1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(xdb::tableType::getFormat(c.id), c.format) << c.id;
        EXPECT_EQ(xdb::tableType::getElType(c.id), c.elType) << c.id;
    }
}

TEST(XdbDictEntryKey, OrderIgnoresTheIdAndWritesItsTextForm) {
    xdb::dictEntryKey unnamed;
    EXPECT_EQ(unnamed.getId(), -1);
    EXPECT_EQ(testing_support::written(unnamed), "xdb::dictEntryKey(\"\",-1)");
    xdb::dictEntryKey emptyName;
    emptyName.setName("");
    EXPECT_EQ(emptyName.getId(), 0);
    // The ids are -1 and 0 here, yet the keys are equal, so a map ordered by them would treat both
    // as one entry.
    EXPECT_TRUE(unnamed == emptyName);
    EXPECT_FALSE(unnamed < emptyName || emptyName < unnamed);

    xdb::dictEntryKey k;
    k.init("SBARR", 3);
    k.setName("GPFP");
    EXPECT_EQ(k.getId(), xdb::tableType::GPFP);
    EXPECT_EQ(k.getIndex(), 3);
    k.init();
    EXPECT_EQ(testing_support::written(k), "xdb::dictEntryKey(\"\",-1)");

    auto key = [](const char* n, int i) {
        xdb::dictEntryKey r;
        r.init(n, i);
        return r;
    };
    EXPECT_EQ(key("EQEXING", 0).getId(), 0);
    EXPECT_LT(key("GPFP", 5), key("GPFV", 0));
    EXPECT_LT(key("GPFP", -1), key("GPFP", 0));
    EXPECT_LT(key("GPF", 9), key("GPFP", 0));
    EXPECT_LT(key("GPFP", 0), key("gpfp", 0));
    EXPECT_NE(key("GPFP", 0), key("GPFP ", 0));
    EXPECT_TRUE(key("A", 1) <= key("A", 1) && key("A", 1) >= key("A", 1));
    EXPECT_TRUE(key("A", 1) <= key("A", 2) && !(key("A", 1) >= key("A", 2)));
    EXPECT_GT(key("A", 2), key("A", 1));
    std::ostringstream os;
    key("GPFP", 0).write(os);
    key("A", 1).write(os);
    EXPECT_EQ(os.str(), "xdb::dictEntryKey(\"GPFP\",0)xdb::dictEntryKey(\"A\",1)");
}
