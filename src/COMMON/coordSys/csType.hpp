#ifndef DRAVIK_COMMON_COORDSYS_CSTYPE_HPP
#define DRAVIK_COMMON_COORDSYS_CSTYPE_HPP

#include <map>
#include <string>

#include "COMMON/coordSys/coordSys.hpp"

namespace dravik {
namespace common {

// The kinds of coordinate systems and their names:
//   -1 "NONE", 1 "CORDC", 2 "CORDR", 3 "CORDS".
// Every other id is no kind and has the empty name; every other name gives -1.
class coordSys::csType {
public:
    csType() = delete;

    // The kind codes by name (csType::CORDR is 2).
#define DRAVIK_COMMON_CS_TYPE(NAME, CODE) static constexpr int NAME = CODE;
#include "COMMON/coordSys/csTypeList.hpp"
#undef DRAVIK_COMMON_CS_TYPE

    static std::string getNameFromId(int id);
    // Exact comparison: case, blanks and every byte count.
    static int getIdFromName(const std::string& name);

    // Name to id; filled with the four kinds by the first getIdFromName.
    static std::map<std::string, int> mapNamesIds;
};

} // namespace common
} // namespace dravik

#endif
