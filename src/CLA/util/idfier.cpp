#include "CLA/util/idfier.hpp"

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

void idfier::stringToIdfier(const std::string& str, idfier& id) {
    try {
        if (str.empty()) {
            id.setData(INT_MIN, std::string());
            return;
        }
        const std::size_t lastClose = str.rfind(']');
        const bool bracketed = str[0] == '[' && lastClose == str.size() - 1;
        if (!bracketed) {
            if (str[0] >= '0' && str[0] <= '9')
                id.setData(util::str2int(str));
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
            std::cout << "string is :  \"" << str << "\"" << std::endl;
            DRAVIK_RAISE("idfier::stringToIdfier", "invalid string");
        }
        // The comma lies before the final "]", which is the last character.
        const int intPart = util::str2int(str.substr(1, comma - 1));
        id.setData(intPart, str.substr(comma + 1, lastClose - comma - 1));
    }
    DRAVIK_TRACE("idfier::stringToIdfier")
}

} // namespace cla
} // namespace dravik
