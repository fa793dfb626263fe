/*
 * Reads numbered blocks of words from the open xdbFile stream and assembles them into tables, maps
 * and text. A block number becomes a byte offset, the block is read with the swapEndiannes
 * setting, and word 1 of a chained block gives the next block number until one that is zero or
 * negative. The table and map readers start from a dictionary entry, whose words tell where the
 * data begins and how it is counted. Chains and counts are held against the file size, so damaged
 * data raises an error instead of looping or reading past a block.
 */
#include "NASTRAN/xdb/xdb.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

namespace {

// Block numbers start at 1 and block sizes are in 4-byte words: block 3 of a file with 1024-word
// blocks starts at byte 2 * 1024 * 4 = 8192. The factors are widened before the product, because
// an int would overflow in a file beyond 2 GB.
std::ios::pos_type blockPosition(int blockNbr, int blockSize) {
    return std::ios::pos_type(static_cast<std::streamoff>(blockNbr - 1) *
                              static_cast<std::streamoff>(blockSize) * 4);
}

void checkBlockNumber(const char* function, int blockNbr, int nbrBlocks) {
    if (blockNbr < 1 || blockNbr > nbrBlocks) {
        std::cout << "index = " << blockNbr << std::endl;
        std::cout << "getNbrBlocks() = " << nbrBlocks << std::endl;
        DRAVIK_RAISE(function, "invalid index");
    }
}

} // namespace

// Upper bound on the blocks a chain without repetition can have: the smaller of the whole blocks
// present in the file and getNbrBlocks(). With 1024-word blocks, a file of 41000 bytes holds 41000
// / 4096 = 10 whole blocks, so a declared count of 12 still gives 10. Unusable sizes or a failed
// tellg give 0, and the chain walkers then raise at their first block. The read position is left
// at the end of the file, so a positioned read must follow.
std::int64_t xdb::maxChainLength() {
    const int blockSize = getBlockSize();
    const int nbrBlocks = getNbrBlocks();
    if (blockSize <= 0 || nbrBlocks <= 0) return 0;
    xdbFile.clear();
    xdbFile.seekg(0, std::ios::end);
    const std::streamoff bytes = xdbFile.tellg();
    xdbFile.clear();
    if (bytes <= 0) return 0;
    const std::int64_t inFile = bytes / (static_cast<std::int64_t>(blockSize) * 4);
    return std::min<std::int64_t>(inFile, nbrBlocks);
}

void xdb::readBlock(int blockNbr, std::vector<int>& words) {
    try {
        const int blockSize = getBlockSize();
        checkBlockNumber("xdb::readBlock", blockNbr, getNbrBlocks());
        // A read that failed earlier must not make this one fail.
        xdbFile.clear();
        xdbFile.seekg(blockPosition(blockNbr, blockSize));
        readWords(xdbFile, swapEndiannes, blockSize, words);
    }
    DRAVIK_TRACE("xdb::readBlock")
}

// Reads from wherever the stream stands, with no seek, no clearing of the error state and no
// number check. The caller must have positioned the stream.
void xdb::readBlock(std::vector<int>& words) {
    try {
        readWords(xdbFile, swapEndiannes, getBlockSize(), words);
    }
    DRAVIK_TRACE("xdb::readBlock")
}

void xdb::readStorageBlock(int blockNbr, std::vector<int>& words) {
    try {
        const int blockSize = getBlockSize();
        checkBlockNumber("xdb::readStorageBlock", blockNbr, getNbrBlocks());
        xdbFile.clear();
        readStorageBuffer(xdbFile, swapEndiannes, blockPosition(blockNbr, blockSize), blockSize,
                          words);
    }
    DRAVIK_TRACE("xdb::readStorageBlock")
}

