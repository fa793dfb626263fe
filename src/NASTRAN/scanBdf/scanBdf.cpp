#include "NASTRAN/scanBdf/scanBdf.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string_view>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/fieldText.hpp"
#include "NASTRAN/scanBdf/input.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

// ---------------------------------------------------------------------------
// Lines

namespace {

using sv = std::string_view;

const char* const wordSeparators = " \t\n\v\f\r";

inline bool isWordSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Whether a line whose first character (after blanks and tabs) is c may be a
// keyword line (BEGIN BULK, ENDDATA, INCLUDE), which the keyword tests then
// tell: no locale call for the seven-bit characters of the card names.
inline bool mayBeKeyword(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 128) {
        const char first = upper(c);
        return first == 'B' || first == 'E' || first == 'I' || isWordSeparator(first);
    }
    const unsigned char lower = u | 0x20;
    return lower == 'b' || lower == 'e' || lower == 'i' || isWordSeparator(c);
}

// Whether the n-th word (from 0) of a line is the keyword (upper case),
// compared without regard to case and without a copy of the line.
bool wordIs(sv line, int n, const char* keyword) {
    // Most lines are told apart by their first character.
    if (n == 0) {
        std::size_t f = 0;
        while (f < line.size() && line[f] != '\0' && isWordSeparator(line[f])) ++f;
        if (f == line.size() || upper(line[f]) != keyword[0]) return false;
    }
    std::size_t b = 0, e = 0;
    for (int k = 0; k <= n; ++k) {
        b = line.find_first_not_of(wordSeparators, e);
        if (b == sv::npos) return false;
        e = line.find_first_of(wordSeparators, b);
        if (e == sv::npos) e = line.size();
    }
    const std::size_t len = std::strlen(keyword);
    if (e - b != len) return false;
    for (std::size_t k = 0; k < len; ++k)
        if (upper(line[b + k]) != keyword[k]) return false;
    return true;
}

// The first word of a text, case kept.
std::string firstWord(sv t) {
    const std::size_t b = t.find_first_not_of(wordSeparators);
    if (b == sv::npos) return std::string();
    const std::size_t e = t.find_first_of(wordSeparators, b);
    return std::string(t.substr(b, e == sv::npos ? sv::npos : e - b));
}

// A free-field line: a comma in columns 1-8 (head, as fieldText::headWord
// gives them) not preceded there by a "$", or a first word (without "$")
// followed directly by a comma, as in the continuation "+CORD200,-1.,0.,-1."
// whose mark fills the eight columns.
bool isFreeField(sv line, std::uint64_t head) {
    const std::uint64_t commas = fieldText::bytesEqual(head, ',');
    if (commas != 0) {
        const std::uint64_t dollars = fieldText::bytesEqual(head, '$');
        if (dollars == 0 || fieldText::firstByte(dollars) > fieldText::firstByte(commas))
            return true;
    }
    const std::size_t n = line.size();
    std::size_t b = 0;
    while (b < n && (line[b] == ' ' || line[b] == '\t')) ++b;
    if (b == n) return false;
    std::size_t e = b;
    while (e < n && line[e] != ' ' && line[e] != '\t' && line[e] != ',' && line[e] != '$') ++e;
    return e < n && e > b && line[e] == ',';
}

bool isInclude(sv line) {
    const std::size_t b = line.find_first_not_of(" \t\n");
    if (b == sv::npos || line.size() - b < 7) return false;
    // Keywords are not case-sensitive: "Include" must not be taken for a
    // card and the file left unread.
    static const char keyword[] = "INCLUDE";
    for (std::size_t k = 0; k < 7; ++k)
        if (upper(line[b + k]) != keyword[k]) return false;
    return true;
}

bool isBeginBulk(sv line) { return wordIs(line, 0, "BEGIN") && wordIs(line, 1, "BULK"); }

int lineFormatOf(sv line) {
    // Most lines are small-field cards: a seven-bit letter that begins no
    // keyword first, and a blank that ends the name before column 9, without
    // comma, "$", "*" or tab in columns 1-8. The general tests below answer
    // the same for them.
    if (!line.empty()) {
        const unsigned char lower = static_cast<unsigned char>(line[0]) | 0x20;
        if (lower >= 'a' && lower <= 'z' && lower != 'b' && lower != 'e' && lower != 'i') {
            const std::uint64_t head = fieldText::headWord(line.data(), line.size());
            const std::uint64_t marks = fieldText::bytesEqual(head, ',') |
                                        fieldText::bytesEqual(head, '$') |
                                        fieldText::bytesEqual(head, '*') |
                                        fieldText::bytesEqual(head, '\t');
            if (marks == 0 && fieldText::bytesEqual(head, ' ') != 0)
                return scanBdfLines::smallField;
        }
    }
    // Most other lines are cards whose first character tells them apart from
    // the comments, blank lines and keyword lines.
    std::size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    if (b == line.size() || line[b] == '$') return scanBdfLines::noData;
    // The keywords begin with these letters, maybe after other white space.
    if (mayBeKeyword(line[b])) {
        if (isBeginBulk(line)) return scanBdfLines::noData;
        if (wordIs(line, 0, "ENDDATA")) return scanBdfLines::endData;
        if (isInclude(line)) return scanBdfLines::includeLine;
    }
    // Columns 1-8 tell the format, looked at all at once.
    const std::uint64_t head = fieldText::headWord(line.data(), line.size());
    if (isFreeField(line, head)) return scanBdfLines::freeField;
    if (fieldText::bytesEqual(head, '*') != 0) return scanBdfLines::largeField;
    return scanBdfLines::smallField;
}

} // namespace

