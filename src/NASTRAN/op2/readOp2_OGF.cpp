#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/tableReaders.hpp"
#include "NASTRAN/util/util.hpp"

namespace dravik {
namespace nastran {

namespace {

// The result pairs of the grid point force balance, in the order they are
// obtained; the entry names that select them.
enum gpfPair { internal = 0, mpcPair, spcPair, reactionPair, appliedPair, totalPair, nbrPairs };

const char* const gpfNames[2 * nbrPairs] = {
    "Grid Point Forces, Internal Forces", "Grid Point Forces, Internal Moments",
    "Grid Point Forces, MPC Forces",      "Grid Point Forces, MPC Moments",
    "Grid Point Forces, SPC Forces",      "Grid Point Forces, SPC Moments",
    "Grid Point Forces, Reaction Forces", "Grid Point Forces, Reaction Moments",
    "Grid Point Forces, Applied Forces",  "Grid Point Forces, Applied Moments",
    "Grid Point Forces, Total Forces",    "Grid Point Forces, Total Moments"};

int pairOfName(const std::string& name) {
    if (name == "APP-LOAD") return appliedPair;
    if (name == "F-OF-SPC") return spcPair;
    if (name == "F-OF-MPC") return mpcPair;
    if (name == "*TOTALS*") return totalPair;
    return internal;
}

struct balanceWalk {
    result* res[2 * nbrPairs];
    bool swapped;
    result::values vec;
    result::key k;
    std::string name;
    // The name words of the previous entry and the pair they chose: the
    // entries of one name mostly follow each other.
    int lastWords[2] = {0, 0};
    int pair = -1;
    // The reaction at a point is the sum of its single-point and multipoint
    // constraint forces: the entries of one point follow each other, so the
    // reaction stored last is the one to add to.
    result::key lastReactionKey;
    int lastReactionPair = -1;
    float lastReaction[6] = {0, 0, 0, 0, 0, 0};
};

void storeBalance(balanceWalk& w, const op2::layout::gridPointForce& e) {
    if (w.pair < 0 || e.name[0] != w.lastWords[0] || e.name[1] != w.lastWords[1]) {
        util::convertOp2WordsToString(e.name, 2, w.name, 1, w.swapped);
        w.pair = pairOfName(w.name);
        w.lastWords[0] = e.name[0];
        w.lastWords[1] = e.name[1];
    }
    result* f = w.res[2 * w.pair];
    result* m = w.res[2 * w.pair + 1];
    if (f == nullptr && m == nullptr) return;
    const bool reaction = w.pair == spcPair || w.pair == mpcPair;
    w.k.setNodeId(e.key / 10);
    w.k.setElemId(e.elem == 0 ? -999 : e.elem);
    float values[6];
    std::memcpy(values, e.force, 3 * sizeof(float));
    std::memcpy(values + 3, e.moment, 3 * sizeof(float));
    if (reaction) {
        if (w.lastReactionPair >= 0 && w.lastReactionPair != w.pair && w.k == w.lastReactionKey)
            for (int i = 0; i < 6; ++i) values[i] += w.lastReaction[i];
        std::memcpy(w.lastReaction, values, sizeof values);
        w.lastReactionKey = w.k;
        w.lastReactionPair = w.pair;
    }
    op2::storeVector(f, w.k, w.vec, e.force);
    if (reaction) op2::storeVector(w.res[2 * reactionPair], w.k, w.vec, values);
    op2::storeVector(m, w.k, w.vec, e.moment);
    if (reaction) op2::storeVector(w.res[2 * reactionPair + 1], w.k, w.vec, values + 3);
}

// The words of an entry that the balances are read from.
const int entryWords = 10;

} // namespace

op2::tableAcceptance op2::accept_OGF(const tableHeader& h, const std::string& /*blockName*/) {
    if (h.thermal != 0) return refused(tableAcceptance::thermal);
    if (h.tableCode != tableContent::gridPointForces)
        return refused(tableAcceptance::otherContent);
    if (h.numwde < entryWords) return refused(tableAcceptance::shortEntries, entryWords);
    return tableAcceptance();
}

DRAVIK_OP2_TABLE_FINALISER(OGF) {
    tableResults results(ctx, db, h);
    balanceWalk w;
    bool any = false;
    for (int i = 0; i < 2 * nbrPairs; ++i) {
        w.res[i] = results.obtain(gpfNames[i], 1);
        any = any || w.res[i] != nullptr;
    }
    if (!any) return;
    if (!a.accepted()) {
        tellRefusal(a, h, blockName);
        return;
    }
    w.swapped = ctx.swap;
    w.vec.setNbrVals(3);
    w.vec.setCid(cidType::nodeCS);
    walkRecord<layout::gridPointForce, balanceWalk, storeBalance>(
        ctx, w, dataLength, data, h.numwde);
}

} // namespace nastran
} // namespace dravik
