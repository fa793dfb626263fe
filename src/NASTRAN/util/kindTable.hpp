#ifndef DRAVIK_NASTRAN_UTIL_KINDTABLE_HPP
#define DRAVIK_NASTRAN_UTIL_KINDTABLE_HPP

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindFlags.hpp"

namespace dravik {
namespace nastran {
namespace kindTable {

// The name and code rows of the Nastran kind tables (elements, properties,
// materials, MPCs): arrays of rows with at least the members `name` (the
// card name) and `code` (the kind code), and whatever else a table holds.

// The rows of the tables that hold the name and code alone, and of those
// that also tell whether the kind is totally supported.
struct nameCode {
    const char* name;
    int code;
};

struct nameCodeTotal {
    const char* name;
    int code;
    bool total;
};

// The row of a code, nullptr when the table has none.
template <class Row, std::size_t N>
const Row* rowOf(const Row (&rows)[N], int code) {
    for (const Row& r : rows)
        if (r.code == code) return &r;
    return nullptr;
}

// The name of a code, or the text given for a code the table lacks.
template <class Row, std::size_t N>
std::string nameOf(const Row (&rows)[N], int code, const char* unknown = "") {
    const Row* r = rowOf(rows, code);
    return r != nullptr ? std::string(r->name) : std::string(unknown);
}

// The code of a name, -1 for a name the table lacks, through the map of
// names of the table; the map is (re)filled from the rows whenever it lacks
// some of them.
template <class Row, std::size_t N>
int codeOf(const Row (&rows)[N], std::map<std::string, int>& names, const std::string& name) {
    if (names.size() < N)
        for (const Row& r : rows) names[r.name] = r.code;
    const auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
}

// Whether the table marks a code as totally supported (member `total`);
// false for a code the table lacks.
template <class Row, std::size_t N>
bool totalOf(const Row (&rows)[N], int code) {
    const Row* r = rowOf(rows, code);
    return r != nullptr && r->total;
}

} // namespace kindTable
} // namespace nastran
} // namespace dravik

// The members that every kind class holds alike, defined in the class's own
// source file so that their traces name that file. CLASS is the class as
// qualified in the namespace dravik::nastran, which is also how its traces
// name it.
//
// The map of names, the enable flags (codes 0 to 249, all set at load) and
// the enable switches.
#define DRAVIK_NASTRAN_KIND_SWITCHES(CLASS)                                                    \
    std::map<std::string, int> CLASS::mapNamesIds;                                             \
    std::vector<bool> CLASS::enabledCards(250, true);                                          \
                                                                                               \
    bool CLASS::isEnabled(int id) { return ::dravik::nastran::kindFlags::get(enabledCards, id); } \
                                                                                               \
    bool CLASS::isEnabled(const std::string& name) {                                           \
        try {                                                                                  \
            return isEnabled(getIdFromName(name));                                             \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::isEnabled")                                                     \
    }                                                                                          \
                                                                                               \
    void CLASS::enable(const std::string& name) {                                              \
        try {                                                                                  \
            ::dravik::nastran::kindFlags::set(enabledCards, getIdFromName(name), true);        \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::enable")                                                        \
    }                                                                                          \
                                                                                               \
    void CLASS::disable(const std::string& name) {                                             \
        try {                                                                                  \
            ::dravik::nastran::kindFlags::set(enabledCards, getIdFromName(name), false);       \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::disable")                                                       \
    }

// Those, and the lookups of names and codes through the table ROWS; UNKNOWN
// is the name of a code the table lacks.
#define DRAVIK_NASTRAN_KIND_MEMBERS(CLASS, ROWS, UNKNOWN)                                      \
    DRAVIK_NASTRAN_KIND_SWITCHES(CLASS)                                                        \
                                                                                               \
    int CLASS::getIdFromName(const std::string& name) {                                        \
        try {                                                                                  \
            return ::dravik::nastran::kindTable::codeOf(ROWS, mapNamesIds, name);              \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::getIdFromName")                                                 \
    }                                                                                          \
                                                                                               \
    std::string CLASS::getNameFromId(int id) {                                                 \
        try {                                                                                  \
            return ::dravik::nastran::kindTable::nameOf(ROWS, id, UNKNOWN);                    \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::getNameFromId")                                                 \
    }

// The two queries of total support of the kind classes whose table rows
// carry the member `total`; used as DRAVIK_NASTRAN_KIND_MEMBERS is.
#define DRAVIK_NASTRAN_KIND_SUPPORT(CLASS, ROWS)                                               \
    bool CLASS::isTotallySupported(int id) const {                                             \
        return ::dravik::nastran::kindTable::totalOf(ROWS, id);                                \
    }                                                                                          \
                                                                                               \
    bool CLASS::isTotallySupported(const std::string& name) const {                            \
        try {                                                                                  \
            return isTotallySupported(getIdFromName(name));                                    \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::isTotallySupported")                                              \
    }

#endif
