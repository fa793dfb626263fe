/*
 * Reads results out of a laminate: stiffness, compliance and expansion terms, engineering
 * constants, thermal and moisture state, laminate and ply strains and stresses, and ply criteria
 * with their extremes. The usual path is to check a flag of the laminate, copy the stored value to
 * the caller's output and turn that copy by theta. Derived results stack one getter on another, so
 * the expansion strains come from the inverted stiffness and two force terms. What is kept between
 * calls is thread-local scratch, and a getter that calls another must not share its scratch with
 * it. The flags guard the order of use: propertiesCalculated for the stiffness side, Mdefined for
 * strains, forces and criteria, Tdefined and Hdefined for temperature and moisture.
 */
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/plyPosition.hpp"
#include "CLA/laminate/workspace.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace cla {

using algebra::matrixN;
using algebra::vectorN;

namespace {

typedef laminate::ply ply;
// Fits the static builders getT1 and getTt, so one helper can turn force-like or strain-like
// triples according to the builder it is handed.
typedef void (*rotationBuilder)(float, matrixN&);
// Points at a public const getter. A call through it runs that getter's own flag check, rotation
// and tracing.
typedef void (laminate::*vectorFill)(float, vectorN&) const;
// One row per layer. Column j of a row belongs to entry j of the names vector that travels with
// the map, and pickExtremes relies on this pairing.
typedef std::map<idfier, std::vector<float>> criterionValues;

// Each text belongs to one guard: propertiesCalculated, Mdefined, Tdefined and Hdefined for the
// first four in this order, shearDefined for the last.
const char* const notCalculated = "laminate properties are not calculated yet.";
const char* const mechanicalUndefined = "laminate mechanical loading undefined.";
const char* const thermalUndefined = "laminate thermal loading undefined.";
const char* const moistureUndefined = "laminate moisture loading undefined.";
const char* const shearUndefined = "laminate out-of-plane shear stiffness undefined.";

// The out-of-plane shear stiffness, NaN when a ply material has no shear
// moduli.
bool shearDefined(const matrixN& G) {
    // A single NaN refuses the whole matrix, because the rotation and the inverse mix the
    // components and would spread it over the result.
    const int n = G.getSize();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (std::isnan(G.component(i, j))) return false;
    return true;
}

// The precondition of an operation: raises under its function text when the
// flag is false.
void require(bool flag, const char* functionText, const char* message) {
    if (!flag) DRAVIK_RAISE(functionText, message);
}

// A stored in-plane triple in axes turned by theta (T1, tensor shear). The
// rotation is built first: an angle it refuses leaves V as it was.
void inPlaneAt(const vectorN& stored, float theta, matrixN& T1, vectorN& V) {
    // The angle test stands on both sides of the copy. At exactly zero the result is the stored
    // vector with no rounding added, and T1 keeps whatever it held before.
    if (theta != 0.0f) laminate::getT1(theta, T1);
    // The copy has to precede the rotation because rotateVector works in place on V.
    V = stored;
    if (theta != 0.0f) laminate::rotateVector(T1, V);
}

// A stored out-of-plane shear pair in axes turned by theta.
void shearAt(const vectorN& stored, float theta, matrixN& Sp, vectorN& V) {
    // No copy is needed for a turned pair, since the product below goes straight from stored to V.
    // At zero the stored pair is returned exactly and Sp is not built.
    if (theta == 0.0f) {
        V = stored;
        return;
    }
    laminate::getSp(theta, Sp);
    V.setToProduct(Sp, stored);
}

// A stored 2x2 matrix in axes turned by theta: Sp M Sp^T.
void shearMatrixAt(const matrixN& stored, float theta, matrixN& Sp, matrixN& SpT, matrixN& M) {
    // A 2x2 tensor takes the rotation on both sides, where the pair in shearAt takes it once. A
    // quarter turn, for example, makes a diagonal of 5 and 3 into one of 3 and 5.
    if (theta == 0.0f) {
        M = stored;
        return;
    }
    laminate::getSp(theta, Sp);
    SpT.setToTranspose(Sp);
    M.setToProduct(Sp, stored, SpT);
}

// Free expansion strains and curvatures: the compliance at theta times the
// two force terms of the family, stacked.
void expansionStrains(const laminate& lam, float theta, vectorFill first, vectorFill second,
                      propertyScratch& s, vectorN& out) {
    // The compliance and both force terms come back already turned to theta, so the product needs
    // no further rotation. The getters called here work in scratch of their own, which keeps s.M
    // and s.V1 intact while the next one runs.
    lam.fill_abbd_matrix(theta, s.M);
    (lam.*first)(theta, s.V1);
    (lam.*second)(theta, s.V2);
    // Components 0 to 2 take the first term and 3 to 5 the second, matching the force and moment
    // rows of the 6x6 compliance. For fill_alfa0_vector these are alfaEh1 and alfaEh2.
    s.F.setSize(6);
    float* v = s.F.getComponents();
    for (int i = 0; i < 3; ++i) {
        v[i] = s.V1.getComponents()[i];
        v[i + 3] = s.V2.getComponents()[i];
    }
    out.setToProduct(s.M, s.F);
}

// Strains (offset 0) or curvatures (offset 3) of a full expansion vector.
void expansionHalf(const laminate& lam, float theta, vectorFill full, int offset, vectorN& F,
                   vectorN& out) {
    (lam.*full)(theta, F);
    // F and out must be different vectors: out is cut to three components here while F still has
    // to be read up to index offset + 2.
    out.setSize(3);
    for (int i = 0; i < 3; ++i) out.getComponents()[i] = F.getComponents()[i + offset];
}

// Three components of a stored laminate vector, turned by theta with the
// given rotation.
void tripleAt(const vectorN& stored, int offset, float theta, rotationBuilder build, matrixN& R,
              vectorN& V) {
    // The builder runs before V is touched, so a refused angle leaves the output as it was. The
    // stored vector must hold at least offset + 3 components; the getters that call this check for
    // a size of 6 beforehand.
    if (theta != 0.0f) build(theta, R);
    V.setSize(3);
    for (int i = 0; i < 3; ++i) V.getComponents()[i] = stored.getComponents()[offset + i];
    if (theta != 0.0f) laminate::rotateVector(R, V);
}

// Bodies of the getters of the stored expansion terms and of the strains they
// give: each is refused under the getter's name while the properties are not
// calculated and traced as "name(...)".
std::string traced(const char* name) { return std::string(name) + "(...)"; }

// The thread's scratch of a getter: a failure to make it at the thread's
// first call is the getter's, traced as its others.
propertyScratch& scratchOf(threadOwned<propertyScratch>& slot, const char* name) {
    // The callers fetch their scratch before they enter the try block of the laminateTerms
    // function, so without this block an error from the slot would not carry the getter's name.
    try {
        return slot.get();
    }
    DRAVIK_TRACE(traced(name).c_str())
}

// The scratch storage of the getters that call other getters is their own:
// kept by the thread from the first call on, it makes a repeated call
// allocate nothing.
void expansionGetter(const laminate& lam, bool calculated, const char* name, vectorFill first,
                     vectorFill second, float theta, vectorN& V) {
    try {
        // Tested here first so that the refusal carries the name of the getter that was called.
        // Otherwise fill_abbd_matrix, which has the same guard, would be the one to raise.
        require(calculated, name, notCalculated);
        // One slot serves the four six-component expansion getters. This holds as long as nothing
        // reached from expansionStrains comes back into expansionGetter, which would overwrite s
        // halfway.
        thread_local threadOwned<propertyScratch> sSlot;
        propertyScratch& s = sSlot.get();
        expansionStrains(lam, theta, first, second, s, V);
    }
    DRAVIK_TRACE(traced(name).c_str())
}

// Runs a six-component getter into scratch and copies one half of it. No flag is tested here: the
// full getter does that and raises under its own name, and this function adds its trace on top. F
// is a separate slot because expansionGetter is busy with its own scratch during the call.
void halfGetter(const laminate& lam, const char* name, vectorFill full, int offset, float theta,
                vectorN& V) {
    try {
        thread_local threadOwned<vectorN> FSlot;
        vectorN& F = FSlot.get();
        expansionHalf(lam, theta, full, offset, F, V);
    }
    DRAVIK_TRACE(traced(name).c_str())
}

// An empty filter means no restriction, so a caller whose selection turns out empty gets all
// layers, not none.
bool admitted(const std::set<idfier>& filter, const idfier& layer) {
    return filter.empty() || filter.find(layer) != filter.end();
}

// One vector of every computed and admitted position, keyed by layer.
void plyVectors(const std::vector<ply>& plies, vectorN ply::position::*field,
                std::map<idfier, vectorN>& values, const std::set<idfier>& filter) {
    // The map is replaced, not merged. The getters test their flag before they come here, so a
    // refused call leaves the caller's earlier map in place.
    values.clear();
    const int n = static_cast<int>(plies.size());
    for (int index = 0; index < n; ++index) {
        const ply& p = plies[index];
        for (const plyPosition& pos : plyPositions) {
            // Positions that were not computed are left out without an error, so the map can hold
            // fewer entries than plies times positions, or none.
            if (!(pos.of(p).done)) continue;
            // The key pairs the zero-based index of the ply with the name of the position.
            // plyVectorsToLaminate takes the index back out of the key to find the ply's angle, so
            // the numbering must stay the same in both.
            idfier layer(index, pos.name);
            if (!admitted(filter, layer)) continue;
            values.emplace(layer, pos.of(p).*field);
        }
    }
}

// Ply-axis vectors turned into the laminate axes at theta: the in-plane
// triple (11, 22, 12) by the given rotation, the shear pair (31, 23) by Sp.
void plyVectorsToLaminate(const std::vector<ply>& plies, float theta, rotationBuilder build,
                          matrixN& R3, matrixN& R2, vectorN& p, vectorN& q, vectorN& r,
                          std::map<idfier, vectorN>& values) {
    // Sizes are set before the component pointers are taken. The pointers then serve for the whole
    // loop and are read again after each rotation, so p and q must not be resized further down.
    p.setSize(3);
    q.setSize(2);
    float* pv = p.getComponents();
    float* qv = q.getComponents();
    for (std::map<idfier, vectorN>::value_type& entry : values) {
        // The vector stands in ply axes and is wanted in axes at theta, so the turn is the
        // difference of the two angles. With theta 30 and a ply at 45, a is -15; with theta equal
        // to the ply angle it is 0.
        const float a = theta - plies[entry.first.intId].angle;
        float* v = entry.second.getComponents();
        pv[0] = v[0];
        pv[1] = v[1];
        // Index 2, the normal component through the thickness, is neither read nor written,
        // because a turn about the laminate normal does not change it.
        pv[2] = v[5];
        // The pair is (31, 23) but the vector stores 23 at index 3 and 31 at index 4, hence the
        // crossed indices here and again when r is written back.
        qv[0] = v[4];
        qv[1] = v[3];
        build(a, R3);
        laminate::rotateVector(R3, p);
        laminate::getSp(a, R2);
        // The result goes to r because q is an operand of the product. The in-plane triple needs
        // no such vector since it is turned in place.
        r.setToProduct(R2, q);
        v[0] = pv[0];
        v[1] = pv[1];
        v[5] = pv[2];
        v[4] = r.getComponents()[0];
        v[3] = r.getComponents()[1];
    }
}

// One scalar of every computed and admitted position whose flag is set.
void plyScalars(const std::vector<ply>& plies, bool ply::position::*flag,
                float ply::position::*field, std::map<idfier, float>& values,
                const std::set<idfier>& filter) {
    values.clear();
    const int n = static_cast<int>(plies.size());
    for (int index = 0; index < n; ++index) {
        const ply& p = plies[index];
        for (const plyPosition& pos : plyPositions) {
            // Both flags belong to the position, not to the laminate. The laminate-wide flag
            // tested by the getter does not replace them: a position without its own flag is
            // simply absent from the map.
            if (!(pos.of(p).done) || !(pos.of(p).*flag)) continue;
            idfier layer(index, pos.name);
            if (!admitted(filter, layer)) continue;
            values.emplace(layer, pos.of(p).*field);
        }
    }
}

// Criteria by short name: unknown names are skipped (with the warning of the
// criterion table), the evaluated ones appended to names.
void criteriaByName(const laminate& lam, const dataBase* db, int kind, float fos,
                    const std::vector<std::string>& requested,
                    std::vector<std::string>& evaluatedNames,
                    std::map<idfier, std::vector<float>>& values,
                    const std::set<idfier>& filter) {
    std::vector<int> ids;
    ids.reserve(requested.size());
    for (const std::string& name : requested) {
        // The ids keep the order of the request, and a name given twice is passed on twice.
        const int id = allowables::critType::getCritId(name);
        if (id != allowables::critType::NONE) ids.push_back(id);
    }
    // The kind selects the quantity: getPliesRF passes 3, getPliesFI 2 and getPliesSD 1. The ids
    // that were evaluated come back in their own vector, and the names are taken from that one
    // rather than from the request so that they describe the columns of values.
    std::vector<int> evaluated;
    lam.calcPliesCrit(db, kind, fos, ids, evaluated, values, filter);
    // Names are added behind those already there. A caller that hands in a vector with two old
    // names finds the name of column 0 at index 2.
    for (int id : evaluated) evaluatedNames.push_back(allowables::critType::getCritName(id));
}

// The smallest (largest) value of each column named in names and the first
// layer in key order that holds it. Interlaminar shear is evaluated at ply
// bottoms only: the values that stand in for it at the other positions are
// no results and take no part. A column without any result gives the value
// none and a nil layer; no layer at all gives no column.
const float noFailure = std::numeric_limits<float>::infinity();

// One pass over the map keeps a running best for each column. Both comparisons are strict, so a
// tie stays with the earlier layer: rows of 1.4, 1.2 and 1.2 give the smallest value 1.2 and the
// second layer. Each row must be at least as long as names.
void pickExtremes(const criterionValues& values,
                  const std::vector<std::string>& names, bool largest, float none,
                  std::vector<idfier>& layers, std::vector<float>& extremes) {
    layers.clear();
    extremes.clear();
    if (values.empty()) return;
    const std::size_t n = names.size();
    // The columns are known here only by name, so the interlaminar shear column has to be
    // recognised by its text.
    const std::string& ilssName = allowables::critType::getCritName(allowables::critType::Ilss);
    layers.assign(n, idfier());
    extremes.assign(n, none);
    // The starting value none cannot serve as a first candidate, so the first result of a column
    // is taken whatever it is. Without this flag a smallest value sought from 0 would stay 0 when
    // the rows hold 0.8 and 0.5, and nothing would ever exceed an infinite start.
    std::vector<bool> found(n, false);
    for (const std::map<idfier, std::vector<float>>::value_type& entry : values) {
        const std::vector<float>& row = entry.second;
        // The position name Inf marks a ply bottom. A filter that admits no such position leaves
        // the interlaminar shear column at none with a nil layer, while the other columns are
        // filled as usual.
        const bool bottom = entry.first.strId == "Inf";
        for (std::size_t j = 0; j < n; ++j) {
            if (!bottom && names[j] == ilssName) continue;
            const bool better = largest ? row[j] > extremes[j] : row[j] < extremes[j];
            if (!found[j] || better) {
                extremes[j] = row[j];
                layers[j] = entry.first;
                found[j] = true;
            }
        }
    }
}

// The extremes of the criteria that byPly evaluates into a names vector and
// a values map of its own. evaluatedNames is replaced by those names, one per
// extreme, once the values are known: a failure leaves it as it was.
template <class ByPly>
void extremesOf(ByPly byPly, bool largest, float none, std::vector<std::string>& evaluatedNames,
                std::vector<idfier>& layers, std::vector<float>& extremes) {
    // Fresh containers are needed because the by-ply getters append to the names they receive;
    // older names would shift them against the columns.
    std::vector<std::string> names;
    criterionValues values;
    byPly(names, values);
    pickExtremes(values, names, largest, none, layers, extremes);
    // Swapping vectors does not throw, so once the extremes are found this last step cannot fail.
    evaluatedNames.swap(names);
}

} // namespace

