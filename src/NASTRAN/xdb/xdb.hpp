#ifndef DRAVIK_NASTRAN_XDB_XDB_HPP
#define DRAVIK_NASTRAN_XDB_XDB_HPP

#include <complex>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/util/iiKey.hpp"
#include "COMMON/util/lcInfo.hpp"

namespace dravik {
namespace nastran {

class dataBase;

// Reader of one Nastran XDB file, and the unit of an XDB attachment to a
// Nastran database.
//
// The file is a sequence of blocks of B 32-bit words (B is word 0 of block 1),
// numbered from 1; block 1 holds the global information (word 3 the number
// of blocks, word 8 the first block of the dictionary). Tables are chains of
// blocks (word 1 the next block, word 3 the count, data from word 4). Every
// walk of a chain is bounded by the number of blocks the file can hold and
// every count is checked against the block that carries it, so a corrupt
// file gives an error, never a read past a block or an endless walk.
class xdb : public common::attachStorage {
public:
    // Registry of the XDB result table types, by name and by id.
    class tableType {
    public:
#define DRAVIK_XDB_TABLE_TYPE(NAME, ID) static constexpr int NAME = ID;
#include "NASTRAN/xdb/tableTypeList.hpp"
#undef DRAVIK_XDB_TABLE_TYPE

        static void initTables();
        static bool exists(const std::string& typeName);
        static bool exists(int typeId);
        // 0 for a name that is not registered (exact, case-sensitive).
        static int getIdFromName(const std::string& typeName);
        // The empty name for an id that is not registered.
        static const std::string& getNameFromId(int typeId);
        static int getFormat(int typeId) { return typeId / 100000 + 1; }
        static int getElType(int typeId) { return typeId % 100; }

        static std::map<int, std::string> mapIdsNames;
        static std::map<std::string, int> mapNamesIds;

    private:
        tableType() = delete;
    };

    // Key of one dictionary entry: table name and occurrence index among the
    // entries of that name. Ordered by name, then index; the type id plays no
    // part in comparisons.
    class dictEntryKey {
    public:
        dictEntryKey();
        dictEntryKey(const dictEntryKey& in);
        dictEntryKey& operator=(const dictEntryKey& in);
        ~dictEntryKey() = default;

        void init();
        void init(const std::string& name, int index);
        void setName(const std::string& name);
        void setIndex(int index) { this->index = index; }
        int getId() const { return id; }
        const std::string& getName() const { return name; }
        int getIndex() const { return index; }
        // xdb::dictEntryKey("NAME",index), no line end.
        void write(std::ostream& os) const;

        bool operator==(const dictEntryKey& o) const { return index == o.index && name == o.name; }
        bool operator!=(const dictEntryKey& o) const { return !(*this == o); }
        bool operator<(const dictEntryKey& o) const {
            const int c = name.compare(o.name);
            return c != 0 ? c < 0 : index < o.index;
        }
        bool operator>(const dictEntryKey& o) const { return o < *this; }
        bool operator<=(const dictEntryKey& o) const { return !(o < *this); }
        bool operator>=(const dictEntryKey& o) const { return !(*this < o); }

    private:
        int id;
        std::string name;
        int index;
    };

    // One result table of an attachment (filled when a file is attached).
    class item {
    public:
        dictEntryKey key1;
        dictEntryKey key2;
        std::vector<int> head1;
        std::vector<int> head2;
        std::map<int, int> map1;
        std::map<int, int> map2;
        std::set<std::string> lcNames;
        std::set<std::string> resNames;
    };

    // Cursor over the records of one table (defined with the attachments).
    class accessor;

    xdb();
    xdb(const xdb& in);
    xdb& operator=(const xdb& in);
    ~xdb();

    // Closes the file, forgets the name, the byte-swap flag, the attachment's
    // result tables and the two lookup caches; empties the whole shared
    // buffer cache.
    void clear();

    // ---- opening, byte order, block geometry
    void open(std::string name, bool verbose);
    void close();
    void setForceSwapEndiannes(int value);
    int getForceSwapEndiannes() const { return forceSwapEndiannes; }
    bool checkEndiannes();
    int checkBlockSize();
    int getBlockSize() const;
    int getNbrBlocks() const;
    bool eof() const { return xdbFile.eof(); }
    bool getSwapEndiannes() const { return swapEndiannes; }
    const std::string& getFileName() const { return xdbFileName; }
    bool isOpen() const { return xdbFile.is_open(); }

    // ---- blocks, chains, tables, maps, names
    void readBlock(int blockNbr, std::vector<int>& words);
    void readBlock(std::vector<int>& words);
    void readStorageBlock(int blockNbr, std::vector<int>& words);
    void readBlockSet(int firstBlock, std::vector<int>& words);
    void readBlockSet(int firstBlock, int recordSize, std::vector<int>& words);
    void fillHead(const dictEntryKey& key, std::vector<int>& entry);
    void fillTable(const dictEntryKey& key, std::vector<int>& entry, std::vector<int>& words);
    void fillTable(const dictEntryKey& key, std::vector<int>& words);
    void fillMap(const dictEntryKey& key, std::map<int, int>& pairs);
    void convertWordsToString(const std::vector<int>& argBlock, int index, int nbr,
                              std::string& text) const;

