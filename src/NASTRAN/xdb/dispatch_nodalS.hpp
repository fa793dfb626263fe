/*
 * Turns a nodal temperature table into a single scalar result: nodalS accepts one type id, stops
 * when begin returns false, and otherwise stores one value for each record that the grid walk
 * hands over.
 */
#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_NODALS_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_NODALS_HPP

// Nodal temperatures (THERR): one scalar per grid, without coordinate
// system.

#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace nodalScalars {

inline std::vector<resultSpec> results() { return {{"Temperature", 0, 1}}; }

} // namespace nodalScalars

template <class Acc>
void nodalS(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_nodalS";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        if (w.typeId != xdb::tableType::THERR)
            fail(w.at, __LINE__, "invalid tableName value");
        if (!w.begin(nodalScalars::results(), xdbRecord::words<xdbRecord::nodalTemperature>()))
            return;
        result::values v = valuesOf(1, cidType::NONE);
        w.onePerResult = true;
        // The coordinate system id and the other integer from the walk are ignored, since a scalar
        // does not depend on axes; v is refilled for each record.
        walkGrids(w, 1, true, [&](const int* rec, int, int) {
            v.getVals()[0] = xdbRecord::read<xdbRecord::nodalTemperature>(rec).temperature;
            w.store(w.slots[0].res, w.k, v);
        });
    }
    DRAVIK_TRACE(fn)
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
