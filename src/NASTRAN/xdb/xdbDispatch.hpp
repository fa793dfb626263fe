#ifndef DRAVIK_NASTRAN_XDB_XDBDISPATCH_HPP
#define DRAVIK_NASTRAN_XDB_XDBDISPATCH_HPP

// Decoders of the XDB result tables: each walks the records of one table
// through a table cursor and writes their values into the results of an
// extraction map (load case, sub-case, result name -> result), found or
// created by the cursor's load-case resolution.
//
// The decoders are written over the cursor's interface, so that the
// attachment's cursor and the small cursors of the tests drive them alike.
// A cursor "acc" gives:
//   acc.dek.getName()            the table name
//   acc.locHead                  the table's 24 dictionary entry words (pointer)
//   acc.lcName, acc.modulus      load case of the extraction, record-key modulus
//   acc.locXdb->getNodeInfo(index, extId, code, cid)
//   acc.locXdb->getElementInfo(elemCode, index, extId)
//   acc.locDb                    the model database (bar tables)
//   ++acc                        the next record (const int*), null at the end
//   acc.filtersCheckResult_LcRes(lcName, resName)
//   acc.getLoadCaseInfo(lcId1, lcId2, resName, approach, format, tensorOrder,
//                       cache, map)      the result to fill, or null
//   acc.checkResKeyInsertionE/N/EN/L/ENL(key)   entity and layer filters
//
// Every record read is first checked against the record size of the table
// (dictionary word 16), and the record-key modulus must be positive: a table
// whose records are shorter than their layout is refused, never read past.
// The working key is reset at the start of every record, so that the filters
// of one record never see ids left over by the one before. A record whose
// element the file's equivalence table lacks is passed over (the lookup has
// written its warning): under a common element id -1 the entries of several
// such elements would replace one another.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/iiKey.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/xdb/accessor.hpp"
#include "NASTRAN/xdb/xdb.hpp"

#if defined(__linux__)
#endif

