/*
 * Holds static helpers of fac: named flags kept as bits, readers of the element table, readers of
 * Fortran records, size checks on result tables and text dumps of word blocks. The node readers
 * share one path: elementRecord finds and bounds-checks a connectivity record, scanNodes collects
 * its node words, and the face lookup picks corners from that list. On streams the order matters:
 * iopen decides the byte order, and the record readers then use it on the same thread. Flags are
 * shared by the whole process.
 */
#include <climits>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"
#include "COMMON/result/key.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

unsigned int fac::flags = 0;

// The bits 2 and 1 are those getFlagValue gives for DES_FAC_DEBUG and ANGULAR_STRAIN_BUG. Both are
// looked up once, here, so a later setFlag or unsetFlag does not reach a context that already
// exists.
fac::readContext::readContext()
    : trace(getFlag(2u)), halveAngularStrains(getFlag(1u)),
      disabledCodes(samcefRes::disabledResCodes),
      layeredResults(result::bLayeredResultsReadingEnabled),
      bottomEnabled(result::key::subLayerType::bBottomEnabled),
      midEnabled(result::key::subLayerType::bMidEnabled),
      topEnabled(result::key::subLayerType::bTopEnabled) {}

// Each flag needs a bit of its own, since the values are or-ed into one word: with both set, flags
// is 3. 0 is kept for an unknown name, which the callers below test for, so a new flag takes the
// next free bit, 4.
unsigned int fac::getFlagValue(const std::string& name) {
    if (name == "ANGULAR_STRAIN_BUG") return 1;
    if (name == "DES_FAC_DEBUG") return 2;
    return 0;
}

// An unknown name raises instead of reading as false, so a misspelt flag does not pass for one
// that is off.
bool fac::getFlag(const std::string& name) {
    try {
        const unsigned int bit = getFlagValue(name);
        if (!bit) DRAVIK_RAISE("fac::getFlag", "unknown flag");
        return (flags & bit) != 0;
    }
    DRAVIK_TRACE("fac::getFlag")
}

void fac::setFlag(const std::string& name) {
    try {
        const unsigned int bit = getFlagValue(name);
        if (!bit) DRAVIK_RAISE("fac::setFlag", "unknown flag");
        flags |= bit;
    }
    DRAVIK_TRACE("fac::setFlag")
}

void fac::unsetFlag(const std::string& name) {
    try {
        const unsigned int bit = getFlagValue(name);
        if (!bit) DRAVIK_RAISE("fac::unsetFlag", "unknown flag");
        flags &= ~bit;
    }
    DRAVIK_TRACE("fac::unsetFlag")
}

namespace {

// The words of the element table come from the file: every index derived
// from them is checked before it is used.
const char* const outsideTable = "element position outside the element table";

// Element id of the position and the anchor and extent of its connectivity
// record.
void elementRecord(const char* function, const std::vector<int>& t, int position, int& elemId,
                   std::int64_t& anchor, std::int64_t& extent) {
    // Sums are made in 64 bits, so that a large count or reference from the file cannot wrap round
    // and slip past the range tests.
    const std::int64_t size = static_cast<std::int64_t>(t.size());
    const std::int64_t ids = facRecord::elementTableSize;
    // wordsAs copies eight words, so a whole header must be there before the count is taken from
    // it.
    if (size < ids) DRAVIK_RAISE(function, outsideTable);
    const std::int64_t n = facRecord::wordsAs<facRecord::elementTableWords>(t.data()).nbrElements;
    // The header is followed by n ids and n references, hence 2 * n. With n = 2 the ids are words
    // 8 and 9 and the references words 10 and 11, so the table needs at least 12 words.
    if (position < 0 || n < 0 || position >= n || ids + 2 * n > size)
        DRAVIK_RAISE(function, outsideTable);
    elemId = t[static_cast<std::size_t>(ids + position)];
    // With n = 2, position 1 has its reference in word 11; a reference of 10 puts the anchor at
    // word 12.
    anchor = std::int64_t(t[static_cast<std::size_t>(ids + n + position)]) + facRecord::anchorOffset;
    if (anchor < 0 || anchor >= size) DRAVIK_RAISE(function, outsideTable);
    extent = t[static_cast<std::size_t>(anchor)];
    // The extent includes the anchor: an anchor at 12 with extent 6 covers words 12 to 17. After
    // this test a scan up to the extent needs no further check.
    if (extent < 0 || anchor + extent > size) DRAVIK_RAISE(function, outsideTable);
}

// The node words of the record: every word but 0 from the first node word,
// or the positive words from the first corner word.
void scanNodes(const char* function, const std::vector<int>& t, int position, int& elemId,
               std::vector<int>& nodes, bool cornersOnly) {
    std::int64_t anchor, extent;
    elementRecord(function, t, position, elemId, anchor, extent);
    // Emptied only once the record has passed its checks: when elementRecord raises, the caller's
    // list still holds what it held.
    nodes.clear();
    const std::int64_t from = cornersOnly ? facRecord::firstCornerOffset : facRecord::firstNodeOffset;
    // For a record of extent 6 whose words 3 to 5 are 5, -7 and 9, the corner scan gives 5 and 9,
    // and the full scan, which starts at word 4, gives -7 and 9. An extent not above the start
    // gives an empty list.
    for (std::int64_t j = from; j < extent; ++j) {
        const int w = t[static_cast<std::size_t>(anchor + j)];
        if (cornersOnly ? w > 0 : w != 0) nodes.push_back(w);
    }
}

} // namespace

