#include <iostream>
#include <map>
#include <utility>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/material/material.hpp"
#include "CLA/util/idfier.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

int dataBase::getLamIdAssociatedToElement(int elemId) const {
    try {
        const auto it = elements.find(elemId);
        return it == elements.end() ? -1 : it->second.getLaminateId(*this);
    }
    DRAVIK_TRACE("dataBase::getLamIdAssociatedToElement(...)")
}

void dataBase::fillCompDB(cla::dataBase& claDb) const {
    try {
        // What claDb held goes first. A failure ends the export with claDb
        // holding what was inserted before it: the materials, and the
        // laminates before the failing one (that one too, its properties not
        // calculated, when their calculation is what failed).
        claDb.clear();
        // Every material goes in before the first laminate, whose properties
        // are computed from them.
        cla::material mat;
        // The identifier each exported material got: a ply names its
        // material by it, whichever deck gave the material its name.
        std::map<int, cla::idfier> exported;
        for (const auto& entry : materials) {
            if (!entry.second.fillClaMaterial(mat)) continue;
            cla::idfier matIdfier = mat.getId();
            if (matIdfier.strId == " ") {
                matIdfier.strId.clear();
                mat.setId(matIdfier);
            }
            claDb.insertMaterial(mat);
            exported.emplace(entry.first, matIdfier);
        }
        cla::laminate lam;
        cla::idfier lamId, plyId, matId;
        int nbrPlies = 0, plyIntId = -1;
        float theta = 0.0f, thickness = 0.0f;
        for (const auto& entry : samLaminates) {
            try {
                lam.clear();
                lamId = entry.first;
                lam.setId(lamId);
                nbrPlies = entry.second.getNbrPlies();
                for (int i = 1; i <= nbrPlies; ++i) {
                    plyIntId = entry.second.getPlyId(i);
                    const auto ply = samPlies.find(plyIntId);
                    if (ply == samPlies.end()) DRAVIK_RAISE("dataBase::fillCompDB(...)", "ply not found");
                    plyId = plyIntId;
                    const int matIntId = ply->second.getMat();
                    const auto given = exported.find(matIntId);
                    if (given != exported.end())
                        matId = given->second;
                    else
                        matId.setData(matIntId, samcefMatNames[matIntId]);
                    theta = ply->second.getAngle();
                    thickness = ply->second.getThickness();
                    lam.addPly(plyId, matId, thickness, theta, 0.0f);
                }
                claDb.insertLaminate(lam);
            } catch (...) {
                dravik::out() << "Fail to fill a CLA laminate :" << std::endl;
                dravik::out() << "   lamId = " << lamId << std::endl;
                dravik::out() << "   nbrPlies = " << nbrPlies << std::endl;
                dravik::out() << "   plyIntId = " << plyIntId << std::endl;
                dravik::out() << "   plyId = " << plyId << std::endl;
                dravik::out() << "   matId = " << matId << std::endl;
                dravik::out() << "   theta = " << static_cast<double>(theta) << std::endl;
                dravik::out() << "   thickness = " << static_cast<double>(thickness) << std::endl;
                DRAVIK_RAISE("dataBase::fillCompDB", "");
            }
        }
    }
    DRAVIK_TRACE("dataBase::fillCompDB(...)")
}

} // namespace samcef
} // namespace dravik
