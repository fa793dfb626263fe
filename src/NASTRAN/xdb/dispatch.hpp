#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_HPP

// The XDB result tables by family: the decoder that reads a table, and the
// results that a table yields. Both are told by the type id of the table's
// name (tableTypeList.hpp): its family, form (real or complex) and element
// code.

#include <set>
#include <string>
#include <vector>

#include "NASTRAN/xdb/dispatch_composite.hpp"
#include "NASTRAN/xdb/dispatch_energy.hpp"
#include "NASTRAN/xdb/dispatch_force.hpp"
#include "NASTRAN/xdb/dispatch_gpforce.hpp"
#include "NASTRAN/xdb/dispatch_heatGQ.hpp"
#include "NASTRAN/xdb/dispatch_nodalS.hpp"
#include "NASTRAN/xdb/dispatch_nodalTR.hpp"
#include "NASTRAN/xdb/dispatch_str.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {

enum class routing {
    decoded,
    // Tables of no type, and GPFV tables (read with their GPFP table).
    passedOver,
    // A table type that no decoder of this build reads.
    noDecoder,
};

// Hands the table of the cursor to the decoder of its family; acc2 is the
// cursor of the GPFV table of a GPFP table.
template <class Acc>
routing route(Acc& acc, Acc& acc2, resultMap& out, extractionPlan* plan = nullptr) {
    typedef xdb::tableType t;
    const int id = t::getIdFromName(acc.dek.getName());
    if (id == 0) return routing::passedOver;
    const bool complex = t::getFormat(id) != 1;
    switch (t::getFamily(id)) {
    case t::forces:
        complex ? complexForce(acc, out, plan) : force(acc, out, plan);
        return routing::decoded;
    case t::plyStrains:
    case t::plyStresses:
        composite(acc, out, plan);
        return routing::decoded;
    case t::strainEnergies:
    case t::kineticEnergies:
    case t::energyLosses:
        energy(acc, out, plan);
        return routing::decoded;
    case t::heatFluxes:
        heatGQ(acc, out, plan);
        return routing::decoded;
    case t::stresses:
    case t::strains:
        complex ? complexStr(acc, out, plan) : str(acc, out, plan);
        return routing::decoded;
    case t::gridForceIndex:
        gpforce(acc, acc2, out, plan);
        return routing::decoded;
    case t::gridForceRows:
        return routing::passedOver;
    case t::temperatures:
        nodalS(acc, out, plan);
        return routing::decoded;
    case t::displacements:
    case t::appliedLoads:
    case t::mpcForces:
    case t::spcForces:
    case t::accelerations:
    case t::velocities:
        complex ? complexNodalTR(acc, out, plan) : nodalTR(acc, out, plan);
        return routing::decoded;
    default:
        return routing::noDecoder;
    }
}

// The results that a table of this name yields, in the order of its
// decoder (out is replaced); none for a name that is no result table.
inline void describeTable(const std::string& tableName, std::vector<resultSpec>& out) {
    out.clear();
    typedef xdb::tableType t;
    const int id = t::getIdFromName(tableName);
    if (id == 0) return;
    const int format = t::getFormat(id);
    const bool complex = format != 1;
    bool strain = false;
    switch (t::getFamily(id)) {
    case t::forces:
        if (const forces::table* e = forces::ofTable(id, complex)) out = forces::results(*e, format);
        return;
    case t::plyStrains:
    case t::plyStresses:
        if (plies::isPlyTable(id, strain)) out = plies::results(strain);
        return;
    case t::strainEnergies:
    case t::kineticEnergies:
    case t::energyLosses:
        if (const char* base = energies::quantity(tableName)) out = energies::results(base);
        return;
    case t::heatFluxes:
        if (!complex && heatFluxes::components(t::getElType(id)) != 0) out = heatFluxes::results();
        return;
    case t::stresses:
    case t::strains:
        if (const stresses::table* e = stresses::ofTable(id, complex, strain))
            out = stresses::results(*e, strain, format);
        return;
    case t::gridForceIndex:
    case t::gridForceRows:
        out = gridForces::results();
        return;
    case t::temperatures:
        out = nodalScalars::results();
        return;
    default:
        if (const nodalVectors::quantity* q = nodalVectors::ofTable(id, complex))
            out = nodalVectors::results(*q, format);
        return;
    }
}

// The names of the results that a table of this name yields, added to the
// set.
inline void tableResultNames(const std::string& tableName, std::set<std::string>& names) {
    std::vector<resultSpec> specs;
    describeTable(tableName, specs);
    for (const resultSpec& s : specs) names.insert(s.name);
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
