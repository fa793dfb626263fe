#ifndef DRAVIK_NASTRAN_ELEMENT_ELEMTYPE_HPP
#define DRAVIK_NASTRAN_ELEMENT_ELEMTYPE_HPP

#include <map>
#include <string>
#include <vector>

#include "NASTRAN/util/kindDeclarations.hpp"
#include "NASTRAN/element/element.hpp"

namespace dravik {
namespace nastran {

// The 40 Nastran element kinds: card name and code (the second header word
// of the kind's OP2 GEOM2 record), with one enable flag per code from 0 to
// 249, all set at load. "NONE" is -1; other codes are "UNKNOWN".
class element::elemType {
public:
    elemType() = delete;

    // The kind codes by card name (elemType::CQUAD4 is 51).
#define DRAVIK_NASTRAN_ELEM_TYPE(NAME, CODE) static constexpr int NAME = CODE;
#include "NASTRAN/element/elemTypeList.hpp"
#undef DRAVIK_NASTRAN_ELEM_TYPE

    DRAVIK_NASTRAN_KIND_DECLARATIONS;
    static bool exists(int id);
    // Codes 1 to 199.
    static bool isNastranElement(int id);
};

} // namespace nastran
} // namespace dravik

#endif
