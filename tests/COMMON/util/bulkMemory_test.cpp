// The big blocks that grow: their bytes survive a growth in place and one
// that must move (the addresses behind the block taken), every byte of the
// grown block can be written, and a process that turned large pages off
// lets the blocks that ask for them have them; blocks given back are lent
// again, and their bytes are reported as asked.

#include <cstddef>
#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/prctl.h>
#endif

#include "COMMON/util/bulkMemory.hpp"
#include "CLA/fresh_process.hpp"

using dravik::common::allocateGrowable;
using dravik::common::growGrowable;
using dravik::common::releaseGrowable;

// What the library reports of the bytes of its mapped blocks.
long long reportedBytes = 0;
extern "C" void pelomarixMappedBytes(long long delta) { reportedBytes += delta; }

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

void fill(void* p, std::size_t bytes) {
    auto* w = static_cast<std::uint32_t*>(p);
    for (std::size_t i = 0; i < bytes / 4; ++i) w[i] = static_cast<std::uint32_t>(i * 2654435761u);
}

bool holds(const void* p, std::size_t bytes) {
    const auto* w = static_cast<const std::uint32_t*>(p);
    for (std::size_t i = 0; i < bytes / 4; ++i)
        if (w[i] != static_cast<std::uint32_t>(i * 2654435761u)) return false;
    return true;
}

} // namespace

// Sizes that are not whole pages, a block under a large page grown past
// one, growths in place and moved ones.
TEST(BulkMemory, GrowableBlocksKeepTheirBytesThroughGrowth) {
    struct step {
        std::size_t from, to;
        bool blockedBehind; // a mapping right behind the block forbids growth in place
    };
    const step steps[] = {{MiB + 12, 3 * MiB + 100, false},
                          {3 * MiB + 100, 9 * MiB, true},
                          {MiB + 4096, 5 * MiB + 8, true}};
    for (const step& s : steps) {
        void* p = allocateGrowable(s.from);
        fill(p, s.from);
        void* blocker = nullptr;
        const std::size_t mapped = (s.from + 4095) & ~std::size_t(4095);
#if defined(__linux__)
        if (s.blockedBehind) {
            // The page behind may hold a mapping already, which blocks too.
            blocker = ::mmap(static_cast<char*>(p) + mapped, 4096, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (blocker == MAP_FAILED) {
                ASSERT_EQ(errno, EEXIST);
                blocker = nullptr;
            }
        }
#endif
        void* q = growGrowable(p, s.from, s.to);
        // A block lent from those given back may be larger than asked, with
        // room behind that is its own.
        if (blocker != nullptr) {
            EXPECT_NE(q, p);
        }
        EXPECT_TRUE(holds(q, s.from)) << s.from << " -> " << s.to;
        fill(q, s.to);
        EXPECT_TRUE(holds(q, s.to));
        releaseGrowable(q, s.to);
#if defined(__linux__)
        if (blocker != nullptr) ::munmap(blocker, 4096);
#endif
    }
}

// A block given back keeps its pages for the next one, lent whole: an array
// that starts small grows inside it, and the whole block is lent again later.
TEST(BulkMemory, BlocksGivenBackAreLentAgainWhole) {
    void* p = allocateGrowable(64 * MiB);
    fill(p, 64 * MiB);
    releaseGrowable(p, 64 * MiB);

    void* q = allocateGrowable(20 * MiB + 8);
    EXPECT_EQ(q, p);
    fill(q, 20 * MiB + 8);
    void* r = growGrowable(q, 20 * MiB + 8, 60 * MiB);
    EXPECT_EQ(r, q);
    EXPECT_TRUE(holds(r, 20 * MiB + 8));
    // Past the block, it grows as any other.
    void* t = growGrowable(r, 60 * MiB, 80 * MiB);
    EXPECT_TRUE(holds(t, 20 * MiB + 8));
    fill(t, 80 * MiB);
    EXPECT_TRUE(holds(t, 80 * MiB));
    releaseGrowable(t, 80 * MiB);

    void* u = allocateGrowable(80 * MiB);
    EXPECT_EQ(u, t);
    EXPECT_TRUE(holds(u, 80 * MiB));
    releaseGrowable(u, 80 * MiB);
}

// The bytes reported are those asked for, whether the block is fresh or lent
// larger, through growth inside and past it, and none once given back.
TEST(BulkMemory, MappedBytesAreReportedAsAsked) {
    const long long start = reportedBytes;
    void* big = allocateGrowable(64 * MiB);
    EXPECT_EQ(reportedBytes - start, static_cast<long long>(64 * MiB));
    releaseGrowable(big, 64 * MiB);
    EXPECT_EQ(reportedBytes, start);

    void* p = allocateGrowable(2 * MiB + 100);
    EXPECT_EQ(reportedBytes - start, static_cast<long long>(2 * MiB + 4096));
    p = growGrowable(p, 2 * MiB + 100, 40 * MiB);
    EXPECT_EQ(reportedBytes - start, static_cast<long long>(40 * MiB));
    p = growGrowable(p, 40 * MiB, 70 * MiB);
    EXPECT_EQ(reportedBytes - start, static_cast<long long>(70 * MiB));
    releaseGrowable(p, 70 * MiB);
    EXPECT_EQ(reportedBytes, start);
}

#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
TEST(BulkMemoryDeathTest, ProcessWithoutLargePagesLetsAdvisedBlocksHaveThem) {
    // A process where no big block has been obtained yet.
    testing_support::inFreshProcess([] {
        ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        void* p = allocateGrowable(4 * MiB);
        const int after = ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
        releaseGrowable(p, 4 * MiB);
        // 3: off but for the mappings that ask for them; a system that knows
        // no such exception leaves them off.
        const bool knowsException = ::prctl(PR_SET_THP_DISABLE, 1, 1UL << 1, 0, 0) == 0;
        EXPECT_EQ(after, knowsException ? 3 : 1);
    });
}
#endif
