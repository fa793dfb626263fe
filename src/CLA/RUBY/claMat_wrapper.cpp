// The Ruby class ClaMat (a laminate material).

#include "CLA/RUBY/claWrap.hpp"

#include "CLA/material/material.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using dravik::cla::idfier;
using dravik::cla::material;

// Data families cross between Ruby and the core as maps from a name to a float, units as maps of
// texts, and neutral lines as lists of texts.
typedef std::map<std::string, float> floatMap;
typedef std::map<std::string, std::string> textMap;
typedef std::vector<std::string> textList;

// --- life cycle, identifier, type ------------------------------------------

// A String or nil names the type, an Integer gives its code; any other value
// fails without a converter message.
constexpr auto cClaMat_new = &claWrap::newObject<material>;
// initialize is bound to a check of the receiver and takes no arguments; identifier, type and data
// are given through later calls.
constexpr auto cClaMat_init = &claWrap::checkedSelf<material>;
constexpr auto cClaMat_clone = &claWrap::copyOf<material>;
constexpr auto cClaMat_setId = &claWrap::setId<material, claWrap::idArg>;
constexpr auto cClaMat_getId = &claWrap::getId<material>;

// One Ruby setter serves both ways of giving the type. The value is probed first, then converted,
// then checked, and only then passed to the setType overload that fits.
VALUE cClaMat_setType(wrapper::call& c, VALUE self, VALUE value) {
    material* mat = nullptr;
    args::convert(self, mat, c.name, "Self", c.ok);
    c.check();
    // The type of the destination chooses what checkConversion probes for: the string asks for a
    // name, the int for a code.
    std::string typeName;
    int typeId = 0;
    // The type is set once the value is taken: a refused name (one that
    // holds a zero byte) leaves the material as it was.
    const bool byName = args::checkConversion(value, typeName);
    // The probe is done once and its answer reused after the check, so the value that was
    // converted is the one passed on. An Integer such as 3 fails the name probe, passes the int
    // probe, and reaches setType(int).
    if (byName)
        args::convert(value, typeName, c.name, "MatTypeName", c.ok);
    else if (args::checkConversion(value, typeId))
        args::convert(value, typeId, c.name, "MatTypeId", c.ok);
    else
        c.ok = false;
    // Covers the three branches above, including the one that only clears the flag. Nothing has
    // touched the material so far.
    c.check();
    if (byName)
        mat->setType(typeName);
    else
        mat->setType(typeId);
    return Qnil;
}

// Type gives the code and TypeName the name, the two forms that Type= accepts.
constexpr auto cClaMat_getType = &accessors::getter<material, &material::getType>;
constexpr auto cClaMat_getTypeName = &accessors::getter<material, &material::getTypeName>;

// --- data families ----------------------------------------------------------

// The operations of one data family of a material.
struct family {
    // Pointers to member functions, so that one set of templates serves all the families. They
    // carry no material; the receiver is supplied at the call.
    void (material::*clear)();
    void (material::*insert)(const floatMap&);
    // Unlike insert, a fill empties the family before adding the new values, so a failure halfway
    // could lose the old data. fillFamily guards against that.
    void (material::*fill)(const floatMap&);
    // Returns a reference to a map that the material already holds, so getFamily uses
    // accessors::get, where getUnits uses accessors::fill.
    const floatMap& (material::*get)() const;
};

// The initialisers follow the order of the struct: clear, insert, fill, get. insert and fill have
// the same type, so swapping them would still compile and would silently exchange the two
// operations.
const family moduli{&material::clearModuli, &material::insertModuli, &material::fillModuli,
                    &material::getDataModuli};
// These objects are passed to the templates by reference, which needs static storage. That is why
// they stand at namespace scope and not inside a function.
const family ctes{&material::clearCTEs, &material::insertCTEs, &material::fillCTEs,
                  &material::getDataCTEs};
const family cmes{&material::clearCMEs, &material::insertCMEs, &material::fillCMEs,
                  &material::getDataCMEs};
