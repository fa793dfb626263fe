#include "COMMON/util/err.hpp"
#include "SAMCEF/scanDat/scanDat.hpp"

namespace dravik {
namespace samcef {

std::map<std::string, int> scanDat::cmdType::mapNamesIds;

namespace {
struct row {
    const char* name;
    int id;
};
// The commands that the scanner files, in the order of their ids.
const row rows[] = {{".NOE", 1}, {".MAI", 2},  {".HYP", 3},  {".FRA", 4},  {".MCE", 5},
                    {".MCC", 6}, {".SEL", 7},  {".AXL", 8},  {".MAT", 9},  {".PLI", 10},
                    {".LAM", 11}, {".ETA", 12}, {".CAP", 13}, {".AEL", 16}, {".RBE", 17}};
bool firstHere = true;
} // namespace

int scanDat::cmdType::getIdFromName(const std::string& name) {
    try {
        if (firstHere) {
            for (const row& r : rows) mapNamesIds[r.name] = r.id;
            firstHere = false;
        }
        const auto it = mapNamesIds.find(name);
        return it == mapNamesIds.end() ? 99 : it->second;
    }
    DRAVIK_TRACE("scanDat::cmdType::getIdFromName")
}

std::string scanDat::cmdType::getNameFromId(int id) {
    try {
        if (id == 99) return ".ANY";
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
