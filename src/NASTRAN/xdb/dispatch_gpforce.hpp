#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_GPFORCE_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_GPFORCE_HPP

// Grid point force balances: the GPFP table gives, per grid and load case,
// the key of the grid's first GPFV row; the rows follow one another. A row
// of an element (or of kind 0) is an internal force; the applied load, SPC
// and MPC rows go to their own results. The reaction at a grid is the sum of
// its single-point and multipoint constraint forces, as the OP2 reader makes
// it: the reaction entry holds the grid's SPC row plus its MPC row (either
// alone when the grid has only one of them). Of two rows of one key in one
// result, the later one holds.

#include <iostream>
#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace gridForces {

// The results in the order of their slots: forces then moments of each
// kind of row.
enum slotOf { internal = 0, applied = 2, spc = 4, mpc = 6, reaction = 8 };

inline std::vector<resultSpec> results() {
    std::vector<resultSpec> out;
    for (const char* kind : {"Internal", "Applied", "SPC", "MPC", "Reaction"}) {
        out.push_back({std::string("Grid Point Forces, ") + kind + " Forces", 1, 0});
        out.push_back({std::string("Grid Point Forces, ") + kind + " Moments", 1, 0});
    }
    return out;
}

} // namespace gridForces

template <class Acc>
void gpforce(Acc& acc, Acc& acc2, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_gpforce";
    try {
        using gridForces::slotOf;
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        w.addSlots(gridForces::results());
        w.readHeadWords();
        w.checkHead(xdbRecord::words<xdbRecord::gridForceIndex>());
        const int rowWords = xdbRecord::words<xdbRecord::gridForceRow>();
        if (acc2.locHead == nullptr ||
            acc2.locHead->size() <= static_cast<std::size_t>(xdbRecord::dictEntry::recordSize) ||
            acc2.locHead->at(xdbRecord::dictEntry::recordSize) < rowWords) {
            dravik::out() << "table \"" << acc2.dek.getName() << "\": rows of fewer than " << rowWords
                          << " words" << std::endl;
            fail(w.at, __LINE__, "record too short for the table layout");
        }
        if (!w.anyWanted()) return;
        acc2.algorithm = 1;

        result::values f = valuesOf(3, cidType::NONE), m = valuesOf(3, cidType::NONE);
        result::values rf = valuesOf(3, cidType::NONE), rm = valuesOf(3, cidType::NONE);
        // The grid's last SPC (0) and MPC (1) row: forces then moments.
        float constraint[2][6];
        bool hasConstraint[2];
        // The internal results are resolved for every grid, the others when
        // a row of their kind comes.
        walkGrids(w, 2, false, [&](const int* rec, int cid, int lcId2) {
            const auto put = [&](int s, const result::recordView& v) { w.store(w.resolve(s, lcId2), w.k, v); };
            f.setCid(cid);
            m.setCid(cid);
            rf.setCid(cid);
            rm.setCid(cid);
            hasConstraint[0] = hasConstraint[1] = false;
            // A row key that finds nothing, or a table that ends within a
            // chain, ends the grid's rows.
            const int first = xdbRecord::read<xdbRecord::gridForceIndex>(rec).firstRow;
            for (const int* p = acc2.searchExactKey(first); p != nullptr;) {
                const auto row = xdbRecord::read<xdbRecord::gridForceRow>(p);
                w.k.setElemId(row.kind > 0 ? row.kind : -999);
                if (acc.checkResKeyInsertionEN(w.k)) {
                    for (int i = 0; i < 3; ++i) {
                        f.getVals()[i] = row.force[i];
                        m.getVals()[i] = row.moment[i];
                    }
                    if (row.kind >= 0) {
                        w.store(w.slots[slotOf::internal].res, w.k, f);
                        w.store(w.slots[slotOf::internal + 1].res, w.k, m);
                    } else if (row.kind >= -3) {
                        const int s = row.kind == -1 ? slotOf::applied
                                      : row.kind == -2 ? slotOf::spc
                                                       : slotOf::mpc;
                        put(s, f);
                        put(s + 1, m);
                        if (row.kind != -1) {
                            const int c = row.kind == -2 ? 0 : 1;
                            hasConstraint[c] = true;
                            for (int i = 0; i < 3; ++i) {
                                constraint[c][i] = row.force[i];
                                constraint[c][3 + i] = row.moment[i];
                            }
                            const bool both = hasConstraint[0] && hasConstraint[1];
                            const float* own = constraint[c];
                            const float* other = constraint[1 - c];
                            for (int i = 0; i < 3; ++i) {
                                rf.getVals()[i] = both ? own[i] + other[i] : own[i];
                                rm.getVals()[i] = both ? own[3 + i] + other[3 + i] : own[3 + i];
                            }
                            put(slotOf::reaction, rf);
                            put(slotOf::reaction + 1, rm);
                        }
                    } else {
                        dravik::out() << "elemId = " << row.kind << std::endl;
                        fail(w.at, __LINE__, "invalid element type");
                    }
                }
                const int* next = ++acc2;
                if (row.more == 0) break;
                p = next;
            }
        });
    }
    DRAVIK_TRACE(fn)
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
