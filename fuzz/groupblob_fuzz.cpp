// Byte blocks of groups: a block that is refused leaves the group as it was,
// and a group read from a block writes a block that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"

#include "fuzzSupport.hpp"

namespace {

using dravik::group;

bool sameGroup(const group& a, const group& b) {
    return a.getName() == b.getName() && a.getCoordinateSystems() == b.getCoordinateSystems() &&
           a.getNodes() == b.getNodes() && a.getElements() == b.getElements() &&
           a.getRbes() == b.getRbes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSupport::quiet();
    static const bool allTypes[4] = {true, true, true, true};
    const std::vector<unsigned char> block(data, data + size);

    group g("held");
    g.makeEntities(nullptr, "Node 1:5 Element 7 MPC 9 CoordSys 2", allTypes, 1);
    const group before(g);
    try {
        g.initFromBlob(block);
    } catch (const dravik::err&) {
        if (!sameGroup(g, before)) std::abort();
        return 0;
    }

    group fresh, again;
    std::vector<unsigned char> written;
    try {
        fresh.initFromBlob(block);
        fresh.fillBlob(written);
        again.initFromBlob(written);
    } catch (const dravik::err&) {
        std::abort();
    }
    if (!sameGroup(fresh, again)) std::abort();
    return 0;
}
