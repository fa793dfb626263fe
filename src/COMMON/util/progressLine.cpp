/*
 * Writes one progress line in two halves through dravik::out(), the start before the work and the
 * ending after it.
 */
#include "COMMON/util/progressLine.hpp"

#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadMessages.hpp"

namespace dravik {

void startProgressLine(const char* text, const std::string& fileName) {
    // No space is put before the quote, so text brings its own.
    dravik::out() << text << '"' << fileName << "\"...";
    if (standardOutputShownAtOnce()) dravik::out().flush();
}

void finishProgressLine() {
    // std::endl also flushes, sending out whatever the start left buffered.
    dravik::out() << " finished." << std::endl;
}

} // namespace dravik
