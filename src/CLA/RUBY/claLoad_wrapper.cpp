// The Ruby class ClaLoad (a laminate load).

#include "CLA/RUBY/claWrap.hpp"

#include "COMMON/RUBY/classes.hpp"

#include "CLA/load/load.hpp"
#include "COMMON/result/result.hpp"

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using dravik::cla::load;

typedef std::map<std::string, std::string> textMap;
typedef std::vector<std::string> textList;
typedef std::vector<const load*> loadList;
typedef std::vector<float> floatList;

// The self of a method taking its arguments as one Array, checked on its
// own, then the count of the arguments: outside [least, most] the call fails
// after "   invalid number of arguments.".
load& selfAndCount(VALUE self, VALUE args, long least, long most, wrapper::call& c) {
    load* ld = nullptr;
    args::convert(self, ld, c.name, "Self", c.ok);
    c.check();
    const long n = RARRAY_LEN(args);
    if (n < least || n > most) {
        std::cout << "   invalid number of arguments." << std::endl;
        c.ok = false;
        c.check();
    }
    return *ld;
}

// --- life cycle and identifier -----------------------------------------

CLA_LIFECYCLE(cClaLoad, load)
CLA_ID_METHODS(cClaLoad, load, "DIdBId")

// --- thermal and moisture loadings ---------------------------------------
// [type name, value at the bottom face (, value at the top face)]: with one
// value the loading is uniform.

