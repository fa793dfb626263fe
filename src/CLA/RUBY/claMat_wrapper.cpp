// The Ruby class ClaMat (a laminate material).

#include "CLA/RUBY/claWrap.hpp"

#include "CLA/material/material.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using dravik::cla::idfier;
using dravik::cla::material;

typedef std::map<std::string, float> floatMap;
typedef std::map<std::string, std::string> textMap;
typedef std::vector<std::string> textList;

// --- life cycle, identifier, type ------------------------------------------

// A String or nil names the type, an Integer gives its code; any other value
// fails without a converter message.
VALUE cClaMat_setType(wrapper::call& c, VALUE self, VALUE value) {
    material* mat = nullptr;
    args::convert(self, mat, c.name, "Self", c.ok);
    c.check();
    std::string typeName;
    int typeId = 0;
    if (args::checkConversion(value, typeName)) {
        args::convert(value, typeName, c.name, "MatTypeName", c.ok);
        mat->setType(typeName);
    } else if (args::checkConversion(value, typeId)) {
        args::convert(value, typeId, c.name, "MatTypeId", c.ok);
        mat->setType(typeId);
    } else {
        c.ok = false;
    }
    c.check();
    return Qnil;
}



// --- data families ----------------------------------------------------------

// The operations of one data family of a material.
struct family {
    void (material::*clear)();
    void (material::*insert)(const floatMap&);
    void (material::*fill)(const floatMap&);
    const floatMap& (material::*get)() const;
};

const family moduli{&material::clearModuli, &material::insertModuli, &material::fillModuli,
                    &material::getDataModuli};
const family ctes{&material::clearCTEs, &material::insertCTEs, &material::fillCTEs,
                  &material::getDataCTEs};
const family cmes{&material::clearCMEs, &material::insertCMEs, &material::fillCMEs,
                  &material::getDataCMEs};
const family allowables{&material::clearAllowables, &material::insertAllowables,
                        &material::fillAllowables, &material::getDataAllowables};
const family thermal{&material::clearThermalData, &material::insertThermalData,
                     &material::fillThermalData, &material::getThermalData};
const family moisture{&material::clearMoistureData, &material::insertMoistureData,
                      &material::fillMoistureData, &material::getMoistureData};

// The four methods of a family, registered under each family's names.
template <const family& F>
VALUE clearFamily(wrapper::call& c, VALUE self) {
    return accessors::act<material>(c, self, F.clear);
}
template <const family& F>
VALUE insertFamily(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<material, floatMap>(c, self, data, "DATA", F.insert, false);
}
// A fill works on a copy that replaces the material only once it succeeded:
// a refused fill leaves the data it would have emptied.
template <const family& F>
VALUE fillFamily(wrapper::call& c, VALUE self, VALUE data) {
    floatMap values;
    material* mat = accessors::receiverAnd<material>(c, self, data, "DATA", values);
    material filled(*mat);
    (filled.*F.fill)(values);
    *mat = filled;
    return Qnil;
}
template <const family& F>
VALUE getFamily(wrapper::call& c, VALUE self) {
    return accessors::get<material>(c, self, F.get);
}

// --- units and neutral lines --------------------------------------------------

VALUE cClaMat_getUnits(wrapper::call& c, VALUE self) {
    return accessors::fill<material, textMap>(c, self, &material::getUnits);
}
VALUE cClaMat_setUnits(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<material, textMap>(c, self, data, "DATA", &material::setUnits, false);
}
VALUE cClaMat_changeUnits(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<material, textMap>(c, self, data, "DATA", &material::changeUnits, false);
}
VALUE cClaMat_getNeutralLines(wrapper::call& c, VALUE self) {
    return accessors::fill<material, textList>(c, self, &material::getNeutralLines);
}
VALUE cClaMat_initWithNeutralLines(wrapper::call& c, VALUE self, VALUE lines) {
    return accessors::set<material, textList>(c, self, lines, "Lines", &material::scanNeutralLines,
                                              false);
}

// --- matrices and vectors at an optional angle ------------------------------

// The matrix (N x N) or vector (N) of the material at the optional "Angle";
// the usage lines name the method after the class's prefix ("mat.getStiffness"
// for cClaMat_getStiffness).
template <auto Get, int N>
VALUE atAngle(wrapper::call& c, VALUE self, VALUE argv) {
    material* mat = nullptr;
    float angle = 0.0f;
    args::convert(self, mat, c.name, "Self", c.ok);
    claWrap::optionalAngle(argv, angle, c, std::string("mat.") + (c.name + sizeof("cClaMat_") - 1));
    c.check();
    return claWrap::components((mat->*Get)(angle), N);
}


} // namespace

