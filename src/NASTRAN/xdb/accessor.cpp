/*
 * Reads the records of one table of a block file, either one after the other or by entity, and
 * decides which results a selection keeps. restart and restartAndGetModulus take the record size
 * and first block from the dictionary entry of dek, after which loadBlock holds one block at a
 * time in buf, with bufIndex as the cursor on its records. nextField moves along the chain of
 * blocks, while the searches go through the block index and move the same cursor, so a search
 * changes where a walk continues. With algorithm 2, operator++ joins the two: it searches the
 * first record of an entity, then steps on until the entity ends. The selection tests at the end
 * do not touch the cursor; they combine the group, key list or result with the layer filters.
 */
#include "NASTRAN/xdb/accessor.hpp"

#include <algorithm>
#include <climits>
#include <iostream>

#include "COMMON/dataBase/extractionRequest.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/xdb/records.hpp"

namespace dravik {
namespace nastran {

namespace {

// The first record key of the entity that the entity key value designates,
// false when no 32-bit key can be that high (or low).
bool entityTarget(int value, int entityModulus, int modulus, std::int64_t& target) {
    // The division drops the part of value below entityModulus, and the product is the lowest
    // record key of that entity: value 1234 with entityModulus 10 and modulus 100 gives 123 * 100
    // = 12300. The cast makes the product 64 bits wide, so that one beyond the int range is seen
    // by the test below instead of overflowing.
    target = static_cast<std::int64_t>(value / entityModulus) * modulus;
    return target >= INT_MIN && target <= INT_MAX;
}

// Names the table on the output before an error is raised, since the message of the error itself
// does not tell which table failed.
void writeTable(const xdb::dictEntryKey& dek) {
    dravik::out() << "table = ";
    dek.write(dravik::out());
    dravik::out() << std::endl;
}

} // namespace

// The numbers at -1 mean that nothing is known yet: with fieldSize at -1 loadBlock refuses to read
// until prepare has set it, and with modulus or entityModulus at -1 operator++ refuses to walk
// entities. No pointer is set here, so a table and its file must be given before a restart.
xdb::accessor::accessor() try : locDb(nullptr),
                                 locXdb(nullptr),
                                 dek(),
                                 locHead(nullptr),
                                 locBlockMap(nullptr),
                                 locScNames(nullptr),
                                 locResNames(nullptr),
                                 locGroup(nullptr),
                                 locLayers(nullptr),
                                 locSubLayers(nullptr),
                                 locKeyList(nullptr),
                                 locResult(nullptr),
                                 methodId(0),
                                 algorithm(0),
                                 bFirstStep(false),
                                 keyIt(entityKeys.end()),
                                 fieldSize(-1),
                                 modulus(-1),
                                 entityModulus(-1),
                                 bValid(false),
                                 curBlock(-1),
                                 nextBlock(-1),
                                 nbrFields(-1),
                                 firstKey(-1),
                                 lastKey(-1),
                                 bufIndex(-1),
                                 bCountInRecords(true),
                                 bRangeKnown(false),
                                 bWalkStarted(false),
                                 chainSteps(0),
                                 selNodeIdsOf(nullptr),
                                 selKeyHint(0),
                                 selNodeHint(0) {
    dek.init();
}
DRAVIK_TRACE("xdb::accessor::accessor(void)")

xdb::accessor::accessor(const accessor& in) try : locDb(in.locDb),
                                                   locXdb(in.locXdb),
                                                   dek(in.dek),
                                                   locHead(in.locHead),
                                                   locBlockMap(in.locBlockMap),
                                                   lcName(in.lcName),
                                                   locScNames(in.locScNames),
                                                   locResNames(in.locResNames),
                                                   method(in.method),
                                                   locGroup(in.locGroup),
                                                   locLayers(in.locLayers),
                                                   locSubLayers(in.locSubLayers),
                                                   locKeyList(in.locKeyList),
                                                   locResult(in.locResult),
                                                   methodId(in.methodId),
                                                   algorithm(in.algorithm),
                                                   entityKeys(in.entityKeys),
                                                   bFirstStep(false),
                                                   keyIt(entityKeys.end()),
                                                   fieldSize(in.fieldSize),
                                                   modulus(in.modulus),
                                                   entityModulus(in.entityModulus),
                                                   bValid(in.bValid),
                                                   curBlock(in.curBlock),
                                                   nextBlock(in.nextBlock),
                                                   nbrFields(in.nbrFields),
                                                   buf(in.buf),
                                                   firstKey(in.firstKey),
                                                   lastKey(in.lastKey),
                                                   bufIndex(in.bufIndex),
                                                   bCountInRecords(in.bCountInRecords),
                                                   bRangeKnown(in.bRangeKnown),
                                                   bWalkStarted(false),
                                                   chainSteps(in.chainSteps),
                                                   selNodeIdsOf(nullptr),
                                                   selKeyHint(0),
                                                   selNodeHint(0) {
}
DRAVIK_TRACE("xdb::accessor::accessor(const accessor &in)")

xdb::accessor& xdb::accessor::operator=(const accessor& in) {
    // Without this return, assigning an accessor to itself would lose its place among the
    // entities, because keyIt is reset below.
    if (this == &in) return *this;
    locDb = in.locDb;
    locXdb = in.locXdb;
    dek = in.dek;
    locHead = in.locHead;
    locBlockMap = in.locBlockMap;
    lcName = in.lcName;
    locScNames = in.locScNames;
    locResNames = in.locResNames;
    method = in.method;
    locGroup = in.locGroup;
    locLayers = in.locLayers;
    locSubLayers = in.locSubLayers;
    locKeyList = in.locKeyList;
    locResult = in.locResult;
    methodId = in.methodId;
    algorithm = in.algorithm;
    entityKeys = in.entityKeys;
    // A first step still pending is taken over: the first operator++ then begins at the start of
    // this accessor's own entityKeys, so it needs no position from the source.
    bFirstStep = in.bFirstStep;
    // The walk position of the source designates its own set: the copy
    // is positioned again before it walks its entities.
    keyIt = entityKeys.end();
    // While this is false operator++ ends the walk after its step along the chain, and so does not
    // read through keyIt, which stands at the end of the set.
    bWalkStarted = false;
    fieldSize = in.fieldSize;
    modulus = in.modulus;
    entityModulus = in.entityModulus;
    bValid = in.bValid;
    curBlock = in.curBlock;
    nextBlock = in.nextBlock;
    nbrFields = in.nbrFields;
    buf = in.buf;
    firstKey = in.firstKey;
    lastKey = in.lastKey;
    bufIndex = in.bufIndex;
    bCountInRecords = in.bCountInRecords;
    bRangeKnown = in.bRangeKnown;
    chainSteps = in.chainSteps;
    // The gathered node ids are not copied but built again by selectionHoldsNode at its next call;
    // a null selNodeIdsOf is what triggers that.
    selNodeIds.clear();
    selNodeIdsOf = nullptr;
    selKeyHint = 0;
    selNodeHint = 0;
    return *this;
}

xdb::accessor::~accessor() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("xdb::accessor::~accessor(void)")
}

// Puts the fields back to the values of a new accessor. The pointers are dropped and nothing they
// point to is deleted: the database, group, filters and selections belong to others.
void xdb::accessor::clear() {
    try {
        locDb = nullptr;
        locXdb = nullptr;
        dek.init();
        locHead = nullptr;
        locBlockMap = nullptr;
        lcName.clear();
        method.clear();
        locScNames = nullptr;
        locResNames = nullptr;
        locGroup = nullptr;
        locLayers = nullptr;
        locSubLayers = nullptr;
        locKeyList = nullptr;
        locResult = nullptr;
        methodId = 0;
        algorithm = 0;
        entityKeys.clear();
        // Set after the set is emptied, since an iterator to an erased entry may no longer be
        // used.
        keyIt = entityKeys.end();
        bWalkStarted = false;
        nextBlock = -1;
        nbrFields = -1;
        bFirstStep = false;
        fieldSize = -1;
        modulus = -1;
        entityModulus = -1;
        bValid = false;
        curBlock = -1;
        buf.clear();
        firstKey = -1;
        lastKey = -1;
        bufIndex = -1;
        bCountInRecords = true;
        bRangeKnown = false;
        chainSteps = 0;
        selNodeIds.clear();
        selNodeIdsOf = nullptr;
        selKeyHint = 0;
        selNodeHint = 0;
    }
    DRAVIK_TRACE("xdb::accessor::clear(void)")
}

// ---------------------------------------------------------------------------
// Blocks

void xdb::accessor::loadBlock(const char* function, int blockNbr) {
    // The record size comes from prepare. A size of 0 would divide by zero below, and a negative
    // one would slip through the bound on the count.
    if (fieldSize < 1) DRAVIK_RAISE(function, "invalid record size");
    locXdb->readStorageBlock(blockNbr, buf);
    // A block shorter than its four header words gets the count -1 and so takes the same error
    // path as a bad count.
    const int count = buf.size() >= 4 ? buf[xdbRecord::chainBlock::count] : -1;
    // The header counts either records or words, as the table's dictionary entry says. With
    // records of 8 words a count of 40 means 40 records in the first case and 40 / 8 = 5 in the
    // second; words left over after the last whole record are ignored.
    const std::int64_t records = bCountInRecords ? count : count / fieldSize;
    // The records must end within the words read, header included. For 1024 words and records of
    // 8, 127 records end at 4 + 1016 = 1020 and pass, while 128 would end at 1028 and fail. The
    // product is formed in 64 bits, so a huge count cannot wrap round and pass.
    if (count < 0 || 4 + records * fieldSize > static_cast<std::int64_t>(buf.size())) {
        // The block is dropped before the error is raised, so that a caller that catches it cannot
        // find records in the refused words: the buffer searches return null on an empty buf.
        buf.clear();
        bValid = false;
        writeTable(dek);
        dravik::out() << "block = " << blockNbr << std::endl;
        dravik::out() << "count = " << count << std::endl;
        DRAVIK_RAISE(function, "block count exceeds the block");
    }
    curBlock = blockNbr;
    nextBlock = buf[xdbRecord::chainBlock::next];
    nbrFields = static_cast<int>(records);
    // The cursor goes to the first record, but bValid is left as it was: the calling method
    // decides whether the accessor now stands on a record it may give out.
    bufIndex = 0;
    bRangeKnown = true;
    if (nbrFields > 0) {
        // The first and last records bound the block because keys are expected to ascend within
        // it. The searches use these two bounds to turn a key down without scanning.
        firstKey = keyAt(0);
        lastKey = keyAt(nbrFields - 1);
    } else {
        // An empty range: no key is ever looked for in a block without
        // records.
        firstKey = INT_MAX;
        lastKey = INT_MIN;
    }
}

void xdb::accessor::loadSearchBlock(const char* function, int blockNbr) {
    loadBlock(function, blockNbr);
    // A search jumps to a block through the index, which starts a new chain: steps counted before
    // it must not bring the loop check of stepChain closer.
    chainSteps = 0;
    // The range is noted in the file object under the block number. A block without records is
    // left out, since its range is the inverted pair INT_MAX, INT_MIN.
    if (nbrFields > 0) locXdb->blockKeyRanges[blockNbr] = std::make_pair(firstKey, lastKey);
}

// Moves to the block that nextBlock names; the callers first check that it is at least 1. If
// maxChainLength gives 3, two steps from the first block are accepted and the third raises.
void xdb::accessor::stepChain(const char* function) {
    // With this step the walk visits chainSteps + 1 blocks: more than the
    // file holds means one came again. Not the count the file claims: a
    // block linked to itself would be read again that many times.
    if (++chainSteps >= locXdb->maxChainLength()) {
        bValid = false;
        writeTable(dek);
        dravik::out() << "block = " << nextBlock << std::endl;
        DRAVIK_RAISE(function, "block chain loop");
    }
    loadBlock(function, nextBlock);
}

// On true the cursor stands on record 0 of the first block that has records, as loadBlock left it.
// On false the chain ended without a record and the last empty block is still loaded.
bool xdb::accessor::skipEmptyBlocks() {
    while (nbrFields == 0) {
        if (nextBlock < 1) return false;
        stepChain("xdb::accessor::restart(void)");
    }
    return true;
}

// Sets what loadBlock needs and returns the first data block, where a number below 1 means that
// the table has none. When locHead is set the record size is taken from it, but the counting unit
// and the first block still come from the table's own entry. An entry that is too short makes at()
// throw.
int xdb::accessor::prepare(const char* function) {
    std::vector<int> entry;
    locXdb->fillDictEntry(dek, entry);
    const std::vector<int>& head = locHead != nullptr ? *locHead : entry;
    const int size = head.at(xdbRecord::dictEntry::recordSize);
    const int blockSize = locXdb->getBlockSize();
    // A record lies within one block, after the four words of its header.
    if (size < 1 || size > blockSize - 4) {
        writeTable(dek);
        dravik::out() << "record size = " << size << std::endl;
        DRAVIK_RAISE(function, "invalid record size");
    }
    fieldSize = size;
    bCountInRecords = entry.at(xdbRecord::dictEntry::countInRecords) == 1;
    nextBlock = entry.at(xdbRecord::dictEntry::firstDataBlock);
    return nextBlock;
}

// ---------------------------------------------------------------------------
// Positioning

const int* xdb::accessor::restart() {
    try {
        if (locXdb == nullptr) DRAVIK_RAISE("xdb::accessor::restart(void)", "locXdb is no initialized");
        if (algorithm != 1 && algorithm != 2) {
            dravik::out() << "algorithm = " << algorithm << std::endl;
            DRAVIK_RAISE("xdb::accessor::restart(void)", "invalid algorithm");
        }
        const int first = prepare("xdb::accessor::restart(void)");
        // The modulus is forgotten here, so with algorithm 2 operator++ raises until a positive
        // one is in place again.
        modulus = -1;
        bWalkStarted = false;
        if (algorithm == 2) bFirstStep = true;
        chainSteps = 0;
        if (first < 1) {
            // A table without blocks holds no record.
            buf.clear();
            bValid = false;
            curBlock = -1;
            nbrFields = 0;
            bufIndex = -1;
            firstKey = -1;
            lastKey = -1;
            bRangeKnown = false;
            return nullptr;
        }
        // The first block is read along the chain and not through the index, so a table can be
        // read from its start even when no block index is set.
        loadBlock("xdb::accessor::restart(void)", first);
        const bool any = skipEmptyBlocks();
        // A restarted accessor stands on the first record and holds no key
        // range: the searches that follow look the blocks up in the index.
        firstKey = -1;
        lastKey = -1;
        bRangeKnown = false;
        if (!any) {
            bValid = false;
            bufIndex = -1;
            return nullptr;
        }
        bValid = true;
        return recordAt(0);
    }
    DRAVIK_TRACE("void xdb::accessor::restart(void)")
}

// Finds the modulus in the record with key 0, the header. A null return has two meanings that
// bValid separates: true when the modulus was already known and no record was read, false when the
// table has no header record.
const int* xdb::accessor::restartAndGetModulus() {
    try {
        if (locXdb == nullptr)
            DRAVIK_RAISE("xdb::accessor::restartAndGetModulus(void)", "locXdb is no initialized");
        prepare("xdb::accessor::restartAndGetModulus(void)");
        if (algorithm != 1 && algorithm != 2)
            DRAVIK_RAISE("xdb::accessor::restartAndGetModulus(void)", "invalid algorithm");
        // Nothing of a block held before (of this table or another) may
        // answer the search of the header.
        buf.clear();
        bValid = false;
        bufIndex = -1;
        firstKey = -1;
        lastKey = -1;
        bRangeKnown = false;
        chainSteps = 0;
        bWalkStarted = false;
        // Only algorithm 2 may skip the read, because its first step searches an entity from
        // scratch. Algorithm 1 goes on from the cursor with nextField and so needs the header
        // record loaded under it.
        if (algorithm == 2) {
            bFirstStep = true;
            auto cached = locXdb->tableModuli.find(dek);
            if (cached != locXdb->tableModuli.end()) {
                // Must be true although no record is under the cursor: operator++ returns null at
                // once on an accessor that is not valid, and the walk would never start.
                bValid = true;
                modulus = cached->second;
                return nullptr;
            }
        }
        // The modulus is the second word of the header, so a record of one word cannot hold it.
        if (fieldSize < 2) {
            writeTable(dek);
            dravik::out() << "record size = " << fieldSize << std::endl;
            DRAVIK_RAISE("xdb::accessor::restartAndGetModulus(void)", "invalid record size");
        }
        const int* header = searchExactKey(0);
        if (header == nullptr) {
            bValid = false;
            return nullptr;
        }
        // The modulus divides every record key: a table whose header gives
        // none cannot be split into entities and load cases.
        if (header[1] <= 0) {
            bValid = false;
            writeTable(dek);
            dravik::out() << "modulus = " << header[1] << std::endl;
            DRAVIK_RAISE("xdb::accessor::restartAndGetModulus(void)", "invalid modulus");
        }
        modulus = header[1];
        // Kept in the file object under the table's key and stored for both algorithms, so a
        // restart with algorithm 1 also spares a later one with algorithm 2 the read.
        locXdb->tableModuli[dek] = modulus;
        return header;
    }
    DRAVIK_TRACE("void xdb::accessor::restartAndGetModulus(void)")
}

// ---------------------------------------------------------------------------
// Cursor

const int* xdb::accessor::getPtr() const {
    // bValid alone is not enough: after a restart that found the modulus already known it is true
    // while bufIndex is -1, and there is no record to give.
    if (!bValid || bufIndex < 0 || bufIndex >= nbrFields) return nullptr;
    return recordAt(bufIndex);
}

const int* xdb::accessor::nextField() {
    try {
        if (!bValid) return nullptr;
        ++bufIndex;
        if (bufIndex < nbrFields) return recordAt(bufIndex);
        // Equality with nbrFields is the normal end of a block. A cursor beyond it was already
        // past the records before this step, which is an error and not an end.
        if (bufIndex > nbrFields)
            DRAVIK_RAISE("const int * xdb::accessor::nextField(void)", "bufIndex>nbrFields");
        // Blocks without records are passed over, so the loop stops at a record or at the end of
        // the chain. At the end the accessor becomes invalid and later calls return null. Record 0
        // matches the cursor, which loadBlock has just set to 0.
        for (;;) {
            if (nextBlock < 1) {
                bufIndex = -1;
                bValid = false;
                return nullptr;
            }
            stepChain("const int * xdb::accessor::nextField(void)");
            if (nbrFields > 0) return recordAt(0);
        }
    }
    DRAVIK_TRACE("const int * xdb::accessor::nextField(void)")
}

const int* xdb::accessor::operator++() {
    try {
        if (!bValid) return nullptr;
        if (algorithm == 1) return nextField();
        if (algorithm != 2) DRAVIK_RAISE("void xdb::accessor::operator++(void)", "invalid algorithm");
        // Both numbers are divisors below and in entityTarget, so a zero must not get through; the
        // value -1 of an unset one is refused here too.
        if (modulus <= 0 || entityModulus <= 0) {
            dravik::out() << "modulus = " << modulus << std::endl;
            dravik::out() << "entityModulus = " << entityModulus << std::endl;
            DRAVIK_RAISE("void xdb::accessor::operator++(void)", "invalid modulus");
        }
        std::int64_t target = 0;
        const int* p = nullptr;
        if (bFirstStep) {
            bFirstStep = false;
            bWalkStarted = true;
            // Looks for the first entity that has a record. The search may return a record of a
            // later entity, so the quotients are compared: for target 12300 and modulus 100, key
            // 12305 gives 123 and is accepted, while 12401 gives 124 and shows that entity 123 has
            // none.
            for (keyIt = entityKeys.begin(); keyIt != entityKeys.end(); ++keyIt) {
                if (!entityTarget(*keyIt, entityModulus, modulus, target)) continue;
                p = searchFirstKey(static_cast<int>(target));
                if (p != nullptr && p[0] / modulus == target / modulus) {
                    bValid = true;
                    return p;
                }
            }
            bValid = false;
            return nullptr;
        }
        p = nextField();
        // The end of the chain ends the walk even if entities remain in the set. This relies on
        // records and entityKeys both ascending, so that no later entity can have a record before
        // the end.
        if (p == nullptr || !bWalkStarted || keyIt == entityKeys.end()) {
            bValid = false;
            return nullptr;
        }
        bool reachable = entityTarget(*keyIt, entityModulus, modulus, target);
        // The stepped record is given out while it belongs to the current entity; otherwise the
        // next entity is searched. With entityKeys 1230 and 1250, entityModulus 10 and modulus
        // 100, a step from key 12305 to 12401 leaves entity 123, and the search goes on from
        // 12500, passing over entity 124.
        for (;;) {
            if (reachable && p != nullptr && p[0] / modulus == target / modulus) {
                bValid = true;
                return p;
            }
            if (++keyIt == entityKeys.end()) {
                bValid = false;
                return nullptr;
            }
            reachable = entityTarget(*keyIt, entityModulus, modulus, target);
            p = reachable ? searchFirstKey(static_cast<int>(target)) : nullptr;
        }
    }
    DRAVIK_TRACE("void xdb::accessor::operator++(void)")
}

// Moves the cursor to the first record with a key at or above keyId, scanning from where it
// stands, which is short when keys are asked for in order. Where a key repeats, the scan stops at
// the copy it meets first from its side.
const int* xdb::accessor::searchFirstKeyInCurrentBuffer(int keyId) {
    if (buf.empty() || nbrFields <= 0 || keyId > lastKey) {
        bValid = false;
        return nullptr;
    }
    // The cursor may be -1 or one past the last record after an earlier walk or search, and the
    // key under it is read next.
    bufIndex = std::max(0, std::min(bufIndex, nbrFields - 1));
    const int current = keyAt(bufIndex);
    if (current < keyId) {
        while (bufIndex < nbrFields && keyAt(bufIndex) < keyId) ++bufIndex;
    } else if (current > keyId) {
        while (bufIndex > 0 && keyId < keyAt(bufIndex)) --bufIndex;
        // The backward scan can stop one record too low. With keys 100, 200, 300, the cursor on
        // 300 and keyId 150, it stops at 100, and this step brings it to 200. If it stopped at
        // record 0 with a key still above keyId, that record is already the answer.
        if (keyAt(bufIndex) < keyId) ++bufIndex;
    }
    // Keys that do not ascend can leave the scan past the last record.
    if (bufIndex >= nbrFields) {
        bValid = false;
        return nullptr;
    }
    bValid = true;
    return recordAt(bufIndex);
}

// Works like the search above but accepts an equal key only. After a miss bValid is false, yet the
// cursor stays close to where the key would be, which shortens the next scan.
const int* xdb::accessor::searchExactKeyInCurrentBuffer(int keyId) {
    if (buf.empty() || nbrFields <= 0 || keyId < firstKey || keyId > lastKey) {
        bValid = false;
        return nullptr;
    }
    bufIndex = std::max(0, std::min(bufIndex, nbrFields - 1));
    const int current = keyAt(bufIndex);
    bool found = current == keyId;
    if (current < keyId) {
        while (bufIndex < nbrFields && keyAt(bufIndex) < keyId) ++bufIndex;
        // The bound is tested before the key because a forward scan can run off the end when keys
        // do not ascend. The backward scan stops at 0 at the latest and needs no such test.
        found = bufIndex < nbrFields && keyAt(bufIndex) == keyId;
    } else if (current > keyId) {
        while (bufIndex > 0 && keyId < keyAt(bufIndex)) --bufIndex;
        found = keyAt(bufIndex) == keyId;
    }
    bValid = found;
    return found ? recordAt(bufIndex) : nullptr;
}

namespace {
// The entry of the block index with the greatest key not above k, or the
// first entry when every key is above k.
std::map<int, int>::const_iterator chooseBlock(const std::map<int, int>& index, int k) {
    // With index keys 0, 1000 and 2000, k = 1500 finds 2000 and steps back to 1000; k = 2000 finds
    // the end and steps back to 2000; k = -1 finds the first entry and stays there. The index must
    // not be empty, which both callers check.
    auto it = index.upper_bound(k);
    if (it != index.begin()) --it;
    return it;
}
} // namespace

const int* xdb::accessor::searchFirstKey(int keyId) {
    const char* const fn = "void xdb::accessor::searchFirstKey(int keyId)";
    try {
        if (inRange(keyId)) return searchFirstKeyInCurrentBuffer(keyId);
        if (locBlockMap == nullptr || locBlockMap->empty()) {
            bValid = false;
            return nullptr;
        }
        auto e = chooseBlock(*locBlockMap, keyId);
        loadSearchBlock(fn, e->second);
        if (keyId < firstKey) {
            bValid = false;
            return nullptr;
        }
        if (keyId <= lastKey) return searchFirstKeyInCurrentBuffer(keyId);
        // The key lies after the last record of the chosen block, so the first record above it can
        // only open the next one. If the blocks hold 100 to 190 and 200 to 290, keyId 195 chooses
        // the first block and is answered by 200 from the second.
        if (++e == locBlockMap->end()) {
            bValid = false;
            return nullptr;
        }
        loadSearchBlock(fn, e->second);
        if (nbrFields <= 0 || keyId > lastKey) {
            bValid = false;
            return nullptr;
        }
        return searchFirstKeyInCurrentBuffer(keyId);
    }
    DRAVIK_TRACE(fn)
}

const int* xdb::accessor::searchExactKey(int keyId) {
    const char* const fn = "void xdb::accessor::searchExactKey(int keyId)";
    try {
        if (inRange(keyId)) return searchExactKeyInCurrentBuffer(keyId);
        if (locBlockMap == nullptr || locBlockMap->empty()) {
            bValid = false;
            return nullptr;
        }
        // One block is enough for an exact key: this relies on the index giving the lowest key of
        // a block, so that no other block can hold keyId.
        loadSearchBlock(fn, chooseBlock(*locBlockMap, keyId)->second);
        return searchExactKeyInCurrentBuffer(keyId);
    }
    DRAVIK_TRACE(fn)
}

// minWords is the number of words the caller is about to read from a record; the check keeps it
// from reading beyond the record into the next one.
void xdb::accessor::checkFieldSize(const char* function, int minWords) const {
    if (fieldSize < minWords) {
        writeTable(dek);
        dravik::out() << "record size = " << fieldSize << std::endl;
        dravik::out() << "words read = " << minWords << std::endl;
        DRAVIK_RAISE(function, "record size too small for the table");
    }
}

// ---------------------------------------------------------------------------
// Load cases

result* xdb::accessor::getLoadCaseInfo(int lcId1, int lcId2, const std::string& resName,
                                       int approach_code, int format, int tensorOrder,
                                       std::map<iiKey, result*>& lcCache,
                                       std::map<common::dataBase::key, result*>& results) const {
    try {
        iiKey lcIds;
        lcIds.init(lcId1, lcId2);
        auto cached = lcCache.find(lcIds);
        // The cached pointer may be null, which means that this load case was unknown or filtered
        // out, so its further records are turned down without resolving it again. The two ids are
        // the whole cache key: one lcCache must not serve calls that differ in result name,
        // format, tensor order or filters.
        if (cached != lcCache.end()) return cached->second;
        if (locXdb == nullptr)
            DRAVIK_RAISE("xdb::accessor::getLoadCaseInfo", "locXdb is no initialized");
        common::dataBase::key dbKey;
        int intIds[2];
        float realIds[2];
        const bool known = locXdb->getLoadCaseInfo(lcId1, lcId2, resName, approach_code, format,
                                                   tensorOrder, lcCache, intIds, realIds, dbKey);
        result* r = nullptr;
        if (known && filtersCheckResult(dbKey)) {
            r = stampResult(results, dbKey, format, tensorOrder, intIds, realIds);
            // A key with an empty name is resolved again at its next record.
            if (r == nullptr) return nullptr;
        }
        lcCache.emplace(lcIds, r);
        return r;
    }
    DRAVIK_TRACE("xdb::accessor::getLoadCaseInfo")
}

// ---------------------------------------------------------------------------
// Selection tests

bool xdb::accessor::filtersCheckResult_LcRes(const std::string& lc, const std::string& res) const {
    if (lc != lcName) return false;
    // A missing or empty set of names restricts nothing, whereas the load case name must match
    // exactly.
    return locResNames == nullptr || locResNames->empty() || locResNames->count(res) != 0;
}

bool xdb::accessor::filtersCheckResult(const common::dataBase::key& k) const {
    try {
        if (k.getCaseId() != lcName) return false;
        if (locScNames != nullptr && !locScNames->empty() &&
            locScNames->count(k.getSubCaseId()) == 0)
            return false;
        return locResNames == nullptr || locResNames->empty() ||
               locResNames->count(k.getResId()) != 0;
    }
    DRAVIK_TRACE("xdb::accessor::filtersCheckResult")
}

namespace {
// Whether the n sorted keys keyOf(0) ... keyOf(n - 1) hold k. The entries of
// a table are tested in key order, mostly: the search starts at the key found
// last (hint), steps a few keys on, and only then searches the rest.
template <class KeyOf, class Key>
bool sortedKeysHold(std::size_t n, KeyOf keyOf, std::size_t& hint, const Key& k) {
    if (n == 0) return false;
    // The hint may come from a longer list or stand at the end after a search beyond the last key;
    // it then starts again at 0.
    std::size_t i = hint < n ? hint : 0;
    std::size_t lo = 0, hi = i;
    if (keyOf(i) < k) {
        // At most three further keys are tried: from i = 10 these are 11, 12 and 13. If all are
        // below k, i ends at 14 and the rest is halved from there to n.
        const std::size_t stop = std::min(n, i + 4);
        while (++i < stop && keyOf(i) < k) {
        }
        if (i < stop) {
            hint = i;
            return keyOf(i) == k;
        }
        lo = i;
        hi = n;
    } else if (!(k < keyOf(i))) {
        return true;
    }
    // The first key not below k in [lo, hi): every key before lo is below k,
    // the key at hi (if any) is not.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (keyOf(mid) < k)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Kept after a miss too, as the place where k would be, since the next key asked for is mostly
    // a little higher.
    hint = lo;
    return lo < n && keyOf(lo) == k;
}
} // namespace

// Tests the whole key, layer and sub-layer included; a selection that is not set holds nothing.
// The hint changes although the method is const, so one accessor must not be used by several
// threads at once.
bool xdb::accessor::selectionHoldsKey(const result::key& k) const {
    if (methodId == keyList) {
        if (locKeyList == nullptr) return false;
        const resKeyList::keySet& keys = locKeyList->getData();
        return sortedKeysHold(keys.size(), [&](std::size_t i) -> const result::key& { return keys[i]; },
                              selKeyHint, k);
    }
    if (locResult == nullptr) return false;
    const result::dataMap& data = locResult->getData();
    const result::dataMap::const_iterator first = data.begin();
    return sortedKeysHold(static_cast<std::size_t>(data.size()),
                          [&](std::size_t i) { return (first + static_cast<std::ptrdiff_t>(i))->first; },
                          selKeyHint, k);
}

// The first key of the selection (key list or result) at or above lowest;
// false when there is none.
bool xdb::accessor::selectionKeyFrom(const result::key& lowest, result::key& found) const {
    if (methodId == keyList) {
        if (locKeyList == nullptr) return false;
        const resKeyList::keySet& keys = locKeyList->getData();
        auto it = std::lower_bound(keys.begin(), keys.end(), lowest);
        if (it == keys.end()) return false;
        found = *it;
        return true;
    }
    if (locResult == nullptr) return false;
    auto it = locResult->getData().lower_bound(lowest);
    if (it == locResult->getData().end()) return false;
    found = it->first;
    return true;
}

// Starts from the lowest key the element could have, so one lookup tells whether it has any. With
// elements 7 and 9 selected, asking for 8 finds a key of element 9, and the comparison of ids
// turns it down.
bool xdb::accessor::selectionHoldsElement(int elemId) const {
    result::key k;
    return selectionKeyFrom(result::key(elemId, INT_MIN, INT_MIN, CHAR_MIN), k) &&
           k.getElemId() == elemId;
}

bool xdb::accessor::selectionHoldsElementNode(int elemId, int nodeId) const {
    result::key k;
    return selectionKeyFrom(result::key(elemId, nodeId, INT_MIN, CHAR_MIN), k) &&
           k.getElemId() == elemId && k.getNodeId() == nodeId;
}

bool xdb::accessor::selectionHoldsNode(int nodeId) const {
    const void* selection = methodId == keyList ? static_cast<const void*>(locKeyList)
                                           : static_cast<const void*>(locResult);
    if (selection == nullptr) return false;
    // The list is tied to the address of the selection and not to its content: a selection changed
    // in place is gathered again only after selNodeIdsOf has been reset.
    if (selNodeIdsOf != selection) {
        // Keys are ordered by element first: the node ids are gathered once
        // per selection and searched from then on.
        selNodeIds.clear();
        if (methodId == keyList) {
            for (const result::key& k : locKeyList->getData()) selNodeIds.push_back(k.getNodeId());
        } else {
            for (const auto& entry : locResult->getData()) selNodeIds.push_back(entry.first.getNodeId());
        }
        std::sort(selNodeIds.begin(), selNodeIds.end());
        selNodeIds.erase(std::unique(selNodeIds.begin(), selNodeIds.end()), selNodeIds.end());
        selNodeIdsOf = selection;
    }
    return sortedKeysHold(selNodeIds.size(), [&](std::size_t i) { return selNodeIds[i]; }, selNodeHint, nodeId);
}

// Looks at the node id alone. groupElemCenters and groupElemCorners divide the node ids at -999,
// so no id passes both, and the group itself is asked only by the methods that select by its
// nodes.
bool xdb::accessor::checkResKeyInsertionN(const result::key& k) const {
    try {
        const int n = k.getNodeId();
        switch (methodId) {
        case keyList:
        case resultKeys:
            return selectionHoldsNode(n);
        case groupElements:
            return true;
        case groupElemCenters:
            return n == -999;
        case groupElemCorners:
            return n != -999;
        case groupNodes:
        case groupNodesOnly:
        case groupElemNodes:
            return locGroup != nullptr && locGroup->checkNodeExists(n);
        default:
            return true;
        }
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionN")
}

// The counterpart for the element id. groupNodes leaves the element open, while groupNodesOnly
// admits just the element id -999.
bool xdb::accessor::checkResKeyInsertionE(const result::key& k) const {
    try {
        const int e = k.getElemId();
        switch (methodId) {
        case keyList:
        case resultKeys:
            return selectionHoldsElement(e);
        case groupElements:
        case groupElemCenters:
        case groupElemCorners:
        case groupElemNodes:
            return locGroup != nullptr && locGroup->checkElementExists(e);
        case groupNodes:
            return true;
        case groupNodesOnly:
            return e == -999;
        default:
            return true;
        }
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionE")
}

bool xdb::accessor::checkResKeyInsertionEN(const result::key& k) const {
    try {
        // The layer and sub-layer of the key are not set yet where the
        // decoders ask: whether a listed key has this element and node. The
        // entry is tested whole when it is stored.
        if (selectsKeys()) return selectionHoldsElementNode(k.getElemId(), k.getNodeId());
        return checkResKeyInsertionE(k) && checkResKeyInsertionN(k);
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionEN")
}

// A layer must pass both the accessor's own list, when there is one, and the enabling that applies
// to the whole database.
bool xdb::accessor::layerSelected(int id) const {
    if (locLayers != nullptr && !common::layerListAdmits(*locLayers, id)) return false;
    return common::dataBase::checkLayerIdIsEnabled(id);
}

bool xdb::accessor::checkResKeyInsertionL(const result::key& k) const {
    try {
        return layerSelected(k.getLayerId());
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionL")
}

bool xdb::accessor::checkResKeyInsertionNL(const result::key& k) const {
    try {
        return checkResKeyInsertionN(k) && layerSelected(k.getLayerId());
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionNL")
}

bool xdb::accessor::checkResKeyInsertionENL(const result::key& k) const {
    try {
        // A listed key names its layer itself, so locLayers is not asked here, only the
        // database-wide enabling. The sub-layer is compared as well, so the key must be complete
        // before this call.
        if (selectsKeys())
            return selectionHoldsKey(k) && common::dataBase::checkLayerIdIsEnabled(k.getLayerId());
        return checkResKeyInsertionEN(k) && layerSelected(k.getLayerId());
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionENL")
}

bool xdb::accessor::checkResKeyInsertionS(const result::key& k) const {
    try {
        const char id = k.getSubLayerId();
        if (locSubLayers != nullptr && !common::subLayerListAdmits(*locSubLayers, id)) return false;
        return common::dataBase::checkSubLayerIdIsEnabled(id);
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionS")
}

// The sub-layer filters apply to listed keys too, so a key found in the selection can still be
// refused by locSubLayers.
bool xdb::accessor::checkResKeyInsertionENLS(const result::key& k) const {
    try {
        return checkResKeyInsertionENL(k) && checkResKeyInsertionS(k);
    }
    DRAVIK_TRACE("xdb::accessor::checkResKeyInsertionENLS")
}

} // namespace nastran
} // namespace dravik
