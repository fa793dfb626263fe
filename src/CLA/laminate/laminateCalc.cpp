#include <climits>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/plyPosition.hpp"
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

// The 2x2 rotation of in-plane vectors, [[c, -sign s], [sign s, c]]: sign
// -1 gives its transpose, the rotation by -theta.
void fillS(float theta, float sign, matrixN& M) {
    const angleTerms t(theta);
    M.setSize(2);
    float** m = M.getComponents();
    m[0][0] = t.c;
    m[0][1] = -sign * t.s;
    m[1][0] = sign * t.s;
    m[1][1] = t.c;
}

// The 3x3 rotation of in-plane strains or stresses (xx, yy, xy),
//   [[c2, s2, sign sc2], [s2, c2, -sign sc2], [-sign sc, sign sc, d]],
// or its transpose. A sign of -1 is the rotation by -theta: the sign only
// flips the terms odd in the sine, exactly.
void fillT(float theta, float sign, bool transposed, matrixN& M) {
    const angleTerms t(theta);
    const float a[3][3] = {{t.c2, t.s2, sign * t.sc2},
                           {t.s2, t.c2, -sign * t.sc2},
                           {-sign * t.sc, sign * t.sc, t.d}};
    M.setSize(3);
    float** m = M.getComponents();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = transposed ? a[j][i] : a[i][j];
}

} // namespace

void laminate::getSm(float theta, matrixN& M) {
    try {
        fillS(theta, 1.0f, M);
    }
    DRAVIK_TRACE("laminate::getSm(...)")
}

void laminate::getSp(float theta, matrixN& M) {
    try {
        fillS(theta, -1.0f, M);
    }
    DRAVIK_TRACE("laminate::getSp(...)")
}

void laminate::getT1(float theta, matrixN& M) {
    try {
        fillT(theta, 1.0f, false, M);
    }
    DRAVIK_TRACE("laminate::getT1(...)")
}

void laminate::getT1t(float theta, matrixN& M) {
    try {
        fillT(theta, 1.0f, true, M);
    }
    DRAVIK_TRACE("laminate::getT1t(...)")
}

void laminate::getTt(float theta, matrixN& M) {
    try {
        fillT(theta, -1.0f, true, M);
    }
    DRAVIK_TRACE("laminate::getTt(...)")
}

