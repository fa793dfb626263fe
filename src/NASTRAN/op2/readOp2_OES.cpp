#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/op2/tableReaders.hpp"
#include "NASTRAN/util/util.hpp"

namespace dravik {
namespace nastran {

namespace {

const char* const function = "op2::scanOp2_finalize_OES";

typedef result::key::layerType L;
typedef op2::elementWalk walk;
namespace layout = op2::layout;
using op2::resultSlot;
using op2::cidType;

// The stress recovery points C, D, E, F of beam sections.
const int points4[4] = {L::PointC, L::PointD, L::PointE, L::PointF};

// The two values of a shell point: the fibres, or the membrane strain and
// the curvature with its signs reversed (slot 0 the tensor, slot 1 the
// curvature). Fibre 2 (layer -102) is stored before fibre 1 (-101): in key
// order.
void storeShellPoint(walk& w, const layout::shellFibre& f1, const layout::shellFibre& f2) {
    float* T = w.T;
    T[2] = T[4] = T[5] = 0.0f;
    T[0] = f2.xx;
    T[1] = f2.yy;
    T[3] = f2.xy * w.shearFactor;
    if (!w.curvature) {
        if (w.slot[0] != nullptr) {
            w.k.setLayerId(L::Z2);
            w.slot[0]->insertKeyVal(w.k, w.six);
        }
    } else if (w.slot[1] != nullptr) {
        T[0] = -T[0];
        T[1] = -T[1];
        T[3] = -T[3];
        w.k.setLayerId(L::NONE);
        w.slot[1]->insertKeyVal(w.k, w.six);
    }
    if (w.slot[0] != nullptr) {
        T[0] = f1.xx;
        T[1] = f1.yy;
        T[3] = f1.xy * w.shearFactor;
        w.k.setLayerId(w.curvature ? L::NONE : L::Z1);
        w.slot[0]->insertKeyVal(w.k, w.six);
    }
}

void storeRod(walk& w, const layout::rodStress& e) {
    w.startEntry(e.key / 10);
    w.storeScalar(0, e.axial);
    w.storeScalar(1, e.torsion);
}

void storeBeam(walk& w, const layout::beamStress& e) {
    w.startEntry(e.key / 10);
    if (w.slot[0] == nullptr) return;
    int intermediate = 0;
    for (const layout::beamStressStation& s : e.station) {
        if (!op2::beamStation(s.grid, s.distance, intermediate, w.k)) continue;
        for (int p = 0; p < 4; ++p) {
            w.k.setLayerId(points4[p]);
            w.storeScalar(0, s.point[p]);
        }
    }
}

void storeShearPanel(walk& w, const layout::shearPanelStress& e) {
    w.startEntry(e.key / 10);
    w.storeScalar(0, e.max);
    w.storeScalar(1, e.average);
}

void storeSpringNl(walk& w, const layout::springStressNl& e) {
    w.startEntry(e.key / 10);
    w.storeScalar(0, e.stress);
}

// The axial stress (slot 0), and at each end the bending stress (slot 1)
// and the total stress (slot 2) of the four points; the ends are keyed by
// the grids of the element of the model.
void storeBar(walk& w, const layout::barStress& e) {
    const int elem = e.key / 10;
    w.startEntry(elem);
    const element* el = op2::elementOfEntry(w.db, elem);
    if (el == nullptr) DRAVIK_RAISE(function, "cannot read CBAR element stresses");
    w.storeScalar(0, e.axial);
    int nodes[2] = {el->getNode(0), el->getNode(1)}, order[2];
    op2::orderOfNodes(nodes, 2, order);
    for (int q = 0; q < 2; ++q) {
        const int end = order[q];
        const float* bending = end == 0 ? e.endA : e.endB;
        w.k.setNodeId(nodes[end]);
        for (int p = 3; p >= 0; --p) {
            w.k.setLayerId(points4[p]);
            w.storeScalar(1, bending[p]);
            w.storeScalar(2, e.axial + bending[p]);
        }
    }
}

void storeBend(walk& w, const layout::bendStress& e) {
    const int elem = e.key / 10;
    w.startEntry(elem);
    if (w.slot[0] == nullptr) return;
    if (op2::elementOfEntry(w.db, elem) == nullptr)
        DRAVIK_RAISE(function, "cannot read CBEND element forces");
    for (const layout::bendStressEnd& end : e.end) {
        w.k.setNodeId(end.grid);
        for (int p = 0; p < 4; ++p) {
            w.k.setLayerId(points4[p]);
            w.storeScalar(0, end.point[p]);
        }
    }
}

void storeGap(walk& w, const layout::gapValues& e) {
    w.startEntry(e.key / 10);
    op2::storeGapValues(w, e);
}

void storeGapNl(walk& w, const layout::gapValuesNl& e) { storeGap(w, e.gap); }

void storeBush1d(walk& w, const layout::bush1dValues& e) {
    w.startEntry(e.key / 10);
    op2::storeBush1dValues(w, e);
}

void storeRodNl(walk& w, const layout::rodStressNl& e) {
    w.startEntry(e.key / 10);
    w.storeScalar(0, e.axialStress);
    w.storeScalar(1, e.totalStrain);
    w.storeScalar(2, e.plasticStrain);
    w.storeScalar(3, e.creepStrain);
}

void storeBeamNl(walk& w, const layout::beamStressNl& e) {
    w.startEntry(e.key / 10);
    for (const layout::beamEndNl& end : e.end) {
        w.k.setNodeId(end.grid);
        for (int p = 0; p < 4; ++p) {
            const layout::beamPointNl& b = end.point[p];
            w.k.setLayerId(points4[p]);
            w.storeScalar(0, b.longStress);
            w.storeScalar(1, b.totalStrain);
            w.storeScalar(2, b.plasticStrain);
            w.storeScalar(3, b.creepStrain);
        }
    }
}

// Bushes: forces (slot 0) and moments (slot 1) as axial-shear tensors in
// the element's system.
void storeBushPair(walk& w, int key, const float* f, const float* m) {
    w.startEntry(key / 10);
    w.six.setCid(cidType::elemCS);
    w.storeAxialShear(0, f[0], f[1], f[2]);
    w.storeAxialShear(1, m[0], m[1], m[2]);
}

void storeBush(walk& w, const layout::bushValues& e) {
    storeBushPair(w, e.key, e.translation, e.rotation);
}

void storeBushNl(walk& w, const layout::bushStressNl& e) {
    storeBushPair(w, e.key, e.force, e.moment);
}

void storeCentreShell(walk& w, const layout::centreShellStress& e) {
    const int elem = e.key / 10;
    w.startEntry(elem);
    w.six.setCid(w.shellCid(elem));
    storeShellPoint(w, e.fibre1, e.fibre2);
}

// The centre (grid word 0, keyed -999) and the corners, in ascending order
// of their node ids.
template <int N>
void storeCornerShell(walk& w, const layout::cornerShellStress<N>& e) {
    const int elem = e.key / 10;
    w.startEntry(elem);
    int nodes[N], order[N];
    for (int p = 0; p < N; ++p) nodes[p] = p == 0 ? -999 : e.point[p].grid;
    op2::orderOfNodes(nodes, N, order);
    for (int q = 0; q < N; ++q) {
        const layout::cornerShellPoint& point = e.point[order[q]];
        w.k.setNodeId(nodes[order[q]]);
        w.six.setCid(w.shellCid(elem));
        storeShellPoint(w, point.fibre1, point.fibre2);
    }
}

// A ply: its id as layer, the sub-layer "Mid", in the ply's system.
void storePly(walk& w, const layout::plyStress& e) {
    w.startEntry(e.key / 10);
    if (!w.ctx.layeredResults || w.slot[0] == nullptr) return;
    w.k.setLayerId(w.ctx.plyLayer(e.ply));
    w.k.setSubLayerId(result::key::subLayerType::Mid);
    w.six.setCid(cidType::plyCS);
    const float f = w.shearFactor;
    op2::setTensor(w.T, e.xx, e.yy, 0, e.xy * f, e.shear2z * f, e.shear1z * f);
    if (w.ctx.midPlies) w.slot[0]->insertKeyVal(w.k, w.six);
}

// The runs of a table whose every entry brings records of six values to the
// result of slot 0 (see op2::walkInRuns). The fill gives, for an entry:
// like(w, entry), a key of a rest the entry brings; system(w, entry), the
// system of its records; and fill(w, entry, r, ranks, vals), its records (at
// most 8) and the ranks of their rests, 0 when the entry cannot go into the
// open run (a rest the result does not hold bare in the run's system).
// start(w, r, cid) readies it for a new run in system cid, false when none
// can be: another way may have changed the result's rests since the last.
template <class Layout, class Fill>
struct slotRuns {
    Fill fill;
    op2::runWriter run;
    int cid = 0;

