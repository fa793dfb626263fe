#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <stdexcept>

#include "COMMON/result/key.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

namespace {

const char* const notFormatted = "can be called for unformatted istream only";
const char* const mustBeOpen = "file must be open";
const char* const badRecordSize = "invalid size of the read Record.";

// A field of a DES line as the C conversion of an integer reads it (leading
// blanks, a sign, digits), bounded by the field and clamped to the int range
// instead of overflowing.
int fieldToInt(const char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n && std::isspace(static_cast<unsigned char>(p[i]))) ++i;
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
    std::int64_t v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        v = v * 10 + (p[i] - '0');
        if (v > std::int64_t(INT_MAX) + 1) v = std::int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

// A field as the C conversion of a real reads it, narrowed to single
// precision. The Fortran exponent letter D reads as E, so that 0.15D+02 is
// 15 and not 0.15.
float fieldToFloat(const char* p, std::size_t n) {
    char buf[128];
    std::string big;
    char* s = buf;
    if (n + 1 > sizeof buf) {
        big.resize(n + 1);
        s = &big[0];
    }
    for (std::size_t i = 0; i < n; ++i) s[i] = (p[i] == 'D' || p[i] == 'd') ? 'E' : p[i];
    s[n] = '\0';
    const double d = std::strtod(s, nullptr);
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(d);
}

bool hostIsBigEndian() {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

int wordFromBytes(const unsigned char* b, bool bigEndian) {
    std::uint32_t u = bigEndian ? (std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 |
                                   std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]))
                                : (std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[1]) << 8 | std::uint32_t(b[0]));
    int w;
    std::memcpy(&w, &u, sizeof w);
    return w;
}

void writeHead(const fac::head& h) {
    std::cout << "Head = " << std::setw(6) << h.type1 << std::setw(6) << h.type2 << std::setw(6)
              << h.size1 << std::setw(6) << h.size2 << std::setw(6) << h.nextBlock << std::endl;
}

} // namespace

// ---------------------------------------------------------------------------
// Object, reset.

fac::desFacStream::desFacStream()
    : formatted(false), swapBytes(false), recordPos(-1), linePos(-1), lineNbr(-1), maxSize2(0) {
    try {
        clear();
    }
    DRAVIK_TRACE("fac::desFacStream::desFacStream")
}

fac::desFacStream::~desFacStream() {
    try {
        clear();
    } catch (...) {
    }
}

void fac::desFacStream::clear() {
    try {
        if (std::fstream::is_open()) std::fstream::close();
        formatted = false;
        fileName.clear();
        record.clear();
        recordPos = -1;
        line.clear();
        linePos = -1;
        lineNbr = -1;
        curHead = head();
        maxSize2 = 0;
    }
    DRAVIK_TRACE("fac::desFacStream::clear")
}

// ---------------------------------------------------------------------------
// Opening, closing, byte order and positioning.

void fac::desFacStream::open(std::string name, bool bFormatted, bool verbose) {
    try {
        close(true);
        std::fstream::open(name.c_str(), bFormatted ? std::ios::in
                                                    : (std::ios::in | std::ios::binary));
        if (!std::fstream::is_open())
            DRAVIK_RAISE("fac::desFacStream::open", "impossible to open file \"" + name + "\"");
        fileName = name;
        if (verbose)
            std::cout << (bFormatted ? "   Opening formatted file " : "   Opening unformatted file ")
                      << "\"" << fileName << "\" for reading." << std::endl;
        formatted = bFormatted;
        maxSize2 = 0;
        if (formatted) {
            line.clear();
            linePos = 0;
            lineNbr = 0;
        } else {
            checkEndiannes();
            readNextRecord();
        }
        getHead(curHead);
        std::vector<int> scratch;
        readNextValues(scratch, firstValues, false);
    }
    DRAVIK_TRACE("fac::desFacStream::open")
}

void fac::desFacStream::close(bool verbose) {
    try {
        if (!std::fstream::is_open()) return;
        std::fstream::close();
        if (verbose) std::cout << "   Closing file \"" << fileName << "\"." << std::endl;
    }
    DRAVIK_TRACE("fac::desFacStream::close")
}

bool fac::desFacStream::is_open() const {
    try {
        return std::fstream::is_open();
    }
    DRAVIK_TRACE("fac::desFacStream::is_open")
}

bool fac::desFacStream::eof() const {
    if (curHead.isEnd()) return true;
    return std::fstream::eof();
}

void fac::desFacStream::seekg(std::ios::pos_type pos) {
    try {
        std::fstream::seekg(pos);
    }
    DRAVIK_TRACE("fac::desFacStream::seekg")
}

std::ios::pos_type fac::desFacStream::tellg() {
    try {
        return std::fstream::tellg();
    }
    DRAVIK_TRACE("fac::desFacStream::tellg")
}

