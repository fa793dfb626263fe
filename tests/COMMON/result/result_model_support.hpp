#ifndef PELOMARIX_TESTS_COMMON_RESULT_RESULT_MODEL_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_RESULT_RESULT_MODEL_SUPPORT_HPP

// A model database for the result operations that ask the model: grid points
// with their reference and analysis systems, elements with the frames a test
// gives them (local, ijk, material, laminate, ply, projected), laminates with
// ply angles, and the node-to-element association of the element node lists.
// It counts the questions asked, so that a test can see an entity looked up
// once for all its entries.

#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/util/err.hpp"

namespace testing_support {
namespace model {

using dravik::algebra::vector3;
using dravik::common::coordSys;
using dravik::common::dataBase;
using core::vec;

// A resolved system of the given kind (1 cylindrical, 2 rectangular, 3
// spherical) and id, defined in the basic system by its origin A, a point B
// on its third axis and a point C on the side of its first axis.
inline coordSys resolved(const dataBase& db, int kind, int id, const vector3& A,
                         const vector3& B, const vector3& C) {
    coordSys cs;
    cs.setToZero();
    cs.setType(kind);
    cs.setId(id);
    cs.setPoint(0, A);
    cs.setPoint(1, B);
    cs.setPoint(2, C);
    cs.buildWrt0(db, true);
    return cs;
}

// A grid point at a position given in the basic system, with its own
// reference and analysis system ids.
class modelNode : public dravik::common::node {
public:
    modelNode() = default;
    modelNode(int nodeId, const vector3& at, int refCs, int analysisCs)
        : position(at), rc(refCs), ac(analysisCs) {
        id = nodeId;
    }
    int getRCid() const override { return rc; }
    int getACid() const override { return ac; }
    const vector3& getCoords() const override { return position; }
    void fillCoords(const dataBase&, const coordSys& cs, vector3& out) const override {
        cs.changeCoords02B(position, out);
    }
    void fillCoords(const dataBase& db, int csId, vector3& out) const override {
        if (csId == -100 || csId == 0)
            out = position;
        else if (csId < 0)
            DRAVIK_RAISE("node::fillCoords", "newCsId must be >= 0");
        else
            fillCoords(db, *db.getCoordSys(csId), out);
    }

private:
    vector3 position;
    int rc = 0;
    int ac = 0;
};

// An element of a node list, whose frames are those a test sets (an unset
// frame is one the element does not have). Laminated elements answer the
// layered system ids as Nastran shells do.
class modelElement : public dravik::common::element {
public:
    modelElement() = default;
    modelElement(int elemId, const std::vector<int>& nodes) : nodeIds(nodes) { id = elemId; }

    std::shared_ptr<coordSys> local, ijk, material, laminate, ply, projected;
    int lamId = -1;
    // The frames handed out, and the last arguments of the projected one.
    mutable int framesBuilt = 0;
    mutable int projectedRefId = 0;
    mutable vector3 projectedDir;
    mutable int plyLayerAsked = 0;

    std::string getTypeName() const override { return "MODEL"; }
    int getType() const override { return 1; }
    void checkTypeExists() const override {}
    int getDim() const override { return 2; }
    int getNbrNodes() const override { return static_cast<int>(nodeIds.size()); }
    const int* getNodes() const override { return nodeIds.data(); }
    int getNbrCornerNodes() const override { return getNbrNodes(); }
    const int* getCornerNodes() const override { return nodeIds.data(); }
    int getNode(int index) const override { return nodeIds.at(index); }
    int getLaminateId(const dataBase&) const override { return lamId; }
    void fillNormalVectorWrt0(const dataBase&, int, vector3& normal) const override {
        normal.fillComponents(0.0f, 0.0f, 1.0f);
    }
    void fill2DTangentLocalVectorsWrt0(const dataBase&, int, vector3& t1, vector3& t2,
                                       vector3& normal) const override {
        t1.fillComponents(1.0f, 0.0f, 0.0f);
        t2.fillComponents(0.0f, 1.0f, 0.0f);
        normal.fillComponents(0.0f, 0.0f, 1.0f);
    }
    bool fillLocalCoordSys(const dataBase&, std::unique_ptr<coordSys>& cs, int) const override {
        return handOut(local, cs);
    }
    bool fillIjkCoordSys(const dataBase&, std::unique_ptr<coordSys>& cs) const override {
        return handOut(ijk, cs);
    }
    bool fillMaterialCoordSys(const dataBase&, const vector3&, std::unique_ptr<coordSys>& cs,
                              int) const override {
        return handOut(material, cs);
    }
    bool fillLaminateCoordSys(const dataBase&, const vector3&, std::unique_ptr<coordSys>& cs,
                              int) const override {
        return handOut(laminate, cs);
    }
    bool fillPlyCoordSys(const dataBase&, const vector3&, int layerId,
                         std::unique_ptr<coordSys>& cs, int) const override {
        plyLayerAsked = layerId;
        return handOut(ply, cs);
    }
    bool fillProjectedCoordSys(const dataBase&, int, const coordSys& refCs, const vector3& refDir,
                               std::unique_ptr<coordSys>& cs) const override {
        projectedRefId = refCs.getId();
        projectedDir = refDir;
        return handOut(projected, cs);
    }
    int possiblyLayeredCsId(int csId, int layerId) const override {
        return csId == -4 && layerId > 0 ? -4 : -6;
    }

private:
    bool handOut(const std::shared_ptr<coordSys>& frame, std::unique_ptr<coordSys>& cs) const {
        if (!frame) return false;
        ++framesBuilt;
        cs = std::make_unique<coordSys>(*frame);
        return true;
    }

