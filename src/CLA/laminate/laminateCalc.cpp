#include <cmath>

#include "CLA/laminate/laminate.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

using algebra::matrixN;
using algebra::vectorN;

namespace {

// Cosine, sine and their products of an angle in degrees, all held in single
// precision, in the order in which every builder forms them. sc2 and d are
// the shear and diagonal terms of the 3x3 transformations.
struct angleTerms {
    float c, s, c2, s2, sc, sc2, d;
    explicit angleTerms(float theta) {
        const float r = theta * 0.0174532924f;
        c = std::cos(r);
        s = std::sin(r);
        c2 = c * c;
        s2 = s * s;
        sc = s * c;
        sc2 = 2.0f * sc;
        d = c2 - s2;
    }
};

void fill2(matrixN& M, float a00, float a01, float a10, float a11) {
    M.setSize(2);
    float** m = M.getComponents();
    m[0][0] = a00;
    m[0][1] = a01;
    m[1][0] = a10;
    m[1][1] = a11;
}

void fill3(matrixN& M, const float (&a)[3][3]) {
    M.setSize(3);
    float** m = M.getComponents();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = a[i][j];
}

} // namespace

void laminate::getSm(float theta, matrixN& M) {
    try {
        const angleTerms t(theta);
        fill2(M, t.c, -t.s, t.s, t.c);
    }
    DRAVIK_TRACE("laminate::getSm(...)")
}

void laminate::getSp(float theta, matrixN& M) {
    try {
        const angleTerms t(theta);
        fill2(M, t.c, t.s, -t.s, t.c);
    }
    DRAVIK_TRACE("laminate::getSp(...)")
}

void laminate::getT1(float theta, matrixN& M) {
    try {
        const angleTerms t(theta);
        fill3(M, {{t.c2, t.s2, t.sc2}, {t.s2, t.c2, -t.sc2}, {-t.sc, t.sc, t.d}});
    }
    DRAVIK_TRACE("laminate::getT1(...)")
}

void laminate::getT1t(float theta, matrixN& M) {
    try {
        const angleTerms t(theta);
        fill3(M, {{t.c2, t.s2, -t.sc}, {t.s2, t.c2, t.sc}, {t.sc2, -t.sc2, t.d}});
    }
    DRAVIK_TRACE("laminate::getT1t(...)")
}

void laminate::getTt(float theta, matrixN& M) {
    try {
        const angleTerms t(theta);
        fill3(M, {{t.c2, t.s2, t.sc}, {t.s2, t.c2, -t.sc}, {-t.sc2, t.sc2, t.d}});
    }
    DRAVIK_TRACE("laminate::getTt(...)")
}

void laminate::getT(float theta, matrixN& M) {
    try {
        const angleTerms t(theta);
        fill3(M, {{t.c2, t.s2, -t.sc2}, {t.s2, t.c2, t.sc2}, {t.sc, -t.sc, t.d}});
    }
    DRAVIK_TRACE("laminate::getT(...)")
}

void laminate::rotateVector(const matrixN& R, vectorN& V) {
    static vectorN block(3);
    try {
        if (R.getSize() != 3)
            DRAVIK_RAISE("laminate::rotateVector", "invalid rotation Matrix size");
        const int n = V.getSize();
        if (n != 3 && n != 6)
            DRAVIK_RAISE("laminate::rotateVector", "invalid rotated Vector size");
        if (n == 3) {
            V.rotateBy(R);
            return;
        }
        float* v = V.getComponents();
        float* b = block.getComponents();
        for (int offset = 0; offset < 6; offset += 3) {
            for (int i = 0; i < 3; ++i) b[i] = v[offset + i];
            block.rotateBy(R);
            for (int i = 0; i < 3; ++i) v[offset + i] = b[i];
        }
    }
    DRAVIK_TRACE("laminate::rotateVector(...)")
}

void laminate::rotateMatrix(const matrixN& R, matrixN& M) {
    static matrixN block(3);
    try {
        if (R.getSize() != 3)
            DRAVIK_RAISE("laminate::rotateMatrix", "invalid rotation matrix size");
        const int n = M.getSize();
        if (n != 3 && n != 6)
            DRAVIK_RAISE("laminate::rotateMatrix", "invalid rotated matrix size");
        if (n == 3) {
            if (&R == &M) {
                // Rotating R by itself: the rotation reads R while it
                // overwrites M, so it works on a copy of R.
                const matrixN copyOfR(R);
                M.rotateBy(copyOfR);
            } else {
                M.rotateBy(R);
            }
            return;
        }
        float** m = M.getComponents();
        float** b = block.getComponents();
        for (int rowOffset = 0; rowOffset < 6; rowOffset += 3) {
            for (int colOffset = 0; colOffset < 6; colOffset += 3) {
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) b[i][j] = m[rowOffset + i][colOffset + j];
                block.rotateBy(R);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) m[rowOffset + i][colOffset + j] = b[i][j];
            }
        }
    }
    DRAVIK_TRACE("laminate::rotateMatrix(...)")
}

void laminate::rotateMatricesAndVectors(const matrixN& R, const std::vector<matrixN*>& matrices,
                                        const std::vector<vectorN*>& vectors) {
    try {
        bool rIsListed = false;
        for (const matrixN* M : matrices) {
            if (M == nullptr)
                DRAVIK_RAISE("laminate::rotateMatricesAndVectors", "null matrix pointer in list");
            if (M == &R) rIsListed = true;
        }
        for (const vectorN* V : vectors) {
            if (V == nullptr)
                DRAVIK_RAISE("laminate::rotateMatricesAndVectors", "null vector pointer in list");
        }
        // When R is itself among the matrices, every object is rotated by R as
        // it was at the call, not by what its own rotation made of it.
        matrixN copyOfR;
        if (rIsListed) copyOfR = R;
        const matrixN& rotation = rIsListed ? copyOfR : R;
        for (matrixN* M : matrices) rotateMatrix(rotation, *M);
        for (vectorN* V : vectors) rotateVector(rotation, *V);
    }
    DRAVIK_TRACE("laminate::rotateMatricesAndVectors(...)")
}

} // namespace cla
} // namespace dravik
