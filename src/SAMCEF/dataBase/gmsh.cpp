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
        // Groups of the deck's selections are not matched against the
        // model: an id that it lacks gives no row, nor does an element that
        // the views cannot draw.
        for (int id : grp.getElements()) {
            const auto it = elements.find(id);
            common::gmshRows::appendDrawn(rows, id, it == elements.end() ? nullptr : &it->second,
                                          *this, tags);
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace samcef
} // namespace dravik
