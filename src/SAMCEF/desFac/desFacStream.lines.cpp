// The DES/FAC stream: the lines of a DES file and the block heads of both
// files.

#include <algorithm>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

using namespace desFacShared;

namespace {

// A zero line: at most one field short of a head line, and nothing but a 0
// between blanks.
constexpr std::size_t zeroLineMaxLength = facRecord::desHeadMinLength - 1;

bool isZeroLine(const std::string& line) {
    if (line.size() > zeroLineMaxLength) return false;
    const char* blanks = "\n\t ";
    const std::size_t first = line.find_first_not_of(blanks);
    const std::size_t last = line.find_last_not_of(blanks);
    return first != std::string::npos && first == last && line[first] == '0';
}

// The kind of the values of a block by the hundreds of its value code (1 and
// 2 integers, 3 reals, 6 and 7 texts); false for a code of no kind.
bool kindOfType(int type, int& kind) {
    static const int kinds[8] = {NO_VALUES, INTEGERS, INTEGERS, REALS, -1, -1, TEXTS, TEXTS};
    const int hundreds = type / 100;
    kind = hundreds >= 0 && hundreds < 8 ? kinds[hundreds] : -1;
    if (kind >= 0) return true;
    kind = NO_VALUES;
    return false;
}

} // namespace

void fac::desFacStream::readNextLine(bool skipZeroLine) {
    const char* function = "void fac::desFacStream::readNextLine(bool skipZeroLine)";
    try {
        for (;;) {
            if (!formatted) DRAVIK_RAISE(function, "can be called for formatted istream only");
            if (!std::fstream::is_open()) DRAVIK_RAISE(function, mustBeOpen);
            linePos = 0;
            // A read that fails leaves no line: the one read before must not
            // be taken again (a last zero line would be passed over forever).
            line.clear();
            std::getline(static_cast<std::istream&>(*this), line);
            // A DES file written with CR LF line ends: the CR is no content.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::replace(line.begin(), line.end(), '\0', '0');
            ++lineNbr;
            if (trace) {
                dravik::out() << "desStream at line " << lineNbr << "\n";
                dravik::out() << "   ==> \"" << line << "\"" << std::endl;
            }
            if (std::fstream::fail()) break;
            if (!skipZeroLine || !isZeroLine(line)) break;
        }
        if (std::fstream::fail() || std::fstream::bad())
            DRAVIK_RAISE(function, "problem in reading stream");
    }
    DRAVIK_TRACE("fac::desFacStream::readNextLine(bool skipZeroLine)")
}

void fac::desFacStream::getHead(head& h) {
    const char* function = "fac::desFacStream::getHead";
    try {
        if (formatted) {
            if (linePos == static_cast<int>(line.size()) || line.empty()) readNextLine(false);
            if (linePos != 0) DRAVIK_RAISE(function, "one must read at begin of line");
            if (line.size() < static_cast<std::size_t>(facRecord::desHeadMinLength))
                DRAVIK_RAISE(function, "size of line must be at least 20");
            int fields[facRecord::headSize];
            const std::size_t width = facRecord::desFieldWidth;
            for (int i = 0; i < facRecord::headSize; ++i) {
                const std::size_t from = std::min(line.size(), width * static_cast<std::size_t>(i));
                const std::size_t n = std::min(line.size() - from, width);
                fields[i] = toInt(line.data() + from, n);
            }
            h = head(fields[0], fields[1], fields[2], fields[3], fields[4]);
            linePos = facRecord::desHeadColumns;
        } else {
            // A head is five words of the record read last; a shorter rest is
            // a record of the wrong size, not something to read beyond.
            if (recordPos < 0 ||
                record.size() < static_cast<std::size_t>(recordPos) + facRecord::headSize)
                DRAVIK_RAISE(function, badRecordSize);
            static_cast<facRecord::headWords&>(h) =
                facRecord::wordsAs<facRecord::headWords>(record.data() + recordPos);
            recordPos += facRecord::headSize;
            if (h.size2 > maxSize2) maxSize2 = h.size2;
        }
    }
    DRAVIK_TRACE("fac::desFacStream::getHead")
}

void fac::desFacStream::writeHeadLine() const { desFacShared::writeHeadLine(curHead); }

void fac::desFacStream::getNextValueTypes(int& kind1, int& kind2) const {
    const char* function = "fac::desFacStream::getNextValueTypes";
    try {
        bool ok = kindOfType(curHead.type1, kind1);
        if (ok) ok = kindOfType(curHead.type2, kind2);
        if (!ok) {
            writeHeadLine();
            DRAVIK_RAISE(function, unexpectedHeader);
        }
    }
    DRAVIK_TRACE("fac::desFacStream::getNextValueTypes")
}

} // namespace samcef
} // namespace dravik