bool scanBdfLines::isWhiteLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool scanBdfLines::isCommentLine(const std::string& line) {
    const std::size_t b = line.find_first_not_of(" \t");
    return b != std::string::npos && line[b] == '$';
}

bool scanBdfLines::isInclude(const std::string& line) {
    try {
        return nastran::isInclude(line);
    }
    DRAVIK_TRACE("scanBdf::isInclude")
}

bool scanBdfLines::isEndData(const std::string& line) {
    try {
        return wordIs(line, 0, "ENDDATA");
    }
    DRAVIK_TRACE("scanBdf::isEndData")
}

bool scanBdfLines::isBeginBulk(const std::string& line) {
    try {
        return nastran::isBeginBulk(line);
    }
    DRAVIK_TRACE("scanBdf::isBeginBulk")
}

void scanBdfLines::replaceLineTabs(std::string& line) {
    try {
        for (std::size_t p = line.find('\t'); p != std::string::npos; p = line.find('\t', p))
            line.replace(p, 1, 8 - p % 8, ' ');
    }
    DRAVIK_TRACE("scanBdf::replaceLineTabs")
}

void scanBdfLines::makeLineUntil80(std::string& line) {
    try {
        if (line.size() < 80) line.append(80 - line.size(), ' ');
    }
    DRAVIK_TRACE("scanBdf::makeLineUntil80")
}

int scanBdfLines::getLineFormat(const std::string& line) {
    try {
        return lineFormatOf(line);
    }
    DRAVIK_TRACE("scanBdf::getLineFormat")
}

const std::string& scanBdfLines::getCardName(const std::string& line) {
    // The answer lives until the next call of the same thread.
    thread_local threadOwned<std::string> nameSlot;
    try {
        std::string& name = nameSlot.get();
        const int f = getLineFormat(line);
        if (f == endData || f == includeLine) {
            dravik::out() << "The line is :  " << std::endl;
            dravik::out() << "   \"" << line << "\"" << std::endl;
            DRAVIK_RAISE("scanBdf::getCardName", "invalid line format");
        }
        if (f == noData) {
            name.clear();
        } else if (f == freeField) {
            name = firstWord(sv(line).substr(0, line.find(',')));
        } else {
            std::string head = line.substr(0, 8);
            const std::size_t star = head.find('*');
            if (star != std::string::npos) head[star] = ' ';
            name = firstWord(head);
        }
        return name;
    }
    DRAVIK_TRACE("scanBdf::getCardName")
}

// ---------------------------------------------------------------------------
// Inputs and lines

