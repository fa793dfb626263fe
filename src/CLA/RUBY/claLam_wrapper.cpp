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

VALUE cClaLam_new(wrapper::call& c, VALUE) {
    return claWrap::newObject<laminate>(c);
}

VALUE cClaLam_init(wrapper::call& c, VALUE self) {
    return claWrap::checkedSelf<laminate>(c, self);
}

VALUE cClaLam_clone(wrapper::call& c, VALUE self) {
    return claWrap::copyOf<laminate>(c, self);
}

VALUE cClaLam_setId(wrapper::call& c, VALUE self, VALUE id) {
    return claWrap::setId<laminate>(c, self, id, "Id");
}

VALUE cClaLam_getId(wrapper::call& c, VALUE self) {
    return claWrap::getId<laminate>(c, self);
}

// Process-wide factors: the receiver is not used.
VALUE cClaLam_setMuxMuy(wrapper::call& c, VALUE, VALUE valX, VALUE valY) {
    float x = 0.0f, y = 0.0f;
    args::convert(valX, x, c.name, "ValX", c.ok);
    args::convert(valY, y, c.name, "ValY", c.ok);
    c.check();
    laminate::setMuxMuy(x, y);
    return Qnil;
}

VALUE cClaLam_getMuxMuy(wrapper::call&, VALUE) {
    const float mu[2] = {laminate::getMux(), laminate::getMuy()};
    return claWrap::vectorValues(mu, 2);
}

// ---------------------------------------------------------------------------
// Plies

// Without plies the stored properties describe nothing: they count as not
// calculated, so that a response computes them again.
VALUE cClaLam_clearPlies(wrapper::call& c, VALUE self) {
    wrapper::receiver<laminate>(c, self)->setNbrPlies(0);
    return Qnil;
}
VALUE cClaLam_setNbrPlies(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, int>(c, self, rubyArg, "Nbr", &laminate::setNbrPlies, false);
}
VALUE cClaLam_getNbrPlies(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getNbrPlies);
}
VALUE cClaLam_getPlyData(wrapper::call& c, VALUE self, VALUE rubyArg) {
    int arg{};
    laminate& obj = *accessors::receiverAnd<laminate>(c, self, rubyArg, "Index", arg);
    return plyData(obj, arg);
}
VALUE cClaLam_setAllPliesIlss(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "ILSS", &laminate::setAllPliesIlss,
                                           false);
}

// The count is read once: plies appended by the block are not visited.
VALUE cClaLam_each_ply(wrapper::call& c, VALUE self) {
    const laminate& lam = *wrapper::receiver<laminate>(c, self);
    const int n = lam.getNbrPlies();
    for (int i = 0; i < n; ++i) {
        VALUE data = plyData(lam, i);
        VALUE pair = wrapper::protect([&]() { return rb_assoc_new(INT2FIX(i), data); });
        wrapper::protect([&]() { return rb_yield(pair); });
    }
    return Qnil;
}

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

VALUE cClaLam_setPly(wrapper::call& c, VALUE self, VALUE args) {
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
}

VALUE cClaLam_addPly(wrapper::call& c, VALUE self, VALUE args) {
    return changePly(
        c, self, args, false,
        {"lam.addPly(PlyId,MatId,Thickness,Angle,ilssInf)",
         "lam.addPly(MatId,Thickness,Angle,ilssInf)"},
        [](laminate& lam, const plyArgs& p) {
            lam.addPly(p.plyId, p.matId, p.thickness, p.angle, p.ilss);
        },
        [](laminate& lam, const plyArgs& p) { lam.addPly(p.matId, p.thickness, p.angle, p.ilss); });
}

// ---------------------------------------------------------------------------
// Reference values, allowables, units, neutral text

VALUE cClaLam_setRefT(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "RefT", &laminate::setRefT, false);
}
VALUE cClaLam_getRefT(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getRefT);
}
VALUE cClaLam_setRefH(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "RefH", &laminate::setRefH, false);
}
VALUE cClaLam_getRefH(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getRefH);
}
VALUE cClaLam_setLaminateIlss(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "ILSS", &laminate::setLaminateIlss,
                                           false);
}

