#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

namespace {
// The Gmsh element type of a general topology; 0 for none.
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
            // Groups of the deck's selections are not matched against the
            // model: an id that it lacks gives no row.
            const auto it = elements.find(id);
            if (it == elements.end()) continue;
            const element& e = it->second;
            const int type = gmshType(e.getGeneralTopology());
            const int n = e.getNbrCornerNodes();
            const int* corners = e.getCornerNodes();
            if (type == 0) continue;
            std::vector<int> row;
            row.reserve(6 + static_cast<std::size_t>(n > 0 ? n : 0));
            row.push_back(id);
            row.push_back(type);
            // The corner list is shared storage: copied before the tags are
            // asked for.
            std::vector<int> cornerIds(corners, corners + (n > 0 ? n : 0));
            e.fillGmshTags(tags, this);
            row.push_back(static_cast<int>(tags.size()));
            row.insert(row.end(), tags.begin(), tags.end());
            row.insert(row.end(), cornerIds.begin(), cornerIds.end());
            rows.push_back(std::move(row));
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace samcef
} // namespace dravik
