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

using dravik::cla::idfier;
using dravik::cla::load;

// These containers are the C++ side of the conversions. A Ruby argument is turned into one of
// them, or into a plain value, and checked before the core load is called, so a refused argument
// leaves the load as it was.
typedef std::map<std::string, std::string> textMap;
typedef std::vector<std::string> textList;
// The list holds bare pointers and owns none of the loads, so destroying it deletes nothing.
typedef std::vector<const load*> loadList;
typedef std::vector<float> floatList;

// The self of a method taking its arguments as one Array, checked on its
// own, then the count of the arguments: outside [least, most] the call fails
// after "   invalid number of arguments.".
load& selfAndCount(VALUE self, VALUE args, long least, long most, wrapper::call& c) {
    // Stays null unless the conversion fills it, which is why the check below must come before
    // anything dereferences ld.
    load* ld = nullptr;
    args::convert(self, ld, c.name, "Self", c.ok);
    c.check();
    // RARRAY_LEN expects a real Array. That holds because the methods that come here are
    // registered with arity -2, for which Ruby packs the arguments into one Array.
    const long n = RARRAY_LEN(args);
    // Both bounds are accepted. With least 2 and most 3, as for setT, one argument or four fail,
    // while two or three pass.
    if (n < least || n > most) {
        dravik::out() << "   invalid number of arguments." << std::endl;
        // No converter has run on the count, so the failure flag is cleared by hand. The check
        // that follows then ends the call as it does for a bad argument.
        c.ok = false;
        c.check();
    }
    return *ld;
}

// --- life cycle and identifier -----------------------------------------

// --- thermal and moisture loadings ---------------------------------------
// [type name, value at the bottom face (, value at the top face)]: with one
// value the loading is uniform.

// setT and setH: infName and supName name the two values.
VALUE setFaces(wrapper::call& c, VALUE self, VALUE argv, const char* infName, const char* supName,
               void (load::*set)(const std::string&, float, float)) {
    // Fixes the count at two or three before any entry is read, so entries 0 and 1 exist. Without
    // this, rb_ary_entry would give nil for a missing one.
    load& ld = selfAndCount(self, argv, 2, 3, c);
    std::string type;
    float inf = 0.0f, sup = 0.0f;
    VALUE e = rb_ary_entry(argv, 0);
    args::convert(e, type, c.name, "LdType", c.ok);
    e = rb_ary_entry(argv, 1);
    args::convert(e, inf, c.name, infName, c.ok);
    // The bottom value is copied first and replaced only if a third argument exists. With 20
    // alone, both faces get 20; with 20 and 50, inf stays 20 and sup becomes 50.
    sup = inf;
    if (RARRAY_LEN(argv) == 3) {
        e = rb_ary_entry(argv, 2);
        args::convert(e, sup, c.name, supName, c.ok);
    }
    // The check stands between the last conversion and the setter, so one unreadable value stops
    // the call before either face is changed.
    c.check();
    (ld.*set)(type, inf, sup);
    return Qnil;
}

// These constants give template instances the names that the registration table uses. A method
// that needs no code of its own is bound this way instead of through a handwritten function.
constexpr auto cClaLoad_new = &claWrap::newObject<load>;
constexpr auto cClaLoad_init = &claWrap::checkedSelf<load>;
constexpr auto cClaLoad_clone = &claWrap::copyOf<load>;
// The second template argument is the load's own, loadIdArg, where the material class passes idArg
// to the same template.
constexpr auto cClaLoad_setId = &claWrap::setId<load, claWrap::loadIdArg>;
constexpr auto cClaLoad_getId = &claWrap::getId<load>;

// Shares setFaces with setH. The argument names and the member pointer are the only differences,
// so a change to the argument rules in setFaces affects both loadings.
VALUE cClaLoad_setT(wrapper::call& c, VALUE self, VALUE argv) {
    return setFaces(c, self, argv, "Tinf", "Tsup", &load::setTinfsup);
}

// The member function is a template argument here, so each getter is a separate function with a
// plain address, which the registration needs.
constexpr auto cClaLoad_getTinf = &accessors::getter<load, &load::getTinf>;
constexpr auto cClaLoad_getTsup = &accessors::getter<load, &load::getTsup>;
constexpr auto cClaLoad_isTdefined = &accessors::getter<load, &load::isTdefined>;

