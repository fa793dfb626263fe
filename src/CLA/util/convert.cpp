#include "CLA/util/convert.hpp"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace cla {
namespace convert {

namespace {

const char* const whites = " \t\n";

// The numbers are formed and parsed with <charconv>, which knows nothing of
// locales, and never with the streams or the C library, whose decimal point
// and digit grouping follow whatever locale the process has set.

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The white space that the number readers skip before a number.
inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// An optional sign and decimal digits at the start of [p, end), after white
// space. False when no digit stands where the number starts or when the number
// lies outside the int range; the digits that follow a number too large are
// part of it all the same.
bool readInt(const char* p, const char* end, int& out, const char** stop = nullptr) {
    while (p < end && isSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || !isDigit(*p)) return false;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long acc = 0;
    bool tooLarge = false;
    for (; p < end && isDigit(*p); ++p) {
        if (tooLarge) continue;
        acc = acc * 10 + (*p - '0');
        if (acc > limit) tooLarge = true;
    }
    if (tooLarge) return false;
    out = static_cast<int>(negative ? -acc : acc);
    if (stop != nullptr) *stop = p;
    return true;
}

// The longest leading real at the start of [p, end), after white space: an
// optional sign, digits with at most one decimal point, at least one mantissa
// digit, then an exponent only when its mark is followed by digits (a dangling
// "e" or "e+" ends the number before it). False when there is no mantissa
// digit, or when the value overflows or underflows to zero in double precision.
bool readReal(const char* p, const char* end, double& out, const char** stop = nullptr) {
    while (p < end && isSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* const start = p;
    int mantissaDigits = 0;
    while (p < end && isDigit(*p)) {
        ++p;
        ++mantissaDigits;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) {
            ++p;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return false;
    const char* numberEnd = p;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q)) ++q;
            numberEnd = q;
        }
    }
    double value = 0.0;
    const std::from_chars_result r =
        std::from_chars(start, numberEnd, value, std::chars_format::general);
    // out_of_range: overflow, or a nonzero number that underflows to zero.
    if (r.ec != std::errc() || r.ptr != numberEnd) return false;
    out = negative ? -value : value;
    if (stop != nullptr) *stop = numberEnd;
    return true;
}

// True when [p, end) holds white space only.
bool blankTo(const char* p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    return p == end;
}

// The special forms of the real writer, at p after white space; stop is set
// after the form.
bool readSpecial(const char* p, const char* end, float& val, const char** stop) {
    while (p < end && isSpace(*p)) ++p;
    const std::size_t left = static_cast<std::size_t>(end - p);
    struct form {
        const char* text;
        float value;
    };
    static const form forms[] = {{"-inf", -std::numeric_limits<float>::infinity()},
                                 {"inf", std::numeric_limits<float>::infinity()},
                                 {"nan", std::numeric_limits<float>::quiet_NaN()}};
    for (const form& f : forms) {
        const std::size_t n = std::strlen(f.text);
        if (left >= n && std::memcmp(p, f.text, n) == 0) {
            val = f.value;
            *stop = p + n;
            return true;
        }
    }
    return false;
}

// Nearest float, with infinity beyond the float range (round to nearest, ties
// to even: from FLT_MAX plus half of its last unit on). Spelled out because a
// plain conversion of a double outside the float range is undefined.
float narrowToFloat(double d) {
    if (!(std::fabs(d) > static_cast<double>(FLT_MAX))) return static_cast<float>(d);
    const double halfway = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    const float magnitude =
        std::fabs(d) >= halfway ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return d < 0 ? -magnitude : magnitude;
}

