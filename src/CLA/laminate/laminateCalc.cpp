#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/plyPosition.hpp"
#include "CLA/laminate/rotations.hpp"
#include "CLA/laminate/workspace.hpp"
#include "CLA/load/load.hpp"
#include "CLA/material/material.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

using algebra::matrixN;
using algebra::vectorN;

namespace {

// Cosine, sine and their products of an angle in degrees, all held in single
// precision, in the order in which every builder forms them. sc2 and d are
// the shear and diagonal terms of the 3x3 transformations. An angle that is
// no finite number would turn every value into NaN: it is refused under the
// function text of the builder.
struct angleTerms {
    float c, s, c2, s2, sc, sc2, d;
    angleTerms(float theta, const char* functionText) {
        if (!std::isfinite(theta)) DRAVIK_RAISE(functionText, "invalid angle");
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

template <int n>
void copyInto(const float (&a)[n][n], matrixN& M) {
    M.setSize(n);
    float** m = M.getComponents();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m[i][j] = a[i][j];
}

// The builders of laminate::getSm ... getT: a rotation (rotations.hpp) of
// the given sign into M.
void fillS(float theta, float sign, matrixN& M, const char* functionText) {
    rotation::matrix2 a;
    rotation::shear(theta, sign, a, functionText);
    copyInto(a, M);
}

void fillT(float theta, float sign, bool transposed, matrixN& M, const char* functionText) {
    rotation::matrix3 a;
    rotation::inPlane(theta, sign, transposed, a, functionText);
    copyInto(a, M);
}

} // namespace

void rotation::shear(float theta, float sign, matrix2& out, const char* functionText) {
    const angleTerms t(theta, functionText);
    out[0][0] = t.c;
    out[0][1] = -sign * t.s;
    out[1][0] = sign * t.s;
    out[1][1] = t.c;
}

void rotation::inPlane(float theta, float sign, bool transposed, matrix3& out,
                       const char* functionText) {
    const angleTerms t(theta, functionText);
    const float a[3][3] = {{t.c2, t.s2, sign * t.sc2},
                           {t.s2, t.c2, -sign * t.sc2},
                           {-sign * t.sc, sign * t.sc, t.d}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = transposed ? a[j][i] : a[i][j];
}

void laminate::getSm(float theta, matrixN& M) {
    try {
        fillS(theta, 1.0f, M, "laminate::getSm");
    }
    DRAVIK_TRACE("laminate::getSm(...)")
}

void laminate::getSp(float theta, matrixN& M) {
    try {
        fillS(theta, -1.0f, M, "laminate::getSp");
    }
    DRAVIK_TRACE("laminate::getSp(...)")
}

void laminate::getT1(float theta, matrixN& M) {
    try {
        fillT(theta, 1.0f, false, M, "laminate::getT1");
    }
    DRAVIK_TRACE("laminate::getT1(...)")
}

void laminate::getT1t(float theta, matrixN& M) {
    try {
        fillT(theta, 1.0f, true, M, "laminate::getT1t");
    }
    DRAVIK_TRACE("laminate::getT1t(...)")
}

void laminate::getTt(float theta, matrixN& M) {
    try {
        fillT(theta, -1.0f, true, M, "laminate::getTt");
    }
    DRAVIK_TRACE("laminate::getTt(...)")
}

void laminate::getT(float theta, matrixN& M) {
    try {
        fillT(theta, -1.0f, false, M, "laminate::getT");
    }
    DRAVIK_TRACE("laminate::getT(...)")
}

namespace {

// A rotation is 3x3 and turns 3 or 6 components (or a matrix of that order):
// anything else is refused with the messages of the operation.
void requireRotationSizes(const matrixN& R, int n, const char* functionText,
                          const char* rotationMessage, const char* rotatedMessage) {
    if (R.getSize() != 3) DRAVIK_RAISE(functionText, rotationMessage);
    if (n != 3 && n != 6) DRAVIK_RAISE(functionText, rotatedMessage);
}

} // namespace

void laminate::rotateVector(const matrixN& R, vectorN& V) {
    try {
        const int n = V.getSize();
        requireRotationSizes(R, n, "laminate::rotateVector", "invalid rotation Matrix size",
                             "invalid rotated Vector size");
        if (n == 3) {
            V.rotateBy(R);
            return;
        }
        float* const* r = R.getComponents();
        rotation::turnVector<3>(r, V.getComponents());
        rotation::turnVector<3>(r, V.getComponents() + 3);
    }
    DRAVIK_TRACE("laminate::rotateVector(...)")
}

void laminate::rotateMatrix(const matrixN& R, matrixN& M) {
    try {
        const int n = M.getSize();
        requireRotationSizes(R, n, "laminate::rotateMatrix", "invalid rotation matrix size",
                             "invalid rotated matrix size");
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
        float* const* r = R.getComponents();
        for (int row = 0; row < 6; row += 3)
            for (int col = 0; col < 6; col += 3) rotation::turnBlock(r, m, row, col);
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
        // Every size is checked before the first object turns, so that a
        // refused list leaves every object as it was.
        for (const matrixN* M : matrices)
            requireRotationSizes(R, M->getSize(), "laminate::rotateMatrix",
                                 "invalid rotation matrix size", "invalid rotated matrix size");
        for (const vectorN* V : vectors)
            requireRotationSizes(R, V->getSize(), "laminate::rotateVector",
                                 "invalid rotation Matrix size", "invalid rotated Vector size");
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


// ---------------------------------------------------------------------------
// Property calculation, response and ply criteria

namespace {

typedef laminate::ply ply;

// The material of a ply. One that the database lacks is named on standard
// output (the identifier's message form ends its own line, so an empty line
// follows), then refused.
const material& plyMaterial(const dataBase& db, const idfier& matId, const char* functionText) {
    const material* mat = db.getMaterial(matId);
    if (mat != nullptr) return *mat;
    err::flushStdStreams();
    dravik::out() << "Cannot find in DataBase material with ID = " << matId << std::endl;
    DRAVIK_RAISE(functionText, "Material not found in DataBase");
}

bool allZero(const matrixN& M) {
    const int n = M.getSize();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (M.component(i, j) != 0.0f) return false;
    return true;
}

bool allFinite(const matrixN& M) {
    const int n = M.getSize();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!std::isfinite(M.component(i, j))) return false;
    return true;
}

// Coupling of the out-of-plane shear stage, -(E diag(X, X) K), with E
// picking the rows (xx, xy) and (xy, yy) of the in-plane equilibrium and K
// weighting them by mu_x and mu_y; written out element by element.
void shearCoupling(const matrixN& X, float mux, float muy, matrixN& C) {
    float** x = X.getComponents();
    const float omx = 1.0f - mux;
    const float omy = 1.0f - muy;
    C.setSize(2);
    float** c = C.getComponents();
    c[0][0] = -(mux * x[0][0] + omy * x[2][2]);
    c[0][1] = -(omx * x[0][2] + muy * x[2][1]);
    c[1][0] = -(mux * x[2][0] + omy * x[1][2]);
    c[1][1] = -(omx * x[2][2] + muy * x[1][1]);
}


// One criterion value of the kind (1 equivalent value, 2 failure index,
// otherwise reserve factor) on a set of allowables.
float kindValue(const allowables& A, int kind, float fos, int critId, const vectorN& eps,
                const vectorN& sig, const vectorN& epsMech) {
    if (kind == 1) return A.calcScalarDerived(critId, eps, sig, epsMech);
    if (kind == 2) return A.calcFailureIndex(critId, eps, sig, epsMech);
    return A.calcReserveFactor(critId, fos, eps, sig, epsMech);
}

} // namespace

// The property calculation runs on a copy whose properties the laminate
// then takes: a calculation that fails leaves the laminate as it was.
void laminate::calcLaminateProperties(const dataBase& db) {
    try {
        laminate work(*this);
        work.computeProperties(db);
        takeProperties(work);
    }
    DRAVIK_TRACE("laminate::calcLaminateProperties(const dataBase &db)")
}

void laminate::computeProperties(const dataBase& db) {
    {
        propertiesCalculated = false;
        thickness = 0.0f;
        for (const ply& p : plies) thickness += p.thickness;

        surfacicMass = 0.0f;
        R33T = 0.0f;
        RhoCpH = 0.0f;
        R33H = 0.0f;
        alfaEh1.initZero(3);
        alfaEh2.initZero(3);
        alfaEh3.initZero(3);
        betaEh1.initZero(3);
        betaEh2.initZero(3);
        betaEh3.initZero(3);
        LambdaT.initZero(2);
        LambdaH.initZero(2);

        matrixN b, d;
        sumPlyStiffness(db, b, d);
        sumPlyShearCompliance(db, b, d);
        propertiesCalculated = true;
    }
}

void laminate::sumPlyStiffness(const dataBase& db, matrixN& b, matrixN& d) {
    matrixN Q, L, A, B, D, abbd;
    vectorN aE, bE;
    A.initZero(3);
    B.initZero(3);
    D.initZero(3);

    // Membrane-bending stiffness, expansion and conduction terms. The
    // material quantities are taken at -angle: in laminate axes.
    float z = -0.5f * thickness;
    for (ply& p : plies) {
        const float t = p.thickness;
        const float zi = z;
        const float zs = z + t;
        const float zm = z + 0.5f * t;
        p.inf.z = zi;
        p.mid.z = zm;
        p.sup.z = zs;
        const float m1 = t;
        const float m2 = 0.5f * (zs * zs - zi * zi);
        const float m3 = (zs * zs * zs - zi * zi * zi) / 3.0f;

        const material* mat = &plyMaterial(db, p.matId, "laminate::calcLaminateProperties");
        const std::string fault = mat->stiffnessFault();
        if (!fault.empty()) DRAVIK_RAISE("laminate::calcLaminateProperties", fault);
        const float fR = convertDensity(1.0f, *mat, *this);
        const float fP = convertPressure(1.0f, *mat, *this);
        const float fA = convertCTE(1.0f, *mat, *this);
        const float fB = convertCME(1.0f, *mat, *this);
        const float fKT = convertThermalConductivity(1.0f, *mat, *this);
        const float fKH = convertMoistureConductivity(1.0f, *mat, *this);
        const float fC = convertSpecificHeatCapacity(1.0f, *mat, *this);
        const float angle = -p.angle;

        surfacicMass += mat->getRho() * fR * t;

        mat->fill2DStiffnessMatrix(Q, angle);
        if (fP != 1.0f) Q.multiplyBy(fP);
        A.addProduct(m1, Q);
        B.addProduct(m2, Q);
        D.addProduct(m3, Q);

        mat->fill2DalfaEVector(aE, angle);
        if (fA != 1.0f || fP != 1.0f) aE.multiplyBy(fA * fP);
        alfaEh1.addProduct(m1, aE);
        alfaEh2.addProduct(m2, aE);
        alfaEh3.addProduct(m3, aE);

        mat->fill2DbetaEVector(bE, angle);
        if (fB != 1.0f || fP != 1.0f) bE.multiplyBy(fB * fP);
        betaEh1.addProduct(m1, bE);
        betaEh2.addProduct(m2, bE);
        betaEh3.addProduct(m3, bE);

        mat->fill2DLambdaTMatrix(L, angle);
        if (fKT != 1.0f) L.multiplyBy(fKT);
        LambdaT.addProduct(t, L);
        RhoCpH += mat->getRhoCp() * fR * fC * t;
        // A ply that does not conduct through its thickness (a material
        // cleared of its conduction data) makes the resistance infinite:
        // leaving it out would report the other plies' resistance alone.
        R33T += t / (mat->getOOPLambdaT() * fKT);

        mat->fill2DLambdaHMatrix(L, angle);
        if (fKH != 1.0f) L.multiplyBy(fKH);
        LambdaH.addProduct(t, L);
        R33H += t / (mat->getOOPLambdaH() * fKH);

        z = zs;
    }

    ABBD.setSize(6);
    float** M = ABBD.getComponents();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            M[i][j] = A.component(i, j);
            M[i][j + 3] = B.component(i, j);
            M[i + 3][j] = B.component(i, j);
            M[i + 3][j + 3] = D.component(i, j);
        }
    // A laminate without thickness has no stiffness at all, and its zero
    // compliance blocks give it zero shear terms; any other singular ABBD
    // is refused, as zero blocks would make every shear term wrong.
    abbd.setToInverse(ABBD, allZero(ABBD));
    b.setSize(3);
    d.setSize(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            b.component(i, j) = abbd.component(i, j + 3);
            d.component(i, j) = abbd.component(i + 3, j + 3);
        }
}

void laminate::sumPlyShearCompliance(const dataBase& db, const matrixN& b, const matrixN& d) {
    matrixN Q, QX, C0, C1, Y0, Y1, Y2, Y0t, Y1t, Y2t, Ylam, rotMat, matN, invG, complOOPS;
    matrixN U0, U1, U2, U3, U4;
    vectorN aGvect, bGvect;
    // Out-of-plane shear: the shear stresses through the thickness per
    // unit shear force follow from the equilibrium of the in-plane
    // stresses, a quadratic function Y(z) = Y0 + z Y1 + z^2 Y2 in each
    // ply, zero at the bottom face and continuous at the interfaces.
    // The shear compliance is the integral of Y^T S Y.
    invG.initZero(2);
    alfaGh1.initZero(2);
    alfaGh2.initZero(2);
    betaGh1.initZero(2);
    betaGh2.initZero(2);
    bool first = true;
    for (ply& p : plies) {
        const material* mat = &plyMaterial(db, p.matId, "laminate::calcLaminateProperties");
        const float fP = convertPressure(1.0f, *mat, *this);
        const float fA = convertCTE(1.0f, *mat, *this);
        const float fB = convertCME(1.0f, *mat, *this);
        const float angle = -p.angle;

        mat->fill2DStiffnessMatrix(Q, angle);
        if (fP != 1.0f) Q.multiplyBy(fP);
        QX.setToProduct(Q, b);
        shearCoupling(QX, mu_x, mu_y, C0);
        QX.setToProduct(Q, d);
        shearCoupling(QX, mu_x, mu_y, C1);

        const float zi = p.inf.z;
        const float zm = p.mid.z;
        const float zs = p.sup.z;
        if (first) {
            Y0.setToProduct(-zi, C0);
            Y0.addProduct(-0.5f * zi * zi, C1);
            first = false;
        } else {
            Y0.addProduct(zi, Y1);
            Y0.addProduct(-zi, C0);
            Y0.addProduct(zi * zi, Y2);
            Y0.addProduct(-0.5f * zi * zi, C1);
        }
        Y1 = C0;
        Y2.setToProduct(0.5f, C1);

        getSp(p.angle, matN);
        rotMat = matN;
        const float heights[3] = {zi, zm, zs};
        for (int k = 0; k < 3; ++k) {
            const float h = heights[k];
            Ylam = Y0;
            Ylam.addProduct(h, Y1);
            Ylam.addProduct(h * h, Y2);
            plyPositions[k].of(p).sigQMat.setToProduct(rotMat, Ylam);
        }

        mat->fillOOPSComplianceMatrix(complOOPS, angle);
        if (fP != 1.0f) complOOPS.divideBy(fP);
        Y0t.setToTranspose(Y0);
        Y1t.setToTranspose(Y1);
        Y2t.setToTranspose(Y2);
        U0.setToProduct(Y0t, complOOPS, Y0);
        U1.setToProduct(Y0t, complOOPS, Y1);
        U1.addProduct(Y1t, complOOPS, Y0);
        U2.setToProduct(Y0t, complOOPS, Y2);
        U2.addProduct(Y1t, complOOPS, Y1);
        U2.addProduct(Y2t, complOOPS, Y0);
        U3.setToProduct(Y1t, complOOPS, Y2);
        U3.addProduct(Y2t, complOOPS, Y1);
        U4.setToProduct(Y2t, complOOPS, Y2);

        const float zi2 = zi * zi;
        const float zs2 = zs * zs;
        invG.addProduct(zs - zi, U0);
        invG.addProduct(0.5f * (zs2 - zi2), U1);
        invG.addProduct((zs2 * zs - zi2 * zi) / 3.0f, U2);
        invG.addProduct(0.25f * (zs2 * zs * zs - zi2 * zi * zi), U3);
        invG.addProduct((zs2 * zs * zs * zs - zi2 * zi * zi * zi) / 5.0f, U4);

        mat->fillOOPSalfaGVector(aGvect, angle);
        if (fA != 1.0f || fP != 1.0f) aGvect.multiplyBy(fA * fP);
        alfaGh1.addProduct(p.thickness, aGvect);
        alfaGh2.addProduct(0.5f * (zs2 - zi2), aGvect);

        mat->fillOOPSbetaGVector(bGvect, angle);
        if (fB != 1.0f || fP != 1.0f) bGvect.multiplyBy(fB * fP);
        betaGh1.addProduct(p.thickness, bGvect);
        betaGh2.addProduct(0.5f * (zs2 - zi2), bGvect);
    }
    // A ply without out-of-plane shear moduli makes the shear compliance
    // infinite: the shear stiffness is then undefined, held as NaN, and
    // refused by every getter and response that needs it. A laminate
    // without thickness keeps its zero stiffness; any other singular shear
    // compliance is refused.
    if (!allFinite(invG)) {
        G.initZero(2);
        G.multiplyBy(std::numeric_limits<float>::quiet_NaN());
        return;
    }
    G.setToInverse(invG, allZero(invG));
}

// ---------------------------------------------------------------------------
// Mixed systems

void laminate::constrainVariable(matrixN& M, vectorN& V, int k, float value) {
    try {
        const int n = V.getSize();
        if (M.getSize() != n) DRAVIK_RAISE("laminate::constrainVariable", "M and V sizes mismatch");
        if (k < 0 || k >= n) DRAVIK_RAISE("laminate::constrainVariable", "invalid index");
        float** m = M.getComponents();
        float* v = V.getComponents();
        for (int i = 0; i < n; ++i) {
            v[i] = v[i] - value * m[i][k];
            m[i][k] = 0.0f;
        }
        for (int j = 0; j < n; ++j) m[k][j] = 0.0f;
        m[k][k] = 1.0f;
        v[k] = value;
    }
    DRAVIK_TRACE("laminate::constrainVariable(...)")
}

void laminate::elimVariable(matrixN& M, vectorN& V, int k) {
    try {
        const int n = V.getSize();
        if (M.getSize() != n) DRAVIK_RAISE("laminate::elimVariable", "M and V sizes mismatch");
        if (k < 0 || k >= n) DRAVIK_RAISE("laminate::elimVariable", "invalid index");
        float** m = M.getComponents();
        float* v = V.getComponents();
        const float p = m[k][k];
        // A degenerate stiffness would spread infinite or NaN strains.
        if (std::fabs(static_cast<double>(p)) < 1e-20)
            DRAVIK_RAISE("laminate::elimVariable", "Detection of zero pivot");
        for (int i = 0; i < n; ++i) {
            if (i == k) continue;
            const float a = m[i][k];
            if (a == 0.0f) continue;
            const float f = -a / p;
            v[i] = v[i] + v[k] * f;
            for (int j = 0; j < n; ++j) m[i][j] = m[i][j] + m[k][j] * f;
            m[i][k] = 0.0f;
        }
        for (int j = 0; j < n; ++j)
            if (m[k][j] != 0.0f) m[k][j] = m[k][j] / p;
        m[k][k] = 1.0f;
        v[k] = v[k] / p;
    }
    DRAVIK_TRACE("laminate::elimVariable(...)")
}

// ---------------------------------------------------------------------------
// Response to a load

namespace {

// The thermal or moisture loading of a response: its mid-plane value and
// gradient, and the expansion terms at theta (force terms of weight 1, z and
// z^2, free shear strains per unit variation and gradient).
struct loadingTerms {
    bool defined;
    float mid;
    float gradient;
    vectorN* E[3];
    vectorN* s[2];
};

// The mid-plane value and gradient of a loading defined by its bottom and
// top values, and its expansion terms at theta, read as the getters named
// read them (Eh1 to Eh3, s0, s1, then the Gh1 and Gh2 that s0 and s1 use).
// Without out-of-plane shear stiffness (shear false) the laminate takes no
// out-of-plane shear: its free shear strains are 0.
void termsAt(const laminate& lam, float theta, float inf, float sup, bool shear,
             const char* const (&names)[7], const laminateTerms::storedVector (&terms)[5],
             loadingTerms& L, propertyScratch& s) {
    L.mid = (inf + sup) * 0.5f;
    L.gradient = (sup - inf) / lam.getThickness();
    for (int k = 0; k < 3; ++k) laminateTerms::inPlane(lam, names[k], terms[k], theta, *L.E[k], s);
    for (int k = 0; k < 2; ++k) {
        if (shear)
            laminateTerms::shearStrains(lam, names[3 + k], names[5 + k], terms[3 + k], theta,
                                        *L.s[k], s);
        else
            L.s[k]->initZero(2);
    }
}

// Right-hand sides. The in-plane system is written with the stiffness: a
// given force gets the expansion forces added. The out-of-plane one is
// written with the compliance: a given shear strain gets the free expansion
// strains taken off, so that both kinds of shear component solve for the
// mechanical shear forces. g and gQ keep the values given.
void rightHandSides(const int* types, float thickness, const loadingTerms& T, float dT0,
                    const loadingTerms& H, float dH0, laminate::workspace& w) {
    w.g.initZero(6);
    w.gQ.initZero(2);
    float* f = w.F.getComponents();
    float* fq = w.q.getComponents();
    float* gv = w.g.getComponents();
    float* gq = w.gQ.getComponents();
    for (int i = 0; i < 8; ++i) {
        const int type = types[i];
        const int k = i - 6;
        if (type == 2) {
            if (i < 6) {
                gv[i] = f[i];
            } else {
                gq[k] = fq[k];
                if (T.defined) {
                    fq[k] -= dT0 * T.s[0]->getComponents()[k];
                    fq[k] -= T.gradient * T.s[1]->getComponents()[k];
                }
                if (H.defined) {
                    fq[k] -= dH0 * H.s[0]->getComponents()[k];
                    fq[k] -= H.gradient * H.s[1]->getComponents()[k];
                }
            }
            continue;
        }
        if (type == 3) {
            if (i < 3)
                f[i] = f[i] * thickness;
            else if (i < 6)
                f[i] = f[i] * (thickness * thickness / 6.0f);
            else
                fq[k] = fq[k] * thickness;
        }
        if (i >= 6) {
            gq[k] = fq[k];
            continue;
        }
        gv[i] = f[i];
        // Membrane rows take the terms of weight 1 and z, bending rows
        // those of weight z and z^2.
        const int j = i < 3 ? i : i - 3;
        const int first = i < 3 ? 0 : 1;
        if (T.defined) {
            f[i] += dT0 * T.E[first]->getComponents()[j];
            f[i] += T.gradient * T.E[first + 1]->getComponents()[j];
        }
        if (H.defined) {
            f[i] += dH0 * H.E[first]->getComponents()[j];
            f[i] += H.gradient * H.E[first + 1]->getComponents()[j];
        }
    }
}

// Solves the two systems in place: F becomes the strains and curvatures, q
// the shear forces.
void solveSystems(const int* types, laminate::workspace& w) {
    w.M6 = w.stiffness;
    w.Fgiven = w.F;
    for (int i = 0; i < 6; ++i)
        if (types[i] == 2) laminate::constrainVariable(w.M6, w.F, i, w.Fgiven.getComponents()[i]);
    for (int i = 0; i < 6; ++i)
        if (types[i] != 2) laminate::elimVariable(w.M6, w.F, i);

    w.M2 = w.compliance;
    w.qGiven = w.q;
    for (int k = 0; k < 2; ++k)
        if (types[6 + k] != 2) laminate::constrainVariable(w.M2, w.q, k, w.qGiven.getComponents()[k]);
    for (int k = 0; k < 2; ++k)
        if (types[6 + k] == 2) laminate::elimVariable(w.M2, w.q, k);
}

// Mechanical forces and moments into sigFM and the shear strains into w.s,
// with the given components put back in place of what the solution gives
// for them.
void laminateResults(const int* types, const loadingTerms& T, float dT0, const loadingTerms& H,
                     float dH0, vectorN& sigFM, laminate::workspace& w) {
    sigFM.setToProduct(w.stiffness, w.F);
    float* sf = sigFM.getComponents();
    for (int i = 0; i < 3; ++i) {
        const int j = i + 3;
        if (T.defined) {
            sf[i] -= dT0 * T.E[0]->getComponents()[i];
            sf[i] -= T.gradient * T.E[1]->getComponents()[i];
            sf[j] -= dT0 * T.E[1]->getComponents()[i];
            sf[j] -= T.gradient * T.E[2]->getComponents()[i];
        }
        if (H.defined) {
            sf[i] -= dH0 * H.E[0]->getComponents()[i];
            sf[i] -= H.gradient * H.E[1]->getComponents()[i];
            sf[j] -= dH0 * H.E[1]->getComponents()[i];
            sf[j] -= H.gradient * H.E[2]->getComponents()[i];
        }
    }
    float* f = w.F.getComponents();
    const float* gv = w.g.getComponents();
    for (int i = 0; i < 6; ++i) {
        if (types[i] == 2)
            f[i] = gv[i];
        else
            sf[i] = gv[i];
    }

    w.s.setToProduct(w.compliance, w.q);
    float* ss = w.s.getComponents();
    float* fq = w.q.getComponents();
    const float* gq = w.gQ.getComponents();
    for (int k = 0; k < 2; ++k) {
        if (T.defined) {
            ss[k] += dT0 * T.s[0]->getComponents()[k];
            ss[k] += T.gradient * T.s[1]->getComponents()[k];
        }
        if (H.defined) {
            ss[k] += dH0 * H.s[0]->getComponents()[k];
            ss[k] += H.gradient * H.s[1]->getComponents()[k];
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (types[6 + k] == 2)
            ss[k] = gq[k];
        else
            fq[k] = gq[k];
    }
}

// A ply vector (11 22 33 23 31 12) from an in-plane triple (11 22 12), the
// 33 component and an out-of-plane shear pair (31 23).
void plyVector(const float* inPlane, float c33, const float* shear, vectorN& out) {
    out.initZero(6);
    float* v = out.getComponents();
    v[0] = inPlane[0];
    v[1] = inPlane[1];
    v[2] = c33;
    v[5] = inPlane[2];
    v[4] = shear[0];
    v[3] = shear[1];
}

// The response of one ply at the positions asked for, from the laminate's
// strains and curvatures (epsFM) and shear forces (sigQ), in ply axes.
void plyResponse(const material& mat, const units& lamUnits, laminate::ply& p,
                 const bool (&asked)[3], const vectorN& epsFM, const vectorN& sigQ,
                 const loadingTerms& T, float refT, const loadingTerms& H, float refH,
                 bool shear, laminate::workspace& w) {
    const float fP = units::convertPressure(1.0f, mat, lamUnits);
    const float fCTE = units::convertCTE(1.0f, mat, lamUnits);
    const float fCME = units::convertCME(1.0f, mat, lamUnits);
    const float fT = units::convertRelativeTemperature(1.0f, mat, lamUnits);
    const bool thermal = T.defined;
    const bool moisture = H.defined;

    w.ep = epsFM;
    laminate::getTt(p.angle, w.rot);
    laminate::rotateVector(w.rot, w.ep);
    w.e0.setSize(3);
    w.kp.setSize(3);
    w.e3.setSize(3);
    for (int i = 0; i < 3; ++i) {
        w.e0.getComponents()[i] = w.ep.getComponents()[i];
        w.kp.getComponents()[i] = w.ep.getComponents()[i + 3];
    }

    mat.fillOOPSComplianceMatrix(w.S2);
    if (fP != 1.0f) w.S2.divideBy(fP);
    if (thermal) {
        mat.fillOOPSalfaVector(w.aS);
        if (fCTE != 1.0f) w.aS.multiplyBy(fCTE);
    }
    if (moisture) {
        mat.fillOOPSbetaVector(w.bS);
        if (fCME != 1.0f) w.bS.multiplyBy(fCME);
    }
    mat.fill3DComplianceMatrix(w.C3);
    if (fP != 1.0f) w.C3.divideBy(fP);
    const float alpha33 = thermal ? mat.getAlfa33("laminate::calcResponse") : 0.0f;
    const float beta33 = moisture ? mat.getBeta33("laminate::calcResponse") : 0.0f;

    for (int k = 0; k < 3; ++k) {
        laminate::ply::position& at = plyPositions[k].of(p);
        if (!asked[k]) {
            at.done = false;
            at.Tdefined = false;
            at.Hdefined = false;
            continue;
        }
        at.done = true;
        const float z = at.z;
        for (int i = 0; i < 3; ++i)
            w.e3.getComponents()[i] = w.e0.getComponents()[i] + z * w.kp.getComponents()[i];

        float dT = 0.0f;
        at.Tdefined = thermal;
        if (thermal) {
            at.T = z * T.gradient + T.mid;
            at.deltaT = at.T - refT;
            dT = at.deltaT;
        }
        float dH = 0.0f;
        at.Hdefined = moisture;
        if (moisture) {
            at.H = z * H.gradient + H.mid;
            at.deltaH = at.H - refH;
            dH = at.deltaH;
        }

        mat.calcInPlaneStressTensor(dT / fT, dH, w.e3, w.s3, w.m3);
        if (fP != 1.0f) w.s3.multiplyBy(fP);
        w.tq.setToProduct(at.sigQMat, sigQ);
        // Without shear stiffness the shear stresses are 0, and so are the
        // mechanical shear strains (the compliance of a ply without shear
        // moduli is infinite).
        if (shear)
            w.gm.setToProduct(w.S2, w.tq);
        else
            w.gm.initZero(2);
        w.gt = w.gm;
        if (thermal) w.gt.addProduct(dT, w.aS);
        if (moisture) w.gt.addProduct(dH, w.bS);

        plyVector(w.s3.getComponents(), 0.0f, w.tq.getComponents(), at.sigma);
        const float* sv = at.sigma.getComponents();

        const float* c3 = w.C3.getComponents()[2];
        float e33m = 0.0f;
        for (int j = 0; j < 6; ++j) e33m = e33m + c3[j] * sv[j];
        float e33 = e33m;
        if (thermal) e33 = fCTE * alpha33 * dT + e33;
        if (moisture) e33 = e33 + dH * beta33;

        plyVector(w.e3.getComponents(), e33, w.gt.getComponents(), at.epsilon);
        plyVector(w.m3.getComponents(), e33m, w.gm.getComponents(), at.epsilonEq);
    }
}

} // namespace

void laminate::calcResponse(const dataBase& db, float theta, const load& ld, bool bInf,
                            bool bMid, bool bSup) {
    try {
        if (!ownWork) ownWork.reset(new workspace);
    }
    DRAVIK_TRACE("laminate::calcResponse(...)")
    calcResponse(db, theta, ld, bInf, bMid, bSup, *ownWork);
}

void laminate::calcResponse(const dataBase& db, float theta, const load& ldIn, bool bInf,
                            bool bMid, bool bSup, workspace& w) {
    try {
        // Every check, and everything that can fail, comes before the first
        // change: a failed call leaves the previous response and its flags
        // as they were (and properties not calculated as they were, when
        // the checks refuse the call).
        const int* componentTypes = ldIn.getComponentTypes();
        for (int i = 0; i < 8; ++i) {
            if (componentTypes[i] >= 1 && componentTypes[i] <= 3) continue;
            err::flushStdStreams();
            dravik::out() << "Component is " << i << " and type is "
                          << load::loadType::getTypeName(componentTypes[i]) << std::endl;
            DRAVIK_RAISE("laminate::calcResponse", "all component types of Load must be set.");
        }
        for (const ply& p : plies)
            plyMaterial(db, p.matId, "laminate::calcResponse");
        if (!propertiesCalculated) calcLaminateProperties(db);
        // A laminate without out-of-plane shear stiffness (a ply material
        // without shear moduli) answers the loads without out-of-plane shear
        // alone: a shear force or strain would have no defined answer.
        const bool shear = allFinite(G);
        if (!shear)
            for (int k = 0; k < 2; ++k)
                if (componentTypes[6 + k] == 2 || ldIn.getQ().component(k) != 0.0f)
                    DRAVIK_RAISE("laminate::calcResponse",
                                 "laminate out-of-plane shear stiffness undefined.");

        const load* ld = &ldIn;
        if (!checkEquality(*this, ldIn)) {
            if (!w.convertedLoad) w.convertedLoad.reset(new load);
            *w.convertedLoad = ldIn;
            w.convertedLoad->changeUnits(*this);
            ld = w.convertedLoad.get();
        }

        // The getters of each family, as the response calls them.
        static const char* const alfaNames[7] = {
            "laminate::fill_alfaEh1_vector", "laminate::fill_alfaEh2_vector",
            "laminate::fill_alfaEh3_vector", "laminate::fill_alfas0_vector",
            "laminate::fill_alfas1_vector",  "laminate::fill_alfaGh1_vector",
            "laminate::fill_alfaGh2_vector"};
        static const char* const betaNames[7] = {
            "laminate::fill_betaEh1_vector", "laminate::fill_betaEh2_vector",
            "laminate::fill_betaEh3_vector", "laminate::fill_betas0_vector",
            "laminate::fill_betas1_vector",  "laminate::fill_betaGh1_vector",
            "laminate::fill_betaGh2_vector"};
        const laminateTerms::storedVector alfaTerms[5] = {
            &laminate::alfaEh1, &laminate::alfaEh2, &laminate::alfaEh3, &laminate::alfaGh1,
            &laminate::alfaGh2};
        const laminateTerms::storedVector betaTerms[5] = {
            &laminate::betaEh1, &laminate::betaEh2, &laminate::betaEh3, &laminate::betaGh1,
            &laminate::betaGh2};
        propertyScratch& s = w.terms;
        loadingTerms T = {ld->isTdefined(), T0, GradT, {&w.aE1, &w.aE2, &w.aE3}, {&w.as0, &w.as1}};
        if (T.defined)
            termsAt(*this, theta, ld->getTinf(), ld->getTsup(), shear, alfaNames, alfaTerms, T, s);
        loadingTerms H = {ld->isHdefined(), H0, GradH, {&w.bE1, &w.bE2, &w.bE3}, {&w.bs0, &w.bs1}};
        if (H.defined)
            termsAt(*this, theta, ld->getHinf(), ld->getHsup(), shear, betaNames, betaTerms, H, s);
        laminateTerms::ABBD(*this, theta, w.stiffness, s);
        if (shear)
            laminateTerms::g(*this, theta, w.compliance, s);
        else
            w.compliance.initZero(2);
        // The plies are turned into their own axes below: a ply angle that
        // is no number would stop the calculation half-way.
        for (const ply& p : plies)
            if (!std::isfinite(p.angle)) getTt(p.angle, w.rot);

        // The variations from the reference values: those of the stored
        // response when the load has no such loading.
        const float dT0 = (T.defined ? T.mid : T0) - refT;
        const float dH0 = (H.defined ? H.mid : H0) - refH;
        w.F = ld->getFM();
        w.q = ld->getQ();
        rightHandSides(componentTypes, thickness, T, dT0, H, dH0, w);
        solveSystems(componentTypes, w);
        laminateResults(componentTypes, T, dT0, H, dH0, w.sf, w);

        Tdefined = T.defined;
        if (T.defined) {
            T0 = T.mid;
            GradT = T.gradient;
        }
        Hdefined = H.defined;
        if (H.defined) {
            H0 = H.mid;
            GradH = H.gradient;
        }
        Mdefined = true;
        sigFM = w.sf;

        // Stored in laminate axes.
        epsFM = w.F;
        getTt(-theta, w.rot);
        rotateVector(w.rot, epsFM);
        getT1(-theta, w.rot);
        rotateVector(w.rot, sigFM);
        getSp(-theta, w.rot2);
        sigQ.setToProduct(w.rot2, w.q);
        epsQ.setToProduct(w.rot2, w.s);

        // Ply results.
        for (ply& p : plies) p.inf.done = p.mid.done = p.sup.done = false;
        const bool asked[3] = {bInf, bMid, bSup};
        for (ply& p : plies)
            plyResponse(*db.getMaterial(p.matId), *this, p, asked, epsFM, sigQ, T, refT, H,
                        refH, shear, w);
    }
    DRAVIK_TRACE("laminate::calcResponse(...)")
}

// ---------------------------------------------------------------------------
// Ply failure criteria

std::string laminate::plyIntIdConflict() const {
    std::map<int, int> seen; // integer identifier to ply index
    const int n = static_cast<int>(plies.size());
    for (int i = 0; i < n; ++i) {
        const int intId = plies[i].plyId.intId;
        std::string problem;
        if (intId == INT_MIN) {
            problem = "has no integer identifier";
        } else {
            const auto ins = seen.emplace(intId, i);
            if (ins.second) continue;
            problem = "has the integer identifier of ply " + std::to_string(ins.first->second);
        }
        std::string lamName;
        idfier::idfierToString(id, lamName);
        return "ply " + std::to_string(i) + " of laminate " + lamName + " " + problem;
    }
    return std::string();
}

namespace {

bool inKeyOrder(const laminate::plyValue& a, const laminate::plyValue& b) {
    return a.plyId != b.plyId ? a.plyId < b.plyId : a.position < b.position;
}

// Whether the plies' integer identifiers are all given and distinct: a walk
// over the identifiers in the order they come, sorted only when they do not
// come in order, with no storage but ids.
bool distinctIntIds(const std::vector<laminate::ply>& plies, std::vector<int>& ids) {
    ids.clear();
    bool ordered = true;
    for (const laminate::ply& p : plies) {
        const int intId = p.plyId.intId;
        if (intId == INT_MIN) return false;
        if (!ids.empty() && intId <= ids.back()) ordered = false;
        ids.push_back(intId);
    }
    if (ordered) return true;
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

} // namespace

// The map form hands the evaluation to the list form and keys its values:
// once the checks have passed, the map is replaced, and a failure at a ply
// (its material missing) leaves it holding the plies before that one.
bool laminate::calcPliesCrit(const dataBase* db, int kind, float fos, int critId,
                             std::map<iiKey, float>& values) const {
    try {
        if (!allowables::calcType::isDefined(kind, critId)) return false;
        workspace work;
        if (!distinctIntIds(plies, work.plyIds))
            DRAVIK_RAISE("laminate::calcPliesCrit", plyIntIdConflict());
        std::vector<plyValue> list;
        const auto keyed = [&]() {
            values.clear();
            iiKey key;
            for (const plyValue& v : list) {
                key.init(v.plyId, v.position);
                values[key] = v.value;
            }
        };
        try {
            evaluatePlies(db, kind, fos, critId, list, work);
        } catch (...) {
            keyed();
            throw;
        }
        keyed();
        return true;
    }
    DRAVIK_TRACE("laminate::calcPliesCrit(...)")
}

namespace {

// A criterion value on the allowables A of a ply: the stresses go to the
// criterion carried by f into the units of A, and an equivalent stress of
// a material's allowables comes back.
float termsValue(const allowables& A, float f, bool viaMaterial, int kind, float fos,
                 int critId, const vectorN& eps, const vectorN& sig, const vectorN& epsEq,
                 vectorN& converted) {
    const vectorN* s = &sig;
    if (f != 1.0f) {
        converted.setToProduct(f, sig);
        s = &converted;
    }
    const float value = kindValue(A, kind, fos, critId, eps, *s, epsEq);
    return kind == 1 && viaMaterial ? value / f : value;
}

} // namespace

float laminate::positionValue(const ply& p, const material* mat, const ply::position& at,
                              int kind, float fos, int critId, vectorN& converted) const {
    const vectorN& eps = at.epsilon;
    const vectorN& sig = at.sigma;
    const vectorN& epsEq = at.epsilonEq;
    if (critId == allowables::critType::Ilss) {
        allowables ilssAllowables;
        ilssAllowables.ilss = mat != nullptr ? p.ilss : ilss;
        return kindValue(ilssAllowables, kind, fos, critId, eps, sig, epsEq);
    }
    const float f = mat != nullptr ? convertPressure(1.0f, *this, *mat) : 1.0f;
    const allowables& A = mat != nullptr ? static_cast<const allowables&>(*mat) : *this;
    return termsValue(A, f, mat != nullptr, kind, fos, critId, eps, sig, epsEq, converted);
}

bool laminate::prepareCriterion(const dataBase* db, int kind, float fos, int critId,
                                plyCriterion& out) const {
    try {
        if (!allowables::calcType::isDefined(kind, critId)) return false;
        std::vector<int> ids;
        if (!distinctIntIds(plies, ids))
            DRAVIK_RAISE("laminate::calcPliesCrit", plyIntIdConflict());
        // Built apart and swapped in: a missing material leaves out as it was.
        plyCriterion made;
        made.kind = kind;
        made.fos = fos;
        made.critId = critId;
        const bool ilssCrit = critId == allowables::critType::Ilss;
        made.polynomial = (kind == 2 || kind == 3) && allowables::isInteraction(critId);
        made.terms.reserve(plies.size());
        if (ilssCrit) made.ilssRecords.resize(plies.size());
        for (std::size_t i = 0; i < plies.size(); ++i) {
            const ply& p = plies[i];
            const material* mat =
                db == nullptr ? nullptr : &plyMaterial(*db, p.matId, "laminate::calcPliesCrit");
            if (ilssCrit) made.ilssRecords[i].ilss = mat != nullptr ? p.ilss : ilss;
            const float f = mat != nullptr ? convertPressure(1.0f, *this, *mat) : 1.0f;
            const allowables* A = mat != nullptr ? static_cast<const allowables*>(mat) : this;
            plyCriterion::plyTerms t{A, f, mat != nullptr, allowables::interaction()};
            if (made.polynomial) t.I = A->interactionOf(critId);
            made.terms.push_back(t);
        }
        std::swap(out, made);
        return true;
    }
    DRAVIK_TRACE("laminate::calcPliesCrit(...)")
}

float laminate::plyCriterion::generalValue(int plyIndex, const float* eps, const float* sig,
                                           const float* epsEq, scratch& s) const {
    const std::size_t i = static_cast<std::size_t>(plyIndex);
    float* e = s.eps.getComponents();
    float* g = s.sig.getComponents();
    float* q = s.epsEq.getComponents();
    for (int c = 0; c < 6; ++c) {
        e[c] = eps[c];
        g[c] = sig[c];
        q[c] = epsEq[c];
    }
    const vectorN& mech = epsEq == eps ? s.eps : s.epsEq;
    if (critId == allowables::critType::Ilss)
        return kindValue(ilssRecords[i], kind, fos, critId, s.eps, s.sig, mech);
    const plyTerms& t = terms[i];
    return termsValue(*t.A, t.f, t.viaMaterial, kind, fos, critId, s.eps, s.sig, mech,
                      s.converted);
}

void laminate::evaluatePlies(const dataBase* db, int kind, float fos, int critId,
                             std::vector<plyValue>& values, workspace& w) const {
    values.clear();
    for (const ply& p : plies) {
        const material* mat =
            db == nullptr ? nullptr : &plyMaterial(*db, p.matId, "laminate::calcPliesCrit");
        for (int k = 0; k < 3; ++k) {
            const laminate::ply::position& at = plyPositions[k].of(p);
            if (!at.done) continue;
            if (critId == allowables::critType::Ilss && k != 0) continue;
            const float value = positionValue(p, mat, at, kind, fos, critId, w.converted);
            values.push_back(plyValue{p.plyId.intId, 101 + k, value});
        }
    }
    if (!std::is_sorted(values.begin(), values.end(), inKeyOrder))
        std::sort(values.begin(), values.end(), inKeyOrder);
}

bool laminate::calcPliesCrit(const dataBase* db, int kind, float fos, int critId,
                             std::vector<plyValue>& values, workspace& w) const {
    try {
        if (!allowables::calcType::isDefined(kind, critId)) return false;
        if (!distinctIntIds(plies, w.plyIds))
            DRAVIK_RAISE("laminate::calcPliesCrit", plyIntIdConflict());
        evaluatePlies(db, kind, fos, critId, values, w);
        return true;
    }
    DRAVIK_TRACE("laminate::calcPliesCrit(...)")
}

void laminate::calcPliesCrit(const dataBase* db, int kind, float fos,
                             const std::vector<int>& critIds, std::vector<int>& evaluatedIds,
                             std::map<idfier, std::vector<float>>& values,
                             const std::set<idfier>& filter) const {
    try {
        vectorN converted;
        evaluatedIds.clear();
        for (int crit : critIds)
            if (allowables::calcType::isDefined(kind, crit)) evaluatedIds.push_back(crit);
        values.clear();
        const int n = getNbrPlies();
        for (int index = 0; index < n; ++index) {
            const ply& p = plies[index];
            const material* mat =
                db == nullptr ? nullptr : &plyMaterial(*db, p.matId, "laminate::calcPliesCrit");
            for (int k = 0; k < 3; ++k) {
                const laminate::ply::position& at = plyPositions[k].of(p);
                if (!at.done) continue;
                idfier layer(index, plyPositions[k].name);
                if (!filter.empty() && filter.find(layer) == filter.end()) continue;
                std::vector<float> row;
                row.reserve(evaluatedIds.size());
                for (int crit : evaluatedIds) {
                    // Interlaminar shear is checked at ply bottoms only; the
                    // other positions get a value that never governs.
                    if (crit == allowables::critType::Ilss && k != 0)
                        row.push_back(kind == 3 ? 1e+20f : 1e-20f);
                    else
                        row.push_back(positionValue(p, mat, at, kind, fos, crit, converted));
                }
                values[layer] = std::move(row);
            }
        }
    }
    DRAVIK_TRACE("laminate::calcPliesCrit(...)")
}

} // namespace cla
} // namespace dravik
