#ifndef DRAVIK_COMMON_COORDSYS_ALLORNOTHING_HPP
#define DRAVIK_COMMON_COORDSYS_ALLORNOTHING_HPP

#include <cstddef>
#include <memory>
#include <vector>

#include "COMMON/coordSys/coordSys.hpp"

namespace dravik {
namespace common {

// A change of coordinate systems that either succeeds or leaves them as they
// were: should change fail (a reference system the database lacks, a frame
// resolved through a database of the other solver), every system gets back
// its definition and its resolution, so that it converts as before; a
// resolution that failed half way would leave its flag cleared and the
// system refusing every conversion.

// One system, of whatever class.
template <class Change>
void changeAllOrNothing(coordSys& cs, Change change) {
    const std::unique_ptr<coordSys> before(cs.copy());
    try {
        change();
    } catch (...) {
        cs.rawCopyData(*before);
        throw;
    }
}

// The systems of a model, by id: each keeps its place in the map (their
// addresses are handed out), and change neither adds nor removes one.
template <class Systems, class Change>
void changeAllOrNothing(Systems& systems, Change change) {
    std::vector<typename Systems::mapped_type> before;
    before.reserve(systems.size());
    for (const auto& entry : systems) before.push_back(entry.second);
    try {
        change();
    } catch (...) {
        std::size_t k = 0;
        for (auto& entry : systems) entry.second.rawCopyData(before[k++]);
        throw;
    }
}

} // namespace common
} // namespace dravik

#endif
