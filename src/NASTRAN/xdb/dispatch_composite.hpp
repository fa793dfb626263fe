#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_COMPOSITE_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_COMPOSITE_HPP

// Composite ply stresses and strains (G and T tables). The first ply of an
// element is met by the table walk; the others follow a chain of links, read
// through a copy of the cursor that steps record by record. Every ply entry
// is keyed at the mid sub-layer of its ply, in the ply system; strain shears
// are halved.

#include <iostream>
#include <string>
#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace plies {

// True for a strain table; the table is one of the four ply tables.
inline bool isPlyTable(int typeId, bool& strain) {
    typedef xdb::tableType t;
    const int code = t::getElType(typeId);
    const int family = t::getFamily(typeId);
    strain = family == t::plyStrains;
    return typeId < 100000 && (code == t::QD4 || code == t::TR3) &&
           (family == t::plyStrains || family == t::plyStresses);
}

inline std::vector<resultSpec> results(bool strain) {
    return {{strain ? "Strain Tensor" : "Stress Tensor", 2, 1}};
}

} // namespace plies

template <class Acc>
void composite(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_composite";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        bool strain = false;
        if (!plies::isPlyTable(w.typeId, strain)) w.failTableName(__LINE__);
        const float shearFactor = strain ? 0.5f : 1.0f;
        if (!w.begin(plies::results(strain), xdbRecord::words<xdbRecord::ply>()) ||
            !result::bLayeredResultsReadingEnabled)
            return;

        const int* header = acc.searchExactKey(0);
        if (header == nullptr) {
            dravik::out() << "table \"" << w.tableName << "\" has no header record" << std::endl;
            fail(w.at, __LINE__, "invalid record key modulus");
        }
        Acc aux(acc);
        aux.algorithm = 1;
        w.head.modulus = header[1];
        w.checkModulus(w.head.modulus);

        result::values v = valuesOf(6, cidType::plyCS);
        walkElements(w, xdb::tableType::getElType(w.typeId), elementSteps::resolveThenFilter, false,
                     [&](const int* rec, const element*) {
            result::key& k = w.k;
            for (const int* p = rec; p != nullptr;) {
                const auto r = xdbRecord::read<xdbRecord::ply>(p);
                k.setLayerId(r.plyId);
                k.setSubLayerId(result::key::subLayerType::Mid);
                if (acc.checkResKeyInsertionENL(k) && result::key::subLayerType::bMidEnabled &&
                    acc.checkResKeyInsertionS(k)) {
                    float* t = v.getVals();
                    t[0] = r.normal1;
                    t[1] = r.normal2;
                    t[2] = 0.0f;
                    t[3] = shearFactor * r.shear12;
                    t[4] = shearFactor * r.shear2Z;
                    t[5] = shearFactor * r.shear1Z;
                    w.store(w.slots[0].res, k, v);
                }
                if (r.link == 0) break;
                // A link that leads nowhere ends the chain.
                p = p == rec ? aux.searchExactKey(r.link) : ++aux;
            }
        });
    }
    DRAVIK_TRACE(fn)
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
