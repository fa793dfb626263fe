#include "CLA/util/idfier.hpp"

#include <cctype>
#include <climits>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"

namespace dravik {
namespace cla {

// Every setter writes the integer first and the text second: when copying the
// text runs out of memory, the identifier keeps its new integer and its old text.

idfier::idfier() try : intId(INT_MIN) {
}
DRAVIK_TRACE("idfier::idfier(void)")

idfier::idfier(int IntId) try : intId(IntId) {
}
DRAVIK_TRACE("idfier::idfier(int IntId)")

idfier::idfier(const std::string& StrId) try : intId(INT_MIN), strId(StrId) {
}
DRAVIK_TRACE("idfier::idfier(const std::string &StrId)")

idfier::idfier(int IntId, const std::string& StrId) try : intId(IntId), strId(StrId) {
}
DRAVIK_TRACE("idfier::idfier(int IntId,const std::string &StrId)")

idfier::idfier(const idfier& id) try : intId(id.intId), strId(id.strId) {
}
DRAVIK_TRACE("idfier::idfier(const idfier &id)")

void idfier::setData(int IntId, const std::string& StrId) {
    try {
        intId = IntId;
        strId = StrId;
    }
    DRAVIK_TRACE("idfier::setData(int IntId,const std::string &StrId)")
}

void idfier::setData(int IntId) {
    try {
        intId = IntId;
        strId.clear();
    }
    DRAVIK_TRACE("idfier::setData(int IntId)")
}

void idfier::setData(const std::string& StrId) {
    try {
        intId = INT_MIN;
        strId = StrId;
    }
    DRAVIK_TRACE("idfier::setData(const std::string &StrId)")
}

void idfier::setData(const idfier& id) {
    try {
        intId = id.intId;
        strId = id.strId; // a self-assignment of std::string leaves it as it is
    }
    DRAVIK_TRACE("idfier::setData(const idfier &id)")
}

const idfier& idfier::operator=(int IntId) {
    try {
        intId = IntId;
        strId.clear();
        return *this;
    }
    DRAVIK_TRACE("const idfier & idfier::operator=(int IntId)")
}

idfier& idfier::operator=(const std::string& StrId) {
    try {
        intId = INT_MIN;
        strId = StrId;
        return *this;
    }
    DRAVIK_TRACE("idfier::operator=(const std::string &StrId)")
}

idfier& idfier::operator=(const idfier& id) {
    try {
        intId = id.intId;
        strId = id.strId;
        return *this;
    }
    DRAVIK_TRACE("idfier & idfier::operator=(const idfier &id)")
}

bool idfier::isNil() const {
    try {
        return intId == INT_MIN && strId.empty();
    }
    DRAVIK_TRACE("idfier::isNil(void)")
}

void idfier::write(std::ostream& os) const {
    try {
        os << "idfier(" << intId << "," << strId << ")" << std::endl;
    }
    DRAVIK_TRACE("idfier::write")
}

std::ostream& operator<<(std::ostream& os, const idfier& id) {
    try {
        id.write(os);
        return os;
    }
    DRAVIK_TRACE("cla::operator<<")
}

void idfier::idfierToString(const idfier& id, std::string& str) {
    try {
        if (id.isNil()) {
            str = "[]";
        } else if (id.intId == INT_MIN) {
            str = id.strId;
        } else if (!id.strId.empty()) {
            str = "[";
            str += util::int2str(id.intId);
            str += ",";
            str += id.strId;
            str += "]";
        } else {
            str = util::int2str(id.intId);
        }
    }
    DRAVIK_TRACE("idfier::idfierToString")
}

namespace {

// A whole decimal integer, as the plain text writer gives one: an optional
// minus sign and digits, nothing else, within the 32-bit range and above
// the unset value. The integer of a bracketed text (bracketed) is read as
// the standard readers read one: white space around it is passed over and a
// plus sign taken too.
bool wholeInteger(const std::string& s, std::size_t from, std::size_t to, bool bracketed,
                  int& value) {
    std::size_t i = from;
    if (bracketed) {
        while (i < to && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        while (to > i && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
    }
    const bool negative = i < to && s[i] == '-';
    if (negative || (bracketed && i < to && s[i] == '+')) ++i;
    if (i == to) return false;
    long long acc = 0;
    for (; i < to; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        acc = acc * 10 + (s[i] - '0');
        if (acc > static_cast<long long>(INT_MAX)) return false;
    }
    value = static_cast<int>(negative ? -acc : acc);
    return true;
}

} // namespace

void idfier::stringToIdfier(const std::string& str, idfier& id) {
    try {
        if (str.empty()) {
            id.setData(INT_MIN, std::string());
            return;
        }
        const std::size_t lastClose = str.rfind(']');
        const bool bracketed = str[0] == '[' && lastClose == str.size() - 1;
        int value = 0;
        if (!bracketed) {
            if (wholeInteger(str, 0, str.size(), false, value))
                id.setData(value);
            else
                id.setData(str);
            return;
        }
        if (lastClose == 1) {
            id.setData(INT_MIN, std::string());
            return;
        }
        const std::size_t comma = str.find(',');
        if (comma == std::string::npos) {
            dravik::out() << "string is :  \"" << str << "\"" << std::endl;
            DRAVIK_RAISE("idfier::stringToIdfier", "invalid string");
        }
        // The comma lies before the final "]", which is the last character.
        if (!wholeInteger(str, 1, comma, true, value)) {
            dravik::out() << "string is :  \"" << str << "\"" << std::endl;
            DRAVIK_RAISE("idfier::stringToIdfier", "invalid string");
        }
        id.setData(value, str.substr(comma + 1, lastClose - comma - 1));
    }
    DRAVIK_TRACE("idfier::stringToIdfier")
}

} // namespace cla
} // namespace dravik
