#ifndef DRAVIK_NASTRAN_COORDSYS_CSTYPE_HPP
#define DRAVIK_NASTRAN_COORDSYS_CSTYPE_HPP

#include <map>
#include <string>
#include <vector>

#include "NASTRAN/util/kindDeclarations.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"

namespace dravik {
namespace nastran {

// The kinds of Nastran coordinate systems and whether each is to be read:
//   17 "CORD1C", 18 "CORD1R", 19 "CORD1S", 20 "CORD2C", 21 "CORD2R",
//   22 "CORD2S".
// Other names and ids are answered by the common table ("NONE" -1, "CORDC" 1,
// "CORDR" 2, "CORDS" 3; -1 and the empty name otherwise). Every id from 0 to
// 249 has an enable flag, all set at load; ids outside read as disabled.
class coordSys::csType {
public:
    csType() = delete;

    // The kind codes by card name (csType::CORD2R is 21).
#define DRAVIK_NASTRAN_CS_TYPE(NAME, CODE) static constexpr int NAME = CODE;
#include "NASTRAN/coordSys/csTypeList.hpp"
#undef DRAVIK_NASTRAN_CS_TYPE

    DRAVIK_NASTRAN_KIND_DECLARATIONS;
};

} // namespace nastran
} // namespace dravik

#endif
