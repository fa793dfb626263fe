#include "COMMON/util/progressLine.hpp"

#include <iostream>

#include "COMMON/util/threadMessages.hpp"

namespace dravik {

void startProgressLine(const char* text, const std::string& fileName) {
    std::cout << text << '"' << fileName << "\"...";
    if (standardOutputShownAtOnce()) std::cout.flush();
}

void finishProgressLine() {
    std::cout << " finished." << std::endl;
}

} // namespace dravik
