/*
 * Exercises xdb::accessor, a cursor that walks or searches the records of one table. Tables are
 * described as layouts and turned into a file image, which some tests damage; a reader then loads
 * the dictionary, table header and block index, and an accessor is bound to them. After restart()
 * or restartAndGetModulus(), ++ steps from record to record and across linked blocks until it
 * yields null. The accessor refers to its reader, header, index and filter sets by pointer, so
 * these must outlive its use. Several selection tests need no file: they set a mode and filters
 * and ask about single keys.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/accessor.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"

using dravik::iiKey;
using dravik::result;
using dravik::common::dataBase;
using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::failureOf;
using testing_support::xdbImage;
using testing_support::xdbTableLayout;

namespace {

const int B = 64;  // 60 record words per block: fifteen 4-word records

// A result table "DISPR" of 4-word records (key, three values): the header
// (key 0, modulus 10) and 73 in one block, 75 and 91 in the next, with a
// block index.
xdbTableLayout resultTable() {
    xdbTableLayout t;
    t.name = "DISPR";
    t.recordSize = 4;
    t.entryWords[5] = 1;
    t.entryWords[7] = 1;
    // The last member is the block count: -1 leaves it to the layout, which then stores the number
    // of records, two here. Tests that need another count set it themselves.
    t.blocks.push_back({{0, 10, 0, 0, 73, 1, 2, 3}, {}, -1});
    t.blocks.push_back({{75, 4, 5, 6, 91, 7, 8, 9}, {}, -1});
    t.withMap = true;
    return t;
}

xdbTableLayout subcases() {
    xdbTableLayout t;
    t.name = "SUBCASES";
    t.recordSize = 4;
    t.blocks.push_back({{1, 0, 0, 100}, {}, -1});
    return t;
}

// A reader of the file and an accessor bound to its DISPR table.
struct bound {
    // Members are built in this order and destroyed in reverse, so the capture covers whatever the
    // reader prints during its whole life.
    CoutCapture quiet;
    xdb reader;
    std::vector<int> head;
    std::map<int, int> blockMap;
    // Holds pointers to the members above once bound. A copied or moved bound would have an
    // accessor that still points into the old object, so build it in place.
    xdb::accessor acc;

    explicit bound(const xdbImage& img, bool bigEndian = false, const std::string& table = "DISPR") {
        reader.open(img.write("acc", bigEndian), false);
        reader.fillDictionnary();
        reader.fillLoadCases();
        xdb::dictEntryKey k;
        k.init(table, 0);
        reader.fillHead(k, head);
        // Word 14 of the table header tells whether the table has a block index. Without one the
        // map stays empty, and only walks along the chain can find records.
        if (head.at(14) > 0) reader.fillMap(k, blockMap);
        bind(acc, k);
    }
    void bind(xdb::accessor& a, const xdb::dictEntryKey& k) {
        // Clearing comes first because it also drops the reader and header pointers; done last, it
        // would undo the binding. The algorithm must be set too, as restart() refuses 0.
        a.clear();
        a.locXdb = &reader;
        a.dek = k;
        a.locHead = &head;
        a.locBlockMap = &blockMap;
        a.algorithm = 1;
    }
};

// Collects the first word of each record from the given one to the end. The key is copied before
// the step, since a step into the next block may replace the data that p points to. A null start
// gives an empty list and makes no step.
std::vector<int> walk(xdb::accessor& a, const int* first) {
    std::vector<int> keys;
    for (const int* p = first; p != nullptr; p = ++a) keys.push_back(p[0]);
    return keys;
}

} // namespace

TEST(XdbAccessor, UnboundAndClearedAccessorsHandOutNothing) {
    bound b(testing_support::layoutTables(B, {resultTable()}));
    xdb::accessor fresh;
    EXPECT_EQ(fresh.getPtr(), nullptr);
    EXPECT_EQ(fresh.nextField(), nullptr);
    EXPECT_EQ(++fresh, nullptr);
    EXPECT_EQ(fresh.algorithm, 0);
    // Stepping or asking for a record without a reader just yields null, but restarting without
    // one is an error.
    EXPECT_EQ(failureOf([&] { fresh.restart(); }), "locXdb is no initialized");
    EXPECT_EQ(failureOf([&] { fresh.restartAndGetModulus(); }), "locXdb is no initialized");

    ASSERT_NE(b.acc.restart(), nullptr);
    b.acc.entityKeys = {1, 2};
    b.acc.clear();
    EXPECT_FALSE(b.acc.bValid);
    EXPECT_TRUE(b.acc.buf.empty());
    EXPECT_TRUE(b.acc.entityKeys.empty());
    EXPECT_EQ(b.acc.locXdb, nullptr);
    EXPECT_EQ(b.acc.locHead, nullptr);
    EXPECT_EQ(b.acc.getPtr(), nullptr);
}

TEST(XdbAccessor, WalksEveryRecordOfTheChainInBothByteOrders) {
    for (bool bigEndian : {false, true}) {
        bound b(testing_support::layoutTables(B, {resultTable()}), bigEndian);
        const int* first = b.acc.restart();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(b.acc.curBlock, 3);
        EXPECT_EQ(b.acc.nextBlock, 4);
        EXPECT_EQ(b.acc.bufIndex, 0);
        // A plain restart does not interpret the header record: the modulus stays unset and key 0
        // is handed out like any other record, as the walk below shows.
        EXPECT_EQ(b.acc.modulus, -1);
        // Restarted, the accessor holds no key range.
        EXPECT_EQ(b.acc.firstKey, -1);
        EXPECT_EQ(b.acc.lastKey, -1);
        EXPECT_TRUE(b.acc.bValid);
        EXPECT_EQ(walk(b.acc, first), (std::vector<int>{0, 73, 75, 91}));
        EXPECT_EQ(b.acc.bufIndex, -1);
        EXPECT_FALSE(b.acc.bValid);
        // The end is stable: a further step stays at null and does not start the table again.
        EXPECT_EQ(++b.acc, nullptr);

        // A copy stands on the same record and steps on its own.
        b.acc.restart();
        ++b.acc;
        // The copy has its own buffer, hence the different address. Its step from 73 to 75 goes
        // from block 3 to block 4, and the original must still show 73 afterwards.
        xdb::accessor copy(b.acc);
        ASSERT_NE(copy.getPtr(), nullptr);
        EXPECT_EQ(copy.getPtr()[0], 73);
        EXPECT_NE(copy.getPtr(), b.acc.getPtr());
        EXPECT_EQ((++copy)[0], 75);
        EXPECT_EQ(b.acc.getPtr()[0], 73);
        // This flag is the exception to the copy: it is set in the source but starts as false in
        // the new accessor.
        b.acc.bFirstStep = true;
        EXPECT_FALSE(xdb::accessor(b.acc).bFirstStep);
    }
}

TEST(XdbAccessor, RestartRefusesAnUnchosenAlgorithmAndChangesNothing) {
    bound b(testing_support::layoutTables(B, {resultTable()}));
    b.acc.algorithm = 0;
    CoutCapture out;
    testing_support::expectErr([&] { b.acc.restart(); });
    EXPECT_EQ(out.lines().at(0), "algorithm = 0");
    EXPECT_EQ(testing_support::firstRaisedMessage(out.lines()), "invalid algorithm");
    // The algorithm is checked before any state is set up, so the field size keeps its unset value
    // and the accessor stays invalid.
    EXPECT_EQ(b.acc.fieldSize, -1);
    EXPECT_FALSE(b.acc.bValid);
}

TEST(XdbAccessor, ModulusIsReadFromTheHeaderAndCachedPerTable) {
    bound b(testing_support::layoutTables(B, {resultTable()}));
    // The modulus is the second word of the record with key 0, here 10. The accessor remains on
    // that record, so the next step gives 73, the first record with data.
    const int* header = b.acc.restartAndGetModulus();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header[0], 0);
    EXPECT_EQ(b.acc.modulus, 10);
    // The cache belongs to the reader and is indexed by dictionary key, so an accessor bound later
    // to the same table finds the value there.
    EXPECT_EQ(b.reader.getTableModuli().at(b.acc.dek), 10);
    EXPECT_EQ((++b.acc)[0], 73);

    // Algorithm 2: read once, then taken from the cache without reading.
    xdb::dictEntryKey k = b.acc.dek;
    // Emptied so that the first call with algorithm 2 has to read the header and returns it; the
    // second call then finds the modulus that the first one stored.
    b.reader.getTableModuli().clear();
    b.bind(b.acc, k);
    b.acc.algorithm = 2;
    b.acc.entityModulus = 1;
    // An entity is key / modulus: 73 / 10 and 75 / 10 give 7, 91 / 10 gives 9, and no key falls in
    // 80 to 89. Entity 7 has records in both blocks, so the walk must cross the block border
    // within one entity.
    b.acc.entityKeys = {7, 8, 9};
    EXPECT_NE(b.acc.restartAndGetModulus(), nullptr);
    b.bind(b.acc, k);
    b.acc.algorithm = 2;
    b.acc.entityModulus = 1;
    b.acc.entityKeys = {7, 8, 9};
    // Null is no failure here: with the modulus cached nothing is read, the buffer stays empty,
    // and the accessor is valid. Callers must look at bValid to tell this from a table without
    // header, where null comes with bValid false.
    EXPECT_EQ(b.acc.restartAndGetModulus(), nullptr);
    EXPECT_TRUE(b.acc.bValid);
    EXPECT_TRUE(b.acc.buf.empty());
    EXPECT_EQ(b.acc.modulus, 10);
    // The walk over entities 7, 8, 9: 73 and 75 of entity 7, none of 8, 91.
    EXPECT_EQ(walk(b.acc, ++b.acc), (std::vector<int>{73, 75, 91}));

    b.bind(b.acc, k);
    b.acc.algorithm = 2;
    b.acc.entityModulus = 1;
    EXPECT_EQ(b.acc.restartAndGetModulus(), nullptr);
    EXPECT_EQ(++b.acc, nullptr);  // no entity

    // A table without header record has no modulus: nothing to walk.
    std::map<int, int> noHeader{{75, 4}};  // the second block only
    b.bind(b.acc, k);
    // Replaced after bind(), which would otherwise set the full index again. The cached modulus
    // must go as well, so that the 10 found earlier cannot stand in for the missing header.
    b.acc.locBlockMap = &noHeader;
    b.reader.getTableModuli().clear();
    EXPECT_EQ(b.acc.restartAndGetModulus(), nullptr);
    EXPECT_FALSE(b.acc.bValid);
    EXPECT_EQ(++b.acc, nullptr);

    // Opening a file, or closing it, empties the caches: a file written anew
    // in its place is read anew.
    b.reader.getTableModuli()[k] = 3;
    b.reader.getBlockKeyRanges()[3] = std::make_pair(0, 1);
    b.reader.open(b.reader.getFileName(), false);
    EXPECT_TRUE(b.reader.getTableModuli().empty());
    EXPECT_TRUE(b.reader.getBlockKeyRanges().empty());
    b.reader.getTableModuli()[k] = 3;
    b.reader.close();
    EXPECT_TRUE(b.reader.getTableModuli().empty());
    EXPECT_TRUE(b.reader.getBlockKeyRanges().empty());
}

TEST(XdbAccessor, SearchesFindTheFirstOrExactKeyThroughTheBlockIndex) {
    bound b(testing_support::layoutTables(B, {resultTable()}));
    b.acc.restart();
    struct searchCase {
        bool exact;
        int key;
        int found;  // -1: none
    };
    // A first-key search takes the smallest key not below the one asked for: 74 gives 75 from the
    // next block, 1 gives 73, and 92 lies past the last key. A negative key finds nothing,
    // although key 0 would be the next one up. An exact search accepts only the key itself,
    // including 0 for the header.
    const std::vector<searchCase> cases{
        {false, 74, 75}, {false, 92, -1}, {false, -5, -1}, {false, 73, 73}, {false, 1, 73},
        {true, 0, 0},    {true, 74, -1},  {true, 91, 91},  {true, 92, -1},  {true, 75, 75},
    };
    // One accessor serves all the searches, so hits follow misses: a miss invalidates the position
    // but must not prevent the next search from succeeding.
    for (const searchCase& c : cases) {
        const int* p = c.exact ? b.acc.searchExactKey(c.key) : b.acc.searchFirstKey(c.key);
        const std::string what = std::string(c.exact ? "exact " : "first ") + std::to_string(c.key);
        if (c.found < 0) {
            EXPECT_EQ(p, nullptr) << what;
            EXPECT_FALSE(b.acc.bValid) << what;
            EXPECT_EQ(b.acc.getPtr(), nullptr) << what;
            EXPECT_EQ(b.acc.nextField(), nullptr) << what;
        } else {
            ASSERT_NE(p, nullptr) << what;
            EXPECT_EQ(p[0], c.found) << what;
            EXPECT_EQ(b.acc.getPtr(), p) << what;
        }
    }
    // The searches leave the lowest and highest key of a block with the reader, here 75 and 91 for
    // block 4.
    EXPECT_EQ(b.reader.getBlockKeyRanges().at(4), std::make_pair(75, 91));

    // A table without block index finds nothing.
    std::map<int, int> none;
    b.acc.locBlockMap = &none;
    // With the buffer emptied there is no block left in memory that could answer, so the result
    // depends on the empty index alone.
    b.acc.buf.clear();
    EXPECT_EQ(b.acc.searchFirstKey(73), nullptr);
    EXPECT_EQ(b.acc.searchExactKey(73), nullptr);
}

TEST(XdbAccessor, EmptyBlocksAndTablesEndTheWalkWithoutARecord) {
    xdbTableLayout gap = resultTable();
    // A block with count 0 now stands between the two data blocks. A walk that took it for the end
    // of the table would stop after 73.
    gap.blocks.insert(gap.blocks.begin() + 1, xdbTableLayout::block{{}, {}, 0});
    gap.withMap = false;
    xdbTableLayout none = resultTable();
    none.name = "LOADR";
    none.blocks.clear();
    none.withMap = false;
    bound b(testing_support::layoutTables(B, {gap, none}));
    EXPECT_EQ(walk(b.acc, b.acc.restart()), (std::vector<int>{0, 73, 75, 91}));
    xdb::dictEntryKey k;
    k.init("LOADR", 0);
    b.bind(b.acc, k);
    // A table with no block at all is a normal case: restart() returns null and raises no error.
    // Only the key was changed by bind(); head still holds the words of DISPR, so the null shows
    // that the start of the chain is found through dek.
    EXPECT_EQ(b.acc.restart(), nullptr);
    EXPECT_FALSE(b.acc.bValid);
    EXPECT_EQ(++b.acc, nullptr);
}

// A table whose entry word 13 is not 1 counts the words of its blocks, not
// the records.
TEST(XdbAccessor, BlockCountsInWordsAreTakenAsWholeRecords) {
    xdbTableLayout t = resultTable();
    t.entryWords[13] = 0;
    // Eight words at four per record are two records. Taken as a record count, 8 would run past
    // the two stored here.
    t.blocks[0].count = 8;
    // 9 / 4 is 2 with one word left over, and that word is dropped.
    t.blocks[1].count = 9;  // a partial record is no record
    bound b(testing_support::layoutTables(B, {t}));
    EXPECT_EQ(walk(b.acc, b.acc.restart()), (std::vector<int>{0, 73, 75, 91}));
}

TEST(XdbAccessor, CorruptTablesFailWithAClearErrorInsteadOfReadingBeyond) {
    struct badCase {
        const char* what;
        // Damages the image through w(block, word), with blocks counted from 1 and words from 0.
        // Four header words come first, so w(3, 5) is the second word of the first record, the
        // modulus. In the block header, word 1 is the next block and word 3 the count.
        void (*corrupt)(xdbImage&);
        // The two ways in reach different data: getting the modulus searches key 0 through the
        // index, while a plain walk follows the next-block words and never needs the index.
        bool modulus;  // restartAndGetModulus, else restart and walk
        const char* message;
    };
    // Blocks: 1 global, 2 dictionary, 3 and 4 the records, 5 index, 6 map.
    const std::vector<badCase> cases{
        {"zero modulus", [](xdbImage& im) { im.w(3, 5) = 0; }, true, "invalid modulus"},
        {"negative modulus", [](xdbImage& im) { im.w(3, 5) = -10; }, true, "invalid modulus"},
        {"record size beyond the block", [](xdbImage& im) { im.w(2, 4 + 16) = B; }, false,
         "invalid record size"},
        {"record size 0", [](xdbImage& im) { im.w(2, 4 + 16) = 0; }, false, "invalid record size"},
        {"header without modulus word", [](xdbImage& im) { im.w(2, 4 + 16) = 1; }, true,
         "invalid record size"},
        {"count beyond the block", [](xdbImage& im) { im.w(4, 3) = 1000000; }, false,
         "block count exceeds the block"},
        {"negative count", [](xdbImage& im) { im.w(3, 3) = -1; }, false,
         "block count exceeds the block"},
        {"chain loop", [](xdbImage& im) { im.w(4, 1) = 3; }, false, "block chain loop"},
        {"block beyond the file", [](xdbImage& im) { im.w(4, 1) = 99; }, false, "invalid index"},
        {"index to a block beyond the file", [](xdbImage& im) { im.w(6, 4) = 1000; }, true,
         "invalid index"},
    };
    for (const badCase& c : cases) {
        xdbImage img = testing_support::layoutTables(B, {resultTable()});
        c.corrupt(img);
        // Built outside expectErr on purpose: the reader must still accept the damaged file,
        // dictionary and index, so that the error checked below is the accessor's.
        bound b(img);
        // Nested inside the capture that b holds, so the messages of the failing call land here
        // and not in b.quiet.
        CoutCapture out;
        testing_support::expectErr([&] {
            if (c.modulus)
                b.acc.restartAndGetModulus();
            else
                walk(b.acc, b.acc.restart());
        });
        EXPECT_EQ(testing_support::firstRaisedMessage(out.lines()), c.message) << c.what;
    }
}

// A file whose first block claims far more blocks than it holds (as an
// input of the fuzzer does): a chain that comes back to a block is refused
// once the walk has read as many blocks as the file holds, not after the
// count the file claims. Each block read is one use of the block cache.
TEST(XdbAccessor, ChainLoopsStopAtTheBlocksTheFileHolds) {
    struct loopCase {
        const char* what;
        void (*corrupt)(xdbImage&);
    };
    // Blocks: 1 global, 2 dictionary, 3 and 4 the records, 5 index, 6 map.
    const std::vector<loopCase> cases{
        {"an empty block linked to itself", [](xdbImage& im) { im.chain(3, 3, 0); }},
        {"a block of records linked back", [](xdbImage& im) { im.w(4, 1) = 3; }},
    };
    const int heldBlocks = 6;
    // A static setting shared by the whole test program, as is the access counter, so it is set
    // back to 0 at the end of the test.
    dravik::common::attachStorage::setStorageMaxCapacity(1000000);
    for (const loopCase& c : cases) {
        SCOPED_TRACE(c.what);
        xdbImage img = testing_support::layoutTables(B, {resultTable()});
        // With a claim of 100000 the limit cannot come from this number: a walk bounded by it
        // would still end in an error, but far too late for the access check below.
        img.w(1, testing_support::xdbLayout::globalInfo::nbrBlocks) = 100000;
        c.corrupt(img);
        bound b(img);
        CoutCapture out;
        // Taken after b is built, so that the blocks read for the dictionary, header and index do
        // not count.
        const int before = dravik::common::attachStorage::getStorageAccessCounter();
        testing_support::expectErr([&] { walk(b.acc, b.acc.restart()); });
        EXPECT_EQ(testing_support::firstRaisedMessage(out.lines()), "block chain loop");
        EXPECT_LE(dravik::common::attachStorage::getStorageAccessCounter() - before, heldBlocks);
    }
    dravik::common::attachStorage::setStorageMaxCapacity(0);
}

// The input on which the fuzzer met the walk that trusted the claimed
// count (kept as its seed): 9 blocks of 256 words, 1627389968 claimed; the
// chain of LAMA reaches block 5, which holds no record and links to itself.
// A walk that trusts the count spins for hours: a watchdog ends the test
// program after 20 s.
TEST(XdbAccessor, FuzzedFileOfAnEmptyBlockLinkedToItself) {
    xdb reader;
    CoutCapture out;
    reader.open(std::string(PELOMARIX_PROJECT_ROOT) + "/fuzz/seeds/xdb/empty-block-chain.xdb", false);
    reader.fillDictionnary();
    // Makes sure the reader passes on the claimed count as it stands in the file. If it corrected
    // or refused the value, the walk below would no longer be put to the test.
    ASSERT_EQ(reader.getNbrBlocks(), 1627389968);
    xdb::dictEntryKey k;
    k.init("LAMA", 0);
    std::vector<int> head;
    reader.fillHead(k, head);
    xdb::accessor a;
    a.locXdb = &reader;
    a.dek = k;
    a.locHead = &head;
    // No block index is set, since algorithm 1 follows the chain. restart() alone is enough to
    // meet the loop, because it passes over empty blocks in search of a first record.
    a.algorithm = 1;
    dravik::common::attachStorage::setStorageMaxCapacity(1000000);
    const int before = dravik::common::attachStorage::getStorageAccessCounter();

    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        // The predicate is checked before waiting and after each wake-up, so a walk that ends
        // before this thread starts to wait, or a spurious wake-up, does no harm. The result is
        // false only if done is still unset after 20 s.
        if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
            std::fputs("the walk over empty-block-chain.xdb still runs after 20 s\n", stderr);
            // The main thread would be stuck in the walk and cannot be unwound from here, so the
            // process ends at once without running destructors. The message goes to stderr because
            // standard output is captured.
            std::_Exit(1);
        }
    });
    // Turns the exception into text, so control reaches the join below. Leaving the scope by an
    // exception with the thread still joinable would call std::terminate.
    const std::string failure = failureOf([&] { a.restart(); });
    {
        // Set under the lock so that the change cannot fall between the watchdog's check and its
        // wait, where the notification would be lost.
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();

    EXPECT_EQ(failure, "block chain loop");
    EXPECT_LE(dravik::common::attachStorage::getStorageAccessCounter() - before, 9);
    dravik::common::attachStorage::setStorageMaxCapacity(0);
}

TEST(XdbAccessor, EntityTestsFollowTheSelectionMode) {
    dravik::group g;
    g.addElementEntity(12);
    g.addNodeEntity(4);
    dravik::resKeyList list;
    // Key parts are element, node, layer and sub-layer; -999 marks a part that is not set. This
    // key has an element only, the next one an element, a node and a layer.
    list.addOneKey(result::key(2, -999, -999, 0));
    list.addOneKey(result::key(3, 4, 1, 0));
    xdb::accessor a;
    a.locGroup = &g;
    a.locKeyList = &list;
    const result::key center(12, -999, -999, 0);
    const result::key corner(12, 4, -999, 0);
    const result::key outside(13, -999, -999, 0);
    const result::key nodeOnly(-999, 4, -999, 0);
    struct modeCase {
        int mode;
        result::key k;
        // Expected answers for element, node and both together. In the group modes the last is
        // simply e && n. In mode 11 it is stricter: for (2, 4), element 2 and node 4 are both
        // listed, but in different keys, so the answer is false.
        bool e, n, en;
    };
    const std::vector<modeCase> cases{
        {0, outside, true, true, true},
        {31, outside, false, true, false},   {31, corner, true, true, true},
        {32, center, true, true, true},      {32, outside, false, true, false},
        {32, corner, true, false, false},    {33, center, true, false, false},
        {33, corner, true, true, true},      {34, outside, true, false, false},
        {34, corner, true, true, true},      {35, corner, false, true, false},
        {35, nodeOnly, true, true, true},    {36, corner, true, true, true},
        {36, center, true, false, false},
        // Key list: the entity parts ask for any listed key of the element,
        // the node, the element and node; the whole key is tested as the
        // entry is stored.
        {11, result::key(3, 4, 1, 0), true, true, true},
        {11, result::key(3, 4, 1, 101), true, true, true},
        {11, result::key(3, 4, -999, 0), true, true, true},
        {11, result::key(2, 4, -999, 0), true, true, false},
        {11, result::key(5, 7, -999, 0), false, false, false},
    };
    for (const modeCase& c : cases) {
        a.methodId = c.mode;
        EXPECT_EQ(a.checkResKeyInsertionE(c.k), c.e) << c.mode;
        EXPECT_EQ(a.checkResKeyInsertionN(c.k), c.n) << c.mode;
        EXPECT_EQ(a.checkResKeyInsertionEN(c.k), c.en) << c.mode;
        EXPECT_EQ(a.selectsKeys(), c.mode == 11) << c.mode;
    }
    a.methodId = 11;
    EXPECT_TRUE(a.checkResKeyInsertionENL(result::key(3, 4, 1, 0)));
    // The sub-layer 101 is not listed. The element and node tests above accepted this same key, so
    // only the whole-key test can keep such an entry out.
    EXPECT_FALSE(a.checkResKeyInsertionENL(result::key(3, 4, 1, 101)));
    EXPECT_FALSE(a.checkResKeyInsertionENL(result::key(3, 4, -999, 0)));
    // Whole keys asked in any order, as the walk asks them (mostly
    // ascending), are found as by a search of the whole list.
    dravik::resKeyList many;
    std::vector<result::key> asked;
    // Lists 40 of the 60 elements, each with one layer, and asks for both layers of all 60.
    // Element 1 gives a hit and a miss, element 3 two misses.
    for (int e = 1; e <= 60; ++e) {
        if (e % 3 != 0) many.addOneKey(result::key(e, -999, e % 2 ? -101 : -102, 0));
        for (int l : {-101, -102}) asked.push_back(result::key(e, -999, l, 0));
    }
    // Added at the end, so the order falls back from element 60 to 0 and then jumps to 99, below
    // and above every listed element.
    asked.push_back(result::key(0, -999, -101, 0));
    asked.push_back(result::key(99, -999, -101, 0));
    a.locKeyList = &many;
    std::vector<result::key> backwards(asked.rbegin(), asked.rend());
    // The step is 5 where i % 7 is 3 and 1 elsewhere, so the questions also skip keys: 0, 1, 2, 3,
    // 8, 9, 10, 15. An answer that wrongly depended on the question before it would differ from
    // checkKeyExists().
    for (const std::vector<result::key>* order : {&asked, &backwards})
        for (std::size_t i = 0; i < order->size(); i += (i % 7 == 3 ? 5 : 1)) {
            const result::key& k = (*order)[i];
            EXPECT_EQ(a.checkResKeyInsertionENL(k), many.checkKeyExists(k)) << k.getElemId();
        }
    a.locKeyList = &list;
    // Result mode: the keys of a result.
    result sel;
    sel.insertKeyVal(result::key(7, 8, -999, 0), dravik::result::values());
    a.locResult = &sel;
    a.methodId = 21;
    // The element test looks at element 7 alone, so the differing node and layer do not matter.
    // Only the whole-key test at the end compares the layer as well: -999 is found, 1 is not.
    EXPECT_TRUE(a.checkResKeyInsertionE(result::key(7, 1, 1, 0)));
    EXPECT_TRUE(a.checkResKeyInsertionN(result::key(1, 8, 1, 0)));
    EXPECT_FALSE(a.checkResKeyInsertionN(result::key(7, 9, 1, 0)));
    EXPECT_TRUE(a.checkResKeyInsertionEN(result::key(7, 8, 1, 0)));
    EXPECT_FALSE(a.checkResKeyInsertionEN(result::key(7, 9, -999, 0)));
    EXPECT_TRUE(a.checkResKeyInsertionENL(result::key(7, 8, -999, 0)));
    EXPECT_FALSE(a.checkResKeyInsertionENL(result::key(7, 8, 1, 0)));
}

TEST(XdbAccessor, LayerAndSubLayerTestsApplyTheSetsAndTheProcessSwitches) {
    xdb::accessor a;
    std::set<int> layers;
    std::set<char> subLayers;
    // Bound by pointer, so the later changes to both sets take effect without setting them again.
    // An empty set filters nothing.
    a.locLayers = &layers;
    a.locSubLayers = &subLayers;
    auto L = [&](int id) { return a.checkResKeyInsertionL(result::key(1, 1, id, 0)); };
    auto S = [&](int id) {
        return a.checkResKeyInsertionS(result::key(1, 1, -999, static_cast<char>(id)));
    };
    EXPECT_TRUE(L(3));
    // A switch for the whole process: it refuses layer 3 even with no set in place, but lets -100
    // and -999 through. It is turned on again below, or the cases that expect positive layers
    // would fail.
    dataBase::disableLayeredResultsReading();
    EXPECT_FALSE(L(3));
    EXPECT_TRUE(L(-100));
    EXPECT_TRUE(L(-999));
    dataBase::enableLayeredResultsReading();
    // A set may hold a code that stands for several layers. The ids are chosen at the borders:
    // -2001 takes -201 and -206 but refuses the neighbours -200 and -207, and -2002 takes -102 but
    // not -103. The value -999 matches only itself here.
    struct layerCase {
        std::set<int> set;
        std::vector<int> pass, fail;
    };
    const std::vector<layerCase> cases{
        {{-2004}, {-300, -100, 5, -999}, {}},
        {{-2003}, {1}, {0, -100}},
        {{-2001}, {-201, -206}, {-200, -207}},
        {{-2002}, {-100, -102}, {-103, -99}},
        {{-999}, {-999}, {1}},
    };
    for (const layerCase& c : cases) {
        layers = c.set;
        for (int id : c.pass) EXPECT_TRUE(L(id)) << *c.set.begin() << " " << id;
        for (int id : c.fail) EXPECT_FALSE(L(id)) << *c.set.begin() << " " << id;
    }
    EXPECT_TRUE(S(0));
    EXPECT_TRUE(S(50));
    subLayers = {50};
    EXPECT_FALSE(S(0));
    // Passes although the set holds only 50, so the set does not decide on 101; the process switch
    // below does.
    EXPECT_TRUE(S(101));
    dataBase::disableSubLayerReading(static_cast<char>(101));
    EXPECT_FALSE(S(101));

    // Key list mode: ENL takes the exact key and the process switch only.
    dravik::resKeyList list;
    list.addOneKey(result::key(1, 1, 2, 0));
    a.locKeyList = &list;
    a.methodId = 11;
    // Layer 2 is outside this set. The whole-key test still accepts the listed key, while the
    // plain layer test refuses it.
    layers = {1};
    EXPECT_TRUE(a.checkResKeyInsertionENL(result::key(1, 1, 2, 0)));
    EXPECT_FALSE(a.checkResKeyInsertionL(result::key(1, 1, 2, 0)));
}

TEST(XdbAccessor, NameTestsAndLoadCaseResolution) {
    xdbTableLayout titles;
    titles.name = "SUBCTITL";
    // One record of 97 words does not fit into the 60 record words of a 64-word block, which is
    // why this test lays its tables out in blocks of 256.
    titles.recordSize = 97;
    titles.blocks.push_back({std::vector<std::int32_t>(97, 0), {{1, "T", 32}, {33, "LC", 32}}, -1});
    titles.blocks[0].words[0] = 1;
    bound b(testing_support::layoutTables(256, {resultTable(), subcases(), titles}));
    xdb::accessor& a = b.acc;
    std::set<std::string> resNames{"Displacements, Translational"};
    std::set<std::string> scNames;
    a.lcName = "LC";
    a.locResNames = &resNames;
    a.locScNames = &scNames;
    EXPECT_TRUE(a.filtersCheckResult_LcRes("LC", "Displacements, Translational"));
    EXPECT_FALSE(a.filtersCheckResult_LcRes("lc", "Displacements, Translational"));
    EXPECT_FALSE(a.filtersCheckResult_LcRes("LC", "Displacements, Rotational"));
    dataBase::key k;
    k.setCaseId("LC");
    k.setSubCaseId("Statics");
    k.setResId("Displacements, Translational");
    EXPECT_TRUE(a.filtersCheckResult(k));
    // An empty sub-case set let "Statics" pass above; once it holds a name, other sub-cases are
    // refused. It is cleared again so that the load case below can be selected.
    scNames = {"Mode 1"};
    EXPECT_FALSE(a.filtersCheckResult(k));
    scNames.clear();

    // Holds the created results as raw pointers that this test deletes at the end. The cache
    // refers to the same objects and must not delete them too.
    std::map<dataBase::key, result*> results;
    std::map<iiKey, result*> cache;
    result* r = a.getLoadCaseInfo(1, 3, "Displacements, Translational", 1, 1, 1, cache, results);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getIntId(0), 1);
    EXPECT_EQ(r->getIntId(1), 100);
    EXPECT_EQ(results.begin()->first.getCaseId(), "LC");
    // The same load case and result name lead to the object made before, although two arguments
    // differ. Its format stays 1, as set by the first call.
    EXPECT_EQ(a.getLoadCaseInfo(1, 3, "Displacements, Translational", 1, 3, 2, cache, results), r);
    EXPECT_EQ(r->getFormat(), 1);
    // Not selected by the accessor's result names: null, cached.
    std::map<iiKey, result*> other;
    EXPECT_EQ(a.getLoadCaseInfo(1, 3, "Displacements, Rotational", 1, 1, 1, other, results), nullptr);
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(results.size(), 1u);
    for (auto& p : results) delete p.second;
}

// The bar forces of the real frame, walked through the accessor, hold grid 4
// in equilibrium under its 5000 N load in -Y: the supports lie at 500 from
// the axis, 1000 below grid 4, so each bar has the length L below.
TEST(XdbAccessor, BarForcesOfTheRealFrameBalanceTheLoad) {
    PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
    CoutCapture quiet;
    xdb r;
    r.open(testing_support::nastranFixture("frame_three_bars/bar1.xdb"), false);
    r.fillXdbLcInfos();
    xdb::dictEntryKey k;
    k.init("FBARR", 0);
    std::vector<int> head;
    std::map<int, int> blockMap;
    r.fillHead(k, head);
    r.fillMap(k, blockMap);
    xdb::accessor a;
    a.locXdb = &r;
    a.dek = k;
    a.locHead = &head;
    a.locBlockMap = &blockMap;
    a.algorithm = 1;
    ASSERT_NE(a.restartAndGetModulus(), nullptr);
    EXPECT_EQ(a.modulus, 1);
    // Checks that a record has at least 9 words, which covers the read of word 7 below. Asking for
    // 10 fails at the end of the test.
    a.checkFieldSize("xdb::dispatch_force", 9);
    std::map<int, float> axial;
    // Starts with a step because the accessor still stands on the header record, whose words are
    // no forces.
    for (const int* p = ++a; p != nullptr; p = ++a) {
        float f;
        // The record is an array of ints whose bits hold a float here; copying the bytes avoids
        // reading an int object through a float pointer.
        std::memcpy(&f, p + 7, 4);
        axial[p[0] / a.modulus] = f;
    }
    // Needed before the lookups below, since operator[] on a missing bar would add a force of 0
    // and carry on.
    ASSERT_EQ(axial.size(), 3u);
    const double L = std::sqrt(433.0 * 433.0 + 250.0 * 250.0 + 1000.0 * 1000.0);
    EXPECT_NEAR(axial[1], axial[2], 1e-3);
    // The bars share the same vertical share 1000 / L, so vertical balance with no vertical load
    // means that the axial forces add up to zero.
    EXPECT_NEAR(axial[1] + axial[2] + axial[3], 0.0, 0.1);  // bar shears: a few hundredths
    // Bars 1 and 2 act over 250 in Y, bar 3 over 500 the other way. With equal forces f in the
    // first two and -2f in the third, 1500 f / L = 5000; L is about 1118, so f is about 3727.
    EXPECT_NEAR((axial[1] + axial[2]) * 250.0 / L - axial[3] * 500.0 / L, 5000.0, 1.0);
    EXPECT_EQ(failureOf([&] { a.checkFieldSize("xdb::dispatch_force", 10); }),
              "record size too small for the table");
}
