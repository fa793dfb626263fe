#ifndef DRAVIK_CLA_LAMINATE_WORKSPACE_HPP
#define DRAVIK_CLA_LAMINATE_WORKSPACE_HPP

// Scratch storage of the laminate calculations, passed to them by their
// callers instead of being kept in static storage: calculations that run at
// once (two threads, two scripts) never share it, and a caller that computes
// one response after the other reuses it, so that nothing is allocated per
// call once it has its sizes. Every member starts empty: building one costs
// no allocation.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CLA/laminate/laminate.hpp"
#include "CLA/load/load.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"

namespace dravik {
namespace cla {

// What the property getters at an angle turn and invert.
struct propertyScratch {
    algebra::matrixN T1;
    algebra::matrixN Sp;
    algebra::matrixN SpT;
    algebra::matrixN Gt;
    algebra::matrixN g;
    algebra::matrixN M;
    algebra::vectorN shear;
    algebra::vectorN V1;
    algebra::vectorN V2;
    algebra::vectorN F;
};

// The work of the property getters on given scratch storage. Each reports
// under the function text of the getter that it serves, so that a failure
// reads the same whoever asked.
struct laminateTerms {
    typedef algebra::vectorN laminate::*storedVector;

    // ABBD, G and g at theta.
    static void ABBD(const laminate& lam, float theta, algebra::matrixN& M, propertyScratch& s);
    static void G(const laminate& lam, float theta, algebra::matrixN& M, propertyScratch& s);
    static void g(const laminate& lam, float theta, algebra::matrixN& M, propertyScratch& s);
    // A stored in-plane triple (T1) or out-of-plane shear pair (Sp) at
    // theta, under the getter name.
    static void inPlane(const laminate& lam, const char* name, storedVector stored, float theta,
                        algebra::vectorN& V, propertyScratch& s);
    static void shear(const laminate& lam, const char* name, storedVector stored, float theta,
                      algebra::vectorN& V, propertyScratch& s);
    // g times a shear expansion term at theta (the term read by its own
    // getter, termName).
    static void shearStrains(const laminate& lam, const char* name, const char* termName,
                             storedVector term, float theta, algebra::vectorN& V,
                             propertyScratch& s);
    // The engineering constants of fill_engineering, the out-of-plane shear
    // ones only with shear set: without them, a laminate whose plies have no
    // shear moduli gives its fifteen others.
    static void engineering(const laminate& lam, float theta, bool shear,
                            std::map<std::string, float>& constants);
};

class laminate::workspace {
public:
    propertyScratch terms;

    // The load in the laminate's units, made when the load given is in
    // others.
    std::unique_ptr<load> convertedLoad;

    // The response: right-hand sides, expansion terms at theta, the systems
    // and the ply loop.
    algebra::vectorN F, q, g, gQ, Fgiven, qGiven, s, sf;
    algebra::vectorN aE1, aE2, aE3, as0, as1;
    algebra::vectorN bE1, bE2, bE3, bs0, bs1;
    algebra::matrixN stiffness, compliance, M6, M2, S2, C3;
    // The in-plane (3) and shear (2) rotations, each kept at its order.
    algebra::matrixN rot, rot2;
    algebra::vectorN ep, e0, kp, e3, s3, m3, tq, gm, gt, aS, bS;

    // The criteria: stresses carried into the units of a ply's material, and
    // the plies' integer identifiers, checked for doubles.
    algebra::vectorN converted;
    std::vector<int> plyIds;
};

} // namespace cla
} // namespace dravik

#endif