// Collects the counted payload of each block in a chain. Words 0 to 3 are the block header: word 1
// is the next block and word 3 the count, in records or in words depending on countInRecords. The
// name of the calling method is passed in so that errors carry it. A firstBlock of zero or less
// gives an empty result; after an error, words may hold the part gathered so far.
void xdb::walkChain(const char* function, int firstBlock, bool countInRecords, int recordSize,
                    std::vector<int>& words) {
    words.clear();
    const int blockSize = getBlockSize();
    if (firstBlock <= 0) return;
    const std::int64_t maxLength = maxChainLength();
    const std::int64_t payload = static_cast<std::int64_t>(blockSize) - 4;
    std::vector<int> block;
    std::int64_t visited = 0;
    for (int blockNbr = firstBlock; blockNbr > 0;) {
        // A chain longer than the blocks the file holds comes back to a
        // block already read.
        if (++visited > maxLength) {
            std::cout << "block = " << blockNbr << std::endl;
            DRAVIK_RAISE(function, "block chain loop");
        }
        readBlock(blockNbr, block);
        const int next = block.at(1);
        const int count = block.at(3);
        // The product is formed in 64 bits, where two ints cannot overflow. A count of 5 records
        // of 24 words gives 120 words to copy; a zero or negative count adds nothing, but the
        // chain still goes on to the next block.
        std::int64_t n = count;
        if (countInRecords) n *= recordSize;
        if (count <= 0 || n < 0) n = 0;
        if (n > payload) {
            std::cout << "block = " << blockNbr << std::endl;
            std::cout << "count = " << count << std::endl;
            DRAVIK_RAISE(function, "block count exceeds the block");
        }
        words.insert(words.end(), block.begin() + 4, block.begin() + 4 + n);
        blockNbr = next;
    }
}

// Takes everything after the four header words of each block and ignores the count in word 3, so
// unused words at the end of a block are included. The overload with a record size keeps only the
// counted part.
void xdb::readBlockSet(int firstBlock, std::vector<int>& words) {
    try {
        words.clear();
        if (firstBlock <= 0) return;
        const std::int64_t maxLength = maxChainLength();
        std::vector<int> block;
        std::int64_t visited = 0;
        for (int blockNbr = firstBlock; blockNbr > 0;) {
            if (++visited > maxLength) {
                std::cout << "block = " << blockNbr << std::endl;
                DRAVIK_RAISE("xdb::readBlockSet", "block chain loop");
            }
            readBlock(blockNbr, block);
            const int next = block.at(1);
            if (block.size() > 4) words.insert(words.end(), block.begin() + 4, block.end());
            blockNbr = next;
        }
    }
    DRAVIK_TRACE("xdb::readBlockSet")
}

void xdb::readBlockSet(int firstBlock, int recordSize, std::vector<int>& words) {
    try {
        walkChain("xdb::readBlockSet", firstBlock, true, recordSize, words);
    }
    DRAVIK_TRACE("xdb::readBlockSet")
}

void xdb::fillHead(const dictEntryKey& key, std::vector<int>& entry) {
    try {
        fillDictEntry(key, entry);
    }
    DRAVIK_TRACE("xdb::fillHead")
}

// The entry steers the read: word 15 is the first data block, word 13 equal to 1 means that block
// counts are in records, and word 16 is the record size. The entry is returned as well, which
// spares the caller a second lookup.
void xdb::fillTable(const dictEntryKey& key, std::vector<int>& entry, std::vector<int>& words) {
    try {
        words.clear();
        fillDictEntry(key, entry);
        walkChain("xdb::fillTable", entry.at(15), entry.at(13) == 1, entry.at(16), words);
    }
    DRAVIK_TRACE("xdb::fillTable")
}

void xdb::fillTable(const dictEntryKey& key, std::vector<int>& words) {
    try {
        std::vector<int> entry;
        fillTable(key, entry, words);
    }
    DRAVIK_TRACE("xdb::fillTable")
}

