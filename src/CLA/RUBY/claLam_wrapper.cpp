// The Ruby class ClaLam: one laminate, its plies, allowables and units, its
// properties, its response to a load with the ply results and criteria, and
// the same calculations element by element on finite-element results.

#include "CLA/RUBY/claLam_wrapper.hpp"

#include <cstddef>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CLA/RUBY/claWrap.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/load/load.hpp"
#include "CLA/util/femCalc.hpp"
#include "CLA/util/idfier.hpp"
#include "CLA/util/units.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using dravik::cla::idfier;
using dravik::cla::laminate;
namespace femCalc = dravik::cla::femCalc;

namespace {

typedef std::map<std::string, std::string> unitMap;
typedef std::map<std::string, float> valueMap;
typedef std::vector<std::string> textList;
typedef std::set<idfier> layerSet;

// ---------------------------------------------------------------------------
// Shared steps

// Self converted and checked: the laminate the receiver owns.
laminate& selfOf(VALUE& self, wrapper::call& c) {
    laminate* lam = nullptr;
    args::convert(self, lam, c.name, "Self", c.ok);
    c.check();
    return *lam;
}

// Element i of the argument Array of a method of arity -2.
VALUE at(VALUE args, long i) {
    return rb_ary_entry(args, i);
}

template <class T>
void convertAt(VALUE args, long i, T& target, wrapper::call& c, const char* argName) {
    VALUE v = at(args, i);
    args::convert(v, target, c.name, argName, c.ok);
}

VALUE toRuby(const vectorN& v) {
    return claWrap::vectorValues(v.getComponents(), v.getSize());
}

VALUE toRuby(const matrixN& m) {
    return claWrap::matrixRows(m.getComponents(), m.getSize());
}

VALUE toRuby(const valueMap& m) {
    return conversion(m);
}

// [ply id, material id, thickness, angle, ilss] of ply index.
VALUE plyData(const laminate& lam, int index) {
    idfier plyId, matId;
    float thickness = 0.0f, angle = 0.0f, ilss = 0.0f;
    lam.getPlyData(index, plyId, matId, thickness, angle, ilss);
    VALUE ids[2] = {conversion_idfier(plyId), conversion_idfier(matId)};
    return wrapper::protect([&]() {
        return rb_ary_new_from_args(5, ids[0], ids[1], rb_float_new(thickness),
                                    rb_float_new(angle), rb_float_new(ilss));
    });
}

// A new Hash of Result objects owning the results of the map; what the map
// still holds when the conversion fails is deleted.
struct ownedOutputs {
    femCalc::outputMap map;
    ownedOutputs() = default;
    ownedOutputs(const ownedOutputs&) = delete;
    ownedOutputs& operator=(const ownedOutputs&) = delete;
    ~ownedOutputs() {
        try {
            femCalc::cleanOutputs(map);
        } catch (...) {
        }
    }
};

// A new Hash from result name to a new Result object owning the result,
// which the map gives up one by one (a result whose wrapping fails is
// deleted by the call).
VALUE resultsHash(wrapper::call& c, femCalc::outputMap& outputs) {
    VALUE hash = wrapper::protect([&]() { return rb_hash_new(); });
    for (auto& entry : outputs) {
        dravik::result* res = entry.second;
        entry.second = nullptr;
        if (res == nullptr) continue;
        VALUE obj = c.wrap(cResult, resultDataType, res);
        VALUE name = conversion(entry.first);
        wrapper::protect([&]() { return rb_hash_aset(hash, name, obj); });
    }
    outputs.clear();
    return hash;
}

// After a failed finite-element calculation: its own trace, the partial
// results deleted, and the failure passed on.
[[noreturn]] void rethrowAfterCleaning(femCalc::outputMap& outputs, const char* wrapperName,
                                       const char* sourcePath, int line) {
    dravik::err::flushStdStreams();
    std::cout << "Error caught in :  " << sourcePath << ":" << line << std::endl;
    std::cout << "   in function : " << wrapperName << " " << std::endl;
    std::cout << "   error type :  unspecified (undetected)" << std::endl;
    std::cout.flush();
    femCalc::cleanOutputs(outputs);
    throw dravik::err(std::string("Rethrowing at the end of ") + wrapperName, sourcePath, line,
                      "after cleaning some mess");
}

// ---------------------------------------------------------------------------
// Creation, copy, identifier

CLA_LIFECYCLE(cClaLam, laminate)
CLA_ID_METHODS(cClaLam, laminate, "Id")

// Process-wide factors: the receiver is not used.
VALUE cClaLam_setMuxMuy(VALUE, VALUE valX, VALUE valY) {
    return CLA_WRAP("cClaLam_setMuxMuy", [&](wrapper::call& c) {
        float x = 0.0f, y = 0.0f;
        args::convert(valX, x, c.name, "ValX", c.ok);
        args::convert(valY, y, c.name, "ValY", c.ok);
        c.check();
        laminate::setMuxMuy(x, y);
        return Qnil;
    });
}

VALUE cClaLam_getMuxMuy(VALUE) {
    return CLA_WRAP("cClaLam_getMuxMuy", [&](wrapper::call&) {
        const float mu[2] = {laminate::getMux(), laminate::getMuy()};
        return claWrap::vectorValues(mu, 2);
    });
}

// ---------------------------------------------------------------------------
// Plies

// Without plies the stored properties describe nothing: they count as not
// calculated, so that a response computes them again.
CLA_METHOD0(cClaLam_clearPlies, laminate, obj.setNbrPlies(0); return Qnil;)
CLA_METHOD1(cClaLam_setNbrPlies, laminate, int, "Nbr", obj.setNbrPlies(arg); return Qnil;)
CLA_METHOD0(cClaLam_getNbrPlies, laminate, return conversion(obj.getNbrPlies());)
CLA_METHOD1(cClaLam_getPlyData, laminate, int, "Index", return plyData(obj, arg);)
CLA_METHOD1(cClaLam_setAllPliesIlss, laminate, float, "ILSS", obj.setAllPliesIlss(arg);
            return Qnil;)

// The count is read once: plies appended by the block are not visited.
CLA_METHOD0(
    cClaLam_each_ply, laminate, const int n = obj.getNbrPlies(); for (int i = 0; i < n; ++i) {
        VALUE data = plyData(obj, i);
        VALUE pair = wrapper::protect([&]() { return rb_assoc_new(INT2FIX(i), data); });
        wrapper::protect([&]() { return rb_yield(pair); });
    } return Qnil;)

// The ply fields of setPly and addPly, first the index (setPly) and the ply
// identifier (six and five elements), then the material, thickness, angle
// and ilss. False when the count fits no form.
struct plyArgs {
    int index = 0;
    idfier plyId;
    idfier matId;
    float thickness = 0.0f;
    float angle = 0.0f;
    float ilss = 0.0f;
    bool withPlyId = false;
};

bool convertPly(VALUE args, bool withIndex, plyArgs& p, wrapper::call& c) {
    const long n = RARRAY_LEN(args);
    const long full = withIndex ? 6 : 5;
    if (n != full && n != full - 1) {
        c.ok = false;
        return false;
    }
    long k = 0;
    if (withIndex) convertAt(args, k++, p.index, c, "Index");
    p.withPlyId = n == full;
    if (p.withPlyId) convertAt(args, k++, p.plyId, c, "PlyId");
    convertAt(args, k++, p.matId, c, "MatId");
    convertAt(args, k++, p.thickness, c, "Thickness");
    convertAt(args, k++, p.angle, c, "Angle");
    convertAt(args, k++, p.ilss, c, "ilssInf");
    return true;
}

// setPly and addPly: the ply's arguments with and without the ply id, then
// withId(lam, p) or withoutId(lam, p).
template <class WithId, class WithoutId>
VALUE changePly(wrapper::call& c, VALUE self, VALUE args, bool withIndex,
                std::initializer_list<const char*> usage, WithId withId, WithoutId withoutId) {
    laminate& lam = selfOf(self, c);
    plyArgs p;
    convertPly(args, withIndex, p, c);
    if (!c.ok) claWrap::printUsage(usage);
    c.check();
    if (p.withPlyId)
        withId(lam, p);
    else
        withoutId(lam, p);
    return Qnil;
}

VALUE cClaLam_setPly(VALUE self, VALUE args) {
    return CLA_WRAP("cClaLam_setPly", [&](wrapper::call& c) {
        return changePly(
            c, self, args, true,
            {"lam.setPly(Index,PlyId,MatId,Thickness,Angle,ilssInf)",
             "lam.setPly(Index,MatId,Thickness,Angle,ilssInf)"},
            [](laminate& lam, const plyArgs& p) {
                lam.setPly(p.index, p.plyId, p.matId, p.thickness, p.angle, p.ilss);
            },
            [](laminate& lam, const plyArgs& p) {
                lam.setPly(p.index, p.matId, p.thickness, p.angle, p.ilss);
            });
    });
}

VALUE cClaLam_addPly(VALUE self, VALUE args) {
    return CLA_WRAP("cClaLam_addPly", [&](wrapper::call& c) {
        return changePly(
            c, self, args, false,
            {"lam.addPly(PlyId,MatId,Thickness,Angle,ilssInf)",
             "lam.addPly(MatId,Thickness,Angle,ilssInf)"},
            [](laminate& lam, const plyArgs& p) {
                lam.addPly(p.plyId, p.matId, p.thickness, p.angle, p.ilss);
            },
            [](laminate& lam, const plyArgs& p) {
                lam.addPly(p.matId, p.thickness, p.angle, p.ilss);
            });
    });
}

// ---------------------------------------------------------------------------
// Reference values, allowables, units, neutral text

CLA_METHOD1(cClaLam_setRefT, laminate, float, "RefT", obj.setRefT(arg); return Qnil;)
CLA_METHOD0(cClaLam_getRefT, laminate, return conversion(obj.getRefT());)
CLA_METHOD1(cClaLam_setRefH, laminate, float, "RefH", obj.setRefH(arg); return Qnil;)
CLA_METHOD0(cClaLam_getRefH, laminate, return conversion(obj.getRefH());)
CLA_METHOD1(cClaLam_setLaminateIlss, laminate, float, "ILSS", obj.setLaminateIlss(arg);
            return Qnil;)

// Clearing the allowables keeps the unit system: the thicknesses and
// reference values stay expressed in it.
void clearAllowablesKeepingUnits(laminate& lam) {
    dravik::cla::units kept;
    lam.getUnits(kept);
    lam.clearAllowables();
    lam.setUnits(kept);
}

CLA_METHOD0(cClaLam_clearAllowables, laminate, clearAllowablesKeepingUnits(obj); return Qnil;)
CLA_METHOD1(cClaLam_insertAllowables, laminate, valueMap, "DATA", obj.insertAllowables(arg);
            return Qnil;)
CLA_METHOD1(cClaLam_fillAllowables, laminate, valueMap, "DATA",
            clearAllowablesKeepingUnits(obj);
            obj.insertAllowables(arg); return Qnil;)
CLA_METHOD0(cClaLam_getDataAllowables, laminate, return conversion(obj.getDataAllowables());)

CLA_METHOD0(cClaLam_getUnits, laminate, unitMap units; obj.getUnits(units);
            return conversion(units);)
// Relabelled units make the stored properties wrong: they count as not
// calculated (setting the current ply count marks them so, nothing else).
CLA_METHOD1(cClaLam_setUnits, laminate, unitMap, "DATA", obj.setUnits(arg);
            obj.setNbrPlies(obj.getNbrPlies()); return Qnil;)
CLA_METHOD1(cClaLam_changeUnits, laminate, unitMap, "DATA", obj.changeUnits(arg); return Qnil;)

CLA_METHOD0(cClaLam_getNeutralLines, laminate, textList lines; obj.getNeutralLines(lines);
            return conversion(lines);)
CLA_METHOD1(cClaLam_initWithNeutralLines, laminate, textList, "Lines",
            obj.scanNeutralLines(arg); return Qnil;)

// ---------------------------------------------------------------------------
// Properties

VALUE cClaLam_calcLaminateProperties(VALUE self, VALUE db) {
    return CLA_WRAP("cClaLam_calcLaminateProperties", [&](wrapper::call& c) {
        laminate* lam = nullptr;
        dravik::cla::dataBase* claDb = nullptr;
        args::convert(self, lam, c.name, "Self", c.ok);
        args::convert(db, claDb, c.name, "DB", c.ok);
        if (!c.ok) claWrap::printUsage({"lam.calcLaminateProperties(DB)"});
        c.check();
        lam->calcLaminateProperties(*claDb);
        return Qnil;
    });
}

CLA_METHOD0(cClaLam_get_thickness, laminate, return conversion(obj.getThickness());)
CLA_METHOD0(cClaLam_get_surfacicMass, laminate, return conversion(obj.getSurfacicMass());)
CLA_METHOD0(cClaLam_get_averageDensity, laminate, return conversion(obj.getAverageDensity());)
CLA_METHOD0(cClaLam_get_R33T, laminate, return conversion(obj.getR33T());)
CLA_METHOD0(cClaLam_get_RhoCpH, laminate, return conversion(obj.getRhoCpH());)
CLA_METHOD0(cClaLam_get_R33H, laminate, return conversion(obj.getR33H());)

// A getter with an optional "Angle": self checked first (no usage text),
// then the angle, whose failure prints the usage lines of `usage`.
template <class Out>
VALUE angleGetter(wrapper::call& c, VALUE& self, VALUE args, const char* usage,
                  void (laminate::*core)(float, Out&) const) {
    laminate& lam = selfOf(self, c);
    float angle = 0.0f;
    claWrap::optionalAngle(args, angle, c, usage);
    c.check();
    Out out;
    (lam.*core)(angle, out);
    return toRuby(out);
}

#define LAM_ANGLE_GETTER_AS(METHOD, CORE, OUT, USAGE)                                            \
    VALUE cClaLam_##METHOD(VALUE self, VALUE args) {                                             \
        return CLA_WRAP("cClaLam_" #METHOD, [&](wrapper::call& c) {                       \
            return angleGetter<OUT>(c, self, args, USAGE, &laminate::CORE);                      \
        });                                                                                      \
    }
