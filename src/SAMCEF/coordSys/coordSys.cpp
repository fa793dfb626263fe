#include "SAMCEF/coordSys/coordSys.hpp"

#include <cmath>
#include <cstring>
#include <iostream>
#include <set>
#include <vector>

#include "COMMON/coordSys/buildGuard.hpp"
#include "COMMON/coordSys/frameMath.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace samcef {

using algebra::vector3;

namespace {

bool neutralType(int type) { return type == 1 || type == 2 || type == 3; }
bool samcefType(int type) {
    return type == coordSys::SAMCORR || type == coordSys::SAMCORC || type == coordSys::SAMCORS;
}

// Masks of the definition words: origin block, vector blocks, renumbering.
const std::int32_t originBits = 0x4 | 0x8 | 0x10 | 0x20;
std::int32_t vectorBits(int k) { return std::int32_t(0xF) << (5 * k + 1); }
const std::int32_t allRenumBits = 0x400 | 0x8000 | 0x100000;

// The frames resolved in the current pass. The chain of frames whose
// resolution is under way is the one shared by every coordinate system, so
// that a loop through frames of different kinds is caught as well. A pass
// runs within one thread: two models resolved at once from two threads each
// have their own.
thread_local int openPasses = 0;
std::set<const coordSys*>& resolvedInPass() {
    thread_local threadOwned<std::set<const coordSys*>> resolved;
    return resolved.get();
}

const common::coordSys::site samcefSite = {DRAVIK_FILE, true, "unknown coordinate system type"};

[[noreturn]] void unknownType(const char* func, int type) {
    dravik::out() << "type of coordinate system is " << type << std::endl;
    DRAVIK_RAISE(func, "unknown coordinate system type");
}

// v divided by its length; a length of exactly 0 is refused.
vector3 normalised(const vector3& v, const char* message) {
    const float length = v.norm();
    if (length == 0.0f) DRAVIK_RAISE("coordSys::buildWrt0", message);
    vector3 out;
    out.div(v, length);
    return out;
}

vector3 cross(const vector3& a, const vector3& b) {
    vector3 out;
    out.mult(a, b);
    return out;
}

// a*A + b*B + c*C, accumulated in that order.
vector3 combine(float a, const vector3& A, float b, const vector3& B, float c, const vector3& C) {
    vector3 out;
    for (int k = 0; k < 3; ++k) out(k) = ((A(k) * a) + B(k) * b) + C(k) * c;
    return out;
}

} // namespace

coordSys::resolutionPass::resolutionPass() {
    // The set is made (or found) before the pass is counted: a failure to
    // make it leaves no pass open.
    std::set<const coordSys*>& resolved = resolvedInPass();
    if (openPasses++ == 0) resolved.clear();
}

coordSys::resolutionPass::~resolutionPass() {
    if (--openPasses == 0) resolvedInPass().clear();
}

// ---------------------------------------------------------------------------
// Record

coordSys::coordSys() : common::coordSys() {}
coordSys::coordSys(const common::coordSys& in) : common::coordSys(in) {}
coordSys::coordSys(const coordSys& in) : common::coordSys(in) {}

coordSys& coordSys::operator=(const common::coordSys& in) {
    try {
        rawCopyData(in);
        checkData();
        return *this;
    }
    DRAVIK_TRACE("coordSys::operator=")
}

coordSys& coordSys::operator=(const coordSys& in) {
    try {
        rawCopyData(in);
        checkData();
        return *this;
    }
    DRAVIK_TRACE("coordSys::operator=")
}

coordSys::~coordSys() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("coordSys::~coordSys")
}

coordSys* coordSys::copy() const { return new coordSys(*this); }

std::string coordSys::getTypeName() const {
    try {
        return csType::getNameFromId(type);
    }
    DRAVIK_TRACE("coordSys::getTypeName(void)")
}

void coordSys::setType(const std::string& typeName) {
    try {
        type = csType::getIdFromName(typeName);
        if (type < 0) DRAVIK_RAISE("coordSys::setType(const std::string &typeName)", "invalid coordSys type name.");
    }
    DRAVIK_TRACE_MSG("coordSys::setType(const std::string &typeName)", "invalid type name.")
}

void coordSys::setToZero() {
    try {
        common::coordSys::setToZero();
    }
    DRAVIK_TRACE("coordSys::clear")
}

bool coordSys::isSamcefCoordSys() const { return samcefType(type); }