    bool open(walk& w, const Layout& e) {
        cid = fill.system(w, e);
        return run.open(w.slot[0], fill.like(w, e), true, 6, cid) &&
               fill.start(w, w.slot[0], cid);
    }
    bool put(walk& w, const Layout& e) {
        if (fill.system(w, e) != cid) return false;
        float vals[8][6];
        int ranks[8];
        const int m = fill(w, e, w.slot[0], ranks, vals);
        if (m <= 0 || run.done + static_cast<std::size_t>(m) > run.run.room) return false;
        const int id = e.key / 10;
        for (int i = 0; i < m; ++i)
            if (!run.takes(id, ranks[i]) || (i > 0 && run.run.inOrder && ranks[i] <= ranks[i - 1]))
                return false;
        for (int i = 0; i < m; ++i) run.write(id, ranks[i], vals[i], 6 * sizeof(float));
        return true;
    }
    void close() noexcept { run.close(); }
};

// The two fibres of a shell, fibre 2 first, as storeShellPoint stores them;
// the ranks of their rests are those of the open run.
struct centreShellFill {
    int rank2 = -1, rank1 = -1;
    bool start(walk&, const result* r, int cid) {
        rank2 = r->bareRankOf(result::key(0, -999, L::Z2, 0), cid);
        rank1 = r->bareRankOf(result::key(0, -999, L::Z1, 0), cid);
        return rank2 >= 0 && rank1 >= 0;
    }
    int system(walk& w, const layout::centreShellStress& e) { return w.shellCid(e.key / 10); }
    result::key like(walk&, const layout::centreShellStress& e) const {
        return result::key(e.key / 10, -999, L::Z2, 0);
    }
    int operator()(walk& w, const layout::centreShellStress& e, const result*, int* ranks,
                   float (*vals)[6]) const {
        ranks[0] = rank2;
        ranks[1] = rank1;
        const layout::shellFibre* f[2] = {&e.fibre2, &e.fibre1};
        for (int i = 0; i < 2; ++i) {
            float* T = vals[i];
            T[0] = f[i]->xx;
            T[1] = f[i]->yy;
            T[2] = T[4] = T[5] = 0.0f;
            T[3] = f[i]->xy * w.shearFactor;
        }
        return 2;
    }
};

void walkCentreShells(walk& w, std::size_t n, op2::entryCursor& entries) {
    if (w.curvature || w.slot[0] == nullptr) {
        op2::walkEntries<layout::centreShellStress, walk, storeCentreShell>(w, n, entries);
        return;
    }
    slotRuns<layout::centreShellStress, centreShellFill> runs;
    op2::walkInRuns<layout::centreShellStress>(w, n, entries, runs, storeCentreShell);
}

// A ply as storePly stores it, with the ranks of the plies of the open run
// (-2: not asked yet).
struct plyFill {
    int rankOf[17];
    int cid = 0;
    bool start(walk&, const result*, int system) {
        cid = system;
        for (int& r : rankOf) r = -2;
        return true;
    }
    int system(walk&, const layout::plyStress&) const { return cidType::plyCS; }
    result::key like(walk& w, const layout::plyStress& e) const {
        return result::key(e.key / 10, -999, w.ctx.plyLayer(e.ply),
                           result::key::subLayerType::Mid);
    }
    int operator()(walk& w, const layout::plyStress& e, const result* r, int* ranks,
                   float (*vals)[6]) {
        if (e.ply < 1 || e.ply > 16) return 0;
        int& rank = rankOf[e.ply];
        if (rank == -2) rank = r->bareRankOf(like(w, e), cid);
        if (rank < 0) return 0;
        ranks[0] = rank;
        const float f = w.shearFactor;
        op2::setTensor(vals[0], e.xx, e.yy, 0, e.xy * f, e.shear2z * f, e.shear1z * f);
        return 1;
    }
};

void walkPlies(walk& w, std::size_t n, op2::entryCursor& entries) {
    if (!w.ctx.layeredResults || !w.ctx.midPlies || w.slot[0] == nullptr) {
        op2::walkEntries<layout::plyStress, walk, storePly>(w, n, entries);
        return;
    }
    slotRuns<layout::plyStress, plyFill> runs;
    op2::walkInRuns<layout::plyStress>(w, n, entries, runs, storePly);
}

// The runs of a table of shell centres and corners (both fibres of each
// point, as storeCornerShell stores them) into a result that holds its keys
// by element and node ids: the points in the order of their node ids, fibre
// 2 first. An entry that names a node twice goes storeCornerShell's way.
template <int N>
struct cornerShellRuns {
    op2::runWriter run;
    int cid = 0;
    int rank2 = -1, rank1 = -1;

