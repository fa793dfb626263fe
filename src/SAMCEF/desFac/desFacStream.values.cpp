// The DES/FAC stream: the value blocks of one table, read into two lists or
// passed over.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

using namespace desFacShared;

namespace {

const char* const valuesText = "fac::desFacStream::readNextValues";

// What the form of a second list reads: the kind of its values, and how a
// DES field becomes one.
template <class T>
struct secondForm;
template <>
struct secondForm<int> {
    static constexpr int kind = INTEGERS;
    static int convert(const char* p, std::size_t n) { return toInt(p, n); }
};
template <>
struct secondForm<float> {
    static constexpr int kind = REALS;
    static float convert(const char* p, std::size_t n) { return toFloat(p, n); }
};
template <>
struct secondForm<std::string> {
    static constexpr int kind = TEXTS;
    static std::string convert(const char* p, std::size_t n) { return std::string(p, n); }
};

// The kinds that a form accepts: none in either block, integers in the first
// block (texts for the text form) and its own kind in the second.
bool accepts(int form, int kind1, int kind2) {
    const int first = form == TEXTS ? TEXTS : INTEGERS;
    return (kind1 == NO_VALUES || kind1 == first) && (kind2 == NO_VALUES || kind2 == form);
}

bool hasExactly(const std::vector<int>& record, int count) {
    return static_cast<std::int64_t>(record.size()) == std::int64_t(count) + facRecord::headSize;
}

} // namespace

// Cuts count + 1 fields of the given width from the DES lines (the last one
// is cut and dropped: the writer of the file puts one dummy field after each
// block) and converts the first count of them.
template <class T>
void fac::desFacStream::readDesFields(int count, int width, std::vector<T>& list) {
    // Fields of no width take no characters of the file: each is an empty
    // field, which reads 0. Their count is announced by the head alone, and
    // a file cannot hold more values than it has bytes: a greater count is
    // no table of it. A negative width is read as no width.
    if (width <= 0) {
        width = 0;
        if (count > getFileSize()) {
            writeHeadLine();
            DRAVIK_RAISE(valuesText, unexpectedHeader);
        }
    }
    for (std::int64_t i = 0; i <= count; ++i) {
        if (static_cast<std::int64_t>(line.size()) - linePos < width) readNextLine(false);
        std::size_t from = static_cast<std::size_t>(std::max(0, linePos));
        if (from > line.size()) from = line.size();
        const std::size_t n = std::min(line.size() - from, static_cast<std::size_t>(width));
        if (i < count) list.push_back(secondForm<T>::convert(line.data() + from, n));
        linePos += width;
    }
}

// The first block: integers after the head of the next table, from the
// table's first line or record.
void fac::desFacStream::readFirstBlock(int size1, std::vector<int>& list1, head& next) {
    if (formatted) {
        readNextLine(false);
        getHead(next);
        readDesFields(size1, curHead.type1 % 100, list1);
        return;
    }
    readNextRecord();
    if (!hasExactly(record, size1)) DRAVIK_RAISE(valuesText, badRecordSize);
    getHead(next);
    const auto from = record.begin() + facRecord::headSize;
    list1.assign(from, from + size1);
}

// The second block from DES lines: on a line of its own, which carries the
// head of the next table when the first block is empty.
template <class T>
void fac::desFacStream::readDesSecondBlock(int size1, int size2, std::vector<T>& list2, head& next) {
    int width = curHead.type2 % 100;
    // Integer blocks alone may be preceded by zero lines; real fields of no
    // width are 15 columns wide.
    readNextLine(secondForm<T>::kind == INTEGERS);
    if (size1 == 0) getHead(next);
    if (secondForm<T>::kind == REALS && width == 0) width = 15;
    if constexpr (secondForm<T>::kind == TEXTS) {
        if (width <= 0) {
            // One text of size2 characters, as far as the line goes.
            const std::size_t from =
                std::min(line.size(), static_cast<std::size_t>(std::max(0, linePos)));
            const std::size_t n = std::min(line.size() - from, static_cast<std::size_t>(size2));
            list2.emplace_back(line.data() + from, n);
            linePos = static_cast<int>(line.size());
            return;
        }
    }
    readDesFields(size2, width, list2);
    // The rest of the last line of reals is given up.
    if (secondForm<T>::kind == REALS) linePos = static_cast<int>(line.size());
}

