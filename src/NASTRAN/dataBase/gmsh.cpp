#include "COMMON/dataBase/gmshRows.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/elemType.hpp"

namespace dravik {
namespace nastran {

void dataBase::fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
        std::vector<int> tags;
        // An element that the views cannot draw gets no row either: Gmsh
        // refuses the whole file for a row that names a node it lacks.
        for (int id : grp.getElements())
            common::gmshRows::appendDrawn(rows, id, getElement(id), *this, tags);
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
