/*
 * Finds which entities of the model go with which others and writes their ids into a group.
 * Queries that start from properties or nodes search cross tables of id pairs, while those from
 * elements or rbes to nodes read the node lists of the entities themselves. These queries and the
 * whole-model ones empty the output group first, so results replace its content and do not add up.
 * matchGroupWithFEM instead narrows a given group to the ids that the model holds.
 */
#include <algorithm>
#include <vector>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

namespace {
// The values that a cross table holds under the given keys; each ids entry
// is one run of equal keys, found by one search.
template <class Keys, class Add>
void collect(const dataBase::crossTable& table, const Keys& keys, Add add) {
    // The table must be sorted by the first member of its pairs, or the search can miss a run. For
    // key 7 in (5, 1), (7, 2), (7, 9), (8, 3) it lands on (7, 2), and the loop adds 2 and 9 and
    // stops at 8. An absent key adds nothing. An id found under two keys is passed to add twice,
    // so add must bear repeats.
    for (int key : keys) {
        auto it = std::lower_bound(table.begin(), table.end(), key,
                                   [](const std::pair<int, int>& e, int k) { return e.first < k; });
        for (; it != table.end() && it->first == key; ++it) add(it->second);
    }
}
} // namespace

// The ids come by value, so emptying out cannot touch them even when the caller took them from
// that group. The four property queries that follow work the same way on their own tables.
void dataBase::getElementsAssociatedToLaminates(std::set<int> lamIds, group& out) const {
    try {
        out.removeAllEntities();
        collect(laminatesToElements, lamIds, [&](int id) { out.addElementEntity(id); });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToLaminates")
}

void dataBase::getElementsAssociatedToPlies(std::set<int> plyIds, group& out) const {
    try {
        out.removeAllEntities();
        collect(pliesToElements, plyIds, [&](int id) { out.addElementEntity(id); });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToPlies")
}

void dataBase::getElementsAssociatedToMaterials(std::set<int> matIds, group& out) const {
    try {
        out.removeAllEntities();
        collect(materialsToElements, matIds, [&](int id) { out.addElementEntity(id); });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToMaterials")
}

void dataBase::getElementsAssociatedToAttr1s(std::set<int> attrs, group& out) const {
    try {
        out.removeAllEntities();
        collect(attr1sToElements, attrs, [&](int id) { out.addElementEntity(id); });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToAttr1s")
}

void dataBase::getElementsAssociatedToAttr2s(std::set<int> attrs, group& out) const {
    try {
        out.removeAllEntities();
        collect(attr2sToElements, attrs, [&](int id) { out.addElementEntity(id); });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToAttr2s")
}

void dataBase::getRbesAssociatedToNodes(const group& in, group& out) const {
    try {
        // The input may be the output group itself.
        const group::idSet nodeIds = in.getNodes();
        out.removeAllEntities();
        // Rbe ids enter a group through addMpcEntity and are read back with getRbes.
        collect(nodesToRbes, nodeIds, [&](int id) { out.addMpcEntity(id); });
    }
    DRAVIK_TRACE("dataBase::getRbesAssociatedToNodes")
}

// One node found in the table is enough to bring in an element; its other nodes need not be in the
// input.
void dataBase::getElementsAssociatedToNodes(const group& in, group& out) const {
    try {
        const group::idSet nodeIds = in.getNodes();
        out.removeAllEntities();
        collect(nodesToElements, nodeIds, [&](int id) { out.addElementEntity(id); });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToNodes")
}

void dataBase::getNodesAssociatedToRbes(const group& in, group& out) const {
    try {
        // The copy must come before the clear: with one group as input and output, the rbe ids
        // would be gone before the loop.
        const group::idSet rbeIds = in.getRbes();
        out.removeAllEntities();
        std::vector<int> nodeIds;
        for (int id : rbeIds) {
            const auto it = rbes.find(id);
            // An id that the model does not hold is skipped without an error.
            if (it == rbes.end()) continue;
            // One vector serves all the rbes; only its first n entries are read, so nothing here
            // relies on its size.
            const int n = it->second.fillNodes(nodeIds, mpcs);
            for (int i = 0; i < n; ++i) out.addNodeEntity(nodeIds[i]);
        }
    }
    DRAVIK_TRACE("dataBase::getNodesAssociatedToRbes")
}

// Node ids are added as the elements list them, with no lookup in nodes, so the result may hold
// ids that the model lacks; matchGroupWithFEM drops those.
void dataBase::getNodesAssociatedToElements(const group& in, group& out) const {
    try {
        const group::idSet elemIds = in.getElements();
        out.removeAllEntities();
        for (int id : elemIds) {
            const auto it = elements.find(id);
            if (it == elements.end()) continue;
            const int n = it->second.getNbrNodes();
            if (n <= 0) continue;
            const int* nodeIds = it->second.getNodes();
            for (int i = 0; i < n; ++i) out.addNodeEntity(nodeIds[i]);
        }
    }
    DRAVIK_TRACE("dataBase::getNodesAssociatedToElements")
}

// --- whole-model groups ------------------------------------------------------

namespace {
// The adder is passed as a member pointer so that one loop serves nodes, elements, rbes and
// frames; only the map keys are used.
template <class Map>
void addKeys(const Map& map, void (group::*add)(int), group& grp) {
    for (const auto& entry : map) (grp.*add)(entry.first);
}
} // namespace

void dataBase::getGroupAllElements(group& grp) const {
    try {
        grp.removeAllEntities();
        addKeys(elements, &group::addElementEntity, grp);
    }
    DRAVIK_TRACE("dataBase::getGroupAllElements")
}

void dataBase::getGroupAllNodes(group& grp) const {
    try {
        grp.removeAllEntities();
        addKeys(nodes, &group::addNodeEntity, grp);
    }
    DRAVIK_TRACE("dataBase::getGroupAllNodes")
}

void dataBase::getGroupAllRbes(group& grp) const {
    try {
        grp.removeAllEntities();
        addKeys(rbes, &group::addMpcEntity, grp);
    }
    DRAVIK_TRACE("dataBase::getGroupAllRbes")
}

void dataBase::getGroupAllCoordSys(group& grp) const {
    try {
        grp.removeAllEntities();
        addKeys(coordinateSystems, &group::addCoordSysEntity, grp);
    }
    DRAVIK_TRACE("dataBase::getGroupAllCoordSys")
}

// Adds the four kinds after a single clear. Calling the four queries above in turn would not do,
// since each empties the group and only the last kind would remain.
void dataBase::getGroupAllFEM(group& grp) const {
    try {
        grp.removeAllEntities();
        addKeys(nodes, &group::addNodeEntity, grp);
        addKeys(elements, &group::addElementEntity, grp);
        addKeys(rbes, &group::addMpcEntity, grp);
        addKeys(coordinateSystems, &group::addCoordSysEntity, grp);
    }
    DRAVIK_TRACE("dataBase::getGroupAllFEM")
}

// Builds the result in a second group and assigns it at the end, so grp does not change while its
// ids are walked. With nodes 1, 2 and 9 in the group and only 1 and 2 in the model, 1 and 2
// remain. The new group receives the name and the four kinds copied here, nothing else.
void dataBase::matchGroupWithFEM(group& grp) const {
    try {
        group matched(grp.getName());
        for (int id : grp.getNodes())
            if (nodes.count(id) != 0) matched.addNodeEntity(id);
        for (int id : grp.getElements())
            if (elements.count(id) != 0) matched.addElementEntity(id);
        for (int id : grp.getRbes())
            if (rbes.count(id) != 0) matched.addMpcEntity(id);
        for (int id : grp.getCoordinateSystems())
            if (coordinateSystems.count(id) != 0) matched.addCoordSysEntity(id);
        grp = matched;
    }
    DRAVIK_TRACE("dataBase::matchGroupWithFEM")
}

} // namespace samcef
} // namespace dravik
