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
