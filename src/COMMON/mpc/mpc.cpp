/*
 * Gives the base answers of an MPC: an empty node list, and a one-line text with the id.
 */
#include "COMMON/mpc/mpc.hpp"

#include <ostream>

namespace dravik {
namespace common {

int mpc::fillNodes(std::vector<int>& nodeIds, const std::multimap<int, mpc>&) const {
    nodeIds.clear();
    return static_cast<int>(nodeIds.size());
}

void mpc::write(std::ostream& os) const { os << "Generic MPC with ID = " << id << std::endl; }

} // namespace common
} // namespace dravik
