// A test extension: the whole Pelomarix extension plus the module ArgsProbe,
// which hands Ruby values to one converter, silent test or conversion of
// library values and returns what came out, so that the Ruby tests can reach
// the converters that no method of the registered classes uses yet.
//
//   ArgsProbe.convert(kind, value)  -> [ok, converted value]
//   ArgsProbe.check(kind, value)    -> the silent test's answer
//   ArgsProbe.newObject(className)  -> a new wrapped Group, ResKeyList or CoordSys
//   ArgsProbe.address(object)       -> the address of a wrapped core object
//   ArgsProbe.back(kind)            -> a fixed library value converted to Ruby

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/lcInfo.hpp"

#include <climits>
#include <cstdint>
#include <string>

// Called by Init_PelomarixProbe below. The C linkage has to match the definition, or the linker
// would look for a C++ mangled name.
extern "C" void Init_Pelomarix();

namespace {

const char* const probeName = "probe";

// Gives nil for a null pointer, so a test can tell "no object" from an address. As an Integer, the
// result can be compared with another address to see whether two Ruby values stand for the same
// core object.
VALUE address(const void* p) {
    return p == nullptr ? Qnil : ULL2NUM(reinterpret_cast<std::uintptr_t>(p));
}

// Library values back to Ruby, for the checks of the tests.
VALUE out(int v) { return conversion(v); }
VALUE out(float v) { return conversion(v); }
VALUE out(double v) { return conversion(v); }
VALUE out(bool v) { return conversion(v); }
// Reports the character as a number. The step through signed char makes it the same where plain
// char is unsigned: the byte 0xFF comes out as -1 on both kinds of platform.
VALUE out(char v) { return INT2NUM(static_cast<signed char>(v)); }
VALUE out(const std::string& v) { return conversion(v); }
VALUE out(const std::complex<float>& v) { return conversion(v); }
// Takes the group and result pointers held in containers. Overload resolution ranks a pointer's
// conversion to const void* above its conversion to bool, so they come out as addresses and not as
// true.
VALUE out(const void* p) { return address(p); }
VALUE out(const dravik::algebra::vector3& v) { return conversion(v); }
VALUE out(const dravik::algebra::matrix3& v) { return conversion(v); }
VALUE out(const dravik::algebra::vectorN& v) { return conversion(v); }

// The order of these overloads matters. For built-in and std types, argument-dependent lookup does
// not search this namespace, so a template finds just the overloads declared above it: the map
// template needs this one for its pair keys.
template <class A, class B>
VALUE out(const std::pair<A, B>& p) {
    return rb_assoc_new(out(p.first), out(p.second));
}
template <class T>
VALUE out(const std::vector<T>& v) {
    VALUE a = rb_ary_new();
    for (const T& x : v) rb_ary_push(a, out(x));
    return a;
}
// A plain function wins over the template above for the same argument type. The elements are read
// by value because vector<bool> packs its bits and has no bool objects to refer to.
VALUE out(const std::vector<bool>& v) {
    VALUE a = rb_ary_new();
    for (bool x : v) rb_ary_push(a, out(x));
    return a;
}
// The Array follows the order of the set, ascending and without duplicates: {3, -5} comes out as
// [-5, 3].
template <class T>
VALUE out(const std::set<T>& v) {
    VALUE a = rb_ary_new();
    for (const T& x : v) rb_ary_push(a, out(x));
    return a;
}
// A Ruby Hash keeps insertion order, so its keys stand in the ascending order of the map. A pair
// as key becomes a two-element Array.
template <class K, class V>
VALUE out(const std::map<K, V>& m) {
    VALUE h = rb_hash_new();
    for (const auto& e : m) rb_hash_aset(h, out(e.first), out(e.second));
    return h;
}

// Works on a copy of the starting value and returns that copy whether or not the conversion
// succeeded. The starting value thus shows what a refusal did: [false, -7] for "int" means that
// the target was left alone. As ok starts true, the converter itself has to report a failure by
// clearing it.
template <class T>
VALUE runConvert(VALUE v, T target) {
    bool ok = true;
    args::convert(v, target, probeName, "Arg", ok);
    return rb_assoc_new(ok ? Qtrue : Qfalse, out(target));
}

// For converters that have a name of their own instead of being overloads of args::convert. The
// target type could not select them: "string" and "sym" both fill a std::string, "setInt" and
// "layers" both a std::set<int>.
template <class T, class Convert>
VALUE runNamed(VALUE v, T target, Convert convert) {
    bool ok = true;
    convert(v, target, probeName, "Arg", ok);
    return rb_assoc_new(ok ? Qtrue : Qfalse, out(target));
}

// The type of target selects the overload to test. Whatever happens to the copy is dropped, and
// the answer alone goes back.
template <class T>
VALUE runCheck(VALUE v, T target) {
    return args::checkConversion(v, target) ? Qtrue : Qfalse;
}

// T appears in no parameter, so the caller has to name it. The pointer starts null: a refusal that
// leaves it alone comes out as [false, nil], a success as the address of the core object.
template <class T>
VALUE runPointer(VALUE v, bool convert) {
    T* p = nullptr;
    if (!convert) return runCheck(v, p);
    bool ok = true;
    args::convert(v, p, probeName, "Arg", ok);
    return rb_assoc_new(ok ? Qtrue : Qfalse, address(p));
}

// The kind word a test gives.
std::string kindOf(VALUE v) {
    // No check follows here. If textOf stores nothing, the word stays empty; dispatch then raises
    // its error for an unknown kind, while probe_back returns nil.
    std::string kind;
    args::textOf(v, kind);
    return kind;
}

// One converter or silent test by kind. A converter's target starts from the
// value the tests expect to see kept or emptied.
VALUE dispatch(const std::string& kind, VALUE v, bool convert) {
    using namespace dravik;
    if (kind == "result") return runPointer<result>(v, convert);
    if (kind == "resKeyList") return runPointer<resKeyList>(v, convert);
    if (kind == "group") return runPointer<group>(v, convert);
    if (kind == "coordSys") return runPointer<common::coordSys>(v, convert);
    // The literal given to runCheck matters by its type: 0, 0.0f, 0.0 and false select four
    // different tests.
    if (kind == "int") return convert ? runConvert(v, -7) : runCheck(v, 0);
    if (kind == "float") return convert ? runConvert(v, -7.0f) : runCheck(v, 0.0f);
    if (kind == "double") return convert ? runConvert(v, -7.0) : runCheck(v, 0.0);
    if (kind == "bool") return convert ? runConvert(v, false) : runCheck(v, false);
    // The convert flag is not consulted for this kind, so both module functions run the conversion
    // and return its pair. The same holds for the other kinds below that have no choice by
    // convert.
    if (kind == "char") return runConvert(v, static_cast<char>(7));
    if (kind == "string")
        return convert ? runConvert(v, std::string("old")) : runCheck(v, std::string());
    if (kind == "sym") return runNamed(v, std::string("old"), args::symConvert);
    if (kind == "complex")
        return convert ? runConvert(v, std::complex<float>(-7.0f, -7.0f))
                       : runCheck(v, std::complex<float>());
    if (kind == "vector3") {
        algebra::vector3 old;
        // Filling the three components alike makes a partial write visible: a converter that gave
        // up after the first one would return one new number followed by two of -7.
        old(0) = old(1) = old(2) = -7.0f;
        return convert ? runConvert(v, old) : runCheck(v, old);
    }
    if (kind == "matrix3") {
        algebra::matrix3 old;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) old(i, j) = -7.0f;
        return convert ? runConvert(v, old) : runCheck(v, old);
    }
    if (kind == "vectorN") return runConvert(v, algebra::vectorN());
    // The 99 shows whether a successful conversion replaces the content or adds to it: [1, 2] must
    // not come back together with 99.
    if (kind == "setInt") return convert ? runConvert(v, std::set<int>{99}) : runCheck(v, std::set<int>());
    if (kind == "setString")
        return convert ? runConvert(v, std::set<std::string>{"old"})
                       : runCheck(v, std::set<std::string>());
    if (kind == "layers") return runNamed(v, std::set<int>{99}, args::convertLayerList);
    if (kind == "subLayers") return runNamed(v, std::set<char>{99}, args::convertSubLayerList);
    if (kind == "mapIntInt") return runConvert(v, std::map<int, int>{{99, 99}});
    if (kind == "mapStrStr") return runConvert(v, std::map<std::string, std::string>{{"old", "old"}});
    if (kind == "mapStrFloat") return runConvert(v, std::map<std::string, float>{{"old", 9.0f}});
    if (kind == "mapStrGroup")
        return convert ? runConvert(v, std::map<std::string, const group*>())
                       : runCheck(v, std::map<std::string, const group*>());
    // The innermost braces make the pair used as key, the next ones the map entry and the outer
    // ones the list of entries.
    if (kind == "combili")
        return runConvert(v, std::map<std::pair<std::string, std::string>, float>{{{"o", "o"}, 9.0f}});
    if (kind == "vecInt") return convert ? runConvert(v, std::vector<int>{99}) : runCheck(v, std::vector<int>());
    if (kind == "vecFloat")
        return convert ? runConvert(v, std::vector<float>{99.0f}) : runCheck(v, std::vector<float>());
    if (kind == "vecDouble")
        return convert ? runConvert(v, std::vector<double>{99.0}) : runCheck(v, std::vector<double>());
    if (kind == "vecResult")
        return convert ? runConvert(v, std::vector<const result*>())
                       : runCheck(v, std::vector<const result*>());
    if (kind == "vecGroup")
        return convert ? runConvert(v, std::vector<const group*>())
                       : runCheck(v, std::vector<const group*>());
    if (kind == "vecBool") return runConvert(v, std::vector<bool>{true});
    if (kind == "vecComplex")
        return convert ? runConvert(v, std::vector<std::complex<float>>())
                       : runCheck(v, std::vector<std::complex<float>>());
    if (kind == "vecString")
        return convert ? runConvert(v, std::vector<std::string>{"old"})
                       : runCheck(v, std::vector<std::string>());
    if (kind == "nil") return args::checkNil(v) ? Qtrue : Qfalse;
    // rb_raise does not return, hence no return statement after it. It leaves by a jump that runs
    // no destructors; the kind string belongs to the caller's frame, outside the protected call.
    rb_raise(rb_eArgError, "unknown kind");
}

