#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/util.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::util;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::operator+;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;

namespace {

const std::string loc = "COMMON/util/fortranRead:N";

// One 32-bit value as stored in a file of the given byte order.
std::string int32(std::int32_t v, bool bigEndian) {
    std::uint32_t u = static_cast<std::uint32_t>(v);
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian ? 24 - 8 * i : 8 * i;
        s[i] = static_cast<char>((u >> shift) & 0xFF);
    }
    return s;
}

// A record of raw data bytes between the markers lead and trail.
std::string rawRecord(const std::string& data, std::int32_t lead, std::int32_t trail,
                      bool bigEndian = false) {
    return int32(lead, bigEndian) + data + int32(trail, bigEndian);
}

std::string wordBytes(const std::vector<int>& words, bool bigEndian = false) {
    std::string s(4 * words.size(), '\0');
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::uint32_t u = static_cast<std::uint32_t>(words[i]);
        for (int b = 0; b < 4; ++b)
            s[4 * i + b] = static_cast<char>((u >> (bigEndian ? 24 - 8 * b : 8 * b)) & 0xFF);
    }
    return s;
}

// A sound record of the words.
std::string record(const std::vector<int>& words, bool bigEndian = false) {
    std::int32_t len = static_cast<std::int32_t>(4 * words.size());
    return rawRecord(wordBytes(words, bigEndian), len, len, bigEndian);
}

std::vector<int> iota(int first, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(first + i);
    return v;
}

std::istringstream stream(const std::string& bytes) {
    return std::istringstream(bytes, std::ios::in | std::ios::binary);
}

// The position of a stream, whatever its flags.
std::streamoff consumed(std::istream& is) {
    is.clear();
    return std::streamoff(is.tellg());
}

std::vector<std::string> raisedAndTraced(const std::string& function, const std::string& message) {
    return raisedLines(loc, function, message) + tracedLines(loc, function);
}

std::vector<std::string> foreignTraced(const std::string& function, const std::string& type) {
    return tracedLines(loc, function) + std::vector<std::string>{"   error type :  " + type};
}

std::string tempPath(const std::string& name) { return ::testing::TempDir() + name; }

} // namespace

TEST(FortranRead, WholeRecordsInBothByteOrders) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "machine byte order");
        const std::string bytes = record({1, -2, 0x01020304}, big) + record({-7}, big);
        auto is = stream(bytes);
        std::vector<int> v;
        EXPECT_EQ(util::readWords(is, v, big), 3);
        EXPECT_EQ(v, (std::vector<int>{1, -2, 0x01020304}));
        EXPECT_EQ(util::readWords(is, v, big), 1);
        EXPECT_EQ(v, (std::vector<int>{-7}));
        EXPECT_EQ(is.tellg(), std::streampos(bytes.size()));

        CoutCapture out;
        auto e = expectErr([&] { util::readWords(is, v, big); });
        EXPECT_EQ(e.getFunctionText(), "util::readWords");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedAndTraced("util::readWords", "failed read operation"));
        EXPECT_TRUE(v.empty());

        // The data words as stored: reversed only when the file's order is not
        // the machine's.
        auto again = stream(bytes);
        EXPECT_EQ(util::readWordsNoSwap(again, v, big), 3);
        EXPECT_EQ(v[2], big ? 0x04030201 : 0x01020304);
    }

    // A leading marker stored as 00 00 00 08 and a word as 00 00 00 2A.
    const std::string bytes("\0\0\0\x08\0\0\0\x2A\0\0\0\x07\0\0\0\x08", 16);
    auto is = stream(bytes);
    std::vector<int> v;
    EXPECT_EQ(util::readWords(is, v, true), 2);
    EXPECT_EQ(v, (std::vector<int>{42, 7}));
    auto noSwap = stream(bytes);
    EXPECT_EQ(util::readWordsNoSwap(noSwap, v, true), 2);
    EXPECT_EQ(v, (std::vector<int>{0x2A000000, 0x07000000}));
}

