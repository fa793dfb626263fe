#ifndef DRAVIK_COMMON_ALGEBRA_MATRIX3_HPP
#define DRAVIK_COMMON_ALGEBRA_MATRIX3_HPP

#include <iosfwd>

namespace dravik {
namespace algebra {

// Single-precision 3x3 matrix, a plain value object: nine components stored
// row by row, component (i, j) being row i, column j, and a table of three
// pointers to the rows of this same object. Every constructor points the row
// table into the object being built; assignment copies components only.
//
// The operations that compute a matrix write their result into the matrix
// they are called on, which may be any of their operands: the products, the
// inverse and the transpose form the whole result before they write it. A
// singular matrix is refused by the inverse and the right division, and a
// scalar divisor of 0 by the quotient ("division by zero"); each then leaves
// this matrix as it was.
class matrix3 {
public:
    matrix3() : rows{data, data + 3, data + 6}, data{} {}
    matrix3(const matrix3& M) : rows{data, data + 3, data + 6} {
        for (int k = 0; k < 9; ++k) data[k] = M.data[k];
    }
    ~matrix3() = default;
    matrix3& operator=(const matrix3& M) {
        for (int k = 0; k < 9; ++k) data[k] = M.data[k];
        return *this;
    }

    void init_zero() {
        for (int k = 0; k < 9; ++k) data[k] = 0.0f;
    }
    void init_unit() {
        for (int k = 0; k < 9; ++k) data[k] = 0.0f;
        data[0] = data[4] = data[8] = 1.0f;
    }

    const float& operator()(int i, int j) const {
        if (static_cast<unsigned>(i) > 2u || static_cast<unsigned>(j) > 2u) constIndexError(i);
        return data[3 * i + j];
    }
    float& operator()(int i, int j) {
        if (static_cast<unsigned>(i) > 2u || static_cast<unsigned>(j) > 2u) indexError(i);
        return data[3 * i + j];
    }

    // The row table: component (i, j) is element j of row i. No index test.
    const float* const* getComponents() const { return rows; }
    float* const* getComponents() { return rows; }

    // Each mirrored pair of off-diagonal components takes its mean.
    void makeSymmetric();

    // Principal values of the upper-left 2x2 block, smaller first.
    void get2DPrincipalValues(float& v1, float& v2) const;
    // The three principal values, in ascending order.
    void getPrincipalValues(float& v1, float& v2, float& v3) const;

    float det() const;
    void inverse(const matrix3& M);
    void inverse();
    void transpose(const matrix3& M);
    void transpose();
    void sum(const matrix3& M1, const matrix3& M2);
    void diff(const matrix3& M1, const matrix3& M2);
    void mult(const matrix3& M1, const matrix3& M2);
    void mult(const matrix3& M1, const matrix3& M2, const matrix3& M3);
    void mult(const matrix3& M, float F);
    // F is read anew for each element, in row order.
    void mult(const float& F, const matrix3& M);
    void div(const matrix3& M, float F) {
        if (F == 0.0f) divisionByZero();
        for (int k = 0; k < 9; ++k) data[k] = M.data[k] / F;
    }
    // M1 times the inverse of M2.
    void div(const matrix3& M1, const matrix3& M2);

    // Tensorial value records hold exactly the six values XX, YY, ZZ, XY, YZ,
    // ZX. The transfer reads (0,1), (1,2) and (2,0); the fill writes both
    // elements of each pair, so a filled matrix is symmetric. The record
    // types are the result's (result::values, result::recordView): only the
    // result's operations call these, and the algebra needs none of its
    // types.
    template <class Values>
    void transferToTensorialResult(Values& out) const {
        if (out.getNbrVals() != 6) transferCountError();
        float* vals = out.getVals();
        vals[0] = data[0];
        vals[1] = data[4];
        vals[2] = data[8];
        vals[3] = data[1];
        vals[4] = data[5];
        vals[5] = data[6];
    }
    template <class Record>
    void fillFromTensorialResult(const Record& in) {
        if (in.getNbrVals() != 6) fillCountError();
        const float* vals = in.getConstVals();
        data[0] = vals[0];
        data[4] = vals[1];
        data[8] = vals[2];
        data[1] = data[3] = vals[3];
        data[5] = data[7] = vals[4];
        data[6] = data[2] = vals[5];
    }

private:
    // The failing paths of the inline checks, kept out of line.
    [[noreturn]] static void constIndexError(int i);
    [[noreturn]] static void indexError(int i);
    [[noreturn]] static void transferCountError();
    [[noreturn]] static void fillCountError();
    [[noreturn]] static void divisionByZero();

    float* rows[3];
    float data[9];
};

// The cubic a3 x^3 + a2 x^2 + a1 x + a0, by Horner's rule.
inline double poly3(double a3, double a2, double a1, double a0, double x) {
    return ((a3 * x + a2) * x + a1) * x + a0;
}

// "matrix3{(a,b,c),(d,e,f),(g,h,k)}", in the stream's current floating-point
// format.
std::ostream& operator<<(std::ostream& os, const matrix3& M);

} // namespace algebra
} // namespace dravik

#endif
