#include <memory>
#include <utility>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/cornerCoords.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

namespace {

const char* const coordText = "dataBase::generateCoordResults";

// Three values fit in the entry's own storage: a local record costs nothing.
void writeVector(result& r, const result::key& k, int cid, float x, float y, float z) {
    result::values v;
    v.setNbrVals(3);
    v.setCid(cid);
    float* p = v.getVals();
    p[0] = x;
    p[1] = y;
    p[2] = z;
    r.insertKeyVal(k, v);
}

void writeNode(result& r, int elemId, const node& n, int nodeId) {
    const float* c = n.getCoords().getComponents();
    writeVector(r, result::key(elemId, nodeId, -999, 0), n.getRCid(), c[0], c[1], c[2]);
}

// The centre of element elemId in basic, from the basic positions of its
// nodes held by points under the element id pointsElemId; none for an
// element without any.
void writeCentre(result& r, int elemId, const element& el, const result& points,
                 int pointsElemId) {
    const auto position = [&](int id, algebra::vector3& P) {
        const auto c = points.getData().find(result::key(pointsElemId, id, -999, 0));
        if (c == points.getData().end()) return false;
        P.fillComponents(c->second.getConstVals());
        return true;
    };
    algebra::vector3 C;
    const int n = el.getNbrNodes();
    if (n > 0 && common::meanOfPositions(n, el.getNodes(), position, C))
        writeVector(r, result::key(elemId, -999, -999, 0), 0, C(0), C(1), C(2));
}

void startResult(result& r, const std::string& name, int order) {
    r.clear();
    r.setName(name);
    r.setTensorOrder(order);
    r.setFormat(1);
}

} // namespace

void dataBase::generateCoordResults(const group& grp, const std::string& location, int refCsId,
                                    result& res) const {
    try {
        // Built aside: a refused call leaves the caller's result as it was.
        result built;
        startResult(built, "coords", 1);
        if (location == "Nodes") {
            for (int id : grp.getNodes()) {
                auto it = getNodes().find(id);
                if (it != getNodes().end()) writeNode(built, -999, it->second, id);
            }
        } else if (location == "ElemCorners") {
            common::fillCornerCoords(
                *this, grp, getElements(), getNodes(), refCsId, [](int) { return false; },
                [](int) { DRAVIK_RAISE(coordText, "Element node cannot be found."); }, built);
            res = std::move(built);
            return;
        } else if (location == "ElemCenters") {
            // A centre is the mean of its corners' positions in basic, then
            // expressed in refCsId as a node is: the mean of cylindrical or
            // spherical coordinates is no point of the element.
            result corners;
            static_cast<const common::dataBase*>(this)->generateCoordResults(grp, "ElemCorners", 0,
                                                                            corners);
            for (int id : grp.getElements()) {
                auto e = getElements().find(id);
                if (e == getElements().end()) continue;
                writeCentre(built, id, e->second, corners, id);
            }
        } else {
            DRAVIK_RAISE(coordText, "invalid location");
        }
        common::coordSys basic;
        basic.setToZero();
        built.modifyPositionRefCoordSys(*this, refCsId, basic);
        res = std::move(built);
    }
    DRAVIK_TRACE("dataBase::generateCoordResults()")
}

namespace {

// The coordinates of every node, element corner and element centre, as the
// stored form of generateCoordResults gives them.
void fillCoordResults(const dataBase& db, const std::string& resName, result& res) {
    startResult(res, resName, 1);
    for (const auto& n : db.getNodes()) writeNode(res, -999, n.second, n.first);
    result nodesOnly(res);
    for (const auto& e : db.getElements()) {
        const int* nodeIds = e.second.getNodes();
        for (int i = 0; i < e.second.getNbrNodes(); ++i) {
            auto n = db.getNodes().find(nodeIds[i]);
            if (n == db.getNodes().end()) DRAVIK_RAISE(coordText, "Element node cannot be found.");
            writeNode(res, e.first, n->second, nodeIds[i]);
        }
    }
    common::coordSys basic;
    basic.setToZero();
    nodesOnly.modifyPositionRefCoordSys(db, 0, basic);
    for (const auto& e : db.getElements()) writeCentre(res, e.first, e.second, nodesOnly, -999);
}

} // namespace