// The real form into buf (at least 32 bytes); returns the length.
std::size_t formatReal(double v, char* buf) {
    if (std::isnan(v)) {
        std::memcpy(buf, "nan", 3);
        return 3;
    }
    if (std::isinf(v)) {
        if (v < 0) {
            std::memcpy(buf, "-inf", 4);
            return 4;
        }
        std::memcpy(buf, "inf", 3);
        return 3;
    }
    // "d.dddddde+xx" with at least two exponent digits; widened to three.
    char* const last = std::to_chars(buf, buf + 32, v, std::chars_format::scientific, 6).ptr;
    char* digits = buf;
    while (*digits != 'e') ++digits;
    digits += 2;
    const std::ptrdiff_t n = last - digits;
    if (n >= 3) return static_cast<std::size_t>(last - buf);
    const std::ptrdiff_t pad = 3 - n;
    std::memmove(digits + pad, digits, static_cast<std::size_t>(n));
    std::memset(digits, '0', static_cast<std::size_t>(pad));
    return static_cast<std::size_t>(last + pad - buf);
}

// Whether the double quote at q of s is followed by the end of a value:
// white space, at most one ']', white space, then ';' or the end of s. With
// atEnd false, the end of s does not count (s is a text whose writer's own
// closing quote comes next).
bool endsValue(const std::string& s, std::size_t q, bool atEnd) {
    const std::size_t end = s.size();
    std::size_t i = q + 1;
    while (i < end && std::strchr(whites, s[i]) != nullptr) ++i;
    if (i < end && s[i] == ']') {
        ++i;
        while (i < end && std::strchr(whites, s[i]) != nullptr) ++i;
    }
    return i == end ? atEnd : s[i] == ';';
}

// The first double quote of s from from on that the end of a value follows
// (endsValue), or npos: the quote that closes a quoted text whose content
// begins at from, and, within an identifier's text, the quote at which the
// reader would end it. Reader and writer ask this one rule.
std::size_t closingQuote(const std::string& s, std::size_t from, bool atEnd) {
    for (std::size_t q = s.find('"', from); q != std::string::npos; q = s.find('"', q + 1))
        if (endsValue(s, q, atEnd)) return q;
    return std::string::npos;
}

} // namespace

void fromNtrlStr(const std::string& ntrlStr, std::string& str) {
    try {
        if (ntrlStr.empty() || ntrlStr[0] != '"')
            DRAVIK_RAISE("convert::fromNtrlStr", "not a valid string");
        if (ntrlStr.size() == 1 || ntrlStr[ntrlStr.size() - 1] != '"')
            DRAVIK_RAISE("convert::fromNtrlStr", "not a valid string");
        str.assign(ntrlStr, 1, ntrlStr.size() - 2);
    }
    DRAVIK_TRACE("convert::fromNtrlStr")
}

const std::string& toNtrlStr(const std::string& str) {
    thread_local threadOwned<std::string> ntrlStrSlot;
    try {
        std::string& ntrlStr = ntrlStrSlot.get();
        if (&str == &ntrlStr) {
            // Quoting the previous result again: it is both input and output.
            ntrlStr.insert(ntrlStr.begin(), '"');
            ntrlStr += '"';
        } else {
            ntrlStr.reserve(str.size() + 2);
            ntrlStr.assign(1, '"');
            ntrlStr += str;
            ntrlStr += '"';
        }
        return ntrlStr;
    }
    DRAVIK_TRACE("convert::toNtrlStr")
}

void stripWhites(std::string& str) {
    try {
        if (str.empty()) return;
        const std::size_t first = str.find_first_not_of(whites);
        if (first == std::string::npos) {
            str.clear();
            return;
        }
        const std::size_t last = str.find_last_not_of(whites);
        str.erase(last + 1);
        str.erase(0, first);
    }
    DRAVIK_TRACE("convert::stripWhites")
}

