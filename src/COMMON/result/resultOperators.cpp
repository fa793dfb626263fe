#include "COMMON/result/result.hpp"

#include <algorithm>
#include <complex>
#include <type_traits>
#include <utility>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/util/err.hpp"

// Every operator builds its outcome in a result of its own and moves it into
// the output result at the end: a failure leaves the output as it was, and an
// operand may be the output result itself.
//
// Results hold millions of entries. The operands are walked in key order (two
// operands in one simultaneous pass, no key is looked up), by index rather
// than through views; the outcome is appended at the end of its map, its
// keys copied as the operands hold them where both hold them alike, its
// records written in place, and one vector and matrix serve every entry of
// a call. The formulas are handed to the walks as
// functors, so that each walk is compiled with its formula inlined.

namespace dravik {

using algebra::matrix3;
using algebra::vector3;

namespace {

typedef result::dataMap dataMap;

const char* const formatNotReal = "Result operator format must be Real.";
const char* const bothFormatsNotReal = "Result operators formats must be Real.";
const char* const scalarDivisorOnly = "only division by scalar result is allowed.";
const char* const unexpectedProduct = "unexpected type of multiplication.";
const char* const incompatibleCids = "incompatible coordinate systems";

// The coordinate-system id of outcomes that belong to no system.
const int noCid = -9999;

// A tensor over a real. Over 0 the values become infinite (not a number for
// 0 over 0) as those of the other kinds do, where the tensor's own quotient
// refuses 0.
void divideTensor(matrix3& r, const matrix3& t, float F) {
    const float* const* a = t.getComponents();
    float* const* o = r.getComponents();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) o[i][j] = a[i][j] / F;
}

// The value of a scalar entry: its first one, further values are not read. A
// record without any value is refused rather than read past its end.
inline float scalarOf(const result::recordView& v, const char* function) {
    if (v.getNbrVals() < 1) DRAVIK_RAISE(function, "scalar entry without value.");
    return v.getConstVals()[0];
}

// ---------------------------------------------------------------------------
// Entries as algebra objects

// An entry is read as the object of its tensor order (a real number, a vector
// or a symmetric tensor), and an outcome object is written into the outcome
// record. function names the refusal of a scalar entry without value.
inline void read(float& x, const result::recordView& v, const char* function) {
    x = scalarOf(v, function);
}
inline void read(vector3& x, const result::recordView& v, const char*) {
    x.fillFromVectorialResult(v);
}
inline void read(matrix3& x, const result::recordView& v, const char*) {
    x.fillFromTensorialResult(v);
}
inline void write(float x, result::values& w) { w.getVals()[0] = x; }
inline void write(const vector3& x, result::values& w) { x.transferToVectorialResult(w); }
inline void write(const matrix3& x, result::values& w) { x.transferToTensorialResult(w); }

// The tensor order of each kind of object, the size of its records and the
// refusal of a result of another order.
template <class T>
struct kind;

template <>
struct kind<float> {
    static constexpr int order = 0;
    static constexpr int nbrVals = 1;
    static constexpr const char* mustBe = "result must be scalar.";
};

template <>
struct kind<vector3> {
    static constexpr int order = 1;
    static constexpr int nbrVals = 3;
    static constexpr const char* mustBe = "result must be vectorial.";
};

template <>
struct kind<matrix3> {
    static constexpr int order = 2;
    static constexpr int nbrVals = 6;
    static constexpr const char* mustBe = "result must be tensorial.";
};

// The coordinate system of an outcome entry: the one of the entry of the
// first (or only) operand, the one of the entry of the second operand, none,
// or system 0, where a constant scaled by a scalar entry lies.
enum class outSystem { first, second, none, zero };

inline int cidOf(outSystem where, const result::recordView& a, const result::recordView& b) {
    switch (where) {
    case outSystem::first:
        return a.getCid();
    case outSystem::second:
        return b.getCid();
    case outSystem::none:
        return noCid;
    default:
        return 0;
    }
}

// One outcome entry per entry of in, under the same key: the entry is read as
// an In x, and apply(r, x) computes the Out r that is stored, in the system
// where.
template <class In, class Out, class Apply>
void mapEntries(const dataMap& in, dataMap& out, const char* function, outSystem where,
                Apply apply) {
    if (in.empty()) return;
    In x{};
    Out r{};
    const std::size_t n = in.size();
    // The records of in read by index, without a view; into a fresh
    // outcome, the keys copied as they are held.
    dataMap::fill into = out.startFillFrom(in, out.size() + n, 0);
    // Written in place, as the outcomes of two operands; the outcome is
    // discarded on failure.
    into.putEach(0, n, kind<Out>::nbrVals,
                 [&](std::size_t, const result::recordView& v, result::values& w) {
                     read(x, v, function);
                     apply(r, x);
                     write(r, w);
                     w.setCid(cidOf(where, v, v));
                 });
}

// The outcome of a key that both operands hold: the entries are read as an A
// and a B, and apply(r, a, b) computes the R r that is stored, in the system
// where. With sameCid, entries of two systems are refused.
// The outcome of entry i of first and entry j of second goes under the key of
// entry i, through the fill from first.
template <class A, class B, class R, class Apply>
class pairwise {
public:
    pairwise(const dataMap::fill& target, const dataMap& firstOperand,
             const dataMap& secondOperand, const char* function, bool sameSystem,
             outSystem system, Apply formula)
        : into(target), first(firstOperand), second(secondOperand), label(function),
          sameCid(sameSystem), where(system), apply(formula) {}

