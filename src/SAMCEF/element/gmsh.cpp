#include <vector>

#include "COMMON/util/err.hpp"
#include "SAMCEF/element/element.hpp"

namespace dravik {
namespace samcef {

// The Gmsh tags of an element: its two attributes and its laminate id, each
// -1 when absent.
void element::fillGmshTags(std::vector<int>& tags, const common::dataBase* db) const {
    try {
        tags.clear();
        tags.push_back(getAttr1());
        tags.push_back(getAttr2());
        // The laminate id does not depend on the database, which may be absent.
        tags.push_back(isSamcefStructElement() && given(0x10, 5) ? words[5] : -1);
        (void)db;
    }
    DRAVIK_TRACE("element::fillGmshTags")
}

} // namespace samcef
} // namespace dravik