    std::vector<int> nodeIds;
};

class modelDb : public core::coreDb {
public:
    // --- filling the model
    void addNode(int nodeId, float x, float y, float z, int rc = 0, int ac = 0) {
        nodes[nodeId] = modelNode(nodeId, vec(x, y, z), rc, ac);
    }
    modelElement& addElement(int elemId, const std::vector<int>& nodeIds) {
        return elements[elemId] = modelElement(elemId, nodeIds);
    }
    modelElement& element(int elemId) { return elements.at(elemId); }
    // A resolved system stored under its id.
    void addSystem(int kind, int csId, const vector3& A, const vector3& B, const vector3& C) {
        addCoordSys(resolved(*this, kind, csId, A, B, C));
    }
    void setLaminated(int elemId) { laminated.insert(elemId); }
    void setPlyAngle(int lamId, int ply, float angle) { plyAngles[{lamId, ply}] = angle; }

    // --- questions asked
    mutable int elementQueries = 0;
    mutable int nodeQueries = 0;
    mutable int associationQueries = 0;
    mutable int laminatedQueries = 0;

    int getNbrElements() const override { return static_cast<int>(elements.size()); }
    const dravik::common::element* getElement(int elemId) const override {
        ++elementQueries;
        const auto it = elements.find(elemId);
        return it == elements.end() ? nullptr : &it->second;
    }
    bool checkElementExists(int elemId) const override { return elements.count(elemId) != 0; }
    int getNbrNodes() const override { return static_cast<int>(nodes.size()); }
    const dravik::common::node* getNode(int nodeId) const override {
        ++nodeQueries;
        const auto it = nodes.find(nodeId);
        return it == nodes.end() ? nullptr : &it->second;
    }
    bool checkNodeExists(int nodeId) const override { return nodes.count(nodeId) != 0; }
    // As the solver databases, an element that the model lacks is an error.
    bool elementIsLaminated(int elemId) const override {
        ++laminatedQueries;
        if (elements.count(elemId) == 0)
            DRAVIK_RAISE("dataBase::elementIsLaminated", "element not found.");
        return laminated.count(elemId) != 0;
    }
    float getPlyAngle(int lamId, int ply) const override {
        const auto it = plyAngles.find({lamId, ply});
        if (it == plyAngles.end()) DRAVIK_RAISE("dataBase::getPlyAngle", "ply not found.");
        return it->second;
    }
    void getElementsAssociatedToNodes(const dravik::group& nodeGroup,
                                      dravik::group& out) const override {
        ++associationQueries;
        out.removeAllEntities();
        for (const auto& e : elements) {
            const int n = e.second.getNbrNodes();
            const int* ids = e.second.getNodes();
            for (int i = 0; i < n; ++i)
                if (nodeGroup.checkNodeExists(ids[i])) out.addElementEntity(e.first);
        }
    }

private:
    std::map<int, modelNode> nodes;
    std::map<int, modelElement> elements;
    std::set<int> laminated;
    std::map<std::pair<int, int>, float> plyAngles;
};

} // namespace model
} // namespace testing_support

#endif
