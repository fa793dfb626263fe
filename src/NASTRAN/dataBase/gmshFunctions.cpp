/*
 * Turns the elements and rigid elements of a group into integer rows laid out as Gmsh element
 * records: number, type, count of tags, tags, node ids. Ids are looked up in the model, and an
 * element without a Gmsh type or corner nodes gives no row.
 */
#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

namespace {

// The codes are Gmsh's first-order shapes, which is why the rows hold corner nodes alone. They do
// not follow the order of the topologies (20006 gives 6, 20007 gives 5), and 0 makes the caller
// skip the element.
int gmshType(int topology) {
    switch (topology) {
    case 20001: return 15;
    case 20002: return 1;
    case 20003: return 2;
    case 20004: return 3;
    case 20005: return 4;
    case 20006: return 6;
    case 20007: return 5;
    case 20008: return 7;
    default: return 0;
    }
}

} // namespace

void dataBase::fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
        std::vector<int> tags;
        for (int id : grp.getElements()) {
            // Ids the model does not hold give no record.
            const common::element* e = getElement(id);
            if (!e) continue;
            const int type = gmshType(e->getGeneralTopology());
            const int n = e->getNbrCornerNodes();
            if (type == 0 || n <= 0) continue;
            const int* corners = e->getCornerNodes();
            tags.clear();
            e->fillGmshTags(tags, this);
            std::vector<int> row;
            row.reserve(3 + tags.size() + static_cast<std::size_t>(n));
            row.push_back(id);
            row.push_back(type);
            row.push_back(static_cast<int>(tags.size()));
            row.insert(row.end(), tags.begin(), tags.end());
            row.insert(row.end(), corners, corners + n);
            rows.push_back(std::move(row));
        }
        std::vector<int> bottom;
        for (int id : grp.getRbes()) {
            const mpc* r = getRbe(id);
            if (!r) continue;
            const int top = r->getGmshTopNode();
            if (top <= 0) continue;
            r->fillGmshBottomNodes(bottom);
            // Each leg is a two-node line (type 1) with three tags: top 5 with bottom nodes 6 and
            // 7 gives one row ending 5, 6 and one ending 5, 7.
            for (int g : bottom)
                rows.push_back({-id, 1, 3, 0, -r->getType(), -r->getType(), top, g});
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace nastran
} // namespace dravik
