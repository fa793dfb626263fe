#include "SAMCEF/scanDat/value.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace samcef {

// Created at load, "$" before ";", and never changed afterwards.
const scanDat::value scanDat::delimCont = scanDat::value::getDelimCont();
const scanDat::value scanDat::delimStop = scanDat::value::getDelimStop();

namespace {

bool isTextType(int tp) { return tp >= scanDat::value::STRING && tp <= scanDat::value::COMMAND; }

bool allOf(const std::string& word, const char* set) {
    return word.find_first_not_of(set) == std::string::npos;
}

// A word of sign and digit characters read as a whole 32-bit integer.
bool readInt(const std::string& word, int& out) {
    const char* b = word.c_str();
    char* e = nullptr;
    errno = 0;
    long v = std::strtol(b, &e, 10);
    if (e == b || *e != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// A word of sign, digit, point and exponent characters read as a whole
// finite single-precision real (an underflow reads as the nearest value).
bool readFloat(const std::string& word, float& out) {
    const char* b = word.c_str();
    char* e = nullptr;
    errno = 0;
    float v = std::strtof(b, &e);
    if (e == b || *e != '\0' || std::isinf(v)) return false;
    out = v;
    return true;
}

} // namespace

void scanDat::value::setInt(int i) { std::memcpy(&number, &i, sizeof number); }
void scanDat::value::setFloat(float f) { std::memcpy(&number, &f, sizeof number); }
int scanDat::value::getInt() const {
    int i;
    std::memcpy(&i, &number, sizeof i);
    return i;
}
float scanDat::value::getFloat() const {
    float f;
    std::memcpy(&f, &number, sizeof f);
    return f;
}

scanDat::value::value() : type(NONE), number(0) {}
scanDat::value::value(int i) : type(INTEGER), number(0) { setInt(i); }
scanDat::value::value(float f) : type(REAL), number(0) { setFloat(f); }
scanDat::value::value(double d) : type(REAL), number(0) { setFloat(static_cast<float>(d)); }

scanDat::value::value(const char* c) : type(STRING), number(0) {
    try {
        text = c;
    }
    DRAVIK_TRACE("scanDat::value::value(const char *c)")
}

scanDat::value::value(const std::string& s) : type(STRING), number(0) {
    try {
        text = s;
    }
    DRAVIK_TRACE("scanDat::value::value(const string &s)")
}

scanDat::value::value(int tp, const char* c) : type(NONE), number(0) {
    try {
        if (!isTextType(tp)) DRAVIK_RAISE("scanDat::value::value(int tp,const char *c)", "bad type.");
        text = c;
        type = tp;
    }
    DRAVIK_TRACE("scanDat::value::value(int tp,const char *c)")
}

scanDat::value::value(int tp, const std::string& s) : type(NONE), number(0) {
    try {
        if (!isTextType(tp)) DRAVIK_RAISE("scanDat::value::value(int tp,const string &s)", "bad type.");
        text = s;
        type = tp;
    }
    DRAVIK_TRACE("scanDat::value::value(int tp,const string &s)")
}

scanDat::value::~value() { type = NONE; }

scanDat::value& scanDat::value::operator=(const char* c) {
    try {
        text = c;
        type = STRING;
        return *this;
    }
    DRAVIK_TRACE("scanDat::value::operator=(const char *c)")
}

scanDat::value& scanDat::value::operator=(const std::string& s) {
    try {
        text = s;
        type = STRING;
        return *this;
    }
    DRAVIK_TRACE("scanDat::value::operator=(const string &s)")
}

scanDat::value& scanDat::value::operator=(int i) {
    type = INTEGER;
    setInt(i);
    return *this;
}

scanDat::value& scanDat::value::operator=(float f) {
    type = REAL;
    setFloat(f);
    return *this;
}

scanDat::value& scanDat::value::operator=(double d) {
    type = REAL;
    setFloat(static_cast<float>(d));
    return *this;
}

scanDat::value::operator float() const {
    try {
        if (type != REAL) DRAVIK_RAISE("operator scanDat::value::operator float()", "bad type.");
        return getFloat();
    }
    DRAVIK_TRACE("scanDat::value::operator float")
}

scanDat::value::operator double() const {
    try {
        if (type != REAL) DRAVIK_RAISE("operator scanDat::value::operator double()", "bad type.");
        return static_cast<double>(getFloat());
    }
    DRAVIK_TRACE("scanDat::value::operator double()")
}

scanDat::value::operator int() const {
    try {
        if (type != INTEGER) DRAVIK_RAISE("operator scanDat::value::operator int()", "bad type.");
        return getInt();
    }
    DRAVIK_TRACE("scanDat::value::operator int()")
}

scanDat::value::operator const char*() const {
    try {
        if (!isTextType(type)) DRAVIK_RAISE("scanDat::value::operator const char*() const", "bad type.");
        return text.c_str();
    }
    DRAVIK_TRACE("scanDat::value::operator const char*()")
}

bool scanDat::value::operator==(const value& other) const {
    try {
        if (type != other.type) return false;
        if (static_cast<unsigned>(type) > COMMAND)
            DRAVIK_RAISE("scanDat::value::operator==(const value &other)", "invalid type of value.");
        if (type == NONE) return true;
        if (type == INTEGER || type == REAL) return number == other.number;
        return text == other.text;
    }
    DRAVIK_TRACE("scanDat::value::operator==(const value &other)")
}

bool scanDat::value::operator!=(const value& other) const {
    try {
        if (type != other.type) return true;
        if (static_cast<unsigned>(type) > COMMAND)
            DRAVIK_RAISE("scanDat::value::operator!=(const value &other)", "invalid type of value.");
        if (type == NONE) return false;
        if (type == INTEGER || type == REAL) return number != other.number;
        return text != other.text;
    }
    DRAVIK_TRACE("scanDat::value::operator!=(const value &other)")
}

bool scanDat::value::operator==(const std::string& s) const { return isTextType(type) && text == s; }
bool scanDat::value::operator!=(const std::string& s) const { return !isTextType(type) || text != s; }

bool scanDat::value::operator==(const char* c) const {
    try {
        return (type == STRING || type == IDENT) && c != nullptr && text == c;
    }
    DRAVIK_TRACE("scanDat::value::operator==(const char *c)")
}

bool scanDat::value::operator!=(const char* c) const {
    try {
        return !isTextType(type) || c == nullptr || text != c;
    }
    DRAVIK_TRACE("scanDat::value::operator!=(const char *c)")
}

bool scanDat::value::operator==(int i) const { return type == INTEGER && getInt() == i; }
bool scanDat::value::operator!=(int i) const { return type != INTEGER || getInt() != i; }
bool scanDat::value::operator==(float f) const { return type == REAL && getFloat() == f; }
bool scanDat::value::operator!=(float f) const { return type != REAL || !(getFloat() == f); }
bool scanDat::value::operator==(double d) const { return *this == static_cast<float>(d); }
bool scanDat::value::operator!=(double d) const { return *this != static_cast<float>(d); }

scanDat::value scanDat::value::getDelimCont() {
    try {
        return value(DELIM, "$");
    }
    DRAVIK_TRACE("scanDat::value::getDelimCont")
}

scanDat::value scanDat::value::getDelimStop() {
    try {
        return value(DELIM, ";");
    }
    DRAVIK_TRACE("scanDat::value::getDelimStop")
}

bool scanDat::value::getFirstWord(std::string& line) {
    try {
        const std::string::size_type p = line.find_first_not_of(" \t");
        if (p == std::string::npos) return false;
        const char c = line[p];
        if (c == '!' || c == '&') {
            line.clear();
            return false;
        }
        if (c == '"' || c == '\'') {
            const std::string::size_type q = line.find(c, p + 1);
            if (q == std::string::npos) {
                text = line.substr(p + 1);
                line.clear();
            } else {
                text = line.substr(p + 1, q - p - 1);
                line.erase(0, q + 1);
            }
            type = STRING;
            return true;
        }
        if (c == ';' || c == '$') {
            text.assign(1, c);
            type = DELIM;
            line.erase(0, p + 1);
            return true;
        }
        std::string::size_type e = line.find_first_of(" \t;$!&", p + 1);
        if (e == std::string::npos) e = line.size();
        std::string word = line.substr(p, e - p);
        line.erase(0, e);
        // A word of number characters that is not wholly one number (a lone
        // sign or point, 1-2, 1.2.3, 1.5-3, a number out of range) would
        // otherwise give a number read from part of it, or none at all: it
        // is kept whole as an identifier, so that a reader expecting a
        // number refuses it.
        if (allOf(word, "+-0123456789")) {
            int i;
            if (readInt(word, i)) {
                type = INTEGER;
                setInt(i);
                return true;
            }
            type = IDENT;
        } else if (allOf(word, "+-.0123456789eE")) {
            float f;
            if (readFloat(word, f)) {
                type = REAL;
                setFloat(f);
                return true;
            }
            type = IDENT;
        } else {
            type = word[0] == '.' ? COMMAND : IDENT;
        }
        text = std::move(word);
        return true;
    }
    DRAVIK_TRACE("scanDat::value::getFirstWord")
}

void scanDat::value::getWords(std::string& line, std::deque<value>& pending) {
    try {
        value word;
        while (word.getFirstWord(line)) {
            pending.push_back(word);
            if (word.isCommand()) pending.push_back(scanDat::delimStop);
        }
        if (pending.empty()) return;
        if (pending.back() != scanDat::delimCont && pending.back() != scanDat::delimStop) {
            pending.push_back(scanDat::delimStop);
        } else {
            while (!pending.empty() && pending.back() == scanDat::delimCont) pending.pop_back();
        }
    }
    DRAVIK_TRACE("scanDat::value::getWords")
}

void scanDat::value::write(std::ostream& os) const {
    try {
        switch (type) {
        case NONE:
            os << "NONE";
            break;
        case INTEGER:
            os << getInt();
            break;
        case REAL: {
            // Shown with its point and trailing zeros, without changing how
            // the stream writes later numbers.
            const std::ios_base::fmtflags old = os.flags();
            os << std::showpoint << static_cast<double>(getFloat());
            os.flags(old);
            break;
        }
        case STRING:
            os << '"' << text << '"';
            break;
        case IDENT:
        case DELIM:
        case COMMAND:
            os << text;
            break;
        default:
            break;
        }
    }
    DRAVIK_TRACE("scanDat::value::write")
}

namespace {
template <class List>
void writeTokens(std::ostream& os, const List& instr) {
    if (instr.empty()) return;
    for (const auto& tok : instr) {
        if (!tok.isCommand()) os << ' ';
        tok.write(os);
    }
    os << '\n';
    os.flush();
}
} // namespace

void scanDat::value::writeInstruction(std::ostream& os, const std::vector<value>& instr) {
    try {
        writeTokens(os, instr);
    }
    DRAVIK_TRACE("scanDat::value::writeInstruction")
}

void scanDat::value::writeInstruction(std::ostream& os, const std::deque<value>& instr) {
    try {
        writeTokens(os, instr);
    }
    DRAVIK_TRACE("scanDat::value::writeInstruction")
}

std::ostream& operator<<(std::ostream& os, const scanDat::value& val) {
    try {
        val.write(os);
        return os;
    }
    DRAVIK_TRACE("dravik::samcef::operator<<(ostream &os,const scanDat::value &val) ")
}

} // namespace samcef
} // namespace dravik
