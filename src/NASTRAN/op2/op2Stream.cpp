#include "NASTRAN/op2/op2Stream.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/util/util.hpp"

namespace dravik {
namespace nastran {

std::atomic<int> op2::postParam{-1};
std::atomic<bool> op2::swapEndiannes{true};

void op2::setPostParam(int nbr) {
    try {
        if (nbr != -1 && nbr != -2 && nbr != -4 && nbr != -5 && nbr != -6)
            DRAVIK_RAISE("op2::setPostParam(int nbr)", "invalid postParam value");
        postParam = nbr;
    }
    DRAVIK_TRACE("op2::setPostParam(int nbr)")
}

int op2::getPostParam() { return postParam; }

bool op2::getSwapEndiannes() { return swapEndiannes; }

namespace {

// The value of a 1-word record.
int readKey(op2::readContext& ctx) {
    dravik::util::readWords(ctx.is, 1, ctx.scratch, ctx.swap);
    return ctx.scratch[0];
}

// Reads the KEY of a header and fails, after the two message lines, when it
// is not the value required.
void expectKey(op2::readContext& ctx, int required, const char* line,
               const char* function = "op2::iheader") {
    if (readKey(ctx) == required) return;
    dravik::out() << "Error in " << function << ":" << std::endl;
    dravik::out() << line << std::endl;
    DRAVIK_RAISE(function, "unexpected KEY");
}

// The KEY that closes the name of a tape or block header: -1, or the
// length of a version record that some writers put there, followed by the
// -1. The release is the text of the record's first three words (empty
// without a record). Returns the length of the version record, 0 when there
// is none.
int versionRecord(op2::readContext& ctx, int key, const char* function, std::string& release) {
    release.clear();
    if (key <= 0) return 0;
    dravik::util::readWords(ctx.is, key, ctx.scratch, ctx.swap);
    if (key >= 3)
        nastran::util::convertOp2WordsToString(ctx.scratch.data(), 3, release, 1, ctx.swap);
    expectKey(ctx, -1, "   KEY is not -1!", function);
    return key;
}

// A file of 8-byte words opens with a record of one such word that holds
// a KEY of a tape or block header (3 or 2): its length markers are 8 where
// those of a file of 4-byte words are 4. The bytes are in the order that
// the first one tells (checkEndiannes); the stream is put back at the first
// byte. A file of known size shorter than that record is none.
bool wordsOf8Bytes(std::istream& is, std::int64_t fileBytes) {
    unsigned char bytes[16];
    is.read(reinterpret_cast<char*>(bytes), 16);
    const bool whole = is.gcount() == 16 && !is.fail();
    if (!whole && (fileBytes == 0 || fileBytes >= 16))
        DRAVIK_RAISE("op2::iopen", "failed read operation");
    is.clear();
    is.seekg(0, std::ios::beg);
    if (!whole) return false;
    const bool bigEndianFile = bytes[0] == 0;
    auto number = [&](int at, int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(bytes[at + (bigEndianFile ? n - 1 - i : i)]) << (8 * i);
        return v;
    };
    const std::uint64_t key = number(4, 8);
    return number(0, 4) == 8 && number(12, 4) == 8 && (key == 2 || key == 3);
}

} // namespace

bool op2::checkEndiannes(std::ifstream& is) {
    try {
        unsigned char bytes[4];
        is.read(reinterpret_cast<char*>(bytes), 4);
        if (is.gcount() != 4 || is.fail())
            DRAVIK_RAISE("op2::checkEndiannes", "failed read operation");
        const std::uint16_t one = 1;
        unsigned char first;
        std::memcpy(&first, &one, 1);
        const bool hostBigEndian = first == 0;
        const bool swap = (bytes[0] == 0) != hostBigEndian;
        // A file whose first record is no 1-word KEY fails at the first KEY
        // read, on its record length.
        is.seekg(0, std::ios::beg);
        return swap;
    }
    DRAVIK_TRACE("op2::checkEndiannes(ifstream &is)")
}

void op2::iopen(std::string fileName, readContext& ctx) {
    try {
        std::ifstream& is = ctx.is;
        if (is.is_open()) is.close();
        is.clear();
        is.open(fileName.c_str(), std::ios::in | std::ios::binary);
        if (!is.is_open())
            DRAVIK_RAISE("dataBase::readOp2", "impossible to open file \"" + fileName + "\"");
        is.seekg(0, std::ios::end);
        ctx.fileBytes = static_cast<std::int64_t>(is.tellg());
        is.seekg(0, std::ios::beg);
        if (ctx.fileBytes < 0 || is.fail()) {
            ctx.fileBytes = 0;
            is.clear();
            is.seekg(0, std::ios::beg);
        }
        ctx.swap = checkEndiannes(is);
        if (wordsOf8Bytes(is, ctx.fileBytes))
            DRAVIK_RAISE("dataBase::readOp2", "file \"" + fileName +
                                                  "\" holds 8-byte words: 64-bit OP2 files are "
                                                  "not read");
        ctx.version = op2Entries::fileVersion();
        swapEndiannes = ctx.swap;

        // A tape header opens with the KEY 3 of its date record, a block
        // header with the KEY 2 of its name: the file itself tells whether
        // it has a tape header (writers do not always match their PARAM
        // POST). Other first values follow the postParam value.
        const int k1 = readKey(ctx);
        bool tapeHeader = ctx.postParam == -1 || ctx.postParam == -6;
        if (k1 == 3) tapeHeader = true;
        if (k1 == 2 || k1 == 0) tapeHeader = false;
        if (!tapeHeader) {
            is.seekg(0, std::ios::beg);
            return;
        }
        if (k1 != -1) dravik::util::readWords(is, k1, ctx.scratch, ctx.swap);
        const int k2 = readKey(ctx);
        if (k2 != -1) dravik::util::readWords(is, k2, ctx.scratch, ctx.swap);
        readKey(ctx);
        dravik::util::readWords(is, 2, ctx.scratch, ctx.swap);
        std::string version;
        nastran::util::convertOp2WordsToString(ctx.scratch.data(), 2, version, 1, ctx.swap);
        std::string release;
        versionRecord(ctx, readKey(ctx), "dataBase::op_iopen", release);
        ctx.version = op2Entries::fileVersion(version, release);
        readKey(ctx);
    }
    DRAVIK_TRACE("dataBase::op_iopen")
}

bool op2::iheader(readContext& ctx, std::string& name, int* trailer) {
    try {
        std::ifstream& is = ctx.is;
        // A file that ends right after a block, without its end-of-file KEY,
        // has nothing more to read either. A look ahead that failed is no
        // end: the blocks after it would be lost.
        if (is.good() && is.peek() == std::char_traits<char>::eof()) {
            if (is.bad()) DRAVIK_RAISE("op2::iheader", "failed read operation");
            return true;
        }

        const int first = readKey(ctx);
        if (first == 0) return true;
        if (first != 2) {
            dravik::out() << first << std::endl;
            dravik::out() << "Error in op2::iheader:" << std::endl;
            dravik::out() << "   KEY is not 2!" << std::endl;
            DRAVIK_RAISE("op2::iheader", "unexpected KEY");
        }
        dravik::util::readWords(is, 2, ctx.scratch, ctx.swap);
        nastran::util::convertOp2WordsToString(ctx.scratch.data(), 2, name, 1, ctx.swap);

        // The version is the tape header's: that of a block is read over.
        const int key = readKey(ctx);
        std::string release;
        if (versionRecord(ctx, key, "op2::iheader", release) == 0 && key != -1) {
            dravik::out() << "Error in op2::iheader:" << std::endl;
            dravik::out() << "   KEY is not -1!" << std::endl;
            DRAVIK_RAISE("op2::iheader", "unexpected KEY");
        }
        expectKey(ctx, 7, "   KEY is not 7!");
        dravik::util::readWords(is, 7, ctx.scratch, ctx.swap);
        for (int i = 0; i < 7; ++i) trailer[i] = ctx.scratch[i];
        expectKey(ctx, -2, "   KEY is not -2!");
        expectKey(ctx, 1, "   KEY is not 1!");
        expectKey(ctx, 0, "   KEY is not 0!");
        const int n = readKey(ctx);
        if (n < 2) {
            dravik::out() << "Error in op2::iheader:" << std::endl;
            dravik::out() << "   KEY is < 2!" << std::endl;
            DRAVIK_RAISE("op2::iheader", "unexpected KEY");
        }
        dravik::util::readWords(is, n, ctx.scratch, ctx.swap);
        ctx.blockHeader.swap(ctx.scratch);
        expectKey(ctx, -3, "   KEY is not -3!");
        return false;
    }
    DRAVIK_TRACE("dataBase::op_iheader")
}

namespace {

bool startsWith(const std::string& name, const char* keyword) {
    return name.compare(0, std::strlen(keyword), keyword) == 0 &&
           name.size() >= std::strlen(keyword);
}

} // namespace

int op2::modelBlockKind(const std::string& name) {
    static const char* const model[modelBlockKinds] = {"GEOM1", "GEOM2", "GEOM3", "GEOM4",
                                                       "EPT",   "MPT",   "PCOMPTS"};
    for (int k = 0; k < modelBlockKinds; ++k)
        if (startsWith(name, model[k])) return k;
    return -1;
}

int op2::getTableBlockType(std::string name) {
    try {
        static const char* const results[] = {"OAG", "OEF", "OES",    "OGPF",   "ONRG",
                                              "OPG", "OQG", "OQM",    "OSTR",   "OUG",
                                              "BOPHIG", "BOUGV1", "OVG"};
        if (modelBlockKind(name) >= 0) return 1;
        for (const char* k : results)
            if (startsWith(name, k)) return 2;
        return 0;
    }
    DRAVIK_TRACE("op2::getTableBlockType")
}

namespace {

// Leaves the record empty unless the read it guards completes: the words of
// the pieces read before a failure are no record.
class clearOnFailure {
public:
    explicit clearOnFailure(std::vector<int>& guarded) : words(guarded) {}
    ~clearOnFailure() {
        if (!done) words.clear();
    }
    clearOnFailure(const clearOnFailure&) = delete;
    clearOnFailure& operator=(const clearOnFailure&) = delete;
    void succeeded() { done = true; }

private:
    std::vector<int>& words;
    bool done = false;
};

// Reads the first length marker of a Fortran record of n words and checks it.
void expectMarker(std::istream& is, int n, bool swap, const char* mismatch) {
    int marker;
    is.read(reinterpret_cast<char*>(&marker), 4);
    if (is.fail()) DRAVIK_RAISE("op2::readTable", "failed read operation");
    if (swap) dravik::util::swapEndiannes4(&marker);
    if (static_cast<std::int64_t>(marker) != 4 * static_cast<std::int64_t>(n)) {
        dravik::out() << marker << "!=" << 4 * static_cast<std::int64_t>(n) << std::endl;
        DRAVIK_RAISE("op2::readTable", mismatch);
    }
}

// Appends one Fortran record of n words (n > 0, at most the file's size) to
// the words, read straight into their storage.
void appendRecord(std::istream& is, int n, std::vector<int>& words, bool swap) {
    const std::size_t at = words.size();
    expectMarker(is, n, swap, "FORTRAN record length first mismatch!");
    words.resize(at + static_cast<std::size_t>(n));
    is.read(reinterpret_cast<char*>(words.data() + at), 4 * static_cast<std::streamsize>(n));
    if (is.fail()) DRAVIK_RAISE("op2::readTable", "failed read operation");
    if (swap) dravik::util::swapEndiannes(n, words.data() + at);
    expectMarker(is, n, swap, "FORTRAN record length last mismatch!");
}

// Checks one Fortran record of n words (n > 0) as appendRecord reads it,
// passing over its words; returns the place of its first word.
std::int64_t passRecord(std::istream& is, int n, bool swap) {
    expectMarker(is, n, swap, "FORTRAN record length first mismatch!");
    const std::int64_t offset = static_cast<std::int64_t>(is.tellg());
    is.seekg(4 * static_cast<std::streamoff>(n), std::ios::cur);
    // A record cut short fails at its last marker, which is not there.
    if (offset < 0 || is.fail()) DRAVIK_RAISE("op2::readTable", "failed read operation");
    expectMarker(is, n, swap, "FORTRAN record length last mismatch!");
    return offset;
}

// Pieces of fewer words are kept in memory: finding them again in the file
// would cost more than keeping them.
const int smallPiece = 16384;

// Reads the two leading KEYs of a record and the KEY of its first piece.
int firstPieceKey(op2::readContext& ctx) {
    readKey(ctx);
    readKey(ctx);
    return readKey(ctx);
}

} // namespace

int op2::readTable(readContext& ctx, std::vector<int>& record, int& closingKey) {
    const char* function = "op2::readTable";
    try {
        std::ifstream& is = ctx.is;
        clearOnFailure guard(record);
        record.clear();
        std::int64_t count = 0;
        int n = firstPieceKey(ctx);
        while (n > 0) {
            if (count + n > INT_MAX) DRAVIK_RAISE(function, "invalid value of nbr");
            if (count == 0) {
                dravik::util::readWords(is, n, record, ctx.swap);
                if (static_cast<std::int64_t>(record.size()) != n)
                    DRAVIK_RAISE(function, "invalid value of nbr");
            } else if (4 * static_cast<std::int64_t>(n) <= ctx.fileBytes) {
                appendRecord(is, n, record, ctx.swap);
            } else {
                // More words than a known file holds, or a stream of unknown
                // size: read apart first, so that the record's storage only
                // grows with words that were actually read.
                std::vector<int> piece;
                dravik::util::readWords(is, n, piece, ctx.swap);
                if (static_cast<std::int64_t>(piece.size()) != n)
                    DRAVIK_RAISE(function, "invalid value of nbr");
                record.insert(record.end(), piece.begin(), piece.end());
            }
            count += n;
            n = readKey(ctx);
        }
        closingKey = n;
        guard.succeeded();
        return static_cast<int>(count);
    }
    DRAVIK_TRACE("op2::readTable")
}

int op2::readDataRecord(readContext& ctx, dataRecord& record, int& closingKey) {
    const char* function = "op2::readTable";
    try {
        std::ifstream& is = ctx.is;
        record.kept.clear();
        record.pieces.clear();
        record.total = 0;
        // The places of the pieces are only found again in a file whose size
        // is known (a seekable one); the pieces of other streams are kept.
        const bool seekable = ctx.fileBytes > 0;
        std::int64_t count = 0;
        int n = firstPieceKey(ctx);
        while (n > 0) {
            if (count + n > INT_MAX) DRAVIK_RAISE(function, "invalid value of nbr");
            const std::size_t words = static_cast<std::size_t>(n);
            const bool keep = !seekable || (n < smallPiece && words <= ctx.keepBudgetWords);
            if (!keep) {
                record.pieces.push_back({passRecord(is, n, ctx.swap), words, -1});
            } else {
                const std::int64_t at = static_cast<std::int64_t>(record.kept.size());
                if (seekable) {
                    appendRecord(is, n, record.kept, ctx.swap);
                    ctx.keepBudgetWords -= words;
                } else {
                    std::vector<int> piece;
                    dravik::util::readWords(is, n, piece, ctx.swap);
                    if (piece.size() != words) DRAVIK_RAISE(function, "invalid value of nbr");
                    record.kept.insert(record.kept.end(), piece.begin(), piece.end());
                }
                record.pieces.push_back({0, words, at});
            }
            count += n;
            n = readKey(ctx);
        }
        closingKey = n;
        record.total = static_cast<std::size_t>(count);
        return static_cast<int>(count);
    }
    DRAVIK_TRACE("op2::readTable")
}

op2::entryCursor::entryCursor(readContext& context, const dataRecord& data, int entrySize)
    : ctx(context), record(data),
      size(entrySize > 0 ? static_cast<std::size_t>(entrySize) : 1) {}

bool op2::entryCursor::load() {
    // The words of a data record are those that readTable checked.
    const char* function = "op2::readTable";
    // The words of a piece in the file are read in chunks that stay in the
    // cache while their entries are decoded.
    const std::size_t chunkWords = 65536;
    while (piece < record.pieces.size() && pieceDone == record.pieces[piece].words) {
        ++piece;
        pieceDone = 0;
    }
    if (piece >= record.pieces.size()) return false;
    const dataRecord::pieceAt& p = record.pieces[piece];
    if (p.keptAt >= 0) {
        pieceDone = p.words;
        at = record.kept.data() + p.keptAt;
        stop = at + p.words;
        return true;
    }
    const std::size_t m = std::min(chunkWords, p.words - pieceDone);
    if (ctx.chunk.size() < chunkWords) ctx.chunk.resize(chunkWords);
    std::ifstream& is = ctx.is;
    is.clear();
    is.seekg(p.offset + 4 * static_cast<std::int64_t>(pieceDone), std::ios::beg);
    is.read(reinterpret_cast<char*>(ctx.chunk.data()), 4 * static_cast<std::streamsize>(m));
    // The file was checked as it was read first: only a file changed since
    // then fails here.
    if (is.fail() || is.gcount() != 4 * static_cast<std::streamsize>(m))
        DRAVIK_RAISE(function, "failed read operation");
    if (ctx.swap) dravik::util::swapEndiannes(static_cast<int>(m), ctx.chunk.data());
    pieceDone += m;
    at = ctx.chunk.data();
    stop = at + m;
    return true;
}

const int* op2::entryCursor::straddling() {
    try {
        // The words of the entry that lie in the current piece, then those of
        // the next ones, in the buffer of the context.
        std::vector<int>& carry = ctx.carry;
        if (carry.size() < size) carry.resize(size);
        std::size_t have = static_cast<std::size_t>(stop - at);
        std::copy(at, stop, carry.data());
        at = stop;
        while (have < size) {
            if (!load()) DRAVIK_RAISE("op2::readTable", "entry beyond the data record");
            const std::size_t m = std::min(size - have, static_cast<std::size_t>(stop - at));
            std::copy(at, at + m, carry.data() + have);
            at += m;
            have += m;
        }
        return carry.data();
    }
    DRAVIK_TRACE("op2::readTable")
}

void op2::skipBlock(readContext& ctx) {
    try {
        for (;;) {
            int n = firstPieceKey(ctx);
            while (n > 0) {
                dravik::util::skipFortranRecords(ctx.is, 1, ctx.swap);
                n = readKey(ctx);
            }
            if (n == 0) return;
        }
    }
    DRAVIK_TRACE("op2::readTable")
}

namespace {

// The code words of a model record, each read through a test of its index
// against the record length: a record too short for the words that its path
// reads fails out of range.
class codeWords {
public:
    codeWords(const std::vector<int>& words, int length) : w(words), n(length) {}
    int operator[](int i) const {
        if (i >= n) throw std::out_of_range("op2::scanIFPRecord");
        return w[static_cast<std::size_t>(i)];
    }
    // The end record of a block, (65535, 65535, 65535). Words 2 and 3 are
    // read only when the words before them are 65535. A record of other
    // codes, (65535, 65535, 25535) among them, is no end record: in GEOM1
    // it gets the line of a record of no reader, elsewhere it goes to the
    // block's reader as any codes it has no row for.
    bool endMarker() const {
        return (*this)[0] == 65535 && (*this)[1] == 65535 && (*this)[2] == 65535;
    }

private:
    const std::vector<int>& w;
    int n;
};

// The six coordinate system kinds of a GEOM1 block, by their record codes
// (and the CORD2 records of points in double precision), each tested one
// word after the other.
bool isCoordSysRecord(const codeWords& w) {
    using cs = coordSys::csType;
    static const int codes[9][3] = {{1701, cs::CORD1C, 6},        {1801, cs::CORD1R, 5},
                                    {1901, cs::CORD1S, 7},        {2001, cs::CORD2C, 9},
                                    {2101, cs::CORD2R, 8},        {2201, cs::CORD2S, 10},
                                    {2001, cs::CORD2C, 2220009},  {2101, cs::CORD2R, 2220008},
                                    {2201, cs::CORD2S, 2220010}};
    for (const auto& c : codes)
        if (w[0] == c[0] && w[1] == c[1] && w[2] == c[2]) return true;
    return false;
}

} // namespace

op2Entries::recordForms op2::modelRecordForms(int blockKind, const int* w, unsigned len) {
    switch (blockKind) {
    case 1: return element::op2RecordForms(w, len);
    case 3: return mpc::op2RecordForms(w, len);
    case 4: return elemprop::op2RecordForms(w, len);
    case 5: return material::op2RecordForms(w, len);
    default: return {};
    }
}

bool op2::untagModelRecord(int blockKind, std::vector<int>& record, int len) {
    if (len <= 3 || static_cast<std::size_t>(len) > record.size()) return false;
    const int tagged = record[2];
    if (tagged < 100000) return false;
    const int words = tagged / 100000, precision = tagged / 10000 % 10, code = tagged % 10000;
    if (precision != 1 || (len - 3) % words != 0) return false;
    record[2] = code;
    const op2Entries::recordForms f =
        modelRecordForms(blockKind, record.data(), static_cast<unsigned>(len));
    if (f.row != nullptr && f.left != 0 && (f.left & (f.left - 1)) == 0) {
        unsigned k = 0;
        while ((f.left >> k & 1u) == 0) ++k;
        const op2Entries::form& form = f.row->forms[k];
        if (!form.afterClosingWord() && form.words() == static_cast<unsigned>(words)) return true;
    }
    record[2] = tagged;
    return false;
}

void op2::scanIFPRecord(readContext& ctx, std::ostream& os, std::string blockName,
                        int* /*trailer*/, dataBase& db, int recordLength,
                        std::vector<int>& record) {
    try {
        if (recordLength < 0 || static_cast<std::size_t>(recordLength) > record.size())
            DRAVIK_RAISE("op2::scanIFPRecord", "record length out of the record's words");
        if (startsWith(blockName, "GEOM3")) return;
        if (startsWith(blockName, "PCOMPTS")) {
            elemprop::scanOp2Pcompts(db.getProperties(), blockName, recordLength, record,
                                     ctx.pcomptsTable);
            return;
        }
        untagModelRecord(modelBlockKind(blockName), record, recordLength);
        const codeWords w(record, recordLength);
        if (startsWith(blockName, "GEOM1")) {
            if (isCoordSysRecord(w)) {
                coordSys::scanOp2Record(db, blockName, recordLength, record, ctx.swap);
                return;
            }
            // GRID, and GRID of coordinates in double precision.
            if (w[0] == 4501 && w[1] == 45 && (w[2] == 1 || w[2] == 1120001)) {
                node::scanOp2Record(db, blockName, recordLength, record, ctx.swap);
                return;
            }
            if (w.endMarker()) return;
        } else if (startsWith(blockName, "GEOM2")) {
            if (w.endMarker()) return;
            element::scanOp2Record(db, blockName, recordLength, record, ctx.postParam,
                                   ctx.version);
            return;
        } else if (startsWith(blockName, "GEOM4")) {
            if (w.endMarker()) return;
            mpc::scanOp2Record(db.getMpcs(), db.getRbes(), blockName, recordLength, record,
                               ctx.version);
            return;
        } else if (startsWith(blockName, "EPT")) {
            if (w.endMarker()) return;
            elemprop::scanOp2Record(db.getProperties(), blockName, recordLength, record,
                                    ctx.swap, ctx.version);
            return;
        } else if (startsWith(blockName, "MPT")) {
            if (w.endMarker()) return;
            material::scanOp2Record(db.getMaterials(), blockName, recordLength, record,
                                    ctx.version);
            return;
        }
        // The three words are read before anything is written: a record too
        // short for them leaves no part of a line.
        const int w0 = w[0], w1 = w[1], w2 = w[2];
        os << "      Skipping IFP record(" << w0 << "," << w1 << "," << w2 << ") of length "
           << recordLength << " (hName=\"" << blockName << "\")" << std::endl;
    }
    DRAVIK_TRACE("op2::scanIFPRecord")
}

void op2::scanTrailer(std::ostream& os, std::string /*name*/, int* trailer) {
    try {
        for (int k = 1; k <= 176; ++k) {
            const int j = k - 1;
            const int bit = 16 * (j / 96) + 15 - (j % 16);
            const int element = (j % 96) / 16 + 1;
            const unsigned int word = static_cast<unsigned int>(trailer[element]);
            os << inField(4, k) << "=" << ((word >> bit) & 1u);
            if (k % 10 == 0) os << "\n";
        }
        os << "\n";
    }
    DRAVIK_TRACE("op2::scanTrailer")
}

void op2::writeTable(std::ostream& os, const std::vector<int>& words, int maxNbr) {
    try {
        const std::size_t m =
            maxNbr <= 0 ? 0 : std::min(words.size(), static_cast<std::size_t>(maxNbr));
        const bool swapped = swapEndiannes;
        for (std::size_t i = 0; i < m; ++i) {
            char text[5] = {0, 0, 0, 0, 0};
            std::memcpy(text, &words[i], 4);
            const std::size_t len = std::strlen(text);
            std::memset(text + len, 0, 4 - len);
            if (swapped) {
                std::swap(text[0], text[3]);
                std::swap(text[1], text[2]);
            }
            std::string s(text);
            for (char& c : s)
                if (c == '\n') c = ' ';
            float f;
            std::memcpy(&f, &words[i], 4);
            os << "   " << inField(8, i + 1) << inField(12, words[i]) << inField(18, f) << inField(3, " ") << "\""
               << s << "\"" << "\n";
        }
    }
    DRAVIK_TRACE("op2::writeTable")
}

} // namespace nastran
} // namespace dravik
