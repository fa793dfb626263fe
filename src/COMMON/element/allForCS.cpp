#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

using algebra::vector3;

int element::possiblyLayeredCsId(int, int) const {
    try {
        DRAVIK_RAISE("element::possiblyLayeredCsId", "unknown software");
    }
    DRAVIK_TRACE("element::possiblyLayeredCsId")
}

void element::fillCenterCoords(const dataBase& db, const coordSys& cs, vector3& centre) const {
    try {
        const int nbrNodes = getNbrNodes();
        const int* nodes = getNodes();
        vector3 sum;
        vector3 coords;
        int nbrPresent = 0;
        for (int i = 0; i < nbrNodes; ++i) {
            // Id 0 is a node left out (a mid-side node of a higher-order
            // element, a fastener's projected grids): no point of the element.
            if (nodes[i] == 0) continue;
            const node* nd = db.getNode(nodes[i]);
            if (nd == nullptr)
                DRAVIK_RAISE("element::fillCenterCoords", "Element node cannot be found.");
            nd->fillCoords(db, cs, coords);
            sum += coords;
            ++nbrPresent;
        }
        // An element without nodes gets a centre of not-a-number components.
        centre.div(sum, static_cast<float>(nbrPresent));
    }
    DRAVIK_TRACE("element::fillCenterCoords")
}

void element::orthonormalize(vector3& v1, vector3& v2, vector3& v3) {
    try {
        v1.normalize(1.0f);
        v2.mult(v3, v1);
        v2.normalize(1.0f);
        v3.mult(v1, v2);
        v3.normalize(1.0f);
    }
    DRAVIK_TRACE("element::orthonormalize")
}

} // namespace common
} // namespace dravik
