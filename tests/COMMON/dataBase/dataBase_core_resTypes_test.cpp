// The process-wide table of result type names and ids.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using resTypes = dravik::common::dataBase::resTypes;
using testing_support::CoutCapture;
using testing_support::expectErr;

TEST(ResTypes, WholeTableIsFilledOnFirstUse) {
    // Called before any other operation of the process.
    const std::map<int, std::string>& ids = resTypes::getIdsToNames();
    // 131 ids in the families checked below, plus NONE with -1. The assertion stops the test
    // before begin and rbegin are dereferenced on an empty map.
    ASSERT_EQ(ids.size(), 132u);
    EXPECT_EQ(*ids.begin(), (std::pair<const int, std::string>(-1, "NONE")));
    EXPECT_EQ(*ids.rbegin(), (std::pair<const int, std::string>(12003, "Applied Heat Flux")));

    const std::map<std::string, int>& names = resTypes::getNamesToIds();
    ASSERT_EQ(names.size(), 132u);
    EXPECT_EQ(names.begin()->first, "Accelerations, Rotational");
    EXPECT_EQ(names.rbegin()->first, "Velocities, Translational");

    // Each map is the inverse of the other.
    for (const auto& p : ids) {
        // The two round trips together exclude a name shared by two ids, which equal sizes alone
        // would not show as clearly.
        EXPECT_EQ(resTypes::getId(resTypes::getName(p.first)), p.first);
        EXPECT_EQ(resTypes::getName(resTypes::getId(p.second)), p.second);
    }

    // Families: consecutive ids from a multiple of 100 (10000 alone).
    std::map<int, int> lastOfFamily;
    for (const auto& p : ids) {
        if (p.first < 0) continue;
        // Integer division drops the last two digits, so 11025 belongs to family 11000. The map
        // yields ids in ascending order, so each one must be its family's base or follow directly
        // on the last one seen, and a gap fails at the id after it.
        const int family = p.first / 100 * 100;
        const auto it = lastOfFamily.find(family);
        EXPECT_EQ(p.first, it == lastOfFamily.end() ? family : it->second + 1) << p.second;
        lastOfFamily[family] = p.first;
    }
    EXPECT_EQ(lastOfFamily, (std::map<int, int>{{10000, 10000}, {11000, 11025}, {11100, 11111},
                                                 {11200, 11213}, {11300, 11314}, {11400, 11407},
                                                 {11500, 11502}, {11600, 11603}, {11700, 11715},
                                                 {11800, 11813}, {11900, 11913}, {12000, 12003}}));

    // A second call changes nothing.
    resTypes::initMappings();
    // The same address as before: references handed out earlier stay usable after a repeated
    // initMappings.
    EXPECT_EQ(&resTypes::getIdsToNames(), &ids);
    EXPECT_EQ(resTypes::getIdsToNames().size(), 132u);
    EXPECT_EQ(resTypes::getNamesToIds().size(), 132u);
}

TEST(ResTypes, NamesOfIds) {
    // Unknown ids give NONE, including 11026, the first one past the end of its family.
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, "NONE"},
        {0, "NONE"},
        {11026, "NONE"},
        {-999, "NONE"},
        {10000, "Coordinates"},
        {11000, "Displacements, Translational"},
        {11025, "Temperature Variation Rate"},
        {11206, "Element Strain Energy (Density)"},
        {11704, "Composite Failure Index, Hoffman"},
        {11709, "Composite Failure Index, Maximum Strain, CompMax"},
        {11813, "Composite Critical Ply Failure Index, Interlaminar Shear Stress"},
        {11913, "Composite Critical Ply, Interlaminar Shear Stress"},
        {12003, "Applied Heat Flux"},
    };
    for (const auto& c : cases) EXPECT_EQ(resTypes::getName(c.first), c.second) << c.first;
    // The unknown ids looked up above must not have added entries.
    EXPECT_EQ(resTypes::getIdsToNames().size(), 132u);
}

TEST(ResTypes, IdsOfNamesAreExactMatches) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"Coordinates", 10000},
        {"NONE", -1},
        {"", -1},
        {"coordinates", -1},
        {"Coordinates ", -1},
        {" Coordinates", -1},
        {"Stress Tensor", 11202},
        {"Bush Plastic Strain", 11404},
        {"Shear Panel Stress, Average", 11603},
    };
    for (const auto& c : cases) EXPECT_EQ(resTypes::getId(c.first), c.second) << c.first;
}

TEST(ResTypes, AnInterruptedFillIsCompletedLater) {
    // Failures at later and later points of the fill, of the id map and then
    // of the name map, until a call gets through.
    int failures = 0;
    // Needs a process in which the table is still unfilled, otherwise the first call succeeds and
    // no failure is counted. Each round lets 25 more allocations through, and the limit of 5000
    // ends the loop if no call ever succeeds.
    for (long n = 0; n < 5000; n += 25) {
        CoutCapture out;
        try {
            // Ends with the try block, so the checks in the handler can allocate again.
            testing_support::AllocationFailureScope fail(n);
            resTypes::getId("Coordinates");
            break;
        } catch (const dravik::err& e) {
            EXPECT_EQ(e.getFunctionText(), "dataBase::resTypes::getId");
            ++failures;
        }
    }
    // At least three interruptions, so later calls had to cope with what earlier ones left. A fill
    // that took a partly filled map for a complete one would fall short of 132 entries below.
    EXPECT_GT(failures, 2);
    EXPECT_EQ(resTypes::getIdsToNames().size(), 132u);
    EXPECT_EQ(resTypes::getNamesToIds().size(), 132u);
    EXPECT_EQ(resTypes::getId("Applied Heat Flux"), 12003);
    EXPECT_EQ(resTypes::getName(10000), "Coordinates");
}
