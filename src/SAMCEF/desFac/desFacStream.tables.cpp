// The DES/FAC stream: the blocks of a table, series of tables gathered into
// rows or passed over, and the index of the tables of a FAC series.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

using namespace desFacShared;

// ---------------------------------------------------------------------------
// Blocks.

bool fac::desFacStream::readNextBlocks(bool cleanFirst) {
    const char* function = "fac::desFacStream::readNextBlocks";
    try {
        if (cleanFirst) cleanBlocks();
        int kind1, kind2;
        getNextValueTypes(kind1, kind2);
        const int typeSwitch = kindPair(kind1, kind2);
        switch (typeSwitch) {
        case kindPair(NO_VALUES, INTEGERS):
        case kindPair(INTEGERS, INTEGERS):
            return readNextValues(block1, iBlock2, false);
        case kindPair(NO_VALUES, REALS):
        case kindPair(INTEGERS, REALS):
            return readNextValues(block1, fBlock2, false);
        case kindPair(NO_VALUES, TEXTS):
        case kindPair(TEXTS, TEXTS):
            return readNextValues(block1, sBlock2, false);
        default:
            dravik::out() << "typeSwitch=" << typeSwitch << std::endl;
            DRAVIK_RAISE(function, "invalid typeSwitch value");
        }
    }
    DRAVIK_TRACE("fac::desFacStream::readNextBlocks")
}

bool fac::desFacStream::skipNextBlocks() {
    try {
        cleanBlocks();
        return skipNextValues();
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextBlocks")
}

void fac::desFacStream::cleanBlocks() {
    try {
        block1.clear();
        iBlock2.clear();
        fBlock2.clear();
        sBlock2.clear();
    }
    DRAVIK_TRACE("fac::desFacStream::cleanBlocks")
}

// ---------------------------------------------------------------------------
// Tables.

namespace {

const char* const tablesText = "fac::desFacStream::readNextTables";

// Rows of the tables: one true row per value of a one-block table.
template <class T>
void appendRows(const std::vector<T>& values, std::vector<bool>& bTable, std::vector<T>& table) {
    for (const T& v : values) {
        bTable.push_back(true);
        table.push_back(v);
    }
}

// A table written five values to a line, each line opened by the number of
// its first row; the values in the form given.
template <class T>
void writeRows(std::ostream& os, const char* label, const std::vector<T>& table, int width,
               std::ios::fmtflags form = std::ios::fmtflags()) {
    if (table.empty()) return;
    os << label << table.size() << std::endl;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i % 5 == 0) {
            if (i != 0) os << std::endl;
            os << inField(8, i + 1) << " - ";
        }
        os << inField(width, table[i], form);
    }
    os << std::endl;
}

} // namespace

// A two-block table adds a window of maxSize2 empty rows (no further than
// rowLimit), and its first block gives the 1-based rows of the window that
// the values of its second block fill.
void fac::desFacStream::addWindowRows(int rowLimit) {
    const std::size_t size2 = !iBlock2.empty() ? iBlock2.size() : fBlock2.size();
    const bool integers = !iBlock2.empty();
    if (!sBlock2.empty() && iBlock2.empty() && fBlock2.empty())
        DRAVIK_RAISE(tablesText, "invalid value of blockType");
    if (block1.size() != size2 + 1) DRAVIK_RAISE(tablesText, "unexpected block sizes");
    const std::int64_t first = static_cast<std::int64_t>(bTable.size());
    for (int i = 0; i < maxSize2; ++i) {
        if (static_cast<std::int64_t>(bTable.size()) >= rowLimit) break;
        bTable.push_back(false);
        iTable.push_back(0);
        fTable.push_back(0.0f);
    }
    // Rows before the window may belong to one-block tables of another kind,
    // which have no row in the table of this one.
    const std::int64_t nbrRows = static_cast<std::int64_t>(
        std::min(bTable.size(), integers ? iTable.size() : fTable.size()));
    for (std::size_t i = 0; i < size2; ++i) {
        const std::int64_t row = first + block1[i] - 1;
        if (row < 0 || row >= nbrRows) continue;
        const std::size_t r = static_cast<std::size_t>(row);
        bTable[r] = true;
        if (integers)
            iTable[r] = iBlock2[i];
        else
            fTable[r] = fBlock2[i];
    }
}