// Clearing the allowables keeps the unit system: the thicknesses and
// reference values stay expressed in it.
void clearAllowablesKeepingUnits(laminate& lam) {
    dravik::cla::units kept;
    lam.getUnits(kept);
    lam.clearAllowables();
    lam.setUnits(kept);
}

VALUE cClaLam_clearAllowables(wrapper::call& c, VALUE self) {
    laminate& obj = *wrapper::receiver<laminate>(c, self);
    clearAllowablesKeepingUnits(obj);
    return Qnil;
}
VALUE cClaLam_insertAllowables(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, valueMap>(c, self, rubyArg, "DATA", &laminate::insertAllowables,
                                              false);
}
VALUE cClaLam_fillAllowables(wrapper::call& c, VALUE self, VALUE rubyArg) {
    valueMap arg{};
    laminate& obj = *accessors::receiverAnd<laminate>(c, self, rubyArg, "DATA", arg);
    clearAllowablesKeepingUnits(obj);
    obj.insertAllowables(arg);
    return Qnil;
}
VALUE cClaLam_getDataAllowables(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getDataAllowables);
}

VALUE cClaLam_getUnits(wrapper::call& c, VALUE self) {
    return accessors::fill<laminate, unitMap>(c, self, &laminate::getUnits);
}
// Relabelled units make the stored properties wrong: they count as not
// calculated (setting the current ply count marks them so, nothing else).
VALUE cClaLam_setUnits(wrapper::call& c, VALUE self, VALUE rubyArg) {
    unitMap arg{};
    laminate& obj = *accessors::receiverAnd<laminate>(c, self, rubyArg, "DATA", arg);
    obj.setUnits(arg);
    obj.setNbrPlies(obj.getNbrPlies());
    return Qnil;
}
VALUE cClaLam_changeUnits(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, unitMap>(c, self, rubyArg, "DATA", &laminate::changeUnits,
                                             false);
}

VALUE cClaLam_getNeutralLines(wrapper::call& c, VALUE self) {
    return accessors::fill<laminate, textList>(c, self, &laminate::getNeutralLines);
}
VALUE cClaLam_initWithNeutralLines(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, textList>(c, self, rubyArg, "Lines",
                                              &laminate::scanNeutralLines, false);
}

// ---------------------------------------------------------------------------
// Properties

VALUE cClaLam_calcLaminateProperties(wrapper::call& c, VALUE self, VALUE db) {
    laminate* lam = nullptr;
    dravik::cla::dataBase* claDb = nullptr;
    args::convert(self, lam, c.name, "Self", c.ok);
    args::convert(db, claDb, c.name, "DB", c.ok);
    if (!c.ok) claWrap::printUsage({"lam.calcLaminateProperties(DB)"});
    c.check();
    lam->calcLaminateProperties(*claDb);
    return Qnil;
}

VALUE cClaLam_get_thickness(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getThickness);
}
VALUE cClaLam_get_surfacicMass(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getSurfacicMass);
}
VALUE cClaLam_get_averageDensity(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getAverageDensity);
}
VALUE cClaLam_get_R33T(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getR33T);
}
VALUE cClaLam_get_RhoCpH(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getRhoCpH);
}
VALUE cClaLam_get_R33H(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getR33H);
}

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

