#include "NASTRAN/scanBdf/value.hpp"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/scanBdf/fieldText.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {

[[noreturn]] void refuseField(const std::string& field) {
    std::cout << "The string is \"" << field << "\"." << std::endl;
    std::cout << field << std::endl;
    std::string bare(field);
    util::removeWhiteCharacters(bare);
    if (!bare.empty() && (bare[0] == '*' || bare[0] == '='))
        std::cout << "No replication is allowed in Bulk Data File!" << std::endl;
    DRAVIK_RAISE("scanBdf::value::operator=", "unknown field type");
}

// A replication mark ("*", "=", "==") outside a replication card is
// refused: the scanner expands replication cards before their fields are
// classified.
bool isReplication(const char* field, std::size_t n) {
    for (const char c : std::string_view(field, n)) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        return c == '*' || c == '=';
    }
    return false;
}

} // namespace

namespace {

// What the tests of the field texts answer for one text, in one pass over
// it: isNastranInteger, isNastranReal, isNastranWhite, isNastranCharacters
// and whether it holds only characters a number is written with.
struct fieldClass {
    bool integer, real, white, characters, numberCharacters;
};

inline bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

fieldClass classify(const char* field, std::size_t n) {
    bool dot = false, digit = false, intChars = true, numberChars = true, white = true;
    bool characters = false, firstSeen = false;
    std::size_t lastSign = std::string::npos;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = field[i];
        const bool blank = c == ' ' || c == '\t';
        if (!blank) {
            white = false;
            if (!firstSeen) {
                firstSeen = true;
                characters = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            }
        }
        if (isDigitChar(c)) {
            digit = true;
        } else if (c == '+' || c == '-') {
            lastSign = i;
        } else if (c == '.') {
            dot = true;
            intChars = false;
        } else if (!blank) {
            intChars = false;
            if (c != 'e' && c != 'E' && c != 'd' && c != 'D') numberChars = false;
        }
    }
    // A sign after a digit is an exponent written without its letter.
    const bool real = dot || (lastSign != std::string::npos && lastSign > 0 &&
                              isDigitChar(field[lastSign - 1]));
    return {!real && digit && intChars, real, white, characters, numberChars};
}

} // namespace

void scanBdf::value::operator=(const std::string& field) {
    try {
        // Each conversion comes before the value changes, so that a number
        // that cannot be read leaves it whole. A text that looks like a
        // number but holds none (or one beyond 32 bits or the float range)
        // is refused: storing a made-up number would let ids collide.
        const fieldClass k = classify(field.data(), field.size());
        if (k.integer) {
            int i;
            try {
                i = NastranStr2int(field);
            } catch (const err&) {
                refuseField(field);
            }
            intVal = i;
            type = 1;
        } else if (k.real && k.numberCharacters) {
            float f;
            try {
                f = NastranStr2real(field);
            } catch (const err&) {
                refuseField(field);
            }
            realVal = f;
            type = 2;
        } else if (k.white) {
            type = 0;
        } else if (k.characters) {
            charVal = NastranStr2char(field);
            type = 3;
        } else if (isReplication(field.data(), field.size())) {
            refuseField(field);
        } else {
            // Other texts ("0)" of an equation, "1E7" without its point) are
            // kept as texts: a card that nobody reads must not stop the
            // reading of a deck, and a reader that wants a number from them
            // refuses the text with "bad type.".
            charVal = NastranStr2char(field);
            type = 3;
        }
    }
    DRAVIK_TRACE("scanBdf::value::operator=")
}

