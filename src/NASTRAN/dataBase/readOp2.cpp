#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/op2/readContext.hpp"
#include "NASTRAN/op2/readOp2.hpp"

namespace dravik {
namespace nastran {

namespace {

const char* const function = "op2::readOp2";

void writeNames(const char* title, const std::set<std::string>& names) {
    dravik::out() << title << std::endl;
    for (const std::string& n : names) dravik::out() << "      \"" << n << "\"" << std::endl;
}

void blockLine(const char* text, const std::string& blockName) {
    dravik::out() << text << "\"" << blockName << "\"" << std::endl;
    err::flushStdStreams();
}

// The records of a model block, handed to the readers of their entities.
void readModelBlock(op2::readContext& ctx, dataBase& db, const std::string& blockName,
                    int* trailer) {
    std::vector<int> data;
    ctx.pcomptsTable.clear();
    int closingKey = -1;
    for (;;) {
        const int length = op2::readTable(ctx, data, closingKey);
        if (closingKey == 0) break;
        op2::scanIFPRecord(ctx, dravik::out(), blockName, trailer, db, length, data);
    }
}

// One (header record, data record) pair of a result block, read and checked
// and not yet decoded.
struct resultTable {
    std::vector<int> header;
    int headerLength;
    int dataLength;
    op2::dataRecord data;
};

// The words of small pieces that the data record of one pair keeps in memory
// (16 MB); the others are read from the file as they are decoded.
const std::size_t keptWordsOfPair = std::size_t(1) << 22;

// The pairs of a result block, each decoded as soon as it is read and
// checked: the lines that a table writes stand before anything that the
// pairs after it bring, a failure to read them included. In a file of known
// size, the entries that a pair brings to each result are counted before it
// is decoded, so that each result is reserved for them when it is first
// obtained; the big pieces of its data record are read from the file as they
// are decoded, and the stream is then put back after the pair.
void readResultBlock(op2::readContext& ctx, dataBase& db, std::string& blockName) {
    const bool inPlace = ctx.fileBytes > 0;
    resultTable t;
    std::vector<int> header;
    header.reserve(1000);
    for (;;) {
        ctx.keepBudgetWords = keptWordsOfPair;
        int closingKey = 0;
        int headerLength = op2::readTable(ctx, header, closingKey);
        if (static_cast<int>(header.size()) != headerLength) {
            err::flushStdStreams();
            DRAVIK_RAISE(function, "shortBlock.size()!=length1");
        }
        // The end of the block met at a header read: there is no further
        // pair (the previous one has been decoded already).
        if (closingKey == 0 && headerLength == 0) break;
        if (headerLength != 0)
            ctx.retainedHeader = header;
        else if (ctx.retainedHeader.empty())
            DRAVIK_RAISE(function, "result table data record without header record");
        t.header = ctx.retainedHeader;
        t.headerLength = static_cast<int>(t.header.size());
        t.dataLength = -1;
        // A header that closes the block has no data record: it is never
        // paired with the data of the header before.
        if (closingKey != 0)
            t.dataLength = op2::readDataRecord(ctx, t.data, closingKey);
        else
            t.data = op2::dataRecord();
        if (!inPlace) {
            op2::scanOp2Record(ctx, db, blockName, t.headerLength, t.header, t.dataLength,
                               t.data);
        } else {
            const std::int64_t pairEnd = static_cast<std::int64_t>(ctx.is.tellg());
            ctx.plannedEntries.clear();
            op2::planState plan(ctx);
            op2::planOp2Record(ctx, plan, db, blockName, t.header, t.dataLength, t.data);
            op2::scanOp2Record(ctx, db, blockName, t.headerLength, t.header, t.dataLength,
                               t.data);
            ctx.plannedEntries.clear();
            // The decoding has read the pieces left in the file.
            if (pairEnd < 0 || static_cast<std::int64_t>(ctx.is.tellg()) != pairEnd) {
                ctx.is.clear();
                ctx.is.seekg(pairEnd, std::ios::beg);
                if (pairEnd < 0 || ctx.is.fail()) DRAVIK_RAISE(function, "failed read operation");
            }
        }
        if (closingKey == 0) break;
    }
}

// Which superelement the model blocks belong to. The blocks of each
// superelement's model follow its GPL block, whose header record gives the
// superelement's id after the block's name. Only the model of the residual
// structure (superelement 0) is read, as for a deck: the superelements
// number their entities each on its own, and the same id in two of them is
// two entities. A file that gives no id (no GPL block, or a header record
// without it) is read whole, and a model block of a kind read before says
// that its entities replace those of the same ids: a model written again
// (the design cycles of an optimization) or that of another superelement.
class superelementOfBlocks {
public:
    void blockMet(const std::string& blockName, const std::vector<int>& header) {
        if (blockName != "GPL" && blockName != "GPLS") return;
        id = header.size() >= 3 && header[2] >= 0 ? header[2] : unknown;
    }