void fac::getElemNodes(const std::vector<int>& table, int position, int& elemId,
                       std::vector<int>& nodes) {
    try {
        scanNodes("fac::getElemNodes", table, position, elemId, nodes, false);
    }
    DRAVIK_TRACE("fac::getElemNodes")
}

// Whether every element of the table has a sound record: then the records
// need no check one by one.
bool fac::checkElemTable(const std::vector<int>& table) {
    // Applies the same bounds as elementRecord but answers false instead of raising. The two must
    // change together, because a true result stands in for the test of each record.
    const std::int64_t size = static_cast<std::int64_t>(table.size());
    const std::int64_t ids = facRecord::elementTableSize;
    if (size < ids) return false;
    const std::int64_t n = facRecord::wordsAs<facRecord::elementTableWords>(table.data()).nbrElements;
    if (n < 0 || ids + 2 * n > size) return false;
    for (std::int64_t position = 0; position < n; ++position) {
        const std::int64_t anchor =
            std::int64_t(table[static_cast<std::size_t>(ids + n + position)]) + facRecord::anchorOffset;
        if (anchor < 0 || anchor >= size) return false;
        const std::int64_t extent = table[static_cast<std::size_t>(anchor)];
        if (extent < 0 || anchor + extent > size) return false;
    }
    return true;
}

// The element at a position, its connectivity record checked as for any
// element but its nodes not gathered.
void fac::checkElemRecord(const std::vector<int>& table, int position, int& elemId) {
    try {
        std::int64_t anchor, extent;
        elementRecord("fac::getElemNodes", table, position, elemId, anchor, extent);
    }
    DRAVIK_TRACE("fac::getElemNodes")
}

void fac::getBeamNodes(const std::vector<int>& table, int position, int& elemId,
                       std::vector<int>& nodes) {
    try {
        scanNodes("fac::getBeamNodes", table, position, elemId, nodes, false);
    }
    DRAVIK_TRACE("fac::getBeamNodes")
}

void fac::getElemCornerNodes(const std::vector<int>& table, int position, int& elemId,
                             std::vector<int>& nodes) {
    try {
        scanNodes("fac::getElemCornerNodes", table, position, elemId, nodes, true);
    }
    DRAVIK_TRACE("fac::getElemCornerNodes")
}

// start is written only in the two code ranges handled here; for other codes the caller's value
// stays. nodes is replaced only in the second range; otherwise its present size becomes the count.
void fac::fillLoopData(int code, int multiplier, const std::vector<int>* list, int position,
                       std::vector<int>& nodes, int& start, int& count) {
    try {
        // Only the last four digits choose the case: 21305 is handled as 1305.
        const int reduced = code % 10000;
        if (reduced >= 1000 && reduced <= 1999) {
            // The list comes from a file: a position outside it is no entry.
            if (!list || position < 0 || static_cast<std::size_t>(position) >= list->size())
                DRAVIK_RAISE("fac::fillLoopData", "position outside the list");
            // List entries count from 1 and start counts from 0: an entry of 13 gives 12.
            start = (*list)[static_cast<std::size_t>(position)] - 1;
        } else if ((reduced >= 3000 && reduced <= 3999) || (reduced >= 7000 && reduced <= 8999)) {
            static const int nodeNone = -999;
            // One placeholder stands for the nodes, so count becomes 1. With a multiplier of 6,
            // position 4 starts at 24.
            nodes.assign(1, nodeNone);
            start = static_cast<int>(static_cast<std::int64_t>(multiplier) * position);
        }
        count = static_cast<int>(nodes.size());
    }
    DRAVIK_TRACE("fac::fillLoopData")
}

