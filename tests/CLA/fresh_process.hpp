#ifndef PELOMARIX_TESTS_CLA_FRESH_PROCESS_HPP
#define PELOMARIX_TESTS_CLA_FRESH_PROCESS_HPP

#include <cstdlib>

#include <gtest/gtest.h>

namespace testing_support {

// Runs checks in a new run of this test program, started for the current
// test alone, so that they see the process-wide tables as a new process has
// them, whatever the tests run before in this process filled. The checks'
// failures are printed by the child; the test fails on its exit code.
template <class F>
void inFreshProcess(F checks) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            checks();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace testing_support

#endif
