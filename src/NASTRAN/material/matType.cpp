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

const kindRow kindRows[] = {
    {"MAT1", 1, 12, true},    {"MAT2", 2, 17, true},    {"MATS1", 5, 11, false},
    {"MATT1", 7, 12, false},  {"MATT2", 8, 17, false},  {"MATT8", 9, 17, false},
    {"MAT3", 14, 16, false},  {"MATT3", 15, 16, false}, {"MAT4", 21, 11, false},
    {"MAT5", 22, 10, false},  {"MATT4", 23, 7, false},  {"MATT5", 24, 10, false},
    {"MAT8", 25, 19, true},   {"MAT9", 26, 35, true},   {"MATT9", 27, 35, false},
    {"MAT10", 28, 5, false},  {"MAT11", 29, 23, false}, {"MATHP", 45, 35, false},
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
