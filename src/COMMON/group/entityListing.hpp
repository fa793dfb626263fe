#ifndef DRAVIK_COMMON_GROUP_ENTITYLISTING_HPP
#define DRAVIK_COMMON_GROUP_ENTITYLISTING_HPP

// The items of entity-list strings, read apart from the groups that they
// fill, so that the lists of several statements on one group (session
// files) are gathered first and added at once.

#include <cstdint>
#include <string>
#include <vector>

namespace dravik {
namespace entityListing {

// One id item of an entity list: the ids first, first + step, ... up to
// last, of one entity type (0 nodes, 1 elements, 2 rbes, 3 coordinate
// systems: the order of the typeEnabled flags).
struct item {
    int type;
    int first;
    int last;
    int step;
    std::int64_t count() const { return (std::int64_t(last) - first) / step + 1; }
};

struct items {
    std::vector<item> of[4];
};

// Appends the items of an entity list to listed. A bad item is reported and
// refused before anything is expanded; with a budget, the ids that the items
// expand to are counted against it, and the list that goes beyond it is
// refused. What listed held stays.
void parse(const std::string& entityList, const bool* typeEnabled, items& listed,
           std::int64_t* uncheckedBudget);
// The same, failing with the trace of the makeEntities call that it stands
// for (the readers of session files).
void parseTraced(const std::string& entityList, const bool* typeEnabled, items& listed,
                 std::int64_t* uncheckedBudget);

} // namespace entityListing
} // namespace dravik

#endif
