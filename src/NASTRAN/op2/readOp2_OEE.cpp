#include <iostream>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

namespace {

// The name of the energies of a table content code; null for another code.
const char* energyName(int tableCode) {
    using op2::tableContent;
    switch (tableCode) {
    case tableContent::strainEnergies:
        return "Element Strain Energy";
    case tableContent::kineticEnergies:
        return "Element Kinetic Energy";
    case tableContent::energyLosses:
        return "Element Energy Loss";
    default:
        return nullptr;
    }
}

const char* const shareSuffix = " (Percent of Total)";
const char* const densitySuffix = " (Density)";

struct energyWalk {
    result* energy;
    result* share;
    result* density;
    result::values one;
    result::key k;
};

void insert(energyWalk& w, result* r, float v) {
    if (r == nullptr) return;
    w.one.getVals()[0] = v;
    r->insertKeyVal(w.k, w.one);
}

void storeEnergy(energyWalk& w, const op2::layout::elementEnergy& e) {
    // Each element type's table ends with its subtotal under this key: it is
    // no element.
    if (e.key / 10 == 100000000) return;
    w.k.setElemId(e.key / 10);
    insert(w, w.energy, e.energy);
    insert(w, w.share, e.percentOfTotal);
    insert(w, w.density, e.density);
}

// The words of an element's energies.
const int entryWords = static_cast<int>(sizeof(op2::layout::elementEnergy) / 4);

} // namespace

op2::tableAcceptance op2::accept_OEE(const tableHeader& h, const std::string& /*blockName*/) {
    if (energyName(h.tableCode) == nullptr) return refused(tableAcceptance::otherContent);
    // The energies of an element type come in entries of their size; a block
    // of entries of another size holds no element energies (the energies of
    // the direct matrix input, keyed by the matrix name, in 5 words).
    if (h.numwde != entryWords) return refused(tableAcceptance::wrongEntrySize, entryWords);
    return tableAcceptance();
}

void op2::planOp2_OEE(const tableHeader& h, const std::string& blockName, std::size_t words,
                      entryPlan& plan) {
    if (!accept_OEE(h, blockName).accepted()) return;
    const char* name = energyName(h.tableCode);
    const std::size_t n = words / static_cast<std::size_t>(entryWords);
    const std::string base(name);
    plan.add(base, n);
    plan.add(base + shareSuffix, n);
    plan.add(base + densitySuffix, n);
}

DRAVIK_OP2_TABLE_FINALISER(OEE) {
    const char* name = energyName(h.tableCode);
    const std::string base(name);
    tableResults results(ctx, db, h);
    energyWalk w{results.obtain(base, 0), results.obtain(base + shareSuffix, 0),
                 results.obtain(base + densitySuffix, 0), {}, {}};
    if (w.energy == nullptr && w.share == nullptr && w.density == nullptr) return;
    if (!a.accepted()) {
        tellRefusal(a, h, blockName);
        return;
    }
    w.one.setNbrVals(1);
    w.one.setCid(cidType::NONE);
    walkRecord<layout::elementEnergy, energyWalk, storeEnergy>(ctx, w, dataLength, data,
                                                               entryWords);
}

} // namespace nastran
} // namespace dravik
