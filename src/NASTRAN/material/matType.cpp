/*
 * Builds the table of material kinds by defining the row macro before including matTypeList.hpp,
 * and answers the matType lookups from that table.
 */
#include "COMMON/util/err.hpp"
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

// The # operator makes the name a string, so the MAT8 row becomes {"MAT8", 25, 19, true}.
const kindRow kindRows[] = {
#define DRAVIK_NASTRAN_MAT_TYPE(NAME, CODE, WORDS, TOTAL) {#NAME, CODE, WORDS, TOTAL},
#include "NASTRAN/material/matTypeList.hpp"
#undef DRAVIK_NASTRAN_MAT_TYPE
};

} // namespace

DRAVIK_NASTRAN_KIND_MEMBERS(material::matType, kindRows, "")
DRAVIK_NASTRAN_KIND_SUPPORT(material::matType, kindRows)

int material::matType::getNbrWords(int id) {
    const kindRow* r = kindTable::rowOf(kindRows, id);
    return r != nullptr ? r->words : -1;
}

} // namespace nastran
} // namespace dravik
