/*
 * Translates between Samcef element type ids and names, and picks a type from the signs in a
 * connectivity list. Going from id to name, two unbroken id blocks are indexed directly and the
 * structural rows are scanned. Going from name to id uses the shared map, filled once from the
 * same tables. An id or a name that is not listed gives the unknown entry, whereas a connectivity
 * that fits no type raises.
 */
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"
#include "SAMCEF/element/element.hpp"

namespace dravik {
namespace samcef {

// Has to stay above namesIdsMade: the static objects of one file are initialised in order of
// definition, and the fill writes into this map.
std::map<std::string, int> element::elemType::mapNamesIds;

namespace {

struct row {
    int id;
    const char* name;
};

// The macro turns each entry of the included list into an id and the spelling of its name, so a
// type added to the list needs no second entry here.
const row structuralRows[] = {
#define DRAVIK_SAMCEF_STRUCT_TYPE(name, id) {id, #name},
#include "SAMCEF/element/structTypeList.hpp"
#undef DRAVIK_SAMCEF_STRUCT_TYPE
};

// Ids 1300 to 1369, in name order.
const char* const mecanoNames[70] = {
    "MCE_ACTU",  "MCE_BEAM",  "MCE_BEAR",     "MCE_BUSH",  "MCE_CABL",  "MCE_CAM",   "MCE_CNLI",
    "MCE_COFO",  "MCE_CON1",  "MCE_CONT",     "MCE_CURV",  "MCE_CYLF",  "MCE_CYLINDER", "MCE_DAM1",
    "MCE_DIGI",  "MCE_DIST",  "MCE_ELO1",     "MCE_FIX1",  "MCE_FLEX",  "MCE_FLOW",  "MCE_FNLI",
    "MCE_FOU3",  "MCE_FRE1",  "MCE_FRI1",     "MCE_GEAR",  "MCE_HFR1",  "MCE_HINGE", "MCE_HYDRO",
    "MCE_HYS1",  "MCE_INER",  "MCE_LINK",     "MCE_MACRO", "MCE_MAPC",  "MCE_MAPP",  "MCE_MAX1",
    "MCE_MEAN",  "MCE_MEMB",  "MCE_PLA1",     "MCE_PLAN",  "MCE_POSN",  "MCE_POST",  "MCE_PRIF",
    "MCE_PRISM", "MCE_PULL",  "MCE_PYRA",     "MCE_RACK",  "MCE_RAIL",  "MCE_RIGI",  "MCE_RING",
    "MCE_RLO1",  "MCE_RROD",  "MCE_SCREW",    "MCE_SCRF",  "MCE_SE1D",  "MCE_SE3D",  "MCE_SH3D",
    "MCE_SLIDER", "MCE_SPD1", "MCE_SPHE",     "MCE_SPR1",  "MCE_SPRI",  "MCE_STO1",  "MCE_SUBINTEG",
    "MCE_SURF",  "MCE_TWIF",  "MCE_TWIS",     "MCE_UNIV",  "MCE_USER",  "MCE_WHEEL", "MCE_WREN"};

// Ids 1401 to 1407.
const char* const furtherMecanoNames[7] = {"MCE_RAY1", "MCE_RAY2", "MCE_RAY3", "MCE_TBEA",
                                           "MCE_CC2D", "MCE_CC3D", "MCE_CAPA"};

// Gives a pointer to static text that the caller must not free, or null for an id in no table. Id
// 1303 gives mecanoNames[3], MCE_BUSH; an id in the gap from 1370 to 1400 is still looked for
// among the structural rows.
const char* nameOf(int id) {
    if (id >= 1300 && id <= 1369) return mecanoNames[id - 1300];
    if (id >= 1401 && id <= 1407) return furtherMecanoNames[id - 1401];
    for (const row& r : structuralRows)
        if (r.id == id) return r.name;
    return nullptr;
}

// Fills the ids of the names once: while the library loads (below), or
// first for a static initialiser of another file that looks a name up
// before.
void makeNamesIds() {
    // The initialiser of a local static runs once even when several threads arrive together; later
    // calls find it done.
    static const bool filled = [] {
        std::map<std::string, int>& ids = element::elemType::mapNamesIds;
        for (const row& r : structuralRows) ids[r.name] = r.id;
        // The counts and the bases 1300 and 1401 have to match the ranges in nameOf and exists.
        for (int k = 0; k < 70; ++k) ids[mecanoNames[k]] = 1300 + k;
        for (int k = 0; k < 7; ++k) ids[furtherMecanoNames[k]] = 1401 + k;
        ids["UNKNOWN"] = element::elemType::unknownId;
        return true;
    }();
    (void)filled;
}
const madeAtLoad namesIdsMade{makeNamesIds};

} // namespace

std::string element::elemType::getNameFromId(int id) {
    try {
        const char* name = nameOf(id);
        return name != nullptr ? std::string(name) : std::string("UNKNOWN");
    }
    DRAVIK_TRACE("element::elemType::getNameFromId")
}

int element::elemType::getIdFromName(const std::string& name) {
    try {
        makeNamesIds();
        // Uses find because operator[] would add each unlisted name to the shared map with id 0.
        const auto mSIit = mapNamesIds.find(name);
        return mSIit == mapNamesIds.end() ? unknownId : mSIit->second;
    }
    DRAVIK_TRACE("element::elemType::getIdFromName")
}

// Tests ranges without searching the tables, so a new block of ids has to be added here as well.
bool element::elemType::exists(int id) {
    return id == SAM_GENERIC || (id >= SAM_POINT && id <= SAM_HEXA) || (id >= 1300 && id <= 1369) || (id >= 1401 && id <= 1407);
}

// Counts positive entries as corners, while a single zero is enough to choose the solids. That
// settles the case of four corners: {1, 2, 3, 0, 4} is SAM_TETRA and {1, 2, 3, 4} is SAM_QUAD.
// Negative entries do not affect the choice.
int element::elemType::getSamcefElemTopo(const std::vector<int>& connectivity) {
    try {
        int nbrZeros = 0, nbrPos = 0, nbrNeg = 0;
        for (const int n : connectivity) {
            if (n == 0)
                ++nbrZeros;
            else if (n > 0)
                ++nbrPos;
            else
                ++nbrNeg;
        }
        if (nbrZeros >= 1) {
            switch (nbrPos) {
            case 4: return SAM_TETRA;
            case 6: return SAM_PENTA;
            case 8: return SAM_HEXA;
            default: break;
            }
        } else {
            switch (nbrPos) {
            case 1: return SAM_POINT;
            case 2: return SAM_BEAM;
            case 3: return SAM_TRIA;
            case 4: return SAM_QUAD;
            default: break;
            }
        }
        // Reached when no case matched, for example with an empty list or five corners; the counts
        // are printed before the raise.
        dravik::out() << "nbrGrids = " << connectivity.size() << std::endl;
        dravik::out() << "nbrZeros = " << nbrZeros << std::endl;
        dravik::out() << "nbrPos = " << nbrPos << std::endl;
        dravik::out() << "nbrNeg = " << nbrNeg << std::endl;
        DRAVIK_RAISE("element::elemType::getSamcefElemTopo", "unexpected number of corner nodes");
    }
    DRAVIK_TRACE("element::elemType::getSamcefElemTopo")
}

} // namespace samcef
} // namespace dravik
