#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

namespace {

using value = scanDat::value;

const char* const funcScanGroups = "dataBase::scanGroups";

bool isKeyword(const value& t, const char* keyword) { return t.isIdent() && t.getText() == keyword; }

// One selection of the deck: what its first instruction says, and where its
// later instructions stand in its token list.
struct selection {
    int number = -1;
    std::string name;
    bool nodes = false;
    bool elements = false;
    const value* tokens = nullptr;
    std::size_t size = 0;
    // The delimiter that ends the first instruction (size when none does).
    std::size_t firstEnd = 0;

    explicit selection(const std::vector<value>& list) : tokens(list.data()), size(list.size()) {
        while (firstEnd < size && !tokens[firstEnd].isDelim()) ++firstEnd;
        bool numberSeen = false, nameSeen = false;
        for (std::size_t i = 0; i < firstEnd; ++i) {
            const value& t = tokens[i];
            const bool next = i + 1 < firstEnd;
            if (!numberSeen && isKeyword(t, "GROUPE")) {
                numberSeen = true;
                if (next && tokens[i + 1].isInteger()) number = static_cast<int>(tokens[i + 1]);
            } else if (!nameSeen && isKeyword(t, "NOM")) {
                nameSeen = true;
                if (next && tokens[i + 1].isString()) name = tokens[i + 1].getText();
            } else if (isKeyword(t, "NOEUDS")) {
                nodes = true;
            } else if (isKeyword(t, "MAILLES")) {
                elements = true;
            }
        }
        if (name.empty()) name = "Group Numbered" + util::int2str(number);
    }

    bool makesGroup() const { return nodes || elements; }

    // Calls f(instruction, count) for every later instruction.
    template <class F>
    void forEachLater(F f) const {
        std::size_t first = firstEnd;
        while (first < size) {
            ++first; // past the delimiter
            std::size_t last = first;
            while (last < size && !tokens[last].isDelim()) ++last;
            f(tokens + first, last - first);
            first = last;
        }
    }
};

// "I first J last K step": the ids from first up to last by steps.
struct range {
    std::int64_t first;
    std::int64_t last;
    std::int64_t step;

