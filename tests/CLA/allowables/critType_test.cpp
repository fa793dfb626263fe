/*
 * Pins the mapping between criterion ids, short names and long names held by critType, and the
 * predicates that tell which values an id has. A table written out by hand is the reference: the
 * lookups run over each of its rows, and the predicates over a range of ids that find() sorts into
 * known and unknown. Console output is captured too, because a miss by short name or by id is
 * reported there and not by an exception. The last test runs in a process of its own, since the
 * lists it makes fail are filled only once.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/fresh_process.hpp"

#include "CLA/allowables/critType.hpp"
#include "allowables_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::cla::allowables;
using critType = dravik::cla::allowables::critType;

namespace {

// The equivalent flag is the expected answer of isSdDefined for the id. Failure index and reserve
// factor need no flag, as both are expected for each row.
struct crit {
    int id;
    const char* name;
    const char* longName;
    bool equivalent;
};

const std::vector<crit> table = {
    {11, "Tresca2D", "Tresca 2D", true},
    {12, "VonMises2D", "Von Mises 2D", true},
    {13, "VonMises3D", "Von Mises 3D", true},
    {21, "MaxStrain", "Maximum Strain", false},
    {22, "MaxStrain3D", "Maximum Strain 3D", false},
    {23, "MaxStress", "Maximum Stress", false},
    {24, "MaxStress3D", "Maximum Stress 3D", false},
    {31, "TsaiHill", "Tsai-Hill", false},
    {32, "TsaiHill_b", "Tsai-Hill Version b", false},
    {33, "TsaiHill_c", "Tsai-Hill Version c", false},
    {34, "TsaiHill3D", "Tsai-Hill 3D", false},
    {35, "TsaiHill3D_b", "Tsai-Hill 3D Version b", false},
    {41, "TsaiWu", "Tsai-Wu", false},
    {42, "TsaiWu3D", "Tsai-Wu 3D", false},
    {43, "Hoffman", "Hoffmann", false},
    {44, "Puck", "Puck", false},
    {45, "Puck_b", "Puck Version b", false},
    {46, "Puck_c", "Puck Version c", false},
    {47, "Hashin", "Hashin", false},
    {48, "Hashin_b", "Hashin Version b", false},
    {49, "Hashin_c", "Hashin Version c", false},
    {50, "Hashin3D", "Hashin 3D", false},
    {51, "Hashin3D_b", "Hashin 3D Version b", false},
    {52, "Hashin3D_c", "Hashin 3D Version c", false},
    {61, "Honey3D", "Honey 3D", false},
    {62, "HoneyShear", "Honey Shear", false},
    {63, "HoneyShear_b", "Honey Shear Version b", true},
    {71, "Ilss", "ILSS", true},
    {81, "CombStrain2D", "Combined Strain 2D", false},
    {82, "YamadaSun", "Yamada-Sun", false},
    {83, "YamadaSun_b", "Yamada-Sun Version b", false},
};

// Returns a pointer into table, or null for an id in a gap such as 14, so the result must be
// tested before equivalent is read.
const crit* find(int id) {
    for (const crit& c : table)
        if (c.id == id) return &c;
    return nullptr;
}

} // namespace

TEST(CritType, NamesAndIdsOfEveryCriterion) {
    CoutCapture out;
    for (const crit& c : table) {
        EXPECT_EQ(critType::getCritId(c.name), c.id) << c.name;
        EXPECT_EQ(critType::getCritName(c.id), c.name);
        EXPECT_EQ(critType::getLongCritName(c.id), c.longName);
    }
    EXPECT_EQ(critType::Tresca2D, 11);
    EXPECT_EQ(critType::Hoffman, 43);
    EXPECT_EQ(critType::HoneyShear_b, 63);
    EXPECT_EQ(critType::YamadaSun_b, 83);
    EXPECT_EQ(critType::NONE, 0);
    EXPECT_EQ(out.str(), "");
}

TEST(CritType, UnknownNamesWarnAndGiveNone) {
    // Matching is exact: another case, the hyphen of the long name or a blank at either end is a
    // miss, and so is the text NONE. The capture is made anew on each pass, so each warning is
    // compared alone.
    for (const std::string name : {"tsaiwu", "Tsai-Wu", " TsaiWu", "TsaiWu ", "", "NONE"}) {
        CoutCapture out;
        EXPECT_EQ(critType::getCritId(name), critType::NONE) << name;
        EXPECT_EQ(out.str(), "Warning: skipping unknown criterion \"" + name + "\"\n");
    }
}

TEST(CritType, UnknownIdsWarnOnceForNone) {
    {
        CoutCapture out;
        EXPECT_EQ(critType::getCritName(14), "");
        EXPECT_EQ(out.str(), "Warning: skipping unknown criterion 14\n");
    }
    {
        // The entry of NONE made by the miss above answers 0 from then on.
        CoutCapture out;
        EXPECT_EQ(critType::getCritName(0), "");
        EXPECT_EQ(out.str(), "");
    }
    {
        CoutCapture out;
        EXPECT_EQ(critType::getCritName(-3), "");
        EXPECT_EQ(out.str(), "Warning: skipping unknown criterion -3\n");
    }
    // The names of real criteria are not disturbed.
    EXPECT_EQ(critType::getCritName(41), "TsaiWu");
    EXPECT_EQ(critType::getCritId("TsaiWu"), 41);
}

TEST(CritType, LongNamesAreSilentAndShared) {
    CoutCapture out;
    // Unlike getCritName, a miss here prints nothing, so the empty string is the only sign of it.
    for (int id : {0, 14, 84, -5}) EXPECT_EQ(critType::getLongCritName(id), "") << id;
    // The reference is bound to a string that the next call overwrites: it reads "Tresca 2D" now
    // and "Von Mises 2D" after the lookup of 12. Code that needs two long names at once has to
    // copy the first.
    const std::string& kept = critType::getLongCritName(11);
    EXPECT_EQ(kept, "Tresca 2D");
    critType::getLongCritName(12);
    EXPECT_EQ(kept, "Von Mises 2D");
    EXPECT_EQ(out.str(), "");
}

TEST(CritType, InitListsTwiceChangesNothing) {
    critType::initLists();
    critType::initLists();
    CoutCapture out;
    for (const crit& c : table) {
        EXPECT_EQ(critType::getCritId(c.name), c.id);
        EXPECT_EQ(critType::getCritName(c.id), c.name);
    }
    EXPECT_EQ(out.str(), "");
}

TEST(CritType, PredicatesCoverExactlyTheTable) {
    // The range reaches well past both ends of the table, 11 and 83, and so covers negative ids,
    // zero and the gaps between the groups.
    for (int id = -100; id <= 200; ++id) {
        const crit* c = find(id);
        EXPECT_EQ(allowables::isFiDefined(id), c != nullptr) << id;
        EXPECT_EQ(allowables::isRfDefined(id), c != nullptr) << id;
        EXPECT_EQ(allowables::isSdDefined(id), c != nullptr && c->equivalent) << id;
        EXPECT_EQ(allowables::calcType::isDefined(1, id), allowables::isSdDefined(id)) << id;
        EXPECT_EQ(allowables::calcType::isDefined(2, id), c != nullptr) << id;
        EXPECT_EQ(allowables::calcType::isDefined(3, id), c != nullptr) << id;
        for (int kind : {-1, 0, 4, 5}) EXPECT_FALSE(allowables::calcType::isDefined(kind, id));
    }
    // These ids are spelled out so that the equivalent flags around 62, 63 and 71 are checked
    // without the table.
    EXPECT_TRUE(allowables::calcType::isDefined(1, 63));
    EXPECT_TRUE(allowables::calcType::isDefined(1, 71));
    EXPECT_FALSE(allowables::calcType::isDefined(1, 62));
    EXPECT_TRUE(allowables::calcType::isDefined(2, 62));
    EXPECT_TRUE(allowables::calcType::isDefined(3, 62));
}

TEST(CritType, AllocationFailureWhileFillingIsTraced) {
    // The tables are filled once per process: checked in a new one.
    testing_support::inFreshProcess([] {
        CoutCapture out;
        // The failure scope ends with the inner lambda, before the expected texts below are built,
        // which may need memory themselves.
        dravik::err e = expectErr([] {
            testing_support::AllocationFailureScope fail(0);
            critType::getCritId("TsaiWu");
        });
        EXPECT_EQ(e.getFunctionText(), "allowables::critType::getCritId(...)");
        const std::string at = "CLA/allowables/critType:N";
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  testing_support::tracedLines(at, "allowables::critType::initLists(void)") +
                      std::vector<std::string>{"   error type :  std::bad_alloc"} +
                      testing_support::tracedLines(at, "allowables::critType::getCritId(...)"));
    });
}