VALUE cClaLam_get_ABBD(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<matrixN>(c, self, argv, "lam.get_ABBD", &laminate::fill_ABBD_matrix);
}
VALUE cClaLam_get_G(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<matrixN>(c, self, argv, "lam.get_G", &laminate::fill_G_matrix);
}
VALUE cClaLam_get_alfaEh1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfaEh1", &laminate::fill_alfaEh1_vector);
}
VALUE cClaLam_get_alfaEh2(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfaEh2", &laminate::fill_alfaEh2_vector);
}
VALUE cClaLam_get_alfaEh3(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfaEh3", &laminate::fill_alfaEh3_vector);
}
VALUE cClaLam_get_alfaGh1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfaGh1", &laminate::fill_alfaGh1_vector);
}
VALUE cClaLam_get_alfaGh2(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfaGh2", &laminate::fill_alfaGh2_vector);
}
VALUE cClaLam_get_betaEh1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betaEh1", &laminate::fill_betaEh1_vector);
}
VALUE cClaLam_get_betaEh2(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betaEh2", &laminate::fill_betaEh2_vector);
}
VALUE cClaLam_get_betaEh3(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betaEh3", &laminate::fill_betaEh3_vector);
}
VALUE cClaLam_get_betaGh1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betaGh1", &laminate::fill_betaGh1_vector);
}
VALUE cClaLam_get_betaGh2(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betaGh2", &laminate::fill_betaGh2_vector);
}
VALUE cClaLam_get_abbd_complMat(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<matrixN>(c, self, argv, "lam.get_abbd_complMat",
                                &laminate::fill_abbd_matrix);
}
VALUE cClaLam_get_g_complMat(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<matrixN>(c, self, argv, "lam.get_g_complMat", &laminate::fill_g_matrix);
}
VALUE cClaLam_get_alfae0(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfae0", &laminate::fill_alfae0_vector);
}
VALUE cClaLam_get_alfae1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfae1", &laminate::fill_alfae1_vector);
}
VALUE cClaLam_get_alfak0(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfak0", &laminate::fill_alfak0_vector);
}
VALUE cClaLam_get_alfak1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfak1", &laminate::fill_alfak1_vector);
}
VALUE cClaLam_get_alfas0(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfas0", &laminate::fill_alfas0_vector);
}
VALUE cClaLam_get_alfas1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_alfas1", &laminate::fill_alfas1_vector);
}
VALUE cClaLam_get_betae0(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betae0", &laminate::fill_betae0_vector);
}
VALUE cClaLam_get_betae1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betae1", &laminate::fill_betae1_vector);
}
VALUE cClaLam_get_betak0(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betak0", &laminate::fill_betak0_vector);
}
VALUE cClaLam_get_betak1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betak1", &laminate::fill_betak1_vector);
}
VALUE cClaLam_get_betas0(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betas0", &laminate::fill_betas0_vector);
}
VALUE cClaLam_get_betas1(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.get_betas1", &laminate::fill_betas1_vector);
}
VALUE cClaLam_get_engineering(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<valueMap>(c, self, argv, "lam.get_engineering", &laminate::fill_engineering);
}
VALUE cClaLam_get_LambdaT(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<matrixN>(c, self, argv, "lam.get_LambdaT", &laminate::fill_LambdaT_matrix);
}
VALUE cClaLam_get_LambdaH(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<matrixN>(c, self, argv, "lam.get_LambdaH", &laminate::fill_LambdaH_matrix);
}

// ---------------------------------------------------------------------------
// Response to a load

VALUE cClaLam_calcResponse(wrapper::call& c, VALUE self, VALUE args) {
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
}

VALUE cClaLam_isThermalLoadingDefined(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::isTdefined);
}
VALUE cClaLam_getDeltaT(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getDeltaT);
}
VALUE cClaLam_getT0(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getT0);
}
VALUE cClaLam_getGradT(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getGradT);
}
VALUE cClaLam_isMoistureLoadingDefined(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::isHdefined);
}
VALUE cClaLam_getDeltaH(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getDeltaH);
}
VALUE cClaLam_getH0(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getH0);
}
VALUE cClaLam_getGradH(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::getGradH);
}
VALUE cClaLam_isMechanicalLoadingDefined(wrapper::call& c, VALUE self) {
    return accessors::get<laminate>(c, self, &laminate::isMdefined);
}