// ---------------------------------------------------------------------------
// Stiffness and expansion terms at an angle

void laminateTerms::ABBD(const laminate& lam, float theta, matrixN& M, propertyScratch& s) {
    try {
        require(lam.propertiesCalculated, "laminate::fill_ABBD_matrix", notCalculated);
        // T1 is built before M is assigned, so an angle that getT1 refuses leaves the caller's
        // matrix as it was.
        if (theta != 0.0f) laminate::getT1(theta, s.T1);
        M = lam.ABBD;
        if (theta != 0.0f) laminate::rotateMatrix(s.T1, M);
    }
    DRAVIK_TRACE("laminate::fill_ABBD_matrix(...)")
}

void laminateTerms::G(const laminate& lam, float theta, matrixN& M, propertyScratch& s) {
    try {
        require(lam.propertiesCalculated, "laminate::fill_G_matrix", notCalculated);
        // The stored matrix is tested before anything is copied, so an undefined shear stiffness
        // leaves M untouched.
        require(shearDefined(lam.G), "laminate::fill_G_matrix", shearUndefined);
        shearMatrixAt(lam.G, theta, s.Sp, s.SpT, M);
    }
    DRAVIK_TRACE("laminate::fill_G_matrix(...)")
}

// Turns the shear stiffness first and inverts it afterwards, calling G with the same scratch. That
// works because G writes only s.Sp, s.SpT and its output, here s.Gt. An undefined stiffness is
// raised under the name of fill_G_matrix and then traced through this function as well.
void laminateTerms::g(const laminate& lam, float theta, matrixN& M, propertyScratch& s) {
    try {
        require(lam.propertiesCalculated, "laminate::fill_g_matrix", notCalculated);
        G(lam, theta, s.Gt, s);
        M.setToInverse(s.Gt, false);
    }
    DRAVIK_TRACE("laminate::fill_g_matrix(...)")
}

