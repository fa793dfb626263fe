/*
 * Turns the force records of bars, shells, rods, beams, bushes, springs and shear panels into
 * tensor and scalar entries of the extraction's results. The two templates at the end look the
 * table's type up in one static list, whose row gives the layout, the point count and the result
 * names, and pass that row to a shared decoder with one or two parts per value. The walk calls
 * back for each admitted record, with the element already in the working key and the results
 * resolved in its slots. The decoding step then sets the node and fills two value records that are
 * reused from one record to the next.
 */
#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_FORCE_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_FORCE_HPP

// Element forces (F tables), real and complex. The words of a complex record
// are those of the real one with every group of values doubled (first
// parts, then second parts); a record holds one group of values per point
// or station. Tensors are stored in the element system (cid -1), scalars
// without system.

#include <string>
#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace forces {

// The layout picks both the minimum record size in recordWords and the branch in decodeRecord, so
// a new one needs a case in each.
enum layout { bar, shell, rod, beam, bush, spring, shearPanel };

// The force table of an element code: its layout, the point blocks of a
// record and the words before the first (shells) or its stations (beams),
// and its results.
struct table {
    int code;
    layout kind;
    int points;
    // Block j of a shell record begins at word start + j * block size; with start 2, the second
    // block lies one block size after word 2.
    int start;
    // Order matters: decodeRecord takes the results by index, and resultsOf stops at the first
    // slot without a name, so blank slots must come last.
    slotSpec slots[3];
};

inline const table* find(int elemCode) {
    typedef xdb::tableType t;
    static constexpr slotSpec beamSlots[3] = {{"Beam Forces", 2, 1}, {"Beam Moments", 2, 1}, {}};
    static constexpr slotSpec shellSlots[3] = {{"Shell Forces", 2, 1}, {"Shell Moments", 2, 1}, {}};
    // Static storage keeps the returned row valid after the call. The last number of a slot counts
    // entries per point block: a beam gives 1 * 11 entries to each result, a bar 2 * 1 to its
    // moments (one per end).
    static constexpr table tables[] = {
        {t::BAR, bar, 1, 0, {{"Beam Forces", 2, 1}, {"Beam Moments", 2, 2}, {}}},
        {t::QD4, shell, 1, 0, {shellSlots[0], shellSlots[1], {}}},
        {t::TR3, shell, 1, 0, {shellSlots[0], shellSlots[1], {}}},
        {t::ROD, rod, 1, 0, {beamSlots[0], beamSlots[1], {}}},
        {t::BEM, beam, 11, 0,
         {{"Beam Forces", 2, 1}, {"Beam Moments", 2, 1}, {"Beam Warping Torque", 0, 1}}},
        {t::BSH, bush, 1, 0, {beamSlots[0], beamSlots[1], {}}},
        {t::TR6, shell, 3, 2, {shellSlots[0], shellSlots[1], {}}},
        {t::QD8, shell, 4, 2, {shellSlots[0], shellSlots[1], {}}},
        {t::QD4X, shell, 4, 2, {shellSlots[0], shellSlots[1], {}}},
        {t::ELS, spring, 1, 0, {{"Spring Scalar Forces", 0, 1}, {}, {}}},
        {t::FST, bush, 1, 0, {beamSlots[0], beamSlots[1], {}}},
        {t::CON, rod, 1, 0, {beamSlots[0], beamSlots[1], {}}},
        {t::SHR, shearPanel, 1, 0, {{"Shear Panel Element Forces", 0, 16}, {}, {}}},
    };
    for (const table& e : tables)
        if (e.code == elemCode) return &e;
    return nullptr;
}

// The table of a force table type id of that form (real or complex), or null.
inline const table* ofTable(int typeId, bool complex) {
    const int format = xdb::tableType::getFormat(typeId);
    if (xdb::tableType::getFamily(typeId) != xdb::tableType::forces ||
        (complex ? format != 2 && format != 3 : format != 1))
        return nullptr;
    return find(xdb::tableType::getElType(typeId));
}

inline std::vector<resultSpec> results(const table& e, int format) {
    return resultsOf(e.slots, 3, format, e.points);
}

