// The serialized byte block of a group.

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/group/group_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/blob_bytes.hpp"
#include "support/capture.hpp"

using dravik::group;
using testing_support::bytes;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::intAt;
using testing_support::operator+;
using testing_support::raisedLines;
using testing_support::setIntAt;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;
using block = std::vector<unsigned char>;
using ids = std::vector<int>;
using lines = std::vector<std::string>;

namespace {

// Builds the first 60 bytes: two words, the class name padded to 40 bytes (15 letters and 25
// zeros), then three more words. The tests append the rest from offset 60: version, structure,
// four id counts, name length, ids and name.
bytes header() {
    bytes x;
    x.i32(1).i32(10001).text("Pelomarix.Group").zeros(25).i32(4).i32(1).i32(2);
    return x;
}

// The block as a machine of the other byte order writes it: every 32-bit
// field reversed, the class name and the group name as they stand.
block reversed(block b) {
    // Reverses the four bytes of the word at offset p in place.
    auto swap4 = [&](std::size_t p) {
        std::reverse(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 4);
    };
    // These two words are swapped apart from the loop because the class name fills bytes 8 to 47
    // and must keep its order.
    swap4(0);
    swap4(4);
    std::size_t nbrIds = 0;
    for (std::size_t p = 48; p < 88; p += 4) {
        // The counts at 68, 72, 76 and 80 must be read before their swap: a count of 2 would read
        // as 33554432 afterwards. The block passed in must therefore be in native order, with no
        // negative count.
        if (p >= 68 && p < 84) nbrIds += static_cast<std::size_t>(intAt(b, p));
        swap4(p);
    }
    // The ids start at 88, right after the name length. The group name behind them is left alone.
    for (std::size_t i = 0; i < nbrIds; ++i) swap4(88 + 4 * i);
    return b;
}

block blobOf(const group& g) {
    block b;
    g.fillBlob(b);
    return b;
}

} // namespace

TEST(GroupBlob, LayoutByteByByte) {
    const group empty;
    // An empty group still has the whole fixed part: 60 bytes of header and seven words of 4
    // bytes.
    EXPECT_EQ(empty.getBlobSize(), 88);
    EXPECT_EQ(blobOf(empty), header().i32(1).i32(1).i32(0).i32(0).i32(0).i32(0).i32(0).b);

    group g("abc");
    g.addCoordSysEntity(7);
    // The nodes are added in falling order, yet the block lists them as 1, 2.
    g.addNodeEntity(2);
    g.addNodeEntity(1);
    g.addElementEntity(10);
    // The counts 1, 2, 1, 0 and the name length 3 are followed by the ids set by set, then the
    // name without a terminator: 88 + 4 * 4 + 3 = 107 bytes.
    const block expected = header()
                               .i32(1).i32(1)
                               .i32(1).i32(2).i32(1).i32(0).i32(3)
                               .i32(7).i32(1).i32(2).i32(10)
                               .text("abc")
                               .b;
    ASSERT_EQ(expected.size(), 107u);
    EXPECT_EQ(g.getBlobSize(), 107);
    // The vector is resized to the block, from either side.
    block longer(500, 0xFF), shorter(3, 0xFF);
    g.fillBlob(longer);
    g.fillBlob(shorter);
    EXPECT_EQ(longer, expected);
    EXPECT_EQ(shorter, expected);
    // Writing the block must not change the group.
    EXPECT_EQ(setsOf(g), (std::vector<ids>{{7}, {1, 2}, {10}, {}}));
}

TEST(GroupBlob, RoundTripInBothByteOrders) {
    std::vector<ids> sets = {{0, 3, 2147483647}, {}, {-999, -1, 5, 1000000}, {12, 13}};
    // Gives 1000 ids from -500 to 2497 in rising order, the order in which setsOf is expected to
    // return them.
    for (int i = 0; i < 1000; ++i) sets[1].push_back(3 * i - 500);
    const group g = make("name with \"quotes\", blanks\nand a line end", sets);
    const block native = blobOf(g);
    const block other = reversed(native);
    EXPECT_EQ(intAt(native, 0), 1);
    // The leading 1 becomes 0x01000000 when its bytes are reversed, so this word shows the reader
    // which order the block has.
    EXPECT_EQ(intAt(other, 0), 16777216);
    for (const block& b : {native, other}) {
        group back;
        back.initFromBlob(b);
        EXPECT_EQ(back.getName(), g.getName());
        EXPECT_EQ(setsOf(back), sets);
    }

    // The header's version words are not examined.
    block anyVersion = native;
    // Only the words at 48, 52 and 56 are free to vary. Those at 60 and 64 are checked on reading.
    setIntAt(anyVersion, 48, -7);
    setIntAt(anyVersion, 52, 0);
    setIntAt(anyVersion, 56, 123456);
    group back;
    back.initFromBlob(anyVersion);
    EXPECT_EQ(setsOf(back), sets);
}

