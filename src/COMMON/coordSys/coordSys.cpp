#include "COMMON/coordSys/coordSys.hpp"

#include <cmath>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "COMMON/coordSys/buildGuard.hpp"
#include "COMMON/coordSys/csType.hpp"
#include "COMMON/coordSys/frameMath.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"
#include "COMMON/util/threadText.hpp"

namespace dravik {
namespace common {

using algebra::matrix3;
using algebra::vector3;

namespace {

using frameMath::pointAlong;

constexpr int nbrDefinitionWords = 13;
constexpr int ridWord = 3;
constexpr int firstPointWord = 4;

inline bool isKind(int type) {
    return type == coordSys::csType::CORDC || type == coordSys::csType::CORDR ||
           type == coordSys::csType::CORDS;
}

// The shape of a solver-neutral kind, none for any other.
inline frameMath::shape shapeOfKind(int type) {
    return isKind(type) ? static_cast<frameMath::shape>(type) : frameMath::none;
}

// Points are stored as the bit patterns of their floats and move bit for
// bit: negative zeros and NaN payloads come back as they went in.
inline void readPoint(const std::int32_t* words, int index, vector3& p) {
    float xyz[3];
    std::memcpy(xyz, words + firstPointWord + 3 * index, sizeof xyz);
    p.fillComponents(xyz);
}

inline void writePoint(std::int32_t* words, int index, const vector3& p) {
    std::memcpy(words + firstPointWord + 3 * index, p.getComponents(), 3 * sizeof(float));
}

inline void setFloatWord(std::int32_t* word, float f) { std::memcpy(word, &f, sizeof f); }

// The basic system, resolved, as a partner of the component conversions.
const coordSys& basicSystem() {
    static const coordSys zeroCS = [] {
        coordSys cs;
        cs.setToZero();
        cs.setId(0);
        return cs;
    }();
    return zeroCS;
}
const madeAtLoad basicSystemMade{basicSystem};

// A failed check of a shared body, under the path of the kind that runs it.
[[noreturn]] void raiseAt(const coordSys::site& at, const char* function, int line,
                          const char* message) {
    err::raise(function, at.path, line, message);
}

// The unknown kind of a conversion; some kinds print its number first.
[[noreturn]] void unknownKindAt(const coordSys::site& at, const char* function, int line,
                                int type, const char* message) {
    if (at.printsKind) dravik::out() << "type of coordinate system is " << type << std::endl;
    raiseAt(at, function, line, message);
}

const coordSys::site neutralSite = {DRAVIK_FILE, true, "unknown coordinate system type"};

} // namespace

// ---------------------------------------------------------------------------
// Record

coordSys::coordSys() : type(-1), id(-1), nbrWords(0), words(nullptr), wrt0defined(false) {}

coordSys::coordSys(const coordSys& in) try
    : type(-1), id(-1), nbrWords(0), words(nullptr), wrt0defined(false) {
    rawCopyData(in);
}
DRAVIK_TRACE("coordSys::coordSys")

coordSys::~coordSys() { clear(); }

coordSys* coordSys::copy() const { return new coordSys(*this); }

coordSys& coordSys::operator=(const coordSys& in) {
    try {
        rawCopyData(in);
        checkData();
        return *this;
    }
    DRAVIK_TRACE("coordSys::operator=")
}

void coordSys::rawCopyData(const coordSys& in) {
    try {
        if (&in == this) return;
        // The new array comes first: when it cannot be had, nothing changes.
        holdWords(in.nbrWords);
        type = in.type;
        id = in.id;
        if (nbrWords > 0)
            std::memcpy(words, in.words, sizeof(std::int32_t) * static_cast<size_t>(nbrWords));
        wrt0defined = in.wrt0defined;
        if (in.wrt0defined) {
            O = in.O;
            V1 = in.V1;
            V2 = in.V2;
            V3 = in.V3;
        }
    }
    DRAVIK_TRACE("coordSys::rawCopyData")
}

void coordSys::setNbrWords(int n) {
    try {
        if (n < 0) DRAVIK_RAISE("coordSys::setNbrWords", "negative number of words");
        // Allocated before the old array goes, so that a failure keeps it.
        std::int32_t* const newWords = n > 0 ? new std::int32_t[n] : nullptr;
        delete[] words;
        words = newWords;
        nbrWords = n;
    }
    DRAVIK_TRACE("coordSys::setNbrWords")
}

void coordSys::holdWords(int n) {
    // Every word is written by the caller: an array of the count asked is
    // kept, so that systems remade for each value allocate nothing.
    if (n != nbrWords || (n > 0 && words == nullptr)) setNbrWords(n);
}

void coordSys::clear() {
    type = -1;
    id = -1;
    nbrWords = 0;
    delete[] words;
    words = nullptr;
    wrt0defined = false;
}

void coordSys::setToZero() {
    try {
        holdWords(nbrDefinitionWords);
        type = csType::CORDR;
        id = 0;
        wrt0defined = true;
        for (int k = 0; k <= ridWord; ++k) words[k] = 0;
        for (int k = firstPointWord; k < nbrDefinitionWords; ++k) setFloatWord(words + k, 0.0f);
        setFloatWord(words + 9, 1.0f);   // B = (0, 0, 1)
        setFloatWord(words + 10, 1.0f);  // C = (1, 0, 0)
        O.init();
        V1.init();
        V2.init();
        V3.init();
        V1(0) = 1.0f;
        V2(1) = 1.0f;
        V3(2) = 1.0f;
    }
    DRAVIK_TRACE("coordSys::clear")
}

bool coordSys::validType() const { return type == -1 || isKind(type); }

bool coordSys::rectangularType() const { return type == csType::CORDR; }

bool coordSys::cylindricalType() const { return type == csType::CORDC; }

bool coordSys::sphericalType() const { return type == csType::CORDS; }

// ---------------------------------------------------------------------------
// Kinds

std::string coordSys::getTypeName() const {
    try {
        return csType::getNameFromId(type);
    }
    DRAVIK_TRACE("coordSys::getTypeName(void)")
}

void coordSys::setType(const std::string& typeName) {
    try {
        const int newType = csType::getIdFromName(typeName);
        if (newType < 0)
            DRAVIK_RAISE("coordSys::setType(const std::string &typeName)",
                         "invalid coordSys type name.");
        type = newType;
    }
    DRAVIK_TRACE_MSG("coordSys::setType(const std::string &typeName)", "invalid type name.")
}

// ---------------------------------------------------------------------------
// Check and listing

bool coordSys::checkData() const {
    try {
        if (type == -1 || isKind(type)) return true;
        dravik::out() << "type of coordinate system is " << type << std::endl;
        DRAVIK_RAISE("coordSys::checkData", "unknown coordinate system type");
    }
    DRAVIK_TRACE("coordSys::checkData")
}

void coordSys::write(std::ostream& os) const {
    try {
        if (!isKind(type)) {
            dravik::out() << "type of coordinate system is " << type << std::endl;
            DRAVIK_RAISE("coordSys::write", "unknown coordinate system type");
        }
        os << "CoordSys with id " << id << " and type " << type << std::endl;
        std::string chars;
        for (int i = 0; i < nbrWords; ++i) {
            // The bytes from the least significant one on, up to the first
            // zero byte, running on into the next words but never past the
            // last one.
            chars.clear();
            bool ended = false;
            for (int w = i; w < nbrWords && !ended; ++w) {
                const std::uint32_t bits = static_cast<std::uint32_t>(words[w]);
                for (int b = 0; b < 4; ++b) {
                    const char c = static_cast<char>((bits >> (8 * b)) & 0xffu);
                    if (c == '\0') {
                        ended = true;
                        break;
                    }
                    chars += c;
                }
            }
            float f;
            std::memcpy(&f, words + i, sizeof f);
            os << inField(12, static_cast<unsigned>(i)) << inField(12, words[i]) << inField(12, chars)
               << inField(20, static_cast<double>(f)) << std::endl;
        }
    }
    DRAVIK_TRACE("coordSys::write")
}

// ---------------------------------------------------------------------------
// Definition points and reference system

int coordSys::getRid() const {
    try {
        if (!isKind(type)) DRAVIK_RAISE("coordSys::getRid(void)", "invalid csType");
        if (nbrWords < nbrDefinitionWords)
            DRAVIK_RAISE("coordSys::getRid(void)", "not enough words");
        return words[ridWord];
    }
    DRAVIK_TRACE("coordSys::getRid")
}

void coordSys::setRid(int nbr) {
    try {
        if (!isKind(type)) DRAVIK_RAISE("coordSys::setRid(int nbr)", "invalid csType");
        if (nbrWords < nbrDefinitionWords)
            DRAVIK_RAISE("coordSys::setRid(int nbr)", "not enough words");
        words[ridWord] = nbr;
    }
    DRAVIK_TRACE("coordSys::setRid(int nbr)")
}

const vector3& coordSys::getPoint(int index) const {
    thread_local vector3 tmpVect;
    try {
        if (!isKind(type)) DRAVIK_RAISE("coordSys::getPoint", "invalid type.");
        if (index < 0 || index > 2) DRAVIK_RAISE("coordSys::getPoint", "invalid index.");
        if (nbrWords < nbrDefinitionWords) DRAVIK_RAISE("coordSys::getPoint", "not enough words");
        readPoint(words, index, tmpVect);
        return tmpVect;
    }
    DRAVIK_TRACE("coordSys::getPoint")
}

void coordSys::setPoint(int index, const vector3& coords) {
    try {
        if (!isKind(type))
            DRAVIK_RAISE("coordSys::setPoint(int index,const vector3 &coords)", "invalid csType");
        if (index < 0 || index > 2)
            DRAVIK_RAISE("coordSys::setPoint(int index,const vector3 &coords)", "invalid index");
        if (nbrWords < nbrDefinitionWords)
            DRAVIK_RAISE("coordSys::setPoint(int index,const vector3 &coords)",
                         "not enough words");
        writePoint(words, index, coords);
    }
    DRAVIK_TRACE("coordSys::setPoint(int index,const vector3 &coords)")
}

// ---------------------------------------------------------------------------
// Definition with respect to the basic system

// A system's definition may be given in another system, itself given in
// another, and so on. A resolution works through that chain with a stack of
// its own, each system resolved once, after the one it refers to: however
// long the chain, no recursion. The systems of the solver-neutral kinds are
// resolved here whatever their class (every solver's class hands those kinds
// to this body); a system of another kind met on the chain resolves itself.

void coordSys::buildWrt0(const dataBase& db, bool rebuild) {
    try {
        try {
            coordSysChainFailure::takeUp();
            if (!isKind(type)) {
                dravik::out() << "type of coordinate system is " << type << std::endl;
                DRAVIK_RAISE("coordSys::buildWrt0", "unknown coordinate system type");
            }
            if (!rebuild && wrt0defined) return;
            if (!resolveDirectly(db, rebuild)) resolveChain(db, rebuild);
        } catch (...) {
            dravik::out() << "CSID = " << id << std::endl;
            dravik::out() << "CSTYPE = " << type << std::endl;
            write(dravik::out());
            err::flushStdStreams();
            DRAVIK_RAISE("coordSys::buildWrt0", "rethrow.");
        }
    }
    DRAVIK_TRACE("coordSys::buildWrt0")
}

const coordSys* coordSys::reference(const dataBase& db, int rid) {
    const coordSys* ref = db.getCoordSys(rid);
    if (coordSysBuildGuard::isUnderBuild(ref))
        DRAVIK_RAISE("coordSys::buildWrt0", "circular chain of reference systems.");
    return ref;
}

bool coordSys::resolveDirectly(const dataBase& db, bool rebuild) {
    // The systems made for each converted value are given in basic, or in a
    // system resolved already: no chain to work through.
    const int rid = getRid();
    if (rid == 0) {
        resolveFromPoints(nullptr);
        return true;
    }
    const coordSysBuildGuard link(this);
    const coordSys* ref = reference(db, rid);
    if (isKind(ref->type)) {
        if (rebuild || !ref->wrt0defined) return false;
    } else {
        // The database hands out its stored record read-only, but the
        // resolved definition is a cache of that record: building it in
        // place keeps it for every later use.
        const_cast<coordSys*>(ref)->buildWrt0(db, rebuild);
    }
    resolveFromPoints(ref);
    return true;
}

void coordSys::resolveChain(const dataBase& db, bool rebuild) {
    // The systems under way, each given in the next; the last one is given
    // in basic or in bottom, resolved.
    std::vector<coordSys*> chain;
    coordSysChainGuard underWay;
    const coordSys* bottom = nullptr;
    try {
        coordSys* cs = this;
        for (;;) {
            chain.push_back(cs);
            underWay.add(cs);
            const int rid = cs->getRid();
            if (rid == 0) break;
            const coordSys* ref = reference(db, rid);
            if (!isKind(ref->type)) {
                // Built in place, as a cache of the stored record.
                const_cast<coordSys*>(ref)->buildWrt0(db, rebuild);
                bottom = ref;
                break;
            }
            if (!rebuild && ref->wrt0defined) {
                bottom = ref;
                break;
            }
            cs = const_cast<coordSys*>(ref);
        }
        while (!chain.empty()) {
            coordSys* const top = chain.back();
            top->resolveFromPoints(bottom);
            underWay.remove(top);
            chain.pop_back();
            bottom = top;
        }
    } catch (...) {
        coordSysChainFailure::passDown(chain.size(),
                                       [&](std::size_t k) { chain[k]->buildWrt0(db, rebuild); });
    }
}

void coordSys::resolveFromPoints(const coordSys* ref) {
    vector3 A, B, C;
    readPoint(words, 0, A);
    readPoint(words, 1, B);
    readPoint(words, 2, C);
    if (ref != nullptr) {
        vector3 p0;
        ref->changeCoordsA20(A, p0);
        A = p0;
        ref->changeCoordsA20(B, p0);
        B = p0;
        ref->changeCoordsA20(C, p0);
        C = p0;
    }

    // Worked out aside and stored at the end: a failed build leaves the
    // cached definition whole. A vector of no length, or of a length that is
    // no finite number (points beyond single precision), gives no axis.
    const auto usable = [](float length) { return length > 0.0f && std::isfinite(length); };
    vector3 d, u, axis1, axis2, axis3;
    d.diff(B, A);
    float length = d.norm();
    if (!usable(length)) DRAVIK_RAISE("coordSys::buildWrt0", "invalid vector v3.");
    axis3.div(d, length);

    d.diff(C, A);
    u.mult(axis3, d);
    length = u.norm();
    if (!usable(length)) DRAVIK_RAISE("coordSys::buildWrt0", "invalid vector v2.");
    axis2.div(u, length);

    u.mult(axis2, axis3);
    length = u.norm();
    if (!usable(length)) DRAVIK_RAISE("coordSys::buildWrt0", "invalid vector v1.");
    axis1.div(u, length);

    O = A;
    V3 = axis3;
    V2 = axis2;
    V1 = axis1;
    wrt0defined = true;
}

void coordSys::getDefinitionWrt0(vector3& origin, vector3& axis1, vector3& axis2,
                                 vector3& axis3) const {
    try {
        if (!wrt0defined)
            DRAVIK_RAISE("coordSys::getDefinitionWrt0",
                         "No definition of the coordinate system wrt 0.");
        origin = O;
        axis1 = V1;
        axis2 = V2;
        axis3 = V3;
    }
    DRAVIK_TRACE("coordSys::getDefinitionWrt0")
}

void coordSys::fillLocVectsWrt0(const vector3& coords, vector3& e1, vector3& e2,
                                vector3& e3) const {
    localBaseAs(shapeOfKind(type), neutralSite, coords, e1, e2, e3);
}

void coordSys::fillAandAt(const vector3& coordsA, const coordSys& csB, const vector3& coordsB,
                          matrix3& A, matrix3& At) const {
    try {
        vector3 v[3], w[3];
        fillLocVectsWrt0(coordsA, v[0], v[1], v[2]);
        csB.fillLocVectsWrt0(coordsB, w[0], w[1], w[2]);
        float* const* a = A.getComponents();
        float* const* at = At.getComponents();
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const float s = frameMath::dot(w[i], v[j]);
                a[i][j] = s;
                at[j][i] = s;
            }
        }
    }
    DRAVIK_TRACE("coordSys::fillAandAt")
}