const family allowables{&material::clearAllowables, &material::insertAllowables,
                        &material::fillAllowables, &material::getDataAllowables};
// The getter of this family and of moisture is named without the "getData" prefix of the other
// four, and the Ruby names follow suit.
const family thermal{&material::clearThermalData, &material::insertThermalData,
                     &material::fillThermalData, &material::getThermalData};
const family moisture{&material::clearMoistureData, &material::insertMoistureData,
                      &material::fillMoistureData, &material::getMoistureData};

// The four methods of a family, registered under each family's names.
template <const family& F>
VALUE clearFamily(wrapper::call& c, VALUE self) {
    // F is fixed at compile time, so each family gets its own function with its own address,
    // although the code is written once.
    return accessors::act<material>(c, self, F.clear);
}
template <const family& F>
VALUE insertFamily(wrapper::call& c, VALUE self, VALUE data) {
    // Works directly on the receiver, without the working copy that fillFamily makes.
    return accessors::set<material, floatMap>(c, self, data, "DATA", F.insert, false);
}
// A fill works on a copy that replaces the material only once it succeeded:
// a refused fill leaves the data it would have emptied.
template <const family& F>
VALUE fillFamily(wrapper::call& c, VALUE self, VALUE data) {
    // Filled from data by receiverAnd, which also yields the receiver, so both are converted
    // before any copy is made.
    floatMap values;
    material* mat = accessors::receiverAnd<material>(c, self, data, "DATA", values);
    // Copies the whole material, not just one family. If the fill throws, this copy is destroyed
    // and the receiver keeps its data; if it succeeds, the assignment writes everything back, the
    // other families unchanged.
    material filled(*mat);
    (filled.*F.fill)(values);
    *mat = filled;
    return Qnil;
}
template <const family& F>
VALUE getFamily(wrapper::call& c, VALUE self) {
    // Returns the family's data to Ruby through accessors::get, with the member pointer taken from
    // F.
    return accessors::get<material>(c, self, F.get);
}

// Each instance gets a name of the form cClaMat_ plus the Ruby method name. The family in angle
// brackets must agree with that name, since the compiler cannot notice a mismatch.
constexpr auto cClaMat_clearModuli = &clearFamily<moduli>;
constexpr auto cClaMat_insertModuli = &insertFamily<moduli>;
constexpr auto cClaMat_fillModuli = &fillFamily<moduli>;
constexpr auto cClaMat_getDataModuli = &getFamily<moduli>;
constexpr auto cClaMat_clearCTEs = &clearFamily<ctes>;
constexpr auto cClaMat_insertCTEs = &insertFamily<ctes>;
constexpr auto cClaMat_fillCTEs = &fillFamily<ctes>;
constexpr auto cClaMat_getDataCTEs = &getFamily<ctes>;
constexpr auto cClaMat_clearCMEs = &clearFamily<cmes>;
constexpr auto cClaMat_insertCMEs = &insertFamily<cmes>;
constexpr auto cClaMat_fillCMEs = &fillFamily<cmes>;
constexpr auto cClaMat_getDataCMEs = &getFamily<cmes>;
constexpr auto cClaMat_clearAllowables = &clearFamily<allowables>;
constexpr auto cClaMat_insertAllowables = &insertFamily<allowables>;
constexpr auto cClaMat_fillAllowables = &fillFamily<allowables>;
constexpr auto cClaMat_getDataAllowables = &getFamily<allowables>;
// Same four templates as above, with the thermal family as argument; only the names exposed to
// Ruby differ.
constexpr auto cClaMat_clearThermalData = &clearFamily<thermal>;
constexpr auto cClaMat_insertThermalData = &insertFamily<thermal>;
constexpr auto cClaMat_fillThermalData = &fillFamily<thermal>;
constexpr auto cClaMat_getThermalData = &getFamily<thermal>;
constexpr auto cClaMat_clearMoistureData = &clearFamily<moisture>;
constexpr auto cClaMat_insertMoistureData = &insertFamily<moisture>;
constexpr auto cClaMat_fillMoistureData = &fillFamily<moisture>;
constexpr auto cClaMat_getMoistureData = &getFamily<moisture>;

