#ifndef DRAVIK_CLA_ALLOWABLES_ALLOWABLES_HPP
#define DRAVIK_CLA_ALLOWABLES_ALLOWABLES_HPP

#include <cmath>
#include <iosfwd>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "CLA/util/units.hpp"

namespace dravik {

namespace algebra {
class vectorN;
}

namespace cla {

class laminate;

// Strength and strain allowables of a laminate material or laminate, and the
// evaluation of the ply failure criteria on them.
//
// The record holds 28 named single-precision allowables as plain fields, read
// by the criteria, and beside them the map of the allowables that were defined
// (what scripts read back). A field whose name is not in the map holds 0, except
// ilss, which a laminate also sets directly. Values are expressed in the record's
// own unit system, its units base, which is also the unit system of the
// material or laminate built on it: clearing the allowables resets it.
//
// Stresses are in the pressure unit of that system, strains are dimensionless,
// F12, F23 and F31 are in the inverse square of the pressure unit. Compression
// allowables are positive magnitudes.
class allowables : public units {
    // The laminate sets ilss directly, on itself and on its scratch records.
    friend class laminate;

public:
    // Table of the 31 failure criteria (defined in critType.hpp).
    class critType;
    // The three kinds of criterion output: 1 equivalent value, 2 failure index,
    // 3 reserve factor (defined in critType.hpp).
    class calcType;

    // Whether a criterion id defines a failure index, a reserve factor or an
    // equivalent scalar value. Fixed tables: no lookup, no failure.
    static bool isFiDefined(int id);
    static bool isRfDefined(int id);
    static bool isSdDefined(int id);

    allowables();
    allowables(const allowables& in);
    ~allowables();
    allowables& operator=(const allowables& in);
    // Moves hand everything over: a copy made aside takes the place of a
    // stored record so, without an allocation that could fail halfway.
    allowables& operator=(allowables&& in) noexcept = default;

    // Empties the map and sets the 28 values to 0. The unit system is the
    // owner's (a material's, a laminate's): it is left as it is, and so is it
    // by fillAllowables, whose values are taken in it.
    void clearAllowables();
    // Adds or replaces the allowables that data names; names that are none of
    // the 28 (exact bytes) are ignored. Other allowables keep their values.
    void insertAllowables(const std::map<std::string, float>& data);
    // clearAllowables, then insertAllowables: only data's allowables remain.
    void fillAllowables(const std::map<std::string, float>& data);
    const std::map<std::string, float>& getDataAllowables() const { return dataAllowables; }
    // The allowable names that suit a material type name ("isotropic",
    // "orthotropic", "anisotropic"); ret is emptied first and stays empty for
    // any other name. ilss is in no list.
    static void getKeyNamesList(const std::string& typeName, std::vector<std::string>& ret);

    // Converts the stored allowables (fields and map) from the record's unit
    // system into the target one. The unit word is left as it is: the owner
    // converts its own data from the old system next, then adopts the target.
    void changeUnits(const units& in);
    // The same with a target built from the default unit system with only the
    // categories that data names replaced.
    void changeUnits(const std::map<std::string, std::string>& data);

    // Lines "   key=value" of the neutral text format, one per defined
    // allowable, in a fixed order. typeCode orders the keys: 0 and 1 the
    // isotropic set first, 2 or 3 the orthotropic set first, the other set
    // after it, then, for the material types 1 to 3, ilss; anything else
    // none.
    // addNeutralLines appends, getNeutralLines replaces, writeNeutralLines
    // writes them to a stream, each line ended and flushed.
    void addNeutralLines(std::vector<std::string>& lines, int typeCode) const;
    void getNeutralLines(std::vector<std::string>& lines, int typeCode) const;
    void writeNeutralLines(std::ostream& os, int typeCode) const;
    // Reads the value of one line into the allowable named key (any of the 27
    // keys of either set, or ilss). False, with nothing changed, for another
    // key. A
    // value text that holds no number is an error naming the line (the
    // first of the lines read, or the one of the given index among them).
    bool scanNeutralKeyVal(const std::string& key, const std::string& value);
    bool scanNeutralKeyVal(const std::string& key, const std::string& value,
                           std::size_t lineIndex);

    // Ply failure criteria. The three vectors hold six components in ply axes,
    // ordered 11, 22, 33, 23, 31, 12 (engineering shear strains): the ply
    // strains, stresses and mechanical strains. An id for which an operation
    // defines nothing gives -1.0. A vector too short for the criterion fails
    // with "invalid component". No unit is converted: the stresses must be in
    // the record's units.
    float calcScalarDerived(int critId, const algebra::vectorN& strains,
                            const algebra::vectorN& stresses,
                            const algebra::vectorN& mechStrains) const;
    float calcFailureIndex(int critId, const algebra::vectorN& strains,
                           const algebra::vectorN& stresses,
                           const algebra::vectorN& mechStrains) const;
    float calcReserveFactor(int critId, float fos, const algebra::vectorN& strains,
                            const algebra::vectorN& stresses,
                            const algebra::vectorN& mechStrains) const;