void splitKeyValues(const std::string& line, std::string& key, std::vector<std::string>& values) {
    try {
        values.clear();
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            key = line;
            stripWhites(key);
            return;
        }
        key.assign(line, 0, equals);
        stripWhites(key);
        std::size_t from = equals + 1;
        // Once a quote finds no closing one, no later quote does: each quote
        // is looked at once, however many a line holds.
        bool textsLeft = true;
        for (std::size_t i = from; i < line.size(); ++i) {
            if (line[i] == '"' && textsLeft) {
                const std::size_t close = closingQuote(line, i + 1, true);
                if (close != std::string::npos)
                    i = close;
                else
                    textsLeft = false;
                continue;
            }
            if (line[i] != ';') continue;
            values.emplace_back(line, from, i - from);
            stripWhites(values.back());
            from = i + 1;
        }
        values.emplace_back(line, from, std::string::npos);
        stripWhites(values.back());
    }
    DRAVIK_TRACE("convert::splitKeyValues")
}

void fromNtrlStr(const std::string& ntrlStr, int& val) {
    try {
        const char* p = ntrlStr.data();
        readInt(p, p + ntrlStr.size(), val);
    }
    DRAVIK_TRACE("convert::fromNtrlStr")
}

void fromNtrlStr(const std::string& ntrlStr, float& val) {
    try {
        const char* p = ntrlStr.data();
        double d;
        if (readReal(p, p + ntrlStr.size(), d)) val = narrowToFloat(d);
    }
    DRAVIK_TRACE("convert::fromNtrlStr")
}

void fromNtrlStr(const std::string& ntrlStr, double& val) {
    try {
        const char* p = ntrlStr.data();
        readReal(p, p + ntrlStr.size(), val);
    }
    DRAVIK_TRACE("convert::fromNtrlStr")
}

bool readField(const std::string& field, int& val) {
    const char* p = field.data();
    return readInt(p, p + field.size(), val);
}

bool readField(const std::string& field, float& val, bool special) {
    const char* p = field.data();
    const char* const end = p + field.size();
    double d;
    if (readReal(p, end, d)) {
        val = narrowToFloat(d);
        return true;
    }
    const char* stop = nullptr;
    return special && readSpecial(p, end, val, &stop);
}

bool readWholeField(const std::string& field, int& val) {
    const char* p = field.data();
    const char* const end = p + field.size();
    const char* stop = nullptr;
    int v = 0;
    if (!readInt(p, end, v, &stop) || !blankTo(stop, end)) return false;
    val = v;
    return true;
}

bool readWholeField(const std::string& field, float& val) {
    const char* p = field.data();
    const char* const end = p + field.size();
    const char* stop = nullptr;
    double d;
    float v = 0.0f;
    if (readReal(p, end, d, &stop))
        v = narrowToFloat(d);
    else if (!readSpecial(p, end, v, &stop))
        return false;
    if (!blankTo(stop, end)) return false;
    val = v;
    return true;
}

namespace {
thread_local std::size_t firstLineNumber = 1;
} // namespace

lineOrigin::lineOrigin(std::size_t firstLine) : previous(firstLineNumber) {
    firstLineNumber = firstLine;
}

lineOrigin::~lineOrigin() { firstLineNumber = previous; }

std::size_t lineOrigin::number(std::size_t index) { return firstLineNumber + index; }

void readNumber(const char* functionText, const std::string& field, float& val,
                std::size_t lineIndex) {
    if (!readWholeField(field, val))
        DRAVIK_RAISE(functionText, lineOrigin::at(lineIndex) + "no number in \"" + field + "\"");
}

void readNumber(const char* functionText, const std::string& field, int& val,
                std::size_t lineIndex) {
    if (!readWholeField(field, val))
        DRAVIK_RAISE(functionText, lineOrigin::at(lineIndex) + "no integer in \"" + field + "\"");
}

std::string lineOrigin::at(std::size_t index) {
    return "line " + std::to_string(firstLineNumber + index) + ": ";
}

const std::string& toNtrlStr(int val) {
    thread_local threadOwned<std::string> ntrlStrSlot;
    try {
        std::string& ntrlStr = ntrlStrSlot.get();
        char buf[16];
        char* last = std::to_chars(buf, buf + sizeof buf, val).ptr;
        ntrlStr.assign(buf, last);
        return ntrlStr;
    }
    DRAVIK_TRACE("convert::toNtrlStr")
}

