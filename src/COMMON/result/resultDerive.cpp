#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/entitySystems.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/turnedSystems.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {

using algebra::matrix3;
using algebra::vector3;

namespace {

// Position of method in a keyword table, or -1. Keywords are whole texts,
// compared exactly.
template <std::size_t N>
int findKeyword(const std::string& method, const char* const (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (method == table[i]) return static_cast<int>(i);
    return -1;
}

// The derivations walk their sources in key order, so every new entry of an
// output goes at its end.
inline void append(result::dataMap& out, const result::key& k, const result::recordView& v) {
    out.append(k, v);
}

// out is emptied and set up for a derivation of src: the given tensor order
// and format, src's identifiers, no name.
void restart(result& out, const result& src, int tensorOrder, int format) {
    out.clear();
    out.setTensorOrder(tensorOrder);
    out.setFormat(format);
    out.copyIntAndRealIds(src);
    out.copyTurnedSystems(src);
}

// One scalar entry of out per entry of src, under the same key, whose value
// is value(record); the outcome records lie in no coordinate system.
template <class Value>
void deriveScalars(const result::dataMap& src, result::dataMap& out, Value value) {
    const std::size_t n = src.size();
    result::dataMap::fill into = out.startFillFrom(src, n, 1);
    if (into.putScalars(value)) return;
    // The records read in order, without a view; the keys copied as they are
    // held. A value that fails leaves the entries before it.
    into.putEach(0, n, 1, [&value](std::size_t, const result::recordView& v, result::values& r) {
        r.getVals()[0] = value(v);
    });
}

// Reading a position at or past a record's count would reach storage that the
// record does not own.
inline void checkRecordHolds(const result::recordView& v, int nbrVals, const char* function) {
    if (v.getNbrVals() < nbrVals) DRAVIK_RAISE(function, "Too large index for this values object");
}

// Modulus of a + ib, scaled by the larger part so that no square overflows;
// NaN when a part is NaN.
inline float modulus(float a, float b) {
    const float s = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    if (s == 0.0f) return std::fabs(a) + std::fabs(b);
    const float x = a / s;
    const float y = b / s;
    return s * std::sqrt(x * x + y * y);
}

// Root of a sum of squares, 0 for one that is not positive; a NaN stays.
inline float rootOf(float s) { return s <= 0.0f ? 0.0f : std::sqrt(s); }

// ---------------------------------------------------------------------------
// Scalar functions of scalar results

enum scalFunction {
    fSin, fCos, fTan, fAsin, fAcos, fAtan, fExp, fLog, fExp10, fLog10,
    fAbs, fInv, fSinh, fCosh, fTanh, fSq, fSqrt, fSgn
};

const char* const scalFunctionNames[] = {"sin",   "cos", "tan", "asin", "acos", "atan",
                                         "exp",   "log", "exp10", "log10", "abs", "inv",
                                         "sinh",  "cosh", "tanh", "sq",   "sqrt", "sgn"};

const double ln10 = std::log(10.0);
const float ln10f = static_cast<float>(ln10);

float realScalFunction(int f, float x) {
    switch (f) {
    case fSin:
        return std::sin(x);
    case fCos:
        return std::cos(x);
    case fTan:
        return std::tan(x);
    case fAsin:
        return std::asin(x);
    case fAcos:
        return std::acos(x);
    case fAtan:
        return std::atan(x);
    case fExp:
        return static_cast<float>(std::exp(static_cast<double>(x)));
    case fLog:
        return std::log(x);
    case fExp10:
        return static_cast<float>(std::exp(ln10 * static_cast<double>(x)));
    case fLog10:
        return std::log10(x);
    case fAbs:
        return std::fabs(x);
    case fInv:
        return 1.0f / x;
    case fSinh:
        return static_cast<float>(std::sinh(static_cast<double>(x)));
    case fCosh:
        return static_cast<float>(std::cosh(static_cast<double>(x)));
    case fTanh:
        return static_cast<float>(std::tanh(static_cast<double>(x)));
    case fSq:
        return x * x;
    case fSqrt:
        return x <= 0.0f ? 0.0f : std::sqrt(x);
    default:  // fSgn
        return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : (x == 0.0f ? 0.0f : x));
    }
}

// The inverse trigonometric functions and the sign have no complex form here;
// the caller refuses them before the walk.
std::complex<float> complexScalFunction(int f, const std::complex<float>& z) {
    typedef std::complex<float> cplx;
    const float a = z.real();
    const float b = z.imag();
    switch (f) {
    case fSin:
        return cplx(std::sin(a) * std::cosh(b), std::cos(a) * std::sinh(b));
    case fCos:
        return cplx(std::cos(a) * std::cosh(b), -(std::sin(a) * std::sinh(b)));
    case fTan:
        return complexScalFunction(fSin, z) / complexScalFunction(fCos, z);
    case fExp: {
        const float e = std::exp(a);
        return cplx(e * std::cos(b), e * std::sin(b));
    }
    case fLog:
        return cplx(std::log(modulus(a, b)), std::atan2(b, a));
    case fExp10:
        return complexScalFunction(fExp, ln10f * z);
    case fLog10:
        return complexScalFunction(fLog, z) / ln10f;
    case fAbs:
        return cplx(modulus(a, b), 0.0f);
    case fInv:
        return 1.0f / z;
    case fSinh:
        return cplx(std::sinh(a) * std::cos(b), std::cosh(a) * std::sin(b));
    case fCosh:
        return cplx(std::cosh(a) * std::cos(b), std::sinh(a) * std::sin(b));
    case fTanh:
        return complexScalFunction(fSinh, z) / complexScalFunction(fCosh, z);
    case fSq:
        return cplx(a * a - b * b, 2.0f * a * b);
    default:  // fSqrt
        return std::sqrt(z);
    }
}

// ---------------------------------------------------------------------------
// Tensor and vector keywords

// A keyword and the number it stands for.
struct namedNumber {
    const char* name;
    int number;
};

// The number of method in the table, or -1.
template <std::size_t N>
int findNamed(const std::string& method, const namedNumber (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (method == table[i].name) return table[i].number;
    return -1;
}

// Component keywords and their positions in the records.
const namedNumber tensorComponents[] = {
    {"Component XX", 0}, {"Component YY", 1}, {"Component ZZ", 2},
    {"Component XY", 3}, {"Component YX", 3}, {"Component YZ", 4},
    {"Component ZY", 4}, {"Component XZ", 5}, {"Component ZX", 5}};

const namedNumber vectorComponents[] = {
    {"Component X", 0}, {"Component Y", 1}, {"Component Z", 2}};

enum tensorQuantity {
    qVonMises, qMaxShear, qMaxPrincipal, qMinPrincipal, qDet, qAbs,
    q2DMaxShear, q2DMaxPrincipal, q2DMinPrincipal
};

const char* const tensorQuantities[] = {"VonMises", "MaxShear",   "MaxPrincipal",
                                        "MinPrincipal", "det",   "abs",
                                        "2DMaxShear", "2DMaxPrincipal", "2DMinPrincipal"};

float tensorQuantity(int q, const matrix3& M) {
    switch (q) {
    case qVonMises: {
        const float* const* m = M.getComponents();
        const float xx = m[0][0], yy = m[1][1], zz = m[2][2];
        const float xy = m[0][1], yz = m[1][2], zx = m[2][0];
        const float s = 0.5f * ((xx - yy) * (xx - yy) + (yy - zz) * (yy - zz) +
                                (zz - xx) * (zz - xx)) +
                        3.0f * (xy * xy + yz * yz + zx * zx);
        return rootOf(s);
    }
    case qMaxShear:
    case qMaxPrincipal:
    case qMinPrincipal: {
        float p1, p2, p3;
        M.getPrincipalValues(p1, p2, p3);
        if (q == qMaxShear) return 0.5f * (p3 - p1);
        return q == qMaxPrincipal ? p3 : p1;
    }
    case qDet:
    case qAbs:
        return M.det();
    default: {
        float q1, q2;
        M.get2DPrincipalValues(q1, q2);
        if (q == q2DMaxShear) return 0.5f * (q2 - q1);
        return q == q2DMaxPrincipal ? q2 : q1;
    }
    }
}

// The squared norm of the complex vector of real part r and imaginary part i.
inline float squaredNorm(const vector3& r, const vector3& i) {
    const float nr = r.norm();
    const float ni = i.norm();
    return nr * nr + ni * ni;
}

// Real and imaginary 3-vectors of a complex vector record. rec is read as real
// and imaginary parts when asRI, else as magnitudes and phases in degrees; ri
// and half are scratch records of the caller.
void splitComplexVector(const result::recordView& rec, bool asRI, result::values& ri,
                        result::values& half, vector3& r, vector3& i) {
    result::recordView src = rec;
    if (!asRI) {
        ri.MP2RI(rec);
        src = ri;
    }
    half.set2RorM(src);
    r.fillFromVectorialResult(half);
    half.set2IorP(src);
    i.fillFromVectorialResult(half);
}

// ---------------------------------------------------------------------------
// Two-operand derivations

enum dyadicMethod {
    mAtan2 = 1, mPow, mVectProduct, mSumVectProduct, mMin, mMax, mCompare,
    mMergeKeepFirst, mMergeKeepLast
};

const namedNumber dyadicKeywords[] = {
    {"atan2", mAtan2}, {"pow", mPow}, {"vectProduct", mVectProduct},
    {"sumVectProduct", mSumVectProduct}, {"min", mMin}, {"max", mMax}, {"compare", mCompare},
    {"merge", mMergeKeepFirst}, {"mergeKeepFirst", mMergeKeepFirst},
    {"mergeKeepLast", mMergeKeepLast}};

// The methods of a result and a number.
const namedNumber numberKeywords[] = {
    {"atan2", mAtan2}, {"pow", mPow}, {"min", mMin}, {"max", mMax}, {"compare", mCompare}};

inline bool isScalarMethod(int m) {
    return m == mAtan2 || m == mPow || m == mMin || m == mMax || m == mCompare;
}

// The scalar methods; ties give the second operand under "min" and "max",
// 0 under "compare". A NaN operand gives NaN: no number stands for it.
inline float dyadicScalar(int m, float a, float b) {
    switch (m) {
    case mAtan2:
        return std::atan2(a, b);
    case mPow:
        return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b)));
    case mMin:
        return a < b || std::isnan(a) ? a : b;
    case mMax:
        return a > b || std::isnan(a) ? a : b;
    default:  // mCompare
        if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<float>::quiet_NaN();
        return a < b ? -1.0f : (a > b ? 1.0f : 0.0f);
    }
}

