#include "COMMON/coordSys/csType.hpp"

#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

std::map<std::string, int> coordSys::csType::mapNamesIds;

namespace {

struct kindRow {
    const char* name;
    int code;
};

const kindRow kindRows[] = {
#define DRAVIK_COMMON_CS_TYPE(NAME, CODE) {#NAME, CODE},
#include "COMMON/coordSys/csTypeList.hpp"
#undef DRAVIK_COMMON_CS_TYPE
};

} // namespace

std::string coordSys::csType::getNameFromId(int id) {
    try {
        for (const kindRow& row : kindRows)
            if (row.code == id) return row.name;
        return std::string();
    }
    DRAVIK_TRACE("coordSys::csType::getNameFromId")
}

int coordSys::csType::getIdFromName(const std::string& name) {
    // The map is filled while it lacks some of the rows: a fill interrupted
    // by a failed allocation is taken up again by the next call, and a table
    // emptied by its owner is filled again (the rows are assigned, so a row
    // already there stays once).
    try {
        if (mapNamesIds.size() < sizeof kindRows / sizeof kindRows[0])
            for (const kindRow& row : kindRows) mapNamesIds[row.name] = row.code;
        const auto it = mapNamesIds.find(name);
        return it == mapNamesIds.end() ? -1 : it->second;
    }
    DRAVIK_TRACE("coordSys::csType::getIdFromName")
}

} // namespace common
} // namespace dravik