    // The polynomial criteria (Tsai-Wu, plane and solid, and Hoffman) of the
    // record made ready for one of them: the quotients of the allowables
    // that every evaluation forms, formed once, for callers that evaluate
    // one criterion on many stress states. interactionFailureIndex and
    // interactionReserveFactor give, bit for bit, what calcFailureIndex and
    // calcReserveFactor give for the six stresses s (ply axes, ordered 11,
    // 22, 33, 23, 31, 12).
    struct interaction {
        bool solid;   // Tsai-Wu 3D
        bool hoffman; // Hoffman (else Tsai-Wu)
        float F1, F2, F3;          // 1/st - 1/sc along 11, 22, 33
        float P1, P2, P3;          // st sc along 11, 22, 33
        float Q12, Q23, Q31;       // squared shear strengths
        float F12x2, F23x2, F31x2; // twice the interaction coefficients
    };
    static bool isInteraction(int critId);
    // critId must be one of them.
    interaction interactionOf(int critId) const;
    static float interactionFailureIndex(const interaction& I, const float* s);
    static float interactionReserveFactor(const interaction& I, float fos, const float* s);

private:
    // Quadratic part a and linear part b of the polynomial of a stress
    // state.
    static void interactionTerms(const interaction& I, const float* s, float& a, float& b);
    // Load multiplier x > 0 at which a·x² + b·x reaches 1: the root taken
    // with the positive sign of the discriminant. With a = 0 the polynomial
    // is linear and the root 1/b, or no root (+infinity) when b is not
    // positive; the general formula would give 0/0 there.
    static float loadFactorRoot(float a, float b);
    // Whether one of the six stresses of a state is a NaN.
    static bool stressesHoldNaN(const float* s);

    // The two criteria before their NaN guard.
    float failureIndexOf(int critId, const algebra::vectorN& strains,
                         const algebra::vectorN& stresses,
                         const algebra::vectorN& mechStrains) const;
    float reserveFactorOf(int critId, float fos, const algebra::vectorN& strains,
                          const algebra::vectorN& stresses,
                          const algebra::vectorN& mechStrains) const;

public:

protected:
    std::map<std::string, float> dataAllowables;

    float sc, st, ss;    // isotropic strengths: compression, tension, shear
    float ec, et, gs;    // isotropic strain allowables
    float s1c, s1t, s2c, s2t, s3c, s3t; // directional strengths
    float s12, s23, s31; // shear strengths
    float e1c, e1t, e2c, e2t, e3c, e3t; // directional strain allowables
    float g12, g23, g31; // shear strain allowables
    float ilss;          // interlaminar shear strength
    float F12, F23, F31; // Tsai-Wu interaction coefficients

private:
    // The 28 fields by name, with what a unit change does to them.
    struct namedField;
    static const namedField namedFields[28];
};

} // namespace cla
} // namespace dravik

#include "CLA/allowables/critType.hpp"

namespace dravik {
namespace cla {

// The polynomials are evaluated where they are called, once per ply state
// of the loops that call them.

inline void allowables::interactionTerms(const interaction& I, const float* s, float& a,
                                         float& b) {
    const float s11 = s[0], s22 = s[1], s12v = s[5];
    if (I.solid) {
        const float s33 = s[2], s23v = s[3], s31v = s[4];
        a = s11 * s11 / I.P1 + s22 * s22 / I.P2 + s33 * s33 / I.P3 + s12v * s12v / I.Q12 +
            s23v * s23v / I.Q23 + s31v * s31v / I.Q31 + I.F12x2 * s11 * s22 +
            I.F23x2 * s22 * s33 + I.F31x2 * s33 * s11;
        b = I.F1 * s11 + I.F2 * s22 + I.F3 * s33;
        return;
    }
    a = s11 * s11 / I.P1 + s22 * s22 / I.P2 + s12v * s12v / I.Q12;
    if (I.hoffman)
        a -= s11 * s22 / I.P1;
    else
        a += I.F12x2 * s11 * s22;
    b = I.F1 * s11 + I.F2 * s22;
}

inline float allowables::loadFactorRoot(float a, float b) {
    if (a == 0.0f) return b > 0.0f ? 1.0f / b : std::numeric_limits<float>::infinity();
    const float c = -1.0f;
    const float tmp = b * b - 4.0f * a * c;
    const float discr = tmp > 0.0f ? std::sqrt(tmp) : 0.0f;
    return (discr - b) / (a + a);
}

// As calcFailureIndex and calcReserveFactor: a NaN of the allowables stands
// for certain failure, one of the stresses gives the quiet NaN.
inline bool allowables::stressesHoldNaN(const float* s) {
    for (int c = 0; c < 6; ++c)
        if (std::isnan(s[c])) return true;
    return false;
}

inline float allowables::interactionFailureIndex(const interaction& I, const float* s) {
    float a, b;
    interactionTerms(I, s, a, b);
    const float FI = a + b;
    if (!std::isnan(FI)) return FI;
    return stressesHoldNaN(s) ? std::numeric_limits<float>::quiet_NaN()
                              : std::numeric_limits<float>::infinity();
}

inline float allowables::interactionReserveFactor(const interaction& I, float fos,
                                                  const float* s) {
    float a, b;
    interactionTerms(I, s, a, b);
    const float RF = loadFactorRoot(a, b) / fos;
    if (!std::isnan(RF)) return RF;
    return stressesHoldNaN(s) ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
}

} // namespace cla
} // namespace dravik

#endif
