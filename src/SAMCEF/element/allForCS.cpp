#include "COMMON/algebra/vector3.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"

namespace dravik {
namespace samcef {

void element::fill2DTangentLocalVectorsWrt0(const common::dataBase& db, int posNodeId, algebra::vector3& V1,
                                            algebra::vector3& V2, algebra::vector3& V3) const {
    try {
        const char* const func = "element::fill2DTangentLocalVectorsWrt0";
        const dataBase* samDb = dynamic_cast<const dataBase*>(&db);
        if (samDb == nullptr) DRAVIK_RAISE(func, "invalid dataBase type");
        if (type != 1102 && type != 1103) DRAVIK_RAISE(func, "invalid element type!");
        const int n = getNbrCornerNodes();
        const int* corners = getCornerNodes();
        if (nbrWords == 0 || words[0] == 0) DRAVIK_RAISE(func, "incomplete Samcef element!");
        static const float triaU[4] = {0.0f, 1.0f, 0.0f, 1.0f / 3.0f};
        static const float triaV[4] = {0.0f, 0.0f, 1.0f, 1.0f / 3.0f};
        static const float quadU[5] = {-1.0f, 1.0f, 1.0f, -1.0f, 0.0f};
        static const float quadV[5] = {-1.0f, -1.0f, 1.0f, 1.0f, 0.0f};
        const int nbrCorners = type == 1102 ? 3 : 4;
        int corner = nbrCorners; // the centre
        if (posNodeId > 0)
            for (int i = 0; i < nbrCorners && i < n; ++i)
                if (corners[i] == posNodeId) {
                    corner = i;
                    break;
                }
        algebra::vector3 local, X, dXdu, dXdv, dXdw;
        if (type == 1102)
            local.fillComponents(triaU[corner], triaV[corner], 0.0f);
        else
            local.fillComponents(quadU[corner], quadV[corner], 0.0f);
        fillSamcefTangentVectsFromLocCoords(*samDb, 0, nullptr, local, X, dXdu, dXdv, dXdw);
        V3.mult(dXdu, dXdv);
        V1 = dXdu;
        V2 = dXdv;
        V1.normalize(1.0f);
        V2.normalize(1.0f);
        V3.normalize(1.0f);
    }
    DRAVIK_TRACE("element::fill2DTangentLocalVectorsWrt0")
}

int element::get1DNodeDirect() const {
    try {
        if (type != 1101) DRAVIK_RAISE("element::get1DNodeDirect", "no node to return.");
        if (nbrWords > 19 && words[nbrWords - 1] < 0) return -words[nbrWords - 1];
        return -1;
    }
    DRAVIK_TRACE("element::get1DNodeDirect")
}

void element::fillNormalVectorWrt0(const common::dataBase& db, int posNodeId, algebra::vector3& normal) const {
    try {
        if (type == 1102 || type == 1103) {
            algebra::vector3 t1, t2, n;
            fill2DTangentLocalVectorsWrt0(db, posNodeId, t1, t2, n);
            normal = n;
            return;
        }
        // The volume elements take the third axis of their local frame,
        // which is not built for Samcef elements yet.
        if (type >= 1104 && type <= 1106)
            DRAVIK_RAISE("element::fillNormalVectorWrt0", "not available for Samcef volume elements yet.");
        DRAVIK_RAISE("element::fillNormalVectorWrt0", "invalid element type!");
    }
    DRAVIK_TRACE("element::fillNormalVectorWrt0")
}

} // namespace samcef
} // namespace dravik
