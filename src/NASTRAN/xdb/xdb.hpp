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
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/iiKey.hpp"
#include "COMMON/util/lcInfo.hpp"
#include "NASTRAN/xdb/idTable.hpp"

namespace dravik {

class result;

namespace nastran {

class dataBase;
class xdbAttachment;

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
        static int getFamily(int typeId) { return typeId % 100000 - typeId % 100; }

        // The families of result tables: the type id less its element code
        // and its format part ((format - 1) x 100000).
        enum family {
            forces = 2000,
            plyStrains = 3000,
            plyStresses = 3100,
            strainEnergies = 4000,
            kineticEnergies = 4100,
            energyLosses = 4200,
            heatFluxes = 5000,
            stresses = 6000,
            strains = 6100,
            gridForceIndex = 51000,
            gridForceRows = 51100,
            temperatures = 52000,
            displacements = 53000,
            appliedLoads = 53100,
            mpcForces = 53200,
            spcForces = 53300,
            accelerations = 53400,
            velocities = 53500,
        };

        // The element codes of the result tables (getElType).
        enum elemCode {
#define DRAVIK_XDB_ELEM_CODE(NAME, CODE, ACCESS_TYPE, KIND) NAME = CODE,
#include "NASTRAN/xdb/elemCodeList.hpp"
#undef DRAVIK_XDB_ELEM_CODE
        };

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
        void setIndex(int value) { index = value; }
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

    // One result table of an attachment: the dictionary key, entry words and
    // block index of its table and, for grid point forces, of the coupled
    // GPFV table, with the load cases and result names it serves.
    class item {
    public:
        item();
        item(const item& in);
        item& operator=(const item& in) = default;
        ~item() = default;

        // Back to the empty item: both keys unnamed, every container empty.
        void clear();
        // True when lcName is empty (every load case) or holds the name.
        bool checkLcName(const std::string& name) const;
        // The listing of the item, with the dictionary entries of its keys
        // taken from the reader whose dictionary holds them.
        void write(std::ostream& os, const xdb& reader) const;

        dictEntryKey dekA;
        std::vector<int> headA;
        std::map<int, int> mapA;
        dictEntryKey dekB;
        std::vector<int> headB;
        std::map<int, int> mapB;
        std::set<std::string> lcName;
        std::set<std::string> resName;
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
    // Closes the file and prints "Closing file \"name\"."; nothing when no
    // file is open.
    void close();
    // Closes the file without a line, for a close that happens on the way of
    // an operation that prints its own line (an attachment replaced or
    // removed); false when no file was open.
    bool closeSilently();
    void setForceSwapEndiannes(int value);
    int getForceSwapEndiannes() const { return forceSwapEndiannes; }
    bool checkEndiannes();
    int checkBlockSize();
    int getBlockSize() const;
    int getNbrBlocks() const;
    bool eof() const { return xdbFile.eof(); }
    // Whether a read of the file failed (an input error, not its end).
    bool readFailed() const { return xdbFile.bad(); }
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

    // Listings of the dictionary, for inspection.
    void printDictKeyNames(std::ostream& os) const;
    void fillDictEntry(const dictEntryKey& key, std::ostream& os) const;
    void printDictionnary(std::ostream& os) const;

    // ---- load cases (SUBCASES, SUBCTITL and the step tables) and the
    // load-case information records of the open file
    void fillLoadCases();
    void fillXdbLcInfos();
    // Builds the records first when there are none.
    std::vector<lcInfo>& getXdbLcInfos();
    // The key builder of a result record: database key and identifiers of
    // the load case (lcId1, lcId2) for a solution kind (approach_code 1 to
    // 7). False, with dbKey unchanged, only for a static record of sub-case 0.
    // format, tensorOrder and resultsByLcIds are not consulted.
    bool getLoadCaseInfo(int lcId1, int lcId2, const std::string& resultName, int approach_code,
                         int format, int tensorOrder, std::map<iiKey, result*>& resultsByLcIds,
                         int* intIds, float* realIds, common::dataBase::key& dbKey) const;
    // The result finder: the result of results that receives the records of
    // (lcId1, lcId2), created when absent, or null for records to skip
    // (rejected by the process-wide reading filters); cached per pair in
    // resultsByLcIds. Created results belong to the owner of results.
    result* getLoadCaseInfo(int lcId1, int lcId2, const std::string& resultName,
                            int approach_code, int format, int tensorOrder,
                            std::map<iiKey, result*>& resultsByLcIds,
                            std::map<common::dataBase::key, result*>& results) const;

