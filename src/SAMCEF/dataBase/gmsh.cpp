#include <utility>

#include "COMMON/dataBase/gmshRows.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

void dataBase::fillGmshElements(const group& grp, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
        // Groups of the deck's selections are not matched against the
        // model: an id that it lacks gives no row, nor does an element that
        // the views cannot draw. The tags are the first two of the
        // element's fillGmshTags, its two attributes.
        for (int id : grp.getElements()) {
            const auto it = elements.find(id);
            common::gmshRows::appendDrawn(rows, id, it == elements.end() ? nullptr : &it->second,
                                          *this, [](const element& e) {
                                              return std::make_pair(e.getAttr1(), e.getAttr2());
                                          });
        }
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

} // namespace samcef
} // namespace dravik
