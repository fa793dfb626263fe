// Results made of the model's geometry: the coordinates of grid points,
// element corners and element centres, and the local axes of the elements.
//
// Grid point 0 and below stand for an unconnected point of an element (the
// grounded end of a spring, damper or mass): such ids are no corner, and a
// centre is the mean of the connected points alone. A scalar point that a
// spring, damper or mass connects (held by the model, or left out for an
// element of its id) has no position and no axes either: it is passed over
// the same way.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/dataBase/cornerCoords.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/elemType.hpp"

namespace dravik {
namespace nastran {

namespace {

const char* const coordText = "dataBase::generateCoordResults";
const char* const axesText = "dataBase::generateElemAxesResults";

using resKey = result::key;

void initVectorResult(result& res, const std::string& name) {
    res.clear();
    res.setName(name);
    res.setTensorOrder(1);
    res.setFormat(1);
}

// The values of a grid point as it holds them, labelled with its CP system.
void setNodeValues(const node& nd, result::values& v) {
    const algebra::vector3& c = nd.getCoords();
    float* vals = v.getVals();
    vals[0] = c(0);
    vals[1] = c(1);
    vals[2] = c(2);
    v.setCid(nd.getRCid());
}

// True for the ids of an element's node list that are no grid point with a
// position: 0 and below, and the scalar points of the model.
bool noPosition(const dataBase& db, int id) {
    return common::kindOfPoint(db, id) == common::pointKind::withoutPosition;
}

const node& findNode(const dataBase::nodeMap& nodes, int nodeId) {
    const dataBase::nodeMap::const_iterator it = nodes.find(nodeId);
    if (it == nodes.end()) {
        DRAVIK_RAISE(coordText, "Element node cannot be found.");
    }
    return it->second;
}

// Centre of an element: the mean of the points of "points" at the element's
// connected grid points; false when the element has none.
bool elementCentre(const element& el, int elemIdOfPoints, const result& points,
                   const dataBase& db, float centre[3]) {
    const int n = el.getNbrNodes();
    if (n < 1) return false;
    const auto position = [&](int id, algebra::vector3& P) {
        if (noPosition(db, id)) return false;
        findNode(db.getNodes(), id);
        const result::dataMap::const_iterator it =
            points.getData().find(resKey(elemIdOfPoints, id, resKey::layerType::NONE, 0));
        if (it == points.getData().end()) {
            DRAVIK_RAISE(coordText, "Element node cannot be found.");
        }
        P.fillComponents(it->second.getConstVals());
        return true;
    };
    algebra::vector3 C;
    if (!common::meanOfPositions(n, el.getNodes(), position, C)) return false;
    centre[0] = C(0);
    centre[1] = C(1);
    centre[2] = C(2);
    return true;
}

} // namespace

void dataBase::fillCoordResults(const std::string& resName, result& res) const {
    initVectorResult(res, resName);

    result::values v;
    v.setNbrVals(3);
    for (const auto& entry : nodes) {
        setNodeValues(entry.second, v);
        res.insertKeyVal(resKey(-999, entry.first, resKey::layerType::NONE, 0), v);
    }

    // The centres are means of positions in the basic system.
    result basic(res);

    for (const auto& entry : elements) {
        const int n = entry.second.getNbrNodes();
        if (n < 1) continue;
        const int* ids = entry.second.getNodes();
        for (int i = 0; i < n; ++i) {
            if (noPosition(*this, ids[i])) continue;
            setNodeValues(findNode(nodes, ids[i]), v);
            res.insertKeyVal(resKey(entry.first, ids[i], resKey::layerType::NONE, 0), v);
        }
    }

    coordSys basicCs;
    basicCs.setToZero();
    basic.modifyPositionRefCoordSys(*this, 0, basicCs);

    float centre[3];
    v.setCid(0);
    for (const auto& entry : elements) {
        if (!elementCentre(entry.second, -999, basic, *this, centre)) continue;
        float* vals = v.getVals();
        vals[0] = centre[0];
        vals[1] = centre[1];
        vals[2] = centre[2];
        res.insertKeyVal(resKey(entry.first, -999, resKey::layerType::NONE, 0), v);
    }
}

void dataBase::generateCoordResults(const std::string& lcName, const std::string& scName,
                                    const std::string& resName) {
    try {
        // Built aside, stored once complete: a failure leaves the stored
        // result as it was.
        result res;
        fillCoordResults(resName, res);
        *getResult(common::dataBase::key(lcName, scName, resName), false) = std::move(res);
    }
    DRAVIK_TRACE("dataBase::generateCoordResults()")
}

void dataBase::generateCoordResults(const group& grp, const std::string& location, int refCsId,
                                    result& out) const {
    try {
        // Built aside: a refused call leaves the caller's result as it was.
        result res;
        initVectorResult(res, "coords");
        coordSys workCs;
        workCs.setToZero();
        result::values v;
        v.setNbrVals(3);

        if (location == "Nodes") {
            for (int nodeId : grp.getNodes()) {
                const nodeMap::const_iterator it = nodes.find(nodeId);
                if (it == nodes.end()) continue;
                setNodeValues(it->second, v);
                res.insertKeyVal(resKey(-999, nodeId, resKey::layerType::NONE, 0), v);
            }
            res.modifyPositionRefCoordSys(*this, refCsId, workCs);
        } else if (location == "ElemCorners") {
            common::fillCornerCoords(
                *this, grp, elements, nodes, refCsId,
                [this](int id) { return noPosition(*this, id); },
                [this](int id) { findNode(nodes, id); }, res);
        } else if (location == "ElemCenters") {
            // A centre is the mean of its corners' positions in the basic
            // system, given in refCsId as a point: the mean of cylindrical
            // or spherical coordinates is no point of the element.
            result corners;
            initVectorResult(corners, "cornerCoords");
            generateCoordResults(grp, "ElemCorners", 0, corners);
            std::vector<int> centred;
            std::vector<algebra::vector3> centres;
            float centre[3];
            for (int elemId : grp.getElements()) {
                const elementMap::const_iterator it = elements.find(elemId);
                if (it == elements.end()) continue;
                if (!elementCentre(it->second, elemId, corners, *this, centre)) continue;
                centred.push_back(elemId);
                centres.emplace_back();
                centres.back().fillComponents(centre);
            }
            const std::vector<int> inBasic(centres.size(), 0);
            result::modifyPositionRefCoordSys(*this, refCsId, nullptr,
                                              static_cast<int>(centres.size()), inBasic.data(),
                                              centres.data());
            v.setCid(refCsId);
            for (std::size_t i = 0; i < centred.size(); ++i) {
                v.getVals()[0] = centres[i](0);
                v.getVals()[1] = centres[i](1);
                v.getVals()[2] = centres[i](2);
                res.insertKeyVal(resKey(centred[i], -999, resKey::layerType::NONE, 0), v);
            }
        } else {
            DRAVIK_RAISE(coordText, "invalid location");
        }
        out = std::move(res);
    }
    DRAVIK_TRACE("dataBase::generateCoordResults()")
}

void dataBase::generateElemAxesResults(const std::string& lcName, const std::string& scName,
                                       int refCsId) {
    try {
        // Every id is checked before anything is built: the user and
        // projected systems have no definition here, and no other negative
        // id but the unset one names a system.
        if (!isElemAxesTarget(refCsId)) DRAVIK_RAISE(axesText, "invalid refCsId argument");

        // The six results are built aside and stored together once all are
        // complete: a failure leaves every stored result as it was.
        static const char* const names[6] = {"Coordinates", "Axis 1", "Axis 2", "Axis 3",
                                             "Normals", "Axis"};
        result built[6];
        fillCoordResults(names[0], built[0]);
        result& coords = built[0];
        result* const axes = built + 1;
        for (int i = 0; i < 5; ++i) initVectorResult(axes[i], names[i + 1]);

        result::values unit[3];
        for (int i = 0; i < 3; ++i) {
            unit[i].setNbrVals(3);
            unit[i].setCid(-1);
            unit[i].getVals()[i] = 1.0f;
        }

        for (const auto& entry : elements) {
            const element& el = entry.second;
            const int n = el.getNbrCornerNodes();
            // Elements without grid points (scalar springs, dampers and
            // masses between scalar points, scalar points) have no axes.
            if (n < 1) continue;
            const int* corners = el.getCornerNodes();
            const int elemId = el.getId();
            const int dim = el.getDim();
            for (int p = -1; p < n; ++p) {
                if (p >= 0 && noPosition(*this, corners[p])) continue;
                const resKey rk(elemId, p < 0 ? -999 : corners[p], resKey::layerType::NONE, 0);
                axes[0].insertKeyVal(rk, unit[0]);
                axes[1].insertKeyVal(rk, unit[1]);
                axes[2].insertKeyVal(rk, unit[2]);
                if (dim == 1) axes[4].insertKeyVal(rk, unit[0]);
                if (dim == 2) axes[3].insertKeyVal(rk, unit[2]);
            }
        }

        if (refCsId != -9999) {
            coordSys target;
            if (refCsId > 0)
                target = *getCoordSys(refCsId);
            else
                target.setToZero();
            const algebra::vector3 zero;
            static const int order[5] = {0, 1, 2, 4, 3};
            // The axis results hold the same positions: the line of the
            // first tells those that the others leave as they were too.
            for (int i : order)
                axes[i].modifyRefCoordSys(*this, -9999, target, zero, refCsId, target, zero,
                                          i == 0 ? result::leftEntries::changePrintsLine
                                                 : result::leftEntries::callerPrintsLine);
            // Positions have no components in a system that belongs to an
            // element or a grid point: in a named system the coordinates
            // stay as the model gives them.
            if (!isElementRelativeCs(refCsId)) coords.modifyPositionRefCoordSys(*this, refCsId, target);
        }

        madeResults made;
        made.reserve(6);
        for (int i = 0; i < 6; ++i)
            made.emplace_back(common::dataBase::key(lcName, scName, names[i]),
                              std::make_unique<result>(std::move(built[i])));
        storeResults(made);
    }
    DRAVIK_TRACE("dataBase::generateElemAxesResults()")
}

} // namespace nastran
} // namespace dravik
