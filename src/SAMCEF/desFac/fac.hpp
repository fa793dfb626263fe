#ifndef DRAVIK_SAMCEF_DESFAC_FAC_HPP
#define DRAVIK_SAMCEF_DESFAC_FAC_HPP

#include <fstream>
#include <ios>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <cstdint>
#include <vector>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/lcInfo.hpp"

namespace dravik {
class group;
class resKeyList;
namespace samcef {

class dataBase;

// One attached DES/FAC result pair. The DES file (text) describes every block
// of results; the FAC file (Fortran unformatted records of 32-bit words) holds
// most of their values. The class also carries the readers of both files and
// the process-wide DES/FAC flags.
class fac : public common::attachStorage {
public:
    // ------------------------------------------------------------------
    // Five-integer descriptor of one table (a pair of value blocks). The
    // hundreds of a type code give the kind of a block's values, its
    // remainder by 100 the width of one field in a DES line. A nextBlock of 0
    // or more marks the last table of a series.
    class head {
    public:
        head() : type1(-1), type2(-1), size1(-1), size2(-1), nextBlock(-1) {}
        head(int t1, int t2, int s1, int s2, int nb)
            : type1(t1), type2(t2), size1(s1), size2(s2), nextBlock(nb) {}
        head(const head& other) = default;
        head& operator=(const head& other) = default;
        ~head() = default;

        // "HEAD[ type1 = ..., type2 = ..., size1 = ..., size2 = ..., nextBlock = ... ]"
        void write(std::ostream& os) const;

        bool isUnset() const {
            return type1 == -1 && type2 == -1 && size1 == -1 && size2 == -1 && nextBlock == -1;
        }
        bool isEnd() const {
            return type1 == 0 && type2 == 0 && size1 == 0 && size2 == 0 && nextBlock == 99;
        }
        bool isLastOfSeries() const { return nextBlock >= 0; }

        int type1;
        int type2;
        int size1;
        int size2;
        int nextBlock;
    };

    // ------------------------------------------------------------------
    // A stream on one file of a pair: the DES file (formatted) read line by
    // line, or the FAC file (unformatted) read record by record. It reads one
    // table ahead: curHead always announces what the next read delivers.
    class desFacStream : public std::fstream {
    public:
        desFacStream();
        ~desFacStream();
        desFacStream(const desFacStream&) = delete;
        desFacStream& operator=(const desFacStream&) = delete;

        // Closes without a message and resets the reading state; the blocks,
        // the tables, firstValues and swapBytes are kept.
        void clear();

        const std::vector<std::string>& getSTable() const { return sTable; }
        const std::vector<float>& getFTable() const { return fTable; }
        const std::vector<int>& getITable() const { return iTable; }
        const std::vector<bool>& getBTable() const { return bTable; }

        // Opening, closing, positioning.
        void open(std::string name, bool formatted, bool verbose);
        void close(bool verbose);
        bool is_open() const;
        bool eof() const;
        void seekg(std::ios::pos_type pos);
        std::ios::pos_type tellg();
        bool checkEndiannes();
        // Size in bytes of the open file; the read position is kept.
        std::int64_t getFileSize();

        // FAC records.
        void readNextRecord();
        void readNextRecord(std::vector<int>& locRecord);
        // Every word after the fifth, written from dst on; a record holding
        // more than room words after its head is refused before anything is
        // written.
        int readNextRecordBut5(int* dst, int room);
        void readNextRecordBut5(std::vector<int>& locRecord);
        void readNextRecordHeadAndSkipTheRest();

        // DES lines and heads.
        void readNextLine(bool skipZeroLine);
        void getHead(head& h);
        void getNextValueTypes(int& kind1, int& kind2) const;
        void getNextValueSizes(int& s1, int& s2) const {
            s1 = curHead.size1;
            s2 = curHead.size2;
        }

        // Value blocks: the next table into two lists; true when the table
        // was the last of its series.
        bool readNextValues(std::vector<int>& list1, std::vector<std::string>& list2, bool keep);
        bool readNextValues(std::vector<int>& list1, std::vector<int>& list2, bool keep);
        bool readNextValues(std::vector<int>& list1, std::vector<float>& list2, bool keep);
        bool skipNextValues();