// ---------------------------------------------------------------------------
// Conversion of coordinates

void coordSys::changeCoordsA20(const vector3& coordsA, vector3& coords0) const {
    convertPointAs(shapeOfKind(type), neutralSite, true, coordsA, coords0);
}

void coordSys::changeCoords02B(const vector3& coords0, vector3& coordsB) const {
    convertPointAs(shapeOfKind(type), neutralSite, false, coords0, coordsB);
}

// The conversions of every kind of system, which hands its own shape and
// site.

void coordSys::convertPointAs(int shape, const site& at, bool toBasic, const vector3& in,
                              vector3& out) const {
    const char* const function = toBasic ? "coordSys::changeCoordsA20" : "coordSys::changeCoords02B";
    try {
        if (!wrt0defined) {
            dravik::out() << "This Cid = " << id << std::endl;
            raiseAt(at, function, __LINE__, "no definition wrt 0 exists!");
        }
        const frameMath::shape s = static_cast<frameMath::shape>(shape);
        if (toBasic ? !frameMath::toBasic(s, O, V1, V2, V3, in, out)
                    : !frameMath::fromBasic(s, O, V1, V2, V3, in, out)) {
            // A system of no known kind gives the null point with its error
            // when it converts from basic.
            if (!toBasic) out.init();
            unknownKindAt(at, function, __LINE__, type, "unknown coordinate system type");
        }
    } catch (...) {
        err::traceCurrent(function, at.path, __LINE__);
    }
}

