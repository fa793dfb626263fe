#ifndef PELOMARIX_TESTS_COMMON_GROUP_GROUP_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_GROUP_GROUP_SUPPORT_HPP

// Helpers shared by the tests of groups: building a group from its four sets
// and reading them back.

#include <string>
#include <vector>

#include "COMMON/group/group.hpp"

namespace testing_support {

// The four sets in the order coordinate systems, nodes, elements, rbes.
inline std::vector<std::vector<int>> setsOf(const dravik::group& g) {
    using ids = std::vector<int>;
    return {ids(g.getCoordinateSystems().begin(), g.getCoordinateSystems().end()),
            ids(g.getNodes().begin(), g.getNodes().end()),
            ids(g.getElements().begin(), g.getElements().end()),
            ids(g.getRbes().begin(), g.getRbes().end())};
}

// A group of the given name holding the four sets, in the order of setsOf.
inline dravik::group make(const std::string& name, const std::vector<std::vector<int>>& sets) {
    dravik::group g(name);
    for (int id : sets[0]) g.addCoordSysEntity(id);
    for (int id : sets[1]) g.addNodeEntity(id);
    for (int id : sets[2]) g.addElementEntity(id);
    for (int id : sets[3]) g.addMpcEntity(id);
    return g;
}

} // namespace testing_support

// The tests of this directory call these unqualified.
using testing_support::setsOf;
using testing_support::make;

#endif
