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

// Fills the ids of the command names once: while the library loads (below),
// or first for a static initialiser of another file that looks a name up
// before.
void makeNamesIds() {
    static const bool filled = [] {
        for (const row& r : rows) scanDat::cmdType::mapNamesIds[r.name] = r.id;
        return true;
    }();
    (void)filled;
}
const madeAtLoad namesIdsMade{makeNamesIds};
} // namespace

int scanDat::cmdType::getIdFromName(const std::string& name) {
    try {
        makeNamesIds();
        const auto it = mapNamesIds.find(name);
        return it == mapNamesIds.end() ? ANY : it->second;
    }
    DRAVIK_TRACE("scanDat::cmdType::getIdFromName")
}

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
