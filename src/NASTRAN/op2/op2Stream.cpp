#include "NASTRAN/op2/op2Stream.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <stdexcept>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/op2/op2Text.hpp"

namespace dravik {
namespace nastran {

int op2::postParam = -1;
bool op2::swapEndiannes = true;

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

// The size in bytes of the file being read (set by iopen, 0 when unknown):
// no piece of a record can hold more words than the file has bytes.
std::int64_t fileBytes = 0;

// The value of a 1-word record.
int readKey(std::istream& is, std::vector<int>& scratch) {
    dravik::util::readWords(is, 1, scratch, op2::swapEndiannes);
    return scratch[0];
}

// Reads the KEY of a block header and fails, after the two message lines,
// when it is not the value required.
void expectKey(std::istream& is, std::vector<int>& scratch, int required, const char* line,
               int& found) {
    found = readKey(is, scratch);
    if (found == required) return;
    std::cout << "Error in op2::iheader:" << std::endl;
    std::cout << line << std::endl;
    DRAVIK_RAISE("op2::iheader", "unexpected KEY");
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

        // The first record is a 1-word KEY: its length must read 4. A length
        // of 8 is the mark of a file written with 64-bit words, which this
        // reader does not read; anything else is no unformatted OP2 file.
        int length;
        std::memcpy(&length, bytes, 4);
        if (swap) dravik::util::swapEndiannes4(&length);
        if (length == 8)
            DRAVIK_RAISE("op2::checkEndiannes",
                         "unsupported OP2 file: 64-bit words (first record length 8)");
        if (length != 4)
            DRAVIK_RAISE("op2::checkEndiannes", "not an unformatted OP2 file (first record length " +
                                                    std::to_string(length) + ")");
        is.seekg(0, std::ios::beg);
        return swap;
    }
    DRAVIK_TRACE("op2::checkEndiannes(ifstream &is)")
}

void op2::iopen(std::string fileName, std::ifstream& is) {
    try {
        if (is.is_open()) is.close();
        is.clear();
        is.open(fileName.c_str(), std::ios::in | std::ios::binary);
        if (!is.is_open())
            DRAVIK_RAISE("dataBase::readOp2", "impossible to open file \"" + fileName + "\"");
        is.seekg(0, std::ios::end);
        fileBytes = static_cast<std::int64_t>(is.tellg());
        is.seekg(0, std::ios::beg);
        if (fileBytes < 0 || is.fail()) {
            fileBytes = 0;
            is.clear();
            is.seekg(0, std::ios::beg);
        }
        swapEndiannes = checkEndiannes(is);

        std::vector<int> scratch;
        scratch.reserve(100);
        // A tape header opens with the KEY 3 of its date record, a block
        // header with the KEY 2 of its name: the file itself tells whether
        // it has a tape header (writers do not always match their PARAM
        // POST). Other first values follow the postParam value.
        const int k1 = readKey(is, scratch);
        bool tapeHeader = postParam == -1 || postParam == -6;
        if (k1 == 3) tapeHeader = true;
        if (k1 == 2 || k1 == 0) tapeHeader = false;
        if (!tapeHeader) {
            is.seekg(0, std::ios::beg);
            return;
        }
        if (k1 != -1) dravik::util::readWords(is, k1, scratch, swapEndiannes);
        const int k2 = readKey(is, scratch);
        if (k2 != -1) dravik::util::readWords(is, k2, scratch, swapEndiannes);
        readKey(is, scratch);
        dravik::util::readWords(is, 2, scratch, swapEndiannes);
        // Newer writers announce a version record here instead of the -1.
        if (readKey(is, scratch) > 0)
            DRAVIK_RAISE("dataBase::readOp2",
                         "unsupported OP2 file: tape header with a version record");
        readKey(is, scratch);
    }
    DRAVIK_TRACE("dataBase::op_iopen")
}

bool op2::iheader(std::ifstream& is, std::string& name, int* trailer) {
    try {
        // A file that ends right after a block, without its end-of-file KEY,
        // has nothing more to read either.
        if (is.good() && is.peek() == std::char_traits<char>::eof()) return true;

        std::vector<int> scratch;
        scratch.reserve(100);
        const int first = readKey(is, scratch);
        if (first == 0) return true;
        if (first != 2) {
            std::cout << first << std::endl;
            std::cout << "Error in op2::iheader:" << std::endl;
            std::cout << "   KEY is not 2!" << std::endl;
            DRAVIK_RAISE("op2::iheader", "unexpected KEY");
        }
        dravik::util::readWords(is, 2, scratch, swapEndiannes);
        nastran::util::convertOp2WordsToString(scratch.data(), 2, name, 1);

        int key;
        key = readKey(is, scratch);
        if (key != -1) {
            std::cout << "Error in op2::iheader:" << std::endl;
            std::cout << "   KEY is not -1!" << std::endl;
            // Newer writers put a version record after the name.
            if (key > 0)
                DRAVIK_RAISE("op2::iheader",
                             "unsupported OP2 file: block header with a version record");
            DRAVIK_RAISE("op2::iheader", "unexpected KEY");
        }
        expectKey(is, scratch, 7, "   KEY is not 7!", key);
        dravik::util::readWords(is, 7, scratch, swapEndiannes);
        for (int i = 0; i < 7; ++i) trailer[i] = scratch[i];
        expectKey(is, scratch, -2, "   KEY is not -2!", key);
        expectKey(is, scratch, 1, "   KEY is not 1!", key);
        expectKey(is, scratch, 0, "   KEY is not 0!", key);
        const int n = readKey(is, scratch);
        if (n < 2) {
            std::cout << "Error in op2::iheader:" << std::endl;
            std::cout << "   KEY is < 2!" << std::endl;
            DRAVIK_RAISE("op2::iheader", "unexpected KEY");
        }
        dravik::util::readWords(is, n, scratch, swapEndiannes);
        expectKey(is, scratch, -3, "   KEY is not -3!", key);
        return false;
    }
    DRAVIK_TRACE("dataBase::op_iheader")
}

int op2::getTableBlockType(std::string name) {
    try {
        static const char* const model[] = {"GEOM1", "GEOM2", "GEOM3", "GEOM4",
                                            "EPT",   "MPT",   "PCOMPTS"};
        static const char* const results[] = {"OAG", "OEF", "OES",    "OGPF",   "ONRG",
                                              "OPG", "OQG", "OQM",    "OSTR",   "OUG",
                                              "BOPHIG", "BOUGV1", "OVG"};
        for (const char* k : model)
            if (name.compare(0, std::strlen(k), k) == 0 && name.size() >= std::strlen(k)) return 1;
        for (const char* k : results)
            if (name.compare(0, std::strlen(k), k) == 0 && name.size() >= std::strlen(k)) return 2;
        return 0;
    }
    DRAVIK_TRACE("op2::getTableBlockType")
}

namespace {

// Leaves the record empty unless the read it guards completes: the words of
// the pieces read before a failure are no record.
class clearOnFailure {
public:
    explicit clearOnFailure(std::vector<int>& words) : words(words) {}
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

} // namespace

namespace {

// Reads the first length marker of a Fortran record of n words and checks it.
void expectMarker(std::istream& is, int n, bool swap, const char* mismatch) {
    int marker;
    is.read(reinterpret_cast<char*>(&marker), 4);
    if (is.fail()) DRAVIK_RAISE("op2::readTable", "failed read operation");
    if (swap) dravik::util::swapEndiannes4(&marker);
    if (static_cast<std::int64_t>(marker) != 4 * static_cast<std::int64_t>(n)) {
        std::cout << marker << "!=" << 4 * static_cast<std::int64_t>(n) << std::endl;
        DRAVIK_RAISE("op2::readTable", mismatch);
    }
}

// Appends one Fortran record of n words (n > 0, at most the file's size) to
// the words, read straight into their storage.
void appendRecord(std::istream& is, int n, std::vector<int>& words, bool swap) {
    const char* function = "op2::readTable";
    const std::size_t at = words.size();
    expectMarker(is, n, swap, "FORTRAN record length first mismatch!");
    words.resize(at + static_cast<std::size_t>(n));
    is.read(reinterpret_cast<char*>(words.data() + at), 4 * static_cast<std::streamsize>(n));
    if (is.fail()) DRAVIK_RAISE(function, "failed read operation");
    if (swap) dravik::util::swapEndiannes(n, words.data() + at);
    expectMarker(is, n, swap, "FORTRAN record length last mismatch!");
}

// Checks one Fortran record of n words (n > 0, at most the file's size) as
// appendRecord reads it, passing over its words; returns the place of its
// first word.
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

} // namespace

namespace op2 {
int readPieces(std::ifstream& is, std::vector<int>& record, int& closingKey, dataRecord* data);
}

// Reads the pieces of one record. With a data record, the pieces after the
// first are listed in it instead of being joined to the record: the big ones
// checked and left in the file, the small ones kept.
int op2::readPieces(std::ifstream& is, std::vector<int>& record, int& closingKey,
                    dataRecord* data) {
    const char* function = "op2::readTable";
    clearOnFailure guard(record);
    // Pieces after the first are read straight into the record when the
    // file is big enough to hold them; otherwise they are read apart
    // first, so that the record's storage only grows with words that
    // were actually read.
    static std::vector<int> piece;
    std::vector<int> scratch;
    scratch.reserve(4);
    readKey(is, scratch);
    readKey(is, scratch);
    record.clear();
    std::int64_t count = 0;
    int n = readKey(is, scratch);
    while (n > 0) {
        if (count + n > INT_MAX) DRAVIK_RAISE(function, "invalid value of nbr");
        if (count == 0) {
            dravik::util::readWords(is, n, record, op2::swapEndiannes);
            if (static_cast<std::int64_t>(record.size()) != n)
                DRAVIK_RAISE(function, "invalid value of nbr");
        } else if (4 * static_cast<std::int64_t>(n) <= fileBytes) {
            if (data == nullptr) {
                appendRecord(is, n, record, op2::swapEndiannes);
            } else if (n < smallPiece) {
                data->later.push_back({0, n, static_cast<std::int64_t>(data->kept.size())});
                appendRecord(is, n, data->kept, op2::swapEndiannes);
            } else {
                data->later.push_back({passRecord(is, n, op2::swapEndiannes), n, -1});
            }
        } else {
            dravik::util::readWords(is, n, piece, op2::swapEndiannes);
            if (static_cast<std::int64_t>(piece.size()) != n)
                DRAVIK_RAISE(function, "invalid value of nbr");
            std::vector<int>& to = data != nullptr ? data->kept : record;
            if (data != nullptr)
                data->later.push_back({0, n, static_cast<std::int64_t>(to.size())});
            to.insert(to.end(), piece.begin(), piece.end());
        }
        count += n;
        n = readKey(is, scratch);
    }
    closingKey = n;
    guard.succeeded();
    return static_cast<int>(count);
}

int op2::readTable(std::ifstream& is, std::vector<int>& record, int& closingKey) {
    try {
        return readPieces(is, record, closingKey, nullptr);
    }
    DRAVIK_TRACE("op2::readTable")
}

int op2::readDataRecord(std::ifstream& is, dataRecord& record, int& closingKey) {
    try {
        record.is = &is;
        record.total = 0;
        record.later.clear();
        record.kept.clear();
        // The places of the pieces are only found again in a file whose
        // size is known (a seekable one).
        const int count =
            readPieces(is, record.first, closingKey, fileBytes > 0 ? &record : nullptr);
        record.end = static_cast<std::int64_t>(is.tellg());
        if (record.end < 0) DRAVIK_RAISE("op2::readTable", "failed read operation");
        record.total = static_cast<std::size_t>(count);
        return count;
    }
    DRAVIK_TRACE("op2::readTable")
}

void op2::restoreEnd(dataRecord& record) {
    try {
        if (record.is == nullptr || record.later.empty()) return;
        record.is->clear();
        record.is->seekg(record.end, std::ios::beg);
        if (record.is->fail()) DRAVIK_RAISE("op2::restoreEnd", "failed seek operation");
        // Done once: the words left in the file are no longer the record's.
        record.later.clear();
        record.total = record.first.size();
    }
    DRAVIK_TRACE("op2::restoreEnd")
}

op2::entryCursor::entryCursor(dataRecord& record, int entrySize)
    : record(record), size(entrySize > 0 ? static_cast<std::size_t>(entrySize) : 1),
      at(record.first.data()), stop(record.first.data() + record.first.size()) {}

bool op2::entryCursor::load() {
    const char* function = "op2::entryCursor";
    // The words of a piece are read in chunks that stay in the cache while
    // their entries are decoded.
    const std::size_t chunkWords = 65536;
    while (piece < record.later.size() &&
           pieceDone == static_cast<std::size_t>(record.later[piece].words)) {
        ++piece;
        pieceDone = 0;
    }
    if (piece >= record.later.size()) return false;
    const dataRecord::pieceAt& p = record.later[piece];
    if (p.keptAt >= 0) {
        pieceDone = static_cast<std::size_t>(p.words);
        at = record.kept.data() + p.keptAt;
        stop = at + p.words;
        return true;
    }
    const std::size_t m =
        std::min(chunkWords, static_cast<std::size_t>(p.words) - pieceDone);
    if (record.chunk.size() < chunkWords) record.chunk.resize(chunkWords);
    std::ifstream& is = *record.is;
    is.clear();
    is.seekg(p.offset + 4 * static_cast<std::int64_t>(pieceDone), std::ios::beg);
    is.read(reinterpret_cast<char*>(record.chunk.data()), 4 * static_cast<std::streamsize>(m));
    // The file was checked as it was read first: only a file changed since
    // then fails here.
    if (is.fail() || is.gcount() != 4 * static_cast<std::streamsize>(m))
        DRAVIK_RAISE(function, "failed read operation");
    if (swapEndiannes) dravik::util::swapEndiannes(static_cast<int>(m), record.chunk.data());
    pieceDone += m;
    at = record.chunk.data();
    stop = at + m;
    return true;
}

const int* op2::entryCursor::straddling() {
    try {
        std::vector<int>& carry = record.carry;
        if (carry.size() < size) carry.resize(size);
        std::size_t have = static_cast<std::size_t>(stop - at);
        std::copy(at, stop, carry.data());
        at = stop;
        while (have < size) {
            if (!load()) DRAVIK_RAISE("op2::entryCursor", "entry beyond the data record");
            const std::size_t m = std::min(size - have, static_cast<std::size_t>(stop - at));
            std::copy(at, at + m, carry.data() + have);
            at += m;
            have += m;
        }
        return carry.data();
    }
    DRAVIK_TRACE("op2::entryCursor::next")
}

void op2::skipBlock(std::ifstream& is) {
    try {
        std::vector<int> scratch;
        scratch.reserve(4);
        for (;;) {
            readKey(is, scratch);
            readKey(is, scratch);
            int n = readKey(is, scratch);
            while (n > 0) {
                dravik::util::skipFortranRecords(is, 1, swapEndiannes);
                n = readKey(is, scratch);
            }
            if (n == 0) return;
        }
    }
    DRAVIK_TRACE("op2::skipBlock")
}

namespace {

bool startsWith(const std::string& name, const char* keyword) {
    return name.compare(0, std::strlen(keyword), keyword) == 0 &&
           name.size() >= std::strlen(keyword);
}

bool isEndMarker(const std::vector<int>& r) {
    return r.size() >= 3 && r[0] == 65535 && r[1] == 65535 && (r[2] == 65535 || r[2] == 25535);
}

} // namespace

void op2::scanIFPRecord(std::ostream& os, std::string blockName, int* /*trailer*/, dataBase& db,
                        int recordLength, std::vector<int>& record) {
    try {
        if (recordLength < 0 || static_cast<std::size_t>(recordLength) > record.size())
            DRAVIK_RAISE("op2::scanIFPRecord", "record length out of the record's words");
        if (startsWith(blockName, "GEOM3")) return;
        if (startsWith(blockName, "PCOMPTS")) {
            elemprop::scanOp2Pcompts(db.getProperties(), blockName, recordLength, record);
            return;
        }
        if (recordLength < 3)
            DRAVIK_RAISE("op2::scanIFPRecord", "IFP record of fewer than three words");
        if (isEndMarker(record)) return;
        const int w0 = record[0], w1 = record[1], w2 = record[2];
        if (startsWith(blockName, "GEOM1")) {
            const bool cord = (w0 == 1701 && w1 == 17 && w2 == 6) ||
                              (w0 == 1801 && w1 == 18 && w2 == 5) ||
                              (w0 == 1901 && w1 == 19 && w2 == 7) ||
                              (w0 == 2001 && w1 == 20 && w2 == 9) ||
                              (w0 == 2101 && w1 == 21 && w2 == 8) ||
                              (w0 == 2201 && w1 == 22 && w2 == 10);
            if (cord) {
                coordSys::scanOp2Record(db, blockName, recordLength, record);
                return;
            }
            if (w0 == 4501 && w1 == 45 && w2 == 1) {
                node::scanOp2Record(db, blockName, recordLength, record);
                return;
            }
        } else if (startsWith(blockName, "GEOM2")) {
            element::scanOp2Record(db, blockName, recordLength, record);
            return;
        } else if (startsWith(blockName, "GEOM4")) {
            mpc::scanOp2Record(db.getMpcs(), db.getRbes(), blockName, recordLength, record);
            return;
        } else if (startsWith(blockName, "EPT")) {
            elemprop::scanOp2Record(db.getProperties(), blockName, recordLength, record);
            return;
        } else if (startsWith(blockName, "MPT")) {
            material::scanOp2Record(db.getMaterials(), blockName, recordLength, record);
            return;
        }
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
            os << std::setw(4) << k << "=" << ((word >> bit) & 1u);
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
        for (std::size_t i = 0; i < m; ++i) {
            char text[5] = {0, 0, 0, 0, 0};
            std::memcpy(text, &words[i], 4);
            const std::size_t len = std::strlen(text);
            std::memset(text + len, 0, 4 - len);
            if (swapEndiannes) {
                std::swap(text[0], text[3]);
                std::swap(text[1], text[2]);
            }
            std::string s(text);
            for (char& c : s)
                if (c == '\n') c = ' ';
            float f;
            std::memcpy(&f, &words[i], 4);
            os << "   " << std::setw(8) << i + 1 << std::dec << std::setw(12) << words[i]
               << std::setw(18) << f << std::setw(3) << " " << "\"" << s << "\"" << "\n";
        }
    }
    DRAVIK_TRACE("op2::writeTable")
}

} // namespace nastran
} // namespace dravik
