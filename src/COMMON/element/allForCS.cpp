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

bool element::fillCenterCoords(const dataBase& db, const coordSys& cs, vector3& centre) const {
    try {
        const int nbrNodes = getNbrNodes();
        if (nbrNodes < 1) return false;
        const int* nodes = getNodes();
        // The mean is taken of the positions in the basic system: the mean
        // of cylindrical or spherical coordinates is no point of the element
        // (across the seam at 180 degrees it lies on the other side of the
        // axis).
        vector3 sum;
        vector3 coords;
        int nbrPresent = 0;
        for (int i = 0; i < nbrNodes; ++i) {
            // Id 0 is a node left out (a mid-side node of a higher-order
            // element, a fastener's projected grids, the grounded end of a
            // spring): no point of the element; nor is a scalar point.
            if (nodes[i] == 0) continue;
            const node* nd = db.getNode(nodes[i]);
            if (nd == nullptr) {
                if (db.isScalarPoint(nodes[i])) continue;
                DRAVIK_RAISE("element::fillCenterCoords", "Element node cannot be found.");
            }
            nd->fillCoords(db, 0, coords);
            sum += coords;
            ++nbrPresent;
        }
        if (nbrPresent == 0) return false;
        sum.div(sum, static_cast<float>(nbrPresent));
        vector3 inCs;
        cs.changeCoords02B(sum, inCs);
        centre = inCs;
        return true;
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