VALUE probe_convert(wrapper::call&, VALUE, VALUE kind, VALUE v) {
    const std::string k = kindOf(kind);
    return wrapper::protect([&]() { return dispatch(k, v, true); });
}

VALUE probe_check(wrapper::call&, VALUE, VALUE kind, VALUE v) {
    const std::string k = kindOf(kind);
    return wrapper::protect([&]() { return dispatch(k, v, false); });
}

// The converter and the silent test of kind while the class globals of the
// wrapped classes are nil, as before their registration.
VALUE probe_withoutClasses(wrapper::call&, VALUE probe, VALUE kind, VALUE v) {
    // The length of this list is repeated in saved, in the loop and in the destructor, so a
    // further class needs all of them changed.
    VALUE* globals[] = {&cResult, &cGroup, &cResKeyList, &cCoordSys};
    VALUE saved[4];
    for (int i = 0; i < 4; ++i) {
        saved[i] = *globals[i];
        *globals[i] = Qnil;
    }
    // The destructor puts the classes back on a normal return and on a C++ exception. A Ruby jump
    // past this frame would skip it and leave the classes nil for the rest of the process; the
    // calls that can raise stand inside wrapper::protect.
    struct restore {
        VALUE** globals;
        VALUE* saved;
        ~restore() {
            for (int i = 0; i < 4; ++i) *globals[i] = saved[i];
        }
    } restoring{globals, saved};
    VALUE kv[2] = {kind, v};
    // Goes through the module's own methods, with probe as the receiver, and returns both outcomes
    // as [result of convert, result of check].
    return wrapper::protect([&]() {
        return rb_assoc_new(rb_funcallv(probe, rb_intern("convert"), 2, kv),
                            rb_funcallv(probe, rb_intern("check"), 2, kv));
    });
}