void coordSys::localBaseAs(int shape, const site& at, const vector3& coords, vector3& e1,
                           vector3& e2, vector3& e3, baseRenumbering renumber) const {
    const char* const function = "coordSys::fillLocVectsWrt0";
    try {
        if (!wrt0defined)
            raiseAt(at, function, __LINE__, "No definition of the coordinate system wrt 0.");
        const frameMath::shape s = static_cast<frameMath::shape>(shape);
        if (renumber == nullptr) {
            if (!frameMath::localBase(s, V1, V2, V3, coords, e1, e2, e3))
                unknownKindAt(at, function, __LINE__, type, at.unknownLocalBase);
            return;
        }
        // Renumbered aside: a failure leaves the vectors as they were.
        vector3 base[3];
        if (!frameMath::localBase(s, V1, V2, V3, coords, base[0], base[1], base[2]))
            unknownKindAt(at, function, __LINE__, type, at.unknownLocalBase);
        renumber(*this, base);
        e1 = base[0];
        e2 = base[1];
        e3 = base[2];
    } catch (...) {
        err::traceCurrent(function, at.path, __LINE__);
    }
}

void coordSys::changeCoordsA2B(const coordSys& csA, const vector3& coordsA, const coordSys& csB,
                               vector3& coordsB) {
    try {
        vector3 coords0;
        csA.changeCoordsA20(coordsA, coords0);
        csB.changeCoords02B(coords0, coordsB);
    }
    DRAVIK_TRACE("coordSys::changeCoordsA2B")
}