namespace {

inline bool isWhiteChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

namespace {

// Eight characters of a field as the bytes of a word (the first character in
// the lowest byte), read eight at a time.
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highBits = 0x8080808080808080ULL;
constexpr std::uint64_t spaces = 0x20 * ones;

// The high bit of every byte of x that is not zero.
inline std::uint64_t nonZeroBytes(std::uint64_t x) {
    return (((x & ~highBits) + ~highBits) | x) & highBits;
}

// The bytes first to last (0 to 7) of a word, all bits set.
inline std::uint64_t byteRange(int first, int last) {
    const std::uint64_t upTo = last == 7 ? ~0ULL : (1ULL << (8 * (last + 1))) - 1;
    return upTo & (~0ULL << (8 * first));
}

// Whether every byte of w in mask is a digit.
inline bool allDigits(std::uint64_t w, std::uint64_t mask) {
    const std::uint64_t high = ((w & 0xF0F0F0F0F0F0F0F0ULL) ^ (0x30 * ones)) & mask;
    const std::uint64_t above9 = ((w & 0x0F0F0F0F0F0F0F0FULL) + 0x06 * ones) & 0xF0F0F0F0F0F0F0F0ULL & mask;
    return (high | above9) == 0;
}

// The number of the digit values (low nibbles) in bytes 0 to last of d, the
// other bytes being 0: at most 8 digits.
inline std::uint32_t digitsValue(std::uint64_t d, int last) {
    d <<= 8 * (7 - last);
    d = d * 10 + (d >> 8);
    d = (((d & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((d >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::uint32_t>(d);
}

// The fields most decks are made of, read eight characters at a time: blank,
// an integer of at most 8 digits, a decimal of at most 7 digits with its
// point and no exponent, between blanks (no tab), the characters in the
// first 8 of the field and blanks after them. False for any other text,
// which the character by character reading takes.
bool readCommonField(const char* field, std::size_t n, int& type, int& intVal, float& realVal) {
    std::uint64_t w = spaces;
    if (n > 8) {
        // Blanks after the first 8 characters, 8 at a time.
        std::size_t k = 8;
        for (; k + 8 <= n; k += 8) {
            std::uint64_t rest;
            std::memcpy(&rest, field + k, 8);
            if (rest != spaces) return false;
        }
        for (; k < n; ++k)
            if (field[k] != ' ') return false;
        std::memcpy(&w, field, 8);
    } else if (n > 0) {
        std::memcpy(&w, field, n);
    }
    const std::uint64_t nonBlank = nonZeroBytes(w ^ spaces);
    if (nonBlank == 0) {
        type = 0;
        return true;
    }
    if ((nonZeroBytes(w ^ (0x09 * ones)) ^ highBits) != 0) return false; // a tab
    int first = __builtin_ctzll(nonBlank) >> 3;
    const int last = (63 - __builtin_clzll(nonBlank)) >> 3;
    const char lead = static_cast<char>(w >> (8 * first));
    const bool negative = lead == '-';
    if (lead == '+' || lead == '-') ++first;
    if (first > last) return false;
    const std::uint64_t range = byteRange(first, last);
    if (allDigits(w, range)) {
        const int v = static_cast<int>(digitsValue(w & 0x0F0F0F0F0F0F0F0FULL & range, last));
        intVal = negative ? -v : v;
        type = 1;
        return true;
    }
    // One point among digits: it is removed and the digits after it moved
    // down one byte.
    const std::uint64_t points = nonZeroBytes((w ^ (0x2E * ones)) | ~range) ^ highBits;
    if (points == 0 || (points & (points - 1)) != 0) return false;
    const int point = __builtin_ctzll(points) >> 3;
    const std::uint64_t withoutPoint = range & ~(0xFFULL << (8 * point));
    if (!allDigits(w, withoutPoint)) return false;
    const int nbrDigits = last - first;
    if (nbrDigits < 1 || nbrDigits > 7) return false;
    const std::uint64_t d = w & 0x0F0F0F0F0F0F0F0FULL & withoutPoint;
    const std::uint64_t below = d & ((1ULL << (8 * point)) - 1);
    const std::uint64_t joined = below | ((d >> 8) & ~((1ULL << (8 * point)) - 1));
    const int fraction = last - point;
    // The quotient of two floats that hold the digits and the power of ten
    // exactly, rounded once: the float nearest to the decimal, as
    // from_chars gives it.
    static const float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const float f = static_cast<float>(digitsValue(joined, last - 1)) / powers[fraction];
    realVal = negative ? -f : f;
    type = 2;
    return true;
}

} // namespace

void scanBdf::value::assign(const char* field, std::size_t n, std::size_t blanksAfter) {
    // What operator= does, without a text of the field for the numbers and
    // words that read well; whatever must fail goes through operator= for
    // its messages.
    if (readCommonField(field, n, type, intVal, realVal)) return;
    const fieldClass k = classify(field, n);
    if (k.integer) {
        int i;
        if (readFieldInteger(field, n, i) == fieldNumber::read) {
            intVal = i;
            type = 1;
            return;
        }
    } else if (k.real && k.numberCharacters) {
        float f;
        if (readFieldReal(field, n, f) == fieldNumber::read) {
            realVal = f;
            type = 2;
            return;
        }
    } else if (k.white) {
        type = 0;
        return;
    } else if (k.characters || !isReplication(field, n)) {
        // The first word, as NastranStr2char cuts it.
        std::size_t first = 0;
        while (first < n && isWhiteChar(field[first])) ++first;
        std::size_t last = first;
        while (last < n && !isWhiteChar(field[last])) ++last;
        charVal.assign(field + first, last - first);
        type = 3;
        return;
    }
    // The text as the line holds it, for the messages.
    std::string whole(field, n);
    whole.append(blanksAfter, ' ');
    *this = whole;
}

int scanBdf::value::badInt() { DRAVIK_RAISE("operator scanBdf::value::int()", "bad type."); }

double scanBdf::value::badDouble() {
    DRAVIK_RAISE("operator scanBdf::value::double()", "bad type.");
}

float scanBdf::value::badFloat() { DRAVIK_RAISE("operator scanBdf::value::float()", "bad type."); }

scanBdf::value::operator const char*() const {
    static const std::string fakeStr;
    if (type == 3) return charVal.c_str();
    if (type == 0) return fakeStr.c_str();
    std::cout << "type is " << type << std::endl;
    DRAVIK_RAISE("scanBdf::value::operator const char*() const", "bad type.");
}

void scanBdf::value::write(std::ostream& os) const {
    switch (type) {
    case 0:
        os << "void";
        break;
    case 1:
        os << intVal;
        break;
    case 2: {
        // The point is shown for this value only: the caller's stream keeps
        // its own flags.
        const std::ios::fmtflags flags = os.flags();
        os.setf(std::ios::showpoint);
        os << static_cast<double>(realVal);
        os.flags(flags);
        break;
    }
    default:
        os << '"' << charVal << '"';
        break;
    }
}

void scanBdf::value::write(opfManip& opf) const {
    static const std::string empty;
    switch (type) {
    case 0:
        opf << empty;
        break;
    case 1:
        opf << intVal;
        break;
    case 2:
        opf << realVal;
        break;
    default:
        opf << charVal;
        break;
    }
}

} // namespace nastran
} // namespace dravik