namespace {

const char* const blanks = " \t\n";

bool verboseOn(bool verbose) { return verbose || debug::testVerbosityLevel(1); }

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

scanBdf::scanBdf()
    : verbose(false), currentInput(nullptr), reallyReadLines(-1), statementLineNumber(0),
      inputsVersion(0), lineNameVersion(~0ul), inputsDepth(0), lineNumber(0), lineDepth(0),
      lineFormat(-1), nextFormat(-1), lineInBlock(false), lineCutAtNul(false),
      pendingCutAtNul(false), inSection(false), hasPending(false), pendingNumber(0),
      pendingDepth(0),
      statementNameVersion(~0ul), statementDepth(0), lastCont(fieldText::spaces),
      lastLineFree(false) {
}

scanBdf::~scanBdf() {
    while (!inputs.empty()) inputs.pop_back();
    openDirs.clear();
    currentInput = nullptr;
}

void scanBdf::open(const std::string& fileName, const std::vector<std::string>& dirs,
                   const std::string& extension,
                   const std::map<std::string, std::string>& syms, bool verb) {
    try {
        includeDirs.clear();
        for (const std::string& d : dirs) {
            const std::size_t b = d.find_first_not_of(blanks);
            if (b == std::string::npos) {
                includeDirs.emplace_back();
                continue;
            }
            const std::size_t e = d.find_last_not_of(" \t\n/\\");
            includeDirs.push_back(e == std::string::npos || e < b ? std::string()
                                                                   : d.substr(b, e - b + 1));
        }
        defaultExtension = extension;
        symbols = syms;
        verbose = verb;
        inputs.emplace_back();
        ++inputsVersion;
        currentInput = &inputs.back();
        currentInput->open(fileName);
        if (currentInput->isOpen()) {
            if (verboseOn(verbose)) dravik::out() << "Opening \"" << fileName << "\"" << std::endl;
            if (currentInput->getFileIdentity().known())
                openFiles.insert(currentInput->getFileIdentity());
            openDirs.push_back(input::getDirName(currentInput->getFileName()));
            reallyReadLines = 0;
        } else {
            dravik::out() << "Failed to open \"" << fileName << "\"" << std::endl;
        }
    }
    DRAVIK_TRACE("scanBdf::open")
}

void scanBdf::close() {
    try {
        while (!inputs.empty()) {
            inputs.pop_back();
            if (!openDirs.empty()) openDirs.pop_back();
        }
        openFiles.clear();
        ++inputsVersion;
        hasPending = false;
        inSection = false;
        currentInput = nullptr;
        reallyReadLines = -1;
    }
    DRAVIK_TRACE("scanBdf::close")
}

bool scanBdf::isOpen() const {
    try {
        return currentInput != nullptr && currentInput->isOpen();
    }
    DRAVIK_TRACE("scanBdf::isOpen")
}

void scanBdf::popInput() {
    if (verboseOn(verbose))
        dravik::out() << "   closing \"" << currentInput->getFileName() << "\" at line "
                      << currentInput->getLineNumber() << std::endl;
    openFiles.erase(currentInput->getFileIdentity());
    inputs.pop_back();
    ++inputsVersion;
    if (!openDirs.empty()) openDirs.pop_back();
    currentInput = inputs.empty() ? nullptr : &inputs.back();
}

bool scanBdf::nextLine() {
    // Known only for a line handed back, which is the one delivered now.
    lineFormat = nextFormat;
    nextFormat = -1;
    lineCutAtNul = false;
    if (!isOk()) {
        line = std::string_view();
        lineInBlock = false;
        return false;
    }
    if (hasPending) {
        takePending();
        return true;
    }
    // Most lines are read where they lie, as below, without more ado.
    if (lineNameVersion == inputsVersion) {
        const char* t;
        std::size_t n;
        if (currentInput->nextLineInBlock(t, n)) {
            ++reallyReadLines;
            line = std::string_view(t, n);
            lineInBlock = true;
            lineNumber = currentInput->getLineNumber();
            lineDepth = inputsDepth;
            return true;
        }
    }
    while (true) {
        if (inputs.empty()) {
            line = std::string_view();
            lineInBlock = false;
            return false;
        }
        const char* t;
        std::size_t n;
        if (currentInput->nextLine(t, n)) ++reallyReadLines;
        line = std::string_view(t, n);
        lineCutAtNul = currentInput->lastLineCutAtNul();
        lineInBlock = currentInput->lastLineInBlock();
        // Where the line came from, kept before its input may be popped.
        if (lineNameVersion != inputsVersion) {
            lineFileName = currentInput->getFileName();
            inputsDepth = inputs.size();
            lineNameVersion = inputsVersion;
        }
        lineNumber = currentInput->getLineNumber();
        lineDepth = inputsDepth;
        if (n > 0 && currentInput->lastLineMayHoldTab() && std::memchr(t, '\t', n) != nullptr) {
            expanded.assign(t, n);
            scanBdfLines::replaceLineTabs(expanded);
            line = expanded;
            lineInBlock = false;
        }
        if (!isOk()) {
            // The line outlives the input that holds it.
            if (line.data() != expanded.data()) {
                lastOfInput.assign(line.data(), line.size());
                line = lastOfInput;
            }
            lineInBlock = false;
            popInput();
        }
        if (!line.empty() || isOk()) return true;
        if (currentInput == nullptr) return false;
    }
}

bool scanBdf::getLine(std::string& out) {
    try {
        const bool read = nextLine();
        out.assign(line.data(), line.size());
        return read;
    }
    DRAVIK_TRACE("scanBdf::getLine")
}

// ---------------------------------------------------------------------------
// Statements

namespace {

// Splits the text of a free-field line before its first "$" at commas; a
// final empty piece is no field. The line is looked at eight characters at a
// time: its pieces are short, a search call per comma would cost more than
// the piece (readable: the line lies in the block of its file, which may be
// read past its end).
void splitFree(std::string_view l, bool readable, std::vector<std::string_view>& pieces) {
    pieces.clear();
    const char* const s = l.data();
    const std::size_t n = l.size();
    std::size_t b = 0;   // where the piece being cut begins
    std::size_t end = n; // the first "$", or the end of the line
    for (std::size_t k = 0; k < n; k += 8) {
        const std::uint64_t w = readable ? fieldText::headWordReadable(s + k, n - k)
                                         : fieldText::headWord(s + k, n - k);
        std::uint64_t commas = fieldText::bytesEqual(w, ',');
        const std::uint64_t dollars = fieldText::bytesEqual(w, '$');
        // Only the commas before the "$".
        if (dollars != 0) commas &= (dollars & (~dollars + 1)) - 1;
        for (; commas != 0; commas &= commas - 1) {
            const std::size_t c = k + static_cast<std::size_t>(fieldText::firstByte(commas));
            pieces.emplace_back(s + b, c - b);
            b = c + 1;
        }
        if (dollars != 0) {
            end = k + static_cast<std::size_t>(fieldText::firstByte(dollars));
            break;
        }
    }
    if (end > b) pieces.emplace_back(s + b, end - b);
}

// The text of a free-field piece without its leading blanks: a field of a
// free-field line is what stands between its commas, blanks aside.
std::string_view withoutLeadingBlanks(std::string_view piece) {
    std::size_t b = 0;
    while (b < piece.size() && (piece[b] == ' ' || piece[b] == '\t')) ++b;
    return piece.substr(b);
}

// Pieces 9, 10, 19, 20, ... of a free-field line that begin with "+" or "*"
// (after blanks) are continuation marks: r is the rank of the piece in its
// ten, k % 10.
bool isFreeMark(std::size_t r, std::string_view piece) {
    if (r != 0 && r != 9) return false;
    const std::string_view t = withoutLeadingBlanks(piece);
    return !t.empty() && (t[0] == '+' || t[0] == '*');
}

// Whether the first data field of a small-field line, the text [t, t + n),
// holds a comma with no "$" before it.
bool holdsComma(const char* t, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        if (t[k] == ',') return true;
        if (t[k] == '$') return false;
    }
    return false;
}

// Whether a line may be a BEGIN line: its first character other than a
// blank is a "B".
inline bool mayBeBegin(std::string_view l) {
    if (l.empty()) return false;
    if ((l[0] | 0x20) == 'b') return true;
    if (l[0] != ' ' && l[0] != '\t') return false;
    std::size_t b = 1;
    while (b < l.size() && (l[b] == ' ' || l[b] == '\t')) ++b;
    return b < l.size() && (l[b] | 0x20) == 'b';
}

// The kinds of BEGIN lines in the bulk section: none, the main bulk data
// ("BEGIN BULK" and nothing more), the bulk data of a part superelement or
// of another model ("BEGIN SUPER=1", "BEGIN BULK SUPER = 1", "BEGIN
// AUXMODEL=2", ...).
enum class beginLine { none, mainBulk, section };

beginLine beginKind(std::string_view l) {
    if (!wordIs(l, 0, "BEGIN")) return beginLine::none;
    const std::size_t dollar = l.find('$');
    const std::string_view t = l.substr(0, dollar);
    if (!wordIs(t, 1, "BULK")) return beginLine::section;
    const std::size_t b = t.find_first_not_of(wordSeparators);
    std::size_t e = t.find_first_of(wordSeparators, b);
    e = t.find_first_not_of(wordSeparators, e);
    e = e == sv::npos ? e : t.find_first_of(wordSeparators, e);
    const bool more = e != sv::npos && t.find_first_not_of(wordSeparators, e) != sv::npos;
    return more ? beginLine::section : beginLine::mainBulk;
}

// Columns 73 to 80 of a fixed line, blank past its end, as a word.
std::uint64_t continuationMark(std::string_view l) {
    if (l.size() <= 72) return fieldText::spaces;
    return fieldText::headWord(l.data() + 72, std::min<std::size_t>(8, l.size() - 72));
}

} // namespace