        // Blocks and tables.
        bool readNextBlocks(bool cleanFirst);
        bool skipNextBlocks();
        void cleanBlocks();
        void readNextTables(bool cleanFirst, int rowLimit);
        void skipNextTables();
        void cleanTables();
        void writeTables(std::ostream& os);

        // Index of one series of FAC tables: where each table's records
        // start, and per shift (place of the table in the word space of the
        // series) its record index, size and head.
        void skipNextTables(std::vector<std::ios::pos_type>& recordPositions,
                            std::map<int, int>& recordIndexes, std::map<int, int>& tableSizes,
                            std::map<int, head>& tableHeads);

        // Decodes a result title line of a DES file (see the definition).
        static bool scanTitleLine(const std::vector<int>& words, const std::vector<int>& lcIds,
                                  const std::vector<std::string>& lcNames, dataBase* db,
                                  const std::map<int, float>& stepValues, bool& isResult,
                                  bool& skipped, int& resCode, int& lcId, int& scId,
                                  bool createResults, common::dataBase::key& keyA, result*& resA,
                                  common::dataBase::key& keyB, result*& resB, int& layerId,
                                  char& subLayerId, int& nbrValues, int& index300, int& index1,
                                  int& index40);

        // Reading state, open to the owner and to the tests.
        const std::string& getFileName() const { return fileName; }
        bool isFormatted() const { return formatted; }
        bool getSwapBytes() const { return swapBytes; }
        const std::vector<int>& getRecord() const { return record; }
        int getRecordPos() const { return recordPos; }
        const std::string& getLine() const { return line; }
        int getLinePos() const { return linePos; }
        int getLineNbr() const { return lineNbr; }
        const std::vector<int>& getFirstValues() const { return firstValues; }
        const head& getCurHead() const { return curHead; }
        void setCurHead(const head& h) { curHead = h; }
        int getMaxSize2() const { return maxSize2; }
        const std::vector<int>& getBlock1() const { return block1; }
        const std::vector<int>& getIBlock2() const { return iBlock2; }
        const std::vector<float>& getFBlock2() const { return fBlock2; }
        const std::vector<std::string>& getSBlock2() const { return sBlock2; }

    private:
        template <class Second>
        bool readValues(std::vector<int>& list1, std::vector<Second>& list2, bool keep, int form);
        void readDesFields(int count, int width, int kind, std::vector<int>* ints,
                           std::vector<float>* reals, std::vector<std::string>* texts);
        void copyRecordWords(std::size_t from, int count, std::vector<int>& list);
        void requireUnformatted(const char* function);
        void requireOpen(const char* function);
        void writeHeadLine() const;

        bool formatted;
        std::string fileName;
        bool swapBytes;
        std::vector<int> record;
        int recordPos;
        std::string line;
        int linePos;
        int lineNbr;
        std::vector<int> firstValues;
        head curHead;
        int maxSize2;
        std::vector<int> block1;
        std::vector<int> iBlock2;
        std::vector<float> fBlock2;
        std::vector<std::string> sBlock2;
        std::vector<bool> bTable;
        std::vector<int> iTable;
        std::vector<float> fTable;
        std::vector<std::string> sTable;
    };

    // ------------------------------------------------------------------
    // One data block of an attached pair: one DES title line and where the
    // FAC records of its values lie. A result item also carries the decoded
    // identity of its result and the templates of its one or two target
    // results, which it owns.
    class item {
    public:
        item();
        item(const item& in);
        item(item&& in) noexcept;
        item& operator=(const item& in);
        ~item();

        bool checkLcName(const std::string& name) const { return lcName == name; }
        bool checkScName(const std::string& name) const { return scName == name; }
        bool checkResName(const std::string& name) const { return resNames.count(name) > 0; }
        bool checkLayerId(const std::set<int>& layers) const;
        bool checkSubLayerId(const std::set<char>& subLayers) const;

        // The record holding value word index, or every record meeting the
        // range indexMin..indexMax; shift is the number of the first word.
        void getBuffer(int index, int& shift, std::vector<int>& buffer) const;
        void getBuffer(int indexMin, int indexMax, int& shift, std::vector<int>& buffer) const;
        // All value words of the item, nbrValues of them; listed five to a
        // line or one a line by the block dumps.
        void readTable(std::vector<int>& table) const;
        void writeTable(std::ostream& os, int blockType) const;
        void writeTable2(std::ostream& os, int blockType) const;
        void write(std::ostream& os) const;