// Real and imaginary 3-vectors of one operand of a complex vector product.
void complexOperand(const result::recordView& rec, int format, result::values& ri,
                    result::values& half, vector3& r, vector3& i) {
    switch (format) {
    case 1:
        r.fillFromVectorialResult(rec);
        i.init();
        break;
    case 2:
        splitComplexVector(rec, true, ri, half, r, i);
        break;
    case 3:
        splitComplexVector(rec, false, ri, half, r, i);
        break;
    default:
        r.init();
        i.init();
        break;
    }
}

// The vector product of the records of a common key, into work: three values
// of real operands, or six in complex mode (the real parts, then the
// imaginary ones), in the system of the first record.
class vectorProduct {
public:
    vectorProduct(bool complexMode_, int formatA_, int formatB_)
        : complexMode(complexMode_), formatA(formatA_), formatB(formatB_) {}

    void operator()(const result::recordView& a, const result::recordView& b, result::values& work) {
        if (!complexMode) {
            ra.fillFromVectorialResult(a);
            rb.fillFromVectorialResult(b);
            t1.mult(ra, rb);
            t1.transferToVectorialResult(work);
        } else {
            float* w = work.getVals();
            complexOperand(a, formatA, ri, half, ra, ia);
            complexOperand(b, formatB, ri, half, rb, ib);
            // (ra + i ia) x (rb + i ib)
            t1.mult(ra, rb);
            t2.mult(ia, ib);
            t1 -= t2;
            for (int c = 0; c < 3; ++c) w[c] = t1.getComponents()[c];
            t1.mult(ia, rb);
            t2.mult(ra, ib);
            t1 += t2;
            for (int c = 0; c < 3; ++c) w[3 + c] = t1.getComponents()[c];
        }
        work.setCid(a.getCid());
    }

private:
    bool complexMode;
    int formatA, formatB;
    vector3 ra, ia, rb, ib, t1, t2;
    result::values ri, half;
};

