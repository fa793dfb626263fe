/*
 * Writes blocks, chains, maps and tables in readable form to a stream, for inspection. The stream
 * overloads call the reading overloads of the same name, which fill a vector or a map, and pass
 * the words to debugBlock for printing; the type of the second argument selects the overload. The
 * last method is a trial run that opens a file and walks the records of two tables through an
 * accessor, using the dictionary entry and block map of each key.
 */
#include <cstring>
#include <iomanip>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/xdb/accessor.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/xdb/xdbAttach.hpp"

namespace dravik {
namespace nastran {

namespace {
void writeHeading(std::ostream& os, const xdb::dictEntryKey& key) {
    os << "   \"" << key.getName() << "\":" << std::endl;
}
} // namespace

// Prints one line per word, numbered from 1, with the same four bytes shown as an integer, as a
// float and as characters, since the word itself does not tell its type. The other two overloads
// end here; words must point to at least count ints.
void xdb::debugBlock(std::ostream& os, const std::string& prefix, int count,
                     const int* words) const {
    try {
        for (int i = 0; i < count; ++i) {
            const int word = words[i];
            float real;
            // Copying the bytes reinterprets them without converting the value: the integer
            // 1065353216 is shown as the float 1.
            std::memcpy(&real, &word, sizeof real);
            // The bytes as they lie in memory up to the first NUL, in the
            // order of the file.
            char bytes[5] = {0, 0, 0, 0, 0};
            std::memcpy(bytes, &word, 4);
            for (int c = 0; c < 4; ++c)
                if (bytes[c] == '\0') {
                    std::memset(bytes + c, 0, static_cast<std::size_t>(4 - c));
                    break;
                }
            if (swapEndiannes) {
                std::swap(bytes[0], bytes[3]);
                std::swap(bytes[1], bytes[2]);
            }
            std::string text(bytes);
            // A newline inside the text would split the line of this word in two.
            for (char& c : text)
                if (c == '\n') c = ' ';
            os << prefix << std::setw(8) << i + 1 << std::dec << std::setw(12) << word
               << std::setw(18) << real << std::setw(3) << " " << "\"" << text << "\"" << std::endl;
        }
    }
    DRAVIK_TRACE("xdb::debugBlock")
}

void xdb::debugBlock(std::ostream& os, const std::string& prefix, int maxCount,
                     const std::vector<int>& words) const {
    try {
        if (maxCount <= 0 || words.empty()) return;
        // maxCount is known to be positive here, so the cast to an unsigned type cannot turn it
        // into a huge number. A limit of 100 on a block of 1024 words prints 100 lines, and on a
        // block of 64 words it prints 64.
        const int count = static_cast<int>(
            std::min(static_cast<std::size_t>(maxCount), words.size()));
        debugBlock(os, prefix, count, words.data());
    }
    DRAVIK_TRACE("xdb::debugBlock")
}

void xdb::debugBlock(std::ostream& os, const std::string& prefix,
                     const std::vector<int>& words) const {
    try {
        if (words.empty()) return;
        debugBlock(os, prefix, static_cast<int>(words.size()), words.data());
    }
    DRAVIK_TRACE("xdb::debugBlock")
}

// Goes through the blocks by number, not along chains, so blocks that no dictionary entry leads to
// are shown too. At most the first 100 words of each are printed.
void xdb::printBlocks() {
    try {
        const int n = getNbrBlocks();
        std::vector<int> words;
        for (int i = 1; i <= n; ++i) {
            std::cout << std::endl << "brol:" << std::endl << std::endl;
            readBlock(i, words);
            debugBlock(std::cout, " " + util::int2str(i) + ": ", 100, words);
        }
    }
    DRAVIK_TRACE("xdb::printBlocks")
}

void xdb::readBlock(int blockNbr, std::ostream& os) {
    try {
        std::vector<int> words;
        readBlock(blockNbr, words);
        debugBlock(os, "The block of index " + util::int2str(blockNbr) + ":", words);
    }
    DRAVIK_TRACE("xdb::readBlock")
}

// Dumps the chain of a table block by block, header words included and whatever the count in word
// 3 says, where fillTable gives only the counted payload. An unknown key fails before anything is
// written; an error further along the chain leaves the blocks already printed in the output.
void xdb::fillBlocks(const dictEntryKey& key, std::ostream& os) {
    try {
        std::vector<int> entry;
        fillDictEntry(key, entry);
        writeHeading(os, key);
        const int size = getBlockSize();
        const std::int64_t maxLength = maxChainLength();
        std::int64_t visited = 0;
        std::vector<int> words;
        // The step reads the next block number from words, so words must still hold block b when
        // the body ends.
        for (int b = entry.at(15); b > 0; b = words.at(1)) {
            // Counting before the read lets a chain use each block of the file once and stops it
            // at the next one. With room for 10 blocks, a chain running 5, 7, 5 and so on prints
            // ten blocks and then raises.
            if (++visited > maxLength) {
                std::cout << "block = " << b << std::endl;
                DRAVIK_RAISE("xdb::fillBlocks", "block chain loop");
            }
            readBlock(b, words);
            debugBlock(os, "   " + util::int2str(b) + ": ", size, words);
        }
    }
    DRAVIK_TRACE("xdb::fillBlocks")
}

// The pairs come out in ascending order of key, because they pass through a std::map, and not in
// the order of the data blocks. The heading is written only after the whole map has been read.
void xdb::fillMap(const dictEntryKey& key, std::ostream& os) {
    try {
        std::map<int, int> pairs;
        fillMap(key, pairs);
        writeHeading(os, key);
        for (const auto& p : pairs) os << std::setw(20) << p.first << std::setw(10) << p.second << std::endl;
        os << std::endl;
    }
    DRAVIK_TRACE("xdb::fillMap")
}

void xdb::fillTable(const dictEntryKey& key, std::ostream& os) {
    try {
        std::vector<int> words;
        fillTable(key, words);
        writeHeading(os, key);
        debugBlock(os, "fillTable: ", words);
    }
    DRAVIK_TRACE("xdb::fillTable")
}

void xdb::readXdbTEST(dataBase& db, const std::string& fileName, int swapEndianness,
                      std::ostream& os) {
    try {
        // The attachment owns the reader: leaving this scope, also by an
        // error, destroys it and closes the file.
        xdbAttachment att;
        // Declared after att and therefore destroyed before it, so the reader that locXdb points
        // to outlives the accessor.
        xdb::accessor acc;
        att.attachToDbAndOpen(db, fileName, swapEndianness);
        xdb& reader = att.getReader();
        std::vector<dictEntryKey> keys;
        std::vector<int> head;
        std::map<int, int> blockMap;
        for (const char* name : {"GPFP", "GPFV"}) {
            // A name that the dictionary lacks gives an empty list, and its loop is then skipped.
            reader.getDictEntryKeysOfName(name, keys);
            for (const dictEntryKey& key : keys) {
                acc.clear();
                acc.locDb = &db;
                acc.locXdb = &reader;
                acc.dek = key;
                acc.algorithm = 1;
                reader.fillHead(key, head);
                key.write(std::cout);
                std::cout << std::endl;
                for (std::size_t i = 0; i < head.size(); ++i) {
                    std::cout << std::setw(10) << head[i];
                    // Eight words per line, with a line end after the last word too: the 24 words
                    // of an entry fill three lines.
                    if (i % 8 == 7 || i + 1 == head.size()) std::cout << std::endl;
                }
                reader.fillMap(key, blockMap);
                // The accessor gets the addresses of head and blockMap, which are refilled for
                // each key, so both must be filled for this key before restart() and stay
                // unchanged while its records are walked.
                acc.locHead = &head;
                acc.locBlockMap = &blockMap;
                const int* record = acc.restart();
                const int recordSize = acc.fieldSize;
                // restart() gives the first record and ++acc the following one; a null pointer
                // ends the walk, also at once when there is no record.
                for (int r = 0; record != nullptr; ++r, record = ++acc) {
                    for (int p = 0; p < recordSize; ++p) {
                        const int word = record[p];
                        float real;
                        std::memcpy(&real, &word, sizeof real);
                        // The four bytes as they lie in memory, whatever they
                        // are, between double quotes.
                        char text[6] = {'"', 0, 0, 0, 0, '"'};
                        std::memcpy(text + 1, &word, 4);
                        // The explicit length of 6 keeps zero bytes in the text, where a plain C
                        // string would end at the first one.
                        os << std::setw(8) << r << std::setw(4) << p << std::setw(12) << word
                           << std::setw(16) << real << std::setw(8) << std::string(text, 6)
                           << std::endl;
                    }
                }
                std::cout << std::endl;
            }
        }
    }
    DRAVIK_TRACE("xdb::readXdbTEST")
}

} // namespace nastran
} // namespace dravik