TEST(FortranRead, CorruptRecordsFailCleanly) {
    using reader = std::function<void(std::istream&, std::vector<int>&)>;
    const reader whole = [](std::istream& is, std::vector<int>& v) { util::readWords(is, v, false); };
    const reader noSwap = [](std::istream& is, std::vector<int>& v) {
        util::readWordsNoSwap(is, v, false);
    };
    auto counted = [](int n) {
        return reader([n](std::istream& is, std::vector<int>& v) { util::readWords(is, n, v, false); });
    };
    auto head = [](int n) {
        return reader([n](std::istream& is, std::vector<int>& v) {
            util::readFortranRecordAndKeepNbrWords(is, n, v, false);
        });
    };
    auto butN = [](int n) {
        return reader([n](std::istream& is, std::vector<int>& v) { util::readWordsButN(is, n, v, false); });
    };
    const std::string keep = "util::readFortranRecordAndKeepNbrWords";

    struct Case {
        std::string what;
        std::string bytes;
        reader read;
        std::vector<std::string> lines;
        std::streamoff consumed;
        // What the vector holds after the failure (readWordsButN keeps what
        // it read of the record; the others keep nothing).
        std::vector<int> left = {};
    };
    const std::string ten(10, 'x');
    const int xxxx = 0x78787878;
    const std::vector<Case> cases = {
        {"length not a multiple of 4", rawRecord(ten, 10, 10), whole,
         std::vector<std::string>{"10!=8"} +
             raisedAndTraced("util::readWords", "FORTRAN record length last mismatch!"),
         18},
        {"trailing marker differs", rawRecord(wordBytes(iota(0, 10)), 40, 44), whole,
         std::vector<std::string>{"44!=40"} +
             raisedAndTraced("util::readWords", "FORTRAN record length last mismatch!"),
         48},
        {"data cut short", int32(12, false) + wordBytes({1, 2}), whole,
         raisedAndTraced("util::readWords", "failed read operation"), 12},
        {"trailing marker cut short", int32(4, false) + wordBytes({1}) + "\x04", whole,
         raisedAndTraced("util::readWords", "failed read operation"), 9},
        {"empty stream", "", whole, raisedAndTraced("util::readWords", "failed read operation"), 0},
        {"absurd length", int32(0x7FFFFFF0, false) + wordBytes(iota(0, 4)), whole,
         raisedAndTraced("util::readWords", "failed read operation"), 20},
        {"negative length", rawRecord(wordBytes({1, 2}), -8, -8), whole,
         raisedAndTraced("util::readWords", "negative FORTRAN record length!"), 4},
        {"empty record", rawRecord("", 0, 0), whole,
         foreignTraced("util::readWords", "std::out_of_range"), 4},
        {"no whole word", rawRecord("ab", 2, 2), noSwap,
         foreignTraced("util::readWordsNoSwap", "std::out_of_range"), 4},
        {"no-swap reader, last mismatch", rawRecord(ten, 10, 10), noSwap,
         std::vector<std::string>{"10!=8"} +
             raisedAndTraced("util::readWordsNoSwap", "FORTRAN record length last mismatch!"),
         18},
        {"counted, first mismatch", record(iota(0, 4)), counted(3),
         std::vector<std::string>{"16!=12"} +
             raisedAndTraced("util::readWords", "FORTRAN record length first mismatch!"),
         4},
        {"counted, empty record", rawRecord("", 0, 0), counted(2),
         std::vector<std::string>{"0!=8"} +
             raisedAndTraced("util::readWords", "FORTRAN record length first mismatch!"),
         4},
        {"counted, no word asked", rawRecord("", 0, 0), counted(0),
         foreignTraced("util::readWords", "std::out_of_range"), 4},
        {"counted, last mismatch", rawRecord(wordBytes({1, 2}), 8, 12), counted(2),
         std::vector<std::string>{"12!=8"} +
             raisedAndTraced("util::readWords", "FORTRAN record length last mismatch!"),
         16},
        {"counted, negative count", record({1}), counted(-1),
         raisedAndTraced("util::readWords", "negative number of words!"), 0},
        {"counted, count beyond the int range of bytes", record({1}),
         counted(std::numeric_limits<int>::max()),
         std::vector<std::string>{"4!=8589934588"} +
             raisedAndTraced("util::readWords", "FORTRAN record length first mismatch!"),
         4},
        {"head, markers differ", rawRecord(wordBytes({1, 2}), 8, 12), head(2),
         std::vector<std::string>{"12!=8"} +
             raisedAndTraced(keep, "FORTRAN record length last mismatch!"),
         16},
        {"head, no word asked", record({1, 2}), head(0),
         foreignTraced(keep, "std::out_of_range"), 4},
        {"head, skipped part cut short", int32(40, false) + wordBytes(iota(0, 5)), head(2),
         raisedAndTraced(keep, "failed read operation"), 24},
        {"head, negative length", rawRecord("", -4, -4), head(1),
         raisedAndTraced(keep, "negative FORTRAN record length!"), 4},
        {"without n words, too short", record(iota(0, 3)), butN(4),
         raisedAndTraced("util::readWordsButN", "failed read operation"), 4},
        {"without n words, last mismatch", rawRecord(ten, 10, 10), butN(0),
         std::vector<std::string>{"10!=8"} +
             raisedAndTraced("util::readWordsButN", "FORTRAN record length last mismatch!"),
         18, {xxxx, xxxx}},
        {"without n words, data cut short", int32(12, false) + wordBytes({1, 2}), butN(1),
         raisedAndTraced("util::readWordsButN", "failed read operation"), 12, {2, 0}},
        {"without n words, trailing marker missing", int32(8, false) + wordBytes({1, 2}),
         butN(0), raisedAndTraced("util::readWordsButN", "failed read operation"), 12, {1, 2}},
        // A marker claiming more than the growth of the storage, on a file
        // that holds two words: the words read only.
        {"without n words, absurd length", int32(0x7FFFFFF8, false) + wordBytes({1, 2}), butN(0),
         raisedAndTraced("util::readWordsButN", "failed read operation"), 12, {1, 2}},
        {"without n words, absurd length past a dropped word", int32(0x7FFFFFF8, false) + wordBytes({1, 2}),
         butN(1), raisedAndTraced("util::readWordsButN", "failed read operation"), 12, {2}},
        {"without n words, negative length", rawRecord("", -2, -2), butN(0),
         raisedAndTraced("util::readWordsButN", "failed read operation"), 4},
        {"without n words, length below -3", rawRecord(wordBytes({1, 2}), -8, -8), butN(0),
         raisedAndTraced("util::readWordsButN", "failed read operation"), 4},
        {"without n words, negative n", record({1}), butN(-1),
         raisedAndTraced("util::readWordsButN", "negative number of words!"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto is = stream(c.bytes);
        std::vector<int> v = {9, 9, 9};
        CoutCapture out;
        expectErr([&] { c.read(is, v); });
        EXPECT_EQ(withoutLineNumbers(out.lines()), c.lines);
        EXPECT_EQ(v, c.left);
        EXPECT_EQ(consumed(is), c.consumed);
    }

    // A marker claiming 2 GB on a short file fails without taking that much
    // memory first.
    auto is = stream(int32(0x7FFFFFF0, false) + wordBytes(iota(0, 100)));
    std::vector<int> v;
    CoutCapture out;
    expectErr([&] { util::readWords(is, v, false); });
    EXPECT_LE(v.capacity(), std::size_t(1) << 23);
}

TEST(FortranRead, CountedAndHeadReads) {
    for (bool big : {false, true}) {
        auto is = stream(record({5, 6, 7}, big) + record({8}, big));
        std::vector<int> v;
        util::readWords(is, 3, v, big);
        EXPECT_EQ(v, (std::vector<int>{5, 6, 7}));
        util::readWords(is, 1, v, big);
        EXPECT_EQ(v, (std::vector<int>{8}));
    }

    // Each head read must leave the stream at the next record.
    struct Case {
        std::string what;
        std::vector<int> words;
        std::string dangling;  // bytes of an incomplete last word
        int n;
        bool result;
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {
        {"5 of 12 words", iota(0, 12), "", 5, true, iota(0, 5)},
        {"5 of 3 words", iota(0, 3), "", 5, false, iota(0, 3)},
        {"exactly all words", iota(0, 3), "", 3, true, iota(0, 3)},
        {"2 words of 10 bytes", {11, 12}, "zz", 2, true, {11, 12}},
        {"3 words of 10 bytes", {11, 12}, "zz", 3, false, {11, 12}},
    };
    for (bool big : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + (big ? ", other byte order" : ""));
            const std::string data = wordBytes(c.words, big) + c.dangling;
            const auto len = static_cast<std::int32_t>(data.size());
            auto is = stream(rawRecord(data, len, len, big) + record({77}, big));
            std::vector<int> v;
            EXPECT_EQ(util::readFortranRecordAndKeepNbrWords(is, c.n, v, big), c.result);
            EXPECT_EQ(v, c.kept);
            EXPECT_EQ(util::readWords(is, v, big), 1);
            EXPECT_EQ(v[0], 77);
        }
}

TEST(FortranRead, ReadWithoutFirstWords) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "other byte order" : "machine byte order");
        const std::string bytes = record(iota(100, 12), big) + record({1, 2}, big) + record({3}, big);
        auto is = stream(bytes);
        std::vector<int> v = {-1};
        EXPECT_EQ(util::readWordsButN(is, 5, v, big), 7);
        EXPECT_EQ(v, iota(105, 7));
        EXPECT_EQ(util::readWordsButN(is, 2, v, big), 0);
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(util::readWordsButN(is, 0, v, big), 1);
        EXPECT_EQ(v, (std::vector<int>{3}));
        EXPECT_EQ(is.tellg(), std::streampos(bytes.size()));

        auto again = stream(bytes);
        int array[16] = {};
        EXPECT_EQ(util::readWordsButN(again, 5, array, big), 7);
        std::vector<int> expected = iota(105, 7);
        expected.push_back(0);
        EXPECT_EQ(std::vector<int>(array, array + 8), expected);
        array[0] = -5;
        EXPECT_EQ(util::readWordsButN(again, 2, array, big), 0);
        EXPECT_EQ(array[0], -5);
    }

    // Dangling bytes of an incomplete last word are consumed with the record.
    auto is = stream(rawRecord(wordBytes({1, 2}) + "ab", 10, 8) + record({4}));
    std::vector<int> v;
    EXPECT_EQ(util::readWordsButN(is, 1, v, false), 1);
    EXPECT_EQ(v, (std::vector<int>{2}));
    EXPECT_EQ(util::readWordsButN(is, 0, v, false), 1);

    // A record cut short, read into a vector whose storage held a longer one:
    // the words the read did not reach are 0, not those of the record before.
    auto cut = stream(record(iota(1, 4)) + int32(16, false) + wordBytes({7, 8, 9}));
    std::vector<int> big;
    EXPECT_EQ(util::readWordsButN(cut, 0, big, false), 4);
    ASSERT_GE(big.capacity(), 25000u);
    CoutCapture out;
    expectErr([&] { util::readWordsButN(cut, 1, big, false); });
    EXPECT_EQ(big, (std::vector<int>{8, 9, 0}));
}