    // ---- dictionary
    int getDictFirstBlock() const;
    void fillDictionnary();
    void fillDictEntry(const dictEntryKey& key, std::vector<int>& entry) const;
    void getDictEntryKeysOfName(const std::string& name, std::vector<dictEntryKey>& keys) const;
    int getNbrDictEntriesOfName(const std::string& name) const;

    // ---- names of the tables not yet used, and of the tables decoded
    void clearDictKeyNames();
    void addToDictKeyNames(const std::string& name);
    void removeFromDictKeyNames(const std::string& name);
    void initReadKeyNames();
    const std::set<std::string>& getDictKeyNames() const { return dictKeyNames; }
    const std::set<std::string>& getReadKeyNames() const { return readKeyNames; }

    // ---- equivalence tables and entity lookup
    void fillEqExInG();
    void fillEqExInE();
    void getNodeInfo(int intId, int& extId, int& code, int& cid) const;
    void getElementInfo(int tableElemCode, int intId, int& extId) const;
    static int getAccessType(int tableElemCode);

    // Read access to the tables, for the attachments and for inspection.
    const std::vector<int>& getDbGlobalInfo() const { return dbGlobalInfo; }
    const std::vector<int>& getDictWords() const { return dictWords; }
    const std::map<std::string, int>& getDictNbrEntries() const { return dictNbrEntries; }
    const std::map<dictEntryKey, int>& getDictEntryPositions() const { return dictEntryPositions; }
    int getEqExInEModulus() const { return eqExInEModulus; }
    const std::map<int, int>& getEqExInEIntToExt() const { return eqExInEIntToExt; }
    const std::map<int, int>& getEqExInEExtToInt() const { return eqExInEExtToInt; }
    const std::vector<std::set<int>>& getEqExInEIdsByCode() const { return eqExInEIdsByCode; }
    const std::map<int, int>& getEqExInGIntToExt() const { return eqExInGIntToExt; }
    const std::map<int, int>& getEqExInGExtToInt() const { return eqExInGExtToInt; }
    const std::map<int, int>& getEqExInGCodes() const { return eqExInGCodes; }
    const std::map<int, int>& getEqExInGThirdWords() const { return eqExInGThirdWords; }
    std::map<dictEntryKey, int>& getTableModuli() { return tableModuli; }
    std::map<int, std::pair<int, int>>& getBlockKeyRanges() { return blockKeyRanges; }

private:
    // The greatest number of blocks a chain of this file can visit: the
    // blocks the file holds, at most the block count of its first block.
    std::int64_t maxChainLength();
    // Walks the chain from firstBlock, appending the data words of each
    // block: count x recordSize words when countInRecords, else count words.
    void walkChain(const char* function, int firstBlock, bool countInRecords, int recordSize,
                   std::vector<int>& words);
    void copyMembers(const xdb& in);

    std::ifstream xdbFile;
    std::string xdbFileName;
    int forceSwapEndiannes;
    bool swapEndiannes;
    std::vector<int> dbGlobalInfo;
    std::set<std::string> dictKeyNames;
    std::set<std::string> readKeyNames;
    std::vector<int> dictWords;
    std::map<std::string, int> dictNbrEntries;
    std::map<dictEntryKey, int> dictEntryPositions;
    int eqExInEModulus;
    std::map<int, int> eqExInEIntToExt;
    std::map<int, int> eqExInEExtToInt;
    std::vector<std::set<int>> eqExInEIdsByCode;
    std::map<int, int> eqExInGIntToExt;
    std::map<int, int> eqExInGExtToInt;
    std::map<int, int> eqExInGCodes;
    std::map<int, int> eqExInGThirdWords;
    std::map<int, int> subCaseIds;
    std::map<int, std::string> subCaseTitles1;
    std::map<int, std::string> subCaseTitles2;
    std::map<std::string, std::set<std::string>> derivedLcNames;
    std::map<int, std::string> subCaseTitles3;
    std::map<int, int> subCaseLoadIds;
    std::map<dictEntryKey, int> tableModuli;
    std::map<int, std::pair<int, int>> blockKeyRanges;
    std::vector<lcInfo> lcInfos;
    std::map<iiKey, float> stepValues;
    std::map<iiKey, std::complex<float>> complexStepValues;
    std::map<std::string, int> lcNameSubCaseIds;
    std::vector<item> items;
    std::map<std::string, std::vector<int>> lcItems;
    std::map<std::string, std::vector<int>> resItems;
    std::map<std::string, std::vector<std::string>> lcResNames;
    // The database the reader is attached to (null when it is not).
    dataBase* attachedDb;
};

} // namespace nastran
} // namespace dravik

#endif
