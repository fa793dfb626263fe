/*
 * Keeps nodes, elements, rigid element ids and coordinate systems in ordered containers, and
 * answers counts, existence tests, lookups and whole-model groups from those same containers.
 * Tests fill it through the add calls after the constructor has put a zeroed coordinate system in
 * place. Lookups hand out pointers into the containers, so the database must outlive them. Results
 * go through store into the map inherited from the base class. Matching a group filters it against
 * the containers, counts the call and can be told to fail, which lets tests observe how the base
 * class stores groups.
 */
#ifndef PELOMARIX_TESTS_COMMON_DATABASE_DATABASE_CORE_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_DATABASE_DATABASE_CORE_SUPPORT_HPP

// A small model database for the tests of the database core and of the
// entity bases: grid points defined in the basic system, elements given by
// their node lists, rigid element ids and coordinate systems, each held by
// id. The queries answer as the solver databases do; what no test of the
// core needs is answered trivially.

#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

namespace testing_support {
namespace core {

using dravik::algebra::vector3;
using dravik::common::coordSys;
using dravik::common::dataBase;

// A grid point whose position is given in the basic system.
class basicNode : public dravik::common::node {
public:
    // Needed by coreDb::addNode: operator[] of the map default-constructs an entry before the new
    // node is assigned to it.
    basicNode() = default;
    basicNode(int nodeId, float x, float y, float z) {
        // id belongs to the base class, so it is set in the body and not in an initializer list.
        id = nodeId;
        coords.fillComponents(x, y, z);
    }
    int getRCid() const override { return 0; }
    int getACid() const override { return 0; }
    const vector3& getCoords() const override { return coords; }
    // The database is not consulted here, because the stored position is already basic and cs
    // alone determines the conversion.
    void fillCoords(const dataBase&, const coordSys& cs, vector3& out) const override {
        cs.changeCoords02B(coords, out);
    }
    void fillCoords(const dataBase& db, int csId, vector3& out) const override {
        // Both -100 and 0 return the stored position unchanged. This test has to come before the
        // one for negative ids, which would otherwise reject -100. So -1 raises, while 3 looks up
        // system 3 and converts.
        if (csId == -100 || csId == 0) {
            out = coords;
        } else if (csId < 0) {
            DRAVIK_RAISE("node::fillCoords", "newCsId must be >= 0");
        } else {
            // Relies on getCoordSys never returning null; coreDb raises for an unknown id instead.
            fillCoords(db, *db.getCoordSys(csId), out);
        }
    }

private:
    vector3 coords;
};

// An element of the given node list, which serves as its corner list too.
class listElement : public dravik::common::element {
public:
    // Default construction is required by the operator[] used in coreDb::addElement.
    listElement() = default;
    listElement(int elemId, const std::vector<int>& nodes) : nodeIds(nodes) { id = elemId; }
    std::string getTypeName() const override { return "LIST"; }
    int getType() const override { return 1; }
    void checkTypeExists() const override {}
    int getDim() const override { return 2; }
    int getNbrNodes() const override { return static_cast<int>(nodeIds.size()); }
    // Points into the element's own vector, so the pointer holds until the element is replaced or
    // destroyed. For an empty node list it must not be dereferenced.
    const int* getNodes() const override { return nodeIds.data(); }
    int getNbrCornerNodes() const override { return getNbrNodes(); }
    const int* getCornerNodes() const override { return nodeIds.data(); }
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value
    // and is refused as well.
    int getNode(int index) const override { return nodeIds.at(index); }
    void fillNormalVectorWrt0(const dataBase&, int, vector3& normal) const override {
        normal.fillComponents(0.0f, 0.0f, 1.0f);
    }
    // The same right-handed axes for every node: t1 along x and t2 along y give the normal along
    // z, in agreement with fillNormalVectorWrt0.
    void fill2DTangentLocalVectorsWrt0(const dataBase&, int, vector3& t1, vector3& t2,
                                       vector3& normal) const override {
        t1.fillComponents(1.0f, 0.0f, 0.0f);
        t2.fillComponents(0.0f, 1.0f, 0.0f);
        normal.fillComponents(0.0f, 0.0f, 1.0f);
    }

private:
    std::vector<int> nodeIds;
};

// Owns the whole model. Map entries do not move when others are added, so a pointer from getNode
// or getElement survives later insertions.
class coreDb : public dataBase {
public:
    // A new database therefore holds one coordinate system already, and matching a group keeps its
    // id 0 without any call of addCoordSys.
    coreDb() {
        coordSys basic;
        basic.setToZero();
        addCoordSys(basic);
    }

