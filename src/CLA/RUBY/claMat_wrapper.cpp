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

VALUE cClaMat_new(wrapper::call& c, VALUE) {
    return claWrap::newObject<material>(c);
}

VALUE cClaMat_init(wrapper::call& c, VALUE self) {
    return claWrap::checkedSelf<material>(c, self);
}

VALUE cClaMat_clone(wrapper::call& c, VALUE self) {
    return claWrap::copyOf<material>(c, self);
}

VALUE cClaMat_setId(wrapper::call& c, VALUE self, VALUE id) {
    return claWrap::setId<material>(c, self, id, "Id");
}

VALUE cClaMat_getId(wrapper::call& c, VALUE self) {
    return claWrap::getId<material>(c, self);
}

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

VALUE cClaMat_getType(wrapper::call& c, VALUE self) {
    return accessors::get<material>(c, self, &material::getType);
}

VALUE cClaMat_getTypeName(wrapper::call& c, VALUE self) {
    return accessors::get<material>(c, self, &material::getTypeName);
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

VALUE clearFamily(wrapper::call& c, VALUE self, const family& f) {
    return accessors::act<material>(c, self, f.clear);
}
VALUE insertFamily(wrapper::call& c, VALUE self, VALUE data, const family& f) {
    return accessors::set<material, floatMap>(c, self, data, "DATA", f.insert, false);
}
// A fill works on a copy that replaces the material only once it succeeded:
// a refused fill leaves the data it would have emptied.
VALUE fillFamily(wrapper::call& c, VALUE self, VALUE data, const family& f) {
    floatMap values;
    material* mat = accessors::receiverAnd<material>(c, self, data, "DATA", values);
    material filled(*mat);
    (filled.*f.fill)(values);
    *mat = filled;
    return Qnil;
}
VALUE getFamily(wrapper::call& c, VALUE self, const family& f) {
    return accessors::get<material>(c, self, f.get);
}

VALUE cClaMat_clearModuli(wrapper::call& c, VALUE self) {
    return clearFamily(c, self, moduli);
}
VALUE cClaMat_insertModuli(wrapper::call& c, VALUE self, VALUE data) {
    return insertFamily(c, self, data, moduli);
}
VALUE cClaMat_fillModuli(wrapper::call& c, VALUE self, VALUE data) {
    return fillFamily(c, self, data, moduli);
}
VALUE cClaMat_getDataModuli(wrapper::call& c, VALUE self) {
    return getFamily(c, self, moduli);
}

VALUE cClaMat_clearCTEs(wrapper::call& c, VALUE self) {
    return clearFamily(c, self, ctes);
}
VALUE cClaMat_insertCTEs(wrapper::call& c, VALUE self, VALUE data) {
    return insertFamily(c, self, data, ctes);
}
VALUE cClaMat_fillCTEs(wrapper::call& c, VALUE self, VALUE data) {
    return fillFamily(c, self, data, ctes);
}
VALUE cClaMat_getDataCTEs(wrapper::call& c, VALUE self) {
    return getFamily(c, self, ctes);
}

VALUE cClaMat_clearCMEs(wrapper::call& c, VALUE self) {
    return clearFamily(c, self, cmes);
}
VALUE cClaMat_insertCMEs(wrapper::call& c, VALUE self, VALUE data) {
    return insertFamily(c, self, data, cmes);
}
VALUE cClaMat_fillCMEs(wrapper::call& c, VALUE self, VALUE data) {
    return fillFamily(c, self, data, cmes);
}
VALUE cClaMat_getDataCMEs(wrapper::call& c, VALUE self) {
    return getFamily(c, self, cmes);
}

VALUE cClaMat_clearAllowables(wrapper::call& c, VALUE self) {
    return clearFamily(c, self, allowables);
}
VALUE cClaMat_insertAllowables(wrapper::call& c, VALUE self, VALUE data) {
    return insertFamily(c, self, data, allowables);
}
VALUE cClaMat_fillAllowables(wrapper::call& c, VALUE self, VALUE data) {
    return fillFamily(c, self, data, allowables);
}
VALUE cClaMat_getDataAllowables(wrapper::call& c, VALUE self) {
    return getFamily(c, self, allowables);
}

VALUE cClaMat_clearThermalData(wrapper::call& c, VALUE self) {
    return clearFamily(c, self, thermal);
}
VALUE cClaMat_insertThermalData(wrapper::call& c, VALUE self, VALUE data) {
    return insertFamily(c, self, data, thermal);
}
VALUE cClaMat_fillThermalData(wrapper::call& c, VALUE self, VALUE data) {
    return fillFamily(c, self, data, thermal);
}
VALUE cClaMat_getThermalData(wrapper::call& c, VALUE self) {
    return getFamily(c, self, thermal);
}

VALUE cClaMat_clearMoistureData(wrapper::call& c, VALUE self) {
    return clearFamily(c, self, moisture);
}
VALUE cClaMat_insertMoistureData(wrapper::call& c, VALUE self, VALUE data) {
    return insertFamily(c, self, data, moisture);
}
VALUE cClaMat_fillMoistureData(wrapper::call& c, VALUE self, VALUE data) {
    return fillFamily(c, self, data, moisture);
}
VALUE cClaMat_getMoistureData(wrapper::call& c, VALUE self) {
    return getFamily(c, self, moisture);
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

// The matrix (n x n) or vector (n) of the material at the optional "Angle";
// usage names the method in the usage lines ("mat.getStiffness").
template <class Out>
VALUE atAngle(wrapper::call& c, VALUE self, VALUE argv, Out (material::*get)(float) const, int n,
              const char* usage) {
    material* mat = nullptr;
    float angle = 0.0f;
    args::convert(self, mat, c.name, "Self", c.ok);
    claWrap::optionalAngle(argv, angle, c, usage);
    c.check();
    return claWrap::components((mat->*get)(angle), n);
}

VALUE cClaMat_getCompliance(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getComplianceMatrixComponents, 6, "mat.getCompliance");
}
VALUE cClaMat_getStiffness(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getStiffnessMatrixComponents, 6, "mat.getStiffness");
}
VALUE cClaMat_getInPlaneCompliance(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneComplianceMatrixComponents, 3,
                   "mat.getInPlaneCompliance");
}
VALUE cClaMat_getInPlaneStiffness(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneStiffnessMatrixComponents, 3,
                   "mat.getInPlaneStiffness");
}
VALUE cClaMat_getInPlaneAlfaE(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneAlfaEVectorComponents, 3,
                   "mat.getInPlaneAlfaE");
}
VALUE cClaMat_getInPlaneBetaE(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneBetaEVectorComponents, 3,
                   "mat.getInPlaneBetaE");
}
VALUE cClaMat_getInPlaneAlfa(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneAlfaVectorComponents, 3,
                   "mat.getInPlaneAlfa");
}
VALUE cClaMat_getInPlaneBeta(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneBetaVectorComponents, 3,
                   "mat.getInPlaneBeta");
}
VALUE cClaMat_getOOPSCompliance(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getOOPSComplianceMatrixComponents, 2,
                   "mat.getOOPSCompliance");
}
VALUE cClaMat_getOOPSStiffness(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getOOPSStiffnessMatrixComponents, 2,
                   "mat.getOOPSStiffness");
}
VALUE cClaMat_getOOPSAlfaG(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getOOPSAlfaGVectorComponents, 2, "mat.getOOPSAlfaG");
}
VALUE cClaMat_getOOPSBetaG(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getOOPSBetaGVectorComponents, 2, "mat.getOOPSBetaG");
}
VALUE cClaMat_getOOPSAlfa(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getOOPSAlfaVectorComponents, 2, "mat.getOOPSAlfa");
}
VALUE cClaMat_getOOPSBeta(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getOOPSBetaVectorComponents, 2, "mat.getOOPSBeta");
}
VALUE cClaMat_getInPlaneLambdaT(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneLambdaTMatrixComponents, 2,
                   "mat.getInPlaneLambdaT");
}
VALUE cClaMat_getInPlaneLambdaH(wrapper::call& c, VALUE self, VALUE argv) {
    return atAngle(c, self, argv, &material::getInPlaneLambdaHMatrixComponents, 2,
                   "mat.getInPlaneLambdaH");
}

VALUE cClaMat_getRho(wrapper::call& c, VALUE self) {
    return accessors::get<material>(c, self, &material::getRho);
}
VALUE cClaMat_getCp(wrapper::call& c, VALUE self) {
    return accessors::get<material>(c, self, &material::getCp);
}
VALUE cClaMat_getRhoCp(wrapper::call& c, VALUE self) {
    return accessors::get<material>(c, self, &material::getRhoCp);
}

} // namespace

void defineClaMatMethods(VALUE k) {
    const wrapper::methods m(k);
    PELOMARIX_DEFINE(m, singleton, "new", cClaMat_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cClaMat_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cClaMat_clone, 0);
    PELOMARIX_DEFINE(m, method, "Id=", cClaMat_setId, 1);
    PELOMARIX_DEFINE(m, method, "Id", cClaMat_getId, 0);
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