// --- units and neutral lines --------------------------------------------------

VALUE cClaMat_getUnits(wrapper::call& c, VALUE self) {
    return accessors::fill<material, textMap>(c, self, &material::getUnits);
}
VALUE cClaMat_setUnits(wrapper::call& c, VALUE self, VALUE data) {
    // Takes a map of texts, as changeUnits does; the core operation named here is the only
    // difference between the two.
    return accessors::set<material, textMap>(c, self, data, "DATA", &material::setUnits, false);
}
VALUE cClaMat_changeUnits(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<material, textMap>(c, self, data, "DATA", &material::changeUnits, false);
}
VALUE cClaMat_getNeutralLines(wrapper::call& c, VALUE self) {
    return accessors::fill<material, textList>(c, self, &material::getNeutralLines);
}
VALUE cClaMat_initWithNeutralLines(wrapper::call& c, VALUE self, VALUE lines) {
    // Ruby's initWithNeutralLines is the core's scanNeutralLines; getNeutralLines uses the same
    // list type in the other direction.
    return accessors::set<material, textList>(c, self, lines, "Lines", &material::scanNeutralLines,
                                              false);
}

// --- matrices and vectors at an optional angle ------------------------------

// The matrix (N x N) or vector (N) of the material at the optional "Angle";
// the usage lines name the method after the class's prefix ("mat.getStiffness"
// for cClaMat_getStiffness).
template <auto Get, int N>
VALUE atAngle(wrapper::call& c, VALUE self, VALUE argv) {
    // Get is an auto template parameter, so member functions with different return types, matrices
    // and vectors alike, fit the same template.
    material* mat = nullptr;
    // Set to 0.0f before optionalAngle receives it, so the variable has a defined value even when
    // the argument Array is empty.
    float angle = 0.0f;
    args::convert(self, mat, c.name, "Self", c.ok);
    // sizeof counts the closing zero, so sizeof("cClaMat_") - 1 is 9 - 1 = 8. Skipping 8
    // characters of "cClaMat_getStiffness" leaves "getStiffness". A wrapper built on atAngle must
    // therefore keep that prefix in its name.
    claWrap::optionalAngle(argv, angle, c, std::string("mat.") + (c.name + sizeof("cClaMat_") - 1));
    // Covers both the receiver and the angle. Past this point mat is not null, which the call
    // below needs.
    c.check();
    // N tells components the size of what Get returns, so it has to match the core's dimension: a
    // matrix with N = 3 has 9 components, a vector 3.
    return claWrap::components((mat->*Get)(angle), N);
}

// Size 6, so a 6 x 6 matrix of 36 components; the in-plane versions below use 3 and the OOPS ones
// 2.
constexpr auto cClaMat_getCompliance = &atAngle<&material::getComplianceMatrixComponents, 6>;
constexpr auto cClaMat_getStiffness = &atAngle<&material::getStiffnessMatrixComponents, 6>;
constexpr auto cClaMat_getInPlaneCompliance =
    &atAngle<&material::getInPlaneComplianceMatrixComponents, 3>;
constexpr auto cClaMat_getInPlaneStiffness =
    &atAngle<&material::getInPlaneStiffnessMatrixComponents, 3>;
// A vector, so 3 means three components here, whereas the in-plane matrices above have 3 x 3.
constexpr auto cClaMat_getInPlaneAlfaE = &atAngle<&material::getInPlaneAlfaEVectorComponents, 3>;
constexpr auto cClaMat_getInPlaneBetaE = &atAngle<&material::getInPlaneBetaEVectorComponents, 3>;
constexpr auto cClaMat_getInPlaneAlfa = &atAngle<&material::getInPlaneAlfaVectorComponents, 3>;
constexpr auto cClaMat_getInPlaneBeta = &atAngle<&material::getInPlaneBetaVectorComponents, 3>;
constexpr auto cClaMat_getOOPSCompliance =
    &atAngle<&material::getOOPSComplianceMatrixComponents, 2>;
