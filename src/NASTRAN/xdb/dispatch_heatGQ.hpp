#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_HEATGQ_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_HEATGQ_HPP

// Element temperature gradients and conductive heat fluxes (Q tables), in
// the element coordinate system; the components that the element kind has
// not are zero.

#include <string>
#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace heatFluxes {

// The components that a table of the element code carries (0: no table).
inline int components(int elemCode) {
    typedef xdb::tableType t;
    static constexpr struct {
        int code;
        int components;
    } kinds[] = {{t::BAR, 1}, {t::QD4, 2}, {t::TR3, 2}, {t::HEX, 3}, {t::ROD, 1}, {t::BEM, 1},
                 {t::PEN, 3}, {t::BSH, 3}, {t::TET, 3}, {t::FST, 3}, {t::CON, 1}, {t::SHR, 2}};
    for (const auto& k : kinds)
        if (k.code == elemCode) return k.components;
    return 0;
}

inline std::vector<resultSpec> results() {
    return {{"Temperature Gradient", 1, 1}, {"Conductive Heat Flux", 1, 1}};
}

} // namespace heatFluxes

template <class Acc>
void heatGQ(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_heatGQ";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        const int code = xdb::tableType::getElType(w.typeId);
        const int nbrComponents = heatFluxes::components(code);
        if (w.typeId >= 100000 || xdb::tableType::getFamily(w.typeId) != xdb::tableType::heatFluxes ||
            nbrComponents == 0)
            w.failTableName(__LINE__);
        if (!w.begin(heatFluxes::results(), xdbRecord::words<xdbRecord::heatFlux>())) return;
        result::values v = valuesOf(3, cidType::elemCS);
        walkElements(w, code, elementSteps::resolveFirst, false, [&](const int* rec, const element*) {
            const auto r = xdbRecord::read<xdbRecord::heatFlux>(rec);
            float* x = v.getVals();
            for (int s = 0; s < 2; ++s) {
                const float* words = s == 0 ? r.gradient : r.flux;
                for (int i = 0; i < 3; ++i) x[i] = i < nbrComponents ? words[i] : 0.0f;
                w.store(w.slots[s].res, w.k, v);
            }
        });
    }
    DRAVIK_TRACE(fn)
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
