#ifndef DRAVIK_NASTRAN_UTIL_WORDS_HPP
#define DRAVIK_NASTRAN_UTIL_WORDS_HPP

#include <algorithm>

namespace dravik {
namespace nastran {
namespace words {

// Every Nastran entity (element, property, material, MPC) owns the words of
// its OP2 record as an array `words` of `nbrWords` ints (nullptr when none).
// These keep their copies, assignments and resizing alike: a new array is had
// before anything changes, so a failed allocation (std::bad_alloc) leaves the
// entity as it was and the count always matches the array.

// A fresh copy of n words; nullptr for none.
inline int* copyOf(const int* src, unsigned int n) {
    if (n == 0) return nullptr;
    int* fresh = new int[n];
    std::copy(src, src + n, fresh);
    return fresh;
}

// Puts the array fresh of n words in place of the entity's own.
inline void replace(int*& words, unsigned int& nbrWords, int* fresh, unsigned int n) {
    delete[] words;
    words = fresh;
    nbrWords = n;
}

// The entity's words become a copy of n words: in its own array when it
// has n words already (a map entry replaced by an entity of its size, as a
// reader reusing one work entity stores them), else in a fresh one.
inline void assign(int*& words, unsigned int& nbrWords, const int* src, unsigned int n) {
    if (n == nbrWords) {
        std::copy(src, src + n, words);
        return;
    }
    replace(words, nbrWords, copyOf(src, n), n);
}

// n words of undefined value; the array is kept when n is already its count.
inline void resize(int*& words, unsigned int& nbrWords, unsigned int n) {
    if (n == nbrWords) return;
    replace(words, nbrWords, n > 0 ? new int[n] : nullptr, n);
}

} // namespace words
} // namespace nastran
} // namespace dravik

#endif
