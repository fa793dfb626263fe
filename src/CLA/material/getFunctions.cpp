/*
 * Hands out the matrices, vectors and single coefficients of a material as raw component pointers
 * or floats, either in the material's own axes or for an angle given in degrees. Array getters
 * share one path: a thread-owned slot supplies the storage, checks on matrix order and moduli
 * raise where the result depends on them, and a fill method writes the terms. The 3-D getters
 * leave this path at angle 0, where they return the member's own storage. Checks must come before
 * the pointers are returned, because callers get no size and no error flag. What a getter demands
 * depends on whether its result involves in-plane stiffness, out-of-plane shear or neither.
 */
#include <cmath>
#include <string>

#include "CLA/material/material.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace cla {

using algebra::matrixN;
using algebra::vectorN;

namespace {

// The getters hand out row pointers that their callers read without any
// size at hand: a material whose matrices were released by clear() is
// refused instead.
void requireOrder(const matrixN& M, int n, const char* functionText) {
    // Since clear() sets the orders to 0, a released matrix fails against each of the orders 6, 3
    // and 2 asked for here. A single comparison therefore covers both the released case and a
    // matrix of the wrong order.
    if (M.getSize() != n) DRAVIK_RAISE(functionText, "material matrix released by clear");
}

// True when no term of M is NaN, and with finite also none is infinite.
bool defined(const matrixN& M, bool finite) {
    // With order 0 the loops do not run and the answer is true, so a released matrix counts as
    // defined. That is why the matrix getters call requireOrder before they test the moduli.
    const int n = M.getSize();
    float** m = M.getComponents();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (finite ? !std::isfinite(m[i][j]) : std::isnan(m[i][j])) return false;
    return true;
}

} // namespace

// Infinite compliance terms alone stand for shear moduli left out and stay
// accepted.
std::string material::stiffnessFault() const {
    // The three matrices are held to different standards. The in-plane stiffness must be finite
    // throughout, while the two compliances only have to be free of NaN. For example, a
    // complianceOOPS term of 1/0 is infinite and passes, but 0/0 is NaN and is refused.
    if (defined(stiffness2D, true) && defined(compliance2D, false) &&
        defined(complianceOOPS, false))
        return std::string();
    // The name is built only once a fault is found, so the usual case costs no conversion of the
    // id. An empty return value means no fault, and the require functions below rely on that.
    std::string name;
    idfier::idfierToString(id, name);
    return "moduli of material " + name + " give an undefined stiffness";
}

// Stricter than stiffnessFault on the same matrix: an infinite term is a fault here too. A
// material with one shear modulus left out can thus still serve in-plane results while its
// out-of-plane shear results are refused.
std::string material::shearStiffnessFault() const {
    if (defined(complianceOOPS, true)) return std::string();
    std::string name;
    idfier::idfierToString(id, name);
    return "moduli of material " + name + " give no out-of-plane shear stiffness";
}

namespace {

// Turns the fault text into an exception that carries the name of the calling getter, so that the
// message points at the request and not at this helper.
void requireDefinedStiffness(const material& m, const char* functionText) {
    const std::string fault = m.stiffnessFault();
    if (!fault.empty()) DRAVIK_RAISE(functionText, fault);
}

// The matrices and vectors that hold the out-of-plane shear terms.
void requireDefinedShear(const material& m, const char* functionText) {
    // The general test runs first, so a NaN in complianceOOPS is reported as an undefined
    // stiffness. What is left for the second test to find is an infinite term, reported as a lack
    // of out-of-plane shear stiffness.
    requireDefinedStiffness(m, functionText);
    const std::string fault = m.shearStiffnessFault();
    if (!fault.empty()) DRAVIK_RAISE(functionText, fault);
}

} // namespace

// The getters below return storage of their own, which the next call of the
// same getter in the same thread overwrites: two threads never share it.

// ---------------------------------------------------------------------------
// 3-D stiffness and compliance: the angle 0 gives the member itself.

