#include "COMMON/algebra/matrixN.hpp"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <utility>

#include "COMMON/algebra/matrixMN.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"

namespace dravik {
namespace algebra {

namespace {

// Orders up to this one (those of laminate analysis) get their working
// storage on the stack; larger ones in a matrix of their own.
constexpr int kSmallOrder = 8;

// Working matrix of order n: contiguous elements with their row pointers.
class scratch {
public:
    explicit scratch(int n) : order(n) {
        if (n <= kSmallOrder) {
            for (int i = 0; i < n; ++i) localRows[i] = local + i * n;
            rows = localRows;
        } else {
            big.setSize(n);
            rows = big.getComponents();
        }
    }
    // A copy of M, taken before M is written: an operand that is also the
    // target of an operation is read from it.
    explicit scratch(const matrixN& M) : scratch(M.getSize()) { copy(M); }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;

    // The rows of operand: those of this copy when operand is the target it
    // was taken of.
    float* const* of(const matrixN& operand, const matrixN& target) const {
        return &operand == &target ? rows : operand.getComponents();
    }

    float* elems() const { return rows[0]; }
    int count() const { return order * order; }
    void zero() {
        if (order > 0) std::memset(elems(), 0, sizeof(float) * count());
    }
    // Copies the elements of a matrix of the same order.
    void copy(const matrixN& M) {
        if (order > 0) std::memcpy(elems(), M.getComponents()[0], sizeof(float) * count());
    }

