#ifndef DRAVIK_NASTRAN_XDB_ACCESSOR_HPP
#define DRAVIK_NASTRAN_XDB_ACCESSOR_HPP

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/xdb/xdb.hpp"

namespace dravik {

class group;
class resKeyList;

namespace nastran {

// Cursor over the records of one result table of an attached XDB file, with
// the selection of the extraction that it serves.
//
// A plain record: the extraction clears it, writes the binding and the
// selection into its members, positions it (restart, restartAndGetModulus)
// and hands it to a decoder, which walks the records (operator++, nextField,
// the searches), resolves their load cases (getLoadCaseInfo) and filters
// their keys (checkResKeyInsertion*). Everything the pointers designate is
// owned elsewhere and outlives the extraction; the accessor owns its texts,
// its entity keys and its copy of one block.
//
// A table is a chain of blocks: block word 1 the next block (below 1 ends the
// chain), word 3 the record count, the records from word 4, fieldSize words
// each, the first word of a record its key. Keys ascend along the chain; the
// record of key 0 is the header, whose word 1 is the record-key modulus: a
// data record's key is entity number x modulus + its load-case identifier.
// Every block is checked against the record size before a record of it is
// handed out, so a record pointer always designates fieldSize words of buf.
class xdb::accessor {
public:
    // The entity selections of an extraction (methodId): none, the keys of a
    // key list or of a result, or the entities of a group by one of the
    // extraction methods named after them.
    enum selectionMode {
        noSelection = 0,
        keyList = 11,
        resultKeys = 21,
        groupElements = 31,
        groupElemCenters = 32,
        groupElemCorners = 33,
        groupNodes = 34,
        groupNodesOnly = 35,
        groupElemNodes = 36,
    };

    accessor();
    accessor(const accessor& in);
    accessor& operator=(const accessor& in);
    ~accessor();

    // Unbinds the accessor and returns it to its initial values; the
    // storage of buf stays for the next block.
    void clear();

    // ---- positioning on the bound table
    // Stands on the first record of the table (null for a table without
    // records), without the modulus.
    const int* restart();
    // Algorithm 1: stands on the header record and takes the modulus from it
    // (cached per table in the reader). Algorithm 2: takes the cached modulus
    // without reading, or searches the header like algorithm 1; the first
    // operator++ then starts the walk over entityKeys.
    const int* restartAndGetModulus();

    // ---- record cursor; every pointer designates the key word of the
    // current record, valid until the next block is loaded
    const int* getPtr() const;
    const int* nextField();
    const int* operator++();
    const int* searchFirstKey(int keyId);
    const int* searchExactKey(int keyId);
    const int* searchFirstKeyInCurrentBuffer(int keyId);
    const int* searchExactKeyInCurrentBuffer(int keyId);
    // Fails, naming the table, when its records are shorter than the words
    // a decoder reads of them; under the decoder's function text.
    void checkFieldSize(const char* function, int minWords) const;

    // ---- load-case resolution: the result of the extraction map that
    // receives the records of (lcId1, lcId2), or null for records not to
    // store; cached per pair in lcCache.
    result* getLoadCaseInfo(int lcId1, int lcId2, const std::string& resName, int approach_code,
                            int format, int tensorOrder, std::map<iiKey, result*>& lcCache,
                            std::map<common::dataBase::key, result*>& results) const;

    // ---- selection tests
    bool filtersCheckResult_LcRes(const std::string& lcName, const std::string& resName) const;
    bool filtersCheckResult(const common::dataBase::key& k) const;
    bool checkResKeyInsertionN(const result::key& k) const;
    bool checkResKeyInsertionE(const result::key& k) const;
    bool checkResKeyInsertionEN(const result::key& k) const;
    bool checkResKeyInsertionL(const result::key& k) const;
    bool checkResKeyInsertionNL(const result::key& k) const;
    bool checkResKeyInsertionENL(const result::key& k) const;
    bool checkResKeyInsertionS(const result::key& k) const;
    bool checkResKeyInsertionENLS(const result::key& k) const;
    // Whether the selection is made of the keys of a key list or a result:
    // every entry is then tested whole (checkResKeyInsertionENL) when it is
    // stored, the other tests asking about its element and node only.
    bool selectsKeys() const { return methodId == keyList || methodId == resultKeys; }
    // Whether the extraction gives a layer or sub-layer list: every entry,
    // with or without a layer, is then tested against it when it is stored.
    bool selectsLayers() const {
        return (locLayers != nullptr && !locLayers->empty()) ||
               (locSubLayers != nullptr && !locSubLayers->empty());
    }

