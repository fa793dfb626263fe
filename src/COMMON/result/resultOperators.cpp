#include "COMMON/result/result.hpp"

#include <complex>
#include <utility>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/util/err.hpp"

// Every operator builds its outcome in a result of its own and moves it into
// the output result at the end: a failure leaves the output as it was, and an
// operand may be the output result itself.
//
// Results hold millions of entries. The operands are walked in key order (two
// operands in one simultaneous pass, no key is looked up), the outcome is
// appended at the end of its map, and one working record, vector and matrix
// serve every entry of a call.

namespace dravik {

using algebra::matrix3;
using algebra::vector3;

namespace {

typedef result::dataMap dataMap;
typedef dataMap::value_type entry;

const char* const formatNotReal = "Result operator format must be Real.";
const char* const scalarDivisorOnly = "only division by scalar result is allowed.";
const char* const unexpectedProduct = "unexpected type of multiplication.";
const char* const incompatibleCids = "incompatible coordinate systems";

// The coordinate-system id of outcomes that belong to no system.
const int noCid = -9999;

// The value of a scalar entry: its first one, further values are not read. A
// record without any value is refused rather than read past its end.
inline float scalarOf(const result::values& v, const char* function) {
    if (v.getNbrVals() < 1) DRAVIK_RAISE(function, "scalar entry without value.");
    return v.getConstVals()[0];
}

// The outcome is produced in ascending key order: the end of the map is
// always the place of the next entry.
inline dataMap::iterator append(dataMap& out, const result::key& k, const result::values& v) {
    return out.emplace_hint(out.end(), k, v);
}

// One outcome entry per entry of in, under the same key: set(record, work)
// writes the values and the id of the working record, of nbrVals values,
// whose copy is stored.
template <class Set>
void mapEntries(const dataMap& in, dataMap& out, int nbrVals, Set set) {
    if (in.empty()) return;
    result::values work;
    work.setNbrVals(nbrVals);
    for (const entry& e : in) {
        set(e.second, work);
        append(out, e.first, work);
    }
}

// The simultaneous walk over two operands, in key order: both(ea, eb) for the
// keys that both hold, onlyA and onlyB for the others, tails included.
template <class Both, class OnlyA, class OnlyB>
void walkUnion(const dataMap& a, const dataMap& b, Both both, OnlyA onlyA, OnlyB onlyB) {
    auto ia = a.begin();
    auto ib = b.begin();
    while (ia != a.end() && ib != b.end()) {
        if (ia->first < ib->first) {
            onlyA(*ia);
            ++ia;
        } else if (ib->first < ia->first) {
            onlyB(*ib);
            ++ib;
        } else {
            both(*ia, *ib);
            ++ia;
            ++ib;
        }
    }
    for (; ia != a.end(); ++ia) onlyA(*ia);
    for (; ib != b.end(); ++ib) onlyB(*ib);
}

// The same walk restricted to the keys that both operands hold.
template <class Both>
void walkCommon(const dataMap& a, const dataMap& b, Both both) {
    auto ia = a.begin();
    auto ib = b.begin();
    while (ia != a.end() && ib != b.end()) {
        if (ia->first < ib->first) {
            ++ia;
        } else if (ib->first < ia->first) {
            ++ib;
        } else {
            both(*ia, *ib);
            ++ia;
            ++ib;
        }
    }
}

// The checks of the operators with a constant that accept one tensor order:
// the tensor order is tested before the format.
void checkOrderThenFormat(const result& r, int order, const char* orderMessage,
                          const char* orderFunction, const char* formatFunction) {
    if (r.getTensorOrder() != order) DRAVIK_RAISE(orderFunction, orderMessage);
    if (r.getFormat() != 1) DRAVIK_RAISE(formatFunction, formatNotReal);
}

// ---------------------------------------------------------------------------
// Sums and differences of two results

struct sumOfResults {
    static constexpr const char* label = "result::addition";
    static constexpr const char* unexpected = "unexpected type of addition.";
    static float apply(float a, float b) { return a + b; }
    static void apply(vector3& r, const vector3& a, const vector3& b) { r.sum(a, b); }
    static void apply(matrix3& r, const matrix3& a, const matrix3& b) { r.sum(a, b); }
    static void onlySecond(dataMap& out, const entry& e) { append(out, e.first, e.second); }
    static void secondAlone(result& out, const result& second) { out = second; }
    static void call(result& out, const result& a, const result& b) { out.addition(a, b); }
};

struct differenceOfResults {
    static constexpr const char* label = "result::substraction";
    static constexpr const char* unexpected = "unexpected type of substraction.";
    static float apply(float a, float b) { return a - b; }
    static void apply(vector3& r, const vector3& a, const vector3& b) { r.diff(a, b); }
    static void apply(matrix3& r, const matrix3& a, const matrix3& b) { r.diff(a, b); }
    static void onlySecond(dataMap& out, const entry& e) {
        append(out, e.first, e.second)->second *= -1.0f;
    }
    static void secondAlone(result& out, const result& second) {
        out.multiplication(-1.0f, second);
    }
    static void call(result& out, const result& a, const result& b) {
        out.substraction(a, b);
    }
};

// The real path: both operands of format 1. outData is the map of out.
template <class Op>
void combineReal(const result& first, const result& second, result& out, dataMap& outData) {
    if (second.getData().empty()) {
        out = first;
        return;
    }
    if (first.getData().empty()) {
        Op::secondAlone(out, second);
        return;
    }
    const int order = first.getTensorOrder();
    if (order != second.getTensorOrder()) DRAVIK_RAISE(Op::label, "tensor orders mismatch.");
    if (order < 0 || order > 2) DRAVIK_RAISE(Op::label, Op::unexpected);
    out.copyGeneralData(first);

    static const int counts[3] = {1, 3, 6};
    result::values work;
    work.setNbrVals(counts[order]);
    vector3 va, vb, vr;
    matrix3 ta, tb, tr;
    walkUnion(
        first.getData(), second.getData(),
        [&](const entry& ea, const entry& eb) {
            const result::values& a = ea.second;
            const result::values& b = eb.second;
            if (a.getCid() != b.getCid()) DRAVIK_RAISE(Op::label, incompatibleCids);
            if (order == 0) {
                work.getVals()[0] = Op::apply(scalarOf(a, Op::label), scalarOf(b, Op::label));
            } else if (order == 1) {
                va.fillFromVectorialResult(a);
                vb.fillFromVectorialResult(b);
                Op::apply(vr, va, vb);
                vr.transferToVectorialResult(work);
            } else {
                ta.fillFromTensorialResult(a);
                tb.fillFromTensorialResult(b);
                Op::apply(tr, ta, tb);
                tr.transferToTensorialResult(work);
            }
            work.setCid(a.getCid());
            append(outData, ea.first, work);
        },
        [&](const entry& e) { append(outData, e.first, e.second); },
        [&](const entry& e) { Op::onlySecond(outData, e); });
}

// The complex path: at least one operand is complex. The real parts and the
// imaginary parts are combined as real results and joined again, in the
// magnitude/phase form when the first complex operand holds it. One pair of
// part results serves both halves, to keep fewer copies of big results alive.
template <class Op>
void combineComplex(const result& first, const result& second, result& target) {
    const int reference = first.getFormat() == 1 ? second.getFormat() : first.getFormat();
    result re, im;
    {
        result a, b;
        a.set2Rof(first);
        b.set2Rof(second);
        Op::call(re, a, b);
        a.set2Iof(first);
        b.set2Iof(second);
        Op::call(im, a, b);
    }
    result out;
    out.assembleComplex(2, re, im);
    if (reference == 3) out.set2MP();
    target = std::move(out);
}

// ---------------------------------------------------------------------------
// Products and quotients by a real number

struct productByReal {
    static constexpr const char* label = "result::multiplication";
    static constexpr const char* unexpected = "unexpected type of multiplication.";
    static float apply(float v, float F) { return v * F; }
    static void apply(vector3& r, const vector3& v, float F) { r.mult(v, F); }
    static void apply(matrix3& r, const matrix3& t, float F) { r.mult(t, F); }
    static void call(result& out, const result& in, float F) { out.multiplication(in, F); }
};

struct quotientByReal {
    static constexpr const char* label = "result::division";
    static constexpr const char* unexpected = "unexpected type of division.";
    static float apply(float v, float F) { return v / F; }
    static void apply(vector3& r, const vector3& v, float F) { r.div(v, F); }
    static void apply(matrix3& r, const matrix3& t, float F) { r.div(t, F); }
    static void call(result& out, const result& in, float F) { out.division(in, F); }
};

// The real path: an operand of format 1. outData is the map of out.
template <class Op>
void scaleReal(const result& first, float F, result& out, dataMap& outData) {
    out.copyGeneralData(first);
    switch (first.getTensorOrder()) {
    case 0:
        mapEntries(first.getData(), outData, 1, [F](const result::values& v, result::values& w) {
            w.getVals()[0] = Op::apply(scalarOf(v, Op::label), F);
            w.setCid(noCid);
        });
        break;
    case 1: {
        vector3 in, r;
        mapEntries(first.getData(), outData, 3,
                   [&](const result::values& v, result::values& w) {
                       in.fillFromVectorialResult(v);
                       Op::apply(r, in, F);
                       r.transferToVectorialResult(w);
                       w.setCid(v.getCid());
                   });
        break;
    }
    case 2: {
        matrix3 in, r;
        mapEntries(first.getData(), outData, 6,
                   [&](const result::values& v, result::values& w) {
                       in.fillFromTensorialResult(v);
                       Op::apply(r, in, F);
                       r.transferToTensorialResult(w);
                       w.setCid(v.getCid());
                   });
        break;
    }
    default:
        DRAVIK_RAISE(Op::label, Op::unexpected);
    }
}

// The complex path: the real and imaginary parts are scaled as real results
// and joined again; a magnitude/phase operand gives a magnitude/phase outcome.
template <class Op>
void scaleComplex(const result& first, float F, result& target) {
    const int format = first.getFormat();
    result re, im;
    {
        result part;
        part.set2Rof(first);
        Op::call(re, part, F);
        part.set2Iof(first);
        Op::call(im, part, F);
    }
    result out;
    out.assembleComplex(2, re, im);
    if (format == 3) out.set2MP();
    target = std::move(out);
}

} // namespace

// ---------------------------------------------------------------------------
// Two results

void result::addition(const result& first, const result& second) {
    try {
        if (first.format == 1 && second.format == 1) {
            result out;
            combineReal<sumOfResults>(first, second, out, out.data);
            *this = std::move(out);
        } else {
            combineComplex<sumOfResults>(first, second, *this);
        }
    }
    DRAVIK_TRACE("result::addition")
}

void result::substraction(const result& first, const result& second) {
    try {
        if (first.format == 1 && second.format == 1) {
            result out;
            combineReal<differenceOfResults>(first, second, out, out.data);
            *this = std::move(out);
        } else {
            combineComplex<differenceOfResults>(first, second, *this);
        }
    }
    DRAVIK_TRACE("result::substraction")
}

void result::multiplication(const result& first, const result& second) {
    try {
        const char* const function =
            "result::multiplication(const result &first,const result &second)";
        if (first.format != 1) DRAVIK_RAISE(function, "Result operators formats must be Real.");
        if (second.format != 1) DRAVIK_RAISE(function, "Result operators formats must be Real.");
        result out;
        out.copyGeneralData(first);
        if (first.data.empty() || second.data.empty()) {
            *this = std::move(out);
            return;
        }
        // Computed wide: no tensor order can overflow it.
        const long long multType = 3LL * first.tensorOrder + second.tensorOrder + 1;
        if (multType < 1 || multType > 9) DRAVIK_RAISE("result::multiplication", unexpectedProduct);
        static const int orders[10] = {-1, 0, 1, 2, 1, 0, 1, 2, 1, 2};
        static const int counts[3] = {1, 3, 6};
        const int type = static_cast<int>(multType);
        out.tensorOrder = orders[type];

        const char* const label = "result::multiplication";
        // Products of a vector or a tensor by a tensor, and the dot and scalar
        // products, need both entries in one system.
        const bool sameCid = type == 1 || type == 5 || type == 6 || type == 8 || type == 9;
        values work;
        work.setNbrVals(counts[out.tensorOrder]);
        vector3 va, vb, vr;
        matrix3 ta, tb, tr;
        walkCommon(first.data, second.data, [&](const entry& ea, const entry& eb) {
            const values& a = ea.second;
            const values& b = eb.second;
            if (sameCid && a.getCid() != b.getCid()) DRAVIK_RAISE(label, incompatibleCids);
            switch (type) {
            case 1:
                work.getVals()[0] = scalarOf(a, label) * scalarOf(b, label);
                work.setCid(noCid);
                break;
            case 2: {
                const float s = scalarOf(a, label);
                vb.fillFromVectorialResult(b);
                vr.mult(s, vb);
                vr.transferToVectorialResult(work);
                work.setCid(b.getCid());
                break;
            }
            case 3: {
                const float s = scalarOf(a, label);
                tb.fillFromTensorialResult(b);
                tr.mult(s, tb);
                tr.transferToTensorialResult(work);
                work.setCid(b.getCid());
                break;
            }
            case 4: {
                va.fillFromVectorialResult(a);
                const float s = scalarOf(b, label);
                vr.mult(va, s);
                vr.transferToVectorialResult(work);
                work.setCid(a.getCid());
                break;
            }
            case 5:
                va.fillFromVectorialResult(a);
                vb.fillFromVectorialResult(b);
                work.getVals()[0] = algebra::scalMult(va, vb);
                work.setCid(noCid);
                break;
            case 6:
                va.fillFromVectorialResult(a);
                tb.fillFromTensorialResult(b);
                vr.mult(va, tb);
                vr.transferToVectorialResult(work);
                work.setCid(a.getCid());
                break;
            case 7: {
                ta.fillFromTensorialResult(a);
                const float s = scalarOf(b, label);
                tr.mult(ta, s);
                tr.transferToTensorialResult(work);
                work.setCid(a.getCid());
                break;
            }
            case 8:
                ta.fillFromTensorialResult(a);
                vb.fillFromVectorialResult(b);
                vr.mult(ta, vb);
                vr.transferToVectorialResult(work);
                work.setCid(a.getCid());
                break;
            default:
                // The product of two symmetric tensors is stored as it comes:
                // C(1,0), C(2,1) and C(0,2) are not kept.
                ta.fillFromTensorialResult(a);
                tb.fillFromTensorialResult(b);
                tr.mult(ta, tb);
                tr.transferToTensorialResult(work);
                work.setCid(a.getCid());
                break;
            }
            append(out.data, ea.first, work);
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::division(const result& first, const result& second) {
    try {
        const char* const function = "result::division(const result &first,const result &second)";
        if (first.format != 1) DRAVIK_RAISE(function, "Result operators formats must be Real.");
        if (second.format != 1) DRAVIK_RAISE(function, "Result operators formats must be Real.");
        const char* const label = "result::division";
        if (second.tensorOrder != 0) DRAVIK_RAISE(label, scalarDivisorOnly);
        const int order = first.tensorOrder;
        if (order < 0 || order > 2) DRAVIK_RAISE(label, "unexpected type of division.");
        result out;
        out.copyGeneralData(first);

        static const int counts[3] = {1, 3, 6};
        values work;
        work.setNbrVals(counts[order]);
        vector3 va, vr;
        matrix3 ta, tr;
        walkCommon(first.data, second.data, [&](const entry& ea, const entry& eb) {
            const values& a = ea.second;
            const values& b = eb.second;
            if (a.getCid() != b.getCid()) DRAVIK_RAISE(label, incompatibleCids);
            const float s = scalarOf(b, label);
            if (order == 0) {
                work.getVals()[0] = scalarOf(a, label) / s;
                work.setCid(noCid);
            } else if (order == 1) {
                va.fillFromVectorialResult(a);
                vr.div(va, s);
                vr.transferToVectorialResult(work);
                work.setCid(a.getCid());
            } else {
                ta.fillFromTensorialResult(a);
                tr.div(ta, s);
                tr.transferToTensorialResult(work);
                work.setCid(a.getCid());
            }
            append(out.data, ea.first, work);
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::division")
}

// ---------------------------------------------------------------------------
// A result and a real number

void result::addition(const result& first, float F) {
    try {
        const char* const function = "result::addition(const result &first,float F)";
        checkOrderThenFormat(first, 0, "result must be scalar.", function, function);
        result out;
        out.copyGeneralData(first);
        mapEntries(first.data, out.data, 1, [F, function](const values& v, values& w) {
            w.setCid(v.getCid());
            w.getVals()[0] = F + scalarOf(v, function);
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::addition")
}

void result::addition(float F, const result& second) {
    try {
        addition(second, F);
        name.clear();
    }
    DRAVIK_TRACE("result::addition")
}

void result::substraction(const result& first, float F) {
    try {
        const char* const function = "result::substraction(const result &first,float F)";
        checkOrderThenFormat(first, 0, "result must be scalar.", function, function);
        result out;
        out.copyGeneralData(first);
        mapEntries(first.data, out.data, 1, [F, function](const values& v, values& w) {
            w.setCid(v.getCid());
            w.getVals()[0] = scalarOf(v, function) - F;
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::substraction(float F, const result& second) {
    try {
        const char* const function = "result::substraction(float F,const result &second)";
        checkOrderThenFormat(second, 0, "result must be scalar.", function, function);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        // F - v itself, not a negated difference: 0 - 0 is +0.
        mapEntries(second.data, out.data, 1, [F, function](const values& v, values& w) {
            w.setCid(v.getCid());
            w.getVals()[0] = F - scalarOf(v, function);
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::multiplication(const result& first, float F) {
    try {
        if (first.format == 1) {
            result out;
            scaleReal<productByReal>(first, F, out, out.data);
            *this = std::move(out);
        } else {
            scaleComplex<productByReal>(first, F, *this);
        }
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::multiplication(float F, const result& second) {
    try {
        multiplication(second, F);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::division(const result& first, float F) {
    try {
        if (first.format == 1) {
            result out;
            scaleReal<quotientByReal>(first, F, out, out.data);
            *this = std::move(out);
        } else {
            scaleComplex<quotientByReal>(first, F, *this);
        }
    }
    DRAVIK_TRACE("result::division")
}

void result::division(float F, const result& second) {
    try {
        if (second.format != 1)
            DRAVIK_RAISE("result::division(float F,const result &second)", formatNotReal);
        const char* const label = "result::division";
        if (second.tensorOrder != 0) DRAVIK_RAISE(label, scalarDivisorOnly);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        mapEntries(second.data, out.data, 1, [F, label](const values& v, values& w) {
            w.getVals()[0] = F / scalarOf(v, label);
            w.setCid(noCid);
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::division")
}

// ---------------------------------------------------------------------------
// A result and a vector

void result::addition(const result& first, const vector3& V) {
    try {
        const char* const function = "result::addition(const result &first,const vector3 &V)";
        checkOrderThenFormat(first, 1, "result must be vectorial.", function, function);
        result out;
        out.copyGeneralData(first);
        vector3 in, r;
        mapEntries(first.data, out.data, 3, [&](const values& v, values& w) {
            in.fillFromVectorialResult(v);
            r.sum(in, V);
            r.transferToVectorialResult(w);
            w.setCid(v.getCid());
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::addition")
}

void result::addition(const vector3& V, const result& second) {
    try {
        addition(second, V);
        name.clear();
    }
    DRAVIK_TRACE("result::addition")
}

void result::substraction(const result& first, const vector3& V) {
    try {
        const char* const function = "result::substraction(const result &first,const vector3 &V)";
        checkOrderThenFormat(first, 1, "result must be vectorial.", function, function);
        result out;
        out.copyGeneralData(first);
        vector3 in, r;
        mapEntries(first.data, out.data, 3, [&](const values& v, values& w) {
            in.fillFromVectorialResult(v);
            r.diff(in, V);
            r.transferToVectorialResult(w);
            w.setCid(v.getCid());
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::substraction(const vector3& V, const result& second) {
    try {
        const char* const function =
            "result::substraction(const vector3 &V,const result &second)";
        checkOrderThenFormat(second, 1, "result must be vectorial.", function, function);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        vector3 in, r;
        mapEntries(second.data, out.data, 3, [&](const values& v, values& w) {
            in.fillFromVectorialResult(v);
            r.diff(V, in);
            r.transferToVectorialResult(w);
            w.setCid(v.getCid());
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::multiplication(const result& first, const vector3& V) {
    try {
        if (first.format != 1)
            DRAVIK_RAISE("result::multiplication(const result &first,const vector3 &V)",
                         formatNotReal);
        result out;
        out.copyGeneralData(first);
        const char* const label = "result::multiplication";
        vector3 in, r;
        matrix3 t;
        switch (first.tensorOrder) {
        case 0:
            out.tensorOrder = 1;
            mapEntries(first.data, out.data, 3, [&](const values& v, values& w) {
                r.mult(V, scalarOf(v, label));
                r.transferToVectorialResult(w);
                w.setCid(v.getCid());
            });
            break;
        case 1:
            out.tensorOrder = 0;
            mapEntries(first.data, out.data, 1, [&](const values& v, values& w) {
                in.fillFromVectorialResult(v);
                w.getVals()[0] = algebra::scalMult(in, V);
                w.setCid(noCid);
            });
            break;
        case 2:
            out.tensorOrder = 1;
            mapEntries(first.data, out.data, 3, [&](const values& v, values& w) {
                t.fillFromTensorialResult(v);
                r.mult(t, V);
                r.transferToVectorialResult(w);
                w.setCid(v.getCid());
            });
            break;
        default:
            DRAVIK_RAISE(label, unexpectedProduct);
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::multiplication(const vector3& V, const result& second) {
    try {
        if (second.format != 1)
            DRAVIK_RAISE("result::multiplication(const vector3 &V,const result &second)",
                         formatNotReal);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        const char* const label = "result::multiplication";
        vector3 in, r;
        matrix3 t;
        switch (second.tensorOrder) {
        case 0:
            // A vector scaled by a real number: the outcome lies in system 0.
            out.tensorOrder = 1;
            mapEntries(second.data, out.data, 3, [&](const values& v, values& w) {
                r.mult(V, scalarOf(v, label));
                r.transferToVectorialResult(w);
                w.setCid(0);
            });
            break;
        case 1:
            out.tensorOrder = 0;
            mapEntries(second.data, out.data, 1, [&](const values& v, values& w) {
                in.fillFromVectorialResult(v);
                w.getVals()[0] = algebra::scalMult(V, in);
                w.setCid(noCid);
            });
            break;
        case 2:
            out.tensorOrder = 1;
            mapEntries(second.data, out.data, 3, [&](const values& v, values& w) {
                t.fillFromTensorialResult(v);
                r.mult(V, t);
                r.transferToVectorialResult(w);
                w.setCid(v.getCid());
            });
            break;
        default:
            DRAVIK_RAISE(label, unexpectedProduct);
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::division(const vector3& V, const result& second) {
    try {
        if (second.format != 1)
            DRAVIK_RAISE("result::division(const vector3 &V,const result &second)",
                         formatNotReal);
        const char* const label = "result::division";
        if (second.tensorOrder != 0) DRAVIK_RAISE(label, scalarDivisorOnly);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        out.tensorOrder = 1;
        vector3 r;
        mapEntries(second.data, out.data, 3, [&](const values& v, values& w) {
            r.div(V, scalarOf(v, label));
            r.transferToVectorialResult(w);
            w.setCid(0);
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::division")
}

// ---------------------------------------------------------------------------
// A result and a matrix

void result::addition(const result& first, const matrix3& M) {
    try {
        const char* const function = "result::addition(const result &first,const matrix3 &M)";
        checkOrderThenFormat(first, 2, "result must be tensorial.", function, function);
        result out;
        out.copyGeneralData(first);
        matrix3 in, r;
        mapEntries(first.data, out.data, 6, [&](const values& v, values& w) {
            in.fillFromTensorialResult(v);
            r.sum(in, M);
            r.transferToTensorialResult(w);
            w.setCid(v.getCid());
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::addition")
}

void result::addition(const matrix3& M, const result& second) {
    try {
        addition(second, M);
        name.clear();
    }
    DRAVIK_TRACE("result::addition")
}

void result::substraction(const result& first, const matrix3& M) {
    try {
        checkOrderThenFormat(first, 2, "result must be tensorial.",
                             "result::substraction(const result &first,const matrix3 &M)",
                             "result::substraction(const result &first,const matrix3 &V)");
        result out;
        out.copyGeneralData(first);
        matrix3 in, r;
        mapEntries(first.data, out.data, 6, [&](const values& v, values& w) {
            in.fillFromTensorialResult(v);
            r.diff(in, M);
            r.transferToTensorialResult(w);
            w.setCid(v.getCid());
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::substraction(const matrix3& M, const result& second) {
    try {
        const char* const function =
            "result::substraction(const matrix3 &M,const result &second)";
        checkOrderThenFormat(second, 2, "result must be tensorial.", function, function);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        matrix3 in, r;
        mapEntries(second.data, out.data, 6, [&](const values& v, values& w) {
            in.fillFromTensorialResult(v);
            r.diff(M, in);
            r.transferToTensorialResult(w);
            w.setCid(v.getCid());
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::multiplication(const result& first, const matrix3& M) {
    try {
        if (first.format != 1)
            DRAVIK_RAISE("result::multiplication(const result &first,const matrix3 &M)",
                         formatNotReal);
        result out;
        out.copyGeneralData(first);
        const char* const label = "result::multiplication";
        if (first.tensorOrder == 2)
            DRAVIK_RAISE("result::multiplication(result &first,matrix3 &M)",
                         "result cannot be tensorial.");
        if (first.tensorOrder == 0) {
            // A scaled matrix is stored as a tensor: only its symmetric part.
            matrix3 sym(M);
            sym.makeSymmetric();
            matrix3 t;
            out.tensorOrder = 2;
            mapEntries(first.data, out.data, 6, [&](const values& v, values& w) {
                const float s = scalarOf(v, label);
                t.mult(s, sym);
                t.transferToTensorialResult(w);
                w.setCid(0);
            });
        } else if (first.tensorOrder == 1) {
            vector3 in, r;
            out.tensorOrder = 1;
            mapEntries(first.data, out.data, 3, [&](const values& v, values& w) {
                in.fillFromVectorialResult(v);
                r.mult(in, M);
                r.transferToVectorialResult(w);
                w.setCid(v.getCid());
            });
        } else {
            DRAVIK_RAISE(label, unexpectedProduct);
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::multiplication(const matrix3& M, const result& second) {
    try {
        if (second.format != 1)
            DRAVIK_RAISE("result::multiplication(const matrix3 &M,const result &second)",
                         formatNotReal);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        const char* const label = "result::multiplication";
        if (second.tensorOrder == 2)
            DRAVIK_RAISE("result::multiplication(matrix3 &M,result &second)",
                         "result cannot be tensorial.");
        if (second.tensorOrder == 0) {
            matrix3 sym(M);
            sym.makeSymmetric();
            matrix3 t;
            out.tensorOrder = 2;
            mapEntries(second.data, out.data, 6, [&](const values& v, values& w) {
                t.mult(sym, scalarOf(v, label));
                t.transferToTensorialResult(w);
                w.setCid(0);
            });
        } else if (second.tensorOrder == 1) {
            vector3 in, r;
            out.tensorOrder = 1;
            mapEntries(second.data, out.data, 3, [&](const values& v, values& w) {
                in.fillFromVectorialResult(v);
                r.mult(M, in);
                r.transferToVectorialResult(w);
                w.setCid(v.getCid());
            });
        } else {
            DRAVIK_RAISE(label, unexpectedProduct);
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::division(const matrix3& M, const result& second) {
    try {
        if (second.format != 1)
            DRAVIK_RAISE("result::division(const matrix3 &V,const result &second)",
                         formatNotReal);
        const char* const label = "result::division";
        if (second.tensorOrder != 0) DRAVIK_RAISE(label, scalarDivisorOnly);
        result out;
        out.copyGeneralData(second);
        out.name.clear();
        out.tensorOrder = 2;
        // Unlike the products, the quotient reads M as it stands.
        matrix3 t;
        mapEntries(second.data, out.data, 6, [&](const values& v, values& w) {
            t.div(M, scalarOf(v, label));
            t.transferToTensorialResult(w);
            w.setCid(0);
        });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::division")
}

// ---------------------------------------------------------------------------
// A result and a complex number

void result::multiplication(const result& first, const std::complex<float>& z) {
    try {
        const int operandFormat = first.format;
        const float a = z.real();
        const float b = z.imag();
        // (x + iy)(a + ib) = (xa - yb) + i(xb + ya), each product rounded to
        // single precision in its own result before the parts are combined.
        result re, im;
        {
            result x, y, xz, yz;
            x.set2Rof(first);
            y.set2Iof(first);
            xz.multiplication(x, a);
            yz.multiplication(y, b);
            re.substraction(xz, yz);
            xz.multiplication(x, b);
            yz.multiplication(y, a);
            im.addition(xz, yz);
        }
        result out;
        out.assembleComplex(2, re, im);
        if (operandFormat == 3) out.set2MP();
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::division(const result& first, const std::complex<float>& z) {
    try {
        // The reciprocal 1 / (a + ib), zero terms included, in double
        // precision, each part then rounded. A zero divisor gives NaN parts.
        const double a = z.real();
        const double b = z.imag();
        const double n = a * a + b * b;
        const std::complex<float> reciprocal(static_cast<float>((a + 0.0 * b) / n),
                                             static_cast<float>((0.0 * a - b) / n));
        multiplication(first, reciprocal);
    }
    DRAVIK_TRACE("result::division")
}

} // namespace dravik