VALUE cClaLoad_unsetT(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::unsetT);
}

VALUE cClaLoad_setH(wrapper::call& c, VALUE self, VALUE argv) {
    return setFaces(c, self, argv, "Hinf", "Hsup", &load::setHinfsup);
}

constexpr auto cClaLoad_getHinf = &accessors::getter<load, &load::getHinf>;
constexpr auto cClaLoad_getHsup = &accessors::getter<load, &load::getHsup>;
constexpr auto cClaLoad_isHdefined = &accessors::getter<load, &load::isHdefined>;

VALUE cClaLoad_unsetH(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::unsetH);
}

// --- mechanical components -----------------------------------------------
// [values (, type name...)]: a type not given is "FM".

enum componentGroup { membrane, flexural, outOfPlane };

// Common body of the three component setters. The group decides how many type names are allowed
// and which core setter receives the result.
VALUE setComponents(VALUE self, VALUE args, componentGroup group, wrapper::call& c) {
    // The number of type names a group can take. The values come first, so the largest argument
    // count is one more: 4 for membrane and flexural, 3 for outOfPlane.
    const long count = group == outOfPlane ? 2 : 3;
    load& ld = selfAndCount(self, args, 1, count + 1, c);
    // Names passed to the converter for the type arguments, indexed like types, so both arrays
    // must keep the same length and order.
    static const char* const typeArgs[] = {"Type1", "Type2", "Type3"};
    dravik::algebra::vectorN values;
    // The defaults are in place before the loop, which overwrites only the types given. Values
    // followed by two names leave the third type at "FM".
    std::string types[3] = {"FM", "FM", "FM"};
    VALUE e = rb_ary_entry(args, 0);
    args::convert(e, values, c.name, "VectF", c.ok);
    // Starts at 1 because entry 0 holds the values, hence the i - 1 below. The count check keeps
    // that index within the three slots: at most four arguments give i = 3 and index 2.
    for (long i = 1; i < RARRAY_LEN(args); ++i) {
        e = rb_ary_entry(args, i);
        args::convert(e, types[i - 1], c.name, typeArgs[i - 1], c.ok);
    }
    c.check();
    // The enumerators are all handled, so there is no default. A new group needs a case here and a
    // look at the count above, which gives 3 to anything but outOfPlane.
    switch (group) {
    case membrane:
        ld.setMembrane(values, types[0], types[1], types[2]);
        break;
    case flexural:
        ld.setFlexural(values, types[0], types[1], types[2]);
        break;
    case outOfPlane:
        // This setter takes two types. types[2] keeps its default and is not passed on, since the
        // count check has already refused a third name.
        ld.setOutOfPlane(values, types[0], types[1]);
        break;
    }
    return Qnil;
}

VALUE cClaLoad_setMembrane(wrapper::call& c, VALUE self, VALUE argv) {
    return setComponents(self, argv, membrane, c);
}
VALUE cClaLoad_setFlexural(wrapper::call& c, VALUE self, VALUE argv) {
    return setComponents(self, argv, flexural, c);
}
VALUE cClaLoad_setOutOfPlane(wrapper::call& c, VALUE self, VALUE argv) {
    return setComponents(self, argv, outOfPlane, c);
}

// [[values...], type name...]
VALUE components(const dravik::algebra::vectorN& values, std::initializer_list<const std::string*> types) {
    // Converted before the Array is created, so the Array is built with its first element ready.
    VALUE first = conversion(values);
    // Ruby allocation and push can raise, and a raise jumps over C++ destructors. Running them
    // through wrapper::protect keeps that jump from skipping the strings and vectors of the
    // callers.
    VALUE out = wrapper::protect([&]() {
        // Room for the values plus one slot per type: 4 for membrane and flexural, 3 for out of
        // plane.
        VALUE a = rb_ary_new_capa(1 + static_cast<long>(types.size()));
        rb_ary_push(a, first);
        return a;
    });
    // The pointers refer to the caller's local strings, which outlive this call. Their order in
    // the list is their order in the Array.
    for (const std::string* type : types) {
        VALUE name = conversion(*type);
        wrapper::protect([&]() { return rb_ary_push(out, name); });
    }
    return out;
}

