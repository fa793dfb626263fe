#include <cstddef>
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

const char* const function = "op2::scanOp2_finalize_OEF";

typedef op2::elementWalk walk;
namespace layout = op2::layout;
using op2::resultSlot;
using op2::cidType;

// The node ids of the sixteen shear panel values, in entry order.
const int shearNodes[16] = {-201, -202, -203, -204, -205, -206, -207, -208,
                            -211, -221, -212, -222, -213, -223, -214, -224};

// Rods: the axial force (slot 0) and the torque (slot 1).
void storeAxial(walk& w, const layout::axialForce& e) {
    w.startEntry(e.key / 10);
    w.six.setCid(cidType::elemCS);
    w.storeTensor(0, e.axial, 0, 0, 0, 0, 0);
    w.storeTensor(1, e.torque, 0, 0, 0, 0, 0);
}

// Beams: forces (slot 0), moments (slot 1) and warping torque (slot 2) at
// each station.
void storeBeam(walk& w, const layout::beamForce& e) {
    w.startEntry(e.key / 10);
    if (e.key / 10 <= 0) return;
    w.six.setCid(cidType::elemCS);
    int intermediate = 0;
    for (const layout::beamForceStation& b : e.station) {
        if (!op2::beamStation(b.grid, b.distance, intermediate, w.k)) continue;
        w.storeAxialShear(0, b.axial, b.shear1, b.shear2);
        w.storeAxialShear(1, b.torque, -b.bending2, b.bending1);
        w.storeScalar(2, b.warpingTorque);
    }
}

void storeShearPanel(walk& w, const layout::shearPanelForce& e) {
    w.startEntry(e.key / 10);
    if (w.slot[0] == nullptr) return;
    for (int i = 0; i < 16; ++i) {
        w.k.setNodeId(shearNodes[i]);
        w.storeScalar(0, e.value[i]);
    }
}

// The forces (slot 0: membrane forces, transverse shears in YZ and ZX) and
// moments (slot 1, signs reversed) of a point of a shell.
void storeShellForces(walk& w, int elem, const layout::shellForces& f) {
    w.six.setCid(w.shellCid(elem));
    const float* m = f.membrane;
    const float* b = f.bending;
    w.storeTensor(0, m[0], m[1], 0, m[2], f.shear[1], f.shear[0]);
    w.storeTensor(1, -b[0], -b[1], 0, -b[2], 0, 0);
}

void storeCentreShell(walk& w, const layout::centreShellForce& e) {
    const int elem = e.key == -1 ? w.previousElem : e.key / 10;
    w.previousElem = elem;
    w.startEntry(elem);
    storeShellForces(w, elem, e.forces);
}

template <int N>
void storeCornerShell(walk& w, const layout::cornerShellForce<N>& e) {
    const int elem = e.key / 10;
    w.startEntry(elem);
    int nodes[N], order[N];
    for (int p = 0; p < N; ++p) nodes[p] = p == 0 ? -999 : e.point[p].grid;
    op2::orderOfNodes(nodes, N, order);
    for (int q = 0; q < N; ++q) {
        w.k.setNodeId(nodes[order[q]]);
        storeShellForces(w, elem, e.point[order[q]].forces);
    }
}

// Bars: the forces (slot 0) of the element, the moments (slot 1) at its two
// ends, keyed by the grids of the element of the model.
void storeBar(walk& w, const layout::barForce& e) {
    w.startEntry(e.key / 10);
    const element* el = op2::elementOfEntry(w.db, e.key / 10);
    if (el == nullptr) DRAVIK_RAISE(function, "cannot read CBAR element forces");
    w.six.setCid(cidType::elemCS);
    w.storeAxialShear(0, e.axial, e.shear[0], e.shear[1]);
    if (w.slot[1] == nullptr) return;
    w.k.setNodeId(el->getNode(0));
    w.storeAxialShear(1, e.torque, -e.bendingA[1], e.bendingA[0]);
    w.k.setNodeId(el->getNode(1));
    w.storeAxialShear(1, e.torque, -e.bendingB[1], e.bendingB[0]);
}