VALUE cClaLam_getNormalForces(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getNormalForces", &laminate::getNormalForces);
}
VALUE cClaLam_getMoments(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getMoments", &laminate::getMoments);
}
VALUE cClaLam_getShearForces(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getShearForces", &laminate::getShearForces);
}
VALUE cClaLam_getNormalStrains(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getNormalStrains", &laminate::getNormalStrains);
}
VALUE cClaLam_getCurvatures(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getCurvatures", &laminate::getCurvatures);
}
VALUE cClaLam_getShearStrains(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getShearStrains", &laminate::getShearStrains);
}
VALUE cClaLam_getAverageInPlaneStresses(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getAverageStresses",
                                &laminate::getAverageInPlaneStresses);
}
VALUE cClaLam_getFlexuralStresses(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getFlexuralStresses",
                                &laminate::getFlexuralStresses);
}
VALUE cClaLam_getAverageShearStresses(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getAverageStresses",
                                &laminate::getAverageShearStresses);
}
VALUE cClaLam_getAverageInPlaneStrains(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getAverageStrains",
                                &laminate::getAverageInPlaneStrains);
}
VALUE cClaLam_getFlexuralStrains(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getFlexuralStrains",
                                &laminate::getFlexuralStrains);
}
VALUE cClaLam_getAverageShearStrains(wrapper::call& c, VALUE self, VALUE argv) {
    return angleGetter<vectorN>(c, self, argv, "lam.getAverageStrains",
                                &laminate::getAverageShearStrains);
}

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

VALUE cClaLam_getPliesStrains(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResults<vectorN>(c, self, argv, &laminate::getPliesEpsilon);
}
VALUE cClaLam_getPliesStresses(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResults<vectorN>(c, self, argv, &laminate::getPliesSigma);
}
VALUE cClaLam_getPliesMechanicalStrains(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResults<vectorN>(c, self, argv, &laminate::getPliesEpsilonEq);
}
VALUE cClaLam_getPliesStrainsWrtLamAxes(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResultsWrtLamAxes<vectorN>(c, self, argv, &laminate::getPliesEpsilonWrtLamAxes);
}
VALUE cClaLam_getPliesStressesWrtLamAxes(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResultsWrtLamAxes<vectorN>(c, self, argv, &laminate::getPliesSigmaWrtLamAxes);
}
VALUE cClaLam_getPliesMechanicalStrainsWrtLamAxes(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResultsWrtLamAxes<vectorN>(c, self, argv, &laminate::getPliesEpsilonEqWrtLamAxes);
}
VALUE cClaLam_getPliesT(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResults<float>(c, self, argv, &laminate::getPliesT);
}
VALUE cClaLam_getPliesDeltaT(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResults<float>(c, self, argv, &laminate::getPliesDeltaT);
}
VALUE cClaLam_getPliesH(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResults<float>(c, self, argv, &laminate::getPliesH);
}
VALUE cClaLam_getPliesDeltaH(wrapper::call& c, VALUE self, VALUE argv) {
    return plyResults<float>(c, self, argv, &laminate::getPliesDeltaH);
}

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

VALUE cClaLam_getDerived(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, perPosition, &laminate::getPliesSD);
}
VALUE cClaLam_getMaxDerived(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, highest, &laminate::getPliesSD);
}
VALUE cClaLam_getMinDerived(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, lowest, &laminate::getPliesSD);
}
VALUE cClaLam_getFailureIndices(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, perPosition, &laminate::getPliesFI);
}
VALUE cClaLam_getMaxFailureIndices(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, highest, &laminate::getPliesFI);
}
VALUE cClaLam_getMinFailureIndices(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, lowest, &laminate::getPliesFI);
}
VALUE cClaLam_getReserveFactors(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, perPosition, &laminate::getPliesRF);
}
VALUE cClaLam_getMaxReserveFactors(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, highest, &laminate::getPliesRF);
}
VALUE cClaLam_getMinReserveFactors(wrapper::call& c, VALUE self, VALUE argv) {
    return criteriaCall(c, self, argv, lowest, &laminate::getPliesRF);
}

// ---------------------------------------------------------------------------
// Finite-element calculations, the receiver serving every element

VALUE cClaLam_calcFiniteElementResponse(wrapper::call& c, VALUE self, VALUE args) {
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
}