TEST(GroupBlob, ReadingAddsIdsAndTakesTheName) {
    group g = make("old", {{1}, {5}, {}, {}});
    // Reading merges the sets: coordinate system 1 stays, node 5 is in both and is held once, and
    // element 8 is new. The name is replaced, not joined.
    g.initFromBlob(blobOf(make("new", {{}, {3, 5, 7}, {8}, {}})));
    EXPECT_EQ(g.getName(), "new");
    EXPECT_EQ(setsOf(g), (std::vector<ids>{{1}, {3, 5, 7}, {8}, {}}));

    // A repeated id is held once.
    block twice = header().i32(1).i32(1).i32(0).i32(2).i32(0).i32(0).i32(0).i32(4).i32(4).b;
    group h;
    h.initFromBlob(twice);
    EXPECT_EQ(setsOf(h), (std::vector<ids>{{}, {4}, {}, {}}));

    // A negative count adds nothing to the size called for and reads no id.
    block negative =
        header().i32(1).i32(1).i32(-1).i32(2).i32(0).i32(0).i32(2).i32(3).i32(8).text("ab").b;
    // The count of -1 is taken as zero, so the size called for is 88 + 2 * 4 + 2 = 98 bytes. The
    // ids 3 and 8 then go to the nodes, and the coordinate system already held stays.
    group k = make("old", {{1}, {}, {}, {}});
    k.initFromBlob(negative);
    EXPECT_EQ(k.getName(), "ab");
    EXPECT_EQ(setsOf(k), (std::vector<ids>{{1}, {3, 8}, {}, {}}));
}

TEST(GroupBlob, NameWithNulByte) {
    // The explicit length is needed, since a string built from the literal alone would end at the
    // NUL.
    const group g(std::string("ab\0cd", 5));
    const block b = blobOf(g);
    ASSERT_EQ(b.size(), 93u);
    // The stored length counts all five characters, but the bytes from the NUL onwards are written
    // as zeros. Reading therefore gives back "ab".
    EXPECT_EQ(intAt(b, 84), 5);
    EXPECT_EQ(block(b.begin() + 88, b.end()), (block{'a', 'b', 0, 0, 0}));
    group back("x");
    back.initFromBlob(b);
    EXPECT_EQ(back.getName(), "ab");
}

namespace {

// One way to spoil a good block, with the output that its refusal must print.
struct badBlock {
    const char* what;
    std::function<void(block&)> change;
    lines printed; // the lines of the failing check and the traces
};

// The lines in before are those printed ahead of the message, such as the two sizes compared. The
// check raises in retrieveFromBlob, and initFromBlob adds its trace.
lines retrieveFailure(const std::string& msg, const lines& before = {}) {
    return before + raisedLines("COMMON/group/blob:N", "group::retrieveFromBlob", msg) +
           tracedLines("COMMON/group/blob:N", "group::initFromBlob");
}

} // namespace

