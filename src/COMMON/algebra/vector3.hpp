#ifndef DRAVIK_COMMON_ALGEBRA_VECTOR3_HPP
#define DRAVIK_COMMON_ALGEBRA_VECTOR3_HPP

#include <cmath>
#include <iosfwd>

#include "COMMON/algebra/matrix3.hpp"

namespace dravik {
namespace algebra {

class vector3;

// Deferred dot product of two vectors: both are read when the proxy is
// converted, so it must be converted while they exist.
class VVmult {
public:
    VVmult(const vector3& left, const vector3& right) : a(left), b(right) {}
    operator float() const;

private:
    const vector3& a;
    const vector3& b;
};

// Deferred product of a vector by a real, consumed by vector3::operator+=.
class VFmult {
public:
    VFmult(const vector3& vec, const float& factor) : v(vec), f(factor) {}

private:
    friend class vector3;
    const vector3& v;
    const float& f;
};

// Single-precision three-component vector (X, Y, Z), a plain value object.
//
// The operations that set this vector from operands accept it as one of
// them: the component-wise ones (sum, diff, products and quotients by a real,
// averages) write it component by component, the cross product and the
// products with a matrix form every component before they write any.
class vector3 {
public:
    vector3() : components{0.0f, 0.0f, 0.0f} {}
    vector3(const vector3& v) = default;
    ~vector3() = default;
    vector3& operator=(const vector3& v) = default;

    void init() {
        components[0] = 0.0f;
        components[1] = 0.0f;
        components[2] = 0.0f;
    }
    void fillComponents(const float* vals) {
        components[0] = vals[0];
        components[1] = vals[1];
        components[2] = vals[2];
    }
    void fillComponents(float x, float y, float z) {
        components[0] = x;
        components[1] = y;
        components[2] = z;
    }
    const float* getComponents() const { return components; }

    const float& operator()(int i) const {
        if (static_cast<unsigned>(i) > 2u) constIndexError();
        return components[i];
    }
    float& operator()(int i) {
        if (static_cast<unsigned>(i) > 2u) indexError();
        return components[i];
    }

    // Component k of the result depends only on component k of the operands.
    // The real of mult and div is read again for each component, so a real
    // that is a component of this vector acts with its new value on the
    // components after it.
    void sum(const vector3& a, const vector3& b) {
        for (int k = 0; k < 3; ++k) components[k] = a.components[k] + b.components[k];
    }
    void diff(const vector3& a, const vector3& b) {
        for (int k = 0; k < 3; ++k) components[k] = a.components[k] - b.components[k];
    }
    void mult(const vector3& v, const float& s) {
        for (int k = 0; k < 3; ++k) components[k] = v.components[k] * s;
    }
    void mult(const float& s, const vector3& v) {
        for (int k = 0; k < 3; ++k) components[k] = v.components[k] * s;
    }
    void div(const vector3& v, const float& s) {
        for (int k = 0; k < 3; ++k) components[k] = v.components[k] / s;
    }
    void average(const vector3& a, const vector3& b) {
        for (int k = 0; k < 3; ++k) components[k] = (a.components[k] + b.components[k]) * 0.5f;
    }
    void average(const vector3& a, const vector3& b, const vector3& c) {
        for (int k = 0; k < 3; ++k)
            components[k] = ((a.components[k] + b.components[k]) + c.components[k]) / 3.0f;
    }
    void average(const vector3& a, const vector3& b, const vector3& c, const vector3& d) {
        for (int k = 0; k < 3; ++k)
            components[k] =
                (((a.components[k] + b.components[k]) + c.components[k]) + d.components[k]) *
                0.25f;
    }

    // Cross product a x b (right-handed); this vector may be a or b.
    void mult(const vector3& a, const vector3& b) {
        const float x = a.components[1] * b.components[2] - a.components[2] * b.components[1];
        const float y = a.components[2] * b.components[0] - a.components[0] * b.components[2];
        const float z = a.components[0] * b.components[1] - a.components[1] * b.components[0];
        fillComponents(x, y, z);
    }
    // M v (v as a column); v may be this vector.
    void mult(const matrix3& M, const vector3& v) {
        const float* const* m = M.getComponents();
        float r[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = 0.0f;
            for (int j = 0; j < 3; ++j) r[i] += m[i][j] * v.components[j];
        }
        fillComponents(r);
    }
    // v M (v as a row), that is the transpose of M times v; v may be this
    // vector.
    void mult(const vector3& v, const matrix3& M) {
        const float* const* m = M.getComponents();
        float r[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = 0.0f;
            for (int j = 0; j < 3; ++j) r[i] += v.components[j] * m[j][i];
        }
        fillComponents(r);
    }

