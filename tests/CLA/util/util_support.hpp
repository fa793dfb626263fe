#ifndef PELOMARIX_TESTS_CLA_UTIL_UTIL_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_UTIL_UTIL_SUPPORT_HPP

// Helpers shared by the tests of the CLA utilities.

#include <string>
#include <vector>

#include "support/capture.hpp"

namespace testing_support {

// What a reading refused by convert::fromNtrlStr prints, line numbers masked:
// the failed check, then one trace block for each fromNtrlStr the failure
// passes through (the idfier reader hands its text part to the text reader).
inline std::vector<std::string> refusedReading(const std::string& message, int traces = 1) {
    const std::string location = "CLA/util/convert:N";
    std::vector<std::string> out = raisedLines(location, "convert::fromNtrlStr", message);
    for (int i = 0; i < traces; ++i) out = out + tracedLines(location, "convert::fromNtrlStr");
    return out;
}

} // namespace testing_support

// The tests of this directory call these unqualified.
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::refusedReading;

#endif
