#ifndef DRAVIK_COMMON_ALGEBRA_MATRIXMN_HPP
#define DRAVIK_COMMON_ALGEBRA_MATRIXMN_HPP

#include <iosfwd>

namespace dravik {
namespace algebra {

class matrixN;

// Dense matrix of m rows and n columns of single-precision elements.
//
// The m*n elements lie in one contiguous array, row by row (element (i, j) is
// entry i*n + j), reached through an array of m row pointers; both share one
// allocation, kept as long as the shape does not change.
//
// The operations that write a result write it into the matrix on which they
// are called, except inverseTo, which writes into its argument. Any operand
// may be the target: it is then read from a copy taken before the target
// changes.
class matrixMN {
    friend class matrixN;

public:
    matrixMN() : m(0), n(0), data(nullptr), rows(nullptr) {}
    // m rows and n columns, every element 0.
    matrixMN(int m, int n);
    matrixMN(const matrixMN& in);
    // The moved-from matrix is left empty (0 by 0, no storage).
    matrixMN(matrixMN&& in) noexcept;
    ~matrixMN();

    matrixMN& operator=(const matrixMN& in);
    matrixMN& operator=(matrixMN&& in) noexcept;
    matrixMN& operator=(const matrixN& in);

    int getM() const { return m; }
    int getN() const { return n; }
    // The row pointers (null for a matrix whose shape never changed from
    // 0 by 0); valid until the shape changes.
    float** getComponents() const { return rows; }
    // No index test: the caller keeps 0 <= i < m and 0 <= j < n.
    float& component(int i, int j) const { return rows[i][j]; }

    // Same shape: nothing happens. Another shape: new storage whose elements
    // are undefined until written. On failure the matrix keeps its shape and
    // elements.
    void setMN(int m, int n);
    void setN(int n);
    void setM(int m);
    void initZero();
    void initZero(int m, int n);
    // Fails with "Matrix must be square" unless m == n.
    void initUnit();
    void initUnit(int n);

    // Products accumulate in the target element, rounded to single precision
    // after each term, the terms in ascending order.
    void addProduct(float a, const matrixMN& B);                              // this += a*B
    void addProduct(const matrixMN& A, const matrixMN& B);                    // this += A*B
    void addProduct(const matrixMN& A, const matrixMN& B, const matrixMN& C); // this += A*(B*C)
    void setToProduct(float a, const matrixMN& B);                            // this = a*B
    void setToProduct(const matrixMN& A, const matrixMN& B);                  // this = A*B
    void setToProduct(const matrixMN& A, const matrixMN& B, const matrixMN& C); // A*(B*C)
    void setToTranspose(const matrixMN& A);

    // Inversion of a square matrix by the Gauss-Jordan elimination of
    // matrixN; a singular matrix is listed on standard output and raises
    // "Detection of zero pivot", inv unchanged. inv may be this matrix.
    void inverseTo(matrixMN& inv) const;
    void setToInverse(const matrixMN& A);

    // Text table: size line, column labels, one labelled line per row.
    void write(std::ostream& os) const;

private:
    int m;
    int n;
    float* data;
    float** rows;
};

} // namespace algebra
} // namespace dravik

#endif
