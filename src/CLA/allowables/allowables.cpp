#include "CLA/allowables/allowables.hpp"

#include <cmath>
#include <limits>
#include <ostream>

#include "CLA/util/convert.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

using algebra::vectorN;

// ---------------------------------------------------------------------------
// Names of the fields
// ---------------------------------------------------------------------------

namespace {

enum class quantity { stress, strain, inverseStressSquared };

// Positions in namedFields: the isotropic keys, then the orthotropic keys, in
// the order of the neutral lines, then ilss.
const int isoFirst = 0;
const int isoEnd = 6;
const int orthoFirst = 6;
const int orthoEnd = 27;
const int ilssField = 27;
const int neutralEnd = 28;

} // namespace

struct allowables::namedField {
    const char* name;
    float allowables::*field;
    quantity kind;
};

const allowables::namedField allowables::namedFields[28] = {
    {"sc", &allowables::sc, quantity::stress},
    {"st", &allowables::st, quantity::stress},
    {"ss", &allowables::ss, quantity::stress},
    {"ec", &allowables::ec, quantity::strain},
    {"et", &allowables::et, quantity::strain},
    {"gs", &allowables::gs, quantity::strain},
    {"s1c", &allowables::s1c, quantity::stress},
    {"s1t", &allowables::s1t, quantity::stress},
    {"s2c", &allowables::s2c, quantity::stress},
    {"s2t", &allowables::s2t, quantity::stress},
    {"s3c", &allowables::s3c, quantity::stress},
    {"s3t", &allowables::s3t, quantity::stress},
    {"s12", &allowables::s12, quantity::stress},
    {"s23", &allowables::s23, quantity::stress},
    {"s31", &allowables::s31, quantity::stress},
    {"e1c", &allowables::e1c, quantity::strain},
    {"e1t", &allowables::e1t, quantity::strain},
    {"e2c", &allowables::e2c, quantity::strain},
    {"e2t", &allowables::e2t, quantity::strain},
    {"e3c", &allowables::e3c, quantity::strain},
    {"e3t", &allowables::e3t, quantity::strain},
    {"g12", &allowables::g12, quantity::strain},
    {"g23", &allowables::g23, quantity::strain},
    {"g31", &allowables::g31, quantity::strain},
    {"F12", &allowables::F12, quantity::inverseStressSquared},
    {"F23", &allowables::F23, quantity::inverseStressSquared},
    {"F31", &allowables::F31, quantity::inverseStressSquared},
    {"ilss", &allowables::ilss, quantity::stress},
};

// ---------------------------------------------------------------------------
// Record
// ---------------------------------------------------------------------------

allowables::allowables() try : units() {
    clearAllowables();
}
DRAVIK_TRACE("allowables::allowables")

allowables::allowables(const allowables& in) try
    : units(in), dataAllowables(in.dataAllowables), sc(in.sc), st(in.st), ss(in.ss), ec(in.ec),
      et(in.et), gs(in.gs), s1c(in.s1c), s1t(in.s1t), s2c(in.s2c), s2t(in.s2t), s3c(in.s3c),
      s3t(in.s3t), s12(in.s12), s23(in.s23), s31(in.s31), e1c(in.e1c), e1t(in.e1t),
      e2c(in.e2c), e2t(in.e2t), e3c(in.e3c), e3t(in.e3t), g12(in.g12), g23(in.g23),
      g31(in.g31), ilss(in.ilss), F12(in.F12), F23(in.F23), F31(in.F31) {
}
DRAVIK_TRACE("allowables::allowables")

allowables::~allowables() {
    try {
        clearAllowables();
    }
    DRAVIK_DESTRUCTOR_TRACE("allowables::~allowables")
}

allowables& allowables::operator=(const allowables& in) {
    try {
        if (&in == this) return *this;
        // The map is copied aside first: when that runs out of memory the
        // record is left as it was.
        std::map<std::string, float> copy(in.dataAllowables);
        dataAllowables.swap(copy);
        for (const namedField& f : namedFields) this->*f.field = in.*f.field;
        setUnits(in);
        return *this;
    }
    DRAVIK_TRACE("allowables::operator=(const allowables &in)")
}