        fac* parentFac;
        std::vector<int> titleLine;
        std::ios::pos_type facPosition;
        std::vector<std::ios::pos_type> recordPositions;
        std::map<int, int> iBlockRecords;
        std::map<int, int> iBlockSizes;
        std::map<int, head> iBlockHeads;
        std::string lcName;
        std::string scName;
        std::set<std::string> resNames;
        common::dataBase::key keyA;
        result* resA;
        common::dataBase::key keyB;
        result* resB;
        bool isResult;
        int layerId;
        int subLayerId;
        int nbrValues;
        int index300;
        int index100;
        int index40;
        int resCode;
        int lcId;
        int scId;
    };

    // ------------------------------------------------------------------
    // The cursor over the values of one result item, with the caller's
    // selection. The caller stores its context into the public fields after
    // clear, then has the dispatch walk the entries.
    class accessor {
    public:
        struct window {
            std::vector<int> buffer;
            int start = -1;
            int pos = -1;
            int size = 0;
            void reset() {
                buffer.clear();
                start = -1;
                pos = -1;
                size = 0;
            }
            bool holds(int a, int b) const {
                return !buffer.empty() && start <= a &&
                       static_cast<std::int64_t>(b) <
                           static_cast<std::int64_t>(start) + static_cast<std::int64_t>(buffer.size());
            }
            int at(int i) const { return buffer[static_cast<std::size_t>(i - start)]; }
        };

        accessor();
        accessor(const accessor& in);
        ~accessor();
        accessor& operator=(const accessor&) = delete;

        void clear();
        bool restart();
        bool operator++();
        void getAResult(common::dataBase::key& key, result*& res) const;
        void getBResult(common::dataBase::key& key, result*& res) const;

        bool checkResKeyInsertionEN(const result::key& k) const;
        bool checkResKeyInsertionE(const result::key& k) const;
        bool checkResKeyInsertionN(const result::key& k) const;
        bool checkResKeyInsertionL(const result::key& k) const;
        bool checkResKeyInsertionS(const result::key& k) const;
        bool checkResKeyInsertionENLS(const result::key& k) const;

        const dataBase* getDb() const { return db; }
        int getResCode() const { return resCode; }
        int getElemId() const { return elemId; }
        int getNodeId() const { return nodeId; }
        int getLayerId() const { return layerId; }
        char getSubLayerId() const { return subLayerId; }
        int getNbrValuesPerKey() const { return nbrValuesPerKey; }
        // The values of the entry, or null while none is read.
        const float* getValues() const {
            if (values.buffer.empty()) return nullptr;
            return reinterpret_cast<const float*>(values.buffer.data() +
                                                  (values.pos - values.start));
        }
        const int* getIValues() const {
            if (values.buffer.empty()) return nullptr;
            return values.buffer.data() + (values.pos - values.start);
        }
        const int* getTable200() const;
        const int* getTable202() const;

        const dataBase* db;
        fac* facPtr;
        const item* itemPtr;
        std::string lcName;
        const std::set<std::string>* scNames;
        const std::set<std::string>* resNames;
        int resCode;
        int lcId;
        std::string location;
        const group* grp;
        const group::idSet* elemIdSet;
        const group::idSet* nodeIdSet;
        const std::set<int>* layerIdSet;
        const std::set<char>* subLayerIdSet;
        const resKeyList* keyList;
        const result* keyResult;
        int algorithm;
        bool isElementResult;
        bool started;
        int entryIndex;
        int nodeIndex;
        int valueIndex;
        int nbrValuesPerKey;
        int elemId;
        int nodeId;
        std::vector<int> elemNodes;
        int layerId;
        char subLayerId;
        int index40;
        const item* item40;
        window table40;
        int index100;
        const item* item100;
        window table100;
        int index200;
        const item* item200;
        window table200;
        int index202;
        const item* item202;
        window table202;
        int index300;
        const item* item300;
        window table300;
        window table300Faces;
        window values;
        std::map<common::dataBase::key, result*>* results;

    private:
        bool setUp();
        // The walk of the entries, compiled into the advance.
        inline int formEntry();
        inline void refill(window& w, const item* it, int index);
        inline void refillRange(window& w, const item* it, int indexMin, int indexMax);
        const item& tableItem(const std::map<int, int>& index, int id, const char* message) const;
        bool checkKeyEnAnyLayer(const result::key& k) const;
    };

