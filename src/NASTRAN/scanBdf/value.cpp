#include "NASTRAN/scanBdf/value.hpp"

#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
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
// Only characters a number can be written with: such a text that gives no
// number is a mistyped number ("+-5", "1.5E", an 11-digit id), refused.
// Other texts that pass the number tests ("A.B", "f(a)=-0." of an equation)
// are kept as texts like every unclassified one.
bool numberCharactersOnly(const std::string& field) {
    for (const char c : field) {
        const bool ok = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' ' ||
                        c == '\t' || c == 'e' || c == 'E' || c == 'd' || c == 'D';
        if (!ok) return false;
    }
    return true;
}

bool isReplication(const std::string& field) {
    for (const char c : field) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        return c == '*' || c == '=';
    }
    return false;
}

} // namespace

void scanBdf::value::operator=(const std::string& field) {
    try {
        // Each conversion comes before the value changes, so that a number
        // that cannot be read leaves it whole. A text that looks like a
        // number but holds none (or one beyond 32 bits or the float range)
        // is refused: storing a made-up number would let ids collide.
        const bool number = numberCharactersOnly(field);
        if (isNastranInteger(field)) {
            int i;
            try {
                i = NastranStr2int(field);
            } catch (const err&) {
                refuseField(field);
            }
            intVal = i;
            type = 1;
        } else if (isNastranReal(field) && number) {
            float f;
            try {
                f = NastranStr2real(field);
            } catch (const err&) {
                refuseField(field);
            }
            realVal = f;
            type = 2;
        } else if (isNastranWhite(field)) {
            type = 0;
        } else if (isNastranCharacters(field)) {
            charVal = NastranStr2char(field);
            type = 3;
        } else if (isReplication(field)) {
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

scanBdf::value::operator int() const {
    if (type == 1) return intVal;
    if (type == 0) return 0;
    DRAVIK_RAISE("operator scanBdf::value::int()", "bad type.");
}

scanBdf::value::operator double() const {
    if (type == 2) return static_cast<double>(realVal);
    if (type == 0) return 0.0;
    DRAVIK_RAISE("operator scanBdf::value::double()", "bad type.");
}

scanBdf::value::operator float() const {
    if (type == 2) return realVal;
    if (type == 0) return 0.0f;
    DRAVIK_RAISE("operator scanBdf::value::float()", "bad type.");
}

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