// Serves every in-plane force term through a member pointer. The name is used for both the refusal
// and the trace, so it must be the name of the public getter on whose behalf the call is made.
void laminateTerms::inPlane(const laminate& lam, const char* name, storedVector stored,
                            float theta, vectorN& V, propertyScratch& s) {
    try {
        require(lam.propertiesCalculated, name, notCalculated);
        inPlaneAt(lam.*stored, theta, s.T1, V);
    }
    DRAVIK_TRACE(traced(name).c_str())
}

void laminateTerms::shear(const laminate& lam, const char* name, storedVector stored, float theta,
                          vectorN& V, propertyScratch& s) {
    try {
        require(lam.propertiesCalculated, name, notCalculated);
        // The stored shear terms are refused together with the shear stiffness, although G itself
        // takes no part in their rotation.
        require(shearDefined(lam.G), name, shearUndefined);
        shearAt(lam.*stored, theta, s.Sp, V);
    }
    DRAVIK_TRACE(traced(name).c_str())
}

// Multiplies the shear compliance by a shear force term, both at theta. The two inner calls share
// s: g leaves its result in s.g, and the shear call after it rebuilds s.Sp but does not write s.g.
// A failure in the term is reported under termName first and then traced under name.
void laminateTerms::shearStrains(const laminate& lam, const char* name, const char* termName,
                                 storedVector term, float theta, vectorN& V,
                                 propertyScratch& s) {
    try {
        require(lam.propertiesCalculated, name, notCalculated);
        g(lam, theta, s.g, s);
        shear(lam, termName, term, theta, s.shear, s);
        V.setToProduct(s.g, s.shear);
    }
    DRAVIK_TRACE(traced(name).c_str())
}

// The public getters, each with scratch storage of its own, kept by the
// thread from its first call on: a repeated call allocates nothing. The
// getters of one family share a helper's storage, which none of them uses
// while another runs.

