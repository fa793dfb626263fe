// Every test case of this program starts from the process-wide tables and
// switches as the library loads them, also when the program is run whole:
// those of the common library and the name table and read switches of the
// Nastran coordinate system kinds.

#include <gtest/gtest.h>

#include "NASTRAN/coordSys/csType.hpp"
#include "support/fresh_state.hpp"

namespace {

class nastranCsTypes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        using csType = dravik::nastran::coordSys::csType;
        csType::mapNamesIds.clear();
        csType::enabledCards.assign(250, true);
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new nastranCsTypes);
    return ::testing_support::freshState::registerListener();
}();

} // namespace