// The checks of the formats and tensor orders of two operands under the
// method m, in that order; true when the vector products work in complex
// mode.
bool checkDyadicOperands(int m, const result& a, const result& b) {
    const bool vectorMethod = m == mVectProduct || m == mSumVectProduct;
    const int format = a.getFormat(), format2 = b.getFormat();
    bool complexMode = false;
    if (format != 1 || format2 != 1) {
        if (isScalarMethod(m)) {
            dravik::out() << "format = " << format << std::endl;
            dravik::out() << "argRes2.format = " << format2 << std::endl;
            DRAVIK_RAISE("result::deriveDyadic", "invalid method for Complex Result arguments");
        } else if (vectorMethod) {
            complexMode = true;
        } else if (format != format2) {
            dravik::out() << "format = " << format << std::endl;
            dravik::out() << "argRes2.format = " << format2 << std::endl;
            DRAVIK_RAISE("result::deriveDyadic", "formats mismatch");
        }
    }
    const int order = a.getTensorOrder(), order2 = b.getTensorOrder();
    if (isScalarMethod(m)) {
        if (order != 0 || order2 != 0) DRAVIK_RAISE("result::deriveDyadic", "both Results must be scalar!");
    } else if (vectorMethod) {
        if (order != 1 || order2 != 1)
            DRAVIK_RAISE("result::deriveDyadic", "both Results must be vectorial!");
    } else if (order != order2) {
        // A merge of records of different sizes would give a result of
        // mixed orders, which no operation can read.
        DRAVIK_RAISE("result::deriveDyadic", "tensor orders mismatch.");
    }
    return complexMode;
}

} // namespace

// ---------------------------------------------------------------------------
// Key walks over two results

const result::key& getMinKey(const result::dataMap::const_iterator& it1,
                             const result::dataMap::const_iterator& it2) {
    try {
        return it1->first < it2->first ? it1->first : it2->first;
    }
    DRAVIK_TRACE("inline const result::key & minKey(mkvit &it1,mkvit &it2)")
}

// ---------------------------------------------------------------------------
// Component extraction

void result::extractComponent(int index, result& out) const {
    try {
        const unsigned i = static_cast<unsigned>(index);
        int n = 0;
        switch (tensorOrder) {
        case 0:
            if (i != 0u)
                DRAVIK_RAISE("result::extractComponent", "invalid component for scalar result.");
            out = *this;
            return;
        case 1:
            if (i > 2u)
                DRAVIK_RAISE("result::extractComponent",
                             "invalid component for vectorial result.");
            n = 3;
            break;
        case 2:
            if (i > 5u)
                DRAVIK_RAISE("result::extractComponent",
                             "invalid component for tensorial result.");
            n = 6;
            break;
        default:
            DRAVIK_RAISE("result::extractComponent", "invalid tensor order.");
        }

        restart(out, *this, 0, format);

        const bool isComplex = format != 1;
        const int needed = isComplex ? index + n + 1 : index + 1;
        const int nbrVals = isComplex ? 2 : 1;
        const std::size_t nbrEntries = data.size();
        dataMap::fill into = out.data.startFillFrom(data, nbrEntries, nbrVals);
        into.putEach(0, nbrEntries, nbrVals, [&](std::size_t, const recordView& v, values& w) {
            checkRecordHolds(v, needed, "result::extractComponent");
            const float* s = v.getConstVals();
            w.getVals()[0] = s[index];
            if (isComplex) w.getVals()[1] = s[index + n];
        });
    }
    DRAVIK_TRACE("result::extractComponent")
}

// ---------------------------------------------------------------------------
// Scalar functions of scalar results

void result::deriveScalToScal(const std::string& method, result& out) const {
    try {
        if (tensorOrder != 0)
            DRAVIK_RAISE("result::deriveScalToScal", "scalar results only are accepted");
        const int f = findKeyword(method, scalFunctionNames);
        if (f < 0) DRAVIK_RAISE("result::deriveScalToScal", "invalid method");

        restart(out, *this, 0, format);

        if (format == 1) {
            deriveScalars(data, out.data, [f](const recordView& v) {
                checkRecordHolds(v, 1, "result::deriveScalToScal");
                return realScalFunction(f, v.getConstVals()[0]);
            });
            return;
        }

        if (data.empty()) return;
        if (f == fAsin || f == fAcos || f == fAtan || f == fSgn)
            DRAVIK_RAISE("result::deriveScalToScal", "invalid method for Complex objects");
        values work;
        work.setNbrVals(2);
        float* w = work.getVals();
        const bool isRI = format == 2;
        for (const auto& entry : data) {
            const std::complex<float> z = isRI ? entry.second.getComplexFromRI(0)
                                               : entry.second.getComplexFromMP(0);
            const std::complex<float> fz = complexScalFunction(f, z);
            w[0] = fz.real();
            w[1] = fz.imag();
            if (!isRI) work.RI2MP();
            append(out.data, entry.first, work);
        }
    }
    DRAVIK_TRACE("result::deriveScalToScal")
}

// ---------------------------------------------------------------------------
// Tensor results to scalars

void result::deriveTensorToOneScal(const std::string& method, result& out) const {
    try {
        if (tensorOrder != 2)
            DRAVIK_RAISE("result::deriveTensorToOneScal", "tensorial results only are accepted");

        restart(out, *this, 0, format);

        const int component = findNamed(method, tensorComponents);
        if (component >= 0) {
            extractComponent(component, out);
            return;
        }
        const int q = findKeyword(method, tensorQuantities);
        if (q < 0) DRAVIK_RAISE("result::deriveTensorToOneScal", "invalid method");
        if (format != 1)
            DRAVIK_RAISE("result::deriveTensorToOneScal", "invalid Method for Complex Result");

        matrix3 M;
        if (q == qVonMises) {
            // The most asked quantity, straight from the six components in
            // the order and precision of tensorQuantity.
            deriveScalars(data, out.data, [&M](const recordView& v) {
                if (v.getNbrVals() != 6) M.fillFromTensorialResult(v);
                const float* t = v.getConstVals();
                const float xx = t[0], yy = t[1], zz = t[2];
                const float xy = t[3], yz = t[4], zx = t[5];
                const float s = 0.5f * ((xx - yy) * (xx - yy) + (yy - zz) * (yy - zz) +
                                        (zz - xx) * (zz - xx)) +
                                3.0f * (xy * xy + yz * yz + zx * zx);
                return rootOf(s);
            });
            return;
        }
        deriveScalars(data, out.data, [&M, q](const recordView& v) {
            M.fillFromTensorialResult(v);
            return tensorQuantity(q, M);
        });
    }
    DRAVIK_TRACE("result::deriveTensorToOneScal")
}

