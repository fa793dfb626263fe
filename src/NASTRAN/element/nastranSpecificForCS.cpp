#include <cstring>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/element/element.hpp"

namespace dravik {
namespace nastran {

namespace {

// 1 vector, 2 node G0, 0 anything else (-1 included).
inline int flagRule(int flag) {
    const unsigned int f = static_cast<unsigned int>(flag);
    if (f <= 1u) return 1;
    if (f == 2u) return 2;
    return 0;
}

} // namespace

int element::get1DDirectType() const {
    switch (type) {
    case 19:
        return words[8] >= 0 ? 3 : flagRule(words[7]);
    case 24: case 26: case 46:
        return flagRule(words[7]);
    case 54:
        return flagRule(words[9]);
    case 56:
        return words[4] >= 0 ? 3 : 0;
    default:
        return 0;
    }
}

void element::get1DVectDirect(algebra::vector3& v) const {
    try {
        int first;
        switch (type) {
        case 19: case 24: case 26: case 46:
            first = 4;
            break;
        case 54:
            first = 6;
            break;
        default:
            DRAVIK_RAISE("element::get1DVectDirect", "no vector to return.");
        }
        float xyz[3];
        std::memcpy(xyz, words + first, sizeof xyz);
        v.fillComponents(xyz);
    }
    DRAVIK_TRACE("element::get1DVectDirect")
}

int element::get1DNodeDirect() const {
    try {
        switch (type) {
        case 19: case 24: case 26: case 46:
            return words[4];
        case 54:
            return words[6];
        default:
            DRAVIK_RAISE("element::get1DNodeDirect", "no node to return.");
        }
    }
    DRAVIK_TRACE("element::get1DNodeDirect")
}

int element::get2DpresumedMCID() const {
    switch (type) {
    case 47:
        return words[14];
    case 48:
        return words[8];
    case 51: case 80:
        return words[6];
    case 59: case 92:
        return words[5];
    default:
        return -1;
    }
}

int element::get2DMatDirectType(int word, float& value) {
    value = static_cast<float>(word);
    if (word == 0) return 2;
    if (word == -1) return 1;
    if (word >= 1 && word <= 4999999) return 1;
    return 2;
}

} // namespace nastran
} // namespace dravik
