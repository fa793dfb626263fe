#include "NASTRAN/scanBdf/value.hpp"

#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

void scanBdf::value::operator=(const std::string& field) {
    try {
        // Each conversion comes before the value changes, so that a number
        // that cannot be read leaves it whole.
        if (isNastranInteger(field)) {
            intVal = NastranStr2int(field);
            type = 1;
        } else if (isNastranReal(field)) {
            realVal = NastranStr2real(field);
            type = 2;
        } else if (isNastranWhite(field)) {
            type = 0;
        } else if (isNastranCharacters(field)) {
            charVal = NastranStr2char(field);
            type = 3;
        } else {
            std::cout << "The string is \"" << field << "\"." << std::endl;
            std::cout << field << std::endl;
            std::string bare(field);
            util::removeWhiteCharacters(bare);
            if (!bare.empty() && (bare[0] == '*' || bare[0] == '='))
                std::cout << "No replication is allowed in Bulk Data File!" << std::endl;
            DRAVIK_RAISE("scanBdf::value::operator=", "unknown field type");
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
    case 2:
        os.setf(std::ios::showpoint);
        os << static_cast<double>(realVal);
        break;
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
