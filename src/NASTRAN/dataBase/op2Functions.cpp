/*
 * Reads an OP2 file into the model, the results or both. readOp2() checks the request, sets the
 * result filters and prepares the undoing of a failed reading; readOp2Blocks() then walks the file
 * block by block and hands each record to the scanner of its kind. The cross tables are made and
 * void results removed only once the whole file is read. The active journal, the post parameter
 * and the header steps are state shared with the op2 functions, set anew for each reading.
 */
#include <fstream>
#include <map>
#include <memory>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

namespace {

void writeNames(const char* title, const std::set<std::string>& names) {
    std::cout << title << std::endl;
    for (const std::string& n : names) std::cout << "      \"" << n << "\"" << std::endl;
}

// Flushed at once, so that the line is out before the block is read, which may take long or fail.
void blockLine(const char* text, const std::string& blockName) {
    std::cout << text << "\"" << blockName << "\"" << std::endl;
    err::flushStdStreams();
}

// Makes the journal of the stored results the one of the reading in
// progress, for as long as the reading lasts.
class journalInUse {
public:
    explicit journalInUse(op2::readingJournal& j) { op2::activeJournal = &j; }
    // Clears the pointer instead of putting back an earlier one, so two of these must not be alive
    // together. Copying is barred because the end of a copy would clear the pointer during the
    // reading.
    ~journalInUse() { op2::activeJournal = nullptr; }
    journalInUse(const journalInUse&) = delete;
    journalInUse& operator=(const journalInUse&) = delete;
};

} // namespace

void dataBase::readOp2(std::string fileName, std::string what,
                       const std::set<std::string>& lcNames,
                       const std::set<std::string>& scNames,
                       const std::set<std::string>& resNames, int postParam) {
    const char* const function = "op2::readOp2";
    try {
        if (debug::testVerbosityLevel(1)) {
            std::cout << "Debugging message in \"" << DRAVIK_FILE << "\" at line " << __LINE__
                      << " :" << std::endl;
            std::cout << "   Function is \"dataBase::readOp2\" and message is \"At the "
                         "beginning of the method\""
                      << std::endl;
        }
        if (debug::testVerbosityLevel(2)) {
            std::cout << "Examining the method arguments :" << std::endl;
            std::cout << "   fileName = \"" << fileName << "\"" << std::endl;
            std::cout << "   what = " << what << std::endl;
            writeNames("   lcNames :", lcNames);
            writeNames("   scNames :", scNames);
            writeNames("   resNames :", resNames);
            std::cout << "   postParam = " << postParam << std::endl;
            std::cout.flush();
        }
        // The three words are compared exactly; any other raises before the filters, the model or
        // the results are touched.
        bool readModel, readResults;
        if (what == "Model") {
            readModel = true;
            readResults = false;
        } else if (what == "Results") {
            readModel = false;
            readResults = true;
        } else if (what == "Model/Results") {
            readModel = readResults = true;
        } else {
            err::flushStdStreams();
            DRAVIK_RAISE(function, "invalid \"what\" argument");
        }
        if (readResults) initResFilters(lcNames, scNames, resNames);

        // A reading that fails leaves the entities and the stored results as
        // they were before it (the reading filters stay replaced).
        std::unique_ptr<modelCopy> model;
        if (readModel) model.reset(new modelCopy(*this));
        op2::readingJournal journal;
        // Declared after journal, hence destroyed before it: the shared pointer never refers to a
        // journal that is gone.
        journalInUse inUse(journal);
        try {
            readOp2Blocks(fileName, readModel, readResults, postParam);
        } catch (...) {
            // The undoing takes place while the journal and the copy still exist; the exception
            // then goes on to the caller. Without a model reading there is no copy, and only the
            // results are rolled back.
            journal.rollback(*this);
            if (model) model->restore(*this);
            throw;
        }
        // The tables derive from the entities, so they are made after the last block, when all
        // entities are in.
        if (readModel) makeAllCrossTables();
        if (readResults) removeAllVoidResults();
    }
    DRAVIK_TRACE("op2::readOp2")
}

void dataBase::readOp2Blocks(const std::string& fileName, bool readModel, bool readResults,
                             int postParam) {
    const char* const function = "op2::readOp2";
    try {
        std::vector<int> data, header;
        header.reserve(1000);
        op2::dataRecord tableData;
        // The header an empty header record stands for: the last one of this
        // reading (a header never carries over from another file).
        std::vector<int> retained;
        op2::setPostParam(postParam);
        op2::resetHeaderSteps();
        std::ifstream is;
        op2::iopen(fileName, is);
        std::cout << "Reading file \"" << fileName << "\"..." << std::endl;

        std::string blockName;
        int trailer[7] = {0, 0, 0, 0, 0, 0, 0};
        // iheader() returns true when there is no further block. Each branch below has to leave
        // the stream at the end of its block, read or skipped, or the next header would be read
        // from the middle of data.
        while (!op2::iheader(is, blockName, trailer)) {
            const int kind = op2::getTableBlockType(blockName);
            if (kind == 1) {
                blockLine(readModel ? "   Reading IFP Block " : "   Skipping IFP Block ",
                          blockName);
                if (!readModel) {
                    op2::skipBlock(is);
                    continue;
                }
                elemprop::resetPcompts();
                int closingKey = -1;
                for (;;) {
                    const int length = op2::readTable(is, data, closingKey);
                    // A closing key of 0 marks the end of the block, and what came with it is not
                    // scanned as a record.
                    if (closingKey == 0) break;
                    op2::scanIFPRecord(std::cout, blockName, trailer, *this, length, data);
                }
            } else if (kind == 2) {
                blockLine(readResults ? "   Reading OFP Block " : "   Skipping OFP Block ",
                          blockName);
                if (!readResults) {
                    op2::skipBlock(is);
                    continue;
                }
                int dataLength = -1;
                // Records come in pairs, a header and then its data. An empty header reuses the
                // last one: with headers H1, empty, H2 and data D1, D2, D3, both D1 and D2 are
                // scanned under H1 and D3 under H2.
                for (;;) {
                    int closingKey = 0;
                    int headerLength = op2::readTable(is, header, closingKey);
                    if (static_cast<int>(header.size()) != headerLength) {
                        err::flushStdStreams();
                        DRAVIK_RAISE(function, "shortBlock.size()!=length1");
                    }
                    // The end of the block met at a header read: there is no
                    // further pair (the previous one has been read already).
                    if (closingKey == 0 && headerLength == 0) break;
                    // The retained header outlives the block, so a block may open with an empty
                    // header if an earlier block of this file gave one.
                    if (headerLength != 0)
                        retained = header;
                    else if (retained.empty())
                        DRAVIK_RAISE(function, "result table data record without header record");
                    // Taken from the retained header, as the length just read is 0 when the header
                    // was empty.
                    headerLength = static_cast<int>(retained.size());
                    // A header that closes the block has no data record: it
                    // is never paired with the data of the header before.
                    dataLength =
                        closingKey != 0 ? op2::readDataRecord(is, tableData, closingKey) : -1;
                    op2::scanOp2Record(*this, blockName, headerLength, retained, dataLength,
                                       tableData);
                    // Comes after the scan and before tableData is used for the next record.
                    op2::restoreEnd(tableData);
                    if (closingKey == 0) break;
                }
            } else {
                blockLine("   Skipping Unknown Block ", blockName);
                // Blocks of unknown kind are passed over whole, so they do not stop the reading.
                op2::skipBlock(is);
            }
        }
    }
    DRAVIK_TRACE("dataBase::readOp2Blocks")
}

} // namespace nastran
} // namespace dravik