void storeGap(walk& w, const layout::gapValues& e) {
    w.startEntry(e.key / 10);
    op2::storeGapValues(w, e);
}

void storeBush1d(walk& w, const layout::bush1dValues& e) {
    w.startEntry(e.key / 10);
    op2::storeBush1dValues(w, e);
}

void storeBend(walk& w, const layout::bendForce& e) {
    w.startEntry(e.key / 10);
    w.six.setCid(cidType::elemCS);
    if (e.key / 10 <= 0) return;
    for (const layout::bendForceEnd& b : e.end) {
        if (b.grid <= 0) continue;
        w.k.setNodeId(b.grid);
        w.storeAxialShear(0, b.axial, b.shear1, b.shear2);
        w.storeAxialShear(1, b.torque, -b.bending2, b.bending1);
    }
}

void storeBush(walk& w, const layout::bushValues& e) {
    w.startEntry(e.key / 10);
    w.six.setCid(cidType::elemCS);
    const float* t = e.translation;
    const float* r = e.rotation;
    w.storeTensor(0, t[0], 0, 0, t[1], 0, t[2]);
    w.storeTensor(1, r[0], 0, 0, r[1], 0, r[2]);
}

// The slot of the result of a failure theory (0 to 3); -1 for a theory of
// no result.
int theorySlot(const std::string& text) {
    static const char* const theories[4] = {"HILL", "TSAI-WU", "HOFFMAN", "STRAIN"};
    for (int i = 0; i < 4; ++i)
        if (text == theories[i]) return i;
    return -1;
}

// The failure theory of a ply entry: the slot of its result. A blank theory
// is that of the entry before. The tables of a theory of no result are
// passed over before their entries are walked (unknownTheory).
void readTheory(walk& w, const int* words) {
    walk::theoryState& t = w.theory;
    if (t.known && words[0] == t.words[0] && words[1] == t.words[1]) return;
    util::convertOp2WordsToString(words, 2, w.text, 1, w.ctx.swap);
    t.words[0] = words[0];
    t.words[1] = words[1];
    t.known = true;
    if (!w.text.empty()) t.slot = theorySlot(w.text);
}

// True, with the theory in text, when a ply entry of the data record names a
// failure theory of no result: the values of its plies have no result to go
// to, and would be taken for those of the theory named before them.
bool unknownTheory(op2::readContext& ctx, int dataLength, const op2::dataRecord& data,
                   std::string& text) {
    const int words = static_cast<int>(sizeof(layout::plyFailure) / 4);
    const std::size_t n = op2::wholeEntries(dataLength, data, words);
    op2::entryCursor entries(ctx, data, words);
    const std::size_t at = offsetof(layout::plyFailure, theory) / 4;
    int last[2] = {0, 0};
    for (std::size_t e = 0; e < n; ++e) {
        const int* theory = entries.next() + at;
        if (e > 0 && theory[0] == last[0] && theory[1] == last[1]) continue;
        last[0] = theory[0];
        last[1] = theory[1];
        util::convertOp2WordsToString(theory, 2, text, 1, ctx.swap);
        if (!text.empty() && theorySlot(text) < 0) return true;
    }
    return false;
}

// Plies: the failure index by theory (slots 0 to 3, sub-layer "Mid") and the
// interlaminar index of the bond (slot 4, sub-layer "Bottom").
void storePly(walk& w, const layout::plyFailure& e) {
    w.startEntry(e.key / 10);
    if (!w.ctx.layeredResults) return;
    const int elem = e.key == -1 ? w.previousElem : e.key;
    w.previousElem = elem;
    w.k.setElemId(elem);
    readTheory(w, e.theory);
    w.k.setLayerId(w.ctx.plyLayer(e.ply));
    const walk::theoryState& t = w.theory;
    if (t.slot >= 0 && w.slot[t.slot] != nullptr && w.ctx.midPlies) {
        w.k.setSubLayerId(result::key::subLayerType::Mid);
        w.storeScalar(t.slot, e.index);
    }
    if (w.slot[4] != nullptr && w.ctx.bottomPlies && e.bondIndex != -1) {
        w.k.setSubLayerId(result::key::subLayerType::Bottom);
        w.storeScalar(4, op2::realOf(e.bondIndex));
    }
}

