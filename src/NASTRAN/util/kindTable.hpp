#ifndef DRAVIK_NASTRAN_UTIL_KINDTABLE_HPP
#define DRAVIK_NASTRAN_UTIL_KINDTABLE_HPP

#include <cstddef>
#include <map>
#include <string>

namespace dravik {
namespace nastran {
namespace kindTable {

// The name and code rows of the Nastran kind tables (elements, properties,
// materials, MPCs): arrays of rows with at least the members `name` (the
// card name) and `code` (the kind code), and whatever else a table holds.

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

} // namespace kindTable
} // namespace nastran
} // namespace dravik

#endif
