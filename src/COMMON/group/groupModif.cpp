#include "COMMON/group/group.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/entityListing.hpp"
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

int typeIndex(std::string_view word) {
    for (int t = 0; t < 4; ++t)
        if (word == std::string_view(typeKeywords[t])) return t;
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

void parseItem(const char* b, const char* e, entityListing::item& item) {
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
bool isBad(const entityListing::item& item) {
    for (int v : {item.first, item.last, item.step})
        if (v == INT_MAX || v == INT_MIN) return true;
    return item.last < item.first || item.step < 1;
}

void reportItem(const entityListing::item& item, const char* b, const char* e,
                const std::string& entityList) {
    dravik::out() << "Problem when parsing list of entities:" << std::endl;
    dravik::out() << "   index1 = " << item.first << std::endl;
    dravik::out() << "   index2 = " << item.last << std::endl;
    dravik::out() << "   step = " << item.step << std::endl;
    dravik::out() << "   Wrong Item = \"" << std::string(b, e) << "\"" << std::endl;
    dravik::out() << "Entity List String = \"" << entityList << "\"" << std::endl;
    dravik::out().flush();
}

// Sorts the items by their first id and makes one item of the ranges of
// step 1 that overlap or touch, so that no id is walked twice for them.
void mergeItems(std::vector<entityListing::item>& items) {
    std::sort(items.begin(), items.end(),
              [](const entityListing::item& a, const entityListing::item& b) {
                  return a.first < b.first;
              });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        entityListing::item& last = items[kept > 0 ? kept - 1 : 0];
        const entityListing::item& item = items[i];
        if (kept > 0 && last.step == 1 && item.step == 1 &&
            std::int64_t(item.first) <= std::int64_t(last.last) + 1) {
            last.last = std::max(last.last, item.last);
            continue;
        }
        items[kept++] = item;
    }
    items.resize(kept);
}

// With a model, a range of more candidates than this is resolved against the
// model's own ids; a shorter one is probed id by id. Either way the work is
// bounded by the list's length times this, or by the model.
const std::int64_t maxProbedIds = 64;

bool onStep(const entityListing::item& item, int id) {
    return (std::int64_t(id) - item.first) % item.step == 0;
}

// The ids that merged items select: all of them or, with a model, those
// that it holds. A range is resolved against the model's own sorted ids, so
// that the work follows what the model holds, not the width of the range.
void selectIds(const common::dataBase* db, int type, const std::vector<entityListing::item>& items,
               group::idSet& selected) {
    group::idSet found;
    for (const entityListing::item& item : items) {
        if (db == nullptr) {
            for (std::int64_t id = item.first; id <= item.last; id += item.step)
                selected.insert(static_cast<int>(id));
        } else if (item.count() <= maxProbedIds) {
            for (std::int64_t id = item.first; id <= item.last; id += item.step)
                if (holds(*db, type, static_cast<int>(id))) selected.insert(static_cast<int>(id));
        } else if (item.step == 1) {
            db->insertEntitiesByType(typeKeywords[type], selected, item.first, item.last);
        } else {
            found.clear();
            db->insertEntitiesByType(typeKeywords[type], found, item.first, item.last);
            for (auto it = found.lower_bound(item.first); it != found.end() && *it <= item.last;
                 ++it)
                if (onStep(item, *it)) selected.insert(*it);
        }
    }
    selected.finish();
}

// The ids of held that merged items select (only those of the model, with
// one): the held ids of each range are walked, never the range itself, and
// the set is read as it stands, its waiting changes left waiting.
void selectHeld(const common::dataBase* db, int type, const std::vector<entityListing::item>& items,
                const group::idSet& held, std::vector<int>& doomed) {
    for (const entityListing::item& item : items)
        held.forEachBetween(item.first, item.last, [&](int id) {
            if (onStep(item, id) && (!db || holds(*db, type, id))) doomed.push_back(id);
        });
    std::sort(doomed.begin(), doomed.end());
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
    target.reserveRemovals(doomed.size());
    target.eraseSorted(doomed.begin(), doomed.end());
}

} // namespace