void fac::getElemFaceCornerNodes(const std::vector<int>& table, int position, int faceId,
                                 int& elemId, std::vector<int>& nodes) {
    try {
        std::vector<int> corners;
        getElemFaceCornerNodes(table, position, faceId, elemId, nodes, corners);
    }
    DRAVIK_TRACE("fac::getElemFaceCornerNodes")
}

// nodes and corners must be two different vectors, because nodes is cleared after corners has been
// filled. With a faceId of 0 or less, nodes receives all corners and corners is left untouched.
void fac::getElemFaceCornerNodes(const std::vector<int>& table, int position, int faceId,
                                 int& elemId, std::vector<int>& nodes, std::vector<int>& corners) {
    const char* function = "fac::getElemFaceCornerNodes";
    try {
        if (faceId <= 0) {
            scanNodes(function, table, position, elemId, nodes, true);
            return;
        }
        scanNodes(function, table, position, elemId, corners, true);
        nodes.clear();
        // Rows name corners by numbers that count from 1, in the order in which the nodes are
        // returned; a 0 fills up the rows of triangles.
        static const int tetra[4][4] = {{1, 2, 3, 0}, {1, 2, 4, 0}, {2, 3, 4, 0}, {3, 1, 4, 0}};
        static const int penta[5][4] = {{1, 2, 3, 0}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6},
                                         {4, 5, 6, 0}};
        static const int hexa[6][4] = {{1, 2, 3, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                        {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
        const int(*rows)[4];
        int nbrFaces;
        switch (corners.size()) {
        case 4: rows = tetra; nbrFaces = 4; break;
        case 6: rows = penta; nbrFaces = 5; break;
        case 8: rows = hexa; nbrFaces = 6; break;
        default: DRAVIK_RAISE(function, "Invalid element type for faces extraction");
        }
        if (faceId > nbrFaces) DRAVIK_RAISE(function, "Invalid face ID for faces extraction");
        // For 6 corners and face 2 the row is 1, 2, 5, 4, which returns corners[0], corners[1],
        // corners[4] and corners[3].
        for (int c : rows[faceId - 1])
            if (c > 0) nodes.push_back(corners[static_cast<std::size_t>(c - 1)]);
    }
    DRAVIK_TRACE("fac::getElemFaceCornerNodes")
}

} // namespace samcef
} // namespace dravik

// ---------------------------------------------------------------------------
// FAC files on a stream of the caller.