void fac::desFacStream::readNextTables(bool cleanFirst, int rowLimit) {
    try {
        if (cleanFirst) cleanTables();
        bool last = false;
        do {
            last = readNextBlocks(true);
            if (!block1.empty()) {
                addWindowRows(rowLimit);
            } else if (!iBlock2.empty()) {
                appendRows(iBlock2, bTable, iTable);
            } else if (!fBlock2.empty()) {
                appendRows(fBlock2, bTable, fTable);
            } else if (!sBlock2.empty()) {
                appendRows(sBlock2, bTable, sTable);
            }
        } while (!last);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextTables")
}

// A table without values leaves no head to go on with: a series that went on
// after it would never end.
void fac::desFacStream::checkSeriesGoesOn(const char* function) const {
    if (curHead.isUnset()) {
        writeHeadLine();
        DRAVIK_RAISE(function, unexpectedHeader);
    }
}

void fac::desFacStream::skipNextTables() {
    try {
        cleanTables();
        for (;;) {
            checkSeriesGoesOn("fac::desFacStream::skipNextTables");
            if (skipNextBlocks()) break;
        }
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextTables")
}

void fac::desFacStream::cleanTables() {
    try {
        bTable.clear();
        iTable.clear();
        fTable.clear();
        sTable.clear();
    }
    DRAVIK_TRACE("fac::desFacStream::cleanTables")
}

void fac::desFacStream::writeTables(std::ostream& os) {
    try {
        // The reals in scientific notation, the stream's own notation left
        // as it is (it may be standard output, which other threads print
        // to).
        writeRows(os, "iTable.size() = ", iTable, 10);
        std::vector<double> reals(fTable.begin(), fTable.end());
        writeRows(os, "fTable.size() = ", reals, 16, std::ios::scientific);
        if (!sTable.empty()) os << "sTable.size() = " << sTable.size() << std::endl;
    }
    DRAVIK_TRACE("fac::desFacStream::writeTables")
}

// ---------------------------------------------------------------------------
// FAC table index.

void fac::desFacStream::skipNextTables(std::vector<std::ios::pos_type>& recordPositions,
                                       std::map<int, int>& recordIndexes,
                                       std::map<int, int>& tableSizes,
                                       std::map<int, head>& tableHeads) {
    const char* function = "fac::desFacStream::skipNextTables";
    try {
        cleanTables();
        recordPositions.clear();
        recordIndexes.clear();
        tableSizes.clear();
        std::int64_t shift = 0;
        for (;;) {
            checkSeriesGoesOn(function);
            const int key = static_cast<int>(shift);
            recordIndexes.insert(std::make_pair(key, static_cast<int>(recordPositions.size())));
            int size1, size2, kind1, kind2;
            getNextValueSizes(size1, size2);
            getNextValueTypes(kind1, kind2);
            tableHeads.insert(std::make_pair(key, curHead));
            const bool twoBlocks = kind1 != NO_VALUES && kind2 != NO_VALUES;
            std::int64_t size;
            if (twoBlocks) {
                if (std::int64_t(size1) != std::int64_t(size2) + 1)
                    DRAVIK_RAISE(function, "size1!=size2+1");
                if (kind1 != INTEGERS) DRAVIK_RAISE(function, "type1!=1");
                size = twoBlockTableSize;
            } else {
                size = std::int64_t(size1) + size2;
                if (size < 0) {
                    writeHeadLine();
                    DRAVIK_RAISE(function, unexpectedHeader);
                }
            }
            // A failed pass keeps what the index holds of the table: the
            // size of a one-block table, its head's, is entered before its
            // values are passed over, the window of a two-block table after.
            if (!twoBlocks) tableSizes.insert(std::make_pair(key, static_cast<int>(size)));
            recordPositions.push_back(tellg());
            const bool last = skipNextBlocks();
            if (twoBlocks) tableSizes.insert(std::make_pair(key, static_cast<int>(size)));
            shift += size;
            if (last) return;
            if (shift > INT_MAX) DRAVIK_RAISE(function, badRecordSize);
        }
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextTables")
}

} // namespace samcef
} // namespace dravik
