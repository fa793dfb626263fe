#include <utility>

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
        // An element that the views cannot draw gets no row either: Gmsh
        // refuses the whole file for a row that names a node it lacks. The
        // tags are the first two of the element's fillGmshTags, its
        // property id twice; its laminate id, which the rows do not hold,
        // is not sought.
        for (int id : grp.getElements()) {
            const elementMap::const_iterator it = elements.find(id);
            common::gmshRows::appendDrawn(rows, id, it == elements.end() ? nullptr : &it->second,
                                          *this, [](const element& e) {
                                              const int pid = e.getPropertyId();
                                              return std::make_pair(pid, pid);
                                          });
        }
        // A leg of a rigid element is a line from its first grid point to
        // one of the others, without property. The legs are numbered -1,
        // -2 and so on, apart from the elements: Gmsh keeps one element of
        // a number met twice.
        std::vector<int> bottom;
        int legs = 0;
        for (int id : grp.getRbes()) {
            const mpc* r = getRbe(id);
            if (!r) continue;
            const int top = r->getGmshTopNode();
            if (top <= 0) continue;
            r->fillGmshBottomNodes(bottom);
            for (int g : bottom) {
                const int ends[2] = {top, g};
                common::gmshRows::append(rows, -++legs, common::gmshRows::typeOfKind(1), ends, 2,
                                         -1, -1);
            }
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace nastran
} // namespace dravik
