#include "NASTRAN/coordSys/csType.hpp"

#include "COMMON/coordSys/csType.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"

namespace dravik {
namespace nastran {

DRAVIK_NASTRAN_KIND_SWITCHES(coordSys::csType)

std::string coordSys::csType::getNameFromId(int id) {
    try {
        switch (id) {
        case 17:
            return "CORD1C";
        case 18:
            return "CORD1R";
        case 19:
            return "CORD1S";
        case 20:
            return "CORD2C";
        case 21:
            return "CORD2R";
        case 22:
            return "CORD2S";
        default:
            return common::coordSys::csType::getNameFromId(id);
        }
    }
    DRAVIK_TRACE("coordSys::csType::getNameFromId")
}

int coordSys::csType::getIdFromName(const std::string& name) {
    // The table is filled while its last row is missing: a fill interrupted
    // by a failed allocation is taken up again by the next call, and a table
    // emptied by its owner is filled again.
    try {
        if (mapNamesIds.find("CORD2S") == mapNamesIds.end()) {
            mapNamesIds["CORD1C"] = 17;
            mapNamesIds["CORD1R"] = 18;
            mapNamesIds["CORD1S"] = 19;
            mapNamesIds["CORD2C"] = 20;
            mapNamesIds["CORD2R"] = 21;
            mapNamesIds["CORD2S"] = 22;
        }
        const auto it = mapNamesIds.find(name);
        if (it != mapNamesIds.end()) return it->second;
        return common::coordSys::csType::getIdFromName(name);
    }
    DRAVIK_TRACE("coordSys::csType::getIdFromName")
}

} // namespace nastran
} // namespace dravik
