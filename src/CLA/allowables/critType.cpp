/*
 * Translates failure criteria between ids, short names and long names, and answers which output
 * kinds a criterion defines. A constant table is the single source. The short-name lookups go
 * through two maps that are filled from it on first use, under one lock. Long names and the
 * definedness checks scan the table directly and take no lock, since it never changes.
 */
#include "CLA/allowables/critType.hpp"

#include <iostream>
#include <mutex>

#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace cla {

namespace {

// Both texts point at string literals, so an entry owns nothing and its pointers stay good for the
// whole run.
struct critEntry {
    int id;
    const char* name;
    const char* longName;
};

// In ascending id order.
const critEntry critTable[] = {
    {allowables::critType::Tresca2D, "Tresca2D", "Tresca 2D"},
    {allowables::critType::VonMises2D, "VonMises2D", "Von Mises 2D"},
    {allowables::critType::VonMises3D, "VonMises3D", "Von Mises 3D"},
    {allowables::critType::MaxStrain, "MaxStrain", "Maximum Strain"},
    {allowables::critType::MaxStrain3D, "MaxStrain3D", "Maximum Strain 3D"},
    {allowables::critType::MaxStress, "MaxStress", "Maximum Stress"},
    {allowables::critType::MaxStress3D, "MaxStress3D", "Maximum Stress 3D"},
    {allowables::critType::TsaiHill, "TsaiHill", "Tsai-Hill"},
    {allowables::critType::TsaiHill_b, "TsaiHill_b", "Tsai-Hill Version b"},
    {allowables::critType::TsaiHill_c, "TsaiHill_c", "Tsai-Hill Version c"},
    {allowables::critType::TsaiHill3D, "TsaiHill3D", "Tsai-Hill 3D"},
    {allowables::critType::TsaiHill3D_b, "TsaiHill3D_b", "Tsai-Hill 3D Version b"},
    {allowables::critType::TsaiWu, "TsaiWu", "Tsai-Wu"},
    {allowables::critType::TsaiWu3D, "TsaiWu3D", "Tsai-Wu 3D"},
    {allowables::critType::Hoffman, "Hoffman", "Hoffmann"},
    {allowables::critType::Puck, "Puck", "Puck"},
    {allowables::critType::Puck_b, "Puck_b", "Puck Version b"},
    {allowables::critType::Puck_c, "Puck_c", "Puck Version c"},
    {allowables::critType::Hashin, "Hashin", "Hashin"},
    {allowables::critType::Hashin_b, "Hashin_b", "Hashin Version b"},
    {allowables::critType::Hashin_c, "Hashin_c", "Hashin Version c"},
    {allowables::critType::Hashin3D, "Hashin3D", "Hashin 3D"},
    {allowables::critType::Hashin3D_b, "Hashin3D_b", "Hashin 3D Version b"},
    {allowables::critType::Hashin3D_c, "Hashin3D_c", "Hashin 3D Version c"},
    {allowables::critType::Honey3D, "Honey3D", "Honey 3D"},
    {allowables::critType::HoneyShear, "HoneyShear", "Honey Shear"},
    {allowables::critType::HoneyShear_b, "HoneyShear_b", "Honey Shear Version b"},
    {allowables::critType::Ilss, "Ilss", "ILSS"},
    {allowables::critType::CombStrain2D, "CombStrain2D", "Combined Strain 2D"},
    {allowables::critType::YamadaSun, "YamadaSun", "Yamada-Sun"},
    {allowables::critType::YamadaSun_b, "YamadaSun_b", "Yamada-Sun Version b"},
};

// The table entry of a criterion id, or null.
const critEntry* findCrit(int id) {
    for (const critEntry& e : critTable)
        if (e.id == id) return &e;
    return nullptr;
}

} // namespace

// Function-local so that a lookup made while another unit is still being
// initialised finds constructed maps.
std::map<int, std::string>& allowables::critType::critNames() {
    static std::map<int, std::string> names;
    return names;
}

