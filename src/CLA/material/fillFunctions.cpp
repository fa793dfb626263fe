/*
 * Keeps a material's constants both as maps of given values and as derived matrices and vectors,
 * and hands out the derived ones in the material axes or turned by an angle in degrees. The insert
 * functions merge given values over what is stored and rebuild the derived members, while the fill
 * functions that take a map clear the old data first. The fill functions with an output argument
 * copy or combine members and turn the result, leaving the material as it is. Maps and members
 * have to change together, since a later insert starts from what is stored.
 */
#include <cmath>
#include <string>
#include <utility>

#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/rotations.hpp"
#include "CLA/material/keyNames.hpp"
#include "CLA/material/material.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

using algebra::matrixN;
using algebra::vectorN;

namespace {

typedef std::map<std::string, float> floatMap;

// When the map holds the key, the value takes the mapped value; otherwise it
// keeps what it held.
void fillOneFloat(const floatMap& data, const std::string& key, float& value) {
    // A lookup with find leaves the map alone, where operator[] would add a missing key and does
    // not compile on a const map.
    const floatMap::const_iterator it = data.find(key);
    if (it != data.end()) value = it->second;
}

// The working value of a key: its default, overridden by the stored value,
// overridden by the given one.
float layered(const floatMap& stored, const floatMap& given, const std::string& key,
              float defaultValue) {
    // With a default of 0, a stored 5 and a given 7 the result is 7; without the given value it is
    // 5. The presence of the key decides, not its value, so a given 0 overrides a stored 5.
    float value = defaultValue;
    fillOneFloat(stored, key, value);
    fillOneFloat(given, key, value);
    return value;
}

// Stores the given value of the key, when there is one.
void storeGiven(floatMap& stored, const floatMap& given, const std::string& key) {
    // Keys that were not given are not written, so a default used by layered does not turn into a
    // stored value.
    const floatMap::const_iterator it = given.find(key);
    if (it != given.end()) stored[key] = it->second;
}

// In mergeModuli, type 1 reads isotropic constants, type 2 orthotropic ones and type 3 single
// stiffness coefficients. The insert functions refuse a non-empty map for any other type.
bool isTyped(int type) { return type >= 1 && type <= 3; }

// --- angle of the 3-D rotations -----------------------------------------

struct rotationTerms {
    // The field d is the cosine of twice the angle. At 30 degrees c is about 0.866 and s is 0.5,
    // so c2 = 0.75, s2 = 0.25, cs is about 0.433, cs2 about 0.866 and d = 0.5.
    float c, s, c2, s2, cs, cs2, d;
    explicit rotationTerms(float thetaDeg) {
        const float thetaRad = thetaDeg * 3.14159274f / 180.0f;
        c = std::cos(thetaRad);
        s = std::sin(thetaRad);
        c2 = c * c;
        s2 = s * s;
        cs = c * s;
        cs2 = 2.0f * cs;
        d = c2 - s2;
    }
};

// Writes the 14 entries of a 6x6 rotation (order 11 22 33 23 31 12); the
// other entries stay as they are (zero). a16 and a61 are the entries (11,12)
// and (12,11), and the 23/31 block has the rows (c, b45) and (-b45, c).
void setRotation(float (&a)[6][6], const rotationTerms& t, float a16, float a61, float b45) {
    // The callers pass uninitialised local arrays, so the entries not assigned below must be
    // zeroed here.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) a[i][j] = 0.0f;
    a[0][0] = t.c2;
    a[0][1] = t.s2;
    a[0][5] = a16;
    a[1][0] = t.s2;
    a[1][1] = t.c2;
    a[1][5] = -a16;
    a[2][2] = 1.0f;
    a[3][3] = t.c;
    a[3][4] = b45;
    a[4][3] = -b45;
    a[4][4] = t.c;
    a[5][0] = a61;
    a[5][1] = -a61;
    a[5][5] = t.d;
}

// --- moduli ---------------------------------------------------------------

// Components of the stiffness keys, by index of the 6x6 matrix: the first
// spelling is the one under which a coefficient is stored.
const char* const pairNames[6] = {"11", "22", "33", "23", "31", "12"};

// Both orders of a shear pair give the same index: ('1','3') and ('3','1') give 4. Anything else
// gives -1, which callers use to reject a key. The indices follow pairNames and the row order of
// the 6x6 matrices, so the three have to stay in step.
int pairIndex(char a, char b) {
    if (a == '1' && b == '1') return 0;
    if (a == '2' && b == '2') return 1;
    if (a == '3' && b == '3') return 2;
    if ((a == '2' && b == '3') || (a == '3' && b == '2')) return 3;
    if ((a == '3' && b == '1') || (a == '1' && b == '3')) return 4;
    if ((a == '1' && b == '2') || (a == '2' && b == '1')) return 5;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Position of (i, j), i <= j, in the upper triangle listed row by row.
int triangleIndex(int i, int j) { return i * 6 - i * (i - 1) / 2 + (j - i); }

// Keys of the moduli map scaled as stresses by a unit change.
bool isStressModulus(const std::string& key) {
    using namespace materialKeys;
    if (isOneOf(key, listOf(isoStressModuli)) || isOneOf(key, listOf(orthoStressModuli)))
        return true;
    // "C1122" passes: five characters, a leading C, and the known pairs 11 and 22. The size test
    // comes first so that the index reads stay within the key.
    return key.size() == 5 && key[0] == 'C' && pairIndex(key[1], key[2]) >= 0 &&
           pairIndex(key[3], key[4]) >= 0;
}

// Multiplies the stored value of the key, if any, by the factor.
void factorizeFloatUnit(floatMap& data, const std::string& key, float& factor) {
    const floatMap::iterator it = data.find(key);
    if (it != data.end()) it->second = it->second * factor;
}

// --- expansion coefficients and conductivities -----------------------------

using materialKeys::orthoCMEs;
using materialKeys::orthoCTEs;
using materialKeys::orthoLambdaH;
using materialKeys::orthoLambdaT;

// Insertion of one expansion family once the type is known to be 1 to 3.
// keys: the isotropic key, then the six keys 1 2 3 12 23 31.
void insertExpansion(int type, const floatMap& given, floatMap& stored, const char* isoKey,
                     const char* const (&keys)[6], vectorN& v3D, vectorN& v2D,
                     vectorN& vOOPS) {
    // Isotropic case: one coefficient fills the three normal directions and the shear terms are 0,
    // so v2D becomes (a, a, 0) and vOOPS (0, 0). The six directional keys are not read here, even
    // if the given map holds them.
    if (type == 1) {
        const float a = layered(stored, given, isoKey, 0.0f);
        storeGiven(stored, given, isoKey);
        v3D.initZero(6);
        float* x = v3D.getComponents();
        x[0] = x[1] = x[2] = a;
        v2D.initZero(3);
        float* y = v2D.getComponents();
        y[0] = y[1] = a;
        vOOPS.initZero(2);
        return;
    }
    float a[6];
    // Each value is layered over the stored one, so a call that gives a single key keeps the other
    // five. If keys[0] is stored as 2 and only keys[1] is given, as 3, then a begins 2, 3 and the
    // rest are 0.
    for (int k = 0; k < 6; ++k) a[k] = layered(stored, given, keys[k], 0.0f);
    for (int k = 0; k < 6; ++k) storeGiven(stored, given, keys[k]);
    // a: 1 2 3 12 23 31. Every component is written; the sizes are those of
    // the working state (a cleared material gets them back here).
    v3D.setSize(6);
    v2D.setSize(3);
    vOOPS.setSize(2);
    // The keys run 1 2 3 12 23 31 but the vector runs 11 22 33 23 31 12, so a[4] (23) goes to
    // x[3], a[5] (31) to x[4] and a[3] (12) to x[5].
    float* x = v3D.getComponents();
    x[0] = a[0];
    x[1] = a[1];
    x[2] = a[2];
    x[3] = a[4];
    x[4] = a[5];
    x[5] = a[3];
    float* y = v2D.getComponents();
    y[0] = a[0];
    y[1] = a[1];
    y[2] = a[3];
    // The order here is 31 then 23, the same as the rows of the out-of-plane shear matrices.
    // Swapping the two would pair each coefficient with the modulus of the other direction.
    float* z = vOOPS.getComponents();
    z[0] = a[5];
    z[1] = a[4];
}

// Conductivity matrices of one family once the type is known to be 1 to 3.
void insertConductivity(int type, const floatMap& given, floatMap& stored, const char* isoKey,
                        const char* const (&keys)[6], matrixN& m3D, matrixN& m2D) {
    // A direct conductivity that is neither stored nor given becomes this tiny positive number
    // instead of 0, while the coupling terms 12, 23 and 31 default to 0. A value given explicitly
    // as 0 is kept as 0.
    const float floor = 1e-25f;
    if (type == 1) {
        const float l = layered(stored, given, isoKey, floor);
        storeGiven(stored, given, isoKey);
        m3D.initZero(3);
        m2D.initZero(2);
        for (int i = 0; i < 3; ++i) m3D.component(i, i) = l;
        for (int i = 0; i < 2; ++i) m2D.component(i, i) = l;
        return;
    }
    float l[6];
    for (int k = 0; k < 6; ++k) l[k] = layered(stored, given, keys[k], k < 3 ? floor : 0.0f);
    for (int k = 0; k < 6; ++k) storeGiven(stored, given, keys[k]);
    // l: 1 2 3 12 23 31
    const float rows[3][3] = {{l[0], l[3], l[5]}, {l[3], l[1], l[4]}, {l[5], l[4], l[2]}};
    // Each coupling term sits at two mirrored places in rows, for example l[5] (31) at (0,2) and
    // (2,0), which makes both matrices symmetric. The 2x2 matrix is the upper left corner, so it
    // holds 1, 2 and 12.
    m3D.initZero(3);
    m2D.initZero(2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m3D.component(i, j) = rows[i][j];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m2D.component(i, j) = rows[i][j];
}

// --- operations at an angle -------------------------------------------------
//
// The rotations are plain arrays of the calling frame. A member released by
// clear() is refused by the matrix operation that always refused it, with
// its message.

// An angle that is no finite number would turn every value into NaN: each
// operation at an angle refuses it first, its output left as it was.
void requireAngle(float thetaDeg, const char* functionText) {
    if (!std::isfinite(thetaDeg)) DRAVIK_RAISE(functionText, "invalid angle");
}

// Moduli that give an undefined stiffness would hand out NaN or infinite
// terms: such a material is refused, as the component getters refuse it.
void requireDefined(const material& m, const char* functionText) {
    // An empty text means that the stiffness can be used; any other text becomes the error message
    // of the calling function.
    const std::string fault = m.stiffnessFault();
    if (!fault.empty()) DRAVIK_RAISE(functionText, fault);
}

// M = A (X B) for the n x n member X. A member released by clear() goes to
// refused instead, which fails as the matrix product always failed on it.
template <int n, class Refused>
void turned(const float (&A)[n][n], const matrixN& X, const float (&B)[n][n], matrixN& M,
            Refused refused) {
    // The products below run on raw component pointers with n fixed at compile time, so the size
    // of X has to be settled before they start.
    if (X.getSize() != n) {
        refused();
        return;
    }
    // The inner product goes to a local array, so X has been read completely before M is resized
    // and written. The result therefore stays correct if M and X are the same object.
    float t[n][n];
    rotation::product<n>(X.getComponents(), B, t);
    M.setSize(n);
    float** m = M.getComponents();
    rotation::product<n>(A, t, m);
}

// R X R^T for the 6x6 member X, with R = A, R^T = B as given.
void turn3D(const float (&A)[6][6], const matrixN& X, const float (&B)[6][6], matrixN& M) {
    // The matrices a and b just supply 6x6 operands. Their contents do not matter, since this path
    // is taken when X has the wrong size for the product.
    turned(A, X, B, M, [&] {
        matrixN a(6), b(6);
        M.setToProduct(a, X, b);
    });
}

// M (3x3) turned in place by the in-plane rotation (laminate::getT1 with
// sign 1, getT1t with sign 1 transposed).
void turnInPlane(matrixN& M, float thetaDeg, float sign, bool transposed,
                 const char* functionText) {
    rotation::matrix3 R;
    rotation::inPlane(thetaDeg, sign, transposed, R, functionText);
    if (M.getSize() != 3) {
        matrixN T(3);
        laminate::rotateMatrix(T, M);
        return;
    }
    float** m = M.getComponents();
    rotation::turnBlock(R, m, 0, 0);
}

// M = Sp X Sm for the 2x2 member X (Sp and Sm of laminate::getSp and getSm).
void turnShear(const matrixN& X, float thetaDeg, matrixN& M, const char* functionText) {
    // The two factors use opposite signs of the same angle, one on each side of X. The in-plane
    // conductivities are 2x2 members as well and go through this same function.
    rotation::matrix2 Sp, Sm;
    rotation::shear(thetaDeg, -1.0f, Sp, functionText);
    rotation::shear(thetaDeg, 1.0f, Sm, functionText);
    turned(Sp, X, Sm, M, [&] {
        matrixN t, sm(2);
        t.setToProduct(X, sm);
    });
}

// The 3 components of v turned in place by the in-plane rotation.
void turnTriple(vectorN& v, float thetaDeg, float sign, bool transposed,
                const char* functionText) {
    rotation::matrix3 R;
    rotation::inPlane(thetaDeg, sign, transposed, R, functionText);
    // The size of v is not checked here. The callers first fill v through the overload without an
    // angle, which gives it the 3 components this step needs.
    rotation::turnVector<3>(R, v.getComponents());
}

// The 2 components of v turned in place by Sp.
void turnPair(vectorN& v, float thetaDeg, const char* functionText) {
    rotation::matrix2 Sp;
    rotation::shear(thetaDeg, -1.0f, Sp, functionText);
    // Each new component depends on both old ones, so the results are collected in t before v is
    // overwritten.
    float t[2];
    rotation::apply<2>(Sp, v.getComponents(), t);
    v.getComponents()[0] = t[0];
    v.getComponents()[1] = t[1];
}

// v = X x for the n x n member X.
template <int n>
void weighted(const matrixN& X, const float (&x)[n], vectorN& v) {
    if (X.getSize() != n) {
        vectorN given(n);
        v.setToProduct(X, given);
        return;
    }
    v.setSize(n);
    rotation::apply<n>(X.getComponents(), x, v.getComponents());
}

} // namespace

// ---------------------------------------------------------------------------
// 3-D stiffness and compliance

void material::fill3DStiffnessMatrix(matrixN& M) const {
    try {
        requireDefined(*this, "material::fill3DStiffnessMatrix");
        M = stiffness3D;
    }
    DRAVIK_TRACE("material::fill3DStiffnessMatrix(...)")
}

void material::fill3DStiffnessMatrix(matrixN& M, float thetaDeg) const {
    try {
        // The moduli are checked before the angle, so a material with undefined stiffness reports
        // that even when the angle is bad too. M has not been touched in either case.
        requireDefined(*this, "material::fill3DStiffnessMatrix");
        requireAngle(thetaDeg, "material::fill3DStiffnessMatrix");
        // An angle of exactly 0 copies the member, so the result carries no rounding from cosines
        // and products.
        if (thetaDeg == 0.0f) {
            M = stiffness3D;
            return;
        }
        const rotationTerms t(thetaDeg);
        float As[6][6], AegInv[6][6];
        // As turns stresses, with the doubled term in its last column, and AegInv is its
        // transpose: As[0][5] = 2cs equals AegInv[5][0], and As[5][0] = -cs equals AegInv[0][5].
        // The transpose keeps a symmetric stiffness symmetric. At 90 degrees c is about 0 and s is
        // 1, so entry (0,0) of the result is the old entry (1,1), the stiffness in direction 22.
        setRotation(As, t, t.cs2, -t.cs, -t.s);
        setRotation(AegInv, t, -t.cs, t.cs2, t.s);
        turn3D(As, stiffness3D, AegInv, M);
    }
    DRAVIK_TRACE("material::fill3DStiffnessMatrix(...)")
}

void material::fill3DComplianceMatrix(matrixN& M) const {
    try {
        requireDefined(*this, "material::fill3DComplianceMatrix");
        M = compliance3D;
    }
    DRAVIK_TRACE("material::fill3DComplianceMatrix(...)")
}

void material::fill3DComplianceMatrix(matrixN& M, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fill3DComplianceMatrix");
        requireAngle(thetaDeg, "material::fill3DComplianceMatrix");
        if (thetaDeg == 0.0f) {
            M = compliance3D;
            return;
        }
        const rotationTerms t(thetaDeg);
        // These are the matrices of the turned stiffness with the signs of their sine terms
        // reversed, which makes them the inverses of As and AegInv. The product Aeg S AsInv is
        // therefore the inverse of As C AegInv, and the turned compliance matches the turned
        // stiffness at the same angle up to rounding.
        float AsInv[6][6], Aeg[6][6];
        setRotation(AsInv, t, -t.cs2, t.cs, t.s);
        setRotation(Aeg, t, t.cs, -t.cs2, -t.s);
        turn3D(Aeg, compliance3D, AsInv, M);
    }
    DRAVIK_TRACE("material::fill3DComplianceMatrix(...)")
}

// ---------------------------------------------------------------------------
// In-plane stiffness and compliance

void material::fill2DStiffnessMatrix(matrixN& M) const {
    try {
        requireDefined(*this, "material::fill2DStiffnessMatrix");
        M = stiffness2D;
    }
    DRAVIK_TRACE("material::fill2DStiffnessMatrix(...)")
}

void material::fill2DStiffnessMatrix(matrixN& M, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fill2DStiffnessMatrix");
        requireAngle(thetaDeg, "material::fill2DStiffnessMatrix");
        // The overload without an angle copies the member into M, and the copy is then turned in
        // place, so the material keeps its own matrix. An angle of 0 has no shortcut here and also
        // goes through the rotation.
        fill2DStiffnessMatrix(M);
        turnInPlane(M, thetaDeg, 1.0f, false, "material::fill2DStiffnessMatrix");
    }
    DRAVIK_TRACE("material::fill2DStiffnessMatrix(...)")
}

