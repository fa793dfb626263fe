// The DES/FAC stream: the Fortran sequential records of a FAC file.

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

using namespace desFacShared;

namespace {

constexpr int headBytes = 4 * facRecord::headSize;

// The length marker of the record at the stream's position.
int readRecordLength(std::istream& is, bool swap, const char* function) {
    facRecord::marker m;
    is.read(reinterpret_cast<char*>(&m), sizeof m);
    if (is.fail()) DRAVIK_RAISE(function, failedRead);
    if (swap) util::swapEndiannes4(&m.bytes);
    if (m.bytes < 0) DRAVIK_RAISE(function, "negative FORTRAN record length!");
    return m.bytes;
}

void checkRecordTrailer(std::istream& is, bool swap, int length, const char* function) {
    facRecord::marker m;
    is.read(reinterpret_cast<char*>(&m), sizeof m);
    if (is.fail()) DRAVIK_RAISE(function, failedRead);
    if (swap) util::swapEndiannes4(&m.bytes);
    if (m.bytes != length) {
        dravik::out() << m.bytes << "!=" << length << std::endl;
        DRAVIK_RAISE(function, "FORTRAN record length last mismatch!");
    }
}

} // namespace

void fac::desFacStream::requireUnformatted(const char* function) {
    if (formatted) DRAVIK_RAISE(function, notFormatted);
    if (!std::fstream::is_open()) DRAVIK_RAISE(function, mustBeOpen);
}

void fac::desFacStream::traceRecordPosition() {
    if (trace)
        dravik::out() << "position in facStream " << static_cast<std::int64_t>(std::fstream::tellg())
                      << std::endl;
}

void fac::desFacStream::readNextRecord() {
    try {
        requireUnformatted("void fac::desFacStream::readNextRecord(void)");
        recordPos = 0;
        util::readWords(*this, record, swapBytes);
        traceRecordPosition();
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecord")
}

void fac::desFacStream::readNextRecord(std::vector<int>& locRecord) {
    try {
        requireUnformatted("void fac::desFacStream::readNextRecord(vector<int> &locRecord)");
        recordPos = 0;
        locRecord.clear();
        util::readWords(*this, locRecord, swapBytes);
        traceRecordPosition();
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecord(vector<int> &locRecord)")
}

// The rest of a record whose marker was read: the head words passed over,
// the kept words into dst, the trailing marker checked.
void fac::desFacStream::readWordsAfterHead(int* dst, int kept, int length, const char* function) {
    std::fstream::seekg(headBytes, std::ios::cur);
    if (kept > 0) std::fstream::read(reinterpret_cast<char*>(dst), 4 * std::streamsize(kept));
    if (std::fstream::fail()) DRAVIK_RAISE(function, failedRead);
    if (length % 4) std::fstream::seekg(length % 4, std::ios::cur);
    if (swapBytes) util::swapEndiannes(kept, dst);
    checkRecordTrailer(*this, swapBytes, length, function);
    traceRecordPosition();
}

// The number of words after the head of the record whose marker is read.
int fac::desFacStream::wordsAfterHead(int& length, const char* function) {
    length = readRecordLength(*this, swapBytes, function);
    const int nbrWords = length / 4;
    if (nbrWords < facRecord::headSize) DRAVIK_RAISE(function, failedRead);
    return nbrWords - facRecord::headSize;
}

// The callers place several records one after the other in one array sized
// from what the DES file announces; a FAC record longer than that is refused
// before a word of it is written.
int fac::desFacStream::readNextRecordBut5(int* dst, int room) {
    const char* function = "void fac::desFacStream::readNextRecordBut5(vector<int> &locRecord)";
    try {
        requireUnformatted(function);
        int length;
        const int kept = wordsAfterHead(length, function);
        if (kept > room) DRAVIK_RAISE(function, badRecordSize);
        readWordsAfterHead(dst, kept, length, function);
        return kept;
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecordBut5(vector<int> &locRecord)")
}

// The words of a record after its head, appended to values as they are
// read: the storage of a long table is written once, by the read, a record at
// a time. A record that would take values beyond limit words is left unread
// after its marker: -1.
int fac::desFacStream::appendRecordBut5(std::vector<int>& values, std::size_t limit) {
    const char* function = "void fac::desFacStream::readNextRecordBut5(vector<int> &locRecord)";
    try {
        requireUnformatted(function);
        int length;
        const int kept = wordsAfterHead(length, function);
        const std::size_t done = values.size();
        if (static_cast<std::size_t>(kept) > limit - std::min(limit, done)) return -1;
        values.resize(done + static_cast<std::size_t>(kept));
        try {
            readWordsAfterHead(values.data() + done, kept, length, function);
        } catch (...) {
            values.resize(done);
            throw;
        }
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
        facRecord::marker m;
        std::fstream::read(reinterpret_cast<char*>(&m), sizeof m);
        if (!std::fstream::fail()) {
            if (swapBytes) util::swapEndiannes4(&m.bytes);
            const int length = m.bytes;
            const int kept = length / 4 - facRecord::headSize;
            if (length >= 0 && kept >= 0 && static_cast<std::size_t>(kept) <= locRecord.capacity()) {
                char skipped[headBytes];
                locRecord.resize(static_cast<std::size_t>(kept));
                std::fstream::read(skipped, headBytes);
                if (kept > 0)
                    std::fstream::read(reinterpret_cast<char*>(locRecord.data()),
                                       4 * std::streamsize(kept));
                if (length % 4) std::fstream::read(skipped, length % 4);
                if (std::fstream::fail()) {
                    locRecord.clear();
                    DRAVIK_RAISE(function, failedRead);
                }
                if (swapBytes) util::swapEndiannes(kept, locRecord.data());
                checkRecordTrailer(*this, swapBytes, length, function);
                traceRecordPosition();
                return;
            }
        }
        std::fstream::clear();
        std::fstream::seekg(start);
        locRecord.clear();
        util::readWordsButN(*this, facRecord::headSize, locRecord, swapBytes);
        traceRecordPosition();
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
        const int kept = std::min(facRecord::headSize, length / 4);
        if (kept == 0) throw std::out_of_range("FORTRAN record without a word to keep");
        record.resize(static_cast<std::size_t>(kept));
        std::fstream::read(reinterpret_cast<char*>(record.data()), 4 * std::streamsize(kept));
        if (std::fstream::fail()) {
            record.clear();
            DRAVIK_RAISE(function, failedRead);
        }
        if (swapBytes) util::swapEndiannes(kept, record.data());
        std::fstream::seekg(length - 4 * kept, std::ios::cur);
        checkRecordTrailer(*this, swapBytes, length, function);
        traceRecordPosition();
    }
    DRAVIK_TRACE("fac::desFacStream::readNextRecordHeadAndSkipTheRest")
}

} // namespace samcef
} // namespace dravik