    // --- filling the model
    void addNode(int id, float x, float y, float z) { nodes[id] = basicNode(id, x, y, z); }
    // The node ids are not checked against the stored nodes, so an element may name nodes that the
    // model lacks.
    void addElement(int id, const std::vector<int>& nodeIds) {
        elements[id] = listElement(id, nodeIds);
    }
    void addRbe(int id) { rbes.insert(id); }
    void addCoordSys(const coordSys& cs) {
        // Stores a copy of cs. Reusing an id destroys the earlier system, and with it the target
        // of pointers got from getCoordSys.
        systems[cs.getId()] = std::make_unique<coordSys>(cs);
    }
    // Stores res under the three names, for the tests of the members.
    void store(const std::string& lc, const std::string& sc, const std::string& res,
               dravik::result* r) {
        key k;
        k.setCaseId(lc);
        k.setSubCaseId(sc);
        k.setResId(res);
        // The pointer is kept as it is and deleted with the database, so r must come from new and
        // be stored under one key alone.
        results[k] = r;
    }
    int storedResults() const { return static_cast<int>(results.size()); }

    // When set, matchGroupWithFEM fails after its work, as a failing model
    // query would.
    bool failMatch = false;
    // Mutable because matchGroupWithFEM is const; calls that end in a failure are counted too.
    mutable int matchCalls = 0;

