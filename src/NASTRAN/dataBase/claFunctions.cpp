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
        // Filled aside, then put in place of what claDb held: a failure leaves
        // it as it was.
        cla::dataBase filled;
        // Every material goes in before the first laminate.
        cla::material mat;
        for (const auto& entry : materials)
            if (entry.second.fillClaMaterial(mat)) filled.insertMaterial(mat);
        cla::laminate lam;
        for (const auto& entry : properties)
            if (entry.second.fillClaLaminate(lam)) filled.insertLaminate(lam);
        claDb = std::move(filled);
    }
    DRAVIK_TRACE("dataBase::fillCompDB(...)")
}

} // namespace nastran
} // namespace dravik
