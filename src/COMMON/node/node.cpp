/*
 * Prints the fallback one-line text, with the id, for nodes without their own write.
 */
#include "COMMON/node/node.hpp"

#include <ostream>

namespace dravik {
namespace common {

void node::write(std::ostream& os) const {
    os << "Unknown type of node with ID = " << id << std::endl;
}

} // namespace common
} // namespace dravik