void result::deriveTensorToTwoScals(const std::string& method, result& out1,
                                    result& out2) const {
    try {
        if (tensorOrder != 2 || format != 1)
            DRAVIK_RAISE("result::deriveTensorToTwoScals",
                         "real tensorial results only are accepted");
        const bool inPlane = method == "Principals2D";
        if (!inPlane && method != "PrincipalsMinMax") {
            // The refusal's own message is empty: the line after it names
            // the cause in the words of the other derivations.
            try {
                DRAVIK_RAISE("result::deriveTensorToTwoScals", "");
            } catch (const err&) {
                dravik::out() << "   invalid method" << std::endl;
                throw;
            }
        }

        result* outs[2] = {&out1, &out2};
        for (result* o : outs) restart(*o, *this, 0, format);

        values work1, work2;
        work1.setNbrVals(1);
        work2.setNbrVals(1);
        float* w1 = work1.getVals();
        float* w2 = work2.getVals();
        for (result* o : outs) o->data.reserve(data.size(), 0, &data);
        matrix3 M;
        float p2;
        for (const auto& entry : data) {
            M.fillFromTensorialResult(entry.second);
            if (inPlane)
                M.get2DPrincipalValues(w1[0], w2[0]);
            else
                M.getPrincipalValues(w1[0], p2, w2[0]);
            append(out1.data, entry.first, work1);
            append(out2.data, entry.first, work2);
        }
    }
    DRAVIK_TRACE("result::deriveTensorToTwoScals")
}

void result::deriveTensorToThreeScals(const std::string& method, result& out1, result& out2,
                                      result& out3) const {
    try {
        if (tensorOrder != 2 || format != 1)
            DRAVIK_RAISE("result::deriveTensorToThreeScals",
                         "real tensorial results only are accepted");
        if (method != "Principals") {
            dravik::out() << "The name of the method is " << method << std::endl;
            DRAVIK_RAISE("result::deriveTensorToThreeScals", "invalid method");
        }

        result* outs[3] = {&out1, &out2, &out3};
        for (result* o : outs) restart(*o, *this, 0, format);

        values work1, work2, work3;
        work1.setNbrVals(1);
        work2.setNbrVals(1);
        work3.setNbrVals(1);
        float* w1 = work1.getVals();
        float* w2 = work2.getVals();
        float* w3 = work3.getVals();
        for (result* o : outs) o->data.reserve(data.size(), 0, &data);
        matrix3 M;
        for (const auto& entry : data) {
            M.fillFromTensorialResult(entry.second);
            M.getPrincipalValues(w1[0], w2[0], w3[0]);
            append(out1.data, entry.first, work1);
            append(out2.data, entry.first, work2);
            append(out3.data, entry.first, work3);
        }
    }
    DRAVIK_TRACE("result::deriveTensorToThreeScals")
}

// ---------------------------------------------------------------------------
// Vector results

void result::deriveVectorToOneScal(const std::string& method, result& out) const {
    try {
        if (tensorOrder != 1)
            DRAVIK_RAISE("result::deriveVectorToOneScal", "vectorial results only are accepted");

        restart(out, *this, 0, 1);

        const int component = findNamed(method, vectorComponents);
        if (component >= 0) {
            extractComponent(component, out);
            return;
        }
        const bool isAbs = method == "abs";
        if (!isAbs && method != "sq")
            DRAVIK_RAISE("result::deriveVectorToOneScal", "unknown method");

        vector3 v;
        if (format == 1) {
            deriveScalars(data, out.data, [&v, isAbs](const recordView& rec) {
                v.fillFromVectorialResult(rec);
                const float n = v.norm();
                return isAbs ? n : n * n;
            });
            return;
        }

        values ri, half;
        vector3 im;
        const bool isRI = format == 2;
        deriveScalars(data, out.data, [&](const recordView& rec) {
            splitComplexVector(rec, isRI, ri, half, v, im);
            const float s = squaredNorm(v, im);
            return isAbs ? rootOf(s) : s;
        });
    }
    DRAVIK_TRACE("result::deriveVectorToOneScal")
}

void result::deriveVectorToVector(const std::string& method, result& out) const {
    try {
        if (tensorOrder != 1)
            DRAVIK_RAISE("result::deriveVectorToVector", "vectorial results only are accepted");

        restart(out, *this, 1, format);

        if (method != "normalize") DRAVIK_RAISE("result::deriveVectorToVector", "unknown method");

        values work;
        vector3 v;
        out.data.reserve(data.size(), 0, &data);
        if (format == 1) {
            work.setNbrVals(3);
            for (const auto& entry : data) {
                v.fillFromVectorialResult(entry.second);
                work.setCid(entry.second.getCid());
                v.normalize(1.0f);
                v.transferToVectorialResult(work);
                append(out.data, entry.first, work);
            }
            return;
        }

        work.setNbrVals(6);
        float* w = work.getVals();
        values ri, half;
        vector3 im;
        const bool isRI = format == 2;
        for (const auto& entry : data) {
            splitComplexVector(entry.second, isRI, ri, half, v, im);
            work.setCid(entry.second.getCid());
            const float s = squaredNorm(v, im);
            const float n = rootOf(s);
            const float* src = entry.second.getConstVals();
            if (n == 0.0f) {
                // Like a null real vector, a null complex vector becomes the
                // unit vector along X (phases kept in magnitude-phase form).
                w[0] = 1.0f;
                w[1] = w[2] = 0.0f;
                for (int k = 3; k < 6; ++k) w[k] = isRI ? 0.0f : src[k];
            } else if (isRI) {
                for (int k = 0; k < 6; ++k) w[k] = src[k] / n;
            } else {
                for (int k = 0; k < 3; ++k) w[k] = src[k] / n;
                for (int k = 3; k < 6; ++k) w[k] = src[k];
            }
            append(out.data, entry.first, work);
        }
    }
    DRAVIK_TRACE("result::deriveVectorToVector")
}

// ---------------------------------------------------------------------------
// Two results

namespace {

// The products of a sum of vector products that failed are left in out,
// each under its key: those of the keys below stop, or all when stop is null.
void appendProductsBefore(const result::dataMap& d1, const result::dataMap& d2,
                          const result::key* stop, vectorProduct& product, result::values& work,
                          result::dataMap& out) {
    for (auto i1 = d1.begin(), i2 = d2.begin(); i1 != d1.end() && i2 != d2.end();) {
        if (stop && !(i1->first < *stop) && !(i2->first < *stop)) return;
        if (i1->first == i2->first) {
            product(i1->second, i2->second, work);
            append(out, i1->first, work);
            ++i1;
            ++i2;
        } else if (&getMinKey(i1, i2) == &i1->first) {
            ++i1;
        } else {
            ++i2;
        }
    }
}

} // namespace