    void operator()(std::size_t i, std::size_t j) {
        const result::recordView a = first.recordOfEntry(i);
        const result::recordView b = second.recordOfEntry(j);
        if (sameCid && a.getCid() != b.getCid()) DRAVIK_RAISE(label, incompatibleCids);
        read(x, a, label);
        read(y, b, label);
        apply(r, x, y);
        // Written aside, then held as the outcomes of the others: bare while
        // they share their count and the system of their rest.
        w.setNbrVals(kind<R>::nbrVals);
        write(r, w);
        w.setCid(cidOf(where, a, b));
        into.put(i, w);
    }

private:
    dataMap::fill into;
    const dataMap& first;
    const dataMap& second;
    const char* label;
    bool sameCid;
    outSystem where;
    Apply apply;
    result::values w;
    A x{};
    B y{};
    R r{};
};

// A pairwise walker, with the type of the formula deduced.
template <class A, class B, class R, class Apply>
pairwise<A, B, R, Apply> pairwiseOf(const dataMap::fill& into, const dataMap& a,
                                    const dataMap& b, const char* label, bool sameCid,
                                    outSystem where, Apply apply) {
    return pairwise<A, B, R, Apply>(into, a, b, label, sameCid, where, apply);
}

// The simultaneous walk over two operands, in key order, by index (the
// entries are read without a view): both(i, j) for the keys that both hold,
// onlyA(i) and onlyB(j) for the others, tails included.
template <class Both, class OnlyA, class OnlyB>
void walkUnion(const dataMap& a, const dataMap& b, Both both, OnlyA onlyA, OnlyB onlyB) {
    const std::size_t na = a.size();
    const std::size_t nb = b.size();
    std::size_t i = 0;
    std::size_t j = 0;
    if (na > 0 && nb > 0) {
        result::key ka = a.keyOfEntry(0);
        result::key kb = b.keyOfEntry(0);
        for (;;) {
            if (ka < kb) {
                onlyA(i);
                if (++i == na) break;
                ka = a.keyOfEntry(i);
            } else if (kb < ka) {
                onlyB(j);
                if (++j == nb) break;
                kb = b.keyOfEntry(j);
            } else {
                both(i, j);
                ++i;
                ++j;
                if (i == na || j == nb) break;
                ka = a.keyOfEntry(i);
                kb = b.keyOfEntry(j);
            }
        }
    }
    for (; i < na; ++i) onlyA(i);
    for (; j < nb; ++j) onlyB(j);
}

// The same walk restricted to the keys that both operands hold.
template <class Both>
void walkCommon(const dataMap& a, const dataMap& b, Both both) {
    walkUnion(a, b, both, [](std::size_t) {}, [](std::size_t) {});
}

// Readies out, fresh, for an outcome under keys of a and b, with room for n
// entries held as those of like (a or b): the fill from like, whose from
// gives the fills from a and b.
dataMap::fill startFillFromBoth(dataMap& out, const dataMap& a, const dataMap& b,
                                const dataMap& like, std::size_t n) {
    a.normalize();
    b.normalize();
    return out.startFillFrom(like, n, 0);
}

// ---------------------------------------------------------------------------
// Complex operands

// The real and the imaginary parts of a complex outcome, computed apart,
// joined again; in the magnitude/phase form when asked.
void joinParts(const result& re, const result& im, bool magnitudePhase, result& out) {
    out.assembleComplex(2, re, im);
    if (magnitudePhase) out.set2MP();
}

typedef void (result::*partOf)(const result&);

// half(outcome, take) computes an outcome from the parts of the operands that
// take extracts: once for the real parts, once for the imaginary parts. The
// part operands of one half are gone before the other half is taken, to keep
// fewer copies of big results alive.
template <class Half>
void byParts(bool magnitudePhase, result& out, Half half) {
    result re, im;
    half(re, &result::set2Rof);
    half(im, &result::set2Iof);
    joinParts(re, im, magnitudePhase, out);
}

// ---------------------------------------------------------------------------
// Sums and differences of two results

struct sumOfResults {
    static constexpr const char* label = "result::addition";
    static constexpr const char* unexpected = "unexpected type of addition.";
    static constexpr bool difference = false;
    static void apply(float& r, float a, float b) { r = a + b; }
    static void apply(vector3& r, const vector3& a, const vector3& b) { r.sum(a, b); }
    static void apply(matrix3& r, const matrix3& a, const matrix3& b) { r.sum(a, b); }
    static void onlySecond(dataMap::fill& fromB, const dataMap&, std::size_t j) {
        fromB.copy(j);
    }
    static void secondAlone(result& out, const result& second) { out = second; }
    static void call(result& out, const result& a, const result& b) { out.addition(a, b); }
};

struct differenceOfResults {
    static constexpr const char* label = "result::substraction";
    static constexpr const char* unexpected = "unexpected type of substraction.";
    static constexpr bool difference = true;
    static void apply(float& r, float a, float b) { r = a - b; }
    static void apply(vector3& r, const vector3& a, const vector3& b) { r.diff(a, b); }
    static void apply(matrix3& r, const matrix3& a, const matrix3& b) { r.diff(a, b); }
    static void onlySecond(dataMap::fill& fromB, const dataMap& b, std::size_t j) {
        result::values negated(b.recordOfEntry(j));
        negated *= -1.0f;
        fromB.put(j, negated);
    }
    static void secondAlone(result& out, const result& second) {
        out.multiplication(-1.0f, second);
    }
    static void call(result& out, const result& a, const result& b) {
        out.substraction(a, b);
    }
};

// The entries of two real results of the order of T, key by key; an entry of
// one operand alone is taken as it is (negated when subtracted). The outcome
// lies in the system of the entries, which must share it.
template <class Op, class T>
void combineEntries(const dataMap& a, const dataMap& b, dataMap& out) {
    // Operands on the same keys (load cases of one mesh), their records
    // bare: value by value, in one loop.
    if (out.fillBareSumsOf(a, b, kind<T>::nbrVals, Op::difference)) return;
    const dataMap::fill like =
        startFillFromBoth(out, a, b, a.size() >= b.size() ? a : b, std::max(a.size(), b.size()));
    dataMap::fill fromA = like.from(a);
    dataMap::fill fromB = like.from(b);
    walkUnion(a, b,
              pairwiseOf<T, T, T>(fromA, a, b, Op::label, true, outSystem::first,
                                  [](T& r, const T& x, const T& y) { Op::apply(r, x, y); }),
              [&](std::size_t i) { fromA.copy(i); },
              [&](std::size_t j) { Op::onlySecond(fromB, b, j); });
}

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
    if (order == 0)
        combineEntries<Op, float>(first.getData(), second.getData(), outData);
    else if (order == 1)
        combineEntries<Op, vector3>(first.getData(), second.getData(), outData);
    else
        combineEntries<Op, matrix3>(first.getData(), second.getData(), outData);
}

