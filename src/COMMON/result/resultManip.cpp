#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/entitySystems.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/turnedSystems.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {

namespace {

// Values per record of a real result of the given tensor order; 0 for an
// order outside 0 to 2.
inline int componentCount(int tensorOrder) {
    switch (tensorOrder) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 6;
    default:
        return 0;
    }
}

// The count of values of the records of a result, by its tensor order; an
// order outside 0 to 2 is refused.
int countOf(int tensorOrder, const char* function) {
    const int n = componentCount(tensorOrder);
    if (n == 0) DRAVIK_RAISE(function, "invalid tensor order.");
    return n;
}

// By tensor order, the refusals of a component index and of a number of
// component flags that do not fit it.
const char* const badComponent[3] = {"invalid component for scalar result.",
                                     "invalid component for vectorial result.",
                                     "invalid component for tensorial result."};
const char* const badFlagCount[3] = {"invalid size for scalar result.",
                                     "invalid size for vectorial result.",
                                     "invalid size for tensorial result."};

// Writing a position at or past a record's count would reach storage that the
// record does not own: every record of the result is checked before the first
// one is changed.
void checkRecordsHold(const result::dataMap& data, int nbrVals, const char* function) {
    for (const auto& entry : data)
        if (entry.second.getNbrVals() < nbrVals)
            DRAVIK_RAISE(function, "Too large index for this values object");
}

// Erases the entries whose keys doomed(key) picks, in one pass.
template <class Doomed>
void eraseEntries(result::dataMap& data, Doomed doomed) {
    data.eraseIf(doomed);
}

// One cursor of the merge walk of setToCombili: an operand with entries, its
// factor and its position.
struct combiliOperand {
    const result* res;
    float factor;
    result::dataMap::const_iterator pos;
    result::dataMap::const_iterator end;
};

} // namespace

// ---------------------------------------------------------------------------
// Linear combination
//
// The combination is built in a map of its own and takes the place of this
// result's entries only once it is complete: a failure leaves this result as
// it was, and this result may be one of the operands.

void result::setToCombili(const std::vector<float>& coefs,
                          const std::vector<const result*>& results) {
    try {
        if (coefs.size() != results.size())
            DRAVIK_RAISE("result::setToCombili", "factors and results sizes must match.");

        std::vector<combiliOperand> ops;
        ops.reserve(results.size());
        for (size_t i = 0; i < results.size(); ++i)
            if (!results[i]->data.empty())
                ops.push_back(combiliOperand{results[i], coefs[i], results[i]->data.begin(),
                                             results[i]->data.end()});
        if (ops.empty()) {
            clear();
            return;
        }

        const result& first = *ops.front().res;
        const int newTensorOrder = first.tensorOrder;
        int newFormat = 1;
        int firstComplexFormat = 0;
        for (const combiliOperand& op : ops) {
            const int f = op.res->format;
            if ((f == 2 || f == 3) && newFormat == 1) {
                newFormat = 2;
                firstComplexFormat = f;
            }
            if (op.res->tensorOrder != newTensorOrder)
                DRAVIK_RAISE("result::setToCombili",
                             "the tensor orders of all results must match.");
        }

        const int n = componentCount(newTensorOrder);
        if (n == 0) DRAVIK_RAISE("result::setToCombili", "invalid tensor type");
        const bool complexMode = newFormat == 2;

        values acc;
        acc.setNbrVals(complexMode ? 2 * n : n);
        // A real operand of a complex combination takes part as its values
        // followed by as many zero imaginary parts.
        values zeros;
        zeros.setNbrVals(n);
        values converted;

        // The combination is assembled here and moved into this result at the
        // end.
        result combined;
        combined.tensorOrder = newTensorOrder;
        combined.format = newFormat;
        dataMap& newData = combined.data;
        size_t largest = 0;
        for (const combiliOperand& op : ops) largest = std::max(largest, op.res->data.size());
        newData.reserve(largest);
        while (true) {
            // The current key: the smallest among the cursors still inside
            // their maps.
            const key* current = nullptr;
            for (const combiliOperand& op : ops)
                if (op.pos != op.end && (current == nullptr || op.pos->first < *current))
                    current = &op.pos->first;
            if (current == nullptr) break;
            const key k = *current;

            acc.initVals();
            bool firstHolder = true;
            for (combiliOperand& op : ops) {
                if (op.pos == op.end || !(op.pos->first == k)) continue;
                const recordView stored = op.pos->second;
                recordView term = stored;
                if (complexMode) {
                    switch (op.res->format) {
                    case 1:
                        zeros.setCid(stored.getCid());
                        converted.assembleComplex(stored, zeros);
                        term = converted;
                        break;
                    case 2:
                        break;
                    case 3:
                        converted.MP2RI(stored);
                        term = converted;
                        break;
                    default:
                        DRAVIK_RAISE("result::setToCombili", "invalid format");
                    }
                }
                if (firstHolder) {
                    acc.setCid(stored.getCid());
                    acc.setValsToProduct(op.factor, term);
                    firstHolder = false;
                } else {
                    if (stored.getCid() != acc.getCid())
                        DRAVIK_RAISE("result::setToCombili", "incompatible coordinate systems.");
                    acc.addProductToVals(op.factor, term);
                }
                ++op.pos;
            }
            newData.append(k, acc);
        }

        if (complexMode && firstComplexFormat == 3) combined.set2MP();

        // Nothing below can fail.
        data.swap(newData);
        tensorOrder = newTensorOrder;
        format = combined.format;
        copyIntAndRealIds(first);
    }
    DRAVIK_TRACE("result::setToCombili")
}

