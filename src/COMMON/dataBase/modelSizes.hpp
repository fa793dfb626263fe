#ifndef DRAVIK_COMMON_DATABASE_MODELSIZES_HPP
#define DRAVIK_COMMON_DATABASE_MODELSIZES_HPP

#include <cstddef>
#include <initializer_list>
#include <ostream>

namespace dravik {
namespace common {

// A family of the entities of a model ("elements") and how many it holds.
struct modelFamilySize {
    const char* name;
    std::size_t size;
};

// The sizes of a model just read, as the readers write them at verbosity 2:
// "   MODEL :", then "      <name>.size() = <size>" for each family in the
// order given.
void writeModelSizes(std::ostream& os, std::initializer_list<modelFamilySize> families);

} // namespace common
} // namespace dravik

#endif
