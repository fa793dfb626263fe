/*
 * Expands the same kind list as the header's constants into a name and code table, which exists()
 * searches.
 */
#include "NASTRAN/element/elemType.hpp"

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"

namespace dravik {
namespace nastran {

namespace {

const kindTable::nameCode kindRows[] = {
#define DRAVIK_NASTRAN_ELEM_TYPE(NAME, CODE) {#NAME, CODE},
#include "NASTRAN/element/elemTypeList.hpp"
#undef DRAVIK_NASTRAN_ELEM_TYPE
};

} // namespace

DRAVIK_NASTRAN_KIND_MEMBERS(element::elemType, kindRows, "UNKNOWN")

bool element::elemType::exists(int id) {
    // The sign test turns away -1 ("NONE") before any table search.
    return id >= 0 && kindTable::rowOf(kindRows, id) != nullptr;
}

// A range test only: codes in it without a table row pass too.
bool element::elemType::isNastranElement(int id) { return id >= 1 && id <= 199; }

} // namespace nastran
} // namespace dravik