void laminate::getT(float theta, matrixN& M) {
    try {
        fillT(theta, -1.0f, false, M);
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


// ---------------------------------------------------------------------------
// Property calculation, response and ply criteria

namespace {

typedef laminate::ply ply;

// Writes the line naming a ply material that the database lacks (the
// identifier's message form ends its own line, so an empty line follows),
// then raises.
[[noreturn]] void missingMaterial(const char* functionText, const idfier& matId) {
    err::flushStdStreams();
    std::cout << "Cannot find in DataBase material with ID = " << matId << std::endl;
    DRAVIK_RAISE(functionText, "Material not found in DataBase");
}

// True when no term of M is NaN, and with finite also none is infinite.
bool defined(const matrixN& M, bool finite) {
    const int n = M.getSize();
    float** m = M.getComponents();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (finite ? !std::isfinite(m[i][j]) : std::isnan(m[i][j])) return false;
    return true;
}

// A ply material whose moduli leave its in-plane stiffness undefined (E2 = 0,
// a missing E1 behind the derived Poisson ratios) would fill the laminate's
// matrices with NaN or infinite terms: refused, naming the material. Infinite
// compliance terms alone stand for shear moduli left out and stay accepted.
void requireDefinedStiffness(const material& mat, const char* functionText) {
    static matrixN M;
    mat.fill2DStiffnessMatrix(M);
    bool ok = defined(M, true);
    mat.fill2DComplianceMatrix(M);
    ok = ok && defined(M, false);
    mat.fillOOPSComplianceMatrix(M);
    ok = ok && defined(M, false);
    if (ok) return;
    std::string name;
    idfier::idfierToString(mat.getId(), name);
    DRAVIK_RAISE(functionText, "moduli of material " + name + " give an undefined stiffness");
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

void laminate::calcLaminateProperties(const dataBase& db) {
    // Work objects kept from call to call: computing a laminate again
    // allocates nothing.
    static matrixN Q, L, A, B, D, abbd, b, d, QX, C0, C1, Y0, Y1, Y2;
    static vectorN aE, bE;
    static matrixN Y0t, Y1t, Y2t, Ylam, rotMat, matN, invG, complOOPS, U0, U1, U2, U3, U4;
    static vectorN aGvect, bGvect;
    try {
        propertiesCalculated = false;
        thickness = 0.0f;
        for (const ply& p : plies) thickness += p.thickness;

        surfacicMass = 0.0f;
        R33T = 0.0f;
        RhoCpH = 0.0f;
        R33H = 0.0f;
        A.initZero(3);
        B.initZero(3);
        D.initZero(3);
        alfaEh1.initZero(3);
        alfaEh2.initZero(3);
        alfaEh3.initZero(3);
        betaEh1.initZero(3);
        betaEh2.initZero(3);
        betaEh3.initZero(3);
        LambdaT.initZero(2);
        LambdaH.initZero(2);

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

            const material* mat = db.getMaterial(p.matId);
            if (mat == nullptr) missingMaterial("laminate::calcLaminateProperties", p.matId);
            requireDefinedStiffness(*mat, "laminate::calcLaminateProperties");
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
            // A ply without through-thickness conductivity (a material given
            // no conduction data) adds no resistance rather than an infinite
            // one, which would leave every conduction result inf or NaN.
            const float kT = mat->getOOPLambdaT() * fKT;
            if (kT != 0.0f) R33T += t / kT;

            mat->fill2DLambdaHMatrix(L, angle);
            if (fKH != 1.0f) L.multiplyBy(fKH);
            LambdaH.addProduct(t, L);
            const float kH = mat->getOOPLambdaH() * fKH;
            if (kH != 0.0f) R33H += t / kH;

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
        abbd.setToInverse(ABBD, true);
        b.setSize(3);
        d.setSize(3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                b.component(i, j) = abbd.component(i, j + 3);
                d.component(i, j) = abbd.component(i + 3, j + 3);
            }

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
            const material* mat = db.getMaterial(p.matId);
            if (mat == nullptr) missingMaterial("laminate::calcLaminateProperties", p.matId);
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
        G.setToInverse(invG, true);
        propertiesCalculated = true;
    }
    DRAVIK_TRACE("laminate::calcLaminateProperties(const dataBase &db)")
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

void laminate::calcResponse(const dataBase& db, float theta, const load& ldIn, bool bInf,
                            bool bMid, bool bSup) {
    // Work objects kept from call to call: the finite-element calculations
    // call this once per element.
    static load convertedLoad;
    static vectorN F, q, g(6), gQ(2), Fgiven, qGiven, s;
    static vectorN aE1, aE2, aE3, as0, as1;
    static vectorN bE1, bE2, bE3, bs0, bs1;
    static matrixN M6, M2, rot, S2, C3;
    static vectorN ep, e0(3), kp(3), e3(3), s3, m3, tq, gm, gt, aS, bS;
    try {
        if (!propertiesCalculated) calcLaminateProperties(db);

        const load* ld = &ldIn;
        if (!checkEquality(*this, ldIn)) {
            convertedLoad = ldIn;
            convertedLoad.changeUnits(*this);
            ld = &convertedLoad;
        }

        // Every check comes before the first change: a failed call leaves
        // the previous response and its flags as they were.
        const int* types = ld->getComponentTypes();
        for (int i = 0; i < 8; ++i) {
            if (types[i] >= 1 && types[i] <= 3) continue;
            err::flushStdStreams();
            std::cout << "Component is " << i << " and type is "
                      << load::loadType::getTypeName(types[i]) << std::endl;
            DRAVIK_RAISE("laminate::calcResponse", "all component types of Load must be set.");
        }
        for (const ply& p : plies)
            if (db.getMaterial(p.matId) == nullptr)
                missingMaterial("laminate::calcResponse", p.matId);

        F = ld->getFM();
        q = ld->getQ();

        const bool thermal = ld->isTdefined();
        if (thermal) {
            Tdefined = true;
            T0 = (ld->getTinf() + ld->getTsup()) * 0.5f;
            GradT = (ld->getTsup() - ld->getTinf()) / thickness;
            fill_alfaEh1_vector(theta, aE1);
            fill_alfaEh2_vector(theta, aE2);
            fill_alfaEh3_vector(theta, aE3);
            fill_alfas0_vector(theta, as0);
            fill_alfas1_vector(theta, as1);
        } else {
            Tdefined = false;
        }
        const bool moisture = ld->isHdefined();
        if (moisture) {
            Hdefined = true;
            H0 = (ld->getHinf() + ld->getHsup()) * 0.5f;
            GradH = (ld->getHsup() - ld->getHinf()) / thickness;
            fill_betaEh1_vector(theta, bE1);
            fill_betaEh2_vector(theta, bE2);
            fill_betaEh3_vector(theta, bE3);
            fill_betas0_vector(theta, bs0);
            fill_betas1_vector(theta, bs1);
        } else {
            Hdefined = false;
        }
        Mdefined = true;
        g.initZero(6);
        gQ.initZero(2);
        const float dT0 = T0 - refT;
        const float dH0 = H0 - refH;

        // Right-hand sides. The in-plane system is written with the
        // stiffness: a given force gets the expansion forces added. The
        // out-of-plane one is written with the compliance: a given shear
        // strain gets the free expansion strains taken off, so that both
        // kinds of shear component solve for the mechanical shear forces.
        float* f = F.getComponents();
        float* fq = q.getComponents();
        float* gv = g.getComponents();
        float* gq = gQ.getComponents();
        for (int i = 0; i < 8; ++i) {
            const int type = types[i];
            const int k = i - 6;
            if (type == 2) {
                if (i < 6) {
                    gv[i] = f[i];
                } else {
                    gq[k] = fq[k];
                    if (thermal) {
                        fq[k] -= dT0 * as0.getComponents()[k];
                        fq[k] -= GradT * as1.getComponents()[k];
                    }
                    if (moisture) {
                        fq[k] -= dH0 * bs0.getComponents()[k];
                        fq[k] -= GradH * bs1.getComponents()[k];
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
            const float* a0 = (i < 3 ? aE1 : aE2).getComponents();
            const float* a1 = (i < 3 ? aE2 : aE3).getComponents();
            const float* b0 = (i < 3 ? bE1 : bE2).getComponents();
            const float* b1 = (i < 3 ? bE2 : bE3).getComponents();
            if (thermal) {
                f[i] += dT0 * a0[j];
                f[i] += GradT * a1[j];
            }
            if (moisture) {
                f[i] += dH0 * b0[j];
                f[i] += GradH * b1[j];
            }
        }

        // In-plane solution: F becomes the strains and curvatures.
        fill_ABBD_matrix(theta, M6);
        Fgiven = F;
        for (int i = 0; i < 6; ++i)
            if (types[i] == 2) constrainVariable(M6, F, i, Fgiven.getComponents()[i]);
        for (int i = 0; i < 6; ++i)
            if (types[i] != 2) elimVariable(M6, F, i);

        // Shear solution: q becomes the shear forces.
        fill_g_matrix(theta, M2);
        qGiven = q;
        for (int k = 0; k < 2; ++k)
            if (types[6 + k] != 2) constrainVariable(M2, q, k, qGiven.getComponents()[k]);
        for (int k = 0; k < 2; ++k)
            if (types[6 + k] == 2) elimVariable(M2, q, k);

        // Mechanical forces and moments.
        fill_ABBD_matrix(theta, M6);
        sigFM.setToProduct(M6, F);
        float* sf = sigFM.getComponents();
        for (int i = 0; i < 3; ++i) {
            const int j = i + 3;
            if (thermal) {
                sf[i] -= dT0 * aE1.getComponents()[i];
                sf[i] -= GradT * aE2.getComponents()[i];
                sf[j] -= dT0 * aE2.getComponents()[i];
                sf[j] -= GradT * aE3.getComponents()[i];
            }
            if (moisture) {
                sf[i] -= dH0 * bE1.getComponents()[i];
                sf[i] -= GradH * bE2.getComponents()[i];
                sf[j] -= dH0 * bE2.getComponents()[i];
                sf[j] -= GradH * bE3.getComponents()[i];
            }
        }
        for (int i = 0; i < 6; ++i) {
            if (types[i] == 2)
                f[i] = gv[i];
            else
                sf[i] = gv[i];
        }

        // Shear strains.
        fill_g_matrix(theta, M2);
        s.setToProduct(M2, q);
        float* ss = s.getComponents();
        for (int k = 0; k < 2; ++k) {
            if (thermal) {
                ss[k] += dT0 * as0.getComponents()[k];
                ss[k] += GradT * as1.getComponents()[k];
            }
            if (moisture) {
                ss[k] += dH0 * bs0.getComponents()[k];
                ss[k] += GradH * bs1.getComponents()[k];
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (types[6 + k] == 2)
                ss[k] = gq[k];
            else
                fq[k] = gq[k];
        }

        // Stored in laminate axes.
        epsFM = F;
        getTt(-theta, rot);
        rotateVector(rot, epsFM);
        getT1(-theta, rot);
        rotateVector(rot, sigFM);
        getSp(-theta, rot);
        sigQ.setToProduct(rot, q);
        epsQ.setToProduct(rot, s);

        // Ply results.
        for (ply& p : plies) p.inf.done = p.mid.done = p.sup.done = false;
        const bool asked[3] = {bInf, bMid, bSup};
        for (ply& p : plies) {
            const material* mat = db.getMaterial(p.matId); // present: checked above
            const float fP = convertPressure(1.0f, *mat, *this);
            const float fCTE = convertCTE(1.0f, *mat, *this);
            const float fCME = convertCME(1.0f, *mat, *this);
            const float fT = convertRelativeTemperature(1.0f, *mat, *this);

            ep = epsFM;
            getTt(p.angle, rot);
            rotateVector(rot, ep);
            for (int i = 0; i < 3; ++i) {
                e0.getComponents()[i] = ep.getComponents()[i];
                kp.getComponents()[i] = ep.getComponents()[i + 3];
            }

            mat->fillOOPSComplianceMatrix(S2);
            if (fP != 1.0f) S2.divideBy(fP);
            if (thermal) {
                mat->fillOOPSalfaVector(aS);
                if (fCTE != 1.0f) aS.multiplyBy(fCTE);
            }
            if (moisture) {
                mat->fillOOPSbetaVector(bS);
                if (fCME != 1.0f) bS.multiplyBy(fCME);
            }
            mat->fill3DComplianceMatrix(C3);
            if (fP != 1.0f) C3.divideBy(fP);
            const float alpha33 = thermal ? mat->getAlfa33() : 0.0f;
            const float beta33 = moisture ? mat->getBeta33() : 0.0f;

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
                    e3.getComponents()[i] = e0.getComponents()[i] + z * kp.getComponents()[i];

                float dT = 0.0f;
                if (thermal) {
                    at.Tdefined = true;
                    at.T = z * GradT + T0;
                    at.deltaT = at.T - refT;
                    dT = at.deltaT;
                } else {
                    at.Tdefined = false;
                }
                float dH = 0.0f;
                if (moisture) {
                    at.Hdefined = true;
                    at.H = z * GradH + H0;
                    at.deltaH = at.H - refH;
                    dH = at.deltaH;
                } else {
                    at.Hdefined = false;
                }

                mat->calcInPlaneStressTensor(dT / fT, dH, e3, s3, m3);
                if (fP != 1.0f) s3.multiplyBy(fP);
                tq.setToProduct(at.sigQMat, sigQ);
                gm.setToProduct(S2, tq);
                gt = gm;
                if (thermal) gt.addProduct(dT, aS);
                if (moisture) gt.addProduct(dH, bS);

                vectorN& sig = at.sigma;
                sig.initZero(6);
                float* sv = sig.getComponents();
                sv[0] = s3.getComponents()[0];
                sv[1] = s3.getComponents()[1];
                sv[5] = s3.getComponents()[2];
                sv[4] = tq.getComponents()[0];
                sv[3] = tq.getComponents()[1];

                const float* c3 = C3.getComponents()[2];
                float e33m = 0.0f;
                for (int j = 0; j < 6; ++j) e33m = e33m + c3[j] * sv[j];
                float e33 = e33m;
                if (thermal) e33 = fCTE * alpha33 * dT + e33;
                if (moisture) e33 = e33 + dH * beta33;

                vectorN& eps = at.epsilon;
                eps.initZero(6);
                float* ev = eps.getComponents();
                ev[0] = e3.getComponents()[0];
                ev[1] = e3.getComponents()[1];
                ev[2] = e33;
                ev[5] = e3.getComponents()[2];
                ev[4] = gt.getComponents()[0];
                ev[3] = gt.getComponents()[1];

                vectorN& epsEq = at.epsilonEq;
                epsEq.initZero(6);
                float* mv = epsEq.getComponents();
                mv[0] = m3.getComponents()[0];
                mv[1] = m3.getComponents()[1];
                mv[2] = e33m;
                mv[5] = m3.getComponents()[2];
                mv[4] = gm.getComponents()[0];
                mv[3] = gm.getComponents()[1];
            }
        }
    }
    DRAVIK_TRACE("laminate::calcResponse(...)")
}

// ---------------------------------------------------------------------------
// Ply failure criteria

std::string laminate::plyIntIdConflict() const {
    try {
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
    DRAVIK_TRACE("laminate::plyIntIdConflict()")
}

bool laminate::calcPliesCrit(const dataBase* db, int kind, float fos, int critId,
                             std::map<iiKey, float>& values) const {
    static vectorN converted;
    try {
        if (!allowables::calcType::isDefined(kind, critId)) return false;
        const std::string conflict = plyIntIdConflict();
        if (!conflict.empty()) DRAVIK_RAISE("laminate::calcPliesCrit", conflict);
        values.clear();
        iiKey key;
        for (const ply& p : plies) {
            const material* mat = nullptr;
            if (db != nullptr) {
                mat = db->getMaterial(p.matId);
                if (mat == nullptr) missingMaterial("laminate::calcPliesCrit", p.matId);
            }
            for (int k = 0; k < 3; ++k) {
                const laminate::ply::position& at = plyPositions[k].of(p);
                if (!at.done) continue;
                if (critId == allowables::critType::Ilss && k != 0) continue;
                const vectorN& eps = at.epsilon;
                const vectorN& sig = at.sigma;
                const vectorN& epsEq = at.epsilonEq;
                float value;
                if (critId == allowables::critType::Ilss) {
                    static allowables ilssAllowables;
                    ilssAllowables.ilss = mat != nullptr ? p.ilss : ilss;
                    value = kindValue(ilssAllowables, kind, fos, critId, eps, sig, epsEq);
                } else {
                    // Stresses go to the criteria in the units of the
                    // allowables, and equivalent stresses come back.
                    const float f = mat != nullptr ? convertPressure(1.0f, *this, *mat) : 1.0f;
                    const vectorN* s = &sig;
                    if (f != 1.0f) {
                        converted.setToProduct(f, sig);
                        s = &converted;
                    }
                    const allowables& A =
                        mat != nullptr ? static_cast<const allowables&>(*mat) : *this;
                    value = kindValue(A, kind, fos, critId, eps, *s, epsEq);
                    if (kind == 1 && mat != nullptr) value = value / f;
                }
                key.init(p.plyId.intId, 101 + k);
                values[key] = value;
            }
        }
        return true;
    }
    DRAVIK_TRACE("laminate::calcPliesCrit(...)")
}

void laminate::calcPliesCrit(const dataBase* db, int kind, float fos,
                             const std::vector<int>& critIds, std::vector<int>& evaluatedIds,
                             std::map<idfier, std::vector<float>>& values,
                             const std::set<idfier>& filter) const {
    static vectorN converted;
    try {
        evaluatedIds.clear();
        for (int id : critIds)
            if (allowables::calcType::isDefined(kind, id)) evaluatedIds.push_back(id);
        values.clear();
        const int n = getNbrPlies();
        for (int index = 0; index < n; ++index) {
            const ply& p = plies[index];
            const material* mat = nullptr;
            if (db != nullptr) {
                mat = db->getMaterial(p.matId);
                if (mat == nullptr) missingMaterial("laminate::calcPliesCrit", p.matId);
            }
            for (int k = 0; k < 3; ++k) {
                const laminate::ply::position& at = plyPositions[k].of(p);
                if (!at.done) continue;
                idfier layer(index, plyPositions[k].name);
                if (!filter.empty() && filter.find(layer) == filter.end()) continue;
                const vectorN& eps = at.epsilon;
                const vectorN& sig = at.sigma;
                const vectorN& epsEq = at.epsilonEq;
                const float f = mat != nullptr ? convertPressure(1.0f, *this, *mat) : 1.0f;
                const vectorN* s = &sig;
                if (f != 1.0f) {
                    converted.setToProduct(f, sig);
                    s = &converted;
                }
                const allowables& A =
                    mat != nullptr ? static_cast<const allowables&>(*mat) : *this;
                std::vector<float> row;
                row.reserve(evaluatedIds.size());
                for (int id : evaluatedIds) {
                    float value;
                    if (id == allowables::critType::Ilss) {
                        if (k == 0) {
                            static allowables ilssAllowables;
                            ilssAllowables.ilss = mat != nullptr ? p.ilss : ilss;
                            value = kindValue(ilssAllowables, kind, fos, id, eps, sig, epsEq);
                        } else {
                            // Interlaminar shear is checked at ply bottoms only;
                            // the other positions get a value that never
                            // governs.
                            value = kind == 3 ? 1e+20f : 1e-20f;
                        }
                    } else {
                        value = kindValue(A, kind, fos, id, eps, *s, epsEq);
                        if (kind == 1 && mat != nullptr) value = value / f;
                    }
                    row.push_back(value);
                }
                values[layer] = std::move(row);
            }
        }
    }
    DRAVIK_TRACE("laminate::calcPliesCrit(...)")
}

} // namespace cla
} // namespace dravik