// The core getter fills the locals, and components packs them in the order setMembrane takes its
// arguments, so the two layouts must change together.
VALUE cClaLoad_getMembrane(wrapper::call& c, VALUE self) {
    dravik::algebra::vectorN v;
    std::string t1, t2, t3;
    wrapper::receiver<load>(c, self)->getMembrane(v, t1, t2, t3);
    return components(v, {&t1, &t2, &t3});
}
VALUE cClaLoad_getFlexural(wrapper::call& c, VALUE self) {
    dravik::algebra::vectorN v;
    std::string t1, t2, t3;
    wrapper::receiver<load>(c, self)->getFlexural(v, t1, t2, t3);
    return components(v, {&t1, &t2, &t3});
}
// Two types here, matching setOutOfPlane, so the Array has three entries and not four.
VALUE cClaLoad_getOutOfPlane(wrapper::call& c, VALUE self) {
    dravik::algebra::vectorN v;
    std::string t1, t2;
    wrapper::receiver<load>(c, self)->getOutOfPlane(v, t1, t2);
    return components(v, {&t1, &t2});
}

// --- linear combination ----------------------------------------------------
// The core operation combines into a new load and leaves the receiver as it
// was on failure; the receiver may be among the loads combined.

VALUE cClaLoad_setToCombili(wrapper::call& c, VALUE self, VALUE rubyRefT, VALUE rubyRefH,
                            VALUE rubyFactors, VALUE rubyLoads) {
    // Everything is converted into locals first, and a single check follows the five conversions.
    // The core combination therefore starts only with a valid receiver and a full set of
    // arguments.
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
}

// --- finite-element shell results ------------------------------------------
// Results enter and leave the load only as copies.

VALUE setShell(wrapper::call& c, VALUE self, VALUE res, void (load::*set)(const dravik::result&)) {
    // receiverAnd fills r while it yields the receiver. The dereference of r in the same
    // expression relies on C++17, which evaluates the called function's expression before its
    // arguments.
    dravik::result* r = nullptr;
    (accessors::receiverAnd<load>(c, self, res, "res", r)->*set)(*r);
    return Qnil;
}

// A new Result owning a copy of the load's result, or nil.
VALUE shellCopy(wrapper::call& c, VALUE self, const dravik::result* (load::*get)() const) {
    // A pointer to the result inside the load, which keeps ownership. It may be null, so it is
    // tested before it is copied.
    const dravik::result* held = (wrapper::receiver<load>(c, self)->*get)();
    if (held == nullptr) return Qnil;
    // The copy is made from the held result and then wrapped as a Ruby Result. Handing out the
    // held pointer itself would give one object two owners.
    return c.wrap(cResult, resultDataType, c.make<dravik::result>(*held));
}

// The six kinds of shell result follow one pattern: setShell, shellCopy and act, each given the
// matching member function. A new kind needs the same three wrappers and three registrations.
VALUE cClaLoad_setShellForces(wrapper::call& c, VALUE self, VALUE res) {
    return setShell(c, self, res, &load::setShellForces);
}
VALUE cClaLoad_getShellForcesCopy(wrapper::call& c, VALUE self) {
    return shellCopy(c, self, &load::getShellForces);
}
VALUE cClaLoad_clearShellForces(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::clearShellForces);
}

VALUE cClaLoad_setShellMoments(wrapper::call& c, VALUE self, VALUE res) {
    return setShell(c, self, res, &load::setShellMoments);
}
VALUE cClaLoad_getShellMomentsCopy(wrapper::call& c, VALUE self) {
    return shellCopy(c, self, &load::getShellMoments);
}
VALUE cClaLoad_clearShellMoments(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::clearShellMoments);
}

VALUE cClaLoad_setShellStrains(wrapper::call& c, VALUE self, VALUE res) {
    return setShell(c, self, res, &load::setShellStrains);
}
VALUE cClaLoad_getShellStrainsCopy(wrapper::call& c, VALUE self) {
    return shellCopy(c, self, &load::getShellStrains);
}
VALUE cClaLoad_clearShellStrains(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::clearShellStrains);
}

