// The XDB reader: lifecycle, opening and byte order, blocks, chains, tables
// and maps, the result names of table types, the content of a file by its
// name, the reading of a whole file into a database, and the diagnostic
// listings.

#include "NASTRAN/xdb/xdb.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>

#include "COMMON/dataBase/resultsAside.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/progressLine.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/xdb/accessor.hpp"
#include "NASTRAN/xdb/attachment.hpp"
#include "NASTRAN/xdb/dispatch.hpp"
#include "NASTRAN/xdb/records.hpp"

namespace dravik {
namespace nastran {

namespace {
const int nbrElementTypeCodes = 200;

// Every read of the file is a seek and a whole block (or a few words while
// opening): a buffer of the stream would only read ahead into data that the
// next seek drops, and copy every byte once more.
void openUnbuffered(std::ifstream& file, const std::string& name) {
    file.rdbuf()->pubsetbuf(nullptr, 0);
    file.open(name.c_str(), std::ios::in | std::ios::binary);
}

// The size of the open file in bytes, -1 when it cannot be told; the stream
// is left at its start.
std::int64_t fileSize(std::ifstream& file) {
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    file.clear();
    file.seekg(0, std::ios::beg);
    return end;
}
} // namespace

xdb::xdb() try : common::attachStorage(),
                  xdbFileName(""),
                  forceSwapEndiannes(0),
                  swapEndiannes(false),
                  eqExInEModulus(0),
                  eqExInEIdsByCode(nbrElementTypeCodes),
                  attachedDb(nullptr) {
}
DRAVIK_TRACE("xdb::xdb(void)")

xdb::xdb(const xdb& in)
    : common::attachStorage(in), xdbFileName(in.xdbFileName), attachedDb(nullptr) {
    try {
        if (!xdbFileName.empty()) {
            openUnbuffered(xdbFile, xdbFileName);
            if (!xdbFile.is_open()) xdbFile.setstate(std::ios::failbit);
        }
        copyMembers(in);
    }
    DRAVIK_TRACE("xdb::xdb(const xdb &in)")
}

xdb& xdb::operator=(const xdb& in) {
    try {
        if (this == &in) return *this;
        // Blocks cached for this reader belong to the file it read before.
        eraseAllBuffers4Attach(this);
        xdbFileName = in.xdbFileName;
        if (!xdbFileName.empty()) {
            if (xdbFile.is_open()) xdbFile.close();
            xdbFile.clear();
            openUnbuffered(xdbFile, xdbFileName);
            if (!xdbFile.is_open()) xdbFile.setstate(std::ios::failbit);
        }
        copyMembers(in);
        return *this;
    }
    DRAVIK_TRACE("xdb & xdb::operator=(const xdb &in)")
}

void xdb::copyMembers(const xdb& in) {
    forceSwapEndiannes = in.forceSwapEndiannes;
    swapEndiannes = in.swapEndiannes;
    dbGlobalInfo = in.dbGlobalInfo;
    blocksInFile = in.blocksInFile;
    dictKeyNames = in.dictKeyNames;
    readKeyNames = in.readKeyNames;
    dictWords = in.dictWords;
    dictNbrEntries = in.dictNbrEntries;
    dictEntryPositions = in.dictEntryPositions;
    eqExInEModulus = in.eqExInEModulus;
    eqExInEIntToExt = in.eqExInEIntToExt;
    eqExInEExtToInt = in.eqExInEExtToInt;
    eqExInEIdsByCode = in.eqExInEIdsByCode;
    eqExInG = in.eqExInG;
    eqExInGExtToInt = in.eqExInGExtToInt;
    subCaseIds = in.subCaseIds;
    subCaseTitles1 = in.subCaseTitles1;
    subCaseTitles2 = in.subCaseTitles2;
    derivedLcNames = in.derivedLcNames;
    subCaseTitles3 = in.subCaseTitles3;
    subCaseLoadIds = in.subCaseLoadIds;
    tableModuli = in.tableModuli;
    blockKeyRanges = in.blockKeyRanges;
    lcInfos = in.lcInfos;
    stepValues = in.stepValues;
    complexStepValues = in.complexStepValues;
    lcNameSubCaseIds = in.lcNameSubCaseIds;
    items = in.items;
    lcItems = in.lcItems;
    resItems = in.resItems;
    lcResNames = in.lcResNames;
    attachedDb = in.attachedDb;
}

xdb::~xdb() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("xdb::~xdb(void)")
}

void xdb::clear() {
    try {
        common::attachStorage::clear();
        close();
        xdbFileName = "";
        swapEndiannes = false;
        lcNameSubCaseIds.clear();
        items.clear();
        lcItems.clear();
        resItems.clear();
        lcResNames.clear();
        // The lookup caches describe the file last read: a reader opened
        // again on another (or a rewritten) file must not find them.
        tableModuli.clear();
        blockKeyRanges.clear();
    }
    DRAVIK_TRACE("xdb::clear(void)")
}

void xdb::open(std::string name, bool verbose) {
    try {
        if (xdbFile.is_open()) xdbFile.close();
        // Nothing of an earlier use of the stream (end of file, failure) nor
        // of the blocks cached for the file read before may carry over.
        xdbFile.clear();
        eraseAllBuffers4Attach(this);
        // The record-key moduli and block key ranges describe the file read
        // before.
        tableModuli.clear();
        blockKeyRanges.clear();
        openUnbuffered(xdbFile, name);
        if (!xdbFile.is_open()) {
            xdbFile.setstate(std::ios::failbit);
            DRAVIK_RAISE("xdb::open", "impossible to open file \"" + name + "\"");
        }
        xdbFileName = name;
        // The line ends with a flush of its own; nothing else is flushed
        // here, so that a line begun before the opening (the attachment's)
        // goes out whole once it ends.
        if (verbose || debug::testVerbosityLevel(1))
            dravik::out() << "Opening unformatted file \"" << name << "\" for reading." << std::endl;
        // A file that cannot hold its first block is told for what it is
        // (no XDB file, or one cut short), not as a failed read.
        const std::int64_t bytes = fileSize(xdbFile);
        if (bytes >= 0 && bytes < 4)
            DRAVIK_RAISE("xdb::open", "file \"" + name + "\" is too short for an XDB file: " +
                                          std::to_string(bytes) + " bytes");
        checkEndiannes();
        const int blockSize = checkBlockSize();
        const char* const order = forceSwapEndiannes != 0 ? " in the byte order asked for" : "";
        // The first block holds the block size, the block count and the
        // first block of the dictionary (its word 8).
        if (blockSize <= xdbRecord::globalInfo::dictionaryBlock)
            DRAVIK_RAISE("xdb::open", "file \"" + name + "\" is not an XDB file" + order +
                                          ": its first word (" + std::to_string(blockSize) +
                                          ") is no block size");
        const std::int64_t firstBlock = 4 * static_cast<std::int64_t>(blockSize);
        if (bytes >= 0 && firstBlock > bytes)
            DRAVIK_RAISE("xdb::open", "file \"" + name + "\" is not an XDB file" + order +
                                          ", or is cut short: its first block would take " +
                                          std::to_string(firstBlock) + " bytes, the file holds " +
                                          std::to_string(bytes));
        xdbFile.seekg(0, std::ios::beg);
        std::vector<int> info;
        readWords(xdbFile, swapEndiannes, blockSize, info);
        dbGlobalInfo.swap(info);
        // No chain of the file visits more blocks than the file holds,
        // whatever count its first block claims; a file that cannot tell its
        // size leaves the claimed count.
        blocksInFile = bytes >= 0 ? bytes / firstBlock : INT64_MAX;
    }
    DRAVIK_TRACE("xdb::open")
}

void xdb::close() {
    try {
        if (closeSilently()) dravik::out() << "Closing file \"" << xdbFileName << "\"." << std::endl;
    }
    DRAVIK_TRACE("xdb::close")
}

bool xdb::closeSilently() {
    try {
        if (!xdbFile.is_open()) return false;
        xdbFile.close();
        tableModuli.clear();
        blockKeyRanges.clear();
        return true;
    }
    DRAVIK_TRACE("xdb::closeSilently")
}

void xdb::setForceSwapEndiannes(int value) {
    try {
        if (value != -1 && value != 0 && value != 1)
            DRAVIK_RAISE("xdb::setForceSwapEndiannes", "allowed arguments are -1, 0 and 1");
        forceSwapEndiannes = value;
    }
    DRAVIK_TRACE("xdb::setForceSwapEndiannes")
}

bool xdb::checkEndiannes() {
    try {
        if (!xdbFile.is_open()) DRAVIK_RAISE("xdb::checkEndiannes", "file must be open");
        if (forceSwapEndiannes == -1) return swapEndiannes = true;
        if (forceSwapEndiannes == 1) return swapEndiannes = false;
        unsigned char bytes[4] = {1, 1, 1, 1};
        xdbFile.seekg(0, std::ios::beg);
        xdbFile.read(reinterpret_cast<char*>(bytes), 4);
        if (xdbFile.bad()) DRAVIK_RAISE("xdb::checkEndiannes", "error in read operation");
        // A file too short for the test reads as little-endian; no word of
        // it can be read anyway.
        const bool fileBigEndian = xdbFile.gcount() >= 2 && bytes[0] == 0 && bytes[1] == 0;
        xdbFile.clear();
        xdbFile.seekg(0, std::ios::beg);
        const std::uint16_t one = 1;
        unsigned char first;
        std::memcpy(&first, &one, 1);
        const bool hostBigEndian = first == 0;
        swapEndiannes = fileBigEndian != hostBigEndian;
        return swapEndiannes;
    }
    DRAVIK_TRACE("xdb::checkEndiannes")
}

int xdb::checkBlockSize() {
    try {
        if (!xdbFile.is_open()) DRAVIK_RAISE("xdb::checkBlockSize", "file must be open");
        xdbFile.seekg(0, std::ios::beg);
        std::vector<int> word;
        readWords(xdbFile, swapEndiannes, 1, word);
        if (xdbFile.bad()) DRAVIK_RAISE("xdb::checkBlockSize", "error in read operation");
        xdbFile.seekg(0, std::ios::beg);
        return word[0];
    }
    DRAVIK_TRACE("xdb::checkBlockSize")
}

int xdb::getBlockSize() const {
    try {
        if (dbGlobalInfo.empty())
            DRAVIK_RAISE("xdb::getBlockSize", "insufficient size for dbGlobalInfo");
        return dbGlobalInfo[xdbRecord::globalInfo::blockSize];
    }
    DRAVIK_TRACE("xdb::getBlockSize")
}

int xdb::getNbrBlocks() const {
    try {
        if (dbGlobalInfo.size() <= 3)
            DRAVIK_RAISE("xdb::getNbrBlocks", "insufficient size for dbGlobalInfo");
        return dbGlobalInfo[xdbRecord::globalInfo::nbrBlocks];
    }
    DRAVIK_TRACE("xdb::getNbrBlocks")
}

// ---------------------------------------------------------------------------
// Blocks, chains, tables and maps

namespace {

std::ios::pos_type blockPosition(int blockNbr, int blockSize) {
    return std::ios::pos_type(static_cast<std::streamoff>(blockNbr - 1) *
                              static_cast<std::streamoff>(blockSize) * 4);
}

void checkBlockNumber(const char* function, int blockNbr, int nbrBlocks) {
    if (blockNbr < 1 || blockNbr > nbrBlocks) {
        dravik::out() << "index = " << blockNbr << std::endl;
        dravik::out() << "getNbrBlocks() = " << nbrBlocks << std::endl;
        DRAVIK_RAISE(function, "invalid index");
    }
}

} // namespace

std::int64_t xdb::maxChainLength() const {
    const int blockSize = getBlockSize();
    const int nbrBlocks = getNbrBlocks();
    if (blockSize <= 0 || nbrBlocks <= 0) return 0;
    return std::min<std::int64_t>(blocksInFile, nbrBlocks);
}

void xdb::readBlock(int blockNbr, std::vector<int>& words) {
    try {
        const int blockSize = getBlockSize();
        checkBlockNumber("xdb::readBlock", blockNbr, getNbrBlocks());
        // A read that failed earlier must not make this one fail.
        xdbFile.clear();
        xdbFile.seekg(blockPosition(blockNbr, blockSize));
        readWords(xdbFile, swapEndiannes, blockSize, words);
    }
    DRAVIK_TRACE("xdb::readBlock")
}

void xdb::readBlock(std::vector<int>& words) {
    try {
        readWords(xdbFile, swapEndiannes, getBlockSize(), words);
    }
    DRAVIK_TRACE("xdb::readBlock")
}

void xdb::readStorageBlock(int blockNbr, std::vector<int>& words) {
    try {
        const int blockSize = getBlockSize();
        checkBlockNumber("xdb::readStorageBlock", blockNbr, getNbrBlocks());
        xdbFile.clear();
        readStorageBuffer(xdbFile, swapEndiannes, blockPosition(blockNbr, blockSize), blockSize,
                          words);
    }
    DRAVIK_TRACE("xdb::readStorageBlock")
}

void xdb::walkChain(const char* function, int firstBlock, bool countInRecords, int recordSize,
                    std::vector<int>& words) {
    words.clear();
    std::vector<int> block;
    // Known once a block is read: the blocks of the chain are read before
    // anything else of the file is asked for.
    std::int64_t maxLength = -1;
    std::int64_t visited = 0;
    for (int blockNbr = firstBlock; blockNbr > 0;) {
        readBlock(blockNbr, block);
        if (maxLength < 0) maxLength = maxChainLength();
        // A chain longer than the blocks the file holds comes back to a
        // block already read.
        if (++visited > maxLength) {
            dravik::out() << "block = " << blockNbr << std::endl;
            DRAVIK_RAISE(function, "block chain loop");
        }
        const std::int64_t payload = static_cast<std::int64_t>(block.size()) - 4;
        const int next = block.at(xdbRecord::chainBlock::next);
        const int count = block.at(xdbRecord::chainBlock::count);
        std::int64_t n = count;
        if (countInRecords) n *= recordSize;
        if (count <= 0 || n < 0) n = 0;
        if (n > payload) {
            dravik::out() << "block = " << blockNbr << std::endl;
            dravik::out() << "count = " << count << std::endl;
            DRAVIK_RAISE(function, "block count exceeds the block");
        }
        words.insert(words.end(), block.begin() + 4, block.begin() + 4 + n);
        blockNbr = next;
    }
}

void xdb::readBlockSet(int firstBlock, std::vector<int>& words) {
    try {
        getBlockSize();
        words.clear();
        std::vector<int> block;
        std::int64_t maxLength = -1;
        std::int64_t visited = 0;
        for (int blockNbr = firstBlock; blockNbr > 0;) {
            readBlock(blockNbr, block);
            if (maxLength < 0) maxLength = maxChainLength();
            if (++visited > maxLength) {
                dravik::out() << "block = " << blockNbr << std::endl;
                DRAVIK_RAISE("xdb::readBlockSet", "block chain loop");
            }
            const int next = block.at(xdbRecord::chainBlock::next);
            if (block.size() > 4) words.insert(words.end(), block.begin() + 4, block.end());
            blockNbr = next;
        }
    }
    DRAVIK_TRACE("xdb::readBlockSet")
}

void xdb::readBlockSet(int firstBlock, int recordSize, std::vector<int>& words) {
    try {
        walkChain("xdb::readBlockSet", firstBlock, true, recordSize, words);
    }
    DRAVIK_TRACE("xdb::readBlockSet")
}

void xdb::fillHead(const dictEntryKey& dek, std::vector<int>& entry) {
    try {
        fillDictEntry(dek, entry);
    }
    DRAVIK_TRACE("xdb::fillHead")
}

void xdb::fillTable(const dictEntryKey& dek, std::vector<int>& entry, std::vector<int>& words) {
    try {
        words.clear();
        fillDictEntry(dek, entry);
        walkChain("xdb::fillTable", entry.at(xdbRecord::dictEntry::firstDataBlock),
                  entry.at(xdbRecord::dictEntry::countInRecords) == 1,
                  entry.at(xdbRecord::dictEntry::recordSize), words);
    }
    DRAVIK_TRACE("xdb::fillTable")
}

void xdb::fillTable(const dictEntryKey& dek, std::vector<int>& words) {
    try {
        std::vector<int> entry;
        fillTable(dek, entry, words);
    }
    DRAVIK_TRACE("xdb::fillTable")
}

void xdb::fillMap(const dictEntryKey& dek, std::map<int, int>& pairs) {
    try {
        using namespace xdbRecord;
        pairs.clear();
        std::vector<int> entry;
        fillDictEntry(dek, entry);
        const std::int64_t blockSize = getBlockSize();
        const int indexBlock = entry.at(dictEntry::mapIndexBlock);
        std::vector<int> index;
        readBlock(indexBlock, index);
        const int nbrMapBlocks = index.at(mapIndex::count);
        if (nbrMapBlocks > 0 &&
            mapIndex::firstBlock + 2 * static_cast<std::int64_t>(nbrMapBlocks) > blockSize) {
            dravik::out() << "block = " << indexBlock << std::endl;
            dravik::out() << "count = " << nbrMapBlocks << std::endl;
            DRAVIK_RAISE("xdb::fillMap", "block count exceeds the block");
        }
        // A map has no more data blocks than the file holds: a larger count
        // would read the same blocks over and over.
        if (nbrMapBlocks > maxChainLength()) {
            dravik::out() << "block = " << indexBlock << std::endl;
            dravik::out() << "count = " << nbrMapBlocks << std::endl;
            DRAVIK_RAISE("xdb::fillMap", "invalid number of map blocks");
        }
        std::vector<int> data;
        for (int i = 0; i < nbrMapBlocks; ++i) {
            const int dataBlock = index.at(static_cast<std::size_t>(mapIndex::firstBlock + 2 * i));
            readBlock(dataBlock, data);
            if (data.at(mapData::fieldSize) != 2) DRAVIK_RAISE("xdb::fillMap", "invalid field size");
            const int nbrPairs = data.at(mapData::count);
            if (nbrPairs > 0 && mapData::pairs + 2 * static_cast<std::int64_t>(nbrPairs) > blockSize) {
                dravik::out() << "block = " << dataBlock << std::endl;
                dravik::out() << "count = " << nbrPairs << std::endl;
                DRAVIK_RAISE("xdb::fillMap", "block count exceeds the block");
            }
            const int* p = data.data() + mapData::pairs;
            for (int j = 0; j < nbrPairs; ++j, p += 2) pairs.emplace(p[0], p[1]);
        }
    }
    DRAVIK_TRACE("xdb::fillMap")
}

void xdb::convertWordsToString(const std::vector<int>& argBlock, int index, int nbr,
                               std::string& text) const {
    try {
        if (index < 0 || nbr < 0 ||
            static_cast<std::int64_t>(index) + nbr > static_cast<std::int64_t>(argBlock.size())) {
            dravik::out() << "index = " << index << std::endl;
            dravik::out() << "nbr = " << nbr << std::endl;
            dravik::out() << "argBlock.size() = " << argBlock.size() << std::endl;
            DRAVIK_RAISE("xdb::convertWordsToString", "invalid words definition");
        }
        const std::size_t nbrChars = 4 * static_cast<std::size_t>(nbr);
        std::string chars(nbrChars + 1, '\0');
        for (int i = 0; i < nbr; ++i) {
            unsigned int w = static_cast<unsigned int>(argBlock[index + i]);
            char* c = &chars[4 * static_cast<std::size_t>(i)];
            std::memcpy(c, &w, 4);
            // Back to the byte order of the file, which is the order of the
            // characters.
            if (swapEndiannes) {
                std::swap(c[0], c[3]);
                std::swap(c[1], c[2]);
            }
        }
        // Trailing blanks go, the first character stays; the text ends at
        // its first NUL.
        for (std::size_t i = nbrChars; i > 1; --i) {
            char& c = chars[i - 1];
            if (c != ' ' && c != '\0') break;
            c = '\0';
        }
        text.assign(chars.c_str());
    }
    DRAVIK_TRACE("xdb::convertWordsToString")
}

// ---------------------------------------------------------------------------
// Result names of table types: those that the decoder of the table yields.

void xdb::getXdbKeyResNames(const std::string& tableName, std::set<std::string>& resNames) {
    try {
        xdbDispatch::tableResultNames(tableName, resNames);
    }
    DRAVIK_TRACE("xdb::getXdbKeyResNames")
}

void lcScNamesOf(const std::vector<lcInfo>& infos, std::set<std::string>* lcNames,
                 std::set<std::string>* scNames) {
    if (lcNames != nullptr) lcNames->clear();
    if (scNames != nullptr) scNames->clear();
    for (const lcInfo& i : infos) {
        if (lcNames != nullptr) lcNames->insert(i.getStrId1());
        if (scNames != nullptr) scNames->insert(i.getStrId2());
    }
}

// ---------------------------------------------------------------------------
// Content of a file by its name. Each query opens the file with a reader of
// its own and closes it (destroying the reader closes it too when a step
// fails); outputs are replaced only once what they come from has been read.

void xdb::getXdbLcInfos(const std::string& fileName, int swapEndianness,
                        std::vector<lcInfo>& infos) {
    try {
        std::unique_ptr<xdb> reader(new xdb());
        reader->setForceSwapEndiannes(swapEndianness);
        reader->open(fileName, true);
        reader->fillXdbLcInfos();
        infos = reader->getXdbLcInfos();
        reader->close();
    }
    DRAVIK_TRACE("xdb::getXdbLcInfos")
}

void xdb::getXdbResNames(const std::string& fileName, int swapEndianness,
                         std::set<std::string>& resNames) {
    try {
        std::unique_ptr<xdb> reader(new xdb());
        reader->setForceSwapEndiannes(swapEndianness);
        reader->open(fileName, true);
        reader->fillDictionnary();
        std::set<std::string> names;
        for (const std::string& table : reader->dictKeyNames) getXdbKeyResNames(table, names);
        resNames.swap(names);
        reader->close();
    }
    DRAVIK_TRACE("xdb::getXdbResNames")
}

void xdb::getXdbLcNames(const std::string& fileName, int swapEndianness,
                        std::set<std::string>& lcNames) {
    try {
        std::vector<lcInfo> infos;
        getXdbLcInfos(fileName, swapEndianness, infos);
        lcScNamesOf(infos, &lcNames, nullptr);
    }
    DRAVIK_TRACE("xdb::getXdbLcNames")
}

void xdb::getXdbScNames(const std::string& fileName, int swapEndianness,
                        std::set<std::string>& scNames) {
    try {
        std::vector<lcInfo> infos;
        getXdbLcInfos(fileName, swapEndianness, infos);
        lcScNamesOf(infos, nullptr, &scNames);
    }
    DRAVIK_TRACE("xdb::getXdbScNames")
}

void xdb::getXdbLcScNames(const std::string& fileName, int swapEndianness,
                          std::set<std::string>& lcNames, std::set<std::string>& scNames) {
    try {
        std::vector<lcInfo> infos;
        getXdbLcInfos(fileName, swapEndianness, infos);
        lcScNamesOf(infos, &lcNames, &scNames);
    }
    DRAVIK_TRACE("xdb::getXdbLcScNames")
}

void xdb::getXdbLcScResNames(const std::string& fileName, int swapEndianness,
                             std::set<std::string>& lcNames, std::set<std::string>& scNames,
                             std::set<std::string>& resNames) {
    try {
        getXdbLcScNames(fileName, swapEndianness, lcNames, scNames);
        getXdbResNames(fileName, swapEndianness, resNames);
    }
    DRAVIK_TRACE("xdb::getXdbLcScResNames")
}

// ---------------------------------------------------------------------------
// Reading the results of a file into a database in one go

void xdb::readXdb(dataBase& db, const std::string& xdbFileName, int swapEndianness,
                  const std::set<std::string>& lcNames, const std::set<std::string>& scNames,
                  const std::set<std::string>& resNames) {
    try {
        dataBase::resultMap& stored = db.getResults();
        // An empty set stands for every name of its kind in the file, which
        // the file itself tells before it is attached.
        std::set<std::string> fileLcNames, fileScNames, fileResNames;
        if (lcNames.empty()) getXdbLcNames(xdbFileName, swapEndianness, fileLcNames);
        if (scNames.empty()) getXdbScNames(xdbFileName, swapEndianness, fileScNames);
        if (resNames.empty()) getXdbResNames(xdbFileName, swapEndianness, fileResNames);
        const std::set<std::string>& lcs = lcNames.empty() ? fileLcNames : lcNames;
        const std::set<std::string>& scs = scNames.empty() ? fileScNames : scNames;
        const std::set<std::string>& res = resNames.empty() ? fileResNames : resNames;
        // A failure leaves the stored results as they were.
        common::resultsAside aside(db, lcs);
        try {
            // The reader of the call closes its file on every path.
            xdbAttachment att;
            att.attachToDbAndOpen(db, xdbFileName, swapEndianness);

            startProgressLine("Reading results from XDB ", xdbFileName);
            att.getReader().initReadKeyNames();
            att.getAttachmentResults(&db, lcs, scs, res, stored);
            dravik::out() << "finished!" << std::endl;

            dravik::out() << "The following tables have been skipped:" << std::endl;
            dravik::out() << "   ";
            int n = 0;
            for (const std::string& name : att.getReader().getDictKeyNames()) {
                if (att.getReadTableNames().count(name)) continue;
                dravik::out() << inField(12, "\"" + name + "\"");
                if (++n % 6 == 0) dravik::out() << std::endl << "   ";
            }
            dravik::out() << std::endl;
        } catch (...) {
            aside.putBack(db);
            throw;
        }
        db.mergeStoredResults();
        db.removeAllVoidResults();
    }
    DRAVIK_TRACE("xdb::readXdb")
}

// ---------------------------------------------------------------------------
// Diagnostic listings

namespace {
void writeHeading(std::ostream& os, const xdb::dictEntryKey& dek) {
    os << "   \"" << dek.getName() << "\":" << std::endl;
}
} // namespace

void xdb::debugBlock(std::ostream& os, const std::string& prefix, int count,
                     const int* words) const {
    try {
        for (int i = 0; i < count; ++i) {
            const int word = words[i];
            float real;
            std::memcpy(&real, &word, sizeof real);
            // The bytes as they lie in memory up to the first NUL, in the
            // order of the file.
            char bytes[5] = {0, 0, 0, 0, 0};
            std::memcpy(bytes, &word, 4);
            for (int c = 0; c < 4; ++c)
                if (bytes[c] == '\0') {
                    std::memset(bytes + c, 0, static_cast<std::size_t>(4 - c));
                    break;
                }
            if (swapEndiannes) {
                std::swap(bytes[0], bytes[3]);
                std::swap(bytes[1], bytes[2]);
            }
            std::string text(bytes);
            for (char& c : text)
                if (c == '\n') c = ' ';
            os << prefix << inField(8, i + 1) << inField(12, word) << inField(18, real) << inField(3, " ") << "\""
               << text << "\"" << std::endl;
        }
    }
    DRAVIK_TRACE("xdb::debugBlock")
}

void xdb::debugBlock(std::ostream& os, const std::string& prefix, int maxCount,
                     const std::vector<int>& words) const {
    try {
        if (maxCount <= 0 || words.empty()) return;
        const int count = static_cast<int>(
            std::min(static_cast<std::size_t>(maxCount), words.size()));
        debugBlock(os, prefix, count, words.data());
    }
    DRAVIK_TRACE("xdb::debugBlock")
}

void xdb::debugBlock(std::ostream& os, const std::string& prefix,
                     const std::vector<int>& words) const {
    try {
        if (words.empty()) return;
        debugBlock(os, prefix, static_cast<int>(words.size()), words.data());
    }
    DRAVIK_TRACE("xdb::debugBlock")
}

void xdb::printBlocks() {
    try {
        const int n = getNbrBlocks();
        std::vector<int> words;
        for (int i = 1; i <= n; ++i) {
            dravik::out() << std::endl << "brol:" << std::endl << std::endl;
            readBlock(i, words);
            debugBlock(dravik::out(), " " + util::int2str(i) + ": ", 100, words);
        }
    }
    DRAVIK_TRACE("xdb::printBlocks")
}

void xdb::readBlock(int blockNbr, std::ostream& os) {
    try {
        std::vector<int> words;
        readBlock(blockNbr, words);
        debugBlock(os, "The block of index " + util::int2str(blockNbr) + ":", words);
    }
    DRAVIK_TRACE("xdb::readBlock")
}

void xdb::fillBlocks(const dictEntryKey& dek, std::ostream& os) {
    try {
        std::vector<int> entry;
        fillDictEntry(dek, entry);
        writeHeading(os, dek);
        const int size = getBlockSize();
        const std::int64_t maxLength = maxChainLength();
        std::int64_t visited = 0;
        std::vector<int> words;
        for (int b = entry.at(xdbRecord::dictEntry::firstDataBlock); b > 0;
             b = words.at(xdbRecord::chainBlock::next)) {
            if (++visited > maxLength) {
                dravik::out() << "block = " << b << std::endl;
                DRAVIK_RAISE("xdb::fillBlocks", "block chain loop");
            }
            readBlock(b, words);
            debugBlock(os, "   " + util::int2str(b) + ": ", size, words);
        }
    }
    DRAVIK_TRACE("xdb::fillBlocks")
}

void xdb::fillMap(const dictEntryKey& dek, std::ostream& os) {
    try {
        std::map<int, int> pairs;
        fillMap(dek, pairs);
        writeHeading(os, dek);
        for (const auto& p : pairs) os << inField(20, p.first) << inField(10, p.second) << std::endl;
        os << std::endl;
    }
    DRAVIK_TRACE("xdb::fillMap")
}

void xdb::fillTable(const dictEntryKey& dek, std::ostream& os) {
    try {
        std::vector<int> words;
        fillTable(dek, words);
        writeHeading(os, dek);
        debugBlock(os, "fillTable: ", words);
    }
    DRAVIK_TRACE("xdb::fillTable")
}

void xdb::readXdbTEST(dataBase& db, const std::string& fileName, int swapEndianness,
                      std::ostream& os) {
    try {
        // The attachment owns the reader: leaving this scope, also by an
        // error, destroys it and closes the file.
        xdbAttachment att;
        xdb::accessor acc;
        att.attachToDbAndOpen(db, fileName, swapEndianness);
        xdb& reader = att.getReader();
        std::vector<dictEntryKey> keys;
        std::vector<int> head;
        std::map<int, int> blockMap;
        for (const char* name : {"GPFP", "GPFV"}) {
            reader.getDictEntryKeysOfName(name, keys);
            for (const dictEntryKey& dek : keys) {
                acc.clear();
                acc.locDb = &db;
                acc.locXdb = &reader;
                acc.dek = dek;
                acc.algorithm = 1;
                reader.fillHead(dek, head);
                dek.write(dravik::out());
                dravik::out() << std::endl;
                for (std::size_t i = 0; i < head.size(); ++i) {
                    dravik::out() << inField(10, head[i]);
                    if (i % 8 == 7 || i + 1 == head.size()) dravik::out() << std::endl;
                }
                reader.fillMap(dek, blockMap);
                acc.locHead = &head;
                acc.locBlockMap = &blockMap;
                const int* record = acc.restart();
                const int recordSize = acc.fieldSize;
                for (int r = 0; record != nullptr; ++r, record = ++acc) {
                    for (int p = 0; p < recordSize; ++p) {
                        const int word = record[p];
                        float real;
                        std::memcpy(&real, &word, sizeof real);
                        // The four bytes as they lie in memory, whatever they
                        // are, between double quotes.
                        char text[6] = {'"', 0, 0, 0, 0, '"'};
                        std::memcpy(text + 1, &word, 4);
                        os << inField(8, r) << inField(4, p) << inField(12, word) << inField(16, real)
                           << inField(8, std::string(text, 6)) << std::endl;
                    }
                }
                dravik::out() << std::endl;
            }
        }
    }
    DRAVIK_TRACE("xdb::readXdbTEST")
}

} // namespace nastran
} // namespace dravik