// The words that a record of the table must hold.
template <int P>
int recordWords(const table& e) {
    using namespace xdbRecord;
    // begin() refuses a table whose records are shorter than this count, and the unchecked reads
    // of decodeRecord rely on that.
    switch (e.kind) {
    case bar: return words<barForce<P>>();
    case shell: return e.start + e.points * words<shellForcePoint<P>>();
    case rod: return words<rodForce<P>>();
    case beam: return words<beamForce<P>>();
    case bush: return words<xdbRecord::bush<P>>();
    case spring: return words<xdbRecord::spring<P>>();
    case shearPanel: return words<shearPanelForce<P>>();
    }
    return 0;
}

// The node ids of the sixteen shear panel values: corner forces, then kick
// forces and shear flows in turn.
constexpr int shearPanelNodes[16] = {-201, -202, -203, -204, -205, -206, -207, -208,
                                     -211, -221, -212, -222, -213, -223, -214, -224};

// The values of one record. t is the tensor record (6 components per part,
// in the element system), sc the scalar one (in no system).
template <int P, class Acc>
void decodeRecord(tableWalk<Acc>& w, const table& e, const int* rec, const element* barEl,
                  result::values& t, result::values& sc) {
    using namespace xdbRecord;
    Acc& acc = w.acc;
    result::key& k = w.k;
    result* const r0 = w.slots[0].res;
    // Springs and shear panels name a single result, so slot 1 may not exist; it may also exist
    // and be null when its result is not wanted.
    result* const r1 = w.slots.size() > 1 ? w.slots[1].res : nullptr;
    const valueWriter<P> f = writerOf<P>(t, 6, w.format);
    const valueWriter<P> s = writerOf<P>(sc, 1, w.format);
    switch (e.kind) {
    case bar: {
        typedef barForceGroup G;
        const auto r = read<barForce<P>>(rec);
        // The node is still -999 here, so the forces are stored once for the whole element, while
        // the moments below are stored at each end node.
        if (r0 != nullptr && acc.checkResKeyInsertionEN(k)) {
            f.zero();
            f.set(0, r.part, &G::axial);
            f.set(3, r.part, &G::shear1);
            f.set(5, r.part, &G::shear2);
            w.store(r0, k, t);
        }
        if (r1 == nullptr) break;
        for (int end = 0; end < 2; ++end) {
            // barEl is set because decode asks the walk for the model's element for this layout;
            // the record itself is not used for the end nodes.
            k.setNodeId(barEl->getNode(end));
            if (!acc.checkResKeyInsertionEN(k)) continue;
            f.zero();
            f.set(0, r.part, &G::torque);
            // The factor -1 turns real/imaginary parts (5, 2) into (-5, -2), but magnitude/phase
            // (5, 30) into (-5, 30). The torque above is the same at both ends.
            f.set(3, r.part, end == 0 ? &G::bendA2 : &G::bendB2, -1.0f);
            f.set(5, r.part, end == 0 ? &G::bendA1 : &G::bendB1);
            w.store(r1, k, t);
        }
        break;
    }
    case shell:
        for (int j = 0; j < e.points; ++j) {
            typedef shellForceGroup G;
            const auto p = read<shellForcePoint<P>>(rec + e.start + words<shellForcePoint<P>>() * j);
            // A table with one point has a single entry per element, keyed at node -999; the grid
            // word is used only when a record holds several points.
            k.setNodeId(e.points == 1 ? -999 : p.grid);
            if (!acc.checkResKeyInsertionEN(k)) continue;
            f.zero();
            f.set(0, p.part, &G::membraneX);
            f.set(1, p.part, &G::membraneY);
            f.set(3, p.part, &G::membraneXY);
            f.set(4, p.part, &G::shearY);
            f.set(5, p.part, &G::shearX);
            w.store(r0, k, t);
            // Needed between the two tensors: the moments leave components 4 and 5 unset, which
            // would otherwise keep the shear forces just stored.
            f.zero();
            f.set(0, p.part, &G::bendingX, -1.0f);
            f.set(1, p.part, &G::bendingY, -1.0f);
            f.set(3, p.part, &G::twistXY, -1.0f);
            w.store(r1, k, t);
        }
        break;
    case rod: {
        if (!acc.checkResKeyInsertionEN(k)) break;
        const auto r = read<rodForce<P>>(rec);
        f.zero();
        f.set(0, r.axial);
        w.store(r0, k, t);
        // No second zero() is needed, since the torque overwrites the only component that the
        // axial force had set.
        f.set(0, r.torque);
        w.store(r1, k, t);
        break;
    }
    case beam: {
        typedef beamForceGroup G;
        const auto r = read<beamForce<P>>(rec);
        int noGrid = 0;
        for (const beamForceStation<P>& st : r.station) {
            // The node call comes first, so noGrid advances even for a station that is then
            // skipped. Stations with grids 7, 0, 0, 0 and distances 0, 0.5, 0, 0.8 give nodes 7,
            // -101, none and -103.
            if (!beamStationNode(st.grid, st.distance, noGrid, k) || !acc.checkResKeyInsertionEN(k))
                continue;
            f.zero();
            f.set(0, st.part, &G::axial);
            f.set(3, st.part, &G::shear1);
            f.set(5, st.part, &G::shear2);
            w.store(r0, k, t);
            f.zero();
            f.set(0, st.part, &G::torque);
            f.set(3, st.part, &G::bend2, -1.0f);
            f.set(5, st.part, &G::bend1);
            w.store(r1, k, t);
            // The scalar writer has n = 1, so the second part of a complex value goes to index 1
            // of sc.
            s.set(0, st.part, &G::warpingTorque);
            w.store(w.slots[2].res, k, sc);
        }
        break;
    }
    case bush: {
        typedef bushGroup G;
        if (!acc.checkResKeyInsertionEN(k)) break;
        const auto r = read<xdbRecord::bush<P>>(rec);
        f.zero();
        f.set(0, r.part, &G::x);
        f.set(3, r.part, &G::y);
        f.set(5, r.part, &G::z);
        w.store(r0, k, t);
        // The rotational group sets the same components 0, 3 and 5 as the forces, so nothing of
        // them is left in t.
        f.set(0, r.part, &G::rx);
        f.set(3, r.part, &G::ry);
        f.set(5, r.part, &G::rz);
        w.store(r1, k, t);
        break;
    }
    case spring:
        if (!acc.checkResKeyInsertionEN(k)) break;
        s.set(0, read<xdbRecord::spring<P>>(rec).value);
        w.store(r0, k, sc);
        break;
    case shearPanel: {
        const auto r = read<shearPanelForce<P>>(rec);
        for (int i = 0; i < 16; ++i) {
            k.setNodeId(shearPanelNodes[i]);
            // Values 0 to 7 come from the corner group and 8 to 15 from the other: i = 9 reads its
            // element 1 and is keyed at node -221.
            const auto& group = i < 8 ? r.corner : r.kickAndShear;
            s.put(0, group[0][i % 8], group[P - 1][i % 8]);
            w.store(r0, k, sc);
        }
        break;
    }
    }
}

