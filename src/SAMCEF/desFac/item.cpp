/*
 * Implements fac::item, which describes one item by its title words, the positions of its records,
 * and maps that divide its value words into tables. The buffer readers find the tables that cover
 * an index range through visitTables and have parentFac read them; readTable instead reads all
 * records in a row into one array, which the two table dumps print. An item owns its two results
 * but not parentFac, which must still exist whenever the item reads.
 */
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>

#include "COMMON/util/err.hpp"
#include "COMMON/util/largePages.hpp"
#include "COMMON/util/threadText.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

// -1 stands for not set. With nbrValues at -1, getBuffer refuses every index and readTable counts
// no words.
fac::item::item()
    : parentFac(nullptr), facPosition(0), lcNamed(false), resA(nullptr), resB(nullptr),
      isResult(false), layerId(-1), subLayerId(-1), nbrValues(-1), index300(-1), index100(-1),
      index40(-1), resCode(-1), lcId(-1), scId(-1) {
    keyA.init();
    keyB.init();
}

// Results are deep-copied, while parentFac is shared with the source. A new field has to be added
// here, to the move constructor and to the assignment.
fac::item::item(const item& in)
    : parentFac(in.parentFac), titleLine(in.titleLine), facPosition(in.facPosition),
      recordPositions(in.recordPositions), iBlockRecords(in.iBlockRecords),
      iBlockSizes(in.iBlockSizes), iBlockHeads(in.iBlockHeads), lcNamed(in.lcNamed),
      lcName(in.lcName), scName(in.scName), resNames(in.resNames), keyA(in.keyA), resA(nullptr),
      keyB(in.keyB), resB(nullptr), isResult(in.isResult), layerId(in.layerId),
      subLayerId(in.subLayerId), nbrValues(in.nbrValues), index300(in.index300),
      index100(in.index100), index40(in.index40), resCode(in.resCode), lcId(in.lcId),
      scId(in.scId) {
    try {
        if (in.resA) resA = new result(*in.resA);
        try {
            if (in.resB) resB = new result(*in.resB);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the first
            // copy must be freed here.
            delete resA;
            throw;
        }
    }
    DRAVIK_TRACE("fac::item::item")
}

fac::item::item(item&& in) noexcept
    : parentFac(in.parentFac), titleLine(std::move(in.titleLine)), facPosition(in.facPosition),
      recordPositions(std::move(in.recordPositions)), iBlockRecords(std::move(in.iBlockRecords)),
      iBlockSizes(std::move(in.iBlockSizes)), iBlockHeads(std::move(in.iBlockHeads)),
      lcNamed(in.lcNamed), lcName(std::move(in.lcName)), scName(std::move(in.scName)),
      resNames(std::move(in.resNames)), keyA(std::move(in.keyA)), resA(in.resA),
      keyB(std::move(in.keyB)), resB(in.resB), isResult(in.isResult), layerId(in.layerId),
      subLayerId(in.subLayerId), nbrValues(in.nbrValues), index300(in.index300),
      index100(in.index100), index40(in.index40), resCode(in.resCode), lcId(in.lcId),
      scId(in.scId) {
    // Ownership has passed to the new item; without these resets both destructors would delete the
    // same results.
    in.resA = nullptr;
    in.resB = nullptr;
}

// Copied first, then swapped in: a copy that fails leaves the item as it was
// and no result is freed twice.
fac::item& fac::item::operator=(const item& in) {
    try {
        if (this == &in) return *this;
        // The new results are allocated here, before this item changes. After the swaps copy holds
        // the old results, and its destructor frees them.
        item copy(in);
        using std::swap;
        swap(parentFac, copy.parentFac);
        titleLine.swap(copy.titleLine);
        swap(facPosition, copy.facPosition);
        recordPositions.swap(copy.recordPositions);
        iBlockRecords.swap(copy.iBlockRecords);
        iBlockSizes.swap(copy.iBlockSizes);
        iBlockHeads.swap(copy.iBlockHeads);
        lcNamed = copy.lcNamed;
        lcName.swap(copy.lcName);
        scName.swap(copy.scName);
        resNames.swap(copy.resNames);
        swap(keyA, copy.keyA);
        swap(resA, copy.resA);
        swap(keyB, copy.keyB);
        swap(resB, copy.resB);
        isResult = copy.isResult;
        layerId = copy.layerId;
        subLayerId = copy.subLayerId;
        nbrValues = copy.nbrValues;
        index300 = copy.index300;
        index100 = copy.index100;
        index40 = copy.index40;
        resCode = copy.resCode;
        lcId = copy.lcId;
        scId = copy.scId;
        return *this;
    }
    DRAVIK_TRACE("fac::item::operator=(const item &in)")
}

fac::item::~item() {
    try {
        delete resA;
        delete resB;
    }
    DRAVIK_DESTRUCTOR_TRACE("fac::item::~item")
}

// An empty set is no filter. For a set of 1 and 2, a layerId of 2 passes, 3 does not, and -300
// passes whatever the set holds.
bool fac::item::checkLayerId(const std::set<int>& layers) const {
    if (layers.empty()) return true;
    if (layerId == -300) return true;
    return layers.count(layerId) > 0;
}

