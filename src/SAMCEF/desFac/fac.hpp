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
#include "SAMCEF/desFac/facRecords.hpp"
#include "SAMCEF/desFac/resCodes.hpp"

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
    class head : public facRecord::headWords {
    public:
        head() : headWords{-1, -1, -1, -1, -1} {}
        head(int t1, int t2, int s1, int s2, int nb) : headWords{t1, t2, s1, s2, nb} {}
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
    };

    // ------------------------------------------------------------------
    // The state of one DES/FAC read (an attachment scan, an extraction, an
    // import): the settings of the process as the read starts, and the
    // scratch that the readers reuse from table to table. Nothing of a read
    // lives in process-wide storage, so that two pairs are read at once.
    class readContext {
    public:
        // Takes the settings as they stand: the DES/FAC flags, the disabled
        // result codes and the switches of layered and sub-layer results.
        readContext();
        readContext(const readContext&) = delete;
        readContext& operator=(const readContext&) = delete;

        bool isEnabled(int code) const { return code > 0 && disabledCodes.count(code) == 0; }

        bool trace;               // "DES_FAC_DEBUG"
        bool halveAngularStrains; // "ANGULAR_STRAIN_BUG"
        std::set<int> disabledCodes;
        bool layeredResults;
        bool bottomEnabled;
        bool midEnabled;
        bool topEnabled;

        // Scratch: the blocks of a two-block table, the records of a range
        // of an item, the corner nodes of a solid element.
        std::vector<int> block1;
        std::vector<int> block2;
        std::vector<int> records;
        std::vector<int> cornerNodes;
    };

    // What a result title line of a DES file tells (desFacStream::scanTitleLine).
    struct titleScan {
        bool read = false;     // a result to read: its results were fetched or made
        bool isResult = false; // the line carries a result code
        bool skipped = false;  // a result that is not read (switches or code)
        int resCode = -1;
        int lcId = -1;         // -1000 when the line's load case is not selected
        int scId = -1;         // mode or step number
        bool lcNamed = false;  // keyA names the line's load case, maybe with the empty name
        common::dataBase::key keyA;
        result* resA = nullptr; // owned by the database, or by the caller without one
        common::dataBase::key keyB;
        result* resB = nullptr;
        int layerId = -999;
        signed char subLayerId = 0;
        int nbrValues = -1;
        int index300 = -1;
        int index1 = -1;
        int index40 = -1;
    };

    // The load cases that an attachment reads and the step values of its DES
    // file, as the title line scan applies them.
    struct titleSelection {
        const std::vector<int>& lcIds;
        const std::vector<std::string>& lcNames;
        const std::map<int, float>& stepValues;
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
        // Exchanges the files and the whole reading state of two streams.
        void swap(desFacStream& other);

        const std::vector<std::string>& getSTable() const { return sTable; }
        const std::vector<float>& getFTable() const { return fTable; }
        const std::vector<int>& getITable() const { return iTable; }
        const std::vector<bool>& getBTable() const { return bTable; }

        // Opening, closing, positioning.
        void open(std::string name, bool formatted, bool verbose);
        // With announce, prints "   Closing file \"name\"." once a file was
        // open.
        void close(bool announce);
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
        // Every word after the fifth, appended to values, and their count;
        // -1 for a record that would take values beyond limit words.
        int appendRecordBut5(std::vector<int>& values, std::size_t limit);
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

        // The size in the word space of a series of a table of two blocks,
        // whose first block lists the word positions of the values of its
        // second block.
        static constexpr int twoBlockTableSize = 1972;

        // Index of one series of FAC tables: where each table's records
        // start, and per shift (place of the table in the word space of the
        // series) its record index, size and head.
        void skipNextTables(std::vector<std::ios::pos_type>& recordPositions,
                            std::map<int, int>& recordIndexes, std::map<int, int>& tableSizes,
                            std::map<int, head>& tableHeads);

        // Decodes a result title line of a DES file: its result code, load
        // case, sub-case, layer and attributes, and, when asked, the target
        // results (fetched from db, or new results of the caller without one).
        static titleScan scanTitleLine(const std::vector<int>& words, const titleSelection& selection,
                                       const readContext& context, dataBase* db,
                                       bool createResults);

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
        // The debug traces of lines and records: taken from the process-wide
        // flag when a file is opened, set by the owner at the start of a read.
        bool getTrace() const { return trace; }
        void setTrace(bool on) { trace = on; }
        const std::vector<int>& getBlock1() const { return block1; }
        const std::vector<int>& getIBlock2() const { return iBlock2; }
        const std::vector<float>& getFBlock2() const { return fBlock2; }
        const std::vector<std::string>& getSBlock2() const { return sBlock2; }

    private:
        template <class T>
        bool readValues(std::vector<int>& list1, std::vector<T>& list2, bool keep);
        void readFirstBlock(int size1, std::vector<int>& list1, head& next);
        template <class T>
        void readDesSecondBlock(int size1, int size2, std::vector<T>& list2, head& next);
        template <class T>
        void readFacSecondBlock(int size1, int size2, std::vector<T>& list2, head& next);
        template <class T>
        void readFacWords(int size1, int size2, std::vector<T>& list2, head& next);
        template <class T>
        void readDesFields(int count, int width, std::vector<T>& list);
        void requireUnformatted(const char* function);
        int wordsAfterHead(int& length, const char* function);
        void readWordsAfterHead(int* dst, int kept, int length, const char* function);
        void addWindowRows(int rowLimit);
        void checkSeriesGoesOn(const char* function) const;
        void writeHeadLine() const;
        void traceRecordPosition();

        bool formatted;
        bool trace;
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

        bool checkLcName(const std::string& name) const { return lcNamed && lcName == name; }
        bool checkScName(const std::string& name) const { return scName == name; }
        bool checkResName(const std::string& name) const { return resNames.count(name) > 0; }
        bool checkLayerId(const std::set<int>& layers) const;
        bool checkSubLayerId(const std::set<char>& subLayers) const;

        // The record holding value word index, or every record meeting the
        // range indexMin..indexMax; shift is the number of the first word.
        // The forms without a read context start a read of their own.
        void getBuffer(readContext& context, int index, int& shift, std::vector<int>& buffer) const;
        void getBuffer(readContext& context, int indexMin, int indexMax, int& shift,
                       std::vector<int>& buffer) const;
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
        // A load case may be named "": whether the item belongs to one is
        // told by lcNamed, not by its name.
        bool lcNamed;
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
    // selection. The caller fills the request after clear, then has the
    // dispatch walk the entries. One walker per kind of item: the nodes of
    // the node table, the reaction tables, or the elements of the element
    // table (their nodes, faces or beam points).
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

        // The selections of the entries: none, the keys of a key list or of
        // a result, a group or a location alone, with a location word.
        enum selection : int { NO_SELECTION = 0, KEY_LIST = 11, RESULT_KEYS = 21, ON_GROUP = 30,
                               AT_LOCATION = 130 };
        enum locationWord : int { ELEMENTS = 1, ELEM_CENTERS, ELEM_CORNERS, NODES, NODES_ONLY,
                                  ELEM_NODES };

        // What the caller asks for: the item and its attachment, the read,
        // the selection, and the map of the results handed out.
        struct requestData {
            const dataBase* db = nullptr;
            fac* facPtr = nullptr;
            const item* itemPtr = nullptr;
            readContext* context = nullptr;
            std::string lcName;
            const std::set<std::string>* scNames = nullptr;
            const std::set<std::string>* resNames = nullptr;
            std::string location;
            const group* grp = nullptr;
            const group::idSet* elemIdSet = nullptr;
            const group::idSet* nodeIdSet = nullptr;
            const std::set<int>* layerIdSet = nullptr;
            const std::set<char>* subLayerIdSet = nullptr;
            const resKeyList* keyList = nullptr;
            const result* keyResult = nullptr;
            // A selection, plus its location word for a group or a location.
            int algorithm = NO_SELECTION;
            std::map<common::dataBase::key, result*>* results = nullptr;
        };

        accessor();
        accessor(const accessor& in);
        ~accessor() = default;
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
        // Whether the entries of an item are tested one by one: an entity
        // selection, a location, or a layer or sub-layer list.
        bool filtersEntries() const;

        const dataBase* getDb() const { return request.db; }
        int getResCode() const { return state.resCode; }
        int getElemId() const { return state.elemId; }
        int getNodeId() const { return state.nodeId; }
        int getLayerId() const { return state.layerId; }
        char getSubLayerId() const { return state.subLayerId; }
        int getNbrValuesPerKey() const { return state.nbrValuesPerKey; }
        // The values of the entry, or null while none is read.
        const float* getValues() const {
            const window& v = state.values;
            if (v.buffer.empty()) return nullptr;
            return reinterpret_cast<const float*>(v.buffer.data() + (v.pos - v.start));
        }
        const int* getIValues() const {
            const window& v = state.values;
            if (v.buffer.empty()) return nullptr;
            return v.buffer.data() + (v.pos - v.start);
        }
        const int* getTable202() const;

        requestData request;

    private:
        // The state of the walk over one item.
        struct walkState {
            int resCode = -1;
            int lcId = -1;
            desFacCode::walk walkKind = desFacCode::walk::element;
            bool started = false;
            int entryIndex = 0;
            int nodeIndex = 0;
            int valueIndex = 0;
            int nbrValuesPerKey = 0;
            int elemId = -999;
            int nodeId = -999;
            std::vector<int> elemNodes;
            // The node of each value of the element, and the order in which
            // they are walked: by node, so that entries come in key order.
            std::vector<int> nodeIds;
            std::vector<int> nodeOrder;
            int elemBase = 0;
            bool centresOfSoundTable = false;
            int nbrElements = 0;
            int layerId = -999;
            char subLayerId = 0;
            int index40 = -1;
            const item* item40 = nullptr;
            window table40;
            int index100 = -1;
            const item* item100 = nullptr;
            window table100;
            const item* item200 = nullptr;
            window table200;
            const item* item202 = nullptr;
            window table202;
            int index300 = -1;
            const item* item300 = nullptr;
            window table300;
            window table300Faces;
            window values;
        };

        bool setUp();
        bool setUpReactions();
        bool setUpNodes();
        void setUpElements();
        void advance();
        // The walk of the entries, compiled into the advance: 0 the walk is
        // over, 1 an entry that passes the filter, 2 one that does not.
        inline int formEntry();
        inline int formReactionEntry();
        inline int formElementEntry();
        void orderNodes();
        inline void refill(window& w, const item* it, int index);
        inline void refillRange(window& w, const item* it, int indexMin, int indexMax);
        const item& tableItem(const std::map<int, int>& index, int id, const char* message) const;
        bool checkKeyEnAnyLayer(const result::key& k) const;

        walkState state;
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
    // An item to dispatch, and which of its results are asked for.
    struct dispatchJob {
        const item* it;
        bool wantA;
        bool wantB;
    };
    // Dispatches the items in turn, each entering its results in the
    // accessor's map as it is reached; a result gets room for the entries
    // of all its jobs when it is first reached.
    void dispatchAll(accessor& acc, const std::vector<dispatchJob>& jobs);
    std::int64_t expectedEntries(const item& it);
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
    // The element id of a position whose connectivity record is sound.
    static void checkElemRecord(const std::vector<int>& table, int position, int& elemId);
    // Whether every connectivity record of an element table lies inside it.
    static bool checkElemTable(const std::vector<int>& table);
    // The same with the caller's scratch list for the corners of the element.
    static void getElemFaceCornerNodes(const std::vector<int>& table, int position, int faceId,
                                       int& elemId, std::vector<int>& nodes,
                                       std::vector<int>& corners);

    // FAC files read on a stream of the caller, with the byte order that
    // iopen decided last in the calling thread.
    static thread_local bool swapEndiannes;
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
    void readStorageRecord(readContext& context, std::ios::pos_type pos, const head& h,
                           int bufSize, std::vector<int>& buffer);
    void readStorageRecord(std::ios::pos_type pos, const head& h, int bufSize,
                           std::vector<int>& buffer);

    desFacStream& getFacStream() { return facStream; }
    const std::vector<int>& getElemTable() const { return table302Words; }

private:
    struct attachScan;

    void emptyContent();
    void scanPair(const std::vector<int>& lcIds, const std::vector<std::string>& lcNames);
    void swapContent(fac& other);
    void scanBlock(desFacStream& desStream, attachScan& scan);
    void readStepBlock(desFacStream& desStream, attachScan& scan);
    void indexBlock(attachScan& scan);
    bool fileTable(const std::vector<int>& titleLine, int P, int lcId);
    void fileResultItem(const titleScan& t, int P, item& current);
    void fileItemNames(const attachScan& scan);
    void fileKeyNames(const common::dataBase::key& k, const common::dataBase::key* keyA,
                      bool lcNamed, int P);
    void writeContent() const;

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
    // Every record of the element table lies inside it.
    bool table302Sound;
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