const float* const* material::getStiffnessMatrixComponents(float thetaDeg) const {
    // Declared ahead of the try block because the handler supplied by DRAVIK_TRACE also uses it,
    // and names declared inside the try are out of scope there.
    const char* const f = "material::getStiffnessMatrixComponents(float thetaDeg)";
    try {
        requireOrder(stiffness3D, 6, f);
        // The 3-D matrix includes the out-of-plane shear terms, so this getter needs the stricter
        // shear check even when the caller is only interested in the in-plane part.
        requireDefinedShear(*this, f);
        // The pointer refers to the material's own member here, so it follows later changes to the
        // material and must not outlive it. The result for another angle lives in the thread's
        // slot instead. Callers that may pass either angle have to respect both lifetimes.
        if (thetaDeg == 0.0f) return stiffness3D.getComponents();
        // One slot exists per thread for this function, not per material. A call on a second
        // material with a non-zero angle therefore overwrites the rows obtained from the first
        // one.
        thread_local threadOwned<matrixN> matSlot;
        matrixN& mat = matSlot.get(6);
        fill3DStiffnessMatrix(mat, thetaDeg);
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

const float* const* material::getComplianceMatrixComponents(float thetaDeg) const {
    const char* const f = "material::getComplianceMatrixComponents(float thetaDeg)";
    try {
        requireOrder(compliance3D, 6, f);
        requireDefinedShear(*this, f);
        // As in the stiffness getter, angle 0 exposes the member without a copy. -0.0f compares
        // equal to 0.0f and takes this way out too.
        if (thetaDeg == 0.0f) return compliance3D.getComponents();
        thread_local threadOwned<matrixN> matSlot;
        matrixN& mat = matSlot.get(6);
        fill3DComplianceMatrix(mat, thetaDeg);
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

// ---------------------------------------------------------------------------
// In-plane and out-of-plane shear stiffness and compliance, conductivities

const float* const* material::getInPlaneStiffnessMatrixComponents(float thetaDeg) const {
    const char* const f = "material::getInPlaneStiffnessMatrixComponents(float thetaDeg)";
    thread_local threadOwned<matrixN> matSlot;
    try {
        matrixN& mat = matSlot.get(3);
        requireOrder(stiffness2D, 3, f);
        // In-plane results need only the weaker check, so a material whose out-of-plane shear
        // moduli were left out is still accepted here. Calling requireDefinedShear instead would
        // refuse it.
        requireDefinedStiffness(*this, f);
        if (thetaDeg == 0.0f)
            fill2DStiffnessMatrix(mat);
        else
            fill2DStiffnessMatrix(mat, thetaDeg);
        // Unlike the 3-D getters, this one returns the slot at angle 0 as well. The rows are then
        // a snapshot that later changes to the material do not reach, but the next call in this
        // thread replaces them.
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

const float* const* material::getInPlaneComplianceMatrixComponents(float thetaDeg) const {
    const char* const f = "material::getInPlaneComplianceMatrixComponents(float thetaDeg)";
    thread_local threadOwned<matrixN> matSlot;
    try {
        matrixN& mat = matSlot.get(3);
        requireOrder(compliance2D, 3, f);
        // The check covers stiffness2D as well, so a compliance is refused when the stiffness that
        // goes with it is not finite, even if its own terms look usable.
        requireDefinedStiffness(*this, f);
        if (thetaDeg == 0.0f)
            fill2DComplianceMatrix(mat);
        else
            fill2DComplianceMatrix(mat, thetaDeg);
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

const float* const* material::getOOPSStiffnessMatrixComponents(float thetaDeg) const {
    const char* const f = "material::getOOPSStiffnessMatrixComponents(float thetaDeg)";
    thread_local threadOwned<matrixN> matSlot;
    try {
        matrixN& mat = matSlot.get(2);
        requireOrder(stiffnessOOPS, 2, f);
        // An infinite shear compliance stops the call here, before any rotation could combine it
        // with other terms: infinity times a zero sine, for instance, gives NaN.
        requireDefinedShear(*this, f);
        if (thetaDeg == 0.0f)
            fillOOPSStiffnessMatrix(mat);
        else
            fillOOPSStiffnessMatrix(mat, thetaDeg);
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

const float* const* material::getOOPSComplianceMatrixComponents(float thetaDeg) const {
    const char* const f = "material::getOOPSComplianceMatrixComponents(float thetaDeg)";
    thread_local threadOwned<matrixN> matSlot;
    try {
        matrixN& mat = matSlot.get(2);
        requireOrder(complianceOOPS, 2, f);
        // The compliance is held to the same rule as its stiffness. Infinite terms are refused
        // although the matrix stores them, so callers receive finite values at angle 0.
        requireDefinedShear(*this, f);
        if (thetaDeg == 0.0f)
            fillOOPSComplianceMatrix(mat);
        else
            fillOOPSComplianceMatrix(mat, thetaDeg);
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

const float* const* material::getInPlaneLambdaTMatrixComponents(float thetaDeg) const {
    const char* const f = "material::getInPlaneLambdaTMatrixComponents(float thetaDeg)";
    thread_local threadOwned<matrixN> matSlot;
    try {
        matrixN& mat = matSlot.get(2);
        // The order is the only condition here. No stiffness check is made, so conductivities can
        // still be read from a material whose moduli are missing or undefined.
        requireOrder(lambdaT2D, 2, f);
        if (thetaDeg == 0.0f)
            fill2DLambdaTMatrix(mat);
        else
            fill2DLambdaTMatrix(mat, thetaDeg);
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

const float* const* material::getInPlaneLambdaHMatrixComponents(float thetaDeg) const {
    const char* const f = "material::getInPlaneLambdaHMatrixComponents(float thetaDeg)";
    thread_local threadOwned<matrixN> matSlot;
    try {
        matrixN& mat = matSlot.get(2);
        requireOrder(lambdaH2D, 2, f);
        if (thetaDeg == 0.0f)
            fill2DLambdaHMatrix(mat);
        else
            fill2DLambdaHMatrix(mat, thetaDeg);
        return mat.getComponents();
    }
    DRAVIK_TRACE(f)
}

float material::getOOPLambdaT() const {
    const char* const f = "material::getOOPLambdaT(void)";
    try {
        requireOrder(lambdaT3D, 3, f);
        // Indices count from 0, so (2, 2) is the 33 term, through the thickness. It is taken from
        // the 3-D matrix, because the 2-D one has order 2 and holds no such term. The float is
        // returned by value and needs no thread slot.
        return lambdaT3D.component(2, 2);
    }
    DRAVIK_TRACE(f)
}

float material::getOOPLambdaH() const {
    const char* const f = "material::getOOPLambdaH(void)";
    try {
        requireOrder(lambdaH3D, 3, f);
        // Same index as for the thermal conductivity; until moisture data replace it, this term
        // has the 1e-25 set by initConductivity rather than 0.
        return lambdaH3D.component(2, 2);
    }
    DRAVIK_TRACE(f)
}

// ---------------------------------------------------------------------------
// Through-thickness expansion coefficients: component 33 of the 3-D vectors.

float material::getAlfa33(const char* functionText) const {
    // The caller passes its own name for the error text, and no trace is added here. The size test
    // comes first because component 2 does not exist in a vector released by clear().
    if (alfa3D.getSize() != 6) DRAVIK_RAISE(functionText, "material vector released by clear");
    return alfa3D.component(2);
}

float material::getBeta33(const char* functionText) const {
    if (beta3D.getSize() != 6) DRAVIK_RAISE(functionText, "material vector released by clear");
    return beta3D.component(2);
}

// ---------------------------------------------------------------------------
// Expansion vectors

const float* material::getInPlaneAlfaVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        // The moduli are not checked for the plain expansion vectors; an undefined stiffness does
        // not prevent reading them.
        vectorN& vect = vectSlot.get(3);
        if (thetaDeg == 0.0f)
            fill2DalfaVector(vect);
        else
            fill2DalfaVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getInPlaneAlfaVectorComponents(float thetaDeg)")
}

const float* material::getInPlaneBetaVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        vectorN& vect = vectSlot.get(3);
        if (thetaDeg == 0.0f)
            fill2DbetaVector(vect);
        else
            fill2DbetaVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getInPlaneBetaVectorComponents(float thetaDeg)")
}

const float* material::getInPlaneAlfaEVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        vectorN& vect = vectSlot.get(3);
        // Unlike the plain expansion vector, this one is refused when the stiffness is undefined,
        // so that NaN or infinite moduli do not reach the caller through the result.
        requireDefinedStiffness(*this, "material::getInPlaneAlfaEVectorComponents(float thetaDeg)");
        if (thetaDeg == 0.0f)
            fill2DalfaEVector(vect);
        else
            fill2DalfaEVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getInPlaneAlfaEVectorComponents(float thetaDeg)")
}

const float* material::getInPlaneBetaEVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        vectorN& vect = vectSlot.get(3);
        requireDefinedStiffness(*this, "material::getInPlaneBetaEVectorComponents(float thetaDeg)");
        if (thetaDeg == 0.0f)
            fill2DbetaEVector(vect);
        else
            fill2DbetaEVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getInPlaneBetaEVectorComponents(float thetaDeg)")
}

const float* material::getOOPSAlfaVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        // Out-of-plane vectors have two components, one per transverse shear, against three for
        // the in-plane ones. A caller must not read a third value.
        vectorN& vect = vectSlot.get(2);
        if (thetaDeg == 0.0f)
            fillOOPSalfaVector(vect);
        else
            fillOOPSalfaVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getOOPSAlfaVectorComponents(float thetaDeg)")
}

const float* material::getOOPSBetaVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        vectorN& vect = vectSlot.get(2);
        if (thetaDeg == 0.0f)
            fillOOPSbetaVector(vect);
        else
            fillOOPSbetaVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getOOPSBetaVectorComponents(float thetaDeg)")
}

const float* material::getOOPSAlfaGVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        vectorN& vect = vectSlot.get(2);
        // The shear variant of the check is needed here: stiffnessFault alone accepts the infinite
        // compliance of a shear modulus left out.
        requireDefinedShear(*this, "material::getOOPSAlfaGVectorComponents(float thetaDeg)");
        if (thetaDeg == 0.0f)
            fillOOPSalfaGVector(vect);
        else
            fillOOPSalfaGVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getOOPSAlfaGVectorComponents(float thetaDeg)")
}

const float* material::getOOPSBetaGVectorComponents(float thetaDeg) const {
    thread_local threadOwned<vectorN> vectSlot;
    try {
        vectorN& vect = vectSlot.get(2);
        // Each getter has its own slot, so this result and that of getOOPSAlfaGVectorComponents
        // can be held at the same time in one thread.
        requireDefinedShear(*this, "material::getOOPSBetaGVectorComponents(float thetaDeg)");
        if (thetaDeg == 0.0f)
            fillOOPSbetaGVector(vect);
        else
            fillOOPSbetaGVector(vect, thetaDeg);
        return vect.getComponents();
    }
    DRAVIK_TRACE("material::getOOPSBetaGVectorComponents(float thetaDeg)")
}

} // namespace cla
} // namespace dravik