TEST(GroupBlob, BadBlocksAreRefusedAndLeaveTheGroup) {
    // Coordinate system 1, nodes 2 and 3, name "ab": 102 bytes.
    const block good = blobOf(make("ab", {{1}, {2, 3}, {}, {}}));
    // 88 bytes of fixed part, three ids of 4 bytes and two letters.
    ASSERT_EQ(good.size(), 102u);
    const std::string notAGroup = "BLOB cannot correspond to Pelomarix.Group object";
    // The inner function captures n by value, because it runs long after the outer call has
    // returned.
    auto truncate = [](std::size_t n) { return [n](block& b) { b.resize(n); }; };
    auto setWord = [](std::size_t pos, int v) {
        return [pos, v](block& b) { setIntAt(b, pos, v); };
    };
    // The size is compared only after class, version and structure have passed, so each case
    // breaks one rule and meets the message of that rule.
    const badBlock cases[] = {
        {"shorter than the header", truncate(59),
         raisedLines("COMMON/blob/blob:N", "blob::get_BLOB_Pelomarix_class_id",
                     "BLOB cannot correspond to Pelomarix object") +
             tracedLines("COMMON/blob/blob:N", "blob::get_BLOB_Pelomarix_class_id(...)") +
             tracedLines("COMMON/group/blob:N", "group::initFromBlob")},
        {"class id of a result", setWord(4, 10002), retrieveFailure(notAGroup)},
        {"class name", [](block& b) { b[18] = 'g'; }, retrieveFailure(notAGroup)},
        {"79 bytes", truncate(79), retrieveFailure(notAGroup)},
        {"84 bytes: counts cut off", truncate(84), retrieveFailure(notAGroup)},
        {"version 2", setWord(60, 2),
         retrieveFailure("Maximum accepted version is 1", {"version = 2"})},
        {"structure 3", setWord(64, 3), retrieveFailure("Maximum accepted structure is 1")},
        {"one byte more", [](block& b) { b.push_back('c'); },
         retrieveFailure("bSize!=shift", {"bSize = 103", "shift = 102"})},
        {"one byte less", truncate(101),
         retrieveFailure("bSize!=shift", {"bSize = 101", "shift = 102"})},
        {"name length too large", setWord(84, 3),
         retrieveFailure("bSize!=shift", {"bSize = 102", "shift = 103"})},
        // The -1 calls for no id: the block is read as a size of 94 bytes.
        {"negative count", setWord(72, -1),
         retrieveFailure("bSize!=shift", {"bSize = 102", "shift = 94"})},
        // The counts' 32-bit sum and size wrap around to the block's size.
        {"counts that wrap around",
         [](block& b) {
             // The true sum is 2 * 2147483647 + 5 = 4294967299, which 32 bits would cut to 3. The
             // size would then be 88 + 3 * 4 + 2 = 102, just the length of the block, so only a
             // wider sum gives the 17179869286 expected below.
             setIntAt(b, 68, 0);
             setIntAt(b, 72, INT_MAX);
             setIntAt(b, 76, INT_MAX);
             setIntAt(b, 80, 5);
         },
         retrieveFailure("bSize!=shift", {"bSize = 102", "shift = 17179869286"})},
        {"negative name length", setWord(84, -2),
         retrieveFailure("negative name length in BLOB")},
    };
    for (const badBlock& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool swapped : {false, true}) {
            // Each order starts from a fresh copy. The swap below skips a word that a cut block no
            // longer holds in full: at 79 bytes the word at 76 would end at 80.
            block b = good;
            c.change(b);
            // The same fault in a block of the other byte order: the ids are
            // never reached, only the words of the fixed part matter.
            if (swapped)
                for (std::size_t p : {0, 4, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84})
                    if (p + 4 <= b.size())
                        std::reverse(b.begin() + static_cast<long>(p),
                                     b.begin() + static_cast<long>(p) + 4);
            // These ids and this name differ from those in the block, so anything taken over
            // before the refusal would show.
            group g = make("keep", {{9}, {5}, {}, {6}});
            CoutCapture out;
            const dravik::err e = expectErr([&] { g.initFromBlob(b); });
            EXPECT_EQ(e.getFunctionText(), "group::initFromBlob");
            EXPECT_EQ(e.getMessage(), "");
            EXPECT_EQ(withoutLineNumbers(out.lines()), c.printed);
            EXPECT_EQ(g.getName(), "keep");
            EXPECT_EQ(setsOf(g), (std::vector<ids>{{9}, {5}, {}, {6}}));
        }
    }
}

TEST(GroupBlob, FailedAllocationLeavesTheGroup) {
    // The long name makes the string allocate too, so its allocation is among those that are made
    // to fail.
    const block b = blobOf(make("a name too long for the short string buffer",
                                {{1}, {2, 3, 4}, {5}, {}}));
    long needed;
    {
        group g = make("old", {{7}, {3, 9}, {}, {6}});
        // Counting starts after the group is built, so only the allocations of the read itself are
        // counted.
        const long before = testing_support::allocationCount();
        g.initFromBlob(b);
        needed = testing_support::allocationCount() - before;
    }
    // With a count of zero the loop below would not run and the test would prove nothing.
    ASSERT_GT(needed, 0);
    // Each pass fails a different allocation of the read, until every one counted above has had
    // its turn.
    for (long n = 0; n < needed; ++n) {
        SCOPED_TRACE(n);
        // The group must start just as in the counting run, or the number of allocations could
        // differ. It and the capture are set up before the failure scope, which must strike the
        // read alone.
        group g = make("old", {{7}, {3, 9}, {}, {6}});
        CoutCapture out;
        bool thrown = false;
        {
            const testing_support::AllocationFailureScope failure(n);
            try {
                g.initFromBlob(b);
            } catch (const dravik::err& e) {
                // The failure must arrive as the library's own error, named after initFromBlob.
                // Another exception type would not be caught here.
                thrown = e.getFunctionText() == "group::initFromBlob";
            }
        }
        // The checks stand outside the failure scope because they may allocate memory themselves.
        EXPECT_TRUE(thrown);
        EXPECT_EQ(g.getName(), "old");
        // No id from the block may remain, even when the failure comes after some of the sets were
        // read.
        EXPECT_EQ(setsOf(g), (std::vector<ids>{{7}, {3, 9}, {}, {6}}));
    }
}