bool coordSys::validType() const {
    try {
        if (neutralType(type) || samcefType(type)) return true;
        return common::coordSys::validType();
    }
    DRAVIK_TRACE("coordSys::validType(void)")
}

bool coordSys::checkData() const {
    try {
        if (!validType()) unknownType("coordSys::checkData", type);
        return true;
    }
    DRAVIK_TRACE("coordSys::checkData")
}

bool coordSys::rectangularType() const { return type == 2 || type == SAMCORR; }
bool coordSys::cylindricalType() const { return type == 1 || type == SAMCORC; }
bool coordSys::sphericalType() const { return type == 3 || type == SAMCORS; }

coordSys* coordSys::forceSamcefCsType(std::unique_ptr<common::coordSys>& p) {
    try {
        coordSys* locCS = dynamic_cast<coordSys*>(p.get());
        if (locCS == nullptr) {
            auto fresh = std::make_unique<coordSys>();
            locCS = fresh.get();
            p = std::move(fresh);
        }
        return locCS;
    }
    DRAVIK_TRACE("coordSys::forceSamcefCsType")
}

float coordSys::wordFloat(int k) const {
    float f;
    std::memcpy(&f, words + k, sizeof f);
    return f;
}

void coordSys::setWordFloat(int k, float f) { std::memcpy(words + k, &f, sizeof f); }

// ---------------------------------------------------------------------------
// Resolution
//
// A frame's origin and each of its vectors may be given in other frames,
// themselves given in others, and so on. A resolution works through the
// chain of them with a stack of its own, each frame resolved once, after
// those it refers to: however long the chain, no recursion, and a cost
// linear in the frames met however many blocks of a frame name the same
// other frame.

namespace {

// A frame of the chain under way and the frames its blocks are given in,
// resolved so far.
struct pendingFrame {
    coordSys* cs;
    int next;  // the block looked at next: 0 the origin, 1 to 3 the vectors; 4 once all are
    const coordSys* ref[4];  // null for a block given in the basic frame or a vector not given
};

} // namespace

void coordSys::checkDefinition(const common::dataBase& db) const {
    if (nbrWords != nbrSamcefWords) DRAVIK_RAISE("coordSys::buildWrt0", "invalid nbrWords");
    if ((words[0] & originBits) != originBits)
        DRAVIK_RAISE("coordSys::buildWrt0", "invalid origin definition");
    if (dynamic_cast<const samcef::dataBase*>(&db) == nullptr)
        DRAVIK_RAISE("coordSys::buildWrt0", "invalid DataBase type");
}

int coordSys::blockReference(int block) const {
    if (block == 0) return wordInt(3);
    if ((words[0] & vectorBits(block)) != vectorBits(block)) return 0;
    return wordInt(5 * block + 2);
}

const coordSys* coordSys::fetchReference(const common::dataBase& db, int rid) const {
    const common::coordSys* found = db.getCoordSys(rid);
    const coordSys* ref = dynamic_cast<const coordSys*>(found);
    if (ref == nullptr || ref->getType() != SAMCORR)
        DRAVIK_RAISE("coordSys::buildWrt0", "invalid origin reference definition");
    if (common::coordSysBuildGuard::isUnderBuild(ref)) DRAVIK_RAISE("coordSys::buildWrt0", "circular chain of reference systems.");
    return ref;
}