// P is the number of parts per value and must agree with w.format: 1 for format 1, 2 for formats 2
// and 3. It sizes the tensor record at 6 or 12 values.
template <int P, class Acc>
void decode(tableWalk<Acc>& w, const table& e) {
    if (!w.begin(results(e, w.format), recordWords<P>(e))) return;
    result::values t = valuesOf(6 * P, cidType::elemCS), sc = valuesOf(P, cidType::NONE);
    // With these steps the element filter speaks before the model is searched, so a bar missing
    // from the model stops the extraction only if the filter admits it.
    walkElements(w, e.code, elementSteps::filterThenResolve, e.kind == bar,
                 [&](const int* rec, const element* barEl) {
                     decodeRecord<P>(w, e, rec, barEl, t, sc);
                 });
}

} // namespace forces

template <class Acc>
void force(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    // Declared outside the try block because the handler that DRAVIK_TRACE supplies needs it too.
    const char* const fn = "xdb::dispatch_force";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        const forces::table* e = forces::ofTable(w.typeId, false);
        if (e == nullptr) w.failTableName(__LINE__);
        forces::decode<1>(w, *e);
    }
    DRAVIK_TRACE(fn)
}

template <class Acc>
void complexForce(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_complexForce";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        // Must come before decode, which takes the result name suffix and the handling of phases
        // from w.format. It also makes a real table fail on its format before the lookup.
        w.complexFormat();
        const forces::table* e = forces::ofTable(w.typeId, true);
        if (e == nullptr) w.failTableName(__LINE__);
        forces::decode<2>(w, *e);
    }
    DRAVIK_TRACE(fn)
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
