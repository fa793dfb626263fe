/*
 * Changes strings and word arrays in place; the unsigned char casts keep bytes above 127 in the
 * range tolower and toupper accept.
 */
#include "COMMON/util/util.hpp"

#include <cctype>

namespace dravik {

void util::toLower(std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void util::toUpper(std::string& s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void util::initWordsToZero(int n, int* words) {
    for (int i = 0; i < n; ++i) words[i] = 0;
}

} // namespace dravik
