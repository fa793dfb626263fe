#include "NASTRAN/op2/op2Text.hpp"

#include <algorithm>
#include <cstring>

#include "COMMON/util/err.hpp"
#include "NASTRAN/op2/op2Stream.hpp"

namespace dravik {
namespace nastran {

namespace {
const int maxWords = 64;
// Reused by every call: the conversion allocates nothing but the text.
char buffer[4 * maxWords + 1];
} // namespace

void util::convertOp2WordsToString(const int* words, int nbrWords, std::string& text, int trim) {
    const char* function = "util::convertOp2WordsToString";
    try {
        if (nbrWords > maxWords) DRAVIK_RAISE(function, "Too many words to be converted");
        if (nbrWords < 0) DRAVIK_RAISE(function, "Negative number of words to be converted");
        const std::size_t nbrBytes = 4 * static_cast<std::size_t>(nbrWords);
        if (nbrBytes > 0) std::memcpy(buffer, words, nbrBytes);
        // The characters go back to file order before the text is cut at its
        // first zero byte: cut first, a swapped word whose last character is
        // a zero byte would end the text before that word's characters.
        if (op2::getSwapEndiannes()) {
            for (std::size_t w = 0; w < nbrBytes; w += 4) {
                std::swap(buffer[w], buffer[w + 3]);
                std::swap(buffer[w + 1], buffer[w + 2]);
            }
        }
        std::size_t end = std::find(buffer, buffer + nbrBytes, '\0') - buffer;
        std::fill(buffer + end, buffer + nbrBytes, '\0');
        if (trim != 0) {
            // From the last byte back; a zero byte stops the walk like any
            // other byte that is not a blank.
            for (std::size_t i = nbrBytes; i > 0 && buffer[i - 1] == ' '; --i) buffer[i - 1] = '\0';
            end = std::find(buffer, buffer + nbrBytes, '\0') - buffer;
        }
        text.assign(buffer, end);
    }
    DRAVIK_TRACE("util::convertOp2WordsToString")
}

} // namespace nastran
} // namespace dravik
