#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_ENERGY_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_ENERGY_HPP

// Element strain energies, kinetic energies and energy losses (U, K and B
// tables): the energy, its share of the total and its density, as three
// scalar results.

#include <string>
#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace energies {

// The quantity of an energy table, told by the first letter of its name;
// null for another name.
inline const char* quantity(const std::string& tableName) {
    const char family = tableName.empty() ? '\0' : tableName[0];
    return family == 'U'   ? "Element Strain Energy"
           : family == 'K' ? "Element Kinetic Energy"
           : family == 'B' ? "Element Energy Loss"
                           : nullptr;
}

inline std::vector<resultSpec> results(const std::string& base) {
    return {{base, 0, 1}, {base + " (Percent of Total)", 0, 1}, {base + " (Density)", 0, 1}};
}

} // namespace energies

template <class Acc>
void energy(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_energy";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        const char* base = energies::quantity(w.tableName);
        if (base == nullptr) w.failTableName(__LINE__);
        const int code = xdb::tableType::getElType(w.typeId);
        if (!w.begin(energies::results(base), xdbRecord::words<xdbRecord::elementEnergy>())) return;
        result::values v = valuesOf(1, cidType::NONE);
        walkElements(w, code, elementSteps::resolveFirst, false, [&](const int* rec, const element*) {
            const auto r = xdbRecord::read<xdbRecord::elementEnergy>(rec);
            const float values[3] = {r.energy, r.percentOfTotal, r.density};
            for (int s = 0; s < 3; ++s) {
                v.getVals()[0] = values[s];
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