    // ------------------------------------------------------------------
    // The process-wide set of Samcef result codes that are not read.
    class samcefRes {
    public:
        samcefRes() = delete;
        static std::set<int> disabledResCodes;
        static bool isEnabled(int code) { return code > 0 && disabledResCodes.count(code) == 0; }
        static void enable(const std::set<int>& codes);
        static void disable(const std::set<int>& codes);
    };

    // ------------------------------------------------------------------
    // Process-wide DES/FAC flags: bit 1 "ANGULAR_STRAIN_BUG", bit 2
    // "DES_FAC_DEBUG".
    static unsigned int flags;
    static unsigned int getFlags() { return flags; }
    static bool getFlag(unsigned int mask) { return (flags & mask) != 0; }
    static bool getFlag(const std::string& name);
    static void setFlag(const std::string& name);
    static void unsetFlag(const std::string& name);
    static void resetFlags() { flags = 0; }
    static unsigned int getFlagValue(const std::string& name);

    fac();
    fac(dataBase& db, const std::string& desName, const std::string& facName);
    fac(const fac& other);
    fac& operator=(const fac& other);
    ~fac();

    void clear();
    void addItem(const item& it);
    const item& getItem(int i) const { return items[static_cast<std::size_t>(i)]; }
    int getNbrItems() const { return static_cast<int>(items.size()); }
    const std::string& getFacFileName() const { return facName; }
    const std::string& getDesFileName() const { return desName; }
    dataBase* getDataBase() const { return samcefDb; }
    int getNbrLoadCases() const { return static_cast<int>(lcIndex.size()); }
    int getNbrSubCases() const { return static_cast<int>(scIndex.size()); }
    int getNbrResults() const { return static_cast<int>(resIndex.size()); }
    int getNbrLayers() const { return static_cast<int>(layerIndex.size()); }
    int getNbrSubLayers() const { return static_cast<int>(subLayerIndex.size()); }

    // Scans the DES file and indexes the FAC file of a pair.
    void attachToDb(dataBase& db, std::string desName, std::string facName,
                    const std::vector<int>& lcIds, const std::vector<std::string>& lcNames);
    void readItemBlock(int index, std::vector<int>& values);

    // Content queries.
    void getLcNames(std::set<std::string>& names) const;
    void getScNames(std::set<std::string>& names) const;
    void getResNames(std::set<std::string>& names) const;
    void getResIds(std::set<int>& ids) const;
    void getLayerIds(std::set<int>& ids) const;
    void getLayerNames(std::set<std::string>& names) const;
    void getSubLayerIds(std::set<int>& ids) const;
    void getSubLayerNames(std::set<std::string>& names) const;
    void getLcScNames(std::set<std::string>& lcNames, std::set<std::string>& scNames) const;
    void getLcScResNames(std::set<std::string>& lcNames, std::set<std::string>& scNames,
                         std::set<std::string>& resNames) const;
    int getNbrResults(const std::string& lcName) const;
    void getResNames(const std::string& lcName, std::set<std::string>& resNames) const;
    void getResIds(const std::string& lcName, std::set<int>& resIds) const;
    void getScNames(const std::string& lcName, std::set<std::string>& scNames) const;
    void getLcInfos(std::vector<lcInfo>& infos) const;
    const std::vector<lcInfo>& getLcInfos();

    // Extraction of one load case on demand into the caller's map.
    void getAttachmentResults(const common::dataBase* db, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const std::string& method,
                              const group* grp, const resKeyList* keyList, const result* res,
                              const std::set<int>& iLayerList, const std::set<char>& cSubLayerList,
                              const std::string& location,
                              std::map<common::dataBase::key, result*>& results);
    void getAttachmentResults(const common::dataBase* db, const std::set<std::string>& lcNames,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const std::string& location,
                              std::map<common::dataBase::key, result*>& results);

    // Stores the values of the accessor's item into A and B by result code.
    void dispatch(accessor& acc, result* A, result* B);
    static int getNbrValuesPerKey(int code);
    static bool checkResCodeIsElementResult(int code);

