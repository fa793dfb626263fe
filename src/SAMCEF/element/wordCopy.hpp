#ifndef DRAVIK_SAMCEF_ELEMENT_WORDCOPY_HPP
#define DRAVIK_SAMCEF_ELEMENT_WORDCOPY_HPP

#include <algorithm>
#include <cstdint>

namespace dravik {
namespace samcef {

// A new array holding a copy of the n words of an entity (element, rigid
// body element), null for none; the caller owns it.
inline std::int32_t* copyOfWords(const std::int32_t* words, unsigned n) {
    if (n == 0) return nullptr;
    std::int32_t* copy = new std::int32_t[n];
    std::copy(words, words + n, copy);
    return copy;
}

} // namespace samcef
} // namespace dravik

#endif
