/*
 * Supplies the result-type lookups of the Nastran database and fills the two maps, id to name and
 * name to id, from one list, for example 101000 with "Gap Slips".
 */
#include "COMMON/dataBase/resTypeTable.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

DRAVIK_RES_TYPE_LOOKUPS(dataBase::resTypes)

void dataBase::resTypes::initMappings() {
    try {
        common::resTypeTable::fill(ids2names, names2ids, {{101000, "Gap Slips"},
                                         {101001, "Bush Stress, Axial"},
                                         {101002, "Bush Strain, Axial"}});
    }
    DRAVIK_TRACE("dataBase::resTypes::initMappings")
}

} // namespace nastran
} // namespace dravik
