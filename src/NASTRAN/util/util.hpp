#ifndef DRAVIK_NASTRAN_UTIL_UTIL_HPP
#define DRAVIK_NASTRAN_UTIL_UTIL_HPP

#include <string>

namespace dravik {
namespace nastran {
namespace util {

// The text packed four characters a word in nbrWords (0 to 64) OP2 words as
// the stream delivers them: with swapped set (a file of the other byte
// order) the characters are put back in file order first; the text ends at
// the first zero byte, and with trim not 0 the blanks that end the words are
// dropped. A count out of range fails and leaves text unchanged.
void convertOp2WordsToString(const int* words, int nbrWords, std::string& text, int trim,
                             bool swapped);

} // namespace util
} // namespace nastran
} // namespace dravik

#endif
