/*
 * Expands the shared property list into a table of names and codes, from which macros define the
 * lookup members of elemprop::propType.
 */
#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"

namespace dravik {
namespace nastran {

namespace {

// The header expands the same list into the propType constants, so names and codes here always
// match them.
const kindTable::nameCodeTotal kindRows[] = {
#define DRAVIK_NASTRAN_PROP_TYPE(NAME, CODE, TOTAL) {#NAME, CODE, TOTAL},
#include "NASTRAN/elemprop/propTypeList.hpp"
#undef DRAVIK_NASTRAN_PROP_TYPE
};

} // namespace

DRAVIK_NASTRAN_KIND_MEMBERS(elemprop::propType, kindRows, "")
DRAVIK_NASTRAN_KIND_SUPPORT(elemprop::propType, kindRows)

} // namespace nastran
} // namespace dravik
