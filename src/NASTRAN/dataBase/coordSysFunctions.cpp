/*
 * Looks up and stores coordinate systems in the model's map by id; an absent id is an error here,
 * where getNode or getElement return null.
 */
#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

const common::coordSys* dataBase::getCoordSys(int id) const {
    try {
        const coordSysMap::const_iterator it = coordinateSystems.find(id);
        if (it == coordinateSystems.end()) {
            dravik::out() << "id of the searched coordinate system is " << id << "." << std::endl;
            DRAVIK_RAISE("dataBase::getCoordSys", "coordSys not found !");
        }
        // Points into the map itself: adding other ids leaves it valid, storing this id again
        // changes what it points to.
        return &it->second;
    }
    DRAVIK_TRACE("dataBase::getCoordSys")
}

void dataBase::addCoordSys(const coordSys& cs) {
    try {
        if (cs.getId() <= 0) DRAVIK_RAISE("dataBase::addCoordSys", "coordSys ID must be > 0.");
        // Reference 0, the basic system, is accepted, though 0 is refused as an id.
        if (cs.getRid() < 0)
            DRAVIK_RAISE("dataBase::addCoordSys", "reference coordSys ID must be >= 0.");
        // Replaces a system of the same id; nothing is resolved until makeAllCoordSysWrt0 runs.
        coordinateSystems[cs.getId()] = cs;
    }
    DRAVIK_TRACE("dataBase::addCoordSys")
}

} // namespace nastran
} // namespace dravik