VALUE probe_newObject(wrapper::call& c, VALUE, VALUE className) {
    const std::string name = kindOf(className);
    // The class global, the data type and the C++ type made must belong together in each of these
    // calls. A name that matches neither comparison ends in the last line and gives a CoordSys.
    if (name == "Group") return c.wrap(cGroup, groupDataType, c.make<dravik::group>());
    if (name == "ResKeyList")
        return c.wrap(cResKeyList, resKeyListDataType, c.make<dravik::resKeyList>());
    return c.wrap(cCoordSys, coordSysDataType, c.make<dravik::common::coordSys>());
}

VALUE probe_address(wrapper::call&, VALUE, VALUE obj) {
    return address(RTYPEDDATA_P(obj) ? DATA_PTR(obj) : nullptr);
}

// Fixed library values converted back; "results" and "resultsTwice" hand a map
// of two new results over to Ruby (the second conversion of the same map
// gives an empty Hash).
VALUE probe_back(wrapper::call&, VALUE, VALUE kindValue) {
    using namespace dravik;
    const std::string kind = kindOf(kindValue);
    // The set sorts its numbers, so the order to expect is -5, 3, INT_MAX.
    if (kind == "setInt") return conversion(std::set<int>{3, -5, INT_MAX});
    // std::string compares by character code, so "B" (66) comes before "a" (97) and "b" (98).
    if (kind == "setString") return conversion(std::set<std::string>{"b", "a", "B"});
    // The length 5 is needed: built from the literal alone, the string would end at the NUL and
    // hold just "ab".
    if (kind == "nulText") return conversion(std::string("ab\0cd", 5));
    if (kind == "emptyVector") return conversion(std::vector<float>());
    if (kind == "vectorN") {
        algebra::vectorN v;
        v.setSize(2);
        v.getComponents()[0] = 0.5f;
        // Unlike 0.5, 0.1 has no exact binary form. Widened to a Ruby Float, the float prints as
        // about 0.100000001.
        v.getComponents()[1] = 0.1f;
        return conversion(v);
    }
    if (kind == "emptyVectorN") return conversion(algebra::vectorN());
    if (kind == "matrixN") {
        algebra::matrixN m;
        m.setSize(2);
        // Four different values reveal swapped rows and columns: 2 belongs at row 0, column 1 and
        // 3 at row 1, column 0.
        m.getComponents()[0][0] = 1.0f;
        m.getComponents()[0][1] = 2.0f;
        m.getComponents()[1][0] = 3.0f;
        m.getComponents()[1][1] = 4.0f;
        return conversion(m);
    }
    if (kind == "complex") return conversion(std::complex<float>(1.5f, -2.0f));
    if (kind == "mapStrFloat")
        return conversion(std::map<std::string, float>{{"b", 2.0f}, {"a", 0.1f}});
    if (kind == "lcInfo") {
        lcInfo lc;
        return conversion(std::vector<lcInfo>{lc});
    }
    if (kind == "results" || kind == "resultsTwice") {
        std::map<std::string, result*> m;
        m["b"] = new result();
        m["a"] = new result();
        // Naming one of the two results lets a test tell them apart behind their keys.
        m["a"]->setName("first");
        VALUE h = conversion(m);
        if (kind == "resultsTwice") return rb_assoc_new(h, conversion(m));
        return h;
    }
    if (kind == "groups") {
        std::map<std::string, group*> m;
        m["g"] = new group();
        return conversion(m);
    }
    // An unknown kind gives nil here, whereas dispatch raises.
    return Qnil;
}

} // namespace

// Ruby's require calls the function named Init_ plus the base name of the loaded file, so this
// name and the library's file name must agree. Init_Pelomarix runs first because probe_newObject
// wraps its objects in the class globals.
extern "C" void Init_PelomarixProbe() {
    Init_Pelomarix();
    const wrapper::methods m(rb_define_module("ArgsProbe"));
    // The last number counts the Ruby arguments. The C++ function has two more parameters in
    // front, the call and the receiver: four for probe_convert, registered with 2.
    PELOMARIX_DEFINE(m, moduleFunction, "convert", probe_convert, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "check", probe_check, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "newObject", probe_newObject, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "withoutClasses", probe_withoutClasses, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "address", probe_address, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "back", probe_back, 1);
}
