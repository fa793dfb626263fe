// The Ruby class ClaMat (a laminate material).

#include "CLA/RUBY/claWrap.hpp"

#include "CLA/material/material.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using dravik::cla::material;

typedef std::map<std::string, float> floatMap;
typedef std::map<std::string, std::string> textMap;
typedef std::vector<std::string> textList;

// --- life cycle, identifier, type ------------------------------------------

CLA_LIFECYCLE(cClaMat, material)
CLA_ID_METHODS(cClaMat, material, "Id")

// A String or nil names the type, an Integer gives its code; any other value
// fails without a converter message.
VALUE cClaMat_setType(VALUE self, VALUE value) {
    return CLA_WRAP("cClaMat_setType", [&](wrapper::call& c) -> VALUE {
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
    });
}

CLA_METHOD0(cClaMat_getType, material, return INT2NUM(obj.getType());)
CLA_METHOD0(cClaMat_getTypeName, material, return conversion(obj.getTypeName());)

// --- data families ----------------------------------------------------------
// A fill works on a copy that replaces the material only once it succeeded:
// a refused fill leaves the data it would have emptied.

#define CLAMAT_FAMILY(CLEAR, INSERT, FILL, GET)                                                  \
    CLA_METHOD0(cClaMat_##CLEAR, material, obj.CLEAR(); return Qnil;)                            \
    CLA_METHOD1(cClaMat_##INSERT, material, floatMap, "DATA", obj.INSERT(arg); return Qnil;)     \
    CLA_METHOD1(cClaMat_##FILL, material, floatMap, "DATA", material filled(obj);                \
                filled.FILL(arg); obj = filled; return Qnil;)                                    \
    CLA_METHOD0(cClaMat_##GET, material, return conversion(obj.GET());)

CLAMAT_FAMILY(clearModuli, insertModuli, fillModuli, getDataModuli)
CLAMAT_FAMILY(clearCTEs, insertCTEs, fillCTEs, getDataCTEs)
CLAMAT_FAMILY(clearCMEs, insertCMEs, fillCMEs, getDataCMEs)
CLAMAT_FAMILY(clearAllowables, insertAllowables, fillAllowables, getDataAllowables)
CLAMAT_FAMILY(clearThermalData, insertThermalData, fillThermalData, getThermalData)
CLAMAT_FAMILY(clearMoistureData, insertMoistureData, fillMoistureData, getMoistureData)

// --- units and neutral lines --------------------------------------------------

CLA_METHOD0(cClaMat_getUnits, material, textMap units; obj.getUnits(units);
            return conversion(units);)
CLA_METHOD1(cClaMat_setUnits, material, textMap, "DATA", obj.setUnits(arg); return Qnil;)
CLA_METHOD1(cClaMat_changeUnits, material, textMap, "DATA", obj.changeUnits(arg); return Qnil;)
CLA_METHOD0(cClaMat_getNeutralLines, material, textList lines; obj.getNeutralLines(lines);
            return conversion(lines);)
CLA_METHOD1(cClaMat_initWithNeutralLines, material, textList, "Lines",
            obj.scanNeutralLines(arg);
            return Qnil;)

// --- matrices and vectors at an optional angle ------------------------------

#define CLAMAT_ANGLE_GETTER(METHOD, CORE, N, TO_RUBY)                                            \
    VALUE cClaMat_##METHOD(VALUE self, VALUE args) {                                             \
        return CLA_WRAP("cClaMat_" #METHOD, [&](wrapper::call& c) -> VALUE {               \
            material* mat = nullptr;                                                             \
            float angle = 0.0f;                                                                  \
            args::convert(self, mat, c.name, "Self", c.ok);                                      \
            claWrap::optionalAngle(args, angle, c, "mat." #METHOD);                              \
            c.check();                                                                           \
            return claWrap::TO_RUBY(mat->CORE(angle), N);                                        \
        });                                                                                      \
    }

CLAMAT_ANGLE_GETTER(getCompliance, getComplianceMatrixComponents, 6, matrixRows)
CLAMAT_ANGLE_GETTER(getStiffness, getStiffnessMatrixComponents, 6, matrixRows)
CLAMAT_ANGLE_GETTER(getInPlaneCompliance, getInPlaneComplianceMatrixComponents, 3, matrixRows)
CLAMAT_ANGLE_GETTER(getInPlaneStiffness, getInPlaneStiffnessMatrixComponents, 3, matrixRows)
CLAMAT_ANGLE_GETTER(getInPlaneAlfaE, getInPlaneAlfaEVectorComponents, 3, vectorValues)
CLAMAT_ANGLE_GETTER(getInPlaneBetaE, getInPlaneBetaEVectorComponents, 3, vectorValues)
CLAMAT_ANGLE_GETTER(getInPlaneAlfa, getInPlaneAlfaVectorComponents, 3, vectorValues)
CLAMAT_ANGLE_GETTER(getInPlaneBeta, getInPlaneBetaVectorComponents, 3, vectorValues)
CLAMAT_ANGLE_GETTER(getOOPSCompliance, getOOPSComplianceMatrixComponents, 2, matrixRows)
CLAMAT_ANGLE_GETTER(getOOPSStiffness, getOOPSStiffnessMatrixComponents, 2, matrixRows)
CLAMAT_ANGLE_GETTER(getOOPSAlfaG, getOOPSAlfaGVectorComponents, 2, vectorValues)
CLAMAT_ANGLE_GETTER(getOOPSBetaG, getOOPSBetaGVectorComponents, 2, vectorValues)
CLAMAT_ANGLE_GETTER(getOOPSAlfa, getOOPSAlfaVectorComponents, 2, vectorValues)
CLAMAT_ANGLE_GETTER(getOOPSBeta, getOOPSBetaVectorComponents, 2, vectorValues)
CLAMAT_ANGLE_GETTER(getInPlaneLambdaT, getInPlaneLambdaTMatrixComponents, 2, matrixRows)
CLAMAT_ANGLE_GETTER(getInPlaneLambdaH, getInPlaneLambdaHMatrixComponents, 2, matrixRows)

CLA_METHOD0(cClaMat_getRho, material, return conversion(obj.getRho());)
CLA_METHOD0(cClaMat_getCp, material, return conversion(obj.getCp());)
CLA_METHOD0(cClaMat_getRhoCp, material, return conversion(obj.getRhoCp());)

} // namespace

void defineClaMatMethods(VALUE k) {
    rb_define_singleton_method(k, "new", RUBY_METHOD_FUNC(cClaMat_new), 0);
    CLA_DEFINE(k, "initialize", cClaMat_init, 0);
    CLA_DEFINE(k, "clone", cClaMat_clone, 0);
    CLA_DEFINE(k, "Id=", cClaMat_setId, 1);
    CLA_DEFINE(k, "Id", cClaMat_getId, 0);
    CLA_DEFINE(k, "Type=", cClaMat_setType, 1);
    CLA_DEFINE(k, "Type", cClaMat_getType, 0);
    CLA_DEFINE(k, "TypeName", cClaMat_getTypeName, 0);
    CLA_DEFINE(k, "clearModuli", cClaMat_clearModuli, 0);
    CLA_DEFINE(k, "insertModuli", cClaMat_insertModuli, 1);
    CLA_DEFINE(k, "fillModuli", cClaMat_fillModuli, 1);
    CLA_DEFINE(k, "getDataModuli", cClaMat_getDataModuli, 0);
    CLA_DEFINE(k, "clearCTEs", cClaMat_clearCTEs, 0);
    CLA_DEFINE(k, "insertCTEs", cClaMat_insertCTEs, 1);
    CLA_DEFINE(k, "fillCTEs", cClaMat_fillCTEs, 1);
    CLA_DEFINE(k, "getDataCTEs", cClaMat_getDataCTEs, 0);
    CLA_DEFINE(k, "clearCMEs", cClaMat_clearCMEs, 0);
    CLA_DEFINE(k, "insertCMEs", cClaMat_insertCMEs, 1);
    CLA_DEFINE(k, "fillCMEs", cClaMat_fillCMEs, 1);
    CLA_DEFINE(k, "getDataCMEs", cClaMat_getDataCMEs, 0);
    CLA_DEFINE(k, "clearAllowables", cClaMat_clearAllowables, 0);
    CLA_DEFINE(k, "insertAllowables", cClaMat_insertAllowables, 1);
    CLA_DEFINE(k, "fillAllowables", cClaMat_fillAllowables, 1);
    CLA_DEFINE(k, "getDataAllowables", cClaMat_getDataAllowables, 0);
    CLA_DEFINE(k, "clearThermalData", cClaMat_clearThermalData, 0);
    CLA_DEFINE(k, "insertThermalData", cClaMat_insertThermalData, 1);
    CLA_DEFINE(k, "fillThermalData", cClaMat_fillThermalData, 1);
    CLA_DEFINE(k, "getThermalData", cClaMat_getThermalData, 0);
    CLA_DEFINE(k, "clearMoistureData", cClaMat_clearMoistureData, 0);
    CLA_DEFINE(k, "insertMoistureData", cClaMat_insertMoistureData, 1);
    CLA_DEFINE(k, "fillMoistureData", cClaMat_fillMoistureData, 1);
    CLA_DEFINE(k, "getMoistureData", cClaMat_getMoistureData, 0);
    CLA_DEFINE(k, "getUnits", cClaMat_getUnits, 0);
    CLA_DEFINE(k, "setUnits", cClaMat_setUnits, 1);
    CLA_DEFINE(k, "changeUnits", cClaMat_changeUnits, 1);
    CLA_DEFINE(k, "getCompliance", cClaMat_getCompliance, -2);
    CLA_DEFINE(k, "getStiffness", cClaMat_getStiffness, -2);
    CLA_DEFINE(k, "getInPlaneCompliance", cClaMat_getInPlaneCompliance, -2);
    CLA_DEFINE(k, "getInPlaneStiffness", cClaMat_getInPlaneStiffness, -2);
    CLA_DEFINE(k, "getInPlaneAlfaE", cClaMat_getInPlaneAlfaE, -2);
    CLA_DEFINE(k, "getInPlaneBetaE", cClaMat_getInPlaneBetaE, -2);
    CLA_DEFINE(k, "getInPlaneAlfa", cClaMat_getInPlaneAlfa, -2);
    CLA_DEFINE(k, "getInPlaneBeta", cClaMat_getInPlaneBeta, -2);
    CLA_DEFINE(k, "getOOPSCompliance", cClaMat_getOOPSCompliance, -2);
    CLA_DEFINE(k, "getOOPSStiffness", cClaMat_getOOPSStiffness, -2);
    CLA_DEFINE(k, "getOOPSAlfaG", cClaMat_getOOPSAlfaG, -2);
    CLA_DEFINE(k, "getOOPSBetaG", cClaMat_getOOPSBetaG, -2);
    CLA_DEFINE(k, "getOOPSAlfa", cClaMat_getOOPSAlfa, -2);
    CLA_DEFINE(k, "getOOPSBeta", cClaMat_getOOPSBeta, -2);
    CLA_DEFINE(k, "getInPlaneLambdaT", cClaMat_getInPlaneLambdaT, -2);
    CLA_DEFINE(k, "getRho", cClaMat_getRho, 0);
    CLA_DEFINE(k, "getCp", cClaMat_getCp, 0);
    CLA_DEFINE(k, "getRhoCp", cClaMat_getRhoCp, 0);
    CLA_DEFINE(k, "getInPlaneLambdaH", cClaMat_getInPlaneLambdaH, -2);
    CLA_DEFINE(k, "initWithNeutralLines", cClaMat_initWithNeutralLines, 1);
    CLA_DEFINE(k, "getNeutralLines", cClaMat_getNeutralLines, 0);
}