constexpr resultSlot named(const char* name, int order,
                           resultSlot::keys keys = resultSlot::unplanned) {
    return {{name, nullptr}, order, resultSlot::always, keys};
}

// A failure index or strength ratio by ply.
constexpr resultSlot ply(const char* index, const char* ratio, resultSlot::needs need) {
    return {{index, ratio}, 0, need, resultSlot::unplanned};
}

const resultSlot forcesSlot = named("Beam Forces", 2);
const resultSlot momentsSlot = named("Beam Moments", 2);
const resultSlot warpingSlot = named("Beam Warping Torque", 0);
const resultSlot beamSlots[6] = {forcesSlot, momentsSlot, warpingSlot};
const resultSlot shellSlots[6] = {named("Shell Forces", 2, resultSlot::perPoint),
                                  named("Shell Moments", 2, resultSlot::perPoint)};

typedef op2::resElType T;

// The entry layouts of the element force tables and their element types.
const op2::elementFamily families[] = {
    op2::entriesOf<layout::axialForce, storeAxial>(
        {T::ROD, T::TUBE, T::CONROD, T::VISC}, 1,
        {named("Beam Forces", 2, resultSlot::perEntry),
         named("Beam Moments", 2, resultSlot::perEntry), warpingSlot}),
    op2::entriesOf<layout::beamForce, storeBeam>({T::BEAM}, 0, beamSlots),
    op2::entriesOf<layout::shearPanelForce, storeShearPanel>(
        {T::SHEAR}, 1, {named("Shear Panel Element Forces", 0)}),
    op2::entriesOf<layout::scalarValue, op2::storeScalarValue>(
        {T::ELAS1, T::ELAS2, T::ELAS3, T::ELAS4, T::DAMP1, T::DAMP2, T::DAMP3, T::DAMP4}, 1,
        {named("Spring Scalar Forces", 0, resultSlot::perEntry)}),
    op2::entriesOf<layout::centreShellForce, storeCentreShell>({T::QUAD4, T::TRIA3}, 1,
                                                               shellSlots),
    op2::entriesOf<layout::barForce, storeBar>({T::BAR}, 1, beamSlots),
    op2::entriesOf<layout::gapValues, storeGap>(
        {T::GAP}, 1, {forcesSlot, named("Beam Deformations", 2), named("Gap Slips", 2)}),
    op2::entriesOf<layout::bush1dValues, storeBush1d>(
        {T::BUSH1D}, 1,
        {forcesSlot, named("Beam Deformations", 2), named("Beam Velocities", 2),
         named("Beam Axial Stress for Axial Loads", 0),
         named("Beam Axial Strain for Axial Loads", 0), named("Bush Plastic Strain", 0)}),
    op2::entriesOf<layout::cornerShellForce<5>, storeCornerShell<5>>(
        {T::QUAD8, T::QUADR, T::QUAD144}, 5, shellSlots),
    op2::entriesOf<layout::cornerShellForce<4>, storeCornerShell<4>>({T::TRIAR, T::TRIA6}, 4,
                                                                     shellSlots),
    op2::entriesOf<layout::bendForce, storeBend>({T::BEND}, 1, beamSlots),
    op2::entriesOf<layout::plyFailure, storePly>(
        {T::QUAD4LC, T::QUAD8LC, T::TRIA3LC, T::TRIA6LC, T::QUADRLC, T::TRIARLC}, 1,
        {ply("Composite Failure Index, Tsai-Hill", "Composite Strength Ratio, Tsai-Hill",
             resultSlot::midPlies),
         ply("Composite Failure Index, Tsai-Wu", "Composite Strength Ratio, Tsai-Wu",
             resultSlot::midPlies),
         ply("Composite Failure Index, Hoffman", "Composite Strength Ratio, Hoffman",
             resultSlot::midPlies),
         ply("Composite Failure Index, Maximum Strain, CompMax",
             "Composite Strength Ratio, Maximum Strain, CompMax", resultSlot::midPlies),
         ply("Composite Failure Index, Interlaminar Shear Stress",
             "Composite Strength Ratio, Interlaminar Shear Stress", resultSlot::bottomPlies)}),
    op2::entriesOf<layout::bushValues, storeBush>({T::BUSH, T::FAST}, 1,
                                                  {forcesSlot, momentsSlot}),
};