void coordSys::buildWrt0(const common::dataBase& db, bool rebuild) {
    try {
        try {
            if (neutralType(type)) {
                common::coordSys::buildWrt0(db, rebuild);
                return;
            }
            common::coordSysChainFailure::takeUp();
            if (!samcefType(type)) unknownType("coordSys::buildWrt0", type);
            checkDefinition(db);

            const resolutionPass pass;
            if (resolvedInPass().count(this) != 0) return;
            if (!resolveDirectly(db)) resolveChain(db, rebuild);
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

bool coordSys::resolveDirectly(const common::dataBase& db) {
    // A frame given in the basic frame, or in frames resolved in the pass:
    // no chain to work through.
    const coordSys* ref[4];
    for (int block = 0; block < 4; ++block) {
        const int rid = blockReference(block);
        ref[block] = nullptr;
        if (rid == 0) continue;
        ref[block] = fetchReference(db, rid);
        if (resolvedInPass().count(ref[block]) == 0) return false;
    }
    resolveFromReferences(ref);
    return true;
}

void coordSys::resolveChain(const common::dataBase& db, bool rebuild) {
    std::vector<pendingFrame> chain;
    common::coordSysChainGuard underWay;
    auto start = [&](coordSys* cs) {
        chain.push_back(pendingFrame{cs, 0, {}});
        underWay.add(cs);
    };
    try {
        start(this);
        while (!chain.empty()) {
            pendingFrame& top = chain.back();
            if (top.next == 4) {
                top.cs->resolveFromReferences(top.ref);
                underWay.remove(top.cs);
                chain.pop_back();
                continue;
            }
            const int rid = top.cs->blockReference(top.next);
            const coordSys* ref = rid == 0 ? nullptr : top.cs->fetchReference(db, rid);
            if (ref != nullptr && resolvedInPass().count(ref) == 0) {
                // The database hands out its stored frame read-only, but the
                // resolved definition is a cache of that frame: it is built
                // in place. The block is looked at again once it is.
                coordSys* const chained = const_cast<coordSys*>(ref);
                start(chained);
                // The checks of the frame's own resolution, under its name.
                chained->checkDefinition(db);
                continue;
            }
            top.ref[top.next++] = ref;
        }
    } catch (...) {
        common::coordSysChainFailure::passDown(
            chain.size(), [&](std::size_t k) { chain[k].cs->buildWrt0(db, rebuild); });
    }
}

void coordSys::resolveFromReferences(const coordSys* const (&ref)[4]) {
    const std::int32_t mask = words[0];
    vector3 origin;
    origin.fillComponents(wordFloat(4), wordFloat(5), wordFloat(6));
    if (ref[0] != nullptr) {
        vector3 p0;
        ref[0]->changeCoordsA20(origin, p0);
        origin = p0;
    }

    bool given[4] = {false, false, false, false};
    vector3 vec[4];
    for (int k = 1; k <= 3; ++k) {
        if ((mask & vectorBits(k)) != vectorBits(k)) continue;
        given[k] = true;
        const int first = 5 * k + 3;
        const float x = wordFloat(first), y = wordFloat(first + 1), z = wordFloat(first + 2);
        if (ref[k] == nullptr)
            vec[k].fillComponents(x, y, z);
        else
            vec[k] = combine(x, ref[k]->V1, y, ref[k]->V2, z, ref[k]->V3);
    }

    // Worked out aside and stored at the end: a failed resolution leaves the
    // frame's last resolved definition whole.
    vector3 a1, a2, a3;
    if (given[1] && given[3]) {
        a3 = normalised(vec[3], "invalid vector V3.");
        a2 = normalised(cross(a3, vec[1]), "invalid vector V2.");
        a1 = normalised(cross(a2, a3), "invalid vector V1.");
    } else if (given[1] && given[2]) {
        a1 = normalised(vec[1], "invalid vector V1.");
        a3 = normalised(cross(a1, vec[2]), "invalid vector V3.");
        a2 = normalised(cross(a3, a1), "invalid vector V2.");
    } else if (given[2] && given[3]) {
        a3 = normalised(vec[3], "invalid vector V3.");
        a1 = normalised(cross(vec[2], a3), "invalid vector V1.");
        a2 = normalised(cross(a3, a1), "invalid vector V2.");
    } else {
        DRAVIK_RAISE("coordSys::buildWrt0", "invalid origin reference definition");
    }
    V1 = a1;
    V2 = a2;
    V3 = a3;
    O = origin;
    wrt0defined = true;
    resolvedInPass().insert(this);
}

bool coordSys::isSamcefRenumbered() const {
    try {
        if (nbrWords != nbrSamcefWords) DRAVIK_RAISE("coordSys::isSamcefRenumbered", "invalid nbrWords value");
        const std::int32_t bits = words[0] & allRenumBits;
        if (bits == 0) return false;
        if (bits == allRenumBits) return true;
        DRAVIK_RAISE("coordSys::isSamcefRenumbered", "invalid renumbering definition");
    }
    DRAVIK_TRACE("coordSys::isSamcefRenumbered")
}

void coordSys::renumberBase(const common::coordSys& cs, vector3* base) {
    const coordSys& frame = static_cast<const coordSys&>(cs);
    if (!frame.isSamcefCoordSys() || !frame.isSamcefRenumbered()) return;
    const vector3 c[3] = {base[0], base[1], base[2]};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t w = frame.words[5 * (k + 1) + 6];
        const std::int32_t axis = w < 0 ? -w : w;
        // An entry that names no axis changes nothing.
        if (axis < 1 || axis > 3) continue;
        base[axis - 1] = c[k];
        if (w < 0) base[axis - 1].mult(c[k], -1.0f);
    }
}

void coordSys::fillLocVectsWrt0(const vector3& coords, vector3& e1, vector3& e2, vector3& e3) const {
    localBaseAs(common::frameMath::shapeOf(*this), samcefSite, coords, e1, e2, e3, &renumberBase);
}

// ---------------------------------------------------------------------------
// Coordinate changes

void coordSys::changeCoords02B(const vector3& coords0, vector3& coordsB) const {
    convertPointAs(common::frameMath::shapeOf(*this), samcefSite, false, coords0, coordsB);
}

void coordSys::changeCoordsA20(const vector3& coordsA, vector3& coords0) const {
    convertPointAs(common::frameMath::shapeOf(*this), samcefSite, true, coordsA, coords0);
}

// ---------------------------------------------------------------------------
// Rotations

void coordSys::rewriteDefinition(const vector3& O0, const vector3& A1, const vector3& A2, const vector3& A3) {
    words[3] = 0;
    for (int k = 0; k < 3; ++k) setWordFloat(4 + k, O0(k));
    const vector3* axes[3] = {&A1, &A2, &A3};
    for (int v = 1; v <= 3; ++v) {
        words[5 * v + 2] = 0;
        for (int k = 0; k < 3; ++k) setWordFloat(5 * v + 3 + k, (*axes[v - 1])(k));
    }
    words[0] |= originBits | vectorBits(1) | vectorBits(2) | vectorBits(3);
}

const common::coordSys::site& coordSys::ownSite() const { return samcefSite; }

void coordSys::storeTurned(const common::dataBase& db, const turnedAxes& turned) {
    rewriteDefinition(O, turned.X, turned.Y, turned.Z);
    buildWrt0(db, true);
}

// A Samcef frame is turned in its own definition; a solver-neutral one the
// base's way, resolved once more after.
void coordSys::rotateAroundLocOi(const common::dataBase& db, int i, float angle) {
    try {
        allOrNothing([&](heldDefinition&) {
            if (isSamcefCoordSys()) {
                turnedAxes turned;
                turnAboutOwnAxis(db, i, angle, samcefSite, turned);
                storeTurned(db, turned);
            } else {
                buildWrt0(db, false);
                common::coordSys::rotateAroundLocOi(db, i, angle);
                buildWrt0(db, true);
            }
        });
    }
    DRAVIK_TRACE("coordSys::rotateAroundLocOi(...)")
}

void coordSys::rotateAroundOrigOv(const common::dataBase& db, const vector3& v, float angle) {
    try {
        allOrNothing([&](heldDefinition&) {
            if (isSamcefCoordSys()) {
                turnedAxes turned;
                turnAboutDirection(db, v, angle, samcefSite, turned);
                storeTurned(db, turned);
            } else {
                buildWrt0(db, false);
                if (v.norm() == 0.0f)
                    DRAVIK_RAISE("coordSys::rotateAroundOrigOv", "invalid rotation vector");
                common::coordSys::rotateAroundOrigOv(db, v, angle);
                buildWrt0(db, true);
            }
        });
    }
    DRAVIK_TRACE("coordSys::rotateAroundOrigOv(...)")
}

// ---------------------------------------------------------------------------
// Output

void coordSys::write(std::ostream& os) const {
    try {
        if (neutralType(type)) {
            common::coordSys::write(os);
            return;
        }
        if (!samcefType(type)) unknownType("coordSys::write", type);
        os << "Samcef CoordSys with id " << id << " and type " << type << "\n";
        for (int i = 0; i < nbrWords; ++i) {
            const std::uint32_t w = static_cast<std::uint32_t>(words[i]);
            char chars[5] = {0, 0, 0, 0, 0};
            for (int b = 0; b < 4; ++b) {
                const char ch = static_cast<char>((w >> (8 * b)) & 0xFFu);
                if (ch == 0) break;
                chars[b] = ch;
            }
            os << inField(12, static_cast<unsigned>(i)) << inField(12, words[i]) << inField(12, chars)
               << inField(20, static_cast<double>(wordFloat(i))) << "\n";
        }
    }
    DRAVIK_TRACE("coordSys::write")
}

} // namespace samcef
} // namespace dravik