// ---------------------------------------------------------------------------
// Setting components in place

void result::setOneComponentValue(int index, float value) {
    try {
        const int n = countOf(tensorOrder, "result::setOneComponentValue");
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(n))
            DRAVIK_RAISE("result::setOneComponentValue", badComponent[tensorOrder]);
        checkRecordsHold(data, index + 1, "result::setOneComponentValue");
        data.forEachValues([index, value](float* v, int) { v[index] = value; });
    }
    DRAVIK_TRACE("result::setOneComponentValue")
}

void result::setSomeComponentsToZero(std::vector<bool>& flags) {
    try {
        const size_t nbrFlags = flags.size();
        const int n = countOf(tensorOrder, "result::setSomeComponentsToZero");
        if (nbrFlags != static_cast<size_t>(n))
            DRAVIK_RAISE("result::setSomeComponentsToZero", badFlagCount[tensorOrder]);
        // The positions to clear, gathered once for all entries.
        int zeroed[6];
        int nbrZeroed = 0;
        for (size_t i = 0; i < nbrFlags; ++i)
            if (flags[i]) zeroed[nbrZeroed++] = static_cast<int>(i);
        if (nbrZeroed == 0) return;
        checkRecordsHold(data, zeroed[nbrZeroed - 1] + 1, "result::setSomeComponentsToZero");
        data.forEachValues([&zeroed, nbrZeroed](float* v, int) {
            for (int j = 0; j < nbrZeroed; ++j) v[zeroed[j]] = 0.0f;
        });
    }
    DRAVIK_TRACE("result::setSomeComponentsToZero")
}

// ---------------------------------------------------------------------------
// Removal of layers and sub-layers. The entries are erased where they stand:
// nothing is allocated or copied, so the removal cannot fail part-way.

void result::removeLayers(const std::set<int>& layers) {
    try {
        eraseEntries(data, [&layers](const key& k) {
            return key::layerType::checkInRange(k.getLayerId(), layers);
        });
    }
    DRAVIK_TRACE("result::removeLayers")
}

void result::removeSubLayers(const std::set<char>& subLayers) {
    try {
        if (subLayers.empty()) return;
        eraseEntries(data, [&subLayers](const key& k) {
            return subLayers.count(k.getSubLayerId()) != 0;
        });
    }
    DRAVIK_TRACE("result::removeSubLayers")
}

// ---------------------------------------------------------------------------
// Changes of coordinate system and resultant force and moment
//
// The changes compute the new ids and values of every entry aside, in flat
// arrays, and write them back only once the walk has passed: a failure leaves
// the result as it was. Entries come in key order, so the layers and
// sub-layers of one element or node follow each other: the element, node,
// systems, positions and rotation found for an entry serve the next ones as
// long as they stand on the same entity.