// The results are built aside and stored once complete: a failure leaves
// every stored result as it was.
void dataBase::generateCoordResults(const std::string& lcName, const std::string& scName,
                                    const std::string& resName) {
    try {
        result built;
        fillCoordResults(*this, resName, built);
        *getResult(dataBase::key(lcName, scName, resName), false) = std::move(built);
    }
    DRAVIK_TRACE("dataBase::generateCoordResults()")
}

void dataBase::generateElemAxesResults(const std::string& lcName, const std::string& scName,
                                       int refCsId) {
    try {
        // Every id is checked before anything is built: the user and
        // projected systems have no definition here, and no other negative
        // id but the unset one names a system. A system the model lacks is
        // refused at its look-up, before anything is stored. The turns take
        // a frame of the model by its id, as they do for any caller: the
        // frame itself goes with it, never a copy into the solver-neutral
        // class, which holds none of the Samcef kinds.
        if (!isElemAxesTarget(refCsId))
            DRAVIK_RAISE("dataBase::generateElemAxesResults", "invalid refCsId argument");
        common::coordSys basic;
        basic.setToZero();
        const common::coordSys& target = refCsId >= 1 ? *getCoordSys(refCsId) : basic;

        // The six results are built aside and stored together once all are
        // complete.
        static const char* const names[6] = {"Coordinates", "Axis 1", "Axis 2", "Axis 3",
                                             "Normals", "Axis"};
        result built[6];
        fillCoordResults(*this, names[0], built[0]);
        result& coords = built[0];
        result* const axes = built + 1;
        for (int i = 0; i < 5; ++i) startResult(axes[i], names[i + 1], 1);
        for (const auto& e : getElements()) {
            const int dim = e.second.getDim();
            const int* corners = e.second.getCornerNodes();
            const int nbrCorners = e.second.getNbrCornerNodes();
            for (int c = -1; c < nbrCorners; ++c) {
                const result::key k(e.first, c < 0 ? -999 : corners[c], -999, 0);
                writeVector(axes[0], k, -1, 1, 0, 0);
                writeVector(axes[1], k, -1, 0, 1, 0);
                writeVector(axes[2], k, -1, 0, 0, 1);
                if (dim == 1) writeVector(axes[4], k, -1, 1, 0, 0);
                if (dim == 2) writeVector(axes[3], k, -1, 0, 0, 1);
            }
        }
        if (refCsId != -9999) {
            const algebra::vector3 none;
            const int order[5] = {0, 1, 2, 4, 3};
            // The axis results hold the same positions: the line of the
            // first tells those that the others leave as they were too.
            for (int i : order)
                axes[i].modifyRefCoordSys(*this, -9999, target, none, refCsId, target, none,
                                          i == 0 ? result::leftEntries::changePrintsLine
                                                 : result::leftEntries::callerPrintsLine);
            // Positions have no components in a system that belongs to an
            // element: there the coordinates stay as the model gives them.
            if (!isElementRelativeCs(refCsId)) coords.modifyPositionRefCoordSys(*this, refCsId, target);
        }

        madeResults made;
        made.reserve(6);
        for (int i = 0; i < 6; ++i)
            made.emplace_back(dataBase::key(lcName, scName, names[i]),
                              std::make_unique<result>(std::move(built[i])));
        storeResults(made);
    }
    DRAVIK_TRACE("dataBase::generateElemAxesResults()")
}

void dataBase::generateShellExceResult(const std::string& lcName, const std::string& scName,
                                       const std::string& resName) {
    try {
        // Built aside, stored once complete: a failure leaves the stored
        // result as it was.
        result res;
        startResult(res, resName, 0);
        result::values v;
        v.setNbrVals(1);
        v.setCid(-9999);
        for (const auto& e : getElements()) {
            if (e.second.getDim() != 2) continue;
            v.getVals()[0] = e.second.getExce1();
            res.insertKeyVal(result::key(e.first, -999, -999, 0), v);
            const int* nodeIds = e.second.getNodes();
            for (int i = 0; i < e.second.getNbrNodes(); ++i) {
                if (getNodes().find(nodeIds[i]) == getNodes().end())
                    DRAVIK_RAISE("dataBase::generateExceResult", "Element node cannot be found.");
                res.insertKeyVal(result::key(e.first, nodeIds[i], -999, 0), v);
            }
        }
        *getResult(dataBase::key(lcName, scName, resName), false) = std::move(res);
    }
    DRAVIK_TRACE("dataBase::generateShellExceResult()")
}

} // namespace samcef
} // namespace dravik
