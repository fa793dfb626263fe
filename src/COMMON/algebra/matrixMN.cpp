/*
 * Holds an m by n single-precision matrix as one run of floats reached through a table of row
 * pointers, and forms its products, transposes and inverses. matrixN supplies the storage blocks,
 * the product loops and the inversion. Operations that set a result reshape the target through
 * setMN, while those that add to it demand a matching shape. A failure is raised as an exception
 * and traced on its way out.
 */
#include "COMMON/algebra/matrixMN.hpp"

#include <cstring>
#include <iostream>
#include <string>

#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"

namespace dravik {
namespace algebra {

// ---------------------------------------------------------------------------
// Storage

matrixMN::matrixMN(int m_, int n_) try : m(0), n(0), data(nullptr), rows(nullptr) {
    // The members start as a valid empty matrix, so setMN can compare shapes; a request for 0 by 0
    // allocates nothing and leaves both pointers null.
    initZero(m_, n_);
}
DRAVIK_TRACE("matrixMN::matrixMN(int m,int n)")

matrixMN::matrixMN(const matrixMN& in) try : m(0), n(0), data(nullptr), rows(nullptr) {
    rows = matrixN::allocBlock(in.m, in.n, data);
    m = in.m;
    n = in.n;
    // sizeof stands first so that the byte count is formed in size_t: for 50000 by 50000 elements,
    // m * n alone would overflow an int. The test keeps the null data of an empty matrix away from
    // memcpy.
    if (m > 0 && n > 0) std::memcpy(data, in.data, sizeof(float) * m * n);
}
DRAVIK_TRACE("matrixMN::matrixMN(const matrixMN &in)")

matrixMN::matrixMN(matrixMN&& in) noexcept : m(in.m), n(in.n), data(in.data), rows(in.rows) {
    // The source becomes an empty matrix, so its destructor cannot release the block now owned
    // here.
    in.m = 0;
    in.n = 0;
    in.data = nullptr;
    in.rows = nullptr;
}

matrixMN::~matrixMN() {
    matrixN::freeBlock(rows);
    m = 0;
    n = 0;
    data = nullptr;
    rows = nullptr;
}

// The new storage is obtained before the old one is released, so a failed
// reshape leaves the matrix as it was.
void matrixMN::setMN(int m_, int n_) {
    try {
        // An unchanged shape keeps the elements and row pointers. Any other shape drops the old
        // elements, even from 2 by 3 to 3 by 2.
        if (m_ == m && n_ == n) return;
        float* elems;
        float** block = matrixN::allocBlock(m_, n_, elems);
        matrixN::freeBlock(rows);
        m = m_;
        n = n_;
        data = elems;
        rows = block;
    }
    DRAVIK_TRACE("matrixMN::setMN")
}

void matrixMN::setN(int n_) {
    try {
        setMN(m, n_);
    }
    DRAVIK_TRACE("matrixMN::setN")
}

void matrixMN::setM(int m_) {
    try {
        setMN(m_, n);
    }
    DRAVIK_TRACE("matrixMN::setM")
}

void matrixMN::initZero() {
    if (m > 0 && n > 0) std::memset(data, 0, sizeof(float) * m * n);
}

void matrixMN::initZero(int m_, int n_) {
    try {
        setMN(m_, n_);
        // The clearing must follow, because setMN leaves the old values in place when the shape is
        // unchanged.
        initZero();
    }
    DRAVIK_TRACE("matrixMN::initZero")
}

void matrixMN::initUnit() {
    try {
        // Tested before the clearing, so a refused matrix keeps its elements.
        if (n != m) DRAVIK_RAISE("matrixMN::initUnit(void)", "Matrix must be square");
        initZero();
        for (int i = 0; i < m; ++i) rows[i][i] = 1.0f;
    }
    DRAVIK_TRACE("matrixMN::initUnit")
}

void matrixMN::initUnit(int n_) {
    try {
        setMN(n_, n_);
        initUnit();
    }
    DRAVIK_TRACE("matrixMN::initUnit")
}

matrixMN& matrixMN::operator=(const matrixMN& in) {
    try {
        setMN(in.m, in.n);
        // On self-assignment the copy is skipped, as memcpy must not be given overlapping ranges.
        if (&in != this && m > 0 && n > 0) std::memcpy(data, in.data, sizeof(float) * m * n);
    }
    DRAVIK_TRACE("matrixMN::operator=(const matrixMN &in)")
    return *this;
}

// Storage is taken over only when the shape changes, so that row pointers
// obtained before an assignment at the same shape stay valid.
matrixMN& matrixMN::operator=(matrixMN&& in) noexcept {
    if (&in == this) return *this;
    if (in.m == m && in.n == n) {
        // Here the source keeps its storage and values; the other branch leaves it empty.
        if (m > 0 && n > 0) std::memcpy(data, in.data, sizeof(float) * m * n);
    } else {
        matrixN::freeBlock(rows);
        m = in.m;
        n = in.n;
        data = in.data;
        rows = in.rows;
        in.m = 0;
        in.n = 0;
        in.data = nullptr;
        in.rows = nullptr;
    }
    return *this;
}

matrixMN& matrixMN::operator=(const matrixN& in) {
    try {
        setMN(in.size, in.size);
        if (m > 0) std::memcpy(data, in.data, sizeof(float) * m * m);
    }
    DRAVIK_TRACE("matrixMN::operator=(const matrixN &in)")
    return *this;
}

// ---------------------------------------------------------------------------
// Arithmetic

void matrixMN::addProduct(float a, const matrixMN& B) {
    try {
        if (m != B.m || n != B.n) DRAVIK_RAISE("matrixMN::addProduct", "matrix sizes mismatch");
        for (int i = 0; i < m; ++i) {
            float* x = rows[i];
            const float* b = B.rows[i];
            // B may be this matrix, as each element is read before it is written: with a = 2, an
            // element 3 becomes 2 * 3 + 3 = 9.
            for (int j = 0; j < n; ++j) x[j] = a * b[j] + x[j];
        }
    }
    DRAVIK_TRACE("matrixMN::addProduct")
}

void matrixMN::addProduct(const matrixMN& A, const matrixMN& B) {
    try {
        if (A.n != B.m) DRAVIK_RAISE("matrixMN::addProduct", "matrix sizes mismatch");
        if (m != A.m || n != B.n) DRAVIK_RAISE("matrixMN::addProduct", "matrix sizes mismatch");
        if (&A != this && &B != this) {
            matrixN::accumulate(m, A.n, n, rows, A.rows, B.rows);
        } else {
            // The product loops write into rows while reading the operands, so an operand that is
            // the target is read from this copy of its old values. One copy serves both.
            const matrixMN kept(*this);
            matrixN::accumulate(m, A.n, n, rows, (&A == this ? kept : A).rows,
                                (&B == this ? kept : B).rows);
        }
    }
    DRAVIK_TRACE("matrixMN::addProduct(A,B)")
}

void matrixMN::addProduct(const matrixMN& A, const matrixMN& B, const matrixMN& C) {
    try {
        matrixMN T;
        // B times C is formed first, so a mismatch between them is raised before the target
        // changes.
        T.setToProduct(B, C);
        addProduct(A, T);
    }
    DRAVIK_TRACE("matrixMN::addProduct(A,B,C)")
}

void matrixMN::setToProduct(float a, const matrixMN& B) {
    try {
        setMN(B.m, B.n);
        for (int i = 0; i < m; ++i) {
            float* x = rows[i];
            const float* b = B.rows[i];
            for (int j = 0; j < n; ++j) x[j] = a * b[j];
        }
    }
    DRAVIK_TRACE("matrixMN::setToProduct")
}

// An operand that is the target is read from a copy taken before the target
// is zeroed or reshaped.
void matrixMN::setToProduct(const matrixMN& A, const matrixMN& B) {
    try {
        if (A.n != B.m) DRAVIK_RAISE("matrixMN::setToProduct", "matrix sizes mismatch");
        const matrixMN* a = &A;
        const matrixMN* b = &B;
        matrixMN kept;
        if (a == this || b == this) {
            kept = *this;
            if (a == this) a = &kept;
            if (b == this) b = &kept;
        }
        // The zeroing is needed because accumulate adds to what the target holds. From here on the
        // operands must be reached through a and b, not A and B.
        initZero(a->m, b->n);
        matrixN::accumulate(m, a->n, n, rows, a->rows, b->rows);
    }
    DRAVIK_TRACE("matrixMN::setToProduct(A,B)")
}

void matrixMN::setToProduct(const matrixMN& A, const matrixMN& B, const matrixMN& C) {
    try {
        // T keeps the intermediate product apart from the target, which may therefore be B or C;
        // if it is A, the two-operand form copies it.
        matrixMN T;
        T.setToProduct(B, C);
        setToProduct(A, T);
    }
    DRAVIK_TRACE("matrixMN::setToProduct(A,B,C)")
}

void matrixMN::setToTranspose(const matrixMN& A) {
    try {
        const matrixMN* a = &A;
        matrixMN kept;
        if (a == this) {
            // Without the copy, a non-square transpose would read released rows and a square one
            // elements already overwritten.
            kept = *this;
            a = &kept;
        }
        setMN(a->n, a->m);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) rows[i][j] = a->rows[j][i];
    }
    DRAVIK_TRACE("matrixMN::setToTranspose(...)")
}

// ---------------------------------------------------------------------------
// Inversion

// The operand is copied into a square working matrix before inv is written,
// so inv may be the operand itself.
void matrixMN::inverseTo(matrixMN& inv) const {
    try {
        matrixN W, R;
        if (n != m) DRAVIK_RAISE("matrixMN::inverseTo(matrixMN &inv)", "Matrix must be square");
        W = *this;
        W.inverseTo(R, false);
        // inv is first written here, so a failed inversion leaves it unchanged.
        inv = R;
    }
    DRAVIK_TRACE("matrixMN::inverseTo(...)")
}

void matrixMN::setToInverse(const matrixMN& A) {
    try {
        A.inverseTo(*this);
    }
    DRAVIK_TRACE("matrixMN::setToInverse(...)")
}

// ---------------------------------------------------------------------------
// Listing

void matrixMN::write(std::ostream& os) const {
    try {
        os << "matrixMN of size " << m << " * " << n << ":" << std::endl;
        os << inField(14, "");
        for (int c = 1; c <= n; ++c) os << inField(14, "COLUMN " + util::int2str(c));
        os << std::endl;
        for (int r = 1; r <= m; ++r) {
            os << inField(14, "LINE " + util::int2str(r));
            for (int c = 0; c < n; ++c)
                os << inField(14, static_cast<double>(rows[r - 1][c]));
            os << std::endl;
        }
    }
    DRAVIK_TRACE("matrixMN::write")
}

} // namespace algebra
} // namespace dravik
