#include "COMMON/util/progressLine.hpp"

#include <iostream>

#include <unistd.h>

namespace dravik {

namespace {
// The buffer of standard output as the library finds it when it is loaded:
// the console. The message file, or a caller that takes the output, puts
// another in its place.
std::streambuf* const consoleBuffer = std::cout.rdbuf();
} // namespace

void startProgressLine(const char* text, const std::string& fileName) {
    std::cout << text << '"' << fileName << "\"...";
    if (std::cout.rdbuf() == consoleBuffer && ::isatty(STDOUT_FILENO) == 1) std::cout.flush();
}

void finishProgressLine() {
    std::cout << " finished." << std::endl;
}

} // namespace dravik