void allowables::clearAllowables() {
    try {
        dataAllowables.clear();
        for (const namedField& f : namedFields) this->*f.field = 0.0f;
    }
    DRAVIK_TRACE("allowables::clearAllowables(...)")
}

void allowables::insertAllowables(const std::map<std::string, float>& data) {
    try {
        for (const namedField& f : namedFields) {
            const auto it = data.find(f.name);
            if (it == data.end()) continue;
            // The map entry first: when it cannot be made, the field keeps the
            // value that the map agrees with.
            dataAllowables[f.name] = it->second;
            this->*f.field = it->second;
        }
    }
    DRAVIK_TRACE("allowables::insertAllowables(...)")
}

void allowables::fillAllowables(const std::map<std::string, float>& data) {
    try {
        clearAllowables();
        insertAllowables(data);
    }
    DRAVIK_TRACE("allowables::fillAllowables(...)")
}

void allowables::getKeyNamesList(const std::string& typeName, std::vector<std::string>& ret) {
    try {
        ret.clear();
        int first = 0, end = 0;
        if (typeName == "isotropic") {
            first = isoFirst;
            end = isoEnd;
        } else if (typeName == "orthotropic" || typeName == "anisotropic") {
            first = orthoFirst;
            end = orthoEnd;
        }
        ret.reserve(static_cast<std::size_t>(end - first));
        for (int i = first; i < end; ++i) ret.emplace_back(namedFields[i].name);
    }
    DRAVIK_TRACE("allowables::getKeyNamesList(strArg1,ret)")
}

// ---------------------------------------------------------------------------
// Unit conversion
// ---------------------------------------------------------------------------

void allowables::changeUnits(const units& in) {
    try {
        const float pressure = units::convertPressure(1.0f, *this, in);
        const float pressure2 = pressure * pressure;
        for (const namedField& f : namedFields) {
            if (f.kind == quantity::stress)
                this->*f.field *= pressure;
            else if (f.kind == quantity::inverseStressSquared)
                this->*f.field /= pressure2;
        }
        for (auto& entry : dataAllowables) {
            for (const namedField& f : namedFields) {
                if (entry.first != f.name) continue;
                if (f.kind == quantity::stress)
                    entry.second *= pressure;
                else if (f.kind == quantity::inverseStressSquared)
                    entry.second /= pressure2;
                break;
            }
        }
    }
    DRAVIK_TRACE("allowables::changeUnits(const units &in)")
}

