#ifndef PELOMARIX_TESTS_NASTRAN_XDB_XDBTESTSUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_XDB_XDBTESTSUPPORT_HPP

#include <fstream>
#include <string>
#include <vector>

#include "support/capture.hpp"
#include "support/fixtures.hpp"

namespace testing_support {

// The message of the first failed check in printed output (the line after
// the first "Error in function", which may follow text without line end), or
// "" when there is none.
inline std::string firstRaisedMessage(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find("Error in function ") != std::string::npos) return lines[i + 1].substr(3);
    return "";
}

// Runs f, which must fail with a dravik::err, and returns the message of the
// check that failed first.
template <class F>
std::string failureOf(F&& f) {
    CoutCapture out;
    expectErr(std::forward<F>(f));
    return firstRaisedMessage(out.lines());
}

} // namespace testing_support

#endif
