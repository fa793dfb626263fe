/*
 * Builds an XDB file in memory as a list of blocks of 1024 words and writes it in one pass. Blocks
 * are numbered from 1, so block n sits at index n - 1, and the links between blocks hold these
 * numbers. Adding a table appends its data blocks, then its index and map blocks if asked for, and
 * keeps its dictionary words aside. Those words reach the dictionary block only at the write, so
 * the tables must be added before it.
 */
#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_XDBWRITER_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_XDBWRITER_HPP

// Writer of little-endian XDB files for the benchmarks and the examples:
// the global block, the dictionary, then each table's data chain, block index
// and map blocks, as the solver lays them out, with one static sub-case.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "NASTRAN/xdb/records.hpp"

namespace testing_support {

class xdbWriter {
public:
    typedef std::int32_t word;
    static constexpr int B = 1024; // words per block

    // Blocks 1 and 2 are held for the global block and the dictionary, so the first table starts
    // at block 3.
    xdbWriter() : blocks(2, block()) {}

    // A table of records of recordSize words, whose data blocks begin with
    // the record keys given to the map; returns its first data block.
    int table(const char* name, int recordSize, const std::vector<word>& records,
              std::map<int, int> entryWords, bool withMap) {
        namespace layout = dravik::nastran::xdbRecord;
        // Records never straddle two blocks, so recordSize must lie between 1 and the payload.
        // With 10 records per block, 25 records take (25 + 9) / 10 = 3 blocks, the last holding 5.
        const int perBlock = payload() / recordSize;
        const int nbrRecords = static_cast<int>(records.size()) / recordSize;
        const int nbrData = (nbrRecords + perBlock - 1) / perBlock;
        // The number that the next appended block will get; the links below hold only while
        // nothing else is appended during the loop.
        const int first = static_cast<int>(blocks.size()) + 1;
        std::vector<std::pair<int, int>> firstKeys;
        for (int b = 0; b < nbrData; ++b) {
            std::vector<word> blk = block();
            const int count = std::min(perBlock, nbrRecords - b * perBlock);
            // Zero ends the chain.
            blk[layout::chainBlock::next] = b + 1 < nbrData ? first + b + 1 : 0;
            blk[layout::chainBlock::count] = count;
            const word* from = &records[static_cast<std::size_t>(b) * perBlock * recordSize];
            std::memcpy(&blk[layout::chainBlock::data], from,
                        static_cast<std::size_t>(count) * recordSize * sizeof(word));
            // Word 0 of a block's first record is its key, which the map pairs with the block's
            // number.
            firstKeys.emplace_back(from[0], first + b);
            blocks.push_back(blk);
        }
        using namespace layout;
        // These words replace any that the caller gave at the same places.
        entryWords[dictEntry::countInRecords] = 1;
        entryWords[dictEntry::firstDataBlock] = first;
        entryWords[dictEntry::recordSize] = recordSize;
        entryWords[dictEntry::nbrRecords] = nbrRecords;
        // Appends the index and map blocks, so it must come after the data blocks. Without a map
        // the word stays as the caller gave it, or zero.
        if (withMap) entryWords[dictEntry::mapIndexBlock] = mapOf(firstKeys);
        entries.emplace_back(name, entryWords);
        return first;
    }

    static int nbrBlocksOf(int recordSize, std::size_t words) {
        // The same rounding as in table, counting data blocks only, not the index or the maps.
        const int perBlock = payload() / recordSize;
        const int n = static_cast<int>(words) / recordSize;
        return (n + perBlock - 1) / perBlock;
    }

    // SUBCASES and SUBCTITL of one static sub-case (id 1) named lcName.
    void staticSubCase(const std::string& lcName) {
        std::vector<word> subcase(8, 0);
        subcase[0] = 1;
        subcase[3] = 1;
        table("SUBCASES", 8, subcase, {}, false);
        // One key word and three texts of 32 words: 1 + 3 * 32 = 97.
        std::vector<word> titles(97, 0);
        titles[0] = 1;
        text(titles, 1, "TITLE", 32);
        text(titles, 33, lcName, 32);
        text(titles, 65, "", 32);
        table("SUBCTITL", 97, titles, {}, false);
    }

