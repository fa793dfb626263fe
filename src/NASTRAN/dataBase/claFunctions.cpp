#include <utility>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/material/material.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

int dataBase::getLamIdAssociatedToElement(int elemId) const {
    try {
        return getElementPropertyId(elemId);
    }
    DRAVIK_TRACE("dataBase::getLamIdAssociatedToElement(...)")
}

void dataBase::fillCompDB(cla::dataBase& claDb) const {
    try {
        // What claDb held goes first. A failure ends the export with claDb
        // holding what was inserted before it (a laminate whose properties
        // failed to be calculated stored too, without them).
        claDb.clear();
        // Every material goes in before the first laminate.
        cla::material mat;
        for (const auto& entry : materials)
            if (entry.second.fillClaMaterial(mat)) claDb.insertMaterial(mat);
        cla::laminate lam;
        for (const auto& entry : properties)
            if (entry.second.fillClaLaminate(lam)) claDb.insertLaminate(lam);
    }
    DRAVIK_TRACE("dataBase::fillCompDB(...)")
}

} // namespace nastran
} // namespace dravik
