#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "support/capture.hpp"

using dravik::common::attachStorage;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::operator+;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;

namespace {

const std::string loc = "COMMON/attachStorage/attachStorage:N";
const std::string readText = "void attachStorage::readStorageBuffer(...)";

// An attachment with the cache's maps in reach, to check and to break them.
struct attachment : attachStorage {
    using attachStorage::storageMapCounter2Key;
    using attachStorage::storageMapKey2Buffer;
    using attachStorage::storageMapKey2Counter;
};

// A file of the words 0, 1, 2, ... in the machine's byte order.
std::istringstream wordFile(int nbrWords) {
    std::string bytes(4 * static_cast<std::size_t>(nbrWords), '\0');
    for (int i = 0; i < nbrWords; ++i) std::memcpy(&bytes[4 * i], &i, 4);
    return std::istringstream(bytes, std::ios::in | std::ios::binary);
}

std::vector<int> iota(int first, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(first + i);
    return v;
}

// The block of n words at word index w, read through a.
std::vector<int> block(attachStorage& a, std::istream& is, int w, int n) {
    std::vector<int> v;
    a.readStorageBuffer(is, false, std::streampos(4 * w), n, v);
    return v;
}

std::streampos at(int w) { return std::streampos(4 * w); }

} // namespace

TEST(AttachStorageKey, Ordering) {
    attachStorage objects[2];
    const attachStorage* low = &objects[0];
    const attachStorage* high = &objects[1];
    using key = attachStorage::key;
    std::mbstate_t state{};
    std::memset(&state, 1, sizeof state);
    std::streampos otherState(100);
    otherState.state(state);

    struct Case {
        key a, b;
        bool less, greater, equal;
    };
    const std::vector<Case> cases = {
        {key(low, 100), key(low, 200), true, false, false},
        {key(low, 200), key(high, 100), true, false, false},
        {key(high, -5), key(low, 100), false, true, false},
        {key(), key(low, -1000), true, false, false},
        {key(low, 100), key(low, otherState), false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a <= c.b, c.less || c.equal);
        EXPECT_EQ(c.a >= c.b, c.greater || c.equal);
    }
    key k;
    EXPECT_EQ(k.getAttach(), nullptr);
    EXPECT_EQ(std::streamoff(k.getPos()), 0);
    k.setAttach(high);
    k.setPos(otherState);
    key copy(k);
    EXPECT_EQ(copy.getAttach(), high);
    const std::mbstate_t copied = copy.getPos().state();
    EXPECT_EQ(std::memcmp(&copied, &state, sizeof state), 0);
}

TEST(AttachStorage, CapacityInMegabytes) {
    EXPECT_EQ(attachStorage::getStorageMaxCapacity(), 0);
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 0);
    EXPECT_EQ(attachStorage::getStorageMaxCapacityMB(), 0.0);

    struct Case {
        float megaBytes;
        int words;
    };
    for (const auto& c : std::vector<Case>{{1.5f, 375000},
                                           {0.000001f, 0},
                                           {-1.5f, -375000},
                                           {1e10f, INT_MAX},
                                           {-1e10f, INT_MIN},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}}) {
        attachStorage::setStorageMaxCapacityMB(c.megaBytes);
        EXPECT_EQ(attachStorage::getStorageMaxCapacity(), c.words) << c.megaBytes;
    }
    attachStorage::setStorageMaxCapacityMB(1.5f);
    EXPECT_EQ(attachStorage::getStorageMaxCapacityMB(), 1.5);
    attachStorage::setStorageMaxCapacity(250001);
    EXPECT_DOUBLE_EQ(attachStorage::getStorageMaxCapacityMB(), 1.000004);
}

