#include <iostream>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

const common::coordSys* dataBase::getCoordSys(int id) const {
    try {
        const auto it = coordinateSystems.find(id);
        if (it == coordinateSystems.end()) {
            std::cout << "id of the searched coordinate system is " << id << "." << std::endl;
            DRAVIK_RAISE("dataBase::getCoordSys", "coordSys not found !");
        }
        return &it->second;
    }
    DRAVIK_TRACE("dataBase::getCoordSys")
}

void dataBase::addCoordSys(const coordSys& cs) {
    try {
        if (cs.getId() <= 0) DRAVIK_RAISE("dataBase::addCoordSys", "coordSys ID must be > 0.");
        // A Samcef frame names its reference frames in its own definition
        // words, which its resolution checks; only the solver-neutral kinds
        // carry the single reference id that getRid reads. A Samcef frame
        // without its definition could never be resolved.
        if (cs.isSamcefCoordSys()) {
            if (cs.getNbrWords() < coordSys::nbrSamcefWords)
                DRAVIK_RAISE("dataBase::addCoordSys", "Samcef frame without its definition.");
        } else if (cs.getRid() < 0) {
            DRAVIK_RAISE("dataBase::addCoordSys", "reference coordSys ID must be >= 0.");
        }
        coordinateSystems[cs.getId()] = cs;
    }
    DRAVIK_TRACE("dataBase::addCoordSys")
}

void dataBase::makeAllCoordSysWrt0(bool rebuild) {
    try {
        for (auto& entry : coordinateSystems) entry.second.setWrt0defined(false);
        const coordSys::resolutionPass pass;
        for (auto& entry : coordinateSystems) entry.second.buildWrt0(*this, rebuild);
    }
    DRAVIK_TRACE("dataBase::makeAllCoordSysWrt0")
}

} // namespace samcef
} // namespace dravik