// ---------------------------------------------------------------------------
// Conversion of vector and tensor components
//
// The results are computed aside and stored last, so that a failure leaves
// them as they were and a result that is also the components still works.

namespace {

// Components in the local base of csA at coordsA re-expressed in the local
// base of csB at coordsB (the same point): A v for a vector, A T At for a
// tensor.
inline void turned(const matrix3& A, const matrix3&, const vector3& in, vector3& out) {
    out.mult(A, in);
}

inline void turned(const matrix3& A, const matrix3& At, const matrix3& in, matrix3& out) {
    out.mult(A, in, At);
}

template <class T>
void changeComps(const coordSys& csA, const vector3& coordsA, const T& compsA,
                 const coordSys& csB, const vector3& coordsB, T& compsB) {
    matrix3 A, At;
    T r;
    csA.fillAandAt(coordsA, csB, coordsB, A, At);
    turned(A, At, compsA, r);
    compsB = r;
}

template <class T>
void compsA20(const coordSys& cs, const vector3& coordsA, const T& compsA, T& comps0) {
    vector3 coords0;
    cs.changeCoordsA20(coordsA, coords0);
    changeComps(cs, coordsA, compsA, basicSystem(), coords0, comps0);
}

template <class T>
void comps02B(const coordSys& cs, const vector3& coords0, const T& comps0, T& compsB) {
    vector3 coordsB;
    cs.changeCoords02B(coords0, coordsB);
    changeComps(basicSystem(), coords0, comps0, cs, coordsB, compsB);
}

template <class T>
void compsA2B(const coordSys& csA, const vector3& coordsA, const T& compsA, const coordSys& csB,
              T& compsB) {
    vector3 coordsB;
    coordSys::changeCoordsA2B(csA, coordsA, csB, coordsB);
    changeComps(csA, coordsA, compsA, csB, coordsB, compsB);
}

} // namespace

