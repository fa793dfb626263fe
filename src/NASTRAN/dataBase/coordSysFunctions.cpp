#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

const common::coordSys* dataBase::getCoordSys(int id) const {
    const coordSysMap::const_iterator it = coordinateSystems.find(id);
    if (it == coordinateSystems.end()) {
        std::cout << "id of the searched coordinate system is " << id << "." << std::endl;
        DRAVIK_RAISE("dataBase::getCoordSys", "coordSys not found !");
    }
    return &it->second;
}

void dataBase::makeAllCoordSysWrt0(bool rebuild) {
    try {
        for (auto& entry : coordinateSystems) entry.second.setWrt0defined(false);
        for (auto& entry : coordinateSystems) entry.second.buildWrt0(*this, rebuild);
    }
    DRAVIK_TRACE("dataBase::makeAllCoordSysWrt0")
}

} // namespace nastran
} // namespace dravik