namespace {

// The slot is shared by the six alfaEh and betaEh getters. laminateTerms::inPlane calls no public
// getter, so the scratch cannot be entered a second time during a call.
void inPlaneTerm(const laminate& lam, const char* name, laminateTerms::storedVector stored,
                 float theta, vectorN& V) {
    thread_local threadOwned<propertyScratch> sSlot;
    propertyScratch& s = scratchOf(sSlot, name);
    laminateTerms::inPlane(lam, name, stored, theta, V, s);
}

void shearTerm(const laminate& lam, const char* name, laminateTerms::storedVector stored,
               float theta, vectorN& V) {
    thread_local threadOwned<propertyScratch> sSlot;
    propertyScratch& s = scratchOf(sSlot, name);
    laminateTerms::shear(lam, name, stored, theta, V, s);
}

// The scratch is passed down to laminateTerms instead of going through fill_g_matrix and the shear
// getters, so one object covers the compliance, the term and the product.
void shearStrainsTerm(const laminate& lam, const char* name, const char* termName,
                      laminateTerms::storedVector term, float theta, vectorN& V) {
    thread_local threadOwned<propertyScratch> sSlot;
    propertyScratch& s = scratchOf(sSlot, name);
    laminateTerms::shearStrains(lam, name, termName, term, theta, V, s);
}

} // namespace

// The slot is local to this function, which lets fill_abbd_matrix and the engineering constants
// call it while they hold matrices of their own.
void laminate::fill_ABBD_matrix(float theta, matrixN& M) const {
    thread_local threadOwned<propertyScratch> sSlot;
    propertyScratch& s = scratchOf(sSlot, "laminate::fill_ABBD_matrix");
    laminateTerms::ABBD(*this, theta, M, s);
}

void laminate::fill_G_matrix(float theta, matrixN& M) const {
    thread_local threadOwned<propertyScratch> sSlot;
    propertyScratch& s = scratchOf(sSlot, "laminate::fill_G_matrix");
    laminateTerms::G(*this, theta, M, s);
}

void laminate::fill_g_matrix(float theta, matrixN& M) const {
    thread_local threadOwned<propertyScratch> sSlot;
    propertyScratch& s = scratchOf(sSlot, "laminate::fill_g_matrix");
    laminateTerms::g(*this, theta, M, s);
}

// This getter and the five after it differ only in the stored member and in the name used for
// errors. The two have to be changed together.
void laminate::fill_alfaEh1_vector(float theta, vectorN& V) const {
    inPlaneTerm(*this, "laminate::fill_alfaEh1_vector", &laminate::alfaEh1, theta, V);
}

void laminate::fill_alfaEh2_vector(float theta, vectorN& V) const {
    inPlaneTerm(*this, "laminate::fill_alfaEh2_vector", &laminate::alfaEh2, theta, V);
}

void laminate::fill_alfaEh3_vector(float theta, vectorN& V) const {
    inPlaneTerm(*this, "laminate::fill_alfaEh3_vector", &laminate::alfaEh3, theta, V);
}

void laminate::fill_betaEh1_vector(float theta, vectorN& V) const {
    inPlaneTerm(*this, "laminate::fill_betaEh1_vector", &laminate::betaEh1, theta, V);
}

void laminate::fill_betaEh2_vector(float theta, vectorN& V) const {
    inPlaneTerm(*this, "laminate::fill_betaEh2_vector", &laminate::betaEh2, theta, V);
}

void laminate::fill_betaEh3_vector(float theta, vectorN& V) const {
    inPlaneTerm(*this, "laminate::fill_betaEh3_vector", &laminate::betaEh3, theta, V);
}

// The shear terms have two components and turn by Sp, so they go through shearTerm and are also
// refused when the shear stiffness is undefined.
void laminate::fill_alfaGh1_vector(float theta, vectorN& V) const {
    shearTerm(*this, "laminate::fill_alfaGh1_vector", &laminate::alfaGh1, theta, V);
}

void laminate::fill_alfaGh2_vector(float theta, vectorN& V) const {
    shearTerm(*this, "laminate::fill_alfaGh2_vector", &laminate::alfaGh2, theta, V);
}

void laminate::fill_betaGh1_vector(float theta, vectorN& V) const {
    shearTerm(*this, "laminate::fill_betaGh1_vector", &laminate::betaGh1, theta, V);
}

void laminate::fill_betaGh2_vector(float theta, vectorN& V) const {
    shearTerm(*this, "laminate::fill_betaGh2_vector", &laminate::betaGh2, theta, V);
}

// The second name is that of the getter for the force term. It appears in an error raised while
// that term is read, so it has to match the member passed beside it.
void laminate::fill_alfas0_vector(float theta, vectorN& V) const {
    shearStrainsTerm(*this, "laminate::fill_alfas0_vector", "laminate::fill_alfaGh1_vector",
                     &laminate::alfaGh1, theta, V);
}

void laminate::fill_alfas1_vector(float theta, vectorN& V) const {
    shearStrainsTerm(*this, "laminate::fill_alfas1_vector", "laminate::fill_alfaGh2_vector",
                     &laminate::alfaGh2, theta, V);
}

void laminate::fill_betas0_vector(float theta, vectorN& V) const {
    shearStrainsTerm(*this, "laminate::fill_betas0_vector", "laminate::fill_betaGh1_vector",
                     &laminate::betaGh1, theta, V);
}

void laminate::fill_betas1_vector(float theta, vectorN& V) const {
    shearStrainsTerm(*this, "laminate::fill_betas1_vector", "laminate::fill_betaGh2_vector",
                     &laminate::betaGh2, theta, V);
}

// ---------------------------------------------------------------------------
// Compliance and free expansion

void laminate::fill_abbd_matrix(float theta, matrixN& M) const {
    try {
        // This matrix belongs to the function alone. The stiffness getter called below fills it
        // but works in another slot.
        thread_local threadOwned<matrixN> stiffnessSlot;
        matrixN& stiffness = stiffnessSlot.get();
        require(propertiesCalculated, "laminate::fill_abbd_matrix", notCalculated);
        // The stiffness is turned before it is inverted, so the compliance comes out at theta and
        // needs no rotation rule of its own. M is written only by the inverse, so a refusal by the
        // stiffness getter leaves it unchanged.
        fill_ABBD_matrix(theta, stiffness);
        M.setToInverse(stiffness, false);
    }
    DRAVIK_TRACE("laminate::fill_abbd_matrix(...)")
}

// Pairs the first and second force terms as the upper and lower half of the load vector.
void laminate::fill_alfa0_vector(float theta, vectorN& V) const {
    expansionGetter(*this, propertiesCalculated, "laminate::fill_alfa0_vector",
                    &laminate::fill_alfaEh1_vector, &laminate::fill_alfaEh2_vector, theta, V);
}

// Shifted by one against fill_alfa0_vector: the second term is now the upper half and the third
// the lower. The second term therefore enters both results, in different places. The beta getters
// follow the same pattern.
void laminate::fill_alfa1_vector(float theta, vectorN& V) const {
    expansionGetter(*this, propertiesCalculated, "laminate::fill_alfa1_vector",
                    &laminate::fill_alfaEh2_vector, &laminate::fill_alfaEh3_vector, theta, V);
}

