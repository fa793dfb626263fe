#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_NODALTR_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_NODALTR_HPP

// Nodal vector tables: displacements, applied loads, MPC and SPC forces,
// and in complex form velocities and accelerations. A record holds the
// translational (or force) vector of a grid, then its rotational (or moment)
// vector; a complex record holds the first parts of both, then their second
// parts. Both vectors are stored as they stand, in the coordinate system
// that the grid equivalence gives the grid.

#include <string>
#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace nodalVectors {

struct quantity {
    int family;
    const char* name;
    // Motions are translations and rotations, the others forces and moments.
    bool motion;
    // Only displacements and forces have real tables.
    bool real;
};

inline const quantity* find(int family) {
    typedef xdb::tableType t;
    static constexpr quantity quantities[] = {
        {t::displacements, "Displacements", true, true}, {t::appliedLoads, "Applied Loads", false, true},
        {t::mpcForces, "MPC Forces", false, true},       {t::spcForces, "SPC Forces", false, true},
        {t::accelerations, "Accelerations", true, false}, {t::velocities, "Velocities", true, false},
    };
    for (const quantity& q : quantities)
        if (q.family == family) return &q;
    return nullptr;
}

// The quantity of a nodal vector table of that type id, or null; real
// tables when complex is false, else real/imaginary or magnitude/phase ones.
inline const quantity* ofTable(int typeId, bool complex) {
    const int format = xdb::tableType::getFormat(typeId);
    if (typeId % 100 != 0 || (complex ? format != 2 && format != 3 : format != 1)) return nullptr;
    const quantity* q = find(xdb::tableType::getFamily(typeId));
    return q != nullptr && (complex || q->real) ? q : nullptr;
}

// The complex forms name the form before the comma.
inline std::vector<resultSpec> results(const quantity& q, int format) {
    const std::string base = std::string(q.name) + formSuffix(format) + ", ";
    return {{base + (q.motion ? "Translational" : "Forces"), 1, 1},
            {base + (q.motion ? "Rotational" : "Moments"), 1, 1}};
}

template <int P, class Acc>
void decode(tableWalk<Acc>& w, const quantity& q) {
    if (!w.begin(results(q, w.format), xdbRecord::words<xdbRecord::nodalVector<P>>())) return;
    result::values v = valuesOf(3 * P, cidType::NONE);
    const valueWriter<P> f = writerOf<P>(v, 3, w.format);
    w.onePerResult = true;
    walkGrids(w, 2, true, [&](const int* rec, int cid, int) {
        const auto r = xdbRecord::read<xdbRecord::nodalVector<P>>(rec);
        v.setCid(cid);
        if (w.slots[0].res != nullptr) {
            for (int i = 0; i < 3; ++i) f.put(i, r.part[0].first[i], r.part[P - 1].first[i]);
            w.store(w.slots[0].res, w.k, v);
        }
        if (w.slots[1].res != nullptr) {
            for (int i = 0; i < 3; ++i) f.put(i, r.part[0].second[i], r.part[P - 1].second[i]);
            w.store(w.slots[1].res, w.k, v);
        }
    });
}

} // namespace nodalVectors

template <class Acc>
void nodalTR(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_nodalTR";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        const nodalVectors::quantity* q = nodalVectors::ofTable(w.typeId, false);
        if (q == nullptr) fail(w.at, __LINE__, "invalid tableName value");
        nodalVectors::decode<1>(w, *q);
    }
    DRAVIK_TRACE(fn)
}

// Complex nodal vectors (real/imaginary or magnitude/phase).
template <class Acc>
void complexNodalTR(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_complexNodalTR";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        const nodalVectors::quantity* q = nodalVectors::ofTable(w.typeId, true);
        if (q == nullptr) w.failTableName(__LINE__);
        w.format = xdb::tableType::getFormat(w.typeId);
        nodalVectors::decode<2>(w, *q);
    }
    DRAVIK_TRACE(fn)
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