inline void scanBdf::readField(const char* t, std::size_t n, std::size_t width, card& c) const {
    value& v = c.nextField();
    if (!v.assign(t, n, width > n ? width - n : 0)) c.markRefusedText();
    c.keepNextField();
}

inline void scanBdf::readFreeField(std::string_view piece, bool readable, card& c) const {
    value& v = c.nextField();
    if (!(readable ? v.assignReadable(piece.data(), piece.size(), 0)
                   : v.assign(piece.data(), piece.size(), 0)))
        c.markRefusedText();
    c.keepNextField();
}

void scanBdf::readFixedLine(std::string_view l, int kind, card& c) {
    if (kind != scanBdfLines::largeField) {
        // Columns 9-72, blank past the end of the line, as eight words: each
        // field is read from its word, no length looked at.
        const std::size_t end = std::min<std::size_t>(l.size(), 72);
        const std::size_t avail = end > 8 ? end - 8 : 0;
        alignas(16) char columns[64];
#if defined(__SSE2__)
        // A line in the block of its file is read there, past its end; the
        // characters after it are made blanks.
        if (lineInBlock && l.data() == line.data()) {
            const __m128i blanks = _mm_set1_epi8(' ');
            const __m128i count = _mm_set1_epi8(static_cast<char>(avail));
            __m128i indices = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            for (int j = 0; j < 4; ++j) {
                const __m128i v =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.data() + 8 + 16 * j));
                const __m128i inLine = _mm_cmplt_epi8(indices, count);
                const __m128i kept =
                    _mm_or_si128(_mm_and_si128(inLine, v), _mm_andnot_si128(inLine, blanks));
                _mm_store_si128(reinterpret_cast<__m128i*>(columns + 16 * j), kept);
                indices = _mm_add_epi8(indices, _mm_set1_epi8(16));
            }
        } else
#endif
        {
            if (avail > 0) std::memcpy(columns, l.data() + 8, avail);
            std::memset(columns + avail, ' ', 64 - avail);
        }
        value* const fields = c.nextFields(8);
#if defined(__SSE2__)
        const fieldText::columnKinds kinds = fieldText::kindsOfColumns(columns);
        // The fields after the last character of the line are blank.
        const std::uint64_t characters = ~kinds.blank;
        const std::size_t used =
            characters == 0 ? 0
                            : static_cast<std::size_t>((63 - __builtin_clzll(characters)) / 8 + 1);
        for (std::size_t k = used; k < 8; ++k) fields[k].makeVoid();
#else
        const std::size_t used = 8;
#endif
        for (std::size_t k = 0; k < used; ++k) {
            std::uint64_t eight;
            std::memcpy(&eight, columns + 8 * k, 8);
#if defined(__SSE2__)
            if (fields[k].assignCommon(kinds, static_cast<int>(k), eight)) continue;
#else
            if (fields[k].assignCommon(eight)) continue;
#endif
            // The other texts are read from the line, as they are.
            const std::size_t from = 8 * k;
            const std::size_t n = from < avail ? std::min<std::size_t>(8, avail - from) : 0;
            const char* const text = l.data() + (n > 0 ? 8 + from : 0);
            if (k == 0 && holdsComma(text, n)) firstFieldComma = true;
            if (!fields[k].assignOther(text, n, 8 - n)) c.markRefusedText();
        }
        c.keepFields(8);
        lastLineFree = false;
        return;
    }
    const std::size_t width = kind == scanBdfLines::largeField ? 16 : 8;
    const std::size_t n = kind == scanBdfLines::largeField ? 4 : 8;
    // The fields are read in place, in columns 9-72; columns past the end
    // of the line are blank.
    const std::size_t end = std::min<std::size_t>(l.size(), 72);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t from = 8 + k * width;
        const std::size_t avail = from < end ? std::min(width, end - from) : 0;
        readField(l.data() + (from < end ? from : 0), avail, width, c);
    }
    lastLineFree = false;
}