    float** rows;

private:
    int order;
    float local[kSmallOrder * kSmallOrder];
    float* localRows[kSmallOrder];
    matrixN big;
};

} // namespace

// ---------------------------------------------------------------------------
// Storage

float** matrixN::allocBlock(int m, int n, float*& elems) {
    const long long count = static_cast<long long>(m) * n;
    if (m < 0 || n < 0 || count > INT_MAX ||
        static_cast<unsigned long long>(count) >
            (SIZE_MAX - sizeof(float*) * static_cast<std::size_t>(m)) / sizeof(float))
        throw std::bad_array_new_length();
    const std::size_t bytes = sizeof(float*) * static_cast<std::size_t>(m) +
                              sizeof(float) * static_cast<std::size_t>(count);
    float** block = static_cast<float**>(::operator new(bytes));
    elems = reinterpret_cast<float*>(block + m);
    for (int i = 0; i < m; ++i) block[i] = elems + static_cast<std::size_t>(i) * n;
    return block;
}

void matrixN::freeBlock(float** block) { ::operator delete(block); }

void matrixN::reshape(int n) {
    float* elems;
    float** block = allocBlock(n, n, elems);
    freeBlock(rows);
    size = n;
    data = elems;
    rows = block;
}

matrixN::matrixN(int n) try : size(0), data(nullptr), rows(nullptr) {
    reshape(n);
    initZero();
}
DRAVIK_TRACE("matrixN::matrixN(int n)")

matrixN::matrixN(const matrixN& in) try : size(0), data(nullptr), rows(nullptr) {
    reshape(in.size);
    if (size > 0) std::memcpy(data, in.data, sizeof(float) * size * size);
}
DRAVIK_TRACE("matrixN::matrixN(const matrixN &in)")

matrixN::matrixN(matrixN&& in) noexcept : size(in.size), data(in.data), rows(in.rows) {
    in.size = 0;
    in.data = nullptr;
    in.rows = nullptr;
}

matrixN::~matrixN() {
    freeBlock(rows);
    size = 0;
    data = nullptr;
    rows = nullptr;
}

void matrixN::setSize(int n) {
    try {
        if (n != size) reshape(n);
    }
    DRAVIK_TRACE("matrixN::setSize")
}

void matrixN::initZero() {
    if (size > 0) std::memset(data, 0, sizeof(float) * size * size);
}

void matrixN::initUnit() {
    initZero();
    for (int i = 0; i < size; ++i) rows[i][i] = 1.0f;
}

void matrixN::initZero(int n) {
    try {
        setSize(n);
        initZero();
    }
    DRAVIK_TRACE("matrixN::initZero")
}

void matrixN::initUnit(int n) {
    try {
        setSize(n);
        initUnit();
    }
    DRAVIK_TRACE("matrixN::initUnit")
}

matrixN& matrixN::operator=(const matrixN& in) {
    try {
        setSize(in.size);
        if (&in != this && size > 0) std::memcpy(data, in.data, sizeof(float) * size * size);
    }
    DRAVIK_TRACE("matrixN::operator=(const matrixN &in)")
    return *this;
}

// Storage is taken over only when the order changes, so that row pointers
// obtained before an assignment at the same order stay valid.
matrixN& matrixN::operator=(matrixN&& in) noexcept {
    if (&in == this) return *this;
    if (in.size == size) {
        if (size > 0) std::memcpy(data, in.data, sizeof(float) * size * size);
    } else {
        freeBlock(rows);
        size = in.size;
        data = in.data;
        rows = in.rows;
        in.size = 0;
        in.data = nullptr;
        in.rows = nullptr;
    }
    return *this;
}

const matrixN& matrixN::operator=(const matrixMN& in) {
    try {
        if (in.m != in.n)
            DRAVIK_RAISE("const matrixN & matrixN::operator=(const matrixMN &in)",
                         "argument matrix must be square");
        setSize(in.m);
        if (size > 0) std::memcpy(data, in.data, sizeof(float) * size * size);
    }
    DRAVIK_TRACE("matrixN::operator=(const matrixMN &in)")
    return *this;
}

// ---------------------------------------------------------------------------
// Arithmetic

void matrixN::accumulate(int m, int p, int q, float* const* X, float* const* A,
                         float* const* B) {
    for (int i = 0; i < m; ++i) {
        float* x = X[i];
        const float* a = A[i];
        for (int k = 0; k < q; ++k) {
            float s = x[k];
            for (int j = 0; j < p; ++j) s = a[j] * B[j][k] + s;
            x[k] = s;
        }
    }
}

void matrixN::multiplyBy(float f) {
    const int count = size * size;
    for (int k = 0; k < count; ++k) data[k] = data[k] * f;
}

void matrixN::divideBy(float f) {
    try {
        if (f == 0.0f) DRAVIK_RAISE("matrixN::divideBy", "division by zero");
        multiplyBy(1.0f / f);
    }
    DRAVIK_TRACE("matrixN::divideBy")
}

void matrixN::addProduct(float a, const matrixN& B) {
    try {
        if (size != B.size) DRAVIK_RAISE("matrixN::addProduct", "matrix sizes mismatch");
        for (int i = 0; i < size; ++i) {
            float* x = rows[i];
            const float* b = B.rows[i];
            for (int j = 0; j < size; ++j) x[j] = a * b[j] + x[j];
        }
    }
    DRAVIK_TRACE("matrixN::addProduct")
}

void matrixN::addProduct(const matrixN& A, const matrixN& B) {
    try {
        if (size != A.size || size != B.size)
            DRAVIK_RAISE("matrixN::addProduct", "matrix sizes mismatch");
        if (&A != this && &B != this) {
            accumulate(size, size, size, rows, A.rows, B.rows);
        } else {
            const scratch kept(*this);
            accumulate(size, size, size, rows, kept.of(A, *this), kept.of(B, *this));
        }
    }
    DRAVIK_TRACE("matrixN::addProduct")
}

void matrixN::setToProduct(float a, const matrixN& B) {
    try {
        setSize(B.size);
        for (int i = 0; i < size; ++i) {
            float* x = rows[i];
            const float* b = B.rows[i];
            for (int j = 0; j < size; ++j) x[j] = a * b[j];
        }
    }
    DRAVIK_TRACE("matrixN::setToProduct")
}

void matrixN::setToTranspose(const matrixN& A) {
    try {
        if (&A != this) {
            setSize(A.size);
            for (int i = 0; i < size; ++i)
                for (int j = 0; j < size; ++j) rows[i][j] = A.rows[j][i];
        } else {
            const scratch kept(*this);
            for (int i = 0; i < size; ++i)
                for (int j = 0; j < size; ++j) rows[i][j] = kept.rows[j][i];
        }
    }
    DRAVIK_TRACE("matrixN::setToTranspose(...)")
}

void matrixN::setToProduct(const matrixN& A, const matrixN& B) {
    try {
        if (A.size != B.size) DRAVIK_RAISE("matrixN::setToProduct", "matrix sizes mismatch");
        if (&A != this && &B != this) {
            initZero(A.size);
            accumulate(size, size, size, rows, A.rows, B.rows);
        } else {
            // An operand that is the target has the target's order.
            const scratch kept(*this);
            initZero();
            accumulate(size, size, size, rows, kept.of(A, *this), kept.of(B, *this));
        }
    }
    DRAVIK_TRACE("matrixN::setToProduct")
}

// The three-factor products form B*C in working storage before the target
// changes, and read a first factor that is the target from a copy. A
// mismatch is reported by the two-factor product that meets it, which raises
// before it writes anything.
void matrixN::setToProduct(const matrixN& A, const matrixN& B, const matrixN& C) {
    try {
        if (B.size != C.size) {
            matrixN T;
            T.setToProduct(B, C);
        }
        if (A.size != B.size) setToProduct(A, B);
        const int n = B.size;
        scratch T(n);
        T.zero();
        accumulate(n, n, n, T.rows, B.rows, C.rows);
        if (&A != this) {
            initZero(n);
            accumulate(n, n, n, rows, A.rows, T.rows);
        } else {
            const scratch kept(*this);
            initZero();
            accumulate(n, n, n, rows, kept.rows, T.rows);
        }
    }
    DRAVIK_TRACE("matrixN::setToProduct(A,B,C)")
}

void matrixN::addProduct(const matrixN& A, const matrixN& B, const matrixN& C) {
    try {
        if (B.size != C.size) {
            matrixN T;
            T.setToProduct(B, C);
        }
        if (size != A.size || size != B.size) addProduct(A, B);
        const int n = B.size;
        scratch T(n);
        T.zero();
        accumulate(n, n, n, T.rows, B.rows, C.rows);
        if (&A != this) {
            accumulate(n, n, n, rows, A.rows, T.rows);
        } else {
            const scratch kept(*this);
            accumulate(n, n, n, rows, kept.rows, T.rows);
        }
    }
    DRAVIK_TRACE("matrixN::addProduct(A,B,C)")
}

namespace {

// M = R * M * transpose(R), M and R of order n and in distinct storage.
void rotateRows(int n, float* const* M, float* const* r) {
    // T = M * transpose(R)
    scratch T(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            float s = 0.0f;
            for (int k = 0; k < n; ++k) s = r[j][k] * M[i][k] + s;
            T.rows[i][j] = s;
        }
    // M = R * T
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            float s = 0.0f;
            for (int k = 0; k < n; ++k) s = r[i][k] * T.rows[k][j] + s;
            M[i][j] = s;
        }
}

} // namespace

void matrixN::rotateBy(const matrixN& R) {
    try {
        if (R.size != size) DRAVIK_RAISE("matrixN::rotateBy", "sizes mismatch");
        if (&R != this) {
            rotateRows(size, rows, R.rows);
        } else {
            const scratch kept(*this);
            rotateRows(size, rows, kept.rows);
        }
    }
    DRAVIK_TRACE("matrixN::rotateBy")
}

// ---------------------------------------------------------------------------
// Inversion

namespace {

// Gauss-Jordan elimination of M into inv (another object than M), worked
// in scratch storage: inv is written only with the inverse, or with zeros by
// the quiet form, never with a half-done elimination. The pivots are taken on
// the diagonal as the elimination leaves it; a row is exchanged with the
// lower one of largest magnitude only when its pivot is below 1e-20, so that
// a matrix that needs no exchange is inverted exactly as without one. A row
// whose term in the pivot column is zero is left alone, and a pivot row
// divided by its pivot gets an exact 1 there: a diagonal term that is
// infinite and coupled to nothing (a compliance of a modulus left at 0)
// inverts to 0 instead of spreading NaN over the matrix.
bool gaussJordan(const matrixN& M, matrixN& inv, bool quiet) {
    const int n = M.getSize();
    scratch W(n);
    scratch V(n);
    W.copy(M);
    V.zero();
    float** w = W.rows;
    float** v = V.rows;
    for (int i = 0; i < n; ++i) v[i][i] = 1.0f;

    for (int i = 0; i < n; ++i) {
        if (std::fabs(static_cast<double>(w[i][i])) < 1e-20) {
            int best = i;
            for (int j = i + 1; j < n; ++j)
                if (std::fabs(w[j][i]) > std::fabs(w[best][i])) best = j;
            if (best != i && std::fabs(static_cast<double>(w[best][i])) >= 1e-20) {
                std::swap(w[i], w[best]);
                std::swap(v[i], v[best]);
            } else {
                if (quiet) {
                    inv.initZero(n);
                    return false;
                }
                M.write(dravik::out());
                dravik::out().flush();
                DRAVIK_RAISE("matrixN::inverseTo(matrixN &inv)", "Detection of zero pivot");
            }
        }
        const float p = w[i][i];
        for (int k = 0; k < n; ++k) {
            w[i][k] = k == i ? 1.0f : w[i][k] / p;
            v[i][k] = v[i][k] / p;
        }
        for (int j = i + 1; j < n; ++j) {
            const float f = -w[j][i];
            if (f == 0.0f) continue;
            for (int k = 0; k < n; ++k) {
                w[j][k] = f * w[i][k] + w[j][k];
                v[j][k] = f * v[i][k] + v[j][k];
            }
        }
    }
    for (int i = n - 1; i >= 1; --i)
        for (int j = 0; j < i; ++j) {
            const float f = -w[j][i];
            if (f == 0.0f) continue;
            for (int k = 0; k < n; ++k) {
                w[j][k] = f * w[i][k] + w[j][k];
                v[j][k] = f * v[i][k] + v[j][k];
            }
        }
    inv.setSize(n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) inv.component(i, k) = v[i][k];
    return true;
}

} // namespace

bool matrixN::inverseTo(matrixN& inv, bool quiet) const {
    try {
        // The elimination works on a copy of this matrix: inv may be this one.
        return gaussJordan(*this, inv, quiet);
    }
    DRAVIK_TRACE("matrixN::inverseTo(...)")
}

void matrixN::setToInverse(const matrixN& M, bool quiet) {
    try {
        M.inverseTo(*this, quiet);
    }
    DRAVIK_TRACE("matrixN::setToInverse(...)")
}

// ---------------------------------------------------------------------------
// Listing

void matrixN::write(std::ostream& os) const {
    try {
        os << "matrixN of size " << size << ":" << std::endl;
        os << inField(14, "");
        for (int c = 1; c <= size; ++c) os << inField(14, "COLUMN " + util::int2str(c));
        os << std::endl;
        for (int r = 1; r <= size; ++r) {
            os << inField(14, "LINE " + util::int2str(r));
            for (int c = 0; c < size; ++c)
                os << inField(14, static_cast<double>(rows[r - 1][c]));
            os << std::endl;
        }
    }
    DRAVIK_TRACE("matrixN::write")
}

} // namespace algebra
} // namespace dravik
