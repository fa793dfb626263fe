#include <cfloat>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>
#include <system_error>

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/fieldText.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"

namespace dravik {
namespace nastran {

namespace {

// Character classes of the C locale, limited to seven-bit characters: a byte
// above 127 is neither a digit nor a letter.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }
inline bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the number of a text is written with a minus sign.
bool negativeText(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && isWhite(field[i])) ++i;
    return i < field.size() && field[i] == '-';
}

// The decimal power of the first significant digit of the number text
// [first, last) (mantissa digits with an optional point, then an optional
// exponent), which from_chars found outside the float range: not negative
// for an overflow, negative for an underflow.
long leadingPower(const char* first, const char* last) {
    long nbrIntDigits = 0;
    long digitIndex = 0;
    long firstSignificant = -1;
    bool point = false;
    const char* p = first;
    for (; p < last && (isDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!point) ++nbrIntDigits;
        if (*p != '0' && firstSignificant < 0) firstSignificant = digitIndex;
        ++digitIndex;
    }
    long power = nbrIntDigits - 1 - (firstSignificant < 0 ? 0 : firstSignificant);
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
        long e = 0;
        for (; p < last && isDigit(*p); ++p)
            if (e < 1000000L) e = 10 * e + (*p - '0');
        power += negative ? -e : e;
    }
    return power;
}

} // namespace

bool scanBdf::isNastranWhite(const std::string& field) {
    for (const char c : field)
        if (!isBlankOrTab(c)) return false;
    return true;
}

bool scanBdf::isNastranCharacters(const std::string& field) {
    for (const char c : field)
        if (!isBlankOrTab(c)) return isLetter(c);
    return false;
}

bool scanBdf::isNastranReal(const std::string& field) {
    if (field.find('.') != std::string::npos) return true;
    // A sign after a digit is an exponent written without its letter.
    const std::size_t pos = field.find_last_of("+-");
    if (pos == std::string::npos || pos == 0) return false;
    return isDigit(field[pos - 1]);
}

bool scanBdf::isNastranInteger(const std::string& field) {
    if (isNastranReal(field)) return false;
    bool digit = false;
    for (const char c : field) {
        if (isDigit(c))
            digit = true;
        else if (!isBlankOrTab(c) && c != '+' && c != '-')
            return false;
    }
    return digit;
}

std::string scanBdf::NastranStr2char(const std::string& field) {
    std::size_t first = 0;
    const std::size_t n = field.size();
    while (first < n && isWhite(field[first])) ++first;
    std::size_t last = first;
    while (last < n && !isWhite(field[last])) ++last;
    return field.substr(first, last - first);
}

fieldNumber readFieldInteger(const char* field, std::size_t n, int& out) {
    std::size_t i = 0;
    while (i < n && isWhite(field[i])) ++i;
    bool negative = false;
    if (i < n && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    const std::size_t firstDigit = i;
    long long v = 0;
    for (; i < n && isDigit(field[i]); ++i)
        if (v <= 1LL + INT_MAX) v = 10 * v + (field[i] - '0');
    // The number ends at a white character or at the end of the text:
    // "5+-" holds no integer, "12 34" gives 12.
    if (i == firstDigit || (i < n && !isWhite(field[i]))) return fieldNumber::unreadable;
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return fieldNumber::outOfRange;
    out = static_cast<int>(v);
    return fieldNumber::read;
}

// A text that holds no integer gives 0 and one beyond 32 bits the nearest
// bound, as formatted input gives them; the field value refuses such texts
// before it takes their number.
int scanBdf::NastranStr2int(const std::string& field) {
    int v = 0;
    switch (readFieldInteger(field.data(), field.size(), v)) {
    case fieldNumber::read:
        return v;
    case fieldNumber::unreadable:
        return 0;
    default:
        return negativeText(field) ? INT_MIN : INT_MAX;
    }
}

fieldNumber readFieldReal(const char* field, std::size_t n, float& out) {
    // The text is rewritten into a buffer of its own (on the stack for
    // the field texts of fixed formats) with one more character for the
    // exponent letter that may be inserted.
    char small[64];
    std::string large;
    char* t = small;
    if (n + 2 > sizeof small) {
        large.assign(n + 2, '\0');
        t = &large[0];
    }
    std::memcpy(t, field, n);
    std::size_t len = n;

    // A double-precision exponent letter reads as an ordinary one.
    if (void* d = std::memchr(t, 'D', len)) *static_cast<char*>(d) = 'E';
    if (void* d = std::memchr(t, 'd', len)) *static_cast<char*>(d) = 'e';

    // "1.5-3" is 1.5e-3: a last sign that follows a digit or a point is
    // an exponent written without its letter. A leading sign is the
    // number's own, and a sign after a letter has its exponent letter.
    std::size_t F = 0;
    while (F < len && t[F] == ' ') ++F;
    std::size_t L = len;
    for (std::size_t k = len; k > 0; --k) {
        if (t[k - 1] == '+' || t[k - 1] == '-') {
            L = k - 1;
            break;
        }
    }
    if (L < len && L != F && L > 0 && (isDigit(t[L - 1]) || t[L - 1] == '.')) {
        std::memmove(t + L + 1, t + L, len - L);
        t[L] = 'e';
        ++len;
    }

    // Formatted input of a float: white space, a sign, digits with an
    // optional point, and an optional exponent that must hold digits.
    const char* p = t;
    const char* const end = t + len;
    while (p < end && isWhite(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const number = p;
    bool digits = false;
    while (p < end && isDigit(*p)) {
        ++p;
        digits = true;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) {
            ++p;
            digits = true;
        }
    }
    bool readable = digits;
    if (readable && p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        const char* const expDigits = p;
        while (p < end && isDigit(*p)) ++p;
        readable = p > expDigits;
    }
    // Text stuck to the number means a mistyped field ("1..1.", "1.2.3"):
    // taking the number it begins with would store a value nobody wrote.
    // A text after a white character is ignored, as for an integer.
    if (!readable || (p < end && !isWhite(*p))) return fieldNumber::unreadable;

    float v = 0.0f;
    const std::from_chars_result r = std::from_chars(number, p, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Below the smallest float the nearest value is zero; above the
        // largest there is none.
        if (leadingPower(number, p) >= 0) return fieldNumber::outOfRange;
        v = 0.0f;
    } else if (r.ec != std::errc() || r.ptr != p) {
        return fieldNumber::unreadable;
    }
    out = negative ? -v : v;
    return fieldNumber::read;
}

// As for integers: 0 for a text that holds no real, the largest real of the
// sign for one beyond the float range.
float scanBdf::NastranStr2real(const std::string& field) {
    float v = 0.0f;
    switch (readFieldReal(field.data(), field.size(), v)) {
    case fieldNumber::read:
        return v;
    case fieldNumber::unreadable:
        return 0.0f;
    default:
        return negativeText(field) ? -FLT_MAX : FLT_MAX;
    }
}

} // namespace nastran
} // namespace dravik
