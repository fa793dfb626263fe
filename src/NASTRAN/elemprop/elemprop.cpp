#include "NASTRAN/elemprop/elemprop.hpp"

#include <algorithm>

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/words.hpp"

namespace dravik {
namespace nastran {

elemprop::elemprop() : id(-1), type(-1), nbrWords(0), words(nullptr) {}

elemprop::elemprop(const elemprop& in) : id(in.id), type(in.type), nbrWords(0), words(nullptr) {
    try {
        words = words::copyOf(in.words, in.nbrWords);
        nbrWords = in.nbrWords;
    }
    DRAVIK_TRACE("elemprop::elemprop")
}

elemprop& elemprop::operator=(const elemprop& in) {
    try {
        if (this == &in) return *this;
        words::replace(words, nbrWords, words::copyOf(in.words, in.nbrWords), in.nbrWords);
        id = in.id;
        type = in.type;
        return *this;
    }
    DRAVIK_TRACE("elemprop::operator=")
}

elemprop::~elemprop() { delete[] words; }

void elemprop::setNbrWords(unsigned int n) {
    try {
        words::resize(words, nbrWords, n);
    }
    DRAVIK_TRACE("elemprop::setNbrWords")
}

std::string elemprop::getTypeName() const {
    try {
        return propType::getNameFromId(type);
    }
    DRAVIK_TRACE("elemprop::getTypeName")
}

int elemprop::getMaterialCoordSysId() const {
    if (type == 24 && nbrWords > 2) return words[2];
    return -9999;
}

} // namespace nastran
} // namespace dravik
