#include "COMMON/algebra/vectorN.hpp"

#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"

namespace dravik {
namespace algebra {

namespace {

// Sizes up to this one (those of laminate analysis) get the copy of an
// operand that is the target on the stack.
constexpr int kSmallSize = 16;

float* allocComponents(int n) {
    if (n < 0) throw std::bad_array_new_length();
    return new float[n];
}

// Adds the product of the n x n matrix m by xs to the n values of y, each
// row's sum formed from y's value, terms in row order. xs is not y.
void accumulateProduct(int n, float* const* m, const float* xs, float* y) {
    for (int i = 0; i < n; ++i) {
        const float* mi = m[i];
        float s = y[i];
        for (int j = 0; j < n; ++j) s = s + mi[j] * xs[j];
        y[i] = s;
    }
}

// A copy of the n components of a vector, taken before the vector is
// written: an operand that is also the target is read from it.
class keptCopy {
public:
    keptCopy(int n, const float* from) : at(local) {
        if (n > kSmallSize) {
            big.setSize(n);
            at = big.getComponents();
        }
        if (n > 0) std::memcpy(at, from, sizeof(float) * n);
    }
    keptCopy(const keptCopy&) = delete;
    keptCopy& operator=(const keptCopy&) = delete;
    const float* values() const { return at; }

private:
    float local[kSmallSize];
    vectorN big;
    float* at;
};

} // namespace

// ---------------------------------------------------------------------------
// Storage

void vectorN::reshape(int n) {
    float* fresh = allocComponents(n);
    delete[] data;
    data = fresh;
    size = n;
}

vectorN::vectorN(int n) try : size(0), data(nullptr) {
    reshape(n);
    initZero();
}
DRAVIK_TRACE("vectorN::vectorN(int n)")

vectorN::vectorN(const vectorN& in) try : size(0), data(nullptr) {
    reshape(in.size);
    if (size > 0) std::memcpy(data, in.data, sizeof(float) * size);
}
DRAVIK_TRACE("vectorN::vectorN(const vectorN &in)")

vectorN::vectorN(vectorN&& in) noexcept : size(in.size), data(in.data) {
    in.size = 0;
    in.data = nullptr;
}

vectorN::~vectorN() {
    delete[] data;
    size = 0;
    data = nullptr;
}

vectorN& vectorN::operator=(const vectorN& in) {
    try {
        if (in.size != size) reshape(in.size);
        if (&in != this && size > 0) std::memcpy(data, in.data, sizeof(float) * size);
    }
    DRAVIK_TRACE("vectorN::operator=(const vectorN &in)")
    return *this;
}

// The array is taken over only when the size changes, so that a pointer
// obtained from getComponents before an assignment at the same size stays
// valid.
vectorN& vectorN::operator=(vectorN&& in) noexcept {
    if (&in == this) return *this;
    if (in.size == size) {
        if (size > 0) std::memcpy(data, in.data, sizeof(float) * size);
    } else {
        delete[] data;
        size = in.size;
        data = in.data;
        in.size = 0;
        in.data = nullptr;
    }
    return *this;
}

void vectorN::setSize(int n) {
    try {
        if (n != size) reshape(n);
    }
    DRAVIK_TRACE("vectorN::setSize")
}

void vectorN::initZero() {
    if (size > 0) std::memset(data, 0, sizeof(float) * size);
}

void vectorN::initZero(int n) {
    try {
        setSize(n);
        initZero();
    }
    DRAVIK_TRACE("vectorN::initZero")
}

void vectorN::invalidComponent() {
    try {
        DRAVIK_RAISE("vectorN::component", "invalid component");
    }
    DRAVIK_TRACE("vectorN::component")
}

void vectorN::write(std::ostream& os) const {
    try {
        os << "vectorN of size " << size << ":" << std::endl;
        for (int i = 0; i < size; ++i) {
            os << inField(14, "LINE " + util::int2str(i + 1));
            os << inField(14, static_cast<double>(data[i])) << std::endl;
        }
    }
    DRAVIK_TRACE("vectorN::write")
}

// ---------------------------------------------------------------------------
// Arithmetic

void vectorN::multiplyBy(float s) {
    for (int i = 0; i < size; ++i) data[i] = data[i] * s;
}

void vectorN::divideBy(float s) {
    try {
        if (s == 0.0f) DRAVIK_RAISE("vectorN::divideBy", "division by zero");
        multiplyBy(1.0f / s);
    }
    DRAVIK_TRACE("vectorN::divideBy")
}

void vectorN::addProduct(float s, const vectorN& x) {
    try {
        if (x.size != size) DRAVIK_RAISE("vectorN::addProduct", "vector sizes mismatch");
        for (int i = 0; i < size; ++i) data[i] = s * x.data[i] + data[i];
    }
    DRAVIK_TRACE("vectorN::addProduct")
}

void vectorN::addProduct(const matrixN& M, const vectorN& x) {
    try {
        const int n = M.getSize();
        if (n != x.size || size != n)
            DRAVIK_RAISE("vectorN::addProduct", "matrix and vector sizes mismatch");
        if (&x != this) {
            accumulateProduct(n, M.getComponents(), x.data, data);
        } else {
            const keptCopy kept(n, data);
            accumulateProduct(n, M.getComponents(), kept.values(), data);
        }
    }
    DRAVIK_TRACE("vectorN::addProduct")
}

void vectorN::setToProduct(float s, const vectorN& x) {
    try {
        setSize(x.size);
        for (int i = 0; i < size; ++i) data[i] = s * x.data[i];
    }
    DRAVIK_TRACE("vectorN::setToProduct")
}

void vectorN::setToProduct(const matrixN& M, const vectorN& x) {
    try {
        const int n = M.getSize();
        if (n != x.size) DRAVIK_RAISE("vectorN::setToProduct", "matrix and vector sizes mismatch");
        // Starting from zeros, the sums are those of the product alone. An x
        // that is this vector has its size already.
        if (&x != this) {
            initZero(n);
            accumulateProduct(n, M.getComponents(), x.data, data);
        } else {
            const keptCopy kept(n, data);
            initZero();
            accumulateProduct(n, M.getComponents(), kept.values(), data);
        }
    }
    DRAVIK_TRACE("vectorN::setToProduct")
}

void vectorN::rotateBy(const matrixN& M) {
    try {
        const int n = size;
        if (M.getSize() != n) DRAVIK_RAISE("vectorN::rotateBy", "sizes mismatch");
        const keptCopy kept(n, data);
        initZero();
        accumulateProduct(n, M.getComponents(), kept.values(), data);
    }
    DRAVIK_TRACE("vectorN::rotateBy")
}

} // namespace algebra
} // namespace dravik
