#include "COMMON/algebra/matrix3.hpp"

#include <cmath>
#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace algebra {

// ---------------------------------------------------------------------------
// Storage, access and printing

// Called by the inline test of operator() once one of the indices is found
// bad: when the row index i is good, the column index is the bad one. The row
// index is reported first when both are bad.
void matrix3::constIndexError(int i) {
    try {
        if (i < 0 || i > 2) DRAVIK_RAISE("const float & matrix3::operator()", "invalid lig index.");
        DRAVIK_RAISE("const float & matrix3::operator()", "invalid col index.");
    }
    DRAVIK_TRACE("const float & matrix3::operator() const")
}

void matrix3::indexError(int i) {
    try {
        if (i < 0 || i > 2) DRAVIK_RAISE("float & matrix3::operator()", "invalid lig index.");
        DRAVIK_RAISE("float & matrix3::operator()", "invalid col index.");
    }
    DRAVIK_TRACE("float & matrix3::operator()")
}

void matrix3::makeSymmetric() {
    float tmp = (data[1] + data[3]) * 0.5f;
    data[1] = data[3] = tmp;
    tmp = (data[2] + data[6]) * 0.5f;
    data[2] = data[6] = tmp;
    tmp = (data[5] + data[7]) * 0.5f;
    data[5] = data[7] = tmp;
}

std::ostream& operator<<(std::ostream& os, const matrix3& M) {
    try {
        os << "matrix3{";
        for (int i = 0; i < 3; ++i) {
            os << "(" << static_cast<double>(M(i, 0)) << "," << static_cast<double>(M(i, 1))
               << "," << static_cast<double>(M(i, 2)) << ")" << (i < 2 ? "," : "}");
        }
        return os;
    }
    DRAVIK_TRACE("ostream & operator<<(ostream &os,const matrix3 &M)")
}

// ---------------------------------------------------------------------------
// Principal values
//
// The components are widened before anything is formed from them: the
// products of the coefficients would overflow a float for components near
// 1e13 and vanish for components near 1e-13.

void matrix3::get2DPrincipalValues(float& v1, float& v2) const {
    try {
        const double m[4] = {data[0], data[1], data[3], data[4]};
        const double a = 1.0;
        const double b = -m[0] - m[3];
        const double c = m[0] * m[3] - m[1] * m[2];
        const double discr = b * b - 4.0 * a * c;
        const double d = discr <= 0.0 ? 0.0 : std::sqrt(discr);
        const double r1 = (-b - d) / (2.0 * a);
        const double r2 = (d - b) / (2.0 * a);
        v1 = static_cast<float>(r1);
        v2 = static_cast<float>(r2);
    }
    DRAVIK_TRACE("matrix3::get2DPrincipalValues")
}

// One root of the characteristic polynomial is found by bisection on
// [-S, S], S being the sum of the absolute values of the components (a bound
// of every real root); the two others come from the remaining quadratic.
void matrix3::getPrincipalValues(float& v1, float& v2, float& v3) const {
    try {
        double m[9];
        for (int k = 0; k < 9; ++k) m[k] = data[k];
        const double a3 = -1.0;
        const double a2 = m[0] + m[4] + m[8];
        const double a1 = -(m[0] * m[4] + m[0] * m[8] + m[4] * m[8] - m[2] * m[6] -
                            m[5] * m[7] - m[1] * m[3]);
        const double a0 = m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] -
                          m[2] * m[4] * m[6] - m[0] * m[5] * m[7] - m[1] * m[3] * m[8];

        double S = 0.0;
        for (int k = 0; k < 9; ++k) S += std::fabs(m[k]);

        double xmin = -S;
        double xmax = S;
        double ymin = poly3(a3, a2, a1, a0, xmin);
        const double precision = 1e-10 * S;
        double x = S;
        // A NaN or infinite bound fails the test at once, so the loop cannot
        // run away; for a finite S it makes 35 halvings.
        while (xmax - xmin > precision) {
            x = (xmin + xmax) * 0.5;
            const double y = poly3(a3, a2, a1, a0, x);
            const bool yNeg = y < 0.0;
            const bool yminNeg = ymin < 0.0;
            if (yNeg != yminNeg) {
                xmax = x;
            } else {
                xmin = x;
                ymin = y;
            }
        }

        double L2 = x;
        const double a = a3;
        const double b = a * x + a2;
        const double c = a * x * x + a2 * x + a1;
        const double discr = b * b - 4.0 * a * c;
        const double d = discr <= 0.0 ? 0.0 : std::sqrt(discr);
        double L1 = (d - b) / (2.0 * a);
        double L3 = (-b - d) / (2.0 * a);
        if (L1 > L2) {
            const double t = L1;
            L1 = L2;
            L2 = t;
        }
        if (L2 > L3) {
            const double t = L2;
            L2 = L3;
            L3 = t;
        }
        v1 = static_cast<float>(L1);
        v2 = static_cast<float>(L2);
        v3 = static_cast<float>(L3);
    }
    DRAVIK_TRACE("matrix3::getPrincipalValues")
}

// ---------------------------------------------------------------------------
// Arithmetic
//
// The element-by-element operations write each element once they have read
// the same element of their operands; the others form their whole result
// aside first. Any operand may therefore be the matrix written.

namespace {

// The determinant in double precision, the six terms formed and summed in
// the order of the rule of Sarrus.
double wideDet(const float* f) {
    double a[9];
    for (int k = 0; k < 9; ++k) a[k] = f[k];
    const double t1 = (a[0] * a[4]) * a[8];
    const double t2 = (a[1] * a[5]) * a[6];
    const double t3 = (a[2] * a[3]) * a[7];
    const double t4 = (a[4] * a[6]) * a[2];
    const double t5 = (a[5] * a[7]) * a[0];
    const double t6 = (a[3] * a[8]) * a[1];
    return ((((t1 + t2) + t3) - t4) - t5) - t6;
}

} // namespace