// The complex path: at least one operand is complex. The real parts and the
// imaginary parts are combined as real results and joined again, in the
// magnitude/phase form when the first complex operand holds it.
template <class Op>
void combineComplex(const result& first, const result& second, result& out) {
    const int reference = first.getFormat() == 1 ? second.getFormat() : first.getFormat();
    byParts(reference == 3, out, [&](result& part, partOf take) {
        result a, b;
        (a.*take)(first);
        (b.*take)(second);
        Op::call(part, a, b);
    });
}

// The sum or the difference of two results, into out, whose map is outData.
template <class Op>
void combine(const result& first, const result& second, result& out, dataMap& outData) {
    if (first.getFormat() == 1 && second.getFormat() == 1)
        combineReal<Op>(first, second, out, outData);
    else
        combineComplex<Op>(first, second, out);
}

// ---------------------------------------------------------------------------
// Products of two results

// A product that is not a scalar lies in the system of its factors that are
// not scalars, which must share it; a scalar factor of a vector or a tensor
// may lie in any system. Two scalars must share one as well.
template <class A, class B, class R, class Apply>
void multiplyEntries(const dataMap& a, const dataMap& b, dataMap& out, Apply apply) {
    const bool scalarA = std::is_same<A, float>::value;
    const bool scalarB = std::is_same<B, float>::value;
    const outSystem where = std::is_same<R, float>::value
                                ? outSystem::none
                                : (scalarA ? outSystem::second : outSystem::first);
    const dataMap::fill like =
        startFillFromBoth(out, a, b, a.size() <= b.size() ? a : b, std::min(a.size(), b.size()));
    walkCommon(a, b,
               pairwiseOf<A, B, R>(like.from(a), a, b, "result::multiplication",
                                   scalarA == scalarB, where, apply));
}