    vector3& operator+=(const vector3& v) {
        for (int k = 0; k < 3; ++k) components[k] = components[k] + v.components[k];
        return *this;
    }
    vector3& operator-=(const vector3& v) {
        for (int k = 0; k < 3; ++k) components[k] = components[k] - v.components[k];
        return *this;
    }
    vector3& operator*=(float s) {
        for (int k = 0; k < 3; ++k) components[k] = components[k] * s;
        return *this;
    }
    vector3& operator/=(float s) {
        for (int k = 0; k < 3; ++k) components[k] = components[k] / s;
        return *this;
    }
    // The product is complete before this vector changes, so p may refer to
    // this vector or to one of its components.
    vector3& operator+=(const VFmult& p) {
        const float f = p.f;
        const float t0 = p.v.components[0] * f;
        const float t1 = p.v.components[1] * f;
        const float t2 = p.v.components[2] * f;
        components[0] = components[0] + t0;
        components[1] = components[1] + t1;
        components[2] = components[2] + t2;
        return *this;
    }

    // The squares are summed in double precision: components near 1e20
    // would overflow a float sum, and components near 1e-25 underflow it.
    float norm() const { return static_cast<float>(normWide()); }
    double normWide() const {
        const double x = components[0];
        const double y = components[1];
        const double z = components[2];
        const double s = x * x + y * y + z * z;
        return s <= 0.0 ? 0.0 : std::sqrt(s);
    }
    // Scales the vector to the given length (opposite direction for a negative
    // one). A length of 0 gives the null vector. The null vector has no
    // direction: it takes that of X, so that it gets the length asked as well
    // ((length, 0, 0); (1, 0, 0) for the unit length).
    void normalize(float length);
    // 1, 2, 3 for the base axis X, Y, Z nearest to the vector, negated when
    // the vector points the other way; 0 when every component is 0 or NaN.
    // Ties go to the lowest axis.
    int getClosestBaseDirection() const;
    // The signed base vector of a direction 1, 2, 3, -1, -2, -3.
    void initComponentsToBaseVector(int dir);

    // Vectorial value records hold exactly the three values X, Y, Z. The
    // record types are the result's (result::values, result::recordView):
    // only the result's operations call these, and the algebra needs none
    // of its types.
    template <class Values>
    void transferToVectorialResult(Values& out) const {
        if (out.getNbrVals() != 3) transferCountError();
        float* vals = out.getVals();
        vals[0] = components[0];
        vals[1] = components[1];
        vals[2] = components[2];
    }
    template <class Record>
    void fillFromVectorialResult(const Record& in) {
        if (in.getNbrVals() != 3) fillCountError();
        const float* vals = in.getConstVals();
        components[0] = vals[0];
        components[1] = vals[1];
        components[2] = vals[2];
    }

private:
    // The failing paths of the inline checks, kept out of line.
    [[noreturn]] static void constIndexError();
    [[noreturn]] static void indexError();
    [[noreturn]] static void transferCountError();
    [[noreturn]] static void fillCountError();

    float components[3];
};

inline float scalMult(const vector3& a, const vector3& b) {
    const float* x = a.getComponents();
    const float* y = b.getComponents();
    float s = 0.0f;
    for (int k = 0; k < 3; ++k) s = s + x[k] * y[k];
    return s;
}

inline VVmult::operator float() const { return scalMult(a, b); }

inline VVmult operator*(const vector3& a, const vector3& b) { return VVmult(a, b); }
inline VFmult operator*(const vector3& v, const float& f) { return VFmult(v, f); }
inline VFmult operator*(const float& f, const vector3& v) { return VFmult(v, f); }

// "vector3(x,y,z)", in the stream's current floating-point format.
std::ostream& operator<<(std::ostream& os, const vector3& v);

} // namespace algebra
} // namespace dravik

#endif
