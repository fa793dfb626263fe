#ifndef DRAVIK_COMMON_DATABASE_GMSHROWS_HPP
#define DRAVIK_COMMON_DATABASE_GMSHROWS_HPP

#include <cstddef>
#include <vector>

#include "COMMON/element/element.hpp"

namespace dravik {
namespace common {

class dataBase;

// The element rows of a Gmsh mesh, as the solver databases make them.
namespace gmshRows {

// The Gmsh element type of a general topology; 0 for none.
inline int typeOf(int topology) {
    switch (topology) {
    case 20001: return 15;
    case 20002: return 1;
    case 20003: return 2;
    case 20004: return 3;
    case 20005: return 4;
    case 20006: return 6;
    case 20007: return 5;
    case 20008: return 7;
    default: return 0;
    }
}

// Appends the row of element e under id: id, Gmsh type, number of tags, the
// tags of e in db, then its n corner nodes. The corners are copied before the
// tags are asked for, as a solver's corner list may be storage that other
// lookups reuse; tags is the caller's scratch vector. Nothing is appended
// when the tags cannot be had.
inline void append(std::vector<std::vector<int>>& rows, int id, int type, const int* corners,
                   int n, const element& e, const dataBase* db, std::vector<int>& tags) {
    const std::vector<int> cornerIds(corners, corners + (n > 0 ? n : 0));
    e.fillGmshTags(tags, db);
    std::vector<int> row;
    row.reserve(3 + tags.size() + cornerIds.size());
    row.push_back(id);
    row.push_back(type);
    row.push_back(static_cast<int>(tags.size()));
    row.insert(row.end(), tags.begin(), tags.end());
    row.insert(row.end(), cornerIds.begin(), cornerIds.end());
    rows.push_back(std::move(row));
}

} // namespace gmshRows
} // namespace common
} // namespace dravik

#endif