void laminate::fill_beta0_vector(float theta, vectorN& V) const {
    expansionGetter(*this, propertiesCalculated, "laminate::fill_beta0_vector",
                    &laminate::fill_betaEh1_vector, &laminate::fill_betaEh2_vector, theta, V);
}

void laminate::fill_beta1_vector(float theta, vectorN& V) const {
    expansionGetter(*this, propertiesCalculated, "laminate::fill_beta1_vector",
                    &laminate::fill_betaEh2_vector, &laminate::fill_betaEh3_vector, theta, V);
}

// Offset 0 picks the strains and offset 3 the curvatures of the six-component result. Each half
// getter repeats the whole calculation, including the inversion, so code that needs both halves
// does less work by calling fill_alfa0_vector once.
void laminate::fill_alfae0_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_alfae0_vector", &laminate::fill_alfa0_vector, 0, theta, V);
}

void laminate::fill_alfak0_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_alfak0_vector", &laminate::fill_alfa0_vector, 3, theta, V);
}

void laminate::fill_alfae1_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_alfae1_vector", &laminate::fill_alfa1_vector, 0, theta, V);
}

void laminate::fill_alfak1_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_alfak1_vector", &laminate::fill_alfa1_vector, 3, theta, V);
}

void laminate::fill_betae0_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_betae0_vector", &laminate::fill_beta0_vector, 0, theta, V);
}

void laminate::fill_betak0_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_betak0_vector", &laminate::fill_beta0_vector, 3, theta, V);
}

void laminate::fill_betae1_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_betae1_vector", &laminate::fill_beta1_vector, 0, theta, V);
}

void laminate::fill_betak1_vector(float theta, vectorN& V) const {
    halfGetter(*this, "laminate::fill_betak1_vector", &laminate::fill_beta1_vector, 3, theta, V);
}

// ---------------------------------------------------------------------------
// Engineering constants, thickness and mass

// The map is cleared once the properties are known to be calculated and then
// filled in order: a failure leaves it with the constants written before the
// failing step (the fifteen membrane and flexural ones when the out-of-plane
// shear stiffness is undefined or singular).
void laminateTerms::engineering(const laminate& lam, float theta, bool shear,
                                std::map<std::string, float>& constants) {
    try {
        require(lam.propertiesCalculated, "laminate::fill_engineering", notCalculated);
        constants.clear();
        // The local g hides the member function g inside this body, so the shear compliance is
        // fetched through the public getter further down.
        matrixN a, S, C, D, g;
        lam.fill_abbd_matrix(theta, a);
        lam.fill_ABBD_matrix(theta, S);
        const float t = lam.thickness;
        // The pointer looks into a, which must not be resized or assigned again while the
        // constants are read from it.
        float** ac = a.getComponents();
        // Uses the inverse of the full 6x6 stiffness, so the laminate is free to bend while it is
        // stretched. With a compliance of 0.00001 and a thickness of 2 the modulus is 1 / 0.00002
        // = 50000.
        constants["E_xx"] = 1.0f / (ac[0][0] * t);
        constants["E_yy"] = 1.0f / (ac[1][1] * t);
        constants["G_xy"] = 1.0f / (ac[2][2] * t);
        // The thickness cancels in a ratio of two compliances. An off-diagonal term of -0.000003
        // over a diagonal one of 0.00001 gives 0.3.
        constants["nu_xy"] = -ac[0][1] / ac[0][0];
        constants["nu_yx"] = -ac[0][1] / ac[1][1];

        // The k0 constants hold the curvatures at zero. For that the membrane block alone is
        // divided by the thickness and inverted, leaving the coupling block out. They equal the
        // constants above when there is no membrane-bending coupling.
        C.setSize(3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) C.component(i, j) = S.component(i, j) / t;
        D.setToInverse(C, false);
        float** dc = D.getComponents();
        // No thickness appears here because C was already divided by it before the inversion.
        constants["E_k0_xx"] = 1.0f / dc[0][0];
        constants["E_k0_yy"] = 1.0f / dc[1][1];
        constants["G_k0_xy"] = 1.0f / dc[2][2];
        constants["nu_k0_xy"] = -dc[0][1] / dc[0][0];
        constants["nu_k0_yx"] = -dc[0][1] / dc[1][1];

        // The second moment of area per unit width. For a thickness of 2 it is 8 / 12, about
        // 0.667, and a flexural compliance of 0.00003 then gives a modulus of about 50000.
        const float f = t * t * t / 12.0f;
        constants["E_f_xx"] = 1.0f / (f * ac[3][3]);
        constants["E_f_yy"] = 1.0f / (f * ac[4][4]);
        constants["G_f_xy"] = 1.0f / (f * ac[5][5]);
        constants["nu_f_xy"] = -ac[3][4] / ac[3][3];
        constants["nu_f_yx"] = -ac[3][4] / ac[4][4];

        // Without the shear part the map ends with the fifteen constants above, and an undefined
        // shear stiffness raises no error.
        if (!shear) return;
        lam.fill_g_matrix(theta, g);
        constants["G_xz"] = 1.0f / (g.component(0, 0) * t);
        constants["G_yz"] = 1.0f / (g.component(1, 1) * t);
    }
    DRAVIK_TRACE("laminate::fill_engineering(...)")
}

// The public form always asks for the shear constants, so it raises when the out-of-plane shear
// stiffness is undefined, after the other constants have been written.
void laminate::fill_engineering(float theta, std::map<std::string, float>& constants) const {
    laminateTerms::engineering(*this, theta, true, constants);
}

// Returned without any flag check, unlike the guarded getters, so the value is whatever the
// laminate currently stores.
float laminate::getThickness() const { return thickness; }

float laminate::getSurfacicMass() const { return surfacicMass; }

// The ratio of the stored values, as they stand: NaN (0 over 0) on a laminate
// never calculated.
float laminate::getAverageDensity() const { return surfacicMass / thickness; }

// ---------------------------------------------------------------------------
// Conduction properties and thermal and moisture state

void laminate::fill_LambdaT_matrix(float theta, matrixN& M) const {
    try {
        require(propertiesCalculated, "laminate::fill_LambdaT_matrix", notCalculated);
        thread_local threadOwned<matrixN> RSlot, RtSlot;
        matrixN& R = RSlot.get();
        matrixN& Rt = RtSlot.get();
        // The conduction matrix is a 2x2 tensor in the laminate plane and turns by the same rule
        // as the shear stiffness. No test for NaN is made here.
        shearMatrixAt(LambdaT, theta, R, Rt, M);
    }
    DRAVIK_TRACE("laminate::fill_LambdaT_matrix(...)")
}

