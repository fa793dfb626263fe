#ifndef PELOMARIX_TESTS_NASTRAN_XDB_XDBIMAGE_HPP
#define PELOMARIX_TESTS_NASTRAN_XDB_XDBIMAGE_HPP

// Builder of small XDB files for the cases the real files do not have. An
// image is a list of blocks of B words; number words are written in the
// chosen byte order, text words as their characters in file order (texts are
// never byte-swapped with the numbers).

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

class xdbImage {
public:
    // A file of nbrBlocks blocks of blockSize words; block 1 holds the block
    // size, the block count and the first dictionary block (2).
    xdbImage(int blockSize, int nbrBlocks)
        : B(blockSize), blocks(static_cast<std::size_t>(nbrBlocks),
                               std::vector<std::int32_t>(static_cast<std::size_t>(blockSize), 0)) {
        w(1, 0) = blockSize;
        w(1, 3) = nbrBlocks;
        w(1, 8) = 2;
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
        w(block, 1) = next;
        w(block, 3) = count;
    }

    // A dictionary entry at rank e of a dictionary block (24 words from 4):
    // name, then the given words.
    void entry(int block, int e, const std::string& name, std::map<int, int> words) {
        const int at = 4 + 24 * e;
        text(block, at, name, 2);
        for (const auto& p : words) w(block, at + p.first) = p.second;
    }

    // Records from word 4 of a block.
    void data(int block, const std::vector<std::int32_t>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) w(block, 4 + static_cast<int>(i)) = values[i];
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
        const std::string path = ::testing::TempDir() + fileName + (bigEndian ? "_be" : "_le") + ".xdb";
        std::vector<unsigned char> b = bytes(bigEndian);
        if (b.size() > maxBytes) b.resize(maxBytes);
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        os.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return path;
    }

private:
    int B;
    std::vector<std::vector<std::int32_t>> blocks;
    std::map<std::pair<int, int>, std::string> texts;
};

} // namespace testing_support

#endif
