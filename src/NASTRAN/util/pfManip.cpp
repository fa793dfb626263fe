#include "NASTRAN/util/pfManip.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string_view>

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/value.hpp"

namespace dravik {
namespace nastran {

namespace {

// Digits of v in fixed notation with p decimals, the point always shown and
// the leading and trailing zeros removed ("0.500000" gives ".5", "123.000"
// gives "123."). Returns the end of the text.
char* fixedDigits(double v, int p, char* first, char* last) {
    char* end = std::to_chars(first, last, v, std::chars_format::fixed, p).ptr;
    if (std::memchr(first, '.', static_cast<std::size_t>(end - first)) == nullptr) *end++ = '.';
    char* begin = first;
    while (begin < end && *begin == '0') ++begin;
    while (end > begin && end[-1] == '0') --end;
    const std::size_t n = static_cast<std::size_t>(end - begin);
    std::memmove(first, begin, n);
    return first + n;
}

// a / 10^e without losing the quotient where 10^e leaves the range of
// normal doubles.
double scaleDown(double a, int e) {
    if (e < -300) return (a * 1e300) / std::pow(10.0, e + 300);
    return a / std::pow(10.0, e);
}

// The field text of the non-zero finite magnitude a with its sign character,
// formatted for the decimal exponent e. Returns the end of the text.
char* realText(char sign, double a, int e, int W, char* first, char* last) {
    char expText[8];
    int expLen = 0;
    double v = a;
    int p;
    if (e < -2) {
        expLen = static_cast<int>(std::to_chars(expText, expText + sizeof expText, e).ptr - expText);
        v = scaleDown(a, e);
        p = W - 3 - expLen;
    } else if (e < 0) {
        p = W - 2;
    } else if (e <= 5) {
        p = W - 3 - e;
    } else {
        expText[0] = '+';
        expLen = 1 + static_cast<int>(
                         std::to_chars(expText + 1, expText + sizeof expText, e).ptr - expText - 1);
        v = scaleDown(a, e);
        const int extra = static_cast<int>(std::floor(std::log10(v)));
        p = W - 3 - expLen - (extra > 0 ? extra : 0);
    }
    if (p < 0) p = 0;
    char* out = first;
    *out++ = sign;
    out = fixedDigits(v, p, out, last - expLen);
    std::memcpy(out, expText, static_cast<std::size_t>(expLen));
    return out + expLen;
}

// The function text of the refusals of the field insertions.
const char* const insertText = "opfManip::operator<<";

} // namespace

opfManip::opfManip() : rightAlign(false), width(8), stream(&std::cout) {}

opfManip::opfManip(std::ostream& os) : rightAlign(false), width(8), stream(&os) {}

void opfManip::putField(std::string_view text, bool blankFirst) const {
    writePadded(*stream, text, static_cast<std::size_t>(width), rightAlign, blankFirst);
}

// The field is laid out here, in one piece: the stream's own adjustment,
// width and fill are neither read nor set (it may be standard output, which
// other threads print to, or a stream of the caller's).
void opfManip::writePadded(std::ostream& os, std::string_view text, std::size_t columns, bool right, bool blankFirst) {
    char field[80];
    const std::size_t lead = blankFirst ? 1 : 0;
    const std::size_t n = text.size() + lead;
    const std::size_t pad = n < columns ? columns - n : 0;
    if (n + pad > sizeof field) {
        // Longer than any field: written as it is.
        if (blankFirst) os.put(' ');
        os.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    const std::size_t start = right ? pad : 0;
    std::memset(field, ' ', n + pad);
    if (!text.empty()) std::memcpy(field + start + lead, text.data(), text.size());
    os.write(field, static_cast<std::streamsize>(n + pad));
}

opfManip& opfManip::operator<<(std::ostream& (*manip)(std::ostream&)) {
    manip(*stream);
    return *this;
}

opfManip& opfManip::operator<<(int i) {
    if (width == 8 && !fitsSmallField(i) && !listing) {
        // A field of question marks would be written "successfully" and
        // refused when read back: the caller chooses large fields instead.
        err::flushStdStreams();
        dravik::out() << "The integer is " << i << "." << std::endl;
        DRAVIK_RAISE(insertText, "integer too long for a small field.");
    }
    char buf[16];
    const std::string_view text(buf, static_cast<std::size_t>(
                                         std::to_chars(buf, buf + sizeof buf, i).ptr - buf));
    // Left-justified, a blank stands in the sign column.
    putField(text, !rightAlign && i >= 0 && width == 8 && i <= 9999999);
    return *this;
}

namespace {

// The text of a field: without its leading and trailing blanks. A text of
// blanks only is an empty text, whatever its length: it gives a blank field.
std::string_view textOfField(const char* s, std::size_t n) {
    std::size_t first = 0;
    while (first < n && s[first] == ' ') ++first;
    while (n > first && s[n - 1] == ' ') --n;
    return std::string_view(s + first, n - first);
}

} // namespace

bool opfManip::fitsSmallField(const std::string& s) {
    return textOfField(s.data(), s.size()).size() <= 8;
}

void opfManip::writeText(const char* functionText, const char* s, std::size_t n) {
    const std::string_view t = textOfField(s, n);
    const std::size_t W = static_cast<std::size_t>(width);
    if (t.size() > W && !listing) {
        err::flushStdStreams();
        dravik::out() << "The text is \"" << t << "\"." << std::endl;
        DRAVIK_RAISE(functionText, "text too long for its field.");
    }
    // A comma makes the line one of free fields, a dollar sign starts a
    // comment, a tab stands for the blanks up to the next field and a line
    // feed or a carriage return ends the line: the field would not be read
    // back, nor the fields after it. A listing shows such a text as it is.
    if (!listing && t.find_first_of(",$\t\n\r") != std::string_view::npos) {
        err::flushStdStreams();
        dravik::out() << "The text is \"" << t << "\"." << std::endl;
        DRAVIK_RAISE(functionText, "text holds a comma, a dollar sign, a tab or a line end.");
    }
    // The reader takes the first word of a field: a blank, a vertical tab or
    // a form feed between its characters would cut the text short. A
    // listing, which is not read back, shows the text as it is.
    const std::size_t last = t.find_last_not_of(" \v\f");
    if (!listing && last != std::string_view::npos &&
        t.find_first_of(" \v\f", t.find_first_not_of(" \v\f")) < last) {
        err::flushStdStreams();
        dravik::out() << "The text is \"" << t << "\"." << std::endl;
        DRAVIK_RAISE(functionText,
                     "text holds a blank, a vertical tab or a form feed between its characters.");
    }
    // A replication mark ("*", "=") and a text of number characters that
    // holds no number the reader can read ("1.2.3", beyond 32 bits or the
    // float range) are refused by every reader of the card.
    if (!listing && !scanBdf::value().assign(t.data(), t.size())) {
        err::flushStdStreams();
        dravik::out() << "The text is \"" << t << "\"." << std::endl;
        DRAVIK_RAISE(functionText, "text is a replication mark or a number that cannot be read.");
    }
    putField(t, !rightAlign && t.size() != W);
}

opfManip& opfManip::operator<<(const std::string& s) {
    writeText(insertText, s.data(), s.size());
    return *this;
}

opfManip& opfManip::operator<<(double d) {
    char buf[64];
    char* end;
    if (!std::isfinite(d) && listing) {
        end = std::to_chars(buf, buf + sizeof buf, d).ptr;
        writeText(insertText, buf, static_cast<std::size_t>(end - buf));
        return *this;
    } else if (!std::isfinite(d)) {
        // Bulk data has no form for them.
        err::flushStdStreams();
        dravik::out() << "The real is " << d << "." << std::endl;
        DRAVIK_RAISE(insertText, "real not finite.");
    } else if (d == 0.0) {
        std::memcpy(buf, " 0.", 3);
        end = buf + 3;
    } else {
        const char sign = d < 0.0 ? '-' : ' ';
        const double a = std::fabs(d);
        const int e = static_cast<int>(std::floor(std::log10(a)));
        end = realText(sign, a, e, width, buf, buf + sizeof buf);
        // Rounding up to the next power of ten at zero decimals (999999.5 in
        // a narrow field) gives one column too many: the next exponent fits.
        if (end - buf > width) end = realText(sign, a, e + 1, width, buf, buf + sizeof buf);
    }
    putField(std::string_view(buf, static_cast<std::size_t>(end - buf)), false);
    return *this;
}

opfManip& opfManip::writeIntWords(const int* words, int n) {
    for (int k = 0; k < n; ++k) *this << words[k];
    return *this;
}

opfManip& opfManip::writeRealWords(const int* words, int n) {
    for (int k = 0; k < n; ++k) {
        float f;
        std::memcpy(&f, words + k, sizeof f);
        *this << static_cast<double>(f);
    }
    return *this;
}

opfManip& opfManip::writeStringWords(const int* words, int n) {
    try {
        if (n > 60) DRAVIK_RAISE("opfManip::writeStringWords", "too many words.");
        if (n < 0) DRAVIK_RAISE("opfManip::writeStringWords", "negative number of words.");
        char bytes[4 * 60];
        const std::size_t size = 4 * static_cast<std::size_t>(n);
        if (size > 0) std::memcpy(bytes, words, size);
        const void* zero = std::memchr(bytes, '\0', size);
        writeText("opfManip::writeStringWords", bytes,
                  zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : size);
        return *this;
    }
    DRAVIK_TRACE("opfManip::writeStringWords")
}

opfManip leftField(std::ostream& os) { return opfManip(os); }

opfManip rightField(std::ostream& os) {
    opfManip opf(os);
    opf.setRightAlign(true);
    return opf;
}

opfManip narrowField(std::ostream& os) { return opfManip(os); }

opfManip wideField(std::ostream& os) {
    opfManip opf(os);
    opf.setWideOutput(true);
    return opf;
}

opfManip& leftField(opfManip& opf) {
    opf.setRightAlign(false);
    return opf;
}

opfManip& rightField(opfManip& opf) {
    opf.setRightAlign(true);
    return opf;
}

opfManip& narrowField(opfManip& opf) {
    opf.setWideOutput(false);
    return opf;
}

opfManip& wideField(opfManip& opf) {
    opf.setWideOutput(true);
    return opf;
}

namespace {

std::string upperCased(const std::string& name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

} // namespace

bool isBulkStatement(const std::string& name) {
    if (name.size() != 7 && name.size() != 10) return false;
    const std::string upper = upperCased(name);
    return upper == "ENDDATA" || upper == "BEGIN BULK";
}

const char* statementFieldsFault(const std::string& name, std::size_t nbrFields) {
    return nbrFields > 0 && isBulkStatement(name) ? "it is a statement, whose line holds no field" : nullptr;
}

const char* cardNameFault(const std::string& name, bool wide) {
    if (isBulkStatement(name)) return nullptr;
    if (name.empty()) return "it is empty";
    if (name.size() > (wide ? 7u : 8u))
        return wide ? "it holds more than 7 characters, the \"*\" of large fields taking the 8th column"
                    : "it holds more than 8 characters";
    // White space ends the name, a comma makes the line one of free fields,
    // a dollar sign starts a comment and a "*" makes it a large-field line.
    if (name.find_first_of(" \t\n\r\v\f,$*") != std::string::npos)
        return "it holds a blank, a tab, a line end, a vertical tab, a form feed, a comma, a dollar sign "
               "or a \"*\"";
    if (name[0] == '+' || name[0] == '=')
        return "it starts with \"+\", the mark of a continuation line, or \"=\", that of a replication";
    // The reader takes these lines for its statements, whatever the case.
    const std::string upper = upperCased(name);
    if (upper == "BEGIN" || upper.compare(0, 7, "INCLUDE") == 0)
        return "it is BEGIN or a name that starts with INCLUDE, which the reader takes for statements "
               "(\"BEGIN BULK\" and \"ENDDATA\" are written as their lines)";
    return nullptr;
}

opfManip listingField(std::ostream& os) {
    opfManip opf(os);
    opf.setListing(true);
    return opf;
}

void writeUnsupportedCard(opfManip& opf, const std::string& name, int id, const char* text) {
    // A listing takes large fields for an id or a name that small ones
    // cannot hold, as the card writer does for a whole card.
    opfManip out(opf);
    if (opf.getListing() && (!opfManip::fitsSmallField(id) || !opfManip::fitsSmallField(name)))
        out.setWideOutput(true);
    out.getOstream() << '$';
    out << name << id;
    out.getOstream() << text << std::endl;
}

} // namespace nastran
} // namespace dravik