void coordSys::changeCompsA20(const vector3& coordsA, const vector3& compsA,
                              vector3& comps0) const {
    try {
        compsA20(*this, coordsA, compsA, comps0);
    }
    DRAVIK_TRACE("coordSys::changeCompsA20")
}

void coordSys::changeCompsA20(const vector3& coordsA, const matrix3& compsA,
                              matrix3& comps0) const {
    try {
        compsA20(*this, coordsA, compsA, comps0);
    }
    DRAVIK_TRACE("coordSys::changeCompsA20")
}

void coordSys::changeComps02B(const vector3& coords0, const vector3& comps0,
                              vector3& compsB) const {
    try {
        comps02B(*this, coords0, comps0, compsB);
    }
    DRAVIK_TRACE("coordSys::changeComps02B")
}

void coordSys::changeComps02B(const vector3& coords0, const matrix3& comps0,
                              matrix3& compsB) const {
    try {
        comps02B(*this, coords0, comps0, compsB);
    }
    DRAVIK_TRACE("coordSys::changeComps02B")
}

void coordSys::changeCompsA2B(const coordSys& csA, const vector3& coordsA, const vector3& compsA,
                              const coordSys& csB, vector3& compsB) {
    try {
        compsA2B(csA, coordsA, compsA, csB, compsB);
    }
    DRAVIK_TRACE("coordSys::changeCompsA2B")
}

