#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_XDBIMAGE_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_XDBIMAGE_HPP

// Builder of small XDB files for the cases the real files do not have. An
// image is a list of blocks of B words; number words are written in the
// chosen byte order, text words as their characters in file order (texts are
// never byte-swapped with the numbers).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "NASTRAN/xdb/records.hpp"

namespace testing_support {

// The positions of the words of the file structure, as the reader names them.
namespace xdbLayout = dravik::nastran::xdbRecord;

class xdbImage {
public:
    // A file of nbrBlocks blocks of blockSize words; block 1 holds the block
    // size, the block count and the first dictionary block (2).
    xdbImage(int blockSize, int nbrBlocks)
        : B(blockSize), blocks(static_cast<std::size_t>(nbrBlocks),
                               std::vector<std::int32_t>(static_cast<std::size_t>(blockSize), 0)) {
        w(1, xdbLayout::globalInfo::blockSize) = blockSize;
        w(1, xdbLayout::globalInfo::nbrBlocks) = nbrBlocks;
        w(1, xdbLayout::globalInfo::dictionaryBlock) = 2;
    }

    std::int32_t& w(int block, int word) {
        return blocks.at(static_cast<std::size_t>(block - 1)).at(static_cast<std::size_t>(word));
    }
    int blockSize() const { return B; }

    // Blank-padded text over nbrWords words from word.
    void text(int block, int word, const std::string& s, int nbrWords) {
        for (int k = 0; k < nbrWords; ++k) {
            std::string part(4, ' ');
            for (int c = 0; c < 4; ++c) {
                std::size_t i = static_cast<std::size_t>(4 * k + c);
                if (i < s.size()) part[static_cast<std::size_t>(c)] = s[i];
            }
            texts[{block, word + k}] = part;
        }
    }

    // Chain block header: next block and count.
    void chain(int block, int next, int count) {
        w(block, xdbLayout::chainBlock::next) = next;
        w(block, xdbLayout::chainBlock::count) = count;
    }

    // A dictionary entry at rank e of a dictionary block (24 words from 4):
    // name, then the given words.
    void entry(int block, int e, const std::string& name, std::map<int, int> words) {
        const int at = xdbLayout::chainBlock::data + xdbLayout::dictEntry::words * e;
        text(block, at + xdbLayout::dictEntry::name, name, 2);
        for (const auto& p : words) w(block, at + p.first) = p.second;
    }

    // Records from word 4 of a block.
    void data(int block, const std::vector<std::int32_t>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            w(block, xdbLayout::chainBlock::data + static_cast<int>(i)) = values[i];
    }

    std::vector<unsigned char> bytes(bool bigEndian) const {
        std::vector<unsigned char> out;
        out.reserve(blocks.size() * static_cast<std::size_t>(B) * 4);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            for (std::size_t i = 0; i < blocks[b].size(); ++i) {
                auto t = texts.find({static_cast<int>(b) + 1, static_cast<int>(i)});
                if (t != texts.end()) {
                    out.insert(out.end(), t->second.begin(), t->second.end());
                    continue;
                }
                const std::uint32_t v = static_cast<std::uint32_t>(blocks[b][i]);
                for (int k = 0; k < 4; ++k) {
                    const int shift = bigEndian ? 24 - 8 * k : 8 * k;
                    out.push_back(static_cast<unsigned char>((v >> shift) & 0xff));
                }
            }
        }
        return out;
    }

    // Writes the image (cut to maxBytes when given) into the test's temporary
    // directory and returns the path.
    std::string write(const std::string& fileName, bool bigEndian,
                      std::size_t maxBytes = static_cast<std::size_t>(-1)) const {
        // Test cases run in parallel processes: each writes its own files,
        // named after the test and the process. Parameterized tests have
        // '/' in their names: every character that cannot stand in a file
        // name is replaced.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." +
                                                 test->name() + "."
                                           : std::string();
        name += std::to_string(static_cast<long>(::getpid())) + "." + fileName +
                (bigEndian ? "_be" : "_le") + ".xdb";
        const std::string path = ::testing::TempDir() + safeName(name);
        std::vector<unsigned char> b = bytes(bigEndian);
        if (b.size() > maxBytes) b.resize(maxBytes);
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        os.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        os.close();
        EXPECT_TRUE(os.good()) << "cannot write \"" << path << "\"";
        writtenFiles().paths.insert(path);
        return path;
    }

private:
    // The files written by this process, removed when it ends, so that runs
    // leave nothing behind in the temporary directory.
    struct fileList {
        std::set<std::string> paths;
        ~fileList() {
            for (const std::string& p : paths) std::remove(p.c_str());
        }
    };
    static fileList& writtenFiles() {
        static fileList files;
        return files;
    }

    // The name with every character other than [A-Za-z0-9_.-] replaced; two
    // names that come out alike get a numbered suffix, so that a name always
    // gives the same file and different names different files.
    static std::string safeName(const std::string& name) {
        static std::map<std::string, std::string> given;
        static std::set<std::string> taken;
        const auto known = given.find(name);
        if (known != given.end()) return known->second;
        std::string safe = name;
        for (char& c : safe) {
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
            if (!ok) c = '_';
        }
        std::string unique = safe;
        for (int k = 1; taken.count(unique) != 0; ++k) unique = std::to_string(k) + "." + safe;
        taken.insert(unique);
        given.emplace(name, unique);
        return unique;
    }

