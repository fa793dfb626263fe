#include "NASTRAN/coordSys/coordSys.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "COMMON/coordSys/buildGuard.hpp"
#include "COMMON/coordSys/csType.hpp"
#include "COMMON/coordSys/frameMath.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/coordSys/cordLayout.hpp"
#include "NASTRAN/coordSys/csType.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

using algebra::vector3;

namespace {

using common::frameMath::pointAlong;

using namespace cordLayout;

using nastranKind = coordSys::csType;
using neutralKind = common::coordSys::csType;

inline bool isNeutral(int type) { return type >= neutralKind::CORDC && type <= neutralKind::CORDS; }

inline bool isRectangular(int type) {
    return type == neutralKind::CORDR || type == nastranKind::CORD1R || type == nastranKind::CORD2R;
}
inline bool isCylindrical(int type) {
    return type == neutralKind::CORDC || type == nastranKind::CORD1C || type == nastranKind::CORD2C;
}
inline bool isSpherical(int type) {
    return type == neutralKind::CORDS || type == nastranKind::CORD1S || type == nastranKind::CORD2S;
}

inline common::frameMath::shape shapeOfKind(int type) {
    if (isRectangular(type)) return common::frameMath::rectangular;
    if (isSpherical(type)) return common::frameMath::spherical;
    if (isCylindrical(type)) return common::frameMath::cylindrical;
    return common::frameMath::none;
}

inline void setFloatWord(std::int32_t* word, float f) { std::memcpy(word, &f, sizeof f); }

const common::coordSys::site nastranSite = {DRAVIK_FILE, false, "unknown coordSys type."};

// A unit vector along v, or an error naming it when v is null or not finite.
void unitOf(const vector3& v, vector3& u, const char* message) {
    const float n = v.norm();
    if (n == 0.0f || !std::isfinite(n)) DRAVIK_RAISE("coordSys::buildWrt0", message);
    u.div(v, n);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, copy and kinds

coordSys::coordSys() : common::coordSys() {}

coordSys::coordSys(const common::coordSys& in) : common::coordSys(in) {}

coordSys::coordSys(const coordSys& in) : common::coordSys(in) {}

coordSys::~coordSys() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("coordSys::~coordSys")
}

coordSys* coordSys::copy() const { return new coordSys(*this); }

coordSys& coordSys::operator=(const common::coordSys& in) {
    try {
        if (&in == this) return *this;
        // The source's kind is checked first, so that a refused system
        // leaves the target as it was.
        coordSys probe;
        probe.type = in.getType();
        probe.checkData();
        rawCopyData(in);
        return *this;
    }
    DRAVIK_TRACE("coordSys::operator=")
}

coordSys& coordSys::operator=(const coordSys& in) {
    return *this = static_cast<const common::coordSys&>(in);
}

bool coordSys::checkData() const {
    try {
        if (validType()) return true;
        dravik::out() << "type of coordinate system is " << type << std::endl;
        DRAVIK_RAISE("coordSys::checkData", "unknown coordinate system type");
    }
    DRAVIK_TRACE("coordSys::checkData")
}

bool coordSys::validType() const {
    if (isNeutral(type) || isCord1(type) || isCord2(type)) return true;
    return common::coordSys::validType();
}

bool coordSys::rectangularType() const { return isRectangular(type); }

bool coordSys::cylindricalType() const { return isCylindrical(type); }

bool coordSys::sphericalType() const { return isSpherical(type); }

bool coordSys::isNastranCoordSys() const { return isCord1(type) || isCord2(type); }

std::string coordSys::getTypeName() const {
    try {
        return csType::getNameFromId(type);
    }
    DRAVIK_TRACE("coordSys::getTypeName(void)")
}

void coordSys::setType(const std::string& typeName) {
    try {
        type = csType::getIdFromName(typeName);
        if (type < 0)
            DRAVIK_RAISE("coordSys::setType(const std::string &typeName)",
                         "invalid coordSys type name.");
    }
    DRAVIK_TRACE_MSG("coordSys::setType(const std::string &typeName)", "invalid type name.")
}

void coordSys::setToZero() {
    try {
        // The words come first: when they cannot be had, nothing changes.
        holdWords(nbrCord2Words);
        type = csType::CORD2R;
        id = 0;
        for (int k = 0; k <= ridWord; ++k) words[k] = 0;
        for (int k = firstPointWord; k < nbrCord2Words; ++k) setFloatWord(words + k, 0.0f);
        setFloatWord(words + 9, 1.0f);   // B = (0, 0, 1)
        setFloatWord(words + 10, 1.0f);  // C = (1, 0, 0)
        wrt0defined = true;
        O.init();
        V1.fillComponents(1.0f, 0.0f, 0.0f);
        V2.fillComponents(0.0f, 1.0f, 0.0f);
        V3.fillComponents(0.0f, 0.0f, 1.0f);
    }
    DRAVIK_TRACE("coordSys::clear")
}

coordSys* coordSys::forceNastranCsType(std::unique_ptr<common::coordSys>& holder) {
    try {
        if (holder && typeid(*holder) == typeid(coordSys)) return static_cast<coordSys*>(holder.get());
        std::unique_ptr<coordSys> fresh(new coordSys);
        coordSys* const result = fresh.get();
        holder = std::move(fresh);
        return result;
    }
    DRAVIK_TRACE("coordSys::forceNastranCsType")
}

// ---------------------------------------------------------------------------
// Items of the definition

const vector3& coordSys::getPoint(int index) const {
    thread_local vector3 tmpVect;
    try {
        if (!isCord2(type)) DRAVIK_RAISE("coordSys::getPoint", "invalid type.");
        if (static_cast<unsigned>(index) > 2u) DRAVIK_RAISE("coordSys::getPoint", "invalid index.");
        if (nbrWords < nbrCord2Words) DRAVIK_RAISE("coordSys::getPoint", "not enough words");
        float xyz[3];
        std::memcpy(xyz, words + firstPointWord + 3 * index, sizeof xyz);
        tmpVect.fillComponents(xyz);
        return tmpVect;
    }
    DRAVIK_TRACE("coordSys::getPoint")
}

int coordSys::getNodeId(int index) const {
    try {
        if (!isCord1(type)) DRAVIK_RAISE("coordSys::getNodeId", "invalid type.");
        if (static_cast<unsigned>(index) > 2u)
            DRAVIK_RAISE("coordSys::getNodeId", "invalid index.");
        if (nbrWords < nbrCord1Words) DRAVIK_RAISE("coordSys::getNodeId", "not enough words");
        return words[firstGridWord + index];
    }
    DRAVIK_TRACE("coordSys::getNodeId")
}

int coordSys::getRid() const {
    try {
        if (!isCord2(type) && !isNeutral(type))
            DRAVIK_RAISE("coordSys::getRid(void)", "invalid csType");
        if (nbrWords < nbrCord2Words) DRAVIK_RAISE("coordSys::getRid(void)", "not enough words");
        return words[ridWord];
    }
    DRAVIK_TRACE("coordSys::getRid")
}

void coordSys::setRid(int rid) {
    try {
        if (!isCord2(type)) DRAVIK_RAISE("coordSys::setRid(int nbr)", "invalid csType");
        if (nbrWords < nbrCord2Words) DRAVIK_RAISE("coordSys::setRid(int nbr)", "not enough words");
        words[ridWord] = rid;
    }
    DRAVIK_TRACE("coordSys::setRid(int nbr)")
}

void coordSys::setPoint(int index, const vector3& coords) {
    try {
        if (!isCord2(type))
            DRAVIK_RAISE("coordSys::setPoint(int index,const vector3 &coords)", "invalid csType");
        if (static_cast<unsigned>(index) > 2u)
            DRAVIK_RAISE("coordSys::setPoint(int index,const vector3 &coords)", "invalid index");
        if (nbrWords < nbrCord2Words)
            DRAVIK_RAISE("coordSys::setPoint(int index,const vector3 &coords)",
                         "not enough words");
        std::memcpy(words + firstPointWord + 3 * index, coords.getComponents(), 3 * sizeof(float));
    }
    DRAVIK_TRACE("coordSys::setPoint(int index,const vector3 &coords)")
}

void coordSys::setPoint(int index, int gridId) {
    try {
        if (!isCord1(type))
            DRAVIK_RAISE("coordSys::setPoint(int index,int gridId)", "invalid csType");
        if (static_cast<unsigned>(index) > 2u)
            DRAVIK_RAISE("coordSys::setPoint(int index,int gridId)", "invalid index");
        if (nbrWords < nbrCord1Words)
            DRAVIK_RAISE("coordSys::setPoint(int index,int gridId)", "not enough words");
        words[firstGridWord + index] = gridId;
    }
    DRAVIK_TRACE("coordSys::setPoint(int index,int gridId)")
}

// ---------------------------------------------------------------------------
// Conversion of coordinates and local base vectors
//
// The inputs are read before any output is written, so that an output may be
// the input itself.

void coordSys::changeCoordsA20(const vector3& coordsA, vector3& coords0) const {
    convertPointAs(shapeOfKind(type), nastranSite, true, coordsA, coords0);
}

void coordSys::changeCoords02B(const vector3& coords0, vector3& coordsB) const {
    convertPointAs(shapeOfKind(type), nastranSite, false, coords0, coordsB);
}

void coordSys::fillLocVectsWrt0(const vector3& coords, vector3& L1, vector3& L2,
                                vector3& L3) const {
    localBaseAs(shapeOfKind(type), nastranSite, coords, L1, L2, L3);
}

// ---------------------------------------------------------------------------
// Resolution relative to the basic system
//
// A system's definition refers to other systems: its reference system, or the
// systems of its grid points. A resolution works through the chain of them
// with a stack of its own, each system resolved once, after those it refers
// to: the cost is linear in the systems met, however long the chain, and
// however many points of a system are given in the same other system, with
// the rebuild flag too.

namespace {

// A system of the chain under way and the points of its definition worked
// out so far, in basic coordinates.
struct pendingSystem {
    coordSys* cs;
    int next; // the point worked out next; 3 once all are
    vector3 P[3];
};

// The systems met by one resolution: true while under way, false once
// resolved by it.
typedef std::unordered_map<const common::coordSys*, bool> systemsMet;

bool underWay(const void* owner, const common::coordSys* cs) {
    const systemsMet& met = *static_cast<const systemsMet*>(owner);
    const systemsMet::const_iterator it = met.find(cs);
    return it != met.end() && it->second;
}

} // namespace

void coordSys::buildWrt0(const common::dataBase& db, bool rebuild) {
    try {
        try {
            if (isNeutral(type)) {
                common::coordSys::buildWrt0(db, rebuild);
                return;
            }
            common::coordSysChainFailure::takeUp();
            if (!isNastranCoordSys()) {
                dravik::out() << "type of coordinate system is " << type << std::endl;
                DRAVIK_RAISE("coordSys::buildWrt0", "unknown coordinate system type");
            }
            if (dynamic_cast<const dataBase*>(&db) == nullptr)
                DRAVIK_RAISE("coordSys::buildWrt0", "invalid DataBase type");
            if (!rebuild && wrt0defined) return;
            if (common::coordSysBuildGuard::isUnderBuild(this))
                DRAVIK_RAISE("coordSys::buildWrt0", "circular chain of reference systems.");
            if (!resolveDirectly(db, rebuild)) resolveChain(db, rebuild);
        } catch (...) {
            reportFailure();
            DRAVIK_RAISE("coordSys::buildWrt0", "rethrow.");
        }
    }
    DRAVIK_TRACE("coordSys::buildWrt0")
}

void coordSys::reportFailure() const {
    dravik::out() << "CSID = " << id << std::endl;
    dravik::out() << "CSTYPE = " << type << std::endl;
    try {
        write(dravik::out());
    } catch (...) {
        // A definition too short to be printed: the error says why.
    }
}

void coordSys::definitionPoint(const common::dataBase& db, int k, int& in, vector3& p) const {
    if (isCord2(type)) {
        in = getRid();
        float xyz[3];
        std::memcpy(xyz, words + firstPointWord + 3 * k, sizeof xyz);
        p.fillComponents(xyz);
        return;
    }
    if (nbrWords < nbrCord1Words) DRAVIK_RAISE("coordSys::buildWrt0", "not enough words");
    const common::node* n = db.getNode(words[firstGridWord + k]);
    if (n == nullptr) DRAVIK_RAISE("coordSys::buildWrt0", "grid point not found.");
    in = n->getRCid();
    p = n->getCoords();
}

void coordSys::resolveFromPoints(const vector3 (&P)[3]) {
    // Worked out aside and stored at the end: a failed resolution leaves
    // the former one whole.
    vector3 w, a3, a2, a1, t;
    w.diff(P[1], P[0]);
    unitOf(w, a3, "invalid vector v3.");
    w.diff(P[2], P[0]);
    t.mult(a3, w);
    unitOf(t, a2, "invalid vector v2.");
    t.mult(a2, a3);
    unitOf(t, a1, "invalid vector v1.");
    if (!std::isfinite(P[0](0)) || !std::isfinite(P[0](1)) || !std::isfinite(P[0](2)))
        DRAVIK_RAISE("coordSys::buildWrt0", "invalid origin.");
    O = P[0];
    V3 = a3;
    V2 = a2;
    V1 = a1;
    wrt0defined = true;
}

bool coordSys::resolveDirectly(const common::dataBase& db, bool rebuild) {
    // The systems made for each converted value are given in basic, or in
    // systems resolved already: no chain to work through.
    vector3 P[3];
    for (int k = 0; k < 3; ++k) {
        int in;
        vector3 p;
        definitionPoint(db, k, in, p);
        if (in == 0) {
            P[k] = p;
            continue;
        }
        const common::coordSys* ref = db.getCoordSys(in);
        if (rebuild || !ref->getWrt0defined()) return false;
        ref->changeCoordsA20(p, P[k]);
    }
    resolveFromPoints(P);
    return true;
}

void coordSys::resolveChain(const common::dataBase& db, bool rebuild) {
    std::vector<pendingSystem> chain;
    systemsMet met;
    const common::coordSysBuildGuard link(&met, &underWay);
    auto start = [&](coordSys* cs) {
        chain.push_back(pendingSystem{cs, 0, {}});
        met[cs] = true;
    };
    try {
        start(this);
        while (!chain.empty()) {
            pendingSystem& top = chain.back();
            if (top.next == 3) {
                top.cs->resolveFromPoints(top.P);
                met[top.cs] = false;
                chain.pop_back();
                continue;
            }
            int in;
            vector3 p;
            top.cs->definitionPoint(db, top.next, in, p);
            if (in == 0) {
                top.P[top.next++] = p;
                continue;
            }
            const common::coordSys* ref = db.getCoordSys(in);
            const systemsMet::const_iterator seen = met.find(ref);
            if (seen == met.end() ? rebuild || !ref->getWrt0defined() : seen->second) {
                coordSys* const chained = const_cast<coordSys*>(dynamic_cast<const coordSys*>(ref));
                if (chained == nullptr || !chained->isNastranCoordSys()) {
                    // A system of another kind resolves itself.
                    const_cast<common::coordSys*>(ref)->buildWrt0(db, rebuild);
                    met[ref] = false;
                } else {
                    const bool loop = seen != met.end();
                    start(chained);
                    // The system met again reports the loop, as it would
                    // have if asked by the one that refers to it.
                    if (loop)
                        DRAVIK_RAISE("coordSys::buildWrt0", "circular chain of reference systems.");
                    continue;
                }
            }
            vector3 q;
            ref->changeCoordsA20(p, q);
            top.P[top.next++] = q;
        }
    } catch (...) {
        // The systems of the chain under way report the failure in turn, the
        // one that failed first, each through its own resolution; the first
        // asked reports it in buildWrt0.
        common::coordSysChainFailure::passDown(
            chain.size(), [&](std::size_t k) { chain[k].cs->buildWrt0(db, rebuild); });
    }
}

// ---------------------------------------------------------------------------
// Rotations

namespace {

// The CORD2 kind of the same family.
inline int cord2Kind(int type) { return isCord1(type) ? type + 3 : type; }

} // namespace

const common::coordSys::site& coordSys::ownSite() const { return nastranSite; }

// Only the Nastran kinds are turned; they become CORD2 systems of their
// family relative to basic.
void coordSys::rotateAroundLocOi(const common::dataBase& db, int i, float angle) {
    try {
        allOrNothing([&](heldDefinition& before) {
            turnedAxes turned;
            turnAboutOwnAxis(db, i, angle, nastranSite, turned);
            storeAsCord2(db, "coordSys::rotateAroundLocOi(...)", turned, before);
        });
    }
    DRAVIK_TRACE("coordSys::rotateAroundLocOi(...)")
}

void coordSys::rotateAroundOrigOv(const common::dataBase& db, const vector3& v, float angle) {
    try {
        allOrNothing([&](heldDefinition& before) {
            turnedAxes turned;
            turnAboutDirection(db, v, angle, nastranSite, turned);
            storeAsCord2(db, "coordSys::rotateAroundOrigOv(...)", turned, before);
        });
    }
    DRAVIK_TRACE("coordSys::rotateAroundOrigOv(...)")
}

void coordSys::storeAsCord2(const common::dataBase& db, const char* function,
                            const turnedAxes& turned, heldDefinition& before) {
    if (!isNastranCoordSys()) DRAVIK_RAISE(function, "unknown coordSys type");
    vector3 A, B, C;
    placeAxisPoints(O, turned.Z, turned.X, A, B, C);
    if (nbrWords < nbrCord2Words) {
        // CID and the two words after it are kept.
        std::int32_t head[3] = {0, 0, 0};
        for (int k = 0; k < 3 && k < nbrWords; ++k) head[k] = words[k];
        before.replaceWords(*this, nbrCord2Words);
        for (int k = 0; k < 3; ++k) words[k] = head[k];
    }
    type = cord2Kind(type);
    setRid(0);
    setPoint(0, A);
    setPoint(1, B);
    setPoint(2, C);
    buildWrt0(db, true);
}

// ---------------------------------------------------------------------------
// Definition from an origin and two axis directions

void coordSys::initWithOViVj(const std::string& name, const dataBase& db, int rid,
                             const vector3& origin, int i, const vector3& Vi, int j,
                             const vector3& Vj) {
    try {
        if (i == j) DRAVIK_RAISE("coordSys::initWithOViVj", "i cannot be equal to j.");
        if (name != "CORD2C" && name != "CORD2R" && name != "CORD2S")
            DRAVIK_RAISE("coordSys::initWithOViVj", "invalid coordSys type name.");
        if (i < 1 || i > 3 || j < 1 || j > 3)
            DRAVIK_RAISE("coordSys::initWithOViVj", "invalid value of i or j.");

        // Worked on a copy, assigned at the end: on failure the system is
        // left as it was.
        coordSys cs;
        cs.setToZero();

        vector3 e1, e3;
        common::frameMath::axesFromTwo(i, Vi, j, Vj, e1, e3);

        const vector3 A = origin;
        vector3 B, C;
        if (rid == 0) {
            e1.normalize(1.0f);
            e3.normalize(1.0f);
            float sp = A.norm();
            if (sp < 0.01f) sp = 1.0f;
            pointAlong(A, sp, e3, B);
            pointAlong(A, sp, e1, C);
        } else {
            const common::coordSys* ref = db.getCoordSys(rid);
            const_cast<common::coordSys*>(ref)->buildWrt0(db, true);
            vector3 A0;
            ref->changeCoordsA20(A, A0);
            float sp = A0.norm();
            if (sp < 0.01f) sp = 1.0f;
            vector3 L[3];
            ref->fillLocVectsWrt0(A, L[0], L[1], L[2]);
            vector3 sumB, sumC, t;
            for (int k = 0; k < 3; ++k) {
                t.mult(L[k], e3(k));
                sumB += t;
                t.mult(L[k], e1(k));
                sumC += t;
            }
            vector3 B0, C0;
            pointAlong(A0, sp, sumB, B0);
            pointAlong(A0, sp, sumC, C0);
            ref->changeCoords02B(B0, B);
            ref->changeCoords02B(C0, C);
        }
        cs.setType(name);
        cs.setRid(rid);
        cs.setPoint(0, A);
        cs.setPoint(1, B);
        cs.setPoint(2, C);
        cs.setWrt0defined(false);
        cs.buildWrt0(db, false);
        rawCopyData(cs);
    }
    DRAVIK_TRACE("coordSys::initWithOViVj")
}

// ---------------------------------------------------------------------------
// Output as bulk data cards

opfManip& operator<<(opfManip& opf, const coordSys& in) {
    try {
        const int type = in.getType();
        // One card serves every system a thread writes, its field storage
        // reused.
        thread_local threadOwned<scanBdf::card> cardSlot;
        scanBdf::card& card = cardSlot.get();
        card.initFields();
        card.setName(in.getTypeName());
        if (isCord1(type)) {
            card.addField(in.getId());
            for (int k = 0; k < 3; ++k) card.addField(in.getNodeId(k));
        } else if (isCord2(type)) {
            card.addField(in.getId());
            const int rid = in.getRid();
            if (rid == 0)
                card.addField("");
            else
                card.addField(rid);
            for (int k = 0; k < 3; ++k) {
                const vector3 point = in.getPoint(k);
                for (int i = 0; i < 3; ++i) card.addField(point(i));
            }
        } else {
            DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const coordSys &in)",
                         "unknown coordSys type");
        }
        scanBdf::writeValues(opf, card);
        return opf;
    }
    DRAVIK_TRACE("opfManip& dravik::nastran::operator<<(opfManip &opf,const coordSys &in)")
}

opfManip operator<<(std::ostream& os, const coordSys& in) {
    try {
        opfManip opf(os);
        opf << in;
        return opf;
    }
    DRAVIK_TRACE("nastran::opfManip& dravik::nastran::operator<<(ostream &os,const coordSys &in)")
}

void coordSys::write(std::ostream& os) const {
    try {
        if (isNeutral(type)) {
            common::coordSys::write(os);
        } else if (isNastranCoordSys()) {
            opfManip opf = listingField(os);
            opf << rightField << *this;
        }
        // Unset and unknown kinds write nothing.
    }
    DRAVIK_TRACE("coordSys::write")
}

} // namespace nastran
} // namespace dravik