#define LAM_ANGLE_GETTER(METHOD, CORE, OUT) LAM_ANGLE_GETTER_AS(METHOD, CORE, OUT, "lam." #METHOD)

LAM_ANGLE_GETTER(get_ABBD, fill_ABBD_matrix, matrixN)
LAM_ANGLE_GETTER(get_G, fill_G_matrix, matrixN)
LAM_ANGLE_GETTER(get_alfaEh1, fill_alfaEh1_vector, vectorN)
LAM_ANGLE_GETTER(get_alfaEh2, fill_alfaEh2_vector, vectorN)
LAM_ANGLE_GETTER(get_alfaEh3, fill_alfaEh3_vector, vectorN)
LAM_ANGLE_GETTER(get_alfaGh1, fill_alfaGh1_vector, vectorN)
LAM_ANGLE_GETTER(get_alfaGh2, fill_alfaGh2_vector, vectorN)
LAM_ANGLE_GETTER(get_betaEh1, fill_betaEh1_vector, vectorN)
LAM_ANGLE_GETTER(get_betaEh2, fill_betaEh2_vector, vectorN)
LAM_ANGLE_GETTER(get_betaEh3, fill_betaEh3_vector, vectorN)
LAM_ANGLE_GETTER(get_betaGh1, fill_betaGh1_vector, vectorN)
LAM_ANGLE_GETTER(get_betaGh2, fill_betaGh2_vector, vectorN)
LAM_ANGLE_GETTER(get_abbd_complMat, fill_abbd_matrix, matrixN)
LAM_ANGLE_GETTER(get_g_complMat, fill_g_matrix, matrixN)
LAM_ANGLE_GETTER(get_alfae0, fill_alfae0_vector, vectorN)
LAM_ANGLE_GETTER(get_alfae1, fill_alfae1_vector, vectorN)
LAM_ANGLE_GETTER(get_alfak0, fill_alfak0_vector, vectorN)
LAM_ANGLE_GETTER(get_alfak1, fill_alfak1_vector, vectorN)
LAM_ANGLE_GETTER(get_alfas0, fill_alfas0_vector, vectorN)
LAM_ANGLE_GETTER(get_alfas1, fill_alfas1_vector, vectorN)
LAM_ANGLE_GETTER(get_betae0, fill_betae0_vector, vectorN)
LAM_ANGLE_GETTER(get_betae1, fill_betae1_vector, vectorN)
LAM_ANGLE_GETTER(get_betak0, fill_betak0_vector, vectorN)
LAM_ANGLE_GETTER(get_betak1, fill_betak1_vector, vectorN)
LAM_ANGLE_GETTER(get_betas0, fill_betas0_vector, vectorN)
LAM_ANGLE_GETTER(get_betas1, fill_betas1_vector, vectorN)
LAM_ANGLE_GETTER(get_engineering, fill_engineering, valueMap)
LAM_ANGLE_GETTER(get_LambdaT, fill_LambdaT_matrix, matrixN)
LAM_ANGLE_GETTER(get_LambdaH, fill_LambdaH_matrix, matrixN)

