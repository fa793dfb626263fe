// The sweep itself: what it must see of a reader that leaks.

#include <cstdio>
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
// replacement of operator new counts.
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

} // namespace

TEST(AllocationSweep, AStreamLostUnderAFailedAllocationIsSeen) {
    if (!sweep::heapFollowed) GTEST_SKIP() << "the allocator of this build tells of no block";
    sweep::reader<nothingHeld> r;
    r.name = "leakingRead";
    r.hold = [] { return std::make_unique<nothingHeld>(); };
    r.read = [] { return leakingRead; };
    r.dump = [](const nothingHeld&) { return sweep::state(); };
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        sweep::run(r);
    }
    std::string messages;
    for (int i = 0; i < failures.size(); ++i) messages += std::string(failures.GetTestPartResult(i).message()) + "\n";
    EXPECT_NE(messages.find("leakingRead: at allocation 0: 1 blocks left over"), std::string::npos) << messages;
    for (int i = 0; i < nbrLost; ++i) std::fclose(lost[i]);
}