const op2::elementFamily* familyOf(int elType) {
    return op2::familyOfType(families, sizeof families / sizeof families[0], elType, 0);
}

// The family of the ply failure indices.
const op2::elementFamily* plyFamily() { return familyOf(T::QUAD4LC); }

// Strength ratios are written in stress blocks with the table code of the
// failure indices.
int selectorOf(const op2::tableHeader& h, const std::string& blockName) {
    const bool failures = h.tableCode == op2::tableContent::compositeFailures;
    return failures && blockName.compare(0, 3, "OES") == 0 ? 1 : 0;
}

// The thermal values of a table whose header is decoded and that the rule of
// the thermal tables has not refused before its results are obtained.
void readThermal(op2::readContext& ctx, dataBase& db, const op2::tableHeader& h,
                 const op2::tableAcceptance& a, const std::string& blockName, int dataLength,
                 op2::dataRecord& data);

// The words of the entries of thermal tables that the values are read from.
const int thermalEntryWords = 9;

} // namespace

op2::tableAcceptance op2::accept_OEF(const tableHeader& h, const std::string& blockName) {
    if (h.thermal != 0) return accept_OEF_therm(h, blockName);
    if (h.tableCode != tableContent::elementForces &&
        h.tableCode != tableContent::compositeFailures)
        return refused(tableAcceptance::otherContent);
    if (!resElType::isEnabled(h.elType)) return refused(tableAcceptance::typeDisabled);
    const elementFamily* f = familyOf(h.elType);
    if (f == nullptr) return refused(tableAcceptance::noFamily);
    // Entries of another size than the type's are of a layout this reader
    // does not know: their words would be read as the wrong quantities.
    if (h.numwde != f->words) return refused(tableAcceptance::wrongEntrySize, f->words, f);
    tableAcceptance a;
    a.family = f;
    return a;
}

void op2::planOp2_OEF(const tableHeader& h, const std::string& blockName, std::size_t words,
                      entryPlan& plan) {
    const tableAcceptance a = accept_OEF(h, blockName);
    if (!a.accepted()) return;
    if (h.thermal != 0) {
        const std::size_t n = words / static_cast<std::size_t>(h.numwde);
        plan.add("Temperature Gradient", n);
        plan.add("Conductive Heat Flux", n);
        return;
    }
    planElementTable(*a.family, selectorOf(h, blockName), false,
                     words / static_cast<std::size_t>(a.family->words), plan);
}

DRAVIK_OP2_TABLE_FINALISER(OEF) {
    if (h.thermal != 0) {
        readThermal(ctx, db, h, a, blockName, dataLength, data);
        return;
    }
    elementWalk w(ctx, db, h, *a.family);
    tableResults results(ctx, db, h);
    if (!w.obtainSlots(results, selectorOf(h, blockName))) return;
    if (!a.accepted()) {
        tellRefusal(a, h, blockName);
        return;
    }
    if (a.family == plyFamily() && unknownTheory(ctx, dataLength, data, w.text)) {
        dravik::out() << "      Skipping table of failure theory \"" << w.text << "\"" << std::endl;
        return;
    }
    walkFamily(w, dataLength, data);
}

