#include "SAMCEF/coordSys/csType.hpp"

#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"

namespace dravik {
namespace samcef {

std::map<std::string, int> coordSys::csType::mapNamesIds;

namespace {
// Fills the ids of the frame kind names once: while the library loads
// (below), or first for a static initialiser of another file that looks a
// name up before.
void makeNamesIds() {
    static const bool filled = [] {
        std::map<std::string, int>& ids = coordSys::csType::mapNamesIds;
        ids["SAMCORC"] = coordSys::SAMCORC;
        ids["SAMCORR"] = coordSys::SAMCORR;
        ids["SAMCORS"] = coordSys::SAMCORS;
        return true;
    }();
    (void)filled;
}
const madeAtLoad namesIdsMade{makeNamesIds};
} // namespace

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
        makeNamesIds();
        const auto mSIit = mapNamesIds.find(name);
        return mSIit == mapNamesIds.end() ? -1 : mSIit->second;
    }
    DRAVIK_TRACE("coordSys::csType::getIdFromName")
}

} // namespace samcef
} // namespace dravik