void scanBdf::readFreeLine(std::string_view l, bool first, card& c) {
    // The line and its pieces may be read 8 characters at a time past
    // their ends when it lies in the block of its file.
    const bool readable = lineInBlock && l.data() == line.data();
    splitFree(l, readable, pieces);
    // A first line whose name is followed by a word before the first comma
    // (as "CBUSH   10211, ...") holds its first field there: the pieces after
    // it come one field later.
    std::size_t shift = 0;
    if (first) {
        const std::string_view head = pieces.empty() ? std::string_view() : pieces[0];
        const std::size_t b = head.find_first_not_of(" \t");
        const std::size_t e = b == std::string_view::npos ? b : head.find_first_of(" \t", b);
        if (b == std::string_view::npos)
            c.setName(nullptr, 0);
        else
            c.setName(head.data() + b, (e == std::string_view::npos ? head.size() : e) - b);
        const std::string_view rest = e == std::string_view::npos
                                          ? std::string_view()
                                          : withoutLeadingBlanks(head.substr(e));
        if (!rest.empty()) {
            readFreeField(rest, readable, c);
            shift = 1;
        }
        // The mark closing the first line, which a fixed continuation line
        // may repeat in its first columns.
        if (pieces.size() > 9 - shift && isFreeMark(9, pieces[9 - shift])) {
            const std::string_view mark = withoutLeadingBlanks(pieces[9 - shift]);
            lastCont = fieldText::headWord(mark.data(), std::min<std::size_t>(8, mark.size()));
        }
    }
    // Piece 0 is the name, or the mark (or empty text) opening a
    // continuation line.
    std::size_t r = 1 + shift;
    for (std::size_t k = 1; k < pieces.size(); ++k, r = r == 9 ? 0 : r + 1) {
        if (isFreeMark(r, pieces[k])) continue;
        readFreeField(pieces[k], readable, c);
    }
    lastLineFree = true;
}

void scanBdf::readFirstFixedLine(int kind, card& c) {
    // The name: the first word of columns 1-8, where a "*" (large field)
    // ends a word as a blank does.
    std::uint64_t w = fieldText::headWord(line.data(), line.size());
    const std::uint64_t stars = fieldText::bytesEqual(w, '*');
    if (stars != 0) {
        const int star = 8 * fieldText::firstByte(stars);
        w = (w & ~(0xFFULL << star)) | (std::uint64_t(' ') << star);
    }
    const std::uint64_t words = fieldText::nonZeroBytes(w ^ fieldText::spaces);
    const int b = words == 0 ? 8 : fieldText::firstByte(words);
    const std::uint64_t after = b == 8 ? 0 : fieldText::bytesEqual(w, ' ') & (~0ULL << (8 * b));
    const int e = after == 0 ? 8 : fieldText::firstByte(after);
    char head[8];
    std::memcpy(head, &w, 8);
    const std::size_t n = static_cast<std::size_t>(e - b);
    const std::uint64_t nameWord = n == 0 ? 0 : (w >> (8 * b)) & (~0ULL >> (64 - 8 * n));
    c.setName(nameWord, head + b, n);
    // The continuation mark of the first line: a following line whose first
    // columns repeat it goes on with this card.
    lastCont = continuationMark(line);
    firstFieldComma = false;
    readFixedLine(line, kind, c);
    // A comma in the first data field (none in the name's columns): the
    // line is one of free fields after its name. The solver reads
    // "CBUSH   10211,  10010,  201,    205" as the element 10211 on the grid
    // points 201 and 205, not as fields cut by their columns.
    if (firstFieldComma && fieldText::bytesEqual(w, '$') == 0) {
        c.initFields();
        lastCont = fieldText::spaces;
        readFreeLine(line, true, c);
    }
}

bool scanBdf::followSection() {
    const beginLine k = beginKind(line);
    if (k == beginLine::none) return false;
    inSection = k == beginLine::section;
    if (inSection) {
        // The sections after the main bulk data are models of their own,
        // whose ids may repeat those of the main one: their cards would
        // replace the main model's. They are left out, each with its line.
        const std::string_view t = line.substr(0, line.find('$'));
        const std::size_t b = t.find_first_not_of(wordSeparators);
        const std::size_t e = t.find_last_not_of(wordSeparators);
        dravik::out() << "      Skipping bulk data section \"" << t.substr(b, e - b + 1) << "\" (line "
                      << lineNumber << " of \"" << lineFileName << "\")" << std::endl;
    }
    return true;
}

void scanBdf::checkCutLine(const char* functionText) const {
    // A comment cut short loses nothing.
    const std::size_t b = line.find_first_not_of(" \t");
    if (b != sv::npos && line[b] == '$') return;
    DRAVIK_RAISE(functionText, "line " + std::to_string(lineNumber) + " of \"" + lineFileName +
                                   "\" holds a NUL character.");
}

