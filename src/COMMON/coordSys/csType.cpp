#include "COMMON/coordSys/csType.hpp"

#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

std::map<std::string, int> coordSys::csType::mapNamesIds;

std::string coordSys::csType::getNameFromId(int id) {
    try {
        switch (id) {
        case -1:
            return "NONE";
        case 1:
            return "CORDC";
        case 2:
            return "CORDR";
        case 3:
            return "CORDS";
        default:
            return std::string();
        }
    }
    DRAVIK_TRACE("coordSys::csType::getNameFromId")
}

int coordSys::csType::getIdFromName(const std::string& name) {
    // The table is filled while its last row is missing: a fill interrupted
    // by a failed allocation is taken up again by the next call, and a table
    // emptied by its owner is filled again (the rows are assigned, so a row
    // already there stays once).
    try {
        if (mapNamesIds.find("CORDS") == mapNamesIds.end()) {
            mapNamesIds["NONE"] = -1;
            mapNamesIds["CORDC"] = 1;
            mapNamesIds["CORDR"] = 2;
            mapNamesIds["CORDS"] = 3;
        }
        const auto it = mapNamesIds.find(name);
        return it == mapNamesIds.end() ? -1 : it->second;
    }
    DRAVIK_TRACE("coordSys::csType::getIdFromName")
}

} // namespace common
} // namespace dravik