void result::deriveDyadic(const std::string& method, const result& argRes2, result& out) const {
    try {
        restart(out, *this, tensorOrder, format);

        const int m = findNamed(method, dyadicKeywords);
        if (m < 0) DRAVIK_RAISE("result::deriveDyadic", "invalid method");
        const bool scalarMethod = isScalarMethod(m);
        const bool vectorMethod = m == mVectProduct || m == mSumVectProduct;
        const bool complexMode = checkDyadicOperands(m, *this, argRes2);

        values work;
        if (scalarMethod) {
            out.tensorOrder = 0;
            work.setNbrVals(1);
        } else if (vectorMethod) {
            out.tensorOrder = 1;
            work.setNbrVals(complexMode ? 6 : 3);
        }
        float* w = work.getVals();
        vectorProduct product(complexMode, format, argRes2.format);

        // The sum of "sumVectProduct", formed in key order as the products
        // come; a mismatch of ids is reported once the walk has ended.
        values sum;
        int sumCid = -9999;
        bool sumStarted = false;
        bool sumCidMismatch = false;
        if (m == mSumVectProduct) sum.setNbrVals(work.getNbrVals());

        auto it1 = data.begin();
        const auto end1 = data.end();
        auto it2 = argRes2.data.begin();
        const auto end2 = argRes2.data.end();
        while (it1 != end1 || it2 != end2) {
            int side;  // 0 common key, 1 first operand only, 2 second only
            if (it1 != end1 && it2 != end2) {
                const key& current = getMinKey(it1, it2);
                if (it1->first == it2->first)
                    side = 0;
                else
                    side = &current == &it1->first ? 1 : 2;
            } else {
                side = it1 != end1 ? 1 : 2;
            }

            if (side != 0) {
                const auto& it = side == 1 ? it1 : it2;
                if (m == mMin || m == mMax) {
                    checkRecordHolds(it->second, 1, "result::deriveDyadic");
                    work.setCid(it->second.getCid());
                    w[0] = it->second.getConstVals()[0];
                    append(out.data, it->first, work);
                } else if (m == mMergeKeepFirst || m == mMergeKeepLast) {
                    append(out.data, it->first, it->second);
                }
                if (side == 1)
                    ++it1;
                else
                    ++it2;
                continue;
            }

            const recordView a = it1->second;
            const recordView b = it2->second;
            if (a.getCid() != b.getCid()) {
                // The products of the keys before are what the walk leaves,
                // as the other methods leave their entries.
                if (m == mSumVectProduct)
                    appendProductsBefore(data, argRes2.data, &it1->first, product, work, out.data);
                DRAVIK_RAISE("result::deriveDyadic", "incompatible coordinate systems");
            }
            if (scalarMethod) {
                checkRecordHolds(a, 1, "result::deriveDyadic");
                checkRecordHolds(b, 1, "result::deriveDyadic");
                w[0] = dyadicScalar(m, a.getConstVals()[0], b.getConstVals()[0]);
                work.setCid(a.getCid());
                append(out.data, it1->first, work);
            } else if (vectorMethod) {
                product(a, b, work);
                if (m == mVectProduct) {
                    append(out.data, it1->first, work);
                } else {
                    if (!sumStarted) {
                        sumCid = work.getCid();
                        sumStarted = true;
                    } else if (work.getCid() != sumCid) {
                        sumCidMismatch = true;
                    }
                    sum += work;
                }
            } else {
                append(out.data, it1->first, m == mMergeKeepFirst ? a : b);
            }
            ++it1;
            ++it2;
        }

        if (m == mSumVectProduct) {
            if (sumCidMismatch) {
                // Products of different systems are not summed: the refused
                // sum leaves every product under its key.
                appendProductsBefore(data, argRes2.data, nullptr, product, work, out.data);
                DRAVIK_RAISE("deriveDyadic", "all values must have same cId");
            }
            sum.setCid(sumCid);
            append(out.data, key(), sum);
        }
        if (complexMode) {
            out.format = 2;
            const int firstComplexFormat = format != 1 ? format : argRes2.format;
            if (firstComplexFormat == 3) out.set2MP();
        }
    }
    DRAVIK_TRACE("result::deriveDyadic")
}

// ---------------------------------------------------------------------------
// A result and a number

void result::deriveDyadic(const std::string& method, float arg, result& out, bool bInv) const {
    try {
        if (format != 1)
            DRAVIK_RAISE("result::deriveDyadic(real)", "only Real Results are accepted");

        restart(out, *this, tensorOrder, 1);
        if (data.empty()) return;

        const int m = findNamed(method, numberKeywords);
        if (m < 0) DRAVIK_RAISE("result::deriveDyadic", "invalid method");
        if (tensorOrder != 0) DRAVIK_RAISE("result::deriveDyadic", "Result must be scalar!");

        out.tensorOrder = 0;
        values work;
        work.setNbrVals(1);
        float* w = work.getVals();
        out.data.reserve(data.size(), 0, &data);
        for (const auto& entry : data) {
            checkRecordHolds(entry.second, 1, "result::deriveDyadic");
            const float x = entry.second.getConstVals()[0];
            w[0] = bInv ? dyadicScalar(m, arg, x) : dyadicScalar(m, x, arg);
            work.setCid(entry.second.getCid());
            append(out.data, entry.first, work);
        }
    }
    DRAVIK_TRACE("result::deriveDyadic")
}

// ---------------------------------------------------------------------------
// Remapping between element centres, corners and nodes; merging of layers
//
// The output is assembled aside and takes the place of toRes only once it is
// complete: a failure leaves toRes as it was.

