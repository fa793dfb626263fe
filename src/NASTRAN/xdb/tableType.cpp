/*
 * Translates table type ids to names and back through two static maps expanded from one list. Each
 * lookup first calls initTables(), which fills both maps on its first successful run and does
 * nothing afterwards.
 */
#include "NASTRAN/xdb/xdb.hpp"

#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"

namespace dravik {
namespace nastran {

std::map<int, std::string> xdb::tableType::mapIdsNames;
std::map<std::string, int> xdb::tableType::mapNamesIds;

namespace {
// The name of an id the table lacks.
const std::string voidStr;
} // namespace

void xdb::tableType::initTables() {
    // Initialising a function-local static runs the lambda once, even with concurrent callers. If
    // it throws, the next call runs it again, and the clears drop the partial content.
    try {
        // Filled once, while the library loads.
        static const bool filled = [] {
            mapIdsNames.clear();
#define DRAVIK_XDB_TABLE_TYPE(NAME, ID) mapIdsNames[ID] = #NAME;
#include "NASTRAN/xdb/tableTypeList.hpp"
#undef DRAVIK_XDB_TABLE_TYPE
            // The name map is derived from the id map, so the two cannot
            // disagree.
            mapNamesIds.clear();
            // Ids come in ascending order, so if ids 5 and 9 shared a name, the name would lead to
            // 9.
            for (const auto& p : mapIdsNames) mapNamesIds[p.second] = p.first;
            return true;
        }();
        (void)filled;
    }
    DRAVIK_TRACE("void xdb::tableType::initTables(void)")
}
// Must stay below the maps, as objects of one file are initialised in order of definition.
const madeAtLoad tablesMade{xdb::tableType::initTables};

bool xdb::tableType::exists(const std::string& typeName) {
    try {
        initTables();
        return mapNamesIds.count(typeName) > 0;
    }
    DRAVIK_TRACE("bool xdb::tableType::exists(const std::string &typeName)")
}

bool xdb::tableType::exists(int typeId) {
    try {
        initTables();
        return mapIdsNames.count(typeId) > 0;
    }
    DRAVIK_TRACE("bool xdb::tableType::exists(int typeId)")
}

// Returns 0 for an unknown name.
int xdb::tableType::getIdFromName(const std::string& typeName) {
    try {
        initTables();
        auto it = mapNamesIds.find(typeName);
        return it == mapNamesIds.end() ? 0 : it->second;
    }
    DRAVIK_TRACE("int xdb::tableType::getIdFromName(const string &typeName)")
}

// The reference stays valid after the call, since it names a map entry or the static voidStr,
// never a temporary.
const std::string& xdb::tableType::getNameFromId(int typeId) {
    try {
        initTables();
        auto it = mapIdsNames.find(typeId);
        return it == mapIdsNames.end() ? voidStr : it->second;
    }
    DRAVIK_TRACE("const string & xdb::tableType::getNameFromId(int typeId)")
}

} // namespace nastran
} // namespace dravik
