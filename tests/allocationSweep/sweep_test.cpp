// The sweep itself: what it must see of a reader that leaks.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "COMMON/util/err.hpp"
#include "allocationSweep/sweep.hpp"

namespace {

struct nothingHeld {};

// The streams that the reader below loses, kept where the leak check at the
// end of the program does not count them.
std::FILE* lost[16];
int nbrLost = 0;

// Opens a stream, makes one allocation and loses the stream where that
// allocation fails: the lost block is the C library's own, which no
// replacement of operator new counts (nor the leak check, since the C
// library lists every stream it opened).
void leakingRead(nothingHeld&) {
    std::FILE* const f = std::fopen("/dev/null", "r");
    if (f == nullptr) DRAVIK_RAISE("leakingRead", "cannot open /dev/null");
    try {
        const std::unique_ptr<int> one(new int(1));
    } catch (const std::bad_alloc&) {
        if (nbrLost < 16) lost[nbrLost++] = f;
        DRAVIK_RAISE("leakingRead", "memory lacking");
    }
    std::fclose(f);
}

// Takes a block of the C allocator and makes one allocation; the first time
// that allocation fails in the process, the block is lost: kept only hidden
// from the leak check, which finds nothing that points at it.
std::uintptr_t hidden = 0;
const std::uintptr_t mask = 0x5a5a5a5a5a5a5a5a;

void readLosingOnce(nothingHeld&) {
    void* const block = std::malloc(32);
    if (block == nullptr) DRAVIK_RAISE("readLosingOnce", "cannot take a block");
    try {
        const std::unique_ptr<int> one(new int(1));
    } catch (const std::bad_alloc&) {
        if (hidden == 0) {
            hidden = reinterpret_cast<std::uintptr_t>(block) ^ mask;
        } else {
            std::free(block);
        }
        DRAVIK_RAISE("readLosingOnce", "memory lacking");
    }
    std::free(block);
}

} // namespace

// A reader that loses a block under a failed allocation, each time or the
// first time only, is named with the allocation.
TEST(AllocationSweep, ABlockLostUnderAFailedAllocationIsSeen) {
    if (!sweep::heapFollowed) GTEST_SKIP() << "the allocator of this build tells of no block";
    const struct {
        const char* name;
        void (*read)(nothingHeld&);
        const char* says;
    } readers[] = {{"leakingRead", leakingRead, "leakingRead: at allocation 0: 1 blocks left over\n"},
                   {"readLosingOnce", readLosingOnce,
                    "readLosingOnce: at allocation 0: 1 blocks left over the first time, and lost\n"}};
    for (const auto& lossy : readers) {
        sweep::reader<nothingHeld> r;
        r.name = lossy.name;
        r.hold = [] { return std::make_unique<nothingHeld>(); };
        r.read = [read = lossy.read] { return std::function<void(nothingHeld&)>(read); };
        r.dump = [](const nothingHeld&) { return sweep::state(); };
        testing::TestPartResultArray failures;
        {
            const testing::ScopedFakeTestPartResultReporter intercept(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            sweep::run(r);
        }
        std::string messages;
        for (int i = 0; i < failures.size(); ++i)
            messages += std::string(failures.GetTestPartResult(i).message()) + "\n";
        EXPECT_NE(messages.find(lossy.says), std::string::npos) << messages;
    }
    for (int i = 0; i < nbrLost; ++i) std::fclose(lost[i]);
    if (hidden != 0) std::free(reinterpret_cast<void*>(hidden ^ mask));
}