namespace {

using algebra::matrix3;
using algebra::vector3;
using common::coordSys;
using common::dataBase;
using common::element;
using common::node;

const char* const modifyRefText = "result::modifyRefCoordSys";
// A Result turned to a system that no database holds keeps that system alone,
// not its id: the way back goes through the system itself.
const char* const userDefinedSourceRefused =
    "cannot modify a Result in user defined CS: turn it with modifyRefCoordSys giving that "
    "CoordSys as FromCs, or add the CoordSys to the DataBase (addCoordSys) and turn the Result "
    "to its id";
const char* const modifyPositionText = "result::modifyPositionRefCoordSys";
const char* const torseurText = "result::calcTorseur";

// Degrees to radians for ply angles, in single precision.
const float plyDeg2Rad = static_cast<float>(3.1415927 / 180.0);

// Coordinate-system ids of value records.
using cidType = result::values::cidType;

inline bool isLayeredRequest(int id) {
    return id == cidType::matCS || id == cidType::plyCS || id == cidType::lamCS;
}

// The ids that name a system, or no system.
inline bool isKnownCsId(int id) {
    return id >= 0 || dataBase::isElementRelativeCs(id) || id == cidType::projCS ||
           id == cidType::userCS || id == cidType::NONE;
}

// The grid point of a key (node id n above 0); null for a scalar point,
// which has no position and no axes. Another id the model lacks fails.
const node* gridPointOf(common::entityLookup& look, int n, const char* function) {
    const node* nd = look.gridPointIfAny(n);
    if (nd == nullptr && common::kindOfPoint(look.model(), n) == common::pointKind::absent) {
        dravik::out() << "nodeId = " << n << std::endl;
        DRAVIK_RAISE(function, "Node not found in DB");
    }
    return nd;
}

// The system that modifyPositionRefCoordSys expresses positions in: toCs
// for -2000, basic for 0, the database's system of a positive id.
const coordSys* positionTarget(const dataBase& db, int toCsId, const coordSys* toCs,
                               const coordSys& basic) {
    if (toCsId == cidType::userCS && toCs != nullptr) return toCs;
    if (toCsId == 0) return &basic;
    if (toCsId > 0) return db.getCoordSys(toCsId);
    DRAVIK_RAISE(modifyPositionText, "toCSId() must be >= 0 or -2000.");
}

// A point held in the system ownId, re-expressed in target.
void changePosition(int ownId, const coordSys& basic, common::entityLookup& look,
                    const coordSys& target, const vector3& a, vector3& b) {
    if (ownId < 0) DRAVIK_RAISE(modifyPositionText, "nodal coordinate system id must be >= 0.");
    const coordSys* own = ownId == 0 ? &basic : look.systemOf(ownId);
    coordSys::changeCoordsA2B(*own, a, target, b);
}

// Turns the values of one entry into the components in another system.
class refCsChanger {
public:
    refCsChanger(const dataBase& model, int fromId, const coordSys& fromCs,
                 const vector3& fromDir, int toId, const coordSys& toCs, const vector3& toDir,
                 int order, int fmt)
        : db(model), fromCsId(fromId), toCsId(toId), imposed(fromId != cidType::NONE),
          tensorOrder(order), format(fmt), look(model) {
        basic.setToZero();
        basic.setId(0);
        src.isSource = true;
        src.given.user = &fromCs;
        src.given.projectionRef = &fromCs;
        src.given.projectionDir = &fromDir;
        tgt.isSource = false;
        tgt.given.user = &toCs;
        tgt.given.projectionRef = &toCs;
        tgt.given.projectionDir = &toDir;
        // The fixed systems are looked up before the walk, so that an absent
        // one fails also for a result without entries.
        tgt.fixed = fixedSystem(toCsId, toCs);
        if (imposed) src.fixed = fixedSystem(fromCsId, fromCs);
    }

    // Sets work to the entry's record in the target system and returns true,
    // or returns false when the entry stays as it is: already in the target
    // system, or, counted, where its system or the target has no axes at the
    // entry (a scalar point has none).
    bool change(const result::key& k, const result::recordView& rec, result::values& work) {
        if (turn(k, rec, work)) return true;
        if (!inTarget) ++unturned;
        return false;
    }

