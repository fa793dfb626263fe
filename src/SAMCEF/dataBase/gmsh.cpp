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
            // A shape outside the mesh's, or an element without corner
            // nodes (a line without nodes is no Gmsh element), gives no row.
            const int type = common::gmshRows::typeOf(e.getGeneralTopology());
            const int n = e.getNbrCornerNodes();
            if (type == 0 || n <= 0) continue;
            common::gmshRows::append(rows, id, type, e.getCornerNodes(), n, e, this, tags);
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace samcef
} // namespace dravik