namespace {

enum remapFromTo {
    rCentersToCorners = 1, rCentersToNodes, rNodesToCenters, rNodesToCorners,
    rCornersToCenters, rCornersToNodes, rMergeLayers, rMergeLayersKeepId, rMergeSubLayers,
    rMergeSubLayersKeepId
};

const namedNumber remapPositions[] = {
    {"CentersToCorners", rCentersToCorners}, {"CentersToNodes", rCentersToNodes},
    {"NodesToCenters", rNodesToCenters},     {"NodesToCorners", rNodesToCorners},
    {"CornersToCenters", rCornersToCenters}, {"CornersToNodes", rCornersToNodes},
    {"MergeLayers", rMergeLayers},           {"MergeLayersKeepId", rMergeLayersKeepId},
    {"MergeSubLayers", rMergeSubLayers},     {"MergeSubLayersKeepId", rMergeSubLayersKeepId}};

enum remapMethod { rAverage = 1, rSum, rMin, rMax, rNone };

const namedNumber remapMethods[] = {
    {"average", rAverage}, {"sum", rSum}, {"min", rMin}, {"max", rMax}, {"NONE", rNone}};

const char* const remapText = "result::deriveByRemapping";

bool remapMethodAccepted(int iFromTo, const std::string& sMethod) {
    switch (iFromTo) {
    case rCentersToCorners:
    case rNodesToCorners:
        return sMethod == "NONE";
    case rMergeLayersKeepId:
    case rMergeSubLayersKeepId:
        return sMethod != "NONE" && sMethod != "sum" && sMethod != "average";
    default:
        return sMethod != "NONE";
    }
}

template <class Map>
inline bool holds(const Map& m, typename Map::const_iterator it, const result::key& k) {
    return it != m.end() && it->first == k;
}

// The method of a remapping, checked against the result: the extremes are
// taken component by component of real scalars only.
int remapMethodOf(int iFromTo, const std::string& sMethod, int tensorOrder, int format) {
    if (!remapMethodAccepted(iFromTo, sMethod))
        DRAVIK_RAISE(remapText, "incompatible sFromTo and sMethod values.");
    const int iMethod = findNamed(sMethod, remapMethods);
    if (iMethod == rMin || iMethod == rMax) {
        const std::string no = std::string("no \"") + (iMethod == rMin ? "min" : "max") + "\" method";
        if (tensorOrder > 0) DRAVIK_RAISE(remapText, no + " for vectorial or tensorial Results.");
        if (format != 1) DRAVIK_RAISE(remapText, no + " for vectorial or complex Results.");
    } else if (iMethod < 0) {
        DRAVIK_RAISE(remapText, "invalid sMethod value.");
    }
    return iMethod;
}

// The keys a source entry goes to, by kind of remapping. The nodes of the
// element, or the elements around the node, of the entries in hand are
// kept: entries of one entity follow each other, so each entity is asked
// for once.
class remapTargets {
public:
    remapTargets(int fromTo, const common::dataBase& model) : iFromTo(fromTo), db(model) {}

    // The targets of the entry of key k, in targets (emptied first).
    void of(const result::key& k, std::vector<result::key>& targets) {
        const int E = k.getElemId();
        const int N = k.getNodeId();
        const int L = k.getLayerId();
        const char S = k.getSubLayerId();
        targets.clear();
        switch (iFromTo) {
        case rCentersToCorners:
        case rCentersToNodes:
            if (E != -999 && N == -999) ofCentre(E, L, S, targets);
            break;
        case rNodesToCenters:
        case rNodesToCorners:
            if (E == -999 && N != -999) ofNode(N, L, S, targets);
            break;
        case rCornersToCenters:
            if (E != -999 && N != -999) targets.emplace_back(E, -999, L, S);
            break;
        case rCornersToNodes:
            if (E != -999 && N != -999) targets.emplace_back(-999, N, L, S);
            break;
        case rMergeLayers:
        case rMergeLayersKeepId:
            targets.emplace_back(E, N, -999, S);
            break;
        default:  // the sub-layer merges
            targets.emplace_back(E, N, L, static_cast<char>(0));
            break;
        }
    }

private:
    // The corners of element E or the nodes themselves.
    void ofCentre(int E, int L, char S, std::vector<result::key>& targets) {
        if (!aroundValid || aroundOf != E) {
            aroundValid = false;
            around.clear();
            // An element that the model lacks has no known nodes, and one
            // without nodes (a spring between scalar points) has none: their
            // centre values reach no position. Nor does a node id of 0 (a
            // grounded end, a mid-side node left out) name a node.
            const common::element* el = db.getElement(E);
            const int nbrNodes = el != nullptr ? el->getNbrNodes() : 0;
            if (nbrNodes > 0) {
                const int* nodes = el->getNodes();
                for (int i = 0; i < nbrNodes; ++i)
                    if (nodes[i] > 0) around.push_back(nodes[i]);
                std::sort(around.begin(), around.end());
                around.erase(std::unique(around.begin(), around.end()), around.end());
            }
            aroundOf = E;
            aroundValid = true;
        }
        for (int nodeId : around)
            targets.emplace_back(iFromTo == rCentersToNodes ? -999 : E, nodeId, L, S);
    }

    // The centres or the corners at node N of the elements around it.
    void ofNode(int N, int L, char S, std::vector<result::key>& targets) {
        if (!aroundValid || aroundOf != N) {
            aroundValid = false;
            nodeGroup.clear();
            nodeGroup.addNodeEntity(N);
            db.getElementsAssociatedToNodes(nodeGroup, elemGroup);
            const group::idSet& elements = elemGroup.getElements();
            around.assign(elements.begin(), elements.end());
            aroundOf = N;
            aroundValid = true;
        }
        for (int elem : around)
            targets.emplace_back(elem, iFromTo == rNodesToCenters ? -999 : N, L, S);
    }

    const int iFromTo;
    const common::dataBase& db;
    std::vector<int> around;
    int aroundOf = 0;
    bool aroundValid = false;
    group nodeGroup;
    group elemGroup;
};

// The axes that the values of an entry are given along, as far as telling
// two of them apart goes: the entries of one tag share their axes; those of
// two tags have the axes of their systems at their places, which are worked
// out to compare them. A system of the entry's element (a ply's of its
// layer too) has the axes of that element at the entry's node or centre,
// "nodeCS" those of the node's analysis system, a cylindrical or spherical
// system those of the place; the basic system, a rectangular one and the
// ids that name no system have the same axes everywhere.
struct frameTag {
    int system = 0;
    int elem = 0;
    int node = 0;
    int layer = 0;
    bool operator==(const frameTag& o) const {
        return system == o.system && elem == o.elem && node == o.node && layer == o.layer;
    }
    bool operator!=(const frameTag& o) const { return !(*this == o); }
};

// Two unit vectors of axes that differ by no more than this in a component
// (about 0.006 degrees) are taken for the same: single precision gives the
// same axes of two elements or places a little apart.
const float sameAxesTolerance = 1e-4f;

// The tags of the entries of a result, each with its axes worked out when
// two tags meet at a target: recorded in walk order, a tag repeating the
// last one takes its record.
class frameTags {
public:
    frameTags(const common::dataBase& model, const result::turnedSystems* systems)
        : db(model), look(model) {
        basic.setToZero();
        if (systems != nullptr) {
            given.user = systems->user.get();
            given.projectionRef = systems->projectionRef.get();
            given.projectionDir = &systems->projectionDir;
        }
    }