    std::size_t unturnedEntries() const { return unturned; }

private:
    bool turn(const result::key& k, const result::recordView& rec, result::values& work) {
        inTarget = false;
        const int e = k.getElemId();
        const int n = k.getNodeId();
        const int l = k.getLayerId();
        const element* elem = e > 0 ? elementOf(e) : nullptr;
        const node* nd = n > 0 ? gridPointOf(look, n, modifyRefText) : nullptr;
        const int s = imposed ? fromCsId : rec.getCid();
        int t = toCsId;
        // Without element there is no layered system: the request falls back
        // to the material system, which such an entry does not have either.
        if (isLayeredRequest(t))
            t = elem != nullptr && elementIsLaminated(e) ? elem->possiblyLayeredCsId(t, l)
                                                         : cidType::matCS;
        // Equal ids name the same axes, -9999 no axes that could be turned.
        inTarget = s == t && (s > -100 || s == cidType::NONE);
        if (s == t && s > -100) return false;
        // A scalar point has no axes: its values lie along none.
        if (n > 0 && nd == nullptr) return false;
        if ((s == cidType::lamCS && t == cidType::plyCS) ||
            (s == cidType::plyCS && t == cidType::lamCS)) {
            if (elem == nullptr || l <= 0) return false;
            plyRotation(*elem, e, l, t);
            rotate(plyR, plyRt, rec, work);
            work.setCid(t);
            return true;
        }

        if (!build(src, s, e, n, l, elem, nd)) return false;
        if (t == cidType::NONE) {
            work = rec;
            work.setCid(cidType::NONE);
            return true;
        }
        if (!build(tgt, t, e, n, l, elem, nd)) return false;
        if (!rotationValid) {
            src.cs->fillAandAt(src.pos, *tgt.cs, tgt.pos, R, Rt);
            rotationValid = true;
        }
        rotate(R, Rt, rec, work);
        work.setCid(t);
        return true;
    }

    // One side of the change: the system that an id stands for at an entity,
    // and the entity's position in it, kept for the entries that ask for the
    // same system on the same entity.
    struct side {
        bool isSource = false;
        common::givenSystems given;
        const coordSys* fixed = nullptr;
        bool built = false;
        int id = 0;
        int elemId = 0;
        int nodeId = 0;
        int layerId = 0;
        const coordSys* cs = nullptr;  // null: the entry cannot be changed
        vector3 pos;
        std::unique_ptr<coordSys> owned;  // a system built by the element
    };

    const coordSys* fixedSystem(int id, const coordSys& user) {
        if (id == cidType::userCS) return &user;
        if (id > 0) return look.systemOf(id);
        return &basic;
    }

    const element* elementOf(int e) {
        if (e != elemId || el == nullptr) {
            const element* found = look.elementIfAny(e);
            if (found == nullptr) {
                dravik::out() << "elemId = " << e << std::endl;
                DRAVIK_RAISE(modifyRefText, "Element not found in DB");
            }
            el = found;
            elemId = e;
            laminatedKnown = false;
            lamId = 0;
            plyValid = false;
        }
        return el;
    }

    bool elementIsLaminated(int e) {
        if (!laminatedKnown) {
            laminated = db.elementIsLaminated(e);
            laminatedKnown = true;
        }
        return laminated;
    }

    // The rotation between the laminate system and the system of ply l.
    void plyRotation(const element& elem, int e, int l, int t) {
        if (plyValid && plyElem == e && plyLayer == l && plyTarget == t) return;
        plyValid = false;
        if (lamId == 0) lamId = elem.getLaminateId(db);
        if (lamId <= 0) DRAVIK_RAISE(modifyRefText, "element has no laminte properties");
        const float theta = db.getPlyAngle(lamId, l);
        const float angle = t == cidType::plyCS ? theta * plyDeg2Rad : -(plyDeg2Rad * theta);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        plyR.init_unit();
        plyR(0, 0) = c;
        plyR(0, 1) = s;
        plyR(1, 0) = -s;
        plyR(1, 1) = c;
        plyRt.transpose(plyR);
        plyElem = e;
        plyLayer = l;
        plyTarget = t;
        plyValid = true;
    }

