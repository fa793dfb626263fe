/*
 * Prints a key as text, the unset one as iiKey(-1,-1).
 */
#include "COMMON/util/iiKey.hpp"

#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {

void iiKey::write(std::ostream& os) const {
    try {
        // A width set on the stream pads only "iiKey(".
        os << "iiKey(" << index1 << "," << index2 << ")";
    }
    DRAVIK_TRACE("iiKey::write")
}

} // namespace dravik