float matrix3::det() const {
    try {
        // Rounded once: products of three components may leave the float
        // range where the determinant does not.
        return static_cast<float>(wideDet(data));
    }
    DRAVIK_TRACE("float matrix3::det(void) const")
}

void matrix3::inverse(const matrix3& M) {
    try {
        const double d = wideDet(M.data);
        // Only a zero determinant is refused: one that is no number gives an
        // inverse of no number.
        if (d == 0.0) DRAVIK_RAISE("void matrix3::inverse(const matrix3 &M)", "singular matrix");
        // The cofactors and their factor in double precision too: a regular
        // matrix of small components has a determinant whose inverse is no
        // float.
        double a[9];
        for (int k = 0; k < 9; ++k) a[k] = M.data[k];
        const double s = 1.0 / d;
        const double ms = -s;
        const double t[9] = {
            s * (a[4] * a[8] - a[5] * a[7]),  ms * (a[1] * a[8] - a[2] * a[7]),
            s * (a[1] * a[5] - a[2] * a[4]),  ms * (a[3] * a[8] - a[5] * a[6]),
            s * (a[0] * a[8] - a[2] * a[6]),  ms * (a[0] * a[5] - a[2] * a[3]),
            s * (a[3] * a[7] - a[4] * a[6]),  ms * (a[0] * a[7] - a[1] * a[6]),
            s * (a[0] * a[4] - a[1] * a[3]),
        };
        for (int k = 0; k < 9; ++k) data[k] = static_cast<float>(t[k]);
    }
    DRAVIK_TRACE("void matrix3::inverse(const matrix3 &M)")
}

void matrix3::inverse() {
    try {
        inverse(*this);
    }
    DRAVIK_TRACE("void matrix3::inverse(void)")
}

void matrix3::transpose(const matrix3& M) {
    try {
        float t[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t[3 * i + j] = M.data[3 * j + i];
        for (int k = 0; k < 9; ++k) data[k] = t[k];
    }
    DRAVIK_TRACE("void matrix3::transpose(const matrix3 &M)")
}

void matrix3::transpose() {
    try {
        float tmp = data[1];
        data[1] = data[3];
        data[3] = tmp;
        tmp = data[2];
        data[2] = data[6];
        data[6] = tmp;
        tmp = data[5];
        data[5] = data[7];
        data[7] = tmp;
    }
    DRAVIK_TRACE("void matrix3::transpose(void)")
}

void matrix3::sum(const matrix3& M1, const matrix3& M2) {
    try {
        for (int k = 0; k < 9; ++k) data[k] = M1.data[k] + M2.data[k];
    }
    DRAVIK_TRACE("void matrix3::sum(const matrix3 &M1,const matrix3 &M2)")
}

void matrix3::diff(const matrix3& M1, const matrix3& M2) {
    try {
        for (int k = 0; k < 9; ++k) data[k] = M1.data[k] - M2.data[k];
    }
    DRAVIK_TRACE("void matrix3::diff(const matrix3 &M1,const matrix3 &M2)")
}

void matrix3::mult(const matrix3& M1, const matrix3& M2) {
    try {
        float t[9];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                float sum = 0.0f;
                for (int k = 0; k < 3; ++k) sum = sum + M1.data[3 * i + k] * M2.data[3 * k + j];
                t[3 * i + j] = sum;
            }
        }
        for (int k = 0; k < 9; ++k) data[k] = t[k];
    }
    DRAVIK_TRACE("void matrix3::mult(const matrix3 &M1,const matrix3 &M2)")
}

void matrix3::mult(const matrix3& M1, const matrix3& M2, const matrix3& M3) {
    try {
        matrix3 tmpM;
        tmpM.mult(M1, M2);
        mult(tmpM, M3);
    }
    DRAVIK_TRACE("void matrix3::mult(M1,M2,M3)")
}

void matrix3::mult(const matrix3& M, float F) {
    try {
        for (int k = 0; k < 9; ++k) data[k] = F * M.data[k];
    }
    DRAVIK_TRACE("void matrix3::mult(const matrix3 &M,float F)")
}

void matrix3::mult(const float& F, const matrix3& M) {
    try {
        for (int k = 0; k < 9; ++k) data[k] = M.data[k] * F;
    }
    DRAVIK_TRACE("void matrix3::mult(const float &F,const matrix3 &M)")
}

// Every element would be infinite, or not a number where it is 0.
void matrix3::divisionByZero() {
    DRAVIK_RAISE("void matrix3::div(const matrix3 &M,float F)", "division by zero");
}

void matrix3::div(const matrix3& M1, const matrix3& M2) {
    try {
        matrix3 tmpM;
        tmpM.inverse(M2);
        mult(M1, tmpM);
    }
    DRAVIK_TRACE("void matrix3::div(const matrix3 &M1,const matrix3 &M2)")
}

// ---------------------------------------------------------------------------
// Transfers to and from value records: the count tests stand inline in the
// class; these report a failed test, with the trace of the transfer itself.

void matrix3::transferCountError() {
    try {
        DRAVIK_RAISE("matrix3::transferToTensorialResult()", "number of components must be 6!");
    }
    DRAVIK_TRACE("void transferToTensorialResult(dravik::values &out) const")
}

void matrix3::fillCountError() {
    try {
        DRAVIK_RAISE("matrix3::fillFromTensorialResult()", "number of components must be 6!");
    }
    DRAVIK_TRACE("void fillFromTensorialResult(const dravik::values &in)")
}

} // namespace algebra
} // namespace dravik