namespace entityListing {

void parse(const std::string& entityList, const bool* typeEnabled, items& listed,
           std::int64_t* uncheckedBudget) {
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
            item one;
            one.type = current;
            parseItem(b, p, one);
            if (isBad(one)) {
                reportItem(one, b, p, entityList);
                DRAVIK_RAISE("group::makeEntities", "bad list of entities");
            }
            if (uncheckedBudget != nullptr) {
                *uncheckedBudget -= one.count();
                if (*uncheckedBudget < 0) {
                    reportItem(one, b, p, entityList);
                    DRAVIK_RAISE("group::makeEntities", "list of entities expands to more than " +
                                                            std::to_string(group::maxUncheckedIds) +
                                                            " ids");
                }
            }
            listed.of[current].push_back(one);
            continue;
        } else {
            current = noType;
            continue;
        }
        enabled = typeEnabled[current];
    }
}

void parseTraced(const std::string& entityList, const bool* typeEnabled, items& listed,
                 std::int64_t* uncheckedBudget) {
    try {
        parse(entityList, typeEnabled, listed, uncheckedBudget);
    }
    DRAVIK_TRACE("group::makeEntities")
}

} // namespace entityListing

// Adds the ids of added to the four sets, all or none: the room for them is
// taken in every set first, so that no insertion can fail after it. Ids
// added one call after another cost no copy of what the sets hold.
void group::addIds(idSet (&added)[4]) {
    idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};
    for (int t = 0; t < 4; ++t)
        if (!sets[t]->empty()) sets[t]->reserveMore(added[t].size());
    for (int t = 0; t < 4; ++t) {
        if (added[t].empty()) continue;
        if (sets[t]->empty())
            sets[t]->swap(added[t]);
        else
            sets[t]->insertReserved(added[t].begin(), added[t].end());
    }
}

void group::addListed(const common::dataBase* db, entityListing::items& listed) {
    try {
        idSet added[4];
        for (int t = 0; t < 4; ++t) {
            mergeItems(listed.of[t]);
            selectIds(db, t, listed.of[t], added[t]);
        }
        addIds(added);
    }
    DRAVIK_TRACE("group::makeEntities")
}

// The list is read whole and checked before the group is touched, and the
// ids to add or remove are gathered aside; the sets change only once
// everything that can fail is done: a list that fails, or a lack of memory,
// leaves the group as it was.
void group::makeEntities(const common::dataBase* db, const std::string& entityList,
                         const bool* typeEnabled, int addType) {
    try {
        checkAddType("group::makeEntities", addType);
        // Without a model every id listed is stored.
        std::int64_t budget = maxUncheckedIds;
        entityListing::items listed;
        entityListing::parse(entityList, typeEnabled, listed,
                             !db && addType != -1 ? &budget : nullptr);
        for (std::vector<entityListing::item>& list : listed.of) mergeItems(list);

        idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};
        if (addType == -1) {
            std::vector<int> doomed[4];
            for (int t = 0; t < 4; ++t) selectHeld(db, t, listed.of[t], *sets[t], doomed[t]);
            // Once the room to mark them is taken, removing allocates
            // nothing.
            for (int t = 0; t < 4; ++t) sets[t]->reserveRemovals(doomed[t].size());
            for (int t = 0; t < 4; ++t) sets[t]->eraseSorted(doomed[t].begin(), doomed[t].end());
            return;
        }
        idSet added[4];
        for (int t = 0; t < 4; ++t) selectIds(db, t, listed.of[t], added[t]);
        if (addType == 0) {
            for (int t = 0; t < 4; ++t) sets[t]->swap(added[t]);
            return;
        }
        addIds(added);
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
        if (addType == 1 && ids.size() == 1) {
            // One id, as scripts add them in loops: added in place.
            const int id = *ids.begin();
            if (!db || holds(*db, type, id)) target.insert(id);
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
            target.reserveMore(taken.size());
            target.insertReserved(taken.begin(), taken.end());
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

bool group::addEntityByType(std::string_view typeName, int id) {
    try {
        const int type = typeIndex(typeName);
        if (type == noType) return false;
        idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};
        sets[type]->insert(id);
        return true;
    }
    DRAVIK_TRACE("group::makeEntitiesByType(vector<int>,...)")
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
        if (all) {
            found = src;
        } else {
            std::vector<int> inRange;
            src.forEachBetween(first, last, [&](int id) { inRange.push_back(id); });
            found.adoptSorted(std::move(inRange));
        }
        idSet* const sets[4] = {&nodes, &elements, &rbes, &coordinateSystems};
        sets[type]->merge(found);
    }
    DRAVIK_TRACE("group::importEntitiesByType")
}

} // namespace dravik