// An empty set again accepts everything, but here no id is exempt from a filled one. The id is
// narrowed to char because the set holds chars, so -1 matches the element char(-1).
bool fac::item::checkSubLayerId(const std::set<char>& subLayers) const {
    if (subLayers.empty()) return true;
    return subLayers.count(static_cast<char>(static_cast<signed char>(subLayerId))) > 0;
}

namespace {

// The tables of an item that cover a range of its value words: the three
// index maps of an item have the same keys, the shifts of its tables.
template <class Visit>
void visitTables(const fac::item& it, std::int64_t indexMin, std::int64_t indexMax, Visit visit) {
    // The maps are walked in step, which relies on their equal keys: a table entered in one must
    // be entered in all three.
    auto records = it.iBlockRecords.begin();
    auto sizes = it.iBlockSizes.begin();
    auto heads = it.iBlockHeads.begin();
    for (; records != it.iBlockRecords.end() && sizes != it.iBlockSizes.end() &&
           heads != it.iBlockHeads.end();
         ++records, ++sizes, ++heads) {
        const std::int64_t first = sizes->first;
        // Both ends are inclusive. With tables of 100 words at shifts 0, 100 and 200, the range
        // 150 to 220 skips the first, which ends at 99, and visits the other two.
        const std::int64_t last = first + sizes->second - 1;
        if (last < indexMin) continue;
        // Keys ascend, so no later table can start inside the range.
        if (first > indexMax) break;
        // The visitor gets shift, record number, size and head, and ends the walk by returning
        // false.
        if (!visit(records->first, records->second, sizes->second, heads->second)) break;
    }
}

} // namespace

void fac::item::getBuffer(readContext& context, int index, int& shift,
                          std::vector<int>& buffer) const {
    const char* function = "fac::item::getBuffer";
    try {
        auto fail = [&](const char* message) {
            dravik::out() << "index = " << index << "\n";
            dravik::out() << "nbrValues = " << nbrValues << "\n";
            write(dravik::out());
            DRAVIK_RAISE(function, message);
        };
        if (index < 0 || index > nbrValues) fail("index out of range");
        bool found = false;
        visitTables(*this, index, index, [&](int first, int record, int size, const head& h) {
            if (record < 0 || record >= static_cast<int>(recordPositions.size()))
                fail("unexpected error");
            // shift is the value index at which the table starts: for index 150 in a table at 100
            // it is 100, so the word sought lies 50 words into the table.
            shift = first;
            parentFac->readStorageRecord(context, recordPositions[static_cast<std::size_t>(record)],
                                         h, size, buffer);
            found = true;
            return false;
        });
        if (!found && buffer.empty()) fail("unexpected error");
    }
    DRAVIK_TRACE("fac::item::getBuffer")
}

void fac::item::getBuffer(readContext& context, int indexMin, int indexMax, int& shift,
                          std::vector<int>& buffer) const {
    const char* function = "fac::item::getBuffer";
    try {
        auto fail = [&](const char* message) {
            dravik::out() << "indexMin = " << indexMin << "\n";
            dravik::out() << "indexMax = " << indexMax << "\n";
            dravik::out() << "nbrValues = " << nbrValues << "\n";
            write(dravik::out());
            DRAVIK_RAISE(function, message);
        };
        if (indexMin < 0 || indexMin > nbrValues) fail("indexMin out of range");
        if (indexMax < 0 || indexMax > nbrValues) fail("indexMax out of range");
        // The first record is read over what the buffer held: a buffer that
        // already has the record's size is filled in place, not zeroed first.
        bool filled = false;
        // Scratch for the second and later tables. buffer must not be this same vector, since its
        // content is inserted into buffer.
        std::vector<int>& more = context.records;
        visitTables(*this, indexMin, indexMax, [&](int first, int record, int size, const head& h) {
            // at() throws on a record number outside recordPositions, where a plain subscript
            // would read past the end.
            const std::ios::pos_type at = recordPositions.at(static_cast<std::size_t>(record));
            if (!filled) {
                // Set for the first table only. Later tables are appended behind it, so index
                // minus shift is the offset of a word as long as the tables follow one another
                // without gaps.
                shift = first;
                parentFac->readStorageRecord(context, at, h, size, buffer);
                filled = true;
            } else {
                parentFac->readStorageRecord(context, at, h, size, more);
                buffer.insert(buffer.end(), more.begin(), more.end());
            }
            return true;
        });
        // Without this, content left from an earlier call would pass for the result when no table
        // covers the range.
        if (!filled) buffer.clear();
        if (buffer.empty()) fail("void buffer");
    }
    DRAVIK_TRACE("fac::item::getBuffer")
}

void fac::item::getBuffer(int index, int& shift, std::vector<int>& buffer) const {
    // A context for this one call; a caller with many reads can pass its own and reuse its scratch
    // vector.
    readContext context;
    getBuffer(context, index, shift, buffer);
}