    // The names of the results that tables of this name yield, added to the
    // set; nothing for a name that is no result table type.
    static void getXdbKeyResNames(const std::string& tableName, std::set<std::string>& resNames);

    // ---- content of a file by its name (each opens and closes the file)
    static void getXdbLcInfos(const std::string& fileName, int swapEndianness,
                              std::vector<lcInfo>& infos);
    static void getXdbResNames(const std::string& fileName, int swapEndianness,
                               std::set<std::string>& resNames);
    static void getXdbLcNames(const std::string& fileName, int swapEndianness,
                              std::set<std::string>& lcNames);
    static void getXdbScNames(const std::string& fileName, int swapEndianness,
                              std::set<std::string>& scNames);
    static void getXdbLcScNames(const std::string& fileName, int swapEndianness,
                                std::set<std::string>& lcNames, std::set<std::string>& scNames);
    static void getXdbLcScResNames(const std::string& fileName, int swapEndianness,
                                   std::set<std::string>& lcNames, std::set<std::string>& scNames,
                                   std::set<std::string>& resNames);

    // Reads the results of the file whose load-case, sub-case and result
    // names are in the sets (an empty set stands for every name of its kind,
    // which a content query asks of the file) into the database, through an
    // attachment of its own that is closed on return; the tables no result
    // came from are listed, and the results left empty are removed. After a
    // failure only the empty results that the call made are removed.
    static void readXdb(dataBase& db, const std::string& fileName, int swapEndianness,
                        const std::set<std::string>& lcNames, const std::set<std::string>& scNames,
                        const std::set<std::string>& resNames);

    // ---- diagnostic listings of blocks and tables
    void debugBlock(std::ostream& os, const std::string& prefix, int count, const int* words) const;
    void debugBlock(std::ostream& os, const std::string& prefix, int maxCount,
                    const std::vector<int>& words) const;
    void debugBlock(std::ostream& os, const std::string& prefix,
                    const std::vector<int>& words) const;
    void printBlocks();
    void readBlock(int blockNbr, std::ostream& os);
    void fillBlocks(const dictEntryKey& key, std::ostream& os);
    void fillMap(const dictEntryKey& key, std::ostream& os);
    void fillTable(const dictEntryKey& key, std::ostream& os);
    // Attaches the file with a reader of its own and lists the dictionary
    // entry (standard output) and the record words (os) of every grid point
    // force table, "GPFP" first, then "GPFV". The file is closed on return,
    // also after a failure; nothing is stored in the database.
    static void readXdbTEST(dataBase& db, const std::string& fileName, int swapEndianness,
                            std::ostream& os);

    // ---- the result tables of the attachment, in the order they were
    // found; only the attachment adds them.
    void addItem(const item& it);
    int getNbrItems() const { return static_cast<int>(items.size()); }
    const item& getItem(int pos) const;

    // Read access to the load-case tables.
    const std::map<int, int>& getSubCaseIds() const { return subCaseIds; }
    const std::map<int, int>& getSubCaseLoadIds() const { return subCaseLoadIds; }
    const std::map<int, std::string>& getSubCaseTitles1() const { return subCaseTitles1; }
    const std::map<int, std::string>& getSubCaseTitles2() const { return subCaseTitles2; }
    const std::map<int, std::string>& getSubCaseTitles3() const { return subCaseTitles3; }
    const std::map<std::string, std::set<std::string>>& getDerivedLcNames() const {
        return derivedLcNames;
    }
    const std::map<std::string, std::vector<int>>& getLcItems() const { return lcItems; }
    const std::map<iiKey, float>& getStepValues() const { return stepValues; }
    const std::map<iiKey, std::complex<float>>& getComplexStepValues() const {
        return complexStepValues;
    }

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
    // The internal index of a grid, the coded internal key (index x modulus
    // + access type) of an element, by external id; false when the file has
    // no such entity.
    bool findGridIndex(int extId, int& index) const;
    bool findElementKey(int extId, int& coded) const;

