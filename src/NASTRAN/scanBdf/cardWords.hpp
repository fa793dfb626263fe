#ifndef DRAVIK_NASTRAN_SCANBDF_CARDWORDS_HPP
#define DRAVIK_NASTRAN_SCANBDF_CARDWORDS_HPP

#include <cctype>
#include <cstring>
#include <string>

#include "NASTRAN/scanBdf/card.hpp"

namespace dravik {
namespace nastran {

// The words of the Nastran entities, which hold reals as the bit patterns of
// their floats, and the card fields they are read from.
namespace cardWords {

inline float realOf(int word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

inline int realBits(float f) {
    int word;
    std::memcpy(&word, &f, sizeof word);
    return word;
}

// Integer words refuse reals and texts, real words refuse integers and texts
// ("bad type." from the field conversion): an integer stored in a real word
// would silently read as a denormal, a real in an integer word as a huge id.
// A blank field gives 0.
inline int intField(const scanBdf::card& c, unsigned i) { return c[i]; }
inline int realField(const scanBdf::card& c, unsigned i) {
    return realBits(static_cast<float>(c[i]));
}
// A real word whose blank field stands for a default.
inline int realFieldOr(const scanBdf::card& c, unsigned i, float blank) {
    return c[i].isVoid() ? realBits(blank) : realField(c, i);
}

// The text of a field read as text, upper-cased (keywords are not
// case-sensitive); empty when blank. A number fails with "bad type.".
inline std::string upperText(const scanBdf::card& c, unsigned i) {
    std::string s = static_cast<const char*>(c[i]);
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

} // namespace cardWords
} // namespace nastran
} // namespace dravik

#endif