    // ---- binding
    const dataBase* locDb;
    xdb* locXdb;
    dictEntryKey dek;
    const std::vector<int>* locHead;
    const std::map<int, int>* locBlockMap;
    // ---- selection
    std::string lcName;
    const std::set<std::string>* locScNames;
    const std::set<std::string>* locResNames;
    std::string method;
    const group* locGroup;
    const std::set<int>* locLayers;
    const std::set<char>* locSubLayers;
    const resKeyList* locKeyList;
    const result* locResult;
    // The selection of the extraction, one of selectionMode.
    int methodId;
    // ---- walk: 1 every record in chain order, 2 the records of the
    // entities of entityKeys (entity number = value / entityModulus)
    int algorithm;
    std::set<int> entityKeys;
    bool bFirstStep;
    std::set<int>::const_iterator keyIt;
    int fieldSize;
    int modulus;
    int entityModulus;
    // ---- the block held
    bool bValid;
    int curBlock;
    int nextBlock;
    int nbrFields;
    std::vector<int> buf;
    int firstKey;
    int lastKey;
    int bufIndex;

private:
    // Reads block b, checks its record count against the record size, and
    // stands on its record 0. A block that fails is refused under the
    // function text of the walk or search that loads it.
    void loadBlock(const char* function, int blockNbr);
    // Loads block b for a search and records its key range in the reader.
    void loadSearchBlock(const char* function, int blockNbr);
    // Passes over blocks without records along the chain; false at the end.
    bool skipEmptyBlocks();
    // Entry words of the table, record size and whether block counts are in
    // records; the first block of the chain.
    int prepare(const char* function);
    // Loads the next block of the chain; more blocks than the file holds
    // (not the count its first block claims) means the chain loops.
    void stepChain(const char* function);
    int keyAt(int index) const { return buf[4 + static_cast<std::size_t>(index) * fieldSize]; }
    const int* recordAt(int index) const {
        return buf.data() + 4 + static_cast<std::size_t>(index) * fieldSize;
    }
    // Whether the selection key list or result holds a key of this element
    // (node; element and node): the entity parts of modes 11 and 21.
    bool selectionHoldsElement(int elemId) const;
    bool selectionHoldsNode(int nodeId) const;
    bool selectionHoldsElementNode(int elemId, int nodeId) const;
    bool selectionKeyFrom(const result::key& lowest, result::key& found) const;
    bool selectionHoldsKey(const result::key& k) const;
    bool layerSelected(int layerId) const;

    // Record counts of the table's blocks: in records, or in words.
    bool bCountInRecords;
    // firstKey and lastKey give the key range of the block held.
    bool bRangeKnown;
    bool inRange(int keyId) const {
        return bRangeKnown && !buf.empty() && firstKey <= keyId && keyId <= lastKey;
    }
    // keyIt designates an entity of the running algorithm-2 walk.
    bool bWalkStarted;
    // Blocks loaded by the chain walk since the last positioning or search:
    // more than the file holds means the chain loops.
    std::int64_t chainSteps;
    // Node ids of the selection key list or result, built at the first node
    // test of modes 11 and 21.
    mutable std::vector<int> selNodeIds;
    mutable const void* selNodeIdsOf;
    // Where the last whole-key and node tests of the selection stopped
    // among its keys and node ids.
    mutable std::size_t selKeyHint;
    mutable std::size_t selNodeHint;
};

} // namespace nastran
} // namespace dravik

#endif