VALUE cClaLoad_setShellCurvatures(wrapper::call& c, VALUE self, VALUE res) {
    return setShell(c, self, res, &load::setShellCurvatures);
}
VALUE cClaLoad_getShellCurvaturesCopy(wrapper::call& c, VALUE self) {
    return shellCopy(c, self, &load::getShellCurvatures);
}
VALUE cClaLoad_clearShellCurvatures(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::clearShellCurvatures);
}

VALUE cClaLoad_setShellTemperatures(wrapper::call& c, VALUE self, VALUE res) {
    return setShell(c, self, res, &load::setShellTemperatures);
}
VALUE cClaLoad_getShellTemperaturesCopy(wrapper::call& c, VALUE self) {
    return shellCopy(c, self, &load::getShellTemperatures);
}
VALUE cClaLoad_clearShellTemperatures(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::clearShellTemperatures);
}

VALUE cClaLoad_setShellMoistures(wrapper::call& c, VALUE self, VALUE res) {
    return setShell(c, self, res, &load::setShellMoistures);
}
VALUE cClaLoad_getShellMoisturesCopy(wrapper::call& c, VALUE self) {
    return shellCopy(c, self, &load::getShellMoistures);
}
VALUE cClaLoad_clearShellMoistures(wrapper::call& c, VALUE self) {
    return accessors::act<load>(c, self, &load::clearShellMoistures);
}

// --- units and neutral lines --------------------------------------------------

VALUE cClaLoad_getUnits(wrapper::call& c, VALUE self) {
    return accessors::fill<load, textMap>(c, self, &load::getUnits);
}
VALUE cClaLoad_setUnits(wrapper::call& c, VALUE self, VALUE data) {
    // The same conversion to a map of texts serves setUnits and changeUnits. They differ only in
    // the core operation that receives the map.
    return accessors::set<load, textMap>(c, self, data, "DATA", &load::setUnits, false);
}
VALUE cClaLoad_changeUnits(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<load, textMap>(c, self, data, "DATA", &load::changeUnits, false);
}
VALUE cClaLoad_initWithNeutralLines(wrapper::call& c, VALUE self, VALUE lines) {
    // The Ruby name differs from the core one: initWithNeutralLines calls scanNeutralLines, with
    // the lines as a list of texts.
    return accessors::set<load, textList>(c, self, lines, "Lines", &load::scanNeutralLines, false);
}
VALUE cClaLoad_getNeutralLines(wrapper::call& c, VALUE self) {
    return accessors::fill<load, textList>(c, self, &load::getNeutralLines);
}

} // namespace

