#ifndef DRAVIK_SAMCEF_DESFAC_FACRECORDS_HPP
#define DRAVIK_SAMCEF_DESFAC_FACRECORDS_HPP

// The layouts of the words of DES/FAC files, each word named once beside its
// size. The readers take them from a word array with `wordsAs`; the writers
// of test files build their files from the same structures, so that reader
// and files cannot drift apart.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace dravik {
namespace samcef {
namespace facRecord {

// A Fortran sequential record: this marker (the byte count of the data), the
// data, the marker again.
struct marker {
    std::int32_t bytes;
};
static_assert(sizeof(marker) == 4, "a record marker is one word");

// The head of a table (fac::head): the first five words of the first record
// of the table before it, or the first 25 columns of a DES line, five fields
// of desFieldWidth columns in the same order.
struct headWords {
    std::int32_t type1;     // value code of the first block: kind in the hundreds, DES width below
    std::int32_t type2;     // value code of the second block
    std::int32_t size1;     // values of the first block
    std::int32_t size2;     // values of the second block
    std::int32_t nextBlock; // 0 or more: the last table of its series
};
static_assert(sizeof(headWords) == 5 * 4, "a table head is five words");
constexpr int headSize = static_cast<int>(sizeof(headWords) / 4);
constexpr int desFieldWidth = 5;
constexpr int desHeadColumns = headSize * desFieldWidth;
// A DES head line may stop inside its last field.
constexpr int desHeadMinLength = desHeadColumns - desFieldWidth;

// The first words of a title line of a DES file, before its attribute
// triples.
struct titleWords {
    std::int32_t kind;      // 1 a result or table line, 2 an index line
    std::int32_t code;      // result code, table number or step code
    std::int32_t tables;    // 0 or less: a step block, without FAC records
    std::int32_t unread3;
    std::int32_t nbrValues; // value words of the result or table
    std::int32_t unread5;
};
static_assert(sizeof(titleWords) == 6 * 4, "a title line starts with six words");
constexpr int titleSize = static_cast<int>(sizeof(titleWords) / 4);
constexpr std::size_t codeWord = offsetof(titleWords, code) / 4;
constexpr std::size_t tablesWord = offsetof(titleWords, tables) / 4;
constexpr std::size_t nbrValuesWord = offsetof(titleWords, nbrValues) / 4;

// An attribute triple of a title line; the triples follow one another from
// word 6 to the end of the line or the first triple of type 0. A line that
// refers to a numbered table names it in the key of its first triple (word
// 7), and the number of a table 40 in its value (word 8).
struct attributeWords {
    std::int32_t type;  // 1 an attribute, 2 a table reference, 0 the end
    std::int32_t key;   // the attribute's key, or the referred table's number
    std::int32_t value; // the attribute's value
};
static_assert(sizeof(attributeWords) == 3 * 4, "a title attribute is three words");
constexpr int attributeSize = static_cast<int>(sizeof(attributeWords) / 4);
constexpr std::size_t referredTableWord = titleSize + offsetof(attributeWords, key) / 4;
constexpr std::size_t referredNumberWord = titleSize + offsetof(attributeWords, value) / 4;

// The element table (FAC table 302): this header, then the ids of the N
// elements, then for each the reference of its connectivity record (the
// record's anchor is the word of that index plus 2).
struct elementTableWords {
    std::int32_t unread0;
    std::int32_t nbrElements;
    std::int32_t unread2to7[6];
};
static_assert(sizeof(elementTableWords) == 8 * 4, "the element table header is eight words");
constexpr int elementTableSize = static_cast<int>(sizeof(elementTableWords) / 4);
constexpr int anchorOffset = 2;

// A connectivity record from its anchor: its extent (counted from the
// anchor), and then the node words up to the extent. The corner scan starts
// at firstCorner, the scan of all nodes at the word after it.
struct connectivityWords {
    std::int32_t extent;
    std::int32_t unread1;
    std::int32_t unread2;
    std::int32_t firstCorner;
};
static_assert(sizeof(connectivityWords) == 4 * 4, "a connectivity record starts with four words");
constexpr int firstCornerOffset = 3;
constexpr int firstNodeOffset = 4;

// The words of a layout, copied out of an array that holds at least as many.
template <class T>
T wordsAs(const int* words) {
    static_assert(std::is_trivially_copyable<T>::value, "layouts are copied as bytes");
    T out;
    std::memcpy(&out, words, sizeof out);
    return out;
}

// The words of a layout into an array with room for them.
template <class T>
void asWords(const T& in, int* words) {
    static_assert(std::is_trivially_copyable<T>::value, "layouts are copied as bytes");
    std::memcpy(words, &in, sizeof in);
}

} // namespace facRecord
} // namespace samcef
} // namespace dravik

#endif