std::map<std::string, int>& allowables::critType::critIds() {
    static std::map<std::string, int> ids;
    return ids;
}
// The calls are made for their side effect: the first call of each accessor constructs its static
// map. The maps stay empty here, and the lookups take that emptiness as the sign that they still
// have to be filled.
void allowables::critType::makeTables() {
    critNames();
    critIds();
}
const madeAtLoad allowables::critType::tablesMade{makeTables};

namespace {

// The tables are filled on first use, from whichever thread asks first, and
// getCritName may add the entry of NONE: every use of them holds this lock.
libMutex& tablesLock() {
    static libMutex lock;
    return lock;
}
const madeAtLoad tablesLockMade{tablesLock};

} // namespace

void allowables::critType::fillLists() {
    try {
        std::map<int, std::string>& names = critNames();
        // Assigning through the index makes a repeated fill write the same text again instead of
        // adding entries.
        for (const critEntry& e : critTable) names[e.id] = e.name;
        std::map<std::string, int>& ids = critIds();
        // The reverse map is derived from the first one, so names has to be filled before this
        // loop.
        for (const auto& n : names) ids.emplace(n.second, n.first);
    }
    DRAVIK_TRACE("allowables::critType::initLists(void)")
}

void allowables::critType::initLists() {
    const std::lock_guard<libMutex> hold(tablesLock());
    fillLists();
}

int allowables::critType::getCritId(const std::string& name) {
    try {
        const std::lock_guard<libMutex> hold(tablesLock());
        std::map<std::string, int>& ids = critIds();
        if (ids.empty()) fillLists();
        // The match is exact: "TsaiHill_b" gives 32, while "tsaihill_b" and the long name
        // "Tsai-Hill Version b" both give NONE.
        const auto it = ids.find(name);
        if (it != ids.end()) return it->second;
        dravik::out() << "Warning: skipping unknown criterion \"" << name << "\"" << std::endl;
        return NONE;
    }
    DRAVIK_TRACE("allowables::critType::getCritId(...)")
}

const std::string& allowables::critType::getCritName(int id) {
    try {
        const std::lock_guard<libMutex> hold(tablesLock());
        std::map<int, std::string>& names = critNames();
        if (names.empty()) fillLists();
        const auto it = names.find(id);
        // The reference outlives the lock because map nodes do not move when other entries are
        // added.
        if (it != names.end()) return it->second;
        dravik::out() << "Warning: skipping unknown criterion " << id << std::endl;
        // Indexing inserts an empty text under NONE if it is absent, which gives the reference
        // something lasting to refer to. The unknown id itself is not stored, so asking for 99
        // twice warns twice.
        return names[NONE];
    }
    DRAVIK_TRACE("allowables::critType::getCritName(...)")
}

const std::string& allowables::critType::getLongCritName(int id) {
    try {
        // One string per thread, so threads asking at the same time do not overwrite each other's
        // result.
        thread_local threadOwned<std::string> critNameSlot;
        std::string& critName = critNameSlot.get();
        const critEntry* e = findCrit(id);
        if (e)
            critName = e->longName;
        else
            critName.clear();
        return critName;
    }
    DRAVIK_TRACE("allowables::critType::getLongCritName(...)")
}

bool allowables::isFiDefined(int id) { return findCrit(id) != nullptr; }

bool allowables::isRfDefined(int id) { return findCrit(id) != nullptr; }

// The table does not record this property: a new criterion with an equivalent value must be added
// here as well. HoneyShear (62) is not in the list though HoneyShear_b (63) is.
bool allowables::isSdDefined(int id) {
    return id == critType::Tresca2D || id == critType::VonMises2D ||
           id == critType::VonMises3D || id == critType::HoneyShear_b || id == critType::Ilss;
}

bool allowables::calcType::isDefined(int kind, int id) {
    // For MaxStrain (21), kind 1 gives false and kinds 2 and 3 give true; kind 4 is false whatever
    // the id.
    switch (kind) {
    case 1:
        return isSdDefined(id);
    case 2:
        return isFiDefined(id);
    case 3:
        return isRfDefined(id);
    default:
        return false;
    }
}

} // namespace cla
} // namespace dravik