// Binds the wrappers to the class k. It lies outside the unnamed namespace so that other sources
// can link to it. The last number is the Ruby arity and must match the wrapper's parameters after
// c and self.
void defineClaLoadMethods(VALUE k) {
    const wrapper::methods m(k);
    // Defined on the class itself, so it takes the place of the "new" that ClaLoad would inherit
    // from Ruby's Class.
    PELOMARIX_DEFINE(m, singleton, "new", cClaLoad_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cClaLoad_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cClaLoad_clone, 0);
    // The trailing = enables the form load.Id = value. Ruby gives such an assignment the value of
    // its right side, whatever the wrapper returns.
    PELOMARIX_DEFINE(m, method, "Id=", cClaLoad_setId, 1);
    PELOMARIX_DEFINE(m, method, "Id", cClaLoad_getId, 0);
    // With -2 Ruby accepts any number of arguments, so the limit of two or three exists only in
    // setFaces.
    PELOMARIX_DEFINE(m, method, "setT", cClaLoad_setT, -2);
    PELOMARIX_DEFINE(m, method, "getTinf", cClaLoad_getTinf, 0);
    PELOMARIX_DEFINE(m, method, "getTsup", cClaLoad_getTsup, 0);
    PELOMARIX_DEFINE(m, method, "isTdefined", cClaLoad_isTdefined, 0);
    PELOMARIX_DEFINE(m, method, "unsetT", cClaLoad_unsetT, 0);
    PELOMARIX_DEFINE(m, method, "setH", cClaLoad_setH, -2);
    PELOMARIX_DEFINE(m, method, "getHinf", cClaLoad_getHinf, 0);
    PELOMARIX_DEFINE(m, method, "getHsup", cClaLoad_getHsup, 0);
    PELOMARIX_DEFINE(m, method, "isHdefined", cClaLoad_isHdefined, 0);
    PELOMARIX_DEFINE(m, method, "unsetH", cClaLoad_unsetH, 0);
    PELOMARIX_DEFINE(m, method, "setMembrane", cClaLoad_setMembrane, -2);
    PELOMARIX_DEFINE(m, method, "setFlexural", cClaLoad_setFlexural, -2);
    PELOMARIX_DEFINE(m, method, "setOutOfPlane", cClaLoad_setOutOfPlane, -2);
    PELOMARIX_DEFINE(m, method, "getMembrane", cClaLoad_getMembrane, 0);
    PELOMARIX_DEFINE(m, method, "getFlexural", cClaLoad_getFlexural, 0);
    PELOMARIX_DEFINE(m, method, "getOutOfPlane", cClaLoad_getOutOfPlane, 0);
    // Four required arguments, matching refT, refH, factors and loads in that order. Ruby itself
    // refuses any other count.
    PELOMARIX_DEFINE(m, method, "setToCombili", cClaLoad_setToCombili, 4);
    PELOMARIX_DEFINE(m, method, "setShellForces", cClaLoad_setShellForces, 1);
    PELOMARIX_DEFINE(m, method, "getShellForcesCopy", cClaLoad_getShellForcesCopy, 0);
    PELOMARIX_DEFINE(m, method, "clearShellForces", cClaLoad_clearShellForces, 0);
    PELOMARIX_DEFINE(m, method, "setShellMoments", cClaLoad_setShellMoments, 1);
    PELOMARIX_DEFINE(m, method, "getShellMomentsCopy", cClaLoad_getShellMomentsCopy, 0);
    PELOMARIX_DEFINE(m, method, "clearShellMoments", cClaLoad_clearShellMoments, 0);
    PELOMARIX_DEFINE(m, method, "setShellStrains", cClaLoad_setShellStrains, 1);
    PELOMARIX_DEFINE(m, method, "getShellStrainsCopy", cClaLoad_getShellStrainsCopy, 0);
    PELOMARIX_DEFINE(m, method, "clearShellStrains", cClaLoad_clearShellStrains, 0);
    PELOMARIX_DEFINE(m, method, "setShellCurvatures", cClaLoad_setShellCurvatures, 1);
    PELOMARIX_DEFINE(m, method, "getShellCurvaturesCopy", cClaLoad_getShellCurvaturesCopy, 0);
    PELOMARIX_DEFINE(m, method, "clearShellCurvatures", cClaLoad_clearShellCurvatures, 0);
    PELOMARIX_DEFINE(m, method, "setShellTemperatures", cClaLoad_setShellTemperatures, 1);
    PELOMARIX_DEFINE(m, method, "getShellTemperaturesCopy", cClaLoad_getShellTemperaturesCopy, 0);
    PELOMARIX_DEFINE(m, method, "clearShellTemperatures", cClaLoad_clearShellTemperatures, 0);
    PELOMARIX_DEFINE(m, method, "setShellMoistures", cClaLoad_setShellMoistures, 1);
    PELOMARIX_DEFINE(m, method, "getShellMoisturesCopy", cClaLoad_getShellMoisturesCopy, 0);
    PELOMARIX_DEFINE(m, method, "clearShellMoistures", cClaLoad_clearShellMoistures, 0);
    PELOMARIX_DEFINE(m, method, "getUnits", cClaLoad_getUnits, 0);
    PELOMARIX_DEFINE(m, method, "setUnits", cClaLoad_setUnits, 1);
    PELOMARIX_DEFINE(m, method, "changeUnits", cClaLoad_changeUnits, 1);
    PELOMARIX_DEFINE(m, method, "initWithNeutralLines", cClaLoad_initWithNeutralLines, 1);
    PELOMARIX_DEFINE(m, method, "getNeutralLines", cClaLoad_getNeutralLines, 0);
}
