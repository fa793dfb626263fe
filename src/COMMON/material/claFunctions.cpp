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

} // namespace common
} // namespace dravik