void material::fill2DComplianceMatrix(matrixN& M) const {
    try {
        requireDefined(*this, "material::fill2DComplianceMatrix");
        M = compliance2D;
    }
    DRAVIK_TRACE("material::fill2DComplianceMatrix(...)")
}

void material::fill2DComplianceMatrix(matrixN& M, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fill2DComplianceMatrix");
        requireAngle(thetaDeg, "material::fill2DComplianceMatrix");
        fill2DComplianceMatrix(M);
        turnInPlane(M, thetaDeg, 1.0f, true, "material::fill2DComplianceMatrix");
    }
    DRAVIK_TRACE("material::fill2DComplianceMatrix(...)")
}

// ---------------------------------------------------------------------------
// Out-of-plane shear stiffness and compliance

void material::fillOOPSStiffnessMatrix(matrixN& M) const {
    try {
        requireDefined(*this, "material::fillOOPSStiffnessMatrix");
        M = stiffnessOOPS;
    }
    DRAVIK_TRACE("material::fillOOPSStiffnessMatrix(...)")
}

void material::fillOOPSStiffnessMatrix(matrixN& M, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fillOOPSStiffnessMatrix");
        requireAngle(thetaDeg, "material::fillOOPSStiffnessMatrix");
        // The 2x2 matrix is ordered 31, 23, and turnShear writes the result straight to M, so no
        // unturned copy is made first as in the in-plane case.
        turnShear(stiffnessOOPS, thetaDeg, M, "material::fillOOPSStiffnessMatrix");
    }
    DRAVIK_TRACE("material::fillOOPSStiffnessMatrix(...)")
}