    static bool is(const value* instr, std::size_t count) {
        return count == 6 && isKeyword(instr[0], "I") && isKeyword(instr[2], "J") && isKeyword(instr[4], "K");
    }
    range(const value* instr, const selection& sel)
        : first(static_cast<int>(instr[1])), last(static_cast<int>(instr[3])), step(static_cast<int>(instr[5])) {
        // A step that does not advance would never reach the end of the range.
        if (first <= last && step <= 0)
            DRAVIK_RAISE(funcScanGroups, "invalid step in range definition of group \"" + sel.name + "\"");
    }
    std::int64_t size() const { return first > last ? 0 : (last - first) / step + 1; }
};

bool isList(const value* instr, std::size_t count) { return count >= 2 && isKeyword(instr[0], "AJOUT"); }

// The ranges of the selections are checked before any group is made: a
// range whose step does not advance is refused, and so, without a model,
// are ranges expanded id by id that add up over the whole read to more than
// any model means, instead of running the process out of memory, however
// their ids are spread over groups. A range holding a token other than an
// integer is left to the selection that holds it, which fails on it.
void checkRanges(const std::vector<selection>& sels, bool expanded) {
    std::int64_t total = 0;
    for (const selection& sel : sels) {
        sel.forEachLater([&](const value* instr, std::size_t count) {
            if (!range::is(instr, count)) return;
            if (!instr[1].isInteger() || !instr[3].isInteger() || !instr[5].isInteger()) return;
            const range r(instr, sel);
            if (!expanded) return;
            total += r.size();
            if (total > group::maxUncheckedIds)
                DRAVIK_RAISE(funcScanGroups, "ranges of group \"" + sel.name + "\" expand the selections to more than " +
                                                 std::to_string(group::maxUncheckedIds) + " ids");
        });
    }
}

// The ids of one selection, in ascending order, each once. With the ids of
// a model (keys), only those are kept, and a range walks them instead of
// being expanded.
template <class Keys>
void selectedIds(const selection& sel, const Keys* keys, std::vector<int>& ids) {
    ids.clear();
    sel.forEachLater([&](const value* instr, std::size_t count) {
        if (range::is(instr, count)) {
            const range r(instr, sel);
            if (r.first > r.last) return;
            if (keys == nullptr) {
                ids.reserve(ids.size() + static_cast<std::size_t>(r.size()));
                for (std::int64_t v = r.first; v <= r.last; v += r.step) ids.push_back(static_cast<int>(v));
                return;
            }
            for (auto it = keys->lower_bound(static_cast<int>(r.first)); it != keys->end() && it->first <= r.last;
                 ++it)
                if ((it->first - r.first) % r.step == 0) ids.push_back(it->first);
        } else if (isList(instr, count)) {
            for (std::size_t k = 1; k < count; ++k) {
                const int id = static_cast<int>(instr[k]);
                if (keys == nullptr || keys->count(id) != 0) ids.push_back(id);
            }
        }
    });
    // Several instructions, or a list out of order: one sort of the whole,
    // not a merge per instruction.
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

} // namespace

void dataBase::scanGroups(instructionMap& sel, std::list<group>& grps) { scanGroups(sel, grps, nullptr); }

void dataBase::scanGroups(instructionMap& sel, std::list<group>& grps, const dataBase* model) {
    try {
        std::vector<selection> sels;
        for (const auto& entry : sel) {
            selection s(entry.second);
            if (s.makesGroup()) sels.push_back(std::move(s));
        }
        // A range of a selection read against a model is not expanded.
        checkRanges(sels, model == nullptr);
        // Each group is appended once whole: a selection that fails leaves
        // in the list the groups of the selections before it, not its own.
        std::vector<int> ids;
        for (const selection& s : sels) {
            if (s.elements)
                selectedIds(s, model == nullptr ? nullptr : &model->elements, ids);
            else
                selectedIds(s, model == nullptr ? nullptr : &model->nodes, ids);
            std::list<group> built;
            built.emplace_back(s.name);
            group& grp = built.back();
            // Ascending ids are appended to the group's set without a search.
            for (int id : ids) {
                if (s.elements)
                    grp.addElementEntity(id);
                else
                    grp.addNodeEntity(id);
            }
            grps.splice(grps.end(), built);
        }
    }
    DRAVIK_TRACE("dataBase::scanGroups")
}

void dataBase::warnGroupKept(const std::string& groupName) {
    dravik::out() << "WARNING: a group named \"" << groupName
                  << "\" exists already: the selection of that name is not stored." << std::endl;
}

void dataBase::scanGroups(instructionMap& sel) {
    try {
        std::list<group> grps;
        scanGroups(sel, grps);
        for (group& grp : grps) {
            const std::string grpName = grp.getName();
            if (groups.find(grpName) == groups.end())
                groups.emplace(grpName, std::move(grp));
            else
                warnGroupKept(grpName);
        }
    }
    DRAVIK_TRACE("dataBase::scanGroups")
}

void dataBase::insertEntitiesByType(const std::string& type, group::idSet& ids, int first, int last) const {
    try {
        if ((first < 0 || last < 0) && !(first == -1 && last == -1))
            DRAVIK_RAISE("dataBase::insertEntitiesByType", "invalid range definition");
        const bool all = first == -1;
        auto insert = [&](const auto& map) {
            if (all) {
                for (const auto& entry : map) ids.insert(entry.first);
            } else if (first <= last) {
                for (auto it = map.lower_bound(first); it != map.end() && it->first <= last; ++it)
                    ids.insert(it->first);
            }
        };
        if (type == "Node")
            insert(nodes);
        else if (type == "Element")
            insert(elements);
        else if (type == "MPC")
            insert(rbes);
        else if (type == "CoordSys")
            insert(coordinateSystems);
        else
            DRAVIK_RAISE("dataBase::insertEntitiesByType", "invalid entities");
    }
    DRAVIK_TRACE("dataBase::insertEntitiesByType")
}

namespace {
// The values that a cross table holds under the given keys; each ids entry
// is one run of equal keys, found by one search.
template <class Keys, class Add>
void collect(const dataBase::crossTable& table, const Keys& keys, Add add) {
    for (int key : keys) {
        auto it = std::lower_bound(table.begin(), table.end(), key,
                                   [](const std::pair<int, int>& e, int k) { return e.first < k; });
        for (; it != table.end() && it->first == key; ++it) add(it->second);
    }
}
} // namespace

void dataBase::getElementsAssociatedToLaminates(std::set<int> lamIds, group& out) const {
    try {
        out.fillAnew([&](group& found) {
            collect(laminatesToElements, lamIds, [&](int id) { found.addElementEntity(id); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToLaminates")
}

void dataBase::getElementsAssociatedToPlies(std::set<int> plyIds, group& out) const {
    try {
        out.fillAnew([&](group& found) {
            collect(pliesToElements, plyIds, [&](int id) { found.addElementEntity(id); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToPlies")
}

void dataBase::getElementsAssociatedToMaterials(std::set<int> matIds, group& out) const {
    try {
        out.fillAnew([&](group& found) {
            collect(materialsToElements, matIds, [&](int id) { found.addElementEntity(id); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToMaterials")
}

void dataBase::getElementsAssociatedToAttr1s(std::set<int> attrs, group& out) const {
    try {
        out.fillAnew([&](group& found) {
            collect(attr1sToElements, attrs, [&](int id) { found.addElementEntity(id); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToAttr1s")
}

void dataBase::getElementsAssociatedToAttr2s(std::set<int> attrs, group& out) const {
    try {
        out.fillAnew([&](group& found) {
            collect(attr2sToElements, attrs, [&](int id) { found.addElementEntity(id); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToAttr2s")
}

void dataBase::getRbesAssociatedToNodes(const group& in, group& out) const {
    try {
        // The input may be the output group itself: it is read before the
        // output changes.
        out.fillAnew([&](group& found) {
            collect(nodesToRbes, in.getNodes(), [&](int id) { found.addMpcEntity(id); });
        });
    }
    DRAVIK_TRACE("dataBase::getRbesAssociatedToNodes")
}

void dataBase::getElementsAssociatedToNodes(const group& in, group& out) const {
    try {
        out.fillAnew([&](group& found) {
            collect(nodesToElements, in.getNodes(), [&](int id) { found.addElementEntity(id); });
        });
    }
    DRAVIK_TRACE("dataBase::getElementsAssociatedToNodes")
}

void dataBase::getNodesAssociatedToRbes(const group& in, group& out) const {
    try {
        std::vector<int> nodeIds;
        out.fillAnew([&](group& found) {
            for (int id : in.getRbes()) {
                const auto it = rbes.find(id);
                if (it == rbes.end()) continue;
                const int n = it->second.fillNodes(nodeIds, mpcs);
                for (int i = 0; i < n; ++i) found.addNodeEntity(nodeIds[i]);
            }
        });
    }
    DRAVIK_TRACE("dataBase::getNodesAssociatedToRbes")
}

void dataBase::getNodesAssociatedToElements(const group& in, group& out) const {
    try {
        out.fillAnew([&](group& found) {
            for (int id : in.getElements()) {
                const auto it = elements.find(id);
                if (it == elements.end()) continue;
                const int n = it->second.getNbrNodes();
                if (n <= 0) continue;
                const int* nodeIds = it->second.getNodes();
                for (int i = 0; i < n; ++i) found.addNodeEntity(nodeIds[i]);
            }
        });
    }
    DRAVIK_TRACE("dataBase::getNodesAssociatedToElements")
}

// --- whole-model groups ------------------------------------------------------

namespace {
template <class Map>
void addKeys(const Map& map, void (group::*add)(int), group& grp) {
    for (const auto& entry : map) (grp.*add)(entry.first);
}
} // namespace

void dataBase::getGroupAllElements(group& grp) const {
    try {
        grp.fillAnew([&](group& all) { addKeys(elements, &group::addElementEntity, all); });
    }
    DRAVIK_TRACE("dataBase::getGroupAllElements")
}

void dataBase::getGroupAllNodes(group& grp) const {
    try {
        grp.fillAnew([&](group& all) { addKeys(nodes, &group::addNodeEntity, all); });
    }
    DRAVIK_TRACE("dataBase::getGroupAllNodes")
}

void dataBase::getGroupAllRbes(group& grp) const {
    try {
        grp.fillAnew([&](group& all) { addKeys(rbes, &group::addMpcEntity, all); });
    }
    DRAVIK_TRACE("dataBase::getGroupAllRbes")
}

void dataBase::getGroupAllCoordSys(group& grp) const {
    try {
        grp.fillAnew([&](group& all) { addKeys(coordinateSystems, &group::addCoordSysEntity, all); });
    }
    DRAVIK_TRACE("dataBase::getGroupAllCoordSys")
}

void dataBase::getGroupAllFEM(group& grp) const {
    try {
        grp.fillAnew([&](group& all) {
            addKeys(nodes, &group::addNodeEntity, all);
            addKeys(elements, &group::addElementEntity, all);
            addKeys(rbes, &group::addMpcEntity, all);
            addKeys(coordinateSystems, &group::addCoordSysEntity, all);
        });
    }
    DRAVIK_TRACE("dataBase::getGroupAllFEM")
}

void dataBase::matchGroupWithFEM(group& grp) const {
    try {
        // Matched aside, so that the group keeps every set as it was or none.
        grp.refill([&](group& matched) {
            for (int id : grp.getNodes())
                if (nodes.count(id) != 0) matched.addNodeEntity(id);
            for (int id : grp.getElements())
                if (elements.count(id) != 0) matched.addElementEntity(id);
            for (int id : grp.getRbes())
                if (rbes.count(id) != 0) matched.addMpcEntity(id);
            for (int id : grp.getCoordinateSystems())
                if (coordinateSystems.count(id) != 0) matched.addCoordSysEntity(id);
        });
    }
    DRAVIK_TRACE("dataBase::matchGroupWithFEM")
}

} // namespace samcef
} // namespace dravik
