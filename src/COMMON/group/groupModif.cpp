#include "COMMON/group/group.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/setAlgebra.hpp"

namespace dravik {

void group::addCoordSysEntity(int id) {
    try {
        coordinateSystems.insert(id);
    }
    DRAVIK_TRACE("group::addCoordSysEntity(int id)")
}

void group::addNodeEntity(int id) {
    try {
        nodes.insert(id);
    }
    DRAVIK_TRACE("group::addNodeEntity(int id)")
}

void group::addElementEntity(int id) {
    try {
        elements.insert(id);
    }
    DRAVIK_TRACE("group::addElementEntity(int id)")
}

void group::addMpcEntity(int id) {
    try {
        rbes.insert(id);
    }
    DRAVIK_TRACE("group::addMpcEntity(int id)")
}

void group::removeCoordSystems() {
    try {
        coordinateSystems.clear();
    }
    DRAVIK_TRACE("group::removeCoordSystems")
}

void group::removeNodes() {
    try {
        nodes.clear();
    }
    DRAVIK_TRACE("group::removeNodes")
}

void group::removeElements() {
    try {
        elements.clear();
    }
    DRAVIK_TRACE("group::removeElements")
}

void group::removeRbes() {
    try {
        rbes.clear();
    }
    DRAVIK_TRACE("group::removeRbes")
}

void group::removeAllEntities() {
    try {
        coordinateSystems.clear();
        nodes.clear();
        elements.clear();
        rbes.clear();
    }
    DRAVIK_TRACE("group::removeAllEntities")
}

// ---------------------------------------------------------------------------
// Entity lists and imports by type

namespace {

// Entity types in the order of the typeEnabled flags.
enum entityType { nodeType = 0, elementType = 1, rbeType = 2, coordSysType = 3, noType = -1 };

const char* const typeKeywords[4] = {"Node", "Element", "MPC", "CoordSys"};

// With a model, a range of more candidates than this is not probed id by id:
// the model's own entities in the range are taken instead.
const std::int64_t maxProbedIds = 1000000;

int typeIndex(const std::string& typeName) {
    for (int t = 0; t < 4; ++t)
        if (typeName == typeKeywords[t]) return t;
    return noType;
}

bool holds(const common::dataBase& db, int type, int id) {
    switch (type) {
    case nodeType: return db.checkNodeExists(id);
    case elementType: return db.checkElementExists(id);
    case rbeType: return db.checkRbeExists(id);
    default: return db.checkCoordSysExists(id);
    }
}

void checkAddType(const char* functionText, int addType) {
    if (addType < -1 || addType > 1) DRAVIK_RAISE(functionText, "invalid value of addType");
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The integer that atoi reads at the start of [b, e): an optional sign, then
// the digits up to the first other character; 0 without digits. Values out
// of the 32-bit range are clamped to its ends.
int toInt(const char* b, const char* e) {
    bool negative = false;
    if (b != e && (*b == '+' || *b == '-')) {
        negative = *b == '-';
        ++b;
    }
    std::int64_t v = 0;
    for (; b != e && *b >= '0' && *b <= '9'; ++b) {
        v = v * 10 + (*b - '0');
        if (v > std::int64_t(INT_MAX) + 1) v = std::int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

// One id item of an entity list: the ids first, first + step, ... up to last.
struct idItem {
    int type;
    int first;
    int last;
    int step;
    std::int64_t count() const { return (std::int64_t(last) - first) / step + 1; }
};

void parseItem(const char* b, const char* e, idItem& item) {
    const char* firstColon = std::find(b, e, ':');
    if (firstColon == e) {
        item.first = item.last = toInt(b, e);
        item.step = 1;
        return;
    }
    const char* lastColon = e - 1;
    while (*lastColon != ':') --lastColon;
    item.first = toInt(b, firstColon);
    if (lastColon == firstColon) {
        item.last = toInt(firstColon + 1, e);
        item.step = 1;
    } else {
        item.last = toInt(firstColon + 1, lastColon);
        item.step = toInt(lastColon + 1, e);
    }
}

// A step below 1 would never reach the end of the range.
bool isBad(const idItem& item) {
    for (int v : {item.first, item.last, item.step})
        if (v == INT_MAX || v == INT_MIN) return true;
    return item.last < item.first || item.step < 1;
}

void reportItem(const idItem& item, const char* b, const char* e, const std::string& entityList) {
    std::cout << "Problem when parsing list of entities:" << std::endl;
    std::cout << "   index1 = " << item.first << std::endl;
    std::cout << "   index2 = " << item.last << std::endl;
    std::cout << "   step = " << item.step << std::endl;
    std::cout << "   Wrong Item = \"" << std::string(b, e) << "\"" << std::endl;
    std::cout << "Entity List String = \"" << entityList << "\"" << std::endl;
    std::cout.flush();
}

// The taken ids of a collection, for the collection forms of
// makeEntitiesByType.
template <class Ids>
void collectTaken(group::idSet& taken, const Ids& ids, const common::dataBase* db, int type) {
    taken.reserve(ids.size());
    for (int id : ids)
        if (!db || holds(*db, type, id)) taken.insert(id);
}

// The ids to remove are gathered aside, then removed in one pass that
// allocates nothing: a lack of memory leaves the target as it was.
template <class Ids>
void removeTaken(group::idSet& target, const Ids& ids, const common::dataBase* db, int type) {
    if (static_cast<const void*>(&ids) == static_cast<const void*>(&target)) {
        // The caller handed in the very set to remove from.
        target.eraseIf([&](int id) { return !db || holds(*db, type, id); });
        return;
    }
    std::vector<int> doomed;
    for (int id : ids)
        if (!db || holds(*db, type, id)) doomed.push_back(id);
    std::sort(doomed.begin(), doomed.end());
    target.eraseSorted(doomed.begin(), doomed.end());
}

} // namespace

// The list is read whole and checked before the group is touched, and the
// ids to add or remove are gathered aside; the sets change only once
// everything that can fail is done: a list that fails, or a lack of memory,
// leaves the group as it was.
void group::makeEntities(const common::dataBase* db, const std::string& entityList,
                         const bool* typeEnabled, int addType) {
    try {
        checkAddType("group::makeEntities", addType);

        std::vector<idItem> items;
        std::int64_t uncheckedIds = 0;
        int current = noType;
        bool enabled = false;
        const char* p = entityList.data();
        const char* const end = p + entityList.size();
        while (p != end) {
            if (isBlank(*p)) {
                ++p;
                continue;
            }
            const char* b = p;
            while (p != end && !isBlank(*p)) ++p;
            const std::size_t len = static_cast<std::size_t>(p - b);
            if (*b == 'N') {
                current = nodeType;
            } else if (*b == 'E') {
                current = elementType;
            } else if (len == 3 && std::equal(b, p, "MPC")) {
                current = rbeType;
            } else if (len == 8 && std::equal(b, p, "CoordSys")) {
                current = coordSysType;
            } else if (*b >= '0' && *b <= '9') {
                if (current == noType || !enabled) continue;
                idItem item;
                item.type = current;
                parseItem(b, p, item);
                if (isBad(item)) {
                    reportItem(item, b, p, entityList);
                    DRAVIK_RAISE("group::makeEntities", "bad list of entities");
                }
                if (!db && addType != -1) {
                    uncheckedIds += item.count();
                    if (uncheckedIds > maxUncheckedIds) {
                        reportItem(item, b, p, entityList);
                        DRAVIK_RAISE("group::makeEntities",
                                     "list of entities expands to more than " +
                                         std::to_string(maxUncheckedIds) + " ids");
                    }
                }
                items.push_back(item);
                continue;
            } else {
                current = noType;
                continue;
            }
            enabled = typeEnabled[current];
        }

        idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};

        if (addType == -1) {
            std::vector<int> doomed[4];
            for (const idItem& item : items) {
                const idSet& s = *sets[item.type];
                std::vector<int>& out = doomed[item.type];
                if (item.count() <= static_cast<std::int64_t>(s.size())) {
                    for (std::int64_t id = item.first; id <= item.last; id += item.step)
                        if (s.contains(static_cast<int>(id)) &&
                            (!db || holds(*db, item.type, static_cast<int>(id))))
                            out.push_back(static_cast<int>(id));
                } else {
                    // Fewer ids held than candidates: walk the held ones.
                    for (auto it = s.lower_bound(item.first); it != s.end() && *it <= item.last;
                         ++it) {
                        const bool onStep = (std::int64_t(*it) - item.first) % item.step == 0;
                        if (onStep && (!db || holds(*db, item.type, *it))) out.push_back(*it);
                    }
                }
            }
            // Removing allocates nothing.
            for (int t = 0; t < 4; ++t) {
                std::sort(doomed[t].begin(), doomed[t].end());
                sets[t]->eraseSorted(doomed[t].begin(), doomed[t].end());
            }
            return;
        }

        idSet added[4];
        idSet found;
        for (const idItem& item : items) {
            idSet& dst = added[item.type];
            if (db && item.count() > maxProbedIds) {
                found.clear();
                db->insertEntitiesByType(typeKeywords[item.type], found, item.first, item.last);
                for (auto it = found.lower_bound(item.first); it != found.end() && *it <= item.last;
                     ++it)
                    if ((std::int64_t(*it) - item.first) % item.step == 0) dst.insert(*it);
            } else {
                for (std::int64_t id = item.first; id <= item.last; id += item.step)
                    if (!db || holds(*db, item.type, static_cast<int>(id)))
                        dst.insert(static_cast<int>(id));
            }
        }
        if (addType == 0) {
            for (int t = 0; t < 4; ++t) sets[t]->swap(added[t]);
            return;
        }
        // All four unions are built before any set takes its own.
        std::vector<int> merged[4];
        for (int t = 0; t < 4; ++t)
            if (!added[t].empty() && !sets[t]->empty())
                setAlgebra::combineSorted(merged[t], *sets[t], added[t], setAlgebra::unionOf());
        for (int t = 0; t < 4; ++t) {
            if (added[t].empty()) continue;
            if (sets[t]->empty())
                sets[t]->swap(added[t]);
            else
                sets[t]->adoptSorted(std::move(merged[t]));
        }
    }
    DRAVIK_TRACE("group::makeEntities")
}

void group::makeEntitiesByType(const common::dataBase* db, const std::string& entityList,
                               const std::string& typeName, int addType) {
    try {
        checkAddType("group::makeEntitiesByType", addType);
        const int type = typeIndex(typeName);
        if (type == noType)
            DRAVIK_RAISE("group::makeEntitiesByType(string,...)", "invalid entity type.");
        bool typeEnabled[4] = {false, false, false, false};
        typeEnabled[type] = true;
        makeEntities(db, entityList, typeEnabled, addType);
    }
    DRAVIK_TRACE("group::makeEntitiesByType(string,...)")
}

// The replace mode empties the group only once the arguments have passed
// their tests.
template <class Ids>
void group::makeEntitiesFromIds(const common::dataBase* db, const Ids& ids,
                                const std::string& typeName, int addType,
                                const char* functionText, bool replaceClearsName) {
    try {
        checkAddType("group::makeEntitiesByType", addType);
        const int type = typeIndex(typeName);
        if (type == noType) DRAVIK_RAISE(functionText, "invalid entity type.");
        idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};
        idSet& target = *sets[type];
        if (addType == -1) {
            removeTaken(target, ids, db, type);
            return;
        }
        idSet taken;
        collectTaken(taken, ids, db, type);
        if (addType == 0) {
            if (replaceClearsName)
                clear();
            else
                removeAllEntities();
            target.swap(taken);
        } else {
            target.merge(taken);
        }
    }
    DRAVIK_TRACE(functionText)
}

void group::makeEntitiesByType(const common::dataBase* db, const std::set<int>& ids,
                               const std::string& typeName, int addType) {
    makeEntitiesFromIds(db, ids, typeName, addType, "group::makeEntitiesByType(set<int>,...)",
                        true);
}

void group::makeEntitiesByType(const common::dataBase* db, const idSet& ids,
                               const std::string& typeName, int addType) {
    makeEntitiesFromIds(db, ids, typeName, addType, "group::makeEntitiesByType(set<int>,...)",
                        true);
}

void group::makeEntitiesByType(const common::dataBase* db, const std::vector<int>& ids,
                               const std::string& typeName, int addType) {
    makeEntitiesFromIds(db, ids, typeName, addType, "group::makeEntitiesByType(vector<int>,...)",
                        false);
}

void group::importEntitiesByType(const std::string& typeName, const common::dataBase& db,
                                 int first, int last) {
    try {
        const int type = typeIndex(typeName);
        if (type == noType) DRAVIK_RAISE("group:importEntitiesByType:", "invalid entities");
        idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};
        idSet found;
        db.insertEntitiesByType(typeName, found, first, last);
        sets[type]->merge(found);
    }
    DRAVIK_TRACE("group::importEntitiesByType")
}

void group::importEntitiesByType(const std::string& typeName, const group& source, int first,
                                 int last) {
    try {
        const int type = typeIndex(typeName);
        if (type == noType) DRAVIK_RAISE("group::importEntitiesByType", "invalid entities");
        const bool all = first == -1 && last == -1;
        if (!all && (first < 0 || last < 0 || first > last))
            DRAVIK_RAISE("group::importEntitiesByType", "invalid range definition");
        const idSet* const from[4] = {&source.nodes, &source.elements, &source.rbes,
                                      &source.coordinateSystems};
        const idSet& src = *from[type];
        idSet found;
        if (all)
            found = src;
        else
            found.insert(src.lower_bound(first), src.upper_bound(last));
        idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};
        sets[type]->merge(found);
    }
    DRAVIK_TRACE("group::importEntitiesByType")
}

} // namespace dravik