int scanBdf::getNextStatement(card& c, std::string& includeText) {
    try {
        includeText.clear();
        // The name stays until the statement's own replaces it: in a run of
        // cards of one name it is not written again.
        c.initFields();
        while (true) {
            if (!isOk()) {
                c.clear();
                return noStatement;
            }
            // The first line of a card mostly is the one that ended the card
            // before it: taken back at once.
            if (hasPending) {
                lineFormat = nextFormat;
                nextFormat = -1;
                takePending();
            } else {
                nextLine();
            }
            if (lineCutAtNul && !inSection) checkCutLine("scanBdf::getNextStatement");
            const int kind = lineFormat >= 0 ? lineFormat : lineFormatOf(line);
            if (kind == scanBdfLines::endData) {
                c.clear();
                return noStatement;
            }
            if (mayBeBegin(line) && followSection()) continue;
            if (kind == scanBdfLines::noData || inSection) continue;
            statementLineNumber = lineNumber;
            if (statementNameVersion != lineNameVersion) {
                statementFileName = lineFileName;
                statementNameVersion = lineNameVersion;
            }
            statementDepth = lineDepth;
            if (kind == scanBdfLines::includeLine) {
                c.clear();
                includeText.assign(line.data(), line.size());
                contInclude(includeText);
                return includeStatement;
            }
            if (kind == scanBdfLines::freeField) {
                lastCont = fieldText::spaces;
                readFreeLine(line, true, c);
            } else {
                readFirstFixedLine(kind, c);
            }
            contCard(c);
            // The last line's fields completed as those of every other line:
            // a free-field card holds the fields of the same card in fixed
            // fields, whose readers count them.
            if (lastLineFree) c.completeLine();
            return cardStatement;
        }
    }
    DRAVIK_TRACE("scanBdf::getNextStatement")
}

bool scanBdf::contCard(card& c) {
    try {
        while (true) {
            if (!isOk()) return true;
            nextLine();
            // A card never goes on past the end of the file that holds it.
            if (lineDepth < statementDepth) {
                unGetLine(-1);
                return true;
            }
            if (lineCutAtNul) checkCutLine("scanBdf::contCard");
            const int kind = lineFormatOf(line);
            if (kind == scanBdfLines::noData) {
                // Comment and blank lines may stand between a card's lines.
                if (nastran::isBeginBulk(line)) {
                    unGetLine(scanBdfLines::noData);
                    return true;
                }
                continue;
            }
            bool continuation = false;
            if (kind == scanBdfLines::freeField) {
                // Blanks may stand before the comma that leaves the first
                // field empty, or before the mark.
                const std::string_view t = withoutLeadingBlanks(line);
                continuation = t[0] == '+' || t[0] == ',';
            } else if (kind == scanBdfLines::smallField || kind == scanBdfLines::largeField) {
                const std::uint64_t head = fieldText::headWord(line.data(), line.size());
                continuation = line[0] == '+' || line[0] == '*' || head == lastCont ||
                               head == fieldText::spaces;
            }
            if (!continuation) {
                unGetLine(kind);
                return true;
            }
            if (lastLineFree) c.completeLine();
            if (kind == scanBdfLines::freeField) {
                readFreeLine(line, false, c);
            } else {
                lastCont = continuationMark(line);
                readFixedLine(line, kind, c);
            }
        }
    }
    DRAVIK_TRACE("scanBdf::contCard")
}

namespace {

// Why an INCLUDE statement could not be gathered: the quote of its name left
// open (with the first quote its lines hold past column 72, where they are
// cut: 0 when none), or a comma that goes on with no line to go on with.
std::string includeLeftOpen(bool quoteOpen, bool endOfFile, int cutLine, std::size_t cutColumn) {
    std::string cause;
    if (quoteOpen) {
        cause = "the quote that opens the file name is not closed";
        if (cutLine > 0)
            return cause + ": line " + std::to_string(cutLine) + " holds a quote in column " +
                   std::to_string(cutColumn) + ", past column 72, where INCLUDE lines end";
    } else {
        cause = "the statement goes on after a comma";
    }
    return cause + (endOfFile ? " up to the end of the file" : " over more than 11 lines");
}

} // namespace

bool scanBdf::contInclude(std::string& text) {
    try {
        const std::string fileName = lineFileName;
        const int firstLine = lineNumber;
        std::string piece = text.substr(0, 72);
        std::string joined;
        int quotes = 0;
        int nbrCont = 0;
        // The first quote cut off with the columns past 72.
        int cutLine = 0;
        std::size_t cutColumn = 0;
        const auto noteCut = [&](std::string_view l, int number) {
            const std::size_t q = l.size() > 72 ? l.find('\'', 72) : std::string_view::npos;
            if (cutLine == 0 && q != std::string_view::npos) {
                cutLine = number;
                cutColumn = q + 1;
            }
        };
        noteCut(text, firstLine);
        while (true) {
            bool goesOn = false;
            const std::size_t b = piece.find_first_not_of(blanks);
            piece.erase(0, b == std::string::npos ? piece.size() : b);
            const std::size_t last = piece.find_last_not_of(blanks);
            if (last != std::string::npos && piece[last] == ',') {
                goesOn = true;
                piece.erase(last);
            }
            const std::size_t e = piece.find_last_not_of(blanks);
            piece.erase(e == std::string::npos ? 0 : e + 1);
            for (char ch : piece)
                if (ch == '\'') ++quotes;
            if (quotes % 2 != 0) goesOn = true;
            joined += piece;
            if (!goesOn) {
                text = joined;
                return true;
            }
            ++nbrCont;
            const bool tooLong = nbrCont > 10;
            if (tooLong || !isOk() || !nextLine()) {
                err::flushStdStreams();
                dravik::out() << "Cannot parse include statements... " << std::endl;
                dravik::out() << "   FILE = \"" << fileName << "\"" << std::endl;
                dravik::out() << "   LINE = " << firstLine << std::endl;
                DRAVIK_RAISE("scanBdf::contInclude",
                             includeLeftOpen(quotes % 2 != 0, !tooLong, cutLine, cutColumn));
            }
            if (lineCutAtNul) checkCutLine("scanBdf::contInclude");
            noteCut(line, lineNumber);
            piece.assign(line.data(), std::min<std::size_t>(line.size(), 72));
        }
    }
    DRAVIK_TRACE("scanBdf::contInclude")
}