// ---------------------------------------------------------------------------
// Response to a load

VALUE cClaLam_calcResponse(VALUE self, VALUE args) {
    return CLA_WRAP("cClaLam_calcResponse", [&](wrapper::call& c) {
        laminate& lam = selfOf(self, c);
        dravik::cla::dataBase* db = nullptr;
        dravik::cla::load* ld = nullptr;
        float angle = 0.0f;
        bool flags[3] = {false, false, false};
        static const char* const flagNames[3] = {"BPliesInf", "BPliesMid", "BPliesSup"};
        const long n = RARRAY_LEN(args);
        if (n < 3 || n > 6) {
            c.ok = false;
        } else {
            convertAt(args, 0, db, c, "DB");
            convertAt(args, 1, angle, c, "Angle");
            convertAt(args, 2, ld, c, "LD");
            for (long k = 3; k < n; ++k) convertAt(args, k, flags[k - 3], c, flagNames[k - 3]);
        }
        if (!c.ok)
            claWrap::printUsage({"lam.calcResponse(DB,Angle,LD,BPliesInf,BPliesMid,BPliesSup)",
                                 "lam.calcResponse(DB,Angle,LD,BPliesInf,BPliesMid)",
                                 "lam.calcResponse(DB,Angle,LD,BPliesInf)",
                                 "lam.calcResponse(DB,Angle,LD)"});
        c.check();
        lam.calcResponse(*db, angle, *ld, flags[0], flags[1], flags[2]);
        return Qnil;
    });
}

