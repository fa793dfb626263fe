// The block of records of a size chosen at run time, their count kept by its
// owner (here each test): records keep their bytes through every growth
// (small blocks, and big ones grown in place), room reserved before the size
// is known serves the records once it is, and a failed growth leaves the
// block as it was.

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

// Record n written behind the n held, then counted.
void pushRecord(recordArray& a, std::size_t& n) {
    const unsigned i = static_cast<unsigned>(n);
    char* p = a.placeFor(n);
    for (std::size_t w = 0; w < recBytes / 4; ++w) {
        const unsigned v = i * 9 + static_cast<unsigned>(w);
        std::memcpy(p + 4 * w, &v, 4);
    }
    ++n;
}

void expectRecords(const recordArray& a, std::size_t n) {
    ASSERT_GE(a.capacity(), n);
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
    std::size_t held = 0;
    while (held < n) pushRecord(a, held);
    expectRecords(a, n);
    EXPECT_GE(a.capacity(), n);
    const char* const next = a.placeFor(n);
    EXPECT_EQ(next, a.data() + n * recBytes);

    recordArray moved(std::move(a));
    expectRecords(moved, n);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    // Fewer records kept by the owner: the next goes behind them.
    EXPECT_EQ(moved.placeFor(9), moved.data() + 9 * recBytes);
    expectRecords(moved, 9);
}

TEST(RecordArray, RoomReservedBeforeTheRecordSizeServesIt) {
    recordArray a;
    a.reserveBytes(48 * 100, 0);
    EXPECT_EQ(a.capacity(), 0u);
    a.setRecordBytes(recBytes);
    EXPECT_EQ(a.capacity(), 48u * 100 / recBytes);
    const char* block = a.data();
    std::size_t held = 0;
    while (held < a.capacity()) pushRecord(a, held);
    EXPECT_EQ(a.data(), block);
    EXPECT_EQ(held, a.capacity());
    expectRecords(a, 48u * 100 / recBytes);
}

TEST(RecordArray, FailedGrowthLeavesTheArrayAsItWas) {
    recordArray a;
    a.setRecordBytes(recBytes);
    std::size_t held = 0;
    while (held < 16) pushRecord(a, held);
    ASSERT_EQ(a.capacity(), 16u);
    {
        AllocationFailureScope failure(0);
        EXPECT_THROW(pushRecord(a, held), std::bad_alloc);
    }
    EXPECT_EQ(held, 16u);
    expectRecords(a, 16);
    EXPECT_EQ(a.capacity(), 16u);
    EXPECT_THROW(a.reserveBytes(std::numeric_limits<std::size_t>::max() / 2 + 1, held),
                 std::bad_alloc);
    expectRecords(a, 16);
}

// Room reserved ahead and not taken is given back where the block is big,
// the records kept, the array still growing after; a small block keeps its
// room (giving it back would copy it).
TEST(RecordArray, RoomNotTakenIsGivenBackFromBigBlocks) {
    recordArray big;
    big.setRecordBytes(recBytes);
    const std::size_t n = (std::size_t(2) << 20) / recBytes;
    big.reserveBytes(2 * n * recBytes, 0);
    std::size_t held = 0;
    while (held < n) pushRecord(big, held);
    big.shrinkToFit(held);
    EXPECT_EQ(big.capacity(), n);
    expectRecords(big, n);
    pushRecord(big, held);
    expectRecords(big, n + 1);

    recordArray small;
    small.setRecordBytes(recBytes);
    small.reserveBytes(1000 * recBytes, 0);
    std::size_t heldSmall = 0;
    for (int i = 0; i < 10; ++i) pushRecord(small, heldSmall);
    small.shrinkToFit(heldSmall);
    EXPECT_EQ(small.capacity(), 1000u);
    expectRecords(small, 10);

    // A big block whose records no longer fill one gives them a small block.
    recordArray few;
    few.setRecordBytes(recBytes);
    few.reserveBytes(2 * n * recBytes, 0);
    std::size_t heldFew = 0;
    for (int i = 0; i < 10; ++i) pushRecord(few, heldFew);
    few.shrinkToFit(heldFew);
    EXPECT_EQ(few.capacity(), 10u);
    expectRecords(few, 10);
    pushRecord(few, heldFew);
    expectRecords(few, 11);
}