// ---------------------------------------------------------------------------
// A result and a constant

// The sums and differences of a result and a constant of its tensor order:
// apply(r, x) computes the outcome r of an entry read as x, in the system of
// the entry. The tensor order is tested before the format.
template <class T, class Apply>
void offsetEntries(const result& operand, const char* orderFunction,
                   const char* formatFunction, result& out, dataMap& outData, Apply apply) {
    if (operand.getTensorOrder() != kind<T>::order) DRAVIK_RAISE(orderFunction, kind<T>::mustBe);
    if (operand.getFormat() != 1) DRAVIK_RAISE(formatFunction, formatNotReal);
    out.copyGeneralData(operand);
    mapEntries<T, T>(operand.getData(), outData, orderFunction, outSystem::first, apply);
}

// The quotients of a constant by the entries of a scalar result: apply(r, s)
// computes the outcome r of an entry s, in the system where.
template <class R, class Apply>
void divideConstant(const result& divisor, const char* function, outSystem where, result& out,
                    dataMap& outData, Apply apply) {
    if (divisor.getFormat() != 1) DRAVIK_RAISE(function, formatNotReal);
    const char* const label = "result::division";
    if (divisor.getTensorOrder() != 0) DRAVIK_RAISE(label, scalarDivisorOnly);
    out.copyGeneralData(divisor);
    out.setTensorOrder(kind<R>::order);
    mapEntries<float, R>(divisor.getData(), outData, label, where, apply);
}

// Products and quotients by a real number.

struct productByReal {
    static constexpr const char* label = "result::multiplication";
    static constexpr const char* unexpected = "unexpected type of multiplication.";
    static void apply(float& r, float v, float F) { r = v * F; }
    static void apply(vector3& r, const vector3& v, float F) { r.mult(v, F); }
    static void apply(matrix3& r, const matrix3& t, float F) { r.mult(t, F); }
    static void call(result& out, const result& in, float F) { out.multiplication(in, F); }
};

