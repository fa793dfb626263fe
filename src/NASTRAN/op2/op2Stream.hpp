#ifndef DRAVIK_NASTRAN_OP2_OP2STREAM_HPP
#define DRAVIK_NASTRAN_OP2_OP2STREAM_HPP

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

#include "NASTRAN/op2/readContext.hpp"

namespace dravik {
namespace nastran {

class dataBase;

namespace op2 {

// Process-wide settings, for scripts and for the readers of model records
// called on their own. postParam is the PARAM POST value given last (-1, -2,
// -4, -5 or -6; every reading sets it to its own); swapEndiannes is the byte
// order of the last OP2 file opened (true when its words are in the order
// opposite to the host's). A reading keeps both in its own context and reads
// neither while it runs.
extern std::atomic<int> postParam;
extern std::atomic<bool> swapEndiannes;

// Stores the value when it is -1, -2, -4, -5 or -6; fails otherwise, leaving
// the stored value as it was.
void setPostParam(int nbr);
int getPostParam();
bool getSwapEndiannes();

// The OP2 stream: an OP2 file is a sequence of Fortran unformatted records of
// 32-bit words. Every record is read with the size its KEY announces and is
// checked against its own length markers and the bytes that are there, so a
// corrupt count fails at the data present instead of allocating what it
// claims. The stream and its byte order are those of the reading context.

// Opens the file for binary input into the context, decides its byte order
// and moves past the tape header when the file has one; the stream then
// stands at the first block header. The version is that of the tape
// header: its text, and the release of the version record that some
// writers put after it (a KEY that is not -1 where the -1 stands gives the
// length of that record, and the -1 follows it). A file of 8-byte words
// (its first record of one such word holding the KEY 3 or 2, between
// length markers of 8) is refused at once: such files are not read.
void iopen(std::string fileName, readContext& ctx);

// True when every word of the file must be byte-reversed, decided from the
// first byte of the file (the first byte of the 4-byte length of the first
// record); the stream is put back at its first byte.
bool checkEndiannes(std::ifstream& is);

// Reads a block header: true at the end of the file (a KEY 0, or the end of
// the data right at a block boundary), name and trailer untouched; false with
// the block's name (trailing blanks dropped) and its seven trailer words;
// the block's header record is then in ctx.blockHeader. A version record
// after the name (a KEY that is not -1 where the -1 stands, then the -1) is
// read over: the version is the tape header's.
bool iheader(readContext& ctx, std::string& name, int* trailer);

// 1 for a model block, 2 for a result block, 0 for any other block.
int getTableBlockType(std::string name);

// The kinds of model blocks, by the beginning of their names: GEOM1, GEOM2,
// GEOM3, GEOM4, EPT, MPT and PCOMPTS.
const int modelBlockKinds = 7;
// The kind of a model block (0 to modelBlockKinds - 1), -1 for another block.
int modelBlockKind(const std::string& name);

// The forms of a record of a model block of the kind (modelBlockKind) by
// the reader of the block's entities: those of GEOM2, GEOM4, EPT and MPT
// (op2Entries::recordForms); none for the other blocks.
op2Entries::recordForms modelRecordForms(int blockKind, const int* w, unsigned len);

// Some writers put the size of the entries of a model record and their
// precision ahead of the usual code in its third code word: words * 100000
// + precision * 10000 + code, precision 1 for values of one word each and 2
// for reals of double precision in two words ((5408,54,1810261): CBEAM
// entries of 18 words, of code 261; (4501,45,1120001): GRID entries of 11
// words with coordinates of double precision). A record of a block of
// modelRecordForms tagged so, of values of one word, whose tagged size is
// that of the one form of its kind that the record's length and ids leave
// under the usual code, gets that code in its third word (true); any other
// record keeps its words (false).
bool untagModelRecord(int blockKind, std::vector<int>& record, int len);

// Reads the next record of the current block, joining its pieces; the
// closing KEY is negative when another record of the block follows, 0 at the
// end of the block. Returns the number of words of the record.
int readTable(readContext& ctx, std::vector<int>& record, int& closingKey);

// The data record of a result table. Its pieces are checked where they lie
// (their KEY, both length markers, the bytes present) exactly as readTable
// checks them, but the words of the big ones are left in the file until the
// entries are decoded (see entryCursor): a record of hundreds of megabytes is
// never held whole, the entries that it brings can be counted before it is
// decoded, and each piece is decoded while it is still in the cache.
// Small pieces, which would cost more to find again than to keep, are kept in
// memory while the context's budget lasts, and so is every piece of a stream
// whose size is unknown.
class dataRecord {
public:
    // The number of words of the record.
    std::size_t size() const { return total; }

    // Where a piece lies: in the file, or kept in memory.
    struct pieceAt {
        std::int64_t offset; // in the file, of the piece's first word
        std::size_t words;
        std::int64_t keptAt; // its first word in kept, or -1: in the file
    };

private:
    friend int readDataRecord(readContext& ctx, dataRecord& record, int& closingKey);
    friend class entryCursor;
    std::vector<int> kept;
    std::vector<pieceAt> pieces;
    std::size_t total = 0;
};

// readTable for a data record: the same checks, the same failures, the same
// closing KEY and count. The decoding of the entries moves the stream: the
// caller puts it back after the record (or the block) when it is done.
int readDataRecord(readContext& ctx, dataRecord& record, int& closingKey);

// The entries of a data record one after the other, each as entrySize
// contiguous words in host byte order. The words of a piece kept in memory
// are handed out in place, those of the file are read in chunks; an entry
// split between two pieces is put together in a buffer of its own. Asking
// for more entries than the record holds fails. One cursor of a context is
// used at a time.
class entryCursor {
public:
    entryCursor(readContext& ctx, const dataRecord& record, int entrySize);
    const int* next() {
        if (static_cast<std::size_t>(stop - at) >= size) {
            const int* w = at;
            at += size;
            return w;
        }
        return straddling();
    }

private:
    const int* straddling();
    bool load();
    readContext& ctx;
    const dataRecord& record;
    std::size_t size;
    const int* at = nullptr;
    const int* stop = nullptr;
    std::size_t piece = 0;     // the piece being read
    std::size_t pieceDone = 0; // its words read so far
};

// Passes over the rest of the current block by the records' own length
// markers instead of the sizes their KEYs announce, for blocks whose records
// do not match them (the columns of matrix blocks hold one word more than
// their KEY); the stream then stands at the next block header.
void skipBlock(readContext& ctx);

// Hands one record of a model block (GEOM1 to GEOM4, EPT, MPT, PCOMPTS,
// chosen by the leading characters of the block name) to the reader of its
// entities, with the usual code in its third word where untagModelRecord
// gives it; records of no reader get a line on os. The end record of a
// block (65535, 65535, 65535) is passed over without a line, but in a
// PCOMPTS block, whose reader gets every record.
void scanIFPRecord(readContext& ctx, std::ostream& os, std::string blockName, int* trailer,
                   dataBase& db, int recordLength, std::vector<int>& record);

// Readable dumps of a block's trailer bits and of the first words of a record
// (text in the byte order of the last file opened).
void scanTrailer(std::ostream& os, std::string name, int* trailer);
void writeTable(std::ostream& os, const std::vector<int>& words, int maxNbr);

} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