    // The record of the tag of entry k, whose values are given in system cid.
    std::uint32_t of(const result::key& k, int cid) {
        const frameTag t = tagOf(k, cid);
        if (records.empty() || records.back().tag != t) records.push_back(record{t});
        return static_cast<std::uint32_t>(records.size() - 1);
    }

    // Whether the values of two records lie along the same axes: one tag, or
    // axes within the tolerance. An entity that has no such axes (a node
    // without analysis system, an element without the system, a system that
    // the result does not know) has axes of its own.
    bool sameAxes(std::uint32_t a, std::uint32_t b) {
        if (a == b || records[a].tag == records[b].tag) return true;
        // Worked out one after the other: the second may move the first.
        if (axesOf(records[a]) == nullptr || axesOf(records[b]) == nullptr) return false;
        const float* u = axesOf(records[a]);
        const float* v = axesOf(records[b]);
        for (int i = 0; i < 9; ++i)
            if (std::fabs(u[i] - v[i]) > sameAxesTolerance) return false;
        return true;
    }

private:
    // A tag, and where its axes are kept once worked out.
    static constexpr std::int32_t notWorkedOut = -1;
    static constexpr std::int32_t noAxes = -2;
    struct record {
        frameTag tag;
        std::int32_t axesAt = notWorkedOut;
    };
    typedef std::array<float, 9> unitAxes;

    // The position of an entry: its node's (a corner's, a node's alone), else
    // its element's centre.
    static frameTag placed(int system, int E, int N) {
        return N > 0 ? frameTag{system, 0, N, 0} : frameTag{system, E, 0, 0};
    }

    frameTag tagOf(const result::key& k, int cid) {
        const int E = k.getElemId();
        const int N = k.getNodeId();
        if (cid == result::values::cidType::nodeCS) {
            // The analysis system of the node, one of the model; a node
            // without one, or no node, has axes of its own.
            if (N <= 0) return frameTag{cid, E, N, 0};
            const common::node* grid = look.gridPointIfAny(N);
            const int analysis = grid != nullptr ? grid->getACid() : -1;
            return analysis >= 0 ? ofSystem(analysis, E, N) : frameTag{cid, 0, N, 0};
        }
        if (common::dataBase::isElementRelativeCs(cid) ||
            cid == result::values::cidType::projCS)
            return frameTag{cid, E, N, cid == result::values::cidType::plyCS ? k.getLayerId() : 0};
        if (cid == result::values::cidType::userCS) {
            if (given.user != nullptr && !common::axesVary(*given.user)) return frameTag{cid, 0, 0, 0};
            return placed(cid, E, N);
        }
        return ofSystem(cid, E, N);
    }

    frameTag ofSystem(int id, int E, int N) {
        if (id < 0) return frameTag{id, 0, 0, 0};  // an id of no system
        if (id != curvedOf) {
            // A system the model lacks is taken as it is.
            curved = id > 0 && db.checkCoordSysExists(id) && common::axesVary(*db.getCoordSys(id));
            curvedOf = id;
        }
        return curved ? placed(id, E, N) : frameTag{id, 0, 0, 0};
    }

    // The axes of a record, worked out once; null when it has none.
    const float* axesOf(record& r) {
        if (r.axesAt == notWorkedOut) {
            unitAxes a;
            if (workOut(r.tag, a.data())) {
                r.axesAt = static_cast<std::int32_t>(worked.size());
                worked.push_back(a);
            } else {
                r.axesAt = noAxes;
            }
        }
        return r.axesAt >= 0 ? worked[static_cast<std::size_t>(r.axesAt)].data() : nullptr;
    }

    bool workOut(const frameTag& t, float* axes) {
        const int E = t.elem;
        const int N = t.node;
        const common::element* elem = E > 0 ? look.elementIfAny(E) : nullptr;
        const common::node* nd = N > 0 ? look.gridPointIfAny(N) : nullptr;
        if ((E > 0 && elem == nullptr) || (N > 0 && nd == nullptr)) return false;
        const int x = t.system;
        const bool ofElement =
            common::dataBase::isElementRelativeCs(x) || x == result::values::cidType::projCS;
        if (ofElement && elem == nullptr) return false;
        if (x > 0 && !db.checkCoordSysExists(x)) return false;
        // The position, where the material, ply and laminate systems are
        // built, or where the axes of the system vary.
        vector3 P;
        bool hasP = false;
        bool placed = false;
        const auto position = [&]() {
            if (!placed) hasP = common::basicPositionOf(db, basic, elem, N, nd, P);
            placed = true;
            return hasP;
        };
        using cid = result::values::cidType;
        if (x == cid::matCS || x == cid::plyCS || x == cid::lamCS) position();
        const common::coordSys* cs =
            common::systemAt(look, basic, x, N, t.layer, elem, nd, P, hasP, given, owned);
        if (cs == nullptr) return false;
        vector3 at, e[3];
        if (common::axesVary(*cs)) {
            if (!position()) return false;
            cs->changeCoords02B(P, at);
        }
        cs->fillLocVectsWrt0(at, e[0], e[1], e[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) axes[3 * i + j] = e[i](j);
        return true;
    }

    const common::dataBase& db;
    common::entityLookup look;
    common::coordSys basic;
    common::givenSystems given;
    std::unique_ptr<common::coordSys> owned;
    int curvedOf = 0;
    bool curved = false;
    std::vector<record> records;
    std::vector<unitAxes> worked;
};

// The values merged at each target. Targets come in no particular order:
// they are gathered in a map, with the contributions each received
// ("average"), the layer or sub-layer that supplied each kept value
// (keep-id merges) and the axes of its first contribution (sums of vectors
// and tensors, to count the targets that add values along different axes).
class remapMerge {
public:
    struct slot {
        result::values vals;
        float weight = 1.0f;
        int kept = 0;
        std::uint32_t frame = 0;
        bool mixed = false;
    };
    typedef std::map<result::key, slot> slotMap;

    remapMerge(int method, bool keepIds, bool trackFrames)
        : iMethod(method), summing(method == rAverage || method == rSum), keepId(keepIds),
          tracking(trackFrames && summing) {}

    // Whether the contributions' axes are to be told (add's frame).
    bool tracksFrames() const { return tracking; }

