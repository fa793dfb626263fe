#ifndef DRAVIK_COMMON_ALGEBRA_MATRIXN_HPP
#define DRAVIK_COMMON_ALGEBRA_MATRIXN_HPP

#include <iosfwd>

namespace dravik {
namespace algebra {

class matrixMN;

// Dense square matrix of single-precision elements, of any order n.
//
// The n*n elements lie in one contiguous array, row by row (element (i, j) is
// entry i*n + j), and an array of n row pointers gives element access without
// index multiplication: element (i, j) is getComponents()[i][j]. The row
// pointers and the elements share one allocation. The storage is kept as long
// as the order does not change, so a matrix reused at one order (the scratch
// matrices of the laminate analysis) allocates once.
//
// The operations that write a result write it into the matrix on which they
// are called, which may be any of their operands: an operand that is the
// target is read from a copy taken before the target changes (on the stack up
// to order 8), so P.setToProduct(P, P) gives the square of P. Distinct
// operands are read in place, with no copy.
class matrixN {
    friend class matrixMN;

public:
    matrixN() : size(0), data(nullptr), rows(nullptr) {}
    // Order n, every element 0.
    explicit matrixN(int n);
    matrixN(const matrixN& in);
    // The moved-from matrix is left empty (order 0, no storage).
    matrixN(matrixN&& in) noexcept;
    ~matrixN();

    matrixN& operator=(const matrixN& in);
    matrixN& operator=(matrixN&& in) noexcept;
    // Fails with "argument matrix must be square" unless in has as many rows
    // as columns; the target is then unchanged.
    const matrixN& operator=(const matrixMN& in);

    int getSize() const { return size; }
    // The row pointers (null for a matrix whose order never changed from 0).
    // Elements may be read and written through them; they stay valid until
    // the order changes.
    float** getComponents() const { return rows; }
    // No index test: the caller keeps 0 <= i, j < n.
    float& component(int i, int j) const { return rows[i][j]; }

    // Same order: nothing happens. Another order: new storage whose elements
    // are undefined until written. On failure the matrix keeps its order and
    // elements.
    void setSize(int n);
    void initZero();
    void initUnit();
    void initZero(int n);
    void initUnit(int n);

    // Scaling and sums. The partial sums of the products are rounded to
    // single precision after each term, the terms in ascending order.
    void multiplyBy(float f);
    // Multiplies by the single-precision reciprocal of f; 0 is refused
    // ("division by zero"), the matrix unchanged.
    void divideBy(float f);
    void addProduct(float a, const matrixN& B);          // this += a*B
    void addProduct(const matrixN& A, const matrixN& B);  // this += A*B
    void setToProduct(float a, const matrixN& B);         // this = a*B
    void setToProduct(const matrixN& A, const matrixN& B); // this = A*B
    void setToTranspose(const matrixN& A);

    // Products of three factors, grouped A*(B*C).
    void setToProduct(const matrixN& A, const matrixN& B, const matrixN& C);
    void addProduct(const matrixN& A, const matrixN& B, const matrixN& C);
    // this = R * this * transpose(R).
    void rotateBy(const matrixN& R);

    // Gauss-Jordan inversion. The pivots are taken on the diagonal; only
    // one below 1e-20 in magnitude has its row exchanged with the lower row
    // of largest magnitude in its column, and when none reaches 1e-20 the
    // matrix is singular: the quiet form gives the zero matrix, the other
    // lists the matrix on standard output and raises "Detection of zero
    // pivot", inv unchanged. inv may be this matrix. True when inverted
    // (a matrix whose infinite terms make its inverse zero included).
    bool inverseTo(matrixN& inv, bool quiet) const;
    void setToInverse(const matrixN& M, bool quiet);

    // Text table: size line, column labels, one labelled line per row.
    void write(std::ostream& os) const;

private:
    // One block holding m row pointers followed by the m*n elements; the row
    // pointers are set. Negative dimensions and element counts beyond the
    // 32-bit range fail as an allocation failure (std::bad_alloc) before
    // anything is allocated.
    static float** allocBlock(int m, int n, float*& elems);
    static void freeBlock(float** block);
    // X (m by q) += A (m by p) * B (p by q), the sum of element (i, k) formed
    // from the element itself, terms in ascending order. X is neither A nor B.
    static void accumulate(int m, int p, int q, float* const* X, float* const* A,
                           float* const* B);

    // Installs the storage of a new order, released storage included; the
    // old storage is released only once the new one is obtained.
    void reshape(int n);

    int size;
    float* data;
    float** rows;
};

} // namespace algebra
} // namespace dravik

#endif