VALUE cClaLam_calcFiniteElementCriteria(wrapper::call& c, VALUE self, VALUE args) {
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
        femCalc::calcFiniteElementCriteria(nullptr, *db, &lam, inRes, fos, requests, outputs.map);
    } catch (...) {
        rethrowAfterCleaning(outputs.map, c.name, DRAVIK_FILE, __LINE__);
    }
    return resultsHash(c, outputs.map);
}

} // namespace

void defineClaLamMethods(VALUE klass) {
    const wrapper::methods m(klass);
    PELOMARIX_DEFINE(m, singleton, "new", cClaLam_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cClaLam_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cClaLam_clone, 0);
    PELOMARIX_DEFINE(m, moduleFunction, "setMuxMuy", cClaLam_setMuxMuy, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "getMuxMuy", cClaLam_getMuxMuy, 0);
    PELOMARIX_DEFINE(m, method, "Id=", cClaLam_setId, 1);
    PELOMARIX_DEFINE(m, method, "Id", cClaLam_getId, 0);
    PELOMARIX_DEFINE(m, method, "clearPlies", cClaLam_clearPlies, 0);
    PELOMARIX_DEFINE(m, method, "addPly", cClaLam_addPly, -2);
    PELOMARIX_DEFINE(m, method, "setNbrPlies", cClaLam_setNbrPlies, 1);
    PELOMARIX_DEFINE(m, method, "setPly", cClaLam_setPly, -2);
    PELOMARIX_DEFINE(m, method, "getNbrPlies", cClaLam_getNbrPlies, 0);
    PELOMARIX_DEFINE(m, method, "getPlyData", cClaLam_getPlyData, 1);
    PELOMARIX_DEFINE(m, method, "clearAllowables", cClaLam_clearAllowables, 0);
    PELOMARIX_DEFINE(m, method, "insertAllowables", cClaLam_insertAllowables, 1);
    PELOMARIX_DEFINE(m, method, "fillAllowables", cClaLam_fillAllowables, 1);
    PELOMARIX_DEFINE(m, method, "getDataAllowables", cClaLam_getDataAllowables, 0);
    PELOMARIX_DEFINE(m, method, "setRefT", cClaLam_setRefT, 1);
    PELOMARIX_DEFINE(m, method, "getRefT", cClaLam_getRefT, 0);
    PELOMARIX_DEFINE(m, method, "setRefH", cClaLam_setRefH, 1);
    PELOMARIX_DEFINE(m, method, "getRefH", cClaLam_getRefH, 0);
    PELOMARIX_DEFINE(m, method, "setLaminateIlss", cClaLam_setLaminateIlss, 1);
    PELOMARIX_DEFINE(m, method, "setAllPliesIlss", cClaLam_setAllPliesIlss, 1);
    PELOMARIX_DEFINE(m, method, "getUnits", cClaLam_getUnits, 0);
    PELOMARIX_DEFINE(m, method, "setUnits", cClaLam_setUnits, 1);
    PELOMARIX_DEFINE(m, method, "changeUnits", cClaLam_changeUnits, 1);
    PELOMARIX_DEFINE(m, method, "calcLaminateProperties", cClaLam_calcLaminateProperties, 1);
    PELOMARIX_DEFINE(m, method, "get_thickness", cClaLam_get_thickness, 0);
    PELOMARIX_DEFINE(m, method, "get_surfacicMass", cClaLam_get_surfacicMass, 0);
    PELOMARIX_DEFINE(m, method, "get_averageDensity", cClaLam_get_averageDensity, 0);
    PELOMARIX_DEFINE(m, method, "get_ABBD", cClaLam_get_ABBD, -2);
    PELOMARIX_DEFINE(m, method, "get_G", cClaLam_get_G, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaEh1", cClaLam_get_alfaEh1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaEh2", cClaLam_get_alfaEh2, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaEh3", cClaLam_get_alfaEh3, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaGh1", cClaLam_get_alfaGh1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaGh2", cClaLam_get_alfaGh2, -2);
    PELOMARIX_DEFINE(m, method, "get_betaEh1", cClaLam_get_betaEh1, -2);
    PELOMARIX_DEFINE(m, method, "get_betaEh2", cClaLam_get_betaEh2, -2);
    PELOMARIX_DEFINE(m, method, "get_betaEh3", cClaLam_get_betaEh3, -2);
    PELOMARIX_DEFINE(m, method, "get_betaGh1", cClaLam_get_betaGh1, -2);
    PELOMARIX_DEFINE(m, method, "get_betaGh2", cClaLam_get_betaGh2, -2);
    PELOMARIX_DEFINE(m, method, "get_abbd_complMat", cClaLam_get_abbd_complMat, -2);
    PELOMARIX_DEFINE(m, method, "get_g_complMat", cClaLam_get_g_complMat, -2);
    PELOMARIX_DEFINE(m, method, "get_alfae0", cClaLam_get_alfae0, -2);
    PELOMARIX_DEFINE(m, method, "get_alfae1", cClaLam_get_alfae1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfak0", cClaLam_get_alfak0, -2);
    PELOMARIX_DEFINE(m, method, "get_alfak1", cClaLam_get_alfak1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfas0", cClaLam_get_alfas0, -2);
    PELOMARIX_DEFINE(m, method, "get_alfas1", cClaLam_get_alfas1, -2);
    PELOMARIX_DEFINE(m, method, "get_betae0", cClaLam_get_betae0, -2);
    PELOMARIX_DEFINE(m, method, "get_betae1", cClaLam_get_betae1, -2);
    PELOMARIX_DEFINE(m, method, "get_betak0", cClaLam_get_betak0, -2);
    PELOMARIX_DEFINE(m, method, "get_betak1", cClaLam_get_betak1, -2);
    PELOMARIX_DEFINE(m, method, "get_betas0", cClaLam_get_betas0, -2);
    PELOMARIX_DEFINE(m, method, "get_betas1", cClaLam_get_betas1, -2);
    PELOMARIX_DEFINE(m, method, "get_engineering", cClaLam_get_engineering, -2);
    PELOMARIX_DEFINE(m, method, "get_LambdaT", cClaLam_get_LambdaT, -2);
    PELOMARIX_DEFINE(m, method, "get_R33T", cClaLam_get_R33T, 0);
    PELOMARIX_DEFINE(m, method, "get_RhoCpH", cClaLam_get_RhoCpH, 0);
    PELOMARIX_DEFINE(m, method, "get_LambdaH", cClaLam_get_LambdaH, -2);
    PELOMARIX_DEFINE(m, method, "get_R33H", cClaLam_get_R33H, 0);
    PELOMARIX_DEFINE(m, method, "calcResponse", cClaLam_calcResponse, -2);
    PELOMARIX_DEFINE(m, method, "isThermalLoadingDefined", cClaLam_isThermalLoadingDefined, 0);
    PELOMARIX_DEFINE(m, method, "getDeltaT", cClaLam_getDeltaT, 0);
    PELOMARIX_DEFINE(m, method, "getT0", cClaLam_getT0, 0);
    PELOMARIX_DEFINE(m, method, "getGradT", cClaLam_getGradT, 0);
    PELOMARIX_DEFINE(m, method, "isMoistureLoadingDefined", cClaLam_isMoistureLoadingDefined, 0);
    PELOMARIX_DEFINE(m, method, "getDeltaH", cClaLam_getDeltaH, 0);
    PELOMARIX_DEFINE(m, method, "getH0", cClaLam_getH0, 0);
    PELOMARIX_DEFINE(m, method, "getGradH", cClaLam_getGradH, 0);
    PELOMARIX_DEFINE(m, method, "isMechanicalLoadingDefined", cClaLam_isMechanicalLoadingDefined,
                     0);
    PELOMARIX_DEFINE(m, method, "getNormalForces", cClaLam_getNormalForces, -2);
    PELOMARIX_DEFINE(m, method, "getMoments", cClaLam_getMoments, -2);
    PELOMARIX_DEFINE(m, method, "getShearForces", cClaLam_getShearForces, -2);
    PELOMARIX_DEFINE(m, method, "getNormalStrains", cClaLam_getNormalStrains, -2);
    PELOMARIX_DEFINE(m, method, "getCurvatures", cClaLam_getCurvatures, -2);
    PELOMARIX_DEFINE(m, method, "getShearStrains", cClaLam_getShearStrains, -2);
    PELOMARIX_DEFINE(m, method, "getAverageInPlaneStresses", cClaLam_getAverageInPlaneStresses, -2);
    PELOMARIX_DEFINE(m, method, "getFlexuralStresses", cClaLam_getFlexuralStresses, -2);
    PELOMARIX_DEFINE(m, method, "getAverageShearStresses", cClaLam_getAverageShearStresses, -2);
    PELOMARIX_DEFINE(m, method, "getAverageInPlaneStrains", cClaLam_getAverageInPlaneStrains, -2);
    PELOMARIX_DEFINE(m, method, "getFlexuralStrains", cClaLam_getFlexuralStrains, -2);
    PELOMARIX_DEFINE(m, method, "getAverageShearStrains", cClaLam_getAverageShearStrains, -2);
    PELOMARIX_DEFINE(m, method, "getPliesStrains", cClaLam_getPliesStrains, -2);
    PELOMARIX_DEFINE(m, method, "getPliesStresses", cClaLam_getPliesStresses, -2);
    PELOMARIX_DEFINE(m, method, "getPliesMechanicalStrains", cClaLam_getPliesMechanicalStrains, -2);
    PELOMARIX_DEFINE(m, method, "getPliesStrainsWrtLamAxes", cClaLam_getPliesStrainsWrtLamAxes, -2);
    PELOMARIX_DEFINE(m, method, "getPliesStressesWrtLamAxes", cClaLam_getPliesStressesWrtLamAxes,
                     -2);
    PELOMARIX_DEFINE(m, method, "getPliesMechanicalStrainsWrtLamAxes",
                     cClaLam_getPliesMechanicalStrainsWrtLamAxes, -2);
    PELOMARIX_DEFINE(m, method, "getPliesT", cClaLam_getPliesT, -2);
    PELOMARIX_DEFINE(m, method, "getPliesDeltaT", cClaLam_getPliesDeltaT, -2);
    PELOMARIX_DEFINE(m, method, "getPliesH", cClaLam_getPliesH, -2);
    PELOMARIX_DEFINE(m, method, "getPliesDeltaH", cClaLam_getPliesDeltaH, -2);
    PELOMARIX_DEFINE(m, method, "getDerived", cClaLam_getDerived, -2);
    PELOMARIX_DEFINE(m, method, "getMaxDerived", cClaLam_getMaxDerived, -2);
    PELOMARIX_DEFINE(m, method, "getMinDerived", cClaLam_getMinDerived, -2);
    PELOMARIX_DEFINE(m, method, "getFailureIndices", cClaLam_getFailureIndices, -2);
    PELOMARIX_DEFINE(m, method, "getMaxFailureIndices", cClaLam_getMaxFailureIndices, -2);
    PELOMARIX_DEFINE(m, method, "getMinFailureIndices", cClaLam_getMinFailureIndices, -2);
    PELOMARIX_DEFINE(m, method, "getReserveFactors", cClaLam_getReserveFactors, -2);
    PELOMARIX_DEFINE(m, method, "getMaxReserveFactors", cClaLam_getMaxReserveFactors, -2);
    PELOMARIX_DEFINE(m, method, "getMinReserveFactors", cClaLam_getMinReserveFactors, -2);
    PELOMARIX_DEFINE(m, method, "calcFiniteElementResponse", cClaLam_calcFiniteElementResponse, -2);
    PELOMARIX_DEFINE(m, method, "calcFiniteElementCriteria", cClaLam_calcFiniteElementCriteria, -2);
    PELOMARIX_DEFINE(m, method, "each_ply", cClaLam_each_ply, 0);
    PELOMARIX_DEFINE(m, method, "initWithNeutralLines", cClaLam_initWithNeutralLines, 1);
    PELOMARIX_DEFINE(m, method, "getNeutralLines", cClaLam_getNeutralLines, 0);
}