// The second block from a FAC record: the values alone after a first block,
// else after the head of the next table. Its words are taken bit for bit.
template <class T>
void fac::desFacStream::readFacSecondBlock(int size1, int size2, std::vector<T>& list2, head& next) {
    if constexpr (secondForm<T>::kind == TEXTS) {
        DRAVIK_RAISE(valuesText, "binary reading not implemented yet");
    } else {
        readFacWords(size1, size2, list2, next);
    }
}

template <class T>
void fac::desFacStream::readFacWords(int size1, int size2, std::vector<T>& list2, head& next) {
    readNextRecord();
    std::size_t from = 0;
    if (size1 == 0) {
        if (!hasExactly(record, size2)) DRAVIK_RAISE(valuesText, badRecordSize);
        getHead(next);
        from = facRecord::headSize;
    } else if (static_cast<std::int64_t>(record.size()) < size2) {
        // A block without a head holds the block alone: a shorter record
        // cannot fill it.
        DRAVIK_RAISE(valuesText, badRecordSize);
    }
    static_assert(sizeof(T) == 4, "a word gives one value");
    list2.resize(static_cast<std::size_t>(size2));
    std::memcpy(list2.data(), record.data() + from, 4 * static_cast<std::size_t>(size2));
}

template <class T>
bool fac::desFacStream::readValues(std::vector<int>& list1, std::vector<T>& list2, bool keep) {
    head next;
    if (!keep) {
        list1.clear();
        list2.clear();
    }
    int kind1, kind2;
    getNextValueTypes(kind1, kind2);
    if (!accepts(secondForm<T>::kind, kind1, kind2))
        DRAVIK_RAISE(valuesText, "invalid call for expected types");
    int size1, size2;
    getNextValueSizes(size1, size2);
    if (size1 > 0) readFirstBlock(size1, list1, next);
    if (size2 > 0) {
        if (formatted)
            readDesSecondBlock(size1, size2, list2, next);
        else
            readFacSecondBlock(size1, size2, list2, next);
    }
    // A table of twelve integers in fields of four columns is followed by a
    // line that belongs to no block.
    if (secondForm<T>::kind == INTEGERS && formatted && curHead.type2 == 104 && curHead.size2 == 12)
        readNextLine(false);
    const bool last = curHead.isLastOfSeries();
    curHead = next;
    return last;
}

bool fac::desFacStream::readNextValues(std::vector<int>& list1, std::vector<std::string>& list2,
                                       bool keep) {
    try {
        return readValues(list1, list2, keep);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextValues")
}

bool fac::desFacStream::readNextValues(std::vector<int>& list1, std::vector<int>& list2, bool keep) {
    try {
        return readValues(list1, list2, keep);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextValues")
}

bool fac::desFacStream::readNextValues(std::vector<int>& list1, std::vector<float>& list2,
                                       bool keep) {
    try {
        return readValues(list1, list2, keep);
    }
    DRAVIK_TRACE("fac::desFacStream::readNextValues")
}

// Passes over a FAC table: the head words of its first record are kept, the
// values seeked over.
bool fac::desFacStream::skipNextValues() {
    const char* function = "fac::desFacStream::skipNextValues";
    try {
        head next;
        int kind1, kind2;
        getNextValueTypes(kind1, kind2);
        int size1, size2;
        getNextValueSizes(size1, size2);
        if (size1 > 0) {
            if (formatted) DRAVIK_RAISE(function, "not for formatted input stream");
            readNextRecordHeadAndSkipTheRest();
            if (record.size() != static_cast<std::size_t>(facRecord::headSize))
                DRAVIK_RAISE(function, badRecordSize);
            getHead(next);
        }
        if (size2 > 0) {
            if (formatted) DRAVIK_RAISE(function, "not for formatted input stream");
            readNextRecordHeadAndSkipTheRest();
            if (size1 == 0) {
                if (record.size() != static_cast<std::size_t>(facRecord::headSize))
                    DRAVIK_RAISE(function, badRecordSize);
                getHead(next);
            }
        }
        const bool last = curHead.isLastOfSeries();
        curHead = next;
        return last;
    }
    DRAVIK_TRACE("fac::desFacStream::skipNextValues")
}

} // namespace samcef
} // namespace dravik