    // The position P of the entity in the basic system, which the material,
    // ply and laminate systems are built at and the positions in the other
    // systems are had from; false when it has none.
    bool basicPosition(int e, int n, const element* elem, const node* nd) {
        if (!positionValid || positionElem != e || positionNode != n) {
            positionValid = false;
            hasPosition = common::basicPositionOf(db, basic, elem, n, nd, P);
            positionElem = e;
            positionNode = n;
            positionValid = true;
        }
        return hasPosition;
    }

    // Makes the system of id x for the entity on side sd; false when the entry
    // cannot be expressed in it: the entity has no such system, or no
    // position where the system's axes depend on the place.
    bool build(side& sd, int x, int e, int n, int l, const element* elem, const node* nd) {
        const int lx = x == cidType::plyCS ? l : 0;
        if (sd.built && sd.id == x && sd.elemId == e && sd.nodeId == n && sd.layerId == lx)
            return sd.cs != nullptr;
        sd.built = false;
        rotationValid = false;
        if (sd.isSource && !imposed && x == cidType::projCS)
            DRAVIK_RAISE(modifyRefText, "cannot modify a Result in projected CS");
        if (sd.isSource && !imposed && x == cidType::userCS)
            DRAVIK_RAISE(modifyRefText, userDefinedSourceRefused);
        const bool placed = isLayeredRequest(x) && basicPosition(e, n, elem, nd);
        const coordSys* cs =
            x > 0 && sd.fixed != nullptr
                ? sd.fixed
                : common::systemAt(look, basic, x, n, l, elem, nd, P, placed, sd.given, sd.owned);
        sd.pos.init();
        // The projected system is rectangular: it needs no position; nor do
        // the other rectangular ones, whose axes are the same everywhere.
        if (cs != nullptr && x != cidType::projCS && common::axesVary(*cs)) {
            if (basicPosition(e, n, elem, nd))
                cs->changeCoords02B(P, sd.pos);
            else
                cs = nullptr;
        }
        sd.cs = cs;
        sd.id = x;
        sd.elemId = e;
        sd.nodeId = n;
        sd.layerId = lx;
        sd.built = true;
        return cs != nullptr;
    }

    // v' = A v for a vector, A T At for a symmetric tensor, in place on a
    // real record.
    void rotateReal(const matrix3& A, const matrix3& At, result::values& v) {
        switch (tensorOrder) {
        case 1:
            a.fillFromVectorialResult(v);
            b.mult(A, a);
            b.transferToVectorialResult(v);
            break;
        case 2:
            T.fillFromTensorialResult(v);
            T2.mult(A, T, At);
            T2.transferToTensorialResult(v);
            break;
        default:
            DRAVIK_RAISE(modifyRefText, "invalid tensor order.");
        }
    }

    // work becomes rec rotated by A; complex records have both their parts
    // rotated by the same matrix.
    void rotate(const matrix3& A, const matrix3& At, const result::recordView& rec,
                result::values& work) {
        switch (format) {
        case 1:
            work = rec;
            rotateReal(A, At, work);
            break;
        case 2:
            re.set2RorM(rec);
            rotateReal(A, At, re);
            im.set2IorP(rec);
            rotateReal(A, At, im);
            work.assembleComplex(re, im);
            break;
        case 3:
            ri.MP2RI(rec);
            re.set2RorM(ri);
            rotateReal(A, At, re);
            im.set2IorP(ri);
            rotateReal(A, At, im);
            ri.assembleComplex(re, im);
            work.RI2MP(ri);
            break;
        default:
            DRAVIK_RAISE(modifyRefText, "invalid format.");
        }
    }

    const dataBase& db;
    const int fromCsId;
    const int toCsId;
    const bool imposed;
    const int tensorOrder;
    const int format;
    // The entry in hand needs no change; the entries that could not be turned.
    bool inTarget = false;
    std::size_t unturned = 0;
    coordSys basic;
    common::entityLookup look;
    side src;
    side tgt;

    // The element of the last entry and what was asked of it.
    int elemId = 0;
    const element* el = nullptr;
    bool laminatedKnown = false;
    bool laminated = false;
    int lamId = 0;

    // The entity of the basic position P, and whether it has one.
    bool positionValid = false;
    bool hasPosition = false;
    int positionElem = 0;
    int positionNode = 0;
    vector3 P;

    // The general rotation, valid while neither side is rebuilt.
    bool rotationValid = false;
    matrix3 R;
    matrix3 Rt;

