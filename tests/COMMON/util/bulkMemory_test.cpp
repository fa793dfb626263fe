// The big blocks that grow: their bytes survive a growth in place and one
// that must move (the addresses behind the block taken), and every byte of
// the grown block can be written; blocks given back are unmapped, and their
// bytes are reported as asked. Making big blocks changes no setting of the
// process unless large pages were asked for.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/prctl.h>
#endif

#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/largePages.hpp"
#include "COMMON/util/recordArray.hpp"
#include "CLA/fresh_process.hpp"

using dravik::common::allocateBulk;
using dravik::common::pageBytes;
using dravik::common::releaseBulk;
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

std::size_t wholePages(std::size_t bytes) {
    return (bytes + pageBytes() - 1) & ~(pageBytes() - 1);
}

#if defined(__linux__)
// True while the first page of p is mapped in the process.
bool mapped(void* p) {
    unsigned char held;
    return ::mincore(p, pageBytes(), &held) == 0;
}
#endif

// The number after "name:" in a file of /proc, -1 when it has none.
long long procField(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::atoll(line.c_str() + name.size() + 1);
    return -1;
}

} // namespace

// Sizes that are not whole pages, a block under a large page grown past
// one, growths of every size.
TEST(BulkMemory, GrowableBlocksKeepTheirBytesThroughGrowth) {
    struct step {
        std::size_t from, to;
    };
    const step steps[] = {{MiB + 12, 3 * MiB + 100}, {3 * MiB + 100, 9 * MiB}, {MiB + pageBytes(), 5 * MiB + 8}};
    for (const step& s : steps) {
        void* p = allocateGrowable(s.from);
        fill(p, s.from);
        // Something allocated behind the block, which may keep it from
        // growing in place.
        void* behind = allocateGrowable(s.from);
        void* q = growGrowable(p, s.from, s.to);
        EXPECT_TRUE(holds(q, s.from)) << s.from << " -> " << s.to;
        fill(q, s.to);
        EXPECT_TRUE(holds(q, s.to));
        releaseGrowable(q, s.to);
        releaseGrowable(behind, s.from);
    }
}

#if defined(__linux__)
// Blocks mapped apart for large pages go back to the system at once, and
// the bytes reported to a program that accounts for them are those asked
// for, through growth inside and past a block, and none once given back.
// Without large pages the blocks are the C allocator's, which accounts for
// them itself.
TEST(BulkMemoryDeathTest, BlocksMappedApartAreUnmappedAndReported) {
    testing_support::inFreshProcess([] {
        ::setenv("PELOMARIX_LARGE_PAGES", "1", 1);
        const long long start = reportedBytes;
        void* grown = allocateGrowable(8 * MiB);
        fill(grown, 8 * MiB);
        grown = growGrowable(grown, 8 * MiB, 24 * MiB);
        EXPECT_EQ(reportedBytes - start, static_cast<long long>(24 * MiB));
        void* bulk = allocateBulk(16 * MiB);
        ASSERT_TRUE(mapped(grown));
        ASSERT_TRUE(mapped(bulk));
        releaseGrowable(grown, 24 * MiB);
        releaseBulk(bulk, 16 * MiB);
        EXPECT_FALSE(mapped(grown));
        EXPECT_FALSE(mapped(bulk));
        EXPECT_EQ(reportedBytes, start);

        void* p = allocateGrowable(2 * MiB + 100);
        EXPECT_EQ(reportedBytes - start, static_cast<long long>(wholePages(2 * MiB + 100)));
        p = growGrowable(p, 2 * MiB + 100, 40 * MiB);
        EXPECT_EQ(reportedBytes - start, static_cast<long long>(40 * MiB));
        p = growGrowable(p, 40 * MiB, 70 * MiB);
        EXPECT_EQ(reportedBytes - start, static_cast<long long>(70 * MiB));
        releaseGrowable(p, 70 * MiB);
        EXPECT_EQ(reportedBytes, start);
    });
}
#endif

#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
// Big results built in a process, whether it turned large pages off (as the
// Ruby interpreter does) or not, leave its large-page settings as they were
// and get no large pages, unless large pages were asked for: then a process
// that turned them off lets the blocks that ask for them have them.
TEST(BulkMemoryDeathTest, ProcessSettingsChangeOnlyWhenLargePagesAreAskedFor) {
    struct setting {
        bool turnedOff; // by the process, before any block is made
        bool askedFor;  // PELOMARIX_LARGE_PAGES=1
    };
    const setting settings[] = {{false, false}, {true, false}, {true, true}};
    for (const setting& s : settings) {
        testing_support::inFreshProcess([&s] {
            if (s.askedFor) ::setenv("PELOMARIX_LARGE_PAGES", "1", 1);
            if (s.turnedOff) {
                ASSERT_EQ(::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
            }
            const long long statusBefore = procField("/proc/self/status", "THP_enabled");
            const int disabledBefore = ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
            const long long hugeBefore = procField("/proc/self/smaps_rollup", "AnonHugePages");

            // A result's records grown well past the big-block size, a model
            // array, and a fixed block advised as the readers do.
            constexpr std::size_t recBytes = 32;
            dravik::recordArray records;
            records.setRecordBytes(recBytes);
            for (std::size_t i = 0; i < 64 * MiB / recBytes; ++i)
                fill(records.placeFor(i), recBytes);
            void* bulk = allocateBulk(32 * MiB);
            fill(bulk, 32 * MiB);
            std::vector<std::uint32_t> table;
            table.reserve(8 * MiB);
            dravik::adviseLargePages(table.data(), 4 * table.capacity());
            table.resize(8 * MiB, 1);

            const long long statusAfter = procField("/proc/self/status", "THP_enabled");
            const int disabledAfter = ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
            const long long hugeAfter = procField("/proc/self/smaps_rollup", "AnonHugePages");
            releaseBulk(bulk, 32 * MiB);

            if (!s.askedFor) {
                EXPECT_EQ(statusAfter, statusBefore);
                EXPECT_EQ(disabledAfter, disabledBefore);
                // Where the system gives large pages to every mapping, or
                // has none, their count says nothing of the library.
                std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
                std::string modes;
                std::getline(mode, modes);
                const bool onlyAdvised = modes.find("[madvise]") != std::string::npos;
                if ((onlyAdvised || s.turnedOff) && hugeBefore >= 0) {
                    EXPECT_EQ(hugeAfter, hugeBefore);
                }
            } else {
                // Off but for the mappings that ask for them (3); a system
                // that knows no such exception leaves them off.
                const bool knowsException = ::prctl(PR_SET_THP_DISABLE, 1, 1UL << 1, 0, 0) == 0;
                EXPECT_EQ(disabledAfter, knowsException ? 3 : 1);
            }
        });
    }
}
#endif
