#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {

// The readers follow the rules of scanf's "%g" and "%d" conversions (leading
// white space, the longest number at the start, the rest ignored), through the
// strto* functions, whose behaviour on text without a number (0) and on
// numbers out of range (clamped) is defined.

float util::str2float(const std::string& s) {
    const char* p = s.c_str();
    char* end = nullptr;
    float f = std::strtof(p, &end);
    return end == p ? 0.0f : f;
}

double util::str2double(const std::string& s) { return static_cast<double>(str2float(s)); }

int util::str2int(const std::string& s) {
    const char* p = s.c_str();
    char* end = nullptr;
    long l = std::strtol(p, &end, 10);
    if (end == p) return 0;
    if (l > INT_MAX) return INT_MAX;
    if (l < INT_MIN) return INT_MIN;
    return static_cast<int>(l);
}

const std::string& util::double2str(double d) {
    thread_local threadOwned<std::string> tmpStrSlot;
    std::string& tmpStr = tmpStrSlot.get();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    tmpStr = buf;
    return tmpStr;
}

const std::string& util::float2str(float f) {
    thread_local threadOwned<std::string> tmpStrSlot;
    std::string& tmpStr = tmpStrSlot.get();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    tmpStr = buf;
    return tmpStr;
}

const std::string& util::int2str(int i) {
    thread_local threadOwned<std::string> tmpStrSlot;
    std::string& tmpStr = tmpStrSlot.get();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", i);
    tmpStr = buf;
    return tmpStr;
}

std::string util::onOneLine(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void util::removeWhiteCharacters(std::string& s) {
    try {
        std::string::size_type kept = 0;
        for (char c : s)
            if (c != '\t' && c != '\n' && c != ' ') s[kept++] = c;
        s.resize(kept);
    }
    DRAVIK_TRACE("util::removeWhiteCharacters")
}

} // namespace dravik
