// Patran session files of groups: a read that is refused leaves the groups it
// was given as they were, and the groups that a read gives are written and
// read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <map>
#include <string>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"

#include "fuzzSupport.hpp"

namespace {

using dravik::group;
typedef std::map<std::string, group> groupMap;

bool sameGroup(const group& a, const group& b) {
    return a.getName() == b.getName() && a.getCoordinateSystems() == b.getCoordinateSystems() &&
           a.getNodes() == b.getNodes() && a.getElements() == b.getElements() &&
           a.getRbes() == b.getRbes();
}

bool sameGroups(const groupMap& a, const groupMap& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !sameGroup(i->second, j->second)) return false;
    return true;
}

// A group that the map holds before the read.
groupMap held() {
    static const bool allTypes[4] = {true, true, true, true};
    group g("held");
    g.makeEntities(nullptr, "Node 1:5 Element 7 MPC 9 CoordSys 2", allTypes, 1);
    return {{"held", g}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzSupport::scratchInput("patran", data, size);
    static const std::string written = fuzzSupport::makeScratch("patran_written");

    groupMap groups = held();
    const groupMap before = groups;
    try {
        group::readPatranSessionFile(path, groups);
    } catch (const dravik::err&) {
        if (!sameGroups(groups, before)) std::abort();
        return 0;
    }

    std::list<group> listed;
    for (const auto& entry : groups) listed.push_back(entry.second);
    groupMap again;
    try {
        group::writePatranSessionFile(written, listed);
        group::readPatranSessionFile(written, again);
    } catch (const dravik::err&) {
        std::abort();
    }
    if (!sameGroups(groups, again)) std::abort();
    return 0;
}