void laminate::fill_LambdaH_matrix(float theta, matrixN& M) const {
    try {
        require(propertiesCalculated, "laminate::fill_LambdaH_matrix", notCalculated);
        // These two slots are distinct from those of the LambdaT getter although they bear the
        // same names, since each function has its own thread-local objects.
        thread_local threadOwned<matrixN> RSlot, RtSlot;
        matrixN& R = RSlot.get();
        matrixN& Rt = RtSlot.get();
        shearMatrixAt(LambdaH, theta, R, Rt, M);
    }
    DRAVIK_TRACE("laminate::fill_LambdaH_matrix(...)")
}

// A scalar that needs no angle. The guard refuses the stored number until the properties have been
// calculated.
float laminate::getR33T() const {
    try {
        require(propertiesCalculated, "laminate::getR33T", notCalculated);
        return R33T;
    }
    DRAVIK_TRACE("laminate::getR33T(...)")
}

float laminate::getRhoCpH() const {
    try {
        require(propertiesCalculated, "laminate::getRhoCpH", notCalculated);
        return RhoCpH;
    }
    DRAVIK_TRACE("laminate::getRhoCpH(...)")
}

float laminate::getR33H() const {
    try {
        require(propertiesCalculated, "laminate::getR33H", notCalculated);
        return R33H;
    }
    DRAVIK_TRACE("laminate::getR33H(...)")
}

float laminate::getT0() const {
    try {
        // The guard is the thermal flag, not propertiesCalculated, so the thermal state can be
        // read whether or not the stiffness has been calculated.
        require(Tdefined, "laminate::getT0", thermalUndefined);
        return T0;
    }
    DRAVIK_TRACE("laminate::getT0(...)")
}

float laminate::getGradT() const {
    try {
        require(Tdefined, "laminate::getGradT", thermalUndefined);
        return GradT;
    }
    DRAVIK_TRACE("laminate::getGradT(...)")
}

float laminate::getDeltaT() const {
    try {
        require(Tdefined, "laminate::getDeltaT", thermalUndefined);
        // The difference from the reference temperature, without the gradient: 80 against a
        // reference of 20 gives 60.
        return T0 - refT;
    }
    DRAVIK_TRACE("laminate::getDeltaT(...)")
}

float laminate::getH0() const {
    try {
        require(Hdefined, "laminate::getH0", moistureUndefined);
        return H0;
    }
    DRAVIK_TRACE("laminate::getH0(...)")
}

float laminate::getGradH() const {
    try {
        require(Hdefined, "laminate::getGradH(...)", moistureUndefined);
        return GradH;
    }
    DRAVIK_TRACE("laminate::getGradH(...)")
}

float laminate::getDeltaH() const {
    try {
        require(Hdefined, "laminate::getDeltaH", moistureUndefined);
        // Built like getDeltaT, from the moisture value and its own reference and under the
        // moisture flag.
        return H0 - refH;
    }
    DRAVIK_TRACE("laminate::getDeltaH(...)")
}

// ---------------------------------------------------------------------------
// Laminate strains and curvatures
//
// Each getter keeps its rotation matrix, or the base result it scales, from
// one call to the next (one per thread): a repeated call allocates nothing.

void laminate::getNormalStrains(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<matrixN> RSlot;
        matrixN& R = RSlot.get();
        require(Mdefined, "laminate::getNormalStrains", mechanicalUndefined);
        // tripleAt reads indices 0 to 5 between this getter and getCurvatures without checking
        // them, so the size must be confirmed first.
        if (epsFM.getSize() != 6) DRAVIK_RAISE("laminate::getNormalStrains(...)", "invalid epsFM");
        // Strains are turned by getTt, while the force getters use getT1. Engineering shear strain
        // is twice the tensor one, so the two kinds of triple do not share a matrix.
        tripleAt(epsFM, 0, theta, getTt, R, V);
    }
    DRAVIK_TRACE("laminate::getNormalStrains(...)")
}

void laminate::getCurvatures(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<matrixN> RSlot;
        matrixN& R = RSlot.get();
        require(Mdefined, "laminate::getCurvatures", mechanicalUndefined);
        if (epsFM.getSize() != 6) DRAVIK_RAISE("laminate::getCurvatures(...)", "invalid epsFM");
        // Offset 3 selects the curvatures, the second half of the same stored vector. They turn as
        // strains do, with getTt.
        tripleAt(epsFM, 3, theta, getTt, R, V);
    }
    DRAVIK_TRACE("laminate::getCurvatures(...)")
}

void laminate::getShearStrains(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<matrixN> RSlot;
        matrixN& R = RSlot.get();
        require(Mdefined, "laminate::getShearStrains", mechanicalUndefined);
        if (epsQ.getSize() != 2) DRAVIK_RAISE("laminate::getShearStrains(...)", "invalid Q");
        // Shear strain and shear force pairs turn by the same Sp, so this helper serves both and
        // no choice of builder is needed.
        shearAt(epsQ, theta, R, V);
    }
    DRAVIK_TRACE("laminate::getShearStrains(...)")
}

// With a strain that varies linearly about the mid-plane, the average over the thickness is the
// mid-plane value, so the normal strains are returned unscaled. The flag is tested here as well so
// that the refusal carries this getter's name.
void laminate::getAverageInPlaneStrains(float theta, vectorN& V) const {
    try {
        require(Mdefined, "laminate::getAverageInPlaneStrains", mechanicalUndefined);
        getNormalStrains(theta, V);
    }
    DRAVIK_TRACE("laminate::getAverageInPlaneStrains(...)")
}

void laminate::getAverageShearStrains(float theta, vectorN& V) const {
    try {
        require(Mdefined, "laminate::getAverageShearStrains", mechanicalUndefined);
        getShearStrains(theta, V);
    }
    DRAVIK_TRACE("laminate::getAverageShearStrains(...)")
}

void laminate::getFlexuralStrains(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<vectorN> kSlot;
        vectorN& k = kSlot.get();
        require(Mdefined, "laminate::getFlexuralStrains", mechanicalUndefined);
        getCurvatures(theta, k);
        // The strain that the curvature causes at half a thickness from the mid-plane. A curvature
        // of 0.002 and a thickness of 3 give 0.003. The mid-plane strain is not added.
        const float f = 0.5f * thickness;
        V.setToProduct(f, k);
    }
    DRAVIK_TRACE("laminate::getFlexuralStrains(...)")
}

// ---------------------------------------------------------------------------
// Laminate forces, moments and stresses

void laminate::getNormalForces(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<matrixN> RSlot;
        matrixN& R = RSlot.get();
        require(Mdefined, "laminate::getNormalForces", mechanicalUndefined);
        if (sigFM.getSize() != 6) DRAVIK_RAISE("laminate::getNormalForces(...)", "invalid sigFM");
        // Forces and moments are stress-like and therefore go through getT1. Using getTt here
        // would give a wrong shear share at every angle that mixes the axes.
        tripleAt(sigFM, 0, theta, getT1, R, V);
    }
    DRAVIK_TRACE("laminate::getNormalForces(...)")
}

