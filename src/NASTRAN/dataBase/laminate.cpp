#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

bool dataBase::elementIsLaminated(int elemId) const {
    try {
        const elementMap::const_iterator it = elements.find(elemId);
        if (it == elements.end()) {
            std::cout << "No Element with ID = " << elemId << " found in the DataBase."
                      << std::endl;
            writeSummary(std::cout);
            DRAVIK_RAISE("dataBase::elementIsLaminated",
                         "cannot check element laminate properties");
        }
        switch (it->second.getType()) {
            case 47: // CQUAD8
            case 48: // CTRIA6
            case 51: // CQUAD4
            case 59: // CTRIA3
            case 80: // CQUADR
            case 91: // CQUAD
            case 92: // CTRIAR
                break;
            default:
                return false;
        }
        const elemprop* p = getProperty(it->second.getPropertyId());
        return p && (p->getType() == 27 || p->getType() == 200); // PCOMP, PCOMPG
    }
    DRAVIK_TRACE("dataBase::elementIsLaminate")
}

float dataBase::getPlyAngle(int lamId, int layerId) const {
    try {
        const elemprop* p = getProperty(lamId);
        if (!p || (p->getType() != 27 && p->getType() != 200))
            return 0.0f;
        return p->getPcompLayerAngle(layerId);
    }
    DRAVIK_TRACE("dataBase::getPlyAngle")
}

} // namespace nastran
} // namespace dravik