CLA_METHOD0(cClaLam_isThermalLoadingDefined, laminate, return conversion(obj.isTdefined());)
CLA_METHOD0(cClaLam_getDeltaT, laminate, return conversion(obj.getDeltaT());)
CLA_METHOD0(cClaLam_getT0, laminate, return conversion(obj.getT0());)
CLA_METHOD0(cClaLam_getGradT, laminate, return conversion(obj.getGradT());)
CLA_METHOD0(cClaLam_isMoistureLoadingDefined, laminate, return conversion(obj.isHdefined());)
CLA_METHOD0(cClaLam_getDeltaH, laminate, return conversion(obj.getDeltaH());)
CLA_METHOD0(cClaLam_getH0, laminate, return conversion(obj.getH0());)
CLA_METHOD0(cClaLam_getGradH, laminate, return conversion(obj.getGradH());)
CLA_METHOD0(cClaLam_isMechanicalLoadingDefined, laminate, return conversion(obj.isMdefined());)

LAM_ANGLE_GETTER(getNormalForces, getNormalForces, vectorN)
LAM_ANGLE_GETTER(getMoments, getMoments, vectorN)
LAM_ANGLE_GETTER(getShearForces, getShearForces, vectorN)
LAM_ANGLE_GETTER(getNormalStrains, getNormalStrains, vectorN)
LAM_ANGLE_GETTER(getCurvatures, getCurvatures, vectorN)
LAM_ANGLE_GETTER(getShearStrains, getShearStrains, vectorN)
LAM_ANGLE_GETTER_AS(getAverageInPlaneStresses, getAverageInPlaneStresses, vectorN,
                    "lam.getAverageStresses")
LAM_ANGLE_GETTER(getFlexuralStresses, getFlexuralStresses, vectorN)
LAM_ANGLE_GETTER_AS(getAverageShearStresses, getAverageShearStresses, vectorN,
                    "lam.getAverageStresses")
LAM_ANGLE_GETTER_AS(getAverageInPlaneStrains, getAverageInPlaneStrains, vectorN,
                    "lam.getAverageStrains")
LAM_ANGLE_GETTER(getFlexuralStrains, getFlexuralStrains, vectorN)
LAM_ANGLE_GETTER_AS(getAverageShearStrains, getAverageShearStrains, vectorN,
                    "lam.getAverageStrains")