void laminate::getMoments(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<matrixN> RSlot;
        matrixN& R = RSlot.get();
        require(Mdefined, "laminate::getMoments", mechanicalUndefined);
        if (sigFM.getSize() != 6) DRAVIK_RAISE("laminate::getMoments(...)", "invalid sigFM");
        tripleAt(sigFM, 3, theta, getT1, R, V);
    }
    DRAVIK_TRACE("laminate::getMoments(...)")
}

void laminate::getShearForces(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<matrixN> RSlot;
        matrixN& R = RSlot.get();
        require(Mdefined, "laminate::getShearForces", mechanicalUndefined);
        if (sigQ.getSize() != 2) DRAVIK_RAISE("laminate::getShearForces(...)", "invalid Q");
        shearAt(sigQ, theta, R, V);
    }
    DRAVIK_TRACE("laminate::getShearForces(...)")
}

void laminate::getAverageInPlaneStresses(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<vectorN> kSlot;
        vectorN& k = kSlot.get();
        require(Mdefined, "laminate::getAverageInPlaneStresses", mechanicalUndefined);
        getNormalForces(theta, k);
        // Forces per unit width become stresses when divided by the thickness: 200 over a
        // thickness of 2 is 100. The thickness must not be zero.
        const float f = 1.0f / thickness;
        V.setToProduct(f, k);
    }
    DRAVIK_TRACE("laminate::getAverageInPlaneStresses(...)")
}

void laminate::getAverageShearStresses(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<vectorN> kSlot;
        vectorN& k = kSlot.get();
        require(Mdefined, "laminate::getAverageShearStresses", mechanicalUndefined);
        getShearForces(theta, k);
        // A mean over the thickness, not the peak of the shear distribution.
        const float f = 1.0f / thickness;
        V.setToProduct(f, k);
    }
    DRAVIK_TRACE("laminate::getAverageShearStresses(...)")
}

void laminate::getFlexuralStresses(float theta, vectorN& V) const {
    try {
        thread_local threadOwned<vectorN> kSlot;
        vectorN& k = kSlot.get();
        require(Mdefined, "laminate::getFlexuralStresses", mechanicalUndefined);
        getMoments(theta, k);
        // The outer-face stress of a homogeneous section under the moment, 6 M / t^2. A moment of
        // 10 and a thickness of 2 give 15. It does not describe the stress in a particular ply.
        const float f = 6.0f / (thickness * thickness);
        V.setToProduct(f, k);
    }
    DRAVIK_TRACE("laminate::getFlexuralStresses(...)")
}

// ---------------------------------------------------------------------------
// Ply stresses and strains