void coordSys::changeCompsA2B(const coordSys& csA, const vector3& coordsA, const matrix3& compsA,
                              const coordSys& csB, matrix3& compsB) {
    try {
        compsA2B(csA, coordsA, compsA, csB, compsB);
    }
    DRAVIK_TRACE("coordSys::changeCompsA2B")
}

// ---------------------------------------------------------------------------
// Construction from origin and axes, and rotations

void coordSys::initWithOViVj(const std::string& typeName, const dataBase& db, int rid,
                             const vector3& origin, int i, const vector3& Vi, int j,
                             const vector3& Vj) {
    try {
        if (i == j) DRAVIK_RAISE("coordSys::initWithOViVj", "i cannot be equal to j.");
        if (i < 1 || i > 3) DRAVIK_RAISE("coordSys::initWithOViVj", "invalid value of i");
        if (j < 1 || j > 3) DRAVIK_RAISE("coordSys::initWithOViVj", "invalid value of j");
        if (typeName != "CORDC" && typeName != "CORDR" && typeName != "CORDS")
            DRAVIK_RAISE("coordSys::initWithOViVj", "invalid coordSys type name.");

        // e1, e3 x e1 and e3 make a right-handed frame with axis i along Vi
        // and axis j on the side of Vj, in the plane of the two.
        vector3 e1, e3;
        frameMath::axesFromTwo(i, Vi, j, Vj, e1, e3);

        // Points B and C, in the reference system's coordinates, at the
        // distance of the origin from the basic origin (1 near it).
        const vector3 A = origin;
        vector3 B, C;
        if (rid == 0) {
            e1.normalize(1.0f);
            e3.normalize(1.0f);
            float t = A.norm();
            if (t < 0.01f) t = 1.0f;
            pointAlong(A, t, e3, B);
            pointAlong(A, t, e1, C);
        } else {
            const coordSys* ref = db.getCoordSys(rid);
            const_cast<coordSys*>(ref)->buildWrt0(db, true);
            vector3 A0;
            ref->changeCoordsA20(A, A0);
            float t = A0.norm();
            if (t < 0.01f) t = 1.0f;
            vector3 L[3];
            ref->fillLocVectsWrt0(A, L[0], L[1], L[2]);
            float b[3] = {0.0f, 0.0f, 0.0f};
            float c[3] = {0.0f, 0.0f, 0.0f};
            const float* f3 = e3.getComponents();
            const float* f1 = e1.getComponents();
            for (int k = 0; k < 3; ++k) {
                const float tb = t * f3[k];
                const float tc = t * f1[k];
                const float* l = L[k].getComponents();
                for (int m = 0; m < 3; ++m) {
                    b[m] = b[m] + tb * l[m];
                    c[m] = c[m] + tc * l[m];
                }
            }
            vector3 B0, C0, offset;
            offset.fillComponents(b);
            B0.sum(A0, offset);
            offset.fillComponents(c);
            C0.sum(A0, offset);
            ref->changeCoords02B(B0, B);
            ref->changeCoords02B(C0, C);
        }

        redefine(typeName, db, rid, A, B, C, 0, false);
    }
    DRAVIK_TRACE("coordSys::initWithOViVj")
}

