/*
 * Defines the lookups of the nested resTypes class through a shared macro and fills its two maps
 * from a common table.
 */
#include "COMMON/dataBase/resTypeTable.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

DRAVIK_RES_TYPE_LOOKUPS(dataBase::resTypes)

void dataBase::resTypes::initMappings() {
    try {
        common::resTypeTable::fill(ids2names, names2ids, {});
    }
    DRAVIK_TRACE("dataBase::resTypes::initMappings")
}

} // namespace samcef
} // namespace dravik