    // True when the model block is read into the model; writes its line.
    bool readsModelBlock(const std::string& blockName) {
        if (id != unknown && id != 0) {
            dravik::out() << "   Skipping IFP Block \"" << blockName << "\" of superelement " << id
                          << std::endl;
            err::flushStdStreams();
            return false;
        }
        blockLine("   Reading IFP Block ", blockName);
        const int kind = op2::modelBlockKind(blockName);
        if (id == unknown && kindRead[kind]) {
            dravik::out() << "      Block \"" << blockName
                          << "\" read again: the file does not say which superelement it belongs to, "
                             "and its entities replace those read before under the same ids"
                          << std::endl;
            err::flushStdStreams();
        }
        kindRead[kind] = true;
        return true;
    }

private:
    static const int unknown = -1;
    int id = unknown;
    bool kindRead[op2::modelBlockKinds] = {};
};

// The blocks of the file, read into the database.
void readBlocks(op2::readContext& ctx, dataBase& db, const std::string& fileName,
                bool readModel, bool readResults) {
    op2::setPostParam(ctx.postParam);
    try {
        op2::iopen(fileName, ctx);
    } catch (...) {
        // A read of the file that failed before the reading line names
        // the file; the messages of the stream do not.
        if (ctx.is.bad()) dravik::out() << "   fileName = \"" << fileName << "\"" << std::endl;
        throw;
    }
    dravik::out() << "Reading file \"" << fileName << "\"..." << std::endl;

    std::string blockName;
    int trailer[7] = {0, 0, 0, 0, 0, 0, 0};
    superelementOfBlocks superelement;
    while (!op2::iheader(ctx, blockName, trailer)) {
        superelement.blockMet(blockName, ctx.blockHeader);
        const int kind = op2::getTableBlockType(blockName);
        if (kind == 1) {
            if (!readModel)
                blockLine("   Skipping IFP Block ", blockName);
            if (readModel && superelement.readsModelBlock(blockName))
                readModelBlock(ctx, db, blockName, trailer);
            else
                op2::skipBlock(ctx);
        } else if (kind == 2) {
            blockLine(readResults ? "   Reading OFP Block " : "   Skipping OFP Block ",
                      blockName);
            if (readResults)
                readResultBlock(ctx, db, blockName);
            else
                op2::skipBlock(ctx);
        } else {
            blockLine("   Skipping Unknown Block ", blockName);
            op2::skipBlock(ctx);
        }
    }
}

} // namespace

void dataBase::readOp2(std::string fileName, std::string what,
                       const std::set<std::string>& lcNames,
                       const std::set<std::string>& scNames,
                       const std::set<std::string>& resNames, int postParam) {
    try {
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(__LINE__, "dataBase::readOp2", "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :" << std::endl;
            dravik::out() << "   fileName = \"" << fileName << "\"" << std::endl;
            dravik::out() << "   what = " << what << std::endl;
            writeNames("   lcNames :", lcNames);
            writeNames("   scNames :", scNames);
            writeNames("   resNames :", resNames);
            dravik::out() << "   postParam = " << postParam << std::endl;
            dravik::out().flush();
        }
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
        // The process-wide filters are those of the last reading of results;
        // this reading stores through its own name sets.
        if (readResults) initResFilters(lcNames, scNames, resNames);
        op2::readContext ctx(postParam);
        ctx.lcNames = &lcNames;
        ctx.scNames = &scNames;
        ctx.resNames = &resNames;

        // A reading that fails, while it reads the file or while it resolves
        // the model read, leaves the entities, the cross tables and the stored
        // results as they were before it (the reading filters stay replaced).
        // The cross tables are emptied and rebuilt from the entities: they are
        // moved aside meanwhile.
        std::unique_ptr<modelCopy> model;
        if (readModel) model.reset(new modelCopy(*this));
        crossTable* const tables[] = {&nodeToElements,       &scalarPointToElements,
                                      &nodeToRbes,           &plyToElements,
                                      &materialToElements,   &materialToProperties,
                                      &propertyToElements};
        std::vector<crossTable> aside;
        op2::readingJournal journal;
        ctx.journal = &journal;
        try {
            readBlocks(ctx, *this, fileName, readModel, readResults);
            ctx.fitReservedResults();
            if (readModel) {
                for (crossTable* t : tables) aside.push_back(std::move(*t));
                makeAllCrossTables();
            }
        } catch (...) {
            journal.rollback(*this);
            if (model) model->restore(*this);
            for (std::size_t i = 0; i < aside.size(); ++i) *tables[i] = std::move(aside[i]);
            throw;
        }
        if (readResults) {
            mergeStoredResults();
            removeAllVoidResults();
        }
    }
    DRAVIK_TRACE("op2::readOp2")
}

} // namespace nastran
} // namespace dravik
