#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"

using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::failureOf;

namespace {

std::vector<unsigned char> realFile() {
    std::ifstream is(testing_support::nastranFixture("frame_three_bars/bar1.xdb"), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(is), {});
}

std::string writeBytes(const std::string& name, const std::vector<unsigned char>& b) {
    const std::string path = ::testing::TempDir() + name + ".xdb";
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

// Little-endian word at word index i of the file (the real file is
// little-endian).
void setWord(std::vector<unsigned char>& b, std::size_t i, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.at(4 * i + static_cast<std::size_t>(k)) = static_cast<unsigned char>(v >> (8 * k));
}

// Everything the reader does with a file it is given: open, dictionary,
// equivalence tables, then every table and every map.
void readAll(xdb& r, const std::string& path) {
    r.setForceSwapEndiannes(0);
    r.open(path, false);
    r.fillDictionnary();
    r.fillEqExInE();
    r.fillEqExInG();
    std::vector<int> entry, words;
    std::map<int, int> pairs;
    for (const auto& e : r.getDictEntryPositions()) {
        r.fillTable(e.first, entry, words);
        if (entry.at(14) > 0) r.fillMap(e.first, pairs);
    }
}

const std::size_t B = 1024;  // words per block of the real file

} // namespace

TEST(XdbDamaged, PatchedCopiesOfTheRealFileFailClearly) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    const std::vector<unsigned char> good = realFile();
    ASSERT_EQ(good.size(), 80u * B * 4);
    {
        xdb r;
        CoutCapture out;
        readAll(r, writeBytes("bar1_intact", good));
    }
    struct {
        const char* what;
        std::size_t word;  // word index in the file
        std::uint32_t value;
        const char* message;
    } patches[] = {
        // Block 3 is the dictionary: its next-block word names itself.
        {"dictionary chain loop", 2 * B + 1, 3, "block chain loop"},
        // The dictionary announces 2^30 entries.
        {"huge dictionary count", 2 * B + 3, 0x40000000u, "block count exceeds the block"},
        // EQEXING data (block 45): modulus 0.
        {"grid modulus 0", 44 * B + 4 + 4, 0, "invalid modulus"},
        // EQEXINE data (block 48): the modulus pair becomes an ignored pair.
        {"element before the modulus", 47 * B + 4 + 2, 0xffffffffu, "invalid modulus"},
        {"next block beyond the block count", 2 * B + 1, 81, "invalid index"},
    };
    for (const auto& p : patches) {
        SCOPED_TRACE(p.what);
        std::vector<unsigned char> b = good;
        setWord(b, p.word, p.value);
        xdb r;
        EXPECT_EQ(failureOf([&] { readAll(r, writeBytes("bar1_patched", b)); }), p.message);
    }
    // The block count says 81 blocks, the file holds 80, the dictionary goes
    // on to block 81.
    {
        std::vector<unsigned char> b = good;
        setWord(b, 3, 81);
        setWord(b, 2 * B + 1, 81);
        xdb r;
        EXPECT_EQ(failureOf([&] { readAll(r, writeBytes("bar1_count", b)); }),
                  "error in read operation");
    }
    // Cut inside block 64 (the sub-case titles).
    std::vector<unsigned char> cut(good.begin(), good.begin() + 63 * B * 4 + 100);
    xdb r;
    EXPECT_EQ(failureOf([&] { readAll(r, writeBytes("bar1_cut", cut)); }), "error in read operation");
}

// Random damage to the real file: whatever the bytes, reading ends with
// success or a dravik::err (the sanitized build catches any other fault).
TEST(XdbDamaged, RandomDamageEndsInSuccessOrAnError) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    const std::vector<unsigned char> good = realFile();
    ASSERT_FALSE(good.empty());
    std::mt19937 rng(20261217);
    // Words worth hitting: block headers, the dictionary, the small tables.
    const std::size_t hot[] = {0, 3, 8, 2 * B, 44 * B, 47 * B, 65 * B, 66 * B, 67 * B, 63 * B};
    const std::uint32_t values[] = {0, 1, 2, 3, 24, 80, 81, 1023, 1024, 0x7fffffffu, 0x80000000u,
                                    0xffffffffu, 0x40000000u};
    for (int trial = 0; trial < 150; ++trial) {
        std::vector<unsigned char> b = good;
        const int nbrHits = 1 + static_cast<int>(rng() % 4);
        for (int h = 0; h < nbrHits; ++h) {
            const std::size_t word = hot[rng() % std::size(hot)] + rng() % 40;
            setWord(b, word, values[rng() % std::size(values)]);
        }
        if (rng() % 5 == 0) b.resize(rng() % b.size());
        const std::string path = writeBytes("bar1_random", b);
        CoutCapture out;
        try {
            xdb r;
            readAll(r, path);
        } catch (const dravik::err&) {
        } catch (...) {
            ADD_FAILURE() << "trial " << trial << ": a foreign exception left the reader";
        }
    }
}

// A reading of the whole file that fails on a damaged table, whichever table
// it is, leaves the stored results as they were: those made by the tables
// read before it are removed, those it added entries to are put back, and
// the others are not touched.
TEST(XdbDamaged, AFailedReadingLeavesTheStoredResultsAsTheyWere) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    const std::vector<unsigned char> good = realFile();
    const std::string intact = writeBytes("bar1_whole", good);
    const std::string deck = testing_support::nastranFixture("frame_three_bars/bar1.dat");
    auto listing = [](const dravik::nastran::dataBase& db) {
        std::ostringstream os;
        db.writeLongRes(os);
        return os.str();
    };
    CoutCapture out;
    // The model, bare or with the file's results less those of grid point 2
    // and element 2, which a reading adds to them.
    auto model = [&](dravik::nastran::dataBase& db, bool filled) {
        db.readBdf(deck, {}, "", {}, false, false);
        if (!filled) return;
        db.readXdb(intact, 0, {}, {}, {});
        for (auto& entry : db.getResults()) {
            const dravik::result whole = *entry.second;
            entry.second->clearData();
            for (const auto& e : whole.getData())
                if (e.first.getElemId() != 2 && e.first.getNodeId() != 2) entry.second->insertKeyVal(e.first, e.second);
        }
    };
    int failed = 0;
    // Each block in turn names itself as the next one of its chain.
    for (std::size_t block = 3; block < good.size() / (4 * B); ++block) {
        std::vector<unsigned char> b = good;
        setWord(b, block * B + 1, static_cast<std::uint32_t>(block + 1));
        const std::string path = writeBytes("bar1_loop", b);
        for (bool filled : {false, true}) {
            dravik::nastran::dataBase db;
            model(db, filled);
            if (filled) {
                ASSERT_EQ(db.getResultSize(" THREE BAR FRAME MODEL", "Statics", "Beam Forces"), 2);
            }
            const std::string before = listing(db);
            try {
                db.readXdb(path, 0, {}, {}, {});
                continue;
            } catch (const dravik::err&) {
            }
            failed += filled;
            EXPECT_EQ(listing(db), before) << "block " << block << (filled ? " filled" : " bare");
        }
    }
    EXPECT_GT(failed, 0);
}
