#include "NASTRAN/xdb/xdb.hpp"

#include <cstdint>
#include <cstring>
#include <iostream>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"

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
        try {
            clear();
        }
        DRAVIK_TRACE("xdb::~xdb(void)")
    } catch (...) {
        // The trace is written; an error may not leave a destructor.
    }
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
        if (verbose || debug::testVerbosityLevel(1))
            std::cout << "Opening unformatted file \"" << name << "\" for reading." << std::endl;
        std::cout.flush();
        checkEndiannes();
        const int blockSize = checkBlockSize();
        xdbFile.seekg(0, std::ios::beg);
        std::vector<int> info;
        readWords(xdbFile, swapEndiannes, blockSize, info);
        dbGlobalInfo.swap(info);
    }
    DRAVIK_TRACE("xdb::open")
}

void xdb::close() {
    try {
        if (!xdbFile.is_open()) return;
        xdbFile.close();
        tableModuli.clear();
        blockKeyRanges.clear();
        std::cout << "Closing file \"" << xdbFileName << "\"." << std::endl;
        std::cout.flush();
    }
    DRAVIK_TRACE("xdb::close")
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
        return dbGlobalInfo[0];
    }
    DRAVIK_TRACE("xdb::getBlockSize")
}

int xdb::getNbrBlocks() const {
    try {
        if (dbGlobalInfo.size() <= 3)
            DRAVIK_RAISE("xdb::getNbrBlocks", "insufficient size for dbGlobalInfo");
        return dbGlobalInfo[3];
    }
    DRAVIK_TRACE("xdb::getNbrBlocks")
}

} // namespace nastran
} // namespace dravik
