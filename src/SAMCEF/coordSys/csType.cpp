#include "SAMCEF/coordSys/csType.hpp"

#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"

namespace dravik {
namespace samcef {

std::map<std::string, int> coordSys::csType::mapNamesIds;

std::string coordSys::csType::getNameFromId(int id) {
    try {
        switch (id) {
        case SAMCORR: return "SAMCORR";
        case SAMCORC: return "SAMCORC";
        case SAMCORS: return "SAMCORS";
        default: return std::string();
        }
    }
    DRAVIK_TRACE("coordSys::csType::getNameFromId")
}

int coordSys::csType::getIdFromName(const std::string& name) {
    try {
        // Filled once, while the library loads (below).
        static const bool filled = [] {
            mapNamesIds["SAMCORC"] = SAMCORC;
            mapNamesIds["SAMCORR"] = SAMCORR;
            mapNamesIds["SAMCORS"] = SAMCORS;
            return true;
        }();
        (void)filled;
        const auto mSIit = mapNamesIds.find(name);
        return mSIit == mapNamesIds.end() ? -1 : mSIit->second;
    }
    DRAVIK_TRACE("coordSys::csType::getIdFromName")
}
const madeAtLoad idsMade{[] { return coordSys::csType::getIdFromName(""); }};

} // namespace samcef
} // namespace dravik
