/*
 * Prints the fallback one-line text, with the id, for a material whose class does not override
 * write.
 */
#include "COMMON/material/material.hpp"

#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

void material::write(std::ostream& os) const {
    try {
        os << "Generic material with ID = " << id << std::endl;
    }
    DRAVIK_TRACE("material::write")
}

} // namespace common
} // namespace dravik
