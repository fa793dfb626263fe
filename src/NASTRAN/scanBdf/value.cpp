#include "NASTRAN/scanBdf/value.hpp"

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/scanBdf/fieldText.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {

[[noreturn]] void refuseField(const std::string& field) {
    dravik::out() << "The string is \"" << field << "\"." << std::endl;
    dravik::out() << field << std::endl;
    std::string bare(field);
    util::removeWhiteCharacters(bare);
    if (!bare.empty() && (bare[0] == '*' || bare[0] == '='))
        dravik::out() << "No replication is allowed in Bulk Data File!" << std::endl;
    DRAVIK_RAISE("scanBdf::value::operator=", "unknown field type");
}

// A replication mark ("*", "=", "=="): bulk data files may not hold them.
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
            if (readFieldInteger(field.data(), field.size(), i) != fieldNumber::read)
                refuseField(field);
            intVal = i;
            type = fieldText::integerKind;
        } else if (k.real && k.numberCharacters) {
            float f;
            if (readFieldReal(field.data(), field.size(), f) != fieldNumber::read)
                refuseField(field);
            realVal = f;
            type = fieldText::realKind;
        } else if (k.white) {
            type = fieldText::voidKind;
        } else if (k.characters) {
            charVal = NastranStr2char(field);
            type = fieldText::textKind;
            form = characterText;
        } else if (isReplication(field.data(), field.size())) {
            refuseField(field);
        } else {
            // Other texts ("0)" of an equation, "1E7" without its point) are
            // kept whole as texts: a card that nobody reads must not stop the
            // reading of a deck, and a reader that wants a number or a text
            // from them refuses them as a text of no kind.
            charVal = field;
            type = fieldText::textKind;
            form = otherText;
        }
    }
    DRAVIK_TRACE("scanBdf::value::operator=")
}

namespace {

inline bool isWhiteChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The text of a void value.
const std::string empty;

} // namespace

bool scanBdf::value::assignOther(const char* field, std::size_t n, std::size_t blanksAfter) {
    const fieldClass k = classify(field, n);
    if (k.integer) {
        int i;
        if (readFieldInteger(field, n, i) == fieldNumber::read) {
            intVal = i;
            type = fieldText::integerKind;
            return true;
        }
    } else if (k.real && k.numberCharacters) {
        float f;
        if (readFieldReal(field, n, f) == fieldNumber::read) {
            realVal = f;
            type = fieldText::realKind;
            return true;
        }
    } else if (k.white) {
        type = fieldText::voidKind;
        return true;
    } else if (k.characters) {
        // The first word, as NastranStr2char cuts it.
        std::size_t first = 0;
        while (first < n && isWhiteChar(field[first])) ++first;
        std::size_t last = first;
        while (last < n && !isWhiteChar(field[last])) ++last;
        charVal.assign(field + first, last - first);
        type = fieldText::textKind;
        form = characterText;
        return true;
    }
    // The text as the line holds it, for the messages of its refusal: a
    // text of no kind is kept (refused where a reader asks it for a value),
    // a number that cannot be read and a replication mark are refused now.
    const bool kept = !(k.integer || (k.real && k.numberCharacters)) && !isReplication(field, n);
    charVal.assign(field, n);
    charVal.append(blanksAfter, ' ');
    type = fieldText::textKind;
    form = kept ? otherText : refusedText;
    return kept;
}

void scanBdf::value::refuseText() const {
    try {
        if (!isRefusedText()) return;
        value v;
        v = charVal;
    }
    DRAVIK_TRACE("scanBdf::value::refuseText")
}

// A text that no test of the field texts accepts is refused where a reader
// asks it for a value, as its assignment would have refused it: the reader
// of a card that a family reads names its text, where "bad type." would name
// neither the field nor what it holds.
void scanBdf::value::refuseOtherText() const {
    if (type == fieldText::textKind && form == otherText) refuseField(charVal);
}

// "bad type." names neither the field nor what it holds: the line before it
// names its text, as that of a text of no kind does. A number is not kept as
// its line wrote it: it is given as the echo of its card shows it.
void scanBdf::value::showRefusedText() const {
    dravik::out() << "The string is \"";
    if (type == fieldText::integerKind) {
        dravik::out() << intVal;
    } else if (type == fieldText::realKind && std::isfinite(realVal)) {
        std::ostringstream field;
        opfManip opf(field);
        opf << realVal;
        std::string text = field.str();
        util::removeWhiteCharacters(text);
        dravik::out() << text;
    } else if (type == fieldText::realKind) {
        dravik::out() << realVal;
    } else {
        dravik::out() << charVal;
    }
    dravik::out() << "\"." << std::endl;
}

int scanBdf::value::badInt() const {
    refuseOtherText();
    showRefusedText();
    DRAVIK_RAISE("operator scanBdf::value::int()", "bad type.");
}

double scanBdf::value::badDouble() const {
    refuseOtherText();
    showRefusedText();
    DRAVIK_RAISE("operator scanBdf::value::double()", "bad type.");
}

float scanBdf::value::badFloat() const {
    refuseOtherText();
    showRefusedText();
    DRAVIK_RAISE("operator scanBdf::value::float()", "bad type.");
}

scanBdf::value::operator const char*() const {
    if (type == fieldText::textKind && form == characterText) return charVal.c_str();
    if (type == fieldText::voidKind) return empty.c_str();
    refuseOtherText();
    dravik::out() << "type is " << type << std::endl;
    showRefusedText();
    DRAVIK_RAISE("scanBdf::value::operator const char*() const", "bad type.");
}

void scanBdf::value::write(std::ostream& os) const {
    switch (type) {
    case fieldText::voidKind:
        os << "void";
        break;
    case fieldText::integerKind:
        os << intVal;
        break;
    case fieldText::realKind:
        // The point is shown for this value only: the caller's stream keeps
        // its own flags.
        os << inForm(static_cast<double>(realVal), std::ios::showpoint);
        break;
    default:
        os << '"' << charVal << '"';
        break;
    }
}

bool scanBdf::value::fitsSmallField() const {
    if (type == fieldText::integerKind) return opfManip::fitsSmallField(intVal);
    return type != fieldText::textKind || opfManip::fitsSmallField(charVal);
}

void scanBdf::value::write(opfManip& opf) const {
    switch (type) {
    case fieldText::voidKind:
        opf << empty;
        break;
    case fieldText::integerKind:
        opf << intVal;
        break;
    case fieldText::realKind:
        opf << realVal;
        break;
    default:
        opf << charVal;
        break;
    }
}

} // namespace nastran
} // namespace dravik
