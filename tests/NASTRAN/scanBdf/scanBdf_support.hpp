#ifndef PELOMARIX_TESTS_NASTRAN_SCANBDF_SCANBDF_SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_SCANBDF_SCANBDF_SUPPORT_HPP

#include <string>
#include <vector>

#include "NASTRAN/scanBdf/value.hpp"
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

// A text value as it compares: its text as write gives it, and whether a
// reader may take it as a text (a character field) or refuses it.
inline std::string textOf(const dravik::nastran::scanBdf::value& v) {
    std::string s = written(v);
    try {
        static_cast<void>(static_cast<const char*>(v));
    } catch (const dravik::err&) {
        s += " (refused)";
    }
    return s;
}

} // namespace testing_support

using Lines = std::vector<std::string>;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::operator+;
using testing_support::scanRaised;
using testing_support::scanTraced;
using testing_support::textOf;
using testing_support::withoutLineNumbers;

#endif
