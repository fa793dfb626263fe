#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"

namespace dravik {
namespace nastran {

namespace {

const kindTable::nameCodeTotal kindRows[] = {
    {"PDAMP", 2, false},   {"PELAS", 3, true},    {"PMASS", 4, false},   {"PBUSHT", 7, false},
    {"PROD", 9, true},     {"PSHEAR", 10, false}, {"PDAMP5", 12, false}, {"PELAST", 13, false},
    {"PBUSH", 14, true},   {"PTUBE", 16, false},  {"PVISC", 18, false},  {"PBAR", 20, true},
    {"PGAP", 21, false},   {"PSHELL", 23, true},  {"PSOLID", 24, true},  {"PBEND", 25, false},
    {"PCOMP", 27, true},   {"PBUSH1D", 31, false}, {"PLPLANE", 46, false}, {"PLSOLID", 47, false},
    {"PBEAM", 54, true},   {"PDAMPT", 87, false}, {"PBARL", 91, true},   {"PBEAML", 92, true},
    {"PFAST", 135, true},  {"PCOMPG", 200, true},
};

} // namespace

DRAVIK_NASTRAN_KIND_MEMBERS(elemprop::propType, kindRows, "")
DRAVIK_NASTRAN_KIND_SUPPORT(elemprop::propType, kindRows)

} // namespace nastran
} // namespace dravik