void material::fillOOPSComplianceMatrix(matrixN& M) const {
    try {
        requireDefined(*this, "material::fillOOPSComplianceMatrix");
        M = complianceOOPS;
    }
    DRAVIK_TRACE("material::fillOOPSComplianceMatrix(...)")
}

void material::fillOOPSComplianceMatrix(matrixN& M, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fillOOPSComplianceMatrix");
        requireAngle(thetaDeg, "material::fillOOPSComplianceMatrix");
        turnShear(complianceOOPS, thetaDeg, M, "material::fillOOPSComplianceMatrix");
    }
    DRAVIK_TRACE("material::fillOOPSComplianceMatrix(...)")
}

// ---------------------------------------------------------------------------
// In-plane conductivities

void material::fill2DLambdaTMatrix(matrixN& M) const {
    try {
        // The conductivities do not depend on the moduli, so the stiffness is not checked and they
        // can be read from a material whose moduli are undefined.
        M = lambdaT2D;
    }
    DRAVIK_TRACE("material::fill2DLambdaTMatrix(...)")
}

void material::fill2DLambdaTMatrix(matrixN& M, float thetaDeg) const {
    try {
        requireAngle(thetaDeg, "material::fill2DLambdaTMatrix");
        turnShear(lambdaT2D, thetaDeg, M, "material::fill2DLambdaTMatrix");
    }
    DRAVIK_TRACE("material::fill2DLambdaTMatrix(...)")
}