TEST(FortranRead, SkipRecords) {
    const std::string path = tempPath("fortranRead_skip.bin");
    {
        std::ofstream os(path, std::ios::binary);
        os << record({1, 2, 3}, true) << record({4}, true) << record(iota(10, 5), true);
    }
    {
        std::ifstream is(path, std::ios::binary);
        std::vector<int> v;
        EXPECT_EQ(util::skipFortranRecords(is, 0, true), 0);
        EXPECT_EQ(is.tellg(), std::streampos(0));
        EXPECT_EQ(util::skipFortranRecords(is, 2, true), 2);
        EXPECT_EQ(util::readWords(is, v, true), 5);
        EXPECT_EQ(v, iota(10, 5));
    }
    struct Case {
        std::string what;
        int n;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one record more than the file holds", 4,
         raisedAndTraced("util::skipFortranRecords", "failed read operation")},
        {"a negative count", -1,
         raisedAndTraced("util::skipFortranRecords", "invalid number of records skipped")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ifstream is(path, std::ios::binary);
        CoutCapture out;
        expectErr([&] { util::skipFortranRecords(is, c.n, true); });
        EXPECT_EQ(withoutLineNumbers(out.lines()), c.lines);
    }
    std::remove(path.c_str());

    // Seeking past the end of a string stream fails; the next read reports it.
    struct StreamCase {
        std::string what;
        std::string bytes;
        int n;
        std::vector<std::string> lines;
    };
    const std::vector<StreamCase> streamCases = {
        {"markers differ", rawRecord(wordBytes({1}), 4, 8) + record({2}), 2,
         raisedAndTraced("util::skipFortranRecords", "error in skipping one record")},
        {"length past the end", int32(400, false) + wordBytes({1}), 1,
         raisedAndTraced("util::skipFortranRecords", "failed read operation")},
        {"negative length", rawRecord("", -4, -4) + record({1}), 1,
         raisedAndTraced("util::skipFortranRecords", "negative FORTRAN record length!")},
    };
    for (const auto& c : streamCases) {
        SCOPED_TRACE(c.what);
        auto is = stream(c.bytes);
        CoutCapture out;
        expectErr([&] { util::skipFortranRecords(is, c.n, false); });
        EXPECT_EQ(withoutLineNumbers(out.lines()), c.lines);
    }

    // A stream already at its end skips nothing.
    auto is = stream(record({1}));
    is.setstate(std::ios::eofbit);
    CoutCapture out;
    expectErr([&] { util::skipFortranRecords(is, 1, false); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedAndTraced("util::skipFortranRecords", "invalid number of records skipped"));
}

TEST(FortranRead, LargeRecordsFromAFile) {
    // Records beyond the size up to which a vector is sized at once, around
    // small ones, in both byte orders.
    std::vector<int> big(4300001);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u);
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "other byte order" : "machine byte order");
        const std::string path = tempPath("fortranRead_large.bin");
        {
            std::ofstream os(path, std::ios::binary);
            os << record({static_cast<int>(big.size())}, bigEndian) << record(big, bigEndian)
               << record({1, 2}, bigEndian) << record(big, bigEndian) << record(big, bigEndian);
        }
        std::ifstream is(path, std::ios::binary);
        std::vector<int> v;
        ASSERT_EQ(util::readWords(is, v, bigEndian), 1);
        util::readWords(is, v[0], v, bigEndian);
        EXPECT_TRUE(v == big);
        EXPECT_EQ(util::readWords(is, v, bigEndian), 2);
        EXPECT_EQ(util::readWordsButN(is, 3, v, bigEndian), static_cast<int>(big.size()) - 3);
        EXPECT_TRUE(std::equal(v.begin(), v.end(), big.begin() + 3));
        std::vector<int> fresh;
        EXPECT_EQ(util::readWords(is, fresh, bigEndian), static_cast<int>(big.size()));
        EXPECT_TRUE(fresh == big);
        is.close();

        // The same file cut inside its second record.
        {
            std::ofstream os(path, std::ios::binary);
            os << record({7}, bigEndian)
               << record(big, bigEndian).substr(0, 4 * 4250000);
        }
        std::ifstream cut(path, std::ios::binary);
        std::vector<int> w;
        util::readWords(cut, w, bigEndian);
        CoutCapture out;
        expectErr([&] { util::readWords(cut, w, bigEndian); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedAndTraced("util::readWords", "failed read operation"));
        EXPECT_TRUE(w.empty());
        cut.close();
        std::remove(path.c_str());
    }
}