    // The laminate-ply rotation of (plyElem, plyLayer) towards plyTarget.
    bool plyValid = false;
    int plyElem = 0;
    int plyLayer = 0;
    int plyTarget = 0;
    matrix3 plyR;
    matrix3 plyRt;

    // Scratch of the rotations.
    vector3 a;
    vector3 b;
    matrix3 T;
    matrix3 T2;
    result::values re;
    result::values im;
    result::values ri;
};

// The new ids and values of the entries of a result, in key order, held aside
// until the whole walk has passed.
class pendingRecords {
public:
    explicit pendingRecords(const result::dataMap& data, int valsPerRecord) {
        cids.reserve(data.size());
        vals.reserve(data.size() * static_cast<size_t>(valsPerRecord > 0 ? valsPerRecord : 1));
    }
    void add(int cid, const float* v, int nbrVals) {
        cids.push_back(cid);
        vals.insert(vals.end(), v, v + nbrVals);
    }
    // Every record keeps its count. The systems are set first, which alone
    // may fail (records of several systems take a column of them), before
    // any value changes; the values are then written back as they lie.
    void commit(result::dataMap& data) const {
        if (!cids.empty()) data.setCids(cids);
        const float* v = vals.data();
        data.forEachValues([&v](float* rec, int m) {
            if (m > 0) std::memcpy(rec, v, sizeof(float) * static_cast<size_t>(m));
            v += m;
        });
    }

private:
    std::vector<int> cids;
    std::vector<float> vals;
};

// The line of a change that left entries as they were: a transformation
// that turned nothing must not pass for one that did.
std::string unturnedLine(std::size_t entries) {
    return "Warning: modifyRefCoordSys left " + std::to_string(entries) +
           (entries == 1 ? " entry as it was: its system or the target has no axes where it lies.\n"
                         : " entries as they were: their system or the target has no axes where "
                           "they lie.\n");
}

inline int valsPerRecord(int tensorOrder, int format) {
    const int n = componentCount(tensorOrder);
    return format == 1 ? n : 2 * n;
}

// The resultant of real forces and moments about the point, in the point
// system; the operands are copies that are changed to that system.
void realTorseur(const dataBase& db, result forces, result moments, const coordSys& cs,
                 const vector3& point, vector3& force, vector3& moment) {
    try {
        // The point system: origin at the point, axes along cs's local axes
        // there. Its definition points lie at a distance that keeps them
        // apart from the origin in single precision.
        coordSys pointCs;
        pointCs.setToZero();
        pointCs.setRid(0);
        vector3 O, V1, V2, V3, p;
        cs.changeCoordsA20(point, O);
        const float length = O.norm();
        const float scale = length >= 1.0f ? length : 1.0f;
        pointCs.setPoint(0, O);
        cs.fillLocVectsWrt0(point, V1, V2, V3);
        p.mult(V3, scale);
        p += O;
        pointCs.setPoint(1, p);
        p.mult(V1, scale);
        p += O;
        pointCs.setPoint(2, p);
        pointCs.buildWrt0(db, true);

        const vector3 unused;
        forces.modifyRefCoordSys(db, cidType::NONE, pointCs, unused, cidType::userCS, pointCs,
                                 unused);
        moments.modifyRefCoordSys(db, cidType::NONE, pointCs, unused, cidType::userCS, pointCs,
                                  unused);

        vector3 F, M, f, rxf;
        // Element-nodal forces name one node under many keys: each node's arm
        // is computed once.
        std::unordered_map<int, vector3> arms;
        int lastNode = 0;
        const vector3* arm = nullptr;
        for (const auto& entry : forces.getData()) {
            const int n = entry.first.getNodeId();
            if (arm == nullptr || n != lastNode) {
                auto it = arms.find(n);
                if (it == arms.end()) {
                    const node* nd = db.getNode(n);
                    if (nd == nullptr) {
                        dravik::out() << "nodeId = " << n << std::endl;
                        DRAVIK_RAISE(torseurText, "Node not found in DB");
                    }
                    vector3 r;
                    nd->fillCoords(db, pointCs, r);
                    it = arms.emplace(n, r).first;
                }
                arm = &it->second;
                lastNode = n;
            }
            f.fillFromVectorialResult(entry.second);
            F += f;
            rxf.mult(*arm, f);
            M += rxf;
        }
        for (const auto& entry : moments.getData()) {
            f.fillFromVectorialResult(entry.second);
            M += f;
        }
        force = F;
        moment = M;
    }
    DRAVIK_TRACE(torseurText)
}

// True for the key of an entry at a scalar point.
bool atScalarPoint(const dataBase& db, const result::key& k) {
    const int n = k.getNodeId();
    return n > 0 && common::kindOfPoint(db, n) == common::pointKind::withoutPosition;
}

std::size_t scalarPointEntries(const dataBase& db, const result& r) {
    std::size_t count = 0;
    for (const auto& entry : r.getData())
        if (atScalarPoint(db, entry.first)) ++count;
    return count;
}

// The line of a resultant that left out the entries at scalar points.
std::string scalarPointsLine(std::size_t entries) {
    return "Warning: calcResultingFM left out " + std::to_string(entries) +
           (entries == 1 ? " entry at a scalar point, which has no position.\n"
                         : " entries at scalar points, which have no position.\n");
}

// The real and imaginary parts of a force or moment result, as real results.
void splitParts(const result& res, const char* refusal, result& re, result& im) {
    switch (res.getFormat()) {
    case 1:
    case 2:
        // A real result is its own real part, with zero imaginary parts.
        re.set2Rof(res);
        im.set2Iof(res);
        break;
    case 3: {
        result ri;
        ri.set2RI(res);
        re.set2Rof(ri);
        im.set2Iof(ri);
        break;
    }
    default:
        DRAVIK_RAISE(torseurText, refusal);
    }
}

} // namespace