void material::fill2DLambdaHMatrix(matrixN& M) const {
    try {
        M = lambdaH2D;
    }
    DRAVIK_TRACE("material::fill2DLambdaHMatrix(...)")
}

void material::fill2DLambdaHMatrix(matrixN& M, float thetaDeg) const {
    try {
        requireAngle(thetaDeg, "material::fill2DLambdaHMatrix");
        turnShear(lambdaH2D, thetaDeg, M, "material::fill2DLambdaHMatrix");
    }
    DRAVIK_TRACE("material::fill2DLambdaHMatrix(...)")
}

// ---------------------------------------------------------------------------
// In-plane expansion vectors: components 11, 22 and 12 of the 3-D vectors.

void material::fill2DalfaVector(vectorN& v) const {
    try {
        v.setSize(3);
        float* x = v.getComponents();
        // The values come from the 3-D vector, whose order is 11 22 33 23 31 12; index 5 is
        // therefore the in-plane shear term 12, not index 2.
        x[0] = alfa3D.component(0);
        x[1] = alfa3D.component(1);
        x[2] = alfa3D.component(5);
    }
    DRAVIK_TRACE("material::fill2DalfaVector(...)")
}

void material::fill2DalfaVector(vectorN& v, float thetaDeg) const {
    try {
        requireAngle(thetaDeg, "material::fill2DalfaVector");
        fill2DalfaVector(v);
        // Expansion coefficients behave as strains, so they take the transposed rotation with sign
        // -1. The alfaE vector below behaves as a stress and takes the plain rotation with sign 1.
        // Exchanging the two would misplace the factor 2 of the shear term.
        turnTriple(v, thetaDeg, -1.0f, true, "material::fill2DalfaVector");
    }
    DRAVIK_TRACE("material::fill2DalfaVector(...)")
}

void material::fill2DbetaVector(vectorN& v) const {
    try {
        v.setSize(3);
        float* x = v.getComponents();
        x[0] = beta3D.component(0);
        x[1] = beta3D.component(1);
        x[2] = beta3D.component(5);
    }
    DRAVIK_TRACE("material::fill2DbetaVector(...)")
}

void material::fill2DbetaVector(vectorN& v, float thetaDeg) const {
    try {
        requireAngle(thetaDeg, "material::fill2DbetaVector");
        fill2DbetaVector(v);
        turnTriple(v, thetaDeg, -1.0f, true, "material::fill2DbetaVector");
    }
    DRAVIK_TRACE("material::fill2DbetaVector(...)")
}

void material::fill2DalfaEVector(vectorN& v) const {
    try {
        requireDefined(*this, "material::fill2DalfaEVector");
        // The order 11, 22, 12 has to match the rows of stiffness2D. The product is the stress per
        // unit temperature change when the in-plane strains are held at zero.
        const float x[3] = {alfa3D.component(0), alfa3D.component(1), alfa3D.component(5)};
        weighted(stiffness2D, x, v);
    }
    DRAVIK_TRACE("material::fill2DalfaEVector(...)")
}

