#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindFlags.hpp"
#include "NASTRAN/util/kindTable.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"

namespace dravik {
namespace nastran {

namespace {

struct kindRow {
    const char* name;
    int code;
    bool total;
};

const kindRow kindRows[] = {
    {"PDAMP", 2, false},   {"PELAS", 3, true},    {"PMASS", 4, false},   {"PBUSHT", 7, false},
    {"PROD", 9, true},     {"PSHEAR", 10, false}, {"PDAMP5", 12, false}, {"PELAST", 13, false},
    {"PBUSH", 14, true},   {"PTUBE", 16, false},  {"PVISC", 18, false},  {"PBAR", 20, true},
    {"PGAP", 21, false},   {"PSHELL", 23, true},  {"PSOLID", 24, true},  {"PBEND", 25, false},
    {"PCOMP", 27, true},   {"PBUSH1D", 31, false}, {"PLPLANE", 46, false}, {"PLSOLID", 47, false},
    {"PBEAM", 54, true},   {"PDAMPT", 87, false}, {"PBARL", 91, true},   {"PBEAML", 92, true},
    {"PFAST", 135, true},  {"PCOMPG", 200, true},
};

} // namespace

std::map<std::string, int> elemprop::propType::mapNamesIds;
std::vector<bool> elemprop::propType::enabledCards(250, true);

int elemprop::propType::getIdFromName(const std::string& name) {
    try {
        return kindTable::codeOf(kindRows, mapNamesIds, name);
    }
    DRAVIK_TRACE("elemprop::propType::getIdFromName")
}

std::string elemprop::propType::getNameFromId(int id) {
    try {
        return kindTable::nameOf(kindRows, id);
    }
    DRAVIK_TRACE("elemprop::propType::getNameFromId")
}

bool elemprop::propType::isEnabled(int id) {
    return kindFlags::get(enabledCards, id);
}

bool elemprop::propType::isEnabled(const std::string& name) {
    try {
        return isEnabled(getIdFromName(name));
    }
    DRAVIK_TRACE("elemprop::propType::isEnabled")
}

void elemprop::propType::enable(const std::string& name) {
    try {
        kindFlags::set(enabledCards, getIdFromName(name), true);
    }
    DRAVIK_TRACE("elemprop::propType::enable")
}

void elemprop::propType::disable(const std::string& name) {
    try {
        kindFlags::set(enabledCards, getIdFromName(name), false);
    }
    DRAVIK_TRACE("elemprop::propType::disable")
}

bool elemprop::propType::isTotallySupported(int id) const {
    const kindRow* r = kindTable::rowOf(kindRows, id);
    return r != nullptr ? r->total : false;
}

bool elemprop::propType::isTotallySupported(const std::string& name) const {
    try {
        return isTotallySupported(getIdFromName(name));
    }
    DRAVIK_TRACE("elemprop::propType::isTotallySupported")
}

} // namespace nastran
} // namespace dravik