// Ply results: every element from `first` on is one "LayerId" of the
// selection (an empty selection takes every position).
void convertLayers(VALUE args, long first, layerSet& layers, wrapper::call& c) {
    const long n = RARRAY_LEN(args);
    for (long k = first; k < n; ++k) {
        idfier layer;
        convertAt(args, k, layer, c, "LayerId");
        layers.insert(layer);
    }
}

template <class Value>
VALUE plyResults(wrapper::call& c, VALUE& self, VALUE args,
                 void (laminate::*core)(std::map<idfier, Value>&, const layerSet&) const) {
    laminate& lam = selfOf(self, c);
    layerSet layers;
    convertLayers(args, 0, layers, c);
    c.check();
    std::map<idfier, Value> values;
    (lam.*core)(values, layers);
    return conversion(values);
}

template <class Value>
VALUE plyResultsWrtLamAxes(wrapper::call& c, VALUE& self, VALUE args,
                           void (laminate::*core)(float, std::map<idfier, Value>&,
                                                  const layerSet&) const) {
    laminate& lam = selfOf(self, c);
    if (RARRAY_LEN(args) == 0) DRAVIK_RAISE(c.name, "first argument must be a restitution angle");
    float theta = 0.0f;
    convertAt(args, 0, theta, c, "thetaDeg");
    layerSet layers;
    convertLayers(args, 1, layers, c);
    c.check();
    std::map<idfier, Value> values;
    (lam.*core)(theta, values, layers);
    return conversion(values);
}

#define LAM_PLY_RESULTS(METHOD, CORE, HELPER, VALUE_TYPE)                                        \
    VALUE cClaLam_##METHOD(VALUE self, VALUE args) {                                             \
        return CLA_WRAP("cClaLam_" #METHOD, [&](wrapper::call& c) {                       \
            return HELPER<VALUE_TYPE>(c, self, args, &laminate::CORE);                           \
        });                                                                                      \
    }

LAM_PLY_RESULTS(getPliesStrains, getPliesEpsilon, plyResults, vectorN)
LAM_PLY_RESULTS(getPliesStresses, getPliesSigma, plyResults, vectorN)
LAM_PLY_RESULTS(getPliesMechanicalStrains, getPliesEpsilonEq, plyResults, vectorN)
LAM_PLY_RESULTS(getPliesStrainsWrtLamAxes, getPliesEpsilonWrtLamAxes, plyResultsWrtLamAxes,
                vectorN)
LAM_PLY_RESULTS(getPliesStressesWrtLamAxes, getPliesSigmaWrtLamAxes, plyResultsWrtLamAxes,
                vectorN)
LAM_PLY_RESULTS(getPliesMechanicalStrainsWrtLamAxes, getPliesEpsilonEqWrtLamAxes,
                plyResultsWrtLamAxes, vectorN)
LAM_PLY_RESULTS(getPliesT, getPliesT, plyResults, float)
LAM_PLY_RESULTS(getPliesDeltaT, getPliesDeltaT, plyResults, float)
LAM_PLY_RESULTS(getPliesH, getPliesH, plyResults, float)
LAM_PLY_RESULTS(getPliesDeltaH, getPliesDeltaH, plyResults, float)

// ---------------------------------------------------------------------------
// Ply failure criteria

// The core operations of one quantity, with or without factor of safety:
// one value per evaluated criterion at every selected position.
typedef void (laminate::*withFoS)(const dravik::cla::dataBase*, const textList&, float,
                                  textList&, std::map<idfier, std::vector<float>>&,
                                  const layerSet&) const;
typedef void (laminate::*withoutFoS)(const dravik::cla::dataBase*, const textList&, textList&,
                                     std::map<idfier, std::vector<float>>&,
                                     const layerSet&) const;

// Shapes of the result: every position, or the critical one per criterion.
enum shape { perPosition, lowest, highest };

// The critical position of each evaluated criterion: walking the positions in
// key order, the first is the candidate and a later one replaces it only when
// its value is strictly lower (highest: higher). "Ilss" is computed at ply
// bottoms only: its placeholder values at the other positions never count.
void extremes(const textList& names, const std::map<idfier, std::vector<float>>& values,
              bool findLowest, std::vector<idfier>& layers, std::vector<float>& critical) {
    for (std::size_t j = 0; j < names.size(); ++j) {
        const bool bottomsOnly = names[j] == "Ilss";
        const idfier* best = nullptr;
        float bestValue = 0.0f;
        for (const auto& e : values) {
            if ((bottomsOnly && e.first.strId != "Inf") || j >= e.second.size()) continue;
            const float v = e.second[j];
            if (best == nullptr || (findLowest ? v < bestValue : v > bestValue)) {
                best = &e.first;
                bestValue = v;
            }
        }
        if (best == nullptr) continue;
        layers.push_back(*best);
        critical.push_back(bestValue);
    }
}

// Per position: [names, rows]. Extremes: rows [name, ply index, position,
// value], one per evaluated criterion, or nil without any.
VALUE criteriaResult(wrapper::call& c, shape form, const textList& names,
                     const std::map<idfier, std::vector<float>>& values) {
    if (form == perPosition) {
        VALUE parts[2] = {conversion(names), conversion(values)};
        return wrapper::protect([&]() { return rb_assoc_new(parts[0], parts[1]); });
    }
    std::vector<idfier> layers;
    std::vector<float> critical;
    extremes(names, values, form == lowest, layers, critical);
    if (layers.size() != names.size()) DRAVIK_RAISE(c.name, "invalid number of critical plies");
    if (critical.size() != layers.size())
        DRAVIK_RAISE(c.name, "invalid number of critical values");
    return conversion(names, layers, critical);
}