namespace dravik {
namespace samcef {

// The byte order that iopen decided last, for the records read after it on
// the caller's stream: one decision per thread, so that threads reading
// files of both orders do not take each other's.
thread_local bool fac::swapEndiannes = true;

// The first byte decides, as for the attachment's own stream; a file of
// which nothing could be read is taken in the machine's own order.
bool fac::checkEndiannes(std::ifstream& is) {
    try {
        // A file starts with a record marker, which is a byte count. For a count of 20 a
        // big-endian file begins 0, 0, 0, 20 and a little-endian one 20, 0, 0, 0, so a first byte
        // of 0 is taken as big-endian.
        unsigned char bytes[4] = {0, 0, 0, 0};
        is.read(reinterpret_cast<char*>(bytes), 4);
        if (is.bad()) DRAVIK_RAISE("fac::checkEndiannes", "failed read operation");
        const bool fileBigEndian = is.gcount() >= 1 && bytes[0] == 0;
        // Back to the start, so that the first record is read whole. seekg does not change gcount,
        // which below still tells how much the read above got.
        is.seekg(0, std::ios::beg);
        return is.gcount() >= 1 ? fileBigEndian != desFacShared::hostIsBigEndian() : false;
    }
    DRAVIK_TRACE("fac::checkEndiannes(std::ifstream &is)")
}

void fac::iopen(std::string name, std::ifstream& is) {
    try {
        is.open(name.c_str(), std::ios::in | std::ios::binary);
        if (!is.is_open()) DRAVIK_RAISE("fac::iopen", "impossible to open file \"" + name + "\"");
        swapEndiannes = checkEndiannes(is);
    }
    DRAVIK_TRACE("fac::iopen")
}

// Uses the byte order of the last iopen on the calling thread, so a stream has to be read on the
// thread that opened it, before that thread opens a file of the other order.
int fac::readOneFortranRecord(std::ifstream& is, std::vector<int>& words) {
    try {
        words.clear();
        return util::readWords(is, words, swapEndiannes);
    }
    DRAVIK_TRACE("fac::readOneFortranRecord")
}

int fac::getRecordHeader(std::ifstream& is, std::vector<int>& words) {
    try {
        words.clear();
        return util::readWords(is, words, swapEndiannes);
    }
    DRAVIK_TRACE("fac::getRecordHeader")
}

// ---------------------------------------------------------------------------
// Table checks.

int fac::getElemId(const std::vector<int>& table, int position) {
    // Positions come from files: one outside the table is no element.
    const std::int64_t i = std::int64_t(position) + facRecord::elementTableSize;
    // Position 3 reads word 11, behind the eight header words.
    if (position < 0 || i >= static_cast<std::int64_t>(table.size()))
        DRAVIK_RAISE("fac::getElemId", "element position outside the element table");
    return table[static_cast<std::size_t>(i)];
}

namespace {
// A table that the rule of a code compares must be given; a missing one
// does not fit.
std::size_t sizeOf(const void* table, std::size_t size) { return table ? size : 0; }
} // namespace

// Chosen when the last table holds ints. Only codes 8000 to 8999 are compared, with one table word
// for each element; other codes pass.
bool fac::bCheckTableData(int resCode, int, const std::vector<int>* elemList,
                          const std::vector<int>*, const std::vector<int>* tmpITable) {
    if (resCode >= 8000 && resCode <= 8999)
        return elemList && tmpITable && elemList->size() == tmpITable->size();
    return true;
}

bool fac::bCheckTableData(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                          const std::vector<int>* posList, const std::vector<float>* tmpFTable) {
    try {
        // Tested ahead of the range 1000 to 1999, which contains these codes: the rule is the
        // same, but here a mismatch also prints the sizes.
        if (resCode >= 1305 && resCode <= 1307) {
            if (elemList && posList && elemList->size() == posList->size()) return true;
            dravik::out() << "resCode = " << resCode << "\n";
            // The argument is evaluated before the call, so the null test is needed here as well
            // as in sizeOf.
            dravik::out() << "elemList->size() = " << sizeOf(elemList, elemList ? elemList->size() : 0)
                          << "\n";
            dravik::out() << "posList->size() = " << sizeOf(posList, posList ? posList->size() : 0)
                          << std::endl;
            return false;
        }
        if (resCode >= 1000 && resCode <= 1999)
            return elemList && posList && elemList->size() == posList->size();
        // With 10 elements of 6 values each, the table must hold exactly 60 floats. The product is
        // made in 64 bits to keep it from overflowing.
        if (resCode >= 3000 && resCode <= 3999)
            return elemList && tmpFTable &&
                   static_cast<std::int64_t>(elemList->size()) * nbrValuesPerElem ==
                       static_cast<std::int64_t>(tmpFTable->size());
        if (resCode >= 7000 && resCode <= 7999)
            return elemList && tmpFTable && elemList->size() == tmpFTable->size();
        return true;
    }
    DRAVIK_TRACE("bool fac::bCheckTableData")
}

namespace {
// T selects the overload of bCheckTableData, so int and float tables follow different rules. Null
// tables are left out of the printed sizes.
template <class T>
void checkTables(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                 const std::vector<int>* posList, const std::vector<T>* table, const char* label) {
    if (fac::bCheckTableData(resCode, nbrValuesPerElem, elemList, posList, table)) return;
    dravik::out() << "   resCode = " << resCode << "\n";
    if (elemList) dravik::out() << "   elemList->size() = " << elemList->size() << "\n";
    if (posList) dravik::out() << "   posList->size() = " << posList->size() << "\n";
    if (table) dravik::out() << label << table->size() << "\n";
    dravik::out().flush();
    DRAVIK_RAISE("checkTableData", "incompatible table sizes");
}
} // namespace

void fac::checkTableData(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                         const std::vector<int>* posList, const std::vector<int>* tmpITable) {
    try {
        checkTables(resCode, nbrValuesPerElem, elemList, posList, tmpITable,
                    "   tmpITable->size() = ");
    }
    DRAVIK_TRACE("void fac::checkTableData")
}

void fac::checkTableData(int resCode, int nbrValuesPerElem, const std::vector<int>* elemList,
                         const std::vector<int>* posList, const std::vector<float>* tmpFTable) {
    try {
        checkTables(resCode, nbrValuesPerElem, elemList, posList, tmpFTable,
                    "   tmpFTable->size() = ");
    }
    DRAVIK_TRACE("void fac::checkTableData")
}

// ---------------------------------------------------------------------------
// Block dumps.

namespace {
// Kind 3 marks a word whose bits are a float: 1065353216 prints as 1. memcpy reads the bits
// without breaking the aliasing rules.
void writeWord(std::ostream& os, int kind, int word) {
    if (kind == 3) {
        float f;
        std::memcpy(&f, &word, 4);
        os << inField(14, static_cast<double>(f));
    } else {
        os << inField(12, word);
    }
}

// The hundreds of the type give the kind: 306 has kind 3 and is printed, 45 has kind 0 and is
// skipped. True tells the caller that the block is dealt with.
bool skipBlock(std::ostream& os, int type, int size) {
    const int kind = type / 100;
    if (kind >= 1 && kind <= 3) return false;
    os << "Skipping type " << type % 100 << " of size " << size << std::endl;
    os << std::endl;
    return true;
}
} // namespace

// Each pointer in the map is dereferenced, so none may be null.
void fac::writeResultMap(const std::map<common::dataBase::key, result*>& results) {
    for (const auto& e : results) {
        const result& r = *e.second;
        dravik::out() << "   RESULT = " << e.first.getCaseId() << " - " << e.first.getSubCaseId() << " - "
                      << e.first.getResId() << "\n";
        dravik::out() << "      name = " << r.getName() << "\n";
        dravik::out() << "      tensorOrder = " << r.getTensorOrder() << "\n";
        dravik::out() << "      format = " << r.getFormat() << "\n";
        dravik::out() << "      intIds = " << r.getIntId(0) << " " << r.getIntId(1) << "\n";
        dravik::out() << "      realIds = " << r.getRealId(0) << " " << r.getRealId(1) << "\n";
        dravik::out() << "      size = " << r.getSize() << "\n";
    }
    dravik::out().flush();
}

void fac::writeBlock(std::ostream& os, int type, int size, int first,
                     const std::vector<int>& words) {
    try {
        if (skipBlock(os, type, size)) return;
        const int kind = type / 100;
        const std::size_t n = words.size();
        // i counts from the start of words, so rows break at multiples of five whatever first is:
        // from first = 7 the first row holds words 7 to 9, without the indent. A negative first
        // starts at 0.
        for (std::size_t i = static_cast<std::size_t>(std::max(0, first)); i < n; ++i) {
            if (i % 5 == 0) os << "   ";
            writeWord(os, kind, words[i]);
            // No break after the very last word: the line end below closes that row.
            if (i % 5 == 4 && i + 1 != n) os << std::endl;
        }
        os << std::endl;
    }
    DRAVIK_TRACE("fac::writeBlock")
}

void fac::writeBlock2(std::ostream& os, int type, int size, int first,
                      const std::vector<int>& words) {
    try {
        if (skipBlock(os, type, size)) return;
        const int kind = type / 100;
        // One word to a line, led by its index in words, so a dump from first = 3 starts with the
        // number 3.
        for (std::size_t i = static_cast<std::size_t>(std::max(0, first)); i < words.size(); ++i) {
            os << inField(10, i);
            writeWord(os, kind, words[i]);
            os << std::endl;
        }
        os << std::endl;
    }
    DRAVIK_TRACE("fac::writeBlock2")
}

} // namespace samcef
} // namespace dravik