    // The element table (FAC table 302): element id and node ids of the
    // element at a position.
    static void getElemNodes(const std::vector<int>& table, int position, int& elemId,
                             std::vector<int>& nodes);
    static void getElemNodes(int code, const std::vector<int>& table, int position, int& elemId,
                             std::vector<int>& nodes);
    static void getBeamNodes(const std::vector<int>& table, int position, int& elemId,
                             std::vector<int>& nodes);
    static void getElemCornerNodes(const std::vector<int>& table, int position, int& elemId,
                                   std::vector<int>& nodes);
    // Node loop of one element of a result record: the start index of its
    // values and its node list, by result code.
    static void fillLoopData(int code, int multiplier, const std::vector<int>* list, int position,
                             std::vector<int>& nodes, int& start, int& count);
    static void getElemFaceCornerNodes(const std::vector<int>& table, int position, int faceId,
                                       int& elemId, std::vector<int>& nodes);

    // FAC files read on a stream of the caller, with one process-wide byte
    // order decision.
    static bool swapEndiannes;
    static bool getSwapEndiannes() { return swapEndiannes; }
    static bool checkEndiannes(std::ifstream& is);
    static void iopen(std::string name, std::ifstream& is);
    static int readOneFortranRecord(std::ifstream& is, std::vector<int>& words);
    static int getRecordHeader(std::ifstream& is, std::vector<int>& words);

    // Checks of the tables of a result record against each other.
    static int getElemId(const std::vector<int>& table, int position);
    static bool bCheckTableData(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                                const std::vector<int>* posList, const std::vector<int>* tmpITable);
    static bool bCheckTableData(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                                const std::vector<int>* posList,
                                const std::vector<float>* tmpFTable);
    static void checkTableData(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                               const std::vector<int>* posList, const std::vector<int>* tmpITable);
    static void checkTableData(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                               const std::vector<int>* posList,
                               const std::vector<float>* tmpFTable);

    // The verbose listing of a map of results, seven lines per entry in key
    // order: its key, then name, tensor order, format, identifiers and size
    // of its result. Extractions, combinations and imports list their
    // results through it.
    static void writeResultMap(const std::map<common::dataBase::key, result*>& results);

    // Dumps of a table of words: five to a line, or one a line with its index.
    static void writeBlock(std::ostream& os, int type, int size, int first,
                           const std::vector<int>& words);
    static void writeBlock2(std::ostream& os, int type, int size, int first,
                            const std::vector<int>& words);

    // Full import of a pair into the database.
    static void readDesFac(dataBase& db, const std::string& desName, const std::string& facName,
                           const std::vector<int>& lcIds, const std::vector<std::string>& lcNames,
                           const std::set<std::string>& scSelection,
                           const std::set<std::string>& resSelection,
                           const std::set<int>& codeSelection);
    static void attachDesFac(dataBase& db, const std::string& desName, const std::string& facName,
                             const std::vector<int>& lcIds, const std::vector<std::string>& lcNames);
    void importResultsInDb(const std::set<std::string>& lcSelection,
                           const std::set<std::string>& scSelection,
                           const std::set<std::string>& resSelection,
                           const std::set<int>& codeSelection);

    // One table of the pair's FAC file, read back from the position and head
    // that the table index recorded, through the process-wide buffer cache.
    // Afterwards buffer holds exactly bufSize words.
    void readStorageRecord(std::ios::pos_type pos, const head& h, int bufSize,
                           std::vector<int>& buffer);

    desFacStream& getFacStream() { return facStream; }
    const std::vector<int>& getElemTable() const { return table302Words; }

private:
    void emptyContent();

    dataBase* samcefDb;
    std::string desName;
    std::string facName;
    desFacStream facStream;
    std::vector<lcInfo> lcInfos;
    std::vector<item> items;
    std::map<std::string, std::vector<int>> lcIndex;
    std::map<std::string, std::vector<int>> scIndex;
    std::map<std::string, std::vector<std::string>> lcScNames;
    std::map<std::string, std::vector<std::string>> lcResNames;
    std::map<std::string, std::vector<int>> resIndex;
    std::map<int, std::vector<int>> layerIndex;
    std::map<int, std::vector<int>> subLayerIndex;
    int table302Item;
    std::vector<int> table302Words;
    std::map<int, int> table100Items;
    std::map<int, int> table200Items;
    std::map<int, int> table202Items;
    std::map<int, int> table300Items;
    std::map<int, int> table40Items;
    std::map<int, int> table40To300;

    friend class accessor;
};

} // namespace samcef
} // namespace dravik

#endif
