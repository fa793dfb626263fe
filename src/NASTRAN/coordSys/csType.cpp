#include "NASTRAN/coordSys/csType.hpp"

#include "COMMON/coordSys/csType.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"

namespace dravik {
namespace nastran {

DRAVIK_NASTRAN_KIND_SWITCHES(coordSys::csType)

namespace {

const kindTable::nameCode kindRows[] = {
#define DRAVIK_NASTRAN_CS_TYPE(NAME, CODE) {#NAME, CODE},
#include "NASTRAN/coordSys/csTypeList.hpp"
#undef DRAVIK_NASTRAN_CS_TYPE
};

} // namespace

// Names and codes outside the six kinds are the common table's.
std::string coordSys::csType::getNameFromId(int id) {
    try {
        const kindTable::nameCode* row = kindTable::rowOf(kindRows, id);
        return row != nullptr ? std::string(row->name) : common::coordSys::csType::getNameFromId(id);
    }
    DRAVIK_TRACE("coordSys::csType::getNameFromId")
}

int coordSys::csType::getIdFromName(const std::string& name) {
    // The map is filled while it lacks some of the rows: a fill interrupted
    // by a failed allocation is taken up again by the next call, and a table
    // emptied by its owner is filled again.
    try {
        const int id = kindTable::codeOf(kindRows, mapNamesIds, name);
        return id != -1 ? id : common::coordSys::csType::getIdFromName(name);
    }
    DRAVIK_TRACE("coordSys::csType::getIdFromName")
}

} // namespace nastran
} // namespace dravik