// [DB,] Criteria, FoS, LayerId... (the converter checks ok itself).
VALUE criteriaCall(wrapper::call& c, VALUE& self, VALUE args, shape form, withFoS core) {
    laminate& lam = selfOf(self, c);
    dravik::cla::dataBase* db = nullptr;
    textList criteria, names;
    float fos = 1.0f;
    layerSet layers;
    args::convert(args, db, criteria, fos, layers, c.name, "Args", c.ok);
    std::map<idfier, std::vector<float>> values;
    (lam.*core)(db, criteria, fos, names, values, layers);
    return criteriaResult(c, form, names, values);
}

// [DB,] Criteria, LayerId...
VALUE criteriaCall(wrapper::call& c, VALUE& self, VALUE args, shape form, withoutFoS core) {
    laminate& lam = selfOf(self, c);
    dravik::cla::dataBase* db = nullptr;
    textList criteria, names;
    layerSet layers;
    args::convert(args, db, criteria, layers, c.name, "Args", c.ok);
    std::map<idfier, std::vector<float>> values;
    (lam.*core)(db, criteria, names, values, layers);
    return criteriaResult(c, form, names, values);
}

#define LAM_CRITERIA(METHOD, CORE, FORM)                                                         \
    VALUE cClaLam_##METHOD(VALUE self, VALUE args) {                                             \
        return CLA_WRAP("cClaLam_" #METHOD, [&](wrapper::call& c) {                             \
            return criteriaCall(c, self, args, FORM, &laminate::CORE);                           \
        });                                                                                      \
    }

LAM_CRITERIA(getDerived, getPliesSD, perPosition)
LAM_CRITERIA(getMaxDerived, getPliesSD, highest)
LAM_CRITERIA(getMinDerived, getPliesSD, lowest)
LAM_CRITERIA(getFailureIndices, getPliesFI, perPosition)
LAM_CRITERIA(getMaxFailureIndices, getPliesFI, highest)
LAM_CRITERIA(getMinFailureIndices, getPliesFI, lowest)
LAM_CRITERIA(getReserveFactors, getPliesRF, perPosition)
LAM_CRITERIA(getMaxReserveFactors, getPliesRF, highest)
LAM_CRITERIA(getMinReserveFactors, getPliesRF, lowest)

// ---------------------------------------------------------------------------
// Finite-element calculations, the receiver serving every element

VALUE cClaLam_calcFiniteElementResponse(VALUE self, VALUE args) {
    return CLA_WRAP("cClaLam_calcFiniteElementResponse", [&](wrapper::call& c) {
        laminate& lam = selfOf(self, c);
        dravik::cla::dataBase* db = nullptr;
        float angle = 0.0f;
        dravik::cla::load* ld = nullptr;
        std::vector<bool> bPlies;
        textList lamResReq, plyResReq;
        float fos = 1.0f;
        std::vector<femCalc::fiRfReq> requests;
        const long n = RARRAY_LEN(args);
        if (n < 4 || n > 8) {
            c.ok = false;
        } else {
            convertAt(args, 0, db, c, "ClaDB");
            convertAt(args, 1, angle, c, "Angle");
            convertAt(args, 2, ld, c, "LD");
            convertAt(args, 3, bPlies, c, "BPlies");
            if (n > 4) convertAt(args, 4, lamResReq, c, "LamResReq");
            if (n > 5) convertAt(args, 5, plyResReq, c, "PlyResReq");
            if (n > 6) convertAt(args, 6, fos, c, "FoS");
            if (n > 7) convertAt(args, 7, requests, c, "FiRfResReq");
        }
        if (!c.ok) claWrap::printUsage({"lam.calcFiniteElementResponse(ClaDB,Angle,LD,BPlies,...)"});
        c.check();
        ownedOutputs outputs;
        try {
            femCalc::calcFiniteElementResponse(nullptr, *db, &lam, angle, *ld, bPlies, lamResReq,
                                               plyResReq, fos, requests, outputs.map);
        } catch (...) {
            rethrowAfterCleaning(outputs.map, c.name, DRAVIK_FILE, __LINE__);
        }
        return resultsHash(c, outputs.map);
    });
}

VALUE cClaLam_calcFiniteElementCriteria(VALUE self, VALUE args) {
    return CLA_WRAP("cClaLam_calcFiniteElementCriteria", [&](wrapper::call& c) {
        laminate& lam = selfOf(self, c);
        dravik::cla::dataBase* db = nullptr;
        dravik::result* inRes = nullptr;
        float fos = 1.0f;
        std::vector<femCalc::fiRfReq> requests;
        if (RARRAY_LEN(args) != 4) {
            c.ok = false;
        } else {
            convertAt(args, 0, db, c, "ClaDB");
            convertAt(args, 1, inRes, c, "InRes");
            convertAt(args, 2, fos, c, "FoS");
            convertAt(args, 3, requests, c, "FiRfResReq");
        }
        if (!c.ok) claWrap::printUsage({"lam.calcFiniteElementCriteria(ClaDB,InRes,FoS,FiRfResReq)"});
        c.check();
        ownedOutputs outputs;
        try {
            femCalc::calcFiniteElementCriteria(nullptr, *db, &lam, inRes, fos, requests,
                                               outputs.map);
        } catch (...) {
            rethrowAfterCleaning(outputs.map, c.name, DRAVIK_FILE, __LINE__);
        }
        return resultsHash(c, outputs.map);
    });
}

} // namespace