TEST(AttachStorage, AccessCounterRestartsTheCache) {
    attachStorage::setStorageMaxCapacity(100);
    attachment a;
    auto file = wordFile(40);
    attachStorage::setStorageAccessCounter(1999999998);
    block(a, file, 0, 3);  // count 1999999999
    EXPECT_EQ(attachStorage::incStorageAccessCounter(), 2000000000);
    EXPECT_EQ(attachStorage::getStorageSize(), 3);
    EXPECT_EQ(attachStorage::incStorageAccessCounter(), 0);
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    EXPECT_TRUE(a.storageMapKey2Buffer.empty());
    EXPECT_EQ(attachStorage::incStorageAccessCounter(), 1);

    // A retrieval whose use restarts the count finds its block gone.
    attachStorage::setStorageAccessCounter(1999999999);
    block(a, file, 0, 3);  // count 2000000000
    std::vector<int> out = {-1};
    EXPECT_FALSE(a.retrieveStorageBuffer(at(0), out));
    EXPECT_EQ(out, (std::vector<int>{-1}));
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    // Inserted right after a restart, a block takes the count 0.
    attachStorage::setStorageAccessCounter(2000000000);
    EXPECT_TRUE(a.insertStorageBuffer(at(5), {1, 2}));
    EXPECT_EQ(a.getStorageBufferCounter(at(5)), 0);

    block(a, file, 10, 4);
    attachStorage::setStorageAccessCounter(100);
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    EXPECT_EQ(attachStorage::incStorageAccessCounter(), 101);

    // The top of the int range restarts too, instead of overflowing.
    attachStorage::setStorageAccessCounter(INT_MAX);
    EXPECT_EQ(attachStorage::incStorageAccessCounter(), 0);
}

TEST(AttachStorage, CachedReading) {
    attachment a, b;
    auto file = wordFile(100);

    // At capacity 0 every block of one word or more comes from the file.
    EXPECT_EQ(block(a, file, 2, 3), iota(2, 3));
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 0);

    // An empty request passes the capacity test: the first one is cached, the
    // next is a hit that leaves the stream alone.
    std::vector<int> v = {7};
    a.readStorageBuffer(file, false, at(50), 0, v);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 1);
    EXPECT_EQ(file.tellg(), at(50));
    file.seekg(at(1));
    v = {7};
    a.readStorageBuffer(file, false, at(50), 0, v);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(file.tellg(), at(1));
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 2);

    attachStorage::setStorageMaxCapacity(100);
    EXPECT_EQ(block(a, file, 8, 4), iota(8, 4));
    EXPECT_EQ(file.tellg(), at(12));
    EXPECT_EQ(attachStorage::getStorageSize(), 4);
    EXPECT_EQ(a.getStorageBufferCounter(at(8)), 3);
    EXPECT_EQ(b.getStorageBufferCounter(at(8)), -1);
    EXPECT_EQ(std::streamoff(a.getStorageFilePos(3)), 32);
    EXPECT_EQ(std::streamoff(b.getStorageFilePos(3)), 32);
    EXPECT_EQ(std::streamoff(a.getStorageFilePos(99)), -1);

    // A hit does not touch the stream, even one that can no longer read.
    file.setstate(std::ios::failbit);
    EXPECT_EQ(block(a, file, 8, 4), iota(8, 4));
    EXPECT_EQ(a.getStorageBufferCounter(at(8)), 4);
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 4);
    file.clear();

    // Another object caches its own copy of the same block.
    EXPECT_EQ(block(b, file, 8, 4), iota(8, 4));
    EXPECT_EQ(attachStorage::getStorageSize(), 8);
    EXPECT_EQ(b.getStorageBufferCounter(at(8)), 5);

    // A retrieval that misses changes nothing.
    v = {1, 2};
    EXPECT_FALSE(a.retrieveStorageBuffer(at(9), v));
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 5);
}

