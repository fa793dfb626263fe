/*
 * Turns deck lines into typed tokens and keeps each token in 16 bytes. One slot holds an integer,
 * a single-precision real, a short text or the pointer to a longer one, and the type and text
 * length tell which, so they must change together with the slot. Lines are scanned word by word: a
 * fast number reader comes first, the library conversions next, and a word that neither accepts
 * stays text. The words are then queued with stop delimiters, from which the scanner cuts its
 * instructions. Reading a token as another type raises an error instead of converting.
 */
#include "SAMCEF/scanDat/value.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"

namespace dravik {
namespace samcef {

// Created at load, "$" before ";", and never changed afterwards.
const scanDat::value scanDat::delimCont = scanDat::value::getDelimCont();
const scanDat::value scanDat::delimStop = scanDat::value::getDelimStop();

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Accepts signs anywhere, so "1-2" passes as well; whether the word is one number is settled by
// the conversion.
bool isIntChar(char c) { return isDigit(c) || c == '+' || c == '-'; }
bool isRealChar(char c) { return isIntChar(c) || c == '.' || c == 'e' || c == 'E'; }

// True for an empty range; readWord passes at least one character.
template <class Pred>
bool allOf(const char* b, const char* e, Pred pred) {
    for (; b != e; ++b)
        if (!pred(*b)) return false;
    return true;
}

// A word of sign and digit characters read as a whole 32-bit integer.
bool readInt(const char* b, int& out) {
    char* e = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long v = std::strtol(b, &e, 10);
    // Refuses a word without digits, a word read in part ("1-2" stops at the second sign) and one
    // out of range. The INT limits matter where long has 64 bits: there 3000000000 converts
    // without an error but does not fit an int.
    if (e == b || *e != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// A word of sign, digit, point and exponent characters read as a whole
// finite single-precision real (an underflow reads as the nearest value).
bool readFloat(const char* b, float& out) {
    char* e = nullptr;
    errno = 0;
    float v = std::strtof(b, &e);
    // An overflow such as "1e50" comes back as infinity and is refused.
    if (e == b || *e != '\0' || std::isinf(v)) return false;
    out = v;
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The common forms of a deck's numbers, read without a copy of the word:
// an optional sign and at most 9 digits (an integer), or an optional sign
// and at most 7 digits around one point (a real). Such a real is m / 10^k
// with m below 2^24 and k at most 7, both exact in single precision, so that
// the one division is rounded as the full conversion rounds the decimal
// value. False for every other word, left to the full conversions.
const float powersOfTen[] = {1.0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};

// The answer none means undecided, not that the word is no number: "1e5" and a ten-digit integer
// both get it.
enum class quick { none, integer, real };

// The word must not be empty, as its first character is read at once. Only the output that matches
// the result is set; the other one keeps whatever it held.
quick readQuickNumber(const char* b, const char* e, int& i, float& f) {
    const bool negative = *b == '-';
    if (*b == '-' || *b == '+') ++b;
    std::uint32_t m = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; b != e; ++b) {
        const char c = *b;
        if (isDigit(c)) {
            // Nine digits reach 999999999 at most, which fits an int with either sign, so the sum
            // below cannot overflow. Leading zeros count as digits too.
            if (++digits > 9) return quick::none;
            m = 10 * m + static_cast<std::uint32_t>(c - '0');
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return quick::none;
        }
    }
    // Leaves a lone sign or point to the slower path.
    if (digits == 0) return quick::none;
    if (!point) {
        const int v = static_cast<int>(m);
        i = negative ? -v : v;
        return quick::integer;
    }
    // "-12.50" arrives with m = 1250 and two decimals, giving 1250 / 100 = 12.5 and then -12.5.
    // The limit of 7 digits also keeps the number of decimals inside the table, whose last index
    // is 7.
    if (digits > 7) return quick::none;
    const float v = static_cast<float>(m) / powersOfTen[decimals];
    f = negative ? -v : v;
    return quick::real;
}

} // namespace

// Decks bring tokens in great numbers, so a member added to the class must not pass unnoticed.
static_assert(sizeof(scanDat::value) == 16, "a deck token is 16 bytes");

// The slot is plain bytes shared by numbers, text and a pointer. Copying the bytes in and out
// avoids any demand on its alignment.
void scanDat::value::setInt(int i) { std::memcpy(slot, &i, sizeof i); }
void scanDat::value::setFloat(float f) { std::memcpy(slot, &f, sizeof f); }
int scanDat::value::getInt() const {
    int i;
    std::memcpy(&i, slot, sizeof i);
    return i;
}
float scanDat::value::getFloat() const {
    float f;
    std::memcpy(&f, slot, sizeof f);
    return f;
}

// To be called only while the slot holds the pointer to a block; at other times its bytes are a
// number or the text itself.
void scanDat::value::freeText() noexcept { delete[] heapBlock(); }

// Stores the text in the slot when it fits, otherwise in a block laid out as length, characters
// and terminator. The type is taken as given, so callers check it first. The length is stored with
// the text, which lets getText work without searching for the end.
void scanDat::value::setText(int tp, const char* c, std::size_t n) {
    char* block = nullptr;
    if (n > inlineCapacity) {
        // Allocated before anything changes, so that a failure leaves the
        // token as it was.
        block = new char[sizeof(std::size_t) + n + 1];
        std::memcpy(block, &n, sizeof n);
        std::memcpy(block + sizeof n, c, n);
        // The terminator is there for the conversion to const char*, which hands out the stored
        // characters directly.
        block[sizeof n + n] = '\0';
    }
    releaseText();
    if (block != nullptr) {
        std::memcpy(slot, &block, sizeof block);
        // The length field now only marks the heap form; the real length is at the head of the
        // block.
        textLength = onHeap;
    } else {
        std::memcpy(slot, c, n);
        slot[n] = '\0';
        textLength = static_cast<std::uint8_t>(n);
    }
    type = static_cast<std::uint8_t>(tp);
}

scanDat::value::value() : slot(), type(NONE), textLength(0) {}
scanDat::value::value(int i) : slot(), type(INTEGER), textLength(0) { setInt(i); }
scanDat::value::value(float f) : slot(), type(REAL), textLength(0) { setFloat(f); }
// Reals are kept in single precision, so a double loses its extra digits here.
scanDat::value::value(double d) : slot(), type(REAL), textLength(0) { setFloat(static_cast<float>(d)); }

// The members start as an empty token because setText first releases the old text, and needs a
// valid state to decide whether there is any.
scanDat::value::value(const char* c) : slot(), type(NONE), textLength(0) {
    try {
        if (c == nullptr) DRAVIK_RAISE("scanDat::value::value(const char *c)", "null text.");
        setText(STRING, c, std::strlen(c));
    }
    DRAVIK_TRACE("scanDat::value::value(const char *c)")
}

scanDat::value::value(const std::string& s) : slot(), type(NONE), textLength(0) {
    try {
        setText(STRING, s.data(), s.size());
    }
    DRAVIK_TRACE("scanDat::value::value(const string &s)")
}

scanDat::value::value(int tp, const char* c) : slot(), type(NONE), textLength(0) {
    try {
        // A number type with text in the slot would later be read as a number, so only text types
        // are let through.
        if (!isTextType(tp)) DRAVIK_RAISE("scanDat::value::value(int tp,const char *c)", "bad type.");
        if (c == nullptr) DRAVIK_RAISE("scanDat::value::value(int tp,const char *c)", "null text.");
        setText(tp, c, std::strlen(c));
    }
    DRAVIK_TRACE("scanDat::value::value(int tp,const char *c)")
}

scanDat::value::value(int tp, const std::string& s) : slot(), type(NONE), textLength(0) {
    try {
        if (!isTextType(tp)) DRAVIK_RAISE("scanDat::value::value(int tp,const string &s)", "bad type.");
        setText(tp, s.data(), s.size());
    }
    DRAVIK_TRACE("scanDat::value::value(int tp,const string &s)")
}

void scanDat::value::copyHeapText(const value& other) {
    // Empty until the copy of the text is made, so that a failure leaves
    // nothing to release.
    type = NONE;
    // No old block is released here: the token must not own one when this is called, as clearing
    // the length forgets it.
    textLength = 0;
    setText(other.type, other.textData(), other.textSize());
}

scanDat::value& scanDat::value::operator=(const value& other) {
    if (this != &other) {
        // The copy, which may have to allocate, is made aside first. If it fails, this token still
        // has its old content.
        value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The result is a STRING whatever the token was before: assigning text to an identifier or a
// command does not keep its type.
scanDat::value& scanDat::value::operator=(const char* c) {
    try {
        if (c == nullptr) DRAVIK_RAISE("scanDat::value::operator=(const char *c)", "null text.");
        setText(STRING, c, std::strlen(c));
        return *this;
    }
    DRAVIK_TRACE("scanDat::value::operator=(const char *c)")
}

scanDat::value& scanDat::value::operator=(const std::string& s) {
    try {
        setText(STRING, s.data(), s.size());
        return *this;
    }
    DRAVIK_TRACE("scanDat::value::operator=(const string &s)")
}

scanDat::value& scanDat::value::operator=(int i) {
    // Must come before the number is written, since the slot may hold the only pointer to a heap
    // text.
    releaseText();
    type = INTEGER;
    setInt(i);
    return *this;
}

scanDat::value& scanDat::value::operator=(float f) {
    releaseText();
    type = REAL;
    setFloat(f);
    return *this;
}

scanDat::value& scanDat::value::operator=(double d) {
    releaseText();
    type = REAL;
    setFloat(static_cast<float>(d));
    return *this;
}

scanDat::value::operator float() const {
    try {
        // An integer token is refused too: "5" in a deck does not serve where a real is read,
        // while "5." does.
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

// The pointer leads into the token or its block, so it ends with the token or with its next
// change.
scanDat::value::operator const char*() const {
    try {
        if (!isTextType(type)) DRAVIK_RAISE("scanDat::value::operator const char*() const", "bad type.");
        return textData();
    }
    DRAVIK_TRACE("scanDat::value::operator const char*()")
}

// Tokens of different types are never equal, even with the same characters, which is how a keyword
// differs from a quoted string of the same spelling.
bool scanDat::value::operator==(const value& other) const {
    try {
        if (type != other.type) return false;
        if (static_cast<unsigned>(type) > COMMAND)
            DRAVIK_RAISE("scanDat::value::operator==(const value &other)", "invalid type of value.");
        if (type == NONE) return true;
        // Numbers are compared by their four bytes. For reals this separates 0. from -0., which
        // the comparison with a float takes as equal.
        if (type == INTEGER || type == REAL) return std::memcmp(slot, other.slot, 4) == 0;
        return getText() == other.getText();
    }
    DRAVIK_TRACE("scanDat::value::operator==(const value &other)")
}

bool scanDat::value::operator!=(const value& other) const {
    try {
        if (type != other.type) return true;
        if (static_cast<unsigned>(type) > COMMAND)
            DRAVIK_RAISE("scanDat::value::operator!=(const value &other)", "invalid type of value.");
        if (type == NONE) return false;
        if (type == INTEGER || type == REAL) return std::memcmp(slot, other.slot, 4) != 0;
        return getText() != other.getText();
    }
    DRAVIK_TRACE("scanDat::value::operator!=(const value &other)")
}

bool scanDat::value::operator==(const std::string& s) const { return isTextType(type) && getText() == s; }
bool scanDat::value::operator!=(const std::string& s) const { return !isTextType(type) || getText() != s; }

// Matches quoted strings and identifiers alike, so that a word can be tested without regard to
// quotes. Commands and delimiters do not match, and neither does a null text.
bool scanDat::value::operator==(const char* c) const {
    try {
        return (type == STRING || type == IDENT) && c != nullptr && getText() == c;
    }
    DRAVIK_TRACE("scanDat::value::operator==(const char *c)")
}

bool scanDat::value::operator!=(const char* c) const {
    try {
        return !isTextType(type) || c == nullptr || getText() != c;
    }
    DRAVIK_TRACE("scanDat::value::operator!=(const char *c)")
}

bool scanDat::value::operator==(int i) const { return type == INTEGER && getInt() == i; }
bool scanDat::value::operator!=(int i) const { return type != INTEGER || getInt() != i; }
bool scanDat::value::operator==(float f) const { return type == REAL && getFloat() == f; }
// Written as the negation of the equality, so that the two give opposite answers for a NaN as
// well.
bool scanDat::value::operator!=(float f) const { return type != REAL || !(getFloat() == f); }
// The double is narrowed as the stored value was: a token made from 0.1 equals 0.1 here, while the
// stored single widened to double would not.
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

// Reads the next word from pos on and moves pos behind it. On false the token is unchanged, and
// pos tells the reason: npos for a comment, its old value when only blanks were left. After a
// false result it must not be called again with that npos, which is no place in the line.
bool scanDat::value::readWord(const std::string& line, std::size_t& pos) {
    const std::size_t n = line.size();
    const char* const d = line.data();
    std::size_t p = pos;
    while (p < n && isBlank(d[p])) ++p;
    if (p == n) return false;
    const char c = d[p];
    // A comment may start behind other words and ends the line there; inside quotes these
    // characters are ordinary text, because the quoted case takes the whole string in one step.
    if (c == '!' || c == '&') {
        pos = std::string::npos;
        return false;
    }
    if (c == '"' || c == '\'') {
        // Only the same quote character closes the string, so the other one can stand inside it.
        // Without a closing quote the string runs to the end of the line.
        const std::string::size_type q = line.find(c, p + 1);
        if (q == std::string::npos) {
            setText(STRING, d + p + 1, n - p - 1);
            pos = n;
        } else {
            setText(STRING, d + p + 1, q - p - 1);
            pos = q + 1;
        }
        return true;
    }
    // Delimiters need no blanks around them: "A;B" gives the three tokens A, ; and B.
    if (c == ';' || c == '$') {
        setText(DELIM, d + p, 1);
        pos = p + 1;
        return true;
    }
    // The first character is already known to belong to the word, so it has at least one. A quote
    // does not end a word that has begun: N'a' stays one word.
    std::size_t e = p + 1;
    while (e < n && !isBlank(d[e]) && d[e] != ';' && d[e] != '$' && d[e] != '!' && d[e] != '&') ++e;
    pos = e;
    const char* const b = d + p;
    const std::size_t len = e - p;
    {
        int i;
        float f;
        switch (readQuickNumber(b, d + e, i, f)) {
        case quick::integer:
            // The token may still own the text of an earlier word.
            releaseText();
            type = INTEGER;
            setInt(i);
            return true;
        case quick::real:
            releaseText();
            type = REAL;
            setFloat(f);
            return true;
        case quick::none:
            break;
        }
    }
    // A word of number characters that is not wholly one number (a lone
    // sign or point, 1-2, 1.2.3, 1.5-3, a number out of range) would
    // otherwise give a number read from part of it, or none at all: it is
    // kept whole as an identifier, so that a reader expecting a number
    // refuses it.
    const bool intChars = allOf(b, d + e, isIntChar);
    // Words made of integer characters go to the integer conversion alone. An integer too large
    // for an int thus becomes an identifier and is not turned into a rounded real.
    if (intChars || allOf(b, d + e, isRealChar)) {
        // The conversions want a terminated word: short ones are copied to
        // the stack.
        char small[64];
        // Declared outside the branch because word may point into it until the conversion is done.
        std::string big;
        const char* word = small;
        // Strictly less, to leave room for the terminator: 63 characters still fit.
        if (len < sizeof small) {
            std::memcpy(small, b, len);
            small[len] = '\0';
        } else {
            big.assign(b, len);
            word = big.c_str();
        }
        if (intChars) {
            int i;
            if (readInt(word, i)) {
                releaseText();
                type = INTEGER;
                setInt(i);
                return true;
            }
        } else {
            float f;
            if (readFloat(word, f)) {
                releaseText();
                type = REAL;
                setFloat(f);
                return true;
            }
        }
        // A lone "E" also gets here, being an exponent character, and stays an ordinary word.
        setText(IDENT, b, len);
        return true;
    }
    // A leading point means a command only at this stage; ".5" has already been taken as the real
    // 0.5.
    setText(c == '.' ? COMMAND : IDENT, b, len);
    return true;
}

// Cuts the word from the front of the line, so that repeated calls walk through it. A line of
// blanks gives false and is left as it is.
bool scanDat::value::getFirstWord(std::string& line) {
    try {
        std::size_t pos = 0;
        if (!readWord(line, pos)) {
            // A comment ends the line.
            if (pos == std::string::npos) line.clear();
            return false;
        }
        line.erase(0, pos);
        return true;
    }
    DRAVIK_TRACE("scanDat::value::getFirstWord")
}

// Appends the words of a line to the queue and ends them with a stop unless the line is continued.
// The line is scanned by position and emptied at the end, which avoids shifting its rest after
// each word.
void scanDat::value::getWords(std::string& line, std::deque<value>& pending) {
    try {
        value word;
        std::size_t pos = 0;
        while (word.readWord(line, pos)) {
            // Asked before the move, which takes the content out of the word.
            const bool command = word.isCommand();
            pending.push_back(std::move(word));
            // The stop makes the command an instruction of its own: ".NOE I 1" is queued as .NOE ;
            // I 1 ; and the scanner can switch commands before it files the rest.
            if (command) pending.push_back(scanDat::delimStop);
        }
        line.clear();
        // With nothing queued there is no instruction to end, so blank lines between instructions
        // leave no stray stops.
        if (pending.empty()) return;
        // "I 1 X 2. $" loses its "$" and gets no stop, so a next line "Y 3." completes it to I 1 X
        // 2. Y 3. ; as one instruction. A line that already ends in a stop is left alone.
        if (!pending.back().isContinuation() && !pending.back().isStop()) {
            pending.push_back(scanDat::delimStop);
        } else {
            while (!pending.empty() && pending.back().isContinuation()) pending.pop_back();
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
        case REAL:
            // Shown with its point and trailing zeros, without changing how
            // the stream writes later numbers.
            os << inForm(static_cast<double>(getFloat()), std::ios::showpoint);
            break;
        case STRING:
            // The quotes are put back, so a string can be told from an identifier in the listing.
            os << '"' << getText() << '"';
            break;
        case IDENT:
        case DELIM:
        case COMMAND:
            os << getText();
            break;
        default:
            break;
        }
    }
    DRAVIK_TRACE("scanDat::value::write")
}

namespace {
// One body for both containers, the scanner's queue and the filed lists. An empty list writes
// nothing, not even a line end.
template <class List>
void writeTokens(std::ostream& os, const List& instr) {
    if (instr.empty()) return;
    for (const auto& tok : instr) {
        // A blank goes before each token except a command, so a command word starts its line while
        // an entity's line begins with a blank.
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