// The first byte of a FAC file is the high byte of the first record's length
// in a big-endian file. That alone misreads a little-endian file whose first
// record is a multiple of 256 bytes long, so the record's framing decides
// first: the byte order in which the leading length lands on an equal
// trailing length. The first byte decides only when the framing fits both
// orders or neither.
bool fac::desFacStream::checkEndiannes() {
    const char* function = "fac::desFacStream::checkEndiannes";
    try {
        if (!std::fstream::is_open()) DRAVIK_RAISE(function, mustBeOpen);
        unsigned char bytes[4] = {0, 0, 0, 0};
        std::fstream::read(reinterpret_cast<char*>(bytes), 4);
        if (std::fstream::bad()) DRAVIK_RAISE(function, "failed read operation");
        const std::streamsize got = std::fstream::gcount();
        bool fileBigEndian = got >= 1 && bytes[0] == 0;

        if (got == 4 && !std::fstream::fail()) {
            const std::ios::pos_type endPos = std::fstream::seekg(0, std::ios::end).tellg();
            const std::int64_t fileSize = static_cast<std::int64_t>(endPos);
            bool fits[2] = {false, false};
            for (int o = 0; o < 2; ++o) {
                const bool big = o == 1;
                const std::int64_t length = wordFromBytes(bytes, big);
                if (length < 0 || fileSize < 0 || 8 + length > fileSize) continue;
                unsigned char trail[4];
                std::fstream::seekg(static_cast<std::streamoff>(4 + length), std::ios::beg);
                std::fstream::read(reinterpret_cast<char*>(trail), 4);
                if (std::fstream::gcount() == 4 && wordFromBytes(trail, big) == length)
                    fits[o] = true;
                std::fstream::clear();
            }
            if (fits[0] != fits[1]) fileBigEndian = fits[1];
        }
        std::fstream::seekg(0, std::ios::beg);
        swapBytes = fileBigEndian != hostIsBigEndian();
        return swapBytes;
    }
    DRAVIK_TRACE("fac::desFacStream::checkEndiannes")
}

std::int64_t fac::desFacStream::getFileSize() {
    try {
        std::filebuf* buf = rdbuf();
        const std::streampos here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
        const std::streampos end = buf->pubseekoff(0, std::ios::end, std::ios::in);
        buf->pubseekpos(here, std::ios::in);
        return static_cast<std::int64_t>(end);
    }
    DRAVIK_TRACE("fac::desFacStream::getFileSize")
}

// ---------------------------------------------------------------------------
// FAC records.

void fac::desFacStream::requireUnformatted(const char* function) {
    if (formatted) DRAVIK_RAISE(function, notFormatted);
    if (!std::fstream::is_open()) DRAVIK_RAISE(function, mustBeOpen);
}

void fac::desFacStream::requireOpen(const char* function) {
    if (!std::fstream::is_open()) DRAVIK_RAISE(function, mustBeOpen);
}

namespace {
void traceRecordPosition(std::fstream& fs) {
    if (fac::getFlag(2)) {
        std::cout << "position in facStream " << static_cast<std::int64_t>(fs.tellg()) << std::endl;
    }
}

// The length marker of the record at the stream's position.
int readRecordLength(std::istream& is, bool swap, const char* function) {
    int length;
    is.read(reinterpret_cast<char*>(&length), 4);
    if (is.fail()) DRAVIK_RAISE(function, "failed read operation");
    if (swap) util::swapEndiannes4(&length);
    if (length < 0) DRAVIK_RAISE(function, "negative FORTRAN record length!");
    return length;
}

void checkRecordTrailer(std::istream& is, bool swap, int length, const char* function) {
    int trailer;
    is.read(reinterpret_cast<char*>(&trailer), 4);
    if (is.fail()) DRAVIK_RAISE(function, "failed read operation");
    if (swap) util::swapEndiannes4(&trailer);
    if (trailer != length) {
        std::cout << trailer << "!=" << length << std::endl;
        DRAVIK_RAISE(function, "FORTRAN record length last mismatch!");
    }
}
} // namespace