TEST(AttachStorage, LeastRecentlyUsedEviction) {
    attachment a, other;
    auto file = wordFile(100);
    attachStorage::setStorageMaxCapacity(6);
    block(a, file, 0, 3);   // A
    block(a, file, 10, 3);  // B
    block(a, file, 0, 3);   // A again
    block(a, file, 20, 3);  // C evicts B
    EXPECT_EQ(a.getStorageBufferCounter(at(10)), -1);
    EXPECT_EQ(a.getStorageBufferCounter(at(0)), 3);
    EXPECT_EQ(a.getStorageBufferCounter(at(20)), 4);
    EXPECT_EQ(attachStorage::getStorageSize(), 6);

    // The oldest block goes, whoever owns it.
    block(other, file, 30, 3);
    EXPECT_EQ(a.getStorageBufferCounter(at(0)), -1);
    EXPECT_EQ(attachStorage::getStorageSize(), 6);
    attachStorage::eraseOldestKey();
    EXPECT_EQ(a.getStorageBufferCounter(at(20)), -1);
    EXPECT_EQ(attachStorage::getStorageSize(), 3);
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 5);

    // A block of the capacity's size first evicts every other block.
    block(a, file, 40, 6);
    EXPECT_EQ(a.storageMapKey2Buffer.size(), 1u);
    EXPECT_EQ(attachStorage::getStorageSize(), 6);

    // A block larger than the capacity is read every time and never cached.
    file.seekg(0);
    EXPECT_EQ(block(a, file, 50, 7), iota(50, 7));
    EXPECT_EQ(file.tellg(), at(57));
    EXPECT_EQ(a.getStorageBufferCounter(at(50)), -1);
    EXPECT_FALSE(a.insertStorageBuffer(at(50), iota(0, 7)));
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 6);
    EXPECT_EQ(attachStorage::getStorageSize(), 6);

    // A lower capacity evicts nothing until the next insertion, and what no
    // longer fits is still delivered.
    attachStorage::setStorageMaxCapacity(4);
    EXPECT_EQ(attachStorage::getStorageSize(), 6);
    std::vector<int> v;
    EXPECT_TRUE(a.retrieveStorageBuffer(at(40), v));
    EXPECT_EQ(v, iota(40, 6));
    block(a, file, 60, 2);
    EXPECT_EQ(a.getStorageBufferCounter(at(40)), -1);
    EXPECT_EQ(attachStorage::getStorageSize(), 2);
}

TEST(AttachStorage, BlocksBelongToTheirObject) {
    attachStorage::setStorageMaxCapacity(1000);
    auto file = wordFile(100);
    attachment a;
    block(a, file, 0, 5);
    {
        attachment gone;
        block(gone, file, 0, 4);
        block(gone, file, 10, 3);
        block(a, file, 20, 2);
        EXPECT_EQ(attachStorage::getStorageSize(), 14);
    }
    EXPECT_EQ(attachStorage::getStorageSize(), 7);
    EXPECT_EQ(a.storageMapKey2Buffer.size(), 2u);
    EXPECT_EQ(a.storageMapCounter2Key.size(), 2u);
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 4);

    // An object built where the destroyed one lived finds none of its blocks.
    {
        alignas(attachment) unsigned char place[sizeof(attachment)];
        attachment* first = new (place) attachment;
        block(*first, file, 30, 3);
        first->~attachment();
        attachment* second = new (place) attachment;
        EXPECT_EQ(second->getStorageBufferCounter(at(30)), -1);
        EXPECT_EQ(attachStorage::getStorageSize(), 7);
        second->~attachment();
    }

    // Copies and assignments share no block with their source.
    attachment copy(a);
    EXPECT_EQ(copy.getStorageBufferCounter(at(0)), -1);
    attachment target;
    block(target, file, 40, 1);
    target = a;
    EXPECT_NE(target.getStorageBufferCounter(at(40)), -1);
    EXPECT_EQ(target.getStorageBufferCounter(at(0)), -1);
    EXPECT_NE(a.getStorageBufferCounter(at(0)), -1);

    attachStorage::eraseAllBuffers4Attach(&target);
    EXPECT_EQ(target.getStorageBufferCounter(at(40)), -1);
    EXPECT_EQ(attachStorage::getStorageSize(), 7);

    // Clearing through any object empties the whole cache.
    copy.clear();
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 0);
    EXPECT_TRUE(a.storageMapKey2Buffer.empty());
    EXPECT_TRUE(a.storageMapKey2Counter.empty());
    EXPECT_TRUE(a.storageMapCounter2Key.empty());
}