    // One contribution to target T: the source values V, in the form W in
    // which they are summed, along the axes of the record F of frames.
    void add(const result::key& T, const result::recordView& V, const result::recordView& W,
             int keptId, std::uint32_t F, frameTags& frames) {
        slotMap::iterator pos = locate(T);
        const bool fresh = !holds(outData, pos, T);
        if (fresh) pos = outData.emplace_hint(pos, T, slot());
        hints[nextHint] = pos;
        nextHint = (nextHint + 1) % nbrHints;
        if (fresh) {
            slot& made = pos->second;
            made.vals = W;
            made.kept = keptId;
            made.frame = F;
            return;
        }
        slot& stored = pos->second;
        if (summing) {
            if (stored.vals.getCid() != V.getCid())
                DRAVIK_RAISE(remapText, "incompatible coordinate systems for merge.");
            stored.vals += W;
            stored.weight += 1.0f;
            if (tracking && !stored.mixed && stored.frame != F && !frames.sameAxes(stored.frame, F)) {
                stored.mixed = true;
                ++mixed;
            }
        } else if (iMethod == rMin || iMethod == rMax) {
            // Records of other counts can only come from a result of
            // unset tensor order; they are not comparable.
            const int m = V.getNbrVals();
            if (stored.vals.getNbrVals() != m) DRAVIK_RAISE(remapText, "nbrVals mismatch");
            float* s = stored.vals.getVals();
            const float* v = V.getConstVals();
            // A NaN contribution is the extreme, and stays it.
            for (int i = 0; i < m; ++i) {
                if ((iMethod == rMin ? v[i] < s[i] : v[i] > s[i]) ||
                    (std::isnan(v[i]) && !std::isnan(s[i]))) {
                    s[i] = v[i];
                    stored.kept = keptId;
                }
            }
        }
        // "NONE": the first contribution stays.
    }

    // The targets that added values along different axes.
    std::size_t mixedTargets() const { return mixed; }

    // The kept ids put in the keys: the merged entries, in key order, the
    // averages still to be divided by their weights.
    slotMap& finish(bool keepLayer) {
        if (keepId) {
            // The entries move to their final keys by relinking the map's
            // nodes, in a walk that allocates nothing. Two merged keys differ
            // in a field that is not re-keyed, so no two entries meet.
            slotMap rekeyed;
            for (auto it = outData.begin(); it != outData.end();) {
                auto nodeHandle = outData.extract(it++);
                const int kept = nodeHandle.mapped().kept;
                if (keepLayer)
                    nodeHandle.key().setLayerId(kept);
                else
                    nodeHandle.key().setSubLayerId(static_cast<char>(kept));
                rekeyed.insert(rekeyed.end(), std::move(nodeHandle));
            }
            outData.swap(rekeyed);
        }
        return outData;
    }

private:
    // The entry of T, or the position where T would go. A target mostly
    // repeats or follows one of the last ones touched: the nodes of the
    // next element of a row follow those of the last, one by one, and its
    // other nodes are those of the last. They are tried before a search.
    slotMap::iterator locate(const result::key& T) {
        // The last target below T is the one T may follow.
        slotMap::iterator below = outData.end();
        for (const slotMap::iterator& h : hints) {
            if (h == outData.end()) continue;
            if (h->first == T) return h;
            if (h->first < T && (below == outData.end() || below->first < h->first)) below = h;
        }
        if (below != outData.end()) {
            const slotMap::iterator next = std::next(below);
            if (next == outData.end() || !(next->first < T)) return next;
        }
        return outData.lower_bound(T);
    }

    const int iMethod;
    const bool summing;
    const bool keepId;
    const bool tracking;
    slotMap outData;
    static constexpr int nbrHints = 8;
    slotMap::iterator hints[nbrHints] = {outData.end(), outData.end(), outData.end(),
                                         outData.end(), outData.end(), outData.end(),
                                         outData.end(), outData.end()};
    int nextHint = 0;
    std::size_t mixed = 0;
};

// The line of a remapping that merged values along different axes.
std::string mixedFramesLine(std::size_t targets) {
    return "Warning: deriveByRemapping merged values of different axes at " +
           std::to_string(targets) + (targets == 1 ? " target" : " targets") +
           "; turn vectors and tensors to a common system first.\n";
}

} // namespace

void result::deriveByRemapping(const std::string& sFromTo, const std::string& sMethod,
                               const common::dataBase& db, result& toRes) const {
    try {
        const int iFromTo = findNamed(sFromTo, remapPositions);
        if (iFromTo < 0) DRAVIK_RAISE(remapText, "invalid sFromTo value.");
        const int iMethod = remapMethodOf(iFromTo, sMethod, tensorOrder, format);

        // Magnitudes and phases are summed in real-imaginary form.
        const bool viaRI = (iMethod == rAverage || iMethod == rSum) && format == 3;
        const bool keepLayer = iFromTo == rMergeLayersKeepId;
        const bool keepId = keepLayer || iFromTo == rMergeSubLayersKeepId;

        result out;
        out.tensorOrder = tensorOrder;
        out.format = viaRI ? 2 : format;
        out.copyIntAndRealIds(*this);
        out.copyTurnedSystems(*this);

        remapTargets targetsOf(iFromTo, db);
        remapMerge merge(iMethod, keepId, tensorOrder > 0);
        frameTags frames(db, turned.get());
        std::vector<key> targets;
        values converted;
        for (const auto& entry : data) {
            const key& k = entry.first;
            targetsOf.of(k, targets);
            if (targets.empty()) continue;

            const recordView V = entry.second;
            recordView W = V;
            if (viaRI) {
                converted.MP2RI(V);
                W = converted;
            }
            const int keptId = keepLayer ? k.getLayerId() : k.getSubLayerId();
            const std::uint32_t F = merge.tracksFrames() ? frames.of(k, V.getCid()) : 0;
            for (const key& T : targets) merge.add(T, V, W, keptId, F, frames);
        }

        remapMerge::slotMap& outData = merge.finish(keepLayer);
        out.data.reserve(outData.size());
        for (auto& e : outData) {
            if (iMethod == rAverage) e.second.vals /= e.second.weight;
            out.data.append(e.first, e.second.vals);
        }
        if (viaRI) out.set2MP();

        // The line is made before the output takes its place: a failure to
        // make it changes nothing.
        const std::string warning =
            merge.mixedTargets() > 0 ? mixedFramesLine(merge.mixedTargets()) : std::string();
        toRes = std::move(out);
        if (!warning.empty()) {
            dravik::out().write(warning.data(), static_cast<std::streamsize>(warning.size()));
            dravik::out().flush();
        }
    }
    DRAVIK_TRACE(remapText)
}

} // namespace dravik
