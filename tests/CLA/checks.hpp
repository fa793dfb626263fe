#ifndef PELOMARIX_TESTS_CLA_CHECKS_HPP
#define PELOMARIX_TESTS_CLA_CHECKS_HPP

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/capture.hpp"

namespace testing_support {

// The message of the first failed check printed: a trace rethrows without it.
inline std::string raisedMessage(const CoutCapture& out) {
    const std::vector<std::string> printed = out.lines();
    for (std::size_t i = 0; i + 1 < printed.size(); ++i)
        if (printed[i].compare(0, 18, "Error in function ") == 0) return printed[i + 1].substr(3);
    return "(nothing raised)";
}

// What the stream operator prints of an object: the lines given, each ended.
template <class T>
void expectPrintedAs(const T& object, const std::vector<std::string>& expected) {
    std::ostringstream os;
    os << object;
    std::string text;
    for (const std::string& line : expected) text += line + "\n";
    EXPECT_EQ(os.str(), text);
}

} // namespace testing_support

#endif