void laminate::getPliesEpsilon(std::map<idfier, vectorN>& values,
                               const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesEpsilon", mechanicalUndefined);
        // The member pointer selects which of the position's vectors is copied. The getters for
        // sigma and epsilonEq differ from this one only in that pointer and in their error names.
        plyVectors(plies, &ply::position::epsilon, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesEpsilon(...)")
}

void laminate::getPliesSigma(std::map<idfier, vectorN>& values,
                             const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesSigma", mechanicalUndefined);
        plyVectors(plies, &ply::position::sigma, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesSigma(...)")
}

void laminate::getPliesEpsilonEq(std::map<idfier, vectorN>& values,
                                 const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesEpsilonEq", mechanicalUndefined);
        plyVectors(plies, &ply::position::epsilonEq, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesEpsilonEq(...)")
}

void laminate::getPliesEpsilonWrtLamAxes(float theta, std::map<idfier, vectorN>& values,
                                         const std::set<idfier>& filter) const {
    try {
        // The work matrices and vectors are created once per call and reused for all layers, so
        // the loop over the plies does not need new ones for each entry.
        matrixN R3, R2;
        vectorN p, q, r;
        require(Mdefined, "laminate::getPliesEpsilonWrtLamAxes", mechanicalUndefined);
        // The map is first filled in ply axes and then turned entry by entry in place. The filter
        // has already been applied, so only admitted layers are turned.
        getPliesEpsilon(values, filter);
        plyVectorsToLaminate(plies, theta, getTt, R3, R2, p, q, r, values);
    }
    DRAVIK_TRACE("laminate::getPliesEpsilonWrtLamAxes(...)")
}

void laminate::getPliesSigmaWrtLamAxes(float theta, std::map<idfier, vectorN>& values,
                                       const std::set<idfier>& filter) const {
    try {
        matrixN R3, R2;
        vectorN p, q, r;
        require(Mdefined, "laminate::getPliesSigmaWrtLamAxes", mechanicalUndefined);
        getPliesSigma(values, filter);
        // Stresses take getT1 where the two strain versions take getTt. The builder must match the
        // kind of vector that the call above has put into the map.
        plyVectorsToLaminate(plies, theta, getT1, R3, R2, p, q, r, values);
    }
    DRAVIK_TRACE("laminate::getPliesSigmaWrtLamAxes(...)")
}

void laminate::getPliesEpsilonEqWrtLamAxes(float theta, std::map<idfier, vectorN>& values,
                                           const std::set<idfier>& filter) const {
    try {
        matrixN R3, R2;
        vectorN p, q, r;
        require(Mdefined, "laminate::getPliesEpsilonEqWrtLamAxes", mechanicalUndefined);
        getPliesEpsilonEq(values, filter);
        plyVectorsToLaminate(plies, theta, getTt, R3, R2, p, q, r, values);
    }
    DRAVIK_TRACE("laminate::getPliesEpsilonEqWrtLamAxes(...)")
}

// ---------------------------------------------------------------------------
// Ply temperatures and moistures

void laminate::getPliesT(std::map<idfier, float>& values, const std::set<idfier>& filter) const {
    try {
        require(Tdefined, "laminate::getPliesT", thermalUndefined);
        // Two levels of flags apply: the laminate's own flag decides whether the call is refused,
        // and the flag of each position decides whether that position appears in the map.
        plyScalars(plies, &ply::position::Tdefined, &ply::position::T, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesT(...)")
}

void laminate::getPliesDeltaT(std::map<idfier, float>& values,
                              const std::set<idfier>& filter) const {
    try {
        require(Tdefined, "laminate::getPliesDeltaT", thermalUndefined);
        // Shares the flag of getPliesT, so both maps have the same keys for the same filter and
        // can be read side by side.
        plyScalars(plies, &ply::position::Tdefined, &ply::position::deltaT, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesDeltaT(...)")
}

void laminate::getPliesH(std::map<idfier, float>& values, const std::set<idfier>& filter) const {
    try {
        require(Hdefined, "laminate::getPliesH", moistureUndefined);
        // Moisture has its own flags on the laminate and on the positions, so it can be read while
        // the temperature is undefined, and the reverse.
        plyScalars(plies, &ply::position::Hdefined, &ply::position::H, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesH(...)")
}

void laminate::getPliesDeltaH(std::map<idfier, float>& values,
                              const std::set<idfier>& filter) const {
    try {
        require(Hdefined, "laminate::getPliesDeltaH", moistureUndefined);
        plyScalars(plies, &ply::position::Hdefined, &ply::position::deltaH, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesDeltaH(...)")
}

// ---------------------------------------------------------------------------
// Ply criteria by name

void laminate::getPliesRF(const dataBase* db, const std::vector<std::string>& names, float fos,
                          std::vector<std::string>& evaluatedNames,
                          std::map<idfier, std::vector<float>>& values,
                          const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesRF", mechanicalUndefined);
        // This is the only one of the three by-ply getters that takes a fos from its caller and
        // hands it on. Evaluated names are appended, so an empty vector is needed if they are to
        // line up with the columns.
        criteriaByName(*this, db, 3, fos, names, evaluatedNames, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesRF(...)")
}

void laminate::getPliesFI(const dataBase* db, const std::vector<std::string>& names,
                          std::vector<std::string>& evaluatedNames,
                          std::map<idfier, std::vector<float>>& values,
                          const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesFI", mechanicalUndefined);
        // The getter has no fos parameter, so 0.0f fills that argument of the shared helper. The
        // same is done for kind 1 in getPliesSD.
        criteriaByName(*this, db, 2, 0.0f, names, evaluatedNames, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesFI(...)")
}

void laminate::getPliesSD(const dataBase* db, const std::vector<std::string>& names,
                          std::vector<std::string>& evaluatedNames,
                          std::map<idfier, std::vector<float>>& values,
                          const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesSD", mechanicalUndefined);
        criteriaByName(*this, db, 1, 0.0f, names, evaluatedNames, values, filter);
    }
    DRAVIK_TRACE("laminate::getPliesSD(...)")
}

// The extreme forms give as many names as extremes: evaluatedNames is
// replaced by the names of their own by-ply call, whatever it held before.

void laminate::getPliesMinRF(const dataBase* db, const std::vector<std::string>& names,
                             float fos, std::vector<std::string>& evaluatedNames,
                             std::vector<idfier>& layers, std::vector<float>& extremes,
                             const std::set<idfier>& filter) const {
    try {
        // getPliesRF tests the same flag, but a test here makes the refusal name the getter that
        // was called.
        require(Mdefined, "laminate::getPliesMinRF", mechanicalUndefined);
        // Captures by reference are enough because extremesOf runs the lambda before it returns
        // and does not keep it. The parameters n and v are the helper's local containers, not the
        // caller's.
        const auto byPly = [&](std::vector<std::string>& n, criterionValues& v) {
            getPliesRF(db, names, fos, n, v, filter);
        };
        // A column without results reads as infinity with a nil layer. With results of 1.8, 1.3
        // and 2.1 the extreme is 1.3, together with the layer that holds it.
        extremesOf(byPly, false, noFailure, evaluatedNames, layers, extremes);
    }
    DRAVIK_TRACE("laminate::getPliesMinRF(...)")
}

void laminate::getPliesMaxRF(const dataBase* db, const std::vector<std::string>& names,
                             float fos, std::vector<std::string>& evaluatedNames,
                             std::vector<idfier>& layers, std::vector<float>& extremes,
                             const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesMaxRF", mechanicalUndefined);
        const auto byPly = [&](std::vector<std::string>& n, criterionValues& v) {
            getPliesRF(db, names, fos, n, v, filter);
        };
        // The value for an empty column is infinity here too, although the largest is sought. It
        // does not hide real results, because pickExtremes takes the first one without comparing
        // it.
        extremesOf(byPly, true, noFailure, evaluatedNames, layers, extremes);
    }
    DRAVIK_TRACE("laminate::getPliesMaxRF(...)")
}

void laminate::getPliesMinFI(const dataBase* db, const std::vector<std::string>& names,
                             std::vector<std::string>& evaluatedNames,
                             std::vector<idfier>& layers, std::vector<float>& extremes,
                             const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesMinFI", mechanicalUndefined);
        const auto byPly = [&](std::vector<std::string>& n, criterionValues& v) {
            getPliesFI(db, names, n, v, filter);
        };
        // An empty column reads as 0, which a real result can also be. The nil layer tells the two
        // apart.
        extremesOf(byPly, false, 0.0f, evaluatedNames, layers, extremes);
    }
    DRAVIK_TRACE("laminate::getPliesMinFI(...)")
}

void laminate::getPliesMaxFI(const dataBase* db, const std::vector<std::string>& names,
                             std::vector<std::string>& evaluatedNames,
                             std::vector<idfier>& layers, std::vector<float>& extremes,
                             const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesMaxFI", mechanicalUndefined);
        const auto byPly = [&](std::vector<std::string>& n, criterionValues& v) {
            getPliesFI(db, names, n, v, filter);
        };
        // For results of 0.4, 0.9 and 0.7 this gives 0.9 and the second layer. The filter reaches
        // the by-ply call, so layers outside it cannot become the extreme.
        extremesOf(byPly, true, 0.0f, evaluatedNames, layers, extremes);
    }
    DRAVIK_TRACE("laminate::getPliesMaxFI(...)")
}

void laminate::getPliesMinSD(const dataBase* db, const std::vector<std::string>& names,
                             std::vector<std::string>& evaluatedNames,
                             std::vector<idfier>& layers, std::vector<float>& extremes,
                             const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesMinSD", mechanicalUndefined);
        // The by-ply call runs anew for each extreme, so asking for both the smallest and the
        // largest evaluates the criteria twice.
        const auto byPly = [&](std::vector<std::string>& n, criterionValues& v) {
            getPliesSD(db, names, n, v, filter);
        };
        extremesOf(byPly, false, 0.0f, evaluatedNames, layers, extremes);
    }
    DRAVIK_TRACE("laminate::getPliesMinSD(...)")
}

void laminate::getPliesMaxSD(const dataBase* db, const std::vector<std::string>& names,
                             std::vector<std::string>& evaluatedNames,
                             std::vector<idfier>& layers, std::vector<float>& extremes,
                             const std::set<idfier>& filter) const {
    try {
        require(Mdefined, "laminate::getPliesMaxSD", mechanicalUndefined);
        const auto byPly = [&](std::vector<std::string>& n, criterionValues& v) {
            getPliesSD(db, names, n, v, filter);
        };
        // The outputs correspond by index: extremes[j] is the value of evaluatedNames[j] and
        // layers[j] the place where it occurs, as long as at least one layer was evaluated.
        extremesOf(byPly, true, 0.0f, evaluatedNames, layers, extremes);
    }
    DRAVIK_TRACE("laminate::getPliesMaxSD(...)")
}

} // namespace cla
} // namespace dravik
