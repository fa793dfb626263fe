// The byte array of records of a size chosen at run time: records keep their
// bytes through every growth (small blocks, and big ones grown in place),
// room reserved before the size is known serves the records once it is, and
// a failed growth leaves the array as it was.

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include <gtest/gtest.h>

#include "COMMON/util/recordArray.hpp"
#include "support/alloc_failure.hpp"

using dravik::recordArray;
using testing_support::AllocationFailureScope;

namespace {

// Records of 36 bytes, each filled with a pattern of its index.
constexpr std::size_t recBytes = 36;

void pushRecord(recordArray& a) {
    const unsigned i = static_cast<unsigned>(a.size());
    char* p = a.push();
    for (std::size_t w = 0; w < recBytes / 4; ++w) {
        const unsigned v = i * 9 + static_cast<unsigned>(w);
        std::memcpy(p + 4 * w, &v, 4);
    }
}

void expectRecords(const recordArray& a, std::size_t n) {
    ASSERT_EQ(a.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned v;
        std::memcpy(&v, a.data() + i * recBytes + 4 * (i % 9), 4);
        ASSERT_EQ(v, static_cast<unsigned>(i * 9 + i % 9)) << i;
    }
}

} // namespace

TEST(RecordArray, RecordsKeepTheirBytesThroughGrowth) {
    // Past the size of the big blocks, which grow in place or move whole.
    recordArray a;
    a.setRecordBytes(recBytes);
    const std::size_t n = (std::size_t(3) << 20) / recBytes;
    while (a.size() < n) pushRecord(a);
    expectRecords(a, n);
    EXPECT_GE(a.capacity(), n);
    EXPECT_EQ(a.end(), a.data() + n * recBytes);

    recordArray moved(std::move(a));
    expectRecords(moved, n);
    EXPECT_EQ(a.size(), 0u);
    moved.forgetFrom(10);
    expectRecords(moved, 10);
    moved.dropLast();
    expectRecords(moved, 9);
}

TEST(RecordArray, RoomReservedBeforeTheRecordSizeServesIt) {
    recordArray a;
    a.reserveBytes(48 * 100);
    EXPECT_EQ(a.capacity(), 0u);
    a.setRecordBytes(recBytes);
    EXPECT_EQ(a.capacity(), 48u * 100 / recBytes);
    const char* block = a.data();
    while (a.size() < a.capacity()) pushRecord(a);
    EXPECT_EQ(a.data(), block);
    EXPECT_FALSE(a.roomForOne());
    expectRecords(a, 48u * 100 / recBytes);
}

TEST(RecordArray, FailedGrowthLeavesTheArrayAsItWas) {
    recordArray a;
    a.setRecordBytes(recBytes);
    while (a.size() < 16) pushRecord(a);
    ASSERT_FALSE(a.roomForOne());
    {
        AllocationFailureScope failure(0);
        EXPECT_THROW(pushRecord(a), std::bad_alloc);
    }
    expectRecords(a, 16);
    EXPECT_EQ(a.capacity(), 16u);
    EXPECT_THROW(a.reserveBytes(std::numeric_limits<std::size_t>::max() / 2 + 1), std::bad_alloc);
    expectRecords(a, 16);
}

// Room reserved ahead and not taken is given back where the block is big,
// the records kept, the array still growing after; a small block keeps its
// room (giving it back would copy it).
TEST(RecordArray, RoomNotTakenIsGivenBackFromBigBlocks) {
    recordArray big;
    big.setRecordBytes(recBytes);
    const std::size_t n = (std::size_t(2) << 20) / recBytes;
    big.reserveBytes(2 * n * recBytes);
    while (big.size() < n) pushRecord(big);
    big.shrinkToFit();
    EXPECT_EQ(big.capacity(), n);
    expectRecords(big, n);
    pushRecord(big);
    expectRecords(big, n + 1);

    recordArray small;
    small.setRecordBytes(recBytes);
    small.reserveBytes(1000 * recBytes);
    for (int i = 0; i < 10; ++i) pushRecord(small);
    small.shrinkToFit();
    EXPECT_EQ(small.capacity(), 1000u);
    expectRecords(small, 10);

    // A big block whose records no longer fill one gives them a small block.
    recordArray few;
    few.setRecordBytes(recBytes);
    few.reserveBytes(2 * n * recBytes);
    for (int i = 0; i < 10; ++i) pushRecord(few);
    few.shrinkToFit();
    EXPECT_EQ(few.capacity(), 10u);
    expectRecords(few, 10);
    pushRecord(few);
    expectRecords(few, 11);
}
