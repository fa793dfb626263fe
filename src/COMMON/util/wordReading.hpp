#ifndef DRAVIK_COMMON_UTIL_WORDREADING_HPP
#define DRAVIK_COMMON_UTIL_WORDREADING_HPP

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace dravik {
namespace detail {

// Sizes words to nbrWords 32-bit words and fills them from the stream; false
// when the stream ends or fails first. A count that the vector's storage
// cannot hold yet is read in steps whose storage grows with the data actually
// read (at most 4 Mi words more per step, then by doubling): a corrupt count
// near the end of a file fails at the end of the data present instead of
// allocating what it claims first. A vector reused for blocks of one size
// reads each of them with one read. When the read fails, a count read in
// steps leaves only the whole words read; one sized at once (within the
// storage or one step) keeps its size, the words not read 0, or as they were
// when the storage held them.
bool readWordsInto(std::istream& is, std::vector<int>& words, std::size_t nbrWords);

} // namespace detail
} // namespace dravik

#endif