// ---------------------------------------------------------------------------
// INCLUDE statements

namespace {

// The file name an INCLUDE statement names: the tokens after its keyword
// joined, a path symbol at its start replaced.
std::string includeName(const std::string& text,
                        const std::map<std::string, std::string>& symbols) {
    std::size_t p = text.find_first_not_of(" \t");
    p = text.find_first_not_of(" \t", p + 7);
    const std::size_t e = text.find_last_not_of(" \t\n");
    if (p == std::string::npos || e == std::string::npos || e < p)
        DRAVIK_RAISE("scanBdf::makeIncludeStatement", "no file name after the INCLUDE keyword");
    std::string rest = text.substr(p, e - p + 1);
    std::string name, token;
    while (!rest.empty() && rest.find_first_not_of(" \t") != std::string::npos) {
        scanBdf::input::getToken(rest, token);
        name += token;
    }
    for (const auto& sym : symbols) {
        const std::string key = sym.first + ":";
        const std::size_t at = name.find(key);
        if (at == std::string::npos) continue;
        if (at != 0)
            DRAVIK_RAISE("scanBdf::makeIncludeStatement",
                         "Symbol must be at the beginning of string");
        return sym.second + name.substr(key.size());
    }
    return name;
}

} // namespace

bool scanBdf::openInclude(const std::string& base, const std::string& suffix,
                          std::set<std::string>& tried, bool trace) {
    std::string slashed = base;
    for (char& ch : slashed)
        if (ch == '\\') ch = '/';
    const std::string dir = input::getDirName(slashed);
    const std::string file = input::getFileNameOnly(slashed);
    std::string candidates[4];
    int n = 0;
    if (!defaultExtension.empty() &&
        !(file.size() >= suffix.size() &&
          file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)) {
        candidates[n++] = file + suffix;
        candidates[n++] = lowerAscii(file + suffix);
    }
    candidates[n++] = file;
    candidates[n++] = lowerAscii(file);
    for (int k = 0; k < n; ++k) {
        std::string path = dir + "/" + candidates[k];
        input::simplifyFileName(path);
        if (!tried.insert(path).second) continue;
        if (trace) dravik::out() << "   trying to open \"" << path << "\"... ";
        currentInput->open(path);
        if (currentInput->isOpen()) {
            if (trace) dravik::out() << "Success!" << std::endl;
            return true;
        }
        if (trace) dravik::out() << "Failure!" << std::endl;
    }
    return false;
}

void scanBdf::makeIncludeStatement(const std::string& text) {
    try {
        if (!isInclude(text))
            DRAVIK_RAISE("scanBdf::makeIncludeStatement", "unexpected line");
        const std::string name = includeName(text, symbols);
        const bool trace = verboseOn(verbose);
        if (trace)
            dravik::out() << "In \"" << (currentInput ? currentInput->getFileName() : lineFileName)
                          << "\" at line " << statementLineNumber << " :" << std::endl;
        inputs.emplace_back();
        ++inputsVersion;
        currentInput = &inputs.back();

        // The name as written, then (unless it starts with a separator) in
        // the search directories: the working directory, those of the open
        // files from the innermost out, the include directories. A colon
        // makes no name absolute here ("a:b.bdf" is a name like another),
        // and the directories are tried one by one, up to the first that
        // holds the file: a chain of nested files costs its length.
        std::set<std::string> tried;
        const std::string suffix = "." + defaultExtension;
        const std::size_t first = name.find_first_not_of(" \t\n");
        const bool absolute = first != std::string::npos && (name[first] == '/' || name[first] == '\\');
        bool found = openInclude(name, suffix, tried, trace);
        if (!found && !absolute) found = openInclude("./" + name, suffix, tried, trace);
        // The new input has no directory yet: openDirs holds the others'.
        for (auto it = openDirs.rbegin(); !found && !absolute && it != openDirs.rend(); ++it)
            found = openInclude(*it + "/" + name, suffix, tried, trace);
        for (auto it = includeDirs.begin(); !found && !absolute && it != includeDirs.end(); ++it)
            found = openInclude(*it + "/" + name, suffix, tried, trace);
        if (!found) {
            dravik::out() << "Trying to include \"" << name << "\"" << std::endl;
            DRAVIK_RAISE("scanBdf::makeIncludeStatement", "failed!");
        }
        // A file that includes itself, directly or through others, would be
        // read without end.
        const input::fileIdentity id = currentInput->getFileIdentity();
        bool again = id.known() && openFiles.count(id) != 0;
        for (std::size_t k = 0; !id.known() && !again && k + 1 < inputs.size(); ++k) {
            std::error_code ec;
            again = std::filesystem::equivalent(inputs[k].getFileName(),
                                                currentInput->getFileName(), ec);
        }
        if (again) {
            const std::string path = currentInput->getFileName();
            inputs.pop_back();
            ++inputsVersion;
            currentInput = inputs.empty() ? nullptr : &inputs.back();
            dravik::out() << "Trying to include \"" << path << "\"" << std::endl;
            DRAVIK_RAISE("scanBdf::makeIncludeStatement", "file included by itself.");
        }
        if (id.known()) openFiles.insert(id);
        openDirs.push_back(input::getDirName(currentInput->getFileName()));
    }
    DRAVIK_TRACE("scanBdf::makeIncludeStatement")
}

