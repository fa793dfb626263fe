#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

void dataBase::fillGmshElements(const group&, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace common
} // namespace dravik
