// The failed-allocation sweep of the operations that change a group in
// place: the matching with a model, the copies, the set operations, the
// entity lists and imports, and the queries of a model that refill a group;
// and of the storing of a group into a database.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "allocationSweep/operations.hpp"

using dravik::group;
using sweep::operands;

namespace {

// Ids of every kind, in the plate model and out of it, under a name too
// long to be held in place; the sets of frames and rigid elements are full,
// so that one more id takes more room.
group strayGroup() {
    group g("plate selection with strays");
    for (int id : {3, 5, 9, 11}) g.addCoordSysEntity(id);
    for (int id = 1; id <= 30; ++id) g.addNodeEntity(id);
    for (int id = 100; id <= 120; ++id) g.addNodeEntity(id);
    for (int id = 1; id <= 25; ++id) g.addElementEntity(id);
    for (int id : {50, 70}) g.addElementEntity(id);
    for (int id : {60, 61, 62, 63}) g.addMpcEntity(id);
    return g;
}

group someGroup(const std::string& name, int first, int count) {
    group g(name);
    for (int i = 0; i < count; ++i) {
        g.addNodeEntity(first + 3 * i);
        g.addElementEntity(first + 2 * i);
        g.addMpcEntity(first + 5 * i);
    }
    g.addCoordSysEntity(first);
    return g;
}

void holdGroups(operands& o) {
    o.g = strayGroup();
    o.h = someGroup("the other operand of the operations", 4, 40);
    // Elements of the Samcef plate.
    for (int id : {101, 103, 105}) o.h.addElementEntity(id);
}

const bool allTypes[4] = {true, true, true, true};

} // namespace

// The matching keeps in each set the ids the model holds, in every set or
// in none: the group is never left with some sets matched and others not.
TEST(GroupsAllocationSweep, MatchGroupWithFem) {
    sweep::run(sweep::onOperands("nastran matchGroupWithFEM", holdGroups,
                                 [](operands& o) { sweep::plate().matchGroupWithFEM(o.g); }));
    sweep::run(sweep::onOperands("samcef matchGroupWithFEM", holdGroups,
                                 [](operands& o) { sweep::samcefPlate().matchGroupWithFEM(o.g); }));
}

TEST(GroupsAllocationSweep, CopiesAndSetOperations) {
    struct operation {
        const char* name;
        void (*call)(operands&);
    };
    const operation operations[] = {
        {"group operator=", [](operands& o) { o.g = o.h; }},
        {"group merge", [](operands& o) { o.g.merge(o.h, o.g); }},
        {"group intersect", [](operands& o) { o.g.intersect(o.g, o.h); }},
        {"group difference", [](operands& o) { o.g.difference(o.h, o.g); }},
        {"group exclOr", [](operands& o) { o.g.exclOr(o.g, o.h); }},
        {"group merge into another", [](operands& o) { o.gOut.merge(o.g, o.h); }},
        {"group importEntitiesByType (model)",
         [](operands& o) { o.g.importEntitiesByType("Node", sweep::plate(), 5, 200); }},
        {"group importEntitiesByType (group)",
         [](operands& o) { o.g.importEntitiesByType("Element", o.h, -1, -1); }},
    };
    for (const operation& op : operations)
        sweep::run(sweep::onOperands(op.name,
                                     [](operands& o) {
                                         holdGroups(o);
                                         o.gOut = someGroup("a group made before", 7, 9);
                                     },
                                     op.call));
}

TEST(GroupsAllocationSweep, EntityLists) {
    // The lists and ids are made before the allocations fail.
    const std::string list = "Node 1:40 95:130:5 Element 2:12 40:60 MPC 55:65 CoordSys 1:9";
    const std::vector<int> ids = {8, 2, 90, 4, 77, 300, 301, 302, 6};
    const std::set<int> idSet(ids.begin(), ids.end());
    const std::vector<int> oneId = {500};
    struct operation {
        std::string name;
        std::function<void(operands&)> call;
    };
    std::vector<operation> operations;
    for (int addType : {1, 0, -1}) {
        const std::string mode = addType == 1 ? "add" : addType == 0 ? "replace" : "remove";
        operations.push_back({"group makeEntities (" + mode + ")", [&list, addType](operands& o) {
                                  o.g.makeEntities(nullptr, list, allTypes, addType);
                              }});
        operations.push_back({"group makeEntities with a model (" + mode + ")",
                              [&list, addType](operands& o) {
                                  o.g.makeEntities(&sweep::plate(), list, allTypes, addType);
                              }});
        operations.push_back({"group makeEntitiesByType vector (" + mode + ")",
                              [&ids, addType](operands& o) {
                                  o.g.makeEntitiesByType(nullptr, ids, "Node", addType);
                              }});
        operations.push_back({"group makeEntitiesByType set with a model (" + mode + ")",
                              [&idSet, addType](operands& o) {
                                  o.g.makeEntitiesByType(&sweep::plate(), idSet, "Element", addType);
                              }});
    }
    operations.push_back({"group makeEntitiesByType one id", [&oneId](operands& o) {
                              o.g.makeEntitiesByType(nullptr, oneId, "MPC", 1);
                          }});
    operations.push_back(
        {"group addEntityByType", [](operands& o) { o.g.addEntityByType("CoordSys", 700); }});
    for (const operation& op : operations) sweep::run(sweep::onOperands(op.name, holdGroups, op.call));
}

// The queries of a model that empty a group and fill it anew: a failure
// leaves in the group what they had put in, their inputs as they were.
TEST(GroupsAllocationSweep, ModelQueriesIntoAGroup) {
    struct operation {
        const char* name;
        void (*call)(operands&);
    };
    const operation operations[] = {
        {"nastran getGroupAllFEM", [](operands& o) { sweep::plate().getGroupAllFEM(o.gOut); }},
        {"nastran getGroupAllNodes", [](operands& o) { sweep::plate().getGroupAllNodes(o.gOut); }},
        {"nastran getElementsAssociatedToNodes",
         [](operands& o) { sweep::plate().getElementsAssociatedToNodes(o.h, o.gOut); }},
        {"samcef getGroupAllFEM", [](operands& o) { sweep::samcefPlate().getGroupAllFEM(o.gOut); }},
        {"samcef getElementsAssociatedToNodes",
         [](operands& o) { sweep::samcefPlate().getElementsAssociatedToNodes(o.h, o.gOut); }},
        {"samcef getNodesAssociatedToElements",
         [](operands& o) { sweep::samcefPlate().getNodesAssociatedToElements(o.h, o.gOut); }},
    };
    for (const operation& op : operations)
        sweep::run(sweep::onOperands(op.name,
                                     [](operands& o) {
                                         holdGroups(o);
                                         o.gOut = someGroup("a group made before", 7, 9);
                                     },
                                     op.call, sweep::rule::partialOutput));
}