constexpr auto cClaMat_getOOPSStiffness = &atAngle<&material::getOOPSStiffnessMatrixComponents, 2>;
constexpr auto cClaMat_getOOPSAlfaG = &atAngle<&material::getOOPSAlfaGVectorComponents, 2>;
constexpr auto cClaMat_getOOPSBetaG = &atAngle<&material::getOOPSBetaGVectorComponents, 2>;
constexpr auto cClaMat_getOOPSAlfa = &atAngle<&material::getOOPSAlfaVectorComponents, 2>;
constexpr auto cClaMat_getOOPSBeta = &atAngle<&material::getOOPSBetaVectorComponents, 2>;
// The LambdaT and LambdaH matrices are 2 x 2, although the other in-plane quantities use size 3.
constexpr auto cClaMat_getInPlaneLambdaT =
    &atAngle<&material::getInPlaneLambdaTMatrixComponents, 2>;
constexpr auto cClaMat_getInPlaneLambdaH =
    &atAngle<&material::getInPlaneLambdaHMatrixComponents, 2>;
// These three take no angle, so they are plain getters registered with arity 0 and do not go
// through atAngle.
constexpr auto cClaMat_getRho = &accessors::getter<material, &material::getRho>;
constexpr auto cClaMat_getCp = &accessors::getter<material, &material::getCp>;
constexpr auto cClaMat_getRhoCp = &accessors::getter<material, &material::getRhoCp>;

} // namespace