    bool open(walk& w, const layout::cornerShellStress<N>& e) {
        const int elem = e.key / 10;
        cid = w.shellCid(elem);
        const result::key like(elem, -999, L::Z2, 0);
        if (!run.open(w.slot[0], like, true, 6, cid, true)) return false;
        rank2 = w.slot[0]->bareRankOf(like, cid);
        rank1 = w.slot[0]->bareRankOf(result::key(elem, -999, L::Z1, 0), cid);
        return rank2 >= 0 && rank1 > rank2;
    }
    bool put(walk& w, const layout::cornerShellStress<N>& e) {
        const int elem = e.key / 10;
        if (w.shellCid(elem) != cid || run.done + 2 * N > run.run.room) return false;
        int nodes[N], order[N];
        for (int p = 0; p < N; ++p) nodes[p] = p == 0 ? -999 : e.point[p].grid;
        op2::orderOfNodes(nodes, N, order);
        if (!run.takes(elem, rank2, nodes[order[0]])) return false;
        for (int q = 1; q < N; ++q)
            if (nodes[order[q]] == nodes[order[q - 1]]) return false;
        for (int q = 0; q < N; ++q) {
            const layout::cornerShellPoint& point = e.point[order[q]];
            const layout::shellFibre* f[2] = {&point.fibre2, &point.fibre1};
            for (int i = 0; i < 2; ++i) {
                const float T[6] = {f[i]->xx, f[i]->yy, 0.0f, f[i]->xy * w.shearFactor, 0.0f, 0.0f};
                run.write(elem, i == 0 ? rank2 : rank1, T, sizeof T, nodes[order[q]]);
            }
        }
        return true;
    }
    void close() noexcept { run.close(); }
};

template <int N>
void walkCornerShells(walk& w, std::size_t n, op2::entryCursor& entries) {
    if (w.curvature || w.slot[0] == nullptr) {
        op2::walkEntries<layout::cornerShellStress<N>, walk, storeCornerShell<N>>(w, n, entries);
        return;
    }
    cornerShellRuns<N> runs;
    op2::walkInRuns<layout::cornerShellStress<N>>(w, n, entries, runs, storeCornerShell<N>);
}

template <int N>
void storeSolid(walk& w, const layout::solidStress<N>& e) {
    w.startEntry(e.key / 10);
    if (w.slot[0] == nullptr) return;
    w.six.setCid(w.header.sCodeBit4 ? cidType::matCS : (e.cid >= 0 ? e.cid : cidType::elemCS));
    int nodes[N], order[N];
    for (int p = 0; p < N; ++p) nodes[p] = e.point[p].grid == 0 ? -999 : e.point[p].grid;
    op2::orderOfNodes(nodes, N, order);
    const float f = w.shearFactor;
    for (int q = 0; q < N; ++q) {
        const layout::solidPoint& b = e.point[order[q]];
        w.k.setNodeId(nodes[order[q]]);
        w.storeTensor(0, b.xx, b.yy, b.zz, b.xy * f, b.yz * f, b.zx * f);
    }
}

// Nonlinear solids, at grids or at Gauss points (keyed -101, -102...).
template <int N>
void storeSolidNl(walk& w, const layout::solidStressNl<N>& e) {
    w.startEntry(e.key / 10);
    w.six.setCid(w.header.sCodeBit4 ? cidType::matCS : cidType::elemCS);
    util::convertOp2WordsToString(&e.type, 1, w.text, 1, w.ctx.swap);
    const bool grid = w.text == "GRID";
    for (const layout::solidPointNl& b : e.point) {
        if (grid) {
            w.k.setNodeId(b.id == 0 ? -999 : b.id);
        } else {
            if (b.id < 1 || b.id > 99) DRAVIK_RAISE(function, "invalid Gauss point ID.");
            w.k.setNodeId(-100 - b.id);
        }
        const float* s = b.stress;
        const float* d = b.strain;
        w.storeTensor(0, s[0], s[1], s[2], s[3], s[4], s[5]);
        w.storeTensor(1, d[0], d[1], d[2], 0.5f * d[3], 0.5f * d[4], 0.5f * d[5]);
        w.storeScalar(2, b.plasticStrain);
        w.storeScalar(3, b.creepStrain);
    }
}

inline float heldOrZero(float v) { return std::isnan(v) ? 0.0f : v; }

// Nonlinear shells of one fibre (no layer) or two (Z1 and Z2).
template <int N>
void storeShellNl(walk& w, const layout::shellStressNl<N>& e) {
    w.startEntry(e.key / 10);
    w.six.setCid(w.header.sCodeBit4 ? cidType::matCS : cidType::elemCS);
    for (int bl = 0; bl < N; ++bl) {
        const layout::shellFibreNl& b = e.fibre[bl];
        w.k.setLayerId(N == 1 ? L::NONE : (bl == 0 ? L::Z1 : L::Z2));
        const float* s = b.stress;
        const float* d = b.strain;
        // The solver leaves the ZZ words it does not compute undefined (the
        // NaN pattern): stored 0, as the other shells store what they do
        // not hold.
        w.storeTensor(0, s[0], s[1], heldOrZero(s[2]), s[3], 0, 0);
        w.storeTensor(1, d[0], d[1], heldOrZero(d[2]), 0.5f * d[3], 0, 0);
        w.storeScalar(2, b.plasticStrain);
        w.storeScalar(3, b.creepStrain);
    }
}

// A result of one name in stress and strain tables alike (the tables of
// bushes and nonlinear elements hold stresses and strains side by side).
constexpr resultSlot own(const char* name, int order,
                         resultSlot::keys keys = resultSlot::unplanned) {
    return {{name, name}, order, resultSlot::always, keys};
}
constexpr resultSlot byKind(const char* stress, const char* strain, int order,
                            resultSlot::keys keys = resultSlot::unplanned) {
    return {{stress, strain}, order, resultSlot::always, keys};
}

const char* const axialStress = "Beam Axial Stress for Axial Loads";
const char* const axialStrain = "Beam Axial Strain for Axial Loads";
const char* const totalStress = "Beam Axial Stress for Total Loads";
const char* const totalStrain = "Beam Axial Strain for Total Loads";

const resultSlot axialSlot = byKind(axialStress, axialStrain, 0, resultSlot::perEntry);
const resultSlot torsionSlot = byKind("Beam Shear Stress for Torsion Loads",
                                      "Beam Shear Strain for Torsion Loads", 0,
                                      resultSlot::perEntry);
const resultSlot totalSlot = byKind(totalStress, totalStrain, 0);
const resultSlot tensorSlot = byKind("Stress Tensor", "Strain Tensor", 2, resultSlot::perPoint);
const resultSlot fibresSlot = byKind("Stress Tensor", "Strain Tensor", 2, resultSlot::perFibre);
const resultSlot curvatureSlot = byKind(nullptr, "Curvature Tensor", 2, resultSlot::perPoint);
const resultSlot springSlot =
    byKind("Spring Scalar Stress", "Spring Scalar Strain", 0, resultSlot::perEntry);
const resultSlot nlTensorSlot = own("Stress Tensor", 2);
const resultSlot nlStrainSlot = own("Strain Tensor", 2);
const resultSlot plasticSlot = own("Effective Plastic Strain", 0);
const resultSlot creepSlot = own("Effective Creep Strain", 0);
const resultSlot nlSlots[6] = {nlTensorSlot, nlStrainSlot, plasticSlot, creepSlot};
const resultSlot gapSlots[6] = {own("Beam Forces", 2), own("Beam Deformations", 2),
                                own("Gap Slips", 2)};

typedef op2::resElType T;

// The entry layouts of the stress and strain tables and their element types.
const op2::elementFamily families[] = {
    op2::entriesOf<layout::rodStress, storeRod>({T::ROD, T::TUBE, T::CONROD}, 1,
                                                {axialSlot, torsionSlot}),
    op2::entriesOf<layout::beamStress, storeBeam>({T::BEAM}, 0, {totalSlot}),
    op2::entriesOf<layout::shearPanelStress, storeShearPanel>(
        {T::SHEAR}, 1,
        {byKind("Shear Panel Stress, Max", "Shear Panel Strain, Max", 0, resultSlot::perEntry),
         byKind("Shear Panel Stress, Average", "Shear Panel Strain, Average", 0,
                resultSlot::perEntry)}),
    op2::entriesOf<layout::scalarValue, op2::storeScalarValue>({T::ELAS1, T::ELAS2, T::ELAS3}, 1,
                                                     {springSlot}),
    op2::entriesOf<layout::springStressNl, storeSpringNl>({T::ELAS1NL, T::ELAS3NL}, 1,
                                                          {springSlot}),
    op2::walkedBy(op2::entriesOf<layout::centreShellStress, storeCentreShell>(
                      {T::QUAD4, T::TRIA3}, 1, {fibresSlot, curvatureSlot}),
                  walkCentreShells),
    op2::entriesOf<layout::barStress, storeBar>(
        {T::BAR}, 1,
        {axialSlot,
         byKind("Beam Axial Stress for Bending Loads", "Beam Axial Strain for Bending Loads", 0),
         totalSlot}),
    op2::entriesOf<layout::gapValues, storeGap>({T::GAP}, 1, gapSlots),
    op2::entriesOf<layout::gapValuesNl, storeGapNl>({T::GAPNL}, 1, gapSlots),
    op2::entriesOf<layout::solidStress<5>, storeSolid<5>>({T::TETRA}, 5, {tensorSlot}),
    op2::entriesOf<layout::solidStress<7>, storeSolid<7>>({T::PENTA}, 7, {tensorSlot}),
    op2::entriesOf<layout::solidStress<9>, storeSolid<9>>({T::HEXA}, 9, {tensorSlot}),
    op2::entriesOf<layout::bush1dValues, storeBush1d>(
        {T::BUSH1D}, 1,
        {own("Beam Forces", 2), own("Beam Deformations", 2), own("Beam Velocities", 2),
         own(axialStress, 0), own(axialStrain, 0), own("Bush Plastic Strain", 0)}),
    op2::walkedBy(op2::entriesOf<layout::cornerShellStress<5>, storeCornerShell<5>>(
                      {T::QUAD8, T::QUADR, T::QUAD144}, 5, {fibresSlot, curvatureSlot}),
                  walkCornerShells<5>),
    op2::walkedBy(op2::entriesOf<layout::cornerShellStress<4>, storeCornerShell<4>>(
                      {T::TRIAR, T::TRIA6}, 4, {fibresSlot, curvatureSlot}),
                  walkCornerShells<4>),
    op2::entriesOf<layout::bendStress, storeBend>({T::BEND}, 1, {axialSlot, torsionSlot}),
    op2::entriesOf<layout::solidStressNl<5>, storeSolidNl<5>>({T::TETRANL}, 5, nlSlots),
    op2::entriesOf<layout::solidStressNl<7>, storeSolidNl<7>>({T::PENTANL}, 7, nlSlots),
    op2::entriesOf<layout::solidStressNl<9>, storeSolidNl<9>>({T::HEXANL}, 9, nlSlots),
    op2::entriesOf<layout::rodStressNl, storeRodNl>(
        {T::TUBENL, T::RODNL, T::CONRODNL}, 1,
        {own(axialStress, 0), own(axialStrain, 0), plasticSlot, creepSlot}),
    // Nonlinear shells of one fibre or two, told apart by their entry size.
    op2::entriesOf<layout::shellStressNl<1>, storeShellNl<1>>(
        {T::TRIA3NL, T::QUAD4NL, T::QUADRNL, T::TRIARNL}, 1, nlSlots),
    op2::entriesOf<layout::shellStressNl<2>, storeShellNl<2>>(
        {T::TRIA3NL, T::QUAD4NL, T::QUADRNL, T::TRIARNL}, 1, nlSlots),
    op2::entriesOf<layout::beamStressNl, storeBeamNl>(
        {T::BEAMNL}, 1, {own(totalStress, 0), own(totalStrain, 0), plasticSlot, creepSlot}),
    op2::walkedBy(
        op2::entriesOf<layout::plyStress, storePly>(
            {T::QUAD4LC, T::QUAD8LC, T::TRIA3LC, T::TRIA6LC, T::QUADRLC, T::TRIARLC}, 1,
            {byKind("Stress Tensor", "Strain Tensor", 2, resultSlot::perEntry), curvatureSlot}),
        walkPlies),
    op2::entriesOf<layout::bushValues, storeBush>(
        {T::BUSH, T::FAST}, 1,
        {byKind("Bush Forces Stress Tensor", "Bush Forces Strain Tensor", 2,
                resultSlot::perEntry),
         byKind("Bush Moments Stress Tensor", "Bush Moments Strain Tensor", 2,
                resultSlot::perEntry)}),
    op2::entriesOf<layout::bushStressNl, storeBushNl>(
        {T::BUSHNL}, 1, {own("Beam Forces", 2), own("Beam Moments", 2)}),
};

const op2::elementFamily* familyOf(int elType, int numwde) {
    return op2::familyOfType(families, sizeof families / sizeof families[0], elType, numwde);
}

// The nonlinear shells, whose entry size the header must give as 13 or 25.
bool isShellNl(const op2::elementFamily* f) {
    return f->walk == &op2::walkEntries<layout::shellStressNl<1>, walk, storeShellNl<1>> ||
           f->walk == &op2::walkEntries<layout::shellStressNl<2>, walk, storeShellNl<2>>;
}

// The shells, whose two values at a point are the fibres' or, in strain
// tables, the membrane strain and the curvature.
bool isShell(const op2::elementFamily* f) {
    return f->walk == walkCentreShells || f->walk == walkCornerShells<5> ||
           f->walk == walkCornerShells<4>;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Whether a table holds strains: those of the strain blocks (OSTR..., and
// OESTR... of the composite plies of some writers) whatever the stress code
// of their tables says (a writer gives its strain tables the stress code of
// stresses, under which they would replace its stresses in "Stress
// Tensor"); those of the other blocks when the stress code says so.
bool holdsStrains(const op2::tableHeader& h, const std::string& blockName) {
    return startsWith(blockName, "OSTR") || startsWith(blockName, "OESTR") || h.sCodeBit1;
}

// Whether the two values of a shell point are the membrane strain and the
// curvature: when the stress code says so, a strain code whose bit 2 is
// clear.
bool curvatures(const op2::tableHeader& h) { return h.sCodeBit1 && !h.sCodeBit2; }

// Composite strain blocks that hold one part of the strain alone (elastic,
// thermal, plastic, creep) next to the total strains of the same table code,
// element type and stress code: stored under the same names, they would
// replace the totals.
bool isStrainComponentBlock(const std::string& blockName) {
    if (blockName.compare(0, 4, "OSTR") != 0 || blockName.size() < 3) return false;
    const std::string tail = blockName.substr(blockName.size() - 3);
    return tail == "ELC" || tail == "THC" || tail == "PLC" || tail == "CRC";
}

} // namespace

op2::tableAcceptance op2::accept_OES(const tableHeader& h, const std::string& blockName) {
    if (h.thermal != 0) return refused(tableAcceptance::thermal);
    if (h.tableCode != tableContent::stresses) return refused(tableAcceptance::otherContent);
    if (!resElType::isEnabled(h.elType)) return refused(tableAcceptance::typeDisabled);
    const elementFamily* f = familyOf(h.elType, h.numwde);
    if (f == nullptr) return refused(tableAcceptance::noFamily);
    if (isStrainComponentBlock(blockName)) return refused(tableAcceptance::strainComponent);
    // Shell strains under the stress code of stresses: that code tells
    // neither the fibres nor the curvatures.
    if (isShell(f) && holdsStrains(h, blockName) && !h.sCodeBit1)
        return refused(tableAcceptance::shellValuesUntold);
    // Entries of another size than the type's are of a layout this reader
    // does not know: their words would be read as the wrong quantities. The
    // nonlinear shells have two layouts, and the family of the entry size
    // when it is one of them.
    if (h.numwde != f->words)
        return refused(isShellNl(f) ? tableAcceptance::noEntryLayout
                                    : tableAcceptance::wrongEntrySize,
                       f->words, f);
    tableAcceptance a;
    a.family = f;
    return a;
}

void op2::planOp2_OES(const tableHeader& h, const std::string& blockName, std::size_t words,
                      entryPlan& plan) {
    const tableAcceptance a = accept_OES(h, blockName);
    if (!a.accepted()) return;
    const bool strain = holdsStrains(h, blockName);
    planElementTable(*a.family, strain ? 1 : 0, curvatures(h),
                     words / static_cast<std::size_t>(a.family->words), plan);
}

DRAVIK_OP2_TABLE_FINALISER(OES) {
    elementWalk w(ctx, db, h, *a.family);
    w.strain = holdsStrains(h, blockName);
    w.curvature = curvatures(h);
    w.shearFactor = w.strain ? 0.5f : 1.0f;
    tableResults results(ctx, db, h);
    if (!w.obtainSlots(results, w.strain ? 1 : 0)) return;

    if (a.v == tableAcceptance::noEntryLayout) {
        if (dataLength > 0) DRAVIK_RAISE(function, "invalid value of NUMWDE");
    } else if (!a.accepted()) {
        tellRefusal(a, h, blockName);
        return;
    }
    for (int id : {L::Z1, L::Z2, L::PointC, L::PointD, L::PointE, L::PointF})
        result::key::addLayer(id);

    walkFamily(w, dataLength, data);
}

} // namespace nastran
} // namespace dravik