bool scanBdf::skipUntilBeginBulk() {
    try {
        while (isOk()) {
            nextLine();
            if (nastran::isInclude(line)) {
                makeIncludeStatement(std::string(line));
            } else if (nastran::isBeginBulk(line)) {
                // The first bulk data may be a section of another model.
                followSection();
                return true;
            }
        }
        return false;
    }
    DRAVIK_TRACE("scanBdf::skipUntilBeginBulk")
}

// ---------------------------------------------------------------------------
// The bulk section, card by card

void scanBdf::reportRefusedCard(const card& c) const {
    err::flushStdStreams();
    dravik::out() << "Error caught in :  " << DRAVIK_FILE << ":" << __LINE__ << std::endl;
    dravik::out() << "   in function :  scanBdf::scanToEndOfFile" << std::endl;
    dravik::out() << "reallyReadLines = " << reallyReadLines << std::endl;
    dravik::out() << "CARD is :" << std::endl;
    try {
        opfManip opf = listingField(dravik::out());
        writeValues(opf, c);
    } catch (...) {
    }
}

void scanBdf::startBulk() { statementLineNumber = 0; }

void scanBdf::refuseCard(const card& c) const {
    reportRefusedCard(c);
    reportFailedStatement();
}

void scanBdf::reportFailedStatement() const {
    err::flushStdStreams();
    dravik::out() << "Error caught in :  " << DRAVIK_FILE << ":" << __LINE__ << std::endl;
    dravik::out() << "   in function :  scanBdf::scanToEndOfFile" << std::endl;
    dravik::out() << "reallyReadLines = " << reallyReadLines << std::endl;
    dravik::out() << "tmpLine = \"" << bulkInclude << "\"" << std::endl;
    err::raiseQuiet("scanBdf::scanToEndOfFile", DRAVIK_FILE, __LINE__, "");
}

void scanBdf::traceFailure(const char* functionText) {
    err::traceCurrent(functionText, DRAVIK_FILE, __LINE__);
}

// ---------------------------------------------------------------------------
// Card writer

void scanBdf::writeValues(opfManip& opf, const card& c) {
    try {
        const int width = opf.getWidth();
        if (width != 8 && width != 16)
            DRAVIK_RAISE("scanBdf::writeValues", "invalid output stream width.");
        // The card lays itself out as bulk data lines: small fields 8 to a
        // line, large fields 4 to a line with their "*" marks.
        c.write(opf);
    }
    DRAVIK_TRACE("scanBdf::writeValues")
}

namespace {

// The settings of a file writer from its texts. Every bad text gets its
// line, in the order open mode, first format, second format; false when one
// of them is bad.
bool fileWriterSettings(const std::string& mode, const std::string& alignment,
                        const std::string& width, bool& append, bool& right, bool& wide) {
    bool ok = true;
    append = mode == "w+";
    if (mode != "w" && mode != "w+") {
        dravik::out() << "OpenMode must be \"w\" or \"w+\"." << std::endl;
        ok = false;
    }
    right = alignment == "right";
    if (alignment != "left" && alignment != "right" && !alignment.empty()) {
        dravik::out() << "Invalid first format argument \"" << alignment << "\"." << std::endl;
        ok = false;
    }
    wide = width == "wide";
    if (width != "short" && width != "wide" && !width.empty()) {
        dravik::out() << "Invalid second format argument \"" << width << "\"." << std::endl;
        ok = false;
    }
    return ok;
}

// A refused call opens no file: a bad format must not empty the file that
// the open mode would have truncated. The file is replaced ("w") or extended
// ("w+") only once every card is written: a failure leaves it as it was.
bool writeCardsToFile(const std::string& fileName, const std::string& mode,
                      const std::string& alignment, const std::string& width,
                      const std::vector<const scanBdf::card*>& cards) {
    bool append, right, wide;
    if (!fileWriterSettings(mode, alignment, width, append, right, wide)) return false;
    fileOutput file;
    if (!file.open(fileName, append ? fileOutput::mode::append : fileOutput::mode::replace)) {
        dravik::out() << "Failed to open \"" << fileName << "\"" << causeSuffix(file.cause()) << std::endl;
        return false;
    }
    opfManip opf(file.stream());
    opf.setRightAlign(right);
    opf.setWideOutput(wide);
    for (const scanBdf::card* c : cards) scanBdf::writeValues(opf, *c);
    if (!file.finish()) {
        dravik::out() << "Failed to write \"" << fileName << "\"" << causeSuffix(file.cause()) << std::endl;
        return false;
    }
    return true;
}

} // namespace

bool scanBdf::writeValues(const std::string& fileName, const std::string& mode,
                          const std::string& alignment, const std::string& width,
                          const std::string&, const card& c) {
    try {
        return writeCardsToFile(fileName, mode, alignment, width, {&c});
    }
    DRAVIK_TRACE("scanBdf::writeValues")
}

bool scanBdf::writeValues(const std::string& fileName, const std::string& mode,
                          const std::string& alignment, const std::string& width,
                          const std::string&, const std::vector<card>& cards) {
    try {
        std::vector<const card*> list;
        list.reserve(cards.size());
        for (const card& c : cards) list.push_back(&c);
        return writeCardsToFile(fileName, mode, alignment, width, list);
    }
    DRAVIK_TRACE("scanBdf::writeValues")
}

} // namespace nastran
} // namespace dravik
