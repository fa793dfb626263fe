/*
 * Turns a table of applied grid point loads into two results, one of forces and one of moments.
 * The header check decides whether a table is usable; the plan step announces entry counts only
 * for tables that pass it, and the finaliser hands the data to walkPointPairs with storeLoad as
 * the step per entry. One loadWalk carries the results, key and value buffer from entry to entry.
 */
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

// The applied forces and moments of the grid points of a table.
struct loadWalk {
    // Either pointer may be null, but not both once the walk starts.
    result* forces;
    result* moments;
    result::values vec;
    result::key k;
};

void storeLoad(loadWalk& w, const op2::layout::pointValues& e) {
    if (e.type != 1) return;
    // The integer division drops the last decimal digit: key 12341 gives node 1234.
    w.k.setNodeId(e.key / 10);
    op2::storeVector(w.forces, w.k, w.vec, e.translation);
    op2::storeVector(w.moments, w.k, w.vec, e.rotation);
}

// The words of an entry that the loads are read from.
const int entryWords = 8;

} // namespace

op2::tableAcceptance op2::accept_OPG(const tableHeader& h, const std::string& /*blockName*/) {
    if (h.thermal != 0) return refused(tableAcceptance::thermal);
    if (h.tableCode != tableContent::appliedLoads) {
        tableAcceptance a = refused(tableAcceptance::otherContent);
        a.margin = "   ";
        return a;
    }
    // This bound also keeps numwde above zero, which the division in planOp2_OPG relies on.
    if (h.numwde < entryWords) return refused(tableAcceptance::shortEntries, entryWords);
    return tableAcceptance();
}

void op2::planOp2_OPG(const tableHeader& h, const std::string& blockName, std::size_t words,
                      entryPlan& plan) {
    if (!accept_OPG(h, blockName).accepted()) return;
    // With numwde 8, 800 words give 100 entries; entries that storeLoad skips are counted too, so
    // n can exceed what is stored.
    const std::size_t n = words / static_cast<std::size_t>(h.numwde);
    plan.add("Applied Loads, Forces", n);
    plan.add("Applied Loads, Moments", n);
}

DRAVIK_OP2_TABLE_FINALISER(OPG) {
    tableResults results(ctx, db, h);
    loadWalk w{results.obtain("Applied Loads, Forces", 1),
               results.obtain("Applied Loads, Moments", 1), {}, {}};
    // Tested before the refusal, so a refused table is reported only if at least one of its
    // results was obtained.
    if (w.forces == nullptr && w.moments == nullptr) return;
    if (!a.accepted()) {
        tellRefusal(a, h, blockName);
        return;
    }
    w.vec.setNbrVals(3);
    w.vec.setCid(cidType::nodeCS);
    walkPointPairs<loadWalk, storeLoad>(ctx, w, w.forces, w.moments, w.k, cidType::nodeCS,
                                        dataLength, data, h.numwde);
}

} // namespace nastran
} // namespace dravik