void fac::item::getBuffer(int indexMin, int indexMax, int& shift, std::vector<int>& buffer) const {
    readContext context;
    getBuffer(context, indexMin, indexMax, shift, buffer);
}

// Every record goes through a scratch buffer: records that hold more than
// the value count announced by the DES file are refused, never written past
// the table.
void fac::item::readTable(std::vector<int>& table) const {
    const char* function = "fac::item::readTable";
    try {
        const int n = std::max(0, nbrValues);
        desFacStream& s = parentFac->getFacStream();
        // A stream still marked as failed by an earlier read would refuse the seek below.
        s.std::fstream::clear();
        // The count comes from the DES file: the FAC file must hold its words
        // before room is made for them.
        if (4 * static_cast<std::int64_t>(n) > s.getFileSize())
            DRAVIK_RAISE(function, "records exceed the item's value count");
        // Words that no record reaches are 0.
        table.clear();
        // Room is made but no word is written, as the records are appended. The limit n given to
        // the reads matches this reservation.
        table.reserve(static_cast<std::size_t>(n));
        // Written once from front to back by the reads: large pages spare
        // the faults of its first writes.
        adviseLargePages(table.data(), 4 * table.capacity());
        if (!recordPositions.empty()) {
            // Only the first position is sought; each further record is read from where the last
            // one ended. The records must therefore lie one behind the other in the file, and the
            // remaining positions serve only as a count.
            s.seekg(recordPositions[0]);
            for (std::size_t r = 0; r < recordPositions.size(); ++r)
                if (s.appendRecordBut5(table, static_cast<std::size_t>(n)) < 0)
                    DRAVIK_RAISE(function, "records exceed the item's value count");
        }
        // Adds zeros up to the announced count: if 60 values are announced and the records gave
        // 50, the table ends in ten zeros.
        table.resize(static_cast<std::size_t>(n));
    }
    DRAVIK_TRACE("fac::item::readTable")
}

void fac::item::write(std::ostream& os) const {
    try {
        os << "TITLELINE:";
        for (std::size_t i = 0; i < titleLine.size(); ++i) {
            if (i % 10 == 0) os << std::endl;
            os << inField(8, titleLine[i]);
        }
        os << std::endl;
        os << "FAC position: " << static_cast<std::int64_t>(facPosition) << std::endl;
        // The line breaks before entries 8, 16 and so on, so a list of exactly 8 is not followed
        // by a blank line.
        auto eightPerLine = [&](const char* label, const std::vector<std::int64_t>& v) {
            os << label << std::endl;
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i > 0 && i % 8 == 0) os << std::endl;
                os << inField(10, v[i]);
            }
            os << std::endl;
        };
        std::vector<std::int64_t> v;
        for (const auto& p : recordPositions) v.push_back(static_cast<std::int64_t>(p));
        eightPerLine("RECORD POSITIONS:", v);
        v.clear();
        for (const auto& e : iBlockRecords) v.push_back(e.first);
        eightPerLine("IBLOCK SHIFTS:", v);
        v.clear();
        for (const auto& e : iBlockRecords) v.push_back(e.second);
        eightPerLine("IBLOCK RECORDS:", v);
        v.clear();
        for (const auto& e : iBlockSizes) v.push_back(e.second);
        eightPerLine("IBLOCK SIZES:", v);
        os << "IBLOCK HEADS:" << std::endl;
        for (const auto& e : iBlockHeads) {
            os << "   ";
            e.second.write(os);
        }
        os << std::endl;
        keyA.write(os);
        keyB.write(os);
        os << inField(15, "isResult = ") << isResult << std::endl;
        os << inField(15, "layerId = ") << layerId << std::endl;
        os << inField(15, "subLayerId = ") << subLayerId << std::endl;
        os << inField(15, "nbrValues = ") << nbrValues << std::endl;
        os << inField(15, "index300 = ") << index300 << std::endl;
        os << inField(15, "index40 = ") << index40 << std::endl;
        os << inField(15, "resCode = ") << resCode << std::endl;
        os << inField(15, "lcId = ") << lcId << std::endl;
        os << inField(15, "scId = ") << scId << std::endl;
    }
    DRAVIK_TRACE("fac::item::write")
}

} // namespace samcef
} // namespace dravik

namespace dravik {
namespace samcef {

// blockType only chooses the format, as in writeBlock: 306 prints the words as floats. The table
// is read first, so an error of readTable also shows for a type that is then skipped.
void fac::item::writeTable(std::ostream& os, int blockType) const {
    try {
        std::vector<int> words;
        readTable(words);
        writeBlock(os, blockType, static_cast<int>(words.size()), 0, words);
    }
    DRAVIK_TRACE("fac::item::writeTable")
}

// Reads like writeTable, but prints one word to a line with its index in front.
void fac::item::writeTable2(std::ostream& os, int blockType) const {
    try {
        std::vector<int> words;
        readTable(words);
        writeBlock2(os, blockType, static_cast<int>(words.size()), 0, words);
    }
    DRAVIK_TRACE("fac::item::writeTable2")
}

} // namespace samcef
} // namespace dravik