void material::fill2DalfaEVector(vectorN& v, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fill2DalfaEVector");
        requireAngle(thetaDeg, "material::fill2DalfaEVector");
        fill2DalfaEVector(v);
        // The product is formed in the material axes and turned once, by the same rotation that
        // stands on the left of the turned in-plane stiffness.
        turnTriple(v, thetaDeg, 1.0f, false, "material::fill2DalfaEVector");
    }
    DRAVIK_TRACE("material::fill2DalfaEVector(...)")
}

void material::fill2DbetaEVector(vectorN& v) const {
    try {
        requireDefined(*this, "material::fill2DbetaEVector");
        const float x[3] = {beta3D.component(0), beta3D.component(1), beta3D.component(5)};
        weighted(stiffness2D, x, v);
    }
    DRAVIK_TRACE("material::fill2DbetaEVector(...)")
}

void material::fill2DbetaEVector(vectorN& v, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fill2DbetaEVector");
        requireAngle(thetaDeg, "material::fill2DbetaEVector");
        fill2DbetaEVector(v);
        turnTriple(v, thetaDeg, 1.0f, false, "material::fill2DbetaEVector");
    }
    DRAVIK_TRACE("material::fill2DbetaEVector(...)")
}

// ---------------------------------------------------------------------------
// Out-of-plane shear expansion vectors: components 31 and 23 of the 3-D
// vectors, in that order.

void material::fillOOPSalfaVector(vectorN& v) const {
    try {
        v.setSize(2);
        float* x = v.getComponents();
        x[0] = alfa3D.component(4);
        x[1] = alfa3D.component(3);
    }
    DRAVIK_TRACE("material::fillOOPSalfaVector(...)")
}

void material::fillOOPSalfaVector(vectorN& v, float thetaDeg) const {
    try {
        requireAngle(thetaDeg, "material::fillOOPSalfaVector");
        fillOOPSalfaVector(v);
        // The plain overload has just given v its 2 components, which turnPair needs because it
        // does not check the size.
        turnPair(v, thetaDeg, "material::fillOOPSalfaVector");
    }
    DRAVIK_TRACE("material::fillOOPSalfaVector(...)")
}

void material::fillOOPSbetaVector(vectorN& v) const {
    try {
        v.setSize(2);
        float* x = v.getComponents();
        x[0] = beta3D.component(4);
        x[1] = beta3D.component(3);
    }
    DRAVIK_TRACE("material::fillOOPSbetaVector(...)")
}

void material::fillOOPSbetaVector(vectorN& v, float thetaDeg) const {
    try {
        requireAngle(thetaDeg, "material::fillOOPSbetaVector");
        fillOOPSbetaVector(v);
        turnPair(v, thetaDeg, "material::fillOOPSbetaVector");
    }
    DRAVIK_TRACE("material::fillOOPSbetaVector(...)")
}

void material::fillOOPSalfaGVector(vectorN& v) const {
    try {
        requireDefined(*this, "material::fillOOPSalfaGVector");
        const float x[2] = {alfa3D.component(4), alfa3D.component(3)};
        // Both x and stiffnessOOPS are ordered 31, 23, so the coefficient of direction 31 meets
        // the modulus G31. Reading index 3 before 4 would break that match.
        weighted(stiffnessOOPS, x, v);
    }
    DRAVIK_TRACE("material::fillOOPSalfaGVector(...)")
}

void material::fillOOPSalfaGVector(vectorN& v, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fillOOPSalfaGVector");
        requireAngle(thetaDeg, "material::fillOOPSalfaGVector");
        fillOOPSalfaGVector(v);
        turnPair(v, thetaDeg, "material::fillOOPSalfaGVector");
    }
    DRAVIK_TRACE("material::fillOOPSalfaGVector(...)")
}

void material::fillOOPSbetaGVector(vectorN& v) const {
    try {
        requireDefined(*this, "material::fillOOPSbetaGVector");
        const float x[2] = {beta3D.component(4), beta3D.component(3)};
        weighted(stiffnessOOPS, x, v);
    }
    DRAVIK_TRACE("material::fillOOPSbetaGVector(...)")
}

void material::fillOOPSbetaGVector(vectorN& v, float thetaDeg) const {
    try {
        requireDefined(*this, "material::fillOOPSbetaGVector");
        requireAngle(thetaDeg, "material::fillOOPSbetaGVector");
        fillOOPSbetaGVector(v);
        turnPair(v, thetaDeg, "material::fillOOPSbetaGVector");
    }
    DRAVIK_TRACE("material::fillOOPSbetaGVector(...)")
}

// ---------------------------------------------------------------------------
// Clearing the data maps

void material::clearModuli() {
    // The map and the matrices have to be cleared together. A later insert starts from the map for
    // types 1 and 2 but from stiffness3D for type 3, so whichever was left behind would carry old
    // constants into the new set.
    try {
        moduli.clear();
        compliance3D.initZero(6);
        stiffness3D.initZero(6);
        compliance2D.initZero(3);
        stiffness2D.initZero(3);
        complianceOOPS.initZero(2);
        stiffnessOOPS.initZero(2);
    }
    DRAVIK_TRACE("material::clearModuli(...)")
}

void material::clearCTEs() {
    try {
        // The stored coefficients go along with the vectors, because insertExpansion rebuilds the
        // vectors from the map and would bring the old values back.
        CTEs.clear();
        alfa3D.initZero(6);
        alfa2D.initZero(3);
        alfaOOPS.initZero(2);
    }
    DRAVIK_TRACE("material::clearCTEs(...)")
}

void material::clearCMEs() {
    try {
        CMEs.clear();
        beta3D.initZero(6);
        beta2D.initZero(3);
        betaOOPS.initZero(2);
    }
    DRAVIK_TRACE("material::clearCMEs(...)")
}

void material::clearThermalData() {
    try {
        thermalData.clear();
        initConductivity(lambdaT3D, 3);
        initConductivity(lambdaT2D, 2);
        // rho and Cp are plain copies of the map entries with the same names, so they are reset
        // along with the map.
        rho = 0.0f;
        Cp = 0.0f;
    }
    DRAVIK_TRACE("material::clearThermalData(...)")
}