void defineClaMatMethods(VALUE k) {
    const wrapper::methods m(k);
    PELOMARIX_DEFINE_AS(m, singleton, "new", "cClaMat_new", 0, &claWrap::newObject<material>);
    PELOMARIX_DEFINE_AS(m, method, "initialize", "cClaMat_init", 0, &claWrap::checkedSelf<material>);
    PELOMARIX_DEFINE_AS(m, method, "clone", "cClaMat_clone", 0, &claWrap::copyOf<material>);
    PELOMARIX_DEFINE_AS(m, method, "Id=", "cClaMat_setId", 1, &claWrap::setId<material, claWrap::idArg>);
    PELOMARIX_DEFINE_AS(m, method, "Id", "cClaMat_getId", 0, &claWrap::getId<material>);
    PELOMARIX_DEFINE(m, method, "Type=", cClaMat_setType, 1);
    PELOMARIX_DEFINE_AS(m, method, "Type", "cClaMat_getType", 0,
                        &accessors::getter<material, &material::getType>);
    PELOMARIX_DEFINE_AS(m, method, "TypeName", "cClaMat_getTypeName", 0,
                        &accessors::getter<material, &material::getTypeName>);
    PELOMARIX_DEFINE_AS(m, method, "clearModuli", "cClaMat_clearModuli", 0, &clearFamily<moduli>);
    PELOMARIX_DEFINE_AS(m, method, "insertModuli", "cClaMat_insertModuli", 1, &insertFamily<moduli>);
    PELOMARIX_DEFINE_AS(m, method, "fillModuli", "cClaMat_fillModuli", 1, &fillFamily<moduli>);
    PELOMARIX_DEFINE_AS(m, method, "getDataModuli", "cClaMat_getDataModuli", 0, &getFamily<moduli>);
    PELOMARIX_DEFINE_AS(m, method, "clearCTEs", "cClaMat_clearCTEs", 0, &clearFamily<ctes>);
    PELOMARIX_DEFINE_AS(m, method, "insertCTEs", "cClaMat_insertCTEs", 1, &insertFamily<ctes>);
    PELOMARIX_DEFINE_AS(m, method, "fillCTEs", "cClaMat_fillCTEs", 1, &fillFamily<ctes>);
    PELOMARIX_DEFINE_AS(m, method, "getDataCTEs", "cClaMat_getDataCTEs", 0, &getFamily<ctes>);
    PELOMARIX_DEFINE_AS(m, method, "clearCMEs", "cClaMat_clearCMEs", 0, &clearFamily<cmes>);
    PELOMARIX_DEFINE_AS(m, method, "insertCMEs", "cClaMat_insertCMEs", 1, &insertFamily<cmes>);
    PELOMARIX_DEFINE_AS(m, method, "fillCMEs", "cClaMat_fillCMEs", 1, &fillFamily<cmes>);
    PELOMARIX_DEFINE_AS(m, method, "getDataCMEs", "cClaMat_getDataCMEs", 0, &getFamily<cmes>);
    PELOMARIX_DEFINE_AS(m, method, "clearAllowables", "cClaMat_clearAllowables", 0, &clearFamily<allowables>);
    PELOMARIX_DEFINE_AS(m, method, "insertAllowables", "cClaMat_insertAllowables", 1, &insertFamily<allowables>);
    PELOMARIX_DEFINE_AS(m, method, "fillAllowables", "cClaMat_fillAllowables", 1, &fillFamily<allowables>);
    PELOMARIX_DEFINE_AS(m, method, "getDataAllowables", "cClaMat_getDataAllowables", 0, &getFamily<allowables>);
    PELOMARIX_DEFINE_AS(m, method, "clearThermalData", "cClaMat_clearThermalData", 0, &clearFamily<thermal>);
    PELOMARIX_DEFINE_AS(m, method, "insertThermalData", "cClaMat_insertThermalData", 1, &insertFamily<thermal>);
    PELOMARIX_DEFINE_AS(m, method, "fillThermalData", "cClaMat_fillThermalData", 1, &fillFamily<thermal>);
    PELOMARIX_DEFINE_AS(m, method, "getThermalData", "cClaMat_getThermalData", 0, &getFamily<thermal>);
    PELOMARIX_DEFINE_AS(m, method, "clearMoistureData", "cClaMat_clearMoistureData", 0, &clearFamily<moisture>);
    PELOMARIX_DEFINE_AS(m, method, "insertMoistureData", "cClaMat_insertMoistureData", 1, &insertFamily<moisture>);
    PELOMARIX_DEFINE_AS(m, method, "fillMoistureData", "cClaMat_fillMoistureData", 1, &fillFamily<moisture>);
    PELOMARIX_DEFINE_AS(m, method, "getMoistureData", "cClaMat_getMoistureData", 0, &getFamily<moisture>);
    PELOMARIX_DEFINE(m, method, "getUnits", cClaMat_getUnits, 0);
    PELOMARIX_DEFINE(m, method, "setUnits", cClaMat_setUnits, 1);
    PELOMARIX_DEFINE(m, method, "changeUnits", cClaMat_changeUnits, 1);
    PELOMARIX_DEFINE_AS(m, method, "getCompliance", "cClaMat_getCompliance", -2, &atAngle<&material::getComplianceMatrixComponents, 6>);
    PELOMARIX_DEFINE_AS(m, method, "getStiffness", "cClaMat_getStiffness", -2, &atAngle<&material::getStiffnessMatrixComponents, 6>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneCompliance", "cClaMat_getInPlaneCompliance", -2, &atAngle<&material::getInPlaneComplianceMatrixComponents, 3>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneStiffness", "cClaMat_getInPlaneStiffness", -2, &atAngle<&material::getInPlaneStiffnessMatrixComponents, 3>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneAlfaE", "cClaMat_getInPlaneAlfaE", -2, &atAngle<&material::getInPlaneAlfaEVectorComponents, 3>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneBetaE", "cClaMat_getInPlaneBetaE", -2, &atAngle<&material::getInPlaneBetaEVectorComponents, 3>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneAlfa", "cClaMat_getInPlaneAlfa", -2, &atAngle<&material::getInPlaneAlfaVectorComponents, 3>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneBeta", "cClaMat_getInPlaneBeta", -2, &atAngle<&material::getInPlaneBetaVectorComponents, 3>);
    PELOMARIX_DEFINE_AS(m, method, "getOOPSCompliance", "cClaMat_getOOPSCompliance", -2, &atAngle<&material::getOOPSComplianceMatrixComponents, 2>);
    PELOMARIX_DEFINE_AS(m, method, "getOOPSStiffness", "cClaMat_getOOPSStiffness", -2, &atAngle<&material::getOOPSStiffnessMatrixComponents, 2>);
    PELOMARIX_DEFINE_AS(m, method, "getOOPSAlfaG", "cClaMat_getOOPSAlfaG", -2, &atAngle<&material::getOOPSAlfaGVectorComponents, 2>);
    PELOMARIX_DEFINE_AS(m, method, "getOOPSBetaG", "cClaMat_getOOPSBetaG", -2, &atAngle<&material::getOOPSBetaGVectorComponents, 2>);
    PELOMARIX_DEFINE_AS(m, method, "getOOPSAlfa", "cClaMat_getOOPSAlfa", -2, &atAngle<&material::getOOPSAlfaVectorComponents, 2>);
    PELOMARIX_DEFINE_AS(m, method, "getOOPSBeta", "cClaMat_getOOPSBeta", -2, &atAngle<&material::getOOPSBetaVectorComponents, 2>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneLambdaT", "cClaMat_getInPlaneLambdaT", -2, &atAngle<&material::getInPlaneLambdaTMatrixComponents, 2>);
    PELOMARIX_DEFINE_AS(m, method, "getRho", "cClaMat_getRho", 0,
                        &accessors::getter<material, &material::getRho>);
    PELOMARIX_DEFINE_AS(m, method, "getCp", "cClaMat_getCp", 0,
                        &accessors::getter<material, &material::getCp>);
    PELOMARIX_DEFINE_AS(m, method, "getRhoCp", "cClaMat_getRhoCp", 0,
                        &accessors::getter<material, &material::getRhoCp>);
    PELOMARIX_DEFINE_AS(m, method, "getInPlaneLambdaH", "cClaMat_getInPlaneLambdaH", -2, &atAngle<&material::getInPlaneLambdaHMatrixComponents, 2>);
    PELOMARIX_DEFINE(m, method, "initWithNeutralLines", cClaMat_initWithNeutralLines, 1);
    PELOMARIX_DEFINE(m, method, "getNeutralLines", cClaMat_getNeutralLines, 0);
}