namespace dravik {
namespace nastran {
namespace xdbDispatch {

typedef std::map<common::dataBase::key, result*> resultMap;
typedef std::map<iiKey, result*> lcCache;

inline float wordReal(const int* rec, int i) {
    float f;
    std::memcpy(&f, rec + i, sizeof f);
    return f;
}

// The node of the beam station whose grid word is rec[b] (its distance
// follows): the grid, or for a station without one the next of -101, -102 ...
// (noGrid counts them). False for such a station at distance 0: it is not
// used.
inline bool beamStationNode(const int* rec, int b, int& noGrid, result::key& k) {
    if (rec[b] > 0) {
        k.setNodeId(rec[b]);
        return true;
    }
    k.setNodeId(-101 - noGrid);
    ++noGrid;
    return wordReal(rec, b + 1) > 1e-16f;
}

// One result name of a table with its load-case cache and the result that
// the current record fills (null when its case or name is not wanted).
struct slot {
    std::string name;
    int tensorOrder = 0;
    lcCache cache;
    result* res = nullptr;
    bool reserved = false;
};

// The number of records that a walk of the cursor's table can deliver at
// most: the data blocks of its index times the records of a block, and the
// entities searched. 0 when not known. Only ever a capacity hint, bounded by
// the file itself, never by a count word of the file.
template <class Acc>
std::size_t expectedRecords(const Acc&) {
    return 0;
}
inline std::size_t expectedRecords(const xdb::accessor& acc) {
    if (acc.locBlockMap == nullptr || acc.locXdb == nullptr || acc.fieldSize <= 0) return 0;
    const std::size_t perBlock =
        static_cast<std::size_t>(std::max(0, acc.locXdb->getBlockSize() - 4)) /
        static_cast<std::size_t>(acc.fieldSize);
    const std::size_t n = acc.locBlockMap->size() * perBlock;
    return acc.algorithm == 2 ? std::min(n, acc.entityKeys.size()) : n;
}

// Room for the entries of a table in a result met for the first time: the
// results are built in key order, record after record, and a large table
// would otherwise grow them many times.
inline void reserveEntries(result& r, std::size_t n) {
    if (n == 0 || r.getSize() != 0) return;
    r.reserve(n);
}

// The dictionary words and modulus of a cursor's table, checked once.
struct tableHead {
    int lcId1 = 0;
    int approach = 0;
    int modulus = 1;
    int recordSize = 0;
};

template <class Acc>
tableHead readTableHead(const Acc& acc, const char* function, int minRecordSize) {
    tableHead h;
    h.lcId1 = acc.locHead->at(5);
    h.approach = acc.locHead->at(7);
    h.recordSize = acc.locHead->at(16);
    h.modulus = acc.modulus;
    if (h.modulus <= 0) {
        std::cout << "table \"" << acc.dek.getName() << "\", modulus = " << h.modulus
                  << std::endl;
        DRAVIK_RAISE(function, "invalid record key modulus");
    }
    if (h.recordSize < minRecordSize) {
        std::cout << "table \"" << acc.dek.getName() << "\", record size = " << h.recordSize
                  << ", at least " << minRecordSize << " words needed" << std::endl;
        DRAVIK_RAISE(function, "record too short for the table layout");
    }
    return h;
}

// True when the extraction wants at least one of the names.
template <class Acc>
bool anyWanted(const Acc& acc, const std::vector<slot>& slots) {
    for (const slot& s : slots)
        if (acc.filtersCheckResult_LcRes(acc.lcName, s.name)) return true;
    return false;
}

// Resolves the result of every slot for a record; false when none is wanted.
template <class Acc>
bool resolve(Acc& acc, const tableHead& h, int lcId2, int format, std::vector<slot>& slots,
             resultMap& out) {
    bool any = false;
    for (slot& s : slots) {
        s.res = acc.getLoadCaseInfo(h.lcId1, lcId2, s.name, h.approach, format, s.tensorOrder,
                                    s.cache, out);
        if (s.res != nullptr && !s.reserved) {
            s.reserved = true;
            reserveEntries(*s.res, expectedRecords(acc));
        }
        any = any || s.res != nullptr;
    }
    return any;
}

inline void resetKey(result::key& k, int elemId) {
    k.setAllIds(elemId, -999, result::key::layerType::NONE, 0);
}

inline void setTensor(result::values& v, float xx, float yy, float zz, float xy, float yz,
                      float zx) {
    float* t = v.getVals();
    t[0] = xx;
    t[1] = yy;
    t[2] = zz;
    t[3] = xy;
    t[4] = yz;
    t[5] = zx;
}

inline void setScalar(result::values& v, float x) { v.getVals()[0] = x; }

inline void store(result* res, const result::key& k, const result::values& v) {
    if (res != nullptr) res->insertKeyVal(k, v);
}

// The Nastran element of a bar record, or the failure of a model without it.
template <class Acc>
const element& barElement(const Acc& acc, int elemId, const char* function) {
    const common::element* e = acc.locDb ? acc.locDb->getElement(elemId) : nullptr;
    const element* ne = dynamic_cast<const element*>(e);
    if (ne == nullptr) {
        std::cout << "No Element with ID = " << elemId << " found in the DataBase." << std::endl;
        if (acc.locDb) acc.locDb->writeSummary(std::cout);
        DRAVIK_RAISE(function, "cannot read CBAR element forces");
    }
    return *ne;
}

inline void invalidTable(const char* function, const std::string& name) {
    std::cout << "tableName = \"" << name << "\"" << std::endl;
    DRAVIK_RAISE(function, "invalid tableName value");
}

// ---------------------------------------------------------------------------
// Value forms. A real table holds one word per value; a complex table holds
// the first parts (real parts or magnitudes) of a group of values, then their
// second parts. The decoders of both forms walk the records once and place
// the values through a form: component c of n takes value j of the group of
// g values that starts at word base. A negated component is the negated
// complex value: both parts in real/imaginary form, the magnitude alone in
// magnitude/phase form.

struct realForm {
    static constexpr int parts = 1;
    void set(float* vals, int, const int* rec, int c, int base, int, int j,
             bool negated) const {
        const float a = wordReal(rec, base + j);
        vals[c] = negated ? -a : a;
    }
};

struct complexForm {
    static constexpr int parts = 2;
    bool mp;
    void set(float* vals, int n, const int* rec, int c, int base, int g, int j,
             bool negated) const {
        const float a = wordReal(rec, base + j);
        const float b = wordReal(rec, base + g + j);
        vals[c] = negated ? -a : a;
        vals[n + c] = negated && !mp ? -b : b;
    }
};

// The components of one value record (n of them) filled from one group of
// words of a record.
template <class Form>
struct groupFiller {
    const Form& form;
    float* vals;
    int n;
    const int* rec;
    int base;
    int size;
    void set(int c, int j, bool negated = false) const {
        form.set(vals, n, rec, c, base, size, j, negated);
    }
    void zero() const {
        for (int i = 0; i < n * Form::parts; ++i) vals[i] = 0.0f;
    }
};

// ---------------------------------------------------------------------------
// The walk of the element tables, real and complex: every data record (key
// above 0) whose element the file's equivalence knows (a record of an
// unknown element is passed over), that the element filter admits, with the
// model's bar element for bar tables and the results of its load case
// resolved; body(rec, barElement) decodes it, with k holding its element.

template <class Acc, class Body>
void walkElementRecords(Acc& acc, const tableHead& h, int code, int format, bool needsBar,
                        const char* fn, std::vector<slot>& slots, resultMap& out, result::key& k,
                        Body body) {
    for (const int* rec = ++acc; rec != nullptr; rec = ++acc) {
        if (rec[0] <= 0) continue;
        const int index = rec[0] / h.modulus;
        const int lcId2 = rec[0] % h.modulus;
        int elemId;
        acc.locXdb->getElementInfo(code, index, elemId);
        if (elemId == -1) continue;
        resetKey(k, elemId);
        if (!acc.checkResKeyInsertionE(k)) continue;
        const element* el = needsBar ? &barElement(acc, elemId, fn) : nullptr;
        if (!resolve(acc, h, lcId2, format, slots, out)) continue;
        body(rec, el);
    }
}

// ---------------------------------------------------------------------------
// Nodal vectors: displacements, applied loads, MPC and SPC forces (and, in
// complex form, velocities and accelerations). A record holds the
// translational (or force) vector, then the rotational (or moment) one.

template <class Form, class Acc>
void nodalVectors(Acc& acc, resultMap& out, const char* fn, int format, const Form& form,
                  std::vector<slot>& slots) {
    const tableHead h = readTableHead(acc, fn, 1 + 6 * Form::parts);
    if (!anyWanted(acc, slots)) return;

    result::key k;
    result::values v;
    v.setNbrVals(3 * Form::parts);
    for (const int* rec = ++acc; rec != nullptr; rec = ++acc) {
        if (rec[0] <= 0) continue;
        const int index = rec[0] / h.modulus;
        if (!resolve(acc, h, rec[0] % h.modulus, format, slots, out)) continue;
        int extId, code, cid;
        acc.locXdb->getNodeInfo(index, extId, code, cid);
        resetKey(k, -999);
        k.setNodeId(extId);
        if (!acc.checkResKeyInsertionN(k)) continue;
        v.setCid(cid);
        const groupFiller<Form> f{form, v.getVals(), 3, rec, 1, 6};
        for (int s = 0; s < 2; ++s) {
            if (slots[s].res == nullptr) continue;
            for (int i = 0; i < 3; ++i) f.set(i, 3 * s + i);
            slots[s].res->insertKeyVal(k, v);
        }
    }
}

template <class Acc>
void nodalTR(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_nodalTR";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        const char* first;
        const char* second;
        switch (id) {
        case 53000: first = "Displacements, Translational"; second = "Displacements, Rotational"; break;
        case 53100: first = "Applied Loads, Forces"; second = "Applied Loads, Moments"; break;
        case 53200: first = "MPC Forces, Forces"; second = "MPC Forces, Moments"; break;
        case 53300: first = "SPC Forces, Forces"; second = "SPC Forces, Moments"; break;
        default: DRAVIK_RAISE(fn, "invalid tableName value");
        }
        std::vector<slot> slots(2);
        slots[0].name = first;
        slots[1].name = second;
        slots[0].tensorOrder = slots[1].tensorOrder = 1;
        nodalVectors(acc, out, fn, 1, realForm{}, slots);
    }
    DRAVIK_TRACE(fn)
}

// Complex nodal vectors (real/imaginary or magnitude/phase): the first parts
// of both vectors come first in the record, then their second parts.
template <class Acc>
void complexNodalTR(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_complexNodalTR";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        const int format = xdb::tableType::getFormat(id);
        static const char* const quantities[6] = {"Displacements", "Applied Loads", "MPC Forces",
                                                  "SPC Forces", "Accelerations", "Velocities"};
        const int kind = (id % 100000 - 53000) / 100;
        if ((format != 2 && format != 3) || id % 100 != 0 || kind < 0 || kind > 5 ||
            id % 100000 < 53000)
            invalidTable(fn, name);
        const bool forces = kind >= 1 && kind <= 3;
        const std::string quantity =
            std::string(quantities[kind]) + (format == 2 ? " (RI), " : " (MP), ");
        std::vector<slot> slots(2);
        slots[0].name = quantity + (forces ? "Forces" : "Translational");
        slots[1].name = quantity + (forces ? "Moments" : "Rotational");
        slots[0].tensorOrder = slots[1].tensorOrder = 1;
        nodalVectors(acc, out, fn, format, complexForm{format == 3}, slots);
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Element temperature gradients and conductive heat fluxes; the components
// that the element kind has not are zero.

template <class Acc>
void heatGQ(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_heatGQ";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        const int code = xdb::tableType::getElType(id);
        if (id < 5001 || id > 5018 || (code > 9 && code < 16)) invalidTable(fn, name);
        const int nbrComponents = (code == 1 || code == 5 || code == 6 || code == 17) ? 1
                                  : (code == 2 || code == 3 || code == 18)            ? 2
                                                                                       : 3;
        std::vector<slot> slots(2);
        slots[0].name = "Temperature Gradient";
        slots[1].name = "Conductive Heat Flux";
        slots[0].tensorOrder = slots[1].tensorOrder = 1;
        const tableHead h = readTableHead(acc, fn, 7);
        if (!anyWanted(acc, slots)) return;

        result::key k;
        result::values v;
        v.setNbrVals(3);
        v.setCid(-1);
        for (const int* rec = ++acc; rec != nullptr; rec = ++acc) {
            if (rec[0] <= 0) continue;
            const int index = rec[0] / h.modulus;
            if (!resolve(acc, h, rec[0] % h.modulus, 1, slots, out)) continue;
            int elemId;
            acc.locXdb->getElementInfo(code, index, elemId);
            if (elemId == -1) continue;
            resetKey(k, elemId);
            if (!acc.checkResKeyInsertionEN(k)) continue;
            for (int s = 0; s < 2; ++s) {
                if (slots[s].res == nullptr) continue;
                float* x = v.getVals();
                for (int i = 0; i < 3; ++i) x[i] = i < nbrComponents ? wordReal(rec, 1 + 3 * s + i) : 0.0f;
                slots[s].res->insertKeyVal(k, v);
            }
        }
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Nodal temperatures.

template <class Acc>
void nodalS(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_nodalS";
    try {
        if (xdb::tableType::getIdFromName(acc.dek.getName()) != 52000)
            DRAVIK_RAISE(fn, "invalid tableName value");
        std::vector<slot> slots(1);
        slots[0].name = "Temperature";
        const tableHead h = readTableHead(acc, fn, 2);
        if (!anyWanted(acc, slots)) return;

        result::key k;
        result::values v;
        v.setNbrVals(1);
        v.setCid(-9999);
        for (const int* rec = ++acc; rec != nullptr; rec = ++acc) {
            if (rec[0] <= 0) continue;
            const int index = rec[0] / h.modulus;
            if (!resolve(acc, h, rec[0] % h.modulus, 1, slots, out)) continue;
            int extId, code, cid;
            acc.locXdb->getNodeInfo(index, extId, code, cid);
            resetKey(k, -999);
            k.setNodeId(extId);
            if (!acc.checkResKeyInsertionN(k)) continue;
            setScalar(v, wordReal(rec, 1));
            slots[0].res->insertKeyVal(k, v);
        }
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Element forces, real and complex. The words of a complex record are those
// of the real one with every group of values doubled (first parts, then
// second parts); a record holds one block of values per point or station.

template <class Form, class Acc>
void elementForces(Acc& acc, resultMap& out, const char* fn, int code, int format,
                   const Form& form, const std::string& suffix) {
    const int P = Form::parts;
    std::vector<slot> slots;
    int points = 0, start = 0, minSize = 0;
    switch (code) {
    case 13:
        slots.resize(1);
        slots[0].name = "Spring Scalar Forces" + suffix;
        minSize = 1 + P;
        break;
    case 18:
        slots.resize(1);
        slots[0].name = "Shear Panel Element Forces" + suffix;
        minSize = 1 + 16 * P;
        break;
    default:
        slots.resize(code == 6 ? 3 : 2);
        slots[0].tensorOrder = slots[1].tensorOrder = 2;
        if (code == 2 || code == 3 || code == 10 || code == 11 || code == 12) {
            slots[0].name = "Shell Forces" + suffix;
            slots[1].name = "Shell Moments" + suffix;
            points = code == 10 ? 3 : (code == 11 || code == 12) ? 4 : 1;
            start = points == 1 ? 0 : 2;
            minSize = start + (1 + 8 * P) * points;
        } else {
            slots[0].name = "Beam Forces" + suffix;
            slots[1].name = "Beam Moments" + suffix;
            minSize = code == 1                  ? 1 + 8 * P
                      : (code == 5 || code == 17) ? 1 + 2 * P
                      : code == 6                 ? 1 + 11 * (2 + 7 * P)
                                                  : 1 + 6 * P;
            if (code == 6) slots[2].name = "Beam Warping Torque" + suffix;
        }
    }
    const tableHead h = readTableHead(acc, fn, minSize);
    if (!anyWanted(acc, slots)) return;

    result::key k;
    result::values t, sc;
    t.setNbrVals(6 * P);
    t.setCid(-1);
    sc.setNbrVals(P);
    sc.setCid(-9999);
    static const int shearNodes[16] = {-201, -202, -203, -204, -205, -206, -207, -208,
                                       -211, -221, -212, -222, -213, -223, -214, -224};
    walkElementRecords(acc, h, code, format, code == 1, fn, slots, out, k,
                       [&](const int* rec, const element* bar) {
        result* r0 = slots[0].res;
        result* r1 = slots.size() > 1 ? slots[1].res : nullptr;
        auto tensor = [&](int base, int size) {
            return groupFiller<Form>{form, t.getVals(), 6, rec, base, size};
        };
        auto scalar = [&](int base, int size) {
            return groupFiller<Form>{form, sc.getVals(), 1, rec, base, size};
        };
        switch (code) {
        case 1: {
            const groupFiller<Form> f = tensor(1, 8);
            if (r0 && acc.checkResKeyInsertionEN(k)) {
                f.zero();
                f.set(0, 6);
                f.set(3, 4);
                f.set(5, 5);
                r0->insertKeyVal(k, t);
            }
            if (r1) {
                for (int end = 0; end < 2; ++end) {
                    k.setNodeId(bar->getNode(end));
                    if (!acc.checkResKeyInsertionEN(k)) continue;
                    f.zero();
                    f.set(0, 7);
                    f.set(3, end == 0 ? 1 : 3, true);
                    f.set(5, end == 0 ? 0 : 2);
                    r1->insertKeyVal(k, t);
                }
            }
            break;
        }
        case 2: case 3: case 10: case 11: case 12:
            for (int j = 0; j < points; ++j) {
                const int b = start + (1 + 8 * P) * j;
                k.setNodeId(points == 1 ? -999 : rec[b]);
                if (!acc.checkResKeyInsertionEN(k)) continue;
                const groupFiller<Form> f = tensor(b + 1, 8);
                if (r0) {
                    f.zero();
                    f.set(0, 0);
                    f.set(1, 1);
                    f.set(3, 2);
                    f.set(4, 7);
                    f.set(5, 6);
                    r0->insertKeyVal(k, t);
                }
                if (r1) {
                    f.zero();
                    f.set(0, 3, true);
                    f.set(1, 4, true);
                    f.set(3, 5, true);
                    r1->insertKeyVal(k, t);
                }
            }
            break;
        case 5: case 17:
            // Axial force, then torque: groups of one value.
            if (!acc.checkResKeyInsertionEN(k)) break;
            tensor(1, 1).zero();
            tensor(1, 1).set(0, 0);
            store(r0, k, t);
            tensor(1 + P, 1).set(0, 0);
            store(r1, k, t);
            break;
        case 6: {
            int noGrid = 0;
            for (int st = 0; st < 11; ++st) {
                // A station: grid, distance, then its group of seven values.
                const int b = 1 + (2 + 7 * P) * st;
                if (!beamStationNode(rec, b, noGrid, k) || !acc.checkResKeyInsertionEN(k)) continue;
                const groupFiller<Form> f = tensor(b + 2, 7);
                if (r0) {
                    f.zero();
                    f.set(0, 4);
                    f.set(3, 2);
                    f.set(5, 3);
                    r0->insertKeyVal(k, t);
                }
                if (r1) {
                    f.zero();
                    f.set(0, 5);
                    f.set(3, 1, true);
                    f.set(5, 0);
                    r1->insertKeyVal(k, t);
                }
                if (slots[2].res) {
                    scalar(b + 2, 7).set(0, 6);
                    slots[2].res->insertKeyVal(k, sc);
                }
            }
            break;
        }
        case 8: case 16: {
            if (!acc.checkResKeyInsertionEN(k)) break;
            const groupFiller<Form> f = tensor(1, 6);
            f.zero();
            f.set(0, 0);
            f.set(3, 1);
            f.set(5, 2);
            store(r0, k, t);
            f.set(0, 3);
            f.set(3, 4);
            f.set(5, 5);
            store(r1, k, t);
            break;
        }
        case 13:
            if (!acc.checkResKeyInsertionEN(k)) break;
            scalar(1, 1).set(0, 0);
            r0->insertKeyVal(k, sc);
            break;
        case 18:
            // Sixteen values in two groups of eight.
            for (int i = 0; i < 16; ++i) {
                k.setNodeId(shearNodes[i]);
                scalar(i < 8 ? 1 : 1 + 8 * P, 8).set(0, i % 8);
                r0->insertKeyVal(k, sc);
            }
            break;
        }
    });
}

template <class Acc>
void force(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_force";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        const int code = xdb::tableType::getElType(id);
        if (id < 2001 || id > 2018 || code == 4 || code == 7 || code == 9 || code == 14 ||
            code == 15)
            invalidTable(fn, name);
        elementForces(acc, out, fn, code, 1, realForm{}, "");
    }
    DRAVIK_TRACE(fn)
}

template <class Acc>
void complexForce(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_complexForce";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        const int format = id == 0 ? 1 : xdb::tableType::getFormat(id);
        if (format != 2 && format != 3) {
            std::cout << "format = " << format << std::endl;
            DRAVIK_RAISE(fn, "invalid format");
        }
        const bool mp = format == 3;
        const int code = xdb::tableType::getElType(id);
        const int family = id % 100000 - code;
        if (family != 2000 || code == 4 || code == 7 || code == 9 || code == 14 || code == 15)
            invalidTable(fn, name);
        elementForces(acc, out, fn, code, format, complexForm{mp}, mp ? " (MP)" : " (RI)");
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Complex element stresses and strains place their values word by word.

// Sets component c of a complex record of n components from the words
// (first, second) of a record.
struct complexFiller {
    float* vals;
    int n;
    bool mp;
    const int* rec;
    void set(int c, int first, int second, bool negated = false) const {
        const float a = wordReal(rec, first);
        const float b = wordReal(rec, second);
        vals[c] = negated ? -a : a;
        vals[n + c] = negated && !mp ? -b : b;
    }
    void zero() const {
        for (int i = 0; i < 2 * n; ++i) vals[i] = 0.0f;
    }
};

// ---------------------------------------------------------------------------
// Element strain energies, kinetic energies and energy losses.

template <class Acc>
void energy(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_energy";
    try {
        const std::string& name = acc.dek.getName();
        const char family = name.empty() ? '\0' : name[0];
        const char* base = family == 'U'   ? "Element Strain Energy"
                           : family == 'K' ? "Element Kinetic Energy"
                           : family == 'B' ? "Element Energy Loss"
                                           : nullptr;
        if (base == nullptr) invalidTable(fn, name);
        const int code = xdb::tableType::getElType(xdb::tableType::getIdFromName(name));
        std::vector<slot> slots(3);
        slots[0].name = base;
        slots[1].name = std::string(base) + " (Percent of Total)";
        slots[2].name = std::string(base) + " (Density)";
        const tableHead h = readTableHead(acc, fn, 4);
        if (!anyWanted(acc, slots)) return;

        result::key k;
        result::values v;
        v.setNbrVals(1);
        v.setCid(-9999);
        for (const int* rec = ++acc; rec != nullptr; rec = ++acc) {
            if (rec[0] <= 0) continue;
            const int index = rec[0] / h.modulus;
            if (!resolve(acc, h, rec[0] % h.modulus, 1, slots, out)) continue;
            int elemId;
            acc.locXdb->getElementInfo(code, index, elemId);
            if (elemId == -1) continue;
            resetKey(k, elemId);
            if (!acc.checkResKeyInsertionEN(k)) continue;
            for (int s = 0; s < 3; ++s) {
                if (slots[s].res == nullptr) continue;
                setScalar(v, wordReal(rec, 1 + s));
                slots[s].res->insertKeyVal(k, v);
            }
        }
    }
    DRAVIK_TRACE(fn)
}

// The record layouts of the stress and strain tables.
struct strLayout {
    enum kind { bar, rod, beam, bush, spring, shell, solid, shear };
};

// The layout of the stress or strain table of an element code, with its
// result names (the suffix names the complex form) and, for shells, the
// points of a record and the words before the first.
inline strLayout::kind strSlots(int code, bool strain, const std::string& suffix,
                                std::vector<slot>& slots, int& points, int& header) {
    const std::string Q = strain ? "Strain" : "Stress";
    points = 1;
    header = 0;
    switch (code) {
    case 1:
        slots.resize(3);
        slots[0].name = "Beam Axial " + Q + " for Axial Loads" + suffix;
        slots[1].name = "Beam Axial " + Q + " for Bending Loads" + suffix;
        slots[2].name = "Beam Axial " + Q + " for Total Loads" + suffix;
        return strLayout::bar;
    case 5: case 17:
        slots.resize(2);
        slots[0].name = "Beam Axial " + Q + " for Axial Loads" + suffix;
        slots[1].name = "Beam Shear " + Q + " for Torsion Loads" + suffix;
        return strLayout::rod;
    case 6:
        slots.resize(1);
        slots[0].name = "Beam Axial " + Q + " for Total Loads" + suffix;
        return strLayout::beam;
    case 8: case 16:
        slots.resize(2);
        slots[0].name = "Bush Forces " + Q + " Tensor" + suffix;
        slots[1].name = "Bush Moments " + Q + " Tensor" + suffix;
        slots[0].tensorOrder = slots[1].tensorOrder = 2;
        return strLayout::bush;
    case 13:
        slots.resize(1);
        slots[0].name = "Spring Scalar " + Q + suffix;
        return strLayout::spring;
    case 18:
        slots.resize(2);
        slots[0].name = "Shear Panel " + Q + ", Max" + suffix;
        slots[1].name = "Shear Panel " + Q + ", Average" + suffix;
        return strLayout::shear;
    case 4: case 7: case 9:
        slots.resize(1);
        slots[0].name = Q + " Tensor" + suffix;
        slots[0].tensorOrder = 2;
        return strLayout::solid;
    default:
        points = code == 10 ? 3 : (code == 11 || code == 12) ? 4 : 1;
        header = points == 1 ? 0 : 2;
        slots.resize(strain ? 2 : 1);
        slots[0].name = Q + " Tensor" + suffix;
        slots[0].tensorOrder = 2;
        if (strain) {
            slots[1].name = "Curvature Tensor" + suffix;
            slots[1].tensorOrder = 2;
        }
        return strLayout::shell;
    }
}

// The stress and strain layouts whose complex records are the real ones with
// every value doubled (and, for the beam, a station of other length): they
// are decoded once for both forms. False for the other layouts.
template <class Form, class Acc>
bool strSimpleLayouts(Acc& acc, strLayout::kind layout, const Form& form, const int* rec,
                      result::key& k, std::vector<slot>& slots, result::values& t,
                      result::values& sc) {
    const int P = Form::parts;
    auto scalar = [&](int base, int size, int j) -> const result::values& {
        groupFiller<Form>{form, sc.getVals(), 1, rec, base, size}.set(0, j);
        return sc;
    };
    switch (layout) {
    case strLayout::shear:
        store(slots[0].res, k, scalar(1, 1, 0));
        store(slots[1].res, k, scalar(1 + P, 1, 0));
        return true;
    case strLayout::rod:
        // The real record has a margin between the axial and torsion values.
        if (!acc.checkResKeyInsertionENL(k)) return true;
        store(slots[0].res, k, scalar(1, 1, 0));
        store(slots[1].res, k, scalar(P == 1 ? 4 : 3, 1, 0));
        return true;
    case strLayout::spring:
        if (!acc.checkResKeyInsertionEN(k)) return true;
        store(slots[0].res, k, scalar(1, 1, 0));
        return true;
    case strLayout::bush: {
        if (!acc.checkResKeyInsertionENL(k)) return true;
        t.setCid(-1);
        const groupFiller<Form> f{form, t.getVals(), 6, rec, 1, 6};
        for (int m = 0; m < 2; ++m) {
            f.zero();
            f.set(0, 3 * m);
            f.set(3, 3 * m + 1);
            f.set(5, 3 * m + 2);
            store(slots[m].res, k, t);
        }
        return true;
    }
    case strLayout::beam: {
        using lt = result::key::layerType;
        static const int pointLayers[4] = {lt::PointC, lt::PointD, lt::PointE, lt::PointF};
        // A station: grid, distance, the four point values, then (real
        // form) the extremes and margins.
        const int stationWords = P == 1 ? 12 : 10;
        int noGrid = 0;
        for (int st = 0; st < 11; ++st) {
            const int b = 1 + stationWords * st;
            k.setLayerId(lt::NONE);
            if (!beamStationNode(rec, b, noGrid, k) || !acc.checkResKeyInsertionEN(k)) continue;
            for (int p = 0; p < 4; ++p) {
                k.setLayerId(pointLayers[p]);
                if (acc.checkResKeyInsertionL(k)) store(slots[0].res, k, scalar(b + 2, 4, p));
            }
        }
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Real element stresses and strains.

template <class Acc>
void str(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_str";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        const int code = xdb::tableType::getElType(id);
        const bool strain = id >= 6101 && id <= 6118;
        if (!((id >= 6001 && id <= 6018) || strain) || code == 14 || code == 15)
            invalidTable(fn, name);

        std::vector<slot> slots;
        int points = 1, header = 0;
        const strLayout::kind layout = strSlots(code, strain, "", slots, points, header);
        static const int minSizes[8] = {14, 5, 1 + 12 * 10 + 6, 7, 2, 0, 5, 3};
        const int minSize = layout == strLayout::shell ? header + 17 * points - 4 : minSizes[layout];
        const tableHead h = readTableHead(acc, fn, minSize);
        if (!anyWanted(acc, slots)) return;

        const int recordSize = h.recordSize;
        const float shearFactor = strain ? 0.5f : 1.0f;
        result::key k;
        result::values t, sc;
        t.setNbrVals(6);
        sc.setNbrVals(1);
        sc.setCid(-9999);
        using lt = result::key::layerType;
        static const int pointLayers[4] = {lt::PointC, lt::PointD, lt::PointE, lt::PointF};
        walkElementRecords(acc, h, code, 1, layout == strLayout::bar, fn, slots, out, k,
                           [&](const int* rec, const element* el) {
            auto w = [rec](int i) { return wordReal(rec, i); };
            if (strSimpleLayouts(acc, layout, realForm{}, rec, k, slots, t, sc)) return;
            switch (layout) {
            case strLayout::bar: {
                const float axial = w(5);
                if (slots[0].res && acc.checkResKeyInsertionENL(k))
                    store(slots[0].res, k, (setScalar(sc, axial), sc));
                for (int end = 0; end < 2; ++end) {
                    k.setNodeId(el->getNode(end));
                    k.setLayerId(lt::NONE);
                    if (!acc.checkResKeyInsertionEN(k)) continue;
                    for (int p = 0; p < 4; ++p) {
                        k.setLayerId(pointLayers[p]);
                        if (!acc.checkResKeyInsertionL(k)) continue;
                        const float bending = w(end == 0 ? 1 + p : 10 + p);
                        store(slots[1].res, k, (setScalar(sc, bending), sc));
                        store(slots[2].res, k, (setScalar(sc, axial + bending), sc));
                    }
                }
                break;
            }
            case strLayout::solid: {
                const int n = rec[4];
                // The corner count is file data: every block must lie in the record.
                if (n < 0 || 4 + 21 * static_cast<long long>(n) + 16 >= recordSize) {
                    std::cout << "table \"" << acc.dek.getName() << "\", corner count = " << n
                              << ", record size = " << recordSize << std::endl;
                    DRAVIK_RAISE(fn, "record too short for the table layout");
                }
                const int c = rec[1];
                t.setCid(c >= 0 ? c : -1);
                for (int j = 0; j <= n; ++j) {
                    const int b = 4 + 21 * j;
                    k.setNodeId(j == 0 ? -999 : rec[b]);
                    k.setLayerId(lt::NONE);
                    if (!acc.checkResKeyInsertionEN(k)) continue;
                    setTensor(t, w(b + 1), w(b + 9), w(b + 15), shearFactor * w(b + 2),
                              shearFactor * w(b + 10), shearFactor * w(b + 16));
                    if (acc.checkResKeyInsertionL(k)) store(slots[0].res, k, t);
                }
                break;
            }
            case strLayout::shell: {
                const bool curvature =
                    strain && w(header + 1) == 0.0f && w(header + 9) == -1.0f;
                t.setCid(-1);
                for (int i = 0; i < points; ++i) {
                    const int b = header + 17 * i;
                    k.setNodeId(points > 1 ? rec[b] : -999);
                    k.setLayerId(lt::NONE);
                    if (!acc.checkResKeyInsertionEN(k)) continue;
                    if (slots[0].res) {
                        setTensor(t, w(b + 2), w(b + 3), 0, shearFactor * w(b + 4), 0, 0);
                        k.setLayerId(curvature ? lt::NONE : lt::Z1);
                        if (acc.checkResKeyInsertionL(k)) slots[0].res->insertKeyVal(k, t);
                    }
                    if (curvature) {
                        setTensor(t, -w(b + 10), -w(b + 11), 0, -shearFactor * w(b + 12), 0, 0);
                        k.setLayerId(lt::NONE);
                        if (slots[1].res && acc.checkResKeyInsertionL(k))
                            slots[1].res->insertKeyVal(k, t);
                    } else if (slots[0].res) {
                        setTensor(t, w(b + 10), w(b + 11), 0, shearFactor * w(b + 12), 0, 0);
                        k.setLayerId(lt::Z2);
                        if (acc.checkResKeyInsertionL(k)) slots[0].res->insertKeyVal(k, t);
                    }
                }
                break;
            }
            default:
                break;
            }
        });
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Complex element stresses and strains: every value comes as two words. In
// magnitude/phase form a sign change or a halving acts on the magnitude
// alone, and the total of a bar point is the sum of the complex values.

// (m1, p1) + (m2, p2) of magnitude/phase values, phases in degrees.
inline void addMagPhase(float m1, float p1, float m2, float p2, float& m, float& p) {
    const double rad = 3.14159265358979323846 / 180.0;
    const double re = m1 * std::cos(p1 * rad) + m2 * std::cos(p2 * rad);
    const double im = m1 * std::sin(p1 * rad) + m2 * std::sin(p2 * rad);
    m = static_cast<float>(std::sqrt(re * re + im * im));
    p = static_cast<float>(std::atan2(im, re) / rad);
}

template <class Acc>
void complexStr(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_complexStr";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        const int format = id == 0 ? 1 : xdb::tableType::getFormat(id);
        if (format != 2 && format != 3) {
            std::cout << "format = " << format << std::endl;
            DRAVIK_RAISE(fn, "invalid format");
        }
        const bool mp = format == 3;
        const int code = xdb::tableType::getElType(id);
        const int family = id % 100000 - code;
        const bool strain = family == 6100;
        if ((family != 6000 && !strain) || code == 14 || code == 15) invalidTable(fn, name);

        std::vector<slot> slots;
        int points = 1, header = 0;
        const strLayout::kind layout = strSlots(code, strain, mp ? " (MP)" : " (RI)", slots, points, header);
        static const int minSizes[8] = {19, 5, 111, 13, 3, 0, 5, 5};
        const int minSize = layout == strLayout::shell ? header + 15 * points : minSizes[layout];
        const tableHead h = readTableHead(acc, fn, minSize);
        if (!anyWanted(acc, slots)) return;

        const int recordSize = h.recordSize;
        const float shearFactor = strain ? 0.5f : 1.0f;
        const float shearFactor2 = strain && !mp ? 0.5f : 1.0f;
        result::key k;
        result::values t, sc;
        t.setNbrVals(12);
        sc.setNbrVals(2);
        sc.setCid(-9999);
        using lt = result::key::layerType;
        static const int pointLayers[4] = {lt::PointC, lt::PointD, lt::PointE, lt::PointF};
        walkElementRecords(acc, h, code, format, layout == strLayout::bar, fn, slots, out, k,
                           [&](const int* rec, const element* el) {
            auto w = [rec](int i) { return wordReal(rec, i); };
            auto scalar = [&sc](float a, float b) -> const result::values& {
                sc.getVals()[0] = a;
                sc.getVals()[1] = b;
                return sc;
            };
            float* tv = t.getVals();
            if (strSimpleLayouts(acc, layout, complexForm{mp}, rec, k, slots, t, sc)) return;
            switch (layout) {
            case strLayout::bar: {
                const float a1 = w(5), a2 = w(10);
                if (slots[0].res && acc.checkResKeyInsertionENL(k))
                    store(slots[0].res, k, scalar(a1, a2));
                for (int end = 0; end < 2; ++end) {
                    k.setNodeId(el->getNode(end));
                    k.setLayerId(lt::NONE);
                    if (!acc.checkResKeyInsertionEN(k)) continue;
                    for (int p = 0; p < 4; ++p) {
                        k.setLayerId(pointLayers[p]);
                        if (!acc.checkResKeyInsertionL(k)) continue;
                        const float b1 = w(end == 0 ? 1 + p : 11 + p);
                        const float b2 = w(end == 0 ? 6 + p : 15 + p);
                        store(slots[1].res, k, scalar(b1, b2));
                        if (mp) {
                            float m, ph;
                            addMagPhase(a1, a2, b1, b2, m, ph);
                            store(slots[2].res, k, scalar(m, ph));
                        } else {
                            store(slots[2].res, k, scalar(a1 + b1, a2 + b2));
                        }
                    }
                }
                break;
            }
            case strLayout::solid: {
                const int n = rec[4];
                if (n < 0 || 4 + 13 * static_cast<long long>(n) + 12 >= recordSize) {
                    std::cout << "table \"" << acc.dek.getName() << "\", corner count = " << n
                              << ", record size = " << recordSize << std::endl;
                    DRAVIK_RAISE(fn, "record too short for the table layout");
                }
                const int c = rec[1];
                t.setCid(c >= 0 ? c : -1);
                for (int j = 0; j <= n; ++j) {
                    const int b = 4 + 13 * j;
                    k.setNodeId(j == 0 ? -999 : rec[b]);
                    k.setLayerId(lt::NONE);
                    if (!acc.checkResKeyInsertionEN(k)) continue;
                    for (int i = 0; i < 12; ++i) tv[i] = w(b + 1 + i);
                    for (int i = 3; i < 6; ++i) {
                        tv[i] *= shearFactor;
                        tv[6 + i] *= shearFactor2;
                    }
                    if (acc.checkResKeyInsertionL(k)) store(slots[0].res, k, t);
                }
                break;
            }
            case strLayout::shell: {
                const bool curvature =
                    strain && w(header + 1) == 0.0f && w(header + 8) == -1.0f;
                t.setCid(-1);
                for (int i = 0; i < points; ++i) {
                    const int b = header + 15 * i;
                    k.setNodeId(points > 1 ? rec[b] : -999);
                    k.setLayerId(lt::NONE);
                    if (!acc.checkResKeyInsertionEN(k)) continue;
                    auto fibre = [&](int f, bool negate) {
                        for (int c = 0; c < 12; ++c) tv[c] = 0.0f;
                        const int o = b + 2 + 7 * f;
                        const float sign = negate ? -1.0f : 1.0f;
                        const float sign2 = negate && !mp ? -1.0f : 1.0f;
                        tv[0] = sign * w(o);
                        tv[6] = sign2 * w(o + 1);
                        tv[1] = sign * w(o + 2);
                        tv[7] = sign2 * w(o + 3);
                        tv[3] = sign * shearFactor * w(o + 4);
                        tv[9] = sign2 * shearFactor2 * w(o + 5);
                    };
                    if (slots[0].res) {
                        fibre(0, false);
                        k.setLayerId(curvature ? lt::NONE : lt::Z1);
                        if (acc.checkResKeyInsertionL(k)) slots[0].res->insertKeyVal(k, t);
                    }
                    if (curvature) {
                        fibre(1, true);
                        k.setLayerId(lt::NONE);
                        if (slots[1].res && acc.checkResKeyInsertionL(k))
                            slots[1].res->insertKeyVal(k, t);
                    } else if (slots[0].res) {
                        fibre(1, false);
                        k.setLayerId(lt::Z2);
                        if (acc.checkResKeyInsertionL(k)) slots[0].res->insertKeyVal(k, t);
                    }
                }
                break;
            }
            default:
                break;
            }
        });
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Composite ply stresses and strains. The first ply of an element is met by
// the table walk; the others follow a chain of links, read through a copy of
// the cursor that steps record by record. Every ply entry is keyed at the
// mid sub-layer of its ply, in the ply system; strain shears are halved.

template <class Acc>
void composite(Acc& acc, resultMap& out) {
    const char* const fn = "xdb::dispatch_composite";
    try {
        const std::string& name = acc.dek.getName();
        const int id = xdb::tableType::getIdFromName(name);
        if (id != 3002 && id != 3003 && id != 3102 && id != 3103) invalidTable(fn, name);
        const int code = xdb::tableType::getElType(id);
        const bool strain = id < 3100;
        const float shearFactor = strain ? 0.5f : 1.0f;
        std::vector<slot> slots(1);
        slots[0].name = strain ? "Strain Tensor" : "Stress Tensor";
        slots[0].tensorOrder = 2;
        readTableHead(acc, fn, 8);
        if (!anyWanted(acc, slots) || !result::bLayeredResultsReadingEnabled) return;

        const int* header = acc.searchExactKey(0);
        if (header == nullptr) {
            std::cout << "table \"" << name << "\" has no header record" << std::endl;
            DRAVIK_RAISE(fn, "invalid record key modulus");
        }
        Acc aux(acc);
        aux.algorithm = 1;
        tableHead h = readTableHead(acc, fn, 8);
        h.modulus = header[1];
        if (h.modulus <= 0) {
            std::cout << "table \"" << name << "\", modulus = " << h.modulus << std::endl;
            DRAVIK_RAISE(fn, "invalid record key modulus");
        }

        result::key k;
        result::values v;
        v.setNbrVals(6);
        v.setCid(-4);
        for (const int* rec = ++acc; rec != nullptr; rec = ++acc) {
            if (rec[0] <= 0) continue;
            const int index = rec[0] / h.modulus;
            int elemId;
            acc.locXdb->getElementInfo(code, index, elemId);
            if (elemId == -1) continue;
            if (!resolve(acc, h, rec[0] % h.modulus, 1, slots, out)) continue;
            resetKey(k, elemId);
            if (!acc.checkResKeyInsertionE(k)) continue;
            const int* ply = rec;
            while (ply != nullptr) {
                const int link = ply[1];
                k.setLayerId(ply[2]);
                k.setSubLayerId(result::key::subLayerType::Mid);
                if (acc.checkResKeyInsertionENL(k) && result::key::subLayerType::bMidEnabled &&
                    acc.checkResKeyInsertionS(k)) {
                    setTensor(v, wordReal(ply, 3), wordReal(ply, 4), 0.0f,
                              shearFactor * wordReal(ply, 5), shearFactor * wordReal(ply, 7),
                              shearFactor * wordReal(ply, 6));
                    slots[0].res->insertKeyVal(k, v);
                }
                if (link == 0) break;
                // A link that leads nowhere ends the chain.
                ply = ply == rec ? aux.searchExactKey(link) : ++aux;
            }
        }
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Grid point force balances: the GPFP table gives, per grid and case, the
// key of the grid's first GPFV row; the rows follow one another.

template <class Acc>
void gpforce(Acc& acc, Acc& acc2, resultMap& out) {
    const char* const fn = "xdb::dispatch_gpforce";
    try {
        static const char* const names[10] = {
            "Grid Point Forces, Internal Forces", "Grid Point Forces, Internal Moments",
            "Grid Point Forces, Applied Forces",  "Grid Point Forces, Applied Moments",
            "Grid Point Forces, SPC Forces",      "Grid Point Forces, SPC Moments",
            "Grid Point Forces, MPC Forces",      "Grid Point Forces, MPC Moments",
            "Grid Point Forces, Reaction Forces", "Grid Point Forces, Reaction Moments"};
        std::vector<slot> slots(10);
        for (int i = 0; i < 10; ++i) {
            slots[i].name = names[i];
            slots[i].tensorOrder = 1;
        }
        const tableHead h = readTableHead(acc, fn, 2);
        if (acc2.locHead == nullptr || acc2.locHead->size() < 17 || acc2.locHead->at(16) < 9) {
            std::cout << "table \"" << acc2.dek.getName() << "\": rows of fewer than 9 words"
                      << std::endl;
            DRAVIK_RAISE(fn, "record too short for the table layout");
        }
        if (!anyWanted(acc, slots)) return;
        acc2.algorithm = 1;

        result::key k;
        result::values f, m;
        f.setNbrVals(3);
        m.setNbrVals(3);
        auto get = [&](int i, int lcId2) -> result* {
            return acc.getLoadCaseInfo(h.lcId1, lcId2, slots[i].name, h.approach, 1, 1,
                                       slots[i].cache, out);
        };
        auto put = [&](int i, int lcId2, const result::values& val) {
            if (result* r = get(i, lcId2)) r->insertKeyVal(k, val);
        };
        for (const int* rec = ++acc; rec != nullptr; rec = ++acc) {
            if (rec[0] <= 0) continue;
            const int index = rec[0] / h.modulus;
            const int lcId2 = rec[0] % h.modulus;
            result* internalF = get(0, lcId2);
            result* internalM = get(1, lcId2);
            int extId, code, cid;
            acc.locXdb->getNodeInfo(index, extId, code, cid);
            resetKey(k, -999);
            k.setNodeId(extId);
            if (!acc.checkResKeyInsertionN(k)) continue;
            f.setCid(cid);
            m.setCid(cid);
            // A row key that finds nothing, or a table that ends within a
            // chain, ends the grid's rows.
            for (const int* row = acc2.searchExactKey(rec[1]); row != nullptr;) {
                const int more = row[1];
                const int kind = row[2];
                k.setElemId(kind > 0 ? kind : -999);
                if (acc.checkResKeyInsertionEN(k)) {
                    float* fv = f.getVals();
                    float* mv = m.getVals();
                    for (int i = 0; i < 3; ++i) {
                        fv[i] = wordReal(row, 3 + i);
                        mv[i] = wordReal(row, 6 + i);
                    }
                    if (kind >= 0) {
                        store(internalF, k, f);
                        store(internalM, k, m);
                    } else if (kind >= -3) {
                        const int s = kind == -1 ? 2 : kind == -2 ? 4 : 6;
                        put(s, lcId2, f);
                        put(s + 1, lcId2, m);
                        if (kind != -1) {
                            put(8, lcId2, f);
                            put(9, lcId2, m);
                        }
                    } else {
                        std::cout << "elemId = " << kind << std::endl;
                        DRAVIK_RAISE(fn, "invalid element type");
                    }
                }
                const int* next = ++acc2;
                if (more == 0) break;
                row = next;
            }
        }
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// Routing of a table to its decoder by the type id of its name. Tables of no
// type (id 0) and the GPFV tables, read with their GPFP table, are passed
// over; a table kind whose decoder this build lacks is refused rather than
// silently left out of the extraction.
template <class Acc>
void dispatch(Acc& acc, Acc& acc2, resultMap& out) {
    const char* const fn = "xdb::dispatch";
    try {
        const int id = xdb::tableType::getIdFromName(acc.dek.getName());
        if (id == 0 || id == 51100) return;
        if (id == 51000) return gpforce(acc, acc2, out);
        if (id == 3002 || id == 3003 || id == 3102 || id == 3103) return composite(acc, out);
        if (id >= 53000 && id <= 53300 && id % 100 == 0) return nodalTR(acc, out);
        if (id == 52000) return nodalS(acc, out);
        if (id >= 153000 && id % 100 == 0 && id % 100000 >= 53000 && id % 100000 <= 53500)
            return complexNodalTR(acc, out);
        if (id >= 5001 && id <= 5018) return heatGQ(acc, out);
        if (id >= 4001 && id <= 4218) return energy(acc, out);
        if (id >= 2001 && id <= 2018) return force(acc, out);
        if ((id >= 102001 && id <= 102018) || (id >= 202001 && id <= 202018))
            return complexForce(acc, out);
        if ((id >= 6001 && id <= 6018) || (id >= 6101 && id <= 6118)) return str(acc, out);
        if (id >= 106001 && (id % 100000) / 100 >= 60 && (id % 100000) / 100 <= 61)
            return complexStr(acc, out);
        std::cout << "tableName = \"" << acc.dek.getName() << "\"" << std::endl;
        DRAVIK_RAISE(fn, "no decoder for this table kind");
    }
    DRAVIK_TRACE(fn)
}

// ---------------------------------------------------------------------------
// The names of the results that a table of this name yields, added to the
// set (nothing for a name that is no result table): the decoder of the table
// is asked for them by a cursor that wants none and reads nothing.

struct nameProbe {
    xdb::dictEntryKey dek;
    std::vector<int> head = std::vector<int>(24, 0);
    const std::vector<int>* locHead = &head;
    int modulus = 1;
    int algorithm = 1;
    std::string lcName;
    std::set<std::string>* names = nullptr;
    xdb* locXdb = nullptr;
    const dataBase* locDb = nullptr;

    bool filtersCheckResult_LcRes(const std::string&, const std::string& resName) const {
        names->insert(resName);
        return false;
    }
    // Never reached: a probe wants no result.
    const int* operator++() { return nullptr; }
    const int* getPtr() const { return nullptr; }
    const int* searchExactKey(int) { return nullptr; }
    result* getLoadCaseInfo(int, int, const std::string&, int, int, int, lcCache&, resultMap&) {
        return nullptr;
    }
    bool checkResKeyInsertionE(const result::key&) const { return false; }
    bool checkResKeyInsertionN(const result::key&) const { return false; }
    bool checkResKeyInsertionEN(const result::key&) const { return false; }
    bool checkResKeyInsertionL(const result::key&) const { return false; }
    bool checkResKeyInsertionENL(const result::key&) const { return false; }
    bool checkResKeyInsertionS(const result::key&) const { return false; }
};

inline void tableResultNames(const std::string& tableName, std::set<std::string>& names) {
    const int id = xdb::tableType::getIdFromName(tableName);
    if (id == 0) return;
    nameProbe probe;
    probe.dek.init(id == 51100 ? std::string("GPFP") : tableName, 0);
    probe.head[16] = 1 << 20;
    probe.names = &names;
    nameProbe probe2(probe);
    probe2.locHead = &probe2.head;
    resultMap none;
    dispatch(probe, probe2, none);
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