void fac::desFacStream::readNextRecord() {
    try {
        requireUnformatted("void fac::desFacStream::readNextRecord(void)");
        recordPos = 0;
        util::readWords(*this, record, swapBytes);
        traceRecordPosition(*this);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecord")
}

void fac::desFacStream::readNextRecord(std::vector<int>& locRecord) {
    try {
        requireUnformatted("void fac::desFacStream::readNextRecord(vector<int> &locRecord)");
        recordPos = 0;
        locRecord.clear();
        util::readWords(*this, locRecord, swapBytes);
        traceRecordPosition(*this);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecord(vector<int> &locRecord)")
}

// The callers place several records one after the other in one array sized
// from what the DES file announces; a FAC record longer than that is refused
// before a word of it is written.
int fac::desFacStream::readNextRecordBut5(int* dst, int room) {
    const char* function = "void fac::desFacStream::readNextRecordBut5(vector<int> &locRecord)";
    try {
        requireUnformatted(function);
        const int length = readRecordLength(*this, swapBytes, function);
        const int nbrWords = length / 4;
        if (nbrWords < 5) DRAVIK_RAISE(function, "failed read operation");
        const int kept = nbrWords - 5;
        if (kept > room) DRAVIK_RAISE(function, badRecordSize);
        std::fstream::seekg(20, std::ios::cur);
        if (kept > 0) std::fstream::read(reinterpret_cast<char*>(dst), 4 * std::streamsize(kept));
        if (std::fstream::fail()) DRAVIK_RAISE(function, "failed read operation");
        if (length % 4) std::fstream::seekg(length % 4, std::ios::cur);
        if (swapBytes) util::swapEndiannes(kept, dst);
        checkRecordTrailer(*this, swapBytes, length, function);
        traceRecordPosition(*this);
        return kept;
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecordBut5(vector<int> &locRecord)")
}

// Tables are read back again and again into buffers that already have their
// room: such a buffer is filled in place, without being emptied and zeroed
// first. A record larger than the buffer's room goes through the record
// reader that grows its storage only with the data actually read.
void fac::desFacStream::readNextRecordBut5(std::vector<int>& locRecord) {
    const char* function = "void fac::desFacStream::readNextRecordBut5(vector<int> &locRecord)";
    try {
        requireUnformatted(function);
        recordPos = 0;
        const std::ios::pos_type start = std::fstream::tellg();
        int length;
        std::fstream::read(reinterpret_cast<char*>(&length), 4);
        if (!std::fstream::fail()) {
            if (swapBytes) util::swapEndiannes4(&length);
            const int kept = length / 4 - 5;
            if (length >= 0 && kept >= 0 && static_cast<std::size_t>(kept) <= locRecord.capacity()) {
                int headWords[5];
                locRecord.resize(static_cast<std::size_t>(kept));
                std::fstream::read(reinterpret_cast<char*>(headWords), 20);
                if (kept > 0)
                    std::fstream::read(reinterpret_cast<char*>(locRecord.data()),
                                       4 * std::streamsize(kept));
                if (length % 4) std::fstream::read(reinterpret_cast<char*>(headWords), length % 4);
                if (std::fstream::fail()) {
                    locRecord.clear();
                    DRAVIK_RAISE(function, "failed read operation");
                }
                if (swapBytes) util::swapEndiannes(kept, locRecord.data());
                checkRecordTrailer(*this, swapBytes, length, function);
                traceRecordPosition(*this);
                return;
            }
        }
        std::fstream::clear();
        std::fstream::seekg(start);
        locRecord.clear();
        util::readWordsButN(*this, 5, locRecord, swapBytes);
        traceRecordPosition(*this);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecordBut5(vector<int> &locRecord)")
}

// Keeps the head words and seeks over the values: indexing a FAC file then
// costs a few bytes of reading per table, whatever the tables hold.
void fac::desFacStream::readNextRecordHeadAndSkipTheRest() {
    const char* function = "void fac::desFacStream::readNextRecordHeadAndSkipTheRest(void)";
    try {
        requireUnformatted(function);
        recordPos = 0;
        record.clear();
        const int length = readRecordLength(*this, swapBytes, function);
        const int kept = std::min(5, length / 4);
        if (kept == 0) throw std::out_of_range("FORTRAN record without a word to keep");
        record.resize(static_cast<std::size_t>(kept));
        std::fstream::read(reinterpret_cast<char*>(record.data()), 4 * std::streamsize(kept));
        if (std::fstream::fail()) {
            record.clear();
            DRAVIK_RAISE(function, "failed read operation");
        }
        if (swapBytes) util::swapEndiannes(kept, record.data());
        std::fstream::seekg(length - 4 * kept, std::ios::cur);
        checkRecordTrailer(*this, swapBytes, length, function);
        traceRecordPosition(*this);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecordHeadAndSkipTheRest")
}

// ---------------------------------------------------------------------------
// DES lines and heads.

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
            if (getFlag(2)) {
                std::cout << "desStream at line " << lineNbr << "\n";
                std::cout << "   ==> \"" << line << "\"" << std::endl;
            }
            if (std::fstream::fail()) break;
            if (skipZeroLine && line.size() <= 19) {
                const char* blanks = "\n\t ";
                const std::size_t first = line.find_first_not_of(blanks);
                const std::size_t last = line.find_last_not_of(blanks);
                if (first != std::string::npos && first == last && line[first] == '0') continue;
            }
            break;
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
            if (line.size() < 20) DRAVIK_RAISE(function, "size of line must be at least 20");
            int fields[5];
            for (int i = 0; i < 5; ++i) {
                const std::size_t from = std::min(line.size(), std::size_t(5 * i));
                const std::size_t n = std::min(line.size() - from, std::size_t(5));
                fields[i] = fieldToInt(line.data() + from, n);
            }
            h = head(fields[0], fields[1], fields[2], fields[3], fields[4]);
            linePos = 25;
        } else {
            // A head is five words of the record read last; a shorter rest is
            // a record of the wrong size, not something to read beyond.
            if (recordPos < 0 || record.size() < static_cast<std::size_t>(recordPos) + 5)
                DRAVIK_RAISE(function, badRecordSize);
            const int* w = record.data() + recordPos;
            h = head(w[0], w[1], w[2], w[3], w[4]);
            recordPos += 5;
            if (h.size2 > maxSize2) maxSize2 = h.size2;
        }
    }
    DRAVIK_TRACE("fac::desFacStream::getHead")
}

namespace {
int kindOfType(int type, bool& ok) {
    ok = true;
    switch (type / 100) {
    case 0:
        return 0;
    case 1:
    case 2:
        return 1;
    case 3:
        return 2;
    case 6:
    case 7:
        return 3;
    default:
        ok = false;
        return 0;
    }
}
} // namespace

void fac::desFacStream::writeHeadLine() const { writeHead(curHead); }

void fac::desFacStream::getNextValueTypes(int& kind1, int& kind2) const {
    const char* function = "fac::desFacStream::getNextValueTypes";
    try {
        bool ok;
        kind1 = kindOfType(curHead.type1, ok);
        if (ok) kind2 = kindOfType(curHead.type2, ok);
        if (!ok) {
            writeHeadLine();
            DRAVIK_RAISE(function, "unexpected header");
        }
    }
    DRAVIK_TRACE("fac::desFacStream::getNextValueTypes")
}

// ---------------------------------------------------------------------------
// Value blocks.

// Cuts count + 1 fields of the given width from the DES lines (the last one
// is cut and dropped: the writer of the file puts one dummy field after each
// block) and converts the first count of them.
void fac::desFacStream::readDesFields(int count, int width, int kind, std::vector<int>* ints,
                                      std::vector<float>* reals, std::vector<std::string>* texts) {
    // Fields of no width take no characters of the file: a count of them is
    // announced by the head alone and nothing bounds it.
    if (width <= 0) {
        writeHeadLine();
        DRAVIK_RAISE("fac::desFacStream::readNextValues", "unexpected header");
    }
    for (std::int64_t i = 0; i <= count; ++i) {
        if (static_cast<std::int64_t>(line.size()) - linePos < width) readNextLine(false);
        const char* p = line.data();
        std::size_t from = static_cast<std::size_t>(std::max(0, linePos));
        if (from > line.size()) from = line.size();
        const std::size_t n = std::min(line.size() - from, static_cast<std::size_t>(width));
        if (i < count) {
            if (kind == 1)
                ints->push_back(fieldToInt(p + from, n));
            else if (kind == 2)
                reals->push_back(fieldToFloat(p + from, n));
            else
                texts->emplace_back(p + from, n);
        }
        linePos += width;
    }
}

void fac::desFacStream::copyRecordWords(std::size_t from, int count, std::vector<int>& list) {
    list.assign(record.begin() + static_cast<std::ptrdiff_t>(from),
                record.begin() + static_cast<std::ptrdiff_t>(from) + count);
}

namespace {
template <class T>
void assignWords(const std::vector<int>& words, std::size_t from, int count, std::vector<T>& list) {
    list.resize(static_cast<std::size_t>(count));
    if (count > 0) std::memcpy(list.data(), words.data() + from, 4 * static_cast<std::size_t>(count));
}
void assignWords(const std::vector<int>&, std::size_t, int, std::vector<std::string>&) {}

// The one second list of a value form, as the field cutter takes it.
struct secondList {
    std::vector<int>* ints = nullptr;
    std::vector<float>* reals = nullptr;
    std::vector<std::string>* texts = nullptr;
    explicit secondList(std::vector<int>& l) : ints(&l) {}
    explicit secondList(std::vector<float>& l) : reals(&l) {}
    explicit secondList(std::vector<std::string>& l) : texts(&l) {}
};

template <class T>
struct formOf;
template <>
struct formOf<int> {
    static const int value = 1;
};
template <>
struct formOf<float> {
    static const int value = 2;
};
template <>
struct formOf<std::string> {
    static const int value = 3;
};
} // namespace

template <class Second>
bool fac::desFacStream::readValues(std::vector<int>& list1, std::vector<Second>& list2, bool keep,
                                   int form) {
    const char* function = "fac::desFacStream::readNextValues";
    head newHead;
    if (!keep) {
        list1.clear();
        list2.clear();
    }
    int k1, k2;
    getNextValueTypes(k1, k2);
    bool accepted;
    if (form == 3)
        accepted = (k1 == 0 || k1 == 3) && (k2 == 0 || k2 == 3);
    else if (form == 1)
        accepted = (k1 == 0 || k1 == 1) && (k2 == 0 || k2 == 1);
    else
        accepted = (k1 == 0 || k1 == 1) && (k2 == 0 || k2 == 2);
    if (!accepted) DRAVIK_RAISE(function, "invalid call for expected types");
    int s1, s2;
    getNextValueSizes(s1, s2);
    const secondList second(list2);

    if (s1 > 0) {
        if (formatted) {
            readNextLine(false);
            getHead(newHead);
            readDesFields(s1, curHead.type1 % 100, 1, &list1, nullptr, nullptr);
        } else {
            readNextRecord();
            if (static_cast<std::int64_t>(record.size()) != std::int64_t(s1) + 5)
                DRAVIK_RAISE(function, badRecordSize);
            getHead(newHead);
            copyRecordWords(5, s1, list1);
        }
    }
    if (s2 > 0) {
        int width = curHead.type2 % 100;
        if (formatted) {
            if (form == 3) {
                readNextLine(false);
                if (s1 == 0) getHead(newHead);
                if (width <= 0) {
                    const std::size_t from =
                        std::min(line.size(), static_cast<std::size_t>(std::max(0, linePos)));
                    const std::size_t n =
                        std::min(line.size() - from, static_cast<std::size_t>(s2));
                    second.texts->emplace_back(line.data() + from, n);
                    linePos = static_cast<int>(line.size());
                } else {
                    readDesFields(s2, width, 3, nullptr, nullptr, second.texts);
                }
            } else if (form == 1) {
                readNextLine(true);
                if (s1 == 0) getHead(newHead);
                readDesFields(s2, width, 1, second.ints, nullptr, nullptr);
            } else {
                if (width == 0) width = 15;
                readNextLine(false);
                if (s1 == 0) getHead(newHead);
                readDesFields(s2, width, 2, nullptr, second.reals, nullptr);
                linePos = static_cast<int>(line.size());
            }
        } else {
            if (form == 3) DRAVIK_RAISE(function, "binary reading not implemented yet");
            readNextRecord();
            std::size_t from = 0;
            if (s1 == 0) {
                if (static_cast<std::int64_t>(record.size()) != std::int64_t(s2) + 5)
                    DRAVIK_RAISE(function, badRecordSize);
                getHead(newHead);
                from = 5;
            } else if (static_cast<std::int64_t>(record.size()) < s2) {
                // A block without a head holds the block alone: a shorter
                // record cannot fill it.
                DRAVIK_RAISE(function, badRecordSize);
            }
            assignWords(record, from, s2, list2);
        }
    }
    if (form == 1 && formatted && curHead.type2 == 104 && curHead.size2 == 12) readNextLine(false);
    const bool last = curHead.isLastOfSeries();
    curHead = newHead;
    return last;
}

bool fac::desFacStream::readNextValues(std::vector<int>& list1, std::vector<std::string>& list2,
                                       bool keep) {
    try {
        return readValues(list1, list2, keep, formOf<std::string>::value);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextValues")
}

bool fac::desFacStream::readNextValues(std::vector<int>& list1, std::vector<int>& list2, bool keep) {
    try {
        return readValues(list1, list2, keep, formOf<int>::value);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextValues")
}

bool fac::desFacStream::readNextValues(std::vector<int>& list1, std::vector<float>& list2,
                                       bool keep) {
    try {
        return readValues(list1, list2, keep, formOf<float>::value);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextValues")
}

bool fac::desFacStream::skipNextValues() {
    const char* function = "fac::desFacStream::skipNextValues";
    try {
        head newHead;
        int k1, k2;
        getNextValueTypes(k1, k2);
        int s1, s2;
        getNextValueSizes(s1, s2);
        if (s1 > 0) {
            if (formatted) DRAVIK_RAISE(function, "not for formatted input stream");
            readNextRecordHeadAndSkipTheRest();
            if (record.size() != 5) DRAVIK_RAISE(function, badRecordSize);
            getHead(newHead);
        }
        if (s2 > 0) {
            if (formatted) DRAVIK_RAISE(function, "not for formatted input stream");
            readNextRecordHeadAndSkipTheRest();
            if (s1 == 0) {
                if (record.size() != 5) DRAVIK_RAISE(function, badRecordSize);
                getHead(newHead);
            }
        }
        const bool last = curHead.isLastOfSeries();
        curHead = newHead;
        return last;
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextValues")
}

// ---------------------------------------------------------------------------
// Blocks.

bool fac::desFacStream::readNextBlocks(bool cleanFirst) {
    const char* function = "fac::desFacStream::readNextBlocks";
    try {
        if (cleanFirst) cleanBlocks();
        int k1, k2;
        getNextValueTypes(k1, k2);
        const int typeSwitch = 10 * k1 + k2;
        switch (typeSwitch) {
        case 1:
        case 11:
            return readNextValues(block1, iBlock2, false);
        case 2:
        case 12:
            return readNextValues(block1, fBlock2, false);
        case 3:
        case 33:
            return readNextValues(block1, sBlock2, false);
        default:
            std::cout << "typeSwitch=" << typeSwitch << std::endl;
            DRAVIK_RAISE(function, "invalid typeSwitch value");
        }
    }
    DRAVIK_TRACE("fac::desFacStream::readNextBlocks")
}

bool fac::desFacStream::skipNextBlocks() {
    try {
        cleanBlocks();
        return skipNextValues();
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextBlocks")
}

void fac::desFacStream::cleanBlocks() {
    try {
        block1.clear();
        iBlock2.clear();
        fBlock2.clear();
        sBlock2.clear();
    }
    DRAVIK_TRACE("fac::desFacStream::cleanBlocks")
}

// ---------------------------------------------------------------------------
// Tables.

void fac::desFacStream::readNextTables(bool cleanFirst, int rowLimit) {
    const char* function = "fac::desFacStream::readNextTables";
    try {
        if (cleanFirst) cleanTables();
        bool last = false;
        do {
            last = readNextBlocks(true);
            int blockType = 0;
            std::size_t size2 = 0;
            if (!iBlock2.empty()) {
                blockType = 1;
                size2 = iBlock2.size();
            } else if (!fBlock2.empty()) {
                blockType = 2;
                size2 = fBlock2.size();
            } else if (!sBlock2.empty()) {
                blockType = 3;
                size2 = sBlock2.size();
            }
            if (block1.empty()) {
                if (blockType == 1) {
                    for (int v : iBlock2) {
                        bTable.push_back(true);
                        iTable.push_back(v);
                    }
                } else if (blockType == 2) {
                    for (float v : fBlock2) {
                        bTable.push_back(true);
                        fTable.push_back(v);
                    }
                } else if (blockType == 3) {
                    for (const std::string& v : sBlock2) {
                        bTable.push_back(true);
                        sTable.push_back(v);
                    }
                }
                continue;
            }
            if (blockType == 3) DRAVIK_RAISE(function, "invalid value of blockType");
            if (block1.size() != size2 + 1) DRAVIK_RAISE(function, "unexpected block sizes");
            const std::int64_t first = static_cast<std::int64_t>(bTable.size());
            for (int i = 0; i < maxSize2; ++i) {
                if (static_cast<std::int64_t>(bTable.size()) >= rowLimit) break;
                bTable.push_back(false);
                iTable.push_back(0);
                fTable.push_back(0.0f);
            }
            for (std::size_t i = 0; i < size2; ++i) {
                const std::int64_t row = first + block1[i] - 1;
                const std::int64_t nbrRows = static_cast<std::int64_t>(bTable.size());
                if (blockType == 1) {
                    if (row >= 0 && row < nbrRows && row < static_cast<std::int64_t>(iTable.size())) {
                        bTable[static_cast<std::size_t>(row)] = true;
                        iTable[static_cast<std::size_t>(row)] = iBlock2[i];
                    }
                } else {
                    if (row >= 0 && row < nbrRows && row < static_cast<std::int64_t>(fTable.size())) {
                        bTable[static_cast<std::size_t>(row)] = true;
                        fTable[static_cast<std::size_t>(row)] = fBlock2[i];
                    }
                }
            }
        } while (!last);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextTables")
}

void fac::desFacStream::skipNextTables() {
    try {
        cleanTables();
        for (;;) {
            // A table without values leaves no head to go on with: the series
            // would never end.
            if (curHead.isUnset()) {
                writeHeadLine();
                DRAVIK_RAISE("fac::desFacStream::skipNextTables", "unexpected header");
            }
            if (skipNextBlocks()) break;
        }
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextTables")
}

void fac::desFacStream::cleanTables() {
    try {
        bTable.clear();
        iTable.clear();
        fTable.clear();
        sTable.clear();
    }
    DRAVIK_TRACE("fac::desFacStream::cleanTables")
}

void fac::desFacStream::writeTables(std::ostream& os) {
    try {
        os.setf(std::ios::scientific, std::ios::floatfield);
        if (!iTable.empty()) {
            os << "iTable.size() = " << iTable.size() << std::endl;
            for (std::size_t i = 0; i < iTable.size(); ++i) {
                if (i % 5 == 0) {
                    if (i != 0) os << std::endl;
                    os << std::setw(8) << i + 1 << " - ";
                }
                os << std::setw(10) << iTable[i];
            }
            os << std::endl;
        }
        if (!fTable.empty()) {
            os << "fTable.size() = " << fTable.size() << std::endl;
            for (std::size_t i = 0; i < fTable.size(); ++i) {
                if (i % 5 == 0) {
                    if (i != 0) os << std::endl;
                    os << std::setw(8) << i + 1 << " - ";
                }
                os << std::setw(16) << static_cast<double>(fTable[i]);
            }
            os << std::endl;
        }
        if (!sTable.empty()) os << "sTable.size() = " << sTable.size() << std::endl;
    }
    DRAVIK_TRACE("fac::desFacStream::writeTables")
}

// ---------------------------------------------------------------------------
// FAC table index.

void fac::desFacStream::skipNextTables(std::vector<std::ios::pos_type>& recordPositions,
                                       std::map<int, int>& recordIndexes,
                                       std::map<int, int>& tableSizes,
                                       std::map<int, head>& tableHeads) {
    const char* function = "fac::desFacStream::skipNextTables";
    try {
        cleanTables();
        recordPositions.clear();
        recordIndexes.clear();
        tableSizes.clear();
        std::int64_t shift = 0;
        for (;;) {
            // A table without values leaves no head to go on with: the series
            // would never end and the index would grow without bound.
            if (curHead.isUnset()) {
                writeHeadLine();
                DRAVIK_RAISE(function, "unexpected header");
            }
            const int key = static_cast<int>(shift);
            recordIndexes.insert(std::make_pair(key, static_cast<int>(recordPositions.size())));
            int s1, s2, k1, k2;
            getNextValueSizes(s1, s2);
            getNextValueTypes(k1, k2);
            tableHeads.insert(std::make_pair(key, curHead));
            bool last;
            std::int64_t size;
            if (k1 != 0 && k2 != 0) {
                if (std::int64_t(s1) != std::int64_t(s2) + 1) DRAVIK_RAISE(function, "size1!=size2+1");
                if (k1 != 1) DRAVIK_RAISE(function, "type1!=1");
                recordPositions.push_back(tellg());
                last = skipNextBlocks();
                size = 1972;
            } else {
                size = std::int64_t(s1) + s2;
                if (size < 0) {
                    writeHeadLine();
                    DRAVIK_RAISE(function, "unexpected header");
                }
                recordPositions.push_back(tellg());
                last = skipNextBlocks();
            }
            tableSizes.insert(std::make_pair(key, static_cast<int>(size)));
            shift += size;
            if (last) return;
            if (shift > INT_MAX) DRAVIK_RAISE(function, badRecordSize);
        }
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextTables")
}

// ---------------------------------------------------------------------------
// Result codes and title lines.

namespace {

struct codeNames {
    const char* nameA;
    int orderA;
    const char* nameB;
    int orderB;
    bool skipped;
};

// The results that a base code (the result code modulo 10000) fills; false
// for a code that is no result.
bool lookupResultCode(int base, codeNames& out) {
    out = codeNames{nullptr, -1, nullptr, -1, false};
    auto one = [&](const char* a, int oa) {
        out.nameA = a;
        out.orderA = oa;
        return true;
    };
    auto two = [&](const char* a, int oa, const char* b, int ob) {
        out.nameA = a;
        out.orderA = oa;
        out.nameB = b;
        out.orderB = ob;
        return true;
    };
    switch (base) {
    case 120: return one("Temperature", 0);
    case 121: return one("Temperature Variation Rate", 0);
    case 153: return one("Coordinates", 1);
    case 163: return one("Displacements, Translational", 1);
    case 191: return one("Displacements, Rotational", 1);
    case 221: return two("Reaction Forces, Forces", 1, "Reaction Forces, Moments", 1);
    case 1251: case 1437: case 3251: case 3437: return one("Shell Forces", 2);
    case 1305: return one("Contact, Contact Pressure", 0);
    case 1306: return one("Contact, Friction Stress", 0);
    case 1307: return one("Contact, Normal Distance", 0);
    case 1310: case 1331: case 1332: case 3310: case 3331: case 3332:
        out.skipped = true;
        return true;
    case 1379: case 3379: return one("Specific Heat Energy", 0);
    case 1411: case 1413: case 1431: case 1435: case 1436:
    case 3411: case 3413: case 3431: case 3435: case 3436: return one("Stress Tensor", 2);
    case 1421: case 1445: case 1446: case 3421: case 3445: case 3446: return one("Strain Tensor", 2);
    case 1423: case 3423: return one("Mechanical Strain Tensor", 2);
    case 1438: case 3438: return one("Shell Moments", 2);
    case 1439: case 3439: return two("Beam Forces", 2, "Beam Moments", 2);
    case 1440: case 3440: return one("Beam Axial Stress for Total Loads", 0);
    case 1450: case 3450: return one("Beam Shear Stress for Total Loads", 0);
    case 1511: case 3511: return one("Conductive Heat Flux", 1);
    case 1524: case 3524: return one("Beam Forces", 2);
    case 1525: case 3525: return one("Beam Moments", 2);
    case 1532: return one("Grid Point Forces, Reaction Forces", 1);
    case 1533: return one("Grid Point Forces, Reaction Moments", 1);
    case 1534: return one("Grid Point Forces, Internal Forces", 1);
    case 1535: return one("Grid Point Forces, Internal Moments", 1);
    case 1801: case 3801: return one("Applied Heat Flux", 0);
    case 2051: return one("Contact, Nodal Distance", 0);
    default: break;
    }
    static const char* const criteria[12] = {
        "Tsai-Hill Version 1", "Tsai-Hill Version 2", "Tsai-Hill Version 3", "Tsai-Wu",
        "Hashin Version 1",    "Hashin Version 2",    "Hashin Version 3",
        "Maximum Strain, CompMax", "Maximum Stress, CompMax", "Stress Ratio", "Strain Ratio",
        "Rice and Tracey"};
    static std::map<int, std::string> names;
    const int digits = base % 100;
    const int hundreds = base - digits;
    if (digits < 21 || digits > 32) return false;
    if (hundreds != 1600 && hundreds != 3600 && hundreds != 7600 && hundreds != 8600) return false;
    const int c = digits - 21;
    std::string& a = names[base];
    std::string& b = names[-base];
    if (hundreds == 7600) {
        if (a.empty()) a = std::string("Composite Critical Ply Failure Index, ") + criteria[c];
        return one(a.c_str(), 0);
    }
    if (hundreds == 8600) {
        if (a.empty()) a = std::string("Composite Critical Ply, ") + criteria[c];
        return one(a.c_str(), 0);
    }
    if (digits == 28 || digits == 29) {
        const char* crit = digits == 28 ? "Maximum Strain" : "Maximum Stress";
        if (a.empty()) a = std::string("Composite Failure Index, ") + crit;
        if (b.empty()) b = std::string("Composite Failure Index, ") + crit + ", CompMax";
        return two(a.c_str(), 2, b.c_str(), 0);
    }
    if (a.empty()) a = std::string("Composite Failure Index, ") + criteria[c];
    return one(a.c_str(), 0);
}

} // namespace

bool fac::desFacStream::scanTitleLine(
    const std::vector<int>& words, const std::vector<int>& lcIds,
    const std::vector<std::string>& lcNames, dataBase* db, const std::map<int, float>& stepValues,
    bool& isResult, bool& skipped, int& resCode, int& lcId, int& scId, bool createResults,
    common::dataBase::key& keyA, result*& resA, common::dataBase::key& keyB, result*& resB,
    int& layerId, char& subLayerId, int& nbrValues, int& index300, int& index1, int& index40) {
    const char* function = "fac::desFacStream::scanTitleLine";
    try {
        const std::string empty;
        keyA.setCaseId(empty);
        keyA.setSubCaseId(empty);
        keyB.setCaseId(empty);
        keyB.setSubCaseId(empty);
        keyA.setResId(empty);
        keyB.setResId(empty);
        int intId0 = -1000, intId1 = -1000;
        float realId0 = -1000.0f;
        const float realId1 = -1000.0f;
        resB = nullptr;
        resA = nullptr;
        layerId = -999;
        subLayerId = 0;
        const std::size_t n = words.size();
        nbrValues = n >= 5 ? words[4] : -1;
        index40 = -1;
        index300 = -1;
        resCode = -1;
        isResult = false;

        if (n >= 8 && words[0] == 2) {
            if (words[7] == 300) {
                resCode = words[1];
                return false;
            }
            if (words[7] == 40) return false;
        }
        resCode = n >= 2 ? words[1] : -1;
        scId = -1;
        lcId = -1;
        index40 = -1;
        index1 = -1;
        index300 = -1;
        skipped = false;

        if (resCode != -1) {
            for (std::size_t t = 6; t < n && words[t] != 0; t += 3) {
                if (n - t < 3) DRAVIK_RAISE(function, "invalid title line");
                const int type = words[t];
                const int key = words[t + 1];
                const int value = words[t + 2];
                if (type == 2) {
                    index300 = key;
                    continue;
                }
                if (type != 1) continue;
                auto checkSizes = [&]() {
                    if (!lcNames.empty() && lcNames.size() != lcIds.size())
                        DRAVIK_RAISE(function, "sizes of lcIds and lcNames must match if > 0");
                };
                auto stepValue = [&](int step) {
                    auto it = stepValues.find(step);
                    return it == stepValues.end() ? 0.0f : it->second;
                };
                switch (key) {
                case 1:
                    index1 = value;
                    break;
                case 4: {
                    checkSizes();
                    lcId = value;
                    if (lcIds.empty()) {
                        keyA.setCaseId("Load Case " + util::int2str(lcId));
                    } else {
                        auto it = std::find(lcIds.begin(), lcIds.end(), lcId);
                        if (it == lcIds.end()) {
                            lcId = -1000;
                        } else if (!lcNames.empty()) {
                            keyA.setCaseId(lcNames[static_cast<std::size_t>(it - lcIds.begin())]);
                        } else {
                            keyA.setCaseId("Load Case " + util::int2str(lcId));
                        }
                    }
                    intId0 = lcId;
                    intId1 = lcId;
                    keyA.setSubCaseId(
                        common::dataBase::buildResScName("linStatic", -1, -1, -1.0f, -1.0f));
                    break;
                }
                case 5:
                case 9:
                    lcId = -1000;
                    isResult = false;
                    return false;
                case 6:
                case 7:
                case 8: {
                    checkSizes();
                    const char* tooMany = key == 6   ? "maximum one load case name for modal"
                                          : key == 7 ? "maximum one load case name for stabi"
                                                     : "maximum one load case name for mecano";
                    const char* defaultName = key == 6   ? "Dynam Load Case"
                                              : key == 7 ? "Stabi Load Case"
                                                         : "Non-Linear Load Case";
                    const char* solution = key == 6 ? "modal" : key == 7 ? "buckling" : "mecano";
                    if (lcNames.size() > 1) DRAVIK_RAISE(function, tooMany);
                    keyA.setCaseId(lcNames.empty() ? std::string(defaultName) : lcNames[0]);
                    const float x = stepValue(value);
                    scId = value;
                    if (key == 8) lcId = value;
                    intId0 = value;
                    intId1 = value;
                    realId0 = x;
                    keyA.setSubCaseId(
                        common::dataBase::buildResScName(solution, value, -1, x, -1.0f));
                    break;
                }
                case 40:
                    index40 = value;
                    break;
                case 46:
                    layerId = value;
                    result::key::addLayer(value);
                    subLayerId = 102;
                    break;
                default:
                    break;
                }
                if (lcId >= 0 && key != 4) intId0 = lcId;
            }
        }

        // Layer by exact code.
        switch (resCode) {
        case 1431: case 3431: layerId = -100; break;
        case 1435: case 1445: case 3435: case 3445: layerId = -101; break;
        case 1436: case 1446: case 3436: case 3446: layerId = -102; break;
        case 1440: case 1450: case 3440: case 3450: layerId = -300; break;
        default: break;
        }
        if (resCode == 153) {
            keyA.setCaseId("NoLoadCase");
            keyA.setSubCaseId("NoSubCase");
        }
        isResult = true;
        int orderA = -1, orderB = -1;
        codeNames names;
        if (lookupResultCode(resCode % 10000, names)) {
            if (names.skipped) {
                skipped = true;
            } else {
                keyA.setResId(names.nameA);
                orderA = names.orderA;
                if (names.nameB) {
                    keyB = keyA;
                    keyB.setResId(names.nameB);
                    orderB = names.orderB;
                }
            }
        } else {
            isResult = false;
        }
        const int group = resCode / 10000;
        if (group == 0) {
            const int r = resCode % 1000;
            if (r == 411 || r == 421) subLayerId = 102;
        } else if (group == 1) {
            subLayerId = 101;
        } else if (group == 2) {
            subLayerId = 103;
        }

        if (layerId > 0) {
            if (!result::bLayeredResultsReadingEnabled) skipped = true;
            if (subLayerId == 102 && !result::key::subLayerType::bMidEnabled) skipped = true;
            if (subLayerId == 101 && !result::key::subLayerType::bBottomEnabled) skipped = true;
            if (subLayerId == 103 && !result::key::subLayerType::bTopEnabled) skipped = true;
        }
        resB = nullptr;
        resA = nullptr;
        if (!createResults || !isResult || lcId == -1000 || skipped) return false;

        auto make = [&](const common::dataBase::key& k, int order) -> result* {
            if (!common::dataBase::filtersCheckResult(k)) return nullptr;
            result* r = db ? static_cast<common::dataBase*>(db)->getResult(k, false) : new result();
            r->setTensorOrder(order);
            r->setFormat(1);
            r->setIntId(0, intId0);
            r->setIntId(1, intId1);
            r->setRealId(0, realId0);
            r->setRealId(1, realId1);
            return r;
        };
        if (orderA != -1) resA = make(keyA, orderA);
        if (orderB != -1) resB = make(keyB, orderB);
        return true;
    }
    DRAVIK_TRACE("fac::desFacStream::scanTitleLine")
}

} // namespace samcef
} // namespace dravik