std::size_t result::modifyRefCoordSys(const dataBase& db, int fromCsId, const coordSys& fromCs,
                                      const vector3& fromDirWrt0, int toCsId,
                                      const coordSys& toCs, const vector3& toDirWrt0,
                                      leftEntries whoPrints) {
    try {
        // Scalars have no components to turn: they lie in no system.
        if (tensorOrder == 0) {
            data.setEveryCid(cidType::NONE);
            return 0;
        }
        // An id that names no system would label the values with a system
        // that nothing can interpret.
        if (!isKnownCsId(toCsId))
            DRAVIK_RAISE(modifyRefText, "invalid target coordinate system id.");
        refCsChanger changer(db, fromCsId, fromCs, fromDirWrt0, toCsId, toCs, toDirWrt0,
                             tensorOrder, format);
        pendingRecords pending(data, valsPerRecord(tensorOrder, format));
        values work;
        for (const auto& entry : static_cast<const dataMap&>(data)) {
            const recordView out = changer.change(entry.first, entry.second, work) ? work
                                                                                 : entry.second;
            pending.add(out.getCid(), out.getConstVals(), out.getNbrVals());
        }
        const std::size_t left = changer.unturnedEntries();
        const bool printed = left > 0 && whoPrints == leftEntries::changePrintsLine;
        const std::string warning = printed ? unturnedLine(left) : std::string();
        // The system given for "userCS" or "projCS" is kept with the entries
        // turned to it: the remappings tell their axes with it.
        std::unique_ptr<turnedSystems> systems = withSystemsOf(toCsId, toCs, toDirWrt0);
        pending.commit(data);
        if (systems) turned = std::move(systems);
        if (!warning.empty()) {
            dravik::out().write(warning.data(), static_cast<std::streamsize>(warning.size()));
            dravik::out().flush();
        }
        return left;
    }
    DRAVIK_TRACE_MSG(modifyRefText, "at the end of method")
}