void allowables::changeUnits(const std::map<std::string, std::string>& data) {
    const char* const f = "allowables::changeUnits(const map<string,string> &data)";
    try {
        changeUnits(conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
}

// ---------------------------------------------------------------------------
// Neutral text lines
// ---------------------------------------------------------------------------

void allowables::addNeutralLines(std::vector<std::string>& lines, int typeCode) const {
    try {
        const auto addSet = [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                const namedField& f = namedFields[i];
                if (dataAllowables.find(f.name) == dataAllowables.end()) continue;
                const std::string& value = convert::toNtrlStr(this->*f.field);
                std::string line;
                line.reserve(3 + 4 + 1 + value.size());
                line += "   ";
                line += f.name;
                line += '=';
                line += value;
                lines.push_back(std::move(line));
            }
        };
        // Every defined allowable is written, the set of the type first, so
        // that a read gives back what was defined whatever the type; a
        // material's ilss too (a laminate writes its own).
        if (typeCode < 0 || typeCode > 3) return;
        const bool orthoFirstSet = typeCode == 2 || typeCode == 3;
        addSet(orthoFirstSet ? orthoFirst : isoFirst, orthoFirstSet ? orthoEnd : isoEnd);
        addSet(orthoFirstSet ? isoFirst : orthoFirst, orthoFirstSet ? isoEnd : orthoEnd);
        if (typeCode != 0) addSet(ilssField, ilssField + 1);
    }
    DRAVIK_TRACE("allowables::addNeutralLines(...)")
}

void allowables::getNeutralLines(std::vector<std::string>& lines, int typeCode) const {
    try {
        lines.clear();
        addNeutralLines(lines, typeCode);
    }
    DRAVIK_TRACE("allowables::getNeutralLines(...)")
}

void allowables::writeNeutralLines(std::ostream& os, int typeCode) const {
    try {
        std::vector<std::string> lines;
        getNeutralLines(lines, typeCode);
        for (const std::string& l : lines) os << l << std::endl;
    }
    DRAVIK_TRACE("allowables::writeNeutralLines(...)")
}

bool allowables::scanNeutralKeyVal(const std::string& key, const std::string& value) {
    try {
        return scanNeutralKeyVal(key, value, 0);
    }
    DRAVIK_TRACE("allowables::scanNeutralKeyVal(...)")
}

bool allowables::scanNeutralKeyVal(const std::string& key, const std::string& value,
                                   std::size_t lineIndex) {
    try {
        for (int i = 0; i < neutralEnd; ++i) {
            const namedField& f = namedFields[i];
            if (key != f.name) continue;
            float v = 0.0f;
            convert::readNumber("allowables::scanNeutralKeyVal(...)", value, v, lineIndex);
            dataAllowables[f.name] = v;
            this->*f.field = v;
            return true;
        }
        return false;
    }
    DRAVIK_TRACE("allowables::scanNeutralKeyVal(...)")
}

// ---------------------------------------------------------------------------
// Ply failure criteria
// ---------------------------------------------------------------------------

namespace {

const float noFailure = 1.0e20f;
const float infinity = std::numeric_limits<float>::infinity();

inline float sq(float x) { return x * x; }

// Root of a radicand, 0 for a radicand that is not positive; a NaN stays.
inline float rootOrZero(float x) { return x <= 0.0f ? 0.0f : std::sqrt(x); }

// Allowable of a direction by the sign of the component: the tension one for a
// positive component, the compression one otherwise (zero and NaN included).
inline float chosen(float x, float tension, float compression) {
    return x > 0.0f ? tension : compression;
}

// Ratio of a direct component to its allowable, compression allowables being
// positive magnitudes.
inline float directRatio(float x, float tension, float compression) {
    return x > 0.0f ? x / tension : -x / compression;
}

// An unloaded component gives a compression ratio of negative zero, whose
// reciprocal would be a reserve factor of minus infinity: an unloaded ply or
// mode must never govern, so the zero is taken positive.
inline float positiveZero(float x) { return x == 0.0f ? 0.0f : x; }

// Larger of a running value and a candidate, the candidate taken only when
// strictly greater. A NaN on either side is the outcome: a quantity that is
// no number leaves the criterion none.
inline float larger(float current, float candidate) {
    return candidate > current || std::isnan(candidate) ? candidate : current;
}

// Smaller of two values, the first on equality; a NaN on either side is the
// outcome.
inline float smaller(float first, float second) {
    return first > second || std::isnan(second) ? second : first;
}

// The reserve factor of a failure index quadratic in the load: none
// (1.0e20) for an index that is not positive, NaN for a NaN index.
inline float quadraticReserve(float FI, float fos) {
    if (FI > 0.0f) return 1.0f / (std::sqrt(FI) * fos);
    return std::isnan(FI) ? FI : noFailure;
}

// Whether the state a criterion reads (its strains for the strain criteria,
// else its stresses) holds a NaN.
bool readsNaN(int critId, const vectorN& strains, const vectorN& stresses) {
    typedef allowables::critType C;
    const bool strainsRead =
        critId == C::MaxStrain || critId == C::MaxStrain3D || critId == C::CombStrain2D;
    const vectorN& v = strainsRead ? strains : stresses;
    for (int i = 0; i < v.getSize(); ++i)
        if (std::isnan(v.component(i))) return true;
    return false;
}

// Stresses of one ply state, read through component() so that a vector too
// short for the criterion fails with "invalid component".
struct plane {
    float s11, s22, s12;
    explicit plane(const vectorN& v)
        : s11(v.component(0)), s22(v.component(1)), s12(v.component(5)) {}
};

struct solid {
    float s11, s22, s33, s23, s31, s12;
    explicit solid(const vectorN& v)
        : s11(v.component(0)), s22(v.component(1)), s33(v.component(2)), s23(v.component(3)),
          s31(v.component(4)), s12(v.component(5)) {}
};

// The allowables of one kind of tensor: tensile and compressive ones along
// 11, 22 and 33, shear ones in 12, 23 and 31.
struct limits {
    float t[3], c[3], shear[3];
};

// The largest ratio of a component to its allowable, in the order 11, 22,
// (33), 12, (23, 31); the solid form takes the parenthesised ones too.
float maxRatio(const vectorN& v, bool solid, const limits& L) {
    float FI = directRatio(v.component(0), L.t[0], L.c[0]);
    FI = larger(FI, directRatio(v.component(1), L.t[1], L.c[1]));
    if (solid) FI = larger(FI, directRatio(v.component(2), L.t[2], L.c[2]));
    FI = larger(FI, std::fabs(v.component(5)) / L.shear[0]);
    if (solid) {
        FI = larger(FI, std::fabs(v.component(3)) / L.shear[1]);
        FI = larger(FI, std::fabs(v.component(4)) / L.shear[2]);
    }
    return positiveZero(FI);
}

// The plane Tsai-Hill index: version b takes the tensile allowables, version
// c the allowable of the interaction term by the sign of the product of the
// direct stresses.
float tsaiHill(int critId, const vectorN& stresses, const limits& L) {
    typedef allowables::critType critType;
    const plane p(stresses);
    float X, Y, W;
    if (critId == critType::TsaiHill_b) {
        X = L.t[0];
        Y = L.t[1];
    } else {
        X = chosen(p.s11, L.t[0], L.c[0]);
        Y = chosen(p.s22, L.t[1], L.c[1]);
    }
    W = critId == critType::TsaiHill_c ? chosen(p.s11 * p.s22, L.t[0], L.c[0]) : X;
    return sq(p.s11) / sq(X) - p.s11 * p.s22 / sq(W) + sq(p.s22) / sq(Y) +
           sq(p.s12) / sq(L.shear[0]);
}

// The solid Tsai-Hill index; version b takes the tensile allowables.
float tsaiHill3D(int critId, const vectorN& stresses, const limits& L) {
    const solid s(stresses);
    float X, Y, Z;
    if (critId == allowables::critType::TsaiHill3D_b) {
        X = L.t[0];
        Y = L.t[1];
        Z = L.t[2];
    } else {
        X = chosen(s.s11, L.t[0], L.c[0]);
        Y = chosen(s.s22, L.t[1], L.c[1]);
        Z = chosen(s.s33, L.t[2], L.c[2]);
    }
    const float iX = 1.0f / sq(X), iY = 1.0f / sq(Y), iZ = 1.0f / sq(Z);
    return sq(s.s11) * iX + sq(s.s22) * iY + sq(s.s33) * iZ + sq(s.s12) / sq(L.shear[0]) +
           sq(s.s23) / sq(L.shear[1]) + sq(s.s31) / sq(L.shear[2]) -
           s.s11 * s.s22 * (iX + iY - iZ) - s.s22 * s.s33 * (iY + iZ - iX) -
           s.s33 * s.s11 * (iZ + iX - iY);
}

} // namespace

bool allowables::isInteraction(int critId) {
    return critId == critType::TsaiWu || critId == critType::TsaiWu3D ||
           critId == critType::Hoffman;
}

allowables::interaction allowables::interactionOf(int critId) const {
    interaction I;
    I.solid = critId == critType::TsaiWu3D;
    I.hoffman = critId == critType::Hoffman;
    I.F1 = 1.0f / s1t - 1.0f / s1c;
    I.F2 = 1.0f / s2t - 1.0f / s2c;
    I.F3 = 1.0f / s3t - 1.0f / s3c;
    I.P1 = s1t * s1c;
    I.P2 = s2t * s2c;
    I.P3 = s3t * s3c;
    I.Q12 = sq(s12);
    I.Q23 = sq(s23);
    I.Q31 = sq(s31);
    I.F12x2 = 2.0f * F12;
    I.F23x2 = 2.0f * F23;
    I.F31x2 = 2.0f * F31;
    return I;
}

// The stresses of a state as the polynomials read them: those of the plane
// state alone for the plane criteria.
static void interactionStresses(int critId, const vectorN& stresses, float* s) {
    if (critId == allowables::critType::TsaiWu3D) {
        const solid v(stresses);
        s[0] = v.s11;
        s[1] = v.s22;
        s[2] = v.s33;
        s[3] = v.s23;
        s[4] = v.s31;
        s[5] = v.s12;
        return;
    }
    const plane p(stresses);
    s[0] = p.s11;
    s[1] = p.s22;
    s[2] = s[3] = s[4] = 0.0f;
    s[5] = p.s12;
}

float allowables::calcScalarDerived(int critId, const vectorN& /*strains*/,
                                    const vectorN& stresses,
                                    const vectorN& /*mechStrains*/) const {
    try {
        switch (critId) {
        case critType::Tresca2D: {
            // Largest shear stress of the plane state, the third principal
            // stress being zero.
            const plane p(stresses);
            const float d = p.s11 - p.s22;
            const float R = rootOrZero(d * (d * 0.25f) + p.s12 * p.s12);
            const float c = (p.s11 + p.s22) * 0.5f;
            const float p1 = c + R;
            const float p2 = c - R;
            const float m = larger(0.5f * std::fabs(p1 - p2), 0.5f * std::fabs(p2));
            return larger(m, 0.5f * std::fabs(p1));
        }
        case critType::VonMises2D: {
            const plane p(stresses);
            return rootOrZero(p.s11 * p.s11 + p.s22 * p.s22 - p.s11 * p.s22 +
                              3.0f * (p.s12 * p.s12));
        }
        case critType::VonMises3D: {
            const solid s(stresses);
            return rootOrZero(s.s11 * s.s11 + s.s22 * s.s22 + s.s33 * s.s33 - s.s11 * s.s22 -
                              s.s22 * s.s33 - s.s33 * s.s11 +
                              3.0f * (s.s12 * s.s12 + s.s23 * s.s23 + s.s31 * s.s31));
        }
        case critType::HoneyShear_b:
        case critType::Ilss: {
            const float tau23 = stresses.component(3);
            const float tau31 = stresses.component(4);
            return rootOrZero(tau31 * tau31 + tau23 * tau23);
        }
        default:
            return -1.0f;
        }
    }
    DRAVIK_TRACE("allowables::calcScalarDerived(...)")
}

// A zero allowable (an allowable never given) or an inf - inf between two of
// them gives a NaN for a finite stress state: taken as certain failure, an
// infinite failure index and a zero reserve factor, so that such a ply
// governs rather than vanishes from every comparison. A state that holds a
// NaN gives the quiet NaN: no number stands for what is not one.
float allowables::calcFailureIndex(int critId, const vectorN& strains, const vectorN& stresses,
                                   const vectorN& mechStrains) const {
    // The evaluation traces what passes through under this function's text.
    const float FI = failureIndexOf(critId, strains, stresses, mechStrains);
    if (!std::isnan(FI)) return FI;
    return readsNaN(critId, strains, stresses) ? std::numeric_limits<float>::quiet_NaN() : infinity;
}

float allowables::calcReserveFactor(int critId, float fos, const vectorN& strains,
                                    const vectorN& stresses, const vectorN& mechStrains) const {
    const float RF = reserveFactorOf(critId, fos, strains, stresses, mechStrains);
    if (!std::isnan(RF)) return RF;
    return readsNaN(critId, strains, stresses) ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
}

float allowables::failureIndexOf(int critId, const vectorN& strains, const vectorN& stresses,
                                 const vectorN& mechStrains) const {
    try {
        const auto stressLimits = [this] {
            return limits{{s1t, s2t, s3t}, {s1c, s2c, s3c}, {s12, s23, s31}};
        };
        switch (critId) {
        case critType::Tresca2D: {
            const float EQ = calcScalarDerived(critId, strains, stresses, mechStrains);
            return (EQ + EQ) / st;
        }
        case critType::VonMises2D:
        case critType::VonMises3D:
            return calcScalarDerived(critId, strains, stresses, mechStrains) / st;

        case critType::MaxStrain:
        case critType::MaxStrain3D:
            return maxRatio(strains, critId == critType::MaxStrain3D,
                            {{e1t, e2t, e3t}, {e1c, e2c, e3c}, {g12, g23, g31}});
        case critType::MaxStress:
        case critType::MaxStress3D:
            return maxRatio(stresses, critId == critType::MaxStress3D, stressLimits());

        case critType::TsaiHill:
        case critType::TsaiHill_b:
        case critType::TsaiHill_c:
            return tsaiHill(critId, stresses, stressLimits());
        case critType::TsaiHill3D:
        case critType::TsaiHill3D_b:
            return tsaiHill3D(critId, stresses, stressLimits());

        case critType::TsaiWu:
        case critType::TsaiWu3D:
        case critType::Hoffman: {
            float s[6];
            interactionStresses(critId, stresses, s);
            float a, b;
            interactionTerms(interactionOf(critId), s, a, b);
            return a + b;
        }

        case critType::Puck: {
            const plane p(stresses);
            const float FIa = std::fabs(p.s11 / chosen(p.s11, s1t, s1c));
            const float FIb =
                rootOrZero(sq(p.s22) / sq(chosen(p.s22, s2t, s2c)) + sq(p.s12) / sq(s12));
            return larger(FIa, FIb);
        }
        case critType::Puck_b:
        case critType::Puck_c:
        case critType::Hashin:
        case critType::Hashin_b:
        case critType::Hashin_c:
        case critType::Hashin3D:
        case critType::Hashin3D_b:
        case critType::Hashin3D_c:
            return 1.0f / calcReserveFactor(critId, 1.0f, strains, stresses, mechStrains);

        case critType::Honey3D: {
            const float s33v = stresses.component(2);
            const float s23v = stresses.component(3);
            const float s31v = stresses.component(4);
            return rootOrZero(sq(s33v) / sq(chosen(s33v, s3t, s3c)) + sq(s23v) / sq(s23) +
                              sq(s31v) / sq(s31));
        }
        case critType::HoneyShear: {
            const float s23v = stresses.component(3);
            const float s31v = stresses.component(4);
            return rootOrZero(sq(s23v) / sq(s23) + sq(s31v) / sq(s31));
        }
        case critType::HoneyShear_b:
            return calcScalarDerived(critId, strains, stresses, mechStrains) / s23;
        case critType::Ilss:
            return calcScalarDerived(critId, strains, stresses, mechStrains) / ilss;

        case critType::CombStrain2D: {
            const float e11 = strains.component(0);
            const float e22 = strains.component(1);
            const float g12v = strains.component(5);
            const float shear = sq(g12v) / sq(g12);
            const float warp = rootOrZero(sq(e11) / sq(chosen(e11, e1t, e1c)) + shear);
            const float weft = rootOrZero(sq(e22) / sq(chosen(e22, e2t, e2c)) + shear);
            return larger(warp, weft);
        }
        case critType::YamadaSun: {
            const plane p(stresses);
            return sq(p.s11) / sq(chosen(p.s11, s1t, s1c)) + sq(p.s12) / sq(s12);
        }
        case critType::YamadaSun_b: {
            const plane p(stresses);
            const float shear = sq(p.s12) / sq(s12);
            const float warp = sq(p.s11) / sq(chosen(p.s11, s1t, s1c)) + shear;
            const float weft = sq(p.s22) / sq(chosen(p.s22, s2t, s2c)) + shear;
            return larger(warp, weft);
        }
        default:
            return -1.0f;
        }
    }
    DRAVIK_TRACE("allowables::calcFailureIndex(...)")
}

float allowables::reserveFactorOf(int critId, float fos, const vectorN& strains,
                                  const vectorN& stresses, const vectorN& mechStrains) const {
    try {
        switch (critId) {
        // Failure indices proportional to the load.
        case critType::Tresca2D:
        case critType::VonMises2D:
        case critType::VonMises3D:
        case critType::MaxStrain:
        case critType::MaxStrain3D:
        case critType::MaxStress:
        case critType::MaxStress3D:
        case critType::Puck:
        case critType::Honey3D:
        case critType::HoneyShear:
        case critType::HoneyShear_b:
        case critType::Ilss:
        case critType::CombStrain2D: {
            const float FI = calcFailureIndex(critId, strains, stresses, mechStrains);
            return 1.0f / (FI * fos);
        }
        // Failure indices quadratic in the load.
        case critType::TsaiHill:
        case critType::TsaiHill_b:
        case critType::TsaiHill_c:
        case critType::TsaiHill3D:
        case critType::TsaiHill3D_b:
        case critType::YamadaSun:
        case critType::YamadaSun_b: {
            return quadraticReserve(calcFailureIndex(critId, strains, stresses, mechStrains), fos);
        }
        case critType::TsaiWu:
        case critType::TsaiWu3D:
        case critType::Hoffman: {
            float s[6];
            interactionStresses(critId, stresses, s);
            float a, b;
            interactionTerms(interactionOf(critId), s, a, b);
            return loadFactorRoot(a, b) / fos;
        }

        case critType::Puck_b:
        case critType::Puck_c: {
            const plane p(stresses);
            const float RFa = 1.0f / (std::fabs(p.s11 / chosen(p.s11, s1t, s1c)) * fos);
            float a = sq(p.s12) / sq(s12);
            if (critId == critType::Puck_c) a += (sq(p.s11) * 0.25f) / sq(s1t);
            a += sq(p.s22) / (s2c * s2t);
            const float b = p.s22 * (1.0f / s2t - 1.0f / s2c);
            const float RFb = loadFactorRoot(a, b) / fos;
            return smaller(RFa, RFb);
        }
        case critType::Hashin:
        case critType::Hashin3D: {
            const bool plane2D = critId == critType::Hashin;
            const float RFb = calcReserveFactor(plane2D ? critType::Hashin_b : critType::Hashin3D_b,
                                                fos, strains, stresses, mechStrains);
            const float RFc = calcReserveFactor(plane2D ? critType::Hashin_c : critType::Hashin3D_c,
                                                fos, strains, stresses, mechStrains);
            return smaller(RFb, RFc);
        }
        case critType::Hashin_b: {
            const plane p(stresses);
            if (p.s11 > 0.0f)
                return 1.0f / (std::sqrt(sq(p.s11) / sq(s1t) + sq(p.s12) / sq(s12)) * fos);
            return 1.0f / (positiveZero(-p.s11 / s1c) * fos);
        }
        case critType::Hashin_c: {
            const plane p(stresses);
            if (p.s22 > 0.0f)
                return 1.0f / (std::sqrt(sq(p.s22) / sq(s2t) + sq(p.s12) / sq(s12)) * fos);
            // Transverse shear strength taken as s12.
            const float a = sq(p.s12) / sq(s12) + sq(p.s22) / (4.0f * sq(s12));
            const float b = (p.s22 / s2c) * (sq(s2c) / (4.0f * sq(s12)) - 1.0f);
            return loadFactorRoot(a, b) / fos;
        }
        case critType::Hashin3D_b: {
            const float s11v = stresses.component(0);
            const float s31v = stresses.component(4);
            const float s12v = stresses.component(5);
            if (s11v > 0.0f)
                return 1.0f /
                       (std::sqrt(sq(s11v) / sq(s1t) + (sq(s12v) + sq(s31v)) / sq(s12)) * fos);
            return 1.0f / (positiveZero(-s11v / s1c) * fos);
        }
        case critType::Hashin3D_c: {
            const solid s(stresses);
            const float sum = s.s22 + s.s33;
            const float shear23 = (sq(s.s23) - s.s22 * s.s33) / sq(s23);
            const float shear1 = (sq(s.s12) + sq(s.s31)) / sq(s12);
            // shear23 is negative when s22 s33 outweighs s23²: the radicand
            // can be too; no root there means no failure in that mode.
            if (sum > 0.0f) {
                const float root = rootOrZero(sq(sum) / sq(s2t) + shear23 + shear1);
                if (root > 0.0f) return 1.0f / (root * fos);
                return std::isnan(root) ? root : noFailure;
            }
            const float a = sq(sum) / (4.0f * sq(s23)) + shear1 + shear23;
            const float b = (sum / s2c) * (sq(s2c) / (4.0f * sq(s23)) - 1.0f);
            return loadFactorRoot(a, b) / fos;
        }
        default:
            return -1.0f;
        }
    }
    DRAVIK_TRACE("allowables::calcReserveFactor(...)")
}

} // namespace cla
} // namespace dravik