void material::clearMoistureData() {
    try {
        moistureData.clear();
        initConductivity(lambdaH3D, 3);
        initConductivity(lambdaH2D, 2);
    }
    DRAVIK_TRACE("material::clearMoistureData(...)")
}

// ---------------------------------------------------------------------------
// Unit change

void material::changeUnits(const units& in) {
    try {
        allowables::changeUnits(in);

        // Converting 1 gives the factor from the current units in *this to the new ones. Stored
        // keys that are not stresses are skipped, as a ratio does not change with the unit.
        float p = convertPressure(1.0f, *this, in);
        for (floatMap::value_type& entry : moduli)
            if (isStressModulus(entry.first)) entry.second = entry.second * p;
        // Compliance is the inverse of a stress, so it is divided where stiffness is multiplied.
        // With p = 1000 a stiffness of 70 becomes 70000 and a compliance of 0.02 becomes 0.00002,
        // and each pair of matrices stays mutually inverse without a new inversion.
        compliance3D.divideBy(p);
        stiffness3D.multiplyBy(p);
        compliance2D.divideBy(p);
        stiffness2D.multiplyBy(p);
        complianceOOPS.divideBy(p);
        stiffnessOOPS.multiplyBy(p);

        // The isotropic key and the directional keys are both tried, so the material type need not
        // be known; absent keys are left absent.
        float f = convertCTE(1.0f, *this, in);
        factorizeFloatUnit(CTEs, "alfa", f);
        for (const char* key : orthoCTEs) factorizeFloatUnit(CTEs, key, f);
        alfa3D.multiplyBy(f);
        alfa2D.multiplyBy(f);
        alfaOOPS.multiplyBy(f);

        f = convertCME(1.0f, *this, in);
        factorizeFloatUnit(CMEs, "beta", f);
        for (const char* key : orthoCMEs) factorizeFloatUnit(CMEs, key, f);
        beta3D.multiplyBy(f);
        beta2D.multiplyBy(f);
        betaOOPS.multiplyBy(f);

        f = convertThermalConductivity(1.0f, *this, in);
        factorizeFloatUnit(thermalData, "lambdaT", f);
        for (const char* key : orthoLambdaT) factorizeFloatUnit(thermalData, key, f);
        lambdaT3D.multiplyBy(f);
        lambdaT2D.multiplyBy(f);

        f = convertDensity(1.0f, *this, in);
        factorizeFloatUnit(thermalData, "rho", f);
        // The member and its map entry take the same factor. If just one were scaled, the next
        // insertThermalData would layer a value in the old unit back over the member.
        rho = rho * f;

        f = convertSpecificHeatCapacity(1.0f, *this, in);
        factorizeFloatUnit(thermalData, "Cp", f);
        Cp = Cp * f;

        f = convertMoistureConductivity(1.0f, *this, in);
        factorizeFloatUnit(moistureData, "lambdaH", f);
        for (const char* key : orthoLambdaH) factorizeFloatUnit(moistureData, key, f);
        lambdaH3D.multiplyBy(f);
        lambdaH2D.multiplyBy(f);

        // This has to come last: each factor above is worked out from the units still held in
        // *this. Set earlier, the source and target units would be equal and the data would keep
        // its old numbers under new units.
        setUnits(in);
    }
    DRAVIK_TRACE("material::changeUnits(const units &in)")
}