void coordSys::initWith3Points(const std::string& typeName, const dataBase& db, int rid,
                               const vector3& A, const vector3& B, const vector3& C) {
    redefine(typeName, db, rid, A, B, C, id, true);
}

void coordSys::redefine(const std::string& typeName, const dataBase& db, int rid, const vector3& A,
                        const vector3& B, const vector3& C, int newId, bool rebuild) {
    // From here on the record changes; should the definition or its
    // resolution fail, the record gets its former content back: a system
    // left with its new points and its former resolution would convert
    // without an error, and wrongly.
    std::int32_t* const oldWords = words;
    const int oldNbrWords = nbrWords;
    const int oldType = type;
    const int oldId = id;
    const bool oldWrt0defined = wrt0defined;
    const vector3 oldO = O, oldV1 = V1, oldV2 = V2, oldV3 = V3;
    words = nullptr;
    nbrWords = 0;
    try {
        setToZero();
        id = newId;
        setType(typeName);
        setRid(rid);
        setPoint(0, A);
        setPoint(1, B);
        setPoint(2, C);
        setWrt0defined(false);
        buildWrt0(db, rebuild);
    } catch (...) {
        delete[] words;
        words = oldWords;
        nbrWords = oldNbrWords;
        type = oldType;
        id = oldId;
        wrt0defined = oldWrt0defined;
        O = oldO;
        V1 = oldV1;
        V2 = oldV2;
        V3 = oldV3;
        throw;
    }
    delete[] oldWords;
}

// ---------------------------------------------------------------------------
// A definition kept aside

coordSys::heldDefinition::heldDefinition(const coordSys& cs)
    : type(cs.type), id(cs.id), nbrWords(cs.nbrWords), wrt0defined(cs.wrt0defined), O(cs.O),
      V1(cs.V1), V2(cs.V2), V3(cs.V3), spilled(nullptr), former(nullptr), replaced(false) {
    std::int32_t* to = inlined;
    if (nbrWords > inlineWords) to = spilled = new std::int32_t[nbrWords];
    if (nbrWords > 0)
        std::memcpy(to, cs.words, sizeof(std::int32_t) * static_cast<size_t>(nbrWords));
}

coordSys::heldDefinition::~heldDefinition() {
    delete[] spilled;
    delete[] former;
}

void coordSys::heldDefinition::replaceWords(coordSys& cs, int n) {
    std::int32_t* const grown = n > 0 ? new std::int32_t[n] : nullptr;
    if (replaced) {
        delete[] cs.words;
    } else {
        former = cs.words;
        replaced = true;
    }
    cs.words = grown;
    cs.nbrWords = n;
}

void coordSys::heldDefinition::restore(coordSys& cs) noexcept {
    // Within a change only replaceWords gives the record another array.
    if (replaced) {
        delete[] cs.words;
        cs.words = former;
        former = nullptr;
        replaced = false;
    }
    cs.nbrWords = nbrWords;
    if (nbrWords > 0)
        std::memcpy(cs.words, spilled != nullptr ? spilled : inlined,
                    sizeof(std::int32_t) * static_cast<size_t>(nbrWords));
    cs.type = type;
    cs.id = id;
    cs.wrt0defined = wrt0defined;
    cs.O = O;
    cs.V1 = V1;
    cs.V2 = V2;
    cs.V3 = V3;
}

// The same body turns every kind of system; the kind checks what it can turn
// and stores the turned axes its own way (a Samcef frame of a solver-neutral
// kind turns here, so the storage is never looked up through the object).

const coordSys::site& coordSys::ownSite() const { return neutralSite; }

