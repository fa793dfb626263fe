#ifndef DRAVIK_SAMCEF_DESFAC_FAC_HPP
#define DRAVIK_SAMCEF_DESFAC_FAC_HPP

#include <fstream>
#include <ios>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/lcInfo.hpp"

namespace dravik {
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
    // Process-wide DES/FAC flags: bit 1 "ANGULAR_STRAIN_BUG", bit 2
    // "DES_FAC_DEBUG".
    static unsigned int flags;
    static bool getFlag(unsigned int mask) { return (flags & mask) != 0; }

    fac() {}

    // One table of the pair's FAC file, read back from the position and head
    // that the table index recorded, through the process-wide buffer cache.
    // Afterwards buffer holds exactly bufSize words.
    void readStorageRecord(std::ios::pos_type pos, const head& h, int bufSize,
                           std::vector<int>& buffer);

    desFacStream& getFacStream() { return facStream; }

private:
    desFacStream facStream;
};

} // namespace samcef
} // namespace dravik

#endif
