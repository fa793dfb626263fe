#include "COMMON/dataBase/gmshRows.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

void dataBase::fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
        std::vector<int> tags;
        for (int id : grp.getElements()) {
            // Groups of the deck's selections are not matched against the
            // model: an id that it lacks gives no row.
            const auto it = elements.find(id);
            if (it == elements.end()) continue;
            const element& e = it->second;
            const int type = common::gmshRows::typeOf(e.getGeneralTopology());
            const int n = e.getNbrCornerNodes();
            const int* corners = e.getCornerNodes();
            if (type == 0) continue;
            common::gmshRows::append(rows, id, type, corners, n, e, this, tags);
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace samcef
} // namespace dravik
