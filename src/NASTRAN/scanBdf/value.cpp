#include "NASTRAN/scanBdf/value.hpp"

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

void scanBdf::value::assign(const char* field, std::size_t n) {
    // What operator= does, without a text of the field for the numbers and
    // words that read well; whatever must fail goes through operator= for
    // its messages.
    // The most frequent fields first: blank, or an integer of at most nine
    // digits between blanks.
    {
        std::size_t i = 0;
        while (i < n && (field[i] == ' ' || field[i] == '\t')) ++i;
        if (i == n) {
            type = 0;
            return;
        }
        const bool negative = field[i] == '-';
        if (field[i] == '+' || field[i] == '-') ++i;
        const std::size_t firstDigit = i;
        int v = 0;
        while (i < n && isDigitChar(field[i]) && i - firstDigit < 9) v = 10 * v + (field[i++] - '0');
        std::size_t j = i;
        while (j < n && (field[j] == ' ' || field[j] == '\t')) ++j;
        if (i > firstDigit && j == n) {
            intVal = negative ? -v : v;
            type = 1;
            return;
        }
        // A decimal of at most seven digits with its point and no exponent
        // ("-12.5", "3."): the quotient of two floats that hold the digits
        // and the power of ten exactly, rounded once, which is the float
        // nearest to the decimal, as from_chars gives it.
        if (i < n && field[i] == '.' && i - firstDigit < 8) {
            std::size_t k = i + 1;
            int nbrDigits = static_cast<int>(i - firstDigit);
            int fraction = 0;
            while (k < n && isDigitChar(field[k]) && nbrDigits < 8) {
                v = 10 * v + (field[k++] - '0');
                ++fraction;
                ++nbrDigits;
            }
            std::size_t e = k;
            while (e < n && (field[e] == ' ' || field[e] == '\t')) ++e;
            if (e == n && nbrDigits > 0 && nbrDigits <= 7) {
                static const float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
                const float f = static_cast<float>(v) / powers[fraction];
                realVal = negative ? -f : f;
                type = 2;
                return;
            }
        }
    }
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
    *this = std::string(field, n);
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