#define LAM_DEFINE(NAME, WRAPPER, ARITY) CLA_DEFINE(cClaLam, NAME, WRAPPER, ARITY)

void defineClaLamMethods(VALUE cClaLam) {
    rb_define_singleton_method(cClaLam, "new", RUBY_METHOD_FUNC(cClaLam_new), 0);
    LAM_DEFINE("initialize", cClaLam_init, 0);
    LAM_DEFINE("clone", cClaLam_clone, 0);
    rb_define_module_function(cClaLam, "setMuxMuy", RUBY_METHOD_FUNC(cClaLam_setMuxMuy), 2);
    rb_define_module_function(cClaLam, "getMuxMuy", RUBY_METHOD_FUNC(cClaLam_getMuxMuy), 0);
    LAM_DEFINE("Id=", cClaLam_setId, 1);
    LAM_DEFINE("Id", cClaLam_getId, 0);
    LAM_DEFINE("clearPlies", cClaLam_clearPlies, 0);
    LAM_DEFINE("addPly", cClaLam_addPly, -2);
    LAM_DEFINE("setNbrPlies", cClaLam_setNbrPlies, 1);
    LAM_DEFINE("setPly", cClaLam_setPly, -2);
    LAM_DEFINE("getNbrPlies", cClaLam_getNbrPlies, 0);
    LAM_DEFINE("getPlyData", cClaLam_getPlyData, 1);
    LAM_DEFINE("clearAllowables", cClaLam_clearAllowables, 0);
    LAM_DEFINE("insertAllowables", cClaLam_insertAllowables, 1);
    LAM_DEFINE("fillAllowables", cClaLam_fillAllowables, 1);
    LAM_DEFINE("getDataAllowables", cClaLam_getDataAllowables, 0);
    LAM_DEFINE("setRefT", cClaLam_setRefT, 1);
    LAM_DEFINE("getRefT", cClaLam_getRefT, 0);
    LAM_DEFINE("setRefH", cClaLam_setRefH, 1);
    LAM_DEFINE("getRefH", cClaLam_getRefH, 0);
    LAM_DEFINE("setLaminateIlss", cClaLam_setLaminateIlss, 1);
    LAM_DEFINE("setAllPliesIlss", cClaLam_setAllPliesIlss, 1);
    LAM_DEFINE("getUnits", cClaLam_getUnits, 0);
    LAM_DEFINE("setUnits", cClaLam_setUnits, 1);
    LAM_DEFINE("changeUnits", cClaLam_changeUnits, 1);
    LAM_DEFINE("calcLaminateProperties", cClaLam_calcLaminateProperties, 1);
    LAM_DEFINE("get_thickness", cClaLam_get_thickness, 0);
    LAM_DEFINE("get_surfacicMass", cClaLam_get_surfacicMass, 0);
    LAM_DEFINE("get_averageDensity", cClaLam_get_averageDensity, 0);
    LAM_DEFINE("get_ABBD", cClaLam_get_ABBD, -2);
    LAM_DEFINE("get_G", cClaLam_get_G, -2);
    LAM_DEFINE("get_alfaEh1", cClaLam_get_alfaEh1, -2);
    LAM_DEFINE("get_alfaEh2", cClaLam_get_alfaEh2, -2);
    LAM_DEFINE("get_alfaEh3", cClaLam_get_alfaEh3, -2);
    LAM_DEFINE("get_alfaGh1", cClaLam_get_alfaGh1, -2);
    LAM_DEFINE("get_alfaGh2", cClaLam_get_alfaGh2, -2);
    LAM_DEFINE("get_betaEh1", cClaLam_get_betaEh1, -2);
    LAM_DEFINE("get_betaEh2", cClaLam_get_betaEh2, -2);
    LAM_DEFINE("get_betaEh3", cClaLam_get_betaEh3, -2);
    LAM_DEFINE("get_betaGh1", cClaLam_get_betaGh1, -2);
    LAM_DEFINE("get_betaGh2", cClaLam_get_betaGh2, -2);
    LAM_DEFINE("get_abbd_complMat", cClaLam_get_abbd_complMat, -2);
    LAM_DEFINE("get_g_complMat", cClaLam_get_g_complMat, -2);
    LAM_DEFINE("get_alfae0", cClaLam_get_alfae0, -2);
    LAM_DEFINE("get_alfae1", cClaLam_get_alfae1, -2);
    LAM_DEFINE("get_alfak0", cClaLam_get_alfak0, -2);
    LAM_DEFINE("get_alfak1", cClaLam_get_alfak1, -2);
    LAM_DEFINE("get_alfas0", cClaLam_get_alfas0, -2);
    LAM_DEFINE("get_alfas1", cClaLam_get_alfas1, -2);
    LAM_DEFINE("get_betae0", cClaLam_get_betae0, -2);
    LAM_DEFINE("get_betae1", cClaLam_get_betae1, -2);
    LAM_DEFINE("get_betak0", cClaLam_get_betak0, -2);
    LAM_DEFINE("get_betak1", cClaLam_get_betak1, -2);
    LAM_DEFINE("get_betas0", cClaLam_get_betas0, -2);
    LAM_DEFINE("get_betas1", cClaLam_get_betas1, -2);
    LAM_DEFINE("get_engineering", cClaLam_get_engineering, -2);
    LAM_DEFINE("get_LambdaT", cClaLam_get_LambdaT, -2);
    LAM_DEFINE("get_R33T", cClaLam_get_R33T, 0);
    LAM_DEFINE("get_RhoCpH", cClaLam_get_RhoCpH, 0);
    LAM_DEFINE("get_LambdaH", cClaLam_get_LambdaH, -2);
    LAM_DEFINE("get_R33H", cClaLam_get_R33H, 0);
    LAM_DEFINE("calcResponse", cClaLam_calcResponse, -2);
    LAM_DEFINE("isThermalLoadingDefined", cClaLam_isThermalLoadingDefined, 0);
    LAM_DEFINE("getDeltaT", cClaLam_getDeltaT, 0);
    LAM_DEFINE("getT0", cClaLam_getT0, 0);
    LAM_DEFINE("getGradT", cClaLam_getGradT, 0);
    LAM_DEFINE("isMoistureLoadingDefined", cClaLam_isMoistureLoadingDefined, 0);
    LAM_DEFINE("getDeltaH", cClaLam_getDeltaH, 0);
    LAM_DEFINE("getH0", cClaLam_getH0, 0);
    LAM_DEFINE("getGradH", cClaLam_getGradH, 0);
    LAM_DEFINE("isMechanicalLoadingDefined", cClaLam_isMechanicalLoadingDefined, 0);
    LAM_DEFINE("getNormalForces", cClaLam_getNormalForces, -2);
    LAM_DEFINE("getMoments", cClaLam_getMoments, -2);
    LAM_DEFINE("getShearForces", cClaLam_getShearForces, -2);
    LAM_DEFINE("getNormalStrains", cClaLam_getNormalStrains, -2);
    LAM_DEFINE("getCurvatures", cClaLam_getCurvatures, -2);
    LAM_DEFINE("getShearStrains", cClaLam_getShearStrains, -2);
    LAM_DEFINE("getAverageInPlaneStresses", cClaLam_getAverageInPlaneStresses, -2);
    LAM_DEFINE("getFlexuralStresses", cClaLam_getFlexuralStresses, -2);
    LAM_DEFINE("getAverageShearStresses", cClaLam_getAverageShearStresses, -2);
    LAM_DEFINE("getAverageInPlaneStrains", cClaLam_getAverageInPlaneStrains, -2);
    LAM_DEFINE("getFlexuralStrains", cClaLam_getFlexuralStrains, -2);
    LAM_DEFINE("getAverageShearStrains", cClaLam_getAverageShearStrains, -2);
    LAM_DEFINE("getPliesStrains", cClaLam_getPliesStrains, -2);
    LAM_DEFINE("getPliesStresses", cClaLam_getPliesStresses, -2);
    LAM_DEFINE("getPliesMechanicalStrains", cClaLam_getPliesMechanicalStrains, -2);
    LAM_DEFINE("getPliesStrainsWrtLamAxes", cClaLam_getPliesStrainsWrtLamAxes, -2);
    LAM_DEFINE("getPliesStressesWrtLamAxes", cClaLam_getPliesStressesWrtLamAxes, -2);
    LAM_DEFINE("getPliesMechanicalStrainsWrtLamAxes", cClaLam_getPliesMechanicalStrainsWrtLamAxes,
               -2);
    LAM_DEFINE("getPliesT", cClaLam_getPliesT, -2);
    LAM_DEFINE("getPliesDeltaT", cClaLam_getPliesDeltaT, -2);
    LAM_DEFINE("getPliesH", cClaLam_getPliesH, -2);
    LAM_DEFINE("getPliesDeltaH", cClaLam_getPliesDeltaH, -2);
    LAM_DEFINE("getDerived", cClaLam_getDerived, -2);
    LAM_DEFINE("getMaxDerived", cClaLam_getMaxDerived, -2);
    LAM_DEFINE("getMinDerived", cClaLam_getMinDerived, -2);
    LAM_DEFINE("getFailureIndices", cClaLam_getFailureIndices, -2);
    LAM_DEFINE("getMaxFailureIndices", cClaLam_getMaxFailureIndices, -2);
    LAM_DEFINE("getMinFailureIndices", cClaLam_getMinFailureIndices, -2);
    LAM_DEFINE("getReserveFactors", cClaLam_getReserveFactors, -2);
    LAM_DEFINE("getMaxReserveFactors", cClaLam_getMaxReserveFactors, -2);
    LAM_DEFINE("getMinReserveFactors", cClaLam_getMinReserveFactors, -2);
    LAM_DEFINE("calcFiniteElementResponse", cClaLam_calcFiniteElementResponse, -2);
    LAM_DEFINE("calcFiniteElementCriteria", cClaLam_calcFiniteElementCriteria, -2);
    LAM_DEFINE("each_ply", cClaLam_each_ply, 0);
    LAM_DEFINE("initWithNeutralLines", cClaLam_initWithNeutralLines, 1);
    LAM_DEFINE("getNeutralLines", cClaLam_getNeutralLines, 0);
}
