/*
 * Translates load type names into integer ids and back, using a table for the first direction and
 * a switch for the second, so a new type has to be added to both. An id gives back its one
 * standard name: "" reads as 0, and 0 returns "noFem".
 */
#include "CLA/load/load.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace cla {

namespace {

struct typeEntry {
    const char* name;
    int id;
};

// Names in comparison order; the empty name reads as noFem.
const typeEntry typeTable[] = {{"UNDEF", -1}, {"", 0},      {"noFem", 0},  {"FM", 1},    {"SC", 2},
                               {"NS", 3},     {"fem", 10}, {"femFM", 11}, {"femSC", 12}};

} // namespace

int load::loadType::getType(const std::string& name) {
    try {
        for (const typeEntry& entry : typeTable)
            if (name == entry.name) return entry.id;
        // An unlisted name gets the same -1 as "UNDEF". Matching is exact, so "fm" ends here too.
        return -1;
    }
    DRAVIK_TRACE("load::loadType::getType")
}

const std::string& load::loadType::getTypeName(int id) {
    // The string is kept per thread and reused, so the next call on a thread overwrites the text
    // behind a reference returned earlier.
    thread_local threadOwned<std::string> tmpStrSlot;
    try {
        std::string& tmpStr = tmpStrSlot.get();
        const char* name = "UNDEF";
        switch (id) {
        case 0:
            name = "noFem";
            break;
        case 1:
            name = "FM";
            break;
        case 2:
            name = "SC";
            break;
        case 3:
            name = "NS";
            break;
        case 10:
            name = "fem";
            break;
        case 11:
            name = "femFM";
            break;
        case 12:
            name = "femSC";
            break;
        default:
            break;
        }
        tmpStr = name;
        return tmpStr;
    }
    DRAVIK_TRACE("load::loadType::getTypeName")
}

} // namespace cla
} // namespace dravik
