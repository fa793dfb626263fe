#include "COMMON/result/values.hpp"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <iostream>
#include <new>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"

namespace dravik {

// Both quotients are formed from the double-precision arc cosine and rounded
// to single precision once: rounding acos(0) first would move factRad2Deg by
// several units in the last place.
const float result::values::factDeg2Rad = static_cast<float>(std::acos(0.0) / 90.0);
const float result::values::factRad2Deg = static_cast<float>(90.0 / std::acos(0.0));

namespace {

// Values are moved as 32-bit patterns: negative zeros and NaN payloads survive.
inline void copyWords(float* dst, const float* src, int n) {
    if (n > 0) std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(n));
}

inline void zeroWords(float* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = 0.0f;
}

// Modulus of (x, y), scaled by the larger part so that no intermediate
// overflows, computed in double and rounded once; NaN when a part is NaN.
inline float modulus(float x, float y) {
    const double ax = std::fabs(static_cast<double>(x));
    const double ay = std::fabs(static_cast<double>(y));
    const double s = ax > ay ? ax : ay;
    if (s == 0.0) return static_cast<float>(ax + ay);
    const double rx = x / s;
    const double ry = y / s;
    return static_cast<float>(s * std::sqrt(rx * rx + ry * ry));
}

// A phase in degrees with 360 added once when it is negative, in single
// precision: a tiny negative angle gives 360 itself, the same angle as 0.
inline float raisedPhase(float phase) { return phase < 0.0f ? phase + 360.0f : phase; }

// The per-component kernels below read both parts of a component before
// writing either, so src and dst may be the same array. h is the number of
// complex components; the second parts start at position h.

// Product by the factor of modulus m and argument p (degrees) in
// magnitude-phase form. The phase is corrected once in each direction: the
// test against 360 and its subtraction apply to the unrounded sum, the test
// against 0 to the stored single-precision phase.
void mpProduct(float m, float p, const float* src, float* dst, int h) {
    for (int k = 0; k < h; ++k) {
        const float a = src[k];
        const float b = src[h + k];
        const double t = static_cast<double>(p) + static_cast<double>(b);
        const float phase = raisedPhase(static_cast<float>(t >= 360.0 ? t - 360.0 : t));
        dst[k] = static_cast<float>(static_cast<double>(m) * a);
        dst[h + k] = phase;
    }
}

// Product by (c, d) in real-imaginary form; the four products are exact in
// double, each part is rounded once.
void riProduct(float c, float d, const float* src, float* dst, int h) {
    for (int k = 0; k < h; ++k) {
        const double a = src[k];
        const double b = src[h + k];
        dst[k] = static_cast<float>(a * c - b * d);
        dst[h + k] = static_cast<float>(a * d + b * c);
    }
}

void conjugateMPParts(const float* src, float* dst, int h) {
    for (int k = 0; k < h; ++k) {
        dst[k] = src[k];
        const float phase = raisedPhase(-src[h + k]);
        dst[h + k] = phase;
    }
}

void conjugateRIParts(const float* src, float* dst, int h) {
    for (int k = 0; k < h; ++k) {
        dst[k] = src[k];
        dst[h + k] = -src[h + k];
    }
}

inline std::complex<float> polarToRI(float m, float p) {
    const float phi = p * result::values::factDeg2Rad;
    return std::complex<float>(m * std::cos(phi), m * std::sin(phi));
}

void mp2riParts(const float* src, float* dst, int h) {
    for (int k = 0; k < h; ++k) {
        const std::complex<float> z = polarToRI(src[k], src[h + k]);
        dst[k] = z.real();
        dst[h + k] = z.imag();
    }
}

void ri2mpParts(const float* src, float* dst, int h) {
    for (int k = 0; k < h; ++k) {
        const float re = src[k];
        const float im = src[h + k];
        const float phase = raisedPhase(std::atan2(im, re) * result::values::factRad2Deg);
        dst[k] = modulus(re, im);
        dst[h + k] = phase;
    }
}

// Modulus and argument in degrees of a complex factor, each rounded to single
// precision once.
inline void factorMP(const std::complex<float>& z, float& m, float& p) {
    m = modulus(z.real(), z.imag());
    p = static_cast<float>(std::atan2(static_cast<double>(z.imag()),
                                      static_cast<double>(z.real())) *
                           static_cast<double>(result::values::factRad2Deg));
}

// The checks and preparations shared by the operations below. They raise with
// the function text of the operation that calls them, and leave the tracing to
// that operation's handlers.

void checkSameCount(int n, int m, const char* function) {
    if (n != m) DRAVIK_RAISE(function, "nbrVals mismatch");
}

// Complex values come in two halves of equal length: an odd count cannot hold
// them.
void checkComplex(int n, const char* function) {
    if (n % 2 != 0) DRAVIK_RAISE(function, "Certainly not a complex values object");
}

void checkComplexArgument(int n, const char* function) {
    if (n % 2 != 0) DRAVIK_RAISE(function, "Argument certainly not a complex values object");
}

void checkComplexIndex(int n, int i, const char* function) {
    checkComplexArgument(n, function);
    if (i < 0 || i >= n / 2) DRAVIK_RAISE(function, "Too large index for this values object");
}

struct cidName {
    int id;
    const char* name;
};

const cidName cidNames[] = {
    {-9999, "NONE"},  {-2000, "userCS"}, {-1000, "projCS"},  {-1, "elemCS"}, {-2, "nodeCS"},
    {-3, "matCS"},    {-4, "plyCS"},     {-5, "elemIJK"},    {-6, "lamCS"},
};

// The name of a named id, null for any other.
const char* cidNameOf(int id) {
    for (const cidName& c : cidNames)
        if (id == c.id) return c.name;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Record, storage and text line

void result::values::copyFrom(const values& in, const char* function) {
    try {
        // Until the array is in hand, the record holds no values: a failure
        // leaves nothing to release.
        const int n = in.getNbrVals();
        if (n > room()) {
            float* fresh = new float[n];
            copyWords(fresh, in.getConstVals(), n);
            setHeap(fresh);
        } else {
            copyWords(local(), in.getConstVals(), n);
        }
        shape = shapeOf(n, room());
    }
    DRAVIK_TRACE(function)
}

result::values& result::values::operator=(const values& in) {
    try {
        return assign(in);
    }
    DRAVIK_TRACE("result::values::operator=(const values &in)")
}

result::values& result::values::assign(const recordView& in) {
    if (in.shows(*this)) return *this;
    const int n = in.getNbrVals();
    if (n == getNbrVals()) {
        copyWords(getVals(), in.getConstVals(), n);
    } else if (n > room()) {
        float* fresh = new float[n];
        copyWords(fresh, in.getConstVals(), n);
        if (onHeap()) delete[] heap();
        setHeap(fresh);
        shape = shapeOf(n, room());
    } else {
        float* old = onHeap() ? heap() : nullptr;
        copyWords(local(), in.getConstVals(), n);
        shape = shapeOf(n, room());
        delete[] old;
    }
    cid = in.getCid();
    return *this;
}

result::values& result::values::operator=(values&& in) {
    if (this == &in) return *this;
    if (!in.onHeap() && in.getNbrVals() > room()) {
        // Inline values longer than this record's room: copied to an array.
        *this = static_cast<const values&>(in);
        in.cid = -9999;
        in.shape = shapeOf(0, in.room());
        return *this;
    }
    if (onHeap()) delete[] heap();
    cid = in.cid;
    shape = shapeOf(0, room());
    takeFrom(in);
    return *this;
}

void result::values::reshape(int nbr, int id) {
    try {
        if (nbr < 0 || nbr > maxNbrVals) throw std::bad_array_new_length();
        if (nbr != getNbrVals()) {
            if (nbr > room()) {
                float* fresh = new float[nbr];
                if (onHeap()) delete[] heap();
                setHeap(fresh);
            } else if (onHeap()) {
                delete[] heap();
            }
            shape = shapeOf(nbr, room());
        }
        cid = id;
        zeroWords(getVals(), getNbrVals());
    }
    DRAVIK_TRACE("void result::values::setNbrVals(int nbr)")
}

void result::values::resizeStorage(int nbr) { reshape(nbr, cid); }

void result::values::takeComplexShapeOf(const recordView& V, const char* function) {
    checkComplexArgument(V.getNbrVals(), function);
    if (!V.shows(*this)) reshape(V.getNbrVals(), V.getCid());
}

void result::values::takeHalfOf(const recordView& Z, bool secondHalf, const char* function) {
    checkComplexArgument(Z.getNbrVals(), function);
    values saved;
    recordView src = Z;
    if (Z.shows(*this)) {
        saved = *this;
        src = saved;
    }
    const int m = src.getNbrVals() / 2;
    reshape(m, src.getCid());
    const float* s = src.getConstVals();
    copyWords(getVals(), secondHalf && m > 0 ? s + m : s, m);
}

void result::values::initVals() { zeroWords(getVals(), getNbrVals()); }

void result::values::write(std::ostream& os) const { recordView(*this).write(os); }

void result::recordView::write(std::ostream& os) const {
    try {
        const int n = getNbrVals();
        os << "   values :  ";
        // An id below 0 without a name (one set by number) is written as its
        // number, as the ids of the model's systems are: a listing is never
        // cut short by one record.
        const int id = getCid();
        const char* name = id < 0 ? cidNameOf(id) : nullptr;
        if (name)
            os << inField(10, name);
        else
            os << inField(10, id);
        const float* v = getConstVals();
        for (int i = 0; i < n; ++i) os << inField(14, static_cast<double>(v[i]));
        os << std::endl;
    }
    DRAVIK_TRACE("void result::values::write(ostream &os) const")
}

// ---------------------------------------------------------------------------
// Names of coordinate-system ids

int result::values::cidType::getIntIdFromName(const std::string& name) {
    try {
        for (const cidName& c : cidNames)
            if (name == c.name) return c.id;
        DRAVIK_RAISE("result::values::cidType::getIntIdFromName", "invalid string ID");
    }
    DRAVIK_TRACE("result::values::cidType::getIntIdFromName")
}

std::string result::values::cidType::getNameFromIntId(int intId) {
    try {
        if (intId >= 0) return std::to_string(intId);
        if (const char* name = cidNameOf(intId)) return name;
        dravik::out() << "intId = " << intId << std::endl;
        DRAVIK_RAISE("result::values::cidType::getNameFromIntId", "invalid integer ID");
    }
    DRAVIK_TRACE("result::values::cidType::getNameFromIntId")
}

// ---------------------------------------------------------------------------
// Arithmetic in place. Each reads value i of V before it writes value i of
// this record, so V may be this record.

void result::values::operator*=(float x) {
    const int n = getNbrVals();
    float* v = getVals();
    for (int i = 0; i < n; ++i) v[i] = x * v[i];
}

void result::values::operator/=(float x) {
    const int n = getNbrVals();
    float* v = getVals();
    for (int i = 0; i < n; ++i) v[i] = v[i] / x;
}

void result::values::operator+=(const recordView& V) {
    try {
        const int n = getNbrVals();
        checkSameCount(V.getNbrVals(), n, "result::values::operator+=(&V)");
        float* v = getVals();
        const float* w = V.getConstVals();
        for (int i = 0; i < n; ++i) v[i] = v[i] + w[i];
    }
    DRAVIK_TRACE("void result::values::operator+=(&V)")
}

void result::values::operator-=(const recordView& V) {
    try {
        const int n = getNbrVals();
        checkSameCount(V.getNbrVals(), n, "result::values::operator-=(&V)");
        float* v = getVals();
        const float* w = V.getConstVals();
        for (int i = 0; i < n; ++i) v[i] = v[i] - w[i];
    }
    DRAVIK_TRACE("void result::values::operator-=(&V)")
}

void result::values::addProductToVals(float F, const recordView& V) {
    try {
        const int n = getNbrVals();
        checkSameCount(V.getNbrVals(), n, "oid result::values::addProductToVals(F,&V)");
        float* v = getVals();
        const float* w = V.getConstVals();
        // The product is exact in double and is not rounded before the sum.
        for (int i = 0; i < n; ++i)
            v[i] = static_cast<float>(static_cast<double>(v[i]) +
                                      static_cast<double>(F) * static_cast<double>(w[i]));
    }
    DRAVIK_TRACE("void result::values::addProductToVals(F,&V)")
}

void result::values::setValsToProduct(float F, const recordView& V) {
    try {
        const int n = getNbrVals();
        checkSameCount(V.getNbrVals(), n, "result::values::setValsToProduct(F,&V)");
        float* v = getVals();
        const float* w = V.getConstVals();
        for (int i = 0; i < n; ++i) v[i] = F * w[i];
    }
    DRAVIK_TRACE("void result::values::setValsToProduct(F,&V)")
}

void result::values::muptiplyRIBy(const std::complex<float>& z) {
    try {
        const int n = getNbrVals();
        checkComplex(n, "result::values::muptiplyRIBy");
        float* v = getVals();
        riProduct(z.real(), z.imag(), v, v, n / 2);
    }
    DRAVIK_TRACE("result::values::muptiplyRIBy")
}

void result::values::muptiplyMPBy(const std::complex<float>& z) {
    try {
        const int n = getNbrVals();
        checkComplex(n, "result::values::muptiplyMPBy");
        float m, p;
        factorMP(z, m, p);
        float* v = getVals();
        mpProduct(m, p, v, v, n / 2);
    }
    DRAVIK_TRACE("result::values::muptiplyMPBy")
}

// ---------------------------------------------------------------------------
// Complex forms in place

const std::complex<float>& result::values::getComplexFromRI(int i) const {
    return recordView(*this).getComplexFromRI(i);
}

const std::complex<float>& result::values::getComplexFromMP(int i) const {
    return recordView(*this).getComplexFromMP(i);
}

// One number per accessor and thread, whatever record it is read from.
const std::complex<float>& result::recordView::getComplexFromRI(int i) const {
    thread_local std::complex<float> Z(0.0f, 0.0f);
    try {
        const int n = getNbrVals();
        checkComplexIndex(n, i, "result::values::getComplexFromRI");
        const int h = n / 2;
        const float* v = getConstVals();
        Z = std::complex<float>(v[i], v[h + i]);
        return Z;
    }
    DRAVIK_TRACE("result::values::getComplexFromRI")
}

const std::complex<float>& result::recordView::getComplexFromMP(int i) const {
    thread_local std::complex<float> Z(0.0f, 0.0f);
    try {
        const int n = getNbrVals();
        checkComplexIndex(n, i, "result::values::getComplexFromMP");
        const int h = n / 2;
        const float* v = getConstVals();
        Z = polarToRI(v[i], v[h + i]);
        return Z;
    }
    DRAVIK_TRACE("result::values::getComplexFromMP")
}

void result::values::conjugateRI() {
    try {
        const int n = getNbrVals();
        checkComplex(n, "result::values::conjugateRI");
        float* v = getVals();
        for (int i = n / 2; i < n; ++i) v[i] = -v[i];
    }
    DRAVIK_TRACE("result::values::conjugateRI")
}

void result::values::conjugateMP() {
    try {
        const int n = getNbrVals();
        checkComplex(n, "result::values::conjugateMP");
        float* v = getVals();
        conjugateMPParts(v, v, n / 2);
    }
    DRAVIK_TRACE("result::values::conjugateMP")
}

void result::values::MP2RI() {
    try {
        const int n = getNbrVals();
        checkComplex(n, "result::values::MP2RI");
        float* v = getVals();
        mp2riParts(v, v, n / 2);
    }
    DRAVIK_TRACE("result::values::MP2RI")
}

void result::values::RI2MP() {
    try {
        const int n = getNbrVals();
        checkComplex(n, "result::values::RI2MP");
        float* v = getVals();
        ri2mpParts(v, v, n / 2);
    }
    DRAVIK_TRACE("result::values::RI2MP")
}

// ---------------------------------------------------------------------------
// Complex values derived from another record (takeComplexShapeOf readies this
// record). When V is this record the kernels work in place.

void result::values::set2MPProduct(const std::complex<float>& z, const recordView& V) {
    try {
        takeComplexShapeOf(V, "result::values::set2MPProduct");
        float m, p;
        factorMP(z, m, p);
        mpProduct(m, p, V.getConstVals(), getVals(), getNbrVals() / 2);
    }
    DRAVIK_TRACE("result::values::set2MPProduct")
}

void result::values::set2RIProduct(const std::complex<float>& z, const recordView& V) {
    try {
        takeComplexShapeOf(V, "result::values::set2RIProduct");
        riProduct(z.real(), z.imag(), V.getConstVals(), getVals(), getNbrVals() / 2);
    }
    DRAVIK_TRACE("result::values::set2RIProduct")
}

void result::values::conjugateMP(const recordView& V) {
    try {
        takeComplexShapeOf(V, "result::values::conjugateMP");
        conjugateMPParts(V.getConstVals(), getVals(), getNbrVals() / 2);
    }
    DRAVIK_TRACE("result::values::conjugateMP")
}

void result::values::conjugateRI(const recordView& V) {
    try {
        takeComplexShapeOf(V, "result::values::conjugateRI");
        conjugateRIParts(V.getConstVals(), getVals(), getNbrVals() / 2);
    }
    DRAVIK_TRACE("result::values::conjugateRI")
}

void result::values::MP2RI(const recordView& V) {
    try {
        takeComplexShapeOf(V, "result::values::MP2RI");
        mp2riParts(V.getConstVals(), getVals(), getNbrVals() / 2);
    }
    DRAVIK_TRACE("result::values::MP2RI")
}

void result::values::RI2MP(const recordView& V) {
    try {
        takeComplexShapeOf(V, "result::values::RI2MP");
        ri2mpParts(V.getConstVals(), getVals(), getNbrVals() / 2);
    }
    DRAVIK_TRACE("result::values::RI2MP")
}

// ---------------------------------------------------------------------------
// Assembling and splitting complex values. The halves are copied bit for bit.
// An argument that is this record itself is read from a copy taken before the
// record is resized.

void result::values::assembleComplex(const recordView& RorM, const recordView& IorP) {
    try {
        if (RorM.getNbrVals() != IorP.getNbrVals())
            DRAVIK_RAISE("result::values::assembleComplex", "Arguments mismatch");
        if (RorM.getCid() != IorP.getCid())
            DRAVIK_RAISE("result::values::assembleComplex", "Arguments mismatch");
        assembleHalves(&RorM, &IorP);
    }
    DRAVIK_TRACE("result::values::assembleComplex")
}

void result::values::assembleComplexR0(const recordView& RorM) {
    try {
        assembleHalves(&RorM, nullptr);
    }
    DRAVIK_TRACE("result::values::assembleComplexR0")
}

void result::values::assembleComplex0I(const recordView& IorP) {
    try {
        assembleHalves(nullptr, &IorP);
    }
    DRAVIK_TRACE("result::values::assembleComplex0I")
}

void result::values::assembleHalves(const recordView* first, const recordView* second) {
    const recordView model = first != nullptr ? *first : *second;
    const int m = model.getNbrVals();
    const int id = model.getCid();
    // Twice the count would not fit in the count: no such array exists.
    if (m > INT_MAX / 2) throw std::bad_array_new_length();
    values saved;
    recordView firstSaved = model, secondSaved = model;
    if ((first != nullptr && first->shows(*this)) || (second != nullptr && second->shows(*this))) {
        saved = *this;
        if (first != nullptr && first->shows(*this)) first = &(firstSaved = saved);
        if (second != nullptr && second->shows(*this)) second = &(secondSaved = saved);
    }
    // Every value 0: a missing half stays so.
    reshape(2 * m, id);
    float* v = getVals();
    if (first != nullptr) copyWords(v, first->getConstVals(), m);
    if (second != nullptr) copyWords(v + m, second->getConstVals(), m);
}

void result::values::set2RorM(const recordView& Z) {
    try {
        takeHalfOf(Z, false, "result::values::set2RorM");
    }
    DRAVIK_TRACE("result::values::set2RorM")
}

void result::values::set2IorP(const recordView& Z) {
    try {
        takeHalfOf(Z, true, "result::values::set2IorP");
    }
    DRAVIK_TRACE("result::values::set2IorP")
}

} // namespace dravik