void material::changeUnits(const std::map<std::string, std::string>& data) {
    const char* const f = "material::changeUnits(const map<string,string> &data)";
    try {
        // The map of unit names is resolved to a full target first, and the overload above then
        // does the whole conversion.
        changeUnits(conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
}

// ---------------------------------------------------------------------------
// Expansion coefficients

void material::insertCTEs(const floatMap& values) {
    try {
        // An empty map returns before the type is checked, so it is accepted for any type and
        // changes nothing.
        if (values.empty()) return;
        if (!isTyped(type))
            DRAVIK_RAISE("material::insertCTEs(...)", "This material type cannot receive CTEs");
        insertExpansion(type, values, CTEs, "alfa", orthoCTEs, alfa3D, alfa2D, alfaOOPS);
    }
    DRAVIK_TRACE("material::insertCTEs(...)")
}

void material::fillCTEs(const floatMap& values) {
    try {
        // Clearing comes first, so coefficients absent from the new map fall back to 0 instead of
        // keeping stored values. If the type is then refused, the material stays cleared.
        clearCTEs();
        insertCTEs(values);
    }
    DRAVIK_TRACE("material::fillCTEs(...)")
}

void material::insertCMEs(const floatMap& values) {
    try {
        if (values.empty()) return;
        // The type is checked before anything is stored, so a refused call leaves the map and the
        // vectors as they were.
        if (!isTyped(type))
            DRAVIK_RAISE("material::insertCMEs(...)", "This material type cannot receive CMEs");
        insertExpansion(type, values, CMEs, "beta", orthoCMEs, beta3D, beta2D, betaOOPS);
    }
    DRAVIK_TRACE("material::insertCMEs(...)")
}

void material::fillCMEs(const floatMap& values) {
    try {
        clearCMEs();
        insertCMEs(values);
    }
    DRAVIK_TRACE("material::fillCMEs(...)")
}

// ---------------------------------------------------------------------------
// Thermal and moisture data

void material::insertThermalData(const floatMap& values) {
    try {
        if (values.empty()) return;
        if (!isTyped(type))
            DRAVIK_RAISE("material::insertThermalData(...)",
                         "This material type cannot receive thermal data");
        insertConductivity(type, values, thermalData, "lambdaT", orthoLambdaT, lambdaT3D,
                           lambdaT2D);
        // The density is layered like the other values, so a call that gives just conductivities
        // keeps the stored rho, and Cp likewise. Without a stored or given value both are 0.
        const float newRho = layered(thermalData, values, "rho", 0.0f);
        storeGiven(thermalData, values, "rho");
        rho = newRho;
        const float newCp = layered(thermalData, values, "Cp", 0.0f);
        storeGiven(thermalData, values, "Cp");
        Cp = newCp;
    }
    DRAVIK_TRACE("material::insertThermalData(...)")
}

void material::fillThermalData(const floatMap& values) {
    try {
        // Besides the conductivities this drops rho and Cp, so the new map has to give them again
        // or they become 0.
        clearThermalData();
        insertThermalData(values);
    }
    DRAVIK_TRACE("material::fillThermalData(...)")
}

void material::insertMoistureData(const floatMap& values) {
    try {
        if (values.empty()) return;
        if (!isTyped(type))
            DRAVIK_RAISE("material::insertMoistureData(...)",
                         "This material type cannot receive Moisture data");
        // The same routine serves heat and moisture; the map, the key names and the two target
        // matrices are what differ.
        insertConductivity(type, values, moistureData, "lambdaH", orthoLambdaH, lambdaH3D,
                           lambdaH2D);
    }
    DRAVIK_TRACE("material::insertMoistureData(...)")
}

void material::fillMoistureData(const floatMap& values) {
    try {
        // After this step nothing stored can show through, so each conductivity comes from the
        // given map or from its default.
        clearMoistureData();
        insertMoistureData(values);
    }
    DRAVIK_TRACE("material::fillMoistureData(...)")
}

// ---------------------------------------------------------------------------
// Moduli
//
// The six matrices are built and inverted in scratch storage and taken over
// only once every inversion has succeeded, together with the map entries: a
// singular set of constants is refused with the material left as it was.

namespace {

// The letter c marks a compliance and s a stiffness, followed by 3 for the 6x6 matrix, 2 for the
// in-plane 3x3 and O for the out-of-plane 2x2. The sizes are set here, before the branches fill
// one half and the inversions the other.
struct moduliScratch {
    matrixN c3, s3, c2, s2, cO, sO;
    moduliScratch() : c3(6), s3(6), c2(3), s2(3), cO(2), sO(2) {}
};

// The array holds n * n values row by row, so entry (i, j) is values[i * n + j]; for n = 3, entry
// (1, 2) is values[5].
void setMatrix(matrixN& M, int n, const float* values) {
    M.initZero(n);
    float** m = M.getComponents();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m[i][j] = values[i * n + j];
}

} // namespace

// The result is dropped, so this call relies on the inversion raising an error for a singular
// matrix when quiet is false.
void material::insertModuli(const floatMap& values) { mergeModuli(values, false); }

// Returns true for an empty map as well, and false when an inversion reports a singular matrix.
// The quiet flag reaches just the inversions, so an unsuitable type is still raised as an error.
bool material::mergeModuli(const floatMap& values, bool quiet) {
    try {
        if (values.empty()) return true;
        if (!isTyped(type))
            DRAVIK_RAISE("material::insertModuli(...)", "This material type cannot receive moduli");
        moduliScratch w;

        // Entries of the moduli map written once the matrices are accepted.
        const char* const(&isoNames)[3] = materialKeys::isoModuli;
        // The loop that stores the results pairs isoValues with isoNames by index, so the names
        // must be listed as E, G, nu, the order used below.
        float isoValues[3];
        const char* const(&orthoNames)[9] = materialKeys::orthoModuli;
        // The same pairing holds here, and the code below reads the nine values as E1 E2 E3 G12
        // G23 G31 nu12 nu23 nu31.
        float orthoValues[9];
        float anisoValues[21];
        bool anisoSet[21] = {};

        if (type == 1) {
            float E = 0.0f, nu = 0.0f, G = 0.0f;
            fillOneFloat(moduli, "E", E);
            fillOneFloat(moduli, "nu", nu);
            fillOneFloat(moduli, "G", G);
            fillOneFloat(values, "E", E);
            fillOneFloat(values, "nu", nu);
            fillOneFloat(values, "G", G);
            // A nonzero G, stored or given, decides nu, and a given nu is then replaced by the
            // derived one. With E = 70 and G = 28, nu = 70 / 56 - 1 = 0.25; with E = 70, nu = 0.25
            // and no G, G = 70 / 2.5 = 28.
            if (G != 0.0f)
                nu = E / (2.0f * G) - 1.0f;
            else
                G = E / (2.0f * (1.0f + nu));
            isoValues[0] = E;
            isoValues[1] = G;
            isoValues[2] = nu;
            const float a = 1.0f / E, b = -nu / E, g = 1.0f / G;
            const float c3[36] = {a, b, b, 0, 0, 0,  //
                                  b, a, b, 0, 0, 0,  //
                                  b, b, a, 0, 0, 0,  //
                                  0, 0, 0, g, 0, 0,  //
                                  0, 0, 0, 0, g, 0,  //
                                  0, 0, 0, 0, 0, g};
            // These are the 11, 22 and 12 terms of the 3-D compliance. Inverting them on their own
            // gives the stiffness for zero stress in 33, 23 and 31, which differs from the same
            // entries of the 3-D stiffness.
            const float c2[9] = {a, b, 0, b, a, 0, 0, 0, g};
            const float cO[4] = {g, 0, 0, g};
            setMatrix(w.c3, 6, c3);
            setMatrix(w.c2, 3, c2);
            setMatrix(w.cO, 2, cO);
        } else if (type == 2) {
            float* v = orthoValues;
            for (int k = 0; k < 9; ++k) {
                v[k] = 0.0f;
                fillOneFloat(moduli, orthoNames[k], v[k]);
                fillOneFloat(values, orthoNames[k], v[k]);
            }
            const float E1 = v[0], E2 = v[1], G12 = v[3], G23 = v[4], G31 = v[5];
            const float nu12 = v[6], nu23 = v[7], nu31 = v[8];
            // A missing E3 becomes the geometric mean of E1 and E2: 160 and 10 give 40. The sign
            // test keeps the root away from a negative product. The value goes into v so that the
            // storing loop sees it too.
            if (v[2] == 0.0f && E1 * E2 > 0.0f) v[2] = std::sqrt(E1 * E2);
            const float E3 = v[2];
            // The reverse ratios are chosen to make the compliance symmetric. With E1 = 160, E2 =
            // 10 and nu12 = 0.32, nu21 is 0.02, and both -nu21 / E2 and -nu12 / E1 are -0.002. A
            // zero denominator gives a ratio of 0.
            const float nu21 = E1 != 0.0f ? nu12 * E2 / E1 : 0.0f;
            const float nu32 = E2 != 0.0f ? nu23 * E3 / E2 : 0.0f;
            const float nu13 = E3 != 0.0f ? nu31 * E1 / E3 : 0.0f;
            const float c3[36] = {1.0f / E1,    -nu21 / E2,   -nu31 / E3, 0, 0, 0,  //
                                  -nu12 / E1,   1.0f / E2,    -nu32 / E3, 0, 0, 0,  //
                                  -nu13 / E1,   -nu23 / E2,   1.0f / E3,  0, 0, 0,  //
                                  0, 0, 0, 1.0f / G23, 0, 0,                         //
                                  0, 0, 0, 0, 1.0f / G31, 0,                         //
                                  0, 0, 0, 0, 0, 1.0f / G12};
            const float c2[9] = {1.0f / E1, -nu21 / E2, 0, -nu12 / E1, 1.0f / E2, 0,
                                 0,         0,          1.0f / G12};
            // G31 stands before G23 here, although the 6x6 matrix lists 23 before 31.
            const float cO[4] = {1.0f / G31, 0, 0, 1.0f / G23};
            setMatrix(w.c3, 6, c3);
            setMatrix(w.c2, 3, c2);
            setMatrix(w.cO, 2, cO);
        } else {
            // Starting from the current stiffness lets a call change single coefficients and keep
            // the rest. After clearModuli it is all zero, so the given coefficients alone have to
            // make it regular.
            w.s3 = stiffness3D;
            for (const floatMap::value_type& entry : values) {
                const std::string& name = entry.first;
                // Keys that are not a C followed by four digits are passed over without an error,
                // as are those whose digits form no known pair.
                if (name.size() != 5 || name[0] != 'C') continue;
                if (!isDigit(name[1]) || !isDigit(name[2]) || !isDigit(name[3]) ||
                    !isDigit(name[4]))
                    continue;
                int i = pairIndex(name[1], name[2]);
                int j = pairIndex(name[3], name[4]);
                if (i < 0 || j < 0) continue;
                // "C2111" gives i = 5 and j = 0 and becomes (0, 5), the place "C1112" gives. If a
                // map holds both spellings, the one later in key order wins, in the matrix as well
                // as in the stored value.
                if (i > j) std::swap(i, j);
                w.s3.component(i, j) = entry.second;
                w.s3.component(j, i) = entry.second;
                // The 21 slots are the upper triangle row by row: (0, 5) is slot 5, (1, 1) slot 6
                // and (5, 5) slot 20. This depends on i <= j, which the swap above ensures.
                anisoValues[triangleIndex(i, j)] = entry.second;
                anisoSet[triangleIndex(i, j)] = true;
            }
            static const int inPlane[3] = {0, 1, 5};
            // Index 4 is 31 and index 3 is 23, which gives the 31, 23 order shared by the
            // out-of-plane matrices and vectors.
            static const int shear[2] = {4, 3};
            w.s2.initZero(3);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    w.s2.component(i, j) = w.s3.component(inPlane[i], inPlane[j]);
            w.sO.initZero(2);
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    w.sO.component(i, j) = w.s3.component(shear[i], shear[j]);
        }

        // Type 3 built stiffness and inverts it to compliance; the other types go the opposite
        // way. The chain stops at the first matrix that fails, and just the scratch matrices have
        // been written so far.
        const bool regular = type == 3 ? w.s3.inverseTo(w.c3, quiet) && w.s2.inverseTo(w.c2, quiet) &&
                                             w.sO.inverseTo(w.cO, quiet)
                                       : w.c3.inverseTo(w.s3, quiet) && w.c2.inverseTo(w.s2, quiet) &&
                                             w.cO.inverseTo(w.sO, quiet);
        if (!regular) return false;

        // From here on the new set is accepted. Taking over all six matrices at once keeps each
        // stiffness the inverse of its compliance.
        compliance3D = w.c3;
        stiffness3D = w.s3;
        compliance2D = w.c2;
        stiffness2D = w.s2;
        complianceOOPS = w.cO;
        stiffnessOOPS = w.sO;

        if (type == 1) {
            // Just the given keys are stored, with the value used in the calculation. After E = 70
            // and nu = 0.25 the derived G = 28 stays out of the map, so a later E = 140 alone
            // gives G = 56 instead of a changed nu.
            for (int k = 0; k < 3; ++k)
                if (values.count(isoNames[k]) != 0) moduli[isoNames[k]] = isoValues[k];
        } else if (type == 2) {
            // An E3 that was derived and not given stays out of the map in the same way, and
            // follows later changes of E1 and E2.
            for (int k = 0; k < 9; ++k)
                if (values.count(orthoNames[k]) != 0) moduli[orthoNames[k]] = orthoValues[k];
        } else {
            for (int i = 0; i < 6; ++i)
                for (int j = i; j < 6; ++j) {
                    const int k = triangleIndex(i, j);
                    if (!anisoSet[k]) continue;
                    // The name is rebuilt from the indices, so each coefficient has one key
                    // however it was spelled: slot (0, 5) is stored as "C1112". A second key for
                    // the same coefficient would otherwise remain beside it.
                    char name[6] = {'C', pairNames[i][0], pairNames[i][1], pairNames[j][0],
                                    pairNames[j][1], '\0'};
                    moduli[name] = anisoValues[k];
                }
        }
        return true;
    }
    DRAVIK_TRACE("material::insertModuli(...)")
}

void material::fillModuli(const floatMap& values) {
    try {
        // The old moduli are gone before the new ones are tried, so a refused set leaves the
        // material cleared and not with its former constants.
        clearModuli();
        insertModuli(values);
    }
    DRAVIK_TRACE("material::fillModuli(...)")
}

bool material::fillModuliIfRegular(const floatMap& values) {
    try {
        clearModuli();
        // A false result means a singular set, and the material is then left without moduli. An
        // empty map gives true, also with the moduli cleared, so true alone does not prove that a
        // stiffness is present.
        return mergeModuli(values, true);
    }
    DRAVIK_TRACE("material::fillModuliIfRegular(...)")
}

} // namespace cla
} // namespace dravik
