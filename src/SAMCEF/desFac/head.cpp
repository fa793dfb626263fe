/*
 * Prints the five words of a table head on one labelled line; fac::item::write calls it for each
 * head of an item.
 */
#include <ostream>

#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

void fac::head::write(std::ostream& os) const {
    try {
        os << "HEAD[ type1 = " << type1 << ", type2 = " << type2 << ", size1 = " << size1
           << ", size2 = " << size2 << ", nextBlock = " << nextBlock << " ]" << std::endl;
    }
    DRAVIK_TRACE("void fac::head::write(std::ostream &os) const")
}

} // namespace samcef
} // namespace dravik