struct quotientByReal {
    static constexpr const char* label = "result::division";
    static constexpr const char* unexpected = "unexpected type of division.";
    static void apply(float& r, float v, float F) { r = v / F; }
    static void apply(vector3& r, const vector3& v, float F) { r.div(v, F); }
    static void apply(matrix3& r, const matrix3& t, float F) { divideTensor(r, t, F); }
    static void call(result& out, const result& in, float F) { out.division(in, F); }
};

// The real path: an operand of format 1. outData is the map of out. Scalar
// outcomes lie in no system, the others in the system of their entry.
template <class Op>
void scaleReal(const result& first, float F, result& out, dataMap& outData) {
    out.copyGeneralData(first);
    const dataMap& in = first.getData();
    const auto byF = [F](auto& r, const auto& x) { Op::apply(r, x, F); };
    switch (first.getTensorOrder()) {
    case 0:
        mapEntries<float, float>(in, outData, Op::label, outSystem::none, byF);
        break;
    case 1:
        mapEntries<vector3, vector3>(in, outData, Op::label, outSystem::first, byF);
        break;
    case 2:
        mapEntries<matrix3, matrix3>(in, outData, Op::label, outSystem::first, byF);
        break;
    default:
        DRAVIK_RAISE(Op::label, Op::unexpected);
    }
}

// A real operand takes the real path. Of a complex one, the real and the
// imaginary parts are scaled as real results and joined again; a
// magnitude/phase operand gives a magnitude/phase outcome.
template <class Op>
void scaleBy(const result& first, float F, result& out, dataMap& outData) {
    if (first.getFormat() == 1) {
        scaleReal<Op>(first, F, out, outData);
        return;
    }
    byParts(first.getFormat() == 3, out, [&](result& part, partOf take) {
        result a;
        (a.*take)(first);
        Op::call(part, a, F);
    });
}

} // namespace

// ---------------------------------------------------------------------------
// Two results

