#include "CLA/material/material.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

using algebra::matrixN;
using algebra::vectorN;

namespace {

// sig = C (eps - deltaT alfa - deltaH beta), epsSig = S sig. The thermal and
// moisture terms are skipped when their change is exactly 0 (a NaN is not).
// The strain reduced by the expansion is formed in epsSig, which is written
// last: sig and epsSig are distinct, and either may be eps itself.
void stressFromStrain(float deltaT, float deltaH, const vectorN& eps, const vectorN& alfa,
                      const vectorN& beta, const matrixN& stiffness, const matrixN& compliance,
                      vectorN& sig, vectorN& epsSig) {
    epsSig = eps;
    if (deltaT != 0.0f) epsSig.addProduct(-deltaT, alfa);
    if (deltaH != 0.0f) epsSig.addProduct(-deltaH, beta);
    sig.setToProduct(stiffness, epsSig);
    epsSig.setToProduct(compliance, sig);
}

} // namespace

void material::calcStressTensor(float deltaT, float deltaH, const vectorN& eps, vectorN& sig,
                                vectorN& epsSig) const {
    try {
        if (eps.getSize() != 6)
            DRAVIK_RAISE("material::calcStressTensor", "invalid eps vector size");
        stressFromStrain(deltaT, deltaH, eps, alfa3D, beta3D, stiffness3D, compliance3D, sig,
                         epsSig);
    }
    DRAVIK_TRACE("material::calcStressTensor(...)")
}

void material::calcInPlaneStressTensor(float deltaT, float deltaH, const vectorN& eps,
                                       vectorN& sig, vectorN& epsSig) const {
    try {
        if (eps.getSize() != 3)
            DRAVIK_RAISE("material::calcInPlaneStressTensor", "invalid eps2D vector size");
        stressFromStrain(deltaT, deltaH, eps, alfa2D, beta2D, stiffness2D, compliance2D, sig,
                         epsSig);
    }
    DRAVIK_TRACE("material::calcInPlaneStressTensor(...)")
}

} // namespace cla
} // namespace dravik
