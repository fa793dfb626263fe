#include <iostream>

#include "CLA/material/material.hpp"
#include "COMMON/material/material.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

bool material::fillClaMaterial(cla::material& claMat) const {
    try {
        claMat.initialize();
        return false;
    }
    DRAVIK_TRACE("material::fillClaMaterial")
}

bool material::fillClaModuli(cla::material& claMat, const std::map<std::string, float>& moduli,
                             const std::string& what) {
    // Under the trace of the conversion that calls it.
    if (claMat.fillModuliIfRegular(moduli)) return true;
    // As after any material without a laminate counterpart.
    claMat.initialize();
    dravik::out() << "      Skipping " << what
                  << ": its moduli give a singular matrix, which no laminate material holds." << std::endl;
    return false;
}

} // namespace common
} // namespace dravik