    int B;
    std::vector<std::vector<std::int32_t>> blocks;
    std::map<std::pair<int, int>, std::string> texts;
};

// One table of a synthetic file: its dictionary entry words, its record
// size and the records of each of its data blocks (chained in that order),
// with texts laid over record words, and optionally a block index (an index
// block and one map data block pairing the first key of each data block with
// its number).
struct xdbTableLayout {
    struct text {
        int word;  // among the data words of the block
        std::string value;
        int nbrWords;
    };
    struct block {
        std::vector<std::int32_t> words;
        std::vector<text> texts;
        int count = -1;  // block word 3; -1: the number of whole records
    };
    std::string name;
    std::map<int, int> entryWords;  // override or add words of the entry
    int recordSize = 1;
    std::vector<block> blocks;
    bool withMap = false;
};

// A table of one data block; a result table (with its block index) has the
// entry words 5 and 7 of a result table set.
inline xdbTableLayout oneBlockTable(const std::string& name, int recordSize,
                                    std::vector<std::int32_t> words, bool result = true) {
    xdbTableLayout t;
    t.name = name;
    t.recordSize = recordSize;
    t.blocks.emplace_back();
    t.blocks.back().words = std::move(words);
    t.withMap = result;
    if (result) {
        t.entryWords[dravik::nastran::xdbRecord::dictEntry::subCase] = 1;
        t.entryWords[dravik::nastran::xdbRecord::dictEntry::approach] = 1;
    }
    return t;
}

// The sub-case titles table of one sub-case 1 whose title is "TITLE" and
// whose subtitle, the name of its load case, is given ("LC1" in most of the
// generated files).
inline xdbTableLayout subCaseTitles(const std::string& subtitle = "LC1") {
    xdbTableLayout titles = oneBlockTable("SUBCTITL", 97, std::vector<std::int32_t>(97, 0), false);
    titles.blocks.back().words[0] = 1;
    titles.blocks.back().texts = {{1, "TITLE", 32}, {33, subtitle, 32}, {65, "", 26}, {91, "", 6}};
    return titles;
}

// A file of block size B holding the tables: block 1 the global information,
// block 2 the dictionary, then the blocks of each table in turn. Entry words
// 13 (1: counts in records), 14 (index block), 15 (first data block), 16
// (record size) and 19 (number of records) are set from the layout, then the
// table's own entry words are applied.
inline xdbImage layoutTables(int B, const std::vector<xdbTableLayout>& tables) {
    int nbrBlocks = 2;
    for (const xdbTableLayout& t : tables)
        nbrBlocks += static_cast<int>(t.blocks.size()) + (t.withMap ? 2 : 0);
    xdbImage img(B, nbrBlocks);
    img.chain(2, 0, static_cast<int>(tables.size()));
    int next = 3;
    for (std::size_t e = 0; e < tables.size(); ++e) {
        const xdbTableLayout& t = tables[e];
        std::map<int, int> words;
        int records = 0;
        const int first = t.blocks.empty() ? 0 : next;
        for (std::size_t b = 0; b < t.blocks.size(); ++b) {
            const xdbTableLayout::block& blk = t.blocks[b];
            const int nbr = next + static_cast<int>(b);
            const int count = blk.count >= 0 ? blk.count
                                             : static_cast<int>(blk.words.size()) / t.recordSize;
            records += count;
            img.chain(nbr, b + 1 < t.blocks.size() ? nbr + 1 : 0, count);
            img.data(nbr, blk.words);
            for (const xdbTableLayout::text& x : blk.texts)
                img.text(nbr, xdbLayout::chainBlock::data + x.word, x.value, x.nbrWords);
        }
        next += static_cast<int>(t.blocks.size());
        words[xdbLayout::dictEntry::countInRecords] = 1;
        words[xdbLayout::dictEntry::firstDataBlock] = first;
        words[xdbLayout::dictEntry::recordSize] = t.recordSize;
        words[xdbLayout::dictEntry::nbrRecords] = records;
        if (t.withMap) {
            const int index = next++;
            const int pairsBlock = next++;
            words[xdbLayout::dictEntry::mapIndexBlock] = index;
            img.w(index, xdbLayout::mapIndex::count) = 1;
            img.w(index, xdbLayout::mapIndex::firstBlock) = pairsBlock;
            img.w(pairsBlock, xdbLayout::mapData::fieldSize) = 2;
            img.w(pairsBlock, xdbLayout::mapData::count) = static_cast<int>(t.blocks.size());
            for (std::size_t b = 0; b < t.blocks.size(); ++b) {
                const int at = xdbLayout::mapData::pairs + 2 * static_cast<int>(b);
                img.w(pairsBlock, at) = t.blocks[b].words.empty() ? 0 : t.blocks[b].words[0];
                img.w(pairsBlock, at + 1) = first + static_cast<int>(b);
            }
        }
        for (const auto& p : t.entryWords) words[p.first] = p.second;
        img.entry(2, static_cast<int>(e), t.name, words);
    }
    return img;
}

} // namespace testing_support

#endif