void result::modifyPositionRefCoordSys(const dataBase& db, int toCsId, const coordSys& toCs) {
    try {
        if (format != 1) DRAVIK_RAISE(modifyPositionText, "real Results only are accepted");
        if (tensorOrder != 1)
            DRAVIK_RAISE(modifyPositionText, "Position must be given by a vectorial field.");
        coordSys basic;
        basic.setToZero();
        const coordSys* target = positionTarget(db, toCsId, &toCs, basic);

        common::entityLookup look(db);
        pendingRecords pending(data, 3);
        vector3 a, b;
        for (const auto& entry : static_cast<const dataMap&>(data)) {
            const recordView rec = entry.second;
            if (rec.getNbrVals() != 3)
                DRAVIK_RAISE(modifyPositionText, "Number of coordinate components must be 3.");
            const int n = entry.first.getNodeId();
            const node* nd = n > 0 ? gridPointOf(look, n, modifyPositionText) : nullptr;
            const int c = rec.getCid();
            if (c == toCsId) {
                pending.add(c, rec.getConstVals(), 3);
                continue;
            }
            int ownId = c;
            if (c == cidType::nodeCS) {
                if (nd == nullptr)
                    DRAVIK_RAISE(modifyPositionText,
                                 "nodal coordinate system acceptable only for nodal coordinates.");
                ownId = nd->getRCid();
            }
            a.fillComponents(rec.getConstVals());
            changePosition(ownId, basic, look, *target, a, b);
            pending.add(toCsId, b.getComponents(), 3);
        }
        pending.commit(data);
    }
    DRAVIK_TRACE(modifyPositionText)
}

void result::modifyPositionRefCoordSys(const dataBase& db, int toCsId, const coordSys* toCs,
                                       int n, const int* csIds, vector3* points) {
    try {
        coordSys basic;
        basic.setToZero();
        const coordSys* target = positionTarget(db, toCsId, toCs, basic);
        common::entityLookup look(db);
        vector3 b;
        for (int i = 0; i < n; ++i) {
            if (csIds[i] == toCsId) continue;
            changePosition(csIds[i], basic, look, *target, points[i], b);
            points[i] = b;
        }
    }
    DRAVIK_TRACE(modifyPositionText)
}

void result::calcTorseur(const dataBase& db, const result& forces, const result& moments,
                         const coordSys& cs, const vector3& point, vector3& force,
                         vector3& moment, bool& bComplex, vector3& forceI, vector3& momentI) {
    try {
        // The entries at scalar points have no position nor axes: they are
        // left out, and a line counts them once the resultant is made.
        const std::size_t atScalars = scalarPointEntries(db, forces) + scalarPointEntries(db, moments);
        result keptForces, keptMoments;
        if (atScalars > 0) {
            const auto doomed = [&db](const key& k) { return atScalarPoint(db, k); };
            keptForces = forces;
            keptForces.data.eraseIf(doomed);
            keptMoments = moments;
            keptMoments.data.eraseIf(doomed);
        }
        const result& f = atScalars > 0 ? keptForces : forces;
        const result& m = atScalars > 0 ? keptMoments : moments;
        const std::string line = atScalars > 0 ? scalarPointsLine(atScalars) : std::string();

        // Everything is computed aside: the outputs change only on success.
        vector3 F, M, FI, MI;
        const bool complex = f.format != 1 || m.format != 1;
        if (!complex) {
            realTorseur(db, f, m, cs, point, F, M);
        } else {
            result forcesR, forcesI, momentsR, momentsI;
            splitParts(f, "invalid format for forces Result argument", forcesR, forcesI);
            splitParts(m, "invalid format for moments Result argument", momentsR, momentsI);
            realTorseur(db, std::move(forcesR), std::move(momentsR), cs, point, F, M);
            realTorseur(db, std::move(forcesI), std::move(momentsI), cs, point, FI, MI);
            forceI = FI;
            momentI = MI;
        }
        force = F;
        moment = M;
        bComplex = complex;
        if (!line.empty()) {
            dravik::out().write(line.data(), static_cast<std::streamsize>(line.size()));
            dravik::out().flush();
        }
    }
    DRAVIK_TRACE(torseurText)
}

void result::calcTorseur(const dataBase& db, const result& forces, const result& moments,
                         int csId, const vector3& point, vector3& force, vector3& moment,
                         bool& bComplex, vector3& forceI, vector3& momentI) {
    try {
        coordSys basic;
        const coordSys* cs = nullptr;
        if (csId == 0) {
            basic.setToZero();
            cs = &basic;
        } else {
            cs = db.getCoordSys(csId);
            if (cs == nullptr)
                DRAVIK_RAISE(torseurText, "coordSys with the appropriate ID has not been found");
        }
        calcTorseur(db, forces, moments, *cs, point, force, moment, bComplex, forceI, momentI);
    }
    DRAVIK_TRACE(torseurText)
}

} // namespace dravik
