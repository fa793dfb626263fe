#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"
#include "SAMCEF/scanDat/scanDat.hpp"

namespace dravik {
namespace samcef {

std::map<std::string, int> scanDat::cmdType::mapNamesIds;

namespace {
struct row {
    const char* name;
    int id;
};
const row rows[] = {
#define DRAVIK_SAMCEF_CMD(name, id) {"." #name, id},
#include "SAMCEF/scanDat/cmdTypeList.hpp"
#undef DRAVIK_SAMCEF_CMD
};
} // namespace

int scanDat::cmdType::getIdFromName(const std::string& name) {
    try {
        // Filled once, while the library loads (below).
        static const bool filled = [] {
            for (const row& r : rows) mapNamesIds[r.name] = r.id;
            return true;
        }();
        (void)filled;
        const auto it = mapNamesIds.find(name);
        return it == mapNamesIds.end() ? ANY : it->second;
    }
    DRAVIK_TRACE("scanDat::cmdType::getIdFromName")
}
const madeAtLoad idsMade{[] { return scanDat::cmdType::getIdFromName(""); }};

std::string scanDat::cmdType::getNameFromId(int id) {
    try {
        if (id == ANY) return ".ANY";
        for (const row& r : rows)
            if (r.id == id) return r.name;
        return std::string();
    }
    DRAVIK_TRACE("scanDat::cmdType::getNameFromId")
}

bool scanDat::cmdType::isEnabled(const std::string& name) {
    try {
        return isEnabled(getIdFromName(name));
    }
    DRAVIK_TRACE("scanDat::cmdType::isEnabled")
}

} // namespace samcef
} // namespace dravik
