/*
 * Checks the bookkeeping of an allocator that records each block's size and optional label, prints
 * a line per call and lists what remains. The records and the running total are shared by the
 * whole process, so each test releases its blocks to leave zero for the next one. Output of the
 * calls is captured from standard output, while the list of remaining blocks goes to a stream of
 * its own. Addresses vary between runs, so expected lines are built from the pointers actually
 * returned.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/memory.hpp"
#include "support/capture.hpp"

using dravik::err;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
namespace memory = dravik::memory;

namespace {

// The address as the stream renders it, so that tests do not pin addresses.
std::string at(const void* p) {
    std::ostringstream os;
    os << p;
    return os.str();
}

std::string report() {
    std::ostringstream os;
    memory::writeList(os);
    return os.str();
}

} // namespace

TEST(Memory, AllocateReleaseAndReport) {
    ASSERT_EQ(memory::totalSize, 0u);
    EXPECT_TRUE(memory::x.active);
    EXPECT_EQ(report(), "SIZE of remaining pointers = 0\n");

    CoutCapture cap;
    // Lines show the block's size, then the total: 10/10, then 20/30. A release prints the total
    // before subtracting, so freeing a gives 10/30 and leaves 20.
    void* a = memory::alloc("a.cpp", 10, 10);
    void* b = memory::allocN("b.cpp", -3, 20, "matrix");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(memory::ptrSizes.size(), 2u);
    // Only b has a label, so only one entry is kept here for two blocks.
    EXPECT_EQ(memory::ptrClasses.size(), 1u);
    // A block from alloc may be released through freeN, and the line still says FREE.
    memory::freeN("c.cpp", 7, a);
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{"ALLOC: a.cpp:10 - size = 10/10 (" + at(a) + ")",
                                        "ALLOC_N: b.cpp:-3 - size = 20/30 (" + at(b) + ")",
                                        "FREE: c.cpp:7 - size = 10/30 (" + at(a) + ")"}));
    EXPECT_EQ(memory::totalSize, 20u);

    cap.clear();
    EXPECT_EQ(report(), "SIZE of remaining pointers = 1\nREMAINS(matrix): " + at(b) + " 20/20\n");
    EXPECT_EQ(cap.str(), "");  // the report went to its own stream only

    memory::free("d.cpp", 8, b);
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{"FREE(matrix): d.cpp:8 - size = 20/20 (" + at(b) + ")"}));
    EXPECT_EQ(memory::totalSize, 0u);
    EXPECT_TRUE(memory::ptrSizes.empty());
    EXPECT_TRUE(memory::ptrClasses.empty());
}

TEST(Memory, ReportListsBlocksInAddressOrder) {
    CoutCapture cap;
    std::vector<void*> blocks;
    // Sizes 1 to 4 add up to the 10 shown in every line. Odd sizes get a label, so the loop below
    // can tell from the size alone whether one is expected.
    for (unsigned n = 1; n <= 4; ++n)
        blocks.push_back(n % 2 ? memory::alloc("f", 1, n, "L" + std::to_string(n))
                               : memory::alloc("f", 1, n));
    std::string expected = "SIZE of remaining pointers = 4\n";
    // Blocks need not be handed out at rising addresses, so the expected text follows the order of
    // the record, not that of the allocations.
    for (const auto& e : memory::ptrSizes) {
        std::string label = e.second % 2 ? "(L" + std::to_string(e.second) + ")" : "";
        expected += "REMAINS" + label + ": " + at(e.first) + " " + std::to_string(e.second) +
                    "/10\n";
    }
    EXPECT_EQ(report(), expected);
    for (void* p : blocks) memory::free("f", 2, p);
}

TEST(Memory, ZeroSizeAndNullChangeNothing) {
    CoutCapture cap;
    // A size of zero gives null and leaves no record or line, label or not, and releasing null is
    // accepted silently.
    EXPECT_EQ(memory::alloc("f", 1, 0), nullptr);
    EXPECT_EQ(memory::allocN("f", 1, 0, "label"), nullptr);
    memory::free("f", 2, nullptr);
    memory::freeN("f", 2, nullptr);
    EXPECT_EQ(cap.str(), "");
    EXPECT_EQ(memory::totalSize, 0u);
    EXPECT_TRUE(memory::ptrSizes.empty());
    EXPECT_TRUE(memory::ptrClasses.empty());
}

TEST(Memory, UnrecordedOrReleasedAddressIsRefused) {
    CoutCapture cap;
    void* kept = memory::alloc("f", 1, 16, "kept");
    void* gone = memory::alloc("f", 1, 8);
    memory::free("f", 2, gone);
    int local = 0;
    // Lies within a live block but is not its start; only the exact address returned by alloc
    // counts as recorded.
    void* inside = static_cast<char*>(kept) + 1;
    for (void* p : {gone, static_cast<void*>(&local), inside}) {
        // Both release functions must refuse alike, and both name memory::free in their trace.
        for (auto release : {memory::free, memory::freeN}) {
            cap.clear();
            err e = expectErr([&] { release("g.cpp", 3, p); });
            EXPECT_EQ(withoutLineNumbers(cap.lines()),
                      (std::vector<std::string>{
                          "Error in function memory::free (COMMON/util/memory:N) :",
                          "   address not recorded by memory::alloc",
                          "Error caught in :  COMMON/util/memory:N",
                          "   in function :  memory::free", "   with message :  "}));
            EXPECT_EQ(e.getFunctionText(), "memory::free");
            EXPECT_EQ(e.getMessage(), "");
            // Only the 16 bytes of kept remain counted: a refusal must not touch the total or the
            // records.
            EXPECT_EQ(memory::totalSize, 16u);
            EXPECT_EQ(memory::ptrSizes.size(), 1u);
            EXPECT_EQ(memory::ptrClasses.size(), 1u);
        }
    }
    cap.clear();
    // After six refusals the live block can still be released normally, with its single line.
    memory::free("f", 4, kept);
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(memory::totalSize, 0u);
}

TEST(Memory, ReleaseForgetsTheLabel) {
    CoutCapture cap;
    void* a = memory::alloc("f", 1, 24, "old");
    memory::free("f", 2, a);
    // The same size is asked again because the heap may return the address just released; a label
    // left behind would then appear on this unlabelled block.
    void* b = memory::alloc("f", 3, 24);
    EXPECT_EQ(report(), "SIZE of remaining pointers = 1\nREMAINS: " + at(b) + " 24/24\n");
    memory::free("f", 4, b);
    EXPECT_EQ(cap.lines().back(), "FREE: f:4 - size = 24/24 (" + at(b) + ")");
}