    // --- the model queries
    void makeAllCrossTables() override {}
    int getNbrCoordSys() const override { return static_cast<int>(systems.size()); }
    const coordSys* getCoordSys(int id) const override {
        const auto it = systems.find(id);
        if (it == systems.end()) {
            // The id is printed separately because the raised message does not contain it.
            std::cout << "id of the searched coordinate system is " << id << "." << std::endl;
            dravik::err::flushStdStreams();
            DRAVIK_RAISE("dataBase::getCoordSys", "coordSys not found !");
        }
        return it->second.get();
    }
    bool checkCoordSysExists(int id) const override { return systems.count(id) != 0; }
    int getNbrElements() const override { return static_cast<int>(elements.size()); }
    const dravik::common::element* getElement(int id) const override {
        const auto it = elements.find(id);
        // An unknown id gives null here, unlike in getCoordSys, and the queries by element id
        // below turn that null into -1, "NONE" or 0.
        return it == elements.end() ? nullptr : &it->second;
    }
    bool checkElementExists(int id) const override { return elements.count(id) != 0; }
    bool checkRbeExists(int id) const override { return rbes.count(id) != 0; }
    int getNbrNodes() const override { return static_cast<int>(nodes.size()); }
    const dravik::common::node* getNode(int id) const override {
        const auto it = nodes.find(id);
        return it == nodes.end() ? nullptr : &it->second;
    }
    bool checkNodeExists(int id) const override { return nodes.count(id) != 0; }
    int getElementType(int elemId) const override {
        const auto* e = getElement(elemId);
        return e ? e->getType() : -1;
    }
    std::string getElementTypeName(int elemId) const override {
        const auto* e = getElement(elemId);
        return e ? e->getTypeName() : "NONE";
    }
    int getElementDim(int elemId) const override {
        const auto* e = getElement(elemId);
        return e ? e->getDim() : -1;
    }
    int getElementNbrNodes(int elemId) const override {
        const auto* e = getElement(elemId);
        return e ? e->getNbrNodes() : 0;
    }
    int getElementNbrCornerNodes(int elemId) const override {
        const auto* e = getElement(elemId);
        return e ? e->getNbrCornerNodes() : 0;
    }
    bool elementIsLaminated(int) const override { return false; }
    float getPlyAngle(int, int) const override { return 0.0f; }
    int getLamIdAssociatedToElement(int) const override { return -1; }
    void generateCoordResults(const std::string&, const std::string&,
                              const std::string&) override {}
    void generateCoordResults(const dravik::group&, const std::string&, int,
                              dravik::result&) const override {}
    void generateElemAxesResults(const std::string&, const std::string&, int) override {}
    void getGroupAllElements(dravik::group& g) const override {
        // Earlier content of the group is dropped first, so the result is the stored ids and
        // nothing else.
        g.removeAllEntities();
        for (const auto& p : elements) g.addElementEntity(p.first);
    }
    void getGroupAllNodes(dravik::group& g) const override {
        g.removeAllEntities();
        for (const auto& p : nodes) g.addNodeEntity(p.first);
    }
    void getGroupAllRbes(dravik::group& g) const override {
        g.removeAllEntities();
        for (int id : rbes) g.addMpcEntity(id);
    }
    void getGroupAllCoordSys(dravik::group& g) const override {
        g.removeAllEntities();
        for (const auto& p : systems) g.addCoordSysEntity(p.first);
    }
    void getGroupAllFEM(dravik::group& g) const override {
        // Cleared once and filled from all four containers. Calling the four single-kind methods
        // in turn would not work, since each of them empties the group again.
        g.removeAllEntities();
        for (const auto& p : elements) g.addElementEntity(p.first);
        for (const auto& p : nodes) g.addNodeEntity(p.first);
        for (int id : rbes) g.addMpcEntity(id);
        for (const auto& p : systems) g.addCoordSysEntity(p.first);
    }
    void matchGroupWithFEM(dravik::group& g) const override {
        ++matchCalls;
        // The surviving ids are collected in a second group, so no set is changed while it is
        // being iterated. It takes the name of g, which the assignment at the end would otherwise
        // lose. With node 1 alone in the model, nodes {1, 2} become {1}.
        dravik::group kept(g.getName());
        for (int id : g.getCoordinateSystems())
            if (checkCoordSysExists(id)) kept.addCoordSysEntity(id);
        for (int id : g.getNodes())
            if (checkNodeExists(id)) kept.addNodeEntity(id);
        for (int id : g.getElements())
            if (checkElementExists(id)) kept.addElementEntity(id);
        for (int id : g.getRbes())
            if (checkRbeExists(id)) kept.addMpcEntity(id);
        g = kept;
        // Raised after g has been overwritten, so a caller that matched its stored group in place
        // would be left with a changed one.
        if (failMatch) DRAVIK_RAISE("dataBase::matchGroupWithFEM", "match failed");
    }
    void getElementsAssociatedToNodes(const dravik::group&, dravik::group& out) const override {
        out.removeAllEntities();
    }
    void insertEntitiesByType(const std::string&, dravik::group::idSet&, int, int) const override {}
    void fillCompDB(dravik::cla::dataBase&) const override {}
    void writeSummary(std::ostream& os) const override {
        os << "coreDb: \"" << name << "\"" << std::endl;
    }

private:
    // Held by pointer, whereas nodes and elements are held by value.
    std::map<int, std::unique_ptr<coordSys>> systems;
    std::map<int, basicNode> nodes;
    std::map<int, listElement> elements;
    std::set<int> rbes;
};

inline vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

// Turns the vector into a type that test assertions can compare and print as a whole.
inline std::vector<float> comps(const vector3& v) { return {v(0), v(1), v(2)}; }

} // namespace core
} // namespace testing_support

#endif
