/*
 * Tests how an allowables record stores values by name and converts them between unit systems.
 * Most tests fill a probe through its public calls, then check the map from getDataAllowables, the
 * member fields and the unit word against each other. The record tests cover insertion, filling,
 * clearing, copying and failed allocation; the unit tests cover both forms of changeUnits, which
 * rescale values but leave the unit word to the owner.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allowables_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::cla::allowables;
using dravik::cla::units;
using valueMap = std::map<std::string, float>;

namespace {

// Checks both stores: the map must equal the expected one exactly, and a field whose name is
// absent from it must be 0. An explicit zero therefore differs from an unset value only in the
// map.
void expectOnly(probe& a, const valueMap& defined) {
    EXPECT_EQ(a.getDataAllowables(), defined);
    for (const std::string& n : probe::fieldNames()) {
        const auto it = defined.find(n);
        EXPECT_EQ(a.field(n), it == defined.end() ? 0.0f : it->second) << n;
    }
}

probe inUnits(const std::map<std::string, std::string>& names) {
    probe a;
    a.setUnits(names);
    return a;
}

} // namespace

// ---------------------------------------------------------------------------
// Record
// ---------------------------------------------------------------------------

TEST(Allowables, NewRecordIsEmpty) {
    probe a;
    expectOnly(a, {});
    EXPECT_EQ(a.word(), defaultWord);
}

TEST(Allowables, InsertSetsNamedFieldsOnly) {
    CoutCapture out;
    probe a;
    // Names match by exact spelling: the wrong case or a leading blank makes a name unknown.
    // Unknown names are skipped without an error or any output, which the empty capture at the end
    // confirms.
    a.insertAllowables({{"s1t", 1500.0f}, {"s1T", 7.0f}, {"foo", 3.0f}, {"S1T", 9.0f},
                        {" s1c", 2.0f}, {"f12", 4.0f}});
    expectOnly(a, {{"s1t", 1500.0f}});

    // An existing name is overwritten, and a zero still counts as defined, so sc gets a map entry.
    a.insertAllowables({{"s1t", 1600.0f}, {"sc", 0.0f}, {"ilss", 45.0f}});
    expectOnly(a, {{"s1t", 1600.0f}, {"sc", 0.0f}, {"ilss", 45.0f}});

    // Isotropic and directional names are separate allowables.
    a.insertAllowables({{"sc", 200.0f}});
    a.insertAllowables({{"s1c", 1200.0f}});
    EXPECT_EQ(a.field("sc"), 200.0f);
    EXPECT_EQ(a.field("s1c"), 1200.0f);

    a.insertAllowables({});
    expectOnly(a, {{"s1t", 1600.0f}, {"sc", 200.0f}, {"s1c", 1200.0f}, {"ilss", 45.0f}});
    EXPECT_EQ(out.str(), "");
}

TEST(Allowables, EveryNameReachesItsOwnField) {
    probe a;
    valueMap all;
    float v = 1.0f;
    // The values run 1, 2, 3 and so on, so two names wired to the same or swapped fields would
    // show up as a mismatch.
    for (const std::string& n : probe::fieldNames()) all[n] = v++;
    a.insertAllowables(all);
    expectOnly(a, all);
    // Byte order of the names: upper case first.
    std::vector<std::string> order;
    for (const auto& e : a.getDataAllowables()) order.push_back(e.first);
    EXPECT_EQ(order.front(), "F12");
    EXPECT_LT(std::find(order.begin(), order.end(), "F31"),
              std::find(order.begin(), order.end(), "e1c"));
    EXPECT_LT(std::find(order.begin(), order.end(), "e1c"),
              std::find(order.begin(), order.end(), "ilss"));
}

TEST(Allowables, FillAndClearKeepTheOwnersUnits) {
    // The unit system belongs to the owner (a material, a laminate): filling
    // takes the values in it, and neither operation changes it.
    probe a = inUnits({{"L", "mm"}, {"F", "kN"}});
    const unsigned int word = a.word();
    // Without this guard the last check on the word would also pass if filling reset the units to
    // the default.
    ASSERT_NE(word, defaultWord);
    a.insertAllowables({{"s1t", 1500.0f}});
    // Filling replaces the whole content, so s1t is gone afterwards, whereas insertion would have
    // kept it.
    a.fillAllowables({{"sc", 200.0f}});
    expectOnly(a, {{"sc", 200.0f}});
    EXPECT_EQ(a.word(), word);

    probe b = inUnits({{"L", "mm"}});
    b.insertAllowables({{"st", 3.0f}});
    b.clearAllowables();
    expectOnly(b, {});
    EXPECT_EQ(b.word(), inUnits({{"L", "mm"}}).word());
}

TEST(Allowables, KeyNamesOfMaterialTypes) {
    const std::vector<std::string> ortho = {
        "s1c", "s1t", "s2c", "s2t", "s3c", "s3t", "s12", "s23", "s31", "e1c", "e1t",
        "e2c", "e2t", "e3c", "e3t", "g12", "g23", "g31", "F12", "F23", "F31"};
    // The leftover entry proves that the list is replaced, not appended to. Note that ilss is in
    // neither the isotropic nor the orthotropic list, although it is a field.
    std::vector<std::string> ret = {"left over"};
    allowables::getKeyNamesList("isotropic", ret);
    EXPECT_EQ(ret, (std::vector<std::string>{"sc", "st", "ss", "ec", "et", "gs"}));
    allowables::getKeyNamesList("orthotropic", ret);
    EXPECT_EQ(ret, ortho);
    allowables::getKeyNamesList("anisotropic", ret);
    EXPECT_EQ(ret, ortho);
    // Type names are matched exactly too, including case and trailing blanks; an unknown one
    // yields an empty list.
    for (const std::string t : {"Isotropic", "NONE", "", "isotropic "}) {
        ret = {"left over"};
        allowables::getKeyNamesList(t, ret);
        EXPECT_TRUE(ret.empty()) << t;
    }
}

TEST(Allowables, CopiesAreIndependent) {
    probe a = inUnits({{"L", "mm"}});
    a.insertAllowables({{"s1t", 1500.0f}, {"g12", 0.02f}});
    // A copy rebuilt from the map alone would lose this value, so the fields must be copied as
    // well.
    a.field("ilss") = 45.0f; // as a laminate sets it, without a map entry

    probe b(a);
    EXPECT_EQ(b.getDataAllowables(), a.getDataAllowables());
    EXPECT_EQ(b.field("ilss"), 45.0f);
    EXPECT_EQ(b.word(), a.word());
    b.insertAllowables({{"s1t", 1.0f}, {"sc", 2.0f}});
    EXPECT_EQ(a.field("s1t"), 1500.0f);
    EXPECT_EQ(a.getDataAllowables(), (valueMap{{"s1t", 1500.0f}, {"g12", 0.02f}}));

    probe c;
    c.insertAllowables({{"st", 9.0f}});
    c = a;
    EXPECT_EQ(c.getDataAllowables(), a.getDataAllowables());
    // Assignment must also reset fields that only the old content had defined.
    EXPECT_EQ(c.field("st"), 0.0f);
    EXPECT_EQ(c.field("ilss"), 45.0f);
    EXPECT_EQ(c.word(), a.word());

    // Self-assignment must not empty the record before reading from it.
    probe& self = c;
    c = self;
    EXPECT_EQ(c.getDataAllowables(), a.getDataAllowables());
    EXPECT_EQ(c.field("s1t"), 1500.0f);
    EXPECT_EQ(c.word(), a.word());
}

TEST(Allowables, FailedInsertionKeepsFieldAndMapAgreeing) {
    probe a;
    a.insertAllowables({{"s1t", 1500.0f}});
    CoutCapture out;
    // Built before the failure scope opens, so that its own allocations succeed. In map order s1c
    // comes first and needs a new entry, while s1t already exists; after the failure neither may
    // have changed.
    const valueMap more = {{"s1c", 1200.0f}, {"s1t", 1.0f}};
    dravik::err e = expectErr([&] {
        testing_support::AllocationFailureScope fail(0);
        a.insertAllowables(more);
    });
    EXPECT_EQ(e.getFunctionText(), "allowables::insertAllowables(...)");
    EXPECT_EQ(e.getSourcePath(), "CLA/allowables/allowables");
    expectOnly(a, {{"s1t", 1500.0f}});

    probe b;
    b.insertAllowables({{"sc", 1.0f}, {"st", 2.0f}});
    // A failed assignment must leave the target with its old values in both stores.
    expectErr([&] {
        testing_support::AllocationFailureScope fail(0);
        b = a;
    });
    expectOnly(b, {{"sc", 1.0f}, {"st", 2.0f}});
}

// ---------------------------------------------------------------------------
// Unit conversion
// ---------------------------------------------------------------------------

TEST(AllowablesUnits, StressesScaleStrainsStayWordKept) {
    probe a;
    a.insertAllowables({{"sc", 5e8f}, {"e1t", 0.01f}, {"F12", -1e-17f}});
    a.field("ilss") = 4e7f;
    const units target = inUnits({{"L", "mm"}});
    a.changeUnits(target);
    // One square metre is 1e6 square millimetres, so stresses scale by 1e-6: 5e8 becomes 500. F12
    // goes with the inverse square of a stress, a factor of 1e12, hence -1e-17 becomes -1e-5. The
    // strain e1t has no unit.
    EXPECT_FLOAT_EQ(a.field("sc"), 500.0f);
    EXPECT_EQ(a.field("e1t"), 0.01f);
    EXPECT_FLOAT_EQ(a.field("F12"), -1e-5f);
    // Fields without a map entry are converted as well.
    EXPECT_FLOAT_EQ(a.field("ilss"), 40.0f);
    EXPECT_EQ(a.field("s1t"), 0.0f);
    EXPECT_EQ(a.word(), defaultWord);
    // Map and fields still agree, and the map gained no name.
    ASSERT_EQ(a.getDataAllowables().size(), 3u);
    for (const auto& e : a.getDataAllowables()) EXPECT_EQ(e.second, a.field(e.first)) << e.first;

    // Without the owner adopting the target, a second call scales again.
    a.changeUnits(target);
    // The word still names the default system, so the factor applies again: 500 times 1e-6 is
    // 5e-4.
    EXPECT_FLOAT_EQ(a.field("sc"), 5e-4f);
    EXPECT_FLOAT_EQ(a.getDataAllowables().at("sc"), 5e-4f);
}

TEST(AllowablesUnits, OtherCategoriesLeaveValuesBitForBit) {
    probe a;
    valueMap all;
    float v = 1.37f;
    // Grows from about 2.6 to about 1e8 over the names, giving uneven values in which a needless
    // multiplication is likely to leave a rounding trace. The comparison by memcmp below accepts
    // no such trace.
    for (const std::string& n : probe::fieldNames()) all[n] = (v *= 1.91f);
    a.insertAllowables(all);
    const probe before(a);
    a.changeUnits(inUnits({{"t", "min"}, {"T", "K"}, {"E", "cal"}, {"M", "g"}, {"W", "NONE"}}));
    for (const std::string& n : probe::fieldNames()) {
        float x = a.field(n), y = const_cast<probe&>(before).field(n);
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << n;
    }
    EXPECT_EQ(a.getDataAllowables(), before.getDataAllowables());
}

TEST(AllowablesUnits, MapFormStartsFromTheDefaultSystem) {
    probe a = inUnits({{"L", "mm"}, {"F", "kN"}});
    a.insertAllowables({{"s1t", 1.5f}, {"F23", 2.0f}, {"g12", 0.02f}});
    // The target is the default system with only L changed, so force goes back from kN to N: 1.5
    // kN/mm² becomes 1500 N/mm². Had the target started from the record's own units, the value
    // would have stayed 1.5. F23 scales by 1/1000², from 2 to 2e-6.
    a.changeUnits(std::map<std::string, std::string>{{"L", "mm"}});
    EXPECT_FLOAT_EQ(a.field("s1t"), 1500.0f);
    EXPECT_FLOAT_EQ(a.getDataAllowables().at("s1t"), 1500.0f);
    EXPECT_FLOAT_EQ(a.field("F23"), 2e-6f);
    EXPECT_FLOAT_EQ(a.getDataAllowables().at("F23"), 2e-6f);
    EXPECT_EQ(a.field("g12"), 0.02f);

    // An empty map (or one naming no category) converts to the default system.
    probe b = inUnits({{"L", "mm"}});
    b.insertAllowables({{"st", 400.0f}});
    b.changeUnits(std::map<std::string, std::string>{});
    EXPECT_FLOAT_EQ(b.field("st"), 4e8f);
    // The key "length" is no category name and is ignored. The word still says mm, so the factor
    // of 1e6 applies a second time, from 4e8 to 4e14.
    b.changeUnits(std::map<std::string, std::string>{{"length", "mm"}});
    EXPECT_FLOAT_EQ(b.field("st"), 4e14f);
    EXPECT_EQ(b.word(), inUnits({{"L", "mm"}}).word());
}
