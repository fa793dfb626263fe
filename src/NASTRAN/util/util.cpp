#include "NASTRAN/util/util.hpp"

#include <algorithm>
#include <cstring>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

void util::convertOp2WordsToString(const int* words, int nbrWords, std::string& text, int trim,
                                   bool swapped) {
    const char* function = "util::convertOp2WordsToString";
    try {
        const int maxWords = 64;
        if (nbrWords > maxWords) DRAVIK_RAISE(function, "Too many words to be converted");
        if (nbrWords < 0) DRAVIK_RAISE(function, "Negative number of words to be converted");
        char buffer[4 * maxWords];
        const std::size_t nbrBytes = 4 * static_cast<std::size_t>(nbrWords);
        if (nbrBytes > 0) std::memcpy(buffer, words, nbrBytes);
        // The characters go back to file order before the text is cut at its
        // first zero byte: cut first, a swapped word whose last character is
        // a zero byte would end the text before that word's characters.
        if (swapped) {
            for (std::size_t w = 0; w < nbrBytes; w += 4) {
                std::swap(buffer[w], buffer[w + 3]);
                std::swap(buffer[w + 1], buffer[w + 2]);
            }
        }
        std::size_t end =
            static_cast<std::size_t>(std::find(buffer, buffer + nbrBytes, '\0') - buffer);
        // The blanks that end the words, walked back from the last byte: a
        // zero byte, which ends the text before them, stops the walk.
        if (trim != 0 && end == nbrBytes)
            while (end > 0 && buffer[end - 1] == ' ') --end;
        text.assign(buffer, end);
    }
    DRAVIK_TRACE("util::convertOp2WordsToString")
}

} // namespace nastran
} // namespace dravik
