#include "NASTRAN/element/elemType.hpp"

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"

namespace dravik {
namespace nastran {

namespace {

const kindTable::nameCode kindRows[] = {
    {"NONE", -1},    {"CDAMP1", 2},   {"CDAMP2", 3},   {"CDAMP3", 4},   {"CDAMP4", 5},
    {"CELAS1", 6},   {"CELAS2", 7},   {"CELAS3", 8},   {"CELAS4", 9},   {"CMASS1", 10},
    {"CMASS2", 11},  {"CMASS3", 12},  {"CMASS4", 13},  {"CONM2", 15},   {"CONROD", 16},
    {"CGAP", 19},    {"CBAR", 24},    {"CBUSH", 26},   {"CROD", 30},    {"CSHEAR", 31},
    {"CTUBE", 37},   {"CVISC", 39},   {"CPENTA", 41},  {"CBEND", 46},   {"CQUAD8", 47},
    {"CTRIA6", 48},  {"SPOINT", 49},  {"CQUAD4", 51},  {"PLOTEL", 52},  {"CBEAM", 54},
    {"CTETRA", 55},  {"CBUSH1D", 56}, {"CTRIA3", 59},  {"CHEXA", 73},   {"CQUADR", 80},
    {"CQUAD", 91},   {"CTRIAR", 92},  {"CFASTP", 93},  {"CFAST", 98},   {"CDAMP5", 106},
};

} // namespace

DRAVIK_NASTRAN_KIND_MEMBERS(element::elemType, kindRows, "UNKNOWN")

bool element::elemType::exists(int id) {
    return id >= 0 && kindTable::rowOf(kindRows, id) != nullptr;
}

bool element::elemType::isNastranElement(int id) { return id >= 1 && id <= 199; }

} // namespace nastran
} // namespace dravik
