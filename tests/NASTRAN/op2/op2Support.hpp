#ifndef PELOMARIX_TESTS_NASTRAN_OP2_OP2SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_OP2_OP2SUPPORT_HPP

#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "support/fixtures.hpp"

namespace testing_support {

// The OP2 reader's process-wide settings and element type flags as the
// library loads them, before and after every case, so that the cases of a
// program run whole start alike.
class op2State : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        dravik::nastran::op2::postParam = -1;
        dravik::nastran::op2::swapEndiannes = true;
        std::set<std::string> all;
        for (int code = 0; code < 250; ++code) {
            const std::string n = dravik::nastran::op2::resElType::getNameFromId(code);
            if (!n.empty()) all.insert(n);
        }
        dravik::nastran::op2::resElType::enable(all);
    }

    // A file name of the working directory proper to the running case.
    static std::string scratchFile(const std::string& suffix = "") {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string n = std::string("op2_") + t->test_suite_name() + "_" + t->name() + suffix + ".op2";
        for (char& c : n)
            if (c == '/') c = '_';
        return n;
    }
};

inline bool hostIsBigEndian() {
    const unsigned short one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 0;
}

} // namespace testing_support

#endif
