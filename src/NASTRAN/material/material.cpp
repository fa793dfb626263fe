#include "NASTRAN/material/material.hpp"

#include <algorithm>

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/words.hpp"

namespace dravik {
namespace nastran {

material::material() : common::material(), type(-1), nbrWords(0), words(nullptr) {}

material::material(const material& in)
    : common::material(in), type(in.type), nbrWords(0), words(nullptr) {
    try {
        words = words::copyOf(in.words, in.nbrWords);
        nbrWords = in.nbrWords;
    }
    DRAVIK_TRACE("material::material")
}

material& material::operator=(const material& in) {
    try {
        if (this == &in) return *this;
        words::replace(words, nbrWords, words::copyOf(in.words, in.nbrWords), in.nbrWords);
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
    words::replace(words, nbrWords, nullptr, 0);
}

void material::setNbrWords(unsigned int n) {
    try {
        words::resize(words, nbrWords, n);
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
