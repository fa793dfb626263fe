#ifndef DRAVIK_COMMON_DATABASE_GMSHTEXT_HPP
#define DRAVIK_COMMON_DATABASE_GMSHTEXT_HPP

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dravik {
namespace common {
namespace gmshText {

// The longest text of a value: a sign, six digits, a point and an exponent.
constexpr int longest = 16;

// "00" to "99".
constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of i (below 10^6) at out and returns their end; out has
// room for 8 characters.
inline char* putInteger(char* out, std::uint32_t i) {
    const int n = i >= 100000 ? 6 : i >= 10000 ? 5 : i >= 1000 ? 4 : i >= 100 ? 3 : i >= 10 ? 2 : 1;
    char* p = out + n;
    while (i >= 100) {
        const std::uint32_t pair = i % 100;
        i /= 100;
        p -= 2;
        std::memcpy(p, digitPairs + 2 * pair, 2);
    }
    if (i >= 10)
        std::memcpy(p - 2, digitPairs + 2 * i, 2);
    else
        p[-1] = static_cast<char>('0' + i);
    return out + n;
}

// Words of eight characters, in memory order.
//
// The digits of a number of six digits (10^5 to 10^6 - 1) as the first six
// characters of a word, the last two being '0'.
inline std::uint64_t digitWord(std::uint32_t digits) {
    unsigned char six[8];
    std::memcpy(six, digitPairs + 2 * (digits / 10000), 2);
    std::memcpy(six + 2, digitPairs + 2 * (digits / 100 % 100), 2);
    std::memcpy(six + 4, digitPairs + 2 * (digits % 100), 2);
    six[6] = six[7] = '0';
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Built in a register: reading back the bytes stored one pair at a time
    // as one word would stall.
    std::uint64_t w = 0x3030000000000000ull;
    for (int i = 0; i < 6; ++i) w |= static_cast<std::uint64_t>(six[i]) << (8 * i);
    return w;
#else
    std::uint64_t w;
    std::memcpy(&w, six, sizeof w);
    return w;
#endif
}
// The characters of w from the nth on, as the first ones of a word.
inline std::uint64_t afterBytes(std::uint64_t w, int n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return w >> (8 * n);
#else
    return w << (8 * n);
#endif
}
// The place of the last byte of w that is not zero (one byte at least is
// not).
inline int lastByte(std::uint64_t w) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return (63 - __builtin_clzll(w)) / 8;
#else
    return 7 - __builtin_ctzll(w) / 8;
#endif
}
inline void putWord(char* out, std::uint64_t w) { std::memcpy(out, &w, sizeof w); }
// The mask of the first n bytes of a word (1 to 7).
inline std::uint64_t firstBytes(int n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return (std::uint64_t(1) << (8 * n)) - 1;
#else
    return ~((std::uint64_t(1) << (8 * (8 - n))) - 1);
#endif
}

// Writes v at out as printf's "%g" prints the double of v in the C locale
// (six significant digits, general notation) and returns the end of the text;
// out has room for `longest` characters. Text views hold tens of millions of
// values: whole numbers of up to six digits are written as they are, the
// other common ones are made here with one multiplication by an exact power
// of ten, and only the values that it cannot settle for sure (a rounding tie
// within the error of that product, magnitudes out of [1e-17, 1e27],
// infinities and NaNs) go through the standard conversion.
inline char* put(char* out, float v) {
    const double d = static_cast<double>(v);
    if (d == 0.0) {
        if (std::signbit(d)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    const double a = std::fabs(d);
    if (a <= 999999.0) {
        const std::uint32_t whole = static_cast<std::uint32_t>(a);
        if (static_cast<double>(whole) == a) {
            if (d < 0) *out++ = '-';
            return putInteger(out, whole);
        }
    }
    // 10^-17 .. 10^27 as doubles: those from 10^0 to 10^22 are exact, and no
    // float lies so close to one of the others that comparing with it as a
    // double could err.
    static const double tens[45] = {
        1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
        1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,  1e4,  1e5,  1e6,
        1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15, 1e16, 1e17, 1e18,
        1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27};
    const double* const ten = tens + 17;
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The decimal exponent from the binary one, one below at most.
    int x = ((static_cast<int>((bits >> 23) & 0xFFu) - 127) * 78913) >> 18;
    double scaled = 0.0;
    bool sure = false;
    if (x >= -18 && x <= 26) {
        if (a >= ten[x + 1]) ++x;
        if (x >= -17) {
            // 10^x <= a < 10^(x+1), and one rounding of a by an exact power
            // of ten: |scaled - exact| <= 2^-53 * 1e6 < 1.2e-10, and scaled
            // lies in [1e5, 1e6] (1e6 when the sixth digit carries).
            const int s = 5 - x;
            scaled = s >= 0 ? a * ten[s] : a / ten[-s];
            sure = true;
        }
    }
    if (sure) {
        // Its whole part and its fraction are exact.
        const std::uint32_t whole = static_cast<std::uint32_t>(scaled);
        const double fraction = scaled - static_cast<double>(whole);
        if (std::fabs(fraction - 0.5) < 1e-6) sure = false;
        else {
            std::uint32_t digits = whole + (fraction > 0.5 ? 1 : 0);
            if (digits == 1000000) {
                digits = 100000;
                ++x;
            }
            // The six digits in the first six bytes of a word, in memory
            // order, and '0' in the last two; the text copies digits eight
            // at a time (the room of out allows it) and ends after those
            // kept, the trailing zeros being dropped.
            const std::uint64_t word = digitWord(digits);
            const std::uint64_t nonZero = (word ^ 0x3030303030303030ull) & firstBytes(6);
            const int kept = lastByte(nonZero) + 1;
            if (d < 0) *out++ = '-';
            if (x < -4 || x >= 6) {
                *out++ = static_cast<char>('0' + digits / 100000);
                if (kept > 1) {
                    *out++ = '.';
                    putWord(out, afterBytes(word, 1));
                    out += kept - 1;
                }
                *out++ = 'e';
                *out++ = x < 0 ? '-' : '+';
                const int ax = x < 0 ? -x : x;
                *out++ = static_cast<char>('0' + ax / 10);
                *out++ = static_cast<char>('0' + ax % 10);
            } else if (x >= 0) {
                putWord(out, word);
                out += x + 1;
                if (kept > x + 1) {
                    *out++ = '.';
                    putWord(out, afterBytes(word, x + 1));
                    out += kept - x - 1;
                }
            } else {
                *out++ = '0';
                *out++ = '.';
                std::memcpy(out, "0000", 4);
                out += -x - 1;
                putWord(out, word);
                out += kept;
            }
            return out;
        }
    }
    return std::to_chars(out, out + longest, d, std::chars_format::general, 6).ptr;
}

} // namespace gmshText
} // namespace common
} // namespace dravik

#endif