// Binds the wrappers to the class k. Each arity must agree with its wrapper: 0 for the receiver
// alone, 1 for one value, and -2 where the arguments arrive as one Array.
void defineClaMatMethods(VALUE k) {
    const wrapper::methods m(k);
    PELOMARIX_DEFINE(m, singleton, "new", cClaMat_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cClaMat_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cClaMat_clone, 0);
    PELOMARIX_DEFINE(m, method, "Id=", cClaMat_setId, 1);
    PELOMARIX_DEFINE(m, method, "Id", cClaMat_getId, 0);
    // As an assignment method, its nil return is not seen by mat.Type = value, which evaluates to
    // the value assigned.
    PELOMARIX_DEFINE(m, method, "Type=", cClaMat_setType, 1);
    PELOMARIX_DEFINE(m, method, "Type", cClaMat_getType, 0);
    PELOMARIX_DEFINE(m, method, "TypeName", cClaMat_getTypeName, 0);
    PELOMARIX_DEFINE(m, method, "clearModuli", cClaMat_clearModuli, 0);
    PELOMARIX_DEFINE(m, method, "insertModuli", cClaMat_insertModuli, 1);
    PELOMARIX_DEFINE(m, method, "fillModuli", cClaMat_fillModuli, 1);
    PELOMARIX_DEFINE(m, method, "getDataModuli", cClaMat_getDataModuli, 0);
    PELOMARIX_DEFINE(m, method, "clearCTEs", cClaMat_clearCTEs, 0);
    PELOMARIX_DEFINE(m, method, "insertCTEs", cClaMat_insertCTEs, 1);
    PELOMARIX_DEFINE(m, method, "fillCTEs", cClaMat_fillCTEs, 1);
    PELOMARIX_DEFINE(m, method, "getDataCTEs", cClaMat_getDataCTEs, 0);
    PELOMARIX_DEFINE(m, method, "clearCMEs", cClaMat_clearCMEs, 0);
    PELOMARIX_DEFINE(m, method, "insertCMEs", cClaMat_insertCMEs, 1);
    PELOMARIX_DEFINE(m, method, "fillCMEs", cClaMat_fillCMEs, 1);
    PELOMARIX_DEFINE(m, method, "getDataCMEs", cClaMat_getDataCMEs, 0);
    PELOMARIX_DEFINE(m, method, "clearAllowables", cClaMat_clearAllowables, 0);
    PELOMARIX_DEFINE(m, method, "insertAllowables", cClaMat_insertAllowables, 1);
    PELOMARIX_DEFINE(m, method, "fillAllowables", cClaMat_fillAllowables, 1);
    PELOMARIX_DEFINE(m, method, "getDataAllowables", cClaMat_getDataAllowables, 0);
    PELOMARIX_DEFINE(m, method, "clearThermalData", cClaMat_clearThermalData, 0);
    PELOMARIX_DEFINE(m, method, "insertThermalData", cClaMat_insertThermalData, 1);
    PELOMARIX_DEFINE(m, method, "fillThermalData", cClaMat_fillThermalData, 1);
    PELOMARIX_DEFINE(m, method, "getThermalData", cClaMat_getThermalData, 0);
    PELOMARIX_DEFINE(m, method, "clearMoistureData", cClaMat_clearMoistureData, 0);
    PELOMARIX_DEFINE(m, method, "insertMoistureData", cClaMat_insertMoistureData, 1);
    PELOMARIX_DEFINE(m, method, "fillMoistureData", cClaMat_fillMoistureData, 1);
    PELOMARIX_DEFINE(m, method, "getMoistureData", cClaMat_getMoistureData, 0);
    PELOMARIX_DEFINE(m, method, "getUnits", cClaMat_getUnits, 0);
    PELOMARIX_DEFINE(m, method, "setUnits", cClaMat_setUnits, 1);
    PELOMARIX_DEFINE(m, method, "changeUnits", cClaMat_changeUnits, 1);
    // Arity -2 makes the angle optional: Ruby passes on an empty Array when it is left out, and
    // optionalAngle deals with what the Array holds.
    PELOMARIX_DEFINE(m, method, "getCompliance", cClaMat_getCompliance, -2);
    PELOMARIX_DEFINE(m, method, "getStiffness", cClaMat_getStiffness, -2);
    PELOMARIX_DEFINE(m, method, "getInPlaneCompliance", cClaMat_getInPlaneCompliance, -2);
    PELOMARIX_DEFINE(m, method, "getInPlaneStiffness", cClaMat_getInPlaneStiffness, -2);
    PELOMARIX_DEFINE(m, method, "getInPlaneAlfaE", cClaMat_getInPlaneAlfaE, -2);
    PELOMARIX_DEFINE(m, method, "getInPlaneBetaE", cClaMat_getInPlaneBetaE, -2);
    PELOMARIX_DEFINE(m, method, "getInPlaneAlfa", cClaMat_getInPlaneAlfa, -2);
    PELOMARIX_DEFINE(m, method, "getInPlaneBeta", cClaMat_getInPlaneBeta, -2);
    PELOMARIX_DEFINE(m, method, "getOOPSCompliance", cClaMat_getOOPSCompliance, -2);
    PELOMARIX_DEFINE(m, method, "getOOPSStiffness", cClaMat_getOOPSStiffness, -2);
    PELOMARIX_DEFINE(m, method, "getOOPSAlfaG", cClaMat_getOOPSAlfaG, -2);
    PELOMARIX_DEFINE(m, method, "getOOPSBetaG", cClaMat_getOOPSBetaG, -2);
    PELOMARIX_DEFINE(m, method, "getOOPSAlfa", cClaMat_getOOPSAlfa, -2);
    PELOMARIX_DEFINE(m, method, "getOOPSBeta", cClaMat_getOOPSBeta, -2);
    PELOMARIX_DEFINE(m, method, "getInPlaneLambdaT", cClaMat_getInPlaneLambdaT, -2);
    PELOMARIX_DEFINE(m, method, "getRho", cClaMat_getRho, 0);
    PELOMARIX_DEFINE(m, method, "getCp", cClaMat_getCp, 0);
    PELOMARIX_DEFINE(m, method, "getRhoCp", cClaMat_getRhoCp, 0);
    PELOMARIX_DEFINE(m, method, "getInPlaneLambdaH", cClaMat_getInPlaneLambdaH, -2);
    PELOMARIX_DEFINE(m, method, "initWithNeutralLines", cClaMat_initWithNeutralLines, 1);
    PELOMARIX_DEFINE(m, method, "getNeutralLines", cClaMat_getNeutralLines, 0);
}