    // The dictionary words of a result table of sub-case 1, statics.
    static std::map<int, int> resultEntry() {
        namespace layout = dravik::nastran::xdbRecord;
        return {{layout::dictEntry::subCase, 1}, {layout::dictEntry::approach, 1}};
    }

    // The words of a record layout, to be appended to a table.
    template <class T>
    static std::vector<word> layoutWords(const T& r) {
        // The layout must be a whole number of words, as its bytes are copied unchanged.
        std::vector<word> w(sizeof r / sizeof(word));
        std::memcpy(w.data(), &r, sizeof r);
        return w;
    }

    // Writes the file: global block, dictionary, every table.
    void write(const std::string& path) {
        using namespace dravik::nastran::xdbRecord;
        blocks[0][globalInfo::blockSize] = B;
        // Final only once every table is in.
        blocks[0][globalInfo::nbrBlocks] = static_cast<word>(blocks.size());
        blocks[0][globalInfo::dictionaryBlock] = 2;
        std::vector<word>& dict = blocks[1];
        dict[chainBlock::count] = static_cast<word>(entries.size());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            // Entries follow one another at a fixed stride, all in block 2; words not set stay
            // zero.
            const int at = chainBlock::data + dictEntry::words * static_cast<int>(e);
            text(dict, at + dictEntry::name, entries[e].first, 2);
            for (const auto& p : entries[e].second) dict[static_cast<std::size_t>(at + p.first)] = p.second;
        }
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        for (const auto& b : blocks)
            os.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(B * 4));
    }

    // Blank-padded text over nbr words from at.
    static void text(std::vector<word>& b, int at, const std::string& s, int nbr) {
        for (int k = 0; k < nbr; ++k) {
            char part[4] = {' ', ' ', ' ', ' '};
            // "TITLE" gives "TITL", then "E" and three blanks, then blank words; text beyond 4 *
            // nbr characters is cut.
            for (int c = 0; c < 4; ++c)
                if (static_cast<std::size_t>(4 * k + c) < s.size()) part[c] = s[4 * k + c];
            std::memcpy(&b[static_cast<std::size_t>(at + k)], part, 4);
        }
    }

private:
    static int payload() { return B - dravik::nastran::xdbRecord::chainBlock::data; }
    static std::vector<word> block() { return std::vector<word>(B, 0); }

    int mapOf(const std::vector<std::pair<int, int>>& firstKeys) {
        using namespace dravik::nastran::xdbRecord;
        const int pairsPerMap = (B - mapData::pairs) / 2;
        const int nbrMaps = (static_cast<int>(firstKeys.size()) + pairsPerMap - 1) / pairsPerMap;
        // The index block goes in before its maps, so map m gets number index + 1 + m.
        const int index = static_cast<int>(blocks.size()) + 1;
        blocks.push_back(block());
        blocks.back()[mapIndex::count] = nbrMaps;
        for (int m = 0; m < nbrMaps; ++m) {
            // Looked up anew on each pass, since appending a map may move the list's storage and
            // leave a kept reference dangling.
            blocks[static_cast<std::size_t>(index - 1)][static_cast<std::size_t>(mapIndex::firstBlock + 2 * m)] =
                index + 1 + m;
            std::vector<word> map = block();
            map[mapData::fieldSize] = 2;
            const int from = m * pairsPerMap;
            // With 500 pairs per map, 1200 keys need 3 maps, and the last takes 1200 - 1000 = 200.
            const int count = std::min(pairsPerMap, static_cast<int>(firstKeys.size()) - from);
            map[mapData::count] = count;
            for (int p = 0; p < count; ++p) {
                map[static_cast<std::size_t>(mapData::pairs + 2 * p)] = firstKeys[from + p].first;
                map[static_cast<std::size_t>(mapData::pairs + 2 * p + 1)] = firstKeys[from + p].second;
            }
            blocks.push_back(map);
        }
        return index;
    }

    std::vector<std::vector<word>> blocks;
    std::vector<std::pair<std::string, std::map<int, int>>> entries;
};

} // namespace testing_support

#endif
