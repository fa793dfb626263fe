#include <algorithm>

#include "COMMON/dataBase/gmshRows.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

void dataBase::fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
        std::vector<int> tags;
        for (int id : grp.getElements()) {
            // Ids the model does not hold give no record.
            const common::element* e = getElement(id);
            if (!e) continue;
            const int type = common::gmshRows::typeOf(e->getGeneralTopology());
            const int n = e->getNbrCornerNodes();
            if (type == 0 || n <= 0) continue;
            // A grounded scalar element names grid point 0, a scalar point
            // has no position: no mesh holds them, and Gmsh refuses the whole
            // file for a row that names a node it lacks.
            const int* corners = e->getCornerNodes();
            if (std::any_of(corners, corners + n,
                            [this](int g) { return g <= 0 || getNode(g) == nullptr; }))
                continue;
            common::gmshRows::append(rows, id, type, corners, n, *e, this, tags);
        }
        std::vector<int> bottom;
        for (int id : grp.getRbes()) {
            const mpc* r = getRbe(id);
            if (!r) continue;
            const int top = r->getGmshTopNode();
            if (top <= 0) continue;
            r->fillGmshBottomNodes(bottom);
            for (int g : bottom)
                rows.push_back({-id, 1, 3, 0, -r->getType(), -r->getType(), top, g});
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace nastran
} // namespace dravik
