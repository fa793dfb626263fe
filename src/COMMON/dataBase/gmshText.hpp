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

// Writes v at out as printf's "%g" prints the double of v in the C locale
// (six significant digits, general notation) and returns the end of the text;
// out has room for `longest` characters. Text views hold tens of millions of
// values: the common ones are made here with one multiplication by an exact
// power of ten, and only the values that it cannot settle for sure (a
// rounding tie within the error of that product, magnitudes out of
// [1e-17, 1e27], infinities and NaNs) go through the standard conversion.
inline char* put(char* out, float v) {
    const double d = static_cast<double>(v);
    if (d == 0.0) {
        if (std::signbit(d)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    const double a = std::fabs(d);
    // 10^0 .. 10^22, all exact doubles.
    static const double tens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The decimal exponent from the binary one, off by at most one.
    int x = ((static_cast<int>((bits >> 23) & 0xFFu) - 127) * 78913) >> 18;
    double scaled = 0.0;
    bool sure = false;
    for (int tries = 0; tries < 3; ++tries) {
        const int s = 5 - x;
        if (s < -22 || s > 22) break;
        // One rounding: |scaled - exact| <= 2^-53 * 1e6 < 1.2e-10.
        scaled = s >= 0 ? a * tens[s] : a / tens[-s];
        if (scaled < 100000.0) {
            --x;
        } else if (scaled >= 1000000.0) {
            ++x;
        } else {
            sure = true;
            break;
        }
    }
    if (sure) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) < 1e-6) sure = false;
        else {
            std::uint32_t digits = static_cast<std::uint32_t>(whole) + (fraction > 0.5 ? 1 : 0);
            if (digits == 1000000) {
                digits = 100000;
                ++x;
            }
            char six[6];
            for (int i = 5; i >= 0; --i) {
                six[i] = static_cast<char>('0' + digits % 10);
                digits /= 10;
            }
            int kept = 6;
            while (six[kept - 1] == '0') --kept;
            if (d < 0) *out++ = '-';
            if (x < -4 || x >= 6) {
                *out++ = six[0];
                if (kept > 1) {
                    *out++ = '.';
                    std::memcpy(out, six + 1, static_cast<std::size_t>(kept - 1));
                    out += kept - 1;
                }
                *out++ = 'e';
                *out++ = x < 0 ? '-' : '+';
                const int ax = x < 0 ? -x : x;
                *out++ = static_cast<char>('0' + ax / 10);
                *out++ = static_cast<char>('0' + ax % 10);
            } else if (x >= 0) {
                std::memcpy(out, six, static_cast<std::size_t>(x + 1));
                out += x + 1;
                if (kept > x + 1) {
                    *out++ = '.';
                    std::memcpy(out, six + x + 1, static_cast<std::size_t>(kept - x - 1));
                    out += kept - x - 1;
                }
            } else {
                *out++ = '0';
                *out++ = '.';
                for (int i = -1; i > x; --i) *out++ = '0';
                std::memcpy(out, six, static_cast<std::size_t>(kept));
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
