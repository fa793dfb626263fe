/*
 * Selects entities of the model into groups: all of a kind, those the model still holds, an id
 * range, or those tied to given plies, properties, materials, laminates, nodes or RBEs. Most
 * methods replace the content of the output group, while insertEntitiesByType() adds to the
 * caller's set. Elements are found through cross tables that needElementTables() has to ready
 * first; the nodes of elements and RBEs come from the entities themselves. Ids that the model or
 * the tables do not know drop out without an error.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

namespace {

// Both bounds belong to the range: 10 to 20 takes ids 10 and 20 too. The pair -1, -1 stands for
// the whole map. Ids already in the set stay.
template <class Map>
void insertKeys(const Map& map, group::idSet& ids, int first, int last) {
    if (first == -1 && last == -1) {
        for (const auto& entry : map) ids.insert(entry.first);
        return;
    }
    // Needed for the loop to end: with first 20 and last 10 the start would lie beyond the stop,
    // and the iterator would run off the map without meeting it.
    if (first > last) return;
    for (auto it = map.lower_bound(first), end = map.upper_bound(last); it != end; ++it)
        ids.insert(it->first);
}

// The values stored under each key of keys.
template <class Keys, class Add>
void lookUp(const dataBase::crossTable& table, const Keys& keys, Add add) {
    // A key without entry gives an empty run. A value stored under two of the keys reaches add
    // twice, so add has to bear repeats.
    for (int k : keys) {
        const auto run = table.equal_range(k);
        for (auto it = run.first; it != run.second; ++it) add(*it);
    }
}

// Adds to a group, through add, the ids of ids that the map holds.
template <class Map>
void addKnown(const group::idSet& ids, const Map& map, void (group::*add)(int), group& grp) {
    // The member pointer picks the kind of entity; it has to suit the map, since ids of different
    // kinds are plain ints that the compiler cannot tell apart.
    for (int id : ids)
        if (map.count(id)) (grp.*add)(id);
}

} // namespace

void dataBase::getGroupAllElements(group& grp) const {
    try {
        grp.fillAnew([&](group& all) {
            for (const auto& entry : elements) all.addElementEntity(entry.first);
        });
    }
    DRAVIK_TRACE("dataBase::getGroupAllElements")
}

void dataBase::getGroupAllNodes(group& grp) const {
    try {
        grp.fillAnew([&](group& all) {
            for (const auto& entry : nodes) all.addNodeEntity(entry.first);
        });
    }
    DRAVIK_TRACE("dataBase::getGroupAllNodes")
}

void dataBase::getGroupAllRbes(group& grp) const {
    try {
        grp.fillAnew([&](group& all) {
            for (const auto& entry : rbes) all.addMpcEntity(entry.first);
        });
    }
    DRAVIK_TRACE("dataBase::getGroupAllRbes")
}

void dataBase::getGroupAllCoordSys(group& grp) const {
    try {
        grp.fillAnew([&](group& all) {
            for (const auto& entry : coordinateSystems) all.addCoordSysEntity(entry.first);
        });
    }
    DRAVIK_TRACE("dataBase::getGroupAllCoordSys")
}

// The kinds are kept in separate sets of the group, so a node 7 and an element 7 can both be in
// it.
void dataBase::getGroupAllFEM(group& grp) const {
    try {
        grp.fillAnew([&](group& all) {
            for (const auto& entry : nodes) all.addNodeEntity(entry.first);
            for (const auto& entry : elements) all.addElementEntity(entry.first);
            for (const auto& entry : rbes) all.addMpcEntity(entry.first);
            for (const auto& entry : coordinateSystems) all.addCoordSysEntity(entry.first);
        });
    }
    DRAVIK_TRACE("dataBase::getGroupAllFEM")
}

void dataBase::matchGroupWithFEM(group& grp) const {
    try {
        // Matched aside, so that the group keeps every set as it was or none.
        grp.refill([&](group& matched) {
            // The sets are read from grp while the ids found are added to matched, so no set
            // changes while it is being walked.
            addKnown(grp.getNodes(), nodes, &group::addNodeEntity, matched);
            addKnown(grp.getElements(), elements, &group::addElementEntity, matched);
            addKnown(grp.getRbes(), rbes, &group::addMpcEntity, matched);
            addKnown(grp.getCoordinateSystems(), coordinateSystems, &group::addCoordSysEntity,
                     matched);
        });
    }
    DRAVIK_TRACE("dataBase::matchGroupWithFEM")
}

void dataBase::insertEntitiesByType(const std::string& type, group::idSet& ids, int first,
                                    int last) const {
    try {
        // Either both bounds are -1 or neither is negative: (5, -1) raises, whereas (20, 10)
        // passes here and adds nothing.
        if ((first < 0 || last < 0) && !(first == -1 && last == -1))
            DRAVIK_RAISE("dataBase::insertEntitiesByType", "invalid range definition");
        // The names are compared exactly, case included. An unknown name raises before anything is
        // added to ids.
        if (type == "Node")
            insertKeys(nodes, ids, first, last);
        else if (type == "Element")
            insertKeys(elements, ids, first, last);
        else if (type == "MPC")
            insertKeys(rbes, ids, first, last);
        else if (type == "CoordSys")
            insertKeys(coordinateSystems, ids, first, last);
        else
            DRAVIK_RAISE("dataBase::insertEntitiesByType", "invalid entities");
    }
    DRAVIK_TRACE("dataBase::insertEntitiesByType")
}

void dataBase::getElementsAssociatedToPlies(const std::set<int>& plies, group& grp) const {
    try {
        grp.fillAnew([&](group& found) {
            // The tables are filled on demand, so this call comes before the lookup; without it
            // the lookup could read tables not yet built.
            needElementTables();
            lookUp(plyToElements, plies, [&](int e) { found.addElementEntity(e); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToPlies")
}

void dataBase::getElementsAssociatedToProperties(const std::set<int>& pids, group& grp) const {
    try {
        grp.fillAnew([&](group& found) {
            needElementTables();
            lookUp(propertyToElements, pids, [&](int e) { found.addElementEntity(e); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToProperties")
}

void dataBase::getElementsAssociatedToMaterials(const std::set<int>& mids, group& grp) const {
    try {
        grp.fillAnew([&](group& found) {
            needElementTables();
            lookUp(materialToElements, mids, [&](int e) { found.addElementEntity(e); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToMaterials")
}

void dataBase::getRbesAssociatedToNodes(const group& nodesGrp, group& grp) const {
    try {
        // The input may be the output group itself: it is read before the
        // output changes.
        grp.fillAnew([&](group& found) {
            lookUp(nodeToRbes, nodesGrp.getNodes(), [&](int r) { found.addMpcEntity(r); });
        });
    }
    DRAVIK_TRACE("dataBase::getRbesAssociatedToNodes")
}

void dataBase::getElementsAssociatedToNodes(const group& nodesGrp, group& grp) const {
    try {
        grp.fillAnew([&](group& found) {
            needElementTables();
            // An element with several of the nodes is found once through each of them; the group
            // gets its id again, not a second element.
            lookUp(nodeToElements, nodesGrp.getNodes(), [&](int e) { found.addElementEntity(e); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToNodes")
}

void dataBase::getNodesAssociatedToRbes(const group& rbesGrp, group& grp) const {
    try {
        std::vector<int> nodeIds;
        grp.fillAnew([&](group& found) {
            for (int id : rbesGrp.getRbes()) {
                const rbeMap::const_iterator it = rbes.find(id);
                if (it == rbes.end()) continue;
                // nodeIds serves every RBE in turn, so its size alone does not tell how many
                // entries belong to this one. The loop stops at the returned count or at the size,
                // whichever is less.
                const int n = it->second.fillNodes(nodeIds, mpcs);
                for (int k = 0; k < n && k < static_cast<int>(nodeIds.size()); ++k)
                    found.addNodeEntity(nodeIds[k]);
            }
        });
    }
    DRAVIK_TRACE("dataBase::getNodesAssociatedToRbes")
}

namespace {

// The node ids of the elements are marked in a bit per id of their span
// when that span is at most this many times their count (a few bits per id
// instead of sorting them); a sparser numbering gathers and sorts them.
constexpr long long maxBitsPerNodeId = 64;

// The grid points of the elements of ids that the map holds, ascending and
// each once.
std::vector<int> nodesOfElements(const dataBase::elementMap& elements, const group::idSet& ids) {
    using elementMap = dataBase::elementMap;
    // The group's ids and the map both ascend: each element is sought
    // from the last one found, mostly the entry right after it.
    std::vector<int> scratch;
    // Run twice over the same elements: first to measure the node ids, then to mark or gather
    // them. The map must not change in between, as the bit array is sized from the first pass.
    const auto forEachNode = [&](auto&& use) {
        elementMap::const_iterator it = elements.begin();
        const elementMap::const_iterator end = elements.end();
        for (int id : ids) {
            if (it == end || it->first != id) {
                // With elements 1, 2, 3 and 10 and ids 1, 2 and 10, id 2 is met by one step, while
                // for id 10 the step lands on 3 and lower_bound() does the rest.
                if (it != end && it->first < id) ++it;
                if (it == end || it->first != id) it = elements.lower_bound(id);
                // Past the last element, no later id is held either.
                if (it == end) break;
                // The iterator stays on the next greater element, where the following id is
                // compared first.
                if (it->first != id) continue;
            }
            const int* nodeIds = nullptr;
            const int n = it->second.getNodeList(nodeIds, scratch);
            // The list is used up before the next element is asked for its own, since scratch is
            // shared by them all.
            for (int k = 0; k < n; ++k) use(nodeIds[k]);
        }
    };
    // Counts every mention of a node, so a node shared by four elements counts four times.
    long long count = 0;
    int low = 0, high = 0;
    forEachNode([&](int nodeId) {
        if (count == 0 || nodeId < low) low = nodeId;
        if (count == 0 || nodeId > high) high = nodeId;
        ++count;
    });
    std::vector<int> sorted;
    // Widened before the subtraction, as the distance between two ints may not fit in an int.
    // Without nodes the span is 0, and the first branch returns an empty list.
    const long long span = count == 0 ? 0 : static_cast<long long>(high) - low + 1;
    // With 1000 mentions, ids 1 to 50000 take the bits (50000 is at most 64000, 782 words) and ids
    // 1 to 1000000 are sorted. The bits thus take at most one 64-bit word per mention.
    if (span <= maxBitsPerNodeId * count) {
        std::vector<std::uint64_t> seen(static_cast<std::size_t>((span + 63) / 64));
        long long distinct = 0;
        forEachNode([&](int nodeId) {
            // The offset from low gives the word and the bit: with low 100, node 170 has offset
            // 70, hence bit 6 of word 1.
            const std::uint64_t k =
                static_cast<std::uint64_t>(static_cast<long long>(nodeId) - low);
            std::uint64_t& word = seen[k >> 6];
            const std::uint64_t bit = std::uint64_t(1) << (k & 63);
            // Counts a node only when its bit is still clear, so it must come before the bit is
            // set; the total is the exact size to reserve.
            distinct += (word & bit) == 0;
            word |= bit;
        });
        sorted.reserve(static_cast<std::size_t>(distinct));
        // Words and bits are walked upward, so the ids come out ascending without a sort. Each
        // turn clears the lowest set bit, and the test for 0 also guards __builtin_ctzll, which is
        // undefined for 0. Bit 6 of word 1 gives back 100 + 64 + 6 = 170.
        for (std::size_t w = 0; w < seen.size(); ++w)
            for (std::uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
                sorted.push_back(static_cast<int>(low + static_cast<long long>(w * 64) +
                                                  __builtin_ctzll(bits)));
    } else {
        // Reserved for all mentions, as the repeats are removed only after the sort has put them
        // side by side.
        sorted.reserve(static_cast<std::size_t>(count));
        forEachNode([&](int nodeId) { sorted.push_back(nodeId); });
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    }
    return sorted;
}

} // namespace

void dataBase::getNodesAssociatedToElements(const group& elemsGrp, group& grp) const {
    try {
        // Gathered before grp changes (it may be elemsGrp), and put in
        // whole: a failure leaves grp emptied.
        grp.fillAnew(
            [&](group& found) { found.adoptNodes(nodesOfElements(elements, elemsGrp.getElements())); });
    }
    DRAVIK_TRACE("dataBase::getNodesAssociatedToElements")
}

void dataBase::getElementsAssociatedToLaminates(const std::set<int>& lamIds, group& grp) const {
    try {
        std::set<int> pids;
        // A laminate id is the id of its PCOMP or PCOMPG property. Other ids are dropped here, or
        // the property lookup would return elements that are not laminated. If none is left, the
        // group comes out empty.
        for (int id : lamIds) {
            const elemprop* p = getProperty(id);
            if (p && (p->getType() == elemprop::propType::PCOMP || p->getType() == elemprop::propType::PCOMPG))
                pids.insert(id);
        }
        getElementsAssociatedToProperties(pids, grp);
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToLaminates")
}

} // namespace nastran
} // namespace dravik
