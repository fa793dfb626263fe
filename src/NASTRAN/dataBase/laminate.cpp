/*
 * Tells whether an element is a laminated shell and gives the angle of a layer of a laminate. Both
 * answers rest on the property being a PCOMP or PCOMPG, the laminate id being the property id.
 */
#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

bool dataBase::elementIsLaminated(int elemId) const {
    try {
        const elementMap::const_iterator it = elements.find(elemId);
        // An unknown element is an error here, not a false: the model summary is written to the
        // output before the raise.
        if (it == elements.end()) {
            dravik::out() << "No Element with ID = " << elemId << " found in the DataBase." << std::endl;
            writeSummary(dravik::out());
            DRAVIK_RAISE("dataBase::elementIsLaminated",
                         "cannot check element laminate properties");
        }
        // The type is tested before the property, so an element of another kind gives false
        // whatever its property id refers to.
        switch (it->second.getType()) {
            case element::elemType::CQUAD8:
            case element::elemType::CTRIA6:
            case element::elemType::CQUAD4:
            case element::elemType::CTRIA3:
            case element::elemType::CQUADR:
            case element::elemType::CQUAD:
            case element::elemType::CTRIAR:
                break;
            default:
                return false;
        }
        const elemprop* p = getProperty(it->second.getPropertyId());
        return p && (p->getType() == elemprop::propType::PCOMP || p->getType() == elemprop::propType::PCOMPG);
    }
    DRAVIK_TRACE("dataBase::elementIsLaminate")
}

// The 0.0 returned for an id that is not a laminate is also a valid ply angle, so the result alone
// does not tell the two apart.
float dataBase::getPlyAngle(int lamId, int layerId) const {
    try {
        const elemprop* p = getProperty(lamId);
        if (!p || (p->getType() != elemprop::propType::PCOMP && p->getType() != elemprop::propType::PCOMPG))
            return 0.0f;
        return p->getPcompLayerAngle(layerId);
    }
    DRAVIK_TRACE("dataBase::getPlyAngle")
}

} // namespace nastran
} // namespace dravik