void coordSys::placeAxisPoints(const vector3& origin, const vector3& zAxis, const vector3& xAxis,
                               vector3& A, vector3& B, vector3& C) {
    float distA = origin.norm();
    if (distA < 0.01f) distA = 0.01f;
    A = origin;
    pointAlong(A, distA, zAxis, B);
    pointAlong(A, distA, xAxis, C);
}

void coordSys::redefineRelativeToBasic(const dataBase& db, const turnedAxes& turned) {
    vector3 A, B, C;
    placeAxisPoints(O, turned.Z, turned.X, A, B, C);
    setRid(0);
    setPoint(0, A);
    setPoint(1, B);
    setPoint(2, C);
    buildWrt0(db, true);
}

void coordSys::turnAboutOwnAxis(const dataBase& db, int i, float angle, const site& at,
                                turnedAxes& turned) {
    buildWrt0(db, false);
    // An angle that is no finite number turns to no axes at all.
    if (!std::isfinite(angle))
        raiseAt(at, "coordSys::rotateAroundLocOi", __LINE__, "invalid rotation angle");
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    if (!frameMath::turnAboutOwnAxis(i, c, s, V1, V2, V3, turned.X, turned.Y, turned.Z))
        raiseAt(at, "coordSys::rotateAroundLocOi", __LINE__, "invalid value of i");
}

void coordSys::turnAboutDirection(const dataBase& db, const vector3& v, float angle,
                                  const site& at, turnedAxes& turned) {
    buildWrt0(db, false);
    if (!std::isfinite(angle))
        raiseAt(at, "coordSys::rotateAroundOrigOv", __LINE__, "invalid rotation angle");
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float n = v.norm();
    if (n == 0.0f || !std::isfinite(n))
        raiseAt(at, "coordSys::rotateAroundOrigOv", __LINE__, "invalid rotation vector");
    vector3 u;
    u.mult(v, 1.0f / n);
    frameMath::turnAboutDirection(V1, u, c, s, turned.X);
    frameMath::turnAboutDirection(V2, u, c, s, turned.Y);
    frameMath::turnAboutDirection(V3, u, c, s, turned.Z);
}

void coordSys::rotateAroundLocOi(const dataBase& db, int i, float angle) {
    try {
        if (!isKind(type)) DRAVIK_RAISE("coordSys::rotateAroundLocOi", "invalid type.");
        allOrNothing([&](heldDefinition&) {
            turnedAxes turned;
            turnAboutOwnAxis(db, i, angle, neutralSite, turned);
            redefineRelativeToBasic(db, turned);
        });
    }
    DRAVIK_TRACE("coordSys::rotateAroundLocOi(...)")
}

void coordSys::rotateAroundOrigOv(const dataBase& db, const vector3& v, float angle) {
    try {
        if (!isKind(type)) DRAVIK_RAISE("coordSys::rotateAroundOrigOv", "invalid type.");
        allOrNothing([&](heldDefinition&) {
            turnedAxes turned;
            turnAboutDirection(db, v, angle, neutralSite, turned);
            redefineRelativeToBasic(db, turned);
        });
    }
    DRAVIK_TRACE("coordSys::rotateAroundOrigOv(...)")
}

namespace {

// The turns about the axes named by letter go through the kind's own turn
// about axis i, traced under the kind's own path.
void turnAboutNamedAxis(coordSys& cs, const dataBase& db, int i, float angle,
                        const char* function, const char* path) {
    try {
        cs.rotateAroundLocOi(db, i, angle);
    } catch (...) {
        err::traceCurrent(function, path, __LINE__);
    }
}

} // namespace

void coordSys::rotateAroundLocOx(const dataBase& db, float angle) {
    turnAboutNamedAxis(*this, db, 1, angle, "coordSys::rotateAroundLocOx(...)", ownSite().path);
}

void coordSys::rotateAroundLocOy(const dataBase& db, float angle) {
    turnAboutNamedAxis(*this, db, 2, angle, "coordSys::rotateAroundLocOy(...)", ownSite().path);
}

void coordSys::rotateAroundLocOz(const dataBase& db, float angle) {
    turnAboutNamedAxis(*this, db, 3, angle, "coordSys::rotateAroundLocOz(...)", ownSite().path);
}

} // namespace common
} // namespace dravik
