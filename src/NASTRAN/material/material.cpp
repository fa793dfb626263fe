#include "NASTRAN/material/material.hpp"

#include <algorithm>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

material::material() : common::material(), type(-1), nbrWords(0), words(nullptr) {}

material::material(const material& in)
    : common::material(in), type(in.type), nbrWords(0), words(nullptr) {
    try {
        if (in.nbrWords > 0) {
            words = new int[in.nbrWords];
            nbrWords = in.nbrWords;
            std::copy(in.words, in.words + in.nbrWords, words);
        }
    }
    DRAVIK_TRACE("material::material")
}

material& material::operator=(const material& in) {
    try {
        if (this == &in) return *this;
        int* fresh = in.nbrWords > 0 ? new int[in.nbrWords] : nullptr;
        if (fresh) std::copy(in.words, in.words + in.nbrWords, fresh);
        delete[] words;
        words = fresh;
        nbrWords = in.nbrWords;
        type = in.type;
        common::material::operator=(in);
        return *this;
    }
    DRAVIK_TRACE("material::operator=")
}

material::~material() { delete[] words; }

void material::clear() {
    common::material::clear();
    type = -1;
    delete[] words;
    words = nullptr;
    nbrWords = 0;
}

void material::setNbrWords(unsigned int n) {
    try {
        if (n == nbrWords) return;
        delete[] words;
        words = nullptr;
        nbrWords = 0;
        if (n > 0) {
            words = new int[n];
            nbrWords = n;
        }
    }
    DRAVIK_TRACE("material::setNbrWords")
}

std::string material::getTypeName() const {
    try {
        return matType::getNameFromId(type);
    }
    DRAVIK_TRACE("material::getTypeName")
}

} // namespace nastran
} // namespace dravik
