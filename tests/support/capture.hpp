#ifndef PELOMARIX_TESTS_SUPPORT_CAPTURE_HPP
#define PELOMARIX_TESTS_SUPPORT_CAPTURE_HPP

#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"

namespace testing_support {

// Sends std::cout into a string for the lifetime of the object.
class CoutCapture {
public:
    CoutCapture() : old(std::cout.rdbuf(buf.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(old); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string str() const { return buf.str(); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(buf.str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    void clear() { buf.str(""); }

private:
    std::ostringstream buf;
    std::streambuf* old;
};

// Runs f, which must throw a dravik::err, and returns the record.
template <class F>
dravik::err expectErr(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const dravik::err& e) {
        return e;
    } catch (...) {
        ADD_FAILURE() << "a foreign exception left the call";
        return dravik::err();
    }
    ADD_FAILURE() << "no dravik::err was thrown";
    return dravik::err();
}

// The lines with every "file.cpp:123" turned into "file.cpp:N", so that a
// printed cascade can be compared as text without pinning source lines.
inline std::vector<std::string> withoutLineNumbers(const std::vector<std::string>& lines) {
    static const std::regex at(R"((\.[ch]pp):[0-9]+)");
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(std::regex_replace(l, at, "$1:N"));
    return out;
}

} // namespace testing_support

#endif