namespace {

// The gradient and flux of thermal tables into a vector record.
struct fluxWalk {
    result* gradient;
    result* flux;
    int components;
    result::values vec;
    result::key k;
    int previousElem = 0;
};

void storeFlux(fluxWalk& w, const layout::heatFlux& e) {
    const int elem = e.key == -1 ? w.previousElem : e.key / 10;
    w.previousElem = elem;
    w.k.setElemId(elem);
    float* v = w.vec.getVals();
    if (w.gradient != nullptr) {
        v[0] = v[1] = v[2] = 0.0f;
        for (int i = 0; i < w.components; ++i) v[i] = e.gradient[i];
        w.gradient->insertKeyVal(w.k, w.vec);
    }
    if (w.flux != nullptr) {
        v[0] = v[1] = v[2] = 0.0f;
        for (int i = 0; i < w.components; ++i) v[i] = e.flux[i];
        w.flux->insertKeyVal(w.k, w.vec);
    }
}

// The components of the gradient and flux of an element type: 1 for the
// line elements, 2 for the shells, 3 for the solids; 0 for the types of no
// thermal values.
int fluxComponents(int elType) {
    using op2::resElType;
    switch (elType) {
    case resElType::ROD:
    case resElType::BEAM:
    case resElType::TUBE:
    case resElType::CONROD:
    case resElType::ELAS1:
    case resElType::ELAS2:
    case resElType::ELAS3:
    case resElType::ELAS4:
    case resElType::DAMP1:
    case resElType::DAMP2:
    case resElType::DAMP3:
    case resElType::DAMP4:
    case resElType::VISC:
    case resElType::BAR:
    case resElType::GAP:
    case resElType::BUSH1D:
    case resElType::BEND:
    case resElType::BUSH:
    case resElType::FAST:
        return 1;
    case resElType::SHEAR:
    case resElType::QUAD4:
    case resElType::QUAD8:
    case resElType::TRIAR:
    case resElType::TRIA3:
    case resElType::TRIA6:
    case resElType::QUADR:
    case resElType::QUAD144:
        return 2;
    case resElType::TETRA:
    case resElType::HEXA:
    case resElType::PENTA:
        return 3;
    default:
        return 0;
    }
}

void readThermal(op2::readContext& ctx, dataBase& db, const op2::tableHeader& h,
                 const op2::tableAcceptance& a, const std::string& blockName, int dataLength,
                 op2::dataRecord& data) {
    op2::tableResults results(ctx, db, h);
    fluxWalk w{results.obtain("Temperature Gradient", 1),
               results.obtain("Conductive Heat Flux", 1), fluxComponents(h.elType), {}, {}};
    if (w.gradient == nullptr && w.flux == nullptr) return;
    if (!a.accepted()) {
        op2::tellRefusal(a, h, blockName);
        return;
    }
    w.vec.setNbrVals(3);
    w.vec.setCid(h.sCodeBit4 ? cidType::matCS : cidType::elemCS);
    op2::walkRecord<layout::heatFlux, fluxWalk, storeFlux>(ctx, w, dataLength, data, h.numwde);
}

} // namespace

op2::tableAcceptance op2::accept_OEF_therm(const tableHeader& h,
                                           const std::string& /*blockName*/) {
    if (!resElType::isEnabled(h.elType)) return refused(tableAcceptance::typeDisabled);
    if (fluxComponents(h.elType) == 0) {
        tableAcceptance a = refused(tableAcceptance::noFamily);
        a.margin = "         ";
        return a;
    }
    if (h.numwde < thermalEntryWords)
        return refused(tableAcceptance::shortEntries, thermalEntryWords);
    return tableAcceptance();
}

void op2::scanOp2_finalize_OEF_therm(readContext& ctx, dataBase& db, std::string& blockName,
                                     int /*headerLength*/, std::vector<int>& header,
                                     int dataLength, dataRecord& data) {
    try {
        tableHeader h;
        tableAcceptance a;
        if (!openTable(ctx, db, header, blockName, accept_OEF_therm, h, a)) return;
        readThermal(ctx, db, h, a, blockName, dataLength, data);
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OEF_therm")
}

} // namespace nastran
} // namespace dravik
