#ifndef DRAVIK_NASTRAN_OP2_OP2TEXT_HPP
#define DRAVIK_NASTRAN_OP2_OP2TEXT_HPP

#include <string>

namespace dravik {
namespace nastran {
namespace util {

// The text packed four characters a word in nbrWords (0 to 64) OP2 words as
// the stream delivers them: the characters are put back in file order when
// the file being read is byte-swapped, the text ends at the first zero byte,
// and with trim not 0 the blanks that end the words are dropped. A count out
// of range fails and leaves text unchanged.
void convertOp2WordsToString(const int* words, int nbrWords, std::string& text, int trim);

} // namespace util
} // namespace nastran
} // namespace dravik

#endif
