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

pointKind kindOfPoint(const dataBase& db, int id) {
    return kindOfPoint(
        id, [&db](int m) { return db.getNode(m) != nullptr; },
        [&db](int m) { return db.isScalarPoint(m); });
}

bool element::fillCenterCoords(const dataBase& db, const coordSys& cs, vector3& centre) const {
    try {
        const int nbrNodes = getNbrNodes();
        if (nbrNodes < 1) return false;
        vector3 sum;
        const auto position = [&db](int m, vector3& P) {
            const node* nd = m > 0 ? db.getNode(m) : nullptr;
            if (nd != nullptr) {
                nd->fillCoords(db, 0, P);
                return true;
            }
            if (kindOfPoint(db, m) == pointKind::absent)
                DRAVIK_RAISE("element::fillCenterCoords", "Element node cannot be found.");
            return false;
        };
        if (!meanOfPositions(nbrNodes, getNodes(), position, sum)) return false;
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
