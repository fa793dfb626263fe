#include "COMMON/result/result.hpp"

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "COMMON/util/err.hpp"

namespace dravik {

namespace {

// Applies op to every record of d. A record with an odd count cannot hold two
// halves: it is handed to op before any record changes, and op refuses it, so
// that a refused conversion leaves every record as it was.
template <class Op>
void convertRecords(result::dataMap& d, Op op) {
    for (auto& entry : d)
        if (entry.second.getNbrVals() % 2 != 0) op(entry.second);
    for (auto& entry : d) op(entry.second);
}

// A new entry at the end of d under k, whose record the caller then fills.
// The keys come in ascending order, so each lands in constant time.
inline result::values& appendRecord(result::dataMap& d, const result::key& k) {
    return d.emplace_hint(d.end(), k, result::values())->second;
}

// A copy of entry at the end of d, to be converted in place.
inline result::values& appendCopy(result::dataMap& d, const result::dataMap::value_type& entry) {
    return d.emplace_hint(d.end(), entry)->second;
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
    // The record in the other complex form, when the part lies there.
    result::values converted;
    switch (format) {
    case 1:
        for (const auto& entry : src) {
            if (p == part::imaginary) {
                const result::values& v = entry.second;
                result::values& zeros = appendRecord(out, entry.first);
                zeros.setNbrVals(v.getNbrVals());
                zeros.setCid(v.getCid());
            } else {
                result::values& v = appendCopy(out, entry);
                if (p == part::magnitude) {
                    float* x = v.getVals();
                    for (int i = 0; i < v.getNbrVals(); ++i) x[i] = std::fabs(x[i]);
                }
            }
        }
        return true;
    case 2:
        for (const auto& entry : src) {
            result::values& v = appendRecord(out, entry.first);
            switch (p) {
            case part::real:
                v.set2RorM(entry.second);
                break;
            case part::imaginary:
                v.set2IorP(entry.second);
                break;
            case part::magnitude:
                converted.RI2MP(entry.second);
                v.set2RorM(converted);
                break;
            case part::phase:
                converted.RI2MP(entry.second);
                v.set2IorP(converted);
                break;
            }
        }
        return true;
    case 3:
        for (const auto& entry : src) {
            result::values& v = appendRecord(out, entry.first);
            switch (p) {
            case part::real:
                converted.MP2RI(entry.second);
                v.set2RorM(converted);
                break;
            case part::imaginary:
                converted.MP2RI(entry.second);
                v.set2IorP(converted);
                break;
            case part::magnitude:
                v.set2RorM(entry.second);
                break;
            case part::phase:
                v.set2IorP(entry.second);
                break;
            }
        }
        return true;
    default:
        return false;
    }
}

// Fills out with the real or the imaginary part of z times every record of
// src, a result of format 1, 2 or 3. Each product is formed in one working
// record, so that no complex copy of the whole result is made.
void takeRotatedParts(const result::dataMap& src, int format, const std::complex<float>& z,
                      bool imaginary, result::dataMap& out) {
    result::values rotated;
    for (const auto& entry : src) {
        const result::values& v = entry.second;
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
        result::values& p = appendRecord(out, entry.first);
        if (imaginary)
            p.set2IorP(rotated);
        else
            p.set2RorM(rotated);
    }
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
        if (format == 1)
            DRAVIK_RAISE("result::set2MP", "Method must be called on a complex Result");
        if (format == 3) return;
        // Any other format is read as real/imaginary.
        convertRecords(data, [](values& v) { v.RI2MP(); });
        format = 3;
    }
    DRAVIK_TRACE("result::set2MP")
}

void result::set2RI() {
    try {
        if (format == 1)
            DRAVIK_RAISE("result::set2RI", "Method must be called on a complex Result");
        if (format == 2) return;
        // Any other format is read as magnitude/phase.
        convertRecords(data, [](values& v) { v.MP2RI(); });
        format = 2;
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
        for (const auto& entry : src.data) {
            values& v = appendRecord(out.data, entry.first);
            if (src.format == 2)
                v.conjugateRI(entry.second);
            else
                v.conjugateMP(entry.second);
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::conjugate")
}

void result::set2MP(const result& src) {
    try {
        if (src.format == 1)
            DRAVIK_RAISE("result::set2MP", "Argument of the method must be a complex Result");
        if (src.format == 3) {
            *this = src;
            return;
        }
        result out;
        out.copyGeneralData(src);
        out.format = 3;
        for (const auto& entry : src.data) appendCopy(out.data, entry).RI2MP();
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2MP")
}

void result::set2RI(const result& src) {
    try {
        if (src.format == 1)
            DRAVIK_RAISE("result::set2RI", "Argument of the method must be a complex Result");
        if (src.format == 2) {
            *this = src;
            return;
        }
        result out;
        out.copyGeneralData(src);
        out.format = 2;
        for (const auto& entry : src.data) appendCopy(out.data, entry).MP2RI();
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
        switch (src.format) {
        case 1:
            // A real value v is the complex v + 0i.
            out.format = 2;
            for (const auto& entry : src.data) {
                values& v = appendRecord(out.data, entry.first);
                v.assembleComplexR0(entry.second);
                v.muptiplyRIBy(z);
            }
            break;
        case 2:
            for (const auto& entry : src.data)
                appendRecord(out.data, entry.first).set2RIProduct(z, entry.second);
            break;
        case 3:
            for (const auto& entry : src.data)
                appendRecord(out.data, entry.first).set2MPProduct(z, entry.second);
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
        out.copyGeneralData(src);
        out.format = 1;
        if (!takeParts(src.data, src.format, part::real, out.data))
            DRAVIK_RAISE("result::set2Rof", "invalid format for Result argument");
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Rof")
}

void result::set2Iof(const result& src) {
    try {
        result out;
        out.copyGeneralData(src);
        out.format = 1;
        if (!takeParts(src.data, src.format, part::imaginary, out.data))
            DRAVIK_RAISE("result::set2Iof", "invalid format for Result argument");
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Iof")
}

void result::set2Mof(const result& src) {
    try {
        result out;
        out.copyGeneralData(src);
        out.format = 1;
        if (!takeParts(src.data, src.format, part::magnitude, out.data))
            DRAVIK_RAISE("result::set2Mof", "invalid format for Result argument");
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Mof")
}

void result::set2Pof(const result& src) {
    try {
        if (src.format == 1)
            DRAVIK_RAISE("result::set2Pof", "Argument of the method must be a complex Result");
        result out;
        out.copyGeneralData(src);
        out.format = 1;
        if (!takeParts(src.data, src.format, part::phase, out.data))
            DRAVIK_RAISE("result::set2Pof", "invalid format for Result argument");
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
        const std::complex<float> z = unitFactor(angle);
        result out;
        out.copyGeneralData(src);
        out.format = 1;
        try {
            takeRotatedParts(src.data, src.format, z, false, out.data);
        }
        DRAVIK_TRACE("result::set2Product")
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
        const std::complex<float> z = unitFactor(angle);
        result out;
        out.copyGeneralData(src);
        out.format = 1;
        try {
            takeRotatedParts(src.data, src.format, z, true, out.data);
        }
        DRAVIK_TRACE("result::set2Product")
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::set2Iof")
}

// ---------------------------------------------------------------------------
// Assembly of complex results

void result::assembleComplex(int newFormat, const result& RorM, const result& IorP) {
    try {
        if (newFormat != 2 && newFormat != 3)
            DRAVIK_RAISE("result::assembleComplex", "newFormat must be 2 or 3!");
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
        auto second = IorP.data.begin();
        for (auto first = RorM.data.begin(); first != RorM.data.end(); ++first, ++second) {
            if (first->first != second->first)
                DRAVIK_RAISE("result::assembleComplex", "keys of argument Results must match!");
            appendRecord(out.data, first->first).assembleComplex(first->second, second->second);
        }
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::assembleComplex")
}

void result::assembleComplexR0(int newFormat, const result& RorM) {
    try {
        if (newFormat != 2 && newFormat != 3)
            DRAVIK_RAISE("result::assembleComplexR0", "newFormat must be 2 or 3!");
        if (RorM.format != 1)
            DRAVIK_RAISE("result::assembleComplexR0", "format of argument Result must be 1!");
        result out;
        out.copyGeneralData(RorM);
        out.format = newFormat;
        for (const auto& entry : RorM.data)
            appendRecord(out.data, entry.first).assembleComplexR0(entry.second);
        *this = std::move(out);
    }
    DRAVIK_TRACE("result::assembleComplexR0")
}

void result::assembleComplex0I(int newFormat, const result& IorP) {
    try {
        if (newFormat != 2 && newFormat != 3)
            DRAVIK_RAISE("result::assembleComplex0I", "newFormat must be 2 or 3!");
        if (IorP.format != 1)
            DRAVIK_RAISE("result::assembleComplex0I", "format of argument Result must be 1!");
        result out;
        out.copyGeneralData(IorP);
        out.format = newFormat;
        for (const auto& entry : IorP.data)
            appendRecord(out.data, entry.first).assembleComplex0I(entry.second);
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
