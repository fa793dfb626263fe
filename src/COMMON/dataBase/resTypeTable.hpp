#ifndef DRAVIK_COMMON_DATABASE_RESTYPETABLE_HPP
#define DRAVIK_COMMON_DATABASE_RESTYPETABLE_HPP

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"

namespace dravik {
namespace common {

// The lookups shared by the result type tables of the solver databases: each
// starts from the common table, may add rows of its own, and keeps the reverse map.
namespace resTypeTable {

// The lock of the fills (one for every table), made while the library loads.
libMutex& fillLock();

// Fills both maps once: the common rows, then the solver's own extra rows.
// names2ids is built aside and put in place in one step, under a lock that
// the readers of two files at once may both reach, so that it is either
// empty (and the next call fills the table again) or complete; once
// complete, the maps are only read.
inline void fill(std::map<int, std::string>& ids2names, std::map<std::string, int>& names2ids,
                 const std::map<int, std::string>& extra) {
    const std::lock_guard<libMutex> lock(fillLock());
    if (!names2ids.empty()) return;
    dataBase::resTypes::initMappings();
    for (const auto& row : dataBase::resTypes::getIdsToNames()) ids2names.insert(row);
    for (const auto& row : extra) ids2names.insert(row);
    std::map<std::string, int> names;
    for (const auto& row : ids2names) names.emplace(row.second, row.first);
    names2ids = std::move(names);
}

// The name of an id, or the table's own name for -1 ("NONE") when it lacks the id.
inline const std::string& name(std::map<int, std::string>& ids2names, int id) {
    const auto it = ids2names.find(id);
    return it != ids2names.end() ? it->second : ids2names[-1];
}

// The id of a name, -1 when the table lacks it.
inline int id(const std::map<std::string, int>& names2ids, const std::string& name) {
    const auto it = names2ids.find(name);
    return it != names2ids.end() ? it->second : -1;
}

} // namespace resTypeTable
} // namespace common
} // namespace dravik

// The maps of a solver's result type table and its lookups, each filling the
// maps first through the class's own initMappings. CLASS is the class as
// qualified in the solver's namespace, which is also how its traces name it.
// Used in the class's own source file, so that its traces name that file.
#define DRAVIK_RES_TYPE_LOOKUPS(CLASS)                                                         \
    std::map<int, std::string> CLASS::ids2names;                                               \
    std::map<std::string, int> CLASS::names2ids;                                               \
                                                                                               \
    const std::string& CLASS::getName(int id) {                                                \
        try {                                                                                  \
            initMappings();                                                                    \
            return ::dravik::common::resTypeTable::name(ids2names, id);                        \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::getName")                                                       \
    }                                                                                          \
                                                                                               \
    int CLASS::getId(const std::string& name) {                                                \
        try {                                                                                  \
            initMappings();                                                                    \
            return ::dravik::common::resTypeTable::id(names2ids, name);                        \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::getId")                                                         \
    }                                                                                          \
                                                                                               \
    const std::map<int, std::string>& CLASS::getIdsToNames() {                                 \
        try {                                                                                  \
            initMappings();                                                                    \
            return ids2names;                                                                  \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::getIdsToNames")                                                 \
    }                                                                                          \
                                                                                               \
    const std::map<std::string, int>& CLASS::getNamesToIds() {                                 \
        try {                                                                                  \
            initMappings();                                                                    \
            return names2ids;                                                                  \
        }                                                                                      \
        DRAVIK_TRACE(#CLASS "::getNamesToIds")                                                 \
    }

#endif
