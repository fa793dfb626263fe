// The DES/FAC stream: the object, its opening and closing, and positioning.
// Its other layers lie beside it, one file each, and report under the same
// source path: byte order (desFacStream.byteOrder), FAC records
// (desFacStream.records), DES lines and block heads (desFacStream.lines),
// value blocks (desFacStream.values), blocks, tables and the table index
// (desFacStream.tables) and the result title lines (desFacStream.titleLine).

#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

// Takes a DES (formatted) or FAC (unformatted) file from opening to its first block and keeps the
// state the other layers share. Opening settles the byte order and loads the first record of a FAC
// file, then parses a head into curHead and reads the values it announces. Later reads go on from
// curHead and the line or record cursor.
fac::desFacStream::desFacStream()
    : formatted(false), trace(false), swapBytes(false), recordPos(-1), linePos(-1), lineNbr(-1),
      maxSize2(0) {
    try {
        clear();
    }
    DRAVIK_TRACE("fac::desFacStream::desFacStream")
}

fac::desFacStream::~desFacStream() {
    // An exception leaving a destructor would end the program, so a failing close is swallowed.
    try {
        clear();
    } catch (...) {
    }
}

// Hides the standard clear(): this one closes the file and resets the reading state, so error
// flags have to be reset with std::fstream::clear().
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

void fac::desFacStream::swap(desFacStream& other) {
    // Buffer, cursors and byte order must change hands together; a field added to the class needs
    // its own line here.
    std::fstream::swap(other);
    std::swap(formatted, other.formatted);
    std::swap(trace, other.trace);
    fileName.swap(other.fileName);
    std::swap(swapBytes, other.swapBytes);
    record.swap(other.record);
    std::swap(recordPos, other.recordPos);
    line.swap(other.line);
    std::swap(linePos, other.linePos);
    std::swap(lineNbr, other.lineNbr);
    firstValues.swap(other.firstValues);
    std::swap(curHead, other.curHead);
    std::swap(maxSize2, other.maxSize2);
    block1.swap(other.block1);
    iBlock2.swap(other.iBlock2);
    fBlock2.swap(other.fBlock2);
    sBlock2.swap(other.sBlock2);
    bTable.swap(other.bTable);
    iTable.swap(other.iTable);
    fTable.swap(other.fTable);
    sTable.swap(other.sTable);
}

// Opening is the start of the file's reading: the debug traces follow the
// process-wide flag as it stands now.
void fac::desFacStream::open(std::string name, bool bFormatted, bool verbose) {
    try {
        // A standard file stream refuses to open while it already holds a file.
        close(true);
        std::fstream::open(name.c_str(), bFormatted ? std::ios::in
                                                    : (std::ios::in | std::ios::binary));
        if (!std::fstream::is_open())
            DRAVIK_RAISE("fac::desFacStream::open", "impossible to open file \"" + name + "\"");
        fileName = name;
        if (verbose)
            dravik::out() << (bFormatted ? "   Opening formatted file " : "   Opening unformatted file ")
                          << "\"" << fileName << "\" for reading." << std::endl;
        formatted = bFormatted;
        trace = getFlag(2u);
        // Must precede getHead, which raises it for FAC heads: size2 of 12, 30 and 7 leaves 30.
        maxSize2 = 0;
        if (formatted) {
            // An empty line makes getHead fetch the first one, which readNextLine then counts as
            // 1.
            line.clear();
            linePos = 0;
            lineNbr = 0;
        } else {
            // Sets swapBytes and rewinds, both needed before the first record: a length of 20 read
            // in the wrong order would be 335544320.
            checkEndiannes();
            readNextRecord();
        }
        getHead(curHead);
        std::vector<int> scratch;
        readNextValues(scratch, firstValues, false);
    }
    DRAVIK_TRACE("fac::desFacStream::open")
}

void fac::desFacStream::close(bool announce) {
    try {
        if (!std::fstream::is_open()) return;
        std::fstream::close();
        if (announce) dravik::out() << "   Closing file \"" << fileName << "\"." << std::endl;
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
    // An end head finishes the data even if bytes follow it.
    if (curHead.isEnd()) return true;
    return std::fstream::eof();
}

// Moves the file position only; the loaded record, line and curHead stay as they were.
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

std::int64_t fac::desFacStream::getFileSize() {
    // Seeking on the buffer leaves the stream's error flags alone; the old position is restored,
    // and a closed file gives -1.
    std::filebuf* buf = rdbuf();
    const std::streampos here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
    const std::streampos fileEnd = buf->pubseekoff(0, std::ios::end, std::ios::in);
    buf->pubseekpos(here, std::ios::in);
    return static_cast<std::int64_t>(fileEnd);
}

} // namespace samcef
} // namespace dravik
