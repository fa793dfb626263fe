#ifndef PELOMARIX_TESTS_NASTRAN_SCANBDF_SCANBDF_SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_SCANBDF_SCANBDF_SUPPORT_HPP

#include <string>
#include <vector>

#include "support/capture.hpp"

namespace testing_support {

// Lines printed by a failed check or a trace in a source of the scanner
// directory ("value", "card", "nastranConvert", "scanBdf").
inline std::vector<std::string> scanRaised(const std::string& source, const std::string& function,
                                           const std::string& message) {
    return raisedLines("NASTRAN/scanBdf/" + source + ":N", function, message);
}

inline std::vector<std::string> scanTraced(const std::string& source,
                                           const std::string& function) {
    return tracedLines("NASTRAN/scanBdf/" + source + ":N", function);
}

} // namespace testing_support

using Lines = std::vector<std::string>;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::operator+;
using testing_support::scanRaised;
using testing_support::scanTraced;
using testing_support::withoutLineNumbers;

#endif
