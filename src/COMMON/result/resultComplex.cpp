#include <cstring>
#include "COMMON/result/result.hpp"

#include <cmath>
#include <complex>
#include <map>
#include <utility>
#include <vector>

#include "COMMON/util/err.hpp"

namespace dravik {

namespace {

// Applies op to every record of d. A record with an odd count cannot hold two
// halves: a copy of it is handed to op before any record changes, and op
// refuses it, so that a refused conversion leaves every record as it was.
// Each record is converted in a record of the walk's own, one per count
// above the values a record holds in itself, all made before the walk, its
// values written back: nothing allocates once a record has changed.
template <class Op>
void convertRecords(result::dataMap& d, Op op) {
    std::map<int, result::values> longer;
    for (const auto& entry : static_cast<const result::dataMap&>(d)) {
        const int n = entry.second.getNbrVals();
        if (n % 2 != 0) {
            result::values refused(entry.second);
            op(refused);
        }
        if (n > result::values::inlineCapacity && longer.count(n) == 0)
            longer[n].setNbrVals(n);
    }
    result::values work;
    d.forEachValues([&](float* vals, int n) {
        result::values& w = n > result::values::inlineCapacity ? longer.find(n)->second : work;
        w.setNbrVals(n);
        std::memcpy(w.getVals(), vals, sizeof(float) * static_cast<std::size_t>(n));
        op(w);
        std::memcpy(vals, w.getConstVals(), sizeof(float) * static_cast<std::size_t>(n));
    });
}

// A record set whole (count and system included) by set in work, then
// appended to d under k. The keys come in ascending order, so each lands in
// constant time.
template <class Set>
inline void appendBuilt(result::dataMap& d, const result::key& k, result::values& work, Set set) {
    set(work);
    d.append(k, work);
}

// cos(angle) + i sin(angle), the angle in degrees, all in single precision.
inline std::complex<float> unitFactor(float angle) {
    const float t = angle * result::values::factDeg2Rad;
    return std::complex<float>(std::cos(t), std::sin(t));
}

enum class part { real, imaginary, magnitude, phase };

// Fills out with one part of every record of src, a result of the given
// format. Returns false, having added nothing, for a format other than 1, 2
// and 3. The phase of a real result is not asked for.
bool takeParts(const result::dataMap& src, int format, part p, result::dataMap& out) {
    if (format == 1 || format == 2 || format == 3) out.reserve(out.size() + src.size(), 0, &src);
    if (format == 1) {
        result::values work;
        for (const auto& entry : src) {
            appendBuilt(out, entry.first, work, [&entry, p](result::values& v) {
                if (p == part::imaginary) {
                    v.setNbrVals(entry.second.getNbrVals());
                    v.setCid(entry.second.getCid());
                    return;
                }
                v = entry.second;
                if (p == part::magnitude) {
                    float* x = v.getVals();
                    for (int i = 0; i < v.getNbrVals(); ++i) x[i] = std::fabs(x[i]);
                }
            });
        }
        return true;
    }
    if (format != 2 && format != 3) return false;
    // A part of the form the records are in is one of their halves; another
    // part is a half of each record converted to the other form.
    const bool sameForm = (format == 2) == (p == part::real || p == part::imaginary);
    const bool firstHalf = p == part::real || p == part::magnitude;
    result::values converted, work;
    for (const auto& entry : src) {
        result::recordView whole = entry.second;
        if (!sameForm) {
            if (format == 2)
                converted.RI2MP(entry.second);
            else
                converted.MP2RI(entry.second);
            whole = converted;
        }
        appendBuilt(out, entry.first, work, [&whole, firstHalf](result::values& v) {
            if (firstHalf)
                v.set2RorM(whole);
            else
                v.set2IorP(whole);
        });
    }
    return true;
}

// out becomes the real result (format 1) made of one part of src; function
// names the refusal of a source of no known form.
void takePart(const result& src, part p, const char* function, result& out,
              result::dataMap& outData) {
    out.copyGeneralData(src);
    out.setFormat(1);
    if (!takeParts(src.getData(), src.getFormat(), p, outData))
        DRAVIK_RAISE(function, "invalid format for Result argument");
}

// Fills out with the real or the imaginary part of z times every record of
// src, a result of format 1, 2 or 3. Each product is formed in one working
// record, so that no complex copy of the whole result is made.
void takeRotatedParts(const result::dataMap& src, int format, const std::complex<float>& z,
                      bool imaginary, result::dataMap& out) {
    result::values rotated, work;
    out.reserve(out.size() + src.size(), 0, &src);
    for (const auto& entry : src) {
        const result::recordView v = entry.second;
        switch (format) {
        case 1:
            rotated.assembleComplexR0(v);
            rotated.muptiplyRIBy(z);
            break;
        case 2:
            rotated.set2RIProduct(z, v);
            break;
        default:
            rotated.set2MPProduct(z, v);
            rotated.MP2RI();
            break;
        }
        appendBuilt(out, entry.first, work, [&rotated, imaginary](result::values& p) {
            if (imaginary)
                p.set2IorP(rotated);
            else
                p.set2RorM(rotated);
        });
    }
}

// out becomes the real result made of the real or the imaginary part of src
// rotated by angle. A failure of the products is reported under the name of
// the product.
void takeRotatedPart(const result& src, float angle, bool imaginary, result& out,
                     result::dataMap& outData) {
    const std::complex<float> z = unitFactor(angle);
    out.copyGeneralData(src);
    out.setFormat(1);
    try {
        takeRotatedParts(src.getData(), src.getFormat(), z, imaginary, outData);
    }
    DRAVIK_TRACE("result::set2Product")
}

// A conversion reads a result that is not in the form it makes as the other
// complex form: a result of that form, or one whose format was never set
// (-1). Any other value (7) names no form: its records would be read as
// parts they may not hold.
void checkOtherForm(int format, const char* function) {
    if (format != -1 && format != 2 && format != 3)
        DRAVIK_RAISE(function, "invalid format of Result");
}

// The complex form of a result changed in place: convert(record) turns a
// record of the other form into the form newFormat. A real result is refused.
template <class Convert>
void convertForm(result& r, result::dataMap& data, int newFormat, const char* function,
                 Convert convert) {
    if (r.getFormat() == 1) DRAVIK_RAISE(function, "Method must be called on a complex Result");
    if (r.getFormat() == newFormat) return;
    checkOtherForm(r.getFormat(), function);
    convertRecords(data, convert);
    r.setFormat(newFormat);
}

// out becomes src in the complex form newFormat: convert(record) turns a copied
// record of the other form. A real source is refused.
template <class Convert>
void copyInForm(const result& src, int newFormat, const char* function, result& out,
                result::dataMap& outData, Convert convert) {
    if (src.getFormat() == 1)
        DRAVIK_RAISE(function, "Argument of the method must be a complex Result");
    if (src.getFormat() == newFormat) {
        out = src;
        return;
    }
    checkOtherForm(src.getFormat(), function);
    out.copyGeneralData(src);
    out.setFormat(newFormat);
    outData.reserve(src.getData().size(), 0, &src.getData());
    result::values work;
    for (const auto& entry : src.getData())
        appendBuilt(outData, entry.first, work, [&entry, &convert](result::values& v) {
            v = entry.second;
            convert(v);
        });
}

void checkNewFormat(int newFormat, const char* function) {
    if (newFormat != 2 && newFormat != 3) DRAVIK_RAISE(function, "newFormat must be 2 or 3!");
}

// out becomes the complex result of the form newFormat of which the real
// result src gives one part, the other part being zero: set(record, part)
// fills each record.
template <class Set>
void assembleOnePart(int newFormat, const result& src, const char* function, result& out,
                     result::dataMap& outData, Set set) {
    checkNewFormat(newFormat, function);
    if (src.getFormat() != 1) DRAVIK_RAISE(function, "format of argument Result must be 1!");
    out.copyGeneralData(src);
    out.setFormat(newFormat);
    outData.reserve(src.getData().size(), 0, &src.getData());
    result::values work;
    for (const auto& entry : src.getData())
        appendBuilt(outData, entry.first, work,
                    [&entry, &set](result::values& v) { set(v, entry.second); });
}

} // namespace

// ---------------------------------------------------------------------------
// Complex format conversions

void result::conjugate() {
    try {
        switch (format) {
        case 1:
            return;
        case 2:
            convertRecords(data, [](values& v) { v.conjugateRI(); });
            break;
        case 3:
            convertRecords(data, [](values& v) { v.conjugateMP(); });
            break;
        default:
            DRAVIK_RAISE("result::conjugate", "invalid format of Result");
        }
    }
    DRAVIK_TRACE("result::conjugate")
}

void result::set2MP() {
    try {
        convertForm(*this, data, 3, "result::set2MP", [](values& v) { v.RI2MP(); });
    }
    DRAVIK_TRACE("result::set2MP")
}

void result::set2RI() {
    try {
        convertForm(*this, data, 2, "result::set2RI", [](values& v) { v.MP2RI(); });
    }
    DRAVIK_TRACE("result::set2RI")
}

// The forms with a source build their outcome aside and take it at the end:
// the source may be this result, and a failure leaves this result as it was.

void result::conjugate(const result& src) {
    try {
        if (src.format == 1) {
            *this = src;
            return;
        }
        if (src.format != 2 && src.format != 3)
            DRAVIK_RAISE("result::conjugate", "invalid format of Result");
        result out;
        out.copyGeneralData(src);
        values work;
        for (const auto& entry : src.data)
            appendBuilt(out.data, entry.first, work, [&entry, &src](values& v) {
                if (src.format == 2)
                    v.conjugateRI(entry.second);
                else
                    v.conjugateMP(entry.second);
            });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::conjugate")
}

void result::set2MP(const result& src) {
    try {
        result out;
        copyInForm(src, 3, "result::set2MP", out, out.data, [](values& v) { v.RI2MP(); });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2MP")
}

void result::set2RI(const result& src) {
    try {
        result out;
        copyInForm(src, 2, "result::set2RI", out, out.data, [](values& v) { v.MP2RI(); });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2RI")
}

// ---------------------------------------------------------------------------
// Complex products and rotations

void result::set2Product(const std::complex<float>& z, const result& src) {
    try {
        result out;
        out.copyGeneralData(src);
        values work;
        switch (src.format) {
        case 1:
            // A real value v is the complex v + 0i.
            out.format = 2;
            for (const auto& entry : src.data)
                appendBuilt(out.data, entry.first, work, [&entry, &z](values& v) {
                    v.assembleComplexR0(entry.second);
                    v.muptiplyRIBy(z);
                });
            break;
        case 2:
            for (const auto& entry : src.data)
                appendBuilt(out.data, entry.first, work,
                            [&entry, &z](values& v) { v.set2RIProduct(z, entry.second); });
            break;
        case 3:
            for (const auto& entry : src.data)
                appendBuilt(out.data, entry.first, work,
                            [&entry, &z](values& v) { v.set2MPProduct(z, entry.second); });
            break;
        default:
            // No known form: nothing to multiply.
            break;
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Product")
}

void result::multiplyBy(const std::complex<float>& z) {
    try {
        switch (format) {
        case 1:
            set2Product(z, *this);
            break;
        case 2:
            convertRecords(data, [&z](values& v) { v.muptiplyRIBy(z); });
            break;
        case 3:
            convertRecords(data, [&z](values& v) { v.muptiplyMPBy(z); });
            break;
        default:
            break;
        }
    }
    DRAVIK_TRACE("result::multiplyBy")
}

void result::rotateBy(const result& src, float angle) {
    try {
        set2Product(unitFactor(angle), src);
    }
    DRAVIK_TRACE("result::rotateBy")
}

void result::rotateBy(float angle) {
    try {
        multiplyBy(unitFactor(angle));
    }
    DRAVIK_TRACE("result::rotateBy")
}

// ---------------------------------------------------------------------------
// Parts of complex results

void result::set2Rof(const result& src) {
    try {
        result out;
        takePart(src, part::real, "result::set2Rof", out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Rof")
}

void result::set2Iof(const result& src) {
    try {
        result out;
        takePart(src, part::imaginary, "result::set2Iof", out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Iof")
}

void result::set2Mof(const result& src) {
    try {
        result out;
        takePart(src, part::magnitude, "result::set2Mof", out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Mof")
}

void result::set2Pof(const result& src) {
    try {
        if (src.format == 1)
            DRAVIK_RAISE("result::set2Pof", "Argument of the method must be a complex Result");
        result out;
        takePart(src, part::phase, "result::set2Pof", out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Pof")
}

// The rotating forms take the part of each product as soon as it is formed.
// A failure of the products is reported under the name of the product, and
// a source of no known form fails in the taking of the part, as it would
// after a product of it.

void result::set2Rof(const result& src, float angle) {
    try {
        if (src.format < 1 || src.format > 3) {
            set2Rof(src);
            return;
        }
        result out;
        takeRotatedPart(src, angle, false, out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Rof")
}

void result::set2Iof(const result& src, float angle) {
    try {
        if (src.format < 1 || src.format > 3) {
            set2Iof(src);
            return;
        }
        result out;
        takeRotatedPart(src, angle, true, out, out.data);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Iof")
}

// ---------------------------------------------------------------------------
// Assembly of complex results

void result::assembleComplex(int newFormat, const result& RorM, const result& IorP) {
    try {
        checkNewFormat(newFormat, "result::assembleComplex");
        if (RorM.format != 1 || IorP.format != 1)
            DRAVIK_RAISE("result::assembleComplex", "formats of argument Results must be 1!");
        if (RorM.tensorOrder != IorP.tensorOrder)
            DRAVIK_RAISE("result::assembleComplex",
                         "tensorial types of argument Results must match!");
        if (RorM.data.size() != IorP.data.size())
            DRAVIK_RAISE("result::assembleComplex", "sizes of argument Results must match!");
        result out;
        out.copyGeneralData(RorM);
        out.format = newFormat;
        // Equal sizes: both walks end together. The keys pair by position.
        out.data.reserve(RorM.data.size(), 0, &RorM.data);
        auto second = IorP.data.begin();
        values work;
        for (auto first = RorM.data.begin(); first != RorM.data.end(); ++first, ++second) {
            if (first->first != second->first)
                DRAVIK_RAISE("result::assembleComplex", "keys of argument Results must match!");
            appendBuilt(out.data, first->first, work, [&first, &second](values& v) {
                v.assembleComplex(first->second, second->second);
            });
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::assembleComplex")
}

void result::assembleComplexR0(int newFormat, const result& RorM) {
    try {
        result out;
        assembleOnePart(newFormat, RorM, "result::assembleComplexR0", out, out.data,
                        [](values& v, const recordView& half) { v.assembleComplexR0(half); });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::assembleComplexR0")
}

void result::assembleComplex0I(int newFormat, const result& IorP) {
    try {
        result out;
        assembleOnePart(newFormat, IorP, "result::assembleComplex0I", out, out.data,
                        [](values& v, const recordView& half) { v.assembleComplex0I(half); });
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::assembleComplex0I")
}

// ---------------------------------------------------------------------------
// Complex linear combination

void result::setToCombili(const std::vector<std::complex<float>>& factors,
                          const std::vector<const result*>& results) {
    try {
        std::vector<float> realParts;
        std::vector<float> imagParts;
        realParts.reserve(factors.size());
        imagParts.reserve(factors.size());
        for (const auto& f : factors) {
            realParts.push_back(f.real());
            imagParts.push_back(f.imag());
        }
        // Both combinations are complete before this result is touched, so
        // this result may be one of the listed ones.
        result A;
        A.setToCombili(realParts, results);
        result B;
        B.setToCombili(imagParts, results);
        B.rotateBy(90.0f);
        const std::vector<float> ones{1.0f, 1.0f};
        const std::vector<const result*> parts{&A, &B};
        setToCombili(ones, parts);
    }
    DRAVIK_TRACE("result::setToCombili")
}

} // namespace dravik