const std::string& toNtrlStr(float val) {
    thread_local threadOwned<std::string> ntrlStrSlot;
    try {
        std::string& ntrlStr = ntrlStrSlot.get();
        char buf[32];
        ntrlStr.assign(buf, formatReal(static_cast<double>(val), buf));
        return ntrlStr;
    }
    DRAVIK_TRACE("convert::toNtrlStr")
}

const std::string& toNtrlStr(double val) {
    thread_local threadOwned<std::string> ntrlStrSlot;
    try {
        std::string& ntrlStr = ntrlStrSlot.get();
        char buf[32];
        ntrlStr.assign(buf, formatReal(val, buf));
        return ntrlStr;
    }
    DRAVIK_TRACE("convert::toNtrlStr")
}

void checkNeutralId(const char* functionText, const idfier& id) {
    const std::string& text = id.strId;
    const char* why = nullptr;
    if (text.find('\n') != std::string::npos) why = "a line feed";
    else if (closingQuote(text, 0, false) != std::string::npos)
        why = "a double quote followed by \";\"";
    if (why == nullptr) return;
    DRAVIK_RAISE(functionText, "identifier text \"" + util::onOneLine(text) + "\" holds " + why +
                                   ": no neutral file can hold it");
}

const std::string& toNtrlStr(const idfier& id) {
    thread_local threadOwned<std::string> ntrlStrSlot;
    try {
        std::string& ntrlStr = ntrlStrSlot.get();
        checkNeutralId("convert::toNtrlStr", id);
        const bool hasInt = id.intId != INT_MIN;
        const bool hasStr = !id.strId.empty();
        ntrlStr.assign(1, '[');
        if (hasInt) {
            char buf[16];
            ntrlStr.append(buf, std::to_chars(buf, buf + sizeof buf, id.intId).ptr);
            if (hasStr) ntrlStr += ',';
        }
        if (hasStr) {
            ntrlStr += '"';
            ntrlStr += id.strId;
            ntrlStr += '"';
        }
        ntrlStr += ']';
        return ntrlStr;
    }
    DRAVIK_TRACE("convert::toNtrlStr")
}

void fromNtrlStr(const std::string& ntrlStr, idfier& id) {
    try {
        if (ntrlStr.empty() || ntrlStr[0] != '[' || ntrlStr[ntrlStr.size() - 1] != ']')
            DRAVIK_RAISE("convert::fromNtrlStr", "invalid idfier");
        std::string inner(ntrlStr, 1, ntrlStr.size() - 2);
        // An integer text that holds no readable integer leaves the integer
        // part unset rather than undefined.
        int intPart = INT_MIN;
        // A text alone may hold commas of its own: only an integer part
        // ends at the first comma.
        const std::size_t start = inner.find_first_not_of(whites);
        const bool textOnly = start != std::string::npos && inner[start] == '"';
        const std::size_t comma = textOnly ? std::string::npos : inner.find(',');
        if (comma == std::string::npos) {
            stripWhites(inner);
            if (inner.empty()) {
                id.setData(INT_MIN, std::string());
            } else if (inner[0] == '"') {
                std::string strPart;
                fromNtrlStr(inner, strPart);
                id.setData(strPart);
            } else {
                if (!readWholeField(inner, intPart))
                    DRAVIK_RAISE("convert::fromNtrlStr", "invalid idfier");
                id.setData(intPart);
            }
            return;
        }
        std::string strPart;
        std::string intText = inner.substr(0, comma);
        stripWhites(intText);
        // An integer part that is there must be an integer in range.
        if (!intText.empty() && !readWholeField(intText, intPart))
            DRAVIK_RAISE("convert::fromNtrlStr", "invalid idfier");
        fromNtrlStr(inner.substr(comma + 1), strPart);
        id.setData(intPart, strPart);
    }
    DRAVIK_TRACE("convert::fromNtrlStr")
}

} // namespace convert
} // namespace cla
} // namespace dravik