TEST(AttachStorage, ByteOrderAndNegativeCapacity) {
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    std::istringstream file(bytes, std::ios::in | std::ios::binary);
    attachStorage::setStorageMaxCapacity(10);
    attachStorage a;
    std::vector<int> v;
    a.readStorageBuffer(file, true, 0, 2, v);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.data()), 8),
              std::string("\x04\x03\x02\x01\x08\x07\x06\x05", 8));
    // On a hit the words come back as cached, whatever the flag.
    a.readStorageBuffer(file, false, 0, 2, v);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.data()), 8),
              std::string("\x04\x03\x02\x01\x08\x07\x06\x05", 8));
    attachStorage b;
    b.readStorageBuffer(file, false, 0, 2, v);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.data()), 8), bytes);

    // A negative capacity is kept as it was set and caches nothing, through
    // the read path (the XDB attachments) and a direct insertion (the DES/FAC
    // ones) alike: taken as unsigned, -1 words let the cache grow without
    // bound.
    for (const bool inWords : {false, true}) {
        attachStorage::clear();
        if (inWords)
            attachStorage::setStorageMaxCapacity(-1);
        else
            attachStorage::setStorageMaxCapacityMB(-1.0f);
        EXPECT_LT(attachStorage::getStorageMaxCapacity(), 0);
        attachStorage c;
        c.readStorageBuffer(file, false, 4, 1, v);
        c.readStorageBuffer(file, false, 0, 0, v);
        EXPECT_FALSE(c.insertStorageBuffer(0, std::vector<int>(1000, 1)));
        EXPECT_FALSE(c.insertStorageBuffer(8, std::vector<int>(1, 2)));
        EXPECT_EQ(attachStorage::getStorageSize(), 0);
    }
}

TEST(AttachStorage, ShortAndMismatchedBlocks) {
    attachStorage::setStorageMaxCapacity(100);
    attachStorage a;
    auto file = wordFile(10);

    // A block that runs past the end of the file is an error, not words.
    std::vector<int> v = {5, 5};
    CoutCapture out;
    expectErr([&] { a.readStorageBuffer(file, false, at(8), 4, v); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(loc, "attachStorage::readWords", "error in read operation") +
                  tracedLines(loc, "attachStorage::readWords") + tracedLines(loc, readText));
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    EXPECT_EQ(attachStorage::getStorageAccessCounter(), 0);
    // The stream stays failed: later blocks are errors too, not stale words.
    out.clear();
    expectErr([&] { a.readStorageBuffer(file, false, at(0), 2, v); });
    EXPECT_TRUE(v.empty());

    // Past the capacity the same holds.
    attachStorage::setStorageMaxCapacity(1);
    auto other = wordFile(10);
    expectErr([&] { a.readStorageBuffer(other, false, at(9), 2, v); });
    EXPECT_TRUE(v.empty());

    // A request of another size at a cached position gets its own size.
    attachStorage::setStorageMaxCapacity(100);
    auto good = wordFile(10);
    EXPECT_EQ(block(a, good, 0, 3), iota(0, 3));
    EXPECT_EQ(block(a, good, 0, 5), iota(0, 5));
    EXPECT_EQ(attachStorage::getStorageSize(), 5);
    EXPECT_EQ(block(a, good, 0, 5), iota(0, 5));
    EXPECT_EQ(attachStorage::getStorageSize(), 5);

    out.clear();
    expectErr([&] { block(a, good, 0, -1); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              tracedLines(loc, "attachStorage::readWords") +
                  std::vector<std::string>{"   error type :  unknown"} + tracedLines(loc, readText));
}

TEST(AttachStorage, BrokenMapsAreReported) {
    attachStorage::setStorageMaxCapacity(100);
    auto file = wordFile(20);
    CoutCapture out;
    {
        attachment a;
        block(a, file, 0, 2);
        block(a, file, 5, 2);
        a.storageMapKey2Buffer.erase(a.storageMapKey2Buffer.begin());
        expectErr([] { attachStorage::clear(); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(loc, "void attachStorage::eraseOldestKey(...)",
                              "storageMapKey2Buffer not correct!") +
                      tracedLines(loc, "void attachStorage::eraseOldestKey(void)") +
                      tracedLines(loc, "attachStorage::clear(void)"));

        block(a, file, 10, 2);
        a.storageMapCounter2Key.clear();
        out.clear();
        std::vector<int> v;
        expectErr([&] { a.retrieveStorageBuffer(at(10), v); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(loc, readText, "storageMapCounter2Key not correct!") +
                      tracedLines(loc, readText));
        out.clear();
    }
    // The destructor reports what it cannot drop and ends there.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(loc, "void attachStorage::eraseAllBuffers4Attach(...)",
                          "storageMapCounter2Key not correct!") +
                  tracedLines(loc, "void attachStorage::eraseAllBuffers4Attach(void)") +
                  tracedLines(loc, "attachStorage::~attachStorage(void)"));
}