// A record longer than both the vector's storage and the step by which it
// grows is sized as its data arrive: cut short in whichever step (the last
// one, one before it, after a first step within the storage of an earlier
// record, inside a word), the vector holds the words read and nothing more.
TEST(FortranRead, LongRecordCutShortKeepsOnlyTheWordsRead) {
    struct Case {
        const char* what;
        std::size_t claimed, held, storage;
        const char* tail;
    };
    const Case cases[] = {
        {"cut in the last step", 6000000, 5000000, 0, ""},
        {"cut in a step before the last", 10000000, 5000000, 0, ""},
        {"cut after a step within the storage", 6000000, 5500000, 5000000, ""},
        {"cut inside a word", 6000000, 5000000, 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> held(c.held);
        for (std::size_t i = 0; i < held.size(); ++i) held[i] = static_cast<int>(i) + 1;
        auto is = stream(int32(static_cast<std::int32_t>(4 * c.claimed), false) + wordBytes(held) +
                         c.tail);
        std::vector<int> v;
        v.reserve(c.storage);
        CoutCapture out;
        expectErr([&] { util::readWordsButN(is, 0, v, false); });
        EXPECT_EQ(v.size(), c.held);
        EXPECT_TRUE(v == held);
    }
}

TEST(FortranRead, AllocationFailureIsTraced) {
    auto is = stream(record({1, 2}));
    std::vector<int> v;
    CoutCapture out;
    {
        testing_support::AllocationFailureScope failNext(0);
        expectErr([&] { util::readWords(is, v, false); });
    }
    EXPECT_EQ(withoutLineNumbers(out.lines()), foreignTraced("util::readWords", "std::bad_alloc"));
    EXPECT_TRUE(v.empty());
}

TEST(WordConversions, IntegersRealsAndDoubles) {
    int words[2];
    float f = -2.5f;
    std::memcpy(words, &f, 4);
    EXPECT_EQ(util::convertWordToFloat(words), -2.5f);
    words[0] = -123;
    EXPECT_EQ(util::convertWordToInt(words), -123);

    double one = 1.0;
    std::memcpy(words, &one, 8);
    EXPECT_EQ(util::convert2IntsToDouble(words[0], false), 1.0);
    int reversed[2] = {words[1], words[0]};
    EXPECT_EQ(util::convert2IntsToDouble(reversed[0], true), 1.0);

    // A double written in the other byte order, each word reversed on reading.
    double d = -1234.5678;
    unsigned char b[8];
    std::memcpy(b, &d, 8);
    int read[2];
    for (int i = 0; i < 8; ++i) reinterpret_cast<unsigned char*>(read)[i] = b[7 - i];
    util::swapEndiannes(2, read);
    EXPECT_EQ(util::convert2IntsToDouble(read[0], true), d);
}

TEST(WordConversions, ByteReversal) {
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    util::swapEndiannes(0, bytes);
    util::swapEndiannes(-3, bytes);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    util::swapEndiannes(2, bytes);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 8), (std::vector<int>{4, 3, 2, 1, 8, 7, 6, 5}));
    util::swapEndiannes(2, bytes);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(WordConversions, WordsToText) {
    auto words = [](const std::string& text) {
        std::vector<int> w((text.size() + 3) / 4, 0);
        std::memcpy(w.data(), text.data(), text.size());
        return w;
    };
    struct Case {
        std::string stored;
        bool firstToken;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"PSH     ", true, "PSH"},
        {"PSH     ", false, "PSH     "},
        {"  AB CD ", true, "AB"},
        {"        ", true, ""},
        {std::string("A\0CDEFGH", 8), false, "A"},
        {"ABCDEFGH", false, "ABCDEFGH"},
    };
    for (const auto& c : cases) {
        auto w = words(c.stored);
        EXPECT_EQ(util::convertWordsToString(static_cast<int>(w.size()), w.data(), c.firstToken),
                  c.text)
            << c.stored;
    }
    EXPECT_EQ(util::convertWordsToString(0, nullptr, false), "");
    EXPECT_EQ(util::convertWordsToString(-2, nullptr, true), "");

    std::vector<int> many = words(std::string(244, 'x'));
    EXPECT_EQ(util::convertWordsToString(60, many.data(), false), std::string(240, 'x'));
    CoutCapture out;
    expectErr([&] { util::convertWordsToString(61, many.data(), false); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              std::vector<std::string>{"   (nbrWords=61)"} +
                  raisedAndTraced("util::convertWordsToString",
                                  "Error in convertWordsToString: nbr too big!"));
}

