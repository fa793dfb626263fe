#ifndef DRAVIK_SAMCEF_DESFAC_DESFACSHARED_HPP
#define DRAVIK_SAMCEF_DESFAC_DESFACSHARED_HPP

// What the readers of DES/FAC files share: the texts of their common errors,
// the conversions of the fields of DES lines and the byte order of words.

#include <cfloat>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "COMMON/util/threadText.hpp"
#include "SAMCEF/desFac/facRecords.hpp"

namespace dravik {
namespace samcef {
namespace desFacShared {

constexpr const char* notFormatted = "can be called for unformatted istream only";
constexpr const char* mustBeOpen = "file must be open";
constexpr const char* badRecordSize = "invalid size of the read Record.";
constexpr const char* failedRead = "failed read operation";
constexpr const char* unexpectedHeader = "unexpected header";

// The kinds of the values of a block, as the hundreds of its value code give
// them.
enum valueKind : int { NO_VALUES = 0, INTEGERS = 1, REALS = 2, TEXTS = 3 };

// The kinds of the two blocks of a table in one number: ten times the first
// kind plus the second.
constexpr int kindPair(int kind1, int kind2) { return 10 * kind1 + kind2; }

// The name of the sub-case of a solution ("linStatic", "modal", "buckling",
// "mecano") at a step and its value, and the registration of a layer id in
// the names of the result keys: both write process-wide tables, which the
// DES/FAC readers take in turns.
std::string subCaseName(const char* solution, int step, float value);
void registerLayer(int layerId);

// The line that precedes the errors of a head that cannot be read:
// "Head = " and the five fields in columns of six.
inline void writeHeadLine(const facRecord::headWords& h) {
    dravik::out() << "Head = " << inField(6, h.type1) << inField(6, h.type2) << inField(6, h.size1)
                  << inField(6, h.size2) << inField(6, h.nextBlock) << std::endl;
}

// A field of a DES line as the C conversion of an integer reads it (leading
// blanks, a sign, digits), bounded by the field and clamped to the int range
// instead of overflowing.
inline int toInt(const char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n && std::isspace(static_cast<unsigned char>(p[i]))) ++i;
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
    std::int64_t v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        v = v * 10 + (p[i] - '0');
        if (v > std::int64_t(INT_MAX) + 1) v = std::int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

// A field as the C conversion of a real reads it, narrowed to single
// precision. The Fortran exponent letter D reads as E, so that 0.15D+02 is
// 15 and not 0.15.
inline float toFloat(const char* p, std::size_t n) {
    char buf[128];
    std::string big;
    char* s = buf;
    if (n + 1 > sizeof buf) {
        big.resize(n + 1);
        s = &big[0];
    }
    for (std::size_t i = 0; i < n; ++i) s[i] = (p[i] == 'D' || p[i] == 'd') ? 'E' : p[i];
    s[n] = '\0';
    const double d = std::strtod(s, nullptr);
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(d);
}

inline bool hostIsBigEndian() {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

// The word of four bytes in the given byte order.
inline int wordFromBytes(const unsigned char* b, bool bigEndian) {
    const std::uint32_t u = bigEndian ? (std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 |
                                         std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]))
                                      : (std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 |
                                         std::uint32_t(b[1]) << 8 | std::uint32_t(b[0]));
    int w;
    std::memcpy(&w, &u, sizeof w);
    return w;
}

} // namespace desFacShared
} // namespace samcef
} // namespace dravik

#endif