void result::addition(const result& first, const result& second) {
    try {
        result out;
        combine<sumOfResults>(first, second, out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::addition")
}

void result::substraction(const result& first, const result& second) {
    try {
        result out;
        combine<differenceOfResults>(first, second, out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::multiplication(const result& first, const result& second) {
    try {
        const char* const function =
            "result::multiplication(const result &first,const result &second)";
        if (first.format != 1) DRAVIK_RAISE(function, bothFormatsNotReal);
        if (second.format != 1) DRAVIK_RAISE(function, bothFormatsNotReal);
        result out;
        out.copyGeneralData(first);
        if (first.data.empty() || second.data.empty()) {
            *this = std::move(out);
            return;
        }
        // Each order is checked on its own: a pair such as (0, 3) or (1, -1)
        // would otherwise land on the code of another, valid pair.
        if (first.tensorOrder < 0 || first.tensorOrder > 2 || second.tensorOrder < 0 ||
            second.tensorOrder > 2)
            DRAVIK_RAISE("result::multiplication", unexpectedProduct);
        const int multType = 3 * first.tensorOrder + second.tensorOrder + 1;
        static const int orders[10] = {-1, 0, 1, 2, 1, 0, 1, 2, 1, 2};
        const int type = multType;
        out.tensorOrder = orders[type];

        const dataMap& a = first.data;
        const dataMap& b = second.data;
        dataMap& o = out.data;
        switch (type) {
        case 1:
            multiplyEntries<float, float, float>(a, b, o,
                                                 [](float& r, float x, float y) { r = x * y; });
            break;
        case 2:
            multiplyEntries<float, vector3, vector3>(
                a, b, o, [](vector3& r, float s, const vector3& v) { r.mult(s, v); });
            break;
        case 3:
            multiplyEntries<float, matrix3, matrix3>(
                a, b, o, [](matrix3& r, float s, const matrix3& t) { r.mult(s, t); });
            break;
        case 4:
            multiplyEntries<vector3, float, vector3>(
                a, b, o, [](vector3& r, const vector3& v, float s) { r.mult(v, s); });
            break;
        case 5:
            multiplyEntries<vector3, vector3, float>(
                a, b, o,
                [](float& r, const vector3& u, const vector3& v) { r = algebra::scalMult(u, v); });
            break;
        case 6:
            multiplyEntries<vector3, matrix3, vector3>(
                a, b, o, [](vector3& r, const vector3& v, const matrix3& t) { r.mult(v, t); });
            break;
        case 7:
            multiplyEntries<matrix3, float, matrix3>(
                a, b, o, [](matrix3& r, const matrix3& t, float s) { r.mult(t, s); });
            break;
        case 8:
            multiplyEntries<matrix3, vector3, vector3>(
                a, b, o, [](vector3& r, const matrix3& t, const vector3& v) { r.mult(t, v); });
            break;
        default:
            // The product of two symmetric tensors is stored as it comes:
            // C(1,0), C(2,1) and C(0,2) are not kept.
            multiplyEntries<matrix3, matrix3, matrix3>(
                a, b, o, [](matrix3& r, const matrix3& s, const matrix3& t) { r.mult(s, t); });
            break;
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::division(const result& first, const result& second) {
    try {
        const char* const function = "result::division(const result &first,const result &second)";
        if (first.format != 1) DRAVIK_RAISE(function, bothFormatsNotReal);
        if (second.format != 1) DRAVIK_RAISE(function, bothFormatsNotReal);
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
        // Keys are taken from the first operand, copied as they are held.
        dataMap::fill into = out.data.startFillFrom(first.data, 0, 0);
        walkCommon(first.data, second.data, [&](std::size_t i, std::size_t j) {
            const recordView a = first.data.recordOfEntry(i);
            const recordView b = second.data.recordOfEntry(j);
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
                divideTensor(tr, ta, s);
                tr.transferToTensorialResult(work);
                work.setCid(a.getCid());
            }
            into.put(i, work);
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
        result out;
        offsetEntries<float>(first, function, function, out, out.data,
                             [F](float& r, float x) { r = F + x; });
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
        result out;
        offsetEntries<float>(first, function, function, out, out.data,
                             [F](float& r, float x) { r = x - F; });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::substraction(float F, const result& second) {
    try {
        const char* const function = "result::substraction(float F,const result &second)";
        result out;
        // F - v itself, not a negated difference: 0 - 0 is +0.
        offsetEntries<float>(second, function, function, out, out.data,
                             [F](float& r, float x) { r = F - x; });
        out.name.clear();
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::multiplication(const result& first, float F) {
    try {
        result out;
        scaleBy<productByReal>(first, F, out, out.data);
        *this = std::move(out);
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
        result out;
        scaleBy<quotientByReal>(first, F, out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::division")
}

void result::division(float F, const result& second) {
    try {
        result out;
        divideConstant<float>(second, "result::division(float F,const result &second)",
                              outSystem::none, out, out.data,
                              [F](float& r, float s) { r = F / s; });
        out.name.clear();
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::division")
}

// ---------------------------------------------------------------------------
// A result and a vector

void result::addition(const result& first, const vector3& V) {
    try {
        const char* const function = "result::addition(const result &first,const vector3 &V)";
        result out;
        offsetEntries<vector3>(first, function, function, out, out.data,
                               [&V](vector3& r, const vector3& x) { r.sum(x, V); });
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
        result out;
        offsetEntries<vector3>(first, function, function, out, out.data,
                               [&V](vector3& r, const vector3& x) { r.diff(x, V); });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::substraction(const vector3& V, const result& second) {
    try {
        const char* const function =
            "result::substraction(const vector3 &V,const result &second)";
        result out;
        offsetEntries<vector3>(second, function, function, out, out.data,
                               [&V](vector3& r, const vector3& x) { r.diff(V, x); });
        out.name.clear();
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
        switch (first.tensorOrder) {
        case 0:
            out.tensorOrder = 1;
            mapEntries<float, vector3>(first.data, out.data, label, outSystem::first,
                                       [&V](vector3& r, float s) { r.mult(V, s); });
            break;
        case 1:
            out.tensorOrder = 0;
            mapEntries<vector3, float>(
                first.data, out.data, label, outSystem::none,
                [&V](float& r, const vector3& v) { r = algebra::scalMult(v, V); });
            break;
        case 2:
            out.tensorOrder = 1;
            mapEntries<matrix3, vector3>(first.data, out.data, label, outSystem::first,
                                         [&V](vector3& r, const matrix3& t) { r.mult(t, V); });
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
        switch (second.tensorOrder) {
        case 0:
            // A vector scaled by a real number: the outcome lies in system 0.
            out.tensorOrder = 1;
            mapEntries<float, vector3>(second.data, out.data, label, outSystem::zero,
                                       [&V](vector3& r, float s) { r.mult(V, s); });
            break;
        case 1:
            out.tensorOrder = 0;
            mapEntries<vector3, float>(
                second.data, out.data, label, outSystem::none,
                [&V](float& r, const vector3& v) { r = algebra::scalMult(V, v); });
            break;
        case 2:
            out.tensorOrder = 1;
            mapEntries<matrix3, vector3>(second.data, out.data, label, outSystem::first,
                                         [&V](vector3& r, const matrix3& t) { r.mult(V, t); });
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
        result out;
        divideConstant<vector3>(second, "result::division(const vector3 &V,const result &second)",
                                outSystem::zero, out, out.data,
                                [&V](vector3& r, float s) { r.div(V, s); });
        out.name.clear();
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::division")
}

// ---------------------------------------------------------------------------
// A result and a matrix

void result::addition(const result& first, const matrix3& M) {
    try {
        const char* const function = "result::addition(const result &first,const matrix3 &M)";
        result out;
        offsetEntries<matrix3>(first, function, function, out, out.data,
                               [&M](matrix3& r, const matrix3& x) { r.sum(x, M); });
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
        result out;
        offsetEntries<matrix3>(first, "result::substraction(const result &first,const matrix3 &M)",
                               "result::substraction(const result &first,const matrix3 &V)", out,
                               out.data,
                               [&M](matrix3& r, const matrix3& x) { r.diff(x, M); });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::substraction")
}

void result::substraction(const matrix3& M, const result& second) {
    try {
        const char* const function =
            "result::substraction(const matrix3 &M,const result &second)";
        result out;
        offsetEntries<matrix3>(second, function, function, out, out.data,
                               [&M](matrix3& r, const matrix3& x) { r.diff(M, x); });
        out.name.clear();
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
            out.tensorOrder = 2;
            mapEntries<float, matrix3>(first.data, out.data, label, outSystem::zero,
                                       [&sym](matrix3& r, float s) { r.mult(s, sym); });
        } else if (first.tensorOrder == 1) {
            out.tensorOrder = 1;
            mapEntries<vector3, vector3>(first.data, out.data, label, outSystem::first,
                                         [&M](vector3& r, const vector3& v) { r.mult(v, M); });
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
            out.tensorOrder = 2;
            mapEntries<float, matrix3>(second.data, out.data, label, outSystem::zero,
                                       [&sym](matrix3& r, float s) { r.mult(sym, s); });
        } else if (second.tensorOrder == 1) {
            out.tensorOrder = 1;
            mapEntries<vector3, vector3>(second.data, out.data, label, outSystem::first,
                                         [&M](vector3& r, const vector3& v) { r.mult(M, v); });
        } else {
            DRAVIK_RAISE(label, unexpectedProduct);
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::multiplication")
}

void result::division(const matrix3& M, const result& second) {
    try {
        result out;
        // Unlike the products, the quotient reads M as it stands.
        divideConstant<matrix3>(second, "result::division(const matrix3 &V,const result &second)",
                                outSystem::zero, out, out.data,
                                [&M](matrix3& r, float s) { divideTensor(r, M, s); });
        out.name.clear();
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
        joinParts(re, im, operandFormat == 3, out);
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