    // Read access to the tables, for the attachments and for inspection.
    const std::vector<int>& getDbGlobalInfo() const { return dbGlobalInfo; }
    const std::vector<int>& getDictWords() const { return dictWords; }
    const std::map<std::string, int>& getDictNbrEntries() const { return dictNbrEntries; }
    const std::map<dictEntryKey, int>& getDictEntryPositions() const { return dictEntryPositions; }
    int getEqExInEModulus() const { return eqExInEModulus; }
    // Copies of the equivalence tables as maps, for inspection: the
    // lookups above are what extractions use.
    std::map<int, int> getEqExInEIntToExt() const;
    std::map<int, int> getEqExInEExtToInt() const;
    const std::vector<std::set<int>>& getEqExInEIdsByCode() const { return eqExInEIdsByCode; }
    std::map<int, int> getEqExInGIntToExt() const;
    std::map<int, int> getEqExInGExtToInt() const;
    std::map<int, int> getEqExInGCodes() const;
    std::map<int, int> getEqExInGThirdWords() const;
    std::map<dictEntryKey, int>& getTableModuli() { return tableModuli; }
    std::map<int, std::pair<int, int>>& getBlockKeyRanges() { return blockKeyRanges; }

private:
    // The greatest number of blocks a chain of this file can visit: the
    // whole blocks the file held at its opening, at most the block count of
    // its first block (which the file's own words claim, and may overstate
    // by any amount). Reads nothing.
    std::int64_t maxChainLength() const;
    // Walks the chain from firstBlock, appending the data words of each
    // block: count x recordSize words when countInRecords, else count words.
    void walkChain(const char* function, int firstBlock, bool countInRecords, int recordSize,
                   std::vector<int>& words);
    void copyMembers(const xdb& in);
    // The result of results under dbKey, created (named after its result
    // type) when absent, stamped with the format, tensor order and
    // identifiers; null, with nothing created, for an absent key one of whose
    // names is empty.
    static result* stampResult(std::map<common::dataBase::key, result*>& results,
                               const common::dataBase::key& dbKey, int format, int tensorOrder,
                               const int* intIds, const float* realIds);

    std::ifstream xdbFile;
    std::string xdbFileName;
    int forceSwapEndiannes;
    bool swapEndiannes;
    std::vector<int> dbGlobalInfo;
    // The whole blocks of the file, from its size at the opening.
    std::int64_t blocksInFile = 0;
    std::set<std::string> dictKeyNames;
    // Filled by the attachment's dispatch of tables to the decoders.
    std::set<std::string> readKeyNames;
    std::vector<int> dictWords;
    std::map<std::string, int> dictNbrEntries;
    std::map<dictEntryKey, int> dictEntryPositions;
    // The grid equivalence of one internal index: external id, code (the
    // remainder of the coded index) and the record's third word (cid).
    struct gridEquiv {
        int extId;
        int code;
        int cid;
    };
    // Equivalence tables, flat and read by the decoders at every record;
    // the first record of a key in the file holds. Elements are keyed by
    // index x modulus + access type.
    int eqExInEModulus;
    idTable<int> eqExInEIntToExt;
    idTable<int> eqExInEExtToInt;
    std::vector<std::set<int>> eqExInEIdsByCode;
    idTable<gridEquiv> eqExInG;
    idTable<int> eqExInGExtToInt;
    // Load-case tables: 1-based position of a SUBCASES record to its sub-case
    // id; sub-case id to the three SUBCTITL texts (the second is the load-case
    // name); name of sub-case 0 to the names derived from it; sub-case id to
    // word 3 of its SUBCASES record.
    std::map<int, int> subCaseIds;
    std::map<int, std::string> subCaseTitles1;
    std::map<int, std::string> subCaseTitles2;
    std::map<std::string, std::set<std::string>> derivedLcNames;
    std::map<int, std::string> subCaseTitles3;
    std::map<int, int> subCaseLoadIds;
    std::map<dictEntryKey, int> tableModuli;
    std::map<int, std::pair<int, int>> blockKeyRanges;
    std::vector<lcInfo> lcInfos;
    // (sub-case id, mode / output / step number) to its real value
    // (LAMA, LAMB, FOL, NLLF, TOL), and to its complex eigenvalue (LAMC).
    std::map<iiKey, float> stepValues;
    std::map<iiKey, std::complex<float>> complexStepValues;
    std::map<std::string, int> lcNameSubCaseIds;
    // The result tables of the attachment, and its indexes into them:
    // every load-case name of the file (entered by the load-case reader,
    // also one without result table) to the positions of the tables that
    // hold its results; result name to the positions of the tables that
    // yield it; load-case name to the result names of its tables, one per
    // table. Filled by the attachment when it opens the file.
    friend class xdbAttachment;
    std::vector<item> items;
    std::map<std::string, std::vector<int>> lcItems;
    std::map<std::string, std::vector<int>> resItems;
    std::map<std::string, std::vector<std::string>> lcResNames;
    // The database the reader is attached to (null when it is not).
    dataBase* attachedDb;
};

// Replaces the sets given (null: none) with the load-case names (first
// identifiers) and sub-case names (second identifiers) of the records.
void lcScNamesOf(const std::vector<lcInfo>& infos, std::set<std::string>* lcNames,
                 std::set<std::string>* scNames);

} // namespace nastran
} // namespace dravik

#endif