TEST(WordConversions, RecordDump) {
    int abcd;
    std::memcpy(&abcd, "ABCD", 4);
    float half = 0.5f;
    int halfWord;
    std::memcpy(&halfWord, &half, 4);
    const std::vector<int> words = {abcd, halfWord};

    std::ostringstream plain;
    util::debugFortranRecord(plain, words, false);
    std::ostringstream swapped;
    util::debugFortranRecord(swapped, words, true);

    const std::string head = "Fortran record of length 2\n";
    const std::string first = "          0    1145258561";
    const std::string second = "          1    1056964608";
    EXPECT_EQ(plain.str(), head + first + "    \"ABCD\"       781.035\n" + second +
                               "        \"\"           0.5\n");
    // The text follows the swap flag; the integer and the real do not.
    EXPECT_EQ(swapped.str(), head + first + "    \"DCBA\"       781.035\n" + second +
                                 "       \"?\"           0.5\n");

    std::ostringstream none;
    util::debugFortranRecord(none, {}, false);
    EXPECT_EQ(none.str(), "Fortran record of length 0\n");

    std::ostringstream longOne;
    util::debugFortranRecord(longOne, std::vector<int>(75, 0x20202020), false);
    std::istringstream lines(longOne.str());
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);) all.push_back(l);
    ASSERT_EQ(all.size(), 51u);
    EXPECT_EQ(all[0], "Fortran record of length 75");
    EXPECT_EQ(all[50].substr(0, 11), "         49");
}
