#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindFlags.hpp"
#include "NASTRAN/util/kindTable.hpp"
#include "NASTRAN/mpc/mpc.hpp"

namespace dravik {
namespace nastran {

namespace {

struct kindRow {
    const char* name;
    int code;
};

const kindRow kindRows[] = {{"MPC", 49},  {"MPCADD", 60}, {"RROD", 65}, {"RBAR", 66},
                            {"RBE1", 68}, {"RBE2", 69},   {"RBE3", 71}};

} // namespace

std::map<std::string, int> mpc::mpcType::mapNamesIds;
std::vector<bool> mpc::mpcType::enabledCards(250, true);

int mpc::mpcType::getIdFromName(const std::string& name) {
    try {
        return kindTable::codeOf(kindRows, mapNamesIds, name);
    }
    DRAVIK_TRACE("mpc::mpcType::getIdFromName")
}

std::string mpc::mpcType::getNameFromId(int id) {
    try {
        return kindTable::nameOf(kindRows, id);
    }
    DRAVIK_TRACE("mpc::mpcType::getNameFromId")
}

bool mpc::mpcType::isEnabled(int id) {
    return kindFlags::get(enabledCards, id);
}

bool mpc::mpcType::isEnabled(const std::string& name) {
    try {
        return isEnabled(getIdFromName(name));
    }
    DRAVIK_TRACE("mpc::mpcType::isEnabled")
}

void mpc::mpcType::enable(const std::string& name) {
    try {
        kindFlags::set(enabledCards, getIdFromName(name), true);
    }
    DRAVIK_TRACE("mpc::mpcType::enable")
}

void mpc::mpcType::disable(const std::string& name) {
    try {
        kindFlags::set(enabledCards, getIdFromName(name), false);
    }
    DRAVIK_TRACE("mpc::mpcType::disable")
}

} // namespace nastran
} // namespace dravik
