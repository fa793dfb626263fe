#ifndef DRAVIK_CLA_LAMINATE_ROTATIONS_HPP
#define DRAVIK_CLA_LAMINATE_ROTATIONS_HPP

// The rotations of the laminate analysis on plain arrays of the calling
// frame: the material and laminate operations at an angle turn their values
// without any storage of their own. Every sum and product is formed in the
// order in which the algebra types form it (matrixN::rotateBy, setToProduct,
// vectorN::rotateBy, setToProduct), so that the values are the same to the
// bit whichever way they are computed.

namespace dravik {
namespace cla {
namespace rotation {

typedef float matrix3[3][3];
typedef float matrix2[2][2];

// The 3x3 rotation of in-plane strains or stresses (xx, yy, xy) by theta
// degrees, [[c2, s2, sign sc2], [s2, c2, -sign sc2], [-sign sc, sign sc, d]],
// or its transpose: laminate::getT1 (sign 1), getT1t (1, transposed), getTt
// (-1, transposed), getT (-1). An angle that is no finite number is refused
// under the function text.
void inPlane(float theta, float sign, bool transposed, matrix3& out, const char* functionText);
// The 2x2 rotation of in-plane vectors, [[c, -sign s], [sign s, c]]:
// laminate::getSm (sign 1) and getSp (-1).
void shear(float theta, float sign, matrix2& out, const char* functionText);

// The 3x3 block of m at (row, col) becomes R B transpose(R): first B
// transpose(R), then R times that.
template <class R, class M>
void turnBlock(const R& r, M& m, int row, int col) {
    float t[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum = r[j][k] * m[row + i][col + k] + sum;
            t[i][j] = sum;
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum = r[i][k] * t[k][j] + sum;
            m[row + i][col + j] = sum;
        }
}

// The n components of v become R v.
template <int n, class R>
void turnVector(const R& r, float* v) {
    float t[n];
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j) sum = sum + r[i][j] * v[j];
        t[i] = sum;
    }
    for (int i = 0; i < n; ++i) v[i] = t[i];
}

// out = a b, for n x n operands; out is another array than a and b.
template <int n, class A, class B, class Out>
void product(const A& a, const B& b, Out& out) {
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            float sum = 0.0f;
            for (int j = 0; j < n; ++j) sum = a[i][j] * b[j][k] + sum;
            out[i][k] = sum;
        }
}

// y = a x, for an n x n matrix; y is another array than x.
template <int n, class A>
void apply(const A& a, const float* x, float* y) {
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j) sum = sum + a[i][j] * x[j];
        y[i] = sum;
    }
}

} // namespace rotation
} // namespace cla
} // namespace dravik

#endif