#define CLALOAD_FACES(SET, SETCORE, INF, SUP, GETINF, GETSUP, ISDEF, UNSET)                      \
    VALUE cClaLoad_##SET(VALUE self, VALUE args) {                                               \
        return CLA_WRAP("cClaLoad_" #SET, [&](wrapper::call& c) -> VALUE {                 \
            load& ld = selfAndCount(self, args, 2, 3, c);                                        \
            std::string type;                                                                    \
            float inf = 0.0f, sup = 0.0f;                                                        \
            VALUE e = rb_ary_entry(args, 0);                                                     \
            args::convert(e, type, c.name, "LdType", c.ok);                                      \
            e = rb_ary_entry(args, 1);                                                           \
            args::convert(e, inf, c.name, INF, c.ok);                                            \
            sup = inf;                                                                           \
            if (RARRAY_LEN(args) == 3) {                                                         \
                e = rb_ary_entry(args, 2);                                                       \
                args::convert(e, sup, c.name, SUP, c.ok);                                        \
            }                                                                                    \
            c.check();                                                                           \
            ld.SETCORE(type, inf, sup);                                                          \
            return Qnil;                                                                         \
        });                                                                                      \
    }                                                                                            \
    CLA_METHOD0(cClaLoad_##GETINF, load, return conversion(obj.GETINF());)                      \
    CLA_METHOD0(cClaLoad_##GETSUP, load, return conversion(obj.GETSUP());)                      \
    CLA_METHOD0(cClaLoad_##ISDEF, load, return conversion(obj.ISDEF());)                        \
    CLA_METHOD0(cClaLoad_##UNSET, load, obj.UNSET(); return Qnil;)

CLALOAD_FACES(setT, setTinfsup, "Tinf", "Tsup", getTinf, getTsup, isTdefined, unsetT)
CLALOAD_FACES(setH, setHinfsup, "Hinf", "Hsup", getHinf, getHsup, isHdefined, unsetH)

// --- mechanical components -----------------------------------------------
// [values (, type name...)]: a type not given is "FM".

enum componentGroup { membrane, flexural, outOfPlane };

VALUE setComponents(VALUE self, VALUE args, componentGroup group, wrapper::call& c) {
    const long count = group == outOfPlane ? 2 : 3;
    load& ld = selfAndCount(self, args, 1, count + 1, c);
    static const char* const typeArgs[] = {"Type1", "Type2", "Type3"};
    dravik::algebra::vectorN values;
    std::string types[3] = {"FM", "FM", "FM"};
    VALUE e = rb_ary_entry(args, 0);
    args::convert(e, values, c.name, "VectF", c.ok);
    for (long i = 1; i < RARRAY_LEN(args); ++i) {
        e = rb_ary_entry(args, i);
        args::convert(e, types[i - 1], c.name, typeArgs[i - 1], c.ok);
    }
    c.check();
    switch (group) {
    case membrane:
        ld.setMembrane(values, types[0], types[1], types[2]);
        break;
    case flexural:
        ld.setFlexural(values, types[0], types[1], types[2]);
        break;
    case outOfPlane:
        ld.setOutOfPlane(values, types[0], types[1]);
        break;
    }
    return Qnil;
}

#define CLALOAD_COMPONENTS(METHOD, GROUP)                                                        \
    VALUE cClaLoad_##METHOD(VALUE self, VALUE args) {                                            \
        return CLA_WRAP("cClaLoad_" #METHOD,                                                     \
                        [&](wrapper::call& c) { return setComponents(self, args, GROUP, c); });  \
    }

CLALOAD_COMPONENTS(setMembrane, membrane)
CLALOAD_COMPONENTS(setFlexural, flexural)
CLALOAD_COMPONENTS(setOutOfPlane, outOfPlane)

// [[values...], type name...]
VALUE components(const dravik::algebra::vectorN& values, std::initializer_list<const std::string*> types) {
    VALUE first = conversion(values);
    VALUE out = wrapper::protect([&]() {
        VALUE a = rb_ary_new_capa(1 + static_cast<long>(types.size()));
        rb_ary_push(a, first);
        return a;
    });
    for (const std::string* type : types) {
        VALUE name = conversion(*type);
        wrapper::protect([&]() { return rb_ary_push(out, name); });
    }
    return out;
}

CLA_METHOD0(cClaLoad_getMembrane, load, dravik::algebra::vectorN v; std::string t1, t2, t3;
            obj.getMembrane(v, t1, t2, t3); return components(v, {&t1, &t2, &t3});)
CLA_METHOD0(cClaLoad_getFlexural, load, dravik::algebra::vectorN v; std::string t1, t2, t3;
            obj.getFlexural(v, t1, t2, t3); return components(v, {&t1, &t2, &t3});)
CLA_METHOD0(cClaLoad_getOutOfPlane, load, dravik::algebra::vectorN v; std::string t1, t2;
            obj.getOutOfPlane(v, t1, t2); return components(v, {&t1, &t2});)

// --- linear combination ----------------------------------------------------
// The core operation combines into a new load and leaves the receiver as it
// was on failure; the receiver may be among the loads combined.

VALUE cClaLoad_setToCombili(VALUE self, VALUE rubyRefT, VALUE rubyRefH, VALUE rubyFactors,
                            VALUE rubyLoads) {
    return CLA_WRAP("cClaLoad_setToCombili", [&](wrapper::call& c) -> VALUE {
        load* ld = nullptr;
        float refT = 0.0f, refH = 0.0f;
        floatList factors;
        loadList loads;
        args::convert(self, ld, c.name, "Self", c.ok);
        args::convert(rubyRefT, refT, c.name, "RefT", c.ok);
        args::convert(rubyRefH, refH, c.name, "RefH", c.ok);
        args::convert(rubyFactors, factors, c.name, "Factors", c.ok);
        args::convert(rubyLoads, loads, c.name, "Elems", c.ok);
        c.check();
        ld->setToCombili(refT, refH, factors, loads);
        return Qnil;
    });
}

// --- finite-element shell results ------------------------------------------
// Results enter and leave the load only as copies.

#define CLALOAD_SHELL(KIND)                                                                      \
    CLA_METHOD1(cClaLoad_setShell##KIND, load, dravik::result*, "res",                           \
                obj.setShell##KIND(*arg); return Qnil;)                                          \
    CLA_METHOD0(cClaLoad_getShell##KIND##Copy, load,                                             \
                const dravik::result* held = obj.getShell##KIND();                               \
                if (held == nullptr) return Qnil;                                                \
                return c.wrap(cResult, resultDataType, c.make<dravik::result>(*held));)          \
    CLA_METHOD0(cClaLoad_clearShell##KIND, load, obj.clearShell##KIND(); return Qnil;)

CLALOAD_SHELL(Forces)
CLALOAD_SHELL(Moments)
CLALOAD_SHELL(Strains)
CLALOAD_SHELL(Curvatures)
CLALOAD_SHELL(Temperatures)
CLALOAD_SHELL(Moistures)

// --- units and neutral lines --------------------------------------------------

CLA_METHOD0(cClaLoad_getUnits, load, textMap units; obj.getUnits(units);
            return conversion(units);)
CLA_METHOD1(cClaLoad_setUnits, load, textMap, "DATA", obj.setUnits(arg); return Qnil;)
CLA_METHOD1(cClaLoad_changeUnits, load, textMap, "DATA", obj.changeUnits(arg); return Qnil;)
CLA_METHOD1(cClaLoad_initWithNeutralLines, load, textList, "Lines", obj.scanNeutralLines(arg);
            return Qnil;)
CLA_METHOD0(cClaLoad_getNeutralLines, load, textList lines; obj.getNeutralLines(lines);
            return conversion(lines);)

} // namespace

void defineClaLoadMethods(VALUE k) {
    rb_define_singleton_method(k, "new", RUBY_METHOD_FUNC(cClaLoad_new), 0);
    CLA_DEFINE(k, "initialize", cClaLoad_init, 0);
    CLA_DEFINE(k, "clone", cClaLoad_clone, 0);
    CLA_DEFINE(k, "Id=", cClaLoad_setId, 1);
    CLA_DEFINE(k, "Id", cClaLoad_getId, 0);
    CLA_DEFINE(k, "setT", cClaLoad_setT, -2);
    CLA_DEFINE(k, "getTinf", cClaLoad_getTinf, 0);
    CLA_DEFINE(k, "getTsup", cClaLoad_getTsup, 0);
    CLA_DEFINE(k, "isTdefined", cClaLoad_isTdefined, 0);
    CLA_DEFINE(k, "unsetT", cClaLoad_unsetT, 0);
    CLA_DEFINE(k, "setH", cClaLoad_setH, -2);
    CLA_DEFINE(k, "getHinf", cClaLoad_getHinf, 0);
    CLA_DEFINE(k, "getHsup", cClaLoad_getHsup, 0);
    CLA_DEFINE(k, "isHdefined", cClaLoad_isHdefined, 0);
    CLA_DEFINE(k, "unsetH", cClaLoad_unsetH, 0);
    CLA_DEFINE(k, "setMembrane", cClaLoad_setMembrane, -2);
    CLA_DEFINE(k, "setFlexural", cClaLoad_setFlexural, -2);
    CLA_DEFINE(k, "setOutOfPlane", cClaLoad_setOutOfPlane, -2);
    CLA_DEFINE(k, "getMembrane", cClaLoad_getMembrane, 0);
    CLA_DEFINE(k, "getFlexural", cClaLoad_getFlexural, 0);
    CLA_DEFINE(k, "getOutOfPlane", cClaLoad_getOutOfPlane, 0);
    CLA_DEFINE(k, "setToCombili", cClaLoad_setToCombili, 4);
    CLA_DEFINE(k, "setShellForces", cClaLoad_setShellForces, 1);
    CLA_DEFINE(k, "getShellForcesCopy", cClaLoad_getShellForcesCopy, 0);
    CLA_DEFINE(k, "clearShellForces", cClaLoad_clearShellForces, 0);
    CLA_DEFINE(k, "setShellMoments", cClaLoad_setShellMoments, 1);
    CLA_DEFINE(k, "getShellMomentsCopy", cClaLoad_getShellMomentsCopy, 0);
    CLA_DEFINE(k, "clearShellMoments", cClaLoad_clearShellMoments, 0);
    CLA_DEFINE(k, "setShellStrains", cClaLoad_setShellStrains, 1);
    CLA_DEFINE(k, "getShellStrainsCopy", cClaLoad_getShellStrainsCopy, 0);
    CLA_DEFINE(k, "clearShellStrains", cClaLoad_clearShellStrains, 0);
    CLA_DEFINE(k, "setShellCurvatures", cClaLoad_setShellCurvatures, 1);
    CLA_DEFINE(k, "getShellCurvaturesCopy", cClaLoad_getShellCurvaturesCopy, 0);
    CLA_DEFINE(k, "clearShellCurvatures", cClaLoad_clearShellCurvatures, 0);
    CLA_DEFINE(k, "setShellTemperatures", cClaLoad_setShellTemperatures, 1);
    CLA_DEFINE(k, "getShellTemperaturesCopy", cClaLoad_getShellTemperaturesCopy, 0);
    CLA_DEFINE(k, "clearShellTemperatures", cClaLoad_clearShellTemperatures, 0);
    CLA_DEFINE(k, "setShellMoistures", cClaLoad_setShellMoistures, 1);
    CLA_DEFINE(k, "getShellMoisturesCopy", cClaLoad_getShellMoisturesCopy, 0);
    CLA_DEFINE(k, "clearShellMoistures", cClaLoad_clearShellMoistures, 0);
    CLA_DEFINE(k, "getUnits", cClaLoad_getUnits, 0);
    CLA_DEFINE(k, "setUnits", cClaLoad_setUnits, 1);
    CLA_DEFINE(k, "changeUnits", cClaLoad_changeUnits, 1);
    CLA_DEFINE(k, "initWithNeutralLines", cClaLoad_initWithNeutralLines, 1);
    CLA_DEFINE(k, "getNeutralLines", cClaLoad_getNeutralLines, 0);
}
