#include "COMMON/algebra/vector3.hpp"

#include <cmath>
#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace algebra {

void vector3::constIndexError() { DRAVIK_RAISE("const vector3::operator()", "invalid index."); }

void vector3::indexError() { DRAVIK_RAISE("vector3::operator()", "invalid index."); }

void vector3::normalize(float length) {
    if (length == 0.0f) {
        init();
        return;
    }
    const double n = normWide();
    if (n == 0.0) {
        fillComponents(length, 0.0f, 0.0f);
        return;
    }
    // In double precision: the length of a vector of large components may
    // not be a float, and the ratio of a tiny one may round to 0.
    const double r = n / static_cast<double>(length);
    for (int k = 0; k < 3; ++k) components[k] = static_cast<float>(components[k] / r);
}

int vector3::getClosestBaseDirection() const {
    float maxNorm = 0.0f;
    int maxNormDir = 0;
    for (int i = 0; i < 3; ++i) {
        const float tmpValue = std::fabs(components[i]);
        if (tmpValue > maxNorm) {
            maxNorm = tmpValue;
            maxNormDir = i + 1;
        }
    }
    if (maxNormDir == 0) return 0;
    return components[maxNormDir - 1] < 0.0f ? -maxNormDir : maxNormDir;
}

void vector3::initComponentsToBaseVector(int dir) {
    try {
        init();
        switch (dir) {
        case 1: components[0] = 1.0f; break;
        case 2: components[1] = 1.0f; break;
        case 3: components[2] = 1.0f; break;
        case -1: components[0] = -1.0f; break;
        case -2: components[1] = -1.0f; break;
        case -3: components[2] = -1.0f; break;
        default:
            DRAVIK_RAISE("void vector3::initComponentsToBaseVector(int dir)", "invalid direction");
        }
    }
    DRAVIK_TRACE("void vector3::initComponentsToBaseVector(int dir)")
}

// The count test of the transfers stands inline in the class; these report a
// failed test, with the trace of the transfer itself.
void vector3::transferCountError() {
    try {
        DRAVIK_RAISE("vector3::transferToVectorialResult()", "number of components must be 3!");
    }
    DRAVIK_TRACE("void transferToVectorialResult(dravik::values &out) const")
}

void vector3::fillCountError() {
    try {
        DRAVIK_RAISE("vector3::fillFromVectorialResult()", "number of components must be 3!");
    }
    DRAVIK_TRACE("void fillFromVectorialResult(const dravik::values &in)")
}

std::ostream& operator<<(std::ostream& os, const vector3& v) {
    os << "vector3(" << static_cast<double>(v(0)) << "," << static_cast<double>(v(1)) << ","
       << static_cast<double>(v(2)) << ")";
    return os;
}

} // namespace algebra
} // namespace dravik
