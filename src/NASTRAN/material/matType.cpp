#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindFlags.hpp"
#include "NASTRAN/util/kindTable.hpp"
#include "NASTRAN/material/material.hpp"

namespace dravik {
namespace nastran {

namespace {

struct kindRow {
    const char* name;
    int code;
    int words;
    bool total;
};

const kindRow kindRows[] = {
    {"MAT1", 1, 12, true},    {"MAT2", 2, 17, true},    {"MATS1", 5, 11, false},
    {"MATT1", 7, 12, false},  {"MATT2", 8, 17, false},  {"MATT8", 9, 17, false},
    {"MAT3", 14, 16, false},  {"MATT3", 15, 16, false}, {"MAT4", 21, 11, false},
    {"MAT5", 22, 10, false},  {"MATT4", 23, 7, false},  {"MATT5", 24, 10, false},
    {"MAT8", 25, 19, true},   {"MAT9", 26, 35, true},   {"MATT9", 27, 35, false},
    {"MAT10", 28, 5, false},  {"MAT11", 29, 23, false}, {"MATHP", 45, 35, false},
};

} // namespace

std::map<std::string, int> material::matType::mapNamesIds;
std::vector<bool> material::matType::enabledCards(250, true);

int material::matType::getIdFromName(const std::string& name) {
    try {
        return kindTable::codeOf(kindRows, mapNamesIds, name);
    }
    DRAVIK_TRACE("material::matType::getIdFromName")
}

std::string material::matType::getNameFromId(int id) {
    try {
        return kindTable::nameOf(kindRows, id);
    }
    DRAVIK_TRACE("material::matType::getNameFromId")
}

int material::matType::getNbrWords(int id) {
    const kindRow* r = kindTable::rowOf(kindRows, id);
    return r != nullptr ? r->words : -1;
}

bool material::matType::isEnabled(int id) {
    return kindFlags::get(enabledCards, id);
}

bool material::matType::isEnabled(const std::string& name) {
    try {
        return isEnabled(getIdFromName(name));
    }
    DRAVIK_TRACE("material::matType::isEnabled")
}

void material::matType::enable(const std::string& name) {
    try {
        kindFlags::set(enabledCards, getIdFromName(name), true);
    }
    DRAVIK_TRACE("material::matType::enable")
}

void material::matType::disable(const std::string& name) {
    try {
        kindFlags::set(enabledCards, getIdFromName(name), false);
    }
    DRAVIK_TRACE("material::matType::disable")
}

bool material::matType::isTotallySupported(int id) const {
    const kindRow* r = kindTable::rowOf(kindRows, id);
    return r != nullptr ? r->total : false;
}

bool material::matType::isTotallySupported(const std::string& name) const {
    try {
        return isTotallySupported(getIdFromName(name));
    }
    DRAVIK_TRACE("material::matType::isTotallySupported")
}

} // namespace nastran
} // namespace dravik