// Word 14 of the entry names an index block, which lists the data blocks that hold the pairs. In
// the index block, word 22 is the number of data blocks and their numbers stand in every second
// word from 26 on.
void xdb::fillMap(const dictEntryKey& key, std::map<int, int>& pairs) {
    try {
        pairs.clear();
        std::vector<int> entry;
        fillDictEntry(key, entry);
        const std::int64_t blockSize = getBlockSize();
        std::vector<int> index;
        readBlock(entry.at(14), index);
        const int nbrMapBlocks = index.at(22);
        // Keeps the index reads below inside the block: with 1024 words, 26 + 2 * 499 = 1024 still
        // passes and 500 is refused. A zero or negative count skips the loop and leaves the map
        // empty.
        if (nbrMapBlocks > 0 && 26 + 2 * static_cast<std::int64_t>(nbrMapBlocks) > blockSize) {
            std::cout << "block = " << entry.at(14) << std::endl;
            std::cout << "count = " << nbrMapBlocks << std::endl;
            DRAVIK_RAISE("xdb::fillMap", "block count exceeds the block");
        }
        // A map has no more data blocks than the file holds: a larger count
        // would read the same blocks over and over.
        if (nbrMapBlocks > maxChainLength()) {
            std::cout << "block = " << entry.at(14) << std::endl;
            std::cout << "count = " << nbrMapBlocks << std::endl;
            DRAVIK_RAISE("xdb::fillMap", "invalid number of map blocks");
        }
        std::vector<int> data;
        for (int i = 0; i < nbrMapBlocks; ++i) {
            const int dataBlock = index.at(26 + 2 * i);
            readBlock(dataBlock, data);
            if (data.at(0) != 2) DRAVIK_RAISE("xdb::fillMap", "invalid field size");
            const int nbrPairs = data.at(2);
            // This test must precede the loop, since data[] checks no bounds. The last pair ends
            // at word 2 + 2 * nbrPairs, so 1024 words hold at most 510 pairs.
            if (nbrPairs > 0 && 3 + 2 * static_cast<std::int64_t>(nbrPairs) > blockSize) {
                std::cout << "block = " << dataBlock << std::endl;
                std::cout << "count = " << nbrPairs << std::endl;
                DRAVIK_RAISE("xdb::fillMap", "block count exceeds the block");
            }
            // emplace keeps the value already stored, so the first pair wins when a key comes
            // twice.
            for (int j = 0; j < nbrPairs; ++j) pairs.emplace(data[3 + 2 * j], data[4 + 2 * j]);
        }
    }
    DRAVIK_TRACE("xdb::fillMap")
}

// Unpacks nbr words, four characters each, and drops trailing blanks and NULs: two words holding
// "GPFP" and four blanks give "GPFP". A range outside argBlock is an error, and nbr equal to 0
// gives an empty text.
void xdb::convertWordsToString(const std::vector<int>& argBlock, int index, int nbr,
                               std::string& text) const {
    try {
        if (index < 0 || nbr < 0 ||
            static_cast<std::int64_t>(index) + nbr > static_cast<std::int64_t>(argBlock.size())) {
            std::cout << "index = " << index << std::endl;
            std::cout << "nbr = " << nbr << std::endl;
            std::cout << "argBlock.size() = " << argBlock.size() << std::endl;
            DRAVIK_RAISE("xdb::convertWordsToString", "invalid words definition");
        }
        static std::vector<char> scratch;
        const std::size_t nbrChars = 4 * static_cast<std::size_t>(nbr);
        if (scratch.size() < nbrChars + 8) scratch.resize(nbrChars + 8);
        for (int i = 0; i < nbr; ++i) {
            unsigned int w = static_cast<unsigned int>(argBlock[index + i]);
            unsigned char* c = reinterpret_cast<unsigned char*>(scratch.data() + 4 * i);
            std::memcpy(c, &w, 4);
            // Back to the byte order of the file, which is the order of the
            // characters.
            if (swapEndiannes) {
                std::swap(c[0], c[3]);
                std::swap(c[1], c[2]);
            }
        }
        scratch[nbrChars] = '\0';
        // Stops before the first character, so a field made only of blanks becomes a single blank,
        // not an empty text.
        for (std::size_t i = nbrChars; i > 1; --i) {
            char& c = scratch[i - 1];
            if (c != ' ' && c != '\0') break;
            c = '\0';
        }
        text.assign(scratch.data(), std::strlen(scratch.data()));
    }
    DRAVIK_TRACE("xdb::convertWordsToString")
}

} // namespace nastran
} // namespace dravik
