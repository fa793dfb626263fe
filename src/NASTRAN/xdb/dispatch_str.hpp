/*
 * Decodes element stress and strain records into scalar and tensor results. str and complexStr
 * look up the table entry for the type id, then decode runs with P = 1 or 2 parts per value and
 * hands each record of the element walk to the decoder of its layout. The decoders share the
 * walk's key and set its node and layer before they filter and store, so the order of those steps
 * matters. One set of working records serves the whole walk, and each decoder fills in the
 * components it needs before a store.
 */
#ifndef DRAVIK_NASTRAN_XDB_DISPATCH_STR_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCH_STR_HPP

// Element stresses and strains (S and E tables), real and complex. Strain
// shears are engineering strains: they are halved into tensor components.
// In magnitude/phase form a sign change or a halving acts on the magnitude
// alone, and the total of a bar point is the sum of the complex values.

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "NASTRAN/xdb/dispatchWalk.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {
namespace stresses {

// The values index the array in resultsOf, so a new layout needs its entry there at the same
// position, besides its cases in recordWords and in decode or decodeSmall.
enum layout { bar, rod, beam, bush, spring, shell, solid, shearPanel };

// The results of a layout, for stress tables and for strain tables.
struct layoutResults {
    // The position is the slot number that the decoders store to, for example 0 axial, 1 bending
    // and 2 total for a bar; layouts with fewer results leave the rest empty.
    slotSpec stress[3];
    // Follows the slot order of the stress array, so that one decoder serves both; only shells
    // differ, with curvature in slot 1.
    slotSpec strain[3];
};

inline const layoutResults& resultsOf(layout kind) {
    static constexpr layoutResults all[] = {
        // bar
        {{{"Beam Axial Stress for Axial Loads", 0, 1},
          {"Beam Axial Stress for Bending Loads", 0, 8},
          {"Beam Axial Stress for Total Loads", 0, 8}},
         {{"Beam Axial Strain for Axial Loads", 0, 1},
          {"Beam Axial Strain for Bending Loads", 0, 8},
          {"Beam Axial Strain for Total Loads", 0, 8}}},
        // rod
        {{{"Beam Axial Stress for Axial Loads", 0, 1}, {"Beam Shear Stress for Torsion Loads", 0, 1}, {}},
         {{"Beam Axial Strain for Axial Loads", 0, 1}, {"Beam Shear Strain for Torsion Loads", 0, 1}, {}}},
        // beam: per station
        {{{"Beam Axial Stress for Total Loads", 0, 4}, {}, {}},
         {{"Beam Axial Strain for Total Loads", 0, 4}, {}, {}}},
        // bush
        {{{"Bush Forces Stress Tensor", 2, 1}, {"Bush Moments Stress Tensor", 2, 1}, {}},
         {{"Bush Forces Strain Tensor", 2, 1}, {"Bush Moments Strain Tensor", 2, 1}, {}}},
        // spring
        {{{"Spring Scalar Stress", 0, 1}, {}, {}}, {{"Spring Scalar Strain", 0, 1}, {}, {}}},
        // shell: per point
        {{{"Stress Tensor", 2, 2}, {}, {}}, {{"Strain Tensor", 2, 2}, {"Curvature Tensor", 2, 1}, {}}},
        // solid: per point
        {{{"Stress Tensor", 2, 1}, {}, {}}, {{"Strain Tensor", 2, 1}, {}, {}}},
        // shear panel
        {{{"Shear Panel Stress, Max", 0, 1}, {"Shear Panel Stress, Average", 0, 1}, {}},
         {{"Shear Panel Strain, Max", 0, 1}, {"Shear Panel Strain, Average", 0, 1}, {}}},
    };
    return all[kind];
}

// The stress or strain table of an element code: its layout, the point
// blocks of a record (shells; the stations of beams; the centre and corners
// of solids, at most) and, for shells, the words before the first block.
struct table {
    int code;
    layout kind;
    int points;
    // Added to the record pointer before the first point block is read; 2 for TR6, QD8 and QD4X,
    // else 0.
    int header;
};

// The pointer returned refers to static storage, so it stays valid for the whole walk. A code
// without an entry gives null, which the callers turn into a table name failure.
inline const table* find(int elemCode) {
    typedef xdb::tableType t;
    static constexpr table tables[] = {
        {t::BAR, bar, 1, 0},    {t::QD4, shell, 1, 0},  {t::TR3, shell, 1, 0},
        {t::HEX, solid, 9, 0},  {t::ROD, rod, 1, 0},    {t::BEM, beam, 11, 0},
        {t::PEN, solid, 7, 0},  {t::BSH, bush, 1, 0},   {t::TET, solid, 5, 0},
        {t::TR6, shell, 3, 2},  {t::QD8, shell, 4, 2},  {t::QD4X, shell, 4, 2},
        {t::ELS, spring, 1, 0}, {t::FST, bush, 1, 0},   {t::CON, rod, 1, 0},
        {t::SHR, shearPanel, 1, 0},
    };
    for (const table& e : tables)
        if (e.code == elemCode) return &e;
    return nullptr;
}

// The table of a stress or strain table type id of that form, or null.
inline const table* ofTable(int typeId, bool complex, bool& strain) {
    // Format 1 is real, 2 and 3 are complex. A strain table of format 2 thus gives its entry when
    // complex is true and null when it is false; strain is set in both cases, so it means
    // something only beside a non-null return.
    const int format = xdb::tableType::getFormat(typeId);
    const int family = xdb::tableType::getFamily(typeId);
    strain = family == xdb::tableType::strains;
    if ((family != xdb::tableType::stresses && !strain) ||
        (complex ? format != 2 && format != 3 : format != 1))
        return nullptr;
    return find(xdb::tableType::getElType(typeId));
}

// The call needs its namespace because the resultsOf of this namespace, which takes a layout,
// hides the outer one.
inline std::vector<resultSpec> results(const table& e, bool strain, int format) {
    const layoutResults& r = resultsOf(e.kind);
    return xdbDispatch::resultsOf(strain ? r.strain : r.stress, 3, format, e.points);
}

// The record layouts of each form.
template <int P>
struct form;
// P is the number of parts of a value: one here, two in the complex form below. The decoders are
// written once and take their record types from here.
template <>
struct form<1> {
    typedef xdbRecord::barStressReal barRecord;
    typedef xdbRecord::rodStressReal rodRecord;
    typedef xdbRecord::beamStressStationReal station;
    typedef xdbRecord::shellStressPointReal shellPoint;
    typedef xdbRecord::solidStressPointReal solidPoint;
};
template <>
struct form<2> {
    typedef xdbRecord::barStressComplex barRecord;
    typedef xdbRecord::rodStressComplex rodRecord;
    typedef xdbRecord::beamStressStationComplex station;
    typedef xdbRecord::shellStressPointComplex shellPoint;
    typedef xdbRecord::solidStressPointComplex solidPoint;
};

// The words of a layout that hold values, read from p (the words after
// them may lie beyond the record).
template <class T>
T readValues(const int* p) {
    // The value-initialization leaves the trailing unread words at zero, as the copy stops before
    // them. Without that stop, the last block of a record could be read past the record's end.
    T out{};
    std::memcpy(&out, p, sizeof(xdbRecord::word) * (xdbRecord::words<T>() - T::unread));
    return out;
}

// The words that a record of the table must hold.
template <int P>
int recordWords(const table& e) {
    using namespace xdbRecord;
    // For beams and shells, the first argument of wordsRead is the number of words before the
    // first block and must agree with the offsets used in decodeSmall and decodeShell. Solids ask
    // for their head alone, because the number of blocks is known only from the record itself;
    // decodeSolid checks the rest.
    typedef form<P> F;
    switch (e.kind) {
    case bar: return words<typename F::barRecord>();
    case rod: return words<typename F::rodRecord>();
    case beam: return wordsRead<typename F::station>(1, 11);
    case bush: return words<xdbRecord::bush<P>>();
    case spring: return words<xdbRecord::spring<P>>();
    case shell: return wordsRead<typename F::shellPoint>(e.header, e.points);
    case solid: return words<solidHead>();
    case shearPanel: return words<shearPanelStress<P>>();
    }
    return 0;
}

// A bar record of either form: axial value and bending values at the four
// points of each end, each with its two parts (the second unused in real
// form).
struct barValues {
    float axial[2];
    // Indexed by end, then point, then part.
    float bending[2][4][2];
};
inline barValues barValuesOf(const xdbRecord::barStressReal& r) {
    // Zeroing matters here: decodeBar adds and passes on the second parts in real form too, and
    // they are never filled from a real record.
    barValues v{};
    v.axial[0] = r.axial;
    for (int p = 0; p < 4; ++p) {
        v.bending[0][p][0] = r.bendingA[p];
        v.bending[1][p][0] = r.bendingB[p];
    }
    return v;
}
inline barValues barValuesOf(const xdbRecord::barStressComplex& r) {
    // The record keeps first and second parts in separate arrays; they are paired here so that
    // decodeBar can treat both forms alike.
    barValues v{};
    v.axial[0] = r.axial1;
    v.axial[1] = r.axial2;
    for (int p = 0; p < 4; ++p) {
        v.bending[0][p][0] = r.bendingA1[p];
        v.bending[0][p][1] = r.bendingA2[p];
        v.bending[1][p][0] = r.bendingB1[p];
        v.bending[1][p][1] = r.bendingB2[p];
    }
    return v;
}

// The tensor of a solid point of either form, per part.
inline void tensorOf(const xdbRecord::solidStressPointReal& p, xdbRecord::tensorGroup (&t)[1]) {
    // The group is filled by position, so the order must follow its members. The size of the array
    // argument selects the overload, which lets decodeSolid call tensorOf with its G t[P] in
    // either form.
    t[0] = {p.xx, p.yy, p.zz, p.xy, p.yz, p.zx};
}
inline void tensorOf(const xdbRecord::solidStressPointComplex& p, xdbRecord::tensorGroup (&t)[2]) {
    t[0] = p.part[0];
    t[1] = p.part[1];
}

// (m1, p1) + (m2, p2) of magnitude/phase values, phases in degrees.
inline void addMagPhase(float m1, float p1, float m2, float p2, float& m, float& p) {
    // The values are summed as real and imaginary parts and turned back. For example, 3 at 0
    // degrees plus 4 at 90 degrees gives re = 3 and im = 4, so magnitude 5 at about 53.13 degrees.
    // The phase comes out between -180 and 180: an input of 2 at 270 degrees plus zero returns as
    // 2 at -90.
    const double rad = 3.14159265358979323846 / 180.0;
    const double re = m1 * std::cos(p1 * rad) + m2 * std::cos(p2 * rad);
    const double im = m1 * std::sin(p1 * rad) + m2 * std::sin(p2 * rad);
    m = static_cast<float>(std::sqrt(re * re + im * im));
    p = static_cast<float>(std::atan2(im, re) / rad);
}

// In the order of the four values that a bar end or a beam station holds; decodeBar and the beam
// case index both with the same p.
constexpr int pointLayers[4] = {result::key::layerType::PointC, result::key::layerType::PointD,
                                result::key::layerType::PointE, result::key::layerType::PointF};

// The working records of a walk: a tensor (6 components per part) and a
// scalar, and the writers of the table's form.
template <int P>
struct workRecords {
    // Sized by P: t has 6 or 12 numbers, sc has 1 or 2. They are declared before the writers,
    // which are made from them.
    result::values t, sc;
    valueWriter<P> tw, sw;
    explicit workRecords(int format)
        : t(valuesOf(6 * P, cidType::elemCS)), sc(valuesOf(P, cidType::NONE)) {
        tw = writerOf<P>(t, 6, format);
        sw = writerOf<P>(sc, 1, format);
    }
};

// Stores one axial value per element, then for each end and point the bending value and, under the
// same key, the total of axial and bending.
template <int P, class Acc>
void decodeBar(tableWalk<Acc>& w, const barValues& r, const element& el, workRecords<P>& v) {
    using lt = result::key::layerType;
    Acc& acc = w.acc;
    result::key& k = w.k;
    const bool mp = w.format == 3;
    // This must come before the loop, while the key is still as the walk left it; the loop puts
    // end nodes and point layers into it.
    if (w.slots[0].res != nullptr && acc.checkResKeyInsertionENL(k)) {
        v.sw.put(0, r.axial[0], r.axial[1]);
        w.store(w.slots[0].res, k, v.sc);
    }
    for (int end = 0; end < 2; ++end) {
        k.setNodeId(el.getNode(end));
        // The point loop of the first end leaves its last layer in the key, so the layer is
        // cleared before the node is filtered.
        k.setLayerId(lt::NONE);
        if (!acc.checkResKeyInsertionEN(k)) continue;
        for (int p = 0; p < 4; ++p) {
            k.setLayerId(pointLayers[p]);
            if (!acc.checkResKeyInsertionL(k)) continue;
            const float* b = r.bending[end][p];
            v.sw.put(0, b[0], b[1]);
            w.store(w.slots[1].res, k, v.sc);
            // Magnitudes and phases cannot be added part by part, unlike real values or real and
            // imaginary parts. Axial 10 and bending -4 give 6 in the other branch, where the
            // second parts of a real bar are just 0 + 0.
            if (P == 2 && mp) {
                float m, ph;
                addMagPhase(r.axial[0], r.axial[1], b[0], b[1], m, ph);
                v.sw.put(0, m, ph);
            } else {
                v.sw.put(0, r.axial[0] + b[0], r.axial[1] + b[1]);
            }
            w.store(w.slots[2].res, k, v.sc);
        }
    }
}

// Stores two fibre tensors per point, told apart by layer Z1 and Z2, or, for strain records that
// carry curvatures, one strain tensor and one curvature tensor without a layer.
template <int P, class Acc>
void decodeShell(tableWalk<Acc>& w, const table& e, bool strain, const int* rec,
                 workRecords<P>& v) {
    using lt = result::key::layerType;
    typedef typename form<P>::shellPoint point;
    Acc& acc = w.acc;
    result::key& k = w.k;
    // An engineering shear strain of 0.004 is thus stored as a tensor component of 0.002, while
    // stresses pass unchanged.
    const float shear = strain ? 0.5f : 1.0f;
    const point first = readValues<point>(rec + e.header);
    // Fibre distances of exactly 0 and -1 mark a strain record whose second fibre holds
    // curvatures. The first point decides for all points of the element, and stress records are
    // never taken this way.
    const bool curvature =
        strain && first.fibre[0].distance == 0.0f && first.fibre[1].distance == -1.0f;
    v.t.setCid(cidType::elemCS);
    for (int i = 0; i < e.points; ++i) {
        const point pt = readValues<point>(rec + e.header + xdbRecord::words<point>() * i);
        // A single block belongs to the element as a whole and gets -999 for the node; with
        // several blocks each one names its grid.
        k.setNodeId(e.points > 1 ? pt.grid : -999);
        k.setLayerId(lt::NONE);
        if (!acc.checkResKeyInsertionEN(k)) continue;
        // A fibre's XX, YY and XY, changed in sign for a curvature.
        const auto fibre = [&](int fb, float sign) {
            // Only components 0, 1 and 3 are set below, so the out-of-plane ones must be cleared
            // first.
            v.tw.zero();
            v.tw.set(0, pt.fibre[fb].xx, sign);
            v.tw.set(1, pt.fibre[fb].yy, sign);
            // For a curvature both factors apply: 0.02 becomes 0.02 * -1 * 0.5 = -0.01.
            v.tw.set(3, pt.fibre[fb].xy, sign * shear);
        };
        if (w.slots[0].res != nullptr) {
            fibre(0, 1.0f);
            k.setLayerId(curvature ? lt::NONE : lt::Z1);
            if (acc.checkResKeyInsertionL(k)) w.store(w.slots[0].res, k, v.t);
        }
        if (curvature) {
            fibre(1, -1.0f);
            k.setLayerId(lt::NONE);
            if (acc.checkResKeyInsertionL(k)) w.store(w.slots[1].res, k, v.t);
        } else if (w.slots[0].res != nullptr) {
            // The second fibre goes to the same result as the first, and only the layer keeps the
            // two entries apart.
            fibre(1, 1.0f);
            k.setLayerId(lt::Z2);
            if (acc.checkResKeyInsertionL(k)) w.store(w.slots[0].res, k, v.t);
        }
    }
}

// Stores one full tensor for the centre and one for each corner, in the coordinate system that the
// record's head names.
template <int P, class Acc>
void decodeSolid(tableWalk<Acc>& w, bool strain, const int* rec, workRecords<P>& v) {
    using lt = result::key::layerType;
    typedef typename form<P>::solidPoint point;
    typedef xdbRecord::tensorGroup G;
    Acc& acc = w.acc;
    result::key& k = w.k;
    const auto head = xdbRecord::read<xdbRecord::solidHead>(rec);
    // The corner count is file data: every block must lie in the record.
    const long long n = head.nbrCorners;
    // The centre block comes on top of the n corner blocks, and the last block counts without its
    // unread words: n = 8 needs eight whole blocks plus the values of a ninth. The 64-bit count
    // keeps the product from overflowing on a wild n.
    const long long needed = xdbRecord::solidFirstPoint + xdbRecord::words<point>() * n +
                             xdbRecord::words<point>() - point::unread;
    if (n < 0 || needed > w.head.recordSize) {
        dravik::out() << "table \"" << w.tableName << "\", corner count = " << n
                      << ", record size = " << w.head.recordSize << std::endl;
        // The loop below relies on this call not returning, since it would read beyond the record.
        fail(w.at, __LINE__, "record too short for the table layout");
    }
    const float shear = strain ? 0.5f : 1.0f;
    // Set for each record, because the working tensor still carries the system of the previous
    // element; a negative id means the element's own system.
    v.t.setCid(head.cid >= 0 ? head.cid : cidType::elemCS);
    // The bound is inclusive: block 0 is the centre, stored with node -999, and blocks 1 to n are
    // the corners.
    for (int j = 0; j <= n; ++j) {
        const point pt =
            readValues<point>(rec + xdbRecord::solidFirstPoint + xdbRecord::words<point>() * j);
        k.setNodeId(j == 0 ? -999 : pt.grid);
        k.setLayerId(lt::NONE);
        if (!acc.checkResKeyInsertionEN(k)) continue;
        G t[P];
        tensorOf(pt, t);
        // All six components are written for each point, so no zeroing is needed between points;
        // only the three shears take the factor.
        v.tw.set(0, t, &G::xx);
        v.tw.set(1, t, &G::yy);
        v.tw.set(2, t, &G::zz);
        v.tw.set(3, t, &G::xy, shear);
        v.tw.set(4, t, &G::yz, shear);
        v.tw.set(5, t, &G::zx, shear);
        if (acc.checkResKeyInsertionL(k)) w.store(w.slots[0].res, k, v.t);
    }
}

// The layouts of one value or one small group per record.
template <int P, class Acc>
void decodeSmall(tableWalk<Acc>& w, layout kind, const int* rec, workRecords<P>& v) {
    using namespace xdbRecord;
    Acc& acc = w.acc;
    result::key& k = w.k;
    switch (kind) {
    case shearPanel: {
        const auto r = read<shearPanelStress<P>>(rec);
        v.sw.set(0, r.maximum);
        w.store(w.slots[0].res, k, v.sc);
        v.sw.set(0, r.average);
        w.store(w.slots[1].res, k, v.sc);
        break;
    }
    case rod: {
        if (!acc.checkResKeyInsertionENL(k)) break;
        const auto r = read<typename form<P>::rodRecord>(rec);
        v.sw.set(0, r.axial);
        w.store(w.slots[0].res, k, v.sc);
        v.sw.set(0, r.torsion);
        w.store(w.slots[1].res, k, v.sc);
        break;
    }
    case spring:
        if (!acc.checkResKeyInsertionEN(k)) break;
        v.sw.set(0, read<xdbRecord::spring<P>>(rec).value);
        w.store(w.slots[0].res, k, v.sc);
        break;
    // Tensor components run xx, yy, zz, xy, yz, zx, so the x, y and z values go to 0 (xx), 3 (xy)
    // and 5 (zx), the components on the x face. The rotational values take the same places in the
    // second result.
    case bush: {
        typedef bushGroup G;
        if (!acc.checkResKeyInsertionENL(k)) break;
        const auto r = read<xdbRecord::bush<P>>(rec);
        v.t.setCid(cidType::elemCS);
        v.tw.zero();
        v.tw.set(0, r.part, &G::x);
        v.tw.set(3, r.part, &G::y);
        v.tw.set(5, r.part, &G::z);
        w.store(w.slots[0].res, k, v.t);
        v.tw.zero();
        v.tw.set(0, r.part, &G::rx);
        v.tw.set(3, r.part, &G::ry);
        v.tw.set(5, r.part, &G::rz);
        w.store(w.slots[1].res, k, v.t);
        break;
    }
    case beam: {
        typedef typename form<P>::station station;
        // Declared outside the loop so that one variable serves all stations of the element.
        int noGrid = 0;
        for (int st = 0; st < 11; ++st) {
            // One word precedes the stations, matching the 1 and 11 given to wordsRead in
            // recordWords.
            const station s = readValues<station>(rec + 1 + words<station>() * st);
            // Clears the point layer left by the previous station before this one is filtered.
            k.setLayerId(result::key::layerType::NONE);
            if (!beamStationNode(s.grid, s.distance, noGrid, k) || !acc.checkResKeyInsertionEN(k))
                continue;
            for (int p = 0; p < 4; ++p) {
                k.setLayerId(pointLayers[p]);
                if (!acc.checkResKeyInsertionL(k)) continue;
                // With P = 1 both arguments are the same real value, which avoids an index beyond
                // the single part; with P = 2 the second one is point[1][p].
                v.sw.put(0, s.point[0][p], s.point[P - 1][p]);
                w.store(w.slots[0].res, k, v.sc);
            }
        }
        break;
    }
    // Bars, shells and solids have their own decoders and do not come here.
    default:
        break;
    }
}

template <int P, class Acc>
void decode(tableWalk<Acc>& w, const table& e, bool strain) {
    // The smallest record size goes to begin along with the results; when it returns false, no
    // element is walked.
    if (!w.begin(results(e, strain, w.format), recordWords<P>(e))) return;
    workRecords<P> v(w.format);
    // The bar flag goes with the element pointer: decodeBar needs the element for its two end
    // nodes, and the other layouts leave the pointer alone.
    walkElements(w, e.code, elementSteps::filterThenResolve, e.kind == bar,
                 [&](const int* rec, const element* barEl) {
                     switch (e.kind) {
                     case bar:
                         // The record type of the form selects the barValuesOf overload, so
                         // decodeBar sees one structure for both forms.
                         decodeBar(w, barValuesOf(xdbRecord::read<typename form<P>::barRecord>(rec)),
                                   *barEl, v);
                         break;
                     case shell: decodeShell(w, e, strain, rec, v); break;
                     case solid: decodeSolid(w, strain, rec, v); break;
                     default: decodeSmall(w, e.kind, rec, v); break;
                     }
                 });
}

} // namespace stresses

template <class Acc>
void str(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    // Declared outside the try block because the trace macro after it, which must supply the
    // handler, uses the name as well.
    const char* const fn = "xdb::dispatch_str";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        bool strain = false;
        const stresses::table* e = stresses::ofTable(w.typeId, false, strain);
        // The entry is dereferenced right after this, so failTableName must not return.
        if (e == nullptr) w.failTableName(__LINE__);
        stresses::decode<1>(w, *e, strain);
    }
    DRAVIK_TRACE(fn)
}

template <class Acc>
void complexStr(Acc& acc, resultMap& out, extractionPlan* plan = nullptr) {
    const char* const fn = "xdb::dispatch_complexStr";
    try {
        tableWalk<Acc> w(acc, out, site{fn, DRAVIK_FILE}, plan);
        // Comes before decode, which takes the result names, the writers and the way bar totals
        // are summed from w.format.
        w.complexFormat();
        bool strain = false;
        const stresses::table* e = stresses::ofTable(w.typeId, true, strain);
        if (e == nullptr) w.failTableName(__LINE__);
        stresses::decode<2>(w, *e, strain);
    }
    DRAVIK_TRACE(fn)
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
